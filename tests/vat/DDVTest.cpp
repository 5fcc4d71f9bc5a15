// The process-wide rate list: labels in the language's decimal form, look-ups by kind and by id
// with their failures, one load per run however many threads ask first, and the value records.
#include "vat/DDVRecord.h"
#include "vat/DDVVrstica.h"
#include "vat/DDVTestParts.h"

#include <barrier>
#include <thread>

using namespace ddvtest;

namespace
{
// Counts matching lines, where LogCapture::contains would only say that there is at least one. The
// thread test needs this to tell one load from two.
int countLines (const vtest::LogCapture& log, const juce::String& fragment)
{
    int n = 0;
    for (auto& line : log.lines())
        if (line.contains (fragment))
            ++n;
    return n;
}
} // namespace

TEST_F (RatesDatabase, LabelsTrimTheDescriptionAndWriteTheRateInTheLanguagesDecimalForm)
{
    // The blanks around the first description must be gone from its label, and the last row has a
    // kind that the editor's store refuses to save.
    replaceRates ("(1, 22.0, ' Splosna ', 1, 1), (2, 9.5, 'Nizja', 2, 1), (3, 0.0, 'Oprostitve', 7, 1)");

    struct Case { const char* language; const char* first; const char* second; const char* third; };
    for (const Case& c : { Case { "slovensko.txt", "Splosna - 22,0%", "Nizja - 9,5%", "Oprostitve - 0,0%" },
                           Case { "english.txt", "Splosna - 22.0%", "Nizja - 9.5%", "Oprostitve - 0.0%" } })
    {
        // The old list has to go before the next getInstance. Otherwise the second language would
        // be tested on the object already loaded under the first one.
        forgetRateList();
        useLanguage (c.language);
        auto* rates = DDV::getInstance();
        ASSERT_NE (rates, nullptr);
        ASSERT_EQ (rates->getNumRates(), 3) << c.language;
        EXPECT_EQ (rates->getLabel (0), c.first) << c.language;
        EXPECT_EQ (rates->getLabel (1), c.second) << c.language;
        EXPECT_EQ (rates->getLabel (2), c.third) << c.language;   // kind 7 is listed like the others
        // With three rates the valid indexes are 0 to 2. One step outside on either side gives an
        // empty label.
        EXPECT_EQ (rates->getLabel (-1), "");
        EXPECT_EQ (rates->getLabel (3), "");
    }
}

TEST_F (RatesDatabase, LookUpsFindTheFirstLoadedRateAndReportWhatTheyCannotFind)
{
    // Rates 7 and 9 share kind 1, so the look-up by kind has to choose between them. Rate 10 is in
    // the table but switched off.
    replaceRates ("(7, 22.0, 'Splosna', 1, 1), (8, 9.5, 'Nizja', 2, 1), (9, 20.0, 'Druga splosna', 1, 1),"
                  " (10, 8.5, 'Stara', 2, 0)");
    vtest::LogCapture log;
    auto* rates = DDV::getInstance();
    ASSERT_NE (rates, nullptr);
    ASSERT_EQ (rates->getNumRates(), 3);   // the inactive rate is not loaded
    // Both arrays follow the load order and share their indexes: position 1 holds id 8 in the one
    // and its kind 2 in the other.
    EXPECT_EQ (rates->getIds(), juce::Array<int> ({ 7, 8, 9 }));
    EXPECT_EQ (rates->getTipi(), juce::Array<int> ({ 1, 2, 1 }));

    EXPECT_EQ (rates->findID (1), 7);      // two general rates: the one loaded first
    EXPECT_EQ (rates->findID (2), 8);
    EXPECT_DOUBLE_EQ (rates->findStopnja (8).toDouble(), 9.5);
    EXPECT_EQ (rates->findTip (9), 1);
    // Checked before the misses are provoked, so a look-up that succeeds is shown to log no
    // failure.
    EXPECT_FALSE (log.contains (DDV::kNotFound));

    // The look-ups return a percentage or an int, and double lets one table hold both. A missing
    // rate answers 0.0, which is also a real rate, so the log line is what tells the two apart. A
    // missing kind or id answers -1.
    struct Miss { const char* method; std::function<double()> lookUp; double answer; };
    for (const Miss& m : { Miss { "DDV::findStopnja", [&] { return rates->findStopnja (10).toDouble(); }, 0.0 },   // inactive
                           Miss { "DDV::findStopnja", [&] { return rates->findStopnja (99).toDouble(); }, 0.0 },   // absent
                           Miss { "DDV::findTip", [&] { return (double) rates->findTip (10); }, -1.0 },
                           Miss { "DDV::findID", [&] { return (double) rates->findID (4); }, -1.0 } })
    {
        // Two cases expect the same log line, so without clearing, the second could pass on the
        // line left by the first.
        log.clear();
        EXPECT_EQ (m.lookUp(), m.answer) << m.method;
        EXPECT_TRUE (log.contains (juce::String ("<") + m.method + "> FATAL ERROR: index -1")) << m.method;
    }
}

TEST_F (RatesDatabase, ShippedRatesLoadWithTheirKinds)
{
    auto* rates = DDV::getInstance();
    ASSERT_NE (rates, nullptr);
    EXPECT_EQ (rates->getNumRates(), 7);
    EXPECT_EQ (rates->findID (1), 7);      // 20 % (id 1) is no longer active
    // The usual chain of look-ups: kind 1 leads to id 7, and id 7 to its rate of 22 %.
    EXPECT_DOUBLE_EQ (rates->findStopnja (rates->findID (1)).toDouble(), 22.0);
    EXPECT_EQ (rates->findID (4), 6);      // "Dobava v EU": the rate of EU buyers' lines
    EXPECT_EQ (rates->findID (6), 11);     // "Ni DDV zavezanec": the rate of a seller not liable for VAT
    EXPECT_EQ (rates->findTip (12), 7);
    EXPECT_TRUE (rates->getLabels().contains (juce::String::fromUTF8 ("Splošna stopnja - 22,0%")));
}

TEST_F (RatesDatabase, EmptyTableGivesAnEmptyListAndEveryLookUpFails)
{
    // An empty string makes replaceRates stop after its DELETE, so the table exists but holds no
    // rows.
    replaceRates ({});
    vtest::LogCapture log;
    auto* rates = DDV::getInstance();
    // An empty table still yields a usable object. Callers get the failure answers from the
    // look-ups, not a null list.
    ASSERT_NE (rates, nullptr);
    EXPECT_EQ (rates->getNumRates(), 0);
    EXPECT_EQ (rates->findID (1), -1);
    EXPECT_EQ (rates->findStopnja (7).toDouble(), 0.0);
    EXPECT_TRUE (log.contains ("no data loaded"));
}

TEST_F (RatesDatabase, ListIsLoadedOncePerRunAndBuiltAfreshAfterItsDeletion)
{
    replaceRates ("(1, 22.0, 'Splosna', 1, 1)");
    auto* first = DDV::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (DDV::getInstance(), first);

    SQLtoXml q;
    // Written straight to the table behind the loaded list, which must go on answering from what
    // it read at first.
    ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO ddv (id, stopnja, opis, tip, active) VALUES (2, 9.5, 'Nizja', 2, 1)"));
    EXPECT_EQ (DDV::getInstance()->getNumRates(), 1);   // a rate saved meanwhile waits for the next run
    EXPECT_EQ (DDV::getInstance()->findID (2), -1);

    // The deleted object must also clear the stored instance pointer, or the next getInstance
    // would hand out freed memory. The new list then reads both rows.
    delete first;   // as the shut-down list does
    EXPECT_EQ (DDV::getInstanceWithoutCreating(), nullptr);
    auto* fresh = DDV::getInstance();
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getNumRates(), 2);
    EXPECT_EQ (fresh->findID (2), 2);
}

TEST_F (RatesDatabase, ThreadsAskingAtOnceShareOneObjectAndOneLoad)
{
    // Many rows make the load slow enough that the threads meet inside it.
    SQLtoXml q;
    // Adds 3000 active rows with rates from 0 to 29 and kinds from 1 to 6. For i = 7 that gives
    // rate 7 and kind 1 + 7 % 6 = 2. The ids are left to SQLite, so they cannot clash with the
    // shipped rows.
    ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO ddv (stopnja, opis, tip, active) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                               "SELECT i + 1 FROM n WHERE i < 3000) SELECT i % 30, 'Stopnja ' || i, 1 + i % 6, 1 FROM n"))
        << q.lastError;
    // Counted from the table, because the shipped active rates are still there beside the added
    // ones.
    const int active = (int) q.sqlQueryInt ("SELECT COUNT(*) FROM ddv WHERE active=1");

    for (int round = 0; round < 5; ++round)
    {
        // Only the first call after a deletion loads, so without this the later rounds would have
        // no race to test.
        forgetRateList();
        vtest::LogCapture log;
        constexpr int kThreads = 8;
        // No thread passes the barrier until all eight have arrived, which brings their first
        // calls close together.
        std::barrier start (kThreads);
        // Sized in advance, so each thread writes to a slot of its own and the vector needs no
        // lock.
        std::vector<DDV*> seen (kThreads, nullptr);
        std::vector<std::thread> threads;
        // The index t is copied, since the loop changes it while the threads run. The other
        // variables are taken by reference and outlive the threads, which are joined below.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back ([&, t]
            {
                start.arrive_and_wait();
                seen[(size_t) t] = DDV::getInstance();
            });
        for (auto& thread : threads)
            thread.join();

        ASSERT_NE (seen[0], nullptr);
        for (auto* s : seen)
            EXPECT_EQ (s, seen[0]) << "round " << round;
        EXPECT_EQ (seen[0]->getNumRates(), active);
        // Equal pointers alone would not reveal a second load into the same object, so the load
        // query is counted in the log as well.
        EXPECT_EQ (countLines (log, DDV::kLoadQuery), 1) << "round " << round;
    }
}

TEST (DDVRecord, RowsFillTheRecordByAttributeName)
{
    EXPECT_EQ (DDVRecord().id, -1);
    // A missing row gives the same empty record as the default constructor, so the caller can ask
    // isEmpty instead of checking for null first.
    const auto empty = DDVRecord::fromRow (nullptr);
    EXPECT_EQ (empty.id, -1);
    EXPECT_TRUE (empty.isEmpty());
    EXPECT_EQ (empty.stopnja.toDouble(), 0.0);
    EXPECT_EQ (empty.opis, "");
    EXPECT_EQ (empty.tip, 0);
    EXPECT_FALSE (empty.active);

    juce::XmlElement row ("ITEM");
    row.setAttribute ("id", "7");
    row.setAttribute ("opis", "Splosna");
    // A rate may arrive with many more decimals than the two a percentage keeps. Here they are all
    // zeros, so nothing is lost.
    row.setAttribute ("stopnja", "22.000000000000000000");
    row.setAttribute ("tip", "1");
    row.setAttribute ("active", "1");
    const auto full = DDVRecord::fromRow (&row);
    EXPECT_EQ (full.id, 7);
    EXPECT_EQ (full.opis, "Splosna");
    EXPECT_DOUBLE_EQ (full.stopnja.toDouble(), 22.0);
    EXPECT_EQ (full.tip, 1);
    EXPECT_TRUE (full.active);

    const auto copy = full;
    EXPECT_EQ (copy.opis, full.opis);
    EXPECT_EQ (copy.id, 7);

    struct Flag { const char* text; bool active; };
    // The flag is accepted as a number or as a word and in either letter case. An empty text
    // counts as inactive.
    for (const Flag& f : { Flag { "1", true }, Flag { "true", true }, Flag { "Yes", true }, Flag { "T", true },
                           Flag { "0", false }, Flag { "no", false }, Flag { "", false } })
    {
        juce::XmlElement flagged ("ITEM");
        flagged.setAttribute ("active", f.text);
        const auto r = DDVRecord::fromRow (&flagged);
        EXPECT_EQ (r.active, f.active) << f.text;
        EXPECT_EQ (r.id, 0);   // a row without "id" gives 0, not the empty record's -1
    }
}

TEST (DDVVrstica, NewLineReadsNullInEveryFieldAndCopiesAllThree)
{
    // The fields are strings, and a new line holds the word NULL in them, not an empty text.
    DDVVrstica line;
    EXPECT_EQ (line.Stopnja, "NULL");
    EXPECT_EQ (line.Osnova, "NULL");
    EXPECT_EQ (line.Znesek, "NULL");

    line.Stopnja = "22.0";
    line.Osnova = "100.00";
    line.Znesek = "22.00";
    const DDVVrstica copy = line;
    EXPECT_EQ (copy.Stopnja, "22.0");
    EXPECT_EQ (copy.Osnova, "100.00");
    EXPECT_EQ (copy.Znesek, "22.00");
}

TEST_F (RatesDatabase, RatesTravelAsExactPercentFromTheTableAndBackUnchanged)
{
    replaceRates ("(1, 22, 'Splosna', 1, 1), (2, 9.5, 'Nizja', 2, 1)");
    // The expected values are built from whole hundredths, so the comparisons below are exact and
    // need no tolerance for floating point.
    const std::pair<int, vindoro::Percent> expected[] = { { 1, vindoro::Percent::fromHundredths (2200) },
                                                          { 2, vindoro::Percent::fromHundredths (950) } };
    SQLtoXml q;
    for (const auto& [id, rate] : expected)
    {
        SCOPED_TRACE (id);
        auto tree = q.sqlFetch ("SELECT id,opis,tip,stopnja,active FROM ddv WHERE id=" + juce::String (id));
        ASSERT_NE (tree, nullptr);
        // The fetched tree keeps its rows under DATA. The query asks for a single id, so the first
        // child is the row wanted.
        const auto record = DDVRecord::fromRow (tree->getChildByName ("DATA")->getFirstChildElement());
        EXPECT_EQ (record.stopnja, rate);
        EXPECT_EQ (DDV::getInstance()->findStopnja (id), rate);

        // Out again as SQL text and as a bound value: the column holds what it held.
        const auto before = peek ("SELECT stopnja FROM ddv WHERE id=" + juce::String (id));
        // toSql writes "9.50", but the column stores a number, so it reads back as the same text
        // as before.
        ASSERT_TRUE (q.sqlQueryNA ("UPDATE ddv SET stopnja=" + record.stopnja.toSql() + " WHERE id=" + juce::String (id)));
        EXPECT_EQ (peek ("SELECT stopnja FROM ddv WHERE id=" + juce::String (id)), before);
        // The same value again, this time bound as a parameter, so both ways of writing must
        // agree.
        ASSERT_TRUE (q.sqlQueryNA ("UPDATE ddv SET stopnja=? WHERE id=?", { record.stopnja, id }));
        EXPECT_EQ (peek ("SELECT stopnja FROM ddv WHERE id=" + juce::String (id)), before);
        EXPECT_EQ (vindoro::Percent::fromColumn (before), rate);
    }
    // A double cannot hold 9.45 exactly and may round it down to 9.4. Working from 945 hundredths
    // gives 9,5, with the comma of the Slovene file set in SetUp.
    EXPECT_EQ (DDV::oneDecimal (vindoro::Percent::fromHundredths (945)), "9,5");   // the label rounds the hundredth away from zero
}
