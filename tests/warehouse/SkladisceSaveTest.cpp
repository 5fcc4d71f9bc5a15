// The warehouse dialogs' save on a real database: trimmed unique names, an inactive warehouse
// taken back when adding, the consignment party written as 1 for an own warehouse.
#include "StockFixture.h"
#include "warehouse/SkladisceSave.h"

using namespace stocktest;

namespace
{
class SkladisceSaveDb : public StockFixture
{
protected:
    // The record goes in by reference because the save writes back into it: tests read the id of a
    // new or reused warehouse and the party from it afterwards.
    bool save (SkladisceRecord& r, bool edit, bool consignment = false)
    {
        return SkladisceSave::save (r, edit, consignment, db, error);
    }
    // The defaults stand for a new warehouse (id -1) with no party chosen (party -1).
    static SkladisceRecord named (const juce::String& name, int id = -1, int party = -1)
    {
        SkladisceRecord r;
        r.id = id;
        r.ime = name;
        r.konsig.id = party;
        return r;
    }
    juce::String error;
};
} // namespace

TEST_F (SkladisceSaveDb, AddingTrimsReusesInactiveAndRefusesActiveNames)
{
    auto blank = named ("   ");
    EXPECT_FALSE (save (blank, false));
    EXPECT_EQ (error, "Vnesite ime skladisca!");

    // The clash is found on the trimmed name, and the message shows the name without its blanks.
    auto clash = named ("  Glavno ");
    EXPECT_FALSE (save (clash, false));
    EXPECT_EQ (error, "Skladisce z imenom Glavno ze obstaja!");

    // The quote must survive storing, and the unset party -1 ends up as 1 because this is no
    // consignment warehouse.
    auto fresh = named (" Klet O'Neil ");
    ASSERT_TRUE (save (fresh, false)) << error;
    EXPECT_EQ (rows ("SELECT ime,konsig,active FROM skladisce WHERE id=" + juce::String (fresh.id)), juce::StringArray ("Klet O'Neil|1|1"));

    ASSERT_TRUE (exec ("UPDATE skladisce SET active=0 WHERE id=2"));
    // An unchanged row count together with id 2 proves that the inactive row was taken back and no
    // second Trgovina was added. Its party becomes the 50 just given.
    const auto count = value ("SELECT COUNT(*) FROM skladisce");
    auto back = named ("Trgovina", -1, 50);
    ASSERT_TRUE (save (back, false, true)) << error;
    EXPECT_EQ (back.id, 2);
    EXPECT_EQ (rows ("SELECT konsig,active FROM skladisce WHERE id=2"), juce::StringArray ("50|1"));
    EXPECT_EQ (value ("SELECT COUNT(*) FROM skladisce"), count);
}

TEST_F (SkladisceSaveDb, RenamingRefusesAnyOtherWarehousesNameButKeepsItsOwn)
{
    // An inactive warehouse still blocks its name in a rename, although adding that same name
    // would take the warehouse back.
    ASSERT_TRUE (exec ("UPDATE skladisce SET active=0 WHERE id=2"));
    for (const auto* other : { "Trgovina", "Tuje blago" })
    {
        auto r = named (other, 1);
        EXPECT_FALSE (save (r, true)) << other;
        EXPECT_EQ (error, "Skladisce z imenom " + juce::String (other) + " ze obstaja!");
    }
    // Trimmed, this is the warehouse's own name. The clash check has to leave out the row being
    // edited, or saving it unchanged would be refused.
    auto own = named ("Glavno ", 1);
    EXPECT_TRUE (save (own, true)) << error;
    auto renamed = named ("Centralno", 1);
    EXPECT_TRUE (save (renamed, true)) << error;
    EXPECT_EQ (rows ("SELECT ime,konsig FROM skladisce WHERE id=1"), juce::StringArray ("Centralno|1"));
}

TEST_F (SkladisceSaveDb, ConsignmentNeedsAPartyAndPartyOneMeansOwn)
{
    // Party -1 is refused with the consignment flag set; the same missing party is accepted and
    // written as 1 without the flag.
    auto none = named ("Komisija");
    EXPECT_FALSE (save (none, false, true));
    EXPECT_EQ (error, "Izberite stranko konsignacije");

    auto own = named ("Komisija", -1, 1);
    ASSERT_TRUE (save (own, false, false)) << error;
    EXPECT_EQ (own.konsig.id, 1);
    EXPECT_EQ (value ("SELECT konsig FROM skladisce WHERE id=" + juce::String (own.id)), "1");
}

TEST_F (SkladisceSaveDb, AFailedWriteShowsTheDatabasesReason)
{
    vtest::FaultInjection faults (file(), { "skladisce" });
    // Makes the first write to skladisce fail. The injected text must reach the error shown, so a
    // general message alone would not do.
    faults.failWrite (1);
    auto r = named ("Polnilnica");
    EXPECT_FALSE (save (r, false));
    EXPECT_TRUE (error.contains (vtest::FaultInjection::kMessage)) << error;
}

// "Konsignacijsko" unticked makes an own warehouse, whatever party the form still remembers: the
// party is written as 1 on an edit, on a new warehouse and on one taken back.
TEST_F (SkladisceSaveDb, UntickedConsignmentWritesPartyOne)
{
    auto consignment = named ("Komisija", -1, 50);
    ASSERT_TRUE (save (consignment, false, true)) << error;
    ASSERT_EQ (value ("SELECT konsig FROM skladisce WHERE id=" + juce::String (consignment.id)), "50");

    // The flag decides, not the record: party 50 is passed in, and both the stored row and the
    // record must come back with 1.
    auto own = named ("Komisija", consignment.id, 50);
    ASSERT_TRUE (save (own, true, false)) << error;
    EXPECT_EQ (value ("SELECT konsig FROM skladisce WHERE id=" + juce::String (consignment.id)), "1");
    EXPECT_EQ (own.konsig.id, 1);

    auto fresh = named ("Nova", -1, 50);
    ASSERT_TRUE (save (fresh, false, false)) << error;
    EXPECT_EQ (value ("SELECT konsig FROM skladisce WHERE id=" + juce::String (fresh.id)), "1");

    // konsig is set back to 50 along with the inactive mark, so that the 1 read at the end must
    // come from the save and cannot be left over from the one before.
    ASSERT_TRUE (exec ("UPDATE skladisce SET active=0, konsig=50 WHERE id=" + juce::String (fresh.id)));
    auto back = named ("Nova", -1, 50);
    ASSERT_TRUE (save (back, false, false)) << error;
    EXPECT_EQ (back.id, fresh.id);
    EXPECT_EQ (rows ("SELECT konsig,active FROM skladisce WHERE id=" + juce::String (fresh.id)), juce::StringArray ("1|1"));
}
