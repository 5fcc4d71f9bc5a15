/*
 * Edits a business premise through juce::Value members that the property rows are bound to. show()
 * spreads a PremiseForm over those members and save() collects them into a new one for
 * premises::save, then keeps what came back (stored id, missing settings, whether it was sent,
 * warning) for okAction() and the window's closing logic. A text snapshot taken at opening, and
 * again after a save stored without full proof, lets cancelAction() tell whether typed work would
 * be lost.
 */
#include "fiscal/gui/AddProstor.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "fiscal/gui/SettingToSet.h"
#include "frame/MessageBoxes.h"
#include "partners/OwnCompany.h"
#include "partners/StripTaxPrefix.h"
#include "widgets/ActionButtonPropertyComponent.h"
#include "widgets/VindorBooleanPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

AddProstor::AddProstor (const juce::XmlElement* row, bool copy)
{
    vindoro::vlog ("AddProstor::AddProstor", "AddProstor");
    // For a new premise the selected row is copied, since the button may use it long after the
    // caller's row is gone. Nulling the pointer then sends the constructor down the blank path, so
    // the form opens with just the company's own tax number filled in.
    if (copy && row != nullptr)
    {
        selectedRow = std::make_unique<juce::XmlElement> (*row);
        row = nullptr;
    }
    PremiseForm form;
    if (row != nullptr)
    {
        form = PremiseForm::fromRow (*row, copy);
        vindoro::vlog ("AddProstor::AddProstor", "Stari prostor id:" + row->getStringAttribute ("id"));
        if (! copy && form.status > 0)
            vindoro::vlog ("AddProstor::AddProstor", "ERROR: urejamo prostor ki je prijavljen na FURS. Tega se ne sme.");
    }
    else
    {
        form.taxnumber = stripTaxPrefix (getPodjetje().davcna);
    }
    show (form);

    juce::Array<juce::PropertyComponent*> rows;
    if (selectedRow != nullptr)
        rows.add (new ActionButtonPropertyComponent (TRANS ("Podatki izbranega prostora"), TRANS ("Prenesi v novo"), [this] { copySelected(); }));
    auto* label = new VindorTextPropertyComponent (oznakapp, TRANS ("prostor_oznakapp"), 200, false);
    // The label can be typed for a new premise only; an existing one keeps the label it was opened
    // with.
    label->setEnabled (copy || row == nullptr);
    rows.add (label);
    // Each value is paired with its translation key, and the order here is the order of the rows
    // on screen.
    const std::pair<juce::Value*, const char*> texts[] = {
        { &kataster, "prostor_kataster" }, { &stavba, "prostor_stavba" }, { &delstavbe, "prostor_delstavbe" },
        { &ulica, "prostor_ulica" },       { &hisna, "prostor_hisna" },   { &hisnadodatno, "prostor_hisnadodatno" },
        { &obcina, "prostor_obcina" },     { &mesto, "prostor_mesto" },   { &postna, "prostor_postna" } };
    for (auto& [value, key] : texts)
        rows.add (new VindorTextPropertyComponent (*value, TRANS (key), 200, false));
    rows.add (new VindorTextPropertyComponent (opombe, TRANS ("prostor_opombe"), 2000, true));
    rows.add (new VindorChoicePropertyComponent (
        tip, TRANS ("Tipprostora"),
        { TRANS ("N-bprem"), TRANS ("A-bprem"), TRANS ("B-bprem"), TRANS ("C-bprem") }, { "N", "A", "B", "C" }));
    rows.add (new VindorTextPropertyComponent (taxnumber, TRANS ("taxnumber_fubprem"), 200, false));
    rows.add (new VindorBooleanPropertyComponent (prijava, TRANS ("registerFurs1"), TRANS ("registerFurs2")));
    panel.addProperties (rows);
    addAndMakeVisible (panel);
    // A row's name gets a third of the width: "Prijava na FURS" and "Davčna številka" need 480.
    setSize (480, 300);
    // Taken once the form is filled, so the prefilled tax number or a loaded row does not count as
    // typed work.
    openedAs = formText();
    vindoro::vlog ("AddProstor::AddProstor", "AddProstor end");
}

AddProstor::~AddProstor() = default;

// Assigning to a juce::Value changes the source it shares, so rows already on screen follow when
// copySelected() calls this later. The id is a plain int and changes with the rest, which is why a
// wrong form here would redirect the next save.
void AddProstor::show (const PremiseForm& form)
{
    id = form.id;
    oznakapp = form.oznakapp;
    kataster = form.kataster;
    stavba = form.stavba;
    delstavbe = form.delstavbe;
    ulica = form.ulica;
    hisna = form.hisna;
    hisnadodatno = form.hisnadodatno;
    obcina = form.obcina;
    mesto = form.mesto;
    postna = form.postna;
    opombe = form.opombe;
    taxnumber = form.taxnumber;
    tip = form.tip;
    prijava = form.prijava;
    status = form.status;
    mesid = form.mesid;
}

// Replaces whatever was typed so far. The opening snapshot stays as it was, so cancelling after
// taking over differing data still asks first.
void AddProstor::copySelected()
{
    if (selectedRow == nullptr)
        return;
    vindoro::vlog ("AddProstor::copySelected", "nov prostor iz izbranega id:" + selectedRow->getStringAttribute ("id"));
    show (PremiseForm::fromRow (*selectedRow, true));
}

void AddProstor::resized() { panel.setBounds (getLocalBounds()); }

bool AddProstor::save()
{
    PremiseForm form;
    form.id = id;
    form.oznakapp = oznakapp.toString();
    form.kataster = kataster.toString();
    form.stavba = stavba.toString();
    form.delstavbe = delstavbe.toString();
    form.ulica = ulica.toString();
    form.hisna = hisna.toString();
    form.hisnadodatno = hisnadodatno.toString();
    form.obcina = obcina.toString();
    form.mesto = mesto.toString();
    form.postna = postna.toString();
    form.opombe = opombe.toString();
    form.taxnumber = taxnumber.toString();
    form.tip = tip.toString();
    form.prijava = (bool) prijava.getValue();
    form.status = (int) status.getValue();
    form.mesid = (int) mesid.getValue();
    juce::String error;
    vindoro::fiscal::SigningGap missing;
    PremiseSaveReach reach;
    // The form goes in as a modifiable object and is read again below: its tax number, and in the
    // unproven case its id, status and message id, may differ from what was typed.
    const bool saved = premises::save (form, error, &storedId, &missing, &reach);
    // The editor shows the tax number the save filled in.
    taxnumber = form.taxnumber;
    settingToSet = missing.any();
    sent = reach.sent;
    storedWarning = myexceptions::myException::translateMessage (reach.warning).trim();
    if (reach.storedUnproven)
    {
        // The form now stands for the stored, registered row: another Ok cannot register it twice,
        // and what it shows is kept.
        id = form.id;
        status = form.status;
        mesid = form.mesid;
        openedAs = formText();
    }
    // A missing setting is reported ahead of the general error, because its text tells the person
    // what to go and set.
    if (settingToSet)
        setErrorMessage (settingToSetText (missing, "signing_stops_premise"));
    else if (! saved)
        setErrorMessage (myexceptions::myException::translateMessage (error).trim());
    return saved;
}

// Joins the editable fields with a control character, so text moved between neighbours still
// counts as a change: "1" and "23" differ from "12" and "3", though both would join to "123"
// without it. The id, status and message id are left out because no row edits them.
juce::String AddProstor::formText() const
{
    juce::StringArray parts;
    for (auto* value : { &oznakapp, &kataster, &stavba, &delstavbe, &ulica, &hisna, &hisnadodatno, &obcina, &mesto, &postna, &opombe,
                         &taxnumber, &tip, &prijava })
        parts.add (value->toString());
    return parts.joinIntoString ("\x1f");
}

bool AddProstor::cancelAction()
{
    // What the person typed is not dropped without a word, whichever road closes the form.
    if (formText() != openedAs && askBeforeClosing (this) != 1)
    {
        setDoneFlag (false);
        return true;
    }
    return VindorWindowAction::cancelAction();
}

bool AddProstor::okAction()
{
    const bool saved = save();
    setDoneFlag (saved);
    // Stored as the service registered it: what could not be kept is told before the form goes.
    if (saved && storedWarning.isNotEmpty())
        showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), storedWarning, this);
    if (saved)
        notifyKWindowListener();
    return saved;
}
