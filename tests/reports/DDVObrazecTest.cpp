// The printed VAT return without a window: the amount to pay or to claim back, the company's tax
// number without its country letters, the statistics running over pages, a closing block cut by a
// page end going on at the step that did not fit with its signature lines in the right 70 mm,
// the counting and the drawing pass alike, and a part that fits no page ending the print.
#include "reports/DDVObrazec.h"
#include "HarvestFormParts.h"
#include "partners/OwnCompany.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Placed
{
    juce::String text;
    juce::Rectangle<int> area;
    int page;
};

class RecordingForm : public DDVObrazec
{
public:
    RecordingForm (vindoro::Amount d, Statistics s, harvesttest::PageTarget& page)
        : DDVObrazec ("Obrazec DDV-O", d, std::move (s)), target (page)
    {
    }

    bool text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j) override
    {
        const Placed p { t, area, target.newPages };
        const bool ok = DDVObrazec::text (area, t, j);
        if (ok && drawing())
            placed.push_back (p);
        return ok;
    }

    const Placed* find (const juce::String& t) const
    {
        const Placed* found = nullptr;
        int count = 0;
        for (const auto& p : placed)
            if (p.text == t)
                found = &p, ++count;
        EXPECT_LE (count, 1) << t;
        return found;
    }

    harvesttest::PageTarget& target;
    std::vector<Placed> placed;
};

/** `rows` statistics rows of `height` points; a row that never fits when `height` is huge. */
DDVObrazec::Statistics statistics (int rows, int height)
{
    return { {}, [rows, height] (myPrint*, juce::Rectangle<int> a, int index, int& used)
             {
                 int i = index < 0 ? 0 : index;
                 int y = a.getY();
                 while (i < rows && y + height <= a.getBottom())
                     y += height, ++i;
                 used = y;
                 if (i >= rows)
                     return 0;
                 return i == 0 ? index : i;
             } };
}

class DDVObrazecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        saved = getPodjetje();
        getPodjetje().davcna = "SI12345678";
        getPodjetje().dolgoime = "Vinarstvo Novak d.o.o.";
    }
    void TearDown() override
    {
        getPodjetje() = saved;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** Counts, then draws; the pages of both passes. */
    std::pair<int, int> print (RecordingForm& form, juce::Rectangle<int> area = { 42, 42, 511, 758 })
    {
        const int counted = form.layout (area, target, nullptr, 0);
        const int drawn = form.layout (area, target, &target, counted);
        return { counted, drawn };
    }

    harvesttest::PageTarget target;
    StrankaRecord saved;
};

TEST_F (DDVObrazecTest, ToPayOrToClaimBack)
{
    struct Case { const char* d; const char* pay; const char* claim; };
    for (const auto& c : { Case { "120.50", "120,50", "0,00" }, Case { "-35.00", "0,00", "-35,00" }, Case { "0", "0,00", "0,00" } })
    {
        harvesttest::PageTarget page;
        RecordingForm form (*vindoro::Amount::fromColumn (c.d), statistics (3, 12), page);
        ASSERT_EQ (form.layout ({ 42, 42, 511, 758 }, page, &page, 1), 1);
        EXPECT_NE (form.find (TRANS ("ddvizdaniracuni_stats_p51") + c.pay), nullptr) << c.d;
        EXPECT_NE (form.find (TRANS ("ddvizdaniracuni_stats_p52") + c.claim), nullptr) << c.d;
        EXPECT_NE (form.find (TRANS ("obrazec_ddv_id_ddv") + "12345678"), nullptr);
        EXPECT_NE (form.find (TRANS ("obrazec_ddv_naziv") + "Vinarstvo Novak d.o.o."), nullptr);
    }
}

TEST_F (DDVObrazecTest, StatisticsRunOntoTheNextPageFollowedByTheClosingBlock)
{
    RecordingForm form ({}, statistics (60, 14), target);
    const auto [counted, drawn] = print (form);
    EXPECT_EQ (counted, 2);
    EXPECT_EQ (drawn, counted);
    EXPECT_EQ (target.newPages, 1);
    const auto* pay = form.find (form.toPay ({}));
    ASSERT_NE (pay, nullptr);
    EXPECT_EQ (pay->page, 1);
    EXPECT_EQ (form.find (TRANS ("obrazec_ddv_telefon"))->page, 1);
}

// The statistics end lower and lower on the first page, so that the closing block is cut at every
// step in turn: it goes on on the next page at the step that did not fit, never repeating one, and
// its signature lines keep to the right 70 mm wherever they land.
TEST_F (DDVObrazecTest, AClosingBlockCutByThePageEndGoesOnAtItsStep)
{
    const juce::String closing[] = { TRANS ("obrazec_ddv_resnicnost"), TRANS ("obrazec_ddv_podpis"),
                                     TRANS ("obrazec_ddv_odgovorna"), TRANS ("obrazec_ddv_kontaktna"),
                                     TRANS ("obrazec_ddv_telefon") };
    const juce::String signature[] = { TRANS ("obrazec_ddv_odgovorna"), TRANS ("obrazec_ddv_kontaktna"),
                                       TRANS ("obrazec_ddv_telefon") };
    const int column = target.mmToPoints (70.0);
    int cutBeforeSignature = 0, cutInSignature = 0;
    for (int rows = 1; rows < 160; ++rows)
    {
        harvesttest::PageTarget page;
        RecordingForm form ({}, statistics (rows, 4), page);
        const int counted = form.layout ({ 42, 42, 511, 758 }, page, nullptr, 0);
        const int drawn = form.layout ({ 42, 42, 511, 758 }, page, &page, counted);
        ASSERT_EQ (counted, drawn) << rows;
        ASSERT_LE (drawn, 2) << rows;
        std::vector<int> pages;
        for (const auto& t : closing)
        {
            const auto* p = form.find (t);
            ASSERT_NE (p, nullptr) << rows << " " << t;
            pages.push_back (p->page);
        }
        for (const auto& t : signature)
        {
            const auto* p = form.find (t);
            EXPECT_EQ (p->area.getWidth(), column) << rows;
            EXPECT_EQ (p->area.getRight(), 42 + 511) << rows;
        }
        if (pages.front() == 0 && pages[2] == 1 && pages[1] == 0)
            ++cutBeforeSignature;
        if (pages[2] == 0 && pages.back() == 1)
            ++cutInSignature;
    }
    EXPECT_GT (cutBeforeSignature, 0);
    EXPECT_GT (cutInSignature, 0);
}

TEST_F (DDVObrazecTest, APartThatFitsNoPageEndsThePrint)
{
    {
        vtest::LogCapture log;
        RecordingForm form ({}, statistics (3, 5000), target);
        EXPECT_EQ (form.layout ({ 42, 42, 511, 758 }, target, nullptr, 0), 0);
        EXPECT_TRUE (log.contains ("does not fit an empty page"));
    }
    {
        vtest::LogCapture log;
        harvesttest::PageTarget page;
        RecordingForm form ({}, statistics (0, 10), page);
        // A page too low for one line of the closing block.
        EXPECT_EQ (form.layout ({ 42, 42, 511, 30 }, page, &page, 0), 0);
        EXPECT_LT (page.newPages, 5);
    }
}
} // namespace
