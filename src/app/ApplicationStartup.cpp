#include "app/ApplicationStartup.h"

#include "app/BoardWindows.h"
#include "app/DatabaseStartupChecks.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "frame/GlyphReadiness.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "frame/LookAndFeel_Vindor.h"
#include "app/PropertiesVindor.h"
#include "app/PrivateSettings.h"
#include "app/MainWindowCallback.h"
#include "frame/MessageBoxes.h"
#include "core/ProductInfo.h"
#include "app/ShippedDatabase.h"
#include "app/StartupSettings.h"
#include "app/SubsystemRegistration.h"
#include "frame/SystemInformation.h"
#include "app/VindorApplication.h"
#include "core/VindorLanguage.h"
#include "db/SqlitetoXml.h"
#include "fiscal/FiscalLibraries.h"
#include "fiscal/FiscalResend.h"
#include "fiscal/KeyCopyFolder.h"
#include "platform/CrashHandler.h"
#include "platform/QuitSignals.h"
#include "platform/gui/DesktopScale.h"
#include "platform/gui/UpdateChecker.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <iostream>

using namespace juce;

namespace
{
const char* const kInit = "VindorApplication::initialise";
// How long after it was asked the start waits for the desktop's factor before the main window
// opens: the settings tool took 283 ms on a loaded machine, beyond the framework's 200. Asked at the
// first step, it has usually answered by then; a later answer moves the open windows.
constexpr int kDesktopScaleWaitMs = 2000;

void log (const String& message)
{
    vindoro::vlog (kInit, message.substring (0, vindoro::kMaxLogMessageLength));
}

// The framework names the program after argv[0], which is a bare name when started through the
// search path; the kernel's link names the file itself.
File programFolder()
{
    const auto self = File ("/proc/self/exe").getLinkedTarget();
    if (self.existsAsFile())
        return self.getParentDirectory();
    return File::getSpecialLocation (File::currentExecutableFile).getParentDirectory();
}
void startLibraries()
{
    OPENSSL_init_crypto (0, nullptr);
    curl_global_init (CURL_GLOBAL_ALL);
    // Once for the whole process: the fiscal messages, the e-invoices and the statement reader
    // all parse and sign with these libraries. A failure is logged; each fiscal message refuses.
    vindoro::fiscal::FiscalLibraries::initialise();
}

void markSettingsVersion (PropertiesFile& settings)
{
    if (settings.getIntValue ("settings_version", 0) == 0)
        log ("extremelly old settings found");
    settings.setValue ("settings_version", 1);
    // The language and the pictures are found by joining the resources folder, this text and
    // the file name, so it must be this system's separator.
    settings.setValue ("folder_nw", String (File::getSeparatorString()));
}

void loadLanguageAndPictures (ApplicationStartup::Targets& targets, const File& resources)
{
    targets.language = std::make_unique<VindorLanguage>();
    setLanguageObject (targets.language.get());

    // A picture that cannot be read keeps its place as an empty entry, so later indexes hold.
    for (const auto& name : ApplicationStartup::vesselPictureNames())
        targets.vesselDrawables.add (Drawable::createFromImageFile (resources.getChildFile (name)).release());
    for (const auto& name : ApplicationStartup::articlePictureNames())
        targets.articleDrawables.add (Drawable::createFromImageFile (resources.getChildFile (name)).release());
}

/** A database named in the settings that is not there: a new installation's is made from the one
    delivered with the program, any other the user is asked for. */
void findDatabase (PropertiesFile& settings, const File& common, const File& resources)
{
    log ("stored dbfilename:" + settings.getValue ("dbfilename"));
    const File database (settings.getValue ("dbfilename"));
    if (! database.exists())
    {
        if (database == common.getChildFile ("Vindoro.db")
            && vindoro::installShippedDatabase (vindoro::shippedDatabaseFile (resources), database))
        {
            log ("INFO: new database made from the shipped one:" + database.getFullPathName());
        }
        else
        {
            FileChooser chooser ("Izberi datoteko, kjer se nahaja baza podatkov",
                                 File::getSpecialLocation (File::userApplicationDataDirectory), {}, false);
            if (chooser.browseForFileToOpen())
                settings.setValue ("dbfilename", chooser.getResult().getFullPathName());
        }
    }
    log ("dbfilename:" + settings.getValue ("dbfilename"));
}

void startUpdateChecks()
{
    auto& updates = vindoro::UpdateChecker::getInstance();
    updates.setAppcastUrl (vindoro::startup::kAppcastUrl);
    updates.setLanguage ("sl_SI");
    updates.setShutdownRequestCallback (shutdownRequestCallback);
    updates.setAppDetails ("MyCompany", vindoro::kProductName, vindoro::kProductVersion);
    updates.initialise();
}
} // namespace

const StringArray& ApplicationStartup::vesselPictureNames()
{
    static const StringArray names { "buck2.svg", "cisterna.svg", "cisterna2.svg", "buck.svg",
                                     "plavnik.svg", "nomblot.svg", "jajce.svg" };
    return names;
}

const StringArray& ApplicationStartup::articlePictureNames()
{
    static const StringArray names { "steklenica.svg", "skatla.svg" };
    return names;
}

ApplicationStartup::ApplicationStartup() = default;

ApplicationStartup::~ApplicationStartup()
{
    // Nothing may still draw with our look-and-feel once it is gone.
    if (lookAndFeel != nullptr && &LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        LookAndFeel::setDefaultLookAndFeel (nullptr);
}

bool ApplicationStartup::initialise (Targets targets)
{
    vindoro::installCrashHandler();
    desktopScale = std::make_unique<vindoro::DesktopScale>();
    desktopScale->ask();
    registerSubsystems();
    // Another user's settings, or settings others could have changed, are not the person's: their
    // database, their service address and their folders are used for nothing, and nothing is written.
    if (const auto why = vindoro::startup::whySettingsRefused (vindoro::startup::settingsOptions().getDefaultFile()); why.isNotEmpty())
    {
        refuseSettings (why);
        JUCEApplicationBase::quit();
        return false;
    }
    auto& settings = openSettings (targets);
    const auto banner = vindoro::startBanner();
    const auto common = vindoro::startup::commonFolder();
    startLogger (settings, common, banner);
    startLibraries();
    markSettingsVersion (settings);
    vindoro::startup::trimStoredPaths (settings);
    const auto resources = findResources (settings, common);
    vindoro::startup::writeMissingDefaults (settings, common, resources);
    // What a copy of the program killed in the middle of an exchange or an e-invoice left of the key.
    KeyCopyFolder::removeLeftovers (settings.getValue ("tempfolder"));
    loadLanguageAndPictures (targets, resources);
    findDatabase (settings, common, resources);

    if (DatabaseStartupChecks::run() == DatabaseStartupChecks::Outcome::quit)
    {
        // The user has been told why; the framework's shut-down releases what was set up so far.
        JUCEApplicationBase::quit();
        return false;
    }

    desktopScale->applyOnceAnswered (kDesktopScaleWaitMs);
    applyLookAndFeel (settings);
    openMainWindow (settings);
    routeQuitSignals();
    startUpdateChecks();
    return true;
}

void ApplicationStartup::routeQuitSignals()
{
    vindoro::quitsignals::route ([]
    {
        if (auto* app = JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    });
}

void ApplicationStartup::refuseSettings (const String& why)
{
    // The language comes from the resources beside the program: the settings that name another
    // folder are not read. Without them the texts show in English, as their keys are written.
    const auto language = programFolder().getChildFile ("Resources").getChildFile ("slovensko.txt");
    if (language.existsAsFile())
        LocalisedStrings::setCurrentMappings (new LocalisedStrings (language.loadFileAsString(), true));
    const auto text = myexceptions::myException::translateMessage (why).trim();
    // Said where the program was started too, and in no log: the log would go into that folder.
    std::cerr << text << std::endl;
    showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), text);
    LocalisedStrings::setCurrentMappings (nullptr);
}

/** The settings file, kept its owner's alone: it holds the fiscal, e-invoice and register passwords. */
PropertiesFile& ApplicationStartup::openSettings (Targets& targets)
{
    targets.appProperties = std::make_unique<ApplicationProperties>();
    privateSettings = std::make_unique<vindoro::startup::PrivateSettings> (*targets.appProperties,
                                                                             vindoro::startup::settingsOptions());
    setAppProperties (targets.appProperties.get());
    return privateSettings->user();
}

void ApplicationStartup::startLogger (PropertiesFile& settings, const File& common, const String& banner)
{
    logger = vindoro::startup::createLogger (settings.getIntValue ("logger_mode", 1), common, banner);
    if (logger != nullptr)
    {
        Logger::setCurrentLogger (logger.get());
        const auto path = logger->getLogFile().getFullPathName();
        std::cout << "logger file:" << path << std::endl;
        log ("logger file:" + path);
    }
    log (getSystemStatistics());
}

/** The folder of the language files and pictures: the one the settings name, else the default
    beside the program; the user is asked while it lacks the language file. */
File ApplicationStartup::findResources (PropertiesFile& settings, const File& common)
{
    log ("common path :" + common.getFullPathName());

    const auto storedResources = settings.getValue ("resourcespath");
    log ("resourcepath from settings:" + storedResources);
    File resources (storedResources);
    if (storedResources.isEmpty())
    {
        resources = vindoro::startup::defaultResourcesFolder (common, programFolder());
        log ("resourcepath from JUCE:" + resources.getFullPathName());
    }

    log ("datoteka slovensko.txt:" + resources.getChildFile ("slovensko.txt").getFullPathName());
    if (! vindoro::startup::isResourcesFolder (resources))
    {
        const auto chosen = chooseResourcesFolder (resources);
        if (chosen != resources)
        {
            resources = chosen;
            settings.setValue ("resourcespath", resources.getFullPathName());
        }
    }

    log ("settings file:" + settings.getFile().getFullPathName());
    if (storedResources.isEmpty())
        settings.setValue ("resourcespath", resources.getFullPathName());
    return resources;
}

void ApplicationStartup::applyLookAndFeel (PropertiesFile& settings)
{
    if (settings.getIntValue ("LookAndFeel", 1) != 1)
        return;
    lookAndFeel = std::make_unique<LookAndFeel_Vindor>();
    LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    PropertiesVindor::offerLookAndFeel (lookAndFeel.get());
}

void ApplicationStartup::openMainWindow (PropertiesFile& settings)
{
    vindoro::wireBoardWindows();
    mainWindowCallback = new MainWindowCallback (vindoro::startup::mainWindowTitle (settings.getValue ("uporabnik")));

    // The settings page built with the main window owns the look-and-feel from now on.
    if (lookAndFeel != nullptr && PropertiesVindor::wasOfferTaken())
        (void) lookAndFeel.release();
    PropertiesVindor::offerLookAndFeel (nullptr);
    mainWindowCallback->getWindow().toFront (true);
    // While the person looks at the main window, not when a long list first opens.
    glyphs = std::make_unique<GlyphReadiness>();
    glyphs->start();
}

File ApplicationStartup::chooseResourcesFolder (File current)
{
    for (;;)
    {
        FileChooser chooser ("Izberi mesto, kjer se nahajajo osnovni podatki programa",
                             File::getSpecialLocation (File::userApplicationDataDirectory), {}, false);
        if (! chooser.browseForDirectory())
            return current;

        if (vindoro::startup::isResourcesFolder (chooser.getResult()))
            return chooser.getResult();

        // The language is not loaded yet: title and text stay as they are.
        showMessageOK (vindoro::kIconWarning, "Napaka", "Izbrana mapa ne vsebuje osnovnih podatkov programa.");
    }
}

void ApplicationStartup::shutdown (Targets targets)
{
    vindoro::quitsignals::remove();
    // No more steps of it while the look-and-feel and the windows go.
    glyphs.reset();
    desktopScale.reset();
    // An exchange whose wait the person stopped still stores its answer: on the database and
    // with the settings, which go below.
    vindoro::FiscalResend::finishExchanges();
    SqlitetoXml::disconnect();

    if (privateSettings != nullptr)
    {
        privateSettings->saveNow();
        privateSettings.reset();
    }
    if (targets.appProperties != nullptr)
    {
        setAppProperties (nullptr);
        targets.appProperties.reset();
    }

    // The update check runs on libcurl and OpenSSL: it must be stopped before they are released.
    vindoro::UpdateChecker::getInstance().cleanUp();
    vindoro::fiscal::FiscalLibraries::shutdown();
    curl_global_cleanup();
    OPENSSL_cleanup();

    if (logger != nullptr)
    {
        logger->logMessage (DateTime().toString() + " Shutting down logger");
        if (Logger::getCurrentLogger() == logger.get())
            Logger::setCurrentLogger (nullptr);
        logger.reset();
    }

    if (targets.language != nullptr)
    {
        setLanguageObject (nullptr);
        targets.language.reset();
    }
}

void ApplicationStartup::callbackOnShutdown()
{
    vindoro::vlog ("VindorApplication::callbackOnShutdown", "Shutdown callback is called by winsparkle!");
    // The same road as any other request to end: a document being corrected is asked about.
    if (auto* app = JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void shutdownRequestCallback()
{
    // The checker may call from its own thread; the quit is asked on the message thread.
    if (getApplication() != nullptr)
        MessageManager::callAsync ([] { ApplicationStartup::callbackOnShutdown(); });
}
