#pragma once
// The browser of a code table (countries, bank accounts, VAT rates, parcels, varieties, …): a
// choosing form in which each click answers the opener with the picked row, or an editing form
// that opens the table's editor for Insert and Edit and switches rows off on Delete. A code table
// configures it with a Setup and its editor instead of writing the browser again. Owned by its
// window; at most one editor window of its own is open at a time.
#include "frame/StandardButtons.h"
#include "frame/VindorWindowSetup.h"
#include "widgets/PregledBaze.h"

#include <vector>

class RegisterBrowser : public PregledBaze,
                        public VindorWindowSetup
{
public:
    /** What follows a stored edit, besides reloading the rows with the stored one selected. */
    enum class AfterSave
    {
        reload,           // nothing more: the register stays as it is
        pickWhenListed,   // answer the opener with Select when the stored row is known and listed
        pick              // answer the opener with Select in any case (it may find no row)
    };

    struct Setup
    {
        /** The column that names the rows in the delete question. */
        juce::String nameColumn {};
        /** The key rows are switched off by and the stored row is found by. */
        juce::String idColumn = "id";
        /** The header's first sort (0: the query's order). */
        int sortColumn = 0;
        bool sortForwards = true;
        std::vector<int> hiddenColumns {};
        /** Set: Delete without a selected row is refused with this text. */
        juce::String noRowText {};
        /** Edit without a selected row is refused with noRowText too (else it does nothing). */
        bool editNeedsRow = false;
        AfterSave afterSave = AfterSave::reload;
        /** Where failures are logged, e.g. "PregledBazeDrzava". */
        juce::String logName {};
    };

    RegisterBrowser (const juce::String& query, bool editable, const TableColumnSpec& spec, Setup setup);
    ~RegisterBrowser() override;

    // PregledBaze: a click picks in a picker's choosing form, a double click picks in its editing
    // form; elsewhere a double click edits and a click on the chosen row again takes it back
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    bool deleteAction() override;

    // VindorWindowAction
    bool editAction() override;
    bool insertAction() override;

    // VindorWindowSetup: the editor window answers
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    const Setup& getSetup() const { return setup; }

protected:
    /** The content of the editor window: a new row (`insert`, from the selected one where the
        table wants that) or the selected row; null opens nothing. Owned by the window it is
        launched in. */
    virtual VindorWindowAction* makeEditor (bool insert) = 0;
    virtual juce::String editorTitle (bool insert) const = 0;
    /** The editor window's bar: Cancel and Save (answering OK) unless the table wants more. */
    virtual StandardButtons::Set editorButtons (bool insert) const;
    /** The id the editor stored, selected after the reload (0 or less: none). */
    virtual int storedId (VindorWindowAction&) { return 0; }
    /** The editor window of this register answered; by default anything but Cancel was stored. */
    virtual void editorAnswered (KWindow& window);

    /** Reloads with row `id` selected (when above 0), then answers the opener as afterSave says. */
    void showStored (int id);
    /** Answers the opener with Select: a picker reads the selected row (or none). */
    void reportPick();
    /** Brings the open editor window forward; false when none is open. */
    bool bringEditorToFront();

    /** The editor window open now, when it was opened by Insert (`insert`) or by Edit, else null. */
    KWindow* openEditorWindow (bool insert) const;

    Setup setup;

private:
    void openEditor (bool insert);

    bool editorInserts = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegisterBrowser)
};
