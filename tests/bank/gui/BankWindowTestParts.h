#pragma once
// What the bank windows' tests share: a pause at a chosen database statement, for a Cancel at a
// known point of a worker, and the open window of a payment search's questions.
#include "bank/gui/PaymentQuestions.h"
#include "db/DbConnection.h"
#include "frame/VindorWindow.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <sqlite3.h>

namespace banktest
{
/** The window of a payment search's questions, when one is open. */
inline VindorWindow* questionsWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<VindorWindow*> (desktop.getComponent (i)))
            if (dynamic_cast<PaymentQuestions*> (window->getAction()) != nullptr)
                return window;
    return nullptr;
}

/** Holds the program at the first database statement whose text holds a given part, until the
    thread running it is asked to stop (at most a few seconds), and tells whether it ran on the
    message thread: a test presses Cancel at a known point of a worker, not after a guessed time. */
class PauseAtStatement
{
public:
    explicit PauseAtStatement (juce::String part) : wanted (std::move (part))
    {
        current = this;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            watch (DbConnection::handle());
    }
    ~PauseAtStatement()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            sqlite3_trace_v2 (DbConnection::handle(), 0, nullptr, nullptr);
        current = nullptr;
    }
    PauseAtStatement (const PauseAtStatement&) = delete;
    PauseAtStatement& operator= (const PauseAtStatement&) = delete;

    std::atomic<bool> reached { false }, onMessageThread { false };

private:
    static int onOpen (sqlite3* db, char**, const void*)
    {
        watch (db);
        return SQLITE_OK;
    }
    static void watch (sqlite3* db) { sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, onStatement, nullptr); }
    static int onStatement (unsigned, void*, void* statement, void*)
    {
        auto* self = current;
        if (self == nullptr || self->reached || ! juce::String (sqlite3_sql (static_cast<sqlite3_stmt*> (statement))).contains (self->wanted))
            return 0;
        self->onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        self->reached = true;
        const auto until = juce::Time::getMillisecondCounter() + 3000;
        while (! juce::Thread::currentThreadShouldExit() && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (2);
        return 0;
    }
    const juce::String wanted;
    static inline PauseAtStatement* current = nullptr;
};
} // namespace banktest
