/*
 * Puts an invoice record back to its not-given state, so that a value the producer leaves out
 * reads as absent, not as an earlier invoice's leftover.
 */
#include "fiscal/FursInvoiceData.h"

namespace
{
void resetTriple (FursTaxTriple& triple)
{
    triple.rate = triple.taxableAmount = triple.taxAmount = "NULL";
}
} // namespace

void FursInvoiceData::reset()
{
    taxNumber = electronicDeviceId = customerVatNumber = "NULL";
    invoiceAmount = returnsAmount = paymentAmount = "NULL";
    operatorTaxNumber = specialNotes = "NULL";
    for (auto& seller : sellers)
    {
        seller.sellerTaxNumber = "NULL";
        resetTriple (seller.vat[0]);
        resetTriple (seller.vat[1]);
        resetTriple (seller.flatRate);
        seller.otherTaxesAmount = seller.exemptVatTaxableAmount = seller.reverseVatTaxableAmount = "NULL";
        seller.nontaxableAmount = seller.specialTaxRulesAmount = "NULL";
    }
    // The numbers and flags have no initialisers in the struct, so a plainly declared record holds
    // indeterminate values until here.
    issueTime = 0;
    numberingStructure = B;
    sellerKind = noben;
    foreignOperator = subsequentSubmit = false;
    racunId = premiseId = referenceInvoiceId = referenceSalesBookId = 0;
}
