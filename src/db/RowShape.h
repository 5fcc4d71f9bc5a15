#pragma once
// Rows of one shape made fast: for the row tree of a read, and for a report that builds its own
// rows from a read's cells.
#include <juce_core/juce_core.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace vindoro
{
/** Builds the rows of one result as copies of one scratch row whose cells are written in place.
    JUCE appends an attribute by walking the element's list of them, so a row whose n cells are
    set one by one costs n²/2 steps (over 700 for a list of 38 columns), where a copy appends each
    in one. The scratch row holds the attributes that setting the cells one by one gives, in that
    order (a repeated column name is one attribute, holding its last column's value). */
class RowShape
{
public:
    RowShape (const juce::Identifier& tag, const std::vector<juce::Identifier>& names) : scratch (tag)
    {
        // The cells are written through the references the element hands out to its own values.
        static_assert (std::is_same_v<decltype (std::declval<const juce::XmlElement&>().getAttributeValue (0)), const juce::String&>);
        for (auto& name : names)
            scratch.setAttribute (name, juce::String());
        for (auto& name : names)
            for (int j = 0; j < scratch.getNumAttributes(); ++j)
                if (scratch.getAttributeName (j) == name.toString())
                {
                    cells.push_back (&const_cast<juce::String&> (scratch.getAttributeValue (j)));
                    break;
                }
        jassert (cells.size() == names.size());
    }

    void set (size_t column, const juce::String& value)
    {
        // The same shared text again (a column whose value did not change) costs no count on it.
        if (cells[column]->getCharPointer() != value.getCharPointer())
            *cells[column] = value;
    }
    /** A new row holding the cells as they are set now. */
    juce::XmlElement* newRow() const { return new juce::XmlElement (scratch); }

private:
    juce::XmlElement scratch;
    std::vector<juce::String*> cells;

    JUCE_DECLARE_NON_COPYABLE (RowShape)
};
} // namespace vindoro
