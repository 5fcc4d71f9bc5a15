// The party editor's road through the business register, without its window: search with the
// typed fields, take a hit, fill the form's values; and every failure arriving as the text to
// show, never as an exception.
#include "partners/AjpesLookup.h"
#include "partners/AjpesRegisterFixture.h"
#include "partners/WebFind.h"

#include <gtest/gtest.h>

namespace
{
using vtest::AjpesStandIn;
using Fault = AjpesStandIn::Fault;

// Non-ASCII text in these tests is written as UTF-8 byte escapes, which need fromUTF8:
// juce::String's plain char constructor expects ASCII.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

class RegisterLookup : public vtest::AjpesRegisterTest
{
};

// One search and one readHit share a single session. The search logs in and leaves its cookie in
// the reply folder, and readHit picks it up from there, reads the two pages and logs out.
TEST_F (RegisterLookup, TheWholeRoadFromTypedNameToFormValues)
{
    reg.serveOneCompany();
    AjpesLookup::PartyForm form;
    form.ime = "Vinska klet";
    auto outcome = AjpesLookup::search (AjpesLookup::conditionsFromForm (form));
    ASSERT_TRUE (outcome.found()) << outcome.error;
    EXPECT_TRUE (outcome.error.isEmpty());
    auto* hit = outcome.hits->getChildByName ("DATA")->getChildElement (0);
    ASSERT_NE (hit, nullptr);
    // The id is the query part of the hit's link with its entity resolved:
    // podjetje.asp?s=1&amp;e=5012345000 gives s=1&e=5012345000. The company page is later asked
    // for with it.
    EXPECT_EQ (hit->getStringAttribute ("ajpesid"), "s=1&e=5012345000");

    const auto taken = AjpesLookup::readHit (hit);
    ASSERT_TRUE (taken.fields.has_value()) << taken.error;
    EXPECT_TRUE (taken.error.isEmpty());
    const auto& fields = taken.fields;
    // Names and address come from the company page, not from the hit row, which carries a
    // different name and address. The page's single line "Vrh, Gorska pot 12A, 3230 Kraj" is split
    // into the six address fields checked below, with the letter A taken off the house number.
    EXPECT_EQ (fields->dolgoime, utf8 ("VINSKA KLET GORI\xc4\x8cKO, proizvodnja in prodaja vina, d.o.o."));
    EXPECT_EQ (fields->ime, utf8 ("VINSKA KLET GORI\xc4\x8cKO d.o.o."));
    EXPECT_EQ (fields->naselje, "Vrh");
    EXPECT_EQ (fields->ulica, "Gorska pot");
    EXPECT_EQ (fields->hisnast, "12");
    EXPECT_EQ (fields->hisnastdod, "A");
    EXPECT_EQ (fields->postnast, "3230");
    EXPECT_EQ (fields->postaime, "Kraj");
    EXPECT_EQ (fields->davcna, "12345679");
    EXPECT_EQ (fields->maticna, "5012345000");
    EXPECT_TRUE (fields->tipdavka);
    // Accounts lose their blanks and hyphens and are put in capitals, so si50-0510-0801-2345-678
    // becomes SI50051008012345678. The page's order stays, and so does the account listed twice.
    EXPECT_EQ (fields->racuni, juce::StringArray ({ "SI56191000000123438", "SI50051008012345678", "SI56191000000123438" }));

    // log-in, search, company page, account page, one log-out, in this order
    const auto requests = reg.requests();
    juce::StringArray paths;
    for (auto& r : requests)
        paths.add (r.path);
    EXPECT_EQ (paths, juce::StringArray ({ AjpesStandIn::kLogin, AjpesStandIn::kSearch, AjpesStandIn::kCompany,
                                           AjpesStandIn::kAccounts, AjpesStandIn::kLogout }));
    // The reserved characters of the password have to be percent-encoded, as a bare & would end
    // the field early and the log-in would be refused.
    EXPECT_EQ (requests[0].body, "uporabnik=vinar&geslo=a%26b%2Bc%25d%3De");
    // Fields left empty in the form are dropped from the query, while status and MAXREC are sent
    // even though the form has no such fields.
    EXPECT_EQ (requests[1].query, "naziv=Vinska%20klet&status=1&MAXREC=10000");
    // the search's client got the cookie itself; the page reader, a new client, only from the file
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ (requests[i].cookie (reg.sessionCookieName), reg.sessionCookieValue) << requests[i].path;
    for (auto& r : requests)
        vtest::expectClientHeaders (r);
}

TEST (RegisterLookupFields, TheEditorsFieldsGoIntoTheSearchInTheirOrder)
{
    AjpesLookup::PartyForm form;
    form.ime = utf8 ("Klet \xc4\x8d");
    form.maticna = "5012345000";
    form.davcna = "SI12345678";
    form.ulica = "Gorska pot";
    form.hisnast = "12";
    form.hisnastdod = "A";
    form.naselje = "Vrh";
    form.postnast = "3230";
    const auto c = AjpesLookup::conditionsFromForm (form);
    EXPECT_TRUE (c.obcina.isEmpty() && c.dejavnost.isEmpty() && c.oblika.isEmpty());
    // House number and its suffix travel as one value, 12 and A giving h_st=12A. The letter after
    // "Klet " is sent as its two UTF-8 bytes, %C4%8D, and the blank as %20, not as a plus.
    EXPECT_EQ (WebFind::searchUrl ("", c),
               "/prs/rezultati.asp?naziv=Klet%20%C4%8D&maticna=5012345000&davcna=SI12345678&ulica=Gorska%20pot&h_st=12A&"
               "naselje=Vrh&posta=3230&status=1&MAXREC=10000");

    // typed text goes as it stands, blanks at its ends included
    form = {};
    form.ime = " klet ";
    EXPECT_EQ (AjpesLookup::conditionsFromForm (form).naziv, " klet ");
}

TEST_F (RegisterLookup, ASearchThatFindsNothingOrFailsGivesTheTextToShow)
{
    struct Case
    {
        const char* name;
        std::function<void (AjpesStandIn&)> arrange;
        const char* error;
    };
    const Case cases[] = {
        { "no hit link", [] (AjpesStandIn& r) { r.hits.clear(); }, "Ni zadetkov!" },
        { "hit links only in last cells", [] (AjpesStandIn& r) { r.hits[0].linkInLastCell = true; }, "ajpes ni zadetkov" },
        { "log-in transfer fails", [] (AjpesStandIn& r) { r.inject (AjpesStandIn::kLogin, Fault::error500); },
          "Error: Sending the message to Ajpes server failed! ajpes_reason_http 500" },
        { "log-in refused", [] (AjpesStandIn& r) { r.password = "drugo"; },
          "Error: Sending the message to Ajpes server failed! ajpes_reason_http 403" },
    };
    for (auto& c : cases)
    {
        // Each case gets its own register and reply folder, so no cookie or fault of an earlier
        // case can decide the result. The settings object is shared, and configure points it at
        // the new pair.
        AjpesStandIn fresh;
        fresh.serveOneCompany();
        vtest::TempFolder folder;
        fresh.configure (settings.user(), folder.get());
        // This has to come after configure: the settings already hold the right password, so
        // changing the register's own copy now makes the two differ.
        c.arrange (fresh);
        const auto outcome = AjpesLookup::search ({});
        EXPECT_FALSE (outcome.found()) << c.name;
        EXPECT_EQ (outcome.error, c.error) << c.name;
    }

    // Without a reply folder there is nowhere to keep the cookie, and the text has to name the
    // setting so that the person can fill it in.
    settings.user().setValue ("xml_ajpes_reply_dir", "");
    EXPECT_TRUE (AjpesLookup::search ({}).error.contains ("xml_ajpes_reply_dir"));
}

TEST_F (RegisterLookup, ATakenHitThatCannotBeReadGivesTheTextToShow)
{
    reg.serveOneCompany();
    // Only the search logs in, so it is run here for the cookie it leaves in the reply folder; its
    // hits are not needed. Clearing the recorded requests afterwards lets the check below count
    // just what readHit sends.
    WebFind ({});
    reg.web.clearRequests();

    // nothing taken: nothing to read and nothing to say
    juce::XmlElement noId ("ITEM");
    // A null row and a row without an ajpesid are treated alike: no fields, no error text and no
    // request to the register.
    for (auto* row : { (const juce::XmlElement*) nullptr, (const juce::XmlElement*) &noId })
    {
        const auto outcome = AjpesLookup::readHit (row);
        EXPECT_FALSE (outcome.fields.has_value());
        EXPECT_TRUE (outcome.error.isEmpty()) << outcome.error;
    }
    EXPECT_TRUE (reg.requests().empty());

    juce::XmlElement hit ("ITEM");
    hit.setAttribute ("ajpesid", "s=1&e=5012345000");
    struct Case
    {
        const char* name;
        std::function<void (AjpesStandIn&)> arrange;
        const char* error;
    };
    // Reading is all or nothing. With the account page failing, the company page has already been
    // read, yet no fields are handed over.
    const Case cases[] = {
        { "company page 404", [] (AjpesStandIn& r) { r.inject (AjpesStandIn::kCompany, Fault::error404); },
          "Error: Sending the message to Ajpes server failed! ajpes_reason_http 404" },
        { "account page 500", [] (AjpesStandIn& r) { r.inject (AjpesStandIn::kAccounts, Fault::error500); },
          "Error: Sending the message to Ajpes server failed! ajpes_reason_http 500" },
        { "company page without its block", [] (AjpesStandIn& r) { r.companyBlocks = false; }, "Ni zadetkov!" },
    };
    for (auto& c : cases)
    {
        AjpesStandIn fresh;
        fresh.serveOneCompany();
        vtest::TempFolder folder;
        fresh.configure (settings.user(), folder.get());
        // The log-in runs while the register is still intact, so the fault arranged next meets
        // readHit alone.
        WebFind ({});
        c.arrange (fresh);
        const auto outcome = AjpesLookup::readHit (&hit);
        EXPECT_FALSE (outcome.fields.has_value()) << c.name;
        EXPECT_EQ (outcome.error, c.error) << c.name;
        // The session is closed exactly once even when a page fails, so a failed read leaves no
        // log-in open at the register.
        EXPECT_EQ (fresh.logouts(), 1) << c.name;
    }
}

TEST (RegisterLookupFields, ACompanyFillsTheFormsValues)
{
    AjpesPodjetjeRecord c;
    // Line breaks are removed without a blank in their place, which is why the expected texts
    // below run together, as in "Gorskapot".
    c.popolnoIme = "KMETIJA NOVAK,\r\nvinogradnistvo";
    c.kratkoIme = "(ni vpisa)";
    c.ulica = "Gorska\npot";
    c.davcna = "12345679";
    c.racuni = { "SI56191000000123438" };
    auto f = AjpesLookup::fieldsFromCompany (c);
    EXPECT_EQ (f.dolgoime, "KMETIJA NOVAK,vinogradnistvo");
    EXPECT_EQ (f.ime, "KMETIJA NOVAK,vinogradnistvo"); // no short name in the register: the full one stands in
    EXPECT_EQ (f.ulica, "Gorskapot");
    EXPECT_FALSE (f.tipdavka); // no VAT prefix: not a VAT payer
    EXPECT_EQ (f.racuni, c.racuni);

    // The tax number is unchanged from the first half, so the prefix alone turns tipdavka from
    // false to true.
    c.kratkoIme = "NOVAK";
    c.idDDV = "SI";
    f = AjpesLookup::fieldsFromCompany (c);
    EXPECT_EQ (f.ime, "NOVAK");
    EXPECT_TRUE (f.tipdavka);
}

// A register page holding a number that fails its own check passes on nothing wrong: the tax
// number is no VAT id, and an account is no account. The person sees the number in the form and
// the save asks for it to be put right.
TEST (RegisterLookupFields, NumbersFailingTheirCheckAreNotTakenAsAVatIdOrAnAccount)
{
    struct Case
    {
        const char *name, *idDDV, *davcna;
        bool tipdavka;
    };
    // The last digit is a check digit. For 1234567 the weights 8 down to 2 give
    // 8+14+18+20+20+18+14 = 112, which leaves 2 when divided by 11, and 11-2 = 9. So 12345679
    // passes and 12345678 does not.
    const Case taxCases[] = {
        { "a VAT number whose check digit is right", "SI", "12345679", true },
        { "a VAT number with a wrong check digit", "SI", "12345678", false },
        { "too short", "SI", "1234567", false },
    };
    for (const auto& c : taxCases)
    {
        AjpesPodjetjeRecord company;
        company.idDDV = c.idDDV;
        company.davcna = c.davcna;
        const auto f = AjpesLookup::fieldsFromCompany (company);
        EXPECT_EQ (f.tipdavka, c.tipdavka) << c.name;
        EXPECT_EQ (f.davcna, c.davcna) << c.name << ": shown as the register has it";
    }

    AjpesPodjetjeRecord company;
    // The length is checked per country besides the check number: 19 characters for Slovenia, 21
    // for Croatia. Entries that fail are left out one by one, and the rest keep their order.
    company.racuni = { "SI56191000000123438",
                       "SI56051008012345678",      // a wrong check number
                       "HR83100100518630001600",   // mod 97 right, a digit too many for Croatia
                       "SI5619100000012343",       // a digit short
                       "HR1210010051863000160" };
    EXPECT_EQ (AjpesLookup::fieldsFromCompany (company).racuni,
               juce::StringArray ({ "SI56191000000123438", "HR1210010051863000160" }));
}

// Same rules as in the two field tests, but with the numbers spelled as the pages spell them, so
// the clean-up of blanks, hyphens and small letters runs before the checks.
TEST_F (RegisterLookup, ARegisterServingBrokenNumbersFillsNoVatIdAndNoSuchAccount)
{
    reg.serveOneCompany();
    // Index 1 is the tax number row in the list that serveOneCompany fills; reordering that list
    // would break this test.
    reg.companyPairs[1].second = "SI 12345678";
    // The first account is good, the second has a wrong check number and the third is one digit
    // too long, so one of three is left.
    reg.accounts["5012345000"] = { "SI56 1910 0000 0123 438", "si56-0510-0801-2345-678", "HR83 1001 0051 8630 0016 00" };
    AjpesLookup::PartyForm form;
    form.ime = "Vinska klet";
    auto outcome = AjpesLookup::search (AjpesLookup::conditionsFromForm (form));
    ASSERT_TRUE (outcome.found()) << outcome.error;
    const auto taken = AjpesLookup::readHit (outcome.hits->getChildByName ("DATA")->getChildElement (0));
    ASSERT_TRUE (taken.fields.has_value()) << taken.error;
    EXPECT_EQ (taken.fields->davcna, "12345678");
    EXPECT_FALSE (taken.fields->tipdavka);
    EXPECT_EQ (taken.fields->racuni, juce::StringArray ({ "SI56191000000123438" }));
}
} // namespace
