// What is signed and sent is the document the program built, whatever happens to its files once
// they land: another user who swaps a message or an e-invoice the moment it is written gets
// nothing of theirs signed or sent, and a folder such a user could rearrange is refused before
// anything is written into it.
#include "platform/FileReplace.h"
#include "support/FiscalStandIn.h"

#include "EInvoiceTestParts.h"
#include "InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
/** While it lives, every file that lands in one of `folders` is replaced by `swap` of its text, as
    another user with a hand in those folders would do; how many were, by folder. */
class SwapOnLanding
{
public:
    SwapOnLanding (juce::Array<juce::File> folders, std::function<juce::String (const juce::String&)> swap)
    {
        swapped.insertMultiple (0, 0, folders.size());
        FileReplace::setLandedHook ([folders, swap, this] (const juce::File& file) {
            const int index = folders.indexOf (file.getParentDirectory());
            if (index < 0)
                return;
            const auto text = file.loadFileAsString();
            swapped.set (index, swapped[index] + 1);
            // In place, as a writer of the other user's would: the name stays, the bytes change.
            juce::File (file).replaceWithText (swap (text));
        });
    }
    ~SwapOnLanding() { FileReplace::setLandedHook ({}); }
    juce::Array<int> swapped;
};

/** xmlsec1's verdict on a signed e-invoice with the test CA: the exit code and what it wrote. */
std::pair<juce::uint32, juce::String> verifyEInvoice (const juce::File& signedFile)
{
    juce::ChildProcess xmlsec;
    if (! xmlsec.start (juce::StringArray { "xmlsec1", "--verify", "--trusted-pem", vtest::FiscalTestPki::get().caCertificate.getFullPathName(),
                                            "--id-attr:Id", "Racun", "--id-attr:Id", "http://uri.etsi.org/01903/v1.1.1#:SignedProperties",
                                            signedFile.getFullPathName() }))
        return { 255u, "xmlsec1 did not start" };
    const auto output = xmlsec.readAllProcessOutput();
    if (! xmlsec.waitForProcessToFinish (30000))
        return { 254u, "xmlsec1 did not finish: " + output };
    return { xmlsec.getExitCode(), output };
}

const juce::String kOwnIban = "SI56191000000123438", kForeignIban = "SI56610000009999999";
} // namespace

class SignedAsBuilt : public vtest::InvoiceStandInTest
{
};

TEST_F (SignedAsBuilt, AMessageSwappedTheMomentItLandsSendsOnlyWhatWasBuilt)
{
    // Both the unsigned and the signed message get the other user's amount as they land.
    const auto foreign = [] (const juce::String& text) { return text.replace ("12.20", "99.99"); };
    SwapOnLanding swap ({ fiscal.work.file ("filled"), fiscal.work.file ("signed") }, foreign);
    const auto before = service.exchanges().size();
    {
        Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
        EXPECT_NO_THROW (invoice.sendMessage());
    }
    EXPECT_EQ (swap.swapped, juce::Array<int> ({ 1, 1 }));
    const auto seen = service.exchanges();
    ASSERT_EQ (seen.size(), before + 1);
    const auto& body = seen.back().request.body;
    EXPECT_NE (body.find ("<fu:InvoiceAmount>12.20</fu:InvoiceAmount>"), std::string::npos) << body;
    EXPECT_EQ (body.find ("99.99"), std::string::npos) << body;
    EXPECT_TRUE (seen.back().verdict.signatureValid);
    EXPECT_TRUE (seen.back().verdict.zoiMatches);
}

TEST (SignedAsBuiltEInvoice, AnEInvoiceSwappedTheMomentItLandsIsSignedAsBuilt)
{
    vtest::EInvoiceFixture fixture;
    SwapOnLanding swap ({ fixture.work.file ("eslog") }, [] (const juce::String& text) {
        return text.replace (kOwnIban, kForeignIban).replace ("Gostilna Pri Lipi", "Gostilna Tujec");
    });
    ASSERT_EQ (vtest::build (fixture.data()), "");
    EXPECT_EQ (swap.swapped, juce::Array<int> ({ 1 }));
    const auto signedText = fixture.signedFile().loadFileAsString();
    EXPECT_TRUE (signedText.contains (kOwnIban));
    EXPECT_TRUE (signedText.contains ("Gostilna Pri Lipi"));
    EXPECT_FALSE (signedText.contains (kForeignIban));
    EXPECT_FALSE (signedText.contains ("Gostilna Tujec"));
    const auto verdict = verifyEInvoice (fixture.signedFile());
    EXPECT_EQ (verdict.first, 0u) << verdict.second;
}

TEST_F (SignedAsBuilt, AMessageFolderOthersCanRearrangeIsRefusedBeforeAnythingIsWritten)
{
    const char* const folders[] = { "xml_filled_dir", "xml_signed_dir", "xml_reply_dir" };
    for (const auto* key : folders)
    {
        SCOPED_TRACE (key);
        auto& settings = fiscal.settings();
        const auto open = fiscal.work.file (juce::String ("open-") + key);
        ASSERT_TRUE (open.createDirectory());
        ASSERT_EQ (::chmod (open.getFullPathName().toRawUTF8(), 0777), 0);
        const auto kept = settings.getValue (key);
        settings.setValue (key, open.getFullPathName());
        const auto rows = fiscal.journalRows();
        const auto sent = service.exchanges().size();
        juce::String thrown;
        try
        {
            Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
            invoice.sendMessage();
        }
        catch (const myexceptions::myException& e)
        {
            thrown = juce::String::fromUTF8 (e.what());
        }
        EXPECT_TRUE (thrown.contains (open.getFullPathName() + " lets others rename and remove what is in it")) << thrown;
        EXPECT_EQ (open.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ (fiscal.journalRows(), rows);
        EXPECT_EQ (service.exchanges().size(), sent);
        settings.setValue (key, kept);
    }
}

TEST (SignedAsBuiltEInvoice, AnEInvoiceFolderOthersCanRearrangeIsRefusedBeforeAnythingIsWritten)
{
    for (const auto* key : { "xml_eracun_eslog_dir", "xml_eracun_signed_eslog_dir" })
    {
        SCOPED_TRACE (key);
        vtest::EInvoiceFixture fixture;
        const auto open = fixture.work.file ("open");
        ASSERT_TRUE (open.createDirectory());
        ASSERT_EQ (::chmod (open.getFullPathName().toRawUTF8(), 0777), 0);
        fixture.settings().setValue (key, open.getFullPathName());
        const auto why = open.getFullPathName() + " lets others rename and remove what is in it";
        EXPECT_TRUE (ESlog::whyNotBuildable ({ fixture.kOwn, fixture.kInvoicee, fixture.kBuyer, { { "kos", "Cvicek" } } }).contains (why));
        const auto thrown = vtest::build (fixture.data());
        EXPECT_TRUE (thrown.contains (why)) << thrown;
        EXPECT_EQ (open.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_FALSE (fixture.unsignedFile().exists());
        EXPECT_FALSE (fixture.signedFile().exists());
    }
}
