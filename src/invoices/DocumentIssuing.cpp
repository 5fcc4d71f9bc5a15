#include "invoices/DocumentIssuing.h"

#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "fiscal/Invoice.h"
#include "fiscal/PremiseRegister.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentSaving.h"
#include "invoices/DocumentState.h"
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

/** The status and payments as stored: a correction re-issues what the window shows, but the window
    never edits payments, and one recorded while the document was being corrected (the invoice
    list's payment dialog) must not be written over by the amounts the window loaded. */
bool takeStoredPayments (RacunRecord& record, SQLtoXml& list)
{
    auto tree = list.sqlFetch ("SELECT status,placanavrednost,datumplacila,seznamplacil,opombaplacila," + racunPaymentStampSql()
                               + " AS paymentStamp FROM racun AS r WHERE id=" + juce::String (record.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr || data->getNumChildElements() != 1)
        return false;
    const auto& row = *data->getFirstChildElement();
    record.status = row.getIntAttribute ("status");
    record.placanavrednost = vindoro::Amount::fromColumn (row, "placanavrednost");
    record.datumplacila = row.getStringAttribute ("datumplacila");
    record.seznamplacil = row.getStringAttribute ("seznamplacil");
    record.opombaplacila = row.getStringAttribute ("opombaplacila");
    record.paymentStamp = row.getStringAttribute ("paymentStamp");
    return true;
}

/** The document as stored, its header only; an empty record (id 0) when there is no such row. */
RacunRecord storedHeader (int id, SQLtoXml& list)
{
    auto tree = list.sqlFetch (juce::String (racunRecordSelect) + " WHERE r.id=" + juce::String (id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    return row != nullptr ? RacunRecord::fromRow (*row) : RacunRecord();
}

/** Where a stored document was numbered, as the tax authority knows it: the current version of
    its premise (a premise edited since keeps its label, and its registration is the newest
    version's) and the label of its register; 0 and "NULL" where the document names none. */
struct NumberedAt
{
    int premiseId = 0;
    juce::String deviceId { "NULL" };
};

NumberedAt numberedAt (int racunId)
{
    SQLtoXml q;
    const auto tree = q.sqlFetch ("SELECT IFNULL((SELECT MAX(w.id) FROM fubprem AS w WHERE w.id IN " + premises::versionsOf ("r.fubprem")
                                  + "),0) AS premise,IFNULL(b.id,0) AS registerRow,IFNULL(b.oznaka,'') AS device FROM racun AS r "
                                    "LEFT JOIN blagajna AS b ON b.id=r.blagajna WHERE r.id=?",
                                  { racunId });
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    NumberedAt at;
    if (row == nullptr)
        return at;
    at.premiseId = row->getIntAttribute ("premise");
    if (row->getIntAttribute ("registerRow") > 0)
        at.deviceId = row->getStringAttribute ("device");
    return at;
}

/** What a verified document's message names besides the signing: the premise it is issued in and
    the register it is issued on, as the document holds them (a document written while the
    workstation had none chosen names none), and the tax number of the user who issues it. */
vindoro::fiscal::SigningGap whereIssuedGap (const RacunRecord& record, SQLtoXml& list)
{
    using vindoro::fiscal::SigningSetting;
    const auto exists = [&list] (const char* table, int id) {
        return id > 0 && list.sqlQueryInt ("SELECT COUNT(*) FROM " + juce::String (table) + " WHERE id=" + juce::String (id)) > 0;
    };
    if (! exists ("fubprem", record.fubprem))
        return { SigningSetting::premiseNotChosen, {} };
    if (! exists ("blagajna", record.blagajnaid))
        return { SigningSetting::registerNotChosen, {} };
    if (setting ("uporabnik:tax").isNotEmpty())
        return {};
    auto* settings = getUserSettings();
    if (settings == nullptr || settings->getIntValue ("uporabnik:id", 0) < 1)
        return { SigningSetting::userNotChosen, {} };
    return { SigningSetting::userTaxNumberMissing, setting ("uporabnik") };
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
    // The document is reported under its own label, whichever workstation issues it: the
    // workstation's premise and register number only its new documents.
    const auto at = numberedAt (racunId);
    in.deviceId = at.deviceId;
    in.racunId = racunId;
    in.premiseId = at.premiseId;
    in.finalText = finalText;
    in.totalText = totalText;
    in.operatorTaxNumber = setting ("uporabnik:tax");
    in.notes = notes;
    for (int i = 0; i < 3; ++i)
        in.vat[i] = vat[i];
    in.referenceRow = referenceRow;
    return in;
}

std::unique_ptr<FiscalMessage> buildFiscalMessage (const FiscalDataInput& input, SQLtoXml* db, juce::String& failure,
                                                   juce::String* refusal)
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
        if (refusal != nullptr)
            *refusal = e.what();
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

namespace
{
constexpr const char* kIssueLog = "Racun::okAction";
// The invoice request's refusal of a premise the tax authority does not hold registered, as the
// fiscal layer names it.
constexpr const char* kBuilderPremiseNotRegistered = "BP not registered!";
constexpr const char* kEInvoiceRefused = "Cannot create ESlog!";

std::unique_ptr<juce::XmlElement> copyOfRows (SQLtoXml& list)
{
    auto* result = list.getResult();
    return result != nullptr ? std::make_unique<juce::XmlElement> (*result) : nullptr;
}

// One issue under way: the record as it is being booked, the window's rows to put back on a stop,
// and the transaction every check and write runs in. Each step returns the translation key of its
// stop, empty when it passed; a stop rolls back all that was written before it.
class IssuingSteps
{
public:
    IssuingSteps (const IssueRequest& r, SQLtoXml& l) : request (r), list (l), record (r.record), rowsBefore (copyOfRows (l)) {}

    /** The checks, then (unless `checksOnly`) the writes; with `checksOnly` nothing is kept. */
    IssueOutcome run (bool checksOnly);

private:
    using Step = juce::String (IssuingSteps::*)();

    // Checks, against the stored rows, before the first write.
    juce::String whyPeriodClosed();
    juce::String whyIssuedMeanwhile();
    juce::String whyNotTheStoredCorrection();
    juce::String whyNotCancellable();
    juce::String whyNoReference();
    juce::String whyUnknownKind();
    juce::String whyNotBookable();
    juce::String whyStockShort();
    juce::String whyNoEInvoice();
    juce::String whySettingMissing();
    juce::String whyReferenceUnverified();
    juce::String whyPremiseNotRegistered();

    // Writes, in this order.
    juce::String saveAndTakeTotals();
    juce::String buildMessage();
    juce::String lock();
    juce::String postJournalEntry();
    juce::String bookStock();
    juce::String storeLabelAndReference();
    juce::String followStoredPayments();
    void recordPayment();

    /** A document of a payment method the tax authority is told of, of a kind it is told of. */
    bool reportedKind() const { return record.nacinplacilafurs && (record.tip == 0 || record.tip == 2); }
    bool verified() const { return request.fiscal && (record.tip == 0 || record.tip == 2); }

    IssueOutcome stop (const juce::String& key);
    IssueOutcome commit();
    IssueOutcome passChecks();
    /** The stock side of the lines; a counter document's names the document it cancels. */
    DocumentStock stock()
    {
        DocumentStock lines (list, false);
        lines.setCancels (request.cancels);
        return lines;
    }

    const IssueRequest& request;
    SQLtoXml& list;
    IssueOutcome out;
    RacunRecord record;
    // The rows as the window shows them, put back whole when the issue does not commit.
    std::unique_ptr<juce::XmlElement> rowsBefore;
    DbTransaction issuing;
    int operation = 0;
    bool keepShortMarks = false;
    juce::String reference;
    int status = 30;
};

IssueOutcome IssuingSteps::run (bool checksOnly)
{
    if (! issuing.isActive())
    {
        out.error = "Napaka pri vnosu racuna";
        return std::move (out);
    }
    for (Step check : { &IssuingSteps::whyPeriodClosed, &IssuingSteps::whyIssuedMeanwhile, &IssuingSteps::whyNotTheStoredCorrection,
                        &IssuingSteps::whyNotCancellable, &IssuingSteps::whyNoReference, &IssuingSteps::whyUnknownKind,
                        &IssuingSteps::whyNotBookable, &IssuingSteps::whyStockShort, &IssuingSteps::whyNoEInvoice,
                        &IssuingSteps::whySettingMissing, &IssuingSteps::whyReferenceUnverified,
                        &IssuingSteps::whyPremiseNotRegistered })
        if (const auto why = (this->*check)(); why.isNotEmpty())
            return stop (why);
    if (checksOnly)
        return passChecks();
    for (Step write : { &IssuingSteps::saveAndTakeTotals, &IssuingSteps::buildMessage, &IssuingSteps::lock,
                        &IssuingSteps::postJournalEntry, &IssuingSteps::bookStock, &IssuingSteps::storeLabelAndReference,
                        &IssuingSteps::followStoredPayments })
        if (const auto why = (this->*write)(); why.isNotEmpty())
            return stop (why);
    recordPayment();
    return commit();
}

juce::String IssuingSteps::whyPeriodClosed()
{
    // A correction may move the date: the period it leaves must be open as well as the one it
    // enters, or a closing that counted the document would no longer hold.
    const bool leavesOpenPeriod = ! request.correctMode || record.id < 1 || [this] {
        const auto stored = storedHeader (record.id, list);
        return stored.id < 1 || getFiscalService().isOpen (stored, &list);
    }();
    if (leavesOpenPeriod && getFiscalService().isOpen (record, &list))
        return {};
    vlog (kIssueLog, "ERROR: obdobje za popravljanje/izdajanje racuna je zakljuceno");
    return "CashFinalize Racun::okAction";
}

juce::String IssuingSteps::whyIssuedMeanwhile()
{
    if (record.id < 1 || request.correctMode)
        return {};
    // Another window or workstation may have issued the row since this one loaded it.
    const auto stored = list.sqlQueryString ("SELECT status FROM racun WHERE id=" + juce::String (record.id));
    if (stored.getIntValue() >= 30)
        return "Racuna ni mogoce ponovno izdati";
    if (stored.getIntValue() >= 20)
        return "Racuna ni mogoce urejati";
    return {};
}

juce::String IssuingSteps::whyNotTheStoredCorrection()
{
    if (! request.correctMode)
        return {};
    // Only the window that holds the stored correction finishes it, and only once, from the
    // header and lines it began it on.
    const auto stored = list.sqlQueryString ("SELECT popravek FROM racun WHERE id=" + juce::String (record.id)).getLargeIntValue();
    if (record.id < 1 || record.popravek == 0 || stored != record.popravek)
        return DocumentCorrection::kNotInCorrection;
    if (const auto why = whyChangedSinceLoaded (record, list, StampScope::besidesPayments); why.isNotEmpty())
        return why;
    if (! takeStoredPayments (record, list))
        return "Napaka pri vnosu racuna";
    return {};
}

juce::String IssuingSteps::whyNotCancellable()
{
    if (request.cancels < 1)
        return {};
    const auto why = DocumentCorrection::whyNotCancellable (request.cancels, list);
    if (why.isNotEmpty())
        vlog (kIssueLog, "racun " + juce::String (request.cancels) + " ni mogoce stornirati: " + why);
    return why;
}

juce::String IssuingSteps::whyNoReference()
{
    if (usesReferenceMode (request) && makeSklic (record) == kUnknownReferenceMode)
        return kUnknownReferenceMode;
    return {};
}

juce::String IssuingSteps::whyUnknownKind()
{
    operation = issueOperation (record.tip, request.claim);
    if (operation != 0 || request.correctMode)
        return {};
    vlog (kIssueLog, "ERROR: nepoznano opravilo:" + juce::String (record.tip));
    return "Napaka pri vnosu racuna";
}

juce::String IssuingSteps::whyNotBookable()
{
    return DocumentStock (list, request.claim).whyNotBookable (record.tip);
}

juce::String IssuingSteps::whyStockShort()
{
    if (request.claim || record.tip == 1)
        return {};
    refreshLoadedStock (list);
    if (stock().checkAll() <= 0)
        return {};
    // The marks stay on the rows: the window shows which lines are short.
    keepShortMarks = true;
    return "artiklov ni na zalogi";
}

// The e-invoice is made after the commit: what it needs is checked before the number is used, so a
// document that cannot have one is not issued without it.
juce::String IssuingSteps::whyNoEInvoice()
{
    if (record.tip != 0 || record.nacinplacila != DocumentState::kEInvoicePayment)
        return {};
    const auto why = getFiscalService().whyNoEInvoice (eInvoiceNeedsOf (record, getPodjetje().id, list));
    if (why.isEmpty())
        return {};
    out.eInvoiceFailure = myexceptions::myException::translateMessage (why).trim();
    vlog (kIssueLog, "ERROR: " + out.eInvoiceFailure);
    return kEInvoiceRefused;
}

// Whether a sale carries VAT, at which rate, and whether one of a reported payment method is verified
// and under which tax number, is the own company's to say: with none chosen nothing decides it (no
// company is no company "not liable for VAT"), and the sale is not issued on a guess. A message that
// could not be signed, or whose reply could not be proven, or that names no premise, register or
// issuer, stops the document before its number is used. Either way the one setting to fix is said,
// not what failed later inside the exchange.
juce::String IssuingSteps::whySettingMissing()
{
    using vindoro::fiscal::SigningSetting;
    if (DocumentState::isSale (record.tip) && ! ownCompanyChosen())
        out.signingGap = { reportedKind() ? SigningSetting::companyNotChosen : SigningSetting::companyNotChosenForVat, {} };
    else if (verified())
    {
        out.signingGap = getFiscalService().signingGap();
        if (! out.signingGap.any())
            out.signingGap = whereIssuedGap (record, list);
    }
    if (! out.signingGap.any())
        return {};
    vlog (kIssueLog, "ERROR: podpisovanje ni nastavljeno (" + juce::String ((int) out.signingGap.setting) + ") " + out.signingGap.file);
    return kSigningSettingStop;
}

// A corrective document refers to the verified invoice it corrects: one never verified stops it now.
juce::String IssuingSteps::whyReferenceUnverified()
{
    if (! verified() || record.tip != 2 || latestFiscalRow (list, request.izvorniId) != 0)
        return {};
    return "Napaka v podatkih za FURS.";
}

// The premise the document is reported under must be registered: said now, with where to register
// it, rather than by the message's builder after the person was asked.
juce::String IssuingSteps::whyPremiseNotRegistered()
{
    if (! verified())
        return {};
    out.unregisteredPremise = getFiscalService().unregisteredPremise (record.fubprem, &list);
    if (out.unregisteredPremise.isEmpty())
        return {};
    vlog (kIssueLog, "ERROR: poslovni prostor " + out.unregisteredPremise + " ni prijavljen");
    return kPremiseNotRegisteredStop;
}

// A stored draft confirms its number under the write lock as a new one does.
juce::String IssuingSteps::saveAndTakeTotals()
{
    juce::String refusal;
    if (! saveDocument (record, list, request.claim, ! request.correctMode && record.status < 20, &refusal))
        return refusal.isNotEmpty() ? refusal : juce::String ("Napaka pri shranjevanju racuna");
    out.issueTimeMs = juce::Time::currentTimeMillis();
    out.totals = vindoro::storedRacunTotals (list, record.id);
    vindoro::vatLinesOf (out.totals, out.vat);
    return {};
}

juce::String IssuingSteps::buildMessage()
{
    if (! verified())
        return {};
    vlog (kIssueLog, "*************** preverjam RACUN za furs");
    int referenceRow = 0;
    if (record.tip == 2)
    {
        referenceRow = latestFiscalRow (list, request.izvorniId);
        if (referenceRow == 0)
            return "Napaka v podatkih za FURS.";
    }
    const auto finalText = vindoro::finalAmount (out.totals).toSql();
    const auto totalText = out.totals.vsotaPopust.toSql();
    juce::String refusal;
    const auto input = fiscalInputFor (record.id, out.issueTimeMs, out.vat, finalText, totalText, request.notes, referenceRow);
    out.message = buildFiscalMessage (input, &list, out.fiscalFailure, &refusal);
    if (out.message == nullptr && refusal == kBuilderPremiseNotRegistered)
    {
        // Nothing in the document is wrong: the premise is registered elsewhere, and the stop
        // says where instead of the builder's text and the document's failure beside it.
        out.fiscalFailure.clear();
        out.unregisteredPremise = list.sqlQueryString ("SELECT oznakapp FROM fubprem WHERE id=" + juce::String (input.premiseId));
        return kPremiseNotRegisteredStop;
    }
    if (out.message == nullptr || issuing.hasFailed())
        return "Napaka v podatkih za FURS.";
    return {};
}

// A corrected document keeps its number and journal entry, and its copies count anew.
juce::String IssuingSteps::lock()
{
    const auto id = juce::String (record.id);
    if (request.correctMode)
    {
        if (! list.sqlQueryNA ("UPDATE racun SET kopija=0,popravek=0 WHERE id=" + id))
            return "Napaka pri zaklepanju racuna";
        record.kopija = 0;
        record.popravek = 0;
        return {};
    }
    record.status = 20;
    if (! list.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + id)
        || (request.cancels > 0 && ! list.sqlQueryNA ("UPDATE racun SET izvorni=? WHERE id=?", { request.cancels, record.id })))
        return "Napaka pri zaklepanju racuna";
    return {};
}

juce::String IssuingSteps::postJournalEntry()
{
    if (request.correctMode)
        return {};
    DateTime date;
    date = issueJournalDate (record, request.claim);
    Glavna entry;
    record.glavna = entry.vknjizi (&list, date, operation, {});
    if (record.glavna < 1
        || ! list.sqlQueryNA ("UPDATE racun SET glavna=" + juce::String (record.glavna) + " WHERE id=" + juce::String (record.id)))
        return "Napaka pri vnosu racuna";
    return {};
}

// The stock moves by the kind; the reference and the status it ends in are the kind's too.
juce::String IssuingSteps::bookStock()
{
    bool booked = true;
    auto lines = stock();
    if (request.claim)
        reference = request.reference.isNotEmpty() ? request.reference : makeSklic (record);
    else
        switch (record.tip)
        {
            case 0:
            case 2:
                booked = record.tip == 0 ? lines.bookOut (record.glavna) : lines.bookIn (record.glavna);
                reference = makeSklic (record);
                status = request.fiscal ? 41 : 30;
                break;
            case 1: reference = record.sklic; break;
            case 6:
            case 12:
                booked = lines.bookOut (record.glavna);
                reference = request.reference;
                break;
            case 10:
                booked = lines.bookIn (record.glavna);
                reference = request.reference;
                break;
            default:
                vlog (kIssueLog, "ERROR: nepoznani tip dokumenta:" + juce::String (record.tip));
                return "Napaka pri knizenju racuna";
        }
    if (booked)
        return {};
    return lines.refusal().isNotEmpty() ? lines.refusal() : juce::String ("Napaka pri vnosu racuna");
}

juce::String IssuingSteps::storeLabelAndReference()
{
    // A draft renumbered by the save carries the label of its new number, not the one it showed.
    const juce::String label = record.zaporedna != request.record.zaporedna ? record.oznaka : request.label;
    if (! list.sqlQueryNA ("UPDATE racun SET oznaka=?,sklic=?,status=? WHERE id=?", { label, reference, status, record.id })
        || list.sqlQueryInt ("SELECT changes()") != 1)
        return "Napaka pri vnosu racuna";
    record.oznaka = label;
    record.sklic = reference;
    record.status = status;
    return {};
}

// A corrected document keeps what was paid on it: its status follows the payments again.
juce::String IssuingSteps::followStoredPayments()
{
    if (! request.correctMode)
        return {};
    if (! RacunPlacaj::updateRacunStatus (record.id, &list))
        return "Napaka pri vnosu racuna";
    record.status = (int) list.sqlQueryInt ("SELECT status FROM racun WHERE id=" + juce::String (record.id));
    return {};
}

// The payment, when the user said it was paid: never lost to a failed exchange.
void IssuingSteps::recordPayment()
{
    if (! request.paid)
        return;
    const auto paid = RacunPlacaj::placajRacun (record.id);
    vlog (kIssueLog, juce::String ("status ans:") + (paid.ok ? "true" : "false"));
    out.paymentRefused = ! paid.ok;
    if (! paid.ok)
    {
        out.paymentRefusal = paid.error.isNotEmpty() ? paid.error : paid.refusal;
        if (out.paymentRefusal.isEmpty())
            out.paymentRefusal = TRANS ("Ni uspelo shraniti placila");
    }
    if (paid.ok)
        record.status = (int) list.sqlQueryInt ("SELECT status FROM racun WHERE id=" + juce::String (record.id));
}

IssueOutcome IssuingSteps::stop (const juce::String& key)
{
    // Short stock leaves its marks on the rows, so the window shows which lines are short; any
    // other stop puts the rows back as the window showed them.
    auto rows = keepShortMarks ? copyOfRows (list) : std::move (rowsBefore);
    issuing.rollback();
    out.error = key;
    out.message.reset();
    if (rows != nullptr)
        list.attach (std::move (rows));
    return std::move (out);
}

IssueOutcome IssuingSteps::passChecks()
{
    // Nothing was written; the rows go back as the window showed them.
    auto rows = std::move (rowsBefore);
    issuing.rollback();
    if (rows != nullptr)
        list.attach (std::move (rows));
    out.ok = true;
    out.record = record;
    return std::move (out);
}

IssueOutcome IssuingSteps::commit()
{
    if (! takeStoredStamps (record, list) || issuing.hasFailed() || ! issuing.commit())
        return stop ("Napaka pri vnosu racuna");
    out.ok = true;
    out.record = record;
    return std::move (out);
}
} // namespace

IssueOutcome issueDocument (const IssueRequest& request, SQLtoXml& list)
{
    return IssuingSteps (request, list).run (false);
}

IssueOutcome checkIssue (const IssueRequest& request, SQLtoXml& list)
{
    return IssuingSteps (request, list).run (true);
}
