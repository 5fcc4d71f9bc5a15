/*
 * Turns a browser row, or the workstation's settings when there is none, into an editable register
 * and hands the result to cashregisters::save. The text rows write into the two juce::Value
 * members, while the premise is kept in the ProstorListener base, so save() gathers from both.
 * okAction() ties the window to the outcome: the done flag follows the save and listeners hear of
 * a success only.
 */
#include "fiscal/gui/AddBlagajna.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "fiscal/CashRegister.h"
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

AddBlagajna::AddBlagajna (const juce::XmlElement* row, juce::Component* openerComponent, bool makeNew)
    : opener (openerComponent), asNew (makeNew)
{
    vindoro::vlog ("AddBlagajna::AddBlagajna", "AddBlagajna");
    ProstorRecord premise;
    if (row != nullptr)
    {
        oznaka = row->getStringAttribute ("oznaka");
        opis = row->getStringAttribute ("opis");
        registerId = row->getIntAttribute ("id", 0);
        premise.id = row->getIntAttribute ("prostor", 0);
        premise.oznakapp = row->getStringAttribute ("oznakapp");
    }
    else if (auto* settings = getUserSettings())
    {
        premise.id = settings->getIntValue ("oznakapp.id", 0);
        premise.oznakapp = settings->getValue ("oznakapp");
    }
    // Set before the picker row is built, because save() takes the premise from the listener and
    // not from the row on screen.
    ProstorListener::setProstorIDN (premise, 1);
    if (asNew)
    {
        vindoro::vlog ("AddBlagajna::AddBlagajna", "Reseting blagajna id:" + juce::String (registerId));
        // The id is dropped after the row was read, so label, description and premise carry over
        // while save() sends -1.
        registerId = -1;
    }
    juce::Array<juce::PropertyComponent*> rows;
    rows.add (new VindorTextPropertyComponent (oznaka, TRANS ("blagajna_oznaka"), 200, false));
    rows.add (new VindorTextPropertyComponent (opis, TRANS ("blagajna_opis"), 200, false));
    rows.add (new PoslovniprostorButtonPropertyComponent (this, premise.oznakapp, premise.id, this));
    panel.addProperties (rows);
    addAndMakeVisible (panel);
    setSize (400, 300);
    vindoro::vlog ("AddBlagajna::AddBlagajna", "AddBlagajna end");
}

AddBlagajna::~AddBlagajna() = default;

void AddBlagajna::resized() { panel.setBounds (getLocalBounds()); }

bool AddBlagajna::save()
{
    CashRegisterForm form { registerId, oznaka.toString(), opis.toString(), getProstor().id };
    juce::String error;
    if (! cashregisters::save (form, error))
    {
        setErrorMessage (TRANS (error));
        return false;
    }
    // The id is taken back from the form, so a second save from this editor goes out under the id
    // the store left there.
    registerId = form.id;
    return true;
}

bool AddBlagajna::okAction()
{
    const bool saved = save();
    setDoneFlag (saved);
    if (saved)
        notifyKWindowListener();
    return saved;
}
