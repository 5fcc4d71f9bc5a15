#include "warehouse/StockRows.h"

#include "db/RowAppender.h"

std::unique_ptr<StockRows> StockRows::of (std::unique_ptr<juce::XmlElement> tree)
{
    if (tree == nullptr || tree->getChildByName ("DATA") == nullptr || tree->getChildByName ("COLUMNS") == nullptr)
        return nullptr;
    return std::make_unique<StockRows> (std::move (tree));
}

juce::String StockRows::undoColumns (const juce::String& movement, const juce::String& amount, int scale)
{
    const juce::String factor (scale);
    const auto column = movement + "." + amount;
    const auto rounded = "CASE WHEN " + column + "<0 THEN -CAST(-" + column + "*" + factor + "+0.5 AS INTEGER) ELSE CAST(" + column + "*"
                         + factor + "+0.5 AS INTEGER) END";
    const auto direction = movement + ".smer";
    return "SUM(CASE " + direction + " WHEN 1 THEN -(" + rounded + ") WHEN 2 THEN " + rounded + " ELSE 0 END) AS undo,SUM(" + direction
           + " NOT IN (1,2)) AS odd";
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
    for (auto* row : data->getChildWithTagNameIterator ("ITEM"))
        if (kept++ >= limit)
            setDeleted (row, true);
    removeDeleted();
}
