#include "bank/gui/PaymentQuestions.h"

#include "bank/gui/ReportBox.h"
#include "core/DateTime.h"
#include "frame/Gumbi.h"
#include "frame/MessageBoxes.h"
#include "frame/ScreenPlacement.h"
#include "frame/VindorWindow.h"
#include "invoices/RacunPlacajBanka.h"

#include <cmath>

namespace
{
constexpr int kQuestionLineHeight = 24;
constexpr int kHeadingHeight = 28;
constexpr int kQuestionsMargin = 4;
// Of the screen's free area: the window never opens larger.
constexpr float kQuestionsMostOfScreen = 0.9f;

/** A day as the program shows days; a text that is no date stays as it is. */
juce::String questionDay (const juce::String& stored)
{
    if (! DateTime::isValidText (stored))
        return stored;
    DateTime day;
    day = stored;
    return day.time.formatted (TRANS ("%Y-%m-%d"));
}

/** One question: first what the person decides on (the document, the amount, what the document
    still owes when the entry pays more), then the entry as the bank wrote it. */
juce::String questionLine (const juce::String& statement, const PaymentSearch::Entry& entry)
{
    const auto& t = entry.transaction;
    auto line = TRANS ("vprasanje_zabelezi_placan_racun st:") + entry.racunOznaka + TRANS ("vprasanje_zabelezi_placan_racun znesek:")
                + entry.amount.toText();
    if (entry.beyondOwed)
        line << ", " << TRANS (RacunPlacajBanka::kStillOwes) << " " << entry.owed.toText();
    line << " - " << questionDay (t.datum);
    if (const auto who = entry.counterparty(); who.isNotEmpty())
        line << " " << who;
    return line + ", " + t.sklic + " (" + statement + ": " + t.oznaka + ")";
}

/** The width a toggle needs to show its text whole: its tick, then the text in its font. */
int wholeWidth (const juce::ToggleButton& line)
{
    const auto font = juce::Font (juce::jmin (15.0f, (float) kQuestionLineHeight * 0.75f));
    return (int) std::ceil (font.getStringWidthFloat (line.getButtonText())) + kQuestionLineHeight + 2 * kQuestionsMargin;
}

/** Books the ticked payments on its worker: the progress runs over them, Cancel stops between
    payments. */
class Booking : public juce::ThreadWithProgressWindow, private StatementImport::Worker
{
public:
    Booking (const PaymentSearch::Findings& found, std::vector<bool> ticked, juce::Component* owner)
        : juce::ThreadWithProgressWindow (TRANS ("okno_transakcija_placaj"), true, true, -1, TRANS ("Cancel"), owner),
          findings (found),
          chosen (std::move (ticked))
    {
    }

    void run() override { report = PaymentSearch::book (findings, chosen, this); }

    juce::StringArray report;

private:
    void setProgress (double fraction) override { juce::ThreadWithProgressWindow::setProgress (fraction); }
    void setStatusMessage (const juce::String& text) override { juce::ThreadWithProgressWindow::setStatusMessage (text); }
    bool shouldStop() override { return threadShouldExit(); }

    const PaymentSearch::Findings& findings;
    const std::vector<bool> chosen;
};
} // namespace

void PaymentQuestions::ask (PaymentSearch::Findings findings, juce::Component* owner, WhenNothingFound nothing)
{
    if (findings.questions() == 0)
    {
        auto report = PaymentSearch::book (findings, {});
        if (report.isEmpty() && nothing == WhenNothingFound::sayIt)
            for (const auto& statement : findings.statements)
                report.add (TRANS ("Iskanje placil izpiska") + statement.oznaka);
        ReportBox::show (vindoro::kIconInformation, TRANS ("Iskanje placil izpiska"), report, owner);
        return;
    }
    auto* questions = new PaymentQuestions (std::move (findings), owner);
    auto* window = VindorWindow::launchModal (TRANS ("okno_transakcija_placaj"), questions, owner, nullptr);
    // The window opens where it was left, but never smaller than this list asks: a size remembered
    // from a list of five lines would show five of two thousand.
    if (auto* bar = window != nullptr ? window->getButtonBar() : nullptr)
    {
        // The list's own size with the bar around it (its margins and buttons), in the room the
        // screen leaves the window.
        const auto room = ScreenPlacement::roomFor (*window);
        const int width = juce::jmin (room.getWidth(), questions->ownSize.getWidth() + bar->getWidth() - questions->getWidth());
        const int height = juce::jmin (room.getHeight(), questions->ownSize.getHeight() + bar->getHeight() - questions->getHeight());
        if (bar->getWidth() < width || bar->getHeight() < height)
        {
            window->setContentComponentSize (juce::jmax (bar->getWidth(), width), juce::jmax (bar->getHeight(), height));
            ScreenPlacement::keepOnScreen (*window);
        }
    }
}

PaymentQuestions::PaymentQuestions (PaymentSearch::Findings found, juce::Component* ownerComponent)
    : findings (std::move (found)), owner (ownerComponent)
{
    setName ("PaymentQuestions");
    heading.setText (TRANS ("placila_izberi"), juce::dontSendNotification);
    addAndMakeVisible (heading);
    int widest = 0;
    for (const auto& statement : findings.statements)
        for (const auto& entry : statement.entries)
        {
            if (! entry.isQuestion())
                continue;
            auto* line = lines.add (new juce::ToggleButton (questionLine (statement.oznaka, entry)));
            line->setToggleState (entry.ticked(), juce::dontSendNotification);
            widest = juce::jmax (widest, wholeWidth (*line));
            list.addAndMakeVisible (line);
        }
    list.setSize (widest, lines.size() * kQuestionLineHeight);
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, true);
    addAndMakeVisible (viewport);

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto screen = display != nullptr ? display->userArea : juce::Rectangle<int> (1366, 768);
    const int bar = viewport.getScrollBarThickness();
    const int width = juce::jmin (widest + bar + 2 * kQuestionsMargin, juce::roundToInt ((float) screen.getWidth() * kQuestionsMostOfScreen));
    const bool sideways = width < widest + bar + 2 * kQuestionsMargin;
    // Tall enough for every line, as far as the screen goes (the window's bar cuts it to the screen).
    const int height = kHeadingHeight + lines.size() * kQuestionLineHeight + (sideways ? bar : 0) + 2 * kQuestionsMargin;
    ownSize = { juce::jmax (width, 400), juce::jmin (height, screen.getHeight()) };
    setSize (ownSize.getWidth(), ownSize.getHeight());
}

PaymentQuestions::~PaymentQuestions()
{
    viewport.setViewedComponent (nullptr, false);
}

void PaymentQuestions::resized()
{
    auto area = getLocalBounds().reduced (kQuestionsMargin, 0);
    heading.setBounds (area.removeFromTop (kHeadingHeight));
    viewport.setBounds (area);
    // Each line as wide as the widest or the view, whichever is more: a click anywhere on it ticks.
    const int width = juce::jmax (list.getWidth(), viewport.getMaximumVisibleWidth());
    list.setSize (width, lines.size() * kQuestionLineHeight);
    for (int i = 0; i < lines.size(); ++i)
        lines[i]->setBounds (0, i * kQuestionLineHeight, width, kQuestionLineHeight);
}

bool PaymentQuestions::finish (bool record)
{
    // A second press while the report box is up books nothing again.
    if (answered)
        return true;
    answered = true;
    std::vector<bool> chosen;
    bool any = false;
    for (auto* line : lines)
    {
        chosen.push_back (record && line->getToggleState());
        any = any || chosen.back();
    }
    juce::StringArray report;
    if (any)
    {
        // Off the message thread, behind a window with Cancel: many payments take a while.
        Booking booking (findings, chosen, owner.getComponent());
        vindoro::runProgressWindow (booking, owner.getComponent());
        report = booking.report;
    }
    else
        report = PaymentSearch::book (findings, chosen);
    ReportBox::show (vindoro::kIconInformation, TRANS ("Iskanje placil izpiska"), report, owner.getComponent());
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
