#include "frame/Gumbi.h"
#include "db/DbTransaction.h"
#include "frame/KWindow.h"
#include "core/Log.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"

#include <functional>

namespace
{
constexpr int kBarMargin = 2;
constexpr int kButtonGap = 4;
constexpr float kShrunkMarginShare = 0.25f;
constexpr float kContentGapRows = 0.3f;
constexpr int kMinimumWidth = 300;
constexpr int kMinimumHeight = 200;
constexpr int kTitleBarAllowance = 40;

} // namespace

Gumbi::Gumbi (const juce::String& windowTitle, VindorWindowAction* contentAction)
    : title (windowTitle), action (contentAction)
{
    exitValue = ButtonCode::cancel;

    if (action != nullptr && action->opener != nullptr)
    {
        auto& list = action->opener->buttonList;
        int focusOrder = 2;

        for (int i = list.size(); --i >= 0;)
        {
            auto& record = list.getReference (i);
            records.add (record);

            if (record.actionOnly)
                continue;

            createButton (record.label, record.code, {}, {});
            auto* button = buttons.getLast();
            button->setVisible (record.visible);
            record.index = i;
            record.button = button;
            record.actionOnly = false;
            button->setExplicitFocusOrder (focusOrder++);

            vindoro::vlog ("Gumbi::Gumbi", "creating button " + record.label + ", command: " + juce::String (record.code)
                                               + ", idx: " + juce::String (i) + " focus order:"
                                               + juce::String (button->getExplicitFocusOrder()));
        }
    }
    else
    {
        vindoro::vlog ("Gumbi::Gumbi", "WARNING KWindow parent has not setup information - using OK and Cancel buttons only");
        createButton (TRANS ("OK"), ButtonCode::ok, {}, {});
        createButton (TRANS ("Cancel"), ButtonCode::cancel, {}, {});
    }

    if (auto* content = dynamic_cast<juce::Component*> (action.get()))
    {
        addAndMakeVisible (content);
        content->setExplicitFocusOrder (1);
        vindoro::vlog ("Gumbi::Gumbi", "making visible " + content->getName() + ", focus order:"
                                           + juce::String (content->getExplicitFocusOrder()));
    }

    // The content's own size is read before the bar first lays it out: at the bar's bare size
    // the content would be squeezed to it and ask for no more.
    juce::Rectangle<int> size (kMinimumWidth, kMinimumHeight);
    if (auto* content = dynamic_cast<juce::Component*> (action.get()))
        size = sizeFor (*content);
    setSize (size.getWidth(), size.getHeight());
}

juce::Rectangle<int> Gumbi::sizeFor (const juce::Component& content) const
{
    // The content's own size (set in its constructor) plus this bar: a window opens as large as
    // its content asks, never smaller than the bar's 300 x 200, and never larger than the screen
    // less room for the title bar.
    const int rowHeight = defaultRowHeight();
    int width = juce::jmax (kMinimumWidth, content.getWidth() + 2 * kBarMargin);
    int height = juce::jmax (kMinimumHeight, content.getHeight() + 2 * kBarMargin
                                                 + (buttons.isEmpty() ? 0 : rowHeight + (int) (kContentGapRows * (float) rowHeight)));
    // A panel of rows that scrolls at the content's own size asks for its full height: a form's
    // rows are seen at once. Its viewport says so by a property, as frame knows no panel type.
    int rowsBeyond = 0;
    std::function<void (const juce::Component&)> visit = [&] (const juce::Component& c)
    {
        if (auto* viewport = dynamic_cast<const juce::Viewport*> (&c); viewport != nullptr
            && (bool) viewport->getProperties()[kWindowShowsAllRows] && viewport->getViewedComponent() != nullptr)
            rowsBeyond = juce::jmax (rowsBeyond, viewport->getViewedComponent()->getHeight() - viewport->getHeight());
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (content);
    height += rowsBeyond;
    // The buttons side by side at their natural widths must fit too, so none is cut to "...".
    int buttonsWidth = 2 * kBarMargin;
    for (auto* button : buttons)
        buttonsWidth += getLookAndFeel().getTextButtonWidthToFitText (*button, rowHeight) + kButtonGap;
    width = juce::jmax (width, buttonsWidth);
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        const auto screen = display->userArea;
        width = juce::jmin (width, screen.getWidth());
        height = juce::jmin (height, screen.getHeight() - kTitleBarAllowance);
    }
    return { width, height };
}

Gumbi::~Gumbi()
{
    vindoro::vlog ("Gumbi::~Gumbi", "**********Closing window:" + title + "****************");

    if (auto* content = dynamic_cast<juce::Component*> (action.get()))
        removeChildComponent (content);
    action.reset();

    for (int i = buttons.size(); --i >= 0;)
        buttons.remove (i);
    records.clear();
}

bool Gumbi::keyPressed (const juce::KeyPress& key)
{
    vindoro::vlog ("Gumbi::keyPressed", "INFO key pressed:" + juce::String ((juce::uint32) key.getTextCharacter()));
    return false;
}

void Gumbi::createButton (const juce::String& label, int code, const juce::KeyPress& shortcut1, const juce::KeyPress& shortcut2)
{
    auto* button = buttons.add (new juce::TextButton (label));
    button->setName (label);
    button->setWantsKeyboardFocus (true);
    button->setMouseClickGrabsKeyboardFocus (false);
    button->setCommandToTrigger (nullptr, code, false);

    if (shortcut1.isValid())
        button->addShortcut (shortcut1);
    if (shortcut2.isValid())
        button->addShortcut (shortcut2);

    button->addListener (this);
    button->changeWidthToFitText (defaultRowHeight());
    addAndMakeVisible (button, 0);
}

juce::TextButton* Gumbi::getButton (int position)
{
    vindoro::vlog ("Gumbi::getButton", "idex of button " + juce::String (position));
    return juce::isPositiveAndBelow (position, buttons.size()) ? buttons.getUnchecked (position) : nullptr;
}

bool Gumbi::hasButton (int code) const
{
    for (auto& record : records)
        if (record.code == code)
            return true;
    return false;
}

int Gumbi::closeCode() const
{
    // The close box prefers the close that asks, as here.
    for (auto* button : buttons)
        if (button->getCommandID() == ButtonCode::cancelAsk)
            return ButtonCode::cancelAsk;
    return ButtonCode::cancel;
}

juce::Array<juce::Rectangle<int>> Gumbi::layoutButtonRow (juce::Rectangle<int> row, const juce::Array<int>& naturalWidths)
{
    juce::Array<juce::Rectangle<int>> bounds;
    const int count = naturalWidths.size();
    if (count == 0)
        return bounds;

    int needed = kButtonGap * (count - 1);
    for (auto w : naturalWidths)
        needed += w;

    const int rowWidth = row.getWidth();
    const int margin = needed > rowWidth ? (int) (kShrunkMarginShare / (float) count * (float) rowWidth)
                                         : (rowWidth - needed) / 2;
    const float scale = (float) (rowWidth - 2 * margin) / (float) needed;
    const int gap = (int) ((float) kButtonGap * scale);

    int x = row.getX() + margin;
    for (auto w : naturalWidths)
    {
        const int width = (int) ((float) w * scale);
        bounds.add ({ x, row.getY(), width, row.getHeight() });
        x += width + gap;
    }
    return bounds;
}

void Gumbi::resized()
{
    auto area = getLocalBounds().reduced (kBarMargin);
    const int rowHeight = defaultRowHeight();

    if (! buttons.isEmpty())
    {
        auto row = area.removeFromBottom (rowHeight);

        juce::Array<int> widths;
        for (auto* button : buttons)
            widths.add (getLookAndFeel().getTextButtonWidthToFitText (*button, rowHeight));

        const auto placed = layoutButtonRow (row, widths);
        for (int i = 0; i < buttons.size(); ++i)
            buttons.getUnchecked (i)->setBounds (placed.getReference (i));

        area.removeFromBottom ((int) (kContentGapRows * (float) rowHeight));
    }

    if (auto* content = dynamic_cast<juce::Component*> (action.get()))
        content->setBounds (area);
}

void Gumbi::buttonClicked (juce::Button* clicked)
{
    int found = -1;
    for (int i = buttons.size(); --i >= 0;)
        if (buttons.getUnchecked (i) == clicked)
        {
            found = i;
            break;
        }
    if (found < 0 || action == nullptr)
        return;

    const int code = clicked->getCommandID();
    auto* window = dynamic_cast<VindorWindow*> (getParentComponent());
    vindoro::vlog ("Gumbi::buttonClicked", "button id:" + juce::String (code) + " name:" + clicked->getName() + " window:'"
                                               + (window != nullptr ? window->getName() : juce::String ("unknown"))
                                               + "' action:clicked");

    // The bar may be deleted only by a later message; a pointer guard still keeps us honest if
    // an action pumps the message loop (a modal question) and the window goes meanwhile.
    juce::Component::SafePointer<Gumbi> self (this);

    // A close asks the windows opened from this one that hold work first, before the action tells
    // the opener anything: one kept open keeps this window open, as if nothing was clicked.
    if ((code == ButtonCode::cancel || code == ButtonCode::cancelAsk) && ! action->settleChildWindows())
        return;

    exitValue = code;
    bool handled = action->buttonAction (code);

    while (! handled)
    {
        if (self == nullptr)
            return;

        // An action that failed without a text of its own may still have met another workstation's lock.
        auto reason = DbTransaction::explain (action->errorMessage).trim();
        if (! reason.endsWithChar ('.') && ! reason.endsWithChar ('!') && ! reason.endsWithChar ('?'))
            reason << ".";
        if (action->failureKeepsTheWindowOpen())
        {
            showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"),
                           TRANS ("Error occured: ") + reason + "\n" + TRANS ("The window stays open to fix the error."), this);
            vindoro::vlog ("Gumbi::buttonClicked", "going back to fix the problem");
            return;
        }
        const auto text = TRANS ("Error occured: ") + reason + "\n" + TRANS ("Do you wish to fix this error?");
        const int answer = askYesNoCancel (vindoro::kIconWarning, TRANS ("Napaka"), text, this);
        if (self == nullptr)
            return;

        if (answer != 2)
        {
            vindoro::vlog ("Gumbi::buttonClicked", "going back to fix the problem");
            return;
        }

        // "No" closes the window as its own close button does: where that asks before unsaved
        // work is lost, so does this, and its answer may still keep the window open.
        const int close = closeCode();
        if (! action->settleChildWindows() || self == nullptr)
            return;
        exitValue = close;
        handled = action->buttonAction (close);
    }

    if (self == nullptr)
        return;

    vindoro::vlog ("Gumbi::buttonClicked", "Maybe now should close");
    if (action->doneFlag)
    {
        vindoro::vlog ("Gumbi::buttonClicked", "now should close");
        if (auto* kw = dynamic_cast<KWindow*> (getParentComponent()))
        {
            vindoro::vlog ("Gumbi::buttonClicked", "closing window and doing important stuff here");
            kw->closeKW();
        }
    }
}
