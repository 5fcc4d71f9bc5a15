/*
 * Checks what a start does with the stored settings: filling in missing ones, trimming stored
 * paths, keeping the file and its folder private, refusing a folder that is not the user's alone,
 * and choosing the resources folder and the log file. The tests share no variables. Most write
 * values or files, call one function of the startup namespace, then read back the settings or the
 * file system. Tests that need a real settings file point the shipped options at a temporary
 * folder, so the file name and format stay those of the program. Permission and owner checks use
 * POSIX calls directly, and the refusal cases run only as root.
 */
#include "core/ProductInfo.h"
#include "app/StartupSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vindoro;

TEST (StartupSettingsTest, FirstStartWritesEveryDefault)
{
    vtest::TestSettings settings;
    // Both folders are handed in, so the expected paths below come from the same File objects and
    // hold on whichever machine runs the test.
    const auto common = settings.folder().get().getChildFile ("Vindoro");
    const auto resources = common.getChildFile ("Resources");
    auto& user = settings.user();

    startup::writeMissingDefaults (user, common, resources);

    // Values are compared as text because a settings file keeps strings: a default of 15 reads
    // back as "15". The filled and reply keys of ajpes share one folder, while those of furs are
    // kept apart.
    const std::pair<const char*, juce::String> expected[] = {
        { "dbfilename", common.getChildFile ("Vindoro.db").getFullPathName() },
        { "trusted_certificates_file", common.getChildFile ("cacerts.pem").getFullPathName() },
        { "CA_signature_check_cert", common.getChildFile ("sigov-ca.pem").getFullPathName() },
        { "xml_filled_dir", common.getChildFile ("furs/poslana").getFullPathName() },
        { "xml_signed_dir", common.getChildFile ("furs/potrjena").getFullPathName() },
        { "xml_reply_dir", common.getChildFile ("furs/odgovori").getFullPathName() },
        { "xml_ajpes_filled_dir", common.getChildFile ("ajpes").getFullPathName() },
        { "xml_ajpes_reply_dir", common.getChildFile ("ajpes").getFullPathName() },
        { "invoicesdir", common.getChildFile ("izdaniracuni").getFullPathName() },
        { "xml_eracun_eslog_dir", common.getChildFile ("eracuni/nepodpisani").getFullPathName() },
        { "xml_eracun_signed_eslog_dir", common.getChildFile ("eracuni/podpisani").getFullPathName() },
        { "backgroundfile", resources.getChildFile ("les3.png").getFullPathName() },
        { "printbordertop", "15" }, { "printborderbottom", "25" }, { "printborderleft", "15" },
        { "printborderright", "15" }, { "fontsize_mm", "6" }, { "metoda_obracuna", "1" },
        { "racun_kupec_pozicija", "1" }, { "artikel_sel_color", "-23296" }, { "dbport", "3306" },
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ (user.getValue (key), value) << key;

    // The two addresses are checked by shape rather than in full; for furs the scheme, port and
    // path are fixed and the host is left open.
    const auto furs = user.getValue ("furs_url");
    EXPECT_TRUE (furs.startsWith ("https://") && furs.endsWith (":9003/v1/cash_registers")) << furs;
    EXPECT_TRUE (user.getValue ("ajpes_url").startsWith ("https://"));
    // With the separator at the end, a file name appended straight to this text lands inside the
    // folder.
    EXPECT_TRUE (user.getValue ("tempfolder").endsWith (juce::File::getSeparatorString()));
    // The same colour default as in the table, read as a number: -23296 in 32 bits is 4294967296 -
    // 23296 = 4294944000, which is 0xFFFFA500.
    EXPECT_EQ ((juce::uint32) user.getIntValue ("artikel_sel_color"), 0xFFFFA500u);
}

// Whether a default is written depends on the key being there, not on its value, so a setting the
// user emptied stays empty. The database name is the exception: empty counts as missing.
TEST (StartupSettingsTest, PresentKeysStayButAnEmptyDatabaseNameIsReplaced)
{
    vtest::TestSettings settings;
    const juce::File common ("/tmp/vindoro-common");
    auto& user = settings.user();
    user.setValue ("printbordertop", "");
    user.setValue ("fontsize_mm", 4);
    user.setValue ("invoicesdir", "/elsewhere");
    user.setValue ("dbfilename", "");

    startup::writeMissingDefaults (user, common, common.getChildFile ("Resources"));

    // getValue gives an empty string for an absent key too, so only containsKey shows that the
    // entry itself survived.
    EXPECT_TRUE (user.containsKey ("printbordertop"));
    EXPECT_EQ (user.getValue ("printbordertop"), "");
    EXPECT_EQ (user.getIntValue ("fontsize_mm"), 4);
    EXPECT_EQ (user.getValue ("invoicesdir"), "/elsewhere");
    EXPECT_EQ (user.getValue ("dbfilename"), common.getChildFile ("Vindoro.db").getFullPathName());

    // A second pass over settings that are already filled must leave a non-empty database name
    // alone, as happens at each later start.
    user.setValue ("dbfilename", "/data/mine.db");
    startup::writeMissingDefaults (user, common, common.getChildFile ("Resources"));
    EXPECT_EQ (user.getValue ("dbfilename"), "/data/mine.db");
}

// A path saved with a blank at an end names no file: the fiscal connection, the register and the
// e-invoices would each fail on it. A start takes the blanks off every stored path, and only those.
TEST (StartupSettingsTest, AStartTrimsTheBlanksAroundStoredPathsAndNothingElse)
{
    vtest::TestSettings settings;
    auto& user = settings.user();
    // The rows cover a blank at the end, at the front and doubled, and also tab and newline:
    // "\t/srv/vindoro/podjetje.p12\n" must come back as "/srv/vindoro/podjetje.p12".
    const std::pair<const char*, const char*> paths[] = {
        { "trusted_certificates_file", "/srv/vindoro/cacerts.pem " }, { "CA_signature_check_cert", " /srv/vindoro/sigov-ca.pem" },
        { "p12_file", "\t/srv/vindoro/podjetje.p12\n" },             { "xml_ajpes_reply_dir", "/srv/vindoro/ajpes  " },
        { "xml_filled_dir", "/srv/vindoro/furs/poslana " },           { "eracun_cert", "/srv/vindoro/eracun.p12 " },
        { "dbfilename", "/srv/vindoro/Vindoro.db " },
    };
    for (const auto& [key, stored] : paths)
        user.setValue (key, stored);
    // Blanks can be a real part of a password, so trimming has to go by key and not sweep through
    // all values.
    user.setValue ("ajpes_password", " geslo s presledki ");
    user.setValue ("uporabnikdolgoime", "Janez Novak ");

    startup::trimStoredPaths (user);

    for (const auto& [key, stored] : paths)
        EXPECT_EQ (user.getValue (key), juce::String (stored).trim()) << key;
    EXPECT_EQ (user.getValue ("ajpes_password"), " geslo s presledki ");
    EXPECT_EQ (user.getValue ("uporabnikdolgoime"), "Janez Novak ");
    // Trimming must not create a key that was absent. An empty entry would count as present, and
    // writeMissingDefaults would then never give it its default.
    EXPECT_FALSE (user.containsKey ("xml_eracun_eslog_dir"));
}

TEST (StartupSettingsTest, SettingsLiveInTheApplicationDataFolder)
{
    // getDefaultFile only works out a path, so this test can use the real options without touching
    // the user's own settings.
    const auto options = startup::settingsOptions();
    const auto file = options.getDefaultFile();
    EXPECT_EQ (file.getFileName(), "Vindoro.settings");
    EXPECT_EQ (file.getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vindoro"));
    // A changed value is written out by a timer after three seconds, unless save() is called
    // sooner.
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    // The common folder and the settings folder are one, which puts the default database beside
    // the settings file.
    EXPECT_EQ (startup::commonFolder(), file.getParentDirectory());
}

// The settings hold the fiscal, e-invoice and register passwords.
TEST (StartupSettingsTest, TheSettingsAndTheirFolderAreTheOwnersAlone)
{
    vtest::TempFolder temp;
    const auto folder = temp.file ("Vindoro");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    juce::PropertiesFile::Options options = startup::settingsOptions();
    // JUCE joins folderName to its base folder with getChildFile, which takes an absolute path as
    // it stands, so the file lands in the temporary folder.
    options.folderName = folder.getFullPathName();
    juce::PropertiesFile settings (options);
    settings.setValue ("furs_password", "Tajno");
    // Saved at once instead of by the timer, because the file has to exist before its permissions
    // can be set.
    ASSERT_TRUE (settings.save());

    EXPECT_TRUE (startup::keepSettingsPrivate (settings.getFile()));
    // A failed stat yields 0777, which matches neither expected mode, so a missing file fails the
    // checks.
    auto mode = [] (const juce::File& f) {
        struct stat info {};
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 0777) : 0777u;
    };
    EXPECT_EQ (mode (settings.getFile()), 0600u);
    // The folder keeps the execute bit for its owner, without which the files in it could not be
    // opened.
    EXPECT_EQ (mode (folder), 0700u);
    // A second PropertiesFile reads from disk, which shows that narrowing the permissions left the
    // content whole.
    EXPECT_EQ (juce::PropertiesFile (options).getValue ("furs_password"), "Tajno");
}

// Goes through three states in order: no folder beside the program, an empty one, and one holding
// slovensko.txt. Only the last wins, so a stray empty folder cannot hide the common resources.
TEST (StartupSettingsTest, ResourcesBesideTheProgramWinOverTheCommonFolder)
{
    vtest::TempFolder temp;
    const auto program = temp.file ("bin"), common = temp.file ("common");
    EXPECT_EQ (startup::defaultResourcesFolder (common, program), common.getChildFile ("Resources"));

    program.getChildFile ("Resources").createDirectory();
    EXPECT_EQ (startup::defaultResourcesFolder (common, program), common.getChildFile ("Resources"))
        << "a folder without the language file does not count";

    program.getChildFile ("Resources/slovensko.txt").replaceWithText ("language: Slovensko\n");
    EXPECT_EQ (startup::defaultResourcesFolder (common, program), program.getChildFile ("Resources"));
    EXPECT_TRUE (startup::isResourcesFolder (vtest::resourcesFolder()));
}

TEST (StartupSettingsTest, TitleBannerAndVersionTexts)
{
    EXPECT_EQ (startup::mainWindowTitle (""), "Vindoro");
    EXPECT_EQ (startup::mainWindowTitle ("Ana Novak"), "Vindoro (Ana Novak)");

    // The compiler's __DATE__ pads a one-digit day with a blank, giving "Feb  4 2018"; the text
    // must close that gap and leave a two-digit day as it is.
    EXPECT_EQ (compactDateText ("Feb  4 2018"), "Feb 4 2018");
    EXPECT_EQ (compactDateText ("Dec 11 2026"), "Dec 11 2026");
    EXPECT_FALSE (buildDateText().contains ("  "));
    // The version is spelled out here, so raising it means changing this line too; the date
    // differs by build and is therefore asked for.
    EXPECT_EQ (startBanner(), "Zaganjam Vindoro verzija 2.2.0 pripravljena " + buildDateText());
}

TEST (StartupSettingsTest, LoggerModeChoosesTheLogFile)
{
    vtest::TempFolder temp;
    // Modes other than 2 and 3, including an unknown one such as 7, give no logger and leave no
    // file behind.
    for (int mode : { 1, 0, 7 })
        EXPECT_EQ (startup::createLogger (mode, temp.get(), "banner"), nullptr) << mode;
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFiles), 0);

    // Mode 2 appends to one file at every start.
    for (int run = 0; run < 2; ++run)
    {
        // The logger lives for one turn of the loop, so the first is closed before the second
        // opens the same file, as between two real starts.
        auto logger = startup::createLogger (2, temp.get(), "Zaganjam run " + juce::String (run));
        ASSERT_NE (logger, nullptr);
        EXPECT_EQ (logger->getLogFile(), temp.file ("Vindoro.log"));
        logger->logMessage ("line of run " + juce::String (run));
    }
    const auto text = temp.file ("Vindoro.log").loadFileAsString();
    EXPECT_TRUE (text.contains ("Zaganjam run 0") && text.contains ("line of run 1"));
    // The order proves appending. indexOf gives -1 for missing text, so the check above for
    // "Zaganjam run 0" is what catches a file begun anew.
    EXPECT_LT (text.indexOf ("line of run 0"), text.indexOf ("Zaganjam run 1"));

    // Mode 3 makes a new file at every start.
    auto first = startup::createLogger (3, temp.get(), "banner");
    // Called right after the first and while that logger is still open, so names must differ even
    // for starts in quick succession.
    auto second = startup::createLogger (3, temp.get(), "banner");
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first->getLogFile(), second->getLogFile());
    EXPECT_EQ (first->getLogFile().getFileExtension(), ".log");
    EXPECT_TRUE (first->getLogFile().loadFileAsString().contains ("banner"));
}

// A settings folder another user made, or one others may put files into, may hold their database
// and their settings: the start refuses it, naming the folder and what to do, and reads and writes
// nothing of it. One others may only look into is the user's, and is made the user's alone.
TEST (StartupSettingsTest, ASettingsFolderThatIsNotTheUsersAloneIsRefusedAndLeftAsItIs)
{
    struct Case
    {
        const char* name;
        mode_t mode;
        uid_t owner;              // of the folder
        uid_t databaseOwner;      // of the database beside the settings
        const char* named;        // what the refusal names besides the folder; none: the folder is used
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const uid_t me = ::geteuid(), other = 65534;
    // Only the first two rows are accepted. In 01777 the sticky bit stops users from removing each
    // other's entries but not from adding their own, so it is refused like 0777.
    const Case cases[] = {
        { "the user's own", 0700, me, me, nullptr },
        { "the user's, others may look into it", 0755, me, me, nullptr },
        { "another user's", 0700, other, me, "belongs to another user" },
        { "the user's, others may write into it", 0777, me, me, "lets others" },
        { "the user's, others may write into it, each one's entries apart", 01777, me, me, "lets others" },
        { "the user's, with another user's database beside the settings", 0700, me, other, "Vindoro.db" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::TempFolder temp;
        const auto folder = temp.file ("Vindoro");
        ASSERT_TRUE (folder.createDirectory().wasOk());
        auto options = startup::settingsOptions();
        options.folderName = folder.getFullPathName();
        const auto settingsFile = options.getDefaultFile();
        // The stored database path points outside the folder, so the result shows whether the file
        // was read or the default beside the settings was used.
        const juce::String theirs = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"furs_url\" val=\"https://drugje.example/furs\"/>"
                                    "<VALUE name=\"dbfilename\" val=\"/srv/njihova/Vindoro.db\"/></PROPERTIES>";
        ASSERT_TRUE (settingsFile.replaceWithText (theirs));
        ASSERT_TRUE (folder.getChildFile ("Vindoro.db").replaceWithText ("baza"));
        ASSERT_EQ (::chown (folder.getChildFile ("Vindoro.db").getFullPathName().toRawUTF8(), c.databaseOwner, c.databaseOwner), 0);
        // The database stays with the tester in this row, so the refusal has to come from the
        // owner of the folder.
        if (c.owner != me)
        {
            ASSERT_EQ (::chown (settingsFile.getFullPathName().toRawUTF8(), c.owner, c.owner), 0);
            ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), c.owner, c.owner), 0);
        }
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), c.mode), 0);
        ASSERT_EQ (::chmod (settingsFile.getFullPathName().toRawUTF8(), 0644), 0);
        // Taken after the last chown and chmod, so a later difference can only come from the calls
        // being tested.
        struct stat before {};
        ASSERT_EQ (::stat (settingsFile.getFullPathName().toRawUTF8(), &before), 0);

        const auto why = startup::whySettingsRefused (settingsFile);
        const auto database = startup::storedDatabaseFile (options);
        // An accepted folder stops here: its permissions may be narrowed, so the unchanged checks
        // below do not apply to it.
        if (c.named == nullptr)
        {
            EXPECT_EQ (why, "");
            EXPECT_EQ (database, "/srv/njihova/Vindoro.db");
            continue;
        }
        // The refusal is three parts joined by "*": the fixed heading, the folder with the reason,
        // and the advice on what to do.
        EXPECT_TRUE (why.startsWith (juce::String (startup::kSettingsRefused) + "*")) << why;
        EXPECT_TRUE (why.contains (folder.getFullPathName()) && why.contains (c.named)) << why;
        EXPECT_TRUE (why.endsWith (juce::String ("*") + startup::kSettingsRefusedTodo)) << why;
        // Nothing of theirs is taken, and nothing in their folder is changed.
        EXPECT_EQ (database, folder.getChildFile ("Vindoro.db").getFullPathName());
        struct stat after {};
        ASSERT_EQ (::stat (settingsFile.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (settingsFile.loadFileAsString(), theirs);
        EXPECT_EQ (after.st_mode, before.st_mode);
        // Rewriting the file with identical text would pass the content check, but it would move
        // the modification time.
        EXPECT_EQ (after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        // Two entries are the settings file and the database; a lock, temporary or new database
        // file would make a third.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
        ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &after), 0);
        // The mask 07777 keeps the sticky bit, which 0777 would drop, so the 01777 row compares in
        // full.
        EXPECT_EQ (after.st_mode & 07777, c.mode);
    }
}
