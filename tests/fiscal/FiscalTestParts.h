#pragma once
// What the fiscal tests share: a fresh database with the fiscal settings pointed at the test PKI
// and a work folder, the caller's query object, and PremiseMessage, a fiscal message that sends a
// fixed business-premise request (as the premise message will) with knobs for the faults.
#include "core/MyExceptions.h"
#include "db/SQLtoXml.h"
#include "fiscal/Furs.h"
#include "support/FiscalTestPki.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vtest
{
class PremiseMessage : public Furs
{
public:
    struct Options
    {
        juce::String idAttribute = " Id=\"data\"";  // on the request element
        juce::String premiseId = "PP1";              // "P-1" breaks the schema
        bool sign = true;
        juce::String taxNumber = FiscalTestPki::kTaxNumber; // whose premise it is
    };

    explicit PremiseMessage (SQLtoXml* queryObject) : PremiseMessage (queryObject, Options {}) {}

    PremiseMessage (SQLtoXml* queryObject, const Options& options) : Furs (queryObject)
    {
        messageId = newMessageId();
        const auto time = stampMessageTime();
        soapAction = "SOAPAction: /invoices/register";
        if (! insertJournalRow (kKindBusinessPremise))
            throw std::runtime_error ("no journal row");
        if (writeMessageFile (requestText (messageId, time, options)).has_value())
            throw std::runtime_error ("message file not written");
        if (options.sign)
            signMessage();
    }

    void checkReply() override { checkErrors(); }

    static juce::String requestText (const juce::String& id, const juce::String& time, const Options& options)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:fu=\"http://www.fu.gov.si/\">"
               "<soapenv:Body><fu:BusinessPremiseRequest" + options.idAttribute + ">"
               "<fu:Header><fu:MessageID>" + id + "</fu:MessageID><fu:DateTime>" + time + "</fu:DateTime></fu:Header>"
               "<fu:BusinessPremise><fu:TaxNumber>" + options.taxNumber + "</fu:TaxNumber>"
               "<fu:BusinessPremiseID>" + options.premiseId + "</fu:BusinessPremiseID>"
               "<fu:BPIdentifier><fu:PremiseType>A</fu:PremiseType></fu:BPIdentifier>"
               "<fu:ValidityDate>2018-02-04</fu:ValidityDate>"
               "<fu:SoftwareSupplier><fu:TaxNumber>87654321</fu:TaxNumber></fu:SoftwareSupplier>"
               "</fu:BusinessPremise></fu:BusinessPremiseRequest></soapenv:Body></soapenv:Envelope>\n";
    }

    /** The signed message as it will go, changed after signing: a request the service must refuse. */
    void changeSignedMessage (const std::string& from, const std::string& to)
    {
        if (const auto at = signedMessage.find (from); at != std::string::npos)
            signedMessage.replace (at, from.size(), to);
    }
    const juce::String& filled() const { return filledFile; }
    const juce::String& keyPath() const { return keyFile; }
    const juce::String& certPath() const { return certFile; }
    bool holdsCertificate() const { return certificate != nullptr; }
};

/** What a premise message built with these options and sent once threw, as the text the windows
    translate; empty when it ended verified. */
inline juce::String thrownBySending (SQLtoXml& query, const PremiseMessage::Options& options = {})
{
    try
    {
        PremiseMessage message (&query, options);
        message.sendMessage();
    }
    catch (const myexceptions::myException& e)
    {
        return juce::String::fromUTF8 (e.what());
    }
    return {};
}

/** A fresh database and a work folder, the fiscal settings pointed at the test PKI. */
struct FiscalWork
{
    FreshDatabase database;
    TempFolder work;
    SQLtoXml query;

    FiscalWork() { FiscalTestPki::get().configure (settings(), work.get()); }
    juce::PropertiesFile& settings() { return database.settings().user(); }

    /** One column of the message's journal row. */
    juce::String journal (int mesid, const juce::String& column)
    {
        return query.sqlQueryString ("SELECT " + column + " FROM fumessage WHERE id=" + juce::String (mesid));
    }
    int journalRows() { return (int) query.sqlQueryInt ("SELECT count(*) FROM fumessage"); }
};
/** The working folder and the system's temporary folder (TMPDIR, open to all as /tmp is), each an
    empty folder of its own while this lives, so that whatever a message or an e-invoice leaves in
    either shows; both are put back afterwards. */
class ScratchPlaces
{
public:
    ScratchPlaces()
    {
        ::chmod (temporary.get().getFullPathName().toRawUTF8(), 01777);
        if (const char* value = std::getenv ("TMPDIR"))
            savedTmpdir = value;
        savedWorking = juce::File::getCurrentWorkingDirectory();
        setenv ("TMPDIR", temporary.get().getFullPathName().toRawUTF8(), 1);
        working.get().setAsCurrentWorkingDirectory();
    }
    ~ScratchPlaces()
    {
        savedWorking.setAsCurrentWorkingDirectory();
        if (savedTmpdir.has_value())
            setenv ("TMPDIR", savedTmpdir->c_str(), 1);
        else
            unsetenv ("TMPDIR");
    }

    /** Everything in either folder, by name. */
    juce::StringArray leftOver() const
    {
        juce::StringArray names;
        for (const auto* folder : { &working, &temporary })
            for (const auto& entry : folder->get().findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
                names.add (entry.getFullPathName());
        return names;
    }

    TempFolder working, temporary;

private:
    std::optional<std::string> savedTmpdir;
    juce::File savedWorking;
};
} // namespace vtest
