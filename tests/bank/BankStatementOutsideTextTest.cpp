// What a bank's file names and says becomes a party and a transaction's text: a payer's name and
// street and an entry's remittance text reach the database without what hides, steers or smears
// them (bidi overrides and isolates, zero-width, tag and control characters, a pile of combining
// marks) and no longer than their columns keep, however long the file writes them.
#include "bank/Banka.h"
#include "core/MyExceptions.h"
#include "core/OutsideText.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using juce::String;

namespace
{
constexpr const char* kPayersOwnIban = "SI56191000000123438";

/** A Slovenian IBAN of that account number, its check digits computed. */
String payersIban (int number)
{
    const auto bban = "0201000" + String (number).paddedLeft ('0', 8);
    int remainder = 0;
    for (auto c : bban + "281800") // "SI00" with S=28, I=18
        remainder = (remainder * 10 + (int) (c - '0')) % 97;
    return "SI" + String (98 - remainder).paddedLeft ('0', 2) + bban;
}

struct WrittenPayer
{
    String name, street, text; // as the file writes them (character references allowed)
};

/** A statement of one credit of 1.00 from each payer, each from an account of its own. */
String payersStatement (const std::vector<WrittenPayer>& payers)
{
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
           "<GrpHdr><MsgId>M-outside</MsgId><CreDtTm>2018-03-01T08:00:00</CreDtTm></GrpHdr>"
           "<Stmt><Id>IZP-ZUNAJ</Id><CreDtTm>2018-03-01T08:00:00</CreDtTm>"
           "<Acct><Id><IBAN>" << kPayersOwnIban << "</IBAN></Id></Acct>"
           "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" << (int) payers.size() << ".00</Amt>"
           "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2018-02-28</Dt></Dt></Bal>";
    int n = 0;
    for (const auto& p : payers)
    {
        ++n;
        xml << "<Ntry><Amt Ccy=\"EUR\">1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><ValDt><Dt>2018-02-10</Dt></ValDt>"
               "<AcctSvcrRef>Z-" << n << "</AcctSvcrRef><BkTxCd/><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>" << p.name << "</Nm>"
               "<PstlAdr><AdrLine>" << p.street << "</AdrLine></PstlAdr></Dbtr>"
               "<DbtrAcct><Id><IBAN>" << payersIban (n) << "</IBAN></Id></DbtrAcct></RltdPties>"
               "<RmtInf><Ustrd>" << p.text << "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
    }
    xml << "</Stmt></BkToCstmrStmt></Document>\n";
    return xml.toUTF8();
}

String payerText (std::initializer_list<juce::juce_wchar> chars)
{
    const std::basic_string<juce::juce_wchar> text (chars);
    return String (juce::CharPointer_UTF32 (text.c_str()));
}
} // namespace

TEST (BankaOutsideText, APayersNameStreetAndTextArePlainAndFitTheirColumns)
{
    vtest::FreshDatabase database;
    ASSERT_TRUE (vtest::execOn (database.file(), String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kPayersOwnIban + "',1)"));

    juce::MemoryOutputStream marks;
    marks << "Z";
    for (int i = 0; i < 2'000'000; ++i)
        marks << "\xcc\x81"; // U+0301, combining acute accent
    marks << "ala";

    struct Case
    {
        const char* name;
        WrittenPayer written;
        String ime, ulica, oznaka; // as stored
    };
    const Case cases[] = {
        { "a right-to-left override and isolates", { "&#x202E;Kupec&#x2066; Ena&#x2069;", "Glavni trg&#x202C; 1", "Racun&#x200F; 1" },
          "Kupec Ena", "Glavni trg 1", "Racun 1" },
        { "zero-width, soft hyphen and tag characters", { "Ku&#x200B;pec&#xAD; Dva&#xE0041;&#xE007F;", "Trg&#xFEFF; 2", "Ra&#x200D;cun 2" },
          "Kupec Dva", "Trg 2", "Racun 2" },
        { "a control and line breaks", { "Ana&#x85;Novak&#xD;&#xA;  Tri", "Pot&#x9;3", "Racun&#x2028;3" }, "Ana Novak Tri", "Pot 3", "Racun 3" },
        { "a name of two million combining marks", { marks.toString(), "Ulica 4", "Racun 4" }, payerText ({ 'Z', 0x0301, 0x0301 }) + "ala",
          "Ulica 4", "Racun 4" },
        { "a name longer than its column", { String::repeatedString ("Vino", 40), String::repeatedString ("C", 200), "Racun 5" },
          String::repeatedString ("Vino", 25), String::repeatedString ("C", 128), "Racun 5" },
    };
    std::vector<WrittenPayer> payers;
    for (const auto& c : cases)
        payers.push_back (c.written);
    const auto file = juce::File::createTempFile (".xml");
    ASSERT_TRUE (file.replaceWithText (payersStatement (payers), false, false, "\n"));

    try
    {
        Banka banka (file);
        int count = 0;
        banka.saveNakazila (&count, 0, nullptr);
    }
    catch (const myexceptions::BankaException& e)
    {
        FAIL() << e.what();
    }
    file.deleteFile();

    int n = 0;
    for (const auto& c : cases)
    {
        const auto account = payersIban (++n);
        const auto rows = vtest::rowsOf (database.file(), "SELECT s.ime,s.dolgoime,s.ulica,t.oznaka FROM transakcija t JOIN iban i ON i.id=t.iban "
                                                          "JOIN stranka s ON s.id=i.stranka WHERE i.iban='" + account + "'");
        ASSERT_EQ (rows.size(), 1) << c.name;
        EXPECT_EQ (rows[0], c.ime + "|" + c.ime + "|" + c.ulica + "|" + c.oznaka) << c.name;
    }
}

namespace
{
/** A statement of one credit of 1.00 from a payer with an account of his own; each `{NAME}` of
    the template is written as `written` gives it, else as a plain value. */
String oneEntryStatement (const std::map<String, String>& written)
{
    std::map<String, String> values { { "PGNB", "1" },  { "ELCTRNCSEQNB", "7" }, { "LGLSEQNB", "7" }, { "ACCTCCY", "EUR" },
                                      { "NTRYREF", "N1" }, { "CCY", "EUR" },        { "ACCTSVCRREF", "Z-1" }, { "CTRY", "SI" },
                                      { "REF", "SI00 1" } };
    for (const auto& [name, text] : written)
        values[name] = text;
    String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
                "<GrpHdr><MsgId>M-vhod</MsgId><CreDtTm>2018-03-01T08:00:00</CreDtTm><MsgPgntn><PgNb>{PGNB}</PgNb>"
                "<LastPgInd>true</LastPgInd></MsgPgntn></GrpHdr>"
                "<Stmt><Id>IZP-VHOD</Id><ElctrncSeqNb>{ELCTRNCSEQNB}</ElctrncSeqNb><LglSeqNb>{LGLSEQNB}</LglSeqNb>"
                "<CreDtTm>2018-03-01T08:00:00</CreDtTm><Acct><Id><IBAN>");
    xml << kPayersOwnIban << "</IBAN></Id><Ccy>{ACCTCCY}</Ccy></Acct>"
           "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1.00</Amt>"
           "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2018-02-28</Dt></Dt></Bal>"
           "<Ntry><NtryRef>{NTRYREF}</NtryRef><Amt Ccy=\"{CCY}\">1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>"
           "<ValDt><Dt>2018-02-10</Dt></ValDt><AcctSvcrRef>{ACCTSVCRREF}</AcctSvcrRef><BkTxCd/><NtryDtls><TxDtls><RltdPties>"
           "<Dbtr><Nm>Kupec Vhod</Nm><CtryOfRes>{CTRY}</CtryOfRes></Dbtr><DbtrAcct><Id><IBAN>" << payersIban (1) << "</IBAN></Id></DbtrAcct>"
           "</RltdPties><RmtInf><Strd><CdtrRefInf><Ref>{REF}</Ref></CdtrRefInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>"
           "</Stmt></BkToCstmrStmt></Document>\n";
    for (const auto& [name, text] : values)
        xml = xml.replace ("{" + name + "}", text);
    return xml;
}

/** The `index`-th fact of a row's facts (column bankref), from 0. */
String factOf (const String& facts, int index)
{
    return juce::StringArray::fromTokens (facts, String::charToString (0x1f), {})[index];
}
} // namespace

// Every text of a statement that the program keeps or shows is plain where it enters, whichever
// element writes it: a payment reference, the bank's references, the codes and the numbers that
// tell a statement apart. Each entrance is written with a right-to-left override, an isolate and a
// tag or a zero-width character among what it says.
TEST (BankaOutsideText, EveryTextAStatementWritesIsPlainWhereItEnters)
{
    using Stored = std::function<String (const juce::File& database, const Banka& banka)>;
    const auto valueOf = [] (const char* sql) { return Stored ([sql] (const juce::File& db, const Banka&) { return vtest::valueOf (db, sql); }); };
    const auto entryFact = [] (int index) {
        return Stored ([index] (const juce::File& db, const Banka&) { return factOf (vtest::valueOf (db, "SELECT bankref FROM transakcija"), index); });
    };
    const auto statementFact = [] (int index) {
        return Stored ([index] (const juce::File& db, const Banka&) { return factOf (vtest::valueOf (db, "SELECT bankref FROM bizpisek WHERE oznaka='IZP-VHOD'"), index); });
    };
    const auto reportLine = [] (const char* key) {
        return Stored ([key] (const juce::File&, const Banka& banka) {
            // After the statement's name, which every line of it begins with.
            for (const auto& line : banka.getReport())
                if (const int at = line.indexOf (TRANS (key)); at >= 0)
                    return line.substring (at);
            return String();
        });
    };
    struct Case
    {
        const char* entrance;
        const char* placeholder;
        String written;
        Stored stored;
        String expected;
    };
    const Case cases[] = {
        { "the payment reference (CdtrRefInf/Ref) as the entry's reference", "REF", "SI00&#x202E; 12-34&#xE0041;&#x2069;",
          valueOf ("SELECT sklic FROM transakcija"), "SI0012-34" },
        { "the bank's reference (AcctSvcrRef) among the entry's facts", "ACCTSVCRREF", "Z&#x2066;-1&#x200B;&#xE0062;", entryFact (10), "Z -1" },
        { "the entry's reference (NtryRef) among its facts", "NTRYREF", "&#x202E;N&#x200D;1", entryFact (11), "N1" },
        { "the payer's country (CtryOfRes) as the new party's country", "CTRY", "AT&#x202C;&#xE0041;",
          valueOf ("SELECT kratica FROM drzava WHERE id=(SELECT drzava FROM stranka WHERE ime='Kupec Vhod')"), "AT" },
        { "the entry's currency (Amt/@Ccy) in the closing message", "CCY", "USD&#x202E;",
          reportLine ("ImportBank_valutaPostavk"), TRANS ("ImportBank_valutaPostavk") + "USD, " + TRANS ("ImportBank_neknjizenih") + "1" },
        { "the account's currency (Acct/Ccy) in the closing message", "ACCTCCY", "&#x2066;USD&#x2069;",
          reportLine ("ImportBank_valutaIzpiska"), TRANS ("ImportBank_valutaIzpiska") + "USD, " + TRANS ("ImportBank_neknjizenih") + "1" },
        { "the electronic number (ElctrncSeqNb) among the statement's facts", "ELCTRNCSEQNB", "&#x202E;0012&#xFEFF;", statementFact (1), "12" },
        { "the legal number (LglSeqNb) among the statement's facts", "LGLSEQNB", "4&#x200B;2&#x202D;", statementFact (2), "42" },
        { "the page number (MsgPgntn/PgNb) among the statement's facts", "PGNB", "&#x2067;3", statementFact (8), "3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entrance);
        vtest::FreshDatabase database;
        ASSERT_TRUE (vtest::execOn (database.file(), String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kPayersOwnIban + "',1)"));
        const auto file = juce::File::createTempFile (".xml");
        ASSERT_TRUE (file.replaceWithText (oneEntryStatement ({ { c.placeholder, c.written } }), false, false, "\n"));
        try
        {
            Banka banka (file);
            int count = 0;
            banka.saveNakazila (&count, 0, nullptr);
            const auto stored = c.stored (database.file(), banka);
            EXPECT_EQ (stored, c.expected);
            EXPECT_FALSE (firstUnplainCharacter (stored).found()) << stored;
        }
        catch (const myexceptions::BankaException& e)
        {
            ADD_FAILURE() << e.what();
        }
        file.deleteFile();
    }
}
