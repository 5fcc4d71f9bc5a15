/*
 * Shows one warehouse plan in a scrolling, zoomable viewport and remembers the view of each
 * warehouse in the user settings. setArraySkladisca fills the chooser; its handler leads through
 * showComboChoice, showPlan and initSkladisce to a new canvas, so every refresh is a full rebuild.
 * Replacing a plan stores its zoom and position, and the first paint afterwards restores the
 * position. skladisce outlives the canvas, which is how a reload returns to the same warehouse.
 */
#include "warehouse/gui/SkladisceGUI.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/VindorWindow.h"
#include "warehouse/PlanGeometry.h"
#include "warehouse/gui/Skladisce.h"
#include "frame/BringForward.h"

using vindoro::vlog;

namespace
{
constexpr float kStartZoom = 10.0f;
constexpr int kCanvasWidth = 600;
constexpr int kCanvasHeight = 450;
} // namespace

// ---- the viewport

SkladisceGUI::KViewport::KViewport (SkladisceGUI* ownerWindow) : owner (ownerWindow)
{
}

bool SkladisceGUI::KViewport::keyPressed (const juce::KeyPress& key)
{
    vlog ("SkladisceGUI::KViewport::keyPressed", "INFO key pressed:" + key.getTextDescription());
    // The window gets the key first, so an arrow moves the selection; only a key it declines
    // reaches the viewport's own scrolling.
    if (owner != nullptr && owner->keyPressed (key))
    {
        scrollToFocused (*this);
        return true;
    }
    return juce::Viewport::keyPressed (key);
}

// ---- the window

SkladisceGUI::SkladisceGUI()
{
    viewportTop = defaultRowHeight() + 2;
    viewport.setBounds (kPlanLeft, viewportTop, getWidth() - viewportMargin - kPlanLeft, getHeight() - viewportTop);
    addAndMakeVisible (viewport);

    zoomSlider.setSliderStyle (juce::Slider::LinearVertical);
    zoomSlider.setRange (1.0, 30.0, 0.01);
    zoomSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    zoomSlider.setPopupDisplayEnabled (true, true, this);
    zoomSlider.setValue (kStartZoom, juce::dontSendNotification);
    zoomSlider.setBounds (5, viewportTop + 5, 20, 100);
    zoomSlider.addListener (this);
    addAndMakeVisible (zoomSlider);
    // Off until initSkladisce has a canvas to zoom.
    zoomSlider.setEnabled (false);

    // The id stored last lets setArraySkladisca choose that warehouse again; 0 when nothing is
    // stored.
    if (auto* settings = getUserSettings())
        skladisce.id = settings->getIntValue (kIdKey, 0);
    setWantsKeyboardFocus (true);
}

SkladisceGUI::~SkladisceGUI()
{
    // With false the plan is dropped without storing its view.
    closeSkladisce (false);
    for (auto& b : buttons)
        b.reset();
}

juce::TextButton* SkladisceGUI::getButton (int number) const
{
    // Numbers start at 1: 1 gives buttons[0], while 0 or a number past the end gives null.
    return number >= 1 && number <= (int) buttons.size() ? buttons[(size_t) number - 1].get() : nullptr;
}

void SkladisceGUI::makeButtons (const juce::StringArray& captions)
{
    // With fewer captions than places the remaining buttons stay null, which is why updateButtons
    // tests each pointer.
    for (int i = 0; i < (int) buttons.size() && i < captions.size(); ++i)
    {
        buttons[(size_t) i] = std::make_unique<juce::TextButton> (captions[i]);
        buttons[(size_t) i]->addListener (this);
        addAndMakeVisible (*buttons[(size_t) i]);
    }
    updateButtons();
}

void SkladisceGUI::updateButtons()
{
    if (buttons[0] != nullptr)
        buttons[0]->setEnabled (canvas != nullptr);
    // Without the transfer-note list (a program without invoice lists) its button stays off.
    if (buttons[3] != nullptr)
        buttons[3]->setEnabled (transferNoteListMaker != nullptr);
}

std::function<VindorWindowAction*()> SkladisceGUI::transferNoteListMaker;

void SkladisceGUI::openPregledPrenosnic()
{
    if (transferNoteListMaker == nullptr)
    {
        vlog ("SkladisceGUI::openPregledPrenosnic", "WARNING: the transfer-note list is not available");
        return;
    }
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Print"), ButtonCode::print);
    addButton (TRANS ("Edit"), ButtonCode::edit);
    childWindow = VindorWindow::launchNormal (TRANS ("Pregled Prenosnic"), transferNoteListMaker(), this, this);
    childKind = kChildPregledPrenosnic;
}

void SkladisceGUI::initSkladisce (SkladisceRecord record, juce::Component* listener)
{
    // Must run before skladisce changes: the old view is stored under skladisce.id, which still
    // names the old warehouse here.
    closeSkladisce (true);

    skladisce = record;
    // Replaces the old id that prepareToClose has just stored under the same key.
    if (auto* settings = getUserSettings())
        settings->setValue (kIdKey, record.id);
    vlog ("SkladisceGUI::initSkladisce", juce::String::formatted ("delam s skladiscem %d", record.id));

    double z = kStartZoom;
    if (auto* settings = getUserSettings())
        z = settings->getDoubleValue (zoomKey (record.id), kStartZoom);
    // Silent, because the canvas does not exist yet and receives the zoom through its constructor.
    zoomSlider.setValue (z, juce::dontSendNotification);

    canvas = std::make_unique<Skladisce> (skladisce, this, (float) z);
    // Taken back from the canvas, so that window and canvas hold the same record.
    skladisce = canvas->getSkladisce();
    canvas->setBounds (0, 0, kCanvasWidth, kCanvasHeight);

    if (auto* changeListener = dynamic_cast<juce::ChangeListener*> (listener))
        canvas->addChangeListener (changeListener);

    canvas->setVisible (true);
    addAndMakeVisible (*canvas);
    // With false the viewport does not own the canvas; the unique_ptr does, and a second owner
    // would delete it twice.
    viewport.setViewedComponent (canvas.get(), false);
    // Asks the next paint to bring back the stored scroll position.
    viewport.restore = true;

    zoomSlider.setEnabled (true);
    updateButtons();
}

void SkladisceGUI::showPlan (SkladisceRecord record, juce::Component* listener, bool editable)
{
    initSkladisce (std::move (record), listener);
    // Set before initArtikli, so the flag already holds when that runs. initSkladisce has made the
    // canvas by then.
    canvas->editable = editable;
    canvas->initArtikli();
    scrollToFocused (viewport);
}

void SkladisceGUI::showComboChoice (bool editable)
{
    if (combo.getSelectedId() <= 0)
        return;
    SkladisceRecord record;
    // Item ids are the warehouse id plus one, since JUCE keeps 0 for nothing selected: item 8 is
    // warehouse 7.
    record.id = combo.getSelectedId() - 1;
    record.ime = combo.getText();
    record.konsig.id = -1;
    showPlan (record, this, editable);
}

// Does nothing without a canvas, so a repeated call is harmless.
void SkladisceGUI::closeSkladisce (bool saveView)
{
    if (canvas == nullptr)
        return;
    // Has to precede the detaching below, while the viewport still has the plan's scroll position.
    if (saveView)
        prepareToClose();
    // The viewport lets go of the canvas before it is deleted.
    viewport.setViewedComponent (nullptr, false);
    canvas.reset();
    zoomSlider.setEnabled (false);
    updateButtons();
}

void SkladisceGUI::setArraySkladisca()
{
    // With no active warehouse or a failed read, the chooser and the drawn plan stay as they were.
    if (sqlQuery ("SELECT * FROM skladisce WHERE active = 1;") == nullptr || getNumRows() < 1 || getData() == nullptr)
    {
        vlog ("SkladisceGUI::setArraySkladisca", "ERROR: ni skladisc");
        return;
    }

    names.clear();
    ids.clear();
    // In a combo without editable text this also drops the selection, so choosing the same id
    // again below counts as a change and still reloads the plan.
    combo.clear (juce::dontSendNotification);
    for (auto* row : getData()->getChildIterator())
    {
        const int id = row->getIntAttribute ("id", 0);
        ids.add (id);
        names.add (row->getStringAttribute ("ime"));
        combo.addItem (names[names.size() - 1], id + 1);
    }

    // The current warehouse is kept if it is still active; otherwise the first named one is taken.
    // With ids 3 and 5 and a current id of 7, item 4 is chosen.
    int chosen = 0;
    if (ids.contains (skladisce.id))
        chosen = skladisce.id + 1;
    else
        for (int i = 0; i < combo.getNumItems() && chosen == 0; ++i)
            if (combo.isItemEnabled (combo.getItemId (i)) && combo.getItemText (i).isNotEmpty())
                chosen = combo.getItemId (i);
    // The window's combo handler loads the chosen warehouse: this is how every action refreshes the plan.
    combo.setSelectedId (chosen, juce::sendNotificationAsync);
}

void SkladisceGUI::prepareToClose()
{
    auto* settings = getUserSettings();
    if (settings == nullptr)
        return;
    settings->setValue (kIdKey, skladisce.id);
    const double z = zoomSlider.getValue();
    // A slider at its lowest end is stored as the start zoom: 1.0 becomes 10, while 1.5 is kept.
    settings->setValue (zoomKey (skladisce.id), z <= 1.0 ? (double) kStartZoom : z);
    const auto position = viewport.getViewPosition();
    settings->setValue (viewXKey (skladisce.id), position.x);
    settings->setValue (viewYKey (skladisce.id), position.y);
    vlog ("SkladisceGUI::prepareToClose", "component saving offset " + juce::String (position.x) + "," + juce::String (position.y));
}

void SkladisceGUI::paint (juce::Graphics&)
{
    // Acts once for each new canvas; later paints leave the user's scrolling alone.
    if (! viewport.restore)
        return;
    int x = 0, y = 0;
    if (auto* settings = getUserSettings())
    {
        x = settings->getIntValue (viewXKey (skladisce.id), 0);
        y = settings->getIntValue (viewYKey (skladisce.id), 0);
    }
    viewport.setViewPosition (x, y);
    viewport.restore = false;
}

bool SkladisceGUI::keyPressed (const juce::KeyPress& key)
{
    vlog ("SkladisceGUI::keyPressed", "INFO key pressed:" + key.getTextDescription());
    // False here, as for a key not listed below, lets the viewport try the key itself.
    if (canvas == nullptr)
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::tabKey || code == juce::KeyPress::rightKey)
        return canvas->selectToRight();
    if (code == juce::KeyPress::returnKey)
        return canvas->returnPressed();
    if (code == juce::KeyPress::leftKey)
        return canvas->selectToLeft();
    if (code == juce::KeyPress::upKey)
        return canvas->selectToUp();
    if (code == juce::KeyPress::downKey)
        return canvas->selectToDown();
    return false;
}

bool SkladisceGUI::scrollToFocused (juce::Viewport& viewport)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return false;
    // The view area is in the canvas's coordinates, and so are the bounds of a tile lying directly
    // on it.
    const auto target = PlanGeometry::scrollTarget (viewport.getViewArea(), focused->getBounds());
    viewport.setViewPosition (target);
    return true;
}

void SkladisceGUI::sliderValueChanged (juce::Slider* slider)
{
    // Setting the zoom needs a canvas; the range of the slider limits it to 1 to 30.
    if (slider == &zoomSlider && canvas != nullptr)
        canvas->setZoom ((float) zoomSlider.getValue());
}

void SkladisceGUI::buttonClicked (juce::Button* button)
{
    // An open child is brought to the front and the click ends there, so no second one is opened.
    if (auto* child = childWindow.get())
    {
        if (auto* window = dynamic_cast<juce::Component*> (child))
        {
            vindoro::bringForward (*window);
        }
        return;
    }
    // Saved before the action, since each of the first three can end in a rebuilt canvas.
    savePositions();
    if (button == buttons[0].get())
        editSkladisce();
    else if (button == buttons[1].get())
        addSkladisce();
    else if (button == buttons[2].get())
        arrangeArtikli();
    else if (button == buttons[3].get())
        openPregledPrenosnic();
}

void SkladisceGUI::parentSizeChanged()
{
    // The row and 10 more are left free in the parent: a height of 800 with a row of 30 gives 760.
    // Without a parent the window takes the usable area of its display.
    const int row = defaultRowHeight();
    if (auto* parent = getParentComponent())
        setSize (parent->getWidth(), parent->getHeight() - row - 10);
    else
    {
    {
        if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getScreenBounds().getCentre()))
            setSize (display->userArea.getWidth(), display->userArea.getHeight());
    }
    }
    // setSize calls resized only when the size really changes; this fits the viewport in either
    // case.
    viewport.setSize (getWidth() - viewportMargin - kPlanLeft, getHeight() - viewportTop);
}

void SkladisceGUI::resized()
{
    viewport.setBounds (kPlanLeft, viewportTop, getWidth() - viewportMargin - kPlanLeft, getHeight() - viewportTop);
}

void SkladisceGUI::focusGained (FocusChangeType)
{
    vlog ("SkladisceGUI::focusGained", "gain focus");
}
