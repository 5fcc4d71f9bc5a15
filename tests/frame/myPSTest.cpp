// A4 jobs: creation from the settings, the stamp, SVG drawings, the preview file, the Ghostscript
// call sequence (watched through a recording layer) and a real print on the test CUPS queue.
#include "print/PrintTestSupport.h"
#include "frame/myPS.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/PreviewCatcher.h"
#include "print/PreviewFolder.h"
#include "print/myPOS.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cups/cups.h>

namespace
{
// Settings for one print job. With preview on, initPS writes to "<name>.ps" in the preview folder;
// with it off, the job stays in memory and has no file name. Paper 0 is A4 portrait, 1 is A4
// landscape, and 2 stands for a paper the creators refuse.
VindorPrintSettings jobSettings (bool preview, int paper, const juce::String& name = "job")
{
    VindorPrintSettings s;
    s.setDefaults ("printdialog");
    s.setValue ("preview", preview);
    s.setValue ("papersize", paper);
    s.setValue ("printname", name);
    s.setValue ("title", "Test job");
    return s;
}

// Counts the places where the piece starts in the text, overlapping ones included.
int countOf (const juce::String& text, const juce::String& piece)
{
    int n = 0;
    // The search goes on one character after the last match's start, not after its end: "aa" in
    // "aaa" counts 2.
    for (int i = text.indexOf (piece); i >= 0; i = text.indexOf (i + 1, piece))
        ++n;
    return n;
}

/** Draws a black block on page 1 and a red one on page 2. */
void drawTwoPages (myPS& job)
{
    // This call also begins the first page, so it has to come before any drawing.
    job.setNumberOfPages (2);
    job.setFill (juce::Colours::black);
    job.fillRect (juce::Rectangle<float> (100, 100, 100, 50));
    // The index counts from 0, so 1 begins the second page. The colour is set again after it, and
    // the block lies at the same place on both pages, so a reader can tell them apart by colour
    // alone.
    job.newPage (1);
    job.setFill (juce::Colours::red);
    job.fillRect (juce::Rectangle<float> (100, 100, 100, 50));
}

} // namespace

// Paper 2 is refused by all three creators with a null pointer. The file creator must check the
// paper first, as the file it is given may hold something worth keeping.
TEST (myPSTest, JobCreatorsRefuseOtherPaperBeforeTouchingTheFile)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    const auto file = temp.file ("keep.ps");
    // Old content in the file makes a deletion or an early opening visible below.
    file.replaceWithText ("old");
    vtest::LogCapture log;
    EXPECT_EQ (myPS::initFile (file, 2, "t", true), nullptr);
    EXPECT_EQ (file.loadFileAsString(), "old") << "a refused job must not delete or open the file";
    EXPECT_EQ (myPS::initMemory (2, "t"), nullptr);
    EXPECT_EQ (myPS::initPS (jobSettings (false, 2)), nullptr);
    EXPECT_TRUE (log.contains ("Other paper type not implemented yet"));
    EXPECT_TRUE (log.contains ("ERROR: failed to init print stream"));
}

TEST (myPSTest, InitPSTakesPageSizeAndPreviewFromTheSettings)
{
    vtest::TestSettings settings;
    // initPS hands out a raw pointer that the caller owns, here and in the tests below.
    std::unique_ptr<myPS> portrait (myPS::initPS (jobSettings (false, 0)));
    ASSERT_NE (portrait, nullptr);
    // A4 in points of 1/72 inch: 210 by 297 mm is about 595 by 842.
    EXPECT_EQ (portrait->getPageWidth(), 595);
    EXPECT_EQ (portrait->getPageHeight(), 842);
    EXPECT_FALSE (portrait->isPreview());
    // A job that is no preview lives in memory, so there is no file to name.
    EXPECT_EQ (portrait->getFileName(), "");
    EXPECT_EQ (portrait->getTitle(), "Test job");

    std::unique_ptr<myPS> landscape (myPS::initPS (jobSettings (false, 1)));
    ASSERT_NE (landscape, nullptr);
    EXPECT_EQ (landscape->getPageWidth(), 842);
    EXPECT_EQ (landscape->getPageArea (false), juce::Rectangle<int> (0, 0, 842, 595));
    // The printable area leaves 42 points on each side: 842 - 2 * 42 = 758 wide and 595 - 2 * 42 =
    // 511 high.
    EXPECT_EQ (landscape->getPageArea (true), juce::Rectangle<int> (42, 42, 758, 511));
}

// Follows a preview from the setting to the opener: the folder is read when the job is created,
// the pages go to one file, and save hands that file to the opener once, without Ghostscript.
TEST (myPSTest, PreviewWritesOneFileWithLandscapeHeadersAndOpensIt)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    // Must be set before initPS, which fixes the file's path at once.
    settings.user().setValue ("tempfolder", temp.get().getFullPathName());
    vtest::RecordingGhostscript gs (false);
    vtest::PreviewCatcher opener;

    std::unique_ptr<myPS> job (myPS::initPS (jobSettings (true, 1, "preview-job")));
    ASSERT_NE (job, nullptr);
    const auto file = temp.file ("preview-job.ps");
    EXPECT_EQ (job->getFileName(), file.getFullPathName());
    drawTwoPages (*job);
    EXPECT_TRUE (job->save ({}));
    // The job is gone before the file is read, so nothing can be written to it any more.
    job.reset();

    const juce::String text = file.loadFileAsString();
    // Each page carries a complete header of its own, hence 2 for two pages. Landscape shows in
    // the box of 842 by 595 and in the media name, while the orientation line still says Portrait.
    EXPECT_EQ (countOf (text, "%!PS-Adobe-3.0 \n%%BoundingBox: 0 0 842 595\n%%Orientation: Portrait\n%%DocumentMedia: a4land"), 2);
    EXPECT_EQ (countOf (text, "%%Pages: 2\n"), 2);
    EXPECT_TRUE (text.endsWith ("showpage\n"));
    // One showpage for each page; with the check above, the second one closes the file.
    EXPECT_EQ (countOf (text, "showpage\n"), 2);
    EXPECT_EQ (opener.opened, juce::Array<juce::File> { file });
    EXPECT_TRUE (gs.calls.isEmpty()) << "a preview never runs Ghostscript";
}

TEST (myPSTest, EveryPageCarriesTheStampInTheBottomMargin)
{
    vtest::TestSettings settings;
    juce::MemoryOutputStream out;
    // This constructor writes into the caller's stream, so the output can be read between two
    // calls while the job is still open.
    myPS job (out, "t", 595, 842, false);
    job.setNumberOfPages (2);
    const auto firstPage = out.toUTF8();
    job.newPage (1);
    // The output only grows, so what lies beyond the first page's length is the second page.
    const auto secondPage = out.toUTF8().substring (firstPage.length());
    for (const auto& page : { firstPage, secondPage })
    {
        // Cut off after the page setup, so that nothing in the header counts as drawing.
        const auto body = page.fromFirstOccurrenceOf ("%%EndPageSetup\n\n", false, false);
        EXPECT_GT (countOf (body, "fill\n"), 3) << "logo paths and the stamp's glyphs";
        EXPECT_TRUE (body.contains ("0.949 0.761 0.000 c")) << "the logo's yellow";
    }
    // The strip is (42, 798, 511, 10), 8 points below the printable area: every logo and text point lies in it.
    juce::StringArray tokens;
    // PostScript puts the operands before the operator, as in "x y m". Split at blanks and line
    // ends, a token "m" or "l" at i + 2 has its y at i + 1.
    tokens.addTokens (firstPage.fromFirstOccurrenceOf ("%%EndPageSetup", false, false), " \n", {});
    for (int i = 0; i + 2 < tokens.size(); ++i)
        if (tokens[i + 2] == "m" || tokens[i + 2] == "l")
        {
            // Heights are written negated, since y grows downwards in the program and upwards in
            // PostScript: the strip from 798 to 808 becomes -798 to -808, with 0.1 allowed for
            // rounding.
            EXPECT_LE (tokens[i + 1].getDoubleValue(), -797.9);
            EXPECT_GE (tokens[i + 1].getDoubleValue(), -808.1);
        }
}

TEST (myPSTest, DrawablesOnlySvgTreesAreDrawnCentredInTheirBox)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    const auto svg = temp.file ("logo.svg");
    svg.replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">"
                         "<path fill=\"#0000ff\" d=\"M0 0 L20 0 L20 10 L0 10 Z\"/></svg>");
    const auto png = temp.file ("logo.png");
    {
        // The inner block ends the stream's life, so the picture is completely written before the
        // job is asked to draw it.
        juce::Image img (juce::Image::RGB, 4, 4, true);
        juce::FileOutputStream os (png);
        juce::PNGImageFormat().writeImageToStream (img, os);
    }
    juce::MemoryOutputStream out;
    myPS job (out, "t", 595, 842, false);
    // The size before the calls is the measure: a single byte written by one of the three refused
    // drawings would change it.
    const auto before = out.getDataSize();
    job.drawDrawable (png, { 0, 0, 100, 100 });
    // The cast chooses the overload that takes a Drawable pointer.
    job.drawDrawable ((juce::Drawable*) nullptr, { 0, 0, 100, 100 });
    job.drawDrawable (temp.file ("missing.svg"), { 0, 0, 100, 100 });
    EXPECT_EQ (out.getDataSize(), before) << "pictures, missing files and null drawings draw nothing";

    job.drawDrawable (svg, { 0, 0, 100, 100 });
    const juce::String text = out.toUTF8();
    // The drawing of 20 by 10 is scaled by 5 to fit the box of 100 by 100, which makes it 100 by
    // 50. The 50 points left over are shared above and below, so it runs from 25 to 75, written as
    // -25 to -75.
    EXPECT_TRUE (text.contains ("newpath 0.00 -25.00 m 100.00 -25.00 l 100.00 -75.00 l \n0.00 -75.00 l cp \n0.000 0.000 1.000 c\nfill\n"))
        << text;
}

TEST (myPSTest, BoxIsAFrameWithAWhiteInside)
{
    vtest::TestSettings settings;
    juce::MemoryOutputStream out;
    myPS job (out, "t", 595, 842, false);
    job.drawBox ({ 10, 10, 20, 20 });
    // Rectangles are given by their lower left corner with y negated. The box from 10 to 30 gives
    // -30; the white inside is 1 point smaller on each side, from 11 to 29, which gives -29 and a
    // size of 18.
    EXPECT_EQ (out.toUTF8(), "doclip 0 0 595 -842 pr endclip\n0.000 0.000 0.000 c\n10 -30 20 20 rectfill\n"
                             "1.000 1.000 1.000 c\n11 -29 18 18 rectfill\n");
}

// A job saved before setNumberOfPages was called fails in both forms: the preview leaves no file
// and opens nothing, and the memory job does not reach Ghostscript.
TEST (myPSTest, AJobWithoutPagesIsDropped)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    settings.user().setValue ("tempfolder", temp.get().getFullPathName());
    vtest::RecordingGhostscript gs (false);
    vtest::PreviewCatcher opener;
    vtest::LogCapture log;

    std::unique_ptr<myPS> preview (myPS::initPS (jobSettings (true, 0, "empty")));
    ASSERT_NE (preview, nullptr);
    EXPECT_FALSE (preview->save ({}));
    EXPECT_TRUE (opener.opened.isEmpty());
    EXPECT_FALSE (temp.file ("empty.ps").exists());

    std::unique_ptr<myPS> memory (myPS::initPS (jobSettings (false, 0)));
    ASSERT_NE (memory, nullptr);
    EXPECT_FALSE (memory->save ("anything"));
    EXPECT_TRUE (gs.calls.isEmpty()) << "nothing goes to the printer";
    EXPECT_TRUE (log.contains ("no page laid out"));
}

// Ghostscript limits how much one call may pass it, so the stream is cut into blocks. The sizes
// lie around the limit: 65536 leaves a last block of 1 byte, while exact multiples must not be
// followed by an empty block.
TEST (myPSTest, PostScriptIsFedToGhostscriptInBlocksOf65535)
{
    vtest::TestSettings settings;
    struct Case
    {
        size_t size;
        std::vector<unsigned int> blocks;
    };
    const Case cases[] = {
        { 65535, { 65535 } },
        { 65536, { 65535, 1 } },
        { 131070, { 65535, 65535 } },
        { 100, { 100 } },
    };
    for (const auto& c : cases)
    {
        // A new recorder for each case, so its lists start empty.
        vtest::RecordingGhostscript gs (false);
        juce::MemoryOutputStream data;
        // "%" begins a PostScript comment, so the filler means nothing as a document; only its
        // length counts.
        for (size_t i = 0; i < c.size; ++i)
            data.writeByte ('%');
        vtest::LogCapture log;
        myPrint::printEPSStream (data, "NoSuchQueue");
        EXPECT_EQ (gs.blockLengths, c.blocks) << c.size;
        // The number of "continue" calls depends on the size, so only what comes before the first
        // and after the last of them is compared.
        EXPECT_EQ (gs.calls.joinIntoString (" ").upToFirstOccurrenceOf (" continue", false, false), "new encoding 1 init begin");
        EXPECT_TRUE (gs.calls.joinIntoString (" ").endsWith ("continue end exit delete"));
        // The log counts full blocks and the rest: 65536 gives 1 and 1, 131070 gives 2 and 0, 100
        // gives 0 and 100.
        EXPECT_TRUE (log.contains ("nBlocks=" + juce::String ((int) (c.size / 65535)) + " nLeftover=" + juce::String ((int) (c.size % 65535))));
    }
}

TEST (myPSTest, GhostscriptArgumentsWritePdfForTheQueue)
{
    vtest::TestSettings settings;
    vtest::RecordingGhostscript gs (false);
    juce::MemoryOutputStream data;
    data << "%!PS\n";
    myPrint::printEPSStream (data, "NoSuchQueue");
    ASSERT_EQ (gs.args.size(), 10);
    // The tenth argument names the output file. It is cut off here and checked below by its start
    // and end alone.
    EXPECT_EQ (gs.args.joinIntoString (" ").upToLastOccurrenceOf (" ", false, false),
               "gs -sDEVICE=pdfwrite -sPAPERSIZE=a4 -q -dNOPAUSE -dNOPAGEPROMPT -dBATCH -dQUIET -dSAFER");
    EXPECT_TRUE (gs.args[9].startsWith ("-sOutputFile=/"));
    EXPECT_TRUE (gs.args[9].endsWith (".pdf"));
}

TEST (myPSTest, GhostscriptCodesDecideWhetherTheJobFailed)
{
    vtest::TestSettings settings;
    struct Case
    {
        int initCode;
        int exitResult;
        bool ghostscriptFailed;
        bool ranDocument;
    };
    // The code from init decides whether the document is run at all; the code from exit is then
    // looked at as well. Quitting with -101 counts as a normal end in both places.
    const Case cases[] = {
        { 0, 0, false, true },
        { 0, -101, false, true },
        { -101, 0, false, false }, // quit during start-up is not an error
        { -100, 0, true, false },  // a refused argument list
        { 0, -15, true, true },    // the interpreter ended in error
    };
    for (const auto& c : cases)
    {
        vtest::RecordingGhostscript gs (false);
        gs.initCode = c.initCode;
        gs.exitResult = c.exitResult;
        vtest::LogCapture log;
        juce::MemoryOutputStream data;
        data << "%!PS\n";
        // The recorder leaves no PDF, so the result is false in every case and cannot show whether
        // Ghostscript failed. The log line checked next does.
        EXPECT_FALSE (myPrint::printEPSStream (data, "NoSuchQueue")) << "no PDF and no queue: never printed";
        EXPECT_EQ (log.contains ("> End"), c.ghostscriptFailed) << c.initCode << " " << c.exitResult;
        EXPECT_EQ (gs.calls.contains ("begin"), c.ranDocument);
        // The instance is ended and deleted also when init refused, otherwise it would be left
        // behind.
        EXPECT_TRUE (gs.calls.contains ("exit") && gs.calls.contains ("delete"));
    }
}

// A printer name that CUPS does not know must come back as a failed save, not only as a line in
// the log.
TEST (myPSTest, AJobThatReachesNoQueueIsAFailedPrint)
{
    vtest::TestSettings settings;
    settings.user().setValue ("printer", "NoSuchQueue");
    vtest::LogCapture log;
    std::unique_ptr<myPS> job (myPS::initPS (jobSettings (false, 0)));
    ASSERT_NE (job, nullptr);
    drawTwoPages (*job);
    EXPECT_FALSE (job->save ({})) << "a CUPS job id of 0 is not a printed job";
    EXPECT_TRUE (log.contains ("printing memory to printer NoSuchQueue"));
    EXPECT_TRUE (log.contains ("CUPS refused the job"));
}

TEST (myPSTest, WithoutAnyCupsDestinationTheJobFails)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    const char* previous = std::getenv ("CUPS_SERVER");
    // Copied, because the pointer from getenv may no longer hold the old value once setenv has
    // run.
    const juce::String saved = previous != nullptr ? juce::String (previous) : juce::String();
    // A socket that does not exist in a fresh folder: no scheduler can answer there, whatever the
    // machine has installed.
    setenv ("CUPS_SERVER", temp.file ("no-scheduler.sock").getFullPathName().toRawUTF8(), 1);
    // CUPS remembers the server it uses. Null drops that choice, so the variable set above is read
    // again.
    cupsSetServer (nullptr);
    vtest::LogCapture log;
    std::unique_ptr<myPS> job (myPS::initPS (jobSettings (false, 0)));
    drawTwoPages (*job);
    // The result is kept and checked only after the environment is restored, as the variable holds
    // for the whole process and so for later tests too.
    const bool printed = job->save ({});
    if (previous != nullptr)
        setenv ("CUPS_SERVER", saved.toRawUTF8(), 1);
    else
        unsetenv ("CUPS_SERVER");
    // Makes CUPS take up the restored server as well.
    cupsSetServer (nullptr);
    EXPECT_FALSE (printed);
    EXPECT_TRUE (log.contains ("no CUPS destination"));
}

TEST (myPSTest, TwoPagesPrintOnTheCupsPdfQueue)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    // A skip raised in a helper ends only the helper, so the test has to return by itself.
    if (pdfFolder == juce::File())
        return;
    vtest::TestSettings settings;
    // A title of its own for each run, so the PDF waited for below cannot be one from an earlier
    // run.
    const juce::String title = "two-pages-" + juce::Uuid().toString();
    auto s = jobSettings (false, 0);
    s.setValue ("title", title);
    std::unique_ptr<myPS> job (myPS::initPS (s));
    ASSERT_NE (job, nullptr);
    drawTwoPages (*job);
    ASSERT_TRUE (job->save ({})) << "printed on the default destination";
    job.reset();

    const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
    ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of this job";

    vtest::TempFolder temp;
    // At 72 dpi one pixel is one point, so the positions used for drawing can be read straight
    // from the image.
    const auto pages = vtest::renderPages (pdf, temp.get(), "page", 72);
    ASSERT_EQ (pages.size(), 2);
    const auto first = juce::ImageFileFormat::loadFrom (pages[0]);
    const auto second = juce::ImageFileFormat::loadFrom (pages[1]);
    EXPECT_EQ (first.getWidth(), 595) << "A4 at 72 dpi";
    EXPECT_EQ (first.getHeight(), 842);
    // The block covers 100 to 200 across and 100 to 150 down: (150, 125) is its centre, (20, 20)
    // lies in the margin and (250, 125) to its right.
    EXPECT_EQ (first.getPixelAt (150, 125), juce::Colours::black);
    EXPECT_EQ (first.getPixelAt (20, 20), juce::Colours::white);
    EXPECT_EQ (first.getPixelAt (250, 125), juce::Colours::white);
    // Red at the same place shows that the second page came second and did not take over the first
    // page's black.
    EXPECT_EQ (second.getPixelAt (150, 125), juce::Colour (255, 0, 0));

    // One look by eye: page 1 at 100 dpi under /tmp.
    vtest::renderPages (pdf, juce::File ("/tmp"), "vindoro-print-cups-page", 100);
}

namespace
{
/** A desktop on which no program takes the file. */
struct NoViewer : FileOpener
{
    // Installs itself as the program's opener for as long as it lives, so only one such object may
    // exist at a time.
    NoViewer() { FileOpener::set (this); }
    // Takes itself out again, so the opener does not point to an object that is gone.
    ~NoViewer() override { FileOpener::set (nullptr); }
    bool open (const juce::File& file) override
    {
        tried.add (file);
        return false;
    }
    juce::Array<juce::File> tried;
};
} // namespace

TEST (myPSTest, APreviewNoProgramOpensSaysWhereItWasWritten)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    settings.user().setValue ("tempfolder", temp.get().getFullPathName());
    // Records what the person is asked or told, so the message can be read below.
    vtest::ScriptedAnswerer person;
    NoViewer desktop;

    std::unique_ptr<myPS> job (myPS::initPS (jobSettings (true, 0, "unopened")));
    ASSERT_NE (job, nullptr);
    drawTwoPages (*job);
    EXPECT_TRUE (job->save ({})) << "the preview was written; only the viewer is missing";
    job.reset();

    const auto file = temp.file ("unopened.ps");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (desktop.tried, juce::Array<juce::File> { file });
    // Stops the test when nothing was told, since front() on an empty list is undefined.
    ASSERT_EQ (person.asked.size(), 1u);
    EXPECT_TRUE (person.asked.front().message.contains (file.getFullPathName())) << person.asked.front().message;
}

TEST (myPSTest, PreviewsGoToTheUsersOwnFolderUnlessAnotherIsSet)
{
    vtest::TestSettings settings;
    vtest::PreviewCatcher opener;
    const juce::File own = vindoro::ownPreviewFolder();
    EXPECT_TRUE (own.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory))) << own.getFullPathName();

    vtest::TempFolder chosen;
    struct Case
    {
        juce::String setting;
        juce::File expected;
    };
    // The shared temporary folder counts as not set, with or without a slash at its end, and so
    // does a relative path. Only the last case names a usable folder.
    const Case cases[] = {
        { {}, own },   // a setting never written
        { juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName(), own },   // the shared folder
        { juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName() + "/", own },
        { "relative/folder", own },
        { chosen.get().getFullPathName(), chosen.get() },
    };
    for (const auto& c : cases)
    {
        // An empty entry stands for a setting that is absent, so the key is removed instead of
        // being stored empty.
        if (c.setting.isEmpty())
            settings.user().removeValue ("tempfolder");
        else
            settings.user().setValue ("tempfolder", c.setting);
        std::unique_ptr<myPS> job (myPS::initPS (jobSettings (true, 0, "report")));
        ASSERT_NE (job, nullptr) << c.setting;
        // Compared with the job still open: the path is settled at creation, before any page is
        // laid out.
        EXPECT_EQ (juce::File (job->getFileName()), c.expected.getChildFile ("report.ps")) << c.setting;
        job.reset();
    }
    // No TempFolder owns this folder, so the test removes it itself.
    own.deleteRecursively();
}

// The user's own preview folder is theirs alone (0700), whether made now or found open, as an
// earlier version made it: the fiscal messages and e-invoices keep their key copies in the folder
// of the same setting.
TEST (myPSTest, TheUsersOwnPreviewFolderIsTheirsAlone)
{
    vtest::TestSettings settings;
    vtest::PreviewCatcher opener;
    const juce::File own = vindoro::ownPreviewFolder();
    for (const bool foundOpen : { false, true })
    {
        for (const bool setToIt : { false, true })
        {
            SCOPED_TRACE (juce::String (foundOpen ? "found open" : "made") + (setToIt ? ", the setting names it" : ""));
            // Clears what the round before left, otherwise "made" would find a folder that is
            // already there.
            own.deleteRecursively();
            if (foundOpen)
            {
                // Created first and then given 0755 explicitly, as the mode of a new folder
                // depends on the umask.
                own.createDirectory();
                ::chmod (own.getFullPathName().toRawUTF8(), 0755);
            }
            // Named in the setting, the folder arrives as a chosen one, yet it has to be closed to
            // others just the same.
            if (setToIt)
                settings.user().setValue ("tempfolder", own.getFullPathName() + "/");
            else
                settings.user().removeValue ("tempfolder");
            std::unique_ptr<myPS> job (myPS::initPS (jobSettings (true, 0, "report")));
            ASSERT_NE (job, nullptr);
            job.reset();
            struct stat info {};
            ASSERT_EQ (::stat (own.getFullPathName().toRawUTF8(), &info), 0);
            // The mask drops the file type and keeps the permission bits, including setuid, setgid
            // and sticky, so none of these may be set either.
            EXPECT_EQ (info.st_mode & 07777, 0700u);
        }
    }
    own.deleteRecursively();
}

TEST (myPSTest, TheDesktopOpenerReportsWhetherAProgramTookTheFile)
{
    // xdg-open itself decides; a stand-in of it on the PATH answers as it would.
    vtest::TempFolder bin;
    const juce::String savedPath = std::getenv ("PATH");
    setenv ("PATH", (bin.get().getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    const auto file = bin.file ("x.ps");
    file.replaceWithText ("%!PS\n");
    for (const auto& [code, opened] : { std::pair { 0, true }, std::pair { 3, false }, std::pair { 4, false } })
    {
        const auto script = bin.file ("xdg-open");
        // The line ending is given because JUCE writes "\r\n" by default, and the system would
        // then look for an interpreter named "/bin/sh\r".
        script.replaceWithText ("#!/bin/sh\nexit " + juce::String (code) + "\n", false, false, "\n");
        script.setExecutePermission (true);
        // Exit code 0 means that a program took the file; 3 and 4 stand for the failures.
        EXPECT_EQ (FileOpener::get().open (file), opened) << code;
    }
    setenv ("PATH", savedPath.toRawUTF8(), 1);
}

// The desktop's opener may take seconds to say that no program took the receipt's preview: the
// receipt does not wait for its answer, and when the answer comes the person learns where the
// file was written. The stand-in of xdg-open answers once the test lets it.
TEST (myPSTest, AReceiptPreviewNeverWaitsForTheDesktopsAnswer)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    settings.user().setValue ("tempfolder", temp.get().getFullPathName());
    vtest::ScriptedAnswerer person;
    vtest::TempFolder bin;
    // This file is the signal: the script below looks for it every 0.05 seconds and ends with 4, a
    // failure, once it exists.
    const auto go = bin.file ("answer-now");
    const auto script = bin.file ("xdg-open");
    script.replaceWithText ("#!/bin/sh\nwhile [ ! -e '" + go.getFullPathName() + "' ]; do sleep 0.05; done\nexit 4\n", false, false, "\n");
    script.setExecutePermission (true);
    const juce::String savedPath = std::getenv ("PATH");
    setenv ("PATH", (bin.get().getFullPathName() + ":" + savedPath).toRawUTF8(), 1);

    VindorPrintSettings s;
    s.setDefaults ({});
    s.setValue ("printname", "blagajna");
    s.setValue ("preview", true);
    std::unique_ptr<myPOS> receipt (myPOS::initPOS (s));
    ASSERT_NE (receipt, nullptr);
    receipt->writeText ("abc");
    // A save that waited for the opener would hang here, as the signal is given only further down.
    EXPECT_TRUE (receipt->save ({}));
    EXPECT_TRUE (person.asked.empty()) << "the opener has not answered yet";

    go.create();
    // The answer comes some time after the signal, so it is waited for, up to 5 seconds.
    EXPECT_TRUE (wtest::waitFor ([&] { return ! person.asked.empty(); }, 5000)) << "the opener's answer was never told";
    // Restored before the ASSERT, which would leave the test at once and keep the changed PATH for
    // later tests.
    setenv ("PATH", savedPath.toRawUTF8(), 1);
    ASSERT_EQ (person.asked.size(), 1u);
    // A receipt's preview is a text file named after "printname", in the folder of the same
    // setting as the A4 previews.
    EXPECT_TRUE (person.asked[0].message.contains (temp.file ("blagajna.txt").getFullPathName())) << person.asked[0].message;
}
