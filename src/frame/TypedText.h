#pragma once
// Whether a key is text typed into a field: a character, without Ctrl, Alt or Command (those are
// commands of the window, not text).
#include <juce_gui_basics/juce_gui_basics.h>

namespace vindoro
{
inline bool isTypedText (const juce::KeyPress& key)
{
    const auto typed = key.getTextCharacter();
    const auto modifiers = key.getModifiers();
    return typed >= ' ' && typed != 0x7f && ! modifiers.isCtrlDown() && ! modifiers.isAltDown() && ! modifiers.isCommandDown();
}
} // namespace vindoro
