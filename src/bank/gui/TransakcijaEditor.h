#pragma once
// One bank transaction in an editor: its description, date, reference, account and amounts are
// shown (not changed here), and the document it pays can be chosen with the invoice picker. Save
// writes the row and, when another document was chosen, moves the payment from the old document
// to the new one, all or nothing (TransakcijaSave). A Save refused because the entry was written
// since the editor opened it says so and shows the entry as stored. Opened by the transaction
// browser, which reloads after a save; it owns its panel and the picker's search window while
// that is open.
#include "bank/TransakcijaRecord.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "widgets/ValButtonPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"

class CalendarButtonPropertyComponent;
class IBANButtonPropertyComponent;

class TransakcijaEditor : public juce::Component,
                          public VindorWindowAction,
                          public VindorWindowSetup
{
public:
    explicit TransakcijaEditor (const TransakcijaRecord& transakcija);
    ~TransakcijaEditor() override;

    void resized() override;
    /** Writes the transaction; false with the reason as the action's error message. Refused for an
        entry written since it was opened, it says so and shows the entry as stored. */
    virtual bool save();
    bool okAction() override;

    /** The invoice picker: the chosen document's label beside a button that opens the invoice
        search, narrowed to the account holder's documents for a transaction not linked yet. */
    class TVB : public ValButtonPropertyComponent,
                public VindorWindowSetup
    {
    public:
        TVB (const juce::Value& label, const RacunRecord& racun, const juce::String& name, TransakcijaEditor* owner);
        ~TVB() override;

        RacunRecord getRacun() const { return racun; }
        /** Shows `record` as the chosen document. */
        void setRacun (const RacunRecord& record);
        void buttonClicked() override;
        juce::String getButtonText() const override { return "..."; }
        using ValButtonPropertyComponent::buttonClicked;
        void openPicker();
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    private:
        juce::Value labelValue;
        RacunRecord racun;
        TransakcijaEditor* owner;
    };

    const TransakcijaRecord& getEdited() const { return edited; }
    const TransakcijaRecord& getOpened() const { return opened; }
    TVB* getInvoiceButton() const { return invoiceButton; }
    CalendarButtonPropertyComponent* getDateCalendar() const { return dateCalendar; }
    juce::Value& getOznakaValue() { return oznakaValue; }
    juce::Value& getSklicValue() { return sklicValue; }
    juce::Value& getDobroText() { return dobroText; }
    juce::Value& getBremeText() { return bremeText; }
    VindorPropertyPanel& getPanel() { return panel; }

private:
    /** Fills the rows from `transakcija`, which becomes what the editor opened. */
    void showEntry (const TransakcijaRecord& transakcija);
    /** The entry as stored now, shown in place of what the editor opened. */
    void reload();

    TransakcijaRecord edited;
    TransakcijaRecord opened;
    /** The last Save's refusal was said already: the entry was written since and is shown again as
        stored, or the person declined to pay more than the document owes. */
    bool reloaded = false;
    juce::Value oznakaValue, sklicValue, dobroText, bremeText, invoiceValue;
    VindorPropertyPanel panel;
    CalendarButtonPropertyComponent* dateCalendar = nullptr;
    IBANButtonPropertyComponent* ibanButton = nullptr;
    TVB* invoiceButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TransakcijaEditor)
};
