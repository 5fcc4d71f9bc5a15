#pragma once
// The legend of document states beside a document list: under the title "Stanje racuna" one row
// per entry, a rounded swatch in the row colour the list paints for that state and the state's
// name beside it. The subclasses fill the entries for their list; the list owns the legend.
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class RStatusColors : public juce::Component
{
public:
    RStatusColors();
    ~RStatusColors() override;

    struct Entry
    {
        int status;
        juce::Colour colour;
        juce::String text;
    };

    void addEntry (int status, juce::Colour colour, const juce::String& text);
    const std::vector<Entry>& getEntries() const { return entries; }

    /** A colour with the alpha byte the list rows use: `alpha` × 255.996, cut to a whole number
        (0.2 gives 0x33, 0.5 gives 0x7F). */
    static juce::Colour withAlphaByte (juce::Colour colour, double alpha);

    /** The height that shows the title and every row readably in the font paint draws in: each
        caption whole at the font's height and a swatch of its colour beside it. */
    int readableHeight() const;
    /** The same in a legend `width` wide, which lays its rows out in as many columns as that width
        holds with every caption whole. */
    int readableHeight (int width) const;
    /** How many columns of whole captions a legend `width` wide lays its rows out in (one at least). */
    int columnsFor (int width) const;

    /** The title in the context's font, then the rows filling the rest of the height evenly, in
        as many columns as the width holds, each column from the top down. */
    void paint (juce::Graphics& g) override;

protected:
    /** The loaded status texts: the text of status `id`, empty when no active row names it. */
    struct StatusTexts
    {
        StatusTexts();
        juce::String of (int id) const;
        juce::StringArray texts;
        juce::Array<juce::var> ids;
    };

private:
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (RStatusColors)
};
