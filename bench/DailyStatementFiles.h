#pragma once
// The statement files of the daily-statements benchmarks: a bank's export of a range of days, as
// one statement over the range or as one statement a day, each opening where the day before
// closed. Days are counted from 1 January 2025 (day 0), the twenty years before it
// (StatementHistory) at negative numbers; each entry of each day has a number of its own, which
// gives its amount, references and text. Two banks' ways (Style): a statement every calendar day
// of kEntriesADay credits of distinct amounts from kAccounts customers, its period stamped at
// winter's offset; or a winery's: a statement every business day (none on Saturday and Sunday),
// its period stamped at the local offset of its day (summer time's in summer), kEntriesADay
// entries from thousands of parties, a fifth of them payments to suppliers and a tenth the bank's
// fee of one amount, with amounts that repeat. Where a bank sends its periods too, a file holds
// the weeks and months beside the days (nestedFileOf), each entry on each.
#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace daily_files
{
constexpr int kEntriesADay = 20;
constexpr int kAccounts = 50;
constexpr int kWineryParties = 3000;
constexpr const char* kOwnIban = "SI56191000000123438";
/** The days of 2005 to 2024, before day 0. */
constexpr int kHistoryDays = 7305;
/** Where a winery's history opens, in cents: its payments to suppliers never take it below 0. */
constexpr juce::int64 kWineryOpening = 100000000;

enum class Style
{
    calendar,
    winery
};

inline juce::Time timeOf (int n) { return juce::Time (2025, 0, 1, 12, 0) + juce::RelativeTime::days (n); }

inline juce::String dayOf (int n) { return timeOf (n).formatted ("%Y-%m-%d"); }

inline bool isBusinessDay (int n)
{
    const auto weekday = timeOf (n).getDayOfWeek();
    return weekday != 0 && weekday != 6;
}

/** Whether the day lies in summer time (from the last Sunday of March to the last of October). */
inline bool isSummer (int n)
{
    const auto t = timeOf (n);
    const auto lastSunday = [&] (int month, int lastDay) { return lastDay - juce::Time (t.getYear(), month, lastDay, 12, 0).getDayOfWeek(); };
    const int month = t.getMonth(), day = t.getDayOfMonth();
    if (month < 2 || month > 9)
        return false;
    if (month > 2 && month < 9)
        return true;
    return month == 2 ? day >= lastSunday (2, 31) : day < lastSunday (9, 31);
}

inline juce::String offsetOf (int n, Style style) { return style == Style::winery && isSummer (n) ? "+02:00" : "+01:00"; }

/** The entries a bank books on day `n`. */
inline int entriesOn (int n, Style style) { return style == Style::calendar || isBusinessDay (n) ? kEntriesADay : 0; }

inline int entriesIn (int first, int days, Style style)
{
    int n = 0;
    for (int d = first; d < first + days; ++d)
        n += entriesOn (d, style);
    return n;
}

inline int partyOf (int entry, Style style) { return style == Style::calendar ? entry % kAccounts : (entry * 13) % kWineryParties; }

inline juce::String accountOf (int party) { return "SI5602010" + juce::String (party).paddedLeft ('0', 10); }

/** The number of the `e`-th entry of day `day`: positive for every day of the history too. */
inline int entryOf (int day, int e) { return (day + kHistoryDays) * kEntriesADay + e; }

inline juce::String amountText (juce::int64 cents) { return juce::String (cents / 100) + "." + juce::String (cents % 100).paddedLeft ('0', 2); }

inline bool isFee (int entry, Style style) { return style == Style::winery && entry % 10 == 9; }

inline bool isDebit (int entry, Style style) { return isFee (entry, style) || (style == Style::winery && entry % 5 == 3); }

inline juce::int64 centsOf (int entry, Style style = Style::calendar)
{
    if (style == Style::calendar)
        return (entry % 997 + 1) * 100 + entry % 100;
    if (isFee (entry, style))
        return 150;
    return isDebit (entry, style) ? ((entry / 5) % 24 + 1) * 2500 : ((entry * 7) % 48 + 1) * 1250;
}

/** What the entries of days [first, first + days) add up to, in cents. */
inline juce::int64 movementOf (int first, int days, Style style = Style::calendar)
{
    juce::int64 total = 0;
    for (int d = first; d < first + days; ++d)
        for (int e = 0; e < entriesOn (d, style); ++e)
            total += (isDebit (entryOf (d, e), style) ? -1 : 1) * centsOf (entryOf (d, e), style);
    return total;
}

inline juce::String balance (const char* code, juce::int64 cents, const juce::String& day)
{
    return "<Bal><Tp><CdOrPrtry><Cd>" + juce::String (code) + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" + amountText (cents)
           + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>" + day + "</Dt></Dt></Bal>";
}

inline void writeEntry (juce::MemoryOutputStream& out, int entry, const juce::String& day, Style style = Style::calendar)
{
    const bool debit = isDebit (entry, style);
    out << "<Ntry><Amt Ccy=\"EUR\">" << amountText (centsOf (entry, style)) << "</Amt><CdtDbtInd>" << (debit ? "DBIT" : "CRDT")
        << "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>" << day << "</Dt></BookgDt><ValDt><Dt>" << day << "</Dt></ValDt><AcctSvcrRef>R"
        << entry << "</AcctSvcrRef><BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>" << (debit ? "ICDT" : "RCDT")
        << "</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd><NtryDtls><TxDtls>";
    if (isFee (entry, style))
        out << "<RmtInf><Ustrd>Provizija za vodenje racuna</Ustrd></RmtInf>";
    else
    {
        const auto party = partyOf (entry, style);
        const juce::String role (debit ? "Cdtr" : "Dbtr");
        out << "<RltdPties><" << role << "><Pty><Nm>Kupec " << party << "</Nm></Pty></" << role << "><" << role << "Acct><Id><IBAN>"
            << accountOf (party) << "</IBAN></Id></" << role << "Acct></RltdPties><RmtInf><Strd><CdtrRefInf><Ref>SI00 " << entry
            << "</Ref></CdtrRefInf><AddtlRmtInf>Racun " << entry << "</AddtlRmtInf></Strd></RmtInf>";
    }
    out << "</TxDtls></NtryDtls></Ntry>\n";
}

inline void writeFileHead (juce::MemoryOutputStream& out)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
           "<BkToCstmrStmt><GrpHdr><MsgId>D</MsgId><CreDtTm>2027-01-01T08:00:00</CreDtTm></GrpHdr>\n";
}

/** A statement's elements before its entries: its period of days [from, to] at the local offset
    of the style, its balances and the number of its entries. */
inline void writeStatementHead (juce::MemoryOutputStream& out, const juce::String& id, int from, int to, juce::int64 opens, juce::int64 closes,
                                int entries, Style style)
{
    out << "<Stmt><Id>" << id << "</Id><CreDtTm>" << dayOf (to) << "T20:00:00</CreDtTm><FrToDt><FrDtTm>" << dayOf (from) << "T00:00:00"
        << offsetOf (from, style) << "</FrDtTm><ToDtTm>" << dayOf (to) << "T23:59:59" << offsetOf (to, style) << "</ToDtTm></FrToDt><Acct><Id><IBAN>"
        << kOwnIban << "</IBAN></Id></Acct>" << balance ("OPBD", opens, dayOf (from)) << balance ("CLBD", closes, dayOf (to))
        << "<TxsSummry><TtlNtries><NbOfNtries>" << entries << "</NbOfNtries></TtlNtries></TxsSummry>\n";
}

/** The entries of days [first, first + days) as one statement over the range or as one statement
    a day the bank books on, each opening where the day before closed; the first opens at
    `opening` cents. */
inline juce::String fileOf (int first, int days, bool daily, juce::int64 opening = 0, Style style = Style::calendar)
{
    juce::MemoryOutputStream out;
    writeFileHead (out);
    const auto statementHead = [&] (const juce::String& id, int from, int to, juce::int64 opens, juce::int64 closes, int entries) {
        writeStatementHead (out, id, from, to, opens, closes, entries, style);
    };
    juce::int64 running = opening;
    if (! daily)
        statementHead ("IZP-RANGE", first, first + days - 1, opening, opening + movementOf (first, days, style), entriesIn (first, days, style));
    for (int d = first; d < first + days; ++d)
    {
        if (entriesOn (d, style) == 0)
            continue;
        const auto day = dayOf (d);
        if (daily)
        {
            const auto moved = movementOf (d, 1, style);
            statementHead ("IZP-" + day, d, d, running, running + moved, entriesOn (d, style));
            running += moved;
        }
        for (int e = 0; e < entriesOn (d, style); ++e)
            writeEntry (out, entryOf (d, e), day, style);
        if (daily)
            out << "</Stmt>\n";
    }
    if (! daily)
        out << "</Stmt>\n";
    out << "</BkToCstmrStmt></Document>\n";
    return out.toString();
}

/** The statements a bank sends over days [first, first + days) where it sends its periods too:
    a statement each day it books on, each week (Monday to Sunday) and each month, a week or month
    cut where the days begin or end, each statement after those of the day its days end on that
    cover fewer days (the day's, the week's, the month's). Each holds the entries of its days
    (the same entries on each), its balances opening where its first day opens; the first day
    opens at `opening` cents. */
inline juce::String nestedFileOf (int first, int days, juce::int64 opening, Style style)
{
    juce::MemoryOutputStream out;
    writeFileHead (out);
    const int end = first + days;
    const auto statement = [&] (const juce::String& id, int from, int to) {
        const int entries = entriesIn (from, to - from + 1, style);
        if (entries == 0)
            return;
        const auto opens = opening + movementOf (first, from - first, style);
        writeStatementHead (out, id, from, to, opens, opens + movementOf (from, to - from + 1, style), entries, style);
        for (int d = from; d <= to; ++d)
            for (int e = 0; e < entriesOn (d, style); ++e)
                writeEntry (out, entryOf (d, e), dayOf (d), style);
        out << "</Stmt>\n";
    };
    int weekFrom = first, monthFrom = first;
    for (int d = first; d < end; ++d)
    {
        statement ("IZP-" + dayOf (d), d, d);
        const bool lastDay = d + 1 == end;
        if (lastDay || timeOf (d).getDayOfWeek() == 0)
        {
            statement ("TED-" + dayOf (weekFrom) + "-" + dayOf (d), weekFrom, d);
            weekFrom = d + 1;
        }
        if (lastDay || timeOf (d + 1).getMonth() != timeOf (d).getMonth())
        {
            statement ("MES-" + dayOf (monthFrom).substring (0, 7), monthFrom, d);
            monthFrom = d + 1;
        }
    }
    out << "</BkToCstmrStmt></Document>\n";
    return out.toString();
}

/** The own account and the counterparties' ("Kupec 0", ... with the accounts accountOf gives),
    each account with its party, in the database `file`; a winery's also its documents, a
    thousand a year over the twenty years, each to one of its parties. */
inline void addAccounts (const juce::File& file, Style style = Style::calendar)
{
    const auto parties = juce::String (style == Style::calendar ? kAccounts : kWineryParties);
    auto sql = "BEGIN;INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'" + juce::String (kOwnIban) + "',1);"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<" + parties + ") "
               "INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) SELECT 'Kupec '||i,'',185,8,1 FROM n;"
               "INSERT INTO iban(stranka,banka,iban,active) SELECT id,1,'SI5602010'||substr('0000000000'||substr(ime,7),-10),1 "
               "FROM stranka WHERE ime GLOB 'Kupec [0-9]*';";
    if (style == Style::winery)
        sql << "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<20000) "
               "INSERT INTO racun(tip,leto,zaporedna,status,datum,datumopravila,datumvalute,kupecracun,sklic,oznaka) "
               "SELECT i%3,2005+i/1000,i%1000+1,20,date('2005-01-01','+'||(i*365/1000)||' days'),date('2005-01-01','+'||(i*365/1000)||' days'),"
               "date('2005-01-01','+'||(i*365/1000+30)||' days'),(SELECT id FROM stranka WHERE ime='Kupec '||((i*13)%" + parties + ")),"
               "'SI00 '||i,'R-'||i FROM n;";
    sql << "COMMIT;";
    sqlite3* db = nullptr;
    if (sqlite3_open (file.getFullPathName().toRawUTF8(), &db) == SQLITE_OK)
        sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr);
    sqlite3_close (db);
}
} // namespace daily_files
