#pragma once
// The transfer note (document kind 6): goods picked on the warehouse plan leave the warehouse of
// the first pick and go into the warehouse chosen in the note. The parties follow the warehouses
// (the sending one's owner issues, the receiving one's owner receives) and are never picked by
// hand. Between owners (consignment) the goods must leave one owner's warehouses for another
// owner's; an internal transfer only keeps to one sending warehouse. Saved, issued and printed
// through the document window's roads; handed to the window framework, which deletes it.
#include "invoices/gui/Racun.h"
#include "warehouse/GoodsRecords.h"

#include <optional>

class PregledBazePostavkaPrenos;
class SkladisceChoicePropertyComponent;

class Prenosnica : public Racun
{
public:
    /** Kind 6 makes a new note; 14 opens the stored document `racunId`. `konsigMode`: a transfer
        between owners; an issued note takes its mode from its parties when reopened. */
    Prenosnica (int racunId, int tip, bool konsigMode);
    ~Prenosnica() override;

    /** Whether an article of this warehouse may join the note; the first article of a note fixes
        the issuer (and forgets a receiving warehouse chosen before it). */
    bool preveriSkladisce (const SkladisceRecord& skladisce);
    /** Forgets both warehouses and both parties. */
    void resetSkladisca();

    /** The stored note, and once issued both warehouses from its movements and its mode. */
    void reloadRacun (int racunId) override;
    /** The warehouse chooser follows editing; the party buttons stay off. */
    void setEditInsert (bool edit) override;
    /** Shows the parties the warehouses gave; the arguments are not used. */
    void setStrankaIDN (StrankaRecord party, int slot) override;
    void valueChanged (juce::Value& value) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** The note's A4 pages: both parties with their warehouses, the goods and two signatures. */
    int printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                     int totalPages) override;
    void prepareToClose() override;
    /** Issues the note as the document window does; the opener hears of the moved goods at once. */
    bool okAction() override;
    /** Leaving a correction books the note again between the warehouses and parties it was issued
        with, whatever was chosen meanwhile. */
    bool cancelAction() override;

    /** The item list as the note's own. */
    PregledBazePostavkaPrenos* getItems() const;

    SkladisceChoicePropertyComponent* skladisceChooser = nullptr; // owned by glavaPanel
    juce::Value skladisceValue;                                    // the receiving warehouse's id, 0 none
    SkladisceRecord skladiscePrejemnika;
    SkladisceRecord skladisceIzdajatelja;
    bool konsigMode = false;

    static constexpr const char* kOtherSending = "Zavrnemo skladisca:%d ker je razlicno od id izdajatelja:%d nista enaka";
    static constexpr const char* kSameAsReceiving = "Zavrnemo skladisca:%d ker je enako id prejemnika:%d nista enaka";
    static constexpr const char* kOwnerIsRecipient = "Zavrnemo konsig skladisca:%d id prejemnika:%d sta enaka, stranka:%d";
    static constexpr const char* kOtherOwner = "Zavrnemo konsig skladisca:%d id izdajatelja:%d nista enaka";

private:
    bool hasLiveItems() const;
    /** The owner a warehouse's consignment party names: that party, or the own company below 2. */
    static StrankaRecord ownerOf (int konsig);
    void chooseReceiving (int id);
    void takeArticle (KWindow& child);

    /** Both sides as the note stood when its correction began: the movements that told them are
        gone while it is corrected. */
    struct Sides
    {
        SkladisceRecord sending, receiving;
        StrankaRecord issuer, recipient;
    };
    std::optional<Sides> sidesBeforeCorrection;

    JUCE_DECLARE_NON_COPYABLE (Prenosnica)
};
