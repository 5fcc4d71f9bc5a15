// Whether a workstation may send a waiting invoice, from the stored facts alone: an EOR on the
// newest row means verified, a message under way whose claim has not ended means another
// workstation is sending it, and only a waiting invoice with a message is sent at all.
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
        { "a killed workstation's claim whose time is up", waiting (41, "NI ok", now), fc::ClaimVerdict::send },
        { "a message under way journaled before claims were kept", waiting (41, "NI ok", 0), fc::ClaimVerdict::send },
        { "verified meanwhile", waiting (40, "OK", 0, "eor-1"), fc::ClaimVerdict::verifiedElsewhere },
        { "an EOR on the newest row of a waiting invoice", waiting (41, "OK", 0, "eor-1"), fc::ClaimVerdict::verifiedElsewhere },
        { "verified but paid since", waiting (60, "OK", now + 60, "eor-1"), fc::ClaimVerdict::verifiedElsewhere },
        { "cancelled meanwhile", waiting (30, "NI ok", 0), fc::ClaimVerdict::notWaiting },
        { "a status next to a waiting one", waiting (42, "Error", 0), fc::ClaimVerdict::notWaiting },
        { "no message to send again", [&] { auto s = waiting (41, "", 0); s.newestRow = 0; return s; }(), fc::ClaimVerdict::notWaiting },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fc::decideClaim (c.stored, now), c.verdict) << c.name;
}

TEST (InvoiceClaim, AClaimOutlastsTheExchangeItsWorkstationMayTake)
{
    EXPECT_EQ (fc::claimEnd (1000, 20000), 1000 + 20 + fc::kClaimMarginSeconds);
    EXPECT_EQ (fc::claimEnd (1000, 1500), 1000 + 2 + fc::kClaimMarginSeconds);
    EXPECT_EQ (fc::claimEnd (1000, 0), 1000 + fc::kClaimMarginSeconds);
}
