// The history of a batch over entries booked as the harvest, transfer and bottling windows book
// them: which entries the chain keeps, in which order, the conditions it runs as a report, and
// its page loop on a recording print target.
#include "cellar/SerijaFixture.h"
#include "cellar/gui/DnevnikSerija.h"
#include "reports/gui/Porocilo.h"
#include "support/WidgetTestSupport.h"
#include "widgets/PregledBaze.h"
#include "support/RecordingPrintTarget.h"
#include "support/TestSupport.h"

using optest::FixedTranslations;

// Books a small ledger whose entries each have a different reason to be kept or dropped, then
// loads the journal for one batch and compares its columns with the remembered entry ids.
class DnevnikSerijaTest : public celltest::SerijaFixture
{
protected:
    /** Batch 12 bottled on 20 March from vessel 7, where wines 7 and 8 came through vessels 5 and 6. */
    void bookHistory()
    {
        addSerija (12, "A", 2017, 3, 2, 2, 100);
        addSerija (13, "B", 2017, 3, 2, 3, 100);
        harvest7 = bookHarvest (7, 5, 600, 500, "2017-02-20 08:00:00");
        harvest8 = bookHarvest (8, 6, 250, 200, "2017-02-25 08:00:00");
        march1 = bookTransfer (7, 5, 6, 300, "2017-03-01 08:00:00");
        {
            // Both wines out of 6 into 7 in one entry.
            DbTransaction tx;
            // One entry id serves both wines, so this entry could match once for each wine; the
            // tests expect it in the history a single time.
            march10 = post (OperationType::wineTransfer, "2017-03-10 08:00:00");
            WineTransfer engine (march10, &db);
            for (auto [vino, litres] : { std::pair { 7, 300.0 }, std::pair { 8, 200.0 } })
            {
                // Each wine is booked into vessel 7 and out of vessel 6 with the same litres, so
                // the entry balances: 300 for wine 7 and 200 for wine 8. A failed assertion leaves
                // only bookHistory, before the commit; the calling test still goes on.
                ASSERT_TRUE (engine.transfer (Transfer::kInto, 7, vindoro::Litres::fromStoredDouble (litres).value(), vino));
                ASSERT_TRUE (engine.transfer (Transfer::kOutOf, 6, vindoro::Litres::fromStoredDouble (litres).value(), vino));
            }
            ASSERT_TRUE (tx.commit());
        }
        // Wine 7 left in vessel 5 goes to 8: its chain never reaches a bottling.
        deadEnd = bookTransfer (7, 5, 8, 100, "2017-03-12 08:00:00");
        // Wine 7 in vessel 7 goes from 300 litres to 200 here, to 150 with the other batch's
        // bottling and to 50 with the last transfer. Keep these amounts within what the earlier
        // entries brought in when changing one of them.
        bottling = bookBottling (12, 7, { { 7, 100.0 }, { 8, 100.0 } }, "2017-03-20 08:00:00");
        // Same wine and same vessel as batch 12, so only the batch can tell this bottling apart.
        otherBatch = bookBottling (13, 7, { { 7, 50.0 } }, "2017-03-21 08:00:00");
        // Dated after the last bottling of batch 12, so it cannot have contributed to it although
        // it moves the same wine.
        afterwards = bookTransfer (7, 7, 6, 100, "2017-03-25 08:00:00");
        // Wine 9 is not in the batch.
        bookHarvest (9, 8, 100, 80, "2017-02-21 08:00:00");
    }

    std::unique_ptr<DnevnikSerija> history (int serija)
    {
        // The batch has to be set before reloadData, which builds its conditions from it. The rows
        // are those stored at that moment, so call this after the booking.
        auto journal = createDnevnikSerija();
        journal->setSerijaIDN (batch (serija), 1);
        journal->reloadData();
        return journal;
    }

    static juce::StringArray column (DnevnikSerija& journal, const char* name)
    {
        juce::StringArray values;
        // The loop has no row count: it ends when rowAt gives null past the last row.
        for (int i = 0; auto* row = journal.rowAt (i); ++i)
            values.add (row->getStringAttribute (name));
        return values;
    }

    // Entry ids filled in by bookHistory; they stay 0 in tests that do not call it.
    int harvest7 = 0, harvest8 = 0, march1 = 0, march10 = 0, deadEnd = 0, bottling = 0, otherBatch = 0, afterwards = 0;
    FixedTranslations translations;
};

TEST_F (DnevnikSerijaTest, KeepsTheChainsIntoTheBatchsBottlingsOldestFirst)
{
    bookHistory();
    // The capture starts before the load because the reasons for dropping an entry appear only in
    // the log.
    vtest::LogCapture log;
    auto journal = history (12);
    EXPECT_EQ (journal->getSerijaIds(), "(12)");
    EXPECT_EQ (journal->getVinoIds(), "(7,8)");
    // Nine entries are booked and five stay: the dead end, the other batch's bottling, the later
    // transfer and the harvest of wine 9 are left out.
    const auto n = [] (int id) { return juce::String (id); };
    // Each entry once, the one that moved both wines too; rows ascending by date.
    EXPECT_EQ (column (*journal, "id").joinIntoString ("|"),
               n (harvest7) + "|" + n (harvest8) + "|" + n (march1) + "|" + n (march10) + "|" + n (bottling));
    EXPECT_EQ (column (*journal, "datum").joinIntoString ("|"),
               "2017-02-20 08:00:00|2017-02-25 08:00:00|2017-03-01 08:00:00|2017-03-10 08:00:00|2017-03-20 08:00:00");
    // The last bottling sets the upper date. The transfer of 25 March is dropped as too new, while
    // the one of 12 March is in time but dropped because its wine never reaches a bottling of the
    // batch.
    EXPECT_TRUE (log.contains ("zadnje steklenicenje:2017-03-20 08:00:00"));
    EXPECT_TRUE (log.contains ("nasel prevec nov pretok id:" + n (afterwards)));
    EXPECT_TRUE (log.contains ("nasel nepovezan pretok id:" + n (deadEnd)));
    EXPECT_FALSE (log.contains ("id:" + n (otherBatch))) << "another batch's bottling goes before any chain is asked";
    // Row 2 is the transfer of 1 March, the third oldest entry.
    EXPECT_EQ (column (*journal, "opomba")[2], "Transfer: 300.00 l (Belo) out of A in Klet 300.00 l (Belo) into B in Klet.");
    EXPECT_EQ (journal->getNaslov(), "DnevnikSerijaPorocilo Sauvignon, 0.75l, 2017-A");
}

TEST_F (DnevnikSerijaTest, ABatchNeverBottledOrWithoutCompositionShowsNothing)
{
    bookHistory();
    addSerija (14, "C", 2017, 3, 2, 1, 0);
    auto journal = history (14);
    // Wine 1 is a real wine of the cellar; a batch without composition names none.
    EXPECT_EQ (journal->getVinoIds(), "(0)");
    EXPECT_EQ (journal->getNumRows(), 0);

    // Composition without a bottling entry: every chain fails.
    ASSERT_TRUE (SerijaStore::dodajVino (14, 7, vindoro::Litres::fromUnits (10), 7, nullptr));
    // A new journal is loaded, since the first one was filled before the batch had a composition.
    auto unbottled = history (14);
    EXPECT_EQ (unbottled->getVinoIds(), "(7)");
    EXPECT_EQ (unbottled->getNumRows(), 0);

    vtest::LogCapture log;
    auto none = createDnevnikSerija();
    // With no batch given the load stops with two logged errors and leaves the list empty, instead
    // of showing the whole ledger.
    none->setSerijaIDN (SerijaStore::empty(), 1);
    none->reloadData();
    EXPECT_TRUE (log.contains ("ERROR: serijaid ni podano"));
    EXPECT_TRUE (log.contains ("ERROR: ne vem kaj nalozit"));
    EXPECT_EQ (none->getNumRows(), 0);
}

TEST_F (DnevnikSerijaTest, ConditionsAndCapabilitiesAsAReport)
{
    addSerija (12, "A", 2017, 3, 2, 2, 100);
    ASSERT_TRUE (SerijaStore::dodajVino (12, 7, vindoro::Litres::fromUnits (10), 7, nullptr));
    auto journal = createDnevnikSerija();
    EXPECT_EQ (journal->getSerijaIds(), "()");
    journal->setSerijaIDN (batch (12), 1);
    journal->setLimit (20);
    const auto pogoj = journal->getPogoj();
    EXPECT_TRUE (pogoj.startsWith ("(t.vino IN (7) OR pin.vino IN (7)")) << pogoj;
    EXPECT_TRUE (pogoj.contains ("stek.serija IN (12) OR rpoart.link IN (12) OR peart.link IN (12))"));
    // The query takes the newest entries first, so a limit of 20 would cut off the oldest ones.
    // The loaded rows nevertheless run oldest first, as the first test shows, so the order is
    // turned after the query.
    EXPECT_TRUE (pogoj.endsWith (" GROUP BY g.id ORDER BY g.datum DESC  LIMIT 20")) << pogoj;
    EXPECT_TRUE (journal->usesSerija());
    EXPECT_FALSE (journal->usesStartDate());
    EXPECT_FALSE (journal->usesEndDate());
    EXPECT_TRUE (journal->printsOwnForm());
    EXPECT_EQ (journal->getName(), "DnevnikSerija");
}

// In the reports window with the date section closed, a second batch's prepare shows that
// batch's history: each load builds its own conditions instead of adding to the last one's.
TEST_F (DnevnikSerijaTest, ASecondBatchPreparedWithTheDateSectionClosedShowsItsOwnHistory)
{
    bookHistory();
    const auto expected12 = column (*history (12), "id");
    const auto expected13 = column (*history (13), "id");
    // If the two histories were empty or equal, a window still showing the previous batch would
    // pass the comparisons below.
    ASSERT_FALSE (expected12.isEmpty());
    ASSERT_FALSE (expected13.isEmpty());
    ASSERT_NE (expected12, expected13);

    // The report type has to be stored before the window is built; the cast below confirms that 11
    // gave this report.
    settings().setValue ("Porocilo:tip", 11);
    Porocilo window;
    ASSERT_NE (dynamic_cast<DnevnikSerija*> (window.getReport()), nullptr);
    const auto historyOf = [this, &window] (int serija)
    {
        // Takes the same path as a user: set the batch, press prepare, let the posted click run,
        // then ask the window for its report afresh.
        window.setSerijaIDN (batch (serija), 1);
        window.getPrepareButton()->triggerClick();
        wtest::pump (60);
        return column (*dynamic_cast<DnevnikSerija*> (window.getReport()), "id");
    };
    EXPECT_EQ (historyOf (12), expected12);
    window.getPanel().setSectionOpen (0, false);
    EXPECT_EQ (historyOf (13), expected13);
    // Going back to batch 12 catches conditions left over from batch 13.
    EXPECT_EQ (historyOf (12), expected12);
}

TEST_F (DnevnikSerijaTest, PageLoopCountsAsItPrintsAndKeepsTheClosingBlockWhole)
{
    addSerija (12, "A", 2017, 3, 2, 2, 100);
    bookHarvest (7, 5, 100, 100, "2017-09-01 08:00:00");
    // The wine shuttles between vessels 5 and 6, two transfers a day: i = 0 goes from 5 to 6 on 1
    // October at 08:00, i = 39 from 6 to 5 on 20 October at 09:00. An even number of moves leaves
    // the wine in 5, where the bottling takes it.
    for (int i = 0; i < 40; ++i)
        bookTransfer (7, 5 + i % 2, 6 - i % 2, 1, "2017-10-" + juce::String (1 + i / 2).paddedLeft ('0', 2) + (i % 2 == 0 ? " 08:00:00" : " 09:00:00"));
    bookBottling (12, 5, { { 7, 10.0 } }, "2017-11-01 08:00:00");
    auto journal = history (12);
    // One harvest, 40 transfers and one bottling.
    ASSERT_EQ (journal->getNumRows(), 42);
    VindorPrintSettings settings;
    settings.setDefaults (DnevnikSerija::kPrintPrefix);
    settings.setValue ("preview", false);

    // A page height at which the last rows leave no room for the closing block below them.
    int height = 0;
    for (int h = 400; h < 900 && height == 0; h += 3)
    {
        vtest::RecordingPrintTarget probe (842, h);
        vtest::LogCapture log;
        // A null print target makes this a counting pass, enough to log whether a block was too
        // big for the rest of its page. Page 0 is excluded, so the height found breaks on a later
        // page.
        journal->printReport (probe.getPageArea (true), probe, settings, nullptr, -1);
        for (auto& line : log.lines())
            if (line.contains ("preveliko za stran") && ! line.contains ("preveliko za stran 0"))
                height = h;
    }
    // Fails the test when no height gives the wanted break, rather than letting it pass without
    // having tried it.
    ASSERT_GT (height, 0);

    vtest::RecordingPrintTarget target (842, height);
    const auto area = target.getPageArea (true);
    vtest::LogCapture log;
    // The first pass returns the number of pages, which the second receives in place of -1. Both
    // must break pages at the same places or the totals differ.
    const int counted = journal->printReport (area, target, settings, nullptr, -1);
    EXPECT_EQ (target.paths + target.rects, 0) << "the counting pass draws nothing";
    const int printed = journal->printReport (area, target, settings, &target, counted);
    EXPECT_EQ (printed, counted);
    EXPECT_GE (counted, 3);
    // The first page needs no request: three pages make two calls.
    EXPECT_EQ (target.newPages, counted - 1);

    int titles = 0;
    // The log spans both passes, so a single hit means that the title is neither printed while
    // counting nor repeated on later pages.
    for (auto& line : log.lines())
        if (line.contains (" - title this_checkpoint:537 PRINTING"))
        {
            ++titles;
            EXPECT_TRUE (line.contains ("page:0 "));
        }
    EXPECT_EQ (titles, 1);
    int onLastPage = 0;
    // Pages are numbered from 0, so the last one is counted - 1.
    for (int p : target.pathPages)
        onLastPage += p == counted - 1 ? 1 : 0;
    EXPECT_EQ (onLastPage, 2) << "the footer and the closing block";
    // The closing block is the last path drawn; its bottom edge must lie inside the page area,
    // which shows it was moved to a new page whole.
    const auto block = target.pathBounds.getLast();
    EXPECT_LT (block.getHeight(), 40.0f);
    EXPECT_LE (block.getBottom(), (float) area.getBottom());
}
