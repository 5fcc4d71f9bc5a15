/*
 * Shows the journal one page at a time inside a scrolling viewport. A page request goes from
 * reload() to the loader, which gets the text component as its target; setLines() then turns the
 * lines into a coloured layout and records where the page links are drawn. A click on a link moves
 * the offset and picks the key to search from, then calls reload() again. The offset, the search
 * mode and the keys of the first and last shown entries must change together, since the next read
 * depends on them all.
 */
#include "operations/gui/LogsBox.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"

using juce::String;

namespace
{
void log (const char* method, const String& message)
{
    vindoro::vlog (String ("LogsBox::") + method, message);
}

// The look is asked for its label font, which needs a Label as argument, so a throwaway one is
// made.
juce::Font plainLabelFont (juce::Component& c)
{
    juce::Label label;
    return c.getLookAndFeel().getLabelFont (label);
}
} // namespace

LogsBox::LogsBox()
{
    // The size comes first because the LogsText constructor copies it from its owner; resized()
    // touches the viewport only, so it can run before the text exists.
    setSize (800, 600);
    text = std::make_unique<LogsText> (this);
    viewport.setViewedComponent (text.get(), false);
    addAndMakeVisible (viewport);
    log ("LogsBox", String::formatted ("wx %d wy:%d", getWidth(), getHeight()));
}

LogsBox::~LogsBox()
{
    // The viewport was told not to delete the text. As the text member is destroyed before the
    // viewport, it is detached here first.
    viewport.setViewedComponent (nullptr, false);
}

void LogsBox::paint (juce::Graphics& g)
{
    // Looked up once: the colour of the look the program started with.
    static const juce::Colour background = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (background);
}

void LogsBox::resized()
{
    viewport.setBounds (getLocalBounds());
}

//==============================================================================
LogsBox::LogsText::LogsText (LogsBox* ownerIn) : owner (ownerIn), db (std::make_unique<SQLtoXml>())
{
    if (owner != nullptr)
        setSize (owner->getWidth(), owner->getHeight());
    log ("LogsText", String::formatted ("wx %d wy:%d", getWidth(), getHeight()));
}

LogsBox::LogsText::~LogsText() = default;

void LogsBox::LogsText::reload()
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    LogsBoxLoader::PageKey shownFirst, shownLast;
    LogsBoxLoader::loadPage (this, *db, offset, pageSize, from, key, &shownFirst, &shownLast);
    first = shownFirst;
    last = shownLast;
    // Past the first page, later reloads start at this page's own newest entry, so a newly booked
    // entry does not shift what is shown. At offset 0 no key is pinned, so a reload picks up new
    // entries.
    if (offset > 0 && first.isValid())
    {
        from = LogsBoxLoader::From::atOrOlderThan;
        key = first;
    }
    log ("LogsText::reload", "Elapsed time: " + String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0) + " s");
}

void LogsBox::LogsText::setLines (const juce::StringArray& lines, const juce::Array<LogsBoxLoader::Link>& givenLinks,
                                  const juce::Array<int>& kinds)
{
    // Stays false until a page with lines has arrived, which keeps lookAndFeelChanged() from
    // reading the journal before the first reload().
    linesShown = ! lines.isEmpty();
    links = givenLinks;
    shownLines = lines;
    shownKinds = kinds;

    const auto font = plainLabelFont (*this);
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    for (int i = 0; i < lines.size(); ++i)
    {
        const int kind = kinds[i];
        juce::Font lineFont = font;
        juce::Colour colour = juce::Colours::black;
        switch (kind)
        {
            case LogsBoxLoader::LineKind::dayHeader: lineFont = font.boldened(); break;
            case LogsBoxLoader::LineKind::error: lineFont = font.boldened(); colour = juce::Colours::white; break;
            case LogsBoxLoader::LineKind::entry: break;
            case LogsBoxLoader::LineKind::nextPage:
            case LogsBoxLoader::LineKind::prevPage: colour = juce::Colours::red.withAlpha (0.5f); break;
            default: continue;
        }
        // The last line gets no line break, so the layout ends with it and the height has no empty
        // row added.
        attributed.append (lines[i] + (i < lines.size() - 1 ? "\n" : ""), lineFont, colour);
    }

    // Wide enough that no line wraps: a link is found by its line's index in the layout.
    layout.createLayout (attributed, (float) (getWidth() - 2 * margin + 5000), 10000000.0f);
    // The component grows to its text plus a margin on both sides, and the viewport scrolls
    // whatever exceeds the box.
    setSize ((int) std::ceil (layout.getWidth()) + 2 * margin, (int) std::ceil (layout.getHeight()) + 2 * margin);

    for (int i = 0; i < kinds.size() && i < layout.getNumLines(); ++i)
        if (kinds[i] >= LogsBoxLoader::LineKind::firstLink)
        {
            // Where the line is drawn: the layout sits at the margin.
            const auto bounds = layout.getLine (i).getLineBounds();
            links.add ({ i, bounds.translated ((float) margin, (float) margin).getSmallestIntegerContainer(), kinds[i] });
        }
    repaint();
}

void LogsBox::LogsText::paint (juce::Graphics& g)
{
    layout.draw (g, getLocalBounds().reduced (margin).toFloat());
}

void LogsBox::LogsText::mouseUp (const juce::MouseEvent& e)
{
    // In a mouse-up event JUCE still reports the button just released, so this lets left clicks
    // through. The press position decides the link, even if the mouse was dragged before release.
    if (! e.mods.isLeftButtonDown())
        return;
    const auto point = e.getMouseDownPosition();
    for (int i = 0; i < links.size(); ++i)
    {
        const auto& link = links.getReference (i);
        if (! link.bounds.contains (point))
            continue;
        log ("LogsText::mouseUp", "TBUTTON " + String (i) + " was clicked");
        // With fifteen entries a page, next goes from offset 0 to 15 and reads entries older than
        // the last one shown.
        if (link.kind == LogsBoxLoader::LineKind::nextPage && last.isValid())
        {
            offset += pageSize;
            from = LogsBoxLoader::From::olderThan;
            key = last;
        }
        else if (link.kind == LogsBoxLoader::LineKind::prevPage)
        {
            // From offset 30, previous gives 15 and reads entries newer than the first shown; from
            // 15 it gives 0, where the newest page is read by offset and needs no key.
            offset = juce::jmax (0, offset - pageSize);
            // From a page with no entries (past the last) only counting finds the way back.
            from = offset > 0 && first.isValid() ? LogsBoxLoader::From::newerThan : LogsBoxLoader::From::offset;
            key = first;
        }
        else
            return;
        reload();
        return;
    }
}

void LogsBox::LogsText::mouseDoubleClick (const juce::MouseEvent&)
{
    reload();
}

// Fonts are baked into the layout, so a new look needs the page built again.
void LogsBox::LogsText::lookAndFeelChanged()
{
    if (linesShown)
        reload();
}
