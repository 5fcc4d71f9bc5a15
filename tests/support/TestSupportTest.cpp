/*
 * Tests the test-support helpers themselves: the environment a test process runs in, where
 * settings are stored, installing the shipped database, log capture and the lookup of conformance
 * files. The tests that need an environment variable set it through ScopedEnv, whose destructor
 * puts the old state back, so a later test does not inherit it.
 */
#include "core/Globals.h"
#include "core/Log.h"
#include "app/ShippedDatabase.h"
#include "support/Conformance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

TEST (TestEnvironment, RunsOutsideTheUsersHomeAndInLjubljanaTime)
{
    EXPECT_TRUE (juce::String (std::getenv ("HOME")).startsWith ("/tmp/vindoro-home-"));
    // 1 July 2026 12:00 UTC is 14:00 in Ljubljana (summer time).
    std::time_t t = 1782907200;
    std::tm local {};
    localtime_r (&t, &local);
    // 14 shows that summer time is applied: UTC would give 12 and the winter offset 13.
    EXPECT_EQ (local.tm_hour, 14);
}

TEST (TestEnvironment, SettingsLiveInTheTestsOwnFolder)
{
    vtest::TestSettings settings;
    // Compares addresses: the accessor must return this very object, not another with equal
    // values.
    ASSERT_EQ (getAppProperties(), &settings.app());
    settings.user().setValue ("probe", 5);
    settings.user().saveIfNeeded();
    EXPECT_TRUE (settings.user().getFile().isAChildOf (settings.folder().get()));
}

TEST (ShippedDatabase, IsBuiltAndCopiedOnlyWhenMissing)
{
    ASSERT_TRUE (vtest::shippedDatabase().existsAsFile());
    vtest::TempFolder temp;
    // Nothing in this test creates "sub" before the install.
    auto target = temp.file ("sub/Vindoro.db");
    ASSERT_TRUE (vindoro::installShippedDatabase (vtest::shippedDatabase(), target));
    EXPECT_EQ (target.getSize(), vtest::shippedDatabase().getSize());

    // Four bytes that are no database make an overwrite visible. A target that already exists
    // still counts as success.
    target.replaceWithText ("kept");
    EXPECT_TRUE (vindoro::installShippedDatabase (vtest::shippedDatabase(), target));
    EXPECT_EQ (target.loadFileAsString(), "kept");

    // Without a source the install must fail and leave no target behind.
    EXPECT_FALSE (vindoro::installShippedDatabase (temp.file ("missing.db"), temp.file ("other.db")));
    EXPECT_FALSE (temp.file ("other.db").exists());
}

TEST (Log, LineHasTimeMethodAndMessage)
{
    vtest::LogCapture log;
    vindoro::vlog ("SqlitetoXml::connect", "hello");
    auto lines = log.lines();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].endsWith (" <SqlitetoXml::connect> hello"));
    // juce::Time counts months from 0, so 1 is February, and 20:50 is written as 8:50pm.
    EXPECT_EQ (vindoro::logTimeStamp (juce::Time (2018, 1, 4, 20, 50, 6)), "4 Feb 2018 8:50:06pm");
}

namespace
{
/** Sets an environment variable for one scope and puts the previous value back. */
struct ScopedEnv
{
    ScopedEnv (const char* n, const char* value) : name (n)
    {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv (n))
            previous = old, hadValue = true;
        if (value != nullptr)
            setenv (n, value, 1);
        else
            unsetenv (n);
    }
    ~ScopedEnv()
    {
        if (hadValue)
            setenv (name, previous.c_str(), 1);
        else
            unsetenv (name);
    }
    // Held as a pointer, so the string must outlive this object, as a literal does.
    const char* name;
    std::string previous;
    // Tells a variable that was empty from one that was unset, since previous is empty for both.
    bool hadValue = false;
};
} // namespace

TEST (ConformanceFiles, FoundInTheNamedFolderOrReportedWithTheReason)
{
    vtest::TempFolder folder;
    folder.file ("furs").createDirectory();
    folder.file ("furs/schema.xsd").replaceWithText ("<schema/>");
    // Declared after the folder, so the variable is restored before the folder object goes.
    ScopedEnv dir ("VINDORO_CONFORMANCE_DIR", folder.get().getFullPathName().toRawUTF8());

    const auto present = vtest::findConformanceFile ("furs/schema.xsd");
    EXPECT_TRUE (present.missing.isEmpty());
    EXPECT_EQ (present.file, folder.file ("furs/schema.xsd"));

    const auto absent = vtest::findConformanceFile ("eslog/none.xsd");
    // The expected path is returned even when the file is absent.
    EXPECT_EQ (absent.file, folder.file ("eslog/none.xsd"));
    EXPECT_TRUE (absent.missing.contains ("\"eslog/none.xsd\"")) << absent.missing;
    EXPECT_TRUE (absent.missing.contains (folder.get().getFullPathName())) << absent.missing;
    EXPECT_TRUE (absent.missing.contains ("VINDORO_CONFORMANCE_DIR")) << absent.missing;
}

TEST (ConformanceFiles, ContinuousIntegrationIsToldByTheCIVariable)
{
    struct Case { const char* value; bool ci; };
    for (const auto& c : { Case { "true", true }, Case { "TRUE", true }, Case { "1", true }, Case { "false", false },
                           Case { "", false }, Case { nullptr, false } })
    {
        // Built anew for each case, so the machine's own CI value cannot decide the result.
        ScopedEnv ci ("CI", c.value);
        EXPECT_EQ (vtest::runningInCI(), c.ci) << (c.value != nullptr ? c.value : "(unset)");
    }
}

// The fiscal schema as a test that needs one reaches it: present beside the repository (and in CI,
// where a missing one fails), it is the tax authority's XML schema.
TEST (ConformanceFiles, PublishedFiscalSchemaIsAnXmlSchema)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    const auto root = juce::XmlDocument::parse (schema);
    ASSERT_NE (root, nullptr);
    // Ignoring the prefix lets "xs:schema" and "xsd:schema" both pass.
    EXPECT_EQ (root->getTagNameWithoutNamespace(), "schema");
}
