#pragma once
// The issued-invoice list window as a person meets it, beside a plain sqlite3_step loop over the
// same columns and rows in the same run: first a new window opened on a closed connection (its
// first load and the first sort its header asks for), then reloads, each side on a reopened
// connection as a list opened from the board starts. The bare side steps the statements the list
// read (the documents with the columns it shows and reads, and every listed document's lines and
// VAT rates, which its totals come from), every column of every row read. A progress window's
// thread runs without its window (its own polling of the thread is left out). The benchmark fails
// when the bare side read fewer rows than the list shows.
#include "BareRows.h"
#include "SameWork.h"
#include "StepEveryColumn.h"
#include "accounts/InvoiceList.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "frame/MessageBoxes.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>

namespace listbench
{
/** The progress window of a long read is made (though never shown) as the read starts, and a
    window needs an X server: without DISPLAY the framework would reach for display :0, whoever's
    it is. Under a bare X server (no window manager) the framework asks for properties that server
    lacks; Xlib's default answer to that ends the process, so such errors are ignored here, as the
    tests' main does. False, with the benchmark failed, when there is no display. */
inline bool useOwnDisplay (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no DISPLAY: run under tests/run-with-own-display.sh");
        return false;
    }
    juce::Desktop::getInstance();
    using Handler = int (*) (void*, void*);
    if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (RTLD_DEFAULT, "XSetErrorHandler")))
        set ([] (void*, void*) { return 0; });
    return true;
}

/** Runs the threads of progress windows without the windows, as the tests' answerer does. */
struct NoWindows : vindoro::ModalAnswerer
{
    NoWindows() : previous (vindoro::getModalAnswerer()) { vindoro::setModalAnswerer (this); }
    ~NoWindows() override { vindoro::setModalAnswerer (previous); }
    int answer (const vindoro::ModalQuestion& question) override { return question.escapeResult; }

    vindoro::ModalAnswerer* previous;
};

/** Delivers every message posted so far (the header's sort notice among them): a message posted
    now comes after them. */
inline void deliverPendingMessages()
{
    std::atomic<bool> delivered { false };
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    while (! delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** The bytes the heap has handed out and not taken back. */
inline double heapInUse()
{
#if defined(__GLIBC__)
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
#else
    return 0;
#endif
}

inline double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

/** The list's reads stepped bare on a connection opened for them, as the list's own is opened again. */
inline RowSet stepOnAFreshConnection (const juce::File& file, const std::vector<Read>& reads)
{
    BareDb fresh (file);
    return stepStatements (fresh.get(), reads);
}

/** Opens the issued list the stored filters give and reloads it, beside its reads bare on `file`.
    Reports the first open ("first_open_ms", "first_bare_ms", "first_ratio"), the heap the open list
    holds ("list_heap_mb"), and the reloads ("reload_ms", "bare_ms", "reload_to_bare_ratio"). */
inline void openAndReloadBesideBare (benchmark::State& state, const juce::File& file)
{
    if (! useOwnDisplay (state))
        return;
    NoWindows noWindows;
    const auto open = [] (std::unique_ptr<PregledBazeRacun>& list)
    {
        SqlitetoXml::disconnect();
        list = std::make_unique<PregledBazeRacun> (true);
        deliverPendingMessages();
    };
    // What a first open reads, from one made untimed before.
    std::unique_ptr<PregledBazeRacun> list;
    SameWork::Recorded firstOpen;
    {
        SameWork work;
        firstOpen = work.record ([&] { open (list); });
    }
    list.reset();
    const double heapBefore = heapInUse();
    auto t = juce::Time::getMillisecondCounterHiRes();
    open (list);
    const double firstOpenMs = msSince (t);
    const double listHeap = heapInUse() - heapBefore;
    t = juce::Time::getMillisecondCounterHiRes();
    auto bare = stepOnAFreshConnection (file, firstOpen.reads);
    const double firstBareMs = msSince (t);
    {
        SameWork work;
        if (! work.same (state, firstOpen.work, work.of ([&] { stepOnAFreshConnection (file, firstOpen.reads); })))
            return;
    }

    const auto reload = [&]
    {
        SqlitetoXml::disconnect();
        list->reload();
        deliverPendingMessages();
    };
    std::vector<Read> reads;
    {
        SameWork work;
        auto reloaded = work.record (reload);
        reads = reloaded.reads;
        if (! work.same (state, reloaded.work, work.of ([&] { stepOnAFreshConnection (file, reads); })))
            return;
    }
    double reloadMs = 0, bareMs = 0;
    for (auto _ : state)
    {
        t = juce::Time::getMillisecondCounterHiRes();
        bare = stepOnAFreshConnection (file, reads);
        bareMs += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        reload();
        reloadMs += msSince (t);
    }
    const auto listed = keysOfRows (list->getData(), "id");
    if (bare.failed || listed.empty() || bare.rows < (int) listed.size())
    {
        const auto message = "rows " + juce::String ((int) listed.size()) + " beside bare rows " + bare.describe() + ": not the same documents";
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    const auto n = (double) state.iterations();
    state.counters["rows"] = (double) listed.size();
    state.counters["bare_rows"] = bare.rows;
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["first_bare_ms"] = firstBareMs;
    state.counters["first_ratio"] = firstOpenMs / firstBareMs;
    state.counters["list_heap_mb"] = listHeap / 1.0e6;
    state.counters["reload_ms"] = reloadMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["reload_to_bare_ratio"] = reloadMs / bareMs;
}
} // namespace listbench
