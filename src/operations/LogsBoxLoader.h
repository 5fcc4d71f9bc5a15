#pragma once
// Builds one page of the main window's list of latest journal entries: a header line per day,
// one line per entry with its operation, user and details text, and the links to the previous
// and next page, each line with its kind. Made on the stack for one reload and handed to the
// list's text, which lays the lines out; it holds its own copy of the page's rows, read straight
// from the statement (no row tree: they are only read).
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

class SqlitetoXml;

class LogsBoxLoader
{
public:
    /** The kind of a line: how it is drawn, and which lines are links (above 4). */
    struct LineKind
    {
        static constexpr int dayHeader = 1;
        static constexpr int error = 2;
        static constexpr int entry = 3;
        static constexpr int nextPage = 5;
        static constexpr int prevPage = 6;
        static constexpr int firstLink = 5;
    };
    static constexpr int kPageSize = 15;
    static constexpr const char* kNoTarget = "ERROR: ni podan launcher";

    /** A clickable line: its index among the lines, where it lies, and its kind. */
    struct Link
    {
        int line = 0;
        juce::Rectangle<int> bounds;
        int kind = 0;
    };

    /** What receives a built page. */
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual void setLines (const juce::StringArray& lines, const juce::Array<Link>& links, const juce::Array<int>& kinds) = 0;
    };

    /** `data` is the page query's DATA element (copied; null when the query failed), `db` the
        query object that ran it (null when there is no database). */
    LogsBoxLoader (Target* target, const juce::XmlElement* data, SqlitetoXml* db);
    ~LogsBoxLoader();

    /** An entry's place in the list: its date text and id. */
    struct PageKey
    {
        juce::String datum;
        int id = 0;
        bool isValid() const { return id > 0; }
    };

    /** Where a page starts relative to a key of the page next to it. */
    enum class From
    {
        offset,        // the page at the offset counted from the newest entry (the key unused)
        olderThan,     // the page after one that ended at the key
        atOrOlderThan, // the page that starts at the key, read again
        newerThan      // the page before one that started at the key
    };

    /** The latest entries, newest first (entries of one date by id), `size` of them after `offset`. */
    static juce::String pageQuery (int offset, int size);
    /** `size` entries next to the key, found through the date index however far back it lies;
        newest first, except the entries newer than the key, which come oldest first. */
    static juce::String pageQuery (From from, const PageKey& key, int size);
    /** Runs the page query at the offset on a query object of its own and hands the page to the target. */
    static bool loadPage (Target* target, int offset, int size);
    /** The page next to the key, shown as the page at `offset`; `first` and `last` receive the
        keys of its newest and oldest entry (left as they are when it holds none). */
    static bool loadPage (Target* target, int offset, int size, From from, const PageKey& key, PageKey* first, PageKey* last);
    /** The same on `db`, a query object the caller keeps between pages: the list keeps one for its
        lifetime, so paging neither closes the connection nor opens the file again. */
    static bool loadPage (Target* target, SqlitetoXml& db, int offset, int size, From from, const PageKey& key, PageKey* first,
                          PageKey* last);

    bool load();
    /** The keys of the newest and oldest row of the page; invalid when it holds none. */
    PageKey firstKey() const;
    PageKey lastKey() const;

    /** Clears the page and starts it, reading the details of all its entries together; the number of rows. */
    int loadInit();
    /** Adds the entry of row `index` (after a day header when its day differs from `lastDay`,
        which then becomes its day); false when there is no such row. */
    bool addEntry (int index, juce::String& lastDay);
    void addNextPage();
    bool setText();

    int pageSize = kPageSize;
    int offset = 0;
    juce::StringArray lines;
    juce::Array<int> kinds;
    juce::Array<Link> links;

private:
    /** An entry of the page as the page query reads it. */
    struct Row
    {
        int id = 0;
        juce::String datum, ime, vindor;
        int opravilo = 0;
    };

    void addLine (const juce::String& line, int kind);
    /** Reads the page's rows on `db`; false (and no rows) when the query failed. */
    bool readRows (const juce::String& sql);

    Target* target = nullptr;
    SqlitetoXml* db = nullptr;
    std::vector<Row> rows;
    bool rowsRead = false;
    std::map<int, juce::String> texts;
    PageKey keyOf (int index) const;

    JUCE_DECLARE_NON_COPYABLE (LogsBoxLoader)
};
