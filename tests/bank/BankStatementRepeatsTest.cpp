// A payment the bank sends reaches the books once: statements made the way banks write them, in
// pairs, the second after the first. A bank reference or an entry number repeated on another
// statement never drops another payment, a statement exported again under other references,
// numbers or label books nothing twice, and what the facts cannot decide is left for the person,
// each left entry beside the booked one it resembles.
#include "bank/Banka.h"
#include "core/MyExceptions.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <functional>
#include <vector>

using juce::String;
using juce::StringArray;

namespace bank_repeats
{
constexpr const char* kOwn = "SI56191000000123438";
constexpr const char* kPayerP = "SI56020100000001033";
constexpr const char* kPayerQ = "SI56033000001232967";

/** One entry as a bank writes it; empty texts are left out of the file. */
struct Entry
{
    String amount = "125.00";
    bool debit = false;
    String acctSvcrRef, ntryRef;
    String bookingDay, valueDay;   // both empty: an undated entry
    String payer = "Kupec P", account = kPayerP;
    String reference = "SI00 31-1-20261", text = "Racun 31";
};

struct Stmt
{
    String id = "IZP-1", day = "2026-12-04";
    String electronic, legal;
    long long opening = 100000;    // in cents
    std::vector<Entry> entries;
};

long long centsOf (const String& amount)
{
    return amount.upToFirstOccurrenceOf (".", false, false).getLargeIntValue() * 100
           + amount.fromFirstOccurrenceOf (".", false, false).getIntValue();
}

String amountText (long long cents) { return String (cents / 100) + "." + String (cents % 100).paddedLeft ('0', 2); }

String balance (const char* code, long long cents, const String& day)
{
    return "<Bal><Tp><CdOrPrtry><Cd>" + String (code) + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" + amountText (cents)
           + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>" + day + "</Dt></Dt></Bal>";
}

/** The statement in camt.053.001.<version> ("02", "04", "08"): the elements each version names
    and orders its own way. */
String camt (const String& version, const Stmt& s)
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
        n << "<RltdPties><" << side << ">"
          << (v08 ? "<Pty>" + name + "</Pty>" : name) << "</" << side << "><" << side << "Acct><Id><IBAN>" << e.account << "</IBAN></Id></"
          << side << "Acct></RltdPties><RmtInf><Strd><CdtrRefInf><Ref>" << e.reference << "</Ref></CdtrRefInf><AddtlRmtInf>" << e.text
          << "</AddtlRmtInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>";
        entries << n;
    }
    String numbers;
    if (s.electronic.isNotEmpty())
        numbers << "<ElctrncSeqNb>" << s.electronic << "</ElctrncSeqNb>";
    if (s.legal.isNotEmpty())
        numbers << "<LglSeqNb>" << s.legal << "</LglSeqNb>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001." + version
           + "\"><BkToCstmrStmt><GrpHdr><MsgId>M-" + s.id + "</MsgId><CreDtTm>" + s.day + "T20:00:00</CreDtTm></GrpHdr><Stmt><Id>" + s.id
           + "</Id>" + numbers + "<CreDtTm>" + s.day + "T20:00:00</CreDtTm><Acct><Id><IBAN>" + kOwn + "</IBAN></Id></Acct>"
           + balance ("OPBD", s.opening, s.day) + balance ("CLBD", closing, s.day) + entries + "</Stmt></BkToCstmrStmt></Document>\n";
}

void collectError (void* userData, xmlErrorPtr error)
{
    if (error != nullptr && error->message != nullptr)
        *static_cast<std::string*> (userData) += error->message;
}

/** What the schema of the version says of the file: empty when it passes. */
std::string schemaErrors (const juce::File& xsd, const juce::File& file)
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

/** One pair: the first statement booked, then the second; what the second booked, recognised as
    booked before and left for the person, and the statement rows there are afterwards. */
struct Pair
{
    const char* what;
    Stmt first, second;
    int booked, recognised, left, statementRows;
};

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

    std::vector<Pair> out;
    // 1. The bank reference names another payment on another statement, also as a placeholder.
    for (const char* ref : { "2026120400001", "NOTPROVIDED", "NONREF" })
        out.push_back ({ ref, Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, ref) } },
                         Stmt { "IZP-B", "2026-12-07", {}, {}, 112500, { named (q, ref) } }, 1, 0, 0, 2 });
    // The same placeholder on one day: another payer's equal amount is another payment.
    out.push_back ({ "placeholder, one day", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "NOTPROVIDED") } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { named (with (q, [] (Entry& e) { e.bookingDay = e.valueDay = "2026-12-04"; }), "NOTPROVIDED") } },
                     1, 0, 0, 2 });
    // 2. Entry 1 of two statements of one day: the same customer's second 50.00 for another invoice.
    out.push_back ({ "entry number, one day", Stmt { "IZP-A", "2026-12-04", "1", {}, 100000, { fifty ("SI00 41", "Racun 41") } },
                     Stmt { "IZP-B", "2026-12-04", "2", {}, 105000, { fifty ("SI00 42", "Racun 42") } }, 1, 0, 0, 2 });
    // 3. Undated entries numbered per statement, a month apart.
    out.push_back ({ "undated, numbered", Stmt { "IZP-A", "2026-04-02", {}, {}, 100000, { thirtyFive() } },
                     Stmt { "IZP-B", "2026-05-02", {}, {}, 103500, { thirtyFive() } }, 1, 0, 0, 2 });
    // 4. The same statement exported again with other bank references.
    const Stmt plain { "IZP-A", "2026-12-04", {}, {}, 100000, { p, second } };
    Stmt namedAll = plain;
    namedAll.entries = { named (p, "R1"), named (second, "R2") };
    Stmt numberedAll = plain;
    numberedAll.entries = { numbered (p, "1"), numbered (second, "2") };
    Stmt otherLabel = namedAll;
    otherLabel.id = "IZP-A-2";
    out.push_back ({ "re-export adds AcctSvcrRef", plain, namedAll, 0, 2, 0, 1 });
    out.push_back ({ "re-export drops AcctSvcrRef", namedAll, plain, 0, 2, 0, 1 });
    out.push_back ({ "re-export adds NtryRef", plain, numberedAll, 0, 2, 0, 1 });
    out.push_back ({ "re-export adds AcctSvcrRef, other label", plain, otherLabel, 0, 2, 0, 1 });
    Stmt undatedPlain { "IZP-A", "2026-12-04", {}, {}, 100000, { undated (p), undated (second) } };
    Stmt undatedNamed = undatedPlain;
    undatedNamed.entries = { named (undated (p), "R1"), named (undated (second), "R2") };
    out.push_back ({ "undated re-export adds AcctSvcrRef", undatedPlain, undatedNamed, 0, 2, 0, 1 });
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
    out.push_back ({ "ElctrncSeqNb renumbered, LglSeqNb kept", legal, legalRenumbered, 0, 2, 0, 1 });
    out.push_back ({ "ElctrncSeqNb alone raised", numberedOnly, raised, 0, 2, 0, 1 });
    // 6. Two statements of one day with the same moving balances but other entries.
    const auto twenty = with (q, [] (Entry& e) { e.amount = "100.00"; e.bookingDay = e.valueDay = "2026-12-04"; });
    const auto five = with (q, [] (Entry& e) { e.amount = "25.00"; e.reference = "SI00 34"; e.bookingDay = e.valueDay = "2026-12-04"; });
    out.push_back ({ "one day, same balances", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 100000, { twenty, five } }, 2, 0, 0, 2 });
    // All facts alike but the bank's references, which both carry: two entries.
    out.push_back ({ "another AcctSvcrRef", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { named (p, "R9") } }, 1, 0, 0, 2 });
    // What the facts cannot decide is left for the person: the same payer, day, amount and
    // reference with another text, or the same account under another name; two booked entries
    // that fit one.
    out.push_back ({ "another text", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { with (p, [] (Entry& e) { e.text = "Vino"; }) } }, 0, 0, 1, 2 });
    out.push_back ({ "another name", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { with (p, [] (Entry& e) { e.payer = "KUPEC P D.O.O."; }) } }, 0, 0, 1, 2 });
    out.push_back ({ "two booked fit one", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p, p } },
                     Stmt { "IZP-B", "2026-12-04", {}, {}, 125000, { p } }, 0, 0, 1, 2 });
    // The same entry on a later statement, all facts and its reference agreeing: booked once.
    out.push_back ({ "repeated on the next statement", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { named (p, "R1") } },
                     Stmt { "IZP-B", "2026-12-05", {}, {}, 112500, { named (p, "R1"), with (q, [] (Entry& e) { e.bookingDay = e.valueDay = "2026-12-05"; }) } },
                     1, 1, 0, 2 });
    return out;
}
} // namespace bank_repeats

using namespace bank_repeats;

// Each pair in the three versions: what the second statement booked, recognised and left, and
// the statement rows afterwards. Every file passes its version's schema.
TEST (BankaRepeats, EachPairBooksEveryPaymentOnce)
{
    for (const String version : { "02", "04", "08" })
    {
        VTEST_CONFORMANCE_FILE (xsd, "camt053/camt.053.001." + version + ".xsd");
        for (const auto& pair : pairs())
        {
            SCOPED_TRACE (String ("camt.053.001.") + version + ": " + pair.what);
            vtest::FreshDatabase database;
            const auto db = database.file();
            ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1)"));
            vtest::TempFolder folder;
            const auto first = folder.file ("first.xml"), second = folder.file ("second.xml");
            ASSERT_TRUE (first.replaceWithText (camt (version, pair.first)));
            ASSERT_TRUE (second.replaceWithText (camt (version, pair.second)));
            EXPECT_EQ (schemaErrors (xsd, first), "");
            EXPECT_EQ (schemaErrors (xsd, second), "");

            Banka a (first);
            int count = 0;
            a.saveNakazila (&count, 0, nullptr);
            ASSERT_EQ (a.getBooked(), (int) pair.first.entries.size());

            Banka b (second);
            b.saveNakazila (&count, 0, nullptr);
            const int entries = (int) pair.second.entries.size();
            EXPECT_EQ (b.getBooked(), pair.booked);
            EXPECT_EQ (b.getSkipped(), pair.recognised);
            EXPECT_EQ (entries - b.getBooked() - b.getSkipped(), pair.left);
            EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM bizpisek WHERE id>1"), String (pair.statementRows));
            EXPECT_EQ (vtest::valueOf (db, "SELECT COUNT(*) FROM transakcija WHERE bizpisek=" + String (b.izpisekId)),
                       String (pair.statementRows == 1 ? (int) pair.first.entries.size() : pair.booked));
        }
    }
}

// The person's word books a left entry once: a second word (or another workstation's) finds it on
// its statement and books nothing, and a statement no longer there refuses all the chosen entries,
// the others with them.
TEST (BankaRepeats, ALeftEntryIsBookedOnceOnThePersonsWord)
{
    vtest::FreshDatabase database;
    const auto db = database.file();
    ASSERT_TRUE (vtest::execOn (db, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwn + "',1)"));
    vtest::TempFolder folder;
    const auto p = dated (Entry(), "2026-12-04");
    const auto first = folder.file ("first.xml"), second = folder.file ("second.xml");
    ASSERT_TRUE (first.replaceWithText (camt ("04", Stmt { "IZP-A", "2026-12-04", {}, {}, 100000, { p } })));
    // Another payment of the same payer, day, amount and reference, twice, under another text.
    const auto vino = with (p, [] (Entry& e) { e.text = "Vino"; });
    ASSERT_TRUE (second.replaceWithText (camt ("04", Stmt { "IZP-B", "2026-12-04", {}, {}, 112500, { vino, vino } })));
    int count = 0;
    Banka a (first);
    a.saveNakazila (&count, 0, nullptr);
    Banka b (second);
    b.saveNakazila (&count, 0, nullptr);
    ASSERT_EQ (b.getSuspects().size(), 2u);
    EXPECT_EQ (b.getReport()[0], "IZP-B 2026-12-04 SI56 1910 0000 0123 438: ImportBank_novih0, ImportBank_zeobstaja0, ImportBank_pusceno2");
    const auto& left = b.getSuspects()[0];
    ASSERT_EQ (left.resembles.size(), 1u);
    EXPECT_EQ (left.resembles[0].statement, "IZP-A");
    EXPECT_EQ (left.resembles[0].text, "Racun 31");
    EXPECT_EQ (left.sameInStatement, 2);
    const auto rowsOfB = [&] { return vtest::valueOf (db, "SELECT COUNT(*) FROM transakcija WHERE bizpisek=" + String (b.izpisekId)); };

    // Both equal entries on one word, then the first again: two rows, never three.
    const auto ids = Banka::bookLeft (b.getSuspects());
    EXPECT_EQ (vtest::rowsOf (db, "SELECT id FROM transakcija WHERE bizpisek=" + String (b.izpisekId) + " ORDER BY id"),
               StringArray (String (ids[0]), String (ids[1])));
    StringArray where;
    EXPECT_EQ (Banka::bookLeft ({ left }, &where), std::vector<int> ({ 0 }));
    EXPECT_EQ (where, StringArray ("125.00 Kupec P SI0031-1-20261: ImportBank_zeKnjizenaIZP-B 2026-12-04"));
    EXPECT_EQ (rowsOfB(), "2");

    // A statement gone meanwhile: nothing of the word is booked.
    auto gone = left;
    gone.statementId = 999;
    auto another = left;
    another.sameInStatement = 3;
    const auto before = vtest::dumpTables (db, { "transakcija", "iban", "stranka" });
    EXPECT_THROW (Banka::bookLeft ({ another, gone }), myexceptions::BankaException);
    EXPECT_EQ (vtest::dumpTables (db, { "transakcija", "iban", "stranka" }), before);
}
