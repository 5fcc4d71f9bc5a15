/*
 * Joins a settings row to an SVG file button, with blanks trimmed from the path before it is
 * stored.
 */
#include "widgets/SVGFilenameButtonPropertyComponent.h"
#include "widgets/SVGFilenameButton.h"

SVGFilenameButtonPropertyComponent::SVGFilenameButtonPropertyComponent (const juce::String& key, const juce::String& name)
    : SettingsPropertyComponent (key, false)
{
    trimsBlanks = true;
    setEditor (new SVGFilenameButton (value, name));
}
