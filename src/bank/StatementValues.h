#pragma once
// The values a bank statement writes in XML Schema's forms: amounts (xs:decimal) and dates and
// moments (xs:date, xs:dateTime with an offset or without), read and checked by hand so that no
// locale and no binary fraction decides them, and moved to the local clock or Greenwich's.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <ctime>
#include <optional>

namespace vindoro::statement
{
/** An amount in any lexical form of xs:decimal (blanks around it, a sign, digits on either side of
    the point, trailing zeros), as long as it is not negative and a whole number of cents. */
std::optional<Amount> parseAmount (const juce::String& written);

/** The fields of an xs:date ("2017-04-01", "2017-04-01+02:00") or xs:dateTime
    ("2017-04-01T10:00:00", with fractions of a second and an offset or "Z"), checked. */
struct Moment
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool hasOffset = false;
    int offsetMinutes = 0;

    /** The moment written in `written`; nothing when it is no valid date (or date and time). */
    static std::optional<Moment> read (const juce::String& written, bool withTime);

    /** The date and time as the C library's broken-down fields (offset not applied). */
    std::tm asFields() const;

    /** A moment with an offset moved to the local clock; one without is local already. A date
        keeps its own day whatever its offset: it names that day. */
    Moment local (bool withTime) const;

    /** The moment on Greenwich's clock ("%Y-%m-%d %H:%M:%S"); one without an offset is on the
        local clock. */
    juce::String greenwichText() const;

    juce::String dayText() const;
    juce::String dateTimeText() const;
};
} // namespace vindoro::statement
