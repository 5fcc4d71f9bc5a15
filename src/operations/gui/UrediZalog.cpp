/*
 * Edits one wine of a vessel. The constructor loads the vessel and the wine from the list row and
 * keeps both as a baseline; picks and edits then change the listener slots and the Values, and
 * save hands baseline and current state together to UrediZalogSave. The vessel has to be set
 * before the wine, because the litres limit of the wine is worked out from the vessel in slot 1.
 * Variety slot 1 is the wine's own, slot 2 the declared one.
 */
#include "operations/gui/UrediZalog.h"
#include "cellar/PosodaOps.h"
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "operations/UrediZalogSave.h"
#include "operations/gui/WineBookingWindow.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::translate;

UrediZalog::UrediZalog (const juce::XmlElement* row, posoda vessel) : PosodaListener (1), SortaListener (2), VinoListener (2)
{
    setName (translate ("UrediZalog"));
    panel = std::make_unique<VindorPropertyPanel> (this);
    kvaliteta = 2;

    juce::Array<juce::PropertyComponent*> transfer;
    vesselRow = new PosodaButtonPropertyComponent (translate ("Select Cistern"), translate ("Cistern label in"), this, 1);
    transfer.add (vesselRow);
    auto* stateRow = new VindorTextPropertyComponent (stanje, translate ("Stanje posode"), 200, false);
    stateRow->setEnabled (false);
    transfer.add (stateRow);
    varietyRow = new SortaButtonPropertyComponent (translate ("Izberi sorto"), translate ("Sorta"), this, 1);
    transfer.add (varietyRow);
    transfer.add (new VindorTextPropertyComponent (letnik, translate ("Letnik"), 200, false));
    kolicinaRow = new LitresSliderPropertyComponent (kolicina, translate ("Quantity"), true);
    transfer.add (kolicinaRow);
    panel->addSection (translate ("Transfer Section"), transfer, true);

    // This window is no WineBookingWindow and only borrows its static section builder. Slot 2
    // keeps the declared variety apart from the wine's variety in slot 1.
    declaredRow = WineBookingWindow::addDeclarationSection (*panel, this, 2, tipLetnik, kvaliteta);

    juce::Array<juce::PropertyComponent*> extra;
    parcelRow = new ParcelaButtonPropertyComponent (translate ("Izberi parcelo"), translate ("Parcela"), this);
    extra.add (parcelRow);
    extra.add (new VindorTextPropertyComponent (opombe, translate ("Opombe"), 2000, true));
    panel->addSection (translate ("Dodatno"), extra, false);

    loadedVessel = vessel;
    vesselRow->setPosoda (vessel);
    setPosodaIDN (vessel, 1);
    // The baseline must be filled before setIDN runs, which compares the wine's id with it to
    // choose the litres to show.
    loaded = interpretVinoXml (row);
    setIDN (loaded, 1);
    parcelRow->setIDN (loaded.parcela);
    varietyRow->setIDN (loaded.sorta);

    letnik.addListener (this);
    addAndMakeVisible (*panel);
    setSize (800, 600);
    vindoro::vlog ("UrediZalog::UrediZalog", "exiting");
}

UrediZalog::~UrediZalog()
{
    letnik.removeListener (this);
    panel.reset();
}

void UrediZalog::resized()
{
    panel->setBounds (getLocalBounds());
}

void UrediZalog::setPosodaIDN (posoda record, int slot)
{
    PosodaListener::setPosodaIDN (record, slot);
    vindoro::vlog ("UrediZalog::setPosodaIDN", "inside which:" + juce::String (slot));
    const auto vessel = getPosoda (1);
    // This caps the litres at the free room alone. When setIDN runs afterwards, it raises the cap
    // by the wine's own litres.
    kolicinaRow->setMaximum (vessel.volumen - vessel.zaloga);
    stanje = PosodaOps::getStanjePosode (vessel);
    // Ids up to 1 count as no declared variety; the row then keeps what it showed before, while
    // vintage and grade are still replaced.
    if (vessel.tipizacija.sorta.id > 1)
        declaredRow->setIDN (vessel.tipizacija.sorta);
    tipLetnik = vessel.tipizacija.letnik;
    kvaliteta = vessel.tipizacija.kvaliteta;
    // The open state is data as well as display, since save passes it on as declarationOpen. A
    // vessel with a declared variety but 0 litres gets the section closed.
    panel->setSectionOpen (declarationSection, vessel.tipizacija.sorta.id > 1 && vessel.zaloga > vindoro::Litres());
    compareVessel = vessel;
    vindoro::vlog ("UrediZalog::setPosodaIDN", "end");
}

void UrediZalog::setIDN (VinoRecord wine, int slot)
{
    VinoListener::setIDN (wine, slot);
    if (slot != 1)
        return;
    const auto held = getVino (1);
    const auto vessel = getPosoda (1);
    // The wine's own litres are already part of the stock, so they are added back. With a volume
    // of 1000, a stock of 900 and a wine of 300, the limit is 100 + 300 = 400.
    kolicinaRow->setMaximum (vessel.volumen - vessel.zaloga + held.volumen);
    letnik = held.letnik;
    kolicinaRow->setLitres (loaded.id == held.id ? loaded.volumen : held.volumen);
}

void UrediZalog::valueChanged (juce::Value& value)
{
    if (! value.refersToSameSourceAs (letnik))
        return;
    // Works on a copy, so the year in slot 1 changes only through setIDN. With 2019 held and 2020
    // typed, the copy becomes 2020 and is stored. setIDN writes letnik again, which can call back
    // here; the year then equals the held one and the chain ends.
    auto wine = getVino (1);
    const int before = wine.letnik;
    if (DateTime::checkLetnik (letnik, wine.letnik) && wine.letnik != before)
        setIDN (wine, 1);
}

bool UrediZalog::save()
{
    UrediZalogForm form;
    form.loadedVessel = loadedVessel;
    form.loaded = loaded;
    form.vessel = getPosoda (1);
    form.wine = getVino (1);
    form.kolicina = kolicinaRow->getLitres().toText();
    form.declarationOpen = panel->isSectionOpen (declarationSection);
    form.tipSorta = getSorta (2);
    form.tipLetnik = tipLetnik.toString();
    form.kvaliteta = (int) kvaliteta.getValue();
    form.opombe = opombe.toString();
    SQLtoXml db;
    juce::String error;
    if (! UrediZalogSave::save (db, form, this, error))
    {
        setErrorMessage (error);
        return false;
    }
    // Puts the vessel the window was opened on back into slot 1, whichever vessel was picked
    // meanwhile. The base version is called on purpose: the override would also rewrite the rows.
    PosodaListener::setPosodaIDN (loadedVessel, 1);
    return true;
}

bool UrediZalog::okAction()
{
    // Only a successful booking closes the window; after a failure the error text set by save
    // stays with it and the user can try again.
    if (save())
        return closeAndNotify();
    setDoneFlag (false);
    return false;
}

bool UrediZalog::cancelAction()
{
    return closeAndNotify();
}
