#include "partners/StrankaVatID.h"

#include "partners/StrankaRecord.h"
#include "partners/StripTaxPrefix.h"

namespace
{
// The letters and digits of a number as the VAT register writes them: capitals, no separators.
juce::String registerForm (const juce::String& number)
{
    return number.toUpperCase().retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}
} // namespace

juce::String getStrankaVatID (const StrankaRecord& party)
{
    const juce::String t = party.davcna.removeCharacters ("\r\n").trim();
    if (t.isEmpty())
        return {};
    if (! party.tipdavka)
        return party.DrzavaEU ? stripTaxPrefix (t) : t;
    if (! party.DrzavaEU)
        return t;

    const juce::String& code = party.Drzava;
    // Greece's VAT numbers carry EL, whichever of its codes was typed before the number.
    const juce::String prefix = code == "GR" ? juce::String ("EL") : code;
    auto number = registerForm (t);
    for (const juce::String typed : { prefix, code })
        if (number.startsWith (typed) && number.length() > typed.length())
        {
            number = number.substring (typed.length());
            break;
        }
    // A text of only the country's letters holds no number to make an id of; a Slovenian number
    // whose check digit does not fit is no VAT number either, whatever letters go before it.
    if (number == prefix || number == code || (code == "SI" && ! isSlovenianTaxNumber (number)))
        return t;
    // An Austrian VAT number always starts with U, which people leave out.
    if (code == "AT" && ! number.startsWith ("U"))
        number = "U" + number;
    return prefix + number;
}
