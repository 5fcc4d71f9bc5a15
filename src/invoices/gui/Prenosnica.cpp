/*
 * Keeps a transfer note's two warehouses and two parties in step with its lines. A pick in the
 * stock viewer goes from changeListenerCallback to takeArticle, where preveriSkladisce accepts or
 * refuses its warehouse before a line is inserted; a change in the chooser goes from valueChanged
 * to chooseReceiving, which derives the recipient. The receiving warehouse is held in
 * skladiscePrejemnika, in skladisceValue with its chooser, and in the item list, and these have to
 * agree. Code that sets it writes the record before the value, because the value's later callback
 * treats an equal id as no news.
 */
#include "invoices/gui/Prenosnica.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/DocumentStock.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/PregledBazePostavkaPrenos.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/StrankaValButton.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceChoicePropertyComponent.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"
#include "frame/BringForward.h"
#include "frame/VindorWindow.h"
#include "frame/CloseAfterTheClick.h"

using vindoro::vlog;

namespace
{
constexpr int kNewNote = 6;
// These codes tie a toolbar button to its branch in buttonClicked and changeListenerCallback.
// kAddFree is also the item kind handed to insertAction and the key of the choice text, so its
// value cannot be changed on its own.
constexpr int kAddGoods = 2, kAddOther = 3, kAddFree = 6;
constexpr int kDeleteLine = 119, kDeleteAllLines = 120, kCorrect = 122;
constexpr int kPrintDialogCode = 124;
constexpr int kTransferPayment = 5;   // NP_TRR: a note pays nothing, its rows need a method all the same
// The parties a note's buttons would offer, were they ever enabled: the recipient any partner,
// the issuer the own company's kind.
constexpr int kRecipientMask = 16, kIssuerMask = 1;

// Returns the row with its own type, not as a plain Component, so a row can be created, given its
// ID and stored in a typed member such as skladisceChooser in one expression.
template <typename Row>
Row* keyed (Row* row, const char* key)
{
    row->setComponentID (key);
    return row;
}

void warn (const char* key, juce::Component* owner)
{
    showMessageOK (vindoro::kIconWarning, TRANS ("Prenosnica"), TRANS (key), owner);
}
} // namespace

Prenosnica::Prenosnica (int racunId, int tip, bool mode)
    : Racun (tip), konsigMode (mode)
{
    const char* method = "Prenosnica::Prenosnica";
    // The list has to exist before resetSkladisca, which clears the receiving warehouse in it, and
    // it has to be of this type, because getItems finds it by a cast.
    postavke = new PregledBazePostavkaPrenos (this, editable);
    resetSkladisca();

    zaporednaComp = keyed (new VindorTextPropertyComponent (zaporednaValue, TRANS ("Zaporedna"), 200, false), "Zaporedna");
    letoComp = keyed (new VindorTextPropertyComponent (letoValue, TRANS ("Racun_Letnik"), 200, false), "Racun_Letnik");
    datumComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Invoice date"), this, 1), "Invoice date");
    skladisceChooser = keyed (SkladisceChoicePropertyComponent::loadAndCreate (skladisceValue, TRANS ("Skladisce")), "Skladisce");
    glavaPanel.addProperties ({ letoComp, zaporednaComp, datumComp, skladisceChooser });

    prejemnikValue = TRANS ("prenosnica_izberi_skladisce");
    prejemnikComp = keyed (new StrankaValButton (kRecipientMask, prejemnikValue, TRANS ("Prejemnik"), this, 2, 2), "Prejemnik");
    narociloPanel.addProperties ({ prejemnikComp });

    kupecValue = TRANS ("prenosnica_izberi_artikel");
    kupecComp = keyed (new StrankaValButton (kIssuerMask, kupecValue, TRANS ("Izdajatelj"), this, 1, 2), "Izdajatelj");
    kupecComp->getProperties().set (kRowTypedIntoFirst, true);   // typing names the issuer, not the year
    kupecPanel.addProperties ({ kupecComp });

    besediloComp = keyed (new IzjavaValButton (besediloValue, TRANS ("Opombe"), this), "Opombe");
    opombePanel.addProperties ({ besediloComp });

    for (auto* part : std::initializer_list<juce::Component*> { &placiloPanel, &opombePlacilaPanel, &vsotaPanel, &opombePanel,
                                                                &glavaPanel, &narociloPanel, &kupecPanel, postavke })
        addAndMakeVisible (part);

    buildToolbar ({ { "DodajArtikel", kAddGoods },
                    { "DodajDrugo", kAddOther },
                    { "DodajProsto", kAddFree },
                    { "DeletePostavko", kDeleteLine },
                    { "DeletePostavkoVse", kDeleteAllLines },
                    { "CorrectPrenosnica", kCorrect } });

    // Loading comes after the chooser and the list are built, since an issued note writes its
    // receiving warehouse into both.
    reloadRacun (racunId);

    for (auto* v : { &skladisceValue, &zaporednaValue, &nacindostaveValue, &besediloValue })
        v->addListener (this);

    // The parties follow the warehouses: nobody picks them by hand.
    kupecComp->setEnabled (false);
    prejemnikComp->setEnabled (false);

    if (racunId < 1)
    {
        // Value and record are both written: JUCE reports a changed Value to its listeners later,
        // so the record would otherwise lack the method until then. A stored note keeps the
        // methods it was loaded with.
        nacinplacilaValue = kTransferPayment;
        racun.nacinplacila = kTransferPayment;
        nacindostaveValue = kTransferPayment;
        racun.nacindostave = kTransferPayment;
    }
    setSize (800, 800);
    vlog (method, "exiting");
}

Prenosnica::~Prenosnica()
{
    vlog ("Prenosnica::~Prenosnica", "in the destructor of Prenosnica");
    skladisceValue.removeListener (this);
}

// Null when there is no list or it is of another type; callers test the result before writing the
// receiving warehouse into it.
PregledBazePostavkaPrenos* Prenosnica::getItems() const
{
    return dynamic_cast<PregledBazePostavkaPrenos*> (postavke);
}

// Counts only lines not marked deleted, so a note whose lines have all been deleted is treated as
// empty and its next article fixes the sides anew.
bool Prenosnica::hasLiveItems() const
{
    return postavke != nullptr && postavke->countItems() > 0;
}

// A party id below 2 means the own company and needs no query; an id such as 7 is read from the
// database on each call.
StrankaRecord Prenosnica::ownerOf (int konsig)
{
    if (konsig < 2)
        return getPodjetje();
    SQLtoXml q;
    return getStrankaDetails (&q, konsig);
}

//==============================================================================
void Prenosnica::resetSkladisca()
{
    const char* method = "Prenosnica::resetSkladisca";
    vlog (method, "resetiramo skladisca");
    skladiscePrejemnika = SkladisceRecord();
    skladisceIzdajatelja = SkladisceRecord();
    kupec = StrankaRecord();
    prejemnik = StrankaRecord();
    // Zero ids are what the other methods read as no party: setStrankaIDN then shows the hint
    // texts and preveriSkladisce has no recipient to compare with.
    kupec.id = prejemnik.id = 0;
    racun.kupecracun = racun.kupecdostava = 0;
    setStrankaIDN (kupec, 1);
    if (auto* items = getItems())
        items->skladiscePrejemnika = 0;
    skladisceValue = 0;
    // The constructor calls this before the chooser is created, hence the test.
    if (skladisceChooser != nullptr)
        skladisceChooser->setValue (skladisceValue);
    vlog (method, "koncano");
}

// Refreshes both buttons from kupec and prejemnik whichever party is passed, so a caller must
// store the new party in its member before calling.
void Prenosnica::setStrankaIDN (StrankaRecord, int)
{
    // Without a party the buttons say what to do to get one.
    if (auto* button = dynamic_cast<StrankaValButton*> (kupecComp))
    {
        if (kupec.id > 0)
            button->setStranka (kupec);
        else
            kupecValue = TRANS ("prenosnica_izberi_artikel");
    }
    if (auto* button = dynamic_cast<StrankaValButton*> (prejemnikComp))
    {
        if (prejemnik.id > 0)
            button->setStranka (prejemnik);
        else
            prejemnikValue = TRANS ("prenosnica_izberi_skladisce");
    }
}

// More than a test: on a note without live lines it first clears both sides, then takes the issuer
// from this warehouse. Call it only when an article is about to be added, and before the sending
// warehouse is recorded, or the reset wipes that again. A refusal is logged with its reason;
// telling the user is left to the caller.
bool Prenosnica::preveriSkladisce (const SkladisceRecord& skladisce)
{
    const char* method = "Prenosnica::preveriSkladisce";
    if (skladisce.id < 1)
    {
        vlog (method, juce::String::formatted ("ERROR: napacen id:%d", skladisce.id));
        return false;
    }
    const bool first = ! hasLiveItems();
    if (first)
        resetSkladisca();

    // Consignment compares real parties, so an id below 2 is replaced by the own company's id. An
    // internal transfer keeps the raw id, which the next test then lets through.
    int owner = skladisce.konsig.id;
    if (konsigMode && owner < 2)
        owner = getPodjetje().id;
    // Goods may not come from the recipient's own warehouse: with recipient 7, an article from a
    // warehouse whose konsig.id is 7 is refused. After the reset for a first article the recipient
    // is 0, so this cannot refuse it.
    if (prejemnik.id >= 2 && prejemnik.id == owner)
    {
        vlog (method, juce::String::formatted (kOwnerIsRecipient, skladisce.konsig.id, prejemnik.id, owner));
        return false;
    }
    if (! konsigMode)
    {
        // With sending warehouse 3 recorded, a pick from warehouse 4 is refused. Consignment skips
        // this, so its lines may come from several warehouses as long as they have one owner.
        if (skladisceIzdajatelja.id > 0 && skladisceIzdajatelja.id != skladisce.id)
        {
            vlog (method, juce::String::formatted (kOtherSending, skladisce.id, skladisceIzdajatelja.id));
            return false;
        }
        // Matters while no sending warehouse is recorded although live lines exist, for example
        // when they are all free rows: the goods must still not leave the warehouse they are going
        // to.
        if (skladiscePrejemnika.id > 0 && skladiscePrejemnika.id == skladisce.id)
        {
            vlog (method, juce::String::formatted (kSameAsReceiving, skladisce.id, skladiscePrejemnika.id));
            return false;
        }
    }
    if (first)
    {
        kupec = ownerOf (skladisce.konsig.id);
        setStrankaIDN (kupec, 1);
        Racun::reloadStranke (nullptr);
    }
    else if (konsigMode && kupec.id > 0 && kupec.id != owner)
    {
        vlog (method, juce::String::formatted (kOtherOwner, skladisce.konsig.id, kupec.id));
        return false;
    }
    return true;
}

//==============================================================================
void Prenosnica::valueChanged (juce::Value& value)
{
    if (! value.refersToSameSourceAs (skladisceValue))
    {
        Racun::valueChanged (value);
        return;
    }
    const int chosen = (int) skladisceValue.getValue();
    vlog ("Prenosnica::valueChanged", juce::String::formatted ("******************** v_sklid: %d trenutno:%d", chosen,
                                                                skladiscePrejemnika.id));
    // Resetting, loading, putting back a refused choice and leaving a correction all write
    // skladisceValue themselves. Their callback arrives here with the id already in the record and
    // ends, so neither the checks nor the recipient lookup run again.
    if (chosen == skladiscePrejemnika.id)
    {
        vlog ("Prenosnica::valueChanged", juce::String::formatted ("returning because are equal %d", chosen));
        return;
    }
    chooseReceiving (chosen);
}

void Prenosnica::chooseReceiving (int chosen)
{
    const char* method = "Prenosnica::valueChanged";
    // Undoes a refused choice from skladiscePrejemnika, which still holds the last accepted id
    // because it is changed only after both checks.
    auto putBack = [this] {
        skladisceValue = skladiscePrejemnika.id;
        if (auto* items = getItems())
            items->skladiscePrejemnika = skladiscePrejemnika.id;
        if (skladisceChooser != nullptr)
            skladisceChooser->setValue (skladisceValue);
    };
    // Applies in both modes: goods cannot be sent to the warehouse they leave. Choosing 0 never
    // matches, since the sending id must be above 0.
    if (skladisceIzdajatelja.id > 0 && chosen == skladisceIzdajatelja.id)
    {
        warn ("prenosnica_skladisce_problem3", this);
        putBack();
        return;
    }
    const int konsig = skladisceChooser != nullptr ? skladisceChooser->getKonsig (skladisceValue).id : 0;
    // In consignment the receiving owner must differ from the issuer. The test waits for live
    // lines because the first article sets the issuer anew and clears the receiving warehouse
    // anyway.
    if (konsigMode && chosen > 0 && hasLiveItems() && ownerOf (konsig).id == kupec.id)
    {
        warn ("prenosnica_skladisce_problem2", this);
        putBack();
        vlog (method, juce::String::formatted ("B returning because are wrong %d Setting it to %d", chosen, skladiscePrejemnika.id));
        return;
    }

    // From here the choice is accepted. The list gets the id too, since its receivingWarehouse()
    // answers from its own copy.
    skladiscePrejemnika.id = chosen;
    skladiscePrejemnika.ime = chosen > 0 && skladisceChooser != nullptr ? skladisceChooser->getText (skladisceValue) : juce::String();
    if (auto* items = getItems())
        items->skladiscePrejemnika = chosen;
    // "Not selected" names no recipient: the note goes nowhere until a warehouse is chosen.
    if (chosen > 0)
        prejemnik = ownerOf (konsig);
    else
    {
        prejemnik = StrankaRecord();
        prejemnik.id = 0;
        racun.kupecdostava = 0;
    }
    setStrankaIDN (prejemnik, 2);
    Racun::reloadStranke (nullptr);
}

//==============================================================================
void Prenosnica::buttonClicked (juce::Button* button)
{
    const char* method = "Prenosnica::buttonClicked";
    // One child window at a time: while one is open, a click on any toolbar button only brings
    // that window forward.
    if (const int open = openChildIndex(); open >= 0)
    {
        vlog (method, juce::String::formatted ("okno idx %d je se odprto", open));
        if (auto* window = dynamic_cast<juce::Component*> (buttonWindows.getReference (open).get()))
            vindoro::bringForward (*window);
        return;
    }
    const int index = itemButtons.indexOf (button);
    if (index < 0)
    {
        vlog (method, "FATAL ERROR: buttons index -1");
        return;
    }
    // itemButtons, buttonCodes and buttonWindows are read with the same index, so a button's code
    // and its child window stand at its own position.
    const int code = buttonCodes[index];
    if (postavke == nullptr && code != kCorrect)
        return;
    switch (code)
    {
        // Both buttons open the same stock viewer; the window is stored under the clicked button's
        // index, by which changeListenerCallback finds its code again.
        case kAddGoods:
        case kAddOther:
            clearButtons();
            addButton (TRANS ("Close"), ButtonCode::cancel);
            addButton (TRANS ("Edit"), ButtonCode::edit);
            addButton (TRANS ("Select"), ButtonCode::select, false, true);
            buttonWindows.set (index, launchSkladisceViewer (TRANS ("DodajDrugo"), this, this));
            break;
        case kAddFree:
        {
            const auto name = makeDodajButtonChoices().getText (kAddFree);
            postavke->insertAction (kAddFree, juce::translate ("ident_" + name), juce::translate ("opis_" + name));
            break;
        }
        case kDeleteLine: postavke->deleteAction(); break;
        case kDeleteAllLines: postavke->deleteAllAction(); break;
        case kCorrect:
        {
            // Copied before the document window handles the click, because starting a correction
            // removes the movements that tell the sides. The copy is kept only if correction mode
            // is on afterwards.
            Sides issued { skladisceIzdajatelja, skladiscePrejemnika, kupec, prejemnik };
            Racun::buttonClicked (button);
            if (correctMode)
                sidesBeforeCorrection = std::move (issued);
            break;
        }
        default: vlog (method, juce::String::formatted ("ERROR: ActionType %d not recognized", code)); break;
    }
}

void Prenosnica::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "Prenosnica::changeListenerCallback";
    int index = -1;
    // Finds the child by identity. An emptied slot matches nothing, so a window already taken out
    // of the list is no longer answered here.
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (auto* window = buttonWindows.getReference (i).get(); window != nullptr && window == source)
            index = i;
    if (index < 0)
    {
        vlog (method, "FATAL ERROR: kwindows index -1");
        return;
    }
    const int code = buttonCodes[index];
    if (code != kAddGoods && code != kAddOther)
    {
        // The print dialog and the correction are the document window's.
        Racun::changeListenerCallback (source);
        return;
    }
    auto* child = buttonWindows.getReference (index).get();
    const int exitValue = child->getExitValue();
    if (exitValue == ButtonCode::cancel)
    {
        buttonWindows.set (index, KWindowRef());
        return;
    }
    // An exit value other than cancel or select, such as edit, leaves the viewer open and the note
    // unchanged.
    if (exitValue != ButtonCode::select)
        return;
    vlog (method, "artikel select action");
    if (postavke == nullptr || dynamic_cast<SkladisceViewer*> (child->getAction()) == nullptr)
        return;
    takeArticle (*child);
}

// Expects a child whose action is a SkladisceViewer, which changeListenerCallback has checked; the
// cast result is used without another test.
void Prenosnica::takeArticle (KWindow& child)
{
    auto* viewer = dynamic_cast<SkladisceViewer*> (child.getAction());
    auto* canvas = viewer->getCanvas();
    if (canvas == nullptr || canvas->isEmpty() || canvas->getCurrent() == nullptr)
        return;
    const auto entry = canvas->getCurrentHramba();
    if (! preveriSkladisce (entry.skladisce))
    {
        // The plan stays open for another pick.
        warn ("prenosnica_skladisce_problem", this);
        return;
    }
    // Only the first pick is recorded. In consignment a later article from another warehouse of
    // the same owner leaves this at the first one.
    if (skladisceIzdajatelja.id < 1)
        skladisceIzdajatelja = viewer->getSkladisce();
    // The entry has to be handed over before insertArtikel, which receives only the document
    // record; setIDN itself adds no row.
    postavke->setIDN (entry, 1);
    postavke->insertArtikel (racun);
    vlog ("Prenosnica::changeListenerCallback", "closing window");
    // The slot is emptied before the window is closed, so a later message from it finds no index
    // in changeListenerCallback.
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (buttonWindows.getReference (i).get() == &child)
            buttonWindows.set (i, KWindowRef());
    vindoro::closeAfterTheClick (child);
}

//==============================================================================
void Prenosnica::reloadRacun (int racunId)
{
    const char* method = "Prenosnica::reloadRacun";
    Racun::reloadRacun (racunId);
    // Without a journal entry there are no movements to read, so a draft keeps the sides and the
    // mode the window already has.
    if (racun.glavna < 2)
        return;
    SQLtoXml q;
    // Both warehouses are the note's movements: the first inflow's and the first outflow's.
    auto warehouseOf = [&] (int smer) {
        // A movement names a storage entry and the entry its warehouse; the document is matched
        // through the journal entry it shares with the movement. Direction 1 gives the receiving
        // side, 2 the sending one.
        return (int) q.sqlQueryInt ("SELECT hramba.skladisce FROM prenos LEFT JOIN hramba ON hramba.id=prenos.hramba LEFT JOIN racun "
                                    "ON racun.glavna=prenos.glavna WHERE smer="
                                    + juce::String (smer) + " AND racun.id=" + juce::String (racun.id) + " LIMIT 1");
    };
    const int to = warehouseOf (1);
    if (to > 0)
    {
        vlog (method, "dobil sem skladisce prejemnika id:" + juce::String (to));
        skladiscePrejemnika.id = to;
        skladiscePrejemnika.ime = q.sqlQueryString ("SELECT ime FROM skladisce WHERE id=" + juce::String (to));
        skladisceValue = to;
        if (skladisceChooser != nullptr)
            skladisceChooser->setValue (skladisceValue);
        if (auto* items = getItems())
            items->skladiscePrejemnika = to;
    }
    else
        skladiscePrejemnika.id = 0;
    const int from = warehouseOf (2);
    // Without an outflow the id becomes 0, which takeArticle reads as none recorded, so the next
    // accepted pick fills it.
    skladisceIzdajatelja.id = from > 0 ? from : 0;
    if (from > 0)
    {
        skladisceIzdajatelja.ime = q.sqlQueryString ("SELECT ime FROM skladisce WHERE id=" + juce::String (from));
        vlog (method, "dobil sem skladisce izdajatelja id:" + juce::String (from) + " ime:" + skladisceIzdajatelja.ime);
    }
    // Parties 1 and 7 make it a consignment note, 1 and 1 an internal transfer; this replaces the
    // mode given to the constructor.
    konsigMode = racun.kupecdostava != racun.kupecracun;
}

void Prenosnica::setEditInsert (bool edit)
{
    Racun::setEditInsert (edit);
    if (skladisceChooser != nullptr)
        skladisceChooser->setEnabled (edit);
    // Runs after the base method, so the party buttons end up disabled whatever it did to them.
    for (auto* party : { kupecComp, prejemnikComp })
        if (party != nullptr)
            party->setEnabled (false);
}

bool Prenosnica::okAction()
{
    // Where the goods go comes before whom they go to: without a receiving warehouse there is no recipient either.
    if (editable && postavke != nullptr)
        if (const auto why = DocumentStock (*postavke, false).whyNotBookable (racun.tip); why.isNotEmpty())
        {
            setDoneFlag (false);
            setErrorMessage (juce::translate (why));
            return false;
        }
    // The status is compared before and after, so the opener is told only when this call issues
    // the note: going from below 30 to 30 notifies, saving a note already at 30 does not.
    const bool wasIssued = racun.status >= 30;
    const bool result = Racun::okAction();
    // The stock window or list that opened the note shows the goods where they are now, not only
    // once the print dialog is closed.
    if (! wasIssued && racun.status >= 30)
        notifyKWindowListener();
    return result;
}

bool Prenosnica::cancelAction()
{
    if (correctMode && sidesBeforeCorrection.has_value())
    {
        // The lines come back from the database; where they went and between whom only this window
        // remembers. The note's own record goes first, so the chooser's change is no new choice.
        const auto issued = *sidesBeforeCorrection;
        skladisceIzdajatelja = issued.sending;
        skladiscePrejemnika = issued.receiving;
        // The list must have the old warehouse back before Racun::cancelAction below, as the lines
        // are booked again into the warehouse it names.
        if (auto* items = getItems())
            items->skladiscePrejemnika = issued.receiving.id;
        skladisceValue = issued.receiving.id;
        if (skladisceChooser != nullptr)
            skladisceChooser->setValue (skladisceValue);
        kupec = issued.issuer;
        prejemnik = issued.recipient;
        setStrankaIDN (kupec, 1);
        Racun::reloadStranke (nullptr);
    }
    const bool left = Racun::cancelAction();
    // If the base refuses to leave and the correction goes on, the remembered sides stay for the
    // next attempt. Otherwise they are dropped, so they cannot be restored into a later
    // correction.
    if (! correctMode || left)
        sidesBeforeCorrection.reset();
    return left;
}

// Stores the delivery method and running number last held by the record under this window's own
// keys; without user settings nothing is stored.
void Prenosnica::prepareToClose()
{
    if (auto* props = getUserSettings())
    {
        props->setValue ("Prenosnica:nacindostave", racun.nacindostave);
        props->setValue ("Prenosnica:zaporedna", racun.zaporedna);
    }
}
