#include "bank/Banka.h"
#include "bank/BankaXml.h"
#include "bank/BookedEntries.h"
#include "bank/StatementDating.h"
#include "bank/StatementValues.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/OutsideText.h"
#include "core/TextHelpers.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/PaymentReferences.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

using juce::String;
using vindoro::Amount;
using vindoro::statement::Moment;
using vindoro::statement::parseAmount;
using vindoro::statement::dateStatement;
using banka_xml::Finder;
using banka_xml::Stream;
using banka_xml::Version;
using banka_xml::refuse;

namespace
{
void log (const char* method, const String& message)
{
    vindoro::vlog (String ("Banka::") + method, message);
}

// The columns a statement's names and texts are stored in: a new party's name, its street, its
// bank's BIC, the statement's label, an entry's payment reference.
constexpr int kNameLength = 100, kStreetLength = 128, kBicLength = 64, kLabelLength = 256, kReferenceLength = 128;
// The bank's references of an entry are kept as long as a payment reference; a code or a number
// (a currency, a country, a statement's or a page's number) is far shorter in every file.
constexpr int kBankReferenceLength = kReferenceLength, kCodeLength = 35;

/** A code or a number as the file writes it, plain: what a statement is told apart by, or shown by. */
String plainCode (const String& text)
{
    return plainOutsideLine (text, kCodeLength);
}

// The placeholders banks write where an entry has no reference of the bank's own.
constexpr const char* kNoReference[] = { "NOTPROVIDED", "NONREF" };

void checkExists (const juce::File& file)
{
    if (file.getFileName().isEmpty() || ! file.existsAsFile())
        refuse ("xml file " + file.getFullPathName() + " does not exist");
}

// A refusal that names an entry carries parts of its own, so the parts are joined directly.
String wrap (const String& cause)
{
    return String (Banka::kContext) + "*" + cause;
}

/** The element's date (`Dt`) or date and time (`DtTm`) as the local calendar day; none when it
    holds neither. A text that is no date throws `cause`. */
std::optional<String> localDayOf (const Finder& find, const xmlNode* dateChoice)
{
    if (dateChoice == nullptr)
        return std::nullopt;
    for (const bool withTime : { false, true })
        if (auto* element = find.child (dateChoice, withTime ? "DtTm" : "Dt"))
        {
            const auto text = Finder::text (element);
            const auto moment = Moment::read (text, withTime);
            if (! moment)
                throw std::invalid_argument (text.toStdString());
            return moment->local (withTime).dayText();
        }
    return std::nullopt;
}

/** A date and time of the statement ("CreDtTm", "ToDtTm") on the local clock, as stored. */
String localDateTime (const String& text)
{
    if (text.isEmpty())
        return {};
    if (const auto moment = Moment::read (text, true))
        return moment->local (true).dateTimeText();
    refuse (String (Banka::kBadDate) + text);
}

/** A moment of the statement's period on Greenwich's clock, so that one written with another
    offset is the same moment; empty when not given. */
String greenwichMoment (const String& text)
{
    if (text.isEmpty())
        return {};
    if (const auto moment = Moment::read (text, true))
        return moment->greenwichText();
    refuse (String (Banka::kBadDate) + text);
}

/** The day of a moment of the statement's period as the file writes it, on its own clock: the
    day the bank meant, whatever clock the workstation keeps; empty when not given. */
String ownDayOf (const String& text)
{
    const auto moment = Moment::read (text, true);
    return moment ? moment->dayText() : String();
}

/** A statement's number as the bank counts: its digits without leading zeros. */
String statementNumber (const String& written)
{
    const auto text = plainCode (written);
    const auto digits = text.trimCharactersAtStart ("0");
    return digits.isEmpty() && text.isNotEmpty() ? String ("0") : digits;
}

String amountCurrency (const xmlNode* amt)
{
    if (amt == nullptr)
        return {};
    xmlChar* value = xmlGetProp (amt, reinterpret_cast<const xmlChar*> ("Ccy"));
    if (value == nullptr)
        return {};
    String text = plainCode (String::fromUTF8 (reinterpret_cast<const char*> (value)));
    xmlFree (value);
    return text;
}
} // namespace

namespace
{
/** The statement's opening and closing balances: the opening booked one (or the previous
    closing one a bank writes instead), the closing booked one; on a page of a statement in pages,
    the interim ones that open and close the page. True where the day before's closing (PRCD)
    opens it. */
bool readBalances (const Finder& find, const xmlNode* stmt, Banka::Statement& statement)
{
    // Each balance with the local day it is given on: the days tell the statement's period where
    // the file gives none.
    struct Balance
    {
        std::optional<Amount> value;
        String day;
        void set (Amount v, const String& d)
        {
            value = v;
            day = d;
        }
    };
    Balance opening, previous, closing, firstInterim, lastInterim;
    int interims = 0;
    for (auto* balance : find.children (stmt, "Bal"))
    {
        const auto code = find.text (balance, { "Tp", "CdOrPrtry", "Cd" }).trim();
        const auto value = parseAmount (find.text (balance, { "Amt" }));
        if (! value)
            continue;
        const auto signedValue = find.text (balance, { "CdtDbtInd" }).trim() == "DBIT" ? Amount() - *value : *value;
        String day;
        try
        {
            day = localDayOf (find, find.child (balance, "Dt")).value_or (String());
        }
        catch (const std::invalid_argument& e)
        {
            refuse (String (Banka::kBadDate) + String::fromUTF8 (e.what()));
        }
        if (code == "OPBD")
            opening.set (signedValue, day);
        else if (code == "PRCD")
            previous.set (signedValue, day);
        else if (code == "CLBD")
            closing.set (signedValue, day);
        else if (code == "ITBD")
        {
            if (interims++ == 0)
                firstInterim.set (signedValue, day);
            lastInterim.set (signedValue, day);
        }
    }
    const bool opened = opening.value || previous.value;
    const auto& opens = opening.value ? opening : previous.value ? previous : firstInterim;
    // A page's one interim balance closes it when the page has an opening one; else it opens it.
    const auto& closes = closing.value ? closing : (opened || interims > 1) ? lastInterim : Balance {};
    statement.opening = opens.value;
    statement.openingDay = opens.day;
    statement.closing = closes.value;
    statement.closingDay = closes.day;
    const auto widen = [] (String& first, String& last, const String& day) {
        first = first.isEmpty() ? day : juce::jmin (first, day);
        last = juce::jmax (last, day);
    };
    // An entry that gives its value day alone is known by that day: another statement that holds
    // it may have booked it on any day around it.
    for (const auto& item : statement.items)
        if (item.bookingDay.isNotEmpty())
            widen (statement.firstBooked, statement.lastBooked, item.bookingDay);
        else if (item.valueDay.isNotEmpty())
            widen (statement.firstValued, statement.lastValued, item.valueDay);
    return ! opening.value && previous.value;
}

} // namespace

//==============================================================================
// What an entry's elements say, read as the file writes them.
namespace
{
/** The party's own element: the party itself, or its "Pty" where the file's version moved it. */
xmlNode* partyOf (const Finder& find, xmlNode* relatedParties, const char* role)
{
    auto* party = find.child (relatedParties, role);
    if (party != nullptr && find.getVersion() == Version::v08)
        party = find.child (party, "Pty");
    return party;
}

/** The reference and the description of one transaction detail: the description is every
    unstructured remittance line, else the structured one's text, else the detail's additional
    information; the entry completes it. */
void readRemittance (const Finder& find, xmlNode* txDtls, Banka::Item& item)
{
    juce::StringArray lines;
    String structuredText;
    if (auto* remittance = find.child (txDtls, "RmtInf"))
    {
        for (auto* line : find.children (remittance, "Ustrd"))
            if (const auto text = Finder::text (line).trim(); text.isNotEmpty())
                lines.add (text);
        for (auto* structured : find.children (remittance, "Strd"))
        {
            if (item.ref.isEmpty())
                item.ref = find.text (structured, { "CdtrRefInf", "Ref" });
            if (structuredText.isEmpty())
                structuredText = find.text (structured, { "AddtlRmtInf" }).trim();
        }
    }
    item.opis = lines.joinIntoString (" ");
    if (item.opis.isEmpty())
        item.opis = structuredText;
    if (item.opis.isEmpty())
        item.opis = find.text (txDtls, { "AddtlTxInf" }).trim();
}

/** The counterparty of one transaction detail, as the entry's direction reads it: the creditor
    of a debit, the debtor of a credit. */
void readCounterparty (const Finder& find, xmlNode* txDtls, bool debit, Banka::Item& item)
{
    auto* relatedParties = find.child (txDtls, "RltdPties");
    if (relatedParties == nullptr)
        return;
    auto* account = find.path (relatedParties, { debit ? "CdtrAcct" : "DbtrAcct", "Id" });
    item.trIban = find.text (account, { "IBAN" });
    item.trOther = find.text (account, { "Othr", "Id" });
    if (auto* party = partyOf (find, relatedParties, debit ? "Cdtr" : "Dbtr"))
    {
        item.trIme = find.text (party, { "Nm" }).trim();
        item.trDrzava = plainCode (find.text (party, { "CtryOfRes" }));
        if (auto* address = find.child (party, "PstlAdr"))
        {
            item.trUlica = find.text (address, { "AdrLine" });
            if (item.trDrzava.isEmpty())
                item.trDrzava = plainCode (find.text (address, { "Ctry" }));
        }
    }
    const char* bicName = find.getVersion() == Version::v02 ? "BIC" : "BICFI";
    item.trBic = find.text (txDtls, { "RltdAgts", debit ? "CdtrAgt" : "DbtrAgt", "FinInstnId", bicName });
}

/** A transaction detail's own amount element: its "Amt", or the one of its amount details. */
xmlNode* partAmount (const Finder& find, xmlNode* txDtls)
{
    if (auto* amt = find.child (txDtls, "Amt"))
        return amt;
    return find.path (txDtls, { "AmtDtls", "TxAmt", "Amt" });
}

/** What one entry (Ntry) says, as its elements write it; its days still as their elements. */
struct EntryFields
{
    xmlNode* amountElement = nullptr;
    xmlNode* valueDate = nullptr;
    xmlNode* bookingDate = nullptr;
    String direction, acctSvcrRef, ntryRef, entryText;
    bool reversal = false;
    std::vector<xmlNode*> details;
};

EntryFields entryFieldsOf (const Finder& find, xmlNode* ntry)
{
    EntryFields e;
    for (auto* c = ntry->children; c != nullptr; c = c->next)
    {
        if (c->type != XML_ELEMENT_NODE || ! find.inNamespace (c))
            continue;
        if (Finder::isExactly (c, "Amt"))
            e.amountElement = c;
        else if (Finder::isExactly (c, "CdtDbtInd"))
            e.direction = Finder::text (c).trim();
        else if (Finder::isExactly (c, "AcctSvcrRef"))
            e.acctSvcrRef = Finder::text (c);
        else if (Finder::isExactly (c, "NtryRef"))
            e.ntryRef = Finder::text (c);
        else if (Finder::isExactly (c, "ValDt"))
            e.valueDate = c;
        else if (Finder::isExactly (c, "BookgDt"))
            e.bookingDate = c;
        else if (Finder::isExactly (c, "NtryDtls"))
            for (auto* t : find.children (c, "TxDtls"))
                e.details.push_back (t);
        else if (Finder::isExactly (c, "AddtlNtryInf"))
            e.entryText = Finder::text (c).trim();
        else if (Finder::isExactly (c, "RvslInd"))
            e.reversal = Finder::text (c).trim() == "true" || Finder::text (c).trim() == "1";
    }
    return e;
}

/** The words put into an entry's text, each looked up once per statement: a look-up searches the
    whole translation table. */
class EntryWords
{
public:
    const String& paidTo() { return translated (to, "transakcija_placilo_na"); }
    const String& paidFrom() { return translated (from, "transakcija_placilo_iz"); }
    const String& reversed() { return translated (reversal, "ImportBank_storno"); }

private:
    static const String& translated (String& kept, const char* key)
    {
        if (kept.isEmpty())
            kept = TRANS (key);
        return kept;
    }

    String to, from, reversal;
};

/** What the file names and says of a transaction becomes a party, a bank and the transaction's
    text, shown in every list and carried by e-invoices: plain, one line each, no longer than its
    column; its reference plain and kept as the program writes references, so that it finds the
    document of one written with blanks. */
void makePlain (Banka::Item& item)
{
    item.trIme = plainOutsideLine (item.trIme, kNameLength);
    item.trUlica = plainOutsideLine (item.trUlica, kStreetLength);
    item.trBic = plainOutsideLine (item.trBic, kBicLength);
    item.opis = plainOutsideLine (item.opis, Banka::kDescriptionLength);
    item.ref = normaliseReference (plainOutsideLine (item.ref, kReferenceLength));
}

/** The transaction's text and its counterparty's account: a number that is no IBAN of its
    country would make an account no payment can reach, so the entry keeps it in its text instead;
    without a text of its own the entry's, else the counterparty's name; a name with no account to
    carry it stays in the text. */
void completeText (Banka::Item& item, const EntryFields& e, EntryWords& words)
{
    const auto entryText = plainOutsideLine (e.entryText, Banka::kDescriptionLength);
    String notAnIban;
    if (item.trIban.isNotEmpty() && ! isValidIban (item.trIban))
    {
        notAnIban = normaliseIban (item.trIban);
        item.trIban.clear();
    }
    if (item.opis.isEmpty())
        item.opis = entryText;
    if (item.opis.isEmpty() && item.trIme.isNotEmpty())
        item.opis = (item.debit ? words.paidTo() : words.paidFrom()) + item.trIme;
    else if (item.trIme.isNotEmpty() && item.trIban.isEmpty() && item.trOther.isEmpty() && ! item.opis.contains (item.trIme))
        item.opis << " (" << item.trIme << ")";
    if (notAnIban.isNotEmpty())
        item.opis << (item.opis.isEmpty() ? "" : " ") << "(" << notAnIban << ")";
    if (e.reversal)
        item.opis = words.reversed() + item.opis;
    item.opis = item.opis.substring (0, Banka::kDescriptionLength);
}
} // namespace

//==============================================================================
// Reading one statement's entries into its transactions: each entry checked, its amount split
// over its details where they add up to it, its days read, one transaction each.
struct Banka::Reading
{
    const Finder& find;
    Statement& statement;
    int entryNumber = 0;
    EntryWords words {};
    /** The days the statement's entries give, each kept once: a statement may hold hundreds of
        thousands of entries over a few days. */
    std::unordered_set<String> days {};

    /** A refusal that names the statement and the entry it is about. */
    [[noreturn]] void refuseEntry (const String& cause) const
    {
        refuse (cause + "*" + kEntryOf + "*" + statement.oznaka + " " + String (entryNumber));
    }

    Amount checkedAmount (const String& text) const
    {
        const auto amount = parseAmount (text);
        if (! amount)
            refuseEntry (String (kBadAmount) + text);
        return *amount;
    }

    std::optional<String> dayOf (const xmlNode* dateChoice) const
    {
        try
        {
            return localDayOf (find, dateChoice);
        }
        catch (const std::invalid_argument& e)
        {
            refuseEntry (String (kBadDate) + String::fromUTF8 (e.what()));
        }
    }

    /** Several details each with its own amount that add up to the entry's: one transaction
        each, so every reference pays its own invoice. Otherwise (empty) the entry is one
        transaction, and a batch's first reference must not take the whole amount. */
    std::vector<Amount> detailAmounts (const std::vector<xmlNode*>& details, Amount amount) const
    {
        std::vector<Amount> parts;
        if (details.size() > 1)
        {
            Amount sum;
            for (auto* t : details)
            {
                const auto text = Finder::text (partAmount (find, t));
                if (text.isEmpty())
                    return {};
                parts.push_back (checkedAmount (text));
                sum += parts.back();
            }
            if (sum != amount)
                parts.clear();
        }
        else if (details.size() == 1)
        {
            const auto text = Finder::text (partAmount (find, details.front()));
            if (text.isNotEmpty())
                checkedAmount (text);
        }
        return parts;
    }

    std::optional<String> kept (const std::optional<String>& day)
    {
        if (! day)
            return day;
        return *days.insert (*day).first;
    }

    String entryDay (const std::optional<String>& valueDay, const std::optional<String>& bookingDay)
    {
        if (valueDay)
            return *valueDay;
        if (bookingDay)
            return *bookingDay;
        ++statement.undated;
        return statement.datum.substring (0, 10);
    }

    /** One transaction of the entry: a detail's part of it, or the whole entry. */
    void addItem (const EntryFields& e, bool debit, xmlNode* txDtls, Amount value, bool keepReference, int part)
    {
        Item item;
        item.ntry = entryNumber;
        item.debit = debit;
        item.amount = value;
        item.part = part;
        if (txDtls != nullptr)
        {
            readRemittance (find, txDtls, item);
            readCounterparty (find, txDtls, debit, item);
        }
        if (! keepReference)
            item.ref.clear();
        makePlain (item);
        // The counterparty's account as the file names it, before a number that is no IBAN moves into the text.
        item.counterparty = normaliseIban (item.trIban.isNotEmpty() ? item.trIban : item.trOther);
        completeText (item, e, words);
        log ("setNakazila", "Ntry:" + item.opis);
        statement.items.push_back (std::move (item));
    }

    void readEntry (xmlNode* ntry)
    {
        ++entryNumber;
        ++statement.entries;
        const auto e = entryFieldsOf (find, ntry);
        // A day that is no date is refused before what else the entry lacks, the booking day first,
        // as the file writes them.
        const auto bookingDay = kept (e.bookingDate != nullptr ? dayOf (e.bookingDate) : std::nullopt);
        const auto valueDay = kept (e.valueDate != nullptr ? dayOf (e.valueDate) : std::nullopt);

        const auto amountText = Finder::text (e.amountElement);
        if (amountText.trim().isEmpty())
            refuseEntry (kNoAmount);
        if (e.direction != "CRDT" && e.direction != "DBIT")
            refuseEntry (String (kBadDirection) + e.direction);
        const bool debit = e.direction == "DBIT";
        const auto amount = checkedAmount (amountText);
        const auto parts = detailAmounts (e.details, amount);

        // What is not in the account's currency is not booked, but it is counted, so the import
        // can say so; the balances of the statement count it as written.
        statement.movement += debit ? Amount() - amount : amount;
        const auto currency = amountCurrency (e.amountElement);
        if (currency.isNotEmpty() && currency != kAccountCurrency)
        {
            ++statement.foreignEntries[currency];
            return;
        }

        const auto day = entryDay (valueDay, bookingDay);
        const auto first = statement.items.size();
        if (! parts.empty())
            for (size_t i = 0; i < e.details.size(); ++i)
                addItem (e, debit, e.details[i], parts[i], true, (int) i);
        else
            addItem (e, debit, e.details.empty() ? nullptr : e.details.front(), amount, e.details.size() <= 1, 0);
        // The facts every export of the entry keeps, by which a later import knows it: its days
        // (its statement's day stands for a booking day not given, set once the statement is
        // read), and the bank's references (a placeholder such as NOTPROVIDED is none).
        for (auto i = first; i < statement.items.size(); ++i)
        {
            auto& item = statement.items[i];
            item.day = day;
            item.bookingDay = bookingDay.value_or (String());
            item.valueDay = valueDay.value_or (String());
            item.acctSvcrRef = bankReference (plainOutsideLine (e.acctSvcrRef, kBankReferenceLength));
            item.ntryRef = plainOutsideLine (e.ntryRef, kBankReferenceLength);
        }
    }
};

//==============================================================================
int Banka::getBooked() const
{
    int n = 0;
    for (const auto& s : statements)
        n += s.booked;
    return n;
}

int Banka::getSkipped() const
{
    int n = 0;
    for (const auto& s : statements)
        n += s.skipped;
    return n;
}

bool Banka::wasBookedBefore() const { return ! statements.empty() && statements.front().bookedBefore; }
const String& Banka::getLabel() const { return statements.front().oznaka; }
const String& Banka::getDate() const { return statements.front().datum; }

namespace
{
/** The entries a statement's summary announces; 0 without a summary. */
int announcedEntries (const Finder& find, const xmlNode* stmt)
{
    auto* summary = find.child (stmt, "TxsSummry");
    if (summary == nullptr)
        return 0;
    if (auto* all = find.child (summary, "TtlNtries"))
        return find.text (all, { "NbOfNtries" }).getIntValue();
    return find.text (summary, { "TtlCdtNtries", "NbOfNtries" }).getIntValue() + find.text (summary, { "TtlDbtNtries", "NbOfNtries" }).getIntValue();
}

/** The day the statement is read under until its balances date it (dateStatement): its first
    balance's day, given as a date or as a date and time (its local day), so that the same
    statement exported again is known whenever it was made; else its period's end; else, with a
    balance, the moment it was made. False for a statement without either of the first two nor a
    balance (a file the schema would refuse): its entries date it (dateByEntries). */
bool readDay (const Finder& find, xmlNode* stmt, Banka::Statement& statement)
{
    auto* firstBalance = find.child (stmt, "Bal");
    try
    {
        if (const auto day = localDayOf (find, find.child (firstBalance, "Dt")))
            statement.datum = *day + " 00:00:00";
    }
    catch (const std::invalid_argument& e)
    {
        refuse (String (Banka::kBadDate) + String::fromUTF8 (e.what()));
    }
    // A day read from a moment may fall on another day on another clock.
    statement.dayMayShift = statement.datum.isEmpty() || find.path (firstBalance, { "Dt", "DtTm" }) != nullptr;
    if (statement.datum.isEmpty())
        statement.datum = localDateTime (find.text (stmt, { "FrToDt", "ToDtTm" }));
    if (statement.datum.isEmpty() && firstBalance == nullptr)
        return false;
    if (statement.datum.isEmpty())
        statement.datum = localDateTime (find.text (stmt, { "CreDtTm" }));
    return true;
}

/** Dates a statement that readDay could not by the last day its entries name, else the moment it
    was made; its entries without a day take that day. */
void dateByEntries (const Finder& find, xmlNode* stmt, Banka::Statement& statement)
{
    String last;
    for (const auto& item : statement.items)
        last = juce::jmax (last, item.day);
    statement.datum = last.isNotEmpty() ? last + " 00:00:00" : localDateTime (find.text (stmt, { "CreDtTm" }));
    for (auto& item : statement.items)
        if (item.day.isEmpty())
            item.day = statement.datum.substring (0, 10);
}
} // namespace


int Banka::steviloNakazil (const juce::File& file)
{
    log ("steviloNakazil", "start");
    checkExists (file);
    try
    {
        Stream in (file);
        int total = 0;
        const Finder* finder = nullptr;
        xmlNode* stmt = nullptr;
        // Counted from a statement's summary once its own elements are read.
        in.walk (
            [&] (const Finder& find, xmlNode*, xmlNode* started)
            {
                finder = &find;
                stmt = started;
            },
            nullptr, [&] { total += announcedEntries (*finder, stmt); });
        return total;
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
        Stream in (izpisekFile);
        readStatements (in);
        log ("setNakazila", "end");
    }
    catch (const myexceptions::BankaException& e)
    {
        statements.clear();
        announced = 0;
        log ("setNakazila", e.what());
        throw myexceptions::BankaException (wrap (e.what()));
    }
}

void Banka::readStatements (Stream& in)
{
    const Finder* finder = nullptr;
    xmlNode* root = nullptr;
    xmlNode* stmt = nullptr;   // the statement being read
    std::optional<Reading> reading;
    bool headed = false, fromEntries = false;
    size_t reservedInFile = 0;   // entries' room given by the statements read so far

    // The statement's own facts, from its elements before its first entry (where the schema has
    // them all but its closing remarks).
    const auto head = [&]
    {
        const auto& find = *finder;
        auto& statement = statements.back();
        headed = true;
        log ("setIzpisek", "start");
        const auto announcedHere = announcedEntries (find, stmt);
        announced += announcedHere;
        // Room for the entries the summary announces, so that a large statement's entries are not
        // moved again and again as it grows. The summary is the file's word alone: the room given
        // over the whole file stays within what its bytes could hold (an entry takes more than
        // kLeastEntryBytes), however many statements announce however many entries.
        constexpr size_t kLeastEntryBytes = 64;
        const auto roomLeft = in.size() / kLeastEntryBytes - juce::jmin (in.size() / kLeastEntryBytes, reservedInFile);
        if (announcedHere > 0 && statement.items.empty())
        {
            const auto room = juce::jmin ((size_t) announcedHere, roomLeft);
            statement.items.reserve (room);
            reservedInFile += room;
        }
        statement.oznaka = plainOutsideLine (find.text (stmt, { "Id" }), kLabelLength);
        // An account named otherwise than by its IBAN stays empty here: no registered account has it.
        statement.ownIban = normaliseIban (find.text (stmt, { "Acct", "Id", "IBAN" }).removeCharacters (" "));
        statement.currency = plainCode (find.text (stmt, { "Acct", "Ccy" }));
        statement.electronicNumber = statementNumber (find.text (stmt, { "ElctrncSeqNb" }));
        // A statement in pages comes as one message a page: the page tells one page from another.
        statement.page = statementNumber (find.text (root, { "BkToCstmrStmt", "GrpHdr", "MsgPgntn", "PgNb" }));
        statement.legalNumber = statementNumber (find.text (stmt, { "LglSeqNb" }));
        const auto periodFrom = find.text (stmt, { "FrToDt", "FrDtTm" }).trim(), periodTo = find.text (stmt, { "FrToDt", "ToDtTm" }).trim();
        statement.periodFrom = greenwichMoment (periodFrom);
        statement.periodTo = greenwichMoment (periodTo);
        statement.periodFromDay = ownDayOf (periodFrom);
        statement.periodToDay = ownDayOf (periodTo);

        fromEntries = ! readDay (find, stmt, statement);
        log ("setIzpisek", "Dodajam izpisek z oznako " + statement.oznaka + " dne:" + statement.datum);
    };

    in.walk (
        [&] (const Finder& find, xmlNode* document, xmlNode* started)
        {
            finder = &find;
            root = document;
            stmt = started;
            headed = fromEntries = false;
            reading.reset();
            statements.emplace_back();
            reading.emplace (Reading { find, statements.back() });
        },
        [&] (xmlNode* ntry)
        {
            if (! headed)
                head();
            reading->readEntry (ntry);
        },
        [&]
        {
            if (! headed)
                head();
            const auto& find = *finder;
            auto& statement = statements.back();
            if (fromEntries)
                dateByEntries (find, stmt, statement);
            dateStatement (statement, readBalances (find, stmt, statement));
            reading.reset();
        });
}

String Banka::Statement::identity() const
{
    const auto cents = [] (const std::optional<Amount>& a) { return a ? String (a->hundredths()) : String(); };
    // Last, the local days it covers, so that a statement that gives no period is found by them.
    const auto span = booked::spanOf (*this);
    return "S\x1f" + electronicNumber + "\x1f" + legalNumber + "\x1f" + periodFrom + "\x1f" + periodTo + "\x1f" + cents (opening) + "\x1f"
           + cents (closing) + "\x1f" + (dayMayShift ? "M" : "") + "\x1f" + page + "\x1f" + (span.from.isEmpty() ? String() : span.from + " " + span.to);
}

String Banka::bankReference (const String& written)
{
    const auto text = written.trim();
    for (const auto* placeholder : kNoReference)
        if (text.equalsIgnoreCase (placeholder))
            return {};
    return text;
}

// The facts in a fixed order, the side, amount and day first (factsPrefix), the text last: no
// fact holds the separator, which XML does not allow in a text.
String Banka::Item::prefixOf (bool debit, Amount amount, const String& day)
{
    return "E\x1f" + String (debit ? "D" : "C") + "\x1f" + String (amount.hundredths()) + "\x1f" + day + "\x1f";
}

String Banka::Item::factsPrefix() const { return prefixOf (debit, amount, day); }

String Banka::Item::factsKey (bool withBankReference) const
{
    return factsPrefix() + bookingDay + "\x1f" + statementDay + "\x1f" + valueDay + "\x1f" + counterparty + "\x1f" + trIme + "\x1f" + ref
           + "\x1f" + (withBankReference ? acctSvcrRef : String()) + "\x1f" + ntryRef + "\x1f" + String (part) + "\x1f" + opis;
}

juce::StringArray Banka::Item::earlierKeys() const
{
    if (acctSvcrRef.isEmpty())
        return {};
    const auto partSideAmount = String (part) + "\x1f" + (debit ? "D" : "C") + "\x1f" + String (amount.hundredths());
    return { "A\x1f" + acctSvcrRef + "\x1f" + partSideAmount, "B\x1f" + acctSvcrRef + "\x1f" + ntryRef + "\x1f" + partSideAmount };
}

String Banka::entryText (bool debit, Amount amount, const String& payer, const String& ref)
{
    return entryText (debit, amount, payer, ref, decimalSeparator());
}

String Banka::entryText (bool debit, Amount amount, const String& payer, const String& ref, const String& separator)
{
    auto text = (debit ? "-" : "") + amount.toSql().replace (".", separator);
    if (payer.isNotEmpty())
        text << " " << payer;
    if (ref.isNotEmpty())
        text << " " << ref;
    return text;
}
