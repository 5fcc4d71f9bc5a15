#pragma once
// The transactions of one bank statement, in the order they were booked: holder, description,
// value date, reference, matched invoice, credit and debit. The statement list opens it in a
// window of its own and the import builds one per imported statement to match its transactions to
// invoices. Owned by its window (or by the import for the matching run).
#include "widgets/PregledBaze.h"

class PregledBazeTransakcija : public PregledBaze, public VindorWindowSetup
{
public:
    /** The transactions of every statement, active ones only; a statement's are its tail
        " AND bizpisek.id=" + id. */
    static const juce::String& transactionQuery();
    static const TableColumnSpec& columnSpec();

    static constexpr int kIdColumn = 1;
    static constexpr int kBizpisekColumn = 7;
    static constexpr int kIbanColumn = 8;
    static constexpr int kSwiftColumn = 9;

    PregledBazeTransakcija (int izpisekId, bool editable);
    ~PregledBazeTransakcija() override;

    int getIzpisekId() const { return izpisekId; }

private:
    int izpisekId;

    JUCE_DECLARE_NON_COPYABLE (PregledBazeTransakcija)
};
