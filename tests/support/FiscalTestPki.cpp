/*
 * Makes a set of test certificates, keys and PKCS#12 files once, keeps it in a shared temporary
 * folder, and hands out their paths. `get` calls `findOrMakeSet`, which returns a finished folder
 * or has `makeSet` fill a fresh one and renames it into place. `makeSet` runs the openssl tool
 * through `openssl`, and goes through the library for names and dates the tool does not write. The
 * steps are tied together by file names in the folder: a CA or key must be made before the
 * certificates that name it, and a certificate before it is packed. The file "complete", made
 * last, marks a set that can be used.
 */
#include "support/FiscalTestPki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <tuple>
#include <unistd.h>

namespace vtest
{
namespace
{
// Change when the set changes, so no process reuses an older one.
constexpr const char* kLayout = "v8";

// `issue` picks one of these sections by name, so a section renamed here must be renamed in
// `makeSet` too, or openssl fails and no set is made. The sections differ in what the certificate
// may be used for: "encipherer" lacks digitalSignature, for example, and "serveronly" is "server"
// without the subjectAltName.
const char* const kExtensions = R"(
[client]
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=clientAuth
[server]
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
[signer]
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,nonRepudiation
[encipherer]
basicConstraints=CA:FALSE
keyUsage=critical,keyEncipherment
[subca]
basicConstraints=critical,CA:TRUE
keyUsage=critical,keyCertSign,cRLSign
[certsigner]
basicConstraints=CA:FALSE
keyUsage=critical,keyCertSign
[caleaf]
basicConstraints=critical,CA:TRUE
keyUsage=critical,digitalSignature,keyEncipherment,keyCertSign
extendedKeyUsage=clientAuth
[nonrepudiation]
basicConstraints=CA:FALSE
keyUsage=critical,nonRepudiation
[serveronly]
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
)";

// The commands go through a shell, so the quotes keep a path with spaces in one argument. The path
// itself must hold no single quote, which would end the quoting early.
juce::String quoted (const juce::File& f) { return "'" + f.getFullPathName() + "'"; }

// Leaves `name`.key and `name`.pem in `dir`, the two names under which `issue` looks for its CA.
void makeCa (const juce::File& dir, const juce::String& name, const juce::String& subject)
{
    // -x509 makes the certificate self-signed in one step, and -nodes leaves the key unencrypted,
    // so that neither this command nor a later one that reads the key stops to ask for a
    // passphrase.
    FiscalTestPki::openssl ("req -x509 -newkey rsa:2048 -nodes -days 3650 -subj '" + subject + "' -keyout "
                            + quoted (dir.getChildFile (name + ".key")) + " -out " + quoted (dir.getChildFile (name + ".pem"))
                            + " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

void makeKey (const juce::File& dir, const juce::String& name, int bits)
{
    FiscalTestPki::openssl ("genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:" + juce::String (bits) + " -out "
                            + quoted (dir.getChildFile (name + ".key")));
}

// `keyName` is separate from `name` so that several certificates can share one key: "company16" is
// issued over company.key and gets no key file of its own. The serial is text because -set_serial
// takes decimal ("4660") as well as hexadecimal with 0x, which leaves room for a 16-byte serial.
// Serials must stay distinct under one CA.
void issue (const juce::File& dir, const juce::String& name, const juce::String& keyName, const juce::String& ca,
            const juce::String& subject, const juce::String& serial, const juce::String& section)
{
    const auto csr = dir.getChildFile (name + ".csr");
    // -utf8 makes openssl read the subject as UTF-8; without it the bytes of a non-ASCII letter
    // would be taken as separate Latin-1 characters.
    FiscalTestPki::openssl ("req -new -utf8 -key " + quoted (dir.getChildFile (keyName + ".key")) + " -subj '" + subject
                            + "' -out " + quoted (csr));
    // The extensions come from the section of ext.cnf and not from the request, so ext.cnf must
    // already be in the folder.
    FiscalTestPki::openssl ("x509 -req -in " + quoted (csr) + " -CA " + quoted (dir.getChildFile (ca + ".pem")) + " -CAkey "
                            + quoted (dir.getChildFile (ca + ".key")) + " -set_serial " + serial + " -days 3650 -extfile "
                            + quoted (dir.getChildFile ("ext.cnf")) + " -extensions " + section + " -out "
                            + quoted (dir.getChildFile (name + ".pem")));
}

// `cert` and `key` are base names and must belong together, as openssl refuses to export a
// certificate with a key that does not match: "company16" is packed with the key "company", but
// "company4096" with its own. `chain` names a further certificate to put in the file; empty adds
// none.
void pack (const juce::File& dir, const juce::String& p12, const juce::String& cert, const juce::String& key,
           bool emptyPassword, bool legacy, const juce::String& chain = {})
{
    // The password travels in the environment, which the child process inherits from `makeSet`'s
    // setenv, so it shows neither in the command line nor in the message of a failed command.
    // "pass:" with nothing after it sets an empty password.
    FiscalTestPki::openssl ("pkcs12 -export -in " + quoted (dir.getChildFile (cert + ".pem")) + " -inkey "
                            + quoted (dir.getChildFile (key + ".key")) + " -name company -out "
                            + quoted (dir.getChildFile (p12 + ".p12"))
                            + (emptyPassword ? juce::String (" -passout pass:") : juce::String (" -passout env:VINDORO_PKI_PASSWORD"))
                            + (legacy ? " -legacy" : "")
                            + (chain.isNotEmpty() ? " -certfile " + quoted (dir.getChildFile (chain + ".pem")) : juce::String()));
}

// The openssl tool writes no name with a NUL inside: this one is made through the library.
void issueNulNamed (const juce::File& dir)
{
    // Serves certificates and keys alike, as the PEM readers take the same four arguments. A file
    // that cannot be opened or parsed gives null, which the check below turns into a failure;
    // BIO_free accepts null.
    auto read = [&] (const char* name, auto reader) {
        BIO* bio = BIO_new_file (dir.getChildFile (name).getFullPathName().toRawUTF8(), "r");
        auto* object = bio != nullptr ? reader (bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free (bio);
        return object;
    };
    X509* ca = read ("ca.pem", PEM_read_bio_X509);
    EVP_PKEY* caKey = read ("ca.key", PEM_read_bio_PrivateKey);
    EVP_PKEY* signerKey = read ("signer.key", PEM_read_bio_PrivateKey);
    X509* certificate = X509_new();
    X509_NAME* subject = X509_NAME_new();
    // The name must be an array and not a pointer, because its length is taken with sizeof below.
    // Passing -1 there would measure it with strlen and cut it at the NUL; sizeof less one drops
    // just the closing terminator.
    const auto* cn = reinterpret_cast<const unsigned char*> (FiscalTestPki::kNulSignerName);
    // The chain stops at the first step that fails, so nothing after the null checks touches a
    // missing object. Version 2 means X.509 v3, since the field counts from zero, and v3 is what
    // allows extensions. The serial follows on from the signer certificates `makeSet` issues under
    // the same CA.
    bool made = ca != nullptr && caKey != nullptr && signerKey != nullptr && certificate != nullptr && subject != nullptr
                && X509_NAME_add_entry_by_txt (subject, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*> ("XX"), -1, -1, 0)
                && X509_NAME_add_entry_by_txt (subject, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*> ("Example"), -1, -1, 0)
                && X509_NAME_add_entry_by_txt (subject, "CN", MBSTRING_UTF8, cn, (int) sizeof (FiscalTestPki::kNulSignerName) - 1, -1, 0)
                && X509_set_version (certificate, 2) && ASN1_INTEGER_set (X509_get_serialNumber (certificate), 80005)
                && X509_set_issuer_name (certificate, X509_get_subject_name (ca)) && X509_set_subject_name (certificate, subject)
                && X509_gmtime_adj (X509_getm_notBefore (certificate), 0)
                && X509_gmtime_adj (X509_getm_notAfter (certificate), 3650L * 24 * 3600)
                && X509_set_pubkey (certificate, signerKey);
    if (made)
    {
        X509V3_CTX context;
        X509V3_set_ctx (&context, ca, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* usage = X509V3_EXT_conf_nid (nullptr, &context, NID_key_usage, "critical,digitalSignature,nonRepudiation");
        // Signing comes last because the signature covers the extension and every field set above.
        // X509_sign returns the signature's length, hence the comparison with zero.
        made = usage != nullptr && X509_add_ext (certificate, usage, -1) && X509_sign (certificate, caKey, EVP_sha256()) > 0;
        // X509_add_ext stores a copy, so the extension is freed here whether or not it was added;
        // null is accepted.
        X509_EXTENSION_free (usage);
    }
    if (made)
    {
        BIO* out = BIO_new_file (dir.getChildFile ("signer-nul.pem").getFullPathName().toRawUTF8(), "w");
        made = out != nullptr && PEM_write_bio_X509 (out, certificate) == 1;
        BIO_free (out);
    }
    // The certificate holds its own copies of the names and its own reference to the key, so
    // everything made or read here is released, on failure too, before the exception is thrown.
    // The free functions accept null for what was never obtained.
    X509_NAME_free (subject);
    X509_free (certificate);
    EVP_PKEY_free (signerKey);
    EVP_PKEY_free (caKey);
    X509_free (ca);
    if (! made)
        throw std::runtime_error ("cannot make the signer certificate with a NUL in its name");
}

/** The text as a BMPString holds it: UTF-16, big-endian. */
std::string bmpBytes (const juce::String& text)
{
    std::string bytes;
    // Each character gives two bytes, high byte first: "A" (U+0041) becomes 00 41 and "č" (U+010D)
    // becomes 01 0D, so "AAA" takes six bytes. Characters must lie at or below U+FFFF, the range a
    // BMPString can hold.
    for (auto c : text)
    {
        bytes.push_back ((char) ((c >> 8) & 0xff));
        bytes.push_back ((char) (c & 0xff));
    }
    return bytes;
}

// The openssl tool dates a certificate from now on: one valid only in the past or the future is
// made through the library, `from` and `to` days from now, with the client extensions. With
// `bmpUnits` the organizational units are written as BMPStrings, as some CAs write them.
void issueDated (const juce::File& dir, const juce::String& name, const juce::String& subjectText, long serial, long from, long to,
                 bool bmpUnits = false)
{
    // As in `issueNulNamed`, null stands for a file that could not be read.
    auto read = [&] (const char* file, auto reader) {
        BIO* bio = BIO_new_file (dir.getChildFile (file).getFullPathName().toRawUTF8(), "r");
        auto* object = bio != nullptr ? reader (bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free (bio);
        return object;
    };
    X509* ca = read ("ca.pem", PEM_read_bio_X509);
    EVP_PKEY* caKey = read ("ca.key", PEM_read_bio_PrivateKey);
    // The key is fixed to the company's, so what comes out is packed with "company" as its key.
    EVP_PKEY* key = read ("company.key", PEM_read_bio_PrivateKey);
    X509* certificate = X509_new();
    X509_NAME* subject = X509_NAME_new();
    bool made = ca != nullptr && caKey != nullptr && key != nullptr && certificate != nullptr && subject != nullptr;
    // Splits an openssl-style subject at its slashes: "/C=XX/O=Example/OU=AAA" gives "", "C=XX",
    // "O=Example" and "OU=AAA". The leading empty piece is skipped, the order of the fields is
    // kept, and a value can hold no slash of its own. Once an entry fails, the rest are passed
    // over and `made` stays false.
    for (const auto& entry : juce::StringArray::fromTokens (subjectText, "/", ""))
    {
        if (! made || entry.isEmpty())
            continue;
        const auto field = entry.upToFirstOccurrenceOf ("=", false, false);
        const auto value = entry.fromFirstOccurrenceOf ("=", false, false);
        if (bmpUnits && field == "OU")
        {
            const auto bytes = bmpBytes (value);
            // V_ASN1_BMPSTRING stores the bytes as they are under that type, where an MBSTRING
            // type would have the library convert them and choose the string type. The length has
            // to be given, because the high byte of a Latin letter or digit is zero and would end
            // a C string at once.
            made = X509_NAME_add_entry_by_txt (subject, "OU", V_ASN1_BMPSTRING, reinterpret_cast<const unsigned char*> (bytes.data()),
                                               (int) bytes.size(), -1, 0) == 1;
        }
        else
        {
            made = X509_NAME_add_entry_by_txt (subject, field.toRawUTF8(), MBSTRING_UTF8,
                                               reinterpret_cast<const unsigned char*> (value.toRawUTF8()), -1, -1, 0) == 1;
        }
    }
    // `from` and `to` count days from now and become seconds: -730 and -1 give a certificate that
    // began two years ago and ended yesterday, 30 and 3650 one that starts in a month. `from` must
    // be the smaller.
    made = made && X509_set_version (certificate, 2) && ASN1_INTEGER_set (X509_get_serialNumber (certificate), serial)
           && X509_set_issuer_name (certificate, X509_get_subject_name (ca)) && X509_set_subject_name (certificate, subject)
           && X509_gmtime_adj (X509_getm_notBefore (certificate), from * 24 * 3600)
           && X509_gmtime_adj (X509_getm_notAfter (certificate), to * 24 * 3600) && X509_set_pubkey (certificate, key);
    if (made)
    {
        X509V3_CTX context;
        X509V3_set_ctx (&context, ca, certificate, nullptr, nullptr, 0);
        // Carries the same key usage bits as the "client" section; it is the one extension added
        // here.
        X509_EXTENSION* usage = X509V3_EXT_conf_nid (nullptr, &context, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        made = usage != nullptr && X509_add_ext (certificate, usage, -1) && X509_sign (certificate, caKey, EVP_sha256()) > 0;
        X509_EXTENSION_free (usage);
    }
    if (made)
    {
        BIO* out = BIO_new_file (dir.getChildFile (name + ".pem").getFullPathName().toRawUTF8(), "w");
        made = out != nullptr && PEM_write_bio_X509 (out, certificate) == 1;
        BIO_free (out);
    }
    X509_NAME_free (subject);
    X509_free (certificate);
    EVP_PKEY_free (key);
    EVP_PKEY_free (caKey);
    X509_free (ca);
    if (! made)
        throw std::runtime_error ("cannot make the dated certificate " + name.toStdString());
}

// Fills an empty folder. The company variants reuse company.key, except "company4096", so that
// each differs from the plain one in the property its test is about. Adding or changing a
// certificate here calls for a new `kLayout`, or a folder made earlier goes on being used.
void makeSet (const juce::File& dir)
{
    // Must precede the first `pack`, which tells openssl to read the password from this variable.
    setenv ("VINDORO_PKI_PASSWORD", FiscalTestPki::kPassword, 1);
    // Must precede the first `issue`, which reads its extensions from this file.
    dir.getChildFile ("ext.cnf").replaceWithText (kExtensions);
    // Two organizational units, the tax number in the last one; the variants below that put other
    // text in its place keep this order.
    const juce::String company = "/C=XX/O=Example/OU=AAA/OU=" + juce::String (FiscalTestPki::kTaxNumber) + "/CN=Vinska klet Test";

    makeCa (dir, "ca", "/C=XX/O=Example/CN=Test CA");
    makeKey (dir, "company", 2048);
    issue (dir, "company", "company", "ca", company, "70000", "client");
    // One certificate and key packed three ways: with the password, with the password and the
    // older algorithms of -legacy, and with an empty password.
    pack (dir, "company", "company", "company", false, false);
    pack (dir, "company-legacy", "company", "company", false, true);
    pack (dir, "company-empty", "company", "company", true, false);
    // Sixteen bytes of serial, too large for a 64-bit integer, so code that reads serials as
    // numbers is put to the test. Its first byte is below 0x80, so no sign byte is needed in
    // front.
    issue (dir, "company16", "company", "ca", company, "0x7A1B2C3D4E5F60718293A4B5C6D7E8F9", "client");
    pack (dir, "company16", "company16", "company", false, false);
    issue (dir, "company4660", "company", "ca", company, "4660", "client");
    pack (dir, "company4660", "company4660", "company", false, false);
    issue (dir, "company-noou", "company", "ca", "/C=XX/O=Example/CN=Brez enote", "70002", "client");
    pack (dir, "company-noou", "company-noou", "company", false, false);
    issueDated (dir, "company-expired", company, 70003, -730, -1);
    pack (dir, "company-expired", "company-expired", "company", false, false);
    issueDated (dir, "company-notyet", company, 70004, 30, 3650);
    pack (dir, "company-notyet", "company-notyet", "company", false, false);
    issue (dir, "company-other", "company", "ca", "/C=XX/O=Example/OU=AAA/OU=" + juce::String (FiscalTestPki::kOtherTaxNumber) + "/CN=Druga klet",
           "70005", "client");
    pack (dir, "company-other", "company-other", "company", false, false);
    // The company's certificate from an intermediate CA of the test CA, given with it in the file.
    makeKey (dir, "ca-mid", 2048);
    // Certificate and key share the name "ca-mid" because the next `issue` uses them as its CA.
    // The "subca" section gives it CA:TRUE and keyCertSign, without which a chain through it would
    // not verify.
    issue (dir, "ca-mid", "ca-mid", "ca", "/C=XX/O=Example/CN=Test Intermediate CA", "60001", "subca");
    issue (dir, "company-mid", "company", "ca-mid", company, "60002", "client");
    pack (dir, "company-mid", "company-mid", "company", false, false, "ca-mid");
    // The tax number written as a BMPString, and with the country's prefix.
    issueDated (dir, "company-bmp", company, 70006, -1, 3650, true);
    pack (dir, "company-bmp", "company-bmp", "company", false, false);
    issue (dir, "company-si", "company", "ca", "/C=XX/O=Example/OU=AAA/OU=SI" + juce::String (FiscalTestPki::kTaxNumber) + "/CN=Vinska klet Test",
           "70007", "client");
    pack (dir, "company-si", "company-si", "company", false, false);
    // Certificates for other uses than the company's signature, with the company's subject and key.
    for (const auto& [name, section, serial] : { std::tuple { "company-encipher", "encipherer", "70010" },
                                                 std::tuple { "company-certsign", "certsigner", "70011" },
                                                 std::tuple { "company-caleaf", "caleaf", "70012" },
                                                 std::tuple { "company-nonrep", "nonrepudiation", "70013" },
                                                 std::tuple { "company-server", "serveronly", "70014" } })
    {
        // Key, subject and CA stay the same as in company.pem, so the purpose set by the section
        // is what tells these apart from it, besides the serial.
        issue (dir, name, "company", "ca", company, serial, section);
        pack (dir, name, name, "company", false, false);
    }
    // The company's tax number among other text of the last organizational unit.
    for (const auto& [name, unit, serial] : { std::tuple { "company-ou-suffix", "12345678-x", "70020" },
                                              std::tuple { "company-ou-sentence", "Tax no. 12345678 of Another d.o.o.", "70021" },
                                              std::tuple { "company-ou-split", "Dept 1234, room 5678", "70022" } })
    {
        // The unit keeps its place as the last one. In the first two the eight digits stand
        // together with text around them; in "Dept 1234, room 5678" they appear only when the
        // digits of the whole unit are joined.
        issue (dir, name, "company", "ca", "/C=XX/O=Example/OU=AAA/OU=" + juce::String (unit) + "/CN=Vinska klet Test", serial, "client");
        pack (dir, name, name, "company", false, false);
    }
    makeKey (dir, "company4096", 4096);
    issue (dir, "company4096", "company4096", "ca", company, "70001", "client");
    pack (dir, "company4096", "company4096", "company4096", false, false);

    makeKey (dir, "server", 2048);
    issue (dir, "server", "server", "ca", "/C=XX/O=Example/CN=127.0.0.1", "80000", "server");
    makeKey (dir, "signer", 2048);
    issue (dir, "signer", "signer", "ca", "/C=XX/O=Example/CN=" + juce::String (FiscalTestPki::kReplySigner), "80001", "signer");
    // This and the next three certificates are made over signer.key, so a reply signed with that
    // key verifies mathematically under each of them; only the name or the key usage can tell a
    // checker to refuse it.
    issue (dir, "signer-encipher", "signer", "ca", "/C=XX/O=Example/CN=" + juce::String (FiscalTestPki::kReplySigner), "80002",
           "encipherer");
    issue (dir, "signer-otherorg", "signer", "ca", "/C=XX/O=Other/CN=" + juce::String (FiscalTestPki::kReplySigner), "80003", "signer");
    issue (dir, "signer-utf8", "signer", "ca", juce::String::fromUTF8 (FiscalTestPki::kUtf8SignerSubject), "80004", "signer");
    issueNulNamed (dir);

    // A second root with a chain of its own. Its server certificate has the same section and
    // common name as the trusted one, so a client that trusts only "ca" has the issuer as its
    // reason to refuse it.
    makeCa (dir, "ca2", "/C=XX/O=Elsewhere/CN=Untrusted CA");
    makeKey (dir, "signer2", 2048);
    issue (dir, "signer2", "signer2", "ca2", "/C=XX/O=Elsewhere/CN=Reply Signer", "90001", "signer");
    // The company's own subject and key, certified by a CA the settings do not name.
    issue (dir, "company-foreign", "company", "ca2", company, "90002", "client");
    pack (dir, "company-foreign", "company-foreign", "company", false, false);
    makeKey (dir, "server2", 2048);
    issue (dir, "server2", "server2", "ca2", "/C=XX/O=Elsewhere/CN=127.0.0.1", "90000", "server");
    // Has to stay the last step: `findOrMakeSet` takes this file as proof that the steps before it
    // succeeded.
    dir.getChildFile ("complete").create();
}

juce::File findOrMakeSet()
{
    // A folder named in the environment is used only when it holds a finished set; otherwise the
    // search goes on as if the variable were not set.
    if (const char* given = std::getenv (FiscalTestPki::kFolderVariable))
        if (juce::File (given).getChildFile ("complete").existsAsFile())
            return juce::File (given);
    const auto tmp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The source folder's hash, with the layout and the user id below, keeps checkouts, versions
    // of the set and users from sharing a folder.
    const auto key = juce::String::toHexString (juce::String (VINDORO_SOURCE_DIR).hashCode64());
    const auto final = tmp.getChildFile ("vindoro-fiscal-pki-" + juce::String (kLayout) + "-" + juce::String ((int) getuid())
                                         + "-" + key);
    if (final.getChildFile ("complete").existsAsFile())
        return final;

    // The set is made beside its final place, so the rename stays within one file system and shows
    // other processes the whole folder at once, never a half-filled one. mkdtemp replaces the six
    // X's in the string itself, which is why `pattern` is not const and names the real folder
    // afterwards.
    auto pattern = tmp.getChildFile ("vindoro-fiscal-pki-new-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("no folder for the test PKI");
    const juce::File fresh (pattern);
    try
    {
        makeSet (fresh);
    }
    catch (...)
    {
        // Removes the unfinished folder, which under its random name no later run would find or
        // reuse.
        fresh.deleteRecursively();
        throw;
    }
    // Another suite may have finished first: then its set is used and this one dropped.
    if (std::rename (fresh.getFullPathName().toRawUTF8(), final.getFullPathName().toRawUTF8()) != 0)
        fresh.deleteRecursively();
    // Checked whichever way the rename went. It fails on a folder that is not empty, so one left
    // at the final place without "complete" leads here, and to this exception on each run until it
    // is removed.
    if (! final.getChildFile ("complete").existsAsFile())
        throw std::runtime_error ("the test PKI is incomplete");
    return final;
}
} // namespace

// Runs one openssl command and returns what it printed. Arguments go to the shell as given, so
// callers do the quoting.
juce::String FiscalTestPki::openssl (const juce::String& arguments)
{
    // Error output is joined to the normal output so that it ends up in the exception's message.
    const auto command = "openssl " + arguments + " 2>&1";
    FILE* pipe = popen (command.toRawUTF8(), "r");
    if (pipe == nullptr)
        throw std::runtime_error ("cannot run openssl");
    std::string output;
    char buffer[4096];
    while (auto n = fread (buffer, 1, sizeof (buffer), pipe))
        output.append (buffer, n);
    // Reading to the end first keeps the command from blocking on a full pipe. A missing openssl
    // shows here and not at popen, which only starts the shell: the shell then exits with 127.
    if (pclose (pipe) != 0)
        throw std::runtime_error ("openssl " + arguments.toStdString() + " failed: " + output);
    return juce::String::fromUTF8 (output.data(), (int) output.size());
}

const FiscalTestPki& FiscalTestPki::get()
{
    // A local static is initialised once, even with several threads calling. If making the set
    // throws, it stays uninitialised and the next call tries again.
    static const FiscalTestPki pki = [] {
        FiscalTestPki p;
        p.folder = findOrMakeSet();
        // Only joins names to the folder, so `folder` must be set first. No file is checked here;
        // a name that does not match one written by `makeSet` would show up only when a test opens
        // it.
        auto f = [&] (const char* name) { return p.folder.getChildFile (name); };
        p.caCertificate = f ("ca.pem");
        p.companyCertificate = f ("company.pem");
        p.companyKey = f ("company.key");
        p.companyP12 = f ("company.p12");
        p.companyLegacyP12 = f ("company-legacy.p12");
        p.company4096P12 = f ("company4096.p12");
        p.companySerial16Certificate = f ("company16.pem");
        p.companySerial16P12 = f ("company16.p12");
        p.companySerial4660P12 = f ("company4660.p12");
        p.companyNoOuP12 = f ("company-noou.p12");
        p.companyEmptyPasswordP12 = f ("company-empty.p12");
        p.companyExpiredP12 = f ("company-expired.p12");
        p.companyNotYetValidP12 = f ("company-notyet.p12");
        p.companyOtherTaxpayerP12 = f ("company-other.p12");
        p.companyForeignCaP12 = f ("company-foreign.p12");
        p.companyIntermediateP12 = f ("company-mid.p12");
        p.intermediateCaCertificate = f ("ca-mid.pem");
        p.companyBmpUnitP12 = f ("company-bmp.p12");
        p.companyPrefixedP12 = f ("company-si.p12");
        p.companyEncipheringP12 = f ("company-encipher.p12");
        p.companyCertSigningP12 = f ("company-certsign.p12");
        p.companyCaP12 = f ("company-caleaf.p12");
        p.companyNonRepudiationP12 = f ("company-nonrep.p12");
        p.companyServerOnlyP12 = f ("company-server.p12");
        p.companyUnitSuffixedP12 = f ("company-ou-suffix.p12");
        p.companyUnitSentenceP12 = f ("company-ou-sentence.p12");
        p.companyUnitSplitP12 = f ("company-ou-split.p12");
        p.serverCertificate = f ("server.pem");
        p.serverKey = f ("server.key");
        p.signerCertificate = f ("signer.pem");
        p.signerKey = f ("signer.key");
        // These four have no key path of their own: they go with `signerKey`.
        p.encipheringSignerCertificate = f ("signer-encipher.pem");
        p.otherOrganisationSignerCertificate = f ("signer-otherorg.pem");
        p.utf8SignerCertificate = f ("signer-utf8.pem");
        p.nulSignerCertificate = f ("signer-nul.pem");
        p.untrustedCaCertificate = f ("ca2.pem");
        p.untrustedSignerCertificate = f ("signer2.pem");
        p.untrustedSignerKey = f ("signer2.key");
        p.untrustedServerCertificate = f ("server2.pem");
        p.untrustedServerKey = f ("server2.key");
        return p;
    }();
    return pki;
}

void FiscalTestPki::configure (juce::PropertiesFile& settings, const juce::File& work) const
{
    // Created before the settings point at them; a folder that already exists is left as it is.
    for (auto* name : { "filled", "signed", "reply" })
        work.getChildFile (name).createDirectory();
    settings.setValue ("p12_file", companyP12.getFullPathName());
    // Has to be the password `pack` used for company.p12, which `makeSet` takes from the same
    // constant. A test that switches to the empty-password file must change this setting too.
    settings.setValue ("furs_password", kPassword);
    settings.setValue ("xml_filled_dir", work.getChildFile ("filled").getFullPathName());
    settings.setValue ("xml_signed_dir", work.getChildFile ("signed").getFullPathName());
    settings.setValue ("xml_reply_dir", work.getChildFile ("reply").getFullPathName());
    // getFullPathName gives no trailing slash, so it is added here; the other folder settings go
    // without one.
    settings.setValue ("tempfolder", work.getFullPathName() + "/");
    // Both settings name the test CA, so anything issued under "ca2", whether server or reply
    // signer, lies outside what they trust.
    settings.setValue ("trusted_certificates_file", caCertificate.getFullPathName());
    settings.setValue ("CA_signature_check_cert", caCertificate.getFullPathName());
    settings.setValue ("furs_reply_signer", kReplySigner);
}
} // namespace vtest
