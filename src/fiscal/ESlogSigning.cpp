// Signing an e-invoice: an XML signature beside the "Racun" element, over that element and over
// its own XAdES signed properties, with the certificate in its key info.
#include "fiscal/ESlog.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "fiscal/Furs.h"
#include "fiscal/XmlNodes.h"
#include "platform/FileReplace.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <memory>

namespace
{
const char* const kSign = "ESlog::signMessage";
// writeSignedFile starts its message with this text and signMessage recognises a failed write by
// it, so both must use the same constant.
const char* const kSignedNotWritten = "Cannot write to signed output file.";

// Always throws. The checks below have no other way out, so code after a failed null test counts
// on never being reached.
void fail (const juce::String& text) { throw myexceptions::xmlSecException (text); }

void failLogged (const juce::String& text)
{
    vindoro::vlog (kSign, "ERROR: " + text);
    fail (text);
}

// These let the exceptions thrown in the middle of signing release the libxml2 document and the
// xmlsec context.
struct DocumentDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
struct ContextDeleter { void operator() (xmlSecDSigCtx* c) const { xmlSecDSigCtxDestroy (c); } };

// Registers the element's Id so that "#" + Id resolves to it.
void registerId (xmlDoc* document, xmlNode* element, const char* noId)
{
    // libxml2 knows an attribute as an ID only when a DTD says so or when it is registered, and
    // these documents are read without a DTD. Without the registration a "#..." reference finds
    // nothing to digest.
    xmlAttr* attribute = element != nullptr ? xmlHasProp (element, BAD_CAST "Id") : nullptr;
    if (attribute == nullptr)
        fail (noId);
    xmlChar* value = xmlNodeListGetString (document, attribute->children, 1);
    if (value == nullptr || *value == 0)
    {
        // The value is a copy made by libxml2, so it has to be freed before fail throws.
        xmlFree (value);
        fail (noId);
    }
    // xmlAddID refuses an ID that is already in the document, so it is called only for a new one.
    if (xmlGetID (document, value) == nullptr)
        xmlAddID (nullptr, document, value, attribute);
    xmlFree (value);
}

// xmlNewTextChild escapes "&" and "<" in the text, which xmlNewChild does not do for an ampersand;
// an issuer name such as "A & B" needs this.
xmlNode* addText (xmlNode* parent, xmlNs* ns, const char* name, const juce::String& text)
{
    return xmlNewTextChild (parent, ns, BAD_CAST name, BAD_CAST text.toRawUTF8());
}
} // namespace

namespace
{
/** The XAdES signed properties in the signature's Object: the signing time and the certificate by
    digest; gives the IssuerSerial element, which the caller fills. */
xmlNode* addSignedProperties (xmlNode* signature, xmlNs* xds, const juce::String& certDigest)
{
    xmlNode* object = xmlSecTmplSignatureAddObject (signature, nullptr, nullptr, nullptr);
    if (object == nullptr)
        fail ("Error: failed to add object to signature template");
    xmlNode* qualifying = xmlNewChild (object, xds, BAD_CAST "QualifyingProperties", nullptr);
    // Must name the Id that signMessage gives the signature template.
    xmlSetProp (qualifying, BAD_CAST "Target", BAD_CAST "#SignatureId");
    xmlNode* properties = xmlNewChild (qualifying, xds, BAD_CAST "SignedProperties", nullptr);
    // The second reference in signMessage points to this Id; changing one means changing the
    // other.
    xmlSetProp (properties, BAD_CAST "Id", BAD_CAST "SignedPropertiesId");
    xmlNode* signatureProperties = xmlNewChild (properties, xds, BAD_CAST "SignedSignatureProperties", nullptr);
    addText (signatureProperties, xds, "SigningTime", makeSigningTime());
    xmlNode* cert = xmlNewChild (xmlNewChild (signatureProperties, xds, BAD_CAST "SigningCertificate", nullptr), xds, BAD_CAST "Cert", nullptr);
    xmlNode* certDigestNode = xmlNewChild (cert, xds, BAD_CAST "CertDigest", nullptr);
    xmlNode* digestMethod = xmlNewChild (certDigestNode, xds, BAD_CAST "DigestMethod", nullptr);
    // The method is fixed here, so the digest handed in must be a SHA-1 of the certificate.
    xmlSetProp (digestMethod, BAD_CAST "Algorithm", BAD_CAST (juce::String (ESlog::kDsigNamespace) + "sha1").toRawUTF8());
    addText (certDigestNode, xds, "DigestValue", certDigest);
    xmlNode* issuerSerial = xmlNewChild (cert, xds, BAD_CAST "IssuerSerial", nullptr);
    // XAdES prescribes the sequence of signing time, certificate and policy, so this element has
    // to follow the certificate.
    xmlNewChild (xmlNewChild (signatureProperties, xds, BAD_CAST "SignaturePolicyIdentifier", nullptr), xds,
                 BAD_CAST "SignaturePolicyImplied", nullptr);
    return issuerSerial;
}
} // namespace

namespace
{
/** The context's signing key and certificate from their copies. */
void loadSigningKey (xmlSecDSigCtx& context, const KeyCopyFolder& keyCopies, const juce::String& keyFile, const juce::String& certFile,
                     const std::string& password)
{
    // The copies are read back through the folder they were written through, never by their
    // path: whatever has that path meanwhile signs nothing.
    auto keyPem = keyCopies.readCopy (juce::File (keyFile).getFileName());
    if (keyPem.has_value())
    {
        context.signKey = xmlSecCryptoAppKeyLoadMemory (static_cast<const xmlSecByte*> (keyPem->getData()), (xmlSecSize) keyPem->getSize(),
                                                        xmlSecKeyDataFormatPem, password.c_str(), nullptr, nullptr);
        vindoro::platform::wipe (keyPem->getData(), keyPem->getSize());
    }
    // One test covers both a copy that could not be read and a key that could not be loaded, since
    // signKey stays null either way.
    if (context.signKey == nullptr)
        fail ("Error: failed to load private pem key from " + keyFile);
    // The certificate is attached to the signing key, which is where xmlsec finds it when it fills
    // the X509Data element.
    const auto certPem = keyCopies.readCopy (juce::File (certFile).getFileName());
    if (! certPem.has_value()
        || xmlSecCryptoAppKeyCertLoadMemory (context.signKey, static_cast<const xmlSecByte*> (certPem->getData()),
                                             (xmlSecSize) certPem->getSize(), xmlSecKeyDataFormatPem) < 0)
        fail ("Error: failed to load public pem key from " + certFile);
}
} // namespace

// Builds an unsigned signature template beside the invoice, fills in everything the digests cover,
// signs it in place and writes the file. The key copies, certificate and digest must be ready
// beforehand. The certificate is released whether signing works or fails with an xmlSecException,
// so a second call needs it loaded again.
void ESlog::signMessage (const juce::String& label, const std::string& built)
{
    vindoro::vlog (kSign, "enter");
    // Declared before the context, so that the context is destroyed first on the way out.
    std::unique_ptr<xmlDoc, DocumentDeleter> document;
    std::unique_ptr<xmlSecDSigCtx, ContextDeleter> context;
    try
    {
        // The invoice as built here, never a file's text: what is signed is what was built.
        if (built.empty())
            failLogged ("unable to load filled file " + filledFile);
        // Read as outside XML is: no entities, no DTD, no network.
        document.reset (xmlReadMemory (built.data(), (int) built.size(), filledFile.toRawUTF8(), nullptr, XML_PARSE_NONET));
        xmlNode* root = document != nullptr ? xmlDocGetRootElement (document.get()) : nullptr;
        if (root == nullptr)
            failLogged ("unable to parse filled file " + filledFile);
        // Both prefixes are declared on the root before signing. Inclusive canonicalisation writes
        // the namespaces in scope into the digested element, so a declaration added afterwards
        // would change what the digest was made from. xmlNewNs gives null when the root already
        // has the prefix.
        xmlNs* xds = xmlNewNs (root, BAD_CAST kXadesNamespace, BAD_CAST "xds");
        xmlNs* ds = xmlNewNs (root, BAD_CAST kDsigNamespace, BAD_CAST "ds");
        if (xds == nullptr || ds == nullptr)
            failLogged ("unable to parse filled file " + filledFile);

        xmlNode* signature = xmlSecTmplSignatureCreateNsPref (document.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id,
                                                              BAD_CAST "SignatureId", BAD_CAST "ds");
        if (signature == nullptr)
            fail ("Error: failed to create signature template");
        // Taken before the signature is added: with an empty root the first child would otherwise
        // be the signature itself, and the missing invoice would go unnoticed.
        xmlNode* racun = fiscalxml::firstElementChild (root);
        xmlAddChild (root, signature);
        registerId (document.get(), racun, "NO Id in BPR");
        registerId (document.get(), signature, "NO Id in signNode");

        const auto racunType = juce::String (kRacunNamespace) + "#Racun";
        // The invoice element must carry the Id "data"; registerId only made sure that it has some
        // Id.
        if (xmlSecTmplSignatureAddReference (signature, xmlSecTransformSha1Id, nullptr, BAD_CAST "#data",
                                             BAD_CAST racunType.toRawUTF8()) == nullptr)
            fail ("Error: failed to add reference to signature template");
        const auto propertiesType = juce::String (kXadesNamespace) + "SignedProperties";
        if (xmlSecTmplSignatureAddReference (signature, xmlSecTransformSha1Id, nullptr, BAD_CAST "#SignedPropertiesId",
                                             BAD_CAST propertiesType.toRawUTF8()) == nullptr)
            fail ("Error: failed to add reference to signature template");
        // Comes back with an empty IssuerSerial, which is filled further down but still before
        // signing, because it lies inside the signed properties.
        xmlNode* issuerSerial = addSignedProperties (signature, xds, certDigest);

        context.reset (xmlSecDSigCtxCreate (nullptr));
        if (context == nullptr)
            fail ("Error: failed to create signature context");
        loadSigningKey (*context, keyCopies, keyFile, certFile, password.get());

        xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo (signature, nullptr);
        if (keyInfo == nullptr)
            failLogged ("Error: failed to add key info");
        // Only an empty certificate node is prepared here; xmlsec puts the certificate in while it
        // signs.
        xmlNode* x509Data = xmlSecTmplKeyInfoAddX509Data (keyInfo);
        if (x509Data == nullptr)
            failLogged ("Error: failed to add X509Data node");
        if (xmlSecTmplX509DataAddCertificate (x509Data) == nullptr)
            failLogged ("Error: failed to add x509CertificateNode node");

        if (certificate == nullptr)
            fail ("Error: failed to load public pem key from " + certFile);
        if (addText (issuerSerial, ds, "X509IssuerName", certIssuerText (certificate)) == nullptr)
            failLogged ("Error: failed to add X509IssuerSerialAddIssuerName node");
        // XML Signature states the serial number as a decimal integer, while certificates often
        // show it in hexadecimal: 1A is written as 26.
        const auto serial = certSerialToDecimal (X509_get0_serialNumber (certificate));
        if (serial.empty())
            vindoro::vlog (kSign, "Error getting serial number from certificate");
        if (addText (issuerSerial, ds, "X509SerialNumber", juce::String (serial)) == nullptr)
            failLogged ("Error: failed to add x509SerialNumber node");

        // Set before signing, so that the reasons xmlsec reports for a failure reach this
        // callback. The callback holds for the whole process, not just for this context.
        xmlSecErrorsSetCallback (xmlSecLogger);
        // Fills the digests, the signature value and the certificate into the template; no signed
        // content may change after this line.
        const int result = xmlSecDSigCtxSign (context.get(), signature);
        if (result < 0)
        {
            vindoro::vlog (kSign, "ERROR: signature failed:" + juce::String (result));
            fail ("Error: signature failed");
        }

        // Writing comes before the certificate is released: a failed write throws into the handler
        // below, which then frees it, so it is freed once on either path.
        writeSignedFile (label + TRANS ("_signed"), document.get());
        X509_free (certificate);
        certificate = nullptr;
        vindoro::vlog (kSign, "Successfully signed document!");
        vindoro::vlog (kSign, "exit");
    }
    catch (const myexceptions::xmlSecException& e)
    {
        // Harmless when the certificate was never loaded, as X509_free ignores null; the pointer
        // is cleared so that nothing frees it again.
        X509_free (certificate);
        certificate = nullptr;
        context.reset();
        document.reset();
        const auto text = juce::String::fromUTF8 (e.what());
        // Only a failed write keeps its details: "Cannot write to signed output file.*reason*path"
        // becomes "Error: Cannot sign outgoing message!*reason*path". Any other failure is
        // reported by the general sentence alone.
        if (text.startsWith (juce::String (kSignedNotWritten) + "*"))
            throw myexceptions::xmlSecException ("Error: Cannot sign outgoing message!*" + text.fromFirstOccurrenceOf ("*", false, false));
        throw myexceptions::xmlSecException ("Error: Cannot sign outgoing message!");
    }
}

void ESlog::writeSignedFile (const juce::String& name, xmlDoc* document)
{
    signedFile = signedDir + "/" + name + ".xml";
    xmlChar* buffer = nullptr;
    int size = 0;
    // Dumped without reformatting: indentation added inside the signed elements would change their
    // content and break the digests.
    xmlDocDumpMemory (document, &buffer, &size);
    // Starts out as a failure, so an empty dump or a path that is not absolute is reported without
    // a case of its own; an empty list means the file was written.
    juce::StringArray why { FileReplace::kNotWritten, signedFile };
    if (buffer != nullptr && size > 0 && juce::File::isAbsolutePath (signedFile))
        why = writeChecked (juce::File (signedFile), buffer, (size_t) size);
    // Freed before the throw below, which would otherwise leak the buffer.
    xmlFree (buffer);
    if (! why.isEmpty())
    {
        vindoro::vlog (kSign, "ERROR: cannot write " + signedFile + ": " + why.joinIntoString (" "));
        // The parts are joined with "*" because signMessage cuts the message at the first one and
        // passes the rest on.
        throw myexceptions::xmlSecException (juce::String (kSignedNotWritten) + "*" + why.joinIntoString ("*"));
    }
}
