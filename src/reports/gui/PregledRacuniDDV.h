#pragma once
// The VAT by rate of invoices as a small table: printed under the items of an invoice page, a
// receipt and a received-invoice printout (one invoice: "WHERE p.racun=" and its id), and as the
// last tab of the cash-register closing (DDVPregledRacuni: the period's issued invoices of one group
// of payment methods, one premise and one register). The rows are the rate query's; base and VAT
// are each invoice's own totals summed per rate (VatByRate).
#include "reports/RacunDDV.h"
#include "widgets/PregledBaze.h"

class PregledRacuniDDV : public PregledBaze
{
public:
    /** `where` begins with "WHERE " or is empty; the rows are loaded at once. */
    explicit PregledRacuniDDV (const juce::String& where);

    static const TableColumnSpec& columnSpecification();

    /** Loads the rows of another WHERE text. */
    void reload (const juce::String& where);
};

class DDVPregledRacuni : public PregledBaze,
                         public vindoro::ClosingVatConditions
{
public:
    /** `group` 1 or 2 of the closing's payment methods; premise and register ids, 0 for none. */
    DDVPregledRacuni (int group, int premise, int cashRegister);

    /** The title with the period (its end shown as the last day included) and the rows of the conditions. */
    void reloadData() override;
};
