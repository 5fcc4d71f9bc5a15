#pragma once
// A test's own business register: the loopback stand-in, settings of the test's own pointing at
// it, a reply folder for the log-in cookie; the client's time-outs as shipped, but for the
// transfer of an answer the register holds back (AjpesStandIn::Fault::hold).
#include "partners/AjpesStandIn.h"
#include "partners/WebAjpes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace vtest
{
class AjpesRegisterTest : public ::testing::Test
{
protected:
    AjpesRegisterTest() { reg.configure (settings.user(), replyFolder.get()); }
    ~AjpesRegisterTest() override { WebAjpes::setTimeOuts (WebAjpes::kConnectTimeOutMs, WebAjpes::kTransferTimeOutMs); }

    /** Where the held answer is the first a test asks for, no answer before it shortens the time-out. */
    static void shortenTransferTimeOut() { AjpesStandIn::shortenNextTransfer(); }

    TestSettings settings;
    TempFolder replyFolder;
    AjpesStandIn reg;
};

/** The three headers every request of the register client must carry. */
inline void expectClientHeaders (const HttpsStandIn::Request& r)
{
    EXPECT_EQ (r.header ("Accept"), "text/xml") << r.path;
    EXPECT_EQ (r.header ("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8") << r.path;
    EXPECT_EQ (r.header ("Accept-Charset"), "utf-8") << r.path;
}
} // namespace vtest
