/*
 * Builds a folder holding one CA under the names libcurl looks for, then bind-mounts it over
 * libcurl's built-in CA folder for the length of one call. The paths come from libcurl itself,
 * both when the copies are named and when the mount is made. The mount is seen from the thread
 * that run() starts, not from its caller, so acceptedByDefault() tells of this folder only when
 * called inside the body.
 */
#include "support/SystemCaFolder.h"

#include "support/Conformance.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <thread>

namespace vtest
{
namespace
{
struct Defaults
{
    juce::String folder, bundle;
};

// What this libcurl trusts when a handle names nothing: the folder and the bundle it was built with.
Defaults curlDefaults()
{
    Defaults defaults;
    if (CURL* curl = curl_easy_init())
    {
        char* text = nullptr;
        if (curl_easy_getinfo (curl, CURLINFO_CAPATH, &text) == CURLE_OK && text != nullptr)
            defaults.folder = text;
        text = nullptr;
        if (curl_easy_getinfo (curl, CURLINFO_CAINFO, &text) == CURLE_OK && text != nullptr)
            defaults.bundle = text;
        // The strings belong to the handle: they are copied above, before it goes.
        curl_easy_cleanup (curl);
    }
    return defaults;
}

juce::String subjectHash (const juce::File& ca)
{
    X509* certificate = nullptr;
    if (BIO* bio = BIO_new_file (ca.getFullPathName().toRawUTF8(), "r"))
    {
        certificate = PEM_read_bio_X509 (bio, nullptr, nullptr, nullptr);
        BIO_free (bio);
    }
    if (certificate == nullptr)
        return {};
    char name[16];
    // Eight hex digits, zero-padded: a hash of 0x1a2b3c gives 001a2b3c, and the copy is named
    // 001a2b3c.0.
    std::snprintf (name, sizeof (name), "%08lx", X509_subject_name_hash (certificate));
    X509_free (certificate);
    return name;
}

// Claims the whole body as taken: a smaller count would make libcurl fail the transfer.
size_t ignoreBody (char*, size_t size, size_t count, void*) { return size * count; }
} // namespace

SystemCaFolder::SystemCaFolder (const juce::File& ca)
{
    // The folder form finds a CA by its subject's hash; the bundle is one file of them all.
    ca.copyFileTo (folder.file (subjectHash (ca) + ".0"));
    const auto bundle = curlDefaults().bundle;
    ca.copyFileTo (folder.file (bundle.isNotEmpty() ? juce::File (bundle).getFileName() : juce::String ("ca-certificates.crt")));
}

juce::String SystemCaFolder::run (const std::function<void()>& body) const
{
    const auto defaults = curlDefaults();
    if (defaults.folder.isEmpty() || ! juce::File (defaults.folder).isDirectory())
        return "this libcurl has no built-in folder of CAs";
    // One mount covers both only when the bundle lies directly in the folder.
    if (defaults.bundle.isNotEmpty() && juce::File (defaults.bundle).getParentDirectory() != juce::File (defaults.folder))
        return "this libcurl's bundle " + defaults.bundle + " lies outside its folder " + defaults.folder;

    juce::String whyNot;
    // The namespace is the thread's own: the rest of the test program keeps the machine's view.
    std::thread thread ([&] {
        if (::unshare (CLONE_NEWNS) != 0)
        {
            whyNot = "cannot make a mount namespace: " + juce::String (std::strerror (errno));
            return;
        }
        // Made private first: on a shared mount tree the bind mount would spread back to the
        // machine's own namespace.
        if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount (folder.get().getFullPathName().toRawUTF8(), defaults.folder.toRawUTF8(), nullptr, MS_BIND, nullptr) != 0)
        {
            whyNot = "cannot put a folder in place of " + defaults.folder + ": " + juce::String (std::strerror (errno));
            return;
        }
        body();
    });
    thread.join();
    return whyNot;
}

bool SystemCaFolder::acceptedByDefault (const juce::String& url)
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return false;
    curl_easy_setopt (curl, CURLOPT_URL, url.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, ignoreBody);
    curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, 10000L);
    const auto result = curl_easy_perform (curl);
    curl_easy_cleanup (curl);
    // An HTTP error status still counts as accepted, since only the transfer is judged.
    return result == CURLE_OK;
}
} // namespace vtest
