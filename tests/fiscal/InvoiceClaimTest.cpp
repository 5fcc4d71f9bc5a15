// Whether a workstation may send a waiting invoice, from the stored facts and its own watch alone:
// an EOR on the newest row means verified, a message under way means another workstation is
// sending it until its watcher has seen that claim stand past its time, and only a waiting
// invoice with a message is sent at all.
#include "fiscal/InvoiceClaim.h"

#include <gtest/gtest.h>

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
// take is never given up.
TEST (InvoiceClaim, AWatcherJudgesAClaimByItsClaimantsLengthAndItsOwnClockAlone)
{
    const auto claim = [] (int row, const char* message, juce::int64 until, juce::int64 sendingMs) {
        fc::InvoiceSending s;
        s.status = 41;
        s.newestRow = row;
        s.messageId = message;
        s.note = "NI ok";
        s.sendingUntil = until;
        s.sendingMs = sendingMs;
        return s;
    };
    const auto shortClaim = 2000 + fc::kClaimMarginMs, longClaim = 60000 + fc::kClaimMarginMs;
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
        { "a claim whose row does not say its length", claim (9, "m-9", 4'000'000'000, -1), third, false },
        { "never given up", claim (9, "m-9", 4'000'000'000, -1), third + 10 * longClaim, false },
        { "no claim: its exchange ended", [&] { auto s = claim (9, "m-9", 1, 2000); s.note = "OK"; return s; }(), third + 11 * longClaim,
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
