/*
 * Sets a static hook of the batch dialog; each call makes a new row and moves the callback into
 * it.
 */
#include "warehouse/gui/WarehouseWindows.h"

#include "cellar/gui/CreateSerijaAction.h"
#include "warehouse/gui/ModelButtonPropertyComponent.h"

void registerWarehouseWindows()
{
    CreateSerijaAction::modelAdder = [] (juce::Component* owner, std::function<void()> onSaved) -> juce::PropertyComponent*
    {
        return new ModelButtonPropertyComponent (TRANS ("serija_dodaj_model"), TRANS ("dodatno_modeli"), owner, std::move (onSaved));
    };
}
