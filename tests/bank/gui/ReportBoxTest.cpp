// The statement import's closing report as a person reads it on a laptop's screen, in Slovenian
// under the program's own look: every line drawn whole inside its box, the long line of a statement
// the bank corrected too, none cut at the box's edge, and the box whole on the screen.
#include "bank/gui/ReportBox.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "support/DrawnText.h"
#include "support/OwnScreen.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The lines an import of a few statements closes with: what was booked of each, a statement the
    bank corrected with the rows no longer on it, and the payment search stopped. */
juce::StringArray importReport()
{
    const juce::String account = "IZP-2026-12-15 (SI56 1910 0000 0123 438): ";
    return { TRANS ("ImportBank_ok"),
             "IZP-2026-12-14 (SI56 1910 0000 0123 438): " + TRANS ("ImportBank_novih") + "12, " + TRANS ("ImportBank_zeobstaja") + "3, "
                 + TRANS ("ImportBank_pusceno") + "1",
             account + TRANS ("ImportBank_popravek") + "1.234,56 / 2.345,67 -> 1.234,56 / 2.400,00" + TRANS ("ImportBank_niVec")
                 + "15.12.2026 55,00 EUR Zavarovalnica Triglav d.d.; 15.12.2026 12,30 EUR Provizija banke",
             TRANS ("ImportBank_search_canceled") };
}

/** Whether the line was drawn whole: in one row, or in rows one under the other, each a run of
    its words drawn whole and in view. */
bool drawnWhole (const wtest::DrawnText& drawn, const juce::String& line)
{
    const auto words = juce::StringArray::fromTokens (line, " ", "");
    for (int from = 0; from < words.size();)
    {
        int to = words.size();
        while (to > from && ! drawn.drewWhole (words.joinIntoString (" ", from, to - from)))
            --to;
        if (to == from)
            return false;
        from = to;
    }
    return true;
}
} // namespace

TEST (ReportBox, DISABLED_EveryLineOfTheImportsReportIsWholeInItsBox)
{
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr) << wtest::OwnScreen::kNoScreen;
    ASSERT_EQ (vindoro::getModalAnswerer(), nullptr);
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    LookAndFeel_Vindor look;
    look.setDefaultSansSerifTypefaceName ("DejaVu Sans");
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    {
        const auto screen = display->userArea;
        juce::DocumentWindow owner ("Izpiski", juce::Colours::white, 0);
        owner.setBounds (screen.reduced (80));
        owner.setVisible (true);
        const auto lines = importReport();

        juce::StringArray cut;
        juce::Rectangle<int> boxBounds;
        bool seen = false;
        wtest::whenAlertOpens ([&] (juce::AlertWindow& box)
        {
            seen = true;
            wtest::waitFor ([&] { return box.isShowing(); });
            wtest::pump (300);
            const auto drawn = wtest::DrawnText::of (box);
            for (const auto& line : lines)
                if (! drawnWhole (drawn, line))
                    cut.add (line);
            boxBounds = box.getScreenBounds();
            wtest::writePng (wtest::snapshot (box), juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                        .getChildFile ("vindoro-import-report.png").getFullPathName());
            box.exitModalState (1);
        });
        ReportBox::show (vindoro::kIconInformation, TRANS ("ImportBank"), lines, &owner);
        EXPECT_TRUE (seen) << "no box";
        EXPECT_TRUE (cut.isEmpty()) << "cut in a box of " << boxBounds.toString() << ":\n" << cut.joinIntoString ("\n");
        EXPECT_TRUE (screen.contains (boxBounds)) << boxBounds.toString() << " on a screen of " << screen.toString();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (ReportBoxOnALaptopsScreen, EveryLineOfTheImportsReportIsWholeInItsBox)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager ("ReportBox.DISABLED_EveryLineOfTheImportsReportIsWholeInItsBox", 1366, 768, failed))
        << failed;
}
