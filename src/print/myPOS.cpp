/*
 * Collects one receipt as a byte stream of printer commands and CP1250 text, then delivers it
 * once. initPOS picks the stream from the settings: a file for a preview, memory for printing. The
 * write methods append to it, and save either closes and opens the file or passes the memory to
 * writeToPOS, which wraps it in set-up and feed commands for the serial port. save gives up the
 * stream, so later writes do nothing and a second save returns false.
 */
#include "print/myPOS.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/myIconv.h"
#include "platform/ComPortDriver.h"
#include "print/PreviewFolder.h"

namespace
{
constexpr int ESC = 0x1B, GS = 0x1D, LF = 0x0A;
constexpr int kFileBufferSize = 32768;
constexpr int kMemoryInitialSize = 256;
const char* const kPortSetting = "posprinterport";

void logAs (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("myPOS::") + method, message);
}

// Writes a short command straight to the port, past the receipt's stream. The buffer holds eight
// bytes, so a list must not be longer; the longest one used here has three.
int send (ComPortDriver& port, std::initializer_list<int> bytes)
{
    char buf[8];
    int n = 0;
    for (int b : bytes)
        buf[n++] = (char) b;
    return port.writeToComPort (buf, n);
}
} // namespace

// Takes ownership of the stream, which has to be allocated with new.
myPOS::myPOS (juce::OutputStream* s, const juce::String& t) : myPrint (t, 0, 0), stream (s) {}

// A receipt that was never saved still releases its stream (and closes its file).
myPOS::~myPOS() = default;

// The caller owns the returned job. It is null when the preview file cannot be opened, so it must
// be checked before use.
myPOS* myPOS::initPOS (const VindorPrintSettings& settings)
{
    const bool wantPreview = (bool) settings.getVar ("preview");
    const juce::String jobTitle = settings.getVar ("title").toString();
    myPOS* job = nullptr;
    if (wantPreview)
    {
        job = initFile (vindoro::previewFolder().getChildFile (settings.getVar ("printname").toString() + ".txt"), jobTitle);
    }
    else
    {
        job = initMemory (jobTitle);
    }
    if (job != nullptr)
        job->setPrintSettings (settings);
    else
        logAs ("initPOS", "ERROR: failed to init print stream");
    return job;
}

myPOS* myPOS::initFile (juce::File file, juce::String jobTitle)
{
    // A FileOutputStream starts at the end of an existing file, so without the delete the new
    // receipt would be added after the old one.
    if (file.deleteFile())
        logAs ("initFile", "File deleted:" + file.getFullPathName());
    auto fileStream = std::make_unique<juce::FileOutputStream> (file, kFileBufferSize);
    if (fileStream->failedToOpen())
    {
        logAs ("initFile", "cant open file for POS:" + file.getFullPathName());
        return nullptr;
    }
    logAs ("initFile", "image will be stored to" + file.getFullPathName());
    // The stream is released to the job after the open check; on the failure path above the
    // unique_ptr still frees it.
    auto* job = new myPOS (fileStream.release(), jobTitle);
    job->previewFile = file;
    return job;
}

myPOS* myPOS::initMemory (juce::String jobTitle)
{
    return new myPOS (new juce::MemoryOutputStream ((size_t) kMemoryInitialSize), jobTitle);
}

void myPOS::append (std::initializer_list<int> bytes)
{
    if (stream == nullptr)
        return;
    for (int b : bytes)
        stream->writeByte ((char) b);
}

void myPOS::writeText (const juce::String& text)
{
    if (stream == nullptr || text.isEmpty())
        return;
    // Every character becomes one CP1250 byte, "?" where the code page has none, and exactly
    // those bytes go out: nothing is cut, nothing from beyond the text is sent.
    myIconv converter ("CP1250", "UTF-8");
    const char* utf8 = text.toRawUTF8();
    // strlen counts bytes, which the converter needs. text.length() counts characters and would
    // cut the end: "čaj" has three characters but four UTF-8 bytes.
    const std::string bytes = converter.convert (utf8, strlen (utf8));
    stream->write (bytes.data(), bytes.size());
}

void myPOS::writeBoldText (const juce::String& text)
{
    // ESC E switches emphasis on with 1 and off with 0. The off command must follow, or the rest
    // of the receipt would be bold.
    append ({ ESC, 'E', 1 });
    writeText (text);
    append ({ ESC, 'E', 0 });
}

bool myPOS::isQRModuleDark (const juce::StringArray& rows, int n, int x, int y)
{
    if (x < 0 || y < 0 || x >= n || y >= n || y >= rows.size())
        return false;
    const auto& row = rows[y];
    return x < row.length() && row[x] != ' ';
}

void myPOS::printQR (const juce::String& matrix)
{
    const int lineEnd = matrix.indexOfChar ('\n');
    // The first line's length is taken as both width and height, since the code is square; a
    // matrix without a line end counts as one row.
    const int n = lineEnd >= 0 ? lineEnd : matrix.length();
    if (n > kMaxQRWidth)
    {
        // The column count of the bit image is one byte: a wider code would come out garbled.
        logAs ("printQR", "ERROR: QR matrix of width " + juce::String (n) + " is wider than "
                              + juce::String (kMaxQRWidth) + " modules, not printed");
        return;
    }
    juce::StringArray rows;
    rows.addTokens (matrix, "\n", {});

    // Centres the image and sets the line spacing to 0, so the strips below join without white
    // gaps between them.
    append ({ ESC, 'a', 1, ESC, '3', 0 });
    logAs ("printQR", "width:" + juce::String (n));
    int top = 0;
    do
    {
        // Starts one strip, eight dots high, with its column count as low and high byte. A matrix
        // of 29 modules gives 87 columns; the width limit keeps 3 * n at 255 or less, so the high
        // byte can stay 0.
        append ({ ESC, '*', 0, (3 * n) % 256, 0 });
        for (int x = 0; x < n; ++x)
        {
            // One byte is a column of eight dots, highest bit on top, and carries four modules of
            // two dots each. Modules dark, light, dark, light give 0xC0 | 0x0C = 0xCC. Rows past
            // the end count as light: with 29 rows the last strip starts at row 28 and has three
            // light rows below it.
            int byte = 0;
            if (isQRModuleDark (rows, n, x, top))
                byte |= 0xC0;
            if (isQRModuleDark (rows, n, x, top + 1))
                byte |= 0x30;
            if (isQRModuleDark (rows, n, x, top + 2))
                byte |= 0x0C;
            if (isQRModuleDark (rows, n, x, top + 3))
                byte |= 0x03;
            // The column is sent three times, which makes each module three dots wide.
            append ({ byte, byte, byte });
        }
        append ({ LF });
        top += 4;
    } while (top < n);
    // Back to left alignment and to the line spacing of 24 that writeToPOS sets, so the text after
    // the code prints as before it.
    append ({ ESC, 'a', 0, ESC, '3', 24 });
}

void myPOS::printStamp()
{
    writeText (juce::String ("Vindoro ") + JUCE_APPLICATION_VERSION_STRING);
}

bool myPOS::save (juce::String printerName)
{
    if (stream == nullptr)
        return false;
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (stream.get()))
    {
        logAs ("save", "flushing file");
        file->flush();
        // Asked after the flush, because buffered bytes may fail to reach the disk just then.
        const bool written = file->getStatus().wasOk();
        // Closes the file before the preview opens it.
        stream.reset();
        if (! written)
        {
            logAs ("save", "ERROR: could not write " + previewFile.getFullPathName());
            return false;
        }
        if ((bool) printSettings.getValue ("preview").getValue())
            openPreview (previewFile);
        return true;
    }
    if (dynamic_cast<juce::MemoryOutputStream*> (stream.get()) != nullptr)
    {
        if (printerName.isEmpty())
            if (auto* props = getUserSettings())
                printerName = props->getValue ("printer", {});
        // The name serves the log alone: writeToPOS takes its port from the settings.
        logAs ("save", "printing memory to printer " + printerName);
        const bool sent = writeToPOS (stream.get());
        logAs ("save", "printing finished");
        stream.reset();
        return sent;
    }
    return false;
}

myPOS::ReceiptPrinter myPOS::receiptPrinter()
{
    ReceiptPrinter printer;
    auto* props = getUserSettings();
    if (props == nullptr || ! props->containsKey (kPortSetting))
        return printer;
    printer.index = props->getIntValue (kPortSetting, -1);
    // When the driver gives no name, device stays empty while index keeps the stored number, so
    // the two must be looked at separately.
    if (const wchar_t* name = ComPortDriver::get().getComPortName (printer.index))
        printer.device = juce::String (name);
    return printer;
}

bool myPOS::writeToPOS (juce::OutputStream* out)
{
    auto* memory = dynamic_cast<juce::MemoryOutputStream*> (out);
    if (memory == nullptr)
    {
        logAs ("writeToPOS", "ERROR: stream ni memory stream. Ignoring");
        return false;
    }
    // A port nobody chose is no receipt printer: the first serial port may have nothing attached,
    // and a receipt sent there is lost without a word.
    const auto printer = receiptPrinter();
    if (printer.index < 0)
    {
        logAs ("writeToPOS", "ERROR: blagajniski tiskalnik ni nastavljen");
        return false;
    }
    auto& port = ComPortDriver::get();
    if (port.initComPort (printer.index) < 0)
    {
        logAs ("writeToPOS", "ERROR: ne morem inicializirat POS vrat");
        return false;
    }

    // ESC @ resets the printer and has to come first, as it would undo the commands after it. They
    // set the print mode, the character size, the line spacing and the table by which the text
    // bytes are read.
    send (port, { ESC, '@' });
    send (port, { ESC, '!', 1 });
    send (port, { GS, '!', 0 });
    send (port, { ESC, '3', 24 });
    send (port, { ESC, 't', 30 });

    const auto* data = static_cast<const char*> (memory->getData());
    const int size = (int) memory->getDataSize();
    int sent = 0;
    while (sent < size)
    {
        // The port may take less than it is offered, so the next piece starts after the bytes it
        // accepted. A receipt of 4500 bytes goes as 2000, 2000 and 500 when each is taken whole.
        // An answer of 0 or less ends the loop, which would otherwise not finish.
        const int accepted = port.writeToComPort (data + sent, juce::jmin (size - sent, kPieceSize));
        if (accepted <= 0)
            break;
        sent += accepted;
    }

    // Reached after a stopped loop too, so the paper is fed and the port closed before either
    // result. An empty receipt skips the loop and counts as sent.
    send (port, { ESC, 'd', 3 });
    port.closeComPort();
    if (sent == size)
        return true;
    logAs ("writeToPOS", "ERROR: ni poslalo vseh znakov na POS vrata. Za poslat:" + juce::String (size)
                             + " poslalo:" + juce::String (sent));
    return false;
}
