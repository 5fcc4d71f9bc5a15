#include "app/PrivateSettings.h"

#include "app/StartupSettings.h"
#include "core/Log.h"
#include "platform/FileReplace.h"
#include "platform/FolderMaker.h"

namespace vindoro::startup
{
namespace
{
const char* const kTag = "PrivateSettings";
} // namespace

PrivateSettings::PrivateSettings (juce::ApplicationProperties& properties, const juce::PropertiesFile::Options& options)
    : saveDelayMs (options.millisecondsBeforeSaving)
{
    // Made before anything else can make it with the usual mode: the framework's first save, the
    // copy of the shipped database and the log all go into this folder on a first start.
    const auto folder = options.getDefaultFile().getParentDirectory();
    if (const auto made = FolderMaker::make (folder, FolderMaker::Access::ownerOnly); made.failed())
        vlog (kTag, "ERROR: cannot create the settings folder " + folder.getFullPathName() + ": " + made.getErrorMessage());

    // The framework would save on a timer of its own and leave the file readable by others until
    // the next private step; here every save is followed at once by that step.
    auto ownSaving = options;
    ownSaving.millisecondsBeforeSaving = -1;
    properties.setStorageParameters (ownSaving);
    settings = properties.getUserSettings();
    if (! keepSettingsPrivate (settings->getFile()))
        vlog (kTag, "ERROR: the settings file cannot be made private: " + settings->getFile().getFullPathName());
    settings->addChangeListener (this);
}

PrivateSettings::~PrivateSettings()
{
    stopTimer();
    settings->removeChangeListener (this);
}

juce::PropertiesFile& PrivateSettings::user() const
{
    return *settings;
}

bool PrivateSettings::saveNow()
{
    stopTimer();
    const bool saved = ! settings->needsToBeSaved() || writeSettings();
    if (! saved)
        vlog (kTag, "ERROR: the settings cannot be saved to " + settings->getFile().getFullPathName());
    const bool kept = keepSettingsPrivate (settings->getFile());
    if (! kept)
        vlog (kTag, "ERROR: the settings file cannot be made private: " + settings->getFile().getFullPathName());
    return saved && kept;
}

bool PrivateSettings::writeSettings()
{
    // As the framework lays the file out, so that it reads it back as its own; but written through
    // the checked writer, for the owner alone from its first byte, whatever the umask.
    juce::XmlElement document ("PROPERTIES");
    {
        const juce::ScopedLock lock (settings->getLock());
        const auto& all = settings->getAllProperties();
        for (int i = 0; i < all.size(); ++i)
        {
            auto* entry = document.createNewChildElement ("VALUE");
            entry->setAttribute ("name", all.getAllKeys()[i]);
            if (auto inner = juce::parseXML (all.getAllValues()[i]))
                entry->addChildElement (inner.release());
            else
                entry->setAttribute ("val", all.getAllValues()[i]);
        }
    }
    const auto text = document.toString();
    const auto written = FileReplace::writeOver (settings->getFile(), text.toRawUTF8(), text.getNumBytesAsUTF8(), 0600);
    if (written.failed())
    {
        vlog (kTag, "ERROR: " + written.getErrorMessage());
        return false;
    }
    settings->setNeedsToBeSaved (false);
    return true;
}

void PrivateSettings::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // As the framework would: the delay after the last change, at once for 0, never below 0.
    if (saveDelayMs > 0)
        startTimer (saveDelayMs);
    else if (saveDelayMs == 0)
        saveNow();
}

void PrivateSettings::timerCallback()
{
    saveNow();
}
} // namespace vindoro::startup
