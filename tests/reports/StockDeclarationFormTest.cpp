// The wine stock declaration's tables and form without a database: the home table built from
// grouped rows, the form's geometry on a 511-point area, an empty table, a home table running on
// over pages, and a section that fits no page.
#include "reports/HarvestFormParts.h"
#include "reports/PrijavaZalogObrazec.h"

#include <gtest/gtest.h>

using namespace stockdeclaration;

namespace
{
// Puts the form's prefix before the name and looks it up in the current language, so expected
// texts come from the same table as the drawn ones. A key without a translation comes back
// unchanged.
juce::String key (const char* name)
{
    return juce::translate (juce::String ("porocilo_prijavazalogvina_") + name);
}

// The litres go in as text, so the decimals a test writes reach the table exactly as written,
// "9.25" as well as "40".
std::unique_ptr<juce::XmlElement> row (const char* trg, int classId, int year, const juce::String& colour, const char* litres)
{
    auto r = std::make_unique<juce::XmlElement> ("ITEM");
    r->setAttribute ("trg", trg);
    r->setAttribute ("kakovostid", classId);
    r->setAttribute ("leto", year);
    r->setAttribute ("barva", colour);
    r->setAttribute ("volumen", litres);
    return r;
}

// Owns the elements that build() passes on as raw pointers. Tests chain calls on a temporary, so
// the elements are gone by the next statement while the Table is still in use.
struct Rows
{
    // Can be called repeatedly, since it leaves the rows as they are. Without a list the log lines
    // are dropped.
    Table build (juce::StringArray* logged = nullptr) const
    {
        std::vector<const juce::XmlElement*> pointers;
        for (auto& r : rows)
            pointers.push_back (r.get());
        // The two colour words are fixed here and must match the words given to add(); a row with
        // another word is logged and left out.
        return buildTable (pointers, "belo", juce::String::fromUTF8 ("rdeče"), [logged] (const juce::String& l) { if (logged) logged->add (l); });
    }
    Rows& add (const char* trg, int classId, int year, const juce::String& colour, const char* litres)
    {
        rows.push_back (row (trg, classId, year, colour, litres));
        return *this;
    }
    std::vector<std::unique_ptr<juce::XmlElement>> rows;
};

// The page counts from 0, being the number of page breaks at the time of the call.
struct Placed
{
    juce::String text;
    juce::Rectangle<int> area;
    int page;
};

// Stands between the layout and the real drawing: text() and frame() pass each call on to the base
// class and note it while drawing() is true. A pass that just measures therefore leaves no
// entries.
class RecordingForm : public PrijavaZalogObrazec
{
public:
    RecordingForm (Table t, harvesttest::PageTarget& page) : PrijavaZalogObrazec (std::move (t), "Naslov"), target (page) {}

    bool text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j, bool fitted) override
    {
        // Copied before the base call because the area is a non-const reference which that call
        // may change.
        const Placed p { t, area, target.newPages };
        const bool ok = PrijavaZalogObrazec::text (area, t, j, fitted);
        // Text the base class reports as not placed is left out, so a test counts what really
        // reached a page.
        if (ok && drawing())
            placed.push_back (p);
        return ok;
    }
    void frame (juce::Rectangle<int> cell) override
    {
        if (drawing())
            frames.push_back ({ {}, cell, target.newPages });
        PrijavaZalogObrazec::frame (cell);
    }
    // Matches the whole text, so "0,00" does not find "belo 0,00 l". The pointers lead into the
    // placed vector and are valid until the next recorded text; they keep the drawing order.
    std::vector<const Placed*> all (const juce::String& t) const
    {
        std::vector<const Placed*> out;
        for (const auto& p : placed)
            if (p.text == t)
                out.push_back (&p);
        return out;
    }

    // Must be the same target that layout() receives, or the recorded page numbers would stand
    // still.
    harvesttest::PageTarget& target;
    std::vector<Placed> placed;
    std::vector<Placed> frames;
};

class StockForm : public ::testing::Test
{
protected:
    harvesttest::FormTexts texts;
    harvesttest::PageTarget target;
};
} // namespace

TEST (StockDeclarationTable, HomeClassesVintagesAndColours)
{
    juce::StringArray logged;
    const auto t = Rows()
                       .add ("SI", 2, 2022, "belo", "100.5")
                       .add ("SI", 2, 2022, juce::String::fromUTF8 ("rdeče"), "40")    // the other colour of the vintage: same row
                       .add ("SI", 2, 2020, juce::String::fromUTF8 ("rdeče"), "7")
                       .add ("SI", 2, 2022, "belo", "9.25")   // a second grade of class 2: added, not overwritten
                       .add ("SI", 3, 2021, "belo", "500")    // class 3 is no column of the form
                       .add ("SI", 4, 2019, "", "11")         // no colour: logged, left out
                       .add ("SI", 0, 2023, juce::String::fromUTF8 ("rdeče"), "50")
                       .build (&logged);
    // Vintages keep the order in which the rows bring them, which is why 2022 stands before 2020.
    // The class 2 rows land in home[0], class 4 in home[1], class 1 in home[2] and class 0 in
    // home[3].
    EXPECT_EQ (t.home[0].vintages, (std::vector<int> { 2022, 2020 }));
    // 100.5 and 9.25 come from two separate rows of class 2, 2022.
    EXPECT_EQ (t.home[0].white[0].toSql(), "109.75");
    EXPECT_EQ (t.home[0].red[0].toSql(), "40.00");
    // The 2020 row brought red wine alone, yet white gets a zero, so both colour lists stay
    // parallel to the vintages.
    EXPECT_EQ (t.home[0].white[1].toSql(), "0.00");
    EXPECT_EQ (t.home[0].red[1].toSql(), "7.00");
    EXPECT_TRUE (t.home[1].vintages.empty());
    EXPECT_TRUE (t.home[2].vintages.empty());
    EXPECT_EQ (t.home[3].vintages, (std::vector<int> { 2023 }));
    // The height of the longest column and not the sum: two vintages in home[0] beside one in
    // home[3] share two rows.
    EXPECT_EQ (t.rowCount, 2);
    // Rows count from 0 in the log, so the sixth row is 5, and its empty colour leaves nothing
    // after the colon.
    EXPECT_TRUE (logged.contains ("ERROR in row:5 nepoznana barva:")) << logged.joinIntoString ("\n");
}

TEST (StockDeclarationTable, ForeignStockByOrigin)
{
    juce::StringArray logged;
    const auto t = Rows()
                       .add ("EU", 0, 0, "belo", "12")
                       .add ("EU", 0, 0, juce::String::fromUTF8 ("rdeče"), "8.5")
                       .add ("izven EU", 0, 0, "belo", "3")
                       .add ("izven EU", 0, 0, juce::String::fromUTF8 ("rdeče"), "4")
                       .add ("HR", 0, 0, "belo", "99")        // no origin the form knows
                       .add ("EU", 0, 0, "rose", "1")
                       .build (&logged);
    // Class 0 fills the fourth column alone, index 3, as it does for home wine.
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE (t.euWhite[(size_t) j].isZero() && t.euRed[(size_t) j].isZero()) << j;
    EXPECT_EQ (t.euWhite[3].toSql(), "12.00");
    EXPECT_EQ (t.euRed[3].toSql(), "8.50");
    EXPECT_EQ (t.outsideWhite.toSql(), "3.00");
    EXPECT_EQ (t.outsideRed.toSql(), "4.00");
    // Foreign stock has its own lines and adds no row to the home table.
    EXPECT_EQ (t.rowCount, 0);
    EXPECT_TRUE (logged.contains ("ERROR in row:4 nepoznani trg:HR")) << logged.joinIntoString ("\n");
    EXPECT_TRUE (logged.contains ("ERROR in row:5 nepoznana barva:rose")) << logged.joinIntoString ("\n");
}

TEST_F (StockForm, GeometryOfA511PointArea)
{
    // A quarter of 511 is 127.75; less the vintage cell of 52 that leaves 75.75 for two colours,
    // and half of it cut to whole points is 37.
    const auto g = PrijavaZalogObrazec::geometry (511);
    EXPECT_DOUBLE_EQ (g.q, 127.75);
    EXPECT_EQ (g.y, 52);
    EXPECT_DOUBLE_EQ (g.x, 75.75);
    EXPECT_EQ (g.wd, 37);
    EXPECT_EQ (g.e, 63);

    RecordingForm form (Rows().add ("SI", 2, 2022, "belo", "10").add ("SI", 1, 2021, juce::String::fromUTF8 ("rdeče"), "5").build(), target);
    const auto area = target.getPageArea (true);
    ASSERT_EQ (form.layout (area, target, &target, 1), 1);
    // A home row: per class a vintage, a white and a red cell of whole points, 12 points high.
    const auto vintage = form.all ("2022");
    ASSERT_EQ (vintage.size(), 1u);
    std::vector<int> widths;
    // Text sits one point inside its cell, so a frame of the same row starts one point above the
    // text. Classes without stock are framed too, which gives four times three cells.
    for (const auto& f : form.frames)
        if (f.area.getY() == vintage[0]->area.getY() - 1 && f.area.getHeight() == 12)
            widths.push_back (f.area.getWidth());
    EXPECT_EQ (widths, (std::vector<int> { 52, 37, 38, 52, 37, 38, 52, 37, 38, 52, 37, 38 }));
    // Litres with the language's separator, white left of red; class 1 is the third column.
    ASSERT_EQ (form.all ("10,00").size(), 1u);
    EXPECT_EQ (form.all ("10,00")[0]->area.getX(), area.getX() + 52 + 1);
    ASSERT_EQ (form.all ("5,00").size(), 1u);
    // A class takes 52 + 37 + 38 = 127 points, so the third starts at 254. Its red cell follows
    // the vintage and white cells, and the text one point further, at 344.
    EXPECT_EQ (form.all ("5,00")[0]->area.getX(), area.getX() + 2 * 127 + 52 + 37 + 1);
}

TEST_F (StockForm, AnEmptyTablePrintsItsHeadersAndNoRows)
{
    RecordingForm form (Table {}, target);
    EXPECT_EQ (form.layout (target.getPageArea (true), target, &target, 1), 1);
    EXPECT_EQ (target.newPages, 0);
    EXPECT_EQ (form.all (key ("kakovostno")).size(), 1u);
    EXPECT_EQ (form.all (key ("leto")).size(), 4u);
    EXPECT_EQ (form.all (key ("EU_brez")).size(), 1u);
    // Four classes with a white and a red cell make eight. The line for wine from outside the EU
    // is one text with label and unit, so it does not match.
    EXPECT_EQ (form.all ("0,00").size(), 8u);   // the EU row only
    EXPECT_EQ (form.all (key ("belo") + " 0,00 l").size(), 1u);
    for (const char* product : { "Most", "Zgoscen", "Rekti" })
        EXPECT_EQ (form.all (key (product) + "            0 l").size(), 1u) << product;
    EXPECT_EQ (form.all (TRANS ("Print_PageNumber_footer") + " 1/1").size(), 1u);
    EXPECT_EQ (form.all ("Naslov").size(), 1u);
}

TEST_F (StockForm, ALongHomeTableRunsOnWithoutRepeatingItsHeader)
{
    Rows rows;
    for (int year = 1950; year < 2030; ++year)
        rows.add ("SI", 2, year, "belo", "1");
    rows.add ("EU", 0, 0, juce::String::fromUTF8 ("rdeče"), "33").add ("izven EU", 0, 0, "belo", "12");
    const auto area = target.getPageArea (true);

    // A separate target for the counting pass, without a drawing target and with the total still
    // unknown (-1). Its result becomes the "/2" of the footers in the drawing pass.
    harvesttest::PageTarget counting;
    const int counted = PrijavaZalogObrazec (rows.build(), "Naslov").layout (area, counting, nullptr, -1);
    EXPECT_EQ (counting.newPages, 0);
    RecordingForm form (rows.build(), target);
    const int drawn = form.layout (area, target, &target, counted);
    EXPECT_EQ (drawn, counted);
    EXPECT_EQ (drawn, 2);
    // One break for two pages: layout() counts pages, the target counts the changes between them.
    EXPECT_EQ (target.newPages, 1);

    // The heading stands once in each of the four classes; a repeated header would give eight.
    ASSERT_EQ (form.all (key ("kolicina")).size(), 4u);   // the header once, on the first page
    EXPECT_EQ (form.all (key ("kolicina"))[0]->page, 0);
    ASSERT_EQ (form.all ("2029").size(), 1u);
    EXPECT_EQ (form.all ("2029")[0]->page, 1);
    for (int p = 1; p <= 2; ++p)
    {
        const auto number = form.all (TRANS ("Print_PageNumber_footer") + " " + juce::String (p) + "/2");
        ASSERT_EQ (number.size(), 1u) << p;
        EXPECT_EQ (number[0]->page, p - 1);
    }
    // Every vintage once, in order, and each page's rows below its top.
    int previousPage = 0;
    for (int year = 1950; year < 2030; ++year)
    {
        const auto at = form.all (juce::String (year));
        ASSERT_EQ (at.size(), 1u) << year;
        EXPECT_GE (at[0]->page, previousPage);
        previousPage = at[0]->page;
    }
    EXPECT_EQ (form.all ("33,00").size(), 1u);
    EXPECT_EQ (form.all (key ("belo") + " 12,00 l").size(), 1u);
}

TEST_F (StockForm, ASectionThatFitsNoPageEndsTheRunWithoutPages)
{
    vtest::LogCapture log;
    const juce::Rectangle<int> shortPage (42, 42, 511, 30);
    RecordingForm form (Rows().add ("SI", 2, 2022, "belo", "10").build(), target);
    // Even an empty table takes one page, so 0 cannot be mistaken for a page count.
    EXPECT_EQ (form.layout (shortPage, target, &target, 1), 0);
    // The limit catches a layout that keeps asking for a new page because the section fits none of
    // them.
    EXPECT_LT (target.newPages, 5);
    EXPECT_TRUE (log.contains ("does not fit an empty page"));
}
