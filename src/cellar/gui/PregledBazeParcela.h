#pragma once
// The register window of vineyard parcels: active parcels by name with their grower and country
// code, as a choosing browser (one click picks) for the parcel picker or an editing browser that
// opens the parcel editor and deactivates parcels. Owned by its window; at most one child is open.
#include "cellar/ParcelaRecord.h"
#include "widgets/RegisterBrowser.h"

class PregledBazeParcela : public RegisterBrowser
{
public:
    explicit PregledBazeParcela (bool editable);
    ~PregledBazeParcela() override;

    static ParcelaRecord interpretXml (const juce::XmlElement* row);
    static const TableColumnSpec& columnSpec();

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;
    int storedId (VindorWindowAction& editor) override;
};
