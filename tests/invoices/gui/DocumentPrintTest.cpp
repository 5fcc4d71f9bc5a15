// Printing a document from its window: the print dialog by kind with its title, the job of copies
// and delivery notes in the chosen language, the copy counter of an issued invoice raised only by a
// job that went out, the window's memory when it closes and its title; then real prints on the test
// PDF queue and the whole walk under Xvfb, each page rendered to PNG for a look by eye.
#include "core/Globals.h"
#include "core/VindorLanguage.h"
#include "db/DbTransaction.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "invoices/DocumentSaving.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/RacunStatus.h"
#include "print/PreviewFolder.h"
#include "print/VindorPrintSettings.h"
#include "support/CupsTestQueue.h"
#include "support/DiskFault.h"
#include "support/GhostscriptRender.h"
#include "support/PreviewCatcher.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
const juce::File kShots ("/tmp/vindoro-shots");

class DocumentPrint : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        setUpPrinting();
        company.dolgoime = "Vinska klet Kos d.o.o.";
        db.settings().user().setValue ("uporabnikdolgoime", "Ana Kos");
        kShots.createDirectory();
    }

    /** A stored document of `lines` free lines. */
    void store (int id, int tip, int status, int lines = 2, const juce::String& extra = {}, const juce::String& values = {})
    {
        storeDocument (id, tip, status, ",kupecracun,kupecdostava,nacinplacila,nacindostave,kopija,dobavnica" + extra,
                       ",40,44,5,1,0,'P1-B2-" + juce::String (id) + "'" + values);
        for (int i = 0; i < lines; ++i)
            storeLine (id, ("S" + juce::String (i + 1)).toRawUTF8(), kGeneralRate);
    }

    /** The document in a framework window, as the invoice list opens it. */
    Racun* open (int id)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        auto* content = new Racun (id, 14);
        window = VindorWindow::launchNormal (TRANS ("Invoice"), content, &opener, &opener);
        opener.currentChild = window;
        window->setSize (1200, 760);
        wtest::pump (120);
        return content;
    }

    VindorPrintSettings job (int copies, int notes, bool preview, int lang = 0)
    {
        VindorPrintSettings s;
        s.setDefaults ("PrintDialogRacun:tip0");
        s.setValue ("ncopies", copies);
        s.setValue ("dobavnica", notes);
        s.setValue ("preview", preview);
        s.setValue ("lang", lang);
        s.setValue ("printname", "racun-" + juce::Uuid().toString());
        s.setValue ("title", "racun-" + juce::Uuid().toString());
        s.setValue ("printer", vtest::cupsTestQueue());
        return s;
    }

    int storedCopies (int id) { return vtest::rowsOf (db.file(), "SELECT kopija FROM racun WHERE id=" + juce::String (id))[0].getIntValue(); }

    /** Renders every page of the file to PNG files named after `name` in the shots folder. */
    static juce::Array<juce::File> shots (const juce::File& document, const juce::String& name)
    {
        return vtest::renderPages (document, kShots, name, 60);
    }

    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    VindorWindow* window = nullptr;
};

int countPages (const juce::File& ps)
{
    const auto text = ps.loadFileAsString();
    int pages = 0;
    for (int i = text.indexOf ("%%Page: "); i >= 0; i = text.indexOf (i + 1, "%%Page: "))
        ++pages;
    return pages;
}
} // namespace

TEST_F (DocumentPrint, TheDialogOffersWhatTheKindPrintsAndIsTitledByLabel)
{
    // Rows: paper, copies, language and printer always; delivery notes and notes font by kind.
    const struct { int tip; int rows; bool deliveryNotes; } cases[] = { { 0, 6, true }, { 1, 5, false }, { 2, 4, false } };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tip);
        store (++id, c.tip, 40);
        auto* w = open (id);
        EXPECT_TRUE (w->buttonAction (ButtonCode::print));
        auto* dialog = getPrintDialog (*w);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getSettings().getPrefix(), "PrintDialogRacun:tip" + juce::String (c.tip));
        EXPECT_EQ (dialog->getRows().size(), c.rows);
        EXPECT_EQ (dialog->getSettings().getValue ("title").toString(),
                   makeRacunOznaka (w->racun, false).substring (0, 2) + "P1-B2-" + juce::String (id));
        // While it is open the tool bar is blocked.
        EXPECT_EQ (w->openChildIndex(), w->buttonCodes.indexOf (124));
        dialog->cancelAction();
        wtest::closeOpenWindows();
    }

    // In English an invoice labelled P1-B2-15 prints as "In" and its label.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("english.txt"), true));
    store (15, 0, 40);
    auto* w = open (15);
    w->printAction();
    auto* dialog = getPrintDialog (*w);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getSettings().getValue ("title").toString(), "InP1-B2-15");
    EXPECT_EQ (dialog->getSettings().getValue ("printname").toString(), "InP1-B2-15");
}

TEST_F (DocumentPrint, CopiesOfAnIssuedInvoiceAreCountedOnlyByAJobThatWentOut)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder == juce::File())
        return;
    vtest::PreviewCatcher viewer;
    struct Case
    {
        int tip, status;
        bool preview;
        juce::String printer;   // empty: the test queue
        int added;
    };
    const Case cases[] = {
        { 0, 40, false, {}, 2 },               // two copies of an issued invoice
        { 0, 40, true, {}, 0 },                // a preview
        { 1, 40, false, {}, 0 },               // a quotation
        { 0, 10, false, {}, 0 },               // an invoice not issued
        { 0, 40, false, "vindoro-no-such-queue", 0 },   // the queue refuses the job
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (id + 1);
        store (++id, c.tip, c.status, 2, {}, {});
        exec ("UPDATE racun SET kopija=3 WHERE id=" + juce::String (id));
        Racun w (id, 14);
        wtest::pump();
        auto s = job (2, 0, c.preview);
        if (c.printer.isNotEmpty())
            s.setValue ("printer", c.printer);
        vtest::LogCapture log;
        const bool printed = w.printAction (&s);
        EXPECT_EQ (printed, c.printer.isEmpty()) << w.errorMessage;
        if (! printed)
            EXPECT_EQ (w.errorMessage, TRANS ("Print_Error_01"));
        EXPECT_EQ (storedCopies (id), 3 + c.added);
        EXPECT_EQ (w.racun.kopija, 3 + c.added);
        EXPECT_EQ (log.contains ("kopija racuna " + juce::String (id) + " povecana na 5"), c.added == 2);
    }
}

// Copies that went out while the disk refused their count: the person is told that the next print
// repeats their numbers, the disk named first; the window keeps the count as stored, and the next
// box, about something else, carries no word of the disk.
TEST_F (DocumentPrint, ACopyCountTheDiskRefusedIsToldOnceAndThenForgotten)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder == juce::File())
        return;
    store (1, 0, 40);
    exec ("UPDATE racun SET kopija=3 WHERE id=1");
    Racun w (1, 14);
    wtest::pump();
    auto s = job (2, 0, false);
    answers.asked.clear();
    bool printed = false;
    {
        vtest::DiskFault disk (db.file(), vtest::DiskFault::Kind::full);
        disk.failEveryWrite();
        printed = w.printAction (&s);
        EXPECT_GT (disk.failedWrites(), 0);
    }
    EXPECT_TRUE (printed) << w.errorMessage;
    EXPECT_EQ (storedCopies (1), 3);
    EXPECT_EQ (w.racun.kopija, 3);
    ASSERT_EQ (answers.asked.size(), 1u) << "the count's failure was not told";
    EXPECT_EQ (answers.asked[0].message, TRANS (DbTransaction::kDiskFull) + "\n" + TRANS (kCopiesNotCounted));

    showMessageOK (vindoro::kIconInformation, TRANS ("Insert"), TRANS ("kosovnica_add_not_drugo"));
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[1].message, TRANS ("kosovnica_add_not_drugo"));

    // On a sound disk the same print counts its copies on from what is stored.
    auto again = job (1, 0, false);
    EXPECT_TRUE (w.printAction (&again)) << w.errorMessage;
    EXPECT_EQ (storedCopies (1), 4);
    EXPECT_EQ (w.racun.kopija, 4);
}

TEST_F (DocumentPrint, CopiesAndDeliveryNotesGoInOneJobInTheChosenLanguage)
{
    vtest::PreviewCatcher viewer;
    store (1, 0, 40, 1);
    store (2, 1, 40, 1);
    Racun invoice (1, 14), quotation (2, 14);
    wtest::pump();   // the totals' texts follow their values asynchronously
    const struct { Racun* w; int copies, notes, pages; } cases[] = {
        { &invoice, 1, 1, 2 },    // the copy, then one delivery note
        { &invoice, 2, 0, 2 },
        { &invoice, 0, 1, 1 },    // only the delivery note
        { &quotation, 1, 2, 1 },  // a quotation has no delivery note
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.copies) + "/" + juce::String (c.notes));
        viewer.opened.clear();
        auto s = job (c.copies, c.notes, true);
        ASSERT_TRUE (c.w->printAction (&s)) << c.w->errorMessage;
        ASSERT_EQ (viewer.opened.size(), 1);
        EXPECT_EQ (countPages (viewer.opened[0]), c.pages);
    }

    // English for this print only: the language files load in that order and the window's
    // language is the configured Slovenian again afterwards.
    {
        viewer.opened.clear();
        vtest::LogCapture log;
        auto s = job (1, 1, true, 3);
        ASSERT_TRUE (invoice.printAction (&s));
        juce::StringArray loaded;
        for (auto& line : log.lines())
            if (line.contains ("language file loaded:"))
                loaded.add (line.fromLastOccurrenceOf ("/", false, false));
        EXPECT_EQ (loaded, juce::StringArray ({ "english.txt", "slovensko.txt" }));
        EXPECT_EQ (language->current, 2);
        EXPECT_EQ (TRANS ("Total"), "Skupaj brez DDV");
        ASSERT_EQ (viewer.opened.size(), 1);
        const auto pages = shots (viewer.opened[0], "print-english");
        EXPECT_EQ (pages.size(), 2);
    }

    // No job (a paper size the job cannot make): "Printer not OK!", in the configured language.
    {
        auto s = job (1, 0, true, 3);
        s.setValue ("papersize", 7);
        EXPECT_FALSE (invoice.printAction (&s));
        EXPECT_EQ (language->current, 2);
        EXPECT_EQ (invoice.errorMessage, TRANS ("Printer not OK!"));
    }
}

TEST_F (DocumentPrint, ClosingRemembersTheChoicesAndTheTitleShowsLabelAndStatus)
{
    store (1, 1, 40, 1);
    auto* w = open (1);
    w->racun.nacinplacila = 2;
    w->racun.nacindostave = 3;
    w->prepareToClose();
    auto& user = db.settings().user();
    EXPECT_EQ (user.getIntValue ("Racun:tip", -1), 1);
    EXPECT_EQ (user.getIntValue ("Racun:nacinplacila"), 2);
    EXPECT_EQ (user.getIntValue ("Racun:nacindostave"), 3);
    EXPECT_EQ (user.getIntValue ("Racun:zaporedna"), w->racun.zaporedna);

    w->refreshTitle = true;
    w->repaint();
    // The title follows at the window's next paint.
    EXPECT_TRUE (wtest::waitFor ([&] { return ! w->refreshTitle; }));
    auto* status = dynamic_cast<RacunStatus*> (w->statusComp);
    ASSERT_NE (status, nullptr);
    EXPECT_EQ (window->getName(), "P1-B2-1 (" + status->getText (40) + ")");
}

TEST_F (DocumentPrint, EachKindPrintedOnThePdfQueueAndLookedAt)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder == juce::File())
        return;
    company.email = "info@kos.si";
    company.telefon = "02 741 00 00";
    db.settings().user().setValue ("b_opomba_domaci", "Blago ostane last prodajalca do placila.");
    db.settings().user().setValue ("b_opomba_domaci_podpis", true);
    // An issued cash invoice with its fiscal marks and a 5 % discount.
    store (1, 0, 40, 3, ",popust,sklic,besedilo", ",5,'SI00 2023-1','Hvala za nakup.'");
    exec ("UPDATE racun SET nacinplacila=2 WHERE id=1");
    exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,QR) VALUES (1,'a7e5f55e1dbb48b799268e1a6d8618a3',"
          "'eb3e8b92-5b1c-4e0f-9d1c-2b4c7e1f0a11','" + juce::String::repeatedString ("7", 60) + "')");
    store (2, 1, 10, 2);      // a quotation
    store (3, 0, 40, 90);     // a three-page invoice
    const struct { int id; int copies, notes; const char* name; int pages; } cases[] = {
        { 1, 1, 0, "print-invoice-fiscal", 1 },
        { 2, 1, 0, "print-quotation", 1 },
        { 1, 0, 1, "print-delivery-note", 1 },
        { 3, 1, 0, "print-three-pages", 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Racun w (c.id, 14);
        wtest::pump();   // the totals' texts follow their values asynchronously
        auto s = job (c.copies, c.notes, false);
        const juce::String title = juce::String (c.name) + "-" + juce::Uuid().toString().substring (0, 8);
        s.setValue ("title", title);
        ASSERT_TRUE (w.printAction (&s)) << w.errorMessage;
        const auto pdf = vtest::waitForCupsPdf (pdfFolder, title);
        ASSERT_TRUE (pdf.existsAsFile());
        const auto pages = shots (pdf, c.name);
        EXPECT_EQ (pages.size(), c.pages);
    }
}

TEST_F (DocumentPrint, PrintFromTheWindowThroughTheDialogToAPreview)
{
    vtest::PreviewCatcher viewer;
    store (1, 0, 40, 4, ",sklic", ",'SI00 2023-1'");
    auto* w = open (1);
    auto* printButton = wtest::windowButton (*window, TRANS ("Print"));
    ASSERT_NE (printButton, nullptr);
    printButton->triggerClick();
    wtest::pump (150);
    auto* dialog = getPrintDialog (*w);
    ASSERT_NE (dialog, nullptr);
    auto* dialogWindow = dynamic_cast<VindorWindow*> (w->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*dialogWindow), kShots.getChildFile ("print-dialog.png").getFullPathName()));
    auto* previewButton = wtest::windowButton (*dialogWindow, TRANS ("Preview"));
    ASSERT_NE (previewButton, nullptr);
    previewButton->triggerClick();
    wtest::pump (300);
    ASSERT_EQ (viewer.opened.size(), 1) << dialog->errorMessage;
    EXPECT_EQ (viewer.opened[0].getFileName(), makeRacunOznaka (w->racun, false).substring (0, 2) + "P1-B2-1.ps");
    const auto pages = shots (viewer.opened[0], "print-preview-walk");
    EXPECT_EQ (pages.size(), 2);   // the invoice and its delivery note
    EXPECT_EQ (storedCopies (1), 0);   // a preview is no copy
}
