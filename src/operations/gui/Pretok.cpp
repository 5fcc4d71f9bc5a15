/*
 * The booking form for moving wine from a source vessel (slot 1) to a target vessel (slot 2), with
 * a loss, kalo, taken from the source as well. Choosing a vessel runs setPosodaIDN(), which
 * refreshes its state text and the slider limits; a target also fills in the declaration, VAT and
 * price. Changing the loss recalculates how much can be moved. On saving, collectForm() gathers
 * the rows into a plain record and PretokSave does the booking.
 */
#include "operations/gui/Pretok.h"
#include "cellar/PosodaOps.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "operations/PretokSave.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::translate;

Pretok::Pretok()
    : WineBookingWindow (2, 1)
{
    setName ("Pretok");
    panel = std::make_unique<VindorPropertyPanel> (this);

    volumen = 0.0;
    kalo = 0.0;
    kvaliteta = 2;
    ddv = defaultProductVat();
    // Only a starting value: choosing a target vessel overwrites both the VAT and this price.
    cena = rememberedPrice ("Pretok:cenavina", vindoro::Amount::fromUnits (1)).toText();

    juce::Array<juce::PropertyComponent*> cellar;
    sourceRow = new PosodaButtonPropertyComponent (translate ("Select Cistern"), translate ("Cistern label out"), this, 1);
    cellar.add (sourceRow);
    auto* sourceState = new VindorTextPropertyComponent (stanjeOut, translate ("Stanje posode"), 200, false);
    // The state texts are for display; setPosodaIDN() fills them through the bound values.
    sourceState->setEnabled (false);
    cellar.add (sourceState);
    targetRow = new PosodaButtonPropertyComponent (translate ("Select Cistern"), translate ("Cistern label in"), this, 2);
    cellar.add (targetRow);
    auto* targetState = new VindorTextPropertyComponent (stanjeIn, translate ("Stanje posode"), 200, false);
    targetState->setEnabled (false);
    cellar.add (targetState);
    panel->addSection (translate ("Cellar Section"), cellar, true);

    juce::Array<juce::PropertyComponent*> transfer;
    volumeRow = new LitresSliderPropertyComponent (volumen, translate ("Quantity"), true);
    // Both sliders stay disabled until two vessels are chosen, because their limits come from the
    // vessels' stock and capacity.
    volumeRow->setEnabled (false);
    transfer.add (volumeRow);
    kaloRow = new LitresSliderPropertyComponent (kalo, translate ("Kalo"), true);
    kaloRow->setEnabled (false);
    transfer.add (kaloRow);
    panel->addSection (translate ("Transfer Section"), transfer, true);

    declaredRow = addDeclarationSection (1, tipLetnik, kvaliteta);
    addExtraSection (ddv, cena, opombe);
    addTreatmentAndAnalysisSections (true);

    kalo.addListener (this);
    opombe.addListener (this);
    addAndMakeVisible (*panel);
    sizeToContent();
}

Pretok::~Pretok()
{
    // The listeners are removed first, then the panel is destroyed while the values its rows were
    // built on still exist.
    kalo.removeListener (this);
    opombe.removeListener (this);
    panel.reset();
}

void Pretok::valueChanged (juce::Value& value)
{
    // The callback's Value is matched by its shared source. The remark is copied to a plain
    // string, which is what collectForm() passes on.
    if (value.refersToSameSourceAs (opombe))
    {
        remark = opombe.toString();
        return;
    }
    if (value.refersToSameSourceAs (kalo))
    {
        const auto source = getPosoda (1);
        const auto target = getPosoda (2);
        if (source.id > 0 && target.id > 0)
        {
            volumeRow->setEnabled (true);
            // The limit is the smaller of what the source has left after the loss and the free
            // room in the target. With 500 l in the source, 20 l loss and a 1000 l target holding
            // 700 l, that is min (480, 300) = 300 l.
            volumeRow->setMaximum (juce::jmin (source.zaloga - kaloRow->getLitres(), target.volumen - target.zaloga));
        }
    }
}

void Pretok::updateSliders()
{
    const auto source = getPosoda (1);
    const auto target = getPosoda (2);
    if (source.id < 1 || target.id < 1)
    {
        volumeRow->setEnabled (false);
        kaloRow->setEnabled (false);
        return;
    }
    volumeRow->setEnabled (true);
    volumeRow->setMaximum (juce::jmin (target.volumen - target.zaloga, source.zaloga - kaloRow->getLitres()));
    kaloRow->setEnabled (true);
    // The loss may be as large as the whole source stock; the quantity limit then drops to zero.
    kaloRow->setMaximum (source.zaloga);
}

void Pretok::setPosodaIDN (posoda record, int slot)
{
    // The base class stores the record first, since the code below and updateSliders() read the
    // vessels back from their slots.
    PosodaListener::setPosodaIDN (record, slot);
    vindoro::vlog ("Pretok::setPosodaIDN", "inside " + juce::String (slot));
    const auto vessel = getPosoda (slot);
    if (slot == 1)
        stanjeOut = PosodaOps::getStanjePosode (vessel);
    else if (slot == 2)
        stanjeIn = PosodaOps::getStanjePosode (vessel);
    updateSliders();
    // The source affects only its state text and the limits; the values for the declaration, VAT
    // and price come from the target.
    if (slot != 2)
        return;
    showDeclaration (declarationSection, *declaredRow, vessel, tipLetnik, kvaliteta);
    ddv = vessel.ddv.id;
    cena = vessel.cena.toText();
}

PretokForm Pretok::collectForm()
{
    PretokForm form;
    form.source = getPosoda (1);
    form.target = getPosoda (2);
    // The form carries the rows' litres as the double of their hundredths; the save reads them back exactly.
    form.volumen = volumeRow->getLitres().toDouble();
    form.kalo = kaloRow->getLitres().toDouble();
    collectSharedRows (form, declarationSection, 1, tipLetnik, kvaliteta, ddv, cena, remark);
    // The save can call this to ask whether a target without a type takes the source's
    // declaration. Only yes, 1, counts; no and cancel both give false. It captures this window, so
    // the form must not outlive it; savePretok() uses it within one call.
    form.copySourceDeclaration = [this]
    { return askYesNoCancel (1, translate ("Pretok"), translate ("Posoda v katero gre nima tipizacije, poberi od prve posode"), this) == 1; };
    return form;
}

bool Pretok::savePretok()
{
    SQLtoXml db;
    juce::String error;
    if (PretokSave::save (db, collectForm(), extras, this, error))
        return true;
    // The reason for the failure is kept for display, and false tells the caller that nothing was
    // confirmed as saved.
    setErrorMessage (error);
    return false;
}

KWindow* launchPretok (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new Pretok(), opener, openerSetup);
}
