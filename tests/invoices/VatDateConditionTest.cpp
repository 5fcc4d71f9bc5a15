// The VAT-date condition of documents: which date of a document counts for VAT by its kind, the
// text the lists and reports put into their queries, and what it selects from a real table; an
// empty argument, an operator that is not a comparison or a quote in the date select nothing extra.
#include "invoices/InvoiceFixture.h"
#include "invoices/VatDateCondition.h"

TEST (VatDateCondition, WritesTheDateColumnOfEachKind)
{
    EXPECT_EQ (getSqlDatumDDV (">=", "2018-01-01", "r"),
               "(CASE WHEN r.tip IN (0,2) THEN r.datumopravila WHEN r.tip IN (10,12) THEN r.datumprejeto WHEN r.tip IN (6,1) "
               "THEN r.datum END)>='2018-01-01'");
    EXPECT_EQ (getSqlDatumDDV ("<", "2018-02-01", ""),
               "(CASE WHEN tip IN (0,2) THEN datumopravila WHEN tip IN (10,12) THEN datumprejeto WHEN tip IN (6,1) "
               "THEN datum END)<'2018-02-01'");
}

TEST (VatDateCondition, EmptyArgumentsOrAnotherOperatorGiveNeverTrue)
{
    const struct { const char* op; const char* date; const char* logged; } cases[] = {
        { ">=", "", "condition or datum is empty" },
        { "", "2018-01-01", "condition or datum is empty" },
        { "; DROP", "2018-01-01", "not a comparison" },
        { "LIKE", "2018-01-01", "not a comparison" },
        { "<>", "2018-01-01", "not a comparison" },
    };
    for (const auto& c : cases)
    {
        vtest::LogCapture log;
        EXPECT_EQ (getSqlDatumDDV (c.op, c.date, "r"), "0") << c.op << " " << c.date;
        EXPECT_TRUE (log.contains ("<Racun::getSqlDatumDDV> ERROR: ")) << c.op;
        EXPECT_TRUE (log.contains (c.logged)) << c.op;
    }
}

namespace
{
class VatDateSelection : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        // every document has its supply date in January and its received date in March, its own date in February
        for (int kind : { 0, 1, 2, 6, 10, 12, 14, 3 })
            exec ("INSERT INTO racun(id,tip,datum,datumopravila,datumprejeto) VALUES (" + juce::String (100 + kind) + ","
                  + juce::String (kind) + ",'2018-02-10','2018-01-15 08:00:00','2018-03-05')");
    }

    juce::String select (const juce::String& from, const juce::String& before)
    {
        return ids ("SELECT r.id AS id FROM racun AS r WHERE " + getSqlDatumDDV (">=", from, "r") + " AND "
                    + getSqlDatumDDV ("<", before, "r") + " ORDER BY r.id");
    }
};
} // namespace

TEST_F (VatDateSelection, EachKindIsChosenByItsOwnDate)
{
    EXPECT_EQ (select ("2018-01-01", "2018-02-01"), "100,102");  // issued: date of supply
    EXPECT_EQ (select ("2018-02-01", "2018-03-01"), "101,106");  // quotation, transfer note: document date
    EXPECT_EQ (select ("2018-03-01", "2018-04-01"), "110,112");  // received: date received
    EXPECT_EQ (select ("2000-01-01", "2100-01-01"), "100,101,102,106,110,112"); // kinds 3 and 14 never
}

TEST_F (VatDateSelection, AQuoteInTheDateSelectsNothingExtraAndTheTableStays)
{
    EXPECT_EQ (ids ("SELECT r.id AS id FROM racun AS r WHERE " + getSqlDatumDDV ("=", "2018-01-01' OR '1'='1", "r")), "");
    EXPECT_EQ (ids ("SELECT r.id AS id FROM racun AS r WHERE " + getSqlDatumDDV ("; DROP", "2018-01-01", "r")), "");
    EXPECT_EQ (ids ("SELECT count(*) AS id FROM racun WHERE id>=100"), "8");
}
