// Threaded loading of a long query behind a progress window: the rows arrive, a cancel keeps the
// previous result, and a failed statement is reported as a failure.
#include "widgets/SQLProgressThread.h"
#include "db/SQLtoXml.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
juce::String rowsQuery (int n)
{
    return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<" + juce::String (n) + ") SELECT x FROM c";
}

/** Counts without end and never yields a row: only a cancel ends it. */
juce::String endlessQuery()
{
    return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c WHERE x<0";
}

class ThreadedQuery : public ::testing::Test
{
protected:
    vtest::FreshDatabase db;
    vtest::ScriptedAnswerer answerer;
    vtest::LogCapture log;
    juce::Component owner;
};

TEST_F (ThreadedQuery, LoadsTheRowsBehindTheProgressWindow)
{
    SQLtoXml query;
    auto* tree = sqlQueryWithProgress (query, rowsQuery (3), &owner);
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree, query.getResult());
    EXPECT_TRUE (query.ok);
    EXPECT_EQ (query.getNumRows(), 3);
    EXPECT_EQ (tree->getTagName(), "SQLITE_DATA");
    EXPECT_EQ (query.getData()->getChildElement (2)->getStringAttribute ("x"), "3");
    EXPECT_EQ (answerer.progressTitles, juce::StringArray (TRANS ("Loading")));
    EXPECT_TRUE (log.contains ("<SQLtoXml::sqlQuery> runThread returned true"));
    EXPECT_TRUE (log.contains ("<SQLtoXml::sqlQuery> done"));
}

TEST_F (ThreadedQuery, NoRowsGiveAnEmptyResult)
{
    SQLtoXml query;
    auto* tree = sqlQueryWithProgress (query, "SELECT id FROM settings WHERE 0", &owner);
    ASSERT_NE (tree, nullptr);
    EXPECT_TRUE (query.ok);
    EXPECT_EQ (query.getNumRows(), 0);
    EXPECT_TRUE (log.contains ("no data loaded"));
}

TEST_F (ThreadedQuery, AFailedStatementReturnsNoResultAndReportsFailure)
{
    SQLtoXml query;
    ASSERT_NE (sqlQueryWithProgress (query, rowsQuery (2), &owner), nullptr);

    EXPECT_EQ (sqlQueryWithProgress (query, "SELEC broken FROM nowhere", &owner), nullptr);
    EXPECT_FALSE (query.ok);
    EXPECT_TRUE (query.lastError.startsWith ("SQL error 1:")) << query.lastError;
    EXPECT_TRUE (log.contains ("<SQLProgressThread::run> ERROR: ni vrnilo podatkov"));
    // The object keeps what it had; the caller is told nothing new was loaded.
    EXPECT_EQ (query.getNumRows(), 2);
}

TEST_F (ThreadedQuery, CancelEndsTheRunningStatementAndKeepsThePreviousResult)
{
    SQLtoXml query;
    ASSERT_NE (sqlQueryWithProgress (query, rowsQuery (2), &owner), nullptr);

    // A statement that would never end: Cancel comes once it runs. The database ends it there (a
    // thread killed inside the database library would leave the connection locked and its object
    // freed under it), nothing of it is kept, and the connection serves the next statement.
    answerer.cancelProgressWhen ([this] { return log.contains ("<SqlitetoXml::sqlFetch> " + endlessQuery()); });
    EXPECT_EQ (sqlQueryWithProgress (query, endlessQuery(), &owner), nullptr);
    EXPECT_FALSE (query.ok);
    EXPECT_EQ (query.getNumRows(), 2);
    EXPECT_TRUE (log.contains ("<SQLProgressThread::run> Exit called"));
    EXPECT_TRUE (log.contains ("<SQLtoXml::sqlQuery> exited here"));
    answerer.cancelProgressWhen (nullptr);
    EXPECT_NE (sqlQueryWithProgress (query, rowsQuery (3), &owner), nullptr);
    EXPECT_EQ (query.getNumRows(), 3);
}

TEST_F (ThreadedQuery, EmptyTextRunsNothing)
{
    SQLtoXml query;
    query.ok = true;
    EXPECT_EQ (sqlQueryWithProgress (query, juce::String(), &owner), nullptr);
    EXPECT_TRUE (query.ok);
    EXPECT_TRUE (answerer.progressTitles.isEmpty());
}

/** The worker's status texts, in the order it gave them. */
struct StatusRecorder : SQLProgressThread
{
    using SQLProgressThread::SQLProgressThread;
    void showStatus (const juce::String& text) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            texts.add (text);
        }
        SQLProgressThread::showStatus (text);
    }
    juce::StringArray shown()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return texts;
    }
    std::mutex mutex;
    juce::StringArray texts;
};

TEST_F (ThreadedQuery, StatusTellsPreparingEachRowAndFinishing)
{
    SQLtoXml query;
    ASSERT_TRUE (query.connect());
    {
        StatusRecorder thread (rowsQuery (3), &owner, &query);
        thread.startThread();
        ASSERT_TRUE (thread.waitForThreadToExit (5000));
        EXPECT_EQ (thread.shown(), juce::StringArray ({ "Preparing", "Loading 1/3", "Loading 2/3", "Loading 3/3", "Finishing" }));
        ASSERT_NE (thread.getRows(), nullptr);
    }
    {
        // A statement that fails stops at "Preparing": nothing was loaded, nothing is finished.
        StatusRecorder thread ("SELEC broken", &owner, &query);
        thread.startThread();
        ASSERT_TRUE (thread.waitForThreadToExit (5000));
        EXPECT_EQ (thread.shown(), juce::StringArray ({ "Preparing" }));
    }
}

TEST_F (ThreadedQuery, WithoutAQueryObjectTheThreadOnlyLogs)
{
    SQLProgressThread thread ("SELECT 1", &owner, nullptr);
    thread.startThread();
    EXPECT_TRUE (thread.waitForThreadToExit (2000));
    EXPECT_EQ (thread.getRows(), nullptr);
    EXPECT_TRUE (log.contains ("<SQLProgressThread::run> ERROR: ni baze"));
}
} // namespace

namespace
{
TEST (ThreadedQueryWindow, RealProgressWindowComesAndGoes)
{
    vtest::FreshDatabase db;
    juce::Component owner;
    SQLtoXml query;
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);
    EXPECT_NE (sqlQueryWithProgress (query, rowsQuery (20), &owner), nullptr);
    EXPECT_EQ (query.getNumRows(), 20);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// Cancel pressed in the program's own progress window while the statement runs, as a person would:
// the window goes at once and the statement with it, the earlier rows stay.
TEST (ThreadedQueryWindow, CancelInTheWindowEndsAStatementThatWouldNeverEnd)
{
    vtest::FreshDatabase db;
    vtest::LogCapture log;
    juce::Component owner;
    SQLtoXml query;
    ASSERT_NE (sqlQueryWithProgress (query, rowsQuery (2), &owner), nullptr);

    struct CancelPresser : juce::Timer
    {
        explicit CancelPresser (vtest::LogCapture& l) : log (l) { startTimer (20); }
        void timerCallback() override
        {
            if (! log.contains ("<SqlitetoXml::sqlFetch> " + endlessQuery()))
                return;
            auto* box = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
            if (box == nullptr)
                return;
            for (auto* child : box->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == TRANS ("Cancel"))
                {
                    stopTimer();
                    pressed = true;
                    button->triggerClick();
                }
        }
        vtest::LogCapture& log;
        bool pressed = false;
    } presser (log);

    EXPECT_EQ (sqlQueryWithProgress (query, endlessQuery(), &owner), nullptr);
    EXPECT_TRUE (presser.pressed);
    EXPECT_EQ (query.getNumRows(), 2);
    EXPECT_TRUE (log.contains ("<SQLProgressThread::run> Exit called"));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace
