// One period of issued and received documents under every method, with line and document
// discounts, nets at exact halves, a corrective invoice and home, EU and outside-EU parties: every
// report that sums them agrees to the cent with the documents' own totals, computed here from the
// items alone. The invoice lists, the VAT by rate (what the fiscal message and the closing carry),
// the output and input books and the return; then random documents of every kind and method through
// every output that names a document's money.
#include "VatBooksFixture.h"

#include "accounts/InvoiceList.h"
#include "accounts/QuickPaymentTable.h"
#include "fiscal/CashReportQuery.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunTotals.h"
#include "invoices/StoredDocumentTotals.h"
#include "invoices/VatDateCondition.h"
#include "reports/FadnDenar.h"
#include "reports/RacunDDV.h"
#include "reports/RekapitQuery.h"
#include "reports/SalesReportQueries.h"
#include "reports/TaxFileQueries.h"

#include <gtest/gtest.h>

#include <random>

using namespace vbtest;
using vindoro::Amount;

namespace
{
// A document in the form that both sides start from: document() writes it to the database and
// reference() works out its totals. The expected figures therefore do not pass through any query
// under test.
struct Doc
{
    int id, tip, party, metoda;
    double popust;
    std::vector<Item> items;
};

// Rate id -> (percent, VAT kind) as the shipped database has them.
std::pair<double, int> rateOf (int ddv)
{
    // Just the rates used by the documents here need a case. Rate 5 relies on the default, 0 % of
    // kind 5. Ids 11 and 12 would land there too although their kinds differ, so give such a rate
    // its own case before using it in a document.
    switch (ddv)
    {
        case 7: return { 22.0, 1 };
        case 3: return { 9.5, 2 };
        case 4: return { 8.0, 3 };
        case 6: return { 0.0, 4 };
        default: return { 0.0, 5 };
    }
}

// Computes a document's totals from its items without reading the database. The item's kind is not
// passed on, since it decides the column an amount goes to and not the amount.
vindoro::RacunTotals reference (const Doc& d)
{
    std::vector<vindoro::RacunTotals::Line> lines;
    for (const auto& i : d.items)
    {
        vindoro::RacunTotals::Line l;
        l.kolicina = *vindoro::Quantity::fromStoredDouble (i.kolicina);
        l.cena = *vindoro::Quantity::fromStoredDouble (i.cena);
        l.rabat = *vindoro::Percent::fromStoredDouble (i.popust);
        l.stopnja = *vindoro::Percent::fromStoredDouble (rateOf (i.ddv).first);
        l.ddvId = i.ddv;
        l.ddvTip = rateOf (i.ddv).second;
        lines.push_back (l);
    }
    return vindoro::RacunTotals::compute (lines, *vindoro::Percent::fromStoredDouble (d.popust), d.metoda);
}

// An empty field counts as zero, so a check can add up all the columns an amount may land in,
// whatever the party. A column the row does not have makes at() throw, so a wrong name is not
// taken for zero.
Amount field (const Row& row, const char* name)
{
    return vindoro::Amount::fromColumn (row.at (name)).value_or (Amount());
}

// The same for a fetched row, with one difference: a missing attribute reads as an empty text, so
// here a misspelt name gives zero instead of an exception.
Amount field (const juce::XmlElement& row, const char* name)
{
    return vindoro::Amount::fromColumn (row.getStringAttribute (name)).value_or (Amount());
}

class VatCrossCheckTest : public VatBooksFixture
{
protected:
    // Many nets sit at exact half cents, such as 3 x 0.335 = 1.005, 0.125 and the corrective
    // -0.335, where a different rounding shows at once. The checks below limit what can be added.
    // The return's VAT is summed without p43, so a received line at 8 % would need that field too,
    // and its net is summed without p11a, so the same goes for an issued line of kind 7.
    const std::vector<Doc> docs {
        { 1, 0, kHomePayer, 0, 5, { { 2, 3, 0.335, 7 }, { 5, 1, 0.25, 7 }, { 3, 1, 1.115, 3, 10 } } },
        { 2, 0, kHomePrivate, 1, 0, { { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 }, { 3, 1, 2.5, 3 } } },
        { 3, 0, kEuPayer, 2, 0, { { 2, 2, 10, 6 } } },
        { 4, 0, kOutsideEu, 2, 0, { { 2, 1, 33.33, 7 }, { 5, 1, 3.35, 3 } } },
        { 5, 2, kHomePayer, 1, 0, { { 2, -1, 0.335, 7 }, { 4, -2, 1.115, 3 } } },
        { 6, 0, kHomePayer, 1, 3, { { 2, 1, 0.25, 7, 7 }, { 2, 1, 0.25, 7 }, { 6, 1, 0.30, 3 } } },
        { 7, 10, kHomePayer, 2, 0, { { 101, 3, 0.335, 7 }, { 102, 1, 0.25, 7 }, { 103, 1, 1.115, 3 } } },
        { 8, 10, kHomePayer, 1, 0, { { 101, 1, 0.125, 7 }, { 104, 1, 0.125, 7 }, { 107, 1, 0.125, 7 } } },
        { 9, 10, kEuPayer, 0, 2, { { 101, 1, 10.005, 7 }, { 102, 1, 5.555, 3, 1.5 } } },
        { 10, 12, kHomePayer, 2, 0, { { 107, -1, 12.345, 7 }, { 115, 1, 0.335, 3 } } },
    };

    void SetUp() override
    {
        // Must run first: it writes the parties and the journal row 900 that the documents refer
        // to.
        VatBooksFixture::SetUp();
        // Ids 1 to 9 are dated 11 to 19 March and id 10 falls on the 10th, so each document lies
        // inside the fixture's March period.
        for (const auto& d : docs)
            document (d.id, d.tip, d.party, d.items, d.metoda, 30, "2024-03-1" + juce::String (d.id % 10), d.popust);
    }

    struct Sums
    {
        Amount base, vat;
    };
    // Adds up the documents' own totals for one direction, where kinds below 10 are the issued
    // ones. On the way it also checks that the rates of each document add up to its net and VAT.
    // Otherwise a mismatch in the VAT by rate could come from the reference itself.
    Sums expected (bool issued) const
    {
        Sums s;
        for (const auto& d : docs)
            if ((d.tip < 10) == issued)
            {
                const auto t = reference (d);
                s.base += t.vsotaPopust;
                s.vat += t.ddvPopust;
                Amount rateBases, rateVat;
                for (const auto& r : t.rates)
                {
                    rateBases += r.osnova;
                    rateVat += r.ddv;
                }
                EXPECT_EQ (rateBases, t.vsotaPopust) << d.id;
                EXPECT_EQ (rateVat, t.ddvPopust) << d.id;
            }
        return s;
    }
};

TEST_F (VatCrossCheckTest, BooksAndReturnAgreeWithEachDocument)
{
    const auto out = outputBook();
    const auto in = inputBook();
    const auto ret = vatReturn();
    // Issued documents belong to one book and received ones to the other, so together the books
    // must have as many rows as there are documents. The counts come before the loop because at()
    // throws for a missing id.
    ASSERT_EQ (out.size() + in.size(), docs.size());
    ASSERT_EQ (ret.size(), docs.size());

    for (const auto& d : docs)
    {
        const auto t = reference (d);
        if (d.tip < 10)
        {
            const auto& row = out.at (d.id);
            // The party and the item kind decide which of the three fields holds the net, and the
            // blank ones count as zero. For document 3, 2 x 10 to an EU payer, the whole 20.00 is
            // in p10.
            EXPECT_EQ ((field (row, "p7") + field (row, "p8") + field (row, "p10")).toSql(), t.vsotaPopust.toSql()) << d.id;
            EXPECT_EQ ((field (row, "p14") + field (row, "p15")).toSql(), t.ddvPopust.toSql()) << d.id;
            const auto& r = ret.at (d.id);
            EXPECT_EQ ((field (r, "p11") + field (r, "p12")).toSql(), t.vsotaPopust.toSql()) << d.id;
            EXPECT_EQ ((field (r, "p21") + field (r, "p22")).toSql(), t.ddvPopust.toSql()) << d.id;
        }
        else
        {
            const auto& row = in.at (d.id);
            // p12 and p13 are not added, because they repeat amounts already in p8: the input
            // book's own test has real estate of 200.00 in both p8 and p12.
            EXPECT_EQ ((field (row, "p8") + field (row, "p10") + field (row, "p11")).toSql(), t.vsotaPopust.toSql()) << d.id;
            EXPECT_EQ ((field (row, "p17") + field (row, "p18") + field (row, "p19") + field (row, "p20")).toSql(),
                       t.ddvPopust.toSql()) << d.id;
            const auto& r = ret.at (d.id);
            // Just the deductible fields are summed. For services from an EU payer p23a holds the
            // same VAT as p41, so adding it would count the tax twice.
            EXPECT_EQ ((field (r, "p41") + field (r, "p42")).toSql(), t.ddvPopust.toSql()) << d.id;
        }
    }
}

TEST_F (VatCrossCheckTest, ListsAndVatByRateAgreeWithTheBooks)
{
    SqlitetoXml q;
    for (bool issued : { true, false })
    {
        // One pair of sums serves both the list and the VAT by rate, so the two reports are tied
        // to each other as well as to the documents.
        const auto want = expected (issued);
        auto tree = vindoro::InvoiceList::fetch (q, juce::String (" WHERE r.tip IN (") + (issued ? "0,2" : "10,12") + ") ORDER BY r.id");
        ASSERT_NE (tree, nullptr) << q.lastError;
        Amount net, vat, total;
        for (auto* row : tree->getChildByName ("DATA")->getChildIterator())
        {
            net += Amount::fromColumn (*row, "Znesek");
            vat += Amount::fromColumn (*row, "DDV");
            total += Amount::fromColumn (*row, "Skupaj");
        }
        EXPECT_EQ (net.toSql(), want.base.toSql()) << issued;
        EXPECT_EQ (vat.toSql(), want.vat.toSql()) << issued;
        // The gross column is checked on its own, because a total rounded separately could be a
        // cent away from net plus VAT even with both of those right.
        EXPECT_EQ (total.toSql(), (want.base + want.vat).toSql()) << issued;

        Amount rateBase, rateVat;
        // One call covers documents of all three methods. The sum agrees to the cent only if each
        // document is rounded by its own method before the rates are added together.
        for (const auto& r : vindoro::VatByRate::compute (q, issued ? "WHERE r.tip IN (0,2)" : "WHERE r.tip IN (10,12)"))
        {
            rateBase += r.osnova;
            rateVat += r.znesek;
        }
        EXPECT_EQ (rateBase.toSql(), want.base.toSql()) << issued;
        EXPECT_EQ (rateVat.toSql(), want.vat.toSql()) << issued;
    }

    // The fiscal message's tax lines of each issued invoice: the VAT of each kind it has.
    for (const auto& d : docs)
    {
        // Received documents are skipped, as the tax lines are checked for issued invoices.
        if (d.tip >= 10)
            continue;
        const auto t = reference (d);
        RacunDDV fiscal (&q, "WHERE p.racun=" + juce::String (d.id));
        Amount vat;
        // A kind the document lacks comes back as the text "NULL" and has to be skipped before it
        // is read as an amount. Since getDDVVrstica gives one row per kind, the sum is complete
        // only while a document has no two rates of the same kind, which holds for the documents
        // here.
        for (int kind : { 1, 2, 3, 4, 5 })
            if (const auto line = fiscal.getDDVVrstica (kind); line.Znesek != "NULL")
                vat += *Amount::fromColumn (line.Znesek);
        EXPECT_EQ (vat.toSql(), t.ddvPopust.toSql()) << d.id;
    }
}
TEST_F (VatCrossCheckTest, TheInvoiceHeaderFileAgreesWithEachDocument)
{
    // Every issued document paid in cash: each is one line of the header file.
    exec ("UPDATE racun SET nacinplacila=2");
    // The period goes in as plain conditions, start included and end excluded.
    // addInvoiceConditions then adds its own.
    PorociloPogoj c;
    c.addCondition ("r.datum>='2024-03-01 00:00:00'");
    c.addCondition ("r.datum<'2024-04-01 00:00:00'");
    vindoro::taxfiles::addInvoiceConditions (c);
    SqlitetoXml q;
    auto tree = q.sqlFetch (vindoro::taxfiles::withCompanyTaxNumber (vindoro::taxfiles::invoiceHeaderQuery(), "SI1")
                            + " WHERE " + c.getPogoj() + vindoro::taxfiles::kHeaderOrder);
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    ASSERT_NE (data, nullptr) << q.lastError;
    // The amounts are written into the rows after the fetch, from the figures of the documents
    // those rows name. Comparing before this step would not test them.
    vindoro::taxfiles::fillHeaderAmounts (data, vindoro::taxfiles::documentAmounts (q, data).value());
    int lines = 0;
    for (auto* row : data->getChildIterator())
    {
        const int id = row->getIntAttribute (vindoro::taxfiles::kDocumentColumn);
        const auto d = std::find_if (docs.begin(), docs.end(), [id] (const Doc& doc) { return doc.id == id; });
        ASSERT_NE (d, docs.end());
        // A received document must not get into this file, even though all the documents were
        // given the same payment method above.
        ASSERT_LT (d->tip, 10);
        ++lines;
        const auto t = reference (*d);
        // The gross is expected twice, in a10 and in a13, with payment method 2 set on each
        // document.
        EXPECT_EQ (field (*row, "a10").toSql(), (t.vsotaPopust + t.ddvPopust).toSql()) << id;
        EXPECT_EQ (field (*row, "a13").toSql(), (t.vsotaPopust + t.ddvPopust).toSql()) << id;
        // The pairs do not follow the order of the kinds: kind 2 comes first, then kind 1, then
        // kind 3. Kind 3 does not occur in these documents, so a21 and a22 must come to zero.
        // Document 3 has kind 4, and its 20.00 stands in none of the pairs, which is why each pair
        // is compared with its own kind and not the three together with the net.
        for (auto [tip, base, vat] : { std::tuple { 2, "a17", "a18" }, std::tuple { 1, "a19", "a20" }, std::tuple { 3, "a21", "a22" } })
        {
            Amount wantBase, wantVat;
            for (const auto& r : t.rates)
                if (r.ddvTip == tip)
                {
                    wantBase += r.osnova;
                    wantVat += r.ddv;
                }
            EXPECT_EQ (field (*row, base).toSql(), wantBase.toSql()) << id << " " << base;
            EXPECT_EQ (field (*row, vat).toSql(), wantVat.toSql()) << id << " " << vat;
        }
    }
    // Documents 1 to 6 are the issued ones. Without the count an empty file would pass, as the
    // loop would have nothing to check.
    EXPECT_EQ (lines, 6);
}
// A book's amounts are its documents' own figures: the query leaves them to be written (it computes
// no per-rate sums only to have them overwritten), and the figures of a row are of its own document
// alone, however many other documents share its rates.
TEST_F (VatCrossCheckTest, TheBooksAmountsAreTheRowsOwnDocumentsFigures)
{
    SqlitetoXml q;
    auto tree = q.sqlFetch (vindoro::vatbooks::outputBookQuery() + " WHERE r.id=4" + vindoro::vatbooks::tail ("r.id"));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    ASSERT_NE (data, nullptr) << q.lastError;
    auto* row = data->getFirstChildElement();
    ASSERT_NE (row, nullptr);
    // Before fill the VAT columns exist but are empty, which shows that the query itself computes
    // nothing for them.
    EXPECT_EQ (row->getStringAttribute ("p14"), "");
    EXPECT_EQ (row->getStringAttribute ("p15"), "");
    // compute gets the same condition as the query, so the figures belong to the rows that were
    // fetched.
    vindoro::vatbooks::fill (data, vindoro::vatbooks::outputBookFields(), vindoro::vatbooks::compute (q, "r.id=4").value());
    // 33.33 at 22 % and 3.35 at 9.5 %, each rate rounded once.
    EXPECT_EQ (field (*row, "p14").toSql(), "7.33");
    EXPECT_EQ (field (*row, "p15").toSql(), "0.32");
}

// The stored method is read by one rule wherever a document's figures are written: 1 and 2 as
// stored, anything else (none, 0, a value no version knows) per line. Two lines of 0.335 at 22 %
// are 0.14 of VAT per line and 0.15 once per document or rate.
TEST_F (VatCrossCheckTest, EveryOutputReadsAStoredMethodByOneRule)
{
    // `stored` is a piece of SQL, not a value: NULL is the SQL null, and 'x' carries its own
    // quotes so that a text lands in the column.
    struct Case
    {
        const char* stored;
        const char* vat;
    };
    // One line of 0.335 at 22 % is 0.0737, so 0.07 twice makes 0.14. Once per document, 0.67 gives
    // 0.1474 and so 0.15. Per rate, the rounded bases 0.34 + 0.34 = 0.68 give 0.1496, again 0.15.
    const Case cases[] = { { "NULL", "0.14" }, { "0", "0.14" }, { "3", "0.14" }, { "-1", "0.14" }, { "'x'", "0.14" },
                           { "1", "0.15" }, { "2", "0.15" }, { "2.0", "0.15" } };
    // Clear of ids 1 to 10, which SetUp has already written.
    int id = 40;
    for (const auto& c : cases)
    {
        document (id, 0, kHomePayer, { { 2, 1, 0.335, 7 }, { 2, 1, 0.335, 7 } }, 1, 30, "2024-05-10");
        // document() takes the method as a number and cannot write NULL, a text or 2.0, so the row
        // is first stored with method 1 and then overwritten.
        exec ("UPDATE racun SET metoda=" + juce::String (c.stored) + " WHERE id=" + juce::String (id));
        ++id;
    }
    SqlitetoXml q;
    // Reading starts once all the documents are stored, so each output also has to keep to its own
    // id among neighbours with other methods.
    id = 40;
    for (const auto& c : cases)
    {
        const auto which = "WHERE p.racun=" + juce::String (id);
        EXPECT_EQ (vindoro::storedRacunTotals (q, id).ddvPopust.toSql(), c.vat) << "stored totals, metoda " << c.stored;
        Amount byRate;
        for (const auto& r : vindoro::VatByRate::compute (q, which))
            byRate += r.znesek;
        EXPECT_EQ (byRate.toSql(), c.vat) << "VAT by rate, metoda " << c.stored;
        auto list = vindoro::InvoiceList::fetch (q, " WHERE r.id=" + juce::String (id));
        ASSERT_NE (list, nullptr) << q.lastError;
        EXPECT_EQ (Amount::fromColumn (*list->getChildByName ("DATA")->getFirstChildElement(), "DDV").toSql(), c.vat)
            << "list, metoda " << c.stored;
        auto book = q.sqlFetch (vindoro::vatbooks::outputBookQuery() + " WHERE r.id=" + juce::String (id) + vindoro::vatbooks::tail ("r.id"));
        auto* data = book != nullptr ? book->getChildByName ("DATA") : nullptr;
        ASSERT_NE (data, nullptr) << q.lastError;
        vindoro::vatbooks::fill (data, vindoro::vatbooks::outputBookFields(),
                                 vindoro::vatbooks::compute (q, "r.id=" + juce::String (id)).value());
        // Both lines are at 22 %, so the VAT is expected in p14. Adding p15 would show an amount
        // that had strayed there.
        EXPECT_EQ ((field (*data->getFirstChildElement(), "p14") + field (*data->getFirstChildElement(), "p15")).toSql(), c.vat)
            << "output book, metoda " << c.stored;
        ++id;
    }
}

// Random documents of every kind under every method, with exempt and reverse-charge lines, discounts
// on lines and documents, corrective documents at negative half cents and prices of four and of ten
// decimals: every output names each document's net, VAT and gross as its own totals do (the page,
// the receipt, the fiscal message and the e-invoice take theirs from the stored totals checked
// here, the fiscal message its VAT lines too). A failure names the document and the output that
// disagrees with it.
class EveryOutputCrossCheck : public VatBooksFixture
{
protected:
    // Quantity, price and discount are kept as texts and go into the SQL unchanged, so a price
    // with ten decimals reaches the database without passing through a double on this side.
    struct Line
    {
        int kind;
        juce::String kolicina, cena; // as stored
        int ddv;
        juce::String popust;
    };
    // A random document together with its reference totals, which SetUp computes from the same
    // texts that it stores.
    struct Document
    {
        int id, tip, party, metoda;
        juce::String popust;
        std::vector<Line> lines;
        vindoro::RacunTotals totals;

        Amount net() const { return totals.vsotaPopust; }
        Amount vat() const { return totals.ddvPopust; }
        Amount gross() const { return totals.vsotaPopust + totals.ddvPopust; }
        bool issued() const { return tip < 10; }
        // Lists all that went into the document as well as its totals, so a failure can be worked
        // through by hand from the message alone.
        juce::String describe() const
        {
            juce::String out = "document " + juce::String (id) + " kind " + juce::String (tip) + " party " + juce::String (party)
                             + " method " + juce::String (metoda) + " discount " + popust + ":";
            for (const auto& l : lines)
                out << " [" << l.kind << " " << l.kolicina << " x " << l.cena << " at rate " << l.ddv << " less " << l.popust << "%]";
            return out + " -> net " + net().toSql() + " VAT " + vat().toSql() + " gross " + gross().toSql();
        }
    };

    std::vector<Document> documents;

    void SetUp() override
    {
        VatBooksFixture::SetUp();
        // The seed is fixed so that a failing document turns up again on the next run. The draws
        // form one sequence: adding or removing one changes all the documents after it.
        std::mt19937 random (20240301);
        // Picks one of its arguments. Repeating an option makes it more likely: in pick (0, 0, 2,
        // 10, 12) the plain issued invoice has two chances in five.
        auto pick = [&] (auto... options)
        {
            const std::vector<std::common_type_t<decltype (options)...>> all { options... };
            return all[random() % all.size()];
        };
        // Ids from 100 on, which the queries in the test rely on where they select with r.id>=100.
        for (int id = 100; id < 160; ++id)
        {
            Document d;
            d.id = id;
            d.tip = pick (0, 0, 2, 10, 12);
            d.metoda = (int) (random() % 3);
            d.popust = pick ("0", "0", "2", "3", "7.5");
            // The parties and rates each book's columns take whole: home, private and outside the
            // EU at the home rates or exempt; to a payer elsewhere in the EU the exempt supply.
            d.party = d.issued() ? pick (kHomePayer, kHomePrivate, kOutsideEu, kEuPayer) : pick (kHomePayer, kEuPayer);
            const int lines = 1 + (int) (random() % 5);
            for (int n = 0; n < lines; ++n)
            {
                Line l;
                // Corrective documents, issued or received, get negative quantities on all their
                // lines.
                const bool corrective = d.tip == 2 || d.tip == 12;
                if (d.issued())
                {
                    l.kind = pick (2, 3, 4, 5, 6);
                    l.ddv = d.party == kEuPayer ? 6 : pick (7, 7, 3, 5);
                }
                else
                {
                    // Kinds 105, 108 and 117 are not drawn, because the input book puts their base
                    // in none of the columns that the net is summed from. Real estate, kind 115,
                    // is drawn for the home payer only.
                    l.kind = d.party == kEuPayer ? pick (101, 102, 103, 104, 107) : pick (101, 102, 103, 104, 107, 115);
                    l.ddv = pick (7, 3, 4);
                }
                const int quantity = 1 + (int) (random() % 4);
                l.kolicina = juce::String (corrective ? -quantity : quantity);
                switch (random() % 4)
                {
                    // Prices that fall on half cents, alone or times a quantity: 3 x 0.335 =
                    // 1.005. These are the ones that show a wrong rounding, and with a negative
                    // quantity they test it below zero.
                    case 0: l.cena = pick ("0.125", "0.335", "1.115", "0.005", "10.005"); break;
                    // From 0.0001 to 20.0000, using all four decimals.
                    case 1: l.cena = vindoro::Quantity::fromCount ((std::int64_t) (random() % 200000) + 1).toSql(); break;
                    // Ordinary prices in whole cents, from 0.01 to 50.00.
                    case 2: l.cena = vindoro::Amount::fromHundredths ((std::int64_t) (random() % 5000) + 1).toSql(); break;
                    default:
                        // a net worked back from a gross, as older versions stored it
                        l.cena = juce::String ((juce::int64) (random() % 90)) + "."
                               + juce::String ((juce::int64) (random() % 10000000000LL)).paddedLeft ('0', 10);
                        break;
                }
                l.popust = pick ("0", "0", "5", "12.5", "33.33");
                d.lines.push_back (l);
            }

            // Issued documents get the date of supply and received ones the date of receipt, with
            // NULL in the other. Payment method 2 is stored on each, as in the header file test
            // above.
            exec ("INSERT INTO racun(id,tip,status,metoda,popust,datum,datumopravila,datumprejeto,kupecracun,oznaka,glavna,nacinplacila)"
                  " VALUES (" + juce::String (id) + "," + juce::String (d.tip) + ",30," + juce::String (d.metoda) + "," + d.popust
                  + ",'2024-03-09 10:00:00'," + (d.issued() ? "'2024-03-12 10:00:00',NULL" : "NULL,'2024-03-12 10:00:00'") + ","
                  + juce::String (d.party) + ",'R-" + juce::String (id) + "',900,2)");
            std::vector<vindoro::RacunTotals::Line> reference;
            for (const auto& l : d.lines)
            {
                exec ("INSERT INTO postavka(racun,artikel,tip,kolicina,cena,popust,ddv,opis,enota) VALUES (" + juce::String (id) + ",1,"
                      + juce::String (l.kind) + "," + l.kolicina + "," + l.cena + "," + l.popust + "," + juce::String (l.ddv)
                      + ",'postavka','kos')");
                vindoro::RacunTotals::Line r;
                r.kolicina = *vindoro::Quantity::fromTypedText (l.kolicina);
                // Read as a UnitPrice and not as a Quantity as in reference(), because a price
                // here can have ten decimals and the totals must start from the price exactly as
                // stored.
                r.cena = *vindoro::UnitPrice::fromColumn (l.cena);
                r.rabat = *vindoro::Percent::fromTypedText (l.popust);
                r.stopnja = *vindoro::Percent::fromStoredDouble (rateOf (l.ddv).first);
                r.ddvId = l.ddv;
                r.ddvTip = rateOf (l.ddv).second;
                reference.push_back (r);
            }
            d.totals = vindoro::RacunTotals::compute (reference, *vindoro::Percent::fromTypedText (d.popust), d.metoda);
            documents.push_back (d);
        }
    }

    /** Every output's figure of each document, as "output" -> document id -> amount. */
    using Figures = std::map<juce::String, std::map<int, Amount>>;

    // Indexes the rows by document id for outputs with one row per document: if an id occurs
    // twice, the later row replaces the earlier. The pointers lead into the fetched tree, so the
    // tree must outlive the map. A failed fetch gives an empty map, and its documents are then
    // reported as missing.
    static std::map<int, const juce::XmlElement*> byDocument (const juce::XmlElement* data, const char* column)
    {
        std::map<int, const juce::XmlElement*> out;
        if (data != nullptr)
            for (auto* row : data->getChildIterator())
                out[row->getIntAttribute (column)] = row;
        return out;
    }

    static Amount sum (const juce::XmlElement& row, std::initializer_list<const char*> names)
    {
        Amount out;
        for (auto* name : names)
            out += Amount::fromColumn (row, name);
        return out;
    }

    // For rows of the books and the return. It goes through field(), so a column that does not
    // exist throws.
    static Amount sum (const Row& row, std::initializer_list<const char*> names)
    {
        Amount out;
        for (auto* name : names)
            out += field (row, name);
        return out;
    }

    // An empty `said` means the output has no row for the document, which is reported separately
    // from a wrong amount, since a missing row must not pass as zero. The failures do not stop the
    // test, so one run shows each output that disagrees.
    void expectFigure (const Document& d, const juce::String& output, std::optional<Amount> said, Amount own)
    {
        if (! said.has_value())
            ADD_FAILURE() << output << " has no row of " << d.describe();
        else if (*said != own)
            ADD_FAILURE() << output << " says " << said->toSql() << " where the document's own totals say " << own.toSql()
                          << "\n  " << d.describe();
    }
};

TEST_F (EveryOutputCrossCheck, EveryOutputNamesEachDocumentsOwnFigures)
{
    SqlitetoXml q;
    const juce::String start = "2024-03-01 00:00:00", end = "2024-04-01 00:00:00";
    // A failed query is reported with its SQL, and the null tree is passed on. The `data` helper
    // below accepts it and returns null in turn.
    auto fetch = [&] (const juce::String& sql)
    {
        auto tree = q.sqlFetch (sql);
        EXPECT_NE (tree, nullptr) << q.lastError << "\n" << sql;
        return tree;
    };
    // The returned element belongs to the tree, so each fetch below is kept in a variable for as
    // long as its rows are used.
    auto data = [] (const std::unique_ptr<juce::XmlElement>& tree)
    { return tree != nullptr ? tree->getChildByName ("DATA") : nullptr; };

    // The documents as they are read back: the list, the stored totals (the page, the receipt, the
    // fiscal message and the e-invoice take theirs there) and the VAT by rate.
    auto list = vindoro::InvoiceList::fetch (q, " WHERE r.id>=100 ORDER BY r.id");
    const auto listed = byDocument (data (list), "id");
    const auto outBook = outputBook();
    const auto inBook = inputBook();
    const auto ret = vatReturn();

    // RP-O, the header and line files, the ledger, the sales reports and FADN.
    juce::StringArray period { getSqlDatumDDV (">=", start, "r"), getSqlDatumDDV ("<", end, "r") };
    // The same period conditions go to the query and to fillValues, so the values are computed
    // over the documents that the rows stand for.
    auto rpo = fetch (rekapit::query() + " WHERE " + rekapit::whereTail (period, {}));
    ASSERT_TRUE (rekapit::fillValues (q, data (rpo), period)) << q.lastError;
    const auto statement = byDocument (data (rpo), "racunid");

    PorociloPogoj invoices;
    invoices.addCondition ("r.datum>='" + start + "'");
    invoices.addCondition ("r.datum<'" + end + "'");
    vindoro::taxfiles::addInvoiceConditions (invoices);
    namespace tf = vindoro::taxfiles;
    // The header file, the line file and the ledger all work in two steps: fetch the rows, then
    // write in the amounts of the documents they name. The index by document is built from the
    // filled rows.
    auto headers = fetch (tf::withCompanyTaxNumber (tf::invoiceHeaderQuery(), "SI1") + " WHERE " + invoices.getPogoj() + tf::kHeaderOrder);
    tf::fillHeaderAmounts (data (headers), tf::documentAmounts (q, data (headers)).value());
    const auto headerRows = byDocument (data (headers), tf::kDocumentColumn);
    auto lines = fetch (tf::withCompanyTaxNumber (tf::invoiceLineQuery(), "SI1") + " WHERE " + invoices.getPogoj() + tf::kLineOrder);
    tf::fillLineAmounts (data (lines), tf::documentAmounts (q, data (lines)).value());

    // The function given here may rewrite the account expressions in the query. This one returns
    // them unchanged.
    auto ledger = fetch (tf::ledgerQueryWithAccounts ([] (const juce::String& a) { return a; }) + " WHERE r.id>=100" + tf::kLedgerOrder);
    tf::fillLedgerAmounts (data (ledger), tf::documentAmounts (q, data (ledger)).value());
    const auto ledgerRows = byDocument (data (ledger), tf::kDocumentColumn);

    // The customer and supplier reports go into one map, and between them they have to name all
    // the documents. The map points into both trees, so the trees are kept in `salesTrees`. Moving
    // a unique_ptr does not move the element it owns, so the pointers stay valid.
    std::map<int, const juce::XmlElement*> sales;
    std::vector<std::unique_ptr<juce::XmlElement>> salesTrees;
    for (auto report : { salesreports::Report::byCustomer, salesreports::Report::bySupplier })
    {
        auto tree = fetch (salesreports::query (report) + " WHERE "
                           + salesreports::conditions (report, start, end, {}).joinIntoString (" AND ") + salesreports::tail (report, {}));
        salesreports::fillAmounts (q, report, data (tree));
        for (auto [id, row] : byDocument (data (tree), tf::kDocumentColumn))
            sales[id] = row;
        salesTrees.push_back (std::move (tree));
    }

    auto fadn = fetch (FadnDenar::queryText() + " WHERE " + FadnDenar::conditions ({}, start, end, {}));
    FadnDenar::fillAmounts (q, data (fadn));

    // The cash-register report and the quick payment table.
    auto cash = fetch (cashreport::queryText() + " WHERE r.id>=100 AND r.tip IN (0,2)");
    // As with the tax files, the totals are written into the rows after the fetch, so the rows are
    // indexed only afterwards.
    cashreport::fillExactTotals (data (cash), q);
    const auto cashRows = byDocument (data (cash), "id");
    // What a payment owes is the gross, but the net of a purchase from a VAT payer elsewhere in the
    // EU when the own company pays VAT itself (reverse charge): every payment road pays that.
    struct VatPayer
    {
        // Makes the own company a VAT payer for the amounts due. The outputs above have already
        // been read by then. The destructor takes the record back out even if a lookup below
        // throws, so the setting does not reach the next test.
        VatPayer() { company.id = 1; company.tipdavka = true; setPodjetjeRecord (&company); }
        ~VatPayer() { setPodjetjeRecord (nullptr); }
        StrankaRecord company;
    } ownCompany;
    SQLtoXml quick;
    juce::Array<int> ids;
    for (const auto& d : documents)
        ids.add (d.id);
    quick.sqlQuery (vindoro::QuickPaymentTable::queryText() + vindoro::QuickPaymentTable::whereSuffix (ids));
    // Puts the amount due into the rows in place, which is why the index by id is made after it.
    // The rows belong to `quick`, so it has to live as long as `quickRows`.
    vindoro::QuickPaymentTable::showAmountsDue (q, quick.getData());
    const auto quickRows = byDocument (quick.getData(), "id");

    // Adds up the named columns over all rows of a document, for outputs that may have several. An
    // entry appears only when a row names the document, so a missing document can still be told
    // from a sum of zero.
    auto lineSums = [&] (const juce::XmlElement* rows, const char* idColumn, std::initializer_list<const char*> names)
    {
        std::map<int, Amount> out;
        if (rows != nullptr)
            for (auto* row : rows->getChildIterator())
                out[row->getIntAttribute (idColumn)] += sum (*row, names);
        return out;
    };
    const auto lineFile = lineSums (data (lines), tf::kDocumentColumn, { "b13" });
    // The VAT is spread over four columns of the line file, and a line is expected to add its
    // amount just once across them.
    const auto lineFileVat = lineSums (data (lines), tf::kDocumentColumn, { "b14", "b15", "b16", "b18" });
    // Income and expense are separate columns. Adding both lets one check serve issued and
    // received documents.
    const auto fadnGross = lineSums (data (fadn), "rid", { "prejemek", "izdatek" });

    auto at = [] (const auto& rows, int id) -> const juce::XmlElement*
    {
        const auto found = rows.find (id);
        return found != rows.end() ? found->second : nullptr;
    };
    // Passes a missing row on as nullopt for expectFigure, where summing it would have given a
    // false zero.
    auto value = [] (const juce::XmlElement* row, std::initializer_list<const char*> names) -> std::optional<Amount>
    {
        if (row == nullptr)
            return std::nullopt;
        return sum (*row, names);
    };

    for (const auto& d : documents)
    {
        const auto stored = vindoro::storedRacunTotals (q, d.id);
        expectFigure (d, "the stored totals' net", stored.vsotaPopust, d.net());
        expectFigure (d, "the stored totals' VAT", stored.ddvPopust, d.vat());
        expectFigure (d, "the list's net", value (at (listed, d.id), { "Znesek" }), d.net());
        expectFigure (d, "the list's VAT", value (at (listed, d.id), { "DDV" }), d.vat());
        expectFigure (d, "the list's gross", value (at (listed, d.id), { "Skupaj" }), d.gross());

        Amount rateBase, rateVat;
        // Rows are summed without asking whether there are any. A document that yields none gives
        // zero and fails against its own totals unless those are zero too.
        for (const auto& r : vindoro::VatByRate::compute (q, "WHERE p.racun=" + juce::String (d.id)))
        {
            rateBase += r.osnova;
            rateVat += r.znesek;
        }
        expectFigure (d, "the VAT by rate's base", rateBase, d.net());
        expectFigure (d, "the VAT by rate's VAT", rateVat, d.vat());

        // The ledger has the gross of an issued document in p8 and of a received one in p9.
        expectFigure (d, "the ledger", value (at (ledgerRows, d.id), { d.issued() ? "p8" : "p9" }), d.gross());
        expectFigure (d, "the sales report's net", value (at (sales, d.id), { "znesek" }), d.net());
        expectFigure (d, "the sales report's VAT", value (at (sales, d.id), { "ddv" }), d.vat());
        expectFigure (d, "the sales report's gross", value (at (sales, d.id), { "skupaj" }), d.gross());
        expectFigure (d, "FADN money", fadnGross.count (d.id) ? std::optional (fadnGross.at (d.id)) : std::nullopt, d.gross());

        // The reverse-charge case: a purchase from the EU payer with a net of 100.00 and VAT of
        // 22.00 is paid with 100.00, while the same purchase from a home payer is paid with
        // 122.00.
        const auto due = ! d.issued() && d.party == kEuPayer ? d.net() : d.gross();
        RacunRecord record;
        // Just the id and the kind are set. The record carries no amounts, so the amount due
        // cannot simply be copied from it.
        record.id = d.id;
        record.tip = d.tip;
        expectFigure (d, "the payment dialog's amount due", RacunPlacaj::getZaPlacat (record, &q), due);
        expectFigure (d, "the quick payment table's amount due", value (at (quickRows, d.id), { "Skupaj" }), due);

        if (d.issued())
        {
            expectFigure (d, "the cash-register report's net", value (at (cashRows, d.id), { "Znesek" }), d.net());
            expectFigure (d, "the cash-register report's VAT", value (at (cashRows, d.id), { "DDV" }), d.vat());
            expectFigure (d, "the cash-register report's gross", value (at (cashRows, d.id), { "Skupaj" }), d.gross());

            const auto& book = outBook.at (d.id);
            expectFigure (d, "the output book's net", sum (book, { "p7", "p8", "p10" }), d.net());
            expectFigure (d, "the output book's VAT", sum (book, { "p14", "p15" }), d.vat());
            const auto& r = ret.at (d.id);
            // p11a is added here so that a net placed there would still count. The issued kinds
            // drawn in SetUp are 2 to 6.
            expectFigure (d, "the return's net", sum (r, { "p11", "p11a", "p12" }), d.net());
            expectFigure (d, "the return's VAT", sum (r, { "p21", "p22" }), d.vat());

            RacunDDV fiscal (&q, "WHERE p.racun=" + juce::String (d.id));
            Amount fiscalVat;
            for (int kind : { 1, 2, 3, 4, 5 })
                if (const auto line = fiscal.getDDVVrstica (kind); line.Znesek != "NULL")
                    fiscalVat += *Amount::fromColumn (line.Znesek);
            expectFigure (d, "the fiscal message's VAT", fiscalVat, d.vat());

            expectFigure (d, "the header file's gross", value (at (headerRows, d.id), { "a10" }), d.gross());
            // The three VAT columns for kinds 2, 1 and 3. The other rates drawn for issued
            // documents are 0 %, so the sum is still the whole VAT.
            expectFigure (d, "the header file's VAT", value (at (headerRows, d.id), { "a18", "a20", "a22" }), d.vat());
            expectFigure (d, "the line file's gross", lineFile.count (d.id) ? std::optional (lineFile.at (d.id)) : std::nullopt, d.gross());
            expectFigure (d, "the line file's VAT", lineFileVat.count (d.id) ? std::optional (lineFileVat.at (d.id)) : std::nullopt, d.vat());
            // The statement lists the supplies to payers elsewhere in the EU. For any other issued
            // document the check is reversed, and a row of its own would be the failure.
            if (d.party == kEuPayer)
                expectFigure (d, "RP-O", value (at (statement, d.id), { "a3" }), d.net());
            else
                EXPECT_EQ (at (statement, d.id), nullptr) << d.describe();
        }
        else
        {
            const auto& book = inBook.at (d.id);
            // As in the smaller test above, p12 and p13 are left out of the net because they
            // repeat part of p8.
            expectFigure (d, "the input book's net", sum (book, { "p8", "p10", "p11" }), d.net());
            expectFigure (d, "the input book's VAT", sum (book, { "p17", "p18", "p19", "p20" }), d.vat());
            // p43 is included because received lines here can be at 8 %, which the fixed documents
            // of VatCrossCheckTest do not use.
            expectFigure (d, "the return's deductible VAT", sum (ret.at (d.id), { "p41", "p42", "p43" }), d.vat());
        }
    }
}
} // namespace

