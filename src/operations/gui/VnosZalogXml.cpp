/*
 * Turns what is typed into attributes of one XML row held in memory. The constructor builds the
 * rows and, when given an element, loads them from it; OK and edit both run prepareXml, which
 * checks the entries before writing any attribute. Only a success tells the window listener, after
 * which the opener collects the element with takeXml. The vintage passes through a check into
 * storedVintage, and that member, not the typed value, is what gets written.
 */
#include "operations/gui/VnosZalogXml.h"
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "cellar/gui/PregledBazeParcela.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "operations/VnosZalogSave.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::translate;

namespace
{
constexpr const char* kPrepare = "VnosZalogXml::prepareXml";
}

// The single variety slot: the variety row reports to slot 1 and prepareXml reads it back with
// getSorta (1).
VnosZalogXml::VnosZalogXml (juce::XmlElement* element) : SortaListener (1), row (element)
{
    setName (translate ("VnosZalogXml"));
    panel = std::make_unique<VindorPropertyPanel> (this);
    storedVintage = VnosZalogSave::rememberedVintage();
    letnik = storedVintage;
    kolicina = 0.0;

    juce::Array<juce::PropertyComponent*> rows;
    varietyRow = new SortaButtonPropertyComponent (translate ("Izberi sorto"), translate ("Sorta"), this, 1);
    rows.add (varietyRow);
    rows.add (new VindorTextPropertyComponent (letnik, translate ("Letnik"), 200, false));
    kolicinaRow = new LitresSliderPropertyComponent (kolicina, translate ("Quantity"), true);
    rows.add (kolicinaRow);
    parcelRow = new ParcelaButtonPropertyComponent (translate ("Izberi parcelo"), translate ("Parcela"), this);
    rows.add (parcelRow);
    panel->addSection ({}, rows, true);
    // Registered before the row is loaded, so the vintage assigned from the row goes through
    // valueChanged too.
    letnik.addListener (this);

    if (row != nullptr)
    {
        SortaRecord variety;
        variety.id = row->getIntAttribute ("sortaid", 0);
        variety.sorta = row->getStringAttribute ("sorta");
        varietyRow->setIDN (variety);
        // A missing vintage reads 0, which the vintage check turns back into the stored one.
        letnik = row->getIntAttribute ("letnik", 0);
        // Held until the window sets the range, which keeps it inside.
        kolicina = vindoro::Litres::fromColumn (*row, "volumen").toDouble();
        // Without a parcel id above 0 the parcel row is left with nothing chosen.
        const auto parcel = PregledBazeParcela::interpretXml (row);
        if (parcel.id > 0)
            parcelRow->setIDN (parcel);
    }

    addAndMakeVisible (*panel);
    setSize (800, 600);
    vindoro::vlog ("VnosZalogXml::VnosZalogXml", "exiting");
}

VnosZalogXml::~VnosZalogXml()
{
    // The panel and its rows were given a pointer to this form, so they go while it is still
    // whole. Resetting ownedRow deletes only an element made here and not taken; an element passed
    // in by the opener is left alone.
    letnik.removeListener (this);
    panel.reset();
    ownedRow.reset();
}

void VnosZalogXml::resized()
{
    panel->setBounds (getLocalBounds());
}

void VnosZalogXml::valueChanged (juce::Value& value)
{
    // JUCE may hand the callback a different Value object on the same source, so the source is
    // compared and not the address.
    if (value.refersToSameSourceAs (letnik))
        DateTime::checkLetnik (letnik, storedVintage);
}

void VnosZalogXml::setPosodaIDN (posoda vessel)
{
    // A vessel of 1000 litres holding 300 lets the slider go up to 700.
    kolicinaRow->setMaximum (vessel.volumen - vessel.zaloga);
    vindoro::vlog ("VnosZalogXml::setPosodaIDN", "end");
}

void VnosZalogXml::setMaxVolume (vindoro::Litres litres)
{
    if (kolicinaRow != nullptr)
        kolicinaRow->setMaximum (litres);
}

juce::XmlElement* VnosZalogXml::takeXml()
{
    // Gives up ownership without deleting; for an opener's row there is nothing to release. The
    // result is null if no row was given and prepareXml has not run. The form goes on pointing at
    // the element, so a later prepareXml would write into the same one.
    ownedRow.release();
    return row;
}

bool VnosZalogXml::prepareXml()
{
    // Made before the checks: after a refusal the empty element stays in ownedRow and the next
    // attempt fills it.
    if (row == nullptr)
    {
        ownedRow = std::make_unique<juce::XmlElement> ("ITEM");
        row = ownedRow.get();
    }
    // The vintage typed last may not have reached the listener yet.
    DateTime::checkLetnik (letnik, storedVintage);
    const auto variety = getSorta (1);
    if (variety.id < 1)
    {
        vindoro::vlog (kPrepare, "ERROR: sorta id is " + juce::String (variety.id));
        setErrorMessage (translate ("Sorta ni izbrana"));
        return false;
    }
    auto parcel = parcelRow != nullptr ? parcelRow->getParcela() : ParcelaRecord();
    int parcela = parcel.id;
    // Only a negative id is replaced. With parcel.id -1 the row gets parcelaid 1 but blank vime
    // and parcela, because those two test parcel.id and not the replaced number.
    if (parcela < 0)
    {
        parcela = 1;
        vindoro::vlog (kPrepare, "INFO: parcela postavljena na id " + juce::String (parcela));
    }
    const auto volume = kolicinaRow->getLitres();
    vindoro::vlog (kPrepare, "volumen je " + volume.toSql());
    if (! (volume > vindoro::Litres()))
    {
        vindoro::vlog (kPrepare, "ERROR: volumen pretoka is  " + volume.toSql() + " ");
        setErrorMessage (translate ("Volumen pretoka ni dolocen"));
        return false;
    }
    // Placed after the checks, so a refused entry does not change the vintage the next form starts
    // with.
    VnosZalogSave::rememberVintage (storedVintage);

    int wine = 0;
    {
        // The block ends the database object's life before the row is filled. The wine is looked
        // up by the replaced parcel id, the same one the row receives.
        SQLtoXml db;
        wine = VnosZalogSave::findWine (db, parcela, variety.id, storedVintage);
    }

    row->setAttribute ("sorta", variety.sorta);
    row->setAttribute ("sortaid", variety.id);
    row->setAttribute ("letnik", storedVintage);
    // Both attributes get the same litres, so editing a row also replaces its earlier
    // volumen_orig.
    row->setAttribute ("volumen", volume.toSql());
    row->setAttribute ("volumen_orig", volume.toSql());
    row->setAttribute ("vime", parcel.id > 0 ? parcel.vinogradnik.ime : juce::String());
    row->setAttribute ("parcela", parcel.id > 0 ? parcel.ime : juce::String());
    row->setAttribute ("parcelaid", parcela);
    row->setAttribute ("vinoid", wine);
    return true;
}

bool VnosZalogXml::okAction()
{
    // A refusal clears the done flag and notifies nobody, leaving the error text from prepareXml
    // to be shown.
    const bool prepared = prepareXml();
    setDoneFlag (prepared);
    if (prepared)
        notifyKWindowListener();
    return prepared;
}

bool VnosZalogXml::editAction()
{
    return okAction();
}

bool VnosZalogXml::cancelAction()
{
    // Typed values reach the row only through prepareXml, so there is nothing to undo here.
    setDoneFlag (true);
    notifyKWindowListener();
    return true;
}
