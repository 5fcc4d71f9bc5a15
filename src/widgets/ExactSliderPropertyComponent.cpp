#include "widgets/ExactSliderPropertyComponent.h"
#include "core/Log.h"
#include "frame/MessageBoxes.h"

using vindoro::Litres;

namespace
{
std::int64_t powerOfTen (int places)
{
    std::int64_t s = 1;
    for (int i = 0; i < places; ++i)
        s *= 10;
    return s;
}
} // namespace

ExactSliderPropertyComponent::ExactSliderPropertyComponent (const juce::Value& value, const juce::String& name,
                                                            bool isEditable, int decimals)
    : VindorSliderPropertyComponent (value, name, 0.0, 1.0, 1.0), editable (isEditable), places (decimals),
      scale (powerOfTen (decimals))
{
    slider.textFromValueFunction = [this] (double v) { return textOf (countOf (v)); };
    slider.valueFromTextFunction = [this] (const juce::String& text) { return valueFromTypedText (text); };
    setMaximumCount (0);
    slider.setValue (0.0, juce::dontSendNotification);
}

ExactSliderPropertyComponent::~ExactSliderPropertyComponent()
{
    slider.textFromValueFunction = nullptr;
    slider.valueFromTextFunction = nullptr;
}

std::optional<std::int64_t> ExactSliderPropertyComponent::readTypedCount (const juce::String& text, int places,
                                                                          std::int64_t maximum)
{
    std::optional<std::int64_t> count;
    if (places == 2)
    {
        if (auto litres = Litres::fromTypedText (text))
            count = litres->count();
    }
    else if (places == 0)
    {
        const auto typed = text.trim();
        if (typed.isNotEmpty() && typed.length() <= 15 && typed.containsOnly ("0123456789"))
            count = typed.getLargeIntValue();
    }
    if (! count.has_value() || *count < 0 || *count > maximum)
        return std::nullopt;
    return count;
}

void ExactSliderPropertyComponent::setMaximumCount (std::int64_t maximum)
{
    const auto held = getCount();
    maximumCount = juce::jmax<std::int64_t> (0, maximum);
    // The slider cannot hold an empty range: one step stands in, and the row is disabled below.
    const double end = doubleOf (juce::jmax<std::int64_t> (1, maximumCount));
    const double step = doubleOf (1);
    // Every position the slider can take is a count of the last decimal divided by the scale,
    // never a sum of steps that drifted off the grid.
    juce::NormalisableRange<double> range (
        0.0, end,
        [] (double start, double stop, double proportion) { return start + proportion * (stop - start); },
        [] (double start, double stop, double v) { return stop > start ? (v - start) / (stop - start) : 0.0; },
        [this] (double, double, double v) { return doubleOf (juce::jlimit<std::int64_t> (0, maximumCount, countOf (v))); });
    range.interval = step;
    slider.setNormalisableRange (range);
    slider.setNumDecimalPlacesToDisplay (places);
    slider.setValue (doubleOf (juce::jlimit<std::int64_t> (0, maximumCount, held)), juce::sendNotificationAsync);
    if (editable)
        slider.setEnabled (maximumCount > 0);
    else
        slider.setEnabled (false);
    slider.updateText();
    slider.repaint();
    refresh();
}

void ExactSliderPropertyComponent::setCount (std::int64_t count)
{
    slider.setValue (doubleOf (juce::jlimit<std::int64_t> (0, maximumCount, count)), juce::sendNotificationAsync);
    slider.updateText();
}

std::int64_t ExactSliderPropertyComponent::getCount() const
{
    // What the bound value holds, even past a maximum set later: the window's own checks refuse
    // too much with their reason (a person typing is held to the range by the row itself).
    return juce::jmax<std::int64_t> (0, countOf (slider.getValue()));
}

double ExactSliderPropertyComponent::doubleOf (std::int64_t count) const
{
    return (double) count / (double) scale;
}

std::int64_t ExactSliderPropertyComponent::countOf (double v) const
{
    // The slider's double is always a count divided by the scale; the count comes back whole.
    if (places == 2)
        return Litres::fromStoredDouble (v).value_or (Litres()).count();
    // A whole count: what a caller put into the Value as a fraction is cut, as typed counts are.
    return std::isfinite (v) && std::abs (v) < 1.0e15 ? (std::int64_t) std::floor (v) : 0;
}

juce::String ExactSliderPropertyComponent::textOf (std::int64_t count) const
{
    return places == 2 ? Litres::fromCount (count).toText() : juce::String (count);
}

double ExactSliderPropertyComponent::valueFromTypedText (const juce::String& text)
{
    if (auto count = readTypedCount (text, places, maximumCount))
        return doubleOf (*count);

    // Returning the slider's own value leaves the value untouched; the text box then shows it again.
    const auto reason = TRANS ("exactrow_value_refused")
                            .replace ("%1", textOf (0))
                            .replace ("%2", textOf (maximumCount))
                            .replace ("%3", textOf (getCount()));
    vindoro::vlog ("ExactSliderPropertyComponent::valueFromTypedText", "napacna vrednost za " + getName() + " " + text + ": " + reason);
    showMessageOK (vindoro::kIconWarning, getName(), reason, this);
    return slider.getValue();
}

//==============================================================================
LitresSliderPropertyComponent::LitresSliderPropertyComponent (const juce::Value& value, const juce::String& name, bool editable)
    : ExactSliderPropertyComponent (value, name, editable, 2)
{
}

void LitresSliderPropertyComponent::setMaximum (Litres maximum)
{
    setMaximumCount (maximum.count());
}

void LitresSliderPropertyComponent::setLitres (Litres litres)
{
    setCount (litres.count());
}

std::optional<Litres> LitresSliderPropertyComponent::readTyped (const juce::String& text, Litres maximum)
{
    if (auto count = readTypedCount (text, 2, maximum.count()))
        return Litres::fromCount (*count);
    return std::nullopt;
}

//==============================================================================
CountSliderPropertyComponent::CountSliderPropertyComponent (const juce::Value& value, const juce::String& name, bool editable)
    : ExactSliderPropertyComponent (value, name, editable, 0)
{
}
