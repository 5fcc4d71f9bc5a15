// The print target's geometry and the page-layout helpers: units, margins, the blocks' fit tests
// and consumption, the measuring pass against the drawing pass, and one page looked at by eye.
#include "core/Globals.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaRecord.h"
#include "print/myPOS.h"
#include "frame/myPS.h"
#include "support/GhostscriptRender.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** A portrait A4 job writing into memory, with default print settings. */
struct Page
{
    // The job gets a reference to out. Members are built in the order of declaration and destroyed
    // in reverse, so out must stay declared before job.
    Page (int w = 595, int h = 842) : job (out, "t", w, h, false)
    {
        VindorPrintSettings s;
        s.setDefaults ({});
        job.setPrintSettings (s);
    }
    juce::MemoryOutputStream out;
    myPS job;
};

/** The own company as the header and footer read it. */
struct Company
{
    // Registers a pointer to the member, which is already built when the constructor body runs.
    // The destructor takes it back before the record goes, so later tests don't see a dangling
    // company.
    Company() { setPodjetjeRecord (&record); }
    ~Company() { setPodjetjeRecord (nullptr); }
    StrankaRecord record;
};
} // namespace

TEST (myPrintTest, MillimetresToPoints)
{
    Page p;
    // Points are mm * 72 / 25.4, cut off toward zero: 15 gives 42.5 and so 42, -1 gives -2.8 and
    // so -2. The pair 0.35278 and 0.35277 lies on either side of exactly one point.
    const std::pair<double, int> cases[] = { { 15, 42 }, { 43, 121 }, { 2, 5 }, { 0.35278, 1 }, { 0.35277, 0 }, { -1, -2 } };
    for (auto [mm, points] : cases)
        EXPECT_EQ (p.job.mmToPoints (mm), points) << mm;
}

TEST (myPrintTest, MarginsComeFromTheSettingsInWholeMillimetres)
{
    vtest::TestSettings settings;
    Page portrait;
    Page landscape (842, 595);
    EXPECT_EQ (portrait.job.getBorderPTS(), juce::BorderSize<int> (42));
    // Unset margins come out at 42 points, as 15 mm do. The area is then 595 - 84 = 511 wide and
    // 842 - 84 = 758 high.
    EXPECT_EQ (portrait.job.getPageArea (true), juce::Rectangle<int> (42, 42, 511, 758));
    EXPECT_EQ (landscape.job.getPageArea (true), juce::Rectangle<int> (42, 42, 758, 511));
    EXPECT_EQ (portrait.job.getPageArea (false), juce::Rectangle<int> (0, 0, 595, 842));

    struct Case
    {
        const char* typed;
        int points;
    };
    // The fraction of a millimetre is dropped before converting: 10.9 counts as 10 mm, 28 points,
    // where the full value would give 30. Text that is no number and negative values give 0.
    for (const auto& c : { Case { "10", 28 }, Case { "10.9", 28 }, Case { "10,9", 28 }, Case { "abc", 0 }, Case { "-5", 0 } })
    {
        // The same job sees the new value at once, so margins are read from the settings when
        // asked for and not kept from construction.
        settings.user().setValue ("printbordertop", c.typed);
        vtest::LogCapture log;
        EXPECT_EQ (portrait.job.getBorderPTS().getTop(), c.points) << c.typed;
        EXPECT_TRUE (log.contains ("<myPostScript::getBorderPTS> border pts top:" + juce::String (c.points) + " bottom:42 left:42 right:42"));
    }
    // The last case left "-5" stored: the top margin is 0 and the height 842 - 0 - 42 = 800.
    EXPECT_EQ (portrait.job.getPageArea (true), juce::Rectangle<int> (42, 0, 511, 800)) << "a negative margin never enlarges the page";
}

TEST (myPrintTest, HelpersWithoutAPrinterRefuseAndSayWhich)
{
    vtest::TestSettings settings;
    Page p;
    juce::Font font (12.0f);
    juce::Rectangle<int> area (0, 0, 500, 700);
    vtest::LogCapture log;
    // In these calls the null argument is the job that supplies the page setup. Without it a
    // helper can't convert or measure, so it returns false, even though an output is given.
    EXPECT_FALSE (p.job.printTitle (&p.job, font, area, nullptr, "x"));
    EXPECT_FALSE (p.job.printText (&p.job, font, area, nullptr, "x", juce::Justification::left, true));
    EXPECT_FALSE (p.job.printVSpace (area, nullptr, 5));
    EXPECT_FALSE (p.job.printBorders (&p.job, area, nullptr, 1));
    EXPECT_FALSE (p.job.printHeader (&p.job, font, area, nullptr));
    EXPECT_FALSE (p.job.printFooter (&p.job, font, area, nullptr, 1, 1));
    EXPECT_FALSE (p.job.printUporabnik (&p.job, font, area, nullptr, "x"));
    EXPECT_FALSE (p.job.printUporabnikSignature (&p.job, font, area, nullptr, "a", "b"));
    EXPECT_FALSE (p.job.printKrajUporabnik (&p.job, font, area, nullptr, "x"));
    // A refusal must have no side effects: the area that all nine calls shared is unchanged and
    // nothing was written.
    EXPECT_EQ (area, juce::Rectangle<int> (0, 0, 500, 700));
    EXPECT_EQ (p.out.getDataSize(), 0u);
    for (auto name : { "printTitle", "printText", "printVSpace", "printBorders", "printHeader", "printFooter", "printUporabnik",
                       "printUporabnikSignature", "printKrajUporabnik" })
        EXPECT_TRUE (log.contains ("<myPrint::" + juce::String (name) + "> ERROR: no setup provided")) << name;
}

TEST (myPrintTest, VerticalSpaceFitsOrLeavesTheAreaAlone)
{
    vtest::TestSettings settings;
    Page p;
    // 12 mm are 34 points. A height of 30 is refused and left alone; exactly 34 is accepted and
    // leaves a height of 0 with the top at 134.
    juce::Rectangle<int> low (0, 100, 200, 30);
    EXPECT_FALSE (p.job.printVSpace (low, &p.job, 12));
    EXPECT_EQ (low, juce::Rectangle<int> (0, 100, 200, 30));
    juce::Rectangle<int> exact (0, 100, 200, 34);
    EXPECT_TRUE (p.job.printVSpace (exact, &p.job, 12));
    EXPECT_EQ (exact, juce::Rectangle<int> (0, 134, 200, 0));
}

TEST (myPrintTest, TitleShrinksTo16WhenWiderThanNinetyPercent)
{
    vtest::TestSettings settings;
    Page p;
    juce::Font font (12.0f);
    juce::Rectangle<int> area (42, 42, 511, 758);
    // Null as the output means measuring: area and font change as they would when drawing, but
    // nothing is written.
    ASSERT_TRUE (p.job.printTitle (nullptr, font, area, &p.job, "Short"));
    EXPECT_EQ (font.getHeight(), 24.0f);
    EXPECT_TRUE (font.isBold());
    EXPECT_GT (area.getY(), 42 + 20) << "title and its 20-point gap consumed";
    // The font is passed by reference and comes back changed. This text is wider than 90 percent
    // of 511, about 460 points, at size 24, so the title falls back to 16.
    ASSERT_TRUE (p.job.printTitle (nullptr, font, area, &p.job, juce::String::repeatedString ("Wide title ", 8)));
    EXPECT_EQ (font.getHeight(), 16.0f);
    EXPECT_EQ (p.out.getDataSize(), 0u) << "measuring draws nothing";
}

TEST (myPrintTest, MeasuringConsumesExactlyWhatDrawingDoes)
{
    vtest::TestSettings settings;
    Company company;
    company.record.ime = "Vinska klet";
    company.record.naslov = "Cesta 1";
    company.record.posta = "1000 Ljubljana";
    company.record.davcna = "SI12345678";
    company.record.IBAN = "SI56191000000123438";
    settings.user().setValue ("uporabnikdolgoime", "Ana Novak");

    // Runs one layout with or without an output and notes the remaining area after the steps. Both
    // runs must agree, or a page break planned by measuring would fall elsewhere when drawing.
    auto run = [] (myPS& job, myPrint* output) {
        juce::Array<juce::Rectangle<int>> steps;
        juce::Font font (12.0f);
        auto area = job.getPageArea (true);
        job.printHeader (output, font, area, &job);
        steps.add (area);
        job.printTitle (output, font, area, &job, "Racun 12");
        steps.add (area);
        // The helpers change the font they are given, so a fresh one is set for the body text.
        font = juce::Font (10.0f);
        job.printText (output, font, area, &job, "Ena\nDve vrstici besedila", juce::Justification::left, false);
        steps.add (area);
        job.printVSpace (area, &job, 6);
        job.printUporabnik (output, font, area, &job, "Izdal:");
        steps.add (area);
        job.printUporabnikSignature (output, font, area, &job, "Izdal", "Prejel");
        steps.add (area);
        job.printKrajUporabnik (output, font, area, &job, "Pripravil");
        steps.add (area);
        job.printFooter (output, font, area, &job, 1, 1);
        steps.add (area);
        return steps;
    };
    Page measuring, drawing;
    // Done for the drawing job alone: the call writes a page header, and the measuring stream must
    // stay empty.
    drawing.job.setNumberOfPages (1);
    const auto measured = run (measuring.job, nullptr);
    const auto drawn = run (drawing.job, &drawing.job);
    EXPECT_EQ (measured, drawn);
    EXPECT_EQ (measuring.out.getDataSize(), 0u);
    // Equal lists could also come from blocks that placed nothing; the growing y rules that out.
    for (int i = 1; i < measured.size(); ++i)
        EXPECT_GT (measured[i].getY(), measured[i - 1].getY()) << "step " << i << " consumed space";
}

TEST (myPrintTest, HeaderIsAtLeast43MillimetresFromTheSheetTop)
{
    vtest::TestSettings settings;
    Company company;
    company.record.ime = "Klet";
    Page p;
    juce::Font font (12.0f);
    auto area = p.job.getPageArea (true);
    ASSERT_TRUE (p.job.printHeader (nullptr, font, area, &p.job));
    // 43 mm are 121 points from the sheet edge. The margin already covers 42 of them, so the
    // header takes the remaining 79.
    EXPECT_EQ (area.getY(), 42 + 79) << "121 - 42 points with the default margin";
    EXPECT_EQ (font.getHeight(), 11.0f);

    // The separator adds its own 2 mm, 5 points, below the header.
    settings.user().setValue ("headerseparator", "2");
    area = p.job.getPageArea (true);
    ASSERT_TRUE (p.job.printHeader (nullptr, font, area, &p.job));
    EXPECT_EQ (area.getY(), 42 + 79 + 5);

    // 50 points are less than the header needs, so it is refused and the area stays whole.
    juce::Rectangle<int> small (0, 0, 500, 50);
    EXPECT_FALSE (p.job.printHeader (nullptr, font, small, &p.job));
    EXPECT_EQ (small, juce::Rectangle<int> (0, 0, 500, 50));

    // A 50 mm margin is 141 points, more than the 121 of the header, and the remainder turns
    // negative. The height then comes from the page instead: 0.146 * 600 cut to 87, plus 5 for the
    // separator.
    settings.user().setValue ("printbordertop", "50");
    vtest::LogCapture log;
    juce::Rectangle<int> page (0, 0, 500, 600);
    ASSERT_TRUE (p.job.printHeader (nullptr, font, page, &p.job));
    EXPECT_TRUE (log.contains ("ERROR: glavapts negativen:"));
    EXPECT_EQ (page.getY(), (int) (0.146f * 600) + 5);
}

TEST (myPrintTest, ABlockThatCanNeverFitIsSkippedNotRetried)
{
    vtest::TestSettings settings;
    Page p;
    juce::Font font (12.0f);
    // Ten lines don't fit in these 100 points but would fit on an empty page, so false tells the
    // caller to retry there.
    juce::Rectangle<int> rest (42, 700, 511, 100);
    EXPECT_FALSE (p.job.printText (nullptr, font, rest, &p.job, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", juce::Justification::left, false))
        << "fits on the next page: the caller starts one";

    juce::String endless;
    for (int i = 0; i < 120; ++i)
        endless << "line " << i << "\n";
    auto empty = p.job.getPageArea (true);
    vtest::LogCapture log;
    // The result is true although nothing was placed. With false the caller would start page after
    // page for a block of 120 lines that fits on none of them.
    EXPECT_TRUE (p.job.printText (nullptr, font, empty, &p.job, endless, juce::Justification::left, false));
    EXPECT_EQ (empty, p.job.getPageArea (true)) << "skipped, nothing consumed";
    EXPECT_TRUE (log.contains ("<myPrint::printText> ERROR: block of"));
    EXPECT_TRUE (log.contains ("is higher than a page, skipped"));
}

TEST (myPrintTest, FontShrinksByTenthsButNotBelowTenPoints)
{
    vtest::TestSettings settings;
    Page p;
    // One step of a tenth would lead to 9.9, below the limit of 10, so the size stays at 11
    // although the text is far too wide.
    juce::Font eleven (11.0f);
    p.job.adjustFontSize (eleven, juce::String::repeatedString ("W", 200), { 0, 0, 100, 20 });
    EXPECT_EQ (eleven.getHeight(), 11.0f);

    juce::Font twelve (12.0f);
    vtest::LogCapture log;
    // The long line comes second, so the widest line has to decide. One step gives 10.8; the next
    // would be 9.72, so the shrinking stops there with the text still too wide.
    p.job.adjustFontSize (twelve, "short\n" + juce::String::repeatedString ("W", 200), { 0, 0, 100, 20 });
    EXPECT_EQ (twelve.getHeight(), (float) (0.9 * 12.0));
    EXPECT_TRUE (log.contains ("Reducing font size to 10.8"));

    juce::Font fits (12.0f);
    p.job.adjustFontSize (fits, "ok", { 0, 0, 100, 20 });
    EXPECT_EQ (fits.getHeight(), 12.0f);
}

TEST (myPrintTest, FooterText)
{
    vtest::TestSettings settings;
    Company company;
    Page p;
    // With an empty company record the footer is just the page number, without leading blank
    // lines.
    EXPECT_EQ (p.job.getFooterText (2, 5, false), "Print_PageNumber_footer 2/5");
    company.record.dolgoime = "Vinska klet d.o.o.";
    company.record.naslov = "Cesta 1";
    company.record.posta = "1000 Ljubljana";
    company.record.email = "info@klet.si";
    company.record.mobi = "041 000 000";
    settings.user().setValue ("b_drugo", "TRR pri banki");
    // With true the footer has name, address, contacts and the "b_drugo" text. With false just the
    // long name remains above the page number.
    EXPECT_EQ (p.job.getFooterText (1, 3, true),
               "Vinska klet d.o.o. Cesta 1 1000 Ljubljana  stranka_email: info@klet.si stranka_mobi: 041 000 000 TRR pri banki"
               "\n\nPrint_PageNumber_footer 1/3");
    EXPECT_EQ (p.job.getFooterText (1, 3, false), "Vinska klet d.o.o.\n\nPrint_PageNumber_footer 1/3");
}

TEST (myPrintTest, OnTheReceiptPrinterALayoutPlacesNothing)
{
    vtest::TestSettings settings;
    std::unique_ptr<myPOS> receipt (myPOS::initMemory ("t"));
    VindorPrintSettings s;
    s.setDefaults ({});
    receipt->setPrintSettings (s);
    juce::Font font (12.0f);
    auto area = receipt->getPageArea (true);
    // The page area is empty, so the title finds no room and returns false, although both output
    // and setup are given.
    EXPECT_EQ (area, juce::Rectangle<int>());
    EXPECT_FALSE (receipt->printTitle (receipt.get(), font, area, receipt.get(), "Racun"));
    EXPECT_EQ (receipt->getBorderPTS(), juce::BorderSize<int> (0));
}

TEST (myPrintTest, OnePageOfBlocksLooksRight)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    Company company;
    company.record.ime = "Vinska klet Vindoro";
    company.record.dolgoime = "Vinska klet Vindoro d.o.o.";
    company.record.naslov = "Vinska cesta 12";
    company.record.posta = "8000 Novo mesto";
    company.record.DrzavaDolgo = "Slovenija";
    company.record.email = "info@vindoro.si";
    company.record.web = "www.vindoro.si";
    company.record.davcna = "SI12345678";
    company.record.tipdavka = true;
    company.record.maticna = "1234567000";
    company.record.IBAN = "SI56191000000123438";
    company.record.swift = "DBSISI2X";
    const auto logo = temp.file ("logo.svg");
    // The built-in logo goes into a file because the header reads it through the "logofile"
    // setting.
    logo.replaceWithText (myPS::getLogoSvg());
    settings.user().setValue ("logofile", logo.getFullPathName());
    settings.user().setValue ("uporabnikdolgoime", "Ana Novak");
    settings.user().setValue ("headerseparator", "1");

    const auto file = temp.file ("page.ps");
    std::unique_ptr<myPS> job (myPS::initFile (file, 0, "Racun", false));
    VindorPrintSettings s;
    s.setDefaults ({});
    s.setValue ("preview", false);
    job->setPrintSettings (s);
    job->setNumberOfPages (1);
    juce::Font font (12.0f);
    auto area = job->getPageArea (true);
    // The footer strip is cut off before any block is placed, so the blocks can't run into it.
    auto footer = area.removeFromBottom (40);
    ASSERT_TRUE (job->printHeader (job.get(), font, area, job.get()));
    ASSERT_TRUE (job->printTitle (job.get(), font, area, job.get(), "Racun 2026-00012"));
    // printTitle leaves its own size in the font, so the body text needs a new one.
    font = juce::Font (11.0f);
    // Border and text get the same 60-point box, taken off the page beforehand; the blocks after
    // it continue below.
    auto framed = area.removeFromTop (60);
    job->printBorders (job.get(), framed, job.get(), 1.0f);
    job->printText (job.get(), font, framed, job.get(), "Besedilo v okvirju, ki se prelomi v vec vrstic, ko je dovolj dolgo, "
                    "da ne gre v eno samo vrstico strani.", juce::Justification::left, false);
    job->printUporabnikSignature (job.get(), font, area, job.get(), "Izdal", "Prejel");
    job->printKrajUporabnik (job.get(), font, area, job.get(), "Porocilo pripravil");
    job->printFooter (job.get(), font, footer, job.get(), 1, 1);
    ASSERT_TRUE (job->save ({}));
    // The job is destroyed before the renderer opens the file.
    job.reset();

    // The picture goes to /tmp and not to the test's temporary folder, so it can be looked at
    // after the run.
    const auto pages = vtest::renderPages (file, juce::File ("/tmp"), "vindoro-layout-page", 100);
    ASSERT_EQ (pages.size(), 1);
    const auto image = juce::ImageFileFormat::loadFrom (pages[0]);
    // 595 points at 72 per inch are 8.26 inches, or 826 pixels.
    EXPECT_EQ (image.getWidth(), 826) << "A4 at 100 dpi";
    // The separator bar under the header is black across the page.
    int darkRows = 0;
    // A row counts if it is dark at three far-apart columns, 100, the middle and 700. That tells a
    // bar across the page from text or the logo.
    for (int y = 0; y < image.getHeight() / 3; ++y)
        if (image.getPixelAt (image.getWidth() / 2, y).getBrightness() < 0.2f && image.getPixelAt (100, y).getBrightness() < 0.2f
            && image.getPixelAt (700, y).getBrightness() < 0.2f)
            ++darkRows;
    // The 1 mm separator is 2 points high, about 2.8 pixels at 100 dpi, so at least two full rows
    // are expected.
    EXPECT_GE (darkRows, 2);
}
