// The program's entry, the framework's start on Linux: a second start hands its command line and
// database to the running instance (which comes to the front) and ends; the first one listens for
// such starts.
#include "app/SecondStart.h"
#include "app/StartupSettings.h"
#include "app/VindorApplication.h"
#include "platform/SecretsHeld.h"
#include "platform/SingleInstanceChannel.h"

#include <iostream>

namespace
{
juce::JUCEApplicationBase* createApplication() { return new VindorApplication(); }

juce::String commandLineOf (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]).quoted());
    return args.joinIntoString (" ");
}
} // namespace

int main (int argc, char* argv[])
{
    // The settings, read from the first line on, hold the certificates' passwords; what was read
    // of them stays in the process's memory until it ends: no core file and no reading of the
    // memory by another process, from the start to the end.
    const vindoro::platform::SecretsHeld secretsHeld;
    using vindoro::platform::SingleInstanceChannel;
    namespace secondstart = vindoro::secondstart;
    // The instance's socket lives in the settings folder: asked for first, it would make a folder
    // others could write into private before the start could see that it is not the user's alone,
    // and what others put there would then be read as the user's. A refused folder is left as it
    // is, and the start says so (ApplicationStartup) without meeting any other start.
    const bool settingsUsable = vindoro::startup::whySettingsRefused (vindoro::startup::settingsOptions().getDefaultFile()).isEmpty();
    const auto socketFile = settingsUsable ? SingleInstanceChannel::defaultSocketFile() : juce::File();
    const auto ownDatabase = vindoro::startup::storedDatabaseFile();
    juce::String answer;
    if (SingleInstanceChannel::notifyRunning (socketFile, secondstart::makeMessage (commandLineOf (argc, argv), ownDatabase), &answer))
    {
        if (answer.isEmpty())
            return 0;
        // The running copy shows the person the same reason; this says it where the start was typed.
        std::cerr << "Vindoro is already running with the database " << answer << "; " << ownDatabase
                  << " cannot be opened at the same time. Close the running program first." << std::endl;
        return 1;
    }

    SingleInstanceChannel channel (socketFile, [] (const juce::String& message)
    {
        const auto reply = secondstart::answerFor (message, vindoro::startup::storedDatabaseFile());
        // Only once the message loop exists; a start that races the very first moments is dropped.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            juce::MessageManager::callAsync ([message]
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->anotherInstanceStarted (message);
            });
        return reply;
    });
    channel.listen();

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
