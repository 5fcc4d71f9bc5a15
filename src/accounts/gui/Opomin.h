#pragma once
// The payment reminder window: a copy of the issued-invoice list narrowed to the chosen invoices,
// the label and dates, buyer and recipient, the totals with interest and costs, the reminder text
// and notes. OK books it (PaymentReminder, all or nothing) and opens the print dialog; Print prints
// without saving. Opened non-modally by the list, which closes it once it reports OK; it owns its
// copy of the list and its panels, and the print dialog while that is open.
#include "accounts/PaymentReminder.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "partners/StrankaListener.h"
#include "widgets/RegisterPicker.h"
#include "widgets/ValButtonPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"

#include <memory>

class CalendarButtonPropertyComponent;
class PregledBaze;
class SQLtoXml;
class StrankaValButton;

class Opomin : public juce::Component,
               public juce::Value::Listener,
               public VindorWindowAction,
               public VindorWindowSetup,
               public juce::Button::Listener,
               public StrankaListener
{
public:
    /** The print dialog's rows: paper, copies, language, notes font and header lines. */
    static constexpr int kPrintFlags = 79;
    static constexpr const char* kPrintPrefix = "PrintDialogOpomin";

    /** `list`: the issued-invoice list whose chosen invoices (all of them when none is chosen) the
        reminder is for; it is copied, not kept. */
    explicit Opomin (PregledBaze* list);
    ~Opomin() override;

    virtual void setDefaultParties();
    /** With `db`, loads the parties by their ids; without, a recipient not chosen follows the buyer. */
    virtual void applyParties (SQLtoXml* db);
    virtual void recalculateTotals();

    // VindorWindowAction
    bool buttonAction (int code) override;
    bool okAction() override;
    bool cancelActionAsk() override;
    bool printAction() override;
    using VindorWindowAction::printAction;
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;
    void prepareToClose() override {}

    // Listeners
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void setStrankaIDN (StrankaRecord party, int slot) override;
    void valueChanged (juce::Value& value) override;
    void buttonClicked (juce::Button* button) override;

    void resized() override;

    juce::String getTitleText() const;
    juce::String getFooterText (myPrint& printer, int page, int pages) const;

    /** The reminder text or notes row: the text beside a button that opens the clause browser; a
        picked clause is appended on a line of its own. */
    class BesediloButton : public ValButtonPropertyComponent,
                           public RegisterPicker
    {
    public:
        BesediloButton (const juce::Value& value, const juce::String& caption, Opomin* owner);
        ~BesediloButton() override;

        void buttonClicked() override;
        juce::String getButtonText() const override { return "..."; }
        using ValButtonPropertyComponent::buttonClicked;

    protected:
        PregledBaze* makeBrowser (bool editable) override;
        juce::String browserTitle() const override;
        bool takePick (const juce::XmlElement* row) override;

    private:
        juce::Value text;
    };

    /** The tool bar: the buttons it is given (not owned), one under the other. */
    class toolbox : public juce::Component
    {
    public:
        explicit toolbox (const juce::Array<juce::Button*>& buttons);
        void resized() override;
        int getPreferredWidth() const { return preferredWidth; }

    private:
        juce::Array<juce::Button*> buttons;
        int preferredWidth = 0;
        int rowHeight = 0;
    };

    /** One block the last printReport call placed, for the checks of the page loop. */
    struct PlacedBlock
    {
        juce::String name;
        int page = 0;
        juce::Rectangle<int> bounds;
        /** What the block shows, and where each text was fitted. */
        juce::StringArray texts;
        juce::Array<juce::Rectangle<int>> boxes;
    };
    const std::vector<PlacedBlock>& getPlacedBlocks() const { return placed; }

    // What tests read and drive.
    PregledBaze* getTable() const { return table.get(); }
    bool hasSeveralBuyers() const { return severalBuyers; }
    const StrankaRecord& getKupec() const { return kupec; }
    const StrankaRecord& getPrejemnik() const { return prejemnik; }
    juce::Value& getOznakaValue() { return oznakaValue; }
    juce::Value& getKupecValue() { return kupecValue; }
    juce::Value& getPrejemnikValue() { return prejemnikValue; }
    juce::Value& getSkupajValue() { return skupajValue; }
    juce::Value& getPlacanoValue() { return placanoValue; }
    juce::Value& getObrestiValue() { return obrestiValue; }
    juce::Value& getStroskiValue() { return stroskiValue; }
    juce::Value& getZaPlaciloValue() { return zaPlaciloValue; }
    juce::Value& getOpombeValue() { return opombeValue; }
    juce::Value& getBesediloValue() { return besediloValue; }
    CalendarButtonPropertyComponent* getDatumRow() const { return datumRow; }
    CalendarButtonPropertyComponent* getRokRow() const { return rokRow; }
    BesediloButton* getBesediloRow() const { return besediloRow; }
    VindorPropertyPanel& getPanel (int index) { return *panels[index]; }

private:
    void keepChosenRows (PregledBaze& list);
    void showColumns();

    std::unique_ptr<PregledBaze> table;
    bool severalBuyers = false;
    StrankaRecord kupec, prejemnik;
    DateTime journalTime;

    juce::Value oznakaValue, kupecValue, prejemnikValue, skupajValue, placanoValue, obrestiValue, stroskiValue,
        zaPlaciloValue, opombeValue, besediloValue;

    // 0 label and dates, 1 buyer, 2 recipient, 3 totals, 4 notes, 5 reminder text.
    juce::OwnedArray<VindorPropertyPanel> panels;
    CalendarButtonPropertyComponent* datumRow = nullptr;
    CalendarButtonPropertyComponent* rokRow = nullptr;
    StrankaValButton* kupecRow = nullptr;
    StrankaValButton* prejemnikRow = nullptr;
    BesediloButton* besediloRow = nullptr;
    BesediloButton* opombeRow = nullptr;

    juce::OwnedArray<juce::Button> toolButtons;
    std::unique_ptr<toolbox> tools;
    juce::Viewport toolViewport;

    std::vector<PlacedBlock> placed;

    JUCE_DECLARE_NON_COPYABLE (Opomin)
};
