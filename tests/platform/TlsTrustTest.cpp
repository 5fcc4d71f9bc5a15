// The file of CAs an HTTPS client trusts is the one the setting names by its full path: a name
// without one would be read from whatever folder the program was started in, where anybody may
// have put a CA of a server of their own. The fiscal connection and the business register both
// refuse such a name with the reason, send nothing, and never open a file of the working folder.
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
};

/** A fiscal message sent with the setting naming `caFile`, whose copy of the test CA lies in the working folder. */
Attempt fiscalExchange (const juce::String& caFile, const vtest::ScratchPlaces& places, OpenedFiles& opened)
{
    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    vtest::FiscalTestPki::get().caCertificate.copyFileTo (inWorkingFolder (caFile, places));
    fiscal.settings().setValue ("furs_url", service.url());
    fiscal.settings().setValue ("trusted_certificates_file", caFile);
    opened.watch (places.working.get());
    Attempt attempt;
    try
    {
        vtest::PremiseMessage message (&fiscal.query);
        message.sendMessage();
    }
    catch (const myexceptions::myException& e)
    {
        attempt.thrown = juce::String::fromUTF8 (e.what());
    }
    attempt.requests = service.requests().size();
    return attempt;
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
        { "the fiscal connection", fiscalExchange, "Error: Sending the message to Furs server failed!*furs_reason_tls_ca_file", false },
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
            EXPECT_TRUE (inWorkingFolder (caFile, places).existsAsFile());
            EXPECT_FALSE (opened.names().contains (juce::String (caFile).fromLastOccurrenceOf ("/", false, false)))
                << "the working folder's file was read";
        }
}

// The CA that vouches for the service's reply signature is a CA file as well: named without its
// full path it is refused with the reason before the reply counts, whatever a file of that name in
// the working folder would vouch for.
TEST (TlsTrust, AReplyCaWithoutItsFullPathIsRefusedAndNeverReadFromTheWorkingFolder)
{
    vtest::FiscalTestPki::get();
    for (const auto* caFile : { "sigov-ca.pem", "./sigov-ca.pem", "~sigov-ca.pem" })
    {
        SCOPED_TRACE (caFile);
        vtest::ScratchPlaces places;
        OpenedFiles opened;
        vtest::FiscalWork fiscal;
        vtest::FiscalStandIn service;
        vtest::FiscalTestPki::get().caCertificate.copyFileTo (inWorkingFolder (caFile, places));
        fiscal.settings().setValue ("furs_url", service.url());
        fiscal.settings().setValue ("CA_signature_check_cert", caFile);
        opened.watch (places.working.get());
        juce::String thrown;
        try
        {
            vtest::PremiseMessage message (&fiscal.query);
            message.sendMessage();
        }
        catch (const myexceptions::myException& e)
        {
            thrown = juce::String::fromUTF8 (e.what());
        }
        EXPECT_EQ (thrown, juce::String ("Error: Cannot check signature!*furs_reason_no_ca"));
        EXPECT_FALSE (opened.names().contains (juce::String (caFile).fromLastOccurrenceOf ("/", false, false)))
            << "the working folder's file was read";
    }
}
