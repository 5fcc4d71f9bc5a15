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

protected:
    void storingFailed() override;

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

    /** A subsequent submission: the earlier message as its journal row keeps it (its file in this
        workstation's folder for a row that does not) with a new message id, time and
        fu:SubsequentSubmit "1", a new journal row and a copy of the fuinvoice row `invoiceId`,
        committed before it returns (a savepoint inside a caller's transaction). */
    Invoice (const juce::String& earlierMessageId, const juce::String& invoiceId, SQLtoXml* db);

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

    /** The message's journal row ("NI ok") with the request as built; its id becomes mesid. */
    void insertJournal (const juce::String& request);
    void writeFilledFile (const juce::XmlElement& envelope);
};
