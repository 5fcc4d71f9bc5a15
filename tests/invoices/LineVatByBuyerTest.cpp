// A document's lines move between the domestic, EU, outside-EU and not-liable VAT rates, and back,
// over the shipped rate table; which move a buyer calls for; and the supply clauses the notes get.
#include "invoices/InvoiceFixture.h"
#include "invoices/ItemVat.h"
#include "invoices/VatClauses.h"
#include "vat/DDV.h"

using namespace vindoro;

namespace
{
constexpr int kGeneral = 7;     // 22 %, kind 1
constexpr int kReduced = 3;     // 9.5 %, kind 2
constexpr int kEu = 6;          // "Dobava v EU", kind 4
constexpr int kOutsideEu = 5;   // "Ni predmet DDV", kind 5
constexpr int kNotLiable = 11;  // "Ni DDV zavezanec", kind 6

class LineVat : public invtest::InvoiceFixture
{
protected:
    void SetUp() override { delete DDV::getInstanceWithoutCreating(); }
    void TearDown() override { delete DDV::getInstanceWithoutCreating(); }

    /** A line as the item list holds it after loading: no change marks. */
    juce::XmlElement* line (int artikel, int ddvid, const char* rate)
    {
        auto* row = data.createNewChildElement ("ITEM");
        row->setAttribute ("artikel", artikel);
        row->setAttribute ("ddvid", ddvid);
        row->setAttribute ("DDV", rate);
        return row;
    }

    static juce::String state (const juce::XmlElement* row)
    {
        return row->getStringAttribute ("ddvid") + "|" + row->getStringAttribute ("DDV") + "|"
               + row->getStringAttribute ("ddvid_old", "-") + (SQLtoXml::isModified (row) ? "|modified" : "");
    }

    ItemVatMove local()
    {
        SQLtoXml q;
        return moveItemsToLocalVat (&data, DDV::getInstance(), [&q] (int artikel) { return articleVatId (q, artikel); });
    }

    juce::XmlElement data { "DATA" };
};
} // namespace

TEST_F (LineVat, AGeneralRateLineTravelsAbroadAndComesBackToTheRateItLeft)
{
    exec ("INSERT INTO artikel(id,ime,tip,ddv,active) VALUES (20,'Cabernet',2," + juce::String (kReduced) + ",1)");
    auto* row = line (20, kGeneral, "22.0");
    auto* rates = DDV::getInstance();

    auto move = moveItemsToVatKind (&data, kVatKindEu, rates);
    EXPECT_EQ (state (row), juce::String (kEu) + "|0.00|7|modified");
    EXPECT_EQ (move.changed.size(), 1);
    EXPECT_FALSE (move.kindMissing);

    row->removeAttribute ("modified");
    moveItemsToVatKind (&data, kVatKindOutsideEu, rates);
    EXPECT_EQ (state (row), juce::String (kOutsideEu) + "|0.00|7|modified");   // still remembers the domestic rate

    moveItemsToVatKind (&data, kVatKindNotLiable, rates);
    EXPECT_EQ (state (row), juce::String (kNotLiable) + "|0.00|7|modified");

    local();
    EXPECT_EQ (state (row), "7|22.00|7|modified");

    // Saved and loaded again the line has forgotten its domestic rate: it takes its article's.
    moveItemsToVatKind (&data, kVatKindEu, rates);
    row->removeAttribute ("ddvid_old");
    local();
    EXPECT_EQ (state (row), "3|9.50|-|modified");
}

TEST_F (LineVat, LinesWithoutRateDeletedLinesAndLinesAlreadyThereStayUnmarked)
{
    auto* noRate = line (1, 0, "0.0");
    auto* deleted = line (1, kGeneral, "22.0");
    deleted->setAttribute ("deleted", 1);
    auto* atEu = line (1, kEu, "0.0");
    auto* domestic = line (1, kReduced, "9.5");
    const auto before = juce::StringArray { state (noRate), state (deleted), state (atEu), state (domestic) };

    auto* rates = DDV::getInstance();
    auto move = moveItemsToVatKind (&data, kVatKindEu, rates);
    EXPECT_EQ (move.changed, juce::Array<juce::XmlElement*> { domestic });
    EXPECT_EQ (state (atEu), before[2]);
    EXPECT_EQ (state (noRate), before[0]);
    EXPECT_EQ (state (deleted), before[1]);

    // Back home, the domestic line is not touched and the EU one goes to the free-line article's rate.
    domestic->removeAttribute ("modified");
    domestic->removeAttribute ("ddvid_old");
    domestic->setAttribute ("ddvid", kReduced);
    domestic->setAttribute ("DDV", "9.5");
    move = local();
    EXPECT_EQ (move.changed.size(), 1);
    EXPECT_EQ (state (domestic), "3|9.5|-");
    EXPECT_EQ (state (atEu), "7|22.00|-|modified");   // article 1, the free line's, is at the general rate
    EXPECT_EQ (state (noRate), before[0]);
    EXPECT_EQ (state (deleted), before[1]);

    // A line whose article has no rate keeps the rate it shows and gets no VAT id.
    exec ("INSERT INTO artikel(id,ime,tip,ddv,active) VALUES (21,'Brez',2,0,1)");
    auto* noArticleRate = line (21, kOutsideEu, "0.0");
    local();
    EXPECT_EQ (state (noArticleRate), "0|0.0|-|modified");
}

TEST_F (LineVat, AKindTheRateTableLacksLeavesTheLinesWithoutValidVat)
{
    // An upgraded database files its EU rate under kind 6: no rate of kind 4.
    exec ("UPDATE ddv SET tip=6 WHERE id=" + juce::String (kEu));
    auto* row = line (1, kGeneral, "22.0");
    vtest::LogCapture log;
    const auto move = moveItemsToVatKind (&data, kVatKindEu, DDV::getInstance());
    EXPECT_TRUE (move.kindMissing);
    EXPECT_EQ (state (row), "-1|0.00|7|modified");
    EXPECT_TRUE (log.contains (DDV::kNotFound));
}

TEST_F (LineVat, WithoutARateTableNothingMoves)
{
    auto* row = line (1, kGeneral, "22.0");
    vtest::LogCapture log;
    EXPECT_TRUE (moveItemsToVatKind (&data, kVatKindEu, nullptr).noTable);
    EXPECT_TRUE (moveItemsToLocalVat (&data, nullptr, {}).noTable);
    EXPECT_EQ (state (row), "7|22.0|-");
    EXPECT_TRUE (log.contains ("ERROR: ni singletona DDV"));
}

TEST (BuyerVatDecision, TheBuyersCountryAndTaxStatusChooseTheRateAndTheClause)
{
    auto buyer = [] (int drzava, bool eu, bool payer)
    {
        StrankaRecord s;
        s.id = 40;
        s.drzava = drzava;
        s.DrzavaEU = eu;
        s.tipdavka = payer;
        return s;
    };
    struct Case
    {
        const char* what;
        int kind;
        bool sellerTaxable;
        StrankaRecord buyer;
        bool rows;
        ItemVatTarget target;
        int clause;
    };
    const StrankaRecord none;
    const Case cases[] = {
        { "home country", 0, true, buyer (kHomeCountry, true, true), true, ItemVatTarget::local, 0 },
        { "outside the EU", 0, true, buyer (74, false, true), true, ItemVatTarget::outsideEu, 2 },
        { "EU, not a VAT payer", 1, true, buyer (84, true, false), true, ItemVatTarget::local, 0 },
        { "EU VAT payer", 2, true, buyer (84, true, true), true, ItemVatTarget::eu, 1 },
        { "seller not liable", 0, false, buyer (84, true, true), true, ItemVatTarget::notLiable, -1 },
        { "seller not liable, no buyer", 0, false, none, true, ItemVatTarget::notLiable, -1 },
        { "no buyer", 0, true, none, true, ItemVatTarget::unchanged, -1 },
        { "no rows", 0, true, buyer (84, true, true), false, ItemVatTarget::unchanged, -1 },
        { "no rows, seller not liable", 0, false, none, false, ItemVatTarget::unchanged, -1 },
        { "transfer note", 6, true, buyer (84, true, true), true, ItemVatTarget::unchanged, -1 },
        { "received invoice", 10, false, buyer (84, true, true), true, ItemVatTarget::unchanged, -1 },
        { "received other document", 12, true, buyer (74, false, true), true, ItemVatTarget::unchanged, -1 },
    };
    for (const auto& c : cases)
    {
        const auto got = vatForBuyer (c.kind, c.sellerTaxable, c.buyer, c.rows);
        EXPECT_EQ ((int) got.target, (int) c.target) << c.what;
        EXPECT_EQ (got.clause, c.clause) << c.what;
    }
}

TEST (SupplyClauses, OneClauseAtATimeWhateverTheLetterCase)
{
    const juce::String k1 = juce::String::fromUTF8 ("Oproščeno plačila DDV na podlagi 1. točke 46. člena ZDDV-1.");
    const juce::String k2 = juce::String::fromUTF8 ("Oproščeno plačila DDV na podlagi 1. točke 1. odstavka 52. člena ZDDV-1.");
    const juce::String notes = "Dostava v petek\nHvala";

    const auto withEu = withSupplyClause (notes, k1, k2, kClauseEuSupply);
    EXPECT_EQ (withEu, notes + "\n" + k1);
    const auto withExport = withSupplyClause (withEu, k1, k2, kClauseExport);
    EXPECT_EQ (withExport, notes + "\n" + k2);
    EXPECT_EQ (withSupplyClause (withExport, k1, k2, 0), notes);

    // Typed over by hand in other letters, the clause is still found and taken out.
    EXPECT_EQ (withSupplyClause (notes + "\n" + k1.toUpperCase(), k1, k2, kClauseExport), notes + "\n" + k2);
    EXPECT_EQ (withSupplyClause (k2.toLowerCase() + "\n" + notes, k1, k2, 0), "\n" + notes);
    // Into empty notes the clause comes without a line break before it.
    EXPECT_EQ (withSupplyClause ({}, k1, k2, kClauseEuSupply), k1);
    EXPECT_EQ (appendClause ({}, k2), k2);
    EXPECT_EQ (appendClause ("a", k2), "a\n" + k2);
}

TEST (SupplyClauses, AMissingClauseTakesNoLineBreakOut)
{
    const juce::String k2 = "Izvoz";
    const juce::String notes = "prva\ndruga\ntretja";
    EXPECT_EQ (withSupplyClause (notes, {}, k2, kClauseEuSupply), notes);
    EXPECT_EQ (withSupplyClause (notes + "\n" + k2, {}, k2, 0), notes);
    EXPECT_EQ (withSupplyClause (notes, {}, {}, kClauseExport), notes);
}

TEST_F (LineVat, ClauseTextsComeFromTheirRows)
{
    EXPECT_EQ (clauseText (kClauseVatCorrected), "DDV smo popravili dne _____________________");
    // A supply to a VAT payer in another EU state is exempt under Article 46, an export under
    // Article 52; the small taxpayer's clause (Article 94) is a row of its own, picked by hand.
    EXPECT_TRUE (clauseText (kClauseEuSupply).contains (juce::String::fromUTF8 ("46. člena ZDDV-1"))) << clauseText (kClauseEuSupply);
    EXPECT_TRUE (clauseText (kClauseExport).contains (juce::String::fromUTF8 ("52. člena ZDDV-1"))) << clauseText (kClauseExport);
    EXPECT_TRUE (clauseText (5).contains (juce::String::fromUTF8 ("94. člena ZDDV-1")));
    EXPECT_EQ (clauseText (3), juce::String());   // no such row
}
