#pragma once
// The tax authority's fiscal-verification service as the program meets it, on a loopback HTTPS
// stand-in with the test PKI: it wants a client certificate from the test CA, checks each request
// (headers, schema, enveloped signature with the TLS client certificate, tax number, protective
// code) and answers a reply signed by its own xmlsec calls, or a signed fu:Error. A fault set with
// `inject` spoils the next answer. It remembers the invoice numbers it verified and refuses one that
// comes again with another protective code, and refuses a reference to an invoice it did not verify
// with the issue time the reference names. Every request is kept with its verdicts.
#include "support/HttpsStandIn.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vtest
{
class FiscalStandIn
{
public:
    enum class Fault
    {
        none,
        http500,          // 500 with a SOAP fault
        hold,             // no answer for kHoldMs (cut short by releaseHeld() or when the stand-in stops)
        unsignedReply,    // a well-formed reply without a signature
        untrustedSigner,  // signed by the second CA's signer, whose name is the expected one
        encipheringSigner, // signed under the expected name by a certificate for key encipherment only
        otherOrganisationSigner, // signed under the expected common name by another organisation's certificate
        utf8Signer,       // signed by the signer's key under FiscalTestPki::kUtf8SignerSubject
        nulSigner,        // signed by the signer's key under a common name with a NUL inside (FiscalTestPki::kNulSignerName)
        longError,        // a signed fu:Error whose message is longErrorMessage()
        altered,          // signed, then its content changed
        decoy,            // a valid signature over another element; the reply itself unsigned
        malformed,        // not XML
        externalEntity,   // a DOCTYPE naming an outside DTD and a file entity (file set in entityFile)
        otherPrefixes,    // "S:" for SOAP and "ns2:" for the service's namespace
        noBody,           // the signed response straight under the envelope
        noUniqueInvoiceId, // an invoice reply without fu:UniqueInvoiceID
        keyValueOnly,     // signed by a key made for this reply, which travels as KeyValue only
        companySigned,    // signed with the company's own client certificate (from the same CA)
        dtdRepointsId,    // an internal DTD makes "Id" of a signed decoy an ID: "#data" resolves
                          // there, while the Body's reply (with an EOR of its own) is unsigned
        outsideReference, // the signature's reference names an address of outsideUrl()
        otherMessageId,   // a valid signed reply that answers another MessageID
        otherKind,        // an invoice answered by a premise reply and the other way round
        replay,           // the previous reply again, byte for byte
        repeatedEor,      // a reply to this message carrying the previous reply's EOR
        oddEor,           // an EOR of 64 kB with line breaks and a right-to-left override
        huge              // 50 MB of reply
    };

    struct Verdict
    {
        std::string kind;           // "InvoiceRequest", "BusinessPremiseRequest" or empty
        std::string messageId;
        std::string headerProblem;  // empty when every header was as expected
        bool parsed = false;
        bool schemaValid = false;
        std::string schemaErrors;
        bool signatureValid = false;
        bool taxNumberMatches = false;
        bool zoiMatches = false;    // invoices only
        /** An invoice's fu:ReferenceInvoice names an invoice verified here, with the issue time its
            own message carried; true when there is no such reference. */
        bool referenceMatches = true;
        std::string errorCode;      // the fu:Error code answered, empty for a reply
    };

    struct Exchange
    {
        HttpsStandIn::Request request;
        Verdict verdict;
    };

    /** With the PKI's server certificate, or the untrusted CA's one. */
    explicit FiscalStandIn (bool untrustedServerCertificate = false);

    /** Points the settings at this stand-in and the test PKI (see FiscalTestPki::configure). */
    void configure (juce::PropertiesFile& settings, const juce::File& work) const;

    juce::String url() const { return web.url() + kPath; }
    void inject (Fault fault);
    /** A held answer (Fault::hold) goes now, also to a client that was killed meanwhile. */
    void releaseHeld() { web.releaseHeld(); }
    /** Every later answer is kept back this long: a service that takes its time, during which
        other workstations look at the invoice being sent. */
    void setAnswerDelayMs (int milliseconds);
    /** fu:DateTime of the next replies. */
    void setReplyDateTime (const std::string& dateTime);
    /** The file the external-entity fault names. */
    void setEntityFile (const juce::File& file);

    std::vector<Exchange> exchanges() const;
    /** Waits up to `timeoutMs` until at least `count` exchanges were answered (another process may
        be posting them); whether they were. */
    bool waitForExchanges (size_t count, int timeoutMs = 30000) const;
    /** Every request, the DTD path included. */
    std::vector<HttpsStandIn::Request> requests() const { return web.requests(); }
    /** The plain HTTP address an outside reference names, and what reached it. */
    juce::String outsideUrl() const { return outside.url() + kOutsidePath; }
    std::vector<HttpsStandIn::Request> outsideRequests() const { return outside.requests(); }

    static constexpr const char* kPath = "/v1/cash_registers";
    static constexpr const char* kDtdPath = "/fiscal.dtd";
    static constexpr const char* kOutsidePath = "/signed-elsewhere";
    /** The reply size of Fault::huge. */
    static constexpr size_t kHugeBytes = 50u * 1024 * 1024;
    /** How long a held answer waits: longer than any test's client waits, so that a client killed
        or timed out meanwhile never gets it however slowly a loaded machine runs. */
    static constexpr int kHoldMs = 60000;
    /** The connection limit `configure` gives the program. */
    static constexpr int kConnectLimitMs = 60000;
    /** The message of Fault::longError: 216,625 characters in lines, with a carriage return, a
        tab, a C1 control, a line separator and bidirectional marks, overrides and isolates. */
    static std::string longErrorMessage();
    static constexpr const char* kLongErrorCode = "S009";
    /** The error code of an invoice number the stand-in saw before with another protective code. */
    static constexpr const char* kNumberTakenCode = "S005";
    /** The error code of a reference to an invoice not verified here with that issue time. */
    static constexpr const char* kUnknownReferenceCode = "S006";

private:
    HttpsStandIn web;
    HttpsStandIn outside { HttpsStandIn::Transport::plain };
    mutable std::mutex mutex;
    Fault nextFault = Fault::none;
    int answerDelayMs = 0;
    std::string replyDateTime = "2018-02-04T10:15:00";
    std::string entityFile;
    std::vector<Exchange> done;
    std::string lastReply, lastEor;
    std::map<std::string, std::string> protectiveCodes; // premise/device/number -> ZOI, as registered
    std::map<std::string, std::string> issueTimes;      // premise/device/number -> fu:IssueDateTime, as registered

    HttpsStandIn::Reply answer (const HttpsStandIn::Request& request);
};
} // namespace vtest
