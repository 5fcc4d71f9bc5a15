#pragma once
// The built program started as a person starts it, on an X server of its own, and talked to
// through that server as a person and a window manager would: its windows found by its process,
// looked at, clicked, typed into and asked to close. Each test that starts the program takes a
// server of its own, so the program's windows neither cover nor take the focus from the windows of
// tests running beside it.
#include "support/HeldDisplay.h"
#include "support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include "support/RecallXNames.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ptest
{
using namespace juce;

// Xlib's words by value: another header of the batch may have taken back Xlib's names.
constexpr int kXTrue = 1, kXFalse = 0, kXSuccess = 0, kXKeyPress = 2, kXKeyRelease = 3;

// Talks to the X server the way a person and a window manager would: finds the program's
// window by its process, looks at it, clicks it and asks it to close.
class XSession
{
public:
    explicit XSession (const String& displayName)
    {
        for (int i = 0; i < 200 && display == nullptr; ++i)
        {
            display = XOpenDisplay (displayName.toRawUTF8());
            if (display == nullptr)
                Thread::sleep (50);
        }
        // Without a window manager these atoms may not exist yet, and the framework only takes up
        // the close protocol when they do: make them before the program starts, as a manager would.
        // Without the window state's atom the framework asks the server for a property of no name
        // each time it checks whether a window is minimised, hundreds of times a start, and its
        // debug build prints each refusal (BadAtom for X_GetProperty) over the program's output.
        if (display != nullptr)
        {
            XInternAtom (display, "WM_PROTOCOLS", kXFalse);
            XInternAtom (display, "WM_DELETE_WINDOW", kXFalse);
            XInternAtom (display, "WM_STATE", kXFalse);
            XSync (display, kXFalse);
        }
    }
    ~XSession()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    bool isOpen() const { return display != nullptr; }

    /** The window's title; the name is a UTF-8 property, which XFetchName does not read. */
    String titleOf (::Window window)
    {
        XTextProperty text {};
        if (XGetWMName (display, window, &text) == 0 || text.value == nullptr)
            return {};
        const auto title = String::fromUTF8 ((const char*) text.value, (int) text.nitems);
        XFree (text.value);
        return title;
    }

    ::Window findWindow (pid_t pid, const String& name)
    {
        for (auto window : windowsOf (pid))
            if (titleOf (window) == name)
                return window;
        return 0;
    }

    /** The titles of the process's windows, bottom to top, as a failure names them. */
    String titlesOf (pid_t pid)
    {
        StringArray titles;
        for (auto window : windowsOf (pid))
            titles.add ("\"" + titleOf (window) + "\"");
        return titles.joinIntoString (", ");
    }

    Image capture (::Window window)
    {
        XRaiseWindow (display, window);
        XSync (display, kXFalse);
        Thread::sleep (150);
        // Read from the screen: the window's own visual may differ from what XGetImage can hand back.
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        const auto root = DefaultRootWindow (display);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child);
        XImage* xi = XGetImage (display, root, x, y, (unsigned) attributes.width, (unsigned) attributes.height,
                                AllPlanes, ZPixmap);
        if (xi == nullptr)
        {
            ADD_FAILURE() << "no picture of the window at " << x << "," << y << " size " << attributes.width << "x" << attributes.height;
            return {};
        }
        Image image (Image::RGB, attributes.width, attributes.height, false);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                image.setPixelAt (x, y, Colour ((uint32) (XGetPixel (xi, x, y) | 0xff000000)));
        XDestroyImage (xi);
        return image;
    }

    void click (::Window window, int x, int y)
    {
        for (int type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow (display);
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = kXTrue;
            event.xbutton.time = CurrentTime;
            XSendEvent (display, window, kXTrue, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
            XSync (display, kXFalse);
            Thread::sleep (100);
        }
    }

    /** Every viewable top-level window of the process. */
    std::vector<::Window> windowsOf (pid_t pid)
    {
        std::vector<::Window> result;
        const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", kXFalse);
        ::Window root = DefaultRootWindow (display), parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, root, &root, &parent, &children, &count) == 0)
            return result;
        for (unsigned int i = 0; i < count; ++i)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes attributes {};
            if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, kXFalse, XA_CARDINAL, &type, &format,
                                    &items, &after, &data) == kXSuccess && data != nullptr)
            {
                const auto windowPid = (pid_t) *reinterpret_cast<unsigned long*> (data);
                XFree (data);
                if (windowPid == pid && XGetWindowAttributes (display, children[i], &attributes) != 0
                    && attributes.map_state == IsViewable)
                    result.push_back (children[i]);
            }
        }
        XFree (children);
        return result;
    }

    /** Presses and releases Return in the window, as a person answering a message box would. */
    void pressReturn (::Window window) { pressKey (window, XK_Return); }

    /** Presses and releases the key of `keysym` in the window, its keyboard focus given to it first. */
    void pressKey (::Window window, KeySym keysym)
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        for (int type : { kXKeyPress, kXKeyRelease })
        {
            XEvent event {};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow (display);
            event.xkey.keycode = XKeysymToKeycode (display, keysym);
            event.xkey.same_screen = kXTrue;
            event.xkey.time = CurrentTime;
            XSendEvent (display, window, kXTrue, type == kXKeyPress ? KeyPressMask : KeyReleaseMask, &event);
            XSync (display, kXFalse);
            Thread::sleep (50);
        }
    }

    void requestClose (::Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", kXFalse);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", kXFalse);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, kXFalse, NoEventMask, &event);
        XSync (display, kXFalse);
    }

private:
    ::Display* display = nullptr;
};

// A screen of the test's own, so the program's window neither covers nor takes the focus from
// the windows of tests running beside it.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        // Both ends close on exec, so no other child of this process holds them; the server's end
        // is opened to it alone, in its child.
        int fds[2];
        if (display.number() < 0 || pipe2 (fds, O_CLOEXEC) != 0)
            return;
        const auto number = display.name().toStdString();
        const auto fd = std::to_string (fds[1]);
        pid = fork();
        if (pid == 0)
        {
            fcntl (fds[1], F_SETFD, 0);
            display.keepAcrossExec();
            freopen ("/dev/null", "w", stderr);
            execlp ("Xvfb", "Xvfb", number.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-dpi", "96",
                    "-nolisten", "tcp", (char*) nullptr);
            _exit (127);
        }
        close (fds[1]);
        char buffer[32] = {};
        ssize_t got = 0;
        for (int i = 0; i < 100 && got <= 0; ++i)
        {
            got = read (fds[0], buffer, sizeof (buffer) - 1);
            if (got <= 0)
                Thread::sleep (50);
        }
        // Kept open while the server runs: it writes its number again whenever it starts over (its
        // last client gone, as a program's helper that asked it something and left), and dies of a
        // pipe nobody reads.
        numberPipe = fds[0];
        if (got > 0)
            name = ":" + String (buffer).trim();
    }

    ~PrivateXServer()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
        if (numberPipe >= 0)
            close (numberPipe);
    }

    String name;

private:
    // The number the server runs on, held while it runs.
    vtest::HeldDisplay display;
    pid_t pid = -1;
    int numberPipe = -1;
};

/** The built program and a private X server with a session on it, for a test that starts the
    program as a person does. */
struct ProgramScreen
{
    File program = vtest::resourcesFolder().getParentDirectory().getChildFile ("Vindoro");
    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<XSession> session; // null when no server could be had, or the program is not built
};

inline ProgramScreen programScreen()
{
    ProgramScreen screen;
    // A server that came up but cannot be reached (a display number two servers raced for) is
    // replaced by a fresh one rather than failing the test.
    for (int attempt = 0; attempt < 3 && screen.session == nullptr && screen.program.existsAsFile(); ++attempt)
    {
        screen.server = std::make_unique<PrivateXServer>();
        if (screen.server->name.isEmpty())
            continue;
        screen.session = std::make_unique<XSession> (screen.server->name);
        if (! screen.session->isOpen())
            screen.session.reset();

    }
    return screen;
}

inline pid_t startProgram (const ProgramScreen& screen, const File& home, const File& config)
{
    // Everything the child needs is made before the fork: between fork and exec a child of a
    // process with threads may only make async-signal-safe calls.
    const std::string program = screen.program.getFullPathName().toStdString(), displayName = screen.server->name.toStdString(),
                      homePath = home.getFullPathName().toStdString(), configPath = config.getFullPathName().toStdString(),
                      output = home.getChildFile ("output.txt").getFullPathName().toStdString();
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv ("DISPLAY", displayName.c_str(), 1);
        setenv ("HOME", homePath.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", configPath.c_str(), 1);
        // The single-instance socket lives here: another Vindoro on this machine must not make
        // this start hand over to it and end.
        setenv ("XDG_RUNTIME_DIR", homePath.c_str(), 1);
        freopen (output.c_str(), "w", stdout);
        freopen (output.c_str(), "a", stderr);
        execl (program.c_str(), "Vindoro", (char*) nullptr);
        _exit (127);
    }
    return pid;
}

// Waits for the process to end; -1 when it did not within the time (then killed, if asked).
inline int waitForExit (pid_t pid, int timeoutMs, bool killWhenLate = true)
{
    int status = 0;
    for (int waited = 0; waited < timeoutMs; waited += 50)
    {
        if (waitpid (pid, &status, WNOHANG) == pid)
            return status;
        Thread::sleep (50);
    }
    if (killWhenLate)
    {
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
    }
    return -1;
}

// A slow, loaded machine (and the sanitizers) may take long for any step of the program: the test
// waits on the state it needs, up to a limit far above what such a machine takes.
inline constexpr uint32 kStepLimitMs = 180000;

/** True once `done` holds, polled every `everyMs` (with `meanwhile` run before each look), false
    when kStepLimitMs passed first. */
inline bool waitFor (const std::function<bool()>& done, int everyMs, const std::function<void (int)>& meanwhile = {})
{
    const auto start = juce::Time::getMillisecondCounter();
    for (int look = 0; juce::Time::getMillisecondCounter() - start < kStepLimitMs; ++look)
    {
        if (meanwhile)
            meanwhile (look);
        if (done())
            return true;
        Thread::sleep (everyMs);
    }
    return done();
}
} // namespace ptest

#include "support/ForgetXNames.h"
