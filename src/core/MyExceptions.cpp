/*
 * Builds the exceptions' texts and logs each one as it is constructed. The base constructor writes
 * the translated message first, then the two derived constructors here add a line under their own
 * name.
 */
#include "core/MyExceptions.h"
#include "core/Log.h"

namespace myexceptions
{
myException::myException (const juce::String& message)
    : std::runtime_error (message.toStdString())
{
    vindoro::vlog ("myexceptions::myException::myException", translateMessage (message));
}

juce::String myException::translateMessage (const juce::String& message)
{
    if (message.isEmpty())
        return {};
    juce::String result;
    int start = 0;
    for (;;)
    {
        // Each star ends a part, and the text after the last star is the final one: "a*b" gives "
        // a b" when neither has a translation.
        const int star = message.indexOfChar (start, '*');
        const auto part = star < 0 ? message.substring (start) : message.substring (start, star);
        result << " " << juce::translate (part);
        if (star < 0)
            break;
        start = star + 1;
    }
    return result;
}

juce::String myException::merge (const juce::String& first, const juce::String& second)
{
    // The star is only reported; the joined text then splits into more than two parts.
    if (first.containsChar ('*') || second.containsChar ('*'))
        vindoro::vlog ("myexceptions::myException::merge",
                       "ERROR: messages contains * msg1:" + first + " msg2:" + second);
    return first + "*" + second;
}

AjpesException::AjpesException (const juce::String& message) : myException (message)
{
    vindoro::vlog ("myexceptions::AjpesException::AjpesException", translateMessage (message));
}

BankaException::BankaException (const juce::String& message) : myException (message)
{
    vindoro::vlog ("myexceptions::BankaException::BankaException", "ERROR:" + message);
}
} // namespace myexceptions
