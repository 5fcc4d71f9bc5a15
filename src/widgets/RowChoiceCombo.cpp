#include "widgets/RowChoiceCombo.h"

#include "widgets/PregledBaze.h"

RowChoiceCombo::RowChoiceCombo (PregledBaze& ownerBrowser, const char* idColumnIn, const char* textColumnIn)
    : owner (ownerBrowser), idColumn (idColumnIn), textColumn (textColumnIn)
{
    setEditableText (false);
    addListener (this);
    setSize (10, 24);
}

RowChoiceCombo::~RowChoiceCombo()
{
    removeListener (this);
}

void RowChoiceCombo::showCodeOf (const juce::XmlElement& element)
{
    setSelectedId (element.getIntAttribute (idColumn, 0) + 1, juce::sendNotificationAsync);
}

void RowChoiceCombo::comboBoxChanged (juce::ComboBox*)
{
    // Nothing chosen: the row names a code this combo does not offer (none, an inactive VAT rate
    // of an old item, a unit that is gone). Showing such a row is no edit, and it must not turn
    // into a code of -1 the next Save would store.
    const int item = getSelectedId();
    if (item == 0)
        return;

    auto* element = owner.rowAt (row);
    if (element == nullptr)
        return;

    const int code = item - 1;
    if (code == element->getIntAttribute (idColumn, 0))
        return;

    element->setAttribute (idColumn, code);
    element->setAttribute (textColumn, getText());
    markChosen (*element);
    SQLtoXml::setModified (element);
    owner.updateTableContent();
}
