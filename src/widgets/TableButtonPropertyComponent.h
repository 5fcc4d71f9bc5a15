#pragma once
// The base of every picker row that chooses a referenced record by a button: the button opens a
// browser of the table in a child window and switches between its choosing and editing forms
// (RegisterPicker). On its own it browses every row of the table. Owned by its property panel;
// the child window and its browser belong to the window framework.
#include "widgets/RegisterPicker.h"
#include "widgets/VindorButtonPropertyComponent.h"

class TableButtonPropertyComponent : public VindorButtonPropertyComponent,
                                     public RegisterPicker
{
public:
    TableButtonPropertyComponent (const juce::String& name, const juce::String& tableName,
                                  juce::Component* ownerComponent, bool openForEditing,
                                  Setup setup = { .saveWhileEditing = true,
                                                  .leaveEditing = "Cancel",
                                                  .logName = "TableButtonPropertyComponent" });
    ~TableButtonPropertyComponent() override;

    void refresh() override;
    void buttonClicked() override;
    juce::String getButtonText() const override;

    const juce::String& getTableName() const { return tableName; }
    bool isOpenForEditing() const { return openForEditing; }

protected:
    PregledBaze* makeBrowser (bool editable) override;
    /** The table's name, unless a row names its window otherwise. */
    juce::String browserTitle() const override;
    void otherAnswer (KWindow& child) override;

    juce::String tableName;
    bool openForEditing = false;
};
