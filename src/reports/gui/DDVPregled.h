#pragma once
// The VAT return report: one row per issued and received invoice of the period with its share of
// every field of the return, the fields summed under the table, and printed as the return's form
// with the VAT to pay or to claim back.
#include "core/Amount.h"
#include "reports/TaxExport.h"
#include "widgets/PregledBaze.h"

class DDVPregled : public PregledBaze,
                   public vindoro::taxexport::VatDateConditions
{
public:
    DDVPregled();

    static const TableColumnSpec& columnSpecification();

    /** The title with the period and the rows of the conditions, their amounts the documents' own. */
    void reloadData() override;
    juce::String composeTitle() override;
    bool printsTable() override { return false; }
    bool printsStats() override { return true; }
    /** The return's form; 0 when a part of it fits no page. */
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;

    juce::String getPogoj() override;
    bool printsOwnForm() const override { return true; }

    /** The output VAT (p21 to p26) less the deductible (p41 to p43) over the rows: above 0 to pay,
        below 0 to claim back; an empty field counts 0, and 0 without a statistics line. */
    vindoro::Amount getDDVDifference();

private:
    juce::String lastConditions;
};
