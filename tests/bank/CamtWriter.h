#pragma once
// Bank statements written as banks write them, in camt.053.001.02, .04 and .08: entries, one or
// more statements of one or two own accounts in a file, their periods, balances and pages, and the
// version's schema asked of each file written. The statement tests and the model bank write with it.
#include <juce_core/juce_core.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace camt_writer
{
using juce::String;

constexpr const char* kOwn = "SI56191000000123438";
constexpr const char* kOwnB = "SI56191000000000054";   // a second account of the company
constexpr const char* kPayerP = "SI56020100000001033";
constexpr const char* kPayerQ = "SI56033000001232967";

/** One entry as a bank writes it; empty texts are left out of the file (an empty account: a
    party named without one, as a bank names itself on its charges; an empty payer: an account
    without its holder's name). */
struct Entry
{
    String amount = "125.00";
    bool debit = false;
    String acctSvcrRef, ntryRef;
    String bookingDay, valueDay;   // both empty: an undated entry
    String payer = "Kupec P", account = kPayerP;
    String reference = "SI00 31-1-20261", text = "Racun 31";
};

/** The bank's own charge as banks write it: a debit of one amount in the bank's name, without an
    account or a payment reference, on the given booking and value days. */
inline Entry bankCharge (const String& bookingDay, const String& valueDay)
{
    Entry e;
    e.debit = true;
    e.payer = "Banka d.d.";
    e.account = {};
    e.amount = "1.20";
    e.reference = {};
    e.text = "Provizija";
    e.bookingDay = bookingDay;
    e.valueDay = valueDay;
    return e;
}

struct Stmt
{
    String id = "IZP-1", day = "2026-12-04";
    String electronic, legal;
    long long opening = 100000;    // in cents
    std::vector<Entry> entries;
    /** The closing balance the bank wrote, when it does not count every entry (in cents). */
    std::optional<long long> closing = {};
    /** One page of a statement in pages: its number of `pages`, its balances the page's own
        (interim where the statement goes on), or the whole statement's on every page. */
    int page = 0, pages = 0;
    bool statementBalances = false;
    /** The period the statement covers (FrToDt), first and last day; its opening balance is
        written on the first, its closing on the last. */
    String from = {}, to = {};
    /** The balances' own days and the opening's code where they are not the period's or the
        statement's day (a month without its period, a day's statement opening with the day
        before's closing, "PRCD"). */
    String openingDay = {}, closingDay = {}, openingBalance = {};
    String account = kOwn;
};

/** A file of one or more statements, as a bank sends several days or accounts at once. */
struct File
{
    std::vector<Stmt> statements;
    File() = default;
    File (Stmt s) : statements { std::move (s) } {}
    File (std::initializer_list<Stmt> s) : statements (s) {}
};

inline long long centsOf (const String& amount)
{
    return amount.upToFirstOccurrenceOf (".", false, false).getLargeIntValue() * 100
           + amount.fromFirstOccurrenceOf (".", false, false).getIntValue();
}

inline String amountText (long long cents) { return String (cents / 100) + "." + String (cents % 100).paddedLeft ('0', 2); }

inline String balance (const String& code, long long cents, const String& day)
{
    return "<Bal><Tp><CdOrPrtry><Cd>" + String (code) + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" + amountText (cents)
           + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>" + day + "</Dt></Dt></Bal>";
}

/** One statement's element in camt.053.001.<version> ("02", "04", "08"): the elements each
    version names and orders its own way. */
inline String statementXml (const String& version, const Stmt& s)
{
    const bool v02 = version == "02", v08 = version == "08";
    long long closing = s.opening;
    String entries;
    for (const auto& e : s.entries)
    {
        closing += e.debit ? -centsOf (e.amount) : centsOf (e.amount);
        String n = "<Ntry>";
        if (e.ntryRef.isNotEmpty())
            n << "<NtryRef>" << e.ntryRef << "</NtryRef>";
        n << "<Amt Ccy=\"EUR\">" << e.amount << "</Amt><CdtDbtInd>" << (e.debit ? "DBIT" : "CRDT") << "</CdtDbtInd>";
        n << (v08 ? "<Sts><Cd>BOOK</Cd></Sts>" : "<Sts>BOOK</Sts>");
        if (e.bookingDay.isNotEmpty())
            n << "<BookgDt><Dt>" << e.bookingDay << "</Dt></BookgDt>";
        if (e.valueDay.isNotEmpty())
            n << "<ValDt><Dt>" << e.valueDay << "</Dt></ValDt>";
        if (e.acctSvcrRef.isNotEmpty())
            n << "<AcctSvcrRef>" << e.acctSvcrRef << "</AcctSvcrRef>";
        n << "<BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd>";
        const String side = e.debit ? "Cdtr" : "Dbtr";
        const String name = "<Nm>" + e.payer + "</Nm>";
        n << "<NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs>";
        if (! v02)
            n << "<Amt Ccy=\"EUR\">" << e.amount << "</Amt><CdtDbtInd>" << (e.debit ? "DBIT" : "CRDT") << "</CdtDbtInd>";
        n << "<RltdPties>";
        if (e.payer.isNotEmpty())
            n << "<" << side << ">" << (v08 ? "<Pty>" + name + "</Pty>" : name) << "</" << side << ">";
        if (e.account.isNotEmpty())
            n << "<" << side << "Acct><Id><IBAN>" << e.account << "</IBAN></Id></" << side << "Acct>";
        n << "</RltdPties><RmtInf><Strd>";
        if (e.reference.isNotEmpty())
            n << "<CdtrRefInf><Ref>" << e.reference << "</Ref></CdtrRefInf>";
        n << "<AddtlRmtInf>" << e.text << "</AddtlRmtInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>";
        entries << n;
    }
    String numbers;
    if (s.electronic.isNotEmpty())
        numbers << "<ElctrncSeqNb>" << s.electronic << "</ElctrncSeqNb>";
    if (s.legal.isNotEmpty())
        numbers << "<LglSeqNb>" << s.legal << "</LglSeqNb>";
    const String openingCode = s.openingBalance.isNotEmpty() ? s.openingBalance : s.page > 1 && ! s.statementBalances ? "ITBD" : "OPBD";
    const String closingCode = s.page > 0 && s.page < s.pages && ! s.statementBalances ? "ITBD" : "CLBD";
    String period;
    if (s.from.isNotEmpty())
        period << "<FrToDt><FrDtTm>" << s.from << "T00:00:00+01:00</FrDtTm><ToDtTm>" << s.to << "T23:59:59+01:00</ToDtTm></FrToDt>";
    return "<Stmt><Id>" + s.id + "</Id>" + numbers + "<CreDtTm>" + s.day + "T20:00:00</CreDtTm>" + period + "<Acct><Id><IBAN>" + s.account
           + "</IBAN></Id></Acct>"
           + balance (openingCode, s.opening, s.openingDay.isNotEmpty() ? s.openingDay : s.from.isNotEmpty() ? s.from : s.day)
           + balance (closingCode, s.closing.value_or (closing), s.closingDay.isNotEmpty() ? s.closingDay : s.to.isNotEmpty() ? s.to : s.day) + entries
           + "</Stmt>";
}

/** The file in camt.053.001.<version>, its message named after its first statement. */
inline String camt (const String& version, const File& file)
{
    const auto& s = file.statements.front();
    String pagination;
    if (s.pages > 0)
        pagination << "<MsgPgntn><PgNb>" << s.page << "</PgNb><LastPgInd>" << (s.page == s.pages ? "true" : "false") << "</LastPgInd></MsgPgntn>";
    String statements;
    for (const auto& statement : file.statements)
        statements << statementXml (version, statement);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001." + version
           + "\"><BkToCstmrStmt><GrpHdr><MsgId>M-" + s.id + "-" + String (s.page) + "</MsgId><CreDtTm>" + s.day + "T20:00:00</CreDtTm>" + pagination
           + "</GrpHdr>" + statements + "</BkToCstmrStmt></Document>\n";
}

inline void collectError (void* userData, xmlErrorPtr error)
{
    if (error != nullptr && error->message != nullptr)
        *static_cast<std::string*> (userData) += error->message;
}

/** What the schema of the version says of the file: empty when it passes. */
inline std::string schemaErrors (const juce::File& xsd, const juce::File& file)
{
    auto* parserContext = xmlSchemaNewParserCtxt (xsd.getFullPathName().toRawUTF8());
    auto* schema = xmlSchemaParse (parserContext);
    xmlSchemaFreeParserCtxt (parserContext);
    if (schema == nullptr)
        return "schema not read";
    std::string errors;
    if (auto* doc = xmlReadFile (file.getFullPathName().toRawUTF8(), nullptr, XML_PARSE_NONET))
    {
        auto* context = xmlSchemaNewValidCtxt (schema);
        xmlSchemaSetValidStructuredErrors (context, collectError, &errors);
        if (xmlSchemaValidateDoc (context, doc) != 0 && errors.empty())
            errors = "not valid";
        xmlSchemaFreeValidCtxt (context);
        xmlFreeDoc (doc);
    }
    else
        errors = "not read";
    xmlSchemaFree (schema);
    return errors;
}

} // namespace camt_writer
