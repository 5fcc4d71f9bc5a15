// The signed e-invoice: xmlsec1 verifies it against the test CA and refuses it against another CA
// or once its text changed; the signature references the invoice and its XAdES properties, which
// name the certificate by digest, issuer and serial. Key-material and signing failures, the
// libraries shared with the fiscal messages, and the secrets kept out of the log and other eyes.
#include "EInvoiceTestParts.h"
#include "support/FullDisk.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
/** xmlsec1's verdict on the signed file with that CA: the exit code and what it wrote. */
std::pair<juce::uint32, juce::String> verify (const juce::File& signedFile, const juce::File& ca)
{
    juce::ChildProcess xmlsec;
    if (! xmlsec.start (juce::StringArray { "xmlsec1", "--verify", "--trusted-pem", ca.getFullPathName(), "--id-attr:Id", "Racun",
                                            "--id-attr:Id", "http://uri.etsi.org/01903/v1.1.1#:SignedProperties",
                                            signedFile.getFullPathName() }))
        return { 255u, "xmlsec1 did not start" };
    const auto output = xmlsec.readAllProcessOutput();
    // Its output ends before the process does: the exit code only counts once it is gone.
    if (! xmlsec.waitForProcessToFinish (30000))
        return { 254u, "xmlsec1 did not finish: " + output };
    return { xmlsec.getExitCode(), output };
}

const juce::XmlElement* signatureOf (const juce::XmlElement& root)
{
    return root.getChildElement (root.getNumChildElements() - 1);
}
} // namespace

TEST (EInvoiceSignature, TheSignedFileValidatesAndVerifiesOnlyAgainstTheTrustedCa)
{
    VTEST_ESLOG_SCHEMA (xsd);
    vtest::EInvoiceFixture fixture;
    ASSERT_EQ (vtest::build (fixture.data()), "");
    const auto& pki = vtest::FiscalTestPki::get();
    const auto signedFile = fixture.signedFile();
    ASSERT_TRUE (signedFile.existsAsFile());

    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, signedFile), "");
    const auto trusted = verify (signedFile, pki.caCertificate);
    EXPECT_EQ (trusted.first, 0u) << trusted.second;
    EXPECT_NE (verify (signedFile, pki.untrustedCaCertificate).first, 0u);

    // The invoice as the unsigned file has it, the signature beside it as the root's last child.
    auto root = juce::parseXML (signedFile);
    auto unsignedRoot = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);
    ASSERT_NE (unsignedRoot, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (vtest::outline (*root->getChildElement (0)), vtest::outline (*unsignedRoot->getChildElement (0)));
    EXPECT_EQ (signatureOf (*root)->getTagName(), "ds:Signature");
    EXPECT_EQ (signatureOf (*root)->getStringAttribute ("Id"), "SignatureId");
}

TEST (EInvoiceSignature, AnInvoiceChangedAfterSigningFailsVerification)
{
    vtest::EInvoiceFixture fixture;
    ASSERT_EQ (vtest::build (fixture.data()), "");
    const auto signedFile = fixture.signedFile();
    const auto text = signedFile.loadFileAsString();
    ASSERT_TRUE (text.contains ("Cvicek PTP 0,75 l"));
    ASSERT_TRUE (signedFile.replaceWithText (text.replace ("Cvicek PTP 0,75 l", "Cvicek PTP 1,00 l")));
    const auto verdict = verify (signedFile, vtest::FiscalTestPki::get().caCertificate);
    EXPECT_NE (verdict.first, 0u) << verdict.second;
}

TEST (EInvoiceSignature, ReferencesTheInvoiceAndItsSignedPropertiesWhichNameTheCertificate)
{
    vtest::EInvoiceFixture fixture;
    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.signedFile());
    ASSERT_NE (root, nullptr);
    const auto* signature = signatureOf (*root);

    juce::StringArray references;
    for (auto* reference : vtest::allNamed (*signature, "Reference"))
        references.add (reference->getStringAttribute ("URI") + " " + reference->getStringAttribute ("Type"));
    EXPECT_EQ (references.joinIntoString (" / "), "#data http://www.gzs.si/shemas/eslog/racun/1.5#Racun / "
                                                  "#SignedPropertiesId http://uri.etsi.org/01903/v1.1.1#SignedProperties");
    EXPECT_TRUE (vtest::allNamed (*signature, "Transforms").empty());

    const auto properties = vtest::allNamed (*signature, "SignedProperties");
    ASSERT_EQ (properties.size(), 1u);
    EXPECT_EQ (properties[0]->getStringAttribute ("Id"), "SignedPropertiesId");
    EXPECT_EQ (vtest::allNamed (*signature, "QualifyingProperties")[0]->getStringAttribute ("Target"), "#SignatureId");

    // The company's certificate, whose copy beside the key lived only while the invoice was signed.
    const auto certFile = vtest::FiscalTestPki::get().companyCertificate;
    const auto expected = vtest::FiscalTestPki::openssl ("x509 -outform DER -in '" + certFile.getFullPathName()
                                                         + "' | openssl dgst -sha1 -binary | openssl base64");
    EXPECT_EQ (vtest::firstText (*properties[0], "DigestValue"), expected.trim() + "\n");
    EXPECT_EQ (vtest::allNamed (*properties[0], "DigestMethod")[0]->getStringAttribute ("Algorithm"),
               "http://www.w3.org/2000/09/xmldsig#sha1");
    EXPECT_EQ (vtest::firstText (*properties[0], "X509IssuerName"), "C=XX, O=Example, CN=Test CA");
    EXPECT_EQ (vtest::firstText (*properties[0], "X509SerialNumber"), "70000");
    EXPECT_TRUE (vtest::allNamed (*properties[0], "SignaturePolicyImplied").size() == 1);
    const auto signingTime = vtest::firstText (*properties[0], "SigningTime");
    EXPECT_TRUE (signingTime.length() == 19 && signingTime[10] == 'T' && signingTime.containsOnly ("0123456789-:T")) << signingTime;
}

TEST (EInvoiceSignature, WritesEachSerialNumberAsItsDecimalValue)
{
    VTEST_ESLOG_SCHEMA (xsd);
    const auto& pki = vtest::FiscalTestPki::get();
    {
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue ("eracun_cert", pki.companySerial4660P12.getFullPathName());
        ASSERT_EQ (vtest::build (fixture.data()), "");
        auto root = juce::parseXML (fixture.signedFile());
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (vtest::firstText (*root, "X509SerialNumber"), "4660");
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.signedFile()), "");
    }
    {
        // 39 digits are beyond what libxml2 takes as an xs:integer: the file is validated before it is signed.
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue ("eracun_cert", pki.companySerial16P12.getFullPathName());
        ASSERT_EQ (vtest::build (fixture.data()), "");
        const auto serial = vtest::FiscalTestPki::openssl ("x509 -noout -serial -in '" + pki.companySerial16Certificate.getFullPathName() + "'")
                                .fromFirstOccurrenceOf ("serial=", false, false).trim();
        const boost::multiprecision::cpp_int expected ("0x" + serial.toStdString());
        auto root = juce::parseXML (fixture.signedFile());
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (vtest::firstText (*root, "X509SerialNumber").toStdString(), expected.str());
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");
    }
}

TEST (EInvoiceSignature, KeyMaterialAndSigningFailuresSayWhy)
{
    const auto& pki = vtest::FiscalTestPki::get();
    {
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue ("eracun_password", "napacno geslo");
        EXPECT_EQ (vtest::build (fixture.data()), "!Error parsing PKCS#12 file: " + pki.companyP12.getFullPathName());
        EXPECT_FALSE (fixture.unsignedFile().exists());
    }
    {
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue ("eracun_cert", "");
        EXPECT_EQ (vtest::build (fixture.data()), "!p12_file not set");
    }
    {
        // A fresh installation has no folder for the copies yet: they are made when first needed,
        // for the user alone.
        vtest::EInvoiceFixture fixture;
        ASSERT_TRUE (fixture.work.file ("eslog_signed").deleteRecursively());
        ASSERT_TRUE (fixture.work.file ("eslog").deleteRecursively());
        EXPECT_EQ (vtest::build (fixture.data()), "");
        EXPECT_TRUE (fixture.unsignedFile().existsAsFile());
        EXPECT_TRUE (fixture.signedFile().existsAsFile());
        for (auto* folder : { "eslog", "eslog_signed" })
        {
            struct stat info {};
            ASSERT_EQ (stat (fixture.work.file (folder).getFullPathName().toRawUTF8(), &info), 0) << folder;
            EXPECT_EQ (info.st_mode & 0777, 0700u) << folder;
        }
    }
    {
        // A folder that cannot be made is named, before anything is written.
        vtest::EInvoiceFixture fixture;
        const auto blocked = fixture.work.file ("eslog_signed");
        ASSERT_TRUE (blocked.deleteRecursively());
        ASSERT_TRUE (blocked.replaceWithText ("x"));
        fixture.settings().setValue ("xml_eracun_signed_eslog_dir", blocked.getChildFile ("podpisani").getFullPathName());
        const auto failure = vtest::build (fixture.data());
        EXPECT_TRUE (failure.startsWith ("!Cannot create the folder:*" + blocked.getChildFile ("podpisani").getFullPathName())) << failure;
        EXPECT_FALSE (fixture.unsignedFile().exists());
    }
}

TEST (EInvoiceSignature, EInvoicesAndFiscalMessagesFollowEachOtherInAnyOrder)
{
    vtest::EInvoiceFixture fixture;
    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto second = fixture.data();
    second.oznaka = "PP1-B1-17a";
    ASSERT_EQ (vtest::build (second), "");
    {
        vtest::PremiseMessage message (&fixture.query);
        EXPECT_TRUE (juce::File (message.getSignedFile()).existsAsFile());
    }
    ASSERT_EQ (vtest::build (fixture.data()), "");
    const auto& ca = vtest::FiscalTestPki::get().caCertificate;
    for (const auto& file : { fixture.signedFile(), fixture.signedFile ("PP1-B1-17a") })
    {
        const auto verdict = verify (file, ca);
        EXPECT_EQ (verdict.first, 0u) << file.getFileName() << verdict.second;
    }
}

TEST (EInvoiceSignature, ThePasswordStaysOutOfTheLogAndTheKeyFileIsTheOwnersAlone)
{
    vtest::EInvoiceFixture fixture;
    vtest::LogCapture log;
    ASSERT_EQ (vtest::build (fixture.data()), "");
    EXPECT_FALSE (log.contains (vtest::FiscalTestPki::kPassword));
    EXPECT_TRUE (log.contains ("Successfully signed document!"));

    // The key's copy lived only as long as the signing that needed it (written 0600 meanwhile).
    EXPECT_FALSE (fixture.work.file ("pkey_er.pem").exists());
    EXPECT_FALSE (fixture.work.file ("cert_er.pem").exists());
    // Both e-invoice files took their places whole: nothing half-written is left beside them.
    for (auto* folder : { "eslog", "eslog_signed" })
        EXPECT_EQ (fixture.work.file (folder).getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << folder;
}

// With a temporary-folder setting that names no folder of the user's alone, the e-invoice still
// gets its signature: the key's copies go to a private folder of its own, and nothing of them is
// left afterwards, neither in the working folder nor in the temporary folder, whether the
// e-invoice was made or refused after the copies were written.
TEST (EInvoiceSignature, WithoutAFolderOfItsOwnTheKeyCopiesGoToAPrivateOneAndLeaveAfterwards)
{
    for (const auto* setting : { "", "kopije/", "<temporary>" })
    {
        for (const bool refused : { false, true })
        {
            SCOPED_TRACE (juce::String (setting) + (refused ? " / refused" : " / made"));
            vtest::EInvoiceFixture fixture;
            vtest::ScratchPlaces places;
            fixture.settings().setValue ("tempfolder", juce::String (setting).replace ("<temporary>",
                                                                                       places.temporary.get().getFullPathName() + "/"));
            if (refused)
                fixture.run ({ "UPDATE racun SET datumvalute='kmalu' WHERE id=1" });
            const auto outcome = vtest::build (fixture.data());
            if (refused)
            {
                EXPECT_EQ (outcome, "!Cannot create ESlog!*missing date*datumvalute");
            }
            else
            {
                EXPECT_EQ (outcome, "");
                EXPECT_TRUE (fixture.signedFile().existsAsFile());
            }
            EXPECT_EQ (places.leftOver().joinIntoString ("\n"), "");
        }
    }
}

// A disk that takes nothing more: the e-invoice and its signed copy are written whole or not at all,
// and the refusal names the full disk.
TEST (EInvoiceSignature, AFullDiskIsNamedAndLeavesNoEmptyEInvoice)
{
    const juce::String diskFull = "the disk is full: the data could not be written; free some space and try again";
    for (const bool signedFolder : { false, true })
    {
        SCOPED_TRACE (signedFolder ? "the signed copies' folder" : "the e-invoices' folder");
        vtest::EInvoiceFixture fixture;
        const auto folder = fixture.work.file (signedFolder ? "eslog_signed" : "eslog");
        vtest::FullDisk full (folder);
        juce::String outcome;
        juce::StringArray left;
        VTEST_ON_FULL_DISK (full, [&] {
            outcome = vtest::build (fixture.data());
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
                left.add (f.getFileName());
        });
        EXPECT_EQ (outcome, signedFolder ? "!Error signing message!*" + diskFull
                                         : "!Error writing filled file " + fixture.unsignedFile().getFullPathName() + "!*" + diskFull);
        EXPECT_EQ (left, juce::StringArray ({ ".filler" }));
    }
}
