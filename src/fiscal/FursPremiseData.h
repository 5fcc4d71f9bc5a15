#pragma once
// A business premise as the premise message sends it: the holder's tax number, the premise label,
// its kind and, for a real-estate premise, where it stands. Texts hold UTF-8 and go into the
// message exactly as they stand; "NULL" marks a field the caller never filled after reset().
#include <string>

struct FursPremiseData
{
    /** premiseType: a real-estate premise, the three kinds of movable premise, or none chosen. */
    enum PremiseKind { realEstate = 0, movableA = 1, movableB = 2, movableC = 3, notChosen = 4 };

    std::string taxNumber;
    std::string businessPremiseId;
    int premiseType = notChosen;
    std::string cadastralNumber;
    std::string buildingNumber;
    std::string buildingSectionNumber;
    std::string street;
    std::string houseNumber;
    std::string houseNumberAdditional;
    std::string community;
    std::string city;
    std::string postalCode;
    std::string specialNotes;
    bool closing = false;

    FursPremiseData() = default;
    ~FursPremiseData() = default;

    /** Every text "NULL", no kind chosen, a registration. */
    void reset();

    /** The kind of a stored premise's `tip` text: "N", "A", "B", "C"; anything else is none chosen. */
    static int kindOfTip (const std::string& tip);
};
