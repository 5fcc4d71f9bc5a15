#pragma once
// The wine stock declaration report of the reports window: all wine held when it runs (bottles in
// the warehouses and in gift packs, wine in the vessels) by origin, class, vintage, colour and
// place. The chosen date only labels the title. Printed, it is the declaration form, never its
// table; a print run replaces the rows with the form's grouping until the next reload.
#include "print/PorociloPogoj.h"
#include "widgets/PregledBaze.h"

class PrijavaZalogVina : public PregledBaze,
                         public PorociloPogoj
{
public:
    static constexpr const char* kPrintPrefix = "PrijavaZalogVina";

    PrijavaZalogVina();
    ~PrijavaZalogVina() override;

    static const TableColumnSpec& columnSpecification();

    /** The stock query, ungrouped, with the words of the language in force and the settings. */
    juce::String getSqlZaloga();

    /** Sets the title from the date and loads the stock grouped by place. */
    void reloadData() override;
    juce::String composeTitle() override;
    bool printsTable() override { return false; }
    /** Loads the stock grouped for the form and lays the form out; 0 when it fits no page. */
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;

    /** The window's conditions and the three storage conditions, joined. */
    juce::String getPogoj() override;
    void setStartDate (const juce::String& text) override { startDate = text; }
    bool usesStartDate() const override { return true; }
    bool usesEndDate() const override { return false; }
    bool printsOwnForm() const override { return true; }
};
