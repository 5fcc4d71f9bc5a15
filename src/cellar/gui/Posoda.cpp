#include "cellar/gui/Posoda.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "cellar/gui/KletGUI.h"
#include "frame/ButtonRecord.h"
#include "frame/KWindow.h"
#include "frame/VindorWindow.h"

Posoda::PictureSource Posoda::pictures = nullptr;
Posoda::ContentMaker Posoda::contentMaker = nullptr;

Posoda::Posoda (juce::Component* ownerComponent, const juce::XmlElement* row, const KletRecord& klet, bool isMovable)
    : owner (ownerComponent), record (row), movable (isMovable)
{
    setName ("Posoda");
    record.klet = klet;
}

void Posoda::setZoom (float z)
{
    zoom = z;
    const int side = (int) (10.0f * z);
    setSize (side, side);
    setTopLeftPosition ((int) ((float) record.pozx * z / 10.0f), (int) ((float) record.pozy * z / 10.0f));
    repaint();
}

void Posoda::storePosition (int x, int y)
{
    record.pozx = x * (10.0 / zoom);
    record.pozy = y * (10.0 / zoom);
}

posoda Posoda::positionToWrite()
{
    int index = 0;
    if (auto* parent = getParentComponent())
        index = juce::jmax (0, parent->getIndexOfChildComponent (this));
    record.pozz = index;
    return record;
}

PosodaOps::Removal Posoda::setActive (juce::String& error)
{
    const auto removal = PosodaOps::setActive (&db, record, movable, &error);
    if (removal == PosodaOps::Removal::failed && error.isEmpty())
        error = db.lastError;
    return removal;
}

void Posoda::reload()
{
    auto fresh = record;
    if (! PosodaOps::reloadPosoda (fresh, &db))
        return;
    // The row never names the cellar; what is drawn stays where the canvas put it.
    fresh.klet = record.klet;
    if (moved)
    {
        fresh.pozx = record.pozx;
        fresh.pozy = record.pozy;
        fresh.pozz = record.pozz;
    }
    record = fresh;
    repaint();
}

void Posoda::toggleSelected() { setSelected (! selected); }

void Posoda::setSelected (bool on)
{
    selected = on;
    repaint();
}

void Posoda::resized()
{
    constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth(), getHeight(), getWidth());
}

float Posoda::labelFontHeight() const
{
    // Building a probe label for every paint of every vessel is costly; the look decides the
    // height, so it is asked again only under another look or after the look changed.
    auto& look = getLookAndFeel();
    if (labelHeight <= 0.0f || labelLook != &look)
    {
        juce::Label probe;
        labelHeight = (float) (int) look.getLabelFont (probe).getHeight();
        labelLook = &look;
    }
    return labelHeight;
}

void Posoda::lookAndFeelChanged()
{
    labelHeight = 0.0f;
    laidOutAttributes = -1;
    repaint();
}

namespace
{
// Of the picture area, the share above the fill bar that the text may use.
constexpr float kTextShare = 0.85f;
// The label line is this much taller than the others.
constexpr float kLabelScale = 1.5f;

// Room for the top margin and `lines` text lines below the label, in font heights.
float linesNeed (int lines) { return 1.0f + kLabelScale + (float) lines; }
} // namespace

juce::AttributedString Posoda::describe (float height, float h) const
{
    const juce::Font font (h);
    const float room = height * kTextShare;
    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.setWordWrap (juce::AttributedString::none);
    text.append (record.oznaka, juce::Font (kLabelScale * h), juce::Colours::black);
    const bool declared = record.tipizacija.sorta.id > 1;
    if (room >= linesNeed (1) * h)
    {
        if (record.sorta.isEmpty() || record.zaloga.count() < 1)
            text.append ("\n" + TRANS ("prazna posoda"), font, juce::Colours::black);
        else
        {
            auto line = "\n" + record.sorta;
            if (record.letnik > 98)
                line << " " << juce::String (record.letnik);
            text.append (line, font, juce::Colours::black);
            if (declared)
                text.append ("(T)", juce::Font (0.5f * h), juce::Colours::black);
        }
    }
    if (room >= linesNeed (2) * h)
        text.append ("\n" + formatDecimal0 (record.zaloga.toDouble()) + "/" + formatDecimal0 (record.volumen.toDouble()) + "L", font, juce::Colours::black);
    if (room >= linesNeed (4) * h && declared)
        text.append ("\n" + record.tipizacija.kvalitetaOznaka, font, juce::Colours::black);
    if (room >= linesNeed (3) * h)
        text.append ("\n" + juce::String (PosodaOps::fillPercent (record)) + "%", font, juce::Colours::black);
    return text;
}

juce::AttributedString Posoda::fittedText (juce::Rectangle<float> area, float& h) const
{
    const auto fill = "\n" + juce::String (PosodaOps::fillPercent (record)) + "%";
    // The search lays text out several times; a vessel repainted unchanged reuses its result.
    const auto key = area.toString() + "|" + record.oznaka + "|" + record.sorta + "|" + juce::String (record.letnik) + "|"
                     + record.zaloga.toText() + "|" + record.volumen.toText() + "|" + record.tipizacija.kvalitetaOznaka + "|"
                     + juce::String (record.tipizacija.sorta.id) + "|" + juce::String (labelFontHeight());
    if (key == fittedFor)
    {
        h = fittedHeight;
        return describe (area.getHeight(), h);
    }

    auto fits = [&area] (const juce::AttributedString& text, float height)
    {
        juce::TextLayout probe;
        probe.createLayout (text, 1.0e6f);   // unbounded, so a line's own width shows
        float widest = 0.0f;
        for (int i = 0; i < probe.getNumLines(); ++i)
            widest = juce::jmax (widest, probe.getLine (i).getLineBoundsX().getLength());
        return widest <= area.getWidth() && probe.getHeight() + height <= area.getHeight() * kTextShare;
    };
    h = labelFontHeight();
    auto text = describe (area.getHeight(), h);
    while (h > kLeastTextHeight && ! (text.getText().endsWith (fill) && fits (text, h)))
    {
        h = juce::jmax (kLeastTextHeight, h - 0.5f);
        text = describe (area.getHeight(), h);
    }
    fittedFor = key;
    fittedHeight = h;
    return text;
}

void Posoda::paint (juce::Graphics& g)
{
    const auto pixelArea = getLocalBounds().reduced (2);
    auto area = pixelArea.toFloat();
    const auto bg = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).withAlpha (1.0f);

    juce::Drawable* picture = nullptr;
    if (pictures != nullptr && record.tip >= 2 && record.tip <= 8)
        picture = pictures (record.tip - 2);
    if (pictureCache != nullptr)
        pictureCache->draw (g, pixelArea, picture, bg);
    else
        VesselPictureCache::drawBackdrop (g, area, picture, bg);

    const double ratio = PosodaOps::fillRatio (record);
    float h = 0.0f;
    const auto text = fittedText (area, h);
    auto textArea = area.withTrimmedTop (h);
    if (record.tip == 3)
        textArea.setY (textArea.getY() - h);
    else if (record.tip == 7)
        textArea.setY (textArea.getY() - 2 * h);
    drawText (g, text, textArea);

    auto bar = area.withTrimmedTop (area.getHeight() * 0.85f).reduced (5.0f);
    // Colours stored without an alpha byte are meant opaque.
    auto argb = (juce::uint32) record.barva;
    if (argb < 0x1000000u)
        argb |= 0xFF000000u;
    const auto colour = juce::Colour (argb);
    g.setColour (colour.withAlpha (0.5f));
    g.fillRoundedRectangle (bar.withWidth ((float) ratio * bar.getWidth()), 5.0f);
    g.setColour (juce::Colour::contrasting (colour.withAlpha (1.0f), bg).withAlpha (0.8f));
    g.drawRoundedRectangle (bar, 5.0f, 2.0f);

    if (selected)
    {
        g.setColour (juce::Colour (0xAA2C6FD1));
        g.drawRoundedRectangle (area, 10.0f, 3.0f);
    }
}

void Posoda::drawText (juce::Graphics& g, const juce::AttributedString& text, juce::Rectangle<float> area)
{
    // As AttributedString::draw does, but the layout (the costly part) is kept until the text or
    // the area changes, so repainting a canvas of many vessels does not lay out every label again.
    if (text.getText().isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;
    if (g.getInternalContext().drawTextLayout (text, area))
        return;
    if (text.getText() != laidOutText || area != laidOutArea || text.getNumAttributes() != laidOutAttributes)
    {
        layout.createLayout (text, area.getWidth());
        laidOutText = text.getText();
        laidOutArea = area;
        laidOutAttributes = text.getNumAttributes();
    }
    layout.draw (g, area);
}

void Posoda::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;
    sendChangeMessage();
    dragger.startDraggingComponent (this, e);
}

void Posoda::mouseDrag (const juce::MouseEvent& e)
{
    if (movable)
        dragger.dragComponent (this, e, &constrainer);
}

void Posoda::mouseUp (const juce::MouseEvent& e)
{
    if (! movable || ! e.mods.isLeftButtonDown())
        return;
    storePosition (getX(), getY());
    moved = true;
    vindoro::vlog ("Posoda::mouseUp", juce::String::formatted ("premik id %d oznaka:%s pozx:%e pozy:%e pozz:%d", record.id,
                   record.oznaka.toRawUTF8(), record.pozx, record.pozy, record.pozz));
}

Posoda::~Posoda()
{
    if (auto* child = currentChild.get())
        child->closeKW();
}

void Posoda::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || currentChild != nullptr)
        return;
    if (contentMaker == nullptr)
    {
        vindoro::vlog ("Posoda::mouseDoubleClick", "ERROR: no window for the vessel's wines is registered");
        return;
    }
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("ZgodovinaVina"), ButtonCode::history);
    addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("VnosZalog"), ButtonCode::insert);
    addButton (TRANS ("Select"), ButtonCode::select, false, true);
    // Vessels dragged in edit mode are written before anything books on them.
    if (auto* window = findParentComponentOfClass<KletGUI>())
        window->savePositions();
    currentChild = VindorWindow::launchNormal (TRANS ("Vsebina posode") + " " + record.oznaka, contentMaker (record),
                                               owner, this);
}

void Posoda::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = currentChild.get();
    if (child == nullptr || source != child)
        return;
    // 12: a saved change, the list stays. 7: the list is a browser, and a click or Return on a
    // wine answers Select to its opener; the vessel picks nothing from its list, so closing on it
    // would take the list away under the user's click.
    if (child->getExitValue() == ButtonCode::refresh)
    {
        reload();
        return;
    }
    if (child->getExitValue() == ButtonCode::select)
        return;
    currentChild = nullptr;
    // Close closes its own window; any other answer leaves it to the vessel.
    if (child->getExitValue() != ButtonCode::cancel)
        child->closeKW();
}
