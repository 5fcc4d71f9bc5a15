/*
 * Runs the harvest entry. The constructor builds and seeds the sections, picking a vessel limits
 * the must and loads that vessel's declaration, price and VAT, and saveTrgatev gathers everything
 * into a form for TrgatevSave. Vintage and remark are booked from the plain members storedVintage
 * and remark, which valueChanged keeps in step with the edited Values. Variety slot 1 holds the
 * harvested grape, slot 2 the declared one.
 */
#include "operations/gui/Trgatev.h"
#include "cellar/PosodaOps.h"
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "operations/TrgatevSave.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::translate;

Trgatev::Trgatev()
    : WineBookingWindow (1, 2)
{
    setName (translate ("Trgatev"));
    panel = std::make_unique<VindorPropertyPanel> (this);

    storedVintage = juce::Time::getCurrentTime().getYear();
    grozdja = formatDecimal2 (0.0);
    letnik = storedVintage;
    mosta = 0.0;
    tipLetnik = storedVintage;
    kvaliteta = 2;
    // This VAT and the price below only hold until a vessel is picked; setPosodaIDN then writes
    // the vessel's own over them.
    ddv = defaultProductVat();
    cena = rememberedPrice ("Trgatev:cenamosta", vindoro::Amount::fromHundredths (50)).toText();

    juce::Array<juce::PropertyComponent*> grapes;
    grapes.add (new VindorTextPropertyComponent (grozdja, translate ("Quantity grapes"), 200, false));
    varietyRow = new SortaButtonPropertyComponent (translate ("Izberi sorto"), translate ("Sorta"), this, 1);
    grapes.add (varietyRow);
    parcelRow = new ParcelaButtonPropertyComponent (translate ("Izberi parcelo"), translate ("Parcela"), this);
    grapes.add (parcelRow);
    grapes.add (new VindorTextPropertyComponent (letnik, translate ("Letnik"), 200, false));
    panel->addSection (translate ("Grapes Section"), grapes, true);

    juce::Array<juce::PropertyComponent*> transfer;
    vesselRow = new PosodaButtonPropertyComponent (translate ("Select Cistern"), translate ("Cistern label in"), this, 1);
    transfer.add (vesselRow);
    auto* stateRow = new VindorTextPropertyComponent (stanje, translate ("Stanje posode"), 200, false);
    stateRow->setEnabled (false);
    transfer.add (stateRow);
    mostaRow = new LitresSliderPropertyComponent (mosta, translate ("Quantity juice"), true);
    // Must cannot be entered before a vessel is known, because the vessel's free room sets the
    // upper limit.
    mostaRow->setEnabled (false);
    transfer.add (mostaRow);
    panel->addSection (translate ("Transfer Section"), transfer, true);

    declaredRow = addDeclarationSection (2, tipLetnik, kvaliteta);
    addExtraSection (ddv, cena, opombe);
    addTreatmentAndAnalysisSections (true);

    letnik.addListener (this);
    opombe.addListener (this);
    addAndMakeVisible (*panel);
    sizeToContent();
    vindoro::vlog ("Trgatev::Trgatev", "exiting");
}

// The panel belongs to the base class, whose members are destroyed after this class's own.
// Resetting it here removes the rows while the Values they are bound to still exist.
Trgatev::~Trgatev()
{
    vindoro::vlog ("Trgatev::~Trgatev", "in the destructor of Trgatev");
    letnik.removeListener (this);
    opombe.removeListener (this);
    panel.reset();
}

void Trgatev::valueChanged (juce::Value& value)
{
    // JUCE hands listeners a copy of the Value, so comparing addresses would fail; the shared
    // source tells which field changed.
    if (value.refersToSameSourceAs (letnik))
    {
        vindoro::vlog ("Trgatev::valueChanged", "letnik value changed");
        // The check also updates storedVintage, the number that collectForm books in place of the
        // text in the row.
        if (! DateTime::checkLetnik (letnik, storedVintage))
            showMessageOK (2, translate ("Opozorilo"), translate ("Vrednost za letnik naj bo med 0 in 2500"), this);
        return;
    }
    if (value.refersToSameSourceAs (opombe))
    {
        vindoro::vlog ("Trgatev::valueChanged", "opombe value changed");
        remark = opombe.toString();
        return;
    }
    vindoro::vlog ("Trgatev::valueChanged", "exiting");
}

void Trgatev::setPosodaIDN (posoda record, int slot)
{
    PosodaListener::setPosodaIDN (record, slot);
    vindoro::vlog ("Trgatev::setPosodaIDN", "inside which:" + juce::String (slot));
    const auto vessel = getPosoda (1);
    // The limit is the free room: a vessel of 1000 litres that holds 400 takes at most 600 litres
    // of must.
    mostaRow->setMaximum (vessel.volumen - vessel.zaloga);
    mostaRow->setEnabled (vessel.id > 0);
    if (slot == 1)
    {
        showDeclaration (declarationSection, *declaredRow, vessel, tipLetnik, kvaliteta);
    }
    // Each vessel pick replaces price and VAT, including values the user has already typed.
    ddv = vessel.ddv.id;
    cena = vessel.cena.toText();
    stanje = PosodaOps::getStanjePosode (vessel);
    vindoro::vlog ("Trgatev::setPosodaIDN", "end");
}

TrgatevForm Trgatev::collectForm() const
{
    TrgatevForm form;
    form.vessel = getPosoda (1);
    form.sorta = getSorta (1);
    form.parcela = parcelRow->getParcela().id;
    form.letnik = storedVintage;
    form.mosta = mostaRow->getLitres().toText();
    form.grozdja = grozdja.toString();
    // The slot must match the one given to addDeclarationSection; with 1 the harvested grape would
    // be booked as the declared variety.
    collectSharedRows (form, declarationSection, 2, tipLetnik, kvaliteta, ddv, cena, remark);
    return form;
}

bool Trgatev::saveTrgatev()
{
    SQLtoXml db;
    juce::String error;
    if (TrgatevSave::save (db, collectForm(), extras, this, error))
        return true;
    setErrorMessage (error);
    return false;
}

KWindow* launchTrgatev (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new Trgatev(), opener, openerSetup);
}
