/*
 * Turns the query's rows into four parallel lists, where position n in shown, keys, ids and furs
 * is one method. The base class gets shown and ids for the choice, while getText and getFurs find
 * the position of an id and read the key or the flag there. Each row has to add to all four lists,
 * or later lookups would return another method's data.
 */
#include "invoices/gui/NacinPlacila.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentCodeTables.h"

NacinPlacila* NacinPlacila::loadAndCreate (juce::Value& value, const juce::String& name)
{
    juce::StringArray keys, shown;
    juce::Array<juce::var> ids;
    juce::Array<bool> furs;
    {
        SQLtoXml db;
        if (db.sqlQuery ("SELECT * FROM nacinplacila WHERE active=1;") != nullptr && db.getData() != nullptr)
            for (auto* row : db.getData()->getChildIterator())
            {
                const auto key = "NP_" + row->getStringAttribute ("oznaka").trim();
                keys.add (key);
                shown.add (juce::translate (key));
                ids.add (row->getStringAttribute ("id").getIntValue());
                furs.add (isFursText (row->getStringAttribute ("furs")));
            }
    }
    return new NacinPlacila (value, name, shown, keys, ids, furs);
}

NacinPlacila::NacinPlacila (juce::Value& value, const juce::String& name, const juce::StringArray& shown,
                            const juce::StringArray& k, const juce::Array<juce::var>& i, const juce::Array<bool>& f)
    : VindorChoicePropertyComponent (value, name, shown, i), keys (k), ids (i), furs (f)
{
}

NacinPlacila::~NacinPlacila() = default;

juce::String NacinPlacila::getText (int id) const
{
    // The position in ids selects the key: with ids 3, 5 and 8, id 5 gives index 1 and so keys[1].
    const int index = ids.indexOf (id);
    if (index < 0)
    {
        vindoro::vlog ("NacinPlacila::getText", "FATAL ERROR: index -1");
        return {};
    }
    return keys[index];
}

bool NacinPlacila::getFurs (int id) const
{
    const int index = ids.indexOf (id);
    if (index < 0)
    {
        vindoro::vlog ("NacinPlacila::getFurs", "FATAL ERROR: index -1");
        return false;
    }
    return furs[index];
}
