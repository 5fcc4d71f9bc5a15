// Booking a read statement file: its statements, transactions, accounts, banks and parties in one
// transaction, and the report of what was booked. The reading is in Banka.cpp.
#include "accounts/Banka.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

using juce::String;
using vindoro::Amount;

namespace
{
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

// The writes of one file, each checked; the first failure stops the booking.
class Writer
{
public:
    explicit Writer (SQLtoXml& database) : db (database) {}

    int idOf (const String& sql, const std::vector<BoundValue>& values)
    {
        db.sqlQuery (sql, values);
        if (! db.ok && db.getResult() == nullptr)
            fail ("look-up failed: " + db.lastError);
        if (db.getNumRows() < 1 || db.getData() == nullptr)
            return 0;
        return db.getData()->getFirstChildElement()->getIntAttribute ("id");
    }

    juce::XmlElement* rows (const String& sql, const std::vector<BoundValue>& values)
    {
        db.sqlQuery (sql, values);
        if (! db.ok && db.getResult() == nullptr)
            fail ("look-up failed: " + db.lastError);
        return db.getData();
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

    /** One statement for many rows, compiled once. */
    void insertEach (const String& sql, const std::vector<std::vector<BoundValue>>& rows)
    {
        if (! db.sqlQueryNAEach (sql, rows))
            fail (db.lastError);
    }

    /** Finds the stored accounts of every counterparty the statements name, in a few look-ups of
        many accounts each rather than one per entry; an account not found is remembered as 0. */
    void findAccounts (const std::vector<Banka::Statement>& statements)
    {
        juce::StringArray wanted;
        for (const auto& statement : statements)
            for (const auto& item : statement.items)
                if (const auto iban = accountText (item); iban.isNotEmpty() && accounts.find (iban) == accounts.end())
                {
                    accounts[iban] = 0;
                    wanted.add (iban);
                }
        forEachBatch (wanted, [this] (const String& marks, std::vector<BoundValue> values) {
            if (auto* found = rows ("SELECT MIN(id) AS id,iban FROM iban WHERE iban IN (" + marks + ") GROUP BY iban", values))
                for (auto* row : found->getChildIterator())
                    accounts[row->getStringAttribute ("iban")] = row->getIntAttribute ("id");
        });
    }

    /** Hands `keys` on in batches, as the "?" marks of an IN list and the values they bind (after
        `first`), so that a statement binds at most a few hundred values. */
    static void forEachBatch (const juce::StringArray& keys, const std::function<void (const String&, std::vector<BoundValue>)>& lookUp,
                              const std::vector<BoundValue>& first = {})
    {
        constexpr int kKeysPerLookUp = 400;
        for (int from = 0; from < keys.size(); from += kKeysPerLookUp)
        {
            auto values = first;
            String marks;
            for (int i = from; i < juce::jmin (from + kKeysPerLookUp, keys.size()); ++i)
            {
                values.push_back (keys[i]);
                marks << (i == from ? "?" : ",?");
            }
            lookUp (marks, std::move (values));
        }
    }

    /** The counterparty's account as stored: its IBAN, or the text of an account named otherwise. */
    static String accountText (const Banka::Item& item) { return normaliseIban (item.trIban.isNotEmpty() ? item.trIban : item.trOther); }

    /** The first party of that exact name, 0 for none. The names are read once per file: a
        look-up per entry would scan the whole party table each time. */
    int partyNamed (const String& name)
    {
        if (! partiesRead)
        {
            partiesRead = true;
            if (auto* all = rows ("SELECT MIN(id) AS id,ime FROM stranka GROUP BY ime", {}))
                for (auto* row : all->getChildIterator())
                    parties.emplace (row->getStringAttribute ("ime"), row->getIntAttribute ("id"));
        }
        const auto found = parties.find (name);
        return found != parties.end() ? found->second : 0;
    }

    /** The account the counterparty paid from or to: found by its IBAN (or its own text), else
        written with its bank and its party, each found or written once per file. */
    int accountFor (const Banka::Item& item)
    {
        int account = kNone;
        // An account named otherwise than by an IBAN is kept by its own text.
        const auto iban = accountText (item);
        if (iban.isNotEmpty())
        {
            auto known = accounts.find (iban);
            account = known != accounts.end() ? known->second : idOf ("SELECT id FROM iban WHERE iban=?", { iban });
            if (account < 1)
            {
                int bank = kNone;
                if (item.trBic.isNotEmpty())
                {
                    auto& known = banks[item.trBic];
                    if (known < 1)
                        known = idOf ("SELECT id FROM banka WHERE swift=?", { item.trBic });
                    if (known < 1)
                        known = insert ("INSERT INTO banka(stranka,swift,active) VALUES(?,?,1)", { kNone, item.trBic });
                    bank = known;
                }

                int party = kNone;
                if (item.trIme.isNotEmpty())
                {
                    party = partyNamed (item.trIme);
                    if (party < 1)
                    {
                        const auto code = item.trDrzava.isNotEmpty() ? item.trDrzava : String ("SI");
                        auto country = countries.find (code);
                        if (country == countries.end())
                        {
                            const int id = idOf ("SELECT id FROM drzava WHERE kratica=?", { code });
                            country = countries.emplace (code, id > 0 ? id : kHomeCountry).first;
                        }
                        party = insert ("INSERT INTO stranka(ime,dolgoime,ulica,drzava,tipdavka,tipstranke,active) "
                                        "VALUES(?,?,?,?,0,?,1)",
                                        { item.trIme, item.trIme, item.trUlica, country->second, item.debit ? kSupplier : kCustomer });
                        parties[item.trIme] = party;
                    }
                }
                account = insert ("INSERT INTO iban(iban,stranka,banka,active) VALUES(?,?,?,1)", { iban, party, bank });
            }
            accounts[iban] = account;
        }
        return account;
    }

    [[noreturn]] static void fail (const String& why)
    {
        log ("saveNakazila", "ERROR: " + why);
        throw Failed {};
    }

    struct Failed
    {
    };

    std::map<String, int> accounts, banks, parties, countries;

private:
    SQLtoXml& db;
    bool partiesRead = false;
};

/** A booked entry as the import compares it: the facts its key kept, or, for a row an earlier
    version booked, what its columns and its earlier key tell. */
struct StoredEntry
{
    int id = 0, statementId = 0;
    String statement, statementDay;
    bool debit = false;
    Amount amount;
    String day, ref, text, payer;
    // Known only for rows booked with their facts (and the days and counterparty of a row an
    // earlier version keyed by its entry number).
    bool knowsDays = false, knowsCounterparty = false;
    String bookingDay, statementBookingDay, valueDay, account, name, acctSvcrRef, ntryRef;

    /** The columns every look-up of booked entries reads, from transakcija t, bizpisek b and the
        counterparty's account and party. */
    static constexpr const char* kColumns =
        "SELECT t.id AS id,t.bizpisek AS bizpisek,t.bankref AS bankref,t.sklic AS sklic,t.oznaka AS oznaka,t.datum AS datum,"
        "t.breme AS breme,t.dobro AS dobro,b.oznaka AS izpisek,b.datum AS izpisekdatum,i.iban AS racun,s.ime AS ime "
        "FROM transakcija AS t JOIN bizpisek AS b ON b.id=t.bizpisek LEFT JOIN iban AS i ON i.id=t.iban "
        "LEFT JOIN stranka AS s ON s.id=i.stranka ";

    static StoredEntry of (const juce::XmlElement& row)
    {
        StoredEntry s;
        s.id = row.getIntAttribute ("id");
        s.statementId = row.getIntAttribute ("bizpisek");
        s.statement = row.getStringAttribute ("izpisek");
        s.statementDay = row.getStringAttribute ("izpisekdatum").substring (0, 10);
        const auto breme = Amount::fromColumn (row, "breme"), dobro = Amount::fromColumn (row, "dobro");
        s.debit = breme != Amount();
        s.amount = s.debit ? breme : dobro;
        s.day = row.getStringAttribute ("datum").substring (0, 10);
        s.ref = normaliseReference (row.getStringAttribute ("sklic"));
        s.text = row.getStringAttribute ("oznaka");
        s.payer = row.getStringAttribute ("ime");
        const auto key = juce::StringArray::fromTokens (row.getStringAttribute ("bankref"), "\x1f", {});
        const auto& kind = key[0];
        if (kind == "E" && key.size() == 14)
        {
            s.day = key[3];
            s.bookingDay = key[4];
            s.statementBookingDay = key[4].isNotEmpty() ? key[4] : key[5];
            s.valueDay = key[6];
            s.account = key[7];
            s.name = key[8];
            s.ref = key[9];
            s.acctSvcrRef = key[10];
            s.ntryRef = key[11];
            s.text = key[13];
            s.knowsDays = s.knowsCounterparty = true;
            if (s.name.isNotEmpty())
                s.payer = s.name;
        }
        else if (kind == "F" && key.size() == 6)
        {
            // The values as the file wrote them, whatever a window did to the columns since.
            s.ref = normaliseReference (key[1]);
            s.text = key[4];
            s.day = key[5].substring (0, 10);
        }
        else if (kind == "N" && key.size() == 9)
        {
            s.ntryRef = key[1];
            s.bookingDay = key[2];
            s.valueDay = key[3];
            s.account = key[4];
            s.name = key[5];
            s.knowsCounterparty = true;
        }
        else if (kind == "A" && key.size() == 5)
            s.acctSvcrRef = Banka::bankReference (key[1]);
        else if (kind == "B" && key.size() == 6)
        {
            s.acctSvcrRef = Banka::bankReference (key[1]);
            s.ntryRef = key[2];
        }
        return s;
    }

    Banka::Resembled shown() const
    {
        Banka::Resembled r;
        r.transactionId = id;
        r.statement = statement;
        r.statementDay = statementDay;
        r.day = day;
        r.payer = payer;
        r.ref = ref;
        r.text = text;
        r.debit = debit;
        r.amount = amount;
        return r;
    }
};

enum class Agreement
{
    none,
    part,   // the same payment or another alike: for the person to say
    full    // the entry booked before
};

/** How far a read entry agrees with a booked one. On its own statement (exported again) the
    entry's number counts too, and the booking day as written, since the statement's day is the
    statement's to agree on; on another statement the day the bank booked it on, which is its
    statement's when the file gives none, unless the bank's own reference on both names it. The
    bank's references count only where both carry them. In part: the same side, amount, days and
    reference, and the counterparty at least by its account or its name, with another text or
    another name or account beside the one that agrees. */
Agreement agreement (const Banka::Item& item, const StoredEntry& s, bool sameStatement)
{
    if (s.debit != item.debit || s.amount != item.amount || s.day != item.day || s.ref != item.ref)
        return Agreement::none;
    const auto conflicting = [] (const String& a, const String& b) { return a.isNotEmpty() && b.isNotEmpty() && a != b; };
    const bool namedAlike = item.acctSvcrRef.isNotEmpty() && item.acctSvcrRef == s.acctSvcrRef;
    bool daysAgree = true;
    if (s.knowsDays || s.bookingDay.isNotEmpty() || s.valueDay.isNotEmpty())
    {
        daysAgree = s.valueDay == item.valueDay;
        if (sameStatement)
            daysAgree = daysAgree && s.bookingDay == item.bookingDay;
        else if (! namedAlike)
            daysAgree = daysAgree && s.knowsDays
                        && s.statementBookingDay == (item.bookingDay.isNotEmpty() ? item.bookingDay : item.statementDay);
    }
    else if (! sameStatement && ! namedAlike)
        // A row an earlier version booked without its days, met on another statement: only the
        // bank's own reference tells it is the same entry.
        daysAgree = false;
    if (! daysAgree)
        return Agreement::none;

    // References the bank gave both, and gave otherwise, tell two entries apart.
    if (conflicting (item.acctSvcrRef, s.acctSvcrRef) || (sameStatement && conflicting (item.ntryRef, s.ntryRef)))
        return Agreement::none;
    const bool accountAgrees = ! s.knowsCounterparty || s.account == item.counterparty;
    const bool nameAgrees = ! s.knowsCounterparty || s.name == item.trIme;
    if (accountAgrees && nameAgrees && s.text == item.opis)
        return Agreement::full;
    const bool counterpartyInPart = (accountAgrees && item.counterparty.isNotEmpty()) || (nameAgrees && item.trIme.isNotEmpty())
                                    || (item.counterparty.isEmpty() && item.trIme.isEmpty() && accountAgrees && nameAgrees);
    return counterpartyInPart ? Agreement::part : Agreement::none;
}

std::vector<StoredEntry> entriesOn (Writer& write, int statementId)
{
    std::vector<StoredEntry> entries;
    if (auto* rows = write.rows (String (StoredEntry::kColumns) + "WHERE t.bizpisek=? ORDER BY t.id", { statementId }))
        for (auto* row : rows->getChildIterator())
            entries.push_back (StoredEntry::of (*row));
    return entries;
}

/** The rows of one statement, found by side, amount and day (no other row can agree with an
    entry), each taken for one entry at most: of two equal payments the second is one of its own
    when only one row is there. */
class StatementRows
{
public:
    explicit StatementRows (std::vector<StoredEntry> stored) : rows (std::move (stored)), taken (rows.size(), false)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            index[valueKey (rows[i].debit, rows[i].amount, rows[i].day)].push_back (i);
    }

    /** The first row not taken yet that is the entry exported again, now taken; null for none. */
    const StoredEntry* take (const Banka::Item& item)
    {
        for (auto i : candidates (item))
            if (! taken[i] && agreement (item, rows[i], true) == Agreement::full)
            {
                taken[i] = true;
                return &rows[i];
            }
        return nullptr;
    }

    /** The rows not taken that agree with the entry in part. */
    std::vector<const StoredEntry*> inPart (const Banka::Item& item) const
    {
        std::vector<const StoredEntry*> out;
        for (auto i : candidates (item))
            if (! taken[i] && agreement (item, rows[i], true) == Agreement::part)
                out.push_back (&rows[i]);
        return out;
    }

    bool allTaken() const { return std::all_of (taken.begin(), taken.end(), [] (bool t) { return t; }); }
    bool empty() const { return rows.empty(); }

private:
    static String valueKey (bool debit, Amount amount, const String& day) { return String (debit ? "D" : "C") + String (amount.hundredths()) + "/" + day; }

    std::vector<size_t> candidates (const Banka::Item& item) const
    {
        const auto found = index.find (valueKey (item.debit, item.amount, item.day));
        return found != index.end() ? found->second : std::vector<size_t>();
    }

    std::vector<StoredEntry> rows;
    std::vector<bool> taken;
    std::map<String, std::vector<size_t>> index;
};

/** The entries booked on the other statements of an own account that share a side, amount and
    day with one of a statement's entries, and those an earlier version stored under the bank's
    reference of one. Only the file's own keys are looked up, a few hundred at a time, through the
    index of the stored keys, so the work does not grow with the years of entries an account
    holds. */
class BookedAlike
{
public:
    void read (Writer& write, const std::vector<Banka::Item>& items, int account, int statementId)
    {
        std::set<String> prefixSet, keySet;
        for (const auto& item : items)
        {
            prefixSet.insert (item.factsPrefix());
            for (const auto& key : item.earlierKeys())
                keySet.insert (key);
        }
        const std::vector<String> prefixes (prefixSet.begin(), prefixSet.end());
        constexpr size_t kRangesPerLookUp = 200;
        for (size_t from = 0; from < prefixes.size(); from += kRangesPerLookUp)
        {
            std::vector<BoundValue> values { account, statementId };
            String ranges;
            for (size_t i = from; i < std::min (prefixes.size(), from + kRangesPerLookUp); ++i)
            {
                ranges << (i == from ? "" : " OR ") << "(t.bankref>=? AND t.bankref<?)";
                values.push_back (prefixes[i]);
                // Every key of the prefix sorts below it with the separator raised by one.
                values.push_back (prefixes[i].dropLastCharacters (1) + "\x20");
            }
            add (write.rows (String (StoredEntry::kColumns) + "WHERE b.iban=? AND t.bizpisek<>? AND (" + ranges + ")", values));
        }
        juce::StringArray keys;
        for (const auto& key : keySet)
            keys.add (key);
        Writer::forEachBatch (
            keys,
            [&] (const String& marks, std::vector<BoundValue> values) {
                add (write.rows (String (StoredEntry::kColumns) + "WHERE b.iban=? AND t.bizpisek<>? AND t.bankref IN (" + marks + ")", values));
            },
            { account, statementId });
    }

    /** The booked entries alike to `item`. */
    std::vector<const StoredEntry*> of (const Banka::Item& item) const
    {
        std::set<size_t> found;
        const auto collect = [&] (const std::map<String, std::vector<size_t>>& index, const String& key) {
            if (const auto hit = index.find (key); hit != index.end())
                found.insert (hit->second.begin(), hit->second.end());
        };
        collect (byPrefix, item.factsPrefix());
        for (const auto& key : item.earlierKeys())
            collect (byKey, key);
        std::vector<const StoredEntry*> out;
        for (auto i : found)
            out.push_back (&entries[i]);
        return out;
    }

private:
    void add (juce::XmlElement* rows)
    {
        if (rows == nullptr)
            return;
        for (auto* row : rows->getChildIterator())
            if (ids.insert (row->getIntAttribute ("id")).second)
            {
                entries.push_back (StoredEntry::of (*row));
                const auto key = row->getStringAttribute ("bankref");
                const auto fields = juce::StringArray::fromTokens (key, "\x1f", {});
                if (fields[0] == "E")
                    byPrefix["E\x1f" + fields[1] + "\x1f" + fields[2] + "\x1f" + fields[3] + "\x1f"].push_back (entries.size() - 1);
                else
                    byKey[key].push_back (entries.size() - 1);
            }
    }

    std::vector<StoredEntry> entries;
    std::set<int> ids;
    std::map<String, std::vector<size_t>> byPrefix, byKey;
};

struct StoredStatement
{
    int id = 0;
    String oznaka, day;
    bool hasFacts = false;
    String electronicNumber, legalNumber, periodFrom, periodTo, opening, closing;

    static StoredStatement of (const juce::XmlElement& row)
    {
        StoredStatement s;
        s.id = row.getIntAttribute ("id");
        s.oznaka = row.getStringAttribute ("oznaka");
        s.day = row.getStringAttribute ("datum").substring (0, 10);
        const auto facts = juce::StringArray::fromTokens (row.getStringAttribute ("bankref"), "\x1f", {});
        if (facts.size() == 7 && facts[0] == "S")
        {
            s.hasFacts = true;
            s.electronicNumber = facts[1];
            s.legalNumber = facts[2];
            s.periodFrom = facts[3];
            s.periodTo = facts[4];
            s.opening = facts[5];
            s.closing = facts[6];
        }
        return s;
    }
};

String cents (const std::optional<Amount>& a) { return a ? String (a->hundredths()) : String(); }

/** Days between two "%Y-%m-%d" texts; a large number when either is missing. */
int daysBetween (const String& a, const String& b)
{
    if (a.length() < 10 || b.length() < 10)
        return a == b ? 0 : 1000;
    const auto dayOf = [] (const String& t) {
        return juce::Time (t.substring (0, 4).getIntValue(), t.substring (5, 7).getIntValue() - 1, t.substring (8, 10).getIntValue(), 12, 0, 0, 0, false);
    };
    return std::abs (juce::roundToInt ((dayOf (a) - dayOf (b)).inDays()));
}
/** The stored statement that is this one, exported before under its label or another, or 0. It
    must be on the same own account, dated within a day (a balance's moment written on Greenwich's
    clock can fall on the next local day), and no fact both keep may differ (the legal number, the
    period, the balances; an electronic number is renumbered by some exports). Then it is the same
    statement when it holds the very same entries, whatever references the bank gave them this
    time; or, holding none, when it is of the same day and either the same balances or the same
    label; or when it is of the same label and day and each of its rows is one of the entries (an
    import of an earlier version stopped part-way). Balances alone never decide: two statements of
    one day can move the same money. */
int bookedStatement (Writer& write, const Banka::Statement& statement, int account)
{
    const auto day = statement.datum.substring (0, 10);
    std::vector<StoredStatement> candidates;
    if (auto* rows = write.rows ("SELECT id,oznaka,datum,bankref FROM bizpisek WHERE iban=? AND substr(datum,1,10) BETWEEN date(?,'-1 day') AND date(?,'+1 day')",
                                 { account, day, day }))
        for (auto* row : rows->getChildIterator())
            candidates.push_back (StoredStatement::of (*row));
    if (day.isEmpty())
        if (auto* rows = write.rows ("SELECT id,oznaka,datum,bankref FROM bizpisek WHERE iban=? AND oznaka=? AND IFNULL(datum,'')=''",
                                     { account, statement.oznaka }))
            for (auto* row : rows->getChildIterator())
                candidates.push_back (StoredStatement::of (*row));
    // The row an earlier version would have found (same label and day) first, then the nearest.
    std::stable_sort (candidates.begin(), candidates.end(), [&] (const StoredStatement& a, const StoredStatement& b) {
        const auto rank = [&] (const StoredStatement& s) { return (s.oznaka == statement.oznaka && s.day == day ? 0 : 1) * 10 + daysBetween (s.day, day); };
        return rank (a) != rank (b) ? rank (a) < rank (b) : a.id < b.id;
    });

    const auto opening = cents (statement.opening), closing = cents (statement.closing);
    for (const auto& stored : candidates)
    {
        const auto differs = [] (const String& mine, const String& kept) { return mine.isNotEmpty() && kept.isNotEmpty() && mine != kept; };
        if (differs (statement.legalNumber, stored.legalNumber) || differs (statement.periodFrom, stored.periodFrom)
            || differs (statement.periodTo, stored.periodTo) || differs (opening, stored.opening) || differs (closing, stored.closing))
            continue;
        const auto same = [] (const String& mine, const String& kept) { return mine.isNotEmpty() && mine == kept; };
        const bool sameDay = daysBetween (stored.day, day) == 0;
        const bool sameLabel = stored.oznaka == statement.oznaka;
        StatementRows rows (entriesOn (write, stored.id));
        if (statement.items.empty() && rows.empty())
        {
            if (sameDay && ((same (opening, stored.opening) && same (closing, stored.closing)) || sameLabel))
                return stored.id;
            continue;
        }
        bool allItems = true;
        for (const auto& item : statement.items)
            allItems = rows.take (item) != nullptr && allItems;
        if (rows.allTaken() && (allItems || (sameLabel && sameDay)))
            return stored.id;
    }
    return 0;
}

std::vector<int> ownAccountsOf (Writer& write, const std::vector<Banka::Statement>& statements)
{
    std::vector<int> accounts;
    for (const auto& statement : statements)
    {
        const int account = statement.ownIban.isEmpty() ? 0 : write.idOf ("SELECT id FROM iban WHERE iban=?", { statement.ownIban });
        if (account < 1)
            return {};
        accounts.push_back (account);
    }
    return accounts;
}

/** One entry booked or skipped: the count moves by the entries read up to it. */
void showEntryDone (const Banka::Item& item, int entryNumber, int& lastEntry, int* count, int total, Banka::Progress* progress)
{
    if (count != nullptr)
        *count += item.ntry - lastEntry;
    lastEntry = item.ntry;
    if (progress != nullptr)
    {
        progress->setProgress (total > 0 && count != nullptr ? (double) *count / (double) total : -1.0);
        progress->setStatusMessage (String (entryNumber) + ".\"" + item.opis + "\" " + TRANS ("ImportBank_trIme") + item.trIme);
    }
}
} // namespace

void Banka::saveNakazila (int* count, int total, Progress* progress)
{
    if (statements.empty())
    {
        log ("saveNakazila", "ERROR: izpisek je null");
        return;
    }

    std::vector<Statement> booking = statements;
    std::vector<Suspect> left;
    juce::Array<int> ids;
    SQLtoXml db;
    {
        DbTransaction transaction;
        try
        {
            if (! transaction.isActive())
            {
                if (transaction.wasLocked())
                    throw myexceptions::BankaException (String (kContext) + "*" + DbTransaction::kBusy + "*" + izpisekFile.getFullPathName());
                Writer::fail ("no transaction: " + transaction.getLastError());
            }
            Writer write (db);

            // Every statement's own account first, against the stored rows: a file that names
            // one not registered changes nothing.
            const auto ownAccounts = ownAccountsOf (write, booking);
            if (ownAccounts.size() != booking.size())
            {
                transaction.rollback();
                throw myexceptions::BankaException (String (kContext) + "*" + kNoAccount);
            }

            write.findAccounts (booking);
            int entryNumber = 0;
            // Rows of other statements this import took for entries it read: each stands for one.
            std::set<int> taken;
            for (size_t n = 0; n < booking.size(); ++n)
            {
                auto& statement = booking[n];
                const bool otherCurrency = statement.currency.isNotEmpty() && statement.currency != kAccountCurrency;
                if (otherCurrency)
                {
                    log ("saveNakazila", "izpisek " + statement.oznaka + " v valuti " + statement.currency + " ni vknjizen");
                    if (count != nullptr)
                        *count += statement.entries;
                    continue;
                }

                statement.id = bookedStatement (write, statement, ownAccounts[n]);
                statement.bookedBefore = statement.id > 0;
                log ("setIzpisek", "takih izpiskov je:" + String (statement.bookedBefore ? 1 : 0));

                // The rows of the statement exported before, each taken for one entry.
                std::vector<StoredEntry> booked;
                if (statement.bookedBefore)
                {
                    log ("setIzpisek", "Izpisek z oznako " + statement.oznaka + " ze obstaja v bazi.");
                    log ("setIzpisek", "Njegov ID je " + String (statement.id));
                    booked = entriesOn (write, statement.id);
                }
                else
                {
                    statement.id = write.insert ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban,bankref) VALUES (?,?,?,?,?)",
                                                 { statement.oznaka, statement.datum, DateTime().toString(), ownAccounts[n], statement.identity() });
                    log ("setIzpisek", "End");
                }
                ids.add (statement.id);
                StatementRows own (std::move (booked));
                BookedAlike alike;
                alike.read (write, statement.items, ownAccounts[n], statement.id);
                std::map<String, int> sameFacts;
                for (const auto& item : statement.items)
                    ++sameFacts[item.factsKey()];

                int lastEntry = 0;
                std::vector<std::vector<BoundValue>> newRows;
                for (size_t i = 0; i < statement.items.size(); ++i)
                {
                    const auto& item = statement.items[i];
                    const auto breme = item.debit ? item.amount : Amount();
                    const auto dobro = item.debit ? Amount() : item.amount;

                    const StoredEntry* bookedAs = own.take (item);
                    std::vector<Resembled> resembles;
                    if (bookedAs == nullptr)
                    {
                        for (const auto* row : own.inPart (item))
                            resembles.push_back (row->shown());
                        // On another statement: the one entry whose facts all agree and that no
                        // other entry of this import took; several, one taken, or one agreeing
                        // only in part are for the person to tell.
                        std::vector<const StoredEntry*> full, part;
                        for (const auto* a : alike.of (item))
                        {
                            const auto how = agreement (item, *a, false);
                            if (how == Agreement::full)
                                full.push_back (a);
                            else if (how == Agreement::part)
                                part.push_back (a);
                        }
                        if (full.size() == 1 && resembles.empty() && taken.count (full.front()->id) == 0)
                        {
                            bookedAs = full.front();
                            taken.insert (bookedAs->id);
                        }
                        else
                            for (const auto* list : { &full, &part })
                                for (const auto* a : *list)
                                    resembles.push_back (a->shown());
                    }

                    if (bookedAs != nullptr)
                    {
                        log ("saveNakazila", "transakcija ze obstaja:" + item.opis);
                        ++statement.skipped;
                        statement.recognisedAt.add (entryText (item.debit, item.amount, item.trIme, item.ref) + ": " + TRANS ("ImportBank_prej")
                                                    + bookedAs->statement + " " + bookedAs->statementDay);
                    }
                    else if (! resembles.empty())
                    {
                        log ("saveNakazila", "transakcija je podobna knjizeni, za odlocitev:" + item.opis);
                        ++statement.left;
                        Suspect suspect;
                        suspect.outcome = (int) n;
                        suspect.statementId = statement.id;
                        suspect.ownAccount = ownAccounts[n];
                        suspect.sameInStatement = sameFacts[item.factsKey()];
                        suspect.statement = statement.oznaka;
                        suspect.statementDay = statement.datum.substring (0, 10);
                        suspect.item = item;
                        suspect.resembles = std::move (resembles);
                        left.push_back (std::move (suspect));
                    }
                    else
                    {
                        const int account = write.accountFor (item);
                        newRows.push_back ({ statement.id, item.opis, item.day, item.ref, breme, dobro, account, item.factsKey() });
                        ++statement.booked;
                    }

                    // Progress follows the statement's entries, which the summary counted.
                    const bool lastOfEntry = i + 1 == statement.items.size() || statement.items[i + 1].ntry != item.ntry;
                    if (lastOfEntry)
                        showEntryDone (item, ++entryNumber, lastEntry, count, total, progress);
                }
                write.insertEach ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(?,?,?,?,?,?,?,?)", newRows);
                // Entries not booked at all (another currency) after the last booked one.
                if (count != nullptr)
                    *count += statement.entries - lastEntry;
            }
            if (! transaction.commit())
                Writer::fail ("commit failed: " + transaction.getLastError());
        }
        catch (const Writer::Failed&)
        {
            transaction.rollback();
            throw myexceptions::BankaException (String (kContext) + "*" + kNotWritten + "*" + izpisekFile.getFullPathName());
        }
    }
    statements = std::move (booking);
    suspects = std::move (left);
    izpisekIds = ids;
    izpisekId = ids.isEmpty() ? 0 : ids.getFirst();
    makeReport();
    log ("saveNakazila", "booked " + String (getBooked()) + ", skipped " + String (getSkipped()) + ", left " + String (suspects.size()));
}

void Banka::makeReport()
{
    outcomes.clear();
    for (const auto& s : statements)
    {
        auto& outcome = outcomes.emplace_back();
        outcome.name = s.oznaka + " " + s.datum.substring (0, 10) + " " + groupByFour (s.ownIban) + ": ";
        if (s.currency.isNotEmpty() && s.currency != kAccountCurrency)
        {
            outcome.counted = false;
            outcome.notes.add (TRANS ("ImportBank_valutaIzpiska") + s.currency + ", " + TRANS ("ImportBank_neknjizenih") + String (s.entries));
            continue;
        }
        outcome.booked = s.booked;
        outcome.recognised = s.skipped;
        outcome.left = s.left;
        outcome.asked = s.left > 0;
        outcome.recognisedAt = s.recognisedAt;
        for (const auto& [currency, n] : s.foreignEntries)
            outcome.notes.add (TRANS ("ImportBank_valutaPostavk") + currency + ", " + TRANS ("ImportBank_neknjizenih") + String (n));
        if (s.undated > 0)
            outcome.notes.add (TRANS ("ImportBank_brezDatuma") + String (s.undated));
        if (s.opening && s.closing && *s.opening + s.movement != *s.closing)
            outcome.notes.add (TRANS ("ImportBank_stanje") + (*s.opening + s.movement - *s.closing).toSql());
    }
}

juce::StringArray Banka::Outcome::lines() const
{
    juce::StringArray out;
    if (counted)
    {
        auto counts = name + TRANS ("ImportBank_novih") + String (booked) + ", " + TRANS ("ImportBank_zeobstaja") + String (recognised);
        if (asked)
            counts << ", " << TRANS ("ImportBank_pusceno") << String (left);
        out.add (counts);
    }
    for (const auto& line : recognisedAt)
        out.add (name + line);
    for (const auto& note : notes)
        out.add (name + note);
    return out;
}

juce::StringArray Banka::getReport() const
{
    juce::StringArray out;
    for (const auto& outcome : outcomes)
        out.addArray (outcome.lines());
    return out;
}

std::vector<bool> Banka::bookLeft (const std::vector<Suspect>& chosen)
{
    std::vector<bool> booked (chosen.size(), false);
    if (chosen.empty())
        return booked;
    SQLtoXml db;
    DbTransaction transaction;
    try
    {
        if (! transaction.isActive())
        {
            if (transaction.wasLocked())
                throw myexceptions::BankaException (String (kContext) + "*" + DbTransaction::kBusy);
            Writer::fail ("no transaction: " + transaction.getLastError());
        }
        Writer write (db);
        for (size_t i = 0; i < chosen.size(); ++i)
        {
            const auto& suspect = chosen[i];
            const auto& item = suspect.item;
            // Against the stored rows: the statement is still the own account's, and it does not
            // hold the entry yet as often as the file has it (another workstation, or a second word).
            if (write.idOf ("SELECT id FROM bizpisek WHERE id=? AND iban=?", { suspect.statementId, suspect.ownAccount }) != suspect.statementId)
                Writer::fail ("statement " + String (suspect.statementId) + " is gone");
            const auto key = item.factsKey();
            auto* held = write.rows ("SELECT COUNT(*) AS n FROM transakcija WHERE bizpisek=? AND bankref=?", { suspect.statementId, key });
            const int already = held != nullptr && held->getFirstChildElement() != nullptr ? held->getFirstChildElement()->getIntAttribute ("n") : 0;
            if (already >= suspect.sameInStatement)
            {
                log ("bookLeft", "transakcija je ze knjizena:" + item.opis);
                continue;
            }
            write.insert ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(?,?,?,?,?,?,?,?)",
                          { suspect.statementId, item.opis, item.day, item.ref, item.debit ? item.amount : Amount(),
                            item.debit ? Amount() : item.amount, write.accountFor (item), key });
            booked[i] = true;
        }
        if (! transaction.commit())
            Writer::fail ("commit failed: " + transaction.getLastError());
    }
    catch (const Writer::Failed&)
    {
        transaction.rollback();
        throw myexceptions::BankaException (String (kContext) + "*" + kNotWritten);
    }
    return booked;
}
