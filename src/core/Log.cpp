#include "core/Log.h"

#include "core/TextHelpers.h"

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

/** Whether UTF-8 bytes hold a character a line must not carry as it is (isLayoutControl): a C0
    control, DEL, a C1 control (C2 80..9F), the line or paragraph separator, a bidirectional mark
    (E2 80 8E..8F, D8 9C), embedding, override or isolate (E2 80 A8..AE, E2 81 A6..A9). One pass
    over the bytes, as every line takes it. */
bool holdsControls (std::string_view text)
{
    const auto* b = reinterpret_cast<const unsigned char*> (text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (b[i] < 0x20 || b[i] == 0x7f)
            return true;
        if (b[i] == 0xc2 && i + 1 < n && b[i + 1] >= 0x80 && b[i + 1] < 0xa0)
            return true;
        if (b[i] == 0xd8 && i + 1 < n && b[i + 1] == 0x9c)
            return true;
        if (b[i] == 0xe2 && i + 2 < n
            && ((b[i + 1] == 0x80 && ((b[i + 2] >= 0xa8 && b[i + 2] <= 0xae) || b[i + 2] == 0x8e || b[i + 2] == 0x8f))
                || (b[i + 1] == 0x81 && b[i + 2] >= 0xa6 && b[i + 2] <= 0xa9)))
            return true;
    }
    return false;
}

/** The text with each such character written as an escape (a line break as \n, ESC as \x1B, a
    right-to-left override as \u202E): text from outside (a reply's error message, a file name)
    then cannot write a line that reads as the program's own, nor turn a line around, and what it
    held can still be read. */
juce::String escapeControls (const juce::String& text)
{
    // Gathered as bytes: a text full of such characters grows well beyond its own length.
    std::string out;
    out.reserve (text.getNumBytesAsUTF8() + 16);
    char escape[16];
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto start = p;
        const auto c = p.getAndAdvance();
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            out.append (escape, (size_t) std::snprintf (escape, sizeof (escape), "\\x%02X", (unsigned) c));
        else if (isLayoutControl (c))
            out.append (escape, (size_t) std::snprintf (escape, sizeof (escape), "\\u%04X", (unsigned) c));
        else
            out.append (start.getAddress(), (size_t) (p.getAddress() - start.getAddress()));
    }
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

/** Writes the stamp, the method and the text as one line, put together in one buffer of the
    thread's, which a walk writing a line per movement reuses. */
void emitLine (std::string_view method, std::string_view text)
{
    thread_local std::string line;
    line.clear();
    line.append (currentStamp()).append (" <").append (method).append ("> ").append (text);
    juce::Logger::writeToLog (juce::String::fromUTF8 (line.data(), (int) line.size()));
}

/** Writes one line of `text` (already within the limit); a control character of the method or the
    text is written as its escape, and the text cut to the limit again. */
void writeLine (const juce::String& method, std::string_view text)
{
    const std::string_view methodBytes { method.toRawUTF8(), method.getNumBytesAsUTF8() };
    if (! holdsControls (text) && ! holdsControls (methodBytes))
        return emitLine (methodBytes, text);
    const auto shownMethod = escapeControls (method);
    const auto shown = escapeControls (juce::String::fromUTF8 (text.data(), (int) text.size())).substring (0, kMaxLogMessageLength);
    emitLine ({ shownMethod.toRawUTF8(), shownMethod.getNumBytesAsUTF8() }, { shown.toRawUTF8(), shown.getNumBytesAsUTF8() });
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
