#pragma once
// The invoice line file for the tax authority: one line per item of the documents the header file
// lists, with quantity, unit, prices and VAT by kind. Exported alone with its envelope; the header
// file's group export writes it beside the headers.
#include "reports/gui/InvoiceExportReport.h"

class DavcnaPorocilo2 : public InvoiceExportReport
{
public:
    /** The report on the line query with the own company's tax number. */
    static std::unique_ptr<DavcnaPorocilo2> create();
    explicit DavcnaPorocilo2 (const juce::String& query);

    static const TableColumnSpec& columnSpecification();

protected:
    /** Each line's gross and VAT as its share of its document's totals. */
    bool completeRows (juce::XmlElement* data) override;
};
