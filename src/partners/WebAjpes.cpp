#include "partners/WebAjpes.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/OutsideText.h"
#include "core/MyExceptions.h"
#include "platform/HeldFolder.h"
#include "platform/TlsTrust.h"
#include "platform/TransferReason.h"

#include <atomic>
#include <memory>
#include <string>
#include <sys/stat.h>

using vindoro::vlog;

namespace
{
std::atomic<int> connectMs { WebAjpes::kConnectTimeOutMs };
std::atomic<int> transferMs { WebAjpes::kTransferTimeOutMs };

const char* const kTransferFailed = "Error: Sending the message to Ajpes server failed!";
const char* const kNoXPathContext = "Error: unable to create new XPath context";
const char* const kXPathFailed = "Error: unable to evaluate xpath expression ";
const char* const kNoReplyFolder = "Error: the setting xml_ajpes_reply_dir is empty!";
const char* const kReplyFolderNotMade = "Error: the folder of the setting xml_ajpes_reply_dir cannot be created!";
const char* const kReplyFolderNotFullPath = "Error: the setting xml_ajpes_reply_dir must name its folder with the full path:";
const char* const kReasonFolderRefused = "ajpes_reason_folder_refused";
const char* const kReasonCookieRefused = "ajpes_reason_cookie_refused";
const char* const kNotHttps = "curl_easy_perform() failed: the address of the Ajpes server must begin with https://";
const char* const kOtherHost = "curl_easy_perform() failed: the log-in was redirected to another host: ";
const char* const kCaFileMissing = "WARNING: the trusted certificates file does not exist, the system's CAs alone vouch: ";

// Why a transfer failed, as the user reads it after the transfer text (translation keys; a value
// such as a status code follows its key): libcurl's own text is English and technical.
const char* const kReasonNotHttps = "ajpes_reason_not_https";
const char* const kReasonBadAddress = "ajpes_reason_bad_address";
const char* const kReasonTimeout = "ajpes_reason_timeout";
const char* const kReasonNoHost = "ajpes_reason_no_host";
const char* const kReasonNoConnection = "ajpes_reason_no_connection";
const char* const kReasonTls = "ajpes_reason_tls";
const char* const kReasonBroken = "ajpes_reason_broken";
const char* const kReasonTooLarge = "ajpes_reason_too_large";
const char* const kReasonRedirects = "ajpes_reason_redirects";
const char* const kReasonOtherHost = "ajpes_reason_other_host";
const char* const kReasonHttp = "ajpes_reason_http";
const char* const kReasonTransfer = "ajpes_reason_transfer";

juce::StringArray transferReason (CURLcode result, const juce::String& address = {})
{
    static const vindoro::platform::TransferReasonKeys keys { .notHttps = kReasonNotHttps,
                                                              .badAddress = kReasonBadAddress,
                                                              .timeout = kReasonTimeout,
                                                              .noHost = kReasonNoHost,
                                                              .noConnection = kReasonNoConnection,
                                                              .tls = kReasonTls,
                                                              .broken = kReasonBroken,
                                                              .tooLarge = kReasonTooLarge,
                                                              .redirects = kReasonRedirects,
                                                              .other = kReasonTransfer };
    return vindoro::platform::transferReason (result, keys, address);
}

/** The transfer text with its reason, each part after a "*", as the look-ups' callers translate
    part by part; the technical cause has gone to the log already. */
[[noreturn]] void throwTransferFailure (const juce::StringArray& reason)
{
    throw myexceptions::curlException (juce::String (kTransferFailed) + "*" + reason.joinIntoString ("*"));
}

// recover, no error reports, no warnings
constexpr int kHtmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

struct ReplyBuffer
{
    std::string bytes;
    bool tooLarge = false;
};

bool isRedirect (long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// An address as libcurl's own parser reads it, the parser the transfers use.
struct ParsedUrl
{
    CURLU* handle = curl_url();
    ~ParsedUrl() { curl_url_cleanup (handle); }

    bool has (CURLUPart part) const
    {
        char* text = nullptr;
        const bool found = curl_url_get (handle, part, &text, 0) == CURLUE_OK && text != nullptr;
        curl_free (text);
        return found;
    }

    juce::String get (CURLUPart part, unsigned int flags = 0) const
    {
        char* text = nullptr;
        if (curl_url_get (handle, part, &text, flags) != CURLUE_OK || text == nullptr)
            return {};
        const auto value = juce::String::fromUTF8 (text);
        curl_free (text);
        return value;
    }
};

// Scheme, host and port of an address as libcurl itself reads it when it connects (the scheme's
// own port when none is written). Empty for an address it cannot read, and for one that names a
// user, a password or log-in options: libcurl takes what stands before an "@" for those and
// connects to the host after it, so "https://<register>:@<other host>/" leads elsewhere.
juce::String originOf (const juce::String& url)
{
    ParsedUrl parsed;
    if (parsed.handle == nullptr || curl_url_set (parsed.handle, CURLUPART_URL, url.trim().toRawUTF8(), 0) != CURLUE_OK)
        return {};
    if (parsed.has (CURLUPART_USER) || parsed.has (CURLUPART_PASSWORD) || parsed.has (CURLUPART_OPTIONS))
        return {};
    const auto host = parsed.get (CURLUPART_HOST);
    if (host.isEmpty())
        return {};
    return parsed.get (CURLUPART_SCHEME).toLowerCase() + "://" + host.toLowerCase() + ":"
           + parsed.get (CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

juce::String setting (const char* key)
{
    if (auto* settings = getUserSettings())
        return settings->getValue (key, {});
    return {};
}

juce::String percentByte (unsigned char byte)
{
    return "%" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
}

struct HeaderList
{
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all (list); }
};

struct XPathContext
{
    xmlXPathContextPtr context = nullptr;
    xmlXPathObjectPtr result = nullptr;
    ~XPathContext()
    {
        if (result != nullptr)
            xmlXPathFreeObject (result);
        if (context != nullptr)
            xmlXPathFreeContext (context);
    }
};

// Keeps libxml2's XPath complaints in the program's log instead of standard error.
void logXPathError (void*, xmlErrorPtr error)
{
    if (error != nullptr && error->message != nullptr)
        vlog ("WebAjpes::setData", juce::String ("XPath: ") + juce::String::fromUTF8 (error->message).trimEnd());
}

/** A value for an exception's text, where a "*" would start the next part. */
juce::String shownPart (const juce::String& text) { return text.replaceCharacter ('*', '_'); }

/** Whether anything, a link or a pipe included, has the name `file`. */
bool somethingNamed (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

size_t WriteMemoryCallback (void* data, size_t size, size_t count, void* userp)
{
    const size_t n = size * count;
    auto* buffer = static_cast<ReplyBuffer*> (userp);
    // A page of the register is some kilobytes; a reply that never ends must not fill the memory.
    if (buffer->bytes.size() + n > (size_t) WebAjpes::kMaxReplyBytes)
    {
        buffer->tooLarge = true;
        return 0;
    }
    try
    {
        buffer->bytes.append (static_cast<const char*> (data), n);
    }
    catch (const std::bad_alloc&)
    {
        vlog ("WriteMemoryCallback", "not enough memory (realloc returned NULL)");
        return 0;
    }
    return n;
}
} // namespace

//==============================================================================
void WebAjpes::setTimeOuts (int newConnectMs, int newTransferMs)
{
    connectMs = newConnectMs;
    transferMs = newTransferMs;
}

int WebAjpes::connectTimeOutMs() { return connectMs; }
int WebAjpes::transferTimeOutMs() { return transferMs; }

WebAjpes::WebAjpes()
{
    // A path or an address saved with a blank at its end names nothing; the password is taken whole.
    replyDir = setting ("xml_ajpes_reply_dir").trim();
    password = setting ("ajpes_password");
    username = setting ("ajpes_username");
    baseUrl = setting ("ajpes_url").trim();
    caFile = setting ("trusted_certificates_file").trim();

    // Every path is appended with its own "/": a stored address ending in one would ask for "//".
    while (baseUrl.endsWithChar ('/'))
        baseUrl = baseUrl.dropLastCharacters (1);

    // A name without its full path would be read from whatever folder the program was started in,
    // where anybody may have put a CA that vouches for a server of theirs: the password goes nowhere.
    if (caFile.isNotEmpty() && ! vindoro::platform::isFullPath (caFile))
    {
        vlog ("WebAjpes::WebAjpes", "ERROR: the trusted certificates file is not named with its full path: " + caFile);
        throw myexceptions::AjpesException (myexceptions::myException::merge (vindoro::platform::kCaFileNotFullPath, caFile));
    }
    // One another could have put where it is would let them choose whom the password goes to.
    if (caFile.isNotEmpty())
        trustedCas = vindoro::platform::TrustedCas::read (caFile);
    if (trustedCas.failure() == vindoro::platform::TrustedCas::Failure::refused)
    {
        vlog ("WebAjpes::WebAjpes", "ERROR: the trusted certificates file is not used: " + trustedCas.why());
        // Each part translated on its own; a name with "*" in it must not split the message further.
        juce::String shown (vindoro::platform::kCaFileRefused);
        for (const auto& part : trustedCas.whyParts())
            shown << "*" << part.replaceCharacter ('*', '_');
        throw myexceptions::AjpesException (shown);
    }

    // Without a folder the cookie would be written to "/ajpes_cookie" at the root; without its
    // full path, into whatever folder the program was started in.
    if (replyDir.isEmpty())
        throw myexceptions::AjpesException (kNoReplyFolder);
    if (! juce::File::isAbsolutePath (replyDir))
    {
        vlog ("WebAjpes::WebAjpes", "ERROR: the reply folder is not named with its full path: " + replyDir);
        throw myexceptions::AjpesException (myexceptions::myException::merge (kReplyFolderNotFullPath, shownPart (replyDir)));
    }
    // The log-in is read back from this folder by the next client and sent with the user's name:
    // the folder is checked by the rule it is read back by before anything goes. A fresh
    // installation names a folder nobody made yet: it is made, the user's alone.
    const juce::File folder (replyDir);
    if (const auto checked = HeldFolder::check (folder, HeldFolder::Use::readBack); checked.kind != HeldFolder::Made::Kind::made)
    {
        vlog ("WebAjpes::WebAjpes", "ERROR: the reply folder " + replyDir + " is not used: " + checked.why);
        if (checked.kind == HeldFolder::Made::Kind::failed)
            throw myexceptions::AjpesException (kReplyFolderNotMade);
        throw myexceptions::AjpesException (juce::StringArray { kReasonFolderRefused, shownPart (replyDir), shownPart (checked.why) }
                                                .joinIntoString ("*"));
    }
    cookieFile = folder.getChildFile (kCookieFileName).getFullPathName();
    readCookies();

    vlog ("WebAjpes::WebAjpes", "Initializing CURL");
    curl = curl_easy_init();
    if (curl == nullptr)
        throw myexceptions::curlException ("Cannot initialize CURL!");

    // libcurl's verbose trace would carry the password and the session cookie to standard error.
    curl_easy_setopt (curl, CURLOPT_VERBOSE, 0L);
    // The register is a public site that the system's CAs vouch for. The settings' CA file holds
    // what the fiscal connection trusts alone, the tax service's CA: here it is trusted beside the
    // system's, never in their place, or the register would be unreachable.
    if (caFile.isNotEmpty() && trustedCas.failure() == vindoro::platform::TrustedCas::Failure::missing)
        vlog ("WebAjpes::WebAjpes", kCaFileMissing + caFile);
    vindoro::platform::trustSystemAnd (curl, trustedCas);
    curl_easy_setopt (curl, CURLOPT_AUTOREFERER, 1L);
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (curl, CURLOPT_MAXREDIRS, (long) kMaxRedirects);
    // TLS only, redirects included: the log-in's password and the session cookie travel here.
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt (curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt (curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) kMaxReplyBytes);

    // libcurl would open the cookie file by its name, following a link and waiting on a pipe: the
    // cookie engine starts empty and is given the lines read above, and the cookies are written
    // back by writeCookies, never by libcurl.
    curl_easy_setopt (curl, CURLOPT_COOKIEFILE, "");
    for (const auto& line : juce::StringArray::fromLines (keptCookies))
        // A cookie line has its fields apart by tabs; a line without one is a comment, or a word
        // libcurl would take for a command ("ALL", "FLUSH", "RELOAD").
        if (line.containsChar ('\t'))
            curl_easy_setopt (curl, CURLOPT_COOKIELIST, line.toRawUTF8());
    keptCookies.clear();
}

void WebAjpes::readCookies()
{
    const juce::File cookie (cookieFile);
    juce::String why;
    const auto bytes = HeldFolder::readFrom (cookie.getParentDirectory(), cookie.getFileName(), kMaxCookieBytes, &why);
    if (bytes.has_value())
    {
        keptCookies = bytes->toString();
        return;
    }
    if (! somethingNamed (cookie))
        return;
    // Another could have put it there, or the log-in it keeps was never this client's to read:
    // sent with the user's name, it would choose the session the user works in.
    vlog ("WebAjpes::readCookies", "ERROR: the kept log-in " + cookieFile + " is not read: " + why);
    throw myexceptions::AjpesException (juce::StringArray { kReasonCookieRefused, shownPart (cookieFile), shownPart (why) }.joinIntoString ("*"));
}

void WebAjpes::writeCookies()
{
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo (curl, CURLINFO_COOKIELIST, &cookies) != CURLE_OK)
    {
        vlog ("WebAjpes::writeCookies", "ERROR: libcurl gave no cookies to keep");
        return;
    }
    std::string text = "# Netscape HTTP Cookie File\n";
    for (auto* c = cookies; c != nullptr; c = c->next)
        text.append (c->data).append ("\n");
    curl_slist_free_all (cookies);
    const juce::File cookie (cookieFile);
    const auto written = HeldFolder::writeInto (cookie.getParentDirectory(), cookie.getFileName(), text.data(), text.size(), true, 0600,
                                                HeldFolder::Use::readBack);
    if (written.kind != HeldFolder::Made::Kind::made)
        vlog ("WebAjpes::writeCookies", "ERROR: the log-in is not kept in " + cookieFile + ": " + written.why);
}

WebAjpes::~WebAjpes()
{
    vlog ("WebAjpes::~WebAjpes", "Shutting down curl");
    if (curl != nullptr)
    {
        writeCookies();
        curl_easy_cleanup (curl);
    }
    if (doc != nullptr)
        xmlFreeDoc (doc);
}

//==============================================================================
void WebAjpes::login()
{
    vlog ("WebAjpes::login", "inside");
    const auto url = baseUrl + "/MDScripts/ajax.asp?method=checkuser";
    // Escaped, so that a password holding "&", "+" or "=" arrives whole.
    const auto body = "uporabnik=" + escapeQueryValue (username) + "&geslo=" + escapeQueryValue (password);
    // libcurl would post the form, password and all, again wherever a 307 or 308 points: the
    // log-in follows its redirects here, and only on the register's own host.
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 0L);
    followingByHand = true;
    try
    {
        auto target = url;
        bool posting = true;
        for (int hop = 0;; ++hop)
        {
            redirectTarget.clear();
            if (posting)
                post (body, target);
            else
                get (target);
            if (redirectTarget.isEmpty())
                break;
            if (hop >= kMaxRedirects)
            {
                vlog ("WebAjpes::sendMessage", juce::String ("curl_easy_perform() failed: ") + curl_easy_strerror (CURLE_TOO_MANY_REDIRECTS));
                throwTransferFailure (transferReason (CURLE_TOO_MANY_REDIRECTS));
            }
            if (! isSameOrigin (url, redirectTarget))
            {
                vlog ("WebAjpes::sendMessage", kOtherHost + redirectTarget);
                throwTransferFailure ({ kReasonOtherHost });
            }
            posting = posting && (redirectStatus == 307 || redirectStatus == 308);
            curl_easy_setopt (curl, CURLOPT_REFERER, target.toRawUTF8());
            target = redirectTarget;
        }
    }
    catch (...)
    {
        endFollowingByHand();
        throw;
    }
    endFollowingByHand();
    vlog ("WebAjpes::login", "exit");
}

void WebAjpes::logout()
{
    vlog ("WebAjpes::logout", "inside");
    get (baseUrl + "/login/logout.asp");
    vlog ("WebAjpes::logout", "exit");
}

void WebAjpes::endFollowingByHand()
{
    // The pages after the log-in follow their redirects as libcurl does, with its own Referer.
    followingByHand = false;
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (curl, CURLOPT_REFERER, nullptr);
}

void WebAjpes::refuseWithoutTls (const juce::String& url)
{
    if (url.trimStart().startsWithIgnoreCase ("http://"))
    {
        vlog ("WebAjpes::sendMessage", kNotHttps);
        throwTransferFailure ({ kReasonNotHttps });
    }
}

void WebAjpes::get (const juce::String& url)
{
    vlog ("WebAjpes::get", "inside");
    refuseWithoutTls (url);
    curl_easy_setopt (curl, CURLOPT_URL, url.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_HTTPGET, 1L);
    runWithHeaders();
    vlog ("WebAjpes::get", "exit");
}

void WebAjpes::post (const juce::String& data, const juce::String& url)
{
    vlog ("WebAjpes::post", "inside");
    refuseWithoutTls (url);
    const std::string body = data.toStdString(); // must outlive the transfer
    curl_easy_setopt (curl, CURLOPT_URL, url.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_POST, 1L);
    curl_easy_setopt (curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE, (long) body.size());
    runWithHeaders();
    vlog ("WebAjpes::post", "exit");
}

void WebAjpes::runWithHeaders()
{
    HeaderList headers;
    for (auto& header : requestHeaders())
        headers.list = curl_slist_append (headers.list, header.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headers.list);
    try
    {
        sendMessage();
    }
    catch (...)
    {
        curl_easy_setopt (curl, CURLOPT_HTTPHEADER, nullptr);
        throw;
    }
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, nullptr);
}

juce::StringArray WebAjpes::requestHeaders()
{
    return { "Accept: text/xml", "Content-Type: application/x-www-form-urlencoded; charset=utf-8",
             "Accept-Charset: utf-8" };
}

void WebAjpes::sendMessage()
{
    ReplyBuffer buffer;
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, WriteMemoryCallback);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &buffer);

    vlog ("WebAjpes::sendMessage", "Sending data!");
    curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT_MS, (long) connectMs.load());
    curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, (long) transferMs.load());
    juce::String failure;
    juce::StringArray reason;
    const CURLcode res = curl_easy_perform (curl);
    if (buffer.tooLarge || res == CURLE_FILESIZE_EXCEEDED)
    {
        failure = "curl_easy_perform() failed: the reply is larger than " + juce::String (kMaxReplyBytes) + " bytes";
        reason = transferReason (CURLE_FILESIZE_EXCEEDED);
    }
    else if (res != CURLE_OK)
    {
        failure = juce::String ("curl_easy_perform() failed: ") + curl_easy_strerror (res);
        char* tried = nullptr;
        curl_easy_getinfo (curl, CURLINFO_EFFECTIVE_URL, &tried);
        reason = transferReason (res, tried != nullptr ? juce::String::fromUTF8 (tried) : juce::String());
    }
    else
    {
        long code = 0;
        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &code);
        char* location = nullptr;
        if (followingByHand && isRedirect (code) && curl_easy_getinfo (curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK
            && location != nullptr)
        {
            // The caller decides whether to follow; the page before stays in place.
            redirectTarget = juce::String::fromUTF8 (location);
            redirectStatus = code;
            curl_easy_setopt (curl, CURLOPT_WRITEDATA, nullptr);
            return;
        }
        if (code != 200)
        {
            failure = "curl_easy_perform() failed: http error code = " + juce::String ((juce::int64) code);
            reason = { kReasonHttp, juce::String ((juce::int64) code) };
        }
    }
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, nullptr);

    if (failure.isNotEmpty())
    {
        vlog ("WebAjpes::sendMessage", failure);
        throwTransferFailure (reason);
    }

    auto* parsed = htmlReadDoc (reinterpret_cast<const xmlChar*> (buffer.bytes.c_str()), nullptr, "utf-8", kHtmlOptions);
    if (doc != nullptr)
        xmlFreeDoc (doc);
    doc = parsed;
    vlog ("WebAjpes::sendMessage", "Message sent/received successfully!");
}

void WebAjpes::setData (const juce::String& xpath)
{
    vlog ("WebAjpes::setData", "inside");
    XPathContext x;
    // libxml2 makes a context on no document as well, and searching it would read a null tree.
    if (doc != nullptr)
        x.context = xmlXPathNewContext (doc);
    if (x.context == nullptr)
    {
        vlog ("WebAjpes::setData", kNoXPathContext);
        throw myexceptions::AjpesException (kNoXPathContext);
    }
    x.context->error = logXPathError;

    x.result = xmlXPathEvalExpression (reinterpret_cast<const xmlChar*> (xpath.toRawUTF8()), x.context);
    if (x.result == nullptr)
    {
        vlog ("WebAjpes::setData", kXPathFailed + xpath);
        throw myexceptions::AjpesException (kXPathFailed + xpath);
    }

    read_xpath_nodes (x.result->nodesetval);
    vlog ("WebAjpes::setData", "end of setData");
}

//==============================================================================
juce::String WebAjpes::escapeQueryValue (const juce::String& text)
{
    juce::String out;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto byte = static_cast<unsigned char> (*p);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || juce::String ("_-.*!'()").containsChar ((juce::juce_wchar) byte))
            out << (char) byte;
        else
            out << percentByte (byte);
    }
    return out;
}

juce::String WebAjpes::escapeQueryText (const juce::String& text)
{
    juce::String out;
    const auto trimmed = text.trim(); // the raw pointer below must not outlive the trimmed copy
    for (auto* p = trimmed.toRawUTF8(); *p != 0; ++p)
    {
        const auto byte = static_cast<unsigned char> (*p);
        if (byte <= 0x20 || byte >= 0x7F)
            out << percentByte (byte);
        else
            out << (char) byte;
    }
    return out;
}

bool WebAjpes::isSameOrigin (const juce::String& address, const juce::String& target)
{
    const auto origin = originOf (address);
    return origin.isNotEmpty() && origin == originOf (target);
}

juce::String WebAjpes::nodeText (xmlNodePtr node)
{
    if (node == nullptr)
        return {};
    auto* content = xmlNodeGetContent (node);
    if (content == nullptr)
        return {};
    // A page is outside text: what would hide, steer or smear it never reaches a list or a form.
    const auto text = plainOutsideText (juce::String::fromUTF8 (reinterpret_cast<const char*> (content)));
    xmlFree (content);
    return text;
}
