#pragma once
// The list of issued or received documents: a filter panel of five sections (kind, year and label;
// VAT-date period; country and market; party; days past due), the table coloured by document
// state, the overdue, not-yet-due and paid totals, the command buttons and the state legend. The
// main board opens it; the transfer-note list, the invoice search and the quick edit derive from it
// through the base constructor. Filters are read from the settings when it opens and written back
// only when it closes. Its rows hold the columns it shows and the ones it reads itself, read with
// their totals and in the header's order before the table takes them (InvoiceListLoad; over more
// than one year behind a progress window). The printout (InvoiceListPrintout) and what the list
// does with its documents and command buttons (InvoiceListActions) are parts of their own.
#include "accounts/InvoiceList.h"
#include "db/TableChanges.h"
#include "partners/StrankaListener.h"
#include "partners/StrankaRecord.h"
#include "widgets/PregledBaze.h"
#include "widgets/VindorPropertyPanel.h"

#include <functional>

class CalendarButtonPropertyComponent;
class StrankaButtonPropertyComponent;
class VindorChoicePropertyComponent;

class PregledBazeRacun : public PregledBaze,
                         public juce::Button::Listener,
                         public juce::Value::Listener,
                         public VindorWindowSetup,
                         public StrankaListener
{
public:
    /** The bank statements window the list's command opens; the bank hands it down at start-up
        (registerBankWindows), since the bank's own windows open the invoice search. */
    static std::function<VindorWindowAction*()> bankStatementsMaker;

    static const TableColumnSpec& issuedSpec();
    static const TableColumnSpec& receivedSpec();

    /** The command buttons' codes (their actions come with the list's actions). */
    enum Command
    {
        isciRacun = 1,
        signRacun = 2,
        payRacun = 3,
        bankTransfer = 4,
        cashReport = 5,
        allReport = 6,
        opomin = 7
    };

    /** The base of the derived lists: an issued-style list of every kind, without command buttons
        and without a first reload (the subclass reloads when it is ready). */
    PregledBazeRacun();
    /** The board's list of issued (true) or received documents, reloaded once. */
    explicit PregledBazeRacun (bool izdani);
    ~PregledBazeRacun() override;

    /** Replaces the legend by a new one, a visible child of the window. */
    virtual juce::Component* createStatusLegend();
    /** Fixes the kind filter to transfer notes and disables the kind chooser. */
    void setTipPrenosnica();

    /** Runs the list query of the current filters; with no premise or register chosen it says so and
        keeps the rows. A list that may reach over more than one year is read behind a progress
        window; a cancel there keeps the rows it had. */
    void reload();
    void recalculateTotal();

    // PregledBaze
    void updateTableContent() override;
    void resized() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void sortOrderChanged (int columnId, bool forwards) override;

    // VindorWindowAction
    bool buttonAction (int code) override;
    bool okAction() override;
    bool cancelAction() override;
    bool editAction() override;
    bool insertAction() override;
    bool printAction() override;
    using PregledBaze::printAction;
    int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;
    void prepareToClose() override;

    // PregledBaze
    bool deleteAction() override;
    /** The payment of the selected document: the payment dialog's window when one opened, else
        null (a question answered, a document window opened as the current child, or nothing). */
    virtual KWindow* payAction();

    // The table
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;

    /** A document window or a side window is open: the button bar, the table and the command
        buttons wait for it. */
    bool isBusy() const;
    /** Brings the window that keeps the list busy (its document, or a command's window) forward. */
    void bringBusyWindowForward();
    /** The window a command button opened and that has not reported yet, else null. */
    KWindow* getSideWindow (int code) const;

    // Listeners
    void buttonClicked (juce::Button* button) override;
    void valueChanged (juce::Value& value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void setStrankaIDN (StrankaRecord party, int slot) override;

    // What tests and subclasses read.
    bool isIzdani() const { return izdani; }
    const vindoro::InvoiceList::Filter& getFilter() const { return filter; }
    VindorPropertyPanel& getFilterPanel() { return filterPanel; }
    juce::Value& getTipValue() { return tipValue; }
    juce::Value& getLetoValue() { return letoValue; }
    juce::Value& getOznakaValue() { return oznakaValue; }
    juce::Value& getDrzavaValue() { return drzavaValue; }
    juce::Value& getTrgValue() { return trgValue; }
    juce::Value& getRokValue() { return rokValue; }
    /** "OpenTotal", "IntimeTotal" or "PaidTotal" (0, 1, 2): its net (false) or VAT (true) text. */
    juce::Value& getTotalValue (int group, bool vat) { return totals[group * 2 + (vat ? 1 : 0)]; }
    VindorPropertyPanel& getTotalsPanel (int group) { return group == 0 ? openPanel : group == 1 ? intimePanel : paidPanel; }
    CalendarButtonPropertyComponent* getStartCalendar() const { return startCalendar; }
    CalendarButtonPropertyComponent* getEndCalendar() const { return endCalendar; }
    VindorChoicePropertyComponent* getTipChoice() const { return tipChoice; }
    StrankaButtonPropertyComponent* getStrankaButton() const { return strankaButton; }
    const juce::OwnedArray<juce::TextButton>& getCommandButtons() const { return commandButtons; }
    const juce::Array<int>& getCommandCodes() const { return commandCodes; }
    juce::Component* getLegend() const { return legend.get(); }
    /** The query of the rows the list shows: the full SELECT and the last reload's conditions
        (empty before the first reload; a cancelled read leaves it as it was). */
    const juce::String& getLastQuery() const { return lastQuery; }
    /** Reads the rows of the last query again with their amounts, keeping the person's sort. */
    void reloadData() override;
    /** The result columns each row holds: what the list shows and what it reads itself. */
    const juce::StringArray& getLoadedColumns() const { return loadedColumns; }

    static constexpr int kPrintFlags = 15;

protected:
    /** Appends a command button with its code and an empty side-window slot. */
    void addCommandButton (const juce::String& label, int code);
    /** Replaces the legend (null leaves none). */
    void setLegend (std::unique_ptr<juce::Component> newLegend);

    /** Opens a document window over this list as its current child, with the document buttons. */
    void openDocument (VindorWindowAction* content);

    // The windows of other rooms this list opens. Each answers the content to open, or null while
    // that room is not part of the program (then nothing opens and the list stays idle).
    virtual VindorWindowAction* makeTransferNote (int id);
    virtual VindorWindowAction* makeReceivedDocument (int id, int kind);
    virtual VindorWindowAction* makePaymentDialog (juce::XmlElement& row);
    virtual VindorWindowAction* makeBankStatements();
    virtual VindorWindowAction* makeCashClosing (int kind, int premiseId, int registerId);

private:
    PregledBazeRacun (bool izdani, vindoro::InvoiceList::Mode mode);
    void buildFilterPanel (vindoro::InvoiceList::Mode mode);
    void buildTotalsPanels();
    void listenToFilters();
    vindoro::InvoiceList::StoredFilters currentFilters() const;

    /** Reads the rows of `tail` (behind a progress window when `acrossYears`) with the columns the
        list shows and reads, in the header's order, and shows them with their totals; a failed read
        leaves no rows, a cancelled one the rows there were. */
    void load (const juce::String& tail, bool acrossYears);
    void showTotals (const vindoro::InvoiceList::Totals& sums);
    /** A column made visible that the rows do not hold reads them again. */
    void columnsChanged();

    /** Tells the list when its header's columns are shown or hidden. */
    struct HeaderWatch : juce::TableHeaderComponent::Listener
    {
        explicit HeaderWatch (PregledBazeRacun& owner);
        ~HeaderWatch() override;
        void tableColumnsChanged (juce::TableHeaderComponent*) override;
        void tableColumnsResized (juce::TableHeaderComponent*) override {}
        void tableSortOrderChanged (juce::TableHeaderComponent*) override {}

        PregledBazeRacun& list;
    };

    /** Reads the rows again when a booking anywhere in the program changed the documents they
        show, keeping the filters, the chosen row and the place scrolled to. Not while another
        window holds the person in a modal loop (a progress window of an import, a question): the
        rows follow once it is gone. */
    struct BookingWatch : TableChanges::Listener, private juce::Timer
    {
        explicit BookingWatch (PregledBazeRacun& owner);
        ~BookingWatch() override;
        void tablesChanged (const juce::StringArray& tables) override;
        void timerCallback() override;
        void follow();

        PregledBazeRacun& list;
    };

    /** The order a load put its rows in, so that the header's notice of that order sorts nothing again. */
    struct Presorted
    {
        const juce::XmlElement* data = nullptr;
        juce::uint32 version = 0;
        int columnId = 0;
        bool forwards = true;
    };

    // The transfer notes' kind: their own list is fixed to it, and such a row opens in the note's window.
    static constexpr int kTransferNote = 6;

    bool izdani = true;
    vindoro::InvoiceList::Mode mode;
    vindoro::InvoiceList::Filter filter;
    StrankaRecord party;

    juce::Value tipValue, letoValue, oznakaValue, useCalendarValue, drzavaValue, trgValue, useDrzavaValue, rokValue,
        useRokValue, useStrankaValue, startValue, endValue;

    // Declared before the panels that use it, so it outlives them.
    std::unique_ptr<juce::LookAndFeel> rowNamesWhole;
    VindorPropertyPanel filterPanel;
    VindorPropertyPanel openPanel, paidPanel, intimePanel;
    juce::Value totals[6];

    VindorChoicePropertyComponent* tipChoice = nullptr;
    CalendarButtonPropertyComponent* startCalendar = nullptr;
    CalendarButtonPropertyComponent* endCalendar = nullptr;
    StrankaButtonPropertyComponent* strankaButton = nullptr;

    juce::OwnedArray<juce::TextButton> commandButtons;
    juce::Array<int> commandCodes;
    juce::Array<KWindowRef> sideWindows;
    std::unique_ptr<juce::Component> legend;
    juce::String lastQuery;
    juce::String lastTail;
    bool lastAcrossYears = false;
    juce::StringArray loadedColumns;
    Presorted presorted;
    bool loading = false;
    bool reloadWhenLoaded = false;
    // The commits that changed rows before the rows shown began to be read: a booking told
    // later that was already among them (the list's own, read again at once) needs no read.
    juce::uint64 commitsBeforeRead = 0;
    // The same for the read under way: a booking it already sees needs no second read after it.
    juce::uint64 commitsBeforeLoading = 0;
    std::unique_ptr<HeaderWatch> headerWatch;
    std::unique_ptr<BookingWatch> bookingWatch;

    // The list's parts, as the browser's are: they read and drive the window's own members.
    friend class InvoiceListActions;
    friend class InvoiceListPrintout;

    JUCE_DECLARE_NON_COPYABLE (PregledBazeRacun)
};

namespace vindoro
{
/** The board's launchers of the issued and the received list. */
KWindow* launchIssuedInvoiceList (const juce::String& title, juce::Component* opener, juce::Component* openerSetup);
KWindow* launchReceivedInvoiceList (const juce::String& title, juce::Component* opener, juce::Component* openerSetup);
} // namespace vindoro
