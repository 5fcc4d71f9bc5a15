// The payment search without a window: a reference finds its document through the index of the
// documents' compared references, which every road that writes a reference keeps; finding reads
// only and stops between entries when asked; booking records only what the person chose, each
// checked again as stored.
#include "invoices/IssuingFixture.h"

#include "bank/Banka.h"
#include "bank/PaymentSearch.h"
#include "bank/TransakcijaSave.h"
#include "db/DbTransaction.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunPlacajBanka.h"
#include "partners/PaymentReferences.h"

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

    String normalised (int id) { return value ("SELECT sklicnorm FROM racun WHERE id=" + String (id)); }
    String paid() { return value ("SELECT group_concat(id||':'||status||':'||printf('%.2f',placanavrednost),' ') FROM racun"); }
    String links() { return value ("SELECT group_concat(id||':'||ifnull(racun,'-'),' ') FROM transakcija WHERE bizpisek=30"); }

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
    EXPECT_EQ (report, heading + "\n1. " + TRANS ("placilo ni potrjeno") + "\n2. " + TRANS ("placilo ni potrjeno") + "\n3. "
                           + TRANS ("placilu ustreza vec racunov") + "\n4. " + TRANS ("ni racuna s tem sklicem") + " 'REF'");
    EXPECT_EQ (links(), "60:- 61:- 62:- 63:- 64:-");

    // Meanwhile another document took the second entry's reference: that answer is stale.
    exec ("UPDATE racun SET sklic='SI00 2' WHERE id=3");
    report = PaymentSearch::book (findings, { true, true });
    EXPECT_TRUE (report.startsWith (heading + "\nP1-B2-1 ")) << report;
    EXPECT_TRUE (report.contains ("\n1. " + TRANS ("placilu ustreza vec racunov"))) << report;
    EXPECT_EQ (links(), "60:1 61:- 62:- 63:- 64:-");
    EXPECT_EQ (paid(), "1:60:100.00 2:30:0.00 3:30:0.00 4:30:0.00");

    // The same answers again book nothing twice.
    report = PaymentSearch::book (findings, { true, false });
    EXPECT_TRUE (report.contains ("1. " + TRANS ("nakazilo ze zabelezeno"))) << report;
    EXPECT_EQ (paid(), "1:60:100.00 2:30:0.00 3:30:0.00 4:30:0.00");
}
} // namespace
