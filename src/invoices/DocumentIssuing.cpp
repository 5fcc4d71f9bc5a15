#include "invoices/DocumentIssuing.h"

#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "fiscal/Invoice.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentSaving.h"
#include "invoices/DocumentStock.h"
#include "invoices/RacunNumbering.h"
#include "invoices/RacunPayment.h"
#include "invoices/StoredDocumentTotals.h"
#include "ledger/Glavna.h"
#include "partners/OwnCompany.h"

#include <iostream>

using vindoro::vlog;

namespace
{
constexpr const char* kUnknownReferenceMode = "Ne obstaja tak tip sklica!";

juce::String setting (const char* key)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getValue (key) : juce::String();
}

/** Every live linked row takes the stock as it is now, not as it was when the line was added, so
    that the check sees what another workstation took meanwhile. */
void refreshLoadedStock (SQLtoXml& list)
{
    auto* data = list.getData();
    if (data == nullptr)
        return;
    for (auto* row : data->getChildIterator())
    {
        const int link = row->getIntAttribute ("link");
        const int atip = row->getIntAttribute ("atip");
        if (SQLtoXml::isDeleted (row) || link < 1)
            continue;
        if (atip == 2 || atip == 3)
            row->setAttribute ("zaloga", list.sqlQueryString ("SELECT stevilo FROM hramba WHERE id=" + juce::String (link)));
        else if (atip == 4)
            row->setAttribute ("zaloga", list.sqlQueryString ("SELECT SUM(volumen) FROM zaloga WHERE posoda=" + juce::String (link)));
    }
}

/** The payments as stored: a correction re-issues what the window shows, but the window never
    edits payments, and one recorded while the document was being corrected (the invoice list's
    payment dialog) must not be written over by the amounts the window loaded. */
bool takeStoredPayments (RacunRecord& record, SQLtoXml& list)
{
    auto tree = list.sqlFetch ("SELECT status,placanavrednost,datumplacila,seznamplacil,opombaplacila,"
                               + juce::String (racunStampColumn) + " AS stamp FROM racun AS r WHERE id=" + juce::String (record.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr || data->getNumChildElements() != 1)
        return false;
    const auto& row = *data->getFirstChildElement();
    record.status = row.getIntAttribute ("status");
    record.placanavrednost = vindoro::Amount::fromColumn (row, "placanavrednost");
    record.datumplacila = row.getStringAttribute ("datumplacila");
    record.seznamplacil = row.getStringAttribute ("seznamplacil");
    record.opombaplacila = row.getStringAttribute ("opombaplacila");
    record.stamp = row.getStringAttribute ("stamp");
    return true;
}

/** Whether the kind's finish builds its reference by the reference mode. */
bool usesReferenceMode (const IssueRequest& r)
{
    if (r.claim)
        return r.reference.isEmpty();
    return r.record.tip == 0 || r.record.tip == 2;
}
} // namespace

int issueOperation (int tip, bool claim)
{
    if (claim)
        return 33;
    switch (tip)
    {
        case 0: return 14;
        case 1: return 15;
        case 2: return 22;
        case 6: return 17;
        case 10: return 21;
        case 12: return 32;
        default: return 0;
    }
}

juce::String issueJournalDate (const RacunRecord& r, bool claim)
{
    if (claim)
        return r.datum;
    switch (r.tip)
    {
        case 0: case 2: return r.datumopravila;
        case 10: case 12: return r.datumprejeto;
        default: return r.datum;
    }
}

FiscalDataInput fiscalInputFor (int racunId, juce::int64 issueTimeMs, const DDVVrstica (&vat)[3], const juce::String& finalText,
                                const juce::String& totalText, const juce::String& notes, int referenceRow)
{
    FiscalDataInput in;
    in.companyTaxNumber = getPodjetje().davcna;
    in.issueTimeMs = issueTimeMs;
    in.deviceId = setting ("blagajna");
    in.racunId = racunId;
    in.premiseId = setting ("oznakapp.id").getIntValue();
    in.finalText = finalText;
    in.totalText = totalText;
    in.operatorTaxNumber = setting ("uporabnik:tax");
    in.notes = notes;
    for (int i = 0; i < 3; ++i)
        in.vat[i] = vat[i];
    in.referenceRow = referenceRow;
    return in;
}

std::unique_ptr<FiscalMessage> buildFiscalMessage (const FiscalDataInput& input, SQLtoXml* db, juce::String& failure)
{
    try
    {
        auto message = getFiscalService().build (makeFursInvoiceData (input), db);
        std::cout << "ZOI=" << message->getZOI() << "\nID=" << message->getFuID() << "\nQR=" << message->getQR()
                  << " dolzina=" << message->getQR().length() << std::endl;
        return message;
    }
    catch (const myexceptions::myException& e)
    {
        std::cout << "Caught exception" << std::endl;
        failure = myexceptions::myException::translateMessage (e.what()).trim();
        vlog ("Racun::davcno_preveri", failure);
        return nullptr;
    }
}

juce::String confirmIssued (FiscalMessage& message, int racunId)
{
    SQLtoXml db;
    // The hook runs inside the reply's transaction: the EOR, the journal's "OK" and the status
    // are kept together or not at all.
    return message.confirm ([&db, racunId] {
        return db.sqlQueryNA ("UPDATE racun SET status=CASE status WHEN 41 THEN 40 WHEN 51 THEN 50 WHEN 61 THEN 60 END "
                              "WHERE id=? AND status IN (41,51,61)",
                              { racunId })
               && db.sqlQueryInt ("SELECT changes()") == 1;
    });
}

IssueOutcome issueDocument (const IssueRequest& request, SQLtoXml& list)
{
    const char* method = "Racun::okAction";
    IssueOutcome out;
    RacunRecord record = request.record;

    // The rows as the window shows them, put back whole when the issue does not commit.
    std::unique_ptr<juce::XmlElement> rowsBefore;
    if (auto* result = list.getResult())
        rowsBefore = std::make_unique<juce::XmlElement> (*result);
    auto stop = [&] (const char* key, DbTransaction& issuing) {
        issuing.rollback();
        out.error = key;
        out.message.reset();
        if (rowsBefore != nullptr)
            list.attach (std::move (rowsBefore));
        return std::move (out);
    };

    DbTransaction issuing;
    if (! issuing.isActive())
    {
        out.error = "Napaka pri vnosu racuna";
        return out;
    }

    // ---- Checks, before the first write.
    if (! getFiscalService().isOpen (record, &list))
    {
        vlog (method, "ERROR: obdobje za popravljanje/izdajanje racuna je zakljuceno");
        return stop ("CashFinalize Racun::okAction", issuing);
    }
    if (record.id > 0 && ! request.correctMode)
    {
        // Another window or workstation may have issued the row since this one loaded it.
        const auto stored = list.sqlQueryString ("SELECT status FROM racun WHERE id=" + juce::String (record.id));
        if (stored.getIntValue() >= 30)
            return stop ("Racuna ni mogoce ponovno izdati", issuing);
        if (stored.getIntValue() >= 20)
            return stop ("Racuna ni mogoce urejati", issuing);
    }
    if (request.correctMode)
    {
        // Only the window that holds the stored correction finishes it, and only once.
        const auto stored = list.sqlQueryString ("SELECT popravek FROM racun WHERE id=" + juce::String (record.id)).getLargeIntValue();
        if (record.id < 1 || record.popravek == 0 || stored != record.popravek)
            return stop (DocumentCorrection::kNotInCorrection, issuing);
        if (! takeStoredPayments (record, list))
            return stop ("Napaka pri vnosu racuna", issuing);
    }
    if (request.cancels > 0)
        if (const auto why = DocumentCorrection::whyNotCancellable (request.cancels, list); why.isNotEmpty())
        {
            vlog (method, "racun " + juce::String (request.cancels) + " ni mogoce stornirati: " + why);
            out.error = why;
            issuing.rollback();
            if (rowsBefore != nullptr)
                list.attach (std::move (rowsBefore));
            return out;
        }
    if (usesReferenceMode (request) && makeSklic (record) == kUnknownReferenceMode)
        return stop (kUnknownReferenceMode, issuing);
    const int operation = issueOperation (record.tip, request.claim);
    if (operation == 0 && ! request.correctMode)
    {
        vlog (method, "ERROR: nepoznano opravilo:" + juce::String (record.tip));
        return stop ("Napaka pri vnosu racuna", issuing);
    }
    if (const auto why = DocumentStock (list, request.claim).whyNotBookable (record.tip); why.isNotEmpty())
        return stop (why.toRawUTF8(), issuing);
    if (! request.claim && record.tip != 1)
    {
        refreshLoadedStock (list);
        if (DocumentStock (list, false).checkAll() > 0)
        {
            // The marks stay on the rows: the window shows which lines are short.
            auto marked = list.getResult() != nullptr ? std::make_unique<juce::XmlElement> (*list.getResult()) : nullptr;
            issuing.rollback();
            if (marked != nullptr)
                list.attach (std::move (marked));
            out.error = "artiklov ni na zalogi";
            return out;
        }
    }

    // ---- Save; a stored draft confirms its number under the write lock as a new one does.
    juce::String refusal;
    if (! saveDocument (record, list, request.claim, ! request.correctMode && record.status < 20, &refusal))
        return stop (refusal.isNotEmpty() ? refusal.toRawUTF8() : "Napaka pri shranjevanju racuna", issuing);

    out.issueTimeMs = juce::Time::currentTimeMillis();
    out.totals = vindoro::storedRacunTotals (list, record.id);
    vindoro::vatLinesOf (out.totals, out.vat);

    // ---- Fiscal message.
    if (request.fiscal && (record.tip == 0 || record.tip == 2))
    {
        vlog (method, "*************** preverjam RACUN za furs");
        int referenceRow = 0;
        if (record.tip == 2)
        {
            referenceRow = latestFiscalRow (list, request.izvorniId);
            if (referenceRow == 0)
                return stop ("Napaka v podatkih za FURS.", issuing);
        }
        const auto finalText = vindoro::finalAmount (out.totals).toSql();
        const auto totalText = out.totals.vsotaPopust.toSql();
        out.message = buildFiscalMessage (fiscalInputFor (record.id, out.issueTimeMs, out.vat, finalText, totalText,
                                                          request.notes, referenceRow),
                                          &list, out.fiscalFailure);
        if (out.message == nullptr || issuing.hasFailed())
            return stop ("Napaka v podatkih za FURS.", issuing);
    }

    const auto id = juce::String (record.id);
    // ---- Lock; a corrected document keeps its number and journal entry, and its copies count anew.
    if (request.correctMode)
    {
        if (! list.sqlQueryNA ("UPDATE racun SET kopija=0,popravek=0 WHERE id=" + id))
            return stop ("Napaka pri zaklepanju racuna", issuing);
        record.kopija = 0;
        record.popravek = 0;
    }
    else
    {
        record.status = 20;
        if (! list.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + id)
            || (request.cancels > 0 && ! list.sqlQueryNA ("UPDATE racun SET izvorni=? WHERE id=?", { request.cancels, record.id })))
            return stop ("Napaka pri zaklepanju racuna", issuing);

        // ---- Journal.
        DateTime date;
        date = issueJournalDate (record, request.claim);
        Glavna entry;
        record.glavna = entry.vknjizi (&list, date, operation, {});
        if (record.glavna < 1 || ! list.sqlQueryNA ("UPDATE racun SET glavna=" + juce::String (record.glavna) + " WHERE id=" + id))
            return stop ("Napaka pri vnosu racuna", issuing);
    }

    // ---- Stock, label, reference and status.
    // A draft renumbered by the save carries the label of its new number, not the one it showed.
    juce::String label = record.zaporedna != request.record.zaporedna ? record.oznaka : request.label;
    juce::String reference;
    int status = 30;
    bool booked = true;
    if (request.claim)
        reference = request.reference.isNotEmpty() ? request.reference : makeSklic (record);
    else
        switch (record.tip)
        {
            case 0:
            case 2:
                booked = record.tip == 0 ? DocumentStock (list, false).bookOut (record.glavna)
                                         : DocumentStock (list, false).bookIn (record.glavna);
                reference = makeSklic (record);
                status = request.fiscal ? 41 : 30;
                break;
            case 1: reference = record.sklic; break;
            case 6:
            case 12:
                booked = DocumentStock (list, false).bookOut (record.glavna);
                reference = request.reference;
                break;
            case 10:
                booked = DocumentStock (list, false).bookIn (record.glavna);
                reference = request.reference;
                break;
            default:
                vlog (method, "ERROR: nepoznani tip dokumenta:" + juce::String (record.tip));
                return stop ("Napaka pri knizenju racuna", issuing);
        }
    if (! booked)
        return stop ("Napaka pri vnosu racuna", issuing);
    if (! list.sqlQueryNA ("UPDATE racun SET oznaka=?,sklic=?,status=? WHERE id=?", { label, reference, status, record.id })
        || list.sqlQueryInt ("SELECT changes()") != 1)
        return stop ("Napaka pri vnosu racuna", issuing);
    record.oznaka = label;
    record.sklic = reference;
    record.status = status;
    // A corrected document keeps what was paid on it: its status follows the payments again.
    if (request.correctMode)
    {
        if (! RacunPlacaj::updateRacunStatus (record.id, &list))
            return stop ("Napaka pri vnosu racuna", issuing);
        record.status = (int) list.sqlQueryInt ("SELECT status FROM racun WHERE id=" + id);
    }

    // ---- The payment, when the user said it was paid: never lost to a failed exchange.
    if (request.paid)
    {
        const auto paid = RacunPlacaj::placajRacun (record.id);
        vlog (method, juce::String ("status ans:") + (paid.ok ? "true" : "false"));
        out.paymentRefused = ! paid.ok;
        if (! paid.ok)
        {
            out.paymentRefusal = paid.error.isNotEmpty() ? paid.error : paid.refusal;
            if (out.paymentRefusal.isEmpty())
                out.paymentRefusal = TRANS ("Ni uspelo shraniti placila");
        }
        if (paid.ok)
            record.status = (int) list.sqlQueryInt ("SELECT status FROM racun WHERE id=" + id);
    }

    record.stamp = storedStamp (record.id, list);
    if (issuing.hasFailed() || ! issuing.commit())
        return stop ("Napaka pri vnosu racuna", issuing);
    out.ok = true;
    out.record = record;
    return out;
}
