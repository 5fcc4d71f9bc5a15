// The state legends beside the document lists: the opacity bytes of the row colours, every entry
// of the invoice and transfer-note legends against the colours the lists paint, and the legend
// painted into an image, with all rows, swatch outlines at full opacity and a missing state name.
#include "accounts/DocumentKindLists.h"
#include "accounts/InvoiceList.h"
#include "accounts/gui/RStatusColorsPrenosnica.h"
#include "accounts/gui/RStatusColorsRacun.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class StatusLegend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    /** The legend painted into a 200 × 220 image with a 12-point font, so the title takes 18. */
    static juce::Image painted (RStatusColors& legend)
    {
        legend.setSize (200, 220);
        juce::Image image (juce::Image::ARGB, 200, 220, true);
        juce::Graphics g (image);
        g.setFont (12.0f);
        legend.paint (g);
        return image;
    }

    /** Whether any pixel of the row's text part (right of the swatch) differs from the background. */
    static bool rowHasText (const juce::Image& image, int top, int height)
    {
        const auto background = image.getPixelAt (image.getWidth() - 1, 0);
        for (int y = top; y < top + height; ++y)
            for (int x = 20; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != background)
                    return true;
        return false;
    }

    vtest::FreshDatabase db;
};
} // namespace

TEST_F (StatusLegend, AlphaBytesFollowTheListsRule)
{
    const struct { double alpha; juce::uint8 byte; } cases[] = {
        { 0.2, 0x33 }, { 0.3, 0x4C }, { 0.4, 0x66 }, { 0.45, 0x73 }, { 0.5, 0x7F }, { 1.0, 0xFF }, { 0.0, 0x00 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.alpha);
        const auto colour = RStatusColors::withAlphaByte (juce::Colours::purple, c.alpha);
        EXPECT_EQ (colour.getAlpha(), c.byte);
        EXPECT_EQ (colour.withAlpha ((juce::uint8) 0xFF).getARGB(), juce::Colours::purple.getARGB());
    }
}

TEST_F (StatusLegend, EntriesCarryTheColoursAndNamesOfTheirStates)
{
    juce::StringArray texts;
    juce::Array<juce::var> ids;
    loadRacunStatusTexts (texts, ids);
    const auto name = [&] (int id) { return texts[ids.indexOf (id)]; };

    const struct { int status; juce::uint32 argb; juce::String text; } invoice[] = {
        { 10, 0x660000FF, name (10) },  { 20, 0x4C0000FF, name (20) },
        { 30, 0x33FF0000, juce::translate ("RacunStatus_vroku") },
        { 30, 0x7FFF0000, name (30) },  { 50, 0x66FF0000, name (50) }, { 60, 0x4C008000, name (60) },
        { 26, 0x4C808080, name (26) },  { 40, 0x7FFF0000, name (40) }, { 41, 0x7F800080, name (41) },
        { 51, 0x73800080, name (51) },  { 61, 0x33800080, name (61) },
    };
    RStatusColorsRacun racun;
    ASSERT_EQ (racun.getEntries().size(), std::size (invoice));
    for (size_t i = 0; i < std::size (invoice); ++i)
    {
        SCOPED_TRACE (i);
        const auto& e = racun.getEntries()[i];
        EXPECT_EQ (e.status, invoice[i].status);
        EXPECT_EQ (e.colour.getARGB(), invoice[i].argb);
        EXPECT_EQ (e.text, invoice[i].text);
        EXPECT_TRUE (e.text.isNotEmpty());
    }

    // The legend shows what the list paints: the in-time and overdue reds of state 30 included.
    namespace il = vindoro::InvoiceList;
    const auto now = juce::Time::getCurrentTime();
    const auto past = (now - juce::RelativeTime::days (1)).formatted ("%Y-%m-%d %H:%M:%S");
    const auto future = (now + juce::RelativeTime::days (1)).formatted ("%Y-%m-%d %H:%M:%S");
    for (size_t i = 0; i < std::size (invoice); ++i)
    {
        SCOPED_TRACE (i);
        const auto row = il::rowColour (invoice[i].status, i == 2 ? future : past, now);
        EXPECT_EQ (racun.getEntries()[i].colour.getARGB(), RStatusColors::withAlphaByte (row.colour, row.alpha).getARGB());
    }

    const struct { int status; juce::uint32 argb; juce::String text; } transfer[] = {
        { 10, 0x660000FF, name (10) }, { 20, 0x4C0000FF, name (20) },
        { 30, 0x4C008000, juce::translate ("RacunStatus_prenosnicaizdana") }, { 26, 0x4C808080, name (26) },
    };
    RStatusColorsPrenosnica prenosnica;
    ASSERT_EQ (prenosnica.getEntries().size(), std::size (transfer));
    for (size_t i = 0; i < std::size (transfer); ++i)
    {
        SCOPED_TRACE (i);
        const auto& e = prenosnica.getEntries()[i];
        EXPECT_EQ (e.status, transfer[i].status);
        EXPECT_EQ (e.colour.getARGB(), transfer[i].argb);
        EXPECT_EQ (e.text, transfer[i].text);
    }
}

TEST_F (StatusLegend, PaintedRowsAreEighteenHighWithOpaqueSwatchOutlines)
{
    // State 51 is not in the table: its row keeps the purple swatch and shows no name.
    ASSERT_TRUE (vtest::execOn (db.file(), "DELETE FROM racunstatus WHERE id=51"));
    RStatusColorsRacun legend;
    ASSERT_EQ (legend.getEntries().size(), 11u);
    EXPECT_EQ (legend.getEntries()[9].text, "");

    const auto image = painted (legend);
    juce::File ("/tmp/vindoro-shots").createDirectory();
    juce::PNGImageFormat png;
    juce::FileOutputStream out (juce::File ("/tmp/vindoro-shots/status-legend.png"));
    if (out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        png.writeImageToStream (image, out);
    }

    // Title 18 (12 × 1.5), then (220 - 18) / 11 = 18 per row: the swatch of row i is the square
    // at y 18 + 18 i, its rounded outline 5 in from the square's sides.
    constexpr int title = 18, row = 18;
    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE (i);
        const int top = title + i * row;
        const auto expected = legend.getEntries()[(size_t) i].colour.withAlpha ((juce::uint8) 0xFF);
        // The outline's left and right edges half way down the swatch.
        EXPECT_EQ (image.getPixelAt (5, top + row / 2).getARGB(), expected.getARGB());
        EXPECT_EQ (image.getPixelAt (row - 6, top + row / 2).getARGB(), expected.getARGB());
        // Each row's text sits in its own strip: row 10 (state 51) has none.
        EXPECT_EQ (rowHasText (image, top + 2, row - 4), i != 9);
    }
    // Below the eleventh row nothing is painted but the background.
    const auto background = image.getPixelAt (199, 0);
    EXPECT_EQ (image.getPixelAt (5, title + 11 * row + 1).getARGB(), background.getARGB());
}

TEST_F (StatusLegend, AFailingStatusQueryStillPaintsEveryColour)
{
    ASSERT_TRUE (vtest::execOn (db.file(), "ALTER TABLE racunstatus RENAME TO racunstatus_gone"));
    RStatusColorsRacun legend;
    ASSERT_EQ (legend.getEntries().size(), 11u);
    const auto image = painted (legend);
    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE (i);
        const auto& e = legend.getEntries()[(size_t) i];
        // Only the in-time state's caption is a fixed text; every loaded name is gone.
        EXPECT_EQ (e.text.isEmpty(), i != 2);
        EXPECT_EQ (image.getPixelAt (5, 18 + i * 18 + 9).getARGB(), e.colour.withAlpha ((juce::uint8) 0xFF).getARGB());
    }
}
