/*
 * Drives the SQLite layer from opening the connection to copying the database file. Query objects
 * share one process-wide connection: a statement opens it when needed, and the end of an object
 * that is not detached closes it for everybody. A result is a tree of COLUMNS and DATA; tests edit
 * its attributes, mark rows as inserted, modified or deleted, and let a save turn the marks into
 * statements. The table is then read back with peek, apart from the tree under test. Later tests
 * add threads, a second process, a full disk and writes that fail midway.
 */
#include "db/DbFixture.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "db/RowCursor.h"
#include "support/FullDisk.h"
#include "support/TestChild.h"

#include <atomic>
#include <limits>
#include <condition_variable>
#include <thread>

using dbtest::DbFixture;
using juce::String;

//==============================================================================
// Connection

TEST (SqlitetoXmlConnect, RefusesWithoutAnExistingDatabaseFileAndNeverCreatesOne)
{
    // The test has settings of its own instead of the database fixture, since it needs a state in
    // which no usable database file is named.
    vtest::TestSettings settings;
    vtest::LogCapture log;
    struct Case { const char* name; String path; const char* error; const char* logLine; };
    const auto missing = settings.folder().file ("missing.db");
    const auto folder = settings.folder().get();
    // Error and log line both end with the configured path. For the first case the path is empty,
    // so the fixed text has to be the whole message. A folder is refused like a missing file,
    // because existing under that name is not enough.
    const Case cases[] = {
        { "no setting", String(), "No database filename set", "No database filename set" },
        { "missing file", missing.getFullPathName(), "No database file found in ", "No database filename founds:" },
        { "a folder", folder.getFullPathName(), "No database file found in ", "No database filename founds:" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings.user().setValue ("dbfilename", c.path);
        SqlitetoXml q;
        EXPECT_FALSE (q.connect());
        EXPECT_EQ (q.lastError, String (c.error) + c.path);
        EXPECT_TRUE (log.contains (String (c.logLine) + c.path));
        // A statement would open the connection by itself, so it is tried too: it must meet the
        // same refusal and return null.
        EXPECT_EQ (q.sqlQuery ("SELECT 1"), nullptr);
        EXPECT_FALSE (SqlitetoXml::isConnected());
    }
    // SQLite's plain open call creates a file that is not there. Had one attempt got that far, an
    // empty database would now exist under the mistyped name.
    EXPECT_FALSE (missing.exists());
}

// Shows that the connection belongs to the process and not to the object that opened it. Code that
// keeps a query object for long must expect the connection to vanish between two of its
// statements, together with anything bound to it, such as the last inserted id.
TEST_F (DbFixture, DestroyingAnyQueryObjectClosesTheConnectionAndTheNextStatementReopensIt)
{
    vtest::LogCapture log;
    SQLtoXml longLived;
    ASSERT_NE (longLived.sqlQuery ("SELECT 1"), nullptr);
    EXPECT_TRUE (SqlitetoXml::isConnected());
    {
        // The object runs no statement at all; its destructor alone closes the connection that
        // longLived opened.
        SQLtoXml shortLived;
    }
    EXPECT_FALSE (SqlitetoXml::isConnected());
    EXPECT_TRUE (log.contains ("<SqlitetoXml::disconnect> ++++++++++++++++++++++++++ DISCONNECTED FROM DB"));
    log.clear();
    EXPECT_EQ (longLived.sqlQueryInt ("SELECT 7"), 7);
    EXPECT_TRUE (log.contains ("<SqlitetoXml::connect> ************************* NEW CONNECTION TO DB"));

    log.clear();
    // The order of the two log lines matters: the old handle is closed before the new one is
    // opened, so two never exist side by side.
    EXPECT_TRUE (longLived.connect()); // on an open connection: closes first, then opens
    auto lines = log.lines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].contains ("DISCONNECTED FROM DB"));
    EXPECT_TRUE (lines[1].contains ("NEW CONNECTION TO DB"));
}

// An object built around a finished tree is detached. It may run statements while somebody else
// holds the connection open, but its lifetime has no effect on it, so results can be passed around
// and dropped without cutting off the others.
TEST_F (DbFixture, DetachedObjectUsesAnOpenConnectionButNeverOpensOrClosesIt)
{
    vtest::LogCapture log;
    SQLtoXml opener;
    // opener has to outlive the inner block. Its own end would close the connection and hide
    // whether the holder did.
    ASSERT_TRUE (opener.ensureConnected());
    {
        SQLtoXml holder (opener.sqlFetch ("SELECT 1 AS a"));
        EXPECT_TRUE (holder.isDetached());
        EXPECT_EQ (holder.getNumRows(), 1);
        EXPECT_EQ (holder.sqlQueryInt ("SELECT 5"), 5);
    }
    EXPECT_TRUE (SqlitetoXml::isConnected()); // the holder's end left it open

    SqlitetoXml::disconnect();
    SQLtoXml holder (std::make_unique<juce::XmlElement> ("SQLITE_DATA"));
    // Without an open connection the detached object returns an empty text, which a query could
    // also return. Only ok and the logged warning tell the refusal from an empty value.
    EXPECT_EQ (holder.sqlQueryString ("SELECT 5"), "");
    EXPECT_FALSE (holder.ok);
    EXPECT_TRUE (log.contains ("WARNING: database connection not allowed"));
    EXPECT_FALSE (SqlitetoXml::isConnected());
}

//==============================================================================
// Statements

TEST_F (DbFixture, OnlyTheFirstStatementOfATextRuns)
{
    // SQLite compiles a text up to its first semicolon and leaves the rest untouched. Of the three
    // INSERTs written in this test just one runs, so the table ends with the single row "a". Work
    // of several statements needs several calls.
    SQLtoXml q;
    ASSERT_NE (q.sqlQuery ("SELECT 1; INSERT INTO test_log (besedilo) VALUES ('x')"), nullptr);
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (besedilo) VALUES ('a'); INSERT INTO test_log (besedilo) VALUES ('b')"));
    EXPECT_EQ (peek ("SELECT group_concat(besedilo) FROM test_log"), "a");
}

TEST_F (DbFixture, FailuresLeaveTheLibraryTextInLastErrorAndTheLog)
{
    vtest::LogCapture log;
    SQLtoXml q;
    // Row 1 is stored first so that the later INSERT with the same id breaks the primary key.
    q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a')");

    EXPECT_EQ (q.sqlQuery ("SELEC 1"), nullptr);
    EXPECT_FALSE (q.ok);
    // The number in the message tells the stage: a text that does not compile gives 1, one that
    // compiles and fails while running gives 2.
    EXPECT_TRUE (q.lastError.startsWith ("SQL error 1:")) << q.lastError;
    EXPECT_TRUE (log.contains ("SQL error:SQL error 1:"));

    EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'b')"));
    EXPECT_TRUE (q.lastError.startsWith ("SQL error 2:")) << q.lastError;
    EXPECT_TRUE (q.lastError.contains ("UNIQUE"));

    // A success does not clear the last failure's text.
    EXPECT_TRUE (q.sqlQueryNA ("DELETE FROM test_log WHERE id=99"));
    EXPECT_TRUE (q.lastError.startsWith ("SQL error 2:"));

    log.clear();
    // An empty text returns null without a log line, so it is not reported as an SQL error. A
    // caller cannot rely on the log to notice it.
    EXPECT_EQ (q.sqlQuery (""), nullptr);
    EXPECT_EQ (q.getData(), nullptr);
    EXPECT_TRUE (log.lines().isEmpty());
}

// A missing row and a NULL both come back as the empty text, and a missing row also as 0 from the
// integer query. Callers that need the difference have to read ok straight after the call, since
// the next statement sets it again.
TEST_F (DbFixture, OneValueTellsNoRowFromANullValue)
{
    SQLtoXml q;
    EXPECT_EQ (q.sqlQueryString ("SELECT besedilo FROM test_log"), "");
    EXPECT_FALSE (q.ok);
    EXPECT_EQ (q.sqlQueryString ("SELECT NULL"), "");
    EXPECT_TRUE (q.ok);
    EXPECT_EQ (q.sqlQueryInt ("SELECT id FROM test_log"), 0);
    EXPECT_FALSE (q.ok);
    // Only the first column of the first row is returned; the 2 is ignored.
    EXPECT_EQ (q.sqlQueryStringNoLog ("SELECT 'it''s', 2"), "it's");
}

// Integers are 64-bit end to end, and the typed one-value queries return the value as stored,
// not a six-digit text of it.
TEST_F (DbFixture, OneValueQueriesReturnTheStoredValue)
{
    struct Case { const char* stored; juce::int64 asInt; double asDouble; const char* asText; };
    // The rows sit on the edges of the conversions. 9007199254740993 is 2^53+1, which no double
    // can hold, so the double is one less while integer and text stay exact. Reals are cut towards
    // zero: -2.75 gives -2. Text gives its leading number, so ' -17 kg' is -17. Twenty nines do
    // not fit 64 bits and stop at INT64_MAX, while the double gives 1e20.
    const Case cases[] = {
        { "4294967297", 4294967297LL, 4294967297.0, "4294967297" },
        { "9007199254740993", 9007199254740993LL, 9007199254740992.0, "9007199254740993" },
        { "-9223372036854775808", INT64_MIN, -9223372036854775808.0, "-9223372036854775808" },
        { "1234567.5", 1234567, 1234567.5, "1234567.5" },
        { "1234.5678", 1234, 1234.5678, "1234.5678" },
        { "12.5", 12, 12.5, "12.5" },
        { "-2.75", -2, -2.75, "-2.75" },
        { "'42abc'", 42, 42.0, "42abc" },
        { "' -17 kg'", -17, -17.0, " -17 kg" },
        { "'99999999999999999999'", INT64_MAX, 1e20, "99999999999999999999" },
    };
    SQLtoXml q;
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // The table is emptied every round because the queries below have no WHERE and take the
        // first row they meet.
        run ("DELETE FROM test_mixed");
        run (String ("INSERT INTO test_mixed (id, v) VALUES (1, ") + c.stored + ")");
        EXPECT_EQ (q.sqlQueryInt ("SELECT v FROM test_mixed"), c.asInt);
        EXPECT_TRUE (q.ok);
        EXPECT_EQ (q.sqlQueryDouble ("SELECT v FROM test_mixed"), c.asDouble);
        EXPECT_EQ (q.sqlQueryString ("SELECT v FROM test_mixed"), c.asText);
    }
}

// 5000000000 is above 2^32, so an id squeezed through 32 bits anywhere on the way would come back
// changed. The next row is given no id and gets the highest one plus one.
TEST_F (DbFixture, LastInsertedIdIsTheWhole64BitRowId)
{
    SQLtoXml q;
    ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (5000000000, 'big')"));
    EXPECT_EQ (q.lastInsertedID(), 5000000000LL);
    ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (besedilo) VALUES ('next')"));
    EXPECT_EQ (q.lastInsertedID(), 5000000001LL);
    SqlitetoXml::disconnect();
    EXPECT_EQ (q.lastInsertedID(), 0); // the id belongs to the connection that was closed
}

// Escaping doubles each single quote and nothing else: two quotes that are already side by side
// become four. Applying it twice would therefore change the stored text.
TEST (SqlitetoXmlText, EscapesQuotesAndComposesStrftime)
{
    EXPECT_EQ (SqlitetoXml::sqlEscapeQuotes ("it's"), "it''s");
    EXPECT_EQ (SqlitetoXml::sqlEscapeQuotes (String (juce::CharPointer_UTF8 ("\xc4\x8c" "okl ''"))), String (juce::CharPointer_UTF8 ("\xc4\x8c" "okl ''''")));
    EXPECT_EQ (SqlitetoXml::sqlEscapeQuotes ("plain"), "plain");
    EXPECT_EQ (SqlitetoXml::sqlStrftime ("g.datum", "%H:%M:%S"), "strftime('%H:%M:%S',g.datum)");
}

//==============================================================================
// The row tree

TEST_F (DbFixture, RowTreeOfAliasedComputedAndEmptyResults)
{
    run ("INSERT INTO test_partner (ime, znesek, kolicina) VALUES ('A', 1.5, 2), ('B', 2.5, 3)");
    SQLtoXml q;
    // The four columns cover the kinds a result can have: a renamed column, a plain one, a window
    // function under an alias, and an expression without a name, for which SQLite uses the
    // expression's own text.
    auto* root = q.sqlQuery ("SELECT p.id AS rid, p.ime, COUNT(*) OVER () AS n, p.znesek * 2 FROM test_partner p ORDER BY p.id");
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "SQLITE_DATA");
    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "COLUMNS");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "DATA");

    struct Col { const char* name; const char* orgName; const char* table; int type; };
    // SQLite knows an origin only for a direct column reference, so the count and the product have
    // no table and no original name. The origin is the real table test_partner, not its alias p.
    // The type follows the first row's value: 0 for text, 1 for an integer, 2 for a real.
    const Col expected[] = {
        { "rid", "id", "test_partner", 1 },
        { "ime", "ime", "test_partner", 0 },
        { "n", "", "", 1 },
        { "p.znesek * 2", "", "", 2 },
    };
    ASSERT_EQ (q.getColumns()->getNumChildElements(), 4);
    for (int i = 0; i < 4; ++i)
    {
        auto* c = q.getColumns()->getChildElement (i);
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (c->getNumAttributes(), 7);
        EXPECT_EQ (c->getAttributeName (0), "columnId");
        EXPECT_EQ (c->getIntAttribute ("columnId"), i + 1);
        EXPECT_EQ (c->getStringAttribute ("name"), expected[i].name);
        EXPECT_EQ (c->getStringAttribute ("org_name"), expected[i].orgName);
        EXPECT_EQ (c->getStringAttribute ("table"), expected[i].table);
        EXPECT_EQ (c->getStringAttribute ("org_table"), expected[i].table);
        EXPECT_EQ (c->getIntAttribute ("type"), expected[i].type);
        // The width is ten for each character of the name: "rid" gives 30, "p.znesek * 2" gives
        // 120.
        EXPECT_EQ (c->getIntAttribute ("width"), 10 * String (expected[i].name).length());
    }
    EXPECT_EQ (q.getNumRows(), 2);
    auto* second = rowAt (q, 1);
    EXPECT_EQ (second->getTagName(), "ITEM");
    EXPECT_EQ (second->getStringAttribute ("ime"), "B");
    EXPECT_EQ (second->getStringAttribute ("n"), "2");
    // The attribute is named by the expression's text. The value 2.5 * 2 is a real, yet a whole
    // real is written without a decimal part.
    EXPECT_EQ (second->getStringAttribute ("p.znesek * 2"), "5");

    vtest::LogCapture log;
    ASSERT_NE (q.sqlQuery ("SELECT id, ime FROM test_partner WHERE id < 0"), nullptr);
    EXPECT_TRUE (q.ok);
    EXPECT_EQ (q.getNumRows(), 0);
    EXPECT_EQ (q.getColumns()->getNumChildElements(), 2);
    // With no first row there is no value to take a type from, so it stays 0. The default of -1
    // makes sure the attribute is really there and not just read as 0.
    EXPECT_EQ (q.getColumns()->getChildElement (0)->getIntAttribute ("type", -1), 0);
    EXPECT_TRUE (log.contains ("SQLITE_DONE  - probably no data returned"));
    EXPECT_TRUE (log.contains ("no data loaded"));

    // A statement that returns no columns still gives a tree, with both parts empty. Null is thus
    // left to mean that the statement failed.
    auto tree = q.sqlFetch ("INSERT INTO test_log (besedilo) VALUES ('via fetch')");
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree->getChildByName ("COLUMNS")->getNumChildElements(), 0);
    EXPECT_EQ (tree->getChildByName ("DATA")->getNumChildElements(), 0);
    EXPECT_EQ (peek ("SELECT besedilo FROM test_log"), "via fetch");
}

// Each value is read by its own storage class, never by the type its column's first row had.
TEST_F (DbFixture, ValuesAreReadByTheirOwnStorageClass)
{
    run ("INSERT INTO test_mixed (id, v) VALUES (1, 5), (2, 5.5), (3, 'x'), (4, NULL), (5, 4294967297), (6, 0.1)");
    SQLtoXml q;
    ASSERT_NE (q.sqlQuery ("SELECT id, v FROM test_mixed ORDER BY id"), nullptr);
    EXPECT_EQ (q.getColumns()->getChildElement (1)->getIntAttribute ("type"), 1);
    // The column's type is 1 because its first value is the integer 5, yet 5.5 keeps its fraction
    // and 'x' its text. Only the NULL follows the column's type and becomes "0". The value 0.1 is
    // written with twenty significant digits, enough to read back as the same double.
    const char* expected[] = { "5", "5.5", "x", "0", "4294967297", "0.10000000000000000555" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (rowAt (q, i)->getStringAttribute ("v"), expected[i]) << "row " << i;
    EXPECT_EQ (rowAt (q, 5)->getDoubleAttribute ("v"), 0.1);

    // Turning the order round makes 0.1 the first value and the type 2. The integer in the last
    // row must still read "5".
    ASSERT_NE (q.sqlQuery ("SELECT v FROM test_mixed ORDER BY id DESC"), nullptr); // first value 0.1: type 2
    EXPECT_EQ (q.getColumns()->getChildElement (0)->getIntAttribute ("type"), 2);
    EXPECT_EQ (rowAt (q, 5)->getStringAttribute ("v"), "5");
    // The rows come as id 4, then id 1. With the NULL first the column has type 0, so the same
    // NULL that read "0" above now reads as an empty text.
    ASSERT_NE (q.sqlQuery ("SELECT v FROM test_mixed WHERE id IN (4, 1) ORDER BY id DESC"), nullptr); // first NULL: type 0
    EXPECT_EQ (rowAt (q, 0)->getStringAttribute ("v"), "");
    EXPECT_EQ (rowAt (q, 1)->getStringAttribute ("v"), "5");
}

// A value equal to the previous row's may share its text: only an equal value of the same class does.
TEST_F (DbFixture, EachRowReadsItsOwnValueWhenItsNeighbourLooksAlike)
{
    // Look-alikes stand next to each other on purpose. After the integers 7 come the texts '7 '
    // and '7'; the blob X'6162' has the bytes of 'ab'; and 'a', a zero byte and 'b' read only as
    // far as the zero, like the plain 'a' after it. X'E9' is one byte that is not valid UTF-8 and
    // must give the same letter as char(233).
    run ("INSERT INTO test_mixed (id, v) VALUES (1, 'ab'), (2, 'abc'), (3, 'ab'), (4, 7), (5, 7), (6, '7 '), (7, '7'), (8, 7.5), "
         "(9, 7.25), (10, NULL), (11, ''), (12, X'6162'), (13, 'ab'), (14, 'a' || char(0) || 'b'), (15, 'a'), (16, X'E9'), (17, char(233)), "
         "(18, 7), (19, 7.25), (20, NULL)");
    const char* expected[] = { "ab", "abc", "ab", "7", "7", "7 ", "7", "7.5", "7.25", "", "", "ab", "ab", "a", "a",
                               "\xc3\xa9", "\xc3\xa9", "7", "7.25", "" };
    SQLtoXml q;
    // Running both ways gives the values different neighbours before them, so a text wrongly taken
    // over from the previous row shows in at least one direction. The NULLs are empty in both: the
    // first value is the text 'ab' going up and a NULL going down, and either makes the column
    // type 0.
    for (const char* order : { "id", "id DESC" })
    {
        auto tree = q.sqlFetch (String ("SELECT id, v FROM test_mixed ORDER BY ") + order);
        ASSERT_NE (tree, nullptr);
        auto* data = tree->getChildByName ("DATA");
        ASSERT_EQ (data->getNumChildElements(), 20);
        for (auto* row : data->getChildIterator())
        {
            const int id = row->getIntAttribute ("id");
            // The expected texts are listed by id, so they are looked up as id - 1 and not by the
            // row's position, which changes with the order.
            EXPECT_EQ (row->getStringAttribute ("v"), String::fromUTF8 (expected[id - 1])) << "id " << id << " by " << order;
        }
    }
}

// A caller that builds its own rows gets the very texts the rows of the same read hold, under the
// same columns; a read that fails gives nothing.
TEST_F (DbFixture, CellsOfAReadAreTheTextsItsRowsHold)
{
    run ("INSERT INTO test_mixed (id, v) VALUES (1, 5), (2, NULL), (3, 'x'), (4, 7.25), (5, 5)");
    SQLtoXml q;
    const String sql ("SELECT id, v, NULL AS missing FROM test_mixed ORDER BY id");
    auto rows = q.sqlFetch (sql);
    SqlitetoXml::Cells cells;
    // The same text is run twice, once into rows and once into cells, and the first result serves
    // as the measure for the second.
    auto tree = q.sqlFetchCells (sql, cells);
    ASSERT_NE (rows, nullptr);
    ASSERT_NE (tree, nullptr);
    // The tree of this call carries only the columns. The values are in cells, so DATA stays empty
    // although five rows were read.
    EXPECT_EQ (tree->getChildByName ("DATA")->getNumChildElements(), 0);
    EXPECT_TRUE (tree->getChildByName ("COLUMNS")->isEquivalentTo (rows->getChildByName ("COLUMNS"), false));
    ASSERT_EQ (cells.names.size(), 3u);
    // The texts lie row after row in column order: three names times five rows make fifteen, and
    // column c of row r is at r * 3 + c. The third column is NULL throughout and still takes its
    // places; leaving it out would shift every later cell.
    ASSERT_EQ (cells.texts.size(), 15u);
    size_t k = 0;
    for (auto* row : rows->getChildByName ("DATA")->getChildIterator())
        for (const auto& name : cells.names)
        {
            EXPECT_EQ (cells.texts[k], row->getStringAttribute (name)) << name.toString() << " of row " << row->getStringAttribute ("id");
            ++k;
        }
    // Index 4 is row 1, column 1: the NULL stored under id 2.
    EXPECT_EQ (cells.texts[4], "0");   // a NULL in a column whose first value is a number

    // cells still holds the fifteen texts of the read before. A failing read has to clear them, or
    // a caller could take the old values for new ones.
    EXPECT_EQ (q.sqlFetchCells ("SELECT v FROM no_such_table", cells), nullptr);
    EXPECT_TRUE (cells.names.empty() && cells.texts.empty());
}

// Covers three special cases of column names in one query: the name that is filled with row
// numbers, a name used twice, and one with a letter outside ASCII.
TEST_F (DbFixture, DuplicateNamesRowNumbersAndWidths)
{
    run ("INSERT INTO test_log (id, besedilo) VALUES (10, 'a'), (20, 'b'), (30, 'c')");
    SQLtoXml q;
    ASSERT_NE (q.sqlQuery (String (juce::CharPointer_UTF8 ("SELECT 0 AS _rownumber_, id, id * 2 AS id, besedilo AS \"koli\xc4\x8dina\" FROM test_log ORDER BY id"))), nullptr);
    EXPECT_EQ (q.getColumns()->getNumChildElements(), 4);
    for (int i = 0; i < 3; ++i)
    {
        auto* row = rowAt (q, i);
        // The query selects a constant 0 under this name, but the row tree replaces it with the
        // row's position counted from 1.
        EXPECT_EQ (row->getIntAttribute ("_rownumber_"), i + 1);
        // An element can hold an attribute name once. The second "id" overwrites the value with id
        // * 2, giving 20, 40 and 60, while its place stays behind _rownumber_. COLUMNS still lists
        // both.
        EXPECT_EQ (row->getIntAttribute ("id"), (i + 1) * 20); // the later column wins
        EXPECT_EQ (row->getAttributeName (1), "id");            // in the first one's place
    }
    // The name has eight characters but nine bytes in UTF-8. The width of 80 shows that characters
    // are counted.
    EXPECT_EQ (q.getColumns()->getChildElement (3)->getIntAttribute ("width"), 80);
}

//==============================================================================
// Change tracking and saving

TEST_F (DbFixture, InsertAndModifyRoundTripWithQuotesAndNonAsciiText)
{
    run ("INSERT INTO test_partner (ime, ulica, znesek, kolicina) VALUES ('Prvi', 'Ulica 1', 2.5, 4)");
    SQLtoXml q;
    ASSERT_NE (q.sqlQuery ("SELECT id, ime, ulica, znesek, kolicina FROM test_partner"), nullptr);

    auto* fresh = q.getData()->createNewChildElement ("ITEM");
    // The literal is cut into pieces because a hexadecimal escape swallows every hex digit after
    // it: "\x8c" followed directly by "e" would be read as one longer escape.
    const String street (juce::CharPointer_UTF8 ("\xc4\x8c" "e\xc4\x8d" "kova ulica 5, \xc5\xa0" "entjur"));
    fresh->setAttribute ("id", "999");
    fresh->setAttribute ("ime", "O'Neil");
    fresh->setAttribute ("ulica", street);
    fresh->setAttribute ("znesek", "1,5");
    fresh->setAttribute ("kolicina", " 3 ");
    // Adding the element is not enough: a save takes only rows that carry a mark.
    SqlitetoXml::setInserted (fresh);
    // Shows the statement without running it. The key is left out although the row has an id of
    // 999, text has its quote doubled, and typed numbers are brought into SQL form: "1,5" becomes
    // 1.5 and " 3 " becomes 3.
    EXPECT_EQ (q.getSaveInsertedSQL ("id"),
               "INSERT INTO test_partner (ime,ulica,znesek,kolicina) VALUES ('O''Neil','" + street + "',1.5,3);");
    EXPECT_EQ (q.saveInserted ("id", true), 1);
    EXPECT_TRUE (q.ok);
    EXPECT_EQ (q.getNumRows(), 2);
    EXPECT_FALSE (fresh->hasAttribute ("inserted"));
    const auto newId = fresh->getStringAttribute ("id");
    EXPECT_EQ (newId, "2"); // the given 999 is overwritten by the new row id
    EXPECT_EQ (peek ("SELECT ime || '|' || ulica || '|' || znesek || '|' || kolicina FROM test_partner WHERE id=2"),
               "O'Neil|" + street + "|1.5|3");

    fresh->setAttribute ("ime", "D'Arc");
    SqlitetoXml::setModified (fresh);
    // An emptied text is saved as '' and not as NULL. The quote function below is needed to see
    // the difference, since both read as an empty text.
    rowAt (q, 0)->setAttribute ("ulica", "");
    SqlitetoXml::setModified (rowAt (q, 0));
    EXPECT_EQ (q.saveModified ("id"), 2);
    EXPECT_FALSE (fresh->hasAttribute ("modified"));
    EXPECT_EQ (peek ("SELECT ime FROM test_partner WHERE id=2"), "D'Arc");
    EXPECT_EQ (peek ("SELECT quote(ulica) FROM test_partner WHERE id=1"), "''");
    EXPECT_EQ (q.saveModified ("id"), 0); // nothing marked any more
}

// The tree holds texts, and some stored values do not survive the way there and back: here the
// NULL reads "0", since its column starts with an integer, and the blob has become text. Writing
// whole rows would therefore change values nobody touched, so the UPDATE names only columns that
// differ from what was loaded.
TEST_F (DbFixture, SavingAModifiedRowWritesOnlyTheValuesTheUserChanged)
{
    run ("INSERT INTO test_mixed (id, v, naziv) VALUES (1, 5, 'a'), (2, 5.5, 'b'), (3, NULL, 'c'), (4, x'00ff', 'd')");
    SQLtoXml q;
    ASSERT_NE (q.sqlQuery ("SELECT id, v, naziv FROM test_mixed ORDER BY id"), nullptr);
    // The row at index 0 stays unmarked and gets no statement.
    for (int i = 1; i < 4; ++i)
    {
        rowAt (q, i)->setAttribute ("naziv", "changed");
        SqlitetoXml::setModified (rowAt (q, i));
    }
    EXPECT_EQ (q.getSaveModifiedSQL ("id"), "UPDATE test_mixed SET naziv='changed' WHERE id=2;"
                                            "UPDATE test_mixed SET naziv='changed' WHERE id=3;"
                                            "UPDATE test_mixed SET naziv='changed' WHERE id=4;");
    EXPECT_EQ (q.saveModified ("id"), 3);
    // The storage classes are compared along with the values, because an integer turned into
    // equal-looking text would otherwise pass unnoticed.
    EXPECT_EQ (peek ("SELECT group_concat(typeof(v) || ':' || quote(v), ' ') FROM test_mixed"),
               "integer:5 real:5.5 null:NULL blob:X'00FF'");

    // Once saved, the saved values are the ones the next save compares with.
    rowAt (q, 1)->setAttribute ("naziv", "b");
    // After the save the value to compare with is 'changed', so going back to the first loaded "b"
    // counts as a change. Column v is set to the text it already has and stays out of the
    // statement.
    rowAt (q, 1)->setAttribute ("v", "5.5");
    SqlitetoXml::setModified (rowAt (q, 1));
    EXPECT_EQ (q.getSaveModifiedSQL ("id"), "UPDATE test_mixed SET naziv='b' WHERE id=2;");
}

// Only a number is written unquoted; anything else refuses the whole save before a statement runs.
TEST_F (DbFixture, ANumericColumnTakesOnlyNumbers)
{
    run ("INSERT INTO test_partner (ime, znesek, kolicina) VALUES ('A', 1.5, 1), ('B', 2.5, 2)");
    struct Case { const char* typed; bool accepted; const char* stored; };
    // Accepted are a comma or a point, blanks around, a sign, an exponent and a missing leading
    // zero. An empty field is refused rather than taken as 0 or NULL. The texts with SQL in them
    // start with a valid digit, so a check that read only the beginning would let them through.
    const Case cases[] = {
        { "1,5", true, "1.5" }, { " 7 ", true, "7" }, { "-3", true, "-3" }, { "2e3", true, "2000" }, { ".5", true, "0.5" },
        { "", false, nullptr }, { "abc", false, nullptr }, { "5 OR 1=1", false, nullptr },
        { "1; DELETE FROM test_partner", false, nullptr }, { "1.2.3", false, nullptr }, { "0x10", false, nullptr },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        SQLtoXml q;
        ASSERT_NE (q.sqlQuery ("SELECT id, ime, kolicina FROM test_partner ORDER BY id"), nullptr);
        // A valid change stands before the doubtful one. If values were checked row by row while
        // saving, this name would already be in the table when the second row is refused.
        rowAt (q, 0)->setAttribute ("ime", "first");
        SqlitetoXml::setModified (rowAt (q, 0));
        rowAt (q, 1)->setAttribute ("kolicina", c.typed);
        SqlitetoXml::setModified (rowAt (q, 1));
        const int saved = q.saveModified ("id");
        if (c.accepted)
        {
            EXPECT_EQ (saved, 2);
            EXPECT_EQ (peek ("SELECT kolicina FROM test_partner WHERE id=2"), c.stored);
        }
        else
        {
            EXPECT_EQ (saved, -1);
            EXPECT_FALSE (q.ok);
            EXPECT_TRUE (q.lastError.contains ("kolicina")) << q.lastError;
            EXPECT_EQ (peek ("SELECT ime FROM test_partner WHERE id=1"), "A"); // nothing ran
            EXPECT_TRUE (SqlitetoXml::isModified (rowAt (q, 0)));
        }
        // Puts back the amount and the first name for the next case. The second row also ends up
        // named 'A', which does not matter since only the name under id 1 is compared.
        run ("UPDATE test_partner SET ime='A', kolicina=2 WHERE id IN (1, 2)");
    }

    SQLtoXml q;
    ASSERT_NE (q.sqlQuery ("SELECT id, ime, kolicina FROM test_partner ORDER BY id"), nullptr);
    // The new row has no amount at all. The missing attribute is treated like an empty number: the
    // save gives -1, no statement text is produced, and the table keeps its two rows.
    auto* fresh = q.getData()->createNewChildElement ("ITEM");
    fresh->setAttribute ("ime", "no amount");
    SqlitetoXml::setInserted (fresh);
    EXPECT_EQ (q.saveInserted ("id", true), -1);
    EXPECT_TRUE (q.lastError.contains ("kolicina"));
    EXPECT_EQ (q.getSaveInsertedSQL ("id"), "");
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_partner"), "2");
}

// Separates the ways a save can fail: -3 when no table can be found through the key, -1 when the
// table is known but a row could not be written.
TEST_F (DbFixture, SaveFindsItsTableThroughTheKeysOriginAndReportsRowsItCouldNotWrite)
{
    run ("INSERT INTO test_partner (ime) VALUES ('A')");
    run ("INSERT INTO test_year (id, leto, naziv) VALUES (1, 2020, 'x')");
    SQLtoXml q;

    ASSERT_NE (q.sqlQuery ("SELECT id AS rid, ime FROM test_partner"), nullptr);
    rowAt (q, 0)->setAttribute ("ime", "B");
    SqlitetoXml::setModified (rowAt (q, 0));
    // The table is found, because the column shown as "rid" comes from id. The row however stores
    // its key under "rid", so there is no value for the WHERE and the save refuses the row.
    EXPECT_EQ (q.saveModified ("id"), -1); // the row holds no attribute "id"
    EXPECT_EQ (q.saveModified ("nope"), -3);
    EXPECT_EQ (q.saveInserted ("nope", false), -3);

    ASSERT_NE (q.sqlQuery ("SELECT id, leto, naziv FROM test_year"), nullptr);
    rowAt (q, 0)->setAttribute ("naziv", "y");
    SqlitetoXml::setModified (rowAt (q, 0));
    // With two keys both go into the WHERE, the last one named coming first, and neither into the
    // SET. The order makes no difference to the rows chosen, only to the expected text.
    EXPECT_EQ (q.getSaveModifiedSQL (juce::StringArray { "id", "leto" }), "UPDATE test_year SET naziv='y' WHERE leto=2020 AND id=1;");

    // A row that is gone from the table saves nothing and must not count as saved.
    ASSERT_NE (q.sqlQuery ("SELECT id, ime FROM test_partner"), nullptr);
    // The row is deleted behind the loaded result. An UPDATE that matches no row is no error to
    // SQLite, so the save has to look at the number of rows changed. The mark stays, and the edit
    // is not lost.
    run ("DELETE FROM test_partner");
    rowAt (q, 0)->setAttribute ("ime", "ghost");
    SqlitetoXml::setModified (rowAt (q, 0));
    EXPECT_EQ (q.saveModified ("id"), -1);
    EXPECT_TRUE (SqlitetoXml::isModified (rowAt (q, 0)));
}

// A row needs either an INSERT or an UPDATE, so the first mark stands and the other is refused
// with a log line. An inserted row that is edited further before its first save stays inserted, as
// there is nothing in the table to update yet.
TEST (SqlitetoXmlFlags, InsertedAndModifiedMarksExcludeEachOther)
{
    vtest::LogCapture log;
    juce::XmlElement row ("ITEM");
    SqlitetoXml::setInserted (&row);
    SqlitetoXml::setModified (&row);
    EXPECT_TRUE (log.contains ("ta row je inserted in bi rad postavil na modified - a si cist nor"));
    EXPECT_TRUE (SqlitetoXml::isInserted (&row));
    EXPECT_FALSE (SqlitetoXml::isModified (&row));

    juce::XmlElement other ("ITEM");
    other.setAttribute ("deleted", "1");
    EXPECT_FALSE (SqlitetoXml::isModified (&other));
    SqlitetoXml::setModified (&other);
    // Marking a row as modified takes its deleted flag away, so an edited row is no longer due for
    // deletion.
    EXPECT_FALSE (other.hasAttribute ("deleted"));
    SqlitetoXml::setInserted (&other);
    EXPECT_TRUE (log.contains ("ta row je modified in bi rad postavil na inserted - a si cist nor"));
    EXPECT_FALSE (SqlitetoXml::isInserted (&other));
    // A null row is ignored.
    SqlitetoXml::setInserted (nullptr);
}

TEST_F (DbFixture, ComplianceOfTypedValues)
{
    SQLtoXml q;
    ASSERT_NE (q.sqlQuery ("SELECT 12 AS i, 1.5 AS d, 'x' AS t"), nullptr);
    // The query supplies the types 1, 2 and 0 through its first row. Type 3 is set by hand on an
    // added column to reach the last group of cases.
    q.getColumns()->createNewChildElement ("COLUMN")->setAttribute ("name", "b");
    q.getColumns()->getChildElement (3)->setAttribute ("type", 3);
    struct Case { const char* field; const char* value; bool ok; };
    // A whole number may have a sign and outer blanks, but no blank between sign and digits. A
    // decimal takes one comma or point and needs at least one digit, so "5." passes and "," does
    // not. Text has only to be non-empty. For type 3 the first character after blanks decides,
    // which is why " 1xyz" passes and "2" fails.
    const Case cases[] = {
        { "i", "12", true }, { "i", "-12", true }, { "i", "+12", true }, { "i", "  12  ", true },
        { "i", "1.5", false }, { "i", "12 34", false }, { "i", "- 12", false }, { "i", "", false }, { "i", "12a", false },
        { "d", "1,5", true }, { "d", ".5", true }, { "d", "5.", true }, { "d", " -1.25 ", true }, { "d", "5 .", true },
        { "d", "1.2.3", false }, { "d", ",", false }, { "d", "1.5x", false }, { "d", "1 5", false },
        { "t", "anything", true }, { "t", "", false },
        { "b", "0", true }, { "b", " 1xyz", true }, { "b", "2", false },
        { "not a column", "x", true },
    };
    for (auto& c : cases)
        EXPECT_EQ (q.checkCompliance (c.field, c.value), c.ok) << c.field << " <" << c.value << ">";

    vtest::LogCapture log;
    // A field that is not among the columns has no type to check against. It is accepted, and the
    // warning in the log is the only sign of a misspelt name.
    q.checkCompliance ("not a column", "x");
    EXPECT_TRUE (log.contains ("WARNIGN:type 0 not treated properly. Field name:not a column table:"));
    q.checkCompliance ("i", "7");
    EXPECT_TRUE (log.contains ("testing type 1. Field name:i table: value:7"));
}

//==============================================================================
// One connection, many threads

namespace
{
/** A SQL function that holds a statement open until the test lets it go. */
struct Gate
{
    // Guards both flags. They only ever go from false to true, so one gate serves a single stop.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;

    // Runs on the thread that steps the statement, so waiting here keeps that statement open. The
    // gate comes from the pointer given when the function was registered. Once released stays
    // true, later rows pass without a stop: three rows call this three times and only the first
    // waits.
    static void probe (sqlite3_context* context, int, sqlite3_value**)
    {
        auto* gate = static_cast<Gate*> (sqlite3_user_data (context));
        std::unique_lock<std::mutex> lock (gate->m);
        gate->entered = true;
        gate->cv.notify_all();
        gate->cv.wait (lock, [gate] { return gate->released; });
        sqlite3_result_int (context, 1);
    }
    // Returns at once if the statement has already arrived. The condition is checked under the
    // lock, so a notification sent before this call cannot be missed.
    void waitEntered()
    {
        std::unique_lock<std::mutex> lock (m);
        cv.wait (lock, [this] { return entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock (m);
        released = true;
        cv.notify_all();
    }
};
} // namespace

// A query object that closes the connection waits for a statement that another thread is running.
TEST_F (DbFixture, ClosingTheConnectionWaitsForARunningStatement)
{
    run ("INSERT INTO test_log (besedilo) VALUES ('a'), ('b'), ('c')");
    Gate gate;
    SQLtoXml reader;
    // A function registered in SQLite belongs to one connection. The connection must be open
    // before registering and must not be reopened before the query runs, or the name "gate" would
    // be unknown.
    ASSERT_TRUE (reader.ensureConnected());
    {
        // The raw handle is used directly here, so the lock that the layer takes for its own
        // statements has to be taken by hand. Its scope ends before the worker starts, which needs
        // the same lock.
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        sqlite3_create_function (DbConnection::handle(), "gate", 0, SQLITE_UTF8, &gate, &Gate::probe, nullptr, nullptr);
    }

    std::unique_ptr<juce::XmlElement> rows;
    std::thread worker ([&] { rows = reader.sqlFetch ("SELECT id, besedilo, gate() FROM test_log ORDER BY id"); });
    // From here the worker is known to be inside the statement. Starting the closer earlier could
    // let it close the connection before the query begins.
    gate.waitEntered();

    std::atomic<bool> closed { false };
    std::thread closer ([&] {
        {
            SQLtoXml other; // its end closes the process-wide connection
        }
        closed = true;
    });
    // The pause gives the closer time to run into the lock. On a slow machine it may not have
    // started yet, and closed is then false as well, so the delay can hide a fault but never
    // report one that is not there.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    // The check does not end the test when it fails. Returning here would destroy two running
    // threads, which terminates the program, and leave the worker at the gate.
    EXPECT_FALSE (closed.load());
    // Has to come before the joins: the worker waits for the gate and the closer waits for the
    // worker.
    gate.release();
    worker.join();
    closer.join();

    EXPECT_TRUE (closed.load());
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (rows->getChildByName ("DATA")->getNumChildElements(), 3);
    EXPECT_FALSE (SqlitetoXml::isConnected());
}

// Makes closing as frequent as possible: each round ends with an object that closes the
// connection, while the other threads are reading or booking. A round is right only if it sees
// exactly the three committed rows.
TEST_F (DbFixture, ThreadsShareTheConnectionWhileOthersOpenAndCloseIt)
{
    run ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    // The handle has no lock of the library's own: readers by tree and by cursor, one-value
    // queries and a booking that is undone each take the layer's lock, and none sees another's rows.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back ([&, t] {
            // Threads 0 and 2 read trees, 1 and 3 ask for a sum, 4 steps a cursor and 5 books and
            // undoes: 900 rounds in all.
            for (int i = 0; i < 150; ++i)
            {
                SQLtoXml q; // each end closes the shared connection under the others
                if (t == 4)
                {
                    vindoro::RowCursor rows (q, "SELECT id FROM test_log ORDER BY id");
                    juce::int64 sum = 0;
                    while (rows.next())
                        sum += rows.integer (0);
                    // next() ends the loop both after the last row and on an error, so failed()
                    // has to be asked too. The sum of 1, 2 and 3 shows that no row was missed or
                    // read twice.
                    if (sum != 6 || rows.failed())
                        ++wrong;
                }
                else if (t == 5)
                {
                    // Declared after q and in an inner scope, so the transaction is finished
                    // before q's end closes the connection. If another thread could read between
                    // INSERT and rollback, it would find a fourth row.
                    DbTransaction booking;
                    if (! booking.isActive() || ! q.sqlQueryNA ("INSERT INTO test_log (besedilo) VALUES ('undone')"))
                        ++wrong;
                    booking.rollback();
                }
                else if (t % 2 == 0)
                {
                    auto tree = q.sqlFetch ("SELECT id FROM test_log ORDER BY id");
                    if (tree == nullptr || tree->getChildByName ("DATA")->getNumChildElements() != 3)
                        ++wrong;
                }
                else if (q.sqlQueryInt ("SELECT SUM(id) FROM test_log") != 6 || ! q.ok)
                {
                    // The counter returns its old value, so just the first failure prints its text
                    // and the remaining ones are only counted.
                    if (wrong++ == 0)
                        ADD_FAILURE() << q.lastError;
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (wrong.load(), 0);
}

//==============================================================================
// Database file copies

TEST_F (DbFixture, BackupCopiesEveryTableAndRowAndReplacesAnOldCopy)
{
    run ("INSERT INTO test_log (besedilo) VALUES ('backed up')");
    const auto target = db.settings().folder().file ("copy.db");
    target.replaceWithText ("an older backup");
    EXPECT_TRUE (SqlitetoXml::backupDatabase (target));
    EXPECT_EQ (contentOf (target), contentOf (db.file()));

    // An empty folder under the target's name is replaced by the backup file. The folder below
    // that holds a file is kept, and the backup fails instead of deleting what is inside.
    const auto folder = db.settings().folder().file ("emptyFolder");
    folder.createDirectory();
    EXPECT_TRUE (SqlitetoXml::backupDatabase (folder));
    EXPECT_TRUE (folder.existsAsFile());

    const auto busy = db.settings().folder().file ("busyFolder");
    busy.getChildFile ("inside.txt").create();
    EXPECT_FALSE (SqlitetoXml::backupDatabase (busy));
    EXPECT_TRUE (busy.getChildFile ("inside.txt").exists());

    // Folders missing on the way to the target make the backup fail.
    EXPECT_FALSE (SqlitetoXml::backupDatabase (db.settings().folder().file ("no/such/folder/copy.db")));
}

// Paths are compared as the file system does: a name in other letters is another file, and any
// name that leads to the database file itself is the database file.
TEST_F (DbFixture, CopiesTellTheSameFileFromAnotherByIdentity)
{
    const auto before = vtest::bytesOf (db.file());
    // Copying the database onto itself reports success and must not touch a byte. Clearing the
    // target first would destroy the source.
    EXPECT_TRUE (SqlitetoXml::backupDatabase (db.file()));
    const auto link = db.settings().folder().file ("link.db");
    // The link has another path but leads to the same file, so comparing path texts would not
    // recognise it. It must also remain a link: putting a copy in its place would quietly separate
    // the two.
    ASSERT_TRUE (db.file().createSymbolicLink (link, true));
    EXPECT_TRUE (SqlitetoXml::backupDatabase (link));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (SqlitetoXml::restoreDatabase (link));
    EXPECT_EQ (vtest::bytesOf (db.file()), before);

    // The file system under the test has to tell upper from lower case; there this name is a
    // separate file and needs a real copy.
    const auto otherCase = db.file().getSiblingFile ("VINDORO.DB");
    EXPECT_TRUE (SqlitetoXml::backupDatabase (otherCase));
    EXPECT_EQ (contentOf (otherCase), contentOf (db.file())); // really copied, not taken for the database itself

    const auto stranger = db.file().getSiblingFile ("vindoro.db");
    vtest::shippedDatabase().copyFileTo (stranger);
    { SQLtoXml q; q.sqlQueryNA ("CREATE TABLE only_in_the_live_file (x)"); }
    // The table created just before exists in the live file only. Equal bytes afterwards show that
    // the restore replaced the file and did not merge into it.
    EXPECT_TRUE (SqlitetoXml::restoreDatabase (stranger));
    EXPECT_EQ (vtest::bytesOf (db.file()), vtest::bytesOf (stranger));
}

// A restore swaps the file under the whole process. The open connection has to be closed first, or
// later statements would go on working with the file that was replaced.
TEST_F (DbFixture, RestoreClosesTheConnectionAndReplacesTheFileWhole)
{
    const auto saved = db.settings().folder().file ("saved.db");
    run ("INSERT INTO test_log (besedilo) VALUES ('in the backup')");
    ASSERT_TRUE (SqlitetoXml::backupDatabase (saved));
    run ("INSERT INTO test_log (besedilo) VALUES ('after the backup')");

    vtest::LogCapture log;
    SQLtoXml q;
    // The query proves that there are two rows before the restore and leaves a connection open for
    // the restore to close.
    ASSERT_EQ (q.sqlQueryInt ("SELECT COUNT(*) FROM test_log"), 2);
    ASSERT_TRUE (SqlitetoXml::restoreDatabase (saved));
    EXPECT_FALSE (SqlitetoXml::isConnected());
    EXPECT_EQ (vtest::bytesOf (db.file()), vtest::bytesOf (saved));
    log.clear();
    // The same object carries on: its next statement opens the restored file and finds the one row
    // that was there when the backup was made.
    EXPECT_EQ (q.sqlQueryInt ("SELECT COUNT(*) FROM test_log"), 1);
    EXPECT_TRUE (log.contains ("NEW CONNECTION TO DB"));

    // Failures leave the database file as it was.
    const auto before = vtest::bytesOf (db.file());
    EXPECT_FALSE (SqlitetoXml::restoreDatabase (db.settings().folder().file ("deleted meanwhile.db")));
    const auto folderSource = db.settings().folder().file ("a folder.db");
    folderSource.createDirectory();
    EXPECT_FALSE (SqlitetoXml::restoreDatabase (folderSource));
    {
        // While a transaction is open both directions are refused: a restore would pull the file
        // away from unfinished work. The transaction ends with the block, before the bytes are
        // compared.
        DbTransaction transaction;
        EXPECT_FALSE (SqlitetoXml::restoreDatabase (saved));
        EXPECT_FALSE (SqlitetoXml::backupDatabase (db.settings().folder().file ("mid-transaction.db")));
    }
    EXPECT_EQ (vtest::bytesOf (db.file()), before);
    // Neither the finished copies nor the refused ones may leave a partly written file beside the
    // database.
    EXPECT_EQ (db.settings().folder().get().getNumberOfChildFiles (juce::File::findFiles, "*part*"), 0);
}

namespace
{
// Repeats the suite and test name of the disabled test further down and has to be changed together
// with it. GoogleTest leaves out tests whose name starts with DISABLED_, so an ordinary run does
// not start the endless booking.
constexpr const char* kWriterChild = "SqlitetoXmlWriterChild.DISABLED_BooksOneTransactionAfterAnother";
constexpr const char* kWriterDbVariable = "VINDORO_WRITER_DB";
// Used in three places that must agree: the rows filled in before the child starts, the range of
// ids the child rewrites, and the number subtracted when the copy's bookings are counted.
constexpr int kLedgerRowsBefore = 400;

/** In the child: another workstation booking on the named file, one transaction after another,
    each a row added, an older row rewritten and the running total beside them moved, with a mark
    after every commit. */
void bookOneTransactionAfterAnother()
{
    const char* path = std::getenv (kWriterDbVariable);
    ASSERT_TRUE (path != nullptr);
    sqlite3* raw = nullptr;
    // Opened without the create flag, so a wrong path stops the child instead of giving it a new
    // empty database.
    ASSERT_EQ (sqlite3_open_v2 (path, &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Taking a backup can hold the file locked. The child waits up to twenty seconds for it
    // instead of ending with a busy error.
    sqlite3_busy_timeout (raw, 20000);
    // Without waiting for the disk the commits follow each other closely: a copy taken byte by
    // byte meets one half-written nearly every time.
    sqlite3_exec (raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    for (int i = 1; i <= 200000; ++i)
    {
        // Amount and total move by the same i within one transaction, which is what makes a mixed
        // copy detectable. The rewritten row jumps about: i=1 gives 1 + 7919 % 400 = 320, i=2
        // gives 239. As 7919 and 400 share no factor, all 400 older rows are visited before one
        // repeats. BEGIN IMMEDIATE takes the write lock at the start, so any waiting happens
        // before the first change.
        const auto sql = "BEGIN IMMEDIATE; INSERT INTO ledger (amount, filler) VALUES (" + String (i) + ", randomblob(2500));"
                         " UPDATE ledger SET filler=randomblob(2500) WHERE id=" + String (1 + (i * 7919) % kLedgerRowsBefore) + ";"
                         " UPDATE ledger_total SET total=total+" + String (i) + ", entries=entries+1; COMMIT;";
        if (sqlite3_exec (raw, sql.toRawUTF8(), nullptr, nullptr, nullptr) != SQLITE_OK)
        {
            ADD_FAILURE() << sqlite3_errmsg (raw);
            break;
        }
        // The mark goes out unbuffered and only after COMMIT, so the parent that reads it knows of
        // a finished booking. If the output can no longer be written, the loop ends.
        if (::write (1, "@\n", 2) != 2)
            break;
    }
    sqlite3_close (raw);
}

const vtest::ChildWork kWriterWork (kWriterChild, bookOneTransactionAfterAnother);

/** Empty when the copy holds one committed state of the ledger: it opens, the library finds it
    sound, and its running total is the sum of its rows; else what is wrong. */
String whyNotOneState (const juce::File& copy)
{
    sqlite3* raw = nullptr;
    String why;
    // Opened read-only, so that the examination cannot change the copy it judges.
    if (sqlite3_open_v2 (copy.getFullPathName().toRawUTF8(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        why = "does not open";
    // Gives the first column of the first row as text, or the library's message in angle brackets.
    // The brackets keep an error from being taken for the "ok" expected below. The text is copied
    // into a String before sqlite3_finalize, which ends the life of SQLite's own buffer.
    const auto first = [&] (const char* sql) {
        sqlite3_stmt* st = nullptr;
        String value = "<" + String::fromUTF8 (sqlite3_errmsg (raw)) + ">";
        if (sqlite3_prepare_v2 (raw, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
            value = String::fromUTF8 ((const char*) sqlite3_column_text (st, 0));
        else
            value = "<" + String::fromUTF8 (sqlite3_errmsg (raw)) + ">";
        sqlite3_finalize (st);
        return value;
    };
    if (why.isEmpty())
    {
        const auto integrity = first ("PRAGMA integrity_check");
        const auto kept = first ("SELECT total || '/' || entries FROM ledger_total");
        // The rows present from the start have amount 0 and are taken off the count, so this has
        // the same form as the kept total. After three bookings both read "6/3": 1 + 2 + 3 and
        // three entries. A copy that mixes pages of two commits can pass the integrity check and
        // still differ here.
        const auto booked = first (("SELECT ifnull(sum(amount), 0) || '/' || (count(*) - " + String (kLedgerRowsBefore) + ") FROM ledger").toRawUTF8());
        if (integrity != "ok")
            why = "integrity: " + integrity;
        else if (kept != booked)
            why = "the total kept " + kept + ", the rows " + booked;
    }
    // Also reached when opening failed, since SQLite normally returns a handle then too and it has
    // to be closed.
    sqlite3_close (raw);
    return why;
}
} // namespace

// Run only as the child of the test below, which names the database in the environment.
TEST (SqlitetoXmlWriterChild, DISABLED_BooksOneTransactionAfterAnother)
{
    bookOneTransactionAfterAnother();
}

// Another workstation books on the shared file while this one takes backups: each copy holds one
// committed state of the file (none of them a half-written commit), or the backup says it failed
// and leaves nothing under the name it was given.
TEST_F (DbFixture, ABackupTakenWhileAnotherProcessBooksIsOneCommittedStateOrFailsLeavingNothing)
{
    run ("CREATE TABLE ledger (id INTEGER PRIMARY KEY, amount INTEGER, filler BLOB)");
    run ("CREATE TABLE ledger_total (total INTEGER, entries INTEGER)");
    run ("INSERT INTO ledger_total VALUES (0, 0)");
    // Fills about one megabyte (400 rows of 2500 bytes), so that copying takes long enough for
    // commits to fall into it.
    run ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + String (kLedgerRowsBefore) + ")"
         " INSERT INTO ledger (amount, filler) SELECT 0, randomblob(2500) FROM n");
    // Ends the fixture's own connection, so that the database is not held open from here when the
    // child starts to write.
    SqlitetoXml::disconnect();

    // The child takes its environment from this process when it starts, so the path must be set
    // before the next line.
    setenv (kWriterDbVariable, db.file().getFullPathName().toRawUTF8(), 1);
    vtest::TestChild writer (kWriterChild);
    ASSERT_TRUE (writer.started() && writer.awaitMarks (1)) << writer.lastWords();
    juce::StringArray torn;
    int whole = 0;
    for (int k = 0; k < 40; ++k)
    {
        // Waiting for a mark before every copy shows that the writer is still at work. Copies of a
        // file at rest would all be whole and prove nothing.
        ASSERT_TRUE (writer.awaitMarks (1)) << "the other workstation stopped booking" << writer.lastWords();
        const auto copy = db.settings().folder().file ("copy" + String (k) + ".db");
        // Three outcomes are possible: a reported failure, which may leave no file; a copy
        // reported as done but not one state, which is collected; and a whole one. Failures as
        // such are allowed, since the other process may hold the file.
        if (! SqlitetoXml::backupDatabase (copy))
            EXPECT_FALSE (copy.exists()) << "a failed backup left " << copy.getFileName();
        else if (const auto why = whyNotOneState (copy); why.isNotEmpty())
            torn.add (copy.getFileName() + ": " + why);
        else
            ++whole;
    }
    // The child has far more bookings to do than the test needs, so it is stopped here, before the
    // results are judged.
    writer.killNow();
    EXPECT_EQ (torn.joinIntoString ("\n"), "") << torn.size() << " of 40 copies reported done are not one state";
    // Without this, a backup that failed every time would pass, as it leaves no torn copy behind.
    EXPECT_GT (whole, 0) << "no copy could be taken while the other workstation booked";
    EXPECT_EQ (db.settings().folder().get().getNumberOfChildFiles (juce::File::findFiles, "*part*"), 0);
}

// A disk that has no room for the copy: the backup says it failed, an older backup under the
// name stays as it was, and no part of the new one is left.
TEST_F (DbFixture, ABackupOnAFullDiskFailsAndKeepsTheOlderBackupWhole)
{
    run ("INSERT INTO test_log (besedilo) VALUES ('more than the disk holds')");
    // The disk lives inside this folder. Locals are destroyed in reverse order, so the disk goes
    // first and the folder after it.
    const vtest::TempFolder work;
    const vtest::FullDisk disk (work.file ("full"));
    const auto target = work.file ("full").getChildFile ("copy.db");
    // Starts as true, so the check below holds only if the backup really returned false.
    bool copied = true;
    juce::StringArray left;
    String kept;
    VTEST_ON_FULL_DISK (disk, [&] {
        copied = SqlitetoXml::backupDatabase (target);
        // Names and content are gathered while the disk is still in place and compared afterwards,
        // outside the block.
        for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
            left.add (file.getFileName());
        kept = target.loadFileAsString();
    }, [&] { target.replaceWithText ("an older backup"); });
    EXPECT_FALSE (copied);
    // The order of a folder listing is not fixed, so the names are sorted before they are compared
    // as one text.
    left.sort (false);
    EXPECT_EQ (left.joinIntoString (" "), ".filler copy.db");
    EXPECT_EQ (kept, "an older backup");
}

//==============================================================================
// One save, all or nothing

TEST_F (DbFixture, ASaveFailingAtAnyWriteLeavesTheFileAndTheTreeAsTheyWere)
{
    // A trigger fails the n-th row written, whatever statement writes it.
    run ("CREATE TABLE fault (countdown INTEGER)");
    // Each row written lowers the countdown and the write that brings it to 0 is refused: with 3
    // the third row fails. A negative value moves away from 0 and never triggers, so -1 means
    // switched off.
    run ("INSERT INTO fault VALUES (-1)");
    for (juce::String event : { "INSERT", "UPDATE", "DELETE" })
        run ("CREATE TRIGGER fault_" + event + " BEFORE " + event + " ON test_partner BEGIN UPDATE fault SET countdown=countdown-1; "
             "SELECT RAISE(ABORT,'injected fault') WHERE (SELECT countdown FROM fault)=0; END");
    const auto contents = [this] { return peek ("SELECT group_concat(row, ' ') FROM (SELECT id || ':' || ime || ':' || ulica || ':' || active "
                                                "AS row FROM test_partner ORDER BY id)"); };
    // Each entry is id, name, street and active flag. A failed save must bring exactly this back,
    // whichever of the six writes it stopped at.
    const String baseline = "1:A:a:1 2:B:b:1 3:C:c:1 4:D:d:1";

    // Two updates, two inserts, two rows switched off: six rows written.
    for (int failingWrite = 1; failingWrite <= 6; ++failingWrite)
    {
        SCOPED_TRACE (failingWrite);
        run ("DELETE FROM test_partner");
        run ("INSERT INTO test_partner (id, ime, ulica) VALUES (1,'A','a'),(2,'B','b'),(3,'C','c'),(4,'D','d')");
        // Armed last, because the triggers also count the DELETE and INSERT that prepare the
        // table.
        run ("UPDATE fault SET countdown=" + String (failingWrite));
        ASSERT_EQ (contents(), baseline);

        SQLtoXml q;
        ASSERT_NE (q.sqlQuery ("SELECT id, ime, ulica, active FROM test_partner ORDER BY id"), nullptr);
        rowAt (q, 0)->setAttribute ("ime", "A2");
        SqlitetoXml::setModified (rowAt (q, 0));
        rowAt (q, 1)->setAttribute ("ulica", "b2");
        SqlitetoXml::setModified (rowAt (q, 1));
        SQLtoXml::setDeleted (rowAt (q, 2), true);
        SQLtoXml::setDeleted (rowAt (q, 3), true);
        for (auto* name : { "E", "F" })
        {
            auto* fresh = q.getData()->createNewChildElement ("ITEM");
            // The id is a placeholder; the save gives the new rows their real ids.
            fresh->setAttribute ("id", "auto");
            fresh->setAttribute ("ime", name);
            fresh->setAttribute ("ulica", "new");
            fresh->setAttribute ("active", "1");
            SqlitetoXml::setInserted (fresh);
        }
        // The whole tree is kept as text, so that any flag, id or row changed by the failing save
        // would show, not only those checked by name.
        const auto tree = q.getResult()->toString();
        const int rows = q.getNumRows();

        EXPECT_EQ (q.saveMarkedRows ({ "id" }, SqlitetoXml::allMarkedRows, true), -1);
        EXPECT_FALSE (q.ok);
        EXPECT_TRUE (q.lastError.contains ("injected fault")) << q.lastError;
        EXPECT_EQ (contents(), baseline);
        EXPECT_EQ (q.getResult()->toString(), tree);   // flags, ids and rows as before: ready to save again
        EXPECT_EQ (q.getNumRows(), rows);
        EXPECT_EQ (SqlitetoXml::isConnected(), true);

        // The countdown lies in the same database and was rolled back with the save, so it stands
        // at its starting value again. Without switching it off the second attempt would fail at
        // the same row.
        run ("UPDATE fault SET countdown=-1");
        SqlitetoXml::SaveCounts counts;
        // The same object is saved again without marking anything anew. The result is the sum of
        // the three counts, 2 + 2 + 2.
        EXPECT_EQ (q.saveMarkedRows ({ "id" }, SqlitetoXml::allMarkedRows, true, &counts), 6);
        EXPECT_EQ (counts.inserted, 2);
        EXPECT_EQ (counts.modified, 2);
        EXPECT_EQ (counts.deleted, 2);
        EXPECT_EQ (contents(), "1:A2:a:1 2:B:b2:1 3:C:c:0 4:D:d:0 5:E:new:1 6:F:new:1");
        // Of six rows in the tree the two switched off are gone, although the table keeps them
        // with active 0. Index 2 is therefore "E", which now has id 5.
        EXPECT_EQ (q.getNumRows(), 4);
        EXPECT_EQ (rowAt (q, 2)->getStringAttribute ("id"), "5");
        EXPECT_FALSE (rowAt (q, 2)->hasAttribute ("inserted"));
        EXPECT_FALSE (rowAt (q, 0)->hasAttribute ("modified"));
        // SQLite remembers the highest id handed out in this table even after its rows are
        // deleted. Without clearing it, the next round's new rows would get 7 and 8 instead of 5
        // and 6.
        run ("DELETE FROM sqlite_sequence WHERE name='test_partner'");
    }
}

// Two results loaded from the same row stand for two windows. A save compares the table with the
// values its own tree was loaded with, for the changed columns only, so edits to different columns
// go together and edits to the same column conflict.
TEST_F (DbFixture, AModifiedRowIsWrittenOnlyOverWhatItWasLoadedWith)
{
    run ("INSERT INTO test_partner (id, ime, ulica, znesek) VALUES (1, 'A', 'a', 1)");
    SQLtoXml first, second;
    ASSERT_NE (first.sqlQuery ("SELECT id, ime, ulica, znesek FROM test_partner"), nullptr);
    ASSERT_NE (second.sqlQuery ("SELECT id, ime, ulica, znesek FROM test_partner"), nullptr);

    // Different columns: each save writes its own column only.
    rowAt (first, 0)->setAttribute ("ime", "first's name");
    SqlitetoXml::setModified (rowAt (first, 0));
    EXPECT_EQ (first.saveModified ("id"), 1);
    rowAt (second, 0)->setAttribute ("ulica", "second's street");
    SqlitetoXml::setModified (rowAt (second, 0));
    EXPECT_EQ (second.getSaveModifiedSQL ("id"), "UPDATE test_partner SET ulica='second''s street' WHERE id=1;");
    EXPECT_EQ (second.saveModified ("id"), 1);
    EXPECT_EQ (peek ("SELECT ime || '|' || ulica FROM test_partner"), "first's name|second's street");

    // The same column: the later save would write over a value it never saw, and is refused.
    rowAt (first, 0)->setAttribute ("znesek", "2");
    SqlitetoXml::setModified (rowAt (first, 0));
    EXPECT_EQ (first.saveModified ("id"), 1);
    rowAt (second, 0)->setAttribute ("znesek", "3");
    SqlitetoXml::setModified (rowAt (second, 0));
    // This tree was loaded with the amount 1, the table now holds 2, and the user typed 3. Writing
    // would erase the 2 unseen, so the save gives -1.
    EXPECT_EQ (second.saveModified ("id"), -1);
    // The message names the table, the key and the column, so the user can tell which value is in
    // conflict.
    EXPECT_TRUE (second.lastError.contains ("test_partner id=1 (znesek)")) << second.lastError;
    EXPECT_TRUE (second.lastError.contains (TRANS ("changed by another window meanwhile; reload")));
    EXPECT_EQ (second.getSaveModifiedSQL ("id"), "");
    EXPECT_EQ (peek ("SELECT znesek FROM test_partner"), "2.0");
    EXPECT_TRUE (SqlitetoXml::isModified (rowAt (second, 0)));
    // The refusal leaves the typed value and the mark alone; the user can still see what was
    // entered.
    EXPECT_EQ (rowAt (second, 0)->getStringAttribute ("znesek"), "3");

    // The same value typed in both windows is no conflict: nothing is lost.
    rowAt (second, 0)->setAttribute ("znesek", "2");
    EXPECT_EQ (second.saveModified ("id"), 1);

    // A row saved as new compares with what it was stored as, not with how it was typed.
    auto* fresh = first.getData()->createNewChildElement ("ITEM");
    fresh->setAttribute ("ime", "B");
    fresh->setAttribute ("ulica", "b");
    // Typed with a comma, stored as the real 1.5. If the save kept "1,5" as the value to compare
    // with, the next edit of this row would be refused as a conflict with itself.
    fresh->setAttribute ("znesek", "1,5");
    SqlitetoXml::setInserted (fresh);
    ASSERT_EQ (first.saveInserted ("id", true), 1);
    fresh->setAttribute ("znesek", "4");
    SqlitetoXml::setModified (fresh);
    EXPECT_EQ (first.saveModified ("id"), 1) << first.lastError;
    EXPECT_EQ (peek ("SELECT znesek FROM test_partner WHERE ime='B'"), "4.0");
}

// Values given beside the statement never become part of its text, so nothing in them needs
// escaping. The storage class is checked with each value, since a number bound as text would look
// the same in most results.
TEST_F (DbFixture, BoundValuesCarryForeignTextUntouched)
{
    struct Case { const char* what; BoundValue value; const char* stored; };
    const Case cases[] = {
        { "a quote",                  "O'Neil",                                    "text:'O''Neil'" },
        { "a statement in the text",  "x'); DROP TABLE test_log; --",              "text:'x''); DROP TABLE test_log; --'" },
        { "text beyond ASCII",        String::fromUTF8 ("\xc4\x8c" "rni Kal"),     "text:'\xc4\x8c" "rni Kal'" },
        { "no value",                 nullptr,                                     "null:NULL" },
        { "the largest integer",      std::numeric_limits<juce::int64>::max(),     "integer:9223372036854775807" },
        { "a real",                   2.5,                                         "real:2.5" },
        { "an amount",                *vindoro::Amount::fromTypedText ("1234,50"), "real:1234.5" },
    };
    SQLtoXml q;
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The id is counted up for each case, so the values end up under ids 1 to 7 in the order
        // of the table above.
        ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO test_mixed (id, v, naziv) VALUES (?, ?, 'bound')", { ++id, c.value })) << q.lastError;
        EXPECT_EQ (peek ("SELECT typeof(v) || ':' || quote(v) FROM test_mixed WHERE id=" + String (id)), String::fromUTF8 (c.stored));
    }
    // The text that contains a DROP TABLE was stored like any other; the table it names is still
    // there.
    EXPECT_EQ (peek ("SELECT count(*) FROM sqlite_master WHERE name='test_log'"), "1");

    // Matches id 1 by its text and id 6 by its number, each compared with a value of its own type.
    auto rows = q.sqlFetch ("SELECT id FROM test_mixed WHERE v=? OR v=?", { "O'Neil", 2.5 });
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (rows->getChildByName ("DATA")->getNumChildElements(), 2);
    ASSERT_NE (q.sqlQuery ("SELECT naziv FROM test_mixed WHERE id=?", { 1 }), nullptr);
    EXPECT_EQ (q.getNumRows(), 1);

    // A "?" left without its value would store NULL unnoticed: the statement is refused instead.
    EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_mixed (id, v) VALUES (?, ?)", { 99 }));
    EXPECT_TRUE (q.lastError.contains ("2 values expected, 1 given")) << q.lastError;
    EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_mixed (id, v) VALUES (98, ?)"));
    EXPECT_EQ (peek ("SELECT count(*) FROM test_mixed WHERE id IN (98, 99)"), "0");
}

// One statement over many rows: every row's values reach it as they are, a failing row is named
// and, when the caller goes on, the rows after it still run.
TEST_F (DbFixture, OneStatementRunsOncePerRowOfValues)
{
    SQLtoXml q;
    // The third entry repeats the first id and fails in the middle, which shows both what happens
    // before a failure and what happens after it.
    const std::vector<std::vector<BoundValue>> rows = {
        { 1, "O'Neil" },
        { 2, "x'); DROP TABLE test_log; --" },
        { 1, "the same id again" },   // refused by the primary key
        { 3, nullptr },
    };
    std::vector<size_t> failed;
    EXPECT_FALSE (q.sqlQueryNAEach ("INSERT INTO test_log (id, besedilo) VALUES (?, ?)", rows,
                                    [&] (size_t r) { failed.push_back (r); return true; }));
    // The listener gets the position counted from 0, so the third row is 2. Returning true lets
    // the run go on, and row 3 is still stored. The overall result is false all the same.
    EXPECT_EQ (failed, std::vector<size_t> ({ 2 }));
    EXPECT_TRUE (q.lastError.contains ("'the same id again'")) << q.lastError;
    EXPECT_EQ (peek ("SELECT group_concat(id || '=' || quote(besedilo), '|') FROM test_log"),
               "1='O''Neil'|2='x''); DROP TABLE test_log; --'|3=NULL");

    // Without a listener the first failure ends the run; a row short of a value is refused.
    EXPECT_FALSE (q.sqlQueryNAEach ("INSERT INTO test_log (id, besedilo) VALUES (?, ?)", { { 1, "dup" }, { 4, "after" } }));
    // Row 1 is refused as a duplicate and nobody is there to say go on, so the row with id 4 is
    // never tried.
    EXPECT_EQ (peek ("SELECT count(*) FROM test_log WHERE id=4"), "0");
    EXPECT_FALSE (q.sqlQueryNAEach ("INSERT INTO test_log (id, besedilo) VALUES (?, ?)", { { 5 } }));
    EXPECT_TRUE (q.lastError.contains ("2 values expected, 1 given")) << q.lastError;
    // No rows means nothing to do and counts as success, even though the statement has places for
    // two values.
    EXPECT_TRUE (q.sqlQueryNAEach ("UPDATE test_log SET besedilo=? WHERE id=?", {}));
}

// The id an INSERT reports is its own row's: never the row of an earlier statement.
TEST_F (DbFixture, InsertReportsTheIdOfItsOwnRowOrNothing)
{
    SQLtoXml q;
    EXPECT_EQ (q.sqlInsert ("INSERT INTO test_log (id, besedilo) VALUES (41, 'a')"), 41);
    EXPECT_EQ (q.sqlInsert ("INSERT INTO test_log (besedilo) VALUES ('b')"), 42);
    // SQLite keeps the last id of the connection, here still 42, when an INSERT fails. Passing
    // that on would attach new data to somebody else's row, so 0 is returned.
    EXPECT_EQ (q.sqlInsert ("INSERT INTO test_log (id, besedilo) VALUES (41, 'again')"), 0);   // refused
    EXPECT_EQ (q.sqlInsert ("INSERT INTO test_log (besedilo) SELECT besedilo FROM test_log WHERE 0"), 0);   // no row made
    // The statement succeeds but the existing id makes it skip the row. Success alone is therefore
    // not enough to report an id.
    EXPECT_EQ (q.sqlInsert ("INSERT OR IGNORE INTO test_log (id, besedilo) VALUES (42, 'c')"), 0);
    EXPECT_EQ (q.lastInsertedID(), 42);
    EXPECT_EQ (peek ("SELECT group_concat(besedilo) FROM test_log"), "a,b");
}

// A report that writes most of its cells after the load has the NULL cells of its rows left out;
// every other value stays, an empty text and a NULL its column reads as 0 included, and the
// columns are listed whole either way.
TEST_F (DbFixture, RowsLeaveOutNullCellsOnlyWhenAsked)
{
    struct Query : SQLtoXml
    {
        // The flag is set in the constructor, before any query, because it decides which
        // attributes the rows receive while they are built.
        explicit Query (bool leaveOut) { nullCellsLeftOut = leaveOut; }
    };
    // The columns differ in where the NULL falls: n has it after an integer, gone in both rows, t
    // after a text. blank holds an empty text and no NULL at all.
    const char* const sql = "SELECT 1 AS n, NULL AS gone, '' AS blank, 'x' AS t UNION ALL SELECT NULL, NULL, '', NULL";
    for (const bool leaveOut : { false, true })
    {
        SCOPED_TRACE (leaveOut ? "left out" : "held");
        Query q (leaveOut);
        auto* root = q.sqlQuery (sql);
        ASSERT_NE (root, nullptr);
        auto* data = root->getChildByName ("DATA");
        ASSERT_NE (data, nullptr);
        ASSERT_EQ (data->getNumChildElements(), 2);
        EXPECT_EQ (root->getChildByName ("COLUMNS")->getNumChildElements(), 4);
        auto* first = data->getChildElement (0);
        auto* second = data->getChildElement (1);
        EXPECT_EQ (first->getStringAttribute ("n"), "1");
        // The first value makes n an integer column, so its NULL reads "0". It is kept even when
        // NULL cells are left out, since a reader would otherwise get an empty text instead of 0.
        EXPECT_EQ (second->getStringAttribute ("n"), "0");
        EXPECT_TRUE (first->hasAttribute ("blank"));
        EXPECT_TRUE (second->hasAttribute ("blank"));
        EXPECT_EQ (first->getStringAttribute ("t"), "x");
        EXPECT_EQ (first->hasAttribute ("gone"), ! leaveOut);
        // In a text column the NULL can go: a missing attribute and an empty one both read as "",
        // as the next line shows. Only code that asks hasAttribute sees a difference.
        EXPECT_EQ (second->hasAttribute ("t"), ! leaveOut);
        EXPECT_EQ (second->getStringAttribute ("t"), "");
    }
}
