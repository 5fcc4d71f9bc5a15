#pragma once
// The wine stock report of the reports window: the wine in every vessel at the end of the chosen
// day, for all cellars or one, with the declaration then in force. Owned by the reports window;
// the stock is computed on a progress window's worker thread through the browser's own query
// object, and the browser takes the rows over on the message thread after each reload. A stock the journal cannot explain (a vessel
// below zero) is shown all the same, after a notice.
#include "reports/ZalogaVina.h"
#include "widgets/PregledBaze.h"

class PorociloZalogVina : public PregledBaze,
                          public ZalogaVina
{
public:
    PorociloZalogVina();
    ~PorociloZalogVina() override;

    static const TableColumnSpec& columnSpecification();

    /** Stands at the end of the given day, whatever time the text carries. */
    void setStartDate (const juce::String& text) override;
    /** Recomputes the stock behind a progress window and shows it; a stock that cannot be read,
        or whose computation was cancelled, shows no rows. */
    void reloadData() override;
    /** The computation, on the progress window's worker thread. */
    void runThread (Progress& thread) override;

private:
    bool explained = true;   // set by the worker, read after it ended
};
