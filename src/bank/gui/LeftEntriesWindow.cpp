#include "bank/gui/LeftEntriesWindow.h"

#include "core/MyExceptions.h"
#include "frame/MessageBoxes.h"

#include <cmath>

namespace
{
constexpr int kWidth = 720;
constexpr int kLineHeight = 20;
constexpr int kToggleWidth = 90;
constexpr int kMostHeight = 360;

juce::String leftLine (const Banka::Suspect& s)
{
    return s.statement + " " + s.statementDay + ", " + s.item.day + ": " + Banka::entryText (s.item.debit, s.item.amount, s.item.trIme, s.item.ref)
           + (s.item.opis.isNotEmpty() ? " (" + s.item.opis + ")" : juce::String());
}

juce::String resembledLine (const Banka::Resembled& r)
{
    return TRANS ("ImportBank_podobna") + r.statement + " " + r.statementDay + ", " + r.day + ": "
           + Banka::entryText (r.debit, r.amount, r.payer, r.ref) + (r.text.isNotEmpty() ? " (" + r.text + ")" : juce::String());
}

/** One left entry: its toggle, its own line and a line for each booked entry it resembles. */
class Row : public juce::Component
{
public:
    Row (const Banka::Suspect& s, int index)
    {
        book.setButtonText (TRANS ("ImportBank_knjizi"));
        book.setName (LeftEntriesWindow::toggleName (index));
        addAndMakeVisible (book);
        lines.add (new juce::Label ({}, leftLine (s)));
        for (const auto& r : s.resembles)
            lines.add (new juce::Label ({}, resembledLine (r)));
        // As wide as its longest line, so that no line is squeezed or cut.
        int widest = 0;
        for (int i = 0; i < lines.size(); ++i)
        {
            auto& line = *lines[i];
            line.setFont (juce::Font (14.0f, i == 0 ? juce::Font::bold : juce::Font::plain));
            line.setMinimumHorizontalScale (1.0f);
            const auto border = line.getBorderSize();
            widest = juce::jmax (widest, (int) std::ceil (line.getFont().getStringWidthFloat (line.getText())) + border.getLeftAndRight() + 2);
            addAndMakeVisible (line);
        }
        setSize (juce::jmax (kWidth, kToggleWidth + widest), kLineHeight * lines.size() + 6);
    }

    void resized() override
    {
        book.setBounds (0, 0, kToggleWidth, kLineHeight);
        for (int i = 0; i < lines.size(); ++i)
            lines[i]->setBounds (kToggleWidth, i * kLineHeight, getWidth() - kToggleWidth, kLineHeight);
    }

    juce::ToggleButton book;

private:
    juce::OwnedArray<juce::Label> lines;
};

/** The rows one under another, in a view that scrolls when they are many. */
class List : public juce::Component
{
public:
    explicit List (const std::vector<Banka::Suspect>& left)
    {
        int y = 0, width = kWidth;
        for (size_t i = 0; i < left.size(); ++i)
        {
            auto* row = rows.add (new Row (left[i], (int) i));
            row->setTopLeftPosition (0, y);
            y += row->getHeight();
            width = juce::jmax (width, row->getWidth());
            content.addAndMakeVisible (row);
        }
        for (auto* row : rows)
            row->setSize (width, row->getHeight());
        content.setSize (width, y);
        view.setViewedComponent (&content, false);
        view.setScrollBarsShown (true, false);
        addAndMakeVisible (view);
        setSize (width + view.getScrollBarThickness(), juce::jmin (y, kMostHeight));
    }

    void resized() override { view.setBounds (getLocalBounds()); }

    std::vector<bool> chosen() const
    {
        std::vector<bool> out;
        for (auto* row : rows)
            out.push_back (row->book.getToggleState());
        return out;
    }

private:
    juce::Component content;
    juce::Viewport view;
    juce::OwnedArray<Row> rows;
};
} // namespace

juce::String LeftEntriesWindow::toggleName (int index) { return "book" + juce::String (index); }

std::vector<bool> LeftEntriesWindow::ask (const std::vector<Banka::Suspect>& left, juce::Component* owner)
{
    if (left.empty())
        return {};
    List list (left);
    juce::AlertWindow window (TRANS ("ImportBank"), TRANS ("ImportBank_podobne"), juce::MessageBoxIconType::QuestionIcon, owner);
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
