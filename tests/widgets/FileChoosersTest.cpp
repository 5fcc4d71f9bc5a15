// The program's file choosers as a person meets them, under Xvfb in Slovenian, opened by a click
// or by the road that asks for a file: each starts in the home folder, or in the folder where a
// file was last chosen in any of them, never in the folder the program was started from; its
// name field takes typing under a label drawn whole, or there is none (the chooser of several
// files, whose field could only list the picks). Their pictures go to /tmp for a look.
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/XInput.h"
#include "widgets/BackupButtonPropertyComponent.h"
#include "widgets/DatabaseFileChooser.h"
#include "widgets/FilenameButton.h"
#include "widgets/FolderButton.h"
#include "widgets/PregledBaze.h"
#include "widgets/RestoreButtonPropertyComponent.h"

#include <gtest/gtest.h>

namespace
{
/** What a person finds in the chooser that opens and does there: where it stands, what its name
    field does with a click and typed keys; then, with `pick` set, a click on that file of the list
    and on the chooser's own button, else the chooser closed unanswered. */
struct Person : juce::Timer
{
    Person() { startTimer (20); }

    void timerCallback() override
    {
        auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        if (dialog == nullptr)
            return;
        stopTimer();
        auto* browser = wtest::findChild<juce::FileBrowserComponent> (*dialog);
        if (browser == nullptr)
        {
            dialog->exitModalState (0);
            return;
        }
        root = browser->getRoot();
        if (picture.isNotEmpty())
            wtest::writePng (wtest::snapshot (*dialog), picture);
        auto* name = wtest::findChild<juce::TextEditor> (*browser, [] (juce::TextEditor& t)
                                                         { return t.isShowing() && t.findParentComponentOfClass<juce::ComboBox>() == nullptr; });
        if (name == nullptr)
            nameField = "none";
        else
        {
            // Its label is drawn whole ("datoteka:", not "dat...").
            if (auto* label = wtest::findChild<juce::Label> (*browser, [name] (juce::Label& l) { return l.getAttachedComponent() == name; }))
                labelShown = label->getFont().getStringWidth (label->getText()) + label->getBorderSize().getLeftAndRight() <= label->getWidth()
                                 ? label->getText()
                                 : label->getText() + " cut to " + juce::String (label->getWidth()) + " px";
            // The click and the keys go through the server, as a person's do, once the chooser
            // holds the server's keyboard: the program then hears the chooser's activation before
            // them, however late a loaded machine lets it read its events.
            wtest::waitFor ([dialog]
            {
                auto* peer = dialog->getPeer();
                if (peer == nullptr)
                    return false;
                peer->grabFocus();
                return peer->isFocused();
            });
            wtest::xClickAt (*name, name->getLocalBounds().getCentre());
            wtest::xType ("kopija");
            wtest::waitFor ([name] { return name->getText() == "kopija"; });
            nameField = name->getText() == "kopija" ? juce::String ("takes typing") : "shows \"" + name->getText() + "\" after typing";
        }
        if (pick != juce::File())
            choose (*dialog, *browser);
        if (dialog->isCurrentlyModal())
            dialog->exitModalState (0);
        seen = true;
    }

    /** A click on the file's row (its folder shown first), then on the button that takes it. */
    void choose (juce::FileChooserDialogBox& dialog, juce::FileBrowserComponent& browser)
    {
        browser.setRoot (pick.getParentDirectory());
        auto* list = dynamic_cast<juce::FileListComponent*> (browser.getDisplayComponent());
        if (list == nullptr)
            return;
        auto& contents = list->directoryContentsList;
        int row = -1;
        wtest::waitFor ([&]
        {
            for (int i = 0; i < contents.getNumFiles(); ++i)
                if (contents.getFile (i) == pick)
                    row = i;
            return row >= 0;
        });
        if (row < 0)
            return;
        list->updateContent();
        wtest::clickAt (*list, list->getRowPosition (row, true).getCentre());
        if (auto* take = wtest::findChild<juce::TextButton> (dialog, [&] (juce::TextButton& b)
                                                             { return b.getButtonText() == browser.getActionVerb(); }))
            wtest::clickOn (*take);
    }

    juce::File pick;
    juce::String picture;   // where the chooser's picture goes, if anywhere
    juce::File root;
    juce::String nameField = "no chooser";
    juce::String labelShown;
    bool seen = false;
};

class FileChoosers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        window.setSize (600, 200);
        window.addToDesktop (0);
        window.setVisible (true);
        for (auto* row : std::initializer_list<juce::Component*> { &fileRow, &folderRow, &backupRow, &restoreRow })
            window.addAndMakeVisible (row);
        fileRow.setBounds (0, 0, 600, 25);
        folderRow.setBounds (0, 30, 600, 25);
        backupRow.setBounds (0, 60, 600, 25);
        restoreRow.setBounds (0, 90, 600, 25);
        statements.file ("izpisek.xml").create();
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        wtest::pump();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** Opens the chooser of a road with a person in it: what the person found, and the files the
        road was given. */
    struct Visit
    {
        juce::File root;
        juce::String nameField, labelShown;
        juce::Array<juce::File> chosen;
    };
    Visit visit (const juce::String& road, const juce::File& pick = {}, const juce::String& picture = {})
    {
        Person person;
        person.pick = pick;
        person.picture = picture;
        Visit v;
        if (road == "import")
            v.chosen = DatabaseFileChooser::get().chooseFilesToLoad (TRANS ("Choose a file ..."), "*");
        else if (road == "export")
        {
            static const TableColumnSpec spec ("stranka_", { { "ime", CellType::text, 20 } }, { "id" });
            PregledBaze parties ("SELECT id, ime FROM stranka", false, spec);
            parties.exportAction();
        }
        else
        {
            juce::Component& row = road == "file row" ? static_cast<juce::Component&> (fileRow)
                                  : road == "folder row" ? static_cast<juce::Component&> (folderRow)
                                  : road == "backup" ? static_cast<juce::Component&> (backupRow)
                                                     : static_cast<juce::Component&> (restoreRow);
            if (auto* button = wtest::findChild<juce::TextButton> (row))
                wtest::clickOn (*button);
        }
        wtest::waitFor ([&] { return person.seen && juce::Component::getCurrentlyModalComponent() == nullptr; });
        v.root = person.root;
        v.nameField = person.nameField;
        v.labelShown = person.labelShown;
        return v;
    }

    vtest::FreshDatabase db;
    vtest::ScriptedAnswerer answers;
    vtest::TempFolder statements;
    juce::Value fileValue, folderValue;
    FilenameButton fileRow { fileValue, "Datoteka", "*" };
    FolderButton folderRow { folderValue, "Mapa", 0.1 };
    BackupButtonPropertyComponent backupRow { "Varnostna kopija" };
    RestoreButtonPropertyComponent restoreRow { "Obnova" };
    juce::Component window;
};
} // namespace

TEST_F (FileChoosers, EveryChooserStartsAtHomeOrWhereAFileWasLastChosenAndItsNameFieldTakesTypingOrIsNone)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_NE (home, juce::File::getCurrentWorkingDirectory()) << "the test cannot tell the two folders apart";
    struct Road { const char* name; const char* nameField; const char* label; };
    const Road roads[] = { { "import", "none", "" },
                           { "export", "takes typing", "datoteka:" },
                           { "backup", "takes typing", "datoteka:" },
                           { "restore", "takes typing", "datoteka:" },
                           { "file row", "takes typing", "datoteka:" },
                           { "folder row", "takes typing", "mapa:" } };

    // Nothing chosen yet: the home folder.
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        const auto v = visit (road.name, {}, "/tmp/vindoro-chooser-" + juce::String (road.name).replace (" ", "-") + ".png");
        EXPECT_EQ (v.root.getFullPathName(), home.getFullPathName());
        EXPECT_EQ (v.nameField, juce::String (road.nameField));
        EXPECT_EQ (v.labelShown, juce::String (road.label));
        EXPECT_TRUE (v.chosen.isEmpty()) << "a closed chooser gives nothing";
    }

    // A statement taken from its folder by the import: every chooser opens there next, also after
    // a chooser closed unanswered.
    const auto statement = statements.file ("izpisek.xml");
    const auto picked = visit ("import", statement);
    ASSERT_EQ (picked.chosen.size(), 1);
    EXPECT_EQ (picked.chosen[0].getFullPathName(), statement.getFullPathName());
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        EXPECT_EQ (visit (road.name).root.getFullPathName(), statements.get().getFullPathName());
    }
    EXPECT_TRUE (answers.asked.empty()) << answers.asked.front().message;
}
