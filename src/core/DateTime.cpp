/*
 * Turns stored and typed date texts into a moment and formats it back. Stored texts are cut by
 * position in readDatabaseText, typed ones are split into items and matched to a format in
 * readTypedFields; both fill a Fields record, which must pass its own range check before localTime
 * converts it. The validity tests run the same reading and checks without changing a value. Since
 * a refused text leaves the current time in `time`, a caller that must notice a refusal has to ask
 * the validity test.
 */
#include "core/DateTime.h"
#include "core/Log.h"

#include <climits>
#include <ctime>

namespace
{
const char* const kDateFormat = "%Y-%m-%d";
const char* const kDateTimeFormat = "%Y-%m-%d %H:%M:%S";
// Minus and plus are separators too, so a typed field never reaches readLeadingInt with a sign.
const char* const kTypedSeparators = "-,.:;/_*+";

struct Fields
{
    // Year 0 and day 0 fail the typed range check, so a format that names no year or no day is
    // refused. A time of day that is not read stays at noon.
    int year = 0, month = 1, day = 0, hour = 12, minute = 0, second = 0;
};

// The platform's local-time conversion decides daylight saving and carries overflowing
// fields into the next unit (month 13 is January of the next year), which callers rely on.
juce::Time localTime (const Fields& f)
{
    std::tm t {};
    // std::tm counts years from 1900 and months from 0: 2026-12-14 becomes 126, 11, 14.
    t.tm_year = f.year - 1900;
    t.tm_mon = f.month - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    t.tm_isdst = -1;
    // mktime gives seconds and juce::Time takes milliseconds; the cast comes first so that the
    // product is computed in 64 bits.
    return juce::Time ((juce::int64) std::mktime (&t) * 1000);
}

// Steps shared by operator= and isValidText: false when the text has the wrong length.
bool readDatabaseText (const juce::String& trimmed, Fields& f, bool& dateOnly)
{
    // 10 characters are a date, 19 a date and time. Any other length returns before `f` or
    // `dateOnly` is written.
    const int length = trimmed.length();
    if (length != 10 && length != 19)
        return false;
    f.year = DateTime::readLeadingInt (trimmed.substring (0, 4));
    f.month = DateTime::readLeadingInt (trimmed.substring (5, 7));
    f.day = DateTime::readLeadingInt (trimmed.substring (8, 10));
    if (length == 19)
    {
        f.hour = DateTime::readLeadingInt (trimmed.substring (11, 13));
        f.minute = DateTime::readLeadingInt (trimmed.substring (14, 16));
        f.second = DateTime::readLeadingInt (trimmed.substring (17));
        dateOnly = false;
    }
    else
    {
        f.hour = 12;
        f.minute = 0;
        f.second = 0;
        dateOnly = true;
    }
    return true;
}

bool acceptsDatabaseFields (const Fields& f)
{
    // Only lower limits are checked, because localTime carries any excess: 2025-13-01 becomes
    // 2026-01-01.
    return f.year >= 0 && f.month >= 1 && f.day >= 1 && f.hour >= 0 && f.minute >= 0 && f.second >= 0;
}

bool acceptsTypedFields (const Fields& f)
{
    // The day is checked against 31 whatever the month, so 31 February 2026 passes and localTime
    // carries it to 3 March.
    return f.year >= 1000 && f.year <= 3000 && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31
           && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 && f.second <= 59;
}

juce::StringArray typedItems (const juce::String& text)
{
    // Text and format go through the same splitting, so their separators need not agree:
    // "14.12.2026" gives 14, 12, 2026 and "DD-MM-YYYY" gives DD, MM, YYYY.
    auto cleaned = text.trim();
    for (auto* s = kTypedSeparators; *s != 0; ++s)
        cleaned = cleaned.replaceCharacter ((juce::juce_wchar) *s, ' ');
    juce::StringArray items;
    items.addTokens (cleaned, " \t\r\n", "");
    items.removeEmptyStrings();
    return items;
}

// Reads the typed fields by the first three format items; a missing item counts as empty.
Fields readTypedFields (const juce::StringArray& textItems, const juce::StringArray& formatItems)
{
    Fields f;
    f.day = 0;
    for (int i = 0; i < 3; ++i)
    {
        // The match is case-sensitive, as "M" is the month and "m" the minute. Items after the
        // third are not read.
        const auto item = formatItems[i];
        const int value = DateTime::readLeadingInt (textItems[i]);
        if (item.contains ("Y"))
            f.year = value;
        else if (item.contains ("M"))
            f.month = value;
        else if (item.contains ("D"))
            f.day = value;
        else if (item.contains ("h"))
            f.hour = value;
        else if (item.contains ("m"))
            f.minute = value;
        else if (item.contains ("s"))
            f.second = value;
    }
    return f;
}
} // namespace

DateTime::DateTime() : time (juce::Time::getCurrentTime()) {}

int DateTime::readLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        // The cap is one above INT_MAX so that a negated value can still reach INT_MIN; the final
        // limit brings a positive one back to INT_MAX. It also keeps the next multiplication by 10
        // within 64 bits.
        if (value > (juce::int64) INT_MAX + 1)
            value = (juce::int64) INT_MAX + 1; // saturate; such a field is out of every range anyway
        ++p;
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit ((juce::int64) INT_MIN, (juce::int64) INT_MAX, value);
}

DateTime& DateTime::operator= (const juce::String& text)
{
    const auto trimmed = text.trim();
    Fields f;
    // Starts from the present flag, so a text of the wrong length leaves it as it was.
    bool newDateOnly = dateOnly;
    if (! readDatabaseText (trimmed, f, newDateOnly))
    {
        if (trimmed.isEmpty())
            vindoro::vlog ("DateTime::operator =", "WARNING, Datetime is empty!");
        else
            vindoro::vlog ("DateTime::operator =", "napacen datum:" + trimmed + ". Uporabimo trenutni datum");
        time = juce::Time::getCurrentTime();
        return *this;
    }
    // Set before the fields are checked, so the flag follows the text's length even when a field
    // is refused: "2026-00-10" gives the current time with `dateOnly` true.
    dateOnly = newDateOnly;
    if (! acceptsDatabaseFields (f))
    {
        vindoro::vlog ("DateTime::operator =", "wrong datetime");
        time = juce::Time::getCurrentTime();
        return *this;
    }
    time = localTime (f);
    return *this;
}

bool DateTime::isValidText (const juce::String& text)
{
    Fields f;
    bool unusedDateOnly = false;
    return readDatabaseText (text.trim(), f, unusedDateOnly) && acceptsDatabaseFields (f);
}

juce::String DateTime::toString() const
{
    return time.formatted (dateOnly ? kDateFormat : kDateTimeFormat);
}

// The pattern is itself the translation key, so a language without an entry for it shows
// year-month-day.
juce::String DateTime::shownDay (const juce::String& storedDate)
{
    if (storedDate.length() < 10)
        return storedDate;
    // Noon, so that no clock change moves the day.
    return juce::Time (storedDate.substring (0, 4).getIntValue(), storedDate.substring (5, 7).getIntValue() - 1,
                       storedDate.substring (8, 10).getIntValue(), 12, 0)
        .formatted (juce::translate ("%Y-%m-%d"));
}

juce::String DateTime::toSqlDayStart() const { return time.formatted (kDateFormat) + " 00:00:00"; }
juce::String DateTime::toSqlDayEnd() const { return time.formatted (kDateFormat) + " 23:59:59"; }

// The neighbouring days are counted from noon: a day of 23 or 25 hours at a clock change moves
// noon by an hour at most, never onto another date, as 24 hours from a time near midnight would.
juce::String DateTime::toSqlNextDayStart() const
{
    // getMonth() and this constructor both count months from 0, so the month is passed on
    // unchanged, unlike the one shownDay reads from text.
    const juce::Time noon (time.getYear(), time.getMonth(), time.getDayOfMonth(), 12, 0);
    return (noon + juce::RelativeTime::days (1)).formatted (kDateFormat) + " 00:00:00";
}

juce::String DateTime::toSqlPreviousDayStart() const
{
    return previousDayNoon().formatted (kDateFormat) + " 00:00:00";
}

juce::Time DateTime::previousDayNoon() const
{
    const juce::Time noon (time.getYear(), time.getMonth(), time.getDayOfMonth(), 12, 0);
    return noon - juce::RelativeTime::days (1);
}

juce::String DateTime::withCurrentTime() const
{
    // Only the returned text combines the two; `time` keeps its own time of day.
    return time.formatted (kDateFormat) + " " + juce::Time::getCurrentTime().formatted ("%H:%M:%S");
}

void DateTime::setFromFormattedText (const juce::String& text, const juce::String& format)
{
    const auto f = readTypedFields (typedItems (text), typedItems (format));
    time = acceptsTypedFields (f) ? localTime (f) : juce::Time::getCurrentTime();
}

bool DateTime::isValidFormattedText (const juce::String& text, const juce::String& format)
{
    const auto textItems = typedItems (text);
    const auto formatItems = typedItems (format);
    // Both need three items here, while setFromFormattedText does not count them and relies on
    // missing ones reading as 0 or empty.
    if (textItems.size() < 3 || formatItems.size() < 3)
        return false;
    return acceptsTypedFields (readTypedFields (textItems, formatItems));
}

bool DateTime::checkLetnik (juce::Value& value, int& year)
{
    const auto typed = value.toString();
    // An unchanged year is accepted before the range check and without a log line.
    if (typed == juce::String (year))
        return true;
    const int candidate = readLeadingInt (typed);
    if (candidate >= 1 && candidate <= 2499)
    {
        year = candidate;
        vindoro::vlog ("DateTime::checkLetnik", "letnik value changed");
        return true;
    }
    // Reached for an empty text too, which reads as 0.
    value = year;
    return false;
}
