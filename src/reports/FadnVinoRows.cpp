#include "reports/FadnVinoWalk.h"

#include "db/RowShape.h"
#include "reports/FadnVinoFacts.h"

#include <algorithm>
#include <array>
#include <unordered_map>

using vindoro::Litres;

namespace
{
// The row attributes written: names made once, as a name made from text is looked up in the
// process's pool under its lock.
namespace attribute
{
const juce::Identifier row ("ITEM"), oznaka ("oznaka"), vrstavina ("vrstavina"), posoda ("posoda"), hramba ("hramba"),
    rowNumber ("_rownumber_");
// The litres columns of a row, in the order of FadnVinoWalk::Row::Column.
const juce::Identifier litresColumns[] { "zacetno", "pridelano", "prodano", "predelava", "kalo", "koncno" };
} // namespace attribute

int columnNamed (const std::vector<juce::Identifier>& names, const juce::Identifier& name)
{
    const auto found = std::find (names.begin(), names.end(), name);
    return found != names.end() ? (int) (found - names.begin()) : -1;
}

/** A row's cells written through the shape, or, for a column the query has not, appended to the
    built row in the order written. */
struct WrittenCell
{
    int column;
    const juce::Identifier* name;
};
} // namespace

std::vector<juce::XmlElement*> FadnVinoWalk::writeRows (const Rows& rows) const
{
    const auto& entries = facts->queried;
    const auto& names = entries.names;
    const size_t width = names.size();
    vindoro::RowShape shape (attribute::row, names);
    // The cells every row shares are set once; an entry's own ones when its rows begin.
    std::vector<size_t> own;
    for (size_t c = 0; c < width; ++c)
        if (entries.own[c] >= 0)
            own.push_back (c);
        else
            shape.set (c, entries.cell (0, (int) c));
    const WrittenCell number { columnNamed (names, attribute::rowNumber), &attribute::rowNumber },
        oznaka { columnNamed (names, attribute::oznaka), &attribute::oznaka },
        vrstavina { columnNamed (names, attribute::vrstavina), &attribute::vrstavina };
    std::array<WrittenCell, Row::columns> litresCells;
    for (int c = 0; c < Row::columns; ++c)
        litresCells[(size_t) c] = { columnNamed (names, attribute::litresColumns[c]), &attribute::litresColumns[c] };

    // A column often shows the litres of the row before (a vessel's stock after one entry is its
    // stock before the next), and the colours are three: such texts are shared, not made again.
    struct LastText
    {
        Litres value;
        juce::String text;
    };
    std::array<LastText, Row::columns> lastLitres;
    const auto litresText = [&lastLitres] (int column, Litres value) -> const juce::String& {
        auto& last = lastLitres[(size_t) column];
        if (last.text.isEmpty() || last.value != value)
            last = { value, value.toSql() };
        return last.text;
    };
    const juce::String colours[] { "0", "1", "2" };
    // A year's rows name a few hundred vessels and storage entries: each id's text is made once.
    std::unordered_map<int, juce::String> posodaTexts, hrambaTexts;
    const auto idText = [] (std::unordered_map<int, juce::String>& texts, int id) -> const juce::String& {
        auto [found, added] = texts.try_emplace (id);
        if (added)
            found->second = juce::String (id);
        return found->second;
    };

    std::vector<juce::XmlElement*> written;
    written.reserve (rows.size());
    std::vector<std::pair<const juce::Identifier*, juce::String>> appended;
    std::uint32_t shaped = 0;
    bool anyShaped = false;
    for (const auto& row : rows)
    {
        if (row.deleted)
            continue;
        // The rows of one entry come together: its cells are set once, and each row sets the
        // cells the walk writes, from what it wrote or from the entry's.
        if (! anyShaped || row.entry != shaped)
        {
            for (const size_t c : own)
                shape.set (c, entries.cell (row.entry, (int) c));
            shaped = row.entry;
            anyShaped = true;
        }
        appended.clear();
        const auto write = [&] (const WrittenCell& cell, bool wrote, const juce::String& value) {
            if (cell.column >= 0)
                shape.set ((size_t) cell.column, wrote ? value : entries.cell (row.entry, cell.column));
            else if (wrote)
                appended.emplace_back (cell.name, value);
        };
        write (number, true, juce::String (row.number));
        write (oznaka, row.described, row.described ? row.oznaka : juce::String());
        if (row.coloured && row.vrstavina >= 0 && row.vrstavina < (int) std::size (colours))
            write (vrstavina, true, colours[row.vrstavina]);
        else
            write (vrstavina, row.coloured, row.coloured ? juce::String (row.vrstavina) : juce::String());
        for (int c = 0; c < Row::columns; ++c)
        {
            const bool wrote = (row.written & (1u << c)) != 0;
            write (litresCells[(size_t) c], wrote, wrote ? litresText (c, row.litres[(size_t) c]) : juce::String());
        }
        auto* out = shape.newRow();
        for (const auto& [name, value] : appended)
            out->setAttribute (*name, value);
        // A column the query has not is added at the end, in the order it was first written.
        if (row.hasHramba && row.hrambaFirst)
            out->setAttribute (attribute::hramba, idText (hrambaTexts, row.hramba));
        if (row.hasPosoda)
            out->setAttribute (attribute::posoda, idText (posodaTexts, row.posoda));
        if (row.hasHramba && ! row.hrambaFirst)
            out->setAttribute (attribute::hramba, idText (hrambaTexts, row.hramba));
        written.push_back (out);
    }
    return written;
}
