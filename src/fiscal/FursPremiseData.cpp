/*
 * Clears a premise record to its not-given state and maps a stored kind letter to the enum.
 */
#include "fiscal/FursPremiseData.h"

void FursPremiseData::reset()
{
    for (auto* text : { &taxNumber, &businessPremiseId, &cadastralNumber, &buildingNumber, &buildingSectionNumber, &street,
                        &houseNumber, &houseNumberAdditional, &community, &city, &postalCode, &specialNotes })
        *text = "NULL";
    premiseType = notChosen;
    closing = false;
}

int FursPremiseData::kindOfTip (const std::string& tip)
{
    // The match is exact and case-sensitive: "n" or "N " falls through to notChosen.
    if (tip == "N")
        return realEstate;
    if (tip == "A")
        return movableA;
    if (tip == "B")
        return movableB;
    if (tip == "C")
        return movableC;
    return notChosen;
}
