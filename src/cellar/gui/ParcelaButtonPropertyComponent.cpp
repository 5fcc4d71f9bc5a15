/*
 * Keeps the picked parcel with its button text and passes each pick to the owner. The browser's
 * row reaches takePick, which converts it and calls setIDN; that stores the parcel, updates an
 * owner that is a VinoListener and refreshes the row.
 */
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "cellar/VinoRecord.h"
#include "cellar/gui/PregledBazeParcela.h"

ParcelaButtonPropertyComponent::ParcelaButtonPropertyComponent (const juce::String& text, const juce::String& name,
                                                                juce::Component* owner)
    : TableButtonPropertyComponent (name, "parcela", owner, false, { .logName = "ParcelaButtonPropertyComponent" }), buttonText (text)
{
    refresh();
}

ParcelaButtonPropertyComponent::~ParcelaButtonPropertyComponent() = default;

juce::String ParcelaButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

PregledBaze* ParcelaButtonPropertyComponent::makeBrowser (bool editable)
{
    return new PregledBazeParcela (editable);
}

bool ParcelaButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    if (row != nullptr)
        setIDN (PregledBazeParcela::interpretXml (row));
    return true;
}

void ParcelaButtonPropertyComponent::setIDN (ParcelaRecord parcel)
{
    parcela = std::move (parcel);
    // An id of 0 or below stands for no parcel and brings back the prompt, whatever name the
    // record carries.
    buttonText = parcela.id <= 0 ? TRANS ("Izberi parcelo") : parcela.ime;
    // A window that holds a wine keeps the wine's parcel in step with the row.
    if (auto* wines = dynamic_cast<VinoListener*> (ownerComponent))
        wines->takeParcela (parcela);
    refresh();
}
