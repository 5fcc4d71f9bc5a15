// The vessel editors' saves without a window, where the file changed under them: a vessel changed
// in another window since the dialog read it, and a transaction that did not begin.
#include "cellar/CellarFixture.h"
#include "cellar/PosodaSave.h"

using celltest::CellarFixture;

namespace
{
juce::StringArray vesselTables() { return { "klet", "posoda", "glavna", "prenosposode", "tipizacija" }; }

/** The form as the editor fills it for the vessel, with a new price typed. */
PosodaForm formFor (const posoda& p, const juce::String& price)
{
    PosodaForm form;
    form.oznaka = p.oznaka;
    form.klet = p.klet.id;
    form.kletIme = "Klet";
    form.volumen = "1000";
    form.tip = p.tip;
    form.cena = price;
    form.ddv = p.ddv.id;
    return form;
}
} // namespace

// The capacity check, and the price and VAT written back, are those of the vessel as the dialog
// read it; the save re-reads it inside its transaction and refuses when it is no longer that one.
TEST_F (CellarFixture, AnEditOfAVesselChangedSinceItWasReadIsRefused)
{
    struct Case
    {
        const char* name;
        const char* meanwhile;
        std::function<void (const posoda&)> check;   // on the vessel handed back as stored now
    };
    const Case cases[] = {
        { "wine put in", "INSERT INTO zaloga(vino,posoda,volumen) VALUES (8,5,120)",
          [] (const posoda& now) { EXPECT_EQ (now.zaloga, vindoro::Litres::fromUnits (120)); } },
        { "price set elsewhere", "UPDATE posoda SET cena=9.9 WHERE id=5",
          [] (const posoda& now) { EXPECT_EQ (now.cena, vindoro::Amount::fromHundredths (990)); } },
        { "VAT set elsewhere", "UPDATE posoda SET ddv=7 WHERE id=5", [] (const posoda& now) { EXPECT_EQ (now.ddv.id, 7); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings().setValue ("Pretok:cenavina", "1.00");
        settings().setValue ("OdprtoAddArtikel:ddvizdelka", 3);
        const auto old = read (5);
        ASSERT_TRUE (exec (c.meanwhile));
        const auto before = vtest::dumpTables (file(), vesselTables());
        posoda stored;
        juce::String error;
        auto typed = formFor (old, "3");
        typed.ddv = 7;
        EXPECT_FALSE (PosodaSave::editPosoda (db, old, typed, stored, error));
        EXPECT_EQ (error, "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");
        EXPECT_EQ (vtest::dumpTables (file(), vesselTables()), before);
        EXPECT_EQ (stored.id, 5);
        c.check (stored);
        // The price and VAT typed into a refused edit are not offered to the next form.
        EXPECT_EQ (settings().getValue ("Pretok:cenavina"), "1.00");
        EXPECT_EQ (settings().getIntValue ("OdprtoAddArtikel:ddvizdelka"), 3);

        // Saved again from what is stored now, the edit goes through.
        EXPECT_TRUE (PosodaSave::editPosoda (db, stored, formFor (stored, "3"), stored, error)) << error;
        EXPECT_EQ (value ("SELECT printf('%.2f',cena) FROM posoda WHERE id=5"), "3.00");
        EXPECT_EQ (settings().getValue ("Pretok:cenavina"), "3.00");
        ASSERT_TRUE (exec ("DELETE FROM zaloga WHERE posoda=5; UPDATE posoda SET cena=0, ddv=NULL WHERE id=5"));
    }
}

// BEGIN gave up just as another writer finished: without the check the new vessel would be
// inserted in autocommit while the dialog reports failure, and the user's second Save would
// store it twice.
TEST_F (CellarFixture, ANewVesselWhoseTransactionDidNotBeginIsNotStored)
{
    posoda empty;
    empty.klet.id = 1;
    auto form = formFor (empty, "2");
    form.oznaka = "Novi sod";
    const auto before = vtest::dumpTables (file(), vesselTables());
    posoda stored;
    juce::String error;
    {
        vtest::RivalWriter rival (file());
        rival.letGoWhenTheProgramGivesUp (db);
        EXPECT_FALSE (PosodaSave::addPosoda (db, form, stored, error));
        EXPECT_TRUE (rival.programGaveUp());
    }
    EXPECT_EQ (error, "nova posoda problem shranjevanje");
    EXPECT_EQ (vtest::dumpTables (file(), vesselTables()), before);

    EXPECT_TRUE (PosodaSave::addPosoda (db, form, stored, error)) << error;
    EXPECT_EQ (value ("SELECT COUNT(*) FROM posoda WHERE oznaka='Novi sod'"), "1");
}
