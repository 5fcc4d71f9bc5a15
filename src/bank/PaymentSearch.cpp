#include "bank/PaymentSearch.h"

#include "db/SQLtoXml.h"
#include "invoices/RacunPlacajBanka.h"

#include <memory>

namespace
{
PaymentSearch::Entry match (SqlitetoXml& db, const TransakcijaRecord& t)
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
        entry.refusal = TRANS ("nakazilo ze zabelezeno");
    else
    {
        entry.racunId = racun.id;
        entry.racunOznaka = racun.oznaka;
        entry.amount = RacunPlacajBanka::amountFor (racun.tip, vindoro::Amount::fromStoredDoubleOrZero (t.dobro), vindoro::Amount::fromStoredDoubleOrZero (t.breme));
    }
    return entry;
}

PaymentSearch::Statement statementOf (SqlitetoXml& db, const juce::XmlElement* rows, const std::function<bool()>& stop,
                                      const std::function<void()>& afterEntry)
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
            statement.entries.push_back (match (db, t));
        if (afterEntry != nullptr)
            afterEntry();
    }
    return statement;
}
} // namespace

int PaymentSearch::Findings::questions() const
{
    int n = 0;
    for (const auto& s : statements)
        for (const auto& e : s.entries)
            n += e.isQuestion() ? 1 : 0;
    return n;
}

PaymentSearch::Findings PaymentSearch::find (const juce::XmlElement* rows)
{
    Findings findings;
    // One query object for every look-up: the connection stays open between them.
    SQLtoXml db;
    if (rows != nullptr && rows->getNumChildElements() > 0)
        findings.statements.push_back (statementOf (db, rows, nullptr, nullptr));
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
            db, data, [&worker] { return worker.shouldStop(); },
            [&] { worker.setProgress ((double) ++done / (double) total); }));
        findings.stopped = worker.shouldStop() && done < total;
    }
    return findings;
}

juce::String PaymentSearch::book (const Findings& findings, const std::vector<bool>& chosen)
{
    juce::StringArray reports;
    size_t question = 0;
    for (const auto& statement : findings.statements)
    {
        auto report = TRANS ("Iskanje placil izpiska") + statement.oznaka;
        int failures = 0;
        for (const auto& entry : statement.entries)
        {
            juce::String why = entry.refusal;
            if (entry.isQuestion())
            {
                const bool yes = question < chosen.size() && chosen[question];
                ++question;
                if (! yes)
                    why = TRANS ("placilo ni potrjeno");
                else
                {
                    const auto& t = entry.transaction;
                    const auto out = RacunPlacajBanka::placajRacun (t.id, t.sklic, entry.racunId, t.dobro, t.breme, t.datum);
                    if (out.ok)
                        report << "\n" << out.confirmation;
                    else
                        why = out.error;
                }
            }
            if (why.isNotEmpty())
                report << "\n" << ++failures << ". " << why;
        }
        reports.add (report);
    }
    return reports.joinIntoString ("\n\n");
}
