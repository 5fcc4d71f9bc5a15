#pragma once
// Small real windows for the window tests: a content that records which action ran and can be
// told to fail, an opener that records every answer its children give, a bar button found by its
// caption, the closing of every window a test left open, and what a window shows cut off.
#include "frame/KWManager.h"
#include "frame/Gumbi.h"
#include "frame/KWindow.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/VindorWindow.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace wtest
{
/** The windows the window manager tracks now. */
inline int openWindowCount()
{
    auto* manager = KWManager::getInstanceWithoutCreating();
    return manager != nullptr ? manager->getNumKWindows() : 0;
}

/** Closes every window the manager still tracks, pumping `ms` after each, so nothing a test opened
    outlives it (a window that refuses to close is given up after twenty tries). */
inline void closeOpenWindows (int ms = 30)
{
    for (int i = 0; i < 20 && openWindowCount() > 0; ++i)
    {
        if (auto* w = dynamic_cast<KWindow*> (KWManager::getInstance()->getKWindow (0)))
            w->closeKW();
        pump (ms);
    }
    pump (ms);
}

/** The button of the window's bar with this caption, or null. */
inline juce::TextButton* windowButton (VindorWindow& window, const juce::String& caption)
{
    if (auto* bar = window.getButtonBar())
        for (int i = 0; i < bar->getNumButtons(); ++i)
            if (auto* b = bar->getButton (i); b != nullptr && b->getButtonText() == caption)
                return b;
    return nullptr;
}

class RecordingContent : public juce::Component,
                         public VindorWindowAction
{
public:
    explicit RecordingContent (juce::StringArray* journal = nullptr, juce::String name = "content")
        : journal (journal)
    {
        setName (name);
        setSize (320, 160);
    }

    bool okAction() override          { note ("ok"); return failOk ? fail() : VindorWindowAction::okAction(); }
    bool cancelAction() override      { note ("cancel"); return failCancel ? fail() : VindorWindowAction::cancelAction(); }
    bool cancelActionAsk() override   { note ("cancelAsk"); return VindorWindowAction::cancelActionAsk(); }
    bool editAction() override        { note ("edit"); return VindorWindowAction::editAction(); }
    bool insertAction() override      { note ("insert"); return VindorWindowAction::insertAction(); }
    bool previewAction() override     { note ("preview"); return VindorWindowAction::previewAction(); }
    bool printAction() override       { note ("print"); return VindorWindowAction::printAction(); }
    using VindorWindowAction::printAction;
    bool searchAction() override      { note ("search"); return VindorWindowAction::searchAction(); }
    void prepareToClose() override    { note ("prepareToClose:" + getName()); }
    void notifyKWindowListener() override { ++notifications; VindorWindowAction::notifyKWindowListener(); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::darkblue);
        g.drawText ("Vsebina okna", getLocalBounds(), juce::Justification::centred);
    }

    juce::StringArray called;
    int notifications = 0;
    bool failOk = false, failCancel = false;

private:
    bool fail() { errorMessage = "manjka kupec"; return false; }
    void note (const juce::String& what)
    {
        called.add (what);
        if (journal != nullptr)
            journal->add (what);
    }
    juce::StringArray* journal;
};

class RecordingOpener : public juce::Component,
                        public VindorWindowSetup
{
public:
    struct Answer
    {
        KWindow* source;
        int exitValue;
    };

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        auto* kw = dynamic_cast<KWindow*> (source);
        answers.push_back ({ kw, kw != nullptr ? kw->getExitValue() : -1 });
        if (onAnswer)
            onAnswer (kw);
    }

    std::vector<Answer> answers;
    std::function<void (KWindow*)> onAnswer;
};

/** An opener that is also the content of a window, so windows launched from it are its children. */
class OpenerContent : public RecordingContent,
                      public VindorWindowSetup
{
public:
    using RecordingContent::RecordingContent;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++answers; }
    int answers = 0;
};
/** Types the text into the row of that caption (a text row or a slider's value box), as the
    keyboard does, leaves the row and pumps `settleMs` so value listeners have run. A multi-line
    row is left without Return, which would start a new line. */
inline void typeIntoRow (juce::Component& content, const juce::String& caption, const juce::String& text, int settleMs = 30)
{
    auto* row = findChild<juce::PropertyComponent> (content, [&caption] (juce::PropertyComponent& p) { return p.getName() == caption; });
    ASSERT_NE (row, nullptr) << caption;
    auto* label = findChild<juce::Label> (*row);
    ASSERT_NE (label, nullptr) << caption;
    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << caption;
    editor->setText (text, true);
    if (editor->isMultiLine())
        label->hideEditor (false);
    else
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (settleMs);
}

/** What a person cannot read whole in a window as it opened, one line per part: a visible text
    button narrower than its caption, a property row whose name is wider than the row's label
    area, a row of an open section that its panel shows only after scrolling, and a table column
    narrower than its header text or beyond the table's visible width. */
inline juce::StringArray clippedParts (juce::Component& root)
{
    juce::StringArray cut;
    auto fontSize = [] (juce::Component& c, float wanted)
    {
        if (auto* lf = dynamic_cast<LookAndFeel_Vindor*> (&c.getLookAndFeel()))
            return juce::jmin (lf->getDefaultFontSize(), wanted);
        return wanted;
    };
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (! c.isVisible())
            return;
        // A button captioned with dots alone is an opener drawn narrow on purpose beside its value.
        if (auto* button = dynamic_cast<juce::TextButton*> (&c); button != nullptr && button->getButtonText().trim().removeCharacters (".").isNotEmpty())
        {
            const int needed = button->getLookAndFeel().getTextButtonWidthToFitText (*button, button->getHeight());
            if (button->getWidth() + 2 < needed)
                cut.add ("button \"" + button->getButtonText() + "\" " + juce::String (button->getWidth()) + " < " + juce::String (needed));
        }
        if (auto* row = dynamic_cast<juce::PropertyComponent*> (&c))
        {
            const auto content = row->getLookAndFeel().getPropertyComponentContentPosition (*row);
            const juce::Font font (fontSize (*row, (float) (row->getHeight() - 3) * 0.9f));
            const float needed = font.getStringWidthFloat (row->getName());
            if (needed > (float) (content.getX() - 5))
                cut.add ("row name \"" + row->getName() + "\" " + juce::String (content.getX() - 5) + " < " + juce::String (needed, 0));
            if (auto* viewport = row->findParentComponentOfClass<juce::Viewport>())
            {
                const auto shown = viewport->getLocalArea (row, row->getLocalBounds());
                const juce::Rectangle<int> visible (viewport->getMaximumVisibleWidth(), viewport->getMaximumVisibleHeight());
                if (! visible.contains (shown))
                    cut.add ("row \"" + row->getName() + "\" out of sight at " + shown.toString());
            }
        }
        if (auto* header = dynamic_cast<juce::TableHeaderComponent*> (&c))
        {
            const juce::Font font (fontSize (*header, (float) header->getHeight() * 0.7f), juce::Font::bold);
            auto* table = header->findParentComponentOfClass<juce::TableListBox>();
            const int visibleWidth = table != nullptr ? table->getViewport()->getMaximumVisibleWidth() : header->getWidth();
            for (int i = 0; i < header->getNumColumns (true); ++i)
            {
                const int id = header->getColumnIdOfIndex (i, true);
                const auto name = header->getColumnName (id);
                const auto place = header->getColumnPosition (i);
                if (font.getStringWidthFloat (name) > (float) (place.getWidth() - 8))
                    cut.add ("column \"" + name + "\" " + juce::String (place.getWidth() - 8) + " < " + juce::String (font.getStringWidthFloat (name), 0));
                if (place.getRight() > visibleWidth)
                    cut.add ("column \"" + name + "\" beyond the table's width " + juce::String (visibleWidth));
            }
        }
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (root);
    return cut;
}
} // namespace wtest
