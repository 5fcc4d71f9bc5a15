#pragma once
// One line of a bank statement (a row of table `transakcija`): its statement, the counterparty's
// account and the document it pays. A plain value, copied whole into the transaction editor and
// the payment routines; id -1 means not stored, a document id of 0 or less not linked.
#include "invoices/RacunRecord.h"
#include "partners/IbanRecord.h"

#include <optional>

class SqlitetoXml;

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
    juce::String bankref;           // the entry's facts as the statement gave them (read by selectWithFactsSql only)

    /** The record of a row of the transaction browser's query (its column aliases); without a row
        the record of none: id -1, account id -1, empty texts, zero amounts. */
    static TransakcijaRecord fromRow (const juce::XmlElement* row);

    /** The SELECT of a transaction with its account, holder, bank, statement and document, up to
        its WHERE: the transaction browser's rows and the one row an editor loads. */
    static const juce::String& selectSql();
    /** The same SELECT with the entry's facts as the statement gave them (`bankref`): for the
        payment search, which names the payer the statement names. */
    static const juce::String& selectWithFactsSql();
    /** Transaction `id` as stored now, read through `db` (inside the caller's transaction when it
        has one); nothing when there is no such row. */
    static std::optional<TransakcijaRecord> load (SqlitetoXml& db, int id);

    /** Whether `other` holds the same entry in everything an editor writes from: the document it
        pays (none for an id below 1), the amounts to the cent, the date, description, reference
        and account. */
    bool sameEntryAs (const TransakcijaRecord& other) const;
};
