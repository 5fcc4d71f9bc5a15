#include "support/TestSupport.h"
#include "core/Globals.h"
#include "db/SqlitetoXml.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <ctime>

namespace vtest
{
TempFolder::TempFolder()
{
    // mkdtemp, not a "nonexistent child": test programs of several worktrees run at once, and a
    // name checked free and then created can be taken (and later deleted) by another process.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("vindoro-test-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) != nullptr)
        folder = juce::File (pattern);
}

TempFolder::~TempFolder() { folder.deleteRecursively(); }

namespace
{
/** Registers `properties` for getAppProperties(), on the settings file `file`, saved at every
    change (its absolute folder keeps it out of ~/.config): the registration it replaced. */
juce::ApplicationProperties* registerOn (juce::ApplicationProperties& properties, const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.applicationName = file.getFileNameWithoutExtension();
    options.filenameSuffix = file.getFileExtension().substring (1);
    options.folderName = file.getParentDirectory().getFullPathName();
    options.millisecondsBeforeSaving = 0;
    properties.setStorageParameters (options);
    auto* previous = getAppProperties();
    setAppProperties (&properties);
    return previous;
}
} // namespace

TestSettings::TestSettings()
{
    previous = registerOn (properties, temp.file ("Vindoro.settings"));
}

TestSettings::~TestSettings()
{
    setAppProperties (previous);
}

SharedSettings::SharedSettings (const juce::File& file)
{
    previous = registerOn (properties, file);
}

SharedSettings::~SharedSettings()
{
    setAppProperties (previous);
}

juce::File shippedDatabase() { return juce::File (VINDORO_SHIPPED_DB); }
juce::File resourcesFolder() { return juce::File (VINDORO_RESOURCES_DIR); }

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

juce::String toolDigest (const char* tool, const juce::File& file)
{
    juce::ChildProcess p;
    if (! p.start (juce::StringArray { tool, file.getFullPathName() }))
        return {};
    return p.readAllProcessOutput().upToFirstOccurrenceOf (" ", false, false);
}

FreshDatabase::FreshDatabase()
{
    dbFile = testSettings.folder().file ("Vindoro.db");
    shippedDatabase().copyFileTo (dbFile);
    testSettings.user().setValue ("dbfilename", dbFile.getFullPathName());
}

FreshDatabase::~FreshDatabase()
{
    // Before the folder goes: the next test must never find this file still open.
    SqlitetoXml::disconnect();
}

TimeZone::TimeZone (const char* zone)
{
    if (const char* now = std::getenv ("TZ"))
        saved = now;
    setenv ("TZ", zone, 1);
    tzset();
}

TimeZone::~TimeZone()
{
    if (saved.has_value())
        setenv ("TZ", saved->c_str(), 1);
    else
        unsetenv ("TZ");
    tzset();
}

LogCapture::LogCapture()
{
    previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (this);
}

LogCapture::~LogCapture()
{
    juce::Logger::setCurrentLogger (previous);
}

juce::StringArray LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return captured;
}

bool LogCapture::contains (const juce::String& fragment) const
{
    std::lock_guard<std::mutex> lock (mutex);
    for (auto& l : captured)
        if (l.contains (fragment))
            return true;
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock (mutex);
    captured.clear();
}

void LogCapture::logMessage (const juce::String& message)
{
    std::lock_guard<std::mutex> lock (mutex);
    captured.add (message);
}

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

void installTolerantXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}
} // namespace vtest
