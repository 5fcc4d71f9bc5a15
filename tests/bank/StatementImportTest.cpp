// Importing chosen statement files as the progress window's worker does: one progress fraction
// over the entries of all files, a file refused while counting stops the run before anything is
// booked, a file failing part-way leaves nothing of itself while earlier files stay, and a stop
// asked for is honoured between files. First on a reader of the test's own, then on the program's
// camt.053 reader with files that pass their version's schema.
#include "bank/StatementImport.h"
#include "bank/CamtWriter.h"
#include "core/MyExceptions.h"
#include "core/TextHelpers.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/InterruptAtRead.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sqlite3.h>
#include <unistd.h>

using juce::String;
using juce::StringArray;

namespace
{
/** The worker's side as the test sees it: every progress value and status, and a stop the reader can ask for. */
class RecordingWorker : public StatementImport::Worker
{
public:
    void setProgress (double fraction) override { fractions.push_back (fraction); }
    void setStatusMessage (const String& text) override { statuses.add (text); }
    bool shouldStop() override { return stop; }
    std::vector<double> fractions;
    StringArray statuses;
    bool stop = false;
};

/** A statement file as the fake reader knows it, by its path. */
struct FakeFile
{
    int counted = 0;          // what its summary announces
    int entries = 0;          // what it books
    bool refusedAtCount = false;
    int failAfter = -1;       // entries booked before the write that fails
    std::function<void()> duringSave;
};

class FakeReader : public StatementImport::Reader
{
public:
    std::map<String, FakeFile> files;
    StringArray opened;
    StringArray kept;   // each file whose booking was kept, and whether a transaction was open then

    int steviloNakazil (const juce::File& file) override
    {
        const auto& f = files.at (file.getFileName());
        if (f.refusedAtCount)
            throw myexceptions::BankaException (myexceptions::myException::merge ("Error in Xml file BankStatement", "Missing BkToCstmrStmt or Stmt"));
        return f.counted;
    }

    std::unique_ptr<StatementImport::Statement> open (const juce::File& file) override
    {
        opened.add (file.getFileName());
        return std::make_unique<Statement> (file.getFileName(), files.at (file.getFileName()), kept);
    }

    class Statement : public StatementImport::Statement
    {
    public:
        Statement (const String& fileName, const FakeFile& f, StringArray& keptFiles) : name (fileName), file (f), kept (keptFiles) {}
        void setNakazila() override {}
        void saveNakazila (int* count, int total, Banka::Progress* progress) override
        {
            SQLtoXml db;
            db.sqlQueryNA ("INSERT INTO bizpisek(oznaka,datum,iban) VALUES (?,'2018-02-28 00:00:00',1)", { name });
            id = (int) db.lastInsertedID();
            for (int i = 0; i < file.entries; ++i)
            {
                if (i == file.failAfter)
                    throw myexceptions::BankaException (String (Banka::kContext) + "*" + Banka::kNotWritten + "*" + name);
                db.sqlQueryNA ("INSERT INTO transakcija(bizpisek,oznaka,dobro,iban) VALUES (?,?,1,1)", { id, name + " " + String (i) });
                ++*count;
                progress->setProgress (total > 0 ? (double) *count / total : -1.0);
            }
            if (file.duringSave)
                file.duringSave();
        }
        void keepBooked() override
        {
            // No connection open is no transaction either.
            auto* db = DbConnection::handle();
            kept.add (name + (db != nullptr && sqlite3_get_autocommit (db) == 0 ? " in a transaction" : ""));
        }
        int getIzpisekId() const override { return id; }

    private:
        String name;
        const FakeFile& file;
        StringArray& kept;
        int id = 0;
    };
};

StringArray paths (std::initializer_list<const char*> names)
{
    StringArray out;
    for (auto* n : names)
        out.add (juce::File ("/statements").getChildFile (n).getFullPathName());
    return out;
}

class StatementImportRun : public ::testing::Test
{
protected:
    StringArray statements() { return vtest::rowsOf (database.file(), "SELECT oznaka,(SELECT count(*) FROM transakcija t WHERE t.bizpisek=b.id) "
                                                                      "FROM bizpisek b WHERE id>1 ORDER BY id"); }
    vtest::FreshDatabase database;
    FakeReader reader;
    RecordingWorker worker;
};
} // namespace

TEST_F (StatementImportRun, OneProgressRunsOverTheEntriesOfAllFiles)
{
    reader.files["a.xml"] = { 2, 2 };
    reader.files["b.xml"] = { 3, 3 };
    const auto result = StatementImport::run (paths ({ "a.xml", "b.xml" }), reader, worker);
    EXPECT_FALSE (result.failed);
    EXPECT_EQ (result.importedIds.size(), 2);
    EXPECT_EQ (worker.fractions, (std::vector<double> { -1.0, 0.0, 0.2, 0.4, 0.6, 0.8, 1.0 }));
    EXPECT_EQ (worker.statuses[0], TRANS ("ImportBank_preparing"));
    EXPECT_EQ (statements(), StringArray ({ "a.xml|2", "b.xml|3" }));
}

TEST_F (StatementImportRun, WithoutCountsTheBarStaysIndeterminate)
{
    reader.files["a.xml"] = { 0, 2 };
    StatementImport::run (paths ({ "a.xml" }), reader, worker);
    EXPECT_EQ (worker.fractions, std::vector<double> (4, -1.0));
}

TEST_F (StatementImportRun, AFileRefusedWhileCountingImportsNoFile)
{
    for (bool badFirst : { true, false })
    {
        SCOPED_TRACE (badFirst);
        reader.files["good.xml"] = { 2, 2 };
        reader.files["bad.xml"] = { 0, 0, true };
        const auto result = StatementImport::run (badFirst ? paths ({ "bad.xml", "good.xml" }) : paths ({ "good.xml", "bad.xml" }), reader, worker);
        EXPECT_TRUE (result.failed);
        EXPECT_EQ (result.errorText, " " + TRANS ("Error in Xml file BankStatement") + " " + TRANS ("Missing BkToCstmrStmt or Stmt"));
        EXPECT_EQ (worker.statuses.strings.getLast(), result.errorText);
        EXPECT_TRUE (reader.opened.isEmpty());
        EXPECT_TRUE (statements().isEmpty());
    }
}

TEST_F (StatementImportRun, AFileFailingPartWayLeavesNothingOfItselfAndStopsTheRun)
{
    reader.files["a.xml"] = { 2, 2 };
    reader.files["b.xml"] = { 3, 3, false, 2 };
    reader.files["c.xml"] = { 1, 1 };
    const auto result = StatementImport::run (paths ({ "a.xml", "b.xml", "c.xml" }), reader, worker);
    EXPECT_TRUE (result.failed);
    EXPECT_TRUE (result.errorText.contains (TRANS (Banka::kNotWritten)));
    EXPECT_EQ (result.importedIds.size(), 1);
    EXPECT_EQ (reader.opened, StringArray ({ "a.xml", "b.xml" }));
    EXPECT_EQ (statements(), StringArray ({ "a.xml|2" }));
}

TEST_F (StatementImportRun, WhatAFileBookedIsKeptOnceItsWriteLockIsGivenBack)
{
    // Kept after the file's commit, when other workstations may write again; a file that failed
    // keeps nothing.
    reader.files["a.xml"] = { 2, 2 };
    reader.files["b.xml"] = { 3, 3, false, 2 };
    StatementImport::run (paths ({ "a.xml", "b.xml" }), reader, worker);
    EXPECT_EQ (reader.kept, StringArray ({ "a.xml" }));
}

TEST_F (StatementImportRun, AStopIsHonouredBetweenFiles)
{
    reader.files["a.xml"] = { 1, 1 };
    reader.files["b.xml"] = { 1, 1 };
    reader.files["c.xml"] = { 1, 1 };
    // Asked for while the second file is being booked: that file ends, the third is not read.
    reader.files["b.xml"].duringSave = [this] { worker.stop = true; };
    const auto result = StatementImport::run (paths ({ "a.xml", "b.xml", "c.xml" }), reader, worker);
    EXPECT_FALSE (result.failed);
    EXPECT_EQ (reader.opened, StringArray ({ "a.xml", "b.xml" }));
    EXPECT_EQ (statements(), StringArray ({ "a.xml|1", "b.xml|1" }));
    // The run says which files it booked and which a stop left unread.
    EXPECT_TRUE (result.stopped);
    EXPECT_EQ (result.bookedFiles, paths ({ "a.xml", "b.xml" }));
    EXPECT_EQ (result.notImported, paths ({ "c.xml" }));

    // Asked for while counting: nothing at all.
    RecordingWorker stopped;
    stopped.stop = true;
    reader.opened.clear();
    const auto none = StatementImport::run (paths ({ "c.xml" }), reader, stopped);
    EXPECT_TRUE (none.importedIds.isEmpty());
    EXPECT_TRUE (none.bookedFiles.isEmpty());
    EXPECT_TRUE (none.stopped);
    EXPECT_TRUE (reader.opened.isEmpty());
}

//==============================================================================
// The same run on the program's reader, with statement files that pass the camt.053 schemas.
namespace
{
juce::File statementFile (const String& name)
{
    return juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/bank/statements").getChildFile (name);
}

class CamtImportRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56191000000123438',1)"));
    }
    StringArray statements() { return vtest::rowsOf (database.file(), "SELECT oznaka,(SELECT count(*) FROM transakcija t WHERE t.bizpisek=b.id) "
                                                                      "FROM bizpisek b WHERE id>1 ORDER BY id"); }
    vtest::FreshDatabase database;
    vtest::TempFolder folder;
    RecordingWorker worker;
};
} // namespace

TEST_F (CamtImportRun, TwoFilesOneProgressAndTheirStatementsInOrder)
{
    const StringArray files { statementFile ("summary-total-02.xml").getFullPathName(), statementFile ("summary-split-08.xml").getFullPathName() };
    const auto result = StatementImport::run (files, StatementImport::bankaReader(), worker);
    ASSERT_FALSE (result.failed) << result.errorText;
    // Once a file here: the fraction runs once over both files' entries.
    EXPECT_EQ (worker.fractions, (std::vector<double> { -1.0, 0.0, 3.0 / 6, 1.0 }));
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02|3", "IZP-2018-02B|3" }));
    ASSERT_EQ (result.importedIds.size(), 2);
    EXPECT_LT (result.importedIds[0], result.importedIds[1]);

    // Imported again: the same statements, nothing booked twice.
    const auto again = StatementImport::run (files, StatementImport::bankaReader(), worker);
    EXPECT_EQ (again.importedIds, result.importedIds);
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02|3", "IZP-2018-02B|3" }));
}

// Each file is read once, while counting: what was counted is what is booked, though the file
// goes away before its turn comes.
TEST_F (CamtImportRun, EachFileIsReadOnceWhileCounting)
{
    struct FilesGoAfterCounting : RecordingWorker
    {
        juce::Array<juce::File> files;
        void setProgress (double fraction) override
        {
            // The counting has ended when the fraction first leaves the indeterminate bar.
            if (fraction == 0.0)
                for (auto& f : files)
                    f.deleteFile();
            RecordingWorker::setProgress (fraction);
        }
    } goes;
    StringArray paths;
    for (const auto* name : { "summary-total-02.xml", "summary-split-08.xml" })
    {
        const auto copy = folder.file (name);
        ASSERT_TRUE (statementFile (name).copyFileTo (copy));
        goes.files.add (copy);
        paths.add (copy.getFullPathName());
    }
    const auto result = StatementImport::run (paths, StatementImport::bankaReader(), goes);
    EXPECT_FALSE (result.failed) << result.errorText;
    EXPECT_FALSE (goes.files[0].exists());
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02|3", "IZP-2018-02B|3" }));
    EXPECT_EQ (goes.fractions.back(), 1.0);
}

TEST_F (CamtImportRun, AFileThatIsNoStatementStopsTheRunBeforeAnyImport)
{
    auto notAStatement = folder.file ("racun.xml");
    notAStatement.replaceWithText ("<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><Racun/></Document>\n");
    for (bool badFirst : { true, false })
    {
        SCOPED_TRACE (badFirst);
        const auto good = statementFile ("summary-total-02.xml").getFullPathName();
        const auto result = StatementImport::run (badFirst ? StringArray { notAStatement.getFullPathName(), good }
                                                           : StringArray { good, notAStatement.getFullPathName() },
                                                  StatementImport::bankaReader(), worker);
        EXPECT_TRUE (result.failed);
        EXPECT_TRUE (result.errorText.startsWith (" " + TRANS ("Error in Xml file BankStatement") + " " + TRANS ("Missing BkToCstmrStmt or Stmt")))
            << result.errorText;
        EXPECT_TRUE (statements().isEmpty());
    }
}

TEST_F (CamtImportRun, AFailedWriteInTheSecondFileKeepsTheFirst)
{
    const StringArray files { statementFile ("summary-total-02.xml").getFullPathName(), statementFile ("summary-split-08.xml").getFullPathName() };
    vtest::FaultInjection faults (database.file(), { "transakcija" });
    // The first file's three entries, then the second one's second.
    faults.failWrite (5);
    const auto result = StatementImport::run (files, StatementImport::bankaReader(), worker);
    EXPECT_TRUE (result.failed);
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02|3" }));
}

// What a file booked is read back under its lock for the payment search; when that read fails, the
// file is not booked at all, as when a write fails, and the run says so.
TEST_F (CamtImportRun, AFailedReadOfWhatTheSecondFileBookedUndoesItAndKeepsTheFirst)
{
    const StringArray files { statementFile ("summary-total-02.xml").getFullPathName(), statementFile ("summary-split-08.xml").getFullPathName() };
    vtest::InterruptAtRead fault ("SELECT id FROM transakcija WHERE id>", 2);
    const auto result = StatementImport::run (files, StatementImport::bankaReader(), worker);
    EXPECT_EQ (fault.failedReads(), 1);
    EXPECT_TRUE (result.failed);
    EXPECT_TRUE (result.errorText.contains (TRANS (Banka::kNotWritten))) << result.errorText;
    EXPECT_EQ (result.bookedFiles, StringArray ({ files[0] }));
    EXPECT_EQ (result.notImported, StringArray ({ files[1] }));
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02|3" }));
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT count(*) FROM transakcija"),
               vtest::valueOf (database.file(), "SELECT count(*) FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek WHERE b.oznaka='IZP-2018-02'"));
}

TEST_F (CamtImportRun, TheRunSaysWhatWasBookedSkippedAndNotBooked)
{
    const auto own = String ("SI56 1910 0000 0123 438: ");
    const StringArray files { statementFile ("currency-04.xml").getFullPathName(), statementFile ("balances-04.xml").getFullPathName(),
                              statementFile ("dates-08.xml").getFullPathName() };
    const auto result = StatementImport::run (files, StatementImport::bankaReader(), worker);
    ASSERT_FALSE (result.failed) << result.errorText;
    const auto booked = [] (int n, int skipped) { return TRANS ("ImportBank_novih") + String (n) + ", " + TRANS ("ImportBank_zeobstaja") + String (skipped); };
    StringArray expected;
    for (const auto& line : {
                   "IZP-VALUTA 2018-02-28 " + own + booked (1, 0),
                   "IZP-VALUTA 2018-02-28 " + own + TRANS ("ImportBank_valutaPostavk") + "CHF, " + TRANS ("ImportBank_neknjizenih") + "2",
                   "IZP-KRONE 2018-02-28 " + own + TRANS ("ImportBank_valutaIzpiska") + "SEK, " + TRANS ("ImportBank_neknjizenih") + "2",
                   "IZP-STANJE-OK 2018-01-31 " + own + booked (2, 0),
                   // -10.00 + 50.00 - 20.00 is 20.00, and the bank closed at 25.00
                   "IZP-STANJE-NAROBE 2018-01-31 " + own + booked (2, 0),
                   "IZP-STANJE-NAROBE 2018-01-31 " + own + TRANS ("ImportBank_stanje") + "-5" + decimalSeparator() + "00",
                   "IZP-DATUMI 2017-04-03 " + own + booked (5, 0),
                   "IZP-DATUMI 2017-04-03 " + own + TRANS ("ImportBank_brezDatuma") + "1",
               })
        expected.add (line);
    EXPECT_EQ (result.report, expected);
    EXPECT_EQ (result.importedIds.size(), 4);

    // Imported again: everything known, said so.
    const auto again = StatementImport::run ({ statementFile ("balances-04.xml").getFullPathName() }, StatementImport::bankaReader(), worker);
    EXPECT_EQ (again.report[0], "IZP-STANJE-OK 2018-01-31 " + own + booked (0, 2));
}

// Another workstation holding the write lock: the file is read and checked first (a bad one says
// so, not that the database is busy), and a good one is refused with words a person understands.
TEST_F (CamtImportRun, AnotherWorkstationSavingIsSaidAndNothingIsBooked)
{
    vtest::ShortLockWait giveUpSoon;
    sqlite3* other = nullptr;
    ASSERT_EQ (sqlite3_open (database.file().getFullPathName().toRawUTF8(), &other), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    auto broken = folder.file ("broken.xml");
    broken.replaceWithText ("<Document><BkToCstmrStmt><Stmt></BkToCstmrStmt>");
    const auto refused = StatementImport::run ({ broken.getFullPathName() }, StatementImport::bankaReader(), worker);
    EXPECT_TRUE (refused.failed);
    EXPECT_TRUE (refused.errorText.contains ("error getting xml from file")) << refused.errorText;

    const auto good = statementFile ("summary-total-02.xml").getFullPathName();
    const auto busy = StatementImport::run ({ good }, StatementImport::bankaReader(), worker);
    EXPECT_TRUE (busy.failed);
    EXPECT_EQ (busy.errorText, " " + TRANS (Banka::kContext) + " " + TRANS (DbTransaction::kBusy) + " " + good);

    sqlite3_exec (other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close (other);
    EXPECT_TRUE (statements().isEmpty());
    // Once the other workstation is done, the same file books.
    EXPECT_FALSE (StatementImport::run ({ good }, StatementImport::bankaReader(), worker).failed);
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02|3" }));
}

//==============================================================================
// A backup taken while another workstation imports statements into the shared file.
namespace
{
constexpr const char* kImportingWorkstation = "StatementImportChild.DISABLED_ImportsEveryFileOfTheFolderInTurn";
constexpr const char* kImportDatabaseVariable = "VINDORO_IMPORT_DATABASE"; // the shared file
constexpr const char* kImportFolderVariable = "VINDORO_IMPORT_FOLDER";     // the statement files, imported by name
constexpr const char* kImportDoneFile = "done";                       // in the folder, once the child has ended
constexpr int kImportedFiles = 60;
constexpr int kEntriesPerStatement = 16;
// A bound on the copies taken, should the other workstation never say it has ended.
constexpr int kMostCopies = 5000;

String importedFileName (int n) { return "izpisek-" + String (n).paddedLeft ('0', 3) + ".xml"; }

/** Day `n` of a run of statements, one a calendar day from the first of May. */
String importedDay (int n) { return (juce::Time (2026, 4, 1, 12, 0) + juce::RelativeTime::days (n)).formatted ("%Y-%m-%d"); }

/** The statements of one account, day after day, each opening with the one before's closing and
    its entries all different (references, amounts, sides), as a bank sends two months of them. */
std::vector<camt_writer::Stmt> importedStatements()
{
    std::vector<camt_writer::Stmt> statements;
    long long balance = 500000;
    for (int n = 0; n < kImportedFiles; ++n)
    {
        camt_writer::Stmt s;
        s.id = "IZP-U" + String (n + 1);
        s.day = importedDay (n);
        s.electronic = s.legal = String (n + 1);
        s.opening = balance;
        for (int e = 0; e < kEntriesPerStatement; ++e)
        {
            camt_writer::Entry entry;
            entry.bookingDay = entry.valueDay = s.day;
            entry.debit = e % 5 == 4;
            entry.amount = camt_writer::amountText (1000 + 37 * e + 101 * n);
            entry.reference = "SI00 " + String (n + 1) + "-" + String (e + 1);
            entry.text = "Racun " + String (n + 1) + "/" + String (e + 1);
            balance += entry.debit ? -camt_writer::centsOf (entry.amount) : camt_writer::centsOf (entry.amount);
            s.entries.push_back (entry);
        }
        statements.push_back (s);
    }
    return statements;
}

/** In the child: another workstation imports the folder's files one after another through the
    program's import, each booked in a transaction of its own: a mark once it has begun, and the
    file "done" in the folder once it has ended, however it ended. */
void importEveryFileInTurn()
{
    const char* database = std::getenv (kImportDatabaseVariable);
    const char* folder = std::getenv (kImportFolderVariable);
    ASSERT_TRUE (database != nullptr && folder != nullptr);
    const juce::File files (String::fromUTF8 (folder));
    struct Done
    {
        juce::File file;
        ~Done() { file.create(); }
    } done { files.getChildFile (kImportDoneFile) };
    vtest::TestSettings settings;
    settings.user().setValue ("dbfilename", String::fromUTF8 (database));
    RecordingWorker worker;
    ASSERT_EQ (::write (1, "@\n", 2), 2);
    for (int n = 0; n < kImportedFiles; ++n)
    {
        const auto file = files.getChildFile (importedFileName (n));
        const auto result = StatementImport::run ({ file.getFullPathName() }, StatementImport::bankaReader(), worker);
        ASSERT_FALSE (result.failed) << file.getFileName() << ": " << result.errorText;
        ASSERT_EQ (result.importedIds.size(), 1) << file.getFileName();
    }
    SqlitetoXml::disconnect();
}

const vtest::ChildWork kImportingWorkstationWork (kImportingWorkstation, importEveryFileInTurn);

/** Empty when the copy is one committed state of the shared file as an import leaves it: it
    opens, the library finds it sound, it carries `version`, and each statement stored in it has
    every one of its entries, adding up from its opening to its closing. Else what is wrong. */
String whyNotWholeStatements (const juce::File& copy, const String& version, int* statementsHeld)
{
    const auto integrity = vtest::valueOf (copy, "PRAGMA integrity_check");
    if (integrity != "ok")
        return "integrity: " + integrity;
    if (const auto held = vtest::valueOf (copy, "SELECT val_i FROM settings WHERE ime='dbversion'"); held != version)
        return "version " + held + " of " + version;
    StringArray wrong;
    const auto rows = vtest::rowsOf (copy, "SELECT b.oznaka, b.bankref, count(t.id), CAST(round(total(t.dobro-t.breme)*100) AS INTEGER) "
                                           "FROM bizpisek b LEFT JOIN transakcija t ON t.bizpisek=b.id WHERE b.id>1 GROUP BY b.id ORDER BY b.id");
    for (const auto& row : rows)
    {
        const auto columns = StringArray::fromTokens (row, "|", {});
        const auto facts = StringArray::fromTokens (columns[1], "\x1f", {});
        if (columns.size() != 4 || facts.size() < 7)
        {
            wrong.add (row);
            continue;
        }
        const auto opening = facts[5].getLargeIntValue(), closing = facts[6].getLargeIntValue();
        if (columns[2].getIntValue() != kEntriesPerStatement || opening + columns[3].getLargeIntValue() != closing)
            wrong.add (columns[0] + ": " + columns[2] + " entries adding " + columns[3] + " to " + String (opening) + ", its closing " + String (closing));
    }
    *statementsHeld = rows.size();
    return wrong.joinIntoString ("; ");
}
} // namespace

// Run only as the workstation of the test below, which names the file and folder in the environment.
TEST (StatementImportChild, DISABLED_ImportsEveryFileOfTheFolderInTurn)
{
    importEveryFileInTurn();
}

// Another workstation imports statement after statement into the shared file while this one takes
// backups: each copy reported done opens, is sound, carries the file's version and holds whole
// statements only; a backup that could not be taken leaves nothing under its name.
TEST_F (CamtImportRun, BackupsTakenWhileAnotherWorkstationImportsHoldWholeStatements)
{
    VTEST_CONFORMANCE_FILE (xsd, "camt053/camt.053.001.04.xsd");
    const auto files = folder.file ("statements");
    ASSERT_TRUE (files.createDirectory());
    int n = 0;
    for (const auto& statement : importedStatements())
    {
        const auto file = files.getChildFile (importedFileName (n++));
        ASSERT_TRUE (file.replaceWithText (camt_writer::camt ("04", statement)));
        ASSERT_EQ (camt_writer::schemaErrors (xsd, file), "") << file.getFileName();
    }
    // The size a few years of bookings give a company's file (8 MB), so that a copy takes as long
    // as a real one does, not the moment the half-megabyte file shipped new takes.
    ASSERT_TRUE (vtest::execOn (database.file(), "CREATE TABLE earlier_years (what BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                 "SELECT i+1 FROM n WHERE i<2000) INSERT INTO earlier_years SELECT randomblob(4000) FROM n"));
    const auto version = vtest::valueOf (database.file(), "SELECT val_i FROM settings WHERE ime='dbversion'");
    ASSERT_GT (version.getIntValue(), 0);
    SqlitetoXml::disconnect(); // the other workstation opens the file as a program of its own does

    const auto copies = folder.file ("copies");
    ASSERT_TRUE (copies.createDirectory());
    setenv (kImportDatabaseVariable, database.file().getFullPathName().toRawUTF8(), 1);
    setenv (kImportFolderVariable, files.getFullPathName().toRawUTF8(), 1);
    StringArray torn;
    int whole = 0, failed = 0, midImport = 0;
    {
        vtest::TestChild workstation (kImportingWorkstation);
        ASSERT_TRUE (workstation.started() && workstation.awaitMarks (1)) << workstation.lastWords();
        // One copy after another, whatever the other workstation is doing meanwhile.
        for (int k = 0; ! files.getChildFile (kImportDoneFile).exists() && k < kMostCopies; ++k)
        {
            const auto copy = copies.getChildFile ("copy" + String (k) + ".db");
            if (! SqlitetoXml::backupDatabase (copy))
            {
                ++failed;
                EXPECT_FALSE (copy.exists()) << "a failed backup left " << copy.getFileName();
                continue;
            }
            int held = 0;
            if (const auto why = whyNotWholeStatements (copy, version, &held); why.isNotEmpty())
                torn.add (copy.getFileName() + ": " + why);
            else
                ++whole;
            midImport += held > 0 && held < kImportedFiles ? 1 : 0;
            copy.deleteFile();
        }
        ASSERT_TRUE (workstation.wait()) << workstation.lastWords();
    }
    EXPECT_TRUE (torn.isEmpty()) << torn.size() << " of " << (whole + torn.size()) << " copies reported done are not whole:\n"
                                 << torn.joinIntoString ("\n");
    EXPECT_GT (midImport, 0) << "no copy was taken while the other workstation imported";
    EXPECT_EQ (copies.getNumberOfChildFiles (juce::File::findFiles, "*"), 0) << "a copy left something beside it";
    EXPECT_EQ (statements().size(), kImportedFiles);
    std::cout << whole + torn.size() << " copies reported done, " << midImport << " of them taken mid-import, " << failed << " backups refused\n";
}
