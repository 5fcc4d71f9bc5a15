// A transfer note's A4 pages on a recording print target: the two passes agree, a long table goes
// on under its footers only, the warehouses stand above the parties of an internal transfer, the
// issuer's side follows the setting, notes take space only when there are some, nothing of a sale
// is printed, and no block keeps the page loop going. One note goes to the PDF queue and is
// rendered to PNG for a look by eye.
#include "core/Globals.h"
#include "core/VindorLanguage.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/Prenosnica.h"
#include "print/VindorPrintSettings.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/RecordingPrintTarget.h"

using namespace invtest;

namespace
{
constexpr int kOwn = 45;

class TransferNotePages : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        exec ("INSERT INTO stranka(id,ime,ulica,drzava,tipdavka,tipstranke,active) VALUES (45,'Vinska klet Kos','Vinska cesta',185,1,1,1)");
        company = party (kOwn);
        company.dolgoime = "Vinska klet Kos d.o.o.";
        db.settings().user().setValue ("uporabnikdolgoime", "Ana Kos");
        settings.setDefaults ("test");
    }

    /** A stored issued note from the own company to the home buyer, of `lines` lines. */
    std::unique_ptr<Prenosnica> note (int id, int lines, bool betweenOwners)
    {
        storeDocument (id, 6, 30, ",kupecracun,kupecdostava,nacinplacila,nacindostave", ",45,40,5,5");
        for (int i = 0; i < lines; ++i)
            storeLine (id, ("Z" + juce::String (i + 1)).toRawUTF8(), kGeneralRate);
        auto w = std::make_unique<Prenosnica> (id, 14, betweenOwners);
        w->setSize (1100, 700);
        wtest::pump();
        w->konsigMode = betweenOwners;
        w->skladisceIzdajatelja.ime = "Glavno";
        w->skladiscePrejemnika.ime = "Pri Domi";
        return w;
    }

    /** The counting pass, then the drawing pass on `target`; both page counts. */
    std::pair<int, int> print (Prenosnica& w, vtest::RecordingPrintTarget& target) { return printBothPasses (w, target, settings); }

    VindorPrintSettings settings;
};
} // namespace

TEST_F (TransferNotePages, BothPassesAgreeAndALongTableGoesOnUnderItsFootersOnly)
{
    const struct { int lines; bool several; } cases[] = { { 2, false }, { 120, true } };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lines);
        auto w = note (++id, c.lines, false);
        vtest::RecordingPrintTarget target;
        const auto [counted, drawn] = print (*w, target);
        EXPECT_EQ (counted, drawn);
        EXPECT_EQ (counted > 1, c.several);
        EXPECT_EQ (target.newPages, counted - 1);
        for (int p = 0; p < counted; ++p)
            EXPECT_EQ (pagesOf (target, TRANS ("Print_PageNumber_footer") + " " + juce::String (p + 1) + "/" + juce::String (counted)),
                       juce::Array<int> { p });
        // company header, parties, title and date on the first page only
        EXPECT_EQ (pagesOf (target, TRANS ("Izdajatelj") + ":"), juce::Array<int> { 0 });
        EXPECT_EQ (pagesOf (target, TRANS ("Prejemnik") + ":"), juce::Array<int> { 0 });
        EXPECT_EQ (pagesOf (target, TRANS ("Prenosnica") + ": P1-B2-" + juce::String (id)), juce::Array<int> { 0 });
        EXPECT_EQ (pagesOf (target, TRANS ("Prenosnica date") + ": " + juce::Time (2023, 2, 1, 10, 0).formatted (TRANS ("%Y-%m-%d"))),
                   juce::Array<int> { 0 });
        // the signatures after the table's last part
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Prenosnica_issued_by")), juce::Array<int> { counted - 1 });
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Prenosnica_received_by")), juce::Array<int> { counted - 1 });
        for (auto& t : target.texts)
            if (t.page > 0 && t.page < counted - 1)
                EXPECT_TRUE (t.text.contains (TRANS ("Print_PageNumber_footer"))) << t.text;
        for (int p = 1; p < counted; ++p)
            EXPECT_TRUE (target.pathPages.contains (p));   // the table's rows
    }
}

TEST_F (TransferNotePages, AnInternalTransferNamesBothWarehousesAboveThePartiesAndNoSaleIsPrinted)
{
    int id = 0;
    for (bool betweenOwners : { false, true })
    {
        SCOPED_TRACE (betweenOwners);
        auto w = note (++id, 2, betweenOwners);
        vtest::RecordingPrintTarget target;
        print (*w, target);
        const auto issuer = TRANS ("Skladisce") + ": Glavno\n";
        const auto recipient = TRANS ("Skladisce") + ": Pri Domi\n";
        EXPECT_EQ (target.find (issuer + "Vinska klet Kos") != nullptr, ! betweenOwners);
        EXPECT_EQ (target.find (recipient + "Doma d.o.o.") != nullptr, ! betweenOwners);
        EXPECT_EQ (target.find (TRANS ("Skladisce") + ": ") != nullptr, ! betweenOwners);
        EXPECT_NE (target.find ("Vinska klet Kos"), nullptr);
        EXPECT_NE (target.find ("Doma d.o.o."), nullptr);
        for (const char* key : { "Print_Racun_topay", "Total", "Vat", "Nacin placila", "Nacin dostave", "Print_Racun_sklic",
                                 "Due date" })
            EXPECT_EQ (target.find (TRANS (key)), nullptr) << key;
    }
}

TEST_F (TransferNotePages, TheIssuerStandsWhereTheSettingSays)
{
    auto w = note (1, 1, false);
    expectPartySideFollowsSetting (*w, settings, TRANS ("Izdajatelj"));
}

TEST_F (TransferNotePages, NotesTakeSpaceOnlyWhenThereAreSome)
{
    auto w = note (1, 1, false);
    auto signatureTop = [&] (const juce::String& notes) {
        w->besediloValue = notes;
        vtest::RecordingPrintTarget target;
        vtest::LogCapture log;
        print (*w, target);
        EXPECT_EQ (log.contains ("this_checkpoint:855 PRINTING"), notes.isNotEmpty());
        const auto* signature = target.find (TRANS ("Print_Prenosnica_issued_by"));
        return signature != nullptr ? signature->box.getY() : -1.0f;
    };
    const float without = signatureTop ({});
    const float with = signatureTop ("Prevzeto ob 10h.");
    ASSERT_GT (without, 0.0f);
    EXPECT_GT (with, without + 40.0f);
}

TEST_F (TransferNotePages, BlocksThatNeverFitEndInFinitePages)
{
    // Notes too long for any page are cut to one and the signatures follow.
    auto w = note (1, 1, false);
    w->besediloValue = notesTallerThanAPage();
    {
        vtest::RecordingPrintTarget target;
        vtest::LogCapture log;
        const auto [counted, drawn] = print (*w, target);
        EXPECT_EQ (counted, drawn);
        EXPECT_GE (counted, 2);
        EXPECT_LE (counted, 3);
        EXPECT_TRUE (log.contains ("ERROR: blok 855 ne gre na prazno stran"));
        for (auto& bounds : target.pathBounds)
            EXPECT_LE (bounds.getBottom(), 842.0f - 40.0f + 1.0f);
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Prenosnica_issued_by")), juce::Array<int> { counted - 1 });
    }
    // Pages lower than the header, and lower than any block: every block cut on a page of its own.
    for (int height : { 200, 90 })
    {
        SCOPED_TRACE (height);
        vtest::RecordingPrintTarget target (595, height);
        const auto [counted, drawn] = print (*w, target);
        EXPECT_EQ (counted, drawn);
        EXPECT_GT (counted, 1);
        EXPECT_LT (counted, 60);
    }
}

TEST_F (TransferNotePages, ANotePrintedOnThePdfQueueAndLookedAt)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder == juce::File())
        return;
    usePrintFolders();

    auto w = note (1, 3, false);
    w->besediloValue = "Prevzeto v trgovini.";
    VindorPrintSettings s;
    s.setDefaults ("PrintDialogRacun:tip6");
    s.setValue ("ncopies", 1);
    s.setValue ("preview", false);
    const juce::String title = "prenosnica-" + juce::Uuid().toString().substring (0, 8);
    s.setValue ("title", title);
    s.setValue ("printname", title);
    s.setValue ("printer", vtest::cupsTestQueue());
    const bool printed = w->printAction (&s);
    ASSERT_TRUE (printed) << w->errorMessage;
    const auto pdf = vtest::waitForCupsPdf (pdfFolder, title);
    ASSERT_TRUE (pdf.existsAsFile());
    const auto pages = vtest::renderPages (pdf, juce::File ("/tmp/vindoro-shots"), "print-transfer-note", 60);
    EXPECT_EQ (pages.size(), 1);
}
