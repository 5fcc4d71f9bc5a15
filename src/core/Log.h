#pragma once
// The program's one way of writing a log line: "<date time> <Class::method> message".
// Goes to the framework's current logger (a file logger once start-up made one, else the
// debugger output), so tests can install a logger of their own and read the lines back.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace vindoro
{
/** Formatted messages are cut to this many characters, as every log line of the program is. */
constexpr int kMaxLogMessageLength = 10239;

/** The time prefix of a log line, e.g. "4 Feb 2018 8:50:06pm": the same in every language. */
juce::String logTimeStamp (juce::Time t = juce::Time::getCurrentTime());

/** Writes one line: time stamp, " <", method, "> ", message. */
void vlog (const juce::String& method, const juce::String& message);

class LogLine;
/** Writes one line of a message built in one buffer (always within the limit), without making a
    text of it first. */
void vlog (const juce::String& method, const LogLine& message);

/** A message written into one buffer, for a line written per row of a long walk: a juce::String
    grown piece by piece measures itself again at every piece. A piece that would not fit is left out. */
class LogLine
{
public:
    /** A piece of text; a literal's length is known where it is written. */
    template <size_t N>
    LogLine& operator<< (const char (&piece)[N])
    {
        return append (piece, N - 1);
    }

    LogLine& operator<< (int number)
    {
        char digits[16];
        const auto end = std::to_chars (digits, digits + sizeof (digits), number).ptr;
        return append (digits, (size_t) (end - digits));
    }

    template <typename Tag, int Places>
    LogLine& operator<< (FixedDecimal<Tag, Places> number)
    {
        char digits[FixedDecimal<Tag, Places>::kSqlChars];
        return append (digits, (size_t) number.toSqlChars (digits));
    }

    juce::String text() const { return juce::String::fromUTF8 (buffer, (int) length); }
    std::string_view view() const { return { buffer, length }; }

private:
    LogLine& append (const char* piece, size_t n)
    {
        if (length + n < sizeof (buffer))
        {
            std::memcpy (buffer + length, piece, n);
            length += n;
        }
        return *this;
    }

    char buffer[192];
    size_t length = 0;
};
} // namespace vindoro
