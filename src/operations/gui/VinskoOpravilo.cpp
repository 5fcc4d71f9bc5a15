/*
 * Runs the wine-care entry on a single vessel. Picking the vessel drives the rest: setPosodaIDN
 * shows its state, limits the loss to its stock and loads its declaration, price and VAT. Booking
 * copies the rows into a plain input for VinskoOpraviloSave. There is no separate grape here, so
 * the declared variety takes slot 1.
 */
#include "operations/gui/VinskoOpravilo.h"
#include "cellar/PosodaOps.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/VindorWindow.h"
#include "operations/VinskoOpraviloSave.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::translate;

VinskoOpravilo::VinskoOpravilo()
    : WineBookingWindow (1, 1)
{
    setName ("Opravilo");
    panel = std::make_unique<VindorPropertyPanel> (this);

    kalo = 0.0;
    kvaliteta = 2;
    ddv = defaultProductVat();
    cena = rememberedPrice ("OdprtoAddArtikel:cenaizdelka", vindoro::Amount::fromUnits (1)).toText();

    juce::Array<juce::PropertyComponent*> cellar;
    vesselRow = new PosodaButtonPropertyComponent (translate ("Select Cistern"), translate ("Cistern label inout"), this, 1);
    cellar.add (vesselRow);
    auto* stateRow = new VindorTextPropertyComponent (stanje, translate ("Stanje posode"), 200, false);
    stateRow->setEnabled (false);
    cellar.add (stateRow);
    kaloRow = new LitresSliderPropertyComponent (kalo, translate ("Kalo"), true);
    // The loss stays locked until setPosodaIDN receives a vessel with an id above 0.
    kaloRow->setEnabled (false);
    cellar.add (kaloRow);
    panel->addSection (translate ("Cellar Section"), cellar, true);

    varietyRow = addDeclarationSection (1, letnik, kvaliteta);
    addExtraSection (ddv, cena, opombe);
    addTreatmentAndAnalysisSections (false);

    addAndMakeVisible (*panel);
    sizeToContent();
}

VinskoOpravilo::~VinskoOpravilo()
{
    panel.reset();
}

void VinskoOpravilo::setPosodaIDN (posoda record, int slot)
{
    PosodaListener::setPosodaIDN (record, slot);
    vindoro::vlog ("VinskoOpravilo::setPosodaIDN", "inside " + juce::String (slot));
    const auto vessel = getPosoda (1);
    if (slot == 1)
        stanje = PosodaOps::getStanjePosode (vessel);
    if (vessel.id > 0)
    {
        // A loss cannot exceed what is in the vessel: with 300 litres in a vessel of 1000, the
        // slider ends at 300, not at 1000 or at the free 700.
        kaloRow->setMaximum (vessel.zaloga);
        kaloRow->setEnabled (true);
    }
    else
    {
        kaloRow->setEnabled (false);
    }
    showDeclaration (declarationSection, *varietyRow, vessel, letnik, kvaliteta);
    // The vessel's VAT and price replace the constructor's defaults and anything typed before the
    // pick, so a price meant for this operation has to be entered afterwards.
    ddv = vessel.ddv.id;
    cena = vessel.cena.toText();
}

VinskoOpraviloInput VinskoOpravilo::collectInput() const
{
    VinskoOpraviloInput in;
    in.vessel = getPosoda (1);
    // Whether the section is open travels with the declared values, so the save can tell a
    // declaration on show from one folded away.
    in.declarationOpen = panel->isSectionOpen (declarationSection);
    in.declaredVariety = getSorta (1);
    in.declaredVintage = letnik.toString();
    in.declaredGrade = (int) kvaliteta.getValue();
    in.kalo = kaloRow->getLitres().toText();
    in.cena = cena.toString();
    in.ddv = (int) ddv.getValue();
    in.datum = dateRow->getDateTime();
    in.opombe = opombe.toString();
    // Agent slots count from 1 and the array from 0, so index 0 takes slot 1. The loop follows the
    // size of the array, not a count of its own.
    for (size_t i = 0; i < in.agents.size(); ++i)
        in.agents[i] = getSredstvo ((int) i + 1);
    // The input only borrows extras and the window, so it must not outlive this object;
    // saveVinskoOpravilo uses it up within one call.
    in.extras = &extras;
    // The method is const, but the input carries a window pointer that is not, hence the cast.
    in.window = const_cast<VinskoOpravilo*> (this);
    return in;
}

bool VinskoOpravilo::saveVinskoOpravilo()
{
    SQLtoXml db;
    const auto result = VinskoOpraviloSave::save (db, collectInput());
    if (! result.ok)
        setErrorMessage (result.error);
    return result.ok;
}

KWindow* launchVinskoOpravilo (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new VinskoOpravilo(), opener, openerSetup);
}
