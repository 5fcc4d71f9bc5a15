// While a fiscal message or an e-invoice holds the company's key and password, a crash leaves no
// core file and no other process of the user may read the program's memory; afterwards the
// process is as it was.
#include "platform/FileReplace.h"

#include "EInvoiceTestParts.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace
{
struct Limits
{
    rlim_t core = 0;
    int dumpable = -1;
};

Limits limitsNow()
{
    rlimit core {};
    ::getrlimit (RLIMIT_CORE, &core);
    return { core.rlim_cur, ::prctl (PR_GET_DUMPABLE, 0, 0, 0, 0) };
}
} // namespace

TEST (NoSecretLeftBehind, NoCoreFileWhileAKeyIsHeldAndTheProcessAsItWasAfterwards)
{
    // Core files allowed and the process dumpable, as a user's shell may start the program.
    rlimit before {};
    ASSERT_EQ (::getrlimit (RLIMIT_CORE, &before), 0);
    rlimit allowed = before;
    allowed.rlim_cur = before.rlim_max == RLIM_INFINITY ? (rlim_t) 1 << 30 : before.rlim_max;
    ASSERT_EQ (::setrlimit (RLIMIT_CORE, &allowed), 0);
    ASSERT_EQ (::prctl (PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    ASSERT_GT (allowed.rlim_cur, 0u);

    struct Case
    {
        const char* name;
        std::function<void (vtest::EInvoiceFixture&)> use;
    };
    const Case cases[] = {
        { "an e-invoice", [] (vtest::EInvoiceFixture& f) { ASSERT_EQ (vtest::build (f.data()), ""); } },
        { "a fiscal message", [] (vtest::EInvoiceFixture& f) { vtest::PremiseMessage message (&f.query); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::EInvoiceFixture fixture;
        std::vector<Limits> whileHeld;
        FileReplace::setLandedHook ([&] (const juce::File&) { whileHeld.push_back (limitsNow()); });
        c.use (fixture);
        FileReplace::setLandedHook ({});
        ASSERT_FALSE (whileHeld.empty());
        for (const auto& held : whileHeld)
        {
            EXPECT_EQ (held.core, 0u);
            EXPECT_EQ (held.dumpable, 0);
        }
        const auto after = limitsNow();
        EXPECT_EQ (after.core, allowed.rlim_cur);
        EXPECT_EQ (after.dumpable, 1);
    }
    ::setrlimit (RLIMIT_CORE, &before);
}
