// The tax files: field texts by type code, CP1250 bytes, the envelope with its count, period and
// the digests the system's own tools compute, a hand-written golden file, and every failure leaving
// the old files or none, never a half file and never a temporary one.
#include "reports/TaxExport.h"
#include "platform/FileReplace.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tx = vindoro::taxexport;

namespace
{
class TaxExportTest : public ::testing::Test
{
protected:
    // JUCE takes ownership of the mappings, so nothing here deletes them. The expected envelope
    // texts depend on this language file.
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    // Runs after a failed assertion too, so a fault hook left by one test cannot make the exports
    // of the next one fail. Setting null also deletes the mappings.
    void TearDown() override
    {
        tx::setFaultHook (nullptr);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    // A column left out of a row becomes a missing attribute and not an empty one, which is how
    // tests reach the rules for missing values.
    static std::unique_ptr<juce::XmlElement> data (std::initializer_list<std::vector<std::pair<const char*, juce::String>>> rows)
    {
        auto out = std::make_unique<juce::XmlElement> ("DATA");
        for (const auto& row : rows)
        {
            auto* item = out->createNewChildElement ("ITEM");
            for (const auto& [name, value] : row)
                item->setAttribute (name, value);
        }
        return out;
    }

    // The small member the frame is proven with: invoice number, customer, total and VAT.
    static tx::Table invoices (const juce::XmlElement* rows)
    {
        // Columns and headings pair up by position. Code 0 gives the text as it is, 11 an amount
        // that shows zero as "0,00", 12 an amount that leaves zero blank. Null rows give a table
        // with its header alone.
        return tx::tableOf (rows, { { "oznaka", 0 }, { "kupec", 0 }, { "vsota", 11 }, { "ddv", 12 } },
                            { "Stevilka", "Kupec", "Znesek", "DDV" });
    }

    // The end is the first moment after the period: midnight of 1 April makes 31.03.2024 the last
    // day. The envelope prints the tax number without its "SI".
    static tx::EnvelopeInfo info (const juce::String& end = "2024-04-01 00:00:00")
    {
        return { "Vinarstvo Test d.o.o.", "SI12345678", "DDVPregledRacuni", "2024-03-01 00:00:00", end };
    }

    /** The envelope's lines, each cut at its CR LF; what follows the last CR LF, if anything, last. */
    static juce::StringArray envelopeLines (const juce::File& exportFile)
    {
        auto text = tx::envelopeFileFor (exportFile).loadFileAsString();
        juce::StringArray lines;
        // Steps over the two bytes of each line end, so "a\r\nb\r\n" gives two lines and no empty
        // third. A bare LF does not split a line here and would show up as a wrong count.
        for (int end; (end = text.indexOf ("\r\n")) >= 0; text = text.substring (end + 2))
            lines.add (text.substring (0, end));
        if (text.isNotEmpty())
            lines.add (text);
        return lines;
    }

    // The exact list is how tests notice a temporary file left behind. Hidden files are listed,
    // subfolders are not.
    static juce::StringArray leftovers (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            names.add (f.getFileName());
        // The folder's own order is not defined. The sort respects case, so ".filler" comes before
        // "A.txt" and capitals come before small letters.
        names.sort (false);
        return names;
    }

    // Fresh for each test, so leftovers() sees nothing from another one.
    vtest::TempFolder folder;
};

TEST_F (TaxExportTest, FieldTextsByTypeCode)
{
    juce::XmlElement row ("ITEM");
    row.setAttribute ("zero", "0.0");
    row.setAttribute ("sum", "1234.5");
    row.setAttribute ("negative", "-0.125");
    row.setAttribute ("count", "42.0");
    row.setAttribute ("text", "Kmetija");
    // A missing amount counts as zero: blank for code 12, "0,00" for code 11. The half in -0.125
    // rounds away from zero to -0,13, and 42.0 loses its decimals under 19. An unknown code such
    // as 99 falls back to the plain text.
    struct Case { const char* column; int type; const char* expected; };
    const Case cases[] = {
        { "zero", 12, "" },        { "missing", 12, "" },       { "zero", 11, "0,00" },
        { "missing", 11, "0,00" }, { "sum", 11, "1234,50" },    { "sum", 12, "1234,50" },
        { "negative", 11, "-0,13" }, { "count", 19, "42" },     { "text", 0, "Kmetija" },
        { "missing", 0, "" },      { "text", 99, "Kmetija" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tx::fieldText (row, { c.column, c.type }), c.expected) << c.column << " as " << c.type;
}

TEST_F (TaxExportTest, AnEmptyPeriodGivesTheHeaderAloneAndAnEnvelopeOfSixLines)
{
    const auto file = folder.file ("book.txt");
    // The row end carries a separator of its own, so the last field is closed by ";" like the
    // others, in the header as well.
    const auto result = tx::writeWithEnvelope (file, invoices (nullptr), ";", ";\r\n", info());
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.rows, 0);
    EXPECT_EQ (file.loadFileAsString(), "Stevilka;Kupec;Znesek;DDV;\r\n");

    juce::MemoryBlock envelope;
    // Loaded as raw bytes because loadFileAsString drops a UTF-8 byte order mark, and the check
    // below could then not see one.
    ASSERT_TRUE (tx::envelopeFileFor (file).loadFileAsData (envelope));
    const juce::String text = envelope.toString();
    EXPECT_FALSE (text.startsWith (juce::String::fromUTF8 ("\xef\xbb\xbf")));
    EXPECT_TRUE (text.endsWith ("\r\n"));
    const auto lines = envelopeLines (file);
    // Company, title, period, record count and the two digests.
    ASSERT_EQ (lines.size(), 6) << text;
    EXPECT_EQ (lines[0], "Vinarstvo Test d.o.o., 12345678");
    EXPECT_TRUE (lines[3].endsWith ("=0"));
    // The expected digest comes from a separate program run over the finished file, so an error in
    // the export's own hashing cannot confirm itself.
    EXPECT_EQ (lines[4], "MD5=" + vtest::toolDigest ("md5sum", file));
    EXPECT_EQ (lines[5], "SHA1=" + vtest::toolDigest ("sha1sum", file));
    // "MD5=" and 32 hexadecimal digits.
    EXPECT_EQ (lines[4].length(), 4 + 32);
    // No bare LF or CR: the six CR LF are the only line ends.
    EXPECT_EQ (text.replace ("\r\n", "").containsAnyOf ("\r\n"), false);
}

TEST_F (TaxExportTest, TheEnvelopesPeriodNamesTheLastDayIncluded)
{
    // An end at exactly midnight steps back a day, one at noon stays on its date, and a start
    // (false) is printed as given. Where 26 March 2017 had 23 hours, taking 24 hours from the next
    // midnight would land on 25 March, so the step must go by calendar day.
    EXPECT_EQ (tx::periodDate ("2017-04-01 00:00:00", true), "31.03.2017");
    EXPECT_EQ (tx::periodDate ("2017-04-01 12:00:00", true), "01.04.2017");
    EXPECT_EQ (tx::periodDate ("2017-04-01 00:00:00", false), "01.04.2017");
    // The night the clocks go forward is still one day.
    EXPECT_EQ (tx::periodDate ("2017-03-27 00:00:00", true), "26.03.2017");
    // The digests are mere fillers here. The line end in the expected text makes sure that
    // nothing, such as a time, follows the date.
    const auto text = tx::envelopeText (info ("2017-04-01 00:00:00"), 3, "a", "b");
    EXPECT_TRUE (text.contains (" do 31.03.2017\r\n")) << text;
}

TEST_F (TaxExportTest, CodePageBytesAndTheCharacterItLacks)
{
    // The first customer has characters that CP1250 knows, the second begins with a Greek letter
    // it lacks, and the third row is marked deleted.
    const auto rows = data ({ { { "oznaka", "1" }, { "kupec", juce::String::fromUTF8 ("\xc4\x8d \xe2\x82\xac") } },
                              { { "oznaka", "2" }, { "kupec", juce::String::fromUTF8 ("\xce\xa9mega") } },
                              { { "oznaka", "3" }, { "kupec", "plain" }, { "deleted", "1" } } });
    const auto file = folder.file ("book.txt");
    const auto result = tx::writeWithEnvelope (file, invoices (rows.get()), ";", ";\r\n", info());
    ASSERT_TRUE (result.ok);
    // The deleted row is neither written nor counted. A character the code page lacks does not
    // fail the export; its row is reported in replacedRows.
    EXPECT_EQ (result.rows, 2);
    EXPECT_EQ (result.replacedRows, 1);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // In CP1250 the c with caron is the byte E8 and the euro sign 80; the Greek letter turns into
    // "?". The missing total prints as 0,00 and the missing VAT as nothing.
    const std::string expected = "Stevilka;Kupec;Znesek;DDV;\r\n1;\xe8 \x80;0,00;;\r\n2;?mega;0,00;;\r\n";
    // Built with an explicit length, since the block's bytes have no closing zero.
    EXPECT_EQ (std::string ((const char*) bytes.getData(), bytes.getSize()), expected);
    EXPECT_TRUE (envelopeLines (file)[3].endsWith ("=2"));
}

TEST_F (TaxExportTest, SeparatorsAndLineBreaksInsideAValueKeepTheFieldsInPlace)
{
    // Must exist before the export, as it is to catch what the export logs.
    vtest::LogCapture log;
    const auto rows = data ({ { { "oznaka", "7" }, { "kupec", "Vino; d.o.o.\r\nPtuj" }, { "vsota", "10" }, { "ddv", "2.2" } } });
    const auto file = folder.file ("book.txt");
    ASSERT_TRUE (tx::writeWithEnvelope (file, invoices (rows.get()), ";", ";\r\n", info()).ok);
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString());
    // CR and LF each become a blank, hence the two blanks before Ptuj. Left as they were, the
    // semicolon would shift the later fields by one and the break would split the row in two.
    EXPECT_EQ (lines[1], "7;Vino, d.o.o.  Ptuj;10,00;2,20;");
    // Log rows count from 1 without the header, and the column goes by its database name, not its
    // heading.
    EXPECT_TRUE (log.contains ("\";\" written as \",\" in row 1 column kupec"));
    EXPECT_TRUE (log.contains ("a line break written as a blank in row 1 column kupec"));
}

TEST_F (TaxExportTest, GoldenFileAndEnvelopeWrittenByHand)
{
    const auto golden = juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/reports/golden");
    const auto rows = data ({ { { "oznaka", "2024-1" }, { "kupec", juce::String::fromUTF8 ("Kmetija \xc4\x8c" "uk") },
                                { "vsota", "12.2" }, { "ddv", "2.2" } },
                              { { "oznaka", "2024-2" }, { "kupec", "Vinoteka" }, { "vsota", "0.0" }, { "ddv", "0.0" } } });
    const auto file = folder.file ("two-invoices.txt");
    ASSERT_TRUE (tx::writeWithEnvelope (file, invoices (rows.get()), ";", ";\r\n", info()).ok);
    // Compared as bytes, because the export is not UTF-8 and a decoded text could hide a wrong
    // character. The second invoice covers a zero total beside a blank VAT.
    EXPECT_EQ (vtest::bytesOf (file), vtest::bytesOf (golden.getChildFile ("two-invoices.txt")));

    const auto written = tx::envelopeFileFor (file).loadFileAsString();
    const auto hand = golden.getChildFile ("ovojnica_two-invoices.txt").loadFileAsString();
    // The hand-written envelope stops before the digests. The prefix is compared with it, and the
    // rest must be exactly the two digest lines, so an extra line at the end fails as well.
    EXPECT_EQ (written.substring (0, hand.length()), hand);
    EXPECT_EQ (written.substring (hand.length()),
               "MD5=" + vtest::toolDigest ("md5sum", file) + "\r\nSHA1=" + vtest::toolDigest ("sha1sum", file) + "\r\n");
}

TEST_F (TaxExportTest, ASecondExportReplacesBothFiles)
{
    const auto file = folder.file ("book.txt");
    // The first export is the longer one: bytes of it surviving under the second would show after
    // the header.
    const auto two = data ({ { { "oznaka", "1" } }, { { "oznaka", "2" } } });
    ASSERT_TRUE (tx::writeWithEnvelope (file, invoices (two.get()), ";", ";\r\n", info()).ok);
    ASSERT_TRUE (tx::writeWithEnvelope (file, invoices (nullptr), ";", ";\r\n", info()).ok);
    EXPECT_EQ (file.loadFileAsString(), "Stevilka;Kupec;Znesek;DDV;\r\n");
    EXPECT_TRUE (envelopeLines (file)[3].endsWith ("=0"));
    EXPECT_EQ (leftovers (folder.get()), juce::StringArray ({ "book.txt", "ovojnica_book.txt" }));
}

TEST_F (TaxExportTest, AFailureLeavesTheOldFilesAndNoTemporaryOne)
{
    const auto file = folder.file ("book.txt");
    const auto one = data ({ { { "oznaka", "1" } } });
    ASSERT_TRUE (tx::writeWithEnvelope (file, invoices (one.get()), ";", ";\r\n", info()).ok);
    // Kept as bytes, so that "unchanged" means the content and not just that a file of that name
    // exists.
    const auto oldExport = vtest::bytesOf (file);
    const auto oldEnvelope = vtest::bytesOf (tx::envelopeFileFor (file));

    const auto three = data ({ { { "oznaka", "1" } }, { { "oznaka", "2" } }, { { "oznaka", "3" } } });
    struct Fault { const char* stage; int line; };
    // Three faults hit the export at different points and the last one hits the envelope. That one
    // has to stay last: it removes book.txt, which the others compare with the old content.
    for (const auto& fault : { Fault { "export", 0 }, Fault { "export", 2 }, Fault { "export", -1 }, Fault { "envelope", -1 } })
    {
        // The hook answers false at the chosen stage and line to make that step fail. It holds its
        // own copy of the fault because it stays set after the loop's turn has ended.
        tx::setFaultHook ([fault] (const juce::String& stage, int line) { return ! (stage == fault.stage && line == fault.line); });
        const auto result = tx::writeWithEnvelope (file, invoices (three.get()), ";", ";\r\n", info());
        EXPECT_FALSE (result.ok) << fault.stage << " " << fault.line;
        if (juce::String (fault.stage) == "envelope")
        {
            // The new export had replaced the old one: without its envelope it is taken back.
            EXPECT_EQ (leftovers (folder.get()), juce::StringArray ({ "ovojnica_book.txt" }));
            // The comparisons below need the old export, which is gone in this case.
            continue;
        }
        EXPECT_EQ (vtest::bytesOf (file), oldExport) << fault.stage << " " << fault.line;
        EXPECT_EQ (vtest::bytesOf (tx::envelopeFileFor (file)), oldEnvelope);
        EXPECT_EQ (leftovers (folder.get()), juce::StringArray ({ "book.txt", "ovojnica_book.txt" }));
    }
}

TEST_F (TaxExportTest, AFolderThatCannotBeWrittenGetsNeitherFile)
{
    // Root writes into a folder without write bits, so the test uses one no one can write.
    const auto target = juce::File ("/proc/self/book.txt");
    // Nobody can create a file in this folder of the Linux proc file system, so the very first
    // write fails.
    const auto result = tx::writeWithEnvelope (target, invoices (nullptr), ";", ";\r\n", info());
    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (target.exists());
    EXPECT_FALSE (tx::envelopeFileFor (target).exists());
}

// A disk that takes nothing more: no export, envelope or group file is left empty or cut, and the
// failure names the full disk rather than a folder that cannot be written to.
TEST_F (TaxExportTest, AFullDiskIsNamedAndLeavesNoFile)
{
    // Spelled out, so a change of the message the user sees fails here even if the program's
    // constant changes with it.
    const juce::String diskFull = "the disk is full: the data could not be written; free some space and try again";
    vtest::FullDisk full (folder.file ("full"));
    const auto file = folder.file ("full").getChildFile ("book.txt");
    const auto three = data ({ { { "oznaka", "1" } }, { { "oznaka", "2" } }, { { "oznaka", "3" } } });
    // Declared outside the block, which fills them on the full disk; the checks follow once it has
    // ended.
    tx::Result single, alone;
    tx::GroupResult group;
    juce::StringArray left;
    VTEST_ON_FULL_DISK (full, [&] {
        single = tx::writeWithEnvelope (file, invoices (three.get()), ";", ";\r\n", info());
        // Writes the table without an envelope and has to report the full disk just as the other
        // two do.
        alone = tx::writeTable (file, invoices (three.get()), ";", "\r\n");
        group = tx::writeGroup (folder.file ("full").getChildFile ("ovojnica.txt"),
                                { { "IZPIS RACUNI GLAVE.txt", [&] { return invoices (three.get()); }, "\r\n" } }, info());
        // Listed while the disk is still full, right after the three attempts.
        left = leftovers (folder.file ("full"));
    });
    EXPECT_FALSE (single.ok);
    EXPECT_EQ (single.error, diskFull);
    EXPECT_FALSE (alone.ok);
    EXPECT_EQ (alone.error, diskFull);
    EXPECT_FALSE (group.ok);
    // A group adds the name of the file it stopped at, since the message alone would not tell
    // which of several failed.
    EXPECT_EQ (group.error, diskFull + ": IZPIS RACUNI GLAVE.txt");
    // Nothing but what fills the disk.
    EXPECT_EQ (left, juce::StringArray ({ ".filler" }));
}

TEST_F (TaxExportTest, VatDateConditionsOfThePeriod)
{
    // The invoice type picks the date that counts. A type outside the list makes the CASE null,
    // the comparison is then not true and the row drops out. The start is included, and an empty
    // end adds no upper limit.
    tx::VatDateConditions c;
    c.setStartDate ("2017-01-01 00:00:00");
    c.setEndDate ("");
    EXPECT_EQ (c.getPogoj(), "(CASE WHEN r.tip IN (0,2) THEN r.datumopravila WHEN r.tip IN (10,12) THEN r.datumprejeto "
                             "WHEN r.tip IN (6,1) THEN r.datum END)>='2017-01-01 00:00:00'");
    EXPECT_EQ (c.getEndDate(), "");
}
// A set of files into one folder under one group envelope: the files as each export writes them,
// the envelope naming each with its count and the digests the system's tools give of it alone.
class GroupExportTest : public TaxExportTest
{
protected:
    // The rows are handed over as a function, as writeGroup takes them. With a list in asked, each
    // request leaves the member's name there, which shows how far a run came. That list must
    // outlive the run.
    static tx::GroupMember member (const char* name, std::initializer_list<std::vector<std::pair<const char*, juce::String>>> rows,
                                   juce::StringArray* asked = nullptr)
    {
        // Shared because a std::function must be copyable, which a captured unique_ptr would
        // prevent. The function thus keeps the rows alive after member() returns.
        auto rowData = std::shared_ptr<juce::XmlElement> (data (rows).release());
        return { name, [rowData, asked, name]
                 {
                     if (asked != nullptr)
                         asked->add (name);
                     return invoices (rowData.get());
                 },
                 ";\r\n" };
    }

    static juce::StringArray lines (const juce::File& file)
    {
        // Cutting the end off first avoids an empty last line. It also hides a missing final line
        // end, so the test that cares checks the raw text for it.
        return juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    }
};

TEST_F (GroupExportTest, AnEmptyPeriodGivesEachFileItsHeaderAndCountsOfZero)
{
    const auto envelope = folder.file ("skupina.txt");
    const auto result = tx::writeGroup (envelope, { member ("A.txt", {}), member ("B.txt", {}), member ("C.txt", {}) }, info());
    ASSERT_TRUE (result.ok) << result.error;
    for (const char* name : { "A.txt", "B.txt", "C.txt" })
        EXPECT_EQ (folder.file (name).loadFileAsString(), "Stevilka;Kupec;Znesek;DDV;\r\n") << name;
    // A group's envelope has exactly the name the caller gave, without the prefix a single
    // export's envelope gets.
    EXPECT_EQ (leftovers (folder.get()), (juce::StringArray { "A.txt", "B.txt", "C.txt", "skupina.txt" }));

    const auto text = envelope.loadFileAsString();
    EXPECT_TRUE (text.endsWith ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
    const auto got = lines (envelope);
    // Three head lines, then name, count, MD5 and SHA1 for each file: 15 lines for three files.
    ASSERT_EQ (got.size(), 3 + 3 * 4) << text;
    EXPECT_EQ (got[0], "Vinarstvo Test d.o.o., 12345678");
    EXPECT_EQ (got[1], TRANS ("DDVPregledRacuni"));
    EXPECT_EQ (got[2], TRANS ("Porocilo_od") + "01.03.2024" + TRANS ("Porocilo_do") + "31.03.2024");
    for (int i = 0; i < 3; ++i)
    {
        const auto file = folder.file (juce::String::charToString ((juce::juce_wchar) ('A' + i)) + ".txt");
        EXPECT_EQ (got[3 + 4 * i], file.getFileName());
        EXPECT_EQ (got[4 + 4 * i], TRANS ("nzapisov_ddv_report") + "=0");
        EXPECT_EQ (got[5 + 4 * i], "MD5=" + vtest::toolDigest ("md5sum", file));
        EXPECT_EQ (got[6 + 4 * i], "SHA1=" + vtest::toolDigest ("sha1sum", file));
    }
}

TEST_F (GroupExportTest, EachDigestIsOfThatFileAloneAndOldFilesAreReplaced)
{
    const auto envelope = folder.file ("skupina.txt");
    // 73 characters against the 54 of the new content: writing over the old file without cutting
    // it would leave a tail of 19.
    folder.file ("B.txt").replaceWithText ("stara vsebina, daljsa od nove vsebine datoteke B, ki je tu ostala od prej");
    envelope.replaceWithText ("stara ovojnica\r\n");
    const auto result = tx::writeGroup (envelope,
                                        { member ("A.txt", { { { "oznaka", "1-1" }, { "vsota", "10" } } }),
                                          member ("B.txt", { { { "oznaka", "1-2" } }, { { "oznaka", "1-3" } } }) },
                                        info());
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (folder.file ("B.txt").loadFileAsString(), "Stevilka;Kupec;Znesek;DDV;\r\n1-2;;0,00;;\r\n1-3;;0,00;;\r\n");
    const auto got = lines (envelope);
    ASSERT_EQ (got.size(), 3 + 2 * 4);
    EXPECT_EQ (got[4], TRANS ("nzapisov_ddv_report") + "=1");
    EXPECT_EQ (got[8], TRANS ("nzapisov_ddv_report") + "=2");
    EXPECT_EQ (got[9], "MD5=" + vtest::toolDigest ("md5sum", folder.file ("B.txt")));
    EXPECT_EQ (got[10], "SHA1=" + vtest::toolDigest ("sha1sum", folder.file ("B.txt")));
    EXPECT_NE (got[5], got[9]);
}

TEST_F (GroupExportTest, TheFirstFailedFileStopsTheRunWithoutTheNextOrTheEnvelope)
{
    // A folder where the second file should go.
    ASSERT_TRUE (folder.file ("B.txt").createDirectory());
    juce::StringArray asked;
    const auto envelope = folder.file ("skupina.txt");
    // An envelope from an earlier run would state digests of files this run has already replaced,
    // so it has to be gone after a failure too.
    envelope.replaceWithText ("stara ovojnica\r\n");
    const auto result = tx::writeGroup (envelope, { member ("A.txt", {}, &asked), member ("B.txt", {}, &asked), member ("C.txt", {}, &asked) },
                                        info());
    EXPECT_FALSE (result.ok);
    // B's rows are fetched before its write fails; C's are not fetched at all.
    EXPECT_EQ (asked, (juce::StringArray { "A.txt", "B.txt" }));
    EXPECT_TRUE (folder.file ("A.txt").existsAsFile());
    EXPECT_FALSE (folder.file ("C.txt").exists());
    EXPECT_FALSE (envelope.exists());
    // The folder named B.txt is not in the list, as leftovers() names files alone.
    EXPECT_EQ (leftovers (folder.get()), juce::StringArray { "A.txt" });
}

// A disk with room for the first file alone: the second meets the system's own "no space left",
// the run stops there, the third is never asked for, and no envelope stands beside the files, not
// even the one of an earlier run.
TEST_F (GroupExportTest, ADiskThatRefusesALaterFileLeavesTheFilesBeforeItAndNoEnvelope)
{
    const auto place = folder.file ("full");
    vtest::FullDisk full (place);
    const auto envelope = place.getChildFile ("ovojnica.txt");
    juce::StringArray asked, left;
    tx::GroupResult result;
    // The old envelope holds the one page the disk has: removed before the first file, it makes
    // room for that file and no more.
    VTEST_ON_FULL_DISK (full, [&] {
        result = tx::writeGroup (envelope, { member ("A.txt", {}, &asked), member ("B.txt", {}, &asked), member ("C.txt", {}, &asked) },
                                 info());
        left = leftovers (place);
    }, [&] { envelope.replaceWithText ("stara ovojnica\r\n"); });
    EXPECT_FALSE (result.ok);
    // The same message as for a single export, followed by the file that met the full disk.
    EXPECT_EQ (result.error, juce::String (FileReplace::kDiskFull) + ": B.txt");
    EXPECT_EQ (asked, (juce::StringArray { "A.txt", "B.txt" }));
    // A.txt was finished before the disk filled up and stays; B.txt leaves neither an empty nor a
    // temporary file.
    EXPECT_EQ (left, (juce::StringArray { ".filler", "A.txt" }));
}

/** While it lives, every export file that lands in the folder (an envelope is left alone) gets
    other bytes at its name, as another user with a hand in a shared folder would put there. */
class PlantOnLanding
{
public:
    // There is one hook for the whole program and it holds this object's address, so just one
    // instance may live at a time, and it must stay where it was made.
    PlantOnLanding()
    {
        FileReplace::setLandedHook ([this] (const juce::File& file) {
            // Goes by the name alone, so an envelope in such a test needs "ovojnica" in its name
            // or it would be overwritten as well.
            if (file.getFileName().contains ("ovojnica"))
                return;
            ++planted;
            juce::File (file).replaceWithText ("Stevilka;Kupec;Znesek;DDV;\r\n666;Tuje d.o.o.;1,00;;\r\n");
        });
    }
    // Taken out before the object goes, because a later export would otherwise call into a
    // destroyed one.
    ~PlantOnLanding() { FileReplace::setLandedHook ({}); }
    int planted = 0;
};

// Whatever lies at an export's name once the program has written it, the envelope states the
// digests of the bytes the program wrote: it never vouches, in the company's name, for bytes
// another user put there.
TEST_F (GroupExportTest, AnEnvelopeVouchesForTheBytesTheProgramWroteNotForOnesPlantedAtTheirName)
{
    vtest::TempFolder control;
    // Writes the expected bytes to a second folder and lets the tools hash them there. The file at
    // the export's own name is no use for this, as it holds the planted bytes by then.
    auto digests = [&] (const juce::String& name, const std::string& expected)
    {
        const auto file = control.file (name);
        file.replaceWithData (expected.data(), expected.size());
        return juce::StringArray { "MD5=" + vtest::toolDigest ("md5sum", file), "SHA1=" + vtest::toolDigest ("sha1sum", file) };
    };
    // The bytes the program should have written, spelled out by hand: an invoice number alone
    // gives an empty customer, 0,00 and an empty VAT.
    const std::string one = "Stevilka;Kupec;Znesek;DDV;\r\n1;;0,00;;\r\n";
    const std::string two = "Stevilka;Kupec;Znesek;DDV;\r\n1-2;;0,00;;\r\n1-3;;0,00;;\r\n";
    const auto rows = data ({ { { "oznaka", "1" } } });

    PlantOnLanding plant;
    const auto single = folder.file ("book.txt");
    ASSERT_TRUE (tx::writeWithEnvelope (single, invoices (rows.get()), ";", ";\r\n", info()).ok);
    const auto singleLines = envelopeLines (single);
    ASSERT_EQ (singleLines.size(), 6);
    EXPECT_EQ ((juce::StringArray { singleLines[4], singleLines[5] }), digests ("one", one));

    // Named with "ovojnica" so that the hook leaves it alone.
    const auto envelope = folder.file ("ovojnica_skupine.txt");
    ASSERT_TRUE (tx::writeGroup (envelope, { member ("A.txt", { { { "oznaka", "1" } } }),
                                             member ("B.txt", { { { "oznaka", "1-2" } }, { { "oznaka", "1-3" } } }) },
                                 info()).ok);
    const auto got = lines (envelope);
    ASSERT_EQ (got.size(), 3 + 2 * 4);
    EXPECT_EQ ((juce::StringArray { got[5], got[6] }), digests ("one", one));
    EXPECT_EQ ((juce::StringArray { got[9], got[10] }), digests ("two", two));
    // One for book.txt and one each for A.txt and B.txt. Without this count the test would also
    // pass if the hook had not run and nothing had been planted.
    EXPECT_EQ (plant.planted, 3);
}

TEST_F (GroupExportTest, AnEnvelopeNamedAsOneOfTheFilesIsRefusedBeforeAnythingIsWritten)
{
    // The envelope and the second member would share one name, and one would replace the other.
    // The refusal comes before the first member, so even A.txt is not written.
    const auto result = tx::writeGroup (folder.file ("B.txt"), { member ("A.txt", {}), member ("B.txt", {}) }, info());
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (leftovers (folder.get()).isEmpty());
}
} // namespace
