/*
 * Draws one storage entry as a tile and turns mouse and focus events into selection, movement and
 * a manager window. The entry holds its position in plan units; pixels are derived from it through
 * the zoom, and a finished drag is converted back and kept in memory until the position is
 * collected for writing. Painting reuses a text layout that is rebuilt when the look, the font
 * size or the text area changes. A change message from the manager window saves positions and
 * rebuilds the plan, which deletes the tile, so that path works on local copies.
 */
#include "warehouse/gui/Artikel.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/ArticlePictures.h"
#include "frame/ButtonRecord.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/VindorWindow.h"
#include "frame/VindorWindowAction.h"
#include "warehouse/PlanGeometry.h"
#include "warehouse/PlanWrites.h"
#include "warehouse/gui/ArtikelManager.h"
#include "warehouse/gui/FittedFont.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceGUI.h"

using vindoro::vlog;

namespace
{
VindorWindowAction* openArtikelManager (const Hramba& entry)
{
    return new ArtikelManager (entry);
}

Artikel::ManagerFactory& managerFactory()
{
    // One factory shared by all tiles, built on first use and returned by reference so that
    // setManagerFactory can replace it in place.
    static Artikel::ManagerFactory factory = openArtikelManager;
    return factory;
}

constexpr const char* kViewerMode = "Can't edit in viewer mode!";

juce::Font labelFont()
{
    // The look wants a label to answer for, so a throwaway one serves and the tile's base font
    // follows the look.
    juce::Label probe;
    return juce::LookAndFeel::getDefaultLookAndFeel().getLabelFont (probe);
}

/** The program's font size while its own look is the default one: a settings change of the size
    reaches no component, so a tile compares it before it uses its laid-out lines. */
float programFontSize()
{
    auto* look = dynamic_cast<LookAndFeel_Vindor*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    return look != nullptr ? look->getDefaultFontSize() : 0.0f;
}
} // namespace

Artikel::Artikel (SkladisceGUI* ownerWindow, Hramba entry, bool isEditable)
    : hramba (std::move (entry)), editable (isEditable), owner (ownerWindow)
{
    setName ("Artikel");
    setWantsKeyboardFocus (true);
    const int stored = getUserSettings() != nullptr ? getUserSettings()->getIntValue ("artikel_sel_color", 0) : 0;
    // The cast keeps the bits of an ARGB value that is negative as an int. Without a stored
    // setting the value is 0, which paint shows as translucent black because it sets its own
    // alpha.
    selectionColour = juce::Colour ((juce::uint32) stored);
}

Artikel::~Artikel()
{
    if (currentChild != nullptr)
        currentChild->closeKW();
}

void Artikel::setManagerFactory (ManagerFactory factory)
{
    managerFactory() = factory ? std::move (factory) : Artikel::ManagerFactory (openArtikelManager);
}

void Artikel::setZoom (float z)
{
    zoom = z;
    const int side = PlanGeometry::tileSide (z);
    setSize (side, side);
    // The pixel position is derived from the plan position each time, so rounding does not add up
    // over repeated zooming.
    setTopLeftPosition (PlanGeometry::pixelFromPlan (hramba.pozx, z), PlanGeometry::pixelFromPlan (hramba.pozy, z));
    repaint();
}

void Artikel::takePositionFrom (juce::Point<int> pixel, float atZoom)
{
    // The zoom must be set first, because both conversions below read it.
    zoom = atZoom;
    moved = true;
    hramba.pozx = PlanGeometry::planFromPixel (pixel.x, zoom);
    hramba.pozy = PlanGeometry::planFromPixel (pixel.y, zoom);
}

PlanWrites::Position Artikel::positionToWrite()
{
    int place = 0;
    // A tile without a parent gets place 0; otherwise it is the child index, so the third child
    // gets 2. JUCE paints higher indexes in front.
    if (auto* parent = getParentComponent())
        place = std::max (0, parent->getIndexOfChildComponent (this));
    hramba.pozz = place;
    return { hramba.id, hramba.pozx, hramba.pozy, hramba.pozz };
}

bool Artikel::setActive (SQLtoXml* db)
{
    if (db == nullptr)
        return false;
    if (! editable)
    {
        // Nothing was taken off: answering success would make the window rebuild a plan that lost nothing.
        vlog ("Artikel::setActive", kViewerMode);
        return false;
    }
    if (! PlanWrites::withdraw (*db, hramba.id, hramba.artikel.id))
        return false;
    // Changed only after the booking succeeded, so a failed withdrawal leaves the entry active
    // here too.
    hramba.active = false;
    return true;
}

void Artikel::toggleSelected()
{
    // The state is flipped, not set: selection follows the focus as long as gains and losses come
    // in pairs.
    selected = ! selected;
    vlog ("Artikel::toggleSelected", juce::String ("selection toggled ") + (selected ? "SELECTED" : "NOT SELECTED"));
    repaint();
}

void Artikel::focusGained (FocusChangeType)
{
    vlog ("Artikel::focusGained", "gain focus on " + hramba.artikel.ime);
    toggleSelected();
}

void Artikel::focusLost (FocusChangeType)
{
    vlog ("Artikel::focusLost", "lost focus on " + hramba.artikel.ime);
    toggleSelected();
}

void Artikel::resized()
{
    // Demanding the full height and width on every side keeps the whole tile inside its parent
    // during a drag. The amounts depend on the size, so each resize renews them.
    constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth(), getHeight(), getWidth());
}

void Artikel::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;
    vlog ("Artikel::mouseDown", "here");
    // Sent for read-only tiles as well. Delivery is asynchronous, so listeners run after this
    // handler has returned.
    sendChangeMessage();
    dragger.startDraggingComponent (this, e);
}

void Artikel::mouseDrag (const juce::MouseEvent& e)
{
    if (editable)
        dragger.dragComponent (this, e, &constrainer);
}

void Artikel::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || ! editable)
        return;
    takePositionFrom (getPosition(), zoom);
}

void Artikel::mouseDoubleClick (const juce::MouseEvent& e)
{
    // One manager window per tile: while it is open, further double clicks do nothing.
    if (! e.mods.isLeftButtonDown() || currentChild != nullptr)
        return;
    auto& factory = managerFactory();
    if (! factory)
        return;

    // The button set belongs to the tile and outlives a window, so a second opening starts from an
    // empty one.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel, true);
    addButton (TRANS ("Print"), ButtonCode::print, true);
    addButton (TRANS ("Insert"), ButtonCode::insert, true);
    if (auto* content = factory (hramba))
        currentChild = VindorWindow::launchNormal (TRANS ("ArtikelManager") + " " + hramba.artikel.ime, content, nullptr, this);
}

void Artikel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = currentChild.get();
    if (child == nullptr || source != child)
        return;
    // Copies first: rebuilding the plan deletes this tile.
    auto* window = owner;
    KWindowRef manager (child);
    // Cleared before the rebuild, so that the destructor finds no child and the closing is left to
    // the end of this method.
    currentChild = nullptr;
    if (window != nullptr)
    {
        // Moves not yet written exist only in the tiles, so they are saved before the rebuild
        // replaces them.
        window->savePositions();
        window->setArraySkladisca();
    }
    if (manager != nullptr)
        manager->closeKW();
}

// ---- painting

void Artikel::drawArtikelPicture (juce::Graphics& g, juce::Rectangle<float> area)
{
    const int index = hramba.artikel.tip.id == TipRecord::bottledWine ? ArticlePictures::bottle : ArticlePictures::box;
    auto* picture = ArticlePictures::get (index);
    if (picture == nullptr)
        return;

    const float h = area.getHeight();
    // For an area of 100 by 100 this trims 13 on the right and then 3 on each side, leaving 81 by
    // 94 for the picture.
    auto target = area.withTrimmedRight (std::min (0.13f * h, area.getWidth())).reduced (0.03f * h);
    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
    const auto fitted = placement.appliedTo (picture->getDrawableBounds(), target);
    if (fitted.isEmpty())
        return;

    // The canvas keeps the picture drawn once per size; a tile outside a canvas draws the vector picture.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto* canvas = dynamic_cast<Skladisce*> (getParentComponent());
    if (canvas != nullptr)
    {
        // Sized in physical pixels so the picture stays sharp: 40 units wide at a scale of 2 asks
        // for 80 pixels.
        const int pw = juce::roundToInt (fitted.getWidth() * scale), ph = juce::roundToInt (fitted.getHeight() * scale);
        auto image = canvas->pictureImage (index, pw, ph);
        if (image.isValid())
        {
            // Images are drawn with the current opacity, and paint has just set a translucent
            // colour.
            g.setOpacity (1.0f);
            g.drawImage (image, fitted, juce::RectanglePlacement::stretchToFit);
            return;
        }
    }
    picture->drawWithin (g, target, placement, 1.0f);
}

juce::AttributedString Artikel::tileText() const
{
    const auto font = labelFont();
    return textIn (fittedFont (font, textAreaFor (font.getHeight())));
}

juce::Rectangle<float> Artikel::textAreaFor (float fontHeight) const
{
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    // Leaves room for the picture: an area 100 wide with a font height of 16 loses 25 + 8, so 67
    // remain. Callers pass the base font's height, not the fitted one, which itself depends on
    // this area.
    return area.withTrimmedLeft (0.25f * area.getWidth() + 0.5f * fontHeight);
}

juce::Font Artikel::fittedFont (const juce::Font& base, juce::Rectangle<float> textArea) const
{
    // A tile is as large as the zoom makes it; its lines shrink with it rather than be cut.
    return fontFittingArea (base, textArea, [this] (const juce::Font& font) { return textIn (font); });
}

juce::AttributedString Artikel::textIn (const juce::Font& font) const
{
    const auto small = font.withHeight (font.getHeight() * 0.8f);

    juce::AttributedString text;
    text.setWordWrap (juce::AttributedString::byWord);
    text.setJustification (juce::Justification::centredLeft);
    text.append (hramba.artikel.ime + (hramba.kosovnica > 1 ? "(+)\n" : "\n"), font, juce::Colours::black);
    if (hramba.artikel.tip.id == TipRecord::bottledWine)
        text.append ("LOT: " + juce::String (hramba.serija.letnik) + "-" + hramba.serija.oznaka + " " + hramba.serija.model.oznaka + "\n",
                     small, juce::Colours::black);
    text.append (formatFloor ((double) hramba.stevilo) + " " + hramba.artikel.enota.oznaka + "\n", small.boldened(),
                 juce::Colours::black);
    return text;
}

const juce::Font& Artikel::currentFont()
{
    const void* look = &juce::LookAndFeel::getDefaultLookAndFeel();
    const float size = programFontSize();
    if (look != layoutLook || size != layoutFontSize)
    {
        layoutLook = look;
        layoutFontSize = size;
        layoutFont = labelFont();
        // No area has a negative width, so the next layoutFor must lay the lines out again.
        layoutWidth = -1.0f;
    }
    return layoutFont;
}

const juce::TextLayout& Artikel::layoutFor (juce::Rectangle<float> textArea)
{
    // Called before the comparison, since a changed font resets layoutWidth. The height is
    // compared as well because the fitted font depends on it.
    const auto& font = currentFont();
    if (textArea.getWidth() != layoutWidth || textArea.getHeight() != layoutHeight)
    {
        layoutWidth = textArea.getWidth();
        layoutHeight = textArea.getHeight();
        layout.createLayout (textIn (fittedFont (font, textArea)), layoutWidth);
    }
    return layout;
}

void Artikel::lookAndFeelChanged()
{
    // Null matches no look's address, so the next currentFont call fetches the font afresh even
    // when the look object is the same.
    layoutLook = nullptr;
}

void Artikel::paint (juce::Graphics& g)
{
    // The outline is 3 thick and reaches 1.5 beyond its path, so an inset of 2 keeps it inside the
    // tile.
    const auto area = getLocalBounds().toFloat().reduced (2.0f);

    g.setColour ((selected ? selectionColour : normalColour).withAlpha (0.4f));
    g.drawRoundedRectangle (area, 10.0f, 3.0f);
    // Covers a focused tile whose selection was toggled off: the focus colour goes over the normal
    // outline.
    if (! selected && hasKeyboardFocus (false))
    {
        g.setColour (focusColour.withAlpha (0.8f));
        g.drawRoundedRectangle (area, 10.0f, 3.0f);
    }

    drawArtikelPicture (g, area);

    // Placed as AttributedString::draw places its lines: laid out at the width, centred in the height.
    const float w = area.getWidth();
    const auto textArea = textAreaFor (currentFont().getHeight());
    layoutFor (textArea).draw (g, textArea);

    if (hramba.artikel.tip.id == TipRecord::bottledWine)
    {
        const float d = 0.1f * w;
        g.setColour (juce::Colour ((juce::uint32) hramba.serija.sorta.barva).withAlpha (1.0f));
        // The dot sits in the bottom right corner: at a width of 100 it spans 90 to 100 and ends
        // on the area's lower edge.
        g.fillEllipse (area.getX() + 0.9f * w, area.getY() + area.getHeight() - d, d, d);
    }
}
