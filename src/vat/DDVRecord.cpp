/*
 * Copies one result row into a rate record by attribute name, returning the untouched default,
 * which isEmpty recognises, when there is no row.
 */
#include "vat/DDVRecord.h"

DDVRecord DDVRecord::fromRow (const juce::XmlElement* row)
{
    DDVRecord record;
    if (row == nullptr)
        return record;

    record.id = row->getIntAttribute ("id", 0);
    record.opis = row->getStringAttribute ("opis");
    record.tip = row->getIntAttribute ("tip", 0);
    record.stopnja = vindoro::Percent::fromColumn (*row, "stopnja");
    record.active = row->getBoolAttribute ("active", false);
    return record;
}
