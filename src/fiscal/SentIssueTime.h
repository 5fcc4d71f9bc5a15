#pragma once
// The issue time a verified document's fiscal message carried, read from what every workstation
// shares: the QR digits of its fuinvoice row carry it to the second. The message file in this
// workstation's folder of filled messages is only a witness, and the source for rows whose digits
// do not carry it (written by older versions), read back only when it is whole.
#include <juce_core/juce_core.h>

class SqlitetoXml;

namespace vindoro::fiscal
{
/** An issue time in the message's form (local "%Y-%m-%dT%H:%M:%S"), or why there is none. */
struct SentIssueTime
{
    juce::String text;
    juce::String problem;   // a translation key, empty when the time is known
};

/** Why a row has no issue time: not in its QR digits (an older version's row), and no message
    file of it in this workstation's folder. */
constexpr const char* kIssueTimeNotStored = "ReferenceIssueTime_NotStored";

/** The issue time 60 QR digits carry (positions 48 to 59, "%y%m%d%H%M%S") in the message's form;
    empty unless they are 60 digits whose check digit holds and whose time is a time. */
juce::String issueTimeInQRDigits (const juce::String& digits);

/** The issue time the message of fuinvoice row `rowId` carried: from the row's QR digits; from
    its stored message file in `filledDir` only when the digits do not carry it. A file that says
    otherwise than the digits is logged and overruled. */
SentIssueTime issueTimeAsSent (SqlitetoXml& db, int rowId, const juce::String& filledDir);
} // namespace vindoro::fiscal
