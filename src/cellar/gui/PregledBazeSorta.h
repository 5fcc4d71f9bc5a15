#pragma once
// The register of grape varieties: the active varieties by name with a swatch of each one's
// colour, as a choosing browser for the variety picker or an editing browser that adds, edits and
// switches off varieties through the variety editor. A stored change is reported to the opener as
// a pick. Owned by its window; at most one editor window is open.
#include "widgets/RegisterBrowser.h"

class PregledBazeSorta : public RegisterBrowser
{
public:
    /** `editing` 1 opens the editing register, 0 the choosing one. */
    explicit PregledBazeSorta (int editing);
    ~PregledBazeSorta() override;

    static const juce::String& query();
    static const TableColumnSpec& columnSpec();

    // PregledBaze: the colour column shows a swatch
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;

    static constexpr int kSortaColumn = 2;
    static constexpr int kBarvaColumn = 4;

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;
    /** The editor's Save answers Insert or Edit, and the register stores the row itself. */
    StandardButtons::Set editorButtons (bool insert) const override;
    void editorAnswered (KWindow& window) override;
};
