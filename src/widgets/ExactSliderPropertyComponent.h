#pragma once
// The slider rows of exact quantities: litres on the hundredths grid (`Litres`) and whole counts
// (bottles, articles). The row shows and reads the language's decimal separator, holds nothing off
// its grid, runs from 0 to a maximum the window sets, and refuses a typed text that is no number
// or lies outside the range with the range named, keeping what it held (as the range-checked rows
// of the settings do). The window reads the exact value back from the row; the bound Value follows
// the slider as its double and is for listening only. Owned by its panel, like every row.
#include "core/Amount.h"
#include "widgets/VindorSliderPropertyComponent.h"

#include <cstdint>
#include <optional>

class ExactSliderPropertyComponent : public VindorSliderPropertyComponent
{
public:
    ~ExactSliderPropertyComponent() override;

    juce::Slider& getSlider() { return slider; }
    bool isEditable() const { return editable; }

    /** A typed text as a count of the row's last decimal inside 0..maximumCount, or nothing (the
        text is no number of the row's decimals, or lies outside the range). */
    static std::optional<std::int64_t> readTypedCount (const juce::String& text, int places, std::int64_t maximumCount);

protected:
    ExactSliderPropertyComponent (const juce::Value& value, const juce::String& name, bool editable, int places);

    void setMaximumCount (std::int64_t maximum);
    std::int64_t getMaximumCount() const { return maximumCount; }
    void setCount (std::int64_t count);
    std::int64_t getCount() const;

private:
    double valueFromTypedText (const juce::String& text);
    juce::String textOf (std::int64_t count) const;
    double doubleOf (std::int64_t count) const;
    std::int64_t countOf (double sliderValue) const;

    bool editable;
    int places;
    std::int64_t scale;
    std::int64_t maximumCount = 0;
};

/** Litres on the hundredths grid. */
class LitresSliderPropertyComponent : public ExactSliderPropertyComponent
{
public:
    LitresSliderPropertyComponent (const juce::Value& value, const juce::String& name, bool editable);

    /** The range becomes 0..maximum (below 0 counts as 0); the value held is kept inside it. An
        editable row is disabled while the maximum is 0. */
    void setMaximum (vindoro::Litres maximum);
    vindoro::Litres getMaximum() const { return vindoro::Litres::fromCount (getMaximumCount()); }
    /** Shows the litres, brought into the range. */
    void setLitres (vindoro::Litres litres);
    vindoro::Litres getLitres() const { return vindoro::Litres::fromCount (getCount()); }

    /** What the row takes from typed text with a maximum: the litres, or nothing for a refusal. */
    static std::optional<vindoro::Litres> readTyped (const juce::String& text, vindoro::Litres maximum);
};

/** Whole counts: bottles, articles. */
class CountSliderPropertyComponent : public ExactSliderPropertyComponent
{
public:
    CountSliderPropertyComponent (const juce::Value& value, const juce::String& name, bool editable);

    void setMaximum (std::int64_t maximum) { setMaximumCount (maximum); }
    std::int64_t getMaximum() const { return getMaximumCount(); }
    void setNumber (std::int64_t number) { setCount (number); }
    std::int64_t getNumber() const { return getCount(); }
};
