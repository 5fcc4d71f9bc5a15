/*
 * Turns the statistics columns of a table spec into measures, feeds them row by row and writes the
 * results as attributes of one XML element. initMeasures comes first, then addRow for the rows,
 * then writeStats; resetValues clears the figures for another run. Sums, averages and extremes
 * come from the rows, while ratios and differences are computed last from figures already in the
 * target. Sums of amount columns are kept both as an exact total and as a double, so a total that
 * overflows still has a figure to write.
 */
#include "widgets/StatCore.h"

#include "core/Log.h"

#include <stdexcept>

using vindoro::vlog;

namespace
{
// Decides whether a sum can be exact; a column the spec does not know counts as an ordinary
// number.
bool holdsAmounts (const TableColumnSpec& spec, const juce::String& column)
{
    const int index = spec.indexOfColumn (column);
    if (index < 0)
        return false;
    switch (spec.cellTypeAt (index))
    {
        case CellType::amount:
        case CellType::amountBlankZero:
        case CellType::amountDashZero:
        case CellType::amountTotal: return true;
        default: return false;
    }
}

// An Identifier's text is pooled, as XML attribute names are, so slotOf can recognise the flag by
// address alone.
const juce::Identifier& deletedFlag()
{
    static const juce::Identifier name ("deleted");
    return name;
}

const juce::Identifier& ignoredFlag()
{
    static const juce::Identifier name ("ign_stats");
    return name;
}

/** The sum so far plus `value`; an amount beyond the count leaves the exact total for the double. */
void addExactly (StatMeasure& m, vindoro::Amount value)
{
    // The flag stays set until resetValues: after one failed addition the exact total lacks a row,
    // so going on would give a wrong figure.
    if (m.overflowed)
        return;
    try
    {
        m.total += value;
    }
    catch (const std::overflow_error&)
    {
        m.overflowed = true;
    }
}
} // namespace

void StatCore::initMeasures (const TableColumnSpec& spec, juce::String& titleKey)
{
    // A spec without statistics leaves the earlier measures and titleKey as they were.
    if (spec.statColumns.isEmpty())
        return;
    measures.clear();
    // The remembered slots are indexes into the old measures and would point at the wrong ones.
    places.clear();

    for (int i = 0; i < spec.statColumns.size(); ++i)
    {
        const auto& text = spec.statColumns[i];
        vlog ("StatCore::initMeasures", "stats.name:" + text);
        const auto kind = spec.statKindAt (i);

        if (kind == StatKind::title)
        {
            titleKey = spec.prefix + "stats_" + text;
        }
        else if (kind == StatKind::dif || kind == StatKind::ratio)
        {
            // "margin:income:cost" gives margin = income - cost for a difference;
            // "share:part:whole:100" gives a ratio scaled by 100. Missing parts read as empty
            // text.
            const auto parts = juce::StringArray::fromTokens (text, ":", "");
            StatMeasure m;
            m.name = parts[0];
            m.kind = kind;
            vlog ("StatCore::initMeasures", "diff or ratio:stats.name:" + m.name);
            m.left = parts[1];
            m.right = parts[2];
            // A ratio shown as a percentage in its rows is scaled the same way in the total.
            if (kind == StatKind::ratio && parts[3].isNotEmpty())
                m.scale = parts[3].getDoubleValue();
            if (m.left.isEmpty() || m.right.isEmpty())
            {
                vlog ("StatCore::initMeasures", "ERROR: column name:" + m.name + " is S_ratio or S_dif  and need two arguments");
                continue;
            }
            m.id = m.name;
            measures.add (m);
        }
        else if (kind == StatKind::label || kind == StatKind::sum || kind == StatKind::avg || kind == StatKind::min
                 || kind == StatKind::max)
        {
            StatMeasure m;
            m.name = text;
            m.id = m.name;
            m.kind = kind;
            m.exact = kind == StatKind::sum && holdsAmounts (spec, text);
            measures.add (m);
        }
    }
    // A difference of two exact sums is exact too (the other composites stay ratios of doubles).
    for (auto& m : measures)
        if (m.kind == StatKind::dif)
            m.exact = hasStats (m.left) && hasStats (m.right) && getStats (m.left).exact && getStats (m.right).exact;
}

// Definitions and remembered places survive, so rows can be added again without initMeasures. The
// zero count makes the next value the first extreme.
void StatCore::resetValues()
{
    for (auto& m : measures)
    {
        m.sum = 0.0;
        m.total = {};
        m.overflowed = false;
        m.extreme = 0.0;
        m.count = 0;
    }
}

// Works in two passes: the first collects pointers to the cells that matter, the second adds them
// to the measures.
void StatCore::addRow (const juce::XmlElement* row)
{
    if (measures.isEmpty() || row == nullptr)
        return;

    // One walk over the row's attributes, each name matched by its pooled text's address: asking
    // the row for every measure by name compares texts along the whole row for each of them, which
    // cost more than the rest of a book of thousands of rows. The rows of one result share their
    // order of attributes, so a name's place is remembered by position.
    // The row's end is its first empty name: counting its attributes first walks it once more.
    cells.assign ((size_t) measures.size(), nullptr);
    for (int i = 0;; ++i)
    {
        const auto& attribute = row->getAttributeName (i);
        if (attribute.isEmpty())
            break;
        const auto* name = attribute.getCharPointer().getAddress();
        if ((size_t) i >= places.size())
            places.resize ((size_t) i + 1, { nullptr, kNoMeasure });
        auto& place = places[(size_t) i];
        // A differing name resolves the slot again, so a row with another attribute order is still
        // read correctly, only more slowly. New places start with a null name and are resolved the
        // same way.
        if (place.name != name)
            place = { name, slotOf (name) };
        if (place.slot == kNoMeasure)
            continue;
        if (place.slot == kFlag)
        {
            // No measure has been touched yet, so a flagged row leaves no partial sum even when
            // its flag follows the amounts.
            if (row->getBoolAttribute (attribute))
                return;
            continue;
        }
        cells[(size_t) place.slot] = &row->getAttributeValue (i);
    }

    for (int k = 0; k < measures.size(); ++k)
    {
        auto& m = measures.getReference (k);
        if (m.kind == StatKind::label || m.kind == StatKind::dif || m.kind == StatKind::ratio)
            continue;
        // A row without the column counts as 0: values of 10 and nothing average to 5.
        static const juce::String none;
        const auto& text = cells[(size_t) k] != nullptr ? *cells[(size_t) k] : none;
        if (m.exact)
        {
            const auto value = vindoro::Amount::fromColumn (text).value_or (vindoro::Amount());
            addExactly (m, value);
            // The double runs alongside from the first row, ready to stand in if the exact total
            // overflows later.
            m.sum += value.toDouble();
            ++m.count;
            continue;
        }
        const double value = text.getDoubleValue();
        switch (m.kind)
        {
            case StatKind::sum:
            case StatKind::avg:
                m.sum += value;
                ++m.count;
                break;
            case StatKind::min:
                // The first value is taken as it is; otherwise the starting 0 would win over
                // values such as 5 and 8.
                if (m.count == 0 || value < m.extreme) m.extreme = value;
                ++m.count;
                break;
            case StatKind::max:
                if (m.count == 0 || value > m.extreme) m.extreme = value;
                ++m.count;
                break;
            default:
                break;
        }
    }
}

// Compares addresses, not characters, so the name must come from the Identifier pool. Flags are
// tested before measures, and the first of two measures with one name gets the cell.
int StatCore::slotOf (const char* name) const
{
    if (name == deletedFlag().getCharPointer().getAddress() || name == ignoredFlag().getCharPointer().getAddress())
        return kFlag;
    for (int k = 0; k < measures.size(); ++k)
        if (measures.getReference (k).id.getCharPointer().getAddress() == name)
            return k;
    return kNoMeasure;
}

void StatCore::writeStats (juce::XmlElement& target)
{
    if (measures.isEmpty())
        return;

    // Composites wait until the plain figures are written, because they read their operands back
    // from the target.
    juce::Array<int> ratios, difs;
    for (int i = 0; i < measures.size(); ++i)
    {
        const auto& m = measures.getReference (i);
        switch (m.kind)
        {
            case StatKind::sum:
                if (m.exact && ! m.overflowed)
                    target.setAttribute (m.id, m.total.toSql());
                else
                    target.setAttribute (m.id, m.sum);
                break;
            case StatKind::avg: target.setAttribute (m.name, m.count == 0 ? 0.0 : m.sum / m.count); break;
            case StatKind::min:
            case StatKind::max: target.setAttribute (m.name, m.extreme); break;
            case StatKind::ratio: ratios.add (i); break;
            case StatKind::dif: difs.add (i); break;
            default: break;
        }
    }
    for (int i : ratios) updateRatio (i, target);
    for (int i : difs) updateDif (i, target);
}

StatMeasure& StatCore::getStats (const juce::String& name)
{
    for (auto& m : measures)
        if (m.name == name)
            return m;
    vlog ("StatCore::getStats", "FATAL ERROR");
    emptyMeasure = StatMeasure();
    return emptyMeasure;
}

int StatCore::getIndexOfStats (const juce::String& name) const
{
    for (int i = 0; i < measures.size(); ++i)
        if (measures.getReference (i).name == name)
            return i;
    vlog ("StatCore::getIndexOfStats", "FATAL ERROR");
    return -1;
}

// Logs nothing on a miss, so initMeasures can ask here before it calls getStats.
bool StatCore::hasStats (const juce::String& name) const
{
    for (const auto& m : measures)
        if (m.name == name)
            return true;
    return false;
}

bool StatCore::updateRatio (int index, juce::XmlElement& target)
{
    juce::Array<int> inProgress;
    updateComposite (index, target, StatKind::ratio, inProgress);
    return true;
}

bool StatCore::updateDif (int index, juce::XmlElement& target)
{
    juce::Array<int> inProgress;
    updateComposite (index, target, StatKind::dif, inProgress);
    return true;
}

// Brings composite operands up to date by recursion, then writes this measure. inProgress holds
// the path of measures being computed, which stops a circular definition from recursing for ever.
// False means that nothing was written for this measure.
bool StatCore::updateComposite (int index, juce::XmlElement& target, StatKind wantedKind, juce::Array<int>& inProgress)
{
    const juce::String method = wantedKind == StatKind::ratio ? "StatCore::updateRatio" : "StatCore::updateDif";
    if (! juce::isPositiveAndBelow (index, measures.size()))
    {
        vlog (method, "ERROR: wrong index:" + juce::String (index));
        return false;
    }
    const StatMeasure m = measures.getReference (index);
    if (m.kind != wantedKind || m.left.isEmpty() || m.right.isEmpty())
        return true;
    if (inProgress.contains (index))
    {
        vlog (method, "ERROR: measure " + m.name + " refers back to itself through its operands");
        return false;
    }
    inProgress.add (index);

    // Operands that are composites themselves (of either kind) are brought up to date first.
    auto bringUpToDate = [&] (const juce::String& operand, const char* which) -> bool
    {
        const int i = getIndexOfStats (operand);
        if (i < 0)
        {
            vlog (method, juce::String ("ERROR: probably typo of ") + which + " name:" + operand);
            return false;
        }
        const auto k = measures.getReference (i).kind;
        if (k == StatKind::ratio || k == StatKind::dif)
        {
            if (inProgress.contains (i))
            {
                vlog (method, "ERROR: measure " + m.name + " refers back to itself through " + operand);
                return false;
            }
            // The operand's own kind is passed on, so a ratio may be built on a difference and the
            // other way round.
            return updateComposite (i, target, k, inProgress);
        }
        return true;
    };

    // A failed left operand skips the right one, and the target keeps whatever it held under this
    // name.
    const bool computed = bringUpToDate (m.left, "arg1") && bringUpToDate (m.right, "arg2");
    if (computed)
    {
        const double a = target.getStringAttribute (m.left).getDoubleValue();
        const double b = target.getStringAttribute (m.right).getDoubleValue();
        const auto exactLeft = vindoro::Amount::fromColumn (target.getStringAttribute (m.left));
        const auto exactRight = vindoro::Amount::fromColumn (target.getStringAttribute (m.right));
        // With 30 and 120 and a scale of 100 this writes 25; a zero divisor writes 0.
        if (wantedKind == StatKind::ratio)
            target.setAttribute (m.name, b == 0.0 ? 0.0 : a / b * m.scale);
        else if (m.exact && exactLeft.has_value() && exactRight.has_value() && ! getStats (m.left).overflowed
                 && ! getStats (m.right).overflowed)
        {
            try
            {
                target.setAttribute (m.name, (*exactLeft - *exactRight).toSql());
            }
            catch (const std::overflow_error&)
            {
                target.setAttribute (m.name, a - b);
            }
        }
        else
            target.setAttribute (m.name, a - b);
    }
    // Only the current path counts as circular, so an operand used by two branches can be computed
    // again.
    inProgress.removeFirstMatchingValue (index);
    return computed;
}
