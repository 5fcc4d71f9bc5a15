#pragma once
// Moves litres of one wine into or out of one vessel against a journal entry: keeps the stock
// (`zaloga`, one row per vessel and wine while at least 0.01 l of it lies there) and writes one
// `pretok` row per movement; takes an entry's movements of a vessel back. Volumes are exact
// hundredths; an outflow never takes more than the vessel holds.
#include "core/Amount.h"
#include "ledger/Transfer.h"

#include <functional>
#include <optional>
#include <vector>

class DbTransaction;

class WineTransfer : public Transfer
{
public:
    static constexpr const char* kRounded = "WARNING: input quantity:%e rounded to:%e";
    static constexpr const char* kNotInVessel = "ERROR: vina %d ni v posodi %d in ga zelimo tocit ven";
    static constexpr const char* kShortOfStock = "ERROR: ni vina %d v posodi %d ki bi ga rad odtocil.zaloga:%e quantity:%e Popravi napako tako da preveri zaloge preden klices to";
    static constexpr const char* kNoAnswer = "ERROR: ni odgovora iz baze";
    static constexpr const char* kTakeOutFailed = "ERROR:Pretok ni uspel. Nismo uspeli odvzeti vina iz posodo. (vnos v tabelo pretok)";
    static constexpr const char* kPutBackFailed = "ERROR:Pretok ni uspel. Nismo uspeli nazaj napolniti vino v posodo. (vnos v tabelo pretok)";
    static constexpr const char* kFilledLater = "Vino je bilo dotoceno v posodo %d status:%s dotok:%d";

    using Transfer::Transfer;

    /** Books `volumen` litres of wine `vino` into (smer 1) or out of (smer 2) the vessel. */
    bool transfer (int smer, int posoda, vindoro::Litres volumen, int vino);

    /** Takes back this entry's inflows into the vessel: all of them, or nothing when the vessel
        no longer holds what one wine brought in. */
    bool reverseInTransfer (int posoda) override;
    /** Puts back what this entry took out of the vessel. */
    bool reverseOutTransfer (int posoda) override;
    /** False when wine was put into the vessel at a later moment than this entry's date. */
    bool tryReverseOutTransfer (int posoda) override;

    /** Registers the tables a wine booking touches in the query object's list. */
    static void addTables (SQLtoXml* db);

private:
    struct Moved
    {
        int vino = 0;
        vindoro::Litres volumen;
    };
    /** This entry's movements of one direction in the vessel, summed per wine in first-seen order;
        false when the database did not answer. */
    bool readMoved (int posoda, int smer, std::vector<Moved>& moved, const char* method);
    /** The walk both reversals share, in one transaction: this entry's movements of direction
        `smer` in the vessel read, `putBack` changes the stock for them (false stops it), then the
        movements are deleted. */
    bool reverseMoved (int posoda, int smer, const char* method,
                       const std::function<bool (const std::vector<Moved>&, DbTransaction&)>& putBack);
    /** The stock of a wine in a vessel; nothing when there is no row. */
    std::optional<vindoro::Litres> readStock (int posoda, int vino);
    /** Writes a new stock: the row goes when exactly nothing remains, is made when there was none. */
    bool writeStock (int posoda, int vino, std::optional<vindoro::Litres> before, vindoro::Litres after);
};
