/*
 * Copies a browser row's attributes into a transaction record by column alias; an alias the query
 * does not deliver leaves an empty text, a zero or false instead of raising an error.
 */
#include "accounts/TransakcijaRecord.h"

TransakcijaRecord TransakcijaRecord::fromRow (const juce::XmlElement* row)
{
    TransakcijaRecord t;
    // Set before the null check, so the early return carries both -1 ids. With a row both are
    // overwritten, and a row without "id" ends at 0, not -1.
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
    return t;
}
