/*
 * Fills a table cell's combo with the loaded VAT rates and ties it to one row of the owning
 * browser. The items are added once, at construction; setRowAndColumn then rebinds the same combo
 * to another row and shows that row's rate.
 */
#include "vat/gui/DDVCombo.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "vat/DDV.h"
#include "widgets/PregledBaze.h"

DDVCombo::DDVCombo (PregledBaze& ownerBrowser)
    : RowChoiceCombo (ownerBrowser, "ddvid", "DDV")
{
    auto* rates = DDV::getInstance();
    if (rates == nullptr)
    {
        vindoro::vlog ("DDVCombo::DDVCombo", "ERROR: ni singletona DDV");
        return;
    }

    // JUCE reserves item id 0 for "nothing selected", so codes are shifted by one: code 0 becomes
    // item 1 and rate id 4 becomes item 5.
    addItem (TRANS ("Not selected"), kNotSelectedItem);
    for (int i = 0; i < rates->getNumRates(); ++i)
        addItem (DDV::oneDecimal (rates->getStopnje()[i]) + " - " + rates->getLabel (i), rates->getIds()[i] + 1);
}

void DDVCombo::setRowAndColumn (int newRow, int newColumn)
{
    // Stored before the checks, so the binding moves on even when the row turns out to have no
    // data.
    row = newRow;
    column = newColumn;

    if (owner.getNumRows() <= 0 || owner.getData() == nullptr)
    {
        vindoro::vlog ("DDVCombo::setRowAndColumn", "ni podatkov");
        return;
    }
    auto* element = owner.rowAt (row);
    if (element == nullptr)
    {
        vindoro::vlog ("DDVCombo::setRowAndColumn", "ni vrstice");
        return;
    }
    showCodeOf (*element);
}

bool DDVCombo::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey
        || code == juce::KeyPress::downKey)
    {
        // The table moves between rows and cells with the arrows.
        vindoro::vlog ("DDVCombo::keyPressed", "not consuming this key");
        // False leaves the key unhandled, so JUCE offers it to the parent components.
        return false;
    }
    return juce::ComboBox::keyPressed (key);
}

void DDVCombo::markChosen (juce::XmlElement& element)
{
    element.setAttribute (kRateChosenByHand, 1);
}
