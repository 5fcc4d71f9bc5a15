#pragma once
// The quick payment table: the chosen invoices with their totals, paid amounts and payment dates,
// where the paid amount and the date are typed in place and a double click on "placaj" marks a
// whole invoice paid. Save stores every change at once (QuickPaymentTable::save); a row whose
// invoice was paid or taken back elsewhere since it loaded is refused with a message and the
// table shows every invoice as stored again. Close asks before changes are dropped. Opened by the quick invoice editor in a window of its own, which
// owns it.
#include "widgets/PregledBaze.h"

class QERTable : public PregledBaze
{
public:
    /** The table over the rows chosen in `browser` (every row when none is chosen); null gives an
        empty table. */
    static QERTable* createQERTable (PregledBaze* browser);
    static const TableColumnSpec& columnSpec();

    explicit QERTable (const juce::String& query);
    ~QERTable() override;

    /** The rows again, each showing what its invoice owes. */
    void reloadData() override;
    /** Save (OK) stores the changes; the rest as every browser. */
    bool buttonAction (int code) override;
    bool okAction() override;
    bool cancelActionAsk() override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;

    /** Inverts "placaj" of every row not marked deleted, each from its own value. */
    void togglePlacajAll();

private:
    /** Every row's "Skupaj" becomes what its invoice owes. */
    void showAmountsDue();

    JUCE_DECLARE_NON_COPYABLE (QERTable)
};
