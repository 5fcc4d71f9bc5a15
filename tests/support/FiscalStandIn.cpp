#include "support/FiscalStandIn.h"

#include "support/Conformance.h"
#include "support/FiscalTestPki.h"
#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace vtest
{
namespace
{
const char* const kFu = "http://www.fu.gov.si/";
const char* const kSoap = "http://schemas.xmlsoap.org/soap/envelope/";

struct DocDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

Doc parse (const std::string& text)
{
    return Doc (xmlReadMemory (text.data(), (int) text.size(), "request.xml", nullptr, XML_PARSE_NONET));
}

bool isElement (const xmlNode* n, const char* local, const char* ns)
{
    return n != nullptr && n->type == XML_ELEMENT_NODE && xmlStrEqual (n->name, BAD_CAST local) && n->ns != nullptr
           && xmlStrEqual (n->ns->href, BAD_CAST ns);
}

xmlNode* child (xmlNode* parent, const char* local, const char* ns = kFu)
{
    for (auto* c = parent != nullptr ? parent->children : nullptr; c != nullptr; c = c->next)
        if (isElement (c, local, ns))
            return c;
    return nullptr;
}

xmlNode* firstElement (xmlNode* parent)
{
    for (auto* c = parent != nullptr ? parent->children : nullptr; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

std::string text (xmlNode* n)
{
    if (n == nullptr)
        return {};
    xmlChar* c = xmlNodeGetContent (n);
    std::string s = c != nullptr ? reinterpret_cast<const char*> (c) : "";
    xmlFree (c);
    return s;
}

std::string dump (xmlDoc* doc)
{
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemory (doc, &buffer, &size);
    std::string s (reinterpret_cast<const char*> (buffer), (size_t) size);
    xmlFree (buffer);
    return s;
}

// The published schema with the signature schema it imports, resolved offline by the catalog.
struct Schema
{
    std::mutex mutex;
    xmlSchemaPtr schema = nullptr;
    std::string problem;

    Schema()
    {
        const auto folder = conformanceFolder();
        const auto xsd = folder.getChildFile ("furs/FiscalVerificationSchema.xsd");
        if (! xsd.existsAsFile())
        {
            problem = "no schema at " + xsd.getFullPathName().toStdString();
            return;
        }
        xmlLoadCatalog (folder.getChildFile ("catalog.xml").getFullPathName().toRawUTF8());
        auto* context = xmlSchemaNewParserCtxt (xsd.getFullPathName().toRawUTF8());
        schema = xmlSchemaParse (context);
        xmlSchemaFreeParserCtxt (context);
        if (schema == nullptr)
            problem = "the schema does not parse";
    }
};

Schema& schema()
{
    static Schema s;
    return s;
}

void collectError (void* userData, xmlErrorPtr error)
{
    auto* out = static_cast<std::string*> (userData);
    if (error != nullptr && error->message != nullptr)
        *out += error->message;
}

bool validate (xmlNode* element, std::string& errors)
{
    auto& s = schema();
    std::lock_guard<std::mutex> lock (s.mutex);
    if (s.schema == nullptr)
    {
        errors = s.problem;
        return false;
    }
    auto* context = xmlSchemaNewValidCtxt (s.schema);
    xmlSchemaSetValidStructuredErrors (context, collectError, &errors);
    const int result = xmlSchemaValidateOneElement (context, element);
    xmlSchemaFreeValidCtxt (context);
    return result == 0;
}

/** The tax number the signer's certificate names, as the service reads it: its last
    organisational unit in whichever string type it is written (a BMPString's bytes are UTF-16),
    whole, compared with the request's as written. Empty when it names none. */
std::string signerTaxNumber (const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf (pem.data(), (int) pem.size());
    X509* certificate = PEM_read_bio_X509 (bio, nullptr, nullptr, nullptr);
    BIO_free (bio);
    std::string ou;
    if (certificate == nullptr)
        return ou;
    const auto* name = X509_get_subject_name (certificate);
    for (int i = -1; (i = X509_NAME_get_index_by_NID (name, NID_organizationalUnitName, i)) >= 0;)
    {
        unsigned char* utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8 (&utf8, X509_NAME_ENTRY_get_data (X509_NAME_get_entry (name, i)));
        ou.assign (length > 0 ? reinterpret_cast<const char*> (utf8) : "", (size_t) std::max (length, 0));
        OPENSSL_free (utf8);
    }
    X509_free (certificate);
    return ou;
}

bool verifyWithCertificate (xmlDoc* doc, xmlNode* request, const std::string& pem)
{
    xmlAttr* id = xmlHasProp (request, BAD_CAST "Id");
    xmlNode* signature = xmlSecFindNode (request, xmlSecNodeSignature, xmlSecDSigNs);
    if (id == nullptr || signature == nullptr || pem.empty())
        return false;
    xmlChar* value = xmlNodeListGetString (doc, id->children, 1);
    if (xmlGetID (doc, value) == nullptr)
        xmlAddID (nullptr, doc, value, id);
    xmlFree (value);

    auto* context = xmlSecDSigCtxCreate (nullptr);
    context->signKey = xmlSecCryptoAppKeyLoadMemory (reinterpret_cast<const xmlSecByte*> (pem.data()), (xmlSecSize) pem.size(),
                                                     xmlSecKeyDataFormatCertPem, nullptr, nullptr, nullptr);
    bool ok = context->signKey != nullptr && xmlSecDSigCtxVerify (context, signature) == 0
              && context->status == xmlSecDSigStatusSucceeded;
    if (ok)
    {
        auto* ref = static_cast<xmlSecDSigReferenceCtxPtr> (xmlSecPtrListGetItem (&context->signedInfoReferences, 0));
        ok = ref != nullptr && ref->uri != nullptr && xmlStrEqual (ref->uri, BAD_CAST "#data");
    }
    xmlSecDSigCtxDestroy (context);
    return ok;
}

std::string zoiOf (const std::string& keyText)
{
    BIO* bio = BIO_new_file (FiscalTestPki::get().companyKey.getFullPathName().toRawUTF8(), "r");
    EVP_PKEY* key = PEM_read_bio_PrivateKey (bio, nullptr, nullptr, nullptr);
    BIO_free (bio);
    unsigned char signature[1024];
    size_t length = sizeof (signature);
    auto* context = EVP_MD_CTX_new();
    const bool signedOk = key != nullptr && EVP_DigestSignInit (context, nullptr, EVP_sha256(), nullptr, key) == 1
                          && EVP_DigestSign (context, signature, &length,
                                             reinterpret_cast<const unsigned char*> (keyText.data()), keyText.size()) == 1;
    EVP_MD_CTX_free (context);
    EVP_PKEY_free (key);
    if (! signedOk)
        return {};
    unsigned char md5[16];
    unsigned int md5Length = 0;
    EVP_Digest (signature, length, md5, &md5Length, EVP_md5(), nullptr);
    char hex[33] = {};
    for (int i = 0; i < 16; ++i)
        std::snprintf (hex + 2 * i, 3, "%02x", md5[i]);
    return hex;
}

bool zoiMatches (xmlNode* request)
{
    xmlNode* invoice = child (request, "Invoice");
    xmlNode* identifier = child (invoice, "InvoiceIdentifier");
    const auto issued = text (child (invoice, "IssueDateTime")); // YYYY-MM-DDTHH:MM:SS
    if (issued.size() < 19)
        return false;
    const auto when = issued.substr (8, 2) + "." + issued.substr (5, 2) + "." + issued.substr (0, 4) + " " + issued.substr (11, 8);
    const auto keyText = text (child (invoice, "TaxNumber")) + when + text (child (identifier, "InvoiceNumber"))
                         + text (child (identifier, "BusinessPremiseID")) + text (child (identifier, "ElectronicDeviceID"))
                         + text (child (invoice, "InvoiceAmount"));
    return ! keyText.empty() && zoiOf (keyText) == text (child (invoice, "ProtectedID"));
}

enum class KeyCarrier
{
    certificate, // X509Data with the signer's certificate
    keyValue     // the bare public key, no certificate
};

struct KeyDeleter { void operator() (xmlSecKey* k) const { xmlSecKeyDestroy (k); } };
using Key = std::unique_ptr<xmlSecKey, KeyDeleter>;

Key loadKey (const juce::File& keyFile, const juce::File& certFile)
{
    Key key (xmlSecCryptoAppKeyLoad (keyFile.getFullPathName().toRawUTF8(), xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr));
    if (key != nullptr && xmlSecCryptoAppKeyCertLoad (key.get(), certFile.getFullPathName().toRawUTF8(), xmlSecKeyDataFormatPem) < 0)
        key.reset();
    return key;
}

// A key nobody certified, made for one reply.
Key freshKey()
{
    EVP_PKEY* made = EVP_RSA_gen (2048);
    BIO* bio = BIO_new (BIO_s_mem());
    Key key;
    if (made != nullptr && bio != nullptr && PEM_write_bio_PrivateKey (bio, made, nullptr, nullptr, 0, nullptr, nullptr) == 1)
    {
        char* data = nullptr;
        const long size = BIO_get_mem_data (bio, &data);
        key.reset (xmlSecCryptoAppKeyLoadMemory (reinterpret_cast<const xmlSecByte*> (data), (xmlSecSize) size,
                                                 xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr));
    }
    BIO_free (bio);
    EVP_PKEY_free (made);
    return key;
}

// Signs `element` (enveloped, reference "#" + its id) with the key given.
void signElement (xmlDoc* doc, xmlNode* element, xmlAttr* idAttribute, Key key, KeyCarrier carrier = KeyCarrier::certificate)
{
    if (key == nullptr)
        throw std::runtime_error ("the stand-in has no key to sign its reply with");
    xmlChar* id = xmlNodeListGetString (doc, idAttribute->children, 1);
    if (xmlGetID (doc, id) == nullptr)
        xmlAddID (nullptr, doc, id, idAttribute);
    const std::string uri = "#" + std::string (reinterpret_cast<const char*> (id));
    xmlFree (id);

    xmlNode* signature = xmlSecTmplSignatureCreate (doc, xmlSecTransformExclC14NId, xmlSecTransformRsaSha256Id, nullptr);
    xmlAddChild (element, signature);
    xmlNode* reference = xmlSecTmplSignatureAddReference (signature, xmlSecTransformSha256Id, nullptr, BAD_CAST uri.c_str(), nullptr);
    xmlSecTmplReferenceAddTransform (reference, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform (reference, xmlSecTransformExclC14NId);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo (signature, nullptr);
    if (carrier == KeyCarrier::keyValue)
        xmlSecTmplKeyInfoAddKeyValue (keyInfo);
    else
        xmlSecTmplX509DataAddCertificate (xmlSecTmplKeyInfoAddX509Data (keyInfo));

    auto* context = xmlSecDSigCtxCreate (nullptr);
    context->signKey = key.release();
    if (xmlSecDSigCtxSign (context, signature) < 0)
    {
        xmlSecDSigCtxDestroy (context);
        throw std::runtime_error ("the stand-in cannot sign its reply");
    }
    xmlSecDSigCtxDestroy (context);
}

std::string identifierKey (xmlNode* identifier)
{
    return text (child (identifier, "BusinessPremiseID")) + "-" + text (child (identifier, "ElectronicDeviceID")) + "-"
           + text (child (identifier, "InvoiceNumber"));
}

std::string invoiceNumberKey (xmlNode* request)
{
    return identifierKey (child (child (request, "Invoice"), "InvoiceIdentifier"));
}

std::string newUuid()
{
    boost::uuids::random_generator generator;
    return boost::uuids::to_string (generator());
}
} // namespace

/** The service itself, in the stand-in's own process: its two servers and what it remembers. */
class FiscalService
{
public:
    using Fault = FiscalStandIn::Fault;
    using Exchange = FiscalStandIn::Exchange;
    using Verdict = FiscalStandIn::Verdict;

    explicit FiscalService (bool untrustedServerCertificate);

    juce::String webUrl() const { return web.url(); }
    juce::String outsideBaseUrl() const { return outside.url(); }
    juce::String outsideUrl() const { return outside.url() + FiscalStandIn::kOutsidePath; }
    void inject (Fault fault);
    void releaseHeld() { web.releaseHeld(); }
    void setAnswerDelayMs (int milliseconds);
    void setReplyDateTime (const std::string& dateTime);
    void setEntityFile (const std::string& file);
    /** The exchanges from the `first` on, in the order they were answered. */
    std::vector<Exchange> exchangesFrom (size_t first) const;
    bool waitForExchanges (size_t count, int timeoutMs) const;
    std::vector<HttpsStandIn::Request> requests() const { return web.requests(); }
    std::vector<HttpsStandIn::Request> outsideRequests() const { return outside.requests(); }

private:
    // What the answers use is made before the servers and so outlives them: a handler still
    // running while a server stops (a held answer let go) finds it whole.
    mutable std::mutex mutex;
    mutable std::condition_variable answered;
    Fault nextFault = Fault::none;
    int answerDelayMs = 0;
    std::string replyDateTime = "2018-02-04T10:15:00";
    std::string entityFile;
    std::vector<Exchange> done;
    std::string lastReply, lastEor;
    std::map<std::string, std::string> protectiveCodes; // premise/device/number -> ZOI, as registered
    std::map<std::string, std::string> issueTimes;      // premise/device/number -> fu:IssueDateTime, as registered
    HttpsStandIn web;
    HttpsStandIn outside { HttpsStandIn::Transport::plain };

    HttpsStandIn::Reply answer (const HttpsStandIn::Request& request);
};

std::string FiscalStandIn::longErrorMessage()
{
    static const std::string text = [] {
        const juce::String line = juce::String::fromUTF8 ("Vrstica \u202eLLUN\u202c, \u2066izolirano\u2069 \u200f\u200e\u061c"
                                                          "\r\t\xc2\x85\u2028 \u202a\u202b\u202d ko\u200bne\ufeffc\u2060 \u00adza\u0301\u0301\u0301\u0301\u0301dnji\n");
        constexpr int kLength = 216625;
        std::string all;
        for (int made = 0; made < kLength; made += line.length())
            all += line.toStdString();
        return juce::String::fromUTF8 (all.data(), (int) all.size()).substring (0, kLength).toStdString();
    }();
    return text;
}

FiscalService::FiscalService (bool untrustedServerCertificate)
    : web ([&] {
          const auto& pki = FiscalTestPki::get();
          HttpsStandIn::Identity identity;
          identity.certificate = untrustedServerCertificate ? pki.untrustedServerCertificate : pki.serverCertificate;
          identity.key = untrustedServerCertificate ? pki.untrustedServerKey : pki.serverKey;
          identity.clientCa = pki.caCertificate;
          return identity;
      }())
{
    web.handle ("POST", FiscalStandIn::kPath, [this] (const HttpsStandIn::Request& r) { return answer (r); });
    web.handle ("GET", FiscalStandIn::kDtdPath, [] (const HttpsStandIn::Request&) {
        return HttpsStandIn::Reply { 200, "<!ENTITY leak \"dtd was read\">", "application/xml-dtd" };
    });
    outside.handle ("GET", FiscalStandIn::kOutsidePath, [] (const HttpsStandIn::Request&) {
        return HttpsStandIn::Reply { 200, "<fu:Anything xmlns:fu=\"http://www.fu.gov.si/\"/>", "text/xml" };
    });
}

void FiscalService::inject (Fault fault)
{
    std::lock_guard<std::mutex> lock (mutex);
    nextFault = fault;
}

void FiscalService::setAnswerDelayMs (int milliseconds)
{
    std::lock_guard<std::mutex> lock (mutex);
    answerDelayMs = milliseconds;
}

void FiscalService::setReplyDateTime (const std::string& dateTime)
{
    std::lock_guard<std::mutex> lock (mutex);
    replyDateTime = dateTime;
}

void FiscalService::setEntityFile (const std::string& file)
{
    std::lock_guard<std::mutex> lock (mutex);
    entityFile = file;
}

std::vector<FiscalService::Exchange> FiscalService::exchangesFrom (size_t first) const
{
    std::lock_guard<std::mutex> lock (mutex);
    return { done.begin() + (std::ptrdiff_t) std::min (first, done.size()), done.end() };
}

bool FiscalService::waitForExchanges (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return answered.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return done.size() >= count; });
}

HttpsStandIn::Reply FiscalService::answer (const HttpsStandIn::Request& request)
{
    Fault fault;
    std::string dateTime, entity, previousReply, previousEor;
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> lock (mutex);
        fault = nextFault;
        delayMs = answerDelayMs;
        nextFault = Fault::none;
        dateTime = replyDateTime;
        entity = entityFile;
        previousReply = lastReply;
        previousEor = lastEor;
    }

    Verdict verdict;
    auto doc = parse (request.body);
    xmlNode* root = doc != nullptr ? xmlDocGetRootElement (doc.get()) : nullptr;
    xmlNode* element = firstElement (child (root, "Body", kSoap));
    verdict.parsed = element != nullptr;
    if (element != nullptr && element->ns != nullptr && xmlStrEqual (element->ns->href, BAD_CAST kFu))
        verdict.kind = reinterpret_cast<const char*> (element->name);
    verdict.messageId = text (child (child (element, "Header"), "MessageID"));

    const std::string action = verdict.kind == "InvoiceRequest" ? "/invoices" : "/invoices/register";
    const std::pair<const char*, std::string> expected[] = {
        { "Accept", "text/xml" }, { "Content-Type", "text/xml; charset=utf-8" }, { "Cache-Control", "no-cache" },
        { "Pragma", "no-cache" }, { "User-Agent", "Linux C libcurl" }, { "SOAPAction", action } };
    for (auto& [name, value] : expected)
        if (request.header (name) != value)
            verdict.headerProblem += std::string (name) + ": \"" + request.header (name) + "\" ";

    std::string errorMessage;
    if (verdict.kind.empty())
    {
        verdict.errorCode = "S001";
        errorMessage = "Invalid";
    }
    else
    {
        verdict.schemaValid = validate (element, verdict.schemaErrors);
        verdict.signatureValid = verifyWithCertificate (doc.get(), element, request.peerCertificate);
        xmlNode* body = child (element, verdict.kind == "InvoiceRequest" ? "Invoice" : "BusinessPremise");
        // The request's taxpayer must be the signer's.
        const auto signer = signerTaxNumber (request.peerCertificate);
        verdict.taxNumberMatches = ! signer.empty() && text (child (body, "TaxNumber")) == signer;
        verdict.zoiMatches = verdict.kind == "InvoiceRequest" && zoiMatches (element);
        if (! verdict.schemaValid)
            verdict.errorCode = "S001", errorMessage = "Invalid";
        else if (! verdict.signatureValid)
            verdict.errorCode = "S002", errorMessage = "Signature";
        else if (! verdict.taxNumberMatches)
            verdict.errorCode = "S003", errorMessage = "Tax number";
        else if (verdict.kind == "InvoiceRequest" && ! verdict.zoiMatches)
            verdict.errorCode = "S004", errorMessage = "ZOI";
    }
    {
        std::lock_guard<std::mutex> lock (mutex);
        // An invoice number stands for one invoice: it may come again (a subsequent submission)
        // only with the protective code it was first verified with.
        if (verdict.kind == "InvoiceRequest" && verdict.errorCode.empty())
        {
            const auto number = invoiceNumberKey (element);
            const auto zoi = text (child (child (element, "Invoice"), "ProtectedID"));
            const auto known = protectiveCodes.find (number);
            // A reference names its invoice by premise, device, number and the issue time that
            // invoice's own message carried.
            xmlNode* invoice = child (element, "Invoice");
            if (xmlNode* reference = child (invoice, "ReferenceInvoice"))
            {
                const auto referenced = issueTimes.find (identifierKey (child (reference, "ReferenceInvoiceIdentifier")));
                verdict.referenceMatches = referenced != issueTimes.end()
                                           && referenced->second == text (child (reference, "ReferenceInvoiceIssueDateTime"));
            }
            if (known != protectiveCodes.end() && known->second != zoi)
                verdict.errorCode = FiscalStandIn::kNumberTakenCode, errorMessage = "Invoice number already used";
            else if (! verdict.referenceMatches)
                verdict.errorCode = FiscalStandIn::kUnknownReferenceCode, errorMessage = "Reference invoice not found";
            else if (known == protectiveCodes.end())
            {
                protectiveCodes[number] = zoi;
                issueTimes[number] = text (child (invoice, "IssueDateTime"));
            }
        }
        done.push_back ({ request, verdict });
    }
    answered.notify_all();

    HttpsStandIn::Reply reply;
    reply.contentType = "text/xml; charset=utf-8";
    if (fault == Fault::http500)
    {
        reply.status = 500;
        reply.body = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                     "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Internal</faultstring>"
                     "</soapenv:Fault></soapenv:Body></soapenv:Envelope>";
        return reply;
    }
    if (fault == Fault::replay && ! previousReply.empty())
    {
        reply.body = previousReply;
        return reply;
    }
    if (fault == Fault::huge)
    {
        reply.streamedBytes = FiscalStandIn::kHugeBytes;
        return reply;
    }
    if (fault == Fault::malformed)
    {
        reply.body = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><fu:Bro";
        return reply;
    }

    if (fault == Fault::longError)
    {
        // Written as a character reference, the carriage return reaches the client as it is.
        verdict.errorCode = FiscalStandIn::kLongErrorCode;
        errorMessage.clear();
        for (const char c : FiscalStandIn::longErrorMessage())
            errorMessage += c == '\r' ? std::string ("&#13;") : std::string (1, c);
    }

    const std::string soap = fault == Fault::otherPrefixes ? "S" : "soapenv";
    const std::string fu = fault == Fault::otherPrefixes ? "ns2" : "fu";
    const bool invoice = verdict.kind == "InvoiceRequest";
    const std::string response = invoice != (fault == Fault::otherKind) ? "InvoiceResponse" : "BusinessPremiseResponse";
    const std::string answered = fault == Fault::otherMessageId ? newUuid() : verdict.messageId;
    std::string eor = fault == Fault::repeatedEor && ! previousEor.empty() ? previousEor : newUuid();
    if (fault == Fault::oddEor)
        eor += "\n\xE2\x80\xAE" + std::string (64 * 1024, 'e') + "\r\nforged line";
    std::string inner = "<" + fu + ":Header><" + fu + ":MessageID>" + answered + "</" + fu + ":MessageID><" + fu
                        + ":DateTime>" + dateTime + "</" + fu + ":DateTime></" + fu + ":Header>";
    if (! verdict.errorCode.empty())
        inner += "<" + fu + ":Error><" + fu + ":ErrorCode>" + verdict.errorCode + "</" + fu + ":ErrorCode><" + fu
                 + ":ErrorMessage>" + errorMessage + "</" + fu + ":ErrorMessage></" + fu + ":Error>";
    else if ((invoice || fault == Fault::otherKind) && fault != Fault::noUniqueInvoiceId)
        inner = inner + "<" + fu + ":UniqueInvoiceID>" + eor + "</" + fu + ":UniqueInvoiceID>";
    const std::string responseElement = "<" + fu + ":" + response + " Id=\"data\">" + inner + "</" + fu + ":" + response + ">";

    std::string header;
    if (fault == Fault::decoy)
        header = "<" + soap + ":Header><" + fu + ":Decoy xml:id=\"decoy\">signed elsewhere</" + fu + ":Decoy></" + soap + ":Header>";
    if (fault == Fault::dtdRepointsId)
        header = "<" + soap + ":Header><" + fu + ":Decoy Id=\"data\">" + inner + "</" + fu + ":Decoy></" + soap + ":Header>";
    if (fault == Fault::externalEntity)
        header = "<" + soap + ":Header><" + fu + ":Note>ENTITY_HERE</" + fu + ":Note></" + soap + ":Header>";
    const std::string envelope = "<" + soap + ":Envelope xmlns:" + soap + "=\"" + kSoap + "\" xmlns:" + fu + "=\"" + kFu + "\">"
                                 + header + (fault == Fault::noBody ? responseElement
                                                                    : "<" + soap + ":Body>" + responseElement + "</" + soap + ":Body>")
                                 + "</" + soap + ":Envelope>";

    auto replyDoc = parse ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + envelope);
    xmlNode* replyRoot = xmlDocGetRootElement (replyDoc.get());
    xmlNode* signedElement = fault == Fault::noBody ? firstElement (replyRoot) : firstElement (child (replyRoot, "Body", kSoap));
    const auto& pki = FiscalTestPki::get();
    if (fault == Fault::decoy)
    {
        xmlNode* decoy = child (child (replyRoot, "Header", kSoap), "Decoy");
        signElement (replyDoc.get(), decoy, xmlHasNsProp (decoy, BAD_CAST "id", XML_XML_NAMESPACE),
                     loadKey (pki.signerKey, pki.signerCertificate));
    }
    else if (fault == Fault::dtdRepointsId)
    {
        // The decoy's Id is registered first, so the stand-in's own "#data" resolves to it as well.
        xmlNode* decoy = child (child (replyRoot, "Header", kSoap), "Decoy");
        signElement (replyDoc.get(), decoy, xmlHasProp (decoy, BAD_CAST "Id"), loadKey (pki.signerKey, pki.signerCertificate));
    }
    else if (fault == Fault::keyValueOnly)
        signElement (replyDoc.get(), signedElement, xmlHasProp (signedElement, BAD_CAST "Id"), freshKey(), KeyCarrier::keyValue);
    else if (fault != Fault::unsignedReply)
    {
        auto key = fault == Fault::untrustedSigner ? loadKey (pki.untrustedSignerKey, pki.untrustedSignerCertificate)
                   : fault == Fault::companySigned ? loadKey (pki.companyKey, pki.companyCertificate)
                   : fault == Fault::encipheringSigner ? loadKey (pki.signerKey, pki.encipheringSignerCertificate)
                   : fault == Fault::otherOrganisationSigner ? loadKey (pki.signerKey, pki.otherOrganisationSignerCertificate)
                   : fault == Fault::utf8Signer ? loadKey (pki.signerKey, pki.utf8SignerCertificate)
                   : fault == Fault::nulSigner ? loadKey (pki.signerKey, pki.nulSignerCertificate)
                                                             : loadKey (pki.signerKey, pki.signerCertificate);
        signElement (replyDoc.get(), signedElement, xmlHasProp (signedElement, BAD_CAST "Id"), std::move (key));
    }
    reply.body = dump (replyDoc.get());

    if (fault == Fault::none && verdict.errorCode.empty())
    {
        std::lock_guard<std::mutex> lock (mutex);
        lastReply = reply.body;
        if (invoice)
            lastEor = eor;
    }
    if (fault == Fault::dtdRepointsId)
    {
        const auto declaration = reply.body.find ("?>");
        reply.body.insert (declaration + 2, "\n<!DOCTYPE " + soap + ":Envelope [<!ATTLIST " + fu + ":Decoy Id ID #IMPLIED>]>");
    }
    if (fault == Fault::outsideReference)
    {
        const auto at = reply.body.find ("URI=\"#data\"");
        if (at != std::string::npos)
            reply.body.replace (at, 11, "URI=\"" + outsideUrl().toStdString() + "\"");
    }

    if (fault == Fault::altered)
    {
        const auto at = reply.body.find (dateTime);
        if (at != std::string::npos)
            reply.body.replace (at, dateTime.size(), "2018-02-04T11:15:00");
    }
    if (fault == Fault::externalEntity)
    {
        const auto declaration = reply.body.find ("?>");
        reply.body.insert (declaration + 2, "\n<!DOCTYPE " + soap + ":Envelope SYSTEM \"" + web.url().toStdString() + FiscalStandIn::kDtdPath
                                                + "\" [<!ENTITY secret SYSTEM \"file://" + entity + "\">]>");
        const auto at = reply.body.find ("ENTITY_HERE");
        reply.body.replace (at, 11, "&secret;");
    }
    reply.holdMs = fault == Fault::hold ? FiscalStandIn::kHoldMs : delayMs;
    return reply;
}

//==============================================================================
namespace
{
constexpr const char* kServiceTest = "FiscalStandInProcess.DISABLED_ServesTheTestThatStartedIt";
constexpr int kChannel = 0; // the service's process is driven over its standard input

// The commands, each answered once the service has done it.
constexpr char kHello = 'H', kInject = 'I', kRelease = 'R', kDelay = 'D', kDateTime = 'T', kEntity = 'E',
               kExchanges = 'X', kWait = 'W', kRequests = 'Q', kOutsideRequests = 'O', kStop = 'S';
// The answers to kStop: no check of the service failed, or these did (their texts follow).
constexpr char kWell = 'w', kFailed = 'f';

bool transferAll (int fd, char* data, size_t size, bool sending)
{
    while (size > 0)
    {
        const auto n = sending ? ::send (fd, data, size, MSG_NOSIGNAL) : ::read (fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t) n;
    }
    return true;
}

/** A frame: its length, then its bytes. */
bool sendFrame (int fd, std::string bytes)
{
    auto size = (uint32_t) bytes.size();
    return transferAll (fd, reinterpret_cast<char*> (&size), sizeof (size), true) && transferAll (fd, bytes.data(), bytes.size(), true);
}

bool receiveFrame (int fd, std::string& bytes)
{
    uint32_t size = 0;
    if (! transferAll (fd, reinterpret_cast<char*> (&size), sizeof (size), false))
        return false;
    bytes.resize (size);
    return transferAll (fd, bytes.data(), size, false);
}

/** Numbers, flags and texts one after another in a frame, and lists of them. */
struct Packer
{
    std::string bytes;
    void operator() (uint64_t value) { bytes.append (reinterpret_cast<const char*> (&value), sizeof (value)); }
    void operator() (const bool& value) { bytes.push_back (value ? 1 : 0); }
    void operator() (const std::string& value)
    {
        (*this) ((uint64_t) value.size());
        bytes += value;
    }
    void operator() (const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        (*this) ((uint64_t) pairs.size());
        for (const auto& [name, value] : pairs)
            (*this) (name), (*this) (value);
    }
};

struct Unpacker
{
    const std::string& bytes;
    size_t at = 1; // after the command
    bool whole = true;

    bool take (void* into, size_t size)
    {
        whole = whole && at + size <= bytes.size();
        if (whole)
            std::memcpy (into, bytes.data() + at, size);
        at += size;
        return whole;
    }
    void operator() (uint64_t& value) { value = take (&value, sizeof (value)) ? value : 0; }
    void operator() (bool& value)
    {
        char c = 0;
        value = take (&c, 1) && c != 0;
    }
    void operator() (std::string& value)
    {
        uint64_t size = 0;
        (*this) (size);
        whole = whole && at + size <= bytes.size();
        value = whole ? bytes.substr (at, size) : std::string();
        at += whole ? size : 0;
    }
    void operator() (std::vector<std::pair<std::string, std::string>>& pairs)
    {
        uint64_t count = 0;
        (*this) (count);
        for (uint64_t i = 0; i < count && whole; ++i)
        {
            std::pair<std::string, std::string> pair;
            (*this) (pair.first), (*this) (pair.second);
            pairs.push_back (std::move (pair));
        }
    }
    uint64_t number()
    {
        uint64_t value = 0;
        (*this) (value);
        return value;
    }
    std::string text()
    {
        std::string value;
        (*this) (value);
        return value;
    }
};

// Each record's fields once, for the packing side (const) and the unpacking one.
template <class Io, class Request>
void requestFields (Io& io, Request& r)
{
    io (r.method), io (r.path), io (r.query), io (r.body), io (r.headers), io (r.cookies), io (r.peerCertificate);
}

template <class Io, class Verdict>
void verdictFields (Io& io, Verdict& v)
{
    io (v.kind), io (v.messageId), io (v.headerProblem), io (v.parsed), io (v.schemaValid), io (v.schemaErrors),
        io (v.signatureValid), io (v.taxNumberMatches), io (v.zoiMatches), io (v.referenceMatches), io (v.errorCode);
}

void packRequests (Packer& out, const std::vector<HttpsStandIn::Request>& requests)
{
    out ((uint64_t) requests.size());
    for (const auto& request : requests)
        requestFields (out, request);
}

std::vector<HttpsStandIn::Request> unpackRequests (Unpacker& in)
{
    std::vector<HttpsStandIn::Request> requests (in.number());
    for (auto& request : requests)
        requestFields (in, request);
    return requests;
}

std::string command (char kind, const std::function<void (Packer&)>& arguments = {})
{
    Packer out;
    out.bytes.push_back (kind);
    if (arguments)
        arguments (out);
    return out.bytes;
}

/** Does one command (`frame`) to the service: its answer, or nothing after kStop, which ends it. */
std::optional<std::string> handle (std::unique_ptr<FiscalService>& service, const std::string& frame)
{
    Unpacker in { frame };
    Packer out;
    switch (frame.empty() ? kStop : frame[0])
    {
        case kInject:
        {
            const auto fault = in.number();
            if (fault > (uint64_t) FiscalStandIn::Fault::huge)
                ADD_FAILURE() << "the stand-in has no fault " << fault << " to inject";
            else
                service->inject ((FiscalStandIn::Fault) fault);
            break;
        }
        case kRelease: service->releaseHeld(); break;
        case kDelay: service->setAnswerDelayMs ((int) in.number()); break;
        case kDateTime: service->setReplyDateTime (in.text()); break;
        case kEntity: service->setEntityFile (in.text()); break;
        case kExchanges:
        {
            const auto exchanges = service->exchangesFrom (in.number());
            out ((uint64_t) exchanges.size());
            for (const auto& exchange : exchanges)
                requestFields (out, exchange.request), verdictFields (out, exchange.verdict);
            break;
        }
        case kWait:
        {
            const auto count = in.number();
            out (service->waitForExchanges (count, (int) in.number()));
            break;
        }
        case kRequests: packRequests (out, service->requests()); break;
        case kOutsideRequests: packRequests (out, service->outsideRequests()); break;
        case kStop:
            // Its servers are down (held answers cut short) before the test hears so.
            service.reset();
            return std::nullopt;
        default: ADD_FAILURE() << "unknown command " << frame[0]; return std::nullopt;
    }
    return out.bytes;
}

/** Makes the service as the first command asks: the answer to it, the addresses of its servers. */
std::optional<std::string> startService (std::unique_ptr<FiscalService>& service, const std::string& frame)
{
    if (frame.size() < 2 || frame[0] != kHello)
        return std::nullopt;
    try
    {
        service = std::make_unique<FiscalService> (frame[1] == '1');
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << e.what();
        return std::nullopt;
    }
    Packer hello;
    hello (service->webUrl().toStdString()), hello (service->outsideBaseUrl().toStdString());
    return hello.bytes;
}

/** The checks of this process that failed, one a line; empty when none did. */
std::string failures()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string said;
    for (int i = 0; test != nullptr && i < test->result()->total_part_count(); ++i)
        if (const auto& part = test->result()->GetTestPartResult (i); part.failed())
            said += std::string (part.file_name() != nullptr ? part.file_name() : "") + ":" + std::to_string (part.line_number()) + ": "
                    + part.message() + "\n";
    return said;
}

/** The service's process: made as its first command asks, then doing each command until told
    to stop or until the test's end of the socket is gone. The answer to the stop tells the checks
    that failed in it (its own output goes nowhere): once it is sent the process only ends, and the
    test need not wait for that to know how its service did. */
void serveTheTestThatStartedIt()
{
    std::unique_ptr<FiscalService> service;
    std::string frame;
    if (! receiveFrame (kChannel, frame))
        return;
    for (auto answer = startService (service, frame); answer.has_value(); answer = handle (service, frame))
        if (! sendFrame (kChannel, *answer) || ! receiveFrame (kChannel, frame))
            return;
    if (frame != std::string (1, kStop))
        return;
    const auto failed = failures();
    std::fflush (nullptr);
    sendFrame (kChannel, failed.empty() ? std::string (1, kWell) : kFailed + failed);
    // Ended here, without the leak check of a forked child's end: it scans the whole heap and the
    // program's globals, seconds on a loaded machine at the end of every test with a stand-in.
    _exit (failed.empty() ? 0 : 1);
}

const ChildWork kServiceWork (kServiceTest, serveTheTestThatStartedIt);

std::string hello (bool untrustedServerCertificate)
{
    return std::string (1, kHello) + (untrustedServerCertificate ? "1" : "0");
}
} // namespace

/** The service's process and the test's end of the socket to it, with what its service was asked
    to be. */
class FiscalStandIn::Process
{
public:
    /** Forked (or, with `awaitFork` false, only asked for: this process goes on meanwhile) and
        asked at once to start its service, which it does as soon as it stands. */
    Process (int serviceEnd, int testEnd, bool untrustedServerCertificate, bool awaitFork)
        : child (kServiceTest, true, serviceEnd, ChildServer::get(), awaitFork), socket (testEnd), untrusted (untrustedServerCertificate)
    {
        asked = sendFrame (socket, hello (untrusted));
    }

    ~Process()
    {
        if (socket >= 0)
            close (socket);
    }

    /** One for the test PKI of this process, as it is now. */
    static std::unique_ptr<Process> start (bool untrusted, bool awaitFork)
    {
        int ends[2];
        if (socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw std::runtime_error ("no socket to the stand-in's process");
        // The service takes this process's set of certificates, wherever the temporary folder is now.
        const auto pki = FiscalTestPki::get().folder.getFullPathName();
        setenv (FiscalTestPki::kFolderVariable, pki.toRawUTF8(), 1);
        auto started = std::make_unique<Process> (ends[1], ends[0], untrusted, awaitFork);
        unsetenv (FiscalTestPki::kFolderVariable);
        close (ends[1]);
        started->pki = pki;
        return started;
    }

    /** Waits until its service answered that it started: whether it did, its addresses then known. */
    bool greeted()
    {
        if (! answered)
        {
            answered = true;
            std::string answer;
            if (asked && child.started() && receiveFrame (socket, answer))
            {
                Unpacker in { answer, 0 };
                webUrl = in.text();
                outsideBaseUrl = in.text();
                serving = in.whole && ! webUrl.isEmpty();
            }
        }
        return serving;
    }

    /** Stops a service that served no test (a spare), and reaps its process. */
    void stop()
    {
        std::string answer;
        if (greeted() && sendFrame (socket, std::string (1, kStop)))
            receiveFrame (socket, answer);
        close (socket);
        socket = -1;
        child.endStatus();
    }

    TestChild child;
    int socket = -1;
    bool untrusted;
    juce::String pki;
    juce::String webUrl, outsideBaseUrl;

private:
    bool asked = false, answered = false, serving = false;
};

/** The next test's service, its process forked and its service started while the test before it
    runs: a process forked, its PKI read and its servers started for every test was, in the
    sanitizer build, half a second and more of a short test. A spare serves one test and is never
    handed to another; the processes of stopped stand-ins end meanwhile and are reaped later. Only
    the test program itself keeps spares: a workstation forked from it, or a child of its forking
    copy, makes its own stand-in's process, as it may not take its parent's nor leave its own. */
class FiscalStandIn::Spares
{
public:
    static Spares& get()
    {
        // The copy that forks them is made first, so that it is still there when the spares go.
        [[maybe_unused]] static const auto* forks = ChildServer::get();
        static Spares spares;
        return spares;
    }

    /** The process of a new stand-in, its service started: the spare when it fits, made now when
        not; the next spare is asked for at once. Throws when no service could be started. */
    std::unique_ptr<Process> take (bool untrusted)
    {
        const bool keeps = getpid() == owner && ! ChildServer::inChild();
        if (keeps)
            reapStopped (false);
        std::unique_ptr<Process> taken;
        if (keeps && spare != nullptr)
        {
            // One made for another set of certificates serves no stand-in.
            if (spare->pki != FiscalTestPki::get().folder.getFullPathName())
            {
                spare->stop();
                spare.reset();
            }
            else if (spare->untrusted == untrusted)
            {
                taken = std::move (spare);
                // One that could not start its service is replaced as one that was never there.
                if (! taken->greeted())
                    taken.reset();
            }
        }
        if (taken == nullptr)
        {
            taken = Process::start (untrusted, true);
            if (! taken->child.started())
                throw std::runtime_error ("the stand-in's process did not start");
            if (! taken->greeted())
                throw std::runtime_error ("the stand-in's process did not start its servers" + taken->child.lastWords().toStdString());
        }
        if (keeps && spare == nullptr)
            spare = Process::start (false, false);
        return taken;
    }

    /** The process of a stand-in that was told to stop and answered: it ends by itself, and is
        reaped with the take after the next (a test later, when it has long ended) or at the
        program's end. */
    void stopped (std::unique_ptr<Process> process)
    {
        close (process->socket);
        process->socket = -1;
        ending.push_back (std::move (process));
    }

    ~Spares()
    {
        if (getpid() != owner)
        {
            // The parent's: a forked copy of the test leaves them to it.
            [[maybe_unused]] auto* left = spare.release();
            for (auto* list : { &ended, &ending })
                for (auto& process : *list)
                    [[maybe_unused]] auto* alsoLeft = process.release();
            return;
        }
        reapStopped (true);
        if (spare != nullptr)
            spare->stop();
    }

private:
    Spares() = default;

    /** Reaps the processes stopped before the last take (`all`: every one). */
    void reapStopped (bool all)
    {
        if (all)
        {
            std::move (ending.begin(), ending.end(), std::back_inserter (ended));
            ending.clear();
        }
        // Each answered its stop well, and does nothing after but end: one that then ended badly
        // is told, though its test has passed.
        for (auto& process : ended)
            if (const int status = process->child.endStatus(); ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
                ADD_FAILURE() << "the fiscal stand-in of an earlier test ended badly after its stop" << process->child.lastWords();
        ended.clear();
        std::swap (ended, ending);
    }

    pid_t owner = getpid();
    std::unique_ptr<Process> spare;
    // Stopped before the last take, and since.
    std::vector<std::unique_ptr<Process>> ended, ending;
};

FiscalStandIn::FiscalStandIn (bool untrustedServerCertificate) : owner (getpid())
{
    process = Spares::get().take (untrustedServerCertificate);
    webUrl = process->webUrl;
    outsideBaseUrl = process->outsideBaseUrl;
}

FiscalStandIn::~FiscalStandIn()
{
    if (getpid() != owner)
    {
        // A forked copy of the test leaves the service to the test.
        [[maybe_unused]] auto* left = process.release();
        return;
    }
    std::string answer;
    try
    {
        // Its servers are down (held answers cut short) once it answers.
        answer = ask (std::string (1, kStop));
    }
    catch (const std::exception& e)
    {
        // What is left of it is killed and reaped here.
        ADD_FAILURE() << e.what();
        return;
    }
    if (answer != std::string (1, kWell))
    {
        // Told; reaped here.
        ADD_FAILURE() << "the fiscal stand-in did not end well:\n" << answer.substr (std::min<size_t> (1, answer.size()))
                      << process->child.lastWords();
        return;
    }
    Spares::get().stopped (std::move (process));
}

std::string FiscalStandIn::ask (const std::string& command) const
{
    if (getpid() != owner)
        throw std::logic_error ("the fiscal stand-in is driven only by the test that started it");
    std::lock_guard<std::mutex> lock (channel);
    std::string answer;
    if (! sendFrame (process->socket, command) || ! receiveFrame (process->socket, answer))
        throw std::runtime_error ("the fiscal stand-in's process is gone" + process->child.lastWords().toStdString());
    return answer;
}

pid_t FiscalStandIn::processId() const { return process->child.processId(); }

void FiscalStandIn::configure (juce::PropertiesFile& settings, const juce::File& work) const
{
    FiscalTestPki::get().configure (settings, work);
    settings.setValue ("furs_url", url());
    // A loaded machine (sanitizers, many suites at once) was seen to take more than the program's
    // ten seconds to connect and shake hands with the stand-in on loopback. The tests that are
    // about that limit set their own.
    settings.setValue ("furs_connecttimeout_ms", kConnectLimitMs);
}

void FiscalStandIn::inject (Fault fault)
{
    ask (command (kInject, [&] (Packer& out) { out ((uint64_t) fault); }));
}

void FiscalStandIn::releaseHeld() { ask (command (kRelease)); }

void FiscalStandIn::setAnswerDelayMs (int milliseconds)
{
    ask (command (kDelay, [&] (Packer& out) { out ((uint64_t) milliseconds); }));
}

void FiscalStandIn::setReplyDateTime (const std::string& dateTime)
{
    ask (command (kDateTime, [&] (Packer& out) { out (dateTime); }));
}

void FiscalStandIn::setEntityFile (const juce::File& file)
{
    ask (command (kEntity, [&] (Packer& out) { out (file.getFullPathName().toStdString()); }));
}

std::vector<FiscalStandIn::Exchange> FiscalStandIn::exchanges() const
{
    // The service only ever adds exchanges: only those this end has not received yet come over,
    // not every request again each time a test counts them.
    std::lock_guard<std::mutex> lock (receivedMutex);
    const auto answer = ask (command (kExchanges, [&] (Packer& out) { out ((uint64_t) received.size()); }));
    Unpacker in { answer, 0 };
    const auto count = in.number();
    for (uint64_t i = 0; i < count && in.whole; ++i)
    {
        Exchange exchange;
        requestFields (in, exchange.request), verdictFields (in, exchange.verdict);
        if (in.whole)
            received.push_back (std::move (exchange));
    }
    return received;
}

bool FiscalStandIn::waitForExchanges (size_t count, int timeoutMs) const
{
    const auto answer = ask (command (kWait, [&] (Packer& out) { out ((uint64_t) count), out ((uint64_t) timeoutMs); }));
    return answer == std::string (1, 1);
}

std::vector<HttpsStandIn::Request> FiscalStandIn::requests() const
{
    const auto answer = ask (command (kRequests));
    Unpacker in { answer, 0 };
    return unpackRequests (in);
}

std::vector<HttpsStandIn::Request> FiscalStandIn::outsideRequests() const
{
    const auto answer = ask (command (kOutsideRequests));
    Unpacker in { answer, 0 };
    return unpackRequests (in);
}
} // namespace vtest

// Run only as the stand-in's process of a test (see FiscalStandIn.h).
TEST (FiscalStandInProcess, DISABLED_ServesTheTestThatStartedIt)
{
    vtest::serveTheTestThatStartedIt();
}
