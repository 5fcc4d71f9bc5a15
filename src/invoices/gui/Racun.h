#pragma once
// The window in which one document of table racun is written, viewed and issued: the header in
// seven property panels around the item list, a vertical tool bar of item buttons at the right,
// and the fiscal QR code at the bottom of the tool bar once a fiscal message was built. The full
// constructor builds the issued kinds' window; the base-only one leaves the panels empty for the
// subclasses that bring their own fields. Handed to the window framework, which deletes it.
#include "core/DateTime.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "invoices/DocumentState.h"
#include "invoices/FiscalService.h"
#include "invoices/RacunNumbering.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunRecord.h"
#include "invoices/VatDateCondition.h"
#include "invoices/gui/RacunLayout.h"
#include "partners/StrankaListener.h"
#include "partners/StrankaRecord.h"
#include "vat/DDVVrstica.h"
#include "widgets/VindorPropertyPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class CalendarButtonPropertyComponent;
class PregledBazePostavka;
class IzjavaValButton;
class SQLtoXml;
struct IssueRequest;
struct IssueOutcome;

class Racun : public juce::Component,
              public juce::Value::Listener,
              public VindorWindowAction,
              public VindorWindowSetup,
              public juce::Button::Listener,
              public StrankaListener
{
public:
    /** The full window: kind 14 shows the stored document racunId unchanged; any other kind makes
        a new document of that kind (from the stored one when racunId > 0). */
    Racun (int racunId, int tip);
    /** The base-only window of the subclasses: no fields, no item list, no tool bar content, no
        listeners, nothing loaded. */
    explicit Racun (int tip);
    ~Racun() override;

    /** The tool bar's content: the item buttons it was given (not owned), shown as its children. */
    class toolbox : public juce::Component
    {
    public:
        explicit toolbox (const juce::Array<juce::Component*>& buttons);
        /** Five rows of the look-and-feel's default height, each with a two-pixel gap, or the
            widest caption with the scroll bar's room when that is wider. */
        int getPreferredWidth() const { return preferredWidth; }

        /** The box takes its preferred width and a row of the row height (plus a 2-pixel gap) for
            every button it holds, shown or not; the shown buttons fill the rows from the top. */
        void resized() override;

        /** The height of the rows of the buttons shown, from the top. */
        int shownRowsHeight() const;
        /** The width the box keeps free at its right for the tool bar's vertical scroll bar. */
        int scrollBarRoom() const;

        juce::Array<juce::Component*> buttons;
        int preferredWidth = 0;
        int rowHeight = 0;
    };

    /** Where `resized` puts everything (see RacunLayout.h). */
    using Layout = RacunLayout;
    using LayoutInput = RacunLayoutInput;
    static Layout computeLayout (const LayoutInput& in) { return computeRacunLayout (in); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Loads the document into the window: kind 14 shows the stored one (read-only once issued),
        any other kind makes a new document of that kind, a copy of the stored one when there is one. */
    virtual void reloadRacun (int racunId);
    /** A new document offers, in its header, to take the data and lines of the stored document
        `racunId` (the one selected where it was opened): the person chooses it in the document,
        where nothing typed meanwhile can answer a question. */
    void offerCopyOf (int racunId);
    /** Another window or workstation changed the shown document meanwhile (`key` names what, see
        changedMeanwhile): the window leaves any correction and shows the document as stored. */
    void reloadAfterChange (const juce::String& key);
    /** With a query object, loads the document's buyer and recipient; with null, takes the parties
        just picked into the document (discount, due date, VAT and recipient follow the buyer). */
    virtual void reloadStranke (SQLtoXml* db);
    /** Editing on or off: the fields, the item list, the tool bar and the window's issue and
        save buttons follow. */
    virtual void setEditInsert (bool edit);
    /** In its window the bar's issue and save buttons follow the editing. */
    void parentHierarchyChanged() override;
    void setStrankaIDN (StrankaRecord party, int slot) override;

    /** The VAT-date condition of documents (see VatDateCondition.h), where the lists look for it. */
    static juce::String getSqlDatumDDV (const juce::String& condition, const juce::String& datum, const juce::String& prefix)
    {
        return ::getSqlDatumDDV (condition, datum, prefix);
    }

    /** A copy of the document's header record. */
    RacunRecord getRacun() const { return racun; }

    /** Stores the document, header and lines, all or nothing; a new one takes the next free number
        of its group inside the same transaction. True when stored with every line covered by stock
        (or when the window is read-only); false with the error text set otherwise. */
    virtual bool saveAction();
    /** The header query (racunRecordSelect) with `condition`, on the item list's query object or a
        temporary one; null when it fails. */
    std::unique_ptr<juce::XmlElement> selectRacun (const juce::String& condition);
    /** The next free number of the window's record for kind `tip` (see RacunNumbering.h). */
    int getNextZaporedna (int tip, SqlitetoXml* db = nullptr) const { return ::getNextZaporedna (racun, tip, db); }
    /** Whether the window shows a claim or liability; an undecided window decides it for a stored
        document by its journal operation (33). */
    bool jeTerjatevObveznost (int racunId);
    /** A stored date ("Placano dne") as the language writes dates; a text that is no date stays as it is. */
    static juce::String shownDate (const juce::String& stored);

    bool buttonAction (int code) override;
    /** A failure that names a setting to make elsewhere (a missing company or certificate, a premise
        to register) offers only going back: the document stays as it is while the person sets it. */
    bool failureKeepsTheWindowOpen() const override { return settingToSet; }
    /** Issues the document: checks first, then questions, then all of the issue in one transaction
        (see DocumentIssuing.h), then the exchange with the tax authority, the e-invoice and the
        print dialog. False with the error text set when issuing stopped. */
    bool okAction() override;
    /** Builds the fiscal message of the saved document and keeps it with its QR code; `reference`
        for a corrective document, which refers to the latest fiscal row of `izvorniId`. False with
        the builder's text and "Izdaja NOT successful!" shown when it cannot be built. */
    bool davcno_preveri (bool reference);
    /** Sends the kept message; its EOR is kept and shown. False without a kept message (nothing
        shown) and when the exchange fails (its text and "Fiscalisation NOT successful!" shown). */
    bool davcno_potrdi();
    /** Hands the issued invoice to the e-invoice builder; false with two boxes when it fails. */
    bool pripraviERacun();
    /** Cancels the shown issued document: a verified invoice by a corrective document of its
        negated lines, issued at once; any other by taking its stock back and status 26. True when
        that was stored; false (with a box of its own where it says why) otherwise. */
    bool stornirajRacun();

    /** The payment dialog of one issued document, opened by the invoice list over its selected
        row (a result ITEM with "id", "Skupaj", "DDV", "tip", "oznakapp", "Blagajna", "Zaporedna"
        and "oznaka") in a window with "Close" (ButtonCode::cancel) and "Save" (ButtonCode::ok).
        It shows the total, what was paid before, what is still to pay, the date, the amount
        paid now and the change; Save books it all in one transaction (see PaymentEntry.h).
        Also the payment operations with the window's side of them: the refusal set as the
        reporting window's error text, the confirmation shown in a box on request. */
    class Placaj : public juce::Component,
                   public VindorWindowAction,
                   public juce::Value::Listener
    {
    public:
        explicit Placaj (const juce::XmlElement* row);
        ~Placaj() override;

        void paint (juce::Graphics& g) override;
        void resized() override;
        bool okAction() override;
        bool cancelAction() override;
        void valueChanged (juce::Value& value) override;

        /** The amount still to pay, from the working record, the VAT and whether it is deducted. */
        double updateZaplacilo();
        /** The change to give back, from "Placana vrednost" and "Za placilo". */
        double getZaVracilo();

        bool nastaviNaslov = false;
        bool loaded = false;   // the stored row was read
        RacunRecord racun, racunStari;
        double ddv = 0.0;
        bool odbijDDV = false;
        VindorPropertyPanel panel;
        CalendarButtonPropertyComponent* placanoDne = nullptr;
        juce::Value skupnaVrednost, staraPlacila, zaPlacilo, placanaVrednost, zaVracilo, opombePlacila, seznamPlacil;
        juce::String shownDate;   // the date the button showed after loading

        static bool placajRacun (RacunRecord& racun, double znesek, bool showMessage, VindorWindowAction* reportTo);
        static bool zbrisiPlacajRacun (RacunRecord& racun, double znesek, bool showMessage, VindorWindowAction* reportTo);
        static bool placajRacun (int racunId, VindorWindowAction* reportTo);
        static bool updateRacunStatus (int racunId, SqlitetoXml* db) { return RacunPlacaj::updateRacunStatus (racunId, db); }
        static vindoro::Amount getZaPlacat (RacunRecord& racun, SqlitetoXml* db) { return RacunPlacaj::getZaPlacat (racun, db); }
        static bool getOdbijDDV (int racunId, SqlitetoXml* db) { return RacunPlacaj::getOdbijDDV (racunId, db); }

    private:
        void load (const juce::XmlElement& row);
        void layOut();
        /** The payment date as the button shows it, with its time. */
        juce::String dateText() const;
        JUCE_DECLARE_NON_COPYABLE (Placaj)
    };

    bool cancelAction() override;
    /** Closing asks first only when it would lose something: a correction, a line or a header
        field not saved. An empty new document closes at once. */
    bool cancelActionAsk() override;
    /** Whether the window holds work its close would lose (see cancelActionAsk). */
    bool holdsUnsavedWork() const;
    /** A correction begun here is ended by the window, never dropped with it; lines or a header
        not saved are not lost with a window closed over this one (the program's quit, the list
        that opened it) without the question its own Zapri asks. */
    bool mustAskBeforeClosing() override { return correctMode || (editable && holdsUnsavedWork()); }

    void valueChanged (juce::Value& value) override;
    void buttonClicked (juce::Button* button) override;
    /** The answers of the pickers the tool bar opened and of the print dialog. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The lines' VAT for the seller and the buyer, on sales only (kinds 0, 1 and 2). */
    void urediDDV();
    /** The lines' VAT and the notes' supply clause for the buyer. */
    void urediDDVPoKupcu();

    /** The index in buttonWindows of the first open child window, or -1. */
    int openChildIndex() const;
    /** The notes row with the clause button; null in the base-only window. */
    IzjavaValButton* getIzjava() const;

    /** The layout input of this window as it is now. */
    LayoutInput currentLayoutInput() const;
    /** Where `resized` puts the parts for that input: the document window's layout, unless a
        window laid out otherwise says so. */
    virtual Layout layoutFor (const LayoutInput& in) const { return computeLayout (in); }

    int metodaObracuna = 1;
    /** The document and its modes, which the window asks before every action. The names after it
        are the window's for the state's fields, as the document windows and their tests use them. */
    DocumentState state;
    RacunRecord& racun = state.record;
    bool& correctMode = state.correctMode;
    bool& editable = state.editable;
    int& windowKind = state.windowKind;
    int& izvorniId = state.izvorniId;
    int& cancelsId = state.cancelsId;
    int& m_terjatevobveznost = state.claimKind;
    bool refreshTitle = false;
    PregledBazePostavka* postavke = nullptr; // the item list; null until a window builds one

    // The values come before the panels, so the rows bound to them go first when the window goes.
    juce::Value tipValue, letoValue, zaporednaValue, oznakaValue, narocilnicaValue, nacindostaveValue, prejemnikValue,
        kupecValue, nacinplacilaValue, dobavnicaValue, totalValue, vatValue, discountValue, finalValue, besediloValue,
        statusValue, placanavrednostValue, datumplacilaValue, seznamplacilValue, opombaplacilaValue, sklicValue;
    juce::Value vsotaValue, ddvValue, vsotaPopustValue, ddvPopustValue;
    juce::Value vsotaPopustText, ddvPopustText;

    VindorPropertyPanel glavaPanel, kupecPanel, narociloPanel, vsotaPanel, opombePanel, placiloPanel, opombePlacilaPanel;
    /** The panels' look: their row names read whole in the narrow header and closing columns. */
    std::unique_ptr<juce::LookAndFeel> rowNamesWhole;

    juce::PropertyComponent *tipComp = nullptr, *letoComp = nullptr, *zaporednaComp = nullptr, *datumComp = nullptr,
                            *datumopravilaComp = nullptr, *datumvaluteComp = nullptr, *datumprejetoComp = nullptr,
                            *kupecComp = nullptr, *nacindostaveComp = nullptr, *prejemnikComp = nullptr,
                            *nacinplacilaComp = nullptr, *sklicComp = nullptr, *oznakaComp = nullptr,
                            *dobavnicaComp = nullptr, *narocilnicaComp = nullptr, *discountComp = nullptr,
                            *besediloComp = nullptr, *statusComp = nullptr, *placanavrednostComp = nullptr,
                            *datumplacilaComp = nullptr, *seznamplacilComp = nullptr, *opombaplacilaComp = nullptr;

    juce::OwnedArray<juce::Button> itemButtons;
    juce::Array<int> buttonCodes;
    juce::Array<KWindowRef> buttonWindows;
    juce::Viewport toolbar;
    std::unique_ptr<juce::Drawable> fiscalQrImage;
    std::unique_ptr<FiscalMessage> fiscalInvoice; // the fiscal message not yet confirmed
    juce::String fuId, zoi, eor;
    DateTime issueTime;
    StrankaRecord kupec, prejemnik;
    /** A VAT kind the rate table lacks was warned about already (once per window). */
    bool missingVatKindWarned = false;

    DDVVrstica ddvVrstice[3];

    Layout layout;

    // Printing
    /** Opens the print dialog of the document's kind; while it is open it blocks the tool bar. */
    bool printAction() override;
    /** Prints the dialog's copies of the document and, for an invoice, its delivery notes as one
        A4 job in the dialog's language. An issued invoice counts its copies once the job was
        handed on. True when a page went out; false with the error text set. */
    bool printAction (VindorPrintSettings* settings) override;
    /** Lays out the document's pages; with output null only counts them (totalPages -1 then). */
    int printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;
    /** The delivery note's pages: the goods without prices and two signature places. */
    int printDobavnica (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                        int totalPages);
    juce::String getFooterText (int page, int pages, bool withContacts);
    /** Remembers the kind, payment and delivery method and number for the next document. */
    void prepareToClose() override;
    /** The title bar shows the label and the status. */
    void updateTitle();
    /** A layout that needs more pages for one copy has gone wrong: the print stops there. */
    static constexpr int kMaxPagesPerCopy = 500;

protected:
    struct ToolbarItem
    {
        const char* key; // the caption's language key
        int code;        // an item kind or an action code of buttonClicked
        const char* tooltip = nullptr;
    };
    /** The tool bar's buttons in this order, this window listening to each, and after them the
        print dialog's slot, which has no button. */
    void buildToolbar (std::initializer_list<ToolbarItem> items);
    /** The totals, notes and payment panels every document window shows alike; the discount row
        starts with `noDiscount`. */
    void buildClosingPanels (const juce::String& noDiscount);
    /** The totals follow the item list, the document is loaded, then the window hears its edits:
        what is set after this reaches valueChanged as a person's edit would. */
    void loadAndListen (int racunId);
    /** The document window's own item buttons, through buildToolbar (items). */
    void buildToolbar();
    /** What the header shows now is what was loaded or saved: the close asks only about later edits. */
    void takeHeaderAsLoaded() { headerAsLoaded = shownHeader(); }
    /** Opens the print dialog in the print slot with the option flags and the settings prefix,
        its job titled and named by the document's kind and label. */
    void openDocumentPrintDialog (int flags, const juce::String& settingsPrefix);

private:
    // The tool bar's codes its files share: the two document actions and the print dialog's slot.
    static constexpr int kCorrectInvoice = 122, kCancelInvoice = 123, kPrintDialogCode = 124;
    // The exit value that tells the opener the shown document was cancelled (its list reloads).
    static constexpr int kCancelledExit = 12;

    void buildFields();
    // The steps of reloadRacun.
    /** The stored row of `racunId` into the record; false when there is none. */
    bool loadStoredRecord (int racunId);
    void showMissingDocument (int racunId);
    void showHeader();
    void showPaymentAndNotes();
    void loadItems();
    /** The record with the dates the pickers show, as a save or an issue stores it. */
    RacunRecord recordWithShownDates() const;
    bool refuseWhileCorrecting (const juce::String& key);
    /** The due date shown: the date of supply shown plus the buyer's payment term. */
    void showDueDateByBuyersTerm();
    /** Every header field as the window shows it, with the parties, in one text. */
    juce::String shownHeader() const;
    juce::String headerAsLoaded;

    // The steps of okAction, in its order.
    /** The error text of `key`, and false: issuing stopped. */
    bool stopIssue (const juce::String& key);
    /** What the lines or the header lack for issuing, as a key; empty when nothing. */
    juce::String missingForIssue();
    /** Asks whether a document paid through a reported payment method was paid; false when the
        user would issue it neither paid nor unpaid. */
    bool askWhetherPaid (IssueRequest& request);
    void completeIssueRequest (IssueRequest& request);
    bool issueFailed (const IssueOutcome& outcome);
    /** The last failure names a setting to make elsewhere: its box only sends the person there. */
    bool settingToSet = false;
    /** The issued document in the fields, read-only, with its fiscal message and QR code. */
    void showIssued (IssueOutcome& outcome);
    /** The record as stored now, with its stamps, and the status and payments it shows. */
    void showStoredRow();
    /** The exchange with the tax authority, the payment's refusal and the end of a correction;
        false when the payment was refused. */
    bool settleIssued (const IssueOutcome& outcome);
    /** A claim closes the window, a document the user keeps opens its print dialog. */
    bool closeAfterIssue (bool result, bool claim, int tip);

    void layOutToolbox();
    /** The window bar's "ZakljuciRacun" and "SavePostavko" enabled as the state offers them. */
    void offerBarButtons (bool edit);
    void renumber (bool withLabel);
    void moveItemsVat (int kind);
    void warnMissingVatKind (int kind);
    void openGoodsPicker (int index);
    void openBulkWinePicker (int index);
    void addFreeLine (int code);
    void takeGoods (KWindow& child);
    void takeBulkWine (KWindow& child);
    void focusLastEditor();
    // The tool bar's CorrectInvoice and CancelInvoice.
    void correctInvoice();
    void cancelInvoice();
    bool periodOpenForCorrection();

    JUCE_DECLARE_NON_COPYABLE (Racun)
};
