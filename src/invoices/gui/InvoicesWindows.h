#pragma once
// Hands the warehouses the invoice windows they open: the stock window's transfer notes. Called
// once at start by registerSubsystems.
#include <juce_gui_basics/juce_gui_basics.h>

class KWindow;

void registerInvoicesWindows();

/** A new transfer note (between owners when `betweenOwners`) in a non-modal window titled with the
    translation of "PrenosButton", answering `opener`. */
KWindow* launchPrenosnica (bool betweenOwners, juce::Component* opener);
