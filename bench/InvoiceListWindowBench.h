#pragma once
// The issued-invoice list window as a person meets it, beside a plain sqlite3_step loop over the
// same documents in the same run: first a new window opened on a closed connection (its first
// load and the first sort its header asks for), then reloads, each side on a reopened connection
// as a list opened from the board starts. The list's rows carry each document's totals, which its
// lines give, so the bare query reads every listed document's lines too, beside the columns the
// list shows (year, label, due date, buyer, paid sum) and reads (kind, state, journal entry). A
// progress window's thread runs without its window (its own polling of the thread is left out).
// The two sides must return the same documents, or the benchmark fails.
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

/** The documents of the list's WHERE `tail` with the columns it shows and reads and their lines. */
inline juce::String bareListQuery (const juce::String& tail)
{
    return "SELECT r.id,r.tip,r.status,r.glavna,r.leto,r.oznaka,r.datumvalute,s1.ime,r.placanavrednost,"
           "(SELECT SUM(p.kolicina*p.cena) FROM postavka AS p WHERE p.racun=r.id) "
           "FROM racun AS r LEFT JOIN stranka AS s1 ON s1.id=r.kupecracun"
         + tail;
}

/** Opens the issued list the stored filters give and reloads it, beside the bare loop. Reports the
    first open ("first_open_ms", "first_bare_ms", "first_ratio"), the heap the open list holds
    ("list_heap_mb"), and the reloads ("reload_ms", "bare_ms", "reload_to_bare_ratio"). */
inline void openAndReloadBesideBare (benchmark::State& state)
{
    if (! useOwnDisplay (state))
        return;
    NoWindows noWindows;
    SqlitetoXml::disconnect();
    const double heapBefore = heapInUse();
    auto t = juce::Time::getMillisecondCounterHiRes();
    auto list = std::make_unique<PregledBazeRacun> (true);
    deliverPendingMessages();
    const double firstOpenMs = msSince (t);
    const double listHeap = heapInUse() - heapBefore;

    const auto query = list->getLastQuery();
    const auto& select = vindoro::InvoiceList::selectText();
    if (! query.startsWith (select))
    {
        state.SkipWithError ("the list's query does not start with its SELECT");
        return;
    }
    const auto bareQuery = bareListQuery (query.substring (select.length()));
    SqlitetoXml::disconnect();
    t = juce::Time::getMillisecondCounterHiRes();
    auto bare = stepEveryColumn (bareQuery);
    const double firstBareMs = msSince (t);

    double reloadMs = 0, bareMs = 0;
    for (auto _ : state)
    {
        SqlitetoXml::disconnect();
        t = juce::Time::getMillisecondCounterHiRes();
        bare = stepEveryColumn (bareQuery);
        bareMs += msSince (t);

        SqlitetoXml::disconnect();
        t = juce::Time::getMillisecondCounterHiRes();
        list->reload();
        deliverPendingMessages();
        reloadMs += msSince (t);
    }
    const auto listed = keysOfRows (list->getData(), "id");
    if (! bare.ok || listed.empty() || listed != bare.keys)
    {
        const auto message = "rows " + juce::String ((int) listed.size()) + " beside bare rows " + juce::String (bare.rows())
                           + (bare.ok ? juce::String() : juce::String (" (the bare query failed)")) + ": not the same documents";
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    const auto n = (double) state.iterations();
    state.counters["rows"] = (double) listed.size();
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["first_bare_ms"] = firstBareMs;
    state.counters["first_ratio"] = firstOpenMs / firstBareMs;
    state.counters["list_heap_mb"] = listHeap / 1.0e6;
    state.counters["reload_ms"] = reloadMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["reload_to_bare_ratio"] = reloadMs / bareMs;
}
} // namespace listbench
