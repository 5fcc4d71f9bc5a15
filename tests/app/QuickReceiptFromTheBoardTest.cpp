// A counter sale from the main board the way a person makes it, under a real X server, in
// Slovenian: "Blagajna", two lines written into the receipt's own item list and dragged onto a
// quick button, the button clicked, a buyer picked in the party browser, OK with the payment
// question answered and the fiscal message confirmed by a scripted fiscal object, and the receipt
// previewed from the print dialog; the preview compared with its golden file. Pictures of the
// window with its quick-button board are written for a look by eye.
#include "core/TextHelpers.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "invoices/IssuingFixture.h"
#include "invoices/gui/QuickReceiptFixture.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "partners/gui/StrankaValButton.h"
#include "platform/gui/DesktopStacking.h"
#include "support/BoardWiring.h"
#include "support/BrowserTestParts.h"
#include "support/OwnScreen.h"
#include "support/PreviewCatcher.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
const juce::File kShots ("/tmp/vindoro-shots");

class QuickReceiptFromTheBoard : public QuickReceiptFixture
{
protected:
    void SetUp() override
    {
        QuickReceiptFixture::SetUp();
        board = wtest::openWiredBoard();
        kShots.createDirectory();
    }
    void TearDown() override
    {
        wtest::closeWiredBoard (board);
        QuickReceiptFixture::TearDown();
    }

    static void press (VindorWindow& w, const juce::String& caption, int ms = 200)
    {
        auto* button = wtest::windowButton (w, caption);
        ASSERT_NE (button, nullptr) << caption;
        button->triggerClick();
        wtest::pump (ms);
    }

    static void shoot (juce::Component& c, const char* name)
    {
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (c), kShots.getChildFile (juce::String (name) + ".png").getFullPathName())) << name;
    }

    std::unique_ptr<MainContentComponent> board;
    ScriptedFiscal fiscal;
};
} // namespace

/** What of the cash desk lies outside the screen's work area: the window, its totals, the
    button that closes the receipt, and the least size it can be made. Empty when all of it is in. */
juce::StringArray partsOffTheScreen (VindorWindow& window)
{
    juce::StringArray off;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return { "no screen" };
    const auto area = display->userArea;
    auto check = [&] (const juce::String& what, juce::Component* part)
    {
        if (part == nullptr || ! part->isShowing())
            off.add (what + " is not shown");
        else if (! area.contains (part->getScreenBounds()) || ! window.getScreenBounds().contains (part->getScreenBounds()))
            off.add (what + " at " + part->getScreenBounds().toString() + " not whole in " + area.toString());
    };
    check ("the window", &window);
    auto* receipt = dynamic_cast<QRacun*> (window.getAction());
    check ("the totals", receipt != nullptr ? &receipt->vsotaPanel : nullptr);
    check ("the amount to pay", receipt != nullptr ? wtest::findChild<juce::PropertyComponent> (
                                    receipt->vsotaPanel, [] (juce::PropertyComponent& row) { return row.getComponentID() == "Final"; })
                                                   : nullptr);
    check (juce::String::fromUTF8 ("\"Zaključi račun\""), wtest::windowButton (window, juce::String::fromUTF8 ("Zaključi račun")));
    // The lines between them keep room for their column names and a line (the pictures show the
    // header's rows above, the totals and the bar below, the lines squeezed to nothing but for this).
    if (receipt != nullptr && receipt->postavke != nullptr)
    {
        auto& lines = receipt->postavke->getTable();
        if (lines.getHeight() < lines.getHeader().getHeight() + lines.getRowHeight())
            off.add ("the lines are " + juce::String (lines.getHeight()) + " px high");
    }
    else
        off.add ("no lines");
    if (auto* limits = window.getConstrainer();
        limits != nullptr && (limits->getMinimumWidth() > area.getWidth() || limits->getMinimumHeight() > area.getHeight()))
        off.add ("the least size " + juce::String (limits->getMinimumWidth()) + "x" + juce::String (limits->getMinimumHeight()));
    return off;
}

TEST_F (QuickReceiptFromTheBoard, ACounterSaleProgrammedClickedIssuedAndPreviewed)
{
    vtest::PreviewCatcher viewer;
    auto* receiptWindow = wtest::openFromBoard (*board, TRANS ("Blagajna"), 250);
    ASSERT_NE (receiptWindow, nullptr);
    auto* w = dynamic_cast<QRacun*> (receiptWindow->getAction());
    ASSERT_NE (w, nullptr);
    // Opened as "Blagajna", the title then shows the receipt's kind and status, as every document's does
    // (a moment after the window is up: waited for); a receipt not yet issued holds no number of its own.
    wtest::waitFor ([&] { return receiptWindow->getName() != TRANS ("Blagajna"); });
    EXPECT_TRUE (receiptWindow->getName().endsWith (" (" + TRANS ("RacunStatus_nov") + ")")) << receiptWindow->getName();
    EXPECT_TRUE (w->racun.oznaka.isNotEmpty() && ! receiptWindow->getName().contains (w->racun.oznaka)) << receiptWindow->getName();
    EXPECT_EQ (w->nacinplacilaValue.toString(), "2");
    EXPECT_EQ (w->racun.nacindostave, 5);

    // One receipt at a time: the launcher hands back the open one.
    EXPECT_EQ (launchQRacun (TRANS ("Blagajna"), board.get(), board.get()), receiptWindow);

    // Two services typed into the receipt's own list.
    auto& list = *w->postavke;
    auto& service = *dynamic_cast<juce::TextButton*> (w->itemButtons[w->buttonCodes.indexOf (5)]);
    for (const auto& [name, price] : { std::pair { "Degustacija", "15" }, std::pair { "Kozarec", "2,40" } })
    {
        service.triggerClick();
        wtest::pump (100);
        const int row = list.getNumRows() - 1;
        btest::typeIntoCell (list, row, "Naziv", name);
        btest::typeIntoCell (list, row, "Cena", price);
    }
    ASSERT_EQ (list.getNumRows(), 2);

    // Both selected and dragged onto the first quick button, which takes their names.
    auto& table = list.getTable();
    table.selectRow (0);
    table.selectRow (1, false, false);
    auto& button = *w->quickButtons[0];
    const auto description = list.getDragSourceDescription (table.getSelectedRows());
    juce::DragAndDropTarget::SourceDetails drag (description, &table, button.getLocalBounds().getCentre());
    ASSERT_TRUE (button.isInterestedInDragSource (drag));
    button.itemDropped (drag);
    EXPECT_EQ (button.getButtonText(), "Degustacija+Kozarec");
    shoot (*receiptWindow, "quick-receipt-programmed");

    // A click adds the two lines again.
    button.triggerClick();
    wtest::pump (150);
    ASSERT_EQ (list.getNumRows(), 4);
    EXPECT_EQ (list.rowAt (3)->getStringAttribute ("Naziv"), "Kozarec");

    // The buyer from the party browser.
    pickBuyer (*w, kRecipient);
    shoot (*receiptWindow, "quick-receipt-before-ok");

    // OK: paid in cash, verified, and the receipt's print dialog.
    answers.then (1);
    press (*receiptWindow, TRANS ("ZakljuciRacun"), 300);
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_TRUE (answers.asked[0].message.startsWith (TRANS ("Is paid?"))) << answers.asked[0].message;
    ASSERT_EQ (fiscal.built.size(), 1u);
    const int id = w->racun.id;
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=" + juce::String (id)), "60");
    // The question named the amount the payment booked, not the window's running total.
    const auto booked = stored ("SELECT placanavrednost FROM racun WHERE id=" + juce::String (id));
    EXPECT_TRUE (answers.asked[0].message.endsWith (TRANS ("Za placilo") + ": " + formatDecimal2 (booked.getDoubleValue())))
        << answers.asked[0].message << " booked " << booked;
    auto* dialog = getPrintDialog (*w);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getSettings().getPrefix(), "PrintDialogQRacun:tip0");
    auto* dialogWindow = dynamic_cast<VindorWindow*> (w->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    shoot (*dialogWindow, "quick-receipt-print-dialog");
    press (*dialogWindow, TRANS ("Preview"), 300);

    ASSERT_EQ (viewer.opened.size(), 1);
    EXPECT_EQ (viewer.opened[0].getFileName(), makeRacunOznaka (w->racun, false).substring (0, 2) + w->racun.oznaka + ".txt");
    // Today's date is the one part of the receipt that changes between runs.
    const auto preview = vtest::bytesOf (viewer.opened[0]);
    std::string bytes (static_cast<const char*> (preview.getData()), preview.getSize());
    const std::string today = juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d")).toStdString();
    for (auto at = bytes.find (today); at != std::string::npos; at = bytes.find (today, at))
        bytes.replace (at, today.size(), "DATUM");
    const auto golden = juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/invoices/gui/golden/receipt-from-the-board.txt");
    if (! golden.existsAsFile())
    {
        kShots.getChildFile ("receipt-from-the-board.txt").replaceWithData (bytes.data(), bytes.size());
        FAIL() << "no golden file; this run's receipt is in " << kShots.getFullPathName();
    }
    const auto expected = vtest::bytesOf (golden);
    EXPECT_EQ (bytes, std::string (static_cast<const char*> (expected.getData()), expected.getSize()));
    wtest::pump (200);

    // The issued receipt is done: the next "Blagajna" is a new one for the same buyer.
    wtest::closeOpenWindows();
    auto* next = wtest::openFromBoard (*board, TRANS ("Blagajna"), 250);
    ASSERT_NE (next, nullptr);
    auto* nextReceipt = dynamic_cast<QRacun*> (next->getAction());
    ASSERT_NE (nextReceipt, nullptr);
    EXPECT_EQ (nextReceipt->racun.id, 0);
    EXPECT_EQ (nextReceipt->kupec.id, kRecipient);
    EXPECT_EQ (nextReceipt->quickButtons[0]->getButtonText(), "Degustacija+Kozarec");
}

// On a first day no buyer is remembered: the person picks one through the buyer row's "..." button,
// which must be the part under the mouse wherever the window's size puts it, the quick buttons
// beside the header and never over it.
TEST_F (QuickReceiptFromTheBoard, OnAFirstDayTheBuyerIsClickedInAtTheSmallestSizeAndTheReceiptIssued)
{
    ASSERT_FALSE (db.settings().user().containsKey ("QRacun:kupec"));
    auto* receiptWindow = wtest::openFromBoard (*board, TRANS ("Blagajna"), 250);
    ASSERT_NE (receiptWindow, nullptr);
    auto* w = dynamic_cast<QRacun*> (receiptWindow->getAction());
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->racun.kupecracun, 0);
    EXPECT_TRUE (w->kupecValue.toString().isEmpty());
    auto* buyerRow = dynamic_cast<StrankaValButton*> (w->kupecComp);
    ASSERT_NE (buyerRow, nullptr);
    auto& pick = buyerRow->getButton();

    // The smallest size is the one the window takes when asked for less than it allows.
    const auto at = receiptWindow->getPosition();
    receiptWindow->setBoundsConstrained ({ at.x, at.y, 300, 200 });
    wtest::pump (100);
    const auto smallest = receiptWindow->getBounds().getWidth() * 10000 + receiptWindow->getBounds().getHeight();
    struct Size { int width, height; const char* shot; };
    for (const auto& size : { Size { receiptWindow->getWidth(), receiptWindow->getHeight(), "quick-receipt-smallest" },
                              Size { 1300, 900, nullptr }, Size { 1600, 1000, "quick-receipt-1600" } })
    {
        SCOPED_TRACE (juce::String (size.width) + "x" + juce::String (size.height));
        receiptWindow->setBoundsConstrained ({ at.x, at.y, size.width, size.height });
        wtest::pump (100);
        ASSERT_TRUE (pick.isShowing());
        // Seen whole in its panel, and nothing lies over its middle.
        auto* header = pick.findParentComponentOfClass<juce::Viewport>();
        ASSERT_NE (header, nullptr);
        const auto shown = header->getLocalArea (&pick, pick.getLocalBounds());
        EXPECT_TRUE (juce::Rectangle<int> (header->getMaximumVisibleWidth(), header->getMaximumVisibleHeight()).contains (shown))
            << shown.toString();
        const auto middle = receiptWindow->getLocalPoint (&pick, pick.getLocalBounds().getCentre());
        auto* hit = receiptWindow->getComponentAt (middle);
        EXPECT_TRUE (hit == &pick || pick.isParentOf (hit)) << (hit != nullptr ? hit->getName() : juce::String ("nothing"));
        // The quick buttons stay beside the header, not over it.
        EXPECT_FALSE (w->quickViewport.getBounds().intersects (w->glavaPanel.getBounds()));
        EXPECT_FALSE (w->quickButtons.isEmpty());
        EXPECT_TRUE (w->quickButtons[0]->isShowing());
        if (size.shot != nullptr)
            shoot (*receiptWindow, size.shot);
    }

    // Back to the smallest: a line, the buyer by a click on "..." and one on its row, then "Zaključi račun".
    receiptWindow->setBoundsConstrained ({ at.x, at.y, 300, 200 });
    wtest::pump (100);
    EXPECT_EQ (receiptWindow->getBounds().getWidth() * 10000 + receiptWindow->getBounds().getHeight(), smallest);
    auto& service = *dynamic_cast<juce::TextButton*> (w->itemButtons[w->buttonCodes.indexOf (5)]);
    // The tool bar shows its first buttons at this size: scrolled down to the service's, as the
    // person does with its scroll bar.
    w->toolbar.setViewPosition (0, service.getY() - 2);
    wtest::pump();
    ASSERT_TRUE (wtest::clickOn (service));
    ASSERT_EQ (w->postavke->getNumRows(), 1);
    btest::typeIntoCell (*w->postavke, 0, "Cena", "15");

    pickBuyer (*w, kHomeBuyer);

    answers.then (1);
    auto* close = wtest::windowButton (*receiptWindow, TRANS ("ZakljuciRacun"));
    ASSERT_NE (close, nullptr);
    ASSERT_TRUE (wtest::clickOn (*close));
    ASSERT_TRUE (wtest::waitFor ([&] { return fiscal.built.size() == 1; })) << w->errorMessage;
    EXPECT_EQ (stored ("SELECT kupecracun||'/'||status FROM racun WHERE id=" + juce::String (w->racun.id)),
               juce::String (kHomeBuyer) + "/60");
}

// The cash desk opens whole inside the screen, at its remembered size cut down to the screen when
// that was larger, and made as small as it goes it still shows its totals and "Zaključi račun".
// Run on the suite's screen and, in a process of its own, on a laptop's 1366 x 768.
TEST_F (QuickReceiptFromTheBoard, DISABLED_TheCashDeskOpensWholeOnTheScreen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr) << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const auto area = display->userArea;
    const auto size = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight());
    for (const char* remembered : { "", "60 40 1900 1200" })
    {
        SCOPED_TRACE (remembered);
        if (juce::String (remembered).isNotEmpty())
            db.settings().user().setValue (VindorWindow::positionKey (TRANS ("Blagajna")), remembered);
        auto* receiptWindow = wtest::openFromBoard (*board, TRANS ("Blagajna"), 250);
        ASSERT_NE (receiptWindow, nullptr);
        EXPECT_TRUE (partsOffTheScreen (*receiptWindow).isEmpty()) << partsOffTheScreen (*receiptWindow).joinIntoString ("\n");
        shoot (*receiptWindow, ("cash-desk-" + size + (juce::String (remembered).isEmpty() ? "" : "-remembered")).toRawUTF8());

        // As small as the person can make it.
        receiptWindow->setBoundsConstrained (receiptWindow->getBounds().withSize (300, 200));
        wtest::pump (100);
        EXPECT_TRUE (partsOffTheScreen (*receiptWindow).isEmpty()) << partsOffTheScreen (*receiptWindow).joinIntoString ("\n");
        shoot (*receiptWindow, ("cash-desk-" + size + "-least").toRawUTF8());
        wtest::closeOpenWindows();
        ASSERT_EQ (wtest::openWindowCount(), 0);
    }
}

TEST (QuickReceiptOnAScreen, TheCashDeskOpensWholeOnEveryScreen)
{
    for (auto [width, height] : { std::pair { 1600, 1000 }, std::pair { 1366, 768 } })
    {
        SCOPED_TRACE (juce::String (width) + "x" + juce::String (height));
        wtest::OwnScreen screen (width, height);
        juce::String output;
        EXPECT_TRUE (screen.runTest ("QuickReceiptFromTheBoard.DISABLED_TheCashDeskOpensWholeOnTheScreen", output)) << output;
    }
}

/** The window with the frame its window manager drew around it, where the X server holds them
    (none known: the window alone, where the program holds it). */
juce::Rectangle<int> withItsFrame (juce::Component& window)
{
    const auto frame = DesktopStacking::frameOf (window);
    const auto bounds = DesktopStacking::boundsOf (window).value_or (window.getScreenBounds());
    return frame ? frame->addedTo (bounds) : bounds;
}

/** What of the window, its frame and its button bar's buttons lies outside the work area; also
    a program that holds the window elsewhere than the server does (its buttons are then not
    where it thinks). */
juce::StringArray framedPartsOffTheScreen (VindorWindow& window, juce::Rectangle<int> area)
{
    juce::StringArray off;
    if (! area.contains (withItsFrame (window)))
        off.add ("the window with its frame at " + withItsFrame (window).toString());
    if (const auto server = DesktopStacking::boundsOf (window); server && *server != window.getScreenBounds())
        off.add ("the window at " + server->toString() + ", where the program holds it at " + window.getScreenBounds().toString());
    if (auto* bar = window.getButtonBar())
        for (int i = 0; i < bar->getNumButtons(); ++i)
            if (auto* b = bar->getButton (i); b != nullptr && b->isVisible()
                                                && (! area.contains (b->getScreenBounds()) || ! window.getScreenBounds().contains (b->getScreenBounds())))
                off.add ("\"" + b->getButtonText() + "\" at " + b->getScreenBounds().toString());
    if (! off.isEmpty())
        off.insert (0, window.getTitle() + " in " + area.toString() + ":");
    return off;
}

// Under a window manager every window a shop opens from the board, with its frame and its button
// bar, opens whole on a laptop's screen: the cash desk, which shows several of its lines, the
// invoice list and a new document from it, the stock window and its new-article form. The
// manager frames a window after the program placed it, and may then leave it with its title bar
// above the screen or move it without the program hearing of it: the window is placed again
// soon after, so the test waits a while for it to stand whole. Run in a process of its own on
// 1366 x 768 with openbox, and on a screen of twice its pixels where the desktop scales programs
// by 2. Pictures are written for a look by eye.
TEST_F (QuickReceiptFromTheBoard, DISABLED_TheShopsWindowsOpenWholeUnderAWindowManager)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const auto scale = wtest::OwnScreen::takeTheDesktopsScale();
    EXPECT_EQ (scale, juce::SystemStats::getEnvironmentVariable (wtest::OwnScreen::kScaleVariable, "1").getDoubleValue())
        << "the framework does not work at the desktop's scale";
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    exec ("INSERT INTO skladisce(id,ime) VALUES (7,'Trgovina')");
    // The frame as the window manager told the server, as the program itself reads it: the
    // framework's copy is taken from the events it has read, which under load may come late.
    auto framed = [] (VindorWindow* w)
    {
        return w != nullptr && wtest::waitFor ([w]
        {
            const auto frame = DesktopStacking::frameOf (*w);
            return frame && frame->getTop() > 0;
        }, 15000);
    };
    auto check = [&] (VindorWindow* w, const char* picture)
    {
        ASSERT_TRUE (framed (w)) << picture << ": no window manager framed the window";
        // Longer than the program's own watch of a window its manager is slow to take (10 s).
        wtest::waitFor ([&] { return framedPartsOffTheScreen (*w, area).isEmpty(); }, 15000);
        wtest::pump (100);
        EXPECT_TRUE (framedPartsOffTheScreen (*w, area).isEmpty()) << framedPartsOffTheScreen (*w, area).joinIntoString ("\n");
        shoot (*w, (juce::String (picture) + "-scale-" + juce::String (scale)).toRawUTF8());
    };

    auto* cashDesk = wtest::openFromBoard (*board, TRANS ("Blagajna"), 250);
    check (cashDesk, "framed-cash-desk");
    auto* receipt = cashDesk != nullptr ? dynamic_cast<QRacun*> (cashDesk->getAction()) : nullptr;
    ASSERT_NE (receipt, nullptr);
    ASSERT_NE (receipt->postavke, nullptr);
    auto& lines = receipt->postavke->getTable();
    const int linesInView = lines.getViewport()->getMaximumVisibleHeight() / lines.getRowHeight();
    EXPECT_GE (linesInView, 4) << "the lines table at " << lines.getScreenBounds().toString();
    wtest::closeOpenWindows();

    auto* list = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"), 250);
    check (list, "framed-invoice-list");
    ASSERT_NE (list, nullptr);
    wtest::windowButton (*list, TRANS ("Insert"))->triggerClick();
    wtest::pump (250);
    auto* listOf = dynamic_cast<PregledBazeRacun*> (list->getAction());
    ASSERT_NE (listOf, nullptr);
    check (dynamic_cast<VindorWindow*> (listOf->currentChild.get()), "framed-document");
    wtest::closeOpenWindows();

    auto* stock = wtest::openFromBoard (*board, TRANS ("Zaloga"), 250);
    check (stock, "framed-stock");
    ASSERT_NE (stock, nullptr);
    wtest::windowButton (*stock, TRANS ("Insert"))->triggerClick();
    wtest::pump (250);
    auto* editor = dynamic_cast<SkladisceEditor*> (stock->getAction());
    ASSERT_NE (editor, nullptr);
    check (dynamic_cast<VindorWindow*> (editor->getChildWindow()), "framed-new-article");
    wtest::closeOpenWindows();
}

TEST (QuickReceiptOnAScreen, TheShopsWindowsOpenWholeUnderAWindowManagerOnALaptopsScreenAtEveryScale)
{
    for (const int scale : { 1, 2 })
    {
        wtest::OwnScreen screen (1366 * scale, 768 * scale, wtest::OwnScreen::Manager::openbox, scale);
        juce::String output;
        EXPECT_TRUE (screen.runTest ("QuickReceiptFromTheBoard.DISABLED_TheShopsWindowsOpenWholeUnderAWindowManager", output))
            << "at scale " << scale << "\n" << output;
    }
}
