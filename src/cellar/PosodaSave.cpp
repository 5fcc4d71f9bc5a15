/*
 * Turns the typed values of a vessel editor into a stored vessel, new or changed. Both saves take
 * the same path: the checks come first, the first one that fails fills error and ends the call,
 * and only then is a transaction opened, the vessel row written and PosodaOps::prenosPosode given
 * the vessel before and after to book. Price and VAT are remembered for the next editor only after
 * the commit. An edit also reads the vessel again inside the transaction and stops when it no
 * longer matches the one the dialog started from.
 */
#include "cellar/PosodaSave.h"
#include "cellar/PosodaOps.h"
#include "core/Amount.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

using vindoro::Amount;
using vindoro::Litres;

namespace
{
/** A typed number cut to two decimals, exactly (text that is no number reads as 0). */
template <typename Exact>
Exact typedHundredths (const juce::String& text)
{
    // Zero is the fallback, so each caller decides what 0 means: checkPrice lets it pass, the
    // capacity checks refuse it.
    return Exact::fromTypedText (text).value_or (Exact());
}

/** The price check shared by both editors. */
bool checkPrice (const PosodaForm& form, Amount& price, juce::String& error)
{
    price = typedHundredths<Amount> (form.cena);
    if (price.isNegative())
    {
        error = TRANS ("Cena artikla ni podana!");
        return false;
    }
    return true;
}

/** The price and VAT the next editor starts from: only those of a vessel that was stored. */
void rememberPriceAndVat (const PosodaForm& form, Amount price)
{
    rememberPrice ("Pretok:cenavina", price);
    // With no VAT chosen (ddv 0) the setting keeps the rate of an earlier save instead of being
    // overwritten.
    if (auto* settings = getUserSettings(); settings != nullptr && form.ddv > 0)
        settings->setValue ("OdprtoAddArtikel:ddvizdelka", form.ddv);
}

/** A VAT id as the vessel row stores it: "Not selected" and an unread rate are no reference. */
juce::String vatSql (int ddv)
{
    // The text goes into the SQL without quotes, so NULL arrives as the SQL null and not as a
    // word.
    return ddv > 0 ? juce::String (ddv) : juce::String ("NULL");
}

juce::String labelTaken (const juce::String& label, const juce::String& kletIme)
{
    return TRANS ("Posoda z oznako ") + label + TRANS (" v kleti ") + kletIme + TRANS (" ze obstaja!");
}
} // namespace

bool PosodaSave::buildDeclaration (const PosodaForm& form, const posoda* old, TipizacijaRecord& out, juce::String& error)
{
    // A closed section wins over whatever variety, vintage and grade the form still holds; none of
    // them is checked then.
    if (! form.declarationOpen)
    {
        // A vessel without a declaration keeps its own "none" row; any declaration is withdrawn.
        if (old != nullptr && old->tipizacija.sorta.id == 1)
            out = old->tipizacija;
        else
        {
            out = TipizacijaRecord();
            out.id = 1;
        }
        return true;
    }
    // Ids up to 1 are no real variety: -1 is the empty record and 1 the placeholder row.
    if (form.sorta.id <= 1)
    {
        error = TRANS ("Tipizacija problem sorta");
        return false;
    }
    if (form.letnik.trim().isEmpty())
    {
        error = TRANS ("Tipizacija problem ni letnika");
        return false;
    }
    out = TipizacijaRecord();
    // -1 marks a declaration still to be created; it stands unless the comparison below finds the
    // old one unchanged.
    out.id = -1;
    out.sorta = form.sorta;
    out.letnik = form.letnik.getIntValue();
    out.kvaliteta = form.kvaliteta;
    // An unchanged declaration keeps its id: with old id 17, variety 5, vintage 2020 and grade 2,
    // the same three values give back record 17, while vintage 2021 leaves id -1. The test for an
    // id above 1 keeps the "none" row from being taken for a real declaration.
    if (old != nullptr && old->tipizacija.id > 1 && old->tipizacija.sorta.id == out.sorta.id
        && old->tipizacija.letnik == out.letnik && old->tipizacija.kvaliteta == out.kvaliteta)
        out = old->tipizacija;
    return true;
}

bool PosodaSave::addPosoda (SQLtoXml& db, const PosodaForm& form, posoda& stored, juce::String& error)
{
    const char* method = "KletAddPosoda::save";
    posoda old;
    // The booking gets this blank vessel as its "before"; declaration 1 matches the tipizacija
    // that the INSERT below writes.
    old.tipizacija.id = 1;

    const auto label = form.oznaka.trim();
    if (label.isEmpty())
    {
        vindoro::vlog (method, "Empty posoda name!");
        error = TRANS ("Vnesite ime posode!");
        return false;
    }
    TipizacijaRecord declaration;
    if (! buildDeclaration (form, nullptr, declaration, error))
        return false;
    Amount price;
    if (! checkPrice (form, price, error))
        return false;
    // Only active vessels block a label here, so the label of a removed one can be used again.
    if (db.sqlQueryInt ("SELECT id FROM posoda WHERE active=1 AND oznaka = '" + sqlEscape (label) + "' AND klet = '"
                        + juce::String (form.klet) + "'") != 0)
    {
        vindoro::vlog (method, "Posoda z imenom ze obstaja:" + form.oznaka);
        error = labelTaken (form.oznaka, form.kletIme);
        return false;
    }
    // The cut to two decimals comes before the test, so 0.004 becomes 0 and is refused, while 0.01
    // passes.
    const auto capacity = typedHundredths<Litres> (form.volumen);
    if (capacity <= Litres())
    {
        vindoro::vlog (method, "Posoda mora imeti prostornino vecjo od 0!");
        error = TRANS ("Posoda mora imeti prostornino vecjo od 0!");
        return false;
    }

    DbTransaction transaction;
    if (! transaction.isActive())
    {
        vindoro::vlog (method, "ERROR: " + transaction.getLastError());
        error = TRANS ("nova posoda problem shranjevanje");
        return false;
    }
    vindoro::vlog (method, "nimamo posode " + label + ".... dodajam.");
    // The row starts with declaration 1; the one the form asks for travels to the booking in neu.
    const auto id = db.sqlInsert ("INSERT INTO posoda(oznaka,volumen,pozx,pozy,pozz,klet,tipizacija,cena,ddv,tip,active) VALUES('"
                                  + sqlEscape (label) + "'," + capacity.toSql() + ",0,0,0," + juce::String (form.klet) + ",1,"
                                  + price.toSql() + "," + vatSql (form.ddv) + "," + juce::String (form.tip) + ",1);");
    if (id < 1)
    {
        transaction.markFailed();
        vindoro::vlog (method, "ERROR: " + db.lastError);
        error = TRANS ("nova posoda problem shranjevanje");
        return false;
    }

    // Repeats in memory what the INSERT wrote and adds the new id and the declaration. It serves
    // as the booking's "after" and as the caller's result, so a value added to the INSERT belongs
    // here too.
    posoda neu;
    neu.id = (int) id;
    neu.oznaka = label;
    neu.volumen = capacity;
    neu.klet.id = form.klet;
    neu.klet.ime = form.kletIme;
    neu.klet.active = true;
    neu.tip = form.tip;
    neu.cena = price;
    neu.ddv.id = form.ddv;
    neu.tipizacija = declaration;
    neu.active = true;

    // The vessel row and its booking stand or fall together.
    if (! PosodaOps::prenosPosode (&db, old, neu, form.opombe, -1, &error))
    {
        transaction.markFailed();
        return false;
    }
    if (! transaction.commit())
    {
        vindoro::vlog (method, "ERROR: " + transaction.getLastError());
        error = TRANS ("nova posoda problem shranjevanje");
        return false;
    }
    rememberPriceAndVat (form, price);
    stored = neu;
    return true;
}

bool PosodaSave::editPosoda (SQLtoXml& db, const posoda& old, const PosodaForm& form, posoda& stored, juce::String& error)
{
    const char* method = "KletEditPosoda::save";
    const auto label = form.oznaka.trim();
    if (label.isEmpty())
    {
        vindoro::vlog (method, "Empty posoda name!");
        error = TRANS ("Vnesite ime posode!");
        return false;
    }
    TipizacijaRecord declaration;
    if (! buildDeclaration (form, &old, declaration, error))
        return false;
    Amount price;
    if (! checkPrice (form, price, error))
        return false;

    // Moving: the label must be free in the target cellar, removed vessels included.
    if (db.sqlQueryInt ("SELECT id FROM posoda WHERE oznaka = '" + sqlEscape (label) + "' AND klet = '"
                        + juce::String (form.klet) + "'") != 0
        && form.klet != old.klet.id)
    {
        // Reached only when the cellar changes: in the same cellar the look-up would find the
        // vessel itself, so its result counts only together with a new cellar id.
        vindoro::vlog (method, "Posoda z oznako " + label + " v kleti " + juce::String (form.klet) + juce::String::fromUTF8 (" ž obstaja!"));
        error = TRANS ("Posoda z oznako ") + label + TRANS (" v izbrani kleti ")
              + juce::translate (juce::String::fromUTF8 ("že obstaja! Posode s to oznako ne morete prestaviti v izbrano klet."));
        return false;
    }
    // Renaming: no two active vessels of a cellar carry one label.
    if (db.sqlQueryInt ("SELECT id FROM posoda WHERE active=1 AND oznaka = '" + sqlEscape (label) + "' AND klet = "
                        + juce::String (form.klet) + " AND id<>" + juce::String (old.id)) != 0)
    {
        // The look-up leaves out the vessel's own id, so saving with the label unchanged does not
        // collide with itself.
        vindoro::vlog (method, "Posoda z imenom ze obstaja:" + label);
        error = labelTaken (label, form.kletIme);
        return false;
    }

    const auto typedCapacity = form.volumen.trim();
    // getIntValue takes the whole litres only, so 0.5 gives 0 and is refused, while 1.5 gives 1
    // and goes on.
    if (typedCapacity.isEmpty() || vindoro::decimal::withPoint (typedCapacity).getIntValue() < 1)
    {
        vindoro::vlog (method, "Posoda mora imeti prostornino vecjo od 0!");
        error = juce::translate (juce::String::fromUTF8 ("Posoda mora imeti prostornino večjo od 0!"));
        return false;
    }
    const auto capacity = typedHundredths<Litres> (typedCapacity);
    const auto stock = old.zaloga;
    // Text that got past the leading digits above but does not read as a number is 0 by now and
    // stops here. The capacity may equal the stock: with 300 litres inside, 300 passes and 299.99
    // does not.
    if (capacity <= Litres() || capacity < stock)
    {
        vindoro::vlog (method, "Posoda mora imeti prostornino vecjo od zaloge vina!");
        error = TRANS ("Posoda mora imeti prostornino vecjo od zaloge vina v posodi, ki znasa ") + stock.toText()
              + TRANS (" litrov!");
        return false;
    }

    DbTransaction transaction;
    if (! transaction.isActive())
    {
        vindoro::vlog (method, "ERROR: " + transaction.getLastError());
        error = TRANS ("nova posoda problem shranjevanje");
        return false;
    }
    // The checks above and the price and VAT written back below are those of the vessel as the
    // dialog read it: wine put in or taken out since (its wine list, a harvest in another
    // window) makes them wrong, so the stored vessel must still be that one.
    posoda current = old;
    // current starts as a copy of old, so the re-read has the id to look for.
    const bool readAgain = PosodaOps::reloadPosoda (current, &db);
    if (! readAgain || ! posoda::compare (old, current))
    {
        transaction.markFailed();
        error = TRANS ("Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");
        vindoro::vlog (method, error);
        // After a failed re-read there is no fresh vessel to hand back, so stored stays as the
        // caller passed it.
        if (readAgain)
        {
            // While the cellar is the same one, the caller gets back the cellar record it already
            // had, name included.
            if (current.klet.id == old.klet.id)
                current.klet = old.klet;
            stored = current;
        }
        return false;
    }
    // Stock and declaration are not part of this UPDATE; the declaration goes to the booking with
    // neu.
    if (! db.sqlQueryNA ("UPDATE posoda SET oznaka='" + sqlEscape (label) + "',volumen=" + capacity.toSql() + ",klet='"
                            + juce::String (form.klet) + "',tip='" + juce::String (form.tip) + "',cena='" + price.toSql()
                            + "',ddv=" + vatSql (form.ddv) + " WHERE id=" + juce::String (old.id) + ";"))
    {
        transaction.markFailed();
        vindoro::vlog (method, "ERROR: " + db.lastError);
        error = TRANS ("nova posoda problem shranjevanje");
        return false;
    }

    // Copying old keeps what the form does not carry, such as the stock, so old and neu differ
    // only in what the form sets.
    posoda neu = old;
    neu.oznaka = label;
    neu.volumen = capacity;
    // This must run before the id is overwritten: afterwards the ids would agree and a moved
    // vessel would keep the name of its former cellar.
    if (neu.klet.id != form.klet)
        neu.klet.ime = form.kletIme;
    neu.klet.id = form.klet;
    neu.tip = form.tip;
    neu.cena = price;
    neu.ddv.id = form.ddv;
    neu.tipizacija = declaration;

    if (! PosodaOps::prenosPosode (&db, old, neu, form.opombe, -1, &error))
    {
        transaction.markFailed();
        return false;
    }
    if (! transaction.commit())
    {
        vindoro::vlog (method, "ERROR: " + transaction.getLastError());
        error = TRANS ("nova posoda problem shranjevanje");
        return false;
    }
    rememberPriceAndVat (form, price);
    stored = neu;
    return true;
}
