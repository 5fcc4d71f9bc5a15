// A wine booking and another workstation's booking on the same vessel: the other one holds the
// write lock with its change not yet committed while the save reads the vessel, and commits just
// as the save waits for the lock. The save must judge the litres the other booking left, not the
// ones it read before it held the lock, or it overfills the vessel or books litres it no longer
// holds.
#include "cellar/PosodaListener.h"
#include "cellar/VinoRecord.h"
#include "db/DbConnection.h"
#include "operations/PretokSave.h"
#include "operations/TrgatevSave.h"
#include "operations/UrediZalogSave.h"
#include "operations/VinskoOpraviloSave.h"
#include "operations/VnosZalogSave.h"
#include "operations/WineBookingFixture.h"

#include <sqlite3.h>

#include <functional>

namespace
{
/** Another workstation's booking: a connection of the test's own that takes the write lock, makes
    its change and keeps it uncommitted until the program's next BEGIN meets the lock; it commits
    then, and the program's BEGIN goes on after it. One at a time, on the thread of the save. */
class CommitAtTheirBegin
{
public:
    CommitAtTheirBegin (const juce::File& database, const juce::String& change)
    {
        jassert (current == nullptr);
        sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &rival, SQLITE_OPEN_READWRITE, nullptr);
        held = sqlite3_exec (rival, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK
               && sqlite3_exec (rival, change.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
        current = this;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
            onOpen (h, nullptr, nullptr);
    }

    ~CommitAtTheirBegin()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        {
            std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
            if (auto* h = DbConnection::handle())
            {
                sqlite3_trace_v2 (h, 0, nullptr, nullptr);
                sqlite3_busy_timeout (h, DbConnection::busyTimeout());
            }
        }
        current = nullptr;
        if (held)
            sqlite3_exec (rival, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close (rival);
    }

    CommitAtTheirBegin (const CommitAtTheirBegin&) = delete;
    CommitAtTheirBegin& operator= (const CommitAtTheirBegin&) = delete;

    bool holdsItsChange() const { return held; }
    /** Whether the change was committed while the program's BEGIN waited for it. */
    bool committedAtTheirBegin() const { return committed; }

private:
    static inline CommitAtTheirBegin* current = nullptr;

    // The program's connection may be opened again during the save, and the busy timeout it sets
    // would merely wait: the handler is put in place as each BEGIN starts.
    static int onStatement (unsigned type, void*, void* statement, void*)
    {
        if (type != SQLITE_TRACE_STMT || current == nullptr)
            return 0;
        auto* st = static_cast<sqlite3_stmt*> (statement);
        const char* sql = sqlite3_sql (st);
        if (sql != nullptr && juce::String (sql).trimStart().startsWithIgnoreCase ("BEGIN"))
            sqlite3_busy_handler (sqlite3_db_handle (st), &onBusy, current);
        return 0;
    }

    static int onOpen (sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, &onStatement, nullptr);
        return SQLITE_OK;
    }

    static int onBusy (void* self, int)
    {
        auto* other = static_cast<CommitAtTheirBegin*> (self);
        if (! other->held)
            return 0;
        other->held = false;
        other->committed = sqlite3_exec (other->rival, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return other->committed ? 1 : 0;   // try the BEGIN again: the lock is free now
    }

    sqlite3* rival = nullptr;
    bool held = false;
    bool committed = false;
};

constexpr const char* kChangedMeanwhile = "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.";
} // namespace

class WineSaveAgainstAnotherWorkstation : public optest::WineBookingFixture
{
protected:
    void SetUp() override
    {
        WineBookingFixture::SetUp();
        // Wine 20 is what the forms book: parcel 2, variety 3, vintage 2016; the vessels hold 1000 l.
        ASSERT_TRUE (exec ("INSERT INTO vino(id,parcela,sorta,letnik) VALUES (20,2,3,2016); UPDATE posoda SET ddv=7, cena=1.5;"));
    }

    /** Every table a wine save writes but the stock, which the other booking changes as well. */
    juce::StringArray dumpAllButStock() const
    {
        auto tables = optest::wineBookingTables();
        tables.removeString ("zaloga");
        tables.addArray ({ "starovino", "razknjizenjevino" });
        return vtest::dumpTables (file(), tables);
    }

    WineOperationExtras extras;
};

// Each save's form is made from the vessels as the window picked them, before the other booking.
TEST_F (WineSaveAgainstAnotherWorkstation, TheSaveChecksTheLitresTheOtherBookingLeft)
{
    using Save = std::function<bool (PosodaListener& window, juce::String& error)>;
    struct Case
    {
        const char* name;
        const char* stock;          // zaloga rows (posoda, vino, volumen) before both bookings
        const char* otherBooking;   // the other workstation's change
        std::function<Save()> form; // makes the form as the window holds it, returns its save
        int slot;                   // the window's slot of the vessel the other booking changed
        int vessel;
        juce::StringArray after;    // the stock: the other booking's, nothing of the save's
    };
    const Case cases[] = {
        { "opening stock that fitted beside the old stock", "(5,20,300)",
          "UPDATE zaloga SET volumen=volumen+600 WHERE posoda=5 AND vino=20",
          [this]() -> Save {
              VnosZalogForm f;
              f.vessel = vessel (5);
              f.sorta.id = 3;
              f.letnik = 2016;
              f.parcela = 2;
              f.kolicina = "600";
              f.datum = "2017-10-20 10:00:00";
              return [this, f] (PosodaListener& w, juce::String& error) { return VnosZalogSave::save (db, f, &w, error); };
          },
          1, 5, { "5|20|900.00" } },
        { "more of a wine that fitted beside the old stock", "(5,20,300)",
          "UPDATE zaloga SET volumen=volumen+600 WHERE posoda=5 AND vino=20",
          [this]() -> Save {
              UrediZalogForm f;
              f.loadedVessel = vessel (5);
              f.vessel = f.loadedVessel;
              f.loaded = listed (5, 20);
              f.wine = f.loaded;
              f.kolicina = "900";
              f.datum = "2017-11-02 09:00:00";
              return [this, f] (PosodaListener& w, juce::String& error) { return UrediZalogSave::save (db, f, &w, error); };
          },
          1, 5, { "5|20|900.00" } },
        { "a transfer into a vessel filled meanwhile", "(5,20,800)",
          "INSERT INTO zaloga(posoda,vino,volumen) VALUES (6,20,600)",
          [this]() -> Save {
              PretokForm f;
              f.source = vessel (5);
              f.target = vessel (6);
              f.volumen = 700;
              f.ddv = 7;
              f.cena = "1";
              f.declarationOpen = true;
              f.tipSorta.id = 3;
              f.tipLetnik = "2016";
              f.datum = "2017-10-20 10:00:00";
              return [this, f] (PosodaListener& w, juce::String& error) { return PretokSave::save (db, f, extras, &w, error); };
          },
          2, 6, { "5|20|800.00", "6|20|600.00" } },
        { "a harvest that fitted beside the old stock", "(5,20,300)",
          "UPDATE zaloga SET volumen=volumen+600 WHERE posoda=5 AND vino=20",
          [this]() -> Save {
              TrgatevForm f;
              f.vessel = vessel (5);
              f.sorta.id = 3;
              f.parcela = 2;
              f.letnik = 2016;
              f.mosta = "600";
              f.grozdja = "800";
              f.cena = "1";
              f.ddv = 7;
              f.datum = "2017-09-20 10:00:00";
              return [this, f] (PosodaListener& w, juce::String& error) { return TrgatevSave::save (db, f, extras, &w, error); };
          },
          1, 5, { "5|20|900.00" } },
        { "wine care on litres taken out meanwhile", "(5,20,300)",
          "UPDATE zaloga SET volumen=100 WHERE posoda=5 AND vino=20",
          [this]() -> Save {
              VinskoOpraviloInput in;
              in.vessel = vessel (5);
              in.kalo = "10";
              in.cena = "1";
              in.ddv = 7;
              in.datum = "2017-03-05 10:00:00";
              return [this, in] (PosodaListener& w, juce::String& error) mutable
              {
                  in.window = &w;
                  const auto result = VinskoOpraviloSave::save (db, in);
                  error = result.error;
                  return result.ok;
              };
          },
          1, 5, { "5|20|100.00" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exec (juce::String ("DELETE FROM zaloga; INSERT INTO zaloga(posoda,vino,volumen) VALUES ") + c.stock));
        const auto save = c.form();
        const auto before = dumpAllButStock();

        PosodaListener window (2);
        juce::String error;
        bool saved = false;
        {
            CommitAtTheirBegin other (file(), c.otherBooking);
            ASSERT_TRUE (other.holdsItsChange());
            saved = save (window, error);
            EXPECT_TRUE (other.committedAtTheirBegin()) << "the save never waited for the other booking's lock";
        }
        EXPECT_FALSE (saved);
        EXPECT_EQ (error, TRANS (kChangedMeanwhile));
        EXPECT_EQ (stock(), c.after);
        EXPECT_EQ (dumpAllButStock(), before);
        // The window shows the vessel as the other booking left it, to be checked again.
        EXPECT_EQ (window.getPosoda (c.slot).id, c.vessel);
        EXPECT_EQ (window.getPosoda (c.slot).zaloga, vessel (c.vessel).zaloga);
    }
}
