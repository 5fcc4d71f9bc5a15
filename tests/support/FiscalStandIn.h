#pragma once
// The tax authority's fiscal-verification service as the program meets it, on a loopback HTTPS
// stand-in with the test PKI: it wants a client certificate from the test CA, checks each request
// (headers, schema, enveloped signature with the TLS client certificate, tax number, protective
// code) and answers a reply signed by its own xmlsec calls, or a signed fu:Error. A fault set with
// `inject` spoils the next answer. Every request is kept with its verdicts.
#include "support/HttpsStandIn.h"

#include <juce_data_structures/juce_data_structures.h>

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
        hold,             // no answer for 5 s (cut short when the stand-in stops)
        unsignedReply,    // a well-formed reply without a signature
        untrustedSigner,  // signed by the second CA's signer
        altered,          // signed, then its content changed
        decoy,            // a valid signature over another element; the reply itself unsigned
        malformed,        // not XML
        externalEntity,   // a DOCTYPE naming an outside DTD and a file entity (file set in entityFile)
        otherPrefixes,    // "S:" for SOAP and "ns2:" for the service's namespace
        noBody,           // the signed response straight under the envelope
        noUniqueInvoiceId // an invoice reply without fu:UniqueInvoiceID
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

    static constexpr const char* kPath = "/v1/cash_registers";
    static constexpr const char* kDtdPath = "/fiscal.dtd";

private:
    HttpsStandIn web;
    mutable std::mutex mutex;
    Fault nextFault = Fault::none;
    std::string replyDateTime = "2018-02-04T10:15:00";
    std::string entityFile;
    std::vector<Exchange> done;

    HttpsStandIn::Reply answer (const HttpsStandIn::Request& request);
};
} // namespace vtest
