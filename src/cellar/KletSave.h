#pragma once
// Adding a cellar, giving one a new name and taking an empty one off: the checks of the cellar
// dialogs and their statements. No window; the dialogs hand over what was typed and show the text that comes back.
#include <juce_core/juce_core.h>

class SQLtoXml;

class KletSave
{
public:
    /** Adds an active cellar under the trimmed name; false with the reason in error when the name
        is empty, taken by any cellar (removed ones too) or the INSERT failed. */
    static bool addKlet (SQLtoXml& db, const juce::String& typedName, juce::String& error);

    /** Gives cellar kletId the trimmed name; false with the reason when the name is empty, another
        cellar has it or the UPDATE failed. Its own current name is accepted. */
    static bool renameKlet (SQLtoXml& db, int kletId, const juce::String& typedName, juce::String& error);

    /** The active vessels stored in the cellar now, whatever a canvas shows (-1 when they cannot
        be counted). */
    static int activeVessels (SQLtoXml& db, int kletId);

    /** Takes the cellar off (active 0) when no active vessel is stored in it, counted in the same
        transaction as the write; false with the reason when it holds one or a statement failed. */
    static bool removeKlet (SQLtoXml& db, int kletId, juce::String& error);

    /** The cellar's stored name (empty when there is no such cellar). */
    static juce::String kletName (SQLtoXml& db, int kletId);
};
