// The one mapping of libcurl's results to the reasons an HTTPS client shows, through what it does:
// each kind of failure a transfer meets, made for real against the loopback stand-ins, ends in the
// box the person reads with its own reason, in the shipped Slovenian, for both clients that map
// their transfers' results: the business register's look-up (the text the party editor's register
// button shows) and the exchange with the fiscal service (the text an invoice's or a premise's
// window shows, the exception's parts translated one by one).
#include "core/MyExceptions.h"
#include "partners/AjpesLookup.h"
#include "partners/AjpesRegisterFixture.h"
#include "partners/WebAjpes.h"
#include "platform/HeldFolder.h"
#include "platform/TlsTrust.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"
#include "support/FiscalTestPki.h"
#include "support/TestSupport.h"

#include "fiscal/FiscalTestParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace
{
using vtest::AjpesStandIn;
using vtest::FiscalStandIn;
using vtest::HttpsStandIn;
using Reply = HttpsStandIn::Reply;

/** The shipped Slovenian texts in force while it lives, as start-up loads them. */
struct InSlovenian
{
    InSlovenian()
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    ~InSlovenian() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

/** A host that no resolver knows, refused before any question leaves the machine: a label longer
    than a name may hold, under the name reserved for names that do not exist. */
juce::String unknownHost()
{
    return "https://" + juce::String::repeatedString ("a", 64) + ".invalid";
}

/** A port of the loopback address nothing listens on. */
const char* const kNothingListening = "https://127.0.0.1:1";

/** What a failed transfer's box must say: the client's transfer text, then the reason (a key of the
    language files, checked to be translated) and the value that follows it, if any. */
juce::String box (const char* transferText, const char* reasonKey, const juce::String& value = {})
{
    EXPECT_NE (TRANS (reasonKey), juce::String (reasonKey)) << reasonKey << " has no Slovenian text";
    return TRANS (transferText) + " " + TRANS (reasonKey) + (value.isNotEmpty() ? " " + value : juce::String());
}

/** An answer the stand-in gives to every request of its handler's path. */
std::function<Reply (const HttpsStandIn::Request&)> answering (const Reply& reply)
{
    return [reply] (const HttpsStandIn::Request&) { return reply; };
}

Reply cutShort()
{
    Reply r { 200, std::string (4096, 'x') };
    r.cutShort = true;
    return r;
}

Reply withoutEnd()
{
    Reply r;
    r.streamedBytes = (size_t) WebAjpes::kMaxReplyBytes + 64 * 1024;
    return r;
}

/** A status line no HTTP client reads as one. */
Reply noHttp()
{
    return { 99, "?" };
}

class TransferReason : public vtest::AjpesRegisterTest
{
protected:
    InSlovenian slovenian;
};

const char* const kRegisterTransfer = "Error: Sending the message to Ajpes server failed!";

TEST_F (TransferReason, EveryFailureOfARegisterSearchShowsItsReason)
{
    HttpsStandIn plain (HttpsStandIn::Transport::plain);
    vtest::TempFolder other;
    HttpsStandIn::makeCertificate (other.file ("cert.pem"), other.file ("key.pem"));
    struct Case
    {
        const char* name;
        std::function<void (AjpesStandIn&, juce::PropertiesFile&)> arrange;
        juce::String shown;
    };
    const Case cases[] = {
        { "nothing listens at the address", [] (auto&, auto& s) { s.setValue ("ajpes_url", kNothingListening); },
          box (kRegisterTransfer, "ajpes_reason_no_connection") },
        { "no such host", [] (auto&, auto& s) { s.setValue ("ajpes_url", unknownHost()); }, box (kRegisterTransfer, "ajpes_reason_no_host") },
        { "no answer in time", [] (auto& r, auto&) { r.inject (AjpesStandIn::kSearch, AjpesStandIn::Fault::hold); },
          box (kRegisterTransfer, "ajpes_reason_timeout") },
        { "a certificate none of the trusted CAs vouches for",
          [&] (auto&, auto& s) { s.setValue ("trusted_certificates_file", other.file ("cert.pem").getFullPathName()); },
          box (kRegisterTransfer, "ajpes_reason_tls") },
        { "a server that speaks no TLS", [&] (auto&, auto& s) { s.setValue ("ajpes_url", "https://127.0.0.1:" + juce::String (plain.port())); },
          box (kRegisterTransfer, "ajpes_reason_tls") },
        { "a reply broken off", [] (auto& r, auto&) { r.web.handle ("GET", AjpesStandIn::kSearch, answering (cutShort())); },
          box (kRegisterTransfer, "ajpes_reason_broken") },
        { "a reply without end", [] (auto& r, auto&) { r.web.handle ("GET", AjpesStandIn::kSearch, answering (withoutEnd())); },
          box (kRegisterTransfer, "ajpes_reason_too_large") },
        { "redirects without end",
          [] (auto& r, auto&) {
              r.web.handle ("GET", AjpesStandIn::kSearch, answering (Reply { 302, "", "text/html", { { "Location", AjpesStandIn::kSearch } } }));
          },
          box (kRegisterTransfer, "ajpes_reason_redirects") },
        { "an HTTP error", [] (auto& r, auto&) { r.inject (AjpesStandIn::kSearch, AjpesStandIn::Fault::error500); },
          box (kRegisterTransfer, "ajpes_reason_http", "500") },
        { "an address without TLS", [] (auto&, auto& s) { s.setValue ("ajpes_url", "http://127.0.0.1:1"); },
          box (kRegisterTransfer, "ajpes_reason_not_https") },
        { "a page moved to an address without TLS",
          [] (auto& r, auto&) {
              r.web.handle ("GET", AjpesStandIn::kSearch, answering (Reply { 302, "", "text/html", { { "Location", "http://127.0.0.1:1/" } } }));
          },
          box (kRegisterTransfer, "ajpes_reason_not_https") },
        { "no address", [] (auto&, auto& s) { s.setValue ("ajpes_url", ""); }, box (kRegisterTransfer, "ajpes_reason_bad_address") },
        // The address is https: libcurl's result for a refused scheme is not the reason here.
        { "a reply that is no HTTP", [] (auto& r, auto&) { r.web.handle ("GET", AjpesStandIn::kSearch, answering (noHttp())); },
          box (kRegisterTransfer, "ajpes_reason_transfer", juce::String ((int) CURLE_UNSUPPORTED_PROTOCOL)) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AjpesStandIn fresh;
        fresh.serveOneCompany();
        vtest::TempFolder folder;
        fresh.configure (settings.user(), folder.get());
        c.arrange (fresh, settings.user());
        const auto outcome = AjpesLookup::search ({});
        EXPECT_FALSE (outcome.found());
        EXPECT_EQ (outcome.error, c.shown);
    }
}

const char* const kFiscalTransfer = "Error: Sending the message to Furs server failed!";

TEST (TransferReasonFiscal, EveryFailureOfAnExchangeWithTheFiscalServiceShowsItsReason)
{
    VTEST_CONFORMANCE_FILE (fiscalSchema, "furs/FiscalVerificationSchema.xsd");
    InSlovenian slovenian;
    vtest::FiscalWork fiscal;
    FiscalStandIn service, untrusted (true);
    HttpsStandIn plain (HttpsStandIn::Transport::plain);
    // The service's own certificate and CA, answering what a test asks.
    const auto& pki = vtest::FiscalTestPki::get();
    HttpsStandIn answers (HttpsStandIn::Identity { pki.serverCertificate, pki.serverKey, pki.caCertificate });
    const auto at = [] (const HttpsStandIn& s) { return s.url() + FiscalStandIn::kPath; };
    const auto empty = fiscal.work.file ("empty.pem");
    empty.replaceWithText ({});
    // Files of trusted CAs that cannot be used, each for a reason of its own.
    using vindoro::platform::TrustedCas;
    const auto caText = pki.caCertificate.loadFileAsString();
    const auto openFolder = fiscal.work.file ("odprta");
    openFolder.createDirectory();
    ::chmod (openFolder.getFullPathName().toRawUTF8(), 0777);
    const auto inOpenFolder = openFolder.getChildFile ("cacerts.pem");
    inOpenFolder.replaceWithText (caText);
    const auto othersWrite = fiscal.work.file ("others-write.pem");
    othersWrite.replaceWithText (caText);
    ::chmod (othersWrite.getFullPathName().toRawUTF8(), 0666);
    // One byte more than the largest file of CAs the client reads: its words translated, its number as it is.
    const auto tooLarge = fiscal.work.file ("too-large.pem");
    tooLarge.replaceWithText (caText + juce::String::repeatedString ("#", 4 * 1024 * 1024 + 1 - caText.length()));
    const auto derWithNewline = fiscal.work.file ("ca.der");
    vtest::FiscalTestPki::openssl ("x509 -in '" + pki.caCertificate.getFullPathName() + "' -outform DER -out '" + derWithNewline.getFullPathName() + "'");
    derWithNewline.appendText ("\n");
    const auto cutBlock = fiscal.work.file ("cut.pem");
    cutBlock.replaceWithText (caText + pki.untrustedCaCertificate.loadFileAsString().substring (0, 300));
    const auto pkcs7 = fiscal.work.file ("chain.p7b");
    vtest::FiscalTestPki::openssl ("crl2pkcs7 -nocrl -certfile '" + pki.caCertificate.getFullPathName() + "' -out '" + pkcs7.getFullPathName() + "'");
    const auto serverListed = fiscal.work.file ("server-listed.pem");
    serverListed.replaceWithText (pki.untrustedCaCertificate.loadFileAsString() + pki.serverCertificate.loadFileAsString());
    const auto serverAlone = fiscal.work.file ("server-alone.pem");
    serverAlone.replaceWithText (pki.serverCertificate.loadFileAsString());
    const auto trustedCas = [] (const juce::File& file) {
        return [file] (juce::PropertiesFile& s) { s.setValue ("trusted_certificates_file", file.getFullPathName()); };
    };
    const auto unusable = [] (const juce::File& file, const juce::String& why) {
        return box (kFiscalTransfer, "furs_reason_tls_ca_file", file.getFullPathName() + ": " + why);
    };
    struct Case
    {
        const char* name;
        std::function<void (juce::PropertiesFile&)> arrange;
        juce::String shown;
    };
    const Case cases[] = {
        { "nothing listens at the address", [] (auto& s) { s.setValue ("furs_url", juce::String (kNothingListening) + FiscalStandIn::kPath); },
          box (kFiscalTransfer, "furs_reason_no_connection") },
        { "no such host", [] (auto& s) { s.setValue ("furs_url", unknownHost() + FiscalStandIn::kPath); },
          box (kFiscalTransfer, "furs_reason_no_host") },
        { "no answer in time",
          [&] (auto& s) {
              s.setValue ("furs_timeout_ms", 500);
              service.inject (FiscalStandIn::Fault::hold);
          },
          box (kFiscalTransfer, "furs_reason_timeout") },
        { "a server the trusted CAs do not vouch for", [&] (auto& s) { s.setValue ("furs_url", untrusted.url()); },
          box (kFiscalTransfer, "furs_reason_server_untrusted") },
        { "a file of trusted CAs without one", trustedCas (empty), unusable (empty, TRANS (TrustedCas::kHoldsNoCertificate)) },
        { "a file of trusted CAs in a folder others may write into", trustedCas (inOpenFolder),
          unusable (inOpenFolder, openFolder.getFullPathName() + " " + TRANS (HeldFolder::kOthersRearrange)) },
        { "a file of trusted CAs others may write into", trustedCas (othersWrite), unusable (othersWrite, TRANS (HeldFolder::kOthersMayChange)) },
        { "a file of trusted CAs larger than the client reads", trustedCas (tooLarge),
          unusable (tooLarge, TRANS (HeldFolder::kLargerThan) + " 4194304") },
        { "a file of trusted CAs in DER with a line end after it", trustedCas (derWithNewline),
          unusable (derWithNewline, TRANS (TrustedCas::kBytesAfterDer)) },
        { "a file of trusted CAs whose second block is cut short", trustedCas (cutBlock), unusable (cutBlock, TRANS (TrustedCas::kBlockUnreadable)) },
        { "a file of trusted CAs that holds a PKCS#7 chain", trustedCas (pkcs7), unusable (pkcs7, TRANS (TrustedCas::kHoldsPkcs7)) },
        { "a file of trusted CAs that holds the server's own certificate alone", trustedCas (serverAlone),
          unusable (serverAlone, TRANS (TrustedCas::kHoldsNoCa)) },
        { "a file of trusted CAs that lists the server's own certificate beside another CA", trustedCas (serverListed),
          box (kFiscalTransfer, "furs_reason_server_untrusted") },
        { "a server that speaks no TLS", [&] (auto& s) { s.setValue ("furs_url", "https://127.0.0.1:" + juce::String (plain.port()) + FiscalStandIn::kPath); },
          box (kFiscalTransfer, "furs_reason_tls") },
        { "a reply broken off",
          [&] (auto& s) {
              answers.handle ("POST", FiscalStandIn::kPath, answering (cutShort()));
              s.setValue ("furs_url", at (answers));
          },
          box (kFiscalTransfer, "furs_reason_broken") },
        { "a reply without end", [&] (auto&) { service.inject (FiscalStandIn::Fault::huge); }, box (kFiscalTransfer, "furs_reason_too_large") },
        { "an HTTP error", [&] (auto&) { service.inject (FiscalStandIn::Fault::http500); }, box (kFiscalTransfer, "furs_reason_http", "500") },
        { "an address without TLS", [] (auto& s) { s.setValue ("furs_url", juce::String ("http://127.0.0.1:1") + FiscalStandIn::kPath); },
          box (kFiscalTransfer, "furs_reason_not_https") },
        { "a reply that is no HTTP",
          [&] (auto& s) {
              answers.handle ("POST", FiscalStandIn::kPath, answering (noHttp()));
              s.setValue ("furs_url", at (answers));
          },
          box (kFiscalTransfer, "furs_reason_transfer", juce::String ((int) CURLE_UNSUPPORTED_PROTOCOL)) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& settings = fiscal.settings();
        service.configure (settings, fiscal.work.get());
        settings.removeValue ("furs_timeout_ms");
        service.inject (FiscalStandIn::Fault::none);
        c.arrange (settings);
        const auto thrown = vtest::thrownBySending (fiscal.query);
        // As every window shows an exchange's failure: its parts translated one by one.
        EXPECT_EQ (myexceptions::myException::translateMessage (thrown).trim(), c.shown) << thrown;
    }
}
} // namespace
