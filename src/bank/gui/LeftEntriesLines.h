#pragma once
// The lines of the window of entries left to the person, apart from the window: the facts each
// line shows, what differs between a left entry and a booked one it resembles, the texts of a line
// written out only when it is painted or read, and the columns measured in the fonts the cells are
// drawn in, from the stored facts through the same writing.
#include "bank/Banka.h"
#include "core/DateTime.h"
#include "core/TextHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace left_entries
{
// On the list's light ground every text reads (a contrast of 4.5 or more); what differs is dark
// red on a light red ground, not a light red on the ground.
inline const juce::Colour kText (0xff1a1a1a);
inline const juce::Colour kBookedText (0xff3c3c3c);
inline const juce::Colour kHeaderText (0xff55585c);
inline const juce::Colour kDiffersText (0xff9b1c1c);
inline const juce::Colour kDiffersGround (0xffffdcd6);
inline const juce::Colour kChosenLine (0x301111ee);
inline const juce::Colour kRule (0x40000000);

/** The facts a line shows, one column each. */
enum Fact
{
    kind,           // empty for the left entry, "like the one booked on statement" for a booked one
    statement,
    statementDay,
    bookingDay,
    valueDay,
    amount,
    payer,
    account,
    reference,
    bankRefs,
    text,
    factCount
};
using Cells = std::array<juce::String, factCount>;

/** Days as every window shows them; a list of thousands of entries holds few days, each turned
    into its shown form once (the turn goes through the calendar, a long way for one day). The
    lines of one statement mostly share their few days: the last ones asked are at hand. */
struct Days
{
    using Known = std::pair<const juce::String, juce::String>;

    const juce::String& shown (const juce::String& stored)
    {
        for (const auto* at : recent)
            if (at != nullptr && at->first == stored)
                return at->second;
        auto [at, isNew] = known.try_emplace (stored);
        if (isNew)
            at->second = DateTime::shownDay (stored);
        recent[next++ % recent.size()] = &*at;
        return at->second;
    }
    std::map<juce::String, juce::String> known;
    std::array<const Known*, 4> recent {};
    size_t next = 0;
};

/** The facts a line shows, as stored: a left entry and a booked one alike. */
struct Facts
{
    const juce::String *statement, *statementDay, *bookingDay, *valueDay, *payer, *account, *reference, *acctSvcrRef, *ntryRef, *text;
    bool debit;
    vindoro::Amount amount;
};

/** A left entry's facts, and those of a booked one it resembles. */
Facts factsOf (const Banka::Suspect& s);
Facts factsOf (const Banka::Resembled& r);

/** What a line is. Its look comes from its kind (lookOf); measuring, painting and ticking take
    every line alike, so another kind of line is a value here, its look, and the lines of it
    made in linesOf. */
enum class Kind
{
    header,
    left,           // an entry left for the person, with its tick
    booked,         // a booked entry it resembles, under it
    statement       // a statement put to the person whole: one tick for all its entries
};

struct Look
{
    bool bold;
    juce::Colour colour;
};

Look lookOf (Kind k);

/** A line as the list keeps it: the entry it shows, named by its place, and what its look needs.
    Its texts are written out only when it is painted or read (Texts::of): ten thousand lines hold
    some hundred thousand texts, of which a screenful is shown. */
struct Line
{
    Kind kind = Kind::left;
    int entry = -1;             // the left entry the line shows, or the one a booked line resembles
    int resembled = -1;         // for a booked line, its place among the entry's resembled ones
    std::array<bool, factCount> marked {};
    int spanFrom = -1;          // a text that runs over the columns from this one on, in their place
    juce::String spanText;
    int spanWidth = 0;
    int tickFor = -1;           // the first left entry the line's tick books, -1 for none
    int tickLine = -1;          // the line whose tick Space turns from this line, -1 for none
};

/** The texts of the lines as they are shown, written from the entries when a line is painted or
    read; the header's are kept. */
struct Texts
{
    explicit Texts (const std::vector<Banka::Suspect>& l) : left (l), like (TRANS ("ImportBank_podobna").trim()), separator (decimalSeparator())
    {
        const auto names = juce::StringArray::fromTokens (TRANS ("ImportBank_glava"), "|", {});
        for (int f = statement; f < factCount; ++f)
            header[(size_t) f] = names[f - statement];
    }

    Facts factsOf (const Line& line) const
    {
        const auto& s = left[(size_t) line.entry];
        return line.resembled < 0 ? left_entries::factsOf (s) : left_entries::factsOf (s.resembles[(size_t) line.resembled]);
    }

    /** The texts of a line as they are shown. */
    Cells of (const Line& line);

    const std::vector<Banka::Suspect>& left;
    const juce::String like, separator;
    Cells header;
    Days days;
    int made = 0;               // lines whose texts were written out
};

/** Where the columns stand, measured in the fonts the cells are drawn in. */
struct Layout
{
    juce::Font plain, bold;
    int pad = 0, gap = 0, rowHeight = 0, tickSize = 0, tickWidth = 0, width = 0;
    std::array<int, factCount> x {}, columnWidth {};

    const juce::Font& fontOf (const Line& line, int fact) const
    {
        return lookOf (line.kind).bold || (fact >= 0 && line.marked[(size_t) fact]) ? bold : plain;
    }
    int widthOf (float textWidth) const { return (int) std::ceil (textWidth + kSlack) + 2 * pad; }
    int widthOf (const juce::Font& font, const juce::String& s) const { return widthOf (font.getStringWidthFloat (s)); }

    // A sum of the font's widths may differ from its measure of the whole text in the last
    // digits of a float: never by as much as this.
    static constexpr float kSlack = 0.01f;
};

/** The header's line. */
Line headerLine();

/** The lines of the left entries: each with the booked ones it resembles under it, a statement
    put to the person whole as one line. */
std::vector<Line> linesOf (const std::vector<Banka::Suspect>& left, Days& days);

/** Where the columns stand, every cell measured whole in the font it is drawn in. */
Layout layoutOf (std::vector<Line>& lines, const Line& header, Texts& texts);
} // namespace left_entries
