/*
 * Accepts a fetched tree only if it has both rows and columns, and then lets the undo append rows,
 * number movement dates and cut the list. Rows can be added singly or through an appender that
 * places them when it finishes.
 */
#include "warehouse/StockRows.h"

#include "db/RowAppender.h"
#include "db/RowCursor.h"

std::unique_ptr<StockRows> StockRows::of (std::unique_ptr<juce::XmlElement> tree)
{
    if (tree == nullptr || tree->getChildByName ("DATA") == nullptr || tree->getChildByName ("COLUMNS") == nullptr)
        return nullptr;
    return std::make_unique<StockRows> (std::move (tree));
}

std::int64_t StockRows::scaledAmount (double amount, int scale)
{
    // Casting drops the fraction, so the half is added to the positive size and the sign put back:
    // -0.25 at scale 10 gives -3.
    return amount < 0 ? -(std::int64_t) (-amount * scale + 0.5) : (std::int64_t) (amount * scale + 0.5);
}

void StockRows::MovementDates::at (const vindoro::RowCursor& cursor, std::int64_t gid, int column)
{
    // The number test lets the first row through even if its entry is 0, the starting value.
    if (dateNumber > 0 && gid == entry)
        return;
    entry = gid;
    auto entryDate = cursor.row().text (column);
    if (dateNumber == 0 || entryDate != current)
    {
        current = std::move (entryDate);
        ++dateNumber;
    }
}

juce::XmlElement* StockRows::appendRow()
{
    if (data == nullptr)
        return nullptr;
    auto* row = data->createNewChildElement ("ITEM");
    ++numRows;
    return row;
}

juce::XmlElement* StockRows::appendCopy (vindoro::RowAppender& appender, const juce::XmlElement& source)
{
    // Names are collected at the first copy and reused.
    if (columnNames.isEmpty() && getColumns() != nullptr)
        for (auto* column : getColumns()->getChildWithTagNameIterator ("COLUMN"))
            columnNames.add (column->getStringAttribute ("name"));
    ++numRows;
    auto* row = appender.append ("ITEM");
    for (const auto& name : columnNames)
        row->setAttribute (name, source.getStringAttribute (name));
    return row;
}

void StockRows::keepFirst (int limit)
{
    if (limit < 0 || data == nullptr)
        return;
    int kept = 0;
    // Rows are only marked during the walk and removed after it.
    for (auto* row : data->getChildWithTagNameIterator ("ITEM"))
        if (kept++ >= limit)
            setDeleted (row, true);
    removeDeleted();
}
