// Signing a message file: an enveloped XML signature over the request element that xmlsec1 itself
// verifies with the company certificate, naming the issuer and the decimal serial; a request it
// cannot sign leaves its reason in the journal.
#include "fiscal/Furs.h"

#include "FiscalTestParts.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace
{
std::unique_ptr<juce::XmlElement> signedXml (const Furs& message)
{
    // parse gives a null pointer when the file is missing or is not well-formed XML, so the tests
    // assert on the result before they read from it.
    return juce::XmlDocument::parse (juce::File (message.getSignedFile()));
}

// Searches depth first below root and returns the text of the first match that is not empty. The
// namespace prefix is ignored and root itself is not compared. A tag that is absent gives an empty
// string, which then fails the caller's comparison.
juce::String textOf (const juce::XmlElement& root, const juce::String& tag)
{
    juce::String result;
    // The lambda calls itself for each child, which needs a named std::function; an auto variable
    // could not be used inside its own initialiser.
    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e) {
        for (auto* child : e.getChildIterator())
        {
            if (child->getTagNameWithoutNamespace() == tag && result.isEmpty())
                result = child->getAllSubText();
            walk (*child);
        }
    };
    walk (root);
    return result;
}

// Signing takes place in the message's constructor, so a failure leaves no object to ask for its
// journal id. The highest id in fumessage is taken instead, which is the right row only while no
// later message was written to that database. When signing succeeds, mesid keeps the caller's
// value and the result is "signed".
juce::String signingFailure (vtest::FiscalWork& fiscal, const vtest::PremiseMessage::Options& options, int& mesid)
{
    try
    {
        vtest::PremiseMessage message (&fiscal.query, options);
    }
    catch (const myexceptions::myException& e)
    {
        mesid = (int) fiscal.query.sqlQueryInt ("SELECT max(id) FROM fumessage");
        return e.what();
    }
    return "signed";
}
} // namespace

TEST (MessageSigning, Xmlsec1VerifiesTheSignedRequestWithTheCompanyCertificate)
{
    vtest::FiscalWork fiscal;
    vtest::PremiseMessage message (&fiscal.query);
    const juce::File signedFile (message.getSignedFile());
    EXPECT_EQ (signedFile, fiscal.work.file ("signed").getChildFile (message.getMessageId() + "_signed.xml"));
    // The constructor has already signed by this point, and the certificate must not stay held in
    // the message afterwards.
    EXPECT_FALSE (message.holdsCertificate());

    juce::ChildProcess xmlsec;
    // xmlsec1 gets no schema that would say which attribute is an ID. The --id-attr option names
    // it together with the element's namespace, and without it a reference to the request by its
    // Id would not resolve.
    ASSERT_TRUE (xmlsec.start (juce::StringArray { "xmlsec1", "--verify", "--pubkey-cert-pem",
                                                   vtest::FiscalTestPki::get().companyCertificate.getFullPathName(),
                                                   "--id-attr:Id", "http://www.fu.gov.si/:BusinessPremiseRequest",
                                                   signedFile.getFullPathName() }));
    // The output is drained before the wait, so the child cannot block on a full pipe while the
    // test waits for it to end.
    const auto output = xmlsec.readAllProcessOutput();
    // The end of its output is not its end: the exit code is read once the process was reaped.
    ASSERT_TRUE (xmlsec.waitForProcessToFinish (30000)) << output;
    EXPECT_EQ (xmlsec.getExitCode(), 0u) << output;

    const auto xml = signedXml (message);
    ASSERT_NE (xml, nullptr);
    // The request sits two levels below the root: the first child of the root's first child.
    auto* request = xml->getChildElement (0)->getChildElement (0);
    ASSERT_NE (request, nullptr);
    EXPECT_EQ (request->getTagName(), "fu:BusinessPremiseRequest");
    auto* signature = request->getChildElement (request->getNumChildElements() - 1);
    EXPECT_EQ (signature->getTagName(), "Signature");   // the last child, default namespace
    EXPECT_EQ (signature->getStringAttribute ("xmlns"), "http://www.w3.org/2000/09/xmldsig#");
    EXPECT_EQ (textOf (*signature, "X509IssuerName"), "C=XX, O=Example, CN=Test CA");
    EXPECT_EQ (textOf (*signature, "X509SerialNumber"), "70000");
    EXPECT_TRUE (textOf (*signature, "X509SubjectName").contains ("12345678"));
    // The message is signed but was never sent, and this is the journal note it has at that stage.
    EXPECT_EQ (fiscal.journal (message.getMesid(), "opomba"), "NI ok");
}

TEST (MessageSigning, WritesASixteenByteSerialAsItsDecimalValue)
{
    vtest::FiscalWork fiscal;
    const auto& pki = vtest::FiscalTestPki::get();
    // The setting has to be in place before the message is constructed, because the constructor
    // already signs with the key file it names.
    fiscal.settings().setValue ("p12_file", pki.companySerial16P12.getFullPathName());
    vtest::PremiseMessage message (&fiscal.query);

    const auto serial = vtest::FiscalTestPki::openssl ("x509 -noout -serial -in '" + pki.companySerial16Certificate.getFullPathName() + "'")
                            .fromFirstOccurrenceOf ("serial=", false, false).trim();
    // 32 hex digits are 16 bytes, far more than a 64-bit integer holds. The check makes sure the
    // test certificate really has such a long serial, as a short one would let a conversion
    // through a built-in integer pass.
    ASSERT_EQ (serial.length(), 32) << serial;
    // The 0x prefix makes cpp_int read the text as hexadecimal, and str() gives it back in
    // decimal: 0xff would become 255.
    const boost::multiprecision::cpp_int expected ("0x" + serial.toStdString());
    const auto xml = signedXml (message);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (textOf (*xml, "X509SerialNumber").toStdString(), expected.str());
}

// A message of another taxpayer than the certificate's is refused by the signing itself, whatever
// kind of message forgot to ask before: the person reads both tax numbers.
TEST (MessageSigning, ARequestItCannotSignLeavesItsReasonInTheJournal)
{
    const juce::String cannotSign = "Error: Cannot sign outgoing message!";
    // journal is the note kept in the opomba column, and shown is the text of the exception. They
    // differ: the journal has the specific reason with the general error appended directly,
    // without a separator, while the first two cases show only the general one.
    struct Case { const char* name; juce::String idAttribute, taxNumber; const char* journal; juce::String shown; };
    const Case cases[] = {
        { "no Id", "", vtest::FiscalTestPki::kTaxNumber, "NO Id in BPRError: Cannot sign outgoing message", cannotSign },
        { "Id other than data", " Id=\"x\"", vtest::FiscalTestPki::kTaxNumber, "Error: signature failedError: Cannot sign outgoing message",
          cannotSign },
        { "another taxpayer's", " Id=\"data\"", "87654321",
          "Error: the message is of taxpayer 87654321, the certificate of 12345678Error: Cannot sign outgoing message",
          "Wrong CertTax Number!*furs_reason_other_taxpayer*87654321*furs_reason_certificate_taxpayer*12345678*furs_reason_choose_certificate" },
    };
    for (const auto& c : cases)
    {
        // Each case gets its own work folder and database, so the highest message id and the count
        // of signed files belong to this case alone.
        vtest::FiscalWork fiscal;
        int mesid = 0;
        vtest::PremiseMessage::Options options;
        // The attribute text brings its own leading space, as in " Id=\"data\"", and the empty one
        // leaves the request without any Id.
        options.idAttribute = c.idAttribute;
        options.taxNumber = c.taxNumber;
        EXPECT_EQ (signingFailure (fiscal, options, mesid), c.shown) << c.name;
        EXPECT_EQ (fiscal.journal (mesid, "opomba"), c.journal) << c.name;
        // A refused request must not leave a file in the signed folder, where it could be taken
        // for a signed message.
        EXPECT_EQ (fiscal.work.file ("signed").getNumberOfChildFiles (juce::File::findFiles), 0) << c.name;
    }
}
