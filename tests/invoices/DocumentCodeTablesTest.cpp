#include "accounts/DocumentKindLists.h"
#include "invoices/DocumentCodeTables.h"

#include <gtest/gtest.h>

TEST (DocumentCodeTablesTest, KindTablesDecodeByCode)
{
    const auto items = makePostavkaTipOpisChoices();
    EXPECT_EQ (items.size(), 25);
    EXPECT_EQ (items.getText (1), "opis_Nedoloceno");
    EXPECT_EQ (items.getText (118), "opis_PSamoobdavcitev");
    EXPECT_EQ (items.getText (8), "");

    ChoiceTable kinds;
    makeAllRacunTipChoices (kinds);
    EXPECT_EQ (kinds.size(), 8);
    EXPECT_EQ (kinds.getText (6), "Prenosnica");
    EXPECT_EQ (kinds.getText (13), "Invoice2 & OtherInvoice2");
    EXPECT_EQ (kinds.getText (4), "");
}

// The buttons that add items, with the item kind each adds: the names stay untranslated because
// they also form the description and identifier keys of a free item; Oprema (107) is offered
// before StroskiG (105) and Zavarovanje (106).
TEST (DocumentCodeTablesTest, AddingButtonsKeepTheirNamesKindsAndOrder)
{
    const auto buttons = makeDodajButtonChoices();
    const juce::StringArray names { "DodajArtikel", "DodajVino", "DodajStoritev", "DodajDrugo", "DodajProsto",
                                    "Samoobdavcitev", "Stroski", "StroskiStoritev", "Potrosni", "Drobni", "Oprema",
                                    "StroskiG", "Zavarovanje", "PrispevkiSPIS", "PrispevkiZZ", "PlaceNeto", "AkontacijaDOH",
                                    "MaterialniStroski", "OprostitveBlago", "OprostitveStoritev", "Nepremicnine",
                                    "OprostitveNepremicnine", "StroskiReprezentance", "PSamoobdavcitev" };
    const int kinds[] = { 2, 4, 5, 3, 6, 7, 101, 102, 103, 104, 107, 105, 106, 108, 109, 110, 111, 112, 113, 114, 115,
                          116, 117, 118 };
    ASSERT_EQ (buttons.size(), 24);
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ (buttons.texts[i], names[i]) << i;
        EXPECT_EQ ((int) buttons.codes[i], kinds[i]) << i;
    }
}

TEST (DocumentCodeTablesTest, DocumentKindAndPaymentListsCarryTheirCodes)
{
    const auto issued = makeRacunTipChoices();
    EXPECT_EQ (issued.texts, juce::StringArray ({ "Invoice", "Quotation", "OtherInvoice" }));
    EXPECT_EQ (issued.codes, juce::Array<juce::var> ({ 0, 1, 2 }));

    const auto received = makePRacunTipChoices();
    EXPECT_EQ (received.texts, juce::StringArray ({ "Invoice2", "OtherInvoice2" }));
    EXPECT_EQ (received.codes, juce::Array<juce::var> ({ 10, 12 }));

    const auto payments = makeNacinPlacilaChoices();
    EXPECT_EQ (payments.texts, juce::StringArray ({ "NP_Cek", "NP_Gotovina", "NP_Kartica", "NP_Ziro", "NP_TRR",
                                                    "NP_ERacun", "NP_Kompenzacija" }));
    EXPECT_EQ (payments.codes, juce::Array<juce::var> ({ 1, 2, 3, 4, 5, 6, 7 }));
}

// A stored fiscal flag counts as set when, after leading blanks, it starts with 1, t, T, y or Y.
TEST (DocumentCodeTablesTest, FursTextRule)
{
    const struct { const char* text; bool set; } cases[] = {
        { "1", true }, { " t", true }, { "Y", true }, { "true", true }, { "\tyes", true }, { "T", true },
        { "", false }, { "0", false }, { "f", false }, { "  ", false }, { "n1", false }, { "-1", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isFursText (c.text), c.set) << "'" << c.text << "'";
}

// The free lines the tool bar adds take their code and text from "ident_" and "opis_" + the
// button's name; a missing line would show the key itself on the invoice.
TEST (DocumentCodeTablesTest, EveryAddButtonHasItsLineCodeAndTextInEachLanguage)
{
    const auto buttons = makeDodajButtonChoices();
    ASSERT_EQ (buttons.size(), 24);
    for (auto* name : { "slovensko.txt", "english.txt", "slo-eng.txt" })
    {
        const juce::LocalisedStrings table (juce::File (VINDORO_SOURCE_DIR).getChildFile ("resources").getChildFile (name)
                                                .loadFileAsString(),
                                            true);
        for (auto& button : buttons.texts)
            for (auto* prefix : { "ident_", "opis_" })
            {
                const auto key = prefix + button;
                EXPECT_TRUE (table.getMappings().containsKey (key) && table.getMappings()[key].isNotEmpty()) << name << " " << key;
            }
    }
}
