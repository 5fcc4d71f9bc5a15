/*
 * Collects a component and a count, then leaves the booking to KosovnicaAdd. The picker row calls
 * setIDN on this dialog, which fills the three read-only texts and sets the slider's maximum.
 * insertAction reads the entry and the slider, runs the booking and reports the outcome through
 * its return value, doneFlag and the error message.
 */
#include "warehouse/gui/KosovnicaEdit.h"

#include "cellar/SerijaStore.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "warehouse/KosovnicaAdd.h"
#include "warehouse/gui/ArtikelButtonPropertyComponent.h"
#include "warehouse/gui/PregledBazeKosovnica.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

using vindoro::vlog;

KosovnicaEdit::KosovnicaEdit (PregledBazeKosovnica* ownerBrowser) : owner (ownerBrowser)
{
    juce::Array<juce::PropertyComponent*> rows;
    rows.add (new ArtikelButtonPropertyComponent (TRANS ("Artikel"), TRANS ("Izberi artikel"), this));
    // The rows are bound to the Value members, so setIDN updates the display by assigning to
    // those.
    for (auto [value, key] : { std::pair { &ime, "pregledbazeartikel_ime" }, std::pair { &serija, "pregledbazekompozicija_serija" },
                               std::pair { &skladisce, "pregledbazeartikel_skime" } })
    {
        auto* row = new VindorTextPropertyComponent (*value, TRANS (key), 200, false);
        row->setEnabled (false);
        rows.add (row);
    }
    kolicina = 0;
    slider = new CountSliderPropertyComponent (kolicina, TRANS ("pregledbazekosovnica_stevilo"), true);
    // The panel takes over the rows; slider is a plain pointer into it and is valid as long as the
    // row is.
    rows.add (slider);
    panel.addProperties (rows);
    addAndMakeVisible (panel);
    setSize (800, 600);
    vlog ("KosovnicaEdit::KosovnicaEdit", "exiting");
}

KosovnicaEdit::~KosovnicaEdit() = default;

void KosovnicaEdit::resized()
{
    panel.setBounds (getLocalBounds());
}

void KosovnicaEdit::setIDN (Hramba entry, int slot)
{
    Hramba::Listener::setIDN (entry, slot);
    const auto picked = getHramba();
    ime = picked.artikel.ime;
    skladisce = picked.skladisce.ime;
    // A batch is shown for bottled wine with a positive batch id; in other cases the text is
    // cleared, so no batch of an earlier pick lingers.
    serija = picked.artikel.tip.id == TipRecord::bottledWine && picked.serija.id > 0
                 ? formatSerija (picked.serija.sorta.sorta, picked.serija)
                 : juce::String();
    if (owner == nullptr)
        return;
    const auto parent = owner->getHramba();
    // The limit depends on both the product's pieces and the component's, so it is worked out
    // again for each pick.
    const int maximum = KosovnicaAdd::maxCount (parent.stevilo, picked.stevilo);
    if (slider != nullptr)
        slider->setMaximum (maximum);
    vlog ("KosovnicaEdit::setIDN", "pidn:" + juce::String (parent.stevilo) + " hidn:" + juce::String (picked.stevilo)
                                       + " maxcount:" + juce::String (maximum));
}

bool KosovnicaEdit::insertAction()
{
    doneFlag = false;
    SQLtoXml db;
    KosovnicaAdd booking (db);
    booking.picked = getHramba();
    booking.hasParent = owner != nullptr;
    if (owner != nullptr)
        booking.parent = owner->getHramba();
    // Limited in 64 bits before narrowing to int: -3 becomes 0 and 3000000000 becomes 2147483647.
    booking.kolicina = (int) juce::jlimit<std::int64_t> (0, std::numeric_limits<int>::max(), slider->getNumber());
    booking.ask = [this] (const juce::String& title, const juce::String& message) {
        return askYesNoCancel (vindoro::kIconQuestion, title, message, nullptr);
    };
    if (! booking.insert())
    {
        setErrorMessage (booking.error);
        return false;
    }
    // The booking can succeed without anything being booked; then doneFlag stays false and no
    // listener is told, though the result is true. The flag is set before the notice so that
    // listeners see it.
    if (booking.booked)
    {
        doneFlag = true;
        notifyKWindowListener();
    }
    return true;
}
