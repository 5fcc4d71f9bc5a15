// One period of issued and received documents under every method, with line and document
// discounts, nets at exact halves, a corrective invoice and home, EU and outside-EU parties: every
// report that sums them agrees to the cent with the documents' own totals, computed here from the
// items alone. The invoice lists, the VAT by rate (what the fiscal message and the closing carry),
// the output and input books and the return.
#include "VatBooksFixture.h"

#include "accounts/InvoiceList.h"
#include "invoices/RacunTotals.h"
#include "reports/RacunDDV.h"
#include "reports/TaxFileQueries.h"

#include <gtest/gtest.h>

using namespace vbtest;
using vindoro::Amount;

namespace
{
struct Doc
{
    int id, tip, party, metoda;
    double popust;
    std::vector<Item> items;
};

// Rate id -> (percent, VAT kind) as the shipped database has them.
std::pair<double, int> rateOf (int ddv)
{
    switch (ddv)
    {
        case 7: return { 22.0, 1 };
        case 3: return { 9.5, 2 };
        case 4: return { 8.0, 3 };
        case 6: return { 0.0, 4 };
        default: return { 0.0, 5 };
    }
}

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

Amount field (const Row& row, const char* name)
{
    return vindoro::Amount::fromColumn (row.at (name)).value_or (Amount());
}

Amount field (const juce::XmlElement& row, const char* name)
{
    return vindoro::Amount::fromColumn (row.getStringAttribute (name)).value_or (Amount());
}

class VatCrossCheckTest : public VatBooksFixture
{
protected:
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
        VatBooksFixture::SetUp();
        for (const auto& d : docs)
            document (d.id, d.tip, d.party, d.items, d.metoda, 30, "2024-03-1" + juce::String (d.id % 10), d.popust);
    }

    struct Sums
    {
        Amount base, vat;
    };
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
    ASSERT_EQ (out.size() + in.size(), docs.size());
    ASSERT_EQ (ret.size(), docs.size());

    for (const auto& d : docs)
    {
        const auto t = reference (d);
        if (d.tip < 10)
        {
            const auto& row = out.at (d.id);
            EXPECT_EQ ((field (row, "p7") + field (row, "p8") + field (row, "p10")).toSql(), t.vsotaPopust.toSql()) << d.id;
            EXPECT_EQ ((field (row, "p14") + field (row, "p15")).toSql(), t.ddvPopust.toSql()) << d.id;
            const auto& r = ret.at (d.id);
            EXPECT_EQ ((field (r, "p11") + field (r, "p12")).toSql(), t.vsotaPopust.toSql()) << d.id;
            EXPECT_EQ ((field (r, "p21") + field (r, "p22")).toSql(), t.ddvPopust.toSql()) << d.id;
        }
        else
        {
            const auto& row = in.at (d.id);
            EXPECT_EQ ((field (row, "p8") + field (row, "p10") + field (row, "p11")).toSql(), t.vsotaPopust.toSql()) << d.id;
            EXPECT_EQ ((field (row, "p17") + field (row, "p18") + field (row, "p19") + field (row, "p20")).toSql(),
                       t.ddvPopust.toSql()) << d.id;
            const auto& r = ret.at (d.id);
            EXPECT_EQ ((field (r, "p41") + field (r, "p42")).toSql(), t.ddvPopust.toSql()) << d.id;
        }
    }
}

TEST_F (VatCrossCheckTest, ListsAndVatByRateAgreeWithTheBooks)
{
    SqlitetoXml q;
    for (bool issued : { true, false })
    {
        const auto want = expected (issued);
        auto tree = q.sqlFetch (vindoro::InvoiceList::selectText() + " WHERE r.tip IN (" + (issued ? "0,2" : "10,12")
                                + ") ORDER BY r.id");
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
        EXPECT_EQ (total.toSql(), (want.base + want.vat).toSql()) << issued;

        Amount rateBase, rateVat;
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
        if (d.tip >= 10)
            continue;
        const auto t = reference (d);
        RacunDDV fiscal (&q, "WHERE p.racun=" + juce::String (d.id));
        Amount vat;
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
    PorociloPogoj c;
    c.addCondition ("r.datum>='2024-03-01 00:00:00'");
    c.addCondition ("r.datum<'2024-04-01 00:00:00'");
    vindoro::taxfiles::addInvoiceConditions (c);
    SqlitetoXml q;
    auto tree = q.sqlFetch (vindoro::taxfiles::withCompanyTaxNumber (vindoro::taxfiles::invoiceHeaderQuery(), "SI1")
                            + " WHERE " + c.getPogoj() + vindoro::taxfiles::kHeaderOrder);
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    ASSERT_NE (data, nullptr) << q.lastError;
    vindoro::taxfiles::fillHeaderAmounts (data, vindoro::taxfiles::documentAmounts (q, data));
    int lines = 0;
    for (auto* row : data->getChildIterator())
    {
        const int id = row->getIntAttribute (vindoro::taxfiles::kDocumentColumn);
        const auto d = std::find_if (docs.begin(), docs.end(), [id] (const Doc& doc) { return doc.id == id; });
        ASSERT_NE (d, docs.end());
        ASSERT_LT (d->tip, 10);
        ++lines;
        const auto t = reference (*d);
        EXPECT_EQ (field (*row, "a10").toSql(), (t.vsotaPopust + t.ddvPopust).toSql()) << id;
        EXPECT_EQ (field (*row, "a13").toSql(), (t.vsotaPopust + t.ddvPopust).toSql()) << id;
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
    EXPECT_EQ (lines, 6);
}
// The books' own per-rate VAT in SQL (what shapes a row before its figures are written) reads the
// lines of the row's document alone, however many other documents share its rates.
TEST_F (VatCrossCheckTest, TheBooksPerRateVatInSqlIsOfTheRowsOwnDocument)
{
    SqlitetoXml q;
    auto tree = q.sqlFetch (vindoro::vatbooks::outputBookQuery() + " WHERE r.id=4" + vindoro::vatbooks::tail ("r.id"));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    ASSERT_NE (data, nullptr) << q.lastError;
    auto* row = data->getFirstChildElement();
    ASSERT_NE (row, nullptr);
    // 33.33 at 22 % and 3.35 at 9.5 %, each rate rounded once.
    EXPECT_EQ (field (*row, "p14").toSql(), "7.33");
    EXPECT_EQ (field (*row, "p15").toSql(), "0.32");
}
} // namespace
