// Construction and destruction of a fiscal message, its ids and time texts, and the journal row.
// Signing is FursSigning.cpp, the exchange and the reply check FursTransport.cpp.
#include "fiscal/Furs.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "core/OutsideText.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "fiscal/CertificateCheck.h"
#include "fiscal/FiscalExceptions.h"
#include "fiscal/FiscalLibraries.h"
#include "fiscal/InvoiceClaim.h"
#include "fiscal/Pkcs12File.h"
#include "platform/FileReplace.h"
#include "platform/FolderMaker.h"
#include "platform/HeldFolder.h"
#include "platform/TlsTrust.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
const char* const kMethod = "Furs::Furs";
const char* const kSignatureLibraryFailed = "Error in loading the electronic signature library!";
// The names of the key's and the certificate's copies in the key-copy folder.
const char* const kKeyCopy = "pkey.pem";
const char* const kCertificateCopy = "cert.pem";

juce::String setting (const juce::String& key)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getValue (key, {}) : juce::String();
}

/** An exchange limit of the settings, bounded to what an exchange can take: a limit beyond it is
    the longest an exchange may be given (it asks to wait long, and that is as long as any
    exchange is waited for, by this workstation and by every other one that watches its claim),
    one below it the least; what is no positive number of milliseconds is the default. */
int settingMs (const juce::String& key, int fallback)
{
    auto* settings = getUserSettings();
    if (settings == nullptr || ! settings->containsKey (key))
        return fallback;
    const auto text = settings->getValue (key);
    const int bounded = vindoro::fiscal::exchangeLimitFromSetting (text, fallback);
    if (juce::String (bounded) != text.trim())
        vindoro::vlog (kMethod, key + ":" + text.substring (0, 40) + " -> " + juce::String (bounded));
    return bounded;
}

// Where the company's certificate may not sign.
const char* const kCertificateUnfit = "The company's certificate cannot be used!";

void log (const juce::String& message) { vindoro::vlog (kMethod, message.substring (0, vindoro::kMaxLogMessageLength)); }


juce::String formatLocalSeconds (juce::int64 seconds, const char* format)
{
    const auto t = (std::time_t) seconds;
    std::tm local {};
    localtime_r (&t, &local);
    char buffer[64];
    const auto n = std::strftime (buffer, sizeof (buffer), format, &local);
    return juce::String (buffer, n);
}
} // namespace

Furs::Furs (SQLtoXml* queryObject) : db (queryObject)
{
    log ("inside furs");

    filledDir = setting ("xml_filled_dir");
    log ("xml_filled_dir:" + filledDir);
    signedDir = setting ("xml_signed_dir");
    log ("xml_signed_dir:" + signedDir);
    replyDir = setting ("xml_reply_dir");
    log ("xml_reply_dir:" + replyDir);

    p12File = setting ("p12_file");
    if (p12File.isEmpty())
    {
        log ("ERROR: p12_file is empty and not set");
        throw myexceptions::openSSLException ("p12_file not set");
    }
    log ("p12_file:" + p12File);

    trustedCertificatesFile = setting ("trusted_certificates_file");
    log ("trusted_certificates_file:" + trustedCertificatesFile);
    caSignatureCheckCert = setting ("CA_signature_check_cert");
    log ("CA_signature_check_cert:" + caSignatureCheckCert);
    // Read once, by the rule that keeps out a CA someone else chose: whyNotSendable names a file
    // that is not usable before anything goes.
    tlsCas = vindoro::platform::TrustedCas::read (trustedCertificatesFile);
    replyCas = vindoro::platform::TrustedCas::read (caSignatureCheckCert);
    password.take (setting ("furs_password")); // never logged
    url = setting ("furs_url");
    replySigner = setting ("furs_reply_signer").trim();
    if (replySigner.isEmpty())
        replySigner = juce::URL (url.trim()).getDomain();
    log ("furs_reply_signer:" + replySigner);
    connectTimeoutMs = settingMs ("furs_connecttimeout_ms", kDefaultConnectTimeoutMs);
    timeoutMs = settingMs ("furs_timeout_ms", kDefaultTimeoutMs);

    // A fresh installation has none of these folders yet; what goes into them is the user's alone.
    auto why = FolderMaker::makeEach ({ filledDir, signedDir, replyDir }, FolderMaker::Access::ownerOnly);
    // A message written where another user may swap it would go out as theirs: refused with why.
    if (why.isEmpty())
        why = whyFoldersRefused().joinIntoString ("*");
    if (why.isEmpty())
        why = keyCopies.prepare (setting ("tempfolder"));
    if (why.isNotEmpty())
    {
        log ("ERROR: " + why);
        throw myexceptions::FursException (why);
    }
    keyFile = keyCopies.copyPath (kKeyCopy);
    certFile = keyCopies.copyPath (kCertificateCopy);

    loadKeyAndCertificate();
    prepareConnection();

    log ("Initializing signing with xmlsec");
    log ("no XMLSEC_NO_XSLT");
    if (! vindoro::fiscal::FiscalLibraries::initialise())
    {
        removeKeyCopies();
        releaseKeyAndCertificate();
        curl_easy_cleanup (curl);
        curl = nullptr;
        log (vindoro::fiscal::FiscalLibraries::failureText());
        throw myexceptions::xmlSecException (kSignatureLibraryFailed);
    }
    log ("end of furs");
}

void Furs::loadKeyAndCertificate()
{
    const auto& secret = password.get();
    // The CAs given with the certificate, between it and the CA it chains to: its check goes
    // through them, and the service is shown them with it.
    STACK_OF (X509)* intermediates = nullptr;
    const auto read = vindoro::fiscal::readPkcs12 (p12File, secret, &privateKey, &certificate, &intermediates);
    const std::unique_ptr<STACK_OF (X509), void (*) (STACK_OF (X509)*)> chain (intermediates, vindoro::fiscal::freeChain);
    switch (read)
    {
        case vindoro::fiscal::Pkcs12Failure::unreadable:
            log ("ERROR: unable to open p12_file: " + p12File);
            throw myexceptions::openSSLException ("unable to open p12_file");
        case vindoro::fiscal::Pkcs12Failure::notPkcs12:
            log ("ERROR: unable to read certificate in p12_file");
            throw myexceptions::openSSLException ("unable to open p12_file");
        case vindoro::fiscal::Pkcs12Failure::notParsed:
            log ("ERROR parsing p12_file");
            throw myexceptions::openSSLException ("unable to open p12_file");
        case vindoro::fiscal::Pkcs12Failure::none:
            break;
    }

    if (privateKey == nullptr)
    {
        log ("ERROR:cannot read private key");
        releaseKeyAndCertificate();
        throw myexceptions::openSSLException ("Cannot read private key.");
    }
    // The password goes to the PEM writer explicitly, even when empty: a null one would make
    // OpenSSL ask for it on the terminal.
    const bool keyWritten = writePemFile (keyCopies, kKeyCopy, [&] (BIO* bio) {
        return PEM_write_bio_PrivateKey (bio, privateKey, EVP_des_ede3_cbc(),
                                         reinterpret_cast<const unsigned char*> (secret.data()), (int) secret.size(),
                                         nullptr, nullptr);
    });
    if (! keyWritten)
    {
        log ("ERROR:cannot write private key");
        releaseKeyAndCertificate();
        throw myexceptions::openSSLException ("Cannot write private key.");
    }

    if (certificate == nullptr)
    {
        log ("ERROR:cannot read public key");
        removeKeyCopies();
        releaseKeyAndCertificate();
        throw myexceptions::openSSLException ("Cannot read public key.");
    }
    // The CAs between the certificate and the service's go with it: the service knows only its root.
    const auto writeChain = [&] (BIO* bio) {
        int written = PEM_write_bio_X509 (bio, certificate);
        for (int i = 0; written == 1 && i < sk_X509_num (intermediates); ++i)
            written = PEM_write_bio_X509 (bio, sk_X509_value (intermediates, i));
        return written;
    };
    if (! writePemFile (keyCopies, kCertificateCopy, writeChain))
    {
        log ("ERROR:cannot write public key");
        removeKeyCopies();
        releaseKeyAndCertificate();
        throw myexceptions::openSSLException ("Cannot write public key.");
    }

    // A certificate the service would refuse is named now, before a row or a connection would
    // show it as a broken exchange. Whose message it signs is asked when it is signed.
    // A CA file that cannot be used is named by the exchange's own check (whyNotSendable)
    // before anything is sent.
    const auto unfit = vindoro::fiscal::whyCertificateUnfit (certificate, intermediates, replyCas.isUsable() ? &replyCas : nullptr,
                                                             vindoro::fiscal::Road::fiscal, std::nullopt, std::time (nullptr));
    if (! unfit.isEmpty())
    {
        removeKeyCopies();
        releaseKeyAndCertificate();
        throw myexceptions::openSSLException (withReason (kCertificateUnfit, unfit));
    }

    companyCertificateDigest = certificateDigest (certificate);
    // The last organizational unit of the subject is the tax number the certificate was issued to:
    // 8 digits and nothing else, or the check above refused it.
    certificateOU = vindoro::fiscal::certificateTaxNumber (certificate);
}

void Furs::prepareConnection()
{
    log ("Initializing CURL");
    curl = curl_easy_init();
    if (curl == nullptr)
    {
        log ("ERROR:cannot initialize CURL!");
        removeKeyCopies();
        releaseKeyAndCertificate();
        throw myexceptions::curlException ("Cannot initialize CURL!");
    }

    log ("setting connection parameters:" + url);
    // libcurl keeps its own copies of every text option.
    curl_easy_setopt (curl, CURLOPT_URL, url.toRawUTF8());
    // TLS or nothing, redirects included; sendMessage refuses another address with its own text.
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt (curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt (curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) kMaxReplyBytes);
    // The copies reach libcurl as read back through the folder they were written through, never
    // by their path: whatever has that path meanwhile proves nothing for the company.
    auto certPem = keyCopies.readCopy (kCertificateCopy), keyPem = keyCopies.readCopy (kKeyCopy);
    if (! certPem.has_value() || ! keyPem.has_value())
    {
        log (juce::String ("ERROR:cannot read back the ") + (certPem.has_value() ? "private" : "public") + " key copy");
        curl_easy_cleanup (curl);
        curl = nullptr;
        removeKeyCopies();
        releaseKeyAndCertificate();
        throw myexceptions::openSSLException (certPem.has_value() ? "Cannot read private key." : "Cannot read public key.");
    }
    curl_blob certBlob { certPem->getData(), certPem->getSize(), CURL_BLOB_COPY };
    curl_easy_setopt (curl, CURLOPT_SSLCERT_BLOB, &certBlob);
    // The key stays in the program's own buffer, which libcurl reads where it is and the program
    // wipes: a copy of libcurl's would go back to the heap as it was.
    tlsKey.swapWith (*keyPem);
    curl_blob keyBlob { tlsKey.getData(), tlsKey.getSize(), CURL_BLOB_NOCOPY };
    curl_easy_setopt (curl, CURLOPT_SSLKEY_BLOB, &keyBlob);
    curl_easy_setopt (curl, CURLOPT_SSLCERTTYPE, "PEM");
    curl_easy_setopt (curl, CURLOPT_SSLKEYTYPE, "PEM");
    curl_easy_setopt (curl, CURLOPT_KEYPASSWD, password.get().c_str());
    curl_easy_setopt (curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt (curl, CURLOPT_SSLVERSION, (long) CURL_SSLVERSION_TLSv1_2);
    curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT_MS, (long) connectTimeoutMs);
    curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, (long) timeoutMs);
    curl_easy_setopt (curl, CURLOPT_USERAGENT, "Linux C libcurl");
    // The service proves itself through the configured CA file alone, as its replies do.
    vindoro::platform::trustOnly (curl, tlsCas);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
}

void Furs::forgetSecrets()
{
    if (curl != nullptr)
        curl_easy_setopt (curl, CURLOPT_SSLKEY_BLOB, nullptr);
    vindoro::platform::wipe (tlsKey.getData(), tlsKey.getSize());
    password.wipeNow();
}

void Furs::removeKeyCopies()
{
    // The copies exist for libcurl's client certificate only: no longer than this message.
    keyCopies.removeCopies();
}

void Furs::releaseKeyAndCertificate()
{
    X509_free (certificate);
    certificate = nullptr;
    EVP_PKEY_free (privateKey);
    privateKey = nullptr;
}

Furs::~Furs()
{
    removeKeyCopies();
    releaseKeyAndCertificate();
    // The libraries stay set up for the whole process (FiscalLibraries).
    if (curl != nullptr)
        curl_easy_cleanup (curl);
    curl = nullptr;
    forgetSecrets();
}

void Furs::addTables (SQLtoXml& queryObject) { queryObject.addTable ("fumessage"); }

juce::String Furs::otherTaxpayerRefusal (const juce::String& messageTaxNumber) const
{
    // Compared as the service compares them: the message's tax number is the certificate's, as
    // written.
    if (certificateOU.isNotEmpty() && messageTaxNumber.trim() == certificateOU)
        return {};
    vindoro::vlog ("Furs::otherTaxpayerRefusal", "ERROR: a message of taxpayer " + messageTaxNumber + ", the certificate of " + certificateOU);
    // Who the message is of, who the certificate is of, and what to do: the user's to mend.
    return withReason ("Wrong CertTax Number!", { "furs_reason_other_taxpayer", messageTaxNumber, "furs_reason_certificate_taxpayer",
                                                  certificateOU.isEmpty() ? juce::String ("-") : certificateOU,
                                                  "furs_reason_choose_certificate" });
}

bool Furs::insertJournalRow (int kind)
{
    const auto sql = "INSERT INTO fumessage(uuid,datetime,tip2,opomba) VALUES('" + sqlEscape (messageId) + "','"
                     + formatDbTime (messageTime) + "'," + juce::String (kind) + ",'NI ok');";
    const auto id = db != nullptr ? db->sqlInsert (sql) : 0;
    mesid = (int) id;
    return id > 0;
}

juce::String Furs::opombaUpdate (const juce::String& text) const
{
    // The service writes part of it: the journal keeps what it says, not how it would steer a line.
    auto stored = plainOutsideText (text).trim();
    // Past an answer that could not be kept, a failure is one the re-send must not answer by
    // sending again: the service may hold the invoice registered.
    if (! replyNotKept.isEmpty() && ! refusedByService)
        stored = kNoteAnsweredNotKept + stored;
    // The journal records why; a refusal's message of any length would be kept whole otherwise.
    if (const int length = stored.length(); length > kMaxJournalTextLength)
        stored = stored.substring (0, kMaxJournalTextLength) + juce::String (kJournalTextCut).replace ("%d", juce::String (length));
    return "UPDATE fumessage SET opomba='" + sqlEscape (stored) + "' WHERE id=" + juce::String (mesid) + ";";
}

bool Furs::journal (const juce::String& sql)
{
    if (keepingJournalForReplay)
        journalReplay.push_back (sql);
    return db != nullptr && db->sqlQueryNA (sql);
}

juce::String Furs::newMessageId()
{
    // A generator of its own for every id, seeded afresh from the system's entropy.
    boost::uuids::basic_random_generator<boost::random::mt19937> generator;
    return juce::String (boost::uuids::to_string (generator()));
}

juce::String Furs::stampMessageTime()
{
    messageTime = (juce::int64) std::time (nullptr);
    return formatFursTime (messageTime);
}

juce::String Furs::formatLocalTime (juce::int64 seconds, const char* format) { return formatLocalSeconds (seconds, format); }
juce::String Furs::formatDbTime (juce::int64 seconds) { return formatLocalSeconds (seconds, "%Y-%m-%d %H:%M:%S"); }
juce::String Furs::formatFursTime (juce::int64 seconds) { return formatLocalSeconds (seconds, "%Y-%m-%dT%H:%M:%S"); }

juce::String Furs::toFursDateTime (const juce::String& dbDateTime)
{
    const auto text = dbDateTime.replaceCharacter (' ', 'T');
    const int t = text.indexOfChar ('T');
    const auto date = t < 0 ? text : text.substring (0, t);
    return date.replaceCharacter (':', '-') + (t < 0 ? juce::String() : text.substring (t));
}

juce::String Furs::fromFursDateTime (const juce::String& fursDateTime)
{
    const int t = fursDateTime.indexOfChar ('T');
    if (t < 0)
        return fursDateTime;
    return fursDateTime.substring (0, t) + " " + fursDateTime.substring (t + 1);
}

juce::XmlElement::TextFormat Furs::messageFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "utf-8";
    format.lineWrapLength = 160;
    format.newLineChars = "\n";
    return format;
}

std::optional<juce::StringArray> Furs::writeMessageFile (const juce::XmlElement& envelope)
{
    juce::MemoryOutputStream text;
    envelope.writeTo (text, messageFormat());
    return writeMessageFile (text.toString());
}

std::optional<juce::StringArray> Furs::writeMessageFile (const juce::String& message)
{
    filledFile = filledDir + "/" + messageId + ".xml";
    builtMessage = message.toStdString();
    if (! juce::File::isAbsolutePath (filledFile))
        return juce::StringArray();
    const juce::File file (filledFile);
    // A re-send reads the message back from here (when its journal row keeps no request).
    const auto written = HeldFolder::writeInto (file.getParentDirectory(), file.getFileName(), builtMessage.data(), builtMessage.size(),
                                                false, 0600, HeldFolder::Use::readBack);
    if (written.kind == HeldFolder::Made::Kind::made)
        return std::nullopt;
    const auto why = written.kind == HeldFolder::Made::Kind::refused ? juce::StringArray { kReasonFolderRefused, written.why }
                                                                     : juce::StringArray::fromTokens (written.why, "*", "");
    vindoro::vlog ("Furs::writeMessageFile", "ERROR: cannot write " + filledFile + ": " + why.joinIntoString (" "));
    return why;
}

juce::StringArray Furs::whyFoldersRefused() const
{
    // The message and the reply are read back from their folders by a re-send (the message's
    // request, a reply kept but never stored): checked by the rule they are read back by, or a
    // message sent here could not be proven later and would be sent a second time.
    using Use = HeldFolder::Use;
    for (const auto& [folder, use] : { std::pair { filledDir, Use::readBack }, std::pair { signedDir, Use::writtenOnly },
                                       std::pair { replyDir, Use::readBack } })
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto checked = HeldFolder::check (juce::File (folder), use);
        if (checked.kind == HeldFolder::Made::Kind::refused)
        {
            vindoro::vlog ("Furs::whyFoldersRefused", "ERROR: " + checked.why);
            return { kReasonFolderRefused, checked.why };
        }
    }
    return {};
}

bool writePemFile (const KeyCopyFolder& folder, const juce::String& name, const std::function<int (BIO*)>& write)
{
    BIO* memory = BIO_new (BIO_s_mem());
    if (memory == nullptr)
        return false;
    bool ok = write (memory) == 1;
    char* data = nullptr;
    const long size = BIO_get_mem_data (memory, &data);
    ok = ok && size > 0 && folder.writeCopy (name, data, (size_t) size).wasOk();
    // The PEM text of a key is a secret even encrypted: wiped before its memory is given back.
    if (data != nullptr && size > 0)
        vindoro::platform::wipe (data, (size_t) size);
    BIO_free (memory);
    return ok;
}
