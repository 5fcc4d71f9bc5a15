#include "bank/PaymentSearch.h"

#include "bank/BookedEntries.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/RacunPlacajBanka.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

using vindoro::Amount;

namespace
{
using Owing = PaymentSearch::Owing;

// About this many payments are booked in one transaction.
constexpr int kPaymentsPerTransaction = 100;
constexpr const char* kNotBooked = "Ni uspelo shraniti placila";

PaymentSearch::Entry match (SqlitetoXml& db, const TransakcijaRecord& t, std::map<int, Owing>& documents)
{
    PaymentSearch::Entry entry;
    entry.transaction = t;
    // The account's holder is whoever the program first met on it; the statement says who paid.
    entry.payer = booked::payerNamedBy (t.bankref);
    RacunRecord racun;
    const int found = RacunPlacajBanka::findByReference (db, t.sklic, racun);
    if (found == 0)
        entry.refusal = TRANS ("ni racuna s tem sklicem") + " '" + t.sklic + "'";
    else if (found > 1)
        entry.refusal = TRANS ("placilu ustreza vec racunov");
    else if (t.racun.id >= 1)
    {
        entry.racunOznaka = t.racun.oznaka;
        entry.refusal = TRANS ("nakazilo ze zabelezeno");
        entry.alreadyBooked = true;
    }
    else
    {
        entry.racunOznaka = racun.oznaka;
        const auto amount = RacunPlacajBanka::amountFor (racun.tip, Amount::fromStoredDoubleOrZero (t.dobro), Amount::fromStoredDoubleOrZero (t.breme));
        // A document the booking would refuse whatever it owes (paid, cancelled, never issued, or
        // of a kind this entry's side does not pay) gets no tick: its line says why.
        entry.refusal = RacunPlacajBanka::whyNeverPays (racun, amount);
        if (entry.refusal.isEmpty())
        {
            entry.racunId = racun.id;
            entry.amount = amount;
            if (documents.count (racun.id) == 0)
                documents[racun.id] = { racun.tip, RacunPlacajBanka::stillOwed (db, racun) };
        }
    }
    return entry;
}

PaymentSearch::Statement statementOf (SqlitetoXml& db, const juce::XmlElement* rows, std::map<int, Owing>& documents,
                                      const std::function<bool()>& stop, const std::function<void()>& afterEntry,
                                      const std::set<int>* only = nullptr, const std::map<int, juce::String>* factsById = nullptr)
{
    PaymentSearch::Statement statement;
    if (rows == nullptr)
        return statement;
    for (const auto* row : rows->getChildIterator())
    {
        if (only != nullptr && only->count (row->getIntAttribute ("id")) == 0)
            continue;
        if (stop != nullptr && stop())
            break;
        auto t = TransakcijaRecord::fromRow (row);
        if (factsById != nullptr)
            if (const auto facts = factsById->find (t.id); facts != factsById->end())
                t.bankref = facts->second;
        if (statement.oznaka.isEmpty())
            statement.oznaka = t.bizpisekOznaka;
        if (t.sklic.isNotEmpty())
            statement.entries.push_back (match (db, t, documents));
        if (afterEntry != nullptr)
            afterEntry();
    }
    return statement;
}

/** Gives every question what its document still owes once the questions before it (ticked at
    first) are booked; one that pays more than that is asked unticked and takes no share. */
void shareWhatIsOwed (PaymentSearch::Findings& findings)
{
    const auto& documents = findings.documents;
    std::map<int, Amount> asked;
    for (auto& statement : findings.statements)
        for (auto& e : statement.entries)
        {
            const auto document = documents.find (e.racunId);
            if (! e.isQuestion() || document == documents.end())
                continue;
            const auto& [tip, owes] = document->second;
            e.owed = owes - asked[e.racunId];
            if (RacunPlacaj::direction (tip) > 0 ? e.owed.isNegative() : e.owed > Amount())
                e.owed = {};
            e.beyondOwed = RacunPlacajBanka::isBeyond (tip, e.amount, e.owed);
            if (! e.beyondOwed)
                asked[e.racunId] += e.amount;
        }
}

/** Adds the statements of `more` to `findings`, the entries of a statement already there under it. */
void mergeInto (PaymentSearch::Findings& findings, PaymentSearch::Findings&& more)
{
    for (auto& statement : more.statements)
    {
        auto same = std::find_if (findings.statements.begin(), findings.statements.end(),
                                  [&] (const PaymentSearch::Statement& s) { return s.oznaka == statement.oznaka; });
        if (same == findings.statements.end())
            findings.statements.push_back (std::move (statement));
        else
            for (auto& e : statement.entries)
                same->entries.push_back (std::move (e));
    }
    findings.stopped = findings.stopped || more.stopped;
    // The later read of a document is the one that stands.
    for (auto& [id, owing] : more.documents)
        findings.documents[id] = owing;
}

/** What became of one entry of the findings: booked (its confirmation), or why not. */
struct Result
{
    juce::String booked, why;
};

/** The ticked payments booked in transactions of about a hundred, each in a savepoint of its own:
    a refusal rolls back its own payment only, and a commit is paid once per hundred payments
    instead of once each. What a batch booked counts only once the batch is committed. */
class PaymentBatches
{
public:
    /** A transaction open for the next payment: false when none could begin. */
    bool ready()
    {
        if (batch.has_value())
            return true;
        batch.emplace();
        if (batch->isActive())
            return true;
        batch.reset();
        keepReason();
        return false;
    }

    /** Why payments were not booked where the disk or another workstation's lock was why, each
        once, in the order met: the report says it first. */
    const juce::StringArray& reasons() const { return kept; }

    /** Books the entry's payment in a savepoint of its own inside the open transaction (ready()
        first); `result` says what became of it. */
    void book (const PaymentSearch::Entry& entry, Result& result)
    {
        const auto& t = entry.transaction;
        RacunPlacajBanka::Outcome out;
        {
            DbTransaction payment;
            // Ticked beyond what the document owes, the tick is the person's word for it.
            out = RacunPlacajBanka::placajRacun (t.id, t.sklic, entry.racunId, t.dobro, t.breme, t.datum,
                                                 entry.beyondOwed ? RacunPlacajBanka::BeyondOwed::agreed : RacunPlacajBanka::BeyondOwed::refused);
            if (out.ok && ! payment.commit())
            {
                out.ok = false;
                out.error = TRANS (kNotBooked);
            }
            if (! out.ok)
                payment.abandon();
        }
        if (out.ok)
        {
            result.booked = entry.describe() + ": " + out.confirmation;
            inBatch.push_back (&result);
        }
        else
        {
            result.why = out.error;
            keepReason();
        }
        // The database ended the batch by itself (a full disk): what it held is gone.
        if (! batch->isStillOpen() || ++tried >= kPaymentsPerTransaction)
            end();
    }

    /** Commits the open transaction: what it booked is not booked when the commit fails. */
    void end()
    {
        if (! batch.has_value())
            return;
        if (! batch->commit())
        {
            for (auto* r : inBatch)
            {
                r->booked.clear();
                r->why = TRANS (kNotBooked);
            }
            keepReason();
        }
        batch.reset();
        inBatch.clear();
        tried = 0;
    }

private:
    /** Takes the reason a failure met, if the disk or a lock was why: a payment that failed was
        undone in its savepoint, and the batch that then commits without it would forget the
        reason with the payment. */
    void keepReason()
    {
        for (const auto& reason : juce::StringArray::fromLines (DbTransaction::explain ({})))
            if (reason.isNotEmpty())
                kept.addIfNotAlreadyThere (reason);
    }

    std::optional<DbTransaction> batch;
    std::vector<Result*> inBatch;
    int tried = 0;
    juce::StringArray kept;
};

/** The report of a booking (PaymentSearch::book) from what became of each entry, after the
    reasons its failures met. */
juce::StringArray reportOf (const PaymentSearch::Findings& findings, const std::vector<std::vector<Result>>& results, bool stopped, int total,
                            const juce::StringArray& reasons)
{
    // Every line is added once and joined once by whoever shows them: a report of many thousand
    // lines is built in a time that grows with its length, not with its square.
    juce::StringArray lines;
    int booked = 0, bookedBefore = 0;
    for (size_t s = 0; s < findings.statements.size(); ++s)
    {
        const auto& statement = findings.statements[s];
        juce::StringArray said;
        int failures = 0;
        for (size_t i = 0; i < statement.entries.size(); ++i)
        {
            const auto& entry = statement.entries[i];
            const auto& result = results[s][i];
            if (entry.alreadyBooked)
            {
                // Booked by an earlier search: counted once for the whole report, not refused one by one.
                ++bookedBefore;
                continue;
            }
            if (result.booked.isNotEmpty())
            {
                ++booked;
                said.add (result.booked);
            }
            else if (result.why.isNotEmpty())
                said.add (juce::String (++failures) + ". " + entry.describe()
                          + (entry.racunOznaka.isNotEmpty() ? ", " + entry.racunOznaka : juce::String()) + ": " + result.why);
        }
        if (said.isEmpty())
            continue;
        lines.add (TRANS ("Iskanje placil izpiska") + statement.oznaka);
        lines.addArray (said);
    }
    // The disk or another workstation's lock, when it was why, is said once before all.
    juce::StringArray first (reasons);
    // A stopped booking says first what it booked and what not: the lines below may be thousands.
    if (stopped)
        first.add (TRANS (PaymentSearch::kStoppedSummary) + " " + TRANS (PaymentSearch::kBookedCount) + juce::String (booked) + ", "
                   + TRANS (PaymentSearch::kNotBookedCount) + juce::String (total - booked));
    if (bookedBefore > 0)
        first.add (TRANS (PaymentSearch::kBookedBefore) + juce::String (bookedBefore));
    first.addArray (lines);
    return first;
}
} // namespace

juce::String PaymentSearch::Entry::describe() const
{
    const auto& t = transaction;
    auto text = (Amount::fromStoredDoubleOrZero (t.dobro) - Amount::fromStoredDoubleOrZero (t.breme)).toText();
    if (const auto who = counterparty(); who.isNotEmpty())
        text << " " << who;
    return text + ", " + t.sklic;
}

juce::String PaymentSearch::Entry::counterparty() const
{
    const auto& holder = transaction.iban.nosilec.ime;
    if (payer.isEmpty())
        return holder;
    // The placeholder account (id 1, an entry that named none) is nobody's.
    if (transaction.iban.id <= 1 || holder.isEmpty() || booked::plain (payer) == booked::plain (holder))
        return payer;
    return payer + " (" + TRANS ("transakcija_nosilec") + ": " + holder + ")";
}

int PaymentSearch::Findings::questions() const
{
    int n = 0;
    for (const auto& s : statements)
        for (const auto& e : s.entries)
            n += e.isQuestion() ? 1 : 0;
    return n;
}

void PaymentSearch::Findings::add (Findings more)
{
    mergeInto (*this, std::move (more));
    // Two entries of one document, one from each half, share what it owes.
    shareWhatIsOwed (*this);
}

PaymentSearch::Findings PaymentSearch::find (const juce::XmlElement* rows)
{
    Findings findings;
    // One query object for every look-up: the connection stays open between them.
    SQLtoXml db;
    if (rows != nullptr && rows->getNumChildElements() > 0)
    {
        // The browser's rows leave out what the statement said of each entry; the payer's name is
        // read from there, for all the rows in one query.
        juce::StringArray ids;
        for (const auto* row : rows->getChildIterator())
            ids.add (juce::String (row->getIntAttribute ("id")));
        std::map<int, juce::String> factsById;
        if (auto facts = db.sqlFetch ("SELECT id,bankref FROM transakcija WHERE id IN (" + ids.joinIntoString (",") + ")"))
            if (auto* data = facts->getChildByName ("DATA"))
                for (const auto* row : data->getChildIterator())
                    factsById[row->getIntAttribute ("id")] = row->getStringAttribute ("bankref");
        findings.statements.push_back (statementOf (db, rows, findings.documents, nullptr, nullptr, nullptr, &factsById));
    }
    shareWhatIsOwed (findings);
    return findings;
}

PaymentSearch::Findings PaymentSearch::findTransactions (const std::vector<int>& transactionIds)
{
    Findings findings;
    SQLtoXml db;
    for (int id : transactionIds)
    {
        auto tree = db.sqlFetch (TransakcijaRecord::selectWithFactsSql() + " WHERE transakcija.active=1 AND transakcija.id=?", { id });
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        if (data == nullptr || data->getNumChildElements() == 0)
            continue;
        Findings one;
        one.statements.push_back (statementOf (db, data, findings.documents, nullptr, nullptr));
        mergeInto (findings, std::move (one));
    }
    shareWhatIsOwed (findings);
    return findings;
}

PaymentSearch::Findings PaymentSearch::find (const juce::Array<int>& statementIds, StatementImport::Worker& worker)
{
    return findIn (statementIds, nullptr, worker);
}

PaymentSearch::Findings PaymentSearch::findBooked (const juce::Array<int>& statementIds, const std::vector<int>& transactionIds,
                                                  StatementImport::Worker& worker)
{
    const std::set<int> only (transactionIds.begin(), transactionIds.end());
    return findIn (statementIds, &only, worker);
}

PaymentSearch::Findings PaymentSearch::findIn (const juce::Array<int>& statementIds, const std::set<int>* only, StatementImport::Worker& worker)
{
    Findings findings;
    // One query object for every read and look-up: the connection stays open between them.
    SQLtoXml db;
    std::vector<std::unique_ptr<juce::XmlElement>> trees;
    int total = 0;
    for (int id : statementIds)
    {
        // In the order the statement's window shows them.
        trees.push_back (db.sqlFetch (TransakcijaRecord::selectWithFactsSql() + " WHERE transakcija.active=1 AND bizpisek.id=? ORDER BY transakcija.id",
                                      { id }));
        if (auto* data = trees.back() != nullptr ? trees.back()->getChildByName ("DATA") : nullptr)
            for (auto* row : data->getChildIterator())
                total += only == nullptr || only->count (row->getIntAttribute ("id")) > 0 ? 1 : 0;
    }
    int done = 0;
    worker.setProgress (total > 0 ? 0.0 : -1.0);
    for (const auto& tree : trees)
    {
        if (worker.shouldStop())
        {
            findings.stopped = true;
            break;
        }
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        if (data == nullptr || data->getNumChildElements() == 0)
            continue;
        worker.setStatusMessage (TRANS ("Iskanje placil izpiska") + TransakcijaRecord::fromRow (data->getFirstChildElement()).bizpisekOznaka);
        auto statement = statementOf (
            db, data, findings.documents, [&worker] { return worker.shouldStop(); },
            [&] { worker.setProgress ((double) ++done / (double) total); }, only);
        if (! statement.entries.empty() || only == nullptr)
            findings.statements.push_back (std::move (statement));
        findings.stopped = worker.shouldStop() && done < total;
    }
    shareWhatIsOwed (findings);
    return findings;
}

juce::StringArray PaymentSearch::book (const Findings& findings, const std::vector<bool>& chosen, StatementImport::Worker* worker)
{
    // Thousands of payments write the same few texts (their list lines, amounts, confirmations).
    const HeldTranslations texts;
    const auto yes = [&chosen] (size_t question) { return question < chosen.size() && chosen[question]; };
    int total = 0;
    for (size_t q = 0; q < chosen.size(); ++q)
        total += yes (q) ? 1 : 0;
    int done = 0;
    if (worker != nullptr)
        worker->setProgress (total > 0 ? 0.0 : -1.0);

    std::vector<std::vector<Result>> results;
    for (const auto& statement : findings.statements)
        results.emplace_back (statement.entries.size());
    PaymentBatches batches;
    bool stopped = false;
    juce::String stoppedWhy = TRANS (kStopped);
    size_t question = 0;
    for (size_t s = 0; s < findings.statements.size(); ++s)
        for (size_t i = 0; i < findings.statements[s].entries.size(); ++i)
        {
            const auto& entry = findings.statements[s].entries[i];
            auto& result = results[s][i];
            result.why = entry.refusal;
            if (! entry.isQuestion())
                continue;
            if (! yes (question++))
            {
                result.why = TRANS ("placilo ni potrjeno");
                continue;
            }
            if (! stopped && worker != nullptr && worker->shouldStop())
                stopped = true;
            // Another workstation holding the write lock beyond the wait, or a disk that takes
            // nothing: the payments not reached are not booked, the reason said first.
            if (! stopped && ! batches.ready())
            {
                stopped = true;
                stoppedWhy = TRANS (kNotBooked);
            }
            if (stopped)
            {
                result.why = stoppedWhy;
                continue;
            }
            if (worker != nullptr)
                worker->setStatusMessage (entry.describe() + ", " + entry.racunOznaka);
            batches.book (entry, result);
            if (worker != nullptr)
                worker->setProgress ((double) ++done / (double) total);
        }
    batches.end();
    return reportOf (findings, results, stopped, total, batches.reasons());
}
