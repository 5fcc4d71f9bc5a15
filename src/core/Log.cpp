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
    formatting cost more than the rest of the line. Kept as the bytes a line starts with. */
const std::string& currentStamp()
{
    thread_local juce::int64 second = std::numeric_limits<juce::int64>::min();
    thread_local std::string stamp;
    const auto now = juce::Time::getCurrentTime();
    const auto ms = now.toMilliseconds();
    const auto thisSecond = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    if (thisSecond != second || stamp.empty())
    {
        stamp = logTimeStamp (now).toStdString();
        second = thisSecond;
    }
    return stamp;
}

/** Writes the stamp, the method and `text` (already within the limit) as one line, put together
    in one buffer of the thread's, which a walk writing a line per movement reuses. */
void writeLine (const juce::String& method, std::string_view text)
{
    thread_local std::string line;
    line.clear();
    line.append (currentStamp()).append (" <").append (method.toRawUTF8(), method.getNumBytesAsUTF8()).append ("> ").append (text);
    juce::Logger::writeToLog (juce::String::fromUTF8 (line.data(), (int) line.size()));
}
} // namespace

void vlog (const juce::String& method, const juce::String& message)
{
    // A text of no more bytes than the limit has no more characters either, and is not walked
    // character by character to be cut.
    if (const auto bytes = message.getNumBytesAsUTF8(); bytes <= (size_t) kMaxLogMessageLength)
        return writeLine (method, { message.toRawUTF8(), bytes });
    const auto cut = message.substring (0, kMaxLogMessageLength);
    writeLine (method, { cut.toRawUTF8(), cut.getNumBytesAsUTF8() });
}

void vlog (const juce::String& method, const LogLine& message)
{
    writeLine (method, message.view());
}
} // namespace vindoro
