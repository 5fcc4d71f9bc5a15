// The general ledger and the invoice header and line files as a person exports them: each file
// equal byte for byte to the file written by hand, with its envelope; the rows each file must and
// must not hold, the fields by payment method and VAT kind, the fiscal record of a re-submitted
// invoice; both group exports into one folder; and from the main board by clicks the ledger of a
// month exported with both VAT books.
#include "reports/TaxFilesFixture.h"

#include "app/MainContentComponent.h"
#include "core/myIconv.h"
#include "frame/VindorWindow.h"
#include "reports/gui/DavcnaPorocilo.h"
#include "reports/gui/DDVPregled.h"
#include "reports/gui/DavcnaPorocilo2.h"
#include "reports/gui/PorociloGlavna.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/PorociloFADNDenar.h"
#include "reports/gui/PorociloProdaje.h"
#include "reports/gui/RacuniIzdani.h"
#include "reports/gui/Rekapit.h"
#include "support/BoardWiring.h"
#include "support/ChosenExport.h"
#include "support/LockAtRead.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/ReportRegistry.h"
#include "widgets/VindorChoicePropertyComponent.h"

#include <gtest/gtest.h>

#include <set>

using namespace taxfiles_test;
using vtest::ChosenExport;

namespace
{
// Looks the hand-written files up in the source tree through VINDORO_SOURCE_DIR, so the result
// does not depend on the directory the tests run from. Callers compare raw bytes, so line ends and
// encoding count: a golden file saved again with bare LF or as UTF-8 no longer matches.
juce::File golden (const char* name)
{
    return juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/reports/golden").getChildFile (name);
}

/** The lines of a tax file (CP1250) or of an envelope (UTF-8), each without its CR LF. */
juce::StringArray linesOf (const juce::File& file, bool cp1250 = true)
{
    // Read as raw bytes, so that the CP1250 text is converted by the one converter named here and
    // the line ends reach the check below unchanged.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    std::string utf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (cp1250)
    {
        myIconv converter ("UTF-8", "CP1250");
        utf8 = converter.convert (utf8.data(), utf8.size());
    }
    auto text = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    // Each pass cuts the text after one CR LF. "a\r\nb\r\n" gives two lines and leaves nothing,
    // "a\r\nb" gives one line and leaves "b", which the check after the loop reports. A bare LF
    // does not split and stays inside its line.
    juce::StringArray lines;
    for (int end; (end = text.indexOf ("\r\n")) >= 0; text = text.substring (end + 2))
        lines.add (text.substring (0, end));
    EXPECT_TRUE (text.isEmpty()) << "a line without CR LF in " << file.getFileName();
    return lines;
}

// Envelopes are read without the CP1250 step because they are already UTF-8; converting them would
// garble each letter outside ASCII.
juce::StringArray envelopeOf (const juce::File& file)
{
    return linesOf (file, false);
}

/** One data line of an invoice file by its column names, read from the header's positions. */
std::map<juce::String, juce::String> fieldsOf (const juce::StringArray& lines, int line, const char* prefix, int columns)
{
    std::map<juce::String, juce::String> out;
    // The empty third argument means no quote characters, so a quotation mark in a name is an
    // ordinary character. Empty fields between two semicolons are kept as empty tokens, which
    // keeps the positions of header and data line equal.
    const auto header = juce::StringArray::fromTokens (lines[0], ";", {});
    const auto fields = juce::StringArray::fromTokens (lines[line], ";", {});
    EXPECT_EQ (fields.size(), header.size()) << lines[line];
    for (int i = 1; i <= columns; ++i)
    {
        // Column 8 with prefix "a" becomes "a8", and its translated title is searched in the
        // header. A column the header lacks gets no entry, so a caller who reads it with [] sees
        // an empty string, the same as for an empty field.
        const auto name = prefix + juce::String (i);
        const int at = header.indexOf (TRANS ("davcnaporocilo_" + name));
        if (at >= 0)
            out[name] = fields[at];
    }
    return out;
}

// Each test gets a new object of this class, so recorded messages and exported files do not carry
// over from one test to the next. The period helpers are static because they work only on the
// report passed in.
class TaxFilesWindowTest : public TaxFilesFixture
{
protected:
    // The start belongs to the period and the end does not: a month is given as its first moment
    // and the first moment of the next month. The invoices 20 and 36 of bookMarch sit on exactly
    // these two edges.
    static void period (PorociloPogoj& report, const juce::String& start, const juce::String& end)
    {
        report.clearConditions();
        report.setLimit (-1);
        report.setStartDate (start);
        report.setEndDate (end);
    }

    /** Loaded for its period and sorted by the window's sort column, as a person sees it. */
    static void load (TaxExportReport& report, const juce::String& start, const juce::String& end)
    {
        period (report, start, end);
        report.reloadData();
        wtest::pump (30);
    }

    /** January 2024: an issued invoice paid in cash, one to an EU payer not paid, a received one. */
    void bookJanuary()
    {
        // Four documents are booked, but the ledger tests expect three rows: id 4 has status 20
        // and stays out. The last three numbers of an item are quantity, price and VAT kind, so id
        // 2 is 2 times 50 and appears in the ledger as 100,00.
        book ({ .id = 1, .when = "2024-01-05 10:00:00", .paid = 12.2 });
        book ({ .id = 2, .party = kEuPayer, .nacin = 5, .when = "2024-01-12 09:30:00", .items = { { 2, 2, 50, 6 } } });
        book ({ .id = 3, .tip = 10, .nacin = 5, .when = "2024-01-20 08:00:00", .items = { { 101, 2, 10, 7 } } });
        book ({ .id = 4, .status = 20, .when = "2024-01-21 08:00:00" });
    }

    /** March 2024: four invoices the files hold, and those they must not. */
    void bookMarch()
    {
        // Cash, 22 % and 9.5 %, submitted twice: the second record is the valid one.
        book ({ .id = 11, .when = "2024-03-10 10:00:00", .items = { { 2, 1, 10, 7 }, { 2, 2, 5, 3 } } });
        exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,SubsequentSubmit,opombe) VALUES (11,'zoi-old','eor-old','0','prva'),"
              "(11,'zoi-new','eor-new','1','ponovna')");
        // Card, three lines of 0.125 at 22 % under the document method, a buyer without a place.
        book ({ .id = 12, .party = kNoPlace, .nacin = 3, .when = "2024-03-11 11:00:00", .metoda = 1,
                .items = { { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 }, { 2, 1, 0.125, 7 } } });
        // Cheque, a corrective invoice of 11, a quantity of three decimals and a flat-rate line.
        book ({ .id = 13, .tip = 2, .party = kHomePrivate, .nacin = 1, .when = "2024-03-12 12:00:00", .metoda = 0,
                .items = { { 2, 1.234, 10, 7 }, { 2, 1, 10, 4 } } });
        // The reference to 11 is what fills a33 to a37 of invoice 13. Those columns repeat the
        // date and time of 11, so changing when 11 is booked changes this line of the golden file
        // as well.
        exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,SubsequentSubmit,ReferenceInvoiceIdentifier) VALUES (13,'zoi-13','eor-13','0',11)");
        // At the first moment of the month.
        book ({ .id = 20, .party = 0, .when = "2024-03-01 00:00:00" });
        // Giro, transfer, e-invoice, compensation; cancelled; received; next month.
        book ({ .id = 30, .nacin = 4 });
        // These rows differ from the accepted invoices in payment method, status or type, and the
        // fields left out have the defaults that invoice 11 also uses. If one of the conditions
        // were lost, an extra number would show up beside the expected 20, 11, 12 and 13.
        book ({ .id = 31, .nacin = 5 });
        book ({ .id = 32, .nacin = 6 });
        book ({ .id = 33, .nacin = 7 });
        book ({ .id = 34, .status = 26 });
        book ({ .id = 35, .tip = 10 });
        // Exactly the end passed to period for March, so a comparison that included the end would
        // let this invoice in.
        book ({ .id = 36, .when = "2024-04-01 00:00:00" });
    }

    // Collects the message boxes the program raises in `asked` and gives back the answers queued
    // with then(). Tests that count messages after an earlier export clear `asked` first.
    vtest::ScriptedAnswerer answers;
    vtest::TempFolder folder;
};

TEST_F (TaxFilesWindowTest, TheLedgerOfAMonthIsTheFileWrittenByHandWithItsEnvelope)
{
    bookJanuary();
    PorociloGlavna report;
    // The end is the first moment of February, while the title checked below names 31.01.2024, the
    // last day that belongs to the period.
    period (report, "2024-01-01 00:00:00", "2024-02-01 00:00:00");
    report.reloadData();
    EXPECT_EQ (report.getNaslov(), TRANS ("obrazec_porociloglavna") + TRANS ("Porocilo_od") + "01.01.2024" + TRANS ("Porocilo_do") + "31.01.2024");
    ASSERT_EQ (report.getNumRows(), 3);
    // The unpaid invoice: nothing paid shows as zero in the window and as nothing in the file.
    juce::Justification j (juce::Justification::left);
    EXPECT_EQ (report.getTextForCell (report.rowAt (1), "p9", j), "0,00");

    // Stands in for the file dialog while it is in scope: it returns this name and records the
    // dialog's title and suggested name in `asked`. The name has no extension on purpose; the
    // export has to add ".txt".
    ChosenExport chooser (folder.file ("knjiga"));
    EXPECT_TRUE (report.exportAction());
    EXPECT_EQ (chooser.asked[0], TRANS ("Choose a file to save...") + "|IZPIS GLAVNE KNJIGE.txt");
    const auto file = folder.file ("knjiga.txt");
    // The byte comparison decides whether the file is right. The checks on single lines after it
    // tell a maintainer which rule broke when the bytes differ.
    EXPECT_EQ (vtest::bytesOf (file), vtest::bytesOf (golden ("general-ledger.txt")));
    const auto lines = linesOf (file);
    // One header line and one line for each of the three documents.
    ASSERT_EQ (lines.size(), 4);
    EXPECT_TRUE (lines[0].endsWith (";datumddv;"));
    for (int i = 1; i < lines.size(); ++i)
    {
        EXPECT_EQ (juce::StringArray::fromTokens (lines[i], ";", {}).size(), 12) << lines[i];   // eleven fields and the end
        EXPECT_TRUE (lines[i].endsWith (";;")) << lines[i];
    }
    // The unpaid invoice: its amount of 2 times 50 is followed by two separators with nothing
    // between them, although the window shows 0,00 for the amount paid.
    EXPECT_TRUE (lines[2].contains (";100,00;;")) << lines[2];

    // The envelope lies beside the exported file and is named after it with "ovojnica_" in front.
    // It has six lines: company with tax number, title, a line not checked here, the number of
    // records, and the two digests.
    const auto envelope = envelopeOf (folder.file ("ovojnica_knjiga.txt"));
    ASSERT_EQ (envelope.size(), 6);
    EXPECT_EQ (envelope[0], "Vinarstvo Novak d.o.o., 11223344");
    EXPECT_EQ (envelope[1], TRANS ("obrazec_porociloglavna"));
    EXPECT_EQ (envelope[3], TRANS ("nzapisov_ddv_report") + "=3");
    // The digests are compared with those of separate command-line tools run over the file on
    // disk. This would catch a digest taken before the conversion to CP1250 or before the last
    // bytes were written.
    EXPECT_EQ (envelope[4], "MD5=" + vtest::toolDigest ("md5sum", file));
    EXPECT_EQ (envelope[5], "SHA1=" + vtest::toolDigest ("sha1sum", file));
}

TEST_F (TaxFilesWindowTest, TheInvoiceFilesHoldTheCashInvoicesWithTheirFields)
{
    bookMarch();
    auto headers = DavcnaPorocilo::create();
    auto items = DavcnaPorocilo2::create();
    // The two pointers have different types, and a braced list in a range-for needs a single one,
    // hence the casts to the shared base.
    for (auto* report : { (TaxExportReport*) headers.get(), (TaxExportReport*) items.get() })
        load (*report, "2024-03-01 00:00:00", "2024-04-01 00:00:00");
    EXPECT_EQ (headers->getNaslov(), TRANS ("PregledDavcnaPorocilo") + TRANS ("Porocilo_od") + "01.03.2024" + TRANS ("Porocilo_do") + "31.03.2024");
    ASSERT_EQ (headers->getNumRows(), 4);
    // Eight lines from four invoices: one of 20, two of 11, three of 12 and two of 13.
    ASSERT_EQ (items->getNumRows(), 8);

    ChosenExport chooser (folder.file ("glave.txt"));
    EXPECT_TRUE (headers->exportAction());
    chooser.file = folder.file ("postavke.txt");
    EXPECT_TRUE (items->exportAction());
    EXPECT_EQ (chooser.asked, (juce::StringArray { TRANS ("Choose a file to save...") + "|IZPIS RACUNI GLAVE.txt",
                                                    TRANS ("Choose a file to save...") + "|IZPIS RACUNI POSTAVKE.txt" }));
    EXPECT_EQ (vtest::bytesOf (folder.file ("glave.txt")), vtest::bytesOf (golden ("invoice-headers.txt")));
    EXPECT_EQ (vtest::bytesOf (folder.file ("postavke.txt")), vtest::bytesOf (golden ("invoice-lines.txt")));

    // In the window's order: by date, the first moment of the month first.
    const auto h = linesOf (folder.file ("glave.txt"));
    ASSERT_EQ (h.size(), 5);
    juce::StringArray numbers;
    for (int i = 1; i < h.size(); ++i)
        numbers.add (fieldsOf (h, i, "a", 45)["a7"]);
    EXPECT_EQ (numbers, (juce::StringArray { "20", "11", "12", "13" }));

    auto cash = fieldsOf (h, 2, "a", 45);
    EXPECT_EQ (cash["a1"], "11223344");
    EXPECT_EQ (cash["a2"] + " " + cash["a3"], "20240310 10:00:00");
    EXPECT_EQ (cash["a4"] + cash["a5"] + cash["a6"], "BPP1B1");
    // 10.00 at 22 % and 10.00 at 9.5 %, per rate: 12.20 + 10.95.
    EXPECT_EQ (cash["a10"], "23,15");
    EXPECT_EQ (cash["a12"], "23,15");
    // The whole total goes into one of three columns by payment method: a13 for cash, a14 for the
    // card invoice and a15 for the cheque below. The other two are written as 0,00.
    EXPECT_EQ (cash["a13"] + "|" + cash["a14"] + "|" + cash["a15"], "23,15|0,00|0,00");
    // Base and VAT stand in pairs, one for each rate: a17 and a18 hold 9.5 %, so 10.00 gives 0.95;
    // a19 and a20 hold 22 %, so 10.00 gives 2.20; a21 and a22 hold the flat rate, which this
    // invoice does not use.
    EXPECT_EQ (cash["a17"] + "|" + cash["a18"] + "|" + cash["a19"] + "|" + cash["a20"] + "|" + cash["a21"] + "|" + cash["a22"],
               "10,00|0,95|10,00|2,20|0,00|0,00");
    // An amount that does not occur is written as 0,00, while the columns in the next loop stay
    // wholly empty. The two must not be swapped, because the file is compared byte for byte.
    for (const char* zero : { "a11", "a23", "a24", "a25", "a26", "a27" })
        EXPECT_EQ (cash[zero], "0,00") << zero;
    for (const char* empty : { "a16", "a38", "a39", "a40", "a41", "a42", "a43", "a44" })
        EXPECT_EQ (cash[empty], "") << empty;
    // The valid fiscal record alone: the newest.
    EXPECT_EQ (cash["a30"] + "|" + cash["a31"] + "|" + cash["a32"] + "|" + cash["a45"], "zoi-new|eor-new|1|ponovna");
    EXPECT_EQ (cash["a28"] + "|" + cash["a29"], "Ana Blagajnik|55555555");

    // The VAT figures for this invoice tell the two rounding methods apart. On the document, 0.375
    // times 0.22 is 0.0825, so 0.08. Rounded on each line, 0.0275 becomes 0.03 and three lines
    // give 0.09. The base 0,39 matches three lines of 0.13, and 0.39 plus 0.08 is the total 0.47.
    auto card = fieldsOf (h, 3, "a", 45);
    EXPECT_EQ (card["a8"], "Banka ");   // no place, the name kept
    // The buyer's number keeps its country prefix here, whereas the company's own number in a1
    // loses it, as the test of the company's tax number shows.
    EXPECT_EQ (card["a9"], "SI87654321");
    // Three lines of 0.125 at 22 %, the VAT rounded once on the document: 0.08 of 0.375.
    EXPECT_EQ (card["a19"] + "|" + card["a20"] + "|" + card["a10"], "0,39|0,08|0,47");
    EXPECT_EQ (card["a13"] + "|" + card["a14"] + "|" + card["a15"], "0,00|0,47|0,00");

    auto cheque = fieldsOf (h, 4, "a", 45);
    EXPECT_EQ (cheque["a15"], cheque["a10"]);
    // The flat-rate line alone: 10.00 at 8 % gives 0.80. The other line of this invoice, at 22 %,
    // does not enter this pair.
    EXPECT_EQ (cheque["a21"] + "|" + cheque["a22"], "10,00|0,80");
    // These five columns point back to the corrected invoice: its premises, device and number,
    // then its date and time in the same form that a2 and a3 have on the line of invoice 11
    // itself.
    EXPECT_EQ (cheque["a33"] + "|" + cheque["a34"] + "|" + cheque["a35"] + "|" + cheque["a36"] + "|" + cheque["a37"],
               "PP1|B1|11|20240310|10:00:00");

    EXPECT_EQ (fieldsOf (h, 1, "a", 45)["a8"], "");   // a receipt without a buyer

    // Lines: every item of exactly these invoices.
    const auto l = linesOf (folder.file ("postavke.txt"));
    ASSERT_EQ (l.size(), 9);
    // b6 repeats the invoice number on each line, so this list shows three things at once: no item
    // is missing, no foreign item is present, and the items follow the order of the headers.
    juce::StringArray itemsOf;
    for (int i = 1; i < l.size(); ++i)
        itemsOf.add (fieldsOf (l, i, "b", 23)["b6"]);
    EXPECT_EQ (itemsOf, (juce::StringArray { "20", "11", "11", "12", "12", "12", "13", "13" }));
    // The first item of invoice 11: one piece at 10.00 and 22 %, so 2.20 of VAT and 12.20 with it.
    // The VAT stands in b15, while the flat-rate amount of the last line stands in b16.
    auto general = fieldsOf (l, 2, "b", 23);
    EXPECT_EQ (general["b8"] + "|" + general["b9"] + "|" + general["b11"], "A1|Vino 11|kos");
    EXPECT_EQ (general["b12"] + "|" + general["b13"], "12,20|12,20");
    EXPECT_EQ (general["b14"] + "|" + general["b15"] + "|" + general["b16"] + "|" + general["b18"], "0,00|2,20|0,00|0,00");
    EXPECT_EQ (general["b22"], "0");
    auto quantity = fieldsOf (l, 7, "b", 23);
    // The quantity booked as 1.234 is written with two decimals.
    EXPECT_EQ (quantity["b10"], "1,23");
    EXPECT_EQ (fieldsOf (l, 8, "b", 23)["b16"], "0,80");

    const auto envelope = envelopeOf (folder.file ("ovojnica_glave.txt"));
    ASSERT_EQ (envelope.size(), 6);
    // The envelope of a single invoice file carries a shorter company name and another title than
    // the ledger's envelope. The group envelopes use the long name for both groups.
    EXPECT_EQ (envelope[0], "Novak, 11223344");
    EXPECT_EQ (envelope[1], TRANS ("izvoz_ddv_naslov"));
    EXPECT_EQ (envelope[3], TRANS ("nzapisov_ddv_report") + "=4");
}

TEST_F (TaxFilesWindowTest, AHiddenColumnAndTheCompanysTaxNumberReachTheNextFile)
{
    bookMarch();
    auto headers = DavcnaPorocilo::create();
    load (*headers, "2024-03-01 00:00:00", "2024-04-01 00:00:00");
    ChosenExport chooser (folder.file ("glave.txt"));
    // Columns are addressed by id, and id 8 is a8. The export follows what the window shows, so
    // the column hidden here must be missing from the file too.
    headers->getTable().getHeader().setColumnVisible (8, false);   // a8, the buyer
    struct Case
    {
        const char* stored;
        const char* written;
    };
    // A leading "SI" is dropped, a value without it stays whole, and an apostrophe must come
    // through unchanged, although it would end a text literal in SQL if it were not doubled.
    for (const auto& c : { Case { "SI12345678", "12345678" }, Case { "ABC", "ABC" }, Case { "SI1'2", "1'2" } })
    {
        // The number is changed in the company data and the report is loaded again before each
        // export, so every case has to show its own number and not that of the case before.
        getPodjetje().davcna = c.stored;
        headers->reloadData();
        wtest::pump (30);
        EXPECT_TRUE (headers->exportAction());
        const auto lines = linesOf (folder.file ("glave.txt"));
        ASSERT_EQ (lines.size(), 5) << c.stored;
        EXPECT_FALSE (lines[0].contains (TRANS ("davcnaporocilo_a8") + ";"));
        // Columns a1 to a45 without the hidden a8. Since fieldsOf finds a column by its title, the
        // gap does not shift the fields read after it.
        EXPECT_EQ (juce::StringArray::fromTokens (lines[0], ";", {}).size(), 44);
        EXPECT_EQ (fieldsOf (lines, 1, "a", 45)["a1"], c.written);
    }
}

TEST_F (TaxFilesWindowTest, TheLedgerGroupOfAnEmptyPeriodWritesThreeHeadersAndCountsOfZero)
{
    PorociloGlavna report;
    period (report, "2023-01-01 00:00:00", "2023-02-01 00:00:00");
    report.reloadData();
    // For a group, the chosen name gives only the folder and the name of the common envelope, here
    // skupina.txt. The data files have fixed names of their own.
    ChosenExport chooser (folder.file ("skupina"));
    report.groupExport();
    // One question for the whole group, not one for each file.
    ASSERT_EQ (chooser.asked.size(), 1);
    EXPECT_TRUE (chooser.asked[0].startsWith (TRANS ("Open folder and create file to save...") + "|" + TRANS ("porociloglavna_groupexport_folder")));
    ASSERT_TRUE (report.lastGroupExport.ok) << report.lastGroupExport.error;
    const char* files[] = { "IZPIS GLAVNE KNJIGE.txt", "IZPIS ODBITKA DDV.txt", "IZPIS OBRACUNANEGA DDV.txt" };
    // A period without documents still produces all three files, each with its header line and
    // nothing else.
    for (const auto* name : files)
        EXPECT_EQ (linesOf (folder.file (name)).size(), 1) << name;
    const auto envelope = envelopeOf (folder.file ("skupina.txt"));
    // Three heading lines, then a block of four for each file: name, number of records, MD5 and
    // SHA1. The second file's block therefore starts at index 3 + 4 = 7.
    ASSERT_EQ (envelope.size(), 3 + 3 * 4);
    EXPECT_EQ (envelope[0], "Vinarstvo Novak d.o.o., 11223344");
    EXPECT_EQ (envelope[1], TRANS ("obrazec_porociloglavna"));
    EXPECT_EQ (envelope[2], TRANS ("Porocilo_od") + "01.01.2023" + TRANS ("Porocilo_do") + "31.01.2023");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (envelope[3 + 4 * i], files[i]);
        EXPECT_EQ (envelope[4 + 4 * i], TRANS ("nzapisov_ddv_report") + "=0");
        EXPECT_EQ (envelope[5 + 4 * i], "MD5=" + vtest::toolDigest ("md5sum", folder.file (files[i])));
        EXPECT_EQ (envelope[6 + 4 * i], "SHA1=" + vtest::toolDigest ("sha1sum", folder.file (files[i])));
    }
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Report exported to folder ") + folder.get().getFullPathName());
    // In a group the common envelope replaces the separate ones, so no "ovojnica_" file may appear
    // beside the data files.
    EXPECT_FALSE (folder.file ("ovojnica_IZPIS GLAVNE KNJIGE.txt").exists());
}

TEST_F (TaxFilesWindowTest, TheInvoiceGroupWritesTheLinesOfExactlyTheHeadersInvoices)
{
    bookMarch();
    auto headers = DavcnaPorocilo::create();
    load (*headers, "2024-03-01 00:00:00", "2024-04-01 00:00:00");
    // The extension chosen here is replaced: the envelope is written as racuni.txt, and no
    // racuni.csv may exist at the end.
    ChosenExport chooser (folder.file ("racuni.csv"));
    headers->groupExport();
    ASSERT_TRUE (headers->lastGroupExport.ok) << headers->lastGroupExport.error;
    EXPECT_EQ (vtest::bytesOf (folder.file ("IZPIS RACUNI GLAVE.txt")), vtest::bytesOf (golden ("invoice-headers.txt")));
    EXPECT_EQ (vtest::bytesOf (folder.file ("IZPIS RACUNI POSTAVKE.txt")), vtest::bytesOf (golden ("invoice-lines.txt")));
    // Sets drop the repeats, so the eight item lines shrink to the numbers of their four invoices
    // and can be compared directly with the headers.
    std::set<juce::String> headed, itemised;
    const auto h = linesOf (folder.file ("IZPIS RACUNI GLAVE.txt"));
    for (int i = 1; i < h.size(); ++i)
        headed.insert (fieldsOf (h, i, "a", 45)["a7"]);
    const auto l = linesOf (folder.file ("IZPIS RACUNI POSTAVKE.txt"));
    for (int i = 1; i < l.size(); ++i)
        itemised.insert (fieldsOf (l, i, "b", 23)["b6"]);
    EXPECT_EQ (headed, itemised);
    EXPECT_EQ (headed.size(), 4u);
    const auto envelope = envelopeOf (folder.file ("racuni.txt"));
    ASSERT_EQ (envelope.size(), 3 + 2 * 4);
    EXPECT_EQ (envelope[0], "Vinarstvo Novak d.o.o., 11223344");
    // The invoice group has the same heading as the ledger group, not the izvoz_ddv_naslov title
    // of a single invoice file.
    EXPECT_EQ (envelope[1], TRANS ("obrazec_porociloglavna"));
    EXPECT_EQ (envelope[3], "IZPIS RACUNI GLAVE.txt");
    EXPECT_EQ (envelope[4], TRANS ("nzapisov_ddv_report") + "=4");
    EXPECT_EQ (envelope[7], "IZPIS RACUNI POSTAVKE.txt");
    EXPECT_EQ (envelope[8], TRANS ("nzapisov_ddv_report") + "=8");
    EXPECT_FALSE (folder.file ("racuni.csv").exists());
}

TEST_F (TaxFilesWindowTest, ASecondFileThatCannotBeWrittenStopsTheGroupAndTheWarningNamesTheFolder)
{
    bookJanuary();
    PorociloGlavna report;
    period (report, "2024-01-01 00:00:00", "2024-02-01 00:00:00");
    report.reloadData();
    // A directory that already has the second file's name makes writing that file fail, while the
    // first and third names stay free.
    ASSERT_TRUE (folder.file ("IZPIS ODBITKA DDV.txt").createDirectory());
    ChosenExport chooser (folder.file ("skupina.txt"));
    report.groupExport();
    EXPECT_FALSE (report.lastGroupExport.ok);
    // The files are written in order and the first failure ends the run: the ledger written before
    // it stays, the third file is not started, and no envelope is left that would describe an
    // incomplete group.
    EXPECT_TRUE (folder.file ("IZPIS GLAVNE KNJIGE.txt").existsAsFile());
    EXPECT_FALSE (folder.file ("IZPIS OBRACUNANEGA DDV.txt").exists());
    EXPECT_FALSE (folder.file ("skupina.txt").exists());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.startsWith (TRANS ("Problems occured when exporting report to ") + folder.get().getFullPathName() + "\n"))
        << answers.asked[0].message;
}

// The chooser starts where the file can go: the desktop's documents folder when it is there, else
// home; and a file that cannot be written says why.
TEST_F (TaxFilesWindowTest, TheExportStartsInAnExistingFolderAndAFailureSaysWhy)
{
    bookJanuary();
    PorociloGlavna report;
    period (report, "2024-01-01 00:00:00", "2024-02-01 00:00:00");
    report.reloadData();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // This check must stay fatal and stand before the deletion below. Without it, a run outside
    // the tests' own home would delete a person's real documents folder with everything in it.
    ASSERT_TRUE (home.isAChildOf (juce::File ("/tmp"))) << "the tests' own home";
    documents.deleteRecursively();

    {
        // A new chooser in its own block starts with an empty `starts` list, so the counts below
        // cover only the exports made here, first with no documents folder present.
        ChosenExport chooser (folder.file ("knjiga"));
        EXPECT_TRUE (report.exportAction());
        ASSERT_EQ (chooser.starts.size(), 1);
        EXPECT_EQ (chooser.starts[0].getParentDirectory(), home);
        report.groupExport();
        ASSERT_EQ (chooser.starts.size(), 2);
        EXPECT_EQ (chooser.starts[1].getParentDirectory(), home);
    }
    ASSERT_TRUE (documents.createDirectory());
    {
        ChosenExport chooser (folder.file ("knjiga"));
        EXPECT_TRUE (report.exportAction());
        ASSERT_EQ (chooser.starts.size(), 1);
        EXPECT_EQ (chooser.starts[0].getParentDirectory(), documents);
    }
    documents.deleteRecursively();

    // The exports above have already raised messages, which would otherwise be mixed with those of
    // the failure below.
    answers.asked.clear();
    // The folders "ni" and "mape" do not exist, so the file cannot be created there.
    const auto nowhere = folder.file ("ni/mape/knjiga");
    ChosenExport chooser (nowhere);
    // The return value is true even though nothing was written; whether the export succeeded
    // stands in lastExport.ok. The message names the path with the added extension and gives the
    // reason on the next line.
    EXPECT_TRUE (report.exportAction());
    EXPECT_FALSE (report.lastExport.ok);
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_EQ (answers.asked.back().message, TRANS ("Problems occured when exporting report to ") + nowhere.getFullPathName() + ".txt\n"
                                                  + TRANS ("export not written"));
}

TEST_F (TaxFilesWindowTest, TheRegistryMakesTheThreeExports)
{
    auto ledger = ReportRegistry::make (14);
    ASSERT_NE (dynamic_cast<PorociloGlavna*> (ledger.get()), nullptr);
    EXPECT_TRUE (ledger->hasGroupExport());
    auto headers = ReportRegistry::make (12);
    ASSERT_NE (dynamic_cast<DavcnaPorocilo*> (headers.get()), nullptr);
    EXPECT_TRUE (headers->hasGroupExport());
    auto items = ReportRegistry::make (13);
    ASSERT_NE (dynamic_cast<DavcnaPorocilo2*> (items.get()), nullptr);
    // The lines have no group of their own because the group of the headers already writes both
    // files.
    EXPECT_FALSE (items->hasGroupExport());
    EXPECT_TRUE (dynamic_cast<PorociloPogoj*> (items.get())->usesEndDate());
}

TEST_F (TaxFilesWindowTest, TheLedgerOfAMonthAndBothBooksFromTheBoardByClicks)
{
    bookJanuary();
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    const auto& list = Porocilo::reportList();
    const auto entry = std::find_if (list.begin(), list.end(), [] (const auto& e) { return e.id == 14; });
    // The list contains separators, but the combo box does not count them in its item indexes. The
    // index is therefore the number of real entries before the ledger: with five entries before
    // it, one of them a separator, it would be 4.
    const auto itemIndex = (int) std::count_if (list.begin(), entry, [] (const auto& e) { return e.id != Porocilo::kSeparator; });
    // The synchronous notification runs the window's change handler before this call returns.
    wtest::findChild<juce::ComboBox> (*reports->getTipChoice())->setSelectedItemIndex (itemIndex, juce::sendNotificationSync);
    wtest::pump (60);
    ASSERT_NE (dynamic_cast<PorociloGlavna*> (reports->getReport()), nullptr);
    reports->getStartCalendar()->setDateText ("2024-01-01");
    // In the window a person enters the last day itself, unlike the direct calls to period, which
    // take the first moment after it.
    reports->getEndCalendar()->setDateText ("2024-01-31");
    // triggerClick only posts the click; it is handled while the message loop runs in pump.
    // Reading the rows without that wait would still see the report as it was before.
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    ASSERT_EQ (reports->getReport()->getNumRows(), 3);
    window->setSize (1100, 600);
    wtest::pump (100);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-general-ledger.png"));

    ChosenExport chooser (folder.file ("januar.txt"));
    // The answer must be queued before the click, because the question about the group comes up
    // while the click is being handled.
    answers.then (1);   // Yes: the whole group
    wtest::windowButton (*window, TRANS ("Export"))->triggerClick();
    wtest::pump (150);
    ASSERT_GE (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("porocilo_exportaction_askforgroupexport"));
    juce::StringArray written;
    for (const auto& f : folder.get().findChildFiles (juce::File::findFiles, false))
        written.add (f.getFileName());
    // The order in which a folder lists its files is not fixed. The sort is case-sensitive, which
    // puts the capital "IZPIS" names before "januar.txt".
    written.sort (false);
    EXPECT_EQ (written, (juce::StringArray { "IZPIS GLAVNE KNJIGE.txt", "IZPIS OBRACUNANEGA DDV.txt", "IZPIS ODBITKA DDV.txt", "januar.txt" }));
    EXPECT_EQ (vtest::bytesOf (folder.file ("IZPIS GLAVNE KNJIGE.txt")), vtest::bytesOf (golden ("general-ledger.txt")));
    EXPECT_EQ (envelopeOf (folder.file ("januar.txt")).size(), 15);
    wtest::closeWiredBoard (board);
}
//==============================================================================
// The read of the documents' totals that every money column of these reports is written from.
constexpr const char* kTotalsRead = " FROM racun AS r LEFT JOIN postavka AS p ON p.racun=r.id WHERE r.id IN (";
// The read of the lines the VAT books and the return figure each document from.
constexpr const char* kVatFiguresRead = "SELECT p.racun,p.id,p.kolicina,p.cena,p.popust,p.tip,p.ddv,";

// When the documents' totals cannot be read (another workstation holds the whole file just
// then), no report keeps rows without their money or with the query's own sums: the rows go and
// the report says why; an export writes no file and says it failed.
TEST_F (TaxFilesWindowTest, AReportWhoseTotalsFailToReadShowsAndWritesNothing)
{
    // Both months are needed: most cases run over March, but the recapitulative statement needs
    // the January supply to the EU payer.
    bookJanuary();
    bookMarch();
    exec ("UPDATE artikel SET tip=2 WHERE id=1");   // the lines' article is bottled wine, for the item sales
    struct Case
    {
        // A case names the report, how to create it, whether it also exports a tax file, and the
        // piece of SQL at which the database gets locked. The defaults suit the reports that read
        // the documents' totals in March; the VAT reports give another read.
        const char* name;
        std::function<std::unique_ptr<PregledBaze>()> make;
        bool taxFile;
        const char* read = kTotalsRead;
        const char* start = "2024-03-01 00:00:00";
        const char* end = "2024-04-01 00:00:00";
    };
    const Case cases[] = {
        { "general ledger", [] { return std::make_unique<PorociloGlavna>(); }, true },
        { "invoice headers", [] { return DavcnaPorocilo::create(); }, true },
        { "invoice lines", [] { return DavcnaPorocilo2::create(); }, true },
        { "sales by customer", [] { return std::make_unique<PorociloProdajePoKupcu>(); }, false },
        { "item sales", [] { return std::make_unique<PorociloProdajeArtiklov>(); }, false },
        { "FADN money", [] { return std::make_unique<PorociloFADNDenar>(); }, false },
        { "output VAT book", [] { return std::make_unique<RacuniIzdani>(); }, true, kVatFiguresRead },
        { "VAT return", [] { return std::make_unique<DDVPregled>(); }, false, kVatFiguresRead },
        // January's supply to a payer in another member state
        { "recapitulative statement", [] { return std::make_unique<Rekapit>(); }, false, kVatFiguresRead, "2024-01-01 00:00:00",
          "2024-02-01 00:00:00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto report = c.make();
        auto& conditions = dynamic_cast<PorociloPogoj&> (*report);
        period (conditions, c.start, c.end);
        report->reloadData();
        wtest::pump (30);
        // Without rows here, the zero checked under the lock would prove nothing.
        ASSERT_GT (report->getNumRows(), 0) << "read whole while the file is free";
        {
            vtest::LockAtRead lock (db.file(), c.read);
            period (conditions, c.start, c.end);
            report->reloadData();
            wtest::pump (30);
            // Exactly one refused read shows that the lock caught the intended query. If that
            // query's text in the program changes, the fragment no longer matches and this count
            // fails, so the constants above have to follow it.
            EXPECT_EQ (lock.refusedReads(), 1);
        }
        EXPECT_EQ (report->getNumRows(), 0);
        EXPECT_EQ (report->getData() != nullptr ? report->getData()->getNumChildElements() : 0, 0);
        EXPECT_TRUE (report->errorMessage.isNotEmpty());

        if (! c.taxFile)
            continue;
        auto& taxReport = dynamic_cast<TaxExportReport&> (*report);
        const auto target = folder.file (juce::String (c.name).replace (" ", "-"));
        answers.asked.clear();
        {
            // The lock is set again for the export, since the first one ended with its block.
            vtest::LockAtRead lock (db.file(), c.read);
            ChosenExport chooser (target);
            EXPECT_TRUE (taxReport.exportAction());
        }
        EXPECT_FALSE (taxReport.lastExport.ok);
        EXPECT_FALSE (target.withFileExtension (".txt").exists());
        // Neither the data file nor its envelope may remain, for an envelope alone would vouch for
        // a file that does not exist.
        EXPECT_FALSE (vindoro::taxexport::envelopeFileFor (target.withFileExtension (".txt")).exists());
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
        EXPECT_TRUE (answers.asked[0].message.contains (TRANS ("Problems occured when exporting report to "))) << answers.asked[0].message;
    }
}

// The invoice group whose second file cannot read its totals writes no envelope and says so; the
// reports window shows a report's failed read when it prepares it.
TEST_F (TaxFilesWindowTest, AFailedReadOfTotalsStopsTheGroupAndTheWindowSaysWhy)
{
    bookMarch();
    auto headers = DavcnaPorocilo::create();
    // Loaded while the database is free, so the headers are complete and the refusal can only come
    // during the group export.
    load (*headers, "2024-03-01 00:00:00", "2024-04-01 00:00:00");
    ASSERT_EQ (headers->getNumRows(), 4);
    {
        vtest::LockAtRead lock (db.file(), kTotalsRead);
        ChosenExport chooser (folder.file ("racuni.txt"));
        headers->groupExport();
        EXPECT_EQ (lock.refusedReads(), 1);
    }
    EXPECT_FALSE (headers->lastGroupExport.ok);
    EXPECT_FALSE (folder.file ("racuni.txt").exists());
    EXPECT_FALSE (folder.file ("IZPIS RACUNI POSTAVKE.txt").exists());
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_TRUE (answers.asked.back().message.startsWith (TRANS ("Problems occured when exporting report to ")));

    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    const auto& list = Porocilo::reportList();
    const auto entry = std::find_if (list.begin(), list.end(), [] (const auto& e) { return e.id == 14; });
    const auto itemIndex = (int) std::count_if (list.begin(), entry, [] (const auto& e) { return e.id != Porocilo::kSeparator; });
    wtest::findChild<juce::ComboBox> (*reports->getTipChoice())->setSelectedItemIndex (itemIndex, juce::sendNotificationSync);
    wtest::pump (60);
    reports->getStartCalendar()->setDateText ("2024-03-01");
    reports->getEndCalendar()->setDateText ("2024-03-31");
    answers.asked.clear();
    {
        // The lock has to cover the pump as well as the click, because the report is read only
        // when the posted click is handled.
        vtest::LockAtRead lock (db.file(), kTotalsRead);
        reports->getPrepareButton()->triggerClick();
        wtest::pump (150);
        EXPECT_EQ (lock.refusedReads(), 1);
    }
    EXPECT_EQ (reports->getReport()->getNumRows(), 0);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
    // SQLite's own error text must reach the person, not merely a general notice that the report
    // failed.
    EXPECT_TRUE (answers.asked[0].message.contains ("database is locked")) << answers.asked[0].message;
    wtest::closeWiredBoard (board);
}

} // namespace
