#pragma once
// What the bank windows' tests share: the fixture of a fresh database with the own account
// registered and the program in Slovenian, the statement files and pictures they name, a pause at
// a chosen database statement, for a Cancel at a known point of a worker, and the open window of
// a payment search's questions.
#include "bank/StatementTrace.h"
#include "bank/gui/PaymentQuestions.h"
#include "frame/VindorWindow.h"
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WindowTestParts.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>

namespace banktest
{
/** A statement file of the bank tests' own (tests/bank/statements). */
inline juce::File statementFile (const juce::String& name)
{
    return juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/bank/statements").getChildFile (name);
}

/** Where a window test writes its picture. */
inline juce::File screenshot (const juce::String& name)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots").getChildFile (name);
}

/** A fresh database whose own account the statements name is registered, the program in
    Slovenian as a user has it, and the answerer of its boxes; every window closed afterwards. */
class BankWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56191000000123438',1)"));
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    vtest::FreshDatabase database;
    vtest::ScriptedAnswerer answers;
};

/** The window of a payment search's questions, when one is open. */
inline VindorWindow* questionsWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<VindorWindow*> (desktop.getComponent (i)))
            if (dynamic_cast<PaymentQuestions*> (window->getAction()) != nullptr)
                return window;
    return nullptr;
}

/** Holds the program at the first database statement whose text holds a given part, until the
    thread running it is asked to stop (at most a few seconds), and tells whether it ran on the
    message thread: a test presses Cancel at a known point of a worker, not after a guessed time. */
class PauseAtStatement
{
public:
    explicit PauseAtStatement (juce::String part) : wanted (std::move (part)) {}

    std::atomic<bool> reached { false }, onMessageThread { false };

private:
    void hold (sqlite3_stmt* statement)
    {
        if (reached || ! juce::String (sqlite3_sql (statement)).contains (wanted))
            return;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        reached = true;
        const auto until = juce::Time::getMillisecondCounter() + 3000;
        while (! juce::Thread::currentThreadShouldExit() && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (2);
    }

    const juce::String wanted;
    StatementTrace trace { SQLITE_TRACE_STMT, [this] (sqlite3_stmt* statement) { hold (statement); } };
};
} // namespace banktest
