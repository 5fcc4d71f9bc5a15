#pragma once
// The combo box that edits the VAT rate of one row of a browser (the invoice items' VAT cell):
// "Not selected" (item id 1, rate 0), then one item per rate of DDV with item id = rate id + 1.
// Owned by the browser's table as a cell component; it writes only the row it is bound to.
#include "widgets/RowChoiceCombo.h"

class DDVCombo : public RowChoiceCombo
{
public:
    explicit DDVCombo (PregledBaze& ownerBrowser);

    /** Binds the combo to a row of the owner's result and shows that row's rate ("ddvid"). */
    void setRowAndColumn (int row, int column);

    bool keyPressed (const juce::KeyPress& key) override;

    /** The item id of "Not selected"; a rate's item id is its id + 1. */
    static constexpr int kNotSelectedItem = 1;

private:
    /** A rate chosen here stays, whatever the buyer's rates would arrange. */
    void markChosen (juce::XmlElement& element) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DDVCombo)
};
