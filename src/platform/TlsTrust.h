#pragma once
// Which CAs a libcurl HTTPS connection trusts, and what a file of trusted certificates holds.
// Given a CA file, libcurl still trusts the system's folder of CAs it was built with beside it,
// and OpenSSL's configuration may add more: a client whose peer must prove itself through one
// file alone says so here, and a client of a public site that may also be vouched for by a file
// of the user's says that. A CA file counts only when named by its full path (any other name would
// be read from whatever folder the program was started in), and only as a file nobody but the
// user or the system could have put there: whoever chooses the CA chooses whom the program
// believes. Used by the HTTPS clients and by every check of a certificate against a configured CA.
#include <juce_core/juce_core.h>

#include <curl/curl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace vindoro::platform
{
/** How a file of trusted CAs named without its full path is refused (a text of the language files). */
inline constexpr const char* kCaFileNotFullPath = "The setting 'Trusted certificates' must name its file with the full path:";
/** How a file of trusted CAs another could have put where it is is refused, before the file and why. */
inline constexpr const char* kCaFileRefused =
    "The file of the setting 'Trusted certificates' is not used: it must be a file of yours or of the system's, in a folder nobody else "
    "may write into:";

/** Whether `caFile` names its file from the root of the file system. "~" is no root here: the TLS
    library would look for a file of that name in the working folder. */
bool isFullPath (const juce::String& caFile);

/** The certificates of a file of trusted CAs, read once: named by its full path, read as a plain
    file of the user's or root's from a folder nobody else may write into (HeldFolder::readFrom,
    Owners::userOrRoot: the rule a kept reply is read by, root's files taken too), and every
    certificate in it taken, whether the file is PEM (any number of them) or DER. What is checked
    and trusted is these certificates, never the file read again. */
class TrustedCas
{
public:
    enum class Failure
    {
        none,
        notFullPath,   // not named by its full path: not even opened
        missing,       // nothing has that name
        refused,       // another could have put it there: `why` names the file and the reason
        noCertificate  // it holds no certificate, or something that is no certificate that can be read
    };

    /** None read: notFullPath for an empty name. */
    TrustedCas() = default;

    /** Reads `caFile`. */
    static TrustedCas read (const juce::String& caFile);

    Failure failure() const { return failed; }
    bool isUsable() const { return failed == Failure::none; }
    /** Why not usable, the file named; empty when it is. */
    const juce::String& why() const { return reason; }
    /** The same as parts that myexceptions::myException::translateMessage translates one by one:
        the file, then what is wrong with it, in the texts below or HeldFolder's. */
    const juce::StringArray& whyParts() const { return reasonParts; }

    /** What may be wrong with a file of CAs, after its name: texts of the language files. */
    static constexpr const char* kNotFullPath = "is not named with its full path";
    static constexpr const char* kNoSuchFile = "no such file";
    static constexpr const char* kHoldsNoCertificate = "holds no certificate, in PEM or in DER";
    static constexpr const char* kBlockUnreadable = "holds a PEM block that is cut short or no certificate that can be read";
    static constexpr const char* kHoldsPkcs7 = "holds a PKCS#7 chain: save its certificates as PEM and choose that file";
    static constexpr const char* kHoldsNoCa = "holds no CA certificate: a certificate that certifies no others vouches for nothing";
    static constexpr const char* kBytesAfterDer = "holds bytes after its DER certificate that are no certificate (a blank line, say)";
    const juce::String& file() const { return name; }

    int size() const { return (int) certificates.size(); }
    X509* operator[] (int index) const { return certificates[(size_t) index].get(); }
    /** The file's bytes as read: what was made from them is known by them. */
    const std::string& bytes() const { return content; }
    /** Every CA certificate as PEM text, one after another (libcurl adds what it is given to
        whichever store the connection ends up with: a certificate that is no CA must not get there). */
    std::string pem() const;
    /** Every certificate DER encoded, in the order of the file. */
    std::vector<std::string> der() const;
    /** A new store whose anchors are the CA certificates of these alone; null when there are none.
        Every check trusts the store as a partial chain (a configured intermediate CA vouches as
        its root would): a certificate that certifies no others, listed here, would then vouch
        for itself, so only one whose basic constraints make it a CA is an anchor. */
    X509_STORE* newStore() const;
    /** Whether the certificate's basic constraints make it a CA, and so one that may vouch. */
    static bool isAnchor (X509* certificate);

private:
    Failure failed = Failure::notFullPath;
    juce::String name, reason;
    juce::StringArray reasonParts;
    std::string content;
    std::vector<std::shared_ptr<X509>> certificates;
};

/** Makes every TLS connection of the handle trust the CA certificates of `cas` and nothing else:
    no system folder or bundle, no default location, nothing a configuration adds. A file that was
    not usable fails the connection before anything is sent. `cas` must outlive the handle's
    transfers. */
void trustOnly (CURL* curl, const TrustedCas& cas);

/** Makes every TLS connection of the handle trust the system's CAs (libcurl's own bundle and
    folder) and, beside them, the CA certificates of `cas`. A file that was not usable adds
    nothing: the system's CAs still vouch. `cas` must outlive the handle's transfers. */
void trustSystemAnd (CURL* curl, const TrustedCas& cas);
} // namespace vindoro::platform
