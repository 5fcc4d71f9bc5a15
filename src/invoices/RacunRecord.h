#pragma once
// The header of one document as every document window holds it: one row of table racun with the
// labels of its cash register and business premise, the fiscal flag of its payment method and
// its total. Copied by value into printing, payments, stock booking and numbering, so its field
// order is shared by all of them. Numbers start at 0 and texts empty; loading a row or the
// defaults of a new document set every field.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

struct RacunRecord
{
    int id = 0;                       // 0 for a document not saved yet
    int glavna = 0;                   // journal entry booked at issuing
    int leto = 0;
    int zaporedna = 0;
    int tip = 0;                      // document kind
    int blagajnaid = 0;               // cash register row
    juce::String blagajna;            // its label
    juce::String oznaka;              // the document's label
    juce::String dobavnica;
    juce::String narocilnica;
    juce::String datum;
    juce::String datumopravila;       // date of supply
    juce::String datumvalute;         // due date
    juce::String datumprejeto;        // date received
    int avtor = 0;                    // party of the user who wrote it
    int kupecracun = 0;               // the buyer
    bool nacinplacilafurs = false;    // the payment method is reported to the tax authority
    int nacinplacila = 0;
    int kupecdostava = 0;             // the recipient
    int nacindostave = 0;
    vindoro::Percent popust;          // discount on the whole document
    juce::String besedilo;
    int status = 0;
    vindoro::Amount placanavrednost;  // paid so far
    juce::String datumplacila;
    juce::String seznamplacil;        // one line per recorded payment
    juce::String opombaplacila;
    vindoro::Amount skupaj;           // total with VAT after item and document discounts
    int fubprem = 0;                  // business premise row
    juce::String oznakapp;            // its label
    juce::String sklic;               // payment reference
    int metoda = 0;                   // how item totals are computed
    int kopija = 0;                   // copies printed since issuing
    juce::String stamp;               // the stored header and lines as loaded (racunStampSql); empty when not loaded
    juce::String paymentStamp;        // the stored status and payments as loaded (racunPaymentStampSql)
    juce::int64 popravek = 0;         // the token of a correction begun on it and not finished, 0 none

    /** The record of a row of racunRecordSelect: a missing number reads 0, a missing text empty,
        the fiscal flag by isFursText. */
    static RacunRecord fromRow (const juce::XmlElement& row);
};

/** The stored document whose id is `idColumn` (a column of the enclosing query) as one text, as an
    SQL expression: every header column a save writes, the correction token and the document it
    cancels, then each of its lines in id order (id, kind, article, link, code, name, quantity,
    unit, price, discount, VAT rate). Each column is written by its value, as the program reads
    it: a number as a number (NULL as 0, 2 as 2.0), a date as its moment, a text as text (NULL as
    empty), so that a save that changes nothing leaves it as it was; equal texts mean that nothing
    a window writes from or shows of the document was written since. The status, the payments and
    the copy count (which printing raises) are not in it. */
juce::String racunStampSql (const juce::String& idColumn = "r.id");

/** The same for the stored status and payments (paid amount, date, list and notes): what the
    payment operations and issuing move and a window only shows. */
juce::String racunPaymentStampSql (const juce::String& idColumn = "r.id");

/** The header query with the row's stamps beside it as "stamp" and "paymentStamp" and its
    correction token as "popravek", in one statement so that they are read at one moment;
    `condition` is on the alias r as for racunRecordSelect. */
juce::String racunRecordSelectWithStamp (const juce::String& condition);

/** The one query a document header is loaded with; the caller appends " WHERE " and a condition
    on the alias r (the document window uses "r.id=" and the id). */
extern const char* const racunRecordSelect;
