// The business register's pages are outside text: a hit's cells and a company's page reach the
// hit list and the party form without what hides, steers or smears them (a C1 control, a tab,
// bidi overrides, zero-width and tag characters, a pile of combining marks), and a name no longer
// than the party's column keeps.
#include "core/OutsideText.h"
#include "partners/AjpesLookup.h"
#include "partners/AjpesRegisterFixture.h"

#include <gtest/gtest.h>

namespace
{
juce::String pageText (const std::string& text) { return juce::String::fromUTF8 (text.c_str()); }

class RegisterOutsideText : public vtest::AjpesRegisterTest
{
};
} // namespace

TEST_F (RegisterOutsideText, AHitAndACompanysPageReachTheFormPlain)
{
    const std::string nel = "\xc2\x85"; // U+0085, a C1 control XML and HTML both carry
    std::string marks = "Z";
    for (int i = 0; i < 1'000'000; ++i)
        marks += "\xcc\x81"; // U+0301
    marks += "ala";

    struct Case
    {
        const char* name;
        std::string full, shortName, address;    // as the page serves them
        const char *dolgoime, *ime, *naselje, *ulica, *posta;
    };
    const std::vector<Case> cases = {
        { "bidi controls, a C1 control and a tab between words",
          "VINSKA&#x202E;KLET" + nel + "GORI\xc4\x8cKO,&#x2066;d.o.o.&#x2069;", "VINSKA\tKLET&#x200F;GORI\xc4\x8cKO",
          "Vrh,\tGorska&#x202C; pot 12A, 3230 Kraj", "VINSKA KLET GORI\xc4\x8cKO, d.o.o.", "VINSKA KLET GORI\xc4\x8cKO", "Vrh", "Gorska pot",
          "Kraj" },
        { "zero-width and tag characters inside words",
          "VIN&#x200B;SKA KLET&#xE0041;&#xE007F;", "VIN&#xAD;SKA&#xFEFF; KLET", "Vrh&#x200D;, Gorska pot 12A, 3230 Kr&#x2060;aj",
          "VINSKA KLET", "VINSKA KLET", "Vrh", "Gorska pot", "Kraj" },
        { "a short name of a million combining marks, a full name longer than the party's name",
          std::string (300, 'V'), marks, "Vrh, Gorska pot 12A, 3230 Kraj", nullptr, "Z\xcc\x81\xcc\x81" "ala", "Vrh", "Gorska pot", "Kraj" },
    };
    for (const auto& c : cases)
    {
        reg.serveOneCompany();
        reg.hits[0].ime = c.full;
        reg.hits[0].kratkoIme = c.shortName;
        reg.hits[0].naslov = c.address;
        reg.companyPairs[2].second = c.full;
        reg.companyPairs[3].second = c.shortName;
        reg.companyPairs[5].second = c.address;

        AjpesLookup::PartyForm form;
        form.ime = "Vinska klet";
        auto outcome = AjpesLookup::search (AjpesLookup::conditionsFromForm (form));
        ASSERT_TRUE (outcome.found()) << c.name << ": " << outcome.error;
        auto* hit = outcome.hits->getChildByName ("DATA")->getChildElement (0);
        ASSERT_NE (hit, nullptr) << c.name;
        for (const auto* cell : { "ime", "kratko_ime", "naslov" })
        {
            const auto shown = hit->getStringAttribute (cell);
            EXPECT_FALSE (firstUnplainCharacter (shown).found()) << c.name << ": the hit's " << cell << " " << shown;
        }
        if (c.dolgoime != nullptr)
            EXPECT_EQ (hit->getStringAttribute ("ime").trim(), pageText (c.dolgoime)) << c.name;

        const auto taken = AjpesLookup::readHit (hit);
        ASSERT_TRUE (taken.fields.has_value()) << c.name << ": " << taken.error;
        const auto& f = *taken.fields;
        if (c.dolgoime != nullptr)
            EXPECT_EQ (f.dolgoime, pageText (c.dolgoime)) << c.name;
        else
            EXPECT_EQ (f.dolgoime, juce::String::repeatedString ("V", 256)) << c.name;
        EXPECT_EQ (f.ime, pageText (c.ime)) << c.name;
        EXPECT_EQ (f.naselje, pageText (c.naselje)) << c.name;
        EXPECT_EQ (f.ulica, pageText (c.ulica)) << c.name;
        EXPECT_EQ (f.hisnast, "12") << c.name;
        EXPECT_EQ (f.hisnastdod, "A") << c.name;
        EXPECT_EQ (f.postnast, "3230") << c.name;
        EXPECT_EQ (f.postaime, pageText (c.posta)) << c.name;
    }
}
