#pragma once
// The import's closing window for the entries it left: each beside the booked entry (or entries)
// it resembles, fact by fact in columns (statement and its day, booking and value day, amount,
// counterparty and account, reference, the bank's references, text), what differs marked, and a
// tick to book it; a statement that may be a stored one is one line with one tick for all its
// entries. The lines are painted by one list model, with no component per line or cell, each
// line's texts written out only when it is painted, so that thousands of entries open and close
// at once; each column is as wide as its widest text in the font that text is drawn in, so every
// cell is whole; the window is as wide as the lines, as far as the screen goes, and the list
// scrolls sideways past that. Nothing is ticked at first, so only what the person chose is booked;
// the arrows, Home, End and the page keys move between the lines from the moment the window opens,
// Space ticks, Return is OK. Shown modally on the message thread once the import has ended, before
// its closing message; what was chosen is booked behind a progress window.
#include "bank/StatementImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace LeftEntriesWindow
{
/** The list the window shows. Owned by the window's caller for the window's run. */
class List : public juce::Component
{
public:
    List (const std::vector<Banka::Suspect>& left, int mostWidth, int mostHeight);
    ~List() override;

    /** A cell as the line draws it: its text, its place in the line, whether it is marked as what
        tells the entries apart. */
    struct Cell
    {
        juce::String text;
        juce::Rectangle<int> area;
        bool marked = false;
    };

    /** The lines below the header. */
    int getNumLines() const;
    /** How many times the texts of a line were made as they are shown, to be painted or read. */
    int linesMade() const;
    /** The cells of a line, -1 for the header, in the order they stand. */
    std::vector<Cell> cellsOf (int line) const;
    /** The line whose tick books the left entry at `index` (for a statement put to the person
        whole, the index of its first entry); -1 when no line does. */
    int lineOf (int index) const;
    /** The line scrolled into view and where its tick stands in this component; empty for a line
        without one. */
    juce::Rectangle<int> showTick (int line);
    /** For each left entry whether the person books it: a statement's tick books all its entries. */
    std::vector<bool> chosen() const;

    juce::ListBox& getListBox();

    void resized() override;

private:
    struct Model;
    std::unique_ptr<Model> model;
};

/** Shows the left entries over `owner` and returns, for each, whether the person chose to book it
    (none when the window was closed otherwise than by its OK). */
std::vector<bool> ask (const std::vector<Banka::Suspect>& left, juce::Component* owner);

/** When the import left entries: asks about them, books those chosen on a worker behind a
    progress window and counts them in the result's outcomes and report; a booking that could not
    be written is said in a warning. */
void settle (StatementImport::Result& result, juce::Component* owner);
} // namespace LeftEntriesWindow
