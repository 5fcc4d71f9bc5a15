#include "core/Log.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

namespace vindoro
{
juce::String logTimeStamp (juce::Time t)
{
    // The framework's own form ("4 Feb 2018 8:50:06pm"), written here with the month's English
    // short name: the framework's writer looks the name up in the translation table in force,
    // which made a log read differently per language and cost a search of the whole table per line.
    static constexpr const char* kMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const std::time_t seconds = (std::time_t) (t.toMilliseconds() / 1000 - (t.toMilliseconds() % 1000 < 0 ? 1 : 0));
    std::tm local {};
    if (localtime_r (&seconds, &local) == nullptr)
        return {};
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    std::snprintf (text, sizeof (text), "%d %s %d %d:%02d:%02d%s", local.tm_mday, kMonths[local.tm_mon % 12], local.tm_year + 1900,
                   hour12, local.tm_min, local.tm_sec, local.tm_hour >= 12 ? "pm" : "am");
    return juce::String (text);
}

namespace
{
/** The stamp of the current second, made once per second and thread: a walk over a year's
    movements writes a line per movement, thousands a second, and the stamp's local time and
    formatting cost more than the rest of the line. */
const juce::String& currentStamp()
{
    thread_local juce::int64 second = std::numeric_limits<juce::int64>::min();
    thread_local juce::String stamp;
    const auto now = juce::Time::getCurrentTime();
    const auto ms = now.toMilliseconds();
    const auto thisSecond = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    if (thisSecond != second || stamp.isEmpty())
    {
        stamp = logTimeStamp (now);
        second = thisSecond;
    }
    return stamp;
}
} // namespace

void vlog (const juce::String& method, const juce::String& message)
{
    // Built in one buffer: a walk over a year's movements writes a line per movement.
    // A text of no more bytes than the limit has no more characters either, and is not walked
    // character by character to be cut.
    const auto& stamp = currentStamp();
    const auto text = message.getNumBytesAsUTF8() <= (size_t) kMaxLogMessageLength ? message : message.substring (0, kMaxLogMessageLength);
    const std::string_view pieces[] { { stamp.toRawUTF8(), stamp.getNumBytesAsUTF8() }, " <",
                                      { method.toRawUTF8(), method.getNumBytesAsUTF8() }, "> ",
                                      { text.toRawUTF8(), text.getNumBytesAsUTF8() } };
    std::string line;
    line.reserve (pieces[0].size() + pieces[2].size() + pieces[4].size() + 4);
    for (const auto piece : pieces)
        line.append (piece);
    juce::Logger::writeToLog (juce::String::fromUTF8 (line.data(), (int) line.size()));
}
} // namespace vindoro
