// The tick row says which state it is in, following the value both ways.
#include "widgets/VindorBooleanPropertyComponent.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

#include <gtest/gtest.h>

TEST (VindorBooleanPropertyComponentTest, AnOnOffRowSaysItsStateAsItChanges)
{
    juce::Value ticked (false);
    VindorBooleanPropertyComponent row (ticked, "Konsignacijsko", TRANS ("ON"));
    row.setSize (300, 25);
    auto* toggle = wtest::findChild<juce::ToggleButton> (row);
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getButtonText(), TRANS ("OFF"));

    toggle->triggerClick();
    wtest::pump();
    EXPECT_TRUE ((bool) ticked.getValue());
    EXPECT_EQ (toggle->getButtonText(), TRANS ("ON"));

    ticked = false;   // the window changes it
    wtest::pump();
    EXPECT_EQ (toggle->getButtonText(), TRANS ("OFF"));
    EXPECT_NE (TRANS ("ON"), TRANS ("OFF"));

    // A row with a text of its own keeps it in both states.
    juce::Value other (false);
    VindorBooleanPropertyComponent named (other, "Tip", "Kupci");
    auto* namedToggle = wtest::findChild<juce::ToggleButton> (named);
    ASSERT_NE (namedToggle, nullptr);
    namedToggle->triggerClick();
    wtest::pump();
    EXPECT_EQ (namedToggle->getButtonText(), "Kupci");
}
