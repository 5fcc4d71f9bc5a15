#pragma once
// Reads every #include of a source tree and finds the ones that break the layering: an include
// of a folder that sits above the including one in the folder order, a window-layer header (or a
// JUCE window module) included by an engine file, a folder the order does not name, and a cycle
// between folders. A folder counts together with its gui/ folder. The order itself is the one
// line of docs/ARCHITECTURE.md that starts with "Folder order:".
#include <juce_core/juce_core.h>

#include <vector>

namespace includeorder
{
/** One finding: where, and what is wrong, as a line a developer can act on. */
struct Finding
{
    juce::String file;   // relative to the source root, e.g. "cellar/gui/Posoda.cpp"
    int line = 0;        // 1-based; 0 for findings about folders
    juce::String what;

    juce::String toString() const;
};

/** The folders bottom to top from the architecture text ("Folder order: core < db < …");
    empty when the text has no such line. */
juce::StringArray readOrder (const juce::String& architectureText);

/** Every finding in the tree under `sourceRoot` (the src/ folder) against `order`. */
std::vector<Finding> check (const juce::File& sourceRoot, const juce::StringArray& order);
} // namespace includeorder
