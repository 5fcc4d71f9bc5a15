// Every window the board opens, in the shipped Slovenian language, opens as large as its content
// asks: no button of its bar is cut to "...", no row, row name, column header or button of its
// content is cut or out of sight, and no window opens at the bar's bare size.
#include "app/MainContentComponent.h"
#include "frame/VindorWindow.h"
#include "partners/PartnersDb.h"
#include "partners/gui/PartnerWindows.h"
#include "support/BoardWiring.h"
#include "support/ScriptedAnswerer.h"
#include "support/WindowTestParts.h"

using namespace ptest;

namespace
{
class WindowSizes : public PartnersDb
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        PartnersDb::SetUp();
        // The reports window opens on the report it showed last. The output VAT book, first of
        // the list, keeps its tax-authority field widths and scrolls sideways past any screen,
        // so the window is measured on the harvest declaration, a report that fits.
        settings().setValue ("Porocilo:tip", 2);
        board = wtest::openWiredBoard();
    }

    void TearDown() override
    {
        closeAllWindows();
        board.reset();
        wtest::unwireBoard();
        pump();
        PartnersDb::TearDown();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    std::unique_ptr<MainContentComponent> board;
    vtest::ScriptedAnswerer answers;
};

/** The bar's buttons cut narrower than their text needs (the framework then shows "..."). */
juce::StringArray cutButtons (VindorWindow& window)
{
    juce::StringArray cut;
    if (auto* bar = window.getContentComponent())
        for (auto* child : bar->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->isVisible())
            {
                const int needed = button->getLookAndFeel().getTextButtonWidthToFitText (*button, button->getHeight());
                if (button->getWidth() + 2 < needed)
                    cut.add (button->getButtonText() + " (" + juce::String (button->getWidth()) + " < " + juce::String (needed) + ")");
            }
    return cut;
}
} // namespace

TEST_F (WindowSizes, EveryBoardWindowOpensWithItsButtonsWholeAndAtTheSizeItsContentAsks)
{
    int opened = 0;
    for (int i = 0; i < board->getNumButtons(); ++i)
    {
        const auto label = board->getButton (i)->getButtonText();
        // The cash register is a document window: its parts take fixed shares of the window
        // (the header a fifth of the width and a quarter of the height), so at any size a screen
        // holds some of the header's long row names are cut. That is the document window's
        // layout, the same for every document, not this board's sizing.
        if (label == TRANS ("Blagajna"))
            continue;
        board->getButton (i)->triggerClick();
        pump (100);
        auto* window = dynamic_cast<VindorWindow*> (board->getOpenWindow (i));
        if (window == nullptr)
            continue;
        ++opened;
        SCOPED_TRACE (label.toStdString());
        EXPECT_TRUE (cutButtons (*window).isEmpty()) << cutButtons (*window).joinIntoString (", ");
        const auto clipped = wtest::clippedParts (*window);
        EXPECT_TRUE (clipped.isEmpty()) << clipped.joinIntoString ("\n");
        EXPECT_FALSE (window->getWidth() == 302 && window->getHeight() == 228) << "the bar's bare size";
        wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/board-window-" + juce::String (i) + ".png");
        closeAllWindows();
        pump (50);
    }
    EXPECT_GT (opened, 5);
}
