// The price, VAT rate and vintage a wine booking remembers for the next form: stored only once the
// booking committed. A booking the stored vessel refuses (inside its transaction, after the typed
// form passed) leaves every setting as it was, so the next form does not start from figures that
// were never booked.
#include "cellar/VinoRecord.h"
#include "core/TextHelpers.h"
#include "operations/PretokSave.h"
#include "operations/TrgatevSave.h"
#include "operations/UrediZalogSave.h"
#include "operations/VinskoOpraviloSave.h"
#include "operations/VnosZalogSave.h"
#include "operations/WineBookingFixture.h"

#include <functional>

namespace
{
// Starts each test with known stock and known remembered figures, and offers the settings as
// sorted lines so that two states can be compared whole.
class WineSaveRememberedSettings : public optest::WineBookingFixture
{
protected:
    void SetUp() override
    {
        WineBookingFixture::SetUp();
        // Wine 20 (parcel 2, variety 3, vintage 2016): 100 l in vessel 5; the vessels hold 1000 l.
        ASSERT_TRUE (exec ("INSERT INTO vino(id,parcela,sorta,letnik) VALUES (20,2,3,2016);"
                           "INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,20,100);"));
        // These figures differ from the ones booked below (1.00 against 9.00, rate 3 against 7,
        // vintage 2015 against 2016), so both an unwanted write and one that did not happen show
        // up.
        auto& user = settings();
        user.setValue ("Pretok:cenavina", "1.00");
        user.setValue ("Trgatev:cenamosta", "0.50");
        user.setValue ("OdprtoAddArtikel:cenaizdelka", "1.00");
        user.setValue ("OdprtoAddArtikel:ddvizdelka", 3);
        user.setValue ("vnoszalog:letnik", 2015);
    }

    /** Every user setting as "key=value", sorted. */
    juce::StringArray remembered()
    {
        juce::StringArray out;
        const auto& all = settings().getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            out.add (all.getAllKeys()[i] + "=" + all.getAllValues()[i]);
        out.sort (false);
        return out;
    }

    // Builds the listing expected after a commit: the line of each changed key is replaced and the
    // rest stays. With "Pretok:cenavina" set to 9.00, the line ending in "=1.00" gives way to one
    // ending in "=9.00".
    static juce::StringArray withChanges (juce::StringArray before, const juce::StringPairArray& changes)
    {
        for (const auto& key : changes.getAllKeys())
        {
            // Runs backwards so that a removal does not shift the entries still to be looked at.
            // The "=" in the comparison keeps a key from matching a longer one that starts the
            // same way.
            for (int i = before.size(); --i >= 0;)
                if (before[i].startsWith (key + "="))
                    before.remove (i);
            before.add (key + "=" + changes[key]);
        }
        // Sorted again in the same way as remembered(), since the new lines were added at the end.
        before.sort (false);
        return before;
    }

    WineOperationExtras extras;
};
} // namespace

// Each case runs the same save twice, first with a quantity the stored vessel cannot take and then
// with one it can. The settings must be unchanged after the first and differ in just the listed
// keys after the second.
TEST_F (WineSaveRememberedSettings, ABookingRefusedByTheStoredVesselRemembersNothingACommittedOneRemembersItsFigures)
{
    using Save = std::function<bool (const juce::String& quantity, juce::String& error)>;
    struct Case
    {
        const char* name;
        Save save;
        const char* refusedQuantity;  // typed well, refused by the stored stock or free space
        const char* refusal;
        const char* bookedQuantity;
        // The settings the commit changes. A key not listed here must keep its value, so an empty
        // list means that nothing is remembered.
        juce::StringPairArray remembers;
    };
    auto pairs = [] (std::initializer_list<std::pair<const char*, const char*>> list)
    {
        juce::StringPairArray out;
        for (auto& [key, value] : list)
            out.set (key, value);
        return out;
    };
    // Typed with the decimal separator in use, yet expected in the settings as "9.00" with a
    // point.
    const juce::String price = "9" + decimalSeparator() + "00";
    // Vessel 5 holds 100 of 1000 l. Taking out 500 exceeds the stock, and adding 901 exceeds the
    // 900 free. A correction replaces the 100 l instead of adding to them, so there it takes 1001
    // to be refused.
    const Case cases[] = {
        { "a transfer",
          [&] (const juce::String& quantity, juce::String& error)
          {
              PretokForm f;
              // The forms are built inside the callbacks, so each save starts from the vessel as
              // it is stored at that moment.
              f.source = vessel (5);
              f.target = vessel (6);
              f.volumen = quantity.getDoubleValue();
              f.ddv = 7;
              f.cena = price;
              f.declarationOpen = true;
              f.tipSorta.id = 3;
              f.tipLetnik = "2016";
              f.datum = "2017-10-20 10:00:00";
              return PretokSave::save (db, f, extras, nullptr, error);
          },
          "500", "Volumen pretoka je vecji od zaloge", "50",
          pairs ({ { "Pretok:cenavina", "9.00" }, { "OdprtoAddArtikel:ddvizdelka", "7" } }) },
        { "a harvest",
          [&] (const juce::String& quantity, juce::String& error)
          {
              TrgatevForm f;
              f.vessel = vessel (5);
              f.sorta.id = 3;
              f.parcela = 2;
              f.letnik = 2016;
              f.mosta = quantity;
              f.grozdja = "800";
              f.cena = price;
              f.ddv = 7;
              f.datum = "2017-09-20 10:00:00";
              return TrgatevSave::save (db, f, extras, nullptr, error);
          },
          "901", "Volumen pretoka je vecji od placa", "100",
          pairs ({ { "Trgatev:cenamosta", "9.00" }, { "OdprtoAddArtikel:ddvizdelka", "7" } }) },
        { "wine care",
          [&] (const juce::String& quantity, juce::String& error)
          {
              VinskoOpraviloInput in;
              in.vessel = vessel (5);
              in.kalo = quantity;
              in.cena = price;
              in.ddv = 7;
              in.datum = "2017-03-05 10:00:00";
              const auto result = VinskoOpraviloSave::save (db, in);
              error = result.error;
              return result.ok;
          },
          "500", "Kalo je vecji od zaloge", "1",
          pairs ({ { "OdprtoAddArtikel:cenaizdelka", "9.00" }, { "OdprtoAddArtikel:ddvizdelka", "7" } }) },
        { "opening stock",
          [&] (const juce::String& quantity, juce::String& error)
          {
              VnosZalogForm f;
              f.vessel = vessel (5);
              f.sorta.id = 3;
              f.parcela = 2;
              f.letnik = 2016;
              f.kolicina = quantity;
              f.datum = "2017-10-20 10:00:00";
              return VnosZalogSave::save (db, f, nullptr, error);
          },
          "901", "Volumen pretoka je vecji od placa", "100", pairs ({ { "vnoszalog:letnik", "2016" } }) },
        { "a correction of the wine in a vessel, which remembers nothing",
          [&] (const juce::String& quantity, juce::String& error)
          {
              UrediZalogForm f;
              f.loadedVessel = vessel (5);
              // The vessel picked is the one the editor opened on, and the wine is unchanged too,
              // which makes this a plain correction of the quantity.
              f.vessel = f.loadedVessel;
              f.loaded = listed (5, 20);
              f.wine = f.loaded;
              f.kolicina = quantity;
              f.datum = "2017-11-02 09:00:00";
              return UrediZalogSave::save (db, f, nullptr, error);
          },
          "1001", "Volumen pretoka je vecji od placa", "90", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Taken anew for each case, because the bookings of earlier cases stay in the other
        // tables.
        const auto before = remembered();
        const auto rows = dumpAll();
        juce::String error;
        EXPECT_FALSE (c.save (c.refusedQuantity, error));
        // The exact message shows that the save was stopped by the intended check and not by some
        // other fault in the form.
        EXPECT_EQ (error, TRANS (c.refusal));
        EXPECT_EQ (dumpAll(), rows);
        EXPECT_EQ (remembered(), before) << "a refused booking remembered its figures";

        ASSERT_TRUE (c.save (c.bookedQuantity, error)) << error;
        // Compares every setting, so a booking that also changed the figure of another form would
        // fail here.
        EXPECT_EQ (remembered(), withChanges (before, c.remembers));

        // The next case starts from the same stock and settings.
        ASSERT_TRUE (exec ("DELETE FROM zaloga; INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,20,100);"));
        // Split at the first "=", so a value that contains one itself is put back whole.
        for (const auto& line : before)
            settings().setValue (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    }
}
