#pragma once
// The cash-register closing window: the period since the last closing of its kind, premise and
// register in one tab per payment method and a VAT overview, the closing stored with its two
// totals on OK, and the closing report printed. The tab set belongs to the invoices (above this
// layer) and is handed down at start-up; the window owns it, its date panel and its rows.
#include "fiscal/PeriodClosing.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "widgets/VindorPropertyPanel.h"

#include <functional>
#include <memory>

class CalendarButtonPropertyComponent;
class PregledBaze;

class CashFinalize : public juce::Value::Listener,
                     public VindorWindowSetup,
                     public VindorWindowAction,
                     public juce::Component
{
public:
    /** Makes the tab set of a closing kind, premise and register for the window `parent`. */
    using TabsMaker = std::function<std::unique_ptr<juce::TabbedComponent> (juce::Component& parent, int kind, int premise,
                                                                             int cashRegister)>;
    /** Replaces the maker (empty: a window without tabs). */
    static void setTabsMaker (TabsMaker maker);

    static constexpr int kPrintFlags = 15;
    static constexpr const char* kPrintPrefix = "printblagajna";

    /** Kind 1 (cash register) or 2 (other invoices), for the premise and register ids. The
        issued-invoice list opens it for the workstation's premise and register, titled "CashReport"
        or "AllReport", with the bar Cancel 0, Print 8, OK 1. */
    CashFinalize (int kind, int premise, int cashRegister);
    ~CashFinalize() override;

    /** Whether the document still lies in an open period (closing::isOpen). */
    static bool isOpen (const closing::Document& document, SqlitetoXml* query);
    /** The moment of the last closing (closing::zadnjiDatumZakljucka). */
    static juce::String zadnjiDatumZakljucka (int kind, int premise, int cashRegister);

    bool buttonAction (int code) override;
    bool okAction() override;
    bool cancelAction() override;
    bool printAction() override;
    using VindorWindowAction::printAction;
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;
    void prepareToClose() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void valueChanged (juce::Value& value) override;
    void resized() override;

    /** Reloads every tab for the current start and end. */
    void reload();

    /** The pages of the tab set that are browsers, in tab order. */
    juce::Array<PregledBaze*> getPages() const;
    juce::TabbedComponent* getTabs() const { return tabs.get(); }
    CalendarButtonPropertyComponent* getStartRow() const { return startRow; }
    CalendarButtonPropertyComponent* getEndRow() const { return endRow; }
    juce::String getStart() const { return startValue.toString(); }
    juce::String getEnd() const { return endValue.toString(); }
    /** Sets the end as a person picking a date in the end calendar would. */
    void setEnd (juce::Time moment);

private:
    int kind, premise, cashRegister;
    std::unique_ptr<juce::TabbedComponent> tabs;
    VindorPropertyPanel panel;
    CalendarButtonPropertyComponent* startRow = nullptr;
    CalendarButtonPropertyComponent* endRow = nullptr;
    juce::Value startValue, endValue, endCalendarValue;
    bool settingEnd = false;

    JUCE_DECLARE_NON_COPYABLE (CashFinalize)
};
