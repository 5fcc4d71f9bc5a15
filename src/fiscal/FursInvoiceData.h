#pragma once
// An issued invoice's fiscal data as the invoice code hands it to the invoice message. Texts hold
// UTF-8 and go into the message unchanged, so amounts come as decimal text with two decimals and a
// point; the text "NULL" means the value is not given (left out of the message and of the rows).
#include <juce_core/juce_core.h>

/** One tax of a seller: rate, taxable amount and tax amount; present when the rate is not "NULL". */
struct FursTaxTriple
{
    juce::String rate;
    juce::String taxableAmount;
    juce::String taxAmount;
};

/** The taxes of one seller: the two VAT rates (columns ending in "h" and "l"), the flat-rate
    compensation and the amounts outside VAT. */
struct FursSellerTaxes
{
    juce::String sellerTaxNumber;
    FursTaxTriple vat[2];
    FursTaxTriple flatRate;
    juce::String otherTaxesAmount;
    juce::String exemptVatTaxableAmount;
    juce::String reverseVatTaxableAmount;
    juce::String nontaxableAmount;
    juce::String specialTaxRulesAmount;
};

struct FursInvoiceData
{
    enum NumberingStructure { C = 0, B = 1, NO = 2 };
    enum SellerKind { svoj = 0, tuj = 1, oba = 2, noben = 3 };

    juce::String taxNumber;
    juce::int64 issueTime;          // seconds since 1970; 0 = not given
    int numberingStructure;
    juce::String electronicDeviceId;
    juce::String customerVatNumber;
    juce::String invoiceAmount;
    juce::String returnsAmount;
    juce::String paymentAmount;
    int sellerKind;
    FursSellerTaxes sellers[2];
    juce::String operatorTaxNumber;
    bool foreignOperator;
    bool subsequentSubmit;
    juce::String specialNotes;
    int racunId;
    int premiseId;
    int referenceInvoiceId;         // a fuinvoice row; 0 none
    int referenceSalesBookId;       // a fuSBinvoice row; 0 none

    /** Every text "NULL", no issue time, structure B, no seller arrangement, flags off, ids 0:
        producers call it before they fill the record. */
    void reset();
};
