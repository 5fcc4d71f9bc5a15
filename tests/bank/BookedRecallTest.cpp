// What an import reads of what was booked before, from a real database: the stored statements
// that may hold a statement's entries, and the entries alike to its own on the account's
// statements, each read once, whether its statement was read whole or not.
#include "bank/BookedEntries.h"
#include "db/SQLtoXml.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using juce::String;
using vindoro::Amount;

namespace booked_recall
{
constexpr const char* kDay = "2026-12-04";

Banka::Item paymentOn (const String& amount, const String& name, const String& day = kDay)
{
    Banka::Item item;
    item.ntry = 1;
    item.amount = Amount::fromHundredths (amount.getLargeIntValue() * 100);
    item.day = item.valueDay = item.bookingDay = item.statementDay = day;
    item.trIme = name;
    item.counterparty = item.trIban = "SI56020100000001033";
    item.ref = "SI0031";
    item.opis = "Racun 31";
    return item;
}

/** The database holding two own accounts' statements; each entry stored as an import keys it. */
struct StoredAlike
{
    vtest::FreshDatabase database;
    int ownA = 0, ownB = 0;

    StoredAlike()
    {
        ownA = add ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56191000000123438',1)", "iban");
        ownB = add ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56033000001232967',1)", "iban");
    }

    int add (const String& sql, const char* table)
    {
        EXPECT_TRUE (vtest::execOn (database.file(), sql));
        return vtest::rowsOf (database.file(), "SELECT MAX(id) FROM " + String (table))[0].getIntValue();
    }

    int statement (int account, const String& label, const String& day)
    {
        return add ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban,bankref) VALUES('" + label + "','" + day + " 00:00:00','" + day + "',"
                        + String (account) + ",'')",
                    "bizpisek");
    }

    int booked (int statementId, const Banka::Item& item)
    {
        return add ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(" + String (statementId) + ",'" + item.opis
                        + "','" + item.day + "','" + item.ref + "',0," + item.amount.toSql() + ",1,'" + item.factsKey() + "')",
                    "transakcija");
    }
};

booked::LookUp lookUpIn (SQLtoXml& db)
{
    return [&db] (const String& sql, const std::vector<BoundValue>& values) {
        db.sqlQuery (sql, values);
        return db.getData();
    };
}

std::vector<int> alikeIds (const std::vector<const booked::StoredEntry*>& entries)
{
    std::vector<int> ids;
    for (const auto* e : entries)
        ids.push_back (e->id);
    return ids;
}
} // namespace booked_recall

using namespace booked_recall;

// The entries alike to a read one: those of the account's statements sharing its side, amount
// and day, in the order of their stored keys, whether their statement was read whole beside (the
// day's) or not (one far off); another account's are not among them. Each is the row as stored.
TEST (BookedRecall, TheEntriesAlikeAreTheAccountsOwnInTheOrderOfTheirKeys)
{
    StoredAlike stored;
    const auto day = stored.statement (stored.ownA, "IZP-D", kDay);
    const auto q = stored.booked (day, paymentOn ("125", "Kupec Q"));
    const auto p = stored.booked (day, paymentOn ("125", "Kupec P"));
    stored.booked (day, paymentOn ("40", "Kupec T"));
    const auto farOff = stored.statement (stored.ownA, "IZP-OLD", "2026-11-20");
    const auto r = stored.booked (farOff, paymentOn ("125", "Kupec PR"));
    const auto other = stored.statement (stored.ownB, "IZP-B", kDay);
    stored.booked (other, paymentOn ("125", "Kupec P"));

    Banka::Statement read;
    read.oznaka = "IZP-X";
    read.datum = String (kDay) + " 00:00:00";
    read.items = { paymentOn ("125", "Kupec S"), paymentOn ("40", "Kupec U"), paymentOn ("7", "Kupec V") };

    SQLtoXml db;
    const auto known = booked::recall (lookUpIn (db), read, stored.ownA);
    ASSERT_EQ (known.candidates.size(), 1u);
    EXPECT_EQ (known.candidates[0]->id, day);
    EXPECT_EQ (known.candidates[0]->rows.size(), 3u);

    // By their keys (the names sort P, PR, Q): not by rows, nor the read statement's first.
    const auto alike = known.alike.of (read.items[0], 0);
    EXPECT_EQ (alikeIds (alike), (std::vector<int> { p, r, q }));
    const std::vector<std::pair<String, String>> asStored { { "IZP-D", "Kupec P" }, { "IZP-OLD", "Kupec PR" }, { "IZP-D", "Kupec Q" } };
    for (size_t i = 0; i < alike.size() && i < asStored.size(); ++i)
    {
        SCOPED_TRACE (alike[i]->id);
        EXPECT_EQ (alike[i]->statement, asStored[i].first);
        EXPECT_EQ (alike[i]->name, asStored[i].second);
        EXPECT_EQ (alike[i]->amount, Amount::fromHundredths (12500));
        EXPECT_EQ (alike[i]->statementId, alike[i]->id == r ? farOff : day);
    }
    EXPECT_EQ (alikeIds (known.alike.of (read.items[0], day)), (std::vector<int> { r }));
    EXPECT_EQ (known.alike.of (read.items[1], 0).size(), 1u);
    EXPECT_TRUE (known.alike.of (read.items[2], 0).empty());
}

// A file reads its account's stored statements once, whatever its days: one look-up of them for
// the stamp and one for the recall, as for a single day, for thirty calendar days and for six
// weeks of business days (a run of days a week, none on Saturday and Sunday); each statement
// still finds the stored one of its own day among those it is compared with.
TEST (BookedRecall, AFileReadsItsAccountsStatementsOnceWhateverItsDays)
{
    StoredAlike stored;
    std::map<String, int> storedOn;
    const auto dayOf = [] (int d) { return (juce::Time (2026, 9, 1, 12, 0) + juce::RelativeTime::days (d)).formatted ("%Y-%m-%d"); };
    for (int d = 0; d < 100; ++d)
    {
        storedOn[dayOf (d)] = stored.statement (stored.ownA, "IZP-" + dayOf (d), dayOf (d));
        stored.booked (storedOn[dayOf (d)], paymentOn ("125", "Kupec P", dayOf (d)));
    }
    struct Shape
    {
        const char* what;
        int days;
        bool businessDays;
    };
    const Shape shapes[] = { { "one day", 1, false }, { "thirty calendar days", 30, false }, { "six weeks of business days", 42, true } };
    int forOneDay = -1;
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        std::vector<Banka::Statement> file;
        for (int d = 32; d < 32 + shape.days; ++d)   // from Monday 2 November
        {
            if (shape.businessDays && (d - 32) % 7 >= 5)
                continue;
            Banka::Statement s;
            s.datum = dayOf (d) + " 00:00:00";
            s.oznaka = "IZP-NEW-" + dayOf (d);
            s.items = { paymentOn ("125", "Kupec S", dayOf (d)) };
            file.push_back (s);
        }
        SQLtoXml db;
        int reads = 0;
        const auto counting = [&, inner = lookUpIn (db)] (const String& sql, const std::vector<BoundValue>& values) {
            reads += sql.contains ("FROM bizpisek WHERE iban=?") ? 1 : 0;
            return inner (sql, values);
        };
        const std::vector<int> accounts (file.size(), stored.ownA);
        booked::writtenStamp (counting, file, accounts);
        const auto known = booked::recall (counting, file, accounts);
        for (size_t n = 0; n < file.size(); ++n)
        {
            const auto day = file[n].datum.substring (0, 10);
            SCOPED_TRACE (day);
            EXPECT_TRUE (std::any_of (known[n].candidates.begin(), known[n].candidates.end(),
                                      [&] (const auto* c) { return c->id == storedOn[day] && c->rows.size() == 1; }));
        }
        if (forOneDay < 0)
            forOneDay = reads;
        EXPECT_GE (reads, 2);
        EXPECT_EQ (reads, forOneDay);
    }
}

// The account's statements are looked up by their days or by the rows read last, never walked one
// by one: of every look-up the stamp, the recall and the stamp's check make of a file on an account
// of years of statements, none scans the statements or the entries, nor reads every statement of
// the account through its index.
TEST (BookedRecall, TheAccountsHistoryIsReadThroughTheIndexOfItsDays)
{
    StoredAlike stored;
    const auto dayOf = [] (int d) { return (juce::Time (2024, 0, 1, 12, 0) + juce::RelativeTime::days (d)).formatted ("%Y-%m-%d"); };
    for (int d = 0; d < 30; ++d)
        stored.booked (stored.statement (stored.ownA, "IZP-" + dayOf (d * 25), dayOf (d * 25)), paymentOn ("125", "Kupec P", dayOf (d * 25)));
    std::vector<Banka::Statement> file;
    for (int d = 0; d < 3; ++d)
    {
        Banka::Statement s;
        s.datum = dayOf (700 + d * 3) + " 00:00:00";
        s.oznaka = "IZP-NEW-" + dayOf (700 + d * 3);
        s.items = { paymentOn ("125", "Kupec S", dayOf (700 + d * 3)) };
        file.push_back (s);
    }
    // A statement of many entries with the bank's references: the look-ups of the keys an earlier
    // version stored them under bind many values, which must not turn the planner to the account.
    for (int e = 0; e < 60; ++e)
    {
        auto item = paymentOn (String (200 + e), "Kupec R", dayOf (700));
        item.ntry = e + 1;
        item.acctSvcrRef = "R-" + String (e);
        file.front().items.push_back (item);
    }
    Banka::Statement undated;
    undated.oznaka = "IZP-NONE";
    undated.items = { paymentOn ("40", "Kupec T") };
    file.push_back (undated);

    SQLtoXml db, plans;
    juce::StringArray walks;
    const auto planned = [&, inner = lookUpIn (db)] (const String& sql, const std::vector<BoundValue>& values) {
        plans.sqlQuery ("EXPLAIN QUERY PLAN " + sql, values);
        if (auto* steps = plans.getData())
            for (auto* step : steps->getChildIterator())
            {
                const auto detail = step->getStringAttribute ("detail");
                const auto scanned = detail.upToFirstOccurrenceOf (" ", false, false) == "SCAN"
                                     && juce::StringArray { "bizpisek", "b", "transakcija", "t" }.contains (detail.fromFirstOccurrenceOf (" ", false, false)
                                                                                                           .upToFirstOccurrenceOf (" ", false, false));
                if (scanned || detail.endsWith ("bizpisek_dni (iban=?)"))
                    walks.add (detail + " in " + sql);
            }
        return inner (sql, values);
    };
    const std::vector<int> accounts (file.size(), stored.ownA);
    const auto before = booked::writtenStamp (planned, file, accounts);
    booked::recall (planned, file, accounts);
    stored.booked (stored.statement (stored.ownA, "IZP-LATER", dayOf (800)), paymentOn ("7", "Kupec V", dayOf (800)));
    before.decisionStands (booked::writtenStamp (planned, file, accounts), planned, accounts);
    EXPECT_TRUE (walks.isEmpty()) << walks.joinIntoString ("\n");
}

// What another workstation changes in a stored statement that a statement of the file is compared
// with changes the stamp taken before the reads, whichever statement of a file of many days reads
// it: a file of three days and a day apart from them, of two own accounts.
TEST (BookedRecall, AStoredStatementChangedMeanwhileChangesTheStamp)
{
    StoredAlike stored;
    const auto onDay = [] (const String& day, const String& label) {
        Banka::Statement s;
        s.oznaka = label;
        s.datum = day + " 00:00:00";
        s.items = { paymentOn ("125", "Kupec S", day) };
        return s;
    };
    const std::vector<Banka::Statement> file { onDay ("2026-12-01", "IZP-1"), onDay ("2026-12-02", "IZP-2"), onDay ("2026-12-03", "IZP-3"),
                                               onDay ("2026-12-20", "IZP-20"), onDay ("2026-12-02", "IZP-B2") };
    const std::vector<int> accounts { stored.ownA, stored.ownA, stored.ownA, stored.ownA, stored.ownB };
    struct Case
    {
        const char* what;
        int account;
        const char* day;
    };
    const Case cases[] = {
        { "the day before the first", stored.ownA, "2026-11-30" },
        { "a day inside", stored.ownA, "2026-12-02" },
        { "the day after the last of the three", stored.ownA, "2026-12-04" },
        { "the day of the one apart", stored.ownA, "2026-12-20" },
        { "the other account's day", stored.ownB, "2026-12-02" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto id = stored.statement (c.account, "IZP-S", c.day);
        SQLtoXml db;
        const auto before = booked::writtenStamp (lookUpIn (db), file, accounts);
        ASSERT_TRUE (vtest::execOn (stored.database.file(), "UPDATE bizpisek SET bankref='S\x1f\x1f\x1f\x1f\x1f" "100\x1f" "200\x1fM\x1f\x1f' WHERE id="
                                                                + String (id)));
        EXPECT_FALSE (before.decisionStands (booked::writtenStamp (lookUpIn (db), file, accounts), lookUpIn (db), accounts));
    }
}

// Inside the write lock an import decides again only where what it read was written meanwhile: a
// stored statement around its days, an entry on a statement it read, or an entry on its own
// account alike to one of its own (the same side, amount and day, or the bank's reference an
// earlier version keyed it by). Another account's entries, a statement or entry of its own account
// it never read, or a new account, party or bank (which it reads again on their own), leave its
// decision standing.
TEST (BookedRecall, WhatTheDecisionDidNotReadLeavesItStanding)
{
    struct Case
    {
        const char* what;
        std::function<void (StoredAlike&, int dayStatement)> write;
        bool stands;
    };
    const Case cases[] = {
        { "a party, an account and a bank",
          [] (StoredAlike& s, int) {
              s.add ("INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) VALUES('Kupec Z','',185,8,1)", "stranka");
              s.add ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56020100000007777',1)", "iban");
              s.add ("INSERT INTO banka(stranka,swift,active) VALUES(1,'LJBASI2X',1)", "banka");
          },
          true },
        { "an entry on the other own account's statement",
          [] (StoredAlike& s, int) { s.booked (s.statement (s.ownB, "IZP-B", kDay), paymentOn ("125", "Kupec P")); }, true },
        { "an entry of another day on the own account's statement a year before",
          [] (StoredAlike& s, int) { s.booked (s.statement (s.ownA, "IZP-OLD", "2025-12-04"), paymentOn ("125", "Kupec P", "2025-12-04")); }, true },
        { "a statement of the own account a year before", [] (StoredAlike& s, int) { s.statement (s.ownA, "IZP-OLD", "2025-12-04"); }, true },
        { "an entry alike on the own account's statement a year before",
          [] (StoredAlike& s, int) { s.booked (s.statement (s.ownA, "IZP-OLD", "2025-12-04"), paymentOn ("125", "Kupec P")); }, false },
        { "an entry under the bank's reference an earlier version keyed it by",
          [] (StoredAlike& s, int) {
              const auto old = s.statement (s.ownA, "IZP-OLD", "2025-12-04");
              auto item = paymentOn ("125", "Kupec S");
              item.acctSvcrRef = "R-31";
              s.add ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(" + String (old) + ",'x','2025-12-04','',0,125,1,'"
                         + item.earlierKeys()[0] + "')",
                     "transakcija");
          },
          false },
        { "an entry of another amount on the stored statement of the day", [] (StoredAlike& s, int day) { s.booked (day, paymentOn ("7", "Kupec V")); }, false },
        { "a statement of the own account on the day", [] (StoredAlike& s, int) { s.statement (s.ownA, "IZP-D", kDay); }, false },
    };
    Banka::Statement read;
    read.oznaka = "IZP-X";
    read.datum = String (kDay) + " 00:00:00";
    read.items = { paymentOn ("125", "Kupec S") };
    read.items[0].acctSvcrRef = "R-31";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StoredAlike stored;
        const auto day = stored.statement (stored.ownA, "IZP-DAY", kDay);
        SQLtoXml db;
        const std::vector<int> accounts { stored.ownA };
        const auto before = booked::writtenStamp (lookUpIn (db), { read }, accounts);
        c.write (stored, day);
        EXPECT_EQ (before.decisionStands (booked::writtenStamp (lookUpIn (db), { read }, accounts), lookUpIn (db), accounts), c.stands);
    }
}
