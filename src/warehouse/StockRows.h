#pragma once
// The rows of a stock computed for a past moment (the article stock, and the wine stock of the
// reports): the present stock, to which undoing the later movements adds back what has no row
// now, cut to the report's row limit once it is whole. Made by the stock model's reload, owned by
// the model (or whoever takes its result). Both movement tables read direction 1 as in and 2 as out.
#include "db/SQLtoXml.h"

#include <cstdint>
#include <memory>

namespace vindoro
{
class RowAppender;
class RowCursor;
}

class StockRows : public SQLtoXml
{
public:
    using SQLtoXml::SQLtoXml;

    /** The fetched tree as rows when it holds rows and their columns; else null, for the caller to log. */
    static std::unique_ptr<StockRows> of (std::unique_ptr<juce::XmlElement> tree);

    /** A movement's amount in units of 1/`scale`, rounded half away from zero from the double the
        column holds, as each movement is rounded before the undo of a past date sums them. */
    static std::int64_t scaledAmount (double amount, int scale);

    /** The dates of movements a cursor reads in booking order (by date, then entry): an entry's
        date is read once, at its first movement, and each new date gets the next number, so the
        undo finds the newest date of what it sums by comparing numbers, not texts, per movement. */
    class MovementDates
    {
    public:
        /** Moves on to the current row of `cursor`, a movement of entry `gid` whose date is in `column`. */
        void at (const vindoro::RowCursor& cursor, std::int64_t gid, int column);
        const juce::String& datum() const { return current; }
        /** 1 for the first date read, larger for each later one; 0 before any row. */
        int number() const { return dateNumber; }

    private:
        juce::String current;
        std::int64_t entry = 0;
        int dateNumber = 0;
    };

    /** A row at the end at once; null without a result. */
    juce::XmlElement* appendRow();
    /** A row put in by `appender` (constant time) when it finishes, every column of the result
        copied from `source` (a movement row naming them alike): the undo of a past date may bring
        back a row for each of thousands of movements. */
    juce::XmlElement* appendCopy (vindoro::RowAppender& appender, const juce::XmlElement& source);
    /** Keeps the first `limit` rows; a negative limit keeps them all. */
    void keepFirst (int limit);

private:
    juce::StringArray columnNames;
};
