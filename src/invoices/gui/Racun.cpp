// The document window itself: construction, loading a document into the fields, the fields'
// edits, the button bar's dispatch, save and cancel.
#include "invoices/gui/Racun.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunNumbering.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/ActionButtonPropertyComponent.h"
#include "widgets/RowNamesWholeLook.h"

namespace
{
/** `from` plus whole days, at the same time of day also across a change of summer time. */
juce::Time addDays (juce::Time from, int days)
{
    // RelativeTime days are blocks of 24 hours, so across a clock change the sum lands an hour
    // off. The difference in local hours is added back: midnight plus 24 hours over the spring
    // change reads 01:00, shift is 0 - 1 = -1, and the result is midnight again.
    auto moved = from + juce::RelativeTime::days (days);
    int shift = from.getHours() - moved.getHours();
    // An hour difference beyond 12 means midnight was crossed, so it is folded to the short way
    // round: 23:00 that lands on 00:00 gives 23, which becomes -1.
    if (shift > 12)
        shift -= 24;
    // The autumn case: midnight that lands on 23:00 of the day before gives 0 - 23 = -23, which
    // becomes +1 and moves the time forward to the wanted midnight.
    if (shift < -12)
        shift += 24;
    return moved + juce::RelativeTime::hours (shift);
}

int userInt (const char* key, int fallback)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getIntValue (key, fallback) : fallback;
}

/** The VAT row's hint: how the document's own method rounds its VAT (a document keeps the method
    it was made with, whatever the setting says now). */
void showVatMethod (juce::Component& window, int metoda)
{
    // A lambda cannot name itself, so it is held in a std::function and captures that by reference
    // to recurse. The search goes depth first and stops at the first component with the ID.
    std::function<juce::Component* (juce::Component&)> find = [&find] (juce::Component& c) -> juce::Component*
    {
        for (auto* child : c.getChildren())
        {
            if (child->getComponentID() == "Vat")
                return child;
            if (auto* found = find (*child))
                return found;
        }
        return nullptr;
    };
    // The cast of a null pointer stays null, so a window without the VAT row, or one whose row
    // takes no tooltip, is left alone.
    if (auto* row = dynamic_cast<juce::SettableTooltipClient*> (find (window)))
        row->setTooltip (juce::translate ("metoda_hint_" + juce::String (metoda)));
}
} // namespace

// Delegates to the base-only constructor for the state and settings, then builds in a fixed order:
// item list, look, fields, tool bar, and last the document itself, which needs all the parts
// before it.
Racun::Racun (int racunId, int tip)
    : Racun (tip)
{
    // Has to exist before loadAndListen, which binds the totals to the list without testing for
    // null. The window owns this raw pointer and deletes it in the destructor.
    postavke = new PregledBazePostavka (this, editable);

    // The look comes before the rows: a row lays itself out when it is added and again only when
    // its size changes, never when its look does, so a look set afterwards would leave its field
    // where the old look put it, over its name.
    rowNamesWhole = std::make_unique<RowNamesWholeLook> (2.0f / 3.0f);
    for (auto* panel : { &glavaPanel, &kupecPanel, &narociloPanel, &vsotaPanel, &placiloPanel })
        panel->setLookAndFeel (rowNamesWhole.get());
    // Loading reaches the date and party rows through their member pointers and silently skips a
    // null one, so rows built after loadAndListen would stay unfilled.
    buildFields();
    for (auto* panel : std::initializer_list<juce::Component*> { &placiloPanel, &opombePlacilaPanel, &vsotaPanel,
                                                                 &opombePanel, &glavaPanel, &narociloPanel, &kupecPanel,
                                                                 postavke })
        addAndMakeVisible (panel);

    buildToolbar();
    loadAndListen (racunId);

    fuId = zoi = eor = juce::String();

    if (racunId < 1)
    {
        // The record is not written here: the window already listens to this value, and
        // valueChanged then sets racun.nacinplacila together with the code the chooser gives for
        // it.
        nacinplacilaValue = 5; // NP_TRR
        const int dostava = userInt ("Racun:nacindostave", 0);
        // The stored choice counts from 1 upwards; a missing setting reads as 0 and gives 5, while
        // a stored 3 stays 3.
        const int chosen = dostava >= 1 ? dostava : 5;
        nacindostaveValue = chosen;
        racun.nacindostave = chosen;
    }
    // What a new document starts with is no edit of the person's.
    takeHeaderAsLoaded();

    // As wide as its lines and tool bar are whole, where the screen holds that.
    setSize (documentWholeWidth (currentLayoutInput()), 800);
}

Racun::Racun (int tip)
    : StrankaListener (2), state (tip)
{
    metodaObracuna = userInt ("metoda_obracuna", 1);
    // An id of 0 means that no party is chosen; reloadStranke acts on ids above 0.
    kupec.id = 0;
    prejemnik.id = 0;
    setSize (800, 800);
}

Racun::~Racun()
{
    // rowNamesWhole is declared after the panels and so is destroyed before them. Detaching it
    // here keeps the panels from pointing at a look that is gone.
    for (auto* panel : { &glavaPanel, &kupecPanel, &narociloPanel, &vsotaPanel, &placiloPanel })
        panel->setLookAndFeel (nullptr);
    fiscalQrImage.reset();
    toolbar.setViewedComponent (nullptr, true);
    // The list was built with a pointer to this window, so it goes in the destructor body, while
    // the window's members still exist. In a base-only window the pointer may be null, which
    // delete accepts.
    delete postavke;
    postavke = nullptr;
    vindoro::vlog ("Racun::~Racun", "in the destructor of Racun");
}

juce::String Racun::shownDate (const juce::String& stored)
{
    if (! DateTime::isValidText (stored))
        return stored;
    DateTime when;
    when = stored;
    // The format itself is the translation key, so a language can bring its own order of day,
    // month and year.
    return when.time.formatted (TRANS ("%Y-%m-%d"));
}

void Racun::loadAndListen (int racunId)
{
    // The totals are heard before the load, since the lines loaded by reloadRacun change them and
    // valueChanged turns them into the texts shown. The header values are joined after it.
    for (auto* v : { &vsotaValue, &ddvValue, &vsotaPopustValue, &ddvPopustValue })
        v->addListener (this);
    // From here the list's four sums and the window's share one source each: a sum the list writes
    // arrives in this window's valueChanged without further calls.
    postavke->vsotaValue.referTo (vsotaValue);
    postavke->ddvValue.referTo (ddvValue);
    postavke->vsotaPopustValue.referTo (vsotaPopustValue);
    postavke->ddvPopustValue.referTo (ddvPopustValue);

    reloadRacun (racunId);
    // Comes after the load because the method belongs to the document: racun.metoda holds the
    // user's setting until a stored row replaces it.
    showVatMethod (*this, racun.metoda);

    // The label and the payment reference are read when the document is saved or issued.
    for (auto* v : { &tipValue, &letoValue, &zaporednaValue, &nacindostaveValue, &nacinplacilaValue, &dobavnicaValue,
                     &narocilnicaValue, &discountValue, &besediloValue })
        v->addListener (this);
}

//==============================================================================
void Racun::reloadRacun (int racunId)
{
    const char* method = "Racun::reloadRacun";
    vindoro::vlog (method, "nalagamo racun id " + juce::String (racunId));

    const bool found = loadStoredRecord (racunId);
    // A stored document that cannot be had leaves an empty window that cannot write anything:
    // renumbered as new, its save would update no row and store lines pointing nowhere.
    if (state.showsStored() && (racunId < 1 || ! found))
        return showMissingDocument (racunId);

    // Remembers the source before makeNewDocument works on the record; loadItems later copies the
    // lines from this id.
    izvorniId = racun.id;
    if (! state.showsStored())
        state.makeNewDocument (racunId < 0, metodaObracuna, postavke);

    letoValue = racun.leto;
    // An issued document keeps its number and label. For others the numbering runs before
    // showHeader, which copies both from the record into the fields.
    if (! state.isIssued())
        renumber (true);
    showHeader();
    {
        // A query object of its own: the party look-up replaces the rows of the object it runs on.
        SQLtoXml parties;
        // Must follow showHeader: for a new document the buyer's term sets the due date from the
        // supply date in the picker, and showHeader would overwrite that with the record's date.
        reloadStranke (&parties);
    }
    showPaymentAndNotes();
    loadItems();

    resized();
    setEditInsert (state.editsAfterLoad());
    refreshTitle = true;
    // Taken last, when all fields are filled, so that nothing the load itself set counts as an
    // edit when the window closes.
    takeHeaderAsLoaded();
}

bool Racun::loadStoredRecord (int racunId)
{
    // Starts from a fresh record so that nothing of the document shown before survives a load that
    // finds no row.
    racun = RacunRecord();
    racun.metoda = metodaObracuna;
    if (racunId < 1)
        return false;
    bool found = false;
    if (auto loaded = selectRacun ("r.id=" + juce::String (racunId)))
        if (auto* rows = loaded->getChildByName ("DATA"))
            for (auto* row : rows->getChildIterator())
            {
                racun = RacunRecord::fromRow (*row);
                found = true;
            }
    // The id is set whether or not a row was found. For a stored document that is missing,
    // showMissingDocument replaces the record and drops it again.
    racun.id = racunId;
    if (auto* settings = getUserSettings())
        settings->setValue ("Racun:id", racunId);
    // Called for its effect on the state, which settles the undecided kind; the returned answer is
    // not needed here.
    if (found && m_terjatevobveznost == DocumentState::kClaimUndecided)
        jeTerjatevObveznost (racunId);
    return found;
}

void Racun::showMissingDocument (int racunId)
{
    showMessageOK (vindoro::kIconWarning, TRANS ("Racun"), TRANS ("Cannot retrieve invnum from database!"), this);
    vindoro::vlog ("Racun::reloadRacun", "Racun id je " + juce::String (racunId));
    // A fresh record takes the place of the one that carries the id nobody could load, and editing
    // is then switched off.
    racun = RacunRecord();
    racun.metoda = metodaObracuna;
    setEditInsert (false);
}

void Racun::showHeader()
{
    zaporednaValue = racun.zaporedna;
    tipValue = racun.tip;
    oznakaValue = racun.oznaka;
    sklicValue = racun.sklic;
    dobavnicaValue = racun.dobavnica;
    narocilnicaValue = racun.narocilnica;

    const std::pair<juce::PropertyComponent*, const juce::String*> dates[] = {
        { datumComp, &racun.datum }, { datumopravilaComp, &racun.datumopravila },
        { datumvaluteComp, &racun.datumvalute }, { datumprejetoComp, &racun.datumprejeto }
    };
    // A row that was not built, or is no calendar row, fails the cast and is passed over, so a
    // window with fewer date rows can use the same code.
    for (auto& [row, text] : dates)
        if (auto* picker = dynamic_cast<CalendarButtonPropertyComponent*> (row))
        {
            DateTime when;
            when = *text;
            picker->setDateTime (when.time);
        }
}

void Racun::showPaymentAndNotes()
{
    vindoro::vlog ("Racun::reloadRacun", "-----------------NALOZIMO NACIN PLACILA:" + juce::String (racun.nacinplacila));
    nacinplacilaValue = racun.nacinplacila;
    nacindostaveValue = racun.nacindostave;
    besediloValue = racun.besedilo;
    statusValue = racun.status;
    discountValue = formatDecimal2 (racun.popust.toDouble());
    placanavrednostValue = formatDecimal2 (racun.placanavrednost.toDouble());
    datumplacilaValue = shownDate (racun.datumplacila);
    seznamplacilValue = racun.seznamplacil;
    opombaplacilaValue = racun.opombaplacila;
}

void Racun::loadItems()
{
    if (postavke == nullptr)
        return;
    // A stored document shows its own lines; a new one starts with a copy of its source's.
    if (state.showsStored())
        postavke->reloadItems();
    else
        postavke->copyFromRacun (izvorniId);
}

RacunRecord Racun::recordWithShownDates() const
{
    // valueChanged has no branch for the four dates, so edits of them live in the pickers until
    // this copy collects them. A date without a picker keeps the record's text, and racun itself
    // is not touched.
    RacunRecord record = racun;
    const std::pair<juce::PropertyComponent*, juce::String*> dates[] = {
        { datumComp, &record.datum }, { datumopravilaComp, &record.datumopravila },
        { datumvaluteComp, &record.datumvalute }, { datumprejetoComp, &record.datumprejeto }
    };
    for (auto& [row, field] : dates)
        if (auto* picker = dynamic_cast<CalendarButtonPropertyComponent*> (row))
            *field = picker->getDateTime().toString();
    return record;
}

void Racun::offerCopyOf (int racunId)
{
    if (racunId < 1 || state.showsStored())
        return;
    juce::Array<juce::PropertyComponent*> offer;
    offer.add (new ActionButtonPropertyComponent (TRANS ("Podatki izbranega racuna"), TRANS ("Prenesi v novo"), [this, racunId]
    {
        vindoro::vlog ("Racun::offerCopyOf", "nov dokument iz id:" + juce::String (racunId));
        // A new document loaded from a stored one is made a copy of it, lines included.
        reloadRacun (racunId);
    }));
    // The header panel has one row more now, so the window is laid out again right after.
    glavaPanel.addProperties (offer);
    resized();
}

void Racun::reloadAfterChange (const juce::String& key)
{
    vindoro::vlog ("Racun::reloadAfterChange", "racun " + juce::String (racun.id) + ": " + key);
    // A document that is gone, or was never stored, has no row to load: the window keeps what it
    // shows.
    if (key == changedMeanwhile::kGone || racun.id < 1)
        return;
    // Both mode changes come before the load, because reloadRacun asks the state whether to show
    // the stored document or to make a new one from it.
    state.leaveCorrection();
    state.showAsStored();
    reloadRacun (racun.id);
    repaint();
}

void Racun::renumber (bool withLabel)
{
    state.renumber (withLabel, metodaObracuna, postavke);
}

void Racun::reloadStranke (SQLtoXml* db)
{
    // Works in two directions. With a query object the record's ids lead and the parties are
    // fetched for the buttons; without one the picked parties lead and their ids go into the
    // record. The first half returns before the second, so loading never applies a buyer's
    // discount or recalculates the lines' VAT.
    auto* buyerButton = dynamic_cast<StrankaValButton*> (kupecComp);
    auto* recipientButton = dynamic_cast<StrankaValButton*> (prejemnikComp);
    if (db != nullptr)
    {
        if (racun.kupecracun > 0)
        {
            kupec = getStrankaDetails (db, racun.kupecracun);
            if (buyerButton != nullptr)
                buyerButton->setStranka (kupec);
            // A new document that starts with a buyer (a copy of a chosen one, the cash desk's
            // remembered buyer) falls due as a buyer picked by hand makes it; a stored one keeps its date.
            if (racun.id < 1 && kupec.id > 0)
                showDueDateByBuyersTerm();
        }
        if (racun.kupecdostava <= 0)
            return;
        // When buyer and recipient are the same party, the one just fetched is reused and no
        // second query runs.
        prejemnik = racun.kupecdostava == kupec.id ? kupec : getStrankaDetails (db, racun.kupecdostava);
        if (recipientButton != nullptr)
            recipientButton->setStranka (prejemnik);
        return;
    }

    if (kupec.id > 0)
    {
        racun.kupecracun = kupec.id;
        if (DocumentState::isSale (racun.tip))
        {
            // In mode 1, the default, the buyer's discount becomes that of the whole document, and
            // valueChanged carries it into racun.popust. In other modes it is handed to the item
            // list.
            if (userInt ("racun_popust_mode", 1) == 1)
                discountValue = formatDecimal2 (kupec.popust.toDouble());
            else if (postavke != nullptr)
                postavke->setPopust (kupec.popust.toDouble());
        }
        showDueDateByBuyersTerm();
        urediDDV();
    }
    // A recipient picked by hand wins over the buyer and ends the method here.
    if (prejemnik.id > 0)
    {
        racun.kupecdostava = prejemnik.id;
        return;
    }
    // With no recipient picked, the goods go to the buyer, except for kind 6. prejemnik itself is
    // left unset, so the recipient can still follow when another buyer is chosen.
    if (kupec.id > 0 && racun.tip != 6)
    {
        racun.kupecdostava = kupec.id;
        if (recipientButton != nullptr)
            recipientButton->setStranka (kupec);
    }
}

void Racun::showDueDateByBuyersTerm()
{
    // Counts from the supply date in the picker, not from the record, so an edited date is
    // respected. 10 March with a term of 15 days gives 25 March; a term of 0 makes both dates
    // equal. If either row is missing nothing happens.
    auto* receive = dynamic_cast<CalendarButtonPropertyComponent*> (datumopravilaComp);
    auto* due = dynamic_cast<CalendarButtonPropertyComponent*> (datumvaluteComp);
    if (receive != nullptr && due != nullptr)
        due->setDateTime (addDays (receive->getDateTime().time, kupec.rokplacila));
}

void Racun::setStrankaIDN (StrankaRecord party, int slot)
{
    // The base class files the party under its slot first; then both slots are read back, 1 for
    // the buyer and 2 for the recipient, and taken into the document.
    StrankaListener::setStrankaIDN (party, slot);
    kupec = getStranka (1);
    prejemnik = getStranka (2);
    reloadStranke (nullptr);
}

//==============================================================================
void Racun::valueChanged (juce::Value& value)
{
    // The Value handed in need not be the member object itself, so the branches compare sources.
    // JUCE delivers these calls later, from the message loop: values set by a load arrive here
    // too, find the record already equal and change nothing.
    const char* method = "Racun::valueChanged";
    if (value.refersToSameSourceAs (dobavnicaValue))
        racun.dobavnica = value.toString();
    else if (value.refersToSameSourceAs (narocilnicaValue))
        racun.narocilnica = value.toString();
    else if (value.refersToSameSourceAs (besediloValue))
        racun.besedilo = value.toString();
    else if (value.refersToSameSourceAs (tipValue))
    {
        const int kind = (int) value.getValue();
        if (kind == racun.tip)
            return;
        racun.tip = kind;
        if (kind == 2)
            if (auto* notes = getIzjava())
                notes->addKlavzula4();
        // Numbers run per kind, so a new document moves to the next free one of its new kind. A
        // stored document keeps its number and label.
        if (! state.showsStored())
        {
            racun.zaporedna = getNextZaporedna (kind);
            zaporednaValue = racun.zaporedna;
            if (windowKind < 10)
            {
                // The label and the delivery note text are made from the record, so the kind and
                // the new number have to be in it first.
                racun.oznaka = makeRacunOznaka (racun, true);
                oznakaValue = racun.oznaka;
                racun.dobavnica = getDobavnica (racun);
                dobavnicaValue = racun.dobavnica;
                if (postavke != nullptr)
                    postavke->setRtip (kind);
            }
        }
        refreshTitle = true;
    }
    else if (value.refersToSameSourceAs (nacinplacilaValue))
    {
        const int id = (int) value.getValue();
        if (id == racun.nacinplacila)
            return;
        racun.nacinplacila = id;
        if (auto* chooser = dynamic_cast<NacinPlacila*> (nacinplacilaComp))
            racun.nacinplacilafurs = chooser->getFurs (id);
    }
    else if (value.refersToSameSourceAs (nacindostaveValue))
    {
        const int id = (int) value.getValue();
        if (id != racun.nacindostave)
            racun.nacindostave = id;
    }
    else if (value.refersToSameSourceAs (letoValue))
    {
        vindoro::vlog (method, "v leto");
        const int year = value.toString().trim().getIntValue();
        // Text that is no number reads as 0 and is refused like one out of range: "abc" gives 0,
        // "2025" passes. The field then gets the old year back, and the call this causes ends at
        // the comparison with racun.leto.
        if (year < 1 || year > 2499)
        {
            showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), TRANS ("Vrednost za letnik naj bo med 0 in 2500"), this);
            letoValue = racun.leto;
            return;
        }
        if (year == racun.leto)
            return;
        racun.leto = year;
        // The year takes part in the numbering as the kind does: number first, then the label and
        // the delivery note text made from it.
        if (! state.showsStored())
        {
            racun.zaporedna = getNextZaporedna (racun.tip);
            zaporednaValue = racun.zaporedna;
            racun.oznaka = makeRacunOznaka (racun, true);
            oznakaValue = racun.oznaka;
            racun.dobavnica = getDobavnica (racun);
            dobavnicaValue = racun.dobavnica;
        }
    }
    else if (value.refersToSameSourceAs (zaporednaValue))
    {
        const int number = (int) value.getValue();
        if (number == racun.zaporedna)
            return;
        // A number typed by hand goes into the record as it is; the label is not rebuilt from it
        // here.
        racun.zaporedna = number;
        refreshTitle = true;
    }
    else if (value.refersToSameSourceAs (vsotaValue))
        totalValue = formatDecimal2 ((double) vsotaValue.getValue());
    else if (value.refersToSameSourceAs (ddvValue))
    {
        vatValue = formatDecimal2 ((double) ddvValue.getValue());
        showVatMethod (*this, racun.metoda);
    }
    else if (value.refersToSameSourceAs (vsotaPopustValue) || value.refersToSameSourceAs (ddvPopustValue))
    {
        if (value.refersToSameSourceAs (vsotaPopustValue))
            vsotaPopustText = formatDecimal2 ((double) vsotaPopustValue.getValue());
        else
            ddvPopustText = formatDecimal2 ((double) ddvPopustValue.getValue());
        // The final sum adds the two rounded amounts, so that it is what the two fields show.
        const auto net = vindoro::Amount::fromStoredDouble ((double) vsotaPopustValue.getValue()).value_or (vindoro::Amount());
        // With 10.004 net and 2.204 VAT the fields show 10.00 and 2.20, and the sum is 12.20;
        // adding first would give 12.208 and show 12.21. A value that cannot be converted counts
        // as a default Amount.
        const auto vat = vindoro::Amount::fromStoredDouble ((double) ddvPopustValue.getValue()).value_or (vindoro::Amount());
        finalValue = formatDecimal2 ((net + vat).toDouble());
    }
    else if (value.refersToSameSourceAs (discountValue))
    {
        const auto percent = vindoro::Percent::fromStoredDouble (parseDecimal2 (value.toString())).value_or (vindoro::Percent());
        // Stops here when the percentage is unchanged, so a discount shown by a load does not make
        // the list calculate again.
        if (percent == racun.popust)
            return;
        racun.popust = percent;
        if (postavke != nullptr)
            postavke->updateTableContent();
    }
}

//==============================================================================
bool Racun::buttonAction (int code)
{
    const char* method = "Racun::buttonAction";
    // Cleared at each button press, so a setting missed in an earlier attempt does not decide
    // whether a later failure keeps the window open.
    settingToSet = false;
    // While a child window is open no button acts, not even cancel: the done flag is cleared and
    // the window stays.
    if (const int open = openChildIndex(); open >= 0)
    {
        vindoro::vlog (method, "okno idx:" + juce::String (open) + " je se odprto");
        setDoneFlag (false);
        return true;
    }
    switch (code)
    {
        case ButtonCode::ok: return okAction();
        case ButtonCode::cancel: return cancelAction();
        case ButtonCode::cancelAsk: return cancelActionAsk();
        case ButtonCode::print:
            if (const auto refusal = state.printRefusal(); refusal.isNotEmpty())
                return refuseWhileCorrecting (refusal);
            return printAction();
        case ButtonCode::saveItem:
            if (const auto refusal = state.saveButtonRefusal(); refusal.isNotEmpty())
                return refuseWhileCorrecting (refusal);
            return saveAction();
        default: break;
    }
    notifyKWindowListener();
    vindoro::vlog (method, "edit what inherits from VindorWindowAction::buttonAction");
    return true;
}

bool Racun::refuseWhileCorrecting (const juce::String& key)
{
    // Returns true although nothing was done, since the box has already given the reason and no
    // error text is set.
    setDoneFlag (false);
    showMessageOK (vindoro::kIconInformation, TRANS ("Opozorilo"), TRANS (key), this);
    return true;
}

juce::String Racun::shownHeader() const
{
    // The text serves for comparison with headerAsLoaded. The line break between the fields keeps
    // "12" and "3" apart from "1" and "23".
    juce::StringArray shown;
    for (auto* v : { &tipValue, &letoValue, &zaporednaValue, &oznakaValue, &narocilnicaValue, &nacindostaveValue,
                     &nacinplacilaValue, &dobavnicaValue, &discountValue, &besediloValue, &statusValue, &placanavrednostValue,
                     &datumplacilaValue, &seznamplacilValue, &opombaplacilaValue, &sklicValue })
        shown.add (v->toString());
    for (auto* row : { datumComp, datumopravilaComp, datumvaluteComp, datumprejetoComp })
        if (auto* picker = dynamic_cast<CalendarButtonPropertyComponent*> (row))
            shown.add (picker->getDateTime().toString());
    // The parties by their ids: the buttons' address texts follow them.
    shown.add (juce::String (racun.kupecracun));
    shown.add (juce::String (racun.kupecdostava));
    return shown.joinIntoString ("\n");
}

bool Racun::holdsUnsavedWork() const
{
    if (correctMode)
        return true;
    if (postavke != nullptr)
        if (auto* rows = postavke->getData())
            for (auto* row : rows->getChildIterator())
            {
                // A line added and struck out again was never stored: nothing of it is lost.
                const bool struckOut = row->getBoolAttribute ("deleted");
                // So a stored line struck out, a new line and a changed line each count as work,
                // while a line as it was loaded does not.
                if (struckOut ? ! row->getBoolAttribute ("inserted")
                              : row->getBoolAttribute ("inserted") || row->getBoolAttribute ("modified"))
                    return true;
            }
    // Compares contents and not the fact of an edit: a field changed and then changed back asks no
    // question.
    return shownHeader() != headerAsLoaded;
}

bool Racun::cancelActionAsk()
{
    if (editable && holdsUnsavedWork())
    {
        // Answer 1 goes on to close; with another answer the done flag is cleared and the window
        // stays as it was.
        const int answer = askBeforeClosing (this);
        if (answer != 1)
        {
            setDoneFlag (false);
            return true;
        }
    }
    return cancelAction();
}

bool Racun::cancelAction()
{
    const char* method = "Racun::cancelAction";
    // Without a correction there is nothing to undo in the stock, so the window closes at once.
    // Whether unsaved edits matter is asked before, in cancelActionAsk.
    if (! correctMode)
    {
        setDoneFlag (true);
        notifyKWindowListener();
        return true;
    }
    vindoro::vlog (method, "moramo spraviti nazaj");
    setDoneFlag (false);
    if (postavke == nullptr)
        return false;

    // The lines on screen come back when the stock cannot be booked again: the correction goes on.
    std::unique_ptr<juce::XmlElement> shown;
    // A deep copy, because reloadItems replaces the list's rows with the stored ones.
    if (auto* rows = postavke->getResult())
        shown = std::make_unique<juce::XmlElement> (*rows);
    // abandonCorrection is handed the list, which therefore has to hold the lines as stored and
    // not the corrected ones on the screen.
    postavke->reloadItems();

    const auto outcome = DocumentCorrection::abandonCorrection (racun, *postavke, jeTerjatevObveznost (racun.id));
    if (! outcome.ok)
    {
        if (outcome.error == DocumentCorrection::kNotInCorrection || changedMeanwhile::isChangeKey (outcome.error))
        {
            // Finished, taken over or written elsewhere: what this window shows is no longer the
            // correction it began.
            reloadAfterChange (outcome.error);
            setErrorMessage (TRANS (outcome.error));
            return false;
        }
        if (shown != nullptr)
            postavke->attach (std::move (shown));
        // Brings the table and its sums in line with the corrected lines just put back.
        postavke->updateTableContent();
        setErrorMessage (TRANS (outcome.error));
        return false;
    }
    setDoneFlag (true);
    notifyKWindowListener();
    return true;
}


std::unique_ptr<juce::XmlElement> Racun::selectRacun (const juce::String& condition)
{
    // With the row's stamp: what the window later writes over must still be what it loaded.
    const juce::String sql = racunRecordSelectWithStamp (condition);
    // Uses the item list's query object where there is a list; the base-only window queries
    // through a temporary one.
    if (postavke != nullptr)
        return postavke->sqlFetch (sql);
    SQLtoXml own;
    return own.sqlFetch (sql);
}

bool Racun::jeTerjatevObveznost (int racunId)
{
    return state.isClaimOrLiability (racunId, postavke);
}

namespace
{
/** Every row's attributes as they were, to put back in place when the save does not commit (the
    elements stay the same, so what the list remembers of them still holds). */
struct RowsBefore
{
    explicit RowsBefore (juce::XmlElement* data)
    {
        if (data != nullptr)
            for (auto* row : data->getChildIterator())
                saved.emplace_back (row, std::make_unique<juce::XmlElement> (*row));
    }
    void restore (juce::XmlElement* data)
    {
        if (data == nullptr)
            return;
        // Rows are matched by address. A row added to the list after the copy was taken has no
        // match and stays as it is.
        for (auto* row : data->getChildIterator())
            for (auto& [element, copy] : saved)
                if (element == row)
                {
                    // Clearing first also removes attributes the save added, which setting the old
                    // ones alone would leave behind.
                    row->removeAllAttributes();
                    for (int i = 0; i < copy->getNumAttributes(); ++i)
                        row->setAttribute (copy->getAttributeName (i), copy->getAttributeValue (i));
                }
    }
    // The element pointers are compared and not owned; the copies beside them belong to this
    // struct.
    std::vector<std::pair<juce::XmlElement*, std::unique_ptr<juce::XmlElement>>> saved;
};
} // namespace

bool Racun::saveAction()
{
    setDoneFlag (false);
    if (const auto locked = state.writeRefusal(); locked.isNotEmpty())
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Message"), TRANS (locked));
        return true;
    }
    if (postavke == nullptr)
        return false;

    // The save works on a copy, so after a failure racun still holds what it held before.
    RacunRecord record = recordWithShownDates();

    // Has to be taken before saveDocument, which works on the list's own rows.
    RowsBefore rowsBefore (postavke->getData());
    auto failed = [&] {
        rowsBefore.restore (postavke->getData());
        setErrorMessage (TRANS ("Napaka pri shranjevanju racuna"));
        return false;
    };

    juce::String refusal;
    if (! saveDocument (record, *postavke, jeTerjatevObveznost (racun.id), false, &refusal))
    {
        if (! changedMeanwhile::isChangeKey (refusal))
            return failed();
        // Comes before the reload, because reloadAfterChange leaves at once when the document is
        // gone, and the rows then have to be as the person left them.
        rowsBefore.restore (postavke->getData());
        reloadAfterChange (refusal);
        setErrorMessage (TRANS (refusal));
        return false;
    }

    // The window adopts the record after the save has succeeded, and the fields then show the
    // number, label and delivery note text it was stored with.
    racun = record;
    zaporednaValue = racun.zaporedna;
    oznakaValue = racun.oznaka;
    dobavnicaValue = racun.dobavnica;

    postavke->reloadItems();
    postavke->correctKolicinaSigns();
    // The document is already stored at this point: false here reports lines the stock does not
    // cover, not a save undone. Claims and liabilities skip the check.
    if (! jeTerjatevObveznost (racun.id) && postavke->preveriZaloge() > 0)
    {
        // The qualified name calls the base list's update directly, without going through an
        // override.
        postavke->PregledBaze::updateTableContent();
        postavke->repaint();
        setErrorMessage (TRANS ("artiklov ni na zalogi"));
        return false;
    }
    postavke->updateTableContent();
    postavke->repaint();
    // The saved header becomes the new baseline, so closing right after a save asks nothing about
    // it.
    takeHeaderAsLoaded();
    return true;
}
