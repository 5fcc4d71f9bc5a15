// Making a fiscal message: the PKCS#12 file becomes a private PEM key and a certificate file for
// the TLS layer, the tax number comes from the certificate, and the libraries stay with the process.
#include "fiscal/FiscalLibraries.h"
#include "fiscal/Furs.h"

#include "support/FiscalStandIn.h"
#include "support/TestChild.h"

#include "FiscalTestParts.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
juce::String constructionFailure (SQLtoXml* db)
{
    try
    {
        vtest::PremiseMessage message (db);
    }
    catch (const myexceptions::myException& e)
    {
        return e.what();
    }
    return "constructed";
}

// Through the openssl tool, which is told the password and so never asks for one.
bool keyOpensWith (const juce::String& path, const char* password)
{
    setenv ("VINDORO_KEY_TRY", password, 1);
    try
    {
        vtest::FiscalTestPki::openssl ("pkey -noout -in '" + path + "' -passin "
                                       + (juce::String (password).isEmpty() ? "pass:" : "env:VINDORO_KEY_TRY"));
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

juce::MemoryBlock certificateDer (const juce::File& pem)
{
    BIO* bio = BIO_new_file (pem.getFullPathName().toRawUTF8(), "r");
    X509* certificate = PEM_read_bio_X509 (bio, nullptr, nullptr, nullptr);
    BIO_free (bio);
    unsigned char* der = nullptr;
    const int length = certificate != nullptr ? i2d_X509 (certificate, &der) : 0;
    juce::MemoryBlock block (der, (size_t) std::max (length, 0));
    OPENSSL_free (der);
    X509_free (certificate);
    return block;
}
} // namespace

TEST (MessageConstruction, WithoutPkcs12FileStopsBeforeReadingFurtherSettings)
{
    vtest::FiscalWork fiscal;
    fiscal.settings().setValue ("p12_file", "");
    vtest::LogCapture log;
    EXPECT_EQ (constructionFailure (&fiscal.query), "p12_file not set");
    EXPECT_TRUE (log.contains ("ERROR: p12_file is empty and not set"));
    EXPECT_FALSE (log.contains ("trusted_certificates_file:"));
    EXPECT_FALSE (log.contains ("CA_signature_check_cert:"));
}

TEST (MessageConstruction, RefusesPkcs12FilesItCannotOpen)
{
    vtest::FiscalWork fiscal;
    const auto notPkcs12 = fiscal.work.file ("not.p12");
    notPkcs12.replaceWithText ("just text");
    struct Case { const char* name; juce::String file, password; };
    const Case cases[] = {
        { "wrong password", vtest::FiscalTestPki::get().companyP12.getFullPathName(), "wrong" },
        { "not PKCS#12", notPkcs12.getFullPathName(), vtest::FiscalTestPki::kPassword },
        { "missing file", fiscal.work.file ("none.p12").getFullPathName(), vtest::FiscalTestPki::kPassword },
        { "a folder", fiscal.work.get().getFullPathName(), vtest::FiscalTestPki::kPassword },
    };
    for (const auto& c : cases)
    {
        fiscal.settings().setValue ("p12_file", c.file);
        fiscal.settings().setValue ("furs_password", c.password);
        EXPECT_EQ (constructionFailure (&fiscal.query), "unable to open p12_file") << c.name;
    }
    EXPECT_EQ (fiscal.journalRows(), 0);
}

TEST (MessageConstruction, TakesTheTaxNumberFromTheLastOrganizationalUnit)
{
    vtest::FiscalWork fiscal;
    const auto& pki = vtest::FiscalTestPki::get();
    struct Case { juce::File p12; const char* ou; };
    for (const auto& c : { Case { pki.companyP12, "12345678" }, Case { pki.companyLegacyP12, "12345678" },
                           Case { pki.company4096P12, "12345678" } })
    {
        fiscal.settings().setValue ("p12_file", c.p12.getFullPathName());
        vtest::PremiseMessage message (&fiscal.query, { .sign = false });
        EXPECT_EQ (message.getCertificateOU(), c.ou) << c.p12.getFileName();
    }
    // Without one the certificate names no taxpayer: no message of it is made.
    fiscal.settings().setValue ("p12_file", pki.companyNoOuP12.getFullPathName());
    const auto rows = fiscal.journalRows();
    EXPECT_EQ (constructionFailure (&fiscal.query), "The company's certificate cannot be used!*cert_reason_no_tax_number*cert_reason_choose");
    EXPECT_EQ (fiscal.journalRows(), rows);
}

TEST (MessageConstruction, WritesTheKeyPrivatelyAndEncryptedAndTheCertificateAsIs)
{
    vtest::FiscalWork fiscal;
    // A link planted where a key once went leads nowhere now: every message has a folder of its own.
    const auto elsewhere = fiscal.work.file ("elsewhere.txt");
    elsewhere.replaceWithText ("untouched");
    ASSERT_EQ (symlink (elsewhere.getFullPathName().toRawUTF8(), fiscal.work.file ("pkey.pem").getFullPathName().toRawUTF8()), 0);

    vtest::PremiseMessage message (&fiscal.query, { .sign = false });
    const juce::File key (message.keyPath());
    EXPECT_EQ (key.getParentDirectory().getParentDirectory(), fiscal.work.get());
    EXPECT_TRUE (key.getParentDirectory().getFileName().startsWith ("vindoro-keys-")) << key.getFullPathName();
    EXPECT_FALSE (key.isSymbolicLink());
    EXPECT_EQ (elsewhere.loadFileAsString(), "untouched");

    struct stat info {};
    ASSERT_EQ (stat (key.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_TRUE (keyOpensWith (key.getFullPathName(), vtest::FiscalTestPki::kPassword));
    EXPECT_FALSE (keyOpensWith (key.getFullPathName(), "wrong"));
    EXPECT_FALSE (keyOpensWith (key.getFullPathName(), ""));

    const auto der = certificateDer (juce::File (message.certPath()));
    EXPECT_GT (der.getSize(), 0u);
    EXPECT_EQ (der, certificateDer (vtest::FiscalTestPki::get().companyCertificate));
}

// The setting's text is glued to the name of the copies' folder ("/w/x" gives "/w/xvindoro-keys-..."),
// and each message has that folder of its own, so two at the same time never meet on one name.
TEST (MessageConstruction, GluesTheKeyFolderNameToTheTemporaryFolderText)
{
    vtest::FiscalWork fiscal;
    fiscal.settings().setValue ("tempfolder", fiscal.work.file ("x").getFullPathName());
    vtest::PremiseMessage message (&fiscal.query, { .sign = false });
    vtest::PremiseMessage another (&fiscal.query, { .sign = false });
    const juce::File key (message.keyPath()), certificate (message.certPath());
    EXPECT_EQ (key.getParentDirectory().getParentDirectory(), fiscal.work.get());
    EXPECT_TRUE (key.getParentDirectory().getFileName().startsWith ("xvindoro-keys-")) << key.getFullPathName();
    EXPECT_EQ (key.getFileName(), "pkey.pem");
    EXPECT_EQ (certificate, key.getSiblingFile ("cert.pem"));
    EXPECT_TRUE (key.existsAsFile());
    EXPECT_TRUE (certificate.existsAsFile());
    EXPECT_NE (juce::File (another.keyPath()).getParentDirectory(), key.getParentDirectory());
}

TEST (MessageConstruction, EmptyPasswordNeverPromptsOnTheTerminal)
{
    vtest::FiscalWork fiscal;
    fiscal.settings().setValue ("p12_file", vtest::FiscalTestPki::get().companyEmptyPasswordP12.getFullPathName());
    fiscal.settings().setValue ("furs_password", "");

    // A prompt would read standard input: at its end, it would fail the key's writing. (A pipe whose
    // writer is gone rather than a closed descriptor, which the next file opened would take over.)
    const int savedStdin = dup (0);
    int ends[2];
    ASSERT_EQ (pipe (ends), 0);
    close (ends[1]);
    dup2 (ends[0], 0);
    close (ends[0]);
    juce::String outcome;
    bool keyOpens = false;
    try
    {
        vtest::PremiseMessage message (&fiscal.query);
        outcome = "constructed";
        keyOpens = keyOpensWith (message.keyPath(), "");
    }
    catch (const myexceptions::myException& e)
    {
        outcome = e.what();
    }
    dup2 (savedStdin, 0);
    close (savedStdin);
    EXPECT_EQ (outcome, "constructed");
    EXPECT_TRUE (keyOpens);
}

TEST (MessageConstruction, TheKeyCopiesLeaveWithTheMessage)
{
    vtest::FiscalWork fiscal;
    juce::File key, certificate;
    {
        vtest::PremiseMessage message (&fiscal.query);
        key = juce::File (message.keyPath());
        certificate = juce::File (message.certPath());
        EXPECT_TRUE (key.existsAsFile());
        EXPECT_TRUE (certificate.existsAsFile());
    }
    EXPECT_FALSE (key.exists());
    EXPECT_FALSE (certificate.exists());
    // A message that fails after writing them takes them away as well.
    EXPECT_THROW (vtest::PremiseMessage (&fiscal.query, { .idAttribute = "" }), myexceptions::xmlSecException);
    EXPECT_FALSE (key.exists());
    EXPECT_FALSE (certificate.exists());
}

TEST (MessageConstruction, MessagesComeAndGoWhileTheLibrariesStayForOtherUsers)
{
    vtest::FiscalWork fiscal;
    for (int i = 0; i < 3; ++i)
    {
        vtest::PremiseMessage message (&fiscal.query);
        EXPECT_TRUE (juce::File (message.getSignedFile()).existsAsFile()) << i;
    }
    EXPECT_TRUE (vindoro::fiscal::FiscalLibraries::isReady());
    // Nor were the parser's process-wide defaults switched to loading DTDs or substituting entities.
    EXPECT_EQ (xmlLoadExtDtdDefaultValue, 0);
    EXPECT_EQ (xmlSubstituteEntitiesDefault (0), 0);
    // Another libxml2 user after the messages are gone: the parser was not cleaned up under it.
    const char text[] = "<a><b>1</b></a>";
    xmlDoc* doc = xmlReadMemory (text, (int) sizeof (text) - 1, "other.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE (doc, nullptr);
    EXPECT_NE (xmlDocGetRootElement (doc), nullptr);
    xmlFreeDoc (doc);
}

TEST (MessageConstruction, TimeLimitsComeFromTheSettingsOrTheDefaults)
{
    vtest::FiscalWork fiscal;
    {
        vtest::PremiseMessage message (&fiscal.query, { .sign = false });
        EXPECT_EQ (message.getConnectTimeoutMs(), 10000);
        EXPECT_EQ (message.getTimeoutMs(), 20000);
    }
    fiscal.settings().setValue ("furs_connecttimeout_ms", 300);
    fiscal.settings().setValue ("furs_timeout_ms", 800);
    vtest::PremiseMessage message (&fiscal.query, { .sign = false });
    EXPECT_EQ (message.getConnectTimeoutMs(), 300);
    EXPECT_EQ (message.getTimeoutMs(), 800);
}

// A fresh installation has none of the folders its settings name: the message makes them, for the
// user alone, since keys, messages and replies go there.
TEST (MessageConstruction, MakesTheMissingFoldersOfAFreshInstallationForTheUserAlone)
{
    vtest::FiscalWork fiscal;
    const auto fresh = fiscal.work.file ("fresh");
    const auto folders = std::vector<std::pair<const char*, juce::File>> {
        { "xml_filled_dir", fresh.getChildFile ("furs/poslana") },
        { "xml_signed_dir", fresh.getChildFile ("furs/potrjena") },
        { "xml_reply_dir", fresh.getChildFile ("furs/odgovori") },
        { "tempfolder", fresh.getChildFile ("predogled") },
    };
    for (const auto& [key, folder] : folders)
        fiscal.settings().setValue (key, folder.getFullPathName() + (juce::String (key) == "tempfolder" ? "/" : ""));

    {
        vtest::PremiseMessage message (&fiscal.query);
        EXPECT_TRUE (juce::File (message.filled()).existsAsFile());
        EXPECT_TRUE (juce::File (message.keyPath()).existsAsFile());
    }
    for (const auto& [key, folder] : folders)
    {
        SCOPED_TRACE (key);
        struct stat info {};
        ASSERT_EQ (stat (folder.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISDIR (info.st_mode));
        EXPECT_EQ (info.st_mode & 0777, 0700u);
    }
}

TEST (MessageConstruction, AFolderThatCannotBeMadeIsNamedInTheMessage)
{
    for (const auto* key : { "xml_filled_dir", "xml_signed_dir", "xml_reply_dir", "tempfolder" })
    {
        SCOPED_TRACE (key);
        vtest::FiscalWork again;
        const auto blocked = again.work.file ("plain.txt");
        blocked.replaceWithText ("x");
        const auto folder = blocked.getChildFile ("furs").getFullPathName();
        again.settings().setValue (key, folder + (juce::String (key) == "tempfolder" ? "/" : ""));
        const auto shown = myexceptions::myException::translateMessage (constructionFailure (&again.query)).trim();
        EXPECT_TRUE (shown.contains (folder)) << shown;
        EXPECT_TRUE (shown.startsWith ("Cannot create the folder")) << shown;
    }
}

// A temporary-folder setting that names no folder of the user's alone (empty, a relative name, the
// system's shared temporary folder) puts the copies of the key and the certificate in a private
// folder the message makes for itself (0700, each copy 0600). Whatever the outcome, the exchange's
// or the message's own, nothing of them is left afterwards: neither in the working folder nor in the
// temporary folder, nor in the user's own folder when the setting names one.
TEST (MessageConstruction, KeyCopiesGoToAPrivateFolderAndLeaveAfterTheExchangeWhateverItsOutcome)
{
    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    // The company's key without its certificate: the message fails after the key's copy is written.
    const auto keyOnly = fiscal.work.file ("key-only.p12");
    setenv ("VINDORO_KEY_TRY", vtest::FiscalTestPki::kPassword, 1);
    vtest::FiscalTestPki::openssl ("pkcs12 -export -nocerts -inkey '" + vtest::FiscalTestPki::get().companyKey.getFullPathName()
                                   + "' -passout env:VINDORO_KEY_TRY -out '" + keyOnly.getFullPathName() + "'");
    struct Outcome { const char* name; std::function<void (vtest::PremiseMessage&)> exchange; std::function<void()> failingMessage; };
    const Outcome outcomes[] = {
        { "verified", [&] (vtest::PremiseMessage& m) { m.sendMessage(); } },
        { "refused by the server", [&] (vtest::PremiseMessage& m) {
              service.inject (vtest::FiscalStandIn::Fault::http500);
              EXPECT_THROW (m.sendMessage(), myexceptions::curlException);
          } },
        { "signing fails", {}, [&] {
              // The request has no Id to sign.
              EXPECT_THROW (vtest::PremiseMessage (&fiscal.query, { .idAttribute = "" }), myexceptions::xmlSecException);
          } },
        { "no certificate beside the key", {}, [&] {
              fiscal.settings().setValue ("p12_file", keyOnly.getFullPathName());
              EXPECT_THROW (vtest::PremiseMessage (&fiscal.query), myexceptions::openSSLException);
              fiscal.settings().setValue ("p12_file", vtest::FiscalTestPki::get().companyP12.getFullPathName());
          } },
    };
    for (const auto* setting : { "", "kopije/", "<temporary>", "<own>" })
    {
        for (const auto& outcome : outcomes)
        {
            SCOPED_TRACE (juce::String (setting) + " / " + outcome.name);
            vtest::ScratchPlaces places;
            fiscal.settings().setValue ("tempfolder", juce::String (setting)
                                                          .replace ("<temporary>", places.temporary.get().getFullPathName() + "/")
                                                          .replace ("<own>", fiscal.work.get().getFullPathName() + "/"));
            fiscal.settings().setValue ("furs_url", service.url());
            if (outcome.failingMessage)
            {
                outcome.failingMessage();
            }
            else
            {
                vtest::PremiseMessage message (&fiscal.query);
                const juce::File key (message.keyPath()), certificate (message.certPath());
                ASSERT_TRUE (juce::File::isAbsolutePath (message.keyPath())) << message.keyPath();
                EXPECT_TRUE (key.existsAsFile());
                EXPECT_TRUE (certificate.existsAsFile());
                EXPECT_EQ (key.getParentDirectory(), certificate.getParentDirectory());
                struct stat folder {}, copy {};
                ASSERT_EQ (stat (key.getParentDirectory().getFullPathName().toRawUTF8(), &folder), 0);
                EXPECT_EQ (folder.st_mode & 07777, 0700u) << key.getParentDirectory().getFullPathName();
                EXPECT_EQ (folder.st_uid, geteuid());
                ASSERT_EQ (stat (key.getFullPathName().toRawUTF8(), &copy), 0);
                EXPECT_EQ (copy.st_mode & 0777, 0600u);
                outcome.exchange (message);
            }
            EXPECT_EQ (places.leftOver().joinIntoString ("\n"), "");
            EXPECT_FALSE (fiscal.work.file ("pkey.pem").exists());
            EXPECT_FALSE (fiscal.work.file ("cert.pem").exists());
        }
    }
}

namespace
{
constexpr const char* kExchangingChild = "MessageConstructionChild.DISABLED_MakesItsMessageAndWaits";
// What the parent names to the exchanging child.
constexpr const char* kExchangeSettingsVariable = "VINDORO_EXCHANGE_SETTINGS"; // the settings file to take over
constexpr const char* kExchangeFolderVariable = "VINDORO_EXCHANGE_FOLDER";     // its working folder

/** In the child: the parent's settings and working folder, a message made (the key copies
    written), a mark, and a wait there until it is killed. */
void makeAMessageAndWait()
{
    const char* settingsFile = std::getenv (kExchangeSettingsVariable);
    const char* folder = std::getenv (kExchangeFolderVariable);
    ASSERT_TRUE (settingsFile != nullptr && folder != nullptr);
    ASSERT_EQ (::chdir (folder), 0);
    vtest::SharedSettings settings (juce::File (juce::String::fromUTF8 (settingsFile)));
    try
    {
        SQLtoXml query;
        vtest::PremiseMessage message (&query, { .sign = false });
        if (::write (1, "@\n", 2) == 2)
            for (;;)
                ::pause();
    }
    catch (...)
    {
    }
    ADD_FAILURE() << "no message made";
}

const vtest::ChildWork kExchangingWork (kExchangingChild, makeAMessageAndWait);

/** Another copy of the program in the middle of an exchange, on the settings given: a child that
    made its message (the key copies written) and waits there until it is killed or let go. A
    process of its own, forked from a copy of this program that runs no thread. */
class ExchangingProcess
{
public:
    explicit ExchangingProcess (juce::PropertiesFile& settings)
    {
        // The child opens a connection of its own.
        SqlitetoXml::disconnect();
        settings.saveIfNeeded();
        setenv (kExchangeSettingsVariable, settings.getFile().getFullPathName().toRawUTF8(), 1);
        setenv (kExchangeFolderVariable, juce::File::getCurrentWorkingDirectory().getFullPathName().toRawUTF8(), 1);
        child = std::make_unique<vtest::TestChild> (kExchangingChild);
        made = child->started() && child->awaitMarks (1);
    }
    ~ExchangingProcess() { kill(); }

    /** SIGKILL: nothing of the child runs any more, its destructors included. */
    void kill()
    {
        if (child != nullptr)
            child->killNow();
        child.reset();
    }

    bool made = false;

private:
    std::unique_ptr<vtest::TestChild> child;
};
} // namespace

// Run only as the child of the killed exchange below, which names its settings in the environment.
TEST (MessageConstructionChild, DISABLED_MakesItsMessageAndWaits)
{
    makeAMessageAndWait();
}

// A copy of the program killed in the middle of an exchange leaves its key copies behind: they
// are gone once the next exchange begins, wherever the setting put them, while those of a copy
// still at work stay untouched.
TEST (MessageConstruction, TheKeyCopiesOfAKilledExchangeGoWhenTheNextBegins)
{
    vtest::FiscalWork fiscal;
    for (const auto* setting : { "", "<own>" })
    {
        SCOPED_TRACE (juce::String (setting).isEmpty() ? "the temporary folder" : "the user's own folder");
        vtest::ScratchPlaces places;
        const auto own = fiscal.work.file ("own");
        own.createDirectory();
        ::chmod (own.getFullPathName().toRawUTF8(), 0700);
        fiscal.settings().setValue ("tempfolder", juce::String (setting).replace ("<own>", own.getFullPathName() + "/"));
        auto copies = [&] {
            juce::StringArray names = places.leftOver();
            for (const auto& entry : own.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
                names.add (entry.getFullPathName());
            return names;
        };

        ExchangingProcess killed (fiscal.settings());
        ASSERT_TRUE (killed.made);
        killed.kill();
        const auto ofTheKilled = copies();
        ASSERT_FALSE (ofTheKilled.isEmpty());

        ExchangingProcess working (fiscal.settings());
        ASSERT_TRUE (working.made);
        auto whileWorking = copies();
        for (const auto& name : ofTheKilled)
            whileWorking.removeString (name);
        ASSERT_FALSE (whileWorking.isEmpty());

        {
            vtest::PremiseMessage next (&fiscal.query, { .sign = false });
        }
        const auto after = copies();
        for (const auto& name : ofTheKilled)
            EXPECT_FALSE (after.contains (name)) << name;
        for (const auto& name : whileWorking)
            EXPECT_TRUE (after.contains (name)) << name;
        working.kill();
    }
}
