/*
 * Exercises the application object and the global accessors that reach through it: with an
 * application alive they give its own pointer, record and pictures, and after it is gone the
 * pointer is null and the company record has id -1 again. The fixture supplies the factory the
 * framework wants first, so each test declares its application as a local and lets the scope end
 * it. Second starts are tested twice: through anotherInstanceStarted() with real windows, and
 * through answerFor() alone, which needs only a message and a path.
 */
#include "core/Globals.h"
#include "partners/OwnCompany.h"
#include "app/VindorApplication.h"
#include "app/MainWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "app/SecondStart.h"
#include "app/StartupSettings.h"
#include "frame/KWManager.h"
#include "frame/VindorWindow.h"
#include "support/TestSupport.h"
#include "support/WindowTestParts.h"
#include "support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::Drawable> picture (juce::Colour c)
{
    auto d = std::make_unique<juce::DrawableRectangle>();
    d->setFill (c);
    return d;
}

// The framework accepts an application object only in a program that has an application
// factory, as the real entry sets one; the test program sets one while a test runs.
class ApplicationObject : public ::testing::Test
{
protected:
    static juce::JUCEApplicationBase* create() { return new VindorApplication(); }
    void SetUp() override { juce::JUCEApplicationBase::createInstance = &create; }
    // Back to null, so that tests outside this fixture run as in a program without an application
    // factory.
    void TearDown() override { juce::JUCEApplicationBase::createInstance = nullptr; }
};
} // namespace

TEST_F (ApplicationObject, AnswersTheFrameworksQuestions)
{
    // An application left over from an earlier test in the same process would show here, before a
    // second one is made.
    ASSERT_EQ (getApplication(), nullptr);
    {
        VindorApplication app;
        EXPECT_EQ (getApplication(), &app);
        EXPECT_EQ (app.getApplicationName(), "Vindoro");
        EXPECT_EQ (app.getApplicationVersion(), "2.2.0");
        EXPECT_TRUE (app.moreThanOneInstanceAllowed()); // the single-instance channel decides instead
        EXPECT_EQ (app.appProperties, nullptr);
        EXPECT_EQ (app.language, nullptr);
    }
    EXPECT_EQ (getApplication(), nullptr);
}

TEST_F (ApplicationObject, ASecondStartBringsTheBoardForwardAndSaysWhyOnlyForAnotherDatabase)
{
    vtest::TestSettings settings;
    VindorApplication app;
    vtest::ScriptedAnswerer answers;
    auto* callback = new MainWindowCallback ("Vindoro");
    auto& board = callback->getWindow();
    wtest::pump();
    // A second window is open and the board is minimised, so coming forward is a change the test
    // can see.
    auto* other = VindorWindow::launchNormal ("drugo", new wtest::RecordingContent (nullptr, "drugo"), board.getContent(), board.getContent());
    wtest::pump();
    board.setMinimised (true);
    wtest::pump();

    // Read from the settings, so the message names the very file the running copy compares with.
    // "--ignored" stands in the command-line place and must not change the outcome.
    const auto own = vindoro::startup::storedDatabaseFile();
    app.anotherInstanceStarted (vindoro::secondstart::makeMessage ("--ignored", own));
    wtest::pump();
    EXPECT_TRUE (answers.asked.empty()) << "the same database: no box, only the board";
    EXPECT_FALSE (board.isMinimised());
    EXPECT_TRUE (board.isShowing());

    app.anotherInstanceStarted (vindoro::secondstart::makeMessage ("", "/srv/druga-firma/Vindoro.db"));
    wtest::pump();
    // Stops the test on a wrong count, since the next lines read asked[0].
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.contains ("/srv/druga-firma/Vindoro.db")) << answers.asked[0].message;
    EXPECT_TRUE (answers.asked[0].message.contains (own)) << answers.asked[0].message;

    // The later window goes before the board whose content it was given, and both go before the
    // application and settings leave scope.
    if (other != nullptr)
        KWManager::getInstance()->endKWindow (other, 0);
    KWManager::getInstance()->endKWindow (&board, 0);
    wtest::pump();
}

TEST (SecondStart, TheRunningCopyAnswersWithItsDatabaseOnlyWhenTheyDiffer)
{
    vtest::TempFolder folder;
    const auto db = folder.file ("Vindoro.db");
    db.replaceWithText ("x");
    const auto link = folder.file ("link.db");
    ASSERT_TRUE (db.createSymbolicLink (link, true));
    using vindoro::secondstart::answerFor;
    using vindoro::secondstart::makeMessage;
    // The message of a second start and the running copy's answer to it. An empty answer means
    // there is nothing to tell: same file, or no database named.
    struct Case
    {
        juce::String message;
        juce::String expected;
    };
    // The running copy is on db throughout. "drugo.db" is never created, so the answer must also
    // come for a path with no file behind it.
    const Case cases[] = {
        { makeMessage ("", db.getFullPathName()), {} },
        { makeMessage ("\"--a b\"", db.getFullPathName()), {} },
        { makeMessage ("", link.getFullPathName()), {} },   // the same file by another name
        { makeMessage ("", folder.file ("drugo.db").getFullPathName()), db.getFullPathName() },
        { "--from-an-older-copy", {} },                      // names no database
        { "database=/tmp/x.db", {} },                        // a command line, not the database line
    };
    for (const auto& c : cases)
        EXPECT_EQ (answerFor (c.message, db.getFullPathName()), c.expected) << c.message;
}

TEST_F (ApplicationObject, PicturesByIndexKeepTheirPlaces)
{
    VindorApplication app;
    EXPECT_EQ (getVesselDrawable (0), nullptr);
    // Six opaque colours that differ only in the blue byte, ff000000 to ff000005, take indexes 0
    // to 5.
    for (int i = 0; i < 6; ++i)
        app.addVesselDrawable (picture (juce::Colour ((juce::uint32) (0xff000000 + i))));
    // The null takes index 6 instead of being dropped, which would shift the pictures added after
    // it. Index 7 is then the first one past the end.
    app.addVesselDrawable (nullptr); // "jajce.svg" could not be read
    app.addArticleDrawable (picture (juce::Colours::green));
    app.addArticleDrawable (picture (juce::Colours::blue));

    EXPECT_EQ (getVesselDrawable (-1), nullptr);
    EXPECT_EQ (getVesselDrawable (7), nullptr);
    EXPECT_EQ (getVesselDrawable (6), nullptr);
    // Compared as pointers: the accessor hands out the application's own object, not a copy.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (getVesselDrawable (i), app.vesselDrawables[i]) << i;
    EXPECT_NE (getVesselDrawable (5), nullptr);
    EXPECT_NE (getArticleDrawable (1), nullptr);
    EXPECT_EQ (getArticleDrawable (2), nullptr);
    EXPECT_EQ (getArticleDrawable (-1), nullptr);
}

TEST_F (ApplicationObject, OwnCompanyRecordIsReachedAndAssignedThroughTheAccessor)
{
    EXPECT_EQ (getPodjetje().id, -1); // no application: the spare record
    {
        VindorApplication app;
        EXPECT_EQ (&getPodjetje(), &app.podjetje);
        // A fresh record has an id below 2, so the 5 found after the assignment can only come from
        // the saved record.
        EXPECT_LT (getPodjetje().id, 2);
        StrankaRecord saved;
        saved.id = 5;
        saved.ime = "Klet d.o.o.";
        getPodjetje() = saved; // as the party editor does after saving the own company
        EXPECT_EQ (app.podjetje.id, 5);
        EXPECT_EQ (app.podjetje, saved);
        // A copy by value, so changing its name leaves the application's record as it was.
        StrankaRecord copy = getPodjetje();
        copy.ime = "klet d.o.o.";
        EXPECT_NE (copy, saved); // texts compare case-sensitively
    }
    // The assignment went to the application's record; the spare one still has -1.
    EXPECT_EQ (getPodjetje().id, -1);
}
