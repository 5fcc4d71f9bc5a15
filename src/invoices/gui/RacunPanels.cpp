// The document window's panels and tool bar: building the rows and the item buttons, laying them
// out and painting, and which of them each mode of the document enables.
#include "invoices/gui/Racun.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/Gumbi.h"
#include "frame/LookAndFeel_Vindor.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/NacinDostave.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/RacunStatus.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/RTextPropertyComponent.h"
#include "widgets/RowNamesWholeLook.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"
#include "frame/VindorWindow.h"

namespace
{
constexpr int kPartyMask = 8; // the parties a document may name
// A line of a buyer's address and the "..." beside it, in heights of the rows' font.
constexpr float kAddressLineInFontHeights = 9.0f;

// The key names the row for the code that enables, disables or reads it; the shown name is its translation.
template <typename Row>
Row* keyed (Row* row, const char* key)
{
    // The row is used without a test, so whatever builds it must not return null. Handing it back
    // lets the call wrap the row's construction.
    row->setComponentID (key);
    return row;
}
} // namespace

// The width starts at five row heights and grows to the widest text button. With rows of 24 it
// starts at 130; a caption needing 150 beside a scroll bar of 8 raises it to 150 + 4 + 8 = 162,
// the 4 being the margins of 2 that resized() leaves on both sides.
Racun::toolbox::toolbox (const juce::Array<juce::Component*>& b)
    : buttons (b), preferredWidth (5 * (defaultRowHeight() + 2)), rowHeight (defaultRowHeight())
{
    // Wide enough for the longest caption ("Storniraj dokument") beside the scroll bar the box
    // shows when its rows are taller than the tool bar.
    for (auto* button : buttons)
        if (auto* text = dynamic_cast<juce::TextButton*> (button))
            preferredWidth = juce::jmax (preferredWidth, text->getBestWidthForHeight (rowHeight) + 4 + scrollBarRoom());
    // Becoming children does not hand the buttons over: the box shows them but does not delete
    // them. This also makes all of them visible, until setEditInsert hides those the mode does not
    // offer.
    for (auto* button : buttons)
        addAndMakeVisible (button);
}

// Counts only the visible buttons, as resized() does when it stacks them. Three shown rows of 24
// give 3 * 26 = 78, and the last button ends at 76. paint() uses this to keep the fiscal image
// below them.
int Racun::toolbox::shownRowsHeight() const
{
    int rows = 0;
    for (auto* button : buttons)
        rows += button->isVisible() ? 1 : 0;
    return rows * (rowHeight + 2);
}

int Racun::toolbox::scrollBarRoom() const
{
    // In the constructor the box has no parent yet, so JUCE answers with the default look; later
    // calls follow the look of the window it sits in.
    return getLookAndFeel().getDefaultScrollbarWidth();
}

void Racun::toolbox::resized()
{
    vindoro::vlog ("Racun::toolbox::resized", "inside");
    const int h = rowHeight, w = preferredWidth;
    // The box sets its own size whatever it was given: the preferred width, and a height for all
    // buttons, hidden ones included. Ten buttons with rows of 24 make it 260 high. JUCE calls
    // resized() again only when the size really changes, so this settles after one repeat.
    setBounds (getX(), getY(), w, (h + 2) * buttons.size());
    int y = 2;
    for (auto* button : buttons)
    {
        // A hidden button does not move y on, so the shown ones close up without gaps.
        if (! button->isVisible())
            continue;
        // The limits keep width and height from going negative when the box is very narrow or the
        // rows are under 3 high.
        button->setBounds (2, y, juce::jmax (0, w - 4 - scrollBarRoom()), h < 3 ? 0 : h - 2);
        y += h + 2;
    }
    vindoro::vlog ("Racun::toolbox::resized", "done");
}

// Builds the rows and hands them to the property panels, which own and delete them; the members
// are plain pointers kept for enabling and reading. The order within each addProperties call is
// the order on screen.
void Racun::buildFields()
{
    {
        const auto kinds = makeRacunTipChoices();
        tipComp = keyed (new VindorChoicePropertyComponent (tipValue, TRANS ("invoicetype"), kinds.texts, kinds.codes),
                         "invoicetype");
        letoComp = keyed (new VindorTextPropertyComponent (letoValue, TRANS ("Racun_Letnik"), 200, false), "Racun_Letnik");
        oznakaComp = keyed (new VindorTextPropertyComponent (oznakaValue, TRANS ("izdaniracuni_oznaka"), 200, false),
                            "izdaniracuni_oznaka");
        // Starts disabled, and setEditInsert can only switch it off again, never on.
        oznakaComp->setEnabled (false);
        // The four date rows get the numbers 1 to 4, the order's date having 4. They all receive
        // the same owner, so the number is what differs between them.
        datumComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Invoice date"), this, 1), "Invoice date");
        datumopravilaComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Receive date"), this, 2), "Receive date");
        datumvaluteComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Due date"), this, 3), "Due date");
        glavaPanel.addProperties ({ tipComp, letoComp, oznakaComp, datumComp, datumopravilaComp, datumvaluteComp });
    }
    {
        narocilnicaComp = keyed (new VindorTextPropertyComponent (narocilnicaValue, TRANS ("Order nr."), 200, false),
                                 "Order nr.");
        datumprejetoComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Order nr. date"), this, 4), "Order nr. date");
        // The section starts closed. Until it is opened the panel's content height counts its
        // title but not its two rows, and the header's layout is worked out from that height.
        narociloPanel.addSection (TRANS ("Order nr. section"), { narocilnicaComp, datumprejetoComp }, false);
        nacindostaveComp = keyed (NacinDostave::loadAndCreate (nacindostaveValue, TRANS ("Nacin dostave")), "Nacin dostave");
        prejemnikComp = keyed (new StrankaValButton (kPartyMask, prejemnikValue, TRANS ("Prejemnik"), this, 2, 2),
                               "Prejemnik");
        narociloPanel.addProperties ({ nacindostaveComp, prejemnikComp });
    }
    {
        kupecComp = keyed (new StrankaValButton (kPartyMask, kupecValue, TRANS ("Kupec"), this, 1, 1), "Kupec");
        // What the person types into a new document names its buyer, not its year.
        kupecComp->getProperties().set (kRowTypedIntoFirst, true);
        nacinplacilaComp = keyed (NacinPlacila::loadAndCreate (nacinplacilaValue, TRANS ("Nacin placila")), "Nacin placila");
        dobavnicaComp = keyed (new VindorTextPropertyComponent (dobavnicaValue, TRANS ("Delivery nr."), 200, false),
                               "Delivery nr.");
        kupecPanel.addProperties ({ kupecComp, nacinplacilaComp, dobavnicaComp });
    }
    buildClosingPanels (formatDecimal2 (0.0));
}

// Builds the totals, the notes and the payment rows. The caller supplies the text the discount
// starts with; buildFields passes a formatted zero.
void Racun::buildClosingPanels (const juce::String& noDiscount)
{
    {
        auto* total = keyed (new RTextPropertyComponent (totalValue, TRANS ("Total")), "Total");
        // Total, Vat and Final show results and are not for typing. No member points to them, so
        // setEditInsert cannot enable them along with the other rows.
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
        // The payment rows are built whatever the document's status; resized() hides their panels
        // as long as the layout gives them no room.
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

void Racun::buildToolbar()
{
    // The order here is both the order on screen and the index into the parallel arrays. A code
    // that buttonClicked does not know is only logged when its button is clicked.
    buildToolbar ({ { "DodajArtikel", 2 },     { "DodajVino", 4 },         { "DodajDrugo", 3 },
                    { "DodajStoritev", 5 },    { "DodajProsto", 6 },       { "Samoobdavcitev", 7 },
                    { "DeletePostavko", 119 }, { "DeletePostavkoVse", 120 }, { "CorrectInvoice", 122 },
                    { "CancelInvoice", 123 } });
}

// Fills itemButtons, buttonCodes and buttonWindows in step, then adds one more code and slot for
// the print dialog: ten buttons take 0 to 9 and the dialog 10. It must run only once, because a
// second run would put its first button at index 10, where the code is already the dialog's.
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

    // Only the vertical scroll bar may appear, which is why the box leaves room for it in its
    // width.
    toolbar.setScrollBarsShown (true, false);
    addAndMakeVisible (toolbar);
    juce::Array<juce::Component*> shown;
    for (auto* button : itemButtons)
        shown.add (button);
    // The box measures the captions in its constructor, so it is made after all buttons have their
    // texts. The viewport deletes the box, while the buttons stay with itemButtons.
    toolbar.setViewedComponent (new toolbox (shown), true);
}

// Collects what the layout functions need, so that they can work without the window. Without a
// tool box the width stays 0, which the layout takes as a fifth of the window for the tool bar.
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
    in.itemRowHeight = defaultRowHeight();
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        in.toolboxWidth = box->getPreferredWidth();
    if (postavke != nullptr)
        in.itemsWidth = postavke->wholeWidth();
    // Where the header stands in a column of its own (the cash desk), its names read whole and
    // beside them a line of the buyer's address ("SLOVENIJA", a street and its number) with the
    // row's "..." button, above the panel's scroll bar.
    auto* look = dynamic_cast<RowNamesWholeLook*> (rowNamesWhole.get());
    auto* buyer = dynamic_cast<juce::PropertyComponent*> (kupecComp);
    // This applies only where the buyer's row sits in the header panel; buildFields puts it in
    // kupecPanel, and the least width then stays 0. With names 140 wide, a font of 20 and a scroll
    // bar of 8 it is 140 + 180 + 8 = 328, just over the 320 that the quick receipt's header keeps
    // anyway.
    if (look != nullptr && buyer != nullptr && glavaPanel.isParentOf (buyer))
        in.glavaLeastWidth = look->namesWidth (*buyer) + juce::roundToInt (kAddressLineInFontHeights * look->getDefaultFontSize())
                             + look->getDefaultScrollbarWidth();
    return in;
}

void Racun::resized()
{
    layout = layoutFor (currentLayoutInput());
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
    // When this changes the box's width, its resized() runs and sets the preferred width again. In
    // a tool bar narrower than that the box is cut off at the right, not squeezed.
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        box->setSize (layout.toolbar.getWidth(), box->getHeight());
}

void Racun::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    // The title is brought up to date while painting, so a change that sets refreshTitle shows
    // only with the next repaint.
    if (refreshTitle)
        updateTitle();
    if (fiscalQrImage != nullptr)
    {
        // Below the buttons the tool bar shows, never over them.
        auto area = layout.toolbar.reduced (4);
        // With a tool bar 600 high and four shown rows of 24, the margin leaves 592 and the
        // buttons take 104, so 488 remain for the image. If the rows fill the bar, nothing is left
        // to draw in.
        if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
            area.removeFromTop (juce::jmin (area.getHeight(), box->shownRowsHeight()));
        fiscalQrImage->drawWithin (g, area.toFloat(), juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom, 1.0f);
    }
}

// Sets the whole window to editing or viewing. Most rows simply follow the flag, while the
// document's kind, the correct and cancel buttons and the window bar's writing buttons are also
// asked of state.
void Racun::setEditInsert (bool edit)
{
    vindoro::vlog ("Racun::setEditInsert", edit ? "edit enabled" : "edit NOT enabled");
    if (postavke != nullptr)
        postavke->setEditable (edit);
    if (tipComp != nullptr)
        tipComp->setEnabled (state.kindChoosable (edit));
    // buildFields creates neither zaporednaComp nor, further down, sklicComp, so rows that are
    // null are passed over.
    for (auto* row : { letoComp, zaporednaComp, datumComp, datumopravilaComp, datumvaluteComp, datumprejetoComp, kupecComp,
                       nacindostaveComp, prejemnikComp, nacinplacilaComp })
        if (row != nullptr)
            row->setEnabled (edit);
    // These two are only ever switched off here; entering edit mode leaves them as they were.
    if (! edit)
        for (auto* row : { oznakaComp, sklicComp })
            if (row != nullptr)
                row->setEnabled (false);
    for (auto* row : { dobavnicaComp, narocilnicaComp, discountComp, besediloComp, statusComp, placanavrednostComp,
                       datumplacilaComp, seznamplacilComp, opombaplacilaComp })
        if (row != nullptr)
            row->setEnabled (edit);

    // The loop runs over the buttons and not the codes, because buttonCodes has one entry more,
    // for the print dialog.
    for (int i = 0; i < itemButtons.size(); ++i)
    {
        const int code = buttonCodes[i];
        bool on = edit;
        if (code == kCorrectInvoice)
            on = state.correctionOffered (edit);
        else if (code == kCancelInvoice)
            on = state.cancellationOffered (edit);
        itemButtons[i]->setEnabled (on);
        // Hiding a button as well takes it out of the box's rows and out of the height kept free
        // above the fiscal image.
        itemButtons[i]->setVisible (on);
    }
    // Done on every call, even when the mode stays the same, because state alone can show or hide
    // the correct and cancel buttons.
    layOutToolbox();
    offerBarButtons (edit);

    // The old mode is compared before it is overwritten, so the full layout and repaint run only
    // on a real change.
    const bool changed = editable != edit;
    editable = edit;
    if (changed)
    {
        resized();
        repaint();
    }
}

// setEditInsert may run before the window has its button bar and then finds nothing to grey. Once
// the parent changes, the last mode is applied to the bar.
void Racun::parentHierarchyChanged()
{
    juce::Component::parentHierarchyChanged();
    offerBarButtons (editable);
}

void Racun::offerBarButtons (bool edit)
{
    // A greyed button says at a glance what a box would only say after the click.
    auto* bar = dynamic_cast<Gumbi*> (getParentComponent());
    // Only the direct parent is looked at; without a bar there, nothing is done.
    if (bar == nullptr)
        return;
    // Only the ok and saveItem buttons are changed; the bar's other buttons keep their state.
    for (int i = 0; i < bar->getNumButtons(); ++i)
        if (auto* button = bar->getButton (i);
            button != nullptr && (button->getCommandID() == ButtonCode::ok || button->getCommandID() == ButtonCode::saveItem))
            button->setEnabled (state.writingOffered (edit));
}

// Calls resized() directly, because showing or hiding a button does not change the box's size and
// JUCE would not lay it out again by itself.
void Racun::layOutToolbox()
{
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        box->resized();
}
