#pragma once
// The batch dialog over a listed batch: its Save writes the values changed in the dialog, dated
// now, unless another listed batch already has the same five values or a changed value was
// changed in the file too since the dialog read it (a bottling raising the count meanwhile).
#include "cellar/gui/CreateSerijaAction.h"

class EditSerijaAction : public CreateSerijaAction
{
public:
    /** A row of the batch query; null leaves a blank dialog. */
    explicit EditSerijaAction (const juce::XmlElement* row);
    bool saveAction() override;

private:
    SerijaRecord loaded;   // the batch as the dialog read it
};
