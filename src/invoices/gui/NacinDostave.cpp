/*
 * Builds the chooser from three parallel lists filled in one pass over the query's rows, so
 * position n in keys, texts and ids is the same method. The base class gets the texts and ids, and
 * getText goes back from an id to its key by position.
 */
#include "invoices/gui/NacinDostave.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"

NacinDostave* NacinDostave::loadAndCreate (juce::Value& value, const juce::String& name)
{
    juce::StringArray keys, texts;
    juce::Array<juce::var> ids;
    {
        SQLtoXml db;
        if (db.sqlQuery ("SELECT * FROM nacindostave WHERE active=1;") != nullptr && db.getData() != nullptr)
            for (auto* row : db.getData()->getChildIterator())
            {
                const auto key = "ND_" + row->getStringAttribute ("oznaka").trim();
                keys.add (key);
                texts.add (juce::translate (key));
                ids.add (row->getStringAttribute ("id").getIntValue());
            }
    }
    return new NacinDostave (value, name, keys, texts, ids);
}

NacinDostave::NacinDostave (juce::Value& value, const juce::String& name, const juce::StringArray& k,
                            const juce::StringArray& t, const juce::Array<juce::var>& i)
    : VindorChoicePropertyComponent (value, name, t, i), keys (k), texts (t), ids (i)
{
}

NacinDostave::~NacinDostave() = default;

juce::String NacinDostave::getText (const juce::var& id) const
{
    // An id whose row is not active was not loaded, so a document that still holds it ends in the
    // -1 branch.
    const int index = ids.indexOf (id);
    if (index < 0)
    {
        vindoro::vlog ("NacinDostave::getText", "FATAL ERROR: index -1");
        return {};
    }
    return keys[index];
}
