#include "platform/SecretsHeld.h"

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace vindoro::platform
{
namespace
{
std::mutex guard;
int holders = 0;
rlimit savedCore {};
bool coreSaved = false;
int savedDumpable = -1;
} // namespace

SecretsHeld::SecretsHeld()
{
    const std::lock_guard<std::mutex> lock (guard);
    if (holders++ > 0)
        return;
    coreSaved = ::getrlimit (RLIMIT_CORE, &savedCore) == 0;
    // Only the soft limit goes to 0: a hard limit lowered could not be raised again afterwards.
    const rlimit none { 0, coreSaved ? savedCore.rlim_max : 0 };
    ::setrlimit (RLIMIT_CORE, &none);
    savedDumpable = ::prctl (PR_GET_DUMPABLE, 0, 0, 0, 0);
    ::prctl (PR_SET_DUMPABLE, 0, 0, 0, 0);
}

SecretsHeld::~SecretsHeld()
{
    const std::lock_guard<std::mutex> lock (guard);
    if (--holders > 0)
        return;
    if (coreSaved)
        ::setrlimit (RLIMIT_CORE, &savedCore);
    if (savedDumpable >= 0)
        ::prctl (PR_SET_DUMPABLE, savedDumpable, 0, 0, 0);
}

void wipe (void* data, size_t size)
{
    if (data != nullptr && size > 0)
        OPENSSL_cleanse (data, size);
}

SecretText::~SecretText() { wipeNow(); }

void SecretText::take (const juce::String& text)
{
    wipeNow();
    bytes.clear();
    // Sized once, so that no growing leaves an earlier buffer behind unwiped.
    const auto* utf8 = text.toRawUTF8();
    bytes.assign (utf8, std::strlen (utf8));
}

void SecretText::wipeNow() { wipe (bytes.data(), bytes.size()); }
} // namespace vindoro::platform
