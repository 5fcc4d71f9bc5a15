// A request kept from an earlier message is signed again only whole: strictly parsed, without a
// document type, in the form the program writes, and valid against the service's published
// schema, which the program carries among its resources as published.
#include "fiscal/InvoiceRequestCheck.h"

#include "support/Conformance.h"
#include "support/FiscalStandIn.h"

#include "fiscal/InvoiceTestParts.h"

#include <gtest/gtest.h>

namespace fc = vindoro::fiscal;

// Compares the schema files with their published copies byte for byte, then feeds the request
// check one good request and a row of damaged ones. The good text is what Invoice itself
// journaled, so the test follows the form the program writes today. An empty list from the check
// means the request passes; otherwise its first entry is the reason. The schema folder comes from
// a setting, so the last steps can take the schema away and give it back.
TEST (InvoiceRequestCheck, TheProgramCarriesThePublishedSchemas)
{
    VTEST_CONFORMANCE_FILE (fiscal, "furs/FiscalVerificationSchema.xsd");
    VTEST_CONFORMANCE_FILE (signature, "xmldsig/xmldsig-core-schema.xsd");
    const auto carried = juce::File (VINDORO_SOURCE_DIR).getChildFile ("resources/furs");
    EXPECT_TRUE (carried.getChildFile (fc::kFiscalSchemaFile).hasIdenticalContentTo (fiscal));
    EXPECT_TRUE (carried.getChildFile (fc::kSignatureSchemaFile).hasIdenticalContentTo (signature));
    // The copy beside the program is the one the check reads.
    EXPECT_TRUE (fc::fiscalSchemaFolder().getChildFile (fc::kFiscalSchemaFile).hasIdenticalContentTo (fiscal))
        << fc::fiscalSchemaFolder().getFullPathName();
}

TEST (InvoiceRequestCheck, OnlyAWholeRequestInTheProgramsFormPasses)
{
    vtest::InvoiceFixture fiscal;
    vtest::FiscalStandIn outside;
    juce::String kept;
    {
        // Building alone journals the request; nothing is sent here, and the object only lends its
        // message id.
        Invoice built (vtest::InvoiceFixture::data(), &fiscal.query);
        kept = fiscal.journal (built.getMesid(), "request");
    }
    // The cut below is placed by this element: five characters past the start of its closing tag
    // leave the text ending in "</fu:".
    ASSERT_TRUE (kept.contains ("<fu:ProtectedID>"));
    EXPECT_EQ (fc::whyRequestNotWhole (kept), juce::StringArray());

    // A document type may stand only between the XML declaration and the root, so it is put in
    // right after "?>"; elsewhere the parser would refuse it for its place alone.
    const auto withDocumentType = [&kept] (const juce::String& declaration) { return kept.replace ("?>", "?>\n" + declaration); };
    struct Case
    {
        const char* name;
        juce::String text;
        juce::String reason; // the reason's first part, or a word of it
    };
    // Each row changes one thing. The seven-digit tax number leaves the text well formed, so its
    // refusal has to name the element. The oversized request gains only an XML comment of
    // 2,097,152 characters, which alters no element, so nothing but its size can refuse it.
    const Case cases[] = {
        { "empty", "", "" },
        { "cut inside a closing tag", kept.substring (0, kept.indexOf ("</fu:ProtectedID>") + 5), "Premature end of data" },
        { "an entity no document type declares", kept.replace (">12.20<", ">&amount;<"), "Entity 'amount' not defined" },
        { "an internal document type", withDocumentType ("<!DOCTYPE soapenv:Envelope [<!ENTITY x \"y\">]>"), "furs_reason_request_doctype" },
        { "an outside document type", withDocumentType ("<!DOCTYPE soapenv:Envelope SYSTEM \"" + outside.outsideUrl() + "\">"),
          "furs_reason_request_doctype" },
        { "a signature in it", kept.replace ("</fu:InvoiceRequest>", "<xd:Signature/></fu:InvoiceRequest>"), "furs_reason_request_structure" },
        { "the request without its Id", kept.replace (" Id=\"data\"", ""), "furs_reason_request_structure" },
        { "another root", kept.replace ("soapenv:Envelope", "soapenv:Other"), "furs_reason_request_structure" },
        { "another namespace", kept.replace ("http://www.fu.gov.si/", "http://www.fu.gov.si/other"), "furs_reason_request_structure" },
        { "a header without its time", kept.replace ("<fu:DateTime>", "<fu:Time>").replace ("</fu:DateTime>", "</fu:Time>"), "Time" },
        { "a tax number of seven digits", kept.replace (">12345678<", ">1234567<"), "TaxNumber" },
        { "an invoice number with a letter", kept.replace ("<fu:InvoiceNumber>15<", "<fu:InvoiceNumber>15A<"), "InvoiceNumber" },
        { "larger than any request", kept.replace ("<fu:Header>", "<!--" + juce::String::repeatedString ("x", 2 * 1024 * 1024) + "--><fu:Header>"),
          "furs_reason_request_too_large" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto why = fc::whyRequestNotWhole (c.text);
        // An empty list would mean the damaged request passed, and there would be no reason to
        // compare.
        ASSERT_FALSE (why.isEmpty());
        EXPECT_TRUE (why[0].contains (c.reason)) << why.joinIntoString (" | ");
    }
    EXPECT_TRUE (outside.outsideRequests().empty()) << "the outside document type was fetched";

    // Without the schema beside the program nothing passes, and the reason names where it is missing.
    vtest::TempFolder resources;
    // The folder is there but holds no schema, so it is the missing file that is met.
    resources.file ("furs").createDirectory();
    fiscal.settings().setValue ("resourcespath", resources.get().getFullPathName());
    const auto why = fc::whyRequestNotWhole (kept);
    ASSERT_EQ (why.size(), 2);
    EXPECT_EQ (why[0], fc::kReasonNoSchema);
    EXPECT_TRUE (why[1].startsWith (resources.get().getFullPathName()));
    // The same text passes again once the setting is gone, so the refusal came from the missing
    // schema and was not remembered.
    fiscal.settings().removeValue ("resourcespath");
    EXPECT_EQ (fc::whyRequestNotWhole (kept), juce::StringArray());
}
