/*
 * Reads amounts, dates and times by character position and digit checks, and gives nothing for
 * whatever fails them. A Moment keeps the clock fields as written, with the offset beside them.
 * Only the moves to the local clock and to Greenwich's apply that offset, both by way of a UTC
 * time_t, while the plain text forms print the fields as they stand.
 */
#include "bank/StatementValues.h"

namespace vindoro::statement
{
namespace
{
// Gives -1 for a missing or non-digit character, so callers need no length check of their own:
// their range checks refuse the -1.
int twoDigits (const juce::String& text, int at)
{
    if (at + 2 > text.length() || ! juce::CharacterFunctions::isDigit (text[at]) || ! juce::CharacterFunctions::isDigit (text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}
} // namespace

std::optional<Amount> parseAmount (const juce::String& written)
{
    auto text = written.trim();
    bool negative = false;
    if (text.startsWithChar ('+') || text.startsWithChar ('-'))
    {
        negative = text[0] == '-';
        text = text.substring (1);
    }
    const int point = text.indexOfChar ('.');
    auto whole = point < 0 ? text : text.substring (0, point);
    auto fraction = point < 0 ? juce::String() : text.substring (point + 1);
    // One side of the point may be empty (".5", "5."), not both. A second sign, as in "+-5", is
    // refused here because it stays in the whole part.
    if ((whole.isEmpty() && fraction.isEmpty()) || ! whole.containsOnly ("0123456789") || ! fraction.containsOnly ("0123456789"))
        return std::nullopt;
    // Zeros past the cents carry no value: "12.3400" becomes "12.34", while "12.345" keeps three
    // digits and is refused below.
    while (fraction.length() > 2 && fraction.endsWithChar ('0'))
        fraction = fraction.dropLastCharacters (1);
    // Leading zeros go first so that they don't count towards the 15 digits, a limit that keeps
    // the multiplication by 100 within 64 bits.
    whole = whole.trimCharactersAtStart ("0");
    if (fraction.length() > 2 || whole.length() > 15)
        return std::nullopt;
    // Padding makes a single digit tenths: "12.5" gives 1200 + 50 = 1250.
    const auto hundredths = whole.getLargeIntValue() * 100 + (fraction + "00").substring (0, 2).getLargeIntValue();
    // A minus is refused only on a value other than zero, so "-0.00" reads as zero.
    if (negative && hundredths != 0)
        return std::nullopt;
    return Amount::fromHundredths (hundredths);
}

std::optional<Moment> Moment::read (const juce::String& written, bool withTime)
{
    const auto text = written.trim();
    Moment m;
    if (text.length() < 10 || text[4] != '-' || text[7] != '-' || ! text.substring (0, 4).containsOnly ("0123456789"))
        return std::nullopt;
    m.year = text.substring (0, 4).getIntValue();
    m.month = twoDigits (text, 5);
    m.day = twoDigits (text, 8);
    int at = 10;
    if (withTime)
    {
        if (text.length() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':')
            return std::nullopt;
        m.hour = twoDigits (text, 11);
        m.minute = twoDigits (text, 14);
        m.second = twoDigits (text, 17);
        at = 19;
        // Fractions of a second are skipped, not rounded, but a point needs at least one digit
        // after it.
        if (at < text.length() && text[at] == '.')
        {
            ++at;
            const int digitsFrom = at;
            while (at < text.length() && juce::CharacterFunctions::isDigit (text[at]))
                ++at;
            if (at == digitsFrom)
                return std::nullopt;
        }
    }
    const auto zone = text.substring (at);
    if (zone == "Z")
        m.hasOffset = true;
    else if (zone.isNotEmpty())
    {
        // The sign covers hours and minutes alike: "-05:30" gives -330. Any other trailing text is
        // refused, including a time after the day when only a date is asked for.
        const int h = twoDigits (zone, 1), mins = twoDigits (zone, 4);
        if (zone.length() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || h < 0 || h > 14 || mins < 0 || mins > 59)
            return std::nullopt;
        m.hasOffset = true;
        m.offsetMinutes = (zone[0] == '-' ? -1 : 1) * (h * 60 + mins);
    }
    static constexpr int kDays[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (m.year % 4 == 0 && m.year % 100 != 0) || m.year % 400 == 0;
    // The month's range is tested before it indexes kDays. February has 29 there, so the leap test
    // must follow: 1900-02-29 is refused, 2000-02-29 passes.
    if (m.year < 1 || m.month < 1 || m.month > 12 || m.day < 1 || m.day > kDays[m.month - 1] || (m.month == 2 && m.day == 29 && ! leap)
        || m.hour < 0 || m.hour > 23 || m.minute < 0 || m.minute > 59 || m.second < 0 || m.second > 59)
        return std::nullopt;
    return m;
}

std::tm Moment::asFields() const
{
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return fields;
}

Moment Moment::local (bool withTime) const
{
    if (! hasOffset || ! withTime)
        return *this;
    auto fields = asFields();
    // timegm takes the fields as UTC, so the offset is subtracted: 10:00 at +02:00 is 08:00 UTC.
    const std::time_t utc = timegm (&fields) - (std::time_t) offsetMinutes * 60;
    std::tm here {};
    localtime_r (&utc, &here);
    // The result carries no offset, so moving it again changes nothing.
    Moment m;
    m.year = here.tm_year + 1900;
    m.month = here.tm_mon + 1;
    m.day = here.tm_mday;
    m.hour = here.tm_hour;
    m.minute = here.tm_min;
    m.second = here.tm_sec;
    return m;
}

juce::String Moment::greenwichText() const
{
    auto fields = asFields();
    // Lets mktime work out whether summer time applies; the zero left by asFields would declare
    // standard time.
    fields.tm_isdst = -1;
    const std::time_t utc = hasOffset ? timegm (&fields) - (std::time_t) offsetMinutes * 60 : mktime (&fields);
    std::tm there {};
    gmtime_r (&utc, &there);
    return juce::String::formatted ("%04d-%02d-%02d %02d:%02d:%02d", there.tm_year + 1900, there.tm_mon + 1, there.tm_mday,
                                    there.tm_hour, there.tm_min, there.tm_sec);
}

juce::String Moment::dayText() const { return juce::String::formatted ("%04d-%02d-%02d", year, month, day); }

juce::String Moment::dateTimeText() const { return dayText() + juce::String::formatted (" %02d:%02d:%02d", hour, minute, second); }
} // namespace vindoro::statement
