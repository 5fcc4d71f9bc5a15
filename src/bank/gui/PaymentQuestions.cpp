#include "bank/gui/PaymentQuestions.h"

#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"

namespace
{
constexpr int kQuestionLineHeight = 24;
constexpr int kHeadingHeight = 28;
constexpr int kMaxShownLines = 16;
} // namespace

void PaymentQuestions::ask (PaymentSearch::Findings findings, juce::Component* owner)
{
    if (findings.questions() == 0)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Iskanje placil izpiska"), PaymentSearch::book (findings, {}), owner);
        return;
    }
    VindorWindow::launchModal (TRANS ("okno_transakcija_placaj"), new PaymentQuestions (std::move (findings), owner), owner, nullptr);
}

PaymentQuestions::PaymentQuestions (PaymentSearch::Findings found, juce::Component* ownerComponent)
    : findings (std::move (found)), owner (ownerComponent)
{
    setName ("PaymentQuestions");
    heading.setText (TRANS ("placila_izberi"), juce::dontSendNotification);
    addAndMakeVisible (heading);
    for (const auto& statement : findings.statements)
        for (const auto& entry : statement.entries)
        {
            if (! entry.isQuestion())
                continue;
            const auto& t = entry.transaction;
            auto* line = lines.add (new juce::ToggleButton (statement.oznaka + ": " + t.oznaka + " (" + t.sklic + ") - "
                                                            + TRANS ("vprasanje_zabelezi_placan_racun st:") + entry.racunOznaka
                                                            + TRANS ("vprasanje_zabelezi_placan_racun znesek:") + entry.amount.toText()));
            line->setToggleState (true, juce::dontSendNotification);
            list.addAndMakeVisible (line);
        }
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    setSize (640, kHeadingHeight + juce::jmin (lines.size(), kMaxShownLines) * kQuestionLineHeight + 8);
}

PaymentQuestions::~PaymentQuestions()
{
    viewport.setViewedComponent (nullptr, false);
}

void PaymentQuestions::resized()
{
    auto area = getLocalBounds().reduced (4, 0);
    heading.setBounds (area.removeFromTop (kHeadingHeight));
    viewport.setBounds (area);
    list.setSize (juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness()), lines.size() * kQuestionLineHeight);
    for (int i = 0; i < lines.size(); ++i)
        lines[i]->setBounds (0, i * kQuestionLineHeight, list.getWidth(), kQuestionLineHeight);
}

bool PaymentQuestions::finish (bool record)
{
    // A second press while the report box is up books nothing again.
    if (answered)
        return true;
    answered = true;
    std::vector<bool> chosen;
    for (auto* line : lines)
        chosen.push_back (record && line->getToggleState());
    const auto report = PaymentSearch::book (findings, chosen);
    showMessageOK (vindoro::kIconInformation, TRANS ("Iskanje placil izpiska"), report, owner.getComponent());
    return closeAndNotify();
}

bool PaymentQuestions::okAction()
{
    return finish (true);
}

bool PaymentQuestions::cancelAction()
{
    return finish (false);
}
