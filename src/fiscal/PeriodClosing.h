#pragma once
// Period closings of a cash register (table `zakljucek`): the moment of the last closing of a kind,
// premise and register, whether a document still lies in an open period, and the one INSERT that
// stores a closing. A period runs from its start, inclusive, to its end, exclusive: a document
// dated exactly at a closing moment belongs to the next period and stays open.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <functional>

class SqlitetoXml;

namespace closing
{
/** What the period check reads of a document (the invoices hand it down from their record). */
struct Document
{
    int id = 0;
    int tip = 0;
    juce::String datum;
    juce::String datumprejeto;
    int nacinplacila = 0;
    int fubprem = 0;
    int blagajna = 0;
};

/** A closing as the closing window stores it. */
struct Closing
{
    int kind = 1;
    int author = 0;
    int premise = 0;
    int cashRegister = 0;
    vindoro::Amount total;
    vindoro::Amount paid;
    juce::String end;
};

constexpr const char* kNoClosingYet = "ni se vnosov v tabelo zakljucek";
constexpr const char* kCannotCheck = "ERROR: obdobja ni mogoce preveriti";
/** The start of the first period: sorts as text before every stored moment. */
constexpr const char* kBeforeFirstClosing = "1970:01:01 12:00:00";

/** The closing kind whose periods hold a payment method: 1 (cash register) for cheque, cash and
    card (1, 2, 3), the same group the closing's tabs list; 2 for every other method. */
int kindOf (int paymentMethod);

/** True while the document's date is at or after the last closing of its kind, premise (any
    version of its label) and register (a premise or register of 0 or less is any). Kinds 0 and 2 are judged by `datum`, 10
    and 12 by `datumprejeto`; every other kind is always open. No closing yet is open; a query that
    fails is closed (logged kCannotCheck), so a document is never changed unchecked. On `db`, or a
    query object of its own when null. */
bool isOpen (const Document& document, SqlitetoXml* db);

/** The moment of the last closing of the kind, premise and register (-1: any premise or register),
    or kBeforeFirstClosing when there is none or it cannot be read. */
juce::String zadnjiDatumZakljucka (int kind, int premise, int cashRegister, SqlitetoXml* db = nullptr);

constexpr const char* kEndNotAfterLast = "the end of the period must lie after the last closing";

/** Sets a closing's total and paid from the stored rows, on the query object it is given. */
using Summing = std::function<bool (SqlitetoXml& db, Closing& closing)>;

/** Stores the closing with one INSERT in its own transaction; false with the reason in `error`.
    An end that does not lie after the last closing of the kind, premise and register (read in
    the same transaction) is refused with kEndNotAfterLast, translated; `sum`, when given, then sets
    the closing's figures inside that transaction, from the rows as they are then. */
bool store (const Closing& closing, juce::String& error, const Summing& sum = {});
} // namespace closing
