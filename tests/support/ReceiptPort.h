#pragma once
// The receipt printer's serial port stood in for by a pseudo-terminal: listed as the machine's
// only serial port "ttyUSB0" and chosen in the settings, the test reading from the master side
// what the program wrote to the port. And a driver that records its calls while the real one
// moves the bytes.
#include "platform/ComPortDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace vtest
{
class ReceiptPort
{
public:
    using Bytes = std::vector<unsigned char>;

    /** Chooses the port in `user`, or in settings of its own when none are given. */
    explicit ReceiptPort (juce::PropertiesFile* user = nullptr)
    {
        if (user == nullptr)
        {
            own = std::make_unique<TestSettings>();
            user = &own->user();
        }
        settingsFile = user;
        if (openpty (&master, &slave, nullptr, nullptr, nullptr) != 0)
            ADD_FAILURE() << "openpty failed";
        fcntl (master, F_SETFL, fcntl (master, F_GETFL) | O_NONBLOCK);
        char name[256] = {};
        ttyname_r (slave, name, sizeof (name));
        juce::File (juce::String (name)).createSymbolicLink (links.file ("ttyUSB0"), true);
        ComPortDriver::setPatterns ({ links.get().getFullPathName() + "/ttyUSB*" });
        user->setValue ("posprinterport", 0);
    }
    ~ReceiptPort()
    {
        ComPortDriver::get().closeComPort();
        ComPortDriver::setPatterns ({});
        ComPortDriver::setWriteTimeout (2000);
        ::close (master);
        ::close (slave);
    }

    /** Everything the port received since the last read (waits until it has been quiet a while). */
    Bytes read()
    {
        Bytes all;
        unsigned char buf[4096];
        for (int idle = 0; idle < 20;)
        {
            const ssize_t n = ::read (master, buf, sizeof (buf));
            if (n > 0)
            {
                all.insert (all.end(), buf, buf + n);
                idle = 0;
            }
            else
            {
                ++idle;
                juce::Thread::sleep (5);
            }
        }
        return all;
    }

    juce::PropertiesFile& user() { return *settingsFile; }

    std::unique_ptr<TestSettings> own;
    TempFolder links;
    int master = -1, slave = -1;

private:
    juce::PropertiesFile* settingsFile = nullptr;
};

/** Records the driver's calls (ports opened, the length of every write, closes) while the real
    driver sends the bytes. Installed while it lives. */
class RecordingPort : public ComPortDriver
{
public:
    RecordingPort() { ComPortDriver::set (this); }
    ~RecordingPort() override { ComPortDriver::set (nullptr); }
    int initComPort (int index) override
    {
        opened.push_back (index);
        return ComPortDriver::initComPort (index);
    }
    int writeToComPort (const char* data, int length) override
    {
        lengths.push_back (length);
        return ComPortDriver::writeToComPort (data, length);
    }
    void closeComPort() override
    {
        ++closes;
        ComPortDriver::closeComPort();
    }
    std::vector<int> opened, lengths;
    int closes = 0;
};
} // namespace vtest
