/*
 * Lets the user pick a date from a calendar popup or type it, and shows it as the text of a button
 * row. Picked and typed dates both end in setDateTime, which updates the stored time, the bound
 * value and the label together and marks the date as set. The popup is a child of another
 * component, not of this row, so the row has to take it away itself when it is hidden, disabled or
 * destroyed. Closing can either delete the popup or only detach it, and calls that come from the
 * popup's own callbacks must only detach it.
 */
#include "widgets/CalendarButtonPropertyComponent.h"
#include "core/Log.h"
#include "widgets/CalendarDates.h"

namespace
{
const juce::String kTypedDateFormat ("DD-MM-YYYY");
constexpr int kPopupWidth = 300;
constexpr int kPopupHeight = 225;
constexpr int kEdgeGap = 2;

bool withoutModifiers (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return ! (m.isShiftDown() || m.isCtrlDown() || m.isAltDown());
}
} // namespace

CalendarButtonPropertyComponent::CalendarButtonPropertyComponent (const juce::String& name,
                                                                  juce::Component* openerComponent, int dateMode)
    : VindorButtonPropertyComponent (name), mode (dateMode), opener (openerComponent)
{
    settings = std::make_unique<CalendarSettings>();

    // Shows the present day, but setDateTime also marks the date as set, so the flag is taken back
    // right after; getDateTime then goes on answering with the current time until a real date
    // arrives.
    setDateTime (juce::Time::getCurrentTime());
    dateSet = false;
    popupHidden = true;

    settings->setSundayColours (juce::Colour (0xffff0000), juce::Colours::white.withAlpha ((juce::uint8) 0));
    // Months count from 0, so 11 is December and 0 is January.
    settings->markDate (calendarMakeDate (0, 11, 25), TRANS ("Bozic"), juce::Colours::white, juce::Colours::red);
    settings->markDate (calendarMakeDate (0, 0, 1), TRANS ("Novo leto"), juce::Colours::white, juce::Colour (0xff00008b));

    popupEnabled = true;
    refresh();
}

CalendarButtonPropertyComponent::~CalendarButtonPropertyComponent()
{
    if (popup != nullptr)
    {
        if (auto* parent = popup->getParentComponent())
            parent->removeChildComponent (popup.get());
        // The popup holds a plain pointer to the settings. Members are destroyed in reverse order
        // of declaration, which would end the settings first, so the popup is deleted here by
        // hand.
        popup.reset();
    }
}

void CalendarButtonPropertyComponent::setButtonText (const juce::String& text)
{
    buttonText = text;
    refresh();
}

// Changes only the label; the stored date and the bound value stay as they are.
void CalendarButtonPropertyComponent::showDate (juce::Time t)
{
    buttonText = t.formatted (TRANS ("%Y-%m-%d"));
    refresh();
}

void CalendarButtonPropertyComponent::setDateTime (juce::Time t)
{
    date = t;
    DateTime dt;
    dt.time = t;
    dt.dateOnly = false;
    value = dt.toString();
    showDate (date);
    dateSet = true;
}

void CalendarButtonPropertyComponent::setDateText (juce::String text)
{
    DateTime dt;
    dt = text;
    setDateTime (dt.time);
}

DateTime CalendarButtonPropertyComponent::getDateTime() const
{
    DateTime dt;
    dt.dateOnly = false;

    if (dateSet)
    {
        dt.time = date;
        vindoro::vlog ("CalendarButtonPropertyComponent::getDateTime", "Datum v kolendarju je nastavljen na:" + dt.toString());
    }
    else
    {
        dt.time = juce::Time::getCurrentTime();
        vindoro::vlog ("CalendarButtonPropertyComponent::getDateTime",
                       "Datum v kolendarju ni nastavljen vzamemo trenutni:" + dt.toString());
    }

    return dt;
}

bool CalendarButtonPropertyComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == 0)
    {
        vindoro::vlog ("CalendarButtonPropertyComponent::keyPressed", "WARNING: invalid key pressed");
        return false;
    }

    // Any valid key puts the calendar away, as typing takes over from picking.
    closePopup (false);

    const bool plain = withoutModifiers (key);
    const bool isTab = key.getKeyCode() == juce::KeyPress::tabKey;

    if ((isTab || key.getKeyCode() == juce::KeyPress::returnKey) && plain)
    {
        // Complete text was already taken by the key that finished it, so what is left here is
        // unfinished; it is dropped and the label returns to the stored date.
        if (typedText.isNotEmpty() && ! DateTime::isValidFormattedText (typedText, kTypedDateFormat))
            typedText.clear();
    }
    else if (key.getKeyCode() == juce::KeyPress::escapeKey && plain)
    {
        typedText.clear();
    }
    else if ((key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey) && plain)
    {
        typedText = typedText.dropLastCharacters (1);
    }
    else if (key.getTextCharacter() != 0)
    {
        typedText += juce::String::charToString (key.getTextCharacter());
    }

    // Unfinished input is shown between arrows, such as ">24-12<", to tell it from the stored
    // date.
    if (typedText.isNotEmpty())
        setButtonText (">" + typedText + "<");
    else
        showDate (date);

    // The date is taken as soon as the typed text is complete, without Return.
    if (typedText.isNotEmpty() && DateTime::isValidFormattedText (typedText, kTypedDateFormat))
    {
        DateTime typed;
        typed.setFromFormattedText (typedText, kTypedDateFormat);
        // Emptied so that the next key starts a new date; setDateTime then replaces the arrowed
        // label.
        typedText.clear();
        setDateTime (typed.time);
    }

    // Plain Tab is passed on so that focus can move to the next field; other keys count as used,
    // even those that changed nothing.
    return ! (isTab && plain);
}

void CalendarButtonPropertyComponent::closePopupWhenGone()
{
    // A document issued meanwhile greys its date rows, and a window going hides them: the calendar
    // stays in its host otherwise, over the issued document and what opens on it.
    if (! popupHidden && popup != nullptr && (! isShowing() || ! isEnabled()))
        closePopup (true);
}

void CalendarButtonPropertyComponent::enablementChanged()
{
    VindorButtonPropertyComponent::enablementChanged();
    closePopupWhenGone();
}

void CalendarButtonPropertyComponent::visibilityChanged()
{
    VindorButtonPropertyComponent::visibilityChanged();
    closePopupWhenGone();
}

void CalendarButtonPropertyComponent::parentHierarchyChanged()
{
    VindorButtonPropertyComponent::parentHierarchyChanged();
    closePopupWhenGone();
}

juce::Component* CalendarButtonPropertyComponent::popupHost() const
{
    return opener.getComponent();
}

void CalendarButtonPropertyComponent::buttonClicked()
{
    if (! popupEnabled)
        return;

    if (! popupHidden && popup != nullptr)
    {
        closePopup (true);
        return;
    }

    // Drops a calendar that was only detached by an earlier close, so each opening starts with a
    // new one.
    popup.reset();
    popup = std::make_unique<CalendarComponent> ("calendar", settings.get());
    popup->setShowHeader (true);
    popup->setHeaderColour (juce::Colour (0xff90ee90).brighter (0.4f));
    popup->setBackgroundColour (juce::Colour (0xffffffe0));
    popupHidden = false;

    auto* host = popupHost();

    if (host == nullptr)
    {
        // Without an opener the calendar goes into the window that holds the row.
        const juce::Rectangle<int> bounds (0, 0, kPopupWidth, kPopupHeight);
        vindoro::vlog ("CalendarButtonPropertyComponent::buttonClicked", "ERROR: todo setting bounds:" + bounds.toString());
        host = getTopLevelComponent();
        // A row without a parent is its own top-level component and cannot serve as host for its
        // popup.
        if (host == this)
            host = nullptr;
    }

    if (host != nullptr)
    {
        const int w = juce::jmin (kPopupWidth, host->getWidth() - 4);
        const int h = juce::jmin (kPopupHeight, host->getHeight() - 4);

        auto* buttonPart = getNumChildComponents() > 0 ? getChildComponent (0) : static_cast<juce::Component*> (this);
        const auto b = host->getLocalArea (buttonPart, buttonPart->getLocalBounds());

        // Centred under the button but kept off the left edge: a button at x 100 and 80 wide with
        // a 300 wide popup gives 100 + 40 - 150 = -10, so x becomes 2.
        const int x = juce::jmax (kEdgeGap, b.getX() + b.getWidth() / 2 - w / 2);
        int y = b.getBottom();
        // Too low, the calendar moves up and may cover the button: with a host 400 high, a button
        // bottom at 300 and a popup 225 high, 525 exceeds 400 and y becomes 173.
        if (y + h > host->getHeight())
            y = host->getHeight() - h - kEdgeGap;

        popup->setBounds (x, y, w, h);
        host->addAndMakeVisible (*popup);
        vindoro::vlog ("CalendarButtonPropertyComponent::buttonClicked", "bounds:" + popup->getBounds().toString());
    }

    popup->setDate (date);
    // Only now, so that showing the button's own day does not count as a pick.
    popup->addListener (this);
}

void CalendarButtonPropertyComponent::closePopup (bool deletePopup)
{
    if (popupHidden || popup == nullptr)
        return;

    if (auto* parent = popup->getParentComponent())
    {
        auto* buttonPart = getNumChildComponents() > 0 ? getChildComponent (0) : static_cast<juce::Component*> (this);
        const int bh = buttonPart->getHeight();
        const auto r = popup->getBounds();
        // Shrinks and fades the calendar towards the strip just above it, where the button is when
        // the popup hangs below. The animation runs on a proxy placed in the same parent, so it
        // must start before the popup is removed, and the popup itself can go at once.
        juce::Desktop::getInstance().getAnimator().animateComponent (popup.get(), { r.getX(), r.getY() - bh, r.getWidth(), bh },
                                                                     0.0f, 200, true, 0.0, 1.0);
        parent->removeChildComponent (popup.get());
    }

    // Must stay false when called from dateSelected or dayClicked: the calendar is then still
    // looping over its listeners and goes on using its own members afterwards.
    if (deletePopup)
        popup.reset();

    popupHidden = true;
}

void CalendarButtonPropertyComponent::dateSelected (CalendarComponent* calendar)
{
    if (calendar == nullptr || calendar != popup.get())
        return;

    DateTime picked;
    picked.time = calendar->getSelectedDate();
    DateTime withClock;
    // Gives the picked day a clock time before it is stored, since the row keeps a full date and
    // time.
    withClock = picked.withCurrentTime();
    setDateTime (withClock.time);

    // A right click picks the day and leaves the calendar open.
    if (! juce::ModifierKeys::currentModifiers.isRightButtonDown())
        closePopup (false);
}

void CalendarButtonPropertyComponent::dayClicked (CalendarComponent* calendar, ColouredTextComponent*, const juce::MouseEvent& e)
{
    if (calendar == nullptr)
        return;

    if (calendar == popup.get() && e.mods.isRightButtonDown())
        return;

    // Needed for a click on the day already selected, for which the calendar sends no
    // dateSelected. After a new pick the popup is already hidden and this returns at once.
    closePopup (false);
}
