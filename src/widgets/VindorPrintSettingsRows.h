#pragma once
// The print dialog's row of one print setting: a paper or language choice, a number or text field,
// or a switch, by the key and the kind of its value. Kept in the window layer so that the print
// settings themselves stay free of windows.
#include "print/VindorPrintSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The row editing `key` (owned by the caller), or null for a key that is missing or not meant for
    the dialog (logged). An empty name takes the key's usual caption. */
juce::PropertyComponent* makePrintSettingRow (VindorPrintSettings& settings, const juce::Identifier& key, juce::String name,
                                              juce::String text);
