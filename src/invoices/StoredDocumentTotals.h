#pragma once
// The amounts of a stored document as its pages print them: its lines read back from the database
// and totalled by RacunTotals under the document's own method, so that what a payment is due, what
// the fiscal message reports and what the e-invoice carries equal the printed "Final" to the cent.
#include "invoices/RacunTotals.h"
#include "vat/DDVVrstica.h"

#include <map>

class SqlitetoXml;

namespace vindoro
{
class RowCursor;

/** One stored line as the totals read it, from a row with the columns "kolicina", "cena", "popust",
    "stopnja", "ddvid", "id" and the VAT kind under `vatKindColumn`; the caller names its document. */
RacunTotals::Line storedLine (const juce::XmlElement& row, const char* vatKindColumn = "tip");
/** The VAT rates of the database by id, read once for a read of many lines: the lines' query then
    names only the line's VAT id, and the rate and kind come from here as a join would give them. */
class StoredVatRates
{
public:
    /** False when the rates could not be read. */
    bool read (SqlitetoXml& db);
    /** Sets the line's rate and kind from its VAT id; an id without a rate row reads as a line
        without VAT (id, rate and kind 0), as the outer join to the rates gave it. True when the
        rate row names its kind (a NULL kind reads as 0 but is none). */
    bool apply (RacunTotals::Line& line) const;

private:
    struct Rate
    {
        Percent stopnja;
        int tip = 0;
        bool kindStored = false;
    };
    std::map<int, Rate> byId;
};

/** A stored price as UnitPrice::fromColumn reads the text a row tree holds for the stored number,
    without making the text: for reads of many lines. */
UnitPrice storedPrice (double stored);

/** The same line from a cursor's current row, whose columns from `first` on are the quantity, the
    price, the line discount and the VAT id, read to the same values (for reads of many lines that
    build no row tree), with the rate and kind from `rates`; the caller names its document and line. */
RacunTotals::Line storedLineAt (const RowCursor& row, int first, const StoredVatRates& rates);

/** The method of a cursor row's stored `metoda` column, by RacunTotals::methodOf. */
int storedMethodAt (const RowCursor& row, int column);

/** The totals of the stored lines of document `racunId` under its stored method (read by
    RacunTotals::methodOf) and discount. `found` (when given) tells whether the document row exists;
    `lineIds` (when given) gets the lines' ids in the order of the totals' lines. */
RacunTotals storedRacunTotals (SqlitetoXml& db, int racunId, bool* found = nullptr, std::vector<int>* lineIds = nullptr);

/** The amount to pay: the total after the document discount with its VAT, or without it (`net`). */
Amount finalAmount (const RacunTotals& totals, bool net = false);

/** The VAT lines of VAT kinds 1, 2 and 3: the first (highest) rate of each kind from the per-rate
    totals, texts with two decimals and a point; "NULL" three times for a kind not used. */
void vatLinesOf (const RacunTotals& totals, DDVVrstica (&lines)[3]);
} // namespace vindoro
