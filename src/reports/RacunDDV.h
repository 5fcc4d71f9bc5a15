#pragma once
// The VAT of invoices by rate: for each rate the selected lines use, the rate, the base and the VAT.
// The one rule is the document's own: every invoice is totalled by RacunTotals under its own method
// (VAT per line, per document split over its rates, or per rate) and only then summed per rate, so a
// printed invoice, the fiscal message and the register closing show the VAT the invoice charged.
// The SQL keeps the browsers' rows and columns (one per rate id, highest rate first); its base and
// VAT cells are then written from the exact per-invoice totals, never from SQL's doubles.
#include "core/Amount.h"
#include "print/PorociloPogoj.h"
#include "vat/DDVVrstica.h"

#include <juce_core/juce_core.h>

#include <vector>

class SqlitetoXml;

namespace vindoro
{
class VatByRate
{
public:
    /** One rate id's totals over the selected invoices (id 0: lines without a rate). */
    struct Row
    {
        int ddvId = 0;
        Amount osnova;
        Amount znesek;
    };

    /** The rows' query up to its WHERE: id, Stopnja, Osnova, Znesek, Opis, tip, active. Built once. */
    static const juce::String& rateQuery();
    /** What follows the WHERE text of the rate query. */
    static constexpr const char* kTail = " GROUP BY d.id ORDER BY d.stopnja DESC";

    /** The totals per rate id of the lines `where` selects ("WHERE p.racun=12", or empty for all),
        each invoice by its own method (RacunTotals::methodOf). */
    static std::vector<Row> compute (SqlitetoXml& query, const juce::String& where);

    /** Writes Osnova and Znesek of every row of a rate query's result ("DATA" with "ITEM" rows)
        from `rows`, matched by the row's id (empty id: the lines without a rate). */
    static void fill (juce::XmlElement* data, const std::vector<Row>& rows);

    /** Runs the rate query for `where` and fills it: a new tree the caller owns, null on failure. */
    static std::unique_ptr<juce::XmlElement> fetch (SqlitetoXml& query, const juce::String& where);
};

/** The period and choice of the cash-register closing's VAT tab: the issued invoices (kinds 0 and 2,
    status 30 or more) of one group of payment methods, one premise and one register, dated from
    the start (inclusive) to the end (exclusive), as the closing counts its periods. */
class ClosingVatConditions : public PorociloPogoj
{
public:
    /** `group` 1: cash, card and cheque (2,3,1); 2: transfer, e-invoice and compensation (5,6,7);
        any other group no condition. An id of 0 or less for `premise` or `register` no condition. */
    ClosingVatConditions (int group, int premise, int cashRegister);

    void setStartDate (const juce::String& text) override;
    void setEndDate (const juce::String& text) override;
    bool usesEndDate() const override { return false; }
    /** The period's conditions and the fixed ones joined with " AND ", without the grouping tail. */
    juce::String getPogoj() override;

private:
    int group, premise, cashRegister;
};
} // namespace vindoro

/** The rate, base and VAT of one VAT kind on the invoices a WHERE text selects, as texts with two
    decimals and a point ("22.00", "-0.11"); what invoice issuing puts into the fiscal message. */
class RacunDDV
{
public:
    /** `query` may be null (every answer is then "NULL"); not owned. */
    RacunDDV (SqlitetoXml* query, const juce::String& where);

    /** The row of the highest rate of that kind; "NULL" three times when no line uses the kind or
        the query fails. */
    DDVVrstica getDDVVrstica (int kind);

    const juce::String& getSql() const { return sql; }

private:
    SqlitetoXml* query;
    juce::String where;
    juce::String sql;
};
