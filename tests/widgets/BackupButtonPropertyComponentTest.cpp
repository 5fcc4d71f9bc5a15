/*
 * Presses the backup and restore rows against the fixture's database and checks the files, the
 * dialogs and the messages that result. The chooser object supplies the path a user would have
 * picked and records how it was asked; the answerer records each message box. Both must exist
 * before buttonClicked() runs, since the row takes no path or answer from the test directly.
 */
#include "db/DbFixture.h"
#include "support/ChosenFile.h"
#include "widgets/BackupButtonPropertyComponent.h"
#include "widgets/RestoreButtonPropertyComponent.h"
#include "support/ScriptedAnswerer.h"

using dbtest::DbFixture;

TEST_F (DbFixture, BackupRowCopiesToTheChosenFileWithTheDbExtension)
{
    vtest::ScriptedAnswerer answers;
    dbtest::ChosenFile chooser (db.settings().folder().file ("kopija.bak"));
    BackupButtonPropertyComponent row ("Database backup");
    EXPECT_EQ (row.getButtonText(), "Click for database backup");

    SQLtoXml q;
    // The connection has to be open before the backup, or the reconnect checked at the end would
    // prove nothing about the row closing it.
    ASSERT_TRUE (q.ensureConnected());
    vtest::LogCapture log;
    row.buttonClicked();

    const auto written = db.settings().folder().file ("kopija.db");
    EXPECT_EQ (chooser.asked, juce::StringArray ({ "save|Choose a file to save...|*.db" }));
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (contentOf (written), contentOf (db.file()));
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconInformation);
    EXPECT_EQ (answers.asked[0].title, "Database backup");
    EXPECT_EQ (answers.asked[0].message, "Database backuped to " + written.getFullPathName());

    // Drops what was logged so far, so the connection message can come only from the query that
    // follows.
    log.clear();
    EXPECT_EQ (q.sqlQueryInt ("SELECT 1"), 1);
    EXPECT_TRUE (log.contains ("NEW CONNECTION TO DB")); // the copy was taken with the connection closed
}

TEST_F (DbFixture, BackupRowWarnsWhenTheCopyFailsAndDoesNothingWhenCancelled)
{
    vtest::ScriptedAnswerer answers;
    // The parent folder is never created here, so the copy has nowhere to go. The name already
    // ends in .db, which lets the message be compared with the chosen path unchanged.
    dbtest::ChosenFile chooser (db.settings().folder().file ("missing folder/kopija.db"));
    BackupButtonPropertyComponent row ("Database backup");
    row.buttonClicked();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
    EXPECT_EQ (answers.asked[0].message,
               "Problems occured when storing database to " + chooser.file.getFullPathName());

    // An empty File stands for a cancelled dialog; the count staying at 1 shows that no further
    // box appears.
    chooser.file = juce::File();
    row.buttonClicked();
    EXPECT_EQ (answers.asked.size(), 1u);
}

TEST_F (DbFixture, RestoreRowReplacesTheDatabaseOrWarnsAndLeavesItWhole)
{
    run ("INSERT INTO test_log (besedilo) VALUES ('saved')");
    const auto saved = db.settings().folder().file ("saved.db");
    ASSERT_TRUE (SqlitetoXml::backupDatabase (saved));
    // Added after the copy was taken: a restore that did nothing would read back "saved,later"
    // instead of "saved".
    run ("INSERT INTO test_log (besedilo) VALUES ('later')");

    vtest::ScriptedAnswerer answers;
    dbtest::ChosenFile chooser (saved);
    RestoreButtonPropertyComponent row ("Database restore");
    EXPECT_EQ (row.getButtonText(), "Click for database restore");
    row.buttonClicked();
    EXPECT_EQ (chooser.asked, juce::StringArray ({ "load|Choose a file to load...|*.db" }));
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconInformation);
    EXPECT_EQ (answers.asked[0].title, "Database restore");
    EXPECT_EQ (answers.asked[0].message, "Database restored from " + saved.getFullPathName());
    EXPECT_EQ (peek ("SELECT group_concat(besedilo) FROM test_log"), "saved");

    // Taken after the good restore, so the failed one below must leave the file identical to the
    // byte.
    const auto before = vtest::bytesOf (db.file());
    chooser.file = db.settings().folder().file ("gone.db");
    row.buttonClicked();
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[1].icon, vindoro::kIconWarning);
    EXPECT_EQ (answers.asked[1].message, "Problems occured when restoring database from " + chooser.file.getFullPathName());
    EXPECT_EQ (vtest::bytesOf (db.file()), before);
}
