// The quick receipt's buttons under Xvfb, in Slovenian: programmed by the rows dropped on them and
// kept in the settings between windows, a click adding their lines as new lines of this receipt
// (never of the document they came from), the board laid out column by column; and what the
// window presets and remembers.
#include "invoices/gui/QuickReceiptFixture.h"
#include "frame/LookAndFeel_Vindor.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
// The tests program a button through its own drop handler, click it, and read the result from the
// window's line list, the database or the user settings. A window takes its button count and
// programmed rows from those settings, so a test that needs particular ones sets them before
// open().
class QuickButtons : public QuickReceiptFixture
{
protected:
    /** Rows as a drag carries them: one per name, an empty name leaving `Naziv` out. */
    static juce::String rowsNamed (const juce::StringArray& names)
    {
        juce::XmlElement data ("DATA");
        for (int i = 0; i < names.size(); ++i)
        {
            // The ids from 100 up belong to no stored line. After a click each added line carries
            // the id "auto" instead, so a dropped id is not taken over.
            auto* row = data.createNewChildElement ("ITEM");
            row->setAttribute ("id", 100 + i);
            row->setAttribute ("artikel", 1);   // a line typed by hand
            row->setAttribute ("link", 0);
            row->setAttribute ("atip", 5);
            row->setAttribute ("Ident", "I" + juce::String (i));
            // The attribute is left out, not set empty, so a test can see what a row without a
            // name does to the button's label.
            if (names[i].isNotEmpty())
                row->setAttribute ("Naziv", names[i]);
            row->setAttribute ("Kolicina", 1);
            row->setAttribute ("Cena", 2);
            row->setAttribute ("ddvid", kGeneralRate);
            row->setAttribute ("DDV", 22);
            row->setAttribute ("zaloga", 1e30);
        }
        return data.toString();
    }

    // Calls the handler directly, with no mouse drag. The source component is a local and is gone
    // when the call returns, so the details are good only during it.
    static void drop (QRacun::QButton& button, const juce::String& description)
    {
        juce::Component source;
        button.itemDropped (juce::DragAndDropTarget::SourceDetails (description, &source, { 5, 5 }));
    }

    // The table gives null for a cell that is not on screen, and the cast gives null for a
    // component that is no label, so callers check the result first.
    static juce::Label* cell (PregledBazePostavka& list, int row, const char* column)
    {
        return dynamic_cast<juce::Label*> (list.getTable().getCellComponent (list.getColumnIdForAttributeName (column), row));
    }

    juce::PropertiesFile& user() { return db.settings().user(); }
};
} // namespace

// Covers the whole path of a drop: text to rows, rows to label, then a click to lines, editor and
// total. Two unusable drops on other buttons show that a refusal leaves a button empty.
TEST_F (QuickButtons, DroppedRowsLabelTheButtonAndAClickAddsThemWithTheEditorOnTheFirst)
{
    auto* w = open();
    ASSERT_EQ (w->quickButtons.size(), 20);
    auto& button = *w->quickButtons[0];
    EXPECT_EQ (button.getButtonText(), juce::String::fromUTF8 ("Gumb ni določen"));

    drop (button, rowsNamed ({ "A", "B", "" }));
    // The names are joined with a plus sign, and the nameless third row still counts: "A", "B" and
    // nothing give "A+B+".
    EXPECT_EQ (button.getButtonText(), "A+B+");
    // A drop that is no XML document leaves the button without rows and its label as it was.
    drop (*w->quickButtons[1], "Cvicek 0,75");
    EXPECT_FALSE (w->quickButtons[1]->hasItems());
    EXPECT_EQ (w->quickButtons[1]->getButtonText(), juce::String::fromUTF8 ("Gumb ni določen"));
    // Nor is a document that declares a type of its own read.
    drop (*w->quickButtons[2], "<!DOCTYPE DATA [<!ENTITY x \"X\">]><DATA><ITEM Naziv=\"&x;\"/></DATA>");
    // The text is well formed and holds one ITEM, so an empty button here comes from the type
    // declaration and not from a lack of rows.
    EXPECT_FALSE (w->quickButtons[2]->hasItems());

    // A triggered click is delivered through the message loop, so the pump has to run before the
    // list is looked at.
    button.triggerClick();
    wtest::pump (150);
    auto& list = *w->postavke;
    ASSERT_EQ (list.getNumRows(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        auto* row = list.rowAt (i);
        EXPECT_EQ (row->getStringAttribute ("id"), "auto");
        EXPECT_TRUE (row->getBoolAttribute ("inserted"));
        // The dropped rows had no rtip at all; the click gives them the receipt's own document
        // type, 0.
        EXPECT_EQ (row->getIntAttribute ("rtip"), 0);
    }
    EXPECT_EQ (list.rowAt (1)->getStringAttribute ("Naziv"), "B");
    // A service: the editor opens in the identifier cell of the first added line.
    auto* first = cell (list, 0, "Ident");
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isBeingEdited());
    // Three lines of 1 x 2 make 6,00; the 22 in DDV is not added on top of the price.
    EXPECT_EQ (w->totalValue.toString(), "6,00");

    // A button without rows adds nothing.
    w->quickButtons[1]->triggerClick();
    wtest::pump();
    EXPECT_EQ (list.getNumRows(), 3);
}

// The receipt is saved between two clicks, so the second click adds lines to a receipt that
// already has an id. Lines that kept the id or document of their source would then show up as
// changes to document 9.
TEST_F (QuickButtons, ClickedLinesBelongToTheSavedReceiptAndTheSourceDocumentStaysAsItWas)
{
    // An issued invoice whose two lines were dragged onto a button: wine out of a storage entry and a service.
    storeDocument (9, 0, 40, ",kupecracun", ",40");
    exec ("INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1)");
    exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (21,'Cvicek',2,6.5,7,26,1,0,1)");
    exec ("INSERT INTO hramba(id,skladisce,artikel,stevilo,pozx,pozy,pozz,active,kosovnica) VALUES (1,1,21,40,0,0,0,1,0)");
    storeItem (9, "CV", "Cvicek 0,75 l", "3", "6.5", kGeneralRate, 2, 21, 1);
    storeItem (9, "DEG", "Degustacija", "1", "15", kGeneralRate);
    // Taken before the drag. Document number, quantity and text are part of each string, so a line
    // moved away, altered or added shows as a difference.
    const auto source = vtest::rowsOf (db.file(), "SELECT id||'/'||racun||'/'||kolicina||'/'||opis FROM postavka WHERE racun=9 ORDER BY id");
    // The description is made while the storage entry holds 40; the entry is then lowered to 12,
    // so a figure carried along in the drag can be told from one read at the click.
    const auto description = dragOfLines (9);
    // The stock went down since the drag was stored.
    exec ("UPDATE hramba SET stevilo=12 WHERE id=1");

    auto* w = open();
    drop (*w->quickButtons[0], description);
    storeDocument (8, 1, 10);
    storeItem (8, "X", "Prvi", "1", "1", kGeneralRate);
    drop (*w->quickButtons[1], dragOfLines (8));
    // Gives the receipt its first line, which lets it be saved and get an id before the other
    // button is used.
    w->quickButtons[1]->triggerClick();
    wtest::pump (150);
    ASSERT_TRUE (w->saveAction()) << w->errorMessage;
    const int receipt = w->racun.id;
    ASSERT_GT (receipt, 9);

    w->quickButtons[0]->triggerClick();
    wtest::pump (150);
    auto& list = *w->postavke;
    ASSERT_EQ (list.getNumRows(), 3);
    // Row 0 is "Prvi", so row 1 is the wine line. It must name this receipt, not document 9 it was
    // dragged from.
    EXPECT_EQ (list.rowAt (1)->getIntAttribute ("racun"), receipt);
    EXPECT_EQ (list.rowAt (1)->getDoubleAttribute ("zaloga"), 12.0) << "the stock as it is now";
    ASSERT_TRUE (w->saveAction()) << w->errorMessage;

    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT id||'/'||racun||'/'||kolicina||'/'||opis FROM postavka WHERE racun=9 ORDER BY id"), source);
    // Ordered by id, the stored lines keep the order of the clicks, and within a click the order
    // of the dropped rows.
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT opis FROM postavka WHERE racun=" + juce::String (receipt) + " ORDER BY id"),
               juce::StringArray ({ "Prvi", "Cvicek 0,75 l", "Degustacija" }));
    EXPECT_EQ (stored ("SELECT COUNT(*) FROM postavka"), juce::String ("6")) << "two of the source, one and three of the receipt";
}

TEST_F (QuickButtons, TheBoardFillsColumnsOfAsManyRowsAsTheAreaHolds)
{
    user().setValue ("nqbuttons", 25);
    auto* w = open();
    auto* box = dynamic_cast<QRacun::qatoolbox*> (w->quickViewport.getViewedComponent());
    ASSERT_NE (box, nullptr);
    const int pitch = defaultRowHeight() + 2;
    // The area is ten and a half rows high. The half row holds no button, so 25 buttons fill
    // columns of 10, 10 and 5, and the board is 10 rows high.
    w->layout.narocilo = { 0, 0, 600, 10 * pitch + pitch / 2 };
    box->resized();
    EXPECT_EQ (box->getWidth(), 3 * box->columnWidth);
    EXPECT_EQ (box->getHeight(), 10 * pitch);
    juce::Array<int> perColumn { 0, 0, 0 };
    // A button starts 2 pixels inside its column, so taking 2 off and dividing by the column width
    // gives the column: x = 2 + columnWidth gives 1.
    for (auto* b : w->quickButtons)
        perColumn.getReference ((b->getX() - 2) / box->columnWidth)++;
    EXPECT_EQ (perColumn, juce::Array<int> ({ 10, 10, 5 }));
    EXPECT_EQ (w->quickButtons[10]->getPosition(), juce::Point<int> (2 + box->columnWidth, 2));
    // Button 24 is in column 24 / 10 = 2 and row 24 % 10 = 4. The 4 taken off width and height
    // leaves 2 pixels free on each side.
    EXPECT_EQ (w->quickButtons[24]->getBounds(), juce::Rectangle<int> (2 + 2 * box->columnWidth, 2 + 4 * pitch, box->columnWidth - 4, pitch - 4));

    // In the window the board takes the strip beside the header column, as tall as all the
    // header's rows; at the least size the window allows every button is seen without scrolling.
    const auto at = window->getPosition();
    // The size asked for passes through the window's constrainer, which raises it to the allowed
    // minimum; the position is kept.
    window->setBoundsConstrained ({ at.x, at.y, 300, 200 });
    wtest::pump();
    const auto area = w->getQuickArea();
    EXPECT_EQ (area.getX(), w->glavaPanel.getRight());
    EXPECT_EQ (area.getY(), 0);
    EXPECT_EQ (area.getRight(), w->getWidth());
    EXPECT_EQ (area.getHeight(), w->glavaPanel.getTotalContentHeight());
    EXPECT_EQ (w->glavaPanel.getHeight(), area.getHeight());
    EXPECT_EQ (w->quickViewport.getBounds(), area);
    // The view area and the buttons' bounds are both in the board's coordinates, so containment
    // means the button is visible in full.
    for (auto* b : w->quickButtons)
        EXPECT_TRUE (w->quickViewport.getViewArea().contains (b->getBounds())) << b->getBounds().toString();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/quick-receipt-25-buttons.png"));
}

TEST_F (QuickButtons, ClosingKeepsTheButtonsAndTheLastChoicesForTheNextWindow)
{
    // Only buttons 0 to 2 exist in this window, while settings are also stored for 3 to 5. Closing
    // must not touch those.
    user().setValue ("nqbuttons", 3);
    user().setValue (QRacun::buttonKey (1), "not <xml");
    for (int n = 3; n < 6; ++n)
        user().setValue (QRacun::buttonKey (n), "kept " + juce::String (n));

    auto* w = open();
    ASSERT_EQ (w->quickButtons.size(), 3);
    EXPECT_FALSE (w->quickButtons[1]->hasItems()) << "a stored text that is not XML leaves no rows";
    EXPECT_EQ (w->quickButtons[1]->getButtonText(), juce::String::fromUTF8 ("Gumb ni določen"));
    drop (*w->quickButtons[2], rowsNamed ({ juce::String::fromUTF8 ("Žganje"), "Kozarec" }));
    w->racun.kupecracun = kHomeBuyer;
    w->racun.kupecdostava = kRecipient;
    w->racun.nacindostave = 3;
    // Called directly, so the settings can be checked while the window and its receipt still
    // exist; the window itself is closed further down.
    w->prepareToClose();

    // The default "unset" tells a key that was never written from one that closing wrote. For
    // button 1 the unreadable text has been replaced.
    EXPECT_EQ (user().getValue (QRacun::buttonKey (0), "unset"), "");
    EXPECT_EQ (user().getValue (QRacun::buttonKey (1), "unset"), "");
    auto kept = juce::parseXML (user().getValue (QRacun::buttonKey (2)));
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->getNumChildElements(), 2);
    EXPECT_TRUE (user().getValue (QRacun::buttonKey (2)).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    for (int n = 3; n < 6; ++n)
        EXPECT_EQ (user().getValue (QRacun::buttonKey (n)), "kept " + juce::String (n)) << "higher buttons are left alone";
    const std::pair<const char*, int> remembered[] = { { "QRacun:tip", 0 }, { "QRacun:nacinplacila", 2 }, { "QRacun:nacindostave", 3 },
                                                       { "QRacun:zaporedna", w->racun.zaporedna }, { "QRacun:kupec", kHomeBuyer },
                                                       { "QRacun:dostava", kRecipient } };
    // The default is -1 because 0 is a real value here, the one remembered for the document type.
    for (const auto& [key, value] : remembered)
        EXPECT_EQ (user().getIntValue (key, -1), value) << key;
    EXPECT_FALSE (user().containsKey ("Racun:nacindostave")) << "the document window's memory is its own";
    wtest::closeOpenWindows();

    // The next window reads them back: the programmed button, the last buyer and recipient.
    auto* next = open();
    EXPECT_EQ (next->quickButtons[2]->getButtonText(), juce::String::fromUTF8 ("Žganje+Kozarec"));
    EXPECT_EQ (next->kupec.id, kHomeBuyer);
    EXPECT_EQ (next->prejemnik.id, kRecipient);
    EXPECT_TRUE (next->kupecValue.toString().contains ("Doma d.o.o."));
    EXPECT_EQ (next->racun.nacinplacila, 2);
    // Delivery 3 was stored above, yet the new window starts with 5, unlike the buyer and the
    // recipient, which do come back.
    EXPECT_EQ (next->racun.nacindostave, 5);
    EXPECT_EQ (next->racun.tip, 0);
}

// The two edges of what is remembered: a recipient of 0 stays empty and is not filled in from the
// buyer, and a count of 0 gives an empty board, not a default number of buttons.
TEST_F (QuickButtons, ARememberedBuyerWithoutRecipientAndNoButtonsAtAll)
{
    user().setValue ("nqbuttons", 0);
    user().setValue ("QRacun:kupec", kHomeBuyer);
    user().setValue ("QRacun:dostava", 0);
    auto* w = open();
    EXPECT_TRUE (w->quickButtons.isEmpty());
    EXPECT_EQ (w->quickViewport.getViewedComponent()->getNumChildComponents(), 0);
    EXPECT_EQ (w->kupec.id, kHomeBuyer);
    EXPECT_EQ (w->prejemnik.id, 0);
    EXPECT_TRUE (w->prejemnikValue.toString().isEmpty());
    w->prepareToClose();
    // Closing writes keys just for the buttons the window has, so with none even the first key is
    // not created.
    EXPECT_FALSE (user().containsKey (QRacun::buttonKey (0)));
    EXPECT_EQ (user().getIntValue ("QRacun:kupec"), kHomeBuyer);
}

TEST_F (QuickButtons, PrintOpensTheReceiptDialogAndBlocksTheButtonsWhileOpen)
{
    auto* w = open();
    drop (*w->quickButtons[0], rowsNamed ({ "A" }));
    EXPECT_TRUE (w->buttonAction (ButtonCode::print));
    auto* dialog = getPrintDialog (*w);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getSettings().getPrefix(), "PrintDialogQRacun:tip0");
    EXPECT_EQ (dialog->getSettings().getValue ("title").toString(), makeRacunOznaka (w->racun, false).substring (0, 2) + w->racun.oznaka);
    EXPECT_EQ (dialog->getSettings().getValue ("printname").toString(), dialog->getSettings().getValue ("title").toString());
    // While a child window is open this is a place in buttonCodes; once it has closed it is -1, as
    // checked below.
    EXPECT_EQ (w->openChildIndex(), w->buttonCodes.indexOf (124));

    // While the dialog is open a quick button only brings it to front.
    w->quickButtons[0]->triggerClick();
    wtest::pump();
    EXPECT_EQ (w->postavke->getNumRows(), 0);
    auto* dialogWindow = dynamic_cast<VindorWindow*> (w->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    // The dialog is closed with its own Cancel button, so the receipt learns of it in the usual
    // way and frees its buttons.
    auto* cancel = wtest::windowButton (*dialogWindow, TRANS ("Cancel"));
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();
    wtest::pump (100);
    EXPECT_EQ (w->openChildIndex(), -1);
    w->quickButtons[0]->triggerClick();
    wtest::pump();
    // The same button now adds its one row, which shows that the open dialog held the first click
    // back and not a lack of rows.
    EXPECT_EQ (w->postavke->getNumRows(), 1);
}
