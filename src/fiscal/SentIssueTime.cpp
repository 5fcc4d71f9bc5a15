/*
 * Finds the issue time by two routes and lets the database win. issueTimeAsSent fetches the QR
 * digits and the message id of one row, has the digits checked and decoded, and reads the message
 * file in either case, so that a disagreement is logged even when the digits suffice. Both helpers
 * answer a failure with an empty string, and the result carries a problem key only when both come
 * back empty.
 */
#include "fiscal/SentIssueTime.h"

#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "fiscal/InvoiceRequestCheck.h"
#include "platform/HeldFolder.h"

namespace vindoro::fiscal
{
namespace
{
const char* const kSentTimeLog = "fiscal::issueTimeAsSent";
constexpr int kQRDigitCount = 60, kQRTimeAt = 47, kQRTimeLength = 12;

/** The fu:IssueDateTime of a stored message, empty when the file is missing, is not whole or has
    no such element. Read once from a folder of the user's alone, only up to the size of a message,
    and parsed strictly before it is read. */
juce::String issueTimeInMessageFile (const juce::String& filledDir, const juce::String& messageId)
{
    // The id becomes a file name, so one with a slash or backslash, which could lead out of
    // filledDir, is refused. Without a usable name the default File stands in; it does not exist,
    // and the next test ends the search.
    const bool named = messageId.isNotEmpty() && ! messageId.containsAnyOf ("/\\") && juce::File::isAbsolutePath (filledDir);
    const auto file = named ? juce::File (filledDir).getChildFile (messageId + ".xml") : juce::File();
    if (! file.existsAsFile())
        return {};
    juce::String refused;
    const auto bytes = HeldFolder::readFrom (file.getParentDirectory(), file.getFileName(), (size_t) kMaxKeptMessageBytes, &refused);
    if (! bytes.has_value())
    {
        vindoro::vlog (kSentTimeLog, "ERROR: sporocilo " + file.getFullPathName() + " ni prebrano: " + refused);
        return {};
    }
    const auto text = bytes->toString();
    if (const auto why = whyNotStrictlyWhole (text); ! why.isEmpty())
    {
        vindoro::vlog (kSentTimeLog, "ERROR: sporocilo " + file.getFullPathName() + " ni celo: " + why.joinIntoString (" "));
        return {};
    }
    const auto envelope = juce::parseXML (text);
    // Names are matched with their prefixes as written, while the request is the first child of
    // the body whatever its name. A missing step leaves a null that the later ones pass on.
    auto* body = envelope != nullptr ? envelope->getChildByName ("soapenv:Body") : nullptr;
    auto* request = body != nullptr ? body->getFirstChildElement() : nullptr;
    auto* invoice = request != nullptr ? request->getChildByName ("fu:Invoice") : nullptr;
    auto* issued = invoice != nullptr ? invoice->getChildByName ("fu:IssueDateTime") : nullptr;
    return issued != nullptr ? issued->getAllSubText().trim() : juce::String();
}
} // namespace

juce::String issueTimeInQRDigits (const juce::String& digits)
{
    if (digits.length() != kQRDigitCount || ! digits.containsOnly ("0123456789"))
        return {};
    int sum = 0;
    // The last digit must equal the sum of the other 59 modulo 10: a sum of 214 needs a final 4.
    for (int i = 0; i < kQRDigitCount - 1; ++i)
        sum += digits[i] - '0';
    if (sum % 10 != digits[kQRDigitCount - 1] - '0')
        return {};
    // The offset counts from zero. For example, "240229143005" becomes "2024-02-29T14:30:05".
    const auto t = digits.substring (kQRTimeAt, kQRTimeAt + kQRTimeLength);
    const auto field = [&t] (int at) { return t.substring (at, at + 2); };
    const int month = field (2).getIntValue(), day = field (4).getIntValue();
    if (month < 1 || month > 12 || day < 1 || day > 31 || field (6).getIntValue() > 23 || field (8).getIntValue() > 59
        || field (10).getIntValue() > 59)
        return {};
    // The digits keep two of the year's; every message of this program was sent in this century.
    return "20" + field (0) + "-" + field (2) + "-" + field (4) + "T" + field (6) + ":" + field (8) + ":" + field (10);
}

SentIssueTime issueTimeAsSent (SqlitetoXml& db, int rowId, const juce::String& filledDir)
{
    const auto id = juce::String (rowId);
    // Trimmed because a blank around the stored digits would fail the length test. The id joined
    // into the SQL is the decimal form of an int, so it adds nothing but a number.
    const auto fromDigits = issueTimeInQRDigits (db.sqlQueryStringNoLog ("SELECT QR FROM fuinvoice WHERE id=" + id).trim());
    const auto messageId = db.sqlQueryStringNoLog ("SELECT m.uuid FROM fuinvoice AS f INNER JOIN fumessage AS m ON m.id = f.mesid "
                                                   "WHERE f.id=" + id);
    const auto fromFile = issueTimeInMessageFile (filledDir, messageId);
    if (fromDigits.isNotEmpty())
    {
        // The times are compared as text, so one in the file with a fraction or a zone suffix
        // counts as different too.
        if (fromFile.isNotEmpty() && fromFile != fromDigits)
            vindoro::vlog (kSentTimeLog, "WARNING: sporocilo " + messageId + " vrstice " + id + " ima cas izdaje " + fromFile
                                     + ", baza " + fromDigits + ": velja baza");
        return { fromDigits, {} };
    }
    if (fromFile.isNotEmpty())
    {
        vindoro::vlog (kSentTimeLog, "vrstica " + id + " nima casa izdaje v QR, vzet iz sporocila " + messageId);
        return { fromFile, {} };
    }
    vindoro::vlog (kSentTimeLog, "ERROR: vrstica " + id + " nima casa izdaje ne v QR ne v sporocilu '" + messageId + "' v " + filledDir);
    return { {}, kIssueTimeNotStored };
}
} // namespace vindoro::fiscal
