// The printed received document on a recording target: the supplier and buyer boxes by the
// buyer-position setting, the totals with and without a discount, the order, notes and place
// lines, item lines over several pages with the closing blocks after the last, the counting
// pass agreeing with the drawing pass, and a notes block taller than a page, which is cut to an
// empty page and the layout goes on. Then a two-page document through Ghostscript to PNG.
#include "accounts/gui/PRacun.h"
#include "core/Globals.h"
#include "core/VindorLanguage.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/DocumentFixture.h"
#include "print/VindorPrintSettings.h"
#include "support/GhostscriptRender.h"
#include "support/PreviewCatcher.h"
#include "support/RecordingPrintTarget.h"

using namespace invtest;

namespace
{
const juce::File kShots ("/tmp/vindoro-shots");

class ReceivedDocumentPrintout : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        setUpPrinting();
        company.dolgoime = "Vinska klet Kos d.o.o.";
        exec ("INSERT INTO stranka(id,ime,ulica,drzava,tipdavka,tipstranke,active) VALUES"
              " (45,'Steklarna Rogaska d.d.','Ulica steklarjev',185,1,4,1)");
        db.settings().user().setValue ("uporabnik", "Ana Kos");
        kShots.createDirectory();
    }

    /** A stored received invoice from the supplier with `lines` free lines. */
    void store (int id, int lines, const juce::String& extra = {}, const juce::String& values = {})
    {
        storeDocument (id, 10, 30, ",kupecracun,kupecdostava,nacinplacila,nacindostave,dobavnica" + extra,
                       ",45,45,5,5,'DOB-" + juce::String (id) + "'" + values);
        for (int i = 0; i < lines; ++i)
            storeLine (id, ("S" + juce::String (i + 1)).toRawUTF8(), kGeneralRate);
    }

    PRacun& open (int id)
    {
        window = std::make_unique<PRacun> (id, 14);
        wtest::pump();   // the totals' texts follow their values asynchronously
        return *window;
    }

    struct Printed
    {
        int counted = 0, drawn = 0;
        vtest::RecordingPrintTarget target;
        /** The page of the first text equal to `text`, or -1. */
        int pageOf (const juce::String& text) const
        {
            for (auto& t : target.texts)
                if (t.text == text)
                    return t.page;
            return -1;
        }
        int pageOfStart (const juce::String& start) const
        {
            for (auto& t : target.texts)
                if (t.text.startsWith (start))
                    return t.page;
            return -1;
        }
        bool has (const juce::String& text) const { return pageOf (text) >= 0; }
    };

    /** Counts, then draws, as the print loop does. */
    std::unique_ptr<Printed> print (PRacun& w)
    {
        auto out = std::make_unique<Printed>();
        VindorPrintSettings settings;
        settings.setDefaults ("PrintDialogRacun:tip10");
        vtest::RecordingPrintTarget counter;
        const auto area = out->target.getPageArea (true);
        out->counted = w.printReport (area, counter, settings, nullptr, -1);
        out->drawn = w.printReport (area, out->target, settings, &out->target, out->counted);
        return out;
    }

    std::unique_ptr<PRacun> window;
};
} // namespace

TEST_F (ReceivedDocumentPrintout, TheBuyerPositionSettingSwapsTheBoxes)
{
    store (1, 2);
    auto& w = open (1);
    const struct { int position; bool supplierLeft; } cases[] = { { 1, false }, { 10, true }, { 7, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        db.settings().user().setValue ("racun_kupec_pozicija", c.position);
        vtest::LogCapture log;
        const auto p = print (w);
        const auto* supplier = p->target.find (TRANS ("Dobavitelj") + ":");
        const auto* buyer = p->target.find (TRANS ("Kupec") + ":");
        ASSERT_NE (supplier, nullptr);
        ASSERT_NE (buyer, nullptr);
        EXPECT_EQ (supplier->box.getX() < buyer->box.getX(), c.supplierLeft);
        EXPECT_EQ (supplier->box.getY(), buyer->box.getY());
        // The supplier box shows the supplier, the buyer box the own company.
        EXPECT_NE (p->target.find ("Steklarna Rogaska d.d."), nullptr);
        EXPECT_NE (p->target.find ("Vinska klet Kos"), nullptr);
        EXPECT_EQ (log.contains ("ERROR: racun_kupec_pozicija je 7"), c.position == 7);
    }
}

TEST_F (ReceivedDocumentPrintout, TotalsOrderNotesAndPlaceLinesFollowTheDocument)
{
    store (1, 2);
    store (2, 2, ",popust,narocilnica,besedilo", ",10,'NAR-77','Blago prevzel skladiscnik.'");
    auto& plain = open (1);
    auto p = print (plain);
    for (const char* key : { "Total", "Vat", "Print_Racun_topay" })
        EXPECT_TRUE (p->has (TRANS (key))) << key;
    for (const char* key : { "Discount", "Total WD", "Vat WD" })
        EXPECT_FALSE (p->has (TRANS (key))) << key;
    EXPECT_TRUE (p->has (TRANS ("Delivery nr.") + ": DOB-1"));
    EXPECT_EQ (p->pageOfStart (TRANS ("Order nr.") + ":"), -1);
    EXPECT_TRUE (p->has (TRANS ("Print_Racun_Kraj") + "Ormoz," + juce::Time (2023, 2, 1, 10, 0).formatted (TRANS ("%Y-%m-%d"))));
    EXPECT_TRUE (p->has (TRANS ("Invoice2") + TRANS ("Print_Racun_issued_by")));
    EXPECT_TRUE (p->has ("Ana Kos"));
    // No notes: the issued-by lines follow the totals with nothing between them.
    EXPECT_EQ (p->target.find ("Blago prevzel"), nullptr);

    auto& discounted = open (2);
    p = print (discounted);
    for (const char* key : { "Discount", "Total WD", "Vat WD", "Print_Racun_topay" })
        EXPECT_TRUE (p->has (TRANS (key))) << key;
    for (const char* key : { "Total", "Vat" })
        EXPECT_FALSE (p->has (TRANS (key))) << key;
    EXPECT_TRUE (p->has (TRANS ("Order nr.") + ": NAR-77"));
    EXPECT_TRUE (p->has ("Blago prevzel skladiscnik."));

    // Without the own company's place the line says that it is missing.
    company.naselje = {};
    p = print (discounted);
    EXPECT_GE (p->pageOfStart (TRANS ("Print_Racun_Kraj") + TRANS ("Print_Racun_Kraj_manjka") + ","), 0);
}

TEST_F (ReceivedDocumentPrintout, ManyLinesRunOverPagesAndTheClosingBlocksFollowTheLast)
{
    store (1, 60, ",besedilo", ",'Opomba na koncu.'");
    auto& w = open (1);
    vtest::LogCapture log;
    const auto p = print (w);
    ASSERT_GE (p->drawn, 2);
    EXPECT_EQ (p->counted, p->drawn);
    EXPECT_EQ (p->target.newPages, p->drawn - 1);
    const int last = p->drawn - 1;

    // Boxes, title and details on the first page only.
    for (const auto& text : { TRANS ("Dobavitelj") + ":", TRANS ("Kupec") + ":", TRANS ("Delivery nr.") + ": DOB-1" })
    {
        SCOPED_TRACE (text);
        int count = 0;
        for (auto& t : p->target.texts)
            if (t.text == text)
            {
                ++count;
                EXPECT_EQ (t.page, 0);
            }
        EXPECT_EQ (count, 1);
    }
    EXPECT_EQ (p->pageOfStart (makeRacunOznaka (w.getRacun(), false)), 0);
    // Totals, notes and issued-by after the lines, which fill page 0, in that order.
    const auto at = [&p] (const juce::String& text)
    {
        const auto* t = p->target.find (text);
        return t != nullptr ? std::make_pair (t->page, t->box.getY()) : std::make_pair (-1, 0.0f);
    };
    EXPECT_GT (at (TRANS ("Print_Racun_topay")).first, 0);
    EXPECT_LT (at (TRANS ("Print_Racun_topay")), at ("Opomba na koncu."));
    EXPECT_LT (at ("Opomba na koncu."), at ("Ana Kos"));
    EXPECT_EQ (p->pageOf ("Ana Kos"), last);
    // Every block is placed once, each page logs its checkpoints, and the blocks of page 0 are skipped later.
    EXPECT_TRUE (log.contains ("this_checkpoint:277 SKIPPING"));
    EXPECT_TRUE (log.contains ("this_checkpoint:550 PRINTING"));
    EXPECT_TRUE (log.contains ("starting a new page 1"));
}

TEST_F (ReceivedDocumentPrintout, NotesTallerThanAPageAreCutAndTheLayoutEnds)
{
    juce::StringArray lines;
    for (int i = 0; i < 150; ++i)
        lines.add ("Vrstica opombe " + juce::String (i + 1));
    store (1, 2, ",besedilo", ",'" + lines.joinIntoString ("\n") + "'");
    auto& w = open (1);
    vtest::LogCapture log;
    const auto p = print (w);
    // The notes start a page of their own, are cut to it, and the issued-by lines go on after.
    ASSERT_GT (p->drawn, 0);
    EXPECT_LE (p->drawn, 4);
    EXPECT_EQ (p->counted, p->drawn);
    EXPECT_TRUE (log.contains ("ne gre na prazno stran"));
    const int notesPage = p->pageOfStart ("Vrstica opombe 1");
    ASSERT_GE (notesPage, 1);
    EXPECT_EQ (p->pageOf ("Ana Kos"), notesPage + 1);
    for (int i = 0; i < p->target.pathPages.size(); ++i)
        if (p->target.pathPages[i] == notesPage)
            EXPECT_LE (p->target.pathBounds[i].getBottom(), (float) p->target.getPageArea (true).getBottom());
}

// A page with room for no block at all: the layout still ends.
TEST_F (ReceivedDocumentPrintout, APageTooSmallForAnyBlockStillEnds)
{
    store (1, 3, ",besedilo", ",'Opomba.'");
    auto& w = open (1);
    VindorPrintSettings settings;
    settings.setDefaults ("PrintDialogRacun:tip10");
    vtest::RecordingPrintTarget counter, target;
    const juce::Rectangle<int> tiny (40, 40, 515, 30);
    vtest::LogCapture log;
    const int counted = w.printReport (tiny, counter, settings, nullptr, -1);
    const int drawn = w.printReport (tiny, target, settings, &target, counted);
    // Every block is cut to a page of its own and the layout moves on: a handful of pages, no
    // run to the page cap, and both passes alike.
    EXPECT_EQ (counted, drawn);
    EXPECT_GT (drawn, 1);
    EXPECT_LT (drawn, 20);
    EXPECT_TRUE (log.contains ("ne gre na prazno stran"));
    EXPECT_FALSE (log.contains ("izpis ustavljen"));
}

TEST_F (ReceivedDocumentPrintout, ATwoPageDocumentRendersThroughGhostscript)
{
    vtest::PreviewCatcher viewer;
    store (1, 40, ",besedilo,narocilnica", ",'Blago prevzel skladiscnik.','NAR-77'");
    auto& w = open (1);
    VindorPrintSettings s;
    s.setDefaults ("PrintDialogRacun:tip10");
    s.setValue ("ncopies", 1);
    s.setValue ("preview", true);
    s.setValue ("lang", 0);   // the configured language
    s.setValue ("printname", "prejeti-" + juce::Uuid().toString());
    s.setValue ("title", "prejeti-" + juce::Uuid().toString());
    ASSERT_TRUE (w.printAction (&s)) << w.errorMessage;
    ASSERT_EQ (viewer.opened.size(), 1);
    const auto pages = vtest::renderPages (viewer.opened[0], kShots, "received-invoice", 60);
    ASSERT_EQ (pages.size(), 2);
    // Each page has ink: the second holds the last lines and the closing blocks.
    for (const auto& file : pages)
    {
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid());
        int dark = 0;
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                    ++dark;
        EXPECT_GT (dark, 200) << file.getFileName();
    }
}
