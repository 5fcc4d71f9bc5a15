#include "frame/MessageBoxes.h"
#include "db/SqlitetoXml.h"
#include "platform/FileReplace.h"
#include "support/BrowserTestParts.h"
#include "support/FullDisk.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
// The real alert window is acted on once it is on screen: a key press or a click of a button by its text.
using wtest::whenAlertOpens;

void clickButton (juce::AlertWindow& box, const juce::String& text)
{
    if (auto* b = wtest::findChild<juce::Button> (box, [&] (juce::Button& candidate) { return candidate.getButtonText() == text; }))
        return b->triggerClick();
    ADD_FAILURE() << "no button " << text;
    box.exitModalState (-1);
}

// The box's own key handling, as a key press on the focused box reaches it. A box answers a letter
// only once it has shown: the letter is pressed again, as by a person who sees the box, until it
// has been answered.
void press (juce::Component& box, const juce::KeyPress& key)
{
    box.keyPressed (key);
    if (juce::CharacterFunctions::isLetter ((juce::juce_wchar) key.getKeyCode()))
        EXPECT_TRUE (wtest::waitFor ([&]
        {
            if (! box.isCurrentlyModal())
                return true;
            box.keyPressed (key);
            return false;
        })) << "the box never took the letter";
}

class CountingThread : public juce::ThreadWithProgressWindow
{
public:
    explicit CountingThread (int steps) : ThreadWithProgressWindow ("Counting", true, true), total (steps) {}
    void run() override
    {
        for (int i = 0; i < total && ! threadShouldExit(); ++i)
        {
            setProgress (i / (double) total);
            ++done;
            wait (5);
        }
    }
    void threadComplete (bool cancelled) override { completedWithCancel = cancelled ? 1 : 0; }
    int total;
    std::atomic<int> done { 0 };
    int completedWithCancel = -1;
};
} // namespace

TEST (MessageBoxes, AnswererStandsInForThePerson)
{
    vtest::ScriptedAnswerer answers;
    answers.then (1).then (2).then (0).then (vtest::ScriptedAnswerer::kEscape);
    EXPECT_EQ (askYesNoCancel (vindoro::kIconQuestion, "Vprasanje", "Shranim?"), 1);
    EXPECT_EQ (askYesNoCancel (vindoro::kIconQuestion, "Vprasanje", "Shranim?"), 2);
    EXPECT_EQ (askYesNoCancel (vindoro::kIconQuestion, "Vprasanje", "Shranim?"), 0);
    EXPECT_EQ (askYesNoCancel (vindoro::kIconQuestion, "Vprasanje", "Shranim?"), 0);
    showMessageOK (vindoro::kIconWarning, "Napaka", "Besedilo");

    ASSERT_EQ (answers.asked.size(), 5u);
    const auto& q = answers.asked[0];
    EXPECT_EQ (q.icon, 1);
    EXPECT_EQ (q.title, "Vprasanje");
    EXPECT_EQ (q.message, "Shranim?");
    ASSERT_EQ (q.buttons.size(), 3u);
    EXPECT_EQ (q.buttons[0].text, juce::translate ("Yes"));
    EXPECT_EQ (q.buttons[1].text, juce::translate ("No"));
    EXPECT_EQ (q.buttons[2].text, juce::translate ("Cancel"));
    const auto& ok = answers.asked[4];
    EXPECT_EQ (ok.icon, 2);
    ASSERT_EQ (ok.buttons.size(), 1u);
    EXPECT_EQ (ok.buttons[0].text, juce::translate ("OK"));
}

TEST (MessageBoxes, OkCancelIsTrueOnlyForOk)
{
    vtest::ScriptedAnswerer answers;
    answers.then (1).then (0).then (vtest::ScriptedAnswerer::kEscape);
    EXPECT_TRUE (askOkCancel ("Brisanje", "Izbrisem?"));
    EXPECT_FALSE (askOkCancel ("Brisanje", "Izbrisem?"));
    EXPECT_FALSE (askOkCancel ("Brisanje", "Izbrisem?"));

    ASSERT_EQ (answers.asked.size(), 3u);
    const auto& q = answers.asked[0];
    EXPECT_EQ (q.icon, vindoro::kIconQuestion);
    EXPECT_EQ (q.title, "Brisanje");
    EXPECT_EQ (q.message, "Izbrisem?");
    ASSERT_EQ (q.buttons.size(), 2u);
    EXPECT_EQ (q.buttons[0].text, juce::translate ("OK"));
    EXPECT_EQ (q.buttons[0].result, 1);
    EXPECT_EQ (q.buttons[1].text, juce::translate ("Cancel"));
    EXPECT_EQ (q.buttons[1].result, 0);

    // the real box: Escape is Cancel
    vindoro::setModalAnswerer (nullptr);
    whenAlertOpens ([] (juce::AlertWindow& b) { press (b, juce::KeyPress (juce::KeyPress::escapeKey)); });
    EXPECT_FALSE (askOkCancel ("Brisanje", "Izbrisem?"));
    whenAlertOpens ([] (juce::AlertWindow& b) { clickButton (b, juce::translate ("OK")); });
    EXPECT_TRUE (askOkCancel ("Brisanje", "Izbrisem?"));
    vindoro::setModalAnswerer (&answers);
}

TEST (MessageBoxes, RealAlertWindowAnswersByKeyAndClick)
{
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);
    struct Case { std::function<void (juce::AlertWindow&)> act; int expected; };
    const Case cases[] = {
        { [] (juce::AlertWindow& b) { press (b, juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 },
        { [] (juce::AlertWindow& b) { press (b, juce::KeyPress ('y')); }, 1 },
        { [] (juce::AlertWindow& b) { press (b, juce::KeyPress ('n')); }, 2 },
        { [] (juce::AlertWindow& b) { clickButton (b, juce::translate ("No")); }, 2 },
        { [] (juce::AlertWindow& b) { clickButton (b, juce::translate ("Cancel")); }, 0 },
        { [] (juce::AlertWindow& b) { clickButton (b, juce::translate ("Yes")); }, 1 },
    };
    for (const auto& c : cases)
    {
        whenAlertOpens (c.act);
        EXPECT_EQ (askYesNoCancel (vindoro::kIconQuestion, "Vprasanje", "Shranim?"), c.expected);
    }

    bool closed = false;
    whenAlertOpens ([&closed] (juce::AlertWindow& b) { closed = true; press (b, juce::KeyPress (juce::KeyPress::returnKey)); });
    showMessageOK (vindoro::kIconInformation, "Info", "Besedilo");
    EXPECT_TRUE (closed);
}

// A person types on while a question comes up: the letters already typed are no answer. The
// question answers only keys pressed after it has shown; a person who sees it answers its second
// button's letter, pressing once more where nothing happens.
TEST (MessageBoxes, LettersTypedBeforeAQuestionShowsDoNotAnswerIt)
{
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << "no X server";
    juce::Component host;
    host.setWantsKeyboardFocus (true);
    host.setBounds (100, 100, 400, 300);
    host.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    host.setVisible (true);
    ASSERT_TRUE (wtest::waitFor ([&]
    {
        if (! host.hasKeyboardFocus (false))
            host.grabKeyboardFocus();
        return host.getPeer()->isFocused() && host.hasKeyboardFocus (false);
    }));
    const auto yes = juce::String::charToString (juce::CharacterFunctions::toLowerCase (juce::translate ("Yes")[0]));
    const auto no = juce::String::charToString (juce::CharacterFunctions::toLowerCase (juce::translate ("No")[0]));

    struct Person : juce::Timer
    {
        explicit Person (juce::String k) : key (std::move (k)) { startTimer (300); }
        void timerCallback() override
        {
            if (dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) == nullptr)
                return;
            if (++presses > 30) // ten seconds unanswered: the box is closed, the answer fails the test
                juce::Component::getCurrentlyModalComponent()->exitModalState (-1);
            else
                wtest::xTypeAtOnce (key);
        }
        juce::String key;
        int presses = 0;
    } person (no);

    ASSERT_TRUE (wtest::xTypeAtOnce (yes));
    EXPECT_EQ (askYesNoCancel (vindoro::kIconQuestion, "Vprasanje", "Shranim?", &host), 2);
}

namespace
{
// A work that waits until it is let go (or asked to stop), saying what it does; records whether
// its window was ever on the screen and how it was told of its end.
class HeldWork : public juce::ThreadWithProgressWindow, private juce::ComponentListener
{
public:
    explicit HeldWork (bool held, juce::Component* owner = nullptr) : ThreadWithProgressWindow ("Branje", true, true, 10000, {}, owner)
    {
        letGo = ! held;
        getAlertWindow()->addComponentListener (this);
    }
    ~HeldWork() override { getAlertWindow()->removeComponentListener (this); }

    void run() override
    {
        setStatusMessage ("Berem vrstice");
        while (! letGo && ! threadShouldExit())
            wait (5);
    }
    void threadComplete (bool cancelled) override { completions.add (cancelled ? 1 : 0); }

    std::atomic<bool> letGo { false };
    bool shown = false;
    juce::Array<int> completions;

private:
    void componentVisibilityChanged (juce::Component& window) override { shown = shown || window.isVisible(); }
};
} // namespace

namespace
{
/** Watches the next box that opens: once it shows, `onShown` runs (what happens meanwhile around
    it); then it waits, up to three seconds, until the box has stood over `over()` for a moment,
    notes where it stands and closes it. */
struct BoxWatch : juce::Timer
{
    BoxWatch (std::function<juce::Component*()> window, std::function<void()> shown) : over (std::move (window)), onShown (std::move (shown))
    {
        startTimer (20);
    }

    void timerCallback() override
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (box == nullptr || ! box->isShowing())
            return;
        const auto now = juce::Time::getMillisecondCounter();
        if (! seen)
        {
            seen = true;
            since = now;
            if (onShown)
                onShown();
        }
        auto* window = over();
        const bool overIt = window != nullptr && window->getScreenBounds().contains (box->getScreenBounds().getCentre());
        if (! overIt)
            overSince = 0;
        else if (overSince == 0)
            overSince = now;
        if ((overSince != 0 && now - overSince >= 300) || now - since >= 3000)
        {
            stopTimer();
            boxBounds = box->getScreenBounds();
            windowBounds = window != nullptr ? window->getScreenBounds() : juce::Rectangle<int>();
            box->exitModalState (1);
        }
    }

    std::function<juce::Component*()> over;
    std::function<void()> onShown;
    bool seen = false;
    juce::uint32 since = 0, overSince = 0;
    juce::Rectangle<int> boxBounds, windowBounds;
};
} // namespace

// A box comes up over the window it belongs to, whatever the moment it is asked at: asked by a
// window's part still being built (on no screen yet) or by nothing, it stands over the window the
// person works in, never in a corner of the screen; asked while its window is still coming up, it
// follows that window to where it comes to rest. A work's progress window, made before it shows,
// stands where a box would.
TEST (MessageBoxes, ABoxStandsOverItsOwnerWhateverTheMoment)
{
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << "no X server";
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The window the person works in, away from the middle of the screen and from its corners.
    juce::DocumentWindow working ("Delo", juce::Colours::white, 0);
    working.setBounds (screen.getRight() - 620, screen.getBottom() - 480, 560, 420);
    working.setVisible (true);
    ASSERT_TRUE (wtest::waitFor ([&]
    {
        if (! working.hasKeyboardFocus (true))
            working.grabKeyboardFocus();
        return working.isShowing() && working.getPeer()->isFocused();
    }));

    juce::Component notYetShown;
    notYetShown.setSize (400, 300);
    juce::DocumentWindow comingUp ("Novo okno", juce::Colours::white, 0);
    auto* comingUpContent = new juce::Component();
    comingUpContent->setSize (420, 320);
    comingUp.setContentOwned (comingUpContent, true);
    const auto restsAt = juce::Point<int> (screen.getX() + 60, screen.getBottom() - 400);

    struct Case
    {
        const char* name;
        juce::Component* owner;
        juce::Component* standsOver;
        std::function<void()> start, whileShown;
        bool progress = false;
    };
    const Case cases[] = {
        { "a part of a window still being built", &notYetShown, &working, {}, {} },
        { "no owner", nullptr, &working, {}, {} },
        { "the work of a part of a window still being built", &notYetShown, &working, {}, {}, true },
        { "a window still coming up", comingUpContent, &comingUp,
          [&] { comingUp.setTopLeftPosition (screen.getX() + 20, screen.getY() + 20); comingUp.setVisible (true); },
          [&] { comingUp.setTopLeftPosition (restsAt); } },
        { "the work of a window still coming up", comingUpContent, &comingUp,
          [&] { comingUp.setTopLeftPosition (screen.getX() + 20, screen.getY() + 20); },
          [&] { comingUp.setTopLeftPosition (restsAt); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.start)
            c.start();
        BoxWatch watch ([&c] { return c.standsOver; }, c.whileShown);
        if (c.progress)
        {
            // The work lasts until its window is put away.
            HeldWork work (true, c.owner);
            vindoro::runProgressWindow (work, c.owner);
        }
        else
            showMessageOK (vindoro::kIconWarning, "Napaka", "Podatkov ni mogoce naloziti.", c.owner);
        ASSERT_TRUE (watch.seen) << "no box";
        EXPECT_TRUE (watch.windowBounds.contains (watch.boxBounds.getCentre()))
            << "the box stood at " << watch.boxBounds.toString() << ", its window at " << watch.windowBounds.toString();
    }
}

TEST (MessageBoxes, ProgressThreadsRunWithoutAPerson)
{
    vtest::ScriptedAnswerer answers;
    CountingThread finishing (10);
    EXPECT_TRUE (vindoro::runProgressWindow (finishing));
    EXPECT_EQ (finishing.done.load(), 10);
    EXPECT_EQ (finishing.completedWithCancel, 0);
    EXPECT_EQ (answers.progressTitles[0], "Counting");

    answers.cancelProgressAfter (30);
    CountingThread cancelled (100000);
    EXPECT_FALSE (vindoro::runProgressWindow (cancelled));
    EXPECT_LT (cancelled.done.load(), 100000);
    EXPECT_EQ (cancelled.completedWithCancel, 1);
}

// The real progress window comes only for a work that lasts: one that ends at once never flashes
// one up; one that lasts shows it until the work ends or Cancel stops it,
// and each is told its end once.
TEST (MessageBoxes, TheProgressWindowShowsOnlyForAWorkThatLasts)
{
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);

    HeldWork quick (false);
    EXPECT_TRUE (vindoro::runProgressWindow (quick));
    EXPECT_FALSE (quick.shown) << "a work that ended at once showed a window";
    EXPECT_EQ (quick.completions, juce::Array<int> { 0 });

    HeldWork lasting (true);
    bool upWhileItRan = false;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w)
    {
        upWhileItRan = &w == lasting.getAlertWindow() && w.isShowing() && lasting.isThreadRunning();
        lasting.letGo = true;
    });
    EXPECT_TRUE (vindoro::runProgressWindow (lasting));
    EXPECT_TRUE (lasting.shown);
    EXPECT_TRUE (upWhileItRan);
    EXPECT_FALSE (lasting.getAlertWindow()->isVisible());
    EXPECT_EQ (lasting.completions, juce::Array<int> { 0 });

    HeldWork cancelled (true);
    wtest::whenAlertOpens ([] (juce::AlertWindow& w) { clickButton (w, juce::translate ("Cancel")); });
    EXPECT_FALSE (vindoro::runProgressWindow (cancelled));
    EXPECT_TRUE (cancelled.shown);
    EXPECT_FALSE (cancelled.isThreadRunning());
    EXPECT_EQ (cancelled.completions, juce::Array<int> { 1 });
}

namespace
{
// What a person is shown after a click, in the order it came: the clicked button painted anew,
// the progress window, the work's result.
struct Sightings
{
    void add (const char* what)
    {
        const juce::ScopedLock hold (lock);
        seen.add (what);
    }
    juce::StringArray get() const
    {
        const juce::ScopedLock hold (lock);
        return seen;
    }

    juce::CriticalSection lock;
    juce::StringArray seen;
    std::atomic<bool> watching { false };   // from the click on
};

class WatchedButton : public juce::TextButton
{
public:
    explicit WatchedButton (Sightings& s) : TextButton ("Osveži"), sightings (s) {}
    void paintButton (juce::Graphics& g, bool over, bool down) override
    {
        if (sightings.watching)
            sightings.add ("button painted");
        TextButton::paintButton (g, over, down);
    }

private:
    Sightings& sightings;
};

// A work that goes on until the person has been shown something, whatever came first.
class WorkUntilSeen : public juce::ThreadWithProgressWindow, private juce::ComponentListener
{
public:
    explicit WorkUntilSeen (Sightings& s) : ThreadWithProgressWindow ("Branje", true, true), sightings (s)
    {
        getAlertWindow()->addComponentListener (this);
    }
    ~WorkUntilSeen() override { getAlertWindow()->removeComponentListener (this); }

    void run() override
    {
        while (sightings.get().isEmpty() && ! threadShouldExit())
            wait (2);
    }

private:
    void componentVisibilityChanged (juce::Component& window) override
    {
        if (window.isVisible() && sightings.watching)
            sightings.add ("progress window");
    }
    Sightings& sightings;
};
} // namespace

// A click that starts a work is answered on the screen at once, while the progress window still
// waits its moment: the clicked button is painted in its new state before the window comes and
// before the work's result.
TEST (MessageBoxes, AClickThatStartsAWorkIsAnsweredBeforeItsWindowAndResult)
{
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);
    Sightings sightings;
    WorkUntilSeen work (sightings);
    juce::Component window;
    WatchedButton button (sightings);
    window.addAndMakeVisible (button);
    button.setBounds (10, 10, 120, 30);
    window.setSize (200, 60);
    window.addToDesktop (0);
    window.setVisible (true);
    wtest::pump (100);

    bool ranThrough = false;
    button.onClick = [&]
    {
        sightings.watching = true;
        ranThrough = vindoro::runProgressWindow (work);
        sightings.add ("result");
    };
    ASSERT_TRUE (wtest::clickOn (button));
    const auto seen = sightings.get();
    ASSERT_FALSE (seen.isEmpty());
    EXPECT_EQ (seen[0], "button painted") << seen.joinIntoString (", ");
    EXPECT_TRUE (seen.contains ("result"));
    EXPECT_TRUE (ranThrough);
    EXPECT_FALSE (work.isThreadRunning());
}

namespace
{
// A dialog the program holds modal, with a button and keys of its own.
class ModalDialog : public juce::Component
{
public:
    ModalDialog()
    {
        addAndMakeVisible (button);
        button.setBounds (10, 10, 120, 30);
        // The keys stay with the dialog: they are what is watched.
        button.setWantsKeyboardFocus (false);
        setSize (200, 60);
        setWantsKeyboardFocus (true);
    }
    bool keyPressed (const juce::KeyPress&) override
    {
        ++keys;
        return true;
    }

    juce::TextButton button { "V redu" };
    int keys = 0;
};
} // namespace

// A work started from a modal dialog holds the dialog's clicks and keys until it ends or its window
// comes, as it holds every other window's; a window brought forward meanwhile (the program does so
// when a window closes, a window manager when the person clicks one) leaves the dialog in front,
// the work's hold in it.
TEST (MessageBoxes, AWorkFromAModalDialogHoldsItsClicksAndKeysAndTheDialogStaysInFront)
{
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);
    auto& desktop = juce::Desktop::getInstance();
    juce::Component other;
    other.setSize (200, 60);
    other.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    other.setVisible (true);
    ModalDialog dialog;
    dialog.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    dialog.setVisible (true);
    dialog.enterModalState (true);
    wtest::pump (100);

    HeldWork work (true);
    int clicks = 0;
    bool dialogInFront = false, holdInDialog = false;
    dialog.button.onClick = [&]
    {
        if (++clicks > 1)
            return;
        juce::MessageManager::callAsync ([&]
        {
            other.toFront (true);
            dialogInFront = desktop.getComponent (desktop.getNumComponents() - 1) == &dialog;
            if (auto* hold = juce::Component::getCurrentlyModalComponent())
                holdInDialog = hold != &dialog && hold->getTopLevelComponent() == &dialog;
            wtest::pressKey (dialog, juce::KeyPress (juce::KeyPress::returnKey));
            wtest::pressKey (dialog, juce::KeyPress ('d', 0, 'd'));
            wtest::clickOn (dialog.button);
            work.letGo = true;
        });
        vindoro::runProgressWindow (work);
    };
    ASSERT_TRUE (wtest::clickOn (dialog.button));
    ASSERT_TRUE (wtest::waitFor ([&] { return ! work.isThreadRunning() && ! work.completions.isEmpty(); }));

    EXPECT_TRUE (dialogInFront) << "another window stood in front of the modal dialog";
    EXPECT_TRUE (holdInDialog) << "the work's hold was not a part of the dialog";
    EXPECT_EQ (dialog.keys, 0) << "keys reached the dialog while the work held them";
    EXPECT_EQ (clicks, 1) << "a click reached the dialog's button while the work held it";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &dialog) << "the dialog is no longer the modal part";
    EXPECT_EQ (dialog.getNumChildComponents(), 1) << "the hold stayed in the dialog";
    // Free again: the dialog takes its keys.
    wtest::pressKey (dialog, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (dialog.keys, 1);
    dialog.exitModalState (0);
}

// A write on the side that meets a full disk (a real one: the database file on a small file system
// filled to its last byte) takes the disk's reason into its own failure, first, and leaves it
// nowhere else: the box its caller shows with that failure, on the message thread or for a
// worker once the worker is done, names the disk; the next box about something else, for a word
// typed in a number column after a write nobody told of, a worker's as well, says only its own text.
TEST (MessageBoxes, TheDisksReasonStaysWithTheWriteThatMetIt)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    // A database of the one table, small enough for the small file system.
    vtest::TestSettings settingsFile;
    const auto database = settingsFile.folder().file ("mala.db");
    ASSERT_TRUE (database.create().wasOk());
    auto& settings = settingsFile.user();
    settings.setValue ("dbfilename", database.getFullPathName());
    {
        SQLtoXml q;
        ASSERT_TRUE (q.sqlQueryNA ("CREATE TABLE pbtest (id INTEGER PRIMARY KEY, ime TEXT, znesek REAL, kolicina INTEGER, datum TEXT)"));
        ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO pbtest (ime, znesek, kolicina, datum) VALUES ('prva', 1, 1, '')"));
    }
    SqlitetoXml::disconnect();
    const auto ownFile = settings.getValue ("dbfilename");
    vtest::TempFolder work;
    const vtest::FullDisk disk (work.file ("poln"));
    const auto onFullDisk = work.file ("poln").getChildFile ("vindoro.db");
    const auto putOnTheDisk = [&] { ASSERT_TRUE (database.copyFileTo (onFullDisk)); };
    const auto untoldWrite = [] { SQLtoXml().sqlQueryNA ("UPDATE pbtest SET ime='zapisano ob strani'"); };
    const auto diskFull = TRANS (FileReplace::kDiskFull);
    vtest::ScriptedAnswerer person;
    const auto lastShown = [&] { return person.asked.empty() ? juce::String() : person.asked.back().message; };

    // The list a person types into, on the screen before the disk fills (its window's threads are
    // the machine's, not the full disk's).
    btest::TestBrowser list ("SELECT id, ime, znesek, kolicina, datum FROM pbtest", true);
    list.setSize (600, 300);
    list.addToDesktop (0);
    list.setVisible (true);
    wtest::pump (100);
    ASSERT_EQ (list.getNumRows(), 1);
    const auto typeAWordIntoTheNumberColumn = [&] (const char* when) {
        SCOPED_TRACE (when);
        const auto asked = person.asked.size();
        btest::typeIntoCell (list, 0, "kolicina", "ena");
        ASSERT_EQ (person.asked.size(), asked + 1);
        EXPECT_EQ (person.asked.back().title, TRANS ("Napaka pri urejanju"));
        EXPECT_EQ (lastShown(), TRANS ("V ta stolpec vpisite stevilo"));
    };

    auto whyNot = disk.runHere (
        [&] {
            settings.setValue ("dbfilename", onFullDisk.getFullPathName());
            SqlitetoXml::disconnect();

            bool ran = false;
            juce::MessageManager::callAsync ([&] { untoldWrite(); ran = true; });
            while (! ran)
                wtest::pump (5);
            wtest::pump();
            typeAWordIntoTheNumberColumn ("after a write nobody told of, on the message thread");

            ran = false;
            juce::MessageManager::callAsync ([&] {
                if (SQLtoXml q; ! q.sqlQueryNA ("UPDATE pbtest SET ime='shranjeno'"))
                    showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), q.lastError);
                ran = true;
            });
            while (! ran)
                wtest::pump (5);
            EXPECT_TRUE (lastShown().startsWith (diskFull + "\n")) << "the box of the write's own caller: " << lastShown();
            SqlitetoXml::disconnect();
        },
        putOnTheDisk);

    // A worker's writes: one nobody tells of, then one whose failure the program tells on the
    // message thread once the worker is done.
    juce::String workersFailure;
    if (whyNot.isEmpty())
        whyNot = disk.run (
            [&] {
                SqlitetoXml::disconnect();
                untoldWrite();
                SqlitetoXml::disconnect();
            },
            putOnTheDisk);
    wtest::pump();
    if (whyNot.isEmpty())
        typeAWordIntoTheNumberColumn ("after a worker's write nobody told of");
    if (whyNot.isEmpty())
        whyNot = disk.run (
            [&] {
                SqlitetoXml::disconnect();
                if (SQLtoXml q; ! q.sqlQueryNA ("UPDATE pbtest SET ime='delavec'"))
                    workersFailure = q.lastError;
                SqlitetoXml::disconnect();
            },
            putOnTheDisk);
    wtest::pump();
    showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), workersFailure);
    settings.setValue ("dbfilename", ownFile);
    SqlitetoXml::disconnect();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    if (whyNot.isNotEmpty())
    {
        if (vtest::runningInCI())
            FAIL() << whyNot;
        GTEST_SKIP() << whyNot;
    }
    EXPECT_TRUE (lastShown().startsWith (diskFull + "\n")) << "the box of a worker's failed write: " << lastShown();
}
