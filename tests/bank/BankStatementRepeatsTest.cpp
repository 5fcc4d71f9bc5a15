// A payment the bank sends reaches the books once: statements made the way banks write them, in
// pairs, the second after the first. A bank reference or an entry number repeated on another
// statement never drops another payment, a statement exported again under other references,
// numbers or label books nothing twice, and what the facts cannot decide is left for the person,
// each left entry beside the booked one it resembles.
#include "bank/Banka.h"
#include "bank/CamtWriter.h"
#include "bank/StatementImport.h"
#include "core/DateTime.h"
#include "core/MyExceptions.h"
#include "core/TextHelpers.h"
#include "db/SqlitetoXml.h"
#include "invoices/RacunPlacajBanka.h"
#include "invoices/RacunRecord.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"
#include "upgrade/SchemaSteps.h"
#include "upgrade/UpgradeRun.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using juce::String;
using juce::StringArray;

namespace bank_repeats
{
using namespace camt_writer;

Entry dated (Entry e, const String& day)
{
    e.bookingDay = e.valueDay = day;
    return e;
}

Entry with (Entry e, std::function<void (Entry&)> change)
{
    change (e);
    return e;
}

/** An entry of the payer as written, booked and valued on the days given (none where empty),
    under the bank's own reference where one is given. */
Entry entryOf (const String& amount, bool debit, const String& payer, const String& account, const String& reference, const String& text,
               const String& bookingDay, const String& valueDay, const String& bankReference = {})
{
    Entry e;
    e.amount = amount;
    e.debit = debit;
    e.payer = payer;
    e.account = account;
    e.reference = reference;
    e.text = text;
    e.bookingDay = bookingDay;
    e.valueDay = valueDay;
    e.acctSvcrRef = bankReference;
    return e;
}

/** One pair: the first file booked, then the second (or both in one file, the second's
    statements after the first's); what the second booked, recognised as booked before and left
    for the person, the statement rows there are afterwards (each as its label and the
    transactions on it) and what the person is asked: "entry" for each entry left on its own, the
    stored statement the second may be with how many of its entries agree in every fact, in part,
    and of how many ("IZP-A 0+2/2"), or the stored statement a statement known again puts to the
    person in one word ("IZP-A word"), or as the bank corrected it ("IZP-A corrected"). */
struct Pair
{
    const char* what;
    File first, second;
    int booked, recognised, left;
    const char* rows;
    const char* questions = "";
    bool oneFile = false;
    int firstBooks = -1;   // what the first file books, when not every entry of it
    /** Where the pair says them: each statement row's label, the day it is stored under and its
        entries' days ("IZP-A:2026-12-04:2026-12-04/2026-12-05"). */
    const char* days = "";
    /** The closing balance each stored statement keeps afterwards, which its rows add up to from
        its opening ("IZP-A:1200.00"), where the pair names them. */
    const char* closings = nullptr;
    /** The workstation's time zone while the pair is booked, where it is not the test's own. */
    const char* clock = nullptr;
    /** A file booked before the first, where the pair needs one more. */
    File earlier = {};
    /** What tells rows of one description apart in the test's trace. */
    String variant = {};
    /** Files booked in turn before `earlier`, where the pair needs more than one. */
    std::vector<File> before = {};
};

StringArray tokens (const char* text) { return StringArray::fromTokens (text, ",", {}); }

/** What the person is asked after a booking, as a pair names it. */
StringArray questionsOf (const Banka& banka)
{
    StringArray out;
    for (const auto& s : banka.getSuspects())
        if (s.dropped)
            out.add (s.storedStatement + " dropped");
        else if (! s.wholeStatement)
            out.add (s.correction ? s.storedStatement + " changed" : String ("entry"));
        else if (s.correction)
            out.addIfNotAlreadyThere (s.storedStatement + " corrected");
        else if (s.statementId > 0)
            out.addIfNotAlreadyThere (s.storedStatement + " word");
        else
            out.addIfNotAlreadyThere (s.storedStatement + " " + String (s.inEveryFact) + "+" + String (s.inPart) + "/" + String (s.entries));
    return out;
}

Stmt downloadedAgain (Stmt s)
{
    s.id = "2026-12-04-0001";
    s.electronic = "8";
    for (auto& e : s.entries)
        e.acctSvcrRef = "N" + e.acctSvcrRef;
    return s;
}

Stmt fiveEntries()
{
    Stmt five { "IZP-A", "2026-12-04", "7", {}, 100000, {} };
    for (int i = 1; i <= 5; ++i)
        five.entries.push_back (with (dated (Entry(), "2026-12-04"), [i] (Entry& e) {
            e.amount = String (i * 10) + ".00";
            e.reference = "SI00 5-" + String (i);
            e.acctSvcrRef = "R" + String (i);
        }));
    return five;
}

/** Two twins of a week, one of which a day's statement misstates: a day's final writing one
    unnamed and valued the day before, a fetch writing one in another amount. */
std::vector<Pair> misstatedTwinOfTheWeekPairs()
{
    const auto on = [] (Entry e, const String& day, const String& amount, const String& reference) {
        e = dated (e, day);
        e.amount = amount;
        e.reference = reference;
        return e;
    };
    const auto named = [] (Entry e, const String& ref) { e.acctSvcrRef = ref; return e; };
    std::vector<Pair> out;
    {
        // A day's final writing one of two like payments without its payer's name and valued the
        // day before, then the week: the final opens where the week stands after the day before
        // and closes where it stands after the day, so nothing of that day is booked beside it.
        // The value day the bank moved is the person's to say, as everywhere, and the question may
        // come on either of the two payments: only the bank's references tell them apart.
        const auto party = [] (Entry e, const String& payer, const String& account, const String& text) {
            e.payer = payer;
            e.account = account;
            e.text = text;
            return e;
        };
        const auto debit = [] (Entry e) { e.debit = true; return e; };
        const auto upper = [] (Entry e) { e.payer = e.payer.toUpperCase(); return e; };
        const auto charge = bankCharge ("2026-11-26", "2026-11-26");
        const auto supplier = debit (party (on (Entry(), "2026-11-26", "54.24", "SI00 918"), "Dobavitelj S", "SI56191000000000248", "Steklenice 18"));
        const auto small = party (on (Entry(), "2026-11-26", "3.02", "SI00 19"), "Vinoteka R d.o.o.", "SI56191000000000151", "Racun 19");
        const auto unnamedDayBefore = with (small, [] (Entry& e) { e.payer = {}; e.valueDay = "2026-11-25"; });
        Stmt dayFinal { "IZP-A-1126", "2026-11-26", {}, "7", 5059884, { charge, supplier, unnamedDayBefore, small } };
        Stmt week { "TED-A-1123", "2026-11-23", {}, {}, 5000000,
                    { named (on (Entry(), "2026-11-24", "598.84", "SI00 12"), "B12"), named (charge, "B17"), named (upper (supplier), "B18"),
                      named (upper (small), "B19"), named (upper (small), "B20"), named (on (Entry(), "2026-11-27", "60.00", "SI00 23"), "B23") } };
        week.from = "2026-11-23";
        week.to = "2026-11-29";
        out.push_back ({ "the week after a day's final writing one of two like payments unnamed and valued the day before", dayFinal, week, 2, 3, 1,
                         "IZP-A-1126:4,TED-A-1123:2", "entry" });
        out.push_back ({ "a day's final writing one of two like payments unnamed and valued the day before after the week", week, dayFinal, 0, 3, 1,
                         "TED-A-1123:6", "entry" });
        out.push_back ({ "a day's final writing one of two like payments unnamed and valued the day before and the week, in one file", dayFinal, week, 2, 3, 1,
                         "IZP-A-1126:4,TED-A-1123:2", "entry", true });
    }
    {
        // A day's fetch writing one of two twin payments in another amount, then the week giving
        // value days alone: the fetch opens where the week stands after the day before, but its
        // closing lies nowhere on the week's way, so the two disagree on the day's movement. Which
        // twin the fetch's row is, if either, only the bank's references tell, and a bank
        // renumbers its entries on another export: both twins are the person's, beside the row.
        const auto valuedAlone = [] (Entry e) { e.bookingDay = {}; return e; };
        const auto twin = with (on (Entry(), "2026-11-25", "7.02", "SI00 14"), [] (Entry& e) { e.payer = {}; e.text = "Racun 14"; });
        const Stmt fetch { "INTRADAY-A-1125", "2026-11-25", {}, {}, 5118132, { named (with (twin, [] (Entry& e) { e.amount = "13.02"; }), "B14") } };
        Stmt week { "TED-A-1123", "2026-11-23", {}, {}, 5076731,
                    { valuedAlone (named (on (Entry(), "2026-11-24", "414.01", "SI00 12"), "B12")), valuedAlone (named (twin, "B14")),
                      valuedAlone (named (twin, "B15")), valuedAlone (named (bankCharge ("2026-11-26", "2026-11-26"), "B22")) } };
        week.from = "2026-11-23";
        week.to = "2026-11-29";
        out.push_back ({ "the week giving value days alone after a fetch writing one of two twins in another amount", fetch, week, 2, 0, 2,
                         "INTRADAY-A-1125:1,TED-A-1123:2", "entry,entry" });
        out.push_back ({ "the week giving value days alone and a fetch writing one of two twins in another amount, in one file", fetch, week, 2, 0, 2,
                         "INTRADAY-A-1125:1,TED-A-1123:2", "entry,entry", true });
    }
    {
        // A fetch writing a payment 2.00 short, the next week's final holding the week's payment
        // of the 28th, then the week: its 60.00 of the 25th is the person's beside the fetch's
        // 58.00, and the person, who knows it is that row, books nothing. The books keep no such
        // word, so the week's rows leave out 120.00 while the rows of its days elsewhere hold
        // 118.00: no day of what they leave out is known. A day's final of the 26th then opens
        // 60.00 above where the week's rows stand that morning, which a part of that movement
        // would explain and so would a closing written otherwise; its payment that names its
        // payer's account alone, where the week's row names the payer alone, is the person's too.
        // Nothing is booked twice.
        const auto party = [] (Entry e, const String& payer, const String& account) {
            e.payer = payer;
            e.account = account;
            return e;
        };
        const auto entry = [&] (const String& day, const String& amount, const String& reference, const String& r) {
            return named (on (Entry(), day, amount, reference), r);
        };
        const auto paid = party (with (entry ("2026-11-25", "60.00", "SI00 57", "B57"), [] (Entry& e) { e.valueDay = "2026-11-24"; }), {}, kPayerQ);
        const auto supplier = with (party (entry ("2026-11-24", "355.78", "SI00 955", "B55"), "Dobavitelj S", {}), [] (Entry& e) { e.debit = true; });
        const auto later = party (entry ("2026-11-28", "60.00", "SI00 67", "B67"), {}, kPayerP);
        const Stmt fetch { "INTRADAY-B-1125", "2026-11-25", {}, {}, 4957288,
                           { party (with (paid, [] (Entry& e) { e.amount = "58.00"; }), "Kmetija Kovač", kPayerQ) } };
        Stmt nextFinal { "IZP-B-1130", "2026-11-30", {}, "12", 5103453,
                         { party (later, "Kupec P", kPayerP),
                           with (party (entry ("2026-11-30", "175.88", "SI00 968", "B68"), "Dobavitelj S", "SI56191000000000248"), [] (Entry& e) { e.debit = true; }) } };
        nextFinal.openingBalance = "PRCD";
        nextFinal.openingDay = "2026-11-29";
        Stmt week { "TED-B-1123", "2026-11-23", {}, {}, 4923611,
                    { party (entry ("2026-11-23", "692.55", "SI00 53", "B53"), {}, kPayerP), supplier, paid,
                      party (entry ("2026-11-26", "490.32", "SI00 59", "B59"), {}, kPayerQ),
                      party (entry ("2026-11-26", "875.83", "SI00 60", "B60"), "Kmetija Kovač", {}),
                      party (entry ("2026-11-26", "35.50", "SI00 61", "B61"), "Vinoteka R d.o.o.", {}), later } };
        week.openingBalance = "PRCD";
        week.openingDay = "2026-11-22";
        week.closingDay = "2026-11-29";
        const Stmt dayFinal { "IZP-B-1126", "2026-11-26", "969", "9", 4963288,
                              { party (entry ("2026-11-26", "490.32", "SI00 59", "B59"), {}, kPayerQ),
                                party (entry ("2026-11-26", "875.83", "SI00 60", "B60"), {}, kPayerQ),
                                party (entry ("2026-11-26", "35.50", "SI00 61", "B61"), "Vinoteka R d.o.o.", {}) } };
        out.push_back ({ "a day's final within the week after a fetch writing the week's payment short, its payer by no fact in common with the week's",
                         week, dayFinal, 0, 2, 1, "INTRADAY-B-1125:1,IZP-B-1130:2,TED-B-1123:5", "entry", false, 5 });
        out.back().earlier = File { fetch, nextFinal };
        // The fetch writing it as the week does: the rows of the week's days elsewhere then hold
        // just what its rows leave out, each on its day, and the balances tie the day's final to
        // the week's 26th.
        const Stmt trueFetch { fetch.id, fetch.day, {}, {}, fetch.opening, { party (paid, "Kmetija Kovač", kPayerQ) } };
        out.push_back ({ "a day's final within the week after a fetch writing the week's payment as it is, its payer by no fact in common with the week's",
                         week, dayFinal, 0, 3, 0, "INTRADAY-B-1125:1,IZP-B-1130:2,TED-B-1123:5,IZP-B-1126:0", "", false, 5 });
        out.back().earlier = File { trueFetch, nextFinal };
    }
    return out;
}

/** A day's final, then the week that holds its day giving value days alone, opening where the
    final's rows booked before the week's days leave the account: those rows are before the week,
    so none of the week's entries is one of them, whatever their amounts and value days. */
std::vector<Pair> finalThenItsWeekPairs()
{
    const auto entry = [] (const String& amount, bool debit, const String& payer, const String& account, const String& reference, const String& text,
                           const String& bookingDay, const String& valueDay) {
        return entryOf (amount, debit, payer, account, reference, text, bookingDay, valueDay);
    };
    const auto valuedAlone = [] (Entry e, const String& ref = {}) {
        e.bookingDay = {};
        e.acctSvcrRef = ref;
        return e;
    };
    const String kovac = kPayerQ, vinoteka = "SI56191000000000151", supplier = "SI56191000000000248";
    std::vector<Pair> out;
    {
        // A business-day bank's Monday final holds Saturday's charge; the week, opening the day
        // before the Monday, opens 1.20 below the final's opening: the charge is behind it. The
        // week's own charge of 1 December, a day past the final's days, is a payment of its own.
        const auto paidA = entry ("35.50", false, "Kmetija Kovač", kovac, "SI00 51", "Racun 51", "2026-11-30", "2026-11-30");
        const auto paidB = entry ("125.00", false, "Kmetija Kovač", kovac, "SI00 52", "Racun 52", "2026-11-30", "2026-11-29");
        const Stmt dayFinal { "IZP-B-1130", "2026-11-30", {}, "6", 5365033, { bankCharge ("2026-11-28", "2026-11-28"), paidA, paidB } };
        const auto debit = [&] (const String& amount, const String& n, const String& valued) {
            return valuedAlone (entry (amount, true, "Dobavitelj S", supplier, "SI00 9" + n, "Steklenice " + n, {}, valued), "B" + n);
        };
        Stmt week { "TED-B-1130", "2026-11-30", "766", {}, 5364913,
                    { valuedAlone (paidA, "B51"), valuedAlone (paidB, "B52"), valuedAlone (bankCharge ("2026-12-01", "2026-12-01"), "B53"),
                      debit ("412.42", "54", "2026-12-01"), debit ("234.06", "55", "2026-12-02"), debit ("180.24", "56", "2026-12-01"),
                      valuedAlone (entry ("226.19", false, "Kmetija Kovač", kovac, "SI00 57", "Racun 57", {}, "2026-12-02"), "B57"),
                      valuedAlone (entry ("35.50", false, "Kupec P", kPayerP, "SI00 58", "Racun 58", {}, "2026-12-03"), "B58"),
                      valuedAlone (entry ("35.50", false, "Kupec P", kPayerP, "SI00 58", "Racun 58", {}, "2026-12-03"), "B59"),
                      debit ("204.39", "60", "2026-12-03"), valuedAlone (bankCharge ("2026-12-03", "2026-12-03"), "B61"),
                      valuedAlone (bankCharge ("2026-12-03", "2026-12-03"), "B62"), debit ("242.86", "63", "2026-12-04"),
                      debit ("405.65", "64", "2026-12-04"),
                      valuedAlone (entry ("245.73", false, "Kmetija Kovač", kovac, "SI00 65", "Racun 65", {}, "2026-12-04"), "B65"),
                      valuedAlone (entry ("779.13", false, "Kupec P", kPayerP, "SI00 66", "Racun 66", {}, "2026-12-06"), "B66") } };
        week.openingDay = "2026-11-29";
        week.closingDay = "2026-12-06";
        out.push_back ({ "the week opening past a Monday final's charge of Saturday, its own charge a day after the final", dayFinal, week, 14, 2, 0,
                         "IZP-B-1130:3,TED-B-1130:14" });
        out.push_back ({ "the week opening past a Monday final's charge of Saturday, its own charge a day after the final, in one file", dayFinal, week, 14, 2,
                         0, "IZP-B-1130:3,TED-B-1130:14", "", true });
    }
    {
        // A day's final (a correction of the day) holding charges booked the two days before and
        // two booked on its day valued the day before; the week, opening the day before, opens
        // where the charges booked before its days leave the account. Its two charges valued the
        // day before are the final's two booked on the final's day, not those booked the day
        // before with the same value day.
        const auto charge = [] (const String& booked, const String& valued) { return bankCharge (booked, valued); };
        const auto small = entry ("20.00", false, "Vinoteka R d.o.o.", vinoteka, "SI00 28", "Racun 28", "2026-11-23", "2026-11-23");
        const auto paid = entry ("430.23", true, "Dobavitelj S", supplier, "SI00 929", "Steklenice 29", "2026-11-23", "2026-11-23");
        const auto large = entry ("825.85", false, "Vinoteka R d.o.o.", vinoteka, "SI00 32", "Racun 32", "2026-11-23", "2026-11-23");
        const Stmt dayFinal { "IZP-B-1123-POPR", "2026-11-23", {}, "5", 5212235,
                              { charge ("2026-11-21", "2026-11-21"), charge ("2026-11-22", "2026-11-22"), charge ("2026-11-22", "2026-11-22"), small, paid,
                                charge ("2026-11-23", "2026-11-22"), charge ("2026-11-23", "2026-11-22"), large } };
        const auto later = [&] (const String& amount, bool debit, const String& payer, const String& account, const String& n, const String& valued) {
            return entry (amount, debit, payer, account, (debit ? "SI00 9" : "SI00 ") + n, (debit ? "Steklenice " : "Racun ") + n, {}, valued);
        };
        Stmt week { "TED-B-1123", "2026-11-23", {}, {}, 5211875,
                    { valuedAlone (small), valuedAlone (paid), valuedAlone (charge ("2026-11-23", "2026-11-22")), valuedAlone (charge ("2026-11-23", "2026-11-22")),
                      valuedAlone (large), charge ({}, "2026-11-23"), charge ({}, "2026-11-23"),
                      later ("20.00", false, "Kmetija Kovač", kovac, "35", "2026-11-24"), charge ({}, "2026-11-24"), charge ({}, "2026-11-24"),
                      later ("269.56", true, "Dobavitelj S", supplier, "38", "2026-11-25"), later ("20.00", false, "Kmetija Kovač", kovac, "39", "2026-11-27"),
                      later ("20.00", false, "Vinoteka R d.o.o.", vinoteka, "40", "2026-11-27"),
                      later ("125.00", false, "Vinoteka R d.o.o.", vinoteka, "41", "2026-11-26"),
                      later ("125.00", false, "Vinoteka R d.o.o.", vinoteka, "41", "2026-11-26"),
                      later ("474.52", true, "Dobavitelj S", supplier, "43", "2026-11-27") } };
        week.openingDay = "2026-11-22";
        week.closingDay = "2026-11-29";
        out.push_back ({ "the week opening past a final's charges of the days before, two of its charges the final's valued the day before", dayFinal, week, 11,
                         5, 0, "IZP-B-1123-POPR:8,TED-B-1123:11" });
        out.push_back ({ "the week opening past a final's charges of the days before, two of its charges the final's valued the day before, in one file",
                         dayFinal, week, 11, 5, 0, "IZP-B-1123-POPR:8,TED-B-1123:11", "", true });
    }
    return out;
}

Pair monthThenTheFetchOfTheDayBeforePair (const char* what, const String& openingBalance);

std::vector<Pair> pairs()
{
    const auto p = dated (Entry(), "2026-12-04");
    const auto q = with (dated (Entry(), "2026-12-07"), [] (Entry& e) {
        e.payer = "Kupec Q";
        e.account = kPayerQ;
        e.reference = "SI00 32-1-20261";
        e.text = "Racun 32";
    });
    const auto named = [] (Entry e, const String& ref) { e.acctSvcrRef = ref; return e; };
    const auto numbered = [] (Entry e, const String& n) { e.ntryRef = n; return e; };
    const auto undated = [] (Entry e) { e.bookingDay = e.valueDay = {}; return e; };
    const auto fifty = [] (const String& reference, const String& text) {
        return with (dated (Entry(), "2026-12-04"), [&] (Entry& e) {
            e.amount = "50.00";
            e.ntryRef = "1";
            e.reference = reference;
            e.text = text;
        });
    };
    const auto thirtyFive = [undated, numbered] { return with (numbered (undated (Entry()), "1"), [] (Entry& e) { e.amount = "35.00"; }); };
    const auto second = dated (with (Entry(), [] (Entry& e) { e.amount = "20.00"; e.reference = "SI00 33"; e.text = "Racun 33"; }), "2026-12-04");
    // A statement whose balances do not count its entries: the bank says nothing moved.
    const auto standing = [] (Stmt s) { s.closing = s.opening; return s; };

    std::vector<Pair> out;
    // 1. The bank reference names another payment on another statement, also as a placeholder.
    for (const char* ref : { "2026120400001", "NOTPROVIDED", "NONREF" })
        out.push_back ({ ref, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, ref) } },
                         Stmt { "IZP-B", "2026-12-07", {}, {}, 112500, { named (q, ref) } }, 1, 0, 0, "IZP-A:1,IZP-B:1" });
    // The same placeholder on one day: another payer's equal amount is another payment.
    out.push_back ({ "placeholder, one day", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "NOTPROVIDED") } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { named (with (q, [] (Entry& e) { e.bookingDay = e.valueDay = "2026-12-04"; }), "NOTPROVIDED") } },
                     1, 0, 0, "IZP-A:1,IZP-B:1" });
    // 2. Entry 1 of two statements of one day: the same customer's second 50.00 for another invoice.
    out.push_back ({ "entry number, one day", Stmt { "IZP-A", "2026-12-04", "1", {}, 100000, { fifty ("SI00 41", "Racun 41") } },
                     Stmt { "IZP-B", "2026-12-04", "2", {}, 105000, { fifty ("SI00 42", "Racun 42") } }, 1, 0, 0, "IZP-A:1,IZP-B:1" });
    // 3. Undated entries numbered per statement, a month apart.
    out.push_back ({ "undated, numbered", Stmt { "IZP-A", "2026-04-02", {}, {}, 100000, { thirtyFive() } },
                     Stmt { "IZP-B", "2026-05-02", {}, {}, 103500, { thirtyFive() } }, 1, 0, 0, "IZP-A:1,IZP-B:1" });

    // 4. The same statement exported again with other bank references.
    const Stmt plain { "IZP-A", "2026-12-04", {}, {}, 100000, { p, second } };
    Stmt namedAll = plain;
    namedAll.entries = { named (p, "R1"), named (second, "R2") };
    Stmt numberedAll = plain;
    numberedAll.entries = { numbered (p, "1"), numbered (second, "2") };
    Stmt otherLabel = namedAll;
    otherLabel.id = "IZP-A-2";
    out.push_back ({ "re-export adds AcctSvcrRef", plain, namedAll, 0, 2, 0, "IZP-A:2" });
    out.push_back ({ "re-export drops AcctSvcrRef", namedAll, plain, 0, 2, 0, "IZP-A:2" });
    out.push_back ({ "re-export adds NtryRef", plain, numberedAll, 0, 2, 0, "IZP-A:2" });
    // Another label and no number of the bank's on either: the person says whether it is the one
    // stored, all of it on one word.
    out.push_back ({ "re-export adds AcctSvcrRef, other label", plain, otherLabel, 0, 0, 2, "IZP-A:2", "IZP-A 2+0/2" });
    Stmt undatedPlain { "IZP-A", "2026-12-04", {}, {}, 100000, { undated (p), undated (second) } };
    Stmt undatedNamed = undatedPlain;
    undatedNamed.entries = { named (undated (p), "R1"), named (undated (second), "R2") };
    out.push_back ({ "undated re-export adds AcctSvcrRef", undatedPlain, undatedNamed, 0, 2, 0, "IZP-A:2" });
    // 5. A renumbered ElctrncSeqNb: with the same LglSeqNb, and alone.
    Stmt legal = plain;
    legal.electronic = "7";
    legal.legal = "3";
    Stmt legalRenumbered = legal;
    legalRenumbered.electronic = "8";
    Stmt numberedOnly = plain;
    numberedOnly.electronic = "7";
    Stmt raised = numberedOnly;
    raised.electronic = "8";
    out.push_back ({ "ElctrncSeqNb renumbered, LglSeqNb kept", legal, legalRenumbered, 0, 2, 0, "IZP-A:2" });
    out.push_back ({ "ElctrncSeqNb alone raised", numberedOnly, raised, 0, 2, 0, "IZP-A:2" });
    // 6. Two statements of one day with the same moving balances but other entries.
    const auto twenty = with (q, [] (Entry& e) { e.amount = "100.00"; e.bookingDay = e.valueDay = "2026-12-04"; });
    const auto five = with (q, [] (Entry& e) { e.amount = "25.00"; e.reference = "SI00 34"; e.bookingDay = e.valueDay = "2026-12-04"; });
    out.push_back ({ "one day, same balances", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 100000, { twenty, five } }, 2, 0, 0, "IZP-A:1,IZP-B:2" });
    // All facts alike but the bank's references, which both carry: two entries.
    out.push_back ({ "another AcctSvcrRef", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { named (p, "R9") } }, 1, 0, 0, "IZP-A:1,IZP-B:1" });

    // 7. The bank's arithmetic decides before any likeness: an entry alike to one on another
    // statement, which the new statement's balances count, is that statement's own movement.
    // Two statements of one day, 1000.00 -> 1070.00 -> 1140.00, one instalment each.
    const auto instalment = with (p, [] (Entry& e) { e.amount = "70.00"; });
    out.push_back ({ "an instalment on each of two statements", Stmt { "IZP-1", "2026-12-04", {}, {}, 100000, { instalment } },
                     Stmt { "IZP-2", "2026-12-04", {}, {}, 107000, { instalment } }, 1, 0, 0, "IZP-1:1,IZP-2:1" });
    // The same on the two pages of one statement.
    Stmt page1 { "IZP-S", "2026-12-04", "5", {}, 100000, { instalment } };
    page1.page = 1;
    page1.pages = 2;
    Stmt page2 = page1;
    page2.page = 2;
    page2.opening = 107000;
    out.push_back ({ "an instalment on each of two pages", page1, page2, 1, 0, 0, "IZP-S:1,IZP-S:1" });
    // Pages that each carry the whole statement's balances: the page number tells them apart,
    // and balances that do not count the page's entries leave the likeness to the person.
    auto wholePage1 = page1, wholePage2 = page2;
    for (auto* page : { &wholePage1, &wholePage2 })
    {
        page->statementBalances = true;
        page->opening = 100000;
        page->closing = 114000;
    }
    out.push_back ({ "an instalment on each of two pages, the statement's balances on both", wholePage1, wholePage2, 0, 0, 1, "IZP-S:1", "entry" });
    // Likenesses the balances count: another text, another name, two booked fitting one, and
    // the bank's reference of a booked entry repeated.
    for (const auto& [what, alike] : { std::pair<const char*, Entry> { "another text, counted", with (p, [] (Entry& e) { e.text = "Vino"; }) },
                                       { "another name, counted", with (p, [] (Entry& e) { e.payer = "KUPEC P D.O.O."; }) } })
        out.push_back ({ what, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } }, Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { alike } },
                         1, 0, 0, "IZP-A:1,IZP-B:1" });
    out.push_back ({ "two booked fit one, counted", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, p } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 125000, { p } }, 1, 0, 0, "IZP-A:2,IZP-B:1" });
    const auto nextDay = with (q, [] (Entry& e) { e.bookingDay = e.valueDay = "2026-12-05"; });
    out.push_back ({ "repeated on the next statement, counted", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } },
                     Stmt { "IZP-B", "2026-12-05", {}, {}, 112500, { named (p, "R1"), nextDay } }, 1, 0, 1, "IZP-A:1,IZP-B:1", "entry" });
    // Balances that do not count it: the bank's own reference on both names it; else the person
    // is asked, and a statement with nothing booked gets no row until the person books.
    Stmt repeated { "IZP-B", "2026-12-05", {}, {}, 112500, { named (p, "R1"), nextDay } };
    repeated.closing = 112500 + 12500;
    out.push_back ({ "repeated on the next statement, named", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } }, repeated,
                     1, 1, 0, "IZP-A:1,IZP-B:1" });
    out.push_back ({ "another text", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } },
                     standing (Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { with (p, [] (Entry& e) { e.text = "Vino"; }) } }), 0, 0, 1,
                     "IZP-A:1", "entry" });
    out.push_back ({ "another name", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } },
                     standing (Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { with (p, [] (Entry& e) { e.payer = "KUPEC P D.O.O."; }) } }), 0, 0, 1,
                     "IZP-A:1", "entry" });
    out.push_back ({ "two booked fit one", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, p } },
                     standing (Stmt { "IZP-B", "2026-12-04", {}, {}, 125000, { p } }), 0, 0, 1, "IZP-A:2", "entry" });
    out.push_back ({ "alike in every fact, not counted", Stmt { "IZP-1", "2026-12-04", {}, {}, 100000, { instalment } },
                     standing (Stmt { "IZP-2", "2026-12-04", {}, {}, 107000, { instalment } }), 0, 0, 1, "IZP-1:1", "entry" });
    // Two statements of one day under other labels and numbers with the same balances and the
    // same entries (a payment in and paid back): the person says whether it is the stored one.
    const auto back = with (p, [] (Entry& e) { e.debit = true; e.text = "Vracilo"; });
    out.push_back ({ "in and back, other labels and numbers", Stmt { "IZP-X", "2026-12-04", "1", {}, 100000, { p, back } },
                     Stmt { "IZP-Y", "2026-12-04", "2", {}, 100000, { p, back } }, 0, 0, 2, "IZP-X:2", "IZP-X 2+0/2" });

    // Downloaded again with a new label, electronic number and bank references (account, day,
    // balances and all five entries the same).
    out.push_back ({ "downloaded again under new numbers", fiveEntries(), downloadedAgain (fiveEntries()), 0, 0, 5, "IZP-A:5", "IZP-A 0+5/5" });

    // 8. The same statement exported again: one row; what is not the same is the person's.
    // One entry's value day corrected by the bank (the first a day earlier).
    out.push_back ({ "value day corrected", plain, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000,
                                                          { with (p, [] (Entry& e) { e.valueDay = "2026-12-03"; }), second } },
                     0, 1, 1, "IZP-A:2", "entry" });
    // Every entry given another reference of the bank's.
    Stmt renamed = namedAll;
    renamed.entries = { named (p, "R7"), named (second, "R8") };
    out.push_back ({ "every AcctSvcrRef another", namedAll, renamed, 0, 0, 2, "IZP-A:2", "IZP-A word" });
    // Names in capitals: the payer with an account is known by it, the bank's charge names a
    // party without one, so its other form of name is for the person.
    const auto charge = dated (bankCharge ({}, {}), "2026-12-04");
    auto capitals = [] (Entry e) { e.payer = e.payer.toUpperCase(); return e; };
    out.push_back ({ "names in capitals", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, charge } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { capitals (p), capitals (charge) } }, 0, 1, 1, "IZP-A:2", "entry" });
    // Diacritics stripped, blanks repeated and texts cut to 35 characters: the same entries.
    const auto written = with (p, [] (Entry& e) {
        e.payer = String::fromUTF8 ("Kova\xc4\x8d  \xc5\xbdiga d.o.o.");
        e.text = "Racun 31 za vino in embalazo iz decembra 2026";
    });
    const auto flattened = with (written, [] (Entry& e) {
        e.payer = "KOVAC ZIGA D.O.O.";
        e.text = e.text.substring (0, 35);
    });
    out.push_back ({ "diacritics, blanks and cut texts", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { written } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { flattened } }, 0, 1, 0, "IZP-A:1" });
    // Fetched during the day and again at its end: one row, the first entries recognised and the
    // new ones booked.
    out.push_back ({ "fetched during the day and at its end", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } }, plain, 1, 1, 0, "IZP-A:2" });

    // 9. The statements of one file are compared with each other as with stored ones.
    out.push_back ({ "the same statement twice in one file", plain, plain, 0, 2, 0, "IZP-A:2", "", true });
    out.push_back ({ "a statement and its re-export in one file", plain, otherLabel, 0, 0, 2, "IZP-A:2", "IZP-A 2+0/2", true });
    out.push_back ({ "downloaded again under new numbers, in one file", fiveEntries(), downloadedAgain (fiveEntries()), 0, 0, 5, "IZP-A:5",
                     "IZP-A 0+5/5", true });
    out.push_back ({ "an instalment on each of two statements of one file", Stmt { "IZP-1", "2026-12-04", {}, {}, 100000, { instalment } },
                     Stmt { "IZP-2", "2026-12-04", {}, {}, 107000, { instalment } }, 1, 0, 0, "IZP-1:1,IZP-2:1", "", true });
    out.push_back ({ "named on the file's earlier statement", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } }, repeated, 1, 1, 0,
                     "IZP-A:1,IZP-B:1", "", true });

    // 10. A statement over a period (FrToDt), or the day's final statement, holds entries booked
    // on statements within it: those are recognised there, whatever the balances say.
    const auto on = [] (Entry e, const String& day, const String& amount, const String& reference) {
        e = dated (e, day);
        e.amount = amount;
        e.reference = reference;
        return e;
    };
    const auto a = on (Entry(), "2026-12-15", "125.00", "SI00 61"), b = on (q, "2026-12-15", "20.00", "SI00 62"), c = on (Entry(), "2026-12-16", "35.00", "SI00 63");
    Stmt twoDays { "IZP-P", "2026-12-16", {}, {}, 100000, { a, b, c } };
    twoDays.from = "2026-12-15";
    twoDays.to = "2026-12-16";
    out.push_back ({ "a two-day period after the first day's statement", Stmt { "IZP-15", "2026-12-15", {}, {}, 100000, { a, b } }, twoDays, 1, 2, 0,
                     "IZP-15:2,IZP-P:1" });
    const auto d1 = on (Entry(), "2026-12-01", "125.00", "SI00 71"), d2 = on (q, "2026-12-02", "20.00", "SI00 72"),
               d3 = on (Entry(), "2026-12-02", "35.00", "SI00 73"), d4 = on (q, "2026-12-20", "7.00", "SI00 74");
    const Stmt first { "IZP-D1", "2026-12-01", {}, {}, 100000, { d1 } }, secondDay { "IZP-D2", "2026-12-02", {}, {}, 112500, { d2, d3 } };
    Stmt month { "IZP-M", "2026-12-31", {}, {}, 100000, { d1, d2, d3, d4 } };
    month.from = "2026-12-01";
    month.to = "2026-12-31";
    out.push_back ({ "the month after two days' statements", File { first, secondDay }, month, 1, 3, 0, "IZP-D1:1,IZP-D2:2,IZP-M:1" });
    out.push_back ({ "the month imported again", File { first, secondDay, month }, month, 0, 4, 0, "IZP-D1:1,IZP-D2:2,IZP-M:1", "", false, 4 });
    out.push_back ({ "the month twice in one file", File { first, secondDay, month }, month, 0, 4, 0, "IZP-D1:1,IZP-D2:2,IZP-M:1", "", true, 4 });
    // Alike in part within the period: the person's.
    Stmt monthRenamed = month;
    monthRenamed.entries[1] = with (d2, [] (Entry& e) { e.text = "Racun 72 popravljen"; });
    out.push_back ({ "the month, an entry alike in part", File { first, secondDay }, monthRenamed, 1, 2, 1, "IZP-D1:1,IZP-D2:2,IZP-M:1", "entry" });
    const auto i1 = on (Entry(), "2026-12-10", "125.00", "SI00 81"), i2 = on (q, "2026-12-10", "20.00", "SI00 82"),
               i3 = on (Entry(), "2026-12-10", "35.00", "SI00 83"), i4 = on (q, "2026-12-10", "7.00", "SI00 84");
    out.push_back ({ "the day's fetch under another label, then its final statement", Stmt { "INTRADAY-1210", "2026-12-10", {}, {}, 100000, { i1, i2 } },
                     Stmt { "IZP-1210", "2026-12-10", {}, {}, 100000, { i1, i2, i3, i4 } }, 2, 2, 0, "INTRADAY-1210:2,IZP-1210:2" });
    // The other way round: the period's statement stored first holds the entries of the days
    // within it imported after it, and the day's final statement those of an earlier fetch. The
    // day's statement keeps its row, so that importing it again adds nothing.
    const Stmt twentieth { "IZP-D20", "2026-12-20", {}, {}, 118000, { d4 } };
    out.push_back ({ "two days' statements after the month", month, File { first, secondDay }, 0, 3, 0, "IZP-M:4,IZP-D1:0,IZP-D2:0" });
    out.push_back ({ "a day's statement deep in the month, after it", month, twentieth, 0, 1, 0, "IZP-M:4,IZP-D20:0" });
    out.push_back ({ "two days' statements after the month, again", File { month, first, secondDay }, File { first, secondDay }, 0, 3, 0,
                     "IZP-M:4,IZP-D1:0,IZP-D2:0", "", false, 4 });
    out.push_back ({ "the month and two days' statements after it in one file", month, File { first, secondDay }, 0, 3, 0, "IZP-M:4,IZP-D1:0,IZP-D2:0",
                     "", true });
    out.push_back ({ "a day's statement after the month, an entry alike in part", monthRenamed, File { first, secondDay }, 0, 2, 1, "IZP-M:4,IZP-D1:0",
                     "entry" });
    out.push_back ({ "each day's statement after a two-day period", twoDays,
                     File { Stmt { "IZP-15", "2026-12-15", {}, {}, 100000, { a, b } }, Stmt { "IZP-16", "2026-12-16", {}, {}, 114500, { c } } }, 0, 3, 0,
                     "IZP-P:3,IZP-15:0,IZP-16:0" });
    // A period known from its balances' days where the file gives none: the month opening with
    // November's last day's balance and closing on December's last.
    Stmt monthByBalances = month;
    monthByBalances.from = monthByBalances.to = {};
    monthByBalances.openingDay = "2026-11-30";
    monthByBalances.closingDay = "2026-12-31";
    out.push_back ({ "the month without its period after two days' statements", File { first, secondDay }, monthByBalances, 1, 3, 0,
                     "IZP-D1:1,IZP-D2:2,IZP-M:1" });
    out.push_back ({ "two days' statements after the month without its period", monthByBalances, File { first, secondDay }, 0, 3, 0,
                     "IZP-M:4,IZP-D1:0,IZP-D2:0" });
    // A day's statement opening with the day before's closing balance (PRCD, dated that day) is
    // within the month that covers it, either way round.
    Stmt firstPrcd = first;
    firstPrcd.openingDay = "2026-11-30";
    firstPrcd.openingBalance = "PRCD";
    out.push_back ({ "a day's statement opening with the day before's balance, after the month", month, firstPrcd, 0, 1, 0, "IZP-M:4,IZP-D1:0" });
    out.push_back ({ "the month after a day's statement opening with the day before's balance", firstPrcd, month, 3, 1, 0, "IZP-D1:1,IZP-M:3" });
    // The day's fetches under other labels, the second opening where the first closed: both
    // hold entries of the final statement, which opens where the first did.
    out.push_back ({ "the day's chained fetches under other labels, then its final statement",
                     File { Stmt { "INTRADAY-1", "2026-12-10", {}, {}, 100000, { i1 } }, Stmt { "INTRADAY-2", "2026-12-10", {}, {}, 112500, { i2 } } },
                     Stmt { "IZP-1210", "2026-12-10", {}, {}, 100000, { i1, i2, i3, i4 } }, 2, 2, 0, "INTRADAY-1:1,INTRADAY-2:1,IZP-1210:2" });
    // The period holds the day's entry with the value day the bank moved: the same booking day,
    // reference and counterparty, for the person to say.
    Stmt twoDaysMoved = twoDays;
    twoDaysMoved.entries[0] = with (a, [] (Entry& e) { e.valueDay = "2026-12-14"; });
    out.push_back ({ "a two-day period after the first day's statement, a value day moved", Stmt { "IZP-15", "2026-12-15", {}, {}, 100000, { a, b } },
                     twoDaysMoved, 1, 1, 1, "IZP-15:2,IZP-P:1", "entry" });
    out.push_back ({ "the day's final statement, then its fetch under another label", Stmt { "IZP-1210", "2026-12-10", {}, {}, 100000, { i1, i2, i3, i4 } },
                     Stmt { "INTRADAY-1210", "2026-12-10", {}, {}, 100000, { i1, i2 } }, 0, 2, 0, "IZP-1210:4,INTRADAY-1210:0" });
    // A fetch of the day whose balances lie on the final statement's way from its opening to its
    // closing (1000.00, 1125.00, 1145.00, 1180.00, 1187.00) holds the final's entries between
    // them, whatever its label and though no stored fetch closes where it opens; balances that
    // merely fall between the final's, off that way, hold nothing.
    const auto final1210 = Stmt { "IZP-1210", "2026-12-10", {}, {}, 100000, { i1, i2, i3, i4 } };
    out.push_back ({ "a fetch within the day's movement under another label, then its final statement",
                     Stmt { "INTRADAY-2", "2026-12-10", {}, {}, 112500, { i2, i3 } }, final1210, 2, 2, 0, "INTRADAY-2:2,IZP-1210:2" });
    out.push_back ({ "a fetch whose balances fall between the final's off its way, then the final statement",
                     Stmt { "INTRADAY-X", "2026-12-10", {}, {}, 112000, { i3 } }, final1210, 4, 0, 0, "INTRADAY-X:1,IZP-1210:4" });
    // The weekend's entry on Monday's statement, booked on Saturday before Monday's balances: the
    // statement's days reach back to Saturday, so Saturday's own fetch holds that entry, or is
    // held by Monday's, whichever came first. (A statement that opens where the other closed is
    // the next one: "repeated on the next statement" above.)
    const auto saturday = on (Entry(), "2026-12-05", "125.00", "SI00 65"), monday = on (q, "2026-12-07", "20.00", "SI00 66");
    const Stmt mondays { "IZP-0712", "2026-12-07", {}, {}, 100000, { saturday, monday } }, saturdays { "IZP-0512", "2026-12-05", {}, {}, 100000, { saturday } };
    out.push_back ({ "Monday's statement with Saturday's entry after Saturday's fetch", saturdays, mondays, 1, 1, 0, "IZP-0512:1,IZP-0712:1" });
    out.push_back ({ "Saturday's fetch after Monday's statement with its entry", mondays, saturdays, 0, 1, 0, "IZP-0712:2,IZP-0512:0" });

    // 11. The bank corrected the statement (the same label, day and opening, another closing): one
    // question, nothing booked before the person's word.
    const auto forty = on (Entry(), "2026-12-04", "40.00", "SI00 95");
    const auto fortyFive = with (forty, [] (Entry& e) { e.amount = "45.00"; });
    out.push_back ({ "an entry corrected by the bank", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, forty } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, fortyFive } }, 0, 1, 1, "IZP-A:2", "IZP-A changed" });
    out.back().closings = "IZP-A:1165.00";
    // The final statement corrects one entry of the day's fetch and adds the day's later
    // movement: the new payments are booked, the changed one alone is the correction's.
    const auto hundred = with (on (Entry(), "2026-12-04", "100.00", "SI00 51"), [] (Entry& e) { e.text = "Racun 51"; });
    const auto paidTwenty = with (on (q, "2026-12-04", "20.00", "SI00 52"), [] (Entry& e) { e.debit = true; });
    const auto fiftyIn = on (q, "2026-12-04", "50.00", "SI00 53");
    const auto paidThirty = with (on (Entry(), "2026-12-04", "30.00", "SI00 54"), [] (Entry& e) { e.debit = true; });
    out.push_back ({ "a correction with the day's later movement", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundred, paidTwenty } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000,
                            { with (hundred, [] (Entry& e) { e.valueDay = "2026-12-09"; }), paidTwenty, fiftyIn, paidThirty } },
                     2, 1, 1, "IZP-A:4", "IZP-A changed" });
    out.back().closings = "IZP-A:1100.00";
    // Another label with the legal number of the stored statement of that day, another closing.
    Stmt legalA { "IZP-A", "2026-12-04", {}, "3", 100000, { p, forty } };
    Stmt legalCorrected { "IZP-A-POPR", "2026-12-04", {}, "3", 100000, { p, fortyFive } };
    out.push_back ({ "a correction under another label, the same legal number", legalA, legalCorrected, 0, 1, 1, "IZP-A:2", "IZP-A changed" });
    Stmt notAddingUp { "IZP-A", "2026-12-04", {}, {}, 100000, { p, forty } };
    notAddingUp.closing = 100000 + 12500 + 4000 + 1000;
    out.push_back ({ "a closing that did not add up, corrected", notAddingUp, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, forty } }, 0, 2, 0,
                     "IZP-A:2" });
    out.back().closings = "IZP-A:1165.00";

    // 12. Within one statement a booked row answers for one entry: a second payment alike in every
    // fact to one a holder holds is the statement's own movement where its balances count it.
    const auto sixty = on (Entry(), "2026-12-10", "60.00", "SI00 91");
    const Stmt fetchSixty { "INTRADAY-1210", "2026-12-10", {}, {}, 100000, { sixty } };
    const Stmt finalTwice { "IZP-1210", "2026-12-10", {}, {}, 100000, { sixty, sixty, i2 } };
    Stmt monthTwice = month;
    monthTwice.entries = { d1, d1, d2, d3, d4 };
    for (const bool oneFile : { false, true })
    {
        out.push_back ({ oneFile ? "a payment twice on the final, once on the day's fetch, in one file" : "a payment twice on the final, once on the day's fetch",
                         fetchSixty, finalTwice, 2, 1, 0, "INTRADAY-1210:1,IZP-1210:2", "", oneFile });
        out.push_back ({ oneFile ? "the month with a payment twice, once on the day's statement, in one file"
                                 : "the month with a payment twice, once on the day's statement",
                         File { first, secondDay }, monthTwice, 2, 3, 0, "IZP-D1:1,IZP-D2:2,IZP-M:2", "", oneFile });
    }
    out.push_back ({ "the final with a payment twice, twice in one file", File { fetchSixty, finalTwice }, finalTwice, 0, 3, 0, "INTRADAY-1210:1,IZP-1210:2",
                     "", true, 3 });
    // The day's final with a payment twice stored beside its fetch (its balances two, its own row
    // one, the other found on the fetch's row), then the same final misstating one twin under its
    // label, legal number and opening. It lists more entries than the final's rows, yet its
    // balances do not hold the final's whole movement: no later fetch but the bank's correction,
    // whose first twin is the one on the fetch's row and whose misstated one is the final's own
    // row changed, the person's; nothing booked. Credits and debits, either twin misstated, fetch
    // and final in one file or in two; a misstated value day keeps the balances and is asked too.
    {
        const auto twin = on (Entry(), "2026-12-01", "35.50", "SI00 15");
        for (const bool debit : { false, true })
            for (const bool firstMisstated : { false, true })
                for (const bool twoFiles : { false, true })
                {
                    const auto paid = with (twin, [debit] (Entry& e) { e.debit = debit; });
                    const auto wrong = with (paid, [] (Entry& e) { e.amount = "42.50"; });
                    const Stmt fetch { "INTRADAY-1201", "2026-12-01", {}, {}, 100000, { paid } };
                    const Stmt dayFinal { "IZP-1201", "2026-12-01", {}, "7", 100000, { paid, paid } };
                    const Stmt misstated { "IZP-1201", "2026-12-01", {}, "7", 100000,
                                           firstMisstated ? std::vector<Entry> { wrong, paid } : std::vector<Entry> { paid, wrong } };
                    out.push_back ({ "the day's fetch and its final with a payment twice, then the final misstating a twin's amount",
                                     twoFiles ? File { dayFinal } : File { fetch, dayFinal }, misstated, 0, 1, 1, "INTRADAY-1201:1,IZP-1201:1",
                                     "IZP-1201 changed", false, twoFiles ? 1 : 2 });
                    if (twoFiles)
                        out.back().earlier = File { fetch };
                    out.back().variant = String (debit ? "debits" : "credits") + (firstMisstated ? ", the first misstated" : ", the second misstated")
                                         + (twoFiles ? ", fetch and final in two files" : "");
                }
        const Stmt fetch { "INTRADAY-1201", "2026-12-01", {}, {}, 100000, { twin } };
        const Stmt dayFinal { "IZP-1201", "2026-12-01", {}, "7", 100000, { twin, twin } };
        const Stmt valuedWrongly { "IZP-1201", "2026-12-01", {}, "7", 100000, { twin, with (twin, [] (Entry& e) { e.valueDay = "2026-12-02"; }) } };
        out.push_back ({ "the day's fetch and its final with a payment twice, then the final misstating a twin's value day", File { fetch, dayFinal },
                         valuedWrongly, 0, 1, 1, "INTRADAY-1201:1,IZP-1201:1", "entry", false, 2 });
    }

    // The day's fetch and its final stored in one file, the final's first entry found on the
    // fetch's row (its own row one, its balances two); then the bank's correction of the final
    // dropping that entry and bringing another payment. The fetch's row keeps the dropped
    // payment in the books, so the new one does not bring the final's rows to its new closing:
    // it is the person's with the correction, nothing booked, the final's balances kept, and the
    // fetch's row is asked as one the correction no longer holds. The same payer's payment under
    // the same reference in another amount is that row as the bank changed it, asked beside it.
    {
        const auto a = on (Entry(), "2026-12-01", "35.50", "SI00 15"), b = on (Entry(), "2026-12-01", "20.00", "SI00 16"),
                   c = on (Entry(), "2026-12-01", "60.00", "SI00 17"), aChanged = on (Entry(), "2026-12-01", "36.50", "SI00 15");
        const Stmt fetch { "INTRADAY-1201", "2026-12-01", {}, {}, 100000, { a } };
        const Stmt dayFinal { "IZP-1201", "2026-12-01", {}, "7", 100000, { a, b } };
        const Stmt corrected { "IZP-1201", "2026-12-01", {}, "7", 100000, { b, c } };
        const Stmt changed { "IZP-1201", "2026-12-01", {}, "7", 100000, { b, aChanged } };
        for (const bool oneFile : { false, true })
            out.push_back ({ oneFile ? "the day's fetch, its final and the final's correction dropping the entry on the fetch's row and bringing another, in one file"
                                     : "the day's fetch and its final, then the final's correction dropping the entry on the fetch's row and bringing another",
                             File { fetch, dayFinal }, corrected, 0, 1, 1, "INTRADAY-1201:1,IZP-1201:1", "IZP-1201 changed,IZP-1201 dropped", oneFile, 2 });
        out.push_back ({ "the day's fetch and its final, then the final's correction changing the amount of the entry on the fetch's row",
                         File { fetch, dayFinal }, changed, 0, 1, 1, "INTRADAY-1201:1,IZP-1201:1", "IZP-1201 changed", false, 2 });
    }

    // 13. A stored period is consulted for the entries of a day within it whatever its first day:
    // the day's entry with another value day is the person's, with the bank's reference and
    // without; the last day of a week as of the month.
    const auto movedD4 = with (d4, [] (Entry& e) { e.valueDay = "2026-12-19"; });
    out.push_back ({ "a day's statement deep in the month, after it, a value day moved", month,
                     Stmt { "IZP-D20", "2026-12-20", {}, {}, 118000, { movedD4 } }, 0, 0, 1, "IZP-M:4", "entry" });
    Stmt monthNamed = month;
    monthNamed.entries[3] = named (d4, "R74");
    out.push_back ({ "a day's statement deep in the month, after it, a value day moved, named", monthNamed,
                     Stmt { "IZP-D20", "2026-12-20", {}, {}, 118000, { named (movedD4, "R74") } }, 0, 0, 1, "IZP-M:4", "entry" });
    const auto e28 = on (q, "2026-12-28", "30.00", "SI00 76"), e31 = on (Entry(), "2026-12-31", "100.00", "SI00 77");
    Stmt week { "IZP-T", "2026-12-25", {}, {}, 100000, { e28, e31 } };
    week.from = "2026-12-25";
    week.to = "2026-12-31";
    out.push_back ({ "the week's last day after the week, a value day moved", week,
                     Stmt { "IZP-D31", "2026-12-31", {}, {}, 103000, { with (e31, [] (Entry& e) { e.valueDay = "2026-12-30"; }) } }, 0, 0, 1, "IZP-T:2",
                     "entry" });

    // 14. Entries that give a value day alone (no BookgDt) are compared by it, not by the first
    // day of the statement over several days they are on, in either order.
    const auto w1 = on (Entry(), "2026-12-01", "11.00", "SI00 21"), w2 = on (q, "2026-12-02", "12.00", "SI00 22"),
               w3 = on (Entry(), "2026-12-03", "13.00", "SI00 23");
    const auto valued = [] (Entry e) { e.bookingDay = {}; return e; };
    const File weekDays { Stmt { "IZP-W1", "2026-12-01", {}, {}, 100000, { w1 } }, Stmt { "IZP-W2", "2026-12-02", {}, {}, 101100, { w2 } },
                          Stmt { "IZP-W3", "2026-12-03", {}, {}, 102300, { w3 } } };
    Stmt valuedWeek { "IZP-W", "2026-12-01", {}, {}, 100000, { valued (w1), valued (w2), valued (w3) } };
    valuedWeek.from = "2026-12-01";
    valuedWeek.to = "2026-12-07";
    out.push_back ({ "a week of entries with value days alone after its days' statements", weekDays, valuedWeek, 0, 3, 0,
                     "IZP-W1:1,IZP-W2:1,IZP-W3:1,IZP-W:0" });
    out.push_back ({ "the days' statements after a week of entries with value days alone", valuedWeek, weekDays, 0, 3, 0,
                     "IZP-W:3,IZP-W1:0,IZP-W2:0,IZP-W3:0" });

    // An entry that gives a value day alone agrees on days with a row by their value days: the
    // day's statement booked it on the 1st with the value day of the day before.
    const auto valuedDayBefore = with (on (Entry(), "2026-12-01", "100.00", "SI00 24"), [] (Entry& e) { e.valueDay = "2026-11-30"; });
    const auto secondOfMonth = with (on (q, "2026-12-02", "14.00", "SI00 25"), [] (Entry& e) { e.valueDay = "2026-12-01"; });
    const auto third = on (Entry(), "2026-12-03", "15.00", "SI00 26");
    const Stmt dailyValuedBefore { "IZP-V1", "2026-12-01", {}, {}, 100000, { valuedDayBefore } };
    // A statement over the days from `from` to `to` (FrToDt).
    const auto over = [] (Stmt s, const String& from, const String& to) {
        s.from = from;
        s.to = to;
        return s;
    };
    const auto monthValued = over (Stmt { "IZP-VM", "2026-12-01", {}, {}, 100000, { valued (valuedDayBefore), valued (w2), valued (w3) } }, "2026-12-01",
                                   "2026-12-31");
    out.push_back ({ "a month of entries with value days alone after a day's entry valued the day before", dailyValuedBefore, monthValued, 2, 1, 0,
                     "IZP-V1:1,IZP-VM:2" });
    out.push_back ({ "a day's entry valued the day before after a month of entries with value days alone", monthValued, dailyValuedBefore, 0, 1, 0,
                     "IZP-VM:3,IZP-V1:0" });
    // The bank's charges of one day, given by their value day alone, are booked on it.
    const auto charged = valued (dated (bankCharge ({}, {}), "2026-12-04"));
    out.push_back ({ "the day's charges given by their value day alone, then the day's statement again", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { charged, named (charged, "R2") } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { charged, named (charged, "R2") } }, 0, 2, 0, "IZP-A:2", "", false, -1,
                     "IZP-A:2026-12-04:2026-12-04/2026-12-04" });
    out.push_back ({ "a week of entries with value days alone over two days' entries valued the day before",
                     File { dailyValuedBefore, Stmt { "IZP-V2", "2026-12-02", {}, {}, 110000, { secondOfMonth } } },
                     over (Stmt { "IZP-VW", "2026-12-01", {}, {}, 100000, { valued (valuedDayBefore), valued (secondOfMonth), valued (third) } },
                           "2026-12-01", "2026-12-07"),
                     1, 2, 0, "IZP-V1:1,IZP-V2:1,IZP-VW:1" });

    // 15. A fetch of the day on the final statement's way, whatever order the final lists its
    // entries in and whichever came first: a fetch from the middle of the day found later.
    const Stmt midDay { "INTRADAY-2", "2026-12-10", {}, {}, 112500, { i2, i3 } };
    out.push_back ({ "the day's final statement, then a fetch from the middle of the day", final1210, midDay, 0, 2, 0, "IZP-1210:4,INTRADAY-2:0" });
    out.push_back ({ "the day's final statement, then a fetch from the middle of the day, in one file", final1210, midDay, 0, 2, 0,
                     "IZP-1210:4,INTRADAY-2:0", "", true });
    out.push_back ({ "a fetch from the middle of the day, then the final listing its entries otherwise", midDay,
                     Stmt { "IZP-1210", "2026-12-10", {}, {}, 100000, { i4, i3, i1, i2 } }, 2, 2, 0, "INTRADAY-2:2,IZP-1210:2" });

    // 16. A correction says what it changed: an entry replaces a row of the stored statement only
    // where its counterparty agrees besides its amount or reference, each beside the row it
    // replaces; the rest is the day's movement. The stored statement keeps the bank's closing
    // wherever its rows add up to it.
    const auto hundredQ = with (on (q, "2026-12-04", "100.00", "SI00 55"), [] (Entry& e) { e.text = "Racun 55"; });
    const auto movedHundred = with (hundred, [] (Entry& e) { e.valueDay = "2026-12-09"; });
    out.push_back ({ "a correction moving a value day, another payer's equal payment added", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundred } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { movedHundred, hundredQ } }, 1, 0, 1, "IZP-A:2", "IZP-A changed" });
    out.back().closings = "IZP-A:1200.00";
    out.push_back ({ "a correction moving a value day and changing an amount", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundred, forty } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { movedHundred, fortyFive } }, 0, 0, 2, "IZP-A:2", "IZP-A changed,IZP-A changed" });
    out.back().closings = "IZP-A:1140.00";
    const auto noReference = [] (Entry e) { e.reference = {}; return e; };
    out.push_back ({ "a correction changing an amount without a reference", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, noReference (forty) } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, noReference (fortyFive) } }, 0, 1, 1, "IZP-A:2", "IZP-A changed" });
    out.push_back ({ "a correction moving a value day alone", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundred, forty } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { movedHundred, forty, paidThirty } }, 1, 1, 1, "IZP-A:3", "IZP-A changed" });
    out.back().closings = "IZP-A:1110.00";
    Stmt legalNextDay = legalCorrected;
    legalNextDay.day = "2026-12-05";
    out.push_back ({ "a correction under another label, the same legal number, a day later", legalA, legalNextDay, 0, 1, 1, "IZP-A:2", "IZP-A changed" });
    out.back().closings = "IZP-A:1165.00";

    // A counterparty that cannot be compared (the stored row names the account alone, the
    // correction the name alone) tells nothing against the reference and the amount: the person
    // says whether the bank changed that row.
    const auto accountAlone = [] (Entry e) { e.payer = {}; return e; };
    const auto nameAlone = [] (Entry e) { e.account = {}; return e; };
    out.push_back ({ "a correction naming the payer the stored row knows by its account alone",
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, accountAlone (forty) } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, nameAlone (fortyFive) } }, 0, 1, 1, "IZP-A:2", "IZP-A changed" });
    out.back().closings = "IZP-A:1165.00";
    // A correction whose changes are not answered yet, or that drops a row no entry replaces, books
    // none of its new movement on its own: the stored rows keep adding up to the closing kept, and
    // each new entry is the person's with the changes, each dropped row a question of its own.
    const auto hundredFive = with (hundred, [] (Entry& e) { e.amount = "105.00"; });
    const auto fifteenQ = on (q, "2026-12-04", "15.00", "SI00 56");
    out.push_back ({ "a correction changing an amount, with the day's later movement", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundred } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundredFive, fifteenQ } }, 0, 0, 2, "IZP-A:1", "IZP-A changed,IZP-A changed" });
    out.back().closings = "IZP-A:1100.00";
    const auto thirtyQ = on (q, "2026-12-04", "30.00", "SI00 57");
    out.push_back ({ "a correction dropping a row and bringing another payer's", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, forty } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, thirtyQ } }, 0, 1, 1, "IZP-A:2", "IZP-A changed,IZP-A dropped" });
    out.back().closings = "IZP-A:1165.00";
    // The same legal number with another closing is the bank's correction whichever day it is dated.
    Stmt legalDayBefore = legalCorrected;
    legalDayBefore.day = "2026-12-03";
    out.push_back ({ "a correction under another label, the same legal number, a day earlier", legalA, legalDayBefore, 0, 1, 1, "IZP-A:2",
                     "IZP-A changed" });
    out.back().closings = "IZP-A:1165.00";

    // 17. A statement never stands after its own closing or its entries: one whose first balance
    // is the day before's closing (PRCD) dated its own day, as a bank dates every date of its file
    // on the statement's day, is stored under that day, and an entry without dates in it.
    const auto openingOnItsDay = [] (Stmt s) {
        s.openingDay = s.day;
        s.openingBalance = "PRCD";
        return s;
    };
    const auto dec27 = on (Entry(), "2013-12-27", "60.00", "SI00 27");
    out.push_back ({ "dated on its own day after the day before's closing, imported again", openingOnItsDay (Stmt { "IZP-G", "2013-12-27", {}, {}, 100000, { dec27 } }),
                     openingOnItsDay (Stmt { "IZP-G", "2013-12-27", {}, {}, 100000, { dec27 } }), 0, 1, 0, "IZP-G:1", "", false, -1,
                     "IZP-G:2013-12-27:2013-12-27" });
    const auto yearEnd = openingOnItsDay (Stmt { "IZP-1231", "2026-12-31", {}, {}, 100000, { on (Entry(), "2026-12-31", "31.00", "SI00 31"), thirtyFive() } });
    const auto newYear = openingOnItsDay (Stmt { "IZP-0101", "2027-01-01", {}, {}, 106600, { on (q, "2027-01-01", "20.00", "SI00 1") } });
    out.push_back ({ "the year's last day and the next year's first, each dated on its own day", yearEnd, newYear, 1, 0, 0, "IZP-1231:2,IZP-0101:1", "",
                     false, -1, "IZP-1231:2026-12-31:2026-12-31/2026-12-31,IZP-0101:2027-01-01:2027-01-01" });
    out.push_back ({ "the year's last day and the next year's first in one file, each dated on its own day", yearEnd, newYear, 1, 0, 0,
                     "IZP-1231:2,IZP-0101:1", "", true, -1, "IZP-1231:2026-12-31:2026-12-31/2026-12-31,IZP-0101:2027-01-01:2027-01-01" });
    // Balances a day apart: the day after the day before's closing is the statement's own.
    auto dayBefore = openingOnItsDay (Stmt { "IZP-0105", "2027-01-05", {}, {}, 100000, { undated (Entry()) } });
    dayBefore.openingDay = "2027-01-04";
    out.push_back ({ "opening with the day before's closing of the day before", dayBefore, dayBefore, 0, 1, 0, "IZP-0105:1", "", false, -1,
                     "IZP-0105:2027-01-05:2027-01-05" });
    // The days of a statement's period are the file's own, whatever clock the workstation keeps:
    // the daily statements of the year's last day and the next year's first on a Greenwich clock.
    const auto dailyOf = [over] (const Stmt& s) { return over (s, s.day, s.day); };
    out.push_back ({ "the year's last day and the next year's first with their periods on a Greenwich clock",
                     dailyOf (Stmt { "IZP-1231", "2026-12-31", {}, {}, 100000, { on (Entry(), "2026-12-31", "31.00", "SI00 31") } }),
                     dailyOf (Stmt { "IZP-0101", "2027-01-01", {}, {}, 103100, { on (q, "2027-01-01", "20.00", "SI00 1") } }), 1, 0, 0,
                     "IZP-1231:1,IZP-0101:1", "", false, -1, "IZP-1231:2026-12-31:2026-12-31,IZP-0101:2027-01-01:2027-01-01" });
    out.back().clock = "UTC";

    // 18. A day, its week and its month decide in one file as in three, in any order: each sees
    // the rows the file's earlier statements book or recognise as the books will hold them, and
    // each of its entries takes a row once within it, whatever another statement took.
    const auto w3rd = on (Entry(), "2026-12-03", "13.00", "SI00 23"), w5th = on (q, "2026-12-05", "12.00", "SI00 22");
    const auto periodOf = [] (Stmt s, const String& from, const String& to) {
        s.from = from;
        s.to = to;
        return s;
    };
    // The second account's statements alike to the first's in labels' stems, balances and entries.
    const auto nestedOn = [&] (const String& account, const String& suffix, long long opening) {
        Stmt day { "IZP-D" + suffix, "2026-12-01", {}, {}, opening, { d1, with (d1, [] (Entry& e) { e.payer = "Kupec Q"; e.account = kPayerQ; e.amount = "20.00"; e.reference = "SI00 12"; }) } };
        day.account = account;
        Stmt week = periodOf (day, "2026-12-01", "2026-12-07");
        week.id = "IZP-W" + suffix;
        week.entries.insert (week.entries.end(), { w3rd, w5th });
        Stmt month = periodOf (week, "2026-12-01", "2026-12-31");
        month.id = "IZP-M" + suffix;
        month.entries.push_back (d4);
        return std::array<Stmt, 3> { day, week, month };
    };
    const auto [nestedDay, nestedWeek, nestedMonth] = nestedOn (kOwn, "", 100000);
    out.push_back ({ "a day, its week and its month in one file", nestedDay, File { nestedWeek, nestedMonth }, 3, 6, 0, "IZP-D:2,IZP-W:2,IZP-M:1", "", true });
    out.push_back ({ "a month, its week and its day in one file", nestedMonth, File { nestedWeek, nestedDay }, 0, 6, 0, "IZP-M:5,IZP-W:0,IZP-D:0", "", true });
    out.push_back ({ "a stored day, then one file of its week and its month", nestedDay, File { nestedWeek, nestedMonth }, 3, 6, 0, "IZP-D:2,IZP-W:2,IZP-M:1" });
    out.push_back ({ "a stored month, then one file of a day and its week", nestedMonth, File { nestedDay, nestedWeek }, 0, 6, 0, "IZP-M:5,IZP-D:0,IZP-W:0" });
    Stmt monthOfTheTenth = periodOf (Stmt { "IZP-M", "2026-12-01", {}, {}, 100000, { d1, i1, i2, d4 } }, "2026-12-01", "2026-12-31");
    out.push_back ({ "a stored fetch, then one file of the day's final and its month", Stmt { "INTRADAY-1210", "2026-12-10", {}, {}, 100000, { i1 } },
                     File { Stmt { "IZP-1210", "2026-12-10", {}, {}, 100000, { i1, i2 } }, monthOfTheTenth }, 3, 3, 0, "INTRADAY-1210:1,IZP-1210:1,IZP-M:2" });
    Stmt monthOfTwins = periodOf (Stmt { "IZP-M", "2026-12-01", {}, {}, 100000, { d1, sixty, sixty, i2, d4 } }, "2026-12-01", "2026-12-31");
    for (const bool oneFile : { false, true })
        out.push_back ({ oneFile ? "twins over a fetch, its final and the month, in one file" : "twins over a stored fetch, then its final and the month",
                         fetchSixty, File { finalTwice, monthOfTwins }, 4, 4, 0, "INTRADAY-1210:1,IZP-1210:2,IZP-M:2", "", oneFile });
    const auto [dayB, weekB, monthB] = nestedOn (kOwnB, "-B", 100000);
    out.push_back ({ "two accounts' days, weeks and months interleaved in one file", File { nestedDay, dayB }, File { nestedWeek, weekB, nestedMonth, monthB },
                     6, 12, 0, "IZP-D:2,IZP-D-B:2,IZP-W:2,IZP-W-B:2,IZP-M:1,IZP-M-B:1", "", true });

    // 19. Two statements of one day, the second opening where the first closed (a statement per
    // run), each with a 60.00 alike in every fact and the second among many entries of other
    // amounts (each sum of them another, none the first's balances): they follow one another, so neither holds the other's 60.00, however costly a
    // search of the second's entries for the first's balances would be.
    const auto sixtyRun = on (Entry(), "2026-12-11", "60.00", "SI00 60");
    Stmt firstRun { "IZP-2026-0347", "2026-12-11", {}, {}, 100000, { sixtyRun } };
    Stmt secondRun { "IZP-2026-0348", "2026-12-11", {}, {}, 106000, { sixtyRun } };
    for (int i = 1; i <= 16; ++i)
        secondRun.entries.push_back (with (on (q, "2026-12-11", amountText (7 << i), "SI00 6" + String (i)), [i] (Entry& e) { e.debit = i % 4 == 0; }));
    out.push_back ({ "a payment on each of a day's two runs among many others", firstRun, secondRun, 17, 0, 0, "IZP-2026-0347:1,IZP-2026-0348:17" });
    out.push_back ({ "a payment on each of a day's two runs among many others, the later run first", secondRun, firstRun, 1, 0, 0,
                     "IZP-2026-0348:17,IZP-2026-0347:1" });
    out.push_back ({ "a payment on each of a day's two runs among many others, in one file", firstRun, secondRun, 17, 0, 0,
                     "IZP-2026-0347:1,IZP-2026-0348:17", "", true });
    // The same with a busy day's hundreds of payments on the second run, each of another amount
    // to the cent: so many choices of them that their sums cannot all be counted, yet the second
    // opens where the first closed, so each run's 60.00 is its own, in either order.
    static std::deque<std::string> busyTexts;
    const auto keptText = [] (const String& text) { return busyTexts.emplace_back (text.toStdString()).c_str(); };
    for (const int many : { 50, 200, 500 })
    {
        Stmt busyRun { "IZP-2026-0353", "2026-12-11", {}, {}, 106000, { sixtyRun } };
        for (int i = 1; i <= many; ++i)
            busyRun.entries.push_back (with (on (q, "2026-12-11", amountText (1001 + (i * 7919) % 250000), "SI00 4" + String (i)),
                                             [i] (Entry& e) { e.debit = i % 5 == 0; }));
        const auto busyRows = "IZP-2026-0353:" + String (many + 1);
        out.push_back ({ "a payment on each of a day's two runs among a busy day's others", firstRun, busyRun, many + 1, 0, 0,
                         keptText ("IZP-2026-0347:1," + busyRows), "", false, -1, "", nullptr, nullptr, {}, String (many) });
        out.push_back ({ "a payment on each of a day's two runs among a busy day's others, the later run first", busyRun, firstRun, 1, 0, 0,
                         keptText (busyRows + ",IZP-2026-0347:1"), "", false, -1, "", nullptr, nullptr, {}, String (many) });
        out.push_back ({ "a payment on each of a day's two runs among a busy day's others, in one file", firstRun, busyRun, many + 1, 0, 0,
                         keptText ("IZP-2026-0347:1," + busyRows), "", true, -1, "", nullptr, nullptr, {}, String (many) });
        // Opening apart from the first, the second is searched for a choice of its entries
        // leading to the first's balances: where the search tells none (up to some 120 such
        // entries), the 60.00 is its own; where it is too costly to tell, the 60.00 is asked,
        // never taken as held nor booked again.
        auto apartBusy = busyRun;
        apartBusy.opening = 103000;
        const bool told = many <= 50;
        out.push_back ({ "a payment on each of two statements of a day opening apart, among a busy day's others", firstRun, apartBusy, many + (told ? 1 : 0),
                         0, told ? 0 : 1, keptText ("IZP-2026-0347:1,IZP-2026-0353:" + String (told ? many + 1 : many)), told ? "" : "entry", false, -1, "", nullptr, nullptr, {}, String (many) });
        out.push_back ({ "a payment on each of two statements of a day opening apart, among a busy day's others, the busy one first", apartBusy, firstRun,
                         told ? 1 : 0, 0, told ? 0 : 1, keptText (told ? busyRows + ",IZP-2026-0347:1" : busyRows), told ? "" : "entry", false, -1, "",
                         nullptr, nullptr, {}, String (many) });
    }
    // The same, the second opening apart from the first (neither follows the other) among its
    // many other entries: no choice of those leads from its opening to the first's balances, so
    // the first does not lie on its way and the 60.00 is its own.
    Stmt apartRun { "IZP-2026-0349", "2026-12-11", {}, {}, 103000, { sixtyRun } };
    for (int i = 1; i <= 16; ++i)
        apartRun.entries.push_back (with (on (q, "2026-12-11", amountText (7 << i), "SI00 7" + String (i)), [i] (Entry& e) { e.debit = i % 3 == 0; }));
    out.push_back ({ "a payment on each of two statements of a day opening apart, among many others", firstRun, apartRun, 17, 0, 0,
                     "IZP-2026-0347:1,IZP-2026-0349:17" });
    out.push_back ({ "a payment on each of two statements of a day opening apart, among many others, the larger first", apartRun, firstRun, 1, 0, 0,
                     "IZP-2026-0349:17,IZP-2026-0347:1" });
    // Opening apart among forty large payments whose sums span more than may be searched: whether
    // the first lies on its way is not told, so the 60.00 is asked, never taken as held.
    Stmt largeRun { "IZP-2026-0352", "2026-12-11", {}, {}, 103000, { sixtyRun } };
    for (int i = 1; i <= 40; ++i)
        largeRun.entries.push_back (with (on (q, "2026-12-11", amountText (5000000 + 7919 * i * i + i), "SI00 5" + String (i)), [i] (Entry& e) { e.debit = i % 3 == 0; }));
    out.push_back ({ "a payment on each of two statements of a day opening apart, among too many large others to search", firstRun, largeRun, 40, 0, 1,
                     "IZP-2026-0347:1,IZP-2026-0352:40", "entry" });
    // The day's two runs again, each with the customer's 60.00, the bank's charge and fifteen
    // other payments of the same amounts on both (other references), the first run's charge
    // giving only its value day, the evening before, so that the runs' days meet without being
    // the same. Choices of the amounts on both are too many to try one by one, yet no credits
    // among them net to the charge: the runs follow one another and each books all of its own,
    // in either order.
    const auto manyOnRun = [&] (const String& label, long long opening, const String& chargeValued, const String& references) {
        Stmt run { label, "2026-12-11", {}, {}, opening, { sixtyRun, bankCharge (chargeValued == "2026-12-11" ? chargeValued : String(), chargeValued) } };
        for (int i = 1; i <= 15; ++i)
            run.entries.push_back (on (q, "2026-12-11", amountText (1000 + (7 << i)), references + String (i)));
        return run;
    };
    const auto earlyRun = manyOnRun ("IZP-2026-0350", 100000, "2026-12-10", "SI00 8"), lateRun = manyOnRun ("IZP-2026-0351", 579618, "2026-12-11", "SI00 9");
    out.push_back ({ "a payment on each of a day's two runs sharing many amounts", earlyRun, lateRun, 17, 0, 0, "IZP-2026-0350:17,IZP-2026-0351:17", "",
                     false, -1, "", "IZP-2026-0350:5796.18,IZP-2026-0351:10592.36" });
    out.push_back ({ "a payment on each of a day's two runs sharing many amounts, the later run first", lateRun, earlyRun, 17, 0, 0,
                     "IZP-2026-0351:17,IZP-2026-0350:17", "", false, -1, "", "IZP-2026-0351:10592.36,IZP-2026-0350:5796.18" });
    out.push_back ({ "a payment on each of a day's two runs sharing many amounts, in one file", earlyRun, lateRun, 17, 0, 0,
                     "IZP-2026-0350:17,IZP-2026-0351:17", "", true, -1, "", "IZP-2026-0350:5796.18,IZP-2026-0351:10592.36" });
    // The same two runs sharing sixteen large payments in and sixteen out, whose sums span more
    // than may be searched (none of them nets: every credit is of whole tens, no sum of up to
    // seventeen debits is): whether the runs share entries is not told, so the 60.00 alike on
    // both is asked, never taken as booked, and the rest is booked.
    const auto largeIn = [] (int i) { return 1000LL * (5000 + (i * i * i * 131) % 10007); };
    const auto largeOut = [] (int i) { return 1000LL * (4000 + (i * i * i * 173) % 10009) + 1; };
    const auto largeOnRun = [&] (const String& label, long long opening, const String& chargeValued, const String& references) {
        Stmt run { label, "2026-12-11", {}, {}, opening, { sixtyRun, bankCharge (chargeValued == "2026-12-11" ? chargeValued : String(), chargeValued) } };
        for (int i = 1; i <= 16; ++i)
        {
            run.entries.push_back (on (q, "2026-12-11", amountText (largeIn (i)), references + "1" + String (i)));
            run.entries.push_back (with (on (q, "2026-12-11", amountText (largeOut (i)), references + "2" + String (i)),
                                         [] (Entry& e) { e.debit = true; }));
        }
        return run;
    };
    long long largeMovement = 6000 - 120;
    for (int i = 1; i <= 16; ++i)
        largeMovement += largeIn (i) - largeOut (i);
    const auto earlyLarge = largeOnRun ("IZP-2026-0355", 20000000, "2026-12-10", "SI00 8"),
               lateLarge = largeOnRun ("IZP-2026-0356", 20000000 + largeMovement, "2026-12-11", "SI00 9");
    out.push_back ({ "a payment on each of a day's two runs sharing too many large amounts to search", earlyLarge, lateLarge, 33, 0, 1,
                     "IZP-2026-0355:34,IZP-2026-0356:33", "entry" });
    out.push_back ({ "a payment on each of a day's two runs sharing too many large amounts to search, the later run first", lateLarge, earlyLarge, 33, 0, 1,
                     "IZP-2026-0356:34,IZP-2026-0355:33", "entry" });
    // The same with a 10.00 in and out on both, which net to nothing at once: that tells nothing
    // of the 60.00, still too costly to search, so it is asked, never taken as booked.
    const auto withTens = [&] (Stmt run, const String& references) {
        auto in = on (q, "2026-12-11", "10.00", references + "01"), out = on (Entry(), "2026-12-11", "10.00", references + "02");
        out.debit = true;
        run.entries.push_back (in);
        run.entries.push_back (out);
        return run;
    };
    out.push_back ({ "a payment on each of a day's two runs sharing too many large amounts to search and a 10.00 in and out", withTens (earlyLarge, "SI00 8"),
                     withTens (lateLarge, "SI00 9"), 35, 0, 1, "IZP-2026-0355:36,IZP-2026-0356:35", "entry" });
    // The day's two runs, each with the customer's 60.00, the bank's charge (the first's giving
    // only its value day, the evening before) and amounts in and out of other references that
    // net to nothing. Only those could lie on both runs, between the first's closing and the
    // second's opening, the very same balance: no choice of the amounts on both that takes the
    // 60.00 or the charge nets so, so each run books them as its own, in either order and in one
    // file, twins too. A week over the two runs holds every entry of both.
    const auto runWith = [&] (const String& label, long long opening, const String& chargeValued, const String& references,
                              const StringArray& netted, int sixties) {
        Stmt run { label, "2026-12-11", {}, {}, opening, { bankCharge (chargeValued == "2026-12-11" ? chargeValued : String(), chargeValued) } };
        for (int i = 0; i < sixties; ++i)
            run.entries.insert (run.entries.begin(), sixtyRun);
        for (int i = 0; i < netted.size(); ++i)
        {
            auto in = on (q, "2026-12-11", netted[i], references + String (2 * i + 1)),
                 out = on (Entry(), "2026-12-11", netted[i], references + String (2 * i + 2));
            out.debit = true;
            run.entries.push_back (in);
            run.entries.push_back (out);
        }
        return run;
    };
    struct Netting
    {
        const char* what;
        StringArray netted;
        int sixties;
    };
    // The rows' texts stay for the process, as the literals of the other rows do.
    static std::deque<std::string> runTexts;
    const auto kept = [] (const String& text) { return runTexts.emplace_back (text.toStdString()).c_str(); };
    for (const auto& [what, netted, sixties] : { Netting { "a 10.00 in and out", { "10.00" }, 1 },
                                                 Netting { "a 10.00 and a 20.00 in and out", { "10.00", "20.00" }, 1 },
                                                 Netting { "twin 60.00s and a 10.00 in and out", { "10.00" }, 2 } })
    {
        const auto early = runWith ("IZP-2026-0353", 100000, "2026-12-10", "SI00 8", netted, sixties),
                   late = runWith ("IZP-2026-0354", 100000 + 6000 * sixties - 120, "2026-12-11", "SI00 9", netted, sixties);
        const int n = (int) early.entries.size();
        const String rows = "IZP-2026-0353:" + String (n) + ",IZP-2026-0354:" + String (n), backwards = "IZP-2026-0354:" + String (n) + ",IZP-2026-0353:" + String (n);
        const String prefix = String ("a payment on each of a day's two runs, ") + what + " on both";
        for (const bool oneFile : { false, true })
        {
            const auto suffix = String (oneFile ? ", in one file" : "");
            out.push_back ({ kept (prefix + suffix), early, late, n, 0, 0, kept (rows), "", oneFile });
            out.push_back ({ kept (prefix + ", the later run first" + suffix), late, early, n, 0, 0, kept (backwards), "", oneFile });
        }
        auto week = periodOf (early, "2026-12-07", "2026-12-13");
        week.id = "TED-1207";
        week.entries.insert (week.entries.end(), late.entries.begin(), late.entries.end());
        out.push_back ({ kept (prefix + ", the week over them after them"), File { early, late }, week, 0, 2 * n, 0,
                         kept (rows + ",TED-1207:0") });
        out.push_back ({ kept (prefix + ", after the week over them"), week, File { early, late }, 0, 2 * n, 0,
                         kept ("TED-1207:" + String (2 * n) + ",IZP-2026-0353:0,IZP-2026-0354:0") });
    }
    // The day's two runs with a 10.00 in and out alike in every fact on both (the same payers,
    // references and texts). The second opens where the first closed, so it may follow the first
    // (every entry its own) or, the first's days reaching back to the evening before, begin before
    // the first ended and hold its 10.00s, which net to nothing: the balances fit both, so the
    // 10.00s are asked, never taken as booked; the 60.00 and the charge, which no choice that
    // nets takes, are booked. Where both runs are of the very same day the second run cannot be
    // a later statement of the first's (that would open at the day's opening), so it follows the
    // first and books all of its own, also where the second nets to nothing. Where the first
    // nets to nothing in whole, it may be the day's fetch of the second (both open alike) or the
    // run before it: its 10.00s are asked.
    const auto tens = [&] (Stmt run) {
        auto in = on (q, "2026-12-11", "10.00", "SI00 801"), paidBack = on (Entry(), "2026-12-11", "10.00", "SI00 802");
        paidBack.debit = true;
        run.entries.push_back (in);
        run.entries.push_back (paidBack);
        return run;
    };
    const auto chargedOn = [&] (const String& label, long long opening, const String& chargeValued) {
        return tens (Stmt { label, "2026-12-11", {}, {}, opening, { sixtyRun, bankCharge (chargeValued == "2026-12-11" ? chargeValued : String(), chargeValued) } });
    };
    const auto earlyTens = chargedOn ("IZP-2026-0357", 100000, "2026-12-10"), lateTens = chargedOn ("IZP-2026-0358", 100000 + 6000 - 120, "2026-12-11"),
               sameDayTens = chargedOn ("IZP-2026-0357", 100000, "2026-12-11");
    const auto nettedTens = tens (Stmt { "IZP-2026-0359", "2026-12-11", {}, {}, 100000, {} }),
               afterNetted = tens (Stmt { "IZP-2026-0360", "2026-12-11", {}, {}, 100000, { sixtyRun } });
    auto nettedAfter = nettedTens;
    nettedAfter.opening = 106000;
    for (const bool oneFile : { false, true })
    {
        const String suffix = oneFile ? ", in one file" : "";
        out.push_back ({ kept ("a payment on each of a day's two runs, a 10.00 in and out alike in every fact on both" + suffix), earlyTens, lateTens, 2, 0, 2,
                         "IZP-2026-0357:4,IZP-2026-0358:2", "entry,entry", oneFile });
        out.push_back ({ kept ("a payment on each of a day's two runs, a 10.00 in and out alike in every fact on both, the later run first" + suffix), lateTens,
                         earlyTens, 2, 0, 2, "IZP-2026-0358:4,IZP-2026-0357:2", "entry,entry", oneFile });
        out.push_back ({ kept ("a payment on each of two runs of the very same day, a 10.00 in and out alike in every fact on both" + suffix), sameDayTens,
                         lateTens, 4, 0, 0, "IZP-2026-0357:4,IZP-2026-0358:4", "", oneFile });
        out.push_back ({ kept ("a run netting to nothing, then one opening where it closed with its 10.00 in and out again" + suffix), nettedTens, afterNetted,
                         1, 0, 2, "IZP-2026-0359:2,IZP-2026-0360:1", "entry,entry", oneFile });
        out.push_back ({ kept ("a run netting to nothing after one opening where it closed with its 10.00 in and out" + suffix), afterNetted, nettedTens, 0, 0,
                         2, "IZP-2026-0360:3", "entry,entry", oneFile });
        out.push_back ({ kept ("a run with a 10.00 in and out, then one of the very same day netting to nothing opening where it closed" + suffix),
                         afterNetted, nettedAfter, 2, 0, 0, "IZP-2026-0360:3,IZP-2026-0359:2", "", oneFile });
        out.push_back ({ kept ("a run netting to nothing, then one of the very same day closing where it opened with its 10.00 in and out" + suffix),
                         nettedAfter, afterNetted, 3, 0, 0, "IZP-2026-0359:2,IZP-2026-0360:3", "", oneFile });
    }
    // A run with the customer's 60.00 and the bank's charge valued the evening before, then one
    // opening where it closed with the 60.00 and the charge alike in every fact and a supplier's
    // 58.80 that nets them. The later may follow the earlier (every entry its own: the customer
    // paid twice) or hold all of it, paid to the supplier first and back at the earlier's opening
    // by its 60.00 and charge: the balances fit both, and the later's days begin where the
    // earlier's end, so the two alike are asked and the 58.80 is booked, in either order. Where
    // the later's 60.00 pays another invoice it is no entry of the earlier's under either reading:
    // it is booked, only the charge asked.
    const auto supplier = with (on (Entry(), "2026-12-11", "58.80", "SI00 901"), [] (Entry& e) {
        e.debit = true;
        e.payer = "Dobavitelj S";
        e.account = "SI56191000000000248";
        e.text = "Steklenice 901";
    });
    const Stmt runBefore { "IZP-2026-0361", "2026-12-11", {}, {}, 100000, { sixtyRun, bankCharge ({}, "2026-12-10") } };
    const Stmt runHolding { "IZP-2026-0362", "2026-12-11", {}, {}, 100000 + 6000 - 120, { supplier, sixtyRun, bankCharge ("2026-12-11", "2026-12-10") } };
    auto otherSixty = runHolding;
    otherSixty.entries[1].reference = "SI00 61";
    otherSixty.entries[1].text = "Racun 61";
    // A week whose movement is all of one day's, the day's statement's entries its own: the week's
    // days hold the day's, so they are one statement's entries, in either order.
    const Stmt dayOfWeek { "IZP-2026-0366", "2026-12-11", {}, {}, 100000, { sixtyRun, bankCharge ("2026-12-11", "2026-12-11") } };
    auto weekOfDay = periodOf (dayOfWeek, "2026-12-07", "2026-12-13");
    weekOfDay.id = "TED-1207-C";
    weekOfDay.day = "2026-12-07";
    // The same within a week over those days that opens where the day's run closed: its days
    // reach past the run's first, so it cannot follow the run and holds it; of the week's twin
    // 60.00s alike to the run's, one is the run's.
    const Stmt dayRun { "IZP-2026-0363", "2026-12-11", {}, {}, 100000, { sixtyRun } };
    // A run after a day's run, opening where it closed with the same 60.00, a supplier's 60.00
    // that nets it, and the bank's charge giving only its value day, the evening before. The
    // charge valued back begins nothing: the later may follow the earlier (each entry its own)
    // or hold all of it, so the 60.00 alike on both is asked, in either order.
    const Stmt holdingValuedBack { "IZP-2026-0367", "2026-12-11", {}, {}, 106000,
                                   { with (supplier, [] (Entry& e) { e.amount = "60.00"; }), sixtyRun, bankCharge ({}, "2026-12-10") } };
    const auto weekHolding = periodOf (Stmt { "TED-1207-B", "2026-12-13", {}, {}, 106000,
                                              { with (supplier, [] (Entry& e) { e.bookingDay = e.valueDay = "2026-12-08"; e.amount = "60.00"; }), sixtyRun, sixtyRun } },
                                       "2026-12-07", "2026-12-13");
    // A day's final and its last run, both closing at the day's closing: the run lies on the
    // final's way and its 35.00 is the final's.
    const auto a15 = on (Entry(), "2026-12-15", "125.00", "SI00 911"), b15 = on (q, "2026-12-15", "20.00", "SI00 912"), c15 = on (Entry(), "2026-12-15", "35.00", "SI00 913");
    const Stmt dayFinal15 { "IZP-2026-0364", "2026-12-15", {}, {}, 100000, { a15, b15, c15 } }, lastRun15 { "IZP-2026-0365", "2026-12-15", {}, {}, 114500, { c15 } };
    for (const bool oneFile : { false, true })
    {
        const String suffix = oneFile ? ", in one file" : "";
        out.push_back ({ kept ("a run, then one opening where it closed holding all of it by a supplier's payment that nets it" + suffix), runBefore, runHolding,
                         1, 0, 2, "IZP-2026-0361:2,IZP-2026-0362:1", "entry,entry", oneFile });
        out.push_back ({ kept ("a run holding all of the one whose closing it opens with by a supplier's payment that nets it, the holder first" + suffix),
                         runHolding, runBefore, 0, 0, 2, "IZP-2026-0362:3", "entry,entry", oneFile });
        out.push_back ({ kept ("a run, then one opening where it closed holding all of it, its 60.00 paying another invoice" + suffix), runBefore, otherSixty,
                         2, 0, 1, "IZP-2026-0361:2,IZP-2026-0362:2", "entry", oneFile });
        out.push_back ({ kept ("a run holding all of the one whose closing it opens with, its 60.00 paying another invoice, the holder first" + suffix), otherSixty, runBefore,
                         1, 0, 1, "IZP-2026-0362:3,IZP-2026-0361:1", "entry", oneFile });
        out.push_back ({ kept ("a day's statement, then the week whose movement is all that day's" + suffix), dayOfWeek, weekOfDay,
                         0, 2, 0, "IZP-2026-0366:2,TED-1207-C:0", "", oneFile });
        out.push_back ({ kept ("the week whose movement is all of one day's, then that day's statement" + suffix), weekOfDay, dayOfWeek,
                         0, 2, 0, "TED-1207-C:2,IZP-2026-0366:0", "", oneFile });
        out.push_back ({ kept ("a run, then one opening where it closed holding it by a supplier's 60.00, its charge valued the evening before" + suffix), dayRun, holdingValuedBack,
                         2, 0, 1, "IZP-2026-0363:1,IZP-2026-0367:2", "entry", oneFile });
        out.push_back ({ kept ("a run holding the one whose closing it opens with by a supplier's 60.00, its charge valued the evening before, the holder first" + suffix), holdingValuedBack, dayRun,
                         0, 0, 1, "IZP-2026-0367:3", "entry", oneFile });
        out.push_back ({ kept ("a day's run, then the week over it opening where it closed with twin 60.00s" + suffix), dayRun, weekHolding, 2, 1, 0,
                         "IZP-2026-0363:1,TED-1207-B:2", "", oneFile });
        out.push_back ({ kept ("the week opening where a day's run of it closed with twin 60.00s, then the run" + suffix), weekHolding, dayRun, 0, 1, 0,
                         "TED-1207-B:3,IZP-2026-0363:0", "", oneFile });
        out.push_back ({ kept ("a day's final, then its last run closing alike" + suffix), dayFinal15, lastRun15, 0, 1, 0, "IZP-2026-0364:3,IZP-2026-0365:0", "",
                         oneFile });
        out.push_back ({ kept ("a day's last run, then the final closing alike" + suffix), lastRun15, dayFinal15, 2, 1, 0, "IZP-2026-0365:1,IZP-2026-0364:2", "",
                         oneFile });
    }

    // 20. A correction pairs the rows it no longer holds with the entries that agree with them
    // most over the whole statement, whatever order it lists them in: the stored 40.00 whose
    // value day moved is that row changed, a new 45.00 of the same payer and reference is the
    // day's movement.
    const auto fortyMoved = with (forty, [] (Entry& e) { e.valueDay = "2026-12-03"; });
    for (const bool newFirst : { true, false })
    {
        out.push_back ({ newFirst ? "a correction listing a new payment of the payer before the row whose value day it moved"
                                  : "a correction listing the row whose value day it moved before a new payment of the payer",
                         Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, forty } },
                         Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, newFirst ? std::vector<Entry> { p, fortyFive, fortyMoved } : std::vector<Entry> { p, fortyMoved, fortyFive } },
                         1, 1, 1, "IZP-A:3", "IZP-A changed" });
        out.back().closings = "IZP-A:1210.00";
        // The 45.00 booked on the statement's day, not the moved 40.00 on its new value day.
        out.back().days = "IZP-A:2026-12-04:2026-12-04/2026-12-04/2026-12-04";
    }

    // 21. Every entry that is a stored row in every fact takes it before any entry is decided on
    // likeness: two charges of one amount on one day, the bank's value days apart, one of them on
    // the day's stored fetch. The final's other charge is alike to the stored one only in part,
    // and that row answers for its twin in every fact: the balances count it, it is booked.
    const auto chargeToday = bankCharge ("2026-12-14", "2026-12-14"), chargeBefore = bankCharge ("2026-12-14", "2026-12-13");
    const Stmt fetchOfCharges { "INTRADAY-1214", "2026-12-14", {}, {}, 100000, { chargeToday } };
    for (const bool storedFirst : { true, false })
        for (const bool oneFile : { false, true })
        {
            const auto final = Stmt { "IZP-1214", "2026-12-14", {}, {}, 100000,
                                      storedFirst ? std::vector<Entry> { chargeToday, chargeBefore } : std::vector<Entry> { chargeBefore, chargeToday } };
            out.push_back ({ storedFirst ? (oneFile ? "the day's two charges, the fetched one listed first, in one file" : "the day's two charges, the fetched one listed first")
                                         : (oneFile ? "the day's two charges, the fetched one listed last, in one file" : "the day's two charges, the fetched one listed last"),
                             fetchOfCharges, final, 1, 1, 0, "INTRADAY-1214:1,IZP-1214:1", "", oneFile });
        }

    // 22. A week whose only movement was one day's opens and closes as that day does: it is the
    // week, not the day's statement under another label, and holds the day's entries booked.
    const Stmt mondaysDay { "IZP-1207", "2026-12-07", {}, {}, 100000, { on (Entry(), "2026-12-07", "70.00", "SI00 71"), on (q, "2026-12-07", "80.00", "SI00 72") } };
    auto weekByBalances = mondaysDay;
    weekByBalances.id = "TED-1207";
    weekByBalances.openingDay = "2026-12-06";
    weekByBalances.closingDay = "2026-12-13";
    auto weekOfMonday = mondaysDay;
    weekOfMonday.id = "TED-1207";
    weekOfMonday = periodOf (weekOfMonday, "2026-12-07", "2026-12-13");
    out.push_back ({ "a stored day, then the week of its movement alone, with its period", mondaysDay, weekOfMonday, 0, 2, 0, "IZP-1207:2,TED-1207:0" });
    out.push_back ({ "a stored day, then the week of its movement alone, known by its balances' days", mondaysDay, weekByBalances, 0, 2, 0, "IZP-1207:2,TED-1207:0" });
    out.push_back ({ "a stored week of one day's movement, then that day", weekOfMonday, mondaysDay, 0, 2, 0, "TED-1207:2,IZP-1207:0" });

    // 23. A counterparty one export names by a fact the other leaves out is known by the fact both
    // give: the payer's account alone, or its name alone, beside both.
    const auto byAccount = [] (Entry e) { e.payer = {}; return e; };
    const auto byName = [] (Entry e) { e.account = {}; return e; };
    out.push_back ({ "a re-export naming the payers by their accounts alone", plain,
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { byAccount (p), byAccount (second) } }, 0, 2, 0, "IZP-A:2" });
    out.push_back ({ "a re-export naming the payers by their names alone", plain,
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { byName (p), byName (second) } }, 0, 2, 0, "IZP-A:2" });
    Stmt monthByAccount = month;
    monthByAccount.entries[0] = byAccount (d1);
    out.push_back ({ "a day's statement after the month naming its payer by the account alone", monthByAccount, first, 0, 1, 0, "IZP-M:4,IZP-D1:0" });
    Stmt monthByName = month;
    monthByName.entries[0] = byName (d1);
    out.push_back ({ "the month naming a payer by the name alone after the days' statements", File { first, secondDay }, monthByName, 1, 3, 0,
                     "IZP-D1:1,IZP-D2:2,IZP-M:1" });
    // No fact of the counterparty in common (the account on one, the name on the other): the
    // balances decide, never the bank's reference alone. The day lies on the way of the month,
    // whose rows add up to its balances, and of the month's rows only one agrees with the day's
    // entry in every other fact; a statement known again with the same balances holds only the
    // stored one's entries.
    Stmt monthNamedByAccount = month;
    monthNamedByAccount.entries[0] = named (byAccount (d1), "R71");
    const Stmt firstNamedByName { "IZP-D1", "2026-12-01", {}, {}, 100000, { named (byName (d1), "R71") } };
    out.push_back ({ "a day's statement naming its payer by the name alone after the month naming it by the account alone, the bank's reference on both",
                     monthNamedByAccount, firstNamedByName, 0, 1, 0, "IZP-M:4,IZP-D1:0" });
    out.push_back ({ "a re-export naming the payer by the name alone where the first named it by the account alone, the bank's reference on both",
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (byAccount (p), "R1") } },
                     Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (byName (p), "R1") } }, 0, 1, 0, "IZP-A:1" });
    // Without the bank's reference on either, the balances alone: the day's statement stored lies
    // on the way of the month, of whose entries only one agrees with its row in every other fact;
    // the day lies on the way of the month stored after the second day's statement, whose rows
    // and the movement of those the days booked reach its balances one way alone.
    Stmt monthByNameAlone = month;
    monthByNameAlone.entries[0] = byName (d1);
    out.push_back ({ "the month naming a payer by the name alone after the day's statement naming it by the account alone",
                     Stmt { "IZP-D1", "2026-12-01", {}, {}, 100000, { byAccount (d1) } }, monthByNameAlone, 3, 1, 0, "IZP-D1:1,IZP-M:3" });
    out.push_back ({ "a day's statement naming its payer by the name alone after the month naming it by the account alone and the second day's statement",
                     File { secondDay, monthByAccount }, Stmt { "IZP-D1", "2026-12-01", {}, {}, 100000, { byName (d1) } }, 0, 1, 0,
                     "IZP-D2:2,IZP-M:2,IZP-D1:0", "", false, 4 });
    // Two of the month's entries agree with the day's entry in every fact but the payer, each
    // named by an account alone: the balances leave a choice, which the bank's reference on one
    // does not make.
    Stmt monthOfTwoPayers = monthNamedByAccount;
    monthOfTwoPayers.entries.insert (monthOfTwoPayers.entries.begin() + 1, with (byAccount (d1), [] (Entry& e) { e.account = kPayerQ; }));
    out.push_back ({ "a day's statement naming its payer by the name alone after the month naming two payers of its amount by their accounts alone",
                     monthOfTwoPayers, firstNamedByName, 0, 0, 1, "IZP-M:5", "entry" });

    // 24. An entry a statement gives by its value day alone is known on that day, wherever the
    // statement's own days lie: a statement whose days meet it holds it, in either order. Monday's
    // statement gives Saturday's entry so; the week before it, known by its balances' days, holds
    // it booked on Saturday. Each opens apart from the other's closing, so neither follows the other.
    const auto paidSaturday = on (Entry(), "2026-12-05", "125.00", "SI00 81");
    const auto paidTuesday = on (q, "2026-12-01", "20.00", "SI00 82");
    auto weekBefore = Stmt { "TED-1130", "2026-11-30", {}, {}, 100000, { paidTuesday, named (paidSaturday, "R81") } };
    weekBefore.openingDay = "2026-11-29";
    weekBefore.closingDay = "2026-12-06";
    const Stmt mondayValued { "IZP-0712", "2026-12-07", {}, "9", 102000, { valued (named (paidSaturday, "R81")) } };
    out.push_back ({ "Monday's statement giving Saturday's entry by its value day alone, then the week", mondayValued, weekBefore, 1, 1, 0, "IZP-0712:1,TED-1130:1" });
    out.push_back ({ "the week, then Monday's statement giving Saturday's entry by its value day alone", weekBefore, mondayValued, 0, 1, 0, "TED-1130:2,IZP-0712:0" });
    out.push_back ({ "Monday's statement giving Saturday's entry by its value day alone, then the week, in one file", mondayValued, weekBefore, 1, 1, 0,
                     "IZP-0712:1,TED-1130:1", "", true });
    out.push_back ({ "the week, then Monday's statement giving Saturday's entry by its value day alone, in one file", weekBefore, mondayValued, 0, 1, 0,
                     "TED-1130:2,IZP-0712:0", "", true });
    // Without the bank's references the balances of either would count it as its own movement.
    auto weekUnnamed = weekBefore;
    weekUnnamed.entries[1] = paidSaturday;
    const Stmt mondayUnnamed { "IZP-0712", "2026-12-07", {}, "9", 102000, { valued (paidSaturday) } };
    out.push_back ({ "Monday's statement giving Saturday's entry by its value day alone, then the week, no bank's references", mondayUnnamed, weekUnnamed,
                     1, 1, 0, "IZP-0712:1,TED-1130:1" });
    out.push_back ({ "the week, then Monday's statement giving Saturday's entry by its value day alone, no bank's references", weekUnnamed, mondayUnnamed,
                     0, 1, 0, "TED-1130:2,IZP-0712:0" });
    // The month that holds it, ending days before the statement that gives it by its value day,
    // which opens on the month's way before it (after the month's 20.00).
    const auto lastSaturday = on (Entry(), "2026-11-28", "125.00", "SI00 84");
    const auto november = over (Stmt { "IZP-1101", "2026-11-01", {}, {}, 100000, { on (q, "2026-11-10", "20.00", "SI00 85"), lastSaturday } },
                                "2026-11-01", "2026-11-30");
    const Stmt wednesday { "IZP-0212", "2026-12-02", {}, {}, 102000, { valued (lastSaturday) } };
    out.push_back ({ "the month, then a statement days later giving the month's entry by its value day alone", november, wednesday, 0, 1, 0,
                     "IZP-1101:2,IZP-0212:0" });
    out.push_back ({ "a statement giving an entry by its value day alone, then the month days before it", wednesday, november, 1, 1, 0,
                     "IZP-0212:1,IZP-1101:1" });
    // Opening where no choice of the month's movement leads, it began after the month ended: an
    // entry alike to the month's, valued back, is one of its own, in either order.
    auto wednesdayApart = wednesday;
    wednesdayApart.opening = 105000;
    out.push_back ({ "the month, then a statement days later opening off its way giving an entry alike by its value day alone", november, wednesdayApart,
                     1, 0, 0, "IZP-1101:2,IZP-0212:1" });
    out.push_back ({ "a statement giving an entry by its value day alone, then the month days before it off its way", wednesdayApart, november, 2, 0, 0,
                     "IZP-0212:1,IZP-1101:2" });
    // A statement whose other entries give their booking days: the value day alone reaches
    // before its opening day all the same.
    const Stmt mondayBooked { "IZP-0712", "2026-12-07", {}, "9", 102000, { on (q, "2026-12-07", "30.00", "SI00 86"), valued (named (paidSaturday, "R81")) } };
    out.push_back ({ "Monday's entries with their booking days and Saturday's by its value day alone, then the week", mondayBooked, weekBefore, 1, 1, 0,
                     "IZP-0712:2,TED-1130:1" });
    out.push_back ({ "the week, then Monday's entries with their booking days and Saturday's by its value day alone", weekBefore, mondayBooked, 1, 1, 0,
                     "TED-1130:2,IZP-0712:1" });
    const auto sundayPaid = with (on (Entry(), "2026-11-22", "298.17", "SI00 936"), [] (Entry& e) { e.debit = true; });
    const auto wednesdayQ = with (on (Entry(), "2026-11-18", "20.00", "SI00 26"), [] (Entry& e) {
        e.payer = "Kupec Q";
        e.account = kPayerQ;
    });
    Stmt weekOfSunday { "TED-1116", "2026-11-16", {}, {}, 100000, { wednesdayQ, sundayPaid } };
    weekOfSunday.openingDay = "2026-11-15";
    weekOfSunday.closingDay = "2026-11-22";
    auto sundayValued = sundayPaid;
    sundayValued.bookingDay = {};
    // The week, known by its balances' days, holds Sunday's entry; Monday's statement, opening
    // where the week stood before it, gives that entry by its value day alone.
    out.push_back ({ "Monday's statement giving Sunday's entry by its value day alone after the week that holds it", weekOfSunday,
                     Stmt { "IZP-1123", "2026-11-23", {}, "6", 102000, { sundayValued } }, 0, 1, 0, "TED-1116:2,IZP-1123:0" });

    // 25. Balances that do not count an entry and the bank's reference naming one booked row
    // prove it is that row only where the facts agree: a payer named by no fact in common, a
    // name written otherwise or another booking day is the person's, shown beside that row.
    struct Named
    {
        const char* what;
        Entry stored, again;
    };
    const auto otherName = [] (Entry& e) { e.payer = "KUPEC P D.O.O."; };
    const auto bookedNextDay = [] (Entry& e) { e.bookingDay = "2026-12-05"; };
    for (const auto& [what, stored, again] :
         { Named { "named again with the payer by the name alone where the first named it by the account alone", byAccount (p), byName (p) },
           Named { "named again with the payer's name written otherwise beside the account", p, with (p, otherName) },
           Named { "named again with another booking day of the same value day", p, with (p, bookedNextDay) } })
    {
        Stmt next { "IZP-B", "2026-12-05", {}, {}, 112500, { named (again, "R1"), nextDay } };
        next.closing = 112500 + 12500;
        out.push_back ({ what, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (stored, "R1") } }, next, 1, 0, 1, "IZP-A:1,IZP-B:1", "entry" });
    }
    // Monday's final opening with Sunday's closing (PRCD) is stored under Sunday, the day's fetch,
    // opening alike over the same days, under Monday: the fetch lies on the final's way and holds
    // nothing of its own.
    const auto saturdayPaid = with (on (Entry(), "2026-12-05", "459.84", "SI00 921"), [] (Entry& e) { e.debit = true; });
    const auto mondayIn = on (Entry(), "2026-12-07", "125.00", "SI00 22");
    Stmt mondayFinal { "IZP-1207", "2026-12-07", {}, "9", 100000, { saturdayPaid, mondayIn, dated (bankCharge ({}, {}), "2026-12-07") } };
    mondayFinal.openingBalance = "PRCD";
    mondayFinal.openingDay = "2026-12-06";
    out.push_back ({ "the day's fetch holding Saturday's entry after Monday's final opening with Sunday's closing", mondayFinal,
                     Stmt { "INTRADAY-1207", "2026-12-07", {}, {}, 100000, { saturdayPaid, mondayIn } }, 0, 2, 0, "IZP-1207:3,INTRADAY-1207:0" });
    // Monday in two runs, the second opening where the first closed, each with a payment of
    // Sunday alike in every fact: the balances prove the runs follow one another, so the second
    // stored first holds nothing of the first, whatever days either reaches back to.
    const auto saturdayIn = with (on (Entry(), "2026-11-28", "60.00", "SI00 12"), [] (Entry& e) {
        e.payer = "Kupec Q";
        e.account = kPayerQ;
    });
    const auto sundayIn = on (Entry(), "2026-11-29", "867.56", "SI00 13"), mondayQ = with (on (Entry(), "2026-11-30", "20.00", "SI00 15"), [] (Entry& e) {
        e.payer = "Kupec Q";
        e.account = kPayerQ;
    });
    const Stmt mondayFirstRun { "IZP-1130-1", "2026-11-30", {}, "7", 100000, { saturdayIn, sundayIn } };
    const Stmt mondaySecondRun { "IZP-1130-2", "2026-11-30", {}, "8", 100000 + 6000 + 86756, { sundayIn, mondayQ } };
    out.push_back ({ "Monday's second run, then its first, each with a payment of Sunday alike in every fact", mondaySecondRun, mondayFirstRun, 2, 0, 0,
                     "IZP-1130-2:2,IZP-1130-1:2" });
    {
        const auto writtenOn = [] (Entry e, const String& day, const String& amount, const String& reference) {
            e.bookingDay = e.valueDay = day;
            e.amount = amount;
            e.reference = reference;
            return e;
        };
        const auto p = writtenOn (Entry(), "2026-12-04", "125.00", "SI00 31");
        const auto forty = writtenOn (Entry(), "2026-12-04", "40.00", "SI00 95");
        const auto fortyFive = with (forty, [] (Entry& e) { e.amount = "45.00"; });
        const auto twentieth = with (writtenOn (Entry(), "2026-12-20", "7.00", "SI00 74"), [] (Entry& e) {
            e.payer = "Kupec Q";
            e.account = kPayerQ;
        });
        Stmt month { "IZP-M", "2026-12-31", {}, {}, 100000, { p, forty, twentieth } };
        month.from = "2026-12-01";
        month.to = "2026-12-31";
        const Stmt dayWrittenOtherwise { "IZP-A", "2026-12-04", {}, "7", 100000, { p, fortyFive } };

        // A day's statement and the month that holds it write one entry in another amount (the
        // bank's run went wrong on one of them); nothing in either's balances tells which is right:
        // the second asks, beside the first's row, and books nothing of it.
        out.push_back ({ "the month writing a stored day's entry in another amount", dayWrittenOtherwise, month, 1, 1, 1, "IZP-A:2,IZP-M:1", "entry" });
        out.push_back ({ "a day's statement writing an entry of the stored month in another amount", month, dayWrittenOtherwise, 0, 1, 1, "IZP-M:3", "entry" });
        // The same between the day's fetch and its final statement, opening alike, in either order
        // (the fetch taken while the run wrote the amount wrongly).
        const Stmt fetchWrittenOtherwise { "INTRADAY-1204", "2026-12-04", {}, {}, 100000, { fortyFive } };
        const Stmt dayFinal { "IZP-A", "2026-12-04", {}, "7", 100000, { forty, p } };
        out.push_back ({ "the day's final writing the fetch's entry in another amount", fetchWrittenOtherwise, dayFinal, 1, 0, 1, "INTRADAY-1204:1,IZP-A:1",
                         "entry" });
        out.push_back ({ "the day's fetch writing an entry of the stored final in another amount", dayFinal, fetchWrittenOtherwise, 0, 0, 1, "IZP-A:2", "entry" });
        // The same where the bank's correction of the day comes in one file before the week: the
        // correction asks its change, left unanswered the day keeps its 45.00, and the week asks too.
        Stmt week { "IZP-W", "2026-11-30", {}, {}, 100000, { p, forty, with (twentieth, [] (Entry& e) { e.bookingDay = e.valueDay = "2026-12-05"; }) } };
        week.from = "2026-11-30";
        week.to = "2026-12-06";
        auto corrected = dayWrittenOtherwise;
        corrected.entries = { p, forty };
        out.push_back ({ "the day's correction and its week in one file after the day written otherwise", dayWrittenOtherwise, File { corrected, week }, 1, 2, 2,
                         "IZP-A:2,IZP-W:1", "IZP-A changed,entry" });

        // The same where neither amount carries a payment reference: a payer's two amounts of one
        // day may be one payment or two, and only the person tells which. Asked whether both
        // name the payer by its account and name, by its name alone, or one by its account alone
        // and the other by its name alone.
        struct Payer
        {
            const char* how;
            std::function<void (Entry&)> first, second;
        };
        const Payer payers[] = {
            { "by account and name", [] (Entry&) {}, [] (Entry&) {} },
            { "by name alone", [] (Entry& e) { e.account = {}; }, [] (Entry& e) { e.account = {}; } },
            { "by account alone, then by name alone", [] (Entry& e) { e.payer = {}; }, [] (Entry& e) { e.account = {}; } },
        };
        // The rows' names stay for the process, as the literals of the other rows do.
        static std::deque<std::string> names;
        const auto titled = [] (const String& what) { return names.emplace_back (what.toStdString()).c_str(); };
        for (const auto& payer : payers)
        {
            const auto unreferenced = [] (Entry e, const std::function<void (Entry&)>& written) {
                e.reference = {};
                written (e);
                return e;
            };
            const auto firstForty = unreferenced (forty, payer.first), firstFortyFive = unreferenced (fortyFive, payer.first);
            const auto secondForty = unreferenced (forty, payer.second), secondFortyFive = unreferenced (fortyFive, payer.second);
            const String suffix = String (", no payment reference, the payer ") + payer.how;
            const Stmt dayWritten { "IZP-A", "2026-12-04", {}, "7", 100000, { p, firstFortyFive } };
            auto monthOf = month;
            monthOf.entries[1] = secondForty;
            out.push_back ({ titled ("the month writing a stored day's entry in another amount" + suffix), dayWritten, monthOf, 1, 1, 1, "IZP-A:2,IZP-M:1",
                             "entry" });
            auto storedMonth = month;
            storedMonth.entries[1] = firstForty;
            const Stmt dayAfter { "IZP-A", "2026-12-04", {}, "7", 100000, { p, secondFortyFive } };
            out.push_back ({ titled ("a day's statement writing an entry of the stored month in another amount" + suffix), storedMonth, dayAfter, 0, 1, 1,
                             "IZP-M:3", "entry" });
            const Stmt fetch { "INTRADAY-1204", "2026-12-04", {}, {}, 100000, { firstFortyFive } };
            const Stmt finalAfter { "IZP-A", "2026-12-04", {}, "7", 100000, { secondForty, p } };
            out.push_back ({ titled ("the day's final writing the fetch's entry in another amount" + suffix), fetch, finalAfter, 1, 0, 1,
                             "INTRADAY-1204:1,IZP-A:1", "entry" });
            const Stmt storedFinal { "IZP-A", "2026-12-04", {}, "7", 100000, { firstForty, p } };
            const Stmt fetchAfter { "INTRADAY-1204", "2026-12-04", {}, {}, 100000, { secondFortyFive } };
            out.push_back ({ titled ("the day's fetch writing an entry of the stored final in another amount" + suffix), storedFinal, fetchAfter, 0, 0, 1,
                             "IZP-A:2", "entry" });
            auto correctedDay = dayWritten;
            correctedDay.entries = { p, secondForty };
            auto weekOf = week;
            weekOf.entries[1] = secondForty;
            out.push_back ({ titled ("the day's correction and its week in one file after the day written otherwise" + suffix), dayWritten,
                             File { correctedDay, weekOf }, 1, 2, 2, "IZP-A:2,IZP-W:1", "IZP-A changed,entry" });
            out.push_back ({ titled ("the month writing the day's entry in another amount, in one file" + suffix), dayWritten, monthOf, 1, 1, 1,
                             "IZP-A:2,IZP-M:1", "entry", true });
        }

        // The month giving its entries' value days alone, stored first; the day's statement
        // books the payment on the day after its value day, in another amount: asked too.
        {
            const auto valuedBefore = [] (Entry e) {
                e.reference = {};
                e.valueDay = "2026-12-03";
                return e;
            };
            auto monthByValueDays = month;
            monthByValueDays.entries[1] = valuedBefore (forty);
            for (auto& e : monthByValueDays.entries)
                e.bookingDay = {};
            const Stmt dayValuedBefore { "IZP-A", "2026-12-04", {}, "7", 100000, { p, valuedBefore (fortyFive) } };
            out.push_back ({ "a day's statement writing in another amount an entry the stored month gives by its value day alone, no payment reference",
                             monthByValueDays, dayValuedBefore, 0, 1, 1, "IZP-M:3", "entry" });
        }

        // Two payments of one payer on one day, neither with a payment reference, on one
        // statement whose balances count both, are two: nothing asked, whichever holds them
        // first, in one file or two.
        const Stmt twoOfOneDay { "IZP-A", "2026-12-04", {}, "7", 100000, { noReference (forty), noReference (fortyFive) } };
        auto monthOfTwo = month;
        monthOfTwo.entries = { noReference (forty), noReference (fortyFive), twentieth };
        out.push_back ({ "a day of two payments of one payer without a reference, then its month", twoOfOneDay, monthOfTwo, 1, 2, 0, "IZP-A:2,IZP-M:1" });
        out.push_back ({ "the month, then a day of two payments of one payer without a reference", monthOfTwo, twoOfOneDay, 0, 2, 0, "IZP-M:3,IZP-A:0" });
        out.push_back ({ "a day of two payments of one payer without a reference and its month in one file", twoOfOneDay, monthOfTwo, 1, 2, 0,
                         "IZP-A:2,IZP-M:1", "", true });
        // The day's fetch holds one of them with another value day (its row is asked beside the
        // final's entry); its balances lie on the final's way, so the final's other amount is
        // another payment, booked unasked, with a payment reference on both or on neither.
        for (const bool referenced : { true, false })
        {
            const auto as = [referenced, &noReference] (Entry e) { return referenced ? e : noReference (e); };
            const Stmt fetch { "INTRADAY-1204", "2026-12-04", {}, {}, 100000, { as (with (fortyFive, [] (Entry& e) { e.valueDay = "2026-12-03"; })) } };
            const Stmt finalOfTwo { "IZP-A", "2026-12-04", {}, "7", 100000, { as (forty), as (fortyFive) } };
            out.push_back ({ referenced ? "the day's final after a fetch writing one of two payments of one reference with another value day"
                                        : "the day's final after a fetch writing one of two payments without a reference with another value day",
                             fetch, finalOfTwo, 1, 0, 1, "INTRADAY-1204:1,IZP-A:1", "entry" });
        }
    }

    // 26. The bank's two charges of a Tuesday, the second booked on Wednesday with Tuesday's value
    // day: a row that gives a value day alone agrees with both, so each entry takes first the row
    // that agrees with it on its booking day too. The day's statement holds the first charge, the
    // month giving value days alone both, the week giving booking days both again: each charge
    // is booked once, whichever of them the week lists first.
    {
        const auto tuesdayCharge = bankCharge ("2026-11-24", "2026-11-24"), wednesdayCharge = bankCharge ("2026-11-25", "2026-11-24");
        const auto valuedBefore = with (on (Entry(), "2026-11-24", "20.00", "SI00 2"), [] (Entry& e) { e.valueDay = "2026-11-23"; });
        const auto thursday = on (Entry(), "2026-11-26", "551.99", "SI00 4");
        const auto byValueDay = [] (Entry e) { e.bookingDay = {}; return e; };
        Stmt november { "MES-11", "2026-11-01", {}, {}, 100000,
                        { byValueDay (tuesdayCharge), byValueDay (valuedBefore), byValueDay (wednesdayCharge), byValueDay (thursday) } };
        november.from = "2026-11-01";
        november.to = "2026-11-30";
        Stmt week { "TED-1123", "2026-11-23", {}, {}, 100000, { tuesdayCharge, valuedBefore, wednesdayCharge, thursday } };
        week.from = "2026-11-23";
        week.to = "2026-11-29";
        auto weekWednesdayFirst = week;
        weekWednesdayFirst.entries = { wednesdayCharge, valuedBefore, tuesdayCharge, thursday };
        const Stmt tuesday { "IZP-1124", "2026-11-24", {}, "1", 100000, { tuesdayCharge, valuedBefore } };
        out.push_back ({ "the week after a day's charge and the month giving both charges by their value days", File { tuesday, november }, week, 0, 4, 0,
                         "IZP-1124:2,MES-11:2,TED-1123:0", "", false, 4 });
        out.push_back ({ "the week listing the later charge first after a day's charge and the month by value days", File { tuesday, november },
                         weekWednesdayFirst, 0, 4, 0, "IZP-1124:2,MES-11:2,TED-1123:0", "", false, 4 });
    }
    {
        // One payment whose payer one statement names by the account alone and the other by the
        // name alone: the balances prove the two statements run through its day as one, so it is
        // recognised, not asked. Monday's statement also holds Sunday's charge, which the week
        // from Monday does not: the balances at the start of Monday tie them.
        const auto byAccount = [] (Entry e) { e.payer = {}; return e; };
        const auto byName = [] (Entry e) { e.account = {}; return e; };
        const auto mondayEntry = on (Entry(), "2026-11-23", "315.70", "SI00 13");
        const auto other = on (q, "2026-11-23", "754.23", "SI00 12");
        const Stmt monday { "IZP-1123", "2026-11-23", {}, {}, 100000, { bankCharge ("2026-11-22", "2026-11-22"), other, byAccount (mondayEntry) } };
        Stmt weekFromMonday { "TED-1123", "2026-11-23", {}, {}, 99880, { other, byName (mondayEntry), on (q, "2026-11-24", "683.73", "SI00 14") } };
        weekFromMonday.from = "2026-11-23";
        weekFromMonday.to = "2026-11-29";
        out.push_back ({ "the week from Monday naming the payer of Monday's entry otherwise", monday, weekFromMonday, 1, 2, 0, "IZP-1123:3,TED-1123:1" });
        out.push_back ({ "Monday's statement naming the payer of the week's entry otherwise", weekFromMonday, monday, 1, 2, 0, "TED-1123:3,IZP-1123:1" });
        // The same where the month holds more entries before the day than a search over all their
        // sums may try: the days say which come before the day's opening.
        Stmt november { "MES-11", "2026-11-01", {}, {}, 100000, {} };
        november.from = "2026-11-01";
        november.to = "2026-11-30";
        long long before = 100000;
        for (int n = 0; n < 16; ++n)
        {
            const auto cents = 1000 + (1 << n);
            november.entries.push_back (on (Entry(), "2026-11-" + String (2 + n).paddedLeft ('0', 2), amountText (cents), "SI00 7" + String (n)));
            before += cents;
        }
        november.entries.push_back (byName (mondayEntry));
        out.push_back ({ "the month over many entries naming the payer of a day's entry otherwise",
                         Stmt { "IZP-1123", "2026-11-23", {}, {}, before, { byAccount (mondayEntry) } }, november, 16, 1, 0, "IZP-1123:1,MES-11:16" });
        // The month stored after Thursday's statement, which holds Thursday's entry on its own
        // row, then Friday's second run: the month's rows no longer show all its movement, which
        // may lie before Friday or on it.
        const auto thursday = on (Entry(), "2026-11-19", "60.00", "SI00 4");
        const auto fridayIn = on (q, "2026-11-20", "20.00", "SI00 5"), fridayOut = with (on (q, "2026-11-20", "50.83", "SI00 96"), [] (Entry& e) { e.debit = true; });
        const auto fridayEntry = on (Entry(), "2026-11-20", "125.00", "SI00 7");
        auto monthAfterThursday = november;
        monthAfterThursday.entries.pop_back();
        monthAfterThursday.entries.insert (monthAfterThursday.entries.end(), { thursday, fridayIn, fridayOut, byName (fridayEntry), on (q, "2026-11-24", "683.73", "SI00 14") });
        out.push_back ({ "Friday's second run naming the payer of the month's entry otherwise, the month after Thursday",
                         File { Stmt { "IZP-1119", "2026-11-19", {}, {}, before, { thursday } }, monthAfterThursday },
                         Stmt { "IZP-1120-2", "2026-11-20", {}, {}, before + 6000 + 2000 - 5083, { byAccount (fridayEntry) } }, 0, 1, 0,
                         "IZP-1119:1,MES-11:20,IZP-1120-2:0", "", false, 21 });
        // The same where next Tuesday's statement, stored before the month too, holds another of the
        // month's entries: what the month's rows do not show lies on both sides of Friday, on the
        // days of the two statements' rows, which add up to exactly that.
        const auto tuesday = on (q, "2026-11-24", "683.73", "SI00 14");
        Stmt fewInNovember { "MES-11", "2026-11-01", {}, {}, 100000,
                             { on (Entry(), "2026-11-16", "325.06", "SI00 1"), thursday, fridayIn, fridayOut, byName (fridayEntry), tuesday } };
        fewInNovember.from = "2026-11-01";
        fewInNovember.to = "2026-11-30";
        out.push_back ({ "Friday's second run naming the payer of the month's entry otherwise, the month after Thursday and the next Tuesday",
                         File { Stmt { "IZP-1119", "2026-11-19", {}, {}, 132506, { thursday } },
                                Stmt { "IZP-1124", "2026-11-24", {}, {}, 132506 + 6000 + 2000 - 5083 + 12500, { tuesday } }, fewInNovember },
                         Stmt { "IZP-1120-2", "2026-11-20", {}, {}, 132506 + 6000 + 2000 - 5083, { byAccount (fridayEntry) } }, 0, 1, 0,
                         "IZP-1119:1,IZP-1124:1,MES-11:4,IZP-1120-2:0", "", false, 6 });
        // The same month known by its balances' days alone, its opening dated the last day of
        // October (that day's closing), and October's last day stored too: that day's row is not
        // the month's, as the rows of its own days, which add up to what it does not show, tell.
        auto fewByBalances = fewInNovember;
        fewByBalances.from = fewByBalances.to = {};
        fewByBalances.openingDay = "2026-10-31";
        fewByBalances.closingDay = "2026-11-30";
        out.push_back ({ "Friday's second run naming the payer of the month's entry otherwise, the month by its balances after October's last day, Thursday and Tuesday",
                         File { Stmt { "IZP-1031", "2026-10-31", {}, {}, 96000, { on (Entry(), "2026-10-31", "40.00", "SI00 0") } },
                                Stmt { "IZP-1119", "2026-11-19", {}, {}, 132506, { thursday } },
                                Stmt { "IZP-1124", "2026-11-24", {}, {}, 132506 + 6000 + 2000 - 5083 + 12500, { tuesday } }, fewByBalances },
                         Stmt { "IZP-1120-2", "2026-11-20", {}, {}, 132506 + 6000 + 2000 - 5083, { byAccount (fridayEntry) } }, 0, 1, 0,
                         "IZP-1031:1,IZP-1119:1,IZP-1124:1,MES-11:4,IZP-1120-2:0", "", false, 7 });
        // The week stored after Thursday's statement, which holds two of the week's entries on
        // its own rows, then the month: what the week's rows do not show is exactly the month's
        // two entries of Thursday, so the balances tie the two over the days both hold, and the
        // entries whose payers the two name by no fact in common are recognised there.
        const auto debit = [] (Entry e) { e.debit = true; return e; };
        const auto mondayIn = on (q, "2026-11-30", "889.31", "SI00 41"), tuesdayOut = debit (on (Entry(), "2026-12-01", "312.54", "SI00 942"));
        const auto thursdayIn = on (q, "2026-12-03", "617.07", "SI00 45"), thursdayAgain = on (Entry(), "2026-12-03", "308.84", "SI00 46");
        const auto lastOut = debit (on (q, "2026-12-04", "74.85", "SI00 947"));
        Stmt weekFromNovember { "TED-1130", "2026-11-30", {}, {}, 100000,
                                { byAccount (mondayIn), byName (tuesdayOut), byName (thursdayIn), byAccount (thursdayAgain), byAccount (lastOut) } };
        weekFromNovember.from = "2026-11-30";
        weekFromNovember.to = "2026-12-06";
        Stmt december { "MES-12", "2026-12-01", {}, {}, 188931, { byAccount (tuesdayOut), thursdayIn, thursdayAgain, byName (lastOut) } };
        december.from = "2026-12-01";
        december.to = "2026-12-31";
        out.push_back ({ "the month naming payers otherwise than the week, stored after Thursday's statement that holds two of the week's entries",
                         File { Stmt { "IZP-1203", "2026-12-03", {}, {}, 157677, { thursdayIn, thursdayAgain } }, weekFromNovember }, december, 0, 4, 0,
                         "IZP-1203:2,TED-1130:3,MES-12:0", "", false, 5 });
    }
    {
        // A day's statement and the week that holds it write the bank's charge, which carries no
        // reference, in two amounts: the week's balances count the one, the day's the other, and
        // the day lies on the week's way only with the week's. Whichever comes second, its
        // charge is not booked as a payment of its own but asked beside the first's; so is the
        // day's statement written wrongly after its correction, whose charge the week holds: that
        // one, under the stored day's label and legal number, does not hold the stored day's whole
        // movement (its balances') and is the bank's correction of it, its balances the stored
        // day's until the person's word.
        const auto charge = bankCharge ("2026-12-04", "2026-12-04");
        const auto misstatedCharge = with (charge, [] (Entry& e) { e.amount = "3.20"; });
        const auto fifth = with (dated (Entry(), "2026-12-05"), [] (Entry& e) { e.amount = "7.00"; e.reference = "SI00 74"; });
        Stmt week { "IZP-W", "2026-11-30", {}, {}, 100000, { p, charge, fifth } };
        week.from = "2026-11-30";
        week.to = "2026-12-06";
        const Stmt dayMisstated { "IZP-A", "2026-12-04", {}, "7", 100000, { p, misstatedCharge } };
        const Stmt dayCorrected { "IZP-A", "2026-12-04", {}, "7", 100000, { p, charge } };
        out.push_back ({ "the week, then its day's statement writing the bank's charge in another amount", week, dayMisstated, 0, 1, 1, "IZP-W:3", "entry" });
        out.push_back ({ "a day's statement writing the bank's charge in another amount, then its week", dayMisstated, week, 1, 1, 1, "IZP-A:2,IZP-W:1", "entry" });
        out.push_back ({ "the week and the day's statement, then that day written wrongly under its legal number", File { week, dayCorrected }, dayMisstated, 0, 1,
                         1, "IZP-W:3,IZP-A:0", "IZP-A changed", false, 3 });
    }
    {
        // The bank misstates a day's payment in its amount and its value day alike, beside the
        // week that gives value days alone as it was, both under the bank's one reference: the
        // day's entry lies on no day of the week's row, yet the day's balances do not lie on the
        // week's way, so it is not proved a payment of its own and is asked beside the row.
        const auto valued = [] (Entry e, const String& day, const String& amount, const String& reference) {
            e.bookingDay = {};
            e.valueDay = day;
            e.amount = amount;
            e.reference = reference;
            return e;
        };
        const auto paid = with (valued (Entry(), "2026-11-19", "458.60", "SI00 88"), [] (Entry& e) {
            e.debit = true;
            e.acctSvcrRef = "B8";
        });
        const auto misstated = with (dated (paid, "2026-11-20"), [] (Entry& e) { e.amount = "463.60"; });
        const auto friday = valued (Entry(), "2026-11-20", "75.00", "SI00 89");
        Stmt week { "TED-1116", "2026-11-16", {}, {}, 100000, { valued (Entry(), "2026-11-18", "125.00", "SI00 87"), paid, friday } };
        week.from = "2026-11-16";
        week.to = "2026-11-22";
        const Stmt day { "IZP-1120", "2026-11-20", {}, "5", 112500, { misstated, dated (friday, "2026-11-20") } };
        out.push_back ({ "the week by value days, then its day misstating a payment's amount and value day under the bank's reference", week, day, 0, 1, 1,
                         "TED-1116:3", "entry" });
        // The same day stored first, then the week holding Saturday's payment to another party
        // under another reference and the bank's charge, within a day of the misstated row's
        // value day: neither is the payment the day misstated, by the reference and the party
        // they name, so both are booked; only the payment written otherwise is asked. In two
        // files or in one.
        auto weekWithSaturday = week;
        weekWithSaturday.entries.push_back (with (valued (q, "2026-11-21", "586.55", "SI00 90"), [] (Entry& e) { e.debit = true; }));
        weekWithSaturday.entries.push_back (valued (bankCharge ("2026-11-21", "2026-11-21"), "2026-11-21", "1.20", {}));
        for (const bool oneFile : { false, true })
            out.push_back ({ oneFile ? "a day misstating a payment's amount, then in the same file the week holding other parties' payments of the next day"
                                     : "a day misstating a payment's amount, then the week holding other parties' payments of the next day",
                             day, weekWithSaturday, 3, 1, 1, "IZP-1120:2,TED-1116:3", "entry", oneFile });
        // The month by value days, then a day's final of a few days later misstating the
        // month's payment in its amount and a day later: the final opens where the month's
        // movements of the days before lead, so the month holds its day, and its entry of the
        // month's payer and reference is that payment written otherwise, asked, never booked
        // beside the month's row.
        const auto supplier = with (valued (q, "2026-11-19", "100.00", "SI00 91"), [] (Entry& e) { e.debit = true; });
        const auto twenty = valued (Entry(), "2026-11-21", "20.00", "SI00 8");
        Stmt month { "MES-A-11", "2026-11-01", {}, {}, 100000, { supplier, twenty, valued (Entry(), "2026-11-24", "60.00", "SI00 9") } };
        month.from = "2026-11-01";
        month.to = "2026-11-30";
        const auto twelve = with (dated (twenty, "2026-11-22"), [] (Entry& e) { e.amount = "12.00"; });
        const Stmt final { "IZP-A-1123", "2026-11-23", {}, "5", 90000, { twelve } };
        out.push_back ({ "the month by value days, then a later day's final misstating a payment's amount and value day", month, final, 0, 0, 1,
                         "MES-A-11:3", "entry" });
        out.push_back ({ "the month by value days, then in the same file a later day's final misstating a payment's amount and value day", month, final,
                         0, 0, 1, "MES-A-11:3", "entry", true });
        // The other order: the month's 20.00 of the day before the final's booked day is the
        // payment the final misstated, asked beside its row.
        out.push_back ({ "a later day's final misstating a payment's amount and value day, then the month by value days", final, month, 2, 0, 1,
                         "IZP-A-1123:1,MES-A-11:2", "entry" });
        // A day's final giving value days alone, then the day's fetch misstating its payment's
        // amount and its day as two days earlier, each naming the payer by one fact alone: the
        // two open alike on the same day, so the fetch's payment is one of the final's, the one
        // of its payer's reference within a day of it, asked; never booked beside it.
        const auto kovac = with (valued (Entry(), "2026-11-27", "526.02", "SI00 18"), [] (Entry& e) { e.account = {}; e.payer = String::fromUTF8 ("Kmetija Kova\xc4\x8d"); });
        const auto corks = with (valued (q, "2026-11-30", "30.74", "SI00 919"), [] (Entry& e) { e.debit = true; });
        const Stmt finalValued { "IZP-A-1130", "2026-11-30", {}, "7", 5124985, { kovac, corks } };
        const auto fetched = with (dated (kovac, "2026-11-28"), [] (Entry& e) { e.amount = "522.02"; e.payer = {}; e.account = kPayerQ; });
        const Stmt fetchMisstated { "INTRADAY-A-1130", "2026-11-30", {}, {}, 5124985, { fetched } };
        for (const bool oneFile : { false, true })
            out.push_back ({ oneFile ? "a day's final by value days, then in the same file its fetch misstating a payment's amount and day, each payer by one fact"
                                     : "a day's final by value days, then its fetch misstating a payment's amount and day, each payer by one fact",
                             finalValued, fetchMisstated, 0, 0, 1, "IZP-A-1130:2", "entry", oneFile });
        out.push_back ({ "a day's fetch misstating a payment's amount and day, then its final by value days, each payer by one fact", fetchMisstated, finalValued,
                         1, 0, 1, "INTRADAY-A-1130:1,IZP-A-1130:1", "entry" });
    }
    {
        // The day's twins (alike in every fact but the bank's references): its first run naming
        // the first of them, its second run, without bank references, holding others, and the
        // week giving them all by value day alone. Which of the week's twins a row of the second
        // run is, no fact tells: the week's own rows keep no bank reference, and the first run's
        // twins, which the balances that chain the two runs keep off the second's rows, are the
        // week's, whichever reference they name, in whatever order the three come.
        const auto twinsOfTheDay = [&] (const Entry& twin, int onFirst, int onSecond) {
            const auto move = (twin.debit ? -1 : 1) * centsOf (twin.amount);
            Stmt firstRun { "IZP-1127-1", "2026-11-27", {}, "6", 100000, {} };
            Stmt secondRun { "IZP-1127-2", "2026-11-27", {}, "7", 100000 + onFirst * move, {} };
            Stmt week { "TED-1123", "2026-11-23", {}, {}, 100000, {} };
            week.from = "2026-11-23";
            week.to = "2026-11-29";
            for (int n = 0; n < onFirst + onSecond; ++n)
            {
                const auto reference = "B" + String (46 + n);
                (n < onFirst ? firstRun : secondRun).entries.push_back (with (twin, [&] (Entry& e) { e.acctSvcrRef = n < onFirst ? reference : String(); }));
                week.entries.push_back (with (twin, [&] (Entry& e) {
                    e.bookingDay = {};
                    e.acctSvcrRef = reference;
                }));
            }
            const auto sixty = on (Entry(), "2026-11-27", "60.00", "SI00 48");
            secondRun.entries.push_back (sixty);
            week.entries.push_back (with (sixty, [] (Entry& e) {
                e.bookingDay = {};
                e.acctSvcrRef = "B60";
            }));
            return std::tuple (firstRun, secondRun, week);
        };
        const auto charge = bankCharge ("2026-11-27", "2026-11-27");
        const auto payment = on (Entry(), "2026-11-27", "25.00", "SI00 49");
        const auto [firstRun, secondRun, week] = twinsOfTheDay (charge, 1, 1);
        out.push_back ({ "the day's first run after its second and the week giving its twin charges by value day alone", File { secondRun, week }, firstRun,
                         0, 1, 0, "IZP-1127-2:2,TED-1123:1,IZP-1127-1:0", "", false, 3 });
        out.push_back ({ "the day's first run after its second and the week with its twin charges, in one file", File { secondRun, week }, firstRun, 0, 1, 0,
                         "IZP-1127-2:2,TED-1123:1,IZP-1127-1:0", "", true, 3 });
        out.push_back ({ "the week giving the day's twin charges by value day alone, then the day's second run and its first", week,
                         File { secondRun, firstRun }, 0, 3, 0, "TED-1123:3,IZP-1127-2:0,IZP-1127-1:0" });
        out.push_back ({ "the day's first run after the week giving its twin charges by value day alone and the day's second run", File { week, secondRun },
                         firstRun, 0, 1, 0, "TED-1123:3,IZP-1127-2:0,IZP-1127-1:0", "", false, 3 });
        const auto [firstOfThree, secondOfThree, weekOfThree] = twinsOfTheDay (charge, 2, 1);
        out.push_back ({ "the day's first run with two of three twin charges after its second and the week", File { secondOfThree, weekOfThree },
                         firstOfThree, 0, 2, 0, "IZP-1127-2:2,TED-1123:2,IZP-1127-1:0", "", false, 4 });
        const auto [firstOfThreeB, secondOfThreeB, weekOfThreeB] = twinsOfTheDay (charge, 1, 2);
        out.push_back ({ "the day's first run with one of three twin charges after its second and the week", File { secondOfThreeB, weekOfThreeB },
                         firstOfThreeB, 0, 1, 0, "IZP-1127-2:3,TED-1123:1,IZP-1127-1:0", "", false, 4 });
        const auto [firstPaid, secondPaid, weekPaid] = twinsOfTheDay (payment, 1, 1);
        out.push_back ({ "the day's first run after its second and the week giving a payer's twin payments by value day alone", File { secondPaid, weekPaid },
                         firstPaid, 0, 1, 0, "IZP-1127-2:2,TED-1123:1,IZP-1127-1:0", "", false, 3 });
    }
    // 27. A statement known by its balances' days alone, its opening balance dated a day before its
    // closing's: the balance may open that day or close it, and the statement holds that day's
    // movement only where the facts show it does (an entry it books that day, a statement of that
    // day on its way). A run of that day opening where no choice of the statement's movement
    // reaches from its opening holds movement the statement cannot: its charge is booked with the
    // run, in either order, in one file or two, for a month and for a week alike. An entry
    // valued that day without its booking day, as banks value back the morning's payments, shows
    // nothing of the day.
    {
        const auto valuedAlone = [] (Entry e) { e.bookingDay = {}; return e; };
        auto supplier = with (on (Entry(), "2026-11-30", "455.28", "SI00 924"), [] (Entry& e) { e.debit = true; });
        const auto charge = on (Entry(), "2026-12-02", "35.50", "SI00 27");
        const auto byBalances = [] (Stmt s, const String& openingDay, const String& closingDay) {
            s.openingDay = openingDay;
            s.closingDay = closingDay;
            return s;
        };
        const auto month = byBalances (Stmt { "MES-12", "2026-12-01", {}, {}, 100000, { valuedAlone (supplier), valuedAlone (charge) } }, "2026-11-30",
                                       "2026-12-31");
        // Closing 1.20 above the month's opening: a later run of the day is not imported.
        const Stmt runBefore { "IZP-1130", "2026-11-30", {}, "9", 100240, { bankCharge ("2026-11-30", "2026-11-30") } };
        for (const bool oneFile : { false, true })
        {
            out.push_back ({ oneFile ? "a run of the day before the month by its balances' days, after it, in one file"
                                     : "a run of the day before the month by its balances' days, after it",
                             month, runBefore, 1, 0, 0, "MES-12:2,IZP-1130:1", "", oneFile });
            out.push_back ({ oneFile ? "the month by its balances' days after a run of the day before it, in one file"
                                     : "the month by its balances' days after a run of the day before it",
                             runBefore, month, 2, 0, 0, "IZP-1130:1,MES-12:2", "", oneFile });
        }
        // Off the month's way, the run's payment alike in every fact to the month's valued that day
        // is another payment, booked that day: the month's was booked after the day closed.
        const Stmt runPaying { "IZP-1130", "2026-11-30", {}, "9", 100240, { supplier } };
        out.push_back ({ "a run of the day before the month paying alike to the month's entry valued that day, after it", month, runPaying, 1, 0, 0,
                         "MES-12:2,IZP-1130:1" });
        out.push_back ({ "the month by its balances' days after a run of the day before it paying alike to its entry valued that day", runPaying, month, 2,
                         0, 0, "IZP-1130:1,MES-12:2" });
        auto monthPrcd = month;
        monthPrcd.openingBalance = "PRCD";
        out.push_back ({ "a run of the day before the month opening with that day's closing, after it", monthPrcd, runBefore, 1, 0, 0, "MES-12:2,IZP-1130:1" });
        // The week from Monday by its balances' days, opening with Sunday's balance, and Sunday's
        // run of a bank that issues calendar days.
        const auto week = byBalances (Stmt { "TED-1130", "2026-11-30", {}, {}, 100000, { valuedAlone (dated (supplier, "2026-11-29")), valuedAlone (charge) } },
                                      "2026-11-29", "2026-12-06");
        const Stmt sundayRun { "IZP-1129", "2026-11-29", {}, "9", 100240, { bankCharge ("2026-11-29", "2026-11-29") } };
        out.push_back ({ "a run of the day before the week by its balances' days, after it", week, sundayRun, 1, 0, 0, "TED-1130:2,IZP-1129:1" });
        out.push_back ({ "the week by its balances' days after a run of the day before it", sundayRun, week, 2, 0, 0, "IZP-1129:1,TED-1130:2" });
        // A month opening with a balance of its own first day holds that day: a run of the day
        // before is not in it, one of that day opening at the month's opening lies on its way.
        const auto first = on (Entry(), "2026-12-01", "125.00", "SI00 31");
        const auto monthOfFirst = byBalances (Stmt { "MES-12", "2026-12-01", {}, {}, 100000, { valuedAlone (supplier), valuedAlone (first), valuedAlone (charge) } },
                                              "2026-12-01", "2026-12-31");
        out.push_back ({ "a run of the day before the month opening on its first day, after it", monthOfFirst, runBefore, 1, 0, 0, "MES-12:3,IZP-1130:1" });
        out.push_back ({ "the month's first day after the month opening on it", monthOfFirst,
                         Stmt { "IZP-1201", "2026-12-01", {}, "10", 100000, { first } }, 0, 1, 0, "MES-12:3,IZP-1201:0" });
        // The run of the opening balance's day whose balances lie on the month's way holds the
        // month's entry of that day. Where the month books an entry on that day, it holds the
        // day, and a run of the day off its way disagrees with it; still, a wrong run writes a
        // payment's amount or day otherwise, never its payer or reference, and the run's charge
        // names none of the month's payments: it is the run's own, booked.
        out.push_back ({ "a run of the month's opening balance's day on its way, after it", month,
                         Stmt { "IZP-1130", "2026-11-30", {}, "9", 100000, { supplier } }, 0, 1, 0, "MES-12:2,IZP-1130:0" });
        const auto monthBookingOnIt = byBalances (Stmt { "MES-12", "2026-12-01", {}, {}, 100000, { supplier, valuedAlone (charge) } }, "2026-11-30", "2026-12-31");
        out.push_back ({ "a run of the day before the month off its way, the month booking an entry on that day", monthBookingOnIt, runBefore, 1, 0, 0,
                         "MES-12:2,IZP-1130:1" });
        // The month by its balances' days whose every entry gives the day the bank booked it, none
        // on its opening balance's day: it holds none of that day's movement, however its balance
        // is dated. A run of that day opening where some of the month's movement leads from the
        // month's opening shares nothing with it: its charge is not one of the month's charges
        // booked on later days.
        const auto supplierLater = with (on (Entry(), "2026-12-02", "50.00", "SI00 925"), [] (Entry& e) { e.debit = true; });
        const auto monthBooked = byBalances (Stmt { "MES-12", "2026-12-01", {}, {}, 100000,
                                                    { supplierLater, on (Entry(), "2026-12-07", "35.50", "SI00 67"), bankCharge ("2026-12-09", "2026-12-09"),
                                                      bankCharge ("2026-12-11", "2026-12-11") } },
                                             "2026-11-30", "2026-12-31");
        const Stmt runReached { "IZP-1130", "2026-11-30", {}, "6", 95000, { on (Entry(), "2026-11-30", "35.50", "SI00 51"), bankCharge ("2026-11-30", "2026-11-30") } };
        for (const bool oneFile : { false, true })
        {
            out.push_back ({ oneFile ? "a run of the day before the month booking every entry later, reached by its movement, after it, in one file"
                                     : "a run of the day before the month booking every entry later, reached by its movement, after it",
                             monthBooked, runReached, 2, 0, 0, "MES-12:4,IZP-1130:2", "", oneFile });
            out.push_back ({ oneFile ? "the month booking every entry after its opening balance's day, after a run of that day it reaches, in one file"
                                     : "the month booking every entry after its opening balance's day, after a run of that day it reaches",
                             runReached, monthBooked, 4, 0, 0, "IZP-1130:2,MES-12:4", "", oneFile });
        }
    }
    {
        // A day's final statement closing where the month opens, the month known by its balances'
        // days alone (its opening dated that day) and giving value days alone: the bank's charges
        // it values on that day were booked on or after its first day, and its two entries of a
        // later day are held on that day's statement, so its rows do not show all it holds. The
        // balances prove the day and the month follow one another: the day's entries are all its
        // own, its charges and its customer's 125.00 (another reference than the month's) too.
        // The same where the month is a week, holds one charge, or gives the charges' booking day.
        const auto valued = [] (Entry e, const String& day, bool bookingDay) {
            e.bookingDay = bookingDay ? juce::jmax (day, String ("2026-12-01")) : String();
            e.valueDay = day;
            return e;
        };
        const auto party = [] (Entry e, const String& name, const String& account) {
            e.payer = name;
            e.account = account;
            return e;
        };
        const auto vinoteka = [&] (const String& day, const String& reference) {
            return party (on (Entry(), day, "125.00", reference), "Vinoteka R d.o.o.", "SI56191000000000151");
        };
        const auto supplier = with (party (on (Entry(), "2026-12-03", "225.92", "SI00 924"), "Dobavitelj S", "SI56191000000000248"),
                                    [] (Entry& e) { e.debit = true; });
        struct Three
        {
            Stmt day, longer, later;
        };
        const auto three = [&] (bool week, int charges, bool bookingDays) {
            const auto charge = bankCharge ("2026-11-30", "2026-11-30");
            Stmt longer { week ? "TED-A-49" : "MES-A-12", "2026-12-01", {}, {}, 5105044,
                          { valued (on (Entry(), "2026-12-01", "60.00", "SI00 17"), "2026-12-01", bookingDays),
                            valued (vinoteka ("2026-12-01", "SI00 18"), "2026-12-01", bookingDays) } };
            Stmt day { "IZP-A-1130", "2026-11-30", {}, "6", 5105044 - 12500 + 120 * charges, {} };
            for (int c = 0; c < charges; ++c)
            {
                longer.entries.push_back (valued (charge, "2026-11-30", bookingDays));
                day.entries.push_back (charge);
            }
            day.entries.push_back (vinoteka ("2026-11-30", "SI00 16"));
            for (const auto& e : { valued (party (on (Entry(), "2026-11-30", "60.00", "SI00 21"), "Kmetija Kovač", kPayerQ), "2026-11-30", bookingDays),
                                   valued (on (Entry(), "2026-12-02", "35.50", "SI00 22"), "2026-12-02", bookingDays),
                                   valued (bankCharge ("2026-12-03", "2026-12-03"), "2026-12-03", bookingDays), valued (supplier, "2026-12-03", bookingDays) })
                longer.entries.push_back (e);
            longer.openingDay = "2026-11-30";
            longer.closingDay = week ? "2026-12-06" : "2026-12-31";
            const long long closing = 5105044 + 28050 - 120 * charges - 22712;
            return Three { day, longer, Stmt { "IZP-A-1203", "2026-12-03", {}, "9", closing + 22712, { bankCharge ("2026-12-03", "2026-12-03"), supplier } } };
        };
        struct Road
        {
            const char* what;
            bool week;
            int charges;
            bool bookingDays;
        };
        for (const auto& road : { Road { "the month", false, 2, false }, Road { "the week", true, 2, false }, Road { "the month with one charge", false, 1, false },
                                  Road { "the month giving booking days", false, 2, true } })
            for (const bool oneFile : { false, true })
            {
                const auto [day, longer, later] = three (road.week, road.charges, road.bookingDays);
                const auto n = (int) longer.entries.size();
                const auto rows = [&] (const Stmt& a, int na, const Stmt& b, int nb, const Stmt& c, int nc) {
                    return String (a.id + ":" + String (na) + "," + b.id + ":" + String (nb) + "," + c.id + ":" + String (nc));
                };
                static std::deque<std::string> texts;
                const auto kept = [] (const String& text) { return texts.emplace_back (text.toStdString()).c_str(); };
                const String in = oneFile ? ", in one file" : "";
                out.push_back ({ kept ("the day closing where " + String (road.what) + " by its balances' days opens, after it and a later day" + in),
                                 File { later, longer }, day, (int) day.entries.size(), 0, 0, kept (rows (later, 2, longer, n - 2, day, (int) day.entries.size())), "",
                                 oneFile, n });
                out.push_back ({ kept (String (road.what) + " by its balances' days opening where the day closed, after the day and a later day" + in),
                                 File { day, later }, longer, n - 2, 2, 0, kept (rows (day, (int) day.entries.size(), later, 2, longer, n - 2)), "", oneFile });
            }
        // The second account's month, exported again with the bank's references, and the day
        // before it closing where it opens, in one file after a later day that holds two of the
        // month's entries: the day's charge and supplier's payment are its own, not asked beside
        // the month's charges and payments of other days.
        const auto referenced = [] (Entry e, const String& reference) {
            e.acctSvcrRef = reference;
            return e;
        };
        const auto paid = [&] (const String& day, const String& amount, const String& reference) {
            return with (party (on (Entry(), day, amount, reference), "Dobavitelj S", "SI56191000000000248"), [] (Entry& e) { e.debit = true; });
        };
        const auto customer = with (on (Entry(), "2026-12-04", "125.00", "SI00 40"), [] (Entry& e) { e.valueDay = "2026-12-03"; });
        Stmt laterB { "IZP-B-1204", "2026-12-04", {}, "11", 4964994, { referenced (customer, "B40"), referenced (paid ("2026-12-04", "56.08", "SI00 941"), "B41") } };
        Stmt monthB { "MES-B-12", "2026-12-01", {}, {}, 5024344,
                      { referenced (valued (paid ("2026-12-01", "210.17", "SI00 934"), "2026-12-01", false), "B34"),
                        referenced (valued (paid ("2026-12-02", "374.35", "SI00 935"), "2026-12-02", false), "B35"),
                        referenced (valued (paid ("2026-12-03", "131.58", "SI00 936"), "2026-12-03", false), "B36"),
                        referenced (valued (bankCharge ({}, "2026-12-02"), "2026-12-02", false), "B37"),
                        referenced (valued (on (Entry(), "2026-12-02", "125.00", "SI00 38"), "2026-12-02", false), "B38"),
                        referenced (valued (bankCharge ({}, "2026-12-02"), "2026-12-02", false), "B39"),
                        referenced (valued (customer, "2026-12-03", false), "B40"), referenced (valued (paid ("2026-12-04", "56.08", "SI00 941"), "2026-12-04", false), "B41"),
                        referenced (valued (vinoteka ("2026-12-06", "SI00 42"), "2026-12-06", false), "B42") } };
        monthB.openingDay = "2026-11-30";
        monthB.closingDay = "2026-12-31";
        Stmt dayB { "IZP-B-1130-E", "2026-11-30", {}, "6", 4965805,
                    { referenced (party (on (Entry(), "2026-11-30", "818.33", "SI00 31"), "Kmetija Kovač", kPayerQ), "B31"),
                      referenced (bankCharge ("2026-11-30", "2026-11-30"), "B32"), referenced (paid ("2026-11-30", "231.74", "SI00 933"), "B33") } };
        for (auto* s : { &laterB, &monthB, &dayB })
            s->account = kOwnB;
        out.push_back ({ "the second account's day closing where its month opens, in one file after a later day, the bank's references on all", laterB,
                         File { monthB, dayB }, 10, 2, 0, "IZP-B-1204:2,MES-B-12:7,IZP-B-1130-E:3" });
    }
    {
        // The bank misstates a day's payment in its value day alone; the month that holds the
        // day as it was gives value days alone, the payment's the day before the day's. The day
        // lies on the month's way, so the month's balances count its one payment of that amount
        // once: the month's entry, booked a day either way of its value day, is asked beside the
        // day's row, not booked as a payment of its own.
        const auto valued = [] (Entry e, const String& day) {
            e.bookingDay = {};
            e.valueDay = day;
            return e;
        };
        const auto paid = with (dated (Entry(), "2026-12-01"), [] (Entry& e) {
            e.debit = true;
            e.amount = "210.25";
            e.reference = "SI00 920";
        });
        const auto truePaid = with (paid, [] (Entry& e) { e.valueDay = "2026-11-30"; });
        const auto first = with (dated (Entry(), "2026-12-01"), [] (Entry& e) { e.amount = "20.00"; e.reference = "SI00 19"; });
        const auto later = with (dated (Entry(), "2026-12-02"), [] (Entry& e) { e.amount = "446.80"; e.reference = "SI00 921"; });
        for (const bool precedingOnItsDay : { false, true })
        {
            Stmt day { "IZP-1201", "2026-12-01", {}, "6", 100000, { first, paid } };
            if (precedingOnItsDay)
            {
                day.openingBalance = "PRCD";
                day.openingDay = "2026-12-01";
            }
            Stmt month { "MES-12", "2026-12-01", {}, {}, 100000, { valued (first, "2026-12-01"), valued (truePaid, "2026-11-30"), valued (later, "2026-12-02") } };
            month.from = "2026-12-01";
            month.to = "2026-12-31";
            out.push_back ({ precedingOnItsDay ? "a day dated by the day before's closing on its own day misstating a payment's value day, then the month by value days"
                                               : "a day misstating a payment's value day, then the month by value days",
                             day, month, 1, 1, 1, "IZP-1201:2,MES-12:1", "entry" });
        }
        // The same the other way: the week stored, then the statement of its first day giving
        // value days alone and misstating a payment's value day as the day before the week's.
        const auto monday = [] (Entry e) { return dated (e, "2026-11-30"); };
        Stmt week { "TED-1130", "2026-11-30", {}, {}, 100000, { monday (first), monday (paid), later } };
        week.from = "2026-11-30";
        week.to = "2026-12-06";
        const Stmt day { "IZP-1130", "2026-11-30", {}, "5", 100000, { valued (first, "2026-11-30"), valued (paid, "2026-11-29") } };
        out.push_back ({ "the week, then its day by value days misstating a payment's value day", week, day, 0, 1, 1, "TED-1130:3", "entry" });
        // The day's fetch misstates a payment in its amount and value day; the day's final gives
        // value days alone, the payment's the day before. The two open alike on the same day, so
        // the fetch's entries are the final's first, yet its balances lie on no way of the
        // final's: what does not agree is asked beside the other's rows of its side, whichever
        // came first, never booked as a payment of its own.
        const auto sixty = with (dated (Entry(), "2026-12-10"), [] (Entry& e) { e.amount = "60.00"; e.reference = "SI00 41"; });
        const auto sixtySeven = with (sixty, [] (Entry& e) { e.amount = "67.00"; });
        const auto paidOut = with (valued (Entry(), "2026-12-10"), [] (Entry& e) {
            e.debit = true;
            e.amount = "418.71";
            e.reference = "SI00 942";
        });
        const Stmt dayFinal { "IZP-1210", "2026-12-10", {}, "8", 100000, { valued (sixty, "2026-12-09"), paidOut } };
        const Stmt fetch { "INTRADAY-1210", "2026-12-10", {}, {}, 100000, { sixtySeven } };
        out.push_back ({ "the day's final by value days, then its fetch misstating a payment's amount and value day", dayFinal, fetch, 0, 0, 1, "IZP-1210:2",
                         "entry" });
        out.push_back ({ "the day's fetch misstating a payment's amount and value day, then its final by value days", fetch, dayFinal, 1, 0, 1,
                         "INTRADAY-1210:1,IZP-1210:1", "entry" });
    }
    {
        // 26. Two payments alike but for their booking days, the day before and the day, both
        // valued the day before (the bank's charge at a month's end, a supplier paid twice by one
        // order): the day's statement gives value days alone and opens after the day before's
        // payment, so its one row is the payment booked on its own day. The week or month over
        // both takes that row for the day's payment and books the day before's as its own, and the
        // day before's statement exported again knows it there, whichever way the files come.
        struct Days
        {
            const char* period;
            String before, day, from, to;
        };
        const auto supplierPaid = with (Entry(), [] (Entry& e) {
            e.debit = true;
            e.payer = "Dobavitelj S";
            e.amount = "1.20";
            e.reference = "SI00 950";
            e.text = "Steklenice 50";
        });
        static std::deque<std::string> titles;
        const auto titled = [] (const String& what) { return titles.emplace_back (what.toStdString()).c_str(); };
        for (const auto& [period, before, day, from, to] : { Days { "week", "2026-11-30", "2026-12-01", "2026-11-30", "2026-12-06" },
                                                            Days { "month", "2026-12-14", "2026-12-15", "2026-12-01", "2026-12-31" } })
            for (const bool charge : { true, false })
            {
                const auto paid = charge ? bankCharge ({}, {}) : supplierPaid;
                const auto onDayBefore = with (paid, [&] (Entry& e) { e.bookingDay = e.valueDay = before; });
                const auto onDay = with (paid, [&] (Entry& e) { e.bookingDay = day; e.valueDay = before; });
                const Stmt dayBefore { "IZP-B", before, {}, "11", 100000, { named (onDayBefore, "B1") } };
                const Stmt dayValued { "IZP-D", day, {}, "12", 100000 - 120, { valued (onDay) } };
                const auto whole = over (Stmt { "IZP-P", from, {}, {}, 100000, { onDayBefore, onDay } }, from, to);
                const String what = String (charge ? "the bank's charges" : "a supplier's payments") + " of the day before and the day, valued the day before, ";
                out.push_back ({ titled (what + "the day's statement by value days and the " + period + " in one file, then the day before's exported again"),
                                 File { dayValued, whole }, dayBefore, 0, 1, 0, "IZP-D:1,IZP-P:1,IZP-B:0", "", false, 2 });
                out.push_back ({ titled (what + "the day's statement by value days, then the " + period + " and the day before's in one file"),
                                 dayValued, File { whole, dayBefore }, 1, 2, 0, "IZP-D:1,IZP-P:1,IZP-B:0" });
                out.push_back ({ titled (what + "the day's statement by value days, the " + period + " and the day before's, all in one file"),
                                 dayValued, File { whole, dayBefore }, 1, 2, 0, "IZP-D:1,IZP-P:1,IZP-B:0", "", true });
                out.push_back ({ titled (what + "the " + period + ", then the day's statement by value days and the day before's"),
                                 whole, File { dayValued, dayBefore }, 0, 2, 0, "IZP-P:2,IZP-D:0,IZP-B:0" });
            }
    }
    {
        // A day's first run with two bank charges; then the next day's final, giving value days
        // alone, its own charge valued the day before and a payment without its payer's name. The
        // final opens 122.60 above where the run closed (the day's later run is not imported):
        // it opens off the run's way, so it began after the run ended and holds none of its
        // entries, and its charge, valued back, is a charge of its own. In any order, in one file,
        // by a week instead of the final, with one charge on the run: every payment booked once,
        // nothing asked. Only where the final opens on the run's way before a charge (the bank
        // cut its statements within the day) is its charge the run's.
        const auto sale = on (Entry(), "2026-11-23", "822.07", "SI00 22");
        const auto runCharge = bankCharge ("2026-11-23", "2026-11-23");
        const Stmt firstRun { "IZP-B-1123-1", "2026-11-23", {}, "1", 5060000, { sale, runCharge, runCharge } };
        const auto supplier = [&] (const String& amount, const String& reference) {
            return with (on (Entry(), "2026-11-24", amount, reference), [] (Entry& e) {
                e.debit = true;
                e.payer = "Dobavitelj S";
                e.bookingDay = {};
            });
        };
        const auto unnamed = with (on (Entry(), "2026-11-24", "364.89", "SI00 928"), [] (Entry& e) {
            e.debit = true;
            e.payer = {};
            e.valueDay = "2026-11-23";
        });
        const Stmt nextFinal { "IZP-B-1124", "2026-11-24", {}, "3", 5154227,
                               { unnamed, supplier ("324.59", "SI00 929"), supplier ("75.54", "SI00 930"), bankCharge ({}, "2026-11-23") } };
        out.push_back ({ "a day's first run with two charges, then the next day's final opening off its way, giving value days alone and a charge valued the day before",
                         firstRun, nextFinal, 4, 0, 0, "IZP-B-1123-1:3,IZP-B-1124:4" });
        out.push_back ({ "the next day's final giving value days alone and a charge valued the day before, then the day's first run with two charges",
                         nextFinal, firstRun, 3, 0, 0, "IZP-B-1124:4,IZP-B-1123-1:3" });
        out.push_back ({ "a day's first run with two charges and the next day's final valuing a charge the day before in one file", firstRun, nextFinal, 4, 0,
                         0, "IZP-B-1123-1:3,IZP-B-1124:4", "", true });
        auto oneChargeRun = firstRun;
        oneChargeRun.entries.pop_back();
        out.push_back ({ "a day's first run with one charge, then the next day's final valuing a charge the day before", oneChargeRun, nextFinal, 4, 0, 0,
                         "IZP-B-1123-1:2,IZP-B-1124:4" });
        auto following = nextFinal;
        following.opening = 5141967;
        out.push_back ({ "a day's first run with two charges, then the next day's final opening at its closing and valuing a charge the day before",
                         firstRun, following, 4, 0, 0, "IZP-B-1123-1:3,IZP-B-1124:4" });
        auto byBookingDays = nextFinal;
        for (auto& e : byBookingDays.entries)
            e.bookingDay = "2026-11-24";
        out.push_back ({ "a day's first run with two charges, then the next day's final by booking days with a charge valued the day before", firstRun,
                         byBookingDays, 4, 0, 0, "IZP-B-1123-1:3,IZP-B-1124:4" });
        auto week = nextFinal;
        week.id = "IZP-B-T48";
        week.day = "2026-11-30";
        week.from = "2026-11-24";
        week.to = "2026-11-30";
        out.push_back ({ "a day's first run with two charges, then the next week opening off its way and valuing a charge the day before", firstRun, week, 4,
                         0, 0, "IZP-B-1123-1:3,IZP-B-T48:4" });
        // Opening after the run's sale and first charge, the final holds the run's last charge.
        auto cutWithin = nextFinal;
        cutWithin.opening = 5142087;
        out.push_back ({ "a day's first run with two charges, then the next day's final opening before its last charge and valuing a charge the day before",
                         firstRun, cutWithin, 3, 1, 0, "IZP-B-1123-1:3,IZP-B-1124:3" });
    }
    {
        // A day's final written wrongly by the bank (a payment 7.00 short, its balances adding up
        // to it), then the next day's final, giving value days alone, with one bank charge valued
        // back to that day, alike in every fact to the day's own. The next final opens 7.00 above
        // where the day's closed, a balance no choice of the day's movement reaches from its
        // opening: it began after the day ended, and its charge is one of its own, booked in any
        // order, in one file, as a week after the day and beside two charges on the day.
        const auto sale = with (on (Entry(), "2026-11-24", "727.05", "SI00 4"), [] (Entry& e) { e.payer = "Kmetija Kovač"; });
        const auto supplier = with (on (Entry(), "2026-11-24", "31.07", "SI00 96"), [] (Entry& e) {
            e.debit = true;
            e.payer = "Dobavitelj S";
        });
        const Stmt day { "IZP-A-1124", "2026-11-24", {}, "2", 5049745, { sale, bankCharge ("2026-11-24", "2026-11-24"), supplier } };
        const Stmt nextDay { "IZP-A-1125", "2026-11-25", {}, "3", 5119923, { bankCharge ({}, "2026-11-24") } };
        out.push_back ({ "a day's final, then the next day's final opening off its way with a charge alike valued back", day, nextDay, 1, 0, 0,
                         "IZP-A-1124:3,IZP-A-1125:1" });
        out.push_back ({ "the next day's final opening off the day's way with a charge alike valued back, then the day's final", nextDay, day, 3, 0, 0,
                         "IZP-A-1125:1,IZP-A-1124:3" });
        out.push_back ({ "a day's final and the next day's final opening off its way with a charge alike valued back in one file", day, nextDay, 1, 0, 0,
                         "IZP-A-1124:3,IZP-A-1125:1", "", true });
        auto week = nextDay;
        week.id = "IZP-A-T48";
        week.day = "2026-12-01";
        week.from = "2026-11-25";
        week.to = "2026-12-01";
        out.push_back ({ "a day's final, then the next week opening off its way with a charge alike valued back", day, week, 1, 0, 0,
                         "IZP-A-1124:3,IZP-A-T48:1" });
        auto twoCharges = day;
        twoCharges.entries.insert (twoCharges.entries.begin() + 1, bankCharge ("2026-11-24", "2026-11-24"));
        out.push_back ({ "a day's final with two charges, then the next day's final opening off its way with a charge alike valued back", twoCharges,
                         nextDay, 1, 0, 0, "IZP-A-1124:4,IZP-A-1125:1" });
        auto following = nextDay;
        following.opening = 5119223;
        out.push_back ({ "a day's final, then the next day's final opening at its closing with a charge alike valued back", day, following, 1, 0, 0,
                         "IZP-A-1124:3,IZP-A-1125:1" });
    }
    {
        // Balances that meet nowhere: a day's first run with one charge, booked that day and
        // valued the day before, and the next day's final opening with the day's closing (the
        // day's second run between them is not imported) that gives value days alone, two of
        // its charges valued on the run's day. Their days meet, yet neither opens where the
        // other's movements lead from its opening: had they an entry in common, the later
        // opening would lie on the earlier's way. The run's charge is its own, in any order.
        const auto valuedAlone = [] (Entry e, const String& day) {
            e.bookingDay = {};
            e.valueDay = day;
            return e;
        };
        const auto party = [] (Entry e, const String& payer, const String& account, bool debit) {
            e.payer = payer;
            e.account = account;
            e.debit = debit;
            return e;
        };
        Stmt nextFinal { "IZP-B-1125", "2026-11-25", {}, "10", 5236328,
                         { valuedAlone (party (on (Entry(), "2026-11-25", "60.00", "SI00 54"), "Kupec Q", kPayerQ, false), "2026-11-24"),
                           valuedAlone (party (on (Entry(), "2026-11-25", "487.62", "SI00 955"), {}, "SI56191000000000248", true), "2026-11-25"),
                           valuedAlone (party (on (Entry(), "2026-11-25", "598.34", "SI00 56"), "Vinoteka R d.o.o.", "SI56191000000000151", false), "2026-11-25"),
                           bankCharge ({}, "2026-11-24"), bankCharge ({}, "2026-11-24") } };
        nextFinal.openingBalance = "PRCD";
        nextFinal.openingDay = "2026-11-24";
        Stmt firstRun { "IZP-B-1124-1", "2026-11-24", {}, "8", 5232898, { bankCharge ("2026-11-24", "2026-11-23") } };
        nextFinal.account = firstRun.account = kOwnB;
        out.push_back ({ "a day's first run with a charge, after the next day's final opening with the day's closing and giving charges valued that day",
                         nextFinal, firstRun, 1, 0, 0, "IZP-B-1125:5,IZP-B-1124-1:1" });
        out.push_back ({ "the next day's final giving charges valued the day of a stored first run with a charge, opening with that day's closing", firstRun,
                         nextFinal, 5, 0, 0, "IZP-B-1124-1:1,IZP-B-1125:5" });
        out.push_back ({ "a day's first run with a charge and the next day's final giving charges valued that day, in one file", firstRun, nextFinal, 5, 0, 0,
                         "IZP-B-1124-1:1,IZP-B-1125:5", "", true });

        // The day's final misstating its one charge's amount (6.20 for 1.20), then the next
        // day's final, which opens where the true day closed, giving value days alone and a
        // charge of its own valued the day before. The misstated day's way holds no balance the
        // next day's does: the 1.20 is no row the misstated day wrote otherwise.
        const auto supplier = [&] (const String& amount, const String& reference) {
            return valuedAlone (party (on (Entry(), "2026-11-26", amount, reference), "Dobavitelj S", "SI56191000000000248", true), "2026-11-26");
        };
        Stmt misstatedDay { "IZP-A-1125", "2026-11-25", {}, "6", 5279699, { with (bankCharge ("2026-11-25", "2026-11-25"), [] (Entry& e) { e.amount = "6.20"; }) } };
        Stmt nextDay { "IZP-A-1126", "2026-11-26", {}, "7", 5279579, { bankCharge ({}, "2026-11-25"), supplier ("61.05", "SI00 922"), supplier ("480.19", "SI00 923") } };
        for (auto* s : { &misstatedDay, &nextDay })
        {
            s->openingBalance = "PRCD";
            s->openingDay = s->day;
        }
        out.push_back ({ "a day's final misstating its charge's amount, then the next day's final giving a charge valued that day", misstatedDay, nextDay, 3, 0, 0,
                         "IZP-A-1125:1,IZP-A-1126:3" });
        out.push_back ({ "the next day's final giving a charge valued the day before, then that day's final misstating its charge's amount", nextDay, misstatedDay,
                         1, 0, 0, "IZP-A-1126:3,IZP-A-1125:1" });
        out.push_back ({ "a day's final misstating its charge's amount and the next day's final giving a charge valued that day, in one file", misstatedDay,
                         nextDay, 3, 0, 0, "IZP-A-1125:1,IZP-A-1126:3", "", true });
    }
    {
        // The next day's final giving its one charge by its value day alone, then the week that
        // holds it beside two charges of that value day, one booked that day and one the next:
        // which of the two the final's row answers for, no fact of the row tells, and either
        // books the week whole. The one booked on the final's day takes it, so the day's own
        // final, whose closing the next day's opens with, finds its charge on the week's rows.
        const auto party = [] (Entry e, const String& payer, const String& account, const String& text) {
            e.payer = payer;
            e.account = account;
            e.text = text;
            return e;
        };
        const auto valued = [] (Entry e, const String& day) { e.valueDay = day; return e; };
        const auto debit = [] (Entry e) { e.debit = true; return e; };
        const auto kovac = String::fromUTF8 ("Kmetija Kova\xc4\x8d");
        const auto sale = valued (party (on (Entry(), "2026-12-03", "836.51", "SI00 84"), kovac, kPayerQ, "Racun 84"), "2026-12-02");
        Stmt nextFinal { "IZP-B-1204", "2026-12-04", {}, "16", 5353514, { bankCharge ({}, "2026-12-03") } };
        Stmt week { "TED-B-1130", "2026-11-30", {}, {}, 5221359,
                    { party (on (Entry(), "2026-12-01", "753.05", "SI00 77"), "Vinoteka R d.o.o.", "SI56191000000000151", "Racun 77"),
                      debit (party (on (Entry(), "2026-12-01", "408.21", "SI00 978"), "Dobavitelj S", "SI56191000000000248", "Steklenice 78")),
                      party (on (Entry(), "2026-12-02", "125.00", "SI00 79"), "Kupec P", kPayerP, "Racun 79"),
                      party (on (Entry(), "2026-12-02", "20.00", "SI00 80"), kovac, kPayerQ, "Racun 80"),
                      bankCharge ("2026-12-02", "2026-12-02"), bankCharge ("2026-12-02", "2026-12-02"), bankCharge ("2026-12-03", "2026-12-03"), sale,
                      bankCharge ("2026-12-03", "2026-12-02"), bankCharge ("2026-12-04", "2026-12-03"),
                      party (on (Entry(), "2026-12-05", "589.92", "SI00 87"), "Vinoteka R d.o.o.", "SI56191000000000151", "Racun 87") } };
        week.from = "2026-11-30";
        week.to = "2026-12-06";
        Stmt dayFinal { "IZP-B-1203", "2026-12-03", {}, "15", 5270103, { bankCharge ("2026-12-03", "2026-12-03"), sale, bankCharge ("2026-12-03", "2026-12-02") } };
        for (auto* s : { &nextFinal, &week, &dayFinal })
            s->account = kOwnB;
        out.push_back ({ "the day's final after the next day's final giving its charge by value day alone and the week holding both", File { nextFinal, week },
                         dayFinal, 0, 3, 0, "IZP-B-1204:1,TED-B-1130:10,IZP-B-1203:0", "", false, 11 });
        out.push_back ({ "the day's final after the next day's final giving its charge by value day alone and the week holding both, in one file",
                         File { nextFinal, week }, dayFinal, 0, 3, 0, "IZP-B-1204:1,TED-B-1130:10,IZP-B-1203:0", "", true, 11 });
        out.push_back ({ "the week after the day's final and the next day's final giving its charge by value day alone", File { dayFinal, nextFinal }, week, 7, 4,
                         0, "IZP-B-1203:3,IZP-B-1204:1,TED-B-1130:7" });
    }
    for (auto& pair : misstatedTwinOfTheWeekPairs())
        out.push_back (std::move (pair));
    for (auto& pair : finalThenItsWeekPairs())
        out.push_back (std::move (pair));
    {
        // A day's final whose charge is written with the day before's value day, and the month
        // that holds that day: the month opens two charges and a supplier earlier than the day, and
        // the day's balances are the month's before and after its three entries of that day. The
        // month's two charges of the day before are its own, though the day's charge gives their
        // value day: the bank booked them on a day the day's balances do not count. The charge
        // the two write with other value days is the person's.
        const auto party = [] (Entry e, const String& payer, const String& account, bool debit) {
            e.payer = payer;
            e.account = account;
            e.debit = debit;
            return e;
        };
        const auto sale = on (Entry(), "2026-12-02", "65.86", "SI00 21"), wine = party (on (Entry(), "2026-12-02", "35.50", "SI00 22"), "Vinoteka R d.o.o.", "SI56191000000000151", false);
        const auto capitals = [] (Entry e) { e.payer = e.payer.toUpperCase(); return e; };
        Stmt day { "IZP-A-1202", "2026-12-02", {}, "10", 5071734, { capitals (sale), capitals (wine), bankCharge ("2026-12-02", "2026-12-01") } };
        day.openingBalance = "PRCD";
        day.openingDay = "2026-12-01";
        Stmt month { "MES-A-12", "2026-12-01", {}, {}, 5077585,
                     { bankCharge ("2026-12-01", "2026-12-01"), bankCharge ("2026-12-01", "2026-12-01"),
                       party (on (Entry(), "2026-12-01", "56.11", "SI00 920"), "Dobavitelj S", "SI56191000000000248", true), sale, wine,
                       bankCharge ("2026-12-02", "2026-12-02") } };
        month.from = "2026-12-01";
        month.to = "2026-12-31";
        out.push_back ({ "the month after a day's final writing its charge with the day before's value day", day, month, 3, 2, 1, "IZP-A-1202:3,MES-A-12:3",
                         "entry" });
        out.push_back ({ "a day's final writing its charge with the day before's value day after the month", month, day, 0, 2, 1, "MES-A-12:6", "entry" });
        out.push_back ({ "a day's final writing its charge with the day before's value day and the month, in one file", day, month, 3, 2, 1,
                         "IZP-A-1202:3,MES-A-12:3", "entry", true });
    }
    {
        // A day's final whose payment from Kupec P is written with its booking day as value day,
        // then the month, known by its balances' days and giving value days alone, that holds
        // the day's four payments among its others. The day's balances lie on the month's way,
        // so its 20.00 is one of the month's two of 20.00: the facts the bank never misstates,
        // the payer and the payment reference, say which. The other, paid by Vinoteka R under
        // its own reference, is the month's own. The one the day misstated stays the person's:
        // the month gives its value day alone, and the day's value day is written otherwise.
        const auto party = [] (Entry e, const String& payer, const String& account, bool debit) {
            e.payer = payer;
            e.account = account;
            e.debit = debit;
            return e;
        };
        const auto valued = [] (Entry e, const String& day) { e.valueDay = day; return e; };
        const auto alone = [] (Entry e, const String& day) { e.bookingDay = {}; e.valueDay = day; return e; };
        const auto kovac = String::fromUTF8 ("Kmetija Kova\xc4\x8d");
        const auto sale = party (on (Entry(), "2026-12-03", "125.00", "SI00 39"), kovac, kPayerQ, false);
        const auto bottles = party (on (Entry(), "2026-12-03", "404.77", "SI00 940"), "Dobavitelj S", "SI56191000000000248", true);
        const auto paid = on (Entry(), "2026-12-03", "20.00", "SI00 41");
        const auto corks = valued (party (on (Entry(), "2026-12-03", "266.14", "SI00 942"), "Dobavitelj S", "SI56191000000000248", true), "2026-12-02");
        Stmt day { "IZP-B-1203", "2026-12-03", {}, "9", 4815083, { sale, bottles, paid, corks } };
        day.openingBalance = "PRCD";
        day.openingDay = "2026-12-02";
        Stmt month { "MES-B-12", "2026-12-01", {}, {}, 4850099,
                     { bankCharge ({}, "2026-11-30"), bankCharge ({}, "2026-11-30"), bankCharge ({}, "2026-12-01"),
                       alone (party (on (Entry(), "2026-12-02", "56.08", "SI00 37"), kovac, kPayerQ, false), "2026-12-02"),
                       alone (party (on (Entry(), "2026-12-01", "402.64", "SI00 938"), "Dobavitelj S", "SI56191000000000248", true), "2026-12-01"),
                       alone (sale, "2026-12-03"), alone (bottles, "2026-12-03"), alone (paid, "2026-12-02"), alone (corks, "2026-12-02"),
                       alone (party (on (Entry(), "2026-12-04", "156.54", "SI00 943"), "Dobavitelj S", "SI56191000000000248", true), "2026-12-04"),
                       alone (party (on (Entry(), "2026-12-04", "141.77", "SI00 944"), "Dobavitelj S", "SI56191000000000248", true), "2026-12-04"),
                       alone (party (on (Entry(), "2026-12-04", "20.00", "SI00 45"), "Vinoteka R d.o.o.", "SI56191000000000151", false), "2026-12-04"),
                       alone (party (on (Entry(), "2026-12-03", "60.00", "SI00 46"), kovac, kPayerQ, false), "2026-12-03") } };
        month.openingDay = "2026-11-30";
        month.closingDay = "2026-12-31";
        day.account = month.account = kOwnB;
        out.push_back ({ "the month by its balances after a day's final writing a payment's booking day as its value day", day, month, 9, 3, 1,
                         "IZP-B-1203:4,MES-B-12:9", "entry" });
        out.push_back ({ "a day's final writing a payment's booking day as its value day and the month by its balances, in one file", day, month, 9, 3, 1,
                         "IZP-B-1203:4,MES-B-12:9", "entry", true });
    }
    {
        // A day's final misstating one payment's amount and value day (121.00 on the 6th for
        // 125.00 on the 7th), written again with one fact of each payer alone, then the month
        // giving value days alone that holds the day, its payers too with one fact alone. The
        // day's closing is then on no way of the month's, so the balances tie nothing. The
        // month's 35.50 shares with the day's row its amount, payment reference and value day,
        // but one names its payer by the account alone, the other by the name alone: no fact
        // tells whether that account is that payer's, the bank's reference on both proves
        // nothing, so the person says, both payers shown; the misstated 125.00 too.
        const auto entry = [] (const char* amount, bool debit, const String& payer, const String& account, const String& reference, const String& text,
                               const String& valued, const String& bankReference) {
            return entryOf (amount, debit, payer, account, reference, text, {}, valued, bankReference);
        };
        const auto charge = [] (const String& valued, const String& bankReference) {
            auto e = bankCharge ({}, valued);
            e.acctSvcrRef = bankReference;
            return e;
        };
        const String supplier = "SI56191000000000248";
        Stmt day { "IZP-A-1207-E", "2026-12-07", "412", "10", 5150740,
                   { entry ("121.00", false, {}, kPayerP, "SI00 25", "Racun 25", "2026-12-06", "B25"),
                     entry ("35.50", false, "Kupec P", {}, "SI00 26", "Racun 26", "2026-12-07", "B26") } };
        for (auto& e : day.entries)
            e.bookingDay = "2026-12-07";
        Stmt month { "MES-A-12", "2026-12-01", {}, {}, 5160790,
                     { entry ("433.18", true, "Dobavitelj S", {}, "SI00 912", "Steklenice 12", "2026-12-01", "B12"),
                       entry ("60.00", false, "Vinoteka R d.o.o.", {}, "SI00 13", "Racun 13", "2026-12-01", "B13"),
                       entry ("35.50", false, "Kupec P", {}, "SI00 14", "Racun 14", "2026-12-02", "B14"),
                       entry ("35.50", false, "Kupec P", {}, "SI00 14", "Racun 14", "2026-12-02", "B15"), charge ("2026-12-03", "B16"),
                       charge ("2026-12-03", "B17"), entry ("115.13", true, "Dobavitelj S", {}, "SI00 918", "Steklenice 18", "2026-12-03", "B18"),
                       entry ("166.23", true, "Dobavitelj S", {}, "SI00 919", "Steklenice 19", "2026-12-03", "B19"),
                       entry ("741.93", false, {}, kPayerQ, "SI00 20", "Racun 20", "2026-12-03", "B20"),
                       entry ("125.00", false, "Vinoteka R d.o.o.", {}, "SI00 21", "Racun 21", "2026-12-04", "B21"),
                       entry ("88.69", true, "Dobavitelj S", {}, "SI00 922", "Steklenice 22", "2026-12-04", "B22"),
                       entry ("60.00", false, {}, kPayerQ, "SI00 23", "Racun 23", "2026-12-04", "B23"),
                       entry ("352.80", true, {}, supplier, "SI00 924", "Steklenice 24", "2026-12-03", "B24"),
                       entry ("125.00", false, "Kupec P", {}, "SI00 25", "Racun 25", "2026-12-07", "B25"),
                       entry ("35.50", false, {}, kPayerP, "SI00 26", "Racun 26", "2026-12-07", "B26"), charge ("2026-12-08", "B27"),
                       charge ("2026-12-08", "B28"), entry ("116.43", false, {}, kPayerP, "SI00 29", "Racun 29", "2026-12-09", "B29"),
                       entry ("116.43", false, "Kupec P", {}, "SI00 29", "Racun 29", "2026-12-09", "B30"), charge ("2026-12-10", "B31"),
                       entry ("424.82", true, "Dobavitelj S", {}, "SI00 932", "Steklenice 32", "2026-12-11", "B32"),
                       entry ("125.00", false, "Kupec P", {}, "SI00 33", "Racun 33", "2026-12-11", "B33") } };
        month.from = "2026-12-01";
        month.to = "2026-12-31";
        out.push_back ({ "the month giving value days alone after a day's final misstating a payment, each payer by one fact alone", day, month, 20, 0, 2,
                         "IZP-A-1207-E:2,MES-A-12:20", "entry,entry" });
    }
    // A payment received, booked and valued on its day.
    const auto paid = [] (const String& amount, const String& reference, const String& payer, const String& account, const String& day) {
        Entry e;
        e.amount = amount;
        e.reference = reference;
        e.text = "Racun " + reference.fromLastOccurrenceOf (" ", false, false);
        e.payer = payer;
        e.account = account;
        e.bookingDay = e.valueDay = day;
        return e;
    };
    {
        // A week giving value days alone, stored after the statements that hold two of its
        // entries: the next day's second run (a payment booked the week's Sunday) and a day's final
        // opening with the day before's closing. Then the next day's first run exported again,
        // opening on the week's way just before the week's 448.26, which it gives booked on its
        // value day and names its payer without an account. The movement the week's own rows do
        // not show is two payments, not one: the run's opening lies on the week's way, so the
        // week holds the 448.26 and the run knows it as booked, in either order and in one file.
        const auto byValueDay = [] (Entry e) { e.bookingDay = {}; return e; };
        const String vinoteka = "Vinoteka R d.o.o.", vinotekaAccount = "SI56191000000000151", kovac = String::fromUTF8 ("Kmetija Kova\xc4\x8d");
        const auto sunday = paid ("222.91", "SI00 44", vinoteka, vinotekaAccount, "2026-11-22");
        const auto tuesday = paid ("252.84", "SI00 39", vinoteka, vinotekaAccount, "2026-11-18");
        const auto saturday = paid ("448.26", "SI00 43", "Kupec P", kPayerP, "2026-11-21");
        auto supplier = paid ("356.90", "SI00 942", "Dobavitelj S", "SI56191000000000248", "2026-11-19");
        supplier.debit = true;
        supplier.text = "Steklenice 42";
        Stmt secondRun { "IZP-B-1123-2", "2026-11-23", {}, "6", 5118283, { sunday } };
        Stmt dayFinal { "IZP-B-1118", "2026-11-18", {}, "2", 5049000, { tuesday } };
        dayFinal.openingBalance = "PRCD";
        Stmt week { "TED-B-1116", "2026-11-16", {}, {}, 5047000,
                    { byValueDay (paid ("20.00", "SI00 38", "Kupec P", kPayerP, "2026-11-16")), byValueDay (tuesday),
                      byValueDay (paid ("20.00", "SI00 40", kovac, kPayerQ, "2026-11-19")), byValueDay (paid ("328.63", "SI00 41", kovac, kPayerQ, "2026-11-19")),
                      byValueDay (supplier), byValueDay (saturday), byValueDay (sunday) } };
        week.from = "2026-11-16";
        week.to = "2026-11-22";
        auto again = saturday;
        again.account = {};
        again.acctSvcrRef = "B43";
        Stmt firstRunAgain { "IZP-B-1123-1-E", "2026-11-23", "931", "5", 5073457, { again } };
        for (auto* s : { &secondRun, &dayFinal, &week, &firstRunAgain })
            s->account = kOwnB;
        Pair weekThenRun { "the day's first run exported again after the week giving value days alone, two of its entries held on other statements",
                           week, firstRunAgain, 0, 1, 0, "IZP-B-1123-2:1,IZP-B-1118:1,TED-B-1116:5,IZP-B-1123-1-E:0", "", false, 5 };
        weekThenRun.earlier = File { secondRun, dayFinal };
        auto inOneFile = weekThenRun;
        inOneFile.what = "the week giving value days alone, two of its entries held on other statements, and the day's first run exported again, in one file";
        inOneFile.oneFile = true;
        Pair runThenWeek { "the week giving value days alone after the day's first run exported again and two statements holding its entries",
                           firstRunAgain, week, 4, 3, 0, "IZP-B-1123-2:1,IZP-B-1118:1,IZP-B-1123-1-E:1,TED-B-1116:4" };
        runThenWeek.earlier = File { secondRun, dayFinal };
        for (auto* pair : { &weekThenRun, &inOneFile, &runThenWeek })
            out.push_back (std::move (*pair));
    }
    {
        // A week known by its balances alone (no period), giving value days alone, with two
        // payments alike of 205.18 valued its last Saturday, filed after the day's final exported
        // again with its payers written in capitals. The Monday's second run, stored first, books
        // one of them on the Saturday; the Monday's first run, whose balances' day is the Monday,
        // books the other on the Saturday too. It begins by that day, within the week, so the week
        // holds its 205.18 and the run knows it as booked: the two payments are booked twice, not
        // three times, whether the run comes after the week or in its file.
        const auto paying = [&] (const String& amount, const String& reference, const String& day) {
            auto e = paid (amount, reference, "Dobavitelj S", "SI56191000000000248", day);
            e.debit = true;
            e.text = "Steklenice " + reference.getLastCharacters (1);
            return e;
        };
        const auto byValueDay = [] (Entry e) { e.bookingDay = {}; return e; };
        const auto kovac = String::fromUTF8 ("Kmetija Kova\xc4\x8d");
        const String vinoteka = "Vinoteka R d.o.o.", vinotekaAccount = "SI56191000000000151";
        const auto saturday = paid ("205.18", "SI00 14", "Kupec P", kPayerP, "2026-11-28");
        const auto supplier = paying ("422.52", "SI00 94", "2026-11-24");
        const auto sale = paid ("35.50", "SI00 5", kovac, kPayerQ, "2026-11-24");
        const Stmt secondRun { "IZP-A-1130-2", "2026-11-30", {}, "9", 5033683, { saturday, paid ("314.90", "SI00 16", "Kupec P", kPayerP, "2026-11-30") } };
        auto capitals = [] (Entry e, const String& payer, const String& ref) {
            e.payer = payer;
            e.acctSvcrRef = ref;
            return e;
        };
        const Stmt finalAgain { "IZP-A-1124-E", "2026-11-24", "458", "3", 5079216,
                                { capitals (supplier, "DOBAVITELJ S", "B4"), capitals (sale, String::fromUTF8 ("KMETIJA KOVA\xc4\x8d"), "B5") } };
        Stmt week { "TED-A-1123", "2026-11-23", {}, {}, 5094000, {} };
        for (const auto& e : { paid ("20.00", "SI00 1", "Kupec P", kPayerP, "2026-11-22"), paid ("289.49", "SI00 2", vinoteka, vinotekaAccount, "2026-11-23"),
                               paying ("457.33", "SI00 93", "2026-11-23"), supplier, sale, bankCharge ({}, "2026-11-25"),
                               paid ("125.00", "SI00 7", vinoteka, vinotekaAccount, "2026-11-25"), paying ("399.46", "SI00 98", "2026-11-25"),
                               paying ("354.21", "SI00 99", "2026-11-24"), paid ("237.58", "SI00 10", "Kupec P", kPayerP, "2026-11-26"),
                               paid ("60.00", "SI00 11", "Kupec P", kPayerP, "2026-11-25"), paid ("60.00", "SI00 11", "Kupec P", kPayerP, "2026-11-25"),
                               bankCharge ({}, "2026-11-26"), saturday, saturday })
            week.entries.push_back (byValueDay (e));
        week.openingDay = "2026-11-22";
        week.closingDay = "2026-11-29";
        const Stmt firstRun { "IZP-A-1130-1", "2026-11-30", {}, "8", 5013165, { saturday } };
        Pair runAfter { "the day's first run booking a payment of the Saturday before, after the week by its balances holding two alike",
                        File { finalAgain, week }, firstRun, 0, 1, 0, "IZP-A-1130-2:2,IZP-A-1124-E:2,TED-A-1123:12,IZP-A-1130-1:0", "", false, 14 };
        runAfter.earlier = File { secondRun };
        auto inOneFile = runAfter;
        inOneFile.what = "the week by its balances holding two payments alike and the day's first run booking one on the Saturday before, in one file";
        inOneFile.oneFile = true;
        out.push_back (std::move (runAfter));
        out.push_back (std::move (inOneFile));
    }
    // The same with the month's opening given as the last period's closing (PRCD) dated the 30th,
    // which dates the month the 1st: the fetch's charge of the 30th is none of the month's.
    out.push_back (monthThenTheFetchOfTheDayBeforePair (
        "the 30th's fetch after the month opening with the 30th's closing, each with a charge valued the 30th", "PRCD"));
    {
        // A run exported again books one of a payer's twin payments of 125.00 naming the payer's
        // account alone; the week by its balances, giving value days alone, holds both twins, one
        // recognised on the run's row, the other booked. The week exported again under new bank
        // references writes one twin by the payer's name alone, the other by the account alone:
        // with the same balances, its entries are the week's rows and the row it held on the
        // run's, each twin one of the two whichever is paired with which. Nothing is asked.
        const auto entry = [] (int n, const String& amount, const String& payer, const String& account, const String& day, const String& reference) {
            Entry e;
            e.amount = amount;
            e.payer = payer;
            e.account = account;
            e.reference = reference;
            e.text = "Racun " + String (n);
            e.valueDay = day;
            return e;
        };
        const auto paying = [&] (int n, const String& amount, const String& day) {
            auto e = entry (n, amount, "Dobavitelj S", "SI56191000000000248", day, "SI00 " + String (n));
            e.debit = true;
            e.text = "Steklenice " + String (n);
            return e;
        };
        const auto charge = [] (const String& day) { return bankCharge ({}, day); };
        const String vinoteka = "Vinoteka R d.o.o.", vinotekaAccount = "SI56191000000000151";
        const auto twin = entry (7, "125.00", "Kupec P", kPayerP, "2026-11-18", "SI00 7");
        Stmt week { "TED-A-1116", "2026-11-16", {}, {}, 5094000,
                    { entry (1, "60.00", "Kupec P", kPayerP, "2026-11-16", "SI00 1"), charge ("2026-11-16"), paying (93, "69.40", "2026-11-16"),
                      paying (94, "43.27", "2026-11-17"), paying (95, "163.02", "2026-11-17"), charge ("2026-11-16"), twin, twin,
                      entry (9, "125.00", "Kupec P", kPayerP, "2026-11-18", "SI00 9"), entry (10, "176.03", "Kupec P", kPayerP, "2026-11-19", "SI00 10"),
                      paying (911, "268.36", "2026-11-19"), paying (912, "106.68", "2026-11-19"),
                      entry (13, "243.23", vinoteka, vinotekaAccount, "2026-11-20", "SI00 13"), entry (13, "243.23", vinoteka, vinotekaAccount, "2026-11-20", "SI00 13"),
                      entry (15, "60.00", "Kupec P", kPayerP, "2026-11-19", "SI00 15") } };
        week.openingDay = "2026-11-15";
        week.closingDay = "2026-11-22";
        const Stmt runAgain { "IZP-A-1118-1-E", "2026-11-18", "623", "3", 5072191, { with (twin, [] (Entry& e) {
                                                                                   e.payer = {};
                                                                                   e.bookingDay = "2026-11-18";
                                                                                   e.acctSvcrRef = "B7";
                                                                               }) } };
        auto weekAgain = week;
        weekAgain.electronic = "964";
        for (size_t i = 0; i < weekAgain.entries.size(); ++i)
        {
            auto& e = weekAgain.entries[i];
            e.acctSvcrRef = "B" + String ((int) i + 1);
            // Each payer by one fact, as another export writes it: the name alone, or the account.
            if (e.payer != "Banka d.d.")
                (i == 4 || i == 7 || i == 9 || i == 12 || i == 14 ? e.payer : e.account) = {};
        }
        Pair pair { "the week by its balances exported again, a payer's twins each by one fact, one held on a run's row naming the account alone",
                    week, weekAgain, 0, 15, 0, "IZP-A-1118-1-E:1,TED-A-1116:14", "", false, 14 };
        pair.earlier = File { runAgain };
        out.push_back (std::move (pair));
    }
    return out;
}
} // namespace bank_repeats

using namespace bank_repeats;

namespace bank_repeats
{
// Each pair in the three versions: what the second statement booked, recognised and left, and
// the statement rows afterwards. Every file passes its version's schema.
void expectEachPairBooksEveryPaymentOnce (const std::vector<Pair>& table)
{
    for (const String version : { "02", "04", "08" })
    {
        VTEST_CONFORMANCE_FILE (xsd, "camt053/camt.053.001." + version + ".xsd");
        for (const auto& pair : table)
        {
            SCOPED_TRACE (String ("camt.053.001.") + version + ": " + pair.what + (pair.variant.isEmpty() ? String() : " (" + pair.variant + ")"));
            std::optional<vtest::TimeZone> clock;
            if (pair.clock != nullptr)
                clock.emplace (pair.clock);
            vtest::FreshDatabase database;
            const auto db = database.file();
            ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1),(1,1,'" + kOwnB + "',1)"));
            vtest::TempFolder folder;
            const auto first = folder.file ("first.xml"), second = folder.file ("second.xml");
            auto both = pair.first;
            both.statements.insert (both.statements.end(), pair.second.statements.begin(), pair.second.statements.end());
            ASSERT_TRUE (first.replaceWithText (camt (version, pair.first)));
            ASSERT_TRUE (second.replaceWithText (camt (version, pair.oneFile ? both : pair.second)));
            EXPECT_EQ (schemaErrors (xsd, first), "");
            EXPECT_EQ (schemaErrors (xsd, second), "");
            const auto entriesOf = [] (const File& f) {
                int n = 0;
                for (const auto& statement : f.statements)
                    n += (int) statement.entries.size();
                return n;
            };

            int count = 0;
            for (size_t n = 0; n < pair.before.size(); ++n)
            {
                const auto file = folder.file ("before" + String ((int) n) + ".xml");
                ASSERT_TRUE (file.replaceWithText (camt (version, pair.before[n])));
                EXPECT_EQ (schemaErrors (xsd, file), "");
                Banka e (file);
                e.saveNakazila (&count, 0, nullptr);
            }
            if (! pair.earlier.statements.empty())
            {
                const auto earlier = folder.file ("earlier.xml");
                ASSERT_TRUE (earlier.replaceWithText (camt (version, pair.earlier)));
                EXPECT_EQ (schemaErrors (xsd, earlier), "");
                Banka e (earlier);
                e.saveNakazila (&count, 0, nullptr);
                EXPECT_EQ (e.getBooked(), entriesOf (pair.earlier));
            }
            if (! pair.oneFile)
            {
                Banka a (first);
                a.saveNakazila (&count, 0, nullptr);
                EXPECT_EQ (a.getBooked(), pair.firstBooks < 0 ? entriesOf (pair.first) : pair.firstBooks);
            }

            Banka b (second);
            b.saveNakazila (&count, 0, nullptr);
            // In one file, the first statements are booked whole and the counts are the second's.
            const auto skip = pair.oneFile ? pair.first.statements.size() : 0;
            int booked = 0, recognised = 0, firstBooked = 0;
            for (size_t n = 0; n < b.getOutcomes().size(); ++n)
            {
                (n < skip ? firstBooked : booked) += b.getOutcomes()[n].booked;
                recognised += n < skip ? 0 : b.getOutcomes()[n].recognised;
            }
            EXPECT_EQ (firstBooked, ! pair.oneFile ? 0 : pair.firstBooks < 0 ? entriesOf (pair.first) : pair.firstBooks);
            if (! pair.oneFile)
            {
                EXPECT_EQ (b.getBooked(), booked);
                EXPECT_EQ (b.getSkipped(), recognised);
            }
            const int entries = entriesOf (pair.second);
            EXPECT_EQ (booked, pair.booked);
            EXPECT_EQ (recognised, pair.recognised);
            EXPECT_EQ (entries - booked - recognised, pair.left);
            // A row a correction dropped is asked beside the entries left.
            EXPECT_EQ ((int) std::count_if (b.getSuspects().begin(), b.getSuspects().end(), [] (const Banka::Suspect& s) { return ! s.dropped; }), pair.left);
            EXPECT_EQ (questionsOf (b), tokens (pair.questions));
            EXPECT_EQ (vtest::rowsOf (db, "SELECT b.oznaka||':'||(SELECT COUNT(*) FROM transakcija t WHERE t.bizpisek=b.id) FROM bizpisek b "
                                          "WHERE b.id>1 ORDER BY b.id"),
                       tokens (pair.rows));
            if (pair.closings != nullptr)
            {
                StringArray closings, rowsAddUpTo;
                for (const auto& row : vtest::rowsOf (db, "SELECT oznaka||'|'||bankref||'|'||(SELECT printf('%d',IFNULL(SUM(round(t.dobro*100)-round(t.breme*100)),0)) "
                                                          "FROM transakcija t WHERE t.bizpisek=b.id) FROM bizpisek b WHERE id>1 ORDER BY id"))
                {
                    const auto parts = StringArray::fromTokens (row, "|", {});
                    const auto facts = StringArray::fromTokens (parts[1], "\x1f", {});
                    closings.add (parts[0] + ":" + amountText (facts[6].getLargeIntValue()));
                    rowsAddUpTo.add (parts[0] + ":" + amountText (facts[5].getLargeIntValue() + parts[2].getLargeIntValue()));
                }
                EXPECT_EQ (closings, tokens (pair.closings));
                EXPECT_EQ (rowsAddUpTo, tokens (pair.closings));
            }
            if (*pair.days != 0)
                EXPECT_EQ (vtest::rowsOf (db, "SELECT b.oznaka||':'||substr(b.datum,1,10)||':'||(SELECT group_concat(d,'/') FROM (SELECT t.datum AS d "
                                              "FROM transakcija t WHERE t.bizpisek=b.id ORDER BY t.id)) FROM bizpisek b WHERE b.id>1 ORDER BY b.id"),
                           tokens (pair.days));
        }
    }
}
} // namespace bank_repeats

TEST (BankaRepeats, EachPairBooksEveryPaymentOnce)
{
    expectEachPairBooksEveryPaymentOnce (pairs());
}

// A statement is stored, and so listed in the bank window, under the first day of its period:
// its FrToDt's first day, else the day after the day before's closing balance it opens with
// (PRCD) where that is not after its closing or its entries, else its opening balance's day. A
// row an earlier version stored under its first balance's day (or under the day after such a
// PRCD) keeps that day, and the statement imported again is known as that row.
TEST (BankaRepeats, AStatementIsStoredUnderItsPeriodsFirstDay)
{
    const auto p = dated (Entry(), "2026-12-04");
    const auto monthOf = [&] (const String& from, const String& openingDay, const String& code) {
        Stmt s { "IZP-M", "2026-12-31", {}, {}, 100000, { p } };
        s.from = from;
        s.to = from.isNotEmpty() ? "2026-12-31" : String();
        s.openingDay = openingDay;
        s.closingDay = "2026-12-31";
        s.openingBalance = code;
        return s;
    };
    Stmt dayPrcd { "IZP-D", "2026-12-04", {}, {}, 100000, { p } };
    dayPrcd.openingDay = "2026-12-03";
    dayPrcd.openingBalance = "PRCD";
    // The day before's closing dated the statement's own day: a version stored it under the next.
    auto ownDayPrcd = dayPrcd;
    ownDayPrcd.openingDay = "2026-12-04";
    struct Case
    {
        const char* what;
        Stmt statement;
        const char* stored;
        const char* earlier;   // the day an earlier version stored it under
    };
    const Case cases[] = {
        { "a month opening with November's closing", monthOf ({}, "2026-11-30", "PRCD"), "2026-12-01", "2026-11-30" },
        { "a month with its period, November's closing first", monthOf ("2026-12-01", "2026-11-30", "PRCD"), "2026-12-01", "2026-11-30" },
        { "a day opening with the day before's closing", dayPrcd, "2026-12-04", "2026-12-03" },
        { "a month opening with its own balance", monthOf ({}, "2026-11-30", "OPBD"), "2026-11-30", "2026-11-30" },
        { "a day opening with the day before's closing dated on its own day", ownDayPrcd, "2026-12-04", "2026-12-05" },
    };
    for (const String version : { "02", "04", "08" })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (String ("camt.053.001.") + version + ": " + c.what);
            vtest::FreshDatabase database;
            const auto db = database.file();
            ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1)"));
            vtest::TempFolder folder;
            const auto file = folder.file ("statement.xml");
            ASSERT_TRUE (file.replaceWithText (camt (version, c.statement)));
            int count = 0;
            {
                Banka banka (file);
                banka.saveNakazila (&count, 0, nullptr);
                EXPECT_EQ (banka.getBooked(), 1);
            }
            EXPECT_EQ (vtest::rowsOf (db, "SELECT oznaka,datum FROM bizpisek WHERE id>1"), tokens ((c.statement.id + "|" + c.stored + " 00:00:00").toRawUTF8()));

            ASSERT_TRUE (vtest::execOn (db, String ("UPDATE bizpisek SET datum='") + c.earlier + " 00:00:00' WHERE id>1"));
            Banka again (file);
            again.saveNakazila (&count, 0, nullptr);
            EXPECT_EQ (again.getBooked(), 0);
            EXPECT_EQ (again.getSkipped(), 1);
            EXPECT_TRUE (again.getSuspects().empty());
            EXPECT_EQ (vtest::rowsOf (db, "SELECT b.oznaka||'|'||b.datum||'|'||(SELECT COUNT(*) FROM transakcija t WHERE t.bizpisek=b.id) FROM bizpisek b WHERE b.id>1"),
                       tokens ((c.statement.id + "|" + c.earlier + " 00:00:00|1").toRawUTF8()));
        }
}


namespace bank_repeats
{
/** The own account registered in a fresh database, and two statements written in camt.053.001.04. */
struct TwoStatements
{
    vtest::FreshDatabase database;
    juce::File db = database.file();
    vtest::TempFolder folder;
    juce::File first = folder.file ("first.xml"), second = folder.file ("second.xml");

    TwoStatements (const Stmt& a, const Stmt& b)
    {
        EXPECT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1)"));
        EXPECT_TRUE (first.replaceWithText (camt ("04", a)));
        EXPECT_TRUE (second.replaceWithText (camt ("04", b)));
    }

    /** Books the first statement, then the second: the second's booking. */
    Banka& bookBoth()
    {
        int count = 0;
        bookedFirst = std::make_unique<Banka> (first);
        bookedFirst->saveNakazila (&count, 0, nullptr);
        bookedSecond = std::make_unique<Banka> (second);
        bookedSecond->saveNakazila (&count, 0, nullptr);
        return *bookedSecond;
    }

    StringArray entriesOf (const String& label)
    {
        return vtest::rowsOf (db, "SELECT t.id FROM transakcija t JOIN bizpisek s ON s.id=t.bizpisek WHERE s.oznaka='" + label + "' ORDER BY t.id");
    }

    std::unique_ptr<Banka> bookedFirst, bookedSecond;
};
} // namespace bank_repeats

// The closing report is read beside every other window: its amounts with the decimal comma and
// its days as the language writes them, on each kind of line (the counts, an entry recognised,
// an entry another word booked meanwhile).
TEST (BankaRepeats, TheClosingReportWritesAmountsAndDaysAsEveryWindowDoes)
{
    const auto p = dated (Entry(), "2026-12-04");
    const auto vino = with (p, [] (Entry& e) { e.text = "Vino"; });
    Stmt standing { "IZP-B", "2026-12-04", {}, {}, 112500, { vino } };
    standing.closing = standing.opening;
    TwoStatements files (Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } }, standing);
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    auto& b = files.bookBoth();
    int count = 0;
    Banka again (files.first);
    again.saveNakazila (&count, 0, nullptr);
    ASSERT_EQ (b.getSuspects().size(), 1u);
    ASSERT_EQ (Banka::bookLeft (b.getSuspects()).size(), 1u);
    StringArray where;
    Banka::bookLeft (b.getSuspects(), &where);
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    auto lines = again.getReport();
    lines.addArray (where);
    ASSERT_EQ (lines.size(), 3) << lines.joinIntoString ("\n");
    for (const auto& line : lines)
    {
        SCOPED_TRACE (line);
        EXPECT_TRUE (line.contains ("04.12.2026"));
        EXPECT_FALSE (line.contains ("2026-12-04"));
    }
    EXPECT_TRUE (lines[1].startsWith ("IZP-A 04.12.2026 SI56 1910 0000 0123 438: 125,00 Kupec P ")) << lines[1];
    EXPECT_TRUE (lines[2].startsWith ("125,00 Kupec P ")) << lines[2];
}

// The person's word books a left entry once: a second word (or another workstation's) finds it on
// its statement and books nothing, and a statement no longer there refuses all the chosen entries,
// the others with them.
TEST (BankaRepeats, ALeftEntryIsBookedOnceOnThePersonsWord)
{
    const auto p = dated (Entry(), "2026-12-04");
    // Another payment of the same payer, day, amount and reference, twice, under another text,
    // on a statement whose balances do not count them.
    const auto vino = with (p, [] (Entry& e) { e.text = "Vino"; });
    Stmt standing { "IZP-B", "2026-12-04", {}, {}, 112500, { vino, vino } };
    standing.closing = standing.opening;
    TwoStatements files (Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } }, standing);
    const auto& db = files.db;
    auto& b = files.bookBoth();
    ASSERT_EQ (b.getSuspects().size(), 2u);
    EXPECT_EQ (b.getReport()[0], "IZP-B 2026-12-04 SI56 1910 0000 0123 438: ImportBank_novih0, ImportBank_zeobstaja0, ImportBank_pusceno2");
    const auto& left = b.getSuspects()[0];
    ASSERT_EQ (left.resembles.size(), 1u);
    EXPECT_EQ (left.resembles[0].statement, "IZP-A");
    EXPECT_EQ (left.resembles[0].text, "Racun 31");
    EXPECT_EQ (left.sameInStatement, 2);
    // Nothing of the statement is booked yet: it has no row until the person books.
    EXPECT_EQ (b.izpisekId, 0);
    EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM bizpisek WHERE oznaka='IZP-B'"), "0");
    const auto rowsOfB = [&] {
        return vtest::rowsOf (db, "SELECT t.id FROM transakcija t JOIN bizpisek s ON s.id=t.bizpisek WHERE s.oznaka='IZP-B' ORDER BY t.id");
    };

    // Both equal entries on one word, then the first again: one statement row, two entries, never three.
    const auto ids = Banka::bookLeft (b.getSuspects());
    EXPECT_EQ (rowsOfB(), StringArray (String (ids[0]), String (ids[1])));
    EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM bizpisek WHERE oznaka='IZP-B'"), "1");
    StringArray where;
    EXPECT_EQ (Banka::bookLeft ({ left }, &where), std::vector<int> ({ 0 }));
    EXPECT_EQ (where, StringArray ("125" + decimalSeparator() + "00 Kupec P SI0031-1-20261: ImportBank_zeKnjizenaIZP-B 2026-12-04"));
    EXPECT_EQ (rowsOfB().size(), 2);

    // A statement gone meanwhile: nothing of the word is booked.
    auto gone = left;
    gone.statementId = 999;
    auto another = left;
    another.sameInStatement = 3;
    const auto before = vtest::dumpTables (db, { "transakcija", "iban", "stranka" });
    EXPECT_THROW (Banka::bookLeft ({ another, gone }), myexceptions::BankaException);
    EXPECT_EQ (vtest::dumpTables (db, { "transakcija", "iban", "stranka" }), before);
}


// A payer the entry and the booked rows name by no fact in common (the rows by their accounts
// alone, the entry by its name alone) tells nothing: where two rows the balances leave it would
// both be the entry but for their payers, the bank's reference on one of them does not choose.
// The entry is put to the person beside both, each with its payer as its file named it, and the
// person's word books it.
TEST (BankaRepeats, AnEntryTiedToARowByTheBanksReferenceAloneIsAskedShowingBothPayers)
{
    const auto d1 = with (dated (Entry(), "2026-12-01"), [] (Entry& e) {
        e.reference = "SI00 71";
        e.acctSvcrRef = "R71";
    });
    const auto byAccount = [] (Entry e) { e.payer = {}; return e; };
    const auto otherPayer = with (byAccount (d1), [] (Entry& e) {
        e.account = kPayerQ;
        e.acctSvcrRef = {};
    });
    const auto d2 = with (dated (Entry(), "2026-12-02"), [] (Entry& e) {
        e.amount = "20.00";
        e.reference = "SI00 72";
    });
    Stmt month { "IZP-M", "2026-12-31", {}, {}, 100000, { byAccount (d1), otherPayer, d2 } };
    month.from = "2026-12-01";
    month.to = "2026-12-31";
    TwoStatements files (month, Stmt { "IZP-D1", "2026-12-01", {}, {}, 100000, { with (d1, [] (Entry& e) { e.account = {}; }) } });
    auto& b = files.bookBoth();

    EXPECT_EQ (b.getBooked(), 0);
    EXPECT_EQ (b.getSkipped(), 0);
    ASSERT_EQ (b.getSuspects().size(), 1u);
    const auto& left = b.getSuspects()[0];
    EXPECT_EQ (left.item.trIme, "Kupec P");
    EXPECT_EQ (left.item.counterparty, "");
    StringArray payers;
    for (const auto& row : left.resembles)
    {
        EXPECT_EQ (row.statement, "IZP-M");
        EXPECT_TRUE (row.knowsCounterparty);
        payers.add (row.account);
    }
    payers.sort (false);
    EXPECT_EQ (payers, StringArray (kPayerP, kPayerQ));

    const auto ids = Banka::bookLeft (b.getSuspects());
    ASSERT_EQ (ids.size(), 1u);
    EXPECT_EQ (files.entriesOf ("IZP-D1"), StringArray (String (ids[0])));
}

// A statement that may be the stored one under a new label, number and bank references is one
// question: left unticked it is the stored one (the report says so, and its payments are searched
// there); on the person's word it is a statement of its own, its row and all its entries in one
// booking, and a second word (another workstation's) books none of it again and is told where.
TEST (BankaRepeats, AStatementPutToThePersonTakesOneWordForAllOfIt)
{
    TwoStatements files (fiveEntries(), downloadedAgain (fiveEntries()));
    auto& b = files.bookBoth();

    ASSERT_EQ (b.getSuspects().size(), 5u);
    for (const auto& s : b.getSuspects())
    {
        EXPECT_TRUE (s.wholeStatement);
        EXPECT_EQ (s.statementId, 0);
        ASSERT_EQ (s.resembles.size(), 1u);
        EXPECT_EQ (s.resembles[0].acctSvcrRef, s.item.acctSvcrRef.substring (1));
    }
    EXPECT_TRUE (b.wasBookedBefore());
    EXPECT_EQ (b.izpisekId, files.bookedFirst->izpisekId);
    EXPECT_EQ (b.getReport()[1], "2026-12-04-0001 2026-12-04 SI56 1910 0000 0123 438: ImportBank_kotShranjeniIZP-A 2026-12-04");
    EXPECT_EQ (vtest::valueOf (files.db, "SELECT COUNT(*) FROM bizpisek WHERE id>1"), "1");

    const auto ids = Banka::bookLeft (b.getSuspects());
    ASSERT_EQ (ids.size(), 5u);
    const auto booked = files.entriesOf ("2026-12-04-0001");
    ASSERT_EQ (booked.size(), 5);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ (String (ids[i]), booked[(int) i]);
    EXPECT_EQ (vtest::valueOf (files.db, "SELECT bankref FROM bizpisek WHERE oznaka='2026-12-04-0001'"), b.getStatements()[0].identity());

    StringArray where;
    EXPECT_EQ (Banka::bookLeft (b.getSuspects(), &where), std::vector<int> (5, 0));
    ASSERT_EQ (where.size(), 5);
    EXPECT_EQ (where[0], "10" + decimalSeparator() + "00 Kupec P SI005-1: ImportBank_zeKnjizena2026-12-04-0001 2026-12-04");
    EXPECT_EQ (files.entriesOf ("2026-12-04-0001").size(), 5);
    EXPECT_EQ (vtest::valueOf (files.db, "SELECT COUNT(*) FROM bizpisek WHERE id>1"), "2");
}

// The workstation that loses the race for a statement put to the person whole says what its
// person's tick found: the entries booked meanwhile, where, and no word of the statement being
// taken for the stored one, which the person said it is not.
TEST (BankaRepeats, TheWorkstationThatLosesTheRaceSaysWhatItsPersonTicked)
{
    TwoStatements files (fiveEntries(), downloadedAgain (fiveEntries()));
    auto& b = files.bookBoth();
    Banka other (files.second);
    int count = 0;
    other.saveNakazila (&count, 0, nullptr);
    ASSERT_EQ (other.getSuspects().size(), 5u);
    ASSERT_EQ (Banka::bookLeft (b.getSuspects()).size(), 5u);

    StatementImport::Result result;
    result.outcomes = other.getOutcomes();
    result.suspects = other.getSuspects();
    StatementImport::settle (result, std::vector<bool> (5, true));
    ASSERT_EQ (result.report.size(), 6) << result.report.joinIntoString ("\n");
    EXPECT_EQ (result.report[0], "2026-12-04-0001 2026-12-04 SI56 1910 0000 0123 438: ImportBank_novih0, ImportBank_zeobstaja5, ImportBank_pusceno0");
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE (result.report[i].endsWith ("ImportBank_zeKnjizena2026-12-04-0001 2026-12-04")) << result.report[i];
    EXPECT_TRUE (result.settled.empty());
}

namespace bank_repeats
{
/** The stored statement's closing balance (its facts), and what its rows add up to on its opening. */
std::pair<String, String> closingAndRows (const juce::File& db, const String& label)
{
    const auto facts = StringArray::fromTokens (vtest::valueOf (db, "SELECT bankref FROM bizpisek WHERE oznaka='" + label + "'"), "\x1f", {});
    long long sum = facts[5].getLargeIntValue();
    for (const auto& row : vtest::rowsOf (db, "SELECT printf('%.2f',t.dobro)||'|'||printf('%.2f',t.breme) FROM transakcija t "
                                              "JOIN bizpisek s ON s.id=t.bizpisek WHERE s.oznaka='" + label + "'"))
        sum += centsOf (row.upToFirstOccurrenceOf ("|", false, false)) - centsOf (row.fromFirstOccurrenceOf ("|", false, false));
    return { amountText (facts[6].getLargeIntValue()), amountText (sum) };
}
} // namespace bank_repeats

// A statement whose closing did not add up, exported again corrected with the same entries: the
// stored statement takes the bank's balances, to which its rows add up, without a word, and the
// report says the bank corrected it, as it said of the first that its balances did not add up.
TEST (BankaRepeats, ACorrectedClosingIsTakenWhereTheRowsAddUpToIt)
{
    const auto p = dated (Entry(), "2026-12-04");
    Stmt wrong { "IZP-A", "2026-12-04", {}, {}, 100000, { p } };
    wrong.closing = 100000 + 12500 + 1000;
    TwoStatements files (wrong, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } });
    auto& b = files.bookBoth();
    EXPECT_TRUE (files.bookedFirst->getReport().joinIntoString ("\n").contains ("ImportBank_stanje"));
    EXPECT_TRUE (b.getSuspects().empty());
    EXPECT_EQ (closingAndRows (files.db, "IZP-A"), std::make_pair (String ("1125.00"), String ("1125.00")));
    EXPECT_EQ (vtest::valueOf (files.db, "SELECT bankref FROM bizpisek WHERE oznaka='IZP-A'"), b.getStatements()[0].identity());
    const auto report = b.getReport();
    ASSERT_EQ (report.size(), 3) << report.joinIntoString ("\n");
    EXPECT_EQ (report[0], "IZP-A 2026-12-04 SI56 1910 0000 0123 438: ImportBank_novih0, ImportBank_zeobstaja1");
    EXPECT_TRUE (report[2].contains ("ImportBank_popravek")) << report[2];
}

// A statement the bank corrected (the same label, day and opening, another closing) asks about
// each entry it changed, beside the row it replaces; the day's new movement is booked. Left
// unticked, nothing changes; ticked, the row takes the bank's new facts in its place. Whatever the
// words, the stored statement's closing is the bank's wherever its rows add up to it, and its
// rows add up to the closing it keeps. Once every change is ticked, the statement imported again
// books and asks nothing.
TEST (BankaRepeats, EachEntryABankCorrectionChangedIsAskedBesideTheRowItReplaces)
{
    const auto on = [] (Entry e, const String& amount, const String& reference, const String& text) {
        e = dated (e, "2026-12-04");
        e.amount = amount;
        e.reference = reference;
        e.text = text;
        return e;
    };
    const auto hundred = on (Entry(), "100.00", "SI00 51", "Racun 51"), forty = on (Entry(), "40.00", "SI00 95", "Racun 95");
    const auto hundredQ = with (on (Entry(), "100.00", "SI00 55", "Racun 55"), [] (Entry& e) {
        e.payer = "Kupec Q";
        e.account = kPayerQ;
    });
    const auto moved = with (hundred, [] (Entry& e) { e.valueDay = "2026-12-09"; });
    const auto fortyFive = with (forty, [] (Entry& e) { e.amount = "45.00"; });
    const auto noReference = [] (Entry e) { e.reference = {}; return e; };
    struct Case
    {
        const char* what;
        std::vector<Entry> stored, corrected;
        std::vector<const char*> replaces;   // per question, the amount and value day of the row beside it ("": none, the day's new movement;
                                             // "gone ...": a row the bank's statement no longer holds)
        std::vector<bool> ticks;
        const char* closingLeft;             // the stored closing while no change is ticked
        const char* rowsTicked;              // the statement's rows once the ticks are given ("amount day")
        const char* closingTicked;
        bool refused = false;                // the ticks would leave the rows at neither closing: the word books nothing
    };
    const Case cases[] = {
        { "a value day moved, another payer's equal payment added", { hundred }, { moved, hundredQ }, { "100.00 2026-12-04" }, { true }, "1200.00",
          "100.00 2026-12-09,100.00 2026-12-04", "1200.00" },
        { "a value day moved and an amount changed, both ticked", { hundred, forty }, { moved, fortyFive }, { "100.00 2026-12-04", "40.00 2026-12-04" },
          { true, true }, "1140.00", "100.00 2026-12-09,45.00 2026-12-04", "1145.00" },
        { "a value day moved and an amount changed, the value day ticked", { hundred, forty }, { moved, fortyFive },
          { "100.00 2026-12-04", "40.00 2026-12-04" }, { true, false }, "1140.00", "100.00 2026-12-09,40.00 2026-12-04", "1140.00" },
        { "an amount changed without a reference", { noReference (forty) }, { noReference (fortyFive) }, { "40.00 2026-12-04" }, { true }, "1040.00",
          "45.00 2026-12-04", "1045.00" },
        // The change and the new movement reach the bank's closing together, neither alone: a
        // word on one of them would leave rows adding up to neither closing.
        { "an amount changed and a payment added, both ticked", { hundred, forty }, { hundred, fortyFive, hundredQ }, { "40.00 2026-12-04", "" },
          { true, true }, "1140.00", "100.00 2026-12-04,45.00 2026-12-04,100.00 2026-12-04", "1245.00" },
        { "an amount changed and a payment added, the payment ticked alone", { hundred, forty }, { hundred, fortyFive, hundredQ },
          { "40.00 2026-12-04", "" }, { false, true }, "1140.00", "100.00 2026-12-04,40.00 2026-12-04", "1140.00", true },
        { "an amount changed and a payment added, the amount ticked alone", { hundred, forty }, { hundred, fortyFive, hundredQ },
          { "40.00 2026-12-04", "" }, { true, false }, "1140.00", "100.00 2026-12-04,40.00 2026-12-04", "1140.00", true },
        { "two amounts changed, one ticked", { hundred, forty }, { with (hundred, [] (Entry& e) { e.amount = "110.00"; }), fortyFive },
          { "100.00 2026-12-04", "40.00 2026-12-04" }, { false, true }, "1140.00", "100.00 2026-12-04,40.00 2026-12-04", "1140.00", true },
        // A row the bank's statement no longer holds is asked beside the bank's balances: ticked,
        // it goes with the word that takes them; unticked, the statement keeps it and its closing.
        { "a row dropped alone, ticked", { hundred, forty }, { hundred }, { "gone 40.00 2026-12-04" }, { true }, "1140.00", "100.00 2026-12-04",
          "1100.00" },
        { "a row dropped alone, not ticked", { hundred, forty }, { hundred }, { "gone 40.00 2026-12-04" }, { false }, "1140.00",
          "100.00 2026-12-04,40.00 2026-12-04", "1140.00" },
        { "a row dropped and another payer's payment added, ticked", { hundred, forty }, { hundred, hundredQ }, { "", "gone 40.00 2026-12-04" },
          { true, true }, "1140.00", "100.00 2026-12-04,100.00 2026-12-04", "1200.00" },
        { "a row dropped and another payer's payment added, the payment ticked alone", { hundred, forty }, { hundred, hundredQ },
          { "", "gone 40.00 2026-12-04" }, { true, false }, "1140.00", "100.00 2026-12-04,40.00 2026-12-04", "1140.00", true },
        { "a row dropped and an amount changed, ticked", { hundred, forty }, { with (hundred, [] (Entry& e) { e.amount = "110.00"; }) },
          { "100.00 2026-12-04", "gone 40.00 2026-12-04" }, { true, true }, "1140.00", "110.00 2026-12-04", "1110.00" },
        // A word that leaves the bank's balances unreached keeps the row and the closing kept;
        // a row ticked off that does not reach them is a part of the correction.
        { "a row dropped, a value day moved and a payment added, the value day ticked", { hundred, forty }, { moved, hundredQ },
          { "100.00 2026-12-04", "", "gone 40.00 2026-12-04" }, { true, false, false }, "1140.00", "100.00 2026-12-09,40.00 2026-12-04", "1140.00" },
        { "a row dropped, a value day moved and a payment added, the drop ticked alone", { hundred, forty }, { moved, hundredQ },
          { "100.00 2026-12-04", "", "gone 40.00 2026-12-04" }, { false, false, true }, "1140.00", "100.00 2026-12-04,40.00 2026-12-04", "1140.00",
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TwoStatements files (Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, c.stored }, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, c.corrected });
        const auto& db = files.db;
        auto& b = files.bookBoth();
        ASSERT_EQ (b.getSuspects().size(), c.replaces.size());
        for (size_t i = 0; i < c.replaces.size(); ++i)
        {
            const auto& s = b.getSuspects()[i];
            EXPECT_FALSE (s.wholeStatement);
            EXPECT_TRUE (s.correction);
            if (*c.replaces[i] == 0)
            {
                EXPECT_EQ (s.replaces, 0);
                EXPECT_FALSE (bool (s.dropped));
                continue;
            }
            const String beside (c.replaces[i]);
            EXPECT_EQ (bool (s.dropped), beside.startsWith ("gone "));
            ASSERT_EQ (s.resembles.size(), 1u);
            EXPECT_EQ (s.resembles[0].amount.toSql() + " " + s.resembles[0].valueDay, beside.fromLastOccurrenceOf ("gone ", false, false));
            if (s.dropped)
            {
                // Asked showing the bank's new closing and the row no longer on the statement.
                EXPECT_TRUE (s.wholeText.contains ("ImportBank_popravek")) << s.wholeText;
                EXPECT_TRUE (s.wholeText.contains (" -> ")) << s.wholeText;
                EXPECT_TRUE (s.wholeText.contains ("ImportBank_niVec40" + decimalSeparator() + "00")) << s.wholeText;
            }
        }
        EXPECT_EQ (closingAndRows (db, "IZP-A"), std::make_pair (String (c.closingLeft), String (c.closingLeft)));

        const auto settled = [&] (const std::vector<bool>& ticks) {
            StatementImport::Result result;
            result.outcomes = b.getOutcomes();
            result.suspects = b.getSuspects();
            StatementImport::settle (result, ticks);
            return result;
        };
        const auto before = vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" });
        settled (std::vector<bool> (c.ticks.size(), false));
        EXPECT_EQ (vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" }), before);

        if (c.refused)
        {
            try
            {
                settled (c.ticks);
                ADD_FAILURE() << "the partial word was taken";
            }
            catch (const myexceptions::BankaException& e)
            {
                EXPECT_TRUE (String (e.what()).contains (Banka::kCorrectionWhole)) << e.what();
                EXPECT_TRUE (String (e.what()).contains ("IZP-A")) << e.what();
            }
            EXPECT_EQ (vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" }), before);
        }
        else
        {
            int entriesTicked = 0;
            for (size_t i = 0; i < c.ticks.size(); ++i)
                entriesTicked += c.ticks[i] && ! b.getSuspects()[i].dropped ? 1 : 0;
            const auto words = settled (c.ticks);
            EXPECT_EQ ((int) words.settled.size(), entriesTicked);
        }
        EXPECT_EQ (vtest::rowsOf (db, "SELECT printf('%.2f',t.dobro+t.breme)||' '||substr(t.datum,1,10) FROM transakcija t "
                                      "JOIN bizpisek s ON s.id=t.bizpisek WHERE s.oznaka='IZP-A' ORDER BY t.id"),
                   tokens (c.rowsTicked));
        EXPECT_EQ (closingAndRows (db, "IZP-A"), std::make_pair (String (c.closingTicked), String (c.closingTicked)));
        EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM bizpisek WHERE id>1"), "1");
        if (std::count (c.ticks.begin(), c.ticks.end(), false) == 0)
        {
            const auto after = vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" });
            Banka again (files.second);
            int count = 0;
            again.saveNakazila (&count, 0, nullptr);
            EXPECT_EQ (again.getBooked(), 0);
            EXPECT_EQ (again.getSkipped(), (int) c.corrected.size());
            EXPECT_TRUE (again.getSuspects().empty());
            EXPECT_EQ (vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" }), after);
        }
    }
}

// A row the bank's corrected statement no longer holds that pays a document is never taken off
// with what it paid: the tick that would give the statement the bank's balances books nothing
// and names the entry and the document. Once the payment is taken back as the transaction editor
// takes it back, the same tick takes the bank's statement whole.
TEST (BankaRepeats, ARowABankCorrectionDropsStaysWhileItPaysADocument)
{
    const auto on = [] (Entry e, const String& amount, const String& reference) {
        e = dated (e, "2026-12-04");
        e.amount = amount;
        e.reference = reference;
        return e;
    };
    const auto hundred = on (Entry(), "100.00", "SI00 51"), forty = on (Entry(), "40.00", "SI00 95");
    const auto hundredQ = with (on (Entry(), "100.00", "SI00 55"), [] (Entry& e) {
        e.payer = "Kupec Q";
        e.account = kPayerQ;
    });
    TwoStatements files (Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundred, forty } },
                         Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { hundred, hundredQ } });
    const auto& db = files.db;
    ASSERT_TRUE (vtest::execOn (db, "INSERT INTO racun(id,tip,leto,zaporedna,status,oznaka,sklic,metoda,popust,kupecracun) "
                                    "VALUES (7,0,2026,7,30,'R-7','SI00 95',1,0,1);"
                                    "INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) "
                                    "VALUES (7,5,1,0,'S','Vino',1,'kos',100,0,5)"));
    auto& b = files.bookBoth();
    ASSERT_EQ (b.getSuspects().size(), 2u);
    EXPECT_TRUE (bool (b.getSuspects()[1].dropped));
    const int fortyRow = vtest::valueOf (db, "SELECT id FROM transakcija WHERE dobro=40").getIntValue();
    const auto paid = RacunPlacajBanka::placajRacun (fortyRow, "SI00 95", 7, 40.0, 0.0, "2026-12-04");
    ASSERT_TRUE (paid.ok) << paid.error;

    StatementImport::Result result;
    result.outcomes = b.getOutcomes();
    result.suspects = b.getSuspects();
    const StringArray tables { "transakcija", "bizpisek", "racun" };
    const auto before = vtest::dumpTables (db, tables);
    try
    {
        StatementImport::settle (result, { true, true });
        ADD_FAILURE() << "the row that pays was taken off";
    }
    catch (const myexceptions::BankaException& e)
    {
        const String why (e.what());
        EXPECT_TRUE (why.contains (Banka::kDroppedPays)) << why;
        EXPECT_TRUE (why.contains ("40" + decimalSeparator() + "00 Kupec P SI0095 (R-7)")) << why;
        EXPECT_TRUE (why.contains ("IZP-A")) << why;
    }
    EXPECT_EQ (vtest::dumpTables (db, tables), before);

    RacunRecord racun;
    ASSERT_EQ (RacunPlacajBanka::findByReference ("SI00 95", racun), 1);
    const auto takenBack = RacunPlacajBanka::zbrisiPlacajRacun (fortyRow, racun, 40.0, 0.0, "2026-12-04");
    ASSERT_TRUE (takenBack.ok) << takenBack.error;
    StatementImport::settle (result, { true, true });
    EXPECT_EQ (closingAndRows (db, "IZP-A"), std::make_pair (String ("1200.00"), String ("1200.00")));
    EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM transakcija WHERE dobro=40"), "0");
}

namespace bank_repeats
{
/** Monday's statement giving Saturday's entry by its value day alone, and the week before it,
    known by its balances' days (29.11.-6.12.), holding that entry booked on Saturday; the bank's
    references on both, or on neither. */
std::pair<Stmt, Stmt> mondayAndTheWeekBefore (bool bankReferences)
{
    const auto saturday = with (dated (Entry(), "2026-12-05"), [&] (Entry& e) { e.acctSvcrRef = bankReferences ? "R1" : ""; });
    auto valued = saturday;
    valued.bookingDay = {};
    const auto tuesday = with (dated (Entry(), "2026-12-01"), [&] (Entry& e) {
        e.amount = "20.00";
        e.reference = "SI00 33";
        e.acctSvcrRef = bankReferences ? "R2" : "";
    });
    Stmt week { "TED-1130", "2026-11-30", {}, {}, 100000, { tuesday, saturday } };
    week.openingDay = "2026-11-29";
    week.closingDay = "2026-12-06";
    return { Stmt { "IZP-0712", "2026-12-07", {}, "9", 102000, { valued } }, week };
}
} // namespace bank_repeats

// Monday's statement gives Saturday's entry by its value day alone, and the week after it (known
// by its balances' days) holds that entry with the same bank reference: the week knows it, as
// Monday's statement reaches back to Saturday by that value day.
TEST (BankaRepeats, TheWeekAfterMondaysStatementGivingSaturdaysEntryByItsValueDayKnowsIt)
{
    const auto [monday, week] = mondayAndTheWeekBefore (true);
    TwoStatements files (monday, week);
    auto& b = files.bookBoth();
    EXPECT_EQ (b.getBooked(), 1);
    EXPECT_EQ (b.getSkipped(), 1);
    EXPECT_TRUE (b.getSuspects().empty());
}

// Monday's statement stored while a statement's days did not reach its entries' value days (as an
// earlier version kept them) reaches them once the database is upgraded: the week after it, whose
// balances count Saturday's entry as its own movement, knows the entry and books it no second time.
TEST (BankaRepeats, AStatementStoredBeforeItsDaysReachedItsValueDaysIsKnownByThemAfterTheUpgrade)
{
    const auto [monday, week] = mondayAndTheWeekBefore (false);
    TwoStatements files (monday, week);
    int count = 0;
    {
        Banka first (files.first);
        first.saveNakazila (&count, 0, nullptr);
    }
    ASSERT_TRUE (vtest::execOn (files.db, "UPDATE bizpisek SET bankref=substr(bankref,1,length(bankref)-21)||'2026-12-07 2026-12-07' "
                                          "WHERE oznaka='IZP-0712'; UPDATE settings SET val_i=49 WHERE ime='dbversion'"));
    SqlitetoXml::disconnect();
    vindoro::UpgradeRun run;
    vindoro::SchemaSteps::stepFrom (49) (run);
    SqlitetoXml::disconnect();
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (vtest::valueOf (files.db, "SELECT prvidan||' '||zadnjidan FROM bizpisek WHERE oznaka='IZP-0712'"), "2026-12-05 2026-12-07");

    Banka b (files.second);
    b.saveNakazila (&count, 0, nullptr);
    EXPECT_EQ (b.getBooked(), 1);
    EXPECT_EQ (b.getSkipped(), 1);
    EXPECT_TRUE (b.getSuspects().empty());
    EXPECT_EQ (vtest::valueOf (files.db, "SELECT COUNT(*) FROM transakcija"), "2");
}

// A statement the bank corrected, some of whose entries the day's fetch holds (stored, or booked
// by the correction's own file): ticked, the stored closing is the bank's and its rows with those
// the fetch holds add up to it, or nothing is booked and the person is told why. A row of its own
// that the bank's reference on an entry puts on the fetch's row instead is one the correction no
// longer holds: the report says so, and the tick takes it off. An entry of the stored statement
// held on the fetch's row that the correction no longer lists is asked as dropped, one it lists in
// another amount beside that row; the fetch's own balances count that row, so no word takes it
// off or writes it over, and the final keeps the closing its rows reach. A fetch's row another
// workstation deletes between the import and the word books nothing against it. Once ticked, the
// correction imported again books and asks nothing.
TEST (BankaRepeats, ACorrectionTickedTakesTheBanksClosingWhereTheDaysFetchHoldsAnEntry)
{
    const auto fee = with (dated (bankCharge ({}, {}), "2026-12-04"), [] (Entry& e) { e.acctSvcrRef = "B1"; });
    const auto paid = with (dated (Entry(), "2026-12-04"), [] (Entry& e) {
        e.amount = "24.00";
        e.reference = "SI00 2";
        e.acctSvcrRef = "B2";
    });
    const auto corrected = with (paid, [] (Entry& e) { e.amount = "20.00"; });
    const auto unnamed = [] (Entry e) { e.acctSvcrRef = {}; return e; };
    const auto otherPayer = with (paid, [] (Entry& e) {
        e.amount = "100.00";
        e.payer = "Kupec Q";
        e.account = kPayerQ;
        e.reference = "SI00 55";
        e.acctSvcrRef = "B3";
    });
    const Stmt fetch { "INTRADAY-1204", "2026-12-04", {}, {}, 100000, { fee } };
    const Stmt paidFetch { "INTRADAY-1204", "2026-12-04", {}, {}, 100000, { paid } };
    const auto final = [] (std::vector<Entry> entries) { return Stmt { "IZP-A", "2026-12-04", {}, "1", 100000, std::move (entries) }; };
    // The final exported first without the bank's references, holding the fetch's charge and its twin.
    const auto twins = final ({ unnamed (fee), unnamed (fee), unnamed (paid) });
    struct Case
    {
        const char* what;
        std::vector<File> before;   // files imported before the correction's, each on its own
        File correction;            // the correction's file, the correction last
        bool heldDeleted;           // another workstation deletes the fetch's row before the word
        bool toldGone;              // the report says the bank's charge is no longer on the statement
        const char* refusal;        // the cause the word is refused with; nullptr: it is booked
        const char* rowsAfter;      // the final's rows after the word
        const char* closingAfter;
        bool changesFetchRow = false;   // the one entry asked replaces the fetch's row, not the final's
        std::vector<bool> ticks = {};   // the person's word per question; empty: every one ticked
        const char* fetchRowsAfter = nullptr;
        bool banksClosing = true;       // the word gives the final the bank's balances
        bool toldHeld = false;          // the word says the fetch's balances count the row it leaves as it is
    };
    const Case cases[] = {
        { "the fetch, then the final stored", { fetch, final ({ fee, paid }) }, final ({ fee, corrected }), false, false, nullptr, "20.00", "1018.80" },
        { "the fetch and the final in the correction's file", {}, File { fetch, final ({ fee, paid }), final ({ fee, corrected }) }, false, false, nullptr,
          "20.00", "1018.80" },
        { "the final's twin charges, the fetch's named, the other not", { fetch, twins }, final ({ fee, unnamed (fee), corrected }), false, false, nullptr,
          "1.20,20.00", "1017.60" },
        // The fetch's charge named by the bank's reference, the final's own charge no entry is:
        // the bank dropped it; the report says it, and the word that takes the bank's balances
        // takes it off.
        { "the final's twin charge dropped, the fetch's named", { fetch, twins }, final ({ fee, corrected }), false, true, nullptr, "20.00", "1018.80" },
        { "the fetch's row deleted before the word", { fetch, final ({ fee, paid }) }, final ({ fee, corrected }), true, false, Banka::kHeldGone, "24.00",
          "1022.80" },
        { "the fetch's row the correction's file booked deleted before the word", {}, File { fetch, final ({ fee, paid }), final ({ fee, corrected }) }, true,
          false, Banka::kHeldGone, "24.00", "1022.80" },
        // The final's charge held on the fetch's row dropped and another payer's payment brought:
        // the charge is asked as no longer on the statement. The fetch's row keeps it in the books
        // beside the bank's new closing, so the new payment, ticked with the drop or alone, books
        // nothing: the final keeps its closing and rows, the fetch its row.
        { "the final's charge on the fetch's row dropped, another payment brought", { fetch, final ({ fee, paid }) }, final ({ paid, otherPayer }), false, true,
          Banka::kCorrectionWhole, "24.00", "1022.80", false, {}, "1.20" },
        { "the fetch and the final in the correction's file, the final's charge on the fetch's row dropped", {},
          File { fetch, final ({ fee, paid }), final ({ paid, otherPayer }) }, false, true, Banka::kCorrectionWhole, "24.00", "1022.80", false, {}, "1.20" },
        { "the final's charge on the fetch's row dropped, the new payment ticked alone", { fetch, final ({ fee, paid }) }, final ({ paid, otherPayer }), false,
          true, Banka::kCorrectionWhole, "24.00", "1022.80", false, { true, false }, "1.20" },
        // The drop ticked alone books nothing and says which statement's balances count the row.
        { "the final's charge on the fetch's row dropped, the drop ticked alone", { fetch, final ({ fee, paid }) }, final ({ paid, otherPayer }), false, true,
          nullptr, "24.00", "1022.80", false, { false, true }, "1.20", false, true },
        // The final's payment held on the fetch's row, the correction giving it in another
        // amount: asked beside that row; ticked, it leaves the row as it is and says so, as the
        // dropped row does, not that the payment was booked meanwhile.
        { "the final's payment on the fetch's row changed in amount", { paidFetch, final ({ paid, fee }) }, final ({ fee, corrected }), false, false,
          nullptr, "1.20", "1022.80", true, {}, "24.00", false, true },
        { "the fetch and the final in the correction's file, the final's payment on the fetch's row changed in amount", {},
          File { paidFetch, final ({ paid, fee }), final ({ fee, corrected }) }, false, false, nullptr, "1.20", "1022.80", false, {}, "24.00", false, true },
    };
    const auto rowsOn = [] (const juce::File& db, const String& label) {
        return vtest::rowsOf (db, "SELECT printf('%.2f',t.dobro+t.breme) FROM transakcija t JOIN bizpisek s ON s.id=t.bizpisek WHERE s.oznaka='" + label
                                      + "' ORDER BY t.id");
    };
    const auto finalsRows = [&rowsOn] (const juce::File& db) { return rowsOn (db, "IZP-A"); };
    // Every row of the day is the final's, on it or on the fetch: from the opening they add up to
    // the closing the final keeps.
    const auto dayAddsUp = [] (const juce::File& db) {
        return vtest::valueOf (db, "SELECT printf('%.2f',1000+SUM(dobro-breme)) FROM transakcija") == closingAndRows (db, "IZP-A").first;
    };
    for (const String version : { "02", "04", "08" })
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("camt.053.001." + version + ": " + c.what);
            vtest::FreshDatabase database;
            const auto db = database.file();
            ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1)"));
            vtest::TempFolder folder;
            int count = 0;
            for (size_t n = 0; n < c.before.size(); ++n)
            {
                const auto f = folder.file ("before" + String ((int) n) + ".xml");
                ASSERT_TRUE (f.replaceWithText (camt (version, c.before[n])));
                Banka (f).saveNakazila (&count, 0, nullptr);
            }
            const auto correction = folder.file ("correction.xml"), alone = folder.file ("alone.xml");
            ASSERT_TRUE (correction.replaceWithText (camt (version, c.correction)));
            ASSERT_TRUE (alone.replaceWithText (camt (version, c.correction.statements.back())));
            Banka b (correction);
            b.saveNakazila (&count, 0, nullptr);
            // The dropped charge is a question of its own.
            ASSERT_EQ (b.getSuspects().size(), c.toldGone ? 2u : 1u);
            for (const auto& s : b.getSuspects())
                EXPECT_TRUE (s.correction);
            EXPECT_EQ (bool (b.getSuspects().back().dropped), c.toldGone);
            if (c.changesFetchRow)
                EXPECT_EQ (vtest::valueOf (db, "SELECT s.oznaka FROM transakcija t JOIN bizpisek s ON s.id=t.bizpisek WHERE t.id="
                                                   + String (b.getSuspects().front().replaces)),
                           "INTRADAY-1204");
            const auto allTicked = c.ticks.empty() ? std::vector<bool> (b.getSuspects().size(), true) : c.ticks;
            EXPECT_TRUE (dayAddsUp (db));
            const auto report = b.getReport().joinIntoString ("\n");
            EXPECT_EQ (report.contains (TRANS ("ImportBank_niVec")) && report.contains ("Banka d.d."), c.toldGone) << report;

            if (c.heldDeleted)
                ASSERT_TRUE (vtest::execOn (db, "DELETE FROM transakcija WHERE bizpisek=(SELECT id FROM bizpisek WHERE oznaka='INTRADAY-1204')"));
            const auto before = vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" });
            StatementImport::Result result;
            result.outcomes = b.getOutcomes();
            result.suspects = b.getSuspects();
            if (c.refusal != nullptr)
            {
                try
                {
                    StatementImport::settle (result, allTicked);
                    ADD_FAILURE() << "the word was taken";
                }
                catch (const myexceptions::BankaException& e)
                {
                    EXPECT_TRUE (String (e.what()).contains (c.refusal)) << e.what();
                    EXPECT_TRUE (String (e.what()).contains ("IZP-A")) << e.what();
                }
                EXPECT_EQ (vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" }), before);
            }
            else
            {
                StatementImport::settle (result, allTicked);
                // The person is told which statement's balances hold the row, not that it was booked meanwhile.
                const auto told = result.report.joinIntoString ("\n");
                EXPECT_EQ (told.contains (TRANS (Banka::kHeldCounted) + " INTRADAY-1204 " + DateTime::shownDay ("2026-12-04") + ", "
                                          + TRANS (Banka::kCorrectedOne) + " IZP-A"),
                           c.toldHeld)
                    << told;
                if (c.toldHeld)
                    EXPECT_FALSE (told.contains (TRANS ("ImportBank_zeKnjizena"))) << told;
            }
            EXPECT_EQ (finalsRows (db), tokens (c.rowsAfter));
            EXPECT_EQ (closingAndRows (db, "IZP-A").first, c.closingAfter);
            if (c.fetchRowsAfter != nullptr)
                EXPECT_EQ (rowsOn (db, "INTRADAY-1204"), tokens (c.fetchRowsAfter));
            if (c.heldDeleted)
                continue;
            EXPECT_TRUE (dayAddsUp (db));
            const auto fetchAfter = closingAndRows (db, "INTRADAY-1204");
            EXPECT_EQ (fetchAfter.first, fetchAfter.second) << "the fetch's rows against its stored closing";
            if (c.refusal == nullptr && c.banksClosing)
            {
                const auto after = vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" });
                Banka again (alone);
                again.saveNakazila (&count, 0, nullptr);
                EXPECT_EQ (again.getBooked(), 0);
                EXPECT_TRUE (again.getSuspects().empty());
                EXPECT_EQ (vtest::dumpTables (db, { "transakcija", "bizpisek", "iban", "stranka" }), after);
            }
        }
}

// Two charges of one day alike in every fact, one stored on the day's statement with the bank's
// reference, the month giving value days alone holding the other: the month exported again with
// both references pairs the first with the day's row its reference names and the second with the
// month's own, whatever order it lists them in; nothing is booked a third time.
TEST (BankaRepeats, TwinChargesOfAMonthExportedAgainWithTheBanksReferencesAreBothKnown)
{
    const auto fee = with (bankCharge ({}, {}), [] (Entry& e) { e.valueDay = "2026-12-04"; });
    const auto named = [] (Entry e, const String& ref) { e.acctSvcrRef = ref; return e; };
    auto day = fee;
    day.bookingDay = "2026-12-04";
    Stmt month { "IZP-M", "2026-12-01", {}, {}, 100000, { fee, fee } };
    month.from = "2026-12-01";
    month.to = "2026-12-31";
    for (const bool dayNamedFirst : { true, false })
    {
        SCOPED_TRACE (dayNamedFirst ? "R1 listed first" : "R1 listed last");
        TwoStatements files (Stmt { "IZP-D", "2026-12-04", {}, {}, 100000, { named (day, "R1") } }, month);
        auto again = month;
        again.entries = { named (fee, "R1"), named (fee, "R2") };
        if (! dayNamedFirst)
            std::swap (again.entries[0], again.entries[1]);
        const auto exported = files.folder.file ("again.xml");
        ASSERT_TRUE (exported.replaceWithText (camt ("04", again)));
        files.bookBoth();
        Banka b (exported);
        int count = 0;
        b.saveNakazila (&count, 0, nullptr);
        EXPECT_EQ (b.getBooked(), 0);
        EXPECT_TRUE (b.getSuspects().empty());
        EXPECT_EQ (vtest::valueOf (files.db, "SELECT COUNT(*) FROM transakcija"), "2");
    }
}

// The person's tick on a statement put to them whole books it as a statement of its own, also
// where its entries agree in every fact with the stored one's (a payment in and paid back on two
// statements of one day): the stored statement it was put beside is the one the person said it is
// not, so its entries are no reason to book nothing. Left unticked, nothing is booked.
TEST (BankaRepeats, ATickedStatementAlikeInEveryFactIsBookedAsItsOwn)
{
    const auto p = dated (Entry(), "2026-12-04");
    const auto back = with (p, [] (Entry& e) { e.debit = true; e.text = "Vracilo"; });
    TwoStatements files (Stmt { "IZP-X", "2026-12-04", "1", {}, 100000, { p, back } }, Stmt { "IZP-Y", "2026-12-04", "2", {}, 100000, { p, back } });
    auto& b = files.bookBoth();
    ASSERT_EQ (b.getSuspects().size(), 2u);

    StringArray where;
    const auto ids = Banka::bookLeft (b.getSuspects(), &where);
    EXPECT_TRUE (where.isEmpty()) << where.joinIntoString ("\n");
    ASSERT_EQ (ids.size(), 2u);
    EXPECT_EQ (files.entriesOf ("IZP-Y"), StringArray (String (ids[0]), String (ids[1])));
    EXPECT_EQ (files.entriesOf ("IZP-X").size(), 2);
    // A second word (another workstation's) finds them on the statement the first one wrote.
    where.clear();
    EXPECT_EQ (Banka::bookLeft (b.getSuspects(), &where), std::vector<int> (2, 0));
    EXPECT_EQ (where.size(), 2);
    EXPECT_EQ (files.entriesOf ("IZP-Y").size(), 2);
}

namespace bank_repeats
{
constexpr const char* kWordingWorkstation = "BankaRepeatsChild.DISABLED_AWorkstationImportsAndBooksItsLeftEntry";
// What the parent names to each workstation it starts.
constexpr const char* kRepeatsDatabaseVariable = "VINDORO_REPEATS_DATABASE";   // the file both book on
constexpr const char* kRepeatsStatementVariable = "VINDORO_REPEATS_STATEMENT"; // the statement it imports
constexpr const char* kRepeatsSaidVariable = "VINDORO_REPEATS_SAID";           // where it writes what it said

/** In the child: a workstation imports its statement; once it has its one left entry it makes a
    mark and waits for a byte on its input (the person's word), then books the entry and writes
    "its transaction|where it stands" ("failed" when it could not) to the file named. */
void importAndBookTheLeftEntry()
{
    const char* database = std::getenv (kRepeatsDatabaseVariable);
    const char* statement = std::getenv (kRepeatsStatementVariable);
    const char* told = std::getenv (kRepeatsSaidVariable);
    ASSERT_TRUE (database != nullptr && statement != nullptr && told != nullptr);
    vtest::TestSettings settings;
    settings.user().setValue ("dbfilename", String::fromUTF8 (database));
    String said = "failed";
    try
    {
        Banka b (juce::File (String::fromUTF8 (statement)));
        int count = 0;
        b.saveNakazila (&count, 0, nullptr);
        char byte = 0;
        if (b.getSuspects().size() == 1 && write (1, "@\n", 2) == 2 && read (0, &byte, 1) == 1)
        {
            StringArray where;
            const auto ids = Banka::bookLeft (b.getSuspects(), &where);
            said = String (ids[0]) + "|" + where.joinIntoString (";");
        }
    }
    catch (...)
    {
    }
    juce::File (String::fromUTF8 (told)).replaceWithText (said);
    SqlitetoXml::disconnect();
}

const vtest::ChildWork kWordingWorkstationWork (kWordingWorkstation, importAndBookTheLeftEntry);
} // namespace bank_repeats

// Run only as a workstation of the test below, which names the file and statement in the environment.
TEST (BankaRepeatsChild, DISABLED_AWorkstationImportsAndBooksItsLeftEntry)
{
    bank_repeats::importAndBookTheLeftEntry();
}

// Two workstations import one statement, each as its own export of it (another label), while
// neither has booked anything of it: its entry is like one booked on another statement and not
// counted by its balances, so both leave it to the person, and both people book it at once. It is
// booked once, and the second is told where it stands.
TEST (BankaRepeats, TwoWorkstationsWordsOnOneLeftEntryBookItOnce)
{
    const auto p = dated (Entry(), "2026-12-04");
    Stmt standing { "IZP-B", "2026-12-04", {}, {}, 112500, { with (p, [] (Entry& e) { e.text = "Vino"; }) } };
    standing.closing = standing.opening;
    TwoStatements files (Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } }, standing);
    auto relabelled = standing;
    relabelled.id = "IZP-B-2";
    const auto otherExport = files.folder.file ("other.xml");
    ASSERT_TRUE (otherExport.replaceWithText (camt ("04", relabelled)));
    {
        Banka a (files.first);
        int count = 0;
        a.saveNakazila (&count, 0, nullptr);
    }
    SqlitetoXml::disconnect(); // each workstation opens the file as a program of its own does

    // Each a process of its own, forked from a copy of this program that runs no thread; its
    // input is the pipe the person's word comes through.
    struct Workstation
    {
        juce::File statement;
        vtest::TempFolder folder;
        juce::File told = folder.file ("said.txt");
        int go[2] = { -1, -1 };
        std::unique_ptr<vtest::TestChild> child;
    };
    Workstation stations[2] { { files.second }, { otherExport } };
    setenv (kRepeatsDatabaseVariable, files.db.getFullPathName().toRawUTF8(), 1);
    for (auto& w : stations)
    {
        ASSERT_EQ (pipe2 (w.go, O_CLOEXEC), 0);
        setenv (kRepeatsStatementVariable, w.statement.getFullPathName().toRawUTF8(), 1);
        setenv (kRepeatsSaidVariable, w.told.getFullPathName().toRawUTF8(), 1);
        w.child = std::make_unique<vtest::TestChild> (kWordingWorkstation, false, w.go[0]);
        close (w.go[0]);
        ASSERT_TRUE (w.child->started());
    }
    // Both have their left entry before either gives its word.
    for (auto& w : stations)
        ASSERT_TRUE (w.child->awaitMarks (1)) << "a workstation did not import" << w.child->lastWords();
    for (auto& w : stations)
        ASSERT_EQ (write (w.go[1], "g", 1), 1);
    StringArray said;
    for (auto& w : stations)
    {
        EXPECT_TRUE (w.child->wait()) << w.child->lastWords();
        said.add (w.told.loadFileAsString());
        close (w.go[1]);
    }
    const auto booked = vtest::rowsOf (files.db, "SELECT s.oznaka||'|'||t.id FROM transakcija t JOIN bizpisek s ON s.id=t.bizpisek "
                                                 "WHERE t.oznaka='Vino' ORDER BY t.id");
    ASSERT_EQ (booked.size(), 1) << said.joinIntoString ("\n");
    // The one that booked says its transaction; the other names the statement it found it on.
    const auto label = booked[0].upToFirstOccurrenceOf ("|", false, false), id = booked[0].fromFirstOccurrenceOf ("|", false, false);
    said.sort (false);
    EXPECT_EQ (said, StringArray ("0|125" + decimalSeparator() + "00 Kupec P SI0031-1-20261: ImportBank_zeKnjizena" + label + " 2026-12-04", id + "|"));
}

namespace bank_repeats
{
/** The month exported again giving value days alone, known by its balances (its opening under
    `openingBalance`, dated the 30th), whose first charge is valued the 30th and booked by the bank
    the 1st; the 30th's fetch with a charge of its own day; the week from the 30th with booking
    days; then the 30th's final on its own day. Two charges valued the 30th are paid, one booked the
    30th and one the 1st: the month opens at the final's closing, so its charge is the 1st's, and
    the final holds only the fetch's charge. */
Pair monthThenTheFetchOfTheDayBeforePair (const char* what, const String& openingBalance)
{
    const auto on = [] (Entry e, const String& day, const String& amount, const String& reference) {
        e.bookingDay = e.valueDay = day;
        e.amount = amount;
        e.reference = reference;
        return e;
    };
    const auto party = [] (Entry e, const String& payer, const String& account) {
        e.payer = payer;
        e.account = account;
        return e;
    };
    const auto debit = [] (Entry e) { e.debit = true; return e; };
    // The re-export writes payers in capitals and its own references.
    const auto alone = [] (Entry e, const String& ref) {
        e.bookingDay = {};
        e.acctSvcrRef = ref;
        if (e.payer != "Banka d.d.")
            e.payer = e.payer.toUpperCase();
        return e;
    };
    const auto valued = [] (Entry e, const String& day) { e.valueDay = day; return e; };
    const auto vinoteka = [&] (Entry e) { return party (e, "Vinoteka R d.o.o.", "SI56191000000000151"); };
    const auto supplier = [&] (Entry e) { return debit (party (e, "Dobavitelj S", "SI56191000000000248")); };
    const auto e14 = valued (vinoteka (on (Entry(), "2026-11-30", "549.14", "SI00 14")), "2026-11-29");
    const auto e15 = bankCharge ("2026-11-30", "2026-11-30");
    const auto e16 = on (Entry(), "2026-11-30", "61.75", "SI00 16");
    const auto e17 = party (on (Entry(), "2026-11-30", "118.00", "SI00 17"), "Kmetija Kovač", kPayerQ);
    const auto e19 = bankCharge ("2026-12-01", "2026-11-30");
    const auto e20 = valued (on (Entry(), "2026-12-02", "747.07", "SI00 20"), "2026-12-01");
    const auto e22 = bankCharge ("2026-12-03", "2026-12-03");
    const auto e23 = supplier (on (Entry(), "2026-12-03", "67.65", "SI00 923"));
    const auto e24 = valued (vinoteka (on (Entry(), "2026-12-03", "125.00", "SI00 24")), "2026-12-02");
    const auto e25 = supplier (on (Entry(), "2026-12-04", "230.78", "SI00 925"));
    const auto e26 = supplier (on (Entry(), "2026-12-04", "205.38", "SI00 926"));
    Stmt final4 { "IZP-A-1204", "2026-12-04", {}, "12", 5193915, { e25, e26 } };
    final4.openingBalance = "PRCD";
    final4.openingDay = "2026-12-03";
    Stmt month { "MES-A-12", "2026-12-01", "408", {}, 5039006,
                 { alone (e19, "B19"), alone (e20, "B20"), alone (e20, "B21"), alone (e22, "B22"), alone (e23, "B23"), alone (e24, "B24"),
                   alone (e25, "B25"), alone (e26, "B26") } };
    month.openingDay = "2026-11-30";
    month.openingBalance = openingBalance;
    month.closingDay = "2026-12-31";
    const Stmt fetch { "INTRADAY-A-1130", "2026-11-30", {}, {}, 4954437, { e14, e15 } };
    Stmt week { "TED-A-1130", "2026-11-30", {}, {}, 4954437, { e14, e15, e16, e17, e17, e19, e20, e20, e22, e23, e24, e25, e26 } };
    week.from = "2026-11-30";
    week.to = "2026-12-06";
    Stmt final30 { "IZP-A-1130", "2026-11-30", {}, "8", 4954437, { e14, e15, e16, e17, e17 } };
    final30.openingBalance = "PRCD";
    final30.openingDay = "2026-11-30";
    Pair pair { what, week, final30, 0, 5, 0, "IZP-A-1204:2,MES-A-12:6,INTRADAY-A-1130:2,TED-A-1130:3,IZP-A-1130:0", "", false, 3 };
    pair.before = { File { final4 }, File { month } };
    pair.earlier = File { fetch };
    return pair;
}

/** Pairs whose books are still wrong, each as the pairs above expect it, with what it does now. */
std::vector<Pair> unmendedPairs()
{
    const auto on = [] (Entry e, const String& day, const String& amount, const String& reference) {
        e.bookingDay = e.valueDay = day;
        e.amount = amount;
        e.reference = reference;
        return e;
    };
    std::vector<Pair> out;
    {
        // Known unmended: two days' finals, each written wrongly by the bank with an entry valued
        // the day before its true day (the 16th's charge on the 15th, one of the 17th's two
        // charges on the 16th), and the week holding both days with the true value days and a
        // payment of the 18th. Both finals lie on the week's way, each day's entries counted by
        // its balances: the week's 16th and 17th move by what the finals do, so the week's
        // entries of those days are the finals' rows, two of them with the value day written
        // otherwise on one side. Which value day is the bank's true one, no fact tells: each is
        // the person's, offered as the stored row with its value day changed, so that the word
        // that takes the week's day writes over that row. Now each is asked as an entry of its
        // own ("entry"), which the person's word books beside the row: a fourth charge for three
        // paid, the misstated row left standing. In any order, and alike where the misstated
        // entry is a payment received.
        const auto ref = [] (Entry e, const String& r) { e.acctSvcrRef = r; return e; };
        const auto valued = [] (Entry e, const String& day) { e.valueDay = day; return e; };
        const auto charge = [&] (const String& day, const String& value, const String& r) { return ref (bankCharge (day, value), r); };
        const auto supplier = [&] (const String& value, const String& amount, const String& reference, const String& r) {
            return ref (with (on (Entry(), "2026-11-17", amount, reference), [&] (Entry& e) {
                e.debit = true;
                e.payer = "Dobavitelj S";
                e.valueDay = value;
            }), r);
        };
        const auto sale = ref (on (Entry(), "2026-11-16", "20.00", "SI00 1"), "B1");
        const auto paid = supplier ("2026-11-17", "80.62", "SI00 95", "B5"), paidBefore = supplier ("2026-11-16", "258.02", "SI00 96", "B6");
        const auto bought = ref (on (Entry(), "2026-11-17", "425.85", "SI00 7"), "B7"), later = ref (on (Entry(), "2026-11-18", "20.00", "SI00 8"), "B8");
        const Stmt day16 { "IZP-A-1116", "2026-11-16", {}, "1", 5021000, { sale, charge ("2026-11-16", "2026-11-15", "B2") } };
        const Stmt day17 { "IZP-A-1117", "2026-11-17", {}, "2", 5022880,
                           { charge ("2026-11-17", "2026-11-16", "B3"), charge ("2026-11-17", "2026-11-17", "B4"), paid, paidBefore, bought } };
        Stmt week { "TED-A-1116", "2026-11-16", {}, {}, 5021000,
                    { sale, charge ("2026-11-16", "2026-11-16", "B2"), charge ("2026-11-17", "2026-11-17", "B3"), charge ("2026-11-17", "2026-11-17", "B4"),
                      paid, paidBefore, bought, later } };
        week.from = "2026-11-16";
        week.to = "2026-11-22";
        out.push_back ({ "two days' finals each with a charge valued the day before its own, then the week with the true value days", day17, week, 1, 5, 2,
                         "IZP-A-1116:2,IZP-A-1117:5,TED-A-1116:1", "IZP-A-1116 changed,IZP-A-1117 changed" });
        out.back().earlier = File { day16 };
        out.push_back ({ "a day's final with a charge valued the day before its own, then the week with the true value day", day16, week, 6, 1, 1,
                         "IZP-A-1116:2,TED-A-1116:6", "IZP-A-1116 changed" });
        out.push_back ({ "the week, then two days' finals each with a charge valued the day before its own", day16, day17, 0, 4, 1,
                         "TED-A-1116:8", "TED-A-1116 changed", false, 0 });
        out.back().earlier = File { week };
        out.push_back ({ "two days' finals each with a charge valued the day before its own and the week with the true value days, in one file",
                         File { day16, day17 }, week, 1, 5, 2, "IZP-A-1116:2,IZP-A-1117:5,TED-A-1116:1", "IZP-A-1116 changed,IZP-A-1117 changed", true, 7 });

        const Stmt saleBefore { "IZP-A-1116", "2026-11-16", {}, "1", 5021000, { valued (sale, "2026-11-15"), charge ("2026-11-16", "2026-11-16", "B2") } };
        const Stmt boughtBefore { "IZP-A-1117", "2026-11-17", {}, "2", 5022880,
                                  { charge ("2026-11-17", "2026-11-17", "B3"), charge ("2026-11-17", "2026-11-17", "B4"), paid, paidBefore,
                                    valued (bought, "2026-11-16") } };
        out.push_back ({ "two days' finals each with a payment received valued the day before its own, then the week with the true value days",
                         boughtBefore, week, 1, 5, 2, "IZP-A-1116:2,IZP-A-1117:5,TED-A-1116:1", "IZP-A-1116 changed,IZP-A-1117 changed" });
        out.back().earlier = File { saleBefore };
    }
    {
        // Known unmended: the month's opening given as its own (OPBD) dated the 30th, which may
        // open the 30th as well as close it: the month's days tell nothing of which. The fetch
        // takes its charge of the 30th, booked the 30th, for the month's row valued the 30th (the
        // days agree by the value day alone): the fetch books 1 of 2, the week then books its
        // charge booked the 1st beside the month's and the final books the fetch's charge: three
        // charges for two. The month's rows do not show all its movement (its last two entries
        // are the 4th's final's rows), so the fetch's balances cannot tell it from them either.
        out.push_back (monthThenTheFetchOfTheDayBeforePair (
            "the 30th's final on its own day after the month by its balances, the 30th's fetch and the week, a charge of the 30th in each", "OPBD"));
    }
    {
        // A day's final misstating one payment (541.16 for 540.16, valued the day before), its
        // payers named by one fact alone, then the week re-exported naming them by the other.
        // The week's balances and booking days reach the final's opening at the start of its day,
        // and the week counts that whole day: its 222.52 of that day, the only one in amount and
        // reference, is the final's, though the payers have no fact in common. The misstated
        // payment stays the person's. Now the 253.67 and the 222.52 are asked too.
        const auto entry = [] (const String& amount, bool debit, const String& payer, const String& account, const String& reference, const String& text,
                               const String& bookingDay, const String& valueDay, const String& ref) {
            return entryOf (amount, debit, payer, account, reference, text, bookingDay, valueDay, ref);
        };
        const String vinoteka = "SI56191000000000151", supplier = "SI56191000000000248";
        Stmt dayFinal { "IZP-B-1204-E", "2026-12-04", "641", "13", 5517303,
                        { entry ("253.67", false, "Kmetija Kovač", {}, "SI00 46", "Racun 46", "2026-12-04", "2026-12-04", "B46"),
                          entry ("222.52", true, {}, supplier, "SI00 947", "Steklenice 47", "2026-12-04", "2026-12-04", "B47"),
                          entry ("541.16", false, {}, kPayerP, "SI00 48", "Racun 48", "2026-12-04", "2026-12-03", "B48") } };
        dayFinal.openingBalance = "PRCD";
        dayFinal.openingDay = "2026-12-03";
        Stmt week { "TED-B-1130", "2026-11-30", "573", {}, 5340274,
                    { entry ("711.94", false, {}, vinoteka, "SI00 39", "Racun 39", "2026-11-30", "2026-11-30", "B39"),
                      entry ("174.00", false, {}, kPayerQ, "SI00 40", "Racun 40", "2026-11-30", "2026-11-30", "B40"),
                      entry ("423.53", false, "Vinoteka R d.o.o.", {}, "SI00 41", "Racun 41", "2026-11-30", "2026-11-30", "B41"),
                      entry ("423.53", false, {}, vinoteka, "SI00 41", "Racun 41", "2026-11-30", "2026-11-30", "B42"),
                      entry ("35.50", false, {}, vinoteka, "SI00 43", "Racun 43", "2026-11-30", "2026-11-30", "B43"),
                      entry ("139.68", false, "Kmetija Kovač", {}, "SI00 44", "Racun 44", "2026-12-01", "2026-11-30", "B44"),
                      entry ("137.89", true, {}, supplier, "SI00 945", "Steklenice 45", "2026-12-03", "2026-12-03", "B45"),
                      entry ("253.67", false, {}, kPayerQ, "SI00 46", "Racun 46", "2026-12-04", "2026-12-04", "B46"),
                      entry ("222.52", true, "Dobavitelj S", {}, "SI00 947", "Steklenice 47", "2026-12-04", "2026-12-04", "B47"),
                      entry ("540.16", false, {}, kPayerP, "SI00 48", "Racun 48", "2026-12-04", "2026-12-04", "B48") } };
        week.from = "2026-11-30";
        week.to = "2026-12-06";
        out.push_back ({ "the week re-exported after a day's final misstating another payment, the payers by no fact in common", dayFinal, week, 7, 2, 1,
                         "IZP-B-1204-E:3,TED-B-1130:7", "entry" });
    }
    return out;
}
} // namespace bank_repeats

// Known unmended: the pairs above, each as the statement-pair table expects it.
TEST (BankaRepeats, DISABLED_EachUnmendedPairBooksEveryPaymentOnce)
{
    expectEachPairBooksEveryPaymentOnce (unmendedPairs());
}

// One file holding a statement of the other account, then a day's statement with one amount
// written wrongly, then the bank's correction of it under another label with the same legal
// number: the correction asks its change beside the row it replaces, the row the file booked on
// the account's own statement whatever the file booked on the other account before it, and the
// person's tick takes the bank's amount there.
TEST (BankaRepeats, ACorrectionInAFileAfterTheOtherAccountsStatementTakesItsTick)
{
    const auto on = [] (Entry e, const String& day, const String& amount, const String& reference) {
        e.bookingDay = e.valueDay = day;
        e.amount = amount;
        e.reference = reference;
        return e;
    };
    auto otherAccounts = Stmt { "IZP-B-1202-1", "2026-12-02", {}, "10", 100000, { with (on (Entry(), "2026-12-02", "110.94", "SI00 962"), [] (Entry& e) { e.debit = true; }) } };
    otherAccounts.account = kOwnB;
    const auto p = on (Entry(), "2026-12-07", "35.50", "SI00 29");
    const auto paid = with (on (Entry(), "2026-12-07", "79.42", "SI00 931"), [] (Entry& e) { e.debit = true; });
    const Stmt wrong { "IZP-A-1207", "2026-12-07", {}, "12", 100000, { p, paid } };
    auto corrected = wrong;
    corrected.id = "IZP-A-1207-POPR";
    corrected.entries[1].amount = "82.42";
    vtest::FreshDatabase database;
    const auto db = database.file();
    ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1),(1,1,'" + kOwnB + "',1)"));
    vtest::TempFolder folder;
    const auto file = folder.file ("statements.xml");
    ASSERT_TRUE (file.replaceWithText (camt ("08", File { otherAccounts, wrong, corrected })));
    Banka b (file);
    int count = 0;
    b.saveNakazila (&count, 0, nullptr);
    ASSERT_EQ (b.getSuspects().size(), 1u);
    EXPECT_TRUE (b.getSuspects()[0].correction);
    EXPECT_NO_THROW (Banka::bookLeft (b.getSuspects()));
    EXPECT_EQ (vtest::rowsOf (db, "SELECT printf('%.2f',t.dobro+t.breme) FROM transakcija t JOIN bizpisek s ON s.id=t.bizpisek WHERE s.oznaka='IZP-A-1207' ORDER BY t.id"),
               StringArray ("35.50", "82.42"));
    EXPECT_EQ (closingAndRows (db, "IZP-A-1207"), std::make_pair (String ("953.08"), String ("953.08")));
}


namespace bank_repeats
{
/** The bank's reference a transaction's row keeps (its key's field), empty for none. */
String bankReferenceKept (const juce::File& db, int transaction)
{
    return StringArray::fromTokens (vtest::valueOf (db, "SELECT bankref FROM transakcija WHERE id=" + String (transaction)), "\x1f", {})[10];
}
} // namespace bank_repeats

// The day's two bank charges, alike in every fact but the bank's references: its second run,
// which names no bank references, holds one of them, stored; then the week, whose balances count
// none of its entries, giving both by value day alone. One of the week's twins is taken for the
// run's row, the other left to the person. Which of the two that row is, no fact tells, so the row
// the person's word books keeps no bank reference either: the day's first run, naming either twin,
// then agrees with it, nothing booked or asked again, and a second word books nothing.
TEST (BankaRepeats, ATwinThePersonBooksBesideARowThatNamesNoneKeepsNoBankReference)
{
    const auto charge = bankCharge ("2026-11-27", "2026-11-27");
    const auto named = [] (Entry e, const String& reference) {
        e.acctSvcrRef = reference;
        return e;
    };
    const auto sixty = with (dated (Entry(), "2026-11-27"), [] (Entry& e) {
        e.amount = "60.00";
        e.reference = "SI00 48";
    });
    const auto byValueDay = [] (Entry e) {
        e.bookingDay = {};
        return e;
    };
    // The first run naming the twin taken for the run's row, or the one left to the person.
    for (const char* onTheFirstRun : { "B46", "B47" })
    {
        SCOPED_TRACE (onTheFirstRun);
        const Stmt secondRun { "IZP-1127-2", "2026-11-27", {}, "7", 99880, { charge, sixty } };
        Stmt week { "TED-1123", "2026-11-23", {}, {}, 100000,
                    { named (byValueDay (charge), "B46"), named (byValueDay (charge), "B47"), named (byValueDay (sixty), "B60") } };
        week.from = "2026-11-23";
        week.to = "2026-11-29";
        week.closing = week.opening;
        TwoStatements files (secondRun, week);
        auto& b = files.bookBoth();
        EXPECT_EQ (b.getSkipped(), 2);
        ASSERT_EQ (b.getSuspects().size(), 1u);
        const auto ids = Banka::bookLeft (b.getSuspects());
        ASSERT_EQ (ids.size(), 1u);
        ASSERT_GT (ids[0], 0);
        EXPECT_EQ (bankReferenceKept (files.db, ids[0]), "");
        StringArray where;
        EXPECT_EQ (Banka::bookLeft (b.getSuspects(), &where), std::vector<int> ({ 0 }));
        EXPECT_EQ (where.size(), 1);

        const auto firstRunFile = files.folder.file ("first-run.xml");
        ASSERT_TRUE (firstRunFile.replaceWithText (camt ("04", Stmt { "IZP-1127-1", "2026-11-27", {}, "6", 100000, { named (charge, onTheFirstRun) } })));
        Banka firstRun (firstRunFile);
        int count = 0;
        firstRun.saveNakazila (&count, 0, nullptr);
        EXPECT_EQ (firstRun.getBooked(), 0);
        EXPECT_EQ (firstRun.getSkipped(), 1);
        EXPECT_TRUE (firstRun.getSuspects().empty());
        EXPECT_EQ (vtest::valueOf (files.db, "SELECT COUNT(*) FROM transakcija WHERE breme>0"), "2");
    }
}

// The person's word on a left entry that is no twin of an entry taken for a row naming none, and
// on an entry a bank's correction changed, books each with the bank's reference it carries: a
// later statement naming it finds its row by it.
TEST (BankaRepeats, ALeftEntryOfNoTwinAndABankCorrectionKeepTheirBankReferencesOnThePersonsWord)
{
    {
        SCOPED_TRACE ("an entry of another text beside a booked one");
        const auto p = dated (Entry(), "2026-12-04");
        Stmt standing { "IZP-B", "2026-12-04", {}, {}, 112500, { with (p, [] (Entry& e) {
                                                                     e.text = "Vino";
                                                                     e.acctSvcrRef = "V1";
                                                                 }) } };
        standing.closing = standing.opening;
        TwoStatements files (Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } }, standing);
        auto& b = files.bookBoth();
        ASSERT_EQ (b.getSuspects().size(), 1u);
        const auto ids = Banka::bookLeft (b.getSuspects());
        ASSERT_EQ (ids.size(), 1u);
        EXPECT_EQ (bankReferenceKept (files.db, ids[0]), "V1");
    }
    {
        SCOPED_TRACE ("an amount the bank corrected");
        const auto paid = with (dated (Entry(), "2026-12-07"), [] (Entry& e) {
            e.debit = true;
            e.amount = "79.42";
            e.reference = "SI00 931";
            e.acctSvcrRef = "R2";
        });
        const Stmt wrong { "IZP-A-1207", "2026-12-07", {}, "12", 100000, { with (dated (Entry(), "2026-12-07"), [] (Entry& e) { e.acctSvcrRef = "R1"; }), paid } };
        auto corrected = wrong;
        corrected.id = "IZP-A-1207-POPR";
        corrected.entries[1].amount = "82.42";
        TwoStatements files (wrong, corrected);
        auto& b = files.bookBoth();
        ASSERT_EQ (b.getSuspects().size(), 1u);
        ASSERT_TRUE (b.getSuspects()[0].correction);
        const auto ids = Banka::bookLeft (b.getSuspects());
        ASSERT_EQ (ids.size(), 1u);
        ASSERT_GT (ids[0], 0);
        EXPECT_EQ (vtest::valueOf (files.db, "SELECT printf('%.2f',breme) FROM transakcija WHERE id=" + String (ids[0])), "82.42");
        EXPECT_EQ (bankReferenceKept (files.db, ids[0]), "R2");
    }
}

// A day's final that misstates one of its three charges' value day, booked in one file with the
// month after it, which gives value days alone and four charges of that day: the month's way
// reaches the final's closing with one of the four charges still to come, so that one is booked
// after the final and its row is the person's. The next day's final, opening at the final's
// closing (PRCD dated its own day), books that charge on its day valued back and three payments
// of its own day, all on the month's way: each of its four entries is the month's, the charge
// the very row the person booked.
TEST (BankaRepeats, TheNextDaysFinalHoldsTheMonthsChargeThePersonBookedAfterAMisstatedFinal)
{
    const auto pay = [] (const char* amount, bool debit, const char* payer, const char* reference, const char* valueDay) {
        Entry e;
        e.amount = amount;
        e.debit = debit;
        e.payer = payer;
        e.reference = reference;
        e.text = String ("Racun ") + reference;
        e.valueDay = valueDay;
        return e;
    };
    const auto valuedAlone = [] (Entry e) { e.bookingDay = {}; return e; };
    const auto bookedOn = [] (Entry e, const char* day) { e.bookingDay = day; return e; };
    const auto charge23 = valuedAlone (bankCharge ({}, "2026-11-23"));
    const auto vinoteka = pay ("547.81", false, "Vinoteka R d.o.o.", "SI00 9", "2026-11-23");
    const std::vector<Entry> ofThe24th { pay ("473.43", true, "Dobavitelj S", "SI00 914", "2026-11-24"), pay ("893.48", false, "Vinoteka R d.o.o.", "SI00 15", "2026-11-24"),
                                         pay ("821.10", false, "Kmetija Kovac", "SI00 16", "2026-11-24") };

    Stmt final23 { "IZP-A-1123", "2026-11-23", {}, "3", 5042635,
                         { bookedOn (vinoteka, "2026-11-23"), bankCharge ("2026-11-23", "2026-11-23"), bankCharge ("2026-11-23", "2026-11-22"),
                           bankCharge ("2026-11-23", "2026-11-23") } };
    Stmt month { "MES-A-11", "2026-11-01", {}, {}, 5075000, {} };
    month.openingDay = "2026-10-31";
    month.closingDay = "2026-11-30";
    month.openingBalance = "PRCD";
    month.entries = { valuedAlone (bankCharge ({}, "2026-11-17")), valuedAlone (bankCharge ({}, "2026-11-17")), valuedAlone (bankCharge ({}, "2026-11-17")),
                      pay ("30.22", true, "Dobavitelj S", "SI00 94", "2026-11-17"), pay ("160.92", true, "Dobavitelj S", "SI00 95", "2026-11-18"),
                      pay ("78.28", true, "Dobavitelj S", "SI00 96", "2026-11-18"), pay ("33.37", true, "Dobavitelj S", "SI00 97", "2026-11-17"),
                      pay ("17.26", true, "Dobavitelj S", "SI00 98", "2026-11-18"), vinoteka, charge23, charge23, charge23, charge23 };
    month.entries.insert (month.entries.end(), ofThe24th.begin(), ofThe24th.end());
    for (const auto& e : { valuedAlone (bankCharge ({}, "2026-11-25")), pay ("237.90", false, "Kupec P", "SI00 18", "2026-11-25"),
                           pay ("899.99", false, "Kupec P", "SI00 19", "2026-11-25"), pay ("420.31", false, "Kmetija Kovac", "SI00 20", "2026-11-26"),
                           pay ("874.25", false, "Kmetija Kovac", "SI00 21", "2026-11-26"), pay ("319.32", true, "Dobavitelj S", "SI00 922", "2026-11-26"),
                           pay ("35.50", false, "Kmetija Kovac", "SI00 23", "2026-11-28") })
        month.entries.push_back (e);
    // The bank's references, one per payment, as the bank writes them on every statement.
    const auto named = [] (Entry e, int n) { e.acctSvcrRef = "B" + String (n); return e; };
    for (size_t n = 0; n < month.entries.size(); ++n)
        month.entries[n] = named (month.entries[n], (int) n + 1);
    for (size_t n = 0; n < final23.entries.size(); ++n)
        final23.entries[n] = named (final23.entries[n], (int) n + 9);
    Stmt final24 { "IZP-A-1124", "2026-11-24", {}, "4", 5097056, { bankCharge ("2026-11-24", "2026-11-23") } };
    for (const auto& e : ofThe24th)
        final24.entries.push_back (bookedOn (e, "2026-11-24"));
    for (size_t n = 0; n < final24.entries.size(); ++n)
        final24.entries[n] = named (final24.entries[n], (int) n + 13);
    final24.openingBalance = "PRCD";
    final24.openingDay = "2026-11-24";

    // Either twin ticked, or both: the person's word books as many rows as it ticks.
    for (const std::vector<size_t>& ticked : { std::vector<size_t> { 0 }, { 1 }, { 0, 1 } })
    {
        SCOPED_TRACE (ticked.size() == 2 ? "both" : ticked[0] == 0 ? "the first" : "the second");
        const auto booked = String (22 + (int) ticked.size());
        vtest::FreshDatabase database;
        const auto db = database.file();
        vtest::TempFolder folder;
        ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1)"));
        const auto first = folder.file ("first.xml"), second = folder.file ("second.xml");
        ASSERT_TRUE (first.replaceWithText (camt ("04", File { final23, month })));
        ASSERT_TRUE (second.replaceWithText (camt ("04", final24)));
        int count = 0;
        Banka firstFile (first);
        firstFile.saveNakazila (&count, 0, nullptr);
        // The month's fourth charge of the 23rd: of the two twins left beside the final's, the
        // person ticks one.
        ASSERT_EQ (firstFile.getSuspects().size(), 2u);
        std::vector<Banka::Suspect> word;
        for (const auto n : ticked)
            word.push_back (firstFile.getSuspects()[n]);
        StringArray where;
        const auto ids = Banka::bookLeft (word, &where);
        EXPECT_TRUE (where.isEmpty()) << where.joinIntoString ("\n");
        ASSERT_EQ (ids.size(), ticked.size());
        const auto rows = "SELECT COUNT(*) FROM transakcija";
        ASSERT_EQ (vtest::valueOf (db, rows), booked);

        Banka secondFile (second);
        secondFile.saveNakazila (&count, 0, nullptr);
        EXPECT_EQ (secondFile.getBooked(), 0);
        EXPECT_EQ (secondFile.getSkipped(), 4);
        EXPECT_EQ (questionsOf (secondFile).joinIntoString (","), "");
        EXPECT_EQ (vtest::valueOf (db, rows), booked);
    }
}

// A day's final misstating its one bank charge (5.20 for 1.20), then the month giving value days
// alone with that day's three charges of 1.20 (no bank references), then the bank's correction of
// the final under its legal number, the charge now 1.20. The month's way leaves two of the day's
// charges to the person beside the misstated row, who books them; the correction's charge is the
// final's own, whose stored row is the misstated one: it takes that row's place, and the month's
// two rows stay the month's. Each stored row answers for one entry: three charges of the day.
TEST (BankaRepeats, DISABLED_TheCorrectionOfAMisstatedFinalTakesItsOwnRowNotOneTheMonthsWordBooked)
{
    const auto valuedAlone = [] (Entry e) { e.bookingDay = {}; return e; };
    Entry supplier;
    supplier.debit = true;
    supplier.amount = "466.87";
    supplier.payer = "Dobavitelj S";
    supplier.reference = "SI00 932";
    supplier.text = "Steklenice 32";
    supplier.bookingDay = "2026-12-09";
    supplier.valueDay = "2026-12-09";
    Entry earlier = supplier;
    earlier.amount = "483.40";
    earlier.reference = "SI00 916";
    earlier.bookingDay = earlier.valueDay = "2026-12-01";
    const auto charge = bankCharge ("2026-12-09", "2026-12-09");

    const Stmt misstated { "IZP-A-1209", "2026-12-09", {}, "13", 4994922, { with (charge, [] (Entry& e) { e.amount = "5.20"; }), supplier } };
    auto corrected = misstated;
    corrected.id = "IZP-A-1209-POPR";
    corrected.entries[0] = charge;
    Stmt month { "MES-A-12", "2026-12-01", {}, {}, 5043262,
                 { valuedAlone (earlier), valuedAlone (charge), valuedAlone (supplier), valuedAlone (charge), valuedAlone (charge) } };
    month.openingDay = "2026-11-30";
    month.closingDay = "2026-12-31";
    month.openingBalance = "PRCD";

    vtest::FreshDatabase database;
    const auto db = database.file();
    vtest::TempFolder folder;
    ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1)"));
    const auto charges = "SELECT COUNT(*) FROM transakcija WHERE printf('%.2f',breme)='1.20' AND substr(datum,1,10)='2026-12-09'";
    int count = 0;
    int n = 0;
    const auto import = [&] (const Stmt& s) {
        const auto file = folder.file ("file" + String (++n) + ".xml");
        EXPECT_TRUE (file.replaceWithText (camt ("04", s)));
        auto banka = std::make_unique<Banka> (file);
        banka->saveNakazila (&count, 0, nullptr);
        return banka;
    };
    import (misstated);
    const auto monthFile = import (month);
    // The person books the day's charges the books lack: three, the misstated row one of them.
    std::vector<Banka::Suspect> word;
    for (const auto& s : monthFile->getSuspects())
        if (! s.wholeStatement && s.item.amount == vindoro::Amount::fromHundredths (120) && (int) word.size() + vtest::valueOf (db, charges).getIntValue() < 2)
            word.push_back (s);
    Banka::bookLeft (word);
    ASSERT_EQ (vtest::valueOf (db, charges), "2");
    ASSERT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM transakcija WHERE printf('%.2f',breme)='5.20'"), "1");

    // The bank's correction is the truth: the person ticks every change it asks.
    const auto correction = import (corrected);
    EXPECT_EQ (questionsOf (*correction).joinIntoString (","), "IZP-A-1209 changed");
    StringArray where;
    Banka::bookLeft (correction->getSuspects(), &where);
    EXPECT_EQ (vtest::valueOf (db, charges), "3");
    EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM transakcija WHERE printf('%.2f',breme)='5.20'"), "0");
    EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM transakcija WHERE printf('%.2f',breme)='466.87'"), "1");
}
