/*
 * Stacks groups of property rows in a scrolling viewport and derives row heights from the
 * program's font size. Ownership runs down a chain: the viewport owns the holder, the holder its
 * sections, and a section its rows. Heights run the other way: a section adds up its title and
 * open rows, and the holder adds up the sections to set the scrollable height. Opening or closing
 * a section flips its flag and calls the panel's resized, which spots the change against
 * openStates, lays out again and tells the owner.
 */
#include "widgets/VindorPropertyPanel.h"
#include "frame/Gumbi.h"
#include "frame/LookAndFeel_Vindor.h"
#include "widgets/RTextPropertyComponent.h"

#include <cmath>
#include <optional>

namespace
{
constexpr int kPlainRowHeight = 22;
constexpr int kSingleLineTextHeight = 25; // the framework's height of a one-line text row

// The program's font size in pixels while its own look-and-feel is the desktop's default.
std::optional<float> programFontSize()
{
    // The cast fails while another look-and-feel is the default; callers then fall back to the
    // plain heights.
    if (auto* lf = dynamic_cast<LookAndFeel_Vindor*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        return lf->getDefaultFontSize();
    return std::nullopt;
}

// Halves go to the even neighbour, so 32.5 and 33.5 both land on a stable row height.
int baseRowHeight (float fontSize)
{
    // A font size of 15 gives 15 / 0.7 = 21.4, so a row of 21 pixels.
    return (int) std::nearbyint ((double) fontSize / 0.7);
}
} // namespace

// Judges a text row by the preferred height it has now, so call it before changing that height. At
// font size 18 a one-line text row is set to 26; asked again, it would count as multi-line, being
// above 25, and get 104.
int propertyRowHeight (juce::PropertyComponent* c)
{
    const auto fontSize = programFontSize();

    if (! fontSize.has_value())
        return c != nullptr ? c->getPreferredHeight() : kPlainRowHeight;

    const int base = baseRowHeight (*fontSize);

    if (c == nullptr)
        return base;

    // A multi-line text row still carries the framework's own height here (100 against 25).
    const bool tallText = (dynamic_cast<juce::TextPropertyComponent*> (c) != nullptr
                           || dynamic_cast<RTextPropertyComponent*> (c) != nullptr)
                          && c->getPreferredHeight() > kSingleLineTextHeight;

    return tallText ? 4 * base : base;
}

void showMessageOKModal (const juce::String& title, const juce::String& message, juce::Component* associated)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message,
                                            TRANS ("OK"), associated);
}

//==============================================================================
VindorPropertyPanel::SectionComponent::SectionComponent (const juce::String& title,
                                                         const juce::Array<juce::PropertyComponent*>& comps,
                                                         bool open)
    : juce::Component (title), isOpen (open)
{
    // An untitled section keeps a title height of 0, so no bar is painted and its rows start at
    // the top.
    if (title.isNotEmpty())
    {
        const auto fontSize = programFontSize();
        titleHeight = fontSize.has_value() ? baseRowHeight (*fontSize) : kPlainRowHeight;
    }

    // The OwnedArray takes over the pointers, so a row may belong to one section only and must not
    // be deleted elsewhere.
    propertyComps.addArray (comps);

    for (int i = propertyComps.size(); --i >= 0;)
    {
        auto* pc = propertyComps.getUnchecked (i);
        addAndMakeVisible (pc);
        // addAndMakeVisible has just shown the row, so a closed section has to hide it again.
        pc->setVisible (isOpen);
        // The row is fully constructed by now, so a subclass's own caption and values appear here
        // even if its base constructor could not reach them.
        pc->refresh();
    }
}

VindorPropertyPanel::SectionComponent::~SectionComponent()
{
    while (! propertyComps.isEmpty())
        propertyComps.removeLast();
}

void VindorPropertyPanel::SectionComponent::mouseUp (const juce::MouseEvent& e)
{
    // The release of a double click is left to mouseDoubleClick, so a double click toggles twice in all.
    if (e.getNumberOfClicks() != 2)
        mouseDoubleClick (e);
}

void VindorPropertyPanel::SectionComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only the title strip reacts: with a title of 21 pixels, y = 20 toggles and y = 21 does not.
    if (e.y < titleHeight)
        setOpen (! isOpen);
}

juce::MouseCursor VindorPropertyPanel::SectionComponent::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

void VindorPropertyPanel::SectionComponent::paint (juce::Graphics& g)
{
    if (titleHeight > 0)
        getLookAndFeel().drawPropertyPanelSectionHeader (g, getName(), isOpen, getWidth(), titleHeight);
}

void VindorPropertyPanel::SectionComponent::resized()
{
    int y = titleHeight;

    for (auto* pc : propertyComps)
    {
        // One pixel stays free at each side, so a width of 300 gives rows of 298; the lower limit
        // of 0 covers a section that has no width yet.
        pc->setBounds (1, y, juce::jmax (0, getWidth() - 2), juce::jmax (0, pc->getPreferredHeight()));
        y = pc->getBottom();
    }
}

int VindorPropertyPanel::SectionComponent::getPreferredHeight() const
{
    // With a title and three rows of 21 pixels each, an open section needs 84 and a closed one 21.
    int h = titleHeight;

    if (isOpen)
        for (auto* pc : propertyComps)
            h += pc->getPreferredHeight();

    return h;
}

void VindorPropertyPanel::SectionComponent::setOpen (bool open)
{
    if (open == isOpen)
        return;

    // The flag must change before the panel is called below, since the panel reads it both to
    // notice the toggle and to work out the new height.
    isOpen = open;

    for (auto* pc : propertyComps)
        pc->setVisible (open);

    // The panel's own size has not changed, so its layout is called directly. A section outside a
    // panel only changes its flag and the visibility of its rows.
    if (auto* panel = findParentComponentOfClass<VindorPropertyPanel>())
        panel->resized();
}

//==============================================================================
VindorPropertyPanel::PropertyHolderComponent::~PropertyHolderComponent()
{
    while (! sections.isEmpty())
        sections.removeLast();
}

void VindorPropertyPanel::PropertyHolderComponent::updateLayout (int width)
{
    int y = 0;

    for (auto* section : sections)
    {
        // Changing a section's size makes it place its own rows through resized.
        section->setBounds (0, y, width, section->getPreferredHeight());
        y = section->getBottom();
    }

    setSize (width, y);
    repaint();
}

//==============================================================================
VindorPropertyPanel::VindorPropertyPanel (juce::Component* ownerToTell)
    : owner (ownerToTell)
{
    messageWhenEmpty = TRANS ("(nothing selected)");

    addAndMakeVisible (viewport);
    holder = new PropertyHolderComponent();
    // Passing true makes the viewport delete the holder, so the raw pointer kept here must never
    // be deleted by the panel.
    viewport.setViewedComponent (holder, true);
    viewport.setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    // A window opening this panel grows to show every row it has at first, within the screen.
    viewport.getProperties().set (kWindowShowsAllRows, true);
}

VindorPropertyPanel::~VindorPropertyPanel()
{
    // The rows go while the viewport and holder still exist, as the layout run inside clear uses
    // both.
    clear();
}

void VindorPropertyPanel::addSection (const juce::String& title,
                                      const juce::Array<juce::PropertyComponent*>& comps, bool open)
{
    // Before the first section arrives, the empty-panel message is on show and has to be painted
    // over.
    if (isEmpty())
        repaint();

    auto* section = new SectionComponent (title, comps, open);
    holder->sections.add (section);
    holder->addAndMakeVisible (section);
    // This lays out without touching openStates; the next resized notices the new number of titled
    // sections and records their states.
    updatePropHolderLayout();
}

void VindorPropertyPanel::addProperties (const juce::Array<juce::PropertyComponent*>& comps)
{
    addSection ({}, comps, true);
}

VindorPropertyPanel::SectionComponent* VindorPropertyPanel::getTitledSection (int index) const
{
    if (index < 0)
        return nullptr;

    // The index counts titled sections only, since the name test comes before the decrement: among
    // untitled, "A", untitled, "B", index 1 finds "B".
    for (auto* section : holder->sections)
        if (section->getName().isNotEmpty() && index-- == 0)
            return section;

    return nullptr;
}

void VindorPropertyPanel::setSectionOpen (int index, bool open)
{
    // An index out of range is ignored.
    if (auto* section = getTitledSection (index))
        section->setOpen (open);
}

bool VindorPropertyPanel::isSectionOpen (int index) const
{
    auto* section = getTitledSection (index);
    return section != nullptr && section->isSectionOpen();
}

juce::StringArray VindorPropertyPanel::getSectionNames() const
{
    juce::StringArray names;

    // The order is that of getTitledSection, so a name's position in this list is the index to use
    // for opening its section.
    for (auto* section : holder->sections)
        if (section->getName().isNotEmpty())
            names.add (section->getName());

    return names;
}

// Leaves the holder at its old height; the caller has to update the layout afterwards.
void VindorPropertyPanel::deleteSections()
{
    while (! holder->sections.isEmpty())
        holder->sections.removeLast();
}

void VindorPropertyPanel::clear()
{
    if (! isEmpty())
    {
        deleteSections();
        updatePropHolderLayout();
    }
}

bool VindorPropertyPanel::isEmpty() const
{
    return holder->sections.isEmpty();
}

int VindorPropertyPanel::getTotalContentHeight() const
{
    return holder->getHeight();
}

void VindorPropertyPanel::updatePropHolderLayout() const
{
    const int width = viewport.getMaximumVisibleWidth();
    holder->updateLayout (width);

    // A scroll bar that appeared or went away changes the width the rows may take.
    const int newWidth = viewport.getMaximumVisibleWidth();
    // For example, 300 shrinks to 292 when an 8-pixel scroll bar appears. There is one correction
    // at most, so a bar that comes and goes cannot keep this running.
    if (newWidth != width)
        holder->updateLayout (newWidth);
}

void VindorPropertyPanel::paint (juce::Graphics& g)
{
    if (isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.setFont (14.0f);
        g.drawText (messageWhenEmpty, getLocalBounds().withHeight (30), juce::Justification::centred, true);
    }
}

// Runs for a new panel size and also straight from a section's setOpen; comparing openStates with
// the sections tells the two apart.
void VindorPropertyPanel::resized()
{
    juce::Array<SectionComponent*> titled;
    for (auto* section : holder->sections)
        if (section->getName().isNotEmpty())
            titled.add (section);

    // A different count means that titled sections were added or removed, so the states are
    // recorded afresh and the owner is not told.
    if (titled.size() != openStates.size())
    {
        openStates.clearQuick();
        for (auto* section : titled)
            openStates.add (section->isSectionOpen());

        viewport.setBounds (getLocalBounds());
        updatePropHolderLayout();
        return;
    }

    for (int i = titled.size(); --i >= 0;)
    {
        const bool nowOpen = titled.getUnchecked (i)->isSectionOpen();

        if (nowOpen != openStates.getUnchecked (i))
        {
            // Recorded before the owner is called, because the owner's layout may resize this
            // panel again; that nested call must find the states equal, or it would report the
            // same toggle once more.
            openStates.set (i, nowOpen);
            viewport.setBounds (getLocalBounds());
            updatePropHolderLayout();

            // The new layout is already in place, so an owner that asks for getTotalContentHeight
            // gets the height after the toggle.
            if (owner != nullptr)
                owner->resized();
            return;
        }
    }

    viewport.setBounds (getLocalBounds());
    updatePropHolderLayout();
}
