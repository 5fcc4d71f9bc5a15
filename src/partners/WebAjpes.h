#pragma once
// One HTTPS client of the business register's web application: logs in to the register account
// of the settings, fetches pages, parses each reply as HTML and hands the nodes an XPath picks to
// its subclass. Lives for one look-up; the log-in travels between clients in a cookie file that a
// client reads on its first transfer and writes when it is destroyed. Main thread only.
#include <curl/curl.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include "platform/TlsTrust.h"

#include <juce_core/juce_core.h>

class WebAjpes
{
public:
    /** Time-outs a client is built with unless a test has shortened them (setTimeOuts). */
    static constexpr int kConnectTimeOutMs = 10000;
    static constexpr int kTransferTimeOutMs = 30000;
    /** The time-outs of every transfer started from now on, by any client (any thread may set
        them: a test's stand-in shortens the one transfer it holds back). */
    static void setTimeOuts (int connectMs, int transferMs);
    static int connectTimeOutMs();
    static int transferTimeOutMs();

    /** Redirects followed for one transfer, each to https only; the log-in's only to the origin of
        ajpes_url (isSameOrigin). */
    static constexpr int kMaxRedirects = 5;
    /** A reply longer than this ends the transfer with its failure text. */
    static constexpr int kMaxReplyBytes = 4 * 1024 * 1024;

    /** The file the log-in cookie lives in, inside the folder of xml_ajpes_reply_dir. */
    static constexpr const char* kCookieFileName = "ajpes_cookie";

    /** Reads the settings and prepares the transfer handle. Throws curlException when libcurl
        gives no handle, AjpesException when no reply folder is set or it cannot be created. */
    WebAjpes();
    virtual ~WebAjpes();

    /** Receives the nodes of the last setData (null or empty when nothing matched). */
    virtual void read_xpath_nodes (xmlNodeSetPtr nodes) = 0;

    /** Posts the log-in form; the register's answer shows only in the cookie it sets. A redirect
        is followed on the register's own host only. */
    void login();
    void logout();
    void get (const juce::String& url);
    void post (const juce::String& data, const juce::String& url);
    /** Runs the prepared transfer; any failure or an answer other than 200 throws curlException
        with the transfer text and, after a "*", why (a translation key, then any value). */
    void sendMessage();
    /** Evaluates the expression on the last page and passes the nodes to read_xpath_nodes. */
    void setData (const juce::String& xpath);

    const juce::String& getBaseUrl() const { return baseUrl; }
    const juce::String& getCookieFile() const { return cookieFile; }
    xmlDocPtr getDocument() const { return doc; }

    /** The headers every request carries, in the order they are sent. */
    static juce::StringArray requestHeaders();
    /** A text as a query value: letters, digits and _-.*!'() stay, every other UTF-8 byte
        becomes %XX (upper-case hexadecimal). */
    static juce::String escapeQueryValue (const juce::String& text);
    /** A query text taken as it is, trimmed, with blanks, control and non-ASCII bytes as %XX. */
    static juce::String escapeQueryText (const juce::String& text);
    /** Whether `target` leads to the scheme, host and port of `address` as the transfer reads
        them; never for an address that carries a user name or password. */
    static bool isSameOrigin (const juce::String& address, const juce::String& target);
    /** The node's text content as UTF-8, untrimmed, made plain as every outside text is
        (plainOutsideText: a control or a line break a blank); empty for a null node. */
    static juce::String nodeText (xmlNodePtr node);

protected:
    xmlDocPtr doc = nullptr;
    CURL* curl = nullptr;
    juce::String username;
    juce::String password;
    juce::String cookieFile;
    juce::String replyDir;
    juce::String baseUrl;
    /** trusted_certificates_file: CAs the register's certificate may chain to beside the system's. */
    juce::String caFile;
    /** Its certificates, as read once when the client was made (the handle trusts them). */
    vindoro::platform::TrustedCas trustedCas;

private:
    void runWithHeaders();
    /** Throws the transfer text, the reason in the log, for an address without TLS. */
    void refuseWithoutTls (const juce::String& url);
    void endFollowingByHand();

    // While the log-in follows its redirects itself: where the last answer pointed, and its status.
    bool followingByHand = false;
    juce::String redirectTarget;
    long redirectStatus = 0;

    JUCE_DECLARE_NON_COPYABLE (WebAjpes)
};
