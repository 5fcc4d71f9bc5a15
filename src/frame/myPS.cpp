/*
 * Builds A4 PostScript jobs over a file or a memory stream, draws on them through myPostScript and
 * delivers them in save(). A job starts in initPS, initFile or initMemory, which create the stream
 * first and then give the job both a reference to it and its ownership. Pages are stamped as they
 * begin, and drawings are broken down into filled paths. save() must be the last step: it appends
 * the closing showpage, delivers the output and destroys the stream that the drawing calls write
 * to.
 */
#include "frame/myPS.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "frame/MessageBoxes.h"
#include "print/PreviewFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int kFileBufferSize = 32768;
constexpr int kMemoryInitialSize = 256;

// The stamp's logo: a bunch of grapes under a leaf, filled paths only, no transforms.
const char* const kLogoSvg = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="354.33124" height="283.465" viewBox="0 0 354.33124 283.465">
<path fill="#f2c200" d="M120 20 C160 0 230 0 260 30 C230 40 200 60 177 90 C150 60 130 40 120 20 Z"/>
<path fill="#000000" d="M172 70 L182 70 L182 100 L172 100 Z"/>
<circle fill="#000000" cx="137" cy="115" r="26"/>
<circle fill="#000000" cx="193" cy="115" r="26"/>
<circle fill="#000000" cx="249" cy="115" r="26"/>
<circle fill="#000000" cx="165" cy="160" r="26"/>
<circle fill="#000000" cx="221" cy="160" r="26"/>
<circle fill="#000000" cx="193" cy="205" r="26"/>
<circle fill="#f2c200" cx="193" cy="250" r="20"/>
</svg>
)SVG";

// Width and height in PostScript points; an empty rectangle marks a paper size that the job
// creators refuse.
juce::Rectangle<int> pageSizeOf (int paperSize)
{
    if (paperSize == 0)
        return { 595, 842 };
    if (paperSize == 1)
        return { 842, 595 };
    return {};
}

void logAs (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("myPS::") + method, message);
}
} // namespace

juce::String myPS::getLogoSvg()
{
    return juce::String::fromUTF8 (kLogoSvg);
}

myPS::myPS (juce::OutputStream& o, const juce::String& t, int w, int h, bool isPreview)
    : myPostScript (o, t, w, h, isPreview)
{
}

myPS::~myPS() = default;

void myPS::tellPreviewNotOpened (const juce::File& file)
{
    showMessageOK (vindoro::kIconInformation, TRANS ("Preview"), TRANS ("PreviewNotOpened") + "\n" + file.getFullPathName());
}

// ---------------------------------------------------------------- job creators

myPS* myPS::initPS (const VindorPrintSettings& settings)
{
    // A void value converts to false and to 0, which selects a memory job on portrait A4.
    const bool wantPreview = (bool) settings.getVar ("preview");
    const int paperSize = (int) settings.getVar ("papersize");
    const juce::String jobTitle = settings.getVar ("title").toString();
    myPS* job = nullptr;
    if (wantPreview)
    {
        const juce::File file = vindoro::previewFolder().getChildFile (settings.getVar ("printname").toString() + ".ps");
        job = initFile (file, paperSize, jobTitle, true);
    }
    else
    {
        job = initMemory (paperSize, jobTitle);
    }

    // save() reads the preview flag and the chosen printer from these settings. A job made
    // directly by initFile or initMemory has not been given them here.
    if (job != nullptr)
        job->setPrintSettings (settings);
    else
        logAs ("initPS", "ERROR: failed to init print stream");
    return job;
}

myPS* myPS::initFile (juce::File file, int paperSize, juce::String jobTitle, bool isPreview)
{
    // The paper is checked first, so a refused job leaves no file open or deleted behind.
    const auto size = pageSizeOf (paperSize);
    if (size.isEmpty())
    {
        logAs ("initFile", "Other paper type not implemented yet");
        return nullptr;
    }
    // FileOutputStream appends to an existing file, so an earlier preview of the same name has to
    // go first or its pages would precede the new ones. deleteFile also reports success when there
    // was no file.
    if (file.deleteFile())
        logAs ("initFile", "File deleted:" + file.getFullPathName());

    auto stream = std::make_unique<juce::FileOutputStream> (file, kFileBufferSize);
    if (stream->failedToOpen())
    {
        logAs ("initFile", "cant open file for postscript:" + file.getFullPathName());
        return nullptr;
    }
    logAs ("initFile", "image will be stored to" + file.getFullPathName());

    // The job takes a reference to the stream before it owns it. Moving the unique_ptr hands over
    // ownership without moving the stream object, so that reference stays valid.
    auto* job = new myPS (*stream, jobTitle, size.getWidth(), size.getHeight(), isPreview);
    job->ownedStream = std::move (stream);
    job->fileName = file.getFullPathName();
    return job;
}

myPS* myPS::initMemory (int paperSize, juce::String jobTitle)
{
    const auto size = pageSizeOf (paperSize);
    if (size.isEmpty())
    {
        logAs ("initMemory", "Other paper type not implemented yet");
        return nullptr;
    }
    auto stream = std::make_unique<juce::MemoryOutputStream> ((size_t) kMemoryInitialSize);
    auto* job = new myPS (*stream, jobTitle, size.getWidth(), size.getHeight(), false);
    job->ownedStream = std::move (stream);
    return job;
}

// ---------------------------------------------------------------- pages

void myPS::newPage (int pagesDone)
{
    // Once the cap is reached further pages are ignored. The flag is tested again after the base
    // call, because that call may be the one that reaches it, and then no stamp is drawn.
    if (pageCapReached)
        return;
    myPostScript::newPage (pagesDone);
    if (! pageCapReached)
        printStamp();
}

void myPS::setNumberOfPages (int pages)
{
    myPostScript::setNumberOfPages (pages);
    printStamp();
}

void myPS::printStamp()
{
    // Moving the area down by 8 and taking its lowest 10 points puts the strip mostly in the
    // bottom margin. With a page area ending at y 800 the strip runs from 798 to 808, so it
    // overlaps the content by only 2 points.
    auto area = getPageArea (true).translated (0, 8);
    auto strip = area.removeFromBottom (10);
    const auto logoBox = strip.removeFromLeft (30);

    // The stream reads the literal in place without copying it, which works because kLogoSvg lives
    // as long as the program.
    juce::MemoryInputStream logo (kLogoSvg, strlen (kLogoSvg), false);
    drawDrawable (logo, logoBox.toFloat());

    // Drawing the logo leaves the fill of its last path active, so black must be set again before
    // the text.
    myPostScript::setFill (juce::Colours::black);
    juce::GlyphArrangement glyphs;
    // The text is laid out on one line without horizontal squeezing and then filled as an outline
    // path, so the output needs no printer font.
    glyphs.addFittedText (juce::Font (7.0f), juce::String ("Vindoro ") + JUCE_APPLICATION_VERSION_STRING,
                          (float) strip.getX(), (float) strip.getY(), (float) strip.getWidth(),
                          (float) strip.getHeight(), juce::Justification::bottomLeft, 1, 1.0f);
    juce::Path text;
    glyphs.createPath (text);
    myPostScript::fillPath (text, {});
}

// ---------------------------------------------------------------- drawing

void myPS::drawDrawable (juce::InputStream& data, juce::Rectangle<float> area)
{
    auto drawing = juce::Drawable::createFromImageDataStream (data);
    // Only a composite, such as a parsed SVG, goes on. A bitmap image or unreadable data, which
    // gives a null drawable, is dropped silently.
    if (dynamic_cast<juce::DrawableComposite*> (drawing.get()) != nullptr)
        drawDrawable (drawing.get(), area);
}

void myPS::drawDrawable (juce::File file, juce::Rectangle<float> area)
{
    auto drawing = juce::Drawable::createFromImageFile (file);
    if (dynamic_cast<juce::DrawableComposite*> (drawing.get()) != nullptr)
        drawDrawable (drawing.get(), area);
}

void myPS::drawDrawable (juce::Drawable* drawing, juce::Rectangle<float> area)
{
    auto* composite = dynamic_cast<juce::DrawableComposite*> (drawing);
    if (composite == nullptr)
        return;
    // The drawing keeps its proportions and is centred in the area. One of 354 by 283 in a box of
    // 30 by 10 is scaled by 10/283, the smaller ratio, and becomes about 12.5 by 10.
    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                               .getTransformToFit (drawing->getDrawableBounds(), area);
    parseDrawableComposite (composite, transform);
}

void myPS::parseDrawableComposite (juce::DrawableComposite* drawing, const juce::AffineTransform& transform)
{
    // Children are painted in their order in the tree, so later paths cover earlier ones. Nested
    // composites get the same transform as their parent: a transform of their own is not added.
    // Only the fill of a path is printed, not its stroke. DrawableShape is tested last because it
    // is the base class of the path and rectangle types and would otherwise catch them first.
    for (auto* child : drawing->getChildren())
    {
        if (auto* composite = dynamic_cast<juce::DrawableComposite*> (child))
            parseDrawableComposite (composite, transform);
        else if (auto* path = dynamic_cast<juce::DrawablePath*> (child))
        {
            myPostScript::setFill (path->getFill());
            myPostScript::fillPath (path->getPath(), transform);
        }
        else if (dynamic_cast<juce::DrawableRectangle*> (child) != nullptr)
            logAs ("parseDrawableComposite", "WARNING child is rectangle DrawableRectangle has bug in getBounds");
        else if (dynamic_cast<juce::DrawableText*> (child) != nullptr)
            logAs ("parseDrawableComposite", "ERROR: child is text TODO");
        else if (dynamic_cast<juce::DrawableImage*> (child) != nullptr)
            logAs ("parseDrawableComposite", "ERROR: child is image TODO");
        else if (dynamic_cast<juce::DrawableShape*> (child) != nullptr)
            logAs ("parseDrawableComposite", "ERROR: child is shape TODO");
    }
}

void myPS::drawBox (juce::Rectangle<float> box)
{
    // The frame is what remains of a black rectangle once a white one, smaller by 1 point on each
    // side, covers its middle: a 10 by 10 box keeps an 8 by 8 white interior. Whatever was drawn
    // there before is covered, so contents must follow the box. Black is left as the fill for
    // them.
    myPostScript::setFill (juce::Colours::black);
    myPostScript::fillRect (box);
    myPostScript::setFill (juce::Colours::white);
    myPostScript::fillRect (box.reduced (1.0f));
    myPostScript::setFill (juce::Colours::black);
}

// ---------------------------------------------------------------- delivery

bool myPS::save (juce::String printerName)
{
    // The stream is gone after an earlier save. It is also null in a job constructed directly
    // instead of through initFile or initMemory.
    if (ownedStream == nullptr)
    {
        logAs ("save", "ERROR: job already saved");
        return false;
    }

    if (! pagesStarted)
    {
        // Nothing was laid out: an empty job must neither reach the printer nor open a viewer.
        logAs ("save", "WARNING: no page laid out, job dropped");
        // The file is closed before it is deleted, since some platforms refuse to delete an open
        // file.
        ownedStream.reset();
        if (fileName.isNotEmpty())
            juce::File (fileName).deleteFile();
        return false;
    }

    if (auto* file = dynamic_cast<juce::FileOutputStream*> (ownedStream.get()))
    {
        out << "showpage\n";
        logAs ("save", "flushing file");
        file->flush();
        // Buffered data may fail to reach the disk only at the flush, so the status is read after
        // it, and before the reset destroys the stream that holds it. The reset also closes the
        // file before a viewer opens it.
        const bool written = file->getStatus().wasOk();
        ownedStream.reset();
        if (! written)
        {
            logAs ("save", "ERROR: could not write " + fileName);
            return false;
        }
        if ((bool) printSettings.getValue ("preview").getValue())
        {
            const juce::File preview (fileName);
            if (! preview.existsAsFile())
                return false;
            // The job counts as saved once the file exists; whether a viewer could be started does
            // not change the result.
            openPreview (preview);
        }
        return true;
    }

    if (auto* memory = dynamic_cast<juce::MemoryOutputStream*> (ownedStream.get()))
    {
        // The destination chosen in the print dialog comes before the user setting.
        if (printerName.isEmpty() && printSettings.contains ("printer"))
            printerName = printSettings.getString ("printer");
        // An empty "printer" entry in the job's settings also falls through to here. The name may
        // still be empty afterwards and is passed on that way.
        if (printerName.isEmpty())
            if (auto* props = getUserSettings())
                printerName = props->getValue ("printer", {});
        logAs ("save", "printing memory to printer " + printerName);
        out << "showpage\n";
        const bool printed = printEPSStream (*memory, printerName, title);
        logAs ("save", "printing finished");
        // The stream is dropped even when printing failed, so another attempt needs a newly built
        // job.
        ownedStream.reset();
        return printed;
    }
    return false;
}
