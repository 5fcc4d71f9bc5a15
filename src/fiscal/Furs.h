#pragma once
// The base of every message the program exchanges with the tax authority's fiscal-verification
// service: one object is one message. It loads the company's certificate and key from the
// PKCS#12 file in the settings, signs the message file the subclass wrote, sends it once over
// HTTPS with the client certificate, verifies and checks the signed reply and keeps the outcome
// in the message journal (fumessage). One message object at a time, on the main thread. A caller
// commits the journal row the subclass inserted before it sends; the exchange never runs inside
// a transaction, and what the verified reply stores is committed all together or not at all.
#include "fiscal/KeyCopyFolder.h"
#include "platform/SecretsHeld.h"
#include "platform/TlsTrust.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <libxml/tree.h>
#include <openssl/x509.h>

class SQLtoXml;

class Furs
{
    /** No core file and no reading of this process's memory while the key and the password are
        held; the first member, so that it is the last to go. */
    vindoro::platform::SecretsHeld secretsHeld;

public:
    /** Message kinds in fumessage.tip2. */
    static constexpr int kKindInvoice = 2;
    static constexpr int kKindBusinessPremise = 4;

    /** The namespaces the requests and replies use. */
    static constexpr const char* kFursNamespace = "http://www.fu.gov.si/";
    static constexpr const char* kSoapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
    static constexpr const char* kDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";

    /** The first part of the reason when a message folder is one another user could rearrange;
        HeldFolder's reason, which names the folder, follows. */
    static constexpr const char* kReasonFolderRefused = "furs_reason_folder_refused";

    /** Begins the journal text of a message whose exchange failed after the service had answered
        while its reply could not be kept: the service may have registered the invoice, and only
        its reply would tell, so the re-send never sends it again. */
    static constexpr const char* kNoteAnsweredNotKept = "Error: the service answered, but its reply could not be kept: ";

    /** A longer reply ends the exchange with its transfer text. */
    static constexpr int kMaxReplyBytes = 4 * 1024 * 1024;

    /** A journal text (fumessage.opomba) keeps this many characters of a longer one (a refusal's
        message is the service's to write), followed by kJournalTextCut. */
    static constexpr int kMaxJournalTextLength = 2000;
    /** Ends a journal text that was cut; "%d" stands for the characters of the whole text. */
    static constexpr const char* kJournalTextCut = " [cut: %d characters in all]";

    /** Time limits when the settings furs_connecttimeout_ms and furs_timeout_ms are not given. */
    static constexpr int kDefaultConnectTimeoutMs = 10000;
    static constexpr int kDefaultTimeoutMs = 20000;

    /** Reads the fiscal settings, writes the key and certificate as PEM files, prepares the
        connection and makes sure the signature libraries are set up. Throws
        myexceptions::openSSLException, curlException or xmlSecException. `db` is not owned. */
    explicit Furs (SQLtoXml* db);
    virtual ~Furs();

    Furs (const Furs&) = delete;
    Furs& operator= (const Furs&) = delete;

    /** The kind's own check of the saved reply, after its signature was verified; begins with
        checkErrors. Runs inside the transaction that also stores the reply's outcome. */
    virtual void checkReply() = 0;
    /** Signs the message as built (builtMessage, never filledFile's text) and writes it to
        signedFile (called by the subclass once the message file is written). */
    virtual void signMessage();
    /** Verifies the signature of the reply (replyBytes, kept in replyFile): a key from an X.509 certificate in the reply that
        chains to the configured CA alone (never to a CA the workstation trusts otherwise), whose
        key usage allows signing, of the expected signer (furs_reply_signer), over the very
        element the reply checks read; no document type, no outside reference. */
    virtual void checkReturnSignature();

    /** Posts the signed message once and takes in the reply. Returns when the exchange ended
        "OK"; otherwise throws, the reason in the journal. `onVerified` runs after every check
        passed, in the one transaction with what the reply check stores and the "OK": false or an
        exception from it undoes all of that and makes sendMessage throw. */
    void sendMessage (std::function<bool()> onVerified = {});

    /** The check every reply kind begins with: stores the reply's time and refuses fu:Error. */
    void checkErrors();

    /** Registers "fumessage" among the tables the caller's booking writes. */
    static void addTables (SQLtoXml& db);

    int getMesid() const { return mesid; }
    const juce::String& getCertificateOU() const { return certificateOU; }
    const juce::String& getMessageId() const { return messageId; }
    const juce::String& getSignedFile() const { return signedFile; }
    const juce::String& getReplyFile() const { return replyFile; }
    /** Why the reply the service sent could not be kept in its file, as the warning shown beside
        the EOR stored from it (withReason's form, the file named); empty when it was kept. */
    juce::String getReplyNotKept() const;
    /** The same reason without the words of an invoice's EOR: the file named first, then why
        (withReason's parts), for a kind whose answer stores something else; empty when kept. */
    juce::StringArray whyReplyNotKept() const;
    int getConnectTimeoutMs() const { return connectTimeoutMs; }
    int getTimeoutMs() const { return timeoutMs; }

    /** Called with the reply's kept file just after its signature was verified and before what
        it says is read and stored (a fresh reply and one kept from an earlier exchange alike), for
        tests that change the file there; none by default. */
    static void setReplyVerifiedHook (std::function<void (const juce::File&)> hook);

    /** The request's header lines in the order they are sent. */
    juce::StringArray requestHeaders() const;

    // ---- Ids and time texts
    /** A new random version-4 UUID, 36 lower-case characters. */
    static juce::String newMessageId();
    /** Sets messageTime to now and returns it as "%Y-%m-%dT%H:%M:%S" in local time. */
    juce::String stampMessageTime();
    /** Local time as "%Y-%m-%d %H:%M:%S". */
    /** Local time of the seconds in a strftime format, under the process's time zone. */
    static juce::String formatLocalTime (juce::int64 secondsSince1970, const char* format);
    static juce::String formatDbTime (juce::int64 secondsSince1970);
    /** Local time as "%Y-%m-%dT%H:%M:%S". */
    static juce::String formatFursTime (juce::int64 secondsSince1970);
    /** A stored date-time (with "-" or, in old rows, ":" in the date) as YYYY-MM-DDTHH:MM:SS;
        a text with neither blank nor colon ("NULL") comes back as it is. */
    static juce::String toFursDateTime (const juce::String& dbDateTime);
    /** A reply's date-time with its first "T" replaced by a blank. */
    static juce::String fromFursDateTime (const juce::String& fursDateTime);

protected:
    /** Inserts this message's journal row ("NI ok", kind kKindInvoice or kKindBusinessPremise)
        and keeps its id in mesid; false when the insert failed. */
    bool insertJournalRow (int kind);
    /** How a message is written, to its file and into its journal row alike. */
    static juce::XmlElement::TextFormat messageFormat();
    /** Keeps the message in messageFormat as the one signMessage signs, sets filledFile to
        filledDir + "/" + messageId + ".xml" and writes it there once, a new file, through the
        folder checked on the way (HeldFolder::writeInto). Nothing when the file system took it
        whole; otherwise why not, as the parts withReason adds (none for a name that is no
        absolute path). The file is the message's record: nothing reads it back to sign or send. */
    std::optional<juce::StringArray> writeMessageFile (const juce::XmlElement& envelope);
    /** The same for a message already written out as text. */
    std::optional<juce::StringArray> writeMessageFile (const juce::String& message);
    /** Keeps the signed document as the bytes sendMessage posts, sets signedFile to signedDir +
        "/" + name + ".xml" and writes them there once, as writeMessageFile does. */
    void writeSignedFile (const juce::String& name, xmlDoc* document);
    /** Why the message folders may not take this message's files: one of them is a place another
        user could rearrange, or, for the message's and the reply's folders, which are read back,
        put anything into (HeldFolder's reason, the folder named), as withReason's parts; empty
        when each is fit or named by no absolute path. */
    juce::StringArray whyFoldersRefused() const;
    /** Why a message of the taxpayer `messageTaxNumber` may not be signed with this certificate:
        "Wrong CertTax Number!" with both numbers named (withReason's parts), when the certificate
        was issued to another; empty when it is the taxpayer's own. */
    juce::String otherTaxpayerRefusal (const juce::String& messageTaxNumber) const;
    /** The tax number a message carries: the TaxNumber, in the service's namespace under any
        prefix, of the request's element after its Header (the invoice, the premise); empty when
        it carries none or is no message. */
    static juce::String requestTaxNumber (const juce::String& message);
    /** Why this message could not go, or its answer could not be proven, with these settings:
        an address that is no https, a file of trusted CAs or a reply CA not named by its full
        path, a reply CA that holds no certificate. The reason's parts for withReason (a
        translation key first), with the journal's text after them; empty when it can go.
        sendMessage asks it before anything is posted; a message that would only be journaled
        and signed for nothing asks it before its first write. */
    struct Unsendable
    {
        juce::StringArray reason;
        juce::String journalText;
    };
    std::optional<Unsendable> whyNotSendable() const;
    /** The text thrown when whyNotSendable found a reason, as a failed sending's. */
    static juce::String unsendableText (const Unsendable& why);

    /** Runs one journal UPDATE as a statement of its own; while a reply is being checked it is
        also kept, so that a failed check can record it again after its transaction is undone. */
    bool journal (const juce::String& sql);
    /** What the reply check stored, the "OK" or the caller's hook failed and all of it was undone:
        journals the reason and throws. A kind whose records need their own text overrides it. */
    virtual void storingFailed();
    /** "UPDATE fumessage SET opomba='<text, trimmed, quotes doubled>' WHERE id=<mesid>;", a text
        longer than kMaxJournalTextLength cut there with kJournalTextCut; after an answer that
        could not be kept and is no refusal of the service's, begun with kNoteAnsweredNotKept. */
    juce::String opombaUpdate (const juce::String& text) const;
    /** The reply check, the "OK" and the caller's hook in one transaction: all or nothing (a reply
        kept from an earlier exchange is stored through it as a fresh one is). */
    void storeVerifiedReply (const std::function<bool()>& onVerified);
    /** Wipes the password and the TLS key the program holds, where they are, and takes the key's
        buffer back from libcurl: called once the exchange is over, and when the message goes. */
    void forgetSecrets();
    /** Tells the hook of setReplyVerifiedHook that replyFile's signature was verified. */
    void replyVerified() const;

    CURL* curl = nullptr;
    juce::String messageId;
    juce::String soapAction;
    int mesid = 0;
    juce::String filledFile;
    juce::String signedFile;
    juce::String replyFile;
    /** The reply as it came, or as read once from the file it was kept in: every check and every
        store reads these bytes, never the file again, so what is stored is what was verified. */
    std::string replyBytes;
    juce::String p12File;
    juce::String keyFile;
    /** The certificate's password, the program's one copy: wiped once the exchange is over. */
    vindoro::platform::SecretText password;
    /** The TLS key as libcurl reads it, in a buffer the program owns (libcurl keeps no copy of
        its own): wiped once the exchange is over, and kept until the connection goes. */
    juce::MemoryBlock tlsKey;
    juce::String filledDir;
    X509* certificate = nullptr;
    EVP_PKEY* privateKey = nullptr;
    juce::String signedDir;
    juce::String replyDir;
    juce::String certFile;
    juce::String trustedCertificatesFile;
    juce::String caSignatureCheckCert;
    /** What the two files held when the message was made: the CAs its TLS peer must chain to, and
        the CA that must vouch for its reply's signer. Checked and trusted as read then. */
    vindoro::platform::TrustedCas tlsCas, replyCas;
    juce::String url;
    juce::int64 messageTime = 0;
    juce::String certificateOU;
    /** Who must have signed a reply: furs_reply_signer, a whole subject in any form openssl prints
        one or as the program shows one, "CN=" and a common name, or a common name alone; else the
        host of furs_url as the common name. */
    juce::String replySigner;
    /** SHA-256 of the company's certificate, kept after the certificate itself is released. */
    juce::String companyCertificateDigest;
    SQLtoXml* db = nullptr;
    int connectTimeoutMs = kDefaultConnectTimeoutMs;
    int timeoutMs = kDefaultTimeoutMs;

    /** The message as built, which is signed, and the signed message, which is sent: never what
        their files hold by then. */
    std::string builtMessage, signedMessage;

private:
    /** Where keyFile and certFile are, for this message's life only. */
    KeyCopyFolder keyCopies;
    bool keepingJournalForReplay = false;
    std::vector<juce::String> journalReplay;

    void loadKeyAndCertificate();
    // The exchange's steps, in order (sendMessage).
    /** The signed message as signMessage made it; else journals why and throws. */
    std::string readSignedMessage();
    /** Posts the body once; the reply, or the transfer's failure journaled and thrown. */
    std::string postMessage (const std::string& body);
    /** Keeps the reply in replyFile through the checked writer; else keeps why in replyNotKept:
        the reply is checked and stored from its bytes all the same. */
    void saveReply (const std::string& reply);
    /** Why the reply could not be kept (withReason's parts); empty when it was, or none came. */
    juce::StringArray replyNotKept;
    /** The reply is the service's signed refusal (fu:Error): it registered nothing. */
    bool refusedByService = false;
    /** Whether the certificate that signed a reply is the service's: not the company's own, and
        of the expected signer (furs_reply_signer: a whole subject equal to the signer's, entry
        for entry; "CN=<name>" or a name without "=" compares the common name). */
    bool isServiceSigner (X509* signer) const;
    /** The local name of the reply element that answers this message's kind. */
    juce::String expectedResponse() const;
    void prepareConnection();
    void releaseKeyAndCertificate();
    /** Deletes the PEM copies of the key and the certificate. */
    void removeKeyCopies();
};

/** The text an exception of the exchange carries: `shown`, the text every caller shows, then why,
    each part after a "*", as the caller translates part by part (a translation key, or a value
    such as a name or the service's own message, which comes back untranslated). A value's "*",
    control and bidirectional characters (isLayoutControl) become blanks, and a value is cut to
    500 characters. */
juce::String withReason (const juce::String& shown, const juce::StringArray& reason);

/** Writes the PEM text that `write` puts into a memory BIO (answering 1) as the new copy `name`
    in the key-copy folder, through that folder's descriptor (KeyCopyFolder::writeCopy): for its
    owner alone from its first byte, and never into a folder that was swapped for a link. */
bool writePemFile (const KeyCopyFolder& folder, const juce::String& name, const std::function<int (BIO*)>& write);

/** The certificate's SHA-256 fingerprint as lower-case hexadecimal; empty for none. */
juce::String certificateDigest (X509* certificate);

/** The certificate issuer's one-line name without its first "/", the others written ", ". */
juce::String certIssuerText (X509* certificate);

/** The serial number as decimal text ("-" in front when negative): up to 4 content bytes from
    their value, longer ones through their upper-case hexadecimal digits. */
std::string certSerialToDecimal (const ASN1_INTEGER* serial);

/** The error callback of the signing code: logs every xmlsec error with its place. */
void xmlSecLogger (const char* file, int line, const char* func, const char* errorObject,
                   const char* errorSubject, int reason, const char* msg);
