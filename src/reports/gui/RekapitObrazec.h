#pragma once
// The printed recapitulative statement: the title block with the own company, the report's table
// through the browser's table printing (as many pages as it needs, no page numbers), then the
// closing lines, the last three in the page's right-hand column. Made for one print pass; it
// keeps nothing between passes, so the counting pass and the drawing pass lay out the same pages.
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

class PregledBaze;
class VindorPrintSettings;
class myPrint;

class RekapitObrazec
{
public:
    static constexpr const char* kLogSource = "Rekapit::printReport";
    /** Logged when a closing section cannot be placed even on an empty page. */
    static constexpr const char* kTooBigForPage = "ERROR: closing section %d does not fit an empty page";
    /** The width of the right-hand column of the signature lines. */
    static constexpr double kColumnMm = 70.0;

    /** `table` the report whose rows and visible columns are printed; the days as the title shows them. */
    RekapitObrazec (PregledBaze& table, VindorPrintSettings& settings, juce::String firstDay, juce::String lastDay);
    virtual ~RekapitObrazec() = default;

    /** Lays the form out on `area`-sized pages, drawing only when output is not null. The pages
        laid out; 0 when a closing section fits no empty page. */
    int layout (juce::Rectangle<int> area, myPrint& printer, myPrint* output);

protected:
    /** Places a text at the top of the area in the current font (the form's one way to write). */
    virtual bool text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j);
    const juce::Font& currentFont() const { return font; }
    /** Whether the current pass draws. */
    bool drawing() const { return output != nullptr; }

private:
    using Section = std::function<bool (juce::Rectangle<int>&)>;

    std::vector<Section> closingSections();
    void titleBlock (juce::Rectangle<int>& a);
    void setFont (double mm, bool bold);
    bool space (juce::Rectangle<int>& a, double mm);
    void toColumn (juce::Rectangle<int>& a);

    PregledBaze& table;
    VindorPrintSettings& settings;
    juce::String firstDay, lastDay;
    myPrint* printer = nullptr;
    myPrint* output = nullptr;
    juce::Font font { 12.0f };
};
