#pragma once
// The statement files of the daily-statements benchmarks: a bank's export of a range of days, as
// one statement over the range or as one statement a day, each opening where the day before
// closed, kEntriesADay entries a day from kAccounts customers. Days are counted from 1 January
// 2025 (day 0), the twenty years before it (StatementHistory) at negative numbers; each entry of
// each day has a number of its own, which gives its amount, references and text.
#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace daily_files
{
constexpr int kEntriesADay = 20;
constexpr int kAccounts = 50;
constexpr const char* kOwnIban = "SI56191000000123438";
/** The days of 2005 to 2024, before day 0. */
constexpr int kHistoryDays = 7305;

inline juce::String accountOf (int i) { return "SI5602010" + juce::String (i % kAccounts).paddedLeft ('0', 10); }

inline juce::String dayOf (int n)
{
    return (juce::Time (2025, 0, 1, 12, 0) + juce::RelativeTime::days (n)).formatted ("%Y-%m-%d");
}

/** The number of the `e`-th entry of day `day`: positive for every day of the history too. */
inline int entryOf (int day, int e) { return (day + kHistoryDays) * kEntriesADay + e; }

inline juce::String amountText (juce::int64 cents) { return juce::String (cents / 100) + "." + juce::String (cents % 100).paddedLeft ('0', 2); }

inline juce::int64 centsOf (int entry) { return (entry % 997 + 1) * 100 + entry % 100; }

/** What the entries of days [first, first + days) add up to, in cents. */
inline juce::int64 movementOf (int first, int days)
{
    juce::int64 total = 0;
    for (int d = first; d < first + days; ++d)
        for (int e = 0; e < kEntriesADay; ++e)
            total += centsOf (entryOf (d, e));
    return total;
}

inline juce::String balance (const char* code, juce::int64 cents, const juce::String& day)
{
    return "<Bal><Tp><CdOrPrtry><Cd>" + juce::String (code) + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" + amountText (cents)
           + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>" + day + "</Dt></Dt></Bal>";
}

inline void writeEntry (juce::MemoryOutputStream& out, int entry, const juce::String& day)
{
    out << "<Ntry><Amt Ccy=\"EUR\">" << amountText (centsOf (entry)) << "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
        << "<BookgDt><Dt>" << day << "</Dt></BookgDt><ValDt><Dt>" << day << "</Dt></ValDt><AcctSvcrRef>R" << entry << "</AcctSvcrRef>"
        << "<BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd><NtryDtls><TxDtls>"
        << "<RltdPties><Dbtr><Pty><Nm>Kupec " << entry % kAccounts << "</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>" << accountOf (entry)
        << "</IBAN></Id></DbtrAcct></RltdPties><RmtInf><Strd><CdtrRefInf><Ref>SI00 " << entry << "</Ref></CdtrRefInf><AddtlRmtInf>Racun "
        << entry << "</AddtlRmtInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
}

/** The entries of days [first, first + days), kEntriesADay a day, as one statement over the
    range or as one statement a day, each opening where the day before closed; the first opens
    at `opening` cents. */
inline juce::String fileOf (int first, int days, bool daily, juce::int64 opening = 0)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
           "<BkToCstmrStmt><GrpHdr><MsgId>D</MsgId><CreDtTm>2027-01-01T08:00:00</CreDtTm></GrpHdr>\n";
    const auto statementHead = [&] (const juce::String& id, const juce::String& from, const juce::String& to, juce::int64 opens,
                                    juce::int64 closes, int entries) {
        out << "<Stmt><Id>" << id << "</Id><CreDtTm>" << to << "T20:00:00</CreDtTm><FrToDt><FrDtTm>" << from << "T00:00:00+01:00</FrDtTm><ToDtTm>"
            << to << "T23:59:59+01:00</ToDtTm></FrToDt><Acct><Id><IBAN>" << kOwnIban << "</IBAN></Id></Acct>" << balance ("OPBD", opens, from)
            << balance ("CLBD", closes, to) << "<TxsSummry><TtlNtries><NbOfNtries>" << entries << "</NbOfNtries></TtlNtries></TxsSummry>\n";
    };
    juce::int64 running = opening;
    if (! daily)
        statementHead ("IZP-RANGE", dayOf (first), dayOf (first + days - 1), opening, opening + movementOf (first, days), days * kEntriesADay);
    for (int d = first; d < first + days; ++d)
    {
        const auto day = dayOf (d);
        if (daily)
        {
            const auto moved = movementOf (d, 1);
            statementHead ("IZP-" + day, day, day, running, running + moved, kEntriesADay);
            running += moved;
        }
        for (int e = 0; e < kEntriesADay; ++e)
            writeEntry (out, entryOf (d, e), day);
        if (daily)
            out << "</Stmt>\n";
    }
    if (! daily)
        out << "</Stmt>\n";
    out << "</BkToCstmrStmt></Document>\n";
    return out.toString();
}

/** The own account and the counterparties' ("Kupec 0", ... with the accounts accountOf gives),
    each account with its party, in the database `file`. */
inline void addAccounts (const juce::File& file)
{
    const auto sql = "BEGIN;INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'" + juce::String (kOwnIban) + "',1);"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<" + juce::String (kAccounts) + ") "
                     "INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) SELECT 'Kupec '||i,'',185,8,1 FROM n;"
                     "INSERT INTO iban(stranka,banka,iban,active) SELECT id,1,'SI5602010'||substr('0000000000'||substr(ime,7),-10),1 "
                     "FROM stranka WHERE ime GLOB 'Kupec [0-9]*';COMMIT;";
    sqlite3* db = nullptr;
    if (sqlite3_open (file.getFullPathName().toRawUTF8(), &db) == SQLITE_OK)
        sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr);
    sqlite3_close (db);
}
} // namespace daily_files
