#include "partners/StrankaSave.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/OutsideText.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaQuery.h"
#include "partners/StrankaVatID.h"
#include "partners/StripTaxPrefix.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

using vindoro::vlog;

namespace
{
juce::String clean (const juce::String& text) { return text.removeCharacters ("\r\n").trim(); }

juce::String quoted (const juce::String& text) { return sqlEscape (clean (text)); }

struct Column
{
    const char* name;
    juce::String value;  // ready for the statement, between single quotes
};

/** The tax number as the check left it, or the text that refuses the save. */
struct TaxCheck
{
    juce::String tax;
    juce::String refusal;
};

TaxCheck checkTaxNumber (const StrankaSave::Form& form, int editedId, const StrankaSave::TaxNumberQuestion& ask)
{
    TaxCheck check { clean (form.davcna), {} };
    if (form.tipdavka && check.tax.isEmpty())
    {
        check.refusal = TRANS ("Missing Tax Number!");
        return check;
    }
    SQLtoXml db;
    const auto country = juce::String (form.drzava);
    StrankaRecord probe;
    probe.davcna = form.davcna;
    probe.tipdavka = form.tipdavka;
    probe.Drzava = db.sqlQueryString ("SELECT kratica FROM drzava WHERE active=1 AND id=" + country);
    if (! db.ok)
        probe.Drzava.clear();
    const auto eu = db.sqlQueryInt ("SELECT eu FROM drzava WHERE active=1 AND id=" + country);
    probe.DrzavaEU = db.ok && eu != 0;

    // A Slovenian tax number typed now is checked by its check digit, with or without its
    // prefix; one stored before and left as it was does not stop the rest of an edit.
    const bool typedNow = editedId < 1 || clean (db.sqlQueryString ("SELECT davcna FROM stranka WHERE id=" + juce::String (editedId))) != check.tax;
    if (probe.Drzava == "SI" && check.tax.isNotEmpty() && typedNow
        && ! isSlovenianTaxNumber (stripTaxPrefix (check.tax.toUpperCase()).retainCharacters ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")))
    {
        check.refusal = TRANS ("davcna_kontrolna");
        return check;
    }
    const auto vatId = getStrankaVatID (probe);
    if (vatId == check.tax)
        return check;
    switch (ask ? ask (vatId) : 2)
    {
        case 1: check.tax = vatId; break;
        case 2: break;
        default: check.refusal = TRANS ("fix tax number2"); break;
    }
    return check;
}

/** The first text of the form holding a character that would hide, turn or smear what is around
    it, as the text to show: the field, the character and its place in the field. Empty when
    every text is plain. Such a character pasted into a name would otherwise reach every print,
    list and e-invoice of the party. */
juce::String hiddenCharacterRefusal (const StrankaSave::Form& form)
{
    using Form = StrankaSave::Form;
    const std::pair<juce::String Form::*, const char*> fields[] = {
        { &Form::ime, "stranka_ime" },         { &Form::dolgoime, "stranka_dolgoime" }, { &Form::ulica, "stranka_ulica" },
        { &Form::hisnast, "stranka_hisnast" }, { &Form::hisnastdod, "stranka_hisnastdod" }, { &Form::naselje, "stranka_naselje" },
        { &Form::postnast, "stranka_postnast" }, { &Form::postaime, "stranka_postaime" }, { &Form::telefon, "stranka_telefon" },
        { &Form::telefon2, "stranka_telefon2" }, { &Form::mobi, "stranka_mobi" },     { &Form::faks, "stranka_faks" },
        { &Form::email, "stranka_email" },     { &Form::web, "stranka_web" },           { &Form::davcna, "Stranka_davcna" },
        { &Form::maticna, "stranka_maticna" }, { &Form::kmgmid, "stranka_kmgmid" },     { &Form::gln, "stranka_gln" },
    };
    for (const auto& [field, label] : fields)
    {
        // Line breaks are taken out as before; the place counts in the field as the person sees it.
        const auto found = firstUnplainCharacter ((form.*field).removeCharacters ("\r\n"));
        if (found.found())
            return juce::translate (label) + ": " + TRANS ("stranka_skriti_znak") + " U+"
                   + juce::String::toHexString ((int) found.character).toUpperCase().paddedLeft ('0', 4) + ", "
                   + juce::String (found.index + 1) + ".";
    }
    return {};
}

int kindMask (const StrankaSave::Form& form)
{
    int mask = 0;
    for (int i = 0; i < 5; ++i)
        if (form.kinds[i])
            mask += 1 << i;
    return mask;
}

constexpr int kIbanColumn = 19;

std::vector<Column> partyColumns (const StrankaSave::Form& form, const juce::String& name, const juce::String& longName,
                                  const juce::String& tax, int mask)
{
    return {
        { "ime", sqlEscape (name) },          { "dolgoime", sqlEscape (longName) },
        { "ulica", quoted (form.ulica) },     { "hisnast", quoted (form.hisnast) },
        { "hisnastdod", quoted (form.hisnastdod) }, { "naselje", quoted (form.naselje) },
        { "postnast", quoted (form.postnast) }, { "postaime", quoted (form.postaime) },
        { "drzava", juce::String (form.drzava) }, { "telefon", quoted (form.telefon) },
        { "telefon2", quoted (form.telefon2) }, { "mobi", quoted (form.mobi) },
        { "faks", quoted (form.faks) },       { "email", quoted (form.email) },
        { "web", quoted (form.web) },         { "rokplacila", juce::String (StrankaSave::paymentDays (form.rokplacila)) },
        { "popust", StrankaSave::discountText (form.popust) }, { "davcna", sqlEscape (tax) },
        { "maticna", quoted (form.maticna) }, { "iban", "1" },
        { "kmgmid", quoted (form.kmgmid) },   { "gln", quoted (form.gln) },
        { "tipdavka", form.tipdavka ? "1" : "0" }, { "tipstranke", juce::String (mask) },
    };
}

/** A main account switched off in the account list is no account of the party any more. */
juce::String activeOrNone (SQLtoXml& db, const juce::String& account)
{
    if (account == "1" || db.sqlQueryInt ("SELECT count(*) FROM iban WHERE active=1 AND id=" + account) < 1)
        return juce::String ("1");
    return account;
}

/** Rewrites the edited row; the accounts go first, so the row can name its main account.
    Returns the failure's text, empty when it went through. */
juce::String updateParty (SQLtoXml& db, std::vector<Column> columns, const StrankaSave::Form& form, int id, IbanCollection* accounts)
{
    auto& ibanColumn = columns[kIbanColumn].value;
    const auto linked = clean (form.ibanid);
    ibanColumn = linked.containsOnly ("0123456789") && linked.isNotEmpty() ? linked : juce::String ("1");
    if (accounts != nullptr)
    {
        if (! accounts->shraniVseIBAN())
            return TRANS ("stranka_racuni niso shranjeni");
        if (accounts->getCurrent().id > 0)
            ibanColumn = juce::String (accounts->getCurrent().id);
    }
    ibanColumn = activeOrNone (db, ibanColumn);
    juce::StringArray assignments;
    for (auto& c : columns)
        assignments.add (juce::String (c.name) + "='" + c.value + "'");
    assignments.add ("active='1'");
    if (! db.sqlQueryNA ("UPDATE stranka SET " + assignments.joinIntoString (",") + " WHERE id=" + juce::String (id)))
        return "database error";
    return {};
}

/** Inserts the new row, then its accounts under its id and the link to its main account.
    Returns the failure's text, empty when it went through. */
juce::String insertParty (SQLtoXml& db, const std::vector<Column>& columns, IbanCollection* accounts, int& id)
{
    juce::StringArray names, values;
    for (auto& c : columns)
    {
        names.add (c.name);
        values.add (c.value);
    }
    if (! db.sqlQueryNA ("INSERT INTO stranka(" + names.joinIntoString (",") + ",active) VALUES('"
                         + values.joinIntoString ("','") + "','" + "1');"))
        return "database error";
    id = (int) db.lastInsertedID();
    if (accounts != nullptr && id > 0)
    {
        StrankaRecord holder;
        holder.id = id;
        accounts->fixNosilec (holder);
        if (! accounts->shraniVseIBAN())
            return TRANS ("stranka_racuni niso shranjeni");
        const auto current = accounts->getCurrent().id;
        const auto main = current > 0 ? activeOrNone (db, juce::String (current)) : juce::String ("1");
        if (main != "1" && ! db.sqlQueryNA ("UPDATE stranka SET iban=" + main + " WHERE id=" + juce::String (id)))
            return TRANS ("stranka_racuni niso shranjeni");
    }
    return {};
}

/** A main account picked from the accounts without a holder belongs to this party from now on. */
bool claimMainAccount (SQLtoXml& db, IbanCollection* accounts, int id)
{
    return accounts == nullptr || accounts->getCurrent().id <= 1 || accounts->getCurrent().nosilec.id > 1
           || db.sqlQueryNA ("UPDATE iban SET stranka=" + juce::String (id) + " WHERE id=" + juce::String (accounts->getCurrent().id)
                             + " AND stranka<=1");
}

/** The own company's record and the current user's settings follow a committed edit of their party. */
void followEditedParty (int id, const juce::String& longName, const juce::String& tax)
{
    if (id == getPodjetje().id)
    {
        SQLtoXml query;
        const auto company = getStrankaDetails (&query, id);
        if (company.id > 0)
            getPodjetje() = company;
    }
    if (auto* settings = getUserSettings(); settings != nullptr && settings->getIntValue ("uporabnik:id", -1) == id)
    {
        settings->setValue ("uporabnikdolgoime", longName);
        settings->setValue ("uporabnik:tax", stripTaxPrefix (tax));
    }
}
} // namespace

juce::String StrankaSave::discountText (const juce::String& typed)
{
    // + 0.0 turns a negative zero into the zero that prints without a sign.
    const double discount = juce::jlimit (0.0, 100.0, parseDecimal (clean (typed))) + 0.0;
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::setprecision (6) << discount;
    return juce::String (out.str());
}

int StrankaSave::paymentDays (const juce::String& typed)
{
    const int days = clean (typed).getIntValue();
    return days < 1 ? 0 : days;
}

StrankaSave::Outcome StrankaSave::save (const Form& form, Kind kind, IbanCollection* accounts, const TaxNumberQuestion& ask)
{
    const bool edit = kind == Kind::edit;
    const juce::String where = edit ? "EditStranka::save" : "AddStranka::save";
    vlog (where, edit ? "save EditStranka" : "save Stranka");

    Outcome outcome;
    // An edit rewrites the row of its id: without one there is nothing to rewrite, and nothing
    // (no account either) may be written for it.
    const int editedId = edit ? clean (form.id).getIntValue() : -1;
    if (edit && editedId < 1)
    {
        vlog (where, "ERROR: no row to edit, id " + form.id);
        outcome.error = "database error";
        return outcome;
    }

    if (const auto refusal = hiddenCharacterRefusal (form); refusal.isNotEmpty())
    {
        vlog (where, "ERROR: " + refusal);
        outcome.error = refusal;
        return outcome;
    }

    const auto taxCheck = checkTaxNumber (form, editedId, ask);
    if (taxCheck.refusal.isNotEmpty())
    {
        outcome.error = taxCheck.refusal;
        return outcome;
    }
    const auto tax = taxCheck.tax;
    const int mask = kindMask (form);
    vlog (where, "tip stranke je " + juce::String (mask));

    auto name = clean (form.ime);
    auto longName = clean (form.dolgoime);
    if (name.isEmpty() && longName.isEmpty())
    {
        outcome.error = TRANS ("stranka_manjka ime");
        return outcome;
    }
    if (name.isEmpty())
        name = longName;
    if (longName.isEmpty())
        longName = name;
    const auto columns = partyColumns (form, name, longName, tax, mask);

    const auto before = accounts != nullptr ? accounts->getState() : IbanCollection::State();
    DbTransaction tx;
    auto fail = [&] (const juce::String& text)
    {
        tx.markFailed();
        vlog (where, "ERROR: " + text);
        if (accounts != nullptr)
            accounts->restore (before);
        outcome.error = text;
        return outcome;
    };

    // Without its own transaction every statement below would commit on its own.
    if (! tx.isActive())
        return fail (tx.getLastError().isNotEmpty() ? tx.getLastError() : juce::String ("database error"));
    SQLtoXml db;
    int id = editedId;
    const auto failed = edit ? updateParty (db, columns, form, id, accounts) : insertParty (db, columns, accounts, id);
    if (failed.isNotEmpty())
        return fail (failed);
    if (! claimMainAccount (db, accounts, id))
        return fail (TRANS ("stranka_racuni niso shranjeni"));
    if (! tx.commit())
        return fail ("database error");

    outcome.saved = true;
    outcome.id = id;
    if (edit)
        followEditedParty (id, longName, tax);
    return outcome;
}
