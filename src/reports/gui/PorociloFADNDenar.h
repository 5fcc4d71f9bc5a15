#pragma once
// The FADN money report of the reports window: every line of the period's issued and received
// invoices with its gross receipt or expense, and in print their difference under the totals.
// Owned by the reports window; loads on the main thread with one query.
#include "print/PorociloPogoj.h"
#include "widgets/PregledBaze.h"

class PorociloFADNDenar : public PregledBaze,
                          public PorociloPogoj
{
public:
    static constexpr int kDifferenceColumn = 15;

    PorociloFADNDenar();
    ~PorociloFADNDenar() override;

    static const TableColumnSpec& columnSpecification();

    void reloadData() override;
    juce::String composeTitle() override;
    bool printsStats() override { return true; }
    /** The statistics with the difference of receipts and expenses, which the table keeps hidden. */
    int printTableStats (myPrint* output, juce::Rectangle<int> area, int startIndex, int& usedBottom) override;

    juce::String getPogoj() override;
    bool usesEndDate() const override { return true; }
};
