// A model bank: a truth of payments on one or two own accounts over some weeks, the statements a
// bank issues of it in every form it may send them (now and then a day's statement written wrongly
// and sent again corrected under its legal number), grouped into files at random and imported in a
// random order through the real import on a real database file. What only a misstatement leaves
// to the facts is asked, and answered as a person who knows the truth would. Afterwards every true
// payment is booked once, nothing was asked where the balances and facts decide, and every stored
// statement keeps the bank's balances of one of its issues, with rows only of that issue's entries.
// CI runs a fixed set of seeds, each drawn once with a misstated day only where no week or month
// holds its entries and once with misstated days anywhere; VINDORO_MODEL_BANK_SEEDS=n runs n seeds
// from VINDORO_MODEL_BANK_FIRST_SEED (default 1) and prints the smallest failing set each failure
// shrinks to; VINDORO_MODEL_BANK_FORMS=default or =all (or "periods") draws them one way only, and
// VINDORO_MODEL_BANK_SHRINK=no prints each failing seed's faults at once, to survey many seeds;
// VINDORO_MODEL_BANK_FAULT=twice (missing, extra, asked, refused, balances) shrinks each seed
// to its fault of that kind, where it has one.
#include "bank/Banka.h"
#include "bank/CamtWriter.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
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

/** One statement the bank issued, with the true payment behind each of its entries. A statement
    the bank issued wrongly (`misstated`) writes one of them otherwise than the truth; the bank's
    correction of it (`correcting`) keeps its legal number and writes the truth. */
struct Issued
{
    Stmt stmt;
    std::vector<int> payments;
    String form;
    bool misstated = false, correcting = false;
};

/** What one seed draws: the statements issued and the files they come in, in the order imported
    (each file its statements' places among `issued`, in file order). */
struct Draw
{
    std::vector<Payment> truth;
    std::vector<Issued> issued;
    std::vector<std::vector<size_t>> files;
    String version;
    std::set<int> misstated;   // the payments a misstated statement writes otherwise
};

/** The forms a draw may take beyond the default ones. */
struct Forms
{
    /** A day misstated (and corrected) though a week or a month the bank sends holds its true
        entries beside it. */
    bool misstatedWithinPeriods = false;
    /** The day's fetch sent on a day whose run goes wrong, its entry as wrong as the run's. */
    bool fetchesOfMisstatedDays = true;

    /** "all", "default" (none beyond them), or the names of the forms let through, joined by
        commas ("periods"; "fetches" is let through always). */
    static Forms named (const String& names)
    {
        const auto list = StringArray::fromTokens (names, ",", {});
        return { names == "all" || list.contains ("periods"), true };
    }
};

class Drawing
{
public:
    explicit Drawing (std::uint32_t seed, Forms allowed = {}) : random (seed), variety (seed ^ 0x9e3779b9u), forms (allowed) {}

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
    /** Draws how a statement is written where a bank has more than one way: apart from `random`,
        so that a way added leaves every seed's truth, statements and files as they were. */
    std::mt19937 variety;
    Forms forms;
    int next = 0;

    int pick (int n) { return (int) (random() % (std::uint32_t) n); }
    bool chance (int oneIn) { return pick (oneIn) == 0; }
    bool wayOf (int oneIn) { return variety() % (std::uint32_t) oneIn == 0; }

    /** The day's payments: customers paying (sometimes one twice alike in every fact), a supplier
        paid, the bank's charges of one amount (now and then two alike in every fact); a value day
        now and then the day before. */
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
                // A name with letters beyond ASCII, which some banks write plain.
                const String payers[][2] = { { "Kupec P", kPayerP }, { String::fromUTF8 ("Kmetija Kova\xc4\x8d"), kPayerQ }, { "Vinoteka R d.o.o.", kPayerR } };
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
            // The same payment twice, alike in every fact: a customer paying an invoice again, or
            // the bank charging twice for two orders.
            if ((kind < 3 && chance (8)) || (kind == 5 && chance (4)))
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
        // The weeks and months the bank sends, drawn first: unless the forms allow otherwise, a
        // day it misstates is one no period holds, so that its correction alone tells the truth
        // of it.
        std::vector<bool> weekly;
        for (int w = 0; w < days / 7; ++w)
            weekly.push_back (chance (2));
        std::map<String, bool> monthly;
        for (int n = 0; n < days; ++n)
            monthly.emplace (plusDays (start, n).substring (0, 8) + "01", false);
        for (auto& [first, sent] : monthly)
            sent = chance (2);
        const auto inPeriod = [&] (const String& day) {
            const auto w = (size_t) std::lround ((timeOf (day) - timeOf (start)).inDays()) / 7;
            return (w < weekly.size() && weekly[w]) || monthly[day.substring (0, 8) + "01"];
        };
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
            const bool mayMisstate = forms.misstatedWithinPeriods
                                     || std::none_of (pending.begin(), pending.end(), [&] (const Payment& p) { return inPeriod (p.day); });
            issueDay (d, own, tag, day, openingOf[pendingFrom], pending, legal, mayMisstate);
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
            if (chance (3))
                s = valueDaysAlone (s);
            if (chance (2))
            {
                s.stmt.from = from;
                s.stmt.to = to;
            }
            else
            {
                // Its opening the balance of the day before, under its own code or as the last
                // period's closing (PRCD).
                s.stmt.openingDay = plusDays (from, -1);
                s.stmt.closingDay = to;
                s.form << " by balances";
                if (wayOf (2))
                {
                    s.stmt.openingBalance = "PRCD";
                    s.form << " PRCD";
                }
            }
            d.issued.push_back (s);
            maybeReexport (d, d.issued.back());
        };
        for (int w = 0; w < days / 7; ++w)
            if (weekly[(size_t) w])
            {
                const auto monday = plusDays (start, 7 * w);
                period ("TED-" + tag + "-" + monday.substring (5).replace ("-", ""), monday, plusDays (monday, 6), "week");
            }
        for (const auto& [first, sent] : monthly)
            if (sent)
                period ("MES-" + tag + "-" + first.substring (5, 7), first, lastOfMonth (first), "month");
    }

    /** The day's statements: its final (or the day in two runs, the second opening where the
        first closed), a fetch during the day before it, the final opening with the day before's
        closing (PRCD) now and then. */
    void issueDay (Draw& d, const String& own, const String& tag, const String& day, long long opening, const std::vector<Payment>& payments, int& legal,
                   bool mayMisstate)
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
        // Now and then the day's run writes one entry otherwise than the truth, and the bank
        // sends the day's statement again, corrected, under its legal number.
        std::optional<size_t> wrong;
        Entry written;
        if (mayMisstate && ! payments.empty() && chance (4))
        {
            wrong = (size_t) pick ((int) payments.size());
            written = misstated (payments[*wrong].entry);
            d.misstated.insert (payments[*wrong].id);
        }
        const auto asRun = [&] (Issued s, size_t first) {
            if (wrong && *wrong >= first && *wrong - first < s.stmt.entries.size())
            {
                auto& e = s.stmt.entries[*wrong - first];
                e = Entry (written);
                if (s.stmt.entries.front().bookingDay.isEmpty() && s.stmt.entries.back().bookingDay.isEmpty())
                    e.bookingDay = {};
                s.misstated = true;
                s.form << " misstated";
            }
            return s;
        };
        // A fetch during a day whose run goes wrong is wrong too, and no correction names it.
        if ((! wrong || forms.fetchesOfMisstatedDays) && payments.size() >= 2 && chance (4))
            d.issued.push_back (asRun (statement ("INTRADAY-" + tag + "-" + day.substring (5).replace ("-", ""), opening, 0, half, "fetch"), 0));
        auto dayFinal = statement (label, opening, 0, payments.size(), "final");
        dayFinal.stmt.legal = String (legal++);
        if (chance (4))
        {
            // The day before's closing dated that day, or, as a bank that dates every date of
            // its file on the statement's day, dated this one.
            dayFinal.stmt.openingBalance = "PRCD";
            dayFinal.stmt.openingDay = wayOf (3) ? day : plusDays (day, -1);
            dayFinal.form << (dayFinal.stmt.openingDay == day ? " PRCD on its own day" : " PRCD");
        }
        if (chance (8))
            dayFinal = valueDaysAlone (dayFinal);
        d.issued.push_back (asRun (dayFinal, 0));
        const bool accountAlone = wrong && d.issued.back().stmt.entries[*wrong].payer.isEmpty();
        maybeReexport (d, d.issued.back());
        if (! wrong)
            return;
        auto corrected = dayFinal;
        corrected.form << " correction";
        corrected.correcting = true;
        if (chance (2))
            corrected.stmt.id = label + "-POPR";
        // The payer the wrong run named by its account alone, the correction by its name alone.
        if (auto& e = corrected.stmt.entries[*wrong]; accountAlone && chance (2))
            e.account = {};
        d.issued.push_back (corrected);
    }

    /** The entry as a wrong run writes it: another amount (most often), another value day, the
        payer named by the account alone; at least one of them. */
    Entry misstated (Entry e)
    {
        const bool amount = ! chance (3), valueDay = chance (2), payer = e.account.isNotEmpty() && chance (3);
        if (amount || (! valueDay && ! payer))
        {
            const auto cents = centsOf (e.amount);
            const long long by = 100 * (1 + pick (9));
            e.amount = amountText (cents > by && chance (2) ? cents - by : cents + by);
        }
        if (valueDay)
            e.valueDay = e.valueDay == e.bookingDay ? plusDays (e.bookingDay, -1) : e.bookingDay;
        if (payer)
            e.payer = {};
        return e;
    }

    /** The statement as a bank writes it that gives its entries' value days alone. */
    static Issued valueDaysAlone (Issued s)
    {
        for (auto& e : s.stmt.entries)
            e.bookingDay = {};
        s.form << " value days alone";
        return s;
    }

    /** Now and then the statement exported again: under a new label and electronic number with
        the legal number kept, the bank's references given where it gave none, the payers an
        account names written otherwise (their names in plain capitals) or with one fact alone
        (the account or the name). */
    void maybeReexport (Draw& d, const Issued& original)
    {
        if (! chance (4))
            return;
        auto again = original;
        again.form << " re-export";
        if (original.stmt.legal.isNotEmpty() && chance (2))
            again.stmt.id = original.stmt.id + "-E";
        again.stmt.electronic = String (100 + pick (900));
        const int counterparties = pick (3);
        for (size_t i = 0; i < again.stmt.entries.size(); ++i)
        {
            auto& e = again.stmt.entries[i];
            if (e.acctSvcrRef.isEmpty())
                e.acctSvcrRef = "B" + String (again.payments[i]);
            if (e.account.isEmpty() || e.payer.isEmpty())
                continue;
            if (counterparties == 1)
                e.payer = e.payer.toUpperCase().replace (String::fromUTF8 ("\xc4\x8c"), "C");
            else if (counterparties == 2)
                (chance (2) ? e.payer : e.account) = {};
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

String ownOf (int account) { return account == 0 ? kOwn : kOwnB; }

/** Whether two entries are alike in every fact but the bank's references: a bank renumbers its
    entries when it exports a statement again, so its references alone tell no two payments apart. */
bool alikeButBankReferences (const Entry& a, const Entry& b)
{
    return a.amount == b.amount && a.debit == b.debit && a.bookingDay == b.bookingDay && a.valueDay == b.valueDay && a.payer == b.payer
           && a.account == b.account && a.reference == b.reference && a.text == b.text;
}

/** Whether two entries of a statement that gives value days alone are alike in every fact but
    their value days, a day apart, and the bank's references: which of them the bank booked on a
    day, that statement does not say. */
bool alikeButValuedADayApart (const Entry& a, const Entry& b)
{
    return a.bookingDay.isEmpty() && b.bookingDay.isEmpty() && a.amount == b.amount && a.debit == b.debit && a.payer == b.payer && a.account == b.account
           && a.reference == b.reference && a.text == b.text && std::abs (std::lround ((timeOf (a.valueDay) - timeOf (b.valueDay)).inDays())) == 1;
}

/** The key of each payment as the truth has it, by its id. */
std::map<int, String> truthKeys (const Draw& d)
{
    std::map<int, String> out;
    for (const auto& p : d.truth)
        out[p.id] = keyOf (ownOf (p.account), p.entry);
    return out;
}

/** Per misstated payment, its key as misstated and as true: a row of either is that payment.
    Only the misstated statements among `imported` (places in d.issued) count: one the books never
    read wrote no row under its wrong key, and a row of that key is then another payment's. */
std::map<int, std::pair<String, String>> misstatedKeys (const Draw& d, const std::map<int, String>& truth, const std::set<size_t>& imported)
{
    std::map<int, std::pair<String, String>> out;
    for (const auto at : imported)
        if (const auto& s = d.issued[at]; s.misstated)
            for (size_t i = 0; i < s.payments.size(); ++i)
                if (d.misstated.count (s.payments[i]) > 0)
                    out[s.payments[i]] = { keyOf (s.stmt.account, s.stmt.entries[i]), truth.at (s.payments[i]) };
    return out;
}

/** Every booked row's key, a row booked as misstated counted as the true payment where the true
    one is missing (a fee misstated may share its key with another fee, so no key stands for a
    payment by itself). */
std::multiset<String> bookedKeys (const juce::File& db, const std::map<int, std::pair<String, String>>& misstated,
                                  const std::multiset<String>& expected)
{
    std::multiset<String> booked;
    for (const auto& row : vtest::rowsOf (db, "SELECT o.iban||' '||(CASE WHEN t.breme<>0 THEN 'D' ELSE 'C' END)||' '||"
                                              "CAST(round((t.breme+t.dobro)*100) AS INTEGER)||' '||replace(t.sklic,' ','')||' '||substr(t.datum,1,10) "
                                              "FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek JOIN iban o ON o.id=b.iban"))
        booked.insert (row);
    // Each misstated payment once, until none is left to count: two days misstated in a chain
    // (one payment written under another's true key, that one under a third) leave the middle
    // key as the truth has it, and free it only once the other is counted. A row so counted
    // never adds to what is out of place: a key short of its payments takes it.
    std::set<int> counted;
    for (bool again = true; again;)
    {
        again = false;
        for (const auto& [payment, keys] : misstated)
            if (const auto& [wrong, right] = keys;
                wrong != right && counted.count (payment) == 0 && booked.count (right) < expected.count (right) && booked.count (wrong) > 0)
            {
                booked.erase (booked.find (wrong));
                booked.insert (right);
                counted.insert (payment);
                again = true;
            }
    }
    return booked;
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
        out << "\n      #" << s.payments[i] << " " << (e.debit ? "-" : "+") << e.amount << " " << (e.payer.isEmpty() ? "(no name)" : e.payer)
            << (e.account.isEmpty() ? " (no account)" : "") << " " << e.reference << " booked "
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
    const auto truth = truthKeys (d);
    std::multiset<String> expected;
    std::set<int> imported;
    std::set<size_t> importedStatements;
    std::map<int, std::pair<String, String>> misstated;
    for (size_t f = 0; f < d.files.size(); ++f)
    {
        File file;
        for (auto i : d.files[f])
        {
            importedStatements.insert (i);
            file.statements.push_back (d.issued[i].stmt);
            for (auto payment : d.issued[i].payments)
                if (imported.insert (payment).second)
                    expected.insert (truth.at (payment));
        }
        misstated = misstatedKeys (d, truth, importedStatements);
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
            // The person answers from the truth: only what a misstatement or its correction
            // leaves to the facts is asked; a true entry is booked where the books lack its
            // payment, a correction's true entry takes the place of the row it replaces, and a
            // misstated one is never booked.
            const auto booked = bookedKeys (db, misstated, expected);
            std::map<String, int> ticked;
            std::vector<Banka::Suspect> chosen;
            for (const auto& s : banka.getSuspects())
            {
                const auto* issue = s.outcome >= 0 && (size_t) s.outcome < d.files[f].size() ? &d.issued[d.files[f][(size_t) s.outcome]] : nullptr;
                if (s.dropped)
                {
                    // A row the bank's correction no longer lists: the correction is the truth.
                    if (issue != nullptr && issue->correcting)
                        chosen.push_back (s);
                    else
                        faults.add ("file " + String ((int) f + 1) + " asks to take off a row of " + s.statement + ": " + s.item.amount.toSql());
                    continue;
                }
                const auto at = (size_t) (s.item.ntry - 1);
                if (issue == nullptr || issue->stmt.id != s.statement || at >= issue->payments.size())
                {
                    faults.add ("file " + String ((int) f + 1) + " asks of an entry not known: " + s.statement + " " + s.item.amount.toSql());
                    continue;
                }
                const int payment = issue->payments[at];
                const bool wrongVersion = issue->misstated && d.misstated.count (payment) > 0;
                // Twins alike in every fact but the bank's references are one to the person: a
                // question of the one whose payment a statement misstates may come on the other,
                // which only the bank's reference tells from it. So may one valued a day
                // apart where the statement gives value days alone (the bank's charges of one
                // amount): the day it was booked, the fact that would tell which of the two the
                // misstated day holds, is missing.
                const auto& asked = issue->stmt.entries[at];
                bool misstatedTwin = false;
                for (size_t i = 0; i < issue->payments.size(); ++i)
                    misstatedTwin = misstatedTwin
                                    || (d.misstated.count (issue->payments[i]) > 0
                                        && (alikeButBankReferences (issue->stmt.entries[i], asked) || alikeButValuedADayApart (issue->stmt.entries[i], asked)));
                // The payment beside its row on a misstated statement, its payer written there and
                // here by no fact in common (the account alone on one, the name alone on the
                // other): only that statement's balances could tie the two, and the misstatement
                // broke them. The question shows both payers.
                const auto holds = [] (const Issued& i, int p) { return std::find (i.payments.begin(), i.payments.end(), p) != i.payments.end(); };
                const auto noFactInCommon = [&] (const Banka::Resembled& r) {
                    return (asked.payer.isEmpty() && r.account.isEmpty() && asked.account.isNotEmpty() && r.payer.isNotEmpty())
                           || (asked.account.isEmpty() && r.payer.isEmpty() && asked.payer.isNotEmpty() && r.account.isNotEmpty());
                };
                const bool tiedByMisstatedBalancesAlone = std::any_of (s.resembles.begin(), s.resembles.end(), [&] (const Banka::Resembled& r) {
                    return noFactInCommon (r) && std::any_of (d.issued.begin(), d.issued.end(), [&] (const Issued& other) {
                               return other.misstated && other.stmt.id == r.statement && other.stmt.account == issue->stmt.account && holds (other, payment);
                           });
                });
                // So, where the payers tell nothing, is one beside a row of a true statement whose
                // rows leave out a payment that a misstated statement imported before holds, written
                // otherwise: the person's word tied the two when the true statement came, and the
                // books keep no word. The rows of its days elsewhere then add up to other than what
                // its own rows leave out, so no day of that movement is known, nor any balance of it
                // between its days: an opening met on one of those days proves nothing, as a
                // closing or a row written otherwise would meet it as well.
                const bool wayBrokenByAMisstatedRow = std::any_of (s.resembles.begin(), s.resembles.end(), [&] (const Banka::Resembled& r) {
                    return noFactInCommon (r) && std::any_of (d.issued.begin(), d.issued.end(), [&] (const Issued& held) {
                               if (held.misstated || held.stmt.id != r.statement || held.stmt.account != issue->stmt.account || ! holds (held, payment))
                                   return false;
                               for (size_t i = 0; i < held.payments.size(); ++i)
                                   if (const auto p = held.payments[i]; d.misstated.count (p) > 0
                                       && std::any_of (d.issued.begin(), d.issued.end(), [&] (const Issued& o) {
                                              const auto at = (size_t) (&o - d.issued.data());
                                              return o.misstated && o.stmt.account == held.stmt.account && holds (o, p)
                                                     && std::any_of (d.files.begin(), d.files.begin() + (long) f + 1, [at] (const std::vector<size_t>& in) {
                                                            return std::find (in.begin(), in.end(), at) != in.end();
                                                        });
                                          })
                                       && vtest::rowsOf (db, "SELECT t.id FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek WHERE b.oznaka='" + r.statement
                                                                 + "' AND replace(t.sklic,' ','')='" + held.stmt.entries[i].reference.removeCharacters (" ")
                                                                 + "' AND CAST(round((t.breme+t.dobro)*100) AS INTEGER)=" + String (centsOf (held.stmt.entries[i].amount)))
                                              .isEmpty())
                                       return true;
                               return false;
                           });
                });
                if (! s.correction && ! issue->misstated && ! issue->correcting && ! misstatedTwin && ! tiedByMisstatedBalancesAlone && ! wayBrokenByAMisstatedRow)
                    faults.add ("file " + String ((int) f + 1) + " asks of " + s.statement + ": " + s.item.amount.toSql() + " " + s.item.trIme + " "
                                + s.item.ref + (s.wholeStatement ? " (the whole statement, as " + s.storedStatement + ")" : String()));
                const auto& key = truth.at (payment);
                if (! wrongVersion && ! s.wholeStatement
                    && (s.replaces != 0 || (int) booked.count (key) + ticked[key] < (int) expected.count (key)))
                {
                    ++ticked[key];
                    chosen.push_back (s);
                }
            }
            if (! chosen.empty())
                Banka::bookLeft (chosen);
        }
        catch (const std::exception& e)
        {
            faults.add ("file " + String ((int) f + 1) + " refused: " + e.what());
        }
    }

    // Every true payment booked once.
    const auto booked = bookedKeys (db, misstated, expected);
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
            // A correction under another label is stored as the statement of its legal number.
            if ((s.stmt.id != parts[0] && (s.stmt.legal.isEmpty() || s.stmt.legal != facts[2])) || s.stmt.account != parts[2])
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

/** The kind of fault a line of `faultsOf` names: a payment booked twice ("twice"), one not booked
    ("missing"), a row of no payment ("extra"), a question the facts decide ("asked"), a file
    refused ("refused"), a stored statement's balances ("balances"). */
String kindOf (const String& fault)
{
    if (fault.contains (" asks of "))
        return "asked";
    if (fault.contains (" refused"))
        return "refused";
    if (fault.startsWith ("stored statement"))
        return "balances";
    if (fault.contains (" booked for "))
    {
        const auto got = fault.fromLastOccurrenceOf (": ", false, false).getIntValue();
        const auto want = fault.fromLastOccurrenceOf (" booked for ", false, false).getIntValue();
        return got < want ? "missing" : want == 0 ? "extra" : "twice";
    }
    return "other";
}

bool hasKind (const StringArray& faults, const String& kind)
{
    return std::any_of (faults.begin(), faults.end(), [&] (const String& f) { return kindOf (f) == kind; });
}

/** The smallest draw found that still fails with a fault of `kind`: statements left out one by
    one while it does, so that a seed failing in several ways shrinks to the way asked. */
Draw shrunk (Draw d, const juce::File& xsd, const String& kind)
{
    for (bool smaller = true; smaller;)
    {
        smaller = false;
        for (size_t f = 0; f < d.files.size(); ++f)
            // Where a statement is left out, its place holds the next one (or the next file's first).
            for (size_t i = 0; f < d.files.size() && i < d.files[f].size();)
                if (auto less = without (d, f, i); hasKind (faultsOf (less, xsd), kind))
                {
                    d = std::move (less);
                    smaller = true;
                }
                else
                    ++i;
    }
    return d;
}

/** The seeds CI runs: a few hundred files of every form over both account counts (misstated days
    and their corrections among them), within its time under the sanitizers. */
constexpr std::uint32_t kCiFirstSeed = 1, kCiSeeds = 12;
} // namespace model_bank

using namespace model_bank;

TEST (ModelBank, EveryTruePaymentIsBookedOnceWhateverFilesTheBankSends)
{
    const auto* asked = std::getenv ("VINDORO_MODEL_BANK_SEEDS");
    const auto* from = std::getenv ("VINDORO_MODEL_BANK_FIRST_SEED");
    const std::uint32_t first = from != nullptr ? (std::uint32_t) std::strtoul (from, nullptr, 10) : asked != nullptr ? 1 : kCiFirstSeed;
    const std::uint32_t seeds = asked != nullptr ? (std::uint32_t) std::strtoul (asked, nullptr, 10) : kCiSeeds;
    const auto* forms = std::getenv ("VINDORO_MODEL_BANK_FORMS");
    const auto ways = forms != nullptr ? StringArray (forms) : StringArray ("default", "all");
    std::map<String, juce::File> schemas;
    for (const String version : { "02", "04", "08" })
    {
        VTEST_CONFORMANCE_FILE (xsd, "camt053/camt.053.001." + version + ".xsd");
        schemas[version] = xsd;
    }
    int failed = 0;
    for (const auto& way : ways)
        for (auto seed = first; seed < first + seeds; ++seed)
        {
            const auto d = Drawing (seed, Forms::named (way)).draw();
            const auto& xsd = schemas[d.version];
            const auto faults = faultsOf (d, xsd);
            if (faults.isEmpty())
                continue;
            ++failed;
            const auto named = "seed " + String ((int) seed) + " (VINDORO_MODEL_BANK_FORMS=" + way + ")";
            if (const auto* shrink = std::getenv ("VINDORO_MODEL_BANK_SHRINK"); shrink != nullptr && String (shrink) == "no")
            {
                ADD_FAILURE() << named << ":\n    " << faults.joinIntoString ("\n    ");
                continue;
            }
            const auto* wanted = std::getenv ("VINDORO_MODEL_BANK_FAULT");
            const auto kind = wanted != nullptr ? String (wanted) : kindOf (faults[0]);
            if (! hasKind (faults, kind))
                continue;
            const auto smallest = shrunk (d, xsd, kind);
            const auto files = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("model-bank-seed-" + String ((int) seed) + (way == "default" ? "" : "-" + way));
            ADD_FAILURE() << named << ", its fault of kind " << kind << " shrunk to (its files in " << files.getFullPathName() << "):\n"
                          << describe (smallest) << "\n  faults:\n    " << faultsOf (smallest, xsd, files).joinIntoString ("\n    ");
        }
    EXPECT_EQ (failed, 0) << "of " << seeds << " seeds from " << first << ", drawn " << ways.joinIntoString (" and ");
}
