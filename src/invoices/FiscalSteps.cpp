#include "invoices/FiscalSteps.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "db/SqlitetoXml.h"
#include "invoices/RacunRecord.h"
#include "partners/StripTaxPrefix.h"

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
    d.issueTime = in.issueTimeMs / 1000;
    d.numberingStructure = FursInvoiceData::B;
    d.racunId = in.racunId;
    d.premiseId = in.premiseId;
    d.electronicDeviceId = in.deviceId;
    d.invoiceAmount = fiscalAmountText (in.finalText);
    d.paymentAmount = d.invoiceAmount;
    if (in.operatorTaxNumber.isNotEmpty())
        d.operatorTaxNumber = in.operatorTaxNumber;
    d.sellerKind = FursInvoiceData::svoj;

    auto& seller = d.sellers[0];
    bool anyVat = false;
    for (int i = 0; i < 2; ++i)
        if (in.vat[i].Znesek != "NULL")
        {
            seller.vat[i] = { in.vat[i].Stopnja, in.vat[i].Osnova, in.vat[i].Znesek };
            anyVat = true;
        }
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
    return (int) db.sqlQueryInt ("SELECT id FROM fuinvoice WHERE racunid =" + juce::String (racunId) + " ORDER BY id DESC LIMIT 1");
}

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
    if (auto* rows = list.getData())
        for (auto* row : rows->getChildIterator())
            if (! SQLtoXml::isDeleted (row))
                needs.lines.push_back ({ row->getStringAttribute ("EM"), row->getStringAttribute ("Naziv") });
    return needs;
}
