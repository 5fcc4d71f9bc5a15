// The whole program under Xvfb, as a separate process on a fresh home folder: it starts on its
// own default database, shows the intro, then the board, and when its window is closed it shuts
// down and leaves "Shutting down logger" as the last line of its log.
#include "app/ApplicationStartup.h"
#include "support/HeldDisplay.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace juce;

namespace
{
constexpr uint32 kIntroGrey = 0xff4d4d4d;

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
        if (display != nullptr)
        {
            XInternAtom (display, "WM_PROTOCOLS", False);
            XInternAtom (display, "WM_DELETE_WINDOW", False);
            XSync (display, False);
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
        XSync (display, False);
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
            event.xbutton.same_screen = True;
            event.xbutton.time = CurrentTime;
            XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
            XSync (display, False);
            Thread::sleep (100);
        }
    }

    /** Every viewable top-level window of the process. */
    std::vector<::Window> windowsOf (pid_t pid)
    {
        std::vector<::Window> result;
        const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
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
            if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                    &items, &after, &data) == Success && data != nullptr)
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
    void pressReturn (::Window window)
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        for (int type : { KeyPress, KeyRelease })
        {
            XEvent event {};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow (display);
            event.xkey.keycode = XKeysymToKeycode (display, XK_Return);
            event.xkey.same_screen = True;
            event.xkey.time = CurrentTime;
            XSendEvent (display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
            XSync (display, False);
            Thread::sleep (50);
        }
    }

    void requestClose (::Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XSync (display, False);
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
        int fds[2];
        if (display.number() < 0 || pipe (fds) != 0)
            return;
        const auto number = display.name().toStdString();
        pid = fork();
        if (pid == 0)
        {
            close (fds[0]);
            display.keepAcrossExec();
            const auto fd = std::to_string (fds[1]);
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
        close (fds[0]);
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
    }

    String name;

private:
    // The number the server runs on, held while it runs.
    vtest::HeldDisplay display;
    pid_t pid = -1;
};

void savePicture (const Image& image, const String& name)
{
    wtest::writePng (image, "/tmp/vindoro-shots/" + name + ".png");
}

bool isIntroGrey (const Image& image)
{
    // Points of the intro's margin, left of the version line and the logo.
    if (! image.isValid())
        return false;
    for (int y : { 40, image.getHeight() / 2, image.getHeight() - 60 })
        if (image.getPixelAt (4, y).getARGB() != kIntroGrey)
            return false;
    return true;
}

/** The built program and a private X server with a session on it, for a test that starts the
    program as a person does. */
struct ProgramScreen
{
    File program = vtest::resourcesFolder().getParentDirectory().getChildFile ("Vindoro");
    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<XSession> session; // null when no server could be had, or the program is not built
};

ProgramScreen programScreen()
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

pid_t startProgram (const ProgramScreen& screen, const File& home, const File& config)
{
    const auto& program = screen.program;
    const auto displayName = screen.server->name;
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv ("DISPLAY", displayName.toRawUTF8(), 1);
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        // The single-instance socket lives here: another Vindoro on this machine must not make
        // this start hand over to it and end.
        setenv ("XDG_RUNTIME_DIR", home.getFullPathName().toRawUTF8(), 1);
        const auto output = home.getChildFile ("output.txt").getFullPathName();
        freopen (output.toRawUTF8(), "w", stdout);
        freopen (output.toRawUTF8(), "a", stderr);
        execl (program.getFullPathName().toRawUTF8(), "Vindoro", (char*) nullptr);
        _exit (127);
    }
    return pid;
}

// Waits for the process to end; -1 when it did not within the time (then killed, if asked).
int waitForExit (pid_t pid, int timeoutMs, bool killWhenLate = true)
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
constexpr uint32 kStepLimitMs = 180000;

/** True once `done` holds, polled every `everyMs` (with `meanwhile` run before each look), false
    when kStepLimitMs passed first. */
bool waitFor (const std::function<bool()>& done, int everyMs, const std::function<void (int)>& meanwhile = {})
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

/** The program started as a person starts it, on an X server of its own, with a home folder of
    its own whose settings folder (`common`) is there and empty. */
class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen = programScreen();
        if (! screen.program.existsAsFile())
            GTEST_SKIP() << "the program is not built";
        ASSERT_TRUE (screen.session != nullptr) << "cannot start and reach a private X server";
        ASSERT_TRUE (common.createDirectory());
    }

    ProgramScreen screen;
    vtest::TempFolder temp;
    const File home = temp.file ("home"), config = home.getChildFile (".config"), common = config.getChildFile ("Vindoro");
};

/** The same, only where the test can give a file to another user. */
class ProgramStartAsRoot : public ProgramStart
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give a file to another user";
        ProgramStart::SetUp();
    }
};
} // namespace

TEST (ApplicationStartupTest, PicturesInBoardOrder)
{
    EXPECT_EQ (ApplicationStartup::vesselPictureNames(),
               StringArray ({ "buck2.svg", "cisterna.svg", "cisterna2.svg", "buck.svg", "plavnik.svg", "nomblot.svg", "jajce.svg" }));
    EXPECT_EQ (ApplicationStartup::articlePictureNames(), StringArray ({ "steklenica.svg", "skatla.svg" }));
    for (const auto& name : ApplicationStartup::vesselPictureNames())
        EXPECT_NE (juce::Drawable::createFromImageFile (vtest::resourcesFolder().getChildFile (name)), nullptr) << name;
    for (const auto& name : ApplicationStartup::articlePictureNames())
        EXPECT_NE (juce::Drawable::createFromImageFile (vtest::resourcesFolder().getChildFile (name)), nullptr) << name;
    EXPECT_TRUE (ImageFileFormat::loadFrom (vtest::resourcesFolder().getChildFile ("logo.png")).isValid());
    EXPECT_TRUE (ImageFileFormat::loadFrom (vtest::resourcesFolder().getChildFile ("les3.png")).isValid());
}

TEST_F (ProgramStart, OnAFreshDatabaseItShowsIntroThenBoardAndShutsDown)
{
    auto& x = *screen.session;
    {
        // A user who asked for a log file; everything else is a first start.
        PropertiesFile::Options options;
        options.storageFormat = PropertiesFile::storeAsXML;
        PropertiesFile settings (common.getChildFile ("Vindoro.settings"), options);
        settings.setValue ("logger_mode", 2);
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    const pid_t pid = startProgram (screen, home, config);
    ASSERT_GT (pid, 0);

    // The main window is final once the start-up has logged it; before that the framework may
    // still replace its X window (title bar, icon).
    const auto logFile = common.getChildFile ("Vindoro.log");
    ::Window window = 0;
    int answered = 0;
    waitFor ([&] {
        if (logFile.loadFileAsString().contains ("launching mainwindow"))
            window = x.findWindow (pid, "Vindoro");
        return window != 0;
    }, 100, [&] (int look) {
        // A database without a user, premise, register or company warns before the window opens.
        if (look % 3 == 2 && ! logFile.loadFileAsString().contains ("launching mainwindow"))
            for (auto box : x.windowsOf (pid))
            {
                x.pressReturn (box);
                ++answered;
            }
    });
    if (window == 0)
        waitForExit (pid, 0);
    ASSERT_NE (window, 0u) << "the main window did not appear:\n" << home.getChildFile ("output.txt").loadFileAsString();

    // The first frames may still be on their way: look again until the intro is drawn.
    Image intro;
    waitFor ([&] { return isIntroGrey (intro); }, 300, [&] (int) { intro = x.capture (window); });
    savePicture (intro, "program-intro");
    EXPECT_TRUE (isIntroGrey (intro)) << "the board opens covered by the intro";

    // A click that reaches the window before it takes pointer input is lost on a busy machine (and
    // much slower under the sanitizers); as a person would, the test clicks again while the intro stays.
    Image board;
    waitFor ([&] { return board.isValid() && ! isIntroGrey (board); }, 300, [&] (int look) {
        if (look % 4 == 0)
            x.click (window, intro.getWidth() / 2, intro.getHeight() / 2);
        else
            board = x.capture (window);
    });
    savePicture (board, "program-board");
    EXPECT_FALSE (isIntroGrey (board)) << "a click on the logo shows the board; the program's windows, bottom to top: "
                                       << x.titlesOf (pid);

    // The close is asked again only while the program has not heard it: a second request to a
    // program already closing is not what a person does once.
    x.requestClose (window);
    const bool heard = waitFor ([&] { return logFile.loadFileAsString().contains ("staring here in main"); }, 200, [&] (int look) {
        if (look > 0 && look % 50 == 0)
            x.requestClose (window);
    });
    EXPECT_TRUE (heard) << "the program did not hear its window's close";
    const int status = waitForExit (pid, (int) kStepLimitMs);
    ASSERT_NE (status, -1) << "the program did not end after its window was closed:\n"
                           << common.getChildFile ("Vindoro.log").loadFileAsString().getLastCharacters (3000);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status;

    EXPECT_GT (answered, 0) << "a fresh database warns at start";

    // The shipped database became the user's database, and the settings were saved.
    const auto database = common.getChildFile ("Vindoro.db");
    EXPECT_TRUE (database.existsAsFile());
    EXPECT_EQ (database.getSize(), vtest::shippedDatabase().getSize());
    PropertiesFile::Options options;
    options.storageFormat = PropertiesFile::storeAsXML;
    PropertiesFile saved (common.getChildFile ("Vindoro.settings"), options);
    EXPECT_EQ (saved.getIntValue ("settings_version"), 1);
    EXPECT_EQ (saved.getValue ("dbfilename"), database.getFullPathName());
    EXPECT_EQ (saved.getValue ("resourcespath"), vtest::resourcesFolder().getFullPathName());
    EXPECT_EQ (saved.getIntValue ("printborderbottom"), 25);

    StringArray lines;
    lines.addLines (common.getChildFile ("Vindoro.log").loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("Zaganjam Vindoro verzija 2.2.0 pripravljena "));
    const int closing = lines.indexOf (lines[lines.size() - 1]);
    EXPECT_TRUE (lines[closing].endsWith (" Shutting down logger")) << lines[closing];
    EXPECT_EQ (lines[closing].upToFirstOccurrenceOf (" Shutting", false, false).length(), 19) << "date and time first";
    StringArray order;
    for (const auto& line : lines)
        for (auto fragment : { "staring here in main", "done here in main", "Shutting down logger" })
            if (line.contains (fragment))
                order.add (fragment);
    EXPECT_EQ (order, StringArray ({ "staring here in main", "done here in main", "Shutting down logger" }));
}

// The settings folder of the user's own left open to everybody (0777), another user's CA file put
// into it meanwhile: the program, started as a person starts it, refuses the folder before
// anything of the start repairs or reads it. Its box names the folder and what to do; the folder
// keeps its mode, nothing is written into it and nothing of it is used.
TEST_F (ProgramStartAsRoot, ASettingsFolderOpenToOthersIsRefusedBeforeAnythingRepairsOrReadsIt)
{
    auto& x = *screen.session;
    const auto settingsFile = common.getChildFile ("Vindoro.settings");
    const String settingsText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"logger_mode\" val=\"2\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (settingsFile.replaceWithText (settingsText));
    const auto settingsBefore = settingsFile.loadFileAsString();
    const auto theirCa = common.getChildFile ("cacerts.pem");
    ASSERT_TRUE (theirCa.replaceWithText ("-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n"));
    ASSERT_EQ (::chown (theirCa.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    ASSERT_EQ (::chmod (common.getFullPathName().toRawUTF8(), 0777), 0);
    const auto namesBefore = common.findChildFiles (File::findFilesAndDirectories, false).size();

    const pid_t pid = startProgram (screen, home, config);
    ASSERT_GT (pid, 0);
    // Its first window, or its end: whatever it shows first comes after the folder was decided on.
    int status = -1;
    ::Window shown = 0;
    waitFor ([&] {
        if (waitpid (pid, &status, WNOHANG) == pid)
            return true;
        const auto windows = x.windowsOf (pid);
        shown = windows.empty() ? 0 : windows.back();
        return shown != 0;
    }, 100);
    const auto said = [&] { return home.getChildFile ("output.txt").loadFileAsString(); };
    struct stat folder {};
    ASSERT_EQ (::stat (common.getFullPathName().toRawUTF8(), &folder), 0);
    EXPECT_EQ (folder.st_mode & 07777, 0777u) << "the folder was made private before it was refused";

    const bool refused = said().contains (common.getFullPathName()) && said().contains ("lets others");
    EXPECT_TRUE (refused) << "the start did not refuse the folder; it said:\n" << said();
    if (shown != 0 && refused)
    {
        // A person reads the box and presses Return; the program then ends by itself.
        waitFor ([&] {
            if (waitpid (pid, &status, WNOHANG) == pid)
                return true;
            for (auto box : x.windowsOf (pid))
                x.pressReturn (box);
            return false;
        }, 300);
    }
    if (kill (pid, 0) == 0 && waitpid (pid, &status, WNOHANG) == 0)
    {
        ADD_FAILURE() << "the program went on; its windows: " << x.titlesOf (pid);
        waitForExit (pid, 0);
    }

    ASSERT_EQ (::stat (common.getFullPathName().toRawUTF8(), &folder), 0);
    EXPECT_EQ (folder.st_mode & 07777, 0777u);
    EXPECT_EQ (settingsFile.loadFileAsString(), settingsBefore);
    EXPECT_EQ (common.findChildFiles (File::findFilesAndDirectories, false).size(), namesBefore)
        << "something was written into the refused folder";
}
