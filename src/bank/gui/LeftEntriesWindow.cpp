#include "bank/gui/LeftEntriesWindow.h"

#include "core/DateTime.h"
#include "core/MyExceptions.h"
#include "frame/MessageBoxes.h"
#include "partners/PaymentReferences.h"

#include <array>
#include <cmath>

namespace left_entries
{
constexpr int kLineHeight = 20;
constexpr int kToggleWidth = 90;
constexpr int kGap = 14;
constexpr int kMostHeight = 360;
// The alert window is at most this share of the screen wide, and its own parts this share of it.
constexpr float kAlertShare = 0.7f, kPartShare = 0.8f;
const juce::Colour kDiffers (0xffff6f61);
const juce::Colour kHeader (0xff9aa0a6);

/** The facts a left line shows, one column each. */
enum Fact
{
    kind,           // empty for the left entry, "like the one booked on statement" for a booked one
    statement,
    statementDay,
    bookingDay,
    valueDay,
    amount,
    payer,
    account,
    reference,
    bankRefs,
    text,
    factCount
};
using Cells = std::array<juce::String, factCount>;

juce::String amountAsShown (bool debit, vindoro::Amount a) { return (debit ? "-" : "") + a.toText(); }

juce::String bankRefsOf (const juce::String& acctSvcrRef, const juce::String& ntryRef)
{
    return acctSvcrRef + (acctSvcrRef.isNotEmpty() && ntryRef.isNotEmpty() ? " / " : "") + ntryRef;
}

Cells cellsOf (const Banka::Suspect& s)
{
    const auto& i = s.item;
    return Cells { { {}, s.statement, DateTime::shownDay (s.statementDay), DateTime::shownDay (i.bookingDay), DateTime::shownDay (i.valueDay.isNotEmpty() ? i.valueDay : i.day),
                     amountAsShown (i.debit, i.amount), i.trIme, groupByFour (i.counterparty), i.ref, bankRefsOf (i.acctSvcrRef, i.ntryRef), i.opis } };
}

Cells cellsOf (const Banka::Resembled& r)
{
    return Cells { { TRANS ("ImportBank_podobna").trim(), r.statement, DateTime::shownDay (r.statementDay), DateTime::shownDay (r.bookingDay),
                     DateTime::shownDay (r.valueDay.isNotEmpty() ? r.valueDay : r.day), amountAsShown (r.debit, r.amount), r.payer, groupByFour (r.account), r.ref,
                     bankRefsOf (r.acctSvcrRef, r.ntryRef), r.text } };
}

/** The facts of a booked entry that tell it from the left one, as written: a name or text in
    another form (capitals, no diacritics) may be the very reason the entry was left. A fact the
    booked row does not know (it was booked before its facts were kept) tells nothing. */
std::array<bool, factCount> differences (const Cells& left, const Cells& booked, const Banka::Resembled& r)
{
    std::array<bool, factCount> out {};
    for (const auto fact : { bookingDay, valueDay, payer, account, reference, bankRefs, text })
    {
        const bool known = (fact != bookingDay && fact != valueDay) || r.knowsDays;
        const bool knownParty = fact != account || r.knowsCounterparty;
        out[fact] = known && knownParty && left[fact] != booked[fact];
    }
    return out;
}

Cells headerCells()
{
    Cells cells;
    const auto names = juce::StringArray::fromTokens (TRANS ("ImportBank_glava"), "|", {});
    for (int f = statement; f < factCount; ++f)
        cells[(size_t) f] = names[f - statement];
    return cells;
}

/** One line of the list: its toggle (a left entry's own line, or a statement's), and its cells
    at the columns every line shares. */
struct Line
{
    Line (Cells c, bool isOwn = false, int toggle = -1) : cells (std::move (c)), own (isOwn), toggleFor (toggle) {}

    Cells cells;
    std::array<bool, factCount> marked {};
    bool header = false, own = false;
    juce::String wholeText;     // a statement put to the person: one text after its label and day
    int toggleFor = -1;         // the first suspect the line's toggle books, -1 for none
};

std::vector<Line> linesOf (const std::vector<Banka::Suspect>& left)
{
    std::vector<Line> lines;
    lines.push_back (headerCells());
    lines.back().header = true;
    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto& s = left[i];
        if (s.wholeStatement)
        {
            // One line for the whole statement, at its first entry.
            if (i > 0 && left[i - 1].wholeStatement && left[i - 1].outcome == s.outcome)
                continue;
            Line line (cellsOf (s), true);
            line.wholeText = s.wholeText.isNotEmpty() ? s.wholeText
                                                      : juce::String (s.entries) + " " + TRANS ("ImportBank_postavk") + ", " + TRANS ("ImportBank_morda")
                                                            + s.storedStatement + " " + DateTime::shownDay (s.storedDay) + " (" + TRANS ("ImportBank_enakih")
                                                            + juce::String (s.inEveryFact) + ", " + TRANS ("ImportBank_podobnih") + juce::String (s.inPart) + ")";
            line.toggleFor = (int) i;
            lines.push_back (line);
            continue;
        }
        const auto own = cellsOf (s);
        const auto ownAt = lines.size();
        lines.push_back (Line (own, true, (int) i));
        for (const auto& r : s.resembles)
        {
            Line booked (cellsOf (r));
            booked.marked = differences (own, booked.cells, r);
            for (size_t f = 0; f < factCount; ++f)
                lines[ownAt].marked[f] = lines[ownAt].marked[f] || booked.marked[f];
            lines.push_back (booked);
        }
    }
    return lines;
}

juce::Font fontOf (const Line& line) { return juce::Font (14.0f, line.header || line.own ? juce::Font::bold : juce::Font::plain); }

int widthOf (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)) + 6; }

/** The lines one under another, their cells in columns as wide as their widest cell, so every
    line is whole; shown in a view that scrolls both ways when they are more than the screen takes. */
class List : public juce::Component
{
public:
    List (const std::vector<Banka::Suspect>& left, int mostWidth) : suspects (left)
    {
        const auto lines = linesOf (left);
        std::array<int, factCount> widths {};
        for (const auto& line : lines)
            for (size_t f = 0; f < factCount; ++f)
                if (line.wholeText.isEmpty() || f <= statementDay)
                    widths[f] = juce::jmax (widths[f], line.cells[f].isEmpty() ? 0 : widthOf (fontOf (line), line.cells[f]));
        int y = 0, widest = 0;
        for (const auto& line : lines)
        {
            int x = kToggleWidth;
            if (line.toggleFor >= 0)
            {
                auto* toggle = toggles.add (new juce::ToggleButton (TRANS ("ImportBank_knjizi")));
                toggle->setName (LeftEntriesWindow::toggleName (line.toggleFor));
                toggle->setBounds (0, y, kToggleWidth, kLineHeight);
                content.addAndMakeVisible (toggle);
                firstOf.push_back (line.toggleFor);
            }
            for (size_t f = 0; f < factCount; ++f)
            {
                const bool rest = line.wholeText.isNotEmpty() && f == statementDay + 1;
                const auto cellText = rest ? line.wholeText : line.cells[f];
                const int width = rest ? widthOf (fontOf (line), cellText) : widths[f];
                if (line.wholeText.isNotEmpty() && f > statementDay + 1)
                    break;
                if (cellText.isNotEmpty())
                    addCell (line, f, cellText, { x, y, width, kLineHeight });
                if (width > 0)
                    x += width + kGap;
            }
            widest = juce::jmax (widest, x);
            y += kLineHeight;
        }
        content.setSize (widest, y);
        view.setViewedComponent (&content, false);
        view.setScrollBarsShown (true, true);
        addAndMakeVisible (view);
        const int width = juce::jmin (widest + view.getScrollBarThickness(), mostWidth);
        const int height = juce::jmin (y + (width < widest ? view.getScrollBarThickness() : 0), kMostHeight);
        setSize (width, height);
    }

    void resized() override { view.setBounds (getLocalBounds()); }

    /** For each left entry whether the person books it: a statement's toggle books all its entries. */
    std::vector<bool> chosen() const
    {
        std::vector<bool> out (suspects.size(), false);
        for (int t = 0; t < toggles.size(); ++t)
        {
            const auto first = (size_t) firstOf[(size_t) t];
            const auto& s = suspects[first];
            for (size_t i = first; i < suspects.size() && (i == first || (s.wholeStatement && suspects[i].wholeStatement && suspects[i].outcome == s.outcome));
                 ++i)
                out[i] = toggles[t]->getToggleState();
        }
        return out;
    }

private:
    void addCell (const Line& line, size_t fact, const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto* cell = cells.add (new juce::Label ({}, text));
        cell->setFont (fontOf (line));
        cell->setMinimumHorizontalScale (1.0f);
        cell->setBorderSize ({ 1, 2, 1, 2 });
        cell->setJustificationType (fact == amount ? juce::Justification::centredRight : juce::Justification::centredLeft);
        if (line.marked[fact])
        {
            // What tells the booked entry from the left one: the reason it was left.
            cell->setColour (juce::Label::textColourId, kDiffers);
            cell->setFont (fontOf (line).boldened());
            cell->getProperties().set ("differs", true);
        }
        else if (line.header)
            cell->setColour (juce::Label::textColourId, kHeader);
        cell->setBounds (bounds);
        content.addAndMakeVisible (cell);
    }

    const std::vector<Banka::Suspect>& suspects;
    juce::Component content;
    juce::Viewport view;
    juce::OwnedArray<juce::Label> cells;
    juce::OwnedArray<juce::ToggleButton> toggles;
    std::vector<int> firstOf;
};
} // namespace left_entries

using left_entries::List;

juce::String LeftEntriesWindow::toggleName (int index) { return "book" + juce::String (index); }

std::vector<bool> LeftEntriesWindow::ask (const std::vector<Banka::Suspect>& left, juce::Component* owner)
{
    if (left.empty())
        return {};
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int screenWidth = display != nullptr ? display->userArea.getWidth() : 1024;
    List list (left, (int) ((float) screenWidth * left_entries::kAlertShare * left_entries::kPartShare) - 8);
    juce::AlertWindow window (TRANS ("ImportBank"), TRANS ("ImportBank_podobne") + "\n" + TRANS ("ImportBank_razlike"), juce::MessageBoxIconType::QuestionIcon,
                              owner);
    window.addCustomComponent (&list);
    window.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    if (window.runModalLoop() != 1)
        return std::vector<bool> (left.size(), false);
    return list.chosen();
}

void LeftEntriesWindow::settle (StatementImport::Result& result, juce::Component* owner)
{
    if (result.suspects.empty())
        return;
    // Nothing the facts could not decide is booked without the person's word.
    const auto book = ask (result.suspects, owner);
    try
    {
        StatementImport::settle (result, book);
    }
    catch (const myexceptions::BankaException& e)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("ImportBank"), myexceptions::myException::translateMessage (e.what()), owner);
    }
}
