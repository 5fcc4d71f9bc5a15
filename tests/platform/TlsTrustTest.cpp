// The file of CAs an HTTPS client trusts is the one the setting names by its full path: a name
// without one would be read from whatever folder the program was started in, where anybody may
// have put a CA of a server of their own. The fiscal connection and the business register both
// refuse such a name with the reason, send nothing, and never open a file of the working folder.
#include "fiscal/BusinessPremise.h"
#include "fiscal/FiscalTestParts.h"
#include "partners/AjpesRegisterFixture.h"
#include "platform/TlsTrust.h"
#include "support/FiscalStandIn.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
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

/** A premise registered with the fiscal setting `key` naming `caFile`, whose copy of the test CA
    lies in the working folder; the journal rows it left. */
Attempt fiscalExchange (const char* key, const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    vtest::FiscalTestPki::get().caCertificate.copyFileTo (inWorkingFolder (caFile, places));
    fiscal.settings().setValue ("furs_url", service.url());
    fiscal.settings().setValue (key, caFile);
    opened.watch (places.working.get());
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

Attempt trustedForTls (const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    return fiscalExchange ("trusted_certificates_file", caFile, places, opened);
}

Attempt trustedForReplies (const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    return fiscalExchange ("CA_signature_check_cert", caFile, places, opened);
}

/** A log-in to the register with the setting naming `caFile`, whose copy of the register's own certificate lies in the working folder. */
Attempt registerLogIn (const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    vtest::TestSettings settings;
    vtest::TempFolder replyFolder;
    vtest::AjpesStandIn reg;
    reg.configure (settings.user(), replyFolder.get());
    reg.web.certificateFile().copyFileTo (inWorkingFolder (caFile, places));
    settings.user().setValue ("trusted_certificates_file", caFile);
    opened.watch (places.working.get());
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

