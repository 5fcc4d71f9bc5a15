// The item list of a document: the totals it writes after every change under the three methods,
// the quantity sign of corrective documents, counting and the VAT check, which cell gets which
// editor, the rows added from a storage entry or by hand with their texts, copying another
// document's items, the delete marks, and that a deleted line never comes back by itself.
#include "invoices/DocumentStock.h"
#include "invoices/InvoiceFixture.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "vat/DDV.h"
#include "vat/gui/DDVCombo.h"

using vindoro::Amount;
using vindoro::Percent;

namespace
{
// Fixture for the item list. The VAT rates and the translations live in process-wide singletons,
// so both are set up afresh for each test and dropped again afterwards; a rate or decimal
// separator left from another test would change the expected figures here.
class ItemList : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        delete DDV::getInstanceWithoutCreating(); // the rates of this database, not of an earlier test
        // LocalisedStrings takes ownership of the mapping passed to it. The decimal comma comes
        // from this file, so the typed and displayed numbers in the tests below depend on it.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        // The DDV instance holds the rates read for this test's database; leaving it alive would
        // hand them to the next test.
        delete DDV::getInstanceWithoutCreating();
    }

    /** A free line with these numbers, as the cells would hold them after typing. */
    static juce::XmlElement* addLine (PregledBazePostavka& list, double k, double c, double r, double d, int ddvid = 7,
                                      int rtip = 0)
    {
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // The new row is taken from the end of the list. The insert has already run the totals
        // once, with the values of a fresh row, so a caller that checks totals must call
        // updateTableContent() after the attributes below are written.
        EXPECT_TRUE (list.insertAction (5, "S", "Storitev"));
        auto* row = list.rowAt (list.getNumRows() - 1);
        row->setAttribute ("Kolicina", k);
        row->setAttribute ("Cena", c);
        row->setAttribute ("R", r);
        row->setAttribute ("DDV", d);
        row->setAttribute ("ddvid", ddvid);
        row->setAttribute ("rtip", rtip);
        return row;
    }

    // Turns the doubles of the tables into exact amounts, so expectations compare cents and not
    // binary fractions. The result is dereferenced unchecked, so pass only numbers an Amount can
    // hold.
    static Amount money (double x) { return *Amount::fromStoredDouble (x); }
    static Amount cell (const juce::XmlElement* row, const char* name) { return Amount::fromColumn (*row, name); }
};
} // namespace

// Every line value is rounded before it is summed: 3 x 0.125 gives 3 x 0.13 = 0.39. The VAT
// differs by method. Method 1 rounds once, 3 x 0.0275 = 0.0825 to 0.08, while methods 0 and 2
// expect 0.09, which both three line amounts of 0.03 and 22 % of the rounded 0.39 (0.0858) give.
// Negative halves round away from zero, -0.125 to -0.13, and 1.005, stored by a double as slightly
// less, must still reach 1.01.
TEST_F (ItemList, TotalsFollowEveryChangeUnderTheThreeMethods)
{
    // Without an owner the document discount is 0; the discounted cases go through RacunTotals alone.
    const struct
    {
        const char* name;
        std::vector<std::array<double, 5>> lines;   // K, C, R, D, VAT id
        double vsota;
        // Indexed by the method. With two rates the unrounded parts are 11.21439 and 0.47405:
        // rounded apart they make 11.68, rounded as one sum 11.69.
        double ddv[3];
    } cases[] = {
        { "three halves", { { 1, 0.125, 0, 22, 7 }, { 1, 0.125, 0, 22, 7 }, { 1, 0.125, 0, 22, 7 } }, 0.39, { 0.09, 0.08, 0.09 } },
        { "two rates", { { 3, 19.99, 15, 22, 7 }, { 1, 4.99, 0, 9.5, 3 } }, 55.96, { 11.68, 11.69, 11.68 } },
        { "a corrective line", { { -1, 0.125, 0, 22, 7 } }, -0.13, { -0.03, -0.03, -0.03 } },
        { "a price a double holds below the half", { { 1, 1.005, 0, 0, 5 } }, 1.01, { 0, 0, 0 } },
    };
    for (const auto& c : cases)
        for (int metoda = 0; metoda < 3; ++metoda)
        {
            PregledBazePostavka list (nullptr, false); // not editable: the corrective line keeps its sign
            list.metodaObracuna = metoda;
            for (const auto& l : c.lines)
                addLine (list, l[0], l[1], l[2], l[3], (int) l[4]);
            // addLine wrote the numbers after its insert had computed the totals, so they count
            // only from this refresh on.
            list.updateTableContent();
            const auto where = std::string (c.name) + ", method " + std::to_string (metoda);
            EXPECT_EQ (money (list.vsota), money (c.vsota)) << where;
            EXPECT_EQ (money (list.ddv), money (c.ddv[metoda])) << where;
            // No owner means no document discount, so the discounted total has to equal the plain
            // one. The totals are checked both in the plain members and in the juce::Value objects
            // that listeners can follow.
            EXPECT_EQ (money (list.vsotaPopust), money (c.vsota)) << where;
            EXPECT_EQ (money ((double) list.ddvValue.getValue()), money (c.ddv[metoda])) << where;
            EXPECT_EQ (money ((double) list.vsotaValue.getValue()), money (c.vsota)) << where;
        }

    PregledBazePostavka list (nullptr, true);
    list.metodaObracuna = 1;
    auto* first = addLine (list, 3, 19.99, 15, 22);
    addLine (list, 1, 4.99, 0, 9.5, 3);
    list.updateTableContent();
    // The line discount goes into the line value before rounding: 3 x 19.99 less 15 % is 50.9745,
    // stored as 50.97.
    EXPECT_EQ (cell (first, "Vrednost"), money (50.97));
    EXPECT_EQ (cell (list.rowAt (1), "Vrednost"), money (4.99));
}

// With a Racun as owner the list takes the method and the discount from the document record, not
// from its own field. The 10 % is applied to the unrounded line: 50.9745 x 0.9 = 45.87705 gives
// 45.88, where the rounded 50.97 would give 45.87. The discounted total is the sum of the rate
// bases, 45.88 + 4.49 = 50.37, and not 90 % of 55.96, which is 50.36.
TEST_F (ItemList, TheDocumentsDiscountAndMethodGiveTheDiscountedTotalsAndTheRates)
{
    // The methods agree here: the parts 10.09295 and 0.426645 make 10.52 whether they are rounded
    // apart to 10.09 + 0.43 or together. The undiscounted VAT below is what tells method 1 from
    // the others.
    const double ddvPopust[3] = { 10.52, 10.52, 10.52 };
    const double ddv[3] = { 11.68, 11.69, 11.68 };
    for (int metoda = 0; metoda < 3; ++metoda)
    {
        Racun w (0, 0);
        w.racun.popust = *Percent::fromStoredDouble (10);
        w.racun.metoda = metoda;
        auto& list = *w.postavke;
        addLine (list, 3, 19.99, 15, 22, 7);
        addLine (list, 1, 4.99, 0, 9.5, 3);
        list.updateTableContent();
        EXPECT_EQ (money ((double) w.vsotaValue.getValue()), money (55.96)) << metoda;
        EXPECT_EQ (money ((double) w.ddvValue.getValue()), money (ddv[metoda])) << metoda;
        EXPECT_EQ (money ((double) w.vsotaPopustValue.getValue()), money (50.37)) << metoda;
        EXPECT_EQ (money ((double) w.ddvPopustValue.getValue()), money (ddvPopust[metoda])) << metoda;
        ASSERT_EQ (list.totals.rates.size(), 2u);
        // The bases and VAT per rate are those after the document discount. Their order is part of
        // the expectation: id 7 comes first, then id 3.
        EXPECT_EQ (list.totals.rates[0].ddvId, 7);
        EXPECT_EQ (list.totals.rates[0].osnova, money (45.88));
        EXPECT_EQ (list.totals.rates[0].ddv, money (10.09)) << metoda;
        EXPECT_EQ (list.totals.rates[1].ddvId, 3);
        EXPECT_EQ (list.totals.rates[1].osnova, money (4.49));
        EXPECT_EQ (list.totals.rates[1].ddv, money (0.43)) << metoda;
    }
}

TEST_F (ItemList, ADeletedLineKeepsItsValueAndAnUnknownMethodChangesNothing)
{
    PregledBazePostavka list (nullptr, true);
    list.metodaObracuna = 0;
    addLine (list, 1, 2, 0, 22);
    auto* gone = addLine (list, 1, 10, 0, 22);
    list.updateTableContent();
    EXPECT_EQ (money (list.vsota), money (12));
    SQLtoXml::setDeleted (gone, true);
    // A changed quantity on a deleted row must have no effect: its value stays at the old 10
    // instead of becoming 50, and the totals hold the live line alone, 2.00 with VAT 0.44.
    gone->setAttribute ("Kolicina", 5);
    list.updateTableContent();
    EXPECT_EQ (money (list.vsota), money (2));
    EXPECT_EQ (money (list.ddv), money (0.44));
    EXPECT_EQ (cell (gone, "Vrednost"), money (10));

    // The capture has to exist before the next addLine, because the insert inside it already runs
    // the totals and logs the unknown method. The totals are then left as last computed, not
    // cleared.
    vtest::LogCapture log;
    list.metodaObracuna = 3;
    addLine (list, 1, 100, 0, 22);
    EXPECT_TRUE (log.contains ("ERROR: nepoznana metoda obracuna:3"));
    EXPECT_EQ (money (list.vsota), money (2));
    EXPECT_EQ (money ((double) list.vsotaValue.getValue()), money (2));
}

// The sign follows each row's rtip: kind 2 turns 3 into -3, kind 0 turns -2 into 2. The return
// value counts the rows changed, so the zero quantity is neither counted nor marked as modified.
TEST_F (ItemList, CorrectiveQuantitiesTurnNegativeAndInvoiceQuantitiesPositive)
{
    // Filled while not editable, so that no refresh corrects a row before the rule is asked.
    PregledBazePostavka list (nullptr, false);
    auto* three = addLine (list, 3, 1, 0, 22, 7, 2);
    auto* zero = addLine (list, 0, 1, 0, 22, 7, 2);
    auto* invoice = addLine (list, -2, 1, 0, 22, 7, 0);
    // Without the inserted mark the rows look like stored ones, so the modified flag checked below
    // can be seen to come from the sign correction.
    for (auto* row : { three, zero, invoice })
        row->removeAttribute ("inserted");
    list.setEditable (true);
    EXPECT_EQ (list.correctKolicinaSigns(), 2);
    EXPECT_EQ (three->getDoubleAttribute ("Kolicina"), -3.0);
    EXPECT_TRUE (three->getBoolAttribute ("modified"));
    EXPECT_EQ (zero->getDoubleAttribute ("Kolicina"), 0.0);
    EXPECT_FALSE (zero->getBoolAttribute ("modified"));
    EXPECT_EQ (invoice->getDoubleAttribute ("Kolicina"), 2.0);

    // A list that is not editable is left alone: a positive quantity of kind 2 stays as it is and
    // 0 rows are reported.
    PregledBazePostavka fixed (nullptr, false);
    auto* kept = addLine (fixed, 3, 1, 0, 22, 7, 2);
    EXPECT_EQ (fixed.correctKolicinaSigns(), 0);
    EXPECT_EQ (kept->getDoubleAttribute ("Kolicina"), 3.0);
}

// All three products end on an exact half cent: 0.125, -0.125 and 0.5 x 2.5 less 10 % = 1.125.
// Rounding halves to even would give 0.12 and 1.12 instead of 0.13 and 1.13.
TEST_F (ItemList, ReturnRecomputesTheLineValueHalfAwayFromZero)
{
    PregledBazePostavka list (nullptr, false);
    const struct { double k, c, r, vrednost; } cases[] = { { 1, 0.125, 0, 0.13 }, { -1, 0.125, 0, -0.13 }, { 0.5, 2.5, 10, 1.13 } };
    for (const auto& c : cases)
    {
        auto* row = addLine (list, c.k, c.c, c.r, 0);
        // Zeroed so that the value checked can come only from the Return key and not from an
        // earlier refresh.
        row->setAttribute ("Vrednost", 0);
        list.returnKeyPressed (list.getNumRows() - 1);
        EXPECT_EQ (cell (row, "Vrednost"), money (c.vrednost)) << c.k << " x " << c.c;
    }
}

// Deleted rows stay in the list but are left out of both answers. With no live row the VAT check
// passes, so a caller that needs at least one item has to ask countItems() as well. A live row
// with VAT id 0 fails the check.
TEST_F (ItemList, CountingAndTheVatCheck)
{
    PregledBazePostavka list (nullptr, true);
    EXPECT_EQ (list.countItems(), 0);
    EXPECT_TRUE (list.allItemsHaveDDV());

    auto* a = addLine (list, 1, 1, 0, 22);
    auto* b = addLine (list, 1, 1, 0, 22);
    EXPECT_EQ (list.countItems(), 2);
    SQLtoXml::setDeleted (a, true);
    SQLtoXml::setDeleted (b, true);
    EXPECT_EQ (list.countItems(), 0);
    EXPECT_TRUE (list.allItemsHaveDDV());

    addLine (list, 1, 1, 0, 0, 0);
    EXPECT_EQ (list.countItems(), 1);
    EXPECT_FALSE (list.allItemsHaveDDV());
}

// The line without VAT always comes first, while the row of kind 6 is first or last in turn. A
// check that took the kind from the first or the last row would change its answer with the order;
// only the document's own kind 6 may lift the need for VAT.
TEST_F (ItemList, NoVatNeededComesFromTheDocumentsKindInEitherRowOrder)
{
    for (int documentKind : { 6, 0 })
        for (bool transferRowLast : { true, false })
        {
            Racun w (0, 0);
            w.racun.tip = documentKind;
            auto& list = *w.postavke;
            const int noVatRtip = transferRowLast ? 0 : 6;
            addLine (list, 1, 1, 0, 0, 0, noVatRtip);
            addLine (list, 1, 1, 0, 22, 7, transferRowLast ? 6 : 0);
            EXPECT_EQ (list.allItemsHaveDDV(), documentKind == 6) << documentKind << " " << transferRowLast;
        }
}

// The artikel number decides which texts are open: a free line carries 1 and its name and ident
// can be typed, while a line with another article keeps its name and unit and opens only quantity,
// price and discount. The computed value never gets an editor, nor does any cell of a deleted row
// or of a list that is not editable.
TEST_F (ItemList, OnlyTheEditableCellsGetEditors)
{
    PregledBazePostavka list (nullptr, true);
    addLine (list, 1, 1, 0, 22);                  // a free line
    auto* stock = addLine (list, 1, 1, 0, 22);
    stock->setAttribute ("artikel", 57);          // a line from a storage entry
    auto* gone = addLine (list, 1, 1, 0, 22);
    SQLtoXml::setDeleted (gone, true);

    auto editor = [&list] (PregledBazePostavka& l, int row, const char* column) {
        // With no existing component passed in, the list creates one and the caller owns it, hence
        // the unique_ptr. Any editor other than a DDVCombo is reported as "text".
        std::unique_ptr<juce::Component> c (l.refreshComponentForCell (row, l.getColumnIdForAttributeName (column), false, nullptr));
        juce::ignoreUnused (list);
        return juce::String (c == nullptr ? "none" : dynamic_cast<DDVCombo*> (c.get()) != nullptr ? "combo" : "text");
    };
    EXPECT_EQ (editor (list, 0, "Naziv"), "text");
    EXPECT_EQ (editor (list, 0, "Ident"), "text");
    EXPECT_EQ (editor (list, 1, "Naziv"), "none");
    EXPECT_EQ (editor (list, 1, "EM"), "none");
    EXPECT_EQ (editor (list, 1, "Kolicina"), "text");
    EXPECT_EQ (editor (list, 1, "Cena"), "text");
    EXPECT_EQ (editor (list, 1, "R"), "text");
    EXPECT_EQ (editor (list, 0, "Vrednost"), "none");
    EXPECT_EQ (editor (list, 0, "DDV"), "combo");
    EXPECT_EQ (editor (list, 2, "Kolicina"), "none");
    EXPECT_EQ (editor (list, 2, "DDV"), "none");

    PregledBazePostavka fixed (nullptr, false);
    addLine (fixed, 1, 1, 0, 22);
    EXPECT_EQ (editor (fixed, 0, "Naziv"), "none");
    EXPECT_EQ (editor (fixed, 0, "Kolicina"), "none");
    EXPECT_EQ (editor (fixed, 0, "DDV"), "none");
}

// The ident joins the article id, the first three letters of the name and, for bottled wine only,
// the batch mark. A shorter name is used whole, so "Ab" gives "12-Ab". Volume and vintage likewise
// enter the name only for wine.
TEST_F (ItemList, TextsOfANewLine)
{
    ArtikelRecord wine;
    wine.id = 57;
    wine.ime = "Sauvignon";
    wine.tip.id = TipRecord::bottledWine;
    SerijaRecord batch;
    batch.oznaka = "B12";
    batch.letnik = 2016;
    // The count is in ten-thousandths, so 7500 stands for 0.75.
    batch.model.volumen = vindoro::Quantity::fromCount (7500);
    batch.model.enota.oznaka = "l";
    EXPECT_EQ (PregledBazePostavka::identArtikla (wine, batch), "57-Sau-B12");
    EXPECT_EQ (PregledBazePostavka::nazivArtikla (wine, batch), "Sauvignon, 0,75l, 2016"); // Slovenian: a comma
    // Replaces the mapping of SetUp, which JUCE deletes, to show that the separator is read from
    // the current translation at each call. TearDown removes this one too.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"decimalna_vejica\" = \".\"\n", true));
    EXPECT_EQ (PregledBazePostavka::nazivArtikla (wine, batch), "Sauvignon, 0.75l, 2016");

    ArtikelRecord box;
    box.id = 12;
    box.ime = "Karton";
    box.tip.id = TipRecord::otherGoods;
    EXPECT_EQ (PregledBazePostavka::identArtikla (box, batch), "12-Kar");
    EXPECT_EQ (PregledBazePostavka::nazivArtikla (box, batch), "Karton");
    box.ime = "Ab";
    EXPECT_EQ (PregledBazePostavka::identArtikla (box, batch), "12-Ab");
}

// The quantity comes from the document kind alone: 1 for kinds 0, 1 and 6, -1 for kind 12, and 0
// for kinds 2 and 10. The 9 pieces in the entry play no part. The line value follows the quantity,
// so kind 12 starts at -2.50.
TEST_F (ItemList, AStorageEntryComesInWithTheQuantityOfTheDocumentsKind)
{
    Hramba entry;
    entry.id = 40;
    entry.artikel.id = 12;
    entry.artikel.ime = "Karton";
    entry.artikel.tip.id = TipRecord::otherGoods;
    entry.artikel.cena = money (2.5);
    entry.artikel.ddv.id = 7;
    entry.artikel.ddv.stopnja = *Percent::fromStoredDouble (22);
    entry.skladisce.id = 3;
    entry.stevilo = 9;
    const struct { int tip; double kolicina; } cases[] = { { 0, 1 }, { 1, 1 }, { 6, 1 }, { 12, -1 }, { 2, 0 }, { 10, 0 } };
    for (const auto& c : cases)
    {
        PregledBazePostavka list (nullptr, true);
        // insertArtikel works on the entry picked last, so setIDN has to come before it.
        list.setIDN (entry, 1);
        RacunRecord record;
        record.tip = c.tip;
        list.insertArtikel (record);
        ASSERT_EQ (list.getNumRows(), 1);
        auto* row = list.rowAt (0);
        EXPECT_EQ (row->getDoubleAttribute ("Kolicina"), c.kolicina) << c.tip;
        EXPECT_EQ (row->getStringAttribute ("id"), "auto");
        EXPECT_EQ (row->getIntAttribute ("link"), 40);
        EXPECT_EQ (row->getIntAttribute ("skladisce"), 3);
        EXPECT_EQ (row->getStringAttribute ("Ident"), "12-Kar");
        EXPECT_EQ (row->getIntAttribute ("rtip"), c.tip);
        EXPECT_TRUE (row->getBoolAttribute ("inserted"));
        EXPECT_EQ (cell (row, "Vrednost"), money (2.5 * c.kolicina)) << c.tip;
    }
}

// Two picks meet in one row. The article, price and quantity 120 come from the storage entry,
// while the link, the available 800 litres and the last part of the ident come from the vessel.
// 120 x 3.25 = 390.00, and 22 % of that is 85.80.
TEST_F (ItemList, BulkWineComesInFromTheVesselPicked)
{
    Hramba entry;
    entry.artikel.id = 4;
    entry.artikel.ime = "Merlot";
    entry.artikel.tip.id = TipRecord::bulkWine;
    entry.artikel.cena = money (3.25);
    entry.artikel.enota.oznaka = "l";
    entry.artikel.ddv.id = 7;
    entry.artikel.ddv.stopnja = *Percent::fromStoredDouble (22);
    entry.stevilo = 120;
    posoda vessel;
    vessel.id = 15;
    vessel.oznaka = "A1";
    vessel.zaloga = *vindoro::Litres::fromStoredDouble (800);

    PregledBazePostavka list (nullptr, true);
    // Both picks must be made before insertVino, which takes no vessel or entry of its own.
    list.setPosodaIDN (vessel, 1);
    list.setIDN (entry, 1);
    RacunRecord record;
    record.tip = 0;
    list.insertVino (record);
    ASSERT_EQ (list.getNumRows(), 1);
    auto* row = list.rowAt (0);
    EXPECT_EQ (row->getStringAttribute ("Ident"), "4-Mer-A1");
    EXPECT_EQ (row->getStringAttribute ("Naziv"), "Merlot, " + TRANS ("OdprtoPostavkaOpis"));
    EXPECT_EQ (row->getIntAttribute ("link"), 15);
    EXPECT_EQ (row->getDoubleAttribute ("zaloga"), 800.0);
    EXPECT_EQ (row->getDoubleAttribute ("Kolicina"), 120.0);
    EXPECT_EQ (row->getStringAttribute ("EM"), "l");
    EXPECT_EQ (cell (row, "Vrednost"), money (390));
    EXPECT_EQ (money (list.ddv), money (85.80));
}

TEST_F (ItemList, AFreeLineWithoutTheSettingTakesTheFirstGeneralRate)
{
    PregledBazePostavka list (nullptr, true);
    ASSERT_TRUE (list.insertAction (6, "P", "Prosto"));
    auto* row = list.rowAt (0);
    // The 1 given to findID is not the id it returns, as the next check shows with 7.
    EXPECT_EQ (row->getIntAttribute ("ddvid"), DDV::getInstance()->findID (1));
    EXPECT_EQ (row->getIntAttribute ("ddvid"), 7); // the shipped 22 %; id 1 (20 %) is withdrawn
    EXPECT_EQ (Percent::fromColumn (*row, "DDV"), *Percent::fromStoredDouble (22));
    EXPECT_EQ (row->getIntAttribute ("artikel"), 1);
    EXPECT_EQ (row->getIntAttribute ("atip"), 6);
    // A list without an owning document has no kind to give the row.
    EXPECT_FALSE (row->hasAttribute ("rtip"));

    // The setting is read again at each insert, so the second line takes rate 3 without a new list
    // being made.
    db.settings().user().setValue ("ProstoAddArtikel:ddvizdelka", 3);
    ASSERT_TRUE (list.insertAction (6, "P", "Prosto"));
    EXPECT_EQ (list.rowAt (1)->getIntAttribute ("ddvid"), 3);
    EXPECT_EQ (Percent::fromColumn (*list.rowAt (1), "DDV"), *Percent::fromStoredDouble (9.5));
}

// Copying within the list gives each row the new document number, but only live rows become new
// ones with id 0. Copying from a stored document also sets the kind of the receiving document: the
// lines of invoice 9, kind 0, arrive with kind 1 and total 2 x 3.50 + 1.00 = 8.00.
TEST_F (ItemList, CopyingMarksNewRowsAndLeavesDeletedOnesDeleted)
{
    PregledBazePostavka list (nullptr, true);
    addLine (list, 1, 1, 0, 22);
    auto* gone = addLine (list, 1, 1, 0, 22);
    // The inserted marks of addLine are cleared first, so the ones checked afterwards were set by
    // the copy.
    for (auto* row : { list.rowAt (0), gone })
        row->removeAttribute ("inserted");
    SQLtoXml::setDeleted (gone, true);
    list.copyToRacun (31);
    EXPECT_EQ (list.rowAt (0)->getStringAttribute ("id"), "0");
    EXPECT_EQ (list.rowAt (0)->getIntAttribute ("racun"), 31);
    EXPECT_TRUE (list.rowAt (0)->getBoolAttribute ("inserted"));
    EXPECT_EQ (gone->getIntAttribute ("racun"), 31);
    EXPECT_TRUE (SQLtoXml::isDeleted (gone));
    EXPECT_FALSE (gone->getBoolAttribute ("inserted"));

    exec ("INSERT INTO racun(id,tip,leto,zaporedna,popust,metoda) VALUES (9,0,2018,1,0,1)");
    exec ("INSERT INTO postavka(id,racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES "
          "(1,9,5,1,0,'A','Prvo',2,'kos',3.5,0,7),(2,9,5,1,0,'B','Drugo',1,'kos',1,0,3)");
    Racun w (0, 0);
    w.racun.id = 44;
    w.racun.tip = 1;
    w.postavke->copyFromRacun (9);
    ASSERT_EQ (w.postavke->getNumRows(), 2);
    for (int i = 0; i < 2; ++i)
    {
        auto* row = w.postavke->rowAt (i);
        EXPECT_EQ (row->getStringAttribute ("id"), "0");
        EXPECT_EQ (row->getIntAttribute ("racun"), 44);
        EXPECT_EQ (row->getIntAttribute ("rtip"), 1);
        EXPECT_TRUE (row->getBoolAttribute ("inserted"));
    }
    EXPECT_EQ (money ((double) w.vsotaValue.getValue()), money (8));
}

// setPopust changes the discount of the lines, not that of the document. A line that already has
// the value is not marked as modified, so it causes no needless write. A new kind also brings the
// quantity sign into line: kind 2 turns 2 into -2 at once.
TEST_F (ItemList, DiscountAndKindReachEveryLiveLineAndNoDeletedOne)
{
    PregledBazePostavka list (nullptr, true);
    auto* live = addLine (list, 2, 1, 5, 22);
    auto* gone = addLine (list, 2, 1, 5, 22);
    for (auto* row : { live, gone })
        row->removeAttribute ("inserted");
    SQLtoXml::setDeleted (gone, true);

    list.setPopust (5);   // the value every line has already
    EXPECT_FALSE (live->getBoolAttribute ("modified"));

    list.setPopust (10);
    EXPECT_EQ (Percent::fromColumn (*live, "R"), *Percent::fromStoredDouble (10));
    EXPECT_TRUE (live->getBoolAttribute ("modified"));
    EXPECT_TRUE (SQLtoXml::isDeleted (gone));
    EXPECT_EQ (Percent::fromColumn (*gone, "R"), *Percent::fromStoredDouble (5));

    list.setRtip (2);
    EXPECT_EQ (live->getIntAttribute ("rtip"), 2);
    EXPECT_EQ (live->getDoubleAttribute ("Kolicina"), -2.0);
    EXPECT_TRUE (SQLtoXml::isDeleted (gone));
    EXPECT_EQ (gone->getIntAttribute ("rtip"), 0);
    EXPECT_EQ (list.countItems(), 1);
}

// Each call of then() supplies the answer to the next question. The deletion is done only on a
// Yes, while the same deleteAction on a deleted row restores it silently. An empty list or a
// missing selection gives a message and false.
TEST_F (ItemList, DeleteMarksAskFirstAndRestoreWithoutAsking)
{
    vtest::ScriptedAnswerer answers;
    PregledBazePostavka list (nullptr, true);
    EXPECT_FALSE (list.deleteAllAction());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racun ni postavk"));

    addLine (list, 1, 1, 0, 22);
    addLine (list, 1, 2, 0, 22);
    list.getTable().deselectAllRows();
    EXPECT_FALSE (list.deleteAction());
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[1].message, TRANS ("Nobena postavka ni izbrana"));

    list.getTable().selectRow (1);
    answers.then (0);   // Cancel
    EXPECT_FALSE (list.deleteAction());
    EXPECT_FALSE (SQLtoXml::isDeleted (list.rowAt (1)));
    answers.then (1);   // Yes
    EXPECT_TRUE (list.deleteAction());
    EXPECT_TRUE (SQLtoXml::isDeleted (list.rowAt (1)));
    // Index 3 is the question answered with Yes: before it came the empty list, the missing
    // selection and the cancelled attempt.
    EXPECT_EQ (answers.asked[3].title, TRANS ("DeletePostavko"));
    EXPECT_EQ (money (list.vsota), money (1));

    const auto asked = answers.asked.size();
    // Row 1 is still selected from above, so the same call now acts as the undo and its value of 2
    // returns to the total.
    EXPECT_TRUE (list.deleteAction());   // the deleted row comes back, nothing asked
    EXPECT_EQ (answers.asked.size(), asked);
    EXPECT_FALSE (SQLtoXml::isDeleted (list.rowAt (1)));
    EXPECT_EQ (money (list.vsota), money (3));

    answers.then (1);
    EXPECT_TRUE (list.deleteAllAction());
    EXPECT_EQ (list.countItems(), 0);
    EXPECT_EQ (money (list.vsota), money (0));
}

// The shortage mark on the row is the same in both rounds; only the painting depends on whether
// the list is editable.
TEST_F (ItemList, ALineShortOfStockIsRedOnlyWhileTheListIsEditable)
{
    for (bool editable : { true, false })
    {
        PregledBazePostavka list (nullptr, editable);
        list.setSize (600, 200);
        auto* row = addLine (list, 1, 1, 0, 22);
        PregledBazePostavka::markNizaloge (row);
        EXPECT_FALSE (PregledBazePostavka::isZalogaOk (row));
        // The image starts out transparent, so the alpha test below tells a painted red from a
        // cell left unpainted.
        juce::Image cellImage (juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g (cellImage);
            list.paintCell (g, 0, list.getColumnIdForAttributeName ("EM"), 40, 20, false);
        }
        const auto pixel = cellImage.getPixelAt (20, 10);
        EXPECT_EQ (pixel.getRed() > 100 && pixel.getGreen() < 30 && pixel.getAlpha() > 100, editable) << editable;

        PregledBazePostavka::clearNizaloge (row);
        EXPECT_TRUE (PregledBazePostavka::isZalogaOk (row));
    }
}

// The check happens when the cell is committed and depends on the row's atip. A refused entry
// returns false, shows one message and leaves the earlier quantity in place; an accepted one is
// stored without a message.
TEST_F (ItemList, AFractionalCountOfPiecesIsRefusedAtTheLine)
{
    PregledBazePostavka list (nullptr, true);
    struct Case
    {
        int atip;
        const char* typed;
        bool stored;
    };
    // Goods (2) and goods of a bill of materials (3) are kept in whole pieces; a service (5) and
    // bulk wine in litres (4) take the fraction as typed.
    const Case cases[] = { { 2, "2,5", false }, { 3, "0,25", false }, { 2, "3", true },
                           { 5, "2,5", true },  { 4, "2,5", true } };
    vtest::ScriptedAnswerer answers;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.atip) + " " + c.typed);
        ASSERT_TRUE (list.insertAction (c.atip, "A", "Artikel"));
        const int row = list.getNumRows() - 1;
        // A known starting quantity, so a refused entry can be seen to leave exactly 1 behind.
        list.rowAt (row)->setAttribute ("Kolicina", "1.0");
        // The answerer and the list are shared by all cases, so the messages of the case before
        // are dropped and the row is always the last one.
        answers.asked.clear();
        EXPECT_EQ (list.commitCellEdit (row, list.getColumnIdForAttributeName ("Kolicina"), c.typed), c.stored);
        const auto quantity = vindoro::Quantity::fromColumn (*list.rowAt (row), "Kolicina");
        if (c.stored)
        {
            EXPECT_EQ (quantity, *vindoro::Quantity::fromTypedText (c.typed));
            EXPECT_TRUE (answers.asked.empty());
        }
        else
        {
            EXPECT_EQ (quantity, vindoro::Quantity::fromUnits (1));
            ASSERT_EQ (answers.asked.size(), 1u);
            EXPECT_EQ (answers.asked[0].message, TRANS (DocumentStock::kFractionalCount));
        }
    }
}
