#pragma once
// A virtual X server of a size of the test's choosing, and a test of this program run as a child
// on it: the framework takes its screens once per process, so a window test on a screen other
// than the suite's own runs in a process of its own. The server may run a window manager
// (openbox), which frames the windows and so takes room of the screen as a person's desktop does,
// and its desktop may ask for a scaling factor (a HiDPI screen), for the child alone. Only the
// test's own clients may connect to it (a cookie of its own): a client of another run that
// reaches for a display number this server took over finds it closed, and asks it nothing.
#include "support/HeldDisplay.h"
#include "support/TestChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <memory>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace wtest
{
class OwnScreen
{
public:
    enum class Manager
    {
        none,
        openbox
    };

    /** `desktopScale` is the scaling factor the desktop asks of its programs (as a GNOME
        desktop's settings do), told to the child alone; see takeTheDesktopsScale. The screen
        reports `dotsPerInch` (what `xrandr --dpi` sets on a HiDPI laptop). */
    OwnScreen (int width, int height, Manager managerToRun = Manager::none, int desktopScale = 1, int dotsPerInch = 96)
        : screen (std::to_string (width) + "x" + std::to_string (height) + "x24"),
          manager (managerToRun),
          scale (desktopScale),
          dpi (std::to_string (dotsPerInch))
    {
        char path[] = "/tmp/vindoro-own-screen-XXXXXX";
        const int logFd = mkstemp (path);
        if (logFd >= 0)
        {
            close (logFd);
            log = path;
        }
        writeCookie();
        // The desktop's settings as the settings tool reads them from a file of its own: the
        // child's desktop says what its scale is whatever the machine's own desktop says.
        desktopSettings = juce::File::createTempFile ("vindoro-own-desktop");
        const auto keyfile = desktopSettings.getChildFile ("glib-2.0/settings/keyfile");
        keyfile.getParentDirectory().createDirectory();
        keyfile.replaceWithText ("[org/gnome/desktop/interface]\nscaling-factor=uint32 " + juce::String (scale) + "\n");
        start();
    }

    ~OwnScreen()
    {
        stop();
        if (! log.empty())
            unlink (log.c_str());
        if (! cookieFile.empty())
            unlink (cookieFile.c_str());
        desktopSettings.deleteRecursively();
    }

    /** Runs the (disabled) test `test` of this program on this screen; its whole output, and
        whether it passed, in `output` and the result. A child that could not open this X server
        at all (its test then finds no screen: `kNoScreen` in its output) is started again, twice
        at most, on a new X server when this one has ended: on a loaded machine running many X
        servers and their clients at once the server has gone from under a child now and then
        (never when run alone), and the test is about where a window opens, not about that server.
        Every try's output is kept, with the server's own words when it went. */
    bool runTest (const juce::String& test, juce::String& output)
    {
        output.clear();
        if (name.isEmpty())
        {
            output = "no X server\n" + why;
            return false;
        }
        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            juce::ChildProcess child;
            juce::StringArray command { "env", "DISPLAY=" + name, "XAUTHORITY=" + juce::String (cookieFile), juce::String (kManagerVariable) + "=" + juce::String (managerPid),
                                        juce::String (kScaleVariable) + "=" + juce::String (scale), "GSETTINGS_BACKEND=keyfile",
                                        "XDG_CONFIG_HOME=" + desktopSettings.getFullPathName(),
                                        vtest::thisProgram(),
                                        "--gtest_also_run_disabled_tests", "--gtest_filter=" + test };
            if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            {
                output << "the test program did not start\n";
                return false;
            }
            const auto got = child.readAllProcessOutput();
            child.waitForProcessToFinish (-1);
            const bool serverLives = serverRuns();
            output << "== try " << attempt << " on DISPLAY=" << name << " (X server " << (serverLives ? "running" : "gone") << ")\n" << got;
            if (child.getExitCode() == 0 && got.contains ("[  PASSED  ] 1 test"))
                return true;
            if (! got.contains (kNoScreen))
            {
                // The child's program logs much; a report that keeps only the start of a long
                // output still shows what failed.
                output = "== what failed:\n" + failuresIn (got) + output;
                return false;
            }
            // The server went under the child (seen on a loaded machine, its own log says why):
            // the next try gets a new one.
            if (! serverLives)
            {
                output << "== the X server's own words:\n" << juce::File (log).loadFileAsString() << "\n";
                stop();
                start();
                if (name.isEmpty())
                    return false;
            }
        }
        return false;
    }

    /** Runs the test in a child on a screen of its own of the size, once without a window
        manager and once under openbox: true when it passed on both, else what failed where in
        `failed`. */
    static bool runWithAndWithoutAManager (const juce::String& test, int width, int height, juce::String& failed)
    {
        failed.clear();
        for (const auto manager : { Manager::none, Manager::openbox })
        {
            OwnScreen screen (width, height, manager);
            juce::String output;
            if (! screen.runTest (test, output))
                failed << (manager == Manager::none ? "without a window manager" : "under openbox") << "\n" << output << "\n";
        }
        return failed.isEmpty();
    }

    /** Runs the test in a child on a laptop-sized screen of its own without a window manager,
        under openbox, and under openbox at twice the scale: true when it passed on all three, else
        what failed where in `failed`. */
    static bool runAtEveryScale (const juce::String& test, juce::String& failed)
    {
        failed.clear();
        const std::pair<int, Manager> screens[] = { { 1, Manager::none }, { 1, Manager::openbox }, { 2, Manager::openbox } };
        for (const auto& [scale, manager] : screens)
        {
            OwnScreen screen (1366 * scale, 768 * scale, manager, scale);
            juce::String output;
            if (! screen.runTest (test, output))
                failed << "at scale " << scale << (manager == Manager::none ? " without a window manager" : " under openbox") << "\n"
                       << output << "\n";
        }
        return failed.isEmpty();
    }

    /** The test framework's failure reports in a child's output: each line that names a
        failure, with what follows it up to the framework's next line. */
    static juce::String failuresIn (const juce::String& output)
    {
        juce::String failures;
        bool inFailure = false;
        for (const auto& line : juce::StringArray::fromLines (output))
        {
            if (line.contains (": Failure"))
                inFailure = true;
            else if (line.startsWith ("[") || line.startsWith ("== ") || isProgramsLog (line))
                inFailure = false;
            if (inFailure)
                failures << line << "\n";
        }
        return failures;
    }

    /** A line of the program's log: its stamp ("14 Dec 2026 10:49:44am <Method> ..."). */
    static bool isProgramsLog (const juce::String& line)
    {
        return juce::CharacterFunctions::isDigit (line[0]) && (line.contains ("am <") || line.contains ("pm <"));
    }

    /** What a child's test says when the framework found no screen on its X server. */
    static constexpr const char* kNoScreen = "no screen on DISPLAY=";
    /** The variable that tells a child the process id of its screen's window manager. */
    static constexpr const char* kManagerVariable = "VINDORO_OWN_SCREEN_MANAGER";
    /** The variable that tells a child the scaling factor its desktop asks for. */
    static constexpr const char* kScaleVariable = "VINDORO_OWN_SCREEN_SCALE";

    /** In a child on a screen of its own: the framework scales only a program started as one (a
        test program is not), and it reads the desktop's scaling factor with the screens; so the
        child takes on the program's start and reads the screens again, and the windows it opens
        from here on work at the desktop's scale. Only the X server's own desktop is read: with a
        window manager, where the framework finds it. The framework gives the settings tool it
        asks 200 ms and, on a loaded machine where the tool starts slower, takes the screen's dpi
        instead: the screens are read again a few times, until the desktop's factor is found.
        The scale of the primary display then, 0 without one. */
    static double takeTheDesktopsScale()
    {
        const auto wanted = juce::SystemStats::getEnvironmentVariable (kScaleVariable, "1").getIntValue();
        if (wanted > 1)
        {
            juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
            auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
            for (int attempt = 0; attempt < 20; ++attempt)
            {
                displays.refresh();
                const auto* primary = displays.getPrimaryDisplay();
                if (primary == nullptr || primary->scale == (double) wanted)
                    break;
            }
        }
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return display != nullptr ? display->scale : 0.0;
    }

    /** In a child on a screen with a window manager: the manager stopped while this lives, so
        that what the program asks of it waits until it runs again, as on a busy machine where
        the manager frames a window only after the program has placed it. */
    class HeldManager
    {
    public:
        HeldManager()
        {
            pid = (pid_t) juce::SystemStats::getEnvironmentVariable (kManagerVariable, "-1").getIntValue();
            held = pid > 0 && kill (pid, SIGSTOP) == 0;
        }
        ~HeldManager() { release(); }
        bool isHeld() const { return held; }
        void release()
        {
            if (held)
                kill (pid, SIGCONT);
            held = false;
        }

    private:
        pid_t pid = -1;
        bool held = false;
        JUCE_DECLARE_NON_COPYABLE (HeldManager)
    };

    juce::String name;

private:
    /** Starts the X server on a display number held for it and waits until it takes
        connections; `name` stays empty when it does not start. A server of another program may
        take the number between the look and the start, and this one then ends at once: a server
        that ends before naming its display is started again on another number, three times at most. */
    void start()
    {
        name.clear();
        for (int attempt = 0; attempt < 3 && name.isEmpty(); ++attempt)
        {
            if (attempt > 0)
            {
                why << "the X server ended before it took connections:\n" << juce::File (log).loadFileAsString() << "\n";
                stop();
                usleep (100000 * (useconds_t) attempt);
            }
            startServer();
        }
        if (! name.isEmpty() && manager == Manager::openbox && ! startManager())
        {
            // Seen now and then on a machine running many X servers: the test's output says why,
            // in the server's own words.
            why << "openbox did not take the screen on " << name << (managerEnded ? " (it ended)" : "") << "\n"
                << juce::File (log).loadFileAsString() << "\n";
            stop();
            name.clear();
        }
    }

    void startServer()
    {
        // Everything the child needs is made before the fork: between fork and exec a child of
        // a process with threads may only make async-signal-safe calls (no allocation). Both
        // ends close on exec, so no other child of this process holds them; the server's end is
        // opened to it alone, in its child.
        int fds[2];
        if (pipe2 (fds, O_CLOEXEC) != 0)
            return;
        const auto fd = std::to_string (fds[1]);
        display = std::make_unique<vtest::HeldDisplay>();
        if (display->number() < 0)
        {
            why << "no display number was free\n";
            close (fds[0]);
            close (fds[1]);
            return;
        }
        const auto number = display->name().toStdString();
        const int words = log.empty() ? open ("/dev/null", O_WRONLY | O_CLOEXEC) : open (log.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        pid = fork();
        if (pid == 0)
        {
            fcntl (fds[1], F_SETFD, 0);
            display->keepAcrossExec();
            if (words >= 0)
                dup2 (words, STDERR_FILENO);
            execlp ("Xvfb", "Xvfb", number.c_str(), "-displayfd", fd.c_str(), "-auth", cookieFile.c_str(), "-screen", "0", screen.c_str(),
                    "-dpi", dpi.c_str(), "-nolisten", "tcp", (char*) nullptr);
            _exit (127);
        }
        if (words >= 0)
            close (words);
        close (fds[1]);
        // The server writes its display number once it takes connections; a read waits for that.
        // A signal to this process must not end the wait. The reading end stays open while the
        // server runs: a server writes the number again whenever it starts over (its last client
        // gone), and dies of a pipe nobody reads.
        char buffer[32] = {};
        ssize_t got = -1;
        do
            got = read (fds[0], buffer, sizeof (buffer) - 1);
        while (got < 0 && errno == EINTR);
        numberPipe = fds[0];
        if (got > 0)
            name = ":" + juce::String (buffer).trim();
    }

    /** Starts openbox on the server and waits until it has taken the screen (it names itself on
        the root window); false when it does not. */
    bool startManager()
    {
        const std::string display = name.toStdString();
        managerPid = fork();
        if (managerPid == 0)
        {
            setenv ("DISPLAY", display.c_str(), 1);
            setenv ("XAUTHORITY", cookieFile.c_str(), 1);
            const int quiet = open ("/dev/null", O_WRONLY);
            if (quiet >= 0)
            {
                dup2 (quiet, STDOUT_FILENO);
                dup2 (quiet, STDERR_FILENO);
            }
            execlp ("openbox", "openbox", "--sm-disable", (char*) nullptr);
            _exit (127);
        }
        if (managerPid < 0)
            return false;
        char protocol[] = "MIT-MAGIC-COOKIE-1";
        XSetAuthorization (protocol, (int) sizeof (protocol) - 1, cookie, (int) sizeof (cookie));
        Display* x = XOpenDisplay (display.c_str());
        XSetAuthorization (nullptr, 0, nullptr, 0);
        if (x == nullptr)
            return false;
        const Atom check = XInternAtom (x, "_NET_SUPPORTING_WM_CHECK", 0);
        bool running = false;
        // Bounded: openbox takes the screen within a moment; one that has ended never will.
        managerEnded = false;
        for (int i = 0; i < 1200 && ! running && ! managerEnded; ++i)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (x, DefaultRootWindow (x), check, 0, 1, 0, AnyPropertyType, &type, &format, &items,
                                    &left, &data) == 0 && items > 0)
                running = true;
            if (data != nullptr)
                XFree (data);
            if (! running && waitpid (managerPid, nullptr, WNOHANG) == managerPid)
            {
                managerEnded = true;
                managerPid = -1;
            }
            else if (! running)
                usleep (25000);
        }
        XCloseDisplay (x);
        return running;
    }

    void stop()
    {
        if (managerPid > 0)
        {
            kill (managerPid, SIGTERM);
            waitpid (managerPid, nullptr, 0);
        }
        managerPid = -1;
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
        pid = -1;
        display.reset();
        if (numberPipe >= 0)
            close (numberPipe);
        numberPipe = -1;
    }

    /** The cookie a client shows the server, in a file of the X authority's form: for any
        display of this machine (the server's number is known only once it runs). */
    void writeCookie()
    {
        char path[] = "/tmp/vindoro-own-screen-cookie-XXXXXX";
        const int fd = mkstemp (path);
        if (fd < 0)
            return;
        cookieFile = path;
        for (auto& byte : cookie)
            byte = (char) juce::Random::getSystemRandom().nextInt (256);
        juce::MemoryOutputStream entry;
        const char protocol[] = "MIT-MAGIC-COOKIE-1";
        entry.writeShortBigEndian ((short) 0xffff); // any address
        entry.writeShortBigEndian (0);
        entry.writeShortBigEndian (0); // any display number
        entry.writeShortBigEndian ((short) (sizeof (protocol) - 1));
        entry.write (protocol, sizeof (protocol) - 1);
        entry.writeShortBigEndian ((short) sizeof (cookie));
        entry.write (cookie, sizeof (cookie));
        const bool written = write (fd, entry.getData(), entry.getDataSize()) == (ssize_t) entry.getDataSize();
        close (fd);
        if (! written)
            why << "the cookie was not written to " << path << "\n";
    }

    /** Whether the server still runs; one that ended is reaped here. */
    bool serverRuns()
    {
        if (pid <= 0)
            return false;
        if (waitpid (pid, nullptr, WNOHANG) == 0)
            return true;
        pid = -1;
        return false;
    }

    std::string screen;
    Manager manager;
    int scale = 1;
    std::string dpi;
    juce::File desktopSettings;
    std::string log;
    std::string cookieFile;
    char cookie[16] = {};
    pid_t pid = -1;
    pid_t managerPid = -1;
    int numberPipe = -1; // the server's display number arrives here, again at each of its restarts
    std::unique_ptr<vtest::HeldDisplay> display; // the number the server runs on, held while it runs
    bool managerEnded = false;
    juce::String why;
};
} // namespace wtest

#include "support/ForgetXNames.h"
