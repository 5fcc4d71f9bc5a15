// The readying of the program's glyphs as the start-up runs it: in steps on the message thread,
// each a message of its own, so what the person does meanwhile is handled between the steps and
// not after all of them; it ends with every character ready, and a readiness gone before its
// steps have run leaves them nothing to touch.
#include "frame/GlyphReadiness.h"
#include "frame/LookAndFeel_Vindor.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
class GlyphReadinessTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    LookAndFeel_Vindor look;
};
} // namespace

TEST_F (GlyphReadinessTest, ReadiesInStepsBetweenTheThreadsOtherMessages)
{
    GlyphReadiness glyphs;
    glyphs.start();
    // A click, as it were, that comes while the readying has only begun.
    auto readyWhenClicked = std::make_shared<std::optional<bool>>();
    juce::MessageManager::callAsync ([&glyphs, readyWhenClicked] { *readyWhenClicked = glyphs.isReady(); });
    // Every character in two styles: under the sanitizers and on a loaded machine, long.
    ASSERT_TRUE (wtest::waitFor ([&] { return glyphs.isReady(); }, 120000));
    ASSERT_TRUE (readyWhenClicked->has_value());
    EXPECT_FALSE (**readyWhenClicked) << "the click waited for the whole readying";
    EXPECT_FALSE (glyphs.readyNextFew()) << "nothing left once ready";
}

TEST_F (GlyphReadinessTest, AReadinessGoneBeforeItsStepsLeavesThemNothingToTouch)
{
    auto glyphs = std::make_unique<GlyphReadiness> (juce::String ("Vindoro"));
    glyphs->start();
    glyphs.reset();
    // Its step, still queued, runs now: under the sanitizers a touch of the gone object fails here.
    wtest::pump (100);
}
