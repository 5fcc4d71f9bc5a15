// The closing window of an import that left five thousand entries, each beside a booked one it
// resembles: what the message thread does in one go when the window opens (its lines made and its
// columns measured in the program's font, the window laid out and painted once) and when it closes
// (the window and its list taken down), beside the framework's own list of the same number of
// lines painting one text each, opened and closed in the same run ("window_to_plain_ratio").
// The figures in milliseconds are the blocks of the message thread a person would feel; aim:
// each well under a tenth of a second. The first open in a process stands apart ("first_open_ms"):
// it comes after the program has readied its font's glyphs, as it does at start in steps on the
// message thread ("ready_ms" in all, "ready_longest_step_ms" the longest of its blocks), and is
// set against the later opens of the same run ("first_to_later_ratio"; about 1 when the first open
// loads no glyph of its own); "later_longest_ms" is the longest block of the opens and closes after it.
#include "bank/gui/LeftEntriesWindow.h"
#include "frame/GlyphReadiness.h"
#include "frame/LookAndFeel_Vindor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
constexpr int kEntries = 5000;

std::vector<Banka::Suspect> leftEntries()
{
    std::vector<Banka::Suspect> left;
    for (int i = 0; i < kEntries; ++i)
    {
        auto& s = left.emplace_back();
        s.outcome = i / 100;
        s.statement = "IZP-2026-12-" + juce::String (i / 100).paddedLeft ('0', 4);
        s.statementDay = "2026-12-04";
        auto& item = s.item;
        item.debit = i % 3 == 0;
        item.amount = vindoro::Amount::fromHundredths (100 + 37 * i);
        item.day = item.valueDay = "2026-12-04";
        item.bookingDay = "2026-12-03";
        item.trIme = "Kupec " + juce::String (i) + " d.o.o.";
        item.counterparty = "SI5602010000" + juce::String (1000000 + i);
        item.ref = "SI00 " + juce::String (i) + "-2026";
        item.opis = "Plačilo računa " + juce::String (i) + " za dobavljeno vino";
        Banka::Resembled r;
        r.statement = "IZP-2026-11-" + juce::String (i / 100).paddedLeft ('0', 4);
        r.statementDay = r.day = r.valueDay = "2026-11-30";
        r.bookingDay = "2026-12-04";
        r.debit = item.debit;
        r.amount = item.amount;
        r.payer = "KUPEC " + juce::String (i) + " D.O.O.";
        r.account = item.counterparty;
        r.ref = item.ref;
        r.text = "Placilo racuna " + juce::String (i) + " za dobavljeno vino";
        r.knowsDays = r.knowsCounterparty = true;
        s.resembles.push_back (r);
    }
    return left;
}

/** The framework's own list: one text per line, painted by its model. */
struct PlainModel : juce::ListBoxModel
{
    explicit PlainModel (int n) : lines (n) {}
    int getNumRows() override { return lines; }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool) override
    {
        g.setColour (juce::Colours::black);
        g.drawText ("Line " + juce::String (row), 0, 0, width, height, juce::Justification::centredLeft, false);
    }
    int lines;
};

double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

void BM_LeftEntriesWindowOpensAndCloses (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return state.SkipWithError ("no DISPLAY: run under tests/run-with-own-display.sh");
    juce::Desktop::getInstance();
    using Handler = int (*) (void*, void*);
    if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (RTLD_DEFAULT, "XSetErrorHandler")))
        set ([] (void*, void*) { return 0; });
    LookAndFeel_Vindor look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    // The program has drawn in its font long before this window opens: the desktop's font files
    // are read once per process, at the first text measured, which is not this window's work; and
    // it has readied the font's glyphs, step by step once its main window stands.
    for (const auto& font : { getScaledFont (1.0f), getScaledFont (1.0f).boldened() })
        benchmark::DoNotOptimize (font.getStringWidthFloat ("Vindoro"));
    GlyphReadiness glyphs;
    double readyMs = 0, readyLongestStepMs = 0;
    for (bool more = true; more;)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        more = glyphs.readyNextFew();
        const auto step = msSince (start);
        readyMs += step;
        readyLongestStepMs = juce::jmax (readyLongestStepMs, step);
    }
    const auto left = leftEntries();
    double openMs = 0, closeMs = 0, plainOpenMs = 0, plainCloseMs = 0, worstMs = 0, firstOpenMs = -1, firstCloseMs = -1, laterWorstMs = 0;
    int lines = 0;
    for (auto _ : state)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        auto list = std::make_unique<LeftEntriesWindow::List> (left, 900, 400);
        auto window = std::make_unique<juce::AlertWindow> ("Uvoz", "Te postavke so podobne", juce::MessageBoxIconType::QuestionIcon);
        window->addCustomComponent (list.get());
        window->addButton ("V redu", 1);
        auto picture = window->createComponentSnapshot (window->getLocalBounds());
        const auto open = msSince (start);
        lines = list->getNumLines();
        start = juce::Time::getMillisecondCounterHiRes();
        window.reset();
        list.reset();
        const auto close = msSince (start);
        openMs += open;
        closeMs += close;
        worstMs = juce::jmax (worstMs, open, close);
        if (firstOpenMs < 0)
        {
            firstOpenMs = open;
            firstCloseMs = close;
        }
        else
            laterWorstMs = juce::jmax (laterWorstMs, open, close);

        start = juce::Time::getMillisecondCounterHiRes();
        PlainModel model (lines);
        auto plain = std::make_unique<juce::ListBox> ("plain", &model);
        plain->setSize (900, 400);
        auto plainPicture = plain->createComponentSnapshot (plain->getLocalBounds());
        plainOpenMs += msSince (start);
        start = juce::Time::getMillisecondCounterHiRes();
        plain.reset();
        plainCloseMs += msSince (start);
        benchmark::DoNotOptimize (picture);
        benchmark::DoNotOptimize (plainPicture);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    const auto n = (double) state.iterations();
    state.counters["lines"] = lines;
    state.counters["open_ms"] = openMs / n;
    state.counters["close_ms"] = closeMs / n;
    state.counters["longest_block_ms"] = worstMs;
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["first_close_ms"] = firstCloseMs;
    state.counters["later_longest_ms"] = laterWorstMs;
    state.counters["ready_ms"] = readyMs;
    state.counters["ready_longest_step_ms"] = readyLongestStepMs;
    state.counters["first_to_later_ratio"] = n > 1 && openMs > firstOpenMs ? firstOpenMs / ((openMs - firstOpenMs) / (n - 1)) : 0;
    state.counters["plain_ms"] = (plainOpenMs + plainCloseMs) / n;
    state.counters["window_to_plain_ratio"] = plainOpenMs + plainCloseMs > 0 ? (openMs + closeMs) / (plainOpenMs + plainCloseMs) : 0;
}
} // namespace

BENCHMARK (BM_LeftEntriesWindowOpensAndCloses)->Unit (benchmark::kMillisecond)->Iterations (5);
