// Every text the e-invoice carries came from somewhere else: a party's name and address (typed,
// pasted, made by a bank statement or a register page), an article's description, the user's name
// and the company's texts. Whatever they hold, the document written is one its own signing reads
// and signs, and it carries them without what hides, steers or smears them.
#include "EInvoiceTestParts.h"
#include "core/OutsideText.h"

#include <gtest/gtest.h>

namespace
{
juce::String partyText (std::initializer_list<juce::juce_wchar> chars)
{
    const std::basic_string<juce::juce_wchar> text (chars);
    return juce::String (juce::CharPointer_UTF32 (text.c_str()));
}

juce::String sqlText (const juce::String& text) { return "'" + text.replace ("'", "''") + "'"; }
} // namespace

TEST (EInvoiceOutsideText, WhateverItsTextsHoldTheEInvoiceIsSignedWithThemPlain)
{
    VTEST_ESLOG_SCHEMA (xsd);
    vtest::EInvoiceFixture fixture;
    std::basic_string<juce::juce_wchar> marks (2'000'000, 0x0301);
    const auto piled = "Z" + juce::String (juce::CharPointer_UTF32 (marks.c_str())) + "ala";

    struct Case
    {
        const char* name;
        juce::String sql;     // puts the text where it is stored
        int party;            // 0 issuer, 1 invoicee, 2 buyer; -1 not in a party
        const char* element;
        juce::String written;
    };
    const Case cases[] = {
        { "an escape in the invoicee's name", "UPDATE stranka SET ime=" + sqlText ("Gostilna\x1bPri Lipi") + " WHERE id=11", 1,
          "NazivPartnerja1", "Gostilna Pri Lipi" },
        { "a right-to-left override and its end in the buyer's name",
          "UPDATE stranka SET ime=" + sqlText (partyText ({ 0x202e, 'T', 'r', 'g', 'o', 'v', 'i', 'n', 'a', 0x202c, ' ', 'V', 'i', 'n', 'o' })) + " WHERE id=12",
          2, "NazivPartnerja1", "Trgovina Vino" },
        { "a zero-width space and a tag in the invoicee's street",
          "UPDATE stranka SET ulica=" + sqlText (partyText ({ 'G', 'l', 'a', 'v', 'n', 'i', 0x200b, ' ', 't', 'r', 'g', 0xe0041 })) + " WHERE id=11", 1,
          "Ulica1", "Glavni trg 1 a" },
        { "two million combining marks in the buyer's post office", "UPDATE stranka SET postaime=" + sqlText (piled) + " WHERE id=12", 2, "Kraj",
          partyText ({ 'Z', 0x0301, 0x0301, 'a', 'l', 'a' }) },
        { "a noncharacter in the issuer's fax", "UPDATE stranka SET faks=" + sqlText (partyText ({ '0', '2', ' ', '1', '2', '3', 0xffff })) + " WHERE id=10",
          0, "StevilkaKomunikacije", "<second>" },
        { "a C1 control in the article's description",
          "UPDATE postavka SET opis=" + sqlText (partyText ({ 'C', 'v', 'i', 0x0085, 'c', 'e', 'k' })) + " WHERE id=1", -1, "OpisArtikla1", "Cvi cek" },
    };
    for (const auto& c : cases)
        ASSERT_TRUE (fixture.query.sqlQueryNA (c.sql)) << c.name; // as text, not as bytes: the letters beyond ASCII stay
    fixture.settings().setValue ("uporabnik", "Ana\x1bNovak");
    fixture.company.naselje = partyText ({ 'K', 'o', 'g', 0x200b, 0xfeff });

    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.signedFile());
    ASSERT_NE (root, nullptr);
    const auto parties = vtest::allNamed (*root, "PodatkiPodjetja");
    ASSERT_EQ (parties.size(), 3u);
    for (const auto& c : cases)
    {
        const auto& where = c.party >= 0 ? *parties[(size_t) c.party] : *root;
        if (c.written == "<second>") // the fax stands after the telephone
        {
            const auto numbers = vtest::allNamed (where, c.element);
            ASSERT_EQ (numbers.size(), 2u) << c.name;
            EXPECT_EQ (numbers[1]->getAllSubText(), "02 123") << c.name;
        }
        else
            EXPECT_EQ (vtest::firstText (where, c.element), c.written) << c.name;
    }
    EXPECT_EQ (vtest::freeTextPieces (*root, "FAKTURIST"), "Ana Novak");
    EXPECT_EQ (vtest::firstText (*root, "NazivLokacije"), "Kog");
    const auto invoice = root->getChildByName ("Racun");
    ASSERT_NE (invoice, nullptr);
    const auto found = firstUnplainCharacter (invoice->getAllSubText());
    EXPECT_FALSE (found.found()) << "U+" << juce::String::toHexString ((int) found.character) << " at " << found.index;
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.signedFile()), "");
}
