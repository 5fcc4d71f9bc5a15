#include "invoices/gui/Racun.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/LookAndFeel_Vindor.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentSaving.h"
#include "invoices/ItemVat.h"
#include "invoices/RacunNumbering.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/NacinDostave.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/RacunStatus.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/StrankaValButton.h"
#include "vat/DDV.h"
#include "warehouse/gui/OdprtoEditArtikel.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladiscePrejeti.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/RTextPropertyComponent.h"
#include "widgets/RowNamesWholeLook.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
constexpr int kPartyMask = 8;   // the parties a document may name
constexpr int kPrintDialogCode = 124;
constexpr int kCorrectInvoice = 122;
constexpr int kCancelInvoice = 123;
// The tool bar's action codes that open a picker and those that add a line of their own kind.
constexpr int kAddGoods = 2, kAddOther = 3, kAddBulkWine = 4;
constexpr int kDeleteLine = 119, kDeleteAllLines = 120;

bool isSale (int tip)
{
    return tip == 0 || tip == 1 || tip == 2;
}

bool takesWineIn (int tip)
{
    return tip == 2 || tip == 10;
}

/** `from` plus whole days, at the same time of day also across a change of summer time. */
juce::Time addDays (juce::Time from, int days)
{
    auto moved = from + juce::RelativeTime::days (days);
    int shift = from.getHours() - moved.getHours();
    if (shift > 12)
        shift -= 24;
    if (shift < -12)
        shift += 24;
    return moved + juce::RelativeTime::hours (shift);
}

int userInt (const char* key, int fallback)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getIntValue (key, fallback) : fallback;
}

// The key names the row for the code that enables, disables or reads it; the shown name is its translation.
template <typename Row>
Row* keyed (Row* row, const char* key)
{
    row->setComponentID (key);
    return row;
}

/** The VAT row's hint: how the document's own method rounds its VAT (a document keeps the method
    it was made with, whatever the setting says now). */
void showVatMethod (juce::Component& window, int metoda)
{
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
    if (auto* row = dynamic_cast<juce::SettableTooltipClient*> (find (window)))
        row->setTooltip (juce::translate ("metoda_hint_" + juce::String (metoda)));
}
} // namespace

Racun::toolbox::toolbox (const juce::Array<juce::Component*>& b)
    : buttons (b), preferredWidth (5 * (defaultRowHeight() + 2)), rowHeight (defaultRowHeight())
{
    // Wide enough for the longest caption ("Storniraj dokument") beside the scroll bar the box
    // shows when its rows are taller than the tool bar.
    for (auto* button : buttons)
        if (auto* text = dynamic_cast<juce::TextButton*> (button))
            preferredWidth = juce::jmax (preferredWidth, text->getBestWidthForHeight (rowHeight) + 4 + scrollBarRoom());
    for (auto* button : buttons)
        addAndMakeVisible (button);
}

int Racun::toolbox::shownRowsHeight() const
{
    int rows = 0;
    for (auto* button : buttons)
        rows += button->isVisible() ? 1 : 0;
    return rows * (rowHeight + 2);
}

int Racun::toolbox::scrollBarRoom() const
{
    return getLookAndFeel().getDefaultScrollbarWidth();
}

void Racun::toolbox::resized()
{
    vindoro::vlog ("Racun::toolbox::resized", "inside");
    const int h = rowHeight, w = preferredWidth;
    setBounds (getX(), getY(), w, (h + 2) * buttons.size());
    int y = 2;
    for (auto* button : buttons)
    {
        if (! button->isVisible())
            continue;
        button->setBounds (2, y, juce::jmax (0, w - 4 - scrollBarRoom()), h < 3 ? 0 : h - 2);
        y += h + 2;
    }
    vindoro::vlog ("Racun::toolbox::resized", "done");
}

Racun::Racun (int racunId, int tip)
    : Racun (tip)
{
    postavke = new PregledBazePostavka (this, editable);

    buildFields();
    for (auto* panel : std::initializer_list<juce::Component*> { &placiloPanel, &opombePlacilaPanel, &vsotaPanel,
                                                                 &opombePanel, &glavaPanel, &narociloPanel, &kupecPanel,
                                                                 postavke })
        addAndMakeVisible (panel);
    rowNamesWhole = std::make_unique<RowNamesWholeLook> (2.0f / 3.0f);
    for (auto* panel : { &glavaPanel, &kupecPanel, &narociloPanel, &vsotaPanel, &placiloPanel })
        panel->setLookAndFeel (rowNamesWhole.get());

    buildToolbar();
    loadAndListen (racunId);

    fuId = zoi = eor = juce::String();

    if (racunId < 1)
    {
        nacinplacilaValue = 5; // NP_TRR
        const int dostava = userInt ("Racun:nacindostave", 0);
        const int chosen = dostava >= 1 ? dostava : 5;
        nacindostaveValue = chosen;
        racun.nacindostave = chosen;
    }

    setSize (800, 800);
}

Racun::Racun (int tip)
    : StrankaListener (2), state (tip)
{
    metodaObracuna = userInt ("metoda_obracuna", 1);
    kupec.id = 0;
    prejemnik.id = 0;
    setSize (800, 800);
}

Racun::~Racun()
{
    for (auto* panel : { &glavaPanel, &kupecPanel, &narociloPanel, &vsotaPanel, &placiloPanel })
        panel->setLookAndFeel (nullptr);
    fiscalQrImage.reset();
    toolbar.setViewedComponent (nullptr, true);
    delete postavke;
    postavke = nullptr;
    vindoro::vlog ("Racun::~Racun", "in the destructor of Racun");
}

void Racun::buildFields()
{
    {
        const auto kinds = makeRacunTipChoices();
        tipComp = keyed (new VindorChoicePropertyComponent (tipValue, TRANS ("invoicetype"), kinds.texts, kinds.codes),
                         "invoicetype");
        letoComp = keyed (new VindorTextPropertyComponent (letoValue, TRANS ("Racun_Letnik"), 200, false), "Racun_Letnik");
        oznakaComp = keyed (new VindorTextPropertyComponent (oznakaValue, TRANS ("izdaniracuni_oznaka"), 200, false),
                            "izdaniracuni_oznaka");
        oznakaComp->setEnabled (false);
        datumComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Invoice date"), this, 1), "Invoice date");
        datumopravilaComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Receive date"), this, 2), "Receive date");
        datumvaluteComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Due date"), this, 3), "Due date");
        glavaPanel.addProperties ({ tipComp, letoComp, oznakaComp, datumComp, datumopravilaComp, datumvaluteComp });
    }
    {
        narocilnicaComp = keyed (new VindorTextPropertyComponent (narocilnicaValue, TRANS ("Order nr."), 200, false),
                                 "Order nr.");
        datumprejetoComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Order nr. date"), this, 4), "Order nr. date");
        narociloPanel.addSection (TRANS ("Order nr. section"), { narocilnicaComp, datumprejetoComp }, false);
        nacindostaveComp = keyed (NacinDostave::loadAndCreate (nacindostaveValue, TRANS ("Nacin dostave")), "Nacin dostave");
        prejemnikComp = keyed (new StrankaValButton (kPartyMask, prejemnikValue, TRANS ("Prejemnik"), this, 2, 2),
                               "Prejemnik");
        narociloPanel.addProperties ({ nacindostaveComp, prejemnikComp });
    }
    {
        kupecComp = keyed (new StrankaValButton (kPartyMask, kupecValue, TRANS ("Kupec"), this, 1, 1), "Kupec");
        nacinplacilaComp = keyed (NacinPlacila::loadAndCreate (nacinplacilaValue, TRANS ("Nacin placila")), "Nacin placila");
        dobavnicaComp = keyed (new VindorTextPropertyComponent (dobavnicaValue, TRANS ("Delivery nr."), 200, false),
                               "Delivery nr.");
        kupecPanel.addProperties ({ kupecComp, nacinplacilaComp, dobavnicaComp });
    }
    buildClosingPanels (formatDecimal2 (0.0));
}

void Racun::buildClosingPanels (const juce::String& noDiscount)
{
    {
        auto* total = keyed (new RTextPropertyComponent (totalValue, TRANS ("Total")), "Total");
        total->setEnabled (false);
        auto* vat = keyed (new RTextPropertyComponent (vatValue, TRANS ("Vat")), "Vat");
        vat->setEnabled (false);
        discountValue = noDiscount;
        discountComp = keyed (new RTextPropertyComponent (discountValue, TRANS ("Discount")), "Discount");
        auto* finalRow = keyed (new RTextPropertyComponent (finalValue, TRANS ("Final")), "Final");
        finalRow->setEnabled (false);
        vsotaPanel.addProperties ({ total, vat, discountComp, finalRow });
    }
    {
        // The notes with the VAT-clause chooser: the row writes the document's notes value.
        besediloComp = keyed (new IzjavaValButton (besediloValue, TRANS ("Opombe"), this), "Opombe");
        opombePanel.addProperties ({ besediloComp });
    }
    {
        statusComp = keyed (RacunStatus::loadAndCreate (statusValue, TRANS ("Stanje racuna")), "Stanje racuna");
        placanavrednostComp = keyed (new RTextPropertyComponent (placanavrednostValue, TRANS ("Placana vrednost")),
                                     "Placana vrednost");
        datumplacilaComp = keyed (new VindorTextPropertyComponent (datumplacilaValue, TRANS ("Placano dne"), 200, false),
                                  "Placano dne");
        seznamplacilComp = keyed (new VindorTextPropertyComponent (seznamplacilValue, TRANS ("Seznam placil"), 200, false),
                                  "Seznam placil");
        placiloPanel.addProperties ({ statusComp, placanavrednostComp, datumplacilaComp, seznamplacilComp });
        opombaplacilaComp = keyed (new VindorTextPropertyComponent (opombaplacilaValue, TRANS ("Opombe placila"), 1000, true),
                                   "Opombe placila");
        opombePlacilaPanel.addProperties ({ opombaplacilaComp });
    }
}

juce::String Racun::shownDate (const juce::String& stored)
{
    if (! DateTime::isValidText (stored))
        return stored;
    DateTime when;
    when = stored;
    return when.time.formatted (TRANS ("%Y-%m-%d"));
}

void Racun::loadAndListen (int racunId)
{
    for (auto* v : { &vsotaValue, &ddvValue, &vsotaPopustValue, &ddvPopustValue })
        v->addListener (this);
    postavke->vsotaValue.referTo (vsotaValue);
    postavke->ddvValue.referTo (ddvValue);
    postavke->vsotaPopustValue.referTo (vsotaPopustValue);
    postavke->ddvPopustValue.referTo (ddvPopustValue);

    reloadRacun (racunId);
    showVatMethod (*this, racun.metoda);

    // The label and the payment reference are read when the document is saved or issued.
    for (auto* v : { &tipValue, &letoValue, &zaporednaValue, &nacindostaveValue, &nacinplacilaValue, &dobavnicaValue,
                     &narocilnicaValue, &discountValue, &besediloValue })
        v->addListener (this);
}

void Racun::buildToolbar()
{
    buildToolbar ({ { "DodajArtikel", 2 },     { "DodajVino", 4 },         { "DodajDrugo", 3 },
                    { "DodajStoritev", 5 },    { "DodajProsto", 6 },       { "Samoobdavcitev", 7 },
                    { "DeletePostavko", 119 }, { "DeletePostavkoVse", 120 }, { "CorrectInvoice", 122 },
                    { "CancelInvoice", 123 } });
}

void Racun::buildToolbar (std::initializer_list<ToolbarItem> items)
{
    for (const auto& item : items)
    {
        auto* button = itemButtons.add (new juce::TextButton (juce::translate (item.key)));
        button->setName (juce::translate (item.key));
        if (item.tooltip != nullptr)
            button->setTooltip (juce::translate (item.tooltip));
        buttonCodes.add (item.code);
    }
    for (auto* button : itemButtons)
    {
        button->addListener (this);
        buttonWindows.add (KWindowRef());
        button->setWantsKeyboardFocus (true);
    }
    buttonCodes.add (kPrintDialogCode); // the print dialog's slot has no button
    buttonWindows.add (KWindowRef());

    toolbar.setScrollBarsShown (true, false);
    addAndMakeVisible (toolbar);
    juce::Array<juce::Component*> shown;
    for (auto* button : itemButtons)
        shown.add (button);
    toolbar.setViewedComponent (new toolbox (shown), true);
}

Racun::LayoutInput Racun::currentLayoutInput() const
{
    LayoutInput in;
    in.width = getWidth();
    in.height = getHeight();
    in.glavaHeight = glavaPanel.getTotalContentHeight();
    in.kupecHeight = kupecPanel.getTotalContentHeight();
    in.narociloHeight = narociloPanel.getTotalContentHeight();
    in.vsotaHeight = vsotaPanel.getTotalContentHeight();
    in.opombeHeight = opombePanel.getTotalContentHeight();
    in.placiloHeight = placiloPanel.getTotalContentHeight();
    in.opombePlacilaHeight = opombePlacilaPanel.getTotalContentHeight();
    in.status = racun.status;
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        in.toolboxWidth = box->getPreferredWidth();
    return in;
}

void Racun::resized()
{
    layout = computeLayout (currentLayoutInput());
    glavaPanel.setBounds (layout.glava);
    kupecPanel.setBounds (layout.kupec);
    narociloPanel.setBounds (layout.narocilo);
    opombePanel.setBounds (layout.opombe);
    vsotaPanel.setBounds (layout.vsota);
    placiloPanel.setBounds (layout.placilo);
    opombePlacilaPanel.setBounds (layout.opombePlacila);
    // Until the document is paid the layout gives the payment panels no room: hidden, not
    // squeezed to nothing with their rows still there.
    placiloPanel.setVisible (! layout.placilo.isEmpty());
    opombePlacilaPanel.setVisible (! layout.opombePlacila.isEmpty());
    toolbar.setBounds (layout.toolbar);
    if (postavke != nullptr)
        postavke->setBounds (layout.items);
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        box->setSize (layout.toolbar.getWidth(), box->getHeight());
}

void Racun::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    if (refreshTitle)
        updateTitle();
    if (fiscalQrImage != nullptr)
    {
        // Below the buttons the tool bar shows, never over them.
        auto area = layout.toolbar.reduced (4);
        if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
            area.removeFromTop (juce::jmin (area.getHeight(), box->shownRowsHeight()));
        fiscalQrImage->drawWithin (g, area.toFloat(), juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom, 1.0f);
    }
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

    izvorniId = racun.id;
    if (! state.showsStored())
        state.makeNewDocument (racunId < 0, metodaObracuna, postavke);

    letoValue = racun.leto;
    if (! state.isIssued())
        renumber (true);
    showHeader();
    {
        // A query object of its own: the party look-up replaces the rows of the object it runs on.
        SQLtoXml parties;
        reloadStranke (&parties);
    }
    showPaymentAndNotes();
    loadItems();

    resized();
    setEditInsert (state.editsAfterLoad());
    refreshTitle = true;
}

bool Racun::loadStoredRecord (int racunId)
{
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
    racun.id = racunId;
    if (auto* settings = getUserSettings())
        settings->setValue ("Racun:id", racunId);
    if (found && m_terjatevobveznost == DocumentState::kClaimUndecided)
        jeTerjatevObveznost (racunId);
    return found;
}

void Racun::showMissingDocument (int racunId)
{
    showMessageOK (vindoro::kIconWarning, TRANS ("Racun"), TRANS ("Cannot retrieve invnum from database!"), this);
    vindoro::vlog ("Racun::reloadRacun", "Racun id je " + juce::String (racunId));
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

void Racun::reloadAfterChange (const juce::String& key)
{
    vindoro::vlog ("Racun::reloadAfterChange", "racun " + juce::String (racun.id) + ": " + key);
    if (key == changedMeanwhile::kGone || racun.id < 1)
        return;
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
    auto* buyerButton = dynamic_cast<StrankaValButton*> (kupecComp);
    auto* recipientButton = dynamic_cast<StrankaValButton*> (prejemnikComp);
    if (db != nullptr)
    {
        if (racun.kupecracun > 0)
        {
            kupec = getStrankaDetails (db, racun.kupecracun);
            if (buyerButton != nullptr)
                buyerButton->setStranka (kupec);
        }
        if (racun.kupecdostava <= 0)
            return;
        prejemnik = racun.kupecdostava == kupec.id ? kupec : getStrankaDetails (db, racun.kupecdostava);
        if (recipientButton != nullptr)
            recipientButton->setStranka (prejemnik);
        return;
    }

    if (kupec.id > 0)
    {
        racun.kupecracun = kupec.id;
        if (isSale (racun.tip))
        {
            if (userInt ("racun_popust_mode", 1) == 1)
                discountValue = formatDecimal2 (kupec.popust.toDouble());
            else if (postavke != nullptr)
                postavke->setPopust (kupec.popust.toDouble());
        }
        auto* receive = dynamic_cast<CalendarButtonPropertyComponent*> (datumopravilaComp);
        auto* due = dynamic_cast<CalendarButtonPropertyComponent*> (datumvaluteComp);
        if (receive != nullptr && due != nullptr)
            due->setDateTime (addDays (receive->getDateTime().time, kupec.rokplacila));
        urediDDV();
    }
    if (prejemnik.id > 0)
    {
        racun.kupecdostava = prejemnik.id;
        return;
    }
    if (kupec.id > 0 && racun.tip != 6)
    {
        racun.kupecdostava = kupec.id;
        if (recipientButton != nullptr)
            recipientButton->setStranka (kupec);
    }
}

void Racun::setStrankaIDN (StrankaRecord party, int slot)
{
    StrankaListener::setStrankaIDN (party, slot);
    kupec = getStranka (1);
    prejemnik = getStranka (2);
    reloadStranke (nullptr);
}

void Racun::setEditInsert (bool edit)
{
    vindoro::vlog ("Racun::setEditInsert", edit ? "edit enabled" : "edit NOT enabled");
    if (postavke != nullptr)
        postavke->setEditable (edit);
    if (tipComp != nullptr)
        tipComp->setEnabled (state.kindChoosable (edit));
    for (auto* row : { letoComp, zaporednaComp, datumComp, datumopravilaComp, datumvaluteComp, datumprejetoComp, kupecComp,
                       nacindostaveComp, prejemnikComp, nacinplacilaComp })
        if (row != nullptr)
            row->setEnabled (edit);
    if (! edit)
        for (auto* row : { oznakaComp, sklicComp })
            if (row != nullptr)
                row->setEnabled (false);
    for (auto* row : { dobavnicaComp, narocilnicaComp, discountComp, besediloComp, statusComp, placanavrednostComp,
                       datumplacilaComp, seznamplacilComp, opombaplacilaComp })
        if (row != nullptr)
            row->setEnabled (edit);

    for (int i = 0; i < itemButtons.size(); ++i)
    {
        const int code = buttonCodes[i];
        bool on = edit;
        if (code == kCorrectInvoice)
            on = state.correctionOffered (edit);
        else if (code == kCancelInvoice)
            on = state.cancellationOffered (edit);
        itemButtons[i]->setEnabled (on);
        itemButtons[i]->setVisible (on);
    }
    layOutToolbox();

    const bool changed = editable != edit;
    editable = edit;
    if (changed)
    {
        resized();
        repaint();
    }
}

void Racun::layOutToolbox()
{
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        box->resized();
}

//==============================================================================
void Racun::valueChanged (juce::Value& value)
{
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
        if (! state.showsStored())
        {
            racun.zaporedna = getNextZaporedna (kind);
            zaporednaValue = racun.zaporedna;
            if (windowKind < 10)
            {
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
        if (year < 1 || year > 2499)
        {
            showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), TRANS ("Vrednost za letnik naj bo med 0 in 2500"), this);
            letoValue = racun.leto;
            return;
        }
        if (year == racun.leto)
            return;
        racun.leto = year;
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
        const auto vat = vindoro::Amount::fromStoredDouble ((double) ddvPopustValue.getValue()).value_or (vindoro::Amount());
        finalValue = formatDecimal2 ((net + vat).toDouble());
    }
    else if (value.refersToSameSourceAs (discountValue))
    {
        const auto percent = vindoro::Percent::fromStoredDouble (parseDecimal2 (value.toString())).value_or (vindoro::Percent());
        if (percent == racun.popust)
            return;
        racun.popust = percent;
        if (postavke != nullptr)
            postavke->updateTableContent();
    }
}

//==============================================================================
int Racun::openChildIndex() const
{
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (buttonWindows.getReference (i).get() != nullptr)
            return i;
    return -1;
}

IzjavaValButton* Racun::getIzjava() const
{
    return dynamic_cast<IzjavaValButton*> (besediloComp);
}

void Racun::buttonClicked (juce::Button* button)
{
    const char* method = "Racun::buttonClicked";
    if (const int open = openChildIndex(); open >= 0)
    {
        vindoro::vlog (method, "okno idx:" + juce::String (open) + " je se odprto");
        if (auto* window = dynamic_cast<juce::Component*> (buttonWindows.getReference (open).get()))
            window->toFront (true);
        return;
    }
    if (dynamic_cast<juce::TextButton*> (button) == nullptr)
        return;
    const int index = itemButtons.indexOf (button);
    if (index < 0)
    {
        vindoro::vlog (method, "FATAL ERROR: buttons index -1");
        return;
    }
    const int code = buttonCodes[index];
    if (postavke == nullptr)
    {
        vindoro::vlog (method, "ERROR:tableitems ni dolocen");
        return;
    }

    if (code == kCorrectInvoice)
        return correctInvoice();
    if (code == kCancelInvoice)
        return cancelInvoice();
    if (code == kAddGoods || code == kAddOther)
        openGoodsPicker (index);
    else if (code == kAddBulkWine)
        openBulkWinePicker (index);
    else if (code == kDeleteLine)
        postavke->deleteAction();
    else if (code == kDeleteAllLines)
        postavke->deleteAllAction();
    else if ((code >= 5 && code <= 7) || (code >= 101 && code <= 118))
        addFreeLine (code);
    else
    {
        vindoro::vlog (method, "ERROR: ActionType " + juce::String (code) + " not recognized");
        return;
    }
    vindoro::vlog (method, "konec akcij");
}

void Racun::openGoodsPicker (int index)
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    if (takesWineIn (racun.tip))
        addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("Select"), ButtonCode::select, false, true);
    buttonWindows.set (index, launchSkladisceViewer (TRANS ("DodajArtikel"), this, this));
}

void Racun::openBulkWinePicker (int index)
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    const bool claim = jeTerjatevObveznost (racun.id);
    OdprtoEditArtikel* editor = nullptr;
    juce::String title;
    if (takesWineIn (racun.tip) && ! claim)
    {
        addButton (TRANS ("DeleteVino"), ButtonCode::remove);
        addButton (TRANS ("EditVino"), ButtonCode::edit);
        addButton (TRANS ("InsertVino"), ButtonCode::insert);
        addButton (TRANS ("ZakljuciOdprto"), ButtonCode::ok);
        editor = new OdprtoEditArtikel (true, false);
        title = TRANS ("DodajVinoNovo");
    }
    else
    {
        addButton (TRANS ("ZakljuciOdprto"), ButtonCode::ok);
        editor = new OdprtoEditArtikel (false, claim);
        title = TRANS ("DodajVino");
    }
    buttonWindows.set (index, VindorWindow::launchNormal (title, editor, this, this));
}

void Racun::addFreeLine (int code)
{
    const auto choices = makeDodajButtonChoices();
    const auto name = choices.getText (code);
    postavke->insertAction (code, juce::translate ("ident_" + name), juce::translate ("opis_" + name));
    urediDDV();
}

void Racun::focusLastEditor()
{
    if (postavke != nullptr)
        if (auto* editor = postavke->getLastEditor())
            if (editor->isShowing())
                editor->grabKeyboardFocus();
}

void Racun::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "Racun::changeListenerCallback";
    int index = -1;
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (auto* window = buttonWindows.getReference (i).get(); window != nullptr && window == source)
            index = i;
    if (index < 0)
    {
        vindoro::vlog (method, "FATAL ERROR: kwindows index -1");
        return;
    }
    auto* child = buttonWindows.getReference (index).get();
    const int code = buttonCodes[index];
    const int exitValue = child->getExitValue();
    if (exitValue == ButtonCode::cancel || exitValue == ButtonCode::cancelAsk)
        buttonWindows.set (index, KWindowRef());

    if (code == kPrintDialogCode)
    {
        buttonWindows.set (index, KWindowRef());
        if (myWindow != nullptr && myWindow->getExitValue() == ButtonCode::ok)
            notifyKWindowListener();
        return;
    }
    if (code == kAddGoods || code == kAddOther)
    {
        if (exitValue == ButtonCode::edit)
        {
            // A received document may take goods that no warehouse holds yet: the receiving window.
            child->closeKW();
            clearButtons();
            addButton (TRANS ("Close"), ButtonCode::cancel);
            addButton (TRANS ("Insert"), ButtonCode::insert);
            addButton (TRANS ("Select"), ButtonCode::select);
            buttonWindows.set (index, launchSkladiscePrejeti (TRANS ("DodajDrugo"), this, this));
        }
        else if (exitValue == ButtonCode::select)
        {
            vindoro::vlog (method, "artikel select action");
            takeGoods (*child);
            focusLastEditor();
            child->closeKW();
            buttonWindows.set (index, KWindowRef());
        }
        return;
    }
    if (code == kAddBulkWine)
    {
        if (exitValue == ButtonCode::ok)
        {
            vindoro::vlog (method, "vino select action");
            takeBulkWine (*child);
        }
        buttonWindows.set (index, KWindowRef());
    }
}

void Racun::takeGoods (KWindow& child)
{
    auto* content = child.getAction();
    Hramba entry;
    if (auto* viewer = dynamic_cast<SkladisceViewer*> (content))
    {
        auto* canvas = viewer->getCanvas();
        if (canvas == nullptr || canvas->isEmpty() || canvas->getCurrent() == nullptr)
            return;
        entry = canvas->getCurrentHramba();
    }
    else if (auto* receiving = dynamic_cast<SkladiscePrejeti*> (content))
        entry = receiving->getHramba();
    else
        return;
    postavke->setIDN (entry, 1);
    postavke->insertArtikel (racun);
    urediDDV();
}

void Racun::takeBulkWine (KWindow& child)
{
    auto* editor = dynamic_cast<OdprtoEditArtikel*> (child.getAction());
    if (editor == nullptr)
        return;
    postavke->setPosodaIDN (editor->getPosoda(), 1);
    postavke->setIDN (editor->getHramba(), 1);
    postavke->insertVino (racun);
    urediDDV();
    focusLastEditor();
}

//==============================================================================
void Racun::urediDDV()
{
    vindoro::vlog ("Racun::urediDDV", "here");
    if (postavke == nullptr || ! isSale (racun.tip))
        return;
    if (getPodjetje().tipdavka)
        urediDDVPoKupcu();
    else if (postavke->getNumRows() > 0)
        moveItemsVat (vindoro::kVatKindNotLiable);
    vindoro::vlog ("Racun::urediDDV", "done");
}

void Racun::urediDDVPoKupcu()
{
    if (postavke == nullptr)
        return;
    const auto decision = vindoro::vatForBuyer (racun.tip, true, kupec, postavke->getNumRows() > 0);
    switch (decision.target)
    {
        case vindoro::ItemVatTarget::unchanged: return;
        case vindoro::ItemVatTarget::local: postavke->urediDDVLokalno(); break;
        case vindoro::ItemVatTarget::eu: moveItemsVat (vindoro::kVatKindEu); break;
        case vindoro::ItemVatTarget::outsideEu: moveItemsVat (vindoro::kVatKindOutsideEu); break;
        case vindoro::ItemVatTarget::notLiable: moveItemsVat (vindoro::kVatKindNotLiable); break;
    }
    if (decision.clause >= 0)
        if (auto* notes = getIzjava())
            notes->setKlavzulaDobave (decision.clause);
    postavke->updateTableContent();
}

void Racun::moveItemsVat (int kind)
{
    bool found = true;
    if (kind == vindoro::kVatKindEu)
        found = postavke->urediDDVEU();
    else if (kind == vindoro::kVatKindOutsideEu)
        found = postavke->urediDDVizvenEU();
    else
        found = postavke->urediDDVniZavezanec();
    if (! found)
        warnMissingVatKind (kind);
}

void Racun::warnMissingVatKind (int kind)
{
    if (missingVatKindWarned)
        return;
    missingVatKindWarned = true;
    showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"),
                   TRANS ("DDV_ni_stopnje") + " " + juce::String (kind) + " (" + juce::translate ("ddv_tip_" + juce::String (kind))
                       + ")",
                   this);
}

//==============================================================================
bool Racun::buttonAction (int code)
{
    const char* method = "Racun::buttonAction";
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
    setDoneFlag (false);
    showMessageOK (vindoro::kIconInformation, TRANS ("Opozorilo"), TRANS (key), this);
    return true;
}

bool Racun::cancelActionAsk()
{
    if (editable)
    {
        const int answer = askYesNoCancel (vindoro::kIconQuestion, TRANS ("Cancel"), TRANS ("cancel edit question"), this);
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
    if (auto* rows = postavke->getResult())
        shown = std::make_unique<juce::XmlElement> (*rows);
    postavke->reloadItems();

    const auto outcome = DocumentCorrection::abandonCorrection (racun, *postavke, jeTerjatevObveznost (racun.id));
    if (! outcome.ok)
    {
        if (outcome.error == DocumentCorrection::kNotInCorrection)
        {
            // Finished or taken over elsewhere: nothing of this window's correction is left to undo.
            reloadAfterChange (outcome.error);
            setErrorMessage (TRANS (outcome.error));
            return false;
        }
        if (shown != nullptr)
            postavke->attach (std::move (shown));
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
        for (auto* row : data->getChildIterator())
            for (auto& [element, copy] : saved)
                if (element == row)
                {
                    row->removeAllAttributes();
                    for (int i = 0; i < copy->getNumAttributes(); ++i)
                        row->setAttribute (copy->getAttributeName (i), copy->getAttributeValue (i));
                }
    }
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

    RacunRecord record = recordWithShownDates();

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
        rowsBefore.restore (postavke->getData());
        reloadAfterChange (refusal);
        setErrorMessage (TRANS (refusal));
        return false;
    }

    racun = record;
    zaporednaValue = racun.zaporedna;
    oznakaValue = racun.oznaka;
    dobavnicaValue = racun.dobavnica;

    postavke->reloadItems();
    postavke->correctKolicinaSigns();
    if (! jeTerjatevObveznost (racun.id) && postavke->preveriZaloge() > 0)
    {
        postavke->PregledBaze::updateTableContent();
        postavke->repaint();
        setErrorMessage (TRANS ("artiklov ni na zalogi"));
        return false;
    }
    postavke->updateTableContent();
    postavke->repaint();
    return true;
}
