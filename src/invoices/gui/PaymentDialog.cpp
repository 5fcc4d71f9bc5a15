// The payment dialog of one issued document (Racun::Placaj): its fields, their reactions and Save.
// What it books and how the amounts are computed is PaymentEntry's; here are the rows and boxes.
#include "invoices/gui/Racun.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "invoices/PaymentEntry.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/RTextPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

using vindoro::Amount;
using vindoro::vlog;

namespace
{
/** A field's amount as typed or shown: either separator, digits past the cents cut. */
Amount amountOf (const juce::Value& value)
{
    // Text that cannot be read as an amount becomes a default Amount instead of an error, so the
    // other rows can still be computed while a field is empty or half typed.
    return Amount::fromTypedText (value.toString().trim()).value_or (Amount());
}

// The form in which Amounts are written to the fields. valueChanged compares a field with it to
// see whether the text still needs rewriting.
juce::String textOf (Amount a) { return formatDecimal2 (a.toDouble()); }

// Reads a column of a list or database row, in contrast to the overload above, which parses what
// stands in a field.
Amount amountOf (const juce::XmlElement& row, const char* name)
{
    return Amount::fromColumn (row, name);
}

// The key names the row for tests and code; the shown name is its translation.
juce::PropertyComponent* keyed (juce::PropertyComponent* row, const char* key)
{
    row->setComponentID (key);
    return row;
}
} // namespace

Racun::Placaj::Placaj (const juce::XmlElement* row)
{
    const char* method = "Racun::Placaj::Placaj";
    setSize (540, 260);
    // Without a row the fields are still laid out, from the members' initial values. A row with an
    // id below 1, or one that fails to load, returns before layOut and leaves the window without
    // fields.
    if (row == nullptr)
        vlog (method, "ERROR: row ni podan");
    else
    {
        racun.id = row->getIntAttribute ("id", -1);
        if (racun.id < 1)
        {
            vlog (method, "ERROR: racun id je manj kot ena");
            return;
        }
        load (*row);
        if (! loaded)
            return;
    }
    layOut();
}

Racun::Placaj::~Placaj()
{
    // The listeners come off first, so that nothing done while the rows are cleared can call
    // valueChanged on an object being destroyed.
    staraPlacila.removeListener (this);
    placanaVrednost.removeListener (this);
    panel.clear();
}

void Racun::Placaj::load (const juce::XmlElement& row)
{
    // The total, the VAT and the numbering come from the list's row; the status, the earlier
    // payments and the stamps are read from the database below, since they may have changed after
    // the list was filled.
    racun.skupaj = amountOf (row, "Skupaj");
    skupnaVrednost = textOf (racun.skupaj);
    ddv = amountOf (row, "DDV").toDouble();
    racun.tip = row.getIntAttribute ("tip", 0);
    racun.oznakapp = row.getStringAttribute ("oznakapp");
    racun.blagajna = row.getStringAttribute ("Blagajna");
    racun.zaporedna = row.getIntAttribute ("Zaporedna", 0);
    // The window's title: the label the list shows for the row.
    racun.oznaka = row.getStringAttribute ("oznaka");

    SQLtoXml db;
    // With the stamps: Save books only on the document as it was read here.
    auto tree = db.sqlFetch ("SELECT status,placanavrednost,datumplacila,seznamplacil,opombaplacila," + racunStampSql() + " AS stamp,"
                             + racunPaymentStampSql() + " AS paymentStamp FROM racun AS r WHERE r.id=" + juce::String (racun.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    // Exactly one row has to come back. Otherwise this returns before `loaded` is set, which the
    // constructor and okAction both check.
    if (data == nullptr || data->getNumChildElements() != 1)
    {
        vlog ("Racun::Placaj::Placaj", "database error EXITING");
        return;
    }
    const auto& stored = *data->getFirstChildElement();
    odbijDDV = getOdbijDDV (racun.id, &db);
    racun.status = stored.getIntAttribute ("status");
    racun.placanavrednost = amountOf (stored, "placanavrednost");
    staraPlacila = textOf (racun.placanavrednost);
    // updateZaplacilo reads the type, the total, the VAT, odbijDDV and the amount already paid, so
    // all five have to be set before this call.
    zaPlacilo = formatDecimal2 (updateZaplacilo());
    racun.datumplacila = stored.getStringAttribute ("datumplacila");
    racun.seznamplacil = stored.getStringAttribute ("seznamplacil");
    racun.opombaplacila = stored.getStringAttribute ("opombaplacila");
    racun.stamp = stored.getStringAttribute ("stamp");
    racun.paymentStamp = stored.getStringAttribute ("paymentStamp");
    opombePlacila = racun.opombaplacila;
    nastaviNaslov = true;
    loaded = true;
}

void Racun::Placaj::layOut()
{
    // Keeps the record as it was read. valueChanged overwrites racun.placanavrednost when the
    // earlier payments are edited, and okAction still needs the original amount as paidBefore.
    racunStari = racun;
    // Listening starts only after load has filled the fields, so that the first values are not
    // taken for edits.
    staraPlacila.addListener (this);
    placanaVrednost.addListener (this);

    placanoDne = new CalendarButtonPropertyComponent (TRANS ("Placano dne"), this, 1);
    placanoDne->setComponentID ("Placano dne");
    // An empty or unreadable date shows now.
    DateTime when;
    if (DateTime::isValidText (racun.datumplacila))
        when = racun.datumplacila;
    placanoDne->setDateTime (when.time);
    // Read back through dateText, so it has the same format as the date okAction sends. The two
    // texts then differ only when the date in the control has changed, even if the stored date was
    // empty and the control opened with the current time.
    shownDate = dateText();

    panel.addProperties ({ keyed (new RTextPropertyComponent (skupnaVrednost, TRANS ("Skupna vrednost racuna")), "Skupna vrednost racuna"),
                           keyed (new RTextPropertyComponent (staraPlacila, TRANS ("Stara placila")), "Stara placila"),
                           keyed (new RTextPropertyComponent (zaPlacilo, TRANS ("Za placilo")), "Za placilo"),
                           static_cast<juce::PropertyComponent*> (placanoDne),
                           keyed (new RTextPropertyComponent (placanaVrednost, TRANS ("Placana vrednost")), "Placana vrednost"),
                           keyed (new RTextPropertyComponent (zaVracilo, TRANS ("Za vracilo")), "Za vracilo") });
    seznamPlacil = racun.seznamplacil;
    panel.addSection (TRANS ("Dodatno"),
                      { keyed (new VindorTextPropertyComponent (opombePlacila, TRANS ("Opombe placila"), 1000, true), "Opombe placila"),
                        keyed (new VindorTextPropertyComponent (seznamPlacil, TRANS ("Seznam placil"), 200, true), "Seznam placil") },
                      false);
    addAndMakeVisible (panel);
}

juce::String Racun::Placaj::dateText() const
{
    // placanoDne is created in layOut, so when the window could not load its document there is no
    // control to ask and the current time is used.
    const auto when = placanoDne != nullptr ? placanoDne->getDateTime().time : juce::Time::getCurrentTime();
    return when.formatted ("%Y-%m-%d %H:%M:%S");
}

double Racun::Placaj::updateZaplacilo()
{
    // `ddv` is held as a double and turned back into an Amount, so the calculation itself is done
    // on Amounts. A value that does not convert counts as a default Amount.
    const auto vat = Amount::fromStoredDouble (ddv).value_or (Amount());
    return PaymentEntry::stillToPay (racun.tip, racun.skupaj, racun.placanavrednost, vat, odbijDDV).toDouble();
}

double Racun::Placaj::getZaVracilo()
{
    // Works from the texts of the two fields, so the result depends on zaPlacilo being up to date.
    return PaymentEntry::change (racun.tip, amountOf (placanaVrednost), amountOf (zaPlacilo)).toDouble();
}

// Reacts to the two watched fields: it puts the amount in the document's direction, rewrites the
// field if needed and recomputes the two dependent rows.
void Racun::Placaj::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (staraPlacila))
    {
        // What was paid before carries the document's sign as the stored amount does.
        const auto paid = PaymentEntry::towardsDirection (racun.tip, amountOf (staraPlacila));
        // Setting the value notifies this listener again. Writing only when the text differs ends
        // that: the repeated call finds the field already in its final form.
        if (staraPlacila.toString() != textOf (paid))
            staraPlacila = textOf (paid);
        racun.placanavrednost = paid;
    }
    else if (value.refersToSameSourceAs (placanaVrednost))
    {
        // Unlike the earlier payments, this amount is not copied into racun; okAction reads it
        // from the field when saving.
        const auto typed = PaymentEntry::towardsDirection (racun.tip, amountOf (placanaVrednost));
        if (placanaVrednost.toString() != textOf (typed))
            placanaVrednost = textOf (typed);
    }
    else
        return;
    // zaPlacilo is written first because getZaVracilo reads it back. In the other order the change
    // would be computed from the previous debt.
    zaPlacilo = formatDecimal2 (updateZaplacilo());
    zaVracilo = formatDecimal2 (getZaVracilo());
}

// Sends PaymentEntry::save both the state as read and the state as shown, then turns the outcome
// into the done flag, the listener call and the return value. It returns true after a booking or
// when the document changed meanwhile, and false with an error message for other failures.
bool Racun::Placaj::okAction()
{
    PaymentEntry::Request request;
    request.record = racun;
    request.loaded = loaded;
    request.paidBefore = racunStari.placanavrednost;
    // The change is added with its own sign, as it stands in its row, so the amount sent is not
    // simply the one typed.
    request.paidNow = amountOf (placanaVrednost) + amountOf (zaVracilo);
    request.storedDate = racunStari.datumplacila;
    request.shownDate = shownDate;
    request.loadedNotes = racunStari.opombaplacila;
    // The date and the notes go into the request's copy only. racun keeps the loaded ones, so a
    // Save that failed can be repeated from the same starting point.
    request.record.datumplacila = dateText();
    request.record.opombaplacila = opombePlacila.toString();

    const auto outcome = PaymentEntry::save (request);
    if (! outcome.ok)
    {
        // Tested before the other failures, because it is the one case that returns true although
        // nothing was booked.
        if (outcome.changedMeanwhile)
        {
            // Not on what the window shows: it says so and closes, the opener shows the document
            // as it is stored now, to be paid from there.
            showMessageOK (vindoro::kIconWarning, TRANS ("okno Placilo racuna"), outcome.error, this);
            setDoneFlag (true);
            notifyKWindowListener();
            return true;
        }
        if (racun.id < 1 || ! loaded)
        {
            // Nothing to pay here: the window may close, the opener has nothing new to show.
            setDoneFlag (true);
            notifyKWindowListener();
        }
        else
            setDoneFlag (false);
        // Both remaining failures end here. For a loaded document the done flag is false and the
        // listener is not called, so the user can correct the fields and save again.
        setErrorMessage (outcome.error);
        return false;
    }
    // The messages use this component as their parent, so they are shown before the listener hears
    // that the window is done.
    for (auto& text : outcome.confirmations)
        showMessageOK (vindoro::kIconInformation, TRANS ("okno Placilo racuna"), text, this);
    setDoneFlag (true);
    notifyKWindowListener();
    return true;
}

bool Racun::Placaj::cancelAction()
{
    // Cancelling counts as done too: the listener is told just as after a save, though nothing was
    // booked.
    setDoneFlag (true);
    notifyKWindowListener();
    return true;
}

void Racun::Placaj::paint (juce::Graphics&)
{
    // load sets the flag during construction and the first paint after it names the window.
    // Clearing the flag before setName keeps later paints from doing it again.
    if (! nastaviNaslov)
        return;
    nastaviNaslov = false;
    // The cast gives null when there is no window or it is not a Component, and the title is then
    // left alone.
    if (auto* window = dynamic_cast<juce::Component*> (myWindow.get()))
        window->setName (racun.oznaka);
}

void Racun::Placaj::resized()
{
    panel.setBounds (getLocalBounds());
}
