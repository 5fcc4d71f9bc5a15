#include "bank/gui/ReportBox.h"
#include "bank/gui/WideAlert.h"

#include "db/DbTransaction.h"
#include "frame/BoxOverOwner.h"
#include "frame/MessageBoxes.h"

#include <cmath>

namespace
{
constexpr int kReportPadding = 6;
constexpr float kReportMostHeight = 0.6f;

/** The lines cut into rows no wider than `width` in `font`: a line that is wider goes on in the
    rows below it, broken between words (a word wider than a row between its letters). */
juce::StringArray rowsOf (const juce::StringArray& lines, const juce::Font& font, float width)
{
    juce::StringArray rows;
    const auto fits = [&] (const juce::String& text) { return font.getStringWidthFloat (text) <= width; };
    for (const auto& line : lines)
    {
        juce::String row;
        for (auto word : juce::StringArray::fromTokens (line, " ", ""))
        {
            if (row.isNotEmpty() && fits (row + " " + word))
            {
                row << " " << word;
                continue;
            }
            if (row.isNotEmpty())
                rows.add (row);
            // A word no row holds whole is broken where the row is full.
            while (! fits (word) && word.length() > 1)
            {
                int taken = 1;
                while (taken < word.length() - 1 && fits (word.substring (0, taken + 1)))
                    ++taken;
                rows.add (word.substring (0, taken));
                word = word.substring (taken);
            }
            row = word;
        }
        rows.add (row);
    }
    return rows;
}

/** The lines as a list: a row each, drawn whole, in the font of the boxes' messages; a line wider
    than the box may be goes on in the rows below it. */
class ReportLines : public juce::Component, private juce::ListBoxModel
{
public:
    ReportLines (const juce::StringArray& text, juce::Rectangle<int> screen)
        : font (getLookAndFeel().getAlertWindowMessageFont())
    {
        const int rowHeight = (int) std::ceil (font.getHeight() * 1.3f);
        list.setModel (this);
        list.setRowHeight (rowHeight);
        list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (list);

        const int bar = list.getViewport()->getScrollBarThickness();
        const int mostWidth = WideAlert::mostPartWidth (screen);
        const int mostHeight = juce::roundToInt ((float) screen.getHeight() * kReportMostHeight);
        lines = rowsOf (text, font, (float) (mostWidth - 2 * kReportPadding - bar));
        int widest = 0;
        for (const auto& line : lines)
            widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (line)));
        list.setMinimumContentWidth (widest + 2 * kReportPadding);
        setSize (juce::jmin (widest + 2 * kReportPadding + bar, mostWidth), juce::jmin (lines.size() * rowHeight + 2, mostHeight));
    }
    ~ReportLines() override { list.setModel (nullptr); }

    void resized() override { list.setBounds (getLocalBounds()); }

private:
    int getNumRows() override { return lines.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool) override
    {
        g.setColour (findColour (juce::AlertWindow::textColourId));
        g.setFont (font);
        g.drawText (lines[row], kReportPadding, 0, width - kReportPadding, height, juce::Justification::centredLeft, false);
    }
    juce::String getNameForRow (int row) override { return lines[row]; }

    juce::StringArray lines;
    const juce::Font font;
    juce::ListBox list;
};

juce::MessageBoxIconType reportIcon (int icon)
{
    switch (icon)
    {
        case vindoro::kIconQuestion: return juce::MessageBoxIconType::QuestionIcon;
        case vindoro::kIconWarning: return juce::MessageBoxIconType::WarningIcon;
        case vindoro::kIconInformation: return juce::MessageBoxIconType::InfoIcon;
        default: return juce::MessageBoxIconType::NoIcon;
    }
}
} // namespace

void ReportBox::show (int icon, const juce::String& title, const juce::StringArray& report, juce::Component* owner)
{
    // A booking among the work that met the disk or another workstation's lock says why first.
    juce::StringArray lines;
    if (const auto reason = DbTransaction::explain ({}); reason.isNotEmpty())
        lines = juce::StringArray::fromLines (reason);
    lines.addArray (report);
    if (lines.isEmpty())
        return;
    if (vindoro::getModalAnswerer() != nullptr)
    {
        vindoro::ModalQuestion q;
        q.icon = icon;
        q.title = title;
        q.message = lines.joinIntoString ("\n");
        q.buttons = { { TRANS ("OK"), 1 } };
        q.escapeResult = 0;
        vindoro::askModalQuestion (q, owner);
        return;
    }
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                            ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                            : juce::Rectangle<int> (1366, 768);
    ReportLines list (lines, screen);
    juce::AlertWindow window (title, {}, reportIcon (icon), owner);
    window.addCustomComponent (&list);
    window.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    WideAlert::fit (window, list);
    BoxOverOwner placement (window, owner);
    placement.place();
    window.runModalLoop();
}
