#pragma once
// The wine sales by market report of the reports window: the bottled wine of the issued invoices
// and corrective invoices booked in a period, by quality, colour and market, with litres, net
// amount and price per litre summed exactly. A plain table: printed and exported as one.
#include "print/PorociloPogoj.h"
#include "widgets/PregledBaze.h"

class PorociloProdajaVinaTrgi : public PregledBaze,
                                public PorociloPogoj
{
public:
    static constexpr const char* kPrintPrefix = "PorociloProdajaVinaTrgi";

    PorociloProdajaVinaTrgi();
    ~PorociloProdajaVinaTrgi() override;

    static const TableColumnSpec& columnSpecification();

    /** Sets the title from the period and loads the sums of the conditions. */
    void reloadData() override;
    juce::String composeTitle() override;

    /** The window's conditions and the invoice conditions, joined. */
    juce::String getPogoj() override;
    void setStartDate (const juce::String& text) override;
    void setEndDate (const juce::String& text) override;
    bool usesStartDate() const override { return true; }
    bool usesEndDate() const override { return true; }
};
