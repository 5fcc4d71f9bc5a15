#include "widgets/TableButtonPropertyComponent.h"
#include "core/Log.h"
#include "widgets/PregledBaze.h"
#include "widgets/TableColumnSpec.h"

TableButtonPropertyComponent::TableButtonPropertyComponent (const juce::String& name, const juce::String& table,
                                                            juce::Component* owner, bool forEditing, Setup setup)
    : VindorButtonPropertyComponent (name), RegisterPicker (owner, setup), tableName (table), openForEditing (forEditing)
{
    refresh();
}

TableButtonPropertyComponent::~TableButtonPropertyComponent()
{
    tableName.clear();
}

void TableButtonPropertyComponent::refresh()
{
    VindorButtonPropertyComponent::refresh();
}

juce::String TableButtonPropertyComponent::getButtonText() const
{
    return tableName;
}

void TableButtonPropertyComponent::buttonClicked()
{
    openOrFront (openForEditing);
    refresh();
}

juce::String TableButtonPropertyComponent::browserTitle() const
{
    return tableName;
}

PregledBaze* TableButtonPropertyComponent::makeBrowser (bool editable)
{
    return new PregledBaze ("SELECT * FROM " + tableName, editable, TableColumnSpec());
}

void TableButtonPropertyComponent::otherAnswer (KWindow& child)
{
    if (child.getExitValue() == ButtonCode::ok)
        vindoro::vlog ("TableButtonPropertyComponent::changeListenerCallback", "OK callback received **************************");
    else if (child.getExitValue() == ButtonCode::insert)
        vindoro::vlog ("TableButtonPropertyComponent::changeListenerCallback", "INSERT callback received **********************");
}
