#pragma once
// The e-invoice of one issued invoice: an eSLOG 1.6 simple invoice written to the folder of the
// setting xml_eracun_eslog_dir and a copy signed with the company's e-invoice certificate (XML-DSig
// with XAdES signed properties) written to xml_eracun_signed_eslog_dir. The constructor does the
// whole job on the main thread or throws; nothing in the database is written. The XML and
// signature libraries are the process's (FiscalLibraries), shared with the fiscal messages.
#include "fiscal/ERacunData.h"
#include "fiscal/KeyCopyFolder.h"
#include "platform/SecretsHeld.h"

#include <juce_core/juce_core.h>

#include <string>

#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

class ESlog
{
    /** No core file and no reading of this process's memory while the key and the password are
        held; the first member, so that it is the last to go. */
    vindoro::platform::SecretsHeld secretsHeld;

public:
    /** The eSLOG 1.5 invoice namespace, named by the signature's reference to the invoice. */
    static constexpr const char* kRacunNamespace = "http://www.gzs.si/shemas/eslog/racun/1.5";
    /** Where the document says its schema is. */
    static constexpr const char* kSchemaLocation = "http://www.gzs.si/e-poslovanje/sheme/eSLOG_1-6_EnostavniRacun.xsd";
    static constexpr const char* kXadesNamespace = "http://uri.etsi.org/01903/v1.1.1#";
    static constexpr const char* kDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";

    /** Builds, writes and signs the e-invoice. Throws myexceptions::openSSLException (key
        material), xmlSecException (libraries) or ERacunException ("Cannot create ESlog!", "Error
        writing filled file <path>!", "Error signing message!"). */
    explicit ESlog (ERacunData data);
    ~ESlog();

    ESlog (const ESlog&) = delete;
    ESlog& operator= (const ESlog&) = delete;

    const juce::String& getFilledFile() const { return filledFile; }
    const juce::String& getSignedFile() const { return signedFile; }

    /** The invoice document without signature: the root element and its "Racun". Throws
        myexceptions::ESlogException (or a subclass) naming what is missing. */
    static std::unique_ptr<juce::XmlElement> buildDocument (const ERacunData& data);

    /** Why the e-invoice of a document with these parties and lines could not be made now, in the
        parts myexceptions::myException::translateMessage shows ("Cannot create ESlog!", then the
        reason); empty when it can. Asked before the document is issued: the two folders are set
        (and made, for the user alone, when missing), the certificate opens with its password and may sign
        (valid today, of the CA of eracun_ca_cert, issued to the company's tax number), the
        three parties have what the e-invoice names of them, and every line's unit has a code. */
    static juce::String whyNotBuildable (const EInvoiceNeeds& needs);

    /** The label with "/" and "\" made "_", fit to stand in a file name. */
    static juce::String fileStem (const juce::String& oznaka);

private:
    /** The key and certificate, refused when the certificate may not sign for the company `izdajatelj`. */
    void loadKeyMaterial (int izdajatelj);
    void setCertDigest();
    /** Writes the unsigned document, as built, to filledFile. */
    void writeFilledFile (const std::string& built);
    /** Signs the document as built (never a file's text) and writes the signed copy. */
    void signMessage (const juce::String& label, const std::string& built);
    /** Writes `file` through its folder checked on the way (HeldFolder::writeInto), in place of
        any earlier one; empty when the file system took it whole, otherwise why not, as the parts
        myexceptions::myException::translateMessage shows. */
    static juce::StringArray writeChecked (const juce::File& file, const void* data, size_t size);
    /** Why the two folders may not take the e-invoice's files: one of them is a place another user
        could rearrange; empty when both are fit. */
    static juce::String whyFoldersRefused (const juce::String& eslogDir, const juce::String& signedDir);
    void writeSignedFile (const juce::String& name, xmlDoc* document);
    void release();

    juce::String filledFile, signedFile, eslogDir, signedDir;
    juce::String p12File, keyFile, certFile;
    /** The certificate's password, the program's one copy: wiped once the signing is over. */
    vindoro::platform::SecretText password;
    /** Where keyFile and certFile are, while the signing needs them. */
    KeyCopyFolder keyCopies;
    X509* certificate = nullptr;
    EVP_PKEY* privateKey = nullptr;
    juce::String certDigest;
};

/** The current local time as "%Y-%m-%dT%H:%M:%S", the signature's signing time. */
juce::String makeSigningTime();
