// One exchange with the fiscal service, against its loopback stand-in: a signed request posted once,
// the reply saved, its signature and content checked, and every outcome, good or bad, left in the
// journal with the texts the user and the records rely on.
#include "core/OutsideText.h"
#include "db/DbTransaction.h"
#include "fiscal/BusinessPremise.h"
#include "fiscal/Furs.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"
#include "support/FullDisk.h"

#include "FiscalTestParts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

using Fault = vtest::FiscalStandIn::Fault;

namespace
{
// A character the person must not get as it is: a control, a line or paragraph separator, a
// bidirectional mark, embedding, override or isolate.
bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x2028 && c <= 0x202e)
           || (c >= 0x2066 && c <= 0x2069);
}

bool holdsControls (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isControl (p.getAndAdvance()))
            return true;
    return false;
}

// A character that shows nothing (a zero-width space, a joiner, a byte order mark, a soft hyphen,
// a tag) or a third combining mark in a row.
bool holdsInvisibles (const juce::String& text)
{
    int marks = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == 0xad || (c >= 0x200b && c <= 0x200d) || (c >= 0x2060 && c <= 0x2064) || c == 0xfeff || (c >= 0xe0000 && c <= 0xe007f))
            return true;
        marks = c >= 0x300 && c <= 0x36f ? marks + 1 : 0;
        if (marks > 2)
            return true;
    }
    return false;
}

// A loopback port nobody listens on.
int closedPort()
{
    const int s = socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    socklen_t length = sizeof (address);
    getsockname (s, reinterpret_cast<sockaddr*> (&address), &length);
    close (s);
    return ntohs (address.sin_port);
}

struct Outcome
{
    juce::String thrown;  // empty when sendMessage returned
    juce::String replyNotKept; // the warning beside a stored answer whose reply was not kept
    int mesid = 0;
    juce::String messageId, replyFile;
};

Outcome exchange (vtest::FiscalWork& fiscal, const vtest::PremiseMessage::Options& options = {},
                  std::function<bool()> onVerified = {})
{
    Outcome outcome;
    vtest::PremiseMessage message (&fiscal.query, options);
    outcome.mesid = message.getMesid();
    outcome.messageId = message.getMessageId();
    try
    {
        message.sendMessage (onVerified);
        outcome.replyNotKept = message.getReplyNotKept();
    }
    catch (const myexceptions::myException& e)
    {
        outcome.thrown = juce::String::fromUTF8 (e.what()); // a refusal may carry letters beyond ASCII
    }
    outcome.replyFile = fiscal.work.file ("reply").getChildFile (outcome.messageId + "_reply.xml").getFullPathName();
    return outcome;
}
} // namespace

class FiscalExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VTEST_CONFORMANCE_FILE (fiscalSchema, "furs/FiscalVerificationSchema.xsd");
    }

    vtest::FiscalWork fiscal;
    vtest::FiscalStandIn service;
};

TEST_F (FiscalExchange, EveryOutcomeEndsWithItsJournalTextAndException)
{
    const auto replyFolder = fiscal.work.file ("reply").getFullPathName();
    // What is thrown: the text every caller shows, then after "*" why, as the parts the caller
    // translates one by one.
    const juce::String sendFailed = "Error: Sending the message to Furs server failed!*";
    const juce::String cannotCheck = "Error: Cannot check signature!*";
    const juce::String replyFailed = "Error in reply from Furs server!*";
    struct Case
    {
        const char* name;
        Fault fault;
        juce::String journal;   // "<reply>" stands for the reply file's path
        juce::String thrown;
        bool replySaved;
        juce::String premiseId = "PP1";
        bool refused = false;
        bool untrustedServer = false;
        bool shortLimits = false;
    };
    const Case cases[] = {
        { "success", Fault::none, "OK", "", true },
        { "other prefixes", Fault::otherPrefixes, "OK", "", true },
        { "refused", Fault::none, "curl_easy_perform() failed: Couldn't connect to server", sendFailed + "furs_reason_no_connection",
          false, "PP1", true },
        { "no answer", Fault::hold, "curl_easy_perform() failed: Timeout was reached", sendFailed + "furs_reason_timeout", false,
          "PP1", false, false, true },
        { "HTTP 500", Fault::http500, "curl_easy_perform() failed: http error code = 500", sendFailed + "furs_reason_http*500", false },
        { "untrusted server", Fault::none, "curl_easy_perform() failed: ", sendFailed + "furs_reason_server_untrusted", false, "PP1", false,
          true },
        { "schema error", Fault::none, "Error in xml reply: S001: Invalid", replyFailed + "furs_reason_refused*S001: Invalid", true,
          "P-1" },
        { "unsigned", Fault::unsignedReply, "Error: start node not found in <reply>", cannotCheck + "furs_reason_unproven", true },
        { "untrusted signer", Fault::untrustedSigner, "Error: signature verify", cannotCheck + "furs_reason_signer_untrusted", true },
        { "altered", Fault::altered, "Error: Signature of reply from Furs server is INVALID!",
          "Error: Signature of reply from Furs server is INVALID!", true },
        { "decoy signature", Fault::decoy, "Error: signature does not cover the reply", cannotCheck + "furs_reason_unproven", true },
        { "malformed", Fault::malformed, "Error: unable to parse file <reply>", cannotCheck + "furs_reason_unproven", true },
        { "no Body", Fault::noBody, "error getting xml from file: no response element", replyFailed + "furs_reason_not_an_answer",
          true },
    };

    vtest::FiscalStandIn untrusted (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& settings = fiscal.settings();
        settings.setValue ("furs_url", c.refused ? "https://127.0.0.1:" + juce::String (closedPort()) + "/v1/cash_registers"
                                                 : c.untrustedServer ? untrusted.url() : service.url());
        settings.setValue ("furs_connecttimeout_ms", c.shortLimits ? 300 : 10000);
        settings.setValue ("furs_timeout_ms", c.shortLimits ? 800 : 20000);
        service.inject (c.fault);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        vtest::PremiseMessage::Options options;
        options.premiseId = c.premiseId;
        const auto outcome = exchange (fiscal, options);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

        EXPECT_EQ (outcome.thrown, c.thrown);
        const auto journal = fiscal.journal (outcome.mesid, "opomba");
        const auto expected = c.journal.replace ("<reply>", outcome.replyFile);
        if (c.untrustedServer)
            EXPECT_TRUE (journal.startsWith (expected) && journal.length() > expected.length()) << journal;
        else
            EXPECT_EQ (journal, expected);
        EXPECT_EQ (juce::File (outcome.replyFile).existsAsFile(), c.replySaved);
        EXPECT_TRUE (fiscal.work.file ("filled").getChildFile (outcome.messageId + ".xml").existsAsFile());
        EXPECT_TRUE (fiscal.work.file ("signed").getChildFile (outcome.messageId + "_signed.xml").existsAsFile());
        if (c.shortLimits)
        {
            // The settings' limits (0.8 s for the answer) end the wait, not the 20 s of the others.
            // What the exchange does around the transfer (signing, the journal) is left to take what
            // a loaded machine gives it: 3 s was passed at 3.03 s in a whole run on eight cores.
            EXPECT_LT (elapsed, 10000.0);
        }
        if (c.replySaved && c.fault != Fault::malformed && c.fault != Fault::unsignedReply
            && c.fault != Fault::untrustedSigner && c.fault != Fault::altered && c.fault != Fault::decoy
            && c.fault != Fault::noBody)
        {
            EXPECT_EQ (fiscal.journal (outcome.mesid, "datetime_r"), "2018-02-04 10:15:00");
        }
        else
        {
            EXPECT_EQ (fiscal.journal (outcome.mesid, "datetime_r"), "");
        }
    }
}

TEST_F (FiscalExchange, AReplyThatDoesNotProveItselfIsRefusedAndNothingElseIsAsked)
{
    const juce::String sendFailed = "Error: Sending the message to Furs server failed!*";
    const juce::String cannotCheck = "Error: Cannot check signature!*";
    const juce::String replyFailed = "Error in reply from Furs server!*";
    const juce::String notAnAnswer = replyFailed + "furs_reason_not_an_answer";
    const juce::String otherMessage = "Error: the reply answers another message";
    // A signer of another name: who signed, who was expected and where to set it.
    auto otherSigner = [&] (const juce::String& received, const juce::String& expected) {
        return cannotCheck + "furs_reason_signer_other*" + received + "*furs_reason_signer_expected*" + expected
               + "*furs_reason_signer_setting";
    };
    struct Case
    {
        const char* name;
        Fault fault;
        juce::String journal;
        juce::String thrown;
        juce::String url;      // empty: the stand-in's
        juce::String signer;   // empty: the test PKI's reply signer
    };
    const Case cases[] = {
        { "a key that travels as KeyValue", Fault::keyValueOnly, "Error: signature verify", cannotCheck + "furs_reason_signer_untrusted" },
        { "signed with the company's own certificate", Fault::companySigned, "Error: the reply is not signed by the service",
          otherSigner ("C=XX, O=Example, OU=AAA, OU=12345678, CN=Vinska klet Test", vtest::FiscalTestPki::kReplySigner) },
        { "a DTD re-points the signed Id", Fault::dtdRepointsId, "Error: the reply carries a document type",
          cannotCheck + "furs_reason_unproven" },
        { "a reference to an outside address", Fault::outsideReference, "Error: signature verify",
          cannotCheck + "furs_reason_signer_untrusted" },
        { "a reply to another MessageID", Fault::otherMessageId, otherMessage, notAnAnswer },
        { "the previous reply again", Fault::replay, otherMessage, notAnAnswer },
        { "an invoice's reply", Fault::otherKind, "Error: the reply answers another kind of message", notAnAnswer },
        { "50 MB of reply", Fault::huge, "curl_easy_perform() failed: the reply is larger than 4194304 bytes",
          sendFailed + "furs_reason_too_large" },
        { "a signer the settings do not expect", Fault::none, "Error: the reply is not signed by the service",
          otherSigner ("C=XX, O=Example, CN=Reply Signer", "blagajne.fu.gov.si"), {}, "blagajne.fu.gov.si" },
        { "an address without TLS", Fault::none, "Error: the address of the Furs server must begin with https://",
          sendFailed + "furs_reason_not_https", "http://127.0.0.1:9/v1/cash_registers" },
    };

    fiscal.settings().setValue ("furs_url", service.url());
    ASSERT_EQ (exchange (fiscal).thrown, ""); // a reply the replay can repeat
    const auto expectedSigner = fiscal.settings().getValue ("furs_reply_signer");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.settings().setValue ("furs_url", c.url.isEmpty() ? service.url() : c.url);
        fiscal.settings().setValue ("furs_reply_signer", c.signer.isEmpty() ? expectedSigner : c.signer);
        service.inject (c.fault);
        const auto outcome = exchange (fiscal);
        EXPECT_EQ (outcome.thrown, c.thrown);
        EXPECT_EQ (fiscal.journal (outcome.mesid, "opomba"), c.journal);
        // Nothing of a reply that is not this message's answer is stored.
        EXPECT_EQ (fiscal.journal (outcome.mesid, "datetime_r"), "");
    }
    EXPECT_TRUE (service.outsideRequests().empty()) << "the reply's outside reference was fetched";
}

TEST_F (FiscalExchange, TheServiceSeesAWellFormedSignedRequestFromTheCompany)
{
    service.setReplyDateTime ("2018-02-04T10:15:00");
    fiscal.settings().setValue ("furs_url", service.url());
    const auto outcome = exchange (fiscal);
    ASSERT_EQ (outcome.thrown, "");

    const auto seen = service.exchanges();
    ASSERT_EQ (seen.size(), 1u);
    const auto& verdict = seen[0].verdict;
    EXPECT_EQ (verdict.kind, "BusinessPremiseRequest");
    EXPECT_EQ (verdict.messageId, outcome.messageId.toStdString());
    EXPECT_EQ (verdict.headerProblem, "");
    EXPECT_TRUE (verdict.schemaValid) << verdict.schemaErrors;
    EXPECT_TRUE (verdict.signatureValid);
    EXPECT_TRUE (verdict.taxNumberMatches);
    EXPECT_EQ (verdict.errorCode, "");
    EXPECT_EQ (seen[0].request.body, juce::File (fiscal.work.file ("signed").getChildFile (outcome.messageId + "_signed.xml"))
                                         .loadFileAsString().toStdString());
    EXPECT_EQ (fiscal.journal (outcome.mesid, "tip2"), "4");
    EXPECT_EQ (fiscal.journal (outcome.mesid, "uuid"), outcome.messageId);
    EXPECT_EQ (juce::File (outcome.replyFile).loadFileAsString().contains ("2018-02-04T10:15:00"), true);
}

TEST_F (FiscalExchange, AReplyNamingOutsideFilesAndDtdsReadsNeither)
{
    const auto secret = fiscal.work.file ("secret.txt");
    secret.replaceWithText ("SECRET-MARKER");
    service.setEntityFile (secret);
    service.inject (Fault::externalEntity);
    fiscal.settings().setValue ("furs_url", service.url());

    const int watch = inotify_init1 (IN_NONBLOCK);
    ASSERT_GE (watch, 0);
    ASSERT_GE (inotify_add_watch (watch, secret.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS), 0);
    vtest::LogCapture log;
    const auto outcome = exchange (fiscal);

    char events[4096];
    EXPECT_LT (read (watch, events, sizeof (events)), 0) << "the entity's file was opened";
    close (watch);
    for (auto& request : service.requests())
        EXPECT_NE (request.path, vtest::FiscalStandIn::kDtdPath);
    EXPECT_FALSE (log.contains ("SECRET-MARKER"));
    EXPECT_FALSE (fiscal.journal (outcome.mesid, "opomba").contains ("SECRET-MARKER"));
    // A reply with a document type is refused before its signature is looked at.
    EXPECT_EQ (outcome.thrown, "Error: Cannot check signature!*furs_reason_unproven");
    EXPECT_EQ (fiscal.journal (outcome.mesid, "opomba"), "Error: the reply carries a document type");
}

TEST_F (FiscalExchange, NeverRunsInsideAnOpenTransaction)
{
    fiscal.settings().setValue ("furs_url", service.url());
    vtest::PremiseMessage message (&fiscal.query);
    juce::String thrown;
    {
        DbTransaction transaction;
        try
        {
            message.sendMessage();
        }
        catch (const myexceptions::myException& e)
        {
            thrown = e.what();
        }
    }
    EXPECT_EQ (thrown, "Error: A message to Furs server cannot be sent inside a database transaction!");
    EXPECT_TRUE (service.requests().empty());
    EXPECT_EQ (fiscal.journal (message.getMesid(), "opomba"), "NI ok");
}

TEST_F (FiscalExchange, TheVerifiedStatusIsStoredWithTheOkOrNothingIs)
{
    fiscal.settings().setValue ("furs_url", service.url());
    auto markVerified = [this] (juce::String value) {
        return fiscal.query.sqlQueryNA ("UPDATE fumessage SET datetime='" + value + "' WHERE id=(SELECT max(id) FROM fumessage)");
    };

    struct Case { const char* name; std::function<bool()> hook; const char* thrown; const char* journal; bool kept; };
    const Case cases[] = {
        { "agrees", [&] { return markVerified ("verified"); }, "", "OK", true },
        { "refuses", [&] { markVerified ("verified"); return false; },
          "Error: Storing the verified reply from Furs server failed!", "Error: storing the verified reply failed", false },
        { "throws", [&]() -> bool { markVerified ("verified"); throw myexceptions::myException ("hook failed"); },
          "Error: Storing the verified reply from Furs server failed!", "Error: storing the verified reply failed", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto outcome = exchange (fiscal, {}, c.hook);
        EXPECT_EQ (outcome.thrown, c.thrown);
        EXPECT_EQ (fiscal.journal (outcome.mesid, "opomba"), c.journal);
        EXPECT_EQ (fiscal.journal (outcome.mesid, "datetime") == "verified", c.kept);
        // The reply's time is part of what the check stores: kept or undone with the rest.
        EXPECT_EQ (fiscal.journal (outcome.mesid, "datetime_r") == "2018-02-04 10:15:00", c.kept);
    }
}

TEST_F (FiscalExchange, ThePasswordReachesNeitherTheLogNorTheTrace)
{
    fiscal.settings().setValue ("furs_url", service.url());
    vtest::LogCapture log;
    testing::internal::CaptureStderr();
    const auto outcome = exchange (fiscal);
    const auto trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ (outcome.thrown, "");
    EXPECT_EQ (trace.find (vtest::FiscalTestPki::kPassword), std::string::npos);
    EXPECT_NE (trace.find ("curl_easy_perform(): 0 No error"), std::string::npos);
    EXPECT_FALSE (log.contains (vtest::FiscalTestPki::kPassword));
    EXPECT_TRUE (log.contains ("Message sent/received successfully!"));
}

// The expected signer may be written in every form openssl prints a subject in (quoted values,
// escaped UTF-8, RFC 2253's reversed order, one entry a line, hexadecimal dumps, with or without
// "subject="), as the program itself shows one, or as "CN=" and the common name alone: each names
// the genuine signer. A whole subject accepts only that subject; "CN=<name>" compares the common
// name, as the name alone does.
TEST_F (FiscalExchange, TheExpectedSignerIsReadInEveryFormOpensslPrintsASubject)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const juce::StringArray forms { "", "oneline", "oneline,-esc_msb", "RFC2253", "RFC2253,-esc_msb", "compat", "multiline", "utf8",
                                    "sep_semi_plus_space", "esc_2253,esc_msb,sep_comma_plus,dn_rev", "dump_all", "dump_all,dump_der" };
    auto printed = [] (const juce::File& certificate, const juce::String& form) {
        return vtest::FiscalTestPki::openssl ("x509 -noout -subject -in '" + certificate.getFullPathName() + "'"
                                              + (form.isEmpty() ? juce::String() : " -nameopt '" + form + "'")).trimEnd();
    };
    struct Signer
    {
        const char* name;
        juce::File certificate;
        Fault genuine, forged;   // who signs: the subject written, and a signer of another subject
        juce::String shown;      // as the program shows a subject
    };
    const Signer signers[] = {
        { "plain", pki.signerCertificate, Fault::none, Fault::otherOrganisationSigner, "C=XX, O=Example, CN=Reply Signer" },
        { "UTF-8, commas, quotes and a plus sign", pki.utf8SignerCertificate, Fault::utf8Signer, Fault::none,
          juce::String::fromUTF8 ("C=SI, O=Finan\xc4\x8dna uprava, \"RS\", OU=Dav+Pot, CN=Podpisnik ra\xc4\x8dunov") },
    };
    const juce::String refused = "Error: the reply is not signed by the service";
    fiscal.settings().setValue ("furs_url", service.url());
    for (const auto& signer : signers)
    {
        juce::StringArray spellings { signer.shown };
        for (const auto& form : forms)
            spellings.addIfNotAlreadyThere (printed (signer.certificate, form));
        spellings.add (spellings[1].fromFirstOccurrenceOf ("subject=", false, false));
        for (const auto& spelling : spellings)
        {
            for (const bool genuine : { true, false })
            {
                SCOPED_TRACE (juce::String (signer.name) + (genuine ? " genuine: " : " forged: ") + spelling);
                fiscal.settings().setValue ("furs_reply_signer", spelling);
                service.inject (genuine ? signer.genuine : signer.forged);
                const auto outcome = exchange (fiscal);
                EXPECT_EQ (fiscal.journal (outcome.mesid, "opomba"), genuine ? juce::String ("OK") : refused);
            }
        }
    }

    struct Case
    {
        const char* name;
        juce::String spelling;
        Fault signer;
        bool accepted;
    };
    const Case cases[] = {
        { "the common name alone", "CN=Reply Signer", Fault::none, true },
        { "the common name alone, spaced", " cn = Reply Signer ", Fault::none, true },
        { "the common name of another organisation's signer", "CN=Reply Signer", Fault::otherOrganisationSigner, true },
        { "a part of the subject", "O=Example, CN=Reply Signer", Fault::none, false },
        { "more than the subject", "C=XX, O=Example, OU=Blagajne, CN=Reply Signer", Fault::none, false },
        { "another common name", "CN=Reply Signer 2", Fault::none, false },
        { "the signer's values under other attributes", "C=XX, OU=Example, CN=Reply Signer", Fault::none, false },
        { "a value escaped into another one", "C=XX, O=Example\\, CN=Reply Signer", Fault::none, false },
        { "nothing of a subject", "=", Fault::none, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.settings().setValue ("furs_reply_signer", c.spelling);
        service.inject (c.signer);
        const auto outcome = exchange (fiscal);
        EXPECT_EQ (fiscal.journal (outcome.mesid, "opomba"), c.accepted ? juce::String ("OK") : refused);
    }
}

// The text of a refusal comes from outside: the journal keeps it capped, with a note that it was
// cut, and neither what the person is shown nor the log carries a control or bidirectional
// character of it.
TEST_F (FiscalExchange, ALongRefusalIsStoredCappedAndShownWithoutControlCharacters)
{
    fiscal.settings().setValue ("furs_url", service.url());
    service.inject (Fault::longError);
    vtest::LogCapture log;
    const auto outcome = exchange (fiscal);

    const auto whole = "Error in xml reply: " + juce::String (vtest::FiscalStandIn::kLongErrorCode) + ": "
                       + plainOutsideText (juce::String::fromUTF8 (vtest::FiscalStandIn::longErrorMessage().c_str()));
    const auto journal = fiscal.journal (outcome.mesid, "opomba");
    EXPECT_LE (journal.length(), 2100) << journal.length();
    EXPECT_TRUE (journal.startsWith (whole.substring (0, 1000)));
    EXPECT_TRUE (journal.endsWith ("[cut: " + juce::String (whole.trim().length()) + " characters in all]"))
        << journal.getLastCharacters (80);

    EXPECT_TRUE (outcome.thrown.startsWith ("Error in reply from Furs server!*furs_reason_refused*S009: Vrstica")) << outcome.thrown;
    EXPECT_FALSE (holdsControls (outcome.thrown)) << outcome.thrown;
    EXPECT_FALSE (holdsControls (myexceptions::myException::translateMessage (outcome.thrown)));
    for (const auto& line : log.lines())
        EXPECT_FALSE (holdsControls (line)) << line;
    // Neither the box nor the journal keeps a character that shows nothing or piles up over one.
    EXPECT_FALSE (holdsInvisibles (outcome.thrown)) << outcome.thrown;
    EXPECT_FALSE (holdsControls (journal) || holdsInvisibles (journal)) << journal.substring (0, 200);
}

// What the person is shown of an outside text (a name, the service's message) shows what it says:
// control and layout characters become blanks, invisible format characters go, and a pile of
// combining marks keeps its first two, so a letter carries its accents and nothing hides or
// smears what stands around it.
TEST (FiscalReasons, AnOutsideTextIsShownWithoutWhatHidesOrSmearsIt)
{
    auto u = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };
    struct Case
    {
        const char* name;
        juce::String value, shown;
    };
    const Case cases[] = {
        { "a zero-width space, a word joiner, a byte order mark, a soft hyphen", u ("Pod\u200bpis\u2060nik\ufeff FU\u00adRS"),
          "Podpisnik FURS" },
        { "tag characters", u ("FURS\U000E0001\U000E0041\U000E007F"), "FURS" },
        { "a Mongolian vowel separator and a Hangul filler", u ("FU\u180eRS\u3164"), "FURS" },
        { "a line break, a tab and a right-to-left override", u ("a\nb\tc\u202ed"), "a b c d" },
        { "a pile of combining marks", u ("Za\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301lgo"), u ("Za\u0301\u0301lgo") },
        { "letters of the language, composed or not", u ("\u010d\u0161\u017e c\u030c s\u030c"), u ("\u010d\u0161\u017e c\u030c s\u030c") },
        { "a star, which would split the parts", "a*b", "a b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (withReason ("shown", { c.value }), "shown*" + c.shown) << c.name;
}

// A disk that takes nothing more: neither the message the service hears nor the reply kept as the
// proof of its answer is ever empty or cut. The person is told the disk is full, the journal keeps
// why, and the service hears nothing of a message whose filled or signed file the disk did not take.
TEST_F (FiscalExchange, AFullDiskIsNamedAndNothingEmptyIsSentOrKeptAsTheReply)
{
    const juce::String diskFull = "the disk is full: the data could not be written; free some space and try again";
    fiscal.settings().setValue ("furs_url", service.url());
    {
        SCOPED_TRACE ("the folder of the filled messages");
        const auto folder = fiscal.work.file ("filled");
        vtest::FullDisk full (folder);
        FursPremiseData premise;
        premise.reset();
        premise.taxNumber = vtest::FiscalTestPki::kTaxNumber;
        premise.businessPremiseId = "PP1";
        premise.premiseType = FursPremiseData::movableA;
        juce::String thrown;
        juce::StringArray left;
        VTEST_ON_FULL_DISK (full, [&] {
            try
            {
                BusinessPremise message (premise, &fiscal.query);
            }
            catch (const myexceptions::myException& e)
            {
                thrown = juce::String::fromUTF8 (e.what());
            }
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
                left.add (f.getFileName());
        });
        const auto mesid = (int) fiscal.query.sqlQueryInt ("SELECT max(id) FROM fumessage");
        EXPECT_EQ (thrown, "Error writing filled file!*" + diskFull);
        EXPECT_EQ (fiscal.journal (mesid, "opomba"), "Saving filled file failed! " + diskFull);
        EXPECT_EQ (left, juce::StringArray ({ ".filler" }));
        EXPECT_TRUE (fiscal.work.file ("signed").findChildFiles (juce::File::findFiles, false, "*").isEmpty());
        EXPECT_TRUE (service.requests().empty());
    }
    {
        SCOPED_TRACE ("the folder of the signed messages");
        vtest::FullDisk full (fiscal.work.file ("signed"));
        juce::String thrown;
        VTEST_ON_FULL_DISK (full, [&] { thrown = vtest::thrownBySending (fiscal.query); });
        const auto mesid = (int) fiscal.query.sqlQueryInt ("SELECT max(id) FROM fumessage");
        EXPECT_EQ (thrown, "Error: Cannot sign outgoing message!*" + diskFull);
        EXPECT_EQ (fiscal.journal (mesid, "opomba"), "Cannot write to signed output file. " + diskFull + "Error: Cannot sign outgoing message");
        EXPECT_TRUE (service.requests().empty()) << "sent: [" << service.requests()[0].body << "]";
    }
    {
        SCOPED_TRACE ("the folder of the replies");
        // The service has answered: what it said is stored from the bytes that came, and the
        // reply the disk did not take is named beside it, never thrown away with its answer.
        vtest::FullDisk full (fiscal.work.file ("reply"));
        Outcome outcome;
        VTEST_ON_FULL_DISK (full, [&] { outcome = exchange (fiscal); });
        EXPECT_EQ (outcome.thrown, "");
        EXPECT_EQ (outcome.replyNotKept, "Error: The reply from Furs server cannot be kept!*furs_reason_reply_not_kept*" + outcome.replyFile
                                             + "*" + diskFull);
        EXPECT_EQ (fiscal.journal (outcome.mesid, "opomba"), "OK");
        EXPECT_NE (fiscal.journal (outcome.mesid, "datetime_r"), "");
        EXPECT_FALSE (juce::File (outcome.replyFile).exists());
        // What went out was the signed message whole.
        const auto seen = service.exchanges();
        ASSERT_EQ (seen.size(), 1u);
        EXPECT_TRUE (seen[0].verdict.signatureValid);
        // The person reads why in the shipped language.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        const auto shown = myexceptions::myException::translateMessage (outcome.replyNotKept).trim();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        for (const auto& part : { juce::String::fromUTF8 ("Odgovora strežnika FURS ni mogoče shraniti!"),
                                  juce::String::fromUTF8 ("EOR iz njega je shranjen"), juce::String (outcome.replyFile),
                                  juce::String::fromUTF8 ("disk je poln") })
            EXPECT_TRUE (shown.contains (part)) << shown;
    }
}

// A certificate's name is compared whole, with its length: a NUL inside it ends nothing, so a name
// that reads as the expected one up to its NUL is another name, under the name setting, the "CN="
// form and the whole-subject pin alike. The person is shown the name as it is, the NUL written out.
TEST_F (FiscalExchange, ANameWithANulInsideIsAnotherName)
{
    fiscal.settings().setValue ("furs_url", service.url());
    const juce::String refused = "Error: the reply is not signed by the service";
    for (const auto* setting : { "Reply Signer", "CN=Reply Signer", "C=XX, O=Example, CN=Reply Signer" })
    {
        SCOPED_TRACE (setting);
        fiscal.settings().setValue ("furs_reply_signer", setting);
        service.inject (Fault::nulSigner);
        const auto forged = exchange (fiscal);
        EXPECT_EQ (fiscal.journal (forged.mesid, "opomba"), refused);
        EXPECT_TRUE (forged.thrown.contains ("*C=XX, O=Example, CN=Reply Signer\\00.Impostor*")) << forged.thrown;
        service.inject (Fault::none);
        EXPECT_EQ (fiscal.journal (exchange (fiscal).mesid, "opomba"), "OK");
    }
    // Nor does a setting that writes a NUL into a name name anyone: not the signer it would be cut to.
    for (const auto* setting : { "C=XX, O=Example, CN=Reply Signer\\00.Impostor", "C=XX, O=Example, CN=Reply Signer\\00" })
    {
        for (const auto fault : { Fault::none, Fault::nulSigner })
        {
            SCOPED_TRACE (juce::String (setting) + (fault == Fault::none ? " / the signer" : " / the NUL name"));
            fiscal.settings().setValue ("furs_reply_signer", setting);
            service.inject (fault);
            EXPECT_EQ (fiscal.journal (exchange (fiscal).mesid, "opomba"), refused);
        }
    }
}

// A reply is checked against the CA its file holds when the reply comes: the file the setting names
// is rewritten between exchanges, from the company's intermediate CA (which does not certify the
// service's signer) to the test CA and back, and each reply is judged by what the file holds then.
TEST_F (FiscalExchange, EachReplyIsCheckedAgainstTheCaItsFileHoldsThen)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const auto replyCa = fiscal.work.file ("reply-ca.pem");
    fiscal.settings().setValue ("furs_url", service.url());
    fiscal.settings().setValue ("p12_file", pki.companyIntermediateP12.getFullPathName());
    fiscal.settings().setValue ("CA_signature_check_cert", replyCa.getFullPathName());
    struct Round
    {
        const char* name;
        juce::File holds;
        juce::String thrown;
    };
    const Round rounds[] = {
        { "the intermediate CA", pki.intermediateCaCertificate, "Error: Cannot check signature!*furs_reason_signer_untrusted" },
        { "the test CA", pki.caCertificate, "" },
        { "the intermediate CA again", pki.intermediateCaCertificate, "Error: Cannot check signature!*furs_reason_signer_untrusted" },
    };
    for (const auto& r : rounds)
    {
        SCOPED_TRACE (r.name);
        ASSERT_TRUE (replyCa.replaceWithText (r.holds.loadFileAsString()));
        EXPECT_EQ (exchange (fiscal).thrown, r.thrown);
    }
}

// Each failure of trust says which: a file of trusted CAs that is missing, unreadable or holds no
// certificate is named as such, apart from a server that no trusted CA vouches for; a reply CA
// file of the kind is named too.
TEST_F (FiscalExchange, ABrokenCaFileIsNamedApartFromAnUntrustedServer)
{
    const juce::String sendFailed = "Error: Sending the message to Furs server failed!*";
    const auto garbage = fiscal.work.file ("broken-ca.pem");
    garbage.replaceWithText ("-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n");
    const auto empty = fiscal.work.file ("empty-ca.pem");
    empty.replaceWithText ("");
    const auto ca = vtest::FiscalTestPki::get().caCertificate.getFullPathName();
    vtest::FiscalStandIn untrusted (true);
    struct Case
    {
        const char* name;
        juce::String trusted, replyCa;
        bool untrustedServer;
        juce::String thrown;
    };
    // Each file is named with what is wrong with it.
    const auto named = [] (const juce::File& file, const char* why) { return "*" + file.getFullPathName() + ":*" + why; };
    using vindoro::platform::TrustedCas;
    const auto none = fiscal.work.file ("none.pem");
    const Case cases[] = {
        { "a missing file of trusted CAs", none.getFullPathName(), ca, false, sendFailed + "furs_reason_tls_ca_file" + named (none, TrustedCas::kNoSuchFile) },
        { "a file of trusted CAs that is no certificate", garbage.getFullPathName(), ca, false,
          sendFailed + "furs_reason_tls_ca_file" + named (garbage, TrustedCas::kBlockUnreadable) },
        { "an empty file of trusted CAs", empty.getFullPathName(), ca, false,
          sendFailed + "furs_reason_tls_ca_file" + named (empty, TrustedCas::kHoldsNoCertificate) },
        { "a server no trusted CA vouches for", ca, ca, true, sendFailed + "furs_reason_server_untrusted" },
        // Refused before the message goes: the service would take it, and its answer could not count.
        { "a reply CA file that is no certificate", ca, garbage.getFullPathName(), false,
          sendFailed + "furs_reason_no_ca" + named (garbage, TrustedCas::kBlockUnreadable) },
        { "a missing reply CA file", ca, none.getFullPathName(), false, sendFailed + "furs_reason_no_ca" + named (none, TrustedCas::kNoSuchFile) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.settings().setValue ("furs_url", c.untrustedServer ? untrusted.url() : service.url());
        fiscal.settings().setValue ("trusted_certificates_file", c.trusted);
        fiscal.settings().setValue ("CA_signature_check_cert", c.replyCa);
        const auto sentBefore = service.requests().size();
        EXPECT_EQ (exchange (fiscal).thrown, c.thrown);
        EXPECT_EQ (service.requests().size(), sentBefore) << "the message was sent";
    }
}
