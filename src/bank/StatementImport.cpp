#include "bank/StatementImport.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "db/RowCursor.h"
#include "db/SQLtoXml.h"

#include <deque>
#include <map>
#include <mutex>

using vindoro::vlog;

namespace
{
class BankaStatement : public StatementImport::Statement
{
public:
    explicit BankaStatement (std::unique_ptr<Banka> read) : bankaRead (std::move (read)), banka (*bankaRead) {}
    void setNakazila() override { banka.setNakazila(); }
    void saveNakazila (int* count, int total, Banka::Progress* progress) override { banka.writeNakazila (count, total, progress); }
    void keepBooked() override { banka.keepBooked(); }
    int getIzpisekId() const override { return banka.izpisekId; }
    juce::Array<int> getIzpisekIds() const override { return banka.getIzpisekIds(); }
    std::vector<Banka::Outcome> getOutcomes() const override { return banka.getOutcomes(); }
    std::vector<Banka::Suspect> getSuspects() const override { return banka.getSuspects(); }

private:
    std::unique_ptr<Banka> bankaRead;
    Banka& banka;
};

/** Reads each file once: the count is taken from the file read whole, which its import then
    books, so a large file is not parsed a second time (nor changed in between). */
class BankaReader : public StatementImport::Reader
{
public:
    int steviloNakazil (const juce::File& file) override
    {
        auto banka = std::make_unique<Banka> (file);
        const int announced = banka->getAnnounced();
        const std::lock_guard<std::mutex> lock (mutex);
        read[file.getFullPathName()].push_back (std::move (banka));
        return announced;
    }

    std::unique_ptr<StatementImport::Statement> open (const juce::File& file) override
    {
        std::unique_ptr<Banka> banka;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (auto found = read.find (file.getFullPathName()); found != read.end() && ! found->second.empty())
            {
                banka = std::move (found->second.front());
                found->second.pop_front();
            }
        }
        if (banka == nullptr)
            banka = std::make_unique<Banka> (file);
        return std::make_unique<BankaStatement> (std::move (banka));
    }

    void forget() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        read.clear();
    }

private:
    std::mutex mutex;
    std::map<juce::String, std::deque<std::unique_ptr<Banka>>> read;   // counted, not opened yet, by path
};
} // namespace

StatementImport::Reader& StatementImport::bankaReader()
{
    static BankaReader reader;
    return reader;
}

StatementImport::Result StatementImport::run (const juce::StringArray& files, Reader& reader, Worker& worker)
{
    const char* method = "BankaProgressThread::run";
    // What the counting read and the run did not book is let go however the run ends.
    struct Forget
    {
        Reader& reader;
        ~Forget() { reader.forget(); }
    } forget { reader };
    Result result;
    worker.setProgress (-1.0);
    worker.setStatusMessage (TRANS ("ImportBank_preparing"));
    try
    {
        int total = 0;
        for (const auto& path : files)
        {
            if (worker.shouldStop())
            {
                result.stopped = true;
                result.notImported = files;
                return result;
            }
            vlog (method, "Stejem nakazila v datoteki " + path);
            total += reader.steviloNakazil (juce::File (path));
            vlog (method, "skupaj nakazil " + juce::String (total));
        }

        // Without a total the bar stays indeterminate while the entries are booked.
        worker.setProgress (total > 0 ? 0.0 : -1.0);
        int count = 0;
        for (const auto& path : files)
        {
            if (worker.shouldStop())
            {
                // A file whose booking had begun was booked whole; the rest stay unread.
                result.stopped = true;
                for (int i = result.bookedFiles.size(); i < files.size(); ++i)
                    result.notImported.add (files[i]);
                return result;
            }
            vlog (method, "Uvazam IZBRAN IZPISEK iz datoteke " + path);
            // Read and checked whole before the write lock is taken: other workstations wait
            // only for the writes.
            auto statement = reader.open (juce::File (path));
            statement->setNakazila();
            std::vector<int> booked;
            {
                // The whole file or none of it: a failure part-way undoes this file only.
                DbTransaction booking;
                if (! booking.isActive())
                    throw myexceptions::BankaException (juce::String (Banka::kContext) + "*"
                                                        + (booking.wasLocked() ? DbTransaction::kBusy : Banka::kNotWritten) + "*" + path);
                // Under the write lock nobody else writes: the rows after the last one now are
                // the entries this file books.
                SQLtoXml db;
                const auto lastBefore = (int) db.sqlQueryInt ("SELECT IFNULL(MAX(id),0) FROM transakcija");
                statement->saveNakazila (&count, total, &worker);
                {
                    // Stepped through, not gathered as a tree: a large file books hundreds of
                    // thousands of rows, and the lock is held meanwhile.
                    vindoro::RowCursor rows (db, "SELECT id FROM transakcija WHERE id>" + juce::String (lastBefore) + " ORDER BY id");
                    while (rows.next())
                        booked.push_back ((int) rows.integer (0));
                    if (rows.failed())
                        throw myexceptions::BankaException (juce::String (Banka::kContext) + "*" + Banka::kNotWritten + "*" + path);
                }
                if (! booking.commit())
                    throw myexceptions::BankaException (juce::String (Banka::kContext) + "*" + Banka::kNotWritten + "*" + path);
            }
            // The report is made once the lock is given back: a file known again makes a line for
            // every entry.
            statement->keepBooked();
            result.bookedFiles.add (path);
            result.bookedEntries.insert (result.bookedEntries.end(), booked.begin(), booked.end());
            for (int id : statement->getIzpisekIds())
                result.importedIds.addIfNotAlreadyThere (id);
            const int first = (int) result.outcomes.size();
            for (auto& outcome : statement->getOutcomes())
            {
                result.report.addArray (outcome.lines());
                result.outcomes.push_back (std::move (outcome));
            }
            for (auto& suspect : statement->getSuspects())
            {
                suspect.outcome += first;
                result.suspects.push_back (std::move (suspect));
            }
        }
    }
    catch (const myexceptions::BankaException& e)
    {
        vlog (method, "TUKAJ:" + juce::String (e.what()));
        result.failed = true;
        // The refused file was rolled back whole, and the files after it were not read.
        for (int i = result.bookedFiles.size(); i < files.size(); ++i)
            result.notImported.add (files[i]);
        result.errorText = myexceptions::myException::translateMessage (e.what());
        worker.setStatusMessage (result.errorText);
    }
    return result;
}

void StatementImport::settle (Result& result, const std::vector<bool>& book)
{
    std::vector<Banka::Suspect> chosen;
    for (size_t i = 0; i < result.suspects.size() && i < book.size(); ++i)
        if (book[i])
            chosen.push_back (result.suspects[i]);
    juce::StringArray notBooked;
    const auto booked = Banka::bookLeft (chosen, &notBooked);
    for (size_t i = 0; i < chosen.size(); ++i)
        if (booked[i] > 0)
            result.settled.push_back (booked[i]);
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i].outcome >= 0 && chosen[i].outcome < (int) result.outcomes.size())
        {
            // A ticked entry not booked stands booked already (another workstation's word): the
            // message says what the tick found, and a statement put to the person whole is no
            // longer taken for the stored one the tick said it is not.
            auto& outcome = result.outcomes[(size_t) chosen[i].outcome];
            // A dropped row taken off is no entry of the statement, booked or booked before.
            if (! chosen[i].dropped)
                ++(booked[i] > 0 ? outcome.booked : outcome.recognised);
            --outcome.left;
            if (chosen[i].wholeStatement)
                outcome.takenAs.clear();
        }
    result.report.clear();
    for (const auto& outcome : result.outcomes)
        result.report.addArray (outcome.lines());
    result.report.addArray (notBooked);
}
