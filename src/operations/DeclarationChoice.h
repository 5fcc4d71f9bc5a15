#pragma once
// The declaration a wine window's open "Tipizacija" section gives its vessel.
#include "cellar/TipizacijaRecord.h"

class SQLtoXml;

#include <optional>

/** The vessel's own declaration when variety, vintage and grade agree with it, else a new one
    (id -1) of the section's values. Empty, with the refusal's language key in `refusal`, when
    the variety or the vintage is missing. */
std::optional<TipizacijaRecord> declarationFromSection (const SortaRecord& variety, const juce::String& vintage, int grade,
                                                        const TipizacijaRecord& current, const char*& refusal);

/** The declaration a save into one vessel gives it: the open section's (as above), or with the
    section closed none at all, which is refused with "Tipizacija ni izbrana" while the vessel
    holds `otherVarieties` other varieties. An undeclared vessel keeps its record as it is. */
std::optional<TipizacijaRecord> declarationForVessel (bool sectionOpen, const SortaRecord& variety, const juce::String& vintage,
                                                      int grade, const TipizacijaRecord& current, int otherVarieties,
                                                      const char*& refusal);

/** `declaration` (the vessel's, as the save writes it) set by the rule above from a wine window's
    form, whose open section is `declarationOpen`, `tipSorta`, `tipLetnik` and `kvaliteta`; the
    refusal's language key, or null when it was set. */
template <typename Form>
const char* declareFromForm (const Form& form, int otherVarieties, TipizacijaRecord& declaration)
{
    const char* refusal = nullptr;
    const auto chosen = declarationForVessel (form.declarationOpen, form.tipSorta, form.tipLetnik, form.kvaliteta, declaration,
                                              otherVarieties, refusal);
    if (! chosen)
        return refusal;
    declaration = *chosen;
    return nullptr;
}

/** How many varieties other than `variety` the stock of `vessel` holds now, the wine `exceptWine`
    left out (0 for none): what decides above whether a closed section may leave it undeclared.
    Read by the save under its write lock, from the stored stock. */
int otherVarietiesIn (SQLtoXml& db, int vessel, int variety, int exceptWine = 0);
