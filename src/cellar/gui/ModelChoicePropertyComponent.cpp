/*
 * Fills a combo box with the active models and keeps it and the bound Value in step. reload builds
 * models, ids and combo items in the same order, so one index serves all three. A choice goes
 * through comboChanged into the Value, and a change of the Value comes back through valueChanged
 * to refresh.
 */
#include "cellar/gui/ModelChoicePropertyComponent.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "widgets/VindorPropertyPanel.h"

namespace
{
std::vector<ModelRecord> readModels()
{
    std::vector<ModelRecord> models;
    SQLtoXml db;
    if (db.sqlQuery (ModelChoicePropertyComponent::kQuery) != nullptr && db.getData() != nullptr)
        for (auto* row : db.getData()->getChildIterator())
        {
            ModelRecord m;
            m.id = row->getIntAttribute ("id", 0);
            m.oznaka = row->getStringAttribute ("oznaka");
            m.volumen = vindoro::Quantity::fromColumn (*row, "volumen");
            m.enota.id = row->getIntAttribute ("enotaid", 0);
            m.enota.oznaka = row->getStringAttribute ("enotaoznaka");
            m.enota.quantity = row->getIntAttribute ("quantity", 0);
            m.enota.SI = row->getDoubleAttribute ("SI", 0.0);
            // The query selects no active column but returns active models alone, so the flag is
            // set by hand.
            m.active = true;
            models.push_back (m);
        }
    return models;
}
} // namespace

ModelChoicePropertyComponent* ModelChoicePropertyComponent::loadAndCreate (const juce::Value& value, const juce::String& name)
{
    auto* row = new ModelChoicePropertyComponent (value, name);
    row->reload();
    return row;
}

ModelChoicePropertyComponent::ModelChoicePropertyComponent (const juce::Value& value, const juce::String& name)
    : juce::PropertyComponent (name)
{
    chosen.referTo (value);
    chosen.addListener (this);
    combo.setEditableText (false);
    combo.onChange = [this] { comboChanged(); };
    addAndMakeVisible (combo);
    setPreferredHeight (propertyRowHeight (this));
}

ModelChoicePropertyComponent::~ModelChoicePropertyComponent()
{
    chosen.removeListener (this);
}

void ModelChoicePropertyComponent::reload()
{
    const bool first = ! loaded;
    loaded = true;
    const auto before = ids;
    models = readModels();
    ids.clearQuick();
    // Without notification, so emptying the box does not run comboChanged.
    combo.clear (juce::dontSendNotification);
    int added = 0;
    for (size_t i = 0; i < models.size(); ++i)
    {
        ids.add (models[i].id);
        // Item ids are index + 1 because ComboBox reserves 0 for no selection.
        combo.addItem (models[i].oznaka, (int) i + 1);
        // On the first load nothing counts as new, so the Value is kept. Later, with {1, 3} listed
        // before and {1, 3, 5, 4} now, added becomes 5 and 4 does not replace it. A reactivated
        // model counts as new too.
        if (! first && ! before.contains (models[i].id) && models[i].id > added)
            added = models[i].id;
    }
    if (added > 0)
        chosen = added;   // tells the listeners, which refreshes the row
    // Value listeners are called asynchronously, so the rebuilt box is set here at once.
    refresh();
}

void ModelChoicePropertyComponent::refresh()
{
    // An unlisted id gives -1 + 1 = 0, which clears the selection.
    combo.setSelectedId (ids.indexOf (chosen.getValue()) + 1, juce::dontSendNotification);
}

void ModelChoicePropertyComponent::comboChanged()
{
    const int index = combo.getSelectedItemIndex();
    if (index >= 0 && index < ids.size() && ids[index] != chosen.getValue())
        chosen = ids[index];
}

ModelRecord ModelChoicePropertyComponent::getIDN() const
{
    const int index = ids.indexOf (chosen.getValue());
    if (index < 0)
    {
        vindoro::vlog ("ModelChoicePropertyComponent::getIDN", "WARNING: index not found");
        ModelRecord none;
        none.id = -1;
        return none;
    }
    return models[(size_t) index];
}
