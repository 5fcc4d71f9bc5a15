#pragma once
// What can be done to a vessel without a window: re-read it, check it against the database before
// a booking, book a change of its own data or declaration, write its position, remove it, and the
// state text. Every operation takes a query object; null makes one of its own for the call.
#include "cellar/PosodaListener.h"

#include <vector>

class SQLtoXml;

class PosodaOps
{
public:
    /** Re-reads vessel p.id into p; false when the query failed or found no row. */
    static bool reloadPosoda (posoda& p, SQLtoXml* db);

    /** True when the vessel is not as p says any more: it changed (then the window's slot holds
        the fresh copy), or it cannot be read again (the slot is left alone). False for id <= 0. */
    static bool reloadCompareSet (posoda p, SQLtoXml* db, PosodaListener* window, int slot);

    /** Books the difference between old and neu: a journal entry (unless glavna is given), a
        vessel-change row when its data changed, a declaration row and the vessel re-pointed when
        its declaration changed, all or nothing. neu takes the new declaration's id. On failure
        error (when given) receives the translated reason. */
    static bool prenosPosode (SQLtoXml* db, const posoda& old, posoda& neu, const juce::String& opomba,
                              int glavna, juce::String* error = nullptr);

    /** "prazna posoda", or the variety, vintage, stock and capacity. */
    static juce::String getStanjePosode (posoda p);

    /** Writes the positions and stacking of an arrangement's moved vessels in one transaction:
        all of them, or none and false (each stays to be written again). */
    static bool writePositions (SQLtoXml* db, const std::vector<posoda>& moved);

    /** How a removal ended. */
    enum class Removal
    {
        removed,
        changed,     // the vessel is no longer as the caller saw it: p now holds it as it is
        holdsWine,   // never removed: its wine could not be reached again
        failed       // view mode, no transaction, or a write failed
    };
    /** Removes the vessel (active 0) and books it, in one transaction that first reads the vessel
        again: what decides is the stored vessel, not the caller's copy. error (when given)
        receives the translated reason of a refusal or failure. */
    static Removal setActive (SQLtoXml* db, posoda& p, bool movable, juce::String* error = nullptr);

    /** The active vessels of a cellar in stacking order (the canvas's load). */
    static juce::String cellarVesselsSql (int kletId);
    /** Reads the cellar's name and flag into k (left empty when the cellar is missing or inactive). */
    static void loadKlet (SQLtoXml& db, KletRecord& k);
    /** Writes the cellar's active flag. */
    static bool setKletActive (SQLtoXml& db, int kletId, bool active);

    /** The fill ratio 0..1 drawn for a vessel; 0 for a capacity of 0 or below. */
    static double fillRatio (const posoda& p);
    /** The whole percent 0..100 of stock over capacity, cut from the exact ratio (29 l of 100 l
        is 29 %); 0 for a capacity of 0 or below. */
    static int fillPercent (const posoda& p);
};
