/*
 * Turns a document's figures and rows into the data the fiscal layer takes, and reads the stored
 * fiscal marks back for printing. Amounts for the fiscal message travel as text, with the word
 * NULL for an absent one. Printing starts from the document's newest fiscal row, follows its
 * reference to the cancelled document, and passes both sent times through printedIssueTime.
 */
#include "invoices/FiscalSteps.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "db/SqlitetoXml.h"
#include "fiscal/SentIssueTime.h"
#include "invoices/RacunRecord.h"
#include "partners/StripTaxPrefix.h"

// Text that does not parse as an amount becomes NULL and not zero, so an unreadable total stays
// distinct from a real 0.
juce::String fiscalAmountText (const juce::String& fieldText)
{
    const auto amount = vindoro::Amount::fromTypedText (fieldText.trim());
    return amount.has_value() ? amount->toSql() : juce::String ("NULL");
}

FursInvoiceData makeFursInvoiceData (const FiscalDataInput& in)
{
    const char* method = "Racun::davcno_preveri";
    FursInvoiceData d;
    d.reset();
    d.taxNumber = stripTaxPrefix (in.companyTaxNumber);
    // Milliseconds become whole seconds, the fraction dropped: 1700000000999 gives 1700000000.
    d.issueTime = in.issueTimeMs / 1000;
    d.numberingStructure = FursInvoiceData::B;
    d.racunId = in.racunId;
    d.premiseId = in.premiseId;
    d.electronicDeviceId = in.deviceId;
    d.invoiceAmount = fiscalAmountText (in.finalText);
    // The payment is always reported equal to the invoice amount, including when that is NULL.
    d.paymentAmount = d.invoiceAmount;
    if (in.operatorTaxNumber.isNotEmpty())
        d.operatorTaxNumber = in.operatorTaxNumber;
    d.sellerKind = FursInvoiceData::svoj;

    auto& seller = d.sellers[0];
    bool anyVat = false;
    // The first two entries fill the VAT slots of the same index. A skipped entry leaves its slot
    // as reset() left it, so a lone second rate stays in slot 1.
    for (int i = 0; i < 2; ++i)
        if (in.vat[i].Znesek != "NULL")
        {
            seller.vat[i] = { in.vat[i].Stopnja, in.vat[i].Osnova, in.vat[i].Znesek };
            anyVat = true;
        }
    // The third entry is the flat rate. The exempt amount is set only when all three entries are
    // NULL: a total of 100 with no tax amounts is then reported whole as exempt, while a flat rate
    // alone already rules that out.
    if (in.vat[2].Znesek != "NULL")
        seller.flatRate = { in.vat[2].Stopnja, in.vat[2].Osnova, in.vat[2].Znesek };
    else if (! anyVat)
        seller.exemptVatTaxableAmount = fiscalAmountText (in.totalText);
    if (in.notes.isNotEmpty())
        d.specialNotes = in.notes;
    d.referenceInvoiceId = in.referenceRow;

    for (auto& line : seller.vat)
        vindoro::vlog (method, "stopnja=" + line.rate + " osnova=" + line.taxableAmount + " znesek davka=" + line.taxAmount);
    vindoro::vlog (method, "ExemptVATTaxableAmount=" + seller.exemptVatTaxableAmount);
    return d;
}

int latestFiscalRow (SqlitetoXml& db, int racunId)
{
    // The highest id is the newest message; printedFiscalMarks takes 0 to mean the document has
    // none.
    return (int) db.sqlQueryInt ("SELECT id FROM fuinvoice WHERE racunid =" + juce::String (racunId) + " ORDER BY id DESC LIMIT 1");
}

PrintedFiscalMarks printedFiscalMarks (SqlitetoXml& db, int racunId)
{
    PrintedFiscalMarks marks;
    const int row = latestFiscalRow (db, racunId);
    if (row == 0)
        return marks;
    const auto column = [&db] (const char* name, int id)
    { return db.sqlQueryStringNoLog ("SELECT " + juce::String (name) + " FROM fuinvoice WHERE id=" + juce::String (id)); };
    auto* settings = getUserSettings();
    const auto filledDir = settings != nullptr ? settings->getValue ("xml_filled_dir") : juce::String();
    marks.zoi = column ("ZOI", row);
    // Without a protective code the EOR, QR and issue time stay unset, but the reference below is
    // still followed.
    if (marks.zoi.isNotEmpty())
    {
        marks.eor = column ("EOR", row);
        marks.qr = column ("QR", row);
        // The moment the message carried, which its protective code seals: the document's own
        // date may have been another day, and a re-sent message keeps the first moment.
        marks.issued = printedIssueTime (vindoro::fiscal::issueTimeAsSent (db, row, filledDir).text);
    }
    // An empty or non-numeric column reads as 0 and so counts as no reference. The value is the id
    // of a fuinvoice row and not of a document, hence the join to reach the label.
    const int reference = column ("ReferenceInvoiceIdentifier", row).getIntValue();
    if (reference > 0)
    {
        marks.cancelsLabel = db.sqlQueryStringNoLog ("SELECT r.oznaka FROM fuinvoice AS f INNER JOIN racun AS r ON r.id = f.racunid "
                                                     "WHERE f.id=" + juce::String (reference));
        marks.cancelsIssued = printedIssueTime (vindoro::fiscal::issueTimeAsSent (db, reference, filledDir).text);
    }
    return marks;
}

juce::String printedIssueTime (const juce::String& sent)
{
    // Accepts only 19 characters with a T at index 10, such as 2024-03-05T14:07:09; any other form
    // gives an empty text.
    if (sent.length() != 19 || sent[10] != 'T')
        return {};
    const auto number = [&sent] (int from, int to) { return sent.substring (from, to).getIntValue(); };
    // Months count from 0 in juce::Time, so 03 is passed as 2. Noon keeps the date clear of the
    // day's edges, and the clock part is copied from the sent text, so no time-zone conversion can
    // shift it.
    const juce::Time date (number (0, 4), number (5, 7) - 1, number (8, 10), 12, 0);
    return date.formatted (TRANS ("%Y-%m-%d")) + " " + sent.substring (11);
}

// The VAT parameter is a reference to an array of exactly three, so an array of another size does
// not compile and the copying loop stays within bounds.
ERacunData makeERacunData (int racunId, int company, int buyer, int recipient, const DDVVrstica (&vat)[3],
                           const juce::String& notes, const juce::String& label, const vindoro::RacunTotals& totals)
{
    ERacunData e;
    e.racun = racunId;
    e.izdajatelj = company;
    e.prejemnik = buyer;
    e.narocnik = recipient;
    e.predplacilo = {};
    for (int i = 0; i < 3; ++i)
        e.final_vat[i] = vat[i];
    e.davcniTekst = notes;
    e.oznaka = label;
    e.osnova = totals.vsotaPopust;
    e.ddv = totals.ddvPopust;
    vindoro::vlog ("Racun::pripraviERacun", "racun=" + juce::String (racunId) + " izdajatelj=" + juce::String (company)
                                                + " prejemnik=" + juce::String (buyer) + " narocnik=" + juce::String (recipient) + " noga="
                                                + notes);
    return e;
}

EInvoiceNeeds eInvoiceNeedsOf (const RacunRecord& record, int company, SQLtoXml& list)
{
    EInvoiceNeeds needs;
    needs.izdajatelj = company;
    needs.prejemnik = record.kupecracun;
    needs.narocnik = record.kupecdostava;
    // Without loaded rows the needs simply carry no lines. Rows marked deleted are left out, so a
    // removed line cannot decide whether the e-invoice can be made.
    if (auto* rows = list.getData())
        for (auto* row : rows->getChildIterator())
            if (! SQLtoXml::isDeleted (row))
                needs.lines.push_back ({ row->getStringAttribute ("EM"), row->getStringAttribute ("Naziv") });
    return needs;
}
