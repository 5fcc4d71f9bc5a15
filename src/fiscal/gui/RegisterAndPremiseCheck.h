#pragma once
// The check before work that needs the workstation's cash register and premise, with the warning
// a person sees when one is missing.
#include "fiscal/CashRegister.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** True when both exist; otherwise, with a parent, a warning box names what is missing. */
bool checkRegisterAndPremise (int registerId, int premiseId, SqlitetoXml* query, juce::Component* parent);
