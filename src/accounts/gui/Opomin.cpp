/*
 * Builds a payment reminder from the invoices chosen in a list, then books and prints it. The
 * constructor clones the list, cuts the clone down to the chosen rows and takes the default
 * parties and the totals from what is left, so these steps depend on their order. The person can
 * then change the parties, dates, texts, interest and costs. OK gathers the fields and rows into
 * one reminder, saves it, and opens the print dialog only when the save succeeded. While a child
 * window is open, the window's button codes do nothing.
 */
#include "accounts/gui/Opomin.h"

#include "accounts/InvoiceList.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/LookAndFeel_Vindor.h"
#include "invoices/VatClauses.h"
#include "invoices/gui/PregledBazeKlavzule.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/StrankaValButton.h"
#include "print/myPrint.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PregledBaze.h"
#include "widgets/PrintDialog.h"
#include "widgets/RTextPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"
#include "frame/BringForward.h"

namespace pr = vindoro::PaymentReminder;

namespace
{
constexpr int kPartyMask = 8;
constexpr int kMaxLabel = 200;
constexpr int kMaxText = 2000;
constexpr double kButtonShare = 0.1;

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("Opomin::") + method, message);
}
} // namespace

// ---- The text rows

Opomin::BesediloButton::BesediloButton (const juce::Value& value, const juce::String& caption, Opomin* owner)
    : ValButtonPropertyComponent (value, caption, kMaxText, true, kButtonShare, true),
      RegisterPicker (owner, { .printWhileChoosing = false,
                               .saveWhileEditing = true,
                               .leaveEditing = "Cancel",
                               .logName = "Opomin::BesediloButton" })
{
    // Shares the source of the window's value, so a clause written to text lands in the reminder's
    // own field; a separate value would keep it inside this row.
    text.referTo (value);
}

Opomin::BesediloButton::~BesediloButton() = default;

void Opomin::BesediloButton::buttonClicked()
{
    openOrFront (false);
    refresh();
}

PregledBaze* Opomin::BesediloButton::makeBrowser (bool editable)
{
    return new PregledBazeKlavzule (editable ? 1 : 0);
}

juce::String Opomin::BesediloButton::browserTitle() const
{
    return TRANS ("DDV klavzule");
}

bool Opomin::BesediloButton::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
    {
        vindoro::vlog ("Opomin::BesediloButton::changeListenerCallback", "WARNING: row pointer is empty");
        return false;   // the browser stays open for another pick
    }
    // The new text is made from the present one and the picked row's clause, so what was typed
    // before goes into it.
    text = vindoro::appendClause (text.toString(), row->getStringAttribute ("besedilo"));
    refresh();
    return true;
}

// ---- The tool bar

Opomin::toolbox::toolbox (const juce::Array<juce::Button*>& b)
    : buttons (b), preferredWidth (5 * defaultRowHeight() + 10), rowHeight (defaultRowHeight())
{
    for (auto* button : buttons)
        addAndMakeVisible (button);
}

void Opomin::toolbox::resized()
{
    // Setting the size from inside resized ends by itself: the second call finds the size
    // unchanged, and JUCE sends no further resize. With a row height of 24, three buttons need 78,
    // and the last one runs from 54 to 76.
    setSize (preferredWidth, buttons.size() * (rowHeight + 2));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (2, 2 + i * (rowHeight + 2), juce::jmax (0, preferredWidth - 4), juce::jmax (0, rowHeight - 2));
}

// ---- The window

Opomin::Opomin (PregledBaze* list)
    : StrankaListener (2)
{
    // Without a list the window is still built, but with no table: the totals stay uncomputed and
    // okAction refuses.
    if (list == nullptr)
        log ("Opomin", "ERROR: ni podane tabele racunov");
    else
    {
        // A clone of its own, so that removing rows and hiding columns leaves the caller's list as
        // it is.
        table.reset (list->Clone (list->getColumnSpec()));
        // The clone reads the list's rows afresh; their amounts are the documents' own totals.
        vindoro::InvoiceList::fillTotals (*table, table->getData());
        keepChosenRows (*list);
        // Asked only after the rows not chosen are gone, so that their buyers do not count, and
        // before showColumns, which decides on the buyer column by it.
        severalBuyers = pr::severalBuyers (table->getData());
        showColumns();
    }

    // The order is fixed by resized: label and dates, buyer, recipient, amounts, remarks, reminder
    // text.
    for (int i = 0; i < 6; ++i)
        panels.add (new VindorPropertyPanel (this));

    datumRow = new CalendarButtonPropertyComponent (TRANS ("Opomin date"), this, 1);
    rokRow = new CalendarButtonPropertyComponent (TRANS ("Opomin valuta"), this, 2);
    panels[0]->addSection ({}, { new VindorTextPropertyComponent (oznakaValue, TRANS ("opomin_oznaka"), kMaxLabel, false),
                                 datumRow, rokRow },
                           true);
    // The buyer goes with slot 1 and the recipient with slot 2, the same numbers setStrankaIDN
    // reads the picks back by.
    kupecRow = new StrankaValButton (kPartyMask, kupecValue, TRANS ("Kupec"), this, 1, 1);
    panels[1]->addSection ({}, { kupecRow }, true);
    prejemnikRow = new StrankaValButton (kPartyMask, prejemnikValue, TRANS ("Prejemnik"), this, 2, 2);
    panels[2]->addSection ({}, { prejemnikRow }, true);

    auto* skupajRow = new RTextPropertyComponent (skupajValue, TRANS ("izdaniracuni_Skupaj"));
    auto* placanoRow = new RTextPropertyComponent (placanoValue, TRANS ("izdaniracuni_Placano"));
    auto* zaPlaciloRow = new RTextPropertyComponent (zaPlaciloValue, TRANS ("Print_Racun_topay"));
    // These three are results that recalculateTotals writes; only interest and costs are typed in.
    for (auto* computed : { skupajRow, placanoRow, zaPlaciloRow })
        computed->setEnabled (false);
    panels[3]->addSection ({}, { skupajRow, placanoRow, new RTextPropertyComponent (obrestiValue, TRANS ("obresti")),
                                 new RTextPropertyComponent (stroskiValue, TRANS ("stroski opomina")), zaPlaciloRow },
                           true);
    opombeRow = new BesediloButton (opombeValue, TRANS ("Opombe"), this);
    panels[4]->addSection ({}, { opombeRow }, true);
    besediloRow = new BesediloButton (besediloValue, TRANS ("Besedilo opomina"), this);
    panels[5]->addSection ({}, { besediloRow }, true);

    for (auto* panel : panels)
        addAndMakeVisible (panel);
    if (table != nullptr)
        addAndMakeVisible (table.get());

    // The window gives its tool bar no buttons and no area; it is kept for the layout it shares.
    tools = std::make_unique<toolbox> (juce::Array<juce::Button*>());
    // The false leaves ownership with tools; the viewport would otherwise delete the tool bar a
    // second time.
    toolViewport.setViewedComponent (tools.get(), false);
    addChildComponent (toolViewport);

    if (table != nullptr)
    {
        obrestiValue = formatDecimal2 (0.0);
        stroskiValue = formatDecimal2 (0.0);
    }
    obrestiValue.addListener (this);
    stroskiValue.addListener (this);
    // Needs the party rows made above, since the parties found are shown in them.
    setDefaultParties();
    recalculateTotals();
    // Last, because it calls resized at once, and that reads all six panels and the table.
    setSize (800, 800);
    log ("Opomin", "exiting");
}

Opomin::~Opomin()
{
    // Detached before the members go, so no change message reaches a window half taken down.
    obrestiValue.removeListener (this);
    stroskiValue.removeListener (this);
    log ("~Opomin", "in the destructor of Opomin");
}

// Cuts the clone down to the rows selected in the list; with nothing selected all rows stay. The
// selection is carried over by document id, as the clone read its rows afresh and a row number
// need not mean the same document there. With ids 11, 12, 13 and the first and third row selected,
// 12 is marked and removed.
void Opomin::keepChosenRows (PregledBaze& list)
{
    juce::Array<int> selected;
    const auto rows = list.getTable().getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        selected.add (rows[i]);
    if (selected.isEmpty())
        return;
    const auto ids = pr::selectedIds (list.getData(), selected);
    if (pr::markRowsNotIn (table->getData(), ids) > 0)
        table->removeDeleted();
    // Row positions looked up before the removal may no longer hold, so the index is dropped
    // before the table is drawn again.
    table->invalidateRowIndex();
    table->updateTableContent();
}

void Opomin::showColumns()
{
    // Everything is hidden first, so only the columns named below can show, whatever the list had
    // visible. A name the clone has no column for is passed over.
    table->hideAllColumns();
    auto& header = table->getTable().getHeader();
    for (const char* name : { "oznaka", "Datum", "Rok", "Kupec", "Skupaj", "Placano" })
    {
        // With a single buyer the column would repeat what the buyer panel already shows.
        if (juce::String (name) == "Kupec" && ! severalBuyers)
            continue;
        const int id = table->getColumnIdForAttributeName (name);
        if (id > 0)
            header.setColumnVisible (id, true);
    }
    const int datum = table->getColumnIdForAttributeName ("Datum");
    if (datum > 0)
    {
        header.setSortColumnId (datum, true);
        // Sorted now, not when the header's message comes: the parties are read from the last row.
        table->sortOrderChanged (datum, true);
    }
    header.setStretchToFitActive (true);
    table->updateTableContent();
}

// ---- Parties and totals

void Opomin::setDefaultParties()
{
    // Only the ids are decided here, from the rows; the cleared records are then filled by
    // applyParties, which loads them by those ids. A missing table passes as null.
    const auto ids = pr::defaultParties (table != nullptr ? table->getData() : nullptr, severalBuyers);
    kupec = {};
    prejemnik = {};
    kupec.id = ids.kupec;
    prejemnik.id = ids.prejemnik;
    SQLtoXml db;
    applyParties (&db);
}

// Works in two ways. With a database it loads both parties by their ids and shows them in their
// rows, as at the start. Without one, after a pick, it only fills an empty recipient from the
// buyer: buyer 7 with no recipient gives recipient 7, while a recipient 9 already there stays.
void Opomin::applyParties (SQLtoXml* db)
{
    // A party that cannot be loaded (party 1 of several buyers) keeps its id until one is picked.
    auto load = [db] (int id)
    {
        auto party = getStrankaDetails (db, id);
        party.id = id;
        return party;
    };
    if (db != nullptr)
    {
        if (kupec.id > 0)
        {
            kupec = load (kupec.id);
            kupecRow->setStranka (kupec);
        }
        if (prejemnik.id <= 0)
            return;
        // When both are the same party the loaded record is used again, sparing a second read.
        prejemnik = prejemnik.id == kupec.id ? kupec : load (prejemnik.id);
        prejemnikRow->setStranka (prejemnik);
        return;
    }
    if (prejemnik.id <= 0 && kupec.id > 0)
    {
        prejemnik = kupec;
        prejemnikRow->setStranka (prejemnik);
    }
}

void Opomin::setStrankaIDN (StrankaRecord party, int slot)
{
    // The base takes the pick first; both parties are read back from its slots afterwards.
    StrankaListener::setStrankaIDN (party, slot);
    kupec = getStranka (1);
    prejemnik = getStranka (2);
    applyParties (nullptr);
}

void Opomin::recalculateTotals()
{
    if (table == nullptr)
        return;
    // Sums the rows left in the clone, together with the interest and costs as they stand typed.
    const auto t = pr::totalsOf (table->getData(), obrestiValue.toString(), stroskiValue.toString());
    skupajValue = t.skupaj.toText();
    placanoValue = t.placano.toText();
    zaPlaciloValue = t.zaPlacilo.toText();
    // The typed amounts are written back in their normal form, so the window shows the amounts as
    // they were read. The change message this causes stops in valueChanged, where the text then
    // equals its normal form.
    obrestiValue = t.obresti.toText();
    stroskiValue = t.stroski.toText();
}

void Opomin::valueChanged (juce::Value& value)
{
    // JUCE hands listeners a copy of the value, so it is recognised by its source and not by its
    // address.
    if (! value.refersToSameSourceAs (obrestiValue) && ! value.refersToSameSourceAs (stroskiValue))
        return;
    const auto text = value.toString();
    // A text that cannot be read as an amount counts as zero, as it does in okAction.
    const auto normal = vindoro::Amount::fromTypedText (text.trim()).value_or (vindoro::Amount()).toText();
    if (normal != text)
        recalculateTotals();
}

// ---- Actions

bool Opomin::buttonAction (int code)
{
    // Any code is swallowed as handled while a child window is open, so OK cannot book the
    // reminder from behind it.
    if (currentChild.get() != nullptr)
    {
        log ("buttonAction", juce::String::formatted ("okno idx:%d je se odprto", code));
        return true;
    }
    switch (code)
    {
        case 1: return okAction();
        case 0: return cancelAction();
        case 2: return cancelActionAsk();
        case 8: return printAction();
        default:
            notifyKWindowListener();
            log ("buttonAction", "edit what inherits from VindorWindowAction::buttonAction");
            return true;
    }
}

// Books the reminder first and prints it after, so nothing is printed that was not saved. A failed
// save leaves its message and answers false. Since printAction answers true even when no dialog
// opened, the result after a successful save is true.
bool Opomin::okAction()
{
    if (table == nullptr)
    {
        setErrorMessage (TRANS (pr::kNoTable));
        log ("okAction", "ERROR: Manjka tabela postavk");
        return false;
    }
    pr::Reminder r;
    r.oznaka = oznakaValue.toString();
    r.obresti = vindoro::Amount::fromTypedText (obrestiValue.toString().trim()).value_or (vindoro::Amount());
    r.stroski = vindoro::Amount::fromTypedText (stroskiValue.toString().trim()).value_or (vindoro::Amount());
    r.datum = datumRow->getDateTime();
    r.rok = rokRow->getDateTime();
    r.opombe = opombeValue.toString();
    r.besedilo = besediloValue.toString();
    // The lines come from the clone, so only the invoices kept by the constructor are booked.
    r.lines = pr::linesOf (table->getData());

    journalTime = DateTime();
    // The booking keeps the time of day, not just the date.
    journalTime.dateOnly = false;
    // A query object of its own: the booking's statements must not touch the table's rows.
    SQLtoXml db;
    const auto saved = pr::save (db, r, journalTime);
    if (! saved.ok)
    {
        setErrorMessage (TRANS (saved.error));
        doneFlag = false;
        log ("okAction", "na koncu status ans:false");
        return false;
    }
    log ("okAction", "na koncu status ans:true");
    const bool printed = printAction();
    doneFlag = false;
    return printed;
}

bool Opomin::cancelActionAsk()
{
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

bool Opomin::printAction()
{
    // The title and print name are set only on a dialog that really opened.
    if (openPrintDialog (*this, this, kPrintFlags, kPrintPrefix) != nullptr)
        if (auto* dialog = getPrintDialog (*this))
        {
            auto& s = dialog->getSettings();
            s.setValue ("title", "opomin");
            s.setValue ("printname", getTitleText());
        }
    return true;
}

void Opomin::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = dynamic_cast<KWindow*> (source);
    // Only the child remembered as open may report here; a message from another source is logged
    // and changes nothing.
    if (child == nullptr || child != currentChild.get())
    {
        log ("changeListenerCallback", "FATAL ERROR: kwindows index -1");
        return;
    }
    // Let go before the listener is told, so that the listener, and the buttons after it, find no
    // child open.
    currentChild = nullptr;
    if (getExitValue() == 1)
        notifyKWindowListener();
}

void Opomin::buttonClicked (juce::Button*)
{
    // A press while a child is open brings that child to the front instead of starting anything
    // else.
    if (auto* child = currentChild.get())
    {
        log ("buttonClicked", "okno idx:0 je se odprto");
        if (auto* w = dynamic_cast<juce::Component*> (child))
            vindoro::bringForward (*w);
        return;
    }
    log ("buttonClicked", table == nullptr ? "ERROR:tableitems ni dolocen" : "FATAL ERROR: buttons index -1");
}

juce::String Opomin::getTitleText() const
{
    // The label follows the title after a space, and an empty one adds nothing, not even the
    // space. The same text names the printout.
    const auto label = oznakaValue.toString();
    return label.isEmpty() ? TRANS ("Opomin title") : TRANS ("Opomin title") + " " + label;
}

juce::String Opomin::getFooterText (myPrint& printer, int page, int pages) const
{
    return printer.getFooterText (page, pages, true);
}

// ---- Layout

void Opomin::resized()
{
    const int W = getWidth(), H = getHeight();
    // The top strip is as high as its tallest panel needs, but at most a quarter of the window. At
    // 800 by 800 that is up to 200, with 160 of the width for the dates, 320 for the recipient on
    // the right and the 320 between them for the buyer.
    const int top = juce::jmin (juce::jmax (panels[0]->getTotalContentHeight(), panels[1]->getTotalContentHeight(),
                                            panels[2]->getTotalContentHeight()),
                                (int) (H * 0.25));
    auto rest = getLocalBounds();
    auto strip = rest.removeFromTop (top);
    panels[0]->setBounds (strip.removeFromLeft ((int) (W * 0.2)));
    panels[2]->setBounds (strip.removeFromRight ((int) (W * 0.4)));
    panels[1]->setBounds (strip);

    // The height is used twice, for the bottom strip and for the reminder text above the table.
    // Capped at a fifth each, in a window 800 high they take at most 320, so with the top strip at
    // its 200 the table still gets 280.
    const int h = juce::jmin (juce::jmax (panels[4]->getTotalContentHeight(), panels[3]->getTotalContentHeight()),
                              (int) (H * 0.2));
    auto bottom = rest.removeFromBottom (h);
    panels[4]->setBounds (bottom.removeFromLeft ((int) (W * 0.7)));
    panels[3]->setBounds (bottom);
    panels[5]->setBounds (rest.removeFromTop (h));
    if (table != nullptr)
        table->setBounds (rest);
    // The tool bar has no buttons, so its viewport takes no room from the rest.
    toolViewport.setBounds ({});
}
