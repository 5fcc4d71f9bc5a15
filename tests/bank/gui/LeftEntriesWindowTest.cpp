// The import's closing window for the entries it left, in Slovenian as a user has it: each left
// entry beside the booked one it resembles, fact by fact in columns, what tells them apart marked,
// amounts and days as every window shows them, every line whole (the list scrolls sideways when it
// is wider than the screen takes), nothing ticked at first; a statement that may be a stored one
// is one line with one tick for all its entries.
#include "bank/Banka.h"
#include "bank/CamtWriter.h"
#include "bank/gui/BankWindowTestParts.h"
#include "bank/gui/BankaManager.h"
#include "bank/gui/LeftEntriesWindow.h"
#include "bank/StatementTrace.h"
#include "frame/GlyphReadiness.h"
#include "frame/LookAndFeel_Vindor.h"
#include "support/ChosenFile.h"
#include "support/DrawnText.h"
#include "support/FaultInjection.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

using juce::String;
using juce::StringArray;

namespace left_entries_test
{
/** The bank's fixture with the program's own look, its font as large as the program draws it. */
class LeftEntries : public banktest::BankWindowTest
{
protected:
    void SetUp() override
    {
        banktest::BankWindowTest::SetUp();
        look.setDefaultSansSerifTypefaceName ("DejaVu Sans");
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }
    void TearDown() override
    {
        banktest::BankWindowTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    LookAndFeel_Vindor look;
};
using banktest::screenshot;
using banktest::statementFile;

/** The list of an open window painted whole, every line and column, as far as it scrolls. */
wtest::DrawnText paintedWhole (juce::AlertWindow& w)
{
    auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
    if (list == nullptr)
        return wtest::DrawnText::of (w);
    // As tall and wide as its lines: nothing scrolled out of view.
    auto& box = list->getListBox();
    const auto before = box.getBounds();
    box.setSize (box.getViewport()->getViewedComponent()->getWidth() + 2 * box.getOutlineThickness(),
                 box.getRowHeight() * (list->getNumLines() + 1) + 2 * box.getOutlineThickness());
    auto drawn = wtest::DrawnText::of (box);
    box.setBounds (before);
    return drawn;
}

/** What the window shows, line by line: each line's cells joined by "|" (the ticks' column left
    out), the cells marked as telling the entries apart in brackets, and the cells not drawn whole
    in the font they are drawn in. */
struct Seen
{
    StringArray lines, cut;
    bool scrollsSideways = false;
    int ticks = 0;

    explicit Seen (juce::AlertWindow& w)
    {
        auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
        if (list == nullptr)
            return;
        auto* view = list->getListBox().getViewport();
        scrollsSideways = view->getViewedComponent()->getWidth() > view->getMaximumVisibleWidth() && view->isHorizontalScrollBarShown();
        const auto drawn = paintedWhole (w);
        for (int line = -1; line < list->getNumLines(); ++line)
        {
            StringArray cells;
            for (const auto& cell : list->cellsOf (line))
            {
                if (cell.area.getX() > 0)
                    cells.add (cell.marked ? "[" + cell.text + "]" : cell.text);
                if (! drawn.drewWhole (cell.text))
                    cut.add (cell.text);
            }
            lines.add (cells.joinIntoString ("|"));
            if (line >= 0 && ! list->showTick (line).isEmpty())
                ++ticks;
        }
    }
};

/** Clicks the tick that books the left entry at `index`; false when the window has none. */
bool tick (juce::AlertWindow& w, int index)
{
    auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
    const auto area = list != nullptr ? list->showTick (list->lineOf (index)) : juce::Rectangle<int>();
    return ! area.isEmpty() && wtest::clickAt (*list, area.getCentre());
}

/** The contrast of two colours as the eye reads it (1 to 21; text reads well from 4.5). */
double contrastOf (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c)
    {
        const auto channel = [] (float v) { return v <= 0.03928f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126 * channel (c.getFloatRed()) + 0.7152 * channel (c.getFloatGreen()) + 0.0722 * channel (c.getFloatBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

/** How a text drawn at `ink` reads on its ground: the ground just left of it against the pixel of
    its ink that stands out most. */
double contrastAt (const juce::Image& picture, juce::Rectangle<float> ink)
{
    const auto area = ink.getSmallestIntegerContainer().getIntersection (picture.getBounds());
    const auto ground = picture.getPixelAt (juce::jmax (0, area.getX() - 2), area.getCentreY());
    double most = 1.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = juce::jmax (most, contrastOf (ground, picture.getPixelAt (x, y)));
    return most;
}

/** Every component below `c`. */
int componentsBelow (juce::Component& c)
{
    int count = 0;
    for (auto* child : c.getChildren())
        count += 1 + componentsBelow (*child);
    return count;
}

/** A booked row on `statement` of `day`, booked and valued that day, whose days and counterparty
    are known. */
Banka::Resembled bookedRow (const String& statement, const String& day, vindoro::Amount amount, const String& payer, const String& text)
{
    Banka::Resembled r;
    r.statement = statement;
    r.statementDay = r.day = r.bookingDay = r.valueDay = day;
    r.amount = amount;
    r.payer = payer;
    r.text = text;
    r.knowsDays = r.knowsCounterparty = true;
    return r;
}

/** `count` left entries, each beside a booked one alike but for its text and days. */
std::vector<Banka::Suspect> manyEntries (int count)
{
    std::vector<Banka::Suspect> left;
    for (int i = 0; i < count; ++i)
    {
        auto& s = left.emplace_back();
        s.outcome = i / 100;
        s.statement = "IZP-" + String (i / 100);
        s.statementDay = "2026-12-04";
        s.item.amount = vindoro::Amount::fromHundredths (100 + i);
        s.item.day = s.item.valueDay = s.item.bookingDay = "2026-12-04";
        s.item.trIme = "Kupec " + String (i);
        s.item.opis = String::fromUTF8 ("Račun ") + String (i);
        s.resembles.push_back (bookedRow ("IZP-A", "2026-12-03", s.item.amount, s.item.trIme, "Racun " + String (i)));
    }
    return left;
}

/** A typeface as the program's, which counts the characters of the texts it measures: the work of
    measuring, as the font does it for one text at a time. */
class CountingTypeface : public juce::Typeface
{
public:
    CountingTypeface (juce::Typeface::Ptr real, std::atomic<size_t>& counted)
        : juce::Typeface (real->getName(), real->getStyle()), font (std::move (real)), characters (counted)
    {
    }
    float getAscent() const override { return font->getAscent(); }
    float getDescent() const override { return font->getDescent(); }
    float getHeightToPointsFactor() const override { return font->getHeightToPointsFactor(); }
    float getStringWidth (const String& text) override
    {
        characters += (size_t) text.length();
        return font->getStringWidth (text);
    }
    void getGlyphPositions (const String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        font->getGlyphPositions (text, glyphs, offsets);
    }
    bool getOutlineForGlyph (int glyph, juce::Path& path) override { return font->getOutlineForGlyph (glyph, path); }
    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& t, float height) override
    {
        return font->getEdgeTableForGlyph (glyph, t, height);
    }
    bool isHinted() const override { return font->isHinted(); }
    bool isSuitableForFont (const juce::Font& f) const override { return font->isSuitableForFont (f); }

private:
    juce::Typeface::Ptr font;
    std::atomic<size_t>& characters;
};

/** The program's look with the counting typeface, the default one while it lives. */
struct CountingLook : LookAndFeel_Vindor
{
    CountingLook()
    {
        setDefaultSansSerifTypefaceName ("DejaVu Sans");
        juce::LookAndFeel::setDefaultLookAndFeel (this);
        juce::Typeface::clearTypefaceCache();
    }
    ~CountingLook() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& f) override
    {
        return new CountingTypeface (LookAndFeel_Vindor::getTypefaceForFont (f), characters);
    }
    std::atomic<size_t> characters { 0 };
};

/** Books the statement of two entries the next file's entries are alike to; the entries booked. */
int bookTheStatementBefore()
{
    Banka first (statementFile ("left-1-04.xml"));
    int count = 0;
    first.saveNakazila (&count, 0, nullptr);
    return first.getBooked();
}

/** A bank's charge of 3.00 left beside the one booked a day later on the day before's statement,
    and a statement of five entries that may be the one imported before: the facts the person
    must read whole to tell them apart. */
std::vector<Banka::Suspect> chargeAndStatement()
{
    std::vector<Banka::Suspect> left;
    auto& charge = left.emplace_back();
    charge.statement = "IZP-ARH-2026-12-14";
    charge.statementDay = "2026-12-14";
    auto& item = charge.item;
    item.debit = true;
    item.amount = vindoro::Amount::fromHundredths (300);
    item.day = item.valueDay = "2026-12-14";
    item.bookingDay = "2026-12-13";
    item.trIme = "Banka d.d.";
    item.opis = String::fromUTF8 ("Nadomestilo za vodenje računa");
    auto booked = bookedRow ("IZP-ARH-2026-12-13", "2026-12-14", item.amount, item.trIme, item.opis);
    booked.statementDay = "2026-12-13";
    booked.debit = true;
    charge.resembles.push_back (booked);
    for (int i = 0; i < 5; ++i)
    {
        auto& s = left.emplace_back();
        s.outcome = 1;
        s.wholeStatement = true;
        s.statement = "IZP-ARH-2026-12-15";
        s.statementDay = "2026-12-15";
        s.storedStatement = "IZP-ARH-2026-12-14";
        s.storedDay = "2026-12-14";
        s.entries = 5;
        s.inEveryFact = 4;
        s.inPart = 1;
        s.item.amount = vindoro::Amount::fromHundredths (1000 * (i + 1));
    }
    return left;
}

/** Runs the disabled test `name` in a child on a laptop's screen, 1366 x 768, at the desktop's
    scale 1 and at 2, the latter with a window manager as a person's desktop has it. */
void onALaptopsScreenAtScale1And2 (const char* name)
{
    const std::pair<int, wtest::OwnScreen::Manager> screens[] = { { 1, wtest::OwnScreen::Manager::none }, { 2, wtest::OwnScreen::Manager::openbox } };
    for (const auto& [scale, manager] : screens)
    {
        wtest::OwnScreen screen (1366 * scale, 768 * scale, manager, scale);
        juce::String output;
        EXPECT_TRUE (screen.runTest (name, output)) << "at scale " << scale << "\n" << output;
    }
}
} // namespace left_entries_test

using namespace left_entries_test;

// Every cell as the person reads it, in the font it is drawn in: the amounts, the days that tell
// the charge from the booked one, the headers and the statement's one line, each drawn whole, none
// cut short or ended with dots.
TEST_F (LeftEntries, EveryCellIsDrawnWholeInTheFontItIsDrawnIn)
{
    std::unique_ptr<wtest::DrawnText> drawn;
    std::unique_ptr<Seen> seen;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        drawn = std::make_unique<wtest::DrawnText> (paintedWhole (w));
        seen = std::make_unique<Seen> (w);
        w.exitModalState (0);
    });
    LeftEntriesWindow::ask (chargeAndStatement(), nullptr);
    ASSERT_NE (drawn, nullptr);
    ASSERT_NE (seen, nullptr);
    ASSERT_GE (seen->lines.size(), 3);
    const auto charge = String::fromUTF8 ("Nadomestilo za vodenje računa");
    EXPECT_EQ (seen->lines[1], "IZP-ARH-2026-12-14|14.12.2026|[13.12.2026]|14.12.2026|-3,00|Banka d.d.|" + charge);
    EXPECT_EQ (seen->lines[2], TRANS ("ImportBank_podobna").trim() + "|IZP-ARH-2026-12-13|13.12.2026|[14.12.2026]|14.12.2026|-3,00|Banka d.d.|" + charge);
    EXPECT_TRUE (wtest::writePng (drawn->picture(), screenshot ("bank-left-entries-whole.png").getFullPathName()));
    StringArray texts = StringArray::fromTokens (TRANS ("ImportBank_glava"), "|", {});
    texts.addArray ({ "IZP-ARH-2026-12-14", "IZP-ARH-2026-12-13", "14.12.2026", "13.12.2026", "-3,00", "Banka d.d.", charge,
                      TRANS ("ImportBank_podobna").trim(), "IZP-ARH-2026-12-15", "15.12.2026",
                      "5 " + TRANS ("ImportBank_postavk") + ", " + TRANS ("ImportBank_morda") + "IZP-ARH-2026-12-14 14.12.2026 (" + TRANS ("ImportBank_enakih")
                          + "4, " + TRANS ("ImportBank_podobnih") + "1)" });
    StringArray cut;
    for (const auto& text : texts)
        if (! drawn->drewWhole (text))
            cut.add (text);
    EXPECT_TRUE (cut.isEmpty()) << "not drawn whole:\n" << cut.joinIntoString ("\n");
    // The booking day that tells the charge from the booked one (marked: the first "13.12.2026")
    // reads as well as the texts beside it.
    for (const auto* shown : { "13.12.2026", "14.12.2026", "-3,00" })
        EXPECT_GE (contrastAt (drawn->picture(), drawn->whereWhole (shown)), 4.5) << shown;
}

// Five thousand left entries open in a list that paints its lines: the window holds no component
// per line or cell (about a hundred thousand before), so it opens and closes at once. The keys
// still reach every line: the last entry is ticked from the keyboard and booked.
TEST_F (LeftEntries, FiveThousandEntriesOpenWithoutAComponentPerLine)
{
    const auto left = manyEntries (5000);
    int components = -1;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        components = componentsBelow (w);
        // To the last line (the booked entry under the last left one), its entry ticked, OK: keys
        // as a person types them, once the window shows.
        wtest::pump (100);
        wtest::pressKey (w, juce::KeyPress (juce::KeyPress::endKey));
        wtest::pressKey (w, juce::KeyPress (juce::KeyPress::spaceKey));
        wtest::pressKey (w, juce::KeyPress (juce::KeyPress::returnKey));
        if (w.isCurrentlyModal())
            w.exitModalState (0);
    });
    const auto chosen = LeftEntriesWindow::ask (left, nullptr);
    EXPECT_GE (components, 0) << "the window did not open";
    EXPECT_LT (components, 150) << "a component per line or cell";
    std::vector<bool> last (left.size(), false);
    last.back() = true;
    EXPECT_EQ (chosen, last);
}

// After an import on a busy machine (the window manager answers only once the window of the
// entries it left is up), keys as a person presses them on the keyboard once that window stands
// and holds the keyboard (through the X server), no line clicked: End goes to the last line, Home
// to the first, Page Down a screenful down. Without a window manager and under openbox.
TEST_F (LeftEntries, DISABLED_TheLinesTakeEndHomeAndPageKeysAsTheWindowOpens)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    ASSERT_EQ (bookTheStatementBefore(), 2);
    dbtest::ChosenFile chooser (statementFile ("left-2-04.xml"));
    BankaManager manager;
    manager.setSize (900, 500);
    int lines = 0, atEnd = -1, atHome = -1, afterPageDown = -1;
    String keysWent;
    std::optional<wtest::OwnScreen::HeldManager> busy;
    std::function<void (juce::AlertWindow&)> act = [&] (juce::AlertWindow& w)
    {
        auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
        if (list == nullptr)
            return wtest::whenAlertOpens (act);     // the import's progress, before it
        wtest::pump (300);
        busy.reset();
        if (! wtest::settled (w) || ! wtest::waitFor ([&] { return w.getPeer() != nullptr && w.getPeer()->isFocused(); }, 5000))
            return w.exitModalState (0);
        auto& box = list->getListBox();
        lines = list->getNumLines();
        // A screenful is less than the list: Page Down moves within it.
        box.setSize (box.getWidth(), box.getRowHeight() * 3);
        const auto pressed = [&] (KeySym key, std::function<bool()> moved)
        {
            if (! wtest::xKey (key))
                return -2;
            wtest::waitFor (moved, 2000);
            return box.getSelectedRow();
        };
        keysWent = wtest::whereKeysGo();
        atEnd = pressed (XK_End, [&] { return box.getSelectedRow() == lines - 1; });
        atHome = pressed (XK_Home, [&] { return box.getSelectedRow() == 0; });
        afterPageDown = pressed (XK_Next, [&] { return box.getSelectedRow() > 0; });
        w.exitModalState (0);
    };
    wtest::whenAlertOpens (act);
    busy.emplace();
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);
    ASSERT_GT (lines, 2);
    EXPECT_EQ (atEnd, lines - 1) << "End; the keys went to " << keysWent;
    EXPECT_EQ (atHome, 0) << "Home";
    EXPECT_GT (afterPageDown, 0) << "Page Down";
}

TEST (LeftEntriesOnAScreen, TheLinesTakeEndHomeAndPageKeysAsTheWindowOpensWithAndWithoutAWindowManager)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager ("LeftEntries.DISABLED_TheLinesTakeEndHomeAndPageKeysAsTheWindowOpens", 1366, 768, failed))
        << failed;
}

// Ten times the entries take hardly more measuring of text in the font: what blocked the message
// thread for seconds with five thousand entries was every cell measured whole, one at a time,
// for the columns' widths. The widths stay those of the widest texts, each cell drawn whole.
TEST_F (LeftEntries, TenTimesTheEntriesTakeHardlyMoreMeasuring)
{
    std::map<int, size_t> measured;
    std::map<int, StringArray> cut;
    for (const int entries : { 500, 5000 })
    {
        CountingLook counting;
        const auto left = manyEntries (entries);
        LeftEntriesWindow::List list (left, 900, 400);
        measured[entries] = counting.characters;
        // The last lines hold the widest amounts and names.
        auto& box = list.getListBox();
        box.setSize (box.getViewport()->getViewedComponent()->getWidth() + 2 * box.getOutlineThickness(), box.getRowHeight() * 5);
        box.scrollToEnsureRowIsOnscreen (list.getNumLines() - 1);
        const auto drawn = wtest::DrawnText::of (box);
        for (int line = list.getNumLines() - 2; line < list.getNumLines(); ++line)
            for (const auto& cell : list.cellsOf (line))
                if (! drawn.drewWhole (cell.text))
                    cut[entries].add (cell.text);
    }
    EXPECT_LT (measured[5000], 2 * measured[500]) << "characters measured: " << measured[500] << " for 500 entries, " << measured[5000] << " for 5000";
    for (const auto& [entries, texts] : cut)
        EXPECT_TRUE (texts.isEmpty()) << entries << " entries, not drawn whole:\n" << texts.joinIntoString ("\n");
}

// Five thousand left entries open with the texts made of the lines the window shows and of no
// other: ten thousand lines written out (amounts, days, accounts) when the window opened blocked
// it as long as measuring did. Scrolled to the end, the lines shown there are made as they are
// painted, each as it reads.
TEST_F (LeftEntries, FiveThousandEntriesMakeTheTextsOfTheLinesShownOnly)
{
    const auto left = manyEntries (5000);
    int lines = 0, atOpen = -1, atEnd = -1;
    StringArray last;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
        if (list == nullptr)
            return w.exitModalState (0);
        lines = list->getNumLines();
        wtest::pump (100);
        wtest::DrawnText::of (w);
        atOpen = list->linesMade();
        list->showTick (lines - 2);
        wtest::DrawnText::of (w);
        atEnd = list->linesMade();
        for (const auto& cell : list->cellsOf (lines - 2))
            last.add (cell.text);
        w.exitModalState (0);
    });
    LeftEntriesWindow::ask (left, nullptr);
    ASSERT_EQ (lines, 10000);
    // A screenful is some twenty lines, painted a few times over.
    EXPECT_LT (atOpen, 200) << "lines made when the window opened";
    EXPECT_GT (atEnd, atOpen) << "the lines scrolled to were not made as they were painted";
    EXPECT_LT (atEnd - atOpen, 200) << "lines made at the end";
    EXPECT_EQ (last.joinIntoString ("|"),
               "IZP-49|04.12.2026|04.12.2026|04.12.2026|" + vindoro::Amount::fromHundredths (5099).toText() + "|Kupec 4999|" + String::fromUTF8 ("Račun 4999"));
}

// A column is as wide as its widest text in the font, whatever its count of characters: wide
// letters against many narrow ones, pairs the font kerns, signs beyond the Latin letters and
// letters the program's font lacks (drawn in another).
TEST_F (LeftEntries, TheWidestTextInTheFontSetsItsColumn)
{
    const StringArray names { "WWWWWWWWWW", String::repeatedString ("i", 30), "AVAVAVAV To Ty Yo", String::fromUTF8 ("Žđćčš € → ½ 東京 ÆØ") };
    std::vector<Banka::Suspect> left;
    for (const auto& name : names)
    {
        auto& s = left.emplace_back();
        s.statement = "IZP-A";
        s.statementDay = "2026-12-04";
        s.item.amount = vindoro::Amount::fromHundredths (100);
        s.item.day = s.item.valueDay = s.item.bookingDay = "2026-12-04";
        s.item.trIme = name;
        s.item.opis = name + " " + name;
    }
    std::unique_ptr<Seen> seen;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        seen = std::make_unique<Seen> (w);
        w.exitModalState (0);
    });
    LeftEntriesWindow::ask (left, nullptr);
    ASSERT_NE (seen, nullptr);
    EXPECT_EQ (seen->lines.size(), names.size() + 1);
    EXPECT_TRUE (seen->cut.isEmpty()) << "not drawn whole:\n" << seen->cut.joinIntoString ("\n");
}

// On a laptop's screen, 1366 x 768, at the desktop's scale 1 and 2: the window stands on the
// screen; every cell of the list is drawn whole in the font the program draws it in; and each cell
// the view can hold is whole in the window itself once the list is scrolled to it, sideways too.
TEST_F (LeftEntries, DISABLED_EveryCellIsWholeOnALaptopsScreen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr) << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const auto scale = wtest::OwnScreen::takeTheDesktopsScale();
    display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    look.resetDefaultFontSize();
    auto left = chargeAndStatement();
    left[0].item.counterparty = "SI56020100000001033";
    left[0].item.ref = "SI00 2026-12-14-99";
    left[0].item.acctSvcrRef = "2026121400012345";
    left[0].resembles[0].account = "SI56020100000001033";
    left[0].resembles[0].ref = "SI00 2026-12-13-99";
    left[0].resembles[0].acctSvcrRef = "2026121300012345";

    bool onScreen = false, scrolls = false, usesTheScreen = false;
    String widthUsed;
    StringArray cut, cutInView;
    juce::Image picture;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        wtest::pump (100);
        onScreen = display->userArea.contains (w.getScreenBounds());
        picture = wtest::snapshot (w);
        cut = Seen (w).cut;
        auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
        if (list == nullptr)
            return w.exitModalState (0);
        auto* view = list->getListBox().getViewport();
        const int seen = view->getMaximumVisibleWidth();
        scrolls = view->getViewedComponent()->getWidth() <= seen || view->isHorizontalScrollBarShown();
        // The lines take the screen's width before they scroll: most of it, the window's edges aside.
        widthUsed = String (seen) + " of " + String (display->userArea.getWidth()) + " for lines " + String (view->getViewedComponent()->getWidth()) + " wide";
        usesTheScreen = seen >= juce::jmin (view->getViewedComponent()->getWidth(), display->userArea.getWidth() * 85 / 100);
        for (int line = -1; line < list->getNumLines(); ++line)
            for (const auto& cell : list->cellsOf (line))
            {
                if (cell.area.getWidth() > seen)
                    continue;
                if (line >= 0)
                    list->getListBox().scrollToEnsureRowIsOnscreen (line);
                view->setViewPosition (cell.area.getRight() > seen ? cell.area.getX() : 0, view->getViewPositionY());
                if (! wtest::DrawnText::of (w).drewWhole (cell.text))
                    cutInView.add (cell.text);
            }
        w.exitModalState (0);
    });
    LeftEntriesWindow::ask (left, nullptr);
    ASSERT_TRUE (picture.isValid());
    EXPECT_TRUE (wtest::writePng (picture, screenshot ("bank-left-entries-laptop-scale-" + String (scale) + ".png").getFullPathName()));
    EXPECT_TRUE (onScreen);
    EXPECT_TRUE (scrolls) << "a list wider than its view scrolls sideways";
    EXPECT_TRUE (usesTheScreen) << widthUsed;
    EXPECT_TRUE (cut.isEmpty()) << "not drawn whole:\n" << cut.joinIntoString ("\n");
    EXPECT_TRUE (cutInView.isEmpty()) << "not whole in the window:\n" << cutInView.joinIntoString ("\n");
}

TEST (LeftEntriesOnAScreen, EveryCellIsWholeOnALaptopsScreenAtScale1And2)
{
    onALaptopsScreenAtScale1And2 ("LeftEntries.DISABLED_EveryCellIsWholeOnALaptopsScreen");
}

// The program readies its font's glyphs once its main window stands; the list's first open in the
// process then draws what a later open draws, the same picture with every cell whole, at the
// desktop's scale 1 and 2.
TEST_F (LeftEntries, DISABLED_ReadiedAtStartTheFirstOpenDrawsAsALaterOne)
{
    const auto scale = wtest::OwnScreen::takeTheDesktopsScale();
    look.resetDefaultFontSize();
    GlyphReadiness glyphs;
    glyphs.start();
    ASSERT_TRUE (wtest::waitFor ([&] { return glyphs.isReady(); }, 30000));
    const auto left = chargeAndStatement();
    std::vector<juce::Image> pictures;
    StringArray cut;
    for (int open = 0; open < 2; ++open)
    {
        wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
            wtest::pump (100);
            pictures.push_back (wtest::snapshot (w));
            if (pictures.size() == 1)
                cut = Seen (w).cut;
            w.exitModalState (0);
        });
        LeftEntriesWindow::ask (left, nullptr);
    }
    ASSERT_EQ (pictures.size(), 2u);
    EXPECT_TRUE (wtest::writePng (pictures[0], screenshot ("bank-left-entries-first-open-scale-" + String (scale) + ".png").getFullPathName()));
    EXPECT_TRUE (cut.isEmpty()) << "not drawn whole:\n" << cut.joinIntoString ("\n");
    ASSERT_EQ (pictures[0].getBounds(), pictures[1].getBounds());
    ASSERT_EQ (pictures[0].getFormat(), pictures[1].getFormat());
    // Row by row, not pixel by pixel: a picture's pixels one at a time take minutes under the sanitizers.
    const juce::Image::BitmapData first (pictures[0], juce::Image::BitmapData::readOnly), later (pictures[1], juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < first.height; ++y)
        differing += std::memcmp (first.getLinePointer (y), later.getLinePointer (y), (size_t) (first.width * first.pixelStride)) != 0 ? 1 : 0;
    EXPECT_EQ (differing, 0) << "rows of pixels the first open drew otherwise than the second";
}

TEST (LeftEntriesOnAScreen, ReadiedAtStartTheFirstOpenDrawsAsALaterOneAtScale1And2)
{
    onALaptopsScreenAtScale1And2 ("LeftEntries.DISABLED_ReadiedAtStartTheFirstOpenDrawsAsALaterOne");
}

// From the import to the closing window: the person books one entry (another text: another
// payment) and leaves the other (the same account under another name); the closing message counts
// both, and says the statement's balances do not count the two.
TEST_F (LeftEntries, ThePersonBooksTheLeftEntryItChose)
{
    auto& settings = database.settings().user();
    settings.setValue ("BankaManager:startdate", "2026-12-01 00:00:00");
    settings.setValue ("BankaManager:enddate", "2026-12-31 00:00:00");
    ASSERT_EQ (bookTheStatementBefore(), 2);
    dbtest::ChosenFile chooser (statementFile ("left-2-04.xml"));
    BankaManager manager;
    manager.setSize (900, 500);

    std::unique_ptr<Seen> seen;
    bool toggledBefore = true;
    juce::Image picture;
    // The entry chosen is booked behind the progress window, never on the message thread.
    std::atomic<int> bookedOnMessageThread { 0 }, bookedElsewhere { 0 };
    banktest::StatementTrace trace (SQLITE_TRACE_STMT, [&] (sqlite3_stmt* statement) {
        if (! String (sqlite3_sql (statement)).startsWith ("INSERT INTO transakcija"))
            return;
        auto* expanded = sqlite3_expanded_sql (statement);
        if (String::fromUTF8 (expanded).contains ("'Vino'"))
            ++(juce::MessageManager::getInstance()->isThisTheMessageThread() ? bookedOnMessageThread : bookedElsewhere);
        sqlite3_free (expanded);
    });
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        seen = std::make_unique<Seen> (w);
        auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
        if (list == nullptr || list->lineOf (0) < 0 || list->lineOf (1) < 0)
            return w.exitModalState (0);
        const auto before = list->chosen();
        toggledBefore = std::find (before.begin(), before.end(), true) != before.end();
        tick (w, 0);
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
    EXPECT_EQ (seen->ticks, 2);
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
    EXPECT_EQ (bookedOnMessageThread.load(), 0);
    EXPECT_EQ (bookedElsewhere.load(), 1);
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
        tick (w, 0);
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (w), screenshot ("bank-import-left-statement.png").getFullPathName()));
        auto* ok = wtest::findChild<juce::TextButton> (w, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("OK"); });
        if (ok == nullptr || ! wtest::clickOn (*ok))
            w.exitModalState (0);
    });
    const auto chosen = LeftEntriesWindow::ask (left, nullptr);
    EXPECT_EQ (chosen, std::vector<bool> ({ true, true, true, true, true, false }));
    ASSERT_NE (seen, nullptr);
    EXPECT_EQ (seen->ticks, 2);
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
    auto booked = bookedRow ("IZP-A", item.day, item.amount, "Banka d.d.", "Provizija (Banka d.d.)");
    booked.debit = true;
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

// A row the bank's corrected statement no longer lists is a question of its own: its line says the
// bank's balances and the row over the columns, the row itself stands under it with nothing marked
// (there is no entry to tell it from), and its tick chooses it as any other.
TEST_F (LeftEntries, ARowABankCorrectionDropsIsOneTickBesideTheRow)
{
    Banka::Suspect gone;
    gone.correction = true;
    gone.statement = "IZP-A";
    gone.statementDay = "2026-12-04";
    gone.dropped = Banka::Suspect::HeldElsewhere { 7, "key" };
    gone.item.amount = vindoro::Amount::fromHundredths (4000);
    gone.item.trIme = "Kupec P";
    gone.wholeText = TRANS ("ImportBank_popravek") + "1.000,00 / 1.140,00 -> 1.000,00 / 1.100,00" + TRANS ("ImportBank_niVec") + "40,00 Kupec P SI00 95";
    auto row = bookedRow ("IZP-A", "2026-12-04", gone.item.amount, "Kupec P", "Racun 95");
    row.ref = "SI00 95";
    gone.resembles.push_back (row);

    std::unique_ptr<Seen> seen;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        seen = std::make_unique<Seen> (w);
        tick (w, 0);
        auto* ok = wtest::findChild<juce::TextButton> (w, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("OK"); });
        if (ok == nullptr || ! wtest::clickOn (*ok))
            w.exitModalState (0);
    });
    EXPECT_EQ (LeftEntriesWindow::ask ({ gone }, nullptr), std::vector<bool> ({ true }));
    ASSERT_NE (seen, nullptr);
    EXPECT_EQ (seen->ticks, 1);
    ASSERT_EQ (seen->lines.size(), 3);
    EXPECT_EQ (seen->lines[1], "IZP-A|04.12.2026|" + gone.wholeText);
    EXPECT_EQ (seen->lines[2], TRANS ("ImportBank_podobna").trim() + "|IZP-A|04.12.2026|04.12.2026|04.12.2026|40,00|Kupec P|SI00 95|Racun 95");
    EXPECT_TRUE (seen->cut.isEmpty()) << seen->cut.joinIntoString ("\n");
}

// The day's fetch holds the final's payment on its row, and the bank's correction of the final
// gives that payment in another amount: ticked in the window, nothing is booked, and the message
// says which statement holds the row and that its own balances count it, naming the correction too.
TEST_F (LeftEntries, AChangeOfARowTheDaysFetchHoldsIsLeftNamingTheFetch)
{
    using namespace camt_writer;
    auto& settings = database.settings().user();
    settings.setValue ("BankaManager:startdate", "2026-12-01 00:00:00");
    settings.setValue ("BankaManager:enddate", "2026-12-31 00:00:00");
    auto fee = bankCharge ("2026-12-04", "2026-12-04");
    fee.acctSvcrRef = "B1";
    Entry paid;
    paid.amount = "24.00";
    paid.reference = "SI00 2";
    paid.acctSvcrRef = "B2";
    paid.bookingDay = paid.valueDay = "2026-12-04";
    auto changed = paid;
    changed.amount = "20.00";
    vtest::TempFolder folder;
    const auto before = folder.file ("fetch-and-final.xml"), correction = folder.file ("correction.xml");
    ASSERT_TRUE (before.replaceWithText (camt ("08", File { Stmt { "INTRADAY-1204", "2026-12-04", {}, {}, 100000, { paid } },
                                                            Stmt { "IZP-A", "2026-12-04", {}, "1", 100000, { paid, fee } } })));
    ASSERT_TRUE (correction.replaceWithText (camt ("08", Stmt { "IZP-A", "2026-12-04", {}, "1", 100000, { fee, changed } })));
    {
        Banka first (before);
        int count = 0;
        first.saveNakazila (&count, 0, nullptr);
    }
    const auto rows = [this] {
        return vtest::rowsOf (database.file(), "SELECT b.oznaka||'|'||printf('%.2f',t.dobro-t.breme) FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek ORDER BY t.id");
    };
    const auto rowsBefore = rows();
    const auto statementsBefore = vtest::rowsOf (database.file(), "SELECT oznaka||'|'||bankref FROM bizpisek ORDER BY id");
    ASSERT_EQ (rowsBefore, StringArray ("INTRADAY-1204|24.00", "IZP-A|-1.20"));

    dbtest::ChosenFile chooser (correction);
    BankaManager manager;
    manager.setSize (900, 500);
    std::unique_ptr<Seen> seen;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        seen = std::make_unique<Seen> (w);
        if (! tick (w, 0))
            return w.exitModalState (0);
        auto* ok = wtest::findChild<juce::TextButton> (w, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("OK"); });
        if (ok == nullptr || ! wtest::clickOn (*ok))
            w.exitModalState (0);
    });
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);

    ASSERT_NE (seen, nullptr) << "the change was not asked";
    EXPECT_EQ (seen->ticks, 1);
    StringArray told;
    for (const auto& q : answers.asked)
        if (q.message.contains (TRANS (Banka::kHeldCounted)))
            told.add (q.message);
    ASSERT_EQ (told.size(), 1) << answers.asked.size();
    EXPECT_TRUE (told[0].contains ("INTRADAY-1204 04.12.2026, " + TRANS (Banka::kCorrectedOne) + " IZP-A 04.12.2026")) << told[0];
    EXPECT_EQ (rows(), rowsBefore);
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT oznaka||'|'||bankref FROM bizpisek ORDER BY id"), statementsBefore);
}
