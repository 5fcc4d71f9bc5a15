// Schema step 40 to 41 of SchemaSteps.
#include "upgrade/SchemaSteps.h"

#include "db/SQLtoXml.h"
#include "upgrade/SchemaStep.h"

namespace vindoro
{
namespace
{
// The supply clauses as earlier versions shipped them (in Slovenian or English), and as they must
// read: row 1 is the clause of a supply to a VAT payer in another EU state, row 2 that of an
// export. Earlier versions held the small taxpayer's clause in row 1 and the EU clause in row 2.
struct ClauseTexts
{
    const char* smallTaxpayer;
    const char* euSupply;
    const char* exportSupply;
};

const ClauseTexts kClauseLanguages[] = {
    { "DDV ni obračunan na podlagi 1. odstavka 94. člena ZDDV-1.",
      "Oproščeno plačila DDV na podlagi 1. točke 46. člena ZDDV-1.",
      "Oproščeno plačila DDV na podlagi 1. točke 1. odstavka 52. člena ZDDV-1." },
    { "VAT not charged under Article 94(1) of the VAT Act (ZDDV-1).",
      "Exempt from VAT under Article 46(1) of the VAT Act (ZDDV-1).",
      "Exempt from VAT under Article 52(1)(1) of the VAT Act (ZDDV-1)." },
};
} // namespace

void SchemaSteps::update_from_40_to_41 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_40_to_41", 40, 41);
    auto& q = step.db();
    const auto first = q.sqlQueryString ("SELECT besedilo FROM ddv_klavzule WHERE id=1");
    const auto second = q.sqlQueryString ("SELECT besedilo FROM ddv_klavzule WHERE id=2");
    // Only the texts as shipped are put right; a clause the user rewrote stays as written. The
    // small taxpayer's clause stays available, in a row of its own. Issued documents keep their notes.
    for (const auto& texts : kClauseLanguages)
    {
        const auto smallTaxpayer = juce::String::fromUTF8 (texts.smallTaxpayer);
        const auto euSupply = juce::String::fromUTF8 (texts.euSupply);
        if (second == euSupply)
            step.exec ("UPDATE ddv_klavzule SET besedilo=" + SchemaStep::quoted (juce::String::fromUTF8 (texts.exportSupply)) + " WHERE id=2");
        if (first == smallTaxpayer)
        {
            step.exec ("INSERT INTO ddv_klavzule(id,besedilo,active) SELECT MAX(id)+1," + SchemaStep::quoted (smallTaxpayer)
                       + ",1 FROM ddv_klavzule");
            step.exec ("UPDATE ddv_klavzule SET besedilo=" + SchemaStep::quoted (euSupply) + " WHERE id=1");
        }
    }
    step.finish();
}
} // namespace vindoro
