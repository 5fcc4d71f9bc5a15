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

/** The transactions a statement booked before, by the bank's key and by their values, and how
    many of each this import has met: the k-th of several identical entries was booked before
    only when k such rows are stored. */
struct BookedRows
{
    std::map<String, int> keys, values, seenKeys, seenValues;

    void read (Writer& write, int statementId)
    {
        if (auto* rows = write.rows ("SELECT sklic,breme,dobro,oznaka,datum,bankref FROM transakcija WHERE bizpisek=?", { statementId }))
            for (auto* row : rows->getChildIterator())
            {
                if (row->hasAttribute ("bankref") && row->getStringAttribute ("bankref").isNotEmpty())
                    ++keys[row->getStringAttribute ("bankref")];
                else
                    // Rows of earlier imports keep the reference as the file wrote it.
                    ++values[Banka::rowKey (normaliseReference (row->getStringAttribute ("sklic")), Amount::fromColumn (*row, "breme"),
                                            Amount::fromColumn (*row, "dobro"), row->getStringAttribute ("oznaka"),
                                            row->getStringAttribute ("datum"))];
            }
    }

    /** Whether the item is one of these rows: by the key it is stored under now, by the one an
        earlier version stored, or by its values. */
    bool holds (const Banka::Item& item)
    {
        for (const auto* key : { &item.bankKey, &item.earlierKey })
            if (! keys.empty() && key->isNotEmpty())
            {
                const auto stored = keys.find (*key);
                if (stored != keys.end() && ++seenKeys[*key] <= stored->second)
                    return true;
            }
        if (values.empty())
            return false;
        const auto valuesKey = Banka::rowKey (item.ref, item.debit ? item.amount : Amount(), item.debit ? Amount() : item.amount, item.opis, item.day);
        const auto stored = values.find (valuesKey);
        return stored != values.end() && ++seenValues[valuesKey] <= stored->second;
    }

    int rowCount() const
    {
        int n = 0;
        for (const auto* counts : { &keys, &values })
            for (const auto& [key, count] : *counts)
                n += count;
        return n;
    }
};

/** The entries booked on the statements of the own accounts under the keys that name an entry on
    any statement: such an entry found again on another statement (the same statement exported
    anew, a statement of another period repeating it) is booked already. Only the keys of the
    file's own entries are looked up, through the index of the stored keys, so the work does not
    grow with the years of entries an account holds; what this import books joins them. */
class AccountEntries
{
public:
    /** Looks up every key of the statements' entries that names an entry across statements. */
    void read (Writer& write, const std::vector<Banka::Statement>& statements, const std::vector<int>& ownAccounts)
    {
        std::map<int, std::set<String>> wanted;
        for (size_t n = 0; n < statements.size(); ++n)
            for (const auto& item : statements[n].items)
                for (const auto& key : item.acrossStatements)
                    wanted[ownAccounts[n]].insert (key);
        for (const auto& [account, keys] : wanted)
        {
            juce::StringArray list;
            for (const auto& key : keys)
                list.add (key);
            const int own = account;
            Writer::forEachBatch (
                list,
                [&] (const String& marks, std::vector<BoundValue> values) {
                    if (auto* rows = write.rows ("SELECT t.bankref AS bankref,t.bizpisek AS bizpisek FROM transakcija AS t "
                                                 "JOIN bizpisek AS b ON b.id=t.bizpisek WHERE b.iban=? AND t.bankref IN (" + marks + ")",
                                                 values))
                        for (auto* row : rows->getChildIterator())
                            booked[own][row->getStringAttribute ("bankref")].insert (row->getIntAttribute ("bizpisek"));
                },
                { account });
        }
    }

    bool onAnotherStatement (int account, const Banka::Item& item, int statementId) const
    {
        const auto known = booked.find (account);
        if (known == booked.end())
            return false;
        for (const auto& key : item.acrossStatements)
            if (const auto statements = known->second.find (key); statements != known->second.end())
                if (std::any_of (statements->second.begin(), statements->second.end(), [statementId] (int id) { return id != statementId; }))
                    return true;
        return false;
    }

    void add (int account, const Banka::Item& item, int statementId)
    {
        for (const auto& key : item.acrossStatements)
            booked[account][key].insert (statementId);
    }

private:
    std::map<int, std::map<String, std::set<int>>> booked;
};

/** What a stored statement row says of its statement: its label, day and the facts it kept
    (none for a row of an earlier version). */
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
    clock can fall on the next local day), and no fact both keep may differ (the bank's numbers,
    the period, the balances). Then it is the same statement when the label is the same, or the
    bank's number is, or the balances are and the statement moved money (a period alone tells
    nothing: a bank may give several statements of one period); else
    when it holds the very same entries, on the same day or a day apart when both end on the same
    balance, or it holds none on the same day with the same opening and closing balances. */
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
        if (differs (statement.electronicNumber, stored.electronicNumber) || differs (statement.legalNumber, stored.legalNumber)
            || differs (statement.periodFrom, stored.periodFrom) || differs (statement.periodTo, stored.periodTo)
            || differs (opening, stored.opening) || differs (closing, stored.closing))
            continue;
        const auto same = [] (const String& mine, const String& kept) { return mine.isNotEmpty() && mine == kept; };
        const bool sameBalances = same (opening, stored.opening) && same (closing, stored.closing);
        if (stored.oznaka == statement.oznaka || same (statement.electronicNumber, stored.electronicNumber)
            || same (statement.legalNumber, stored.legalNumber) || (sameBalances && opening != closing))
            return stored.id;

        const bool sameDay = daysBetween (stored.day, day) == 0;
        const bool holdsEntries = ! statement.items.empty();
        if ((holdsEntries && (sameDay || same (closing, stored.closing))) || (sameDay && sameBalances))
        {
            BookedRows rows;
            rows.read (write, stored.id);
            if (rows.rowCount() == (int) statement.items.size())
            {
                const bool all = std::all_of (statement.items.begin(), statement.items.end(), [&rows] (const Banka::Item& item) { return rows.holds (item); });
                if (all)
                    return stored.id;
            }
        }
    }
    return 0;
}

/** The own account of every statement, found by its IBAN; none at all when one is not registered. */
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

            AccountEntries accountEntries;
            accountEntries.read (write, booking, ownAccounts);
            write.findAccounts (booking);
            int entryNumber = 0;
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

                // Rows booked before, counted by the key the file gave them; rows booked before
                // that key was kept, by their values. The k-th of several identical entries is
                // skipped only when k identical rows are there already.
                BookedRows booked;
                if (statement.bookedBefore)
                {
                    log ("setIzpisek", "Izpisek z oznako " + statement.oznaka + " ze obstaja v bazi.");
                    log ("setIzpisek", "Njegov ID je " + String (statement.id));
                    booked.read (write, statement.id);
                }
                else
                {
                    statement.id = write.insert ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban,bankref) VALUES (?,?,?,?,?)",
                                                 { statement.oznaka, statement.datum, DateTime().toString(), ownAccounts[n], statement.identity() });
                    log ("setIzpisek", "End");
                }
                ids.add (statement.id);

                int lastEntry = 0;
                std::vector<std::vector<BoundValue>> newRows;
                for (size_t i = 0; i < statement.items.size(); ++i)
                {
                    const auto& item = statement.items[i];
                    const auto breme = item.debit ? item.amount : Amount();
                    const auto dobro = item.debit ? Amount() : item.amount;
                    const bool bookedBefore = booked.holds (item) || accountEntries.onAnotherStatement (ownAccounts[n], item, statement.id);
                    if (bookedBefore)
                    {
                        log ("saveNakazila", "transakcija ze obstaja:" + item.opis);
                        ++statement.skipped;
                    }
                    else
                    {
                        const int account = write.accountFor (item);
                        newRows.push_back ({ statement.id, item.opis, item.day, item.ref, breme, dobro, account, item.bankKey });
                        accountEntries.add (ownAccounts[n], item, statement.id);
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
    izpisekIds = ids;
    izpisekId = ids.isEmpty() ? 0 : ids.getFirst();
    makeReport();
    log ("saveNakazila", "booked " + String (getBooked()) + ", skipped " + String (getSkipped()));
}

void Banka::makeReport()
{
    report.clear();
    for (const auto& s : statements)
    {
        const auto name = s.oznaka + " " + s.datum.substring (0, 10) + " " + groupByFour (s.ownIban) + ": ";
        if (s.currency.isNotEmpty() && s.currency != kAccountCurrency)
        {
            report.add (name + TRANS ("ImportBank_valutaIzpiska") + s.currency + ", " + TRANS ("ImportBank_neknjizenih") + String (s.entries));
            continue;
        }
        report.add (name + TRANS ("ImportBank_novih") + String (s.booked) + ", " + TRANS ("ImportBank_zeobstaja") + String (s.skipped));
        for (const auto& [currency, n] : s.foreignEntries)
            report.add (name + TRANS ("ImportBank_valutaPostavk") + currency + ", " + TRANS ("ImportBank_neknjizenih") + String (n));
        if (s.undated > 0)
            report.add (name + TRANS ("ImportBank_brezDatuma") + String (s.undated));
        if (s.opening && s.closing && *s.opening + s.movement != *s.closing)
            report.add (name + TRANS ("ImportBank_stanje") + (*s.opening + s.movement - *s.closing).toSql());
    }
}
