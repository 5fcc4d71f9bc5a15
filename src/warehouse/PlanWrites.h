#pragma once
// The two writes the warehouse plan makes to `hramba`: its tiles' positions and taking an entry off
// its warehouse (with its article once no active entry of it is left). Plain engine code; the
// plan's tiles call it and decide what a failure means for them.
#include <juce_core/juce_core.h>

#include <vector>

class SQLtoXml;

namespace PlanWrites
{
/** The position UPDATE as the plan writes it. */
juce::String positionSQL (int hrambaId, int pozx, int pozy, int pozz);

/** One tile's place as an arrangement writes it. */
struct Position
{
    int hrambaId = 0, pozx = 0, pozy = 0, pozz = 0;
};

/** Writes an arrangement's positions in one transaction: all of them, or none and false (the
    failing entry's id logged), so every tile stays to be written again. */
bool writePositions (SQLtoXml& db, const std::vector<Position>& positions);

/** How a withdrawal ended. */
enum class Withdrawal
{
    withdrawn,
    notEmpty,   // the entry holds stock in the database (whatever a tile drawn earlier shows)
    failed
};

/** Sets an empty entry inactive and, when its article lies in no other active entry, the article
    too: one booking, all of it or nothing. An entry that holds stock is left as it is. */
Withdrawal withdrawEmpty (SQLtoXml& db, int hrambaId, int artikelId);

/** withdrawEmpty, true only when the entry was taken off. */
bool withdraw (SQLtoXml& db, int hrambaId, int artikelId);
} // namespace PlanWrites
