#pragma once
// The import of chosen bank statement files, as the progress window's worker thread runs it:
// first every file is read and checked whole and its entries counted, so one progress fraction
// runs over all of them, then each file's statements are booked, from that one reading, in one
// transaction of its own, so the write lock is held only for the writes. A refused file stops the
// run (a file refused while counting stops it before anything is booked); a stop asked for by the
// person is honoured between files. The statement reader is reached through a small seam, so the
// run can be tried on a reader of the test's own.
#include "bank/Banka.h"

#include <memory>
#include <vector>

class StatementImport
{
public:
    /** One statement file opened by the reader. Refusals are myexceptions::BankaException. */
    class Statement
    {
    public:
        virtual ~Statement() = default;
        /** Checks the file and makes its statement ready to book. */
        virtual void setNakazila() = 0;
        /** Books the statement's entries, raising the running count and the progress per entry. */
        virtual void saveNakazila (int* count, int total, Banka::Progress* progress) = 0;
        /** Keeps what saveNakazila booked for the getters below, once the booking is committed. */
        virtual void keepBooked() {}
        /** The statement's row once booked (or found booked before); 0 or less for none. */
        virtual int getIzpisekId() const = 0;
        /** The rows of every statement of the file booked or found booked before, in file order. */
        virtual juce::Array<int> getIzpisekIds() const
        {
            juce::Array<int> ids;
            if (getIzpisekId() > 0)
                ids.add (getIzpisekId());
            return ids;
        }
        /** What the booking did with each statement of the file, for the closing message. */
        virtual std::vector<Banka::Outcome> getOutcomes() const { return {}; }
        /** The entries the booking left for the person, their outcomes numbered in this file. */
        virtual std::vector<Banka::Suspect> getSuspects() const { return {}; }
    };

    class Reader
    {
    public:
        virtual ~Reader() = default;
        /** The entries a file announces (the reader may keep the file as read for open). */
        virtual int steviloNakazil (const juce::File& file) = 0;
        virtual std::unique_ptr<Statement> open (const juce::File& file) = 0;
        /** Lets go of the files counted and not opened: called once a run has ended. */
        virtual void forget() {}
    };

    /** The camt.053 reader of the program. */
    static Reader& bankaReader();

    /** The thread the run is on: its progress and status, and whether it was asked to stop. */
    class Worker : public Banka::Progress
    {
    public:
        virtual bool shouldStop() = 0;
    };

    struct Result
    {
        juce::Array<int> importedIds;  // statements booked or found booked before, in file order
        bool failed = false;
        juce::String errorText;        // the refusal, translated part by part
        std::vector<Banka::Outcome> outcomes;   // per statement of every file, in file order
        std::vector<Banka::Suspect> suspects;   // left for the person, their outcomes numbered over all files
        juce::StringArray report;      // the outcomes' lines: booked, recognised, left and not booked
        juce::StringArray bookedFiles; // the files whose booking was committed, in file order
        bool stopped = false;          // a stop was honoured before every file was read
        juce::StringArray notImported; // the files a stop left unread, or a refusal unbooked
        std::vector<int> settled;      // the transactions the person's word booked (settle)
        std::vector<int> bookedEntries; // the transactions the files' bookings wrote, in order
    };

    static Result run (const juce::StringArray& files, Reader& reader, Worker& worker);

    /** Books the left entries the person chose (`book`, one per suspect) and counts them in the
        outcomes and the report: those booked as booked, those found booked meanwhile as booked
        before (said in the report, with where), a row a correction dropped taken off as neither,
        the rest as left. The transactions booked join `settled`,
        for the payment search of the same import. Throws
        myexceptions::BankaException when nothing could be written. */
    static void settle (Result& result, const std::vector<bool>& book);
};
