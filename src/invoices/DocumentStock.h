#pragma once
// The stock side of a document's lines: whether the stock covers them, and booking them out of
// and into storage entries (goods) and vessels (bulk wine) against one journal entry, and taking
// such a booking back. Works on the item list's row tree and query object, so issuing, saving and
// the tests use it without a window; the list's own operations forward to it. Every booking is
// one savepoint inside the caller's transaction: at the first refused movement it is undone and
// false returned, so nothing of a refused booking stays. A transfer note's lines (document kind 6)
// are booked on both sides: out of their storage entries and into the receiving warehouse. Bulk
// wine that goes back into a vessel (a cancelled sale, a counter document) is the wine the sale
// took, wine by wine, and goes back only as a racking could bring it: into the room the vessel has,
// and blending varieties only in a declared vessel. While a correction of a sale is open, the wine
// it put back stays on the sale's entry as movements into the vessel beside the sale's own, so the
// correction, finished or abandoned, takes the wines the sale took and not the vessel's blend.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

class SQLtoXml;

/** The lines of a transfer note know where their goods go: the note's item list answers it, so
    the roads that book or take back any document need nothing of the note's own. */
class TransferNoteLines
{
public:
    virtual ~TransferNoteLines() = default;
    /** The receiving warehouse's id; below 1 while none is chosen. */
    virtual int receivingWarehouse() const = 0;
};

class DocumentStock
{
public:
    /** Over the rows and query object of `list`; `claim` for a claim or liability, which is never
        short of stock. */
    DocumentStock (SQLtoXml& list, bool claim);

    /** Whether the row is covered: a withdrawn bulk-wine article fails for every document kind,
        a linked row of a kind other than 2 and 10 fails when the need of all live rows on its
        article and link (signs turned for kind 12) exceeds the stock loaded with it. Sets or
        clears the row's "nizaloge" mark; a null row passes. */
    bool checkRow (juce::XmlElement* row);
    /** The live rows that fail checkRow. */
    int checkAll();

    /** Gives every live goods row without a storage entry the entry of its warehouse, article and
        bill of materials (placing a new empty hidden one) and marks the row modified. False when
        an entry could not be had; the rows then hold what they held. */
    bool prepareForSaving();

    /** Why the document of kind `tip` cannot be booked, as a translation key; empty when it can.
        A transfer note needs its receiving warehouse and moves no bulk wine; a goods line of a
        kind that books stock holds a whole count (kFractionalCount). Reads only. */
    juce::String whyNotBookable (int tip) const;

    /** Whether a goods row (item kinds 2 and 3, counted in whole pieces in the warehouse) holds
        a fractional quantity, which its booking could not move exactly. */
    static bool isFractionalCount (const juce::XmlElement& row, const juce::String& quantity);
    static constexpr const char* kFractionalCount = "a count of pieces cannot be fractional";

    /** Books every live stock row out of stock (kinds 0, 6, 12); a transfer note's goods rows go
        on into the receiving warehouse, the entry of their article and bill of materials there.
        Where a correction of the entry put back the wines the sale took (putBack), the bulk-wine
        rows on that vessel take those wines again, in the proportion the sale took them: up to
        what it took, whatever the vessel holds besides; more only while the vessel's bulk-wine
        article stands (kChangedVesselMore), and no wine the vessel no longer holds
        (kSoldWineGone). A vessel whose lines were deleted keeps what went back. */
    bool bookOut (int glavna);
    /** Books every live stock row into stock (kinds 2, 10). A counter document's bulk-wine rows put
        back into each vessel the wines its sale took there, in proportion to their quantity; more
        than the sale took, or a quantity that would sell wine, is refused. */
    bool bookIn (int glavna);
    /** Takes back bookOut of the same entry: each storage entry and vessel once, exactly what the
        entry's movements took out of it, and out of every storage entry the journal entry put
        goods into (a transfer note's receiving side), exactly that. Unless `cancelling`, refused
        before anything moves when a bulk-wine article has been withdrawn: the lines could not be
        booked out again as they were (kVesselChanged). `correcting` when a correction is begun:
        the wine then goes back as movements into the vessel on the same entry, beside the sale's
        own, so the entry still knows which wines the sale took when the correction books the
        lines again or is abandoned (bookOut). */
    bool putBack (int glavna, bool cancelling = false, bool correcting = false);
    /** Ends an open correction of entry `glavna` without booking its lines again (the document
        is cancelled instead): the wine it put back stays in the vessels, and the entry's movements
        there go. */
    bool keepPutBack (int glavna);
    /** Takes back bookIn of the same entry: each storage entry and vessel once. */
    bool takeBack (int glavna);
    /** Takes back what issuing a document of kind `tip` booked against `glavna`: putBack for the
        kinds booked out (0, 6, 12), takeBack for those booked in (2, 10), refused before anything
        moves when a row fails checkRow (the goods could not be booked in again as they were);
        nothing for a quotation (1); false for any other kind. `cancelling` when the document is
        cancelled for good, `correcting` when it is opened for a correction (see putBack). */
    bool undoIssue (int tip, int glavna, bool cancelling = false, bool correcting = false);

    /** Names the document these rows cancel while they are not stored with it yet (a counter
        document being issued); the stored rows of a counter document find it by their document. */
    void setCancels (int racunId) { cancels = racunId; }
    /** Why the last check or booking was refused, as a translation key, when something known
        stood in the way (the vessel, the wine, the sale); empty when only the log can tell. */
    const juce::String& refusal() const { return why; }

    static constexpr const char* kNoRoomForWineBack = "the vessel has no room for the wine that goes back";
    static constexpr const char* kMoreThanSold = "the counter document puts back more wine than the sale took from the vessel";
    static constexpr const char* kUndeclaredBlend = "the wine that goes back would blend varieties in a vessel without a declaration";
    static constexpr const char* kVesselChanged = "the vessel's wine changed since the sale";
    static constexpr const char* kEmptyVessel = "the vessel is empty, so the wines it takes are not known";
    static constexpr const char* kSoldWineGone = "the vessel no longer holds the wine the sale took";
    static constexpr const char* kChangedVesselMore = "the correction takes more wine than the sale took from a vessel whose wine changed";
    /** The reasons a booking of wine into a vessel gives. */
    static constexpr const char* kWineRefusals[] = { kNoRoomForWineBack, kMoreThanSold, kUndeclaredBlend, kEmptyVessel };

    /** One wine's share of a bulk-wine quantity, in booking order. */
    struct WineShare
    {
        int vino = 0;
        vindoro::Litres volumen;
    };
    /** Splits `quantity` over the vessel's wines (largest first, as read) in proportion to their
        volume against `loadedStock`: each share rounded half away from zero, booked smallest
        first, the largest wine taking the rest. `roundedBy` gets the rest minus the largest wine's
        own proportional share. Empty for no wines. */
    static std::vector<WineShare> splitBulkWine (vindoro::Litres quantity, vindoro::Litres loadedStock,
                                                 const std::vector<std::pair<int, vindoro::Litres>>& winesLargestFirst,
                                                 vindoro::Litres* roundedBy = nullptr);

    static constexpr const char* kGoodsFailed = "ERROR:Prenos artiklov ni uspel";
    static constexpr const char* kWineOutFailed = "ERROR:Pretok ni uspel. Nismo uspeli izprazniti vina iz posode. (vnos v tabelo pretok)";
    static constexpr const char* kNoReceivingWarehouse = "ERROR: skladisce prejemnika ni doloceno:%d";
    static constexpr const char* kNoWineOnNote = "ERROR: prenosnica ne prenasa razsutega vina, vrstica:%s";
    static constexpr const char* kWineInFailed = "ERROR:Pretok ni uspel. Nismo uspeli napolniti vina v posodo. (vnos v tabelo pretok)";

private:
    /** Litres of each wine, the largest first. */
    using Wines = std::vector<std::pair<int, vindoro::Litres>>;

    std::vector<juce::XmlElement*> liveRowsLastFirst() const;
    /** The journal entry of the document these rows cancel; 0 when they cancel none. */
    int cancelledEntry();
    /** What journal entry `glavna` took out of the vessel, wine by wine; false when unread. */
    bool readTaken (int glavna, int posoda, Wines& taken);
    /** The vessels into which an open correction of entry `glavna` put back what the sale took
        (the entry's own movements into them); false when unread. */
    bool readPutBackVessels (int glavna, std::vector<int>& vessels);
    /** Books a vessel of a corrected sale again: the sale's movements there and what the
        correction put back go, and `quantity` is taken out as the sale took its wines; beyond
        what it took, as the vessel holds them now, only when `mayTakeMore`. Sets why. */
    bool takeAsSold (int glavna, int posoda, vindoro::Litres quantity, bool mayTakeMore);
    /** The open correction's entry of the document these rows belong to; 0 when none is open. */
    int correctedEntry();
    /** Whether an open correction of these rows' document put wine back into the vessel. */
    bool correctionPutBackInto (int posoda);
    /** Whether the vessel takes `back` in as a racking would: room for it, and a declaration when
        it would blend varieties (then `blends`, and its bulk-wine article must go). Sets why. */
    bool vesselTakes (int posoda, const Wines& back, bool& blends);
    /** Puts back into each vessel of the bulk-wine rows the wines the cancelled entry took out of
        it, in proportion to the rows' quantity there. */
    bool putBackTaken (int glavna, int taken, const std::vector<juce::XmlElement*>& rows);
    bool bookWineSplit (int smer, int glavna, const juce::XmlElement& row, vindoro::Litres quantity);
    bool bookWineComposition (int glavna, const juce::XmlElement& row);
    bool reverse (int glavna, bool out, bool cancelling, bool correcting);
    bool isTransferNote() const;
    int receivingWarehouse() const;

    SQLtoXml& list;
    bool claim = false;
    int cancels = 0;
    std::optional<int> cancelled;   // the entry cancelledEntry found, read once
    std::optional<int> corrected;   // the entry correctedEntry found, read once
    juce::String why;
};
