/*
 * Converts table cells both ways by the column's type: textForValue makes the shown text and its
 * alignment from the stored value, and decode makes the stored text from what was typed. A few
 * types go through rules that registerRule puts into one shared map, and text passes unchanged
 * where no rule is set. Refusal is reported through decode's flag and not by an empty result,
 * because clearing a date also gives an empty text.
 */
#include "widgets/CellFormat.h"

#include "core/Amount.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"

#include <initializer_list>
#include <map>

using vindoro::vlog;

namespace
{
const auto kLeft = juce::Justification::centredLeft;
const auto kRight = juce::Justification::centredRight;
const auto kCentre = juce::Justification::centred;

bool readsAsYes (const juce::String& value)
{
    // Only the first character after leading blanks counts, so "true", "Yes" and "1" all read as
    // yes; an empty text gives a null character and reads as no.
    const auto c = value.trimStart()[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

// Leading digits of a value as a whole number (0 when none), as the kind codes are read.
int leadingInt (const juce::String& value) { return value.getIntValue(); }

// The map is a local static, so it exists by the first registration whatever the start-up order of
// other files. It has no lock, so registering must not overlap with lookups on another thread.
std::map<CellType, CellFormat::Rule>& registeredRules()
{
    static std::map<CellType, CellFormat::Rule> rules;
    return rules;
}

juce::String shownByRule (CellType type, const juce::String& value)
{
    const auto& rules = registeredRules();
    const auto it = rules.find (type);
    // A rule may fill in just one direction; an empty function object is skipped here, as calling
    // it would throw.
    return it != rules.end() && it->second.shown ? it->second.shown (value) : value;
}

juce::String storedByRule (CellType type, const juce::String& typed)
{
    const auto& rules = registeredRules();
    const auto it = rules.find (type);
    return it != rules.end() && it->second.stored ? it->second.stored (typed) : typed;
}

// A typed day, month and year made only of digits that name a real day (no 31 February), so
// that a mistyped date is refused rather than moved to another day.
bool isCalendarDate (const juce::String& typed)
{
    // Each separator ends a part, so two in a row leave an empty one: "1--5-2024" gives four parts
    // and is refused.
    const auto parts = juce::StringArray::fromTokens (typed.trim(), "-.,:;/_*+ ", "");
    if (parts.size() != 3)
        return false;
    for (const auto& p : parts)
        if (p.isEmpty() || ! p.containsOnly ("0123456789"))
            return false;
    const int day = parts[0].getIntValue(), month = parts[1].getIntValue(), year = parts[2].getIntValue();
    if (month < 1 || month > 12 || day < 1)
        return false;
    // juce::Time rolls an impossible day forward, so reading the fields back exposes it: 31-2-2023
    // becomes 3 March, and 3 is not 31.
    const juce::Time t (year, month - 1, day, 12, 0, 0, 0, true);
    return t.getDayOfMonth() == day && t.getMonth() == month - 1 && t.getYear() == year;
}

// Whether `name` stands in `text` as a word of its own (case aside): "belo vino" names "belo",
// while the Slovenian "morda" (maybe) does not name "da" (yes).
bool namesAsWord (const juce::String& text, const juce::String& name)
{
    const auto lowerText = text.toLowerCase(), lowerName = name.toLowerCase();
    // The search goes on after a hit inside a longer word: in "morda da" the "da" at 3 follows a
    // letter and fails, the one at 6 passes.
    for (int at = lowerText.indexOf (lowerName); at >= 0; at = lowerText.indexOf (at + 1, lowerName))
    {
        const int end = at + lowerName.length();
        const bool startsWord = at == 0 || ! juce::CharacterFunctions::isLetterOrDigit (lowerText[at - 1]);
        const bool endsWord = end >= lowerText.length() || ! juce::CharacterFunctions::isLetterOrDigit (lowerText[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Which of the texts a typed value names: the one it equals, else the only one it holds as a
// word; -1 when it names none or more than one, so a slip never flips a yes into a no.
int namedChoice (const juce::String& typed, std::initializer_list<juce::String> names)
{
    const auto text = typed.trim();
    int index = 0, contained = -1, containedCount = 0;
    for (const auto& name : names)
    {
        const auto n = name.trim();
        if (n.isNotEmpty())
        {
            // Equality wins at once, even over an earlier name already found as a word: with the
            // names "a" and "a b", typing "a b" gives 1.
            if (text.equalsIgnoreCase (n))
                return index;
            if (namesAsWord (text, n))
            {
                contained = index;
                ++containedCount;
            }
        }
        // Empty names are counted too, so the result remains the position in the caller's list.
        ++index;
    }
    return containedCount == 1 ? contained : -1;
}

// The pattern itself is translated, so each language can set its own order of day, month and year.
juce::String shownDate (const juce::Time& t) { return t.formatted (TRANS ("%Y-%m-%d")); }

juce::String dateText (const juce::String& value)
{
    if (! DateTime::isValidText (value))
        return "-";
    // The fields are cut at fixed positions, as in "2024-03-05": 0 to 3, 5 to 6 and 8 to 9. The
    // month is lowered by one below because juce::Time counts from 0.
    const int year = value.substring (0, 4).getIntValue();
    const int month = value.substring (5, 7).getIntValue();
    const int day = value.substring (8, 10).getIntValue();
    return shownDate (juce::Time (year, month - 1, day, 12, 0, 0, 0, true));
}

juce::String eightDigitDateText (const juce::String& value)
{
    // Splits the digits day first: "05032024" becomes "05 03 2024", which is then checked before
    // it is parsed.
    const auto text = value.substring (0, 2) + " " + value.substring (2, 4) + " " + value.substring (4, 8);
    if (! DateTime::isValidFormattedText (text, "D:M:Y"))
        return "-";
    DateTime date;
    date.setFromFormattedText (text, "D:M:Y");
    return shownDate (date.time);
}
} // namespace

namespace CellFormat
{
void registerRule (CellType type, Rule rule)
{
    // A second rule for the same type replaces the first as a whole, both directions together.
    registeredRules()[type] = std::move (rule);
}

// Goes by the column type alone and never looks at a cell's content.
bool holdsNumbers (CellType type)
{
    switch (type)
    {
        case CellType::amount:
        case CellType::amountBlankZero:
        case CellType::amountDashZero:
        case CellType::amountTotal:
        case CellType::quantity:
        case CellType::number:
        case CellType::numberCentred:
        case CellType::quantityCentred:
        case CellType::wholeRight:
        case CellType::wholeCentred:
        case CellType::wholeLeft: return true;
        default: return false;
    }
}

// With an invalid spec the value comes back as it is, centred. An unknown column gives an empty
// text and leaves justification untouched, so the caller should set it beforehand.
juce::String textForValue (const TableColumnSpec& spec, const juce::String& columnName, const juce::String& value,
                           juce::Justification& justification)
{
    if (! spec.valid)
    {
        justification = kCentre;
        return value;
    }
    const int index = spec.indexOfColumn (columnName);
    if (index < 0)
        return {};

    const auto type = spec.cellTypeAt (index);
    // Multiplying first keeps the half: a width of 25 gives 75 / 2 = 37 characters, where 3 / 2
    // alone would be 1. Only multiLine uses it.
    const int limit = spec.widthAt (index) * 3 / 2;
    // Text that does not start with a number reads as 0, so an empty amount is blank or a dash in
    // the two zero-hiding types.
    const double number = value.getDoubleValue();

    switch (type)
    {
        case CellType::iban: justification = kCentre; return shownByRule (type, value);
        case CellType::documentKind:
        case CellType::itemKind: justification = kLeft; return shownByRule (type, value);
        case CellType::text:
        case CellType::longText: justification = kLeft; return value;
        case CellType::translated: justification = kLeft; return juce::translate (value);
        case CellType::multiLine:
        {
            justification = kLeft;
            // Line breaks are dropped, not replaced by a space, and the length is measured
            // afterwards. The three dots come on top of the limit.
            auto text = value.removeCharacters ("\r\n");
            if (text.length() > limit)
                text = text.substring (0, limit) + "...";
            return text;
        }
        case CellType::textRight: justification = kRight; return value;
        case CellType::amount:
        case CellType::amountTotal: justification = kRight; return formatDecimal2 (number);
        // Compares with exact zero, before any rounding, so 0.001 still goes to formatDecimal2 and
        // is not left blank.
        case CellType::amountBlankZero: justification = kRight; return number == 0.0 ? juce::String() : formatDecimal2 (number);
        case CellType::amountDashZero: justification = kRight; return number == 0.0 ? juce::String ("-") : formatDecimal2 (number);
        case CellType::quantity: justification = kRight; return formatDecimal (number, 4);
        case CellType::number:
        case CellType::numberCentred: justification = kCentre; return formatDecimal2 (number);
        case CellType::quantityCentred: justification = kCentre; return formatDecimal (number, 4);
        case CellType::wholeRight: justification = kRight; return formatFloor (number);
        case CellType::wholeCentred: justification = kCentre; return formatFloor (number);
        case CellType::wholeLeft: justification = kLeft; return formatFloor (number);
        case CellType::date:
        case CellType::dateEdited: justification = kCentre; return dateText (value);
        case CellType::date8: justification = kCentre; return eightDigitDateText (value);
        case CellType::yesNo: justification = kCentre; return readsAsYes (value) ? TRANS ("bool_true") : TRANS ("bool_false");
        case CellType::wineColour:
        {
            justification = kCentre;
            const int colour = leadingInt (value);
            // A value without leading digits reads as 0 and shows the first text; a code other
            // than 0 or 1 shows nothing.
            return colour == 0 ? TRANS ("rdecevino") : colour == 1 ? TRANS ("belovino") : juce::String();
        }
        case CellType::none:
        default: justification = kCentre; return value;
    }
}

bool isNumberText (const juce::String& text)
{
    // The local decimal sign becomes a point. Where it is a comma, "12,50" passes as "12.50", but
    // "1.234,50" ends up with two points and is refused.
    const auto t = text.replace (TRANS ("decimalna_vejica"), ".").trim();
    auto p = t.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;
    int digits = 0, points = 0;
    for (; ! p.isEmpty(); ++p)
    {
        if (*p >= '0' && *p <= '9') ++digits;
        else if (*p == '.' && ++points == 1) continue;
        else return false;
    }
    // A sign or a point alone is no number, while "5." and ".5" are.
    return digits > 0;
}

// Callers must look at decoded before storing the result, since a refused text also comes back
// empty. A column that cannot be found returns the typed text with decoded true.
juce::String decode (const TableColumnSpec& spec, const juce::String& columnName, const juce::String& typed, bool& decoded)
{
    decoded = true;
    const int index = spec.valid ? spec.indexOfColumn (columnName) : -1;
    if (index < 0)
        return typed;

    switch (const auto type = spec.cellTypeAt (index))
    {
        case CellType::documentKind:
            vlog ("PregledBaze::decodeTextForCell", "ERROR: to ni se narejeno");
            return storedByRule (type, typed);
        case CellType::iban:
        case CellType::itemKind: return storedByRule (type, typed);
        case CellType::amount: case CellType::amountBlankZero: case CellType::amountDashZero: case CellType::amountTotal:
        {
            // Money goes from the typed text to the stored text by the typed-text rule, no double between.
            const auto amount = isNumberText (typed) ? vindoro::Amount::fromTypedText (typed) : std::nullopt;
            // Refused either by isNumberText, which runs first, or by the amount parser itself.
            decoded = amount.has_value();
            return decoded ? amount->toSql() : juce::String();
        }
        case CellType::number: case CellType::numberCentred:
            decoded = isNumberText (typed);
            // Stored with exactly two decimals, where the quantity types below keep four.
            return decoded ? juce::String (parseDecimal2 (typed), 2) : juce::String();
        case CellType::quantity: case CellType::quantityCentred:
            decoded = isNumberText (typed);
            return decoded ? juce::String (parseDecimal4 (typed), 4) : juce::String();
        case CellType::wholeRight: case CellType::wholeCentred: case CellType::wholeLeft:
            decoded = isNumberText (typed);
            return decoded ? formatFloor (parseDecimalFloor (typed)) : juce::String();
        case CellType::dateEdited:
        {
            // An empty text clears the date; a text that is no date is refused, never stored as "".
            if (typed.trim().isEmpty())
                return {};
            // Both checks must pass before parsing: one for the form of the text, the other for a
            // day that exists.
            decoded = DateTime::isValidFormattedText (typed, "DD-MM-YYYY") && isCalendarDate (typed);
            if (! decoded)
                return {};
            DateTime date;
            date.setFromFormattedText (typed, "DD-MM-YYYY");
            const auto& t = date.time;
            // Rebuilt from year, month and day so that the stored clock part is 00:00:00 whatever
            // time the parsed date carries.
            const juce::Time midnight (t.getYear(), t.getMonth(), t.getDayOfMonth(), 0, 0, 0, 0, true);
            // This pattern is not translated, unlike the one in shownDate, so the stored text is
            // the same in every language.
            return midnight.formatted ("%Y-%m-%d %H:%M:%S");
        }
        case CellType::yesNo:
        {
            // The order of the names is the stored code: false is 0 and true is 1, which
            // readsAsYes reads back.
            const int named = namedChoice (typed, { TRANS ("bool_false"), TRANS ("bool_true") });
            decoded = named >= 0;
            return decoded ? juce::String (named) : juce::String();
        }
        case CellType::wineColour:
        {
            // The positions must match the codes that textForValue shows: 0 for the first text, 1
            // for the second.
            const int named = namedChoice (typed, { TRANS ("rdecevino"), TRANS ("belovino") });
            decoded = named >= 0;
            return decoded ? juce::String (named) : juce::String();
        }
        // Types without a case of their own keep the typed text as it is, with decoded still true.
        default: return typed;
    }
}
} // namespace CellFormat
