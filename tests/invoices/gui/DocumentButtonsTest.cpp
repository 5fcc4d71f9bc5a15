// The document window's buttons: the tool box's rows, the pickers the tool bar opens with their
// buttons by document kind, a child window blocking every other button, save and print refused
// during a correction, and abandoning a correction, which books the stock again or, refused,
// leaves the stock and the window as they were.
#include "frame/VindorWindow.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/FaultInjection.h"
#include "warehouse/gui/OdprtoEditArtikel.h"
#include "warehouse/gui/SkladiscePrejeti.h"
#include "warehouse/gui/SkladisceViewer.h"

using namespace invtest;

namespace
{
class DocumentButtons : public DocumentFixture
{
protected:
    /** The document in a window of its own, as the invoice list opens it. */
    Racun* open (int racunId, int kind)
    {
        // A test may open several documents in turn with the same opener, so the buttons of the
        // previous one are cleared first or they would pile up.
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
        auto* content = new Racun (racunId, kind);
        window = VindorWindow::launchNormal (TRANS ("Invoice"), content, &opener, &opener);
        opener.currentChild = window;
        window->setSize (1100, 700);
        wtest::pump (60);
        return content;
    }

    // `itemButtons` runs parallel to `buttonCodes`, so the code is turned into a position first
    // and must be one the document has. triggerClick only posts the click; pumping the messages
    // delivers it before the caller looks at the result.
    static void click (Racun& w, int code)
    {
        w.itemButtons[w.buttonCodes.indexOf (code)]->triggerClick();
        wtest::pump (60);
    }

    // `buttonWindows` is indexed like `buttonCodes`. The result is null when the slot is empty or
    // holds something other than a VindorWindow, so tests can use it to ask whether a picker is
    // open.
    static VindorWindow* child (Racun& w, int code)
    {
        return dynamic_cast<VindorWindow*> (w.buttonWindows[w.buttonCodes.indexOf (code)].get());
    }

    // Hidden buttons are left out, so this is what a user sees. A button code can be present
    // without a caption here, which is why the goods picker is also asked for `select` through
    // hasButton.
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

    // Translated and sorted in the same way as `captions`, so the two lists can be compared
    // whatever order the keys are given in.
    static juce::StringArray texts (std::initializer_list<const char*> keys)
    {
        juce::StringArray out;
        for (auto* k : keys)
            out.add (TRANS (k));
        out.sort (false);
        return out;
    }

    // One object plays both roles launchNormal asks for: the component that opens the window and
    // the setup listing its buttons.
    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    VindorWindow* window = nullptr;
};
} // namespace

TEST (DocumentToolBox, TenRowsOfTwentyFourAndAHiddenButtonTakesNoPlace)
{
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<juce::Component*> shown;
    for (int i = 0; i < 10; ++i)
        shown.add (buttons.add (new juce::TextButton ("b" + juce::String (i))));
    Racun::toolbox box (shown);
    box.rowHeight = 24;
    box.preferredWidth = 130;
    // The 40 x 40 asked for is overruled and only the position is kept. The width comes from
    // preferredWidth, the height from ten rows of 24 plus a gap of 2 each: 10 * 26 = 260.
    box.setBounds (5, 7, 40, 40);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (5, 7, 130, 260));
    // the buttons end before the room of the scroll bar the tool bar shows when they are taller
    const int buttonWidth = 126 - box.scrollBarRoom();
    EXPECT_GT (box.scrollBarRoom(), 0);
    // A margin of 2 on both sides leaves 130 - 4 = 126 before the scroll bar's room is taken off.
    // Buttons are 24 - 2 = 22 high and start 26 apart, so the fourth is at 2 + 3 * 26 = 80.
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (2, 2, buttonWidth, 22));
    EXPECT_EQ (buttons[3]->getBounds(), juce::Rectangle<int> (2, 80, buttonWidth, 22));

    buttons[2]->setVisible (false);
    // Hiding a child does not lay out its parent, so the layout is run by hand. Button 3 moves up
    // into the third place, 2 + 2 * 26 = 54, and the last one into the ninth.
    box.resized();
    EXPECT_EQ (box.getHeight(), 260);   // every button it holds counts, shown or not
    EXPECT_EQ (buttons[3]->getBounds(), juce::Rectangle<int> (2, 54, buttonWidth, 22));
    EXPECT_EQ (buttons[9]->getBounds().getY(), 2 + 8 * 26);

    // Sizes too small for the margins: 4 - 4 less the scroll bar's room would be negative and 2 -
    // 2 leaves nothing, so both must come out as zero and not below it.
    box.preferredWidth = 4;
    box.rowHeight = 2;
    box.resized();
    EXPECT_EQ (buttons[0]->getWidth(), 0);
    EXPECT_EQ (buttons[0]->getHeight(), 0);
}

TEST_F (DocumentButtons, ThePickersOfferTheirButtonsByTheDocumentsKind)
{
    struct Case { int kind; juce::StringArray goods, wine; const char* wineTitle; };
    // Kind 0 can only choose from what exists; kinds 2 and 10 may also edit the goods and insert,
    // change or delete wine, and their wine window has another title.
    const Case cases[] = {
        { 0, texts ({ "Close" }), texts ({ "Close", "ZakljuciOdprto" }), "DodajVino" },
        { 2, texts ({ "Close", "Edit" }), texts ({ "Close", "DeleteVino", "EditVino", "InsertVino", "ZakljuciOdprto" }), "DodajVinoNovo" },
        { 10, texts ({ "Close", "Edit" }), texts ({ "Close", "DeleteVino", "EditVino", "InsertVino", "ZakljuciOdprto" }), "DodajVinoNovo" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        auto* w = open (0, c.kind);
        click (*w, 2);
        auto* goods = child (*w, 2);
        ASSERT_NE (goods, nullptr);
        EXPECT_NE (dynamic_cast<SkladisceViewer*> (goods->getAction()), nullptr);
        EXPECT_EQ (goods->getTitle(), TRANS ("DodajArtikel"));
        EXPECT_EQ (captions (*goods), c.goods);
        EXPECT_TRUE (goods->hasButton (ButtonCode::select));   // a click on a tile, without a button
        // The goods picker must be closed before the wine button is clicked, since an open child
        // window blocks the other tool-bar buttons. An index of -1 says that no child is open.
        wtest::windowButton (*goods, TRANS ("Close"))->triggerClick();
        wtest::pump (60);
        EXPECT_EQ (w->openChildIndex(), -1);

        click (*w, 4);
        auto* wine = child (*w, 4);
        ASSERT_NE (wine, nullptr);
        auto* editor = dynamic_cast<OdprtoEditArtikel*> (wine->getAction());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->isIntake(), c.kind != 0);
        EXPECT_EQ (wine->getTitle(), TRANS (c.wineTitle));
        EXPECT_EQ (captions (*wine), c.wine);
        // Closes the document along with its wine picker, so the next kind starts without windows
        // left from this one.
        wtest::closeOpenWindows();
    }
}

TEST_F (DocumentButtons, WithAPickerOpenNoWindowButtonActsAndTheToolBarOnlyRaisesIt)
{
    auto* w = open (0, 0);
    click (*w, 2);
    auto* picker = child (*w, 2);
    ASSERT_NE (picker, nullptr);
    // Counted with the picker already open, so an equal count later means that nothing was opened
    // and nothing closed.
    const int windows = wtest::openWindowCount();

    vtest::LogCapture log;
    // Cancel, Close (asking) and Save from the document's bar: nothing happens, nothing is asked.
    for (int code : { ButtonCode::cancel, ButtonCode::cancelAsk, ButtonCode::saveItem, ButtonCode::print })
    {
        // True only says that the action was dealt with, not that it was carried out. That nothing
        // happened shows in doneFlag here and in the id, still 0, further down.
        EXPECT_TRUE (w->buttonAction (code)) << code;
        EXPECT_FALSE (w->doneFlag) << code;
    }
    // The same refusal by way of the real button in the window's bar, which has to reach the
    // document and be stopped there without a question.
    wtest::windowButton (*window, TRANS ("Close"))->triggerClick();
    wtest::pump (60);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (wtest::openWindowCount(), windows);
    EXPECT_EQ (w->racun.id, 0);
    EXPECT_TRUE (log.contains ("okno idx:0 je se odprto"));

    // Another tool-bar button opens nothing more.
    click (*w, 4);
    // Code 5 adds a free line without opening a window, so its refusal shows in the row count and
    // not in the window count. The same click at the end of the test does add the row.
    click (*w, 5);
    EXPECT_EQ (wtest::openWindowCount(), windows);
    EXPECT_EQ (child (*w, 4), nullptr);
    EXPECT_EQ (w->postavke->getNumRows(), 0);
    EXPECT_EQ (child (*w, 2), picker);

    // Once the picker is closed the buttons act again.
    wtest::windowButton (*picker, TRANS ("Close"))->triggerClick();
    wtest::pump (60);
    click (*w, 5);
    EXPECT_EQ (w->postavke->getNumRows(), 1);
}

TEST_F (DocumentButtons, SaveAndPrintAreRefusedDuringACorrection)
{
    auto* w = open (0, 0);
    ASSERT_TRUE (w->postavke->insertAction (5, "S1", "Storitev"));
    // Set by hand: the two refusals depend on this flag, and no stored correction is needed to
    // reach them.
    w->correctMode = true;
    const auto before = vtest::dumpTables (db.file(), { "racun", "postavka" });
    struct Case { int code; const char* message; };
    for (const Case& c : { Case { ButtonCode::saveItem, "v correctmode save ne dela" }, Case { ButtonCode::print, "v correctmode print ne dela" } })
    {
        // Cleared for each case, so that exactly one message is counted per refused button.
        answers.asked.clear();
        EXPECT_TRUE (w->buttonAction (c.code));
        ASSERT_EQ (answers.asked.size(), 1u) << c.message;
        EXPECT_EQ (answers.asked[0].title, TRANS ("Opozorilo"));
        EXPECT_EQ (answers.asked[0].message, TRANS (c.message));
        EXPECT_FALSE (w->doneFlag);
    }
    EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka" }), before);
    EXPECT_EQ (w->racun.id, 0);
}

TEST_F (DocumentButtons, AbandoningACorrectionBooksTheStockAgainOrLeavesEverythingAsItWas)
{
    // Stock row 1 holds 5 pieces of article 12, and the document's stored line takes 2 from that
    // row through its `link`. The non-zero `popravek` set last marks the document as being
    // corrected.
    exec ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (70,31,'2024-01-01','2024-01-01')");
    exec ("INSERT INTO skladisce(id,ime) VALUES (1,'Glavno')");
    exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,active) VALUES (12,'Zaboj',3,4,7,1)");
    exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,5,1)");
    storeDocument (5, 0, 40, ",glavna", ",70");
    exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (5,3,12,1,'Z','Zaboj',2,'kos',4,0,7)");
    exec ("UPDATE racun SET popravek=77 WHERE id=5");

    auto* w = open (5, 14);
    ASSERT_FALSE (w->editable);
    // The correction began (stored with its token): its stock was put back and the window made editable.
    ASSERT_EQ (w->racun.popravek, 77);
    w->correctMode = true;
    w->setEditInsert (true);
    auto& list = *w->postavke;
    // Differs from the stored quantity of 2 on purpose: it shows which of the two gets booked, and
    // whether a refused attempt leaves the user's typing alone.
    list.rowAt (0)->setAttribute ("Kolicina", 3);   // an unsaved change
    // Reads the tables afresh at each call. The document's lines are included because a refused
    // attempt may not touch them either.
    const auto stock = [this] { return vtest::dumpTables (db.file(), { "hramba", "prenos", "postavka" }); };
    const auto before = stock();

    // Refuses the first write, then the second and so on, until abandoning makes fewer than n
    // writes and goes through. This tries a failure at each write in turn, without the test having
    // to know how many there are.
    int n = 1;
    for (;; ++n)
    {
        SCOPED_TRACE (n);
        bool abandoned = false;
        {
            // The faults live only in this block, so they are gone before the tables are compared
            // and the next round begins.
            vtest::FaultInjection faults (db.file(), { "hramba", "prenos" });
            faults.failWrite (n);
            abandoned = w->cancelAction();
        }
        if (abandoned)
            break;
        EXPECT_EQ (stock(), before);
        EXPECT_FALSE (w->doneFlag);
        EXPECT_TRUE (w->correctMode);
        EXPECT_EQ (w->errorMessage, TRANS ("Napaka pri vnosu racuna"));
        ASSERT_EQ (list.getNumRows(), 1);
        EXPECT_EQ (list.rowAt (0)->getDoubleAttribute ("Kolicina"), 3.0);   // the window as it was
        // Keeps the loop from running forever if abandoning never succeeds.
        ASSERT_LT (n, 10);
    }
    // Leaving the loop at 3 or later means that attempts 1 and 2 both failed.
    EXPECT_GT (n, 2);   // the count and the movement were each refused once
    EXPECT_TRUE (w->doneFlag);
    // The stored quantity is booked, not the unsaved one: 5 - 2 = 3, where the typed 3 would have
    // left 2. The movement below likewise carries 2.0, and the correction's token goes back to 0.
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT stevilo FROM hramba WHERE id=1"), "3.0");
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT glavna,hramba,smer,kolicina FROM prenos"), juce::StringArray ({ "70|1|2|2.0" }));
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT popravek FROM racun WHERE id=5"), "0");
}

TEST_F (DocumentButtons, AbandoningACorrectionOfAQuotationOrAClaimBooksNothing)
{
    exec ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (70,31,'2024-01-01','2024-01-01'),(71,33,'2024-01-01','2024-01-01')");
    // Each document differs in one point from the one whose stock is booked in the test above:
    // document 5 is stored with 1 instead of 0 as its second argument, document 6 points to a
    // `glavna` row whose `opravilo` is 33 instead of 31.
    storeDocument (5, 1, 40, ",glavna", ",70");
    storeDocument (6, 0, 40, ",glavna", ",71");
    exec ("UPDATE racun SET popravek=77 WHERE id IN (5,6)");
    for (int id : { 5, 6 })
    {
        SCOPED_TRACE (id);
        Racun w (id, 14);
        w.correctMode = true;
        const auto before = vtest::dumpTables (db.file(), { "hramba", "prenos" });
        EXPECT_TRUE (w.cancelAction());
        EXPECT_TRUE (w.doneFlag);
        EXPECT_EQ (vtest::dumpTables (db.file(), { "hramba", "prenos" }), before);
    }
}

TEST_F (DocumentButtons, EditInTheGoodsPickerOfAReceivedDocumentOpensTheGoodsReceivedWindow)
{
    auto* w = open (0, 10);
    click (*w, 2);
    auto* plan = child (*w, 2);
    ASSERT_NE (plan, nullptr);
    wtest::windowButton (*plan, TRANS ("Edit"))->triggerClick();
    wtest::pump (120);
    // Looked up again because Edit puts another window into the same slot; `plan` may be gone by
    // now, so below it is compared as a pointer and not used.
    auto* received = child (*w, 2);
    ASSERT_NE (received, nullptr);
    EXPECT_NE (received, plan);
    EXPECT_NE (dynamic_cast<SkladiscePrejeti*> (received->getAction()), nullptr);
    EXPECT_EQ (received->getTitle(), TRANS ("DodajDrugo"));
    EXPECT_EQ (captions (*received), texts ({ "Close", "Insert", "Select" }));
}

TEST_F (DocumentButtons, CancellingAnEditableDocumentWithALineAsksFirst)
{
    // Only answer 1 closes an editable document; 0 and 2 both keep it open. A read-only one closes
    // without a question, so its answer is never used.
    struct Case { bool editable; int answer; bool closes; size_t asked; };
    for (const Case& c : { Case { true, 2, false, 1 }, Case { true, 0, false, 1 }, Case { true, 1, true, 1 }, Case { false, 0, true, 0 } })
    {
        SCOPED_TRACE (juce::String (c.editable ? "editable " : "read-only ") + juce::String (c.answer));
        Racun w (0, 0);
        // Called directly instead of through triggerClick, so the line is there at once and no
        // messages need pumping.
        w.buttonClicked (w.itemButtons[w.buttonCodes.indexOf (5)]);   // a free line, not saved
        ASSERT_EQ (w.postavke->getNumRows(), 1);
        w.setEditInsert (c.editable);
        // Cleared after the line is added, so only questions from cancelling are counted. The
        // answer must be queued before the call, which asks and goes on within itself.
        answers.asked.clear();
        answers.then (c.answer);
        // The result is true in all four cases, even when the user stays; whether the document
        // closes is told by doneFlag alone.
        EXPECT_TRUE (w.cancelActionAsk());
        EXPECT_EQ (w.doneFlag, c.closes);
        ASSERT_EQ (answers.asked.size(), c.asked);
        if (c.asked > 0)
        {
            EXPECT_EQ (answers.asked[0].title, TRANS ("cancel edit title"));
            EXPECT_EQ (answers.asked[0].message, TRANS ("cancel edit question"));
        }
    }
}
