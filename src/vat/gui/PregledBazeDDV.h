#pragma once
// The browser of table ddv: a picker whose clicks report Select to the opener, or, editable, the
// register in which rates are inserted, edited (in a DDVEditor child window) and deactivated.
// Owned by its window; at most one editor window of its own is open at a time.
#include "vat/DDVRecord.h"
#include "widgets/RegisterBrowser.h"

class PregledBazeDDV : public RegisterBrowser
{
public:
    explicit PregledBazeDDV (bool editable);
    ~PregledBazeDDV() override;

    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;

    /** The rate of a result row. */
    static DDVRecord interpretXml (const juce::XmlElement* row);

    static const TableColumnSpec& columnSpec();
    static constexpr const char* kQuery = "SELECT id,opis,stopnja,tip,active FROM ddv WHERE active=1";

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PregledBazeDDV)
};
