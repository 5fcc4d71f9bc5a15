/*
 * Closes a cash period: it shows the reports for the time since the last closing, stores their
 * sums as a closing and prints them. The tab pages come from a maker installed beforehand, and
 * reload() passes the start and end held in two Values to every report page. okAction() reloads,
 * asks, stores with sums taken inside the transaction, reloads again and opens the print dialog.
 * printReport() lays the pages out with a cursor that shrinks as blocks are placed, and runs the
 * same way with or without an output, so pages can be counted before they are drawn.
 */
#include "fiscal/gui/CashFinalize.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "fiscal/gui/CashReport.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "print/Letterhead.h"
#include "print/PorociloPogoj.h"
#include "print/myPrint.h"
#include "widgets/BrowserPrintout.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PregledBaze.h"
#include "widgets/PrintDialog.h"

#include <cmath>

using juce::String;

namespace
{
constexpr const char* kSource = "CashFinalize";
constexpr const char* kMomentFormat = "%Y-%m-%d %H:%M:%S";
constexpr const char* kTooBig = "preveliko za stran %d";
constexpr int kStartCalendar = 1;
constexpr int kEndCalendar = 2;

void log (const String& method, const String& message)
{
    vindoro::vlog (String (kSource) + "::" + method, message);
}

// A static inside the function is built on first use, so the maker can be installed even during
// static initialisation elsewhere. It is an empty function until setTabsMaker() is called.
CashFinalize::TabsMaker& tabsMaker()
{
    static CashFinalize::TabsMaker maker;
    return maker;
}

String now()
{
    return juce::Time::getCurrentTime().formatted (kMomentFormat);
}

/** Texts laid out at the top of the remaining area: drawn together, measured together, and cut
    to the page when even an empty page cannot hold them. */
struct Block
{
    juce::GlyphArrangement glyphs;
    juce::StringArray texts;
    juce::Array<juce::Rectangle<float>> boxes;

    /** Adds a text; answers the bottom of what it laid out (the top when nothing). */
    float add (const juce::Font& font, const String& s, float x, float y, float w, juce::Justification j, int lines)
    {
        // The box allows one extra unit per line: a font 12 high over 2 lines gets (12 + 1) * 2 =
        // 26.
        const float h = (font.getHeight() + 1.0f) * (float) lines;
        const int before = glyphs.getNumGlyphs();
        // The final 1.0 forbids squeezing the text horizontally to make it fit.
        glyphs.addFittedText (font, s, x, y, w, h, j, lines, 1.0f);
        texts.add (s);
        boxes.add ({ x, y, w, h });
        // A text that yields no glyphs still takes up one line, so what follows it keeps its
        // position.
        if (glyphs.getNumGlyphs() == before)
            return y + font.getHeight();
        // Measures just the glyphs this call added, from index `before` on; earlier texts in the
        // block would otherwise push the result down.
        return juce::jmax (y + font.getHeight(), glyphs.getBoundingBox (before, -1, true).getBottom());
    }

    // Runs from the last glyph to the first because each removal shifts the indices after it. A
    // glyph that crosses the limit goes as a whole, so with a bottom of 100 one ending at 101 is
    // dropped and one ending at 100 stays. The recorded texts and boxes are not changed.
    void clipTo (float bottom)
    {
        for (int i = glyphs.getNumGlyphs(); --i >= 0;)
            if (glyphs.getGlyph (i).getBounds().getBottom() > bottom)
                glyphs.removeRangeOfGlyphs (i, 1);
    }

    // A null output means the page is being measured, and nothing is drawn. Otherwise the texts
    // are noted before the glyph check, so one without glyphs is still passed on.
    void draw (myPrint* output) const
    {
        if (output == nullptr)
            return;
        for (int i = 0; i < texts.size(); ++i)
            output->noteText (texts[i], boxes[i]);
        if (glyphs.getNumGlyphs() == 0)
            return;
        juce::Path path;
        glyphs.createPath (path);
        output->setFill (juce::FillType (juce::Colours::black));
        output->fillPath (path, juce::AffineTransform());
    }
};

/** The part of a page still free, on the page being laid out. */
struct PageCursor
{
    juce::Rectangle<int> area;
    int emptyTop;
    int page;
    myPrint* output;

    // Holds until something has moved the area's top; the footer is cut from the bottom and does
    // not count.
    bool isEmpty() const { return area.getY() == emptyTop; }

    /** Places a block whose layout needs `height` from the area's top; a block an empty page
        cannot hold is cut to the page, so the layout always goes on. */
    bool place (Block& b, int height)
    {
        // With 50 units free and a block of 80, a page already in use answers false and draws
        // nothing, so the caller can retry on the next page. An empty page cuts the block at its
        // bottom and uses up all 50, since another page would offer no more room.
        if (area.getHeight() < height)
        {
            log ("printReport", String::formatted (kTooBig, page));
            if (! isEmpty())
                return false;
            b.clipTo ((float) area.getBottom());
            height = area.getHeight();
        }
        b.draw (output);
        area.removeFromTop (height);
        return true;
    }
};

/** Draws the page's footer and answers the area above it. */
juce::Rectangle<int> drawFooter (juce::Rectangle<int> pageArea, int page, int totalPages, myPrint* output)
{
    auto area = pageArea;
    // The footer takes a twentieth of the page height, rounded down: a page 810 high gives it 40
    // and leaves 770.
    auto footer = area.removeFromBottom ((int) (pageArea.getHeight() * 0.05));
    Block f;
    // Pages are counted from zero inside the layout and from one in the printed text.
    f.add (juce::Font (8.0f), myPrint::getFooterText (page + 1, totalPages, true), (float) footer.getX(), (float) footer.getY(),
           (float) footer.getWidth(), juce::Justification::centredTop, 3);
    f.clipTo ((float) pageArea.getBottom());
    f.draw (output);
    return area;
}

/** How far the tables are printed, carried from page to page. */
struct TablesProgress
{
    int tabIndex = 0;
    int nextRow = 0;
    bool tabStarted = false;
    // Lets a table be moved to a fresh page once because nothing under its titles fitted. Without
    // it the same refusal could repeat page after page.
    bool refusedOnce = false;
    VindorPrintSettings tabSettings;
};

/** Prints the tables from where the last page ended; true when the page is full and they go on. */
bool printTables (PageCursor& cursor, const juce::Array<PregledBaze*>& printable, TablesProgress& at, juce::Rectangle<int> pageArea)
{
    // A reference, so every cut made here also moves the cursor that place() and isEmpty() look
    // at.
    auto& area = cursor.area;
    while (at.tabIndex < printable.size())
    {
        auto* tab = printable[at.tabIndex];
        at.tabSettings = tab->getPrintLayout().layoutSettings;
        const float fontSize = juce::jmax (1.0f, (float) at.tabSettings.getFloat ("fontsizetable"));
        // Caption and table setup happen once per table. A table continued on a later page skips
        // this part and goes on from nextRow.
        if (! at.tabStarted)
        {
            const juce::Font captionFont (fontSize, juce::Font::bold);
            const auto* report = dynamic_cast<PorociloPogoj*> (tab);
            Block b;
            b.add (captionFont, report != nullptr ? report->getNaslov() : String(), (float) area.getX(), (float) area.getY() + 4.0f,
                   (float) area.getWidth(), juce::Justification::topLeft, 1);
            // tabStarted is still false at this point, so a caption that did not fit is tried
            // again on the next page, together with its table.
            if (! cursor.place (b, (int) std::ceil (captionFont.getHeight()) + 4))
                return true;
            BrowserPrintout (*tab).startJob (pageArea);
            tab->printTableInit (cursor.output, area, juce::Font (fontSize), at.tabSettings);
            at.tabStarted = true;
            at.nextRow = 0;
            at.refusedOnce = false;
        }
        const int firstRow = at.nextRow;
        const bool emptyBefore = cursor.isEmpty();
        int used = area.getY();
        // A positive result is the row to continue from on the next page; 0 means there is no row
        // to carry over. `used` comes back as the bottom of what was laid out.
        const int next = tab->printTableFromRow (cursor.output, area, at.nextRow, used, at.tabSettings);
        // No progress on an empty page would repeat for ever: starting at row 12 and getting 12
        // back means row 12 is taller than a page, so the layout moves on to the next table.
        if (emptyBefore && next > 0 && next == firstRow)
        {
            // Not one more row fits even an empty page: the rest of the table is left out.
            log ("printReport", String::formatted (kTooBig, cursor.page));
            ++at.tabIndex;
            at.tabStarted = false;
            continue;
        }
        // A result of 0 is ambiguous: the table may be finished, or its first row may not have
        // fitted. The second case is recognised when the table has rows to print, yet the used
        // space ends no lower than the column titles.
        const auto& layout = tab->getPrintLayout();
        // Nothing below the column titles fitted: the table starts at the top of the next page.
        const bool refused = next == 0 && firstRow == 0 && layout.printRows > 0
                             && used <= area.getY() + (int) layout.headerHeight && ! at.refusedOnce && ! cursor.isEmpty();
        // Capped at the bottom, so a table that reports more than the free space leaves an area of
        // zero height and the next block is sent to a new page.
        area.setTop (juce::jmin (area.getBottom(), used));
        if (refused)
        {
            at.refusedOnce = true;
            return true;
        }
        if (next > 0)
        {
            at.nextRow = next;
            return true;
        }
        ++at.tabIndex;
        at.tabStarted = false;
    }
    return false;
}

/** The place, date and author under the tables; false when they go to the next page. */
bool printClosing (PageCursor& cursor, const String& town, const String& author)
{
    const auto& area = cursor.area;
    Block b;
    // Both columns share this box, indented by 20 on each side, and start at the same height;
    // justification alone separates them.
    const auto box = area.reduced (20, 0);
    const float top = (float) area.getY() + 20.0f;
    const juce::Font small (10.0f), big (12.0f);
    float left = b.add (small, TRANS ("Print_Racun_Kraj"), (float) box.getX(), top, (float) box.getWidth(), juce::Justification::topLeft, 2);
    left = b.add (big, town + ", " + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d")), (float) box.getX(), left,
                  (float) box.getWidth(), juce::Justification::topLeft, 2);
    float right = b.add (small, TRANS ("Porocilo pripravil"), (float) box.getX(), top, (float) box.getWidth(), juce::Justification::topRight, 2);
    right = b.add (big, author, (float) box.getX(), right, (float) box.getWidth(), juce::Justification::topRight, 2);
    // The taller column sets the height, measured from the area's top so that the gap of 20 is
    // included. With the top at 100 and columns ending at 151.3 and 149, it is 152 - 100 = 52.
    const int height = (int) std::ceil (juce::jmax (left, right)) - area.getY();
    return cursor.place (b, height);
}
} // namespace

// Has to be called before a window is constructed, as the constructor asks for the maker once and
// does not look again.
void CashFinalize::setTabsMaker (TabsMaker maker)
{
    tabsMaker() = std::move (maker);
}

CashFinalize::CashFinalize (int k, int p, int r) : kind (k), premise (p), cashRegister (r), panel (this)
{
    log ("CashFinalize", "entering");
    // The maker receives this window while it is still being built: startRow and endRow are not
    // assigned yet, so the pages cannot ask for the period here. It is passed on by the first
    // reload() further down.
    if (tabsMaker())
        tabs = tabsMaker() (*this, kind, premise, cashRegister);
    if (tabs != nullptr)
        addAndMakeVisible (*tabs);
    else
        log ("CashFinalize", "WARNING: no tab set handed down");
    setName ("CashFinalize");

    // The remembered dates are only a first filling of the rows; both are replaced below before
    // the reports are loaded.
    auto* user = getUserSettings();
    startRow = new CalendarButtonPropertyComponent (TRANS ("Start date"), this, kStartCalendar);
    startRow->setDateText (user != nullptr ? user->getValue ("CashFinalize:startdate", "1970-12-01 12:00:00") : String ("1970-12-01 12:00:00"));
    startRow->setEnabled (false);
    log ("CashFinalize", "nalozeno startdate:" + startRow->getDateTime().time.formatted (kMomentFormat));
    endRow = new CalendarButtonPropertyComponent (TRANS ("End date"), this, kEndCalendar);
    endRow->setDateText (user != nullptr ? user->getValue ("CashFinalize:enddate", now()) : now());
    panel.addProperties ({ startRow, endRow });
    addAndMakeVisible (panel);
    setSize (800, 800);
    log ("CashFinalize", "exiting");

    // The window always opens on the period from the last closing to the moment of opening.
    startValue = zadnjiDatumZakljucka (kind, premise, cashRegister);
    startRow->setDateText (startValue.toString());
    endValue = now();
    endRow->setDateText (endValue.toString());
    reload();

    // Connected after the opening period is in place, so filling the rows above does not arrive as
    // a pick by the person. From here on a changed end date reaches valueChanged() through
    // endCalendarValue.
    endRow->getValueObject().referTo (endCalendarValue);
    endCalendarValue.addListener (this);
    startRow->popupEnabled = false;
}

CashFinalize::~CashFinalize()
{
    // The listener goes first and then the pages, which were made with a reference to this window
    // and must not outlive its other members.
    endCalendarValue.removeListener (this);
    tabs = nullptr;
}

bool CashFinalize::isOpen (const closing::Document& document, SqlitetoXml* query)
{
    return closing::isOpen (document, query);
}

String CashFinalize::zadnjiDatumZakljucka (int k, int p, int r)
{
    return closing::zadnjiDatumZakljucka (k, p, r);
}

// The pointers belong to the tabs and are valid only as long as those live. Tabs of another type
// are skipped, and without tabs the list is empty.
juce::Array<PregledBaze*> CashFinalize::getPages() const
{
    juce::Array<PregledBaze*> pages;
    if (tabs != nullptr)
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (auto* page = dynamic_cast<PregledBaze*> (tabs->getTabContentComponent (i)))
                pages.add (page);
    return pages;
}

void CashFinalize::reload()
{
    const auto start = startValue.toString();
    const auto end = endValue.toString();
    // Conditions are set on every report before the first page loads, so no page reads its data
    // while another still holds the old period. Old conditions are cleared first, and an empty
    // date leaves that side of the period unset.
    for (auto* page : getPages())
        if (auto* report = dynamic_cast<PorociloPogoj*> (page))
        {
            report->clearConditions();
            log ("reload", "using calendars");
            if (start.isNotEmpty())
                report->setStartDate (start);
            if (end.isNotEmpty())
                report->setEndDate (end);
        }
    for (auto* page : getPages())
        page->reloadData();
}

void CashFinalize::setEnd (juce::Time moment)
{
    // Goes through the calendar row, not endValue, so the new moment takes the same road as a date
    // picked by hand, including the check against the clock.
    endRow->setDateTime (moment);
}

void CashFinalize::valueChanged (juce::Value& value)
{
    if (! value.refersToSameSourceAs (endCalendarValue) || settingEnd)
        return;
    const auto picked = endRow->getDateTime().time;
    endValue = picked.formatted (kMomentFormat);
    // An end in the future is pulled back to the present: 18:00 picked at 15:30 becomes the time
    // at which the message was dismissed, because the clock is read again after it. Row and
    // endValue are both corrected, so the screen and the query agree.
    if (juce::Time::getCurrentTime() < picked)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), TRANS ("Obdobje ne sme biti daljse od sedaj"), this);
        const auto moment = juce::Time::getCurrentTime();
        endValue = moment.formatted (kMomentFormat);
        const juce::ScopedValueSetter<bool> guard (settingEnd, true);
        endRow->setDateTime (moment);
    }
    reload();
}

bool CashFinalize::buttonAction (int code)
{
    switch (code)
    {
        case 1: return okAction();
        case 0: return cancelAction();
        case 8: return printAction();
        default:
            log ("buttonAction", "PAZI ta gumb nima nobene povezave. Preveri ce imas tipkasko napako ali naredi nov buttnAction");
            return false;
    }
}

bool CashFinalize::okAction()
{
    // What is stored is what the period holds now, not what it held when the window opened.
    reload();
    // One row on any page is enough to go on. A period without rows is not stored; the window just
    // closes after the message.
    bool empty = true;
    for (auto* page : getPages())
        if (page->getNumRows() > 0)
            empty = false;
    if (empty)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Finalizing"), TRANS ("Zakljucek je prazen"), this);
        return closeAndNotify();
    }
    // Any answer but 1 closes the window as well, with nothing stored.
    if (askYesNoCancel (vindoro::kIconQuestion, TRANS ("Finalizing"), TRANS ("Zelis zakljuciti Zakljucek?"), this) != 1)
        return closeAndNotify();

    closing::Closing c;
    c.kind = kind;
    // The author is recorded as 0 when no settings are available.
    c.author = getUserSettings() != nullptr ? getUserSettings()->getIntValue ("uporabnik:id", 0) : 0;
    c.premise = premise;
    c.cashRegister = cashRegister;
    c.end = endValue.toString();
    juce::Array<CashReport*> reports;
    for (auto* page : getPages())
        if (auto* report = dynamic_cast<CashReport*> (page))
            reports.add (report);
    // Summed inside the closing's transaction: the rows shown before the question may be old.
    auto sum = [&reports] (SqlitetoXml& db, closing::Closing& into) {
        // The totals start from zero on each call, so values already in the record cannot be
        // counted twice. The first report that cannot be summed ends the run with false.
        into.total = {};
        into.paid = {};
        for (auto* report : reports)
        {
            cashreport::Sums sums;
            if (! cashreport::sumStored (*report, db, sums))
                return false;
            into.total += sums.total;
            into.paid += sums.paid;
        }
        return true;
    };

    String error;
    const bool stored = closing::store (c, error, sum);
    if (! stored)
    {
        log ("okAction", "ERROR: " + error);
        setErrorMessage (error);
    }
    else
        reload(); // the printout shows the rows the closing counted
    // Printing is reached only when the closing was stored. A failure leaves its message set and
    // returns false.
    const bool result = stored && printAction();
    // Cleared after a success too: the listener is notified later, in changeListenerCallback(),
    // when the print window reports back and the exit value is 1.
    doneFlag = false;
    return result;
}

bool CashFinalize::cancelAction()
{
    return closeAndNotify();
}

bool CashFinalize::printAction()
{
    // The dialog may hand back no settings, in which case the paper size is left alone; the answer
    // is true either way.
    if (auto* s = openNamedPrintDialog (*this, this, kPrintFlags, kPrintPrefix, "blagajna", kSource))
        s->setValue ("papersize", 1);
    return true;
}

void CashFinalize::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = dynamic_cast<KWindow*> (source);
    // Messages from anything but the current child window are ignored, so a late one from an
    // earlier child cannot end this window.
    if (child == nullptr || child != currentChild.get())
    {
        log ("changeListenerCallback", "sporocilo drugega okna");
        return;
    }
    log ("changeListenerCallback", "sem bal");
    if (getExitValue() == 1)
        notifyKWindowListener();
    currentChild = nullptr;
}

void CashFinalize::prepareToClose()
{
    if (auto* user = getUserSettings())
    {
        user->setValue ("CashFinalize:startdate", startRow->getDateTime().time.formatted (kMomentFormat));
        user->setValue ("CashFinalize:enddate", endRow->getDateTime().time.formatted (kMomentFormat));
    }
}

void CashFinalize::resized()
{
    auto inner = getLocalBounds().reduced (8);
    // A window narrower or lower than the 16 units of margin would give negative sizes; they are
    // raised to zero.
    inner.setSize (juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()));
    // At the initial 800 by 800 the inner area is 784 wide: the tabs take 627 on the right and 157
    // remain for the calendars.
    if (tabs != nullptr)
        tabs->setBounds (inner.removeFromRight ((int) (0.8 * inner.getWidth())));
    inner.removeFromBottom (juce::jmin (panel.getTotalContentHeight(), (int) (0.7 * inner.getHeight())));
    panel.setBounds (inner);
}

// Answers the number of pages. All progress is held in locals, so each run starts from the first
// table, and a null output goes through the same steps without drawing.
int CashFinalize::printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                               int totalPages)
{
    juce::ignoreUnused (settings);
    juce::Array<PregledBaze*> printable;
    for (auto* page : getPages())
        if (page->getNumRows() > 0)
            printable.add (page);

    const auto letterhead = currentLetterhead();
    auto* user = getUserSettings();
    const String town = letterhead.naselje.isNotEmpty() ? letterhead.naselje : TRANS ("Print_Racun_Kraj_manjka");
    const String author = user != nullptr ? user->getValue ("uporabnik", {}) : String();
    const String title = kind == 1 ? TRANS ("PregledCashReport_Blagajna") : kind == 2 ? TRANS ("PregledCashReport_Fakture") : String();

    bool headerDone = false, closingDone = false;
    TablesProgress tables;

    int page = 0;
    for (;; ++page)
    {
        // Ends a job that has reached the page limit. The index is stepped back first, so the
        // result equals the limit and not one more.
        if (page >= myPrint::kMaxPagesPerJob)
        {
            --page;
            break;
        }
        // The first page is taken as already open; newPage() is called from the second one on.
        if (page > 0 && output != nullptr)
        {
            log ("printReport", String::formatted ("starting a new page %d", page));
            output->newPage (page);
        }
        const auto free = drawFooter (pageArea, page, totalPages, output);
        // The footer is taken off first, so the cursor's area ends above it and no block can be
        // placed over it.
        PageCursor cursor { free, free.getY(), page, output };
        auto& area = cursor.area;

        if (! headerDone)
        {
            juce::Font font (12.0f);
            headerDone = printer.printHeader (output, font, area, &printer);
            if (! headerDone)
            {
                // An empty page cannot hold it: left out rather than tried on page after page.
                log ("printReport", String::formatted (kTooBig, page));
                headerDone = true;
            }
        }

        if (page == 0 && title.isNotEmpty())
        {
            const juce::Font font (16.0f, juce::Font::bold);
            // Tests the same height that place() is given below, so the title cannot be refused
            // there: a font 16 high needs 16 + 20 = 36.
            if (area.getHeight() < (int) std::ceil (font.getHeight()) + 20)
            {
                log ("printReport", String::formatted (kTooBig, page));
                continue;
            }
            Block b;
            b.add (font, title, (float) area.getX(), (float) area.getY() + 20.0f, (float) area.getWidth(), juce::Justification::topLeft, 1);
            cursor.place (b, (int) std::ceil (font.getHeight()) + 20);
        }

        if (printTables (cursor, printable, tables, pageArea))
            continue;
        // Reached once the tables are finished. If this block does not fit, the next round finds
        // no table left and puts it alone on the new page.
        if (! closingDone)
        {
            if (! printClosing (cursor, town, author))
                continue;
            closingDone = true;
        }
        break;
    }
    // The index of the last page counts from zero, so a report that ends on page 2 has 3 pages.
    return page + 1;
}
