/*
 * Builds the query for the wines of a vessel, turns its rows into records and keeps the records a
 * window works on in numbered slots. The picker methods take a copy from a slot, compare it,
 * change the copy and hand it back through the virtual setIDN, so a class that overrides setIDN
 * sees each change there.
 */
#include "cellar/VinoRecord.h"
#include "core/Log.h"

namespace
{
// A NULL of a left join comes as an empty attribute: it counts as missing.
int intOf (const juce::XmlElement& row, const char* name, int missing)
{
    // An absent attribute reads as an empty string too, so it also yields `missing`; a stored 0 is
    // text and stays 0.
    const auto text = row.getStringAttribute (name);
    return text.isEmpty() ? missing : text.getIntValue();
}
} // namespace

VinoRecord::VinoRecord()
{
    sorta = SortaRecord::empty();
}

juce::String vinoListSql (int posoda)
{
    // The inner sum has the same volumen>0 filter as the outer query, so a share is taken of the
    // positive stock only: 300 litres beside 900 give 1e2*300/1200 = 25. The LEFT JOINs keep a
    // wine that has no parcel or grower.
    static const juce::String select =
        "SELECT sorta.sorta AS sorta, vino.letnik AS letnik, zaloga.volumen AS volumen,1e2*zaloga.volumen/(SELECT SUM(z2.volumen) "
        "FROM zaloga AS z2 WHERE z2.volumen>0 AND z2.posoda = zaloga.posoda) AS razmerje, vinogradnik.ime AS vime, parcela.ime AS parcela,"
        "sorta.id AS sortaid,parcela.id AS parcelaid,vino.id AS vinoid,vino.active AS vactive,parcela.active AS pactive,"
        "sorta.active AS sactive FROM zaloga INNER JOIN vino ON zaloga.vino = vino.id INNER JOIN sorta ON vino.sorta = sorta.id "
        "LEFT JOIN parcela ON vino.parcela = parcela.id LEFT JOIN stranka AS vinogradnik ON parcela.vinogradnik = vinogradnik.id "
        "WHERE zaloga.volumen>0 AND zaloga.posoda = ";
    return select + juce::String (posoda) + " ORDER BY volumen DESC";
}

VinoRecord interpretVinoXml (const juce::XmlElement* row)
{
    VinoRecord wine;
    if (row == nullptr)
    {
        vindoro::vlog ("PregledBazeVino::interpretXml", "ERROR: ni podane vrstice");
        return wine;
    }
    wine.id = intOf (*row, "vinoid", 0);
    wine.active = row->getBoolAttribute ("vactive");
    // The constructor put the pickers' empty variety here. A fresh record replaces it, so that
    // fields the row does not fill do not keep the empty record's values.
    wine.sorta = SortaRecord();
    wine.sorta.id = intOf (*row, "sortaid", 1);
    wine.sorta.sorta = row->getStringAttribute ("sorta");
    wine.sorta.active = row->getBoolAttribute ("sactive");
    wine.letnik = intOf (*row, "letnik", 0);
    wine.volumen = vindoro::Litres::fromColumn (*row, "volumen");
    wine.razmerje = vindoro::Percent::fromColumn (*row, "razmerje");
    wine.parcela.vinogradnik.ime = row->getStringAttribute ("vime");
    wine.parcela.id = intOf (*row, "parcelaid", 1);
    wine.parcela.ime = row->getStringAttribute ("parcela");
    wine.parcela.active = row->getBoolAttribute ("pactive");
    return wine;
}

// A negative count gives no slots instead of a huge size after the cast.
VinoListener::VinoListener (int count) : slots ((size_t) juce::jmax (0, count)) {}

VinoListener::~VinoListener() = default;

void VinoListener::setIDN (VinoRecord wine, int slot)
{
    if (slot < 1 || slot > (int) slots.size())
    {
        vindoro::vlog ("PregledBazeVino::Listener::setIDN", "ERROR idn is wrong");
        return;
    }
    // Slots count from 1 and the vector from 0: slot 2 is element 1.
    slots[(size_t) slot - 1] = std::move (wine);
}

VinoRecord VinoListener::getVino (int slot) const
{
    if (slot < 1 || slot > (int) slots.size())
        return {};
    return slots[(size_t) slot - 1];
}

bool VinoListener::takeSorta (const SortaRecord& variety, int slot)
{
    static constexpr const char* method = "SortaButtonPropertyComponent::setIDN";
    vindoro::vlog (method, "gledamo " + juce::String (slot));
    auto wine = getVino (slot);
    vindoro::vlog (method, "dobimo id " + juce::String (wine.id));
    // An equal variety returns before setIDN, so an override is not called when nothing changed.
    if (wine.sorta == variety)
        return false;
    wine.sorta = variety;
    setIDN (wine, slot);
    vindoro::vlog (method, "postavimo " + juce::String (wine.id));
    return true;
}

bool VinoListener::takeParcela (const ParcelaRecord& parcel)
{
    static constexpr const char* method = "ParcelaButtonPropertyComponent::setIDN";
    auto wine = getVino (1);
    if (wine.parcela == parcel)
    {
        vindoro::vlog (method, "parcela je enaka");
        return false;
    }
    vindoro::vlog (method, "parcela je razlicna");
    wine.parcela = parcel;
    setIDN (wine, 1);
    return true;
}
