#pragma once
// The user settings hold the fiscal, e-invoice and register passwords: they are opened for their
// owner alone. The folder is made 0700 before the file is first read, and the file is written here,
// never by the framework, through the checked writer: 0600 from its first byte. While they are open the process leaves no core file and no other process may read its
// memory: the passwords are in it from the first read on, an exchange or none. Owned by the
// start-up from the opening of the settings until their release.
#include "platform/SecretsHeld.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace vindoro::startup
{
class PrivateSettings : private juce::ChangeListener, private juce::Timer
{
public:
    /** Opens the user settings of `options` in `properties`, which must outlive this object; a
        change is saved `options.millisecondsBeforeSaving` after the last one. */
    PrivateSettings (juce::ApplicationProperties& properties, const juce::PropertiesFile::Options& options);
    ~PrivateSettings() override;

    juce::PropertiesFile& user() const;

    /** Writes what has changed and keeps folder and file their owner's alone; whether both held. */
    bool saveNow();

private:
    /** Writes every setting to the file, for its owner alone from its first byte; whether it was written. */
    bool writeSettings();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    // First: before the file with the passwords is read.
    vindoro::platform::SecretsHeld secretsHeld;
    juce::PropertiesFile* settings = nullptr; // the user settings of the properties given, which own it
    int saveDelayMs;

    JUCE_DECLARE_NON_COPYABLE (PrivateSettings)
};
} // namespace vindoro::startup
