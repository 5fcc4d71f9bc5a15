// The document window: where its panels, tool bar and item area go for a window size, the header's
// needs and the document's status; the fields that can never be edited; the tool bar's buttons and
// codes; the delivery and payment methods a new document starts with; the fiscal QR code drawn at
// the bottom of the tool bar; and the empty window opened the way the invoice list opens it, in
// Slovenian, rendered to a PNG.
#include "frame/ButtonRecord.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/VindorWindow.h"
#include "invoices/InvoiceFixture.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "invoices/gui/RacunStatus.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

#include <memory>

namespace
{
Racun::LayoutInput input (int w, int h, int header, int status = 10, int toolbox = 0)
{
    Racun::LayoutInput in;
    in.width = w;
    in.height = h;
    in.glavaHeight = header / 2;
    in.kupecHeight = header;
    in.narociloHeight = header / 3;
    in.vsotaHeight = 90;
    in.opombeHeight = 100;
    in.placiloHeight = 120;
    in.opombePlacilaHeight = 88;
    in.status = status;
    in.toolboxWidth = toolbox;
    return in;
}
} // namespace

TEST (DocumentWindowLayout, TopRowFollowsTheHeaderUpToThreeTenthsOfTheHeight)
{
    // The header column takes a third of the width and the order column three tenths: the
    // header's row names ("Datum opravljene storitve") are read whole beside their dates.
    const struct { int header; int top; } cases[] = { { 400, 300 }, { 120, 120 }, { 300, 300 } };
    for (const auto& c : cases)
    {
        const auto l = Racun::computeLayout (input (1000, 1000, c.header));
        EXPECT_EQ (l.glava, juce::Rectangle<int> (0, 0, 330, c.top)) << c.header;
        EXPECT_EQ (l.kupec, juce::Rectangle<int> (330, 0, 370, c.top)) << c.header;
        EXPECT_EQ (l.narocilo, juce::Rectangle<int> (700, 0, 300, c.top)) << c.header;
        // the summary row at the bottom: the larger of 90 and 100, notes on the left 70 %
        EXPECT_EQ (l.opombe, juce::Rectangle<int> (0, 900, 700, 100)) << c.header;
        EXPECT_EQ (l.vsota, juce::Rectangle<int> (700, 900, 300, 100)) << c.header;
        EXPECT_EQ (l.items, juce::Rectangle<int> (0, c.top, 800, 900 - c.top)) << c.header;
    }
    // a short window caps the summary row at a fifth of its height
    EXPECT_EQ (Racun::computeLayout (input (500, 400, 60)).summary, juce::Rectangle<int> (0, 320, 500, 80));
}

TEST (DocumentWindowLayout, PaymentRowOnlyFromStatusFifty)
{
    for (int status : { 10, 41, 49 })
    {
        const auto l = Racun::computeLayout (input (1000, 1000, 120, status));
        EXPECT_TRUE (l.placilo.isEmpty()) << status;
        EXPECT_TRUE (l.opombePlacila.isEmpty()) << status;
    }
    for (int status : { 50, 61 })
    {
        const auto l = Racun::computeLayout (input (1000, 1000, 120, status));
        EXPECT_EQ (l.payment, juce::Rectangle<int> (0, 780, 1000, 120)) << status;   // above the summary row
        EXPECT_EQ (l.payment.getBottom(), l.summary.getY()) << status;
        EXPECT_EQ (l.placilo, juce::Rectangle<int> (0, 780, 400, 120)) << status;
        EXPECT_EQ (l.opombePlacila, juce::Rectangle<int> (400, 780, 600, 120)) << status;
        EXPECT_EQ (l.items.getBottom(), 780) << status;                              // below the items
    }
    // the payment row is capped at a fifth of the height
    EXPECT_EQ (Racun::computeLayout (input (1000, 500, 120, 60)).payment.getHeight(), 100);
}

// The tool bar's captions read whole ("Dodaj prosto postavko" wants more than a fifth of a window
// a laptop holds) up to a third of the width; without a tool box it keeps a fifth.
TEST (DocumentWindowLayout, ToolBarTakesTheToolBoxWidthUpToAThird)
{
    const struct { int toolbox; int width; } cases[] = { { 130, 130 }, { 0, 200 }, { 300, 300 }, { 400, 333 } };
    for (const auto& c : cases)
    {
        const auto l = Racun::computeLayout (input (1000, 1000, 120, 10, c.toolbox));
        EXPECT_EQ (l.toolbar, juce::Rectangle<int> (1000 - c.width, 120, c.width, 780)) << c.toolbox;
        EXPECT_EQ (l.items.getRight(), 1000 - c.width) << c.toolbox;
    }
}

// A document window asks for its lines' columns whole beside its tool bar's captions, never
// less than 800; the cash desk keeps that as its least width, and at it both stand whole.
TEST (DocumentWindowLayout, TheWindowAsksForItsLinesAndToolBarWhole)
{
    const struct { int items, toolbox, width; } cases[] = { { 1040, 270, 1310 }, { 400, 130, 800 }, { 0, 0, 800 } };
    for (const auto& c : cases)
    {
        auto in = input (0, 760, 120, 10, c.toolbox);
        in.itemsWidth = c.items;
        EXPECT_EQ (documentWholeWidth (in), c.width) << c.items;
        EXPECT_EQ (quickReceiptLeastSize (in).x, c.width) << c.items;
        in.width = c.width;
        if (c.items > 0)
            for (const auto& l : { computeRacunLayout (in), computeQuickReceiptLayout (in) })
            {
                EXPECT_GE (l.items.getWidth(), c.items) << c.items;
                EXPECT_EQ (l.toolbar.getWidth(), c.toolbox) << c.items;
            }
    }
}

// The lists and reports reach the VAT-date condition through the window's name for it.
TEST (DocumentWindowVatDate, ForwardsToTheOneCondition)
{
    EXPECT_EQ (Racun::getSqlDatumDDV ("=", "2018-01-01", "x"), getSqlDatumDDV ("=", "2018-01-01", "x"));
    EXPECT_EQ (Racun::getSqlDatumDDV ("!=", "2018-01-01", "x"), "0");
}

namespace
{
class DocumentWindow : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    static juce::PropertyComponent* row (Racun& w, const juce::String& key)
    {
        return wtest::findChild<juce::PropertyComponent> (w, [&key] (juce::PropertyComponent& c) { return c.getComponentID() == key; });
    }
};
} // namespace

TEST_F (DocumentWindow, PanelsToolBarAndItemAreaFollowTheLayout)
{
    Racun w (0, 0);
    w.setSize (1000, 700);
    const auto expected = Racun::computeLayout (w.currentLayoutInput());
    EXPECT_EQ (w.glavaPanel.getBounds(), expected.glava);
    EXPECT_EQ (w.kupecPanel.getBounds(), expected.kupec);
    EXPECT_EQ (w.narociloPanel.getBounds(), expected.narocilo);
    EXPECT_EQ (w.opombePanel.getBounds(), expected.opombe);
    EXPECT_EQ (w.vsotaPanel.getBounds(), expected.vsota);
    EXPECT_EQ (w.toolbar.getBounds(), expected.toolbar);

    // a new document is below status 50: the payment panels are not seen, nor are their rows
    // left in the window squeezed to no width
    EXPECT_TRUE (w.placiloPanel.getBounds().isEmpty());
    EXPECT_TRUE (w.opombePlacilaPanel.getBounds().isEmpty());
    EXPECT_FALSE (w.placiloPanel.isVisible());
    EXPECT_FALSE (w.opombePlacilaPanel.isVisible());
    // the tool box's width, up to a fifth of 1000
    auto* box = dynamic_cast<Racun::toolbox*> (w.toolbar.getViewedComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (w.toolbar.getWidth(), juce::jmin (200, box->getPreferredWidth()));
    EXPECT_EQ (w.toolbar.getViewedComponent()->getWidth(), w.toolbar.getWidth());
    // the item list takes the middle area, and nothing else reaches into it
    ASSERT_NE (w.postavke, nullptr);
    EXPECT_FALSE (expected.items.isEmpty());
    EXPECT_EQ (w.postavke->getBounds(), expected.items);
    for (auto* child : w.getChildren())
        if (child != static_cast<juce::Component*> (w.postavke))
            EXPECT_FALSE (child->getBounds().intersects (expected.items)) << child->getName();

    w.racun.status = 50;
    w.resized();
    EXPECT_FALSE (w.placiloPanel.getBounds().isEmpty());
    EXPECT_EQ (w.placiloPanel.getBottom(), w.opombePanel.getY());
}

TEST_F (DocumentWindow, BaseOnlyWindowHasNoFieldsButtonsOrItems)
{
    Racun w (1);
    EXPECT_EQ (w.getWidth(), 800);
    EXPECT_EQ (w.getHeight(), 800);
    EXPECT_TRUE (w.glavaPanel.isEmpty());
    EXPECT_TRUE (w.placiloPanel.isEmpty());
    EXPECT_EQ (w.tipComp, nullptr);
    EXPECT_EQ (w.itemButtons.size(), 0);
    EXPECT_EQ (w.postavke, nullptr);
    EXPECT_EQ (w.kupec.id, 0);
    EXPECT_EQ (w.windowKind, 1);
    w.setSize (1000, 1000);
    w.resized();
    EXPECT_EQ (w.layout.toolbar.getWidth(), 200); // no tool box: a fifth
    EXPECT_EQ (w.layout.items, juce::Rectangle<int> (0, 0, 800, 1000 - w.layout.summary.getHeight()));
}

TEST_F (DocumentWindow, FieldsThatAreNeverEditedAndTheOthers)
{
    Racun w (0, 0);
    for (auto* key : { "izdaniracuni_oznaka", "Total", "Vat", "Final" })
    {
        auto* r = row (w, key);
        ASSERT_NE (r, nullptr) << key;
        EXPECT_FALSE (r->isEnabled()) << key;
    }
    for (auto* key : { "invoicetype", "Racun_Letnik", "Invoice date", "Receive date", "Due date", "Order nr.", "Order nr. date",
                       "Nacin dostave", "Prejemnik", "Kupec", "Nacin placila", "Delivery nr.", "Discount", "Opombe",
                       "Stanje racuna", "Placana vrednost", "Placano dne", "Seznam placil", "Opombe placila" })
    {
        auto* r = row (w, key);
        ASSERT_NE (r, nullptr) << key;
        EXPECT_TRUE (r->isEnabled()) << key;
    }
    EXPECT_EQ (w.zaporednaComp, nullptr);
    EXPECT_EQ (w.sklicComp, nullptr);
    EXPECT_EQ (w.discountValue.toString(), "0,00");
    EXPECT_EQ (w.narociloPanel.getSectionNames()[0], juce::translate ("Order nr. section"));
    EXPECT_FALSE (w.narociloPanel.isSectionOpen (0));
    EXPECT_EQ (row (w, "Kupec")->getName(), "Kupec");
    EXPECT_EQ (row (w, "invoicetype")->getName(), "Vrsta dokumenta");
}

TEST_F (DocumentWindow, ToolBarButtonsInOrderWithThePrintDialogSlotLast)
{
    Racun w (0, 0);
    const juce::StringArray keys { "DodajArtikel", "DodajVino", "DodajDrugo", "DodajStoritev", "DodajProsto",
                                   "Samoobdavcitev", "DeletePostavko", "DeletePostavkoVse", "CorrectInvoice", "CancelInvoice" };
    ASSERT_EQ (w.itemButtons.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (w.itemButtons[i]->getButtonText(), juce::translate (keys[i])) << i;
    EXPECT_EQ (w.itemButtons[1]->getButtonText(), "Vino iz cisterne");
    EXPECT_EQ (w.buttonCodes, juce::Array<int> ({ 2, 4, 3, 5, 6, 7, 119, 120, 122, 123, 124 }));
    ASSERT_EQ (w.buttonWindows.size(), 11);
    for (auto& child : w.buttonWindows)
        EXPECT_EQ (child.get(), nullptr);
    auto* box = dynamic_cast<Racun::toolbox*> (w.toolbar.getViewedComponent());
    ASSERT_NE (box, nullptr);
    // five rows' width, or the longest caption's beside the scroll bar when that is wider
    int widest = 0;
    for (auto* button : w.itemButtons)
        widest = juce::jmax (widest, dynamic_cast<juce::TextButton*> (button)->getBestWidthForHeight (box->rowHeight) + 4 + box->scrollBarRoom());
    EXPECT_EQ (box->getPreferredWidth(), juce::jmax (5 * (defaultRowHeight() + 2), widest));
    EXPECT_GT (box->getPreferredWidth(), widest - 1);
    EXPECT_EQ (box->getNumChildComponents(), 10);
}

TEST_F (DocumentWindow, NewDocumentStartsWithTheRememberedDeliveryOrPickUp)
{
    const struct { const char* setting; int delivery; } cases[] = { { nullptr, 5 }, { "0", 5 }, { "3", 3 } };
    for (const auto& c : cases)
    {
        if (c.setting != nullptr)
            db.settings().user().setValue ("Racun:nacindostave", c.setting);
        else
            db.settings().user().removeValue ("Racun:nacindostave");
        Racun w (0, 0);
        EXPECT_EQ ((int) w.nacindostaveValue.getValue(), c.delivery) << (c.setting ? c.setting : "missing");
        EXPECT_EQ (w.racun.nacindostave, c.delivery);
        EXPECT_EQ ((int) w.nacinplacilaValue.getValue(), 5);
        EXPECT_EQ (w.racun.id, 0);
        EXPECT_EQ (w.racun.metoda, 1);
        EXPECT_EQ (w.m_terjatevobveznost, 1);
    }
    db.settings().user().setValue ("metoda_obracuna", 2);
    vtest::ScriptedAnswerer answers;   // there is no document 7: the window says so
    Racun stored (7, 14);
    EXPECT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (stored.m_terjatevobveznost, 0);
    EXPECT_EQ (stored.racun.metoda, 2);
}

// The fiscal QR code sits in the tool-bar area less 4 pixels each side, as large as fits with its
// proportions kept, at the bottom: in an area narrower than tall a square as wide as the area less 8.
TEST_F (DocumentWindow, FiscalQrCodeIsASquareAtTheBottomOfTheToolBarBelowItsButtons)
{
    Racun w (0, 0);
    w.setSize (800, 800);
    // As an issued document shows it: the correction and cancel buttons only.
    w.setEditInsert (false);
    juce::Image qr (juce::Image::RGB, 21, 21, true);
    qr.clear (qr.getBounds(), juce::Colours::black);
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (qr);
    w.fiscalQrImage = std::move (drawable);

    const auto area = w.layout.toolbar;
    ASSERT_LT (area.getWidth(), area.getHeight());
    wtest::pump();
    const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
    wtest::writePng (image, "/tmp/vindoro-shots/document-window-qr.png");

    auto* box = dynamic_cast<Racun::toolbox*> (w.toolbar.getViewedComponent());
    ASSERT_NE (box, nullptr);
    const int buttons = box->shownRowsHeight();
    EXPECT_EQ (buttons, 2 * (box->rowHeight + 2));
    const int side = juce::jmin (area.getWidth() - 8, area.getHeight() - 8 - buttons);
    const juce::Rectangle<int> square (area.getCentreX() - side / 2, area.getBottom() - 4 - side, side, side);
    auto dark = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.2f; };
    EXPECT_TRUE (dark (square.getX() + 1, square.getY() + 1));
    EXPECT_TRUE (dark (square.getRight() - 2, square.getBottom() - 2));
    EXPECT_TRUE (dark (square.getCentreX(), square.getCentreY()));
    EXPECT_FALSE (dark (square.getCentreX(), square.getY() - 3));          // nothing above it
    EXPECT_FALSE (dark (square.getCentreX(), square.getBottom() + 2));     // the 4-pixel margin below
    EXPECT_FALSE (dark (square.getX() - 2, square.getCentreY()));          // nor left of it
    // the buttons' rows above it stay clear of it
    EXPECT_LE (area.getY() + 4 + buttons, square.getY());
}

// Opened as the invoice list opens a new document: a non-modal window with Close, Print, the item
// save and the closing button, in Slovenian.
TEST_F (DocumentWindow, OpensAsTheInvoiceListOpensIt)
{
    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    opener.clearButtons();
    opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    opener.addButton (TRANS ("Print"), ButtonCode::print);
    opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
    opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
    auto* content = new Racun (0, 0);
    auto* window = VindorWindow::launchNormal (TRANS ("Invoice"), content, &opener, &opener);
    ASSERT_NE (window, nullptr);
    opener.currentChild = window;
    wtest::pump (100);

    // The title bar names the document by its kind and status once the window has painted: a new
    // one holds no number yet, the first document issued takes it.
    auto* status = dynamic_cast<RacunStatus*> (content->statusComp);
    ASSERT_NE (status, nullptr);
    const auto title = TRANS ("Invoice") + " (" + status->getText (content->racun.status) + ")";
    EXPECT_TRUE (wtest::waitFor ([&] { return window->getName() == title; })) << window->getName();
    for (auto* caption : { "Zapri", "Natisni", "Shrani postavko" })
        EXPECT_NE (wtest::windowButton (*window, juce::String::fromUTF8 (caption)), nullptr) << caption;
    EXPECT_NE (wtest::windowButton (*window, juce::String::fromUTF8 ("Zaključi račun")), nullptr);
    EXPECT_TRUE (content->isShowing());
    for (auto* panel : { &content->glavaPanel, &content->kupecPanel, &content->narociloPanel, &content->vsotaPanel,
                         &content->opombePanel })
        EXPECT_TRUE (panel->isShowing() && ! panel->getBounds().isEmpty());
    EXPECT_TRUE (content->toolbar.isShowing());

    const auto shot = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (wtest::writePng (shot, "/tmp/vindoro-shots/document-window-new.png"));
}
