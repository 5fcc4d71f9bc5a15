/*
 * Builds the party form around one map of values, keyed by the party query's column names. The
 * rows edit these values, while copying a selected party, taking a register hit and saving read or
 * write the same map, so the fields pass through one place. Changes to the name, tax number and
 * VAT state come back through valueChanged, which keeps the account holder and the VAT row in
 * step. The text of all values taken at the end of construction is later compared with the current
 * one to decide whether closing must ask first.
 */
#include "partners/gui/AddStranka.h"

#include "core/Log.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "partners/AjpesLookup.h"
#include "partners/DrzavaRecord.h"
#include "partners/PaymentReferences.h"
#include "partners/TipDavkaChoices.h"
#include "partners/gui/IBANButtonPropertyComponent.h"
#include "partners/gui/PostaValButton.h"
#include "partners/gui/PregledBazeAjpes.h"
#include "widgets/ActionButtonPropertyComponent.h"
#include "widgets/VindorBooleanPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
// These names drive the reading of a row, copySelected and formText, so a field left out here is
// neither loaded nor noticed as typed work. telefon2 and ibanid have no text row; they are carried
// from the row to the save.
const char* const kFieldNames[] = { "id",      "ime",      "dolgoime", "ulica",  "hisnast",  "hisnastdod", "naselje",
                                    "postnast", "postaime", "drzava",   "telefon", "telefon2", "mobi",      "faks",
                                    "email",   "web",      "rokplacila", "popust", "davcna",   "maticna",   "ibanid",
                                    "IBAN",    "kmgmid",   "gln",      "tipdavka", "tipstranke" };

// The text rows in the order they are made; each caption is "stranka_" and the field's name.
const char* const kTextRows[] = { "ime",     "dolgoime", "ulica", "hisnast", "hisnastdod", "naselje", "telefon", "mobi", "faks",
                                  "email",   "web",      "rokplacila", "popust", "davcna", "maticna", "kmgmid",  "gln" };

// The caption keys must stay literal so the language-file check finds them.
juce::String captionOf (const juce::String& name)
{
    const std::map<juce::String, juce::String> captions {
        { "ime", TRANS ("stranka_ime") },         { "dolgoime", TRANS ("stranka_dolgoime") },
        { "ulica", TRANS ("stranka_ulica") },     { "hisnast", TRANS ("stranka_hisnast") },
        { "hisnastdod", TRANS ("stranka_hisnastdod") }, { "naselje", TRANS ("stranka_naselje") },
        { "telefon", TRANS ("stranka_telefon") }, { "mobi", TRANS ("stranka_mobi") },
        { "faks", TRANS ("stranka_faks") },       { "email", TRANS ("stranka_email") },
        { "web", TRANS ("stranka_web") },         { "rokplacila", TRANS ("stranka_rokplacila") },
        { "popust", TRANS ("stranka_popust") },   { "davcna", TRANS ("stranka_davcna") },
        { "maticna", TRANS ("stranka_maticna") }, { "kmgmid", TRANS ("stranka_kmgmid") },
        { "gln", TRANS ("stranka_gln") },
    };
    auto it = captions.find (name);
    return it != captions.end() ? it->second : name;
}

// Only the first character counts: "1", "true" and "Yes" are on; "0", "false" and empty text are
// off.
bool rowFlag (const juce::String& text)
{
    const auto first = text.substring (0, 1);
    return first.containsAnyOf ("1tTyY");
}

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("AddStranka::") + method, message);
}
} // namespace

AddStranka::AddStranka (const juce::XmlElement* row, int mask, juce::Component* ownerComponent)
    : AddStranka (row, mask, ownerComponent, RowIs::copied)
{
}

AddStranka::AddStranka (const juce::XmlElement* row, int mask, juce::Component* ownerComponent, RowIs use)
    : panel (this), kindMask (mask), owner (ownerComponent)
{
    log ("AddStranka", "AddStranka");
    // Stays -1 until a save succeeds, so getStranka shows no stored party before that.
    stranka.id = -1;
    // A row to copy from is only set aside for copySelected; with row cleared, everything below
    // builds an empty form. A row being edited stays in row and fills the fields at once.
    if (use == RowIs::copied && row != nullptr)
    {
        selectedRow = std::make_unique<juce::XmlElement> (*row);
        row = nullptr;
    }
    // Stands in for a missing row: its attributes all read as empty text, so one loop serves both
    // cases.
    const juce::XmlElement empty ("Item");
    const auto& source = row != nullptr ? *row : empty;
    for (auto* name : kFieldNames)
        values[name] = source.getStringAttribute (name).removeCharacters ("\r\n");

    juce::Array<juce::PropertyComponent*> rows;
    std::map<juce::String, juce::PropertyComponent*> textRows;
    // Rows made here are shown only through the two name lists further down. A name added to
    // kTextRows must go into one of those lists too, and a name found only there would add a null
    // row.
    for (auto* name : kTextRows)
        textRows[name] = new VindorTextPropertyComponent (values[name], captionOf (name), 200, false);

    // Code and office each get the other's value besides their own, since the two belong together.
    auto* postCode = new PostaValButton ("stevilka", values["postnast"], TRANS ("stranka_postnast"), this, "ime", values["postaime"]);
    auto* postOffice = new PostaValButton ("ime", values["postaime"], TRANS ("stranka_postaime"), this, "stevilka", values["postnast"]);

    juce::PropertyComponent* country = nullptr;
    // If the query brings no countries, the form gets no country row and the value stays as it was
    // read.
    sqlQuery ("SELECT id, ime FROM drzava");
    if (getData() != nullptr && getData()->getNumChildElements() > 0)
    {
        juce::StringArray names;
        juce::Array<juce::var> ids;
        for (auto* c : getData()->getChildIterator())
        {
            names.add (juce::translate (c->getStringAttribute ("ime")));
            ids.add (c->getStringAttribute ("id").getIntValue());
        }
        int drzava = values["drzava"].toString().getIntValue();
        // A missing or unusable country becomes the home country. It is stored back as a number,
        // like the ids the choices are made with.
        if (drzava < 1)
            drzava = kHomeDrzava;
        values["drzava"] = drzava;
        country = new VindorChoicePropertyComponent (values["drzava"], TRANS ("stranka_Drzava"), names, ids);
    }

    const auto accountText = values["IBAN"].toString().trim();
    ibanButton = new IBANButtonPropertyComponent (accountText.isEmpty() ? TRANS ("Izberi IBAN") : groupByFour (accountText),
                                                  TRANS ("stranka_IBAN"), this);
    // A new party has no id text, which reads as 0 here. valueChanged passes the holder again when
    // the name changes.
    StrankaRecord holder;
    holder.id = values["id"].toString().getIntValue();
    holder.ime = values["ime"].toString();
    ibanButton->fixNosilec (holder);

    // A new party is not a VAT payer until the person says so or types a VAT number.
    values["tipdavka"] = row != nullptr ? rowFlag (row->getStringAttribute ("tipdavka")) : false;
    // A VAT state that came with an edited row counts as chosen, so typing in the tax number does
    // not change it.
    vatChosenByPerson = row != nullptr;
    const auto vatChoices = makeTipDavkaChoices();
    auto* vat = new VindorChoicePropertyComponent (values["tipdavka"], TRANS ("stranka_DDV"), vatChoices.texts, vatChoices.codes);

    if (selectedRow != nullptr)
        rows.add (new ActionButtonPropertyComponent (TRANS ("Podatki izbrane stranke"), TRANS ("Prenesi v novo"), [this] { copySelected(); }));
    for (auto* name : { "ime", "dolgoime", "ulica", "hisnast", "hisnastdod", "naselje" })
        rows.add (textRows[name]);
    rows.add (postCode);
    rows.add (postOffice);
    if (country != nullptr)
        rows.add (country);
    for (auto* name : { "telefon", "mobi", "faks", "email", "web", "rokplacila", "popust", "davcna", "maticna", "kmgmid", "gln" })
        rows.add (textRows[name]);
    rows.add (ibanButton);
    rows.add (vat);
    panel.addProperties (rows);

    setKinds (kindMask);
    juce::Array<juce::PropertyComponent*> kinds;
    for (int i = 0; i < 5; ++i)
        kinds.add (new VindorBooleanPropertyComponent (kindToggles[i], juce::translate ("tipstranke" + juce::String (i)), TRANS ("ON")));
    // With no kind given, the person must tick one: the section is shown open.
    panel.addSection (TRANS ("Tip stranke"), kinds, kindMask == 0);
    addAndMakeVisible (panel);

    setSize (800, 600);
    // Listening starts after the fields are filled, so that the opening values are not taken for
    // the person's changes.
    values["ime"].addListener (this);
    values["davcna"].addListener (this);
    values["tipdavka"].addListener (this);
    // Has to follow every default set above (country, VAT, kinds); otherwise an untouched form
    // would ask before closing.
    rememberOpened();
    log ("AddStranka", "AddStranka end");
}

AddStranka::~AddStranka()
{
    values["ime"].removeListener (this);
    values["davcna"].removeListener (this);
    values["tipdavka"].removeListener (this);
}

// Overwrites what was typed in the copied fields, also with empty text where the selected party
// has none. openedAs is left alone, so data taken over count as typed work.
void AddStranka::copySelected()
{
    if (selectedRow == nullptr)
        return;
    log ("copySelected", "nova stranka iz izbrane id:" + selectedRow->getStringAttribute ("id"));
    // A copy is a party of its own: with the other one's id its account picker would store what is
    // typed here under the other party, and its main account belongs to that party alone. Its
    // kinds are the register's.
    const juce::StringArray own { "id", "ibanid", "IBAN", "drzava", "tipdavka", "tipstranke" };
    for (auto* name : kFieldNames)
        if (! own.contains (name))
            values[name] = selectedRow->getStringAttribute (name).removeCharacters ("\r\n");
    // Without a valid country in the selected row, the one now in the form stays.
    if (const int drzava = selectedRow->getIntAttribute ("drzava"); drzava >= 1)
        values["drzava"] = drzava;
    // The tax number set above is reported to valueChanged later; without this flag it could then
    // change the VAT state copied here.
    vatChosenByPerson = true;
    values["tipdavka"] = rowFlag (selectedRow->getStringAttribute ("tipdavka"));
}

// Bit i switches toggle i: mask 5 turns on 0 and 2 and turns the others off. Bits above 4 are
// ignored.
void AddStranka::setKinds (int mask)
{
    for (int i = 0; i < 5; ++i)
        kindToggles[i] = (mask & (1 << i)) != 0;
}

void AddStranka::resized()
{
    panel.setBounds (getLocalBounds());
}

void AddStranka::valueChanged (juce::Value& value)
{
    // Typing "SI1" sets vatFromNumber and the VAT row to true; the late report finds them equal
    // and leaves the choice open. If the person then switches the row off, the two differ and
    // later typing no longer touches it.
    if (value.refersToSameSourceAs (values["tipdavka"]))
    {
        // Values report changes later, so the person's own choice is told apart by its value.
        if ((bool) values["tipdavka"].getValue() != vatFromNumber)
            vatChosenByPerson = true;
        return;
    }
    if (value.refersToSameSourceAs (values["davcna"]))
    {
        // A VAT number (two letters of a country, then the number) says the party pays VAT.
        const auto typed = values["davcna"].toString().trim();
        // "SI1" passes; "SI" is still too short and "12345678" has no letters in front.
        const bool vatNumber = typed.length() > 2 && juce::CharacterFunctions::isLetter (typed[0])
                               && juce::CharacterFunctions::isLetter (typed[1]);
        // Only what the number itself turned on is turned off again; the person's choice stays.
        if (! vatChosenByPerson && vatNumber != vatFromNumber)
        {
            // Recorded together with the new value, so that its report is not mistaken for the
            // person's choice.
            vatFromNumber = vatNumber;
            values["tipdavka"] = vatNumber;
        }
        return;
    }
    // buttonAction refuses every button while this is set, so nothing is saved or closed halfway
    // through the change of holder.
    updating = true;
    if (value.refersToSameSourceAs (values["ime"]) && ibanButton != nullptr)
    {
        StrankaRecord holder;
        holder.id = values["id"].toString().getIntValue();
        holder.ime = values["ime"].toString();
        ibanButton->fixNosilec (holder);
    }
    updating = false;
}

bool AddStranka::buttonAction (int code)
{
    // While the register's hits are open (or a change is being taken in) every button waits.
    if (currentChild != nullptr || updating)
    {
        // The code is answered as handled but not passed on to the base class, so neither OK nor
        // Cancel acts while the form waits.
        doneFlag = false;
        return true;
    }
    if (code == ButtonCode::businessRegister)
        return ajpesAction();
    return VindorWindowAction::buttonAction (code);
}

bool AddStranka::okAction()
{
    const bool saved = save();
    // A refused save leaves doneFlag false and sends no notice, so the form stays with its error
    // message.
    doneFlag = saved;
    if (saved)
        notifyKWindowListener();
    return saved;
}

bool AddStranka::cancelAction()
{
    // Whichever road closes the form (its own button, the window's close box, a close while its
    // chooser is open), what the person typed is not dropped without a word.
    if (holdsTypedWork() && askBeforeClosing (this) != 1)
    {
        // Any answer but 1 keeps the form open with its contents; an unchanged form is never asked
        // about.
        doneFlag = false;
        return true;
    }
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

juce::String AddStranka::formText()
{
    juce::StringArray parts;
    for (auto* name : kFieldNames)
        parts.add (values[name].toString());
    for (auto& kind : kindToggles)
        parts.add (kind.toString());
    // The separator keeps neighbouring fields apart: without it "ab" followed by an empty field
    // would equal "a" followed by "b".
    return parts.joinIntoString ("\x1f");
}

void AddStranka::rememberOpened() { openedAs = formText(); }

// Compares contents, not keystrokes: text typed and then put back to its old state counts as no
// work.
bool AddStranka::holdsTypedWork() { return formText() != openedAs; }

bool AddStranka::save()
{
    return saveAs (StrankaSave::Kind::add, TRANS ("Dodaj stranko"));
}

StrankaSave::Form AddStranka::currentForm()
{
    StrankaSave::Form form;
    auto text = [this] (const char* name) { return values[name].toString(); };
    form.id = text ("id");
    form.ime = text ("ime");
    form.dolgoime = text ("dolgoime");
    form.ulica = text ("ulica");
    form.hisnast = text ("hisnast");
    form.hisnastdod = text ("hisnastdod");
    form.naselje = text ("naselje");
    form.postnast = text ("postnast");
    form.postaime = text ("postaime");
    form.telefon = text ("telefon");
    form.telefon2 = text ("telefon2");
    form.mobi = text ("mobi");
    form.faks = text ("faks");
    form.email = text ("email");
    form.web = text ("web");
    form.rokplacila = text ("rokplacila");
    form.popust = text ("popust");
    form.davcna = text ("davcna");
    form.maticna = text ("maticna");
    form.kmgmid = text ("kmgmid");
    form.gln = text ("gln");
    form.ibanid = text ("ibanid");
    // With no country loaded or chosen, the empty text becomes 0 here.
    form.drzava = (int) values["drzava"].getValue();
    form.tipdavka = (bool) values["tipdavka"].getValue();
    for (int i = 0; i < 5; ++i)
        form.kinds[i] = (bool) kindToggles[i].getValue();
    return form;
}

bool AddStranka::saveAs (StrankaSave::Kind kind, const juce::String& questionTitle)
{
    // Checked before anything is handed to StrankaSave, so a party without a kind brings up no tax
    // number question.
    bool anyKind = false;
    for (auto& toggle : kindToggles)
        anyKind = anyKind || (bool) toggle.getValue();
    if (! anyKind)
    {
        // A party of no kind would be listed nowhere, not even in the register it was added from.
        setErrorMessage (TRANS ("stranka_brez_vrste"));
        return false;
    }
    // Holds questionTitle by reference, so it must not be kept beyond this call.
    auto ask = [this, &questionTitle] (const juce::String& vatId)
    { return askYesNoCancel (vindoro::kIconQuestion, questionTitle, TRANS ("fix tax number") + " " + vatId, this); };
    const auto outcome = StrankaSave::save (currentForm(), kind, ibanButton != nullptr ? &ibanButton->getAccounts() : nullptr, ask);
    if (! outcome.saved)
    {
        setErrorMessage (outcome.error);
        return false;
    }
    // Set only after success; a refused save leaves the earlier id in place.
    stranka.id = outcome.id;
    return true;
}

bool AddStranka::ajpesAction()
{
    AjpesLookup::PartyForm form;
    form.ime = values["ime"].toString();
    form.maticna = values["maticna"].toString();
    form.davcna = values["davcna"].toString();
    form.ulica = values["ulica"].toString();
    form.hisnast = values["hisnast"].toString();
    form.hisnastdod = values["hisnastdod"].toString();
    form.naselje = values["naselje"].toString();
    form.postnast = values["postnast"].toString();
    auto outcome = AjpesLookup::search (AjpesLookup::conditionsFromForm (form));
    // A search never finishes the form, whether it brings hits or an error.
    doneFlag = false;
    if (outcome.found())
        PregledBazeAjpes::launch (std::move (outcome.hits), *this, *this, owner);
    else
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), outcome.error, this);
    return true;
}

// Fills the form from the chosen hit. Country, contacts, payment terms and kinds are not touched,
// and nothing is stored until the person saves.
void AddStranka::takeHit (KWindow* results)
{
    auto* hits = dynamic_cast<PregledBazeAjpes*> (results->getAction());
    auto* row = hits != nullptr ? hits->getSelectedRow() : nullptr;
    const auto taken = AjpesLookup::readHit (row);
    // Error and fields are looked at separately: a message alone does not stop the filling, only
    // missing fields do.
    if (taken.error.isNotEmpty())
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), taken.error, this);
    const auto& company = taken.fields;
    if (! company.has_value())
        return;
    values["dolgoime"] = company->dolgoime;
    values["ime"] = company->ime;
    values["naselje"] = company->naselje;
    values["ulica"] = company->ulica;
    values["hisnast"] = company->hisnast;
    values["hisnastdod"] = company->hisnastdod;
    values["postnast"] = company->postnast;
    values["postaime"] = company->postaime;
    values["davcna"] = company->davcna;
    values["maticna"] = company->maticna;
    // Reported later to valueChanged, where a state other than vatFromNumber counts as chosen and
    // is then kept from the typed number.
    values["tipdavka"] = company->tipdavka;
    if (ibanButton != nullptr)
        ibanButton->dodajIBAN (company->racuni);
}

void AddStranka::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    log ("changeListenerCallback", "doing action");
    if (source == nullptr)
        return;
    auto* window = dynamic_cast<KWindow*> (source);
    // Only the hit window now open is handled here; every other source goes to the base class.
    if (window == nullptr || window != currentChild.get())
    {
        VindorWindowSetup::changeListenerCallback (source);
        log ("changeListenerCallback", "done");
        return;
    }
    switch (window->getExitValue())
    {
        case ButtonCode::ok:
            // The hit must be read before currentChild is cleared, because the selected row is
            // reached through that window. Clearing it also lets the form's buttons work again.
            takeHit (window);
            currentChild = nullptr;
            break;
        case ButtonCode::cancel:
            currentChild = nullptr;
            break;
        default:
            break;
    }
}
