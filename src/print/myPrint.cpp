/*
 * Lays out the common blocks of a printed page and passes finished PostScript through Ghostscript
 * to CUPS. The text blocks share one pattern: arrange the glyphs at the top of area, measure them,
 * return false if the rest of the page is too low, otherwise draw and cut the used height off
 * area. With a null output they just measure, using the same steps, so a dry run and a real one
 * agree; printer must be there in both cases, as it supplies settings and page size. The font is
 * the caller's own object, and several blocks leave it changed.
 */
#include "print/myPrint.h"

#include "print/Letterhead.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "platform/CupsPrinter.h"
#include "platform/FileOpener.h"
#include "platform/GhostscriptApi.h"

#include <vector>

myPrint::myPrint (const juce::String& t, int w, int h) : title (t), pageWidth (w), pageHeight (h) {}

myPrint::~myPrint() = default;

void myPrint::printStamp() {}

void myPrint::setPrintSettings (const VindorPrintSettings& s)
{
    printSettings = s;
    // writeHeader reads this flag while it writes the page set-up, so the settings belong in place
    // before the first page is started.
    preview = (bool) printSettings.getValue ("preview").getValue();
}

namespace
{
std::function<void (const juce::File&)>& previewNotOpenedNotice()
{
    // One notice for the whole program, created on first use, so it is ready however early it is
    // set. It is empty until then, which is why openPreview tests it before the call.
    static std::function<void (const juce::File&)> notice;
    return notice;
}
} // namespace

// Replaces the earlier notice; an empty function switches it off.
void myPrint::setPreviewNotOpenedNotice (std::function<void (const juce::File&)> notice)
{
    previewNotOpenedNotice() = std::move (notice);
}

void myPrint::openPreview (const juce::File& file)
{
    vindoro::vlog ("myPrint::openPreview", "Starting preview of the file " + file.getFullPathName());
    // The desktop may take seconds to say that no program took the file: the window is not held
    // for its answer, and the person hears it when it comes. The preview is there all the same,
    // to be opened with a program of the person's own.
    const auto tell = [file] (bool opened)
    {
        if (opened)
            return;
        vindoro::vlog ("myPrint::openPreview", "WARNING: no program opened the preview " + file.getFullPathName());
        if (auto& notice = previewNotOpenedNotice())
            notice (file);
    };
    // A start that fails at once takes the same way as a late refusal, so the log line and the
    // notice come from one place.
    if (! FileOpener::get().openWithoutWaiting (file, tell))
        tell (false);
}

// ---------------------------------------------------------------- Ghostscript and CUPS

bool myPrint::printEPSStream (juce::MemoryOutputStream& data, juce::String printerName, juce::String jobTitle)
{
    const char* const method = "myPrint::printEPSStream";
    vindoro::vlog (method, "Inside");
    vindoro::vlog (method, "************ datasize=" + juce::String ((juce::int64) data.getDataSize()));

    // There is no Windows printer device here: Ghostscript writes a PDF that CUPS then prints.
    const juce::File pdf = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("vindoro-print-" + juce::Uuid().toString() + ".pdf");
    if (! runGhostscript (data, pdf))
    {
        // Ghostscript may have left a partly written file behind.
        pdf.deleteFile();
        return false;
    }

    juce::String error;
    // Job number 0 stands for failure, with the reason in error.
    const int jobId = CupsPrinter::printFile (pdf, printerName, jobTitle, error);
    // Removed before the result is looked at, so neither outcome leaves the temporary file behind.
    pdf.deleteFile();
    if (jobId == 0)
    {
        vindoro::vlog (method, "ERROR: " + error);
        return false;
    }
    vindoro::vlog (method, "CUPS job " + juce::String (jobId));
    return true;
}

bool myPrint::runGhostscript (juce::MemoryOutputStream& data, const juce::File& pdf)
{
    const char* const method = "myPrint::printEPSStream";
    // The first entry stands where a program name would be, and Ghostscript does not read it as an
    // option. The batch and no-pause options keep it from waiting for a key between pages.
    juce::StringArray args { "gs", "-sDEVICE=pdfwrite", "-sPAPERSIZE=a4", "-q", "-dNOPAUSE", "-dNOPAGEPROMPT",
                             "-dBATCH", "-dQUIET", "-dSAFER", "-sOutputFile=" + pdf.getFullPathName() };
    std::vector<std::string> argTexts;
    for (int i = 0; i < args.size(); ++i)
    {
        vindoro::vlog (method, juce::String (i) + "=" + args[i]);
        argTexts.push_back (args[i].toStdString());
    }
    // These pointers lead into the strings of argTexts, so that list must be complete before this
    // loop and stay unchanged and alive while Ghostscript uses them. Adding another text later
    // could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (auto& a : argTexts)
        argv.push_back (a.data());

    auto& gs = GhostscriptApi::get();
    void* instance = nullptr;
    // Without an instance there is nothing to exit or delete, so this is the one early return.
    if (gs.newInstance (&instance, nullptr) < 0)
    {
        vindoro::vlog (method, "ERROR: Ghostscript could not be started");
        return false;
    }

    vindoro::vlog (method, "************ TU 000");
    // Must come before initWithArgs, because the output path is among the arguments and may hold
    // letters outside ASCII.
    int code = gs.setArgEncoding (instance, GhostscriptApi::kArgEncodingUtf8);
    vindoro::vlog (method, "************ TU 00");
    bool runFailed = false;
    // Two negative codes are no failures: kNeedInput is the usual answer while more data is
    // expected, and kQuit means the program ended by itself.
    auto isError = [] (int rc) { return rc < 0 && rc != GhostscriptApi::kNeedInput && rc != GhostscriptApi::kQuit; };
    if (code == 0)
    {
        code = gs.initWithArgs (instance, (int) argv.size(), argv.data());
        vindoro::vlog (method, "************ TU 0: code=" + juce::String (code));
    }
    if (code == 0)
    {
        int exitCode = 0;
        vindoro::vlog (method, "************ TU 1");
        gs.runStringBegin (instance, 0, &exitCode);
        vindoro::vlog (method, "************ TU 2: exit_code=" + juce::String (exitCode));

        const auto* bytes = static_cast<const char*> (data.getData());
        const size_t size = data.getDataSize();
        // The data goes over in pieces, as Ghostscript limits the length of one call. If
        // kBlockSize were 1000, then 2500 bytes would make two blocks and a leftover of 500.
        const size_t blocks = size / (size_t) kBlockSize;
        const size_t leftover = size % (size_t) kBlockSize;
        vindoro::vlog (method, "nBlocks=" + juce::String ((juce::int64) blocks) + " nLeftover=" + juce::String ((juce::int64) leftover));
        // The call stands to the left of the ||, so it is made even after an earlier block has
        // failed; the other way round, the short circuit would skip the remaining blocks.
        for (size_t b = 0; b < blocks; ++b)
            runFailed = isError (gs.runStringContinue (instance, bytes + b * (size_t) kBlockSize, (unsigned int) kBlockSize, 0, &exitCode))
                        || runFailed;
        if (leftover > 0)
            runFailed = isError (gs.runStringContinue (instance, bytes + blocks * (size_t) kBlockSize, (unsigned int) leftover, 0, &exitCode))
                        || runFailed;
        vindoro::vlog (method, "************ TU 3: exit_code=" + juce::String (exitCode));
        // Closes the string run, and its result counts as well, since an error may show up at the
        // end of the data.
        runFailed = isError (gs.runStringEnd (instance, 0, &exitCode)) || runFailed;
        vindoro::vlog (method, "************ TU 4: exit_code=" + juce::String (exitCode));
    }

    // exit has to come before deleteInstance, and it is called after a failed start too. A failure
    // from the start then takes the place of the exit code, being the earlier cause.
    int result = gs.exit (instance);
    if (code != 0 && code != GhostscriptApi::kQuit)
        result = code;
    gs.deleteInstance (instance);

    // Both are needed: an error while the data was read is kept in runFailed even if the exit
    // itself reports success.
    if ((result != 0 && result != GhostscriptApi::kQuit) || runFailed)
    {
        vindoro::vlog (method, "End");
        vindoro::vlog (method, "ERROR: Ghostscript failed with code " + juce::String (result));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- layout helpers

namespace
{
// True means the printer is missing and the caller has to stop. It goes ahead of settingOf, which
// uses the pointer without a test.
bool noPrinter (const char* method, myPrint* printer)
{
    if (printer != nullptr)
        return false;
    vindoro::vlog (method, "ERROR: no setup provided");
    return true;
}

double settingOf (myPrint* printer, const char* key)
{
    return (double) printer->getPrintSettings().getValue (key).getValue();
}

// A block that cannot fit even on an empty page would be retried on every new page for ever.
bool tooTallForAnyPage (const char* method, myPrint* printer, float blockHeight)
{
    // Decides what a block that does not fit returns. False asks the caller for a new page; true
    // passes the block off as done, though nothing is drawn and area keeps its height. On a page
    // 700 points high with 100 left, a block of 150 gives false and one of 800 gives true. A page
    // without height gives no measure, so the answer is false.
    const auto page = printer->getPageArea (true);
    if (page.getHeight() <= 0 || blockHeight <= (float) page.getHeight())
        return false;
    vindoro::vlog (method, "ERROR: block of " + juce::String (blockHeight) + " points is higher than a page, skipped");
    return true;
}

void drawGlyphs (myPrint* output, const juce::GlyphArrangement& glyphs)
{
    // No output means that the block is just being measured.
    if (output == nullptr)
        return;
    juce::Path p;
    // The text becomes a single path, so the output needs no fonts. The fill stays black
    // afterwards.
    glyphs.createPath (p);
    output->setFill (juce::Colours::black);
    output->fillPath (p, {});
}

void takeFromTop (juce::Rectangle<int>& area, float amount)
{
    // Drops the fraction, so 37.8 takes 37 points.
    area.removeFromTop ((int) amount);
}

juce::String userSetting (const char* key)
{
    auto* props = getUserSettings();
    // Missing settings and a missing key both give an empty text, which callers treat as not set.
    return props != nullptr ? props->getValue (key, {}) : juce::String();
}

float heightOf (const juce::GlyphArrangement& glyphs)
{
    // The -1 stands for all glyphs up to the last and true counts blanks too. Columns without text
    // have the height 0 and do not affect the comparison in printHeader.
    return glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox (0, -1, true).getHeight() : 0.0f;
}
} // namespace

bool myPrint::printHeader (myPrint* output, juce::Font& font, juce::Rectangle<int>& area, myPrint* printer)
{
    const char* method = "myPrint::printHeader";
    if (noPrinter (method, printer))
        return false;
    const auto company = currentLetterhead();
    const float space = (float) settingOf (printer, "space");
    const float m = (float) (settingOf (printer, "border") * 2.0);

    auto columns = area.toFloat();
    // The width is taken before the columns are cut off, so both shares refer to the full width:
    // 500 gives 200 on the right, 100 for the logo and 200 in the middle.
    const float w = columns.getWidth();
    auto right = columns.removeFromRight (0.4f * w);
    auto logo = columns.removeFromLeft (0.2f * w);
    auto middle = columns;

    // The header is to end 43 mm below the sheet's upper edge, and the top margin is already
    // outside area. With a margin of 15 mm that is 121 - 42 = 79 points. A margin of 43 mm or more
    // leaves nothing, and then a share of the area's height is used.
    float h = (float) (printer->mmToPoints (43) - printer->getBorderPTS().getTop());
    if (h < 1.0f)
    {
        vindoro::vlog (method, "ERROR: glavapts negativen:" + juce::String (h));
        h = 0.146f * (float) area.getHeight();
    }
    // This and the later height tests come before the drawing, so a false result leaves output and
    // area as they were.
    if (h > (float) area.getHeight())
        return false;
    const auto logoBox = logo.withHeight (h);

    // Middle column: name, address lines, contact lines.
    middle = middle.reduced (m);
    // Empty parts are left out, so no gap appears, and the number of lines later sets the height
    // of the block.
    juce::StringArray address;
    for (const auto& line : { company.naslov, company.posta, company.drzava })
        if (line.isNotEmpty())
            address.add (line);
    juce::String contacts;
    int contactLines = 0;
    if (company.email.isNotEmpty())
    {
        contacts << TRANS ("stranka_email") << ": " << company.email;
        ++contactLines;
    }
    if (company.web.isNotEmpty())
    {
        if (contacts.isNotEmpty())
            contacts << "\n";
        contacts << TRANS ("stranka_web") << ": " << company.web;
        ++contactLines;
    }
    // With three address lines and both contacts the type is made smaller. Without extra spacing
    // the column then takes 16 + 33 + 18 = 67 points instead of 16 + 36 + 20 = 72.
    const bool crowded = address.size() == 3 && contactLines == 2;
    const float addressHeight = crowded ? 11.0f : 12.0f;
    const float contactHeight = crowded ? 9.0f : 10.0f;

    juce::GlyphArrangement middleGlyphs;
    font = font.withHeight (16.0f).withStyle (juce::Font::plain);
    middleGlyphs.addFittedText (font, company.ime, middle.getX(), middle.getY(), middle.getWidth(), 16.0f + space,
                                juce::Justification::topLeft, 1, 1.0f);
    // Moves on by the same height the name was given above. The address does likewise below, and
    // adds nothing when it has no lines.
    float y = middle.getY() + 16.0f + space;
    if (address.size() > 0)
    {
        font = font.withHeight (addressHeight);
        middleGlyphs.addFittedText (font, address.joinIntoString ("\n"), middle.getX(), y, middle.getWidth(),
                                    (addressHeight + space) * (float) address.size(), juce::Justification::topLeft,
                                    address.size(), 1.0f);
    }
    y += (addressHeight + space) * (float) address.size();
    if (contactLines > 0)
    {
        font = font.withHeight (contactHeight);
        middleGlyphs.addFittedText (font, contacts, middle.getX(), y, middle.getWidth(), (contactHeight + space) * (float) contactLines,
                                    juce::Justification::topLeft, contactLines, 1.0f);
    }
    const float middleHeight = heightOf (middleGlyphs);
    if (middleHeight > (float) area.getHeight())
        return false;

    // Right column: the company's numbers, one line each.
    right = right.reduced (m);
    // The middle column has left the font at another height, so it is set afresh here.
    font = font.withHeight (11.0f).withStyle (juce::Font::plain);
    juce::StringArray numbers;
    const juce::String taxNumber = company.taxNumber;
    if (taxNumber.isNotEmpty())
        numbers.add ((company.vatPayer ? TRANS ("Stranka_Vat") : TRANS ("Stranka_davcna")) + ": " + taxNumber);
    if (company.maticna.isNotEmpty())
        numbers.add (TRANS ("stranka_maticna") + ": " + company.maticna);
    if (company.iban.isNotEmpty())
        numbers.add (TRANS ("iban_iban") + ": " + company.iban);
    if (company.swift.isNotEmpty())
        numbers.add (TRANS ("iban_swift") + ": " + company.swift);
    juce::GlyphArrangement rightGlyphs;
    // Lines are placed one by one from the top, so a missing number lets the following ones move
    // up.
    float rightY = right.getY();
    for (const auto& line : numbers)
    {
        rightGlyphs.addFittedText (font, line, right.getX(), rightY, right.getWidth(), 11.0f + space,
                                   juce::Justification::topRight, 1, 1.0f);
        rightY += 11.0f + space;
    }
    const float rightHeight = heightOf (rightGlyphs);
    if (rightHeight > (float) area.getHeight())
        return false;

    if (output != nullptr)
    {
        const juce::String logoFile = userSetting ("logofile");
        if (logoFile.isNotEmpty())
            output->drawDrawable (juce::File (logoFile), logoBox.reduced (m));
        drawGlyphs (output, middleGlyphs);
        drawGlyphs (output, rightGlyphs);
        output->noteText (company.ime, middle);
    }
    // Takes the tallest of the two text columns and the planned height, so what follows starts
    // below the logo box even when there is little text.
    takeFromTop (area, juce::jmax (middleHeight, rightHeight, h));

    auto* props = getUserSettings();
    const double separator = props != nullptr ? props->getDoubleValue ("headerseparator", 0.0) : 0.0;
    if (separator > 0.0)
    {
        // The bar is cut off area in a measuring run as well; otherwise the blocks after it would
        // land higher there than in the real print.
        const auto bar = area.removeFromTop (printer->mmToPoints (separator));
        if (output != nullptr)
        {
            output->setFill (juce::Colours::black);
            output->fillRect (bar.toFloat());
        }
    }
    return true;
}

bool myPrint::printKrajUporabnik (myPrint* output, juce::Font& font, juce::Rectangle<int>& area, myPrint* printer,
                                  juce::String rightText)
{
    const char* method = "myPrint::printKrajUporabnik";
    if (noPrinter (method, printer))
        return false;
    const float f = (float) (settingOf (printer, "border") * 10.0);
    const float space = (float) settingOf (printer, "space");
    // The margin f is trimmed at the top and both sides. The measured glyph height does not
    // contain it, so it is added again in the test and when area is cut.
    const auto r = area.toFloat().withTrimmedTop (f).withTrimmedLeft (f).withTrimmedRight (f);
    const auto company = currentLetterhead();
    const juce::String place = company.naselje.isNotEmpty() ? company.naselje : TRANS ("Print_Racun_Kraj_manjka");
    // The format goes through the translation, so a language can bring its own order of day and
    // month; untranslated, the key itself is a valid format.
    const juce::String today = juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d"));
    // Height of the first row, two lines of 10 points with their spacing: a space of 2 gives 24.
    // The second row starts at that distance, whether or not the labels fill both lines.
    const float below = (10.0f + space) * 2.0f;

    juce::GlyphArrangement glyphs;
    font = font.withHeight (10.0f).withStyle (juce::Font::plain);
    glyphs.addFittedText (font, TRANS ("Print_Racun_Kraj"), r.getX(), r.getY(), r.getWidth(), (10.0f + space) * 2.0f,
                          juce::Justification::topLeft, 2, 1.0f);
    glyphs.addFittedText (font, rightText, r.getX(), r.getY(), r.getWidth(), (10.0f + space) * 2.0f,
                          juce::Justification::topRight, 2, 1.0f);
    font = font.withHeight (12.0f);
    // The second row pairs place and date on the left with the user's long name on the right,
    // under the labels of the first.
    glyphs.addFittedText (font, place + ", " + today, r.getX(), r.getY() + below, r.getWidth(), (12.0f + space) * 2.0f,
                          juce::Justification::topLeft, 2, 1.0f);
    glyphs.addFittedText (font, userSetting ("uporabnikdolgoime"), r.getX(), r.getY() + below, r.getWidth(),
                          (12.0f + space) * 2.0f, juce::Justification::topRight, 2, 1.0f);
    const float height = heightOf (glyphs);
    if (height + f > (float) area.getHeight())
        return tooTallForAnyPage (method, printer, height + f);
    drawGlyphs (output, glyphs);
    takeFromTop (area, height + f);
    return true;
}

bool myPrint::printFooter (myPrint* output, juce::Font& font, juce::Rectangle<int>& area, myPrint* printer, int page, int pages)
{
    const char* method = "myPrint::printFooter";
    if (noPrinter (method, printer))
        return false;
    const float g = (float) (settingOf (printer, "border") * 2.0);
    const float space = (float) settingOf (printer, "space");
    const auto r = area.toFloat().reduced (g);
    font = font.withHeight (8.0f).withStyle (juce::Font::plain);
    juce::GlyphArrangement glyphs;
    // Three lines fit the text of getFooterText: company and contacts, a blank line, and the page
    // number.
    glyphs.addFittedText (font, getFooterText (page, pages, true), r.getX(), r.getY(), r.getWidth(), (8.0f + space) * 3.0f,
                          juce::Justification::centredTop, 3, 1.0f);
    const float height = heightOf (glyphs);
    // The full height is tested, margin included, since that is what area loses below.
    if (height + g > (float) area.getHeight())
        return tooTallForAnyPage (method, printer, height + g);
    drawGlyphs (output, glyphs);
    takeFromTop (area, height + g);
    return true;
}

juce::String myPrint::getFooterText (int page, int pages, bool withContacts)
{
    const auto company = currentLetterhead();
    juce::String text = company.dolgoime;
    if (withContacts)
    {
        text << " " << company.naslov << " " << company.posta << " " << company.drzava;
        const std::pair<juce::String, juce::String> contacts[] = {
            { TRANS ("stranka_email"), company.email },     { TRANS ("stranka_web"), company.web },
            { TRANS ("stranka_telefon"), company.telefon }, { TRANS ("stranka_telefon2"), company.telefon2 },
            { TRANS ("stranka_faks"), company.faks },       { TRANS ("stranka_mobi"), company.mobi },
        };
        // Contacts without a value are skipped with their label.
        for (const auto& [label, value] : contacts)
            if (value.isNotEmpty())
                text << " " << label << ": " << value;
        text << " " << userSetting ("b_drugo") << "\n\n";
    }
    else if (text.isNotEmpty())
    {
        text << "\n\n";
    }
    // The second page of five ends in "2/5".
    text << TRANS ("Print_PageNumber_footer") << " " << page << "/" << pages;
    return text;
}

bool myPrint::printTitle (myPrint* output, juce::Font& font, juce::Rectangle<int>& area, myPrint* printer, juce::String text)
{
    const char* method = "myPrint::printTitle";
    if (noPrinter (method, printer))
        return false;
    const float g = (float) (settingOf (printer, "border") * 10.0);
    const float space = (float) settingOf (printer, "space");
    auto r = area.toFloat().withTrimmedTop (g);

    // Bold stays set on the caller's font. Blocks that ask for a plain style undo it, but
    // printText uses the font as it comes, so a caller has to reset it before plain text.
    font.setBold (true);
    font.setHeight (24.0f);
    // A title wider than nine tenths of the line drops to the smaller size: on 500 points the
    // limit is 450. It is measured in bold at 24 points, so style and height have to be set first.
    if (font.getStringWidthFloat (text) > 0.9f * r.getWidth())
        font.setHeight (16.0f);

    juce::GlyphArrangement glyphs;
    // One line without squeezing, so a title that is too wide even in the smaller size is
    // shortened.
    glyphs.addFittedText (font, text, r.getX(), r.getY(), r.getWidth(), font.getHeight() + space,
                          juce::Justification::topLeft, 1, 1.0f);
    const float height = glyphs.getBoundingBox (0, -1, true).getHeight();
    if (height + g > (float) area.getHeight())
        return tooTallForAnyPage (method, printer, height + g);
    drawGlyphs (output, glyphs);
    if (output != nullptr)
        output->noteText (text, r);
    takeFromTop (area, height + g);
    return true;
}

bool myPrint::printText (myPrint* output, juce::Font& font, juce::Rectangle<int>& area, myPrint* printer,
                         juce::String text, juce::Justification justification, bool fitted)
{
    const char* method = "myPrint::printText";
    if (noPrinter (method, printer))
        return false;
    const auto r = area.toFloat();
    juce::GlyphArrangement glyphs;
    // Fitted text stays on one line and is cut short if it is too wide; otherwise it wraps within
    // the width and takes as many lines as it needs. The second call places the baseline and not
    // the upper edge, which is why a font height is added to y there.
    if (fitted)
        glyphs.addFittedText (font, text, r.getX(), r.getY(), r.getWidth(), font.getHeight(),
                              justification.getFlags() | juce::Justification::top, 1, 1.0f);
    else
        glyphs.addJustifiedText (font, text, r.getX(), r.getY() + font.getHeight(), r.getWidth(), justification);
    const float height = glyphs.getBoundingBox (0, -1, true).getHeight();
    // The text is kept whole: if it does not fit in what is left, none of it is drawn and the
    // caller can repeat it on a new page.
    if (height > (float) area.getHeight())
        return tooTallForAnyPage (method, printer, height);
    drawGlyphs (output, glyphs);
    takeFromTop (area, height);
    return true;
}

bool myPrint::printVSpace (juce::Rectangle<int>& area, myPrint* printer, float mm)
{
    if (noPrinter ("myPrint::printVSpace", printer))
        return false;
    const int len = printer->mmToPoints (mm);
    // A gap as high as the rest still fits. On false area stays untouched, so the caller can go on
    // to a new page. 5 mm takes 14 points.
    if (area.getHeight() < len)
        return false;
    area.removeFromTop (len);
    return true;
}

bool myPrint::printBorders (myPrint* output, juce::Rectangle<int>& area, myPrint* printer, float lineWidth)
{
    if (noPrinter ("myPrint::printBorders", printer))
        return false;
    if (output != nullptr)
    {
        const auto r = area.toFloat();
        output->setFill (juce::Colours::black);
        // The frame is a black rectangle with a white one on top, its line centred on the edge of
        // area: a width of 2 reaches one point out and one point in. The white covers what was
        // there, so the frame has to be drawn before its contents. area is not reduced.
        output->fillRect (r.expanded (lineWidth / 2.0f));
        output->setFill (juce::Colours::white);
        output->fillRect (r.reduced (lineWidth / 2.0f));
        // Leaves black behind, so that a caller's next drawing does not come out white on white.
        output->setFill (juce::Colours::black);
    }
    return true;
}

bool myPrint::printUporabnik (myPrint* output, juce::Font& font, juce::Rectangle<int>& area, myPrint* printer,
                              juce::String text)
{
    const char* method = "myPrint::printUporabnik";
    if (noPrinter (method, printer))
        return false;
    const float g = (float) (settingOf (printer, "border") * 10.0);
    const float space = (float) settingOf (printer, "space");
    // The margin is kept at the top and on the right, the side the text is aligned to.
    const auto r = area.toFloat().withTrimmedTop (g).withTrimmedRight (g);
    auto* props = getUserSettings();
    const juce::String user = props != nullptr ? props->getValue ("uporabnikdolgoime", {}) : juce::String();

    font = font.withHeight (12.0f).withStyle (juce::Font::plain);
    // Each of the two texts gets room for two lines: with a space of 2 that is 28 points, and the
    // name starts 28 points below the first text.
    const float box = (12.0f + space) * 2.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, r.getX(), r.getY(), r.getWidth(), box, juce::Justification::topRight, 2, 1.0f);
    glyphs.addFittedText (font, user, r.getX(), r.getY() + box, r.getWidth(), box, juce::Justification::topRight, 2, 1.0f);
    const float height = glyphs.getBoundingBox (0, -1, true).getHeight();
    // The top margin belongs to the block, so it is tested and cut off together with the text.
    if (height + g > (float) area.getHeight())
        return tooTallForAnyPage (method, printer, height + g);
    drawGlyphs (output, glyphs);
    if (output != nullptr)
    {
        output->noteText (text, r.withHeight (box));
        output->noteText (user, r.withY (r.getY() + box).withHeight (box));
    }
    takeFromTop (area, height + g);
    return true;
}

bool myPrint::printUporabnikSignature (myPrint* output, juce::Font& font, juce::Rectangle<int>& area, myPrint* printer,
                                       juce::String leftText, juce::String rightText)
{
    const char* method = "myPrint::printUporabnikSignature";
    if (noPrinter (method, printer))
        return false;
    const double border = settingOf (printer, "border");
    // Leaves room above for signing and moves both texts in from the sides: a border of 1 gives 30
    // points above and 50 on the left and right.
    const float g = (float) (border * 30.0);
    const float s = (float) (border * 50.0);
    const float space = (float) settingOf (printer, "space");
    const auto r = area.toFloat().withTrimmedTop (g).withTrimmedLeft (s).withTrimmedRight (s);
    auto* props = getUserSettings();
    const juce::String user = props != nullptr ? props->getValue ("uporabnikdolgoime", {}) : juce::String();

    font = font.withHeight (12.0f).withStyle (juce::Font::plain);
    const float box = (12.0f + space) * 2.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, leftText, r.getX(), r.getY(), r.getWidth(), box, juce::Justification::topLeft, 2, 1.0f);
    glyphs.addFittedText (font, user, r.getX(), r.getY() + box, r.getWidth(), box, juce::Justification::topLeft, 2, 1.0f);
    // Starts at the same height as leftText, so the two stand side by side with the user's name
    // under the left one. Both are given the full width between the margins and are told apart by
    // their alignment alone.
    glyphs.addFittedText (font, rightText, r.getX(), r.getY(), r.getWidth(), box, juce::Justification::topRight, 2, 1.0f);
    const float height = glyphs.getBoundingBox (0, -1, true).getHeight();
    if (height + g > (float) area.getHeight())
        return tooTallForAnyPage (method, printer, height + g);
    drawGlyphs (output, glyphs);
    if (output != nullptr)
    {
        output->noteText (leftText, r.withHeight (box));
        output->noteText (user, r.withY (r.getY() + box).withHeight (box));
        output->noteText (rightText, r.withHeight (box));
    }
    // Reached in a measuring run as well, so area ends up the same with and without output.
    takeFromTop (area, height + g);
    return true;
}

void myPrint::adjustFontSize (juce::Font& font, juce::String text, juce::Rectangle<int> area)
{
    juce::StringArray lines;
    lines.addLines (text);
    // The font shrinks from line to line and does not grow back, so the final size suits the
    // widest line as far as the lower limit allows. An empty text leaves it as it is.
    for (const auto& line : lines)
    {
        // Rounded up, so that a line which is too wide by a fraction of a point still counts as
        // too wide.
        while ((int) std::ceil (font.getStringWidthFloat (line)) > area.getWidth())
        {
            const float newHeight = (float) (0.9 * (double) font.getHeight());
            // Stops before the size would fall below 10 and keeps the last one: 12 goes to 10.8,
            // and as the next step would be 9.72, it stays at 10.8. Lines may then still be too
            // wide, so a caller cannot rely on a fit.
            if (newHeight < 10.0f)
                return;
            font.setHeight (newHeight);
            vindoro::vlog ("myPrint::adjustFontSize", "Reducing font size to " + juce::String (newHeight));
        }
    }
}
