#pragma once
// The questions of a payment search in one list: each transaction matched with its one document is
// a ticked line (statement, description, reference, document and amount), and OK records the
// ticked payments, Cancel none; either way the search's report follows in one box. Owned by its
// window, which it opens itself and which holds the findings; nothing is booked before OK.
#include "bank/PaymentSearch.h"
#include "frame/VindorWindowAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PaymentQuestions : public juce::Component, public VindorWindowAction
{
public:
    /** Asks the findings' questions in a modal window over `owner`, or, with no question to ask,
        shows the report at once. */
    static void ask (PaymentSearch::Findings findings, juce::Component* owner);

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
    juce::Component::SafePointer<juce::Component> owner;
    juce::Label heading;
    juce::Viewport viewport;
    juce::Component list;
    juce::OwnedArray<juce::ToggleButton> lines;
    bool answered = false;

    bool finish (bool record);

    JUCE_DECLARE_NON_COPYABLE (PaymentQuestions)
};
