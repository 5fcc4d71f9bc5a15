// The message ids, the time texts of the messages and the journal, and the request's header lines.
#include "fiscal/Furs.h"

#include "FiscalTestParts.h"

#include <gtest/gtest.h>

#include <ctime>

TEST (MessageTimes, DatabaseTextsBecomeServiceTextsAndBack)
{
    struct Case { const char* in; const char* out; };
    for (const auto& c : { Case { "2018:02:04 10:15:00", "2018-02-04T10:15:00" },  // old rows
                           Case { "2018-02-04 10:15:00", "2018-02-04T10:15:00" },
                           Case { "NULL", "NULL" } })
        EXPECT_EQ (Furs::toFursDateTime (c.in), c.out) << c.in;

    // Only the T gives way to a space here. The fraction and the +01:00 offset come back
    // untouched, so nothing is converted between time zones.
    EXPECT_EQ (Furs::fromFursDateTime ("2018-02-04T10:15:00"), "2018-02-04 10:15:00");
    EXPECT_EQ (Furs::fromFursDateTime ("2018-02-04T10:15:00.123+01:00"), "2018-02-04 10:15:00.123+01:00");
}

TEST (MessageTimes, AreLocalTimeInLjubljana)
{
    std::tm winter {};
    winter.tm_year = 2018 - 1900, winter.tm_mon = 1, winter.tm_mday = 4, winter.tm_hour = 9, winter.tm_min = 15;
    // timegm reads the fields as UTC whatever zone the machine is set to, where mktime would apply
    // the local one. The value counts seconds, not milliseconds.
    const auto utc = (juce::int64) timegm (&winter);   // 09:15 UTC is 10:15 in Ljubljana in February
    EXPECT_EQ (Furs::formatDbTime (utc), "2018-02-04 10:15:00");
    EXPECT_EQ (Furs::formatFursTime (utc), "2018-02-04T10:15:00");
    // 183 days after 4 February is 6 August. The same 09:15 UTC then reads 11:15, because summer
    // time is two hours ahead of UTC, so a fixed offset of one hour would fail here.
    EXPECT_EQ (Furs::formatFursTime (utc + 183 * 24 * 3600), "2018-08-06T11:15:00");  // summer time
}

TEST (MessageIds, AreFreshVersionFourUuids)
{
    const auto a = Furs::newMessageId();
    const auto b = Furs::newMessageId();
    EXPECT_NE (a, b);
    for (const auto& id : { a, b })
    {
        ASSERT_EQ (id.length(), 36) << id;
        EXPECT_TRUE (id.containsOnly ("0123456789abcdef-")) << id;
        for (int dash : { 8, 13, 18, 23 })
            EXPECT_EQ (id[dash], '-') << id;
        // Index 14 opens the third group and holds the version digit.
        EXPECT_EQ (id[14], '4') << id;                          // position 15 counted from 1
        // Index 19 opens the fourth group. Its top two bits are fixed to 10, which leaves 8, 9, a
        // or b as the hex digit.
        EXPECT_TRUE (juce::String ("89ab").containsChar (id[19])) << id;  // position 20
    }
}

TEST (MessageHeaders, AreSentInTheServiceOrder)
{
    vtest::FiscalWork fiscal;
    vtest::PremiseMessage message (&fiscal.query);
    // The arrays are compared element by element, so a changed order fails just as a changed text
    // does.
    EXPECT_EQ (message.requestHeaders(), juce::StringArray ({ "Accept: text/xml", "Content-Type: text/xml; charset=utf-8",
                                                              "Cache-Control: no-cache", "Pragma: no-cache",
                                                              "SOAPAction: /invoices/register" }));
}
