#pragma once
// The start-up and the shut-down of the program: from the crash handler and the settings file to
// the main window and the update check, and back. Owned by the application object (its start-up
// state); it fills the application's process-wide objects through the references it is given.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GlyphReadiness;
class LookAndFeel_Vindor;
class MainWindowCallback;
class VindorLanguage;
namespace vindoro
{
class DesktopScale;
}
namespace vindoro::startup
{
class PrivateSettings;
}

class ApplicationStartup
{
public:
    /** The application's objects that start-up creates and shut-down releases. */
    struct Targets
    {
        std::unique_ptr<juce::ApplicationProperties>& appProperties;
        juce::OwnedArray<juce::Drawable>& vesselDrawables;
        juce::OwnedArray<juce::Drawable>& articleDrawables;
        std::unique_ptr<VindorLanguage>& language;
    };

    /** Vessel pictures by index, then the article pictures, as the canvases ask for them. */
    static const juce::StringArray& vesselPictureNames();
    static const juce::StringArray& articlePictureNames();

    ApplicationStartup();
    ~ApplicationStartup();

    /** Everything before the message loop runs; false when the program must end (quit already asked). */
    bool initialise (Targets targets);

    /** Releases what initialise set up, whatever it got to. */
    void shutdown (Targets targets);

    /** The update checker's request to end the program: logs and quits. */
    static void callbackOnShutdown();

    /** Ctrl+C in the starting terminal and the system's SIGTERM from now on take the road of the
        system's quit request, which asks over a document being corrected. */
    static void routeQuitSignals();

    /** The main window's callback (owned by the window manager), or nullptr before it exists. */
    MainWindowCallback* getMainWindowCallback() const { return mainWindowCallback; }
    juce::FileLogger* getLogger() const { return logger.get(); }

private:
    // The steps of initialise that set up what this object owns or asks the user.
    /** Tells the person, in a message box and on the standard error, why the settings are refused. */
    static void refuseSettings (const juce::String& why);
    juce::PropertiesFile& openSettings (Targets& targets);
    void startLogger (juce::PropertiesFile& settings, const juce::File& common, const juce::String& banner);
    juce::File findResources (juce::PropertiesFile& settings, const juce::File& common);
    juce::File chooseResourcesFolder (juce::File current);
    void applyLookAndFeel (juce::PropertiesFile& settings);
    void openMainWindow (juce::PropertiesFile& settings);

    std::unique_ptr<vindoro::startup::PrivateSettings> privateSettings;
    std::unique_ptr<juce::FileLogger> logger;
    std::unique_ptr<LookAndFeel_Vindor> lookAndFeel;
    std::unique_ptr<GlyphReadiness> glyphs;
    std::unique_ptr<vindoro::DesktopScale> desktopScale;
    MainWindowCallback* mainWindowCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ApplicationStartup)
};

/** Given to the update checker: asks a running Vindoro application to end. */
void shutdownRequestCallback();
