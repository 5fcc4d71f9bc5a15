#include "db/DbFixture.h"
#include "db/DbTransaction.h"
#include "db/TableChanges.h"

#include <juce_events/juce_events.h>

#include <thread>

using dbtest::DbFixture;

namespace
{
// What the open windows are told, in the order told, and on which thread.
struct Told : TableChanges::Listener
{
    Told() { TableChanges::addListener (this); }
    ~Told() override { TableChanges::removeListener (this); }
    void tablesChanged (const juce::StringArray& tables) override
    {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        for (const auto& t : tables)
            seen.addIfNotAlreadyThere (t);
    }
    /** Delivers messages until `table` was told (a generous ceiling for a loaded machine). */
    bool waitFor (const juce::String& table)
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! seen.contains (table))
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }
    juce::StringArray seen;
    bool onMessageThread = true;
};
} // namespace

// A committed write is told once, on the message thread, after the commit, whatever thread wrote
// it; a write rolled back is never told. A later write to test_mixed marks the end of each case:
// whatever the case's own writes would have told has been told by the time it arrives.
TEST_F (DbFixture, CommittedWritesAreToldAndRolledBackOnesNever)
{
    struct Case { const char* what; std::function<void()> write; juce::StringArray told; };
    const Case cases[] = {
        { "a statement on its own", [this] { run ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a')"); },
          { "test_log" } },
        { "a booking of two tables",
          [this]
          {
              DbTransaction tx;
              run ("INSERT INTO test_log (id, besedilo) VALUES (2, 'b')");
              run ("UPDATE test_partner SET ime='x'");   // no row: nothing written there
              run ("INSERT INTO test_year (id, leto) VALUES (1, 2016)");
              ASSERT_TRUE (tx.commit());
          },
          { "test_log", "test_year" } },
        { "a booking rolled back",
          [this]
          {
              DbTransaction tx;
              run ("INSERT INTO test_log (id, besedilo) VALUES (3, 'c')");
              tx.markFailed();
              EXPECT_FALSE (tx.commit());
          },
          {} },
        { "a booking that failed in a statement",
          [this]
          {
              DbTransaction tx;
              run ("INSERT INTO test_partner (ime) VALUES ('p')");
              SQLtoXml q;
              EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_nothing VALUES (1)"));
          },
          {} },
        { "a worker thread's booking",
          [this]
          {
              std::thread worker ([this]
              {
                  DbTransaction tx;
                  run ("DELETE FROM test_log WHERE id=1");
                  tx.commit();
              });
              worker.join();
          },
          { "test_log" } },
    };
    int mark = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Told told;
        c.write();
        // Nothing is told before the message thread delivers it: the booking's caller sees its
        // own result first.
        EXPECT_TRUE (told.seen.isEmpty());
        run ("INSERT INTO test_mixed (id, v) VALUES (" + juce::String (++mark) + ", 1)");
        ASSERT_TRUE (told.waitFor ("test_mixed"));
        told.seen.removeString ("test_mixed");
        told.seen.sort (false);
        EXPECT_EQ (told.seen, c.told) << told.seen.joinIntoString (", ");
        EXPECT_TRUE (told.onMessageThread);
    }
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "2");
}

// With nobody listening, nothing is gathered: a write made then is not told to a window that
// opens afterwards.
TEST_F (DbFixture, WritesWhileNobodyListensAreNotToldLater)
{
    run ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a')");
    Told told;
    run ("INSERT INTO test_mixed (id, v) VALUES (1, 1)");
    ASSERT_TRUE (told.waitFor ("test_mixed"));
    EXPECT_EQ (told.seen, juce::StringArray { "test_mixed" });
}
