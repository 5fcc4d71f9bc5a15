// Signing a fiscal message and verifying the signature of its reply (xmlsec with OpenSSL).
#include "fiscal/Furs.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/SQLtoXml.h"
#include "fiscal/BaseConverter.h"
#include "fiscal/FiscalLibraries.h"
#include "fiscal/SubjectName.h"
#include "fiscal/XmlNodes.h"
#include "platform/FileReplace.h"
#include "platform/HeldFolder.h"
#include "platform/TlsTrust.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using fiscalxml::firstElementChild;
using fiscalxml::isElement;
using fiscalxml::textOf;
using vindoro::fiscal::subjectEntries;

namespace
{
const char* const kSign = "Furs::signMessage";
const char* const kCheck = "Furs::checkReturnSignature";
const char* const kCannotSign = "Error: Cannot sign outgoing message";
const char* const kCannotSignShown = "Error: Cannot sign outgoing message!";
const char* const kCannotCheck = "Error: Cannot check signature!";
const char* const kInvalid = "Error: Signature of reply from Furs server is INVALID!";
const char* const kNotCovered = "Error: signature does not cover the reply";
const char* const kDocumentType = "Error: the reply carries a document type";
const char* const kWrongSigner = "Error: the reply is not signed by the service";
const char* const kSignatureVerify = "Error: signature verify";
const char* const kNotForSigning = "Error: the reply's certificate is not for signing";

// Why a reply was refused, as the user reads it (translation keys).
const char* const kReasonUnproven = "furs_reason_unproven";
const char* const kReasonNoCa = "furs_reason_no_ca";
const char* const kReasonUntrusted = "furs_reason_signer_untrusted";
const char* const kReasonNotForSigning = "furs_reason_signer_not_for_signing";
const char* const kReasonSignerOther = "furs_reason_signer_other";
const char* const kReasonSignerExpected = "furs_reason_signer_expected";
const char* const kReasonSignerSetting = "furs_reason_signer_setting";

// Outside XML, and our own files alike: no entity substitution, no DTD loading, no network.
constexpr int kParseOptions = XML_PARSE_NONET;

// A failed step with its journal text and why, as the user is told (see withReason).
class Refusal : public myexceptions::xmlSecException
{
public:
    Refusal (const juce::String& text, juce::StringArray why) : myexceptions::xmlSecException (text), reason (std::move (why)) {}
    juce::StringArray reason;
};

[[noreturn]] void refuse (const juce::String& text, juce::StringArray reason) { throw Refusal (text, std::move (reason)); }

// The signed file the disk did not take, with the writer's reason in the parts the user reads.
class NotWritten : public myexceptions::xmlSecException
{
public:
    NotWritten (const juce::String& text, juce::StringArray why) : myexceptions::xmlSecException (text), reason (std::move (why)) {}
    juce::StringArray reason;
};
[[noreturn]] void fail (const juce::String& text) { refuse (text, { kReasonUnproven }); }

// A message of another taxpayer than the certificate's: the journal's text, and what the person reads.
class OtherTaxpayer : public myexceptions::xmlSecException
{
public:
    OtherTaxpayer (const juce::String& text, juce::String whole) : myexceptions::xmlSecException (text), shown (std::move (whole)) {}
    juce::String shown;
};

// The signed element of a reply: the first element of the SOAP Body, or, for an envelope without
// a Body, the envelope's first element.
xmlNode* replyElement (xmlNode* root)
{
    for (auto* child = root->children; child != nullptr; child = child->next)
        if (isElement (child, "Body", Furs::kSoapNamespace))
            return firstElementChild (child);
    return firstElementChild (root);
}

// Registers the element's Id so that "#" + Id resolves to it (nothing else is registered).
juce::String registerId (xmlDoc* document, xmlNode* element, const char* noId, const char* noName)
{
    xmlAttr* attribute = element != nullptr ? xmlHasProp (element, BAD_CAST "Id") : nullptr;
    if (attribute == nullptr)
        fail (noId);
    xmlChar* value = xmlNodeListGetString (document, attribute->children, 1);
    if (value == nullptr)
        fail (noName);
    const auto id = juce::String::fromUTF8 (reinterpret_cast<const char*> (value));
    if (xmlGetID (document, value) == nullptr)
        xmlAddID (nullptr, document, value, attribute);
    xmlFree (value);
    return id;
}

struct DocumentDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
struct ContextDeleter { void operator() (xmlSecDSigCtx* c) const { xmlSecDSigCtxDestroy (c); } };
struct ManagerDeleter { void operator() (xmlSecKeysMngr* m) const { xmlSecKeysMngrDestroy (m); } };
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;
using Context = std::unique_ptr<xmlSecDSigCtx, ContextDeleter>;
using Manager = std::unique_ptr<xmlSecKeysMngr, ManagerDeleter>;

// The signature library's keys a reply is checked with: its manager with the configured CA loaded
// into it, made for that CA's bytes and kept while the file holds the same. Made for every reply,
// the library's X.509 store read OpenSSL's default bundle of CAs again each time (the system's
// whole bundle, which the check of the signer below does not trust anyway): most of a reply's
// check. A check does not change the manager, but the library does not say it may be shared, so
// one check uses it at a time (`lock`); a fork waits for the check under way, whose lock the copy
// would otherwise hold for good. Released with the libraries.
class ReplyKeys
{
public:
    static ReplyKeys& get()
    {
        // Never destroyed: the libraries' shutdown releases the manager, and a check may still be
        // asked for while the process's objects go.
        static ReplyKeys* const keys = new ReplyKeys;
        return *keys;
    }

    /** The manager for the CAs `cas`, made when the kept one is for another file's bytes or there
        is none; null when they hold no certificate. Called with `lock` held. */
    xmlSecKeysMngr* managerFor (const vindoro::platform::TrustedCas& cas)
    {
        const auto& bytes = cas.bytes();
        if (manager != nullptr && bytes == caBytes)
            return manager.get();
        manager.reset();
        caBytes.clear();
        Manager made (xmlSecKeysMngrCreate());
        if (made == nullptr)
            fail ("Error: failed to create keys manager.");
        if (xmlSecCryptoAppDefaultKeysMngrInit (made.get()) < 0)
            fail ("Error: failed to initialize keys manager.");
        // Every certificate of the file, however it is written.
        const auto certificates = cas.der();
        if (certificates.empty())
            return nullptr;
        for (const auto& certificate : certificates)
            if (xmlSecCryptoAppKeysMngrCertLoadMemory (made.get(), reinterpret_cast<const xmlSecByte*> (certificate.data()),
                                                       (xmlSecSize) certificate.size(), xmlSecKeyDataFormatDer, xmlSecKeyDataTypeTrusted)
                < 0)
                return nullptr;
        if (! releaseAsked)
        {
            releaseAsked = true;
            vindoro::fiscal::FiscalLibraries::releaseAtShutdown ([this] {
                const std::lock_guard<std::mutex> held (lock);
                manager.reset();
                caBytes.clear();
                releaseAsked = false;
            });
        }
        manager = std::move (made);
        caBytes = bytes;
        return manager.get();
    }

    std::mutex lock;

private:
    ReplyKeys()
    {
        pthread_atfork ([] { get().lock.lock(); }, [] { get().lock.unlock(); }, [] { get().lock.unlock(); });
    }

    Manager manager;
    std::string caBytes;
    bool releaseAsked = false;
};

// What a reply's reference may apply before its digest: the enveloped signature taken out and a
// canonicalisation. Nothing that selects, filters or fetches (XPath, XSLT, Base64 of outside data).
// The context keeps the list it makes.
bool limitReferenceTransforms (xmlSecDSigCtx* context)
{
    for (auto id : { xmlSecTransformEnvelopedId, xmlSecTransformExclC14NId, xmlSecTransformExclC14NWithCommentsId,
                     xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId, xmlSecTransformSha1Id,
                     xmlSecTransformSha256Id, xmlSecTransformSha384Id, xmlSecTransformSha512Id })
        if (xmlSecDSigCtxEnableReferenceTransform (context, id) < 0)
            return false;
    return true;
}

juce::String commonName (X509* certificate)
{
    char buffer[256] = {};
    const int length = X509_NAME_get_text_by_NID (X509_get_subject_name (certificate), NID_commonName, buffer, sizeof (buffer));
    return length > 0 ? juce::String::fromUTF8 (buffer, length) : juce::String();
}

// The certificate the reply's key was taken from (the key data keeps it), or none.
X509* keyCertificate (xmlSecKeyPtr key, xmlSecKeyDataPtr& x509Data)
{
    x509Data = key != nullptr ? xmlSecKeyGetData (key, xmlSecOpenSSLKeyDataX509Id) : nullptr;
    return x509Data != nullptr ? xmlSecOpenSSLKeyDataX509GetKeyCert (x509Data) : nullptr;
}

struct StoreDeleter { void operator() (X509_STORE* s) const { X509_STORE_free (s); } };
struct StoreContextDeleter { void operator() (X509_STORE_CTX* c) const { X509_STORE_CTX_free (c); } };
struct StackDeleter { void operator() (STACK_OF (X509)* s) const { sk_X509_free (s); } };

// Whether the configured CA file, and nothing else, vouches for the signer. xmlsec's own store also
// trusts OpenSSL's default locations (the system's bundle, SSL_CERT_FILE, SSL_CERT_DIR), so any CA
// the workstation trusts would do there: here the file's certificates are the store's only
// anchors, with the reply's other certificates as possible intermediates. The CAs are the ones the
// library's keys were made for: both checks trust the same certificates, read once.
bool vouchedForByConfiguredCa (X509* signer, xmlSecKeyDataPtr x509Data, const vindoro::platform::TrustedCas& cas)
{
    std::unique_ptr<X509_STORE, StoreDeleter> store (cas.newStore());
    std::unique_ptr<STACK_OF (X509), StackDeleter> carried (sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, StoreContextDeleter> context (X509_STORE_CTX_new());
    if (store == nullptr || carried == nullptr || context == nullptr)
        return false;
    for (xmlSecSize i = 0; i < xmlSecOpenSSLKeyDataX509GetCertsSize (x509Data); ++i)
        if (X509* other = xmlSecOpenSSLKeyDataX509GetCert (x509Data, i); other != nullptr && other != signer)
            sk_X509_push (carried.get(), other);
    if (X509_STORE_CTX_init (context.get(), store.get(), signer, carried.get()) != 1)
        return false;
    // The configured certificate is the anchor, whether it is a root or an intermediate CA.
    X509_STORE_CTX_set_flags (context.get(), X509_V_FLAG_PARTIAL_CHAIN);
    return X509_verify_cert (context.get()) == 1;
}

// A certificate whose key usage is stated must allow signing. Its extended key usage is left
// alone: the service may sign with its server certificate.
bool certifiedForSigning (X509* certificate)
{
    if ((X509_get_extension_flags (certificate) & EXFLAG_KUSAGE) == 0)
        return true;
    return (X509_get_key_usage (certificate) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) != 0;
}

// The certificate that signed a verified reply, when the configured CA alone vouches for it and it
// is for signing; otherwise fails.
X509* signerVouchedFor (xmlSecKeyPtr key, const vindoro::platform::TrustedCas& cas)
{
    xmlSecKeyDataPtr x509Data = nullptr;
    X509* signer = keyCertificate (key, x509Data);
    if (signer == nullptr || ! vouchedForByConfiguredCa (signer, x509Data, cas))
    {
        vindoro::vlog (kCheck, "Error: the reply's signer does not chain to " + cas.file());
        refuse (kSignatureVerify, { kReasonUntrusted });
    }
    if (! certifiedForSigning (signer))
    {
        vindoro::vlog (kCheck, kNotForSigning);
        refuse (kNotForSigning, { kReasonNotForSigning });
    }
    return signer;
}

// Whether every reference of the verified signature is "#" + the reply's id.
bool coversOnly (xmlSecDSigCtx* context, const juce::String& id)
{
    auto* references = &context->signedInfoReferences;
    bool covered = xmlSecPtrListGetSize (references) > 0;
    for (xmlSecSize i = 0; i < xmlSecPtrListGetSize (references); ++i)
    {
        auto* ref = static_cast<xmlSecDSigReferenceCtxPtr> (xmlSecPtrListGetItem (references, i));
        covered = covered && ref != nullptr && ref->uri != nullptr
                  && juce::String::fromUTF8 (reinterpret_cast<const char*> (ref->uri)) == "#" + id;
    }
    return covered;
}

// The subject as the program shows it, in the certificate's order: "C=SI, O=Company, CN=name".
juce::String subjectText (X509* certificate)
{
    juce::StringArray parts;
    for (const auto& [attribute, value] : subjectEntries (certificate))
        parts.add (attribute + "=" + value);
    return parts.joinIntoString (", ");
}

Document parse (const juce::MemoryBlock& bytes, const juce::String& path)
{
    return Document (xmlReadMemory (static_cast<const char*> (bytes.getData()), (int) bytes.getSize(),
                                    path.toRawUTF8(), nullptr, kParseOptions));
}
} // namespace

juce::String certIssuerText (X509* certificate)
{
    char buffer[1000] = {};
    X509_NAME_oneline (X509_get_issuer_name (certificate), buffer, sizeof (buffer));
    auto text = juce::String::fromUTF8 (buffer);
    if (text.startsWithChar ('/'))
        text = text.substring (1);
    return text.replace ("/", ", ");
}

std::string certSerialToDecimal (const ASN1_INTEGER* serial)
{
    if (serial == nullptr)
        return {};
    const bool negative = ASN1_STRING_type (serial) == V_ASN1_NEG_INTEGER;
    const auto* bytes = ASN1_STRING_get0_data (serial);
    const int length = ASN1_STRING_length (serial);
    std::string digits;
    if (length <= 4)
    {
        juce::uint64 value = 0;
        for (int i = 0; i < length; ++i)
            value = (value << 8) | bytes[i];
        digits = std::to_string (value);
    }
    else
    {
        static const char* const hex = "0123456789ABCDEF";
        std::string text;
        for (int i = 0; i < length; ++i)
        {
            text.push_back (hex[bytes[i] >> 4]);
            text.push_back (hex[bytes[i] & 0x0f]);
        }
        digits = BaseConverter::hexToDecimal (true).convert (text);
    }
    return negative ? "-" + digits : digits;
}

void xmlSecLogger (const char* file, int line, const char* func, const char* errorObject, const char* errorSubject,
                   int reason, const char* msg)
{
    auto text = [] (const char* s) { return juce::String::fromUTF8 (s != nullptr ? s : "(null)"); };
    const auto message = "ERROR: xmlsec Error! file:" + text (file) + " line:" + juce::String (line) + " func:" + text (func)
                         + " object:" + text (errorObject) + " subject:" + text (errorSubject)
                         + " reason:" + juce::String (reason) + " message:" + text (msg);
    vindoro::vlog ("xmlSecLogger", message.substring (0, vindoro::kMaxLogMessageLength));
}

namespace
{
/** The message as built, parsed; `filledFile` names it in the failures. */
Document parseBuiltMessage (const std::string& message, const juce::String& filledFile)
{
    if (message.empty())
    {
        vindoro::vlog (kSign, "ERROR: unable to load filled file " + filledFile);
        fail ("Error: unable to load filled file " + filledFile);
    }
    auto document = Document (xmlReadMemory (message.data(), (int) message.size(), filledFile.toRawUTF8(), nullptr, kParseOptions));
    if (document == nullptr || xmlDocGetRootElement (document.get()) == nullptr)
        fail ("Error: unable to parse filled file " + filledFile);
    return document;
}

/** The tax number the request carries: the fu:TaxNumber of the element after its fu:Header (the
    invoice, the premise); empty when it carries none. */
juce::String taxNumberIn (xmlDoc* document)
{
    xmlNode* request = firstElementChild (firstElementChild (xmlDocGetRootElement (document)));
    for (auto* part = firstElementChild (request); part != nullptr; part = part->next)
    {
        if (part->type != XML_ELEMENT_NODE || isElement (part, "Header", Furs::kFursNamespace))
            continue;
        for (auto* child = part->children; child != nullptr; child = child->next)
            if (isElement (child, "TaxNumber", Furs::kFursNamespace))
                return textOf (child).trim();
        break;
    }
    return {};
}

/** The enveloped signature's template, last in the request, over the request's Id. */
xmlNode* addSignatureTemplate (xmlDoc* document)
{
    xmlNode* signature = xmlSecTmplSignatureCreate (document, xmlSecTransformExclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (signature == nullptr)
        fail ("Error: failed to create signature template");
    xmlNode* request = firstElementChild (firstElementChild (xmlDocGetRootElement (document)));
    if (request == nullptr)
    {
        xmlFreeNode (signature);
        fail ("NO Id in BPR");
    }
    xmlAddChild (request, signature);
    registerId (document, request, "NO Id in BPR", "no \"name\" attribute");

    xmlNode* reference = xmlSecTmplSignatureAddReference (signature, xmlSecTransformSha1Id, nullptr, BAD_CAST "#data", nullptr);
    if (reference == nullptr)
        fail ("Error: failed to add reference to signature template");
    if (xmlSecTmplReferenceAddTransform (reference, xmlSecTransformEnvelopedId) == nullptr)
        fail ("Error: failed to add enveloped transform to reference");
    return signature;
}

/** A signing context holding the company's key from its PKCS#12 file. */
Context signingContext (const juce::String& p12File, const std::string& password)
{
    Context context (xmlSecDSigCtxCreate (nullptr));
    if (context == nullptr)
        fail ("Error: failed to create signature context");
    context->signKey = xmlSecCryptoAppKeyLoad (p12File.toRawUTF8(), xmlSecKeyDataFormatPkcs12, password.c_str(), nullptr, nullptr);
    if (context->signKey == nullptr)
    {
        vindoro::vlog (kSign, "inside siging 2 break");
        fail ("Error: failed to load private and public key from " + p12File);
    }
    return context;
}

/** One KeyInfo node the template needs, or the failure logged and thrown under its text. */
xmlNode* required (xmlNode* node, const char* text)
{
    if (node == nullptr)
    {
        vindoro::vlog (kSign, juce::String ("ERROR: ") + text);
        fail (juce::String ("Error: ") + text);
    }
    return node;
}

/** KeyInfo: the certificate, its issuer and serial number and its subject name. */
void addKeyInfo (xmlNode* signature, X509* certificate, const juce::String& p12File)
{
    xmlNode* keyInfo = required (xmlSecTmplSignatureEnsureKeyInfo (signature, nullptr), "failed to add key info");
    xmlNode* x509Data = required (xmlSecTmplKeyInfoAddX509Data (keyInfo), "failed to add X509Data node");
    xmlNode* issuerSerial = required (xmlSecTmplX509DataAddIssuerSerial (x509Data), "failed to add x509SerialNode node");
    vindoro::vlog (kSign, "inside siging 9");

    if (certificate == nullptr)
        fail ("Error: failed to load private and public key from " + p12File);
    const auto issuer = certIssuerText (certificate);
    const auto serial = certSerialToDecimal (X509_get0_serialNumber (certificate));
    required (xmlSecTmplX509IssuerSerialAddIssuerName (issuerSerial, BAD_CAST issuer.toRawUTF8()),
              "failed to add X509IssuerSerialAddIssuerName node");
    required (xmlSecTmplX509IssuerSerialAddSerialNumber (issuerSerial, BAD_CAST serial.c_str()), "failed to add x509SerialNumber node");
    required (xmlSecTmplX509DataAddSubjectName (x509Data), "failed to add x509SubjectName node");
}
} // namespace

void Furs::signMessage()
{
    vindoro::vlog (kSign, "inside siging");
    Document document;
    Context context;
    try
    {
        document = parseBuiltMessage (builtMessage, filledFile);
        // Signed only by its own taxpayer, whichever kind of message it is.
        const auto taxNumber = taxNumberIn (document.get());
        if (const auto refusal = otherTaxpayerRefusal (taxNumber); refusal.isNotEmpty())
            throw OtherTaxpayer ("Error: the message is of taxpayer " + taxNumber + ", the certificate of " + certificateOU, refusal);
        xmlNode* signature = addSignatureTemplate (document.get());
        context = signingContext (p12File, password.get());
        addKeyInfo (signature, certificate, p12File);

        xmlSecErrorsSetCallback (xmlSecLogger);
        if (const int result = xmlSecDSigCtxSign (context.get(), signature); result < 0)
        {
            vindoro::vlog (kSign, "ERROR: signature failed:" + juce::String (result));
            fail ("Error: signature failed");
        }

        writeSignedFile (messageId + "_signed", document.get());
        vindoro::vlog (kSign, "inside siging 22");
        X509_free (certificate);
        certificate = nullptr;
        vindoro::vlog (kSign, "Successfully signed document!");
    }
    catch (const myexceptions::xmlSecException& e)
    {
        X509_free (certificate);
        certificate = nullptr;
        context.reset();
        document.reset();
        const auto text = juce::String::fromUTF8 (e.what()).trim() + kCannotSign;
        if (db != nullptr)
            db->sqlQueryNA (opombaUpdate (text));
        if (const auto* other = dynamic_cast<const OtherTaxpayer*> (&e))
            throw myexceptions::xmlSecException (other->shown);
        // A full disk is the user's to mend: the box names it.
        if (const auto* notWritten = dynamic_cast<const NotWritten*> (&e))
            throw myexceptions::xmlSecException (withReason (kCannotSignShown, notWritten->reason));
        throw myexceptions::xmlSecException (kCannotSignShown);
    }
}

juce::String Furs::requestTaxNumber (const juce::String& message)
{
    const auto text = message.toStdString();
    const Document document (xmlReadMemory (text.data(), (int) text.size(), nullptr, nullptr, kParseOptions));
    return document != nullptr && xmlDocGetRootElement (document.get()) != nullptr ? taxNumberIn (document.get()) : juce::String();
}

void Furs::writeSignedFile (const juce::String& name, xmlDoc* document)
{
    signedFile = signedDir + "/" + name + ".xml";
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemory (document, &buffer, &size);
    signedMessage = buffer != nullptr && size > 0 ? std::string (reinterpret_cast<const char*> (buffer), (size_t) size) : std::string();
    xmlFree (buffer);
    // The signed message is the exchange's record: one the disk did not take whole goes nowhere.
    HeldFolder::Made written { HeldFolder::Made::Kind::failed, juce::String (FileReplace::kNotWritten) + "*" + signedFile };
    if (! signedMessage.empty() && juce::File::isAbsolutePath (signedFile))
        written = HeldFolder::writeInto (juce::File (signedFile).getParentDirectory(), juce::File (signedFile).getFileName(),
                                         signedMessage.data(), signedMessage.size(), false, 0600);
    if (written.kind != HeldFolder::Made::Kind::made)
    {
        signedMessage.clear();
        const auto why = written.kind == HeldFolder::Made::Kind::refused ? juce::StringArray { kReasonFolderRefused, written.why }
                                                                         : juce::StringArray::fromTokens (written.why, "*", "");
        vindoro::vlog (kSign, "ERROR: cannot write " + signedFile + ": " + why.joinIntoString (" "));
        throw NotWritten ("Cannot write to signed output file. " + why.joinIntoString (" "), why);
    }
}

void Furs::checkReturnSignature()
{
    auto& keys = ReplyKeys::get();
    // Held while the context below uses the kept keys, and let go before anything is journalled.
    std::unique_lock<std::mutex> held (keys.lock, std::defer_lock);
    Document document;
    Context context;
    try
    {
        // Named without its full path, the file would be read from whatever folder the program was
        // started in, where anybody may have put a CA of their own.
        if (! vindoro::platform::isFullPath (caSignatureCheckCert))
            refuse ("Error: the CA certificate is not named with its full path: " + caSignatureCheckCert, { kReasonNoCa });
        // The file as read when the message was made, by the rule that keeps out another's CA.
        if (! replyCas.isUsable())
        {
            juce::StringArray reason (kReasonNoCa);
            reason.addArray (replyCas.whyParts());
            refuse ("Error: failed to load pem certificate from " + replyCas.why(), reason);
        }
        held.lock();
        xmlSecKeysMngr* manager = keys.managerFor (replyCas);
        if (manager == nullptr)
            refuse ("Error: failed to load pem certificate from " + caSignatureCheckCert, { kReasonNoCa });

        // The bytes the reply came as, or was read once as: what is verified here is what is stored.
        const juce::MemoryBlock bytes (replyBytes.data(), replyBytes.size());
        if (replyBytes.empty())
        {
            vindoro::vlog (kCheck, "Error: unable to load reply file " + replyFile);
            fail ("Error: unable to load reply file " + replyFile);
        }

        document = parse (bytes, replyFile);
        xmlNode* root = document != nullptr ? xmlDocGetRootElement (document.get()) : nullptr;
        if (root == nullptr)
            fail ("Error: unable to parse file " + replyFile);
        // A document type may declare IDs of its own and so point the signed reference at another
        // element than the one that is read; the service never sends one.
        if (document->intSubset != nullptr || document->extSubset != nullptr)
            fail (kDocumentType);

        xmlNode* signature = xmlSecFindNode (root, xmlSecNodeSignature, xmlSecDSigNs);
        if (signature == nullptr)
            fail ("Error: start node not found in " + replyFile);

        xmlNode* signedElement = replyElement (root);
        const auto id = registerId (document.get(), signedElement, "Error: NO Id in BPR", "Error: NO Name for id attribute");
        // The id must lead to the element the reply checks read, not to another one that claims it.
        const xmlAttr* idOwner = xmlGetID (document.get(), BAD_CAST id.toRawUTF8());
        if (idOwner == nullptr || idOwner->parent != signedElement)
            fail (kNotCovered);

        context.reset (xmlSecDSigCtxCreate (manager));
        if (context == nullptr || ! limitReferenceTransforms (context.get()))
            fail ("Error: failed to create signature context");
        // The key comes only from an X.509 certificate in the reply that chains to the configured
        // CA: a bare KeyValue, a retrieval method or a key name would let any key sign.
        if (xmlSecPtrListAdd (&context->keyInfoReadCtx.enabledKeyData, (void*) xmlSecKeyDataX509Id) < 0)
            fail ("Error: failed to create signature context");
        // References within this reply only: an outside address would be fetched before anything fails.
        context->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
        xmlSecErrorsSetCallback (xmlSecLogger);
        if (xmlSecDSigCtxVerify (context.get(), signature) < 0)
            refuse (kSignatureVerify, { kReasonUntrusted });

        if (context->status == xmlSecDSigStatusSucceeded)
        {
            X509* signer = signerVouchedFor (context->signKey, replyCas);
            vindoro::vlog (kCheck, "Signature is OK");
            // A valid signature proves only what its references cover: it must be the reply itself.
            if (! coversOnly (context.get(), id))
            {
                vindoro::vlog (kCheck, kNotCovered);
                fail (kNotCovered);
            }
            // Anyone the CA certified can sign; only the service may answer.
            if (! isServiceSigner (signer))
            {
                // Who signed, who was expected, and the setting that names the expected one.
                const auto received = subjectText (signer);
                vindoro::vlog (kCheck, juce::String (kWrongSigner) + ": " + received + ", expected " + replySigner);
                refuse (kWrongSigner, { kReasonSignerOther, received, kReasonSignerExpected, replySigner, kReasonSignerSetting });
            }
            vindoro::vlog (kCheck, "Return signature is OK!");
            return;
        }
    }
    catch (const myexceptions::xmlSecException& e)
    {
        context.reset();
        document.reset();
        if (held.owns_lock())
            held.unlock();
        journal (opombaUpdate (juce::String::fromUTF8 (e.what())));
        const auto* refusal = dynamic_cast<const Refusal*> (&e);
        throw myexceptions::xmlSecException (withReason (kCannotCheck, refusal != nullptr ? refusal->reason
                                                                                          : juce::StringArray { kReasonUnproven }));
    }

    vindoro::vlog (kCheck, "Signature is INVALID");
    context.reset();
    document.reset();
    held.unlock();
    journal (opombaUpdate (kInvalid));
    throw myexceptions::xmlSecException (kInvalid);
}

bool Furs::isServiceSigner (X509* signer) const
{
    // A name with a NUL inside would compare as the part before it.
    if (signer == nullptr || replySigner.isEmpty() || vindoro::fiscal::nameHoldsNul (signer))
        return false;
    // The company's own certificate may chain to the same CA, but a client never signs its answer.
    if (certificateDigest (signer) == companyCertificateDigest)
        return false;
    if (! replySigner.containsChar ('='))
        return commonName (signer) == replySigner;
    // "CN=<name>" says no more than the name alone. The service's CA certifies every taxpayer too:
    // where a whole subject is configured, only that subject, every entry of it, is the service.
    const auto expected = vindoro::fiscal::parseWrittenSubject (replySigner);
    if (expected.size() == 1 && expected[0].first == "CN")
        return commonName (signer) == expected[0].second;
    return vindoro::fiscal::sameEntries (subjectEntries (signer), expected);
}

juce::String certificateDigest (X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (certificate == nullptr || X509_digest (certificate, EVP_sha256(), digest, &length) != 1)
        return {};
    return juce::String::toHexString (digest, (int) length, 0);
}
