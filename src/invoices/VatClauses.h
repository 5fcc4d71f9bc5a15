#pragma once
// The VAT clauses of table ddv_klavzule as they reach a document's notes: a clause is appended on
// a line of its own, and the supply clauses (1 for a VAT payer in another EU state, 2 for a buyer
// outside the EU) replace each other, so the notes hold at most one of them whatever was there.
#include <juce_core/juce_core.h>

class SqlitetoXml;

namespace vindoro
{
/** The clause rows the program reads by id. */
constexpr int kClauseEuSupply = 1;
constexpr int kClauseExport = 2;
constexpr int kClauseVatCorrected = 4;

/** The clause's text through `db` (a query object of its own when null); empty when the row is missing. */
juce::String clauseText (int id, SqlitetoXml* db = nullptr);

/** The notes with `clause` on a line of its own after them (just the clause when they are empty). */
juce::String appendClause (const juce::String& notes, const juce::String& clause);

/** The notes without either supply clause (found in any letter case, with the line break before
    it), then with clause `which` appended (1 `euSupply`, 2 `exportClause`, 0 none). A clause
    whose text is empty is neither looked for nor appended: removing a bare line break would join
    the notes' lines. */
juce::String withSupplyClause (juce::String notes, const juce::String& euSupply, const juce::String& exportClause, int which);
} // namespace vindoro
