#include "core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// The time stamp of a log line is read by people and tools in whatever language the program shows:
// it must not pass through the translation table, which would also cost a search of the whole
// table for every line written.
class LogInAnyLanguage : public ::testing::Test
{
protected:
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    static void install (const juce::String& table)
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (table, true));
    }

    /** A table that translates every month's and weekday's short name and the halves of the day. */
    static juce::String everyCalendarWord()
    {
        juce::String table ("language: test\n");
        for (auto* word : { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
                            "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "am", "pm" })
            table << "\"" << word << "\" = \"x" << word << "x\"\n";
        return table;
    }
};
} // namespace

TEST_F (LogInAnyLanguage, TimeStampReadsTheSameWithEveryTable)
{
    struct Case { juce::Time time; const char* stamp; };
    const Case cases[] = {
        { juce::Time (2018, 1, 4, 20, 50, 6), "4 Feb 2018 8:50:06pm" },
        { juce::Time (2026, 4, 31, 9, 5, 0), "31 May 2026 9:05:00am" },
        { juce::Time (2007, 0, 1, 0, 0, 0), "1 Jan 2007 12:00:00am" },
        { juce::Time (2026, 11, 31, 12, 0, 59), "31 Dec 2026 12:00:59pm" },
    };
    const juce::String tables[] = {
        vtest::resourcesFolder().getChildFile ("slovensko.txt").loadFileAsString(),
        vtest::resourcesFolder().getChildFile ("slo-eng.txt").loadFileAsString(),
        everyCalendarWord(),
    };
    ASSERT_TRUE (tables[0].contains ("\"May\" = \"Maj\""));   // the shipped table does translate a month
    for (const auto& table : tables)
    {
        install (table);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stamp);
            EXPECT_EQ (vindoro::logTimeStamp (c.time), c.stamp);
        }
    }
}

TEST_F (LogInAnyLanguage, LineWrittenInSlovenianHasTheFixedForm)
{
    // Whatever the month today, the table in force translates its name.
    install (vtest::resourcesFolder().getChildFile ("slovensko.txt").loadFileAsString() + "\n" + everyCalendarWord());
    vtest::LogCapture log;
    vindoro::vlog ("PorociloFADNVino::dodajPretok", "gid:1");
    const auto lines = log.lines();
    ASSERT_EQ (lines.size(), 1);
    const std::regex form (R"(^([1-9]|[12][0-9]|3[01]) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} )"
                           R"(([1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9][ap]m <PorociloFADNVino::dodajPretok> gid:1$)");
    EXPECT_TRUE (std::regex_match (lines[0].toStdString(), form)) << lines[0];
}

namespace
{
/** The message of a captured line: what follows "> ". */
juce::String messageOf (const juce::String& line)
{
    return line.fromFirstOccurrenceOf ("> ", false, false);
}
} // namespace

TEST (Log, MessageIsCutToItsCharactersNotItsBytes)
{
    // "č" takes two bytes: a message of the limit in characters is twice the limit in bytes and
    // still whole.
    const int limit = vindoro::kMaxLogMessageLength;
    struct Case { juce::String message; int characters; };
    const Case cases[] = {
        { juce::String::repeatedString ("a", limit), limit },
        { juce::String::repeatedString ("a", limit + 5), limit },
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc4\x8d"), limit), limit },
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc4\x8d"), limit + 1), limit },
        { juce::String (juce::CharPointer_UTF8 ("kolicina: 12,50 \xc4\x8d")), 17 },
    };
    for (const auto& c : cases)
    {
        vtest::LogCapture log;
        vindoro::vlog ("Log::test", c.message);
        const auto lines = log.lines();
        ASSERT_EQ (lines.size(), 1);
        const auto written = messageOf (lines[0]);
        EXPECT_EQ (written.length(), c.characters);
        EXPECT_TRUE (c.message.startsWith (written));
    }
}

TEST (Log, LineBuiltInOneBufferReadsAsItsPieces)
{
    vindoro::LogLine line;
    line << "gid:" << 1084973 << " posoda:" << -7 << " kolicina:" << vindoro::Litres::fromHundredths (-5) << " n:"
         << vindoro::Quantity::fromCount (123456);
    EXPECT_EQ (line.text(), "gid:1084973 posoda:-7 kolicina:-0.05 n:12.3456");
    {
        vtest::LogCapture log;
        vindoro::vlog ("Log::test", line);
        vindoro::vlog ("Log::test", line.text());
        const auto lines = log.lines();
        ASSERT_EQ (lines.size(), 2);
        EXPECT_TRUE (lines[0].endsWith (" <Log::test> gid:1084973 posoda:-7 kolicina:-0.05 n:12.3456")) << lines[0];
        EXPECT_EQ (messageOf (lines[0]), messageOf (lines[1]));
    }

    // A piece that would run past the buffer is left out; the line stays what it was.
    vindoro::LogLine full;
    for (int k = 0; k < 40; ++k)
        full << "abcde";
    EXPECT_EQ (full.text().length(), 190);
    full << "xy";
    EXPECT_EQ (full.text().length(), 190);
    full << "z";
    EXPECT_EQ (full.text().length(), 191);
}

// Text from outside (a reply's error message, a file's name) may hold line breaks and other control
// characters: a line shows them as escapes and stays one line, so no such text writes a line that
// reads as the program's own, or turns the rest of a line around.
TEST (Log, ControlCharactersInAMessageAreShownNotObeyed)
{
    auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    struct Case
    {
        const char* name;
        juce::String message, written;
    };
    const Case cases[] = {
        { "a forged line", "S001: Invalid\n13 Dec 2026 9:00:00am <Furs::sendMessage> Message sent/received successfully!",
          "S001: Invalid\\n13 Dec 2026 9:00:00am <Furs::sendMessage> Message sent/received successfully!" },
        { "carriage return and tab", "a\r\nb\tc", "a\\r\\nb\\tc" },
        { "a terminal's escape", "red\x1b[31m", "red\\x1B[31m" },
        { "delete and a C1 line break", utf8 ("x\x7f" "y\xc2\x85" "z"), "x\\x7Fy\\x85z" },
        { "a right-to-left override", utf8 ("invoice \xe2\x80\xae" "fdp.exe"), "invoice \\u202Efdp.exe" },
        { "a line separator", utf8 ("a\xe2\x80\xa8" "b"), "a\\u2028b" },
        { "right-to-left, left-to-right and Arabic letter marks", utf8 ("a\xe2\x80\x8f" "b\xe2\x80\x8e" "c\xd8\x9c" "d"),
          "a\\u200Fb\\u200Ec\\u061Cd" },
        { "letters of any language stay", utf8 ("\xc4\x8d\xc5\xa1\xc5\xbe \xe2\x82\xac 1,50"), utf8 ("\xc4\x8d\xc5\xa1\xc5\xbe \xe2\x82\xac 1,50") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::LogCapture log;
        vindoro::vlog ("Log::test", c.message);
        const auto lines = log.lines();
        ASSERT_EQ (lines.size(), 1);
        EXPECT_EQ (messageOf (lines[0]), c.written);
        for (auto p = lines[0].getCharPointer(); ! p.isEmpty();)
        {
            const auto ch = p.getAndAdvance();
            EXPECT_FALSE (ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || ch == 0x061c || ch == 0x200e || ch == 0x200f
                          || (ch >= 0x2028 && ch <= 0x202e) || (ch >= 0x2066 && ch <= 0x2069))
                << "U+" << juce::String::toHexString ((int) ch);
        }
    }

    // A message of nothing but line breaks is still cut to the limit.
    vtest::LogCapture log;
    vindoro::vlog ("Log::test", juce::String::repeatedString ("\n", vindoro::kMaxLogMessageLength));
    ASSERT_EQ (log.lines().size(), 1);
    EXPECT_EQ (messageOf (log.lines()[0]).length(), vindoro::kMaxLogMessageLength);
}
