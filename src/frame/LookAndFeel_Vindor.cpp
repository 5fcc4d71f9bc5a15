/*
 * Holds the program's colours and one font size, and draws tabs, toggle buttons, table headers,
 * property panels and title-bar buttons with them. The constructor sets the colours, looks for a
 * background picture and then calls resetDefaultFontSize(), which turns millimetres into
 * defaultFontSize. Labels and popup menus use that size whole, while several drawing methods cap
 * it by the height of the control. The free functions at the end ask whichever look-and-feel is
 * the current default, so they follow this class only while it is installed.
 */
#include "frame/LookAndFeel_Vindor.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "frame/LookAndFeel_Vindor_DocumentWindowButton.h"
#include "frame/SystemInformation.h"

#include <cmath>

using namespace juce;

namespace
{
// Alpha as a fraction becomes a byte the way the framework's float alpha does (0.5 -> 0x7f).
Colour withAlphaFraction (uint32 argb, float alpha)
{
    // The factor stays just below 256 so that a fraction of 1.0 is cut off to 255 and still fits
    // the byte; 0.4 gives 102. The alpha already in argb is replaced, not multiplied.
    return Colour (argb).withAlpha ((uint8) (alpha * 255.996f));
}

// X keeps a screen's size in whole millimetres, so the density it implies carries rounding noise
// (a screen set to 96 dpi reports 95.96); the whole number is what the display was set to.
float firstDisplayDpi()
{
    // Rounding comes before the test for a density below 1: a report of 0.4 becomes 0 and leads to
    // the fallback, 0.6 becomes 1 and passes.
    return (float) std::round (getDisplayDpi());
}

// The density of the framework's logical pixel. A denser screen is the desktop's to scale: it tells
// the framework its factor, and every logical pixel becomes that many of the screen's.
constexpr float kLogicalDpi = 96.0f;

double firstDisplayScale()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->scale : 1.0;
}
} // namespace

LookAndFeel_Vindor::LookAndFeel_Vindor()
{
    setColour (TreeView::selectedItemBackgroundColourId, Colour (0x301111ee));
    setColour (DocumentWindow::textColourId, Colour (kCream));
    setColour (ResizableWindow::backgroundColourId, Colour (kCream));
    setColour (TextButton::buttonColourId, Colour (kBrown));
    setColour (TextButton::textColourOffId, Colour (kCream));
    setColour (TextButton::textColourOnId, Colour (kCream));
    setColour (ComboBox::buttonColourId, Colour (kBrown));
    setColour (PropertyComponent::backgroundColourId, Colour (kLightYellow));
    setColour (TextEditor::outlineColourId, withAlphaFraction (kBrown, 0.0f));
    setColour (TabbedButtonBar::tabOutlineColourId, withAlphaFraction (kBrown, 0.5f));
    setColour (TabbedComponent::backgroundColourId, withAlphaFraction (kCream, 0.5f));
    setColour (TabbedComponent::outlineColourId, withAlphaFraction (kBrown, 0.4f));
    setColour (Slider::trackColourId, Colour (0xbbffffff));
    setColour (Slider::thumbColourId, Colour (0xffddddff));
    setColour (BubbleComponent::backgroundColourId, Colour (0xeeeeeedd));
    // The light grey contrasts to black, and 0.13 * 255.996 = 33.28 is cut off to alpha 33, so the
    // thumb is a faint shade over whatever lies below it.
    setColour (ScrollBar::thumbColourId, Colour::greyLevel (0.8f).contrasting().withAlpha ((uint8) (0.13f * 255.996f)));
    setColour (ListBox::backgroundColourId, Colour (kCream));
    setColour (ListBox::outlineColourId, withAlphaFraction (kBrown, 0.0f));
    setColour (ListBox::textColourId, withAlphaFraction (kBrown, 0.0f));

    if (auto* settings = getUserSettings())
    {
        // With no path stored, or a file that yields no picture, backgroundImage stays invalid and
        // fillResizableWindowBackground() falls back to the plain colour.
        auto file = settings->getValue ("backgroundfile");
        if (file.isNotEmpty())
            backgroundImage = ImageCache::getFromFile (File (file));
    }

    // A copy taken once, so it must follow the setColour() calls above; changing the same colour
    // id later does not alter what fillResizableWindowBackground() paints.
    windowBackground = findColour (ResizableWindow::backgroundColourId);
    resetDefaultFontSize();
}

LookAndFeel_Vindor::~LookAndFeel_Vindor()
{
    backgroundImage = Image();
}

float LookAndFeel_Vindor::fontSizeForDisplay (float dpi, float mm)
{
    if (dpi < 1.0f)
        dpi = kFallbackDpi;
    // 6 mm at 96 dpi gives 6 * 96 / 25.6 = 22.5 pixels; at the fallback of 80 dpi it gives 18.75.
    return mm * dpi / 25.6f;
}

// The reported density only chooses between the two values of screenDpi and never enters the size
// itself. The method sets fields and repaints nothing, so after a later call components show the
// new size only once they are laid out and painted again.
void LookAndFeel_Vindor::resetDefaultFontSize()
{
    const auto reported = firstDisplayDpi();
    if (reported < 1.0f)
    {
        vindoro::vlog ("LookAndFeel_Vindor::resetDefaultFontSize",
                       "ERROR: DPI is strange:" + String (reported) + " using value 80.0");
        screenDpi = kFallbackDpi;
    }
    else
    {
        // The framework multiplies every logical pixel by the desktop's scale, which already stands
        // for the screen's density (192 dpi at scale 2 is 96 per logical inch): millimetres counted
        // through the screen's own density would count it twice. They are counted at the logical
        // pixel's density, so text keeps one logical size whether the screen reports 96 or 192 dpi.
        screenDpi = kLogicalDpi;
        vindoro::vlog ("LookAndFeel_Vindor::resetDefaultFontSize",
                       "Display:" + String (reported) + " dpi at scale " + String (firstDisplayScale()));
    }

    // Set first so that the size is defined even without settings; a repeated call without them
    // goes back to the default instead of keeping an older value.
    fontSizeMm = kDefaultFontSizeMm;
    if (auto* settings = getUserSettings())
        fontSizeMm = (float) settings->getDoubleValue ("fontsize_mm", kDefaultFontSizeMm);

    defaultFontSize = fontSizeForDisplay (screenDpi, fontSizeMm);
    vindoro::vlog ("LookAndFeel_Vindor::resetDefaultFontSize",
                   "Font size:" + String (defaultFontSize) + " pixels or:" + String (fontSizeMm) + " mm");
}

Font LookAndFeel_Vindor::getTextButtonFont (TextButton&, int buttonHeight)
{
    // The 0.6 matches rowHeightForFontHeight(): a font of 22.5 gives rows of 38, and 38 * 0.6 =
    // 22.8 leaves the text at full size. A lower button shrinks it: 30 pixels give 18.
    return Font (jmin (defaultFontSize, (float) buttonHeight * 0.6f));
}

void LookAndFeel_Vindor::drawToggleButton (Graphics& g, ToggleButton& button, bool isMouseOver, bool isDown)
{
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), button.getHeight());
    }

    // The box is at most 0.9 * 1.1 = 0.99 of the button's height, so it fits at any height. A
    // button 20 high gets text of 18 and a box of 19.8.
    const float size = jmin (defaultFontSize, (float) button.getHeight() * 0.9f);
    const float tick = size * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tick) * 0.5f, tick, tick,
                 button.getToggleState(), button.isEnabled(), isMouseOver, isDown);

    g.setColour (button.findColour (ToggleButton::textColourId));
    g.setFont (size);
    // Must follow setColour(), which would replace the reduced opacity with the colour's own
    // alpha.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The box starts at 4, so the text begins just right of it: a box of 19.8 ends at 23.8 and the
    // text starts at 19 + 5 = 24.
    const int textX = (int) tick + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      Justification::centredLeft, 1);
}

Font LookAndFeel_Vindor::getPopupMenuFont()
{
    return Font (defaultFontSize);
}

void LookAndFeel_Vindor::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A standard height of zero or less means the menu gives none, and the separator takes 10
        // pixels.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // The item follows our font, not the menu's standard height: a large font must not be squeezed.
    const Font font (getPopupMenuFont());
    // A font of 22.5 gives 29.25, rounded to 29, and the width gets twice that, 58, beside the
    // text. The text width is rounded up so that no fraction of a pixel is lost.
    idealHeight = roundToInt (font.getHeight() * 1.3f);
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + idealHeight * 2;
}

Font LookAndFeel_Vindor::getLabelFont (Label& label)
{
    // The label keeps its typeface and style but not its height: a font height set on a single
    // label has no effect here.
    return label.getFont().withHeight (defaultFontSize);
}

void LookAndFeel_Vindor::fillResizableWindowBackground (Graphics& g, int, int, const BorderSize<int>&,
                                                        ResizableWindow&)
{
    if (backgroundImage.isValid())
    {
        g.setTiledImageFill (backgroundImage, 0, 0, 1.0f);
        g.fillAll();
    }
    else
    {
        g.fillAll (windowBackground);
    }
}

// Works in three steps: background and outline in the button's own coordinates, then the choice of
// text colour, then the text through a transform that turns it for vertical bars.
void LookAndFeel_Vindor::drawTabButton (TabBarButton& button, Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const Rectangle<int> activeArea (button.getActiveArea());
    const auto o = button.getTabbedButtonBar().getOrientation();
    const Colour bkg (button.getTabBackgroundColour());

    if (button.getToggleState())
    {
        g.setColour (bkg);
    }
    else
    {
        // p1 lies on the outer edge and p2 on the edge towards the page, so a tab at the back
        // fades from brighter outside to darker inside, whichever side the bar is on. The selected
        // tab is filled flat.
        Point<int> p1, p2;
        switch (o)
        {
            case TabbedButtonBar::TabsAtBottom: p1 = activeArea.getBottomLeft(); p2 = activeArea.getTopLeft();    break;
            case TabbedButtonBar::TabsAtTop:    p1 = activeArea.getTopLeft();    p2 = activeArea.getBottomLeft(); break;
            case TabbedButtonBar::TabsAtRight:  p1 = activeArea.getTopRight();   p2 = activeArea.getTopLeft();    break;
            case TabbedButtonBar::TabsAtLeft:   p1 = activeArea.getTopLeft();    p2 = activeArea.getTopRight();   break;
            default: break;
        }
        g.setGradientFill (ColourGradient (bkg.brighter (0.2f), p1.toFloat(), bkg.darker (0.1f), p2.toFloat(), false));
    }

    g.fillRect (activeArea);
    g.setColour (button.findColour (TabbedButtonBar::tabOutlineColourId));

    Rectangle<int> r (activeArea);
    // The edge towards the page gets no line, so the tab opens onto it. Each strip is cut off r
    // before the next is taken, so corners are painted once; a half-transparent outline would
    // otherwise show darker there.
    if (o != TabbedButtonBar::TabsAtBottom) g.fillRect (r.removeFromTop (1));
    if (o != TabbedButtonBar::TabsAtTop)    g.fillRect (r.removeFromBottom (1));
    if (o != TabbedButtonBar::TabsAtRight)  g.fillRect (r.removeFromLeft (1));
    if (o != TabbedButtonBar::TabsAtLeft)   g.fillRect (r.removeFromRight (1));

    const float alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    Colour col (bkg.contrasting().withMultipliedAlpha (alpha));

    // A colour set on the bar itself wins, then one set on this look-and-feel; with neither, the
    // text keeps the contrast to the tab's background.
    if (auto* bar = button.findParentComponentOfClass<TabbedButtonBar>())
    {
        const auto colId = button.isFrontTab() ? TabbedButtonBar::frontTextColourId : TabbedButtonBar::tabTextColourId;
        if (bar->isColourSpecified (colId))
            col = bar->findColour (colId);
        else if (isColourSpecified (colId))
            col = findColour (colId);
    }

    // A disabled tab must read as disabled whatever alpha the chosen colour carried.
    col = col.withAlpha (button.isEnabled() ? 1.0f : 0.4f);

    const Rectangle<float> area (button.getTextArea().toFloat());
    float length = area.getWidth();
    float depth = area.getHeight();
    // The text is laid out as if the tab were horizontal: an area 30 wide and 120 high gives a
    // length of 120 and a depth of 30.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    TextLayout textLayout;
    createTabTextLayout (button, length, depth, col, textLayout);

    AffineTransform t;
    // Turning comes before moving, as the turn is about the origin. On the left, a quarter turn
    // back puts the text above the origin, so it is moved to the bottom corner and reads upwards;
    // on the right it starts at the top right corner and reads downwards.
    switch (o)
    {
        case TabbedButtonBar::TabsAtLeft:  t = t.rotated (MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom()); break;
        case TabbedButtonBar::TabsAtRight: t = t.rotated (MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY()); break;
        default:                           t = t.translated (area.getX(), area.getY()); break;
    }

    // The transform stays on g, so anything drawn in the button's coordinates has to come before
    // this line.
    g.addTransform (t);
    textLayout.draw (g, Rectangle<float> (length, depth));
}

void LookAndFeel_Vindor::drawPropertyPanelSectionHeader (Graphics& g, const String& name, bool isOpen,
                                                         int width, int height)
{
    drawTreeviewPlusMinusBox (g, Rectangle<float> (0.0f, 0.0f, (float) height, (float) height),
                              Colours::white, isOpen, false);

    // The open/closed box is a square as wide as the header is high, so the name starts 2 pixels
    // after it: at 22 for a height of 20.
    const int x = height + 2;
    g.setColour (Colour (0xff000000));
    g.setFont (Font (jmin (defaultFontSize, (float) height * 0.9f), Font::bold));
    g.drawText (name, x, 0, width - x - 4, height, Justification::centredLeft, true);
}

void LookAndFeel_Vindor::drawPropertyComponentLabel (Graphics& g, int, int, PropertyComponent& component)
{
    g.setColour (component.findColour (PropertyComponent::labelTextColourId)
                     .withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));
    g.setFont (jmin (defaultFontSize, (float) (component.getHeight() - 3) * 0.9f));

    const auto r = getPropertyComponentContentPosition (component);
    // The content position's x is where the editor begins. For 100 the label runs from 3 to 98,
    // leaving a gap of 2 pixels.
    g.drawFittedText (component.getName(), 3, r.getY(), r.getX() - 5, r.getHeight(), Justification::centredLeft, 2);
}

void LookAndFeel_Vindor::drawTableHeaderColumn (Graphics& g, TableHeaderComponent&, const String& columnName,
                                                int, int width, int height, bool isMouseOver, bool isMouseDown,
                                                int columnFlags)
{
    if (isMouseDown)
        g.fillAll (Colour (0x8899aadd));
    else if (isMouseOver)
        g.fillAll (Colour (0x5599aadd));

    // Leaves 4 pixels free on either side; the limits keep a column narrower than 8 pixels from
    // getting a negative width.
    Rectangle<int> area (4, 0, jmax (0, width - 8), jmax (0, height));

    const int sortFlags = TableHeaderComponent::sortedForwards | TableHeaderComponent::sortedBackwards;
    if ((columnFlags & sortFlags) != 0)
    {
        Path sortArrow;
        const bool forwards = (columnFlags & TableHeaderComponent::sortedForwards) != 0;
        // y grows downwards, so the tip at -0.8 points up for forwards and the one at 0.8 points
        // down for backwards.
        sortArrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (Colour (0x99000000));
        // removeFromRight() also shortens area, which keeps the name clear of the arrow; the name
        // must therefore be drawn afterwards. A header 24 high gives a strip of 12, less 2 on each
        // side.
        g.fillPath (sortArrow, sortArrow.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(),
                                                                   true));
    }

    g.setColour (Colour (0xff000000));
    g.setFont (Font (jmin (defaultFontSize, (float) height * 0.7f), Font::bold));
    g.drawFittedText (columnName, area, Justification::centredLeft, 1);
}

// The caller takes ownership of the new button; a type other than the three handled here gets
// null. The shapes may use any units, since the button scales them to its own size when painting.
Button* LookAndFeel_Vindor::createDocumentWindowButton (int buttonType)
{
    Path shape;
    const float crossThickness = 0.25f;

    if (buttonType == DocumentWindow::closeButton)
    {
        shape.addLineSegment (Line<float> (0.0f, 0.0f, 1.0f, 1.0f), crossThickness * 1.4f);
        shape.addLineSegment (Line<float> (1.0f, 0.0f, 0.0f, 1.0f), crossThickness * 1.4f);
        return new LookAndFeel_Vindor_DocumentWindowButton ("close", Colour (0xffdd1100), shape, shape);
    }

    if (buttonType == DocumentWindow::minimiseButton)
    {
        shape.addLineSegment (Line<float> (0.0f, 0.5f, 1.0f, 0.5f), crossThickness);
        return new LookAndFeel_Vindor_DocumentWindowButton ("minimise", Colour (0xffaa8811), shape, shape);
    }

    if (buttonType == DocumentWindow::maximiseButton)
    {
        shape.addLineSegment (Line<float> (0.5f, 0.0f, 0.5f, 1.0f), crossThickness);
        shape.addLineSegment (Line<float> (0.0f, 0.5f, 1.0f, 0.5f), crossThickness);

        Path fullscreenShape;
        fullscreenShape.startNewSubPath (45.0f, 100.0f);
        fullscreenShape.lineTo (0.0f, 100.0f);
        fullscreenShape.lineTo (0.0f, 0.0f);
        fullscreenShape.lineTo (100.0f, 0.0f);
        fullscreenShape.lineTo (100.0f, 45.0f);
        fullscreenShape.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        // The button fills its shapes and does not stroke them, so the outline has to become an
        // area here. JUCE allows the source path to be the destination too.
        PathStrokeType (30.0f).createStrokedPath (fullscreenShape, fullscreenShape);
        return new LookAndFeel_Vindor_DocumentWindowButton ("maximise", Colour (0xff119911), shape, fullscreenShape);
    }

    return nullptr;
}

int rowHeightForFontHeight (float fontHeight)
{
    // nearbyint in the default rounding mode sends a half to the even neighbour (37.5 -> 38, 62.5 -> 62).
    return (int) std::nearbyint (fontHeight / 0.6f);
}

int defaultRowHeight()
{
    Label label;
    return rowHeightForFontHeight (LookAndFeel::getDefaultLookAndFeel().getLabelFont (label).getHeight());
}

// The factor applies to the label font's height, never to that of g's font, which lends only
// typeface and style. With labels at 22.5, a factor of 0.8 gives 18 whatever size g has, so
// repeated calls do not add up. g itself is not changed.
Font getScaledFont (float factor, Graphics* g)
{
    Label label;
    const Font labelFont = LookAndFeel::getDefaultLookAndFeel().getLabelFont (label);
    const float h = labelFont.getHeight() * factor;
    return (g != nullptr ? g->getCurrentFont() : labelFont).withHeight (h);
}
