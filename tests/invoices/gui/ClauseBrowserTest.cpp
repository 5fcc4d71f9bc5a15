// The VAT clauses from a document's notes: the "..." button opens the clause browser, a clicked
// clause lands in the notes on a line of its own, "Editing" switches to the editable browser
// whose Insert and Edit open a text window, and Save stores the edits all at once or, refused,
// nothing of them.
#include "frame/VindorWindow.h"
#include "invoices/VatClauses.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/PregledBazeKlavzule.h"
#include "support/FaultInjection.h"

using namespace invtest;

namespace
{
class ClauseBrowser : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        document = std::make_unique<Racun> (0, 0);
        document->setSize (1100, 700);
        document->addToDesktop (0);
        document->setVisible (true);
        wtest::pump();
        notesRow = document->getIzjava();
        ASSERT_NE (notesRow, nullptr);
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        document.reset();
        DocumentFixture::TearDown();
    }

    VindorWindow* browserWindow() { return dynamic_cast<VindorWindow*> (notesRow->currentChild.get()); }
    PregledBazeKlavzule* browser()
    {
        auto* w = browserWindow();
        return w != nullptr ? dynamic_cast<PregledBazeKlavzule*> (w->getAction()) : nullptr;
    }

    void clickDots()
    {
        auto& button = notesRow->getButton();
        EXPECT_EQ (button.getButtonText(), "...");
        button.triggerClick();
        wtest::pump (60);
    }

    static void press (VindorWindow* w, const char* key)
    {
        ASSERT_NE (w, nullptr);
        auto* button = wtest::windowButton (*w, TRANS (key));
        ASSERT_NE (button, nullptr) << key;
        button->triggerClick();
        wtest::pump (60);
    }

    /** The row of the browser holding clause `id`, clicked as a person clicks it. */
    static void clickClause (PregledBazeKlavzule& b, int id, int clicks = 1)
    {
        int index = -1;
        for (int i = 0; auto* row = b.rowAt (i); ++i)
            if (row->getIntAttribute ("id") == id)
                index = i;
        ASSERT_GE (index, 0) << id;
        auto& table = b.getTable();
        table.scrollToEnsureRowIsOnscreen (index);
        wtest::pump();
        auto* rowComponent = table.getComponentForRowNumber (index);
        ASSERT_NE (rowComponent, nullptr);
        for (int n = 1; n <= clicks; ++n)
        {
            const auto e = wtest::mouseAt (*rowComponent, 20, rowComponent->getHeight() / 2, n);
            rowComponent->mouseDown (e);
            rowComponent->mouseUp (e);
        }
        wtest::pump (60);
    }

    static juce::StringArray captions (VindorWindow& w)
    {
        juce::StringArray out;
        if (auto* bar = w.getButtonBar())
            for (int i = 0; i < bar->getNumButtons(); ++i)
                if (auto* b = bar->getButton (i); b != nullptr && b->isVisible())
                    out.add (b->getButtonText());
        out.sort (false);   // the bar's own order is its layout's business
        return out;
    }

    static juce::StringArray texts (std::initializer_list<const char*> keys)
    {
        juce::StringArray out;
        for (auto* k : keys)
            out.add (TRANS (k));
        out.sort (false);
        return out;
    }

    juce::StringArray clauses() const
    {
        return vtest::rowsOf (db.file(), "SELECT id,besedilo,active FROM ddv_klavzule ORDER BY id");
    }

    std::unique_ptr<Racun> document;
    IzjavaValButton* notesRow = nullptr;
};
} // namespace

TEST_F (ClauseBrowser, APickedClauseJoinsTheNotesOnALineOfItsOwn)
{
    clickDots();
    auto* w = browserWindow();
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->getTitle(), TRANS ("DDV klavzule"));
    EXPECT_EQ (captions (*w), texts ({ "Close", "Editing" }));
    ASSERT_NE (browser(), nullptr);
    EXPECT_FALSE (browser()->isEditable());
    clickDots();
    EXPECT_EQ (browserWindow(), w) << "one browser at a time";

    clickClause (*browser(), 2);
    EXPECT_EQ (browserWindow(), nullptr);
    const auto exports = vindoro::clauseText (vindoro::kClauseExport);
    EXPECT_EQ (notes (*document), exports);   // into empty notes without a line break before it

    clickDots();
    clickClause (*browser(), 4);
    EXPECT_EQ (notes (*document), exports + "\n" + vindoro::clauseText (vindoro::kClauseVatCorrected));
    wtest::pump();
    EXPECT_EQ (document->racun.besedilo, notes (*document));

    // Select without a row picked keeps the browser open and the notes as they are.
    clickDots();
    w = browserWindow();
    vtest::LogCapture log;
    w->setExitValue (ButtonCode::select);
    browser()->notifyKWindowListener();
    wtest::pump();
    EXPECT_EQ (browserWindow(), w);
    EXPECT_TRUE (log.contains ("WARNING: row pointer is empty"));
    press (w, "Close");
    EXPECT_EQ (browserWindow(), nullptr);
    EXPECT_EQ (notes (*document), exports + "\n" + vindoro::clauseText (vindoro::kClauseVatCorrected));
}

TEST_F (ClauseBrowser, ClausesWrittenAndChangedInTheTextWindowAreStoredBySave)
{
    const auto before = clauses();
    clickDots();
    press (browserWindow(), "Editing");
    auto* editing = browserWindow();
    ASSERT_NE (editing, nullptr);
    ASSERT_NE (browser(), nullptr);
    EXPECT_TRUE (browser()->isEditable());
    EXPECT_EQ (captions (*editing),
               texts ({ "Cancel", "Save", "Edit", "Delete", "Insert" }));
    auto& list = *browser();
    const int rows = list.getNumRows();

    // Insert, then OK with nothing typed: a new empty clause, shown and chosen at once.
    press (editing, "Insert");
    auto* textWindow = dynamic_cast<VindorWindow*> (list.currentChild.get());
    ASSERT_NE (textWindow, nullptr);
    EXPECT_EQ (textWindow->getTitle(), TRANS ("Insert"));
    EXPECT_EQ (captions (*textWindow), texts ({ "Cancel", "OK" }));
    ASSERT_NE (list.getEditWindow(), nullptr);
    {
        // The text window asks for 600 x 400 (the screen may give it less) and the editor fills it.
        PregledBazeKlavzule::EditWindow alone ("x", true);
        EXPECT_EQ (alone.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
        EXPECT_EQ (alone.getEditor().getBounds(), alone.getLocalBounds());
        EXPECT_TRUE (alone.getEditor().isMultiLine());
        EXPECT_TRUE (alone.getEditor().getReturnKeyStartsNewLine());
    }
    EXPECT_EQ (list.getEditWindow()->getEditor().getBounds(), list.getEditWindow()->getLocalBounds());
    press (textWindow, "OK");
    EXPECT_EQ (list.currentChild.get(), nullptr);
    ASSERT_EQ (list.getNumRows(), rows + 1);
    auto* added = list.rowAt (rows);
    EXPECT_EQ (added->getStringAttribute ("id"), "auto");
    EXPECT_EQ (added->getStringAttribute ("active"), "1");
    EXPECT_EQ (added->getStringAttribute ("besedilo"), "");
    EXPECT_TRUE (SQLtoXml::isInserted (added));
    EXPECT_EQ (list.getSelectedRow(), added);
    EXPECT_EQ (clauses(), before);   // nothing stored before Save

    // Edit of clause 4 by a double click; Cancel changes nothing, OK takes the typed text.
    clickClause (list, 4, 2);
    textWindow = dynamic_cast<VindorWindow*> (list.currentChild.get());
    ASSERT_NE (textWindow, nullptr);
    EXPECT_EQ (textWindow->getTitle(), TRANS ("Edit"));
    ASSERT_NE (list.getEditWindow(), nullptr);
    EXPECT_EQ (list.getEditWindow()->getText(), "DDV smo popravili dne _____________________");
    list.getEditWindow()->getEditor().setText ("DDV smo popravili dne 1. 3. 2026", true);
    press (textWindow, "Cancel");
    EXPECT_EQ (list.currentChild.get(), nullptr);
    clickClause (list, 4, 2);
    textWindow = dynamic_cast<VindorWindow*> (list.currentChild.get());
    ASSERT_NE (list.getEditWindow(), nullptr);
    list.getEditWindow()->getEditor().setText ("DDV smo popravili dne 1. 3. 2026\nna zahtevo kupca", true);
    press (textWindow, "OK");

    // A refused write stores nothing of the save, and the browser keeps the edits for another try.
    {
        vtest::FaultInjection faults (db.file(), { "ddv_klavzule" });
        faults.failWrite (2);
        press (editing, "Save");
    }
    EXPECT_EQ (clauses(), before);
    EXPECT_EQ (browserWindow(), editing);   // "Do you wish to fix this error?" answered: back to the browser

    press (editing, "Save");
    const auto now = clauses();
    ASSERT_EQ (now.size(), before.size() + 1);
    EXPECT_TRUE (now.contains ("4|DDV smo popravili dne 1. 3. 2026\nna zahtevo kupca|1")) << now.joinIntoString (" / ");
    EXPECT_TRUE (now[before.size()].endsWith ("||1")) << now[before.size()];
    // The browser's Save brings back the choosing browser.
    ASSERT_NE (browser(), nullptr);
    EXPECT_FALSE (browser()->isEditable());
}
