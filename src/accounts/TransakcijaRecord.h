#pragma once
// One line of a bank statement (a row of table `transakcija`): its statement, the counterparty's
// account and the document it pays. A plain value, copied whole into the transaction editor and
// the payment routines; id -1 means not stored, a document id of 0 or less not linked.
#include "invoices/RacunRecord.h"
#include "partners/IbanRecord.h"

struct TransakcijaRecord
{
    int id = 0;
    int bizpisek = 0;               // the statement's row
    juce::String bizpisekOznaka;    // its label
    RacunRecord racun;              // from a row only id and oznaka are filled
    juce::String oznaka;            // description
    juce::String datum;             // booking date, DateTime text
    juce::String sklic;             // payment reference
    double dobro = 0;               // credited to the own account
    double breme = 0;               // debited from it
    IbanRecord iban;                // the counterparty's account
    bool active = false;

    /** The record of a row of the transaction browser's query (its column aliases); without a row
        the record of none: id -1, account id -1, empty texts, zero amounts. */
    static TransakcijaRecord fromRow (const juce::XmlElement* row);
};
