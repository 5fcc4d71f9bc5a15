// The receipt printer: the exact ESC/POS bytes that reach a pseudo-terminal standing in for the
// printer's serial port, the preview file, and the failures (port missing, short write).
#include "platform/ComPortDriver.h"
#include "print/myPOS.h"
#include "support/PreviewCatcher.h"
#include "support/ReceiptPort.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using vtest::ReceiptPort;
using vtest::RecordingPort;
using Bytes = std::vector<unsigned char>;

// Taking int lets callers mix hex codes, characters and computed values such as 3 * c.n without
// narrowing errors; the cast keeps the low eight bits.
Bytes bytesOf (std::initializer_list<int> list)
{
    Bytes b;
    for (int v : list)
        b.push_back ((unsigned char) v);
    return b;
}

// The left operand is taken by value, so it can be extended and returned without touching
// constants such as kPrefix.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Five ESC/POS commands of 2, 3, 3, 3 and 3 bytes, 14 in all. The fourth, 1B 33 18, sets the line
// spacing to 24, the same value printQR puts back after its bands.
const Bytes kPrefix = bytesOf ({ 0x1B, 0x40, 0x1B, 0x21, 0x01, 0x1D, 0x21, 0x00, 0x1B, 0x33, 0x18, 0x1B, 0x74, 0x1E });
// ESC d 3: print and feed three lines after the body.
const Bytes kFeed = bytesOf ({ 0x1B, 0x64, 0x03 });

/** The body of one receipt as it reaches the port: what lies between the prefix and the feed. */
Bytes receiptBytes (const std::function<void (myPOS&)>& write)
{
    ReceiptPort port;
    std::unique_ptr<myPOS> job (myPOS::initMemory ("t"));
    write (*job);
    EXPECT_TRUE (job->save ({}));
    const Bytes all = port.read();
    // The length is compared first, because std::equal would otherwise run past the end of a short
    // answer.
    if (all.size() < kPrefix.size() + kFeed.size() || ! std::equal (kPrefix.begin(), kPrefix.end(), all.begin())
        || ! std::equal (kFeed.begin(), kFeed.end(), all.end() - (long) kFeed.size()))
    {
        // The failure is recorded before the empty result goes back. A test that expects no body
        // would otherwise take this for a match.
        ADD_FAILURE() << "the port did not receive prefix, body and feed";
        return {};
    }
    return Bytes (all.begin() + (long) kPrefix.size(), all.end() - (long) kFeed.size());
}

// The text form printQR reads: one character per module and a newline after each row. For n = 2
// this gives "**\n**\n".
juce::String squareMatrix (int n, char dark = '*')
{
    juce::String m;
    for (int y = 0; y < n; ++y)
        m << juce::String::repeatedString (juce::String::charToString (dark), n) << "\n";
    return m;
}
} // namespace

TEST (myPOSTest, TextIsCp1250AndBoldIsWrapped)
{
    vtest::TestSettings settings;
    // Bold on and bold off are written even around empty text, whereas empty plain text adds no
    // bytes.
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.writeBoldText (""); }), bytesOf ({ 0x1B, 0x45, 0x01, 0x1B, 0x45, 0x00 }));
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.writeText (""); }), Bytes());
    // The literals are split because a hex escape takes in all hex digits that follow: "\x9cber"
    // would swallow the "be". In CP1250 the two accented letters become the single bytes DC and
    // E8.
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.writeText (juce::String::fromUTF8 ("\xc3\x9c" "ber \xc4\x8d" "aj")); }),
               bytesOf ({ 0xDC, 'b', 'e', 'r', ' ', 0xE8, 'a', 'j' }));
    // A character CP1250 lacks becomes "?", the rest of the text still goes out.
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.writeText (juce::String::fromUTF8 ("a\xe4\xb8\xad" "b\xe2\x82\xac")); }),
               bytesOf ({ 'a', '?', 'b', 0x80 }));
    // A newline inside bold text goes out within the bold pair, unchanged.
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.writeBoldText ("Hi\n"); }),
               bytesOf ({ 0x1B, 0x45, 0x01, 'H', 'i', '\n', 0x1B, 0x45, 0x00 }));
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.printStamp(); }), bytesOf ({ 'V', 'i', 'n', 'd', 'o', 'r', 'o', ' ', '2', '.', '2', '.', '0' }));
}

TEST (myPOSTest, QRBandsOfSquareMatrices)
{
    vtest::TestSettings settings;
    // bands is n / 4 rounded up. A band takes 5 + 3n + 1 bytes and the frame 12 more: for n = 29
    // that is 8 * 93 + 12 = 756, for n = 25 it is 7 * 81 + 12 = 579.
    struct Case
    {
        int n, bands, total;
    };
    for (const auto& c : { Case { 29, 8, 756 }, Case { 25, 7, 579 } })
    {
        const auto bytes = receiptBytes ([&] (myPOS& p) { p.printQR (squareMatrix (c.n)); });
        ASSERT_EQ ((int) bytes.size(), c.total) << c.n;
        // Centre the line and set the line spacing to 0, so that the bands join without a white
        // gap.
        EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 6), bytesOf ({ 0x1B, 0x61, 0x01, 0x1B, 0x33, 0x00 }));
        // Left alignment and the normal spacing of 24 are restored; text printed after the code
        // would otherwise be centred with its lines on top of each other.
        EXPECT_EQ (Bytes (bytes.end() - 6, bytes.end()), bytesOf ({ 0x1B, 0x61, 0x00, 0x1B, 0x33, 0x18 }));
        // Five bytes of bit image command, three dot columns per module, then the line feed that
        // prints the band.
        const int bandSize = 5 + 3 * c.n + 1;
        for (int band = 0; band < c.bands; ++band)
        {
            const auto* b = bytes.data() + 6 + band * bandSize;
            // Bytes four and five hold the width in dots, low byte first. It is 87 for n = 29 and
            // 75 for n = 25, so the high byte stays 0.
            EXPECT_EQ (Bytes (b, b + 5), bytesOf ({ 0x1B, 0x2A, 0x00, 3 * c.n, 0x00 }));
            // Every module is dark; the last band holds only the rows the matrix has.
            const int rowsInBand = juce::jmin (4, c.n - band * 4);
            // A module is two bits high and the top row sits in the highest bits. Both sizes leave
            // one row for the last band (29 - 28 and 25 - 24), so that band is C0 and the others
            // FF.
            const int expected = rowsInBand == 4 ? 0xFF : rowsInBand == 3 ? 0xFC : rowsInBand == 2 ? 0xF0 : 0xC0;
            for (int i = 0; i < 3 * c.n; ++i)
                ASSERT_EQ (b[5 + i], expected) << "n " << c.n << " band " << band;
            EXPECT_EQ (b[bandSize - 1], 0x0A);
        }
    }
}

TEST (myPOSTest, QRBitOrderAndMatrixEdges)
{
    vtest::TestSettings settings;
    // Only (1, 2) is dark: column 1 of band 0 gets 0C three times.
    const auto dot = receiptBytes ([] (myPOS& p) { p.printQR ("    \n    \n *  \n    \n"); });
    // Four columns give a width of 12 dots. Rows 0 to 3 take bit pairs from the top down, so row 2
    // is 00001100, which is 0C.
    EXPECT_EQ (dot, bytesOf ({ 0x1B, 0x61, 0x01, 0x1B, 0x33, 0x00, 0x1B, 0x2A, 0x00, 12, 0x00, 0, 0, 0, 0x0C, 0x0C, 0x0C, 0, 0, 0,
                               0, 0, 0, 0x0A, 0x1B, 0x61, 0x00, 0x1B, 0x33, 0x18 }));

    // An empty matrix still produces the alignment and spacing commands around one band of width
    // 0.
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.printQR (""); }),
               bytesOf ({ 0x1B, 0x61, 0x01, 0x1B, 0x33, 0x00, 0x1B, 0x2A, 0x00, 0x00, 0x00, 0x0A, 0x1B, 0x61, 0x00, 0x1B, 0x33, 0x18 }));

    // A short middle row: what it lacks is light, and the next row is not read in its place.
    const auto shortRow = receiptBytes ([] (myPOS& p) { p.printQR ("***\n*\n***\n"); });
    // Alignment and spacing, band command, three columns of three dots, line feed, and the reset:
    // 27 bytes.
    ASSERT_EQ (shortRow.size(), 6u + 5 + 9 + 1 + 6);
    // The dots start after 6 + 5 bytes. Column 0 is dark in all three rows, 111111 00 or FC.
    // Columns 1 and 2 are dark in rows 0 and 2, 11 00 11 00 or CC.
    EXPECT_EQ (Bytes (shortRow.begin() + 11, shortRow.begin() + 20), bytesOf ({ 0xFC, 0xFC, 0xFC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC }));

    vtest::LogCapture log;
    // 86 modules would need 258 dots, more than the low width byte can hold. The whole code is
    // refused, so not even the alignment commands are written.
    EXPECT_EQ (receiptBytes ([] (myPOS& p) { p.printQR (squareMatrix (86)); }), Bytes()) << "too wide for the bit image";
    EXPECT_TRUE (log.contains ("wider than 85 modules"));
    const auto widest = receiptBytes ([] (myPOS& p) { p.printQR (squareMatrix (85)); });
    // Index 9 is the low width byte, after six bytes of setup and three of the command. 85 * 3 =
    // 255 just fits.
    EXPECT_EQ (widest[9], 255);
}

TEST (myPOSTest, AReceiptGoesToThePortBetweenPrefixAndFeed)
{
    ReceiptPort port;
    std::unique_ptr<myPOS> job (myPOS::initMemory ("racun"));
    job->writeText ("Hello\n");
    job->writeBoldText ("X");
    EXPECT_TRUE (job->save ({}));
    // Plain and bold text share one body in the order of the calls, with no separator of their
    // own.
    EXPECT_EQ (port.read(), kPrefix + bytesOf ({ 'H', 'e', 'l', 'l', 'o', '\n', 0x1B, 0x45, 0x01, 'X', 0x1B, 0x45, 0x00 }) + kFeed);

    std::unique_ptr<myPOS> empty (myPOS::initMemory ("racun"));
    EXPECT_TRUE (empty->save ({}));
    // The read above has already taken the first receipt, so what arrives here belongs to the
    // second job alone.
    EXPECT_EQ (port.read(), kPrefix + kFeed) << "an empty receipt still opens the port and feeds";
}

TEST (myPOSTest, ALongBodyGoesOutInPiecesOf2000)
{
    ReceiptPort port;
    // Records the length of each write, which can't be seen from the joined bytes at the other
    // end.
    RecordingPort recorder;
    juce::String body;
    // 2000 is not a multiple of 26, so the pieces start at different letters ("a", then "y") and
    // swapped pieces would show in the comparison.
    for (int i = 0; i < 4500; ++i)
        body << juce::String::charToString ((juce::juce_wchar) ('a' + i % 26));
    std::unique_ptr<myPOS> job (myPOS::initMemory ("racun"));
    job->writeText (body);
    EXPECT_TRUE (job->save ({}));
    // Five writes for the prefix commands, 2000 + 2000 + 500 for the body of 4500, and 3 for the
    // feed.
    EXPECT_EQ (recorder.lengths, (std::vector<int> { 2, 3, 3, 3, 3, 2000, 2000, 500, 3 }));
    const auto received = port.read();
    ASSERT_EQ (received.size(), kPrefix.size() + 4500 + kFeed.size());
    EXPECT_EQ (juce::String ((const char*) received.data() + kPrefix.size(), 4500), body);
}

TEST (myPOSTest, InitPOSChoosesPortOrPreviewFile)
{
    ReceiptPort port;
    vtest::TempFolder temp;
    port.user().setValue ("tempfolder", temp.get().getFullPathName());
    vtest::PreviewCatcher opener;
    VindorPrintSettings s;
    s.setDefaults ({});
    s.setValue ("printname", "blagajna");
    s.setValue ("preview", true);

    std::unique_ptr<myPOS> preview (myPOS::initPOS (s));
    ASSERT_NE (preview, nullptr);
    // The preview file is the "printname" with ".txt", placed in the folder of the "tempfolder"
    // setting.
    EXPECT_EQ (preview->getPreviewFile(), temp.file ("blagajna.txt"));
    // A receipt has no page geometry: the page area is empty and lengths convert to 0, so page
    // layouts find no room on it.
    EXPECT_EQ (preview->getPageArea (true), juce::Rectangle<int>());
    EXPECT_EQ (preview->mmToPoints (10), 0);
    preview->writeText ("abc");
    EXPECT_TRUE (preview->save ({}));
    EXPECT_EQ (temp.file ("blagajna.txt").loadFileAsString(), "abc") << "the body only, no prefix or feed";
    // Comparing the whole array also shows that the file was opened exactly once.
    EXPECT_EQ (opener.opened, juce::Array<juce::File> { temp.file ("blagajna.txt") });
    EXPECT_EQ (port.read(), Bytes()) << "nothing reaches the port";

    s.setValue ("preview", false);
    std::unique_ptr<myPOS> printed (myPOS::initPOS (s));
    ASSERT_NE (printed, nullptr);
    EXPECT_EQ (printed->getPreviewFile(), juce::File());
    printed->writeText ("z");
    vtest::LogCapture log;
    // The printer name is set after the job was created and written to, and still shows up in the
    // log of save.
    port.user().setValue ("printer", "Blagajna1");
    EXPECT_TRUE (printed->save ({}));
    EXPECT_TRUE (log.contains ("printing memory to printer Blagajna1"));
    EXPECT_EQ (port.read(), kPrefix + bytesOf ({ 'z' }) + kFeed);
}

TEST (myPOSTest, FailuresAreReportedNotCountedAsPrinted)
{
    ReceiptPort port;
    vtest::LogCapture log;

    // No receipt printer chosen: nothing goes to the first port.
    port.user().removeValue ("posprinterport");
    std::unique_ptr<myPOS> unset (myPOS::initMemory ("racun"));
    unset->writeText ("x");
    EXPECT_FALSE (unset->save ({}));
    EXPECT_TRUE (log.contains ("ERROR: blagajniski tiskalnik ni nastavljen"));
    EXPECT_TRUE (port.read().empty());

    // A stored number without a port behind it takes another path than the missing setting above:
    // opening the port is tried and fails.
    port.user().setValue ("posprinterport", 3); // no such port
    std::unique_ptr<myPOS> lost (myPOS::initMemory ("racun"));
    lost->writeText ("x");
    EXPECT_FALSE (lost->save ({}));
    EXPECT_TRUE (log.contains ("ERROR: ne morem inicializirat POS vrat"));
    EXPECT_TRUE (log.contains ("printing finished"));

    // Nobody reads the port: it fills up and accepts only part of a long receipt.
    port.user().setValue ("posprinterport", 0);
    // The timeout limits how long a write waits for a reader that never comes, so the test ends
    // quickly.
    ComPortDriver::setWriteTimeout (50);
    std::unique_ptr<myPOS> tooLong (myPOS::initMemory ("racun"));
    const juce::String chunk = juce::String::repeatedString ("0123456789", 100);
    // 2000 chunks of 1000 characters make the 2000000 that the log message names as the amount to
    // send.
    for (int i = 0; i < 2000; ++i)
        tooLong->writeText (chunk);
    // Part of the receipt did reach the port, yet save must return false, since an incomplete
    // receipt doesn't count as printed.
    EXPECT_FALSE (tooLong->save ({}));
    EXPECT_TRUE (log.contains ("ERROR: ni poslalo vseh znakov na POS vrata. Za poslat:2000000 poslalo:"));

    // The folder is missing, so no file can be opened. The factory returns null instead of a job,
    // and callers must check for that.
    EXPECT_EQ (myPOS::initFile (port.links.get().getChildFile ("no/such/folder/r.txt"), "t"), nullptr);
    EXPECT_TRUE (log.contains ("cant open file for POS:"));
}

TEST (myPOSTest, AReceiptDestroyedWithoutSaveReleasesItsStream)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    const auto file = temp.file ("unsaved.txt");
    {
        // The job lives in this inner block and is never saved. Its destructor alone has to get
        // "kept" into the file, which is read after the block.
        std::unique_ptr<myPOS> job (myPOS::initFile (file, "t"));
        job->writeText ("kept");
    }
    EXPECT_EQ (file.loadFileAsString(), "kept") << "the file was flushed and closed";
    EXPECT_TRUE (file.deleteFile()) << "and nothing holds it open";
}
