#pragma once
// The fiscal message of one issued invoice: the signed invoice request with the issuer's
// protective code (ZOI) and the 60 QR digits, recorded in fumessage, fuseller and fuinvoice, and
// the unique invoice identifier (EOR) the tax authority answers. An invoice whose exchange failed
// or never ended keeps its newest fuinvoice row without an EOR and is sent again as a subsequent
// submission, built from its earlier message as the journal keeps it, from any workstation.
#include "fiscal/Furs.h"
#include "fiscal/FursInvoiceData.h"

#include <memory>

class SQLtoXml;


/** An invoice message's reply handling: the EOR and the fuinvoice row that receives it. */
class Invoice_base : public Furs
{
public:
    explicit Invoice_base (SQLtoXml* db);

    /** checkErrors, then setEOR; runs inside sendMessage's final transaction. */
    void checkReply() override;
    /** Reads the EOR from the saved reply and writes it into the invoice's fuinvoice row. */
    void setEOR();
    /** The EOR, "NULL" until a verified reply was stored. */
    juce::String getEOR() const { return eor; }
    /** The fuinvoice row that receives the EOR. */
    int getInvoiceRowId() const { return invoiceRowId; }

    /** Before the invoice of fuinvoice row `row` is sent again: the reply its message got but
        never stored (its program killed after the reply, or the database refusing it), as this
        workstation's reply folder keeps it, gives that row its EOR. Only for a message whose
        exchange did not end "OK", and a reply that proves itself (its signature verifies, it
        answers that message and carries an EOR); stored as sendMessage stores a reply,
        `onVerified` in its transaction. False when there is none, nothing written; throws when
        storing it failed, and when the service answered that message but its reply, not kept,
        gives nothing here (answeredNotKept). Never inside a caller's transaction. */
    bool storeKeptReply (int row, const std::function<bool()>& onVerified);

    /** Throws the refusal to send again the invoice of fuinvoice row `row` when its message's
        journal says the service answered it but its reply could not be kept: the service may hold
        it registered, and a second sending would register it twice. Nothing otherwise. */
    static void refuseWhenAnsweredNotKept (SQLtoXml& db, int row);

protected:
    void storingFailed() override;
    /** The EOR could not be stored: journals it and throws, the reason the database gave (the
        disk's, another workstation's lock) named in the text. */
    [[noreturn]] void eorNotWritten();

    juce::String eor { "NULL" };
    int invoiceRowId = 0;
    juce::String tableName { "fuinvoice" };
};

class Invoice : public Invoice_base
{
public:
    /** Builds the request of a new invoice, its ZOI and QR digits, writes its journal row, seller
        rows and fuinvoice row in one transaction (a savepoint inside the caller's), writes the
        message file and signs it. Every check runs before the first write; any failure throws
        and leaves no row. `db` is not owned. */
    Invoice (const FursInvoiceData& data, SQLtoXml* db);

    /** A subsequent submission of the invoice of fuinvoice row `invoiceId`: the earlier message as
        its journal row keeps it, else as this workstation's file keeps it, else built again from
        the stored rows (its protective code computing again), checked whole against the service's
        schema and signed by the taxpayer it names, with a new message id, time and
        fu:SubsequentSubmit "1". Its journal row and a copy of row `invoiceId` claim the invoice
        for this workstation in one committed transaction before anything is signed: the invoice
        must still wait, `invoiceId` still be its newest row and no other workstation be sending
        it (a message still under way counts as sent by its workstation unless it is
        `abandonedClaim`, whose claim the caller watched stand past its time), else
        vindoro::fiscal::ClaimTaken and nothing written. Any refusal before the claim writes
        nothing either. Never inside a caller's transaction. */
    Invoice (const juce::String& earlierMessageId, const juce::String& invoiceId, SQLtoXml* db,
             const juce::String& abandonedClaim = {});

    juce::String getZOI() const { return zoi; }
    juce::String getFuID() const { return fuID; }
    juce::String getQR() const { return qr; }

    /** Computes the ZOI and the QR digits from the data, the invoice number and the premise mark.
        Throws myexceptions::openSSLException "Cannot create ZOI!". */
    void setZOI (const FursInvoiceData& data, const juce::String& invoiceNumber, const juce::String& premiseMark);

    /** The text the protective code signs. */
    static juce::String keyText (const FursInvoiceData& data, const juce::String& invoiceNumber,
                                 const juce::String& premiseMark);
    /** The 60 QR digits: the ZOI in decimal padded to 39 digits, the tax number, the issue time as
        local "%y%m%d%H%M%S" and the check digit (sum of the digits before it, modulo 10). */
    static juce::String qrDigits (const juce::String& zoi, const juce::String& taxNumber, juce::int64 issueTime);

    /** Registers the tables an issued invoice's booking writes. */
    static void addTables (SQLtoXml& db);

    /** The receipt printer's text grid of the QR digits. */
    static juce::String createQRString (const juce::String& qrDigits);

private:
    juce::String zoi { "NULL" };
    juce::String fuID;
    juce::String qr { "NULL" };

    struct BuiltRequest;
    /** Every check of the data, the request's tree, its fuID, ZOI and QR digits: nothing written. */
    BuiltRequest buildRequest (const FursInvoiceData& data);
    /** The message's journal row ("NI ok", holding the invoice for this workstation until its
        exchange may have ended) with the request as built; its id becomes mesid. */
    void insertJournal (const juce::String& request);
    void writeFilledFile (const juce::XmlElement& envelope);

    // The subsequent submission's steps (InvoiceResend.cpp).
    /** The earlier request's text from the first source that has it, checked whole; refuses with
        the reason and a word on what to do. */
    juce::String requestToSendAgain (const juce::String& earlierMessageId, int row);
    /** Refuses a kept request that is not the one its rows describe: its tax number, then every
        element of its fu:Invoice (issue time, number, premise, device, amounts, taxes, notes, the
        protective code computed again) compared with the request built again from the stored
        rows; the reason names the first field that differs. */
    void checkAgainstStoredRows (const juce::String& text, int row);
    /** The request of fuinvoice row `row` built again from the stored rows, whose protective code
        must come out as stored; refuses naming the workstation that issued the invoice. */
    juce::String rebuiltRequest (int row);
    /** The new message id, time and fu:SubsequentSubmit; the request's tax number, checked. */
    void markSubsequent (juce::XmlElement& envelope);
    /** The claim and the new rows, committed, or ClaimTaken. */
    void claimAndRecord (const juce::XmlElement& envelope, int row, const juce::String& abandonedClaim);
};
