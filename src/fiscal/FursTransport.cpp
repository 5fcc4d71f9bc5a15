// Posting a signed fiscal message, taking in its reply and keeping the outcome in fumessage.
#include "fiscal/Furs.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "core/MyExceptions.h"
#include "core/OutsideText.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "fiscal/FiscalExceptions.h"
#include "fiscal/XmlNodes.h"
#include "platform/FileReplace.h"
#include "platform/HeldFolder.h"
#include "platform/TlsTrust.h"
#include "platform/TransferReason.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <regex>

using fiscalxml::firstElementChild;
using fiscalxml::isElement;
using fiscalxml::textOf;

namespace
{
const char* const kSend = "Furs::sendMessage";
const char* const kErrors = "Furs::checkErrors";
const char* const kSendFailed = "Error: Sending the message to Furs server failed!";
const char* const kNoSignedMessage = "Error: the signed message cannot be read: ";
const char* const kCannotSaveReply = "Error: cannot save reply from server to file ";
const char* const kReplyNotKeptShown = "Error: The reply from Furs server cannot be kept!";
const char* const kInsideTransaction = "Error: A message to Furs server cannot be sent inside a database transaction!";
const char* const kReplyFailed = "Error in reply from Furs server!";
const char* const kNoResponse = "no response element";
const char* const kStoringFailed = "Error: storing the verified reply failed";
const char* const kStoringFailedShown = "Error: Storing the verified reply from Furs server failed!";
const char* const kNotHttps = "Error: the address of the Furs server must begin with https://";
const char* const kTrustedNotFullPath = "Error: the trusted certificates file is not named with its full path: ";
const char* const kReplyCaNotFullPath = "Error: the CA certificate is not named with its full path: ";
const char* const kReplyCaUnreadable = "Error: the CA certificate cannot be used: ";
const char* const kTrustedUnusable = "Error: the trusted certificates file cannot be used: ";
const char* const kOtherMessage = "Error: the reply answers another message";
const char* const kOtherKind = "Error: the reply answers another kind of message";
const char* const kNotUuid = "Error: the reply's UniqueInvoiceID is not a UUID";
const char* const kNotDateTime = "Error: the reply's DateTime is not a date and time";

// Why an exchange failed, as the user reads it (translation keys).
const char* const kReasonNotHttps = "furs_reason_not_https";
const char* const kReasonNoMessage = "furs_reason_no_message";
const char* const kReasonTimeout = "furs_reason_timeout";
const char* const kReasonNoHost = "furs_reason_no_host";
const char* const kReasonNoConnection = "furs_reason_no_connection";
const char* const kReasonTls = "furs_reason_tls";
const char* const kReasonCaFile = "furs_reason_tls_ca_file";
const char* const kReasonNoReplyCa = "furs_reason_no_ca";
const char* const kReasonServerUntrusted = "furs_reason_server_untrusted";
const char* const kReasonBroken = "furs_reason_broken";
const char* const kReasonTooLarge = "furs_reason_too_large";
const char* const kReasonHttp = "furs_reason_http";
const char* const kReasonTransfer = "furs_reason_transfer";
const char* const kReasonRefused = "furs_reason_refused";
const char* const kReasonUnreadable = "furs_reason_unreadable";
const char* const kReasonNotAnAnswer = "furs_reason_not_an_answer";
const char* const kReasonBadValues = "furs_reason_bad_values";
const char* const kReasonReplyNotKept = "furs_reason_reply_not_kept";

/** Why a transfer failed, by libcurl's result. The file of trusted CAs, and a server none of them
    vouches for, each say so; a refused scheme, a bad address and redirects are not told apart. */
juce::StringArray transferReason (CURLcode result)
{
    static const vindoro::platform::TransferReasonKeys keys { .timeout = kReasonTimeout,
                                                              .noHost = kReasonNoHost,
                                                              .noConnection = kReasonNoConnection,
                                                              .caFile = kReasonCaFile,
                                                              .serverUntrusted = kReasonServerUntrusted,
                                                              .tls = kReasonTls,
                                                              .broken = kReasonBroken,
                                                              .tooLarge = kReasonTooLarge,
                                                              .other = kReasonTransfer };
    return vindoro::platform::transferReason (result, keys);
}

struct ReplyBuffer
{
    std::string bytes;
    bool tooLarge = false;
};

size_t writeMemoryCallback (void* contents, size_t size, size_t count, void* userData)
{
    const size_t total = size * count;
    auto* buffer = static_cast<ReplyBuffer*> (userData);
    // A reply is some kilobytes; one that never ends must not fill the memory and the disk.
    if (buffer->bytes.size() + total > (size_t) Furs::kMaxReplyBytes)
    {
        buffer->tooLarge = true;
        return 0;
    }
    try
    {
        buffer->bytes.append (static_cast<const char*> (contents), total);
    }
    catch (const std::bad_alloc&)
    {
        vindoro::vlog ("WriteMemoryCallback", "not enough memory (realloc returned NULL)");
        return 0;
    }
    return total;
}

struct HeaderList
{
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all (list); }
};

xmlNode* firstChild (xmlNode* parent, const char* localName, const char* nsUri)
{
    for (auto* child = parent != nullptr ? parent->children : nullptr; child != nullptr; child = child->next)
        if (isElement (child, localName, nsUri))
            return child;
    return nullptr;
}

// The forms the service's schema gives the values a reply carries. A signed reply is still data
// for the database, the log and the windows: a value of another form is refused, not stored.

// 8-4-4-4-12 hexadecimal digits.
bool isUuid (const juce::String& text)
{
    if (text.length() != 36)
        return false;
    for (int i = 0; i < 36; ++i)
    {
        const auto c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23 ? c != '-' : juce::CharacterFunctions::getHexDigitValue (c) < 0)
            return false;
    }
    return true;
}

// YYYY-MM-DDThh:mm:ss, then at most a fraction of up to nine digits and a zone (Z or +hh:mm).
bool isDateTime (const juce::String& text)
{
    static const std::regex form (R"(([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(\.[0-9]{1,9})?(Z|[+-]([0-9]{2}):([0-9]{2}))?)");
    const auto bytes = text.toStdString();
    std::smatch m;
    if (bytes.size() > 40 || ! std::regex_match (bytes, m, form))
        return false;
    const auto number = [&m] (int i) { return m[(size_t) i].matched ? std::stoi (m[(size_t) i].str()) : 0; };
    const int year = number (1), month = number (2), day = number (3);
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1] + (month == 2 && leap ? 1 : 0) && number (4) < 24
           && number (5) < 60 && number (6) < 60 && number (9) <= 14 && number (10) < 60;
}
/** The caller's hook in the transaction that stores a verified reply: false or an exception
    undoes all of it. */
bool callerAgrees (const std::function<bool()>& onVerified)
{
    try
    {
        return ! onVerified || onVerified();
    }
    catch (const std::exception& e)
    {
        vindoro::vlog (kSend, "ERROR: storing the verified reply threw: " + juce::String::fromUTF8 (e.what()));
        return false;
    }
}
} // namespace

juce::String withReason (const juce::String& shown, const juce::StringArray& reason)
{
    auto text = shown;
    for (const auto& part : reason)
    {
        // Cut before it is cleaned: a value may be a message of any length.
        text << "*" << plainOutsideText (part.substring (0, 500)).replaceCharacter ('*', ' ');
    }
    return text;
}

std::optional<Furs::Unsendable> Furs::whyNotSendable() const
{
    if (! url.trim().startsWithIgnoreCase ("https://"))
        return Unsendable { { kReasonNotHttps }, kNotHttps };
    // Named without its full path, a CA file would be read from whatever folder the program was
    // started in, where anybody may have put a CA of their own; one another could have put where
    // it is would let them choose whom the program believes. Either is named with why.
    using Failure = vindoro::platform::TrustedCas::Failure;
    for (const auto* cas : { &tlsCas, &replyCas })
    {
        if (cas->isUsable())
            continue;
        const auto* key = cas == &tlsCas ? kReasonCaFile : kReasonNoReplyCa;
        if (cas->failure() == Failure::notFullPath)
            return Unsendable { { key }, (cas == &tlsCas ? kTrustedNotFullPath : kReplyCaNotFullPath) + cas->file() };
        juce::StringArray reason (key);
        reason.addArray (cas->whyParts());
        return Unsendable { reason, (cas == &tlsCas ? kTrustedUnusable : kReplyCaUnreadable) + cas->why() };
    }
    return std::nullopt;
}

juce::String Furs::unsendableText (const Unsendable& why) { return withReason (kSendFailed, why.reason); }

juce::StringArray Furs::requestHeaders() const
{
    return { "Accept: text/xml", "Content-Type: text/xml; charset=utf-8", "Cache-Control: no-cache",
             "Pragma: no-cache", soapAction };
}

void Furs::sendMessage (std::function<bool()> onVerified)
{
    vindoro::vlog (kSend, "here");
    // The row this message journals must already be committed, and the exchange may take its
    // full time limit: nothing may hold the database meanwhile.
    if (DbConnection::transactionDepth() > 0)
        throw myexceptions::FursException (kInsideTransaction);

    // A message that cannot go, or whose answer could not be proven, stays here: the service would
    // register what the program then could not store.
    if (const auto why = whyNotSendable())
    {
        vindoro::vlog (kSend, "ERROR: " + why->journalText);
        journal (opombaUpdate (why->journalText));
        throw myexceptions::curlException (unsendableText (*why));
    }
    replyBytes = postMessage (readSignedMessage());
    // The service has answered and may have registered the message: what it answered is checked
    // and stored from these bytes whether or not its file could be kept.
    saveReply (replyBytes);
    checkReturnSignature();
    replyVerified();
    storeVerifiedReply (onVerified);
    if (! replyNotKept.isEmpty())
        vindoro::vlog (kSend, "WARNING: the EOR is stored, the reply is not kept: " + replyNotKept.joinIntoString (" "));
    vindoro::vlog (kSend, "Message sent/received successfully!");
}

juce::String Furs::getReplyNotKept() const
{
    return replyNotKept.isEmpty() ? juce::String() : withReason (kReplyNotKeptShown, replyNotKept);
}

juce::StringArray Furs::whyReplyNotKept() const
{
    auto why = replyNotKept;
    why.removeString (kReasonReplyNotKept);
    return why;
}

std::string Furs::readSignedMessage()
{
    // Only the message as signed here is sent, never what its file holds by now.
    if (signedMessage.empty())
    {
        const auto text = kNoSignedMessage + signedFile;
        vindoro::vlog (kSend, "ERROR: " + text);
        journal (opombaUpdate (text));
        throw myexceptions::curlException (withReason (kSendFailed, { kReasonNoMessage }));
    }
    return signedMessage;
}

std::string Furs::postMessage (const std::string& body)
{
    ReplyBuffer reply;
    HeaderList headers;
    juce::StringArray reason;
    try
    {
        curl_easy_setopt (curl, CURLOPT_POST, 1L);
        curl_easy_setopt (curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE, (long) body.size());
        for (auto& line : requestHeaders())
            headers.list = curl_slist_append (headers.list, line.toRawUTF8());
        curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headers.list);
        curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, writeMemoryCallback);
        curl_easy_setopt (curl, CURLOPT_WRITEDATA, &reply);

        const auto result = curl_easy_perform (curl);
        // One exchange a message: neither the password nor the key is needed again.
        forgetSecrets();
        reason = transferReason (reply.tooLarge ? CURLE_FILESIZE_EXCEEDED : result);
        if (reply.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            throw myexceptions::curlException ("curl_easy_perform() failed: the reply is larger than "
                                               + juce::String (kMaxReplyBytes) + " bytes");
        if (result != CURLE_OK)
            throw myexceptions::curlException (juce::String ("curl_easy_perform() failed: ") + curl_easy_strerror (result));

        std::fprintf (stderr, "curl_easy_perform(): %i %s\n", 0, curl_easy_strerror (CURLE_OK));
        long status = 0;
        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200)
        {
            reason = { kReasonHttp, juce::String ((juce::int64) status) };
            std::fprintf (stderr, "http error: %li\n", status);
            throw myexceptions::curlException ("curl_easy_perform() failed: http error code = " + juce::String ((juce::int64) status));
        }
    }
    catch (const myexceptions::curlException& e)
    {
        const auto text = juce::String::fromUTF8 (e.what());
        vindoro::vlog (kSend, text);
        journal (opombaUpdate (text));
        throw myexceptions::curlException (withReason (kSendFailed, reason));
    }
    return std::move (reply.bytes);
}

void Furs::saveReply (const std::string& reply)
{
    replyFile = replyDir + "/" + messageId + "_reply.xml";
    // The message's record, and what a re-send reads should the answer not be stored now. The
    // checks read the bytes that came, never this file.
    HeldFolder::Made saved { HeldFolder::Made::Kind::failed, juce::String (FileReplace::kNotWritten) + "*" + replyFile };
    if (juce::File::isAbsolutePath (replyFile))
        saved = HeldFolder::writeInto (juce::File (replyFile).getParentDirectory(), juce::File (replyFile).getFileName(), reply.data(),
                                       reply.size(), true, 0600, HeldFolder::Use::readBack);
    if (saved.kind != HeldFolder::Made::Kind::made)
    {
        const auto why = saved.kind == HeldFolder::Made::Kind::refused ? juce::StringArray { kReasonFolderRefused, saved.why }
                                                                       : juce::StringArray::fromTokens (saved.why, "*", "");
        // Thrown away, the reply would take its EOR with it, and the invoice would be sent again.
        vindoro::vlog (kSend, juce::String ("ERROR: ") + kCannotSaveReply + replyFile + ": " + why.joinIntoString (" "));
        replyNotKept = { kReasonReplyNotKept, replyFile };
        replyNotKept.addArray (why);
    }
}

namespace
{
std::function<void (const juce::File&)> replyVerifiedHook;
} // namespace

void Furs::setReplyVerifiedHook (std::function<void (const juce::File&)> hook) { replyVerifiedHook = std::move (hook); }

void Furs::replyVerified() const
{
    if (replyVerifiedHook && replyNotKept.isEmpty() && juce::File::isAbsolutePath (replyFile))
        replyVerifiedHook (juce::File (replyFile));
}

void Furs::storeVerifiedReply (const std::function<bool()>& onVerified)
{
    // What the reply check stores, the "OK" and the caller's verified status: all or nothing.
    std::exception_ptr checkFailure;
    bool stored = false;
    {
        DbTransaction transaction;
        journalReplay.clear();
        keepingJournalForReplay = true;
        try
        {
            checkReply();
        }
        catch (...)
        {
            checkFailure = std::current_exception();
        }
        keepingJournalForReplay = false;

        if (checkFailure == nullptr && transaction.isActive()
            && db != nullptr && db->sqlQueryNA ("UPDATE fumessage SET opomba='OK' WHERE id=" + juce::String (mesid) + ";"))
            stored = callerAgrees (onVerified) && transaction.commit();
        if (! stored)
            transaction.rollback();
    }

    if (checkFailure != nullptr)
    {
        // The check's own records were undone with the transaction; each goes in again on its own.
        for (auto& sql : journalReplay)
            if (db != nullptr)
                db->sqlQueryNA (sql);
        journalReplay.clear();
        std::rethrow_exception (checkFailure);
    }
    if (! stored)
        storingFailed();
}

juce::String Furs::expectedResponse() const
{
    // The SOAP action names the service's operation, and with it the reply it answers with.
    return soapAction.trim().endsWith ("/invoices/register") ? "BusinessPremiseResponse" : "InvoiceResponse";
}

void Furs::storingFailed()
{
    // The disk's or another workstation's lock's reason is taken before the journal's own write,
    // which forgets what it does not meet itself, and named in the text on every thread.
    const auto reasons = DbTransaction::takeReasons();
    vindoro::vlog (kSend, withReason (kStoringFailed, reasons));
    journal (opombaUpdate (kStoringFailed));
    throw myexceptions::FursException (withReason (kStoringFailedShown, reasons));
}

void Furs::checkErrors()
{
    struct DocumentDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
    juce::StringArray reason { kReasonNotAnAnswer };
    try
    {
        xmlResetLastError();
        std::unique_ptr<xmlDoc, DocumentDeleter> document (
            xmlReadMemory (replyBytes.data(), (int) replyBytes.size(), replyFile.toRawUTF8(), nullptr, XML_PARSE_NONET));
        xmlNode* root = document != nullptr ? xmlDocGetRootElement (document.get()) : nullptr;
        if (root == nullptr)
        {
            const auto* error = xmlGetLastError();
            const auto why = error != nullptr && error->message != nullptr ? juce::String::fromUTF8 (error->message).trim()
                                                                           : juce::String ("empty reply");
            reason = { kReasonUnreadable };
            throw myexceptions::FursException ("error getting xml from file: " + why);
        }

        // Found by namespace, whatever prefixes the service writes.
        xmlNode* response = firstElementChild (firstChild (root, "Body", kSoapNamespace));
        if (response == nullptr || response->ns == nullptr || ! xmlStrEqual (response->ns->href, BAD_CAST kFursNamespace))
            throw myexceptions::FursException (juce::String ("error getting xml from file: ") + kNoResponse);

        // A signed reply proves who wrote it, not what it answers: a replayed or mixed-up one is
        // refused before anything of it is stored.
        xmlNode* header = firstChild (response, "Header", kFursNamespace);
        if (textOf (firstChild (header, "MessageID", kFursNamespace)).trim() != messageId)
            throw myexceptions::FursException (kOtherMessage);
        if (! xmlStrEqual (response->name, BAD_CAST expectedResponse().toRawUTF8()))
            throw myexceptions::FursException (kOtherKind);

        xmlNode* dateTime = firstChild (header, "DateTime", kFursNamespace);
        reason = { kReasonBadValues };
        if (dateTime != nullptr && ! isDateTime (textOf (dateTime).trim()))
            throw myexceptions::FursException (kNotDateTime);
        for (auto* child = response->children; child != nullptr; child = child->next)
            if (isElement (child, "UniqueInvoiceID", kFursNamespace) && ! isUuid (textOf (child).trim()))
                throw myexceptions::FursException (kNotUuid);
        if (dateTime != nullptr)
            journal ("UPDATE fumessage SET datetime_r='" + sqlEscape (fromFursDateTime (textOf (dateTime).trim()))
                     + "' WHERE id=" + juce::String (mesid) + ";");

        if (xmlNode* error = firstChild (response, "Error", kFursNamespace))
        {
            const auto code = textOf (firstChild (error, "ErrorCode", kFursNamespace));
            const auto message = textOf (firstChild (error, "ErrorMessage", kFursNamespace));
            vindoro::vlog (kErrors, "Error in xml reply:" + code);
            vindoro::vlog (kErrors, "Error in xml reply:" + message);
            reason = { kReasonRefused, code + ": " + message };
            refusedByService = true;
            throw myexceptions::FursException ("Error in xml reply: " + code + ": " + message);
        }
        vindoro::vlog (kErrors, "reply is ok!");
    }
    catch (const myexceptions::FursException& e)
    {
        if (! journal (opombaUpdate (juce::String::fromUTF8 (e.what()))))
            vindoro::vlog (kErrors, "ERROR Cannot update fumessage with Error message!");
        throw myexceptions::FursException (withReason (kReplyFailed, reason));
    }
}
