#pragma once
// The items of one document: a record browser over table postavka whose rows live in memory while
// the document is open. Rows are added from a storage entry, a vessel or by hand, edited in their
// cells, re-signed by the document's kind, marked deleted and totalled after every change; the
// document's saving writes them back. Created and owned by the document window, which binds its
// total fields to the list's four values; without an owner it keeps a record of its own.
#include "cellar/PosodaListener.h"
#include "frame/VindorWindowSetup.h"
#include "invoices/RacunRecord.h"
#include "invoices/RacunTotals.h"
#include "warehouse/GoodsRecords.h"
#include "warehouse/SkladisceListener.h"
#include "widgets/PregledBaze.h"

class Racun;

/** The list's columns under the "postavka_" keys; built once. */
const TableColumnSpec& postavkaColumnSpec();

class PregledBazePostavka : public PregledBaze,
                            public Hramba::Listener,
                            public PosodaListener,
                            public SkladisceListener,
                            public VindorWindowSetup
{
public:
    PregledBazePostavka (Racun* owner, bool editable);
    ~PregledBazePostavka() override;

    /** The item query without the document id, which is appended as decimal digits. */
    static const juce::String& itemQuery();

    // PregledBaze
    void updateTableContent() override;
    bool deleteAction() override;
    /** A goods line holds a whole count of pieces: a typed fraction is refused at the line. */
    juce::String whyCellValueRefused (const juce::XmlElement& row, const juce::String& column, const juce::String& stored) override;
    // Stock booking against journal entry `glavna` (see DocumentStock); each runs as a savepoint of
    // the caller's transaction and answers false, with nothing of it kept, at a refused movement.
    virtual bool vrniZaloge (int glavna);
    virtual bool vzemiZaloge (int glavna);
    virtual bool razknjiziZaloge (int glavna);
    virtual bool vknjiziZaloge (int glavna);
    virtual void reloadItems();
    virtual void copyFromRacun (int racunId);

    /** Whether the row is covered by stock; marks or clears it. */
    bool preveriZaloge (juce::XmlElement* row);
    /** The live rows short of stock, each marked. */
    int preveriZaloge();
    /** Goods rows without a storage entry get one; false when one could not be had. */
    bool prepareForSaving();
    /** Whether the owner shows a claim or liability (false without an owner). */
    bool isClaim();

    // juce::TableListBoxModel
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;

    // The pickers' answers: kept for the next insert, no row added.
    void setIDN (Hramba entry, int slot) override;
    void setPosodaIDN (::posoda vessel, int slot) override;

    /** The width at which every shown column is as many characters wide as it asks for, in the
        font its lines are written in, with the list's frame and scroll bar. */
    int wholeWidth();

    /** Rows not marked deleted. */
    int countItems();
    /** Every live row has a VAT rate; always true on a transfer note, which carries no VAT. */
    bool allItemsHaveDDV();
    /** Quantities of kinds 2 and 12 zero or negative, of the others zero or positive; the rows changed. */
    int correctKolicinaSigns();
    /** True when the row needed no change (also for no row). */
    bool correctKolicinaSign (juce::XmlElement* row);

    /** A copy of the owner's record, or without an owner an empty one with the list's method. */
    RacunRecord getRacun() const;
    int getRacunId() const;

    void recalculateVrednost (int row);
    /** The line values and the four totals by the document's method. */
    void recalculateVsota();

    static void markNizaloge (juce::XmlElement* row);
    static void clearNizaloge (juce::XmlElement* row);
    static bool isZalogaOk (const juce::XmlElement* row);

    void insertVino (const RacunRecord& record);
    void insertArtikel (const RacunRecord& record);
    /** Copies of stored item rows (the children of `rows`) as new lines of this document, each
        with the stock its storage entry or vessel holds now; no editor opens. The first added
        line, or null when none was added. */
    juce::XmlElement* insertRows (const juce::XmlElement& rows, const RacunRecord& record);
    using PregledBaze::insertAction;
    /** A free row of the item kind; false when the list has no row tree. */
    bool insertAction (int atip, const juce::String& ident, const juce::String& opis);
    void copyToRacun (int racunId);
    void setRacunId (int racunId);
    void setPopust (double percent);
    void setRtip (int tip);
    bool deleteAllAction();

    // The lines' VAT by seller and buyer (see ItemVat.h): to the not-liable, outside-EU or EU rate,
    // or back to the domestic one. None refreshes the totals. False when the rate table lacks the
    // kind the lines were moved to (they are left without a valid VAT).
    bool urediDDVniZavezanec();
    bool urediDDVizvenEU();
    bool urediDDVEU();
    bool urediDDVLokalno();
    /** Marks the just loaded lines whose rate the user chose by hand (vindoro::markRatesChosenByHand)
        for the document's kind, the own company and the window's buyer. */
    void markRatesChosenByHand();

    static juce::String identVina (const ArtikelRecord& artikel, const ::posoda& vessel);
    static juce::String nazivVina (const ArtikelRecord& artikel);
    static juce::String identArtikla (const ArtikelRecord& artikel, const SerijaRecord& serija);
    static juce::String nazivArtikla (const ArtikelRecord& artikel, const SerijaRecord& serija);

    Hramba hramba;
    ::posoda posoda;
    Racun* racun = nullptr;
    int metodaObracuna = 1;
    double vsota = 0.0, ddv = 0.0, vsotaPopust = 0.0, ddvPopust = 0.0;
    juce::Value vsotaValue, ddvValue, vsotaPopustValue, ddvPopustValue;
    /** The last recalculation whole, with the document's VAT per rate that issuing and pages read. */
    vindoro::RacunTotals totals;

private:
    void appendRow (std::unique_ptr<juce::XmlElement> row, const juce::String& editorColumn);
    /** A rate written by the VAT combo is its label; the totals and the cell need the number. */
    void normaliseRates();
    bool moveVat (int kind);
    /** The VAT cells of the moved rows show their new rate. */
    void rebindVatCells (const juce::Array<juce::XmlElement*>& rows);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PregledBazePostavka)
};
