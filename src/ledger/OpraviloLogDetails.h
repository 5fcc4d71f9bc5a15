#pragma once
// One journal entry in words: which detail tables hold rows of the entry, and for each kind
// present one part of text (a harvest's variety, parcel and kilograms, the litres moved from and
// into which vessels, the agents used, documents, bottling, loss ...), assembled in the database.
// Made on the stack per entry by the journal list and the wine journal, on their query object.
#include "ledger/Opravilo.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

class SqlitetoXml;

class Opravilo::LogDetails
{
public:
    static constexpr const char* kNoEntry = "ERROR: glavna nima vnosov za id:";

    LogDetails (int glavna, int opravilo, const juce::String& naslov, const juce::String& uporabnik, SqlitetoXml* db);
    ~LogDetails();

    /** Fills `opravila` with the types whose detail tables hold rows of the entry, in cache
        order; false for a negative entry id, without a cache, or when the entry is not found. */
    bool reloadOpravila();
    /** Builds the text, never empty once built: "." when nothing is known; false only for a
        negative entry id. */
    bool reloadText();
    const juce::String& getText() const { return text; }

    /** An entry whose text is wanted: its id and operation type. */
    struct Entry
    {
        int glavna = -1;
        int opravilo = 0;
    };

    /** The text reloadText gives each of the entries, keyed by entry id, built for all of them at
        once: one query finds which detail tables hold rows of which entry and one query per kind
        of part present reads that part for every entry, so a list of thousands of entries costs
        a few statements instead of several per entry. `entrySet` is a SELECT of the entries' ids,
        for a list too long to write out in the statement (and in the log); by default their
        ids are listed. */
    static std::map<int, juce::String> textsOf (const std::vector<Entry>& entries, SqlitetoXml* db,
                                                const juce::String& serijaFilter = {}, const juce::String& entrySet = {});

    /** An id list such as "(4, 7)" rebuilt as "(4,7)" from the whole numbers in it, so that
        nothing else reaches the SQL; "" when it holds none. */
    static juce::String idListSql (const juce::String& list);

    /** The presence query over the given types of the cache (positions), as reloadOpravila runs it:
        the entry count, then 1 or 0 per type. */
    static juce::String countingQuery (const Opravilo& cache, const juce::Array<int>& joinedIndexes, int glavna);

    int glavna = -1;
    int opravilo = 0;
    juce::Array<int> opravila;
    juce::String naslov;
    juce::String uporabnik;
    /** Empty, or batch ids in parentheses such as "(4,7)": documents and goods only for their articles. */
    juce::String serijaFilter;
    juce::String text;
    SqlitetoXml* db = nullptr;

private:
    bool has (int type) const { return opravila.contains (type); }
    juce::String scalar (const juce::String& sql, bool logSql);
    void appendPart (const juce::String& sql);
    /** The text trimmed, without a last ";", ended by ".". */
    static juce::String finished (juce::String text);
    juce::String id() const { return juce::String (glavna); }

    JUCE_DECLARE_NON_COPYABLE (LogDetails)
};
