#include "bank/gui/LeftEntriesLines.h"

#include "frame/LookAndFeel_Vindor.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <cmath>

namespace left_entries
{
juce::String bankRefsOf (const juce::String& acctSvcrRef, const juce::String& ntryRef)
{
    return acctSvcrRef + (acctSvcrRef.isNotEmpty() && ntryRef.isNotEmpty() ? " / " : "") + ntryRef;
}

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
        if (s.dropped)
        {
            // A row the bank's corrected statement no longer lists: the correction said over the
            // columns, the row itself under it, with nothing to tell it from.
            own.spanFrom = statementDay + 1;
            own.spanText = s.wholeText;
        }
        lines.push_back (std::move (own));
        const auto ownFacts = factsOf (s);
        for (size_t r = 0; r < s.resembles.size(); ++r)
        {
            Line booked;
            booked.kind = Kind::booked;
            booked.entry = (int) i;
            booked.resembled = (int) r;
            if (! s.dropped)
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
} // namespace left_entries
