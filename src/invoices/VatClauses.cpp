/*
 * Clause texts come from the database by row id, and the notes are edited as plain text, so a
 * clause is recognised by its wording alone.
 */
#include "invoices/VatClauses.h"

#include "db/SQLtoXml.h"

namespace vindoro
{
juce::String clauseText (int id, SqlitetoXml* db)
{
    const auto sql = "SELECT besedilo FROM ddv_klavzule WHERE id = " + juce::String (id);
    if (db != nullptr)
        return db->sqlQueryString (sql);
    SQLtoXml own;
    return own.sqlQueryString (sql);
}

juce::String appendClause (const juce::String& notes, const juce::String& clause)
{
    return notes.isNotEmpty() ? notes + "\n" + clause : clause;
}

juce::String withSupplyClause (juce::String notes, const juce::String& euSupply, const juce::String& exportClause, int which)
{
    for (const auto* clause : { &euSupply, &exportClause })
    {
        if (clause->isEmpty())
            continue;
        // The form with its line break must go first: removing the bare text first would leave an
        // empty line. The second pass catches a clause that opens the notes.
        notes = notes.replace ("\n" + *clause, {}, true);
        notes = notes.replace (*clause, {}, true);
    }
    const auto* chosen = which == kClauseEuSupply ? &euSupply : which == kClauseExport ? &exportClause : nullptr;
    if (chosen != nullptr && chosen->isNotEmpty())
        notes = appendClause (notes, *chosen);
    return notes;
}
} // namespace vindoro
