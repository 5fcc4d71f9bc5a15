/*
 * A test builds its rows with row(), hands them to a RecordingForm together with a PageTarget, and
 * then inspects what was recorded. The form passes each call on to its base class, so the real
 * layout still runs, and stamps each record with the target's running page count. A FormTexts
 * object must be alive while the form is using the company record and translations it installs
 * globally.
 */
#pragma once
// Fixtures of the harvest declaration tests: a print target on an A4 page with 15 mm margins that
// counts pages, a form that records every text it places and every cell it frames, the own
// company, and harvest rows as the harvest report's query gives them.
#include "partners/OwnCompany.h"
#include "reports/TrgatevObrazec.h"
#include "support/TestSupport.h"

#include <memory>
#include <vector>

namespace harvesttest
{
constexpr int kOwnCompany = 60;
constexpr int kGrower = 61;

class PageTarget : public myPrint
{
public:
    PageTarget() : myPrint ("harvest", 595, 842) {}
    void newPage (int) override { ++newPages; }
    void setNumberOfPages (int pages) override { announced = pages; }
    // The area follows from the margins in points: 15 / 0.35278 is 42.5, cut to 42, so 595 - 2 *
    // 42 = 511 wide and 842 - 2 * 42 = 758 high.
    juce::Rectangle<int> getPageArea (bool) override { return { 42, 42, 511, 758 }; }
    juce::BorderSize<int> getBorderPTS() override { return juce::BorderSize<int> (42); }
    int mmToPoints (double mm) override { return (int) (mm / 0.35278); }
    bool save (juce::String) override { return true; }
    void drawDrawable (juce::InputStream&, juce::Rectangle<float>) override {}
    void drawDrawable (juce::File, juce::Rectangle<float>) override {}
    void drawDrawable (juce::Drawable*, juce::Rectangle<float>) override {}
    void drawBox (juce::Rectangle<float>) override {}
    void setFill (const juce::FillType&) override {}
    void fillRect (const juce::Rectangle<float>&) override {}
    void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
    int newPages = 0;
    int announced = 0;
};

struct Placed
{
    juce::String text;
    juce::Rectangle<int> area;
    float height;
    bool bold;
    // Value of newPages at the time of recording, so it is 0 until newPage is first called.
    int page;
};

class RecordingForm : public TrgatevObrazec
{
public:
    RecordingForm (std::vector<juce::XmlElement*> rows, bool selection, PageTarget& t)
        : TrgatevObrazec (std::move (rows), selection), target (t) {}

    // Texts the base class rejects by returning false are not recorded.
    bool text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j, bool fitted) override
    {
        // Captured before the base call because area is a non-const reference that the call can
        // change; the record keeps the rectangle as requested.
        const Placed p { t, area, currentFont().getHeight(), currentFont().isBold(), target.newPages };
        const bool ok = TrgatevObrazec::text (area, t, j, fitted);
        if (ok)
            placed.push_back (p);
        return ok;
    }
    void frame (juce::Rectangle<int> cell) override
    {
        // Frames reuse Placed with an empty text and zero height; just the cell and page carry
        // meaning.
        frames.push_back ({ {}, cell, 0.0f, false, target.newPages });
        TrgatevObrazec::frame (cell);
    }

    // Returns the first exact match, or null. The pointer goes into placed, so recording another
    // text can invalidate it.
    const Placed* find (const juce::String& t) const
    {
        for (const auto& p : placed)
            if (p.text == t)
                return &p;
        return nullptr;
    }
    int count (const juce::String& t) const
    {
        int n = 0;
        for (const auto& p : placed)
            n += p.text == t ? 1 : 0;
        return n;
    }

    // Held by reference, so the target must outlive the form.
    PageTarget& target;
    std::vector<Placed> placed;
    std::vector<Placed> frames;
};

/** One row of the harvest report's result. */
inline std::unique_ptr<juce::XmlElement> row (int tid, int grower, int parcel, int variety, double masa, double volumen,
                                              const juce::String& parcelName = "Breg", const juce::String& varietyName = "Rebula")
{
    auto r = std::make_unique<juce::XmlElement> ("ROW");
    r->setAttribute ("tid", tid);
    // The own company's number and name match those FormTexts sets; any other grower id gets the
    // same second identity.
    r->setAttribute ("kmgmid", grower == kOwnCompany ? "100200300" : "555666777");
    r->setAttribute ("naziv", grower == kOwnCompany ? "Klet Dobrovo d.o.o." : "Janez Novak");
    r->setAttribute ("parcela", parcelName);
    r->setAttribute ("sorta", varietyName);
    r->setAttribute ("datum", "2024-09-20 08:00:00");
    r->setAttribute ("masa", masa);
    r->setAttribute ("volumen", volumen);
    r->setAttribute ("pid", grower);
    r->setAttribute ("parid", parcel);
    r->setAttribute ("sid", variety);
    return r;
}

/** The own company for the form's texts, and the Slovenian texts of the form. */
class FormTexts
{
public:
    FormTexts()
    {
        own.id = kOwnCompany;
        own.dolgoime = "Klet Dobrovo d.o.o.";
        own.kmgmid = "100200300";
        own.naselje = "Dobrovo";
        // The address of the member is registered, so this object must stay in place until the
        // destructor clears it.
        setPodjetjeRecord (&own);
        // JUCE takes ownership of the mappings and deletes them when they are replaced, here by
        // null in the destructor.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    ~FormTexts()
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        setPodjetjeRecord (nullptr);
    }
    StrankaRecord own;
};
} // namespace harvesttest
