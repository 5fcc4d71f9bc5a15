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

    /** The record of a row of racunRecordSelect: a missing number reads 0, a missing text empty,
        the fiscal flag by isFursText. */
    static RacunRecord fromRow (const juce::XmlElement& row);
};

/** The one query a document header is loaded with; the caller appends " WHERE " and a condition
    on the alias r (the document window uses "r.id=" and the id). */
extern const char* const racunRecordSelect;
