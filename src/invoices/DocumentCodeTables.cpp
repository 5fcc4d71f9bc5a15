/*
 * Builds the fixed tables that pair document, payment and item codes with texts, and holds two
 * small text helpers. A new table is filled on each call, so translated texts follow the language
 * active at that moment. The item kinds and the item-adding buttons share their codes, so a change
 * to one list has to be carried into the other.
 */
#include "invoices/DocumentCodeTables.h"

#include "core/TextHelpers.h"

ChoiceTable makeRacunTipChoices()
{
    // Code 0 is a real kind here, so it cannot serve as a sign for "nothing chosen".
    ChoiceTable table;
    table.add (TRANS ("Invoice"), 0);
    table.add (TRANS ("Quotation"), 1);
    table.add (TRANS ("OtherInvoice"), 2);
    return table;
}

ChoiceTable makePRacunTipChoices()
{
    ChoiceTable table;
    table.add (TRANS ("Invoice2"), 10);
    table.add (TRANS ("OtherInvoice2"), 12);
    return table;
}

ChoiceTable makeNacinPlacilaChoices()
{
    ChoiceTable table;
    table.add (TRANS ("NP_Cek"), 1);
    table.add (TRANS ("NP_Gotovina"), 2);
    table.add (TRANS ("NP_Kartica"), 3);
    table.add (TRANS ("NP_Ziro"), 4);
    table.add (TRANS ("NP_TRR"), 5);
    table.add (TRANS ("NP_ERacun"), 6);
    table.add (TRANS ("NP_Kompenzacija"), 7);
    return table;
}

ChoiceTable makePostavkaTipOpisChoices()
{
    struct Kind { int code; const char* name; };
    // Kind 1 has no button in makeDodajButtonChoices, hence one entry more than there.
    static const Kind kinds[] = {
        { 1, "Nedoloceno" }, { 2, "Steklenica" }, { 3, "Drugo" }, { 4, "Odprto" }, { 5, "Storitev" },
        { 6, "Prosto" }, { 7, "Samoobdavcitev" }, { 101, "Stroski" }, { 102, "StroskiStoritev" },
        { 103, "Potrosni" }, { 104, "Drobni" }, { 105, "StroskiG" }, { 106, "Zavarovanje" },
        { 107, "Oprema" }, { 108, "PrispevkiSPIS" }, { 109, "PrispevkiZZ" }, { 110, "PlaceNeto" },
        { 111, "AkontacijaDOH" }, { 112, "MaterialniStroski" }, { 113, "OprostitveBlago" },
        { 114, "OprostitveStoritev" }, { 115, "Nepremicnine" }, { 116, "OprostitveNepremicnine" },
        { 117, "StroskiReprezentance" }, { 118, "PSamoobdavcitev" },
    };
    ChoiceTable table;
    // The key is put together at run time: kind 2 looks up "opis_Steklenica". JUCE returns the key
    // itself when it has no translation, so a missing one shows up as that raw text.
    for (const auto& k : kinds)
        table.add (juce::translate (juce::String ("opis_") + k.name), k.code);
    return table;
}

ChoiceTable makeDodajButtonChoices()
{
    // Oprema (107) stands before StroskiG and Zavarovanje: the order the buttons are offered in.
    struct Button { const char* name; int kind; };
    // From kind 7 on the button names equal the kind names above; kinds 2 to 6 have their own,
    // such as "DodajVino" for "Odprto".
    static const Button buttons[] = {
        { "DodajArtikel", 2 }, { "DodajVino", 4 }, { "DodajStoritev", 5 }, { "DodajDrugo", 3 }, { "DodajProsto", 6 },
        { "Samoobdavcitev", 7 }, { "Stroski", 101 }, { "StroskiStoritev", 102 }, { "Potrosni", 103 },
        { "Drobni", 104 }, { "Oprema", 107 }, { "StroskiG", 105 }, { "Zavarovanje", 106 }, { "PrispevkiSPIS", 108 },
        { "PrispevkiZZ", 109 }, { "PlaceNeto", 110 }, { "AkontacijaDOH", 111 }, { "MaterialniStroski", 112 },
        { "OprostitveBlago", 113 }, { "OprostitveStoritev", 114 }, { "Nepremicnine", 115 },
        { "OprostitveNepremicnine", 116 }, { "StroskiReprezentance", 117 }, { "PSamoobdavcitev", 118 },
    };
    ChoiceTable table;
    for (const auto& b : buttons)
        table.add (b.name, b.kind);
    return table;
}

bool isFursText (const juce::String& text)
{
    // Indexing an empty string gives the null character, so empty or blank text counts as not set.
    // Only the first character decides: " true" and "10" are set, "0" and "da" are not.
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

juce::String formatDecimal4 (double value)
{
    return formatDecimal (value, 4);
}
