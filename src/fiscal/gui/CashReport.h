#pragma once
// One tab of the cash-register closing: the issued invoices of one payment method, premise and
// register in the closing's period, with their VAT, net, total and paid amounts and the sums of
// them in its statistics line. The closing window sets the period and reloads it.
#include "fiscal/CashReportQuery.h"
#include "widgets/PregledBaze.h"

class CashReport : public PregledBaze,
                   public cashreport::Conditions
{
public:
    CashReport (int paymentMethod, int premise, int cashRegister);

    static const TableColumnSpec& columnSpecification();

    /** The caption for the period, then the rows of the conditions with the invoices' own totals. */
    void reloadData() override;

    /** The sum of a money column over the listed invoices, in hundredths ("Skupaj", "Placano"). */
    vindoro::Amount sumOf (const char* column);
};
