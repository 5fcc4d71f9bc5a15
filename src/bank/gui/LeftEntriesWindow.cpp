#include "bank/gui/LeftEntriesWindow.h"
#include "bank/gui/LeftEntriesLines.h"
#include "bank/gui/WideAlert.h"
#include "frame/BoxOverOwner.h"

#include "core/DateTime.h"
#include "core/MyExceptions.h"
#include "core/TextHelpers.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace left_entries
{
// The list takes at most this share of the screen's height, so the window's text and OK fit beside it.
constexpr float kHeightShare = 0.5f;
constexpr int kLeastHeight = 120;

/** The list's header, painted in the columns of the lines; the list moves it sideways with them. */
class Header : public juce::Component
{
public:
    explicit Header (std::function<void (juce::Graphics&)> paintIt) : paintHeader (std::move (paintIt)) {}
    void paint (juce::Graphics& g) override { paintHeader (g); }

private:
    std::function<void (juce::Graphics&)> paintHeader;
};

/** The lines: the arrows move between them (the list's own keys), Space turns the tick of the line
    chosen (or of the left entry a booked line belongs to), Return goes on to the window's OK. */
class Lines : public juce::ListBox
{
public:
    Lines (juce::ListBoxModel& m, std::function<void (int)> toggleIt) : juce::ListBox ({}, &m), toggle (std::move (toggleIt)) {}

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::spaceKey)
        {
            toggle (getSelectedRow());
            return true;
        }
        if (key.isKeyCode (juce::KeyPress::returnKey))
            return false;
        return juce::ListBox::keyPressed (key);
    }

private:
    std::function<void (int)> toggle;
};

/** The lines, their layout and ticks, and the list box that shows them. */
struct ListModel : juce::ListBoxModel
{
    explicit ListModel (const std::vector<Banka::Suspect>& left)
        : suspects (left),
          texts (left),
          lines (linesOf (left, texts.days)),
          layout (layoutOf (lines, header, texts)),
          ticked (lines.size(), false),
          list (*this, [this] (int line) { toggle (line); })
    {
    }

    int getNumRows() override { return (int) lines.size(); }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (row < 0 || row >= (int) lines.size())
            return;
        const auto& line = lines[(size_t) row];
        if (selected)
        {
            g.setColour (kChosenLine);
            g.fillRect (0, 0, width, height);
        }
        if (line.kind != Kind::booked && row > 0)
        {
            // A rule above each left entry and statement: a booked line belongs to the one above it.
            g.setColour (kRule);
            g.fillRect (0, 0, width, 1);
        }
        if (line.tickFor >= 0)
        {
            const auto box = tickBox().toFloat();
            list.getLookAndFeel().drawTickBox (g, list, box.getX(), box.getY(), box.getWidth(), box.getHeight(), ticked[(size_t) row], true, false, false);
        }
        paintCells (g, line, texts.of (line));
    }

    void listBoxItemClicked (int row, const juce::MouseEvent& e) override
    {
        if (e.x < layout.tickWidth && row >= 0 && row < (int) lines.size() && lines[(size_t) row].tickFor >= 0)
            toggle (row);
    }

    juce::String getNameForRow (int row) override
    {
        juce::StringArray shown;
        for (const auto& cell : cellsOf (row))
            shown.add (cell.text);
        return shown.joinIntoString (" ");
    }

    void toggle (int row)
    {
        if (row < 0 || row >= (int) lines.size())
            return;
        const auto at = lines[(size_t) row].tickLine;
        if (at < 0)
            return;
        ticked[(size_t) at] = ! ticked[(size_t) at];
        list.repaintRow (at);
    }

    juce::Rectangle<int> tickBox() const
    {
        return { layout.pad, (layout.rowHeight - layout.tickSize) / 2, layout.tickSize, layout.tickSize };
    }

    const Line& lineAt (int row) const { return row < 0 ? header : lines[(size_t) row]; }

    std::vector<LeftEntriesWindow::List::Cell> cellsOf (int row)
    {
        std::vector<LeftEntriesWindow::List::Cell> cells;
        if (row >= (int) lines.size())
            return cells;
        const auto& line = lineAt (row);
        const auto shown = texts.of (line);
        if (row < 0)
            cells.push_back ({ TRANS ("ImportBank_knjizi"), { 0, 0, layout.tickWidth, layout.rowHeight }, false });
        for (int f = 0; f < factCount; ++f)
        {
            if (line.spanFrom >= 0 && f >= line.spanFrom)
            {
                const auto x = layout.x[(size_t) line.spanFrom];
                cells.push_back ({ line.spanText, { x, 0, line.spanWidth, layout.rowHeight }, false });
                break;
            }
            if (shown[(size_t) f].isNotEmpty())
                cells.push_back ({ shown[(size_t) f], { layout.x[(size_t) f], 0, layout.columnWidth[(size_t) f], layout.rowHeight }, line.marked[(size_t) f] });
        }
        return cells;
    }

    void paintCells (juce::Graphics& g, const Line& line, const Cells& shown) const
    {
        const auto clip = g.getClipBounds();
        const auto paintCell = [&] (const juce::String& cellText, juce::Rectangle<int> area, int fact)
        {
            if (! area.intersects (clip))
                return;
            const bool marked = fact >= 0 && line.marked[(size_t) fact];
            if (marked)
            {
                // What tells the booked entry from the left one: the reason it was left.
                g.setColour (kDiffersGround);
                g.fillRect (area.reduced (0, 1));
            }
            g.setColour (marked ? kDiffersText : lookOf (line.kind).colour);
            g.setFont (layout.fontOf (line, fact));
            g.drawText (cellText, area.reduced (layout.pad, 0), fact == amount ? juce::Justification::centredRight : juce::Justification::centredLeft,
                        false);
        };
        if (line.kind == Kind::header)
            paintCell (TRANS ("ImportBank_knjizi"), { 0, 0, layout.tickWidth, layout.rowHeight }, -1);
        for (int f = 0; f < factCount; ++f)
        {
            if (line.spanFrom >= 0 && f >= line.spanFrom)
            {
                paintCell (line.spanText, { layout.x[(size_t) line.spanFrom], 0, line.spanWidth, layout.rowHeight }, -1);
                break;
            }
            if (shown[(size_t) f].isNotEmpty())
                paintCell (shown[(size_t) f], { layout.x[(size_t) f], 0, layout.columnWidth[(size_t) f], layout.rowHeight }, f);
        }
    }

    const std::vector<Banka::Suspect>& suspects;
    Texts texts;
    std::vector<Line> lines;        // as made, with their spans measured
    const Line header = headerLine();
    const Layout layout;
    std::vector<bool> ticked;       // per line
    Lines list;
};
} // namespace left_entries

struct LeftEntriesWindow::List::Model : left_entries::ListModel
{
    using ListModel::ListModel;
};

LeftEntriesWindow::List::List (const std::vector<Banka::Suspect>& left, int mostWidth, int mostHeight) : model (std::make_unique<Model> (left))
{
    auto& list = model->list;
    const auto& layout = model->layout;
    list.setRowHeight (layout.rowHeight);
    list.setMinimumContentWidth (layout.width);
    list.setMultipleSelectionEnabled (false);
    // The window's keyboard goes to the lines when it opens, before its OK. A window that takes
    // the keyboard gives it to the first of its own parts in focus order, so this part comes
    // first, not only the list inside it: otherwise OK came first wherever the window got the
    // keyboard after the program asked for it (a busy window manager), and End, Home and the
    // page keys did nothing until a line was clicked.
    setExplicitFocusOrder (1);
    list.setExplicitFocusOrder (1);
    auto header = std::make_unique<left_entries::Header> ([this] (juce::Graphics& g) { model->paintCells (g, model->header, model->texts.header); });
    header->setSize (layout.width, layout.rowHeight);
    list.setHeaderComponent (std::move (header));
    addAndMakeVisible (list);
    const int scrollBar = list.getViewport()->getScrollBarThickness();
    const int width = juce::jmin (layout.width + scrollBar + 2, mostWidth);
    const int height = juce::jmin (layout.rowHeight * (getNumLines() + 1) + (width < layout.width ? scrollBar : 0) + 2,
                                   juce::jmax (left_entries::kLeastHeight, mostHeight));
    setSize (width, height);
}

LeftEntriesWindow::List::~List() = default;

void LeftEntriesWindow::List::resized() { model->list.setBounds (getLocalBounds()); }

int LeftEntriesWindow::List::getNumLines() const { return (int) model->lines.size(); }

int LeftEntriesWindow::List::linesMade() const { return model->texts.made; }

std::vector<LeftEntriesWindow::List::Cell> LeftEntriesWindow::List::cellsOf (int line) const { return model->cellsOf (line); }

int LeftEntriesWindow::List::lineOf (int index) const
{
    for (size_t l = 0; l < model->lines.size(); ++l)
        if (model->lines[l].tickFor == index)
            return (int) l;
    return -1;
}

juce::Rectangle<int> LeftEntriesWindow::List::showTick (int line)
{
    if (line < 0 || line >= getNumLines() || model->lines[(size_t) line].tickFor < 0)
        return {};
    auto& list = model->list;
    list.scrollToEnsureRowIsOnscreen (line);
    auto* view = list.getViewport();
    view->setViewPosition (0, view->getViewPositionY());
    const auto row = list.getRowPosition (line, true);
    return model->tickBox().translated (row.getX(), row.getY()) + list.getPosition();
}

std::vector<bool> LeftEntriesWindow::List::chosen() const
{
    const auto& suspects = model->suspects;
    std::vector<bool> out (suspects.size(), false);
    for (size_t l = 0; l < model->lines.size(); ++l)
    {
        const auto first = model->lines[l].tickFor;
        if (first < 0 || ! model->ticked[l])
            continue;
        const auto& s = suspects[(size_t) first];
        for (auto i = (size_t) first; i < suspects.size() && (i == (size_t) first || (s.wholeStatement && suspects[i].wholeStatement && suspects[i].outcome == s.outcome));
             ++i)
            out[i] = true;
    }
    return out;
}

juce::ListBox& LeftEntriesWindow::List::getListBox() { return model->list; }

namespace left_entries
{
/** Books the chosen entries on a worker behind a progress window: the window goes on painting
    while the booking's transaction runs. It cannot be cancelled halfway: the booking is one
    transaction, written whole or not at all. */
class Booking : public juce::ThreadWithProgressWindow
{
public:
    Booking (StatementImport::Result& r, std::vector<bool> chosen, juce::Component* owner)
        : juce::ThreadWithProgressWindow (TRANS ("ImportBank"), true, false, -1, {}, owner), result (r), book (std::move (chosen))
    {
        setStatusMessage (TRANS ("ImportBank_knjizim"));
    }

    void run() override
    {
        try
        {
            StatementImport::settle (result, book);
        }
        catch (const myexceptions::myException& e)
        {
            failure = e.what();
        }
    }

    void threadComplete (bool) override {}

    juce::String failure;       // the exception's text, translated on the message thread

private:
    StatementImport::Result& result;
    const std::vector<bool> book;
};
} // namespace left_entries

std::vector<bool> LeftEntriesWindow::ask (const std::vector<Banka::Suspect>& left, juce::Component* owner)
{
    if (left.empty())
        return {};
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto screen = display != nullptr ? display->userArea : juce::Rectangle<int> (1024, 768);
    using namespace left_entries;
    List list (left, WideAlert::mostPartWidth (screen), (int) ((float) screen.getHeight() * kHeightShare));
    juce::AlertWindow window (TRANS ("ImportBank"), TRANS ("ImportBank_podobne") + "\n" + TRANS ("ImportBank_razlike"), juce::MessageBoxIconType::QuestionIcon,
                              owner);
    window.addCustomComponent (&list);
    window.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    WideAlert::fit (window, list);
    BoxOverOwner placement (window, owner);
    placement.place();
    // The keys go to the lines from the start, the first one chosen: Space ticks it at once.
    auto& lines = list.getListBox();
    lines.selectRow (0);
    juce::MessageManager::callAsync ([lines = juce::Component::SafePointer<juce::Component> (&lines)] {
        if (lines != nullptr && lines->isShowing())
            lines->grabKeyboardFocus();
    });
    if (window.runModalLoop() != 1)
        return std::vector<bool> (left.size(), false);
    return list.chosen();
}

void LeftEntriesWindow::settle (StatementImport::Result& result, juce::Component* owner)
{
    if (result.suspects.empty())
        return;
    // Nothing the facts could not decide is booked without the person's word.
    auto book = ask (result.suspects, owner);
    left_entries::Booking booking (result, std::move (book), owner);
    vindoro::runProgressWindow (booking, owner);
    if (booking.failure.isNotEmpty())
        showMessageOK (vindoro::kIconWarning, TRANS ("ImportBank"), myexceptions::myException::translateMessage (booking.failure), owner);
}
