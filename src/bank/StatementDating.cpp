#include "bank/StatementDating.h"
#include "bank/BookedEntries.h"
#include "core/DateTime.h"

using juce::String;

namespace
{
/** The day after `day` ("%Y-%m-%d"), as the program counts a calendar day. */
String nextDay (const String& day)
{
    DateTime date;
    date = day.substring (0, 10);
    return date.toSqlNextDayStart().substring (0, 10);
}

/** The first day of the statement's period, which it is stored and shown under, so that a month
    is listed under its first day, not under the day before's closing it opens with: its period's
    (FrToDt); else the day its balances open it on, the opening balance's day or the day after the
    day before's closing (PRCD) while that is not after its closing balance's day and its first
    booking day (a bank may date that balance on the statement's own day: the balance's day then);
    else `read`, the day it was read under. */
String firstDayOf (const Banka::Statement& statement, bool opensWithPrevious, const String& read)
{
    const auto period = booked::periodDaysOf (statement);
    if (period.from.isNotEmpty())
        return period.from;
    if (! statement.opening || statement.openingDay.isEmpty())
        return read;
    if (! opensWithPrevious)
        return statement.openingDay;
    const auto next = nextDay (statement.openingDay);
    const auto notAfter = [&next] (const String& day) { return day.isEmpty() || next <= day; };
    return notAfter (statement.closingDay) && notAfter (statement.firstBooked) ? next : statement.openingDay;
}
} // namespace

namespace vindoro::statement
{
void dateStatement (Banka::Statement& statement, bool opensWithPrevious)
{
    const auto read = statement.datum.substring (0, 10);
    const auto first = firstDayOf (statement, opensWithPrevious, read);
    const auto after = opensWithPrevious && statement.periodFrom.isEmpty() && statement.openingDay.isNotEmpty() ? nextDay (statement.openingDay) : String();
    statement.earlierDay = read.isNotEmpty() && read != first ? read : after != first ? after : String();
    if (read.isNotEmpty() && first.isNotEmpty() && first != read)
        statement.datum = first + " 00:00:00";
    // One text for all the entries: a statement may hold hundreds of thousands.
    const auto day = statement.datum.substring (0, 10);
    for (auto& item : statement.items)
    {
        if (item.valueDay.isEmpty() && item.bookingDay.isEmpty() && item.day == read && first.isNotEmpty())
            item.day = first;
        item.statementDay = day;
    }
}
} // namespace vindoro::statement
