// The pages of the main window's journal list as lines and kinds, before any layout: day headers,
// entry lines, the page links, and what a failed read shows.
#include "operations/JournalTextFixture.h"
#include "operations/LogsBoxLoader.h"

using optest::FixedTranslations;
using Kind = LogsBoxLoader::LineKind;

namespace
{
// Stands in for the journal list, so a test can compare a page's text and kinds without any
// component. The two arrays run in parallel: kinds[i] says what lines[i] is.
struct RecordingTarget : LogsBoxLoader::Target
{
    void setLines (const juce::StringArray& l, const juce::Array<LogsBoxLoader::Link>& links, const juce::Array<int>& k) override
    {
        lines = l;
        kinds = k;
        linksGiven = links.size();
        // Counted, not just flagged, so that page() can tell one delivery from two.
        ++pages;
    }
    juce::StringArray lines;
    juce::Array<int> kinds;
    int linksGiven = 0;
    int pages = 0;
};
} // namespace

class LogsBoxLoaderTest : public optest::JournalTextFixture
{
protected:
    // Reads one page by its counted offset and checks what must hold for each page read this way:
    // delivered once, no links, one kind per line. The checks are EXPECTs because an ASSERT cannot
    // be used in a function that returns a value.
    RecordingTarget page (int offset)
    {
        RecordingTarget target;
        EXPECT_TRUE (LogsBoxLoader::loadPage (&target, offset, LogsBoxLoader::kPageSize));
        EXPECT_EQ (target.pages, 1);
        EXPECT_EQ (target.linksGiven, 0);
        EXPECT_EQ (target.lines.size(), target.kinds.size());
        return target;
    }

    /** Entries that name themselves: a data import's remark is its whole details text. */
    void postNamed (int count, const juce::String& date, const juce::String& prefix)
    {
        for (int i = 0; i < count; ++i)
        {
            DateTime when;
            when = date;
            Glavna entry;
            // An id above 0 means the entry was booked. A failed ASSERT leaves only this helper,
            // so the calling test still runs on and fails at its own checks.
            ASSERT_GT (entry.vknjizi (&db, when, OperationType::dataImport, prefix + juce::String (i)), 0);
        }
    }

    // Deletes every row of glavna, not just the shipped one, so it has to run before a test posts
    // entries of its own.
    void removePlaceholder() { ASSERT_TRUE (exec ("DELETE FROM glavna")); }

    // Built before SetUp and destroyed after TearDown, so the table is in force for the whole
    // test. The bullet "*", NEXT, PREV, READ FAILED and the date format in the expected lines come
    // from it.
    FixedTranslations translations;
};

TEST_F (LogsBoxLoaderTest, EmptyJournalShowsNoLinesAtAll)
{
    // With no entry at all the target is still called once, which page() checks; it then gets
    // empty arrays and no page links.
    removePlaceholder();
    const auto p = page (0);
    EXPECT_TRUE (p.lines.isEmpty());
}

// The entry a new database ships with stays for the rows that point to it, but a new user's
// journal shows nothing; a real entry of the same day does show.
TEST_F (LogsBoxLoaderTest, ANewDatabasesPlaceholderEntryIsNotListed)
{
    // Secures the premise: if the shipped row were not there, the empty page below would prove
    // nothing.
    ASSERT_EQ (value ("SELECT count(*) FROM glavna WHERE id=1"), "1");
    EXPECT_TRUE (page (0).lines.isEmpty()) << page (0).lines.joinIntoString ("\n");

    postNamed (1, "2016-01-01 12:00:00", "Uvoz ");
    const auto p = page (0);
    // The two lines are one day header and the posted entry; the shipped row is still in glavna
    // and would add to them if it were listed.
    EXPECT_EQ (p.lines.size(), 2) << p.lines.joinIntoString ("\n");
    EXPECT_TRUE (p.lines.joinIntoString ("\n").contains ("Uvoz 0")) << p.lines.joinIntoString ("\n");
}

TEST_F (LogsBoxLoaderTest, FullPageEndsWithNextAndTheNextPageStartsWithPrevThenADay)
{
    removePlaceholder();
    postNamed (15, "2017-05-02 10:00:00", "e");
    const auto first = page (0);
    // The page size counts entries, not lines: one header, fifteen entries and the link make 17
    // lines, with the link at index 16. The link appears because the page is full, although no
    // sixteenth entry exists yet.
    ASSERT_EQ (first.lines.size(), 1 + 15 + 1);
    EXPECT_EQ (first.lines[0], "  02.05.2017");
    EXPECT_EQ (first.kinds[0], Kind::dayHeader);
    // Among entries of one date the one posted last comes first, so e14 heads the page.
    EXPECT_EQ (first.lines[1], "* Prenos podatkov (Ana Kletar) - e14.");
    EXPECT_EQ (first.kinds[1], Kind::entry);
    EXPECT_EQ (first.lines[16], "NEXT");
    EXPECT_EQ (first.kinds[16], Kind::nextPage);

    // Exactly fifteen: the next page holds only the way back.
    auto second = page (15);
    EXPECT_EQ (second.lines, juce::StringArray ({ "PREV" }));
    EXPECT_EQ (second.kinds, juce::Array<int> ({ Kind::prevPage }));

    // One day older than the rest, so it becomes the sixteenth entry and falls on the second page.
    // That page is not full and therefore ends without NEXT.
    postNamed (1, "2017-05-01 10:00:00", "older");
    second = page (15);
    EXPECT_EQ (second.lines, juce::StringArray ({ "PREV", "  01.05.2017", "* Prenos podatkov (Ana Kletar) - older0." }));
    EXPECT_EQ (second.kinds, juce::Array<int> ({ Kind::prevPage, Kind::dayHeader, Kind::entry }));
}

TEST_F (LogsBoxLoaderTest, EveryDayGetsItsHeaderAndTheFirstLineOfAPageIsADay)
{
    removePlaceholder();
    postNamed (2, "2017-05-01 08:00:00", "a");
    postNamed (2, "2017-05-02 08:00:00", "b");
    postNamed (1, "2017-05-03 08:00:00", "c");
    const auto p = page (0);
    // Newest day first, and within a day the last posted first. Five entries do not fill a page,
    // so no link follows.
    EXPECT_EQ (p.lines, juce::StringArray ({ "  03.05.2017", "* Prenos podatkov (Ana Kletar) - c0.", "  02.05.2017",
                                             "* Prenos podatkov (Ana Kletar) - b1.", "* Prenos podatkov (Ana Kletar) - b0.",
                                             "  01.05.2017", "* Prenos podatkov (Ana Kletar) - a1.", "* Prenos podatkov (Ana Kletar) - a0." }));
}

TEST_F (LogsBoxLoaderTest, EntriesOfOneDateAreNeitherRepeatedNorSkippedBetweenPages)
{
    removePlaceholder();
    // Twenty entries of one date split into fifteen and five. The date alone cannot order them, so
    // both reads must break the tie the same way.
    postNamed (20, "2017-05-02 10:00:00", "e");
    juce::StringArray seen;
    for (int offset : { 0, 15 })
    {
        const auto p = page (offset);
        for (int i = 0; i < p.lines.size(); ++i)
            if (p.kinds[i] == Kind::entry)
                seen.add (p.lines[i].fromLastOccurrenceOf (" - ", false, false));
    }
    // Only the set of entries matters here. Both lists are sorted as text, which puts e10 before
    // e2 on both sides; a repeated or skipped entry would still show as a difference.
    seen.sort (true);
    juce::StringArray all;
    for (int i = 0; i < 20; ++i)
        all.add ("e" + juce::String (i) + ".");
    all.sort (true);
    EXPECT_EQ (seen, all);
}

// Paging from the neighbouring page's first or last entry gives the pages counting would give,
// forwards and back, also where a page boundary falls among entries of one date; a page read
// again from its own first entry is itself.
TEST_F (LogsBoxLoaderTest, PagesFoundFromTheirNeighbourAreThePagesAtTheirOffset)
{
    removePlaceholder();
    // 36 entries make pages of 15, 15 and 6. The first holds nine c and six b, the second fourteen
    // b and one a, the third six a, so both boundaries fall among entries of one date.
    postNamed (7, "2017-05-01 08:00:00", "a");
    postNamed (20, "2017-05-02 08:00:00", "b");
    postNamed (9, "2017-05-03 08:00:00", "c");
    using From = LogsBoxLoader::From;
    struct Shown
    {
        RecordingTarget target;
        LogsBoxLoader::PageKey first, last;
    };
    // Loads a page and keeps the keys of its first and last entry, from which the neighbouring
    // pages are then asked for.
    const auto shown = [] (int offset, From from, const LogsBoxLoader::PageKey& key) {
        Shown s;
        EXPECT_TRUE (LogsBoxLoader::loadPage (&s.target, offset, LogsBoxLoader::kPageSize, from, key, &s.first, &s.last));
        return s;
    };

    std::vector<Shown> forwards;
    forwards.push_back (shown (0, From::offset, {}));
    for (int offset = 15; offset <= 30; offset += 15)
    {
        // The last entry of the page before leads to the next one; olderThan leaves that entry
        // itself out.
        forwards.push_back (shown (offset, From::olderThan, forwards.back().last));
        SCOPED_TRACE (offset);
        EXPECT_EQ (forwards.back().target.lines, page (offset).lines);
    }
    EXPECT_EQ (forwards.back().target.lines.size(), 1 + 1 + 6) << "PREV, a day header over the last six entries";

    // Goes back from the last page to the first, each time from the first entry of the later page.
    for (int i = (int) forwards.size() - 1; i > 0; --i)
    {
        SCOPED_TRACE (i);
        const auto back = shown (15 * (i - 1), From::newerThan, forwards[(size_t) i].first);
        EXPECT_EQ (back.target.lines, forwards[(size_t) i - 1].target.lines);
        // atOrOlderThan includes the key's own entry, so the page starts with it again.
        const auto again = shown (15 * i, From::atOrOlderThan, forwards[(size_t) i].first);
        EXPECT_EQ (again.target.lines, forwards[(size_t) i].target.lines);
    }
}

TEST_F (LogsBoxLoaderTest, BookingsReadInWordsWithTheirUserAndOperation)
{
    bookHarvest (7, 5, 1000, 700, "2017-09-10 08:00:00");
    // bookTransfer books the movement into B before the one out of A, yet the text names the
    // source first. Both movements share one entry and so read as one line.
    bookTransfer (7, 5, 6, 300, "2017-09-12 08:00:00");
    const auto p = page (0);
    EXPECT_EQ (p.lines, juce::StringArray ({ "  12.09.2017", "* Pretok (Ana Kletar) - Transfer: 300.00 l (Belo) out of A in Klet 300.00 l (Belo) into B in Klet.",
                                             "  10.09.2017", "* Trgatev (Ana Kletar) - Harvest: Belo (Breg nad potokom) 1000.00 kg; Transfer: 700.00 l (Belo) into A in Klet." }));
}

TEST_F (LogsBoxLoaderTest, FailedReadShowsOneErrorLine)
{
    postNamed (3, "2017-05-02 10:00:00", "e");
    // Takes away a table the page's read needs. The page must then be the error line alone, with
    // no header or entry beside it, and loadPage still returns true, as page() expects.
    ASSERT_TRUE (exec ("ALTER TABLE stranka RENAME TO stranka_old"));
    const auto p = page (0);
    EXPECT_EQ (p.lines, juce::StringArray ({ "READ FAILED" }));
    EXPECT_EQ (p.kinds, juce::Array<int> ({ Kind::error }));
}

TEST_F (LogsBoxLoaderTest, WithoutDatabaseOrTarget)
{
    RecordingTarget target;
    // Without a connection the loader can still tell the user, so load() counts as done. Without a
    // target there is nowhere to show anything, so it returns false and only logs.
    LogsBoxLoader noDatabase (&target, nullptr, nullptr);
    EXPECT_TRUE (noDatabase.load());
    EXPECT_EQ (target.lines, juce::StringArray ({ "Connection to database failed. Please check username and password." }));
    EXPECT_EQ (target.kinds, juce::Array<int> ({ Kind::error }));

    vtest::LogCapture log;
    LogsBoxLoader noTarget (nullptr, nullptr, &db);
    EXPECT_FALSE (noTarget.load());
    EXPECT_TRUE (log.contains ("ERROR: ni podan launcher"));
}
