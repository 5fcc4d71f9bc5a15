// Booking a read statement file: what was booked before is read and the decisions are made
// without the write lock (setNakazila); inside it the booking checks that nothing was written
// meanwhile and writes its statements, transactions, accounts, banks and parties in one
// transaction, then keeps what was booked for the report (BankaReport.cpp). The reading is in
// Banka.cpp, the recognition of what was booked before in BookedEntries.cpp.
#include "bank/Banka.h"
#include "bank/BookedEntries.h"
#include "bank/BookingWriter.h"
#include "bank/CorrectionWord.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/RacunPlacajBanka.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

using juce::String;
using vindoro::Amount;
using Way = booked::EntryDecision::Way;
using Kind = booked::StatementDecision::Kind;
using bank_booking::Writer;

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
constexpr const char* kInsertTransaction = "INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(?,?,?,?,?,?,?,?)";
constexpr const char* kInsertStatement = "INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban,bankref) VALUES (?,?,?,?,?)";

/** The counterparty's account as stored: its IBAN, or the text of an account named otherwise. */
String accountText (const Banka::Item& item) { return normaliseIban (item.trIban.isNotEmpty() ? item.trIban : item.trOther); }

/** What the booking knows of the counterparties' accounts, banks, parties and countries, read
    before the write lock for the entries it books, and the accounts (with their banks and
    parties) it writes: each new one once, in the order the entries name them. */
class Counterparties
{
public:
    /** Reads the stored accounts the entries name and, where some are new, the banks, parties and
        countries the new ones need, in a few look-ups of many values each. */
    void read (const booked::LookUp& lookUp, const std::vector<const Banka::Item*>& items)
    {
        juce::StringArray wanted, bics;
        // Room for every entry's account at once: grown as they come, the table is laid out anew
        // again and again for a large file.
        accounts.reserve (items.size());
        for (const auto* item : items)
            if (const auto iban = accountText (*item); iban.isNotEmpty() && accounts.emplace (iban, 0).second)
                wanted.add (iban);
        booked::forEachBatch (wanted, [&] (const String& marks, std::vector<BoundValue> values) {
            if (auto* found = lookUp ("SELECT MIN(id) AS id,iban FROM iban WHERE iban IN (" + marks + ") GROUP BY iban", values))
                for (auto* row : found->getChildIterator())
                    accounts[row->getStringAttribute ("iban")] = row->getIntAttribute ("id");
        });
        bool someNew = false;
        for (const auto* item : items)
            if (const auto iban = accountText (*item); iban.isNotEmpty() && accounts[iban] < 1)
            {
                someNew = true;
                if (item->trBic.isNotEmpty() && banks.emplace (item->trBic, 0).second)
                    bics.add (item->trBic);
            }
        if (! someNew)
            return;
        booked::forEachBatch (bics, [&] (const String& marks, std::vector<BoundValue> values) {
            if (auto* found = lookUp ("SELECT MIN(id) AS id,swift FROM banka WHERE swift IN (" + marks + ") GROUP BY swift", values))
                for (auto* row : found->getChildIterator())
                    banks[row->getStringAttribute ("swift")] = row->getIntAttribute ("id");
        });
        // All names at once: a look-up per name would scan the party table each time.
        if (auto* all = lookUp ("SELECT MIN(id) AS id,ime FROM stranka GROUP BY ime", {}))
            for (auto* row : all->getChildIterator())
                parties.emplace (row->getStringAttribute ("ime"), row->getIntAttribute ("id"));
        if (auto* all = lookUp ("SELECT MIN(id) AS id,kratica FROM drzava GROUP BY kratica", {}))
            for (auto* row : all->getChildIterator())
                countries.emplace (row->getStringAttribute ("kratica"), row->getIntAttribute ("id"));
    }

    /** Works out, before the write lock, the accounts the entries name that are not stored yet,
        with their banks and parties (each once, in the order met), and where each entry's
        account will come from. */
    void plan (const std::vector<const Banka::Item*>& items)
    {
        std::unordered_map<String, size_t> newAccountIndex;
        newAccountIndex.reserve (items.size());
        parties.reserve (parties.size() + items.size());
        accountOf.reserve (items.size());
        for (const auto* item : items)
        {
            const auto iban = accountText (*item);
            if (iban.isEmpty() || accounts[iban] > 0)
            {
                accountOf.emplace_back (iban.isEmpty() ? kNone : accounts[iban], 0);
                continue;
            }
            if (const auto known = newAccountIndex.find (iban); known != newAccountIndex.end())
            {
                accountOf.emplace_back (0, known->second);
                continue;
            }
            // A new one stands as -1 - its place among the new ones until it is written.
            int bank = kNone, party = kNone;
            if (item->trBic.isNotEmpty())
            {
                auto& known = banks[item->trBic];
                if (known == 0)
                {
                    known = -1 - (int) newBanks.size();
                    newBanks.push_back ({ kNone, item->trBic });
                }
                bank = known;
            }
            if (item->trIme.isNotEmpty())
            {
                auto found = parties.find (item->trIme);
                if (found == parties.end())
                {
                    const auto code = item->trDrzava.isNotEmpty() ? item->trDrzava : String ("SI");
                    const auto country = countries.find (code);
                    found = parties.emplace (item->trIme, -1 - (int) newParties.size()).first;
                    newParties.push_back ({ item->trIme, item->trIme, item->trUlica,
                                            country != countries.end() && country->second > 0 ? country->second : kHomeCountry,
                                            item->debit ? kSupplier : kCustomer });
                }
                party = found->second;
            }
            newAccountIndex[iban] = newAccounts.size();
            accountOf.emplace_back (0, newAccounts.size());
            newAccounts.push_back ({ iban, party, bank });
        }
    }

    /** Writes what plan() found new and gives each entry's account (the placeholder for none). */
    std::vector<int> write (Writer& write)
    {
        const auto bankIds = write.insertEachWithIds ("banka", "INSERT INTO banka(stranka,swift,active) VALUES(?,?,1)", newBanks);
        const auto partyIds = write.insertEachWithIds ("stranka", "INSERT INTO stranka(ime,dolgoime,ulica,drzava,tipdavka,tipstranke,active) "
                                                                  "VALUES(?,?,?,?,0,?,1)", newParties);
        std::vector<std::vector<BoundValue>> accountRows;
        for (const auto& a : newAccounts)
            accountRows.push_back ({ a.iban, idOf (a.party, partyIds), idOf (a.bank, bankIds) });
        const auto accountIds = write.insertEachWithIds ("iban", "INSERT INTO iban(iban,stranka,banka,active) VALUES(?,?,?,1)", accountRows);
        std::vector<int> out;
        out.reserve (accountOf.size());
        for (const auto& [stored, index] : accountOf)
            out.push_back (stored > 0 ? stored : accountIds[index]);
        return out;
    }

private:
    /** A planned id: stored, or -1 - the place of a row written now. */
    static int idOf (int planned, const std::vector<int>& written) { return planned < 0 ? written[(size_t) (-1 - planned)] : planned; }

    struct NewAccount
    {
        String iban;
        int party, bank;   // planned ids
    };

    // Hashed: every entry of a large file looks its account up, a tree of texts lengthens each look-up.
    std::unordered_map<String, int> accounts, banks, parties, countries;
    std::vector<std::vector<BoundValue>> newBanks, newParties;
    std::vector<NewAccount> newAccounts;
    std::vector<std::pair<int, size_t>> accountOf;   // per entry: a stored account, or the index of a new one
};

/** Entries written between two showings of the progress: its text is made once a batch, not once
    an entry, while the write lock is held. */
constexpr int kEntriesShownAtOnce = 250;

/** The entries up to `item` written or skipped: the count moves by the entries read up to it, and
    the status names that entry. `payerLabel` is the translated label, looked up once per booking
    (a look-up searches the whole translation table). */
void showEntriesDone (const Banka::Item& item, int entryNumber, int& lastEntry, int* count, int total, Banka::Progress* progress,
                      const String& payerLabel)
{
    if (count != nullptr)
        *count += item.ntry - lastEntry;
    lastEntry = item.ntry;
    if (progress != nullptr)
    {
        progress->setProgress (total > 0 && count != nullptr ? (double) *count / (double) total : -1.0);
        progress->setStatusMessage (String (entryNumber) + ".\"" + item.opis + "\" " + payerLabel + item.trIme);
    }
}

bool otherCurrency (const Banka::Statement& statement) { return ! booked::inAccountCurrency (statement); }
} // namespace

//==============================================================================
/** What one booking decided, and what it read to decide it. */
struct Banka::Prepared
{
    booked::Written stamp;                              // what was written when the reads began
    std::vector<int> ownAccounts;                       // per statement, 0 for an account not registered
    booked::FileDecision decided;                       // per statement: what it was compared with, and the decision
    std::vector<const Item*> toBook;                    // every entry to book, in file order
    Counterparties counterparties;
    // Per statement, its transactions as they are written: the statement's row and the account
    // are filled in under the lock.
    std::vector<std::vector<std::vector<BoundValue>>> rows;
    // Once written: each statement's row.
    std::vector<int> rowIds;
    bool written = false;
};

Banka::Banka (juce::File file) : izpisekFile (std::move (file))
{
    read();
}

Banka::~Banka() = default;

void Banka::setNakazila()
{
    if (statements.empty())
        return;
    // What was booked before is read over many pages, which the booking then reads again.
    const DbConnection::LargePageCache manyRows;
    try
    {
        prepared = prepare();
    }
    catch (const Writer::Failed&)
    {
        throw myexceptions::BankaException (String (kContext) + "*" + kNotWritten + "*" + izpisekFile.getFullPathName());
    }
}

std::vector<int> Banka::ownAccountsOf (const std::vector<Statement>& statements)
{
    SQLtoXml db;
    Writer read (db);
    std::vector<int> accounts;
    for (const auto& statement : statements)
        accounts.push_back (statement.ownIban.isEmpty() ? 0 : read.idOf ("SELECT id FROM iban WHERE iban=?", { statement.ownIban }));
    return accounts;
}

std::unique_ptr<Banka::Prepared> Banka::prepare() const
{
    auto p = std::make_unique<Prepared>();
    SQLtoXml db;
    Writer read (db);
    const auto lookUp = read.lookUp();
    p->ownAccounts = ownAccountsOf (statements);
    // Taken before the reads: whatever is written after it changes it.
    p->stamp = booked::writtenStamp (lookUp, statements, p->ownAccounts);
    if (std::find (p->ownAccounts.begin(), p->ownAccounts.end(), 0) != p->ownAccounts.end())
        return p;

    // Everything the file may meet is read first, then the whole file is decided at once.
    p->decided = booked::decide (statements, booked::recall (lookUp, statements, p->ownAccounts));
    for (size_t n = 0; n < statements.size(); ++n)
    {
        const auto& statement = statements[n];
        const auto& d = p->decided.statements[n];
        if (otherCurrency (statement))
            continue;
        log ("setIzpisek", "takih izpiskov je:" + String (d.kind == Kind::fresh ? 0 : 1));
        if (d.stored != nullptr)
            log ("setIzpisek", "Izpisek z oznako " + statement.oznaka + " ze obstaja v bazi. Njegov ID je " + String (d.stored->id));
        for (size_t i = 0; i < statement.items.size(); ++i)
        {
            const auto& item = statement.items[i];
            if (d.entries[i].way == Way::book)
                p->toBook.push_back (&item);
            else if (d.entries[i].way == Way::recognised)
                log ("saveNakazila", "transakcija ze obstaja:" + item.opis);
            else
                log ("saveNakazila", "transakcija je podobna knjizeni, za odlocitev:" + item.opis);
        }
    }
    p->counterparties.read (lookUp, p->toBook);
    p->counterparties.plan (p->toBook);
    for (size_t n = 0; n < statements.size(); ++n)
    {
        auto& rows = p->rows.emplace_back();
        const auto& decisions = p->decided.statements;
        for (size_t i = 0; n < decisions.size() && i < decisions[n].entries.size(); ++i)
            if (const auto& item = statements[n].items[i]; decisions[n].entries[i].way == Way::book)
                rows.push_back ({ 0, item.opis, item.day, item.ref, item.debit ? item.amount : Amount(), item.debit ? Amount() : item.amount, kNone,
                                  item.factsKey (! decisions[n].entries[i].withoutBankReference) });
    }
    return p;
}

void Banka::saveNakazila (int* count, int total, Progress* progress)
{
    writeNakazila (count, total, progress);
    keepBooked();
}

void Banka::writeNakazila (int* count, int total, Progress* progress)
{
    if (statements.empty())
    {
        log ("saveNakazila", "ERROR: izpisek je null");
        return;
    }
    // Read and decided before the write lock, unless the caller holds it already.
    if (prepared == nullptr)
        setNakazila();

    // Many rows written into indexes far larger than the library's default cache.
    const DbConnection::LargePageCache manyRows;
    SQLtoXml db;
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
        // Written meanwhile what the decision read: it no longer holds, so it is read and decided
        // again, now under the lock. Only new accounts, parties or banks: only the counterparties
        // are read again.
        const auto accounts = ownAccountsOf (statements);
        const auto now = booked::writtenStamp (write.lookUp(), statements, accounts, false);
        if (accounts != prepared->ownAccounts || ! prepared->stamp.decisionStands (now, write.lookUp(), accounts))
        {
            log ("saveNakazila", "written meanwhile: read again");
            prepared = prepare();
        }
        else if (now.counterparties != prepared->stamp.counterparties)
        {
            log ("saveNakazila", "written meanwhile: the counterparties read again");
            prepared->counterparties = Counterparties();
            prepared->counterparties.read (write.lookUp(), prepared->toBook);
            prepared->counterparties.plan (prepared->toBook);
        }
        if (std::find (prepared->ownAccounts.begin(), prepared->ownAccounts.end(), 0) != prepared->ownAccounts.end())
        {
            transaction.rollback();
            prepared.reset();
            throw myexceptions::BankaException (String (kContext) + "*" + kNoAccount);
        }
        prepared->rowIds = book (*prepared, count, total, progress);
        if (! transaction.commit())
            Writer::fail ("commit failed: " + transaction.getLastError());
    }
    catch (const Writer::Failed&)
    {
        transaction.rollback();
        prepared.reset();
        throw myexceptions::BankaException (String (kContext) + "*" + kNotWritten + "*" + izpisekFile.getFullPathName());
    }
    prepared->written = true;
}

void Banka::keepBooked()
{
    if (prepared == nullptr || ! prepared->written)
        return;
    record (prepared->decided, prepared->ownAccounts, prepared->rowIds);
    prepared.reset();
    makeReport();
    log ("saveNakazila", "booked " + String (getBooked()) + ", skipped " + String (getSkipped()) + ", left " + String (suspects.size()));
}

namespace
{
/** The statement rows of a booking: a statement of its own gets its row (unless all it would
    hold is left for the person), one known again (or put to the person) stands on the stored
    row, which a later fetch gives its final balances. */
std::vector<int> writeStatementRows (Writer& write, const std::vector<Banka::Statement>& statements,
                                     const std::vector<booked::StatementDecision>& decisions, const std::vector<int>& ownAccounts)
{
    std::vector<int> ids (statements.size(), 0);
    for (size_t n = 0; n < statements.size(); ++n)
    {
        const auto& statement = statements[n];
        const auto& d = decisions[n];
        if (otherCurrency (statement))
            continue;
        if (d.stored != nullptr)
            ids[n] = d.stored->id < 0 ? ids[(size_t) (-1 - d.stored->id)] : d.stored->id;
        // Known again as a statement of this file that got no row: its own row then.
        const bool ownRow = d.kind == Kind::fresh ? d.writesRow() : ids[n] == 0 && d.count (Way::book) > 0;
        if (ownRow)
        {
            ids[n] = write.insert (kInsertStatement, { statement.oznaka, statement.datum, DateTime().toString(), ownAccounts[n], statement.identity() });
            log ("setIzpisek", "End");
        }
        else if (d.takeFacts)
            write.run ("UPDATE bizpisek SET bankref=? WHERE id=?", { statement.identity(), ids[n] });
    }
    return ids;
}
} // namespace

std::vector<int> Banka::book (Prepared& p, int* count, int total, Progress* progress)
{
    SQLtoXml db;
    Writer write (db);
    const auto rowIds = writeStatementRows (write, statements, p.decided.statements, p.ownAccounts);
    const auto accounts = p.counterparties.write (write);
    const auto payerLabel = progress != nullptr ? TRANS ("ImportBank_trIme") : String();
    size_t nextAccount = 0;
    int entryNumber = 0;
    for (size_t n = 0; n < statements.size(); ++n)
    {
        const auto& statement = statements[n];
        if (otherCurrency (statement))
        {
            log ("saveNakazila", "izpisek " + statement.oznaka + " v valuti " + statement.currency + " ni vknjizen");
            if (count != nullptr)
                *count += statement.entries;
            continue;
        }
        auto& rows = p.rows[n];
        for (auto& row : rows)
        {
            row[0] = rowIds[n];
            row[6] = accounts[nextAccount++];
        }
        // Written a batch of entries at a time, each batch followed by the progress, which follows
        // the statement's entries as the summary counted them.
        const auto& decided = p.decided.statements[n].entries;
        int lastEntry = 0, lastShown = 0;
        size_t rowsWritten = 0, rowsDue = 0;
        for (size_t i = 0; i < statement.items.size(); ++i)
        {
            if (decided[i].way == Way::book)
                ++rowsDue;
            if (i + 1 < statement.items.size() && statement.items[i + 1].ntry == statement.items[i].ntry)
                continue;   // a part of an entry: the entry ends with its last part
            ++entryNumber;
            if (statement.items[i].ntry - lastShown < kEntriesShownAtOnce && i + 1 < statement.items.size())
                continue;
            if (rowsDue > rowsWritten)
                write.insertEach (kInsertTransaction, { rows.begin() + (std::ptrdiff_t) rowsWritten, rows.begin() + (std::ptrdiff_t) rowsDue });
            rowsWritten = rowsDue;
            lastShown = statement.items[i].ntry;
            showEntriesDone (statement.items[i], entryNumber, lastEntry, count, total, progress, payerLabel);
        }
        // Entries not booked at all (another currency) after the last booked one.
        if (count != nullptr)
            *count += statement.entries - lastEntry;
    }
    return rowIds;
}

namespace
{
/** The row of a left entry's statement: the one it was read on, or, for a statement the import
    wrote no row for, the row another word wrote meanwhile; 0 for none yet. */
int statementRowOf (Writer& write, const Banka::Suspect& suspect)
{
    if (suspect.statementId > 0)
    {
        if (write.idOf ("SELECT id FROM bizpisek WHERE id=? AND iban=?", { suspect.statementId, suspect.ownAccount }) != suspect.statementId)
            Writer::fail ("statement " + String (suspect.statementId) + " is gone");
        return suspect.statementId;
    }
    return write.idOf ("SELECT id FROM bizpisek WHERE iban=? AND oznaka=? AND datum=? AND bankref=? ORDER BY id",
                       { suspect.ownAccount, suspect.statement, suspect.statementDate, suspect.statementFacts });
}

/** Where the left entry stands booked already, one text (the statement's label and day) per
    row: on its statement's row, or on a statement of the own account with the same day and
    balances, which another export of the statement booked under another label meanwhile. The
    stored statement a statement put to the person whole was shown beside is not one: the word
    to book it says it is another statement. */
juce::StringArray bookedAlready (Writer& write, const Banka::Suspect& suspect, int statementRow)
{
    juce::StringArray where;
    juce::XmlElement own ("ITEM");
    own.setAttribute ("datum", suspect.statementDate);
    own.setAttribute ("bankref", suspect.statementFacts);
    const auto facts = booked::StoredStatement::of (own);
    if (auto* rows = write.rows ("SELECT b.id AS id,b.oznaka AS oznaka,b.datum AS datum,b.bankref AS bankref FROM transakcija AS t "
                                 "JOIN bizpisek AS b ON b.id=t.bizpisek WHERE +b.iban=? AND t.bankref=? ORDER BY t.id",
                                 { suspect.ownAccount, suspect.rowKey() }))
        for (auto* row : rows->getChildIterator())
        {
            const auto stored = booked::StoredStatement::of (*row);
            const bool sameBalances = facts.hasFacts && stored.hasFacts && facts.opening.isNotEmpty() && facts.closing.isNotEmpty()
                                      && stored.opening == facts.opening && stored.closing == facts.closing;
            if (stored.id == statementRow || (stored.day == facts.day && sameBalances && stored.id != suspect.storedStatementId))
                where.add (stored.oznaka + " " + DateTime::shownDay (stored.day));
        }
    return where;
}
} // namespace

namespace
{
/** A booked row the person's word writes over with the entry the bank changed it to. */
struct Replacement
{
    size_t chosen;
    int row;
};

/** The row a changed entry replaces, as the import read it and still so: on its statement, under
    the key it had; 0 where it is gone or was written since (another word replaced it). A row the
    same file booked is found by its key, one no other entry of the word replaces. */
int replacedRow (Writer& write, const Banka::Suspect& suspect, int statementRow, const std::vector<Replacement>& replacing)
{
    if (suspect.replaces > 0)
        return write.idOf ("SELECT id FROM transakcija WHERE id=? AND bizpisek=? AND IFNULL(bankref,'')=?",
                           { suspect.replaces, statementRow, suspect.replacesKey });
    if (auto* rows = write.rows ("SELECT id FROM transakcija WHERE bizpisek=? AND bankref=? ORDER BY id", { statementRow, suspect.replacesKey }))
        for (auto* row : rows->getChildIterator())
            if (const int id = row->getIntAttribute ("id");
                std::none_of (replacing.begin(), replacing.end(), [id] (const Replacement& r) { return r.row == id; }))
                return id;
    return 0;
}

/** Whether the row pays a document and the entry would change what it pays: that payment is
    moved in the transaction editor, not by a word on a statement. */
bool paysOtherwise (Writer& write, int row, const Banka::Item& item)
{
    auto* found = write.rows ("SELECT racun,dobro,breme FROM transakcija WHERE id=?", { row });
    const auto* stored = found != nullptr ? found->getFirstChildElement() : nullptr;
    return stored != nullptr && stored->getIntAttribute ("racun") > 0
           && (Amount::fromColumn (*stored, "dobro") != (item.debit ? Amount() : item.amount)
               || Amount::fromColumn (*stored, "breme") != (item.debit ? item.amount : Amount()));
}

/** What the person's word books, planned against the stored rows: for each chosen entry the
    statement row it is booked on (written now where the statement has none), or the row it
    replaces; the lines of those it books not, standing booked already. */
struct Word
{
    std::vector<int> rowOf;                 // per chosen entry, the statement row it is booked on; 0: not booked
    std::vector<const Banka::Item*> toBook; // those booked, in order
    std::vector<Replacement> replacing;
    std::map<int, correction_word::Corrected> corrected;   // by the row of a statement the bank corrected
    juce::StringArray lines;
};

Word planWord (Writer& write, const std::vector<Banka::Suspect>& chosen)
{
    Word word;
    word.rowOf.assign (chosen.size(), 0);
    std::map<std::pair<int, String>, int> planned;
    for (size_t i = 0; i < chosen.size(); ++i)
    {
        const auto& suspect = chosen[i];
        const auto& item = suspect.item;
        const int statementRow = statementRowOf (write, suspect);
        const auto entry = Banka::entryText (item.debit, item.amount, item.trIme, item.ref) + ": ";
        const auto shownHere = suspect.statement + " " + DateTime::shownDay (suspect.statementDay);
        if (suspect.correction && statementRow > 0 && word.corrected.count (statementRow) == 0)
        {
            auto& corrected = word.corrected[statementRow] = correction_word::Corrected { suspect.statementFacts, shownHere, {}, false, {}, {} };
            if (suspect.heldElsewhere != nullptr)
            {
                corrected.heldRead = *suspect.heldElsewhere;
                corrected.heldGone = ! correction_word::heldRowsOf (write, statementRow, suspect.ownAccount, *suspect.heldElsewhere, corrected.held);
            }
        }
        // A row the correction drops or changes that another statement holds (the day's fetch) is
        // counted by that one's own balances: taken off or written over, the other would match
        // nothing the bank issued. The word leaves it as it is and says so, naming that statement,
        // never "booked already"; the rest of the word stands or falls as it would without it.
        if (suspect.correction && statementRow > 0 && (suspect.dropped || suspect.replaces != 0))
            if (const auto holder = correction_word::holderOf (write, word.corrected[statementRow],
                                                               suspect.dropped ? *suspect.dropped
                                                                               : Banka::Suspect::HeldElsewhere { suspect.replaces, suspect.replacesKey });
                holder.isNotEmpty())
            {
                word.lines.add (entry + TRANS (Banka::kHeldCounted) + " " + holder + ", " + TRANS (Banka::kCorrectedOne) + " " + shownHere);
                if (! suspect.dropped)
                    continue;
            }
        // A row the bank no longer lists books nothing: it goes with the bank's balances.
        if (suspect.dropped)
        {
            if (suspect.correction && statementRow > 0)
                word.corrected[statementRow].dropped.push_back (*suspect.dropped);
            continue;
        }
        if (suspect.replaces != 0)
        {
            const int row = statementRow > 0 ? replacedRow (write, suspect, statementRow, word.replacing) : 0;
            if (row == 0)
                word.lines.add (entry + TRANS ("ImportBank_zeKnjizena") + shownHere);
            else if (paysOtherwise (write, row, item))
                word.lines.add (entry + TRANS (RacunPlacajBanka::kPaidByEntries) + " " + shownHere);
            else
                word.replacing.push_back ({ i, row });
            continue;
        }
        const auto key = suspect.rowKey();
        const auto where = bookedAlready (write, suspect, statementRow);
        if ((int) where.size() + planned[{ statementRow, key }] >= suspect.sameInStatement)
        {
            log ("bookLeft", "transakcija je ze knjizena:" + item.opis);
            word.lines.add (entry + TRANS ("ImportBank_zeKnjizena") + (where.isEmpty() ? shownHere : where[where.size() - 1]));
            continue;
        }
        // The statement's row, written with its first entry booked on the person's word.
        word.rowOf[i] = statementRow > 0 ? statementRow
                                         : write.insert (kInsertStatement, { suspect.statement, suspect.statementDate, DateTime().toString(),
                                                                             suspect.ownAccount, suspect.statementFacts });
        ++planned[{ word.rowOf[i], key }];
        word.toBook.push_back (&item);
    }
    return word;
}
} // namespace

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
        // Against the stored rows: the statement is still the own account's, and it does not hold
        // the entry yet as often as the file has it (another workstation, or a second word).
        const auto word = planWord (write, chosen);
        // A correction weighed with rows of other statements that are no longer as the import
        // read them is decided on rows that are gone: nothing of the word is booked.
        for (const auto& [row, corrected] : word.corrected)
            if (corrected.heldGone)
            {
                transaction.rollback();
                log ("bookLeft", "an entry held on another statement is gone: " + corrected.shown);
                throw myexceptions::BankaException (String (kContext) + "*" + kHeldGone + "*" + corrected.shown);
            }
        Counterparties counterparties;
        counterparties.read (write.lookUp(), word.toBook);
        counterparties.plan (word.toBook);
        const auto accounts = counterparties.write (write);
        for (size_t i = 0, next = 0; i < chosen.size(); ++i)
            if (word.rowOf[i] > 0)
            {
                const auto& item = chosen[i].item;
                booked[i] = write.insert (kInsertTransaction, { word.rowOf[i], item.opis, item.day, item.ref, item.debit ? item.amount : Amount(),
                                                                item.debit ? Amount() : item.amount, accounts[next++], chosen[i].rowKey() });
            }
        // A changed entry takes the place of the row it replaces, which keeps its account and
        // the document it pays.
        for (const auto& r : word.replacing)
        {
            const auto& item = chosen[r.chosen].item;
            write.run ("UPDATE transakcija SET oznaka=?,datum=?,sklic=?,breme=?,dobro=?,bankref=? WHERE id=?",
                       { item.opis, item.day, item.ref, item.debit ? item.amount : Amount(), item.debit ? Amount() : item.amount, item.factsKey(), r.row });
            booked[r.chosen] = r.row;
        }
        // The bank's balances are the stored statement's wherever its rows now add up to them. A
        // word that leaves them adding up to neither those nor the closing the statement keeps
        // took part of a correction that moves the balances only whole: nothing of it is booked.
        std::vector<int> replaced;
        for (const auto& r : word.replacing)
            replaced.push_back (r.row);
        for (const auto& [row, corrected] : word.corrected)
            if (const auto refusal = correction_word::settleBalances (write, row, corrected, replaced); refusal.cause != nullptr)
            {
                transaction.rollback();
                log ("bookLeft", String ("correction not taken: ") + refusal.cause + " " + refusal.naming);
                throw myexceptions::BankaException (String (kContext) + "*" + refusal.cause + "*" + refusal.naming);
            }
        if (! transaction.commit())
            Writer::fail ("commit failed: " + transaction.getLastError());
        if (notBooked != nullptr)
            notBooked->addArray (word.lines);
    }
    catch (const Writer::Failed&)
    {
        transaction.rollback();
        throw myexceptions::BankaException (String (kContext) + "*" + kNotWritten);
    }
    return booked;
}
