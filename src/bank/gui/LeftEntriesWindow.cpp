#include "bank/gui/LeftEntriesWindow.h"

#include "core/DateTime.h"
#include "core/MyExceptions.h"
#include "core/TextHelpers.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace left_entries
{
// The alert window is at most this share of the screen wide, and its own parts this share of it;
// the list takes at most this share of the screen's height, so the window's text and OK fit beside it.
constexpr float kAlertShare = 0.7f, kPartShare = 0.8f, kHeightShare = 0.5f;
constexpr int kLeastHeight = 120;
// On the list's light ground every text reads (a contrast of 4.5 or more); what differs is dark
// red on a light red ground, not a light red on the ground.
const juce::Colour kText (0xff1a1a1a);
const juce::Colour kBookedText (0xff3c3c3c);
const juce::Colour kHeaderText (0xff55585c);
const juce::Colour kDiffersText (0xff9b1c1c);
const juce::Colour kDiffersGround (0xffffdcd6);
const juce::Colour kChosenLine (0x301111ee);
const juce::Colour kRule (0x40000000);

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

juce::String bankRefsOf (const juce::String& acctSvcrRef, const juce::String& ntryRef)
{
    return acctSvcrRef + (acctSvcrRef.isNotEmpty() && ntryRef.isNotEmpty() ? " / " : "") + ntryRef;
}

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

Facts factsOf (const Banka::Suspect& s)
{
    const auto& i = s.item;
    return { &s.statement, &s.statementDay, &i.bookingDay, i.valueDay.isNotEmpty() ? &i.valueDay : &i.day, &i.trIme, &i.counterparty, &i.ref, &i.acctSvcrRef,
             &i.ntryRef, &i.opis, i.debit, i.amount };
}

Facts factsOf (const Banka::Resembled& r)
{
    return { &r.statement, &r.statementDay, &r.bookingDay, r.valueDay.isNotEmpty() ? &r.valueDay : &r.day, &r.payer, &r.account, &r.ref, &r.acctSvcrRef,
             &r.ntryRef, &r.text, r.debit, r.amount };
}

bool hasWhiteSpace (const juce::String& s)
{
    for (auto p = s.getCharPointer(); ! p.isEmpty();)
        if (juce::CharacterFunctions::isWhitespace (p.getAndAdvance()))
            return true;
    return false;
}

/** The facts of a booked entry that tell it from the left one, as written: a name or text in
    another form (capitals, no diacritics) may be the very reason the entry was left. A fact the
    booked row does not know (it was booked before its facts were kept) tells nothing. The texts
    are compared as shown, each written out only where the stored ones differ and may still show
    alike. */
std::array<bool, factCount> differences (const Facts& left, const Facts& booked, const Banka::Resembled& r, Days& days)
{
    std::array<bool, factCount> out {};
    if (r.knowsDays)
    {
        out[bookingDay] = days.shown (*left.bookingDay) != days.shown (*booked.bookingDay);
        out[valueDay] = days.shown (*left.valueDay) != days.shown (*booked.valueDay);
    }
    out[payer] = *left.payer != *booked.payer;
    // Grouped by four, two accounts without blanks show alike only when they are alike.
    out[account] = r.knowsCounterparty && *left.account != *booked.account
                   && ((! hasWhiteSpace (*left.account) && ! hasWhiteSpace (*booked.account)) || groupByFour (*left.account) != groupByFour (*booked.account));
    out[reference] = *left.reference != *booked.reference;
    out[bankRefs] = (*left.acctSvcrRef != *booked.acctSvcrRef || *left.ntryRef != *booked.ntryRef)
                    && bankRefsOf (*left.acctSvcrRef, *left.ntryRef) != bankRefsOf (*booked.acctSvcrRef, *booked.ntryRef);
    out[text] = *left.text != *booked.text;
    return out;
}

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

Look lookOf (Kind k)
{
    switch (k)
    {
        case Kind::header: return { true, kHeaderText };
        case Kind::booked: return { false, kBookedText };
        case Kind::left:
        case Kind::statement: break;
    }
    return { true, kText };
}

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

Line headerLine()
{
    Line line;
    line.kind = Kind::header;
    return line;
}

std::vector<Line> linesOf (const std::vector<Banka::Suspect>& left, Days& days)
{
    std::vector<Line> lines;
    lines.reserve (left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto& s = left[i];
        if (s.wholeStatement)
        {
            // One line for the whole statement, at its first entry.
            if (i > 0 && left[i - 1].wholeStatement && left[i - 1].outcome == s.outcome)
                continue;
            Line line;
            line.kind = Kind::statement;
            line.entry = (int) i;
            line.spanFrom = statementDay + 1;
            line.spanText = s.wholeText.isNotEmpty() ? s.wholeText
                                                     : juce::String (s.entries) + " " + TRANS ("ImportBank_postavk") + ", " + TRANS ("ImportBank_morda")
                                                           + s.storedStatement + " " + DateTime::shownDay (s.storedDay) + " (" + TRANS ("ImportBank_enakih")
                                                           + juce::String (s.inEveryFact) + ", " + TRANS ("ImportBank_podobnih") + juce::String (s.inPart) + ")";
            line.tickFor = (int) i;
            line.tickLine = (int) lines.size();
            lines.push_back (std::move (line));
            continue;
        }
        const auto ownAt = lines.size();
        Line own;
        own.entry = (int) i;
        own.tickFor = (int) i;
        own.tickLine = (int) ownAt;
        lines.push_back (std::move (own));
        const auto ownFacts = factsOf (s);
        for (size_t r = 0; r < s.resembles.size(); ++r)
        {
            Line booked;
            booked.kind = Kind::booked;
            booked.entry = (int) i;
            booked.resembled = (int) r;
            booked.marked = differences (ownFacts, factsOf (s.resembles[r]), s.resembles[r], days);
            booked.tickLine = (int) ownAt;
            for (size_t f = 0; f < factCount; ++f)
                lines[ownAt].marked[f] = lines[ownAt].marked[f] || booked.marked[f];
            lines.push_back (std::move (booked));
        }
    }
    return lines;
}

/** Widths of texts in one font, summed from the font's own measure of each character and of
    each pair of characters side by side (the font may kern a pair closer or wider): the cells of
    thousands of lines hold few distinct characters and pairs, so each text costs a lookup per
    character, where the font's measure of a whole text searches its kerning for every one. */
class TextWidths
{
public:
    explicit TextWidths (const juce::Font& f) : font (f), slotOf ((size_t) kLatin, -1), slotWidths ((size_t) (kSlots * kSlots), kUnknown) {}

    /** What `c` adds to a text after `before` (0 at the text's start). */
    float next (juce::juce_wchar before, juce::juce_wchar c) { return before != 0 ? pair (before, c) : single (c); }

    /** The font's own measure of a whole text, to confirm the sums by. */
    float exactly (const juce::String& text) const { return font.getStringWidthFloat (text); }

private:
    // Characters below kLatin (the Latin letters with the Slovenian ones) get a slot each as they
    // come, the first kSlots of them a place in a small table of pairs; the rest are looked up.
    static constexpr juce::juce_wchar kLatin = 0x180;
    static constexpr int kSlots = 128;
    static constexpr float kUnknown = -1.0e9f;

    int slot (juce::juce_wchar c)
    {
        if (c >= kLatin)
            return -1;
        auto& s = slotOf[(size_t) c];
        if (s < 0 && used < kSlots)
            s = (short) used++;
        return s;
    }

    float single (juce::juce_wchar c)
    {
        auto [at, isNew] = singles.try_emplace (c, 0.0f);
        if (isNew)
            at->second = font.getStringWidthFloat (juce::String::charToString (c));
        return at->second;
    }

    /** What `c` adds after `before`: its own width and the pair's kerning. */
    float pair (juce::juce_wchar before, juce::juce_wchar c)
    {
        const int a = slot (before), b = slot (c);
        float& at = a >= 0 && b >= 0 ? slotWidths[(size_t) (a * kSlots + b)]
                                     : otherPairs.try_emplace (((juce::uint64) before << 32) | c, kUnknown).first->second;
        if (at == kUnknown)
            at = font.getStringWidthFloat (juce::String::charToString (before) + juce::String::charToString (c)) - single (before);
        return at;
    }

    juce::Font font;
    std::vector<short> slotOf;
    int used = 0;
    std::vector<float> slotWidths;
    std::map<juce::juce_wchar, float> singles;
    std::map<juce::uint64, float> otherPairs;
};

/** One cell's text measured as its characters come, from the facts as stored: the characters are
    kept (to tell one text from another) but no text is made. */
struct Run
{
    void start (TextWidths& w)
    {
        widths = &w;
        width = 0.0f;
        chars.clear();
    }

    void add (juce::juce_wchar c)
    {
        width += widths->next (chars.empty() ? 0 : chars.back(), c);
        chars.push_back (c);
    }

    void add (const juce::String& s)
    {
        for (auto p = s.getCharPointer(); ! p.isEmpty();)
            add (p.getAndAdvance());
    }

    TextWidths* widths = nullptr;
    float width = 0.0f;
    std::vector<juce::juce_wchar> chars;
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

/** The widest texts of a column by their summed widths, each written out and measured whole by
    the font to confirm the sum: the column is as wide as the wider of the two. */
struct Widest
{
    static constexpr size_t kConfirmed = 3;

    void note (const Run& run, int line)
    {
        most = juce::jmax (most, run.width);
        for (auto& c : candidates)
            if (c.sum == run.width && c.chars == run.chars)
                return;
        if (candidates.size() < kConfirmed)
            candidates.push_back ({ run.width, run.chars, line, run.widths });
        else if (auto least = std::min_element (candidates.begin(), candidates.end(), [] (auto& a, auto& b) { return a.sum < b.sum; });
                 least->sum < run.width)
        {
            // In the room of the one it replaces: amounts in rising order replace one at every line.
            least->sum = run.width;
            least->chars.assign (run.chars.begin(), run.chars.end());
            least->line = line;
            least->widths = run.widths;
        }
    }

    struct Candidate
    {
        float sum;
        std::vector<juce::juce_wchar> chars;
        int line;               // -1 for the header
        TextWidths* widths;
    };
    float most = 0.0f;
    std::vector<Candidate> candidates;
};

/** Writes the text of one fact of a line as it is shown into `out`, which takes characters and
    texts (add): the one writing makes a cell's text to be painted and measures it without making
    it, so a column is measured in the very characters it shows. */
template <typename Out>
void write (Out& out, const Line& line, int fact, Texts& texts)
{
    if (line.kind == Kind::header)
        return out.add (texts.header[(size_t) fact]);
    const auto f = texts.factsOf (line);
    switch (fact)
    {
        case kind:
            if (line.kind == Kind::booked)
                out.add (texts.like);
            return;
        case statement: return out.add (*f.statement);
        case statementDay: return out.add (texts.days.shown (*f.statementDay));
        case bookingDay: return out.add (texts.days.shown (*f.bookingDay));
        case valueDay: return out.add (texts.days.shown (*f.valueDay));
        case amount:
        {
            // A debit with its sign; the digits as the amount writes them, with the language's separator.
            if (f.debit)
                out.add ('-');
            if (texts.separator.length() != 1)
                return out.add (f.amount.toText());
            char digits[vindoro::Amount::kSqlChars];
            f.amount.toSqlChars (digits);
            for (const char* p = digits; *p != 0; ++p)
                out.add (*p == '.' ? texts.separator[0] : (juce::juce_wchar) (unsigned char) *p);
            return;
        }
        case payer: return out.add (*f.payer);
        case account:
        {
            // Grouped by four as every window shows an account: a blank after every four characters.
            if (hasWhiteSpace (*f.account))
                return out.add (groupByFour (*f.account));
            int n = 0;
            for (auto p = f.account->getCharPointer(); ! p.isEmpty(); ++n)
            {
                if (n > 0 && n % 4 == 0)
                    out.add (' ');
                out.add (p.getAndAdvance());
            }
            return;
        }
        case reference: return out.add (*f.reference);
        case bankRefs:
            out.add (*f.acctSvcrRef);
            if (f.acctSvcrRef->isNotEmpty() && f.ntryRef->isNotEmpty())
            {
                out.add (' ');
                out.add ('/');
                out.add (' ');
            }
            return out.add (*f.ntryRef);
        case text: return out.add (*f.text);
        default: return;
    }
}

/** A cell's text as it is written. */
struct Written
{
    void add (juce::juce_wchar c) { text += c; }
    void add (const juce::String& s) { text += s; }
    juce::String text;
};

Cells Texts::of (const Line& line)
{
    if (line.kind == Kind::header)
        return header;
    ++made;
    Cells cells;
    for (int f = 0; f < factCount; ++f)
    {
        Written out;
        write (out, line, f, *this);
        cells[(size_t) f] = std::move (out.text);
    }
    return cells;
}

Layout layoutOf (std::vector<Line>& lines, const Line& header, Texts& texts)
{
    Layout l;
    // The program's own font, as every label of the program draws it.
    l.plain = getScaledFont (1.0f).withStyle (juce::Font::plain);
    l.bold = l.plain.boldened();
    const float h = l.plain.getHeight();
    l.pad = juce::roundToInt (h * 0.25f);
    l.gap = juce::roundToInt (h * 0.5f);
    l.rowHeight = (int) std::ceil (h * 1.4f);
    l.tickSize = juce::roundToInt (h * 0.9f);
    l.tickWidth = juce::jmax (l.tickSize + 2 * l.pad, l.widthOf (l.fontOf (header, -1), TRANS ("ImportBank_knjizi")));
    TextWidths plainWidths (l.plain), boldWidths (l.bold);
    const auto widthsOf = [&] (const juce::Font& font) -> TextWidths& { return &font == &l.bold ? boldWidths : plainWidths; };
    std::array<Widest, factCount> widest;
    Run run;
    const auto measureLine = [&] (const Line& line, int at)
    {
        for (int f = 0; f < factCount && (line.spanFrom < 0 || f < line.spanFrom); ++f)
        {
            run.start (widthsOf (l.fontOf (line, f)));
            write (run, line, f, texts);
            if (! run.chars.empty())
                widest[(size_t) f].note (run, at);
        }
    };
    measureLine (header, -1);
    for (size_t i = 0; i < lines.size(); ++i)
        measureLine (lines[i], (int) i);
    int x = l.tickWidth + l.gap;
    for (size_t f = 0; f < factCount; ++f)
    {
        if (! widest[f].candidates.empty())
        {
            float w = widest[f].most;
            for (const auto& c : widest[f].candidates)
                w = juce::jmax (w, c.widths->exactly (texts.of (c.line < 0 ? header : lines[(size_t) c.line])[f]));
            l.columnWidth[f] = l.widthOf (w);
        }
        l.x[f] = x;
        if (l.columnWidth[f] > 0)
            x += l.columnWidth[f] + l.gap;
    }
    l.width = x;
    for (auto& line : lines)
        if (line.spanFrom >= 0)
        {
            // One line per statement put whole: few, each measured by the font itself.
            line.spanWidth = l.widthOf (l.fontOf (line, -1), line.spanText);
            l.width = juce::jmax (l.width, l.x[(size_t) line.spanFrom] + line.spanWidth + l.gap);
        }
    return l;
}

/** The list's header, painted in the columns of the lines; the list moves it sideways with them. */
class Header : public juce::Component
{
public:
    explicit Header (std::function<void (juce::Graphics&)> paintIt) : paintHeader (std::move (paintIt)) {}
    void paint (juce::Graphics& g) override { paintHeader (g); }

private:
    std::function<void (juce::Graphics&)> paintHeader;
};

/** The lines: the arrows move between them (the list's own keys), Space turns the tick of the line
    chosen (or of the left entry a booked line belongs to), Return goes on to the window's OK. */
class Lines : public juce::ListBox
{
public:
    Lines (juce::ListBoxModel& m, std::function<void (int)> toggleIt) : juce::ListBox ({}, &m), toggle (std::move (toggleIt)) {}

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::spaceKey)
        {
            toggle (getSelectedRow());
            return true;
        }
        if (key.isKeyCode (juce::KeyPress::returnKey))
            return false;
        return juce::ListBox::keyPressed (key);
    }

private:
    std::function<void (int)> toggle;
};

/** The lines, their layout and ticks, and the list box that shows them. */
struct ListModel : juce::ListBoxModel
{
    explicit ListModel (const std::vector<Banka::Suspect>& left)
        : suspects (left),
          texts (left),
          lines (linesOf (left, texts.days)),
          layout (layoutOf (lines, header, texts)),
          ticked (lines.size(), false),
          list (*this, [this] (int line) { toggle (line); })
    {
    }

    int getNumRows() override { return (int) lines.size(); }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (row < 0 || row >= (int) lines.size())
            return;
        const auto& line = lines[(size_t) row];
        if (selected)
        {
            g.setColour (kChosenLine);
            g.fillRect (0, 0, width, height);
        }
        if (line.kind != Kind::booked && row > 0)
        {
            // A rule above each left entry and statement: a booked line belongs to the one above it.
            g.setColour (kRule);
            g.fillRect (0, 0, width, 1);
        }
        if (line.tickFor >= 0)
        {
            const auto box = tickBox().toFloat();
            list.getLookAndFeel().drawTickBox (g, list, box.getX(), box.getY(), box.getWidth(), box.getHeight(), ticked[(size_t) row], true, false, false);
        }
        paintCells (g, line, texts.of (line));
    }

    void listBoxItemClicked (int row, const juce::MouseEvent& e) override
    {
        if (e.x < layout.tickWidth && row >= 0 && row < (int) lines.size() && lines[(size_t) row].tickFor >= 0)
            toggle (row);
    }

    juce::String getNameForRow (int row) override
    {
        juce::StringArray shown;
        for (const auto& cell : cellsOf (row))
            shown.add (cell.text);
        return shown.joinIntoString (" ");
    }

    void toggle (int row)
    {
        if (row < 0 || row >= (int) lines.size())
            return;
        const auto at = lines[(size_t) row].tickLine;
        if (at < 0)
            return;
        ticked[(size_t) at] = ! ticked[(size_t) at];
        list.repaintRow (at);
    }

    juce::Rectangle<int> tickBox() const
    {
        return { layout.pad, (layout.rowHeight - layout.tickSize) / 2, layout.tickSize, layout.tickSize };
    }

    const Line& lineAt (int row) const { return row < 0 ? header : lines[(size_t) row]; }

    std::vector<LeftEntriesWindow::List::Cell> cellsOf (int row)
    {
        std::vector<LeftEntriesWindow::List::Cell> cells;
        if (row >= (int) lines.size())
            return cells;
        const auto& line = lineAt (row);
        const auto shown = texts.of (line);
        if (row < 0)
            cells.push_back ({ TRANS ("ImportBank_knjizi"), { 0, 0, layout.tickWidth, layout.rowHeight }, false });
        for (int f = 0; f < factCount; ++f)
        {
            if (line.spanFrom >= 0 && f >= line.spanFrom)
            {
                const auto x = layout.x[(size_t) line.spanFrom];
                cells.push_back ({ line.spanText, { x, 0, line.spanWidth, layout.rowHeight }, false });
                break;
            }
            if (shown[(size_t) f].isNotEmpty())
                cells.push_back ({ shown[(size_t) f], { layout.x[(size_t) f], 0, layout.columnWidth[(size_t) f], layout.rowHeight }, line.marked[(size_t) f] });
        }
        return cells;
    }

    void paintCells (juce::Graphics& g, const Line& line, const Cells& shown) const
    {
        const auto clip = g.getClipBounds();
        const auto paintCell = [&] (const juce::String& cellText, juce::Rectangle<int> area, int fact)
        {
            if (! area.intersects (clip))
                return;
            const bool marked = fact >= 0 && line.marked[(size_t) fact];
            if (marked)
            {
                // What tells the booked entry from the left one: the reason it was left.
                g.setColour (kDiffersGround);
                g.fillRect (area.reduced (0, 1));
            }
            g.setColour (marked ? kDiffersText : lookOf (line.kind).colour);
            g.setFont (layout.fontOf (line, fact));
            g.drawText (cellText, area.reduced (layout.pad, 0), fact == amount ? juce::Justification::centredRight : juce::Justification::centredLeft,
                        false);
        };
        if (line.kind == Kind::header)
            paintCell (TRANS ("ImportBank_knjizi"), { 0, 0, layout.tickWidth, layout.rowHeight }, -1);
        for (int f = 0; f < factCount; ++f)
        {
            if (line.spanFrom >= 0 && f >= line.spanFrom)
            {
                paintCell (line.spanText, { layout.x[(size_t) line.spanFrom], 0, line.spanWidth, layout.rowHeight }, -1);
                break;
            }
            if (shown[(size_t) f].isNotEmpty())
                paintCell (shown[(size_t) f], { layout.x[(size_t) f], 0, layout.columnWidth[(size_t) f], layout.rowHeight }, f);
        }
    }

    const std::vector<Banka::Suspect>& suspects;
    Texts texts;
    std::vector<Line> lines;        // as made, with their spans measured
    const Line header = headerLine();
    const Layout layout;
    std::vector<bool> ticked;       // per line
    Lines list;
};
} // namespace left_entries

struct LeftEntriesWindow::List::Model : left_entries::ListModel
{
    using ListModel::ListModel;
};

LeftEntriesWindow::List::List (const std::vector<Banka::Suspect>& left, int mostWidth, int mostHeight) : model (std::make_unique<Model> (left))
{
    auto& list = model->list;
    const auto& layout = model->layout;
    list.setRowHeight (layout.rowHeight);
    list.setMinimumContentWidth (layout.width);
    list.setMultipleSelectionEnabled (false);
    // The window's keyboard goes to the lines when it opens, before its OK.
    list.setExplicitFocusOrder (1);
    auto header = std::make_unique<left_entries::Header> ([this] (juce::Graphics& g) { model->paintCells (g, model->header, model->texts.header); });
    header->setSize (layout.width, layout.rowHeight);
    list.setHeaderComponent (std::move (header));
    addAndMakeVisible (list);
    const int scrollBar = list.getViewport()->getScrollBarThickness();
    const int width = juce::jmin (layout.width + scrollBar + 2, mostWidth);
    const int height = juce::jmin (layout.rowHeight * (getNumLines() + 1) + (width < layout.width ? scrollBar : 0) + 2,
                                   juce::jmax (left_entries::kLeastHeight, mostHeight));
    setSize (width, height);
}

LeftEntriesWindow::List::~List() = default;

void LeftEntriesWindow::List::resized() { model->list.setBounds (getLocalBounds()); }

int LeftEntriesWindow::List::getNumLines() const { return (int) model->lines.size(); }

int LeftEntriesWindow::List::linesMade() const { return model->texts.made; }

std::vector<LeftEntriesWindow::List::Cell> LeftEntriesWindow::List::cellsOf (int line) const { return model->cellsOf (line); }

int LeftEntriesWindow::List::lineOf (int index) const
{
    for (size_t l = 0; l < model->lines.size(); ++l)
        if (model->lines[l].tickFor == index)
            return (int) l;
    return -1;
}

juce::Rectangle<int> LeftEntriesWindow::List::showTick (int line)
{
    if (line < 0 || line >= getNumLines() || model->lines[(size_t) line].tickFor < 0)
        return {};
    auto& list = model->list;
    list.scrollToEnsureRowIsOnscreen (line);
    auto* view = list.getViewport();
    view->setViewPosition (0, view->getViewPositionY());
    const auto row = list.getRowPosition (line, true);
    return model->tickBox().translated (row.getX(), row.getY()) + list.getPosition();
}

std::vector<bool> LeftEntriesWindow::List::chosen() const
{
    const auto& suspects = model->suspects;
    std::vector<bool> out (suspects.size(), false);
    for (size_t l = 0; l < model->lines.size(); ++l)
    {
        const auto first = model->lines[l].tickFor;
        if (first < 0 || ! model->ticked[l])
            continue;
        const auto& s = suspects[(size_t) first];
        for (auto i = (size_t) first; i < suspects.size() && (i == (size_t) first || (s.wholeStatement && suspects[i].wholeStatement && suspects[i].outcome == s.outcome));
             ++i)
            out[i] = true;
    }
    return out;
}

juce::ListBox& LeftEntriesWindow::List::getListBox() { return model->list; }

namespace left_entries
{
/** Books the chosen entries on a worker behind a progress window: the window goes on painting
    while the booking's transaction runs. It cannot be cancelled halfway: the booking is one
    transaction, written whole or not at all. */
class Booking : public juce::ThreadWithProgressWindow
{
public:
    Booking (StatementImport::Result& r, std::vector<bool> chosen, juce::Component* owner)
        : juce::ThreadWithProgressWindow (TRANS ("ImportBank"), true, false, -1, {}, owner), result (r), book (std::move (chosen))
    {
        setStatusMessage (TRANS ("ImportBank_knjizim"));
    }

    void run() override
    {
        try
        {
            StatementImport::settle (result, book);
        }
        catch (const myexceptions::myException& e)
        {
            failure = e.what();
        }
    }

    void threadComplete (bool) override {}

    juce::String failure;       // the exception's text, translated on the message thread

private:
    StatementImport::Result& result;
    const std::vector<bool> book;
};
} // namespace left_entries

std::vector<bool> LeftEntriesWindow::ask (const std::vector<Banka::Suspect>& left, juce::Component* owner)
{
    if (left.empty())
        return {};
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto screen = display != nullptr ? display->userArea : juce::Rectangle<int> (1024, 768);
    using namespace left_entries;
    List list (left, (int) ((float) screen.getWidth() * kAlertShare * kPartShare) - 8, (int) ((float) screen.getHeight() * kHeightShare));
    juce::AlertWindow window (TRANS ("ImportBank"), TRANS ("ImportBank_podobne") + "\n" + TRANS ("ImportBank_razlike"), juce::MessageBoxIconType::QuestionIcon,
                              owner);
    window.addCustomComponent (&list);
    window.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    // The keys go to the lines from the start, the first one chosen: Space ticks it at once.
    auto& lines = list.getListBox();
    lines.selectRow (0);
    juce::MessageManager::callAsync ([lines = juce::Component::SafePointer<juce::Component> (&lines)] {
        if (lines != nullptr && lines->isShowing())
            lines->grabKeyboardFocus();
    });
    if (window.runModalLoop() != 1)
        return std::vector<bool> (left.size(), false);
    return list.chosen();
}

void LeftEntriesWindow::settle (StatementImport::Result& result, juce::Component* owner)
{
    if (result.suspects.empty())
        return;
    // Nothing the facts could not decide is booked without the person's word.
    auto book = ask (result.suspects, owner);
    left_entries::Booking booking (result, std::move (book), owner);
    vindoro::runProgressWindow (booking);
    if (booking.failure.isNotEmpty())
        showMessageOK (vindoro::kIconWarning, TRANS ("ImportBank"), myexceptions::myException::translateMessage (booking.failure), owner);
}
