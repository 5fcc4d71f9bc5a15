/*
 * Provides the table-specific parts of a picker row: the button caption, the window title and the
 * browser over the whole table. A click goes to openOrFront() with the editing choice made at
 * construction, and the caption is refreshed afterwards.
 */
#include "widgets/TableButtonPropertyComponent.h"
#include "core/Log.h"
#include "widgets/PregledBaze.h"
#include "widgets/TableColumnSpec.h"

TableButtonPropertyComponent::TableButtonPropertyComponent (const juce::String& name, const juce::String& table,
                                                            juce::Component* owner, bool forEditing, Setup setup)
    : VindorButtonPropertyComponent (name), RegisterPicker (owner, setup), tableName (table), openForEditing (forEditing)
{
    // During construction virtual calls stop at this class, so a derived row with its own
    // getButtonText() has to refresh again to show its caption.
    refresh();
}

TableButtonPropertyComponent::~TableButtonPropertyComponent()
{
    tableName.clear();
}

void TableButtonPropertyComponent::refresh()
{
    VindorButtonPropertyComponent::refresh();
}

juce::String TableButtonPropertyComponent::getButtonText() const
{
    return tableName;
}

void TableButtonPropertyComponent::buttonClicked()
{
    openOrFront (openForEditing);
    refresh();
}

juce::String TableButtonPropertyComponent::browserTitle() const
{
    // A picker's window reads as a title in the person's language ("Parcele"), not as the
    // name of the table behind it. Keys stay literal so the language-file check finds them.
    if (tableName == "parcela") return TRANS ("parcela_naslov_okna");
    if (tableName == "model") return TRANS ("model_naslov_okna");
    if (tableName == "artikel") return TRANS ("artikel_naslov_okna");
    if (tableName == "serija") return TRANS ("serija_naslov_okna");
    if (tableName == "ddv_klavzule") return TRANS ("klavzule_naslov_okna");
    return tableName;
}

// The name goes into the query text unchanged, so it must be a plain table name: "artikel" gives
// SELECT * FROM artikel. With the empty spec the columns appear under their query names.
PregledBaze* TableButtonPropertyComponent::makeBrowser (bool editable)
{
    return new PregledBaze ("SELECT * FROM " + tableName, editable, TableColumnSpec());
}

// Both answers are only logged and leave the row as it was; other exit values pass without a
// trace.
void TableButtonPropertyComponent::otherAnswer (KWindow& child)
{
    if (child.getExitValue() == ButtonCode::ok)
        vindoro::vlog ("TableButtonPropertyComponent::changeListenerCallback", "OK callback received **************************");
    else if (child.getExitValue() == ButtonCode::insert)
        vindoro::vlog ("TableButtonPropertyComponent::changeListenerCallback", "INSERT callback received **********************");
}
