/*
 * Decides which declaration a save gives a vessel and counts the stock that decision depends on.
 * An open section goes by its own values; a closed one by the count of other varieties. `refusal`
 * is written only when the result is empty.
 */
#include "operations/DeclarationChoice.h"

#include "db/SQLtoXml.h"

std::optional<TipizacijaRecord> declarationFromSection (const SortaRecord& variety, const juce::String& vintage, int grade,
                                                        const TipizacijaRecord& current, const char*& refusal)
{
    if (variety.id < 2)
    {
        refusal = "Tipizacija problem sorta";
        return std::nullopt;
    }
    if (vintage.trim().isEmpty())
    {
        refusal = "Tipizacija problem ni letnika";
        return std::nullopt;
    }
    const int letnik = vintage.trim().getIntValue();
    // Returning `current` keeps its id, so an unchanged section makes no new declaration; ids up
    // to 1 are not reused.
    if (current.id > 1 && current.sorta.id == variety.id && current.letnik == letnik && current.kvaliteta == grade)
        return current;
    TipizacijaRecord declaration;
    declaration.id = -1;
    declaration.sorta = variety;
    declaration.letnik = letnik;
    declaration.kvaliteta = grade;
    return declaration;
}

std::optional<TipizacijaRecord> declarationForVessel (bool sectionOpen, const SortaRecord& variety, const juce::String& vintage,
                                                      int grade, const TipizacijaRecord& current, int otherVarieties,
                                                      const char*& refusal)
{
    if (sectionOpen)
        return declarationFromSection (variety, vintage, grade, current, refusal);
    // Tested before the undeclared case, so even an undeclared vessel is refused while other
    // varieties lie in it.
    if (otherVarieties >= 1)
    {
        refusal = "Tipizacija ni izbrana";
        return std::nullopt;
    }
    if (current.sorta.id == 1)
        return current;
    TipizacijaRecord none;
    none.id = 1;
    return none;
}

int otherVarietiesIn (SQLtoXml& db, int vessel, int variety, int exceptWine)
{
    // DISTINCT counts varieties, not wines: stock of varieties 5, 7 and 7 gives 1 when `variety`
    // is 5.
    juce::String sql ("SELECT COUNT(DISTINCT sorta.id) FROM zaloga INNER JOIN vino ON zaloga.vino = vino.id INNER JOIN sorta ON vino.sorta = sorta.id "
                      "WHERE zaloga.volumen>0 AND zaloga.posoda = " + juce::String (vessel) + " AND sorta.id!=" + juce::String (variety));
    if (exceptWine != 0)
        sql << " AND zaloga.vino!=" << exceptWine;
    return (int) db.sqlQueryInt (sql);
}
