#pragma once
// Issuing a document, all or nothing: in one transaction the period and stock checks, the save
// (a stored draft takes the next free number too), the fiscal message built, the lock, the journal
// entry, the stock movements, the label, reference and status, and the whole payment when the user
// said it was paid. Finishing a correction requires the correction the window holds to be the one
// stored; a counter document requires its document not to be cancelled or countered already. The exchange with the tax authority never runs inside it: the message is
// confirmed after the commit, and the confirmation moves the status on in the reply's own
// transaction. What the window asked and checked comes in the request; what it shows afterwards
// comes back in the outcome. Texts are translation keys.
#include "invoices/FiscalService.h"
#include "invoices/FiscalSteps.h"
#include "invoices/RacunRecord.h"
#include "invoices/RacunTotals.h"

#include <memory>

class SQLtoXml;

struct IssueRequest
{
    RacunRecord record;          // the window's record, the picked dates in it
    juce::String label;          // the label field
    juce::String reference;      // the payment-reference field
    bool claim = false;          // a claim or liability
    bool correctMode = false;    // finishing a correction: number and journal entry kept
    bool paid = false;           // "Is paid?" answered Yes
    bool fiscal = false;         // a reported payment method of a VAT-registered company (a company chosen: issuing stops
                                 // a sale when none is)
    int izvorniId = 0;           // the document a corrective one refers to
    int cancels = 0;             // the document this counter document cancels (stored with it)
    // The window's notes for the fiscal message; its amounts come from the stored totals, as the
    // page's do, never from the window's fields.
    juce::String notes;
};

struct IssueOutcome
{
    bool ok = false;                          // issued and committed
    juce::String error;                       // translation key of the stop
    juce::String fiscalFailure;               // the message builder's own text, when it threw
    juce::String unregisteredPremise;         // the label of the premise the service does not hold registered
    vindoro::fiscal::SigningGap signingGap;   // the setting a fiscal message could not be made without
    juce::String eInvoiceFailure;             // why the e-invoice could not be made, translated
    bool paymentRefused = false;              // issued, but the payment was not recorded
    juce::String paymentRefusal;              // why, translated (never empty when refused)
    RacunRecord record;                       // as stored (valid when ok)
    std::unique_ptr<FiscalMessage> message;   // built and committed, to be confirmed
    DDVVrstica vat[3];
    vindoro::RacunTotals totals;
    juce::int64 issueTimeMs = 0;
};

/** The stop of a document whose premise is not registered with the tax authority: its text (with
    the premise's label for "%s") says where the premise is registered, the one way out. */
inline constexpr const char* kPremiseNotRegisteredStop = "premise_not_registered_where";

/** The stop of a document that a missing setting leaves undecided: a sale with no company chosen
    to say whether it carries VAT and whether it is verified, or a verified one whose message could
    not be made: no certificate, password or CA file to sign it and prove the reply, no premise or
    register it names, no user's tax number (`signingGap` names the one to fix). Said as where that
    setting is set. */
inline constexpr const char* kSigningSettingStop = vindoro::fiscal::kSettingMissing;

/** The journal operation of a document kind (claims and liabilities 33), 0 for an unknown kind. */
int issueOperation (int tip, bool claim);
/** The record field that dates the journal entry of that kind. */
juce::String issueJournalDate (const RacunRecord& record, bool claim);

/** Issues the document on the item list's query object and rows. On a stop nothing is kept, the
    rows are as they were and the error says why; the record is taken from the request, never
    changed in place. */
IssueOutcome issueDocument (const IssueRequest& request, SQLtoXml& list);

/** The checks of issuing alone, against the stored rows, with nothing written: the stop the issue
    would meet before its first write (ok when none), so that the window asks its questions only of
    a document that can be issued. The issue runs them again under its own lock. */
IssueOutcome checkIssue (const IssueRequest& request, SQLtoXml& list);

/** The fiscal data of a document built into a message (a savepoint inside the caller's
    transaction): the message, or null with the builder's translated text in `failure` and, where
    asked, its refusal as the builder named it in `refusal`. */
std::unique_ptr<FiscalMessage> buildFiscalMessage (const FiscalDataInput& input, SQLtoXml* db, juce::String& failure,
                                                   juce::String* refusal = nullptr);

/** The fiscal data input of a stored document: its premise and register as stored with it (the
    premise's current version), the operator from the settings and the own company's tax number;
    the texts given (empty: the totals') for the amounts, notes and reference row as the caller
    has them. */
FiscalDataInput fiscalInputFor (int racunId, juce::int64 issueTimeMs, const DDVVrstica (&vat)[3], const juce::String& finalText,
                                const juce::String& totalText, const juce::String& notes, int referenceRow);

/** Sends the message once; when the reply is verified, 41 becomes 40 (51 50, 61 60) in the reply's
    own transaction. Returns the EOR; throws an exception of the myException family otherwise. */
juce::String confirmIssued (FiscalMessage& message, int racunId);
