#pragma once
// The invoice header file for the tax authority: one line per issued document of the period paid by
// cheque, cash or card, with seller, premise, register, number, buyer, totals by payment method and
// VAT kind and its fiscal codes. Exported alone with its envelope, or with the invoice line file
// into one folder under one group envelope.
#include "reports/gui/InvoiceExportReport.h"

class DavcnaPorocilo : public InvoiceExportReport
{
public:
    /** The report on the header query with the own company's tax number. */
    static std::unique_ptr<DavcnaPorocilo> create();
    explicit DavcnaPorocilo (const juce::String& query);

    bool hasGroupExport() override { return true; }
    /** These headers and the lines of the same period into one folder with the group envelope. */
    void groupExport() override;

    static const TableColumnSpec& columnSpecification();

protected:
    bool completeRows (juce::XmlElement* data) override;
};
