#pragma once
// The output and input VAT books and the VAT return: one row per document of the period with its
// bases and VAT in the columns of the tax authority's records. The SQL picks the documents, the
// parties and which columns apply to each (by kind of document, kind of party, kind of item and
// VAT kind); the amounts it computes only shape the result. Every base and VAT figure is then
// written from the document's own totals (RacunTotals): the bases from the rounded line values,
// the VAT from the document's per-rate lines, a rate split over the columns of its item kinds by
// largest remainder. So the books, the return, the invoice lists and the VAT by rate agree to the
// cent with what each document charged, whatever its method.
#include "core/Amount.h"
#include "reports/TaxExport.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

class SqlitetoXml;

namespace vindoro::vatbooks
{
/** How a column's amount is recomputed from the document's totals. */
struct Value
{
    enum Kind
    {
        none,      // not an amount of the document: kept as the query gives it
        net,       // the bases of the lines of `kinds`
        vat,       // the VAT of the lines of `kinds` at rates of VAT kinds `tips`
        netAtRate, // the bases of the lines at rates of VAT kinds `tips`, whatever their item kind
    };
    Kind kind = none;
    std::vector<int> kinds;
    std::vector<int> tips;
    /** The deductible VAT: kind 118 (taxed by the buyer) counts only from a home party or one not
        registered for VAT. */
    bool selfTaxedWhenHome = false;
};

/** Which parties a column is for: the SQL's party tests, read here with its NULLs (a party or
    country unknown), so a column applies exactly where the SQL's CASE holds. */
enum class PartyTest
{
    any,
    homeOrNotPayerOrOutside, // d.kratica='SI' OR NOT s.tipdavka OR d.eu=0
    homeOrUnregisteredEu,    // d.kratica='SI' OR (NOT s.tipdavka AND d.eu=1)
    payerInOtherEu,          // d.eu AND d.kratica!='SI' AND s.tipdavka
    homePayer,               // d.eu AND d.kratica='SI' AND s.tipdavka
    homeNotPayer,            // d.kratica='SI' AND NOT s.tipdavka
    outsideEu,               // d.eu=0
    notEu,                   // d.eu!=1
};

/** One result column: its name, its SQL expression and how its amount is recomputed. */
struct Field
{
    juce::String name;
    juce::String sql;
    Value value;
    PartyTest party = PartyTest::any;
    std::vector<int> documents; // document kinds it applies to; empty for every kind
};

/** The column every row carries last so that its figures find their document; never exported. */
constexpr const char* kDocumentColumn = "racunid";

const std::vector<Field>& outputBookFields();
const std::vector<Field>& inputBookFields();
const std::vector<Field>& returnFields();

/** The SELECT and FROM of a report, up to its WHERE; built once. Its rows are the documents, under
    the aliases r, g, s and d (no line is read: the amounts come from compute and fill). */
const juce::String& outputBookQuery();
const juce::String& inputBookQuery();
const juce::String& returnQuery();

/** One document's exact figures. */
struct Figures
{
    std::map<int, Amount> basePerKind;    // item kind
    std::map<int, Amount> basePerVatKind; // ddv.tip of the line's rate
    struct Share
    {
        int tip = 0;  // VAT kind of the rate
        int part = 0; // the kind of supply (partOf)
        Amount ddv;
    };
    std::vector<Share> vat;
    /** The document's kind and its party as the SQL sees them: "" for no country code, -1
        for an unknown EU flag or VAT registration. */
    int tip = 0;
    juce::String kratica;
    int eu = -1, tipdavka = -1;
    /** The party is at home or not registered for VAT (both known). */
    bool homeOrUnregistered = false;

    /** Whether the column's conditions hold for this document (a NULL test does not). */
    bool applies (const Field& field) const;

    Amount amountOf (const Value& value) const;
};

/** The column group of an item kind whose VAT the books report together; 0 for kinds whose VAT
    no column reports. Every kind set a VAT column names is a union of these groups. */
int partOf (int itemKind);

/** The SELECT and FROM of the lines compute reads, up to its WHERE: the reports' aliases. */
const juce::String& linesQuery();

/** The figures of every document with lines that the WHERE conditions select (the text after
    WHERE, over the reports' aliases p, r, g, s, d and ddv), by document id; nothing when they
    could not be read, the reason in `query.lastError`: rows written without them would carry no
    amounts at all. */
std::optional<std::map<int, Figures>> compute (SqlitetoXml& query, const juce::String& conditions);

/** Writes the amount of every amount column of `fields` in every row of `data` from its
    document's figures, or empties it where the column does not apply to the document (the
    query's NULL, which the result reads as 0 in a number column). */
void fill (juce::XmlElement* data, const std::vector<Field>& fields, const std::map<int, Figures>& figures);

/** Adds the fixed conditions of a book or the return to `report`: the documents of `kinds` ("0,2",
    "10,12" or "0,2,10,12") of status 30 or more. The period comes from VatDateConditions. */
void addFixedConditions (PorociloPogoj& report, const juce::String& kinds);

/** What follows the conditions: one row per document that has lines, in `order`. A fixed order makes a file the
    same bytes on every run. */
juce::String tail (const juce::String& order);
} // namespace vindoro::vatbooks
