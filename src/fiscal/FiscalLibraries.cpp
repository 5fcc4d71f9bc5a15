#include "fiscal/FiscalLibraries.h"

#include "core/Log.h"

#include <libxml/parser.h>
#include <libxml/xmlversion.h>
#include <libxslt/security.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <openssl/provider.h>
#include <xmlsec/crypto.h>
#include <xmlsec/xmlsec.h>

#include <mutex>
#include <utility>
#include <vector>

namespace vindoro::fiscal
{
namespace
{
const char* const kMethod = "FiscalLibraries::initialise";

// libxml2 older than this mishandles the signature library's canonicalisation of namespaces.
constexpr int kLowestLibxml2 = 20903;

struct State
{
    std::mutex mutex;
    bool ready = false;
    bool failed = false;
    juce::String failure;
    xsltSecurityPrefsPtr securityPrefs = nullptr;
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* standard = nullptr;
    std::vector<std::function<void()>> releases;
};

State& state()
{
    static State s;
    return s;
}

void releaseAll (State& s, bool xmlsecCrypto, bool xmlsec)
{
    if (xmlsecCrypto)
        xmlSecCryptoShutdown();
    if (xmlsec)
    {
        xmlSecCryptoAppShutdown();
        xmlSecShutdown();
    }
    if (s.securityPrefs != nullptr)
    {
        xsltSetDefaultSecurityPrefs (nullptr);
        xsltFreeSecurityPrefs (s.securityPrefs);
        s.securityPrefs = nullptr;
    }
    xsltCleanupGlobals();
    if (s.legacy != nullptr)
        OSSL_PROVIDER_unload (s.legacy);
    if (s.standard != nullptr)
        OSSL_PROVIDER_unload (s.standard);
    s.legacy = s.standard = nullptr;
}

bool fail (State& s, const juce::String& text)
{
    vlog (kMethod, "ERROR: " + text);
    s.failed = true;
    s.failure = text;
    return false;
}
} // namespace

bool FiscalLibraries::initialise()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock (s.mutex);
    if (s.ready)
        return true;
    if (s.failed)
        return false;

    // Old PKCS#12 files are encrypted with RC2 and 3DES, which OpenSSL 3 keeps in its legacy
    // provider; loading one provider by name stops the default one from loading by itself.
    s.legacy = OSSL_PROVIDER_load (nullptr, "legacy");
    s.standard = OSSL_PROVIDER_load (nullptr, "default");
    if (s.standard == nullptr)
    {
        releaseAll (s, false, false);
        return fail (s, "OpenSSL default provider not loaded.");
    }
    if (s.legacy == nullptr)
        vlog (kMethod, "WARNING: OpenSSL legacy provider not loaded; old PKCS#12 files will not open");

    // Outside XML is parsed per document with entities, DTDs and network off; no process-wide
    // default here turns them on for the other users of the parser.
    xmlInitParser();
    if (xmlParserVersion == nullptr || juce::String (xmlParserVersion).getIntValue() < kLowestLibxml2)
    {
        releaseAll (s, false, false);
        return fail (s, "libxml2 is older than 2.9.3.");
    }

    s.securityPrefs = xsltNewSecurityPrefs();
    if (s.securityPrefs == nullptr)
    {
        releaseAll (s, false, false);
        return fail (s, "xslt security preferences not made.");
    }
    for (auto option : { XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                         XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK })
        xsltSetSecurityPrefs (s.securityPrefs, option, xsltSecurityForbid);
    xsltSetDefaultSecurityPrefs (s.securityPrefs);

    if (xmlSecInit() < 0)
    {
        releaseAll (s, false, false);
        return fail (s, "Error: xmlsec initialization failed.");
    }
    if (xmlSecCheckVersionExt (1, 2, 20, xmlSecCheckVersionABICompatible) != 1)
    {
        releaseAll (s, false, true);
        return fail (s, "Error: loaded xmlsec library version is not compatible.");
    }
    if (xmlSecCryptoAppInit (nullptr) < 0 || xmlSecCryptoInit() < 0)
    {
        releaseAll (s, false, true);
        return fail (s, "Error: xmlsec-crypto initialization failed.");
    }
    s.ready = true;
    vlog (kMethod, "INFO: XML signature libraries ready");
    return true;
}

void FiscalLibraries::shutdown()
{
    auto& s = state();
    // Run without the lock: a release may wait for a user that asks whether the libraries are ready.
    std::vector<std::function<void()>> releases;
    {
        std::lock_guard<std::mutex> lock (s.mutex);
        releases.swap (s.releases);
    }
    for (auto& release : releases)
        release();
    std::lock_guard<std::mutex> lock (s.mutex);
    if (s.ready)
    {
        releaseAll (s, true, true);
        // The program's last libxml2 user is gone by now: shutdown runs at the end of the process.
        xmlCleanupParser();
    }
    s.ready = false;
    s.failed = false;
    s.failure.clear();
}

void FiscalLibraries::releaseAtShutdown (std::function<void()> release)
{
    auto& s = state();
    std::lock_guard<std::mutex> lock (s.mutex);
    s.releases.push_back (std::move (release));
}

bool FiscalLibraries::isReady()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock (s.mutex);
    return s.ready;
}

juce::String FiscalLibraries::failureText()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock (s.mutex);
    return s.failure;
}
} // namespace vindoro::fiscal
