#pragma once
// A combo box in a browser cell that chooses a code of its row (a VAT rate, a unit): item id =
// code + 1, so that 0 stays "nothing chosen". Owned by the browser's table as a cell component
// and rebound to other rows as the table reuses it; it writes only the row it is bound to. Its
// list names each item whole; the narrow cell shows a chosen item's text up to its first " - "
// (a VAT rate's figure without its description), so what it shows reads whole.
#include <juce_gui_basics/juce_gui_basics.h>

class PregledBaze;

class RowChoiceCombo : public juce::ComboBox,
                       public juce::ComboBox::Listener
{
public:
    /** Writes a choice into the row's `idColumn` (the code) and `textColumn` (the item's text). */
    RowChoiceCombo (PregledBaze& ownerBrowser, const char* idColumn, const char* textColumn);
    ~RowChoiceCombo() override;

    /** Writes a code the user chose into the row and marks it modified; showing a row writes nothing. */
    void comboBoxChanged (juce::ComboBox* changed) override;

    /** The text the cell shows for the chosen item: its text up to the first " - ". */
    juce::String getShownText() const;

    void paintOverChildren (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    int getRow() const { return row; }
    int getColumn() const { return column; }

protected:
    /** Shows the code the row holds (an item the combo lacks shows nothing chosen). */
    void showCodeOf (const juce::XmlElement& element);
    /** What else a choice writes into the row, after the code and its text. */
    virtual void markChosen (juce::XmlElement&) {}

    PregledBaze& owner;
    int row = -1;
    int column = 0;

private:
    const char* const idColumn;
    const char* const textColumn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowChoiceCombo)
};
