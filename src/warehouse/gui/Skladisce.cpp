/*
 * Draws one warehouse as a plan of tiles that can be zoomed, arranged and walked through. The
 * constructor loads the warehouse and leaves its entry rows in the inherited query result;
 * initArtikli() then builds the tiles from them, so `editable` must be set between the two. A
 * tile's change message or the return key becomes this component's own change message, and the
 * listener asks for the current entry. New positions are collected from the moved tiles and
 * written together, in edit mode only.
 */
#include "warehouse/gui/Skladisce.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "frame/ArticlePictures.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "warehouse/PlanGeometry.h"
#include "warehouse/PlanWrites.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/FittedFont.h"

#include <cmath>

using vindoro::vlog;

namespace
{
constexpr const char* kViewerModeWarning = "WARNING: Can't edit in viewer mode!";
constexpr int kStartWidth = 100;
constexpr int kStartHeight = 70;
} // namespace

Skladisce::Skladisce (SkladisceRecord record, SkladisceGUI* ownerWindow, float z)
    : skladisce (std::move (record)), zoom (z), owner (ownerWindow)
{
    setName ("Skladisce");
    setWantsKeyboardFocus (true);
    if (auto* settings = getUserSettings())
        dostavniplac = settings->getBoolValue ("dostavniplac", false);
    loadSkladisce();
}

Skladisce::~Skladisce()
{
    // Deletes the tiles while the canvas and its members are still whole.
    clearArtikli();
}

// Runs two queries through the one inherited result. The warehouse's own row is copied into
// `skladisce` first, because the second query replaces it with the entry rows that initArtikli()
// reads.
void Skladisce::loadSkladisce()
{
    if (skladisce.id < 1)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"),
                       TRANS ("Error occured: ") + "Error loading data from skladisce. ID of skladisce is " + juce::String (skladisce.id),
                       this);
        return;
    }

    // The left join keeps the warehouse's row even when it has no party; the party's name is then
    // empty.
    if (sqlQuery ("SELECT sk.ime,sk.konsig,st.ime AS strankaime FROM skladisce AS sk LEFT JOIN stranka AS st ON st.id = sk.konsig WHERE sk.id = "
                  + juce::String (skladisce.id))
            == nullptr
        || getNumRows() < 1 || getData() == nullptr)
        return;

    const auto* row = getData()->getChildElement (0);
    skladisce.ime = row->getStringAttribute ("ime");
    skladisce.konsig.id = row->getIntAttribute ("konsig", 0);
    skladisce.konsig.ime = row->getStringAttribute ("strankaime");

    sqlQuery (Hramba::getSelectSQL (skladisce.id, -1));
}

void Skladisce::initArtikli()
{
    clearArtikli();
    // Without a tree (no warehouse, a failed query) there are no rows: a warehouse that has no
    // row leaves its own empty result here.
    if (getData() != nullptr)
    {
        for (auto* row : getData()->getChildIterator())
        {
            auto entry = Hramba::fromRow (row);
            if (entry.id < 0)
                continue;
            // `artikli` owns the tile; adding it to the canvas below does not transfer ownership
            // in JUCE.
            auto* tile = artikli.add (new Artikel (owner, entry, editable));
            tile->addChangeListener (this);
            tile->setBounds (tile->getX(), tile->getY(), kStartWidth, kStartHeight);
            tile->setVisible (true);
            addAndMakeVisible (tile);
            tile->setTopLeftPosition (entry.pozx, entry.pozy);
        }
    }

    // Comes after the loop because setZoom() reaches just the tiles already in `artikli`.
    setZoom (zoom);

    empty = artikli.isEmpty();
    if (! empty)
    {
        current = artikli.getLast();
        if (current->isShowing())   // a plan built off screen has no focus to give
            current->grabKeyboardFocus();
    }
    updateSize();
}

void Skladisce::clearArtikli()
{
    // Reset first, since it points at a tile that is about to be deleted. Each deleted component
    // removes itself from the canvas.
    current = nullptr;
    while (! artikli.isEmpty())
        artikli.removeLast();
}

void Skladisce::setZoom (float z)
{
    // A zoom of zero or less is logged and dropped, and the previous zoom stays in force.
    if (z <= 0.0f)
    {
        vlog ("Skladisce::setZoom", juce::String::formatted ("ERROR zoom je %e", (double) z));
        return;
    }
    zoom = z;
    for (auto* tile : artikli)
        tile->setZoom (z);
    repaint();
}

void Skladisce::arrangeAll()
{
    const auto grid = PlanGeometry::gridFor (artikli.size(), dostavniplac);
    if (grid.cells == 0)
        return; // an empty plan without the delivery area: no cells, nothing placed or written
    vlog ("Skladisce::arrangeAll", "razporedili bomo " + juce::String (grid.cells) + " artiklov v " + juce::String (grid.columns) + " x "
                                       + juce::String (grid.rows));

    int next = 0;
    // With the delivery area shown, cell 0 in the top left corner stays free and the first tile
    // goes to cell 1.
    for (int cell = dostavniplac ? 1 : 0; cell < grid.cells && next < artikli.size(); ++cell)
    {
        auto* tile = artikli.getUnchecked (next++);
        const int column = cell % grid.columns;
        const int row = cell / grid.columns;
        // The gap between tiles equals the zoom. With 3 columns, zoom 10 and tiles of 100 x 70,
        // cell 4 is column 1, row 1 and lands at x 110, y 80.
        const int x = (int) (((float) tile->getWidth() + zoom) * (float) column);
        const int y = (int) (((float) tile->getHeight() + zoom) * (float) row);
        tile->setTopLeftPosition (x, y);
        tile->takePositionFrom ({ x, y }, zoom);
    }
    // In viewer mode the tiles are still rearranged on screen, but this call writes nothing.
    updateNewPositionsToDB();
}

void Skladisce::updateNewPositionsToDB()
{
    if (! editable)
    {
        vlog ("Skladisce::updateNewPositionsToDB", kViewerModeWarning);
        return;
    }
    // One arrangement, one write: every moved tile or, on a failure, none (all stay moved).
    std::vector<PlanWrites::Position> positions;
    // Remembers which tiles went into the write, so exactly those are marked as written after it
    // succeeds.
    juce::Array<Artikel*> moved;
    for (auto* tile : artikli)
        if (tile->isMoved())
        {
            positions.push_back (tile->positionToWrite());
            moved.add (tile);
        }
    if (positions.empty())
        return;
    // Written on the side of whatever the window does next, and told to nobody (the tiles stay
    // moved for the next write): a reason the disk gives goes with this scope, not into that box.
    DbTransaction::UntoldWrites untold;
    if (! PlanWrites::writePositions (*this, positions))
        return;
    for (auto* tile : moved)
        tile->positionWritten();
}

Hramba Skladisce::getCurrentHramba() const
{
    return current != nullptr ? current->getHramba() : Hramba();
}

void Skladisce::makeCurrent (Artikel* tile)
{
    current = tile;
}

bool Skladisce::selectTo (int direction, const char* method)
{
    if (current == nullptr || artikli.isEmpty())
        return false;
    // Built in the order of `artikli`, so the index that pickNeighbour() returns also finds the
    // tile.
    std::vector<juce::Point<int>> positions;
    positions.reserve ((size_t) artikli.size());
    for (auto* tile : artikli)
        positions.push_back (tile->getPosition());

    const int winner = PlanGeometry::pickNeighbour ((PlanGeometry::Direction) direction, positions, current->getPosition());
    // No neighbour in that direction: the current tile stays and the caller gets false.
    if (winner < 0)
        return false;
    vlog (method, "selecting " + artikli.getUnchecked (winner)->getHramba().artikel.ime);
    auto* tile = artikli.getUnchecked (winner);
    if (tile->isShowing())
        tile->grabKeyboardFocus();
    // Set directly as well, because a tile that is not showing is given no focus. No change
    // message is sent here; that is left to returnPressed().
    makeCurrent (tile);
    return true;
}

bool Skladisce::selectToUp() { return selectTo ((int) PlanGeometry::Direction::up, "Skladisce::selectToUp"); }
bool Skladisce::selectToDown() { return selectTo ((int) PlanGeometry::Direction::down, "Skladisce::selectToDown"); }
bool Skladisce::selectToRight() { return selectTo ((int) PlanGeometry::Direction::right, "Skladisce::selectToRight"); }
bool Skladisce::selectToLeft() { return selectTo ((int) PlanGeometry::Direction::left, "Skladisce::selectToLeft"); }

bool Skladisce::returnPressed()
{
    vlog ("Skladisce::returnPressed", "here");
    if (current == nullptr)
        return false;
    sendChangeMessage();
    return true;
}

void Skladisce::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* tile = dynamic_cast<Artikel*> (source);
    // Messages from anything but a tile of this canvas are ignored.
    if (tile == nullptr || ! artikli.contains (tile))
        return;
    // Must precede the message, so that a listener asking for the current entry gets this tile's.
    // JUCE delivers the message asynchronously and merges several pending ones into one.
    makeCurrent (tile);
    sendChangeMessage();
}

void Skladisce::childBoundsChanged (juce::Component* child)
{
    // Tiles are recognised by component name, so a tile named differently would no longer make the
    // canvas grow when it moves.
    if (child != nullptr && child->getName() == "Artikel")
        updateSize();
}

// Fits the canvas to the furthest right and bottom tile edges plus 20 pixels: edges at 210 and 150
// give 230 x 170. On a new canvas without tiles both extents equal their starting 0, so the size
// is left alone.
void Skladisce::updateSize()
{
    int right = 0, bottom = 0;
    for (auto* tile : artikli)
    {
        right = std::max (right, tile->getRight());
        bottom = std::max (bottom, tile->getBottom());
    }
    if (right == extentRight && bottom == extentBottom)
        return;
    extentRight = right;
    extentBottom = bottom;
    setSize (right + 20, bottom + 20);
}

void Skladisce::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
}

void Skladisce::mouseDrag (const juce::MouseEvent& e)
{
    // Drags the canvas itself within its parent, held by the limits set in resized().
    dragger.dragComponent (this, e, &constrainer);
}

void Skladisce::resized()
{
    // The full height and width must stay on screen, so the limits follow each size change; stale
    // ones would let a grown canvas be dragged partly out of view.
    constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth(), getHeight(), getWidth());
}

void Skladisce::focusGained (FocusChangeType)
{
    vlog ("Skladisce::focusGained", "gain focus");
}

juce::Image Skladisce::pictureImage (int index, int width, int height)
{
    auto* picture = ArticlePictures::get (index);
    // A missing picture or an empty size gives a null image, and nothing is cached.
    if (picture == nullptr || width < 1 || height < 1)
        return {};
    // The size is part of the key, so a new zoom adds images beside the old ones; they last as
    // long as this canvas.
    const auto key = std::make_tuple (picture, width, height);
    if (auto found = pictures.find (key); found != pictures.end())
        return found->second;

    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the drawing context before the image is stored and handed out.
        juce::Graphics g (image);
        picture->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    // juce::Image is a shared handle: the cache and the callers use the same pixels, so drawing
    // into a returned image would change it for every tile.
    pictures[key] = image;
    return image;
}

void Skladisce::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white.withAlpha (0.5f));
    if (! dostavniplac)
        return;

    const auto colour = findColour (juce::TabbedComponent::outlineColourId, false).withAlpha (0.3f);
    // At zoom 10 the inset is 6 and the side 100, so the outline is 88 x 88 starting at 6, 6 and
    // the text box inside it 76 x 76.
    const int r = juce::roundToInt (zoom * 0.6f);
    const int side = (int) (10.0f * zoom);
    const juce::Rectangle<int> square (0, 0, side, side);
    const auto outline = square.reduced (r).withSize (std::max (0, side - 2 * r), std::max (0, side - 2 * r));
    g.setColour (colour);
    g.drawRoundedRectangle (outline.toFloat(), zoom, zoom * 0.6f);

    const auto box = outline.reduced (r).toFloat();
    // The same builder serves for measuring and for drawing, so the wrapping that was fitted is
    // the wrapping that appears.
    auto textAt = [&colour] (const juce::Font& font)
    {
        juce::AttributedString text;
        text.setWordWrap (juce::AttributedString::byWord);
        text.setJustification (juce::Justification::centred);
        text.append (TRANS ("prostor za odlaganje novih izdelkov"), font, colour);
        return text;
    };
    // The words shrink with the area rather than run over its edges.
    const auto font = fontFittingArea (getScaledFont (1.5f, &g), box, textAt);
    textAt (font).draw (g, box);
}
