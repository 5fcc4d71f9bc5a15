#pragma once
// The tax authority's fiscal-verification service as the program meets it, on a loopback HTTPS
// stand-in with the test PKI: it wants a client certificate from the test CA, checks each request
// (headers, schema, enveloped signature with the TLS client certificate, tax number, protective
// code) and answers a reply signed by its own xmlsec calls, or a signed fu:Error. A fault set with
// `inject` spoils the next answer. It remembers the invoice numbers it verified and refuses one that
// comes again with another protective code, and refuses a reference to an invoice it did not verify
// with the issue time the reference names. Every request is kept with its verdicts.
//
// The service runs in a process of its own, forked for it by the test program's clean copy (see
// TestChild.h) and driven over a socket: the tests fork their workstations from the process that
// drives it, and a workstation forked from the process of the service's threads held copies of its
// listening and accepted sockets and the locks its threads held at that moment (one was seen to hang
// for good in its TLS handshake, on a lock of the memory allocator). Each stand-in's process serves
// that stand-in only; the next one's is forked, and its service started, while the test before runs.
#include "support/HttpsStandIn.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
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

    /** With the PKI's server certificate, or the untrusted CA's one. Its service's process served
        no other test: one made while the test before ran (a spare) when it was made for the same
        server certificate and PKI, else one made now. */
    explicit FiscalStandIn (bool untrustedServerCertificate = false);
    /** Stops the service; a service that did not end well (a failed check, a sanitizer's report,
        a process that died) fails the test. */
    ~FiscalStandIn();

    /** Points the settings at this stand-in and the test PKI (see FiscalTestPki::configure). */
    void configure (juce::PropertiesFile& settings, const juce::File& work) const;

    juce::String url() const { return webUrl + kPath; }
    void inject (Fault fault);
    /** A held answer (Fault::hold) goes now, also to a client that was killed meanwhile. */
    void releaseHeld();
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
    std::vector<HttpsStandIn::Request> requests() const;
    /** The plain HTTP address an outside reference names, and what reached it. */
    juce::String outsideUrl() const { return outsideBaseUrl + kOutsidePath; }
    std::vector<HttpsStandIn::Request> outsideRequests() const;
    /** The service's process. */
    pid_t processId() const;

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
    /** Sends one command to the service's process and returns its answer; throws when the
        process is gone. */
    std::string ask (const std::string& command) const;

    class Process;
    class Spares;
    std::unique_ptr<Process> process;
    pid_t owner;
    mutable std::mutex channel; // one command and its answer at a time
    juce::String webUrl, outsideBaseUrl;
    mutable std::mutex receivedMutex;
    mutable std::vector<Exchange> received; // the service's exchanges this end has had so far
};
} // namespace vtest
