#pragma once
// The questions of a payment search in one list: each transaction matched with its one document is
// a line (the document, the amount, what the document still owes when that is less, then the
// entry's day, who paid as the statement names them (the account's holder beside where the
// program keeps it under another name), reference, statement and text), ticked unless it pays
// more than the document owes. The window opens as wide and as tall as its lines, as far as the screen goes
// (whatever size a shorter list left it at), and scrolls for more. OK books the ticked payments on
// a worker behind a progress window with Cancel, Cancel books none; either way the search's report
// follows as one scrolling list. Owned by its window, which it opens itself and which holds the findings; nothing is booked
// before OK.
#include "bank/PaymentSearch.h"
#include "frame/VindorWindowAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PaymentQuestions : public juce::Component, public VindorWindowAction
{
public:
    /** Whether a search with nothing to say still shows its statements' headings: a person who
        pressed Search is told it found nothing; after an import nothing is shown. */
    enum class WhenNothingFound
    {
        showNothing,
        sayIt
    };

    /** Asks the findings' questions in a modal window over `owner`, or, with no question to ask,
        shows the report at once. */
    static void ask (PaymentSearch::Findings findings, juce::Component* owner,
                     WhenNothingFound nothing = WhenNothingFound::showNothing);

    PaymentQuestions (PaymentSearch::Findings findings, juce::Component* owner);
    ~PaymentQuestions() override;

    /** Records the ticked payments and shows the report. */
    bool okAction() override;
    /** Records nothing and shows the report. */
    bool cancelAction() override;

    /** The line of each question, in the order of the findings. */
    juce::ToggleButton* getLine (int index) { return lines[index]; }
    int getNumLines() const { return lines.size(); }

    void resized() override;

private:
    PaymentSearch::Findings findings;
    juce::Rectangle<int> ownSize;       // what its lines ask for, as far as the screen goes
    juce::Component::SafePointer<juce::Component> owner;
    juce::Label heading;
    juce::Viewport viewport;
    juce::Component list;
    juce::OwnedArray<juce::ToggleButton> lines;
    bool answered = false;

    bool finish (bool record);

    JUCE_DECLARE_NON_COPYABLE (PaymentQuestions)
};
