#include "reports/FadnVinoWalk.h"

#include "reports/FadnVinoFacts.h"

#include <algorithm>
#include <array>

using vindoro::Litres;

namespace
{
// The row attributes written: names made once, as a name made from text is looked up in the
// process's pool under its lock.
namespace attribute
{
const juce::Identifier oznaka ("oznaka"), vrstavina ("vrstavina"), posoda ("posoda"), hramba ("hramba"), rowNumber ("_rownumber_");
// The litres columns of a row, in the order of FadnVinoWalk::Row::Column.
const juce::Identifier litresColumns[] { "zacetno", "pridelano", "prodano", "predelava", "kalo", "koncno" };
} // namespace attribute
} // namespace

std::vector<juce::XmlElement*> FadnVinoWalk::writeRows (const Rows& rows)
{
    // The copies first, while every entry's row still holds what the query gave it.
    std::vector<juce::XmlElement*> written (rows.size(), nullptr);
    size_t k = 0;
    for (const auto& row : rows)
    {
        if (row.copy && ! row.deleted)
            written[k] = new juce::XmlElement (*row.entry);
        ++k;
    }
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
    k = 0;
    for (const auto& row : rows)
    {
        auto* out = row.copy ? written[k] : row.entry;
        ++k;
        if (row.deleted)
        {
            if (! row.copy)
                delete row.entry;
            continue;
        }
        out->setAttribute (attribute::rowNumber, row.number);
        if (row.described)
            out->setAttribute (attribute::oznaka, row.oznaka);
        if (row.coloured)
        {
            if (row.vrstavina >= 0 && row.vrstavina < (int) std::size (colours))
                out->setAttribute (attribute::vrstavina, colours[row.vrstavina]);
            else
                out->setAttribute (attribute::vrstavina, row.vrstavina);
        }
        for (int c = 0; c < Row::columns; ++c)
            if ((row.written & (1u << c)) != 0)
                out->setAttribute (attribute::litresColumns[c], litresText (c, row.litres[(size_t) c]));
        // A column the query has not is added at the end, in the order it was first written.
        if (row.hasHramba && row.hrambaFirst)
            out->setAttribute (attribute::hramba, row.hramba);
        if (row.hasPosoda)
            out->setAttribute (attribute::posoda, row.posoda);
        if (row.hasHramba && ! row.hrambaFirst)
            out->setAttribute (attribute::hramba, row.hramba);
        written[k - 1] = out;
    }
    written.erase (std::remove (written.begin(), written.end(), nullptr), written.end());
    return written;
}
