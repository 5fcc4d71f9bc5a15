// The cash desk and the document window on a laptop's 1366 x 768 screen, opened from the main board
// in Slovenian with the program's own look, six lines written by clicks and keys, then issued: every
// text reads whole (the lines' columns and values, the tool bar's and the bar's captions, the rows'
// names, none under its field). Run in a process of its own on that screen; pictures are written to
// /tmp/vindoro-shots for a look by eye.
#include "accounts/gui/PregledBazeRacun.h"
#include "frame/LookAndFeel_Vindor.h"
#include "invoices/IssuingFixture.h"
#include "invoices/gui/QuickReceiptFixture.h"
#include "support/BoardWiring.h"
#include "support/BrowserTestParts.h"
#include "support/OwnScreen.h"
#include "widgets/PrintDialog.h"
#include "widgets/RowChoiceCombo.h"
#include "widgets/ValButtonPropertyComponent.h"

using namespace invtest;

namespace
{
const juce::File kLaptopShots ("/tmp/vindoro-shots");

/** Whether the part is cut by an ancestor other than along a direction a viewport scrolls (a
    tool bar's buttons below its fold are scrolled to, not cut). */
bool cutByItsParents (juce::Component& part)
{
    auto area = part.getLocalBounds();
    for (auto* child = &part; auto* parent = child->getParentComponent(); child = parent)
    {
        area = parent->getLocalArea (child, area);
        // A viewport shows its content through a holder of the size it shows; the content
        // scrolls where the viewport has a bar for it and is larger than what it shows.
        auto* viewport = dynamic_cast<juce::Viewport*> (parent->getParentComponent());
        if (viewport != nullptr && viewport->getViewedComponent() == child)
        {
            const auto* content = viewport->getViewedComponent();
            const bool acrossScrolls = viewport->isHorizontalScrollBarShown() && content->getWidth() > parent->getWidth();
            const bool downScrolls = viewport->isVerticalScrollBarShown() && content->getHeight() > parent->getHeight();
            const auto shown = parent->getLocalBounds();
            if (! acrossScrolls && (area.getX() < shown.getX() || area.getRight() > shown.getRight()))
                return true;
            if (! downScrolls && (area.getY() < shown.getY() || area.getBottom() > shown.getBottom()))
                return true;
            area = area.getIntersection (shown);
            if (area.isEmpty())
                return false;   // scrolled out of sight
            continue;
        }
        const auto inside = area.getIntersection (parent->getLocalBounds());
        if (inside != area)
            return true;
        area = inside;
    }
    return false;
}

/** Whether the part shows at least in part, within whatever scrolls it. */
bool inSight (juce::Component& part)
{
    if (! part.isShowing())
        return false;
    auto area = part.getLocalBounds();
    for (auto* child = &part; auto* parent = child->getParentComponent(); child = parent)
    {
        area = parent->getLocalArea (child, area).getIntersection (parent->getLocalBounds());
        if (area.isEmpty())
            return false;
    }
    return true;
}

float widthOf (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

/** Every text of the window that is not read whole, each with what it is and where. */
juce::StringArray cutTexts (juce::Component& window, PregledBazePostavka& lines)
{
    juce::StringArray cut;
    auto* look = dynamic_cast<LookAndFeel_Vindor*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    if (look == nullptr)
        return { "the program's look is not in use" };
    const float fontSize = look->getDefaultFontSize();

    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (! inSight (c))
            return;
        if (auto* row = dynamic_cast<juce::PropertyComponent*> (&c))
        {
            // The name is drawn left of where the row's look puts the field, in one line at the
            // program's size; the field stands where the look puts it, not over the name.
            const auto content = row->getLookAndFeel().getPropertyComponentContentPosition (*row);
            const juce::Font font (juce::jmin (fontSize, (float) (row->getHeight() - 3) * 0.9f));
            if (widthOf (font, row->getName()) > (float) (content.getX() - 5))
                cut.add ("the name \"" + row->getName() + "\" in " + juce::String (content.getX() - 5) + " px");
            if (auto* field = row->getChildComponent (0); field != nullptr && field->getX() < content.getX())
                cut.add ("the field of \"" + row->getName() + "\" at " + juce::String (field->getX()) + " over its name, up to "
                         + juce::String (content.getX()));
            if (cutByItsParents (*row))
                cut.add ("the row \"" + row->getName() + "\" cut by its panel");
        }
        if (auto* button = dynamic_cast<juce::TextButton*> (&c); button != nullptr)
        {
            // As the look draws a caption: its font in the button less the indents at its ends.
            const auto font = button->getLookAndFeel().getTextButtonFont (*button, button->getHeight());
            const int corner = juce::jmin (button->getHeight(), button->getWidth()) / 2;
            const int indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), 2 + corner / 2);
            if (widthOf (font, button->getButtonText()) > (float) (button->getWidth() - 2 * indent))
                cut.add ("the button \"" + button->getButtonText() + "\" " + juce::String (button->getWidth()) + " px wide");
            if (cutByItsParents (*button))
                cut.add ("the button \"" + button->getButtonText() + "\" cut by " + button->getParentComponent()->getName());
        }
        if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && ! label->isBeingEdited()
                                                           && c.findParentComponentOfClass<juce::TableListBox>() == nullptr)
        {
            // A field's text breaks between words, never inside one: each word reads whole.
            const auto font = label->getLookAndFeel().getLabelFont (*label);
            const auto room = label->getLookAndFeel().getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds()).getWidth();
            for (const auto& word : juce::StringArray::fromTokens (label->getText(), " \n", ""))
                if (widthOf (font, word) > (float) room)
                    cut.add ("the word \"" + word + "\" of a field's \"" + label->getText().replace ("\n", " / ") + "\" in " + juce::String (room) + " px");
        }
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (window);

    // The lines: each shown column's name and every value of it, in the fonts they are drawn in.
    auto& table = lines.getTable();
    auto& header = table.getHeader();
    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        const int id = header.getColumnIdOfIndex (i, true);
        const int width = header.getColumnWidth (id);
        const auto name = header.getColumnName (id);
        const juce::Font bold (juce::jmin (fontSize, (float) header.getHeight() * 0.7f), juce::Font::bold);
        const int arrow = header.getSortColumnId() == id ? header.getHeight() / 2 : 0;
        if (widthOf (bold, name) > (float) (width - 8 - arrow))
            cut.add ("the column name \"" + name + "\" in " + juce::String (width) + " px");
        for (int r = 0; r < lines.getNumRows(); ++r)
        {
            juce::String text;
            juce::Font font;
            int room = 0;
            auto* cell = table.getCellComponent (id, r);
            if (auto* label = dynamic_cast<juce::Label*> (cell))
            {
                text = label->getText();
                font = label->getLookAndFeel().getLabelFont (*label);
                room = label->getWidth() - label->getBorderSize().getLeftAndRight();
            }
            else if (auto* combo = dynamic_cast<RowChoiceCombo*> (cell))
            {
                // What the chooser shows of its choice reads whole beside its arrow.
                text = combo->getShownText();
                font = combo->getLookAndFeel().getComboBoxFont (*combo);
                room = combo->getWidth() - combo->getHeight();
            }
            else
            {
                juce::Justification justification (juce::Justification::centred);
                text = lines.getTextForCell (lines.rowAt (r), lines.getAttributeNameForColumnId (id), justification);
                juce::Label probe;
                font = look->getLabelFont (probe);
                font.setHeight (juce::jmin (font.getHeight(), 0.7f * (float) table.getRowHeight()));
                room = width - 4;
            }
            if (widthOf (font, text) > (float) room)
                cut.add ("\"" + text + "\" of column \"" + name + "\" in " + juce::String (room) + " px");
        }
    }
    return cut;
}

class DocumentWindowsOnALaptop : public QuickReceiptFixture
{
protected:
    void SetUp() override
    {
        QuickReceiptFixture::SetUp();
        board = wtest::openWiredBoard();
        kLaptopShots.createDirectory();
    }
    void TearDown() override
    {
        wtest::closeWiredBoard (board);
        QuickReceiptFixture::TearDown();
    }

    /** Six lines written through the service button, their names, quantities and prices typed. */
    static void writeSixLines (Racun& w)
    {
        struct Line { const char* name; const char* quantity; const char* price; };
        const Line six[] = { { "Degustacija vin", "12", "1234,56" }, { "Kozarec", "3", "2,40" },
                             { "Buteljka Sivi pinot 2021", "100", "2345,67" }, { "Laški rizling", "6", "9,99" },
                             { "Karton", "1", "1,20" }, { "Dostava", "2", "25" } };
        auto& service = *w.itemButtons[w.buttonCodes.indexOf (5)];
        for (const auto& line : six)
        {
            w.toolbar.setViewPosition (0, 0);
            wtest::pump();
            ASSERT_TRUE (wtest::clickOn (service));
            const int row = w.postavke->getNumRows() - 1;
            btest::typeIntoCell (*w.postavke, row, "Naziv", juce::String::fromUTF8 (line.name));
            btest::typeIntoCell (*w.postavke, row, "Kolicina", line.quantity);
            btest::typeIntoCell (*w.postavke, row, "Cena", line.price);
        }
        ASSERT_EQ (w.postavke->getNumRows(), 6);
    }

    static void expectWhole (VindorWindow& window, Racun& w, const char* picture)
    {
        wtest::pump (100);
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (window), kLaptopShots.getChildFile (juce::String (picture) + ".png").getFullPathName()));
        const auto cut = cutTexts (window, *w.postavke);
        EXPECT_TRUE (cut.isEmpty()) << picture << " at " << window.getBounds().toString() << ":\n" << cut.joinIntoString ("\n");
    }

    static void closePrintDialog (Racun& w)
    {
        if (auto* dialog = getPrintDialog (w))
            if (auto* kw = dynamic_cast<KWindow*> (dialog->getTopLevelComponent()))
                kw->closeKW();
        wtest::pump (100);
    }

    std::unique_ptr<MainContentComponent> board;
    ScriptedFiscal fiscal;
};
} // namespace

TEST_F (DocumentWindowsOnALaptop, DISABLED_SixLinesAndTheirWindowReadWholeBeforeAndAfterIssuing)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr) << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    auto& user = db.settings().user();
    user.setValue ("QRacun:kupec", kHomeBuyer);
    user.setValue ("QRacun:dostava", kHomeBuyer);

    auto* desk = wtest::openFromBoard (*board, TRANS ("Blagajna"), 250);
    ASSERT_NE (desk, nullptr);
    auto* receipt = dynamic_cast<QRacun*> (desk->getAction());
    ASSERT_NE (receipt, nullptr);
    writeSixLines (*receipt);
    expectWhole (*desk, *receipt, "laptop-cash-desk-six-lines");
    answers.then (1);   // paid
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*desk, TRANS ("ZakljuciRacun"))));
    ASSERT_TRUE (wtest::waitFor ([&] { return receipt->racun.status >= 40; })) << receipt->errorMessage;
    closePrintDialog (*receipt);
    expectWhole (*desk, *receipt, "laptop-cash-desk-issued");
    wtest::closeOpenWindows();

    auto* list = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"), 250);
    ASSERT_NE (list, nullptr);
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*list, TRANS ("Insert"))));
    wtest::pump (250);
    auto* invoices = dynamic_cast<PregledBazeRacun*> (list->getAction());
    ASSERT_NE (invoices, nullptr);
    auto* documentWindow = dynamic_cast<VindorWindow*> (invoices->currentChild.get());
    ASSERT_NE (documentWindow, nullptr);
    auto* document = dynamic_cast<Racun*> (documentWindow->getAction());
    ASSERT_NE (document, nullptr);
    writeSixLines (*document);
    expectWhole (*documentWindow, *document, "laptop-document-six-lines");
    pickBuyer (*document, kHomeBuyer);
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*documentWindow, TRANS ("ZakljuciRacun"))));
    ASSERT_TRUE (wtest::waitFor ([&] { return document->racun.status >= 30; })) << document->errorMessage;
    closePrintDialog (*document);
    expectWhole (*documentWindow, *document, "laptop-document-issued");
}

TEST (DocumentWindowsOnALaptopScreen, SixLinesReadWholeOn1366x768)
{
    wtest::OwnScreen screen (1366, 768);
    juce::String output;
    EXPECT_TRUE (screen.runTest ("DocumentWindowsOnALaptop.DISABLED_SixLinesAndTheirWindowReadWholeBeforeAndAfterIssuing", output)) << output;
}
