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
        const auto iban = normaliseIban (item.trIban.isNotEmpty() ? item.trIban : item.trOther);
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

    template <typename ValuesKey>
    bool holds (const String& bankKey, ValuesKey valuesKeyOf)
    {
        if (! keys.empty())
        {
            const auto stored = keys.find (bankKey);
            if (stored != keys.end() && ++seenKeys[bankKey] <= stored->second)
                return true;
        }
        if (values.empty())
            return false;
        const auto valuesKey = valuesKeyOf();
        const auto stored = values.find (valuesKey);
        return stored != values.end() && ++seenValues[valuesKey] <= stored->second;
    }
};

/** The entries the bank named that are booked on one own account, and on which statements: such
    an entry found again on another statement (the same statement exported anew, a statement of
    another period repeating it) is booked already. Read once per account and import, inside the
    import's transaction; what this import books joins it. */
class AccountEntries
{
public:
    bool onAnotherStatement (Writer& write, int account, const String& bankKey, int statementId)
    {
        if (! bankKey.startsWith (Banka::kBankKeyPrefix))
            return false;
        const auto& statements = keysOf (write, account)[bankKey];
        return std::any_of (statements.begin(), statements.end(), [statementId] (int id) { return id != statementId; });
    }

    void add (Writer& write, int account, const String& bankKey, int statementId)
    {
        if (bankKey.startsWith (Banka::kBankKeyPrefix))
            keysOf (write, account)[bankKey].insert (statementId);
    }

private:
    std::map<String, std::set<int>>& keysOf (Writer& write, int account)
    {
        auto [known, isNew] = accounts.try_emplace (account);
        if (isNew)
            if (auto* rows = write.rows ("SELECT t.bankref AS bankref,t.bizpisek AS bizpisek FROM transakcija AS t "
                                         "JOIN bizpisek AS b ON b.id=t.bizpisek WHERE b.iban=? AND substr(t.bankref,1,2)=?",
                                         { account, String (Banka::kBankKeyPrefix) }))
                for (auto* row : rows->getChildIterator())
                    known->second[row->getStringAttribute ("bankref")].insert (row->getIntAttribute ("bizpisek"));
        return known->second;
    }

    std::map<int, std::map<String, std::set<int>>> accounts;
};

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

                // The statement is its label, its date and its account.
                statement.id = write.idOf ("SELECT id FROM bizpisek WHERE oznaka=? AND datum=? AND iban=?",
                                           { statement.oznaka, statement.datum, ownAccounts[n] });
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
                    statement.id = write.insert ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES (?,?,?,?)",
                                                 { statement.oznaka, statement.datum, DateTime().toString(), ownAccounts[n] });
                    log ("setIzpisek", "End");
                }
                ids.add (statement.id);

                int lastEntry = 0;
                for (size_t i = 0; i < statement.items.size(); ++i)
                {
                    const auto& item = statement.items[i];
                    const auto breme = item.debit ? item.amount : Amount();
                    const auto dobro = item.debit ? Amount() : item.amount;
                    const bool bookedBefore = booked.holds (item.bankKey, [&] { return rowKey (item.ref, breme, dobro, item.opis, item.day); })
                                              || accountEntries.onAnotherStatement (write, ownAccounts[n], item.bankKey, statement.id);
                    if (bookedBefore)
                    {
                        log ("saveNakazila", "transakcija ze obstaja:" + item.opis);
                        ++statement.skipped;
                    }
                    else
                    {
                        const int account = write.accountFor (item);
                        write.insert ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(?,?,?,?,?,?,?,?)",
                                      { statement.id, item.opis, item.day, item.ref, breme, dobro, account, item.bankKey });
                        accountEntries.add (write, ownAccounts[n], item.bankKey, statement.id);
                        ++statement.booked;
                    }

                    // Progress follows the statement's entries, which the summary counted.
                    const bool lastOfEntry = i + 1 == statement.items.size() || statement.items[i + 1].ntry != item.ntry;
                    if (lastOfEntry)
                        showEntryDone (item, ++entryNumber, lastEntry, count, total, progress);
                }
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
