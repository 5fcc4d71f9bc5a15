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

// A file of daily statements reads its account's stored statements once, not once a statement:
// the look-ups of the account's statements are as many for thirty days as for three, and each
// statement still finds the stored one of its own day among those it is compared with.
TEST (BookedRecall, AFileReadsItsAccountsStatementsOnceWhateverItsDays)
{
    StoredAlike stored;
    std::map<String, int> storedOn;
    for (int d = 0; d < 61; ++d)
    {
        const auto day = (juce::Time (2026, 9, 1, 12, 0) + juce::RelativeTime::days (d)).formatted ("%Y-%m-%d");
        storedOn[day] = stored.statement (stored.ownA, "IZP-" + day, day);
        stored.booked (storedOn[day], paymentOn ("125", "Kupec P", day));
    }
    const auto statementReadsFor = [&] (int days) {
        std::vector<Banka::Statement> file;
        for (int d = 0; d < days; ++d)
        {
            Banka::Statement s;
            s.datum = (juce::Time (2026, 10, 1, 12, 0) + juce::RelativeTime::days (d)).formatted ("%Y-%m-%d") + " 00:00:00";
            s.oznaka = "IZP-NEW-" + s.datum.substring (0, 10);
            s.items = { paymentOn ("125", "Kupec S", s.datum.substring (0, 10)) };
            file.push_back (s);
        }
        SQLtoXml db;
        int reads = 0;
        const auto counting = [&, inner = lookUpIn (db)] (const String& sql, const std::vector<BoundValue>& values) {
            reads += sql.contains ("FROM bizpisek WHERE iban=?") ? 1 : 0;
            return inner (sql, values);
        };
        const auto known = booked::recall (counting, file, std::vector<int> (file.size(), stored.ownA));
        for (size_t n = 0; n < file.size(); ++n)
        {
            const auto day = file[n].datum.substring (0, 10);
            SCOPED_TRACE (day);
            EXPECT_TRUE (std::any_of (known[n].candidates.begin(), known[n].candidates.end(),
                                      [&] (const auto* c) { return c->id == storedOn[day] && c->rows.size() == 1; }));
        }
        return reads;
    };
    const int forThree = statementReadsFor (3);
    EXPECT_GE (forThree, 1);
    EXPECT_EQ (statementReadsFor (30), forThree);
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

// Inside the write lock an import decides again only where what it read was written meanwhile: an
// entry or a statement on its own account, or a stored statement around its days. Another
// account's entries, or a new account, party or bank (which it reads again on their own), leave
// its decision standing.
TEST (BookedRecall, WhatTheDecisionDidNotReadLeavesItStanding)
{
    struct Case
    {
        const char* what;
        std::function<void (StoredAlike&)> write;
        bool stands;
    };
    const Case cases[] = {
        { "a party, an account and a bank",
          [] (StoredAlike& s) {
              s.add ("INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) VALUES('Kupec Z','',185,8,1)", "stranka");
              s.add ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56020100000007777',1)", "iban");
              s.add ("INSERT INTO banka(stranka,swift,active) VALUES(1,'LJBASI2X',1)", "banka");
          },
          true },
        { "an entry on the other own account's statement", [] (StoredAlike& s) { s.booked (s.statement (s.ownB, "IZP-B", kDay), paymentOn ("125", "Kupec P")); },
          true },
        { "an entry on the own account's statement a year before",
          [] (StoredAlike& s) { s.booked (s.statement (s.ownA, "IZP-OLD", "2025-12-04"), paymentOn ("125", "Kupec P", "2025-12-04")); }, false },
        { "a statement of the own account a year before", [] (StoredAlike& s) { s.statement (s.ownA, "IZP-OLD", "2025-12-04"); }, false },
        { "a statement of the own account on the day", [] (StoredAlike& s) { s.statement (s.ownA, "IZP-D", kDay); }, false },
    };
    Banka::Statement read;
    read.oznaka = "IZP-X";
    read.datum = String (kDay) + " 00:00:00";
    read.items = { paymentOn ("125", "Kupec S") };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StoredAlike stored;
        SQLtoXml db;
        const std::vector<int> accounts { stored.ownA };
        const auto before = booked::writtenStamp (lookUpIn (db), { read }, accounts);
        c.write (stored);
        EXPECT_EQ (before.decisionStands (booked::writtenStamp (lookUpIn (db), { read }, accounts), lookUpIn (db), accounts), c.stands);
    }
}
