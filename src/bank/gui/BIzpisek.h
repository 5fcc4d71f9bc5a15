#pragma once
// The bank statements of a period, newest first: label, date, import time, the account's holder
// and bank. The bank-statements window shows it as its report, sets the period and reloads it; a
// double click opens the statement's transactions in a window of their own, one at a time.
// Owned by that window; empty until the first reload.
#include "print/PorociloPogoj.h"
#include "widgets/PregledBaze.h"

class BIzpisek : public PregledBaze, public PorociloPogoj, public VindorWindowSetup
{
public:
    /** Every statement with its account, holder and bank; no WHERE of its own. */
    static const juce::String& statementQuery();
    static const TableColumnSpec& columnSpec();

    static constexpr int kOznakaColumn = 2;
    static constexpr int kDatumColumn = 3;
    static constexpr int kIbanColumn = 6;
    static constexpr int kSwiftColumn = 8;

    explicit BIzpisek (juce::Component* owner);
    ~BIzpisek() override;

    // PregledBaze
    void reloadData() override;
    juce::String composeTitle() override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    /** Opens the selected statement's transactions, unless a window of them is open already. */
    virtual void openTransakcije();

    // PorociloPogoj
    juce::String getPogoj() override;
    void setStartDate (const juce::String& text) override;
    void setEndDate (const juce::String& text) override;
    bool usesEndDate() const override { return true; }

    // VindorWindowSetup: the transaction window closed
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::Component* getOwner() const { return owner; }

private:
    juce::Component* owner;

    /** Widens the label column to the longest label shown. */
    void fitLabelColumn();

    JUCE_DECLARE_NON_COPYABLE (BIzpisek)
};
