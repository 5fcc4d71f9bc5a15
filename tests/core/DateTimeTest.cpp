/*
 * Checks how DateTime reads database texts and dates in a user's format, how it writes them back,
 * and which day bounds it gives to SQL. A date without a time is placed at local noon and marked
 * dateOnly; a text that cannot be read gives the current moment. Assigning such a text writes a
 * log line, while the user-format reader stays silent, so a LogCapture is set up before the call
 * under test. Most tests run a table of cases through one loop, and the last covers the check of a
 * typed year.
 */
#include "core/DateTime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String stamp (const DateTime& d) { return d.time.formatted ("%Y-%m-%d %H:%M:%S"); }

// Allows five seconds, because the clock is read again after the value was set and the two
// readings cannot be equal.
bool isNow (const DateTime& d)
{
    return std::abs (d.time.toMilliseconds() - juce::Time::getCurrentTime().toMilliseconds()) < 5000;
}

// One readable text with the moment it stands for. The printed form is separate because it may
// differ from the input: blanks, slashes and days past the month's end come back normalised.
struct ParseCase
{
    const char* text;
    const char* moment;   // local time the text must give
    bool dateOnly;
    const char* printed;  // toString afterwards
};

// Parts that are too large carry over instead of being refused: month 13 of 2018 is January 2019,
// 31 April is 1 May, and hour 25 is one o'clock the next day.
const ParseCase parseCases[] = {
    { "2018-02-04", "2018-02-04 12:00:00", true, "2018-02-04" },
    { "2018-02-04 07:05:09", "2018-02-04 07:05:09", false, "2018-02-04 07:05:09" },
    { "  2018-02-04 \t", "2018-02-04 12:00:00", true, "2018-02-04" },
    { "2018/03/05", "2018-03-05 12:00:00", true, "2018-03-05" },
    { "2018-13-01", "2019-01-01 12:00:00", true, "2019-01-01" },
    { "2018-04-31", "2018-05-01 12:00:00", true, "2018-05-01" },
    { "2018-02-04 25:00:00", "2018-02-05 01:00:00", false, "2018-02-05 01:00:00" },
    { "2018-07-01 23:59:59", "2018-07-01 23:59:59", false, "2018-07-01 23:59:59" },
};
} // namespace

TEST (DateTime, ReadsAndWritesTheDatabaseForms)
{
    for (const auto& c : parseCases)
    {
        SCOPED_TRACE (c.text);
        DateTime d;
        // Starts from the opposite flag, so the check below passes only if the assignment really
        // sets it.
        d.dateOnly = ! c.dateOnly;
        d = juce::String (c.text);
        EXPECT_EQ (stamp (d), c.moment);
        EXPECT_EQ (d.dateOnly, c.dateOnly);
        EXPECT_EQ (d.toString(), c.printed);
        EXPECT_TRUE (DateTime::isValidText (c.text));
    }
}

TEST (DateTime, WrongTextsGiveNowWithTheirLogLine)
{
    struct Case { const char* text; const char* logLine; bool dateOnlyBefore; bool dateOnlyAfter; };
    // The first four texts fail on being empty or on their shape, and dateOnly keeps its old
    // value. The last four have the right shape but wrong parts; there the flag already follows
    // the form, true for a bare date and false with a time.
    const Case cases[] = {
        { "", "<DateTime::operator => WARNING, Datetime is empty!", false, false },
        { "   ", "<DateTime::operator => WARNING, Datetime is empty!", true, true },
        { "2018-2-4", "<DateTime::operator => napacen datum:2018-2-4. Uporabimo trenutni datum", true, true },
        { "2018-02-04 7:05", "napacen datum:2018-02-04 7:05. Uporabimo", false, false },
        { "2018-00-10", "<DateTime::operator => wrong datetime", false, true },
        { "2018-01-00", "wrong datetime", false, true },
        { "abcd-ef-gh", "wrong datetime", false, true },
        { "2018-02-04 -1:00:00", "wrong datetime", true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        vtest::LogCapture log;
        DateTime d;
        // Starts at the epoch, so that isNow proves the assignment replaced the moment.
        d.time = juce::Time (0);
        d.dateOnly = c.dateOnlyBefore;
        d = juce::String (c.text);
        EXPECT_TRUE (isNow (d));
        EXPECT_EQ (d.dateOnly, c.dateOnlyAfter);
        EXPECT_TRUE (log.contains (c.logLine)) << log.lines().joinIntoString ("\n");
        EXPECT_FALSE (DateTime::isValidText (c.text));
    }
}

// The day bounds are texts for comparison with stored ones. The next day's start serves as an
// exclusive end, next to the inclusive 23:59:59.
TEST (DateTime, DayBoundsForSqlComparisons)
{
    DateTime d;
    d = juce::String ("2018-12-31");
    EXPECT_EQ (d.toSqlDayStart(), "2018-12-31 00:00:00");
    EXPECT_EQ (d.toSqlDayEnd(), "2018-12-31 23:59:59");
    EXPECT_EQ (d.toSqlNextDayStart(), "2019-01-01 00:00:00");
    d = juce::String ("2018-03-01");
    EXPECT_EQ (d.toSqlPreviousDayStart(), "2018-02-28 00:00:00");

    // The neighbouring calendar day, whatever the clock reads: across the 23-hour day of the spring
    // clock change (29 March 2026) and the 25-hour day of the autumn one (25 October 2026) 24 hours
    // would land a day too far or on the same day.
    const struct { const char* value; const char* next; const char* previous; } days[] = {
        { "2018-10-28", "2018-10-29 00:00:00", "2018-10-27 00:00:00" },
        { "2026-03-30 00:00:00", "2026-03-31 00:00:00", "2026-03-29 00:00:00" },
        { "2026-03-30 00:30:00", "2026-03-31 00:00:00", "2026-03-29 00:00:00" },
        { "2026-03-28 23:30:00", "2026-03-29 00:00:00", "2026-03-27 00:00:00" },
        { "2026-10-25 00:30:00", "2026-10-26 00:00:00", "2026-10-24 00:00:00" },
        { "2026-10-26 00:00:00", "2026-10-27 00:00:00", "2026-10-25 00:00:00" },
    };
    for (const auto& c : days)
    {
        DateTime day;
        day = juce::String (c.value);
        EXPECT_EQ (day.toSqlNextDayStart(), c.next) << c.value;
        EXPECT_EQ (day.toSqlPreviousDayStart(), c.previous) << c.value;
    }
    // 25 March 2018 is itself a day of the spring clock change in Europe, so the neighbouring days
    // must come from the calendar here too.
    d = juce::String ("2018-03-25");
    EXPECT_EQ (d.toSqlNextDayStart(), "2018-03-26 00:00:00");
    EXPECT_EQ (d.toSqlPreviousDayStart(), "2018-03-24 00:00:00");

    // A bound read back gives the neighbouring day at midnight.
    DateTime back;
    back = d.toSqlNextDayStart();
    EXPECT_EQ (stamp (back), "2018-03-26 00:00:00");

    // A period's stored end (the next day's start) names its last day, also across the 23-hour
    // day of the spring clock change, where 24 hours back from 1 April's start land on 30 March.
    const struct { const char* end; const char* lastDay; } periods[] = {
        { "2024-03-31 00:00:00", "2024-03-30" }, { "2024-04-01 00:00:00", "2024-03-31" },
        { "2024-10-28 00:00:00", "2024-10-27" }, { "2024-03-01 00:00:00", "2024-02-29" },
        { "2025-01-01 00:00:00", "2024-12-31" },
    };
    for (const auto& p : periods)
    {
        DateTime end;
        end = juce::String (p.end);
        // Noon lies far enough from midnight that a clock change of an hour cannot push the result
        // onto another date.
        EXPECT_EQ (end.previousDayNoon().formatted ("%Y-%m-%d"), p.lastDay) << p.end;
    }

    // The time of day differs on each run, so just the date and the length are checked: 10 for the
    // date, a blank, and 8 for the time.
    const auto withNow = d.withCurrentTime();
    EXPECT_TRUE (withNow.startsWith ("2018-03-25 "));
    EXPECT_EQ (withNow.length(), 19);
}

TEST (DateTime, TypedDatesInAUserFormat)
{
    struct Case { const char* text; const char* format; const char* moment; bool valid; };
    // Items are matched by their order, not by the separator, so a format with hyphens reads
    // points, slashes and blanks, and a time after the date is ignored. Day 31 in a shorter month
    // carries over and counts as valid, but day 32 and month 13 are refused, unlike month 13 in
    // the database form. A null moment means that the current time is expected.
    const Case cases[] = {
        { "31.12.2018", "DD-MM-YYYY", "2018-12-31 12:00:00", true },
        { "31/12/2018", "DD-MM-YYYY", "2018-12-31 12:00:00", true },
        { "31 12 2018", "DD-MM-YYYY", "2018-12-31 12:00:00", true },
        { " 31.12.2018 10:15 ", "DD-MM-YYYY", "2018-12-31 12:00:00", true },
        { "31.04.2018", "DD-MM-YYYY", "2018-05-01 12:00:00", true },
        { "29.02.2019", "DD-MM-YYYY", "2019-03-01 12:00:00", true },
        { "2018-12-31", "YYYY-MM-DD", "2018-12-31 12:00:00", true },
        { "5.2018", "DD-YYYY", "2018-01-05 12:00:00", false }, // no month item: January; two items are not valid
        { "2018", "YYYY", nullptr, false },                    // no day item: day stays 0
        { "32.01.2018", "DD-MM-YYYY", nullptr, false },
        { "15.13.2018", "DD-MM-YYYY", nullptr, false },
        { "31.12.0999", "DD-MM-YYYY", nullptr, false },
        { "31.12.3001", "DD-MM-YYYY", nullptr, false },
        { "12.2018", "DD-MM-YYYY", nullptr, false },
        { "", "DD-MM-YYYY", nullptr, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + " in " + c.format);
        vtest::LogCapture log;
        DateTime d;
        d.time = juce::Time (0);
        d.dateOnly = true;
        d.setFromFormattedText (c.text, c.format);
        if (c.moment != nullptr)
            EXPECT_EQ (stamp (d), c.moment);
        else
            EXPECT_TRUE (isNow (d));
        EXPECT_TRUE (d.dateOnly);
        // Falling back to the current time leaves no trace in the log here, so a caller that must
        // tell a wrong text apart has to ask isValidFormattedText.
        EXPECT_TRUE (log.lines().isEmpty());
        EXPECT_EQ (DateTime::isValidFormattedText (c.text, c.format), c.valid);
    }
}

TEST (DateTime, VintageYearCheck)
{
    struct Case { juce::var typed; int yearBefore; bool accepted; int yearAfter; const char* valueAfter; bool logs; };
    // Years 1 to 2499 pass; 0 and 2500 are the first values outside. An accepted text is kept as
    // typed, so " 1" keeps its blank while the year becomes 1. Typing the same year again is
    // accepted without a log line.
    const Case cases[] = {
        { "2017", 2016, true, 2017, "2017", true },
        { "2016", 2016, true, 2016, "2016", false },
        { " 1", 2016, true, 1, " 1", true },
        { "2499", 2016, true, 2499, "2499", true },
        { "0", 2016, false, 2016, "2016", false },
        { "2500", 2016, false, 2016, "2016", false },
        { "abc", 2016, false, 2016, "2016", false },
        { "-5", 2016, false, 2016, "2016", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.toString());
        vtest::LogCapture log;
        // The check can write to both arguments: an accepted text updates the year, and a refused
        // one is replaced by the year held before, so "2500" turns back into "2016".
        juce::Value value (c.typed);
        int year = c.yearBefore;
        EXPECT_EQ (DateTime::checkLetnik (value, year), c.accepted);
        EXPECT_EQ (year, c.yearAfter);
        EXPECT_EQ (value.toString(), c.valueAfter);
        EXPECT_EQ (log.contains ("<DateTime::checkLetnik> letnik value changed"), c.logs);
    }
}
