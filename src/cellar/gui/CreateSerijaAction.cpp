/*
 * Runs the dialog that collects the values of a new bottled batch and saves it. The rows edit
 * shared juce::Value objects, which start from the user's last saved choices; variety and vintage
 * are also mirrored in plain members through setSortaIDN and valueChanged. A save first runs
 * prepareToSaveAction, which checks the values and copies them into `serija`, then passes that
 * record to SerijaStore. Only a successful save remembers the choices and notifies the window's
 * listener. An editing dialog derives from this class and reuses the same rows and checks.
 */
#include "cellar/gui/CreateSerijaAction.h"
#include "cellar/SerijaStore.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "cellar/gui/KvalitetaChoicePropertyComponent.h"
#include "cellar/gui/ModelChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::String;

namespace
{
void log (const char* method, const String& message)
{
    vindoro::vlog (String ("CreateSerijaAction::") + method, message);
}

// The dialog's own save test is wider than the row's (1 to 2499): a vintage 0 that an edited
// batch brings along still saves.
constexpr int kLowestVintage = 0;
constexpr int kHighestVintage = 2500;
} // namespace

CreateSerijaAction::ModelAdderMaker CreateSerijaAction::modelAdder = nullptr;

CreateSerijaAction::CreateSerijaAction (int givenLetnik)
    : SortaListener (1), serija (SerijaStore::empty()), sorta (SortaRecord::empty()), panel (this)
{
    // Zero is not replaced by the current year: the editing dialog passes 0 and then sets the
    // vintage of its own batch.
    letnik = givenLetnik < 0 ? juce::Time::getCurrentTime().getYear() : givenLetnik;

    auto* settings = getUserSettings();
    oznakaValue = settings != nullptr ? settings->getValue ("Serija:oznaka", "1") : String ("1");
    const int model = settings != nullptr ? settings->getIntValue ("Serija:model", 1) : 1;
    log ("CreateSerijaAction", "serija model:" + String (model));
    modelValue = model;
    kvalitetaValue = settings != nullptr ? settings->getIntValue ("Serija:kvaliteta", 1) : 1;
    letnikValue = letnik;
    steviloValue = "0";
    // Listening starts after the first value is set, so the dialog's own initial vintage is not
    // reported as a change.
    letnikValue.addListener (this);

    juce::Array<juce::PropertyComponent*> rows;
    rows.add (new VindorTextPropertyComponent (oznakaValue, TRANS ("Serija"), 200, false));
    rows.add (new VindorTextPropertyComponent (letnikValue, TRANS ("Letnik"), 200, false));
    sortaRow = new SortaButtonPropertyComponent (TRANS ("Izberi sorto"), TRANS ("Sorta"), this, 1);
    rows.add (sortaRow);
    modelRow = ModelChoicePropertyComponent::loadAndCreate (modelValue, TRANS ("Steklenica"));
    rows.add (modelRow);
    if (modelAdder != nullptr)
    {
        // A batch needs a model; a first one is added here rather than in Settings. The register
        // may outlive a save of this dialog by a moment, so the row is reached through a weak pointer.
        juce::Component::SafePointer<CreateSerijaAction> self (this);
        rows.add (modelAdder (this, [self]
        {
            if (self != nullptr)
                self->modelRow->reload();
        }));
    }
    // Without a grade row the dialog still works: prepareToSaveAction then takes the grade from
    // kvalitetaValue, which holds the remembered one.
    if ((kvalitetaRow = KvalitetaChoicePropertyComponent::loadAndCreate (kvalitetaValue, TRANS ("Kvaliteta"))) != nullptr)
        rows.add (kvalitetaRow);
    panel.addSection (TRANS ("Nova serija"), rows, true);
    addAndMakeVisible (panel);
    setSize (800, 600);
    log ("CreateSerijaAction", "exiting");
}

CreateSerijaAction::~CreateSerijaAction()
{
    // The panel is the last member and so is destroyed first: its rows go while the Value objects
    // they edit still exist.
    letnikValue.removeListener (this);
}

void CreateSerijaAction::addCountSection()
{
    panel.addSection (TRANS ("Dodatno"), { new VindorTextPropertyComponent (steviloValue, TRANS ("serija_stevilo"), 200, false) }, true);
    resized();
}

bool CreateSerijaAction::buttonAction (int code)
{
    if (code == ButtonCode::saveItem)
        return saveAction();
    log ("buttonAction", "here");
    // The listener is notified on this path too, although nothing was saved.
    notifyKWindowListener();
    doneFlag = true;
    return true;
}

void CreateSerijaAction::valueChanged (juce::Value& value)
{
    // Value callbacks arrive later, not during the assignment. Comparing with `letnik` skips a
    // change already taken over in code, such as a loaded batch's vintage, which would otherwise
    // be checked as if the user had typed it.
    if (value.refersToSameSourceAs (letnikValue) && value.toString() != String (letnik))
    {
        log ("valueChanged", "letnik value changed");
        if (! DateTime::checkLetnik (letnikValue, letnik))
            showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), TRANS ("Vrednost za letnik naj bo med 0 in 2500"), this);
    }
    log ("valueChanged", "exiting");
}

void CreateSerijaAction::setSortaIDN (SortaRecord record, int slot)
{
    SortaListener::setSortaIDN (record, slot);
    log ("setSortaIDN", String::formatted ("inside which:%d", slot));
    // The base class stores the record in its slot first; this copy of it is the variety that
    // prepareToSaveAction checks and saves.
    sorta = getSorta (slot);
    log ("setSortaIDN", "end sorta:" + sorta.sorta);
}

// Checks run in the order vintage, label, variety, model, grade, count and stop at the first
// fault. Fields handled before the fault are already written to `serija`, so the record is
// complete only after a true result. The id is not touched here.
bool CreateSerijaAction::prepareToSaveAction()
{
    static const char* where = "prepareToSaveAction";
    serija.letnik = letnik;
    // Both limits are allowed: 0 and 2500 pass, -1 and 2501 are refused.
    if (letnik < kLowestVintage || letnik > kHighestVintage)
    {
        setErrorMessage (TRANS ("Vrednost za letnik naj bo med 0 in 2500"));
        log (where, "ERROR:letnik");
        return false;
    }
    serija.oznaka = oznakaValue.toString();
    if (serija.oznaka.isEmpty())
    {
        setErrorMessage (TRANS ("Serija ni dolocena"));
        log (where, "ERROR: Serija not set");
        return false;
    }
    // The shipped white variety "Belo" is id 1: a variety is any row, unlike the placeholder model.
    if (sorta.id < 1)
    {
        setErrorMessage (TRANS ("Sorta ni izbrana"));
        log (where, "ERROR: Sorta not set");
        return false;
    }
    serija.sorta = sorta;
    if (modelRow != nullptr)
        serija.model = modelRow->getIDN();
    // A missing model row counts as no model chosen. Ids below kFirstRealId are placeholders and
    // cannot be saved.
    if (modelRow == nullptr || serija.model.id < SerijaStore::kFirstRealId)
    {
        setErrorMessage (TRANS ("Model steklenice ni izbran"));
        log (where, "ERROR: Model steklenice ni izbran");
        return false;
    }
    serija.kvalitetaid = (int) kvalitetaValue.getValue();
    // The row's own choice wins over the shared value whenever the row exists.
    if (kvalitetaRow != nullptr)
        serija.kvalitetaid = kvalitetaRow->getID();
    if (serija.kvalitetaid < 1)
    {
        setErrorMessage (TRANS ("Kvaliteta vina ni izbrana"));
        log (where, "ERROR: Kvaliteta vina ni izbrana");
        return false;
    }
    // A whole count of bottles; a count past what a stored integer holds is refused, never cast.
    const double count = parseDecimalFloor (steviloValue.toString());
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    // The upper limit lies below 2^53, so a double holds each whole number up to it exactly and
    // the cast to int64 loses nothing.
    if (! (count >= 0 && count <= 1.0e15))
    {
        setErrorMessage (TRANS ("Stevilo steklenic ni podano"));
        return false;
    }
    serija.stevilo = (juce::int64) count;
    return true;
}

bool CreateSerijaAction::saveAction()
{
    if (! prepareToSaveAction())
        return false;
    bool saved = false;
    // Both a new row and a relisted one count as saved. The other results leave `saved` false and
    // set an error text, so the values stay in the dialog for another try.
    switch (SerijaStore::saveNew (serija))
    {
        case SerijaStore::Saved::inserted:
        case SerijaStore::Saved::revived:
            saved = true;
            break;
        case SerijaStore::Saved::twin:
            setErrorMessage (TRANS ("Podobna serija ") + formatSerija (serija.sorta.sorta, serija) + TRANS (" ze obstaja!\nSpremeni serijo"));
            break;
        case SerijaStore::Saved::changed:   // a new batch has nothing to have changed
        case SerijaStore::Saved::failed:
            setErrorMessage (TRANS ("Napaka pri shranjevanju serije"));
            break;
    }
    if (saved)
    {
        rememberForTheNextBatch();
        notifyKWindowListener();
    }
    doneFlag = saved;
    return saved;
}

void CreateSerijaAction::rememberForTheNextBatch() const
{
    // These are the keys the constructor reads. Without settings nothing is kept, and the next
    // dialog starts from "1", model 1 and grade 1.
    if (auto* settings = getUserSettings())
    {
        settings->setValue ("Serija:model", serija.model.id);
        settings->setValue ("Serija:kvaliteta", serija.kvalitetaid);
        settings->setValue ("Serija:oznaka", serija.oznaka);
    }
}

void CreateSerijaAction::resized()
{
    panel.setBounds (getLocalBounds());
}
