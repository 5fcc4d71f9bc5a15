#include "frame/GlyphReadiness.h"

#include "frame/LookAndFeel_Vindor.h"

namespace
{
// Each step readies this many characters in both styles: a few milliseconds of the message
// thread, each character's kerning walk going over the font's thousands of characters.
constexpr int kPerStep = 4;

juce::String charactersOf (std::initializer_list<std::pair<juce::juce_wchar, juce::juce_wchar>> ranges, const char* signs)
{
    juce::String out;
    for (const auto& [first, last] : ranges)
        for (auto c = first; c <= last; ++c)
            out += juce::String::charToString (c);
    return out + juce::String::fromUTF8 (signs);
}
} // namespace

const juce::String& GlyphReadiness::programCharacters()
{
    // Printable ASCII, Latin-1's letters and signs, and Latin Extended-A (č, š, ž, ć, đ and the
    // letters of the neighbours' names).
    static const juce::String all = charactersOf ({ { 0x20, 0x7e }, { 0xa0, 0xff }, { 0x100, 0x17f } }, "€„“”‚‘’–—…•");
    return all;
}

GlyphReadiness::GlyphReadiness (juce::String charactersToReady) : characters (std::move (charactersToReady)) {}

bool GlyphReadiness::readyNextFew()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (isReady())
        return false;
    const auto plain = getScaledFont (1.0f).withStyle (juce::Font::plain);
    const auto bold = plain.boldened();
    for (const auto end = juce::jmin (characters.length(), readied + kPerStep); readied < end; ++readied)
    {
        // Measuring a character loads it into the typeface, with its kerning pairs.
        const auto c = characters.substring (readied, readied + 1);
        plain.getStringWidthFloat (c);
        bold.getStringWidthFloat (c);
    }
    return ! isReady();
}

void GlyphReadiness::start() { postStep(); }

void GlyphReadiness::postStep()
{
    juce::MessageManager::callAsync ([self = juce::WeakReference<GlyphReadiness> (this)] {
        if (self != nullptr && self->readyNextFew())
            self->postStep();
    });
}

bool GlyphReadiness::isReady() const { return readied >= characters.length(); }
