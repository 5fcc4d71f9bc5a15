// The business-premise request: its refusals in document order, the elements a premise's kind and
// optional fields give, and a registration and a closing against the service's stand-in.
#include "fiscal/BusinessPremise.h"
#include "fiscal/FiscalExceptions.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"

#include "FiscalTestParts.h"

#include <gtest/gtest.h>

namespace
{
// A real-estate premise that passes the checks of the request. The tests change single fields of
// it, so the tax number has to be the one in the test certificate, or each case would end in the
// refusal for another taxpayer.
FursPremiseData realEstate()
{
    FursPremiseData d;
    d.reset();
    d.taxNumber = vtest::FiscalTestPki::kTaxNumber;
    d.businessPremiseId = "PP1";
    d.premiseType = FursPremiseData::realEstate;
    d.cadastralNumber = "365";
    d.buildingNumber = "12";
    d.buildingSectionNumber = "3";
    d.street = "Vinska cesta";
    d.houseNumber = "4";
    // The addition and the notes are optional: left empty, their elements do not appear in the
    // document.
    d.houseNumberAdditional = "";
    d.community = "Ljubljana";
    d.city = "Ljubljana";
    d.postalCode = "1000";
    d.specialNotes = "";
    return d;
}

/** The names of the elements under fu:BusinessPremise (and their children, depth first). */
juce::StringArray premiseElements (const juce::File& file)
{
    juce::StringArray names;
    auto envelope = juce::XmlDocument::parse (file);
    // Each step down passes a null on, so a file that cannot be parsed or has another structure
    // gives an empty list and the comparison fails there instead of crashing. The pointers belong
    // to envelope, which lives until the names are copied.
    auto* body = envelope != nullptr ? envelope->getChildByName ("soapenv:Body") : nullptr;
    auto* request = body != nullptr ? body->getChildByName ("fu:BusinessPremiseRequest") : nullptr;
    auto* premise = request != nullptr ? request->getChildByName ("fu:BusinessPremise") : nullptr;
    // A std::function and not auto, because the lambda calls itself through the captured name.
    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e) {
        for (auto* child : e.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            // Text is added only to an element without child elements. Without this test a parent
            // such as fu:Address would be listed with the joined text of everything below it.
            const bool leaf = child->getFirstChildElement() == nullptr || child->getFirstChildElement()->isTextElement();
            // An empty leaf and a parent look the same in the list, both a bare name, so a test
            // that cares about the difference has to look at the file's text.
            names.add (child->getTagName() + (leaf && child->getAllSubText().isNotEmpty() ? "=" + child->getAllSubText() : juce::String()));
            walk (*child);
        }
    };
    if (premise != nullptr)
        walk (*premise);
    return names;
}
} // namespace

TEST (PremiseRequest, RefusesBadDataInDocumentOrderAndWritesNothing)
{
    vtest::FiscalWork fiscal;
    struct Case
    {
        const char* name;
        std::function<void (FursPremiseData&)> change;
        const char* refusal;
    };
    // Most cases spoil one field. "kind before label" spoils two, an unknown kind 4 and an empty
    // label, and expects the label's refusal, which proves that the label is checked first.
    const Case cases[] = {
        { "seven digits", [] (auto& d) { d.taxNumber = "1234567"; }, "Wrong Tax Number!" },
        { "a letter", [] (auto& d) { d.taxNumber = "1234567A"; }, "Wrong Tax Number!" },
        { "no tax number", [] (auto& d) { d.taxNumber = ""; }, "Missing Tax Number!" },
        { "another taxpayer's than the certificate's", [] (auto& d) { d.taxNumber = "87654321"; },
          "Wrong CertTax Number!*furs_reason_other_taxpayer*87654321*furs_reason_certificate_taxpayer*12345678*furs_reason_choose_certificate" },
        { "no label", [] (auto& d) { d.businessPremiseId = ""; }, "Missing Business Premise ID!" },
        { "no kind", [] (auto& d) { d.premiseType = FursPremiseData::notChosen; }, "Choose BP type!" },
        { "kind before label", [] (auto& d) { d.premiseType = 4, d.businessPremiseId = ""; }, "Missing Business Premise ID!" },
        { "cadastral letters", [] (auto& d) { d.cadastralNumber = "12a"; }, "Wrong Cadastral Number!" },
        { "long building", [] (auto& d) { d.buildingNumber = "123456"; }, "Wrong Building Number!" },
        { "long section", [] (auto& d) { d.buildingSectionNumber = "12345"; }, "Wrong Building Section Number!" },
        { "no street", [] (auto& d) { d.street = ""; }, "Missing Street!" },
        { "no house number", [] (auto& d) { d.houseNumber = ""; }, "Missing House Number!" },
        { "no community", [] (auto& d) { d.community = ""; }, "Missing Community!" },
        { "no city", [] (auto& d) { d.city = ""; }, "Missing City!" },
        { "postal code with a blank", [] (auto& d) { d.postalCode = "1000 "; }, "Wrong Postal Code!" },
        { "short postal code", [] (auto& d) { d.postalCode = "100"; }, "Wrong Postal Code!" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts from good data each time, so that one case's fault cannot hide the next one's.
        auto data = realEstate();
        c.change (data);
        juce::String thrown;
        try
        {
            // The constructor does the checking and throws; nothing is sent here. If it did not
            // throw, thrown would stay empty and differ from the expected refusal.
            BusinessPremise message (data, &fiscal.query);
        }
        catch (const myexceptions::BusinessPremiseException& e)
        {
            thrown = e.what();
        }
        EXPECT_EQ (thrown, c.refusal);
        // A refused message must leave no journal row, and after the loop no file in the folder of
        // filled documents either.
        EXPECT_EQ (fiscal.journalRows(), 0);
    }
    EXPECT_EQ (fiscal.work.file ("filled").getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST (PremiseRequest, TheKindAndTheOptionalFieldsShapeTheDocument)
{
    vtest::FiscalWork fiscal;
    // Built, not sent: an address the message could go to, or it would not be built at all.
    fiscal.settings().setValue ("furs_url", "https://127.0.0.1:1/v1/cash_registers");
    // The same string that the message uses as its validity date, so the expected documents do not
    // depend on the day the test runs.
    const auto today = juce::String (BusinessPremise::getDateStr());
    const juce::String supplier = juce::String ("fu:TaxNumber=") + BusinessPremise::kSoftwareSupplierTaxNumber;

    auto movable = realEstate();
    // The cadastral numbers are still filled in, but kind B must leave out the whole real-estate
    // part: fu:PremiseType stands directly under fu:BPIdentifier.
    movable.premiseType = FursPremiseData::movableB;
    movable.street = "";  // a movable premise's address is not looked at
    movable.postalCode = "x";
    BusinessPremise b (movable, &fiscal.query);
    EXPECT_EQ (premiseElements (b.getFilledFile()).joinIntoString (" "),
               "fu:TaxNumber=12345678 fu:BusinessPremiseID=PP1 fu:BPIdentifier fu:PremiseType=B fu:ValidityDate=" + today
                   + " fu:SoftwareSupplier " + supplier);
    EXPECT_EQ (fiscal.journal (b.getMesid(), "tip2"), "4");
    // "NI ok" is the remark of a message that was built but has no answer yet. After an accepted
    // sendMessage it reads "OK", as the last test of this group checks.
    EXPECT_EQ (fiscal.journal (b.getMesid(), "opomba"), "NI ok");
    // The signed file exists already, so building the object includes signing and sendMessage is
    // not needed for it.
    EXPECT_TRUE (juce::File (b.getSignedFile()).existsAsFile());

    auto closing = realEstate();
    closing.closing = true;
    closing.houseNumberAdditional = "";
    // An empty cadastral number gets past the constructor's check, while letters such as "12a" are
    // refused.
    closing.cadastralNumber = "";
    closing.specialNotes = "Ob cesti";
    BusinessPremise z (closing, &fiscal.query);
    // A closing carries the whole premise again and differs from a registration by
    // fu:ClosingTag=Z, placed between the validity date and the software supplier. The order
    // matters, as the texts are compared as a whole.
    EXPECT_EQ (premiseElements (z.getFilledFile()).joinIntoString (" "),
               "fu:TaxNumber=12345678 fu:BusinessPremiseID=PP1 fu:BPIdentifier fu:RealEstateBP fu:PropertyID "
               "fu:CadastralNumber fu:BuildingNumber=12 fu:BuildingSectionNumber=3 fu:Address fu:Street=Vinska cesta "
               "fu:HouseNumber=4 fu:Community=Ljubljana fu:City=Ljubljana fu:PostalCode=1000 fu:ValidityDate=" + today
                   + " fu:ClosingTag=Z fu:SoftwareSupplier " + supplier + " fu:SpecialNotes=Ob cesti");
    // The empty cadastral number is sent as an empty element (the schema itself would refuse it).
    EXPECT_TRUE (juce::File (z.getFilledFile()).loadFileAsString().contains ("<fu:CadastralNumber/>"));

    auto withAddition = realEstate();
    withAddition.houseNumberAdditional = "a";
    BusinessPremise a (withAddition, &fiscal.query);
    EXPECT_TRUE (premiseElements (a.getFilledFile()).contains ("fu:HouseNumberAdditional=a"));
    // The name is searched for in the joined text, so an element with a value would be found as
    // well as a bare one.
    EXPECT_FALSE (premiseElements (a.getFilledFile()).joinIntoString (" ").contains ("SpecialNotes"));
}

TEST (PremiseRequest, RegistrationAndClosingAreAcceptedByTheService)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
    // Has to come before the messages are built, because their constructor already needs an
    // address to send to.
    service.configure (fiscal.settings(), fiscal.work.get());
    for (bool closing : { false, true })
    {
        SCOPED_TRACE (closing ? "closing" : "registration");
        auto data = realEstate();
        data.closing = closing;
        BusinessPremise message (data, &fiscal.query);
        message.sendMessage();
        // Kept in a variable because last refers into it.
        const auto exchanges = service.exchanges();
        // ASSERT and not EXPECT: calling back() on an empty list is undefined, so the test has to
        // stop here.
        ASSERT_FALSE (exchanges.empty());
        const auto& last = exchanges.back();
        EXPECT_EQ (last.request.header ("SOAPAction"), "/invoices/register");
        EXPECT_EQ (last.verdict.kind, "BusinessPremiseRequest");
        EXPECT_TRUE (last.verdict.schemaValid) << last.verdict.schemaErrors;
        EXPECT_TRUE (last.verdict.signatureValid);
        EXPECT_EQ (fiscal.journal (message.getMesid(), "tip2"), "4");
        EXPECT_EQ (fiscal.journal (message.getMesid(), "opomba"), "OK");
    }
}
