// The connection keeps the statements it compiled for their texts' next runs: a kept statement
// must answer exactly as a newly compiled one would, whatever happened to the tables, the values
// or the connection between two runs.
#include "db/DbFixture.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"

#include <unistd.h>

#include <stdexcept>

using dbtest::DbFixture;

namespace
{
/** How many descriptors of this process are open on `file` (its journal aside). */
int descriptorsOn (const juce::File& file)
{
    int open = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*", juce::File::findFilesAndDirectories))
    {
        char target[4096] = {};
        const auto link = entry.getFile().getFullPathName();
        const auto length = readlink (link.toRawUTF8(), target, sizeof (target) - 1);
        if (length > 0 && juce::String::fromUTF8 (target, (int) length) == file.getFullPathName())
            ++open;
    }
    return open;
}

juce::String texts (SqlitetoXml& q, const juce::String& sql, const std::vector<BoundValue>& values)
{
    auto tree = q.sqlFetch (sql, values);
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return "<failed>";
    juce::StringArray rows;
    for (auto* row : data->getChildIterator())
    {
        juce::StringArray cells;
        for (int i = 0; i < row->getNumAttributes(); ++i)
            cells.add (row->getAttributeName (i) + "=" + row->getAttributeValue (i));
        rows.add (cells.joinIntoString (","));
    }
    return rows.joinIntoString (";");
}

juce::String bracketed (const juce::String& text)
{
    if (text == "boom")
        throw std::runtime_error ("boom");
    return "[" + text + "]";
}
} // namespace

TEST_F (DbFixture, AStatementRunAgainAnswersAsIfCompiledAnew)
{
    run ("INSERT INTO test_log (id, besedilo) VALUES (1, 'prvi'), (2, 'drugi')");
    const juce::String read ("SELECT * FROM test_log WHERE id=?");
    SQLtoXml q;
    // The connection stays open, and so do its kept statements; the failures on purpose below
    // leave the scope to be rolled back.
    DbTransaction scope;
    ASSERT_TRUE (scope.isActive());
    EXPECT_EQ (texts (q, read, { 1 }), "id=1,besedilo=prvi");

    // Other values, rows changed meanwhile, the table's shape changed, the table made anew.
    EXPECT_EQ (texts (q, read, { 2 }), "id=2,besedilo=drugi");
    ASSERT_TRUE (q.sqlQueryNA ("UPDATE test_log SET besedilo=? WHERE id=?", { "spremenjen", 2 }));
    EXPECT_EQ (texts (q, read, { 2 }), "id=2,besedilo=spremenjen");
    ASSERT_TRUE (q.sqlQueryNA ("ALTER TABLE test_log ADD COLUMN opomba TEXT DEFAULT 'nova'"));
    EXPECT_EQ (texts (q, read, { 1 }), "id=1,besedilo=prvi,opomba=nova");
    ASSERT_TRUE (q.sqlQueryNA ("DROP TABLE test_log"));
    EXPECT_EQ (texts (q, read, { 1 }), "<failed>");
    ASSERT_TRUE (q.sqlQueryNA ("CREATE TABLE test_log (id INTEGER PRIMARY KEY, drugacen TEXT)"));
    ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO test_log VALUES (?, ?)", { 1, "znova" }));
    EXPECT_EQ (texts (q, read, { 1 }), "id=1,drugacen=znova");

    // A run that failed leaves nothing of its values behind: the text runs with the next ones, and
    // given none it is refused instead of taking the last ones.
    const juce::String insert ("INSERT INTO test_log (id, drugacen) VALUES (?, ?)");
    EXPECT_FALSE (q.sqlQueryNA (insert, { 1, "podvojen" }));
    EXPECT_TRUE (q.sqlQueryNA (insert, { 3, "tretji" }));
    EXPECT_FALSE (q.sqlQueryNA (insert));
    EXPECT_EQ (q.sqlQueryInt ("SELECT COUNT(*) FROM test_log"), 2);
    EXPECT_EQ (q.sqlQueryString ("SELECT group_concat(drugacen) FROM test_log"), "znova,tretji");
}

TEST_F (DbFixture, AClosedConnectionKeepsNoStatementNorTheFileOpen)
{
    {
        SQLtoXml q;
        q.keepConnectionOpen();
        DbTransaction scope;
        ASSERT_TRUE (scope.isActive());
        // More texts than are kept, some more than once.
        for (int i = 0; i < (int) DbConnection::kKeptStatements * 2; ++i)
        {
            ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (besedilo) VALUES (?)", { juce::String (i) }));
            ASSERT_EQ (q.sqlQueryInt ("SELECT COUNT(*) FROM test_log WHERE id<=" + juce::String (i + 1)), i + 1);
        }
        EXPECT_GE (descriptorsOn (db.file()), 1);
        EXPECT_TRUE (scope.commit());
    }
    SqlitetoXml::disconnect();
    EXPECT_FALSE (SqlitetoXml::isConnected());
    // A statement left unfinalized would keep the library's handle, and the file, open.
    EXPECT_EQ (descriptorsOn (db.file()), 0);
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), juce::String ((int) DbConnection::kKeptStatements * 2));
}

// A function of the program's own that a statement calls: it reads each value as a row shows it
// and leaves NULL alone, a throw fails the statement (never the process), no trigger of the file
// can call it, and it is gone once its scope ends.
TEST_F (DbFixture, ATextFunctionReadsEachValueAsARowShowsItForAsLongAsItsScope)
{
    run ("INSERT INTO test_mixed (id, v) VALUES (1, 'si 00'), (2, 42), (3, 2.5), (4, NULL), (5, X'73E8'), (6, 'boom')");
    run ("CREATE TRIGGER test_log_bracketed AFTER INSERT ON test_log BEGIN UPDATE test_log SET besedilo=bracketed(NEW.besedilo) "
         "WHERE id=NEW.id; END");
    const juce::String each ("SELECT group_concat(id || '=' || IFNULL(bracketed(v),'<null>'), ';') FROM "
                             "(SELECT id,v FROM test_mixed WHERE id<6 ORDER BY id)");
    SQLtoXml q;
    ASSERT_EQ (q.sqlQueryString ("SELECT COUNT(*) FROM test_mixed"), "6");
    {
        const DbConnection::TextFunction function ("bracketed", bracketed);
        ASSERT_TRUE (function.isAdded());
        // Bytes that are not UTF-8 read as Latin-1, as the row tree reads them.
        EXPECT_EQ (q.sqlQueryString (each), juce::String::fromUTF8 ("1=[si 00];2=[42];3=[2.5];4=<null>;5=[s\xc3\xa8]"));

        q.ok = true;
        EXPECT_EQ (q.sqlQueryString ("SELECT bracketed(v) FROM test_mixed WHERE id=6"), "");
        EXPECT_FALSE (q.ok);
        EXPECT_TRUE (q.lastError.containsIgnoreCase ("out of memory")) << q.lastError;

        EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'x')"));
        EXPECT_TRUE (q.lastError.contains ("unsafe use of bracketed")) << q.lastError;
        EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), "0");
    }
    q.ok = true;
    q.sqlQueryString ("SELECT bracketed('x')");
    EXPECT_FALSE (q.ok);
    EXPECT_TRUE (q.lastError.contains ("no such function")) << q.lastError;
}
