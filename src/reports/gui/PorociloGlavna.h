#pragma once
// The general ledger for the tax authority: one line per journal entry of the period that booked an
// issued or received document, with the account of its receivable or payable, the dates, the
// document, the operation and the two amounts. Exported alone with its envelope, or with both VAT
// books into one folder under one group envelope.
#include "reports/gui/TaxExportReport.h"

class PorociloGlavna : public TaxExportReport
{
public:
    PorociloGlavna();

    /** The period's conditions, the ledger's own, then journal order. */
    juce::String getPogoj() override;
    bool hasGroupExport() override { return true; }
    /** The ledger, the input and the output VAT book into one folder with the group envelope. */
    void groupExport() override;

    static const TableColumnSpec& columnSpecification();
    static const TableColumnSpec& exportSpecification();

protected:
    /** The ledger's query with the accounts of the language file. */
    juce::String queryText() override;
    bool completeRows (juce::XmlElement* data) override;
};
