/*
 * Reads storage entries together with their article, batch, warehouse and VAT rate from one wide
 * join, and detects when a held entry no longer matches the database. getSelectSQL writes the
 * query and fromRow turns a result row into nested records by the query's column aliases, so the
 * two must change together. reload replaces an entry with its current row; reloadCompareSet does
 * this on a copy, compares field by field and hands a changed entry to a listener. The listener
 * part stores entries in slots counted from 1.
 */
#include "warehouse/GoodsRecords.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"

#include <cmath>
#include <memory>

using vindoro::vlog;

ArtikelRecord::ArtikelRecord()
{
    // A record of this family starts at zero; the rate's own default means "no rate".
    ddv.id = 0;
}

SkladisceRecord::SkladisceRecord()
{
    // fromRow also gives 0 when the column is missing, so a new record and a loaded one without it
    // agree in compare.
    konsig.id = 0;
}

// ---- the storage query

juce::String Hramba::getSelectSQL (int skladisceId, int hrambaId)
{
    const juce::String bottled (TipRecord::bottledWine);
    juce::String sql;
    // The variety's name and colour are given only for bottled wine, while its id comes straight
    // from the join for every kind. The joins are left joins, but the condition on a.tip still
    // drops an entry without an article, because NULL < 4 is not true in SQL.
    sql << "SELECT h.id AS hrambaid,h.active AS hrambaactive,h.artikel as artikelid,h.skladisce as skladisceid,h.stevilo,"
           "h.pozx,h.pozy,h.pozz,a.ime AS artikelime,a.parent AS parent,tip.id AS tipid,a.link as serijaid,"
           "serija.oznaka AS serijaoznaka,serija.letnik AS serijaletnik,serija.stevilo AS serijastevilo,"
           "serija.model AS serijamodel,serija.kvaliteta AS serijakvalitetaid,CASE WHEN tip.id="
        << bottled
        << " THEN sorta.sorta ELSE '' END AS sorta, sorta.id AS serijasortaid,CASE WHEN tip.id="
        << bottled
        << " THEN sorta.barva ELSE 0 END AS sortabarva,m.volumen AS modelvolumen,me.oznaka AS modelenota,"
           "m.oznaka AS modeloznaka,me.SI AS modelenotaSI,a.cena AS artikelcena,a.ddv AS artikelddv,"
           "ddv.stopnja AS artikelddvstopnja,a.enota,e.oznaka AS enotaoznaka,s.ime as skladisceime,s.konsig as konsigid,"
           " st.ime AS strankaime,h.kosovnica AS kosovnica FROM hramba AS h LEFT JOIN artikel AS a ON h.artikel=a.id "
           "LEFT JOIN skladisce AS s ON h.skladisce=s.id LEFT JOIN enota AS e ON e.id = a.enota LEFT JOIN stranka AS st "
           "ON s.konsig = st.id LEFT JOIN tip ON tip.id = a.tip LEFT JOIN serija ON serija.id = a.link LEFT JOIN sorta "
           "ON sorta.id=serija.sorta LEFT JOIN model AS m ON serija.model = m.id LEFT JOIN enota AS me ON m.enota = me.id "
           "LEFT JOIN ddv ON a.ddv=ddv.id WHERE a.tip< 4";
    // A negative argument switches its filter off; 0 is a real value to filter by. Thus (3, -1)
    // lists the active entries of warehouse 3.
    if (skladisceId >= 0)
        sql << " AND h.skladisce = " << skladisceId;
    // An entry asked for by id is returned even when inactive; otherwise reload could not notice
    // that it had been deactivated.
    if (hrambaId >= 0)
        sql << " AND h.id = " << hrambaId;
    else
        sql << " AND h.active>0";
    return sql;
}

namespace
{
/** The leading decimal integer of the attribute (a stored 12.5 reads 12), or the default when missing. */
int wholeOf (const juce::XmlElement& row, const char* name, int missing = 0)
{
    // The default applies only when the attribute is absent; one that is present but empty goes to
    // readLeadingInt.
    if (! row.hasAttribute (name))
        return missing;
    return DateTime::readLeadingInt (row.getStringAttribute (name));
}

double decimalOf (const juce::XmlElement& row, const char* name)
{
    return row.getDoubleAttribute (name, 0.0);
}
} // namespace

Hramba Hramba::fromRow (const juce::XmlElement* element)
{
    Hramba h;
    if (element == nullptr)
        return h;
    const auto& row = *element;

    h.id = wholeOf (row, "hrambaid");
    // The one whole number here whose missing column does not read as 0.
    h.kosovnica = wholeOf (row, "kosovnica", 99);
    h.active = row.getBoolAttribute ("hrambaactive", false);

    h.artikel.id = wholeOf (row, "artikelid");
    h.artikel.ime = row.getStringAttribute ("artikelime");
    // The query returns a.link under the name serijaid, so this one column fills both the batch id
    // and the article's link.
    h.serija.id = wholeOf (row, "serijaid");
    h.artikel.link = h.serija.id;
    // Not among the query's columns, so it is set to a fixed 0, and compare sees 0 here for every
    // reloaded entry.
    h.artikel.link2 = 0;
    h.artikel.cena = vindoro::Amount::fromColumn (row, "artikelcena");
    h.artikel.ddv.id = wholeOf (row, "artikelddv");
    h.artikel.ddv.stopnja = vindoro::Percent::fromColumn (row, "artikelddvstopnja");
    h.artikel.enota.id = wholeOf (row, "enota");
    h.artikel.enota.oznaka = row.getStringAttribute ("enotaoznaka");
    h.artikel.tip.id = wholeOf (row, "tipid");
    h.artikel.parent = wholeOf (row, "parent");

    h.serija.oznaka = row.getStringAttribute ("serijaoznaka");
    h.serija.letnik = wholeOf (row, "serijaletnik");
    h.serija.stevilo = wholeOf (row, "serijastevilo");
    h.serija.model.id = wholeOf (row, "serijamodel");
    h.serija.model.oznaka = row.getStringAttribute ("modeloznaka");
    h.serija.model.enota.oznaka = row.getStringAttribute ("modelenota");
    h.serija.model.volumen = vindoro::Quantity::fromColumn (row, "modelvolumen");
    h.serija.model.enota.SI = decimalOf (row, "modelenotaSI");
    h.serija.sorta.id = wholeOf (row, "serijasortaid");
    // Empty for anything but bottled wine, even when the id above is set, because of the CASE in
    // the query.
    h.serija.sorta.sorta = row.getStringAttribute ("sorta");
    h.serija.sorta.barva = wholeOf (row, "sortabarva");
    h.serija.kvalitetaid = wholeOf (row, "serijakvalitetaid");

    h.skladisce.id = wholeOf (row, "skladisceid");
    h.skladisce.ime = row.getStringAttribute ("skladisceime");
    h.skladisce.konsig.id = wholeOf (row, "konsigid");
    h.skladisce.konsig.ime = row.getStringAttribute ("strankaime");

    h.stevilo = wholeOf (row, "stevilo");
    h.pozx = wholeOf (row, "pozx");
    h.pozy = wholeOf (row, "pozy");
    h.pozz = wholeOf (row, "pozz");
    return h;
}

// Runs on the caller's query object, whose previous result is then replaced, or on a temporary one
// when given null. The entry is overwritten only after every check has passed, so a false return
// leaves its old values in place.
bool Hramba::reload (SQLtoXml* db)
{
    // Declared outside the block so that a temporary query object, and the result row it holds,
    // lives until fromRow has copied the values.
    std::unique_ptr<SQLtoXml> own;
    if (db == nullptr)
    {
        own = std::make_unique<SQLtoXml>();
        db = own.get();
    }

    if (db->sqlQuery (getSelectSQL (-1, id)) == nullptr)
    {
        vlog ("Hramba::reload", "ERROR: ni odgovora iz baze");
        return false;
    }
    const int rows = db->getNumRows();
    // No row with this id is an ordinary answer and is not logged, unlike a failed query.
    if (rows < 1 || db->getData() == nullptr)
        return false;
    // Several rows are only reported; the first one is still used.
    if (rows > 1)
        vlog ("Hramba::reload", "ERROR: got " + juce::String (rows) + " rows");
    *this = fromRow (db->getData()->getChildElement (0));
    return true;
}

namespace
{
/** Writes the one line of a difference and answers false, or answers true when equal. */
struct FieldCheck
{
    int idOfA;

    bool same (const char* field, int a, int b) const
    {
        // The right side runs only when the values differ, so equal fields write nothing to the
        // log.
        return a == b || differ (field, juce::String (a), juce::String (b));
    }
    bool same (const char* field, const juce::String& a, const juce::String& b) const
    {
        return a == b || differ (field, a, b);
    }
    bool near (const char* field, double a, double b) const
    {
        // Doubles get a small tolerance: 0.75 and 0.7500004 count as equal, 0.75 and 0.750002 do
        // not.
        return std::abs (a - b) <= 0.000001 || differ (field, juce::String (a), juce::String (b));
    }
    bool differ (const char* field, const juce::String& a, const juce::String& b) const
    {
        vlog ("Hramba::compare", juce::String (idOfA) + " " + field + " does not match a:" + a + " b:" + b);
        return false;
    }
};
} // namespace

// True when all the listed fields agree. A field added to fromRow has to be added here as well, or
// reloadCompareSet will not notice changes to it.
bool Hramba::compare (Hramba a, Hramba b)
{
    // The log lines carry the id of a, so callers pass the entry they hold first and the fresh one
    // second.
    const FieldCheck c { a.id };
    // The && chain stops at the first difference, so at most one field is logged. Price, rate and
    // volume are compared by their SQL text, which avoids a tolerance for them.
    return c.same ("id", a.id, b.id)
        && c.same ("kosovnica", a.kosovnica, b.kosovnica)
        && c.same ("active", a.active ? 1 : 0, b.active ? 1 : 0)
        && c.same ("artikel.id", a.artikel.id, b.artikel.id)
        && c.same ("artikel.ime", a.artikel.ime, b.artikel.ime)
        && c.same ("serija.id", a.serija.id, b.serija.id)
        && c.same ("artikel.link", a.artikel.link, b.artikel.link)
        && c.same ("artikel.link2", a.artikel.link2, b.artikel.link2)
        && c.same ("artikel.cena", a.artikel.cena.toSql(), b.artikel.cena.toSql())
        && c.same ("artikel.ddv.id", a.artikel.ddv.id, b.artikel.ddv.id)
        && c.same ("artikel.ddv.stopnja", a.artikel.ddv.stopnja.toSql(), b.artikel.ddv.stopnja.toSql())
        && c.same ("serija.sorta.id", a.serija.sorta.id, b.serija.sorta.id)
        && c.same ("serija.oznaka", a.serija.oznaka, b.serija.oznaka)
        && c.same ("serija.letnik", a.serija.letnik, b.serija.letnik)
        && c.same ("serija.stevilo", juce::String (a.serija.stevilo), juce::String (b.serija.stevilo))
        && c.same ("serija.model.id", a.serija.model.id, b.serija.model.id)
        && c.same ("serija.kvalitetaid", a.serija.kvalitetaid, b.serija.kvalitetaid)
        && c.same ("serija.model.oznaka", a.serija.model.oznaka, b.serija.model.oznaka)
        && c.same ("serija.model.enota.oznaka", a.serija.model.enota.oznaka, b.serija.model.enota.oznaka)
        && c.same ("serija.model.volumen", a.serija.model.volumen.toSql(), b.serija.model.volumen.toSql())
        && c.near ("serija.model.enota.SI", a.serija.model.enota.SI, b.serija.model.enota.SI)
        && c.same ("serija.sorta.sorta", a.serija.sorta.sorta, b.serija.sorta.sorta)
        && c.same ("serija.sorta.barva", a.serija.sorta.barva, b.serija.sorta.barva)
        && c.same ("artikel.enota.id", a.artikel.enota.id, b.artikel.enota.id)
        && c.same ("artikel.enota.oznaka", a.artikel.enota.oznaka, b.artikel.enota.oznaka)
        && c.same ("artikel.tip.id", a.artikel.tip.id, b.artikel.tip.id)
        && c.same ("artikel.parent", a.artikel.parent, b.artikel.parent)
        && c.same ("skladisce.id", a.skladisce.id, b.skladisce.id)
        && c.same ("skladisce.ime", a.skladisce.ime, b.skladisce.ime)
        && c.same ("skladisce.konsig.id", a.skladisce.konsig.id, b.skladisce.konsig.id)
        && c.same ("skladisce.konsig.ime", a.skladisce.konsig.ime, b.skladisce.konsig.ime)
        && c.same ("stevilo", a.stevilo, b.stevilo)
        && c.same ("pozx", a.pozx, b.pozx)
        && c.same ("pozy", a.pozy, b.pozy)
        && c.same ("pozz", a.pozz, b.pozz);
}

// True only when the database row was read and differs from this entry; false covers an unusable
// id, a failed reload and no change alike. This object itself keeps its old values in every case.
bool Hramba::reloadCompareSet (SQLtoXml* db, Listener* owner)
{
    vlog ("Hramba::reloadCompareSet", "tukaj");
    // Needed before the query: a negative id would switch off the id filter in getSelectSQL and
    // match every active entry.
    if (id < 1)
        return false;

    // The copy brings along the id that reload looks up; the other fields are replaced by the
    // loaded row.
    Hramba fresh (*this);
    if (! fresh.reload (db))
        return false;
    if (compare (*this, fresh))
        return false;

    // Without an owner the caller learns only that something changed, and the fresh values are
    // lost on return.
    if (owner != nullptr)
        owner->setHrambaIDN (fresh, 1);
    vlog ("Hramba::reloadCompareSet", "gremo ven");
    return true;
}

// Names the same tables and aliases that getSelectSQL joins, with enota twice because the article
// and the model each have a unit. A join added there belongs here too.
void Hramba::addTables (SQLtoXml& db)
{
    for (auto* table : { "hramba AS h", "artikel AS a", "skladisce AS s", "enota AS e", "stranka AS st", "tip", "serija",
                         "sorta", "model AS m", "enota AS me", "ddv" })
        db.addTable (table);
}

// ---- the storage-entry mix-in

Hramba::Listener::Listener()
    : hrambe (1)
{
}

Hramba::Listener::~Listener() = default;

void Hramba::Listener::setIDN (Hramba entry, int slot)
{
    if (slot < 1 || slot > (int) hrambe.size())
    {
        vlog ("Hramba::Listener::setIDN", "ERROR hramba is wrong");
        return;
    }
    // The parameter is already this method's own copy, so it can be moved into the slot; slot 1 is
    // index 0.
    hrambe[(size_t) slot - 1] = std::move (entry);
}

void Hramba::Listener::setHrambaIDN (Hramba entry, int slot)
{
    // The base store, not an override: the change check hands the fresh entry over this way.
    Hramba copy (entry);
    Hramba::Listener::setIDN (copy, slot);
}

Hramba Hramba::Listener::getHramba() const
{
    // Returned by value, so changing the result does not change the slot.
    return hrambe.empty() ? Hramba() : hrambe.front();
}
