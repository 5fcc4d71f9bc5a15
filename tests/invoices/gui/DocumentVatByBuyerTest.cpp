// The lines' VAT and the notes' supply clause follow the buyer picked into a document: the
// buyer's country, its EU membership and VAT status, the own company's; a rate table without the
// EU kind leaves the lines without VAT and says so once; a service added by its button takes the
// rate the seller and buyer call for.
#include "invoices/VatClauses.h"
#include "invoices/gui/DocumentFixture.h"
#include "vat/gui/DDVCombo.h"

using namespace invtest;

namespace
{
class DocumentVatByBuyer : public DocumentFixture
{
protected:
    /** A new document of the kind with two service lines at the general and the reduced rate. */
    std::unique_ptr<Racun> withLines (int kind)
    {
        auto w = std::make_unique<Racun> (0, kind);
        wtest::pump();
        auto& list = *w->postavke;
        EXPECT_TRUE (list.insertAction (5, "S1", "Storitev"));
        EXPECT_TRUE (list.insertAction (5, "S2", "Storitev"));
        wtest::pump();   // the VAT cells show the new lines' rates first
        list.rowAt (1)->setAttribute ("ddvid", kReducedRate);
        list.rowAt (1)->setAttribute ("DDV", "9.5");
        for (int i = 0; i < 2; ++i)
        {
            list.rowAt (i)->setAttribute ("Kolicina", 2);
            list.rowAt (i)->setAttribute ("Cena", 10);
        }
        list.updateTableContent();
        w->besediloValue = "Dostava v petek";
        wtest::pump();
        return w;
    }

    static juce::String rates (int first, int second)
    {
        return "S1:" + juce::String (first) + ",S2:" + juce::String (second);
    }
};
} // namespace

TEST_F (DocumentVatByBuyer, TheLinesAndTheClauseFollowEachBuyerInTurn)
{
    const auto eu = vindoro::clauseText (vindoro::kClauseEuSupply);
    const auto exports = vindoro::clauseText (vindoro::kClauseExport);
    // The shipped texts: an EU supply is exempt under Article 46, an export under Article 52; the
    // small taxpayer's clause (Article 94) is no supply clause.
    EXPECT_EQ (eu, juce::String::fromUTF8 ("Oproščeno plačila DDV na podlagi 1. točke 46. člena ZDDV-1."));
    EXPECT_EQ (exports, juce::String::fromUTF8 ("Oproščeno plačila DDV na podlagi 1. točke 1. odstavka 52. člena ZDDV-1."));
    auto w = withLines (0);
    struct Step { int buyer; juce::String rates; juce::String notes; };
    const Step steps[] = {
        { kEuPayer, rates (kEuRate, kEuRate), "Dostava v petek\n" + eu },
        { kForeign, rates (kOutsideEuRate, kOutsideEuRate), "Dostava v petek\n" + exports },
        { kHomeBuyer, rates (kGeneralRate, kReducedRate), "Dostava v petek" },
        { kEuPayer, rates (kEuRate, kEuRate), "Dostava v petek\n" + eu },
        { kEuPrivate, rates (kGeneralRate, kReducedRate), "Dostava v petek" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.buyer);
        w->setStrankaIDN (party (s.buyer), 1);
        wtest::pump();
        EXPECT_EQ (lineRates (*w->postavke), s.rates);
        EXPECT_EQ (notes (*w), s.notes);
        EXPECT_EQ (w->racun.besedilo, s.notes);
    }
    // The totals follow the moved rates: 2 x 10 at 22 % and 2 x 10 at 9.5 %.
    EXPECT_EQ (formatDecimal2 ((double) w->ddvValue.getValue()), formatDecimal2 (4.40 + 1.90));
    w->setStrankaIDN (party (kEuPayer), 1);
    EXPECT_EQ (formatDecimal2 ((double) w->ddvValue.getValue()), formatDecimal2 (0.0));
}

TEST_F (DocumentVatByBuyer, ASellerNotLiableForVatPutsEveryLineAtItsRateWithoutAClause)
{
    company.tipdavka = false;
    auto w = withLines (0);
    w->setStrankaIDN (party (kEuPayer), 1);
    EXPECT_EQ (lineRates (*w->postavke), rates (kNotLiableRate, kNotLiableRate));
    EXPECT_EQ (notes (*w), "Dostava v petek");

    // A service added by its button takes that rate too, with the button's code and text.
    w->itemButtons[w->buttonCodes.indexOf (5)]->triggerClick();
    wtest::pump();
    auto& list = *w->postavke;
    ASSERT_EQ (list.getNumRows(), 3);
    auto* added = list.rowAt (2);
    EXPECT_EQ (added->getIntAttribute ("atip"), 5);
    EXPECT_EQ (added->getStringAttribute ("Ident"), TRANS ("ident_DodajStoritev"));
    EXPECT_EQ (added->getStringAttribute ("Naziv"), TRANS ("opis_DodajStoritev"));
    EXPECT_EQ (added->getIntAttribute ("ddvid"), kNotLiableRate);
}

TEST_F (DocumentVatByBuyer, TransferNotesAndReceivedDocumentsKeepTheirRates)
{
    for (int kind : { 6, 10, 12 })
    {
        SCOPED_TRACE (kind);
        auto w = withLines (kind);
        for (int buyer : { kEuPayer, kForeign })
        {
            w->setStrankaIDN (party (buyer), 1);
            EXPECT_EQ (lineRates (*w->postavke), rates (kGeneralRate, kReducedRate));
            EXPECT_EQ (notes (*w), "Dostava v petek");
        }
    }
}

TEST_F (DocumentVatByBuyer, WithoutAnEuRateTheLinesLoseTheirVatAndTheWindowSaysSoOnce)
{
    // An upgraded database: its EU rate filed under kind 6.
    exec ("UPDATE ddv SET tip=6 WHERE id=" + juce::String (kEuRate));
    auto w = withLines (0);
    w->setStrankaIDN (party (kEuPayer), 1);
    EXPECT_EQ (lineRates (*w->postavke), rates (-1, -1));
    EXPECT_FALSE (w->postavke->allItemsHaveDDV());   // issuing refuses such lines
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Opozorilo"));
    EXPECT_TRUE (answers.asked[0].message.startsWith (TRANS ("DDV_ni_stopnje") + " 4 ")) << answers.asked[0].message;
    EXPECT_TRUE (answers.asked[0].message.contains (TRANS ("ddv_tip_4")));

    // Another line and another pick: the lines stay without VAT, the window does not ask again.
    ASSERT_TRUE (w->postavke->insertAction (5, "S3", "Storitev"));
    w->setStrankaIDN (party (kEuPayer), 1);
    EXPECT_EQ (lineRates (*w->postavke), rates (-1, -1) + ",S3:-1");
    EXPECT_EQ (answers.asked.size(), 1u);

    // A buyer at home cannot bring back a rate the lines never got: one must be chosen in the cell.
    w->setStrankaIDN (party (kHomeBuyer), 1);
    EXPECT_EQ (lineRates (*w->postavke), rates (-1, -1) + ",S3:-1");
}

TEST_F (DocumentVatByBuyer, ARateTheUserChoseForALineStaysWhenTheLinesFollowTheBuyer)
{
    constexpr int kExemptRate = 12;   // "Oprostitve", kind 7
    auto w = withLines (0);
    w->setStrankaIDN (party (kHomeBuyer), 1);
    wtest::pump();
    auto& list = *w->postavke;

    // The user picks the exemption rate for the second line in its rate cell.
    std::unique_ptr<juce::Component> cell (list.refreshComponentForCell (1, list.getColumnIdForAttributeName ("DDV"), false, nullptr));
    auto* combo = dynamic_cast<DDVCombo*> (cell.get());
    ASSERT_NE (combo, nullptr);
    combo->setSelectedId (kExemptRate + 1, juce::sendNotificationSync);
    ASSERT_EQ (lineRates (list), rates (kGeneralRate, kExemptRate));
    cell.reset();

    // A service added by its button, and the buyer picked again: the chosen rate stays; the
    // line at its article's own rate follows the buyer as before.
    w->itemButtons[w->buttonCodes.indexOf (5)]->triggerClick();
    wtest::pump();
    w->setStrankaIDN (party (kHomeBuyer), 1);
    wtest::pump();
    ASSERT_EQ (list.getNumRows(), 3);
    EXPECT_EQ (lineRates (list).upToLastOccurrenceOf (",", false, false), rates (kGeneralRate, kExemptRate));
    w->setStrankaIDN (party (kEuPayer), 1);
    wtest::pump();
    EXPECT_TRUE (lineRates (list).startsWith (rates (kEuRate, kExemptRate))) << lineRates (list);
}

TEST_F (DocumentVatByBuyer, ARateTheUserChoseStaysWhenTheSavedDraftIsOpenedAgain)
{
    constexpr int kExemptRate = 12;   // "Oprostitve", kind 7
    int id = 0;
    {
        auto w = withLines (0);
        w->setStrankaIDN (party (kHomeBuyer), 1);
        wtest::pump();
        auto& list = *w->postavke;
        std::unique_ptr<juce::Component> cell (list.refreshComponentForCell (1, list.getColumnIdForAttributeName ("DDV"), false, nullptr));
        auto* combo = dynamic_cast<DDVCombo*> (cell.get());
        ASSERT_NE (combo, nullptr);
        combo->setSelectedId (kExemptRate + 1, juce::sendNotificationSync);
        cell.reset();
        ASSERT_TRUE (w->saveAction()) << w->errorMessage;
        id = w->racun.id;
    }
    ASSERT_GT (id, 0);
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT ident,ddv FROM postavka WHERE racun=" + juce::String (id) + " ORDER BY ident"),
               juce::StringArray ({ "S1|7", "S2|12" }));

    // Opened again as the invoice list opens it: a service added by its button, then the buyer
    // picked again, move the line at its article's own rate as the buyer says, never the chosen one.
    Racun reopened (id, 14);
    wtest::pump();
    auto& list = *reopened.postavke;
    ASSERT_EQ (lineRates (list), rates (kGeneralRate, kExemptRate));
    reopened.itemButtons[reopened.buttonCodes.indexOf (5)]->triggerClick();
    wtest::pump();
    ASSERT_EQ (list.getNumRows(), 3);
    EXPECT_TRUE (lineRates (list).startsWith (rates (kGeneralRate, kExemptRate) + ",")) << lineRates (list);
    struct Step { int buyer; int followed; };
    for (const auto& s : { Step { kHomeBuyer, kGeneralRate }, Step { kEuPayer, kEuRate }, Step { kForeign, kOutsideEuRate },
                           Step { kHomeBuyer, kGeneralRate } })
    {
        SCOPED_TRACE (s.buyer);
        reopened.setStrankaIDN (party (s.buyer), 1);
        wtest::pump();
        EXPECT_TRUE (lineRates (list).startsWith (rates (s.followed, kExemptRate) + ",")) << lineRates (list);
    }
}

// The VAT row's hint names how this document rounds its VAT: an issued document keeps the method it
// was made with, a new one takes the setting's.
TEST_F (DocumentVatByBuyer, TheVatRowSaysHowTheDocumentRoundsItsVat)
{
    auto hintOf = [] (Racun& w)
    {
        auto* row = wtest::findChild<juce::PropertyComponent> (w, [] (juce::PropertyComponent& c) { return c.getComponentID() == "Vat"; });
        return row != nullptr ? row->getTooltip() : juce::String ("no VAT row");
    };
    db.settings().user().setValue ("metoda_obracuna", 1);
    storeDocument (1, 0, 30, ",metoda", ",2");
    storeLine (1, "S", kGeneralRate);
    Racun issued (1, 14);   // a stored document, as the invoice list opens it
    wtest::pump();
    EXPECT_EQ (issued.racun.metoda, 2);
    EXPECT_EQ (hintOf (issued), TRANS ("metoda_hint_2"));

    Racun fresh (0, 0);
    wtest::pump();
    EXPECT_EQ (hintOf (fresh), TRANS ("metoda_hint_1"));
    EXPECT_NE (TRANS ("metoda_hint_1"), "metoda_hint_1") << "the shipped language names the method";
}
