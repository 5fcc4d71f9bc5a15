#pragma once
// What the output and the input VAT book share on the tax export frame: their documents and
// period, one row per document in document order, and the amounts written from each document's
// own totals before the window shows them or the file is written.
#include "reports/VatBooks.h"
#include "reports/gui/TaxExportReport.h"

class VatBookReport : public TaxExportReport
{
public:
    /** `kinds` the document kinds of the book, "0,2" or "10,12". */
    VatBookReport (const std::vector<vindoro::vatbooks::Field>& fields, const juce::String& query,
                   const TableColumnSpec& windowSpec, const TableColumnSpec& exportSpec, Member member, juce::String kinds);

    /** The period's and the book's conditions, then one row per document by its id. */
    juce::String getPogoj() override;

protected:
    bool completeRows (juce::XmlElement* data) override;

private:
    const std::vector<vindoro::vatbooks::Field>& fields;
    juce::String kinds;
    juce::String lastConditions;
};
