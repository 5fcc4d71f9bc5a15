#pragma once
// What a document hands the tax authority's side: the fiscal data of its message and the record
// of its e-invoice, built from the document's own amounts and texts. Pure functions, so what is
// sent can be read back in a test without building a message.
#include "fiscal/ERacunData.h"
#include "fiscal/FursInvoiceData.h"
#include "invoices/RacunTotals.h"

class SqlitetoXml;
class SQLtoXml;
struct RacunRecord;

struct FiscalDataInput
{
    juce::String companyTaxNumber;   // the own company's, as stored
    juce::int64 issueTimeMs = 0;     // the issue moment
    juce::String deviceId;           // the label of the register the document was numbered on
    int racunId = 0;
    int premiseId = 0;
    juce::String finalText;          // the "Final" field: the amount to pay
    juce::String totalText;          // the total after the document discount
    juce::String operatorTaxNumber;
    juce::String notes;              // the document's free text
    DDVVrstica vat[3];               // VAT kinds 1, 2 and 3
    int referenceRow = 0;            // the referred invoice's fuinvoice row; 0 none
};

/** A field's amount text as the message takes it: either separator read, digits past the second
    decimal cut, written with two decimals and a point; "NULL" for no number. */
juce::String fiscalAmountText (const juce::String& fieldText);

/** The fiscal data of a document: set afresh (reset) and filled from the input; a VAT kind's line
    only when its amount is given, the exempt amount (the total after the document discount) only
    when neither VAT line nor the flat-rate compensation is. */
FursInvoiceData makeFursInvoiceData (const FiscalDataInput& in);

/** The newest fuinvoice row of a document, 0 for none. */
int latestFiscalRow (SqlitetoXml& db, int racunId);

/** What a document's page and its receipt print of its fiscal messages: the protective code, the
    EOR and the QR digits of its newest fuinvoice row (the EOR empty while unconfirmed) with the
    issue time that row's message carried; and for a counter document the invoice it cancels, by
    its label and the issue time that invoice's message carried. Issue times as printedIssueTime
    writes them (empty when unknown). */
struct PrintedFiscalMarks
{
    juce::String zoi, eor, qr, issued;
    juce::String cancelsLabel, cancelsIssued;
};
PrintedFiscalMarks printedFiscalMarks (SqlitetoXml& db, int racunId);

/** An issue time in the message's form as documents print it: the date in the language's form
    (translate ("%Y-%m-%d")) and the time to the second; empty for anything else. */
juce::String printedIssueTime (const juce::String& sent);

/** What the e-invoice of a document about to be issued is made from: the own company (`company`),
    the document's buyer and recipient, and the unit and description of each line of the item list
    that is not marked deleted. */
EInvoiceNeeds eInvoiceNeedsOf (const RacunRecord& record, int company, SQLtoXml& list);

/** The e-invoice record of an issued invoice. */
ERacunData makeERacunData (int racunId, int company, int buyer, int recipient, const DDVVrstica (&vat)[3],
                           const juce::String& notes, const juce::String& label, const vindoro::RacunTotals& totals);
