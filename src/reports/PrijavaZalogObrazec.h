#pragma once
// The printed wine stock declaration: a title block, the home stock by class and vintage, the EU
// and outside-EU stock, a block of other products and the signature block, laid out on as many
// pages as the home table needs (the table runs on without repeating its header, each page
// numbered "page/total"). Made for one print pass by the declaration report; it keeps nothing
// between passes, so the counting pass and the drawing pass lay out the same pages.
#include "print/myPrint.h"
#include "reports/PrijavaZalog.h"

#include <functional>
#include <vector>

class PrijavaZalogObrazec
{
public:
    static constexpr const char* kLogSource = "PrijavaZalogVina::printReport";
    /** Logged when a section cannot be placed even on a page of its own. */
    static constexpr const char* kTooBigForPage = "ERROR: section %d does not fit an empty page";

    /** Column widths of the form on an area `width` points wide (whole points where cells use them). */
    struct Geometry
    {
        double q = 0;   // a class column
        int y = 0;      // its vintage cell
        double x = 0;   // its quantity cell
        int wd = 0;     // the white half of the quantity cell; red takes the rest
        int e = 0;      // the white half of an EU column
    };
    static Geometry geometry (int width);

    /** `table` filled from the report's rows; `title` the report's title. */
    PrijavaZalogObrazec (stockdeclaration::Table table, juce::String title);
    virtual ~PrijavaZalogObrazec() = default;

    /** Lays the form out on `area`-sized pages, drawing only when output is not null and numbering
        the pages when total is above 0. The pages laid out; 0 when a section fits no page. */
    int layout (juce::Rectangle<int> area, myPrint& printer, myPrint* output, int total);

protected:
    /** Places a text at the top of the area in the current font (the form's one way to write). */
    virtual bool text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j, bool fitted);
    /** Frames one cell. */
    virtual void frame (juce::Rectangle<int> cell);
    const juce::Font& currentFont() const { return font; }
    /** Whether the current pass draws. */
    bool drawing() const { return output != nullptr; }

private:
    using Section = std::function<bool (juce::Rectangle<int>&)>;

    std::vector<Section> sections (const Geometry& g);
    void titleBlock (juce::Rectangle<int>& a);
    void setFont (double mm, bool bold);
    bool space (juce::Rectangle<int>& a, double mm);
    void cellText (juce::Rectangle<int> cell, const juce::String& t, juce::Justification j);
    bool headerCell (juce::Rectangle<int> cell, const juce::String& t);
    bool homeRow (juce::Rectangle<int>& a, const Geometry& g, int k);
    bool homeHeader (juce::Rectangle<int>& a, const Geometry& g);
    bool euHeader (juce::Rectangle<int>& a, const Geometry& g);
    bool euRow (juce::Rectangle<int>& a, const Geometry& g);
    bool outsideEuBlock (juce::Rectangle<int>& a);
    bool otherProductsBlock (juce::Rectangle<int>& a);

    stockdeclaration::Table table;
    juce::String title;
    myPrint* printer = nullptr;
    myPrint* output = nullptr;
    juce::Font font { 12.0f };
    int rowHeight = 0;
};
