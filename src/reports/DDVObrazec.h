#pragma once
// The printed VAT return: the company's identification, the title with the period, the summed
// fields of the return (printed by the report's statistics), the VAT to pay or to claim back and
// the declaration and signature block. Made for one print pass; it keeps nothing between passes,
// so the counting pass and the drawing pass lay out the same pages. A closing block cut by a page
// end goes on at the step that did not fit; a step that does not fit an empty page ends printing.
#include "core/Amount.h"
#include "print/myPrint.h"

#include <functional>

class DDVObrazec
{
public:
    static constexpr const char* kLogSource = "DDVPregled::printReport";
    static constexpr const char* kTooBigForPage = "ERROR: step %d of the VAT return does not fit an empty page";

    /** The statistics: `init` prepares them on a copy of the area before the first row; `rows`
        prints from `index` (-1 first) into the area and answers the next index, 0 when all are
        printed, with the lowest point used in `usedBottom`. */
    struct Statistics
    {
        std::function<void (myPrint* output, juce::Rectangle<int> area, const juce::Font& font)> init;
        std::function<int (myPrint* output, juce::Rectangle<int> area, int index, int& usedBottom)> rows;
    };

    /** `difference` the summed output VAT less the deductible: above 0 to pay, below 0 to claim back. */
    DDVObrazec (juce::String title, vindoro::Amount difference, Statistics statistics);
    virtual ~DDVObrazec() = default;

    /** The pages laid out on `area`-sized pages, drawing only when output is not null; 0 when a
        part of the form fits no page. */
    int layout (juce::Rectangle<int> area, myPrint& printer, myPrint* output, int totalPages);

    /** The closing block's amounts: "p51 " + D with two decimals when D > 0, else 0,00; p52 the
        same for D < 0 with its minus. */
    static juce::String toPay (vindoro::Amount difference);
    static juce::String toClaim (vindoro::Amount difference);

protected:
    /** Places a text at the top of the area in the current font (the form's one way to write). */
    virtual bool text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j);
    bool drawing() const { return output != nullptr; }

private:
    void setFont (double mm, bool bold);
    bool space (juce::Rectangle<int>& a, double mm);
    void firstPage (juce::Rectangle<int>& a);
    bool closingStep (int step, juce::Rectangle<int>& a);

    juce::String title;
    vindoro::Amount difference;
    Statistics statistics;
    myPrint* printer = nullptr;
    myPrint* output = nullptr;
    juce::Font font { 12.0f };
};
