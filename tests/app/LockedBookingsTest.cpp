// A booking refused because another workstation holds the write lock says so, whichever window
// booked: a second connection on the same file holds the lock while the program books through
// its own functions, and the message the window then shows names the other workstation. A
// booking refused for its own reason keeps its own text.
#include "db/DbTransaction.h"
#include "frame/MessageBoxes.h"
#include "partners/StrankaSave.h"
#include "cellar/PosodaOps.h"
#include "ledger/WineTransfer.h"
#include "operations/OperationsFixture.h"
#include "operations/VinskoOpraviloSave.h"
#include "invoices/DocumentIssuing.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunPayment.h"
#include "support/ScriptedAnswerer.h"

#include <sqlite3.h>

#include <functional>

namespace
{
/** Another workstation's connection on the file, holding the write lock while it lives. */
class RivalBooking
{
public:
    explicit RivalBooking (const juce::File& file)
    {
        sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &rival, SQLITE_OPEN_READWRITE, nullptr);
        holding = sqlite3_exec (rival, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~RivalBooking()
    {
        sqlite3_exec (rival, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close (rival);
    }
    bool holding = false;

private:
    sqlite3* rival = nullptr;
};

class LockedBookingsTest : public optest::OperationsFixture
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        OperationsFixture::SetUp();
    }
    void TearDown() override
    {
        OperationsFixture::TearDown();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** The text a person reads when the window shows the booking's failure text. */
    juce::String shown (const juce::String& failureText)
    {
        vtest::ScriptedAnswerer person;
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), failureText);
        return person.asked.empty() ? juce::String() : person.asked.back().message;
    }

    /** A wine-care booking on vessel 5, filled with 100 l of wine 7 first. */
    VinskoOpraviloInput careOfAFilledVessel()
    {
        const int entry = post (OperationType::wineTransfer, "2017-03-01 10:00:00");
        WineTransfer engine (entry, &db);
        EXPECT_TRUE (engine.transfer (1, 5, *vindoro::Litres::fromTypedText ("100"), 7));
        VinskoOpraviloInput in;
        in.vessel.id = 5;
        EXPECT_TRUE (PosodaOps::reloadPosoda (in.vessel, &db));
        in.kalo = "1";
        in.cena = "1,50";
        in.ddv = 7;
        in.datum = "2017-03-05 10:00:00";
        in.opombe = "test";
        return in;
    }
};

StrankaSave::Form aNewParty()
{
    StrankaSave::Form form;
    form.ime = "Kupec Novak";
    form.drzava = 1;
    form.tipdavka = false;
    form.kinds[0] = true;
    return form;
}
} // namespace

TEST_F (LockedBookingsTest, BookingRefusedByAnotherWorkstationsLockSaysSo)
{
    vtest::ShortLockWait giveUpSoon;
    const auto busy = TRANS (DbTransaction::kBusy);
    ASSERT_NE (busy, juce::String (DbTransaction::kBusy)) << "the Slovenian text is loaded";

    struct Case
    {
        const char* name;
        std::function<juce::String()> book; // books, and gives the text its window shows on failure
        std::function<void()> prepare = [] {}; // before the other workstation takes the lock
    };
    VinskoOpraviloInput care;
    const Case cases[] = {
        { "a document save",
          [] {
              RacunRecord record;
              record.tip = 1;
              SQLtoXml lines;
              juce::String refusal;
              return saveDocument (record, lines, false, false, &refusal) ? juce::String()
                                                                          : TRANS ("Napaka pri shranjevanju racuna");
          } },
        { "an issue",
          [] {
              IssueRequest request;
              request.record.tip = 1;
              SQLtoXml lines;
              const auto out = issueDocument (request, lines);
              return out.ok ? juce::String() : TRANS (out.error);
          } },
        { "a payment",
          [] {
              RacunRecord record;
              record.id = 1;
              record.tip = 1;
              const auto out = RacunPlacaj::placajRacun (record, 10.0);
              return out.ok ? juce::String() : out.error;
          } },
        { "a wine operation",
          [this, &care] {
              const auto out = VinskoOpraviloSave::save (db, care);
              return out.ok ? juce::String() : out.error;
          },
          [this, &care] { care = careOfAFilledVessel(); } },
        { "a party save",
          [] {
              const auto out = StrankaSave::save (aNewParty(), StrankaSave::Kind::add, nullptr, [] (const juce::String&) { return 2; });
              return out.saved ? juce::String() : out.error;
          } },
    };

    for (const auto& c : cases)
    {
        c.prepare();
        juce::String text;
        {
            RivalBooking another (file());
            ASSERT_TRUE (another.holding) << c.name;
            text = c.book();
        }
        ASSERT_TRUE (text.isNotEmpty()) << c.name << ": the booking went through the held lock";
        const auto message = shown (text);
        EXPECT_TRUE (message.contains (busy)) << c.name << ": " << message;
        // Said once: the next message is about something else.
        EXPECT_FALSE (shown (TRANS ("Napaka pri shranjevanju racuna")).contains (busy)) << c.name;
    }
    EXPECT_EQ (value ("SELECT count(*) FROM stranka WHERE ime='Kupec Novak'"), "0");
}

TEST_F (LockedBookingsTest, OnlyARefusalByTheLockIsExplainedAndOnlyOnce)
{
    vtest::ShortLockWait giveUpSoon;
    {
        // A refusal by the lock that was shown as nothing, then a booking that did begin.
        RivalBooking another (file());
        RacunRecord record;
        SQLtoXml lines;
        EXPECT_FALSE (saveDocument (record, lines, false));
    }
    RacunRecord none;
    none.id = 999999;
    none.tip = 1;
    const auto out = RacunPlacaj::placajRacun (none, 10.0);
    ASSERT_FALSE (out.ok);
    EXPECT_EQ (shown (out.error), out.error);

    // A window that has no text of its own for the refusal still says why.
    {
        RivalBooking another (file());
        RacunRecord record;
        SQLtoXml lines;
        EXPECT_FALSE (saveDocument (record, lines, false));
    }
    EXPECT_EQ (DbTransaction::explain ({}), TRANS (DbTransaction::kBusy));
    EXPECT_EQ (DbTransaction::explain ({}), "");

    // A write on its own, outside any booking, names the lock in its own failure, and only there.
    juce::String failedAlone;
    {
        RivalBooking another (file());
        SQLtoXml single;
        EXPECT_FALSE (single.sqlQueryNA ("UPDATE klet SET ime='Klet 2' WHERE id=1"));
        failedAlone = single.lastError;
    }
    EXPECT_TRUE (shown (failedAlone).startsWith (TRANS (DbTransaction::kBusy) + "\n")) << failedAlone;
    EXPECT_EQ (shown (TRANS ("Napaka")), TRANS ("Napaka")) << "told once, with the write's own failure";
    EXPECT_EQ (value ("SELECT ime FROM klet WHERE id=1"), "Klet");
}
