/*
 * Collects a storage entry in value objects bound to property rows and books it through
 * SkladisceArtikelSave. The received mode leaves out the count, VAT, price and notes rows, so
 * their row pointers stay null and are tested before use. Typed counts and prices are tidied as
 * they change, while a warehouse or batch can be put in from outside. save() gathers everything
 * into the record and books it; okAction() wraps it, remembers the choices and notifies the
 * window.
 */
#include "warehouse/gui/SkladisceAddArtikel.h"

#include "cellar/EnotaList.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "frame/MessageBoxes.h"
#include "vat/DDV.h"
#include "vat/gui/DDVChoicePropertyComponent.h"
#include "warehouse/SkladisceArtikelSave.h"
#include "warehouse/gui/SkladisceChoicePropertyComponent.h"
#include "warehouse/gui/TipChoicePropertyComponent.h"
#include "cellar/gui/ValUnitRow.h"
#include "widgets/VindorTextPropertyComponent.h"

#include <limits>

namespace
{
constexpr const char* kTipKey = "Hramba:tipizdelka";
constexpr const char* kEnotaKey = "Hramba:enotaizdelka";
constexpr int kCountedUnits = 64;   // the units an article is counted in (a bottle, a piece)
constexpr const char* kDdvKey = "Hramba:ddvizdelka";
} // namespace

SkladisceAddArtikel::SkladisceAddArtikel (bool isEdit, bool isPrejeti) : edit (isEdit), prejeti (isPrejeti)
{
    auto* settings = getUserSettings();
    int firstVat = 0;
    if (auto* rates = DDV::getInstance())
        firstVat = rates->findID (1);
    // Without settings, or before a first save has stored these keys, the dialog starts from unit
    // 32, kind 1 and the VAT rate found above.
    enota = settings != nullptr ? settings->getIntValue (kEnotaKey, 32) : 32;
    tip = settings != nullptr ? settings->getIntValue (kTipKey, 1) : 1;
    ddv = settings != nullptr ? settings->getIntValue (kDdvKey, firstVat) : firstVat;
    // The received form has no count row, so its count starts at 0 and is not typed here.
    kolicina = prejeti ? "0" : "1";
    cena = formatDecimal2 (0.0);
    ime = juce::String();
    opombe = juce::String();
    skladisceId = 0;

    // The dialog starts empty: the opened entry is the empty one until edit puts its own there.
    setHrambaIDN (Hramba(), 1);

    juce::Array<juce::PropertyComponent*> rows;
    skladisceRow = SkladisceChoicePropertyComponent::loadAndCreate (skladisceId, TRANS ("Skladisce"));
    rows.add (skladisceRow);
    rows.add (new VindorTextPropertyComponent (ime, TRANS ("Ime"), 200, false));
    if (! prejeti)
    {
        kolicinaRow = createValUnitRow (kolicina, enota, TRANS ("Kolicina"), kCountedUnits, 0.3);
        rows.add (kolicinaRow);
    }
    tipRow = TipChoicePropertyComponent::loadAndCreate (tip, TRANS ("Tip izdelka"));
    rows.add (tipRow);
    serijaButton = new SerijaButtonPropertyComponent (TRANS ("Izberi serijo"), TRANS ("Serija"), this, false, false);
    rows.add (serijaButton);
    if (! prejeti)
    {
        rows.add (DDVChoicePropertyComponent::loadAndCreate (ddv, TRANS ("DDV izdelka")));
        cenaRow = new VindorTextPropertyComponent (cena, TRANS ("Cena na enoto"), 200, false);
        rows.add (cenaRow);
        rows.add (new VindorTextPropertyComponent (opombe, TRANS ("Opombe"), 1000, true));
    }
    panel.addProperties (rows);
    addAndMakeVisible (panel);

    skladisceId.addListener (this);
    ime.addListener (this);
    if (! prejeti)
    {
        kolicina.addListener (this);
        cena.addListener (this);
        enota.addListener (this);
        // Names the starting unit by hand, since the listener hears later changes only.
        nameCenaRow();
    }
    setSize (800, 600);
}

SkladisceAddArtikel::~SkladisceAddArtikel()
{
    // Taking a listener off a value it was never added to does nothing in JUCE, so the received
    // form needs no separate case.
    for (auto* v : { &skladisceId, &ime, &kolicina, &cena, &enota })
        v->removeListener (this);
}

void SkladisceAddArtikel::resized()
{
    panel.setBounds (getLocalBounds());
}

void SkladisceAddArtikel::setSkladisce (SkladisceRecord warehouse)
{
    record.skladisce = warehouse;
    skladisceId = warehouse.id;
    // The row is refreshed by hand to show the warehouse that was just set.
    if (skladisceRow != nullptr)
        skladisceRow->refresh();
}

void SkladisceAddArtikel::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (kolicina))
    {
        const double n = parseDecimalFloor (kolicina.toString());
        // A count past the whole-number range stays as typed, for Save to refuse with its reason.
        if (n > (double) std::numeric_limits<int>::max())
            return;
        // A negative count becomes 0, so typing -3 leaves "0" in the field.
        const auto text = n >= 0 ? formatFloor (n) : juce::String ("0");
        // Writing to the value calls this method again; the second pass finds equal text and
        // stops.
        if (text != kolicina.toString())
            kolicina = text;
    }
    else if (value.refersToSameSourceAs (enota))
    {
        nameCenaRow();
    }
    else if (value.refersToSameSourceAs (cena))
    {
        const double p = parseDecimal2 (cena.toString());
        // Rewrites the price in the two-decimal format, with a negative one turned into zero.
        const auto text = formatDecimal2 (p >= 0 ? p : 0.0);
        if (text != cena.toString())
            cena = text;
    }
}

void SkladisceAddArtikel::nameCenaRow()
{
    if (cenaRow == nullptr)
        return;
    juce::String unit;
    // Looks the chosen unit up among the counted units; if it is not there, the price row keeps
    // its plain name.
    for (const auto& e : EnotaList::forMask (kCountedUnits))
        if (e.id == (int) enota.getValue())
            unit = e.oznaka;
    cenaRow->setName (unit.isEmpty() ? TRANS ("Cena na enoto") : TRANS ("Cena na enoto") + ": " + unit);
    cenaRow->repaint();
}

void SkladisceAddArtikel::setSerijaIDN (SerijaRecord batch, int slot)
{
    SerijaListener::setSerijaIDN (batch, slot);
    record.serija = getSerija();
    record.artikel.link = record.serija.id;
    // Suggests a name only while the field is empty: sort "Merlot" and year 2019 give "Merlot
    // 2019". A typed name, or one suggested by an earlier batch, is kept.
    if (ime.toString().isEmpty())
        ime = record.serija.sorta.sorta + " " + juce::String (record.serija.letnik);
}

bool SkladisceAddArtikel::save()
{
    // Edit takes precedence over received when both flags are set.
    SkladisceArtikelSave booking (edit ? SkladisceArtikelSave::Mode::edit
                                       : prejeti ? SkladisceArtikelSave::Mode::received : SkladisceArtikelSave::Mode::add,
                                  *this);
    record.artikel.ime = ime.toString();
    record.artikel.tip.id = (int) tip.getValue();
    record.artikel.enota.id = (int) enota.getValue();
    if (kolicinaRow != nullptr)
    {
        auto& units = kolicinaRow->getComboBox();
        const int index = units.getSelectedItemIndex();
        // The unit's label comes from the combo's selected item and is empty when nothing is
        // selected.
        record.artikel.enota.oznaka = index >= 0 && index < units.getNumItems() ? units.getItemText (index) : juce::String();
    }
    // The stored count is a whole number of the int range: anything past it is refused, never cast.
    const double count = parseDecimalFloor (kolicina.toString());
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (! (count >= (double) std::numeric_limits<int>::min() && count <= (double) std::numeric_limits<int>::max()))
    {
        setErrorMessage (TRANS ("kolicina_izven_obsega"));
        return false;
    }
    record.stevilo = (int) count;
    // A price that cannot be read as an amount is booked as the default Amount.
    record.artikel.cena = vindoro::Amount::fromTypedText (cena.toString()).value_or (vindoro::Amount());
    record.artikel.ddv.id = (int) ddv.getValue();
    record.skladisce.id = (int) skladisceId.getValue();
    if (skladisceRow != nullptr && skladisceRow->getIndex() >= 0)
        record.skladisce.ime = skladisceRow->getText (skladisceId);

    // The booking works on its own copy, so every field of the record has to be filled in before
    // this line.
    booking.record = record;
    booking.orig = getHramba();
    booking.opombe = opombe.toString();
    booking.entryOwner = this;
    booking.ask = [this] (const juce::String& title, const juce::String& message) {
        return askYesNoCancel (vindoro::kIconQuestion, title, message, this);
    };
    // May run during save() and change `record` and an empty name here; the assignment after
    // save() then has the last word on `record`.
    booking.freshSerija = [this] (const SerijaRecord& fresh) { setSerijaIDN (fresh, 1); };
    const bool done = booking.save();
    // Taken back even after a failure, so the dialog goes on with whatever the booking left in the
    // record.
    record = booking.record;
    if (! done)
        setErrorMessage (booking.error);
    return done;
}

bool SkladisceAddArtikel::okAction()
{
    const bool done = save();
    // Set for both outcomes, so a failed attempt also clears an earlier success.
    setDoneFlag (done);
    if (! done)
        return false;
    // The next article starts from this one's kind, unit and VAT, once it is saved.
    if (auto* settings = getUserSettings())
    {
        settings->setValue (kTipKey, tip.getValue());
        settings->setValue (kEnotaKey, enota.getValue());
        settings->setValue (kDdvKey, ddv.getValue());
    }
    // Reached only after a successful save; on failure the window is not notified and the error
    // message set by save() remains.
    notifyKWindowListener();
    return true;
}
