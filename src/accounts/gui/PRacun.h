#pragma once
// The window of one received document, a supplier's invoice or another received document booked
// as a cost (kinds 10 and 12): the document window with the supplier as its one party, four dates,
// the supplier's own number as an editable label, tool-bar buttons for the cost and tax categories
// and a printout with a supplier box and a buyer box. Loading, numbering, saving, issuing, payment
// and cancelling are the document window's. Handed to the window framework, which deletes it.
#include "invoices/gui/Racun.h"

class PRacun : public Racun
{
public:
    /** `id` a stored document's row, below 1 for a new one; `tip` the new document's kind (10 or
        12), or 14 to show the stored one with the kind it carries. */
    PRacun (int id, int tip);
    ~PRacun() override;

    /** The supplier's number and the payment reference typed into the window go into the stored
        row with the rest, so Save keeps what the person typed. */
    bool saveAction() override;

    /** A4 pages: the supplier and buyer boxes, title and details on the first page, the item lines
        over as many pages as they need, then the totals beside the VAT recap, the notes and the
        issued-by lines. With output null only counts the pages. */
    int printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;

    /** Remembers the kind, payment and delivery method and number under the "PRacun:" keys. */
    void prepareToClose() override;

private:
    void buildReceivedFields();

    JUCE_DECLARE_NON_COPYABLE (PRacun)
};
