// Signing a fiscal message against the bare signing library: the same invoice-sized request file
// signed with the same PKCS#12 key, both ways in the same iterations, reported as a ratio (aim:
// the message's signing within 2 times the bare xmlsec calls).
#include "BenchDatabase.h"
#include "core/Globals.h"
#include "fiscal/FiscalLibraries.h"
#include "fiscal/Furs.h"
#include "fiscal/SigningSettings.h"

#include <benchmark/benchmark.h>
#include <juce_data_structures/juce_data_structures.h>
#include <libxml/parser.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>

#include <chrono>
#include <cstdlib>

namespace
{
const char* const kPassword = "bench";

juce::String invoiceRequest()
{
    juce::String taxes;
    for (int i = 0; i < 20; ++i)
        taxes << "<fu:VAT><fu:TaxRate>22.00</fu:TaxRate><fu:TaxableAmount>" << (100 + i) << ".00</fu:TaxableAmount>"
              << "<fu:TaxAmount>" << (22 + i) << ".00</fu:TaxAmount></fu:VAT>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:fu=\"http://www.fu.gov.si/\">"
           "<soapenv:Body><fu:InvoiceRequest Id=\"data\"><fu:Header><fu:MessageID>6f1d7f3e-5a44-4a59-9b0e-2a6c3d0e8f11</fu:MessageID>"
           "<fu:DateTime>2018-02-04T10:15:00</fu:DateTime></fu:Header><fu:Invoice><fu:TaxNumber>12345678</fu:TaxNumber>"
           "<fu:IssueDateTime>2018-02-04T10:15:00</fu:IssueDateTime><fu:NumberingStructure>B</fu:NumberingStructure>"
           "<fu:InvoiceIdentifier><fu:BusinessPremiseID>PP1</fu:BusinessPremiseID><fu:ElectronicDeviceID>B1</fu:ElectronicDeviceID>"
           "<fu:InvoiceNumber>1234</fu:InvoiceNumber></fu:InvoiceIdentifier><fu:InvoiceAmount>2440.00</fu:InvoiceAmount>"
           "<fu:PaymentAmount>2440.00</fu:PaymentAmount><fu:TaxesPerSeller>" + taxes + "</fu:TaxesPerSeller>"
           "<fu:OperatorTaxNumber>87654321</fu:OperatorTaxNumber>"
           "<fu:ProtectedID>a7e5f55e1dbb48b799268e1a6d8618a3</fu:ProtectedID></fu:Invoice></fu:InvoiceRequest>"
           "</soapenv:Body></soapenv:Envelope>\n";
}

/** A key, its certificate in a PKCS#12 file and the settings a message reads, for the whole run. */
struct BenchKeys : BenchDatabase
{
    // Signing reads no database: the fixture is here for its folder, settings and teardown.
    BenchKeys() : BenchDatabase ("fiscal.db", Start::noFile)
    {
        for (auto* name : { "filled", "signed" })
            folder.getChildFile (name).createDirectory();
        // The company's certificate is what the program accepts for a fiscal message: issued by a
        // CA of its own (the CA file the check reads), for digital signing and TLS client use, its
        // last OU the 8-digit tax number. A self-signed certificate is a CA and is refused.
        const auto dir = "'" + folder.getFullPathName() + "/";
        folder.getChildFile ("leaf.ext").replaceWithText ("basicConstraints=critical,CA:FALSE\n"
                                                          "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                                          "extendedKeyUsage=clientAuth\n");
        const auto made = std::system (("openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj '/C=XX/O=Bench/CN=Bench CA'"
                                        " -keyout " + dir + "ca.key' -out " + dir + "ca.pem' 2>/dev/null"
                                        " && openssl req -new -newkey rsa:2048 -nodes -subj '/C=XX/O=Bench/OU=12345678/CN=Bench'"
                                        " -keyout " + dir + "key.pem' -out " + dir + "leaf.csr' 2>/dev/null"
                                        " && openssl x509 -req -days 30 -in " + dir + "leaf.csr' -CA " + dir + "ca.pem' -CAkey "
                                        + dir + "ca.key' -CAcreateserial -extfile " + dir + "leaf.ext' -out " + dir + "cert.pem' 2>/dev/null"
                                        " && openssl pkcs12 -export -in " + dir + "cert.pem' -inkey " + dir + "key.pem' -certfile "
                                        + dir + "ca.pem' -passout pass:" + kPassword + " -out " + dir + "company.p12'").toRawUTF8());
        ok = made == 0;
        filled = folder.getChildFile ("filled/request.xml");
        filled.replaceWithText (invoiceRequest());

        auto& s = settings();
        s.setValue ("p12_file", folder.getChildFile ("company.p12").getFullPathName());
        s.setValue ("furs_password", kPassword);
        s.setValue ("xml_filled_dir", folder.getChildFile ("filled").getFullPathName());
        s.setValue ("xml_signed_dir", folder.getChildFile ("signed").getFullPathName());
        s.setValue ("tempfolder", folder.getFullPathName() + "/");
    }

    bool ok = false;
    juce::File filled;
};

BenchKeys& benchKeys()
{
    static BenchKeys instance;
    return instance;
}

/** A message whose request is already built (the file's text, as the program keeps it to sign). */
class BenchMessage : public Furs
{
public:
    explicit BenchMessage (const juce::File& request) : Furs (nullptr)
    {
        // A message's signed file is written once, a new file: each iteration's message is its own.
        static int made = 0;
        messageId = "bench-" + juce::String (++made);
        filledFile = request.getFullPathName();
        builtMessage = request.loadFileAsString().toStdString();
    }
    void checkReply() override {}
};

/** The baseline: the same template, key and file through xmlsec directly. */
bool bareSigning (const juce::File& request, const juce::File& p12, const juce::File& out)
{
    juce::MemoryBlock bytes;
    request.loadFileAsData (bytes);
    xmlDoc* doc = xmlReadMemory (static_cast<const char*> (bytes.getData()), (int) bytes.getSize(), "request.xml", nullptr, XML_PARSE_NONET);
    xmlNode* element = xmlDocGetRootElement (doc)->children->children;
    xmlNode* signature = xmlSecTmplSignatureCreate (doc, xmlSecTransformExclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild (element, signature);
    xmlAttr* id = xmlHasProp (element, BAD_CAST "Id");
    xmlAddID (nullptr, doc, BAD_CAST "data", id);
    xmlNode* reference = xmlSecTmplSignatureAddReference (signature, xmlSecTransformSha1Id, nullptr, BAD_CAST "#data", nullptr);
    xmlSecTmplReferenceAddTransform (reference, xmlSecTransformEnvelopedId);
    xmlNode* x509 = xmlSecTmplKeyInfoAddX509Data (xmlSecTmplSignatureEnsureKeyInfo (signature, nullptr));
    xmlNode* issuerSerial = xmlSecTmplX509DataAddIssuerSerial (x509);
    xmlSecTmplX509IssuerSerialAddIssuerName (issuerSerial, BAD_CAST "C=XX, O=Bench, OU=12345678, CN=Bench");
    xmlSecTmplX509IssuerSerialAddSerialNumber (issuerSerial, BAD_CAST "1");
    xmlSecTmplX509DataAddSubjectName (x509);
    auto* context = xmlSecDSigCtxCreate (nullptr);
    context->signKey = xmlSecCryptoAppKeyLoad (p12.getFullPathName().toRawUTF8(), xmlSecKeyDataFormatPkcs12, kPassword, nullptr, nullptr);
    const bool ok = context->signKey != nullptr && xmlSecDSigCtxSign (context, signature) == 0;
    xmlChar* dumped = nullptr;
    int size = 0;
    xmlDocDumpMemory (doc, &dumped, &size);
    out.replaceWithData (dumped, (size_t) size);
    xmlFree (dumped);
    xmlSecDSigCtxDestroy (context);
    xmlFreeDoc (doc);
    return ok;
}

/** The message's signing, a refusal of it an error of the run (reported, not an abort that ends
    every benchmark after it). */
bool signedWithoutThrowing (BenchMessage& message, benchmark::State& state)
{
    try
    {
        message.signMessage();
        return true;
    }
    catch (const std::exception& e)
    {
        state.SkipWithError (e.what());
        return false;
    }
}

double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

void BM_MessageSigningAgainstBareXmlsec (benchmark::State& state)
{
    auto& keys = benchKeys();
    if (! keys.ok || ! vindoro::fiscal::FiscalLibraries::initialise())
    {
        state.SkipWithError ("no key material or no signature library");
        return;
    }
    const auto p12 = keys.folder.getChildFile ("company.p12");
    const auto bareOut = keys.folder.getChildFile ("signed/bare.xml");
    double messageSeconds = 0, bareSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (! bareSigning (keys.filled, p12, bareOut))
            state.SkipWithError ("the bare signing failed");
        const auto t1 = std::chrono::steady_clock::now();

        BenchMessage message (keys.filled);   // made outside the timing: it is the message's set-up
        const auto t2 = std::chrono::steady_clock::now();
        if (! signedWithoutThrowing (message, state))
            return;
        const auto t3 = std::chrono::steady_clock::now();

        bareSeconds += secondsOf (t1 - t0);
        messageSeconds += secondsOf (t3 - t2);
    }
    state.counters["sign_to_bare_ratio"] = bareSeconds > 0 ? messageSeconds / bareSeconds : 0;
}

/** The check of the signing settings a fiscal sale makes before its number is used (the PKCS#12
    opened with the password, the CA file read) against the message's signing the same sale then
    does with the same key ("check_to_signing_ratio"). */
void BM_SigningCheckAgainstMessageSigning (benchmark::State& state)
{
    auto& keys = benchKeys();
    if (! keys.ok || ! vindoro::fiscal::FiscalLibraries::initialise())
    {
        state.SkipWithError ("no key material or no signature library");
        return;
    }
    const auto p12 = keys.folder.getChildFile ("company.p12").getFullPathName();
    const auto ca = keys.folder.getChildFile ("ca.pem").getFullPathName();
    double checkSeconds = 0, signingSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (vindoro::fiscal::firstSigningGap (p12, kPassword, ca).any())
            state.SkipWithError ("the settings were found wanting");
        const auto t1 = std::chrono::steady_clock::now();

        BenchMessage message (keys.filled);
        const auto t2 = std::chrono::steady_clock::now();
        if (! signedWithoutThrowing (message, state))
            return;
        const auto t3 = std::chrono::steady_clock::now();

        checkSeconds += secondsOf (t1 - t0);
        signingSeconds += secondsOf (t3 - t2);
    }
    state.counters["check_ms"] = state.iterations() > 0 ? checkSeconds * 1000 / (double) state.iterations() : 0;
    state.counters["signing_ms"] = state.iterations() > 0 ? signingSeconds * 1000 / (double) state.iterations() : 0;
    state.counters["check_to_signing_ratio"] = signingSeconds > 0 ? checkSeconds / signingSeconds : 0;
}
} // namespace

BENCHMARK (BM_MessageSigningAgainstBareXmlsec)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SigningCheckAgainstMessageSigning)->Unit (benchmark::kMillisecond);
