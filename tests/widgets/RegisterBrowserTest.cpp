// A soft delete whose save fails, on real registers in their windows under Xvfb, in Slovenian: the
// file refuses every UPDATE of the table (a trigger), the person confirms Delete, and the shared
// register code must take the marks back, show and log the refusal and leave the file as it was;
// with the fault gone the same Delete switches the row off.
#include "cellar/gui/PregledBazeSorta.h"
#include "db/SQLtoXml.h"
#include "partners/gui/PartnerWindows.h"
#include "partners/gui/PregledBazeDrzava.h"
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "vat/gui/PregledBazeDDV.h"

#include <functional>

namespace
{
using namespace ptest;

constexpr const char* kRefusal = "vrstica je zaklenjena";

struct Case
{
    const char* name;
    const char* table;
    const char* nameColumn;   // the column the rows are found and named by
    const char* rowName;      // the row deleted
    int id;                   // its key in the file
    const char* logName;      // where the register logs the failure
    std::function<RegisterBrowser*()> open;
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

class RegisterDeleteFailure : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        opener.setSize (400, 300);
        opener.addButton (TRANS ("Close"), ButtonCode::cancel);
        opener.addButton (TRANS ("Edit"), ButtonCode::edit);
        opener.addButton (TRANS ("Delete"), ButtonCode::remove);
        opener.addButton (TRANS ("Insert"), ButtonCode::insert);
    }

    void TearDown() override
    {
        closeAllWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    juce::String value (const juce::String& sql) { return vtest::valueOf (database.file(), sql); }

    int rowNamed (PregledBaze& browser) { return columnOf (browser, GetParam().nameColumn).indexOf (utf8 (GetParam().rowName)); }

    vtest::FreshDatabase database;
    vtest::ScriptedAnswerer answers;
    vtest::LogCapture log;
    wtest::RecordingOpener opener;
};
} // namespace

TEST_P (RegisterDeleteFailure, ARefusedSwitchOffLeavesRowsAndFileAsTheyWereUntilTheFaultIsGone)
{
    const auto& c = GetParam();
    const juce::String table (c.table);
    const auto where = " FROM " + table + " WHERE id=" + juce::String (c.id);
    const auto tableBefore = vtest::dumpTables (database.file(), { table });
    ASSERT_EQ (value ("SELECT active" + where), "1");
    ASSERT_TRUE (vtest::execOn (database.file(), "CREATE TRIGGER keep_rows BEFORE UPDATE ON " + table
                                                     + " BEGIN SELECT RAISE(ABORT, '" + kRefusal + "'); END"));

    auto* browser = c.open();
    auto* window = VindorWindow::launchNormal (table, browser, &opener, &opener);
    opener.currentChild = window;
    window->setSize (700, 400);
    pump (100);
    const int shown = browser->getNumRows();
    const int row = rowNamed (*browser);
    ASSERT_GE (row, 0);
    clickRow (*browser, row);
    ASSERT_EQ (browser->getSelectedRow(), browser->rowAt (row));

    answers.then (1);   // yes, delete
    answers.then (0);   // the refusal: go back to fix it
    press (window, TRANS ("Delete"));

    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_TRUE (answers.asked[0].message.contains ("'" + utf8 (c.rowName) + "'")) << answers.asked[0].message;
    EXPECT_TRUE (answers.asked[1].message.startsWith (TRANS ("Error occured: "))) << answers.asked[1].message;
    EXPECT_TRUE (answers.asked[1].message.contains (kRefusal)) << answers.asked[1].message;
    EXPECT_TRUE (log.contains (juce::String ("<") + c.logName + "::deleteAction> ERROR: ")) << c.logName;
    EXPECT_TRUE (log.contains (kRefusal));

    // The window stays with every row listed and none marked; the file is as it was.
    EXPECT_EQ (opener.currentChild.get(), window);
    EXPECT_EQ (browser->getNumRows(), shown);
    EXPECT_EQ (rowNamed (*browser), row);
    for (int i = 0; auto* r = browser->rowAt (i); ++i)
        EXPECT_FALSE (SQLtoXml::isDeleted (r)) << i;
    EXPECT_EQ (vtest::dumpTables (database.file(), { table }), tableBefore);

    ASSERT_TRUE (vtest::execOn (database.file(), "DROP TRIGGER keep_rows"));
    if (browser->getSelectedRow() != browser->rowAt (rowNamed (*browser)))
        clickRow (*browser, rowNamed (*browser));
    answers.then (1);
    press (window, TRANS ("Delete"));
    ASSERT_EQ (answers.asked.size(), 3u);   // asked, and no refusal this time
    EXPECT_EQ (value ("SELECT active" + where), "0");
    EXPECT_EQ (value ("SELECT count(*)" + where), "1");   // switched off, not removed
    EXPECT_EQ (rowNamed (*browser), -1);
    EXPECT_EQ (browser->getNumRows(), shown - 1);
}

INSTANTIATE_TEST_SUITE_P (
    CodeTables, RegisterDeleteFailure,
    ::testing::Values (Case { "countries", "drzava", "ime", "HRVAŠKA", 92, "PregledBazeDrzava", [] { return new PregledBazeDrzava (true); } },
                       Case { "varieties", "sorta", "sorta", "Rdeče", 2, "PregledBazeSorta", [] { return new PregledBazeSorta (1); } },
                       Case { "vatRates", "ddv", "opis", "Oprostitve", 12, "PregledBazeDDV", [] { return new PregledBazeDDV (true); } }),
    [] (const ::testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });
