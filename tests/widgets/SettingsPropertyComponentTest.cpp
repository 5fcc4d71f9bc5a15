/*
 * Drives settings rows from an edit to the settings file on disk. A row reads its key when it is
 * built; a later change of its Value arrives through the message loop, is checked, and is then
 * stored, trimmed or replaced by the stored text. For this reason edits to such rows are followed
 * by a pump before the file is read. Message boxes go to a scripted answerer, whose list of
 * questions shows how often and with what text a row spoke up. The last tests feed chooser rows
 * their answers directly and also open and cancel one real dialog.
 */
#include "widgets/FilenameButton.h"
#include "widgets/FolderButton.h"
#include "widgets/PNGFilenameButton.h"
#include "widgets/PNGFilenameButtonPropertyComponent.h"
#include "widgets/PathButton.h"
#include "widgets/SVGFilenameButton.h"
#include "widgets/SVGFilenameButtonPropertyComponent.h"
#include "widgets/SettingsPropertyComponent.h"
#include "widgets/VindorFolderPropertyComponent.h"
#include "widgets/VindorPathPropertyComponent.h"
#include "widgets/VindorText2PropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using wtest::pump;

// A row that refuses texts with a blank, as a validating settings row would.
struct NoBlanksRow : SettingsPropertyComponent
{
    NoBlanksRow (const juce::String& key) : SettingsPropertyComponent (key, false)
    {
        // The editor is built on the base class's Value, so the row and its editor share one text,
        // and a restore made by the base shows in the editor too.
        setEditor (new VindorTextPropertyComponent (value, key, 200, false));
    }
    // A false result makes the base class put the stored text back and show the message below. The
    // count reveals whether that restore is itself checked again.
    bool checkValue (const juce::Value& v) override { ++checks; return ! v.toString().containsChar (' '); }
    juce::String getInvalidValueMessage (const juce::Value&) override { return "presledek ni dovoljen"; }
    int checks = 0;
};

// The test framework builds a new fixture object for each test, so the list of asked messages
// starts empty and the exact counts below hold.
struct SettingsRowsFixture : ::testing::Test
{
    // Re-reads the settings file from disk, as the next start would.
    juce::String storedOnDisk (const juce::String& key)
    {
        // Pending changes are flushed and a second PropertiesFile then reads the file, so the
        // answer cannot come from the memory of the live settings. "<absent>" tells a missing key
        // from an empty stored text.
        settings.user().saveIfNeeded();
        juce::PropertiesFile::Options o;
        juce::PropertiesFile reread (settings.user().getFile(), o);
        return reread.getValue (key, "<absent>");
    }

    juce::File writePng (const juce::String& name)
    {
        juce::Image img (juce::Image::RGB, 4, 4, true);
        auto f = temp.file (name);
        // The stream closes when the function returns, so the caller gets a complete file. A
        // FileOutputStream on an existing file writes at its end, so a name should be used only
        // once in a test.
        juce::FileOutputStream out (f);
        juce::PNGImageFormat().writeImageToStream (img, out);
        return f;
    }

    vtest::TestSettings settings;
    vtest::TempFolder temp;
    vtest::LogCapture log;
    vtest::ScriptedAnswerer answerer;
};
} // namespace

TEST_F (SettingsRowsFixture, OpeningWritesNothingAndEachChangeIsStoredAtOnce)
{
    settings.user().setValue ("tempfolder", "/tmp/old");
    // The preset must be on disk before the snapshot is taken; otherwise its own delayed save
    // would look like a write made by opening the rows.
    settings.user().saveIfNeeded();
    const auto before = settings.user().getFile().loadFileAsString();

    VindorText2PropertyComponent text ("uporabnikdolgoime", "Ime");
    VindorFolderPropertyComponent folder ("tempfolder", "Mapa");
    // Gives change messages caused by construction time to arrive, so a row that stores its value
    // on opening would be caught by the comparison.
    pump (20);
    EXPECT_EQ (settings.user().getFile().loadFileAsString(), before);
    EXPECT_EQ (folder.getValueObject().toString(), "/tmp/old");
    EXPECT_TRUE (log.contains ("value for tempfolder is /tmp/old"));
    EXPECT_TRUE (log.contains ("value for uporabnikdolgoime is "));

    auto* editor = dynamic_cast<juce::TextPropertyComponent*> (text.getEditor());
    ASSERT_NE (editor, nullptr);
    editor->setText ("Janez Novak");
    pump (20);
    EXPECT_EQ (storedOnDisk ("uporabnikdolgoime"), "Janez Novak");
    EXPECT_TRUE (log.contains ("value for uporabnikdolgoime set to Janez Novak"));
    EXPECT_TRUE (answerer.asked.empty());   // no restart needed

    // a path typed by hand into a chooser row is stored without any test
    auto* folderRow = dynamic_cast<FolderButton*> (folder.getEditor());
    ASSERT_NE (folderRow, nullptr);
    folderRow->setText ("/nowhere/at/all");
    pump (20);
    EXPECT_EQ (storedOnDisk ("tempfolder"), "/nowhere/at/all");
}

// The passwords of the register, the tax authority and the e-invoice exchange: the log names the
// key and never the text, and the row shows dots where it shows the text.
TEST_F (SettingsRowsFixture, SecretRowsLogOnlyTheirKeyAndShowDots)
{
    for (const char* key : { "ajpes_password", "furs_password", "eracun_password" })
    {
        SCOPED_TRACE (key);
        // Both texts contain "Geslo-", so one search of the log finds a leak of either. The row's
        // title "Geslo" has no hyphen and cannot match by mistake.
        const juce::String stored = juce::String ("staro&Geslo-") + key;
        const juce::String typed = juce::String ("novo&Geslo-") + key;
        settings.user().setValue (key, stored);
        // Drops what was logged before the row existed, so the search at the end of the round
        // covers this row's opening and its store.
        log.clear();

        VindorText2PropertyComponent row (key, "Geslo");
        row.setSize (300, 25);
        pump (20);
        EXPECT_TRUE (log.contains (juce::String ("value for ") + key));

        auto* shown = wtest::findChild<juce::TextEditor> (row);
        ASSERT_NE (shown, nullptr) << "no text editor in the row";
        // The password character changes only the drawing; getText() still returns the real text.
        EXPECT_EQ (shown->getText(), stored);
        EXPECT_EQ (shown->getPasswordCharacter(), (juce::juce_wchar) 0x2022);
        // A label would paint the password in the clear, so none in the row may hold it.
        EXPECT_EQ (wtest::findChild<juce::Label> (row, [&] (juce::Label& l) { return l.getText().contains ("Geslo-"); }), nullptr);

        // typed and confirmed as a user does it
        shown->setText (typed, false);
        // The text was set without a change notification, so the Return key is what commits it, as
        // it would for a user.
        shown->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (20);
        EXPECT_EQ (storedOnDisk (key), typed);
        EXPECT_TRUE (log.contains (juce::String ("value for ") + key + " set"));

        const auto logText = log.lines().joinIntoString ("\n");
        EXPECT_FALSE (logText.contains ("Geslo-")) << logText;
    }

    // the user name beside them is no secret: its text is logged and shown
    settings.user().setValue ("ajpes_username", "vinar");
    VindorText2PropertyComponent user ("ajpes_username", "Uporabnik");
    EXPECT_TRUE (log.contains ("value for ajpes_username is vinar"));
    EXPECT_NE (dynamic_cast<juce::TextPropertyComponent*> (user.getEditor()), nullptr);
}

// A CA file chosen and then typed over with a blank at its end named no file: the register's log-in
// failed on it with no word of why. A path or folder row stores the path without the blanks around
// it and shows what it stored; a text row keeps what was typed.
TEST_F (SettingsRowsFixture, PathAndFolderRowsStoreThePathWithoutBlanksAroundItTextRowsAsTyped)
{
    const auto ca = temp.file ("cacerts.pem").getFullPathName();
    VindorPathPropertyComponent file ("trusted_certificates_file", "Zaupanja vredni certifikati", false);
    VindorFolderPropertyComponent folder ("xml_ajpes_reply_dir", "Mapa");
    PNGFilenameButtonPropertyComponent picture ("backgroundfile", "Ozadje");
    VindorText2PropertyComponent text ("uporabnikdolgoime", "Ime");
    struct Case
    {
        // Refers to rows declared above through their common base, so one loop can drive four
        // kinds of row.
        SettingsPropertyComponent& row;
        juce::String typed, stored;
    };
    const Case cases[] = {
        { file, ca + " ", ca },
        { folder, "  " + temp.get().getFullPathName() + "\t", temp.get().getFullPathName() },
        { picture, writePng ("les.png").getFullPathName() + "  ", temp.file ("les.png").getFullPathName() },
        { text, "Janez Novak ", "Janez Novak " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row.getSettingKey());
        c.row.getValueObject() = c.typed;
        // The first pump delivers the typed text. Trimming writes a corrected text back into the
        // Value, which is a change of its own, and the second pump delivers that one.
        pump (20);
        pump (20);
        EXPECT_EQ (storedOnDisk (c.row.getSettingKey()), c.stored);
        EXPECT_EQ (c.row.getValueObject().toString(), c.stored);
    }
    // Counts over all four rows: the written-back path must not bring up a second note, and the
    // other three rows ask nothing.
    EXPECT_EQ (answerer.asked.size(), 1u);   // the picture's restart note, once
}

TEST_F (SettingsRowsFixture, RestartSettingsSayWhenTheyTakeEffect)
{
    // The last argument turns the restart note on; the certificate row in the test before passes
    // false and stays silent.
    VindorPathPropertyComponent path ("logofile", "Logo", true);
    path.getValueObject() = "/tmp/logo.png";
    pump (20);
    ASSERT_EQ (answerer.asked.size(), 1u);
    EXPECT_EQ (answerer.asked[0].title, "spremembe nastavitev");
    EXPECT_EQ (answerer.asked[0].message, "changed after restart");
    EXPECT_EQ (answerer.asked[0].icon, vindoro::kIconInformation);
    EXPECT_EQ (storedOnDisk ("logofile"), "/tmp/logo.png");
}

TEST_F (SettingsRowsFixture, RefusedValueKeepsTheStoredOneAndSaysWhy)
{
    settings.user().setValue ("printer", "PDF");
    NoBlanksRow row ("printer");
    row.getValueObject() = "two words";
    // The first pump delivers "two words", which is refused and replaced by "PDF". The replacement
    // is a change too, and the second pump gives it time to be handled.
    pump (20);
    pump (20);

    EXPECT_EQ (storedOnDisk ("printer"), "PDF");
    EXPECT_EQ (row.getValueObject().toString(), "PDF");
    EXPECT_EQ (dynamic_cast<juce::TextPropertyComponent*> (row.getEditor())->getText(), "PDF");
    ASSERT_EQ (answerer.asked.size(), 1u);   // one box, the restore does not ask again
    EXPECT_EQ (answerer.asked[0].title, "spremembe nastavitev");
    EXPECT_EQ (answerer.asked[0].message, "presledek ni dovoljen");
    EXPECT_EQ (answerer.asked[0].icon, vindoro::kIconWarning);
    EXPECT_TRUE (log.contains ("napacna vrednost za printer presledek ni dovoljen"));
    EXPECT_TRUE (log.contains ("value for printer restored to PDF"));
    // The restore must not pass through the normal store path, which would log the key as set.
    EXPECT_FALSE (log.contains ("value for printer set to"));
    // One check for two changes of the Value: the typed text is checked, the restored one is not.
    EXPECT_EQ (row.checks, 1);
}

// The page margins are typed into plain text rows; the print code would lay pages out beyond the
// sheet with a negative one, so the row refuses it with the print settings' own message.
TEST_F (SettingsRowsFixture, MarginRowsRefuseNegativeMarginsOtherTextRowsTakeAnyText)
{
    struct Case { const char* typed; bool accepted; };
    // "-0,5" has a decimal comma: a reading that stops there would get zero and let it pass. "0"
    // marks the edge, the smallest margin accepted.
    const Case cases[] = { { "-1", false }, { "-0,5", false }, { "12", true }, { "10,9", true }, { "0", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Put back before the row is built, because the row reads its setting on construction.
        // Without this, the accepted "12" would be the stored text in the next round.
        settings.user().setValue ("printborderleft", "15");
        answerer.asked.clear();
        VindorText2PropertyComponent margin ("printborderleft", "PrintBorderLeft");
        // Goes through the text editor and not the row's Value, so the refusal is shown to work
        // for text entered in the control.
        dynamic_cast<juce::TextPropertyComponent*> (margin.getEditor())->setText (c.typed);
        pump();
        EXPECT_EQ (storedOnDisk ("printborderleft"), c.accepted ? c.typed : "15");
        EXPECT_EQ (margin.getValueObject().toString(), c.accepted ? c.typed : "15");
        if (c.accepted)
        {
            EXPECT_TRUE (answerer.asked.empty());
            continue;
        }
        ASSERT_EQ (answerer.asked.size(), 1u);
        EXPECT_EQ (answerer.asked[0].message, TRANS ("PrintSettings_margin_negative"));
    }

    // The same row class takes "-1" under another key, so the margin rule hangs on the key and not
    // on the class.
    VindorText2PropertyComponent name ("uporabnikdolgoime", "Ime");
    dynamic_cast<juce::TextPropertyComponent*> (name.getEditor())->setText ("-1");
    pump();
    EXPECT_EQ (storedOnDisk ("uporabnikdolgoime"), "-1");
}

TEST_F (SettingsRowsFixture, StoredValueThatFailsTheCheckCannotStartALoop)
{
    // The stored text itself has a blank. If the restore were checked as well, it would be
    // refused, restored and refused again without end.
    settings.user().setValue ("printer", "bad value");
    NoBlanksRow row ("printer");
    row.getValueObject() = "also bad";
    // Several pumps give a loop time to show itself: each further turn would add another box to
    // the count below.
    for (int i = 0; i < 5; ++i)
        pump (20);
    EXPECT_EQ (answerer.asked.size(), 1u);
    EXPECT_EQ (row.getValueObject().toString(), "bad value");
}

TEST_F (SettingsRowsFixture, EmptyKeyIsNeverWritten)
{
    // The row can still be built and edited without a key; the change is only logged as an error
    // and nothing reaches the settings.
    VindorText2PropertyComponent row ("", "Brez");
    row.getValueObject() = "x";
    pump (20);
    EXPECT_TRUE (log.contains ("ERROR: empty keyword;"));
    EXPECT_FALSE (settings.user().containsKey (""));
}

TEST_F (SettingsRowsFixture, PngRowKeepsOnlyRealPngFilesAndThenAsksForARestart)
{
    settings.user().setValue ("backgroundfile", "/tmp/keep.png");
    PNGFilenameButtonPropertyComponent row ("backgroundfile", "Ozadje");
    auto* chooserRow = dynamic_cast<PNGFilenameButton*> (row.getEditor());
    ASSERT_NE (chooserRow, nullptr);
    EXPECT_EQ (chooserRow->getFilePattern(), "*.png");

    auto notPng = temp.file ("fake.png");
    notPng.replaceWithText ("not a picture");
    // Hands the row a file as if the dialog had returned it. The name fits "*.png", so only the
    // content can give it away.
    chooserRow->chooserAnswered (notPng);
    pump (20);
    ASSERT_EQ (answerer.asked.size(), 1u);
    EXPECT_EQ (answerer.asked[0].title, "Napaka");
    EXPECT_EQ (answerer.asked[0].message, "Izbrana datoteka ne ustreza.");
    EXPECT_EQ (storedOnDisk ("backgroundfile"), "/tmp/keep.png");
    EXPECT_TRUE (log.contains ("loading PNG file:" + notPng.getFullPathName()));

    chooserRow->chooserAnswered (temp.file ("missing.png"));
    pump (20);
    // The list grows through the whole test: first the wrong content, then the missing file, then
    // the restart note for the good picture. The ASSERT on the size guards the index that follows.
    ASSERT_EQ (answerer.asked.size(), 2u);
    EXPECT_EQ (answerer.asked[1].message, "Izbrana datoteka ne obstaja.");

    const auto good = writePng ("good.png");
    chooserRow->chooserAnswered (good);
    pump (20);
    // An accepted file replaces the stored path, whereas the two refused ones left "/tmp/keep.png"
    // in place.
    EXPECT_EQ (storedOnDisk ("backgroundfile"), good.getFullPathName());
    EXPECT_EQ (chooserRow->getText(), good.getFullPathName());
    ASSERT_EQ (answerer.asked.size(), 3u);
    EXPECT_EQ (answerer.asked[2].message, "changed after restart");

    chooserRow->chooserAnswered (juce::File());   // a cancelled chooser changes nothing
    pump (20);
    EXPECT_EQ (answerer.asked.size(), 3u);
}

TEST_F (SettingsRowsFixture, SvgRowKeepsDrawingsAndRefusesOtherFiles)
{
    SVGFilenameButtonPropertyComponent row ("logofile", "Logo");
    auto* chooserRow = dynamic_cast<SVGFilenameButton*> (row.getEditor());
    ASSERT_NE (chooserRow, nullptr);
    // The test of a name shows its own message box when it refuses, so this call already adds the
    // one entry counted at the end.
    EXPECT_FALSE (chooserRow->testChosenFilename (temp.get().getFullPathName()));   // a folder
    EXPECT_EQ (answerer.asked.back().message, "Izbrana datoteka ne obstaja.");

    auto svg = temp.file ("logo.svg");
    svg.replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                         "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>");
    chooserRow->chooserAnswered (svg);
    pump (20);
    EXPECT_EQ (storedOnDisk ("logofile"), svg.getFullPathName());
    EXPECT_TRUE (log.contains ("loading SVG file:" + svg.getFullPathName()));
    // The one box is the folder's refusal above. The same key brings a restart note in the path
    // row built with true, so the note depends on the row and not on the setting.
    EXPECT_EQ (answerer.asked.size(), 1u);   // no restart notice for this row
}

TEST_F (SettingsRowsFixture, ChoosersStartWhereTheTextPointsAndOfferTheRightKind)
{
    juce::Value v;
    FilenameButton plain (v, "Datoteka", "*.txt");
    // An empty text points nowhere, so the chooser falls back to the home folder.
    EXPECT_EQ (plain.getStartLocation(), juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    v = "/tmp/x.txt";
    EXPECT_EQ (plain.getStartLocation(), juce::File ("/tmp/x.txt"));
    EXPECT_FALSE (plain.testChosenFilename (""));
    EXPECT_EQ (answerer.asked.back().message, "Izbrana datoteka ne ustreza.");

    juce::Value folderValue (temp.get().getFullPathName());
    // Both buttons sit on the same Value, so a choice made in one is the starting text of the
    // other.
    FolderButton folder (folderValue, "Mapa", 0.1);
    PathButton path (folderValue, "Pot", 0.1);
    EXPECT_EQ (folder.getButton().getButtonText(), "...");
    EXPECT_TRUE (folder.getButton().getTriggeredOnMouseDown());

    // Called directly in place of a click. It returns while the chooser is still open, and the
    // pump below lets the dialog come up as the modal component.
    folder.buttonClicked();
    ASSERT_NE (folder.getActiveChooser(), nullptr);
    pump (20);
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);   // the framework's own dialog, not the system's
    // Zero is the result of a cancelled dialog. The answer reaches the row through the message
    // loop, hence the pump before the Value is compared.
    dialog->exitModalState (0);
    pump (20);
    EXPECT_EQ (folderValue.toString(), temp.get().getFullPathName());   // cancelled: unchanged

    // An accepted answer is written to the Value within the call, so no pump is needed before
    // reading it.
    path.chooserAnswered (temp.file ("a.txt"));
    EXPECT_EQ (folderValue.toString(), temp.file ("a.txt").getFullPathName());
}
