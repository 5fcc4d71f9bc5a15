#include "bank/PaymentSearch.h"

#include "db/SQLtoXml.h"
#include "invoices/RacunPlacajBanka.h"

#include <algorithm>
#include <map>
#include <memory>

using vindoro::Amount;

namespace
{
using Owing = PaymentSearch::Owing;

PaymentSearch::Entry match (SqlitetoXml& db, const TransakcijaRecord& t, std::map<int, Owing>& documents)
{
    PaymentSearch::Entry entry;
    entry.transaction = t;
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
                                      const std::function<bool()>& stop, const std::function<void()>& afterEntry)
{
    PaymentSearch::Statement statement;
    if (rows == nullptr)
        return statement;
    for (const auto* row : rows->getChildIterator())
    {
        if (stop != nullptr && stop())
            break;
        const auto t = TransakcijaRecord::fromRow (row);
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
} // namespace

juce::String PaymentSearch::Entry::describe() const
{
    const auto& t = transaction;
    auto text = (Amount::fromStoredDoubleOrZero (t.dobro) - Amount::fromStoredDoubleOrZero (t.breme)).toText();
    if (t.iban.nosilec.ime.isNotEmpty())
        text << " " << t.iban.nosilec.ime;
    return text + ", " + t.sklic;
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
        findings.statements.push_back (statementOf (db, rows, findings.documents, nullptr, nullptr));
    shareWhatIsOwed (findings);
    return findings;
}

PaymentSearch::Findings PaymentSearch::findTransactions (const std::vector<int>& transactionIds)
{
    Findings findings;
    SQLtoXml db;
    for (int id : transactionIds)
    {
        auto tree = db.sqlFetch (TransakcijaRecord::selectSql() + " WHERE transakcija.active=1 AND transakcija.id=?", { id });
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
    Findings findings;
    // One query object for every read and look-up: the connection stays open between them.
    SQLtoXml db;
    std::vector<std::unique_ptr<juce::XmlElement>> trees;
    int total = 0;
    for (int id : statementIds)
    {
        // In the order the statement's window shows them.
        trees.push_back (db.sqlFetch (TransakcijaRecord::selectSql() + " WHERE transakcija.active=1 AND bizpisek.id=? ORDER BY transakcija.id",
                                      { id }));
        if (auto* data = trees.back() != nullptr ? trees.back()->getChildByName ("DATA") : nullptr)
            total += data->getNumChildElements();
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
        findings.statements.push_back (statementOf (
            db, data, findings.documents, [&worker] { return worker.shouldStop(); },
            [&] { worker.setProgress ((double) ++done / (double) total); }));
        findings.stopped = worker.shouldStop() && done < total;
    }
    shareWhatIsOwed (findings);
    return findings;
}

juce::StringArray PaymentSearch::book (const Findings& findings, const std::vector<bool>& chosen, StatementImport::Worker* worker)
{
    const auto yes = [&chosen] (size_t question) { return question < chosen.size() && chosen[question]; };
    int total = 0;
    for (size_t q = 0; q < chosen.size(); ++q)
        total += yes (q) ? 1 : 0;
    int done = 0;
    bool stopped = false;
    if (worker != nullptr)
        worker->setProgress (total > 0 ? 0.0 : -1.0);

    // Every line is added once and joined once by whoever shows them: a report of many thousand
    // lines is built in a time that grows with its length, not with its square.
    juce::StringArray lines;
    size_t question = 0;
    for (const auto& statement : findings.statements)
    {
        juce::StringArray said;
        int failures = 0;
        for (const auto& entry : statement.entries)
        {
            juce::String why = entry.refusal;
            if (entry.isQuestion())
            {
                if (! yes (question++))
                    why = TRANS ("placilo ni potrjeno");
                else if (stopped || (worker != nullptr && worker->shouldStop()))
                {
                    stopped = true;
                    why = TRANS (kStopped);
                }
                else
                {
                    const auto& t = entry.transaction;
                    if (worker != nullptr)
                        worker->setStatusMessage (entry.describe() + ", " + entry.racunOznaka);
                    // Ticked beyond what the document owes, the tick is the person's word for it.
                    const auto out = RacunPlacajBanka::placajRacun (t.id, t.sklic, entry.racunId, t.dobro, t.breme, t.datum,
                                                                    entry.beyondOwed ? RacunPlacajBanka::BeyondOwed::agreed
                                                                                     : RacunPlacajBanka::BeyondOwed::refused);
                    if (out.ok)
                        said.add (entry.describe() + ": " + out.confirmation);
                    else
                        why = out.error;
                    if (worker != nullptr)
                        worker->setProgress ((double) ++done / (double) total);
                }
            }
            if (why.isNotEmpty())
                said.add (juce::String (++failures) + ". " + entry.describe()
                          + (entry.racunOznaka.isNotEmpty() ? ", " + entry.racunOznaka : juce::String()) + ": " + why);
        }
        if (said.isEmpty())
            continue;
        lines.add (TRANS ("Iskanje placil izpiska") + statement.oznaka);
        lines.addArray (said);
    }
    return lines;
}
