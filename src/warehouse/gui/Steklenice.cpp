/*
 * Runs the dialog that bottles wine from a vessel into a warehouse. Its rows write into
 * juce::Values, whose changes arrive in valueChanged, where litres, bottle count and loss are kept
 * in step with each other and with the vessel's stock. The setters for vessel, batch and warehouse
 * take in the picked records and adjust limits and defaults. Saving gathers the fields into one
 * StekleniceInput, gives it to StekleniceSave and, on success, remembers price, VAT and units for
 * the next bottling. The opener is notified after a successful save or a cancel, not after a
 * failed save.
 */
#include "warehouse/gui/Steklenice.h"

#include "cellar/PosodaOps.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "operations/gui/AnalizaRows.h"
#include "vat/DDV.h"
#include "vat/gui/DDVChoicePropertyComponent.h"
#include "warehouse/StekleniceSave.h"
#include "warehouse/gui/SkladisceButtonPropertyComponent.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

#include <cmath>

using juce::String;
using juce::translate;
using vindoro::Litres;

namespace
{
constexpr const char* kPriceSetting = "SerijaAddArtikel:cenaizdelka";
constexpr const char* kVatSetting = "SerijaAddArtikel:ddvizdelka";

/** A slider's number as the slider left it, or its text as typed into its box. */
double numberOf (const juce::Value& value)
{
    const auto v = value.getValue();
    return v.isString() ? parseDecimal (v.toString()) : (double) v;
}

/** Litres to the hundredth, halves away from zero, as the rows show them. */
Litres litresOf (double value)
{
    // A number that cannot be held as Litres counts as zero litres.
    return Litres::fromStoredDouble (value).value_or (Litres());
}

String priceText (vindoro::Amount price)
{
    return price.toText();
}
} // namespace

Steklenice::Steklenice()
    : PosodaListener (1), SredstvoListener (1)
{
    setName ("Steklenice");
    vessel.id = -1;
    batch = SerijaListener::getSerija();
    batch.id = -1;
    warehouse.id = -1;
    panel = std::make_unique<VindorPropertyPanel> (this);

    kolicina = 0.0;
    stevilo = 0;
    kalo = 0.0;
    serijaId = -1;
    int lastVat = 0;
    // The VAT default is found in steps: 0, then what the rate table gives, then the value
    // remembered from the last saved bottling, each replacing the one before when it is available.
    if (auto* rates = DDV::getInstance())
        lastVat = rates->findID (1);
    if (auto* settings = getUserSettings())
        lastVat = settings->getIntValue (kVatSetting, lastVat);
    cena = priceText (rememberedPrice (kPriceSetting, vindoro::Amount::fromUnits (1)));
    ddv = lastVat;

    juce::Array<juce::PropertyComponent*> transfer;
    vesselRow = new PosodaButtonPropertyComponent (translate ("Select Cistern"), translate ("Cistern label out"), this, 1);
    transfer.add (vesselRow);
    auto* state = new VindorTextPropertyComponent (stanje, translate ("Stanje posode"), 200, false);
    // Display only: the text is filled in by setPosodaIDN when a vessel is picked.
    state->setEnabled (false);
    transfer.add (state);
    batchRow = new SerijaButtonPropertyComponent (translate ("Izberi serijo"), translate ("Serija"), this, false, false);
    batchRow->setSerijaLetnik (letnik);
    transfer.add (batchRow);
    quantityRow = new LitresSliderPropertyComponent (kolicina, translate ("Wine Quantity"), true);
    transfer.add (quantityRow);
    bottlesRow = new CountSliderPropertyComponent (stevilo, translate ("Number of bottles"), true);
    transfer.add (bottlesRow);
    lossRow = new LitresSliderPropertyComponent (kalo, translate ("Kalo"), true);
    transfer.add (lossRow);
    warehouseRow = new SkladisceButtonPropertyComponent (translate ("Skladisce"), translate ("Izberi skladisce"), this);
    transfer.add (warehouseRow);
    transfer.add (new VindorTextPropertyComponent (cena, translate ("Cena izdelka"), 200, false));
    // Without a VAT row the ddv value still exists and is still passed on when saving.
    if (auto* vat = DDVChoicePropertyComponent::loadAndCreate (ddv, translate ("DDV izdelka")))
        transfer.add (vat);
    panel->addSection (translate ("Transfer Section"), transfer, true);

    juce::Array<juce::PropertyComponent*> extra;
    dateRow = new CalendarButtonPropertyComponent (translate ("Za datum"), this, 1);
    extra.add (dateRow);
    extra.add (new VindorTextPropertyComponent (opombe, translate ("Opombe"), 2000, true));
    panel->addSection (translate ("Dodatno"), extra, false);

    // The units kept by the last successful save are loaded before the rows are built from
    // analize.
    analize.loadUnits();
    panel->addSection (translate ("Analize"), createAnalizaProperties (analize, this), false);

    // Listening starts after the start values are assigned, so those assignments set off no
    // recalculation.
    for (auto* value : { &kolicina, &stevilo, &kalo, &cena, &opombe, &serijaId })
        value->addListener (this);
    addAndMakeVisible (*panel);
    setSize (800, 600);
    vindoro::vlog ("Steklenice::Steklenice", "exiting");
}

Steklenice::~Steklenice()
{
    vindoro::vlog ("Steklenice::~Steklenice", "in the destructor of Steklenice");
    for (auto* value : { &kolicina, &stevilo, &kalo, &cena, &opombe, &serijaId })
        value->removeListener (this);
    // The rows were given this window and its Values, so the panel is destroyed here, while both
    // still exist.
    panel.reset();
}

void Steklenice::resized()
{
    panel->setBounds (getLocalBounds());
}

bool Steklenice::okAction()
{
    const bool saved = saveSteklenice();
    setDoneFlag (saved);
    if (saved)
        notifyKWindowListener();
    return saved;
}

bool Steklenice::cancelAction()
{
    setDoneFlag (true);
    notifyKWindowListener();
    return true;
}

std::int64_t Steklenice::bottle() const
{
    return StekleniceSave::bottleMillionths (batch);
}

Litres Steklenice::loss() const
{
    return lossRow->getLitres();
}

void Steklenice::setBottleMaximum()
{
    if (const auto size = bottle(); size > 0)
        bottlesRow->setMaximum (StekleniceSave::bottlesIn (stock() - loss(), size));
}

// juce::Value calls its listeners later, not during the assignment, so a value written here comes
// back as a separate call. bookedQuantity and bookedBottles hold the last settled pair; comparing
// with them ends the exchange between the litres and bottle sliders.
void Steklenice::valueChanged (juce::Value& value)
{
    static const char* where = "Steklenice::valueChanged";
    if (value.refersToSameSourceAs (opombe))
    {
        remark = opombe.toString();
        vindoro::vlog (where, "opombe value changed");
        return;
    }
    if (value.refersToSameSourceAs (cena))
    {
        const auto p = vindoro::Amount::fromTypedText (cena.toString()).value_or (vindoro::Amount());
        // Unreadable or negative text becomes the zero price, and the field is rewritten only if
        // its text differs from the standard form.
        const auto text = priceText (p.isNegative() ? vindoro::Amount() : p);
        if (text != cena.toString())
            cena = text;
        return;
    }
    if (value.refersToSameSourceAs (kalo))
    {
        const auto k = loss();
        if (k.isZero() || vessel.id < 1)
            return;
        const auto s = stock();
        if (k > s)
        {
            // The loss is cut to the stock and the rest is left to the call this assignment
            // causes: with 100 in stock, 120 becomes 100, and that next call works with nothing
            // free.
            kalo = s.toDouble();
            return;
        }
        const auto free = s - k;
        const auto size = bottle();
        // Only one slider is corrected here; the other follows through its own call. With 90
        // litres free, 128 booked bottles of 0.75 need 96, so the count drops to 120, and the
        // stevilo branch then sets 90 litres.
        if (bookedBottles > 0 && size > 0 && StekleniceSave::volumeOf (bookedBottles, size) > free)
            stevilo = (int) StekleniceSave::bottlesIn (free, size);
        else if (bookedQuantity > 0 && litresOf (bookedQuantity) > free)
            kolicina = free.toDouble();
        quantityRow->setMaximum (free);
        if (size > 0)
            bottlesRow->setMaximum (StekleniceSave::bottlesIn (free, size));
        return;
    }
    if (value.refersToSameSourceAs (kolicina))
    {
        auto q = quantityRow->getLitres();
        std::int64_t b = 0;
        // A batch whose bottle holds nothing counts as no batch: no bottle count follows from it.
        if (const auto size = bottle(); size > 0)
        {
            b = StekleniceSave::bottlesIn (q, size);
            q = StekleniceSave::volumeOf (b, size);
        }
        // With 0.75 bottles, 7.5 litres book 7.5 and 10 and set the count to 10. The call for the
        // count then finds 10 already booked and stops.
        if (q != litresOf (bookedQuantity))
        {
            bookedQuantity = q.toDouble();
            bookedBottles = (int) b;
            stevilo = (int) b;
        }
        return;
    }
    if (value.refersToSameSourceAs (stevilo))
    {
        const double typed = std::floor (numberOf (stevilo));
        // Fractions are dropped, and anything below 1 or from two thousand million up counts as 0,
        // which keeps the cast within int: 12.7 gives 12, -3 gives 0.
        const int b = typed > 0 && typed < 2.0e9 ? (int) typed : 0;
        const auto size = bottle();
        const auto q = size > 0 ? StekleniceSave::volumeOf (b, size) : Litres();
        if (b != bookedBottles)
        {
            bookedQuantity = q.toDouble();
            bookedBottles = b;
            kolicina = q.toDouble();
        }
        return;
    }
    if (value.refersToSameSourceAs (serijaId))
    {
        const int id = (int) serijaId.getValue();
        // Batch 1 is the placeholder every database starts with: it has no article of its own.
        if (id < 2)
            return;
        SQLtoXml db;
        auto rows = db.sqlFetch ("SELECT id,cena,ddv FROM artikel WHERE tip = '" + String (TipRecord::bottledWine) + "' AND link = '"
                                 + String (id) + "' AND parent=1");
        auto* data = rows != nullptr ? rows->getChildByName ("DATA") : nullptr;
        // With no article for this batch, the price and VAT already shown stay.
        if (data == nullptr || data->getNumChildElements() == 0)
            return;
        const auto* first = data->getChildElement (0);
        // Only values above zero replace what is shown, so an article without a price or VAT does
        // not wipe the field.
        if (first->getIntAttribute ("ddv") > 0)
            ddv = first->getIntAttribute ("ddv");
        if (const auto price = vindoro::Amount::fromColumn (*first, "cena"); price > vindoro::Amount())
            cena = priceText (price);
    }
}

void Steklenice::setPosodaIDN (posoda record, int slot)
{
    static const char* where = "Steklenice::setPosodaIDN";
    PosodaListener::setPosodaIDN (record, slot);
    // stock() and bottle limits below depend on the new vessel, so it is taken over first. It is
    // read from slot 1, the only one this dialog fills.
    vessel = getPosoda (1);
    if (vessel.id < 0)
    {
        vindoro::vlog (where, "ERROR pidn is -1");
        return;
    }
    vindoro::vlog (where, " tiaja");
    const auto free = stock() - loss();
    quantityRow->setMaximum (free);
    lossRow->setMaximum (stock());
    stanje = PosodaOps::getStanjePosode (vessel);
    if (const auto size = bottle(); size > 0)
    {
        bottlesRow->setMaximum (StekleniceSave::bottlesIn (free, size));
        stevilo = (int) StekleniceSave::bottlesIn (quantityRow->getLitres(), size);
    }
    letnik = vessel.letnik;
    batchRow->setSerijaLetnik (letnik);
    // The vessel's VAT and price replace those shown. A batch picked afterwards can replace them
    // again through its article, in the serijaId branch of valueChanged.
    ddv = vessel.ddv.id;
    cena = priceText (vessel.cena);
}

void Steklenice::setSerijaIDN (SerijaRecord record, int slot)
{
    static const char* where = "Steklenice::setSerijaIDN";
    SerijaListener::setSerijaIDN (record, slot);
    batch = getSerija();
    if (batch.id < 1)
    {
        vindoro::vlog (where, "ERROR sidn is -1");
        return;
    }
    batchRow->setIDN (batch);
    // The count depends on both batch and vessel, so it is worked out here or in setPosodaIDN,
    // whichever pick comes second.
    if (vessel.id > 0)
    {
        vindoro::vlog (where, "blakbla");
        if (const auto size = bottle(); size > 0)
        {
            setBottleMaximum();
            stevilo = (int) StekleniceSave::bottlesIn (quantityRow->getLitres(), size);
        }
    }
    // The save is given this window as batchWindow, so a batch can be set while it runs. Leaving
    // serijaId alone then avoids an article lookup that could overwrite the entered price and VAT.
    // The test belongs here because the listener call would come only after saving is false again.
    if (! saving)
        serijaId = batch.id;
}

void Steklenice::setSkladisceIDN (SkladisceRecord record, int slot)
{
    SkladisceListener::setSkladisceIDN (record, slot);
    warehouse = getSkladisce();
    if (warehouse.id < 0)
        vindoro::vlog ("Steklenice::setSkladisceIDN", "ERROR skidn is -1");
}

StekleniceInput Steklenice::collectInput()
{
    StekleniceInput in;
    in.vessel = vessel;
    in.batch = batch;
    in.warehouse = warehouse;
    // The litres are not passed on as such: the bottle count, together with the batch, stands for
    // the amount bottled.
    in.stevilo = juce::String (bottlesRow->getNumber());
    in.kalo = loss().toDouble();
    in.cena = cena.toString();
    in.ddv = (int) ddv.getValue();
    in.datum = dateRow->getDateTime();
    in.opombe = remark;
    // A pointer, not a copy: the input must not outlive this window.
    in.analize = &analize;
    // Only the answer 1 means yes; every other answer, cancel included, gives false.
    in.addToExistingArticle = [this] (const String& question)
    { return askYesNoCancel (vindoro::kIconQuestion, translate ("Dodaj steklenice"), question, this) == 1; };
    in.vesselWindow = this;
    in.batchWindow = this;
    return in;
}

bool Steklenice::saveSteklenice()
{
    SQLtoXml db;
    saving = true;
    const auto input = collectInput();
    // Price and VAT are remembered from this input, not read again from the fields, so what is
    // kept is what was handed to the save.
    const auto result = StekleniceSave::save (db, input);
    saving = false;
    if (! result.ok)
    {
        setErrorMessage (result.error);
        return false;
    }
    // The next bottling starts from this one's price, VAT and analysis units, once it is booked.
    rememberPrice (kPriceSetting, vindoro::Amount::fromTypedText (input.cena).value_or (vindoro::Amount()));
    if (auto* settings = getUserSettings())
        settings->setValue (kVatSetting, input.ddv);
    analize.saveUnits();
    return true;
}

KWindow* launchSteklenice (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new Steklenice(), opener, openerSetup);
}
