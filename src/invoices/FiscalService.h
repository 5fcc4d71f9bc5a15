#pragma once
// What issuing a document asks of the tax authority's side, through one replaceable object (as
// the printing asks Ghostscript through GhostscriptApi): whether the cash-register period of the
// document is open, the fiscal message of a document built from its data, that message confirmed,
// and the e-invoice built. The program's object calls the fiscal layer; tests register a scripted
// one that records what it was handed.
#include "fiscal/ERacunData.h"
#include "fiscal/FursInvoiceData.h"
#include "fiscal/SigningSettings.h"
#include "invoices/RacunRecord.h"

#include <functional>
#include <memory>

class SqlitetoXml;
class SQLtoXml;

/** One built fiscal message of a document, kept until it is confirmed. */
class FiscalMessage
{
public:
    virtual ~FiscalMessage() = default;
    /** Premise, device and invoice number joined with "-". */
    virtual juce::String getFuID() const = 0;
    /** The protective code, 32 hexadecimal digits. */
    virtual juce::String getZOI() const = 0;
    /** The QR digits. */
    virtual juce::String getQR() const = 0;
    /** Sends the message once and returns the unique invoice identifier (EOR). `onVerified` runs
        in the one transaction that stores the reply: false undoes it. Throws an exception of the
        myException family when the exchange, the reply or the hook fails. */
    virtual juce::String confirm (std::function<bool()> onVerified) = 0;
    /** After confirm gave an EOR: why the reply it came in could not be kept (translated by parts,
        the file named), to be told beside it; empty when it was kept. */
    virtual juce::String replyNotKept() const { return {}; }
};

class FiscalService
{
public:
    virtual ~FiscalService() = default;

    /** Whether the document's date lies in an open cash-register period (see cashPeriodOpen). */
    virtual bool isOpen (const RacunRecord& racun, SqlitetoXml* db);
    /** The first setting that keeps a fiscal message from being signed or its reply proven. */
    virtual vindoro::fiscal::SigningGap signingGap();
    /** The label of the premise a document of premise row `premiseRow` is reported under (its
        current version) when the tax authority does not hold it registered; empty when it does,
        or when there is no such premise (the message's builder then says what is wrong). */
    virtual juce::String unregisteredPremise (int premiseRow, SqlitetoXml* db);
    /** Builds, stores and signs the fiscal message (a savepoint inside a caller's transaction).
        Throws an exception of the myException family with nothing of it kept. */
    virtual std::unique_ptr<FiscalMessage> build (const FursInvoiceData& data, SQLtoXml* db) = 0;
    /** Why the e-invoice of a document with these parties and lines could not be made now (parts
        for myexceptions::myException::translateMessage); empty when it can. */
    virtual juce::String whyNoEInvoice (const EInvoiceNeeds& needs);
    /** Builds, writes and signs the e-invoice; throws an exception of the myException family. */
    virtual void buildEInvoice (const ERacunData& data) = 0;
};

/** The object issuing asks: a registered one, else the program's (the fiscal layer). */
FiscalService& getFiscalService();
/** Registers the object (not owned); nullptr brings back the program's. Main thread only. */
void setFiscalService (FiscalService* service);

/** Whether the document still lies in an open cash-register period: the record handed to the
    fiscal layer's period check (closing::isOpen), which a failing query answers closed. */
bool cashPeriodOpen (const RacunRecord& racun, SqlitetoXml* db);
