#pragma once
// The settings row that opens a new liability window, one at a time, as the claims' row does.
#include "invoices/gui/TerjatevButtonPropertyComponent.h"

class ObveznostButtonPropertyComponent : public TerjatevButtonPropertyComponent
{
public:
    ObveznostButtonPropertyComponent (const juce::String& name, juce::Component* parent);

protected:
    VindorWindowAction* createDocument() override;
};
