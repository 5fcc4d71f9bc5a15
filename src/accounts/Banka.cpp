/*
 * Turns a camt.053 bank statement file into an XML tree shaped like a query result, then books its
 * rows in the database. Constructing the object parses the file, flattens the entries into ITEM
 * elements, looks for an earlier booking of the same statement and finds the company's own
 * account. Saving works from that tree and from the counts of rows booked before, inside one
 * transaction, so a repeated import adds just the missing rows. Counting the entries is a separate
 * pass over the file that touches no object state. Problems with the file or a write reach the
 * caller as a BankaException.
 */
#include "accounts/Banka.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/PaymentReferences.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <optional>
#include <vector>

using juce::String;
using vindoro::Amount;

namespace
{
// The method name is whatever the caller passes, so it need not match the running function: the
// reading code logs as setNakazila and setIzpisek.
void log (const char* method, const String& message)
{
    vindoro::vlog (String ("Banka::") + method, message);
}

// The home country, where a counterparty's country is not in the table.
constexpr int kHomeCountry = 185;
// Party types of a new account holder: whom the company paid, and who paid the company.
constexpr int kSupplier = 4;
constexpr int kCustomer = 8;
// The placeholder account, bank and party of a statement line that names none.
constexpr int kNone = 1;

// The version decides two things further down: whether a bank's code is called BIC or BICFI, and
// whether a party is wrapped in a Pty element.
enum class Version { v02, v04, v08 };

// The statement namespaces read; a document without a namespace is read as the oldest.
struct KnownNamespace
{
    const char* href;
    Version version;
};
constexpr KnownNamespace kNamespaces[] = { { "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02", Version::v02 },
                                           { "urn:iso:std:iso:20022:tech:xsd:camt.053.001.04", Version::v04 },
                                           { "urn:iso:std:iso:20022:tech:xsd:camt.053.001.08", Version::v08 } };

// Being noreturn, it lets callers use a checked value straight after the test, as checkedAmount
// does when it dereferences its optional.
[[noreturn]] void refuse (const String& cause)
{
    throw myexceptions::BankaException (cause);
}

// libxml allocates the document with its own allocator, so it has to go back through xmlFreeDoc
// rather than delete. The nodes belong to the document and go with it.
struct DocFree
{
    void operator() (xmlDoc* doc) const { xmlFreeDoc (doc); }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

struct ContextFree
{
    void operator() (xmlParserCtxt* context) const { xmlFreeParserCtxt (context); }
};

// Both public entries call this before their try block, so its refusal reaches the caller without
// the context prefix that wrap adds.
void checkExists (const juce::File& file)
{
    if (file.getFileName().isEmpty() || ! file.existsAsFile())
        refuse ("xml file " + file.getFullPathName() + " does not exist");
}

// The whole file, parsed without reaching the network, without loading or applying a document
// type, and without printing the parser's complaints (they go into the refusal instead).
Document parse (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        refuse ("error getting xml from file: cannot read " + file.getFullPathName());
    std::unique_ptr<xmlParserCtxt, ContextFree> context (xmlNewParserCtxt());
    if (context == nullptr)
        refuse ("error getting xml from file: no parser");
    Document doc (xmlCtxtReadMemory (context.get(), static_cast<const char*> (bytes.getData()), (int) bytes.getSize(),
                                     file.getFileName().toRawUTF8(), nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A document can come back without a root element, and the code after this takes the root for
    // granted, so both cases are refused here.
    if (doc == nullptr || xmlDocGetRootElement (doc.get()) == nullptr)
    {
        // The error belongs to the parser context, so its text is copied into a String before the
        // refusal unwinds and frees the context.
        const auto* error = xmlCtxtGetLastError (context.get());
        String text = error != nullptr && error->message != nullptr ? String::fromUTF8 (error->message).trim() : String ("no document element");
        if (error != nullptr)
            text << " (line " << error->line << ")";
        refuse ("error getting xml from file: " + text);
    }
    // The parser accepts a document type declaration, so it is looked for after the parse: either
    // subset being present refuses the file.
    if (doc->intSubset != nullptr || doc->extSubset != nullptr)
        refuse ("error getting xml from file: a document type declaration is not accepted");
    return doc;
}

// Element names compare ignoring case, within the document's own namespace; the names that decide
// how an entry is read compare exactly.
class Finder
{
public:
    explicit Finder (xmlNode* root)
    {
        // A root without a namespace leaves the defaults: no namespace, version 02, not foreign.
        // An unknown namespace sets foreign, which open() turns into a refusal.
        if (root->ns == nullptr || root->ns->href == nullptr)
            return;
        for (const auto& known : kNamespaces)
            if (xmlStrcmp (root->ns->href, reinterpret_cast<const xmlChar*> (known.href)) == 0)
            {
                // Points into the document's own memory, so a Finder must not outlive the document
                // it was made from.
                ns = root->ns->href;
                version = known.version;
                return;
            }
        foreign = true;
    }

    bool isForeign() const { return foreign; }
    Version getVersion() const { return version; }

    // In a document without a namespace an element must have none either; otherwise its namespace
    // must equal the root's. Extension elements from another namespace are thereby passed over.
    bool inNamespace (const xmlNode* node) const
    {
        if (ns == nullptr)
            return node->ns == nullptr;
        return node->ns != nullptr && xmlStrcmp (node->ns->href, ns) == 0;
    }

    bool is (const xmlNode* node, const char* name) const
    {
        return node != nullptr && node->type == XML_ELEMENT_NODE && inNamespace (node)
               && xmlStrcasecmp (node->name, reinterpret_cast<const xmlChar*> (name)) == 0;
    }

    // Compares the name alone. The caller has to check the namespace first, as readEntry does at
    // the top of its loop.
    static bool isExactly (const xmlNode* node, const char* name)
    {
        return node->type == XML_ELEMENT_NODE && xmlStrcmp (node->name, reinterpret_cast<const xmlChar*> (name)) == 0;
    }

    xmlNode* child (const xmlNode* parent, const char* name) const
    {
        if (parent == nullptr)
            return nullptr;
        for (auto* c = parent->children; c != nullptr; c = c->next)
            if (is (c, name))
                return c;
        return nullptr;
    }

    // Follows the first matching child at each step and does not backtrack: if the first match
    // lacks the next name, a later sibling that has it is not tried. A null start or a missing
    // step gives null.
    xmlNode* path (const xmlNode* from, std::initializer_list<const char*> names) const
    {
        auto* node = const_cast<xmlNode*> (from);
        for (const auto* name : names)
            if ((node = child (node, name)) == nullptr)
                return nullptr;
        return node;
    }

    std::vector<xmlNode*> children (const xmlNode* parent, const char* name) const
    {
        std::vector<xmlNode*> found;
        if (parent != nullptr)
            for (auto* c = parent->children; c != nullptr; c = c->next)
                if (is (c, name))
                    found.push_back (c);
        return found;
    }

    /** The text of the element's first child node; empty when absent or not text. */
    static String text (const xmlNode* element)
    {
        // Just the first child node counts, so text that follows a comment or a nested element is
        // not read. Whitespace is kept as it stands.
        if (element == nullptr || element->children == nullptr)
            return {};
        const auto* first = element->children;
        if ((first->type != XML_TEXT_NODE && first->type != XML_CDATA_SECTION_NODE) || first->content == nullptr)
            return {};
        return String::fromUTF8 (reinterpret_cast<const char*> (first->content));
    }

    String text (const xmlNode* from, std::initializer_list<const char*> names) const { return text (path (from, names)); }

private:
    const xmlChar* ns = nullptr;
    Version version = Version::v02;
    bool foreign = false;
};

// Keeps the parsed document alive together with the pointers into it. The finder and stmt refer to
// memory that doc owns, so nodes taken from them are valid only while this object lives. Moving it
// is fine, since the document itself stays where it is on the heap.
struct Statement
{
    Document doc;
    std::unique_ptr<Finder> find;
    xmlNode* stmt = nullptr;
};

Statement open (const juce::File& file)
{
    Statement s;
    s.doc = parse (file);
    auto* root = xmlDocGetRootElement (s.doc.get());
    s.find = std::make_unique<Finder> (root);
    // A foreign document leaves stmt null and so ends in the same refusal as one without a
    // statement. With several Stmt elements the first is taken.
    if (! s.find->isForeign())
        s.stmt = s.find->path (root, { "BkToCstmrStmt", "Stmt" });
    if (s.stmt == nullptr)
        refuse (Banka::kNoStatement);
    return s;
}

String wrap (const String& cause)
{
    return myexceptions::myException::merge (Banka::kContext, cause);
}

/** camt.053's form of an amount: digits, and a point with one or two decimals. */
std::optional<Amount> parseAmount (const String& text)
{
    const int point = text.indexOfChar ('.');
    const auto whole = point < 0 ? text : text.substring (0, point);
    const auto fraction = point < 0 ? String() : text.substring (point + 1);
    // At most 15 digits, so that the value times 100 stays far inside 64 bits. Signs, commas,
    // spaces and a missing whole part such as ".50" are rejected here.
    if (whole.isEmpty() || whole.length() > 15 || ! whole.containsOnly ("0123456789"))
        return std::nullopt;
    // A point must be followed by one or two digits: "5." and "5.125" give no amount.
    if (point >= 0 && (fraction.isEmpty() || fraction.length() > 2 || ! fraction.containsOnly ("0123456789")))
        return std::nullopt;
    // Padding the fraction makes one decimal count as tenths: "12.5" becomes 12 * 100 + 50 = 1250
    // hundredths, and "7" becomes 700. No floating point is involved, so sums compare exactly.
    return Amount::fromHundredths (whole.getLargeIntValue() * 100 + (fraction + "00").substring (0, 2).getLargeIntValue());
}

Amount checkedAmount (const String& text)
{
    const auto amount = parseAmount (text);
    if (! amount)
        refuse (String (Banka::kBadAmount) + text);
    return *amount;
}

/** The statement's date: the first balance's day, else the period's end, else the creation time,
    as "YYYY-MM-DD HH:MM:SS". */
String statementDate (const Finder& find, const xmlNode* stmt)
{
    // The balance gives a bare day, so midnight is added to bring it to the 19 characters of the
    // other two forms.
    auto date = find.text (stmt, { "Bal", "Dt", "Dt" });
    if (date.isNotEmpty())
        date += " 00:00:00";
    if (date.isEmpty())
        date = find.text (stmt, { "FrToDt", "ToDtTm" });
    if (date.isEmpty())
        date = find.text (stmt, { "CreDtTm" });
    // The first 19 characters of an ISO date and time end at the seconds, so fractions and a zone
    // offset are cut off; the time is not converted. The text is matched against bizpisek.datum
    // later, so changing its form would make statements booked earlier look new.
    if (date.isNotEmpty())
        date = date.replaceCharacter ('T', ' ').substring (0, 19);
    return date;
}
} // namespace

//==============================================================================
// Reading one entry into its transactions.
struct Banka::Reading
{
    // Borrowed from the caller: the finder and the DATA element must outlive the reading.
    const Finder& find;
    juce::XmlElement& data;
    int entryNumber = 0;

    /** The party's own element: the party itself, or its "Pty" where the file's version moved it. */
    xmlNode* partyOf (xmlNode* relatedParties, const char* role) const
    {
        auto* party = find.child (relatedParties, role);
        // In version 08 a party without a Pty element gives null here, and its name and address
        // then stay empty.
        if (party != nullptr && find.getVersion() == Version::v08)
            party = find.child (party, "Pty");
        return party;
    }

    const char* bicName() const { return find.getVersion() == Version::v02 ? "BIC" : "BICFI"; }

    static void set (juce::XmlElement& item, const char* name, const String& value)
    {
        // Empty values leave the attribute out, which later code relies on: hasAttribute tests,
        // and defaults such as "SI" for a missing country, work only when the attribute is absent.
        if (value.isNotEmpty())
            item.setAttribute (name, value);
    }

    /** Description and reference (from the remittance information or the counterparty's name) and
        the counterparty of one transaction detail, as the entry's direction reads them. */
    void readDetails (juce::XmlElement& item, xmlNode* txDtls, bool debit) const
    {
        // The counterparty is the other side of the entry: the creditor when money left the
        // account (debit), the debtor when it came in.
        auto* relatedParties = find.child (txDtls, "RltdPties");
        if (auto* remittance = find.child (txDtls, "RmtInf"))
        {
            String opis;
            // Structured remittance wins over unstructured as soon as the element exists, even if
            // it holds no additional text. The counterparty's name serves only when neither
            // element is there.
            if (auto* structured = find.child (remittance, "Strd"))
            {
                set (item, "Ref", find.text (structured, { "CdtrRefInf", "Ref" }));
                opis = find.text (structured, { "AddtlRmtInf" });
            }
            else if (auto* unstructured = find.child (remittance, "Ustrd"))
                opis = Finder::text (unstructured);
            else if (relatedParties != nullptr)
                opis = debit ? TRANS ("transakcija_placilo_na") + Finder::text (find.child (partyOf (relatedParties, "Cdtr"), "Nm"))
                             : TRANS ("transakcija_placilo_iz") + Finder::text (find.child (partyOf (relatedParties, "Dbtr"), "Nm"));
            // Cut here, before the duplicate key is built from it, so the key and the stored row
            // hold the same text.
            item.setAttribute ("opis", opis.substring (0, kDescriptionLength));
        }

        // Without related parties the bank code below is skipped as well, although it stands under
        // the agents.
        if (relatedParties == nullptr)
            return;
        set (item, "trIBAN", find.text (relatedParties, { debit ? "CdtrAcct" : "DbtrAcct", "Id", "IBAN" }));
        if (auto* party = partyOf (relatedParties, debit ? "Cdtr" : "Dbtr"))
        {
            set (item, "trIme", find.text (party, { "Nm" }));
            set (item, "trDrzava", find.text (party, { "CtryOfRes" }));
            if (auto* address = find.child (party, "PstlAdr"))
                set (item, "trUlica", find.text (address, { "AdrLine" }));
        }
        set (item, "trBIC", find.text (txDtls, { "RltdAgts", debit ? "CdtrAgt" : "DbtrAgt", "FinInstnId", bicName() }));
    }

    /** A transaction detail's own amount: its "Amt", or the one of its amount details. */
    String partAmountText (xmlNode* txDtls) const
    {
        auto text = find.text (txDtls, { "Amt" });
        if (text.isEmpty())
            text = find.text (txDtls, { "AmtDtls", "TxAmt", "Amt" });
        return text;
    }

    void readEntry (xmlNode* ntry)
    {
        // Numbers start at 1 and are shared by all items made from one entry; saveNakazila uses
        // them to tell where an entry ends.
        ++entryNumber;
        juce::XmlElement entry ("ITEM");
        std::vector<xmlNode*> details;
        for (auto* c = ntry->children; c != nullptr; c = c->next)
        {
            if (c->type != XML_ELEMENT_NODE || ! find.inNamespace (c))
                continue;
            if (Finder::isExactly (c, "Amt") || Finder::isExactly (c, "CdtDbtInd") || Finder::isExactly (c, "AcctSvcrRef"))
                set (entry, reinterpret_cast<const char*> (c->name), Finder::text (c));
            else if (Finder::isExactly (c, "ValDt"))
            {
                // The day is stored twice: "Dt" can become a column of the result, while "tDate"
                // is what booking reads.
                const auto day = find.text (c, { "Dt" });
                set (entry, "Dt", day);
                set (entry, "tDate", day);
            }
            else if (Finder::isExactly (c, "NtryDtls"))
                for (auto* t : find.children (c, "TxDtls"))
                    details.push_back (t);
        }

        // Anything other than "DBIT", a missing indicator included, is treated as a credit.
        const bool debit = entry.getStringAttribute ("CdtDbtInd") == "DBIT";
        const auto amountText = entry.getStringAttribute ("Amt");
        const auto amount = amountText.isEmpty() ? Amount() : checkedAmount (amountText);

        // Several details each with its own amount that add up to the entry's: one transaction
        // each, so every reference pays its own invoice. Otherwise the entry is one transaction,
        // and a batch's first reference must not take the whole amount.
        std::vector<Amount> parts;
        // For an entry of 150.00, details of 100.00 and 50.00 give two items. Details of 100.00
        // and 40.00 add up to 140.00, so the parts are dropped and one item of 150.00 remains,
        // with the first detail's counterparty and no reference.
        if (details.size() > 1)
        {
            Amount sum;
            for (auto* t : details)
            {
                const auto text = partAmountText (t);
                if (text.isEmpty())
                {
                    // One detail without an amount makes the split impossible, so the parts
                    // collected so far are discarded too.
                    parts.clear();
                    break;
                }
                parts.push_back (checkedAmount (text));
                sum += parts.back();
            }
            if (! parts.empty() && sum != amount)
                parts.clear();
        }
        else if (details.size() == 1)
        {
            // A single detail's amount is read just to refuse a malformed one; the item takes the
            // entry's amount.
            const auto text = partAmountText (details.front());
            if (text.isNotEmpty())
                checkedAmount (text);
        }

        auto addItem = [&] (xmlNode* txDtls, Amount value, bool keepReference)
        {
            // Starts as a copy of the entry's attributes, which the detail then adds to and the
            // part's amount overrides. The DATA element takes ownership when the item is added as
            // its child.
            auto* item = new juce::XmlElement (entry);
            item->setAttribute ("ntry", entryNumber);
            if (txDtls != nullptr)
                readDetails (*item, txDtls, debit);
            if (! keepReference)
                item->removeAttribute ("Ref");
            if (! item->hasAttribute ("opis") && txDtls != nullptr)
                item->setAttribute ("opis", String());
            item->setAttribute ("Amt", value.toSql());
            // The amount goes to one side only; booking reads the missing side as "0".
            item->setAttribute (debit ? "breme" : "dobro", value.toSql());
            log ("setNakazila", "Ntry:" + item->getStringAttribute ("opis"));
            data.addChildElement (item);
        };

        if (! parts.empty())
            for (size_t i = 0; i < details.size(); ++i)
                addItem (details[i], parts[i], true);
        else
            addItem (details.empty() ? nullptr : details.front(), amount, details.size() <= 1);
    }
};

//==============================================================================
Banka::Banka (juce::File file) : izpisekFile (std::move (file))
{
    // Throws when the file is refused, so a constructed object holds a completely read statement.
    read();
}

Banka::~Banka() = default;

void Banka::setNakazila()
{
}

int Banka::steviloNakazil (const juce::File& file)
{
    log ("steviloNakazil", "start");
    checkExists (file);
    try
    {
        const auto s = open (file);
        auto* summary = s.find->child (s.stmt, "TxsSummry");
        // Without a summary the result is 0 even if the statement has entries. Passed on as the
        // total, 0 makes saveNakazila report progress without a fraction.
        if (summary == nullptr)
            return 0;
        // The overall count is preferred; otherwise credits and debits are added, and a missing
        // one counts as 0.
        if (auto* all = s.find->child (summary, "TtlNtries"))
            return s.find->text (all, { "NbOfNtries" }).getIntValue();
        return s.find->text (summary, { "TtlCdtNtries", "NbOfNtries" }).getIntValue()
               + s.find->text (summary, { "TtlDbtNtries", "NbOfNtries" }).getIntValue();
    }
    catch (const myexceptions::BankaException& e)
    {
        log ("steviloNakazil", e.what());
        throw myexceptions::BankaException (wrap (e.what()));
    }
}

void Banka::read()
{
    log ("setNakazila", "start");
    checkExists (izpisekFile);
    try
    {
        const auto s = open (izpisekFile);
        const auto& find = *s.find;

        log ("setIzpisek", "start");
        oznaka = find.text (s.stmt, { "Id" });
        datum = statementDate (find, s.stmt);
        log ("setIzpisek", "Dodajam izpisek z oznako " + oznaka + " dne:" + datum);

        auto tree = std::make_unique<juce::XmlElement> ("MYSQL_DATA");
        auto* columnsElement = tree->createNewChildElement ("COLUMNS");
        auto* dataElement = tree->createNewChildElement ("DATA");
        Reading reading { find, *dataElement };
        for (auto* ntry : find.children (s.stmt, "Ntry"))
            reading.readEntry (ntry);

        // The columns of the value elements the first entry holds, as a query result names them.
        if (auto* first = dataElement->getFirstChildElement())
        {
            // Column ids run from 1 without gaps, over those of the four names that the first item
            // has. Width is ten per character, so "Amt" gets 30 and "AcctSvcrRef" 110.
            int id = 0;
            for (const char* name : { "Amt", "CdtDbtInd", "Dt", "AcctSvcrRef" })
                if (first->hasAttribute (name))
                {
                    auto* column = columnsElement->createNewChildElement ("COLUMN");
                    column->setAttribute ("columnId", ++id);
                    column->setAttribute ("name", name);
                    column->setAttribute ("org_name", name);
                    column->setAttribute ("table", "BnkStmt");
                    column->setAttribute ("org_table", "BnkStmt");
                    column->setAttribute ("type", 0);
                    column->setAttribute ("width", 10 * (int) strlen (name));
                }
        }

        const auto ownIban = normaliseIban (find.text (s.stmt, { "Acct", "Id", "IBAN" }).removeCharacters (" "));
        // Needs oznaka and datum, both set above, and decides whether the own account matters:
        // that id is used only when a new bizpisek row is inserted.
        lookUpStatement();
        if (! bookedBefore)
        {
            SQLtoXml db;
            db.ok = false;
            ownAccount = db.sqlQuery ("SELECT id FROM iban WHERE iban=?", { ownIban }) != nullptr && db.getNumRows() > 0
                             ? db.getData()->getFirstChildElement()->getIntAttribute ("id")
                             : 0;
            if (ownAccount < 1)
                refuse (kNoAccount);
        }

        // Handed to the members last, once nothing more can be refused. The raw data pointer stays
        // valid because the move changes the owner, not the elements.
        izpisekXml = std::move (tree);
        izpisekData = dataElement;
        log ("setNakazila", "end");
    }
    catch (const myexceptions::BankaException& e)
    {
        // Cleared together, since izpisekData points into the tree that izpisekXml owns.
        izpisekXml.reset();
        izpisekData = nullptr;
        log ("setNakazila", e.what());
        throw myexceptions::BankaException (wrap (e.what()));
    }
}

void Banka::lookUpStatement()
{
    SQLtoXml db;
    // The same statement means the same identifier and the same date text, both compared exactly.
    db.sqlQuery ("SELECT id FROM bizpisek WHERE oznaka=? AND datum=?", { oznaka, datum });
    const int found = db.getNumRows();
    log ("setIzpisek", "takih izpiskov je:" + String (found));
    if (found < 1)
        return;

    bookedBefore = true;
    izpisekId = db.getData()->getFirstChildElement()->getIntAttribute ("id");
    log ("setIzpisek", "Izpisek z oznako " + oznaka + " ze obstaja v bazi.");
    log ("setIzpisek", "Njegov ID je " + String (izpisekId));

    // Rows booked before, counted by their values: the k-th of several identical entries is
    // skipped only when k identical rows are there already.
    db.sqlQuery ("SELECT sklic,breme,dobro,oznaka,datum FROM transakcija WHERE bizpisek=?", { izpisekId });
    if (auto* rows = db.getData())
        for (auto* row : rows->getChildIterator())
            ++bookedRows[rowKey (row->getStringAttribute ("sklic"), Amount::fromColumn (*row, "breme"),
                                 Amount::fromColumn (*row, "dobro"), row->getStringAttribute ("oznaka"),
                                 row->getStringAttribute ("datum"))];
}

// The separator keeps neighbouring fields from running together, so "1" and "23" differ from "12"
// and "3". Amounts enter as hundredths, so differently written equal amounts match. The file side
// and the database side must pass the fields in the same order.
String Banka::rowKey (const String& sklic, Amount breme, Amount dobro, const String& opis, const String& datumText)
{
    return sklic + "\x1f" + String (breme.hundredths()) + "\x1f" + String (dobro.hundredths()) + "\x1f" + opis + "\x1f" + datumText;
}

//==============================================================================
namespace
{
// The writes of one statement, each checked; the first failure stops the booking.
class Writer
{
public:
    explicit Writer (SQLtoXml& database) : db (database) {}

    // Returns 0 when no row matches, which callers take as a request to create one. A failed query
    // throws instead, so an error is not mistaken for a missing row.
    int idOf (const String& sql, const std::vector<BoundValue>& values)
    {
        db.sqlQuery (sql, values);
        if (! db.ok && db.getResult() == nullptr)
            fail ("look-up failed: " + db.lastError);
        if (db.getNumRows() < 1 || db.getData() == nullptr)
            return 0;
        return db.getData()->getFirstChildElement()->getIntAttribute ("id");
    }

    int insert (const String& sql, const std::vector<BoundValue>& values)
    {
        if (! db.sqlQueryNA (sql, values))
            fail (db.lastError);
        const auto id = db.lastInsertedID();
        if (id < 1)
            fail ("no row id");
        return (int) id;
    }

    // The cause goes to the log only; the exception carries nothing, and saveNakazila replaces it
    // with its general message. Static, because it is also needed before a Writer exists.
    [[noreturn]] static void fail (const String& why)
    {
        log ("saveNakazila", "ERROR: " + why);
        throw Failed {};
    }

    struct Failed
    {
    };

    // Ids found or created during one booking. They live as long as the Writer, so ids from a
    // transaction that was rolled back are not reused.
    std::map<String, int> accounts, banks, parties, countries;

private:
    SQLtoXml& db;
};
} // namespace

void Banka::saveNakazila (int* count, int total, Progress* progress)
{
    // With no tree there is nothing to book: the call logs and returns, leaving the counters as
    // they were.
    if (izpisekData == nullptr)
    {
        log ("saveNakazila", "ERROR: izpisek je null");
        return;
    }

    // Kept because inserting the statement changes izpisekId, and a rollback removes the row that
    // the new id names.
    const int before = izpisekId;
    // Counted locally and copied to the members after the commit, so a failed booking does not
    // change them.
    int newBooked = 0, newSkipped = 0;
    int entryNumber = 0;
    SQLtoXml db;
    {
        DbTransaction transaction;
        try
        {
            if (! transaction.isActive())
                Writer::fail ("no transaction: " + transaction.getLastError());
            Writer write (db);
            if (! bookedBefore)
            {
                izpisekId = write.insert ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES (?,?,?,?)",
                                          { oznaka, datum, DateTime().toString(), ownAccount });
                log ("setIzpisek", "End");
            }

            std::map<String, int> seen;
            auto* items = izpisekData;
            for (auto* item = items->getFirstChildElement(); item != nullptr; item = item->getNextElement())
            {
                const auto ref = item->getStringAttribute ("Ref");
                const auto opis = item->getStringAttribute ("opis");
                const auto dobro = parseAmount (item->getStringAttribute ("dobro", "0")).value_or (Amount());
                const auto breme = parseAmount (item->getStringAttribute ("breme", "0")).value_or (Amount());
                const auto day = item->getStringAttribute ("tDate");
                const auto trIme = item->getStringAttribute ("trIme");

                const auto key = rowKey (ref, breme, dobro, opis, day);
                // With one such row booked before and two identical entries in the file, the first
                // is skipped (1 <= 1) and the second is booked (2 > 1).
                const int occurrence = ++seen[key];
                const auto there = bookedRows.find (key);
                if (there != bookedRows.end() && occurrence <= there->second)
                {
                    log ("saveNakazila", "transakcija ze obstaja:" + opis);
                    ++newSkipped;
                }
                else
                {
                    // A row without a counterparty IBAN goes to the placeholder account. Its name
                    // is then not used to find or create a party, since a party is reached through
                    // the account.
                    int account = kNone;
                    const auto iban = normaliseIban (item->getStringAttribute ("trIBAN"));
                    if (iban.isNotEmpty())
                    {
                        auto known = write.accounts.find (iban);
                        account = known != write.accounts.end() ? known->second
                                                                : write.idOf ("SELECT id FROM iban WHERE iban=?", { iban });
                        // The account row needs the ids of its bank and party, so those are found
                        // or created first. An account already known keeps its bank and party,
                        // whatever the file says.
                        if (account < 1)
                        {
                            int bank = kNone;
                            const auto bic = item->getStringAttribute ("trBIC");
                            if (bic.isNotEmpty())
                            {
                                bank = write.idOf ("SELECT id FROM banka WHERE swift=?", { bic });
                                if (bank < 1)
                                    bank = write.insert ("INSERT INTO banka(stranka,swift,active) VALUES(?,?,1)", { kNone, bic });
                            }

                            int party = kNone;
                            if (trIme.isNotEmpty())
                            {
                                // Parties are matched by their exact name, so a different spelling
                                // creates a new party.
                                party = write.idOf ("SELECT id FROM stranka WHERE ime=?", { trIme });
                                if (party < 1)
                                {
                                    const auto code = item->getStringAttribute ("trDrzava", "SI");
                                    auto country = write.countries.find (code);
                                    if (country == write.countries.end())
                                    {
                                        const int id = write.idOf ("SELECT id FROM drzava WHERE kratica=?", { code });
                                        // An unknown code is remembered with the home country's id
                                        // as well, so the look-up runs once for each code.
                                        country = write.countries.emplace (code, id > 0 ? id : kHomeCountry).first;
                                    }
                                    const bool paidByUs = item->getStringAttribute ("CdtDbtInd") == "DBIT";
                                    party = write.insert ("INSERT INTO stranka(ime,dolgoime,ulica,drzava,tipdavka,tipstranke,active) "
                                                          "VALUES(?,?,?,?,0,?,1)",
                                                          { trIme, trIme, item->getStringAttribute ("trUlica"), country->second,
                                                            paidByUs ? kSupplier : kCustomer });
                                }
                            }
                            account = write.insert ("INSERT INTO iban(iban,stranka,banka,active) VALUES(?,?,?,1)", { iban, party, bank });
                        }
                        // Remembered for the later items, so an account created for one row is
                        // found again without a query.
                        write.accounts[iban] = account;
                    }

                    write.insert ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban) VALUES(?,?,?,?,?,?,?)",
                                  { izpisekId, opis, day, ref, breme, dobro, account });
                    ++newBooked;
                }

                // Progress follows the statement's entries, which the summary counted.
                const auto* next = item->getNextElement();
                // Items of one entry stand next to each other, so a change of number, or the end
                // of the list, marks its last item. An entry split into three items moves the
                // count once.
                if (next == nullptr || next->getIntAttribute ("ntry") != item->getIntAttribute ("ntry"))
                {
                    ++entryNumber;
                    if (count != nullptr)
                        ++*count;
                    if (progress != nullptr)
                    {
                        // Three entries of twelve give 0.25. Without a total or a counter there is
                        // no fraction to show, and -1.0 is passed.
                        progress->setProgress (total > 0 && count != nullptr ? (double) *count / (double) total : -1.0);
                        progress->setStatusMessage (String (entryNumber) + ".\"" + opis + "\" " + TRANS ("ImportBank_trIme") + trIme);
                    }
                }
            }
            // Committed inside the try block, so a failed commit takes the same way out as a
            // failed write.
            if (! transaction.commit())
                Writer::fail ("commit failed: " + transaction.getLastError());
        }
        catch (const Writer::Failed&)
        {
            // Undoes the statement row and any banks, parties, accounts and transactions written
            // so far, so the statement can be booked again from the start.
            transaction.rollback();
            izpisekId = before;
            throw myexceptions::BankaException (String (kContext) + "*" + kNotWritten + "*" + izpisekFile.getFullPathName());
        }
    }
    booked = newBooked;
    skipped = newSkipped;
    log ("saveNakazila", "booked " + String (booked) + ", skipped " + String (skipped));
}
