/*
 * Saves an article and its count in a warehouse, from the typed values to the committed rows. The
 * form check first normalises the record, then the look-up of a namesake and the questions settle
 * in a Plan what is to be written. Inside one transaction the stored rows are compared again, the
 * article row is written and, except for received articles, the count is booked. The ids that
 * writeArticle leaves in the Plan decide how bookCount moves the stock, so their order is fixed. A
 * step that refuses gives its reason through error, either directly or as a returned text that is
 * empty on success.
 */
#include "warehouse/SkladisceArtikelSave.h"

#include "cellar/SerijaStore.h"
#include "core/Amount.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/Glavna.h"
#include "ledger/ItemTransfer.h"
#include "ledger/Opravilo.h"

#include <memory>

using vindoro::vlog;

namespace
{
const char* const kMethod = "SkladisceArtikelSave::save";

juce::String str (juce::int64 v) { return juce::String (v); }


// For text placed between single quotes in a statement; the caller writes the quotes around it.
juce::String escaped (const juce::String& text) { return SqlitetoXml::sqlEscapeQuotes (text); }
} // namespace

SkladisceArtikelSave::SkladisceArtikelSave (Mode m, SQLtoXml& database) : mode (m), db (database) {}

// Takes the untranslated text, since that is the key TRANS looks up. Messages put together from
// translated pieces are assigned to error directly instead.
bool SkladisceArtikelSave::refuse (const juce::String& message)
{
    error = TRANS (message);
    return false;
}

// The name, kind, batch link and unit together make the identity, so the same name in another unit
// is another article. The record must have been through checkForm when its values were typed,
// because the name is compared as it stands.
int SkladisceArtikelSave::findArtikelId (const ArtikelRecord& artikel, SQLtoXml* given, bool* failed)
{
    std::unique_ptr<SQLtoXml> own;
    if (given == nullptr)
    {
        own = std::make_unique<SQLtoXml>();
        given = own.get();
    }
    // The added row of 0 makes a successful query answer even when no article matches, which
    // leaves given->ok to signal failure alone. An inactive article with id 42 comes back as -42.
    const auto found = given->sqlQueryInt (
        "SELECT actid FROM (SELECT CASE WHEN active>0 THEN id ELSE -id END AS actid FROM artikel WHERE ime = '"
        + escaped (artikel.ime) + "' AND tip = '" + str (artikel.tip.id) + "' AND link = '" + str (artikel.link)
        + "' AND enota = '" + str (artikel.enota.id) + "' AND parent=1 UNION ALL SELECT 0 AS actid) ga LIMIT 1");
    if (failed != nullptr)
        *failed = ! given->ok;
    return given->ok ? (int) found : 0;
}

bool SkladisceArtikelSave::save()
{
    vlog (kMethod, "vstopam");
    error.clear();
    glavnaId = 0;
    Plan plan;
    // The order matters: checkForm trims the name and sets the link that findNamesake searches by,
    // and askAboutNamesake works from the id found. The questions wait for the user here, before
    // the transaction is opened.
    if (! checkForm() || ! findNamesake (plan) || ! askAboutNamesake (plan))
        return false;

    registerTables();
    // Clears the registered tables on each way out from here on. It is declared before the
    // transaction object and therefore destroyed after it.
    struct ClearTables
    {
        SQLtoXml& db;
        ~ClearTables() { db.clearTables(); }
    } clearTables { db };

    const auto addFailed = TRANS ("Napaka pri dodajanju artikla z imenom ") + record.artikel.ime + TRANS (" v skladisce ")
                           + record.skladisce.ime;
    DbTransaction booking;
    if (! booking.isActive())
    {
        error = addFailed;
        return false;
    }
    const auto fail = [&] (const juce::String& message) {
        booking.markFailed();
        booking.rollback();
        error = message;
        return false;
    };

    // Comes ahead of the first write, as the save's own changes to the article would otherwise
    // look like someone else's.
    if (const auto changed = storedChange (plan); changed.isNotEmpty())
        return fail (changed);
    plan.now = DateTime(); // the time of the writes, not of the questions before them
    if (const auto failed = writeArticle (plan); failed.isNotEmpty())
        return fail (failed);
    if (mode != Mode::received)
        if (const auto failed = bookCount (plan, addFailed); failed.isNotEmpty())
            return fail (failed);

    if (! booking.commit())
    {
        // The journal row was not committed, so its id must not be handed out.
        glavnaId = 0;
        error = addFailed;
        return false;
    }
    // The id changes only after the commit. bookCount still needs the old one, and in edit mode
    // checkForm would refuse a second attempt whose id no longer equals that of orig. When a
    // version was archived, both ids are 0 and the article keeps its id.
    if (plan.newId > 0)
        record.artikel.id = plan.newId;
    else if (plan.reactId > 0)
        record.artikel.id = plan.reactId;
    if (entryOwner != nullptr)
        entryOwner->setHrambaIDN (record, 1);
    vlog (kMethod, "vse je ok, izstopam");
    return true;
}

// The first rule that is broken ends the check, so the user sees one message at a time. Besides
// checking, it changes the record: later steps rely on the trimmed name and the link set here.
bool SkladisceArtikelSave::checkForm()
{
    const bool edit = mode == Mode::edit;
    const bool prejeti = mode == Mode::received;
    auto& artikel = record.artikel;
    const int own = artikel.id;

    if (edit && ! (own == orig.artikel.id && own >= 1))
    {
        // Answering true here would close the dialog as if the entry had been saved.
        vlog (kMethod, "ERROR: nikoli ne sme priti do tega");
        return refuse ("Hramba se je med urejanjem spremenila. Preverite.");
    }

    artikel.ime = artikel.ime.trim();
    if (artikel.ime.isEmpty())
    {
        vlog (kMethod, "Empty artikel name!");
        return refuse ("Vnesite ime artikla!");
    }
    if (artikel.tip.id <= 0)
        return refuse ("Tip artikla ni podan!");
    if (artikel.enota.id <= 0)
        return refuse ("Enota artikla ni podana!");
    // Only the label changes; the look-up and the INSERT use the unit's id, which stays as chosen.
    if (prejeti)
        artikel.enota.oznaka = "kos";
    // Only bottled wine is tied to a batch. Every other kind gets link 1, so that a leftover batch
    // id cannot make the look-up miss an existing article.
    if (artikel.tip.id != TipRecord::bottledWine)
        artikel.link = 1;
    else if (artikel.link < 1)
        return refuse ("Serija artikla ni podana!");
    // A new entry needs at least 1, while an edit may go down to 0, which bookCount then books as
    // a write-off of all that was there.
    if (! prejeti && ((! edit && record.stevilo <= 0) || (edit && record.stevilo < 0)))
        return refuse ("Kolicina artikla ni podana!");
    if (! prejeti && artikel.cena <= vindoro::Amount())
        return refuse ("Cena artikla ni podana!");
    if (! prejeti && artikel.ddv.id <= 0)
        return refuse ("DDV artikla ni podan!");
    if (record.skladisce.id <= 0)
        return refuse ("Skladisce ni podano!");
    return true;
}

bool SkladisceArtikelSave::findNamesake (Plan& plan)
{
    bool lookupFailed = false;
    plan.found = findArtikelId (record.artikel, &db, &lookupFailed);
    vlog (kMethod, "Dobil sem artikel:" + str (plan.found)
                       + " ce je poz. je aktiven, ce je neg. je neaktiven, ce je 0 ga ni ali pa napaka z bazo.");
    if (lookupFailed)
    {
        // Taking a failed look-up for "no such article" would insert a second copy of one that exists.
        error = TRANS ("Napaka pri kreiranju artikla z imenom ") + record.artikel.ime;
        return false;
    }
    return true;
}

// Settles what happens to the identity. An active namesake other than the edited article is
// refused without a question, an inactive one may be taken over, and an edit that matches no
// article becomes a version or a new article. An edit that finds its own article, active or not,
// passes straight through.
bool SkladisceArtikelSave::askAboutNamesake (Plan& plan)
{
    const bool edit = mode == Mode::edit;
    const int own = record.artikel.id;
    const int found = plan.found;
    const auto& name = record.artikel.ime;
    const auto exists = TRANS ("Artikel z istim imenom ") + "'" + name + "'" + TRANS (" ze obstaja!\nZelis spremeniti ime artikla?");
    const auto askNow = [this] (const juce::String& title, const juce::String& message) {
        return ask ? ask (title, message) : 0;
    };
    if (found > 0 && ! (edit && found == own))
    {
        error = exists;
        return false;
    }
    if (found < 0 && ! (edit && found == -own))
    {
        // A received article takes the inactive namesake without asking. In the other modes only
        // Yes does so; No and Cancel both refuse.
        if (mode == Mode::received)
            plan.reuse = true;
        else if (askNow (TRANS ("Uredi artikel"), TRANS ("Artikel z istim imenom ") + name
                                                      + TRANS (" ze obstaja a je neaktiven!\nZelis dodati ta artikel ki ze obstaja?"))
                 == 1)
            plan.reuse = true;
        else
        {
            error = exists;
            return false;
        }
    }
    if (found == 0 && edit)
    {
        const int answer = askNow (TRANS ("Uredi artikel"), TRANS ("Sledenje sprememb zahteva da ustvarimo nov artikel"));
        if (answer == 0)
        {
            vlog (kMethod, "sledenje sprememb canceled");
            return refuse ("Sledenje sprememb zahteva da ustvarimo nov artikel preklicano");
        }
        // Yes leaves fresh false, so writeArticle archives the old data and keeps the id; No asks
        // for a separate new article.
        plan.fresh = answer == 2;
    }
    return true;
}

void SkladisceArtikelSave::registerTables()
{
    for (auto* table : { "serija", "sorta", "model", "enota", "kvaliteta" })
        db.addTable (table);
    Hramba::addTables (db);
    ItemTransfer::addTables (&db);
    Glavna::addTables (&db);
    // The alias entry belongs to the archiving INSERT in writeArticle, which reads the article as
    // ar.
    for (auto* table : { "artikel", "artikel AS ar", "hramba", "glavna", "prepakiranje" })
        db.addTable (table);
}

juce::String SkladisceArtikelSave::storedChange (const Plan& plan)
{
    auto& artikel = record.artikel;
    // Another window may have changed the article, the batch or the entry while a question was open.
    bool lookupFailed = false;
    // The sign is compared too: an article found as 42 and set inactive meanwhile now gives -42
    // and stops the save.
    const int again = findArtikelId (artikel, &db, &lookupFailed);
    if (lookupFailed || again != plan.found)
    {
        vlog (kMethod, "Reloaded artikel:" + str (again)
                           + " ce je poz. je aktiven, ce je neg. je neaktiven, ce je 0 ga ni ali pa napaka z bazo. prejsni id:"
                           + str (plan.found));
        return TRANS ("Hramba se je med urejanjem spremenila. Preverite.");
    }
    if (artikel.tip.id == TipRecord::bottledWine && record.serija.id >= 1)
    {
        // A batch that cannot be read now counts as changed: booking on it would point at a gone row.
        auto stored = record.serija;
        const bool readable = SerijaStore::reloadSerija (stored, &db);
        if (! readable || ! SerijaStore::compare (record.serija, stored))
        {
            if (readable)
            {
                record.serija = stored;
                artikel.link = stored.id;
                if (freshSerija)
                    freshSerija (stored);
            }
            return TRANS ("Serija se je med urejanjem spremenila. Preverite.");
        }
    }
    if (mode == Mode::edit && orig.reloadCompareSet (&db, entryOwner))
        return TRANS ("Hramba se je med urejanjem spremenila. Preverite.");
    if (plan.reuse)
    {
        // reuse is set only for a negative found, so -plan.found is the article's id. An article
        // that already has an active entry in this warehouse must not get a second one through the
        // take-over.
        const auto inUse = db.sqlQueryInt ("SELECT COUNT(id) FROM hramba WHERE active=1 AND artikel=" + str (-plan.found)
                                           + " AND skladisce=" + str (record.skladisce.id));
        if (db.ok && inUse > 0)
            return TRANS ("Hramba se je med urejanjem spremenila. Preverite.");
    }
    return {};
}

// Takes one of four ways: new price and VAT only, an inactive namesake taken over, a new row, or a
// new version under the old id. At most one of reactId, newId and archId is set; with none set the
// article stayed the same, and bookCount reads them that way.
juce::String SkladisceArtikelSave::writeArticle (Plan& plan)
{
    const bool edit = mode == Mode::edit;
    const bool prejeti = mode == Mode::received;
    auto& artikel = record.artikel;
    const auto& name = artikel.ime;
    const int own = artikel.id;
    const int found = plan.found;
    const auto changeFailed = TRANS ("Napaka pri spreminjanju artikla z imenom ") + name;
    const auto price = artikel.cena.toSql();
    const auto vat = str (artikel.ddv.id);
    // The identity is unchanged, so no version is needed and price and VAT are overwritten in
    // place.
    if (edit && (found == own || found == -own))
    {
        if (! db.sqlQueryNA ("UPDATE artikel SET cena='" + price + "',ddv='" + vat + "' WHERE id='" + str (own) + "'"))
            return changeFailed;
    }
    else if (found < 0)
    {
        // An edit can get here as well, when its new identity matches another inactive article.
        // The edited article's own row is then left alone and bookCount moves the stock over.
        plan.reactId = -found;
        if (! db.sqlQueryNA ("UPDATE artikel SET cena='" + price + "',ddv='" + vat + "',active=" + (prejeti ? "0" : "1")
                             + " WHERE id='" + str (plan.reactId) + "'"))
            return changeFailed;
    }
    else if (! edit || plan.fresh)
    {
        // The record gets the same values that the INSERT writes, so both agree after the save.
        artikel.datumkreiranja = plan.now;
        artikel.parent = 1;
        artikel.active = ! prejeti;
        plan.newId = (int) db.sqlInsert (
            "INSERT INTO artikel(ime,link,link2,cena,ddv,enota,tip,parent,datumkreiranja,active) VALUES('" + escaped (name) + "',"
            + str (artikel.link) + "," + str (artikel.link2) + "," + price + "," + vat + "," + str (artikel.enota.id) + ","
            + str (artikel.tip.id) + ",1,'" + plan.now.toString() + "'," + (prejeti ? "0" : "1") + ")");
        if (plan.newId <= 0)
            return TRANS ("Napaka pri kreiranju artikla z imenom ") + name;
    }
    else
    {
        // The copy has to be made before the UPDATE overwrites the old values. If article 12 is
        // renamed from A to B, a new inactive row, say 40, keeps A while row 12 becomes B, so
        // whatever refers to 12 follows the new version.
        plan.archId = (int) db.sqlInsert (
            "INSERT INTO artikel(ime,link,link2,cena,ddv,enota,tip,parent,datumkreiranja,active) SELECT "
            "ar.ime,ar.link,ar.link2,ar.cena,ar.ddv,ar.enota,ar.tip,ar.parent,ar.datumkreiranja,0 FROM artikel AS ar WHERE ar.id="
            + str (own));
        if (plan.archId <= 0
            || ! db.sqlQueryNA ("UPDATE artikel SET ime='" + escaped (name) + "',link=" + str (artikel.link) + ",link2="
                                + str (artikel.link2) + ",cena=" + price + ",ddv=" + vat + ",enota=" + str (artikel.enota.id)
                                + ",tip=" + str (artikel.tip.id) + ",parent=1,active=1 WHERE id=" + str (own)))
            return changeFailed;
    }
    return {};
}

// Books the change from the old count to the new one under one journal entry. That entry comes
// first because the movements and the repackaging row carry its id.
juce::String SkladisceArtikelSave::bookCount (const Plan& plan, const juce::String& addFailed)
{
    const int own = record.artikel.id;
    const int newCount = record.stevilo;
    const int oldCount = mode == Mode::edit ? orig.stevilo : 0;
    // With 10 stored, 12 is an increase and 7 a write-off. An unchanged 10 is a repacking if a
    // version was archived and a move otherwise. In add mode the old count is 0, so the result is
    // an increase.
    const int type = newCount > oldCount   ? OperationType::goodsIncrease
                     : newCount < oldCount ? OperationType::goodsWriteOff
                     : plan.archId > 0     ? OperationType::repacking
                                           : OperationType::goodsMove;
    Glavna entry;
    glavnaId = entry.vknjizi (&db, plan.now, type, opombe);
    if (glavnaId <= 0)
        return addFailed;

    ItemTransfer transfer (glavnaId, &db);
    // Stays 0 when the article kept its id, whether only its price changed or a version was
    // archived.
    const int target = plan.newId > 0 ? plan.newId : plan.reactId;
    const bool sameWarehouse = record.skladisce.id == orig.skladisce.id;
    bool moved = true;
    // The entry itself stays, so only the difference is booked on it: 10 to 12 brings in 2. Equal
    // counts take the second call with a quantity of 0.
    if (target == 0 && sameWarehouse)
    {
        moved = newCount > oldCount ? transfer.transfer (ItemTransfer::kInto, record.id, newCount - oldCount, 0, 0)
                                    : transfer.transfer (ItemTransfer::kOutOf, record.id, oldCount - newCount, 0, 0);
    }
    else
    {
        // Another article or warehouse means another entry: the whole old count leaves the opened
        // one and the whole new count arrives at the target. Moving 10 and typing 8 books 10 out
        // and 8 in. Here kInto is given the warehouse's id along with an article, whereas the call
        // above passes the entry's id and article 0.
        if (oldCount > 0)
            moved = transfer.transfer (ItemTransfer::kOutOf, orig.id, oldCount, 0, 0);
        if (moved && newCount > 0)
            moved = transfer.transfer (ItemTransfer::kInto, record.skladisce.id, newCount, target > 0 ? target : own,
                                       record.kosovnica);
    }
    if (! moved)
        return addFailed;

    // Older rows that led to this article now lead to its archived version, and a new row leads
    // from there to the current one. With article 12 archived as 40, a row ending in 12 ends in 40
    // and the new row runs from 40 to 12. The UPDATE must come first, or it would redirect the new
    // row too.
    if (plan.archId > 0
        && (! db.sqlQueryNA ("UPDATE prepakiranje SET artpo=" + str (plan.archId) + " WHERE artpo=" + str (own))
            || ! db.sqlQueryNA ("INSERT INTO prepakiranje(glavna,artprej,artpo,sklprej,sklpo,stprej,stpo) VALUES("
                                + str (glavnaId) + "," + str (plan.archId) + "," + str (own) + "," + str (orig.skladisce.id) + ","
                                + str (record.skladisce.id) + "," + str (oldCount) + "," + str (newCount) + ")")))
        return addFailed + " Koda 065";
    return {};
}
