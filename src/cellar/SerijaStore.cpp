/*
 * Reads and writes batches and their composition rows with SQL text built here. Rows come in
 * through query() and interpretXml(), the pair that reloadSerija uses to refresh a record, and
 * compare() sets two such records against each other. Both saves treat label, variety, vintage,
 * model and grade as one identity and look it up before they write. dodajVino keeps the litres per
 * batch, wine and vessel as a running sum. Nothing is cached between calls except the two fixed
 * query texts.
 */
#include "cellar/SerijaStore.h"
#include "core/Amount.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

#include <cmath>
#include <memory>

using juce::String;

namespace
{
// Used for the unit factor alone, a double that may pick up rounding on its way through text:
// factors 1e-10 apart still count as equal.
constexpr double kTolerance = 1e-6;

/** The caller's query object, or one made for the call and deleted at its end. */
struct QueryObject
{
    // A given object is only borrowed: own stays null and the caller's object outlives the call.
    // Otherwise db points into own and lives exactly as long as this struct.
    explicit QueryObject (SQLtoXml* given) : db (given)
    {
        if (db == nullptr)
        {
            own = std::make_unique<SQLtoXml>();
            db = own.get();
        }
    }
    SQLtoXml* operator->() const { return db; }
    SQLtoXml* db;
    std::unique_ptr<SQLtoXml> own;
};

String number (double x)
{
    // Zero places asks JUCE for no fixed number of decimals, so a factor of 0.01 is logged as 0.01
    // and not rounded to 0.
    return String (x, 0, false);
}

// Returns false in every case, so compare() can log a difference and report it in one statement.
bool differs (const String& field, const SerijaRecord& a, const String& av, const String& bv)
{
    vindoro::vlog ("PregledBazeSerija::compare",
                   "id serije:" + String (a.id) + " " + field + " does not match a:" + av + " b:" + bv);
    return false;
}

/** The WHERE of the five values that make a batch's identity. */
String identity (const SerijaRecord& r)
{
    // Bottle count and date are left out, so two batches that differ only in their count are
    // twins. The label is the one free text and is escaped; the rest are numbers.
    return "oznaka='" + sqlEscape (r.oznaka) + "' AND sorta=" + String (r.sorta.id) + " AND letnik=" + String (r.letnik)
           + " AND model=" + String (r.model.id) + " AND kvaliteta=" + String (r.kvalitetaid);
}
} // namespace

const String& SerijaStore::query()
{
    // The column aliases are the attribute names that interpretXml reads, so renaming one means
    // changing both. The left joins keep a batch listed even when its variety, model, grade or
    // unit row is missing. The text ends inside its WHERE, which is why callers continue with AND.
    static const String sql (
        "SELECT serija.id AS id,serija.oznaka AS oznaka,serija.letnik AS letnik,serija.stevilo AS stevilo,sorta.sorta AS sorta,"
        "model.oznaka as model,kvaliteta.oznaka as kvaliteta,serija.sorta AS sortaid,serija.model AS modelid,serija.kvaliteta AS kvalitetaid,"
        "serija.active AS active,model.volumen AS volumen,enota.oznaka AS modelenota,enota.SI AS modelenotaSI FROM serija "
        "LEFT JOIN sorta ON serija.sorta=sorta.id LEFT JOIN model ON serija.model=model.id LEFT JOIN kvaliteta ON serija.kvaliteta=kvaliteta.id "
        "LEFT JOIN enota ON enota.id=model.enota WHERE serija.active=1");
    return sql;
}

const String& SerijaStore::kompozicijaQuery()
{
    // razmerje is a percentage: the litres divided by the bottle volume give the bottles this wine
    // filled, and those are divided by the batch's count. With 375 litres, bottles of 0.75 with
    // unit factor 0.001 and 1000 bottles, 375/0.75/0.001*0.001 is 500, and 500/1000*100 is 50.
    // There is no filter on active, so rows of removed batches come too unless the caller's WHERE
    // drops them.
    static const String sql (
        "SELECT s.sorta AS sorta,v.letnik AS vletnik,p.ime AS parcela,vin.ime AS vinogradnik,"
        "k.volumen/m.volumen/e.SI*1e-3/se.stevilo*1e2 AS razmerje,k.volumen AS volumen,se.oznaka AS serija,se.letnik AS seletnik,"
        "m.oznaka AS model,m.volumen || e.oznaka AS modelvolumen,se.datum AS datumpolnjenja,se.stevilo AS steviloserije,"
        "po.oznaka AS posoda,kl.ime AS klet,k.serija AS serijaid,k.vino AS vinoid,k.posoda AS posodaid,se.model AS modelid "
        "FROM kompozicija AS k LEFT JOIN serija AS se ON k.serija=se.id LEFT JOIN model AS m ON se.model=m.id "
        "LEFT JOIN enota AS e ON m.enota=e.id LEFT JOIN vino AS v ON v.id=k.vino LEFT JOIN sorta AS s ON s.id=v.sorta "
        "LEFT JOIN parcela AS p ON p.id=v.parcela LEFT JOIN stranka AS vin ON vin.id=p.vinogradnik "
        "LEFT JOIN posoda AS po ON po.id=k.posoda LEFT JOIN klet AS kl ON kl.id=po.klet ");
    return sql;
}

SerijaRecord SerijaStore::empty()
{
    SerijaRecord r;
    // A default record has id 0; -1 is set on the batch, its variety and its model alike, so all
    // three read as not chosen.
    r.id = -1;
    r.sorta = SortaRecord::empty();
    r.model.id = -1;
    return r;
}

SerijaRecord SerijaStore::interpretXml (const juce::XmlElement* row)
{
    if (row == nullptr)
        return empty();
    SerijaRecord r;
    r.id = row->getIntAttribute ("id");
    r.oznaka = row->getStringAttribute ("oznaka");
    r.letnik = row->getIntAttribute ("letnik");
    // The count is a 64-bit number, so it is read from the text and not through getIntAttribute,
    // which returns an int. For the other numbers a missing attribute gives 0.
    r.stevilo = DateTime::readLeadingInt (row->getStringAttribute ("stevilo"));
    r.sorta.id = row->getIntAttribute ("sortaid");
    r.sorta.sorta = row->getStringAttribute ("sorta");
    r.model.id = row->getIntAttribute ("modelid");
    r.model.enota.oznaka = row->getStringAttribute ("modelenota");
    r.model.enota.SI = row->getDoubleAttribute ("modelenotaSI");
    r.model.volumen = vindoro::Quantity::fromColumn (*row, "volumen");
    r.kvalitetaid = row->getIntAttribute ("kvalitetaid");
    return r;
}

bool SerijaStore::reloadSerija (SerijaRecord& record, SQLtoXml* given)
{
    static const char* where = "PregledBazeSerija::reloadSerija";
    QueryObject db (given);
    // The shared query lists active batches only, so a removed batch yields no row and the call
    // returns false.
    auto tree = db->sqlFetch (query() + " AND serija.id=" + String (record.id));
    if (tree == nullptr)
    {
        vindoro::vlog (where, "ERROR: ni odgovora iz baze");
        return false;
    }
    auto* data = tree->getChildByName ("DATA");
    if (data == nullptr || data->getNumChildElements() == 0)
        return false;
    if (data->getNumChildElements() > 1)
        vindoro::vlog (where, "ERROR: got " + String (data->getNumChildElements()) + " rows");
    // The record is overwritten only here; on each return of false above it still holds what the
    // caller passed in.
    record = interpretXml (data->getChildElement (0));
    return true;
}

bool SerijaStore::compare (SerijaRecord a, SerijaRecord b)
{
    // The fields compared are the ones interpretXml fills. Others, such as the variety's
    // abbreviation or colour, are ignored, so a record from a picker can match one read back from
    // the database. The variety's name and the unit's text do count: renaming a variety makes an
    // older record differ.
    if (a.id != b.id)
        return differs ("id", a, String (a.id), String (b.id));
    if (a.oznaka != b.oznaka)
        return differs ("oznaka", a, a.oznaka, b.oznaka);
    if (a.letnik != b.letnik)
        return differs ("letnik", a, String (a.letnik), String (b.letnik));
    if (a.stevilo != b.stevilo)
        return differs ("stevilo", a, String (a.stevilo), String (b.stevilo));
    if (a.sorta.id != b.sorta.id)
        return differs ("sorta.id", a, String (a.sorta.id), String (b.sorta.id));
    if (a.sorta.sorta != b.sorta.sorta)
        return differs ("sorta.sorta", a, a.sorta.sorta, b.sorta.sorta);
    if (a.model.id != b.model.id)
        return differs ("model.id", a, String (a.model.id), String (b.model.id));
    if (a.model.enota.oznaka != b.model.enota.oznaka)
        return differs ("model.enota.oznaka", a, a.model.enota.oznaka, b.model.enota.oznaka);
    if (std::abs (a.model.enota.SI - b.model.enota.SI) > kTolerance)
        return differs ("model.enota.SI", a, number (a.model.enota.SI), number (b.model.enota.SI));
    // Volumes are compared exactly, without the tolerance.
    if (a.model.volumen != b.model.volumen)
        return differs ("model.volumen", a, a.model.volumen.toSql(), b.model.volumen.toSql());
    if (a.kvalitetaid != b.kvalitetaid)
        return differs ("kvalitetaid", a, String (a.kvalitetaid), String (b.kvalitetaid));
    return true;
}

SerijaStore::Saved SerijaStore::saveNew (SerijaRecord& record)
{
    static const char* where = "CreateSerijaAction::saveAction";
    SQLtoXml db;
    const auto lookup = "SELECT id FROM serija WHERE " + identity (record);

    // A look-up that fails counts as no twin found.
    const int removed = (int) db.sqlQueryInt (lookup + " AND active=0");
    if (removed > 0)
    {
        vindoro::vlog (where, String::formatted ("nasel stari vnos za serijo id=%d", removed));
        if (! db.sqlQueryNA ("UPDATE serija SET active=1 WHERE id=" + String (removed)))
            return Saved::failed;
        // Only the id is copied back. The row keeps its own count, so record.stevilo is still the
        // typed one and may differ from what is stored.
        record.id = removed;
        return Saved::revived;
    }
    const int listed = (int) db.sqlQueryInt (lookup + " AND active=1");
    if (listed > 0)
    {
        vindoro::vlog (where, String::formatted ("nasel stari vnos za serijo id=%d", listed));
        return Saved::twin;
    }

    DateTime now;
    // active is not named in the INSERT, so the new row takes the column's default.
    const auto sql = "INSERT INTO serija (oznaka,letnik,stevilo,sorta,model,kvaliteta,datum) VALUES('" + sqlEscape (record.oznaka)
                     + "'," + String (record.letnik) + "," + String (record.stevilo) + "," + String (record.sorta.id) + ","
                     + String (record.model.id) + "," + String (record.kvalitetaid) + ",'" + now.toString() + "')";
    if (! db.sqlQueryNA (sql))
        return Saved::failed;
    // Asked right after the insert and on the same query object, before another insert could
    // change the answer.
    record.id = (int) db.lastInsertedID();
    return Saved::inserted;
}

SerijaStore::Saved SerijaStore::saveEdit (const SerijaRecord& loaded, const SerijaRecord& edited)
{
    static const char* where = "EditSerijaAction::saveAction";
    // Both records must describe the same stored batch, otherwise the comparison field by field
    // below would mix two rows.
    if (edited.id < 1 || loaded.id != edited.id)
        return Saved::failed;
    SQLtoXml db;
    DbTransaction transaction;
    if (! transaction.isActive())
    {
        vindoro::vlog (where, "ERROR: " + transaction.getLastError());
        return Saved::failed;
    }
    // The batch's own id is left out, since a save that keeps the five values would otherwise find
    // itself as its twin.
    const int twin = (int) db.sqlQueryInt ("SELECT id FROM serija WHERE " + identity (edited) + " AND active=1 AND id<>"
                                           + String (edited.id));
    if (twin > 0)
    {
        vindoro::vlog (where, String::formatted ("nasel stari vnos za serijo id=%d", twin));
        return Saved::twin;
    }

    // data and stored point into this tree, so it has to live until the loop below is done.
    auto tree = db.sqlFetch ("SELECT oznaka,letnik,stevilo,sorta,model,kvaliteta FROM serija WHERE active=1 AND id=" + String (edited.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    // A missing DATA element means the query gave no answer; DATA without a row means the batch is
    // no longer listed, which is reported as changed.
    if (data == nullptr)
        return Saved::failed;
    const auto* stored = data->getFirstChildElement();
    if (stored == nullptr)
    {
        vindoro::vlog (where, "serija " + String (edited.id) + " ni vec na seznamu");
        return Saved::changed;
    }

    // Each value the dialog changed is written while the file still holds what the dialog read;
    // the values it left alone are not written at all.
    struct Field
    {
        const char* column;
        String loaded, edited;
        bool quoted;
    };
    const Field fields[] = {
        { "oznaka", loaded.oznaka, edited.oznaka, true },
        { "letnik", String (loaded.letnik), String (edited.letnik), false },
        { "stevilo", String (loaded.stevilo), String (edited.stevilo), false },
        { "sorta", String (loaded.sorta.id), String (edited.sorta.id), false },
        { "model", String (loaded.model.id), String (edited.model.id), false },
        { "kvaliteta", String (loaded.kvalitetaid), String (edited.kvalitetaid), false },
    };
    DateTime now;
    // Starting with the date gives every later field its leading comma and keeps the UPDATE valid
    // when no field changed; such a save renews the date only.
    String set = "datum='" + now.toString() + "'";
    for (const auto& field : fields)
    {
        if (field.edited == field.loaded)
            continue;
        auto held = stored->getStringAttribute (field.column);
        // Numbers are brought to the same plain form as the loaded text, so a stored 1000.0
        // compares as 1000 and is not taken for a change.
        if (! field.quoted)
            held = String (DateTime::readLeadingInt (held));
        // If the dialog read 500 bottles, the user typed 520 and the row now says 600, 600 is not
        // 500 and the save is refused. Had the user changed only the label, the count would have
        // been skipped above and 600 would stay.
        if (held != field.loaded)
        {
            vindoro::vlog (where, "serija " + String (edited.id) + ": " + field.column + " je zdaj " + held + ", prebrano " + field.loaded);
            return Saved::changed;
        }
        set << "," << field.column << "=" << (field.quoted ? "'" + sqlEscape (field.edited) + "'" : field.edited);
    }
    const auto sql = "UPDATE serija SET " + set + " WHERE id=" + String (edited.id);
    // The commit is tried only when the UPDATE worked; a failure of either one is reported the
    // same way.
    if (! db.sqlQueryNA (sql) || ! transaction.commit())
    {
        vindoro::vlog (where, "ERROR: " + sql);
        return Saved::failed;
    }
    // A successful edit also answers inserted; there is no separate value for it.
    return Saved::inserted;
}

bool SerijaStore::dodajVino (int serija, int vino, vindoro::Litres volumen, int posoda, SQLtoXml* given)
{
    static const char* where = "Kompozicija::dodajVino";
    if (serija <= 0)
    {
        vindoro::vlog (where, "ERROR: napaka serija:" + String (serija));
        return false;
    }
    if (vino <= 0)
    {
        vindoro::vlog (where, "ERROR: napaka vino:" + String (vino));
        return false;
    }
    if (posoda <= 0)
    {
        vindoro::vlog (where, "ERROR: napaka posoda:" + String (posoda));
        return false;
    }
    // Zero litres are accepted and still leave a row for the triple.
    if (volumen.isNegative())
    {
        vindoro::vlog (where, "ERROR: napaka volumen:" + volumen.toSql());
        return false;
    }

    QueryObject db (given);
    const auto triple = " serija=" + String (serija) + " AND vino=" + String (vino) + " AND posoda=" + String (posoda);
    // SUM over no rows gives NULL, so the added row of -1 supplies a number for that case: -1
    // means nothing is recorded yet, while 0 or more is a real sum.
    const auto recorded = db->sqlQueryDouble ("SELECT ga.vol FROM (SELECT SUM(volumen) AS vol FROM kompozicija WHERE" + triple
                                              + " UNION ALL SELECT -1 AS vol) ga ORDER BY ga.vol DESC LIMIT 1");
    // This has to come before recorded is used: a failed read taken for "nothing recorded" would
    // skip the delete and add a second row for the triple.
    if (! db->ok)
    {
        vindoro::vlog (where, "ERROR: ni odgovora iz baze zaloga:" + String (recorded));
        return false;
    }

    // The old row goes and the sum comes in together: a failed insert must not lose the litres
    // already recorded (inside bottling's own transaction this is a savepoint).
    DbTransaction tx;
    if (! tx.isActive())
    {
        vindoro::vlog (where, "ERROR: " + tx.getLastError());
        return false;
    }
    auto previous = vindoro::Litres::fromCount (0);
    // With rows of 100 and 50 litres recorded is 150; both rows are deleted and adding 25 inserts
    // a single row of 175. With none recorded is -1, nothing is deleted, previous stays 0 and the
    // new row holds 25.
    if (recorded >= 0)
    {
        previous = vindoro::Litres::fromStoredDouble (recorded).value_or (previous);
        if (! db->sqlQueryNA ("DELETE FROM kompozicija WHERE " + triple))
        {
            vindoro::vlog (where, "ERROR: ni uspelo zbrisati zaloga:" + previous.toSql());
            return false;
        }
    }
    const auto sum = previous + volumen;
    if (! db->sqlQueryNA ("INSERT INTO kompozicija(serija,vino,volumen,posoda) VALUES('" + String (serija) + "','" + String (vino)
                          + "','" + sum.toSql() + "','" + String (posoda) + "')"))
        return false;
    // The litres count as added only once the commit has worked, so its result is the method's
    // result.
    return tx.commit();
}

String formatSerija (const String& sortaName, SerijaRecord serija)
{
    // The variety name comes from sortaName alone; the name inside serija is not used.
    return sortaName + ", " + formatDecimalPoint (serija.model.volumen.toDouble(), 2) + serija.model.enota.oznaka + ", " + String (serija.letnik) + "-"
           + serija.oznaka;
}
