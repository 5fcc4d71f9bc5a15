// The ledger's and the invoice files' queries over booked documents: the account of each document
// by its party and payment method, which entries the ledger lists and in which order, and the
// header file's rows with their amounts from each document's own totals.
#include "TaxFilesFixture.h"

#include "reports/TaxFileQueries.h"

#include <gtest/gtest.h>

using namespace taxfiles_test;
namespace tf = vindoro::taxfiles;

namespace
{
class TaxFileQueriesTest : public TaxFilesFixture
{
protected:
    /** The ledger's rows of March 2024 with their amounts: "p1|p2|p8|p9" per row, in order. */
    juce::StringArray ledger (const std::function<juce::String (const juce::String&)>& accountText)
    {
        vindoro::taxexport::VatDateConditions c;
        c.setStartDate ("2024-03-01 00:00:00");
        c.setEndDate ("2024-04-01 00:00:00");
        tf::addLedgerConditions (c);
        SqlitetoXml q;
        auto tree = q.sqlFetch (tf::ledgerQueryWithAccounts (accountText) + " WHERE " + c.getPogoj() + tf::kLedgerOrder);
        juce::StringArray out;
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        EXPECT_NE (data, nullptr) << q.lastError;
        if (data == nullptr)
            return out;
        tf::fillLedgerAmounts (data, tf::documentAmounts (q, data).value());
        auto amount = [] (const juce::XmlElement& row, const char* name)
        {
            const auto value = row.getStringAttribute (name);
            return value.isEmpty() ? value : vindoro::Amount::fromColumn (value).value_or (vindoro::Amount()).toSql();
        };
        for (auto* row : data->getChildIterator())
            out.add (row->getStringAttribute (tf::kDocumentColumn) + ":" + row->getStringAttribute ("p1") + "|"
                     + row->getStringAttribute ("p2") + "|" + amount (*row, "p8") + "|" + amount (*row, "p9"));
        return out;
    }

    static juce::String numbered (const juce::String& account) { return "K" + account; }

    /** The header file's result (`lines` false) or the line file's of March 2024, amounts filled. */
    std::unique_ptr<juce::XmlElement> invoiceFile (bool lines, SqlitetoXml& q)
    {
        PorociloPogoj c;
        c.addCondition ("r.datum>='2024-03-01 00:00:00'");
        c.addCondition ("r.datum<'2024-04-01 00:00:00'");
        tf::addInvoiceConditions (c);
        auto tree = q.sqlFetch (tf::withCompanyTaxNumber (lines ? tf::invoiceLineQuery() : tf::invoiceHeaderQuery(), "SI1")
                                + " WHERE " + c.getPogoj() + (lines ? tf::kLineOrder : tf::kHeaderOrder));
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        EXPECT_NE (data, nullptr) << q.lastError;
        if (data == nullptr)
            return {};
        const auto documents = tf::documentAmounts (q, data).value();
        if (lines)
            tf::fillLineAmounts (data, documents);
        else
            tf::fillHeaderAmounts (data, documents);
        return tree;
    }
};

TEST_F (TaxFileQueriesTest, TheAccountOfADocumentByItsPartyAndPaymentMethod)
{
    exec ("INSERT INTO stranka(id,ime,drzava,tipdavka) VALUES (508,'Brez drzave',0,1)");
    struct Case
    {
        int tip, party, nacin;
        const char* account;
        const char* why;
    };
    const Case cases[] = {
        { 0, kHomePrivate, 2, "1201", "home customer paying cash" },
        { 0, kHomePayer, 1, "1201", "home payer paying by cheque" },
        { 0, kHomePayer, 3, "1201", "card" },
        { 0, kHomePrivate, 5, "1200", "home customer paying by transfer" },
        { 0, kHomePrivate, 0, "1200", "no payment method" },
        { 0, kEuPayer, 2, "1210", "EU VAT payer, cash" },
        { 0, kEuPayer, 5, "1210", "EU VAT payer, transfer" },
        { 0, kEuPrivate, 2, "1201", "EU party not registered is as home, cash" },
        { 0, kEuPrivate, 5, "1200", "EU party not registered is as home, transfer" },
        { 0, kOutsideEu, 2, "1211", "third country" },
        { 0, 508, 2, "1211", "party without a country" },
        { 0, 0, 2, "1211", "no party" },
        { 2, kHomePrivate, 5, "1200", "issued corrective" },
        { 10, kHomePayer, 2, "2201", "received, cash" },
        { 10, kHomePayer, 5, "2200", "received, transfer" },
        { 12, kEuPayer, 5, "2210", "received corrective from an EU payer" },
        { 10, kOutsideEu, 2, "2211", "received from a third country" },
        { 10, 0, 2, "2211", "received without a party" },
    };
    int id = 1;
    for (const auto& c : cases)
        book ({ .id = id++, .tip = c.tip, .party = c.party, .nacin = c.nacin, .when = "2024-03-10 10:00:" + juce::String (10 + id) });
    const auto rows = ledger (numbered);
    ASSERT_EQ (rows.size(), (int) std::size (cases));
    id = 1;
    for (const auto& c : cases)
    {
        const auto fields = juce::StringArray::fromTokens (rows[id - 1].fromFirstOccurrenceOf (":", false, false), "|", {});
        EXPECT_EQ (rows[id - 1].upToFirstOccurrenceOf (":", false, false), juce::String (id)) << c.why;
        EXPECT_EQ (fields[0], c.account) << c.why;
        EXPECT_EQ (fields[1], "K" + juce::String (c.account)) << c.why;
        ++id;
    }
}

TEST_F (TaxFileQueriesTest, AccountTextsFromTheLanguageFileStayOneSqlText)
{
    book ({ .id = 1, .party = kHomePrivate, .nacin = 5 });
    // A missing translation stands for itself; an apostrophe in one no longer breaks the query.
    EXPECT_EQ (ledger ([] (const juce::String& a) { return "furs_glavnaknjiga_konto" + a; }),
               juce::StringArray ("1:1200|furs_glavnaknjiga_konto1200|12.20|0.00"));
    EXPECT_EQ (ledger ([] (const juce::String& a) { return a == "1200" ? juce::String ("12'00") : a; }),
               juce::StringArray ("1:1200|12'00|12.20|0.00"));
}

TEST_F (TaxFileQueriesTest, TheLedgerListsBookedDocumentsByJournalTimeThenEntry)
{
    // Issued and received, paid, cancelled: listed. New, locked, quotation, transfer note: never.
    book ({ .id = 1, .status = 26, .when = "2024-03-05 09:00:00" });
    book ({ .id = 2, .status = 10 });
    book ({ .id = 3, .status = 20 });
    book ({ .id = 4, .tip = 1, .status = 30 });
    book ({ .id = 5, .tip = 6, .status = 30 });
    book ({ .id = 7, .tip = 10, .status = 40, .when = "2024-03-07 08:00:00", .items = { { 101, 2, 10, 7 } }, .paid = 24.4 });
    // Two entries of one second keep the order of their entries, whatever order they were written in.
    book ({ .id = 9, .when = "2024-03-06 12:00:00", .paid = 12.2 });
    book ({ .id = 8, .when = "2024-03-06 12:00:00" });
    // Outside the period on its date of supply.
    book ({ .id = 6, .when = "2024-04-01 00:00:00" });
    EXPECT_EQ (ledger (numbered), (juce::StringArray { "1:1201|K1201|12.20|0.00", "8:1201|K1201|12.20|0.00",
                                                        "9:1201|K1201|12.20|12.20", "7:2201|K2201|24.40|24.40" }));
}

TEST_F (TaxFileQueriesTest, TheGrossTotalIsTheDocumentsOwnUnderEachMethod)
{
    // Three lines of 0.125 at 22 %, bases 0.13 each: per line 0.03 each, once on the document 0.08
    // (of 0.375), per rate 0.09 (of the rounded bases 0.39).
    for (int metoda : { 0, 1, 2 })
        book ({ .id = 1 + metoda, .metoda = metoda, .items = { { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 } } });
    EXPECT_EQ (ledger (numbered), (juce::StringArray { "1:1201|K1201|0.48|0.00", "2:1201|K1201|0.47|0.00", "3:1201|K1201|0.48|0.00" }));
}

// The two files of one group export go to the tax authority together: the lines of a document carry
// its totals split over them, so they add up to its header line in every column, and each line's
// gross is its own net plus its VAT.
TEST_F (TaxFileQueriesTest, TheLinesOfADocumentAddUpToItsHeaderLine)
{
    const std::vector<Item> halves { { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 } };
    for (int metoda : { 0, 1, 2 })
        book ({ .id = 1 + metoda, .metoda = metoda, .items = halves });
    book ({ .id = 4, .tip = 2, .metoda = 1, .items = { { 2, -1, 0.125, 7 }, { 3, -3, 0.335, 3 }, { 5, 1, 1.115, 4, 10 }, { 2, 2, 4.99, 5 } } });
    book ({ .id = 5, .metoda = 2, .items = { { 2, 3, 0.335, 7, 5 }, { 2, 1, 1.005, 7 }, { 5, 1, 2.5, 3 }, { 6, 1, 0.3, 6 } } });
    SqlitetoXml q;
    const auto lineTree = invoiceFile (true, q);
    const auto headerTree = invoiceFile (false, q);
    ASSERT_TRUE (lineTree != nullptr && headerTree != nullptr);
    const auto* lines = lineTree->getChildByName ("DATA");
    const auto* headers = headerTree->getChildByName ("DATA");

    // Under method 1 the document's 0.08 goes 0.03, 0.03, 0.02 over three equal lines: gross
    // 0.16, 0.16 and 0.15, the header's 0.47, not three lines of 0.03 VAT and 0.15 gross each.
    juce::StringArray second;
    for (auto* row : lines->getChildIterator())
        if (row->getIntAttribute (tf::kDocumentColumn) == 2)
            second.add (row->getStringAttribute ("b13") + "|" + row->getStringAttribute ("b15"));
    EXPECT_EQ (second, (juce::StringArray { "0.16|0.03", "0.16|0.03", "0.15|0.02" }));

    using vindoro::Amount;
    auto amount = [] (const juce::XmlElement& row, const char* name) { return Amount::fromColumn (row, name); };
    int headerLines = 0;
    for (auto* header : headers->getChildIterator())
    {
        ++headerLines;
        const int id = header->getIntAttribute (tf::kDocumentColumn);
        Amount gross, vat2, vat1, vat3, vatExempt;
        int count = 0;
        for (auto* row : lines->getChildIterator())
        {
            if (row->getIntAttribute (tf::kDocumentColumn) != id)
                continue;
            ++count;
            gross += amount (*row, "b13");
            vat2 += amount (*row, "b14");
            vat1 += amount (*row, "b15");
            vat3 += amount (*row, "b16");
            vatExempt += amount (*row, "b18");
        }
        EXPECT_GT (count, 0) << id;
        EXPECT_EQ (gross.toSql(), amount (*header, "a10").toSql()) << "document " << id;
        EXPECT_EQ (vat2.toSql(), amount (*header, "a18").toSql()) << "document " << id;
        EXPECT_EQ (vat1.toSql(), amount (*header, "a20").toSql()) << "document " << id;
        EXPECT_EQ (vat3.toSql(), amount (*header, "a22").toSql()) << "document " << id;
        EXPECT_EQ (vatExempt.toSql(), "0.00") << "document " << id;
    }
    EXPECT_EQ (headerLines, 5);
}
} // namespace
