#pragma once
// The user settings hold the fiscal, e-invoice and register passwords: they are opened for their
// owner alone. The folder is made 0700 before the file is first read, and the file, which the
// framework writes anew with the usual mode at every save, is saved here and made 0600 in the same
// step. Owned by the start-up from the opening of the settings until their release.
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
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::PropertiesFile* settings = nullptr; // the user settings of the properties given, which own it
    int saveDelayMs;

    JUCE_DECLARE_NON_COPYABLE (PrivateSettings)
};
} // namespace vindoro::startup
