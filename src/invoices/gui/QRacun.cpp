#include "invoices/gui/QRacun.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/ScreenPlacement.h"
#include "frame/VindorWindow.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/gui/NacinDostave.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/PrintDialog.h"
#include "widgets/RowNamesWholeLook.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
constexpr int kPartyMask = 8;   // the parties a document may name
constexpr int kQuickButtonsDefault = 20;
constexpr int kCash = 2;        // NP_Gotovina
constexpr int kDeliveryPreset = 5;
constexpr int kLargestWindow = 1 << 16;   // no upper limit a screen reaches
// A row's name takes up to two thirds of its row, as in the document window.
constexpr float kNamesMostShare = 2.0f / 3.0f;

int settingInt (const char* key, int fallback)
{
    const auto* settings = getUserSettings();
    return settings == nullptr ? fallback : settings->getIntValue (key, fallback);
}

// The one receipt window the board has opened; the board forgets a receipt that answered it with
// anything but a finished issue, so the launcher keeps watch itself.
juce::Component::SafePointer<juce::Component>& openReceiptWindow()
{
    static juce::Component::SafePointer<juce::Component> window;
    return window;
}
} // namespace

//==============================================================================
QRacun::QButton::QButton() : juce::TextButton (TRANS ("Gumb ni dolocen")) {}

QRacun::QButton::~QButton() = default;

bool QRacun::QButton::updateLabel()
{
    if (! hasItems())
        return false;
    juce::StringArray names;
    for (auto* row : itemsXml->getChildIterator())
        names.add (row->getStringAttribute ("Naziv"));
    setButtonText (names.joinIntoString ("+"));
    return true;
}

void QRacun::QButton::setItems (const juce::String& text)
{
    itemsXml.reset();
    // The text comes from a drag or from the settings file: no document type, so no entity of
    // its own can be declared in it.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
    {
        vindoro::vlog ("QRacun::QButton::setItems", "ERROR: opis gumba ima DTD, ne berem ga");
        return;
    }
    itemsXml = juce::parseXML (text);
    if (itemsXml == nullptr)
        vindoro::vlog ("QRacun::QButton::setItems", "ERROR: opis gumba ni XML");
}

void QRacun::QButton::itemDropped (const SourceDetails& details)
{
    setItems (details.description.toString());
    if (updateLabel())
        repaint();
}

//==============================================================================
QRacun::qatoolbox::qatoolbox (const juce::Array<QButton*>& quick, QRacun& owner)
    : buttons (quick), racun (owner), columnWidth (5 * defaultRowHeight() + 10)
{
    for (auto* button : buttons)
        addAndMakeVisible (button);
}

void QRacun::qatoolbox::resized()
{
    vindoro::vlog ("QRacun::qatoolbox::resized", "inside");
    const int pitch = defaultRowHeight() + 2;
    const int rows = juce::jmax (1, racun.getQuickArea().getHeight() / pitch);
    const int columns = (buttons.size() + rows - 1) / rows;
    setSize (columns * columnWidth, rows * pitch);

    const int w = juce::jmax (0, columnWidth - 4), h = juce::jmax (0, pitch - 4);
    int x = 2, y = 2, slot = 0;
    for (auto* button : buttons)
    {
        if (! button->isVisible())
            continue;
        button->setBounds (x, y, w, h);
        y += pitch;
        if (++slot == rows)
        {
            slot = 0;
            x += columnWidth;
            y = 2;
        }
    }
    vindoro::vlog ("QRacun::qatoolbox::resized", "done");
}

//==============================================================================
QRacun::QRacun() : Racun (0)
{
    const char* method = "QRacun::QRacun";
    postavke = new PregledBazePostavka (this, editable);
    // The names of the header, the totals and the payment read whole beside their fields, the
    // look set before the rows lay themselves out (see the document window).
    rowNamesWhole = std::make_unique<RowNamesWholeLook> (kNamesMostShare);
    for (auto* panel : { &glavaPanel, &vsotaPanel, &placiloPanel })
        panel->setLookAndFeel (rowNamesWhole.get());
    buildFields();
    for (auto* part : std::initializer_list<juce::Component*> { &placiloPanel, &opombePlacilaPanel, &vsotaPanel, &opombePanel,
                                                                &glavaPanel, &narociloPanel, postavke })
        addAndMakeVisible (part);
    // The order panel stays empty in this window and lies under the quick buttons: hidden, so its
    // "nothing chosen" text does not show between them.
    narociloPanel.setVisible (false);
    buildToolbar();

    const int count = settingInt ("nqbuttons", kQuickButtonsDefault);
    for (int n = 0; n < count; ++n)
        quickButtons.add (new QButton());
    auto* settings = getUserSettings();
    for (int n = 0; n < quickButtons.size(); ++n)
    {
        auto* button = quickButtons[n];
        if (const auto stored = settings != nullptr ? settings->getValue (buttonKey (n)) : juce::String(); stored.isNotEmpty())
        {
            button->setItems (stored);
            button->updateLabel();
        }
        button->setWantsKeyboardFocus (true);
        button->addListener (this);
    }
    // The board grows to the right by whole columns: what does not fit is scrolled to, not lost.
    quickViewport.setScrollBarsShown (true, true);
    addAndMakeVisible (quickViewport);
    juce::Array<QButton*> shown;
    for (auto* button : quickButtons)
        shown.add (button);
    quickViewport.setViewedComponent (new qatoolbox (shown, *this), true);

    loadAndListen (0);
    vindoro::vlog (method, "XXXXXXXXXXXxxx--------------------- " + juce::String (windowKind) + " -----------xxxxxxxxxxxXXXXXXXXXX");
    fuId = zoi = eor = juce::String();

    nacinplacilaValue = kCash;
    nacindostaveValue = kDeliveryPreset;
    racun.nacindostave = kDeliveryPreset;
    racun.kupecracun = settingInt ("QRacun:kupec", 0);
    racun.kupecdostava = settingInt ("QRacun:dostava", 0);
    if (racun.kupecracun > 0)
    {
        SQLtoXml parties;
        reloadStranke (&parties);
    }
    // The presets and the remembered buyer are no edits of the person's.
    takeHeaderAsLoaded();

    // As wide as its lines and tool bar are whole, where the screen holds that.
    setSize (documentWholeWidth (currentLayoutInput()), 800);
    vindoro::vlog (method, "exiting");
}

QRacun::~QRacun()
{
    vindoro::vlog ("QRacun::~QRacun", "in the destructor of QRacun");
    quickViewport.setViewedComponent (nullptr, true);
    for (int i = quickButtons.size(); --i >= 0;)
        quickButtons.remove (i);
}

void QRacun::buildFields()
{
    const auto kinds = makeRacunTipChoices();
    tipComp = new VindorChoicePropertyComponent (tipValue, TRANS ("invoicetype"), kinds.texts, kinds.codes);
    letoComp = new VindorTextPropertyComponent (letoValue, TRANS ("Racun_Letnik"), 200, false);
    oznakaComp = new VindorTextPropertyComponent (oznakaValue, TRANS ("izdaniracuni_oznaka"), 200, false);
    oznakaComp->setEnabled (false);
    datumComp = new CalendarButtonPropertyComponent (TRANS ("Invoice date"), this, 1);
    datumopravilaComp = new CalendarButtonPropertyComponent (TRANS ("Receive date"), this, 2);
    datumvaluteComp = new CalendarButtonPropertyComponent (TRANS ("Due date"), this, 3);
    dobavnicaComp = new VindorTextPropertyComponent (dobavnicaValue, TRANS ("Delivery nr."), 200, false);
    nacinplacilaComp = NacinPlacila::loadAndCreate (nacinplacilaValue, TRANS ("Nacin placila"));
    kupecComp = new StrankaValButton (kPartyMask, kupecValue, TRANS ("Kupec"), this, 1, 1);
    kupecComp->getProperties().set (kRowTypedIntoFirst, true);   // typing names the buyer, not the year
    nacindostaveComp = NacinDostave::loadAndCreate (nacindostaveValue, TRANS ("Nacin dostave"));
    prejemnikComp = new StrankaValButton (kPartyMask, prejemnikValue, TRANS ("Prejemnik"), this, 2, 2);

    // The key names the row for the code that enables, disables or reads it; the shown name is its translation.
    const std::pair<juce::PropertyComponent*, const char*> header[] = {
        { tipComp, "invoicetype" },        { letoComp, "Racun_Letnik" },         { oznakaComp, "izdaniracuni_oznaka" },
        { datumComp, "Invoice date" },     { datumopravilaComp, "Receive date" }, { datumvaluteComp, "Due date" },
        { dobavnicaComp, "Delivery nr." }, { nacinplacilaComp, "Nacin placila" }, { kupecComp, "Kupec" },
        { nacindostaveComp, "Nacin dostave" }, { prejemnikComp, "Prejemnik" }
    };
    juce::Array<juce::PropertyComponent*> rows;
    for (const auto& [row, key] : header)
    {
        row->setComponentID (key);
        rows.add (row);
    }
    glavaPanel.addProperties (rows);
    buildClosingPanels (formatDecimal2 (0.0));
}

//==============================================================================
void QRacun::resized()
{
    vindoro::vlog ("QRacun::resized", "entering");
    Racun::resized();
    // The quick buttons take the strip beside the header, where the document window shows its
    // buyer and order panels.
    quickViewport.setBounds (layout.narocilo);
    if (auto* box = quickViewport.getViewedComponent())
        box->setSize (layout.narocilo.getWidth(), layout.narocilo.getHeight());
    keepLeastSize();
    vindoro::vlog ("QRacun::resized", "done");
}

void QRacun::parentHierarchyChanged()
{
    Racun::parentHierarchyChanged();
    keepLeastSize();
}

RacunLayout QRacun::layoutFor (const RacunLayoutInput& in) const
{
    return computeQuickReceiptLayout (in);
}

void QRacun::keepLeastSize()
{
    auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    auto* content = window != nullptr ? window->getContentComponent() : nullptr;
    if (content == nullptr || ! content->isParentOf (this) || getWidth() <= 0 || getHeight() <= 0)
        return;
    // The window's border and its button bar around this content, as they are laid out now.
    const auto border = window->getContentComponentBorder();
    const auto least = quickReceiptLeastSize (currentLayoutInput());
    // Never more than the screen it stands on holds (a laptop's is lower than the header, the
    // totals and a few lines together): there the header's rows scroll, the totals and the bar stay.
    const auto room = ScreenPlacement::roomFor (*window);
    const int width = juce::jmin (least.x + border.getLeftAndRight() + content->getWidth() - getWidth(), room.getWidth());
    const int height = juce::jmin (least.y + border.getTopAndBottom() + content->getHeight() - getHeight(), room.getHeight());
    if (auto* limits = window->getConstrainer();
        limits != nullptr && limits->getMinimumWidth() == width && limits->getMinimumHeight() == height)
        return;
    window->setResizeLimits (width, height, kLargestWindow, kLargestWindow);
    // Made larger to its least size, it stays whole on the screen.
    ScreenPlacement::keepOnScreen (*window);
}

void QRacun::buttonClicked (juce::Button* button)
{
    auto* quick = dynamic_cast<QButton*> (button);
    if (openChildIndex() >= 0 || quick == nullptr || ! quickButtons.contains (quick))
    {
        Racun::buttonClicked (button);
        return;
    }
    addQuickButtonRows (*quick);
}

void QRacun::addQuickButtonRows (QButton& button)
{
    const char* method = "QRacun::buttonClicked";
    if (postavke == nullptr)
    {
        vindoro::vlog (method, "ERROR:tableitems ni dolocen");
        return;
    }
    if (! button.hasItems())
        return;
    // An issued receipt is read-only: its lines change only through a correction.
    if (! editable)
    {
        vindoro::vlog (method, "racun ni v urejanju, gumb ne doda postavk");
        return;
    }
    auto* first = postavke->insertRows (*button.itemsXml, racun);
    urediDDV();
    postavke->updateTableContent();
    postavke->repaint();
    postavke->showEditor (first, {});
}

//==============================================================================
void QRacun::prepareToClose()
{
    auto* props = getUserSettings();
    if (props == nullptr)
        return;
    for (int n = 0; n < quickButtons.size(); ++n)
    {
        juce::String text;
        if (auto* rows = quickButtons[n]->itemsXml.get())
        {
            juce::XmlElement::TextFormat format;
            format.customEncoding = "UTF-8";
            text = rows->toString (format);
        }
        props->setValue (buttonKey (n), text);
    }
    props->setValue ("QRacun:tip", racun.tip);
    props->setValue ("QRacun:nacinplacila", racun.nacinplacila);
    props->setValue ("QRacun:nacindostave", racun.nacindostave);
    props->setValue ("QRacun:zaporedna", racun.zaporedna);
    props->setValue ("QRacun:kupec", racun.kupecracun);
    props->setValue ("QRacun:dostava", racun.kupecdostava);
}

bool QRacun::printAction()
{
    openDocumentPrintDialog (15 | PrintDialog::kFlagReceiptPrinter, "PrintDialogQRacun:tip" + juce::String (racun.tip));
    return true;
}

//==============================================================================
KWindow* launchQRacun (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    auto& open = openReceiptWindow();
    if (auto* shown = dynamic_cast<VindorWindow*> (open.getComponent()); shown != nullptr && shown->isVisible())
    {
        vindoro::vlog ("launchQRacun", "blagajna je ze odprta");
        shown->toFront (true);
        return shown;
    }
    auto* window = VindorWindow::launchNormal (title, new QRacun(), opener, openerSetup);
    open = window;
    return window;
}
