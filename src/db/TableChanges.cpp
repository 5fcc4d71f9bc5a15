#include "db/TableChanges.h"

#include <juce_events/juce_events.h>
#include <sqlite3.h>

#include <atomic>
#include <string>

namespace
{
class Teller : private juce::AsyncUpdater
{
public:
    static Teller& get()
    {
        static Teller teller;
        return teller;
    }

    void add (TableChanges::Listener* l)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        listeners.add (l);
        watching = listeners.size() > 0;
    }

    void remove (TableChanges::Listener* l)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        listeners.remove (l);
        watching = listeners.size() > 0;
    }

    // The hooks run under the connection's lock, on the thread that writes.
    void rowWritten (const char* table)
    {
        if (! watching)
            return;
        // The rows of a booking or an import come in runs of one table: a run costs one look.
        if (lastWritten == table)
            return;
        lastWritten = table;
        written.addIfNotAlreadyThere (table);
    }

    void committed()
    {
        lastWritten.clear();
        if (written.isEmpty())
            return;
        ++commits;
        {
            const juce::ScopedLock lock (told);
            for (const auto& t : written)
                toTell.addIfNotAlreadyThere (t);
        }
        written.clear();
        triggerAsyncUpdate();
    }

    void rolledBack()
    {
        lastWritten.clear();
        written.clear();
    }

    juce::uint64 commitsSoFar() const { return commits.load(); }

private:
    void handleAsyncUpdate() override
    {
        juce::StringArray tables;
        {
            const juce::ScopedLock lock (told);
            tables.swapWith (toTell);
        }
        if (! tables.isEmpty())
            listeners.call ([&tables] (TableChanges::Listener& l) { l.tablesChanged (tables); });
    }

    juce::ListenerList<TableChanges::Listener> listeners;
    // Nothing is gathered while nobody listens: a bulk write pays nothing for it.
    std::atomic<bool> watching { false };
    juce::StringArray written;     // the open transaction's, under the connection's lock
    std::string lastWritten;       // the table of the row written last, under the same lock
    std::atomic<juce::uint64> commits { 0 };
    juce::CriticalSection told;
    juce::StringArray toTell;      // committed, not yet told
};

void onRowWritten (void*, int, const char*, const char* table, sqlite3_int64)
{
    Teller::get().rowWritten (table);
}

int onCommit (void*)
{
    Teller::get().committed();
    return 0;   // the commit goes ahead
}

void onRollback (void*)
{
    Teller::get().rolledBack();
}
} // namespace

namespace TableChanges
{
void addListener (Listener* listener) { Teller::get().add (listener); }
void removeListener (Listener* listener) { Teller::get().remove (listener); }
juce::uint64 commitsSoFar() { return Teller::get().commitsSoFar(); }

void watch (sqlite3* connection)
{
    if (connection == nullptr)
        return;
    sqlite3_update_hook (connection, onRowWritten, nullptr);
    sqlite3_commit_hook (connection, onCommit, nullptr);
    sqlite3_rollback_hook (connection, onRollback, nullptr);
}
} // namespace TableChanges
