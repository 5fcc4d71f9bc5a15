#pragma once
// The bottle-model row of the batch dialog: the active models of table `model` by label, in the
// table's order, writing the chosen model id into the window's Value and keeping each model with
// its unit for getIDN. No "none" entry. Owned by its panel; the models are read when it is built
// and again on reload, so a model added while the dialog is open can be chosen at once.
#include "cellar/ModelRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ModelChoicePropertyComponent : public juce::PropertyComponent,
                                     private juce::Value::Listener
{
public:
    /** A new row bound to `value`, owned by the caller. */
    static ModelChoicePropertyComponent* loadAndCreate (const juce::Value& value, const juce::String& name);

    ~ModelChoicePropertyComponent() override;

    /** A copy of the chosen model, or an empty one (id -1, logged) when the Value holds none. */
    ModelRecord getIDN() const;

    /** Reads the active models again. A model that was not listed before is chosen (the newest
        of them); otherwise the Value keeps what it holds. */
    void reload();

    /** Shows the model the Value holds (nothing when it holds no listed model). */
    void refresh() override;

    static constexpr const char* kQuery =
        "SELECT m.id AS id, m.oznaka as oznaka,m.volumen as volumen,m.enota as enotaid,e.oznaka as enotaoznaka,"
        "e.quantity AS quantity, e.SI as SI FROM model AS m LEFT JOIN enota AS e ON e.id = m.enota WHERE m.active=1;";

private:
    ModelChoicePropertyComponent (const juce::Value& value, const juce::String& name);

    void valueChanged (juce::Value&) override { refresh(); }
    void comboChanged();

    juce::ComboBox combo;
    juce::Value chosen;
    juce::Array<juce::var> ids;
    std::vector<ModelRecord> models;
    bool loaded = false;
};
