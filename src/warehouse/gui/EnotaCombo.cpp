/*
 * Loads the units once, when a combo is made, and afterwards just points it at other rows, so
 * reusing a cell costs no new query.
 */
#include "warehouse/gui/EnotaCombo.h"

#include "core/Log.h"
#include "cellar/EnotaList.h"
#include "widgets/PregledBaze.h"

EnotaCombo::EnotaCombo (PregledBaze& ownerBrowser)
    : RowChoiceCombo (ownerBrowser, "enotaid", "enota")
{
    // JUCE keeps item id 0 for "nothing selected", so ids are shifted: unit 0 becomes item 1.
    for (const auto& e : EnotaList::load ("SELECT * FROM enota"))
        addItem (e.oznaka, e.id + 1);
}

void EnotaCombo::setRowAndColumn (int newRow, int newColumn)
{
    row = newRow;
    column = newColumn;
    vindoro::vlog ("EnotaCombo::setRowAndColumn", "row:" + juce::String (row) + " column:" + juce::String (column));
    if (auto* element = owner.rowAt (row))
        showCodeOf (*element);
}

EnotaCombo* refreshEnotaCombo (juce::Component* existing, PregledBaze& owner, int row, int column)
{
    auto* combo = dynamic_cast<EnotaCombo*> (existing);
    if (combo == nullptr)
    {
        delete existing;
        combo = new EnotaCombo (owner);
    }
    combo->setRowAndColumn (row, column);
    return combo;
}
