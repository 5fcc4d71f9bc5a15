// Booking a read statement file: its statements, transactions, accounts, banks and parties in one
// transaction, and the report of what was booked. The reading is in Banka.cpp, the recognition of
// what was booked before in BookedEntries.cpp.
#include "bank/Banka.h"
#include "bank/BookedEntries.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/PaymentReferences.h"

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

    /** rows() for the recognition of what was booked before: a failed look-up stops the booking. */
    booked::LookUp lookUp()
    {
        return [this] (const String& sql, const std::vector<BoundValue>& values) { return rows (sql, values); };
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
        booked::forEachBatch (wanted, [this] (const String& marks, std::vector<BoundValue> values) {
            if (auto* found = rows ("SELECT MIN(id) AS id,iban FROM iban WHERE iban IN (" + marks + ") GROUP BY iban", values))
                for (auto* row : found->getChildIterator())
                    accounts[row->getStringAttribute ("iban")] = row->getIntAttribute ("id");
        });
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

                statement.id = booked::bookedStatement (write.lookUp(), statement, ownAccounts[n]);
                statement.bookedBefore = statement.id > 0;
                log ("setIzpisek", "takih izpiskov je:" + String (statement.bookedBefore ? 1 : 0));

                // The rows of the statement exported before, each taken for one entry.
                std::vector<booked::StoredEntry> bookedRows;
                if (statement.bookedBefore)
                {
                    log ("setIzpisek", "Izpisek z oznako " + statement.oznaka + " ze obstaja v bazi.");
                    log ("setIzpisek", "Njegov ID je " + String (statement.id));
                    bookedRows = booked::entriesOn (write.lookUp(), statement.id);
                }
                else
                {
                    statement.id = write.insert ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban,bankref) VALUES (?,?,?,?,?)",
                                                 { statement.oznaka, statement.datum, DateTime().toString(), ownAccounts[n], statement.identity() });
                    log ("setIzpisek", "End");
                }
                ids.add (statement.id);
                booked::StatementRows own (std::move (bookedRows));
                booked::BookedAlike alike;
                alike.read (write.lookUp(), statement.items, ownAccounts[n], statement.id);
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

                    const booked::StoredEntry* bookedAs = own.take (item);
                    std::vector<Resembled> resembles;
                    if (bookedAs == nullptr)
                    {
                        for (const auto* row : own.inPart (item))
                            resembles.push_back (row->shown());
                        // On another statement: the one entry whose facts all agree and that no
                        // other entry of this import took; several, one taken, or one agreeing
                        // only in part are for the person to tell.
                        std::vector<const booked::StoredEntry*> full, part;
                        for (const auto* a : alike.of (item))
                        {
                            const auto how = booked::agreement (item, *a, false);
                            if (how == booked::Agreement::full)
                                full.push_back (a);
                            else if (how == booked::Agreement::part)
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

std::vector<int> Banka::bookLeft (const std::vector<Suspect>& chosen, juce::StringArray* notBooked)
{
    std::vector<int> booked (chosen.size(), 0);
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
        juce::StringArray lines;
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
                lines.add (entryText (item.debit, item.amount, item.trIme, item.ref) + ": " + TRANS ("ImportBank_zeKnjizena") + suspect.statement
                           + " " + suspect.statementDay);
                continue;
            }
            booked[i] = write.insert ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(?,?,?,?,?,?,?,?)",
                                      { suspect.statementId, item.opis, item.day, item.ref, item.debit ? item.amount : Amount(),
                                        item.debit ? Amount() : item.amount, write.accountFor (item), key });
        }
        if (! transaction.commit())
            Writer::fail ("commit failed: " + transaction.getLastError());
        if (notBooked != nullptr)
            notBooked->addArray (lines);
    }
    catch (const Writer::Failed&)
    {
        transaction.rollback();
        throw myexceptions::BankaException (String (kContext) + "*" + kNotWritten);
    }
    return booked;
}
