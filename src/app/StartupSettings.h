#pragma once
// What start-up decides before any window opens: where the settings, the resources and the log
// live, which setting defaults a first start writes, the main window's title. Owned by the
// start-up; kept free of the application object so every rule is checked on its own.
#include <juce_data_structures/juce_data_structures.h>

namespace vindoro::startup
{
/** Options of the user settings file: "Vindoro.settings" in the folder "Vindoro" of the user's
    application-data folder, saved 3 s after a change, as XML, without an inter-process lock. */
juce::PropertiesFile::Options settingsOptions();

/** The settings hold the fiscal, e-invoice and register passwords: their folder becomes its
    owner's alone (0700), and so does the file (0600) when it exists. Whether both are. */
bool keepSettingsPrivate (const juce::File& settingsFile);

/** The folder that holds the settings file, the default database and the log. */
juce::File commonFolder();

/** True when the folder holds the language file "slovensko.txt". */
bool isResourcesFolder (const juce::File& folder);

/** The resources folder when the setting is empty: "Resources" beside the program when it holds the
    language file (a build or an unpacked installation), else "Resources" in the common folder. */
juce::File defaultResourcesFolder (const juce::File& common, const juce::File& programFolder);

/** Writes the setting defaults a start needs, each only when missing ("dbfilename" when empty). */
void writeMissingDefaults (juce::PropertiesFile& settings, const juce::File& common, const juce::File& resources);

/** Drops the blanks around every stored setting that names a file or folder: a path saved with a
    trailing blank (by an older version or by hand) names no file, and every reader would fail on
    it. Keys not stored stay absent. */
void trimStoredPaths (juce::PropertiesFile& settings);

/** The database file this login's settings name, read from the settings file as it is on disk
    (the default in the common folder when none is set); safe on any thread. */
juce::String storedDatabaseFile (const juce::PropertiesFile::Options& options = settingsOptions());

/** Why the settings file, its folder and the database beside it may not be taken as this user's:
    empty when they may (HeldFolder::claimOwn: the folder is the user's and nobody else may write
    into it, the folders on the way keep others from rearranging it, the settings file and the
    database, where there, are plain files of the user's). Otherwise kSettingsRefused, the folder or
    file and why, then kSettingsRefusedTodo, in the parts myexceptions::myException::translateMessage
    shows. Checked before anything of the folder is read or written. */
juce::String whySettingsRefused (const juce::File& settingsFile);

/** How a start refused for its settings folder is named, and what the person is told to do. */
inline constexpr const char* kSettingsRefused = "The settings folder cannot be used:";
inline constexpr const char* kSettingsRefusedTodo =
    "Nothing of it was read or written. Check what the folder holds, then make it yours alone (owner you, mode 700) or "
    "move it away, and start the program again.";

/** "Vindoro", or "Vindoro (<user>)" when a user name is set. */
juce::String mainWindowTitle (const juce::String& userName);

/** The file logger that "logger_mode" asks for (2 one file, 3 a new dated file each start),
    with the banner as its first entry; nullptr for any other mode or when the file cannot be made. */
std::unique_ptr<juce::FileLogger> createLogger (int loggerMode, const juce::File& common, const juce::String& banner);

/** The update feed's address. */
inline constexpr const char* kAppcastUrl = "https://www.vindoro.si/updates/win/appcast.xml";
} // namespace vindoro::startup
