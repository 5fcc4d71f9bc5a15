// The import's closing window for the entries it left, in Slovenian as a user has it: each left
// entry beside the booked one it resembles, fact by fact in columns, what tells them apart marked,
// amounts and days as every window shows them, every line whole (the list scrolls sideways when it
// is wider than the screen takes), nothing ticked at first; a statement that may be a stored one
// is one line with one tick for all its entries.
#include "bank/Banka.h"
#include "bank/gui/BankWindowTestParts.h"
#include "bank/gui/BankaManager.h"
#include "bank/gui/LeftEntriesWindow.h"
#include "support/ChosenFile.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;

namespace left_entries_test
{
class LeftEntries : public banktest::BankWindowTest
{
};
using banktest::screenshot;
using banktest::statementFile;

/** What the window shows, line by line: each line's cells joined by "|", the cells marked as
    telling the entries apart in brackets, and the cells not shown whole. */
struct Seen
{
    StringArray lines, cut;
    bool scrollsSideways = false;
    int toggles = 0;

    explicit Seen (juce::AlertWindow& w)
    {
        std::map<int, std::vector<juce::Label*>> byLine;
        auto* view = wtest::findChild<juce::Viewport> (w);
        if (view == nullptr || view->getViewedComponent() == nullptr)
            return;
        scrollsSideways = view->getViewedComponent()->getWidth() > view->getMaximumVisibleWidth() && view->isHorizontalScrollBarShown();
        for (auto* child : view->getViewedComponent()->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                byLine[label->getY()].push_back (label);
            else if (dynamic_cast<juce::ToggleButton*> (child) != nullptr)
                ++toggles;
        for (auto& [y, labels] : byLine)
        {
            std::sort (labels.begin(), labels.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
            StringArray cells;
            for (auto* label : labels)
            {
                cells.add (label->getProperties()["differs"] ? "[" + label->getText() + "]" : label->getText());
                const auto border = label->getBorderSize().getLeftAndRight();
                if (label->getFont().getStringWidthFloat (label->getText()) > (float) (label->getWidth() - border))
                    cut.add (label->getText());
            }
            lines.add (cells.joinIntoString ("|"));
        }
    }
};
} // namespace left_entries_test

using namespace left_entries_test;

// From the import to the closing window: the person books one entry (another text: another
// payment) and leaves the other (the same account under another name); the closing message counts
// both, and says the statement's balances do not count the two.
TEST_F (LeftEntries, ThePersonBooksTheLeftEntryItChose)
{
    auto& settings = database.settings().user();
    settings.setValue ("BankaManager:startdate", "2026-12-01 00:00:00");
    settings.setValue ("BankaManager:enddate", "2026-12-31 00:00:00");
    {
        Banka first (statementFile ("left-1-04.xml"));
        int count = 0;
        first.saveNakazila (&count, 0, nullptr);
        ASSERT_EQ (first.getBooked(), 2);
    }
    dbtest::ChosenFile chooser (statementFile ("left-2-04.xml"));
    BankaManager manager;
    manager.setSize (900, 500);

    std::unique_ptr<Seen> seen;
    bool toggledBefore = true;
    juce::Image picture;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        seen = std::make_unique<Seen> (w);
        auto* bookFirst = wtest::findChild<juce::ToggleButton> (w, [] (juce::ToggleButton& b) { return b.getName() == LeftEntriesWindow::toggleName (0); });
        auto* bookSecond = wtest::findChild<juce::ToggleButton> (w, [] (juce::ToggleButton& b) { return b.getName() == LeftEntriesWindow::toggleName (1); });
        if (bookFirst == nullptr || bookSecond == nullptr)
            return w.exitModalState (0);
        toggledBefore = bookFirst->getToggleState() || bookSecond->getToggleState();
        wtest::clickOn (*bookFirst);
        picture = wtest::snapshot (w);
        auto* ok = wtest::findChild<juce::TextButton> (w, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("OK"); });
        if (ok == nullptr || ! wtest::clickOn (*ok))
            w.exitModalState (0);
    });
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);

    ASSERT_TRUE (picture.isValid());
    EXPECT_TRUE (wtest::writePng (picture, screenshot ("bank-import-left-entries.png").getFullPathName()));
    ASSERT_NE (seen, nullptr);
    EXPECT_TRUE (seen->cut.isEmpty()) << seen->cut.joinIntoString ("\n");
    EXPECT_FALSE (toggledBefore) << "nothing is booked unless the person ticks it";
    EXPECT_EQ (seen->toggles, 2);
    // Each left entry, then the booked one it resembles: what tells them apart is marked.
    const auto like = TRANS ("ImportBank_podobna").trim();
    EXPECT_EQ (seen->lines, StringArray (std::initializer_list<String> { TRANS ("ImportBank_glava"),
                                           "IZP-2026-12-04-B|04.12.2026|04.12.2026|04.12.2026|125,00|Kupec P|SI56 0201 0000 0001 033|SI0031-1-20261|[Vino]",
                                           like + "|IZP-2026-12-04|04.12.2026|04.12.2026|04.12.2026|125,00|Kupec P|SI56 0201 0000 0001 033|SI0031-1-20261|[R1]|[Racun 31]",
                                           "IZP-2026-12-04-B|04.12.2026|04.12.2026|04.12.2026|50,00|[KUPEC Q D.O.O.]|SI56 0330 0000 1232 967|SI0032-1-20261|Racun 32",
                                           like + "|IZP-2026-12-04|04.12.2026|04.12.2026|04.12.2026|50,00|[Kupec Q]|SI56 0330 0000 1232 967|SI0032-1-20261|[R2]|Racun 32" }));
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT t.oznaka,printf('%.2f',t.dobro) FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek "
                                               "WHERE b.oznaka='IZP-2026-12-04-B' ORDER BY t.id"),
               StringArray ("Racun 33|20.00", "Vino|125.00"));
    ASSERT_FALSE (answers.asked.empty());
    const String statement ("\nIZP-2026-12-04-B 04.12.2026 SI56 1910 0000 0123 438: ");
    EXPECT_EQ (answers.asked[0].message, TRANS ("ImportBank_ok") + statement + TRANS ("ImportBank_novih") + "2, " + TRANS ("ImportBank_zeobstaja") + "0, "
                                             + TRANS ("ImportBank_pusceno") + "1" + statement + TRANS ("ImportBank_stanje") + "175,00");
}

// A statement that may be a stored one is one line, beside the stored one's label and day and the
// count of its entries agreeing; its one tick books all its entries, and an entry left on its own
// keeps its own tick. A line wider than the screen takes is whole in a list that scrolls sideways.
TEST_F (LeftEntries, AStatementIsOneLineWithOneTickForAllItsEntries)
{
    std::vector<Banka::Suspect> left;
    for (int i = 0; i < 5; ++i)
    {
        auto& s = left.emplace_back();
        s.outcome = 0;
        s.wholeStatement = true;
        s.statement = "2026-12-04-0001";
        s.statementDay = "2026-12-04";
        s.storedStatement = "IZP-A";
        s.storedDay = "2026-12-04";
        s.inPart = s.entries = 5;
        s.item.amount = vindoro::Amount::fromHundredths (1000 * (i + 1));
    }
    auto& alone = left.emplace_back();
    alone.outcome = 1;
    alone.statement = "IZP-B";
    alone.statementDay = "2026-12-05";
    alone.item.amount = vindoro::Amount::fromHundredths (3646);
    alone.item.day = alone.item.valueDay = "2026-12-05";
    alone.item.trIme = "Kupec z zelo dolgim imenom";
    alone.item.opis = String::repeatedString ("Opis, ki ga banka ne skrajsa ", 12).trim();
    alone.resembles.push_back ({});

    std::unique_ptr<Seen> seen;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        seen = std::make_unique<Seen> (w);
        if (auto* whole = wtest::findChild<juce::ToggleButton> (w, [] (juce::ToggleButton& b) { return b.getName() == LeftEntriesWindow::toggleName (0); }))
            wtest::clickOn (*whole);
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (w), screenshot ("bank-import-left-statement.png").getFullPathName()));
        auto* ok = wtest::findChild<juce::TextButton> (w, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("OK"); });
        if (ok == nullptr || ! wtest::clickOn (*ok))
            w.exitModalState (0);
    });
    const auto chosen = LeftEntriesWindow::ask (left, nullptr);
    EXPECT_EQ (chosen, std::vector<bool> ({ true, true, true, true, true, false }));
    ASSERT_NE (seen, nullptr);
    EXPECT_EQ (seen->toggles, 2);
    ASSERT_GE (seen->lines.size(), 2);
    EXPECT_EQ (seen->lines[1], "2026-12-04-0001|04.12.2026|5 " + TRANS ("ImportBank_postavk") + ", " + TRANS ("ImportBank_morda") + "IZP-A 04.12.2026 ("
                                   + TRANS ("ImportBank_enakih") + "0, " + TRANS ("ImportBank_podobnih") + "5)");
    EXPECT_TRUE (seen->lines[2].startsWith ("IZP-B|05.12.2026|05.12.2026|36,46|[Kupec z zelo dolgim imenom]|")) << seen->lines[2];
    EXPECT_TRUE (seen->cut.isEmpty()) << seen->cut.joinIntoString ("\n");
    EXPECT_TRUE (seen->scrollsSideways);
}

// The bank's charge written again with its party's name in capitals (the party has no account, so
// its name is all that knows it): the other form of the name is why the entry was left, and it is
// what the line marks beside the booked one.
TEST_F (LeftEntries, ANameInAnotherFormIsMarkedAsWhatDiffers)
{
    Banka::Suspect charge;
    charge.statement = "IZP-A";
    charge.statementDay = "2026-12-04";
    auto& item = charge.item;
    item.debit = true;
    item.amount = vindoro::Amount::fromHundredths (120);
    item.day = item.bookingDay = item.valueDay = "2026-12-04";
    item.trIme = "BANKA D.D.";
    item.opis = "Provizija (BANKA D.D.)";
    Banka::Resembled booked;
    booked.statement = "IZP-A";
    booked.statementDay = item.day;
    booked.day = booked.bookingDay = booked.valueDay = item.day;
    booked.debit = true;
    booked.amount = item.amount;
    booked.payer = "Banka d.d.";
    booked.text = "Provizija (Banka d.d.)";
    booked.knowsDays = booked.knowsCounterparty = true;
    charge.resembles.push_back (booked);

    std::unique_ptr<Seen> seen;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        seen = std::make_unique<Seen> (w);
        w.exitModalState (0);
    });
    LeftEntriesWindow::ask ({ charge }, nullptr);
    ASSERT_NE (seen, nullptr);
    ASSERT_EQ (seen->lines.size(), 3);
    EXPECT_EQ (seen->lines[1], "IZP-A|04.12.2026|04.12.2026|04.12.2026|-1,20|[BANKA D.D.]|[Provizija (BANKA D.D.)]");
}
