// The stand-in of the fiscal service checks invoices as the service does: their protective code
// recomputed with the company's key, the tax number against the TLS client certificate, a
// referenced invoice against those it verified, and a reply carrying a new unique invoice
// identifier unless a fault takes it out.
#include "fiscal/FiscalExceptions.h"
#include "fiscal/Furs.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"

#include "FiscalTestParts.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace
{
// Invoice messages are built, signed and sent to a FiscalStandIn, and the outcome is read from
// three places: the journal row of the message, the verdict on the latest exchange, and the reply
// file. protectiveCode supplies the code that InvoiceMessage puts into its XML. This issue time
// goes into that XML, while the tests spell the same moment as 04.02.2018 10:15:00 in the key
// text, so the two must be changed together. The service is configured from the settings before
// any message is made.
const char* const kIssued = "2018-02-04T10:15:00";

// The protective code of the invoice's key text, as the invoice message will compute it.
juce::String protectiveCode (const juce::String& keyText)
{
    BIO* bio = BIO_new_file (vtest::FiscalTestPki::get().companyKey.getFullPathName().toRawUTF8(), "r");
    EVP_PKEY* key = PEM_read_bio_PrivateKey (bio, nullptr, nullptr, nullptr);
    BIO_free (bio);
    unsigned char signature[512];
    // Goes in as the room in the buffer and comes back as the signature's real size; the MD5 below
    // must cover only that many bytes.
    size_t length = sizeof (signature);
    auto* context = EVP_MD_CTX_new();
    const auto text = keyText.toStdString();
    EVP_DigestSignInit (context, nullptr, EVP_sha256(), nullptr, key);
    EVP_DigestSign (context, signature, &length, reinterpret_cast<const unsigned char*> (text.data()), text.size());
    EVP_MD_CTX_free (context);
    EVP_PKEY_free (key);
    unsigned char md5[16];
    EVP_Digest (signature, length, md5, nullptr, EVP_md5(), nullptr);
    // Group size 0 keeps spaces out from between the bytes, so the 16 bytes become exactly 32
    // characters.
    return juce::String::toHexString (md5, 16, 0);
}

// Construction does everything up to the signature, so a test has only to call sendMessage(). The
// tax number, premise, device and amount are fixed in the XML; the key text given to
// protectiveCode must repeat them, along with the number passed in.
class InvoiceMessage : public Furs
{
public:
    /** Invoice `number` of premise PP1, device B1, issued at kIssued; `reference` (when given) is
        the fu:ReferenceInvoice element's content. */
    InvoiceMessage (SQLtoXml* db, const juce::String& zoi, const juce::String& number = "1234", const juce::String& reference = {})
        : Furs (db)
    {
        // The id and the time are taken first because the XML quotes both.
        messageId = newMessageId();
        const auto time = stampMessageTime();
        soapAction = "SOAPAction: /invoices";
        insertJournalRow (kKindInvoice);
        writeMessageFile (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:fu=\"http://www.fu.gov.si/\">"
            "<soapenv:Body><fu:InvoiceRequest Id=\"data\"><fu:Header><fu:MessageID>" + messageId + "</fu:MessageID>"
            "<fu:DateTime>" + time + "</fu:DateTime></fu:Header><fu:Invoice><fu:TaxNumber>12345678</fu:TaxNumber>"
            "<fu:IssueDateTime>" + kIssued + "</fu:IssueDateTime><fu:NumberingStructure>B</fu:NumberingStructure>"
            "<fu:InvoiceIdentifier><fu:BusinessPremiseID>PP1</fu:BusinessPremiseID>"
            "<fu:ElectronicDeviceID>B1</fu:ElectronicDeviceID><fu:InvoiceNumber>" + number + "</fu:InvoiceNumber></fu:InvoiceIdentifier>"
            "<fu:InvoiceAmount>122.00</fu:InvoiceAmount><fu:PaymentAmount>122.00</fu:PaymentAmount>"
            "<fu:TaxesPerSeller><fu:VAT><fu:TaxRate>22.00</fu:TaxRate><fu:TaxableAmount>100.00</fu:TaxableAmount>"
            "<fu:TaxAmount>22.00</fu:TaxAmount></fu:VAT></fu:TaxesPerSeller>"
            "<fu:ProtectedID>" + zoi + "</fu:ProtectedID>"
            + (reference.isEmpty() ? juce::String() : "<fu:ReferenceInvoice>" + reference + "</fu:ReferenceInvoice>")
            + "</fu:Invoice></fu:InvoiceRequest></soapenv:Body></soapenv:Envelope>\n");
        // The program never signs another taxpayer's message: the stand-in's own refusal of one is
        // shown by a client that takes any certificate for the message's.
        certificateOU = "12345678";
        // Comes last: the message file must be written and certificateOU set, and the content must
        // not change once it is signed.
        signMessage();
    }
    // Looks for errors only. A reply without a unique identifier is therefore still journalled as
    // "OK", as the last case of the invoice checks expects.
    void checkReply() override { checkErrors(); }
};
} // namespace

TEST (FiscalServiceStandIn, RefusesARequestChangedAfterSigning)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    service.configure (fiscal.settings(), fiscal.work.get());
    vtest::PremiseMessage message (&fiscal.query);
    // What goes is the message as signed in memory: changed there, not in its file.
    message.changeSignedMessage (">PP1<", ">PP2<");
    // PP2 is as well formed a premise as PP1, so the request still fits the schema and the
    // signature is the one thing that can fail.
    EXPECT_THROW (message.sendMessage(), myexceptions::FursException);
    EXPECT_EQ (fiscal.journal (message.getMesid(), "opomba"), "Error in xml reply: S002: Signature");
    EXPECT_FALSE (service.exchanges().back().verdict.signatureValid);
    EXPECT_TRUE (service.exchanges().back().verdict.schemaValid);
}

TEST (FiscalServiceStandIn, ChecksInvoicesAsTheServiceDoes)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    // The parts run together without separators: 12345678, 04.02.2018 10:15:00, 1234, PP1, B1,
    // 122.00.
    const auto goodZoi = protectiveCode ("1234567804.02.2018 10:15:001234PP1B1122.00");
    ASSERT_EQ (goodZoi.length(), 32);
    const auto& pki = vtest::FiscalTestPki::get();

    struct Case
    {
        const char* name;
        juce::String zoi;
        juce::File p12;
        vtest::FiscalStandIn::Fault fault;
        const char* journal;
        bool uniqueId;
    };
    // The false code is 32 zeros, the right length for the schema, so that the refusal comes from
    // recomputing the code and not from the form of the message.
    const Case cases[] = {
        { "valid", goodZoi, pki.companyP12, vtest::FiscalStandIn::Fault::none, "OK", true },
        { "another protective code", juce::String::repeatedString ("0", 32), pki.companyP12,
          vtest::FiscalStandIn::Fault::none, "Error in xml reply: S004: ZOI", false },
        { "a certificate of another taxpayer", goodZoi, pki.companyOtherTaxpayerP12, vtest::FiscalStandIn::Fault::none,
          "Error in xml reply: S003: Tax number", false },
        { "no identifier in the reply", goodZoi, pki.companyP12, vtest::FiscalStandIn::Fault::noUniqueInvoiceId, "OK", false },
    };

    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    service.configure (fiscal.settings(), fiscal.work.get());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set before the message is made, since its constructor already signs.
        fiscal.settings().setValue ("p12_file", c.p12.getFullPathName());
        service.inject (c.fault);
        InvoiceMessage message (&fiscal.query, c.zoi);
        // Refused messages may throw and accepted ones do not; both go on to the same checks, and
        // the journal tells them apart.
        try
        {
            message.sendMessage();
        }
        catch (const myexceptions::myException&)
        {
        }
        EXPECT_EQ (fiscal.journal (message.getMesid(), "opomba"), c.journal);
        EXPECT_EQ (fiscal.journal (message.getMesid(), "tip2"), "2");
        // One message is sent in each round, so the latest exchange is this case's.
        const auto exchange = service.exchanges().back();
        EXPECT_EQ (exchange.request.header ("SOAPAction"), "/invoices");
        EXPECT_EQ (exchange.verdict.kind, "InvoiceRequest");
        EXPECT_TRUE (exchange.verdict.schemaValid) << exchange.verdict.schemaErrors;
        // Holds for the refused cases too: S003 and S004 are then answers to the invoice's
        // content, not to a broken signature.
        EXPECT_TRUE (exchange.verdict.signatureValid);
        const auto reply = juce::File (message.getReplyFile()).loadFileAsString();
        EXPECT_EQ (reply.contains ("UniqueInvoiceID"), c.uniqueId);
    }
}

// A counter document names its original by premise, device, number and the issue time the
// original's own message carried: the service finds it among the invoices it verified, or refuses.
TEST (FiscalServiceStandIn, RefusesAReferenceToAnInvoiceItDidNotVerifyAtThatTime)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    service.configure (fiscal.settings(), fiscal.work.get());
    fiscal.settings().setValue ("p12_file", vtest::FiscalTestPki::get().companyP12.getFullPathName());
    InvoiceMessage original (&fiscal.query, protectiveCode ("1234567804.02.2018 10:15:001234PP1B1122.00"));
    // Must go before the counter documents, since only a verified invoice can be referenced. It is
    // sent outside any try block, so a refusal here fails the test.
    original.sendMessage();

    const auto reference = [] (const char* number, const char* issued) {
        return juce::String ("<fu:ReferenceInvoiceIdentifier><fu:BusinessPremiseID>PP1</fu:BusinessPremiseID>"
                             "<fu:ElectronicDeviceID>B1</fu:ElectronicDeviceID><fu:InvoiceNumber>") + number
               + "</fu:InvoiceNumber></fu:ReferenceInvoiceIdentifier><fu:ReferenceInvoiceIssueDateTime>" + issued
               + "</fu:ReferenceInvoiceIssueDateTime>";
    };
    struct Case
    {
        const char* name;
        const char* number;
        juce::String reference;
        const char* journal;
    };
    // The second case names the right number but a time 24 seconds before the one sent, which
    // shows that the number alone does not make a match. The third has the right time and a number
    // that was not sent.
    const Case cases[] = {
        { "the original as it was sent", "1235", reference ("1234", kIssued), "OK" },
        { "the original at the moment it was made", "1236", reference ("1234", "2018-02-04T10:14:36"),
          "Error in xml reply: S006: Reference invoice not found" },
        { "an invoice never sent", "1237", reference ("1233", kIssued), "Error in xml reply: S006: Reference invoice not found" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The code is computed over the counter document's own number, so it is correct in every
        // case and the reference is all that can be refused.
        InvoiceMessage counter (&fiscal.query, protectiveCode (juce::String ("1234567804.02.2018 10:15:00") + c.number + "PP1B1122.00"),
                                c.number, c.reference);
        try
        {
            counter.sendMessage();
        }
        catch (const myexceptions::myException&)
        {
        }
        EXPECT_EQ (fiscal.journal (counter.getMesid(), "opomba"), c.journal);
        const auto verdict = service.exchanges().back().verdict;
        EXPECT_TRUE (verdict.schemaValid) << verdict.schemaErrors;
        // The verdict must agree with the journal: a match for "OK", none for S006.
        EXPECT_EQ (verdict.referenceMatches, juce::String (c.journal) == "OK");
    }
}
