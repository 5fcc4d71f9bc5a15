#pragma once
// Appends rows at the end of a row tree's list in constant time each. An element keeps its
// children as a singly linked list and finds the end by walking it, so appending n rows one by one
// costs n²/2 steps; the appender keeps the new rows aside and joins them to the list in one pass.
#include <juce_core/juce_core.h>

#include <vector>

namespace vindoro
{
class RowAppender
{
public:
    explicit RowAppender (juce::XmlElement& list);
    /** Joins the rows still aside. */
    ~RowAppender();

    /** A new element with `tag`, in the list from finish() on; until then only the caller sees it. */
    juce::XmlElement* append (const juce::Identifier& tag);
    /** Puts every appended row behind the list's rows, in the order appended. */
    void finish();
    /** The list elements handled so far, joins included: linear in the rows held and appended. */
    size_t steps() const { return stepCount; }

private:
    juce::XmlElement& list;
    std::vector<juce::XmlElement*> pending;
    size_t stepCount = 0;

    JUCE_DECLARE_NON_COPYABLE (RowAppender)
};
} // namespace vindoro
