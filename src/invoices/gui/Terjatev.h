#pragma once
// The claim window: an issued-invoice window whose document is a claim from the start, with the
// payment reference as a row of its own instead of the label. It is booked under the claims'
// journal operation and moves no stock. Handed to the window framework, which deletes it.
#include "invoices/gui/Racun.h"

class Terjatev : public Racun
{
public:
    Terjatev();

    /** The claim's OK: see okAction (Racun&). */
    bool okAction() override;

    /** The OK claims and liabilities share: a payment method reported to the tax authority is
        refused while the company is a VAT payer (such a payment must be verified, and a claim is
        not); otherwise the document window's own OK issues it. */
    static bool okAction (Racun& document);

private:
    JUCE_DECLARE_NON_COPYABLE (Terjatev)
};
