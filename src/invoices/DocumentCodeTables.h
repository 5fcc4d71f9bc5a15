#pragma once
// The fixed code lists of documents that windows, browsers and printouts decode: document kinds,
// payment methods, item kinds with their description keys, the item-adding buttons with the kind
// each adds, and the four-decimal number text. Owned by the invoices subsystem; the codes and keys
// are fixed, the texts are translated at the time of the call unless said otherwise.
#include "core/ChoiceTable.h"

/** The issued kinds: Invoice 0, Quotation 1, OtherInvoice 2 (translated). */
ChoiceTable makeRacunTipChoices();

/** The received kinds: Invoice2 10, OtherInvoice2 12 (translated). */
ChoiceTable makePRacunTipChoices();

/** The payment methods the program names, 1 to 7, translated from their "NP_" keys; for the places
    that read no rows of table nacinplacila. */
ChoiceTable makeNacinPlacilaChoices();

/** The 25 item kinds (1-7, 101-118) with the translations of "opis_" + kind name, in table order. */
ChoiceTable makePostavkaTipOpisChoices();

/** The 24 item-adding button names with the item kind each adds, untranslated: the names also form
    the keys "opis_" + name and "ident_" + name of a freely entered item. */
ChoiceTable makeDodajButtonChoices();

/** Whether a stored flag text counts as set: after leading blanks it starts with 1, t, T, y or Y.
    The payment method's fiscal flag is read this way wherever it is read. */
bool isFursText (const juce::String& text);

/** The number with four decimals, the decimal point replaced by the translation of "decimalna_vejica". */
juce::String formatDecimal4 (double value);
