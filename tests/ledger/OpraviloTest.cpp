/*
 * Holds Opravilo's cached list of operation types against the rows of the opravilo table. The rows
 * are read when the first getInstance call makes the cache, so a test that wants other rows has to
 * change the table before that call, or drop the cache with deleteInstance and ask again. How
 * often the table was read is counted in the captured log by the text of the load query. The last
 * test leaves the cache aside and checks the shipped table data directly.
 */
#include "operations/OperationsFixture.h"

#include <atomic>
#include <thread>

using optest::OperationsFixture;

namespace
{
// The capture has to exist before the getInstance call that is to be counted, since only lines it
// has caught are searched.
int loadsLogged (const vtest::LogCapture& log)
{
    int n = 0;
    for (auto& line : log.lines())
        if (line.contains (Opravilo::kLoadQuery))
            ++n;
    return n;
}
} // namespace

TEST_F (OperationsFixture, CacheHoldsTheActiveTypesInTableOrder)
{
    ASSERT_TRUE (exec ("UPDATE opravilo SET active=0 WHERE id=16"));
    auto* types = Opravilo::getInstance();
    ASSERT_NE (types, nullptr);

    // The cache is compared position by position with the order the database returns, and IFNULL
    // turns a NULL table name into the empty text that getTabela gives for it.
    const auto expected = rows ("SELECT id,IFNULL(tabela,'') FROM opravilo WHERE active=1");
    ASSERT_EQ (types->getNumOpravil(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (juce::String (types->getId (i)) + "|" + types->getTabela (i), expected[i]);

    struct Case { int id; bool loaded; const char* table; };
    const Case cases[] = {
        { 16, false, "" },                          // switched off in the database
        { 15, false, "" },                          // shipped inactive
        { 1, true, "trgatev" },
        { 29, true, "prenos" },
        { 30, true, "vinopravilo" },
        { 37, true, "glavna" },
        { 99, false, "" },
    };
    for (auto& c : cases)
    {
        // A type that is not loaded gives a negative index, and getTabela must answer that index
        // with an empty text, so the two calls can be chained without a check between them.
        const int index = types->getIndex (c.id);
        EXPECT_EQ (index >= 0, c.loaded) << c.id;
        EXPECT_EQ (types->getTabela (index), c.table) << c.id;
        if (c.loaded)
            EXPECT_EQ (types->getId (index), c.id);
    }

    // The size is one past the last index; both it and -1 must give an empty name and id 0 instead
    // of a read outside the list.
    const int size = types->getNumOpravil();
    EXPECT_EQ (types->getTabela (size), "");
    EXPECT_EQ (types->getTabela (-1), "");
    EXPECT_EQ (types->getId (size), 0);
    EXPECT_EQ (types->getId (-1), 0);
    EXPECT_EQ (types->getIds().size(), size);
}

TEST_F (OperationsFixture, CacheIsMadeOnceAndReadOnce)
{
    vtest::LogCapture log;
    auto* first = Opravilo::getInstance();
    ASSERT_TRUE (exec ("UPDATE opravilo SET active=0 WHERE id=1"));   // never seen until the cache is made again
    auto* second = Opravilo::getInstance();
    EXPECT_EQ (first, second);
    EXPECT_EQ (loadsLogged (log), 1);
    EXPECT_GE (second->getIndex (1), 0);

    // Once the instance is dropped the next call reads the table again: type 1, switched off
    // above, is now gone and the count of reads goes from 1 to 2.
    Opravilo::deleteInstance();
    EXPECT_EQ (Opravilo::getInstance()->getIndex (1), -1);
    EXPECT_EQ (loadsLogged (log), 2);
}

TEST_F (OperationsFixture, CacheAskedForByManyThreadsAtOnceIsOneObjectFromOneQuery)
{
    vtest::LogCapture log;
    constexpr int kThreads = 8;
    std::atomic<int> ready { 0 };
    std::atomic<bool> go { false };
    Opravilo* seen[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back ([&, i] {
            // The threads report in and then wait for the flag, so all eight reach getInstance at
            // nearly the same moment; otherwise the first could finish loading before the last had
            // started.
            ++ready;
            while (! go.load())
                std::this_thread::yield();
            seen[i] = Opravilo::getInstance();
        });
    while (ready.load() < kThreads)
        std::this_thread::yield();
    go = true;
    // The joins must come before seen is read, because the threads fill its slots without a lock,
    // each its own.
    for (auto& t : threads)
        t.join();

    for (auto* p : seen)
        EXPECT_EQ (p, seen[0]);
    EXPECT_NE (seen[0], nullptr);
    EXPECT_EQ (loadsLogged (log), 1);
}

TEST_F (OperationsFixture, FailedLoadGivesAnEmptyCache)
{
    // With the table renamed the load query fails, yet callers must still get an object, one that
    // holds no types.
    ASSERT_TRUE (exec ("ALTER TABLE opravilo RENAME TO opravilo_drugje"));
    auto* types = Opravilo::getInstance();
    ASSERT_NE (types, nullptr);
    EXPECT_EQ (types->getNumOpravil(), 0);
    EXPECT_EQ (types->getIndex (1), -1);
}

// Every active type that names a detail table finds it, with the column that ties its rows to the entry.
TEST (ShippedOperationTypes, DetailTablesOfActiveTypesExistWithAnEntryColumn)
{
    vtest::FreshDatabase database;
    const auto types = vtest::rowsOf (database.file(),
                                      "SELECT id,tabela FROM opravilo WHERE active=1 AND tabela IS NOT NULL AND tabela<>'glavna'");
    ASSERT_FALSE (types.isEmpty());
    for (auto& type : types)
    {
        const auto table = type.fromFirstOccurrenceOf ("|", false, false);
        EXPECT_EQ (vtest::valueOf (database.file(), "SELECT COUNT(*) FROM pragma_table_info('" + table + "') WHERE name='glavna'"), "1")
            << "type " << type;
    }
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT id,ime,tabela,active FROM opravilo WHERE id IN (29,30)"),
               juce::StringArray ({ "29|Premik blaga|prenos|1", "30|Vinsko opravilo|vinopravilo|1" }));
}
