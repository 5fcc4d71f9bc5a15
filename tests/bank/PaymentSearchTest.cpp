// The payment search without a window: a reference finds its document through the index of the
// documents' compared references, which every road that writes a reference keeps; finding reads
// only and stops between entries when asked; booking records only what the person chose, each
// checked again as stored.
#include "invoices/IssuingFixture.h"

#include "bank/Banka.h"
#include "bank/StatementTrace.h"
#include "bank/PaymentSearch.h"
#include "bank/TransakcijaSave.h"
#include "db/DbTransaction.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunPlacajBanka.h"
#include "partners/PaymentReferences.h"
#include "db/SQLtoXml.h"
#include "support/FaultInjection.h"
#include "support/TestChild.h"

#include <cstdlib>
#include <functional>

using juce::String;

namespace
{
constexpr int kSearchedStatement = 30;

class PaymentSearchTest : public invtest::IssuingFixture
{
protected:
    void SetUp() override
    {
        // Amounts as the program writes them, with its decimal comma.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        IssuingFixture::SetUp();
        // 1 to 4 issued, 100.00 each; 3 and 4 share a reference.
        const char* references[] = { "SI00 1", "si00 2", "SI00 34", "SI00 34" };
        for (int id = 1; id <= 4; ++id)
        {
            storeDraft (id, 0, 5, id, ",sklic", ",'" + String (references[id - 1]) + "'");
            storeLine (id, "1", "100", 5);
        }
        exec ("UPDATE racun SET status=30");
        exec ("INSERT INTO iban(id,stranka,banka,iban,active) VALUES (21,40,1,'SI56020100012344574',1)");
        exec ("INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (30,'IZP-7','2024-04-02 00:00:00','2024-04-03 09:00:00',1)");
        exec ("INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES "
              "(60,30,'Placilo 1','2024-04-02 00:00:00','SI00 1',100,0,21),"
              "(61,30,'Placilo 2','2024-04-02 00:00:00','SI002',100,0,21),"
              "(62,30,'Dvojni sklic','2024-04-02 00:00:00','SI00 34',50,0,21),"
              "(63,30,'Brez sklica','2024-04-02 00:00:00','',5,0,21),"
              "(64,30,'Neznan sklic','2024-04-02 00:00:00','REF',10,0,21)");
    }

    void TearDown() override
    {
        IssuingFixture::TearDown();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    String normalised (int id) { return value ("SELECT sklicnorm FROM racun WHERE id=" + String (id)); }
    String paid() { return value ("SELECT group_concat(id||':'||status||':'||printf('%.2f',placanavrednost),' ') FROM racun"); }
    String links() { return value ("SELECT group_concat(id||':'||ifnull(racun,'-'),' ') FROM transakcija WHERE bizpisek=30"); }

    /** The report's lines, whichever form book() hands them in. */
    static juce::StringArray linesOf (const juce::String& report) { return juce::StringArray::fromLines (report); }
    static juce::StringArray linesOf (const juce::StringArray& lines) { return lines; }

    /** Document 1 partly paid (60.00 of 100.00: 40.00 still owed), document 2 paid up. */
    void payPartlyAndWhole()
    {
        exec ("UPDATE racun SET status=50,placanavrednost=60 WHERE id=1");
        exec ("UPDATE racun SET status=60,placanavrednost=100 WHERE id=2");
    }

    /** Statement 31 of `n` entries of 100.00, each paying its own issued invoice of 100.00 (ids
        101 on, references "SI00 9-<i>"), as a bank statement of many customers' payments. */
    void manyPayments (int n)
    {
        String sql ("INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (31,'IZP-9','2024-04-05 00:00:00','2024-04-06 09:00:00',1);");
        for (int i = 1; i <= n; ++i)
            sql << "INSERT INTO racun(id,tip,leto,zaporedna,status,oznaka,sklic,metoda,popust,kupecracun) VALUES (" << 100 + i << ",0,2024,"
                << 100 + i << ",30,'R-" << i << "','SI00 9-" << i << "',1,0,1);"
                << "INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" << 100 + i
                << ",5,1,0,'S','Vino',1,'kos',100,0,5);"
                << "INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES (" << 1000 + i << ",31,'Placilo " << i
                << "','2024-04-05 00:00:00','SI00 9-" << i << "',100,0,21);";
        ASSERT_TRUE (vtest::execOn (db.file(), sql));
    }
    /** Of statement 31's entries: how many pay a document, and whether each document is paid
        exactly by the entries linked to it (its paid sum, its state and its list of payments). */
    int linkedOf31() { return value ("SELECT COUNT(*) FROM transakcija WHERE bizpisek=31 AND racun>0").getIntValue(); }
    String halfWritten()
    {
        return value ("SELECT ifnull(group_concat(r.id,' '),'') FROM racun AS r WHERE r.id>100 AND ("
                      "r.placanavrednost<>100*(SELECT COUNT(*) FROM transakcija AS t WHERE t.racun=r.id) "
                      "OR (r.status=60)<>EXISTS (SELECT 1 FROM transakcija AS t WHERE t.racun=r.id) "
                      "OR (ifnull(r.seznamplacil,'')<>'')<>EXISTS (SELECT 1 FROM transakcija AS t WHERE t.racun=r.id))");
    }

    /** A worker that asks to stop once `entries` progress steps were told. */
    struct StoppingWorker : StatementImport::Worker
    {
        int stopAfter = 1 << 30, steps = 0;
        void setProgress (double fraction) override { steps += fraction > 0 ? 1 : 0; }
        void setStatusMessage (const juce::String&) override {}
        bool shouldStop() override { return steps >= stopAfter; }
    };
};

// The look-up of one entry's documents is served by the index on the compared form: the query
// plan searches the index, it never scans the documents.
TEST_F (PaymentSearchTest, TheReferenceLookUpSearchesTheIndex)
{
    SQLtoXml q;
    auto plan = q.sqlFetch ("EXPLAIN QUERY PLAN " + RacunPlacajBanka::referenceLookupSql(), { String ("SI001") });
    ASSERT_NE (plan, nullptr) << q.lastError;
    juce::StringArray details;
    for (auto* row : plan->getChildByName ("DATA")->getChildIterator())
        details.add (row->getStringAttribute ("detail"));
    const auto text = details.joinIntoString (" | ");
    EXPECT_TRUE (text.contains ("INDEX racun_sklicnorm (sklicnorm=?)")) << text;
    EXPECT_FALSE (text.contains ("SCAN")) << text;

    RacunRecord found;
    EXPECT_EQ (RacunPlacajBanka::findByReference (String::fromUTF8 ("si00\xc2\xa0" "2"), found), 1);
    EXPECT_EQ (found.id, 2);
    EXPECT_EQ (RacunPlacajBanka::findByReference ("SI0034", found), 2);
    EXPECT_EQ (RacunPlacajBanka::findByReference ("SI00 9", found), 0);
    EXPECT_EQ (RacunPlacajBanka::findByReference ("  ", found), 0);
}

// The look-ups a search and a payment's checks make inside the write lock are served by indexes:
// a reference's documents by the compared form, a document's linked bank entries by the link.
TEST_F (PaymentSearchTest, TheLookUpsInsideTheWriteLockSearchTheirIndexes)
{
    struct Case
    {
        String sql, index;
    };
    const Case cases[] = {
        { RacunPlacajBanka::referenceLookupSql(), "INDEX racun_sklicnorm (sklicnorm=?)" },
        { RacunPlacajBanka::linkedEntriesSql(), "INDEX transakcija_racun (racun=?)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sql);
        SQLtoXml q;
        auto plan = q.sqlFetch ("EXPLAIN QUERY PLAN " + c.sql, { 1 });
        ASSERT_NE (plan, nullptr) << q.lastError;
        juce::StringArray details;
        for (auto* row : plan->getChildByName ("DATA")->getChildIterator())
            details.add (row->getStringAttribute ("detail"));
        const auto text = details.joinIntoString (" | ");
        EXPECT_TRUE (text.contains (c.index)) << text;
        EXPECT_FALSE (text.contains ("SCAN t") || text.contains ("SCAN r") || text.contains ("SCAN transakcija")) << text;
    }
}

// A payment never takes a document beyond what it still owes without the person's word, on
// every road that books an entry: the search's booking and the transaction editor's move both go
// through the one writer, which reads the document as stored under the write lock. A paid
// document is not paid again.
TEST_F (PaymentSearchTest, NoRoadPaysADocumentBeyondWhatItOwesUnasked)
{
    payPartlyAndWhole();
    const auto before = tables();
    struct Road
    {
        const char* what;
        std::function<RacunPlacajBanka::Outcome (int transakcija, int racunId)> book;
    };
    const Road roads[] = {
        { "the search's booking of a ticked question",
          [] (int t, int racunId) { return RacunPlacajBanka::placajRacun (t, t == 60 ? "SI00 1" : "SI002", racunId, 100, 0, "2024-04-02 00:00:00"); } },
        { "the transaction editor's move",
          [this] (int t, int racunId) -> RacunPlacajBanka::Outcome
          {
              SQLtoXml q;
              const auto opened = TransakcijaRecord::load (q, t);
              if (! opened.has_value())
                  return {};
              return TransakcijaSave::save (*opened, *opened, racunId);
          } },
    };
    const auto beyond = TRANS ("placilo presega dolg") + " 100,00, " + TRANS ("racun se dolguje") + " 40,00";
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.what);
        const auto partly = road.book (60, 1);
        EXPECT_FALSE (partly.ok);
        EXPECT_TRUE (partly.error.startsWith (beyond)) << partly.error;
        const auto whole = road.book (61, 2);
        EXPECT_FALSE (whole.ok);
        EXPECT_TRUE (whole.error.startsWith (TRANS ("Racun ze placan"))) << whole.error << " " << whole.ok;
        EXPECT_EQ (tables(), before);
    }
}

// Whatever road writes a document's reference, the compared form beside it follows, and the
// document is found by its reference however the bank spaced it.
TEST_F (PaymentSearchTest, EveryRoadThatWritesAReferenceKeepsItsComparedForm)
{
    struct Road
    {
        const char* what;
        std::function<int()> write;   // the document it wrote
    };
    const Road roads[] = {
        { "a stored document saved with a new reference",
          [this]
          {
              SQLtoXml list;
              auto r = invtest::storedRequest (1, list).record;
              r.sklic = "rf18 5390 0754";
              return saveDocument (r, list, false) ? r.id : -1;
          } },
        { "a document copied into a new one and saved",
          [this]
          {
              SQLtoXml list;
              auto r = invtest::storedRequest (1, list).record;
              r.id = 0;
              r.zaporedna = 9;
              r.sklic = "SI00\t2024 9";
              return saveDocument (r, list, false) ? r.id : -1;
          } },
        { "a draft issued with its number's reference",
          [this]
          {
              storeDraft (7, 0, 5, 7);
              storeLine (7, "1", "10", 5);
              return issue (7).ok ? 7 : -1;
          } },
        { "a payment recorded on it (the quick table, the payment window)",
          [this]
          {
              SQLtoXml list;
              auto r = invtest::storedRequest (2, list).record;
              return RacunPlacaj::placajRacun (r, 50.0).ok ? 2 : -1;
          } },
        { "any other writer of the row (a browser's save, a tool beside the program)",
          [this] { return exec (String::fromUTF8 ("UPDATE racun SET sklic='ab 12" "\xe2\x80\x8b" "' WHERE id=4")) ? 4 : -1; } },
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.what);
        const int id = road.write();
        ASSERT_GT (id, 0);
        const auto sklic = value ("SELECT sklic FROM racun WHERE id=" + String (id));
        ASSERT_TRUE (sklic.isNotEmpty());
        EXPECT_EQ (normalised (id), normaliseReference (sklic));
        RacunRecord found;
        // As a bank writes it: in blocks, lower case.
        EXPECT_EQ (RacunPlacajBanka::findByReference (groupByFour (normaliseReference (sklic)).toLowerCase(), found), 1);
        EXPECT_EQ (found.id, id);
    }

    // The roads of a bank entry's reference: the transaction editor writes the entry back with the
    // reference as typed, and the search still finds the document.
    SQLtoXml q;
    const auto opened = TransakcijaRecord::load (q, 61);
    ASSERT_TRUE (opened.has_value());
    auto edited = *opened;
    edited.sklic = "si00  2";
    ASSERT_TRUE (TransakcijaSave::save (*opened, edited, 0).ok);
    auto rows = q.sqlFetch (TransakcijaRecord::selectSql() + " WHERE transakcija.id=61");
    ASSERT_NE (rows, nullptr);
    const auto findings = PaymentSearch::find (rows->getChildByName ("DATA"));
    ASSERT_EQ (findings.statements.size(), 1u);
    ASSERT_EQ (findings.statements[0].entries.size(), 1u);
    EXPECT_EQ (findings.statements[0].entries[0].racunId, 2);

    // A statement imported: its entry's reference, spaced by the bank, finds its document.
    exec ("INSERT INTO iban(stranka,banka,iban,active) VALUES (1,1,'SI56191000000123438',1)");
    storeDraft (8, 0, 5, 8, ",sklic", ",'si00 18-0002'");
    exec ("UPDATE racun SET status=30 WHERE id=8");
    juce::Array<int> imported;
    {
        Banka banka (juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/bank/statements/statement-02.xml"));
        DbTransaction booking;
        int count = 0;
        banka.saveNakazila (&count, 0, nullptr);
        ASSERT_TRUE (booking.commit());
        imported = banka.getIzpisekIds();
    }
    ASSERT_FALSE (imported.isEmpty());
    StoppingWorker worker;
    const auto afterImport = PaymentSearch::find (imported, worker);
    int foundForIt = 0;
    for (const auto& statement : afterImport.statements)
        for (const auto& e : statement.entries)
            foundForIt += e.racunId == 8 ? 1 : 0;
    EXPECT_EQ (foundForIt, 1);
}

// Finding reads only, and a stop asked for between entries ends it: nothing is booked either way.
TEST_F (PaymentSearchTest, FindingReadsOnlyAndStopsBetweenEntries)
{
    const auto before = tables();
    StoppingWorker all;
    const auto findings = PaymentSearch::find ({ kSearchedStatement }, all);
    EXPECT_FALSE (findings.stopped);
    ASSERT_EQ (findings.statements.size(), 1u);
    const auto& entries = findings.statements[0].entries;
    ASSERT_EQ (entries.size(), 4u) << "the entry without a reference is left out";
    EXPECT_TRUE (entries[0].isQuestion());
    EXPECT_EQ (entries[0].amount.hundredths(), 10000);
    EXPECT_TRUE (entries[1].isQuestion()) << "its reference written without the blank";
    EXPECT_EQ (entries[2].refusal, TRANS ("placilu ustreza vec racunov"));
    EXPECT_EQ (entries[3].refusal, TRANS ("ni racuna s tem sklicem") + " 'REF'");
    EXPECT_EQ (findings.questions(), 2);

    StoppingWorker stopping;
    stopping.stopAfter = 2;
    const auto cut = PaymentSearch::find ({ kSearchedStatement }, stopping);
    EXPECT_TRUE (cut.stopped);
    ASSERT_EQ (cut.statements.size(), 1u);
    EXPECT_EQ (cut.statements[0].entries.size(), 2u);
    EXPECT_EQ (tables(), before);
}

// The search offers no tick for a paid document (its line says so and names it), and asks about an
// entry that pays more than its document still owes unticked, with both amounts.
TEST_F (PaymentSearchTest, APaidDocumentIsNotOfferedAndOneOwingLessIsAskedUnticked)
{
    payPartlyAndWhole();
    StoppingWorker worker;
    const auto findings = PaymentSearch::find ({ kSearchedStatement }, worker);
    ASSERT_EQ (findings.statements.size(), 1u);
    const auto& entries = findings.statements[0].entries;
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_TRUE (entries[0].isQuestion());
    EXPECT_FALSE (entries[1].isQuestion()) << "a paid document was offered";
    EXPECT_EQ (entries[1].refusal, TRANS ("Racun ze placan"));
    EXPECT_EQ (entries[1].racunOznaka, "P1-B2-2");

    // Nothing ticked, nothing booked; each line names the entry (amount, payer, reference) and its document.
    const auto lines = linesOf (PaymentSearch::book (findings, { false }));
    const auto entry = [] (const char* amount, const char* sklic) { return String (amount) + " Doma d.o.o., " + sklic; };
    juce::StringArray expected;
    expected.addArray ({ String (TRANS ("Iskanje placil izpiska") + "IZP-7"),
                                           "1. " + entry ("100,00", "SI00 1") + ", P1-B2-1: " + TRANS ("placilo ni potrjeno"),
                                           "2. " + entry ("100,00", "SI002") + ", P1-B2-2: " + TRANS ("Racun ze placan"),
                                           "3. " + entry ("50,00", "SI00 34") + ": " + TRANS ("placilu ustreza vec racunov"),
                                           "4. " + entry ("10,00", "REF") + ": " + TRANS ("ni racuna s tem sklicem") + " 'REF'" });
    EXPECT_EQ (lines, expected);
}

// A document the booking would refuse is offered no tick: a cancelled one, one never issued, one
// paid, and one of a kind an incoming payment does not pay; its line says why and names it, the
// same words the booking gives. An issued one owing is asked about.
TEST_F (PaymentSearchTest, ADocumentThePaymentCannotBeBookedOnIsNotOffered)
{
    struct Case
    {
        const char* what;
        const char* change;
        String refusal;
    };
    const Case cases[] = {
        { "issued, owing", "", "" },
        { "cancelled", "UPDATE racun SET status=26 WHERE id=2", TRANS ("Racun je storniran") },
        { "never issued", "UPDATE racun SET status=10 WHERE id=2", TRANS ("Racun ni izdan") },
        { "paid", "UPDATE racun SET status=60,placanavrednost=100 WHERE id=2", TRANS ("Racun ze placan") },
        { "a credit note, which money coming in does not pay", "UPDATE racun SET tip=2 WHERE id=2", TRANS ("Znesek za placilo ni podan") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        exec ("UPDATE racun SET status=30,placanavrednost=0,tip=(SELECT tip FROM racun WHERE id=1) WHERE id=2");
        if (String (c.change).isNotEmpty())
            exec (c.change);
        StoppingWorker worker;
        const auto findings = PaymentSearch::find ({ kSearchedStatement }, worker);
        ASSERT_EQ (findings.statements.size(), 1u);
        const auto& entry = findings.statements[0].entries.at (1);
        EXPECT_EQ (entry.isQuestion(), c.refusal.isEmpty());
        EXPECT_EQ (entry.refusal, c.refusal);
        EXPECT_EQ (entry.racunOznaka, "P1-B2-2");
    }
}

// Only the chosen payments are booked; one whose document is no longer the one of its reference
// when it is booked is refused, and a second search finds the booked ones recorded.
TEST_F (PaymentSearchTest, OnlyTheChosenAreBookedEachCheckedAgainAsStored)
{
    StoppingWorker worker;
    auto findings = PaymentSearch::find ({ kSearchedStatement }, worker);
    ASSERT_EQ (findings.questions(), 2);
    const auto heading = TRANS ("Iskanje placil izpiska") + "IZP-7";

    // Declined: nothing booked, its own line.
    auto report = PaymentSearch::book (findings, { false, false });
    EXPECT_EQ (report.size(), 5);
    EXPECT_EQ (report[0], heading);
    EXPECT_EQ (report[2], "2. 100,00 Doma d.o.o., SI002, P1-B2-2: " + TRANS ("placilo ni potrjeno"));
    EXPECT_EQ (links(), "60:- 61:- 62:- 63:- 64:-");

    // Meanwhile another document took the second entry's reference: that answer is stale.
    exec ("UPDATE racun SET sklic='SI00 2' WHERE id=3");
    report = PaymentSearch::book (findings, { true, true });
    EXPECT_EQ (report[1], "100,00 Doma d.o.o., SI00 1: P1-B2-1 " + TRANS ("RacunStatus_paid"));
    EXPECT_EQ (report[2], "1. 100,00 Doma d.o.o., SI002, P1-B2-2: " + TRANS ("placilu ustreza vec racunov"));
    EXPECT_EQ (links(), "60:1 61:- 62:- 63:- 64:-");
    EXPECT_EQ (paid(), "1:60:100.00 2:30:0.00 3:30:0.00 4:30:0.00");

    // The same answers again book nothing twice.
    report = PaymentSearch::book (findings, { true, false });
    EXPECT_EQ (report[1], "1. 100,00 Doma d.o.o., SI00 1, P1-B2-1: " + TRANS ("nakazilo ze zabelezeno"));
    EXPECT_EQ (paid(), "1:60:100.00 2:30:0.00 3:30:0.00 4:30:0.00");
}

// The ticked payments are booked about a hundred to a transaction, not one each, and each in a
// savepoint of its own: a payment whose link fails to be written after its document was paid is
// undone alone, its document unpaid, and the others of its hundred stay booked.
TEST_F (PaymentSearchTest, TickedPaymentsAreBookedAHundredToATransactionARefusalUndoingOnlyItsOwn)
{
    manyPayments (250);
    StoppingWorker worker;
    const auto findings = PaymentSearch::find ({ 31 }, worker);
    ASSERT_EQ (findings.questions(), 250);
    int commits = 0;
    juce::StringArray statements;
    {
        // The link of the 150th payment fails to be written, after its document was paid.
        ASSERT_TRUE (vtest::execOn (db.file(), "CREATE TRIGGER test_fault_link BEFORE UPDATE OF racun ON transakcija WHEN NEW.id=1150 "
                                               "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
        banktest::StatementTrace trace (SQLITE_TRACE_STMT, [&] (sqlite3_stmt* st) {
            const auto sql = String (sqlite3_sql (st)).trim().toUpperCase();
            commits += sql.startsWith ("COMMIT") ? 1 : 0;
        });
        const auto report = PaymentSearch::book (findings, std::vector<bool> (250, true), &worker);
        statements = report;
    }
    EXPECT_LE (commits, 3) << "a commit per payment";
    EXPECT_GE (commits, 1);
    EXPECT_EQ (linkedOf31(), 249);
    EXPECT_EQ (value ("SELECT ifnull(racun,'-') FROM transakcija WHERE id=1150"), "-");
    EXPECT_EQ (value ("SELECT status||':'||printf('%.2f',placanavrednost)||':'||ifnull(seznamplacil,'') FROM racun WHERE id=250"), "30:0.00:");
    EXPECT_EQ (halfWritten(), "");
    // The refused payment is the one numbered line of the report, naming its document.
    const auto numbered = [&]
    {
        juce::StringArray found;
        for (const auto& line : statements)
            if (line.startsWith ("1. ") || line.startsWith ("2. "))
                found.add (line);
        return found;
    }();
    ASSERT_EQ (numbered.size(), 1) << statements.joinIntoString ("\n").substring (0, 2000);
    EXPECT_TRUE (numbered[0].contains ("SI00 9-150, R-150: ")) << numbered[0];
}

// A booking stopped half-way says first how many it booked and how many not; the search after it
// says once how many of the entries were booked before, and asks the rest again.
TEST_F (PaymentSearchTest, AStoppedBookingSaysWhatItBookedAndTheNextSearchCountsTheBookedOnce)
{
    manyPayments (250);
    StoppingWorker worker;
    const auto findings = PaymentSearch::find ({ 31 }, worker);
    StoppingWorker stopping;
    stopping.stopAfter = 130;
    const auto report = PaymentSearch::book (findings, std::vector<bool> (250, true), &stopping);
    ASSERT_FALSE (report.isEmpty());
    EXPECT_EQ (report[0], TRANS (PaymentSearch::kStoppedSummary) + " " + TRANS (PaymentSearch::kBookedCount) + "130, "
                              + TRANS (PaymentSearch::kNotBookedCount) + "120");
    EXPECT_EQ (linkedOf31(), 130);
    EXPECT_EQ (halfWritten(), "");

    const auto again = PaymentSearch::find ({ 31 }, worker);
    EXPECT_EQ (again.questions(), 120);
    const auto second = PaymentSearch::book (again, std::vector<bool> (120, false));
    ASSERT_FALSE (second.isEmpty());
    EXPECT_EQ (second[0], TRANS (PaymentSearch::kBookedBefore) + "130");
    int said = 0;
    for (const auto& line : second)
        said += line.contains (TRANS ("nakazilo ze zabelezeno")) || line.startsWith (TRANS (PaymentSearch::kBookedBefore)) ? 1 : 0;
    EXPECT_EQ (said, 1) << "the payments booked before are said once";
    EXPECT_TRUE (second.contains ("120. 100,00 Doma d.o.o., SI00 9-250, R-250: " + TRANS ("placilo ni potrjeno")))
        << second.joinIntoString ("\n").substring (0, 2000);
}

constexpr const char* kBookingDbVariable = "VINDORO_PAYMENT_BOOKING_DB";

/** Names the file to the child that books every payment of its statement 31. */
juce::String bookingChildOn (const juce::File& database)
{
    setenv (kBookingDbVariable, database.getFullPathName().toRawUTF8(), 1);
    return "PaymentBookingChild.DISABLED_ChildBooksEveryPaymentOfTheStatement";
}

/** This test program run again as a child that books every payment of statement 31 of the file. */
class BookingChild : public vtest::TestChild
{
public:
    explicit BookingChild (const juce::File& database) : vtest::TestChild (bookingChildOn (database)) {}
};

// Run only as the child of the killed booking below: books every payment of statement 31.
TEST (PaymentBookingChild, DISABLED_ChildBooksEveryPaymentOfTheStatement)
{
    const char* database = std::getenv (kBookingDbVariable);
    ASSERT_NE (database, nullptr);
    vtest::TestSettings settings;
    settings.user().setValue ("dbfilename", juce::String::fromUTF8 (database));
    struct Quiet : StatementImport::Worker
    {
        void setProgress (double) override {}
        void setStatusMessage (const juce::String&) override {}
        bool shouldStop() override { return false; }
    } worker;
    const auto findings = PaymentSearch::find ({ 31 }, worker);
    vtest::LogMarks marks;
    PaymentSearch::book (findings, std::vector<bool> ((size_t) findings.questions(), true), &worker);
}

// A process killed while it books the ticked payments leaves each payment whole or not booked at
// all (a document paid exactly by the entries linked to it), a whole hundred at a time; the
// search after it says once how many were booked before and asks the rest, which then book.
TEST_F (PaymentSearchTest, AProcessKilledWhileBookingLeavesEveryPaymentWholeAndTheNextSearchCountsThemOnce)
{
    manyPayments (250);
    const auto base = db.file().getSiblingFile ("base.db");
    ASSERT_TRUE (db.file().copyFileTo (base));
    int marks = 0;
    {
        BookingChild child (db.file());
        ASSERT_TRUE (child.started());
        EXPECT_FALSE (child.killAfter (1 << 30, &marks)) << child.lastWords();
    }
    ASSERT_EQ (linkedOf31(), 250);
    ASSERT_GT (marks, 250);

    for (int fifth = 1; fifth <= 4; ++fifth)
    {
        const int k = marks * fifth / 5;
        SCOPED_TRACE ("killed after mark " + juce::String (k) + " of " + juce::String (marks));
        SqlitetoXml::disconnect();
        ASSERT_TRUE (base.copyFileTo (db.file()));
        juce::File (db.file().getFullPathName() + "-journal").deleteFile();
        {
            BookingChild child (db.file());
            ASSERT_TRUE (child.started());
            child.killAfter (k);
        }
        const int linked = linkedOf31();
        EXPECT_TRUE (linked == 0 || linked == 100 || linked == 200 || linked == 250) << linked << " booked: not whole hundreds";
        EXPECT_EQ (halfWritten(), "");

        StoppingWorker worker;
        const auto again = PaymentSearch::find ({ 31 }, worker);
        EXPECT_EQ (again.questions(), 250 - linked);
        const auto report = PaymentSearch::book (again, std::vector<bool> ((size_t) again.questions(), true), &worker);
        ASSERT_FALSE (report.isEmpty());
        if (linked > 0)
            EXPECT_EQ (report[0], TRANS (PaymentSearch::kBookedBefore) + String (linked));
        for (const auto& line : report)
            EXPECT_FALSE (line.contains (TRANS ("nakazilo ze zabelezeno"))) << line;
        // The count, then the statement's heading and a line per payment booked now.
        EXPECT_EQ (report.size(), (linked > 0 ? 1 : 0) + (linked < 250 ? 1 + 250 - linked : 0));
        EXPECT_EQ (linkedOf31(), 250);
        EXPECT_EQ (halfWritten(), "");
        if (HasFailure())
            break;
    }
}
} // namespace
