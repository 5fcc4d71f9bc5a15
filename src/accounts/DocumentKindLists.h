#pragma once
// The list of every document kind, translated, with the filter choices 3 and 13 that stand for two
// kinds at once. Owned by the invoice lists; kind codes are fixed, texts translated at the call.
#include "core/ChoiceTable.h"

#include <juce_core/juce_core.h>

/** Fills `table` with Invoice 0, Quotation 1, OtherInvoice 2, Prenosnica 6, Invoice2 10,
    OtherInvoice2 12, "Invoice & OtherInvoice" 3 and "Invoice2 & OtherInvoice2" 13. */
void makeAllRacunTipChoices (ChoiceTable& table);

/** The kinds an issued-document list filters by: Invoice 0, Quotation 1, OtherInvoice 2 and the
    pair "Invoice & OtherInvoice" 3. */
void makeRacunTipFilterChoices (ChoiceTable& table);

/** The kinds a received-document list filters by: Invoice2 10, OtherInvoice2 12 and the pair
    "Invoice2 & OtherInvoice2" 13. */
void makePRacunTipFilterChoices (ChoiceTable& table);

/** Appends, for every active row of table racunstatus in the order the query gives them, the text
    TRANS ("RacunStatus_" + trimmed ime) to `texts` and the integer id (0 when missing) to `ids`.
    A failing query appends nothing. */
void loadRacunStatusTexts (juce::StringArray& texts, juce::Array<juce::var>& ids);
