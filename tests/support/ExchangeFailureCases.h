#pragma once
// The failed exchanges with the fiscal service whose message must say why, in the user's language,
// and name the setting where one is the cause; shared by every path that sends an invoice.
#include "support/FiscalStandIn.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace vtest
{
struct ExchangeFailureCase
{
    const char* name;
    std::function<void()> spoil;   // run after the stand-in was configured afresh
    juce::StringArray shown;       // in this order
};

inline std::vector<ExchangeFailureCase> exchangeFailureCases (juce::PropertiesFile& settings, FiscalStandIn& service)
{
    return {
        { "no answer in time", [&settings, &service] {
              settings.setValue ("furs_timeout_ms", 800);
              service.inject (FiscalStandIn::Fault::hold);
          }, { TRANS ("Error: Sending the message to Furs server failed!"), TRANS ("furs_reason_timeout") } },
        { "a signer of another name than the default", [&settings] { settings.removeValue ("furs_reply_signer"); },
          { TRANS ("Error: Cannot check signature!"), TRANS ("furs_reason_signer_other"), "C=XX, O=Example, CN=Reply Signer",
            TRANS ("furs_reason_signer_expected"), "127.0.0.1", TRANS ("furs_reason_signer_setting") } },
    };
}

/** The box shows every part of the case in order, every one translated and nothing of the journal's
    English; its text does not open by saying again what its title says ("Napaka: Napaka: …"). */
inline void expectSaysWhy (const juce::String& title, const juce::String& box, const ExchangeFailureCase& c)
{
    EXPECT_FALSE (box.trimStart().startsWithIgnoreCase (title + ":")) << title << " / " << box;
    int from = 0;
    for (auto& part : c.shown)
    {
        const int at = box.indexOf (from, part);
        EXPECT_GE (at, 0) << "\"" << part << "\" in: " << box;
        from = juce::jmax (from, at);
    }
    EXPECT_FALSE (box.contains ("furs_reason")) << box;
    EXPECT_FALSE (box.contains ("curl") || box.contains ("Timeout") || box.contains ("Error")) << box;
}
} // namespace vtest
