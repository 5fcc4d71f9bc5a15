#include "widgets/RowNamesWholeLook.h"

#include <cmath>

int RowNamesWholeLook::namesWidth (juce::PropertyComponent& row)
{
    const juce::Font font (juce::jmin (getDefaultFontSize(), (float) (row.getHeight() - 3) * 0.9f));
    float widest = font.getStringWidthFloat (row.getName());
    if (auto* section = row.getParentComponent())
        for (auto* sibling : section->getChildren())
            if (dynamic_cast<juce::PropertyComponent*> (sibling) != nullptr)
                widest = juce::jmax (widest, font.getStringWidthFloat (sibling->getName()));
    return (int) std::ceil (widest) + 8;
}

juce::Rectangle<int> RowNamesWholeLook::getPropertyComponentContentPosition (juce::PropertyComponent& row)
{
    const int usual = juce::jmin (200, row.getWidth() / 3);
    const int text = juce::jmin ((int) ((float) row.getWidth() * maxShare), juce::jmax (usual, namesWidth (row)));
    return { text, 1, row.getWidth() - text - 1, row.getHeight() - 3 };
}
