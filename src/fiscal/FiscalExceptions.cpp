/*
 * Logs the translated message during construction, so derived exceptions get it through their base
 * constructor, while the defaulted copy constructors skip it.
 */
#include "fiscal/FiscalExceptions.h"

#include "core/Log.h"

namespace myexceptions
{
FursException::FursException (const juce::String& message) : myException (message)
{
    // The prefix counts towards the length limit, because the cut follows the joining.
    vindoro::vlog ("myexceptions::FursException::FursException",
                   ("FursException:" + translateMessage (message)).substring (0, vindoro::kMaxLogMessageLength));
}

ERacunException::ERacunException (const juce::String& message) : myException (message)
{
    vindoro::vlog ("myexceptions::ERacunException::ERacunException",
                   translateMessage (message).substring (0, vindoro::kMaxLogMessageLength));
}
} // namespace myexceptions
