/*
 * Shows one bank transaction in disabled rows, lets the person choose the document it pays and
 * hands both to TransakcijaSave. Two copies of the record are kept: opened is the entry as it was
 * loaded, edited takes the controls' values, and a save gets both. showEntry sets the two copies
 * and the controls from one record, for the constructor and for a reload after a refused save. The
 * picker button holds the chosen document itself; save asks it for that, and edited.racun follows
 * once the write has succeeded.
 */
#include "bank/gui/TransakcijaEditor.h"

#include "bank/TransakcijaSave.h"
#include "accounts/gui/SearchRacun.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "frame/CloseAfterTheClick.h"
#include "partners/PaymentReferences.h"
#include "partners/gui/IBANButtonPropertyComponent.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
constexpr const char* kStoredDateFormat = "%Y-%m-%d %H:%M:%S";

/** The document the picker starts from: the one the entry pays, or for an unlinked entry none,
    with the account holder's documents offered first. */
RacunRecord pickerRecord (const TransakcijaRecord& t)
{
    RacunRecord racun = t.racun;
    if (racun.id < 1)
        racun.kupecracun = t.iban.nosilec.id;
    return racun;
}
} // namespace

TransakcijaEditor::TransakcijaEditor (const TransakcijaRecord& transakcija) : edited (transakcija), opened (transakcija)
{
    setName ("TransakcijaEditor");
    auto* oznaka = new VindorTextPropertyComponent (oznakaValue, TRANS ("transakcija_oznaka"), 200, false);
    dateCalendar = new CalendarButtonPropertyComponent (TRANS ("transakcija_datum"), this, 1);
    auto* sklic = new VindorTextPropertyComponent (sklicValue, TRANS ("transakcija_sklic"), 200, false);
    ibanButton = new IBANButtonPropertyComponent (groupByFour (edited.iban.iban), TRANS ("transakcija_iban"), this);
    auto* dobro = new VindorTextPropertyComponent (dobroText, TRANS ("transakcija_dobro"), 200, false);
    auto* breme = new VindorTextPropertyComponent (bremeText, TRANS ("transakcija_breme"), 200, false);
    invoiceButton = new TVB (invoiceValue, pickerRecord (edited), TRANS ("transakcija_racun"), this);
    // Must come after the controls are created: showEntry writes through dateCalendar, ibanButton
    // and invoiceButton.
    showEntry (transakcija);
    // invoiceButton is left out of this loop, which makes the document the one row that can be
    // changed.
    for (juce::PropertyComponent* row : std::initializer_list<juce::PropertyComponent*> { oznaka, dateCalendar, sklic, ibanButton, dobro, breme })
        row->setEnabled (false);
    panel.addProperties ({ oznaka, dateCalendar, sklic, ibanButton, dobro, breme, invoiceButton });
    addAndMakeVisible (panel);
    setSize (400, 300);
}

TransakcijaEditor::~TransakcijaEditor() = default;

void TransakcijaEditor::showEntry (const TransakcijaRecord& transakcija)
{
    opened = edited = transakcija;
    oznakaValue = edited.oznaka;
    sklicValue = edited.sklic;
    dobroText = formatDecimal2 (edited.dobro);
    bremeText = formatDecimal2 (edited.breme);
    DateTime date;
    date = edited.datum;
    dateCalendar->setDateTime (date.time);
    ibanButton->setIban (edited.iban);
    invoiceButton->setRacun (pickerRecord (edited));
}

void TransakcijaEditor::reload()
{
    SQLtoXml db;
    // If no stored entry is found, the editor goes on showing what it had.
    if (const auto stored = TransakcijaRecord::load (db, opened.id))
        showEntry (*stored);
}

void TransakcijaEditor::resized()
{
    panel.setBounds (getLocalBounds());
}

// Collects the controls into edited and tries the write, a second time if the person agrees to pay
// more than is owed. True means written; after a false, reloaded tells okAction whether the person
// has already been told why.
bool TransakcijaEditor::save()
{
    edited.oznaka = oznakaValue.toString();
    edited.sklic = sklicValue.toString();
    edited.dobro = parseDecimal2 (dobroText.toString());
    edited.breme = parseDecimal2 (bremeText.toString());
    edited.datum = dateCalendar->getDateTime().time.formatted (kStoredDateFormat);
    edited.iban = ibanButton->getIban();

    const auto chosen = invoiceButton->getRacun();
    auto out = TransakcijaSave::save (opened, edited, chosen.id);
    // Reset on each attempt, or an earlier refusal would make okAction treat a new, untold failure
    // as told.
    reloaded = false;
    // More than the chosen document still owes is booked only on the person's word, asked with
    // both amounts; a No leaves everything as it was and the editor open.
    if (! out.ok && out.beyondOwed)
    {
        // Just the answer 1 goes on; No and Cancel both end the save here.
        if (askYesNoCancel (vindoro::kIconQuestion, TRANS ("Uredi Transakcijo"), out.error + "\n" + TRANS ("placilo_vseeno"), this) != 1)
        {
            setErrorMessage (out.error);
            reloaded = true;
            return false;
        }
        // This result replaces the first one, so the second attempt can still be refused and is
        // checked below like any other.
        out = TransakcijaSave::save (opened, edited, chosen.id, RacunPlacajBanka::BeyondOwed::agreed);
    }
    if (! out.ok)
    {
        setErrorMessage (out.error);
        if (out.changedMeanwhile)
        {
            // Written from an older picture of the entry: it is shown as stored, to be chosen again.
            showMessageOK (vindoro::kIconWarning, TRANS ("Uredi Transakcijo"), out.error, this);
            // This renews opened as well, so the next Save starts from the entry as stored now;
            // the document just chosen is dropped with it.
            reload();
            reloaded = true;
        }
        return false;
    }
    // With document 12 opened and 15 chosen, edited takes 15; choosing 12 again, or having none
    // (id 0), leaves edited.racun as it was.
    if (chosen.id > 0 && chosen.id != opened.racun.id)
        edited.racun = chosen;
    return true;
}

// Closes on a successful save. After a refusal the editor stays, and false is returned just when
// the reason has not yet been put to the person.
bool TransakcijaEditor::okAction()
{
    if (! save())
    {
        doneFlag = false;
        // A refusal already said and shown as stored needs no question to fix it.
        return reloaded;
    }
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

//==============================================================================
TransakcijaEditor::TVB::TVB (const juce::Value& label, const RacunRecord& record, const juce::String& name, TransakcijaEditor* editor)
    : ValButtonPropertyComponent (label, name, 200, false, 0.2, false), labelValue (label), racun (record), owner (editor)
{
    // A copied juce::Value shares its source with the original, so this also sets the editor's
    // invoiceValue, the text the row shows.
    labelValue = racun.oznaka;
}

TransakcijaEditor::TVB::~TVB() = default;

void TransakcijaEditor::TVB::setRacun (const RacunRecord& record)
{
    racun = record;
    labelValue = racun.oznaka;
    refresh();
}

void TransakcijaEditor::TVB::buttonClicked()
{
    // One picker at a time: while currentChild is set, a press just refreshes the row.
    if (currentChild == nullptr)
        openPicker();
    refresh();
}

void TransakcijaEditor::TVB::openPicker()
{
    // The picker narrows the list to a real customer; the holder of accounts that name nobody
    // (party 1) is not one, so it lists every document.
    vindoro::launchInvoicePicker (owner, *this, this, racun.kupecracun);
}

void TransakcijaEditor::TVB::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = currentChild.get();
    // A message from anything but the current picker is ignored.
    if (child == nullptr || source != child)
        return;
    if (child->getExitValue() == ButtonCode::select)
    {
        auto* row = child->getAction() != nullptr ? child->getAction()->getSelectedRow() : nullptr;
        if (row == nullptr)
        {
            vindoro::vlog ("TransakcijaEditor::TVB::changeListenerCallback", "WARNING: row pointer is empty");
            return;
        }
        // Just the label and id are taken from the row. The other fields keep their values,
        // kupecracun among them, so a picker opened again is narrowed to the same party as before.
        racun.oznaka = row->getStringAttribute ("oznaka");
        racun.id = row->getStringAttribute ("id").getIntValue();
        labelValue = racun.oznaka;
        // Let go before the window closes, so whatever it still sends fails the check at the top.
        currentChild = nullptr;
        vindoro::closeAfterTheClick (*child);
        refresh();
        return;
    }
    if (child->getExitValue() == ButtonCode::cancel)
        currentChild = nullptr;
}
