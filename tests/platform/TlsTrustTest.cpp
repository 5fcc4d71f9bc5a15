// The file of CAs an HTTPS client trusts is the one the setting names by its full path: a name
// without one would be read from whatever folder the program was started in, where anybody may
// have put a CA of a server of their own. The fiscal connection and the business register both
// refuse such a name with the reason, send nothing, and never open a file of the working folder.
// Nor is a file of CAs trusted that another user could have put where it is; and every
// certificate of the file counts, PEM or DER.
#include "fiscal/BusinessPremise.h"
#include "fiscal/EInvoiceTestParts.h"
#include "fiscal/FiscalTestParts.h"
#include "partners/AjpesRegisterFixture.h"
#include "platform/TlsTrust.h"
#include "support/FiscalStandIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
/** Whatever opens a file in a folder once it watches, by name. */
class OpenedFiles
{
public:
    void watch (const juce::File& folder)
    {
        fd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0)
            ::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS);
    }
    ~OpenedFiles()
    {
        if (fd >= 0)
            ::close (fd);
    }
    juce::StringArray names()
    {
        juce::StringArray opened;
        alignas (inotify_event) char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
            for (char* p = buffer; p < buffer + n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);
                if (event->len > 0)
                    opened.addIfNotAlreadyThere (event->name);
                p += sizeof (inotify_event) + event->len;
            }
        return opened;
    }

private:
    int fd = -1;
};

class RegisterPage : public WebAjpes
{
public:
    void read_xpath_nodes (xmlNodeSetPtr) override {}
};

/** Where a process working in the scratch places' working folder finds the file named so. */
juce::File inWorkingFolder (const juce::String& name, const vtest::ScratchPlaces& places)
{
    places.working.file ("furs").createDirectory();
    return juce::File (places.working.get().getFullPathName() + "/" + name);
}

struct Attempt
{
    juce::String thrown;
    size_t requests = 0;
    int journaled = 0;
};

/** Where a case puts the CA certificate `authority` that a client needs to trust: the name its
    setting then holds. */
using PlaceCa = std::function<juce::String (const juce::File& authority)>;

/** A premise registered with the fiscal setting `key` naming the test CA as `place` puts it; the
    journal rows it left. */
Attempt premiseRegistered (const char* key, const PlaceCa& place)
{
    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    fiscal.settings().setValue ("furs_url", service.url());
    fiscal.settings().setValue (key, place (vtest::FiscalTestPki::get().caCertificate));
    FursPremiseData premise;
    premise.taxNumber = vtest::FiscalTestPki::kTaxNumber;
    premise.businessPremiseId = "PP1";
    premise.premiseType = FursPremiseData::movableA;
    Attempt attempt;
    try
    {
        BusinessPremise message (premise, &fiscal.query);
        message.sendMessage();
    }
    catch (const myexceptions::myException& e)
    {
        attempt.thrown = juce::String::fromUTF8 (e.what());
    }
    attempt.requests = service.requests().size();
    attempt.journaled = fiscal.journalRows();
    return attempt;
}

/** A premise registered with the fiscal setting `key` naming `caFile`, whose copy of the test CA
    lies in the working folder. */
Attempt fiscalExchange (const char* key, const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    return premiseRegistered (key, [&] (const juce::File& authority) {
        authority.copyFileTo (inWorkingFolder (caFile, places));
        opened.watch (places.working.get());
        return caFile;
    });
}

Attempt trustedForTls (const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    return fiscalExchange ("trusted_certificates_file", caFile, places, opened);
}

Attempt trustedForReplies (const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    return fiscalExchange ("CA_signature_check_cert", caFile, places, opened);
}

/** A log-in to the register with its setting naming the register's own certificate as `place`
    puts it. */
Attempt registerLoggedIn (const PlaceCa& place)
{
    vtest::TestSettings settings;
    vtest::TempFolder replyFolder;
    vtest::AjpesStandIn reg;
    reg.configure (settings.user(), replyFolder.get());
    settings.user().setValue ("trusted_certificates_file", place (reg.web.certificateFile()));
    Attempt attempt;
    try
    {
        RegisterPage page;
        page.login();
    }
    catch (const myexceptions::myException& e)
    {
        attempt.thrown = juce::String::fromUTF8 (e.what());
    }
    attempt.requests = reg.requests().size();
    return attempt;
}

/** A log-in to the register with the setting naming `caFile`, whose copy of the register's own certificate lies in the working folder. */
Attempt registerLogIn (const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    return registerLoggedIn ([&] (const juce::File& authority) {
        authority.copyFileTo (inWorkingFolder (caFile, places));
        opened.watch (places.working.get());
        return caFile;
    });
}

/** Whether an e-invoice may be built with the e-invoice CA named as `place` puts the test CA:
    what refuses it, as thrown. */
Attempt eInvoiceAsked (const PlaceCa& place)
{
    vtest::EInvoiceFixture fixture;
    fixture.settings().setValue ("eracun_ca_cert", place (vtest::FiscalTestPki::get().caCertificate));
    Attempt attempt;
    attempt.thrown = ESlog::whyNotBuildable ({ fixture.kOwn, fixture.kInvoicee, fixture.kBuyer, { { "kos", "Cvicek" } } });
    return attempt;
}

/** The clients of a file of trusted CAs: the thrown text begins with `refusal` when the file is
    not used; `sends` when the client reaches its service once it is. */
struct TrustingClient
{
    const char* name;
    std::function<Attempt (const PlaceCa&)> attempt;
    juce::String refusal;
    bool sends;
};

const std::vector<TrustingClient>& trustingClients()
{
    static const std::vector<TrustingClient> clients {
        { "the fiscal connection", [] (const PlaceCa& p) { return premiseRegistered ("trusted_certificates_file", p); },
          "Error: Sending the message to Furs server failed!*furs_reason_tls_ca_file*", true },
        { "the fiscal reply's signature", [] (const PlaceCa& p) { return premiseRegistered ("CA_signature_check_cert", p); },
          "Error: Sending the message to Furs server failed!*furs_reason_no_ca*", true },
        { "the business register", registerLoggedIn, juce::String (vindoro::platform::kCaFileRefused) + "*", true },
        { "the e-invoice's CA", eInvoiceAsked, "Cannot create ESlog!*cert_reason_ca_unusable*", false },
    };
    return clients;
}

// Another local user's ids, as Debian gives them to "nobody".
constexpr uid_t kNobody = 65534;
} // namespace

// The fiscal connection's two CA files, the one its TLS peer must chain to and the one that vouches
// for the reply's signature, and the register's: each named without its full path is refused with
// the reason before anything is sent. A fiscal message that could not be proven once answered is
// not even journaled: the service would have registered what the program then refused to store.
TEST (TlsTrust, ACaFileWithoutItsFullPathIsRefusedAndNeverReadFromTheWorkingFolder)
{
    struct Client
    {
        const char* name;
        Attempt (*attempt) (const juce::String&, const vtest::ScratchPlaces&, OpenedFiles&);
        juce::String refusal; // the text thrown, before the name when the name follows
        bool nameFollows;
    };
    const Client clients[] = {
        { "the fiscal connection", trustedForTls, "Error: Sending the message to Furs server failed!*furs_reason_tls_ca_file", false },
        { "the fiscal reply's signature", trustedForReplies, "Error: Sending the message to Furs server failed!*furs_reason_no_ca", false },
        { "the business register", registerLogIn, juce::String (vindoro::platform::kCaFileNotFullPath) + "*", true },
    };
    // Made once, outside the scratch places that stand in for the system's temporary folder.
    vtest::FiscalTestPki::get();
    for (const auto& client : clients)
        for (const auto* caFile : { "cacerts.pem", "./cacerts.pem", "furs/../cacerts.pem", "~cacerts.pem" })
        {
            SCOPED_TRACE (juce::String (client.name) + ": " + caFile);
            vtest::ScratchPlaces places;
            OpenedFiles opened;
            const auto attempt = client.attempt (caFile, places, opened);
            EXPECT_EQ (attempt.thrown, client.nameFollows ? client.refusal + caFile : client.refusal);
            EXPECT_EQ (attempt.requests, 0u) << "something was sent";
            EXPECT_EQ (attempt.journaled, 0) << "a message that cannot go was journaled";
            EXPECT_TRUE (inWorkingFolder (caFile, places).existsAsFile());
            EXPECT_FALSE (opened.names().contains (juce::String (caFile).fromLastOccurrenceOf ("/", false, false)))
                << "the working folder's file was read";
        }
}


// Whoever chose the file of trusted CAs chooses whom the program believes: the service its
// password and messages go to, the signer of its replies, the CA of the company's e-invoice
// certificate. A file another user could have put where it is, or could change, is used by none
// of them: each says which file and why, and nothing is sent or journaled.
TEST (TlsTrust, AFileOfCasAnotherUserCouldHavePutThereIsRefusedNamingIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& folder, const juce::File& file)> arrange;
        const char* why;
    };
    const Case cases[] = {
        { "another user's file", [] (auto&, const juce::File& file) { ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), kNobody, kNobody), 0); },
          "belongs to another user" },
        { "in a folder others may write into", [] (const juce::File& folder, auto&) { ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0); },
          "lets others" },
        { "in a folder others may write into that keeps each one's entries apart",
          [] (const juce::File& folder, auto&) { ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 01777), 0); }, "lets others put files into it" },
        { "in another user's folder",
          [] (const juce::File& folder, auto&) { ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), kNobody, kNobody), 0); },
          "belongs to another user" },
        { "a file others may write into", [] (auto&, const juce::File& file) { ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0666), 0); },
          "lets others write into it" },
        { "a file others may write into, in a folder others may only pass",
          [] (const juce::File& folder, const juce::File& file) {
              ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0711), 0);
              ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0646), 0);
          },
          "lets others write into it" },
        { "a file another user's group may write into",
          [] (auto&, const juce::File& file) {
              ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), (uid_t) -1, kNobody), 0);
              ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0664), 0);
          },
          "lets others write into it" },
        { "a file whose access list lets another user write",
          [] (auto&, const juce::File& file) {
              // The owner, the named user "nobody", the owning group, the mask and all others, as setfacl writes them.
              const unsigned char list[] = { 2, 0, 0, 0, 1, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 6, 0, 0xFE, 0xFF, 0, 0,
                                             4, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0x20, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF };
              ASSERT_EQ (::setxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", list, sizeof (list), 0), 0);
          },
          "lets others write into it" },
    };
    for (const auto& client : trustingClients())
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (client.name) + ": " + c.name);
            vtest::TempFolder temp;
            const auto folder = temp.file ("ca");
            juce::String placed;
            const auto attempt = client.attempt ([&] (const juce::File& authority) {
                folder.createDirectory();
                ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
                const auto file = folder.getChildFile ("cacerts.pem");
                authority.copyFileTo (file);
                c.arrange (folder, file);
                placed = file.getFullPathName();
                return placed;
            });
            EXPECT_TRUE (attempt.thrown.startsWith (client.refusal)) << attempt.thrown;
            EXPECT_TRUE (attempt.thrown.contains (placed) && attempt.thrown.contains (c.why)) << attempt.thrown;
            EXPECT_EQ (attempt.requests, 0u) << "something was sent";
            EXPECT_EQ (attempt.journaled, 0) << "a message that cannot go was journaled";
        }
}

// A file of trusted CAs holds as many as its owner put there, in PEM or, for one, in DER: the CA
// that vouches is found wherever it stands in the file, and a DER file is no file without one. A
// link of the user's to the file, as the system names its CAs, leads to it.
TEST (TlsTrust, EveryCertificateOfACaFileIsTrustedWhetherPemOrDer)
{
    const auto& pki = vtest::FiscalTestPki::get();
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& authority, const juce::File& file)> write;
    };
    const Case cases[] = {
        { "PEM, the vouching CA after another",
          [&] (const juce::File& authority, const juce::File& file) {
              ASSERT_TRUE (file.replaceWithText (pki.untrustedCaCertificate.loadFileAsString() + authority.loadFileAsString()));
          } },
        { "DER", [] (const juce::File& authority, const juce::File& file) {
              vtest::FiscalTestPki::openssl ("x509 -in '" + authority.getFullPathName() + "' -outform DER -out '" + file.getFullPathName() + "'");
          } },
        { "a link of the user's to it",
          [] (const juce::File& authority, const juce::File& file) {
              const auto target = file.getSiblingFile ("system").getChildFile ("ca.pem");
              ASSERT_TRUE (target.getParentDirectory().createDirectory());
              ASSERT_TRUE (authority.copyFileTo (target));
              ASSERT_EQ (::symlink ("system/ca.pem", file.getFullPathName().toRawUTF8()), 0);
          } },
    };
    for (const auto& client : trustingClients())
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (client.name) + ": " + c.name);
            vtest::TempFolder temp;
            const auto attempt = client.attempt ([&] (const juce::File& authority) {
                const auto file = temp.file ("cacerts");
                c.write (authority, file);
                return file.getFullPathName();
            });
            EXPECT_EQ (attempt.thrown, "");
            if (client.sends)
                EXPECT_GT (attempt.requests, 0u);
        }
}
