#pragma once
// The register window of parties: the party query restricted to a party-kind mask, as a choosing
// browser for the pickers or an editing browser that opens the party editor and deactivates
// parties (never the current user or the own company). Owned by its window; it has at most one
// editor window open, remembered weakly as the insert or the edit window.
#include "partners/StrankaRecord.h"
#include "widgets/RegisterBrowser.h"

#include <functional>

class PregledBazeStranka : public RegisterBrowser
{
public:
    PregledBazeStranka (int mask, bool editable);
    ~PregledBazeStranka() override;

    /** One row of the party query as a record. */
    static StrankaRecord interpretXml (const juce::XmlElement* row);
    /** One active party of any kind by id, queried on `query`. */
    static StrankaRecord getStrankaDetails (SQLtoXml* query, int id);

    /** Makes the content of the editor window: an editor of `row` (editing) or a new party
        prefilled from `row`, which may be null (inserting). The content must be a component and
        a StrankaEditorContent. Without a maker Edit and Insert open nothing. */
    using EditorMaker = std::function<VindorWindowAction* (PregledBazeStranka& browser, const juce::XmlElement* row, bool insert)>;
    static EditorMaker editorMaker;

    // PregledBaze
    void updateTableContent() override;
    /** Refuses the whole selection when the current user or the own company is among it. */
    bool deleteAction() override;

    int getMask() const { return mask; }
    KWindow* getInsertWindow() const { return openEditorWindow (true); }
    KWindow* getEditWindow() const { return openEditorWindow (false); }

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;
    /** Cancel, Ajpes (the business register's data into the editor), Save. */
    StandardButtons::Set editorButtons (bool insert) const override;
    int storedId (VindorWindowAction& editor) override;

private:
    int mask;
};
