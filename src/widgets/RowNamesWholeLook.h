#pragma once
// The program's look for property panels set in narrow columns beside a wide table or list: a row
// name takes the room the widest name of its section needs (up to the given share of the row), not
// a third of the row, so "Vrsta dokumenta" or "Skupaj brez DDV" is read whole. Owned by the window
// whose panels use it, which takes it off them before it goes.
#include "frame/LookAndFeel_Vindor.h"

class RowNamesWholeLook final : public LookAndFeel_Vindor
{
public:
    /** `maxShare`: the most of a row its name may take, the rest left to the value. */
    explicit RowNamesWholeLook (float maxShare = 0.6f) : maxShare (maxShare) {}

    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent& row) override;
    /** The room the names of the row's section need, the widest whole: where a row at least this
        much wider than its value lays its name out whole. */
    int namesWidth (juce::PropertyComponent& row);

private:
    const float maxShare;
};
