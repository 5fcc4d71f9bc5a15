#pragma once
// The stock window: the warehouse plan in edit mode, with warehouses added and renamed, tiles
// arranged, and articles added, edited and taken off the plan through dialogs it opens one at a
// time. The main board opens it as "Zaloge".
#include "warehouse/gui/SkladisceGUI.h"

#include <functional>

class SkladisceEditor : public SkladisceGUI,
                        public juce::ComboBox::Listener
{
public:
    SkladisceEditor();
    ~SkladisceEditor() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    bool buttonAction (int code) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void editSkladisce() override;
    void addSkladisce() override;
    void arrangeArtikli() override;
    void savePositions() override;
    bool searchAction() override;
    void resized() override;

    KWindow* getChildWindow() const { return childWindow.get(); }
    int getChildKind() const { return childKind; }
    KWindow* getTransferNote() const { return transferNote.get(); }

    /** Opens a new transfer note (between owners when `betweenOwners`) as a non-modal window
        answering `opener`, and returns it. The note lives above the warehouses, so the invoices
        hand this in at start; while it is empty the transfer buttons open nothing. */
    static std::function<KWindow* (bool betweenOwners, juce::Component* opener)> transferNoteOpener;
    static constexpr const char* kNoPremise = "WARNING: ni dolocenega poslovnega prostora ali blagajne";

    /** What childWindow is. */
    static constexpr int kChildAdd = 1;
    static constexpr int kChildEdit = 2;
    static constexpr int kChildEditArtikel = 4;
    static constexpr int kChildAddArtikel = 5;
    static constexpr int kChildSearch = 6;

protected:
    void writePositions();

private:
    bool deleteArtikel();
    bool openTransferNote (bool betweenOwners);

    // The open transfer note: the plan shows what it moved once it is issued.
    KWindowRef transferNote;
};

KWindow* launchSkladisceEditor (const juce::String& title, juce::Component* opener, juce::Component* openerSetup);
