// The VAT books and the VAT return as a person uses them: each book exported for a small fixture
// equal byte for byte to a file written by hand, with its envelope; the reports registry making
// all three; the return's rows, sums and difference; and from the main board by clicks the output
// book of a quarter prepared and exported, and the return printed to the test queue and rendered.
#include "app/MainContentComponent.h"
#include "core/Globals.h"
#include "core/VindorLanguage.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/VindorWindow.h"
#include "partners/OwnCompany.h"
#include "reports/gui/DDVPregled.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/RacuniIzdani.h"
#include "reports/gui/RacuniPrejeti.h"
#include "support/BoardWiring.h"
#include "support/ChosenExport.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/PreviewCatcher.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PrintDialog.h"
#include "widgets/ReportRegistry.h"
#include "widgets/Statistika.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "reports/VatBooksFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace vbtest;

namespace
{
using vtest::ChosenExport;

class VatBooksWindowTest : public VatBooksFixture
{
protected:
    void SetUp() override
    {
        VatBooksFixture::SetUp();
        useNovakInSlovenian();
        // The golden files' documents, all of March 2024.
        document (1, 0, kHomePayer, { { 2, 1, 100, 7 }, { 5, 1, 50, 3 } });
        document (2, 0, kNoPlace, { { 2, 2, 10, 6 } });
        document (3, 0, kEuPayer, { { 2, 2, 50, 6 } });
        document (11, 10, kHomePayer, { { 101, 1, 100, 7 } });
        document (12, 10, kHomePrivate, { { 101, 1, 12.3, 11 } });
        document (13, 10, kNoPlace, { { 102, 1, 10, 7 } });
    }
    static void quarter (PorociloPogoj& report)
    {
        report.clearConditions();
        report.setLimit (-1);
        report.setStartDate ("2024-01-01 00:00:00");
        report.setEndDate ("2024-04-01 00:00:00");
    }

    /** Chooses report `id` in the reports window's list, as the person picks it. */
    static void choose (Porocilo& reports, int id)
    {
        const auto& list = Porocilo::reportList();
        const auto entry = std::find_if (list.begin(), list.end(), [id] (const auto& e) { return e.id == id; });
        ASSERT_NE (entry, list.end()) << "no report " << id;
        auto* combo = wtest::findChild<juce::ComboBox> (*reports.getTipChoice());
        ASSERT_NE (combo, nullptr);
        combo->setSelectedItemIndex ((int) std::count_if (list.begin(), entry, [] (const auto& e) { return e.id != Porocilo::kSeparator; }),
                                     juce::sendNotificationSync);
        wtest::pump (60);
    }

    vtest::ScriptedAnswerer answers;
};

TEST_F (VatBooksWindowTest, EachBookExportsTheFileWrittenByHandWithItsEnvelope)
{
    const auto golden = juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/reports/golden");
    struct Book
    {
        std::unique_ptr<TaxExportReport> report;
        const char* defaultName;
        const char* goldenName;
        const char* heading;
    };
    Book books[] = { { std::make_unique<RacuniIzdani>(), "IZPIS OBRACUNANEGA DDV.txt", "output-vat-book.txt", "obrazec_porociloobracun_ddv" },
                     { std::make_unique<RacuniPrejeti>(), "IZPIS ODBITKA DDV.txt", "input-vat-book.txt", "obrazec_porociloodbitek_ddv" } };
    for (auto& b : books)
    {
        vtest::TempFolder folder;
        ChosenExport chooser (folder.file ("book.csv"));
        quarter (*b.report);
        b.report->reloadData();
        ASSERT_EQ (b.report->getNumRows(), 3) << b.goldenName;
        EXPECT_TRUE (b.report->exportAction());
        EXPECT_TRUE (chooser.asked[0].endsWith ("|" + juce::String (b.defaultName)));
        const auto file = folder.file ("book.txt");
        EXPECT_EQ (vtest::bytesOf (file), vtest::bytesOf (golden.getChildFile (b.goldenName))) << b.goldenName;

        const auto envelope = juce::StringArray::fromLines (folder.file ("ovojnica_book.txt").loadFileAsString());
        EXPECT_EQ (envelope[0], "Vinarstvo Novak d.o.o., 11223344");
        EXPECT_EQ (envelope[1], TRANS (b.heading));
        EXPECT_EQ (envelope[2], TRANS ("Porocilo_od") + "01.01.2024" + TRANS ("Porocilo_do") + "31.03.2024");
        EXPECT_EQ (envelope[3], TRANS ("nzapisov_ddv_report") + "=3");
        EXPECT_EQ (envelope[4], "MD5=" + vtest::toolDigest ("md5sum", file));
        EXPECT_EQ (envelope[5], "SHA1=" + vtest::toolDigest ("sha1sum", file));

        // A second run writes the same bytes: one row per document in document order.
        const auto first = vtest::bytesOf (file);
        b.report->reloadData();
        EXPECT_TRUE (b.report->exportAction());
        EXPECT_EQ (vtest::bytesOf (file), first);
    }
}

TEST_F (VatBooksWindowTest, TheRegistryMakesTheBooksAndTheReturn)
{
    EXPECT_NE (dynamic_cast<RacuniIzdani*> (ReportRegistry::make (0).get()), nullptr);
    EXPECT_NE (dynamic_cast<RacuniPrejeti*> (ReportRegistry::make (1).get()), nullptr);
    auto made = ReportRegistry::make (15);
    auto* vatReturn = dynamic_cast<DDVPregled*> (made.get());
    ASSERT_NE (vatReturn, nullptr);
    EXPECT_TRUE (vatReturn->printsOwnForm());
    EXPECT_TRUE (vatReturn->usesEndDate());
}

TEST_F (VatBooksWindowTest, TheReturnSumsItsFieldsAndTheDifference)
{
    DDVPregled report;
    quarter (report);
    report.reloadData();
    EXPECT_EQ (report.getNaslov(), TRANS ("obrazec_ddv_1") + TRANS ("Porocilo_od") + "01.01.2024" + TRANS ("Porocilo_do") + "31.03.2024");
    ASSERT_EQ (report.getNumRows(), 6);
    // Output VAT 22.00 + 4.75; deductible 22.00 + 2.20 (document 12 has no VAT): 2.55 to pay. The
    // received documents have empty output fields and the issued ones empty deductible fields.
    EXPECT_EQ (report.getDDVDifference().toSql(), "2.55");
    auto* stats = report.getStatistika();
    ASSERT_NE (stats, nullptr);
    EXPECT_NEAR (stats->getStats ("p21").sum, 22.00, 1e-9);
    EXPECT_NEAR (stats->getStats ("p41").sum, 24.20, 1e-9);

    // A received document from an EU payer: its services' VAT is due and deductible alike.
    document (20, 10, kEuPayer, { { 102, 1, 100, 7 } });
    quarter (report);
    report.reloadData();
    EXPECT_EQ (report.getDDVDifference().toSql(), "2.55");
}

// The output book on a laptop's screen: every header the table draws cut shows its whole name as
// the tooltip of its column, and the three bases read apart even cut. A picture for a look.
TEST_F (VatBooksWindowTest, CutHeadersOfTheOutputBookShowTheirWholeNames)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    choose (*reports, 0);
    auto* book = dynamic_cast<RacuniIzdani*> (reports->getReport());
    ASSERT_NE (book, nullptr);
    reports->getStartCalendar()->setDateText ("2024-01-01");
    reports->getEndCalendar()->setDateText ("2024-03-31");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    window->setBounds (0, 0, 1366, 768);
    wtest::pump (150);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/output-vat-book-headers.png"));

    auto& header = book->getTable().getHeader();
    auto* tips = dynamic_cast<juce::TooltipClient*> (&header);
    ASSERT_NE (tips, nullptr) << "the header shows no tooltips";
    auto* look = dynamic_cast<LookAndFeel_Vindor*> (&header.getLookAndFeel());
    ASSERT_NE (look, nullptr);
    const auto font = juce::Font (juce::jmin (look->getDefaultFontSize(), (float) header.getHeight() * 0.7f), juce::Font::bold);
    int cut = 0;
    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        const int id = header.getColumnIdOfIndex (i, true);
        const auto name = header.getColumnName (id);
        const auto place = header.getColumnPosition (i);
        if (place.getRight() > book->getTable().getWidth() || font.getStringWidthFloat (name) <= (float) (place.getWidth() - 8 - header.getHeight() / 2))
            continue;
        ++cut;
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (header.localPointToGlobal (place.getCentre()).toFloat());
        wtest::pump (30);
        EXPECT_EQ (tips->getTooltip(), name) << "column " << name << " " << place.toString();
    }
    EXPECT_GT (cut, 0) << "no header is cut at this width: the test shows nothing";
    juce::StringArray firstWords;
    for (auto* key : { "obracun_ddv_p7", "obracun_ddv_p8", "obracun_ddv_p9" })
        firstWords.addIfNotAlreadyThere (juce::translate (key).upToFirstOccurrenceOf (" ", false, false).trimCharactersAtEnd (","));
    EXPECT_EQ (firstWords.size(), 3) << firstWords.joinIntoString ("|");
}

// Each book's headers as a laptop's screen draws them, squeezed and cut in their columns, read
// apart: no two columns of a book show the same text, the ones a person scrolls to included.
TEST_F (VatBooksWindowTest, EveryBooksHeadersReadApartAsTheyAreDrawn)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    window->setBounds (0, 0, 1366, 768);
    for (const int reportId : { 0, 1 })   // the books of VAT charged and of VAT deducted
    {
        SCOPED_TRACE ("report " + juce::String (reportId));
        choose (*reports, reportId);
        auto* book = reports->getReport();
        ASSERT_NE (book, nullptr);
        auto& header = book->getTable().getHeader();
        auto* look = dynamic_cast<LookAndFeel_Vindor*> (&header.getLookAndFeel());
        ASSERT_NE (look, nullptr);
        const auto font = juce::Font (juce::jmin (look->getDefaultFontSize(), (float) header.getHeight() * 0.7f), juce::Font::bold);
        std::map<juce::String, juce::String> shownAs;   // what a header shows, and the column it names
        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const auto name = header.getColumnName (header.getColumnIdOfIndex (i, true));
            const auto place = header.getColumnPosition (i);
            // As the header draws it in its cell: squeezed, then cut with an ellipsis.
            juce::GlyphArrangement drawn;
            drawn.addFittedText (font, name, 4.0f, 0.0f, (float) juce::jmax (0, place.getWidth() - 8), (float) header.getHeight(),
                                 juce::Justification::centredLeft, 1);
            juce::String shown;
            for (int g = 0; g < drawn.getNumGlyphs(); ++g)
                shown << juce::String::charToString (drawn.getGlyph (g).getCharacter());
            shown = shown.trim();
            const auto [other, added] = shownAs.emplace (shown, name);
            EXPECT_TRUE (added) << "\"" << name << "\" and \"" << other->second << "\" both read \"" << shown << "\"";
        }
    }
}

TEST_F (VatBooksWindowTest, OutputBookOfAQuarterFromTheBoardByClicks)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    choose (*reports, 0);
    ASSERT_NE (dynamic_cast<RacuniIzdani*> (reports->getReport()), nullptr);
    reports->getStartCalendar()->setDateText ("2024-01-01");
    reports->getEndCalendar()->setDateText ("2024-03-31");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    ASSERT_EQ (reports->getReport()->getNumRows(), 3);
    window->setSize (1200, 600);
    wtest::pump (100);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-output-vat-book.png"));

    vtest::TempFolder folder;
    ChosenExport chooser (folder.file ("kvartal.txt"));
    wtest::windowButton (*window, TRANS ("Export"))->triggerClick();
    wtest::pump (150);
    ASSERT_EQ (chooser.asked.size(), 1);
    EXPECT_EQ (vtest::bytesOf (folder.file ("kvartal.txt")),
               vtest::bytesOf (juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/reports/golden/output-vat-book.txt")));
    EXPECT_TRUE (folder.file ("ovojnica_kvartal.txt").existsAsFile());

    choose (*reports, 15);
    ASSERT_NE (dynamic_cast<DDVPregled*> (reports->getReport()), nullptr);
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    ASSERT_EQ (reports->getReport()->getNumRows(), 6);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-vat-return.png"));

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder != juce::File())
    {
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*reports);
        ASSERT_NE (dialog, nullptr);
        const juce::String title = "ddvo-" + juce::Uuid().toString();
        dialog->getSettings().getValue ("printer") = vtest::cupsTestQueue();
        dialog->getSettings().getValue ("title") = title;
        auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
        ASSERT_NE (dialogWindow, nullptr);
        wtest::windowButton (*dialogWindow, TRANS ("Print"))->triggerClick();
        wtest::pump (300);
        const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
        ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the return";
        const auto pages = vtest::renderPages (pdf, juce::File ("/tmp"), "vindoro-vat-return-cups", 60);
        EXPECT_EQ (pages.size(), 1);
    }
    wtest::closeWiredBoard (board);
}
// The language chosen in the print dialog is the language of the whole page, its title too: a
// report prepared in the program's Slovenian and printed in English is the page the program in
// English prints, and that page is not the Slovenian one. A book (the reports window lays its
// table out) and the return (its own form).
TEST_F (VatBooksWindowTest, AReportPrintsWholeInTheLanguageChosenForThePrint)
{
    db.settings().user().setValue ("resourcespath", vtest::resourcesFolder().getFullPathName());
    db.settings().user().setValue ("folder_nw", "/");
    // The program in Slovenian, as shipped, until the test ends however it ends.
    struct LanguageInUse
    {
        LanguageInUse() { setLanguageObject (&language); }
        ~LanguageInUse() { setLanguageObject (before); }
        VindorLanguage* before = getLanguage();
        VindorLanguage language;
    } program;
    auto& language = program.language;
    vtest::PreviewCatcher previews;
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    window->setSize (1200, 600);
    const auto printButton = TRANS ("Print");   // the window's buttons keep the texts they were made with
    reports->getStartCalendar()->setDateText ("2024-01-01");
    reports->getEndCalendar()->setDateText ("2024-03-31");

    int printed = 0;
    // The report prepared in the program's language of the moment, previewed in `printLanguage`
    // (0: the program's own), its first page rendered.
    auto preparedAndPreviewed = [&] (int printLanguage) -> juce::Image
    {
        reports->getPrepareButton()->triggerClick();
        wtest::pump (150);
        wtest::windowButton (*window, printButton)->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*reports);
        auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
        if (dialog == nullptr || dialogWindow == nullptr)
            return {};
        dialog->getSettings().getValue ("lang") = printLanguage;
        previews.opened.clear();
        wtest::windowButton (*dialogWindow, TRANS ("Preview"))->triggerClick();
        wtest::pump (300);
        wtest::windowButton (*dialogWindow, TRANS ("Cancel"))->triggerClick();
        wtest::pump (150);
        if (previews.opened.size() != 1)
            return {};
        // Kept in /tmp, as the other pictures of the tests, to be looked at.
        const auto pages = vtest::renderPages (previews.opened[0], juce::File ("/tmp"), "vindoro-print-language-" + juce::String (++printed), 50);
        return pages.isEmpty() ? juce::Image() : juce::ImageFileFormat::loadFrom (pages[0]);
    };
    // The pixels of the two pages that differ, the footer's strip left out (it carries the day).
    auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return -1;
        int n = 0;
        for (int y = 0; y < a.getHeight() * 94 / 100; ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    for (const int report : { 0, 15 })
    {
        SCOPED_TRACE (report);
        choose (*reports, report);

        const auto inEnglish = preparedAndPreviewed (3);
        language.setLanguage (3);
        const auto byTheEnglishProgram = preparedAndPreviewed (0);
        language.setLanguage (2);
        const auto inSlovenian = preparedAndPreviewed (0);
        ASSERT_TRUE (inEnglish.isValid() && byTheEnglishProgram.isValid() && inSlovenian.isValid());
        EXPECT_EQ (differing (inEnglish, byTheEnglishProgram), 0);
        EXPECT_GT (differing (inSlovenian, byTheEnglishProgram), 0);
    }

    wtest::closeWiredBoard (board);
}

} // namespace
