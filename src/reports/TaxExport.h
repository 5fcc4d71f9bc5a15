#pragma once
// The tax files: a report's rows as CP1250 text for the tax authority and, beside it, the envelope
// naming the company, the form, the period, the record count and the file's MD5 and SHA-1. The
// format has no quoting, so a separator or a line break inside a value is replaced (and logged)
// rather than let it shift the fields after it. Both files are built in memory, digested as built
// (never read back by name from a folder others may write into), written under temporary names in
// the target folder, flushed and only then renamed over the official names: a failure or a crash
// at any point leaves the old files, or none, never a half file.
#include "print/PorociloPogoj.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace vindoro::taxexport
{
/** A column of a tax file: its name in the query result and its type code. */
struct Column
{
    juce::String name;
    int type = 0;
};

/** The text of one field by its type code: 0, 2, 6, 10 the value as stored (NULL empty); 7 the
    translated value; 11 an amount with two decimals and the language's decimal separator, NULL
    giving zero; 12 the same but empty for zero or NULL; 19, 20, 21 a whole number. Amounts are
    read from the stored, already rounded value, never summed or formatted from a double. Other
    codes count as 0. */
juce::String fieldText (const juce::XmlElement& row, const Column& column);

/** The field as the unquoted format can carry it: ";" becomes "," and CR or LF a blank, each
    replacement logged with `context` (which row and column). */
juce::String cleanField (const juce::String& text, const juce::String& context);

/** A tax file's lines before encoding: the header fields and one list of fields per row; or,
    when its rows could not be read whole, why (then no file is written from it). */
struct Table
{
    juce::StringArray header;
    std::vector<juce::StringArray> rows;
    juce::String error;
};

/** The rows of a query result ("DATA" with its rows) as fields by `columns`, rows marked deleted
    left out, every field made safe by cleanField; `titles` head the columns. */
Table tableOf (const juce::XmlElement* data, const std::vector<Column>& columns, const juce::StringArray& titles);

/** What the envelope tells beside the count and the digests. */
struct EnvelopeInfo
{
    juce::String company;    // name as the member chooses it
    juce::String taxNumber;  // as stored; the country prefix is dropped when written
    juce::String headingKey; // translated for line 2
    juce::String startText;  // the period's stored texts, "%Y-%m-%d %H:%M:%S"
    juce::String endText;
};

/** "ovojnica_" + the export file's name, beside it. */
juce::File envelopeFileFor (const juce::File& exportFile);

/** The date of an envelope's period line, formatted by the translation of "%Y-%m-%d": an end text
    ending in "00:00:00" excludes its own day and is shown as the day before. Empty or malformed
    text reads as today. */
juce::String periodDate (const juce::String& text, bool isEnd);

/** MD5 and SHA-1 of the bytes as lowercase hexadecimal; empty texts when the library fails. */
juce::String md5Hex (const juce::MemoryBlock& bytes);
juce::String sha1Hex (const juce::MemoryBlock& bytes);

/** The six envelope lines, each ended by CR LF, UTF-8 text. */
juce::String envelopeText (const EnvelopeInfo& info, int count, const juce::String& md5, const juce::String& sha1);

struct Result
{
    bool ok = false;
    int rows = 0;          // data lines written, the envelope's count
    int replacedRows = 0;  // rows that held characters CP1250 lacks, written "?"
    juce::String md5, sha1; // of the bytes written, as the program built them (lowercase hexadecimal)
    juce::String error;
};

/** Writes header and rows (fields joined by `separator`, every line ended by `lineEnd`) in CP1250
    to `target`, then its envelope, each whole or not at all. On failure neither official name
    is touched and no temporary file is left. */
Result writeWithEnvelope (const juce::File& target, const Table& table, const juce::String& separator,
                          const juce::String& lineEnd, const EnvelopeInfo& info);

/** Writes header and rows as writeWithEnvelope does, without an envelope: under a temporary name
    in the target folder, renamed over `target` only when whole. */
Result writeTable (const juce::File& target, const Table& table, const juce::String& separator, const juce::String& lineEnd);

/** One file of a set written into one folder under its fixed name. `table` is asked only when
    the files before it are written, so a temporary report lives only for its own file. */
struct GroupMember
{
    juce::String fileName;
    std::function<Table()> table;
    juce::String lineEnd;
};

struct GroupResult
{
    bool ok = false;
    /** The files written, in order, with their data lines. */
    std::vector<std::pair<juce::String, int>> written;
    int replacedRows = 0;
    juce::String error;
};

/** Writes every member into the folder of `envelope` (";" between fields), stopping at the first
    that fails, then the group envelope: the company, `info`'s heading and period, and per file its
    name, its count and the MD5 and SHA-1 of the bytes the program wrote into it. The envelope is
    written whole or not at all, and one of an earlier run is removed before the first file, so a
    failed run leaves none. */
GroupResult writeGroup (const juce::File& envelope, const std::vector<GroupMember>& members, const EnvelopeInfo& info);

/** For tests: heard after every line of the export is written (0 is the header) and before each
    rename ("export", "envelope"); answering false makes the write fail there, as a crash would
    leave it. Null in the program. */
using FaultHook = std::function<bool (const juce::String& stage, int line)>;
void setFaultHook (FaultHook hook);

/** The period of a tax report by the VAT date of each document kind: ">=" the start, "<" the end. */
class VatDateConditions : public PorociloPogoj
{
public:
    void setStartDate (const juce::String& text) override;
    void setEndDate (const juce::String& text) override;
    bool usesEndDate() const override { return true; }
};
} // namespace vindoro::taxexport
