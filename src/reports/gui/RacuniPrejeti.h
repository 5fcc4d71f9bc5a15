#pragma once
// The input VAT book: one row per received invoice of the period (by its date of receipt), the
// supplier, the purchase bases by kind of cost and the deductible VAT by VAT kind; printed as a
// table or exported as its CP1250 file with the envelope.
#include "reports/gui/VatBookReport.h"

class RacuniPrejeti : public VatBookReport
{
public:
    RacuniPrejeti();

    static const TableColumnSpec& columnSpecification();
    static const TableColumnSpec& exportSpecification();
};
