#pragma once
// The output VAT book: one row per issued invoice of the period (by its date of supply), the
// customer, the bases and the VAT in the columns of the tax authority's record; printed as a table
// or exported as its CP1250 file with the envelope.
#include "reports/gui/VatBookReport.h"

class RacuniIzdani : public VatBookReport
{
public:
    RacuniIzdani();

    static const TableColumnSpec& columnSpecification();
    static const TableColumnSpec& exportSpecification();
};
