/*
 * Points the process-wide settings, logger and database connection at a temporary folder while an
 * object lives, then puts the settings and logger back. The constructor fills the folder and names
 * the file in its own settings before use() makes them current; the destructor undoes this in an
 * order that lets the folder go last.
 */
#include "BenchDatabase.h"

#include "core/Globals.h"
#include "db/SqlitetoXml.h"

#include <fcntl.h>
#include <unistd.h>

BenchDatabase::BenchDatabase (const juce::String& fileName, Start start)
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vindoro-bench", "", false)),
      file (folder.getChildFile (fileName))
{
    folder.createDirectory();
    juce::PropertiesFile::Options options;
    options.applicationName = "VindoroBench";
    options.filenameSuffix = "settings";
    options.folderName = folder.getFullPathName();
    properties.setStorageParameters (options);
    if (start == Start::shippedCopy)
        juce::File (VINDORO_SHIPPED_DB).copyFileTo (file);
    settings().setValue ("dbfilename", file.getFullPathName());

    // Saved here and not in use(), which can run again later and would then save this object's own
    // pointers as the previous ones.
    previousProperties = getAppProperties();
    previousLogger = juce::Logger::getCurrentLogger();
    use();
}

BenchDatabase::~BenchDatabase()
{
    SqlitetoXml::disconnect();
    juce::Logger::setCurrentLogger (previousLogger);
    setAppProperties (previousProperties);
    // Written now: written when the member ends, after the folder is gone, it would make the folder again.
    properties.closeFiles();
    folder.deleteRecursively();
}

void BenchDatabase::use()
{
    SqlitetoXml::disconnect();
    setAppProperties (&properties);
    juce::Logger::setCurrentLogger (&quiet);
}

juce::File BenchDatabase::freshCopy (const juce::String& name) const
{
    // The connection stays closed on return, so a caller starts its round without one.
    SqlitetoXml::disconnect();
    auto copy = folder.getChildFile (name);
    copy.deleteFile();
    file.copyFileTo (copy);
    return copy;
}

void settledCopy (const juce::File& from, const juce::File& to)
{
    to.deleteFile();
    from.copyFileTo (to);
    const int fd = ::open (to.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    // A copy that cannot be opened is left unflushed and no error is reported.
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
