#pragma once
// One bank statement file (ISO 20022 camt.053, versions .001.02, .001.04 and .001.08) and its
// booking. The constructor reads the file's first statement once, checks every amount and looks up
// the own account and whether the statement was booked before; saveNakazila then writes the
// statement row (when new) and every entry with the counterparty accounts, banks and parties not
// known yet, all in one transaction, or nothing. Owned by the accounts subsystem; it runs on the
// import's worker thread, reports progress through its own interface and relies on the start-up
// having set libxml2 up (it never sets it up or tears it down itself).
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

class Banka
{
public:
    /** What the import sees of the progress window it runs behind (called on the worker thread). */
    class Progress
    {
    public:
        virtual ~Progress() = default;
        /** A fraction between 0 and 1, or -1 while the total is not known. */
        virtual void setProgress (double fraction) = 0;
        virtual void setStatusMessage (const juce::String& text) = 0;
    };

    /** The context every refusal of a read file carries before its cause. */
    static constexpr const char* kContext = "Error in Xml file BankStatement";
    /** The cause when a write of the statement failed and all of it was rolled back. */
    static constexpr const char* kNotWritten = "Izpiska ni bilo mogoce zapisati";
    static constexpr const char* kBadAmount = "Napacen znesek: ";
    static constexpr const char* kNoStatement = "Missing BkToCstmrStmt or Stmt";
    static constexpr const char* kNoAccount = "IBAN ne obstaja!";
    /** Descriptions are cut to the length of the transaction's column. */
    static constexpr int kDescriptionLength = 256;

    /** Reads the file; throws myexceptions::BankaException (nothing is written here). */
    explicit Banka (juce::File file);
    ~Banka();

    Banka (const Banka&) = delete;
    Banka& operator= (const Banka&) = delete;

    /** The number of entries the first statement's summary announces (0 without a summary); throws
        myexceptions::BankaException for a file the constructor would refuse as unreadable. */
    static int steviloNakazil (const juce::File& file);

    /** The constructor has read the file already: nothing more to do. */
    void setNakazila();

    /** Books the statement in one transaction: its row when new, then each entry not booked
        before. `count` is the import's running count of entries handled (raised per entry), `total`
        the count of all files; progress may be null. A failed write rolls the whole statement back
        and throws myexceptions::BankaException (kContext*kNotWritten*the file's path). */
    void saveNakazila (int* count, int total, Progress* progress);

    /** Id of the statement's row: set by the constructor for a statement booked before, by
        saveNakazila for a new one; 0 until then. */
    int izpisekId = 0;

    /** Transactions written by the last saveNakazila, and those skipped as booked before. */
    int getBooked() const { return booked; }
    int getSkipped() const { return skipped; }
    /** Whether the statement (label and date) was booked before this import. */
    bool wasBookedBefore() const { return bookedBefore; }
    const juce::String& getLabel() const { return oznaka; }
    const juce::String& getDate() const { return datum; }
    /** The transactions read, one "ITEM" per transaction, in file order; owned by this object. */
    juce::XmlElement* getEntries() const { return izpisekData; }

private:
    juce::File izpisekFile;
    std::unique_ptr<juce::XmlElement> izpisekXml;
    juce::XmlElement* izpisekData = nullptr;

    juce::String oznaka;
    juce::String datum;
    int ownAccount = 0;
    bool bookedBefore = false;
    /** How many identical rows of this statement were booked before, by their key. */
    std::map<juce::String, int> bookedRows;
    int booked = 0;
    int skipped = 0;

    struct Reading;
    void read();
    void lookUpStatement();
    static juce::String rowKey (const juce::String& sklic, vindoro::Amount breme, vindoro::Amount dobro,
                                const juce::String& opis, const juce::String& datum);
};
