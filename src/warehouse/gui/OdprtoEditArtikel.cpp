/*
 * Edits one bulk-wine line: the user picks a vessel, sets litres, name, VAT and price, and OK
 * books them through OdprtoArtikelSave. The rows write into juce::Value members, from which
 * valueChanged copies name, price and VAT into newArticle. Choosing a vessel drives the rest:
 * setPosodaIDN fills the values from it and looks up the article already linked to it. For an
 * intake, kompozicija lists the wines behind the quantity, and edits there change the litres just
 * as a new quantity is passed back to it. Apart from the two cancel codes, buttonAction refuses to
 * act until a vessel is chosen.
 */
#include "warehouse/gui/OdprtoEditArtikel.h"
#include "cellar/PosodaOps.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/ButtonRecord.h"
#include "frame/KWindow.h"
#include "vat/DDV.h"
#include "vat/gui/DDVChoicePropertyComponent.h"
#include "warehouse/OdprtoArtikelSave.h"
#include "warehouse/gui/OdprtoNamePropertyComponent.h"
#include "warehouse/gui/PregledBazeOEA.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using vindoro::Amount;
using vindoro::Litres;

namespace
{
constexpr int kBulkWineUnit = 7;
}

// The article ids stay -1 until a vessel is chosen; setPosodaIDN then puts in the id of the
// article it finds, or 0 when there is none. The storage entry keeps -1 until a save succeeds.
OdprtoEditArtikel::OdprtoEditArtikel (bool intakeMode, bool plainQuantity) : PosodaListener (1), intake (intakeMode)
{
    newArticle.id = -1;
    oldArticle.id = -1;
    newArticle.enota.id = kBulkWineUnit;
    newArticle.tip.id = TipRecord::bulkWine;
    newArticle.link = -1;
    newArticle.link2 = -1;
    result.id = -1;
    result.stevilo = 0;

    auto* settings = getUserSettings();
    newArticle.cena = rememberedPrice ("OdprtoAddArtikel:cenaizdelka", Amount::fromUnits (1));
    cenaText = newArticle.cena.toText();
    int defaultVat = -1;
    if (auto* rates = DDV::getInstance())
        defaultVat = rates->findID (1);
    // The VAT id remembered from the last booked line wins. The id found in the rates is the
    // fallback, and -1 remains when neither settings nor rates are available.
    newArticle.ddv.id = settings != nullptr ? settings->getIntValue ("OdprtoAddArtikel:ddvizdelka", defaultVat) : defaultVat;
    ddv = newArticle.ddv.id;
    kolicina = juce::String (result.stevilo);

    panel = std::make_unique<VindorPropertyPanel> (this);
    juce::Array<juce::PropertyComponent*> rows;
    vesselRow = new PosodaButtonPropertyComponent (TRANS ("Select Cistern"), TRANS ("Cistern label in"), this, 1);
    rows.add (vesselRow);
    auto* state = new VindorTextPropertyComponent (stanje, TRANS ("Stanje posode"), 200, false);
    state->setEnabled (false);
    rows.add (state);
    const auto quantityName = TRANS (intake ? "QuantityDodajvino" : "Quantity");
    // A plain text row leaves quantityRow null, and the other methods test that pointer to tell
    // the two forms of the quantity apart.
    if (plainQuantity)
        rows.add (new VindorTextPropertyComponent (kolicina, quantityName, 200, false));
    else
    {
        // The Value held text until here; the slider needs a number in it.
        kolicina = 0.0;
        quantityRow = new LitresSliderPropertyComponent (kolicina, quantityName, true);
        rows.add (quantityRow);
    }
    nameRow = new OdprtoNamePropertyComponent (ime, TRANS ("postavka_Naziv"), this);
    rows.add (nameRow);
    if (auto* vatRow = DDVChoicePropertyComponent::loadAndCreate (ddv, TRANS ("DDV izdelka")))
        rows.add (vatRow);
    rows.add (new VindorTextPropertyComponent (cenaText, TRANS ("Cena izdelka"), 200, false));
    panel->addSection ({}, rows, true);
    addAndMakeVisible (*panel);

    // The vessel's state is left out because its row is disabled and only displays what
    // setPosodaIDN writes.
    kolicina.addListener (this);
    ime.addListener (this);
    ddv.addListener (this);
    cenaText.addListener (this);

    if (intake)
    {
        // Only an intake has a composition. For a sale the pointer stays null, so each use
        // elsewhere checks it first.
        kompozicija = std::make_unique<PregledBazeOEA> (*this);
        addAndMakeVisible (*kompozicija);
    }
    setSize (400, 300);
}

OdprtoEditArtikel::~OdprtoEditArtikel()
{
    kolicina.removeListener (this);
    ime.removeListener (this);
    ddv.removeListener (this);
    cenaText.removeListener (this);
    // The composition list was built with a reference to this editor, so it goes while the
    // editor's other members still exist.
    kompozicija.reset();
    panel.reset();
}

// Reads the slider when there is one, otherwise parses the typed text. Text that is no valid
// quantity gives a default Litres instead of an error.
Litres OdprtoEditArtikel::getLitres() const
{
    if (quantityRow != nullptr)
        return quantityRow->getLitres();
    return Litres::fromTypedText (kolicina.toString()).value_or (Litres());
}

double OdprtoEditArtikel::getKolicina() const
{
    return getLitres().toDouble();
}

// Writing the Value also notifies valueChanged later, so on an intake a quantity set from code
// reaches the composition the same way as a typed one.
void OdprtoEditArtikel::setLitres (Litres litres)
{
    // The slider's Value holds a number; the text row shows the language's separator.
    if (quantityRow != nullptr)
        kolicina = litres.toDouble();
    else
        kolicina = litres.toText();
}

// The cancels come before the vessel check, so the window can be left with nothing chosen. A
// vessel id below 1 stops the other codes with an error message.
bool OdprtoEditArtikel::buttonAction (int code)
{
    if (code == ButtonCode::cancel)
        return cancelAction();
    if (code == ButtonCode::cancelAsk)
        return cancelActionAsk();
    if (vessel.id < 1)
    {
        setErrorMessage ("Posoda ni izbrana");
        return false;
    }
    switch (code)
    {
        case ButtonCode::ok:            return okAction();
        case ButtonCode::edit:          return editAction();
        case ButtonCode::remove:        return deleteAction();
        case ButtonCode::insert:        return insertAction();
        case ButtonCode::print:         return printAction();
        case ButtonCode::searchArticle: return searchAction();
        default: break;
    }
    // Codes without a case of their own are passed to the window's listener and count as handled.
    notifyKWindowListener();
    vindoro::vlog ("OdprtoEditArtikel::buttonAction", "edit what inherits from VindorWindowAction::buttonAction");
    return true;
}

// The done flag follows the outcome of the save, and the listener hears of success only, so after
// an error the entered values stay for another try.
bool OdprtoEditArtikel::okAction()
{
    const bool saved = save();
    setDoneFlag (saved);
    if (saved)
        notifyKWindowListener();
    return saved;
}

// Without a composition there is nothing to insert, and the action counts as done; editAction
// answers the same way.
bool OdprtoEditArtikel::insertAction()
{
    return kompozicija == nullptr || kompozicija->insertAction();
}

bool OdprtoEditArtikel::editAction()
{
    return kompozicija == nullptr || kompozicija->editAction();
}

bool OdprtoEditArtikel::deleteAction()
{
    if (kompozicija == nullptr)
        return true;
    // A removed wine takes its litres with it: updateVolumen gives the volume for the remaining
    // rows, which becomes the quantity. A refused deletion leaves the quantity alone.
    if (kompozicija->deleteAction())
        setLitres (kompozicija->updateVolumen());
    return true;
}

// Works on a form of copies, so newArticle and result take the booked values only after success.
// The name is read straight from its Value, while price and VAT come from newArticle, which
// valueChanged and setPosodaIDN keep up to date.
bool OdprtoEditArtikel::save()
{
    OdprtoArtikelForm form;
    form.oldArticle = oldArticle;
    form.newArticle = newArticle;
    form.newArticle.ime = ime.toString();
    form.vesselId = vessel.id;
    form.quantity = getLitres();
    form.price = newArticle.cena;
    form.intake = intake;
    if (kompozicija != nullptr)
        form.composition = kompozicija->compositionParts();
    SQLtoXml db;
    juce::String error;
    ArtikelRecord saved;
    Hramba entry = result;
    if (! OdprtoArtikelSave::save (db, form, error, &saved, &entry))
    {
        if (newArticle.link < 1)
            newArticle.link = 0;
        setErrorMessage (error);
        return false;
    }
    // The opener reads these through getHramba and getNewArticle, so they must hold the records as
    // saved.
    newArticle = saved;
    result = entry;
    // The next line starts from this one's price and VAT, once it is booked.
    rememberPrice ("OdprtoAddArtikel:cenaizdelka", saved.cena);
    if (auto* settings = getUserSettings())
        settings->setValue ("OdprtoAddArtikel:ddvizdelka", saved.ddv.id);
    return true;
}

// Takes over a chosen vessel. The base class stores the record first, and the vessel is then read
// back from slot 1. Limits, name browser and composition follow the new vessel before the article
// lookup settles the name.
void OdprtoEditArtikel::setPosodaIDN (posoda record, int slot)
{
    PosodaListener::setPosodaIDN (record, slot);
    vessel = PosodaListener::getPosoda (1);
    stanje = PosodaOps::getStanjePosode (vessel);
    newArticle.link = vessel.id;
    newArticle.link2 = vessel.tipizacija.id;
    // The limit is the free space for an intake and the stock for a sale. A vessel of 1000 litres
    // holding 400 allows 600 in or 400 out.
    if (quantityRow != nullptr)
        quantityRow->setMaximum (intake ? vessel.volumen - vessel.zaloga : vessel.zaloga);
    // Only a sale gives the name row its vessel, so its browser offers that vessel's wines; on an
    // intake it offers varieties.
    if (! intake)
        nameRow->setPosoda (vessel);
    nameRow->setOverComponent (getParentComponent() != nullptr ? getParentComponent() : this);
    if (kompozicija != nullptr)
    {
        kompozicija->setPosodaIDN (vessel, 1);
        kompozicija->reloadVino();
        kompozicija->updateTableContent();
        kompozicija->repaint();
        kompozicija->updateVolumen();
    }
    // The vessel's own VAT and price replace the remembered ones, also when an article is found
    // below.
    ddv = vessel.ddv.id;
    cenaText = vessel.cena.toText();

    SQLtoXml db;
    // Looks for the newest active parent article of this type linked to the vessel; the descending
    // id with LIMIT 1 picks the latest of several.
    std::unique_ptr<juce::XmlElement> tree (db.sqlFetch ("SELECT * FROM artikel WHERE tip = '" + juce::String (newArticle.tip.id)
                                                         + "' AND link = '" + juce::String (vessel.id)
                                                         + "' AND active=1 AND parent=1 ORDER BY id DESC LIMIT 1"));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    if (row == nullptr)
    {
        // No article yet: id 0 on both records, and a name proposed from the variety. The vintage
        // is added only above 99, so 2019 appears in the name and 0 does not.
        oldArticle = ArtikelRecord();
        oldArticle.id = 0;
        newArticle.id = 0;
        ime = vessel.sorta + (vessel.letnik > 99 ? " " + juce::String (vessel.letnik) : juce::String());
    }
    else
    {
        oldArticle.id = row->getIntAttribute ("id");
        oldArticle.ime = row->getStringAttribute ("ime");
        oldArticle.link = row->getIntAttribute ("link");
        oldArticle.link2 = row->getIntAttribute ("link2");
        oldArticle.cena = Amount::fromColumn (*row, "cena");
        oldArticle.ddv.id = row->getIntAttribute ("ddv");
        oldArticle.enota.id = row->getIntAttribute ("enota");
        oldArticle.parent = row->getIntAttribute ("parent");
        oldArticle.tip.id = row->getIntAttribute ("tip");
        oldArticle.datumkreiranja = row->getStringAttribute ("datumkreiranja");
        oldArticle.active = row->getBoolAttribute ("active");
        vindoro::vlog ("OdprtoEditArtikel::setPosodaIDN", "artikel " + juce::String (oldArticle.id) + " naziv:" + oldArticle.ime
                                                              + " datumkreiranja:" + oldArticle.datumkreiranja.toString());
        // The edited record takes the id of the article found. That article's price and VAT stay
        // in oldArticle, beside the vessel's values shown in the rows.
        newArticle.id = oldArticle.id;
        ime = oldArticle.ime;
    }
    // The values' listeners run later; the record follows the shown values at once.
    newArticle.ime = ime.toString();
    newArticle.ddv.id = (int) ddv.getValue();
    newArticle.cena = Amount::fromTypedText (cenaText.toString()).value_or (Amount());
}

// Finds the changed field by its shared source, because JUCE passes the listener a copy of the
// Value, whose address matches none of the members. A price that cannot be parsed is stored as a
// default Amount.
void OdprtoEditArtikel::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (ime))
        newArticle.ime = ime.toString();
    else if (value.refersToSameSourceAs (cenaText))
    {
        const auto p = Amount::fromTypedText (cenaText.toString()).value_or (Amount());
        if (p != newArticle.cena)
            newArticle.cena = p;
    }
    else if (value.refersToSameSourceAs (ddv))
        newArticle.ddv.id = (int) ddv.getValue();
    else if (value.refersToSameSourceAs (kolicina) && kompozicija != nullptr)
    {
        vindoro::vlog ("OdprtoEditArtikel::valueChanged", "v_volumen se je spremenil:" + kolicina.toString());
        const auto q = getLitres();
        const auto allowed = kompozicija->updateDodano (q);
        vindoro::vlog ("OdprtoEditArtikel::valueChanged", "allowing only " + allowed.toSql() + " liters but requested " + q.toSql());
        if (allowed > q)
            setLitres (allowed);
    }
}

// Handles the answer of a window opened for a composition row. Without a current row there is
// nothing to apply, and this test also comes before getData is dereferenced.
void OdprtoEditArtikel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* window = dynamic_cast<KWindow*> (source);
    auto* row = kompozicija != nullptr ? kompozicija->getCurrentRow() : nullptr;
    if (window == nullptr || row == nullptr)
        return;
    auto& rows = *kompozicija->getData();
    const int answer = window->getExitValue();
    if (answer == ButtonCode::edit)
    {
        setLitres (OdprtoKompozicija::applyEditedWine (rows, *row, getLitres()));
        kompozicija->updateTableContent();
        kompozicija->repaint();
    }
    else if (answer == ButtonCode::ok)
    {
        // A name already typed or taken from an article is kept; only an empty one is filled from
        // the new wine.
        if (ime.toString().isEmpty())
            ime = row->getStringAttribute ("sorta") + " " + row->getStringAttribute ("letnik");
        auto v = OdprtoKompozicija::litresOf (*row, "volumen");
        vindoro::vlog ("OdprtoEditArtikel::changeListenerCallback", "SEDAJ je volumen:" + v.toSql());
        // New wine must fit in the space the current quantity leaves. With 600 litres free, 500
        // entered and 200 added, the row is cut to 100 and the quantity becomes 600.
        const auto free = vessel.volumen - vessel.zaloga;
        const auto q = getLitres();
        if (free < q + v)
        {
            vindoro::vlog ("OdprtoEditArtikel::changeListenerCallback",
                           "ERROR: novega je prevec:" + v.toSql() + " " + q.toSql() + " " + free.toSql());
            v = free - q;
            vindoro::vlog ("OdprtoEditArtikel::changeListenerCallback", "FIXED: popravil volumen novega na:" + v.toSql());
            OdprtoKompozicija::setLitres (*row, "volumen", v);
        }
        // The shares are worked out after the cut, so they rest on the volume the row really
        // keeps.
        kompozicija->updateRazmerje();
        vindoro::vlog ("OdprtoEditArtikel::changeListenerCallback",
                       "status:" + v.toSql() + " " + (q + v).toSql() + " " + free.toSql());
        setLitres (q + v);
    }
}

// Labels the composition list. The area is empty until resized has run, and also when the panel
// leaves no height for it.
void OdprtoEditArtikel::paint (juce::Graphics& g)
{
    if (kompozicija == nullptr || descriptionArea.isEmpty())
        return;
    g.setColour (juce::Colours::black);
    g.setFont (juce::jlimit (0.1f, 10000.0f, (float) descriptionArea.getHeight()));
    g.drawText (TRANS ("dodajnovovino_kompozicija_desc"), descriptionArea, juce::Justification::centredLeft, true);
}

// The panel takes the height of its rows, at most all there is; the label strip and the
// composition share what is left below.
void OdprtoEditArtikel::resized()
{
    auto area = getLocalBounds();
    panel->setBounds (area.removeFromTop (juce::jmin (area.getHeight(), panel->getTotalContentHeight())));
    if (kompozicija != nullptr)
    {
        descriptionArea = area.removeFromTop (15);
        kompozicija->setBounds (area);
    }
}
