// What a document hands the fiscal message and the e-invoice: the VAT lines by kind, the exempt
// amount when there is no VAT, the amounts cut to two decimals with a point, and nothing for what
// is empty.
#include "invoices/FiscalSteps.h"
#include "invoices/StoredDocumentTotals.h"

#include <gtest/gtest.h>

namespace
{
// The amounts are given as text with a decimal point, the form the VAT lines already have, unlike
// the comma texts of the document's totals in input().
DDVVrstica line (const char* rate, const char* base, const char* vat)
{
    DDVVrstica l;
    l.Stopnja = rate;
    l.Osnova = base;
    l.Znesek = vat;
    return l;
}

// The values are chosen so that each conversion shows: a tax number with its country prefix,
// totals with a decimal comma, and a time ending in 999 ms. The VAT lines, operator, notes and
// reference stay at their defaults, so a test sets just what it checks.
FiscalDataInput input()
{
    FiscalDataInput in;
    in.companyTaxNumber = "SI12345678";
    in.issueTimeMs = 1709283600999;
    in.deviceId = "B2";
    in.racunId = 7;
    in.premiseId = 1;
    in.finalText = "122,00";
    in.totalText = "100,00";
    return in;
}
} // namespace

TEST (FiscalData, VatLinesGoWhereTheirKindBelongsAndTheExemptAmountOnlyWithoutAny)
{
    struct Case
    {
        const char* name;
        // The position decides the kind: 0 is the general rate, 1 the reduced one, 2 the flat one.
        // An unused kind keeps its place as an empty line.
        DDVVrstica vat[3];
        const char* totalText;
        const char* general;   // rate/base/vat of line 1, or NULL
        const char* reduced;
        const char* flat;
        const char* exempt;
    };
    const DDVVrstica none;
    const Case cases[] = {
        { "general rate only", { line ("22.00", "100.00", "22.00"), none, none }, "100,00", "22.00/100.00/22.00", "NULL/NULL/NULL",
          "NULL/NULL/NULL", "NULL" },
        { "both rates", { line ("22.00", "50.00", "11.00"), line ("9.50", "50.00", "4.75"), none }, "100,00",
          "22.00/50.00/11.00", "9.50/50.00/4.75", "NULL/NULL/NULL", "NULL" },
        { "flat rate only", { none, none, line ("8.00", "100.00", "8.00") }, "100,00", "NULL/NULL/NULL", "NULL/NULL/NULL",
          "8.00/100.00/8.00", "NULL" },
        // Discount 10 % on 100.00: the exempt amount is what is left after it.
        { "no VAT", { none, none, none }, "90,00", "NULL/NULL/NULL", "NULL/NULL/NULL", "NULL/NULL/NULL", "90.00" },
    };
    // Joining the three fields lets one comparison check a whole line, and a failure prints all of
    // it.
    auto text = [] (const FursTaxTriple& t) { return t.rate + "/" + t.taxableAmount + "/" + t.taxAmount; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built anew for each case, so that no VAT line of an earlier case is carried into the
        // next.
        auto in = input();
        for (int i = 0; i < 3; ++i)
            in.vat[i] = c.vat[i];
        in.totalText = c.totalText;
        const auto d = makeFursInvoiceData (in);
        EXPECT_EQ (text (d.sellers[0].vat[0]), c.general);
        EXPECT_EQ (text (d.sellers[0].vat[1]), c.reduced);
        EXPECT_EQ (text (d.sellers[0].flatRate), c.flat);
        EXPECT_EQ (d.sellers[0].exemptVatTaxableAmount, c.exempt);
        // The document's amounts go to the first seller alone; the second must stay unset.
        EXPECT_EQ (d.sellers[1].vat[0].rate, "NULL");
    }
}

TEST (FiscalData, TheRestOfTheRecordIsSetOnceAndEmptyTextsSendNothing)
{
    auto in = input();
    // A third decimal of 5 tells cutting from rounding half up: 12.345 is cut to 12.34, where
    // rounding would give 12.35.
    in.finalText = "12,345";
    auto d = makeFursInvoiceData (in);
    EXPECT_EQ (d.invoiceAmount, "12.34");
    EXPECT_EQ (d.paymentAmount, "12.34");
    EXPECT_EQ (d.taxNumber, "12345678");
    // Milliseconds become whole seconds by dropping the rest: 1709283600999 gives 1709283600, not
    // the nearer 1709283601.
    EXPECT_EQ (d.issueTime, 1709283600);
    EXPECT_EQ (d.numberingStructure, FursInvoiceData::B);
    EXPECT_EQ (d.sellerKind, FursInvoiceData::svoj);
    EXPECT_EQ (d.electronicDeviceId, "B2");
    EXPECT_EQ (d.racunId, 7);
    EXPECT_EQ (d.premiseId, 1);
    // An unset text is the word "NULL", not an empty string, while an unset reference row is the
    // number 0.
    EXPECT_EQ (d.operatorTaxNumber, "NULL");
    EXPECT_EQ (d.specialNotes, "NULL");
    EXPECT_EQ (d.referenceInvoiceId, 0);
    EXPECT_EQ (d.customerVatNumber, "NULL");

    in.operatorTaxNumber = "87654321";
    in.notes = "Hvala";
    in.referenceRow = 71;
    d = makeFursInvoiceData (in);
    EXPECT_EQ (d.operatorTaxNumber, "87654321");
    EXPECT_EQ (d.specialNotes, "Hvala");
    EXPECT_EQ (d.referenceInvoiceId, 71);
}

TEST (FiscalData, VatLinesAreTheFirstRateOfEachKindFromTheDocumentsTotals)
{
    using namespace vindoro;
    // Each text must parse, because the results are dereferenced without a check.
    auto l = [] (const char* k, const char* c, const char* rate, int id, int kind) {
        RacunTotals::Line line;
        line.kolicina = *Quantity::fromTypedText (k);
        line.cena = *Quantity::fromTypedText (c);
        line.stopnja = *Percent::fromTypedText (rate);
        line.ddvId = id;
        line.ddvTip = kind;
        return line;
    };
    // VAT on the whole: the document's one rounded VAT is split over its rates.
    const auto totals = RacunTotals::compute ({ l ("1", "0.125", "22", 7, 1), l ("1", "0.125", "22", 7, 1),
                                                l ("1", "10", "9.5", 3, 2) },
                                              Percent(), 1);
    // Quantity times price gives 2 x 0.125 = 0.25 at 22 % and 10 at 9.5 %. The exact VAT is 0.055
    // + 0.95 = 1.005, which ends on half a cent, so the shares of the rates must be fitted to the
    // one rounded total.
    DDVVrstica lines[3];
    vatLinesOf (totals, lines);
    EXPECT_EQ (lines[0].Stopnja, "22.00");
    EXPECT_EQ (lines[1].Stopnja, "9.50");
    // No line is of the third kind, so its place keeps the default.
    EXPECT_EQ (lines[2].Znesek, "NULL");
    // The texts are read back as amounts and added, so a cent lost or gained in the split fails
    // here for the VAT, and below for the base.
    EXPECT_EQ ((*Amount::fromTypedText (lines[0].Znesek) + *Amount::fromTypedText (lines[1].Znesek)).toSql(), totals.ddvPopust.toSql());
    EXPECT_EQ ((*Amount::fromTypedText (lines[0].Osnova) + *Amount::fromTypedText (lines[1].Osnova)).toSql(), totals.vsotaPopust.toSql());

    // The party ids all differ, so two arguments passed in the wrong order would show.
    const auto e = makeERacunData (7, 1, 40, 44, lines, "noga", "P1-B2-7", totals);
    EXPECT_EQ (e.izdajatelj, 1);
    EXPECT_EQ (e.prejemnik, 40);
    EXPECT_EQ (e.narocnik, 44);
    EXPECT_EQ (e.final_vat[1].Znesek, lines[1].Znesek);
    EXPECT_EQ (e.final_vat[2].Stopnja, "NULL");
    EXPECT_EQ (e.oznaka, "P1-B2-7");
    EXPECT_EQ (e.davcniTekst, "noga");
    EXPECT_EQ (e.ddv.toSql(), totals.ddvPopust.toSql());
}
