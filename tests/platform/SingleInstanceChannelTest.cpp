#include "platform/SingleInstanceChannel.h"
#include "support/Conformance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using vindoro::platform::SingleInstanceChannel;

TEST (SingleInstanceChannel, SecondStartReachesTheRunningOne)
{
    vtest::TempFolder folder;
    const auto socket = folder.file ("Vindoro.instance");
    EXPECT_FALSE (SingleInstanceChannel::notifyRunning (socket, "--nobody")); // no instance yet

    juce::WaitableEvent received;
    juce::String message;
    {
        SingleInstanceChannel running (socket, [&] (const juce::String& commandLine)
        {
            message = commandLine;
            received.signal();
            return juce::String::fromUTF8 ("\xc4\x8d" "ez \"odgovor\"");
        });
        ASSERT_TRUE (running.listen());

        SingleInstanceChannel second (socket, [] (const juce::String&) { return juce::String(); });
        EXPECT_FALSE (second.listen()); // the place is taken

        juce::String answer;
        EXPECT_TRUE (SingleInstanceChannel::notifyRunning (socket, juce::String::fromUTF8 ("\"--vino \xc4\x8d\""), &answer));
        ASSERT_TRUE (received.wait (3000));
        EXPECT_EQ (message, juce::String::fromUTF8 ("\"--vino \xc4\x8d\""));
        EXPECT_EQ (answer, juce::String::fromUTF8 ("\xc4\x8d" "ez \"odgovor\"")) << "the running one's answer comes back whole";
    }
    EXPECT_FALSE (socket.exists()); // cleaned up when the instance ends
    EXPECT_FALSE (SingleInstanceChannel::notifyRunning (socket, ""));
}

TEST (SingleInstanceChannel, SocketLeftByACrashedInstanceIsReplaced)
{
    vtest::TempFolder folder;
    const auto socket = folder.file ("Vindoro.instance");
    // A bound socket whose owner is gone: the file stays, nobody listens.
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, socket.getFullPathName().toRawUTF8());
        ASSERT_EQ (::bind (fd, (const sockaddr*) &address, sizeof (address)), 0);
        ::close (fd);
    }
    ASSERT_TRUE (socket.exists());
    EXPECT_FALSE (SingleInstanceChannel::notifyRunning (socket, "x"));

    juce::WaitableEvent received;
    SingleInstanceChannel running (socket, [&] (const juce::String&) { received.signal(); return juce::String(); });
    ASSERT_TRUE (running.listen());
    EXPECT_TRUE (SingleInstanceChannel::notifyRunning (socket, "x"));
    EXPECT_TRUE (received.wait (3000));
}

TEST (SingleInstanceChannel, DefaultPlaceIsPerUser)
{
    const auto file = SingleInstanceChannel::defaultSocketFile();
    EXPECT_TRUE (file.getFileName().startsWith ("Vindoro-"));
    EXPECT_TRUE (file.getFileName().endsWith (".instance"));
    EXPECT_LT (file.getFullPathName().length(), 100); // fits a local socket address
}

namespace
{
constexpr uid_t kOtherUser = 65534; // "nobody"

/** Sets or clears environment variables while it lives; puts back what was there. */
class Environment
{
public:
    ~Environment()
    {
        for (auto& [name, value] : saved)
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
    }
    void set (const std::string& name, const juce::String& value)
    {
        remember (name);
        if (value.isEmpty())
            unsetenv (name.c_str());
        else
            setenv (name.c_str(), value.toRawUTF8(), 1);
    }

private:
    void remember (const std::string& name)
    {
        if (saved.count (name) == 0)
        {
            const char* value = std::getenv (name.c_str());
            saved[name] = value != nullptr ? std::optional<std::string> (value) : std::nullopt;
        }
    }
    std::map<std::string, std::optional<std::string>> saved;
};

/** A folder anyone may write into, as the system's temporary folder is (1777). */
juce::File sharedFolder (const vtest::TempFolder& temp)
{
    ::chmod (temp.get().getFullPathName().toRawUTF8(), 01777);
    return temp.get();
}

/** Another user of the machine: a child process under "nobody" that listens at `socket` as a
    running copy would, answers every caller with "1" and a database of its own, and keeps what
    each caller sent (one line per caller, "-" for nothing). */
class OtherUsersListener
{
public:
    explicit OtherUsersListener (const juce::File& socket)
    {
        // Made before the fork: the child makes only system calls.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, socket.getFullPathName().toRawUTF8());
        int ready[2], heard[2];
        if (::pipe (ready) != 0 || ::pipe (heard) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close (ready[0]);
            ::close (heard[0]);
            if (::setgid (kOtherUser) != 0 || ::setuid (kOtherUser) != 0)
                ::_exit (2);
            const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
            if (::bind (fd, (const sockaddr*) &address, sizeof (address)) != 0 || ::listen (fd, 4) != 0)
                ::_exit (3);
            ::chmod (address.sun_path, 0666); // open to every caller, the owner of the place included
            (void) ::write (ready[1], "r", 1);
            ::close (ready[1]);
            for (;;)
            {
                const int client = ::accept (fd, nullptr, nullptr);
                if (client < 0)
                    ::_exit (0);
                char buffer[4096];
                const auto n = ::read (client, buffer, sizeof (buffer));
                (void) ::write (heard[1], n > 0 ? buffer : "-", n > 0 ? (size_t) n : 1u);
                (void) ::write (heard[1], "\n", 1);
                const char reply[] = "1/srv/other/Vindoro.db";
                ::send (client, reply, sizeof (reply) - 1, MSG_NOSIGNAL);
                ::close (client);
            }
        }
        ::close (ready[1]);
        ::close (heard[1]);
        char c = 0;
        listening = pid > 0 && ::read (ready[0], &c, 1) == 1;
        ::close (ready[0]);
        heardFd = heard[0];
    }

    ~OtherUsersListener() { stop(); }

    /** Ends the listener and tells what reached it. */
    std::string stop()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
            pid = -1;
        }
        std::string text;
        char buffer[4096];
        for (ssize_t n; heardFd >= 0 && (n = ::read (heardFd, buffer, sizeof (buffer))) > 0;)
            text.append (buffer, (size_t) n);
        if (heardFd >= 0)
            ::close (heardFd);
        heardFd = -1;
        return text;
    }

    bool listening = false;

private:
    pid_t pid = -1;
    int heardFd = -1;
};

/** Ends a test that needs root for what it does: failed in CI, where the tests run as root, and
    skipped elsewhere. */
#define VTEST_NEEDS_ROOT(what)                                                  \
    if (::geteuid() != 0)                                                      \
    {                                                                          \
        if (vtest::runningInCI())                                              \
            FAIL() << what << ", which needs root";                            \
        else                                                                   \
            GTEST_SKIP() << what << ", which needs root";                      \
    }

struct Place
{
    bool exists = false, isFolder = false, isLink = false;
    uid_t owner = 0;
    mode_t mode = 0;
};

Place placeOf (const juce::File& file)
{
    Place place;
    struct stat info {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return place;
    place.exists = true;
    place.isLink = S_ISLNK (info.st_mode);
    place.isFolder = S_ISDIR (info.st_mode);
    place.owner = info.st_uid;
    place.mode = info.st_mode & 07777;
    return place;
}
} // namespace

// Another user can listen first wherever the shared temporary folder is the place: the second start
// then hands that user its database and ends. A listener is trusted only when it runs as this user.
TEST (SingleInstanceChannel, AListenerOfAnotherUserIsNeverTold)
{
    VTEST_NEEDS_ROOT ("another user is simulated by a child that takes the uid of nobody");
    vtest::TempFolder temp;
    const auto socket = sharedFolder (temp).getChildFile ("Vindoro-" + juce::SystemStats::getLogonName() + ".instance");
    OtherUsersListener other (socket);
    ASSERT_TRUE (other.listening);

    juce::String answer;
    EXPECT_FALSE (SingleInstanceChannel::notifyRunning (socket, "\"--x\"\ndatabase=/home/vinar/Vindoro.db", &answer))
        << "another user's listener was taken for the running copy";
    EXPECT_EQ (answer, "");
    // Whatever the caller does before it goes, the listener is told nothing.
    const auto heard = other.stop();
    EXPECT_EQ (heard.find ("Vindoro.db"), std::string::npos) << heard;
}

// The running copy's answer names its database: a caller of another user gets nothing.
TEST (SingleInstanceChannel, AStartOfAnotherUserGetsNoAnswer)
{
    VTEST_NEEDS_ROOT ("another user is simulated by a child that takes the uid of nobody");
    vtest::TempFolder temp;
    const auto socket = sharedFolder (temp).getChildFile ("Vindoro.instance");
    std::atomic<int> calls { 0 };
    SingleInstanceChannel running (socket, [&] (const juce::String&) { ++calls; return juce::String ("/home/vinar/Vindoro.db"); });
    ASSERT_TRUE (running.listen());
    ::chmod (socket.getFullPathName().toRawUTF8(), 0666); // as loose as a socket could ever be

    // The other user's start, as the program's own would knock, in system calls only (made after a fork).
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy (address.sun_path, socket.getFullPathName().toRawUTF8());
    int result[2];
    ASSERT_EQ (::pipe (result), 0);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close (result[0]);
        if (::setgid (kOtherUser) != 0 || ::setuid (kOtherUser) != 0)
            ::_exit (2);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        if (::connect (fd, (const sockaddr*) &address, sizeof (address)) == 0)
        {
            const char knock[] = "Vindoro start\ndatabase=/tmp/x.db";
            ::send (fd, knock, sizeof (knock) - 1, MSG_NOSIGNAL);
            ::shutdown (fd, SHUT_WR);
            char buffer[512];
            for (ssize_t n; (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
                (void) ::write (result[1], buffer, (size_t) n);
        }
        ::_exit (0);
    }
    ::close (result[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read (result[0], buffer, sizeof (buffer))) > 0;)
        said.append (buffer, (size_t) n);
    ::close (result[0]);
    ::waitpid (pid, nullptr, 0);
    EXPECT_EQ (said.find ("Vindoro.db"), std::string::npos) << said;
    EXPECT_EQ (calls.load(), 0);
}

// Where the running copy listens: the program's own folder in the user's application-data folder,
// kept one only this user can enter (0700, this user's own, not a link), whatever stands in the
// shared places and whether a runtime folder is there; with no such folder the program still
// starts, alone, with no place to be found at.
TEST (SingleInstanceChannel, TheDefaultPlaceIsAFolderOnlyTheUserCanEnter)
{
    VTEST_NEEDS_ROOT ("folders of another user are made with chown");
    const auto me = ::geteuid();
    const auto ownFolder = "vindoro-" + juce::String ((int) me);
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& runtime, const juce::File& shared, const juce::File& home)> prepare;
        bool runtimeSet;
        const char* expectedParent; // "home", or "" for no place
    };
    auto takenByOther = [] (const juce::File& folder) {
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
        ::chown (folder.getFullPathName().toRawUTF8(), kOtherUser, kOtherUser);
    };
    const Case cases[] = {
        { "nothing there yet", [] (auto&, auto&, auto&) {}, false, "home" },
        { "a runtime folder of the user's own", [] (auto&, auto&, auto&) {}, true, "home" },
        { "a runtime folder others can enter", [] (const juce::File& runtime, auto&, auto&) {
              ::chmod (runtime.getFullPathName().toRawUTF8(), 0777);
          }, true, "home" },
        { "the shared folder's name taken by another user", [&] (auto&, const juce::File& shared, auto&) {
              takenByOther (shared.getChildFile (ownFolder));
          }, false, "home" },
        { "a link of another user in its place", [&] (auto&, const juce::File& shared, const juce::File& home) {
              const auto target = home.getChildFile ("elsewhere");
              target.createDirectory();
              ::chmod (target.getFullPathName().toRawUTF8(), 0700);
              ::symlink (target.getFullPathName().toRawUTF8(), shared.getChildFile (ownFolder).getFullPathName().toRawUTF8());
              ::lchown (shared.getChildFile (ownFolder).getFullPathName().toRawUTF8(), kOtherUser, kOtherUser);
          }, false, "home" },
        { "the user's own folder left open", [&] (auto&, const juce::File& shared, auto&) {
              shared.getChildFile (ownFolder).createDirectory();
              ::chmod (shared.getChildFile (ownFolder).getFullPathName().toRawUTF8(), 0777);
          }, false, "home" },
        { "the program's own folder left open", [&] (auto&, auto&, const juce::File& home) {
              home.getChildFile (".config/Vindoro").createDirectory();
              ::chmod (home.getChildFile (".config/Vindoro").getFullPathName().toRawUTF8(), 0755);
          }, false, "home" },
        { "every place taken", [&] (auto&, const juce::File& shared, const juce::File& home) {
              takenByOther (shared.getChildFile (ownFolder));
              takenByOther (home.getChildFile (".config/Vindoro"));
          }, false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::TempFolder runtimeTemp, sharedTemp, homeTemp;
        const auto runtime = runtimeTemp.get(), shared = sharedFolder (sharedTemp), home = homeTemp.get();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        Environment environment;
        environment.set ("XDG_RUNTIME_DIR", c.runtimeSet ? runtime.getFullPathName() : juce::String());
        environment.set ("TMPDIR", shared.getFullPathName());
        environment.set ("HOME", home.getFullPathName());
        environment.set ("XDG_CONFIG_HOME", {});
        c.prepare (runtime, shared, home);

        const auto place = SingleInstanceChannel::defaultSocketFile();
        if (juce::String (c.expectedParent).isEmpty())
        {
            EXPECT_EQ (place, juce::File()) << place.getFullPathName();
            EXPECT_FALSE (SingleInstanceChannel::notifyRunning (place, "x"));
            continue;
        }
        const auto parent = place.getParentDirectory();
        const auto folder = placeOf (parent);
        EXPECT_TRUE (folder.isFolder && ! folder.isLink) << parent.getFullPathName();
        EXPECT_EQ (folder.owner, me);
        EXPECT_EQ (folder.mode, 0700u) << parent.getFullPathName();
        EXPECT_EQ (parent, home.getChildFile (".config/Vindoro"));
        EXPECT_TRUE (place.getFileName().startsWith ("Vindoro-")) << place.getFullPathName();
        EXPECT_LT (place.getFullPathName().length(), 100); // fits a local socket address

        // The copy started first is found there by the next.
        juce::WaitableEvent received;
        SingleInstanceChannel running (place, [&] (const juce::String&) { received.signal(); return juce::String(); });
        ASSERT_TRUE (running.listen());
        EXPECT_TRUE (SingleInstanceChannel::notifyRunning (SingleInstanceChannel::defaultSocketFile(), "x"));
        EXPECT_TRUE (received.wait (3000));
    }
}

// The folders on the way to the place are the user's alone whatever the umask: a first start
// under umask 000 leaves no folder others may write into.
TEST (SingleInstanceChannel, TheFoldersItMakesAreTheUsersAloneWhateverTheUmask)
{
    vtest::TempFolder homeTemp;
    const auto home = homeTemp.get();
    Environment environment;
    environment.set ("HOME", home.getFullPathName());
    environment.set ("XDG_CONFIG_HOME", {});
    const auto saved = ::umask (0);
    const auto place = SingleInstanceChannel::defaultSocketFile();
    ::umask (saved);
    ASSERT_NE (place, juce::File());
    for (const auto& folder : { home.getChildFile (".config"), home.getChildFile (".config/Vindoro") })
        EXPECT_EQ (placeOf (folder).mode, 0700u) << folder.getFullPathName();
}

// Every start of one user meets the others at one place, whatever another user does to the shared
// temporary folder meanwhile and whether or not a start has a runtime folder: a second copy never
// listens beside the first.
TEST (SingleInstanceChannel, EveryStartOfOneUserMeetsTheOthersAtOnePlace)
{
    VTEST_NEEDS_ROOT ("a folder of another user is made with chown");
    vtest::TempFolder runtimeTemp, sharedTemp, homeTemp;
    const auto runtime = runtimeTemp.get(), shared = sharedFolder (sharedTemp), home = homeTemp.get();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    Environment environment;
    environment.set ("TMPDIR", shared.getFullPathName());
    environment.set ("HOME", home.getFullPathName());
    environment.set ("XDG_CONFIG_HOME", {});
    environment.set ("XDG_RUNTIME_DIR", {});

    // Another user takes the name of this user's folder in the shared folder first...
    const auto taken = shared.getChildFile ("vindoro-" + juce::String ((int) ::geteuid()));
    taken.createDirectory();
    ::chmod (taken.getFullPathName().toRawUTF8(), 0777);
    ::chown (taken.getFullPathName().toRawUTF8(), kOtherUser, kOtherUser);
    const auto first = SingleInstanceChannel::defaultSocketFile();
    ASSERT_NE (first, juce::File());
    std::atomic<int> heard { 0 };
    SingleInstanceChannel running (first, [&] (const juce::String&) { ++heard; return juce::String(); });
    ASSERT_TRUE (running.listen());

    // ...and gives it up again before the next start.
    ASSERT_TRUE (taken.deleteRecursively());
    const auto second = SingleInstanceChannel::defaultSocketFile();
    EXPECT_EQ (second.getFullPathName(), first.getFullPathName());
    EXPECT_TRUE (SingleInstanceChannel::notifyRunning (second, "x"));

    // A start that has a runtime folder of its own meets it there too.
    environment.set ("XDG_RUNTIME_DIR", runtime.getFullPathName());
    EXPECT_EQ (SingleInstanceChannel::defaultSocketFile().getFullPathName(), first.getFullPathName());
}
