// The generated winery the benchmarks run on must hold together as the program's own bookings
// would, or the reports measured on it measure nothing: no vessel holds less than nothing of a
// wine, no store less than nothing of an article, a racking's outflow is its inflows and its
// loss, a bottling's wine out of its vessel is the litres of the bottles it filled, bottled wine
// has a batch and a bottle its litres are counted by, a vessel takes a wine only as its latest
// declaration names it, a document is never paid more than its total, its status says what is paid, and the bank
// entries linked to a document add up to what it was paid. A tiny generated file is checked, and
// each kind of fault, put into a copy of it, is shown to be caught.
#include "../bench/WineryGenerator.h"
#include "invoices/RacunTotals.h"
#include "invoices/StoredDocumentTotals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace
{
// The fixture, the repeat run and the cache test all build with this one seed, so a fault found in
// one run can be reproduced in the next. The test that compares two builds depends on both using
// the same value.
constexpr juce::uint32 kSeed = 20072026;

/** Every row of `sql`, each as its columns' texts. */
std::vector<juce::StringArray> rowsOf (sqlite3* db, const char* sql)
{
    std::vector<juce::StringArray> rows;
    sqlite3_stmt* st = nullptr;
    // A statement that does not prepare is reported as a test failure together with its SQL, and
    // the caller gets an empty list. Without that report a misspelt rule would look the same as a
    // rule that found no faults.
    if (sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) != SQLITE_OK)
    {
        ADD_FAILURE() << sqlite3_errmsg (db) << " in " << sql;
        return rows;
    }
    while (sqlite3_step (st) == SQLITE_ROW)
    {
        juce::StringArray row;
        // Each value is read as text, whatever its column type. SQL NULL comes back as a null
        // pointer, which fromUTF8 turns into an empty string, so callers cannot tell NULL from
        // empty text.
        for (int c = 0; c < sqlite3_column_count (st); ++c)
            row.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, c)));
        rows.push_back (row);
    }
    sqlite3_finalize (st);
    return rows;
}

/** The document's total as its pages print it: its stored lines through the program's own totals. */
std::map<juce::String, vindoro::Amount> documentTotals (sqlite3* db)
{
    const vtest::LogCapture quiet; // the totals log each document's method
    // Lines are grouped by document id in a first pass, so the second query can total each
    // document without a query of its own. ORDER BY racun,id adds each document's lines in id
    // order.
    std::map<juce::String, std::vector<vindoro::RacunTotals::Line>> lines;
    // The LEFT JOIN keeps a line that has no matching tax row. An inner join would drop it and
    // make the document's total too small.
    for (const auto& r : rowsOf (db, "SELECT p.racun,p.id,p.kolicina,p.cena,p.popust,d.id,d.stopnja,d.tip FROM postavka AS p "
                                     "LEFT JOIN ddv AS d ON d.id=p.ddv ORDER BY p.racun,p.id"))
    {
        juce::XmlElement row ("ROW");
        // These names pair by position with the columns of the SELECT above, so both must change
        // together, along with the 8 in the loop. The tax row's own id goes in as "ddvid" because
        // "id" already holds the line's id.
        const char* names[] = { "racun", "id", "kolicina", "cena", "popust", "ddvid", "stopnja", "tip" };
        for (int c = 0; c < 8; ++c)
            row.setAttribute (names[c], r[c]);
        lines[r[0]].push_back (vindoro::storedLine (row));
    }
    std::map<juce::String, vindoro::Amount> totals;
    for (const auto& r : rowsOf (db, "SELECT id,popust,metoda FROM racun"))
    {
        juce::XmlElement head ("ROW");
        head.setAttribute ("popust", r[1]);
        // Indexing the map gives a document without lines an empty list, so it still gets a total.
        // As a result each row of racun has an entry here, which the lookup with at() in faultsOf
        // depends on.
        totals[r[0]] = vindoro::finalAmount (vindoro::RacunTotals::compute (lines[r[0]], vindoro::Percent::fromColumn (head, "popust"),
                                                                            vindoro::RacunTotals::methodOf (r[2])));
    }
    return totals;
}

vindoro::Amount amountOf (const juce::String& text)
{
    // Text that yields no amount, such as the empty string a NULL column becomes, falls back to a
    // default Amount, so a bank entry with just one of its two sides filled can still be added up.
    return vindoro::Amount::fromColumn (text).value_or (vindoro::Amount());
}

/** What does not hold together in the file, one line per fault (the first few of each kind). */
juce::StringArray faultsOf (const juce::File& file)
{
    juce::StringArray faults;
    sqlite3* db = nullptr;
    // Opened read-only, so checking cannot alter the file shared by the tests.
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return { "cannot open " + file.getFullPathName() };

    // Runs one rule: its SQL selects the rows that break it, and describe turns each into a line
    // of text. An intact file therefore gives no rows at all. The LIMIT 3 in each rule keeps one
    // widespread fault from flooding the report. EachKindOfFaultIsCaught searches for parts of
    // these texts, so rewording one means changing its case too.
    auto each = [&] (const char* sql, const std::function<juce::String (const juce::StringArray&)>& describe) {
        for (const auto& r : rowsOf (db, sql))
            faults.add (describe (r));
    };
    // In the order the entries were booked, per vessel and wine and per store entry.
    each ("SELECT posoda,vino,glavna,v FROM (SELECT p.posoda,p.vino,p.glavna,SUM(CASE WHEN p.smer=1 THEN p.volumen ELSE -p.volumen END) "
          "OVER (PARTITION BY p.posoda,p.vino ORDER BY p.glavna,p.id) AS v FROM pretok AS p) WHERE v<-0.005 LIMIT 3",
          [] (auto& r) { return "wine below zero: vessel " + r[0] + " wine " + r[1] + " at entry " + r[2] + ": " + r[3]; });
    // The running sum is per vessel over all its wines, as they share its room. With a capacity of
    // 1000, inflows of 600 and then 500 reach 1100 and are reported, while 600 in, 600 out and 500
    // in pass. The 0.005 absorbs floating-point residue and is still below the hundredth of a
    // litre that counts as a difference.
    each ("SELECT p.posoda,p.glavna,p.v,s.volumen FROM (SELECT posoda,glavna,SUM(CASE WHEN smer=1 THEN volumen ELSE -volumen END) "
          "OVER (PARTITION BY posoda ORDER BY glavna,id) AS v FROM pretok) AS p JOIN posoda AS s ON s.id=p.posoda "
          "WHERE p.v>s.volumen+0.005 LIMIT 3",
          [] (auto& r) { return "vessel over its capacity: vessel " + r[0] + " at entry " + r[1] + ": " + r[2] + " of " + r[3]; });
    // The same running sum for goods, per store entry and without a tolerance. Receiving 10 and
    // then issuing 12 gives -2 at the second entry, which is reported even if a later receipt
    // brings the count back above zero.
    each ("SELECT p.hramba,p.glavna,p.v FROM (SELECT hramba,glavna,SUM(CASE WHEN smer=1 THEN kolicina ELSE -kolicina END) "
          "OVER (PARTITION BY hramba ORDER BY glavna,id) AS v FROM prenos) AS p WHERE p.v<0 LIMIT 3",
          [] (auto& r) { return "goods below zero: store entry " + r[0] + " at entry " + r[1] + ": " + r[2]; });
    // Outflow less inflow less loss must be zero: 100 out, 98 in and 2 lost pass, while 99 in
    // would differ by -1. IFNULL makes a missing side count as 0. Otherwise a racking without a
    // loss would give NULL, and the WHERE would pass over it unseen. Rounding to two places
    // removes floating-point residue before the comparison with 0.
    each ("SELECT g.id,ROUND(IFNULL((SELECT SUM(volumen) FROM pretok WHERE glavna=g.id AND smer=2),0)-IFNULL((SELECT SUM(volumen) "
          "FROM pretok WHERE glavna=g.id AND smer=1),0)-IFNULL((SELECT SUM(volumen) FROM kalo WHERE glavna=g.id),0),2) AS d "
          "FROM glavna AS g WHERE g.opravilo=6 AND d<>0 LIMIT 3",
          [] (auto& r) { return "unbalanced racking: entry " + r[0] + " differs by " + r[1]; });
    // Pieces put in count as plus and pieces taken out as minus, so a move must sum to zero: 12
    // out and 12 in pass, while 12 out and 11 in leave -1.
    each ("SELECT g.id FROM glavna AS g WHERE g.opravilo=29 AND (SELECT SUM(CASE WHEN smer=1 THEN kolicina ELSE -kolicina END) "
          "FROM prenos WHERE glavna=g.id)<>0 LIMIT 3",
          [] (auto& r) { return "unbalanced goods move: entry " + r[0]; });
    // A bottle's litres as the article stock counts them: the batch's bottle in its unit.
    each ("SELECT a.id FROM artikel AS a LEFT JOIN serija AS s ON s.id=a.link LEFT JOIN model AS m ON m.id=s.model "
          "LEFT JOIN enota AS e ON e.id=m.enota WHERE a.tip=2 AND NOT IFNULL(m.volumen*e.SI/1e-3>0,0) LIMIT 3",
          [] (auto& r) { return "bottled wine without its bottle: article " + r[0]; });
    // Wine out of the vessels less the litres in the bottles filled. The bottle's volume times its
    // unit's SI factor, divided by 1e-3, gives litres: 100 bottles of 0.75 in a unit with factor
    // 0.001 make 75, which must match 75 taken out. The CASE has no ELSE, so articles of another
    // kind add nothing and their wine shows up as a difference.
    each ("SELECT g.id,ROUND(IFNULL((SELECT SUM(volumen) FROM pretok WHERE glavna=g.id AND smer=2),0)-IFNULL((SELECT SUM(CASE WHEN a.tip=2 "
          "THEN p.kolicina*m.volumen*e.SI/1e-3 END) FROM prenos AS p JOIN hramba AS h ON h.id=p.hramba JOIN artikel AS a ON a.id=h.artikel "
          "LEFT JOIN serija AS s ON s.id=a.link LEFT JOIN model AS m ON m.id=s.model LEFT JOIN enota AS e ON e.id=m.enota "
          "WHERE p.glavna=g.id AND p.smer=1),0),2) AS d FROM glavna AS g WHERE g.opravilo=11 AND d<>0 LIMIT 3",
          [] (auto& r) { return "unbalanced bottling: entry " + r[0] + " differs by " + r[1]; });
    // A batch may be filled by several bottlings, so its recorded volume per wine and vessel is
    // compared with their sum. Bottlings that took 300 and 150 of one wine from one vessel need a
    // record of 450. A record with no matching outflow is compared with 0 and reported.
    each ("SELECT k.serija,k.vino,k.posoda FROM kompozicija AS k WHERE ABS(k.volumen-IFNULL((SELECT SUM(p.volumen) FROM pretok AS p "
          "JOIN steklenicenje AS b ON b.glavna=p.glavna WHERE b.serija=k.serija AND p.vino=k.vino AND p.posoda=k.posoda AND p.smer=2),0))>0.005 LIMIT 3",
          [] (auto& r) { return "batch not what its bottlings took: batch " + r[0] + " wine " + r[1] + " vessel " + r[2]; });
    // The count stored with a store entry must equal its receipts less its issues. An entry
    // without movements has to show 0, which is why the empty sum is turned into 0.
    each ("SELECT h.id,h.stevilo FROM hramba AS h WHERE h.stevilo<>IFNULL((SELECT SUM(CASE WHEN smer=1 THEN kolicina ELSE -kolicina END) "
          "FROM prenos WHERE hramba=h.id),0) LIMIT 3",
          [] (auto& r) { return "stock count not its movements: store entry " + r[0]; });
    // The stored stock is compared with the sum of movements per vessel and wine. A missing zaloga
    // row counts as 0, so a vessel that was emptied of a wine passes without one, but a vessel
    // that still holds some does not.
    each ("SELECT m.posoda,m.vino,m.v,IFNULL(z.volumen,0) FROM (SELECT posoda,vino,ROUND(SUM(CASE WHEN smer=1 THEN volumen ELSE -volumen END),2) AS v "
          "FROM pretok GROUP BY posoda,vino) AS m LEFT JOIN zaloga AS z ON z.posoda=m.posoda AND z.vino=m.vino "
          "WHERE ABS(m.v-IFNULL(z.volumen,0))>0.005 LIMIT 3",
          [] (auto& r) { return "wine stock not its movements: vessel " + r[0] + " wine " + r[1]; });
    // A vessel takes a wine only under a declaration naming it: its latest one by the entry.
    each ("SELECT p.posoda,p.glavna FROM pretok AS p JOIN vino AS v ON v.id=p.vino WHERE p.smer=1 AND NOT EXISTS (SELECT 1 FROM tipizacija AS t "
          "WHERE t.id=(SELECT MAX(t2.id) FROM tipizacija AS t2 WHERE t2.posoda=p.posoda AND t2.glavna<=p.glavna) AND t.sorta=v.sorta "
          "AND t.letnik=v.letnik) LIMIT 3",
          [] (auto& r) { return "wine not declared: vessel " + r[0] + " at entry " + r[1]; });

    // Payments: never more than the total, the status as the paid sum makes it, and what the
    // linked bank entries pay (credit less debit on issued documents, the other way on received
    // ones) is what the document was paid, unless it was paid over the counter.
    const auto totals = documentTotals (db);
    // What the bank entries pay, summed per document. It has to be complete before the loop over
    // documents below, because a document may be paid by more than one entry.
    std::map<juce::String, vindoro::Amount> byBank;
    for (const auto& r : rowsOf (db, "SELECT t.racun,r.tip,t.dobro,t.breme FROM transakcija AS t JOIN racun AS r ON r.id=t.racun"))
    {
        const auto dobro = amountOf (r[2]), breme = amountOf (r[3]);
        // The two comparisons joined by || form the condition as a whole, so types 0 and 2 take
        // credit less debit and the others debit less credit. A type 0 document credited 120 gets
        // 120. A type 2 document paid back 30 as a debit gets -30, which matches its negative paid
        // sum.
        byBank[r[0]] += r[1] == "0" || r[1] == "2" ? dobro - breme : breme - dobro;
    }
    int reported = 0;
    for (const auto& r : rowsOf (db, "SELECT id,tip,status,placanavrednost,nacinplacila FROM racun"))
    {
        // Each document has a total from documentTotals, which reads the same table, so at() finds
        // it. If the two queries ever selected different documents, at() would throw instead of
        // quietly comparing with zero.
        const auto due = totals.at (r[0]), paid = amountOf (r[3]);
        const int status = r[2].getIntValue();
        // Corrections have negative totals, so sizes are compared without their sign. Compared as
        // they stand, -60 paid of -50 would look like less than the total, and a proper part
        // payment of -30 like more.
        const auto magnitude = [] (vindoro::Amount a) { return a.isNegative() ? -a : a; };
        // Holds the first fault found, so each document is reported at most once. The order
        // matters: the status is judged once the paid sum is known to be within the total, and the
        // bank entries once the status agrees. Type 0 documents with payment way 2 or 3 skip the
        // bank comparison.
        juce::String fault;
        // A paid sum must also have the same sign as the total. The status test after it works
        // both ways: with 40 paid of 100, status 50 passes and 60 is a fault, and so is 50 or 60
        // on a document with nothing paid.
        if (magnitude (paid) > magnitude (due) || (! paid.isZero() && paid.isNegative() != due.isNegative()))
            fault = "paid more than due: " + paid.toSql() + " of " + due.toSql();
        else if ((status == 60) != (! paid.isZero() && paid == due) || (status == 50) != (! paid.isZero() && paid != due))
            fault = "status " + r[2] + " for " + paid.toSql() + " paid of " + due.toSql();
        else if (const bool counter = r[1] == "0" && (r[4] == "2" || r[4] == "3"); ! counter && byBank[r[0]] != paid)
            fault = "bank entries pay " + byBank[r[0]].toSql() + ", the document was paid " + paid.toSql();
        // The counter rises just for documents with a fault, since && stops before the increment
        // when the text is empty. The limit of three is kept here because these checks run in
        // code, where no SQL LIMIT applies.
        if (fault.isNotEmpty() && ++reported <= 3)
            faults.add ("document " + r[0] + ": " + fault);
    }
    sqlite3_close (db);
    return faults;
}

// The first column of the query's first row as a whole number, or -1 when there is no row. A query
// that fails to prepare also gives -1, so a caller expecting more than 0 fails as well.
juce::int64 countOf (const juce::File& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto rows = rowsOf (db, sql);
    sqlite3_close (db);
    return rows.empty() ? -1 : rows.front()[0].getLargeIntValue();
}

// The tests of this suite share one generated file, built once before the first of them. They must
// leave it unchanged and put any alteration into a copy, or the result of one test would depend on
// which ran before it.
class GeneratedWineryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new vtest::TempFolder();
        generated = folder->file ("winery.db");
        juce::String error;
        const vtest::LogCapture quiet;
        // The copy has to come first, because fill works on an existing database and books the
        // winery into the shipped one.
        ASSERT_TRUE (vtest::shippedDatabase().copyFileTo (generated));
        ASSERT_TRUE (winerygen::fill (generated, winerygen::tinySize(), kSeed, error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    // A pointer, so that the folder is created in SetUpTestSuite and deleted in TearDownTestSuite,
    // not at program start and exit. It is valid just between those two calls.
    static inline vtest::TempFolder* folder = nullptr;
    static inline juce::File generated;
};

TEST_F (GeneratedWineryTest, HoldsTogetherWithEveryKindOfRowItMeansToHave)
{
    // The intact file must give no fault at all. This also gives the tampering test its meaning: a
    // fault found in a copy then comes from the change made to it.
    EXPECT_EQ (faultsOf (generated), juce::StringArray());
    // Each rule above is met by rows that could break it, not by their absence.
    const std::pair<const char*, const char*> present[] = {
        { "rackings into several vessels", "SELECT count(*) FROM (SELECT glavna FROM pretok WHERE smer=1 GROUP BY glavna HAVING count(*)>1)" },
        { "rackings with a loss", "SELECT count(*) FROM kalo" },
        { "vessels emptied and filled with another wine", "SELECT count(*) FROM (SELECT posoda FROM pretok GROUP BY posoda HAVING count(DISTINCT vino)>1)" },
        { "goods moved between stores", "SELECT count(*) FROM glavna WHERE opravilo=29" },
        { "documents paid in full", "SELECT count(*) FROM racun WHERE status=60" },
        { "documents paid in part", "SELECT count(*) FROM racun WHERE status=50" },
        { "documents paid in two bank entries", "SELECT count(*) FROM (SELECT racun FROM transakcija WHERE racun IS NOT NULL GROUP BY racun HAVING count(*)>1)" },
        { "corrections paid back", "SELECT count(*) FROM transakcija AS t JOIN racun AS r ON r.id=t.racun WHERE r.tip IN (2,12)" },
        { "bank entries paying no document", "SELECT count(*) FROM transakcija WHERE racun IS NULL" },
        { "sales paid over the counter", "SELECT count(*) FROM racun WHERE tip=0 AND status=60 AND nacinplacila IN (2,3)" },
        { "wine bottled from vessels", "SELECT count(*) FROM glavna WHERE opravilo=11" },
        { "bottled wine bought", "SELECT count(*) FROM prenos AS p JOIN glavna AS g ON g.id=p.glavna JOIN hramba AS h ON h.id=p.hramba "
                                 "JOIN artikel AS a ON a.id=h.artikel WHERE g.opravilo=21 AND a.tip=2" },
        { "bottled wine sold on invoices", "SELECT count(*) FROM prenos AS p JOIN glavna AS g ON g.id=p.glavna JOIN hramba AS h ON h.id=p.hramba "
                                           "JOIN artikel AS a ON a.id=h.artikel WHERE g.opravilo=14 AND p.smer=2 AND a.tip=2" },
        { "bottled wine moved between stores", "SELECT count(*) FROM prenos AS p JOIN glavna AS g ON g.id=p.glavna JOIN hramba AS h ON h.id=p.hramba "
                                               "JOIN artikel AS a ON a.id=h.artikel WHERE g.opravilo=29 AND a.tip=2" },
        { "goods besides the bottled wine, of a kind the article stock counts", "SELECT count(*) FROM artikel WHERE tip=3" },
        { "bottles of both sizes", "SELECT count(DISTINCT s.model) - 1 FROM artikel AS a JOIN serija AS s ON s.id=a.link WHERE a.tip=2" },
        { "vessels declared again for another wine", "SELECT count(*) FROM (SELECT posoda FROM tipizacija GROUP BY posoda HAVING count(*)>2)" },
        { "declarations in the last year", "SELECT count(*) FROM tipizacija AS t JOIN glavna AS g ON g.id=t.glavna "
                                           "WHERE g.datum>=(SELECT substr(MAX(datum),1,4) FROM glavna)" },
        { "the opening stock of wine and of goods", "SELECT min((SELECT count(*) FROM starovino),(SELECT count(*) FROM starezaloge))" },
        { "wine care with its treatment", "SELECT count(*) FROM zascita" },
        { "losses of their own", "SELECT count(*) FROM glavna WHERE opravilo=12" },
        { "goods and wine written off", "SELECT min((SELECT count(*) FROM razknjizenje),(SELECT count(*) FROM razknjizenjevino))" },
    };
    // Each query must count more than 0. Some are shaped to suit that: the bottle sizes subtract
    // 1, so one model gives 0 and fails while two give 1, and min() of two counts is above 0 just
    // when both tables have rows.
    for (const auto& [what, sql] : present)
        EXPECT_GT (countOf (generated, sql), 0) << what;
}

TEST_F (GeneratedWineryTest, TheSameSeedAndSizeWriteTheSameRows)
{
    const auto again = folder->file ("again.db");
    juce::String error;
    const vtest::LogCapture quiet;
    ASSERT_TRUE (vtest::shippedDatabase().copyFileTo (again));
    ASSERT_TRUE (winerygen::fill (again, winerygen::tinySize(), kSeed, error)) << error;
    // Each value is multiplied by its row's id, so the sum depends on which row holds it. Amounts
    // 3 and 5 in rows 1 and 2 give 13, but swapped they give 11, while a plain sum would be 8 both
    // times.
    for (auto* sql : { "SELECT SUM(volumen*id) FROM pretok", "SELECT SUM(kolicina*id) FROM prenos", "SELECT SUM(placanavrednost*id) FROM racun",
                       "SELECT SUM((dobro+breme)*id) FROM transakcija" })
        EXPECT_EQ (countOf (again, sql), countOf (generated, sql)) << sql;
}

TEST_F (GeneratedWineryTest, EachKindOfFaultIsCaught)
{
    const struct
    {
        const char* fault;
        // Must change exactly one row, which is checked after it runs. The smallest changes, 0.01,
        // are still larger than the 0.005 the volume rules tolerate.
        const char* sql;
        // Part of the text faultsOf writes for the rule that should notice the change.
        const char* found;
    } cases[] = {
        { "more taken out of a vessel at its first filling than the cellar ever held",
          "INSERT INTO pretok(glavna,posoda,vino,smer,volumen) SELECT glavna,posoda,vino,2,1e7 FROM pretok WHERE id=(SELECT MIN(id) FROM pretok)",
          "wine below zero" },
        { "a racking that puts in a litre it never took out",
          "UPDATE pretok SET volumen=volumen+1 WHERE id=(SELECT MAX(p.id) FROM pretok AS p JOIN glavna AS g ON g.id=p.glavna "
          "WHERE g.opravilo=6 AND p.smer=1)",
          "unbalanced racking" },
        { "a vessel filled beyond its capacity",
          "UPDATE posoda SET volumen=1 WHERE id=(SELECT posoda FROM pretok WHERE smer=1 ORDER BY volumen DESC LIMIT 1)", "over its capacity" },
        { "goods sold at their first receipt, more than were ever bought",
          "INSERT INTO prenos(glavna,hramba,smer,kolicina) SELECT glavna,hramba,2,1e7 FROM prenos WHERE id=(SELECT MIN(id) FROM prenos)",
          "goods below zero" },
        { "a restocking that loses a piece on the way",
          "UPDATE prenos SET kolicina=kolicina-1 WHERE id=(SELECT MAX(p.id) FROM prenos AS p JOIN glavna AS g ON g.id=p.glavna "
          "WHERE g.opravilo=29 AND p.smer=1)",
          "unbalanced goods move" },
        { "a bottling that fills a bottle its vessel never gave",
          "UPDATE prenos SET kolicina=kolicina+1 WHERE id=(SELECT MAX(p.id) FROM prenos AS p JOIN glavna AS g ON g.id=p.glavna WHERE g.opravilo=11)",
          "unbalanced bottling" },
        { "a bottling that fills bottles of something that is not bottled wine",
          "UPDATE prenos SET hramba=(SELECT h.id FROM hramba AS h JOIN artikel AS a ON a.id=h.artikel WHERE a.tip<>2 LIMIT 1) "
          "WHERE id=(SELECT MIN(p.id) FROM prenos AS p JOIN glavna AS g ON g.id=p.glavna WHERE g.opravilo=11)",
          "unbalanced bottling" },
        { "bottled wine whose batch has a bottle of no volume",
          "UPDATE serija SET model=1 WHERE id=(SELECT MIN(link) FROM artikel WHERE tip=2)", "bottled wine without its bottle" },
        { "a batch that records more wine than its bottlings took",
          "UPDATE kompozicija SET volumen=volumen+0.75 WHERE id=(SELECT MIN(id) FROM kompozicija)", "batch not what its bottlings took" },
        { "a store's count that is not its movements", "UPDATE hramba SET stevilo=stevilo+1 WHERE id=(SELECT MAX(id) FROM hramba)",
          "stock count not its movements" },
        { "a vessel's stock that is not its movements", "UPDATE zaloga SET volumen=volumen+0.01 WHERE id=(SELECT MIN(id) FROM zaloga)",
          "wine stock not its movements" },
        { "a paid invoice paid a cent more",
          "UPDATE racun SET placanavrednost=placanavrednost+0.01 WHERE id=(SELECT MIN(id) FROM racun WHERE tip=0 AND status=60)",
          "paid more than due" },
        { "a document paid in part marked paid", "UPDATE racun SET status=60 WHERE id=(SELECT MIN(id) FROM racun WHERE status=50)", "status 60" },
        { "a bank entry a cent short of the payment it booked",
          "UPDATE transakcija SET dobro=dobro-0.01 WHERE id=(SELECT MIN(t.id) FROM transakcija AS t JOIN racun AS r ON r.id=t.racun "
          "WHERE r.tip=0 AND t.dobro>1)",
          "bank entries pay" },
        { "a vessel declared for a wine other than the one it takes",
          "UPDATE tipizacija SET letnik=letnik+100 WHERE id=(SELECT MAX(id) FROM tipizacija)", "wine not declared" },
        { "a bank payment linked to no document", "UPDATE transakcija SET racun=NULL WHERE id=(SELECT MIN(id) FROM transakcija WHERE racun IS NOT NULL)",
          "bank entries pay" },
    };
    for (const auto& c : cases)
    {
        const auto copy = folder->file ("tampered.db");
        // Every case starts from a new copy of the intact file, so changes do not pile up and a
        // fault cannot be left over from the case before.
        copy.deleteFile();
        ASSERT_TRUE (generated.copyFileTo (copy));
        sqlite3* db = nullptr;
        sqlite3_open (copy.getFullPathName().toRawUTF8(), &db);
        ASSERT_EQ (sqlite3_exec (db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (db);
        // If a subquery finds no row to tamper with, the statement still succeeds but changes
        // nothing. The count tells that apart from a rule that missed its fault. It belongs to the
        // connection, so it is read before closing.
        EXPECT_EQ (sqlite3_changes (db), 1) << c.fault;
        sqlite3_close (db);

        const auto faults = faultsOf (copy);
        // Looks for the expected fault among all those reported, because one change can break
        // several rules. A litre added to a racking's inflow unbalances the racking and also puts
        // the vessel's movements out of step with its stored stock.
        EXPECT_TRUE (faults.joinIntoString ("\n").contains (c.found)) << c.fault << ": " << faults.joinIntoString (" / ");
    }
}
} // namespace

// Two benchmark runs may build the same cached size at once (a run beside another developer's):
// neither may spoil the file the other is writing, and each gets a whole database.
TEST (GeneratedWineryCache, TwoBuildersAtOnceEachGetAWholeFile)
{
    // A new folder, so neither builder finds a finished file from an earlier run and both have to
    // deal with building at the same time.
    vtest::TempFolder cache;
    const vtest::LogCapture quiet;
    // Set before the threads start and removed after they are joined, because changing the
    // environment while another thread reads it is a data race.
    setenv ("VINDORO_BENCH_CACHE", cache.get().getFullPathName().toRawUTF8(), 1);
    // Each thread writes just its own element of the two arrays, so they need no lock. They are
    // declared outside the block so that they outlive the threads.
    juce::File built[2];
    juce::String errors[2];
    {
        std::vector<std::thread> builders;
        // The index is captured by value because the loop changes k while the threads are running.
        // By reference, both could use the same slot or one past the end.
        for (int k = 0; k < 2; ++k)
            builders.emplace_back ([&built, &errors, k] { built[k] = winerygen::cachedDatabase (winerygen::tinySize(), kSeed, errors[k]); });
        // Both must be joined before the results are read, and before the vector goes away, since
        // destroying a thread that is still joinable ends the program.
        for (auto& b : builders)
            b.join();
    }
    unsetenv ("VINDORO_BENCH_CACHE");
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (errors[k], juce::String());
        ASSERT_TRUE (built[k].existsAsFile());
        sqlite3* db = nullptr;
        ASSERT_EQ (sqlite3_open_v2 (built[k].getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // SQLite answers with a single row "ok" when the file's structure is whole, and otherwise
        // with rows naming the problems, so the first row decides.
        const auto check = rowsOf (db, "PRAGMA integrity_check");
        sqlite3_close (db);
        ASSERT_FALSE (check.empty());
        EXPECT_EQ (check.front()[0], "ok");
        // A database without any documents would pass the integrity check too, so the file must
        // also contain some.
        EXPECT_GT (countOf (built[k], "SELECT COUNT(*) FROM racun"), 0);
    }
}
