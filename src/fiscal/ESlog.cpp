// Building an e-invoice, its key material and its two files. Signing is ESlogSigning.cpp.
#include "fiscal/ESlog.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/SqlitetoXml.h"
#include "fiscal/CertificateCheck.h"
#include "fiscal/ESlogAmounts.h"
#include "fiscal/ESlogParts.h"
#include "fiscal/FiscalExceptions.h"
#include "fiscal/FiscalLibraries.h"
#include "fiscal/Furs.h"
#include "fiscal/Pkcs12File.h"
#include "platform/FileReplace.h"
#include "platform/FolderMaker.h"
#include "platform/HeldFolder.h"

#include <openssl/bio.h>
#include <openssl/pem.h>

#include <ctime>
#include <functional>
#include <optional>
#include <tuple>

namespace
{
const char* const kMethod = "ESlog::ESlog";
const char* const kCannotCreate = "Cannot create ESlog!";
// The names of the key's and the certificate's copies in the key-copy folder.
const char* const kKeyCopy = "pkey_er.pem";
const char* const kCertificateCopy = "cert_er.pem";

void log (const juce::String& message) { vindoro::vlog (kMethod, message.substring (0, vindoro::kMaxLogMessageLength)); }

juce::String setting (const juce::String& key)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getValue (key, {}) : juce::String();
}

/** The two folders' settings and the labels the settings page shows them under. */
const std::pair<const char*, const char*> kFolders[] = { { "xml_eracun_eslog_dir", "eracun eslog dir" },
                                                         { "xml_eracun_signed_eslog_dir", "eracun eslog signed dir" } };

juce::String refusal (const juce::String& why) { return juce::String (kCannotCreate) + "*" + why; }

/** Why the e-invoice certificate may not sign for the issuing company `izdajatelj`, as refusal
    parts: it must be valid today, certified by the CA of the setting eracun_ca_cert (through the
    CAs of `chain`, given with it) and issued to the tax number of the company's party record,
    which must have one. Empty when it may. */
juce::StringArray whyCertificateUnfit (X509* certificate, STACK_OF (X509)* chain, int izdajatelj)
{
    const auto caFile = setting ("eracun_ca_cert");
    if (caFile.isEmpty())
        return { "cert_reason_ca_not_set" };
    // Whoever chose the CA would choose whose certificate signs for the company: read by the rule
    // that keeps out a file another could have put there, every certificate of it.
    const auto ca = vindoro::platform::TrustedCas::read (caFile);
    if (! ca.isUsable())
    {
        // The file and what is wrong with it, each part in the person's language.
        juce::StringArray why (ca.failure() == vindoro::platform::TrustedCas::Failure::noCertificate ? "cert_reason_ca_unreadable"
                                                                                                      : "cert_reason_ca_unusable");
        why.addArray (ca.whyParts());
        return why;
    }
    SqlitetoXml query;
    const auto taxNumber = query.sqlQueryStringNoLog ("SELECT davcna FROM stranka WHERE id=" + juce::String (izdajatelj)).trim();
    return vindoro::fiscal::whyCertificateUnfit (certificate, chain, &ca, vindoro::fiscal::Road::eInvoice, taxNumber, std::time (nullptr));
}

juce::String unitRefusal (const juce::String& unit, const juce::String& naziv)
{
    return "eslog_enota_brez_kode*: \"" + unit + "\" (" + naziv.substring (0, 35) + ")";
}
} // namespace

juce::String makeSigningTime()
{
    const auto now = std::time (nullptr);
    std::tm local {};
    localtime_r (&now, &local);
    char buffer[32];
    const auto n = std::strftime (buffer, sizeof (buffer), "%Y-%m-%dT%H:%M:%S", &local);
    return juce::String (buffer, n);
}

juce::String ESlog::fileStem (const juce::String& oznaka)
{
    return oznaka.replaceCharacter ('/', '_').replaceCharacter ('\\', '_');
}

std::unique_ptr<juce::XmlElement> ESlog::buildDocument (const ERacunData& data)
{
    auto root = std::make_unique<juce::XmlElement> ("IzdaniRacunEnostavni");
    root->setAttribute ("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->setAttribute ("xsi:noNamespaceSchemaLocation", kSchemaLocation);
    auto& racun = *root->createNewChildElement ("Racun");
    racun.setAttribute ("Id", "data");

    // Every part is read and checked before any of it is placed.
    Glava glava (data.racun);
    Besedila besedila;
    Izdajatelj izdajatelj (data.izdajatelj, "II");
    Izdajatelj prejemnik (data.prejemnik, "IV");
    Izdajatelj narocnik (data.narocnik, "BY");
    // The lines and the summary from the invoice's own totals, exempt and non-taxable categories
    // included, so they add up to the amounts below them.
    const auto& source = eslog::invoiceFiguresSource();
    const auto figures = source ? std::optional<eslog::InvoiceFigures> (source (data.racun)) : std::nullopt;
    Postavke postavke (data.racun, data, figures ? &*figures : nullptr);
    Povzetek povzetek = figures ? Povzetek (figures->categories) : Povzetek (data.final_vat, postavke.zneski);
    Zneski zneski (postavke.zneski);

    eslog::appendAll (racun, glava.elements);
    if (data.davcniTekst.isNotEmpty())
        racun.addChildElement (eslog::freeText ("TXD", "DAVCNI_TEKST", data.davcniTekst).release());
    const auto fiksna = setting ("b_fiksna_opomba");
    if (fiksna.isNotEmpty())
        racun.addChildElement (eslog::freeText ("AAI", "DODATNI_TEKST", fiksna).release());
    // The user's name goes whole into one piece, an empty one as an empty piece.
    auto* fakturist = racun.createNewChildElement ("PoljubnoBesedilo");
    eslog::addLeaf (*fakturist, "VrstaBesedila", "AAI");
    auto* besedilo = fakturist->createNewChildElement ("Besedilo");
    eslog::addLeaf (*besedilo, "Tekst1", "FAKTURIST");
    eslog::addLeaf (*besedilo, "Tekst2", setting ("uporabnik"));
    eslog::appendAll (racun, besedila.elements);
    for (auto* party : { &izdajatelj, &prejemnik, &narocnik })
        racun.addChildElement (party->element.release());
    eslog::appendAll (racun, postavke.elements);
    eslog::appendAll (racun, povzetek.elements);
    eslog::appendAll (racun, zneski.elements);
    return root;
}

ESlog::ESlog (ERacunData data)
{
    log ("enter");

    // Both folders are known before anything is written: an e-invoice without its signed copy
    // would be as useless as one at the root of the file system.
    eslogDir = setting ("xml_eracun_eslog_dir");
    signedDir = setting ("xml_eracun_signed_eslog_dir");
    for (auto [key, value] : { std::pair { "xml_eracun_eslog_dir", eslogDir }, std::pair { "xml_eracun_signed_eslog_dir", signedDir } })
    {
        if (value.isEmpty())
        {
            log ("ERROR: the setting " + juce::String (key) + " is empty");
            throw myexceptions::ERacunException (kCannotCreate);
        }
    }

    // Made when first needed, for the user alone: the company's invoices and the key copies' folder.
    auto why = FolderMaker::makeEach ({ eslogDir, signedDir }, FolderMaker::Access::ownerOnly);
    // An e-invoice written where another user may swap it would reach the customer as theirs.
    if (why.isEmpty())
        why = whyFoldersRefused (eslogDir, signedDir);
    if (why.isEmpty())
        why = keyCopies.prepare (setting ("tempfolder"));
    if (why.isNotEmpty())
    {
        log ("ERROR: " + why);
        throw myexceptions::ERacunException (why);
    }

    if (! vindoro::fiscal::FiscalLibraries::initialise())
    {
        log (vindoro::fiscal::FiscalLibraries::failureText());
        throw myexceptions::xmlSecException ("Error in loading the electronic signature library!");
    }
    loadKeyMaterial (data.izdajatelj);

    std::unique_ptr<juce::XmlElement> document;
    try
    {
        document = buildDocument (data);
    }
    catch (const myexceptions::ESlogException& e)
    {
        release();
        const auto why = juce::String::fromUTF8 (e.what());
        log ("ERROR:" + myexceptions::myException::translateMessage (why));
        // The reason goes with it: the person must learn what to mend.
        throw myexceptions::ERacunException (refusal (why));
    }

    const auto stem = fileStem (data.oznaka);
    filledFile = eslogDir + "/" + stem + ".xml";
    juce::XmlElement::TextFormat format;
    format.customEncoding = "utf-8";
    format.lineWrapLength = 160;
    const auto built = document->toString (format).toStdString();
    writeFilledFile (built);
    try
    {
        signMessage (stem, built);
    }
    catch (const myexceptions::xmlSecException& e)
    {
        release();
        log ("Eracun: ERROR signing message!");
        // Only a signed file the disk did not take carries a reason after its first part.
        const auto reason = juce::String::fromUTF8 (e.what()).fromFirstOccurrenceOf ("*", false, false);
        throw myexceptions::ERacunException (reason.isEmpty() ? juce::String ("Error signing message!") : "Error signing message!*" + reason);
    }
    // Signed: the password has no further use.
    password.wipeNow();
    log ("exit");
}

ESlog::~ESlog() { release(); }

juce::String ESlog::whyNotBuildable (const EInvoiceNeeds& needs)
{
    for (const auto& [key, label] : kFolders)
    {
        const auto folder = setting (key);
        if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
            return refusal (juce::String ("eslog_mapa_ni_nastavljena*") + label);
        if (const auto why = FolderMaker::makeEach ({ folder }, FolderMaker::Access::ownerOnly); why.isNotEmpty())
            return refusal (why);
    }
    if (const auto why = whyFoldersRefused (setting (kFolders[0].first), setting (kFolders[1].first)); why.isNotEmpty())
        return refusal (why);

    const auto p12 = setting ("eracun_cert");
    if (p12.isEmpty())
        return refusal ("eslog_potrdilo_ni_nastavljeno");
    if (! vindoro::fiscal::FiscalLibraries::initialise())
        return refusal ("Error in loading the electronic signature library!");
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF (X509)* chain = nullptr;
    const vindoro::platform::SecretText secret (setting ("eracun_password"));
    const auto read = vindoro::fiscal::readPkcs12 (p12, secret.get(), &key, &certificate, &chain);
    const bool complete = key != nullptr && certificate != nullptr;
    const auto unfit = complete ? whyCertificateUnfit (certificate, chain, needs.izdajatelj) : juce::StringArray();
    EVP_PKEY_free (key);
    X509_free (certificate);
    vindoro::fiscal::freeChain (chain);
    if (read == vindoro::fiscal::Pkcs12Failure::unreadable)
        return refusal ("eslog_potrdila_ni_mogoce_odpreti*" + p12);
    if (read != vindoro::fiscal::Pkcs12Failure::none || ! complete)
        return refusal ("eslog_potrdila_ni_mogoce_prebrati*" + p12);
    if (! unfit.isEmpty())
        return refusal (unfit.joinIntoString ("*"));

    const std::tuple<int, const char*, const char*> parties[] = { { needs.izdajatelj, "II", "eslog_izdajatelj" },
                                                                  { needs.prejemnik, "IV", "eslog_prejemnik" },
                                                                  { needs.narocnik, "BY", "eslog_narocnik" } };
    for (const auto& [id, role, name] : parties)
    {
        try
        {
            Izdajatelj party (id, role);
        }
        catch (const myexceptions::IzdajateljException& e)
        {
            SqlitetoXml query;
            const auto partyName = query.sqlQueryStringNoLog ("SELECT ime FROM stranka WHERE id=" + juce::String (id)).trim();
            return refusal (juce::String (name) + "*" + (partyName.isNotEmpty() ? partyName + ":*" : juce::String())
                            + juce::String::fromUTF8 (e.what()));
        }
    }

    for (const auto& line : needs.lines)
        if (enotaMere (line.enota).isEmpty())
            return refusal (unitRefusal (line.enota, line.naziv));
    return {};
}

void ESlog::release()
{
    // The PEM copies serve the signing alone: they go when it ends, whichever way.
    keyCopies.removeCopies();
    password.wipeNow();
    X509_free (certificate);
    certificate = nullptr;
    EVP_PKEY_free (privateKey);
    privateKey = nullptr;
    // The libraries stay set up for the whole process (FiscalLibraries).
}

void ESlog::loadKeyMaterial (int izdajatelj)
{
    p12File = setting ("eracun_cert");
    if (p12File.isEmpty())
    {
        log ("ERROR: p12_file is empty and not set");
        throw myexceptions::openSSLException ("p12_file not set");
    }
    log ("eracun p12_file:" + p12File);
    password.take (setting ("eracun_password")); // never logged
    const auto& secret = password.get();
    // The CAs given with the certificate serve its check alone.
    STACK_OF (X509)* chain = nullptr;
    const auto read = vindoro::fiscal::readPkcs12 (p12File, secret, &privateKey, &certificate, &chain);
    const auto why = certificate != nullptr ? whyCertificateUnfit (certificate, chain, izdajatelj) : juce::StringArray();
    vindoro::fiscal::freeChain (chain);
    switch (read)
    {
        case vindoro::fiscal::Pkcs12Failure::unreadable:
            log ("ERROR: unable to open p12_file: " + p12File);
            throw myexceptions::openSSLException ("unable to open: " + p12File);
        case vindoro::fiscal::Pkcs12Failure::notPkcs12:
            log ("ERROR: unable to read certificate in p12_file");
            throw myexceptions::openSSLException ("unable to read certificate in: " + p12File);
        case vindoro::fiscal::Pkcs12Failure::notParsed:
            log ("ERROR parsing p12_file");
            release();
            throw myexceptions::openSSLException ("Error parsing PKCS#12 file: " + p12File);
        case vindoro::fiscal::Pkcs12Failure::none:
            break;
    }

    if (privateKey == nullptr)
    {
        log ("ERROR: cannot read private key");
        release();
        throw myexceptions::openSSLException ("Cannot read private key.");
    }
    // A certificate the invoice's receiver would refuse is named before anything is signed.
    if (! why.isEmpty())
    {
        log ("ERROR: the certificate cannot sign: " + why.joinIntoString (" "));
        release();
        throw myexceptions::ERacunException (refusal (why.joinIntoString ("*")));
    }
    keyFile = keyCopies.copyPath (kKeyCopy);
    // The password goes to the PEM writer even when empty: a null one would make OpenSSL ask on the terminal.
    const bool keyWritten = writePemFile (keyCopies, kKeyCopy, [&] (BIO* bio) {
        return PEM_write_bio_PrivateKey (bio, privateKey, EVP_des_ede3_cbc(),
                                         reinterpret_cast<const unsigned char*> (secret.data()), (int) secret.size(), nullptr, nullptr);
    });
    if (! keyWritten)
    {
        log ("ERROR: cannot write private key");
        release();
        throw myexceptions::openSSLException ("Cannot write private key.");
    }

    if (certificate == nullptr)
    {
        log ("ERROR: cannot read public key");
        release();
        throw myexceptions::openSSLException ("Cannot read public key.");
    }
    certFile = keyCopies.copyPath (kCertificateCopy);
    if (! writePemFile (keyCopies, kCertificateCopy, [&] (BIO* bio) { return PEM_write_bio_X509 (bio, certificate); }))
    {
        log ("ERROR: cannot write public key");
        release();
        throw myexceptions::openSSLException ("Cannot write public key.");
    }
    setCertDigest();
}

void ESlog::setCertDigest()
{
    vindoro::vlog ("ESlog::setCertDigest", "inside");
    unsigned char* der = nullptr;
    const int length = i2d_X509 (certificate, &der);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const auto* sha1 = EVP_get_digestbyname ("sha1");
    const bool ok = length > 0 && sha1 != nullptr && EVP_Digest (der, (size_t) length, digest, &digestLength, sha1, nullptr) == 1;
    OPENSSL_free (der);
    certDigest.clear();
    if (ok)
    {
        // As OpenSSL's base64 filter writes it: the text and a line feed.
        unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
        const int n = EVP_EncodeBlock (encoded, digest, (int) digestLength);
        certDigest = juce::String (reinterpret_cast<const char*> (encoded), (size_t) n) + "\n";
    }
    vindoro::vlog ("ESlog::setCertDigest", "outside");
}

void ESlog::writeFilledFile (const std::string& built)
{
    const juce::File target (juce::File::isAbsolutePath (filledFile) ? juce::File (filledFile) : juce::File());
    juce::StringArray why { FileReplace::kNotWritten, filledFile };
    if (target != juce::File())
        why = writeChecked (target, built.data(), built.size());
    if (! why.isEmpty())
    {
        const auto path = target != juce::File() ? target.getFullPathName() : filledFile;
        log ("Eracun: ERROR writing filled file " + path + "! " + why.joinIntoString (" "));
        release();
        // The writer's reason (a full disk, say) follows as parts of their own.
        throw myexceptions::ERacunException ("Error writing filled file " + path + "!*" + why.joinIntoString ("*"));
    }
}

juce::StringArray ESlog::writeChecked (const juce::File& file, const void* data, size_t size)
{
    const auto written = HeldFolder::writeInto (file.getParentDirectory(), file.getFileName(), data, size, true, 0644);
    if (written.kind == HeldFolder::Made::Kind::made)
        return {};
    if (written.kind == HeldFolder::Made::Kind::refused)
        return { Furs::kReasonFolderRefused, written.why };
    return juce::StringArray::fromTokens (written.why, "*", "");
}

juce::String ESlog::whyFoldersRefused (const juce::String& eslogDir, const juce::String& signedDir)
{
    for (const auto& folder : { eslogDir, signedDir })
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto checked = HeldFolder::check (juce::File (folder));
        if (checked.kind == HeldFolder::Made::Kind::refused)
            return myexceptions::myException::merge (Furs::kReasonFolderRefused, checked.why);
    }
    return {};
}
