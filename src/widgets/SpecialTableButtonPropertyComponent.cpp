/*
 * Supplies the picker base class with a fixed button text, a query over the active rows and a
 * browser built from that query; opening the browser is left to openOrFront.
 */
#include "widgets/SpecialTableButtonPropertyComponent.h"
#include "core/Log.h"
#include "widgets/SpecialPregledBaze.h"

SpecialTableButtonPropertyComponent::SpecialTableButtonPropertyComponent (const juce::String& name, const juce::String& text,
                                                                          const juce::String& table, juce::Component* owner,
                                                                          Setup setup)
    : TableButtonPropertyComponent (name, table, owner, false, setup), buttonText (text)
{
    // The base constructor cannot reach this class's getButtonText, and buttonText is set only
    // after it has run, so the row is refreshed here.
    refresh();
}

SpecialTableButtonPropertyComponent::~SpecialTableButtonPropertyComponent()
{
    buttonText.clear();
}

juce::String SpecialTableButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

juce::String SpecialTableButtonPropertyComponent::browserQuery() const
{
    // For a table named "parts" this gives SELECT * FROM parts WHERE active=1.
    return "SELECT * FROM " + tableName + " WHERE active=1";
}

void SpecialTableButtonPropertyComponent::buttonClicked()
{
    vindoro::vlog ("SpecialTableButtonPropertyComponent::buttonClicked", "tukaj");
    openOrFront (false);
    refresh();
}

PregledBaze* SpecialTableButtonPropertyComponent::makeBrowser (bool editable)
{
    return new SpecialPregledBaze (browserQuery(), editable ? 1 : 0);
}
