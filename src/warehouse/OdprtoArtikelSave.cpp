/*
 * Stores a bulk-wine article, its vessel's price and VAT and the composition articles in one
 * transaction. save() validates the form first, then updates or inserts the article, since its id
 * becomes the parent of the composition rows. The unit label and VAT rate are read after the
 * commit, and the caller's output records are filled last, so a failure leaves them untouched.
 */
#include "warehouse/OdprtoArtikelSave.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "operations/VnosZalogSave.h"

using vindoro::Amount;
using vindoro::Litres;

namespace
{
constexpr const char* kMethod = "OdprtoEditArtikel::save";

bool refuse (juce::String& error, const char* key, const juce::String& log = {})
{
    if (log.isNotEmpty())
        vindoro::vlog (kMethod, log);
    error = TRANS (key);
    return false;
}

// Escaping comes before the enclosing quotes, so a name with an apostrophe stays a single SQL
// text.
juce::String quoted (const juce::String& text) { return "'" + SQLtoXml::sqlEscapeQuotes (text) + "'"; }

// Serves two sorts of row that use the same columns differently. For the bulk-wine article `link`
// is the vessel, `cena` the price and `parent` 1; for a composition row `link` is the wine, `cena`
// holds its litres and `parent` is the bulk-wine article. Only the name is escaped here, so `cena`
// and `created` must arrive as plain formatted values.
juce::String articleInsert (const juce::String& name, int link, int link2, const juce::String& cena, int ddv,
                            int enota, int tip, int parent, const juce::String& created)
{
    return "INSERT INTO artikel(ime,link,link2,cena,ddv,enota,tip,parent,datumkreiranja,active) VALUES(" + quoted (name)
           + "," + juce::String (link) + "," + juce::String (link2) + ",'" + cena + "'," + juce::String (ddv) + ","
           + juce::String (enota) + "," + juce::String (tip) + "," + juce::String (parent) + ",'" + created + "',1)";
}
} // namespace

int OdprtoArtikelSave::wholeLitres (Litres quantity)
{
    // The count is in hundredths of a litre: 12.99 l is 1299, and the integer division gives 12.
    return (int) (quantity.count() / 100);
}

bool OdprtoArtikelSave::save (SQLtoXml& db, const OdprtoArtikelForm& form, juce::String& error, ArtikelRecord* saved,
                              Hramba* entry)
{
    // Works on a copy, so the form keeps what the user entered even when a later step fails.
    auto article = form.newArticle;
    if (article.ime.isEmpty())
        return refuse (error, "Vnesite ime artikla!", "Empty artikel name!");
    if (form.vesselId < 1 || article.link < 1)
        return refuse (error, "Posoda ni izbrana");
    // An invoice line takes whole litres: below one litre it would carry nothing.
    if (form.quantity < Litres::fromHundredths (100))
        return refuse (error, "Kolicina artikla ni podana!");
    if (form.price <= Amount())
        return refuse (error, "Cena artikla ni podana!");
    if (article.ddv.id < 1)
        return refuse (error, "DDV artikla ni podan!");
    const auto& old = form.oldArticle;
    vindoro::vlog (kMethod, "stari:" + juce::String (old.id) + " ime:" + old.ime + " novi:" + juce::String (article.id)
                                + " ime:" + article.ime);
    article.cena = form.price;

    // Opened only after the checks, so the refusals above have nothing to undo.
    DbTransaction transaction;
    auto fail = [&] (const juce::String& name, const juce::String& log)
    {
        // `log` can refer to db.lastError itself, so it is written before the rollback has a
        // chance to change that text.
        vindoro::vlog (kMethod, "ERROR: " + log);
        transaction.rollback();
        error = TRANS ("Napaka pri kreiranju artikla z imenom ") + name;
        return false;
    };
    if (! transaction.isActive())
        return fail (article.ime, transaction.getLastError());

    // Both id and name must match for a change in place. An article with id 12 that keeps its id
    // but gets a new name therefore goes to the insert branch.
    const bool sameArticle = old.id >= 1 && old.id == article.id && old.ime == article.ime;
    if (sameArticle)
    {
        // Collects only the columns that differ. With none the UPDATE is skipped, because an empty
        // SET list is not valid SQL.
        juce::StringArray changes;
        if (old.cena != form.price)
            changes.add ("cena=" + form.price.toSql());
        if (old.ddv.id != article.ddv.id)
            changes.add ("ddv=" + juce::String (article.ddv.id));
        vindoro::vlog (kMethod, "sql size:" + juce::String (changes.size()));
        if (! changes.isEmpty()
            && ! db.sqlQueryNA ("UPDATE artikel SET " + changes.joinIntoString (",") + " WHERE id = " + juce::String (article.id)))
            return fail (article.ime, db.lastError);
    }
    else
    {
        // A new name is a new article row; the vessel's older article stays as it was.
        article.datumkreiranja = DateTime();
        // The copy gets the same parent and active flag that the INSERT writes, so the article
        // handed back in `saved` agrees with its row.
        article.parent = 1;
        article.active = true;
        const auto id = db.sqlInsert (articleInsert (article.ime, article.link, article.link2, form.price.toSql(),
                                                     article.ddv.id, article.enota.id, article.tip.id, 1,
                                                     article.datumkreiranja.toString()));
        if (id < 1)
            return fail (article.ime, db.lastError);
        article.id = (int) id;
    }

    // Runs in both branches, even when the article itself had no changes, so the vessel ends with
    // the form's price and VAT.
    if (! db.sqlQueryNA ("UPDATE posoda SET cena=" + form.price.toSql() + ",ddv=" + juce::String (article.ddv.id)
                         + " WHERE id = " + juce::String (form.vesselId)))
        return fail (article.ime, db.lastError);

    for (const auto& part : form.composition)
    {
        // A part without a wine id is looked up by parcel, sort and vintage first, and a wine is
        // inserted only when that finds nothing. Inserting at once would store the same wine twice
        // when two parts share these values.
        int wine = part.vinoid;
        if (wine < 1)
        {
            // Two new rows of one identity share one wine.
            wine = VnosZalogSave::findWine (db, part.parcelaid, part.sortaid, part.letnik);
            if (wine < 1)
                wine = (int) db.sqlInsert ("INSERT INTO vino(parcela,sorta,letnik) VALUES('" + juce::String (part.parcelaid)
                                           + "','" + juce::String (part.sortaid) + "','" + juce::String (part.letnik) + "')");
            if (wine < 1)
                return fail (part.name, db.lastError);
        }
        // The litres go into the `cena` column here, not a price. Unit, VAT, kind and creation
        // time are those of the main article.
        if (db.sqlInsert (articleInsert (part.name, wine, article.link2, part.litres.toSql(), article.ddv.id,
                                         article.enota.id, article.tip.id, article.id, article.datumkreiranja.toString()))
            < 1)
            return fail (part.name, db.lastError);
    }

    if (! transaction.commit())
        return fail (article.ime, transaction.getLastError());

    // These reads come after the commit, so a failure in them no longer undoes the booking; an
    // unreadable rate becomes a default Percent.
    article.enota.oznaka = db.sqlQueryString ("SELECT oznaka FROM enota WHERE id=" + juce::String (article.enota.id));
    article.ddv.stopnja = vindoro::Percent::fromColumn (db.sqlQueryString ("SELECT stopnja FROM ddv WHERE id=" + juce::String (article.ddv.id)))
                              .value_or (vindoro::Percent());
    if (saved != nullptr)
        *saved = article;
    if (entry != nullptr)
    {
        // Only the article and the count are replaced; the entry's id, warehouse and other fields
        // stay as the caller passed them.
        entry->artikel = article;
        entry->stevilo = wholeLitres (form.quantity);
    }
    return true;
}
