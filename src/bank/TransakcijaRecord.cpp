/*
 * Composes the transaction SELECT from one shared column list and join, and turns a result row
 * into a record by its column aliases. Loading a single transaction runs that same SELECT with a
 * condition on the id. The comparison tells a caller that holds an earlier copy whether the stored
 * entry still matches it, as TransakcijaSave does before it writes.
 */
#include "bank/TransakcijaRecord.h"

#include "db/SqlitetoXml.h"

namespace
{
// fromRow looks values up by these aliases, so a renamed one would silently read as empty or zero.
const char* const kColumns =
    "SELECT transakcija.id AS id,stranka.ime AS nosilec,transakcija.oznaka AS oznaka,transakcija.datum AS datum,"
    "transakcija.sklic AS sklic,racun.oznaka AS racun,bizpisek.oznaka AS bizpisek,iban.iban AS iban,banka.swift AS swift,"
    "transakcija.dobro AS dobro,transakcija.breme AS breme,transakcija.active as active, racun.id AS racunid,iban.id AS ibanid, "
    "iban.stranka AS ibannosilec, transakcija.bizpisek AS bizpisekid, bizpisek.oznaka AS bizpisekoznaka";
// Left joins keep a transaction that has no document, statement or counterparty account. Holder
// and bank are reached through the account, so iban must be joined before them. The leading blank
// separates FROM from the last column.
const char* const kFrom =
    " FROM transakcija "
    "LEFT JOIN racun ON racun.id=transakcija.racun LEFT JOIN bizpisek ON bizpisek.id=transakcija.bizpisek "
    "LEFT JOIN iban ON iban.id=transakcija.iban LEFT JOIN banka ON banka.id=iban.banka "
    "LEFT JOIN stranka ON stranka.id=iban.stranka";
} // namespace

const juce::String& TransakcijaRecord::selectSql()
{
    static const juce::String query (juce::String (kColumns) + kFrom);
    return query;
}

const juce::String& TransakcijaRecord::selectWithFactsSql()
{
    // The extra column has to stand between the column list and FROM, which is why the two are
    // kept as separate pieces.
    static const juce::String query (juce::String (kColumns) + ",transakcija.bankref AS bankref" + kFrom);
    return query;
}

bool TransakcijaRecord::sameEntryAs (const TransakcijaRecord& other) const
{
    // Compares amounts as Amount values rather than raw doubles, so binary rounding noise doesn't
    // make an entry look changed.
    auto cents = [] (double value) { return vindoro::Amount::fromStoredDouble (value).value_or (vindoro::Amount()); };
    // An unlinked document may be 0 from a row or negative elsewhere; both count as the same
    // absence of a link.
    auto linked = [] (const TransakcijaRecord& t) { return juce::jmax (0, t.racun.id); };
    // The date is compared as whole text, so another time on the same day is a difference. Joined
    // labels, the active flag and bankref are left out.
    return id == other.id && linked (*this) == linked (other) && cents (dobro) == cents (other.dobro)
           && cents (breme) == cents (other.breme) && datum == other.datum && oznaka == other.oznaka && sklic == other.sklic
           && iban.id == other.iban.id;
}

std::optional<TransakcijaRecord> TransakcijaRecord::load (SqlitetoXml& db, int id)
{
    auto tree = db.sqlFetch (selectSql() + " WHERE transakcija.id=?", { id });
    // No result, no DATA element and no matching row all end as nothing, so a caller can't take a
    // failed read for an empty record.
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr || data->getNumChildElements() != 1)
        return std::nullopt;
    return fromRow (data->getFirstChildElement());
}

TransakcijaRecord TransakcijaRecord::fromRow (const juce::XmlElement* row)
{
    TransakcijaRecord t;
    // These ids are set before the null check because a record without a row must carry -1, not
    // the default 0.
    t.id = -1;
    t.iban.id = -1;
    if (row == nullptr)
        return t;
    // Integers are read as decimal text: absent or not a number reads 0.
    auto integer = [row] (const char* name) { return row->getStringAttribute (name).getIntValue(); };
    t.id = integer ("id");
    t.oznaka = row->getStringAttribute ("oznaka");
    t.datum = row->getStringAttribute ("datum");
    t.sklic = row->getStringAttribute ("sklic");
    t.dobro = row->getDoubleAttribute ("dobro", 0.0);
    t.breme = row->getDoubleAttribute ("breme", 0.0);
    // A transaction without an account gets 0 here, not -1, so test for a linked account with
    // "above 0", as TransakcijaSave does.
    t.iban.id = integer ("ibanid");
    t.iban.iban = row->getStringAttribute ("iban");
    t.iban.nosilec.id = integer ("ibannosilec");
    t.iban.nosilec.ime = row->getStringAttribute ("nosilec");
    t.iban.banka.swift = row->getStringAttribute ("swift");
    t.racun.id = integer ("racunid");
    t.racun.oznaka = row->getStringAttribute ("racun");
    t.bizpisek = integer ("bizpisekid");
    t.bizpisekOznaka = row->getStringAttribute ("bizpisekoznaka");
    t.active = row->getBoolAttribute ("active");
    t.bankref = row->getStringAttribute ("bankref");
    return t;
}
