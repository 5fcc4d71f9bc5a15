/*
 * Shows one cellar as a component. The constructor reads the cellar record; loadPosode later
 * builds the vessels and passes the editable flag to each one, so setEditable belongs before it.
 * Moved vessels carry a mark until updateNewPositionsToDB has written them together. A change
 * message from a vessel makes it the selection and is passed on to the canvas's own listeners,
 * while changed vessel bounds resize the canvas through fit.
 */
#include "cellar/gui/Klet.h"
#include "core/Log.h"
#include "db/DbTransaction.h"

Klet::Klet (int kletId, juce::Component* owner, float z) : zoom (z), window (owner)
{
    klet.id = kletId;
    loadKlet();
    setName ("Klet");
}

Klet::~Klet()
{
    selectedVessel = nullptr;
    vessels.clear();
}

void Klet::loadKlet()
{
    if (klet.id == -1)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Napaka"),
            TRANS ("Error occured: ") + "Error loading data from klet. ID of klet is " + juce::String (klet.id));
        return;
    }
    PosodaOps::loadKlet (*this, klet);
}

void Klet::loadPosode()
{
    auto tree = sqlFetch (PosodaOps::cellarVesselsSql (klet.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr || data->getNumChildElements() == 0)
        return;
    // The pointer is reset before clear deletes the vessels, so it cannot dangle while the new
    // ones are built.
    selectedVessel = nullptr;
    nothingSelected = true;
    vessels.clear();
    for (auto* row : data->getChildIterator())
    {
        auto* vessel = vessels.add (new Posoda (window, row, klet, editable));
        vessel->setPictureCache (&pictureCache);
        vessel->addChangeListener (this);
        addAndMakeVisible (vessel, row->getStringAttribute ("pozz").getIntValue());
    }
    // Scales the new vessels before fit measures them.
    setZoom (zoom);
    // There is at least one row at this point, so getLast gives a vessel; the last row read starts
    // as the selection.
    selectedVessel = vessels.getLast();
    nothingSelected = false;
    selectedVessel->setSelected (true);
    fit();
}

void Klet::setZoom (float z)
{
    if (z <= 0.0f)
    {
        vindoro::vlog ("Klet::setZoom", juce::String::formatted ("ERROR zoom je %e", (double) z));
        return;
    }
    zoom = z;
    // Backdrops of the old size would only take memory.
    pictureCache.clear();
    for (auto* vessel : vessels)
        vessel->setZoom (z);
    repaint();
}

void Klet::fit()
{
    int right = 0, bottom = 0;
    for (auto* vessel : vessels)
    {
        right = juce::jmax (right, vessel->getRight());
        bottom = juce::jmax (bottom, vessel->getBottom());
    }
    // Vessel moves come back here through childBoundsChanged; unchanged extents end the call
    // without another resize. Extents of 300 by 200 give a canvas of 320 by 220.
    if (right == extentRight && bottom == extentBottom)
        return;
    extentRight = right;
    extentBottom = bottom;
    setSize (right + 20, bottom + 20);
}

void Klet::updateNewPositionsToDB()
{
    if (! editable)
    {
        vindoro::vlog ("Klet::updateNewPositionsToDB", "WARNING: Can't edit in viewer mode!");
        return;
    }
    // One arrangement, one write: every moved vessel or, on a failure, none (all stay moved).
    std::vector<posoda> positions;
    juce::Array<Posoda*> moved;
    for (auto* vessel : vessels)
        if (vessel->isMoved())
        {
            positions.push_back (vessel->positionToWrite());
            moved.add (vessel);
        }
    if (positions.empty())
        return;
    // Written on the side of whatever the window does next, and told to nobody (the vessels stay
    // moved for the next write): a reason the disk gives goes with this scope, not into that box.
    DbTransaction::UntoldWrites untold;
    if (! PosodaOps::writePositions (this, positions))
        return;
    // The marks are cleared after the write has succeeded; clearing them earlier would drop the
    // moves from the next attempt.
    for (auto* vessel : moved)
        vessel->positionWritten();
}

// Moves the vessel to a free spot outside the present extents, writes it and returns its index, or
// -1 if the cellar does not show it.
int Klet::placePosoda (int posodaId)
{
    for (int i = 0; i < vessels.size(); ++i)
    {
        auto* vessel = vessels[i];
        if (vessel->getPosoda().id != posodaId)
            continue;
        // A wide drawing grows downwards, others to the right: extents 500 by 200 give (10, 210),
        // 300 by 200 give (310, 10). The point is fixed before the move, since moving a child can
        // make fit change the extents.
        const juce::Point<int> at = extentRight > 2 * extentBottom ? juce::Point<int> (10, extentBottom + 10)
                                                                   : juce::Point<int> (extentRight + 10, 10);
        // Without the mark updateNewPositionsToDB would pass over this vessel.
        vessel->markMoved();
        vessel->setTopLeftPosition (at);
        vessel->storePosition (at.x, at.y);
        vessel->setZoom (zoom);
        updateNewPositionsToDB();
        return i;
    }
    return -1;
}

bool Klet::setActive (bool active) { return PosodaOps::setKletActive (*this, klet.id, active); }

void Klet::paint (juce::Graphics& g) { g.fillAll (juce::Colours::white.withAlpha (0.5f)); }

// The whole height and width are required on screen at the edges, so the limits must be renewed
// whenever the size changes.
void Klet::resized() { constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth(), getHeight(), getWidth()); }

void Klet::SelectionBox::start (juce::Point<int> p)
{
    if (isComplete())
        clear();
    first = p;
    hasFirst = true;
}

// Runs on each left drag, so the second point follows the mouse until mouseUp clears the band.
void Klet::SelectionBox::stop (juce::Point<int> p)
{
    if (! hasFirst)
    {
        vindoro::vlog ("Klet::SelectionBox::stop", "ERROR: missing first point");
        return;
    }
    second = p;
    hasSecond = true;
}

void Klet::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        selectionBox.start (e.getPosition());
    dragger.startDraggingComponent (this, e);
}

void Klet::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        selectionBox.stop (e.getPosition());
    dragger.dragComponent (this, e, &constrainer);
}

void Klet::mouseUp (const juce::MouseEvent& e)
{
    // In mouseUp JUCE still reports the button that was just released, so this test recognises the
    // left one.
    if (! e.mods.isLeftButtonDown())
        return;
    selectionBox.clear();
    repaint();
}

void Klet::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && child->getName() == "Posoda")
        fit();
}

void Klet::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* vessel = dynamic_cast<Posoda*> (source);
    if (vessel == nullptr || ! vessels.contains (vessel))
        return;
    // The old vessel is deselected first, which keeps one vessel marked at a time.
    if (selectedVessel != nullptr && selectedVessel != vessel)
        selectedVessel->setSelected (false);
    selectedVessel = vessel;
    nothingSelected = false;
    vessel->setSelected (true);
    sendChangeMessage();
}
