// While a fiscal message or an e-invoice holds the company's key and password, a crash leaves no
// core file and no other process of the user may read the program's memory; afterwards the
// process is as it was.
#include "platform/FileReplace.h"

#include "EInvoiceTestParts.h"
#include "InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace
{
struct Limits
{
    rlim_t core = 0;
    int dumpable = -1;
};

/** An invoice message that lets a test look at the copies of its secrets the program holds. */
struct SecretsShown : Invoice
{
    using Invoice::Invoice;
    const std::string& heldPassword() const { return password.get(); }
    const juce::MemoryBlock& heldTlsKey() const { return tlsKey; }
};

bool allZero (const char* data, size_t size) { return std::all_of (data, data + size, [] (char c) { return c == 0; }); }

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

class SecretsAfterTheExchange : public vtest::InvoiceStandInTest
{
};

// The password and the TLS key the program holds for an exchange are wiped where they are once it
// is over, whether the service answered or failed: no copy of the program's is left for a later
// crash, a swap file or memory given back to reach.
TEST_F (SecretsAfterTheExchange, ThePasswordAndTheTlsKeyTheProgramHoldsAreWipedOnceTheExchangeIsOver)
{
    using Fault = vtest::FiscalStandIn::Fault;
    for (const auto fault : { Fault::none, Fault::http500 })
    {
        SCOPED_TRACE (fault == Fault::none ? "answered" : "failed");
        service.inject (fault);
        SecretsShown invoice (vtest::InvoiceFixture::data(), &fiscal.query);
        // Held while the exchange needs them.
        ASSERT_EQ (invoice.heldPassword(), vtest::FiscalTestPki::kPassword);
        const auto& key = invoice.heldTlsKey();
        ASSERT_TRUE (key.toString().startsWith ("-----BEGIN"));
        if (fault == Fault::none)
            EXPECT_NO_THROW (invoice.sendMessage());
        else
            EXPECT_ANY_THROW (invoice.sendMessage());
        EXPECT_EQ (invoice.heldPassword().size(), std::strlen (vtest::FiscalTestPki::kPassword));
        EXPECT_TRUE (allZero (invoice.heldPassword().data(), invoice.heldPassword().size()));
        EXPECT_GT (key.getSize(), 0u);
        EXPECT_TRUE (allZero (static_cast<const char*> (key.getData()), key.getSize()));
    }
    service.inject (Fault::none);
}
