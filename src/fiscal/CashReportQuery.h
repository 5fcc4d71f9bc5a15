#pragma once
// The cash-register sales report's engine: its query text (built once), the conditions of one
// tab (a payment method, premise and register over a period from its start, inclusive, to its end,
// exclusive) and the tab's caption. The query reads no line: DDV, Znesek and Skupaj of each invoice
// are written afterwards from the invoice's own totals, which the invoices hand down (they sit
// above this layer), so a closing sums what the invoices charged to the cent.
#include "core/Amount.h"
#include "print/PorociloPogoj.h"

#include <functional>
#include <map>

class SqlitetoXml;

namespace cashreport
{
/** One invoice's exact amounts: net after the document discount, its VAT and the final total. */
struct DocumentTotal
{
    vindoro::Amount znesek;
    vindoro::Amount ddv;
    vindoro::Amount skupaj;
};

/** The totals of the stored invoices `ids` that have lines, by id, each under its own method. */
using DocumentTotalsSource = std::function<std::map<int, DocumentTotal> (SqlitetoXml& db, const juce::Array<int>& ids)>;

/** Handed down once at start-up by the invoices; empty: the amounts stay empty. */
void setDocumentTotalsSource (DocumentTotalsSource source);

/** The report's query up to its WHERE; its last column is the invoice id. Built once. Its DDV,
    Znesek and Skupaj come empty: fillExactTotals writes them. */
const juce::String& queryText();

/** Writes DDV, Znesek and Skupaj of every row of a result ("DATA" with "ITEM" rows, column "id")
    from the invoices' own totals; rows of invoices without lines keep them empty. */
void fillExactTotals (juce::XmlElement* data, SqlitetoXml& db);

/** The sums of one tab's invoices as the database holds them now. */
struct Sums
{
    vindoro::Amount total; // Skupaj, the invoices' own totals
    vindoro::Amount paid;  // Placano
};

class Conditions;

/** Reads the tab's invoices afresh on `db` (inside the caller's transaction, when it holds one)
    and sums them as the tab shows them; false when the query fails. */
bool sumStored (Conditions& conditions, SqlitetoXml& db, Sums& sums);

/** The translated name of payment method 1 to 7, empty for any other code. */
juce::String paymentMethodText (int method);

/** One tab's conditions: the period's first (start inclusive, end exclusive), then the issued
    invoices of the payment method, register and premise (each left out when 0 or less, a method
    outside 1 to 7 too), kinds 0 and 2. */
class Conditions : public PorociloPogoj
{
public:
    Conditions (int paymentMethod, int premise, int cashRegister);

    void setStartDate (const juce::String& text) override;
    void setEndDate (const juce::String& text) override;
    bool usesEndDate() const override { return true; }
    /** The WHERE tail: the conditions joined with " AND ", " ORDER BY r.leto,r.zaporedna" and the limit. */
    juce::String getPogoj() override;
    /** The caption of the tab for the current period; the end shown is the last day included. */
    juce::String caption() const;

    int getPaymentMethod() const { return paymentMethod; }

private:
    int paymentMethod, premise, cashRegister;
};
} // namespace cashreport
