#pragma once
// A payment reminder without its window: which listed invoices it keeps, its parties and totals as
// the rows give them, and its booking. The booking posts the journal entry of operation 35, the
// reminder row and one line per invoice in one transaction, so a failure leaves no entry, header
// or line behind and the next OK starts from a clean slate. Owned by the reminder window, which
// reads its fields and hands them here; the rows are the reminder table's row tree ("DATA").
#include "core/Amount.h"
#include "core/DateTime.h"

#include <juce_core/juce_core.h>

#include <vector>

class SQLtoXml;

namespace vindoro::PaymentReminder
{
/** The journal's operation type of a reminder. */
constexpr int kOperation = 35;

constexpr const char* kNoTable = "Manjka tabela postavk";
constexpr const char* kHeaderFailed = "Napaka pri shranjevanju opomina";
constexpr const char* kLineFailed = "Napaka pri shranjevanju opomina2";

/** The invoice ids of `rows` in `selected` (row indices), gathered from the last row to the first;
    ids below 1 are left out. */
juce::Array<int> selectedIds (const juce::XmlElement* data, const juce::Array<int>& selected);

/** Marks "deleted" every row whose id is missing, below 1 or not in `ids`, so that the caller can
    take them out of its tree; answers how many were marked. */
int markRowsNotIn (juce::XmlElement* data, const juce::Array<int>& ids);

/** Whether the rows are made out to more than one buyer (`kupecracun`, 1 when missing). */
bool severalBuyers (const juce::XmlElement* data);

struct Parties
{
    int kupec = 1;
    int prejemnik = 1;
};
/** Party 1 for both with several buyers; else the buyer and the recipient of the last row not
    marked deleted (1 for a missing one). */
Parties defaultParties (const juce::XmlElement* data, bool several);

struct Totals
{
    Amount skupaj, placano, obresti, stroski, zaPlacilo;
};
/** The totals of the rows not marked deleted, with the typed interest and costs (either decimal
    separator, digits past the second decimal cut; unreadable text counts 0). */
Totals totalsOf (const juce::XmlElement* data, const juce::String& obresti, const juce::String& stroski);

struct Line
{
    int racun = 0;
    Amount znesek, placano;
};
/** One line per row not marked deleted, from the last row to the first. */
std::vector<Line> linesOf (const juce::XmlElement* data);

struct Reminder
{
    juce::String oznaka;
    Amount stroski, obresti;
    DateTime datum, rok;
    juce::String opombe;     // notes
    juce::String besedilo;   // the reminder text
    std::vector<Line> lines;
};

struct Saved
{
    bool ok = false;
    /** A translation key; empty when saved. */
    juce::String error;
    int glavna = 0;
    int opomin = 0;
};

/** Books the reminder on `db`: the journal entry at `journalTime`, the header and the lines, all
    or nothing. */
Saved save (SQLtoXml& db, const Reminder& reminder, const DateTime& journalTime);
} // namespace vindoro::PaymentReminder
