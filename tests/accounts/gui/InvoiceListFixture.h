#pragma once
// The invoice lists' fixture: the shipped Slovenian texts, a fresh database with the workstation's
// business premise P1 and cash register B1 (room 1), both chosen in the user's settings, and
// message boxes answered by script. Each suite stores its own parties and documents.
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WindowTestParts.h"

#include <gtest/gtest.h>

namespace acctest
{
class InvoiceListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        ASSERT_TRUE (exec ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'P1');"
                           "INSERT INTO blagajna(id,oznaka,prostor) VALUES (1,'B1',1);"));
        settings().setValue ("oznakapp.id", 1);
        settings().setValue ("blagajnaid", 1);
        // The documents of these tests are of 2016, the year the lists are set to.
        settings().setValue ("PregledBazeRacun:leto", "2016");
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    bool exec (const juce::String& sql) const { return vtest::execOn (database.file(), sql); }
    juce::PropertiesFile& settings() { return database.settings().user(); }

    vtest::FreshDatabase database;
    vtest::ScriptedAnswerer answers;
};
} // namespace acctest
