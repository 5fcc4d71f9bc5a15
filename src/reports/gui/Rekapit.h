#pragma once
// The recapitulative statement of the reports window: for a period on the VAT date, one row per
// issued invoice to a customer registered for VAT in another EU country, with the value of its
// goods and services. Printed, it is the statement's form around the table (RekapitObrazec).
// Owned by the reports window, which sets the period before each reload.
#include "print/PorociloPogoj.h"
#include "widgets/PregledBaze.h"

class Rekapit : public PregledBaze,
                public PorociloPogoj
{
public:
    static constexpr const char* kPrintPrefix = "Rekapit";

    Rekapit();
    ~Rekapit() override;

    static const TableColumnSpec& columnSpecification();

    /** Sets the title from the period and loads the rows of the conditions. */
    void reloadData() override;
    juce::String composeTitle() override;
    /** The statement's form with the rows already loaded; 0 pages when a closing section fits no page. */
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;

    /** The window's conditions and the period, then the customer, status and kind conditions,
        grouped per invoice and ordered by VAT date. */
    juce::String getPogoj() override;
    /** Adds the period's condition on the VAT date (none for an empty text) and keeps the text. */
    void setStartDate (const juce::String& text) override;
    void setEndDate (const juce::String& text) override;
    bool usesStartDate() const override { return true; }
    bool usesEndDate() const override { return true; }
    bool printsOwnForm() const override { return true; }

    /** The period's first and last day as the title and the form show them. */
    juce::String firstDayText() const;
    juce::String lastDayText() const;
};
