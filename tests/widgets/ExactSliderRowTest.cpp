// The exact slider rows: what a typed text gives in each language (the row's text box and the
// litres the window reads back), the refusal of what is no number or lies outside the range, the
// grid the slider holds, and the count row's whole numbers.
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "widgets/ExactSliderPropertyComponent.h"

#include <gtest/gtest.h>

using vindoro::Litres;

namespace
{
class ExactSliderRow : public ::testing::Test
{
protected:
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    static void useLanguage (const char* file)
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile (file), true));
    }

    /** Types into the row's value box as the keyboard does and returns what the box then shows. */
    static juce::String type (ExactSliderPropertyComponent& row, const juce::String& text)
    {
        auto* box = wtest::findChild<juce::Label> (row);
        EXPECT_NE (box, nullptr);
        if (box == nullptr)
            return {};
        box->showEditor();
        auto* editor = box->getCurrentTextEditor();
        EXPECT_NE (editor, nullptr);
        if (editor == nullptr)
            return {};
        editor->setText (text, true);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        wtest::pump (10);
        return box->getText();
    }
};
} // namespace

TEST_F (ExactSliderRow, TypedLitresInBothLanguages)
{
    struct Case
    {
        const char* typed;
        std::int64_t held;     // hundredths the window reads back
        const char* shown;     // with the point; the Slovenian box shows a comma
        bool refused;
    };
    // The row starts at 12.34 l in a range of 0..1500 l; a refusal keeps it there.
    const Case slovenian[] = {
        { "0,01", 1, "0.01", false },
        { "123,45", 12345, "123.45", false },
        { "100,5", 10050, "100.50", false },
        { "0.5", 50, "0.50", false },              // a point is read as well
        { "12,345", 1234, "12.34", false },        // a third decimal is cut, never rounded
        { " 7 ", 700, "7.00", false },
        { "1500", 150000, "1500.00", false },      // the top of the range
        { "1.234,5", 1234, "12.34", true },        // thousands marks are no number here
        { "1 234,5", 1234, "12.34", true },
        { "1500,01", 1234, "12.34", true },        // above the range
        { "-1", 1234, "12.34", true },
        { "abc", 1234, "12.34", true },
    };
    const Case english[] = {
        { "0.01", 1, "0.01", false },
        { "123.45", 12345, "123.45", false },
        { "12.345", 1234, "12.34", false },
        { "1,234.5", 1234, "12.34", true },
        { "1 234.5", 1234, "12.34", true },
        { "2000", 1234, "12.34", true },
        { "abc", 1234, "12.34", true },
    };
    struct Language { const char* file; const char* separator; const Case* cases; size_t count; };
    for (const auto& language : { Language { "slovensko.txt", ",", slovenian, std::size (slovenian) },
                                  Language { "english.txt", ".", english, std::size (english) } })
    {
        useLanguage (language.file);
        for (size_t i = 0; i < language.count; ++i)
        {
            const auto& c = language.cases[i];
            SCOPED_TRACE (juce::String (language.file) + " '" + c.typed + "'");
            vtest::ScriptedAnswerer answers;
            juce::Value litres;
            LitresSliderPropertyComponent row (litres, "Kolicina", true);
            row.setMaximum (Litres::fromUnits (1500));
            row.setLitres (Litres::fromHundredths (1234));
            const auto shown = type (row, c.typed);
            EXPECT_EQ (row.getLitres(), Litres::fromHundredths (c.held));
            EXPECT_EQ (shown, juce::String (c.shown).replace (".", language.separator));
            ASSERT_EQ (answers.asked.size(), c.refused ? 1u : 0u);
            if (c.refused)
            {
                // The range and the kept value in the language's form.
                const auto& message = answers.asked[0].message;
                EXPECT_TRUE (message.contains (juce::String ("0.00").replace (".", language.separator))) << message;
                EXPECT_TRUE (message.contains (juce::String ("1500.00").replace (".", language.separator))) << message;
                EXPECT_TRUE (message.contains (juce::String ("12.34").replace (".", language.separator))) << message;
            }
        }
    }
}

TEST_F (ExactSliderRow, TheRangeStartsAtZeroAndTheSliderStaysOnTheGrid)
{
    useLanguage ("slovensko.txt");
    juce::Value litres;
    LitresSliderPropertyComponent row (litres, "Kolicina", true);
    auto& slider = row.getSlider();

    // Nothing available: the row is disabled and holds 0, no 1e-4 stand-in.
    EXPECT_FALSE (slider.isEnabled());
    EXPECT_EQ (row.getLitres(), Litres());
    EXPECT_EQ (wtest::findChild<juce::Label> (row)->getText(), "0,00");

    row.setMaximum (Litres::fromHundredths (12345));
    EXPECT_TRUE (slider.isEnabled());
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 123.45);
    EXPECT_DOUBLE_EQ (slider.getInterval(), 0.01);

    // Wherever the slider is dragged to, it holds a hundredth exactly as its count gives it.
    for (double attempt : { 0.004, 0.005, 61.237, 99.999, 123.449, 200.0, -5.0 })
    {
        slider.setValue (attempt, juce::sendNotificationSync);
        const auto held = row.getLitres();
        EXPECT_EQ (slider.getValue(), (double) held.count() / 100.0) << attempt;
        EXPECT_GE (held, Litres()) << attempt;
        EXPECT_LE (held, Litres::fromHundredths (12345)) << attempt;
    }

    // A smaller range keeps the value inside it; setLitres is clamped the same way.
    row.setLitres (Litres::fromHundredths (10000));
    row.setMaximum (Litres::fromHundredths (5050));
    EXPECT_EQ (row.getLitres(), Litres::fromHundredths (5050));
    EXPECT_EQ (wtest::findChild<juce::Label> (row)->getText(), "50,50");
    row.setLitres (Litres::fromUnits (-3));
    EXPECT_EQ (row.getLitres(), Litres());

    // A row that is not editable stays disabled whatever its range.
    juce::Value shown;
    LitresSliderPropertyComponent fixed (shown, "Stanje", false);
    fixed.setMaximum (Litres::fromUnits (1000));
    fixed.setLitres (Litres::fromHundredths (15050));
    EXPECT_FALSE (fixed.getSlider().isEnabled());
    EXPECT_EQ (wtest::findChild<juce::Label> (fixed)->getText(), "150,50");
}

TEST_F (ExactSliderRow, CountRowsTakeWholeNumbersOnly)
{
    useLanguage ("slovensko.txt");
    struct Case { const char* typed; std::int64_t held; bool refused; };
    const Case cases[] = {
        { "12", 12, false }, { "0", 0, false }, { "1600", 1600, false },
        { "12,5", 7, true }, { "1601", 7, true }, { "-2", 7, true }, { "x", 7, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        vtest::ScriptedAnswerer answers;
        juce::Value bottles;
        CountSliderPropertyComponent row (bottles, "Steklenice", true);
        row.setMaximum (1600);
        row.setNumber (7);
        EXPECT_EQ (type (row, c.typed), juce::String (c.held));
        EXPECT_EQ (row.getNumber(), c.held);
        EXPECT_EQ (answers.asked.size(), c.refused ? 1u : 0u);
    }
    EXPECT_EQ (ExactSliderPropertyComponent::readTypedCount ("1600", 0, 1600), std::optional<std::int64_t> (1600));
    EXPECT_EQ (LitresSliderPropertyComponent::readTyped ("1,5", Litres::fromUnits (2)), std::optional<Litres> (Litres::fromHundredths (150)));
}
