#pragma once
// The register window of oenological agents of some treatment kinds (the active agents sharing a
// bit with its mask): a choosing browser for an agent picker, or an editing one whose add and edit
// dialogs it keeps; an agent added from it goes straight back to the picker as the choice. Owned
// by its window.
#include "operations/SredstvoRecord.h"
#include "widgets/RegisterBrowser.h"

class PregledBazeSredstvo : public RegisterBrowser
{
public:
    PregledBazeSredstvo (int kindMask, bool editable);
    ~PregledBazeSredstvo() override;

    static SredstvoRecord interpretXml (const juce::XmlElement* row);
    static const TableColumnSpec& columnSpec();

    void updateTableContent() override;
    /** The record browser's own clicks: a double click edits the cell, not the agent. */
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;

    int getKindMask() const { return kindMask; }
    KWindow* getInsertDialog() const { return openEditorWindow (true); }
    KWindow* getEditDialog() const { return openEditorWindow (false); }

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;
    StandardButtons::Set editorButtons (bool insert) const override;
    /** The id of an added agent; an edited one is only reloaded. */
    int storedId (VindorWindowAction& editor) override;

private:
    int kindMask;
};
