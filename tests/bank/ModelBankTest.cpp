// A model bank: a truth of payments on one or two own accounts over some weeks, the statements a
// bank issues of it in every form it may send them, grouped into files at random and imported in
// a random order through the real import on a real database file. Afterwards every true payment is
// booked once, nothing was asked where the balances and facts decide, and every stored statement
// keeps the bank's balances of one of its issues, with rows only of that issue's entries.
// CI runs a fixed set of seeds; VINDORO_MODEL_BANK_SEEDS=n runs n seeds from
// VINDORO_MODEL_BANK_FIRST_SEED (default 1) and prints the smallest failing set each failure
// shrinks to.
#include "bank/Banka.h"
#include "bank/CamtWriter.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

using juce::String;
using juce::StringArray;

namespace model_bank
{
using namespace camt_writer;

constexpr const char* kPayerR = "SI56191000000000151";
constexpr const char* kSupplier = "SI56191000000000248";

juce::Time timeOf (const String& day)
{
    return juce::Time (day.substring (0, 4).getIntValue(), day.substring (5, 7).getIntValue() - 1, day.substring (8, 10).getIntValue(), 12, 0);
}

String plusDays (const String& day, int days) { return (timeOf (day) + juce::RelativeTime::days (days)).formatted ("%Y-%m-%d"); }

bool weekend (const String& day)
{
    const int weekday = timeOf (day).getDayOfWeek();
    return weekday == 0 || weekday == 6;
}

String lastOfMonth (const String& day)
{
    auto last = day.substring (0, 8) + "28";
    while (plusDays (last, 1).substring (5, 7) == day.substring (5, 7))
        last = plusDays (last, 1);
    return last;
}

/** One true payment on an own account: the entry as the bank writes it where nothing is written
    otherwise, and the day it was booked on. */
struct Payment
{
    int id = 0, account = 0;
    Entry entry;
    String day;
};

/** One statement the bank issued, with the true payment behind each of its entries. */
struct Issued
{
    Stmt stmt;
    std::vector<int> payments;
    String form;
};

/** What one seed draws: the statements issued and the files they come in, in the order imported
    (each file its statements' places among `issued`, in file order). */
struct Draw
{
    std::vector<Payment> truth;
    std::vector<Issued> issued;
    std::vector<std::vector<size_t>> files;
    String version;
};

class Drawing
{
public:
    explicit Drawing (std::uint32_t seed) : random (seed) {}

    Draw draw()
    {
        Draw d;
        d.version = StringArray { "02", "04", "08" }[pick (3)];
        const String start = chance (2) ? "2026-11-16" : "2026-11-23";
        const int days = 14 + 7 * pick (2);
        const int accounts = 1 + pick (2);
        for (int a = 0; a < accounts; ++a)
            issueAccount (d, a, start, days);
        groupIntoFiles (d);
        return d;
    }

private:
    std::mt19937 random;
    int next = 0;

    int pick (int n) { return (int) (random() % (std::uint32_t) n); }
    bool chance (int oneIn) { return pick (oneIn) == 0; }

    /** The day's payments: customers paying (sometimes one twice alike in every fact), a supplier
        paid, the bank's charges of one amount; a value day now and then the day before. */
    std::vector<Payment> paymentsOf (int account, const String& day)
    {
        std::vector<Payment> out;
        const int n = weekend (day) ? (chance (6) ? 1 : 0) : pick (5);
        for (int i = 0; i < n; ++i)
        {
            Payment p;
            p.id = ++next;
            p.account = account;
            p.day = day;
            auto& e = p.entry;
            e.bookingDay = day;
            e.valueDay = chance (5) ? plusDays (day, -1) : day;
            const int kind = pick (6);
            if (kind < 3)
            {
                static const char* const payers[][2] = { { "Kupec P", kPayerP }, { "Kupec Q", kPayerQ }, { "Vinoteka R d.o.o.", kPayerR } };
                e.payer = payers[kind][0];
                e.account = payers[kind][1];
                static const char* const amounts[] = { "125.00", "60.00", "20.00", "35.50" };
                e.amount = chance (2) ? String (amounts[pick (4)]) : amountText (100 + pick (90000));
                e.reference = "SI00 " + String (p.id);
                e.text = "Racun " + String (p.id);
            }
            else if (kind < 5)
            {
                e.debit = true;
                e.payer = "Dobavitelj S";
                e.account = kSupplier;
                e.amount = amountText (500 + pick (50000));
                e.reference = "SI00 9" + String (p.id);
                e.text = "Steklenice " + String (p.id);
            }
            else
                e = bankCharge (e.bookingDay, e.valueDay);
            out.push_back (p);
            // The same payment twice, alike in every fact: a customer paying an invoice again.
            if (kind < 3 && chance (8))
            {
                auto twin = p;
                twin.id = ++next;
                out.push_back (twin);
            }
        }
        return out;
    }

    static long long movementOf (const Payment& p) { return p.entry.debit ? -centsOf (p.entry.amount) : centsOf (p.entry.amount); }

    /** Every form this account's bank issues over the days from `start`. */
    void issueAccount (Draw& d, int account, const String& start, int days)
    {
        const String own = account == 0 ? kOwn : kOwnB;
        const String tag = account == 0 ? "A" : "B";
        const bool calendarDays = chance (3);
        const bool giveRefs = chance (2);
        // Enough in the account that the balances stay in credit, as the writer writes them.
        long long balance = 5000000 + 1000 * pick (100);
        std::map<String, long long> openingOf;   // the balance each day opens with
        std::vector<Payment> all;
        std::vector<Payment> pending;            // booked on days without a statement of their own
        String pendingFrom;
        int legal = 1;
        for (int n = 0; n < days; ++n)
        {
            const auto day = plusDays (start, n);
            openingOf[day] = balance;
            auto today = paymentsOf (account, day);
            for (auto& p : today)
                if (giveRefs)
                    p.entry.acctSvcrRef = "B" + String (p.id);
            all.insert (all.end(), today.begin(), today.end());
            for (const auto& p : today)
                balance += movementOf (p);
            if (pending.empty())
                pendingFrom = day;
            pending.insert (pending.end(), today.begin(), today.end());
            // A bank of business-day statements puts the weekend's entries on Monday's.
            if ((! calendarDays && weekend (day)) || pending.empty())
                continue;
            issueDay (d, own, tag, day, openingOf[pendingFrom], pending, legal);
            pending.clear();
        }
        for (const auto& p : all)
            d.truth.push_back (p);

        // Weeks, Monday to Sunday, and the months the days touch, each with its period or known
        // from its balances' days alone.
        const auto period = [&] (const String& label, const String& from, const String& to, const String& form) {
            Issued s;
            s.form = form;
            s.stmt.id = label;
            s.stmt.day = from;
            s.stmt.account = own;
            s.stmt.opening = openingOf.count (from) > 0 ? openingOf[from] : openingOf.begin()->second;
            for (const auto& p : all)
                if (p.day >= from && p.day <= to)
                {
                    s.stmt.entries.push_back (p.entry);
                    s.payments.push_back (p.id);
                }
            // A week and the month that hold the same entries from the same balance are one
            // movement for all the facts tell: the bank sends either, never both as the same.
            const auto same = [&] (const Issued& other) {
                return other.stmt.account == own && other.stmt.opening == s.stmt.opening && other.payments == s.payments
                       && (other.form.startsWith ("week") || other.form.startsWith ("month"));
            };
            if (s.stmt.entries.empty() || std::any_of (d.issued.begin(), d.issued.end(), same))
                return;
            if (chance (2))
            {
                s.stmt.from = from;
                s.stmt.to = to;
            }
            else
            {
                s.stmt.openingDay = plusDays (from, -1);
                s.stmt.closingDay = to;
                s.form << " by balances";
            }
            d.issued.push_back (s);
            maybeReexport (d, d.issued.back());
        };
        for (int w = 0; w < days / 7; ++w)
            if (chance (2))
            {
                const auto monday = plusDays (start, 7 * w);
                period ("TED-" + tag + "-" + monday.substring (5).replace ("-", ""), monday, plusDays (monday, 6), "week");
            }
        std::set<String> months;
        for (int n = 0; n < days; ++n)
            months.insert (plusDays (start, n).substring (0, 8) + "01");
        for (const auto& first : months)
            if (chance (2))
                period ("MES-" + tag + "-" + first.substring (5, 7), first, lastOfMonth (first), "month");
    }

    /** The day's statements: its final (or the day in two runs, the second opening where the
        first closed), a fetch during the day before it, the final opening with the day before's
        closing (PRCD) now and then. */
    void issueDay (Draw& d, const String& own, const String& tag, const String& day, long long opening, const std::vector<Payment>& payments, int& legal)
    {
        const auto label = "IZP-" + tag + "-" + day.substring (5).replace ("-", "");
        const auto statement = [&] (const String& id, long long from, size_t first, size_t last, const String& form) {
            Issued s;
            s.form = form;
            s.stmt.id = id;
            s.stmt.day = day;
            s.stmt.account = own;
            s.stmt.opening = from;
            for (size_t i = first; i < last; ++i)
            {
                s.stmt.entries.push_back (payments[i].entry);
                s.payments.push_back (payments[i].id);
            }
            return s;
        };
        long long afterFirst = opening;
        const size_t half = payments.size() / 2;
        for (size_t i = 0; i < half; ++i)
            afterFirst += movementOf (payments[i]);
        if (payments.size() >= 2 && chance (5))
        {
            for (const auto& [part, from, to] : { std::tuple<int, size_t, size_t> { 1, 0, half }, { 2, half, payments.size() } })
            {
                auto run = statement (label + "-" + String (part), part == 1 ? opening : afterFirst, from, to, "run " + String (part));
                run.stmt.legal = String (legal++);
                d.issued.push_back (run);
                maybeReexport (d, d.issued.back());
            }
            return;
        }
        if (payments.size() >= 2 && chance (4))
            d.issued.push_back (statement ("INTRADAY-" + tag + "-" + day.substring (5).replace ("-", ""), opening, 0, half, "fetch"));
        auto dayFinal = statement (label, opening, 0, payments.size(), "final");
        dayFinal.stmt.legal = String (legal++);
        if (chance (4))
        {
            dayFinal.stmt.openingBalance = "PRCD";
            dayFinal.stmt.openingDay = plusDays (day, -1);
            dayFinal.form << " PRCD";
        }
        d.issued.push_back (dayFinal);
        maybeReexport (d, d.issued.back());
    }

    /** Now and then the statement exported again: under a new label and electronic number with
        the legal number kept, the bank's references given where it gave none, the payers' names
        written in capitals where an account names them. */
    void maybeReexport (Draw& d, const Issued& original)
    {
        if (! chance (4))
            return;
        auto again = original;
        again.form << " re-export";
        if (original.stmt.legal.isNotEmpty() && chance (2))
            again.stmt.id = original.stmt.id + "-E";
        again.stmt.electronic = String (100 + pick (900));
        const bool capitals = chance (2);
        for (size_t i = 0; i < again.stmt.entries.size(); ++i)
        {
            auto& e = again.stmt.entries[i];
            if (e.acctSvcrRef.isEmpty())
                e.acctSvcrRef = "B" + String (again.payments[i]);
            if (capitals && e.account.isNotEmpty())
                e.payer = e.payer.toUpperCase();
        }
        d.issued.push_back (again);
    }

    /** Files of one to four statements, drawn from the issued ones shuffled, imported in a
        shuffled order of their own. */
    void groupIntoFiles (Draw& d)
    {
        std::vector<size_t> order (d.issued.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle (order.begin(), order.end(), random);
        for (size_t at = 0; at < order.size();)
        {
            const size_t n = std::min (order.size() - at, (size_t) (1 + pick (4)));
            d.files.emplace_back (order.begin() + (long) at, order.begin() + (long) (at + n));
            at += n;
        }
        std::shuffle (d.files.begin(), d.files.end(), random);
    }
};

/** The key a booked row and a true payment are compared by: own account, side, amount, the
    payment reference and the value day. */
String keyOf (const String& account, const Entry& e)
{
    return account + " " + (e.debit ? "D" : "C") + " " + String (centsOf (e.amount)) + " " + e.reference.removeCharacters (" ") + " " + e.valueDay;
}

String describe (const Issued& s)
{
    String out;
    out << s.stmt.id << " [" << s.form << "] " << (s.stmt.account == kOwn ? "A" : "B") << " " << s.stmt.day;
    if (s.stmt.from.isNotEmpty())
        out << " " << s.stmt.from << ".." << s.stmt.to;
    if (s.stmt.legal.isNotEmpty())
        out << " legal " << s.stmt.legal;
    long long closing = s.stmt.opening;
    for (const auto& e : s.stmt.entries)
        closing += e.debit ? -centsOf (e.amount) : centsOf (e.amount);
    out << " " << amountText (s.stmt.opening) << " -> " << amountText (closing) << ":";
    for (size_t i = 0; i < s.stmt.entries.size(); ++i)
    {
        const auto& e = s.stmt.entries[i];
        out << "\n      #" << s.payments[i] << " " << (e.debit ? "-" : "+") << e.amount << " " << e.payer << " " << e.reference << " booked "
            << e.bookingDay << " value " << e.valueDay << (e.acctSvcrRef.isNotEmpty() ? " ref " + e.acctSvcrRef : String());
    }
    return out;
}

String describe (const Draw& d)
{
    String out ("camt.053.001." + d.version);
    for (size_t f = 0; f < d.files.size(); ++f)
    {
        out << "\n  file " << (int) f + 1 << ":";
        for (auto i : d.files[f])
            out << "\n    " << describe (d.issued[i]);
    }
    return out;
}

/** Imports the draw's files in their order into a fresh database: what went wrong, empty when the
    books hold the truth. */
StringArray faultsOf (const Draw& d, const juce::File& xsd, const juce::File& kept = {})
{
    StringArray faults;
    vtest::FreshDatabase database;
    const auto db = database.file();
    if (! vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1),(1,1,'" + kOwnB + "',1)"))
        return { "the own accounts not written" };
    vtest::TempFolder temporary;
    const auto folder = kept != juce::File() && kept.createDirectory() ? kept : temporary.file ("files");
    folder.createDirectory();
    std::multiset<String> expected;
    std::set<int> imported;
    for (size_t f = 0; f < d.files.size(); ++f)
    {
        File file;
        for (auto i : d.files[f])
        {
            file.statements.push_back (d.issued[i].stmt);
            for (size_t e = 0; e < d.issued[i].payments.size(); ++e)
                if (imported.insert (d.issued[i].payments[e]).second)
                    expected.insert (keyOf (d.issued[i].stmt.account, d.issued[i].stmt.entries[e]));
        }
        const auto xml = folder.getChildFile ("file" + String ((int) f + 1) + ".xml");
        if (! xml.replaceWithText (camt (d.version, file)))
            return { "file not written" };
        if (xsd.existsAsFile())
            if (const auto errors = schemaErrors (xsd, xml); ! errors.empty())
                faults.add ("file " + String ((int) f + 1) + " not valid: " + String (errors));
        try
        {
            Banka banka (xml);
            int count = 0;
            banka.saveNakazila (&count, 0, nullptr);
            for (const auto& s : banka.getSuspects())
                faults.add ("file " + String ((int) f + 1) + " asks of " + s.statement + ": " + s.item.amount.toSql() + " " + s.item.trIme + " "
                            + s.item.ref + (s.wholeStatement ? " (the whole statement, as " + s.storedStatement + ")" : String())
                            + (s.correction ? " (a correction)" : String()));
        }
        catch (const std::exception& e)
        {
            faults.add ("file " + String ((int) f + 1) + " refused: " + e.what());
        }
    }

    // Every true payment booked once.
    std::multiset<String> booked;
    for (const auto& row : vtest::rowsOf (db, "SELECT o.iban||' '||(CASE WHEN t.breme<>0 THEN 'D' ELSE 'C' END)||' '||"
                                              "CAST(round((t.breme+t.dobro)*100) AS INTEGER)||' '||replace(t.sklic,' ','')||' '||substr(t.datum,1,10) "
                                              "FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek JOIN iban o ON o.id=b.iban"))
        booked.insert (row);
    std::set<String> keys (expected.begin(), expected.end());
    keys.insert (booked.begin(), booked.end());
    for (const auto& key : keys)
        if (const auto want = expected.count (key), got = booked.count (key); want != got)
            faults.add (key + ": " + String ((int) got) + " booked for " + String ((int) want));

    // Every stored statement keeps the balances of one of its issues, its rows that issue's entries.
    for (const auto& row : vtest::rowsOf (db, "SELECT b.oznaka||'|'||b.bankref||'|'||o.iban||'|'||coalesce((SELECT group_concat(replace(t.sklic,' ','')||'/'||"
                                              "CAST(round((t.breme+t.dobro)*100) AS INTEGER),';') FROM transakcija t WHERE t.bizpisek=b.id),'') "
                                              "FROM bizpisek b JOIN iban o ON o.id=b.iban WHERE b.id>1"))
    {
        const auto parts = StringArray::fromTokens (row, "|", {});
        const auto facts = StringArray::fromTokens (parts[1], "\x1f", {});
        const auto rows = StringArray::fromTokens (parts[3], ";", {});
        bool kept = false;
        for (const auto& s : d.issued)
        {
            if (s.stmt.id != parts[0] || s.stmt.account != parts[2])
                continue;
            long long closing = s.stmt.opening;
            std::multiset<String> entries;
            for (const auto& e : s.stmt.entries)
            {
                closing += e.debit ? -centsOf (e.amount) : centsOf (e.amount);
                entries.insert (e.reference.removeCharacters (" ") + "/" + String (centsOf (e.amount)));
            }
            bool within = true;
            for (const auto& r : rows)
                if (auto at = entries.find (r); at != entries.end())
                    entries.erase (at);
                else
                    within = false;
            kept = kept || (within && facts.size() > 6 && facts[5].getLargeIntValue() == s.stmt.opening && facts[6].getLargeIntValue() == closing);
        }
        if (! kept)
            faults.add ("stored statement " + parts[0] + " keeps " + (facts.size() > 6 ? amountText (facts[5].getLargeIntValue()) + " -> " + amountText (facts[6].getLargeIntValue()) : String ("no balances"))
                        + " with rows " + parts[3] + ", as no issue of it has");
    }
    return faults;
}

/** The draw without the statement at `place` (and without a file it leaves empty). */
Draw without (const Draw& d, size_t file, size_t place)
{
    auto out = d;
    out.files[file].erase (out.files[file].begin() + (long) place);
    if (out.files[file].empty())
        out.files.erase (out.files.begin() + (long) file);
    return out;
}

/** The smallest draw found that still fails: statements left out one by one while it does. */
Draw shrunk (Draw d, const juce::File& xsd)
{
    for (bool smaller = true; smaller;)
    {
        smaller = false;
        for (size_t f = 0; f < d.files.size() && ! smaller; ++f)
            for (size_t i = 0; i < d.files[f].size() && ! smaller; ++i)
                if (auto less = without (d, f, i); ! faultsOf (less, xsd).isEmpty())
                {
                    d = std::move (less);
                    smaller = true;
                }
    }
    return d;
}

/** The seeds CI runs: a few hundred files of every form over both account counts, within its
    time under the sanitizers. */
constexpr std::uint32_t kCiSeeds = 12;
} // namespace model_bank

using namespace model_bank;

TEST (ModelBank, EveryTruePaymentIsBookedOnceWhateverFilesTheBankSends)
{
    const auto* asked = std::getenv ("VINDORO_MODEL_BANK_SEEDS");
    const auto* from = std::getenv ("VINDORO_MODEL_BANK_FIRST_SEED");
    const std::uint32_t first = from != nullptr ? (std::uint32_t) std::strtoul (from, nullptr, 10) : 1;
    const std::uint32_t seeds = asked != nullptr ? (std::uint32_t) std::strtoul (asked, nullptr, 10) : kCiSeeds;
    std::map<String, juce::File> schemas;
    for (const String version : { "02", "04", "08" })
    {
        VTEST_CONFORMANCE_FILE (xsd, "camt053/camt.053.001." + version + ".xsd");
        schemas[version] = xsd;
    }
    int failed = 0;
    for (auto seed = first; seed < first + seeds; ++seed)
    {
        const auto d = Drawing (seed).draw();
        const auto& xsd = schemas[d.version];
        if (faultsOf (d, xsd).isEmpty())
            continue;
        ++failed;
        const auto smallest = shrunk (d, xsd);
        const auto files = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("model-bank-seed-" + String ((int) seed));
        ADD_FAILURE() << "seed " << seed << ", shrunk to (its files in " << files.getFullPathName() << "):\n"
                      << describe (smallest) << "\n  faults:\n    " << faultsOf (smallest, xsd, files).joinIntoString ("\n    ");
    }
    EXPECT_EQ (failed, 0) << "of " << seeds << " seeds from " << first;
}
