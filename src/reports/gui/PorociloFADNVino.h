#pragma once
// The FADN wine report of the reports window: every journal entry of the period that moved wine
// or bottled wine, one row per entry and vessel or storage entry, with the stock before and after
// and the quantity produced, sold, processed or lost; printed with the total stock at the start
// and the end under the table. Owned by the reports window. The rows are booked by a walk on a
// worker thread behind a cancellable progress window, which also reads the period's entries: only
// a walk that ran to its end replaces what the table shows.
#include "print/PorociloPogoj.h"
#include "reports/FadnVinoWalk.h"
#include "widgets/PregledBaze.h"

class PorociloFADNVino : public PregledBaze,
                         public PorociloPogoj
{
public:
    PorociloFADNVino();
    ~PorociloFADNVino() override;

    static const TableColumnSpec& columnSpecification();

    /** Sets the title, reads the period's entries and walks them behind the progress window. */
    void reloadData() override;
    juce::String composeTitle() override;
    bool printsStats() override { return true; }
    /** The stock footer: 0 when drawn, 1 (nothing drawn) when the rest of the page cannot hold it. */
    int printTableStats (myPrint* output, juce::Rectangle<int> area, int startIndex, int& usedBottom) override;

    juce::String getPogoj() override;
    bool usesEndDate() const override { return true; }
    /** The walk, on the progress window's worker thread. */
    void runThread (Progress& thread) override;

    const FadnVinoWalk::Totals& getTotals() const { return totals; }

private:
    FadnVinoWalk::Totals totals;
    FadnVinoWalk::Request request;   // taken when the data is reloaded, for the walk's read of the entries
    std::unique_ptr<juce::XmlElement> walked;
};
