#pragma once
// What the invoice window hands the e-invoice builder for one issued invoice: the invoice and its
// three parties by id, the invoice's VAT lines and totals as it computed them, a tax note, the
// prepaid amount and the label. A value type; ESlog takes its own copy.
#include "core/Amount.h"
#include "vat/DDVVrstica.h"

#include <juce_core/juce_core.h>

#include <vector>

struct ERacunData
{
    int racun = 0;        // racun.id
    int izdajatelj = 0;   // stranka.id of the own company
    int prejemnik = 0;    // stranka.id of the invoicee
    int narocnik = 0;     // stranka.id of the buyer
    /** The invoice's VAT lines by rate kind, as the fiscal message gets them: "NULL" three times
        for a kind the invoice does not use. Their VAT amounts add up to `ddv`. */
    DDVVrstica final_vat[3];
    juce::String davcniTekst;  // written as the tax note; empty for none
    vindoro::Amount predplacilo;
    juce::String oznaka;       // premise mark, "-", register mark, "-", number: the files' stem
    /** The invoice's own totals under its VAT method, after the document discount, as every
        other page of the invoice shows them: the taxable amount and the VAT. */
    vindoro::Amount osnova;
    vindoro::Amount ddv;
};

/** What the e-invoice of a document about to be issued is made from besides the settings: its three
    parties by id (stranka.id) and each line's unit and description. */
struct EInvoiceNeeds
{
    int izdajatelj = 0;
    int prejemnik = 0;
    int narocnik = 0;
    struct Line
    {
        juce::String enota;
        juce::String naziv;
    };
    std::vector<Line> lines;
};
