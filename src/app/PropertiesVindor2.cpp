/*
 * Builds the page for the user, premise and register pickers, the invoice texts and the
 * certificate and login rows, and keeps the settings in step with them. Stored values are bound to
 * their rows first and listened to last, so filling the page writes nothing through valueChanged.
 * Later edits reach the settings by three ways: valueChanged for the bound values, setStrankaIDN
 * for the company and setProstorIDN for the premise. A change of premise label also clears the
 * chosen register.
 */
#include "app/PropertiesVindor2.h"

#include "app/UporabnikButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/ProductInfo.h"
#include "fiscal/gui/BlagajnaButtonPropertyComponent.h"
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"
#include "frame/MessageBoxes.h"
#include "partners/OwnCompany.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/RangeCheckedSliderPropertyComponent.h"
#include "widgets/SVGFilenameButtonPropertyComponent.h"
#include "widgets/VindorBooleanPropertyComponent.h"
#include "widgets/VindorPathPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorText2PropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

using namespace juce;

namespace
{
constexpr int kCompanyMask = 1;
// One limit shared by the four free texts of the invoice section, so they stay alike.
constexpr int kInvoiceTextChars = 2000;
} // namespace

PropertiesVindor2::PropertiesVindor2 (Component* ownerIn)
    : StrankaListener (1), panel (std::make_unique<VindorPropertyPanel>())
{
    setOpaque (false);
    addAndMakeVisible (*panel);
    owner = ownerIn;

    userPicker = new UporabnikButtonPropertyComponent (owner);
    // This picker receives the page itself, since setProstorIDN has to react to a new premise. It
    // is built before registerPicker is assigned, and setProstorIDN checks that pointer before
    // using it.
    premisePicker = new PoslovniprostorButtonPropertyComponent (owner, this);
    registerPicker = new BlagajnaButtonPropertyComponent (owner);
    panel->addProperties ({ userPicker, premisePicker, registerPicker });

    auto* settings = getUserSettings();
    // Both helpers wrap the result in a var for bind. Without settings they give an empty text and
    // false, so the page can still be built.
    auto text = [settings] (const char* key) { return var (settings != nullptr ? settings->getValue (key) : String()); };
    auto flag = [settings] (const char* key) { return var (settings != nullptr && settings->getBoolValue (key, false)); };

    // The 1 after `this` is the slot that setStrankaIDN later reads back with getStranka (1); the
    // two must stay equal.
    companyPicker = new StrankaValButton (kCompanyMask, companyText, TRANS ("podjetje"), this, 1, 0);
    companyPicker->setStranka (getPodjetje());

    auto* separator = new RangeCheckedSliderPropertyComponent (
        bind (headerSeparator, settings != nullptr ? settings->getDoubleValue ("headerseparator", 0.0) : 0.0),
        TRANS ("headerseparator"), 0.0, 5.0, 0.1);

    panel->addSection (
        TRANS ("Podatki za racun"),
        { new SVGFilenameButtonPropertyComponent ("logofile", TRANS ("Logo filename")), companyPicker, separator,
          new VindorTextPropertyComponent (bind (fiksnaOpomba, text ("b_fiksna_opomba")), TRANS ("racun_fiksna_opomba"), kInvoiceTextChars, true),
          new VindorTextPropertyComponent (bind (opombaDomaci, text ("b_opomba_domaci")), TRANS ("racun_opomba_domaci"), kInvoiceTextChars, true),
          new VindorBooleanPropertyComponent (bind (opombaDomaciPodpis, flag ("b_opomba_domaci_podpis")), TRANS ("racun_opomba_domaci"),
                                              TRANS ("racun_opomba_domaci_podpis")),
          new VindorTextPropertyComponent (bind (opombaTuji, text ("b_opomba_tuji")), TRANS ("racun_opomba_tuji"), kInvoiceTextChars, true),
          new VindorBooleanPropertyComponent (bind (opombaTujiPodpis, flag ("b_opomba_tuji_podpis")), TRANS ("racun_opomba_tuji"),
                                              TRANS ("racun_opomba_tuji_podpis")),
          new VindorTextPropertyComponent (bind (drugo, text ("b_drugo")), TRANS ("drugo_footer"), kInvoiceTextChars, true) },
        false);

    // The rows of this section and the next two are given a key and no BoundValue, so valueChanged
    // and the listener lists do not deal with them.
    panel->addSection (TRANS ("FURS data"),
                       { new VindorPathPropertyComponent ("p12_file", TRANS ("User certificate"), false),
                         new VindorText2PropertyComponent ("furs_password", TRANS ("Password")) },
                       false);

    panel->addSection (TRANS ("AJPES data"),
                       { new VindorText2PropertyComponent ("ajpes_username", TRANS ("Username")),
                         new VindorText2PropertyComponent ("ajpes_password", TRANS ("Password")) },
                       false);

    panel->addSection (TRANS ("eracun data"),
                       { new VindorPathPropertyComponent ("eracun_cert", TRANS ("User eracun certificate"), false),
                         new VindorText2PropertyComponent ("eracun_password", TRANS ("Password")),
                         new VindorPathPropertyComponent ("eracun_ca_cert", TRANS ("eracun CA certificate"), false) },
                       false);

    // Listening only now: loading the values above is no change to store.
    for (auto* bound : { &headerSeparator, &opombaDomaci, &opombaDomaciPodpis, &opombaTuji, &opombaTujiPodpis, &fiksnaOpomba, &drugo })
        bound->value.addListener (this);
}

PropertiesVindor2::~PropertiesVindor2()
{
    // The same seven values as at the end of the constructor; a new BoundValue belongs in both
    // lists. They are released before the panel, so a row being destroyed cannot cause another
    // write.
    for (auto* bound : { &headerSeparator, &opombaDomaci, &opombaDomaciPodpis, &opombaTuji, &opombaTujiPodpis, &fiksnaOpomba, &drugo })
        bound->value.removeListener (this);
    panel.reset();
}

// Fills the value and returns it for the row to use. The key read by the caller and the key held
// in `bound`, under which valueChanged writes, have to name the same setting.
Value& PropertiesVindor2::bind (BoundValue& bound, const var& stored)
{
    bound.value = stored;
    return bound.value;
}

void PropertiesVindor2::paint (Graphics& g)
{
    static const Colour background = findColour (TabbedComponent::backgroundColourId);
    g.fillAll (background);
}

void PropertiesVindor2::resized()
{
    panel->setBounds (getLocalBounds().reduced (4));
}

// The base class receives the party first, because the next line reads it back from there. The
// company in memory is replaced even without open settings; the settings keep only its id.
void PropertiesVindor2::setStrankaIDN (StrankaRecord party, int slot)
{
    StrankaListener::setStrankaIDN (party, slot);
    getPodjetje() = getStranka (1);
    if (auto* settings = getUserSettings())
        settings->setValue ("b_podjetje", getPodjetje().id);
}

void PropertiesVindor2::valueChanged (Value& v)
{
    auto* settings = getUserSettings();
    if (settings == nullptr)
        return;

    // The kind of value decides the form stored: the separator as a number, the two signature
    // flags as bool, the remaining four as text. A new bound value of another kind needs its own
    // branch, as the last loop would not find it.
    if (v.refersToSameSourceAs (headerSeparator.value))
        settings->setValue (headerSeparator.key, (double) v.getValue());
    else if (v.refersToSameSourceAs (opombaDomaciPodpis.value) || v.refersToSameSourceAs (opombaTujiPodpis.value))
        settings->setValue (v.refersToSameSourceAs (opombaDomaciPodpis.value) ? opombaDomaciPodpis.key : opombaTujiPodpis.key,
                            (bool) v.getValue());
    else
        for (auto* bound : { &opombaDomaci, &opombaTuji, &fiksnaOpomba, &drugo })
            if (v.refersToSameSourceAs (bound->value))
                settings->setValue (bound->key, v.toString());
}

// Distinguishes three cases. Same label and id: nothing happens. Same label with a new id, say 3
// to 5: both keys are written and the register stays. A new label: the register is cleared as well
// and the user is told.
void PropertiesVindor2::setProstorIDN (ProstorRecord record, int slot)
{
    ProstorListener::setProstorIDN (record, slot);
    auto* settings = getUserSettings();
    if (settings == nullptr)
        return;
    // Copied before the writes below, since the log line and the second comparison of labels still
    // need the old text.
    const auto oldLabel = settings->getValue ("oznakapp");
    const int oldId = settings->getIntValue ("oznakapp.id", 0);
    if (oldLabel == record.oznakapp && oldId == record.id)
        return;
    vindoro::vlog ("PropertiesVindor2::setProstorIDN", "Spremenil sem default poslovni iz " + oldLabel + " (" + String (oldId)
                                                           + ") v " + record.oznakapp + " (" + String (record.id) + ")");
    settings->setValue ("oznakapp.id", record.id);
    settings->setValue ("oznakapp", record.oznakapp);
    if (oldLabel == record.oznakapp)
        return;
    // Another premise: the register chosen for the old one no longer applies.
    settings->setValue ("blagajna", String());
    // Name and id are both cleared before showSetting is called, so the picker does not find half
    // of the old register.
    settings->setValue ("blagajnaid", 0);
    if (registerPicker != nullptr)
        registerPicker->showSetting();
    showMessageOK (vindoro::kIconInformation, TRANS ("Uredi blagajna"), TRANS ("WARNING.MAIN.007"), this);
    // A page that is in no window is its own top-level component; the second test keeps the title
    // from being set as the page's name.
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->setName (String (vindoro::kProductName) + " (" + record.oznakapp + ")");
}
