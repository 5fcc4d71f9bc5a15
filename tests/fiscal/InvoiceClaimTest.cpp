// Whether a workstation may send a waiting invoice, from the stored facts and its own watch alone:
// an EOR on the newest row means verified, a message under way means another workstation is
// sending it until its watcher has seen that claim stand past its time, and only a waiting
// invoice with a message is sent at all.
#include "fiscal/InvoiceClaim.h"

#include "db/SQLtoXml.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace fc = vindoro::fiscal;

TEST (InvoiceClaim, TheStoredFactsDecideWhoSends)
{
    constexpr juce::int64 now = 1'500'000'000;
    struct Case
    {
        const char* name;
        fc::InvoiceSending stored;
        fc::ClaimVerdict verdict;
        bool abandoned = false;
    };
    const auto waiting = [] (int status, const char* note, juce::int64 until, const char* eor = "") {
        fc::InvoiceSending s;
        s.status = status;
        s.newestRow = 7;
        s.messageId = "m-7";
        s.note = note;
        s.sendingUntil = until;
        s.eor = eor;
        return s;
    };
    const Case cases[] = {
        { "waiting, its last exchange failed", waiting (41, "Error: Sending the message to Furs server failed!", now + 60),
          fc::ClaimVerdict::send },
        { "partly paid and waiting", waiting (51, "Error in reply from Furs server!", 0), fc::ClaimVerdict::send },
        { "paid and waiting", waiting (61, "OK", 0), fc::ClaimVerdict::send },
        { "another workstation's exchange under way", waiting (41, "NI ok", now + 1), fc::ClaimVerdict::sendingElsewhere },
        { "a killed workstation's claim whose time is up", waiting (41, "NI ok", now), fc::ClaimVerdict::send, true },
        { "a claim whose end its claimant's clock put long past", waiting (41, "NI ok", now - 3600),
          fc::ClaimVerdict::sendingElsewhere },
        { "a message under way journaled before claims were kept", waiting (41, "NI ok", 0), fc::ClaimVerdict::send },
        { "verified meanwhile", waiting (40, "OK", 0, "eor-1"), fc::ClaimVerdict::verifiedElsewhere },
        { "an EOR on the newest row of a waiting invoice", waiting (41, "OK", 0, "eor-1"), fc::ClaimVerdict::verifiedElsewhere },
        { "verified but paid since", waiting (60, "OK", now + 60, "eor-1"), fc::ClaimVerdict::verifiedElsewhere },
        { "cancelled meanwhile", waiting (30, "NI ok", 0), fc::ClaimVerdict::notWaiting },
        { "a status next to a waiting one", waiting (42, "Error", 0), fc::ClaimVerdict::notWaiting },
        { "no message to send again", [&] { auto s = waiting (41, "", 0); s.newestRow = 0; return s; }(), fc::ClaimVerdict::notWaiting },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fc::decideClaim (c.stored, c.abandoned), c.verdict) << c.name;
}

TEST (InvoiceClaim, AClaimOutlastsTheExchangeItsWorkstationMayTake)
{
    EXPECT_EQ (fc::claimEnd (1000, 20000), 1000 + 20 + fc::kClaimMarginSeconds);
    EXPECT_EQ (fc::claimEnd (1000, 1500), 1000 + 2 + fc::kClaimMarginSeconds);
    EXPECT_EQ (fc::claimEnd (1000, 0), 1000 + fc::kClaimMarginSeconds);
}

// A watcher takes a claim as abandoned only once it has itself seen that very claim stand for its
// claimant's exchange limit (as the claim's row keeps it) and the margin, by its own monotonic
// clock: whatever end the claimant's clock wrote, whatever limit the watcher has, and from the
// start again when another claim takes its place. A claim whose row does not say how long it may
// take within the bounds of an exchange is read as the longest (InvoiceClaimStored) and given up
// after it.
TEST (InvoiceClaim, AWatcherJudgesAClaimByItsClaimantsLengthAndItsOwnClockAlone)
{
    const auto claim = [] (int row, const char* message, juce::int64 until, int sendingMs) {
        fc::InvoiceSending s;
        s.status = 41;
        s.newestRow = row;
        s.messageId = message;
        s.note = "NI ok";
        s.sendingUntil = until;
        s.sendingMs = sendingMs;
        return s;
    };
    const auto shortClaim = 2000 + fc::kClaimMarginMs, longClaim = 60000 + fc::kClaimMarginMs,
               longestClaim = fc::kMostExchangeMs + fc::kClaimMarginMs;
    const juce::int64 second = 1'000 + shortClaim + 5, third = second + longClaim + 5;
    struct Look
    {
        const char* name;
        fc::InvoiceSending stored;
        juce::int64 atMs;
        bool abandoned;
    };
    // One watcher's looks in order, at its own milliseconds.
    const Look looks[] = {
        { "first seen, its end long past by the claimant's clock", claim (7, "m-7", 1, 2000), 1'000, false },
        { "just before it stood its claimant's time", claim (7, "m-7", 1, 2000), 1'000 + shortClaim - 1, false },
        { "stood its claimant's time", claim (7, "m-7", 1, 2000), 1'000 + shortClaim, true },
        { "another workstation with a longer limit claimed it anew", claim (8, "m-8", 4'000'000'000, 60000), second, false },
        { "past a short claim's time, within its own", claim (8, "m-8", 4'000'000'000, 60000), second + shortClaim, false },
        { "just before it stood its claimant's time", claim (8, "m-8", 4'000'000'000, 60000), second + longClaim - 1, false },
        { "the long claim past its claimant's time", claim (8, "m-8", 4'000'000'000, 60000), second + longClaim, true },
        { "a claim read as long as any exchange may take", claim (9, "m-9", 4'000'000'000, fc::kMostExchangeMs), third, false },
        { "just before it stood the longest time", claim (9, "m-9", 4'000'000'000, fc::kMostExchangeMs), third + longestClaim - 1, false },
        { "the longest time stood", claim (9, "m-9", 4'000'000'000, fc::kMostExchangeMs), third + longestClaim, true },
        { "no claim: its exchange ended", [&] { auto s = claim (9, "m-9", 1, 2000); s.note = "OK"; return s; }(), third + 2 * longestClaim,
          false },
    };
    fc::ClaimWatch watch;
    for (const auto& look : looks)
    {
        EXPECT_EQ (watch.abandoned (look.stored, look.atMs), look.abandoned) << look.name;
        if (look.abandoned)
            EXPECT_EQ (watch.abandonedMessage(), look.stored.messageId) << look.name;
    }
}

namespace
{
/** Invoice 1 waiting (41) with its newest message under way, claimed with `length` (an SQL value)
    kept as its claimant's limit, and `datetime` and `until` as the claimant's clock wrote them. */
void claimWith (SQLtoXml& db, const juce::String& length, const juce::String& datetime = "2026-12-14 10:00:00",
                juce::int64 until = 1765702850)
{
    for (const auto* table : { "fuinvoice", "fumessage", "racun" })
        ASSERT_TRUE (db.sqlQueryNA (juce::String ("DELETE FROM ") + table));
    ASSERT_TRUE (db.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,status) VALUES(1,0,2026,1,41)"));
    ASSERT_TRUE (db.sqlQueryNA ("INSERT INTO fumessage(id,uuid,datetime,tip2,opomba,sending_until,sending_ms) VALUES(9,'m-9','" + datetime
                                + "',2,'NI ok'," + juce::String (until) + "," + length + ")"))
        << db.lastError;
    ASSERT_TRUE (db.sqlQueryNA ("INSERT INTO fuinvoice(id,racunid,mesid) VALUES(7,1,9)"));
}
} // namespace

// How long a claim stands is its claimant's limit as its journal row keeps it, within what an
// exchange can take. A length no workstation could have written (none, 0 or 1 ms, negative, not a
// number, empty, beyond the longest, the largest numbers a column holds) is read as the longest an
// exchange may take: never as "at once", never as "for ever", and its watch never overflows.
TEST (InvoiceClaimStored, ALengthBeyondWhatAnExchangeTakesIsReadAsTheLongest)
{
    vtest::FreshDatabase database;
    SQLtoXml db;
    const auto longest = fc::kMostExchangeMs;
    struct Case
    {
        juce::String stored;
        int length;
    };
    const Case cases[] = {
        { "20000", 20000 },
        { "'20000'", 20000 },
        { "'000000000000000000000020000'", 20000 },
        { juce::String (fc::kLeastExchangeMs), fc::kLeastExchangeMs },
        { juce::String (fc::kMostExchangeMs), fc::kMostExchangeMs },
        { "0", longest },
        { "1", longest },
        { "-5", longest },
        { "-9223372036854775808", longest },
        { "'abc'", longest },
        { "''", longest },
        { "20000.5", longest },
        { juce::String (fc::kLeastExchangeMs - 1), longest },
        { juce::String (fc::kMostExchangeMs + 1), longest },
        { "2147483647", longest },
        { "9223372036854775807", longest },
        { "99999999999999999999", longest },
        { "NULL", longest }, // journaled before lengths were kept
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        claimWith (db, c.stored);
        if (::testing::Test::HasFatalFailure())
            return;
        const auto stored = fc::readSending (db, 1);
        ASSERT_TRUE (fc::isClaimed (stored));
        EXPECT_EQ (stored.sendingMs, c.length);
        // Watched from its first look: it stands for that length and the margin, not a moment less.
        fc::ClaimWatch watch;
        constexpr juce::int64 seen = 1'000;
        EXPECT_FALSE (watch.abandoned (stored, seen));
        EXPECT_FALSE (watch.abandoned (stored, seen + c.length + fc::kClaimMarginMs - 1));
        EXPECT_TRUE (watch.abandoned (stored, seen + c.length + fc::kClaimMarginMs));
        EXPECT_EQ (fc::decideClaim (stored, true), fc::ClaimVerdict::send);
    }
    // The claim end's own extremes are never read as a number.
    for (const auto* until : { "9223372036854775807", "-9223372036854775808" })
    {
        SCOPED_TRACE (until);
        ASSERT_TRUE (db.sqlQueryNA (juce::String ("UPDATE fumessage SET sending_until=") + until + ", sending_ms=20000"));
        const auto stored = fc::readSending (db, 1);
        EXPECT_TRUE (fc::isClaimed (stored));
        EXPECT_EQ (stored.sendingMs, 20000);
    }
}

// A claim journaled before rows kept their length holds its message time by the claimant's wall
// clock in the claimant's zone, which no row names: the watcher reads the same length whatever
// zone either is in, and gives the claim up after the longest an exchange may take.
TEST (InvoiceClaimStored, AClaimWithoutItsLengthIsJudgedAlikeInEveryTimeZone)
{
    vtest::FreshDatabase database;
    SQLtoXml db;
    // Claimed in Ljubljana at 10:00:00 (09:00:00 UTC) for 20 s and the margin of that version.
    claimWith (db, "NULL", "2026-12-14 10:00:00", 1765702800 + 50);
    std::optional<int> read;
    for (const auto* zone : { "Europe/Ljubljana", "America/New_York", "Asia/Tokyo", "Pacific/Chatham", "UTC" })
    {
        SCOPED_TRACE (zone);
        vtest::TimeZone watcher (zone);
        const auto stored = fc::readSending (db, 1);
        ASSERT_TRUE (fc::isClaimed (stored));
        if (! read.has_value())
            read = (int) stored.sendingMs;
        EXPECT_EQ (stored.sendingMs, *read);
        EXPECT_EQ (stored.sendingMs, fc::kMostExchangeMs);
    }
}
