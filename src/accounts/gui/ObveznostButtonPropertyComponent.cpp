/*
 * Reuses the claims' settings row, giving it this row's own names and a liability window as the
 * document to open.
 */
#include "accounts/gui/ObveznostButtonPropertyComponent.h"

#include "accounts/gui/Obveznost.h"

ObveznostButtonPropertyComponent::ObveznostButtonPropertyComponent (const juce::String& name, juce::Component* parent)
    : TerjatevButtonPropertyComponent (name, parent, "ObveznostButtonPropertyComponent", "Obveznosti", "Obveznost")
{
}

VindorWindowAction* ObveznostButtonPropertyComponent::createDocument()
{
    return new Obveznost();
}
