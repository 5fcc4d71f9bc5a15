#pragma once
// A tax number without the country letters written before it ("SI12345678" -> "12345678",
// "ESX1234567L" -> "X1234567L"). Owned by the partners subsystem; used where the program stores or
// prints the bare number.
#include <juce_core/juce_core.h>

/** Whether the two letters (any case) prefix a VAT number in the EU's register: a member state's
    code, EL for Greece, XI for Northern Ireland, and GR as Greek numbers are often typed. */
bool isVatPrefix (const juce::String& twoLetters);

/** The text without a leading VAT prefix and the blanks, dots and dashes after it; every
    character of the number itself stays. A text that does not start with a prefix followed by
    the number comes back trimmed and otherwise whole. */
juce::String stripTaxPrefix (const juce::String& text);

/** Whether the eight digits are a Slovenian tax number: no leading zero, and the last digit the
    check digit of the first seven (weights 8 down to 2, 11 less the sum's remainder by 11, where
    10 stands as 0 and 11 is never issued). Any other text is not one. */
bool isSlovenianTaxNumber (const juce::String& digits);
