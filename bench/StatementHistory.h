#pragma once
// An own account of a winery that holds twenty years of business-day statements (2005-2024,
// DailyStatementFiles' winery entries: thousands of parties, payments to suppliers, the bank's
// fees, amounts that repeat, periods stamped at the local offset) beside its parties and
// documents, stored as the program stores them: imported by the program, a year's file of
// daily statements at a time, into a copy of the shipped database with the accounts added. A
// statement's row then keeps every fact a later import compares it by, which no generator writing
// rows of its own would know to write. The import of twenty years takes minutes, so the file is
// built once into the benchmarks' cache folder (winerygen::cacheFolder) under a name carrying the
// shipped database's digest, a revision and a digest of how the program stores a statement read
// from a sample day (its day, its facts and an entry's): a changed schema or stored form builds it
// anew. Each user copies it into a BenchDatabase of its own.
#include "CachedCopy.h"

class StatementHistory : public CachedCopy
{
public:
    /** Finds or builds the cached history and copies it to `fileName` in a folder of its own. */
    explicit StatementHistory (const juce::String& fileName);

    /** The closing balance of the history's last day, in cents: where day 0 opens. */
    juce::int64 closing = 0;
};
