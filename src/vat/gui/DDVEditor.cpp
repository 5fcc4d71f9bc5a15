/*
 * Edits one VAT rate through three values that the panel's fields are bound to. On OK, save
 * gathers the values into a copy of the record and hands it to DDVStore, and only success sets the
 * done flag and notifies the window's listener.
 */
#include "vat/gui/DDVEditor.h"

#include "core/Log.h"
#include "vat/DDVStore.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
// The choice offers 0 as well, so a rate of an unknown kind is visibly unchosen; saving refuses it.
constexpr int kKindsOffered = 7;
} // namespace

DDVEditor::DDVEditor (const DDVRecord& edited, bool createNew)
    : record (edited), create (createNew), panel (this)
{
    setName ("DDVEditor");
    opisValue = record.opis;
    // Shown as a plain number with a decimal point, which DDVStore::readStopnja accepts in any
    // language, so an untouched rate can be saved again.
    stopnjaValue = record.stopnja.toDouble();
    tipValue = record.tip;

    juce::StringArray kinds;
    juce::Array<juce::var> kindValues;
    // Position and value are the same number here, from 0 to 6.
    for (int kind = 0; kind < kKindsOffered; ++kind)
    {
        kinds.add (TRANS ("ddv_tip_" + juce::String (kind)));
        kindValues.add (kind);
    }

    panel.addProperties ({
        new VindorTextPropertyComponent (opisValue, TRANS ("ddv_opis"), kMaxOpisChars, false),
        new VindorTextPropertyComponent (stopnjaValue, TRANS ("ddv_stopnja"), kMaxOpisChars, false),
        new VindorChoicePropertyComponent (tipValue, TRANS ("ddv_tip"), kinds, kindValues),
    });
    addAndMakeVisible (panel);
    setSize (400, 300);
}

DDVEditor::~DDVEditor() = default;

void DDVEditor::resized()
{
    panel.setBounds (getLocalBounds());
}

bool DDVEditor::save()
{
    // A copy, so that a refused save leaves the record as it was. The rate goes separately as
    // text, because DDVStore parses it and fills in stopnja itself.
    DDVRecord edited (record);
    edited.opis = opisValue.toString();
    edited.tip = (int) tipValue.getValue();

    const auto refusal = DDVStore::save (edited, stopnjaValue.toString(), create);
    if (refusal.isNotEmpty())
    {
        setErrorMessage (refusal);
        return false;
    }

    record = edited;
    return true;
}

bool DDVEditor::okAction()
{
    if (! save())
    {
        setDoneFlag (false);
        return false;
    }
    setDoneFlag (true);
    // Comes after the done flag, so a listener that looks at the flag finds it already set.
    notifyKWindowListener();
    return true;
}
