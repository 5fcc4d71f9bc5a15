/*
 * Enters new stock into a vessel that is handed in through setPosodaIDN, as no row here picks one.
 * That call sets the litres limit, the stock display and the declaration; the user adds variety,
 * vintage, litres and parcel, and save books them through VnosZalogSave. After a booking, slot 1
 * holds the vessel as the save returned it. Variety slot 1 is the entered wine's, slot 2 the
 * declared one.
 */
#include "operations/gui/VnosZalog.h"
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "operations/VnosZalogSave.h"
#include "operations/gui/WineBookingWindow.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::translate;

VnosZalog::VnosZalog() : PosodaListener (1), SortaListener (2)
{
    setName (translate ("VnosZalog"));
    panel = std::make_unique<VindorPropertyPanel> (this);
    // The window starts with the remembered vintage in both the member and the row, so an entry
    // whose vintage is never touched still books the year on show.
    storedVintage = VnosZalogSave::rememberedVintage();
    letnik = storedVintage;
    kolicina = 0.0;
    kvaliteta = 2;

    juce::Array<juce::PropertyComponent*> transfer;
    // The text is filled from the vessel's oznaka by setPosodaIDN and is not read back when
    // saving; the vessel booked is the record in slot 1.
    transfer.add (new VindorTextPropertyComponent (oznaka, translate ("Posoda"), 200, false));
    stanjeRow = new LitresSliderPropertyComponent (stanje, translate ("Stanje posode"), false);
    transfer.add (stanjeRow);
    varietyRow = new SortaButtonPropertyComponent (translate ("Izberi sorto"), translate ("Sorta"), this, 1);
    transfer.add (varietyRow);
    transfer.add (new VindorTextPropertyComponent (letnik, translate ("Letnik"), 200, false));
    kolicinaRow = new LitresSliderPropertyComponent (kolicina, translate ("Quantity"), true);
    transfer.add (kolicinaRow);
    panel->addSection (translate ("Transfer Section"), transfer, true);

    declaredRow = WineBookingWindow::addDeclarationSection (*panel, this, 2, tipLetnik, kvaliteta);

    juce::Array<juce::PropertyComponent*> extra;
    parcelRow = new ParcelaButtonPropertyComponent (translate ("Izberi parcelo"), translate ("Parcela"), this);
    extra.add (parcelRow);
    extra.add (new VindorTextPropertyComponent (opombe, translate ("Opombe"), 2000, true));
    panel->addSection (translate ("Dodatno"), extra, false);

    letnik.addListener (this);
    addAndMakeVisible (*panel);
    setSize (800, 600);
    vindoro::vlog ("VnosZalog::VnosZalog", "exiting");
}

VnosZalog::~VnosZalog()
{
    letnik.removeListener (this);
    panel.reset();
}

void VnosZalog::resized()
{
    panel->setBounds (getLocalBounds());
}

void VnosZalog::valueChanged (juce::Value& value)
{
    // The check carries a changed year over into storedVintage, which save books. Without this
    // listener the row would change but the booking would keep the starting year.
    if (value.refersToSameSourceAs (letnik))
        DateTime::checkLetnik (letnik, storedVintage);
}

void VnosZalog::setPosodaIDN (posoda record, int slot)
{
    PosodaListener::setPosodaIDN (record, slot);
    vindoro::vlog ("VnosZalog::setPosodaIDN", "inside which:" + juce::String (slot));
    const auto vessel = getPosoda (1);
    // New stock can only fill the free room: a vessel of 500 litres holding 350 accepts up to 150.
    kolicinaRow->setMaximum (vessel.volumen - vessel.zaloga);
    // The stock display runs up to the full volume, unlike the entry above. The range is set
    // before the litres, so that the stock falls inside it.
    stanjeRow->setMaximum (vessel.volumen);
    stanjeRow->setLitres (vessel.zaloga);
    // Without a declared variety, meaning an id of 1 or less, the declared row is left as it is.
    if (vessel.tipizacija.sorta.id > 1)
        declaredRow->setIDN (vessel.tipizacija.sorta);
    tipLetnik = vessel.tipizacija.letnik;
    kvaliteta = vessel.tipizacija.kvaliteta;
    // Opens only for a declared variety with litres behind it, and save reports this state as
    // declarationOpen. An empty vessel therefore starts with the section closed, even if it still
    // carries a variety.
    panel->setSectionOpen (declarationSection, vessel.tipizacija.sorta.id > 1 && vessel.zaloga > vindoro::Litres());
    oznaka = vessel.oznaka;
    vindoro::vlog ("VnosZalog::setPosodaIDN", "end");
}

bool VnosZalog::save()
{
    VnosZalogForm form;
    form.vessel = getPosoda (1);
    form.sorta = getSorta (1);
    form.letnik = storedVintage;
    form.kolicina = kolicinaRow->getLitres().toText();
    form.parcela = parcelRow->getParcela().id;
    form.declarationOpen = panel->isSectionOpen (declarationSection);
    form.tipSorta = getSorta (2);
    form.tipLetnik = tipLetnik.toString();
    form.kvaliteta = (int) kvaliteta.getValue();
    form.opombe = opombe.toString();
    SQLtoXml db;
    juce::String error;
    posoda raised;
    // The save reports back in two ways: error holds the reason after a failure, raised the vessel
    // after a booking. Returning early leaves slot 1 untouched, so a failed try does not alter the
    // vessel the next one starts from.
    if (! VnosZalogSave::save (db, form, this, error, nullptr, &raised))
    {
        setErrorMessage (error);
        return false;
    }
    // Only a booked entry raises the stock the opener reads back.
    PosodaListener::setPosodaIDN (raised, 1);
    return true;
}

bool VnosZalog::okAction()
{
    // A refused entry leaves the window open with its rows unchanged, ready for a correction.
    if (save())
        return closeAndNotify();
    setDoneFlag (false);
    return false;
}

bool VnosZalog::cancelAction()
{
    // Closes through the same call as a successful entry but without saving, so slot 1 still holds
    // the vessel as it was last set.
    return closeAndNotify();
}
