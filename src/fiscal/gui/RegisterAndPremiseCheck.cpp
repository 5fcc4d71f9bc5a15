/*
 * Asks the three-argument overload what is missing; an empty answer means both exist, and a null
 * parent keeps a failure silent.
 */
#include "fiscal/gui/RegisterAndPremiseCheck.h"

#include "frame/MessageBoxes.h"

bool checkRegisterAndPremise (int registerId, int premiseId, SqlitetoXml* query, juce::Component* parent)
{
    const auto missing = checkRegisterAndPremise (registerId, premiseId, query);
    if (missing.isEmpty())
        return true;
    if (parent != nullptr)
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), TRANS (missing), parent);
    return false;
}
