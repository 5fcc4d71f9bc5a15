/*
 * Reads the choices from the database before the row itself exists, then hands the two finished
 * lists to the base class and keeps them for lookups. The lists run in parallel: position i in the
 * texts belongs to position i in the codes, and getText depends on that.
 */
#include "invoices/gui/RacunStatus.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"

RacunStatus* RacunStatus::loadAndCreate (juce::Value& value, const juce::String& name)
{
    // Both lists start with the unselected entry, so rows with ids 3 and 5 give the codes 0, 3, 5,
    // and code 5 is found at index 2.
    juce::StringArray texts { TRANS ("Not selected") };
    juce::Array<juce::var> codes { 0 };
    {
        SQLtoXml db;
        if (db.sqlQuery ("SELECT * FROM racunstatus WHERE active=1;") != nullptr && db.getData() != nullptr)
            for (auto* row : db.getData()->getChildIterator())
            {
                texts.add (juce::translate ("RacunStatus_" + row->getStringAttribute ("ime").trim()));
                codes.add (row->getStringAttribute ("id").getIntValue());
            }
    }
    return new RacunStatus (value, name, texts, codes);
}

RacunStatus::RacunStatus (juce::Value& value, const juce::String& name, const juce::StringArray& t,
                          const juce::Array<juce::var>& c)
    : VindorChoicePropertyComponent (value, name, t, c), texts (t), codes (c)
{
}

RacunStatus::~RacunStatus() = default;

juce::String RacunStatus::getText (int code) const
{
    const int index = codes.indexOf (code);
    if (index < 0)
    {
        vindoro::vlog ("RacunStatus::getText", "FATAL ERROR: index -1");
        return {};
    }
    return texts[index];
}
