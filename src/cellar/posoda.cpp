/*
 * Turns one row of a vessel query into a record, and checks two such records against each other.
 * The constructor pulls each column through small readers that separate an absent column, which
 * gets the caller's fallback, from a present one, which is parsed. The comparison then walks the
 * fields in a fixed order and stops at the first mismatch, which it logs. Litres and prices stay
 * exact counts throughout, while positions are doubles and need a tolerance.
 */
#include "cellar/posoda.h"
#include "core/Log.h"

namespace
{
int intOf (const juce::XmlElement& row, const char* name, int missing)
{
    // The fallback covers an absent attribute only: one that is present but empty or not numeric
    // parses to 0.
    return row.hasAttribute (name) ? row.getStringAttribute (name).getIntValue() : missing;
}

double doubleOf (const juce::XmlElement& row, const char* name, double missing)
{
    return row.hasAttribute (name) ? row.getStringAttribute (name).getDoubleValue() : missing;
}

// A column present but NULL reads as 0, a missing one as `missing`.
template <typename Exact>
Exact exactOf (const juce::XmlElement& row, const char* name, Exact missing)
{
    return row.hasAttribute (name) ? Exact::fromColumn (row, name) : missing;
}

bool boolOf (const juce::XmlElement& row, const char* name)
{
    // An absent column gives an empty text and so reads as false. Only the first character after
    // leading blanks decides, so "1", "true" and "Yes" all count as true.
    const auto text = row.getStringAttribute (name).trimStart().toLowerCase();
    return text.startsWithChar ('1') || text.startsWithChar ('t') || text.startsWithChar ('y');
}

juce::String numberText (double x) { return juce::String (x); }
} // namespace

posoda::posoda (const juce::XmlElement* row)
{
    if (row == nullptr)
        return;
    const auto& r = *row;
    id = intOf (r, "id", -99);
    oznaka = r.getStringAttribute ("oznaka");
    klet.id = intOf (r, "klet", -99);
    // fromUnits takes whole litres, so the marker is stored as -9900 hundredths and prints as
    // "-99.00".
    volumen = exactOf (r, "volumen", vindoro::Litres::fromUnits (-99));
    zaloga = exactOf (r, "zaloga", vindoro::Litres::fromUnits (-99));
    pozx = doubleOf (r, "pozx", -99.0);
    pozy = doubleOf (r, "pozy", -99.0);
    pozz = intOf (r, "pozz", -99);
    sorta = r.getStringAttribute ("sorta");
    letnik = intOf (r, "letnik", 0);
    barva = intOf (r, "barva", 0);
    cena = exactOf (r, "cena", vindoro::Amount::fromUnits (-99));
    ddv.id = intOf (r, "ddv", -99);
    tip = intOf (r, "tip", 2);
    active = boolOf (r, "active");

    tipizacija.id = intOf (r, "tipizacija", 1);
    tipizacija.sorta.id = intOf (r, "tipizacijasorta", 1);
    tipizacija.letnik = intOf (r, "tipizacijaletnik", 0);
    tipizacija.kvaliteta = intOf (r, "tipizacijakvalitetaid", 2);
    tipizacija.kvalitetaOznaka = r.getStringAttribute ("tipizacijakvalitetaoznaka");
    tipizacija.glavna = 0;
    tipizacija.posoda = 0;
    // Runs after sorta and barva are read above, because it copies them. With an id of 1 or less,
    // including the fallback 1, the nested record keeps its own initial values.
    if (tipizacija.sorta.id > 1)
    {
        tipizacija.sorta.sorta = sorta;
        tipizacija.sorta.barva = barva;
    }
}

bool posoda::compare (posoda a, posoda b)
{
    auto differs = [&a] (const char* message, const juce::String& av, const juce::String& bv)
    {
        // For vessel 7 with stock 10.00 against 12.50 the text reads "id posode:7 zaloga does not
        // match a:10.00 b:12.50".
        vindoro::vlog ("posoda::compare", "id posode:" + juce::String (a.id) + " " + message + av + " b:" + bv);
        return false;
    };
    // Positions 1.0 and 1.0005 count as equal, 1.0 and 1.002 do not.
    auto far = [] (double x, double y, double tolerance) { return std::abs (x - y) > tolerance; };

    if (a.id != b.id) return differs ("id does not match a:", juce::String (a.id), juce::String (b.id));
    if (a.oznaka != b.oznaka) return differs ("oznaka does not match a:", a.oznaka, b.oznaka);
    // Cellar, declaration and VAT are matched by id alone, so differences inside those nested
    // records do not show here.
    if (a.klet.id != b.klet.id) return differs ("klet.id does not match a:", juce::String (a.klet.id), juce::String (b.klet.id));
    if (a.volumen != b.volumen) return differs ("volumen does not match a:", a.volumen.toSql(), b.volumen.toSql());
    if (a.zaloga != b.zaloga) return differs ("zaloga does not match a:", a.zaloga.toSql(), b.zaloga.toSql());
    if (far (a.pozx, b.pozx, 0.001)) return differs ("pozx does not match a:", numberText (a.pozx), numberText (b.pozx));
    if (far (a.pozy, b.pozy, 0.001)) return differs ("pozy does not match a:", numberText (a.pozy), numberText (b.pozy));
    if (a.pozz != b.pozz) return differs ("pozz does not match a:", juce::String (a.pozz), juce::String (b.pozz));
    if (a.tipizacija.id != b.tipizacija.id) return differs ("tipizacija.id does not match a:", juce::String (a.tipizacija.id), juce::String (b.tipizacija.id));
    if (a.sorta != b.sorta) return differs ("sorta does not match a:", a.sorta, b.sorta);
    if (a.letnik != b.letnik) return differs ("letnik does not match a:", juce::String (a.letnik), juce::String (b.letnik));
    if (a.barva != b.barva) return differs ("barva does not match a:", juce::String (a.barva), juce::String (b.barva));
    if (a.cena != b.cena) return differs ("cena does not match a:", a.cena.toSql(), b.cena.toSql());
    if (a.ddv.id != b.ddv.id) return differs ("ddv.id does not match a:", juce::String (a.ddv.id), juce::String (b.ddv.id));
    if (a.tip != b.tip) return differs ("tip does not match a:", juce::String (a.tip), juce::String (b.tip));
    if (a.active != b.active) return differs ("active does not match a:", juce::String ((int) a.active), juce::String ((int) b.active));
    return true;
}
