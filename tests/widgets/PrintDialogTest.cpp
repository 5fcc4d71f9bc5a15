// The print dialog under Xvfb: its rows by flags, the choices remembered per prefix, Preview and
// Print through the requester (and the framework's print loop), typed numbers refused, and a
// window's Print button opening it as the window's modal child.
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "widgets/PrintDialog.h"
#include "print/myPrint.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/PreviewCatcher.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

#include <gtest/gtest.h>

namespace
{
/** A window that records what it was asked to print. */
struct RecordingRequester : VindorWindowAction
{
    // Both Preview and Print of the dialog arrive here; the preview setting tells them apart.
    bool printAction (VindorPrintSettings* settings) override
    {
        previews.add ((bool) settings->getValue ("preview").getValue());
        copies.add ((int) settings->getValue ("ncopies").getValue());
        return answer;
    }
    using VindorWindowAction::printAction;
    juce::Array<bool> previews;
    juce::Array<int> copies;
    // What printAction reports back; set to false to play a print that failed.
    bool answer = true;
};

/** A window with two pages of text, printed through the framework's own print loop. */
struct TwoPageWindow : VindorWindowAction
{
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings&, myPrint* output, int) override
    {
        juce::Font font (12.0f);
        for (int page = 0; page < 2; ++page)
        {
            // The first page needs no announcement. Without an output the same steps run but no
            // page is started, so output must be checked before use.
            if (page > 0 && output != nullptr)
                output->newPage (page);
            // Each page starts again from the whole area, in a copy shared by the title and the
            // text.
            auto free = area;
            printer.printTitle (output, font, free, &printer, "Stran " + juce::String (page + 1));
            // Set anew so that the body text has its size whatever the title did with the font.
            font = juce::Font (12.0f);
            printer.printText (output, font, free, &printer, "Vsebina strani", juce::Justification::left, true);
        }
        return 2;
    }
};

// Answers modal questions in place of a person for as long as it lives. The destructor sets the
// answerer to null and does not bring back an earlier one, so two of them must not overlap.
struct RecordingAnswerer : vindoro::ModalAnswerer
{
    RecordingAnswerer() { vindoro::setModalAnswerer (this); }
    ~RecordingAnswerer() override { vindoro::setModalAnswerer (nullptr); }
    int answer (const vindoro::ModalQuestion& q) override
    {
        messages.add (q.message);
        // Takes the first button, or the escape result when there are none, because front() needs
        // a list that is not empty.
        return q.buttons.empty() ? q.escapeResult : q.buttons.front().result;
    }
    juce::StringArray messages;
};

juce::StringArray rowNames (PrintDialog& d)
{
    juce::StringArray names;
    for (auto* row : d.getRows())
        names.add (row->getName());
    return names;
}
} // namespace

TEST (PrintDialogTest, FlagsChooseTheRowsInTheirOrder)
{
    vtest::TestSettings settings;
    struct Case
    {
        int flags;
        const char* rows;
    };
    // The flags are bits. 0 and 3 give just the two rows that are always there; 15 adds paper and
    // language. 95 is 15 + 16 + 64 and adds PrintDobavnica and PrintFontSizeNotes, and 143 is 15 +
    // 128 and adds PrintZbirnik.
    const Case cases[] = {
        { 15, "Select Paper|NumberOfCopies|change language|PrintDestination" },
        { 0, "NumberOfCopies|PrintDestination" },
        { 3, "NumberOfCopies|PrintDestination" },
        { 95, "Select Paper|NumberOfCopies|PrintDobavnica|change language|PrintFontSizeNotes|PrintDestination" },
        { 143, "Select Paper|NumberOfCopies|change language|PrintZbirnik|PrintDestination" },
    };
    for (const auto& c : cases)
    {
        RecordingRequester window;
        // Has to exist before the dialog, since the line looked for is logged while the dialog is
        // built.
        vtest::LogCapture log;
        PrintDialog dialog (&window, c.flags, "printdialog");
        EXPECT_EQ (rowNames (dialog).joinIntoString ("|"), c.rows) << c.flags;
        EXPECT_TRUE (log.contains ("property not existing or not on dialog:headerlines"));
        EXPECT_EQ (dialog.getWidth(), 500);
        EXPECT_EQ (dialog.getHeight(), 400);
    }
}

TEST (PrintDialogTest, RowsAreBoundToTheSettingsAndShowTheDefaults)
{
    vtest::TestSettings settings;
    RecordingRequester window;
    PrintDialog dialog (&window, 143, "printdialog");
    auto& s = dialog.getSettings();
    EXPECT_EQ ((int) s.getValue ("papersize").getValue(), 0);
    EXPECT_EQ ((int) s.getValue ("ncopies").getValue(), 1);
    EXPECT_EQ ((int) s.getValue ("lang").getValue(), 0);

    // With flags 143 the rows are paper 0, copies 1, language 2, summary 3 and destination 4.
    auto* copies = dynamic_cast<juce::TextPropertyComponent*> (dialog.getRows()[1]);
    ASSERT_NE (copies, nullptr);
    EXPECT_EQ (copies->getText(), "1");
    // The row is bound to the value of the setting, so the new text is there at once, without
    // running the message loop.
    copies->setText ("4");
    EXPECT_EQ (s.getValue ("ncopies").getValue().toString(), "4");

    auto* summary = dynamic_cast<juce::BooleanPropertyComponent*> (dialog.getRows()[3]);
    ASSERT_NE (summary, nullptr);
    auto* toggle = wtest::findChild<juce::ToggleButton> (*summary);
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getButtonText(), "PrintZbirnikText");

    // One look at the rows.
    dialog.setSize (500, 200);
    juce::Image image (juce::Image::ARGB, 500, 200, true);
    {
        // The graphics context has a block of its own so that it is done with the image before the
        // image is written.
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        dialog.paintEntireComponent (g, true);
    }
    // The picture is for a person to look at; nothing is compared with it.
    wtest::writePng (image, "/tmp/vindoro-printdialog.png");
}

TEST (PrintDialogTest, ChoicesAreStoredPerPrefixEvenWhenCancelled)
{
    vtest::TestSettings settings;
    RecordingRequester window;
    {
        // The block destroys this dialog before the next one is built, so the 2 found later can
        // come from nowhere but the stored settings.
        PrintDialog dialog (&window, 15, "PrintDialogOpomin");
        dialog.getSettings().getValue ("ncopies") = 2;
        EXPECT_TRUE (dialog.cancelAction());
        EXPECT_TRUE (dialog.doneFlag);
        // The dialog stands here without a window, so the test makes the closing call itself.
        dialog.prepareToClose();
    }
    EXPECT_TRUE (window.previews.isEmpty()) << "cancel prints nothing";
    PrintDialog same (&window, 15, "PrintDialogOpomin");
    EXPECT_EQ ((int) same.getSettings().getValue ("ncopies").getValue(), 2);
    // Another prefix has its own stored values, so the default of one copy shows.
    PrintDialog other (&window, 15, "printblagajna");
    EXPECT_EQ ((int) other.getSettings().getValue ("ncopies").getValue(), 1);
}

TEST (PrintDialogTest, PreviewKeepsTheDialogOpenAndPrintClosesItOnSuccess)
{
    vtest::TestSettings settings;
    RecordingRequester window;
    PrintDialog dialog (&window, 15, "printdialog");
    EXPECT_TRUE (dialog.previewAction());
    EXPECT_FALSE (dialog.doneFlag);
    EXPECT_TRUE (dialog.printAction());
    EXPECT_TRUE (dialog.doneFlag);
    // The window was asked twice, first with the preview flag set and then without it.
    EXPECT_EQ (window.previews, juce::Array<bool> ({ true, false }));

    // doneFlag is still true from the print that succeeded, so finding it false afterwards shows
    // that a failed print sets it back.
    window.answer = false;
    EXPECT_FALSE (dialog.printAction());
    EXPECT_FALSE (dialog.doneFlag) << "a failed print leaves the dialog open";

    // With no window to print through, both actions return false.
    PrintDialog orphan (nullptr, 15, "printdialog");
    EXPECT_FALSE (orphan.previewAction());
    EXPECT_FALSE (orphan.printAction());
}

TEST (PrintDialogTest, TypedValuesThatCannotPrintAreRefusedWithAMessage)
{
    vtest::TestSettings settings;
    RecordingAnswerer person;
    RecordingRequester window;
    // 79 is 15 + 64: the usual four rows and the font size of the notes, which stands at index 3
    // before the destination.
    PrintDialog dialog (&window, 79, "printdialog");
    auto* copies = dynamic_cast<juce::TextPropertyComponent*> (dialog.getRows()[1]);
    ASSERT_NE (copies, nullptr);

    // A valid number first. 3 differs from the default 1, so the refusals below show that the last
    // good value returns and not the default.
    copies->setText ("3");
    // The check answers through the message loop, so it has to run before the messages are looked
    // at.
    wtest::pump (60);
    EXPECT_TRUE (person.messages.isEmpty());

    // 0 and 100 are out of range, -1 is negative and abc is no number. Each gives one message and
    // leaves 3 in the settings.
    for (auto typed : { "0", "100", "abc", "-1" })
    {
        person.messages.clear();
        copies->setText (typed);
        wtest::pump (60);
        EXPECT_EQ (person.messages, juce::StringArray (TRANS ("PrintSettings_ncopies_range"))) << typed;
        EXPECT_EQ (dialog.getSettings().getValue ("ncopies").getValue().toString(), "3") << typed;
    }

    auto* notesFont = dynamic_cast<juce::TextPropertyComponent*> (dialog.getRows()[3]);
    ASSERT_NE (notesFont, nullptr);
    ASSERT_EQ (notesFont->getName(), "PrintFontSizeNotes");
    person.messages.clear();
    notesFont->setText ("0");
    wtest::pump (60);
    EXPECT_EQ (person.messages, juce::StringArray (TRANS ("PrintSettings_fontsize_positive")));
    // No other size was typed before, so the value left after the refusal is the default of 10.
    EXPECT_EQ ((double) dialog.getSettings().getValue ("fontsizenotes").getValue(), 10.0);

    EXPECT_TRUE (dialog.printAction());
    // What reaches the window is the last accepted number, not any of the refused texts.
    EXPECT_EQ (window.copies.getLast(), 3);
}

TEST (PrintDialogTest, PreviewFromTheDialogOpensTheDocumentOfTheWindow)
{
    vtest::TestSettings settings;
    vtest::TempFolder temp;
    // The preview document is written to this folder, under the printname set below with .ps
    // added.
    settings.user().setValue ("tempfolder", temp.get().getFullPathName());
    vtest::PreviewCatcher opener;
    TwoPageWindow window;
    PrintDialog dialog (&window, 15, "printdialog");
    dialog.getSettings().getValue ("printname") = "dialogpreview";
    dialog.getSettings().getValue ("ncopies") = 2;
    ASSERT_TRUE (dialog.previewAction());
    // Stops the test when nothing was opened, since the next lines read the first entry.
    ASSERT_EQ (opener.opened.size(), 1);
    const juce::String ps = opener.opened[0].loadFileAsString();
    EXPECT_EQ (opener.opened[0], temp.file ("dialogpreview.ps"));
    // Copies are written out as pages of their own: 2 pages times 2 copies make 4, and there is no
    // fifth.
    EXPECT_TRUE (ps.contains ("%%Pages: 4\n")) << "two pages, two copies";
    EXPECT_TRUE (ps.contains ("%%Page: 4 4\n"));
    EXPECT_FALSE (ps.contains ("%%Page: 5 5\n"));

    // The page comments are just text, so the document is also rendered to see that it really
    // yields four pages.
    const auto pages = vtest::renderPages (temp.file ("dialogpreview.ps"), temp.get(), "p", 30);
    EXPECT_EQ (pages.size(), 4);
}

TEST (PrintDialogTest, PrintFromTheDialogReachesTheCupsQueue)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    // A skip inside the helper ends the helper alone, so the test has to return by itself.
    if (pdfFolder == juce::File())
        return;
    vtest::TestSettings settings;
    TwoPageWindow window;
    // The stored printer does not exist, so the job can arrive only through the destination chosen
    // in the dialog.
    settings.user().setValue ("printer", "NoSuchQueue");
    PrintDialog dialog (&window, 15, "printdialog");
    auto* destination = dynamic_cast<juce::ChoicePropertyComponent*> (dialog.getRows().getLast());
    ASSERT_NE (destination, nullptr);
    const juce::String queue = vtest::cupsTestQueue();
    EXPECT_TRUE (destination->getChoices().contains (queue)) << "the dialog lists the scheduler's destinations";
    auto* combo = wtest::findChild<juce::ComboBox> (*destination);
    ASSERT_NE (combo, nullptr);
    // Notifies synchronously, because the setting is read in the very next statement.
    combo->setSelectedItemIndex (destination->getChoices().indexOf (queue), juce::sendNotificationSync);
    EXPECT_EQ (dialog.getSettings().getString ("printer"), queue);
    // A title with a fresh UUID keeps a PDF of an earlier run from being taken for this one.
    const juce::String title = "dialog-" + juce::Uuid().toString();
    dialog.getSettings().getValue ("title") = title;
    ASSERT_TRUE (dialog.printAction()) << "the dialog's destination wins over the setting";
    dialog.prepareToClose();
    // Choices are stored under the prefix of the dialog, a colon and the name of the setting.
    EXPECT_EQ (settings.user().getValue ("printdialog:printer"), queue);

    // The queue works on its own time, so the file has to be waited for.
    const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
    ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of this job";
    vtest::TempFolder temp;
    // Two pages in the default single copy.
    EXPECT_EQ (vtest::renderPages (pdf, temp.get(), "p", 20).size(), 2);
}

namespace
{
/** A printing window: its Print button opens the print dialog, which prints through it. */
class PrintingContent : public wtest::OpenerContent
{
public:
    using OpenerContent::OpenerContent;
    // Reached from the Print button, without settings: it opens the dialog and prints nothing yet.
    // The overload with settings is the one the dialog calls back.
    bool printAction() override
    {
        openPrintDialog (*this, this, PrintDialog::kFlagLanguage, "test");
        return true;
    }
    bool printAction (VindorPrintSettings* s) override
    {
        // Counted before the base class prints, so a failed print counts as well.
        ++prints;
        return VindorWindowAction::printAction (s);
    }
    int prints = 0;
};

TEST (VindorWindowSetupPrint, PrintButtonOpensTheModalPrintDialogThatPrintsThroughTheWindow)
{
    vtest::TestSettings settings;
    settings.user().setValue ("tempfolder", settings.folder().get().getFullPathName());
    vtest::PreviewCatcher catcher;
    wtest::RecordingOpener mainOpener;
    mainOpener.addButton ("Print", 8);
    mainOpener.addButton ("Close", 0);
    auto* content = new PrintingContent (nullptr, "tiskanje");
    auto* window = VindorWindow::launchNormal ("Porocilo", content, &mainOpener, &mainOpener);
    wtest::pump();

    window->getButton (1)->triggerClick(); // Print
    // triggerClick posts the click, so nothing happens until the message loop has run. The same
    // holds for the clicks below.
    wtest::pump();
    auto* dialog = getPrintDialog (*content);
    ASSERT_NE (dialog, nullptr);
    auto* dialogWindow = dynamic_cast<VindorWindow*> (content->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    EXPECT_EQ (dialogWindow->getName(), TRANS ("Print"));
    EXPECT_TRUE (dialogWindow->isCurrentlyModal());
    ASSERT_EQ (dialogWindow->getButtonBar()->getNumButtons(), 3);
    // Print, Preview and Cancel carry the commands 8, 9 and 0.
    EXPECT_EQ (dialogWindow->getButton (0)->getCommandID(), 8);
    EXPECT_EQ (dialogWindow->getButton (1)->getCommandID(), 9);
    EXPECT_EQ (dialogWindow->getButton (2)->getCommandID(), 0);
    EXPECT_EQ (content->getChildWindows().size(), 1);

    dialogWindow->getButton (1)->triggerClick(); // Preview
    wtest::pump();
    // A preview goes through the same printAction of the window as a print, so it raises the
    // count.
    EXPECT_EQ (content->prints, 1);
    EXPECT_EQ (catcher.opened.size(), 1);
    EXPECT_TRUE (dialogWindow->isCurrentlyModal()) << "a preview leaves the dialog open";

    dialogWindow->getButton (2)->triggerClick(); // Cancel
    wtest::pump();
    // Cancel closes the dialog and gives the window its one answer. After that neither the child
    // window nor a modal component is left.
    EXPECT_EQ (content->answers, 1);
    EXPECT_EQ (content->currentChild.get(), nullptr);
    EXPECT_EQ (getPrintDialog (*content), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // The window is closed and the loop run while the opener, the catcher and the settings still
    // exist.
    window->closeKW();
    wtest::pump();
}
} // namespace
