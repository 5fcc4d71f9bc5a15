#include "widgets/SQLProgressThread.h"
#include "core/Log.h"
#include "frame/MessageBoxes.h"
#include "db/SQLtoXml.h"

namespace
{
// A cancel waits for the thread to end, which the statement's stop check makes prompt: a thread
// killed inside the database library would leave the shared connection locked for good.
constexpr int kWaitForStatementMs = -1;
} // namespace

SQLProgressThread::SQLProgressThread (const juce::String& sqlText, juce::Component* owner, SqlitetoXml* queryObject)
    : juce::ThreadWithProgressWindow (TRANS ("Loading"), true, true, kWaitForStatementMs, TRANS ("Cancel"), owner),
      db (queryObject),
      sql (sqlText)
{
    setStatusMessage (TRANS ("Preparing"));
}

SQLProgressThread::~SQLProgressThread()
{
    stopThread (kWaitForStatementMs);
    rows.reset();
}

void SQLProgressThread::threadComplete (bool) {}

void SQLProgressThread::showStatus (const juce::String& text)
{
    setStatusMessage (text);
}

void SQLProgressThread::run()
{
    setProgress (-1.0);
    showStatus (TRANS ("Preparing"));

    if (db == nullptr)
    {
        vindoro::vlog ("SQLProgressThread::run", "ERROR: ni baze");
        return;
    }

    if (threadShouldExit())
    {
        setProgress (-1.0);
        showStatus (TRANS ("Finishing"));
        return;
    }

    // A cancel breaks the statement off inside the database, so the window never waits for a
    // long statement to run to its end.
    rows = db->sqlFetchUntil (sql, [this] { return threadShouldExit(); });
    if (rows == nullptr)
    {
        vindoro::vlog ("SQLProgressThread::run", threadShouldExit() ? "Exit called" : "ERROR: ni vrnilo podatkov");
        return;
    }

    auto* dataElement = rows->getChildByName ("DATA");
    rowTotal = dataElement != nullptr ? dataElement->getNumChildElements() : 0;
    rowCount = 0;

    for (int i = 0; i < rowTotal; ++i)
    {
        ++rowCount;
        setProgress ((double) rowCount / (double) rowTotal);
        showStatus (TRANS ("Loading") + " " + juce::String (rowCount) + "/" + juce::String (rowTotal));

        if (threadShouldExit())
        {
            vindoro::vlog ("SQLProgressThread::run", "Exit called");
            break;
        }
    }

    setProgress (-1.0);
    showStatus (TRANS ("Finishing"));
}

juce::XmlElement* sqlQueryWithProgress (SQLtoXml& query, const juce::String& sqlText, juce::Component* owner)
{
    // Logged under the query object's name: the load is its threaded query, whoever runs it.
    vindoro::vlog ("SQLtoXml::sqlQuery", "beginning");
    if (sqlText.isEmpty())
        return nullptr;

    query.ok = false;
    if (! SqlitetoXml::isConnected() && ! query.connect())
        return nullptr;

    auto thread = std::make_unique<SQLProgressThread> (sqlText, owner, &query);
    if (! vindoro::runProgressWindow (*thread, owner))
    {
        vindoro::vlog ("SQLtoXml::sqlQuery", "exited here");
        return nullptr;
    }

    vindoro::vlog ("SQLtoXml::sqlQuery", "runThread returned true");

    // A statement that failed fetched nothing: that is a failure, not the previous rows again.
    if (thread->getRows() == nullptr)
    {
        vindoro::vlog ("SQLtoXml::sqlQuery", "ERROR: query failed: " + query.lastError);
        return nullptr;
    }

    query.setResultCopy (thread->getRows());
    thread.reset();
    if (query.SqlitetoXml::getNumRows() <= 0)
        vindoro::vlog ("SQLtoXml::sqlQuery", "no data loaded");
    query.ok = true;
    vindoro::vlog ("SQLtoXml::sqlQuery", "done");
    return query.getResult();
}
