/*
 * Fills a premise record from the attributes of a browser row, and keeps the records a picker
 * hands over in a slot list whose first entry getProstor copies out.
 */
#include "fiscal/ProstorRecord.h"

#include "core/Log.h"

ProstorRecord ProstorRecord::fromRow (const juce::XmlElement& row)
{
    ProstorRecord record;
    record.id = row.getIntAttribute ("id", 0);
    // The two arrays pair up by position, so a new text field has to go at the same place in both.
    juce::String* texts[] = { &record.oznakapp, &record.kataster, &record.stavba, &record.delstavbe, &record.ulica, &record.hisna,
                              &record.hisnadodatno, &record.obcina, &record.mesto, &record.postna, &record.opombe };
    const char* names[] = { "oznakapp", "kataster", "stavba", "delstavbe", "ulica", "hisna",
                            "hisnadodatno", "obcina", "mesto", "postna", "opombe" };
    for (size_t i = 0; i < std::size (names); ++i)
        *texts[i] = row.getStringAttribute (names[i]).trim();
    record.veljava = row.getStringAttribute ("veljava").trim();
    record.status = row.getIntAttribute ("status", 0);
    record.active = row.getBoolAttribute ("active");
    return record;
}

ProstorListener::ProstorListener() : items (1) {}

ProstorListener::~ProstorListener() = default;

void ProstorListener::setProstorIDN (ProstorRecord record, int slot)
{
    // The list is not grown here: an owner that needs slot 2 has to enlarge items first.
    if (slot < 1 || slot > (int) items.size())
    {
        vindoro::vlog ("ProstorListener::setProstorIDN", "ERROR posoda is wrong");
        return;
    }
    items[(size_t) slot - 1] = std::move (record);
}

ProstorRecord ProstorListener::getProstor() const
{
    return items.empty() ? ProstorRecord {} : items.front();
}
