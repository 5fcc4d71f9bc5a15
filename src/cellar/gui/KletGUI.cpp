/*
 * Holds the cellar chooser, the zoom slider and a viewport around the canvas, and remembers
 * cellar, zoom and scroll position in the user settings. setArrayKleti refills the chooser and
 * selects a cellar; showChosenKlet then replaces the canvas through initKlet and loads its
 * vessels. Replacing it goes through dropCanvas, which stores the old view first. The stored
 * scroll position is applied later, in paint. Buttons may be null here, as a derived class creates
 * them.
 */
#include "cellar/gui/KletGUI.h"
#include "cellar/KletSave.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "frame/BringForward.h"

namespace
{
constexpr double kDefaultZoom = 10.0;

// Zoom and scroll are kept per cellar: cellar 3 uses "KletGUI:zoom.3".
juce::String zoomKey (int id) { return "KletGUI:zoom." + juce::String (id); }
juce::String scrollXKey (int id) { return "KletGUI:viewport.x." + juce::String (id); }
juce::String scrollYKey (int id) { return "KletGUI:viewport.y." + juce::String (id); }
} // namespace

KletGUI::KletGUI()
{
    topMargin = defaultRowHeight() + 2;
    if (auto* settings = getUserSettings())
        kletId = settings->getIntValue ("KletGUI:id", 0);

    viewport.setTopLeftPosition (kZoomStrip, topMargin);
    addAndMakeVisible (viewport);

    zoomSlider.setSliderStyle (juce::Slider::LinearVertical);
    zoomSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    zoomSlider.setPopupDisplayEnabled (true, false, this);
    zoomSlider.setRange (1.0, 30.0, 0.01);
    zoomSlider.setValue (kDefaultZoom, juce::dontSendNotification);
    zoomSlider.addListener (this);
    zoomSlider.setBounds (5, topMargin + 5, 20, 100);
    addAndMakeVisible (zoomSlider);
    zoomSlider.toFront (false);

    setControlsEnabled (false);
    setSize (800, 600);
}

KletGUI::~KletGUI()
{
    // The unique_ptr owns the canvas, so the viewport has to let go of it before it is deleted.
    viewport.setViewedComponent (nullptr, false);
    canvas.reset();
}

// Looks for the vessel whose own flag is set; null without a canvas, a selection or a match.
Posoda* KletGUI::getSelectedVessel() const
{
    if (canvas == nullptr || ! canvas->hasSelection())
        return nullptr;
    for (int i = 0; i < canvas->getNumPosode(); ++i)
        if (auto* vessel = canvas->getPosodaAt (i); vessel != nullptr && vessel->isSelected())
            return vessel;
    return nullptr;
}

void KletGUI::setControlsEnabled (bool enabled)
{
    for (auto* button : { editButton.get(), delkButton.get(), upButton.get(), downButton.get() })
        if (button != nullptr)
            button->setEnabled (enabled);
    // Adding stays possible without a canvas, otherwise the first cellar could not be created.
    if (addkButton != nullptr)
        addkButton->setEnabled (true);
    zoomSlider.setEnabled (enabled);
}

void KletGUI::setArrayKleti()
{
    auto tree = sqlFetch ("SELECT * FROM klet WHERE active = 1;");
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    // Without a DATA element the chooser and canvas stay as they are; only a DATA element with no
    // rows is taken to mean that there are no cellars.
    if (data == nullptr || data->getNumChildElements() == 0)
    {
        vindoro::vlog ("KletGUI::setArrayKleti", "ERROR: ni kleti");
        // The last cellar was removed: nothing may stay on show that could take new vessels.
        if (data != nullptr && chooser.getNumItems() > 0)
        {
            chooser.clear (juce::dontSendNotification);
            kletNames.clear();
            kletIds.clear();
            dropCanvas();
        }
        return;
    }
    kletNames.clear();
    kletIds.clear();
    for (auto* row : data->getChildIterator())
    {
        kletNames.add (row->getStringAttribute ("ime"));
        kletIds.add (row->getIntAttribute ("id", 0));
    }
    // Clearing also resets the selection, so selecting the same cellar again below still counts as
    // a change and is announced.
    chooser.clear (juce::dontSendNotification);
    // A ComboBox reserves id 0 for no selection, hence the shift by one: cellar 4 becomes item 5,
    // and showChosenKlet subtracts it again.
    for (int i = 0; i < kletIds.size(); ++i)
        chooser.addItem (kletNames[i], kletIds[i] + 1);
    // Refilling always shows the cellar anew, so the canvas follows every change of the list.
    const int wanted = kletIds.contains (kletId) ? kletId + 1 : kletIds[0] + 1;
    // Keeps the current cellar if it is still listed, otherwise takes the first one.
    chooser.setSelectedId (wanted, juce::sendNotificationAsync);
}

void KletGUI::showChosenKlet (bool editable)
{
    // Pending moves live in the canvas that initKlet is about to delete, so they are written
    // first.
    savePositions();
    initKlet (chooser.getSelectedId() - 1, this);
    // Set before loading, because loadPosode passes the flag to each vessel it builds.
    canvas->setEditable (editable);
    canvas->loadPosode();
    if (auto* settings = getUserSettings())
        settings->setValue ("KletGUI:id", kletId);
}

void KletGUI::dropCanvas()
{
    if (canvas == nullptr)
        return;
    // Must run while the canvas is still in the viewport, as it reads the scroll position from
    // there.
    prepareToClose();
    viewport.setViewedComponent (nullptr, false);
    canvas.reset();
    setControlsEnabled (false);
}

void KletGUI::initKlet (int id, juce::Component* listener)
{
    // Runs before kletId changes, so the old view is stored under the old cellar's keys and not
    // under the new one's.
    dropCanvas();
    kletId = id;
    vindoro::vlog ("KletGUI::initKlet", juce::String::formatted ("delam s kletjo %d", id));

    double zoom = kDefaultZoom;
    if (auto* settings = getUserSettings())
        zoom = settings->getDoubleValue (zoomKey (id), kDefaultZoom);
    // Set silently, as the old canvas is gone. The slider limits the value to 1 to 30 and the
    // canvas takes the result: a stored 45 gives 30.
    zoomSlider.setValue (zoom, juce::dontSendNotification);

    canvas = std::make_unique<Klet> (id, this, (float) zoomSlider.getValue());
    canvas->setBounds (0, 0, 600, 450);
    // Selection changes are forwarded only to a listener that is also a ChangeListener.
    if (auto* changeListener = dynamic_cast<juce::ChangeListener*> (listener))
        canvas->addChangeListener (changeListener);
    canvas->setVisible (true);
    viewport.setViewedComponent (canvas.get(), false);

    // The vessels are not loaded yet and the canvas lacks its final size, so scrolling waits for
    // the next paint.
    restoreScroll = true;
    setControlsEnabled (true);
    repaint();
}

void KletGUI::showPosoda (int posodaId)
{
    if (canvas == nullptr)
        return;
    // Besides finding the vessel, this moves it to a free place and, in edit mode, writes the
    // position.
    const int index = canvas->placePosoda (posodaId);
    if (index < 0)
        return;
    const auto centre = canvas->getPosodaAt (index)->getBounds().getCentre();
    viewport.setViewPosition (centre);
    // The new vessel is what the user wants to see, not the cellar's remembered scroll position.
    restoreScroll = false;
}

void KletGUI::buttonClicked (juce::Button* button)
{
    // With a dialog already open, a click brings it to the front instead of starting another
    // action.
    if (auto* child = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        vindoro::bringForward (*child);
        return;
    }
    savePositions();
    if (button == editButton.get())
    {
        vindoro::vlog ("KletGUI::buttonClicked", "editButton clicked");
        editKlet();
    }
    else if (button == addkButton.get())
    {
        vindoro::vlog ("KletGUI::buttonClicked", "addkButton clicked");
        addKlet();
    }
    else if (button == delkButton.get())
    {
        vindoro::vlog ("KletGUI::buttonClicked", "delkButton clicked");
        deleteKlet (false);
    }
    else if (button == upButton.get() || button == downButton.get())
    {
        auto* vessel = getSelectedVessel();
        if (vessel == nullptr)
            return;
        // The new stacking is not written here; the mark makes the next savePositions include this
        // vessel.
        vessel->markMoved();
        if (button == upButton.get())
            vessel->toFront (false);
        else
            vessel->toBack();
    }
}

// Removes the shown cellar after three checks: there is a canvas, no active vessel is stored, and
// the user agrees. KletSave::removeKlet can still refuse, and its reason is then shown.
void KletGUI::deleteKlet (bool active)
{
    if (canvas == nullptr)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), TRANS ("Ni nobene kleti!"), this);
        return;
    }
    // The stored vessels decide, not the canvas: one added in another window counts too.
    if (KletSave::activeVessels (*this, kletId) != 0)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), TRANS ("Klet ni prazna za brisanje"), this);
        // Redraws the cellar, so vessels added elsewhere come into view.
        setArrayKleti();
        return;
    }
    // Only the answer 1 continues; any other result leaves the cellar alone.
    if (askYesNoCancel (vindoro::kIconQuestion, TRANS ("Delete"), TRANS ("vprasanje brisi klet") + canvas->getIme() + "?", this) != 1)
        return;
    if (active)
    {
        if (canvas->setActive (true))
            setArrayKleti();
        return;
    }
    juce::String error;
    if (! KletSave::removeKlet (*this, kletId, error))
        showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), error, this);
    // Runs after a refusal as well, so the list and canvas match the stored state either way.
    setArrayKleti();
}

void KletGUI::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &zoomSlider && canvas != nullptr)
        canvas->setZoom ((float) zoomSlider.getValue());
}

void KletGUI::prepareToClose()
{
    auto* settings = getUserSettings();
    if (settings == nullptr)
        return;
    const double zoom = zoomSlider.getValue();
    const auto offset = viewport.getViewPosition();
    settings->setValue ("KletGUI:id", kletId);
    // A zoom at the slider's lower end is stored as the default: 1.0 becomes 10, while 2.5 stays
    // 2.5.
    settings->setValue (zoomKey (kletId), zoom <= 1.0 ? kDefaultZoom : zoom);
    settings->setValue (scrollXKey (kletId), offset.x);
    settings->setValue (scrollYKey (kletId), offset.y);
    vindoro::vlog ("KletGUI::prepareToClose", "component saving offset " + juce::String (offset.x) + "," + juce::String (offset.y));
}

// Draws nothing itself; it serves as the moment when the remembered scroll position can be
// applied.
void KletGUI::paint (juce::Graphics&)
{
    if (! restoreScroll)
        return;
    // Reset before scrolling, so a repaint caused by the scroll does not apply the position again.
    restoreScroll = false;
    if (auto* settings = getUserSettings())
        viewport.setViewPosition (settings->getIntValue (scrollXKey (kletId), 0), settings->getIntValue (scrollYKey (kletId), 0));
}

void KletGUI::parentSizeChanged()
{
    auto* parent = getParentComponent();
    const auto area = parent != nullptr ? parent->getLocalBounds()
                                        : juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Takes the parent's full width and leaves one row height plus 10 pixels free in the height;
    // without a parent the primary display's user area is the measure.
    setSize (area.getWidth(), area.getHeight() - (defaultRowHeight() + 10));
}

// Places the viewport right of the zoom strip and below the top row. The lower limit of 0 keeps a
// very small window from producing a negative width or height.
void KletGUI::resized()
{
    // The zoom slider keeps a strip of its own at the left: over the canvas it would cover the
    // first vessel.
    viewport.setBounds (kZoomStrip, topMargin, juce::jmax (0, getWidth() - kZoomStrip - leftMargin), juce::jmax (0, getHeight() - topMargin));
}
