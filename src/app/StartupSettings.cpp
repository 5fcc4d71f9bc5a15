#include "app/StartupSettings.h"

#include "core/ProductInfo.h"
#include "platform/FileReplace.h"
#include "platform/FolderMaker.h"
#include "platform/HeldFolder.h"
#include "print/PreviewFolder.h"

namespace vindoro::startup
{
namespace
{
constexpr int kSaveDelayMs = 3000;
constexpr juce::int64 kLogKeptBytes = 128 * 1024;
constexpr int kArtikelSelColour = (int) 0xFFFFA500;  // opaque orange, stored as a signed 32-bit value
constexpr const char* kFursUrl = "https://blagajne.fu.gov.si:9003/v1/cash_registers";
constexpr const char* kAjpesUrl = "https://www.ajpes.si";

// The settings that name a file or folder.
const char* const kPathSettings[] = {
    "dbfilename",     "resourcespath",  "backgroundfile", "invoicesdir",
    "tempfolder",     "xml_filled_dir", "xml_signed_dir", "xml_reply_dir",
    "p12_file",       "trusted_certificates_file",      "CA_signature_check_cert",
    "eracun_cert",    "xml_ajpes_filled_dir",           "xml_ajpes_reply_dir",
    "xml_eracun_eslog_dir",           "xml_eracun_signed_eslog_dir",
};

void setIfMissing (juce::PropertiesFile& settings, const juce::String& key, const juce::var& value)
{
    if (! settings.containsKey (key))
        settings.setValue (key, value);
}
} // namespace

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = kProductName;
    options.filenameSuffix = "settings";
    // On Linux the framework would otherwise use a hidden folder in the home folder; the program keeps
    // its settings, database and log together in the per-user application-data folder.
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile (kProductName).getFullPathName();
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = kSaveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

bool keepSettingsPrivate (const juce::File& settingsFile)
{
    // The framework writes the file anew beside itself on every save, with the usual mode: the
    // folder keeps it from other users in between.
    const bool folder = FileReplace::keepFolderPrivate (settingsFile.getParentDirectory());
    return folder && (! settingsFile.existsAsFile() || FileReplace::keepPrivate (settingsFile));
}

juce::File commonFolder()
{
    return settingsOptions().getDefaultFile().getParentDirectory();
}

bool isResourcesFolder (const juce::File& folder)
{
    return folder.getChildFile ("slovensko.txt").existsAsFile();
}

juce::File defaultResourcesFolder (const juce::File& common, const juce::File& programFolder)
{
    auto beside = programFolder.getChildFile ("Resources");
    if (isResourcesFolder (beside))
        return beside;
    return common.getChildFile ("Resources");
}

void writeMissingDefaults (juce::PropertiesFile& settings, const juce::File& common, const juce::File& resources)
{
    if (settings.getValue ("dbfilename").isEmpty())
        settings.setValue ("dbfilename", common.getChildFile ("Vindoro.db").getFullPathName());

    const auto furs = common.getChildFile ("furs");
    setIfMissing (settings, "trusted_certificates_file", common.getChildFile ("cacerts.pem").getFullPathName());
    setIfMissing (settings, "CA_signature_check_cert", common.getChildFile ("sigov-ca.pem").getFullPathName());
    setIfMissing (settings, "xml_filled_dir", furs.getChildFile ("poslana").getFullPathName());
    setIfMissing (settings, "xml_signed_dir", furs.getChildFile ("potrjena").getFullPathName());
    setIfMissing (settings, "xml_reply_dir", furs.getChildFile ("odgovori").getFullPathName());
    setIfMissing (settings, "furs_url", kFursUrl);
    setIfMissing (settings, "xml_ajpes_filled_dir", common.getChildFile ("ajpes").getFullPathName());
    setIfMissing (settings, "xml_ajpes_reply_dir", common.getChildFile ("ajpes").getFullPathName());
    setIfMissing (settings, "ajpes_url", kAjpesUrl);
    // Previews go to the user's own folder: in the shared temporary folder another user's preview
    // of the same name would overwrite them.
    setIfMissing (settings, "tempfolder", ownPreviewFolder().getFullPathName() + juce::File::getSeparatorString());
    setIfMissing (settings, "invoicesdir", common.getChildFile ("izdaniracuni").getFullPathName());
    setIfMissing (settings, "xml_eracun_eslog_dir", common.getChildFile ("eracuni/nepodpisani").getFullPathName());
    setIfMissing (settings, "xml_eracun_signed_eslog_dir", common.getChildFile ("eracuni/podpisani").getFullPathName());
    setIfMissing (settings, "backgroundfile", resources.getChildFile ("les3.png").getFullPathName());
    setIfMissing (settings, "printbordertop", 15);
    setIfMissing (settings, "printborderbottom", 25);
    setIfMissing (settings, "printborderleft", 15);
    setIfMissing (settings, "printborderright", 15);
    setIfMissing (settings, "fontsize_mm", 6);
    setIfMissing (settings, "metoda_obracuna", 1);
    setIfMissing (settings, "racun_kupec_pozicija", 1);
    setIfMissing (settings, "artikel_sel_color", kArtikelSelColour);
    setIfMissing (settings, "dbport", "3306");
}

void trimStoredPaths (juce::PropertiesFile& settings)
{
    for (const auto* key : kPathSettings)
        if (settings.containsKey (key))
            if (const auto stored = settings.getValue (key); stored.trim() != stored)
                settings.setValue (key, stored.trim());
}

juce::String whySettingsRefused (const juce::File& settingsFile)
{
    const auto databaseBeside = juce::String (kProductName) + ".db";
    const auto claimed = HeldFolder::claimOwn (settingsFile.getParentDirectory(), { settingsFile.getFileName(), databaseBeside });
    if (claimed.kind == HeldFolder::Made::Kind::made)
        return {};
    // A name with "*" in it must not split the message into parts of its own.
    return juce::String (kSettingsRefused) + "*" + claimed.why.replaceCharacter ('*', '_') + "*" + kSettingsRefusedTodo;
}

juce::String storedDatabaseFile (const juce::PropertiesFile::Options& options)
{
    // Nothing is read from settings that are not the user's: the start refuses them by itself.
    const auto fallback = options.getDefaultFile().getParentDirectory().getChildFile (juce::String (kProductName) + ".db").getFullPathName();
    if (whySettingsRefused (options.getDefaultFile()).isNotEmpty())
        return fallback;
    // Its own reading of the file: the program's settings object belongs to the message thread.
    const juce::PropertiesFile stored (options);
    const auto name = stored.getValue ("dbfilename");
    return name.isNotEmpty() ? name : fallback;
}

juce::String mainWindowTitle (const juce::String& userName)
{
    if (userName.isEmpty())
        return kProductName;
    return juce::String (kProductName) + " (" + userName + ")";
}

std::unique_ptr<juce::FileLogger> createLogger (int loggerMode, const juce::File& common, const juce::String& banner)
{
    juce::File file;
    juce::int64 keptBytes = 0;
    if (loggerMode == 2)
    {
        file = common.getChildFile (juce::String (kProductName) + ".log");
        keptBytes = kLogKeptBytes;
    }
    else if (loggerMode == 3)
    {
        file = common.getChildFile (juce::String (kProductName) + "_"
                                    + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S") + ".log")
                   .getNonexistentSibling();
    }
    else
    {
        return nullptr;
    }

    // The log names the company's files and the person's work: its folder is the user's alone,
    // whatever the umask.
    if (FolderMaker::make (file.getParentDirectory(), FolderMaker::Access::ownerOnly).failed())
        return nullptr;
    auto logger = std::make_unique<juce::FileLogger> (file, banner, keptBytes);
    if (! logger->getLogFile().existsAsFile())
        return nullptr;
    return logger;
}
} // namespace vindoro::startup
