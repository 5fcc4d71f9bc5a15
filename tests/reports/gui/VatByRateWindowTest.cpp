// The VAT-by-rate tables as a person sees them (the closing's tab in a window of its own, the
// invoice's table) and the tax export action driven through its chooser and message boxes: the
// file, its envelope, the extension forced, the warning for a folder that cannot be written.
#include "reports/gui/PregledRacuniDDV.h"
#include "reports/gui/TaxExportReport.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "invoices/InvoiceFixture.h"

#include <gtest/gtest.h>

namespace
{
// Answers the export's file question with a fixed path and records what was asked. It registers
// itself for its own lifetime, so it must outlive each export that should reach it.
class ChosenExport : public ExportFileChooser
{
public:
    explicit ChosenExport (juce::File answer) : file (std::move (answer)) { ExportFileChooser::set (this); }
    // Clears the chooser instead of restoring an earlier one: after a nested instance ends, none
    // is registered.
    ~ChosenExport() override { ExportFileChooser::set (nullptr); }
    juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns) override
    {
        asked.add (title + "|" + start.getFileName() + "|" + patterns);
        return file;
    }
    juce::File file;
    juce::StringArray asked;
};

class VatByRateWindowTest : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        // JUCE takes ownership of the mappings; passing nullptr in TearDown deletes them. The
        // tests compare Slovenian texts, so this must be in place before a title or message is
        // built.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        // The second buyer's text holds a semicolon and a line break, the two things that would
        // split a field or a record in the exported file. No value is given for placanavrednost,
        // the column TestBook exports as its amount.
        exec ("INSERT INTO racun(id,tip,status,metoda,popust,datum,datumopravila,nacinplacila,blagajna,fubprem,oznaka,besedilo)"
              " VALUES (1,0,30,2,0,'2024-03-05 09:00:00','2024-03-05 09:00:00',2,2,3,'2024-1','Kmetija'),"
              " (2,0,30,0,0,'2024-03-06 09:00:00','2024-03-06 09:00:00',3,2,3,'2024-2','Vino; d.o.o.\nPtuj')");
        // Two equal lines of 0.25 make the rounding visible: 22 % of each is 0.055, which rounded
        // line by line gives 0.06 + 0.06 = 0.12, while 22 % of their sum 0.50 is 0.11.
        exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (1,1,1,0.25,0,7),(1,1,1,0.25,0,7),"
              "(1,1,1,0.30,0,3),(2,1,2,10,0,7)");
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    // Flattens each row to "rate|base|VAT" in table order, so one comparison checks values, row
    // count and order together.
    static juce::StringArray cells (PregledBaze& b)
    {
        juce::StringArray out;
        for (int i = 0; i < b.getNumRows(); ++i)
        {
            auto* row = b.rowAt (i);
            out.add (vindoro::Percent::fromColumn (*row, "Stopnja").toSql() + "|" + row->getStringAttribute ("Osnova") + "|"
                     + row->getStringAttribute ("Znesek"));
        }
        return out;
    }
};

// A member of the frame with the columns a book has: the VAT date first (never exported), the
// number, the party and an amount.
class TestBook : public TaxExportReport
{
public:
    TestBook()
        : TaxExportReport ("SELECT r.datumopravila AS datumddv,r.oznaka AS oznaka,r.besedilo AS kupec,"
                           "r.placanavrednost AS vsota FROM racun AS r",
                           spec(), spec(), { "IZPIS TEST.txt", "DDVPregledRacuni", "DDVPregledRacuni", ";\r\n", true })
    {
    }
    static const TableColumnSpec& spec()
    {
        // A function-local static, because the base constructor needs the columns before any
        // member of TestBook would exist.
        static const TableColumnSpec s ("racuniddv_", { { "oznaka", CellType::text, 10 }, { "kupec", CellType::text, 20 },
                                                        { "vsota", CellType::amountBlankZero, 10 } });
        return s;
    }
};

TEST_F (VatByRateWindowTest, TheClosingsTabInAWindow)
{
    DDVPregledRacuni tab (1, 3, 2);
    tab.setStartDate ("2024-03-01 00:00:00");
    tab.setEndDate ("2024-04-01 00:00:00");
    tab.reloadData();
    // Both invoices fall in the period: 0.25 + 0.25 + 2 × 10 = 20.50 at 22 % gives 4.51, and 0.30
    // at 9.5 % gives 0.0285, shown as 0.03.
    EXPECT_EQ (cells (tab), juce::StringArray ({ "22.00|20.50|4.51", "9.50|0.30|0.03" }));
    // The end date is exclusive, so 1 April is named as 31 March.
    EXPECT_EQ (tab.getNaslov(), "DDV po stopnjah od 01.03.2024 do 31.03.2024");

    juce::DocumentWindow window ("DDV", juce::Colours::white, 0);
    // The tab lives on the stack, so the window must not own it; it is detached again before
    // either is destroyed.
    window.setContentNonOwned (&tab, false);
    window.setSize (420, 160);
    window.setVisible (true);
    wtest::pump (100);
    const auto picture = wtest::snapshot (tab);
    EXPECT_TRUE (wtest::writePng (picture, "/tmp/vindoro-ddv-po-stopnjah.png"));
    window.setContentNonOwned (nullptr, false);
}

TEST_F (VatByRateWindowTest, AnInvoicesTable)
{
    PregledRacuniDDV one ("WHERE p.racun=1");
    EXPECT_EQ (cells (one), juce::StringArray ({ "22.00|0.50|0.11", "9.50|0.30|0.03" }));
    // Reloading replaces the rows: the 9.50 row of invoice 1 is gone.
    one.reload ("WHERE p.racun=2");
    EXPECT_EQ (cells (one), juce::StringArray ({ "22.00|20.00|4.40" }));
}

TEST_F (VatByRateWindowTest, TheExportActionWritesTheFileAndItsEnvelope)
{
    vtest::ScriptedAnswerer answers;
    vtest::TempFolder folder;
    // The answer ends in .csv on purpose: the file is looked for below as book.txt.
    ChosenExport chooser (folder.file ("book.csv"));
    TestBook book;
    book.setStartDate ("2024-03-01 00:00:00");
    book.setEndDate ("2024-04-01 00:00:00");
    book.reloadData();
    ASSERT_EQ (book.getNumRows(), 2);

    EXPECT_TRUE (book.exportAction());
    EXPECT_EQ (chooser.asked, juce::StringArray ({ "Izberi datoteko za shranjevanje...|IZPIS TEST.txt|*.txt" }));
    const auto file = folder.file ("book.txt");
    // Each field, the last included, is followed by the separator. Inside the buyer's text the
    // semicolon has become a comma and the line break a space, so every invoice stays one record
    // of three fields. The amounts come out blank.
    EXPECT_EQ (file.loadFileAsString(),
               "racuniddv_oznaka;racuniddv_kupec;racuniddv_vsota;\r\n"
               "2024-1;Kmetija;;\r\n"
               "2024-2;Vino, d.o.o. Ptuj;;\r\n");
    EXPECT_TRUE (folder.file ("ovojnica_book.txt").existsAsFile());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, juce::String::fromUTF8 ("Poročilo je izvoženo v ") + file.getFullPathName());

    // Takes over from the first chooser. Nothing can be created under /proc/self, whatever rights
    // the test runs with, so the write is sure to fail.
    ChosenExport nowhere (juce::File ("/proc/self/book.txt"));
    // The action returns true here too; the failure shows only in the message's icon and text.
    EXPECT_TRUE (book.exportAction());
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[1].icon, vindoro::kIconWarning);
    // The warning gives the writer's reason on a line of its own.
    EXPECT_EQ (answers.asked[1].message, juce::String::fromUTF8 ("Poročila ni bilo mogoče izvoziti v /proc/self/book.txt\n")
                                             + juce::translate ("export not written"));
    // A book that could not be written leaves no envelope behind.
    EXPECT_FALSE (juce::File ("/proc/self/ovojnica_book.txt").exists());
}
} // namespace
