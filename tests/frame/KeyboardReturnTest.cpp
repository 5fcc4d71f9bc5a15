// The keyboard watch beside another program, on screens of their own without a window manager
// and under openbox: while the other program holds the keyboard the watch asks the X server
// nothing and leaves it there, also where the keyboard follows the pointer onto that program's
// window; a keyboard left to nobody it takes back to the window worked in. The X server itself
// counts the questions (its RECORD extension) and says where the keyboard is.
#include "frame/VindorWindow.h"
#include "support/OwnScreen.h"
#include "support/TestSupport.h"
#include "support/WindowTestParts.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include "support/RecallXNames.h"
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>

#include <algorithm>
#include <map>

namespace
{
using wtest::pump;

using wtest::kXCurrentTime;
using wtest::kXFalse;
using wtest::kXNone;
using wtest::kXPointerRoot;
using wtest::kXTrue;
// The server's words by value: another header of the batch may have taken back Xlib's names.
constexpr int kRevertToParent = 2;
// The requests that ask where the keyboard and the pointer are.
constexpr unsigned char kQueryPointerRequest = 38, kGetInputFocusRequest = 43;

/** Another program on the screen: a client of the X server of its own, with a window. */
class AnotherProgram
{
public:
    AnotherProgram()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 1250, 50, 300, 200, 0, 0, 0xffffff);
        XStoreName (display, window, "another program");
        XMapWindow (display, window);
        XSync (display, kXFalse);
    }
    ~AnotherProgram()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Takes the keyboard, as a program does when the person clicks into it. */
    void takeKeyboard()
    {
        XSetInputFocus (display, window, kRevertToParent, kXCurrentTime);
        XSync (display, kXFalse);
    }

    /** Gives the keyboard to the window under the pointer, and puts the pointer on its window. */
    void letTheKeyboardFollowThePointerHere()
    {
        XTestFakeMotionEvent (display, DefaultScreen (display), 1350, 150, kXCurrentTime);
        XSetInputFocus (display, kXPointerRoot, kRevertToParent, kXCurrentTime);
        XSync (display, kXFalse);
    }

    /** Leaves the keyboard to nobody (the screen as a whole). */
    void dropKeyboard()
    {
        XSetInputFocus (display, DefaultRootWindow (display), kRevertToParent, kXCurrentTime);
        XSync (display, kXFalse);
    }

    /** Whether the server gives this program's window the keys typed now. */
    bool getsTheKeys()
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        if (focus == window)
            return true;
        if (focus != kXPointerRoot)
            return false;
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer (display, DefaultRootWindow (display), &root, &child, &rootX, &rootY, &x, &y, &mask);
        while (child != kXNone && child != window)
        {
            ::Window inner = 0;
            if (! XQueryPointer (display, child, &root, &inner, &rootX, &rootY, &x, &y, &mask))
                break;
            child = inner;
        }
        return child == window;
    }

    juce::String whereTheKeysGo()
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        return focus == kXNone ? "nowhere" : focus == kXPointerRoot ? "the window under the pointer"
               : focus == DefaultRootWindow (display)              ? "the root window"
               : focus == window                                   ? "the other program"
                                                                   : "window " + juce::String ((juce::int64) focus);
    }

    Display* display = nullptr;
    ::Window window = 0;
};

/** The questions of where the keyboard is (and where the pointer is) the X server is asked by
    each of its clients while this counts, as the server's RECORD extension reports them: by the
    client's first resource id, which names its windows too (the server's default split of an id
    into its client and the client's own number, up to 256 clients). */
class KeyboardQuestions
{
public:
    KeyboardQuestions()
    {
        control = XOpenDisplay (nullptr);
        data = XOpenDisplay (nullptr);
        if (control == nullptr || data == nullptr)
            return;
        XRecordRange* range = XRecordAllocRange();
        range->core_requests.first = kQueryPointerRequest;
        range->core_requests.last = kGetInputFocusRequest;

        XRecordClientSpec clients = XRecordAllClients;
        context = XRecordCreateContext (control, 0, &clients, 1, &range, 1);
        XFree (range);
        XSync (control, kXFalse);
        if (context != 0 && XRecordEnableContextAsync (data, context, &KeyboardQuestions::intercepted, (XPointer) this) != 0)
            recording = true;
    }

    ~KeyboardQuestions()
    {
        if (context != 0)
        {
            XRecordDisableContext (control, context);
            XSync (control, kXFalse);
            XRecordProcessReplies (data);
            XRecordFreeContext (control, context);
            XSync (control, kXFalse);
        }
        if (data != nullptr)
            XCloseDisplay (data);
        if (control != nullptr)
            XCloseDisplay (control);
    }

    /** The client that made a resource (a window) of the server. */
    static XID clientOf (XID resource) { return resource & ~(XID) 0x1fffff; }

    /** Runs the program's message loop for `ms` and counts the questions asked meanwhile by the
        clients but those of `others`' windows. */
    int countWhile (int ms, std::initializer_list<XID> others)
    {
        // The server's word of questions asked before may still be on its way.
        for (int i = 0; i < 10; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            XRecordProcessReplies (data);
        }
        asked.clear();
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < until)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            XRecordProcessReplies (data);
        }
        XRecordProcessReplies (data);
        int count = 0;
        askers.clear();
        for (const auto& [client, n] : asked)
            if (std::none_of (others.begin(), others.end(), [c = client] (XID other) { return clientOf (other) == c; }))
            {
                count += n;
                askers << "client " << juce::String::toHexString ((juce::int64) client) << " asked " << n << " times; ";
            }
        return count;
    }

    bool recording = false;
    juce::String askers; // who asked in the last count, and how often

private:
    static void intercepted (XPointer closure, XRecordInterceptData* got)
    {
        auto* self = reinterpret_cast<KeyboardQuestions*> (closure);
        if (got->category == XRecordFromClient && got->data != nullptr
            && (got->data[0] == kGetInputFocusRequest || got->data[0] == kQueryPointerRequest))
            ++self->asked[got->id_base];
        XRecordFreeData (got);
    }

    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    std::map<XID, int> asked;
};

/** The window a window manager names itself by on the root; none without one. */
XID theManagersWindow (Display* display)
{
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", kXTrue);
    if (check == 0)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XID manager = 0;
    if (XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, kXFalse, AnyPropertyType, &type, &format, &items,
                            &left, &data) == 0
        && data != nullptr && items == 1)
        manager = (XID) *reinterpret_cast<const long*> (data);
    if (data != nullptr)
        XFree (data);
    return manager;
}

/** A window's content with a field to type into. */
class FieldContent : public wtest::RecordingContent
{
public:
    FieldContent()
    {
        setSize (400, 200);
        addAndMakeVisible (field);
        field.setBounds (20, 20, 300, 26);
    }
    juce::TextEditor field;
};

class KeyboardReturnTest : public ::testing::Test
{
protected:
    void TearDown() override { wtest::closeOpenWindows(); }
    vtest::TestSettings settings;
};

// Another program takes the keyboard, or (without a window manager) the keyboard follows the
// pointer onto its window: for three seconds the program asks the server nothing of where the
// keyboard is, and the other program keeps it. Left to nobody (without a window manager, which
// would hand it on), the keyboard goes back to the field worked in.
TEST_F (KeyboardReturnTest, DISABLED_AnotherProgramKeepsTheKeyboardAndNobodysComesBack)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const bool managed = juce::SystemStats::getEnvironmentVariable (wtest::OwnScreen::kManagerVariable, "-1").getIntValue() > 0;
    AnotherProgram other;
    ASSERT_NE (other.display, nullptr);
    KeyboardQuestions questions;
    ASSERT_TRUE (questions.recording) << "the X server records no requests";

    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* content = new FieldContent();
    auto* window = VindorWindow::launchNormal ("Tipkovnica", content, &opener, &opener);
    ASSERT_TRUE (wtest::waitFor ([&] { return window->isShowing(); }));
    pump (300);
    const auto frameworksWindow = (XID) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle();
    const auto managersWindow = theManagersWindow (other.display);
    const auto testsOwn = XAllocID (wtest::xInputDisplay()); // the connection the test clicks and asks on

    // The person clicks into the field: the window holds the server's keyboard, the field the
    // program's.
    auto workInTheField = [&]
    {
        return wtest::xClickAt (content->field, { 10, 10 })
               && wtest::waitFor ([&] { return content->field.hasKeyboardFocus (false) && wtest::xFocusHolder() == "\"Tipkovnica\""; });
    };
    struct Road { const char* how; void (AnotherProgram::*take)(); bool withoutAManagerOnly; };
    const Road roads[] = { { "another program takes the keyboard", &AnotherProgram::takeKeyboard, false },
                           { "the keyboard follows the pointer onto another program",
                             &AnotherProgram::letTheKeyboardFollowThePointerHere, true } };
    for (const auto& road : roads)
    {
        if (road.withoutAManagerOnly && managed)
            continue;
        SCOPED_TRACE (road.how);
        ASSERT_TRUE (workInTheField()) << "the keys go to " << other.whereTheKeysGo();
        (other.*road.take)();
        ASSERT_TRUE (wtest::waitFor ([&] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; }))
            << "the program did not hear that it lost the keyboard";
        pump (200);
        // The framework asks on a connection of its own, as the window manager and the test do:
        // their questions are theirs.
        const int asked = questions.countWhile (3000, { frameworksWindow, other.window, managersWindow, testsOwn });
        EXPECT_EQ (asked, 0) << "the program's own questions of where the keyboard is while another program held it: " << questions.askers;
        EXPECT_TRUE (other.getsTheKeys()) << "the keys go to " << other.whereTheKeysGo();
    }

    // Left to nobody: back to the field, at once. A window manager hands it on itself.
    if (managed)
        return;
    ASSERT_TRUE (workInTheField()) << "the keys go to " << other.whereTheKeysGo();
    other.takeKeyboard();
    ASSERT_TRUE (wtest::waitFor ([&] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; }));
    other.dropKeyboard();
    // The program gives it back at once; the framework hears so through the window system, which
    // on a loaded machine may take a few seconds.
    EXPECT_TRUE (wtest::waitFor ([&] { return content->field.hasKeyboardFocus (false); }, 5000))
        << "the keys go to " << other.whereTheKeysGo() << "; the program's window is " << (juce::int64) frameworksWindow
        << (window->getPeer() != nullptr && window->getPeer()->isFocused() ? ", which the server says holds them" : "")
        << "; the framework's keyboard is with "
        << (juce::Component::getCurrentlyFocusedComponent() != nullptr ? typeid (*juce::Component::getCurrentlyFocusedComponent()).name() : "nothing");
}

TEST (KeyboardReturnOnAScreen, AnotherProgramKeepsTheKeyboardAndNobodysComesBack)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager ("KeyboardReturnTest.DISABLED_AnotherProgramKeepsTheKeyboardAndNobodysComesBack",
                                                              1600, 1000, failed))
        << failed;
}
} // namespace

#include "support/ForgetXNames.h"
