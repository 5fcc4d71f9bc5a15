// An issued invoice verified by the fiscal service's stand-in: the EOR lands in the invoice's
// newest fuinvoice row together with the "OK" and the verified status, or none of them does; an
// invoice left waiting, by a refusal, a reply without EOR or a killed program, is sent again as a
// subsequent submission of its earlier message and verified then.
#include "db/DbTransaction.h"
#include "fiscal/InvoiceClaim.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/FiscalStandIn.h"
#include "support/SystemCaFolder.h"

#include "InvoiceTestParts.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using Fault = vtest::FiscalStandIn::Fault;

namespace
{
// The stand-in recomputes the protective code: a message whose ProtectedID was changed after it
// was built, and signed again, is refused with S004.
class TamperedInvoice : public Invoice
{
public:
    // The base constructor has by now built and signed the genuine message, with its rows. The
    // body then replaces the file's text and signs once more, so the signature matches the altered
    // text and the protective code is left as the thing to refuse.
    TamperedInvoice (const FursInvoiceData& d, SQLtoXml* db) : Invoice (d, db)
    {
        // Built again with the changed code: what is signed is what was built, never a file's text.
        const juce::File file (filledFile);
        // Thirty-two zeros take the place of every occurrence of the code. The element stays
        // filled with a text of the same shape, so the refusal comes from recomputing the code and
        // not from a missing value.
        const auto tampered = file.loadFileAsString().replace (getZOI(), juce::String::repeatedString ("0", 32));
        // With both files gone, whatever stands there afterwards comes from the second build and
        // the second signature.
        file.deleteFile();
        juce::File (signedFile).deleteFile();
        // A value in the returned optional means the write failed, so has_value() is the error
        // branch here.
        if (writeMessageFile (tampered).has_value())
            throw std::runtime_error ("message file not written");
        // A message signs once and lets its certificate go: the second signature takes it again.
        BIO* bio = BIO_new_file (certFile.toRawUTF8(), "r");
        // The call allocates a new X509 that the message holds from here on; freeing the BIO below
        // closes the file and leaves the certificate alive for signMessage().
        certificate = PEM_read_bio_X509 (bio, nullptr, nullptr, nullptr);
        BIO_free (bio);
        signMessage();
    }
};

// What one send left behind, kept apart from the message object so that a test can compare the
// exception, the journal row and the invoice row after the exchange is over.
struct Sent
{
    // Empty when sendMessage() returned without throwing.
    juce::String thrown;
    // mesid is the id of the fumessage row, row the id of the fuinvoice row; tests pass them to
    // fiscal.journal() and fiscal.invoiceRow().
    int mesid = 0, row = 0;
    juce::String messageId, eor;
};

// Sends the message and turns a std::exception into text, so that the caller can go on to check
// what a failed exchange left in the database. The ids are taken before the exchange and the EOR
// after it. An exception of another type passes through to the test.
template <typename Message>
Sent send (Message& message, std::function<bool()> onVerified = {})
{
    Sent sent;
    sent.mesid = message.getMesid();
    sent.row = message.getInvoiceRowId();
    sent.messageId = message.getMessageId();
    try
    {
        message.sendMessage (onVerified);
    }
    catch (const std::exception& e)
    {
        sent.thrown = e.what();
    }
    // Read on both paths: after a failed send the tests expect the text "NULL" here, which shows
    // that no EOR was kept in the object either.
    sent.eor = message.getEOR();
    return sent;
}

/** Points OpenSSL's default trust, the file and the folder a program takes when it names none,
    at another CA while it lives, as an administrator's or a proxy's CA is; puts back what was set. */
class DefaultTrust
{
public:
    // Changes the environment of the whole process, so each OpenSSL default lookup made while the
    // object lives sees the other CA. Create it before the exchange it should influence and
    // destroy it before anything that relies on the usual trust.
    DefaultTrust (const juce::File& ca, const juce::File& folder)
    {
        // The old values must be copied before the setenv calls below overwrite them. A variable
        // that was set to an empty text is saved too, as getenv returns null only for one that is
        // not set.
        for (auto* name : { "SSL_CERT_FILE", "SSL_CERT_DIR" })
            if (const char* value = std::getenv (name))
                saved[name] = value;
        // The folder form finds a CA by its subject's hash.
        const auto hash = vtest::FiscalTestPki::openssl ("x509 -hash -noout -in '" + ca.getFullPathName() + "'").trim();
        // OpenSSL looks in such a folder for a file named after the subject's hash and a counter:
        // a CA whose hash is 1a2b3c4d is found as "1a2b3c4d.0". Under its own file name the copy
        // would be passed over.
        folder.createDirectory();
        ca.copyFileTo (folder.getChildFile (hash + ".0"));
        // setenv copies its arguments, so the temporary strings may end with the statement; the
        // last argument 1 makes it replace a value already there.
        setenv ("SSL_CERT_FILE", ca.getFullPathName().toRawUTF8(), 1);
        setenv ("SSL_CERT_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    // A variable without a saved value was not set before, so it is removed rather than left
    // empty: an empty SSL_CERT_FILE is not the same as none.
    ~DefaultTrust()
    {
        for (auto* name : { "SSL_CERT_FILE", "SSL_CERT_DIR" })
            if (saved.count (name) > 0)
                setenv (name, saved[name].c_str(), 1);
            else
                unsetenv (name);
    }

private:
    // Holds just those of the two variables that were set on construction; a missing key tells the
    // destructor to unset.
    std::map<std::string, std::string> saved;
};

// The file with the parts a subsequent submission changes blanked out.
juce::String withoutNewParts (juce::String text)
{
    // The id and the time shrink to empty elements, so a file that lacks one of them still
    // differs. The flag goes together with its line break and indent, because a first message has
    // no such line at all. The second pattern does not match fu:IssueDateTime, so the issue time
    // stays part of the comparison.
    auto s = text.toStdString();
    s = std::regex_replace (s, std::regex ("<fu:MessageID>[^<]*</fu:MessageID>"), "<fu:MessageID/>");
    s = std::regex_replace (s, std::regex ("<fu:DateTime>[^<]*</fu:DateTime>"), "<fu:DateTime/>");
    // Matches the value 1 alone; a flag with another value stays in the text and shows up as a
    // difference.
    s = std::regex_replace (s, std::regex ("\\n *<fu:SubsequentSubmit>1</fu:SubsequentSubmit>"), "");
    return s;
}
} // namespace

class InvoiceVerification : public vtest::InvoiceStandInTest
{
protected:
    /** The issuing road's hook: the invoice becomes verified (41 to 40). */
    std::function<bool()> markVerified (bool answer = true)
    {
        // The update runs before `answer` is looked at. With answer false the status has thus
        // already been written when the hook refuses, and a status that still reads 41 afterwards
        // proves the write was rolled back. The function captures `this`, so it must not outlive
        // the test object.
        return [this, answer] {
            return fiscal.query.sqlQueryNA ("UPDATE racun SET status=40 WHERE id=1 AND status=41") && answer;
        };
    }
    juce::String status() { return fiscal.value ("SELECT status FROM racun WHERE id=1"); }
};

TEST_F (InvoiceVerification, TheEorIsStoredWithTheOkAndTheVerifiedStatus)
{
    // markVerified() moves the invoice only from 41, and the fixture leaves it at 20.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
    Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
    // A message without an EOR reports the four-letter text "NULL", not an empty string.
    EXPECT_EQ (invoice.getEOR(), "NULL");
    const auto sent = send (invoice, markVerified());
    EXPECT_EQ (sent.thrown, "");
    // A UUID in text form: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ (sent.eor.length(), 36);
    EXPECT_EQ (fiscal.invoiceRow (sent.row, "EOR"), sent.eor);
    EXPECT_EQ (fiscal.journal (sent.mesid, "opomba"), "OK");
    EXPECT_EQ (status(), "40");
    ASSERT_EQ (service.exchanges().size(), 1u);
    EXPECT_TRUE (service.exchanges()[0].verdict.zoiMatches);
}

// Every case sends a new message for the same invoice 1 and must end alike: the reason thrown and
// in the journal, no EOR in the object or the row, status 41. The cases differ in where the
// exchange breaks: at the service, in its reply, in the hook or in the write of the EOR.
TEST_F (InvoiceVerification, AFailedVerificationLeavesTheInvoiceWaitingWithTheReason)
{
    struct Case
    {
        const char* name;
        Fault fault;
        bool tampered;
        std::function<bool()> hook;
        juce::String thrown, journal;
        // Defaulted, so only the last case has to name it.
        bool breakEorUpdate = false;
    };
    const juce::String noEor = "Cannot find EOR code in reply from server!";
    const juce::String notWritten = "Cannot write EOR to database!";
    const Case cases[] = {
        { "altered protective code", Fault::none, true, markVerified(), "Error in reply from Furs server!*furs_reason_refused*S004: ZOI",
          "Error in xml reply: S004: ZOI" },
        { "reply without UniqueInvoiceID", Fault::noUniqueInvoiceId, false, markVerified(), noEor, noEor },
        { "hook answers false", Fault::none, false, markVerified (false), notWritten, notWritten },
        { "hook throws", Fault::none, false, [this]() -> bool {
              // The status is changed first and the exception comes after, so the case also shows
              // that a change made by a throwing hook does not remain.
              markVerified()();
              throw myexceptions::myException ("status not changed");
          }, notWritten, notWritten },
        { "EOR update fails", Fault::none, false, markVerified(), notWritten, notWritten, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
        std::unique_ptr<Invoice> invoice (c.tampered ? new TamperedInvoice (vtest::InvoiceFixture::data(), &fiscal.query)
                                                     : new Invoice (vtest::InvoiceFixture::data(), &fiscal.query));
        // The fault is set up only after the message is built. Building inserts into fuinvoice as
        // well, and that insert would otherwise be the first write and fail in place of the EOR
        // update.
        std::unique_ptr<vtest::FaultInjection> faults;
        if (c.breakEorUpdate)
        {
            faults = std::make_unique<vtest::FaultInjection> (fiscal.database.file(), juce::StringArray { "fuinvoice" });
            faults->failWrite (1);
        }
        service.inject (c.fault);
        const auto sent = send (*invoice, c.hook);
        // Taken off before the next round, whose message has to insert its fuinvoice row.
        faults.reset();
        EXPECT_EQ (sent.thrown, c.thrown);
        EXPECT_EQ (fiscal.journal (sent.mesid, "opomba"), c.journal);
        EXPECT_EQ (sent.eor, "NULL");
        EXPECT_EQ (fiscal.invoiceRow (sent.row, "EOR"), "");
        EXPECT_EQ (status(), "41");
    }
}

// The service's TLS certificate proves itself through the configured CA file alone: a server that a
// CA of the system's folder of CAs certified (that folder a test's own here, in the system's place)
// is refused, and the invoice stays waiting, nothing of it taken for verified.
TEST_F (InvoiceVerification, AServerCertifiedOnlyByACaOfTheSystemIsRefusedAndTheInvoiceStaysWaiting)
{
    const auto& pki = vtest::FiscalTestPki::get();
    // Two servers play the rogue: this one is a fiscal service that records whether a message
    // arrived, while rogueSite only presents the untrusted certificate, to find out whether the
    // default trust accepts it.
    vtest::FiscalStandIn rogue (true);
    vtest::HttpsStandIn rogueSite (vtest::HttpsStandIn::Identity { pki.untrustedServerCertificate, pki.untrustedServerKey, {} });
    fiscal.settings().setValue ("furs_url", rogue.url());
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
    const vtest::SystemCaFolder systemCas (pki.untrustedCaCertificate);
    Sent sent;
    // The control of the experiment. Were the rogue's CA not accepted by default, the refusal
    // below would show nothing about the configured CA file. Both results are declared outside the
    // lambda so that the checks can run after the system folder is back in place.
    bool systemTrustsTheRogue = false;
    VTEST_WITH_SYSTEM_CA_FOLDER (systemCas, [&] {
        systemTrustsTheRogue = vtest::SystemCaFolder::acceptedByDefault (rogueSite.url());
        Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
        sent = send (invoice, markVerified());
    });
    ASSERT_TRUE (systemTrustsTheRogue) << "the test's folder of CAs is not in the system's place";
    EXPECT_EQ (sent.thrown, "Error: Sending the message to Furs server failed!*furs_reason_server_untrusted");
    // Only the start is compared, since the rest of the line is libcurl's own wording.
    EXPECT_TRUE (fiscal.journal (sent.mesid, "opomba").startsWith ("curl_easy_perform() failed: ")) << fiscal.journal (sent.mesid, "opomba");
    EXPECT_EQ (sent.eor, "NULL");
    EXPECT_EQ (fiscal.invoiceRow (sent.row, "IFNULL(EOR,'')"), "");
    EXPECT_EQ (status(), "41");
    // The connection has to fail at the certificate, before the request is sent; an exchange
    // recorded here would mean the invoice's data had already gone out.
    EXPECT_TRUE (rogue.exchanges().empty()) << "the message reached a server the configured CA does not vouch for";
}

// Each reply is wrong in one respect: its signature, its signer, its structure, the message it
// answers, its EOR or its size. The thrown text and the journal line together show which check
// caught it, and in no case may an EOR or a changed status remain.
TEST_F (InvoiceVerification, AForgedWrappedReplayedOrOversizedReplyStoresNoEor)
{
    const juce::String cannotCheck = "Error: Cannot check signature!*";
    const juce::String notAnAnswer = "Error in reply from Furs server!*furs_reason_not_an_answer";
    const juce::String otherMessage = "Error: the reply answers another message";
    const juce::String eorTaken = "Error: the EOR of the reply belongs to another invoice";
    struct Case
    {
        const char* name;
        Fault fault;
        juce::String thrown, journal;
    };
    // Another MessageID and a replayed reply share one expected result, because both answer a
    // message other than the one just sent. The size limit in the last row is 4 x 1024 x 1024 =
    // 4194304 bytes, far below the 50 MB offered.
    const Case cases[] = {
        { "a key that travels as KeyValue", Fault::keyValueOnly, cannotCheck + "furs_reason_signer_untrusted", "Error: signature verify" },
        { "signed with the company's own certificate", Fault::companySigned,
          cannotCheck + "furs_reason_signer_other*C=XX, O=Example, OU=AAA, OU=12345678, CN=Vinska klet Test"
              "*furs_reason_signer_expected*Reply Signer*furs_reason_signer_setting",
          "Error: the reply is not signed by the service" },
        { "a DTD re-points the signed Id", Fault::dtdRepointsId, cannotCheck + "furs_reason_unproven",
          "Error: the reply carries a document type" },
        { "a reference to an outside address", Fault::outsideReference, cannotCheck + "furs_reason_signer_untrusted",
          "Error: signature verify" },
        { "a reply to another MessageID", Fault::otherMessageId, notAnAnswer, otherMessage },
        { "the previous invoice's reply again", Fault::replay, notAnAnswer, otherMessage },
        { "a premise reply", Fault::otherKind, notAnAnswer, "Error: the reply answers another kind of message" },
        { "the EOR of another invoice", Fault::repeatedEor, eorTaken, eorTaken },
        { "50 MB of reply", Fault::huge, "Error: Sending the message to Furs server failed!*furs_reason_too_large",
          "curl_easy_perform() failed: the reply is larger than 4194304 bytes" },
    };

    // Another invoice verified first: the one whose reply and EOR the faults repeat.
    auto other = vtest::InvoiceFixture::data();
    // Document 5 of the fixture stands at the same premise with number 16, so its EOR belongs to a
    // different invoice than document 1, which the cases send.
    other.racunId = 5;
    Invoice first (other, &fiscal.query);
    ASSERT_EQ (send (first).thrown, "");
    const auto otherEor = first.getEOR();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set again in each round, so that a case does not depend on how the one before it ended.
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
        Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
        service.inject (c.fault);
        const auto sent = send (invoice, markVerified());
        EXPECT_EQ (sent.thrown, c.thrown);
        EXPECT_EQ (fiscal.journal (sent.mesid, "opomba"), c.journal);
        EXPECT_EQ (sent.eor, "NULL");
        EXPECT_EQ (fiscal.invoiceRow (sent.row, "IFNULL(EOR,'')"), "");
        EXPECT_EQ (status(), "41");
        // Exactly one: the first invoice keeps its EOR, and neither the replay nor the repeated
        // EOR wrote it to a second row.
        EXPECT_EQ (fiscal.value ("SELECT count(*) FROM fuinvoice WHERE EOR='" + otherEor + "'"), "1");
    }
    EXPECT_TRUE (service.outsideRequests().empty()) << "the reply's outside reference was fetched";
}

// A reply is the service's when the configured CA alone vouches for its signer, through a
// certificate for signing, under the subject the settings expect: the whole subject where one is
// set, the common name otherwise.
TEST_F (InvoiceVerification, TheSignerIsVouchedForByTheConfiguredCaAloneForSigningUnderTheExpectedSubject)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const juce::String cannotCheck = "Error: Cannot check signature!";
    const juce::String wholeSubject = "C=XX, O=Example, CN=Reply Signer";
    struct Case
    {
        const char* name;
        Fault fault;
        // True puts the second CA into OpenSSL's default places for the length of the case. It
        // must change nothing: one such case is still refused and the other is still verified.
        bool otherCaTrustedByTheWorkstation;
        juce::String expectedSigner;   // furs_reply_signer
        juce::String journal;          // "OK" for a verified invoice
    };
    // The organisation case needs the whole subject as its setting, because the common name alone
    // would match there. The last two rows give the same subject in two notations, parted by
    // commas and by slashes, and both must be accepted.
    const Case cases[] = {
        { "the second CA where OpenSSL looks by default", Fault::untrustedSigner, true, vtest::FiscalTestPki::kReplySigner,
          "Error: signature verify" },
        { "a certificate for key encipherment only", Fault::encipheringSigner, false, vtest::FiscalTestPki::kReplySigner,
          "Error: the reply's certificate is not for signing" },
        { "the expected name under another organisation", Fault::otherOrganisationSigner, false, wholeSubject,
          "Error: the reply is not signed by the service" },
        { "the service under its whole subject", Fault::none, true, wholeSubject, "OK" },
        { "the service's whole subject in the one-line form", Fault::none, false, "/C=XX/O=Example/CN=Reply Signer", "OK" },
    };
    // Raised before use, so the cases get 101, 102 and so on, as document id and as invoice
    // number, clear of the fixture's documents 1 to 5.
    int racunId = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case an invoice of its own, waiting for its verification.
        auto d = vtest::InvoiceFixture::data();
        d.racunId = ++racunId;
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES("
                                              + juce::String (racunId) + ",0,2017," + juce::String (racunId)
                                              + ",1,41,'2017-03-01 10:15:00')"));
        fiscal.settings().setValue ("furs_reply_signer", c.expectedSigner);
        // Declared outside the condition so that the changed trust lasts through the send.
        std::unique_ptr<DefaultTrust> otherCa;
        if (c.otherCaTrustedByTheWorkstation)
            otherCa = std::make_unique<DefaultTrust> (pki.untrustedCaCertificate, fiscal.work.file ("system-certs"));
        Invoice invoice (d, &fiscal.query);
        service.inject (c.fault);
        // The hook holds `d` by reference; that works because it is called only during send(),
        // while `d` is still in scope.
        const auto sent = send (invoice, [this, &d] {
            return fiscal.query.sqlQueryNA ("UPDATE racun SET status=40 WHERE status=41 AND id=" + juce::String (d.racunId));
        });
        // Puts the environment back before the checks and before the next case, which may not want
        // the second CA.
        otherCa.reset();

        const bool verified = c.journal == "OK";
        // Drops the reason key and its values: "Error: Cannot check
        // signature!*furs_reason_unproven" becomes "Error: Cannot check signature!". The journal
        // line below tells the reasons apart.
        EXPECT_EQ (sent.thrown.upToFirstOccurrenceOf ("*", false, false), verified ? juce::String() : cannotCheck);
        EXPECT_EQ (fiscal.journal (sent.mesid, "opomba"), c.journal);
        EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=" + juce::String (d.racunId)), juce::String (verified ? "40" : "41"));
        EXPECT_EQ (fiscal.invoiceRow (sent.row, "IFNULL(EOR,'')").length(), verified ? 36 : 0);
    }
}

// A correctly signed reply's values are still data for the database and the log: an EOR that is
// not a UUID or a time that is not a date and time leaves the invoice waiting, nothing of the reply
// stored, the reason in the journal.
TEST_F (InvoiceVerification, AReplyWhoseValuesAreNotOfTheirFormIsRefused)
{
    const juce::String notUuid = "Error: the reply's UniqueInvoiceID is not a UUID";
    const juce::String notDateTime = "Error: the reply's DateTime is not a date and time";
    struct Case
    {
        const char* name;
        Fault fault;
        std::string dateTime;
        juce::String journal, storedTime;   // "OK" for a verified invoice
    };
    // The first row has a valid time, so its refusal can only come from the EOR. The thirteenth
    // month has the right pattern but is no date, so checking the pattern alone would let it pass.
    // In the accepted row the "T" becomes a blank in the stored time, while the fraction and the
    // zone are kept.
    const Case cases[] = {
        { "an EOR of 64 kB with line breaks and a right-to-left override", Fault::oddEor, "2018-02-04T10:15:00", notUuid, "" },
        { "a DateTime of 100 kB", Fault::none, "2018-02-04T10:15:00" + std::string (100 * 1024, '7'), notDateTime, "" },
        { "a DateTime with a forged line", Fault::none, "2018-02-04T10:15:00\n4 Feb 2018 10:15:01am &lt;Furs::sendMessage&gt; OK",
          notDateTime, "" },
        { "a DateTime without its time", Fault::none, "2018-02-04", notDateTime, "" },
        { "a DateTime in the thirteenth month", Fault::none, "2018-13-04T10:15:00", notDateTime, "" },
        { "a DateTime with fractions and a zone", Fault::none, "2018-02-04T10:15:00.250+01:00", "OK",
          "2018-02-04 10:15:00.250+01:00" },
    };
    int racunId = 200;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto d = vtest::InvoiceFixture::data();
        d.racunId = ++racunId;
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES("
                                              + juce::String (racunId) + ",0,2017," + juce::String (racunId)
                                              + ",1,41,'2017-03-01 10:15:00')"));
        Invoice invoice (d, &fiscal.query);
        service.setReplyDateTime (c.dateTime);
        service.inject (c.fault);
        const auto sent = send (invoice, [this, &d] {
            return fiscal.query.sqlQueryNA ("UPDATE racun SET status=40 WHERE status=41 AND id=" + juce::String (d.racunId));
        });

        const bool verified = c.journal == "OK";
        EXPECT_EQ (sent.thrown.upToFirstOccurrenceOf ("*", false, false),
                   verified ? juce::String() : juce::String ("Error in reply from Furs server!"));
        EXPECT_EQ (fiscal.journal (sent.mesid, "opomba"), c.journal);
        // Empty for every refused reply, also where the time itself was good and only the EOR was
        // not: no part of a refused reply is stored.
        EXPECT_EQ (fiscal.journal (sent.mesid, "IFNULL(datetime_r,'')"), c.storedTime);
        EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=" + juce::String (d.racunId)), juce::String (verified ? "40" : "41"));
        EXPECT_EQ (fiscal.invoiceRow (sent.row, "IFNULL(EOR,'')").length(), verified ? 36 : 0);
        // 4 is the length of the text "NULL" that stands for no EOR.
        EXPECT_EQ (sent.eor.length(), verified ? 36 : 4);
    }
}

// Follows one invoice through three messages: the first gets a reply without an EOR, the second an
// HTTP 500, the third is verified. Each resend starts from the message before it, so the third
// shows that copying a copy adds nothing. Two sellers, a reference and a note with an apostrophe
// and an ampersand make the copied content demanding for both SQL and XML.
TEST_F (InvoiceVerification, ASubsequentSubmissionChangesOnlyTheIdTimeAndFlagAndIsVerified)
{
    auto d = vtest::InvoiceFixture::data();
    d.sellerKind = FursInvoiceData::oba;
    d.sellers[1].sellerTaxNumber = "11111111";
    d.sellers[1].vat[0] = { "9.50", "10.00", "0.95" };
    d.specialNotes = "O'Brien & Co";
    // It refers to invoice 15 as the service verified it.
    fiscal.storeMessageOfInvoice15();
    Invoice original (vtest::InvoiceFixture::data(), &fiscal.query);
    ASSERT_EQ (send (original).thrown, "");
    // Row 50 points to journal row 800, whose message was stored above; the reference takes its
    // data from there, so that call has to come before this message is built.
    d.referenceInvoiceId = 50;
    Invoice first (d, &fiscal.query);
    service.inject (Fault::noUniqueInvoiceId);
    const auto failed = send (first);
    ASSERT_EQ (failed.thrown, "Cannot find EOR code in reply from server!");
    // Issued, so it waits for verification.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));

    Invoice second (first.getMessageId(), juce::String (first.getInvoiceRowId()), &fiscal.query);
    // A resend does not compute the protective code again, so the object has none; the code
    // travels in the copied file and row, which is why the last check of this test reads it from
    // the file.
    EXPECT_EQ (second.getZOI(), "");
    EXPECT_EQ (second.getEOR(), "NULL");
    const auto earlierFile = fiscal.filled (first.getMessageId());
    const auto secondFile = fiscal.filled (second.getMessageId());
    EXPECT_NE (second.getMessageId(), first.getMessageId());
    EXPECT_EQ (vtest::elementText (secondFile, "fu:MessageID"), second.getMessageId());
    EXPECT_EQ (withoutNewParts (secondFile.loadFileAsString()), withoutNewParts (earlierFile.loadFileAsString()));
    // Everything up to and including OperatorTaxNumber is cut off, so the comparison starts at
    // ProtectedID. The flag has to stand directly after it and before the reference, not at the
    // end, for the order to hold.
    EXPECT_EQ (vtest::invoiceSequence (secondFile).fromFirstOccurrenceOf ("OperatorTaxNumber ", false, false),
               "ProtectedID SubsequentSubmit ReferenceInvoice ReferenceInvoiceIdentifier BusinessPremiseID ElectronicDeviceID "
               "InvoiceNumber ReferenceInvoiceIssueDateTime SpecialNotes");
    EXPECT_EQ (vtest::elementText (secondFile, "fu:SubsequentSubmit"), "1");

    const int copied = second.getInvoiceRowId();
    EXPECT_GT (copied, first.getInvoiceRowId());
    // EOR is in the list because both rows must still be without one; the message id and the flag
    // differ on purpose and are checked separately below.
    for (auto* column : { "ZOI", "QR", "fuID", "skupniznesek", "placilo", "seller", "seller2", "bpremid", "racunid", "opombe",
                          "ReferenceInvoiceIdentifier", "EOR" })
        EXPECT_EQ (fiscal.invoiceRow (copied, column), fiscal.invoiceRow (first.getInvoiceRowId(), column)) << column;
    EXPECT_EQ (fiscal.invoiceRow (copied, "mesid"), juce::String (second.getMesid()));
    EXPECT_NE (second.getMesid(), first.getMesid());
    EXPECT_EQ (fiscal.invoiceRow (copied, "SubsequentSubmit"), "1");
    EXPECT_EQ (fiscal.journal (second.getMesid(), "opomba"), "NI ok");
    service.inject (Fault::http500);
    EXPECT_NE (send (second).thrown, "");

    // A third send copies the second: the flag stays one element, "1".
    Invoice third (second.getMessageId(), juce::String (copied), &fiscal.query);
    const auto thirdText = fiscal.filled (third.getMessageId()).loadFileAsString();
    // Equal first and last positions rule out a second flag element.
    EXPECT_EQ (thirdText.indexOf ("SubsequentSubmit>1</fu:SubsequentSubmit>"), thirdText.lastIndexOf ("SubsequentSubmit>1</fu:SubsequentSubmit>"));
    EXPECT_EQ (withoutNewParts (thirdText), withoutNewParts (earlierFile.loadFileAsString()));

    const auto verified = send (third);
    EXPECT_EQ (verified.thrown, "");
    EXPECT_EQ (fiscal.invoiceRow (verified.row, "EOR"), verified.eor);
    // The original message was also for document 1 and has its own EOR, but its row is older than
    // the first message's row, so the limit on the id leaves it out. Of the three rows that
    // remain, only the third may have an EOR.
    EXPECT_EQ (fiscal.value ("SELECT count(*) FROM fuinvoice WHERE racunid=1 AND EOR<>'' AND id>=" + juce::String (first.getInvoiceRowId())),
               "1");
    const auto seen = service.exchanges();
    // The original, the first, the second and the third message; the one answered with HTTP 500
    // counts too, so index 3 is the verified resend.
    ASSERT_EQ (seen.size(), 4u);
    EXPECT_TRUE (seen[3].verdict.schemaValid) << seen[3].verdict.schemaErrors;
    EXPECT_TRUE (seen[3].verdict.zoiMatches);
    EXPECT_TRUE (seen[3].verdict.referenceMatches);
    EXPECT_EQ (vtest::elementText (fiscal.filled (third.getMessageId()), "fu:ProtectedID"), first.getZOI());
}

// The earlier file is the source of a resend. When it is missing or damaged, the constructor must
// throw before it writes, which the unchanged table dumps prove.
TEST_F (InvoiceVerification, AnEarlierFileThatCannotBeResentIsRefusedBeforeAnyRow)
{
    Invoice first (vtest::InvoiceFixture::data(), &fiscal.query);
    const auto row = juce::String (first.getInvoiceRowId());
    const auto text = fiscal.filled (first.getMessageId()).loadFileAsString();
    // Neither its QR digits nor the document keep the time it was issued at: its rows cannot
    // build the request again.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fuinvoice SET QR=NULL WHERE id=" + row));
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET datum=NULL WHERE id=1"));
    struct Case { const char* name; juce::String content; juce::String thrown; };
    // The replacements rename opening and closing tags alike, so the XML stays well formed and
    // only the element is missing. The ">" in "fu:Invoice>" spares fu:InvoiceRequest and
    // fu:InvoiceNumber, and "fu:DateTime" does not touch fu:IssueDateTime.
    const Case cases[] = {
        { "missing", {}, "furs_reason_not_rebuilt*furs_reason_no_issue_time" },
        { "not XML", "<soapenv:Envelope><soapenv:Bo", "furs_reason_request_damaged*" },
        { "no Body", text.replace ("soapenv:Body", "soapenv:Other"), "furs_reason_request_damaged*furs_reason_request_structure" },
        { "no Invoice", text.replace ("fu:Invoice>", "fu:Other>"), "furs_reason_request_damaged*furs_reason_request_structure" },
        { "no MessageID", text.replace ("fu:MessageID", "fu:Other"), "furs_reason_request_damaged*Element" },
        { "no DateTime", text.replace ("fu:DateTime", "fu:Other"), "furs_reason_request_damaged*Element" },
    };
    const auto tables = juce::StringArray ({ "fumessage", "fuinvoice" });
    const auto before = vtest::dumpTables (fiscal.database.file(), tables);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new id for every case, so that no earlier file can stand in for it; an empty content
        // then simply means that no file exists.
        const auto id = Furs::newMessageId();
        if (c.content.isNotEmpty())
            fiscal.filled (id).replaceWithText (c.content);
        juce::String thrown;
        try
        {
            Invoice again (id, row, &fiscal.query);
        }
        catch (const std::exception& e)
        {
            thrown = e.what();
        }
        // The table gives only the beginning where details follow the reason key.
        EXPECT_TRUE (thrown.startsWith (c.thrown)) << thrown;
        EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);
    }
}

TEST_F (InvoiceVerification, AFailedWriteOfASubsequentSubmissionLeavesEveryTableAsBefore)
{
    Invoice first (vtest::InvoiceFixture::data(), &fiscal.query);
    const auto row = juce::String (first.getInvoiceRowId());
    // Issued, its exchange failed: it waits to be sent again.
    service.inject (Fault::http500);
    ASSERT_NE (send (first).thrown, "");
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
    // In the order of the writes: the journal row, the copy of the fuinvoice row, then the
    // correction of that copy. Write n fails with texts[n - 1].
    const juce::String texts[] = { "Cannot write message to databse!", "Cannot duplicate fuinvoice!",
                                   "Cannot correct duplicated record of fuinvoice!" };
    const auto tables = juce::StringArray ({ "fumessage", "fuseller", "fuinvoice" });
    // Taken after the first message and its failed exchange, so that these rows count as the state
    // to return to.
    const auto before = vtest::dumpTables (fiscal.database.file(), tables);
    vtest::FaultInjection faults (fiscal.database.file(), tables);
    for (int n = 1; n <= 3; ++n)
    {
        SCOPED_TRACE (n);
        faults.failWrite (n);
        juce::String thrown;
        try
        {
            Invoice again (first.getMessageId(), row, &fiscal.query);
        }
        catch (const std::exception& e)
        {
            thrown = e.what();
        }
        EXPECT_EQ (thrown, texts[n - 1]);
        EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);
    }
    // A fourth write does not happen, so this resend succeeds; the count of 3 confirms that the
    // loop above has broken every write there is.
    faults.failWrite (4);
    Invoice again (first.getMessageId(), row, &fiscal.query);
    EXPECT_EQ (faults.writesSeen(), 3);
    // Five rows of the fixture, one of the first message and one of this resend; the three failed
    // attempts have left none.
    EXPECT_EQ (fiscal.count ("fuinvoice"), 5 + 2);
}

// The child commits its message, sends it and is killed while waiting. The parent then has to find
// everything in the database and the files: a message marked as not finished, both files, and a
// claim that keeps others from sending the invoice until it is named as abandoned.
TEST_F (InvoiceVerification, AProgramKilledWhileTheServiceHoldsTheAnswerLosesNothing)
{
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
    ASSERT_TRUE (killedDuringItsExchange ([] {
        // Commit the invoice's message, then send it.
        try
        {
            // The child opens a connection of its own, and the lambda captures nothing, so no
            // query object of the parent is used after the fork.
            SQLtoXml query;
            Invoice invoice (vtest::InvoiceFixture::data(), &query);
            invoice.sendMessage();
        }
        catch (...)
        {
        }
    }));

    // The child's objects died with it, so its message and row are found as the newest ones in the
    // tables.
    const auto mesid = (int) fiscal.query.sqlQueryInt ("SELECT max(id) FROM fumessage");
    const auto uuid = fiscal.journal (mesid, "uuid");
    const auto row = (int) fiscal.query.sqlQueryInt ("SELECT max(id) FROM fuinvoice WHERE racunid=1");
    EXPECT_EQ (fiscal.journalRows(), 1);
    EXPECT_EQ (fiscal.journal (mesid, "opomba"), "NI ok");
    EXPECT_EQ (fiscal.invoiceRow (row, "EOR"), "");
    EXPECT_EQ (fiscal.invoiceRow (row, "mesid"), juce::String (mesid));
    EXPECT_TRUE (fiscal.filled (uuid).existsAsFile());
    EXPECT_TRUE (fiscal.signedFile (uuid).existsAsFile());

    // The killed program's message holds the invoice until a watcher has seen it stand past its
    // time: meanwhile nothing is sent or written, whatever end its claimant's clock wrote; then the
    // invoice goes again once, from the claim the watcher found abandoned.
    const auto tables = juce::StringArray ({ "fumessage", "fuinvoice" });
    const auto before = vtest::dumpTables (fiscal.database.file(), tables);
    EXPECT_THROW (Invoice (uuid, juce::String (row), &fiscal.query), vindoro::fiscal::ClaimTaken);
    EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);
    // An hour in the past. strftime gives text, so the cast makes the arithmetic and the stored
    // value an integer.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fumessage SET sending_until=CAST(strftime('%s','now') AS INTEGER)-3600 WHERE id="
                                          + juce::String (mesid)));
    // The update above changed fumessage itself, so the earlier dump can no longer serve for
    // comparison.
    const auto moved = vtest::dumpTables (fiscal.database.file(), tables);
    EXPECT_THROW (Invoice (uuid, juce::String (row), &fiscal.query), vindoro::fiscal::ClaimTaken);
    // The fourth argument names the message whose claim was found abandoned. A name other than the
    // current holder's must not release the invoice, even with the end time passed.
    EXPECT_THROW (Invoice (uuid, juce::String (row), &fiscal.query, "another message"), vindoro::fiscal::ClaimTaken);
    EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), moved);
    // Here the named message is the one that holds the claim, so the resend may take it over.
    Invoice again (uuid, juce::String (row), &fiscal.query, uuid);
    const auto sent = send (again, markVerified());
    EXPECT_EQ (sent.thrown, "");
    EXPECT_EQ (fiscal.journalRows(), 2);
    // Rows 50 to 54 are the fixture's, and some of them refer to document 1 as well; above them
    // stand only the killed message's row and the resend's.
    EXPECT_EQ (fiscal.value ("SELECT count(*) FROM fuinvoice WHERE racunid=1 AND id>54"), "2");
    EXPECT_EQ (fiscal.value ("SELECT count(*) FROM fuinvoice WHERE EOR<>''"), "1");
    EXPECT_EQ (fiscal.invoiceRow (sent.row, "EOR"), sent.eor);
    // The resend keeps the protective code of the killed message, so to the service both are the
    // same invoice.
    EXPECT_EQ (fiscal.invoiceRow (sent.row, "ZOI"), fiscal.invoiceRow (row, "ZOI"));
    EXPECT_EQ (status(), "40");
}
