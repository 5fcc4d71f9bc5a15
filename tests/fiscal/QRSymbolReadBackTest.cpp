// Every symbol the encoder makes is read back by a real decoder to the text it was given: the
// invoice's 60 digits, random digit strings of the same length, the fullest numeric text, and
// texts that take each kind of segment.
#include "fiscal/QREncoder.h"
#include "support/QRReadBack.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vindoro::encodeQR;
using vindoro::kQROutputBytes;

const char* const kInvoiceQR = "000088962710306127702866241727433142015123456781703011015000";

juce::StringArray randomDigitStrings (int count, int length)
{
    juce::Random random (20170301);
    juce::StringArray texts;
    for (int i = 0; i < count; ++i)
    {
        juce::String text;
        for (int d = 0; d < length; ++d)
            text << juce::String::charToString ((juce::juce_wchar) ('0' + random.nextInt (10)));
        texts.add (text);
    }
    return texts;
}
} // namespace

TEST (QRSymbolReadBack, EveryTextComesBackFromTheDecoder)
{
    juce::StringArray texts { kInvoiceQR,
                              "123456789012345678901234567890123456789012345678901234567890123", // 224 bits exactly
                              "1",
                              "AB12",
                              "ab12",           // a byte segment
                              "ABC-12 xyz/99" }; // alphanumeric and byte runs joined by both passes
    texts.addArray (randomDigitStrings (200, 60));

    vtest::TempFolder folder;
    juce::Array<juce::File> pictures;
    for (int i = 0; i < texts.size(); ++i)
    {
        unsigned char modules[kQROutputBytes];
        ASSERT_EQ (encodeQR (texts[i].toRawUTF8(), texts[i].length(), modules), 25) << texts[i];
        const auto file = folder.file ("qr-" + juce::String (i) + ".png");
        ASSERT_TRUE (vtest::writePngFile (vtest::qrPicture (modules, 25), file));
        pictures.add (file);
    }

    const auto read = vtest::readQRCodes (pictures);
    ASSERT_EQ (read.size(), texts.size()) << "a symbol the decoder could not read: " << read.joinIntoString (" | ");
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ (read[i], texts[i]) << "symbol " << i;
}
