#pragma once
// Documents for the VAT books and the return: parties at home, in another EU country and outside
// it, payers and not, and documents of any kind, status and method written straight into a fresh
// database; the report's rows read back by field with their amounts from the documents' totals.
#include "db/SqlitetoXml.h"
#include "reports/VatBooks.h"
#include "invoices/InvoiceFixture.h"
#include "partners/OwnCompany.h"

#include <map>

namespace vbtest
{
// Parties: 501 home payer, 502 payer in Austria, 503 home non-payer, 504 outside the EU,
// 505 home payer without a place (as the bank import makes them), 506 non-payer in Austria.
constexpr int kHomePayer = 501, kEuPayer = 502, kHomePrivate = 503, kOutsideEu = 504, kNoPlace = 505, kEuPrivate = 506;
// Rates of the shipped database: 7 22 % (kind 1), 3 9.5 % (kind 2), 4 8 % (kind 3), 5 0 % (kind 5),
// 6 0 % supply to the EU (kind 4), 11 0 % not liable (kind 6).

/** One item: kind, quantity, price, rate id, discount. */
struct Item
{
    int kind;
    double kolicina, cena;
    int ddv;
    double popust = 0;
};

using Row = std::map<juce::String, juce::String>;

class VatBooksFixture : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        exec ("INSERT INTO stranka(id,ime,dolgoime,naselje,drzava,tipdavka,davcna) VALUES "
              "(501,'Dom','Dom d.o.o.','Maribor',185,1,'SI12345678'),(502,'Weingut','Weingut GmbH','Wien',40,1,'ATU1234567'),"
              "(503,'Janez Novak','Janez Novak','Ptuj',185,0,''),(504,'Wine Inc','Wine Inc','Boston',215,0,'US99'),"
              "(505,'Banka','Banka d.d.',NULL,185,1,'SI87654321'),(506,'Hans','Hans Huber','Graz',40,0,'')");
        exec ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (900,1,'2024-03-01 08:00:00','2024-03-02 08:00:00')");
    }

    void TearDown() override
    {
        if (! novakInUse)
            return;
        getPodjetje() = savedCompany;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** The shipped Slovenian texts and the own company as the tax files' envelopes carry it,
        "Vinarstvo Novak d.o.o." (SI11223344); TearDown puts the company as it was back. */
    void useNovakInSlovenian()
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        savedCompany = getPodjetje();
        novakInUse = true;
        getPodjetje().dolgoime = "Vinarstvo Novak d.o.o.";
        getPodjetje().davcna = "SI11223344";
    }

    /** A document of `tip` (0, 2 issued, 10, 12 received) dated in March 2024 by default. */
    void document (int id, int tip, int party, const std::vector<Item>& items, int metoda = 2, int status = 30,
                   const juce::String& day = "2024-03-10", double popust = 0)
    {
        const bool issued = tip == 0 || tip == 2;
        const auto dayValue = day.isEmpty() ? juce::String ("NULL") : "'" + day + " 10:00:00'";
        exec ("INSERT INTO racun(id,tip,status,metoda,popust,datum,datumopravila,datumprejeto,kupecracun,oznaka,glavna) VALUES ("
              + juce::String (id) + "," + juce::String (tip) + "," + juce::String (status) + "," + juce::String (metoda) + ","
              + juce::String (popust) + ",'2024-03-09 10:00:00'," + (issued ? dayValue : juce::String ("NULL")) + ","
              + (issued ? juce::String ("NULL") : dayValue) + "," + (party > 0 ? juce::String (party) : juce::String ("NULL"))
              + ",'R-" + juce::String (id) + "',900)");
        for (const auto& i : items)
            exec ("INSERT INTO postavka(racun,artikel,tip,kolicina,cena,popust,ddv) VALUES (" + juce::String (id) + ",1,"
                  + juce::String (i.kind) + "," + juce::String (i.kolicina) + "," + juce::String (i.cena) + ","
                  + juce::String (i.popust) + "," + juce::String (i.ddv) + ")");
    }

    /** The rows of a book or the return for March 2024, by document id. */
    std::map<int, Row> rows (const std::vector<vindoro::vatbooks::Field>& fields, const juce::String& query,
                             const juce::String& kinds, const juce::String& order = "r.id")
    {
        vindoro::taxexport::VatDateConditions c;
        c.setStartDate ("2024-03-01 00:00:00");
        c.setEndDate ("2024-04-01 00:00:00");
        vindoro::vatbooks::addFixedConditions (c, kinds);
        const auto conditions = c.getPogoj();
        SqlitetoXml q;
        auto tree = q.sqlFetch (query + " WHERE " + conditions + vindoro::vatbooks::tail (order));
        std::map<int, Row> out;
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        EXPECT_NE (data, nullptr) << q.lastError;
        if (data == nullptr)
            return out;
        vindoro::vatbooks::fill (data, fields, vindoro::vatbooks::compute (q, conditions).value());
        for (auto* item : data->getChildIterator())
        {
            Row row;
            for (const auto& f : fields)
                row[f.name] = item->getStringAttribute (f.name);
            out[item->getIntAttribute (vindoro::vatbooks::kDocumentColumn)] = row;
        }
        return out;
    }

    std::map<int, Row> outputBook() { return rows (vindoro::vatbooks::outputBookFields(), vindoro::vatbooks::outputBookQuery(), "0,2"); }
    std::map<int, Row> inputBook() { return rows (vindoro::vatbooks::inputBookFields(), vindoro::vatbooks::inputBookQuery(), "10,12"); }
    std::map<int, Row> vatReturn()
    {
        return rows (vindoro::vatbooks::returnFields(), vindoro::vatbooks::returnQuery(), "0,2,10,12", "datumddv ASC");
    }

private:
    StrankaRecord savedCompany;
    bool novakInUse = false;
};

/** The fields of `row` named in `expected` ("" for an empty field) as "name=value" texts, to compare whole. */
inline juce::StringArray pick (const Row& row, const Row& expected)
{
    juce::StringArray out;
    for (const auto& [name, value] : expected)
    {
        const auto found = row.find (name);
        out.add (name + "=" + (found != row.end() ? found->second : juce::String ("<no column>")));
    }
    return out;
}

inline juce::StringArray pick (const Row& expected)
{
    juce::StringArray out;
    for (const auto& [name, value] : expected)
        out.add (name + "=" + value);
    return out;
}
} // namespace vbtest
