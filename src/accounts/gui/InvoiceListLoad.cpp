#include "accounts/gui/InvoiceListLoad.h"

#include "accounts/InvoiceList.h"
#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "frame/MessageBoxes.h"
#include "widgets/BrowserRows.h"

#include <charconv>
#include <vector>

namespace
{
/** The rows come newest first (by id, descending): sorted by their ids they are that order or its
    reverse, with no comparison of texts, as long as every id is a whole number and no two are
    equal (the natural order of such texts is their numbers'). False when the rows are not so,
    and then they are left as they were. */
bool putInIdOrder (juce::XmlElement& data, const juce::String& attribute, bool forwards)
{
    if (attribute != "id")
        return false;
    std::vector<juce::XmlElement*> rows;
    juce::int64 previous = 0;
    for (auto* row : data.getChildIterator())
    {
        const auto& text = row->getStringAttribute ("id");
        const char* digits = text.toRawUTF8();
        const char* end = digits + text.getNumBytesAsUTF8();
        juce::int64 id = 0;
        const auto [stop, error] = std::from_chars (digits, end, id);
        if (error != std::errc() || stop != end || stop == digits || digits[0] == '0' || id <= 0
            || (! rows.empty() && id >= previous))
            return false;
        previous = id;
        rows.push_back (row);
    }
    if (forwards)
    {
        // Unlinked from the front and linked again at the front, each in constant time.
        while (auto* first = data.getFirstChildElement())
            data.removeChildElement (first, false);
        for (auto* row : rows)
            data.prependChildElement (row);
    }
    return true;
}

// A cancel waits for the thread to end, which the read's stop check makes prompt (it breaks the
// statement off inside the database): a thread killed there would leave the shared connection
// locked for good.
constexpr int kWaitForStatementMs = -1;
} // namespace

class InvoiceListLoad::Worker : public juce::ThreadWithProgressWindow,
                                private InvoiceListLoad::Steps
{
public:
    Worker (InvoiceListLoad& loadToRun, SqlitetoXml& queryToUse, juce::Component* owner)
        : juce::ThreadWithProgressWindow (TRANS ("Loading"), true, true, kWaitForStatementMs, TRANS ("Cancel"), owner),
          load (loadToRun),
          query (queryToUse)
    {
        setStatusMessage (TRANS ("Preparing"));
    }

    ~Worker() override { stopThread (kWaitForStatementMs); }

    void run() override
    {
        setProgress (-1.0);
        setStatusMessage (TRANS ("Preparing"));
        readWhole = load.readWith (query, *this);
    }

    bool readWhole = false;

private:
    bool totalled (int done, int total) override
    {
        // While the rows are being read the window keeps saying so; only a cancel is heard.
        if (total <= 0)
            return ! threadShouldExit();
        setProgress (total > 0 ? (double) done / (double) total : -1.0);
        setStatusMessage (TRANS ("Loading") + " " + juce::String (done) + "/" + juce::String (total));
        return ! threadShouldExit();
    }

    bool sorting() override
    {
        setProgress (-1.0);
        setStatusMessage (TRANS ("Finishing"));
        return ! threadShouldExit();
    }

    InvoiceListLoad& load;
    SqlitetoXml& query;

    JUCE_DECLARE_NON_COPYABLE (Worker)
};

InvoiceListLoad::InvoiceListLoad (Request r) : request (std::move (r)) {}

bool InvoiceListLoad::read (SqlitetoXml& query)
{
    struct Here : Steps
    {
        bool totalled (int, int) override { return true; }
        bool sorting() override { return true; }
    } here;
    return readWith (query, here);
}

bool InvoiceListLoad::readBehindProgressWindow (SqlitetoXml& query, juce::Component* owner)
{
    // Opened here, so the worker never opens the connection itself.
    if (! SqlitetoXml::isConnected() && ! query.connect())
        return false;
    // The worker reads through a query object of its own: the list's stays the message thread's
    // (its last error, its state) while the window keeps painting; this one leaves the
    // connection open as it ends.
    SqlitetoXml reader;
    reader.keepConnectionOpen();
    Worker worker (*this, reader, owner);
    if (! vindoro::runProgressWindow (worker, owner))
    {
        vindoro::vlog ("InvoiceListLoad::readBehindProgressWindow", "cancelled: the list keeps its rows");
        rows.reset();
        cancelled = true;
        return false;
    }
    return worker.readWhole;
}

bool InvoiceListLoad::readWith (SqlitetoXml& query, Steps& steps)
{
    bool stopped = false;
    rows = vindoro::InvoiceList::fetchColumns (query, request.tail, request.columns, [&] (int done, int total)
    {
        stopped = ! steps.totalled (done, total);
        return ! stopped;
    });
    auto* data = rows != nullptr ? rows->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
    {
        if (! stopped)
            vindoro::vlog ("InvoiceListLoad::read", "ERROR: the rows could not be read: " + query.lastError);
        rows.reset();
        return false;
    }
    if (! steps.sorting())
    {
        rows.reset();
        return false;
    }
    if (request.sortAttribute.isNotEmpty() && ! putInIdOrder (*data, request.sortAttribute, request.forwards))
        BrowserRows::sortRows (*data, request.sortAttribute, request.forwards ? 1 : -1);
    totals = vindoro::InvoiceList::Totals::ofRows (data, juce::Time::getCurrentTime());
    return true;
}
