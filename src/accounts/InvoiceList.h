#pragma once
// What the lists of issued and received documents compute without a window: the list's one SELECT,
// its columns, the WHERE tail a filter state gives, the stored filter keys and their clamps, the
// three totals of the listed rows and the colour of a row by its state. The list window in gui/
// holds the widgets and calls these; the print of the list reads its sums from here too.
#include "core/Amount.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <optional>

class SqlitetoXml;

namespace vindoro::InvoiceList
{
/** The list SELECT up to its WHERE, built once. It reads no line: `Znesek`, `DDV` and `Skupaj`
    come empty and fillTotals writes them. */
const juce::String& selectText();

/** Hears how far the totals of a long list have come (`done` of `total` listed rows; `total` 0
    while the rows themselves are being read) and answers whether to go on: false stops the read. */
using ReadProgress = std::function<bool (int done, int total)>;

/** Writes `Znesek` (the total after both discounts), `DDV` (the VAT by the document's method) and
    `Skupaj` (their sum) of each row of `data` (a result's "DATA") from its document's totals
    (RacunTotals over its stored lines, discount and method), so a listed document shows what its
    page and fiscal message show. Rows are found by "id"; a document without lines keeps them empty.
    The lines are read for the listed documents only, in batches, each told to `progress`. False
    (and the amounts left empty from the batch on) when they could not be read or `progress` stopped. */
bool fillTotals (SqlitetoXml& query, juce::XmlElement* data, const ReadProgress& progress = {});

/** The rows of selectText() + `tail` with their totals written; nothing when the query failed. */
std::unique_ptr<juce::XmlElement> fetch (SqlitetoXml& query, const juce::String& tail);

/** The result columns of selectText(), in their order: column id n is the (n-1)th. */
const juce::StringArray& columnNames();
/** The list SELECT computing only the columns `names` names, "id" always, and none of the amounts
    (fillTotals writes them): each column reads as in selectText(), and the joins no column reads
    cost nothing. */
juce::String selectOf (const juce::StringArray& names);
/** The columns a list must read to show the columns `shown`: those, what the list itself reads of
    every row (kind, state, journal entry, label, due date, paid sum) and every result column that
    `tail` names in its conditions. */
juce::StringArray columnsToRead (const juce::StringArray& shown, const juce::String& tail);
/** The rows of selectOf (`names`) + `tail` with their totals written, its COLUMNS those of the full
    SELECT in their places (a column read keeps what the read says of it), so that the rows are
    the full SELECT's with only the named cells; nothing when the read failed or was stopped. */
std::unique_ptr<juce::XmlElement> fetchColumns (SqlitetoXml& query, const juce::String& tail, const juce::StringArray& names,
                                                const ReadProgress& progress = {});

/** The document's VAT by its method, read in SQL from "racun AS r" and the document's own lines,
    for a query that must compare or sum it in SQL (the quick payments' totals). */
const juce::String& ddvExpression();
/** The sum of the document's rounded line nets. */
const juce::String& znesekExpression();
/** The document's total by its method. */
const juce::String& skupajExpression();

/** One shown column of the list: result name, display type code and width in characters. */
struct ShownColumn
{
    const char* name;
    int type;
    int width;
};
/** The shown columns in result order, and the hidden ones; both column specs use them. */
const std::vector<ShownColumn>& shownColumns();
const std::vector<const char*>& hiddenColumns();
/** Result-column ids (from 1) a new list hides, leaving Leto, oznaka, Rok, Kupec, Skupaj, Placano. */
const std::vector<int>& initiallyHiddenColumnIds();

constexpr const char* kIssuedPrefix = "izdaniracuni_";
constexpr const char* kReceivedPrefix = "prejetiracuni_";

/** The filters as the window's panel holds them. The optional sections apply only while open. */
struct Filter
{
    int tip = -1;          // kind, 3 and 13 a kind pair; -1 none
    int leto = -1;         // year; -1 none
    juce::String oznaka;   // part of the label; empty none

    bool useCalendar = false;
    juce::Time start, end; // the first and the last day of the VAT-date period, both included

    bool useCountry = false;
    int drzava = 0;        // country id; below 1 none
    int trg = 0;           // market: 1 home, 2 other EU countries, 4 outside the EU; else none

    bool useParty = false;
    int partyId = 1;       // below 2 none

    bool useDue = false;
    juce::String dueDays;  // days past the due date; empty none
};

struct Where
{
    /** " WHERE … ORDER BY r.id DESC" (with " LIMIT 1" when only the kind narrows the list); nothing
        when no filter applies, and then the list is not queried. */
    std::optional<juce::String> tail;
    /** The period was applied: the year filter no longer counts and the year field empties. */
    bool usedCalendar = false;
    /** The rows may come from more than one year: no year, no period of a year at most (its first
        and last day counted) and not only the newest document narrow them. */
    bool acrossYears = false;
};

/** The WHERE tail of the filter state. The label's single quotes are doubled; both sides of the
    label test are upper-cased. */
Where buildWhere (const Filter& filter);

/** "YYYY-MM-DD 00:00:00" of the day `day` falls on, and of the day after it (safe across a 23- or
    25-hour day). */
juce::String dayStart (juce::Time day);
juce::String nextDayStart (juce::Time day);

/** The year field's text as a filter: -1 for an empty text, 1 to 2499 as typed, nothing (refused,
    the caller warns and keeps what it had) for anything else. */
std::optional<int> yearFromText (const juce::String& text);

/** The kind read from the settings, clamped to the list: an issued list (":tip") above 9 gives 3, a
    received list (":tip2") below 10 gives 13; the base list takes it as stored. */
enum class Mode
{
    base,
    issued,
    received
};
int clampStoredKind (int stored, Mode mode);

/** The 14 stored filter keys (after the window's component name). */
struct StoredFilters
{
    int tip = 3;
    juce::String leto { "2016" };
    juce::String oznaka;
    bool useCalendar = false;
    juce::String startDate, endDate;
    int drzava = 0, trg = 0;
    bool useCountry = false;
    int partyId = 1;
    bool useParty = false;
    juce::String dueDays;
    bool useDue = false;

    /** Read under "PregledBazeRacun" with the defaults; the kind key and clamp follow the mode. */
    static StoredFilters load (juce::PropertiesFile& settings, Mode mode);
    /** Written under `name` (the window's component name as it closes). */
    void save (juce::PropertiesFile& settings, const juce::String& name, Mode mode) const;
};

/** The overdue, not-yet-due and paid totals of the listed documents. */
struct Totals
{
    Amount openNet, openVat, intimeNet, intimeVat, paidNet, paidVat;

    /** Adds one listed document. Left out: status below 30 (new, being issued, cancelled) and a zero
        net amount. The paid part p is split over net e and VAT v by the largest remainder on |e|
        and |v|, so both parts add up to p exactly; the unpaid rest is not yet due while `rok` is at
        or after `now`, else overdue (an unreadable `rok` counts as overdue). */
    void add (int status, Amount e, Amount v, Amount p, const juce::String& rok, juce::Time now);
    /** The same with the due date already judged. */
    void add (int status, Amount e, Amount v, Amount p, bool overdue);

    /** Every row of a result's "DATA" not flagged deleted, by its status, Znesek, DDV, Placano and Rok. */
    static Totals ofRows (const juce::XmlElement* data, juce::Time now);
};

/** Whether the due date `rok` is before `now`; an unreadable text counts as past. */
bool isOverdue (const juce::String& rok, juce::Time now);

/** The colour a row of status `status` is painted with, over the selection colour. */
struct RowColour
{
    juce::Colour colour;
    float alpha = 1.0f;
};
RowColour rowColour (int status, const juce::String& rok, juce::Time now);

/** The sum of amount texts as the totals show them ("1,50" or "1.50"; digits past the second
    decimal cut), written with the language's separator. */
Amount sumOfTexts (const juce::StringArray& texts);

/** The name of a kind or kind pair as the all-kinds table gives it; empty for a value it lacks. */
juce::String kindName (int kind);
} // namespace vindoro::InvoiceList
