#pragma once
// The transactions of one bank statement, in the order they were booked: holder, description,
// value date, reference, matched invoice, credit and debit. The statement list opens it in a
// window of its own and the import builds one per imported statement to match its transactions to
// invoices. Search (OK) books the payments their references name; Edit opens one transaction in
// its editor, one at a time. Owned by its window (or by the import for the matching run).
#include "bank/TransakcijaRecord.h"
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

    /** Search (OK) runs the payment search; the rest as every browser. */
    bool buttonAction (int code) override;
    /** The payment search over the rows shown; its questions in one list, then the window closes. */
    bool okAction() override;
    /** Opens the selected transaction in its editor, unless an editor is open already. */
    bool editAction() override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    /** The editor closed: a save reloads the rows. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static TransakcijaRecord interpretXml (const juce::XmlElement* row) { return TransakcijaRecord::fromRow (row); }

private:
    int izpisekId;

    JUCE_DECLARE_NON_COPYABLE (PregledBazeTransakcija)
};
