/*
 * Lists the countries from the shared country query and opens a DrzavaEditor on the selected one.
 * Sorting, editing and deactivation come from RegisterBrowser, steered by the options passed to
 * it. The nested Listener stores what a picker receives.
 */
#include "partners/gui/PregledBazeDrzava.h"
#include "core/Log.h"
#include "partners/gui/DrzavaEditor.h"
#include "partners/gui/PartnerColumnSpecs.h"

namespace
{
constexpr int kImeColumn = 2;
} // namespace

// Starts with one empty record, so slot 1 is valid before a pick.
PregledBazeDrzava::Listener::Listener() : slots (1) {}

PregledBazeDrzava::Listener::~Listener() = default;

void PregledBazeDrzava::Listener::setIDN (DrzavaRecord country, int slot)
{
    // Slots count from 1: with one slot, 1 maps to index 0, while 0 and 2 are logged and dropped.
    if (slot <= 0 || slot > (int) slots.size())
    {
        vindoro::vlog ("PregledBazeDrzava::Listener::setIDN", "ERROR idn is wrong");
        return;
    }
    slots[(size_t) slot - 1] = std::move (country);
}

DrzavaRecord PregledBazeDrzava::Listener::getDrzava() const
{
    return slots.empty() ? DrzavaRecord() : slots.front();
}

PregledBazeDrzava::PregledBazeDrzava (bool canEdit)
    : RegisterBrowser (drzavaSelectSql, canEdit, drzavaColumns(),
                       { .nameColumn = "ime", .sortColumn = kImeColumn, .sortForwards = false, .logName = "PregledBazeDrzava" })
{
    searchColumn = "ime";
}

PregledBazeDrzava::~PregledBazeDrzava() = default;

DrzavaRecord PregledBazeDrzava::interpretXml (const juce::XmlElement* row)
{
    return interpretDrzavaXml (row);
}

VindorWindowAction* PregledBazeDrzava::makeEditor (bool insert)
{
    // A new country starts from the selected one.
    return new DrzavaEditor (interpretXml (getSelectedRow()), insert);
}

juce::String PregledBazeDrzava::editorTitle (bool) const
{
    return TRANS ("drzava_editaction");
}
