#pragma once
// The quick payment table without its window: the one query over the chosen invoices, the amount
// each owes as every payment road works it out (the gross, the net of a purchase whose VAT is
// settled by reverse charge), the WHERE tail of the chosen ids, and the Save of the changed rows.
// The Save checks what was typed before it takes the write lock and every stored invoice under
// it before it writes anything, then takes back the old payments and books the new ones of all
// rows in the same transaction, so a refused or failed row leaves every invoice as it was. A row
// whose invoice's payments were written since the table loaded it (its payment stamp) is left
// out and named, and the other rows are booked: its amounts were typed against what it showed.
// A row that would leave an invoice paid less than its linked bank entries paid is refused: that
// payment moves with the entry, in the transaction editor.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

class SQLtoXml;
class SqlitetoXml;

namespace vindoro::QuickPaymentTable
{
/** The SELECT of the 23 columns and the rows' payment stamps (a 24th, hidden), up to its WHERE,
    built once. */
const juce::String& queryText();

/** Every row's "Skupaj" becomes its invoice's amount due, as every payment road pays it. */
void showAmountsDue (SqlitetoXml& db, juce::XmlElement* data);

/** " WHERE r.id=…" for one id, " WHERE r.id IN (…)" for more, in the order given, " WHERE 0" for none. */
juce::String whereSuffix (const juce::Array<int>& ids);

/** The ids of the chosen rows of a list (row indices `selected`; none chosen: every row), walked
    from the last row to the first; ids below 1 are left out. */
juce::Array<int> chosenIds (const juce::XmlElement* data, const juce::Array<int>& selected);

constexpr const char* kBadDate = "datum placila ni veljaven";
constexpr const char* kWrongSign = "Znesek za placilo ni podan";
constexpr const char* kNotIssued = "Racun ni izdan";
constexpr const char* kPaymentFailed = "Ni uspelo shraniti placila";

/** One changed row as the Save reads it. */
struct Change
{
    int id = 0;
    int tip = 0;
    juce::String oznaka;
    Amount skupaj;
    juce::String seznamplacil;
    juce::String datumPlacilaBackup;
    /** What was paid when the table was loaded, taken back first. */
    Amount staro;
    /** What is paid after the Save: "Placano", or what the row showed due when "placaj" is 1. */
    Amount novo;
    /** "placaj" is 1: the whole invoice is paid, the amount it owes as stored when the Save runs. */
    bool wholeDue = false;
    /** The payment date as typed ("DatumPlacila"). */
    juce::String datumPlacila;
    /** The invoice's status and payments as the table loaded them (racunPaymentStampSql). */
    juce::String paymentStamp;
};

/** The changed rows: not marked deleted and marked modified, from the last row to the first. */
std::vector<Change> changesOf (const juce::XmlElement* data);

/** The stored form of a typed payment date ("%Y-%m-%d" for a day, "%Y-%m-%d %H:%M:%S" with a
    time; an empty text is today); nothing for a text that is no date. */
std::optional<juce::String> paymentDate (const juce::String& typed);

struct Outcome
{
    bool ok = false;
    /** The reason shown after "Error occured: ", translated, with the row's label. */
    juce::String error;
    int changed = 0;
    /** The rows refused because their invoice's payments were written since the table loaded
        them, each the reason with the row's label; the other rows were booked. */
    juce::StringArray changedMeanwhile;
};

/** Checks every change, then books all of them in one transaction on `db`; a whole invoice paid
    pays the amount it owes, read inside that transaction. A change whose invoice's payment stamp
    is no longer the loaded one is not booked but named in `changedMeanwhile`. */
Outcome save (SQLtoXml& db, const std::vector<Change>& changes);

/** Takes back `change.staro` and books `change.novo` of one invoice on `db`, inside the caller's
    transaction; false with the reason in `error`. */
bool applyPaymentChange (SQLtoXml& db, const Change& change, juce::String& error);
} // namespace vindoro::QuickPaymentTable
