// The document lists without a window: the WHERE tail of every filter state, the same states run
// on stored documents, the amounts per VAT method against the invoice's own totals, the three
// totals of the listed rows, the row colours, the year field and the stored kind clamps.
#include "accounts/InvoiceList.h"
#include "core/DateTime.h"
#include "invoices/RacunTotals.h"
#include "invoices/StoredDocumentTotals.h"
#include "invoices/VatDateCondition.h"
#include "../invoices/InvoiceFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace il = vindoro::InvoiceList;
using vindoro::Amount;
using vindoro::Percent;
using vindoro::Quantity;
using vindoro::RacunTotals;

namespace
{
// juce::Time counts months from 0, so March, passed as 3, becomes 2. Noon lies well inside the
// day, so a period that starts or ends at midnight shows that the filter works with whole days and
// not with the hour it was given.
juce::Time day (int y, int m, int d)
{
    return juce::Time (y, m - 1, d, 12, 0);
}

// A value of -1 leaves the condition out: kind -1 lists every kind and year -1 every year. All
// other parts of the filter keep their defaults, so a test switches on just what it is about.
il::Filter kindAndYear (int tip, int leto)
{
    il::Filter f;
    f.tip = tip;
    f.leto = leto;
    return f;
}

// Only for texts that read as an amount, because the result is dereferenced without a check.
Amount money (const char* text)
{
    return *Amount::fromTypedText (text);
}
} // namespace

// ---- WHERE tails

TEST (InvoiceListWhere, TailOfEveryFilterState)
{
    // The expected date conditions come from getSqlDatumDDV itself, so these cases fix the two
    // bounds and their operators, not the wording of the date expression. The end is exclusive: a
    // period up to 31 March becomes "before 1 April 00:00:00".
    const auto start = getSqlDatumDDV (">=", "2024-03-01 00:00:00", "r");
    const auto end = getSqlDatumDDV ("<", "2024-04-01 00:00:00", "r");
    // The year 2016 stays in the filter on purpose. Its expected tail has no r.leto condition,
    // which shows that an active period replaces the year.
    auto calendar = kindAndYear (3, 2016);
    calendar.useCalendar = true;
    calendar.start = day (2024, 3, 1);
    calendar.end = day (2024, 3, 31);

    // In the cases below trg 1 asks for country 185, 2 for the other countries with drzavaeu=1, 4
    // for drzavaeu=0, and 0 sets no market and leaves the choice to drzava.
    auto market = [] (int trg, int tip = 3, int leto = 2024)
    {
        auto f = kindAndYear (tip, leto);
        f.useCountry = true;
        f.trg = trg;
        return f;
    };
    auto party = [] (int id)
    {
        auto f = kindAndYear (3, 2024);
        f.useParty = true;
        f.partyId = id;
        return f;
    };
    // With 0 days the condition is dnicezrok>0, and the status is bounded as well, from 30 up to
    // but not including 60.
    auto due = kindAndYear (3, -1);
    due.useDue = true;
    due.dueDays = "0";
    auto label = kindAndYear (3, -1);
    // The label is compared in upper case and its quote is doubled for SQL, so o'b turns into
    // '%O''B%'.
    label.oznaka = "o'b";
    auto country = market (0);
    country.drzava = 40;
    // The values are set but useCountry, useParty and useDue stay false. The flags decide, so this
    // filter must give the same kind of tail as one that holds nothing but a kind.
    auto closedSections = kindAndYear (13, -1);
    closedSections.trg = 1;
    closedSections.partyId = 7;
    closedSections.dueDays = "3";

    struct Case
    {
        const char* what;
        il::Filter filter;
        juce::String tail;
    };
    // Kind 3 stands for 0 or 2, and 13 for 10 or 12, while other kinds are compared directly. When
    // the kind is the only condition left, LIMIT 1 cuts the list to the document with the highest
    // id. Party 1 is treated as no party, so it adds no condition.
    const Case cases[] = {
        { "kind pair issued", kindAndYear (3, 2016), " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2016 ORDER BY r.id DESC" },
        { "kind pair received", kindAndYear (13, 2024), " WHERE (r.tip=10 OR r.tip=12) AND r.leto=2024 ORDER BY r.id DESC" },
        { "one kind", kindAndYear (12, 2024), " WHERE r.tip=12 AND r.leto=2024 ORDER BY r.id DESC" },
        { "no kind", kindAndYear (-1, 2024), " WHERE r.leto=2024 ORDER BY r.id DESC" },
        { "period", calendar, " WHERE (r.tip=0 OR r.tip=2) AND " + start + " AND " + end + " ORDER BY r.id DESC" },
        { "home market", market (1), " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 AND drzavaid=185 ORDER BY r.id DESC" },
        { "EU market", market (2),
          " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 AND drzavaid!=185 AND drzavaeu=1 ORDER BY r.id DESC" },
        { "export market", market (4), " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 AND drzavaeu=0 ORDER BY r.id DESC" },
        { "no market", market (0), " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 ORDER BY r.id DESC" },
        { "no market and only the kind", market (0, 3, -1), " WHERE (r.tip=0 OR r.tip=2) ORDER BY r.id DESC LIMIT 1" },
        { "country", country, " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 AND drzavaid=40 ORDER BY r.id DESC" },
        { "default party", party (1), " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 ORDER BY r.id DESC" },
        { "a party", party (7), " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 AND r.kupecracun=7 ORDER BY r.id DESC" },
        { "due days", due, " WHERE (r.tip=0 OR r.tip=2) AND dnicezrok>0 AND r.status<60 AND r.status>=30 ORDER BY r.id DESC" },
        { "quote in the label", label, " WHERE (r.tip=0 OR r.tip=2) AND UPPER(CASE WHEN r.status<20 AND r.tip IN (0,1,2) THEN '' ELSE r.oznaka END) LIKE '%O''B%' ORDER BY r.id DESC" },
        { "closed sections add nothing", closedSections, " WHERE (r.tip=10 OR r.tip=12) ORDER BY r.id DESC LIMIT 1" },
        { "only the kind", kindAndYear (3, -1), " WHERE (r.tip=0 OR r.tip=2) ORDER BY r.id DESC LIMIT 1" },
    };
    for (const auto& c : cases)
    {
        const auto where = il::buildWhere (c.filter);
        // Stops here if there is no tail, because the next line dereferences it.
        ASSERT_TRUE (where.tail.has_value()) << c.what;
        EXPECT_EQ (*where.tail, c.tail) << c.what;
        EXPECT_EQ (where.usedCalendar, c.filter.useCalendar) << c.what;
    }

    // With neither kind nor year there is no condition at all, and the tail stays empty instead of
    // selecting the whole table; a caller has to check it before running a query.
    const auto nothing = il::buildWhere (kindAndYear (-1, -1));
    EXPECT_FALSE (nothing.tail.has_value());
}

// Only what a year at most, or the newest document, narrows is read where it is asked; anything
// else may reach over every year the database holds.
TEST (InvoiceListWhere, AListThatMayReachOverMoreThanAYearSaysSo)
{
    // The year is -1, so the length of the period alone decides. Both days count: 1 March to 31
    // March is 31 days.
    auto period = [] (juce::Time first, juce::Time last)
    {
        auto f = kindAndYear (3, -1);
        f.useCalendar = true;
        f.start = first;
        f.end = last;
        return f;
    };
    auto withoutYear = [] (auto change)
    {
        auto f = kindAndYear (3, -1);
        change (f);
        return f;
    };
    // Same changes as in withoutYear, but within 2024; the pairs of cases show that the year, not
    // the extra condition, makes the difference.
    auto withYear = [] (auto change)
    {
        auto f = kindAndYear (3, 2024);
        change (f);
        return f;
    };
    struct Case
    {
        const char* what;
        il::Filter filter;
        bool acrossYears;
    };
    // The limit is 366 days with both ends counted. From 1 March 2023 to the end of that year is
    // 306 days, and January and February 2024 add 60, which makes 366; one day more, 1 March 2024,
    // goes over it.
    const Case cases[] = {
        { "a year", kindAndYear (3, 2024), false },
        { "only the kind: the newest document", kindAndYear (3, -1), false },
        { "a month", period (day (2024, 3, 1), day (2024, 3, 31)), false },
        { "a leap year's 366 days", period (day (2024, 1, 1), day (2024, 12, 31)), false },
        { "a year from any day, 366 days", period (day (2023, 3, 1), day (2024, 2, 29)), false },
        { "367 days", period (day (2023, 3, 1), day (2024, 3, 1)), true },
        { "twenty years", period (day (2007, 1, 1), day (2026, 12, 31)), true },
        { "a label without a year", withoutYear ([] (il::Filter& f) { f.oznaka = "2016"; }), true },
        { "a label within the year", withYear ([] (il::Filter& f) { f.oznaka = "2016"; }), false },
        { "a party without a year", withoutYear ([] (il::Filter& f) { f.useParty = true; f.partyId = 7; }), true },
        { "days past due without a year", withoutYear ([] (il::Filter& f) { f.useDue = true; f.dueDays = "30"; }), true },
        { "a country within the year", withYear ([] (il::Filter& f) { f.useCountry = true; f.drzava = 40; }), false },
    };
    for (const auto& c : cases)
    {
        const auto where = il::buildWhere (c.filter);
        ASSERT_TRUE (where.tail.has_value()) << c.what;
        EXPECT_EQ (where.acrossYears, c.acrossYears) << c.what;
    }
}

// A list reads the columns it shows, the ones it reads of every row itself, and the result
// columns its conditions name; never the amounts, which come from the lines.
TEST (InvoiceListColumns, WhatAListReadsBesideWhatItShows)
{
    // These seven are expected in every case, whatever is shown. That is why the new list's six
    // columns add only Leto and Kupec: oznaka, Rok and Placano are already here, and Skupaj is an
    // amount.
    const juce::StringArray own { "id", "tip", "status", "glavna", "oznaka", "Rok", "Placano" };
    auto with = [&own] (juce::StringArray more)
    {
        auto all = own;
        all.addArray (more);
        return all;
    };
    struct Case
    {
        const char* what;
        juce::StringArray shown;
        juce::String tail;
        juce::StringArray read;
    };
    const Case cases[] = {
        { "nothing shown", {}, " WHERE r.leto=2024 ORDER BY r.id DESC", own },
        { "the new list's columns", { "Leto", "oznaka", "Rok", "Kupec", "Skupaj", "Placano" }, " WHERE r.leto=2024",
          with ({ "Leto", "Kupec" }) },
        { "the amounts only", { "DDV", "Znesek", "Skupaj" }, " WHERE r.leto=2024", own },
        { "days past due and the market", {},
          " WHERE (r.tip=0 OR r.tip=2) AND dnicezrok>0 AND drzavaid!=185 AND drzavaeu=1 ORDER BY r.id DESC",
          with ({ "drzavaid", "drzavaeu", "dnicezrok" }) },
        { "a table's own column is no result column", {}, " WHERE " + getSqlDatumDDV (">=", "2024-01-01 00:00:00", "r"), own },
    };
    for (const auto& c : cases)
    {
        // Both lists are sorted before they are compared, so this test fixes which columns are
        // read but not their order. A duplicate would still show, as the lists would differ in
        // length.
        auto read = il::columnsToRead (c.shown, c.tail);
        auto expected = c.read;
        read.sort (false);
        expected.sort (false);
        EXPECT_EQ (read, expected) << c.what;
    }

    // Read whole, the narrow SELECT is the full one without the amounts it leaves to the lines.
    auto everything = il::columnNames();
    EXPECT_EQ (everything.size(), 38);
    // The full SELECT carries the three amounts as NULL columns, to be filled in later. With that
    // piece of text removed it has to match the narrow SELECT character for character, so a column
    // added to one has to reach the other.
    EXPECT_EQ (il::selectOf (everything), il::selectText().replace ("NULL AS DDV,NULL AS Znesek,NULL AS Skupaj,", ""));
    // Even an empty list of columns reads the id, since a SELECT needs something to select and the
    // amounts are matched to documents by it.
    EXPECT_TRUE (il::selectOf ({}).startsWith ("SELECT r.id AS id FROM racun AS r "));
}

TEST (InvoiceListWhere, SelectWritesItsNumbersAsDigitsAndStoredDefaultsGiveTheFirstQuery)
{
    const auto& select = il::selectText();
    EXPECT_TRUE (select.startsWith ("SELECT r.id AS id,r.glavna,r.tip,"));
    // The amounts are the documents' own totals, written after the rows are read.
    EXPECT_FALSE (select.contains ("postavka"));
    // Compared as exact text, runs of spaces included, so reformatting the SQL breaks this line
    // without changing what the query does.
    EXPECT_TRUE (select.contains ("CASE WHEN r.tip IN (0,2) THEN     r.datumopravila  ELSE     r.datumprejeto  END AS datumddv"));
    EXPECT_TRUE (select.endsWith ("LEFT JOIN drzava ON drzava.id=s1.drzava"));

    // Nothing has been stored in these settings, so load returns its defaults: the expected tail
    // shows kind 3 for the issued list and the current year.
    vtest::TestSettings settings;
    const auto stored = il::StoredFilters::load (settings.user(), il::Mode::issued);
    il::Filter f;
    f.tip = stored.tip;
    f.leto = *il::yearFromText (stored.leto);
    // Without a stored year, the current one: what was just issued is listed.
    EXPECT_EQ (*il::buildWhere (f).tail, " WHERE (r.tip=0 OR r.tip=2) AND r.leto=" + juce::String (juce::Time::getCurrentTime().getYear())
                                             + " ORDER BY r.id DESC");
}

// ---- The same states on stored documents

class InvoiceListQueryTest : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        // One buyer in country 185, one in 40, one in 215 and one in 999. The last matches none of
        // the three market conditions: documents 4 and 6 belong to that buyer and turn up only
        // where no market is asked for.
        exec ("INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Doma',185,8),(11,'Dunaj',40,8),"
              "(12,'New York',215,8),(13,'Nikjer',999,8)");
        // id, kind, status, year, buyer, label, date, service date, received date, due date
        doc (1, 0, 30, 2024, 10, "R-1", "2024-03-02 09:00:00", "2024-03-01 00:00:00", "NULL", "2099-01-01");
        // The service dates sit on the edges of March: document 1 at its first midnight, 2 in its
        // last second, 5 at the midnight after it and 6 in the last second before it. A bound that
        // is off by one second changes the result of the period case.
        doc (2, 2, 40, 2024, 11, "O'B-1", "2024-03-05 09:00:00", "2024-03-31 23:59:59", "NULL", "2020-01-01");
        doc (3, 1, 30, 2024, 12, "Ponudba Ab-Mix", "2024-03-10 09:00:00", "NULL", "NULL", "NULL");
        doc (4, 6, 30, 2024, 13, "P-4", "2024-03-20 09:00:00", "NULL", "NULL", "NULL");
        doc (5, 0, 60, 2024, 12, "R-5", "2024-03-02 09:00:00", "2024-04-01 00:00:00", "NULL", "2020-01-01");
        doc (6, 0, 40, 2024, 13, "R-6", "2024-03-02 09:00:00", "2024-02-29 23:59:59", "NULL", "NULL");
        // Its service date is in January and its received date on 31 March, so it falls in the
        // March period only if a received document goes by the day it came in.
        doc (7, 10, 30, 2024, 11, "PR-7", "2024-01-02 09:00:00", "2024-01-01 00:00:00", "2024-03-31 12:00:00", "2020-01-01");
        // The only document of 2023 has the highest id. It therefore stays out of every list for
        // 2024, yet comes first where only the kind is given, which shows that "newest" means the
        // id and not the date.
        doc (8, 0, 30, 2023, 10, "R-8", "2023-03-02 09:00:00", "2023-03-02 00:00:00", "NULL", "2020-01-01");
    }

    void doc (int id, int tip, int status, int leto, int kupec, const juce::String& oznaka, const juce::String& datum,
              const juce::String& opravila, const juce::String& prejeto, const juce::String& valuta)
    {
        // The word NULL passes through unquoted and becomes an SQL null; anything else is quoted,
        // with inner quotes doubled, as the label O'B-1 needs.
        auto q = [] (const juce::String& v) { return v == "NULL" ? v : "'" + v.replace ("'", "''") + "'"; };
        exec ("INSERT INTO racun(id,tip,status,leto,kupecracun,oznaka,datum,datumopravila,datumprejeto,datumvalute) VALUES ("
              + juce::String (id) + "," + juce::String (tip) + "," + juce::String (status) + "," + juce::String (leto) + ","
              + juce::String (kupec) + "," + q (oznaka) + "," + q (datum) + "," + q (opravila) + "," + q (prejeto) + ","
              + q (valuta) + ")");
    }

    // Runs the complete query that buildWhere and selectText make together, so a tail that names a
    // column the SELECT does not offer fails here, although the text comparisons above would
    // accept it.
    juce::String listed (const il::Filter& f)
    {
        const auto where = il::buildWhere (f);
        if (! where.tail.has_value())
            return "no query";
        // The list is newest first; the cases name their documents in id order.
        auto listedIds = juce::StringArray::fromTokens (ids (il::selectText() + *where.tail), ",", {});
        // Compared as numbers, because as text 10 would come before 2.
        std::sort (listedIds.begin(), listedIds.end(), [] (const juce::String& a, const juce::String& b)
                   { return a.getIntValue() < b.getIntValue(); });
        return listedIds.joinIntoString (",");
    }
};

TEST_F (InvoiceListQueryTest, FilterStatesSelectTheirDocuments)
{
    // Every document is from 2023 or 2024, so with the year 2016 in force the list would be empty;
    // the five expected ids show that the period takes its place.
    auto period = kindAndYear (-1, 2016);
    period.useCalendar = true;
    period.start = day (2024, 3, 1);
    period.end = day (2024, 3, 31);

    // The year 2024 is kept, which is why the home market gives document 1 alone: document 8 has
    // the same buyer but belongs to 2023.
    auto market = [] (int trg)
    {
        auto f = kindAndYear (-1, 2024);
        f.useCountry = true;
        f.trg = trg;
        return f;
    };
    auto label = [] (const char* text)
    {
        auto f = kindAndYear (-1, -1);
        f.oznaka = text;
        return f;
    };
    auto party = [] (int id)
    {
        auto f = kindAndYear (-1, 2024);
        f.useParty = true;
        f.partyId = id;
        return f;
    };
    // Documents 2, 7 and 8 were due in 2020 and have a status from 30 to below 60. Document 5 was
    // due then too but has status 60, document 1 is due in 2099, and 3, 4 and 6 have no due date,
    // so nothing can be past it.
    auto due = kindAndYear (-1, -1);
    due.useDue = true;
    due.dueDays = "0";

    struct Case
    {
        const char* what;
        il::Filter filter;
        juce::String ids;
    };
    const Case cases[] = {
        { "issued pair of the year", kindAndYear (3, 2024), "1,2,5,6" },
        { "received pair of the year", kindAndYear (13, 2024), "7" },
        { "quotations", kindAndYear (1, 2024), "3" },
        // By VAT date: service date for 0 and 2, received date for 10, document date for 1 and 6;
        // the first day from midnight, the last day up to the next midnight.
        { "period", period, "1,2,3,4,7" },
        { "home market", market (1), "1" },
        { "EU market", market (2), "2,7" },
        { "export market", market (4), "3,5" },
        { "any market", market (0), "1,2,3,4,5,6,7" },
        { "lower case label in mixed case", label ("ab-m"), "3" },
        { "a quote in the label", label ("O'B"), "2" },
        { "default party", party (1), "1,2,3,4,5,6,7" },
        { "a party", party (11), "2,7" },
        { "past due, issued to partly paid", due, "2,7,8" },
        { "only the kind: the newest", kindAndYear (3, -1), "8" },
        { "nothing to filter", kindAndYear (-1, -1), "no query" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (listed (c.filter), c.ids) << c.what;
}

// A stop asked while the rows themselves are read breaks the statement off inside the database:
// a read that would never end gives nothing back, and the connection serves the next read.
TEST_F (InvoiceListQueryTest, AStopAskedWhileTheRowsAreReadBreaksTheReadOff)
{
    // The recursion has no end condition, so COUNT(*) never finishes and the statement can end
    // only by being broken off. If the stop did not reach the database, this test would hang
    // rather than fail.
    const juce::String endless = " WHERE (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT COUNT(*) FROM c) > 0";
    int asked = 0;
    SQLtoXml q;
    // The callback returns true to go on. Calls with a total above 0 are let through uncounted; of
    // the others the first 49 go on and the 50th asks for the stop.
    const auto rows = il::fetchColumns (q, endless, il::columnsToRead ({ "oznaka" }, endless), [&asked] (int, int total)
    {
        // Go on for a while during the read, then stop.
        return total > 0 || ++asked < 50;
    });
    EXPECT_EQ (rows, nullptr);
    // Exactly 50 means that the callback was asked during the read, and not once more after it had
    // said stop.
    EXPECT_EQ (asked, 50);
    // Uses the same query object again, so a stop that remained in force on it or on its
    // connection would make this read fail.
    EXPECT_NE (il::fetch (q, " WHERE r.leto=2024 ORDER BY r.id DESC"), nullptr) << q.lastError;
}

// Read with only some of its columns, a list holds in each row exactly those cells (and the
// amounts), each as the full read holds it, in the full read's order; its COLUMNS are the full
// read's, so the header and everything that finds a column by its place read them as before.
TEST_F (InvoiceListQueryTest, ANarrowReadHoldsTheFullReadsCellsOfItsColumnsAndNoOthers)
{
    // Documents 1, 2 and 5 get lines and the rest have none, so the comparison covers filled and
    // empty amounts. The second has a discount and another rate.
    exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (1,1,2,10.5,0,7),(2,1,1,3.33,10,3),(5,1,4,1.25,0,7)");
    // Document 2 gets values in columns that doc() leaves out, and one explicit NULL, so the cells
    // compared are not all defaults.
    exec ("UPDATE racun SET kupecdostava=11,avtor=10,nacinplacila=2,nacindostave=1,placanavrednost=5,kopija=1,fubprem=NULL WHERE id=2");
    struct Case
    {
        const char* what;
        juce::StringArray shown;
        juce::String tail;
    };
    // The last case names dnicezrok and drzavaid in its conditions without showing them.
    // columnsToRead has to add both, or the narrow SELECT would not offer what its own WHERE asks
    // for.
    const Case cases[] = {
        { "the new list's columns", { "Leto", "oznaka", "Rok", "Kupec", "Skupaj", "Placano" }, " WHERE r.leto=2024 ORDER BY r.id DESC" },
        { "every column", il::columnNames(), " WHERE r.leto=2024 ORDER BY r.id DESC" },
        { "conditions on result columns", { "Naslov", "Avtor", "Dostava", "Placilo", "oznakapp", "kopija" },
          " WHERE dnicezrok>0 AND drzavaid!=185 ORDER BY r.id" },
    };
    for (const auto& c : cases)
    {
        SQLtoXml q;
        const auto names = il::columnsToRead (c.shown, c.tail);
        const auto narrow = il::fetchColumns (q, c.tail, names);
        // The full read runs on the same query object while the narrow result is still needed, so
        // a fetched result must not depend on what the object holds at the moment.
        const auto full = il::fetch (q, c.tail);
        ASSERT_NE (narrow, nullptr) << c.what << ": " << q.lastError;
        ASSERT_NE (full, nullptr) << c.what;
        // Each column in its place under its name; one read says what the full read says of it.
        auto* fullColumn = full->getChildByName ("COLUMNS")->getFirstChildElement();
        // All 38 columns are described however few were read, which keeps each one at its place.
        // The count is checked before the walk, in which fullColumn moves on in step with the
        // narrow list.
        ASSERT_EQ (narrow->getChildByName ("COLUMNS")->getNumChildElements(), 38) << c.what;
        for (auto* column : narrow->getChildByName ("COLUMNS")->getChildIterator())
        {
            ASSERT_NE (fullColumn, nullptr) << c.what;
            EXPECT_EQ (column->getStringAttribute ("columnId"), fullColumn->getStringAttribute ("columnId")) << c.what;
            EXPECT_EQ (column->getStringAttribute ("name"), fullColumn->getStringAttribute ("name")) << c.what;
            // A column that was not read has to agree only in id and name. For one that was read
            // the whole description counts, including the order of its attributes, because false
            // tells isEquivalentTo not to ignore it.
            if (names.contains (column->getStringAttribute ("name")))
                EXPECT_TRUE (column->isEquivalentTo (fullColumn, false)) << c.what << ": " << column->toString();
            fullColumn = fullColumn->getNextElement();
        }

        auto* fullRows = full->getChildByName ("DATA");
        auto* narrowRows = narrow->getChildByName ("DATA");
        // At least two rows are required, since with none the loops below would compare nothing
        // and still pass.
        ASSERT_GT (fullRows->getNumChildElements(), 1) << c.what;
        ASSERT_EQ (narrowRows->getNumChildElements(), fullRows->getNumChildElements()) << c.what;
        // Both reads use the same conditions and the same order, so row and wide stay on the same
        // document as long as they advance together.
        auto* wide = fullRows->getFirstChildElement();
        for (auto* row : narrowRows->getChildIterator())
        {
            for (int a = 0; a < row->getNumAttributes(); ++a)
            {
                const auto name = row->getAttributeName (a);
                EXPECT_TRUE (names.contains (name) || name == "DDV" || name == "Znesek" || name == "Skupaj") << c.what << ": " << name;
                // The days past due count from each statement's own "now": the two reads differ
                // by the moments between them.
                if (name == "dnicezrok")
                    EXPECT_NEAR (row->getAttributeValue (a).getDoubleValue(), wide->getDoubleAttribute (name), 1.0 / 24)
                        << c.what;
                else
                    EXPECT_EQ (row->getAttributeValue (a), wide->getStringAttribute (name)) << c.what << ": " << name;
            }
            // The loop above catches cells that should not be there or differ; this one catches
            // requested cells that are absent.
            for (const auto& name : names)
                EXPECT_TRUE (row->hasAttribute (name)) << c.what << ": " << name;
            wide = wide->getNextElement();
        }
    }
}

// ---- Amounts per VAT method

class InvoiceListAmountsTest : public invtest::InvoiceFixture
{
protected:
    /** A document with lines "kolicina:cena:ddv[:rabat]". */
    void invoice (int id, int metoda, const juce::StringArray& lines, int popust = 0)
    {
        // Each document is of kind 0, status 30 and year 2024; only the VAT method and the
        // discount on the whole document vary.
        exec ("INSERT INTO racun(id,tip,status,metoda,popust,leto) VALUES (" + juce::String (id) + ",0,30,"
              + juce::String (metoda) + "," + juce::String (popust) + ",2024)");
        for (const auto& l : lines)
        {
            // The text holds the discount last so that it can be left out, while the INSERT wants
            // it before the rate, hence parts[3] ahead of parts[2]. "3:0.1:7:10" is quantity 3,
            // price 0.1, rate id 7 and 10 % off; without the fourth part the discount is 0.
            auto parts = juce::StringArray::fromTokens (l, ":", {});
            exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (" + juce::String (id) + ",1,"
                  + parts[0] + "," + parts[1] + "," + (parts.size() > 3 ? parts[3] : juce::String ("0")) + ","
                  + parts[2] + ")");
        }
    }

public:
    // Public because PrintTo, a free function, has to name the type. The defaulted comparison
    // covers all three texts, so EXPECT_EQ checks a document in one step.
    struct Listed
    {
        juce::String ddv, znesek, skupaj;
        bool operator== (const Listed&) const = default;
    };

protected:
    Listed listed (int id)
    {
        SQLtoXml q;
        auto* tree = q.sqlQuery (il::selectText() + " WHERE r.id=" + juce::String (id));
        // The order matters: selectText returns the amounts as NULL, and fillTotals then writes
        // them into the rows. If any step fails, the result is "missing", which equals no expected
        // amount and so shows up as a failure.
        if (tree == nullptr || ! il::fillTotals (q, q.getData()) || q.getData() == nullptr || q.getData()->getFirstChildElement() == nullptr)
            return { "missing", "missing", "missing" };
        auto* row = q.getData()->getFirstChildElement();
        auto text = [row] (const char* column)
        {
            const auto v = row->getStringAttribute (column);
            // An empty cell stays empty instead of turning into 0.00, which keeps a document
            // without lines apart from one that adds up to zero. Other values pass through Amount
            // and come out with two decimals.
            return v.isEmpty() ? juce::String() : Amount::fromColumn (*row, column).toSql();
        };
        return { text ("DDV"), text ("Znesek"), text ("Skupaj") };
    }
};

// Found by the test framework when a comparison fails, so that the message shows the three amounts
// and not the raw bytes of the struct.
void PrintTo (const InvoiceListAmountsTest::Listed& l, std::ostream* os)
{
    *os << "(DDV " << l.ddv << ", Znesek " << l.znesek << ", Skupaj " << l.skupaj << ")";
}

TEST_F (InvoiceListAmountsTest, VatFollowsTheDocumentsMethod)
{
    struct Case
    {
        int metoda;
        juce::StringArray lines;
        Listed expected;
    };
    // Method 1 rounds the VAT once: 0.055 + 0.055 + 0.0285 = 0.1385 gives 0.14. Method 2 rounds
    // per rate: 0.11 and 0.0285 give 0.11 + 0.03 = 0.14. Method 0 rounds per line: 0.06 + 0.06 +
    // 0.03 = 0.15, and 7 gives the same results as 0. The net amount is rounded per line under
    // each method, so three lines of 0.125 give 0.39, and the total is net plus VAT.
    const Case cases[] = {
        // Two lines of 0.25 at 22 % and one of 0.30 at 9.5 %.
        { 1, { "1:0.25:7", "1:0.25:7", "1:0.30:3" }, { "0.14", "0.80", "0.94" } },
        { 2, { "1:0.25:7", "1:0.25:7", "1:0.30:3" }, { "0.14", "0.80", "0.94" } },
        { 0, { "1:0.25:7", "1:0.25:7", "1:0.30:3" }, { "0.15", "0.80", "0.95" } },
        { 7, { "1:0.25:7", "1:0.25:7", "1:0.30:3" }, { "0.15", "0.80", "0.95" } },
        // One line of each: 0.0835 once, or 0.06 + 0.03 rounded per rate or per line.
        { 1, { "1:0.25:7", "1:0.30:3" }, { "0.08", "0.55", "0.63" } },
        { 2, { "1:0.25:7", "1:0.30:3" }, { "0.09", "0.55", "0.64" } },
        { 0, { "1:0.25:7", "1:0.30:3" }, { "0.09", "0.55", "0.64" } },
        // Three 0.125 lines: the VAT of the unrounded 0.375, not of the rounded 0.39.
        { 1, { "1:0.125:7", "1:0.125:7", "1:0.125:7" }, { "0.08", "0.39", "0.47" } },
        // A corrective invoice rounds its halves away from zero as well.
        { 1, { "-1:0.125:7", "-1:0.125:7", "-1:0.125:7" }, { "-0.08", "-0.39", "-0.47" } },
        { 0, { "-1:0.125:7" }, { "-0.03", "-0.13", "-0.16" } },
        { 1, {}, { "", "", "" } },
    };
    int id = 100;
    for (const auto& c : cases)
    {
        // The id goes up before each use, so the cases are documents 101 onwards in one database
        // and their lines do not mix.
        invoice (++id, c.metoda, c.lines);
        EXPECT_EQ (listed (id), c.expected) << "method " << c.metoda << " lines " << c.lines.joinIntoString (" ");
    }
}

TEST_F (InvoiceListAmountsTest, EveryDocumentEqualsItsOwnTotals)
{
    // The seed is fixed and std::mt19937 gives the same sequence everywhere, so a failing document
    // fails again on the next run with the same lines.
    std::mt19937 random (63);
    const int rates[] = { 7, 3, 4, 12 };
    // Goes with rates by position: id 7 is 22 %, 3 is 9.5 %, 4 is 8 % and 12 is 0 %. One index
    // picks from both arrays, so a new rate has to be added to each at the same place.
    const double stopnje[] = { 22, 9.5, 8, 0 };
    for (int id = 1000; id < 1080; ++id)
    {
        const int metoda = (int) (random() % 3);
        // The discount on the whole document is 0, 5, 10 or 15 %.
        const int popust = (int) (random() % 4) * 5;
        // Every fourth document is a corrective one: its quantities are negative.
        const int sign = id % 4 == 0 ? -1 : 1;
        // Every line is kept twice, as numbers for the direct calculation and as text for the
        // database; both have to describe the same line or the comparison means nothing.
        std::vector<RacunTotals::Line> lines;
        juce::StringArray stored;
        const int n = 1 + (int) (random() % 6);
        for (int i = 0; i < n; ++i)
        {
            const int k = sign * ((int) (random() % 5) + 1);
            // The count starts at 5, so no price is zero or negative and the sign of a line comes
            // from its quantity alone.
            const auto cena = Quantity::fromCount ((std::int64_t) (random() % 200000) + 5);
            const int rabat = (int) (random() % 3) * 10;
            const int r = (int) (random() % 4);
            // The price is stored through its own toSql text, so the database gets the value that
            // the direct calculation uses.
            stored.add (juce::String (k) + ":" + cena.toSql() + ":" + juce::String (rates[r]) + ":" + juce::String (rabat));
            RacunTotals::Line line;
            line.kolicina = Quantity::fromUnits (k);
            line.cena = cena;
            line.rabat = Percent::fromUnits (rabat);
            line.stopnja = *Percent::fromStoredDouble (stopnje[r]);
            line.ddvId = rates[r];
            lines.push_back (line);
        }
        invoice (id, metoda, stored, popust);
        const auto totals = RacunTotals::compute (lines, Percent::fromUnits (popust), metoda);
        // The amounts after the document's discount are the ones listed, and the total is their
        // sum rather than a calculation of its own.
        const Listed expected { totals.ddvPopust.toSql(), totals.vsotaPopust.toSql(),
                                (totals.vsotaPopust + totals.ddvPopust).toSql() };
        EXPECT_EQ (listed (id), expected) << "document " << id << " method " << metoda << " lines "
                                          << stored.joinIntoString (" ") << " discount " << popust;
    }
}

// Prices an older version stored with more than ten decimals, some at a half of the tenth, some
// large: the list reads each as the document's page reads it from the stored row.
TEST_F (InvoiceListAmountsTest, StoredPricesOfManyDecimalsListAsTheDocumentReadsThem)
{
    // Several prices sit around a half of the tenth decimal: 0.12345678904999 just below it,
    // 0.12345678905 on it. 5e-11 is such a half next to zero, and 1e-11 is well under it.
    const char* prices[] = { "0.12345678904999", "0.12345678905", "2.00000000005", "-3.00000000004999", "99999.99999999995",
                             "150000.123456789012", "1234567.00000000005", "0.1", "1e-11", "5e-11" };
    int id = 3000;
    for (const char* cena : prices)
    {
        ++id;
        // The remainder of the id runs through the three methods. Two lines with different rates,
        // a line discount on one of them and 5 % off the document let a difference in the price
        // reach every stage of the calculation.
        invoice (id, id % 3, { juce::String ("3:") + cena + ":7:10", juce::String ("1:") + cena + ":3" }, 5);
        SQLtoXml q;
        // The expected amounts are read back from the same stored document, so this test demands
        // that both ways agree and does not itself say which way a half is rounded.
        const auto own = vindoro::storedRacunTotals (q, id);
        const Listed expected { own.ddvPopust.toSql(), own.vsotaPopust.toSql(), (own.vsotaPopust + own.ddvPopust).toSql() };
        EXPECT_EQ (listed (id), expected) << "price " << cena;
    }
}

// A list longer than one read of lines: every listed document gets the totals of its own lines,
// and the lines of a document not listed count nowhere.
TEST_F (InvoiceListAmountsTest, ALongListIsFilledWholeFromItsOwnDocumentsLines)
{
    // Makes 4500 documents, 5001 to 9500, in one statement.
    exec ("WITH RECURSIVE k(i) AS (SELECT 5001 UNION ALL SELECT i + 1 FROM k WHERE i < 9500) "
          "INSERT INTO racun(id,tip,status,metoda,popust,leto) SELECT i,0,30,0,0,2024 FROM k");
    // Each document gets one line priced at its id in hundredths: 5001 costs 50.01. Any amount
    // that lands on the wrong document is therefore visible, and rate 12 adds no VAT, so net and
    // total are equal.
    exec ("WITH RECURSIVE k(i) AS (SELECT 5001 UNION ALL SELECT i + 1 FROM k WHERE i < 9500) "
          "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) SELECT i,1,1,i*0.01,0,12 FROM k");
    // A million more on document 9500, the one the filter below leaves out. Lines counted for the
    // wrong document would change a total beyond doubt.
    exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (9500,1,1000,1000,0,12)");
    SQLtoXml q;
    const auto tree = il::fetch (q, " WHERE r.id<9500 AND r.leto=2024 ORDER BY r.id DESC");
    ASSERT_NE (tree, nullptr) << q.lastError;
    int rows = 0;
    for (auto* row : tree->getChildByName ("DATA")->getChildIterator())
    {
        // Documents below 5001 were not made by this test, so nothing is expected of their
        // amounts.
        const int id = row->getIntAttribute ("id");
        if (id < 5001)
            continue;
        ++rows;
        const auto own = Amount::fromHundredths (id);
        EXPECT_EQ (Amount::fromColumn (*row, "Znesek").toSql(), own.toSql()) << id;
        EXPECT_EQ (Amount::fromColumn (*row, "DDV").toSql(), "0.00") << id;
        EXPECT_EQ (Amount::fromColumn (*row, "Skupaj").toSql(), own.toSql()) << id;
    }
    // 5001 to 9499 is 4499 documents. Without this count, a list that came back short would pass
    // the checks in the loop.
    EXPECT_EQ (rows, 4499);
}

// A line without a VAT rate, or naming a rate the database no longer holds, lists as the
// document's own page reads it: a line without VAT.
TEST_F (InvoiceListAmountsTest, ALineWithoutAStoredRateListsAsTheDocumentReadsIt)
{
    // One document under method 1 without a discount and one under method 2 with 10 %, so the
    // missing rate is met both in a single sum and in a sum per rate.
    exec ("INSERT INTO racun(id,tip,status,metoda,popust,leto) VALUES (4001,0,30,1,0,2024),(4002,0,30,2,10,2024)");
    // Document 4001 has 20.00 at 22 % and 5.00 with no rate, which makes 25.00 net and 4.40 VAT.
    // In 4002 the rate id 999 belongs to no stored rate, while its other line has a valid one.
    exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (4001,1,2,10,0,7),(4001,1,1,5,0,NULL),"
          "(4002,1,1,3.5,0,999),(4002,1,3,1.25,0,3)");
    for (int id : { 4001, 4002 })
    {
        SQLtoXml q;
        const auto own = vindoro::storedRacunTotals (q, id);
        const Listed expected { own.ddvPopust.toSql(), own.vsotaPopust.toSql(), (own.vsotaPopust + own.ddvPopust).toSql() };
        EXPECT_EQ (listed (id), expected) << id;
    }
}

// A list of thousands of documents writes no log line per document: the method line belongs to
// a document's own calculation, and a list's load would write thousands of them.
TEST_F (InvoiceListAmountsTest, FillingTheListsAmountsWritesNoLinePerDocument)
{
    for (int id = 6001; id <= 6040; ++id)
        invoice (id, id % 3, { "1:0.25:7", "2:1.5:3" });
    // Started after the documents are written, so only what the list's load logs is looked at.
    vtest::LogCapture log;
    SQLtoXml q;
    const auto tree = il::fetch (q, " WHERE r.id>6000 ORDER BY r.id");
    ASSERT_NE (tree, nullptr) << q.lastError;
    // All 40 rows have to be there, otherwise the absence of log lines could simply mean that
    // nothing was loaded.
    EXPECT_EQ (tree->getChildByName ("DATA")->getNumChildElements(), 40);
    EXPECT_FALSE (log.contains ("metoda:")) << log.lines().joinIntoString ("\n");
}

// ---- Totals, colours, fields

TEST (InvoiceListTotals, RowsGoToPaidInTimeAndOverdue)
{
    // A fixed day, so that 1 June is past due and 1 July is not, whenever the test runs.
    const auto now = day (2024, 6, 15);
    struct Case
    {
        const char* what;
        int status;
        // These texts go to Totals::add in this order: net, VAT, paid amount and due date. The
        // expected values follow in pairs of net and VAT.
        const char *e, *v, *p, *rok;
        const char *open, *openVat, *intime, *intimeVat, *paid, *paidVat;
    };
    // A part payment is split in the ratio of net to VAT: 10 paid of 122 is 8.20 net and 1.80 VAT,
    // which leaves 91.80 and 20.20. The due date then decides whether the rest is overdue or in
    // time, and without a date it is overdue. A status below 30 or a net amount of zero counts
    // nowhere, not even as paid.
    const Case cases[] = {
        { "fully paid", 60, "100", "22", "122", "2024-06-01", "0.00", "0.00", "0.00", "0.00", "100.00", "22.00" },
        { "partly paid, overdue", 50, "100", "22", "10", "2024-06-01", "91.80", "20.20", "0.00", "0.00", "8.20", "1.80" },
        { "partly paid, in time", 50, "100", "22", "10", "2024-07-01", "0.00", "0.00", "91.80", "20.20", "8.20", "1.80" },
        { "corrective, partly paid", 50, "-100", "-22", "-61", "2024-07-01", "0.00", "0.00", "-50.00", "-11.00", "-50.00", "-11.00" },
        { "unpaid without a due date", 30, "10", "2.20", "0", "", "10.00", "2.20", "0.00", "0.00", "0.00", "0.00" },
        { "cancelled", 26, "100", "22", "0", "2024-07-01", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00" },
        { "being issued", 20, "100", "22", "0", "2024-07-01", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00" },
        { "zero amount", 30, "0", "5", "5", "2024-07-01", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00" },
    };
    for (const auto& c : cases)
    {
        il::Totals t;
        t.add (c.status, money (c.e), money (c.v), money (c.p), c.rok, now);
        EXPECT_EQ (t.openNet.toSql(), c.open) << c.what;
        EXPECT_EQ (t.openVat.toSql(), c.openVat) << c.what;
        EXPECT_EQ (t.intimeNet.toSql(), c.intime) << c.what;
        EXPECT_EQ (t.intimeVat.toSql(), c.intimeVat) << c.what;
        EXPECT_EQ (t.paidNet.toSql(), c.paid) << c.what;
        EXPECT_EQ (t.paidVat.toSql(), c.paidVat) << c.what;
        // The two paid parts must add up to the payment to the cent, so rounding the split may not
        // gain or lose anything. Rows that are not counted must give zero here.
        EXPECT_EQ ((t.paidNet + t.paidVat).toSql(), c.status < 30 || money (c.e).isZero() ? "0.00" : money (c.p).toSql()) << c.what;
    }
}

TEST (InvoiceListTotals, ResultRowsSkipDeletedAndStatuslessRowsAndAnEmptyListIsZero)
{
    juce::XmlElement data ("DATA");
    auto add = [&] (const char* attributes)
    {
        // Turns "name=value;name=value" into one row, with each pair as an attribute, in the form
        // ofRows reads.
        auto* row = data.createNewChildElement ("ITEM");
        for (const auto& pair : juce::StringArray::fromTokens (attributes, ";", {}))
            row->setAttribute (pair.upToFirstOccurrenceOf ("=", false, false), pair.fromFirstOccurrenceOf ("=", false, false));
    };
    // The tiny excess in the net amount is the kind of noise a floating-point column returns; it
    // has to be read as 100.00.
    add ("status=60;Znesek=100.00000000000001;DDV=22;Placano=122;Rok=2024-01-01 00:00:00");
    add ("status=30;Znesek=50;DDV=11;Rok=2024-01-01 00:00:00;deleted=1");
    add ("Znesek=50;DDV=11");
    add ("status=30;Znesek=0.1;DDV=0.02;Rok=2099-01-01 00:00:00");
    const auto t = il::Totals::ofRows (&data, day (2024, 6, 15));
    EXPECT_EQ (t.paidNet.toSql(), "100.00");
    EXPECT_EQ (t.intimeNet.toSql(), "0.10");
    EXPECT_EQ (t.intimeVat.toSql(), "0.02");
    // The deleted row is past due and would add 50 here, and so would the row without a status if
    // it were taken for an unpaid one, as it has no due date. Zero shows that both were skipped.
    EXPECT_TRUE (t.openNet.isZero());

    // A null list is allowed and gives zero in all six sums.
    const auto empty = il::Totals::ofRows (nullptr, day (2024, 6, 15));
    for (auto a : { empty.openNet, empty.openVat, empty.intimeNet, empty.intimeVat, empty.paidNet, empty.paidVat })
        EXPECT_EQ (a.toText(), Amount().toText());
}

TEST (InvoiceListColours, RowColourByStatusAndDueDate)
{
    // One day either way of the current time leaves no doubt about which side of it a due date
    // falls on, although the text keeps whole seconds only.
    const auto now = juce::Time::getCurrentTime();
    const auto tomorrow = (now + juce::RelativeTime::days (1)).formatted ("%Y-%m-%d %H:%M:%S");
    const auto yesterday = (now - juce::RelativeTime::days (1)).formatted ("%Y-%m-%d %H:%M:%S");
    struct Case
    {
        int status;
        juce::String rok;
        juce::uint32 argb;
        float alpha;
    };
    // The due date is tried with status 30 and 40, where a date still to come gives 0.2 and a past
    // one 0.5. A text that is no date counts as past. The unlisted codes 99 and 0 come out as
    // opaque white. The colour itself is always fully opaque, as the strength is returned
    // separately in alpha.
    const Case cases[] = {
        { 10, {}, 0xff0000ff, 0.4f },        { 20, {}, 0xff0000ff, 0.3f },      { 26, {}, 0xff808080, 0.3f },
        { 30, tomorrow, 0xffff0000, 0.2f },  { 30, yesterday, 0xffff0000, 0.5f }, { 40, tomorrow, 0xffff0000, 0.2f },
        { 40, "no date", 0xffff0000, 0.5f }, { 41, {}, 0xff800080, 0.5f },      { 50, {}, 0xffff0000, 0.4f },
        { 51, {}, 0xff800080, 0.45f },       { 60, {}, 0xff008000, 0.3f },      { 61, {}, 0xff800080, 0.2f },
        { 99, {}, 0xffffffff, 1.0f },        { 0, {}, 0xffffffff, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto colour = il::rowColour (c.status, c.rok, now);
        EXPECT_EQ (colour.colour.getARGB(), c.argb) << "status " << c.status << " " << c.rok;
        EXPECT_FLOAT_EQ (colour.alpha, c.alpha) << "status " << c.status << " " << c.rok;
    }
}

TEST (InvoiceListFields, YearTextKindClampsSumsAndKindNames)
{
    // The accepted years run from 1 to 2499, so 0 and 2500 are the nearest ones refused. A text
    // that is no number is refused as well, and not read as 0.
    for (const char* refused : { "0", "2500", "abc", "-3" })
        EXPECT_FALSE (il::yearFromText (refused).has_value()) << refused;
    EXPECT_EQ (il::yearFromText ("1"), 1);
    EXPECT_EQ (il::yearFromText ("2499"), 2499);
    // An empty field is valid and means no year, the same -1 that leaves the condition out of the
    // query.
    EXPECT_EQ (il::yearFromText (""), -1);

    // A stored kind that a list does not offer falls back to that list's pair, 3 for issued and 13
    // for received; one that it offers stays. The base mode changes nothing.
    EXPECT_EQ (il::clampStoredKind (12, il::Mode::issued), 3);
    EXPECT_EQ (il::clampStoredKind (2, il::Mode::issued), 2);
    EXPECT_EQ (il::clampStoredKind (3, il::Mode::received), 13);
    EXPECT_EQ (il::clampStoredKind (12, il::Mode::received), 12);
    EXPECT_EQ (il::clampStoredKind (12, il::Mode::base), 12);

    EXPECT_EQ (il::sumOfTexts ({ "1,50", "2,25" }).toSql(), "3.75");
    // Decimals beyond the second are cut off, not rounded: 1.509 counts as 1.50, and with -0.50
    // that makes 1.00, where rounding would give 1.01. Comma and point both work, and an empty
    // text adds nothing.
    EXPECT_EQ (il::sumOfTexts ({ "1.509", "-0,50", "" }).toSql(), "1.00");

    EXPECT_EQ (il::kindName (13), juce::translate ("Invoice2") + " & " + juce::translate ("OtherInvoice2"));
    EXPECT_EQ (il::kindName (6), juce::translate ("Prenosnica"));
    // A kind without a name gives an empty text rather than an error or a key.
    EXPECT_EQ (il::kindName (5), "");
}

TEST (InvoiceListFields, StoredFiltersRoundTripUnderTheGivenName)
{
    vtest::TestSettings settings;
    auto& s = settings.user();
    // The two keys hold different kinds to show which one a mode reads. The received list returns
    // 13, which can only be the 3 under tip2 after clamping, as 12 would have stayed 12. The base
    // mode returns 12 and so reads tip.
    s.setValue ("PregledBazeRacun:tip2", 3);
    s.setValue ("PregledBazeRacun:tip", 12);
    EXPECT_EQ (il::StoredFilters::load (s, il::Mode::received).tip, 13);
    EXPECT_EQ (il::StoredFilters::load (s, il::Mode::issued).tip, 3);
    EXPECT_EQ (il::StoredFilters::load (s, il::Mode::base).tip, 12);

    il::StoredFilters f;
    f.tip = 1;
    f.leto = "2023";
    f.oznaka = "x";
    f.useCalendar = true;
    f.startDate = "2024-03-01 00:00:00";
    f.endDate = "2024-03-31 00:00:00";
    f.drzava = 40;
    f.trg = 2;
    f.useCountry = true;
    f.partyId = 7;
    f.useParty = true;
    f.dueDays = "5";
    f.useDue = true;
    // Saved under another name than the one used above, and in issued mode; here the kind is
    // written under tip, not tip2.
    f.save (s, "PregledPrenosnic", il::Mode::issued);
    // Gathers the key names written under that prefix, so the comparison below notices a key that
    // is missing and also one that should not be there.
    juce::StringArray written;
    for (const auto& key : s.getAllProperties().getAllKeys())
        if (key.startsWith ("PregledPrenosnic:"))
            written.add (key.fromFirstOccurrenceOf (":", false, false));
    written.sort (false);
    // These names are what load looks for in settings already stored, so renaming one would lose
    // the user's saved filter.
    EXPECT_EQ (written.joinIntoString (","),
               "drzava,enddate,leto,oznaka,rokplacila,startdate,strankaid,tip,trg,usecalendar,usedrzava,userok,usestranka");
    EXPECT_EQ (s.getValue ("PregledPrenosnic:startdate"), "2024-03-01 00:00:00");
    // A flag is stored so that it reads back as the number 1.
    EXPECT_EQ (s.getIntValue ("PregledPrenosnic:usedrzava"), 1);
}
