#pragma once
// What the invoice header file and the invoice line file share: the issued documents paid by
// cheque, cash or card within the period on their own date, the own company's tax number put into
// the query at each load, and the file written from the window as it shows it (its visible
// columns, its row order) under the company's short name.
#include "reports/gui/TaxExportReport.h"

class InvoiceExportReport : public TaxExportReport
{
public:
    /** `query` with the tax-number placeholder; `name` the component's and the print settings' name. */
    InvoiceExportReport (const juce::String& query, const TableColumnSpec& spec, Member member, const juce::String& name,
                         juce::String order);

    /** The period on the document's date: from the start text on, before the end text. */
    void setStartDate (const juce::String& text) override;
    void setEndDate (const juce::String& text) override;
    juce::String getPogoj() override;
    /** Loads and sorts at once: the file is written in the window's order, also right after a load. */
    void reloadData() override;

    /** The visible columns of the shown rows, in the window's order, by the window's column types. */
    vindoro::taxexport::Table exportTable() override;

protected:
    juce::String queryText() override;
    /** The end is shown as the day before only when it is the start of a day. */
    juce::String periodTitle() const override;

private:
    juce::String order;
};

/** `query` with the own company's tax number in place of its placeholder. */
juce::String withOwnTaxNumber (const juce::String& query);
