#pragma once
// The one text of a setting that keeps a fiscal message from being made: what is missing or wrong,
// what it stops, and the tab, section and row of the settings where it is set, each named as the
// settings pages name them. The issuing document window and the premise editor show it in their
// one box; the window then stays open, so nothing typed is lost while the person goes to set it.
#include "fiscal/SigningSettings.h"

/** The text of `gap` (which must name a setting); `stopped` is the translation key of what cannot
    be done without it ("signing_stops_invoice", "signing_stops_premise"). */
juce::String settingToSetText (const vindoro::fiscal::SigningGap& gap, const char* stopped);
