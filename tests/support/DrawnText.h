#pragma once
// What a component's painting really draws of its texts: a graphics context that paints into a
// picture as the window would and notes every glyph on the way, in the font it is drawn in, where
// its ink stands in the picture and whether it lay inside the clip when drawn. A text is then
// "drawn whole" when its every letter was drawn, one after the other, in view: a text cut short, or
// ended with "...", or squeezed into a smaller font than the one its place was measured in (so
// that it runs into the next), or left outside the clip, is not. What the component says of its
// own fonts and widths is not asked: that is what may be wrong.
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace wtest
{
class DrawnText : public juce::LowLevelGraphicsContext
{
public:
    struct Glyph
    {
        int number = 0;
        juce::Font font;
        juce::Rectangle<float> ink;     // in the picture's pixels
        bool inView = false;            // wholly inside the clip when drawn
    };

    /** Paints `c` whole (as its window would, children and all) into a picture of its size. */
    static DrawnText of (juce::Component& c)
    {
        DrawnText drawn (juce::Image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true));
        {
            juce::Graphics g (drawn);
            c.paintEntireComponent (g, true);
        }
        return drawn;
    }

    /** The glyphs of `text` in `font` that draw ink (a blank draws none), in order. */
    static juce::Array<int> inkGlyphsOf (const juce::String& text, const juce::Font& font)
    {
        juce::Array<int> glyphs, out;
        juce::Array<float> offsets;
        font.getGlyphPositions (text, glyphs, offsets);
        int i = 0;
        for (auto c : text)
        {
            if (i < glyphs.size() && ! juce::CharacterFunctions::isWhitespace (c))
                out.add (glyphs[i]);
            ++i;
        }
        return out;
    }

    /** Where `text` was drawn whole and in view: the ink of its run of glyphs; empty when nowhere. */
    juce::Rectangle<float> whereWhole (const juce::String& text) const
    {
        for (size_t start = 0; start < glyphs.size(); ++start)
        {
            if (! glyphs[start].inView)
                continue;
            const auto wanted = inkGlyphsOf (text, glyphs[start].font);
            if (wanted.isEmpty() || start + (size_t) wanted.size() > glyphs.size())
                continue;
            juce::Rectangle<float> ink;
            bool whole = true;
            for (int k = 0; k < wanted.size() && whole; ++k)
            {
                const auto& g = glyphs[start + (size_t) k];
                whole = g.inView && g.number == wanted[k] && g.font == glyphs[start].font
                        && (k == 0 || (g.ink.getY() < ink.getBottom() && g.ink.getBottom() > ink.getY() && g.ink.getX() >= ink.getX()));
                ink = k == 0 ? g.ink : ink.getUnion (g.ink);
            }
            if (whole)
                return ink;
        }
        return {};
    }

    bool drewWhole (const juce::String& text) const { return ! whereWhole (text).isEmpty(); }

    const juce::Image& picture() const { return image; }

    std::vector<Glyph> glyphs;

    // The context: each call goes to the picture's own renderer; the position and font are followed.
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override
    {
        inner->setOrigin (o);
        states.back().transform = juce::AffineTransform::translation (o.toFloat()).followedBy (states.back().transform);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        inner->addTransform (t);
        states.back().transform = t.followedBy (states.back().transform);
    }
    float getPhysicalPixelScaleFactor() override { return inner->getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner->clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return inner->clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner->excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { inner->clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { inner->clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return inner->clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return inner->getClipBounds(); }
    bool isClipEmpty() const override { return inner->isClipEmpty(); }
    void saveState() override
    {
        inner->saveState();
        states.push_back (states.back());
    }
    void restoreState() override
    {
        inner->restoreState();
        if (states.size() > 1)
            states.pop_back();
    }
    void beginTransparencyLayer (float opacity) override
    {
        inner->beginTransparencyLayer (opacity);
        states.push_back (states.back());
    }
    void endTransparencyLayer() override
    {
        inner->endTransparencyLayer();
        if (states.size() > 1)
            states.pop_back();
    }
    void setFill (const juce::FillType& f) override { inner->setFill (f); }
    void setOpacity (float o) override { inner->setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { inner->setInterpolationQuality (q); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { inner->fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { inner->fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& r) override { inner->fillRectList (r); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { inner->fillPath (p, t); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { inner->drawImage (i, t); }
    void drawLine (const juce::Line<float>& l) override { inner->drawLine (l); }
    void setFont (const juce::Font& f) override
    {
        inner->setFont (f);
        states.back().font = f;
    }
    const juce::Font& getFont() override { return inner->getFont(); }
    void drawGlyph (int number, const juce::AffineTransform& t) override
    {
        inner->drawGlyph (number, t);
        const auto& font = states.back().font;
        juce::Path outline;
        if (auto typeface = font.getTypefacePtr())
            typeface->getOutlineForGlyph (number, outline);
        const auto here = outline.getBoundsTransformed (
            juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight()).followedBy (t));
        const bool inView = inner->getClipBounds().toFloat().expanded (1.0f).contains (here);
        glyphs.push_back ({ number, font, here.transformedBy (states.back().transform), inView });
    }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Font font;
    };

    explicit DrawnText (juce::Image picture)
        : image (std::move (picture)), inner (std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image))
    {
    }

    juce::Image image;
    std::unique_ptr<juce::LowLevelGraphicsSoftwareRenderer> inner;
    std::vector<State> states { State {} };
};
} // namespace wtest
