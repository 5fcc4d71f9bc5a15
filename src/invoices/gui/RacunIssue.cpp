// The document window's OK: issuing, its fiscal steps, the e-invoice and the payments the window
// records. The writes are DocumentIssuing's; here are the questions, the boxes and what the window
// shows afterwards.
#include "invoices/gui/Racun.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "fiscal/Invoice.h"
#include "fiscal/gui/QRPlot.h"
#include "fiscal/gui/SettingToSet.h"
#include "frame/MessageBoxes.h"
#include "invoices/DocumentIssuing.h"
#include "invoices/DocumentSaving.h"
#include "invoices/StoredDocumentTotals.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "ledger/Glavna.h"
#include "partners/OwnCompany.h"
#include "widgets/CalendarButtonPropertyComponent.h"

#include <iostream>

using vindoro::vlog;

namespace
{
void reportError (VindorWindowAction* reportTo, const juce::String& text)
{
    if (reportTo != nullptr && text.isNotEmpty())
        reportTo->setErrorMessage (text);
}

/** The tables issuing touches, registered so the windows that show them hear of the change. */
void registerIssueTables (SQLtoXml& list)
{
    for (auto* table : { "zakljucek", "racun", "racun AS r", "racun AS ra", "racun AS ra1", "racun AS ra2", "postavka",
                         "postavka AS p", "postavka AS po", "postavka AS po1", "postavka AS po2", "postavka AS pos", "ddv",
                         "ddv AS d", "ddv AS ddv1", "ddv AS ddv2", "fubprem AS pp", "blagajna AS b", "nacinplacila AS np",
                         "zaloga", "zaloga AS z", "artikel", "artikel AS a", "hramba", "hramba AS h", "hramba AS h1",
                         "hramba AS h2", "hramba AS h3", "hramba AS h4", "prenos", "pretok", "glavna" })
        list.addTable (table);
    Invoice::addTables (list);
    Glavna::addTables (&list);
}
} // namespace

//==============================================================================
bool Racun::Placaj::placajRacun (RacunRecord& r, double znesek, bool showMessage, VindorWindowAction* reportTo)
{
    const auto outcome = RacunPlacaj::placajRacun (r, znesek);
    if (! outcome.ok)
    {
        reportError (reportTo, outcome.error);
        return false;
    }
    if (showMessage)
        showMessageOK (vindoro::kIconInformation, TRANS ("okno Placilo racuna"), outcome.confirmation,
                       dynamic_cast<juce::Component*> (reportTo));
    return true;
}

bool Racun::Placaj::zbrisiPlacajRacun (RacunRecord& r, double znesek, bool showMessage, VindorWindowAction* reportTo)
{
    const auto outcome = RacunPlacaj::zbrisiPlacajRacun (r, znesek);
    if (! outcome.ok)
    {
        reportError (reportTo, outcome.error);
        return false;
    }
    if (showMessage)
        showMessageOK (vindoro::kIconInformation, TRANS ("okno Placilo racuna"), outcome.confirmation,
                       dynamic_cast<juce::Component*> (reportTo));
    return true;
}

bool Racun::Placaj::placajRacun (int racunId, VindorWindowAction* reportTo)
{
    const auto outcome = RacunPlacaj::placajRacun (racunId);
    reportError (reportTo, outcome.error);
    return outcome.ok;
}

//==============================================================================
bool Racun::davcno_preveri (bool reference)
{
    const char* method = "Racun::davcno_preveri";
    vlog (method, "inside");
    SQLtoXml own;
    SQLtoXml* db = postavke != nullptr ? static_cast<SQLtoXml*> (postavke) : &own;
    int referenceRow = 0;
    if (reference)
    {
        referenceRow = latestFiscalRow (*db, izvorniId);
        if (referenceRow == 0)
            return false;
    }
    fiscalInvoice.reset();
    juce::String failure;
    // The amounts of the stored document's exact totals, as its page prints them: the window's
    // fields hold doubles, whose text of a million is no amount.
    const auto totals = vindoro::storedRacunTotals (*db, racun.id);
    auto built = buildFiscalMessage (fiscalInputFor (racun.id, issueTime.time.toMilliseconds(), ddvVrstice,
                                                     vindoro::finalAmount (totals).toSql(), totals.vsotaPopust.toSql(),
                                                     besediloValue.toString(), referenceRow),
                                     postavke, failure);
    if (built == nullptr)
    {
        fiscalQrImage.reset();
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), failure, this);
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), TRANS ("Izdaja NOT successful!"), this);
        return false;
    }
    fiscalInvoice = std::move (built);
    fuId = fiscalInvoice->getFuID();
    zoi = fiscalInvoice->getZOI();
    fiscalQrImage = vindoro::createQRplot (fiscalInvoice->getQR());
    repaint();
    return true;
}

bool Racun::davcno_potrdi()
{
    const char* method = "Racun::davcno_potrdi";
    vlog (method, "inside");
    // Without a built message there is nothing confirmed, so nothing to tell as a success.
    if (fiscalInvoice == nullptr)
        return false;
    try
    {
        eor = confirmIssued (*fiscalInvoice, racun.id);
        std::cout << "EOR=" << eor << std::endl;
    }
    catch (const myexceptions::myException& e)
    {
        std::cout << "Caught exception" << std::endl;
        // The exception says why in the user's language; the journal keeps the technical reason.
        const auto text = myexceptions::myException::translateMessage (e.what()).trim();
        vlog (method, text);
        // The issued invoice is valid with its protective code: its QR code stays, and it waits for
        // the EOR, to be sent again from the invoice list.
        fiscalInvoice.reset();
        repaint();
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), text, this);
        showMessageOK (vindoro::kIconWarning, TRANS ("Message"), TRANS ("Racun caka potrditev FURS"), this);
        return false;
    }
    setErrorMessage ("EOR = " + eor);
    showMessageOK (vindoro::kIconInformation, TRANS ("Message"), TRANS ("Fiscalisation successful:") + " EOR = " + eor + ".", this);
    // The EOR is stored; the reply it came in is not kept as the record of the exchange.
    if (const auto notKept = fiscalInvoice->replyNotKept(); notKept.isNotEmpty())
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), myexceptions::myException::translateMessage (notKept).trim(), this);
    fiscalInvoice.reset();
    return true;
}

bool Racun::pripraviERacun()
{
    const char* method = "Racun::pripraviERacun";
    vlog (method, "inside");
    try
    {
        SQLtoXml own;
        const auto totals = vindoro::storedRacunTotals (postavke != nullptr ? *static_cast<SqlitetoXml*> (postavke) : own, racun.id);
        const auto data = makeERacunData (racun.id, getPodjetje().id, racun.kupecracun, racun.kupecdostava, ddvVrstice,
                                          besediloValue.toString(), racun.oznaka, totals);
        vlog (method, "racun=" + juce::String (racun.id) + " final_vat[0]=" + data.final_vat[0].Znesek + " final_vat[1]="
                          + data.final_vat[1].Znesek + " final_vat[2]=" + data.final_vat[2].Znesek);
        getFiscalService().buildEInvoice (data);
    }
    catch (const myexceptions::myException& e)
    {
        const auto text = myexceptions::myException::translateMessage (e.what()).trim();
        vlog (method, text);
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), text, this);
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), TRANS ("ERacun NOT ready!"), this);
        setErrorMessage (text);
        return false;
    }
    vlog (method, "exit");
    return true;
}

//==============================================================================
bool Racun::okAction()
{
    const char* method = "Racun::okAction";
    vlog (method, "tukaj");
    setDoneFlag (false);
    if (const auto locked = state.writeRefusal(); locked.isNotEmpty())
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Message"), TRANS (locked), this);
        return true;
    }
    if (const auto missing = missingForIssue(); missing.isNotEmpty())
        return stopIssue (missing);

    IssueRequest request;
    request.record = recordWithShownDates();
    if (const auto refusal = state.reissueRefusal(); refusal.isNotEmpty())
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Message"), TRANS (refusal), this);
        return true;
    }
    const int tip = racun.tip;
    completeIssueRequest (request);
    // Whatever can refuse the document is said before anything is asked: the person never answers
    // for a sale that is then not issued.
    if (const auto checked = checkIssue (request, *postavke); ! checked.ok)
        return issueFailed (checked);
    if (state.asksWhetherPaid() && ! askWhetherPaid (request))
    {
        postavke->clearTables();
        return stopIssue ("Racun ni placan");
    }

    auto outcome = issueDocument (request, *postavke);
    if (! outcome.ok)
        return issueFailed (outcome);
    showIssued (outcome);
    const bool result = settleIssued (outcome);
    if (result && state.makesEInvoice (tip) && ! pripraviERacun())
        return false;
    vlog (method, juce::String ("na koncu status ans:") + (result ? "true" : "false"));
    return closeAfterIssue (result, request.claim, tip);
}

bool Racun::stopIssue (const juce::String& key)
{
    setErrorMessage (TRANS (key));
    return false;
}

juce::String Racun::missingForIssue()
{
    if (postavke == nullptr)
    {
        vlog ("Racun::okAction", "ERROR: Manjka tabela postavk");
        return "Manjka tabela postavk";
    }
    if (postavke->countItems() == 0)
        return "Racun ni postavk";
    if (! postavke->allItemsHaveDDV())
        return "DDV manjka";
    return state.headerRefusal();
}

bool Racun::askWhetherPaid (IssueRequest& request)
{
    // The amount named is the one the payment books: the document's totals by the one
    // computation over the lines the issue stores (a new receipt's lines are not stored yet,
    // so its stored totals would still be nothing), net where the buyer deducts the VAT; not
    // the header's running figure, which on a counter document keeps the original's sign.
    postavke->recalculateVsota();
    SQLtoXml stored;
    const auto due = vindoro::finalAmount (postavke->totals, racun.id > 0 && RacunPlacaj::getOdbijDDV (racun.id, &stored));
    const int answer = askYesNoCancel (vindoro::kIconQuestion, TRANS ("okno Placilo racuna"),
                                       TRANS ("Is paid?") + "\n" + TRANS ("Za placilo") + ": " + due.toText(), this);
    if (answer == 1)
    {
        request.paid = true;
        return true;
    }
    return answer != 0
           && askYesNoCancel (vindoro::kIconQuestion, TRANS ("okno Placilo racuna"), TRANS ("Issue non-paid?"), this) == 1;
}

void Racun::completeIssueRequest (IssueRequest& request)
{
    registerIssueTables (*postavke);
    request.label = oznakaValue.toString();
    request.reference = sklicValue.toString();
    request.claim = jeTerjatevObveznost (racun.id);
    request.correctMode = correctMode;
    request.fiscal = racun.nacinplacilafurs && getPodjetje().tipdavka;
    request.izvorniId = izvorniId;
    request.cancels = cancelsId;
    request.notes = besediloValue.toString();
    request.record.besedilo = besediloValue.toString();
}

bool Racun::issueFailed (const IssueOutcome& outcome)
{
    postavke->clearTables();
    postavke->updateTableContent();
    postavke->repaint();
    if (outcome.fiscalFailure.isNotEmpty())
    {
        fiscalQrImage.reset();
        repaint();
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), outcome.fiscalFailure, this);
        showMessageOK (vindoro::kIconWarning, TRANS ("Error"), TRANS ("Izdaja NOT successful!"), this);
    }
    if (changedMeanwhile::isChangeKey (outcome.error))
        reloadAfterChange (outcome.error);
    if (outcome.eInvoiceFailure.isNotEmpty())
    {
        setErrorMessage (outcome.eInvoiceFailure);
        return false;
    }
    // A setting to make (or the premise to register) is done elsewhere: the window stays open with
    // what it holds while the person goes there.
    if (outcome.error == kSigningSettingStop)
    {
        setErrorMessage (settingToSetText (outcome.signingGap, "signing_stops_invoice"));
        settingToSet = true;
        return false;
    }
    if (outcome.error == kPremiseNotRegisteredStop)
    {
        setErrorMessage (TRANS (kPremiseNotRegisteredStop).replace ("%s", outcome.unregisteredPremise));
        settingToSet = true;
        return false;
    }
    return stopIssue (outcome.error);
}

void Racun::showStoredRow()
{
    if (auto stored = selectRacun ("r.id=" + juce::String (racun.id)))
        if (auto* row = stored->getChildByName ("DATA") != nullptr ? stored->getChildByName ("DATA")->getFirstChildElement() : nullptr)
            racun = RacunRecord::fromRow (*row);
    placanavrednostValue = formatDecimal2 (racun.placanavrednost.toDouble());
    datumplacilaValue = shownDate (racun.datumplacila);
    seznamplacilValue = racun.seznamplacil;
    statusValue = racun.status;
    // The title names the document as stored now: its label and its state.
    refreshTitle = true;
    repaint();
}

void Racun::showIssued (IssueOutcome& outcome)
{
    racun = outcome.record;
    // The payment recorded with the issue shows in its fields as a stored document's would.
    showStoredRow();
    issueTime.time = juce::Time (outcome.issueTimeMs);
    for (int i = 0; i < 3; ++i)
        ddvVrstice[i] = outcome.vat[i];
    zaporednaValue = racun.zaporedna;
    oznakaValue = racun.oznaka;
    sklicValue = racun.sklic;
    dobavnicaValue = racun.dobavnica;
    statusValue = racun.status;
    // An issued document is shown as a stored one is: read-only, its lines with the stock they left.
    if (! correctMode)
        setEditInsert (false);
    postavke->reloadItems();
    if (outcome.message != nullptr)
    {
        fiscalInvoice = std::move (outcome.message);
        fuId = fiscalInvoice->getFuID();
        zoi = fiscalInvoice->getZOI();
        fiscalQrImage = vindoro::createQRplot (fiscalInvoice->getQR());
        repaint();
    }
    postavke->clearTables();
}

bool Racun::settleIssued (const IssueOutcome& outcome)
{
    bool result = true;
    if (fiscalInvoice != nullptr)
    {
        // Still printed when not confirmed: the page carries its ZOI and an empty EOR, as the receipt does.
        if (! davcno_potrdi())
            setErrorMessage (TRANS ("Racun caka potrditev FURS"));
        // The confirmation moved the status on in its own transaction: the window takes the row
        // as stored, so that its next booking does not find it changed by another.
        showStoredRow();
    }
    if (outcome.paymentRefused)
    {
        // Issued, but left unpaid: the user is told why rather than shown an empty error.
        result = false;
        setErrorMessage (TRANS ("Racun je izdan, placilo ni zabelezeno:") + " " + outcome.paymentRefusal);
    }
    if (correctMode)
    {
        state.leaveCorrection();
        setEditInsert (false);
    }
    return result;
}

bool Racun::closeAfterIssue (bool result, bool claim, int tip)
{
    if (result && claim)
    {
        setDoneFlag (true);
        notifyKWindowListener();
        return true;
    }
    if (result && DocumentState::printsAfterIssue (tip))
    {
        const bool printed = printAction();
        setDoneFlag (false);
        return printed;
    }
    setDoneFlag (false);
    if (result)
        notifyKWindowListener();
    return result;
}
