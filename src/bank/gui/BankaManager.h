#pragma once
// The bank-statements window: the statements imported into the database, narrowed to a period,
// printed as a list, and new statement files imported behind a progress window. Hosts and owns one
// report (the statement list BIzpisek, the one report kind there is) and, while they run, the
// import thread and the print dialog. Opened non-modally by the issued-invoice list; the kind,
// the period and whether it is used are kept in the user settings under "BankaManager:".
#include "core/ChoiceTable.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "widgets/VindorPropertyPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CalendarButtonPropertyComponent;
class PregledBaze;
class VindorChoicePropertyComponent;

class BankaManager : public juce::Button::Listener,
                     public juce::Value::Listener,
                     public VindorWindowSetup,
                     public VindorWindowAction,
                     public juce::Component
{
public:
    static constexpr int kPrepareButton = 1;
    static constexpr int kImportButton = 2;
    static constexpr int kPrintFlags = 15;

    /** The report kinds: 0, the statement list. */
    static ChoiceTable makeBankaPorociloChoices();

    BankaManager();
    ~BankaManager() override;

    void buttonClicked (juce::Button* button) override;
    virtual void updateTableContent();

    void createReport (int tip);
    void reload();
    void updateDateFields();
    /** Imports the files chosen in the file chooser; true when any file was booked (a Cancel that
        came once a file's booking began still booked that file). */
    bool importFiles();

    void valueChanged (juce::Value& value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool buttonAction (int code) override;
    bool okAction() override;
    bool cancelAction() override;
    bool printAction() override;
    using VindorWindowAction::printAction;
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;
    void prepareToClose() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    PregledBaze* getReport() const { return report.get(); }
    int getTip() const { return tip; }
    juce::Value& getTipValue() { return tipValue; }
    juce::Value& getUseCalendarValue() { return useCalendarValue; }
    VindorPropertyPanel& getPanel() { return panel; }
    CalendarButtonPropertyComponent* getStartCalendar() const { return startCalendar; }
    CalendarButtonPropertyComponent* getEndCalendar() const { return endCalendar; }
    juce::TextButton* getButton (int code) const;
    juce::Rectangle<int> getReportArea() const { return reportArea; }

private:
    std::unique_ptr<PregledBaze> report;
    int tip = 0;
    juce::Value tipValue, useCalendarValue;
    VindorPropertyPanel panel;
    /** The panel's look: its row names ("Vrsta pregleda") read whole in the side column. */
    std::unique_ptr<juce::LookAndFeel> rowNamesWhole;
    VindorChoicePropertyComponent* kindChoice = nullptr;
    CalendarButtonPropertyComponent* startCalendar = nullptr;
    CalendarButtonPropertyComponent* endCalendar = nullptr;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<int> buttonCodes;
    int fontHeight = 0;
    juce::Rectangle<int> panelArea, reportArea;

    JUCE_DECLARE_NON_COPYABLE (BankaManager)
};
