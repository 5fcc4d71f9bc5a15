#include "reports/TaxExport.h"

#include "core/Amount.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/myIconv.h"
#include "invoices/VatDateCondition.h"
#include "partners/StripTaxPrefix.h"
#include "platform/FileReplace.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>

using vindoro::vlog;

namespace vindoro::taxexport
{
namespace
{
FaultHook& faultHook()
{
    static FaultHook hook;
    return hook;
}

bool hookAllows (const juce::String& stage, int line)
{
    return ! faultHook() || faultHook() (stage, line);
}

juce::String amountText (const juce::XmlElement& row, const juce::String& name)
{
    const auto value = Amount::fromColumn (row.getStringAttribute (name)).value_or (Amount());
    return value.toSql().replace (".", TRANS ("decimalna_vejica"));
}

juce::String digestHex (const juce::MemoryBlock& bytes, const EVP_MD* md)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest (bytes.getData(), bytes.getSize(), out, &length, md, nullptr) != 1)
    {
        vlog ("taxexport", "ERROR: digest failed");
        return {};
    }
    return juce::String::toHexString (out, (int) length, 0).toLowerCase();
}

juce::File temporaryFor (const juce::File& official)
{
    // In the target folder, so the rename never crosses a file system.
    return official.getSiblingFile ("." + official.getFileName() + ".part");
}

/** Writes the bytes built for a file to its temporary file, through the checked writer: ok only
    when the disk took all of them; otherwise why (a full disk named as such), and no file. */
juce::Result writeTemporary (const juce::File& temp, const void* data, size_t size, const char* notWritten)
{
    temp.deleteFile();
    const auto written = FileReplace::writeOver (temp, data, size, 0644);
    if (written.wasOk())
        return written;
    const auto why = written.getErrorMessage();
    vlog ("taxexport", "ERROR: cannot write " + temp.getFullPathName() + ": " + why.replace ("*", " "));
    // A full or failing disk is named; any other refusal is a folder that is missing or closed.
    return why == FileReplace::kDiskFull || why == FileReplace::kDiskError ? written : juce::Result::fail (notWritten);
}

/** An envelope's text, UTF-8, written as writeTemporary writes. */
juce::Result writeTextTemporary (const juce::File& temp, const juce::String& text, const char* notWritten)
{
    return writeTemporary (temp, text.toRawUTF8(), text.getNumBytesAsUTF8(), notWritten);
}

const juce::String crlf ("\r\n");

/** Lines 1 to 3 of an envelope: company and tax number, heading, period. */
juce::String envelopeHead (const EnvelopeInfo& info)
{
    juce::String text;
    text << info.company << ", " << stripTaxPrefix (info.taxNumber) << crlf;
    text << TRANS (info.headingKey) << crlf;
    text << TRANS ("Porocilo_od") << periodDate (info.startText, false) << TRANS ("Porocilo_do")
         << periodDate (info.endText, true) << crlf;
    return text;
}

juce::String countAndDigests (int count, const juce::String& md5, const juce::String& sha1)
{
    juce::String text;
    text << TRANS ("nzapisov_ddv_report") << "=" << count << crlf;
    text << "MD5=" << md5 << crlf;
    text << "SHA1=" << sha1 << crlf;
    return text;
}

/** The lines of `table` in CP1250 into `temp`; the data lines and those with replaced characters
    counted into `result`, with the digests of the bytes written. False (and no file) when a line
    cannot be converted or written. */
bool writeLines (const juce::File& temp, const Table& table, const juce::String& separator, const juce::String& lineEnd,
                 Result& result)
{
    // A table whose rows were not read whole is no file to hand in, not even an empty one.
    if (table.error.isNotEmpty())
    {
        result.error = table.error;
        return false;
    }
    myIconv converter ("CP1250", "UTF-8");
    if (! converter.isOpen())
    {
        result.error = "no CP1250 converter";
        return false;
    }
    int written = 0, replaced = 0;
    juce::MemoryBlock bytes;
    const auto built = [&]
    {
        // The stream ends with this step, leaving `bytes` exactly as long as what it took.
        juce::MemoryOutputStream out (bytes, false);
        auto writeLine = [&] (const juce::StringArray& fields, int index) -> bool
        {
            const auto line = fields.joinIntoString (separator) + lineEnd;
            const auto encoded = converter.convert (line.toRawUTF8(), line.getNumBytesAsUTF8());
            if (encoded.empty() && line.isNotEmpty())
                return false;
            if (! out.write (encoded.data(), encoded.size()))
                return false;
            if (index > 0 && converter.getReplacementCount() > 0)
                ++replaced;
            return hookAllows ("export", index);
        };
        if (! writeLine (table.header, 0))
            return false;
        for (const auto& row : table.rows)
        {
            if (! writeLine (row, written + 1))
                return false;
            ++written;
        }
        return true;
    }();
    const auto ok = built ? writeTemporary (temp, bytes.getData(), bytes.getSize(), "export not written")
                          : juce::Result::fail ("export not written");
    if (ok.failed())
    {
        result.error = ok.getErrorMessage();
        return false;
    }
    result.rows = written;
    result.replacedRows = replaced;
    // Digested as built, never read back by its name: the folder may be one others write into
    // (an office shares one), and whatever one of them puts at that name once the file is written
    // must not be vouched for in the company's name by its envelope.
    result.md5 = md5Hex (bytes);
    result.sha1 = sha1Hex (bytes);
    return true;
}

bool renameOver (const juce::File& from, const juce::File& to)
{
    std::error_code error;
    std::filesystem::rename (from.getFullPathName().toStdString(), to.getFullPathName().toStdString(), error);
    if (error)
        vlog ("taxexport", "ERROR: cannot rename " + from.getFullPathName() + ": " + juce::String (error.message()));
    return ! error;
}
} // namespace

void setFaultHook (FaultHook hook)
{
    faultHook() = std::move (hook);
}

juce::String fieldText (const juce::XmlElement& row, const Column& column)
{
    const auto value = row.getStringAttribute (column.name);
    switch (column.type)
    {
        case 7:
            return value.isEmpty() ? juce::String() : TRANS (value);
        case 11:
            return amountText (row, column.name);
        case 12:
        {
            const auto amount = Amount::fromColumn (value).value_or (Amount());
            return amount == Amount() ? juce::String() : amountText (row, column.name);
        }
        case 19:
        case 20:
        case 21:
            return juce::String (value.getLargeIntValue());
        default:
            return value;
    }
}

juce::String cleanField (const juce::String& text, const juce::String& context)
{
    if (! text.containsAnyOf (";\r\n"))
        return text;
    if (text.containsChar (';'))
        vlog ("taxexport", "WARNING: \";\" written as \",\" in " + context);
    if (text.containsAnyOf ("\r\n"))
        vlog ("taxexport", "WARNING: a line break written as a blank in " + context);
    return text.replaceCharacter (';', ',').replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');
}

Table tableOf (const juce::XmlElement* data, const std::vector<Column>& columns, const juce::StringArray& titles)
{
    Table table;
    for (int i = 0; i < titles.size(); ++i)
        table.header.add (cleanField (titles[i], "header column " + juce::String (i + 1)));
    if (data == nullptr)
        return table;
    int n = 0;
    for (auto* row : data->getChildIterator())
    {
        ++n;
        if (row->getBoolAttribute ("deleted"))
            continue;
        juce::StringArray fields;
        for (const auto& column : columns)
            fields.add (column.name.isEmpty() ? juce::String() : cleanField (fieldText (*row, column), "row " + juce::String (n) + " column " + column.name));
        table.rows.push_back (fields);
    }
    return table;
}

juce::File envelopeFileFor (const juce::File& exportFile)
{
    return exportFile.getSiblingFile ("ovojnica_" + exportFile.getFileName());
}

juce::String periodDate (const juce::String& text, bool isEnd)
{
    DateTime date;
    if (text.isNotEmpty())
        date = text;
    auto time = date.time;
    if (isEnd && text.endsWith ("00:00:00"))
    {
        // Noon minus a day is the day before whatever the clock change does that night.
        time = juce::Time (time.getYear(), time.getMonth(), time.getDayOfMonth(), 12, 0, 0, 0, true)
             - juce::RelativeTime::days (1);
    }
    return time.formatted (TRANS ("%Y-%m-%d"));
}

juce::String md5Hex (const juce::MemoryBlock& bytes)
{
    return digestHex (bytes, EVP_md5());
}

juce::String sha1Hex (const juce::MemoryBlock& bytes)
{
    return digestHex (bytes, EVP_sha1());
}

juce::String envelopeText (const EnvelopeInfo& info, int count, const juce::String& md5, const juce::String& sha1)
{
    return envelopeHead (info) + countAndDigests (count, md5, sha1);
}

Result writeWithEnvelope (const juce::File& target, const Table& table, const juce::String& separator,
                          const juce::String& lineEnd, const EnvelopeInfo& info)
{
    Result result;
    const auto envelope = envelopeFileFor (target);
    const auto tempExport = temporaryFor (target);
    const auto tempEnvelope = temporaryFor (envelope);
    auto fail = [&] (const juce::String& why)
    {
        tempExport.deleteFile();
        tempEnvelope.deleteFile();
        result.ok = false;
        result.error = why;
        vlog ("taxexport", "ERROR: " + why + " " + target.getFullPathName());
        return result;
    };

    if (! writeLines (tempExport, table, separator, lineEnd, result))
        return fail (result.error);

    const auto text = envelopeText (info, result.rows, result.md5, result.sha1);
    const auto enveloped = writeTextTemporary (tempEnvelope, text, "envelope not written");
    if (enveloped.failed())
        return fail (enveloped.getErrorMessage());

    if (! hookAllows ("export", -1) || ! renameOver (tempExport, target))
        return fail ("export not renamed");
    if (! hookAllows ("envelope", -1) || ! renameOver (tempEnvelope, envelope))
    {
        // An export without its envelope is no tax file: take it back.
        target.deleteFile();
        return fail ("envelope not renamed");
    }
    result.ok = true;
    return result;
}

Result writeTable (const juce::File& target, const Table& table, const juce::String& separator, const juce::String& lineEnd)
{
    Result result;
    const auto temp = temporaryFor (target);
    if (writeLines (temp, table, separator, lineEnd, result) && hookAllows ("export", -1) && renameOver (temp, target))
    {
        result.ok = true;
        return result;
    }
    temp.deleteFile();
    if (result.error.isEmpty())
        result.error = "export not renamed";
    vlog ("taxexport", "ERROR: " + result.error + " " + target.getFullPathName());
    return result;
}

GroupResult writeGroup (const juce::File& envelope, const std::vector<GroupMember>& members, const EnvelopeInfo& info)
{
    GroupResult result;
    const auto folder = envelope.getParentDirectory();
    auto fail = [&] (const juce::String& why)
    {
        result.ok = false;
        result.error = why;
        vlog ("taxexport", "ERROR: " + why + " " + folder.getFullPathName());
        return result;
    };
    for (const auto& member : members)
        if (folder.getChildFile (member.fileName) == envelope)
            return fail ("the envelope would replace " + member.fileName);

    // An envelope of an earlier run would name files this run replaces: it goes before the first.
    if (envelope.exists() && ! envelope.deleteFile())
        return fail ("old envelope not removed: " + envelope.getFileName());

    auto text = envelopeHead (info);
    for (const auto& member : members)
    {
        const auto written = writeTable (folder.getChildFile (member.fileName), member.table(), ";", member.lineEnd);
        if (! written.ok)
            return fail (written.error + ": " + member.fileName);
        result.written.emplace_back (member.fileName, written.rows);
        result.replacedRows += written.replacedRows;
        text << member.fileName << crlf << countAndDigests (written.rows, written.md5, written.sha1);
    }

    const auto temp = temporaryFor (envelope);
    const auto enveloped = writeTextTemporary (temp, text, "group envelope not written");
    if (enveloped.failed() || ! hookAllows ("envelope", -1) || ! renameOver (temp, envelope))
    {
        temp.deleteFile();
        return fail (enveloped.failed() ? enveloped.getErrorMessage() : juce::String ("group envelope not written"));
    }
    result.ok = true;
    return result;
}

void VatDateConditions::setStartDate (const juce::String& text)
{
    if (text.isNotEmpty())
        addCondition (getSqlDatumDDV (">=", text, "r"));
    startDate = text;
}

void VatDateConditions::setEndDate (const juce::String& text)
{
    if (text.isNotEmpty())
        addCondition (getSqlDatumDDV ("<", text, "r"));
    endDate = text;
}
} // namespace vindoro::taxexport
