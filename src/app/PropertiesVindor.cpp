/*
 * Loads the program-wide settings into Value members, shows them as rows of a property panel and
 * writes a changed one back under its key. The builders load a value, give it to its row and only
 * then listen to it, so loading is not taken for a change; the style alone is listened to first.
 * Changes arrive in valueChanged, which finds the setting by its shared value source. The page
 * also takes over the look-and-feel offered by start-up and, on a style change, moves components
 * to a new one before deleting the old. Start-up must make its offer before the page is built.
 */
#include "app/PropertiesVindor.h"

#include "accounts/gui/ObveznostButtonPropertyComponent.h"
#include "accounts/gui/QuickEditRacun.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"

#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/ModeSetting.h"
#include "widgets/BackupButtonPropertyComponent.h"
#include "widgets/RestoreButtonPropertyComponent.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "invoices/gui/KlavzuleTableButtonPropertyComponent.h"
#include "invoices/gui/TerjatevButtonPropertyComponent.h"
#include "operations/gui/AnalizaProperty.h"
#include "partners/gui/DrzavaTableButtonPropertyComponent.h"
#include "platform/ComPortDriver.h"
#include "vat/gui/DDVTableButtonPropertyComponent.h"
#include "warehouse/gui/ModelButtonPropertyComponent.h"
#include "widgets/PNGFilenameButtonPropertyComponent.h"
#include "widgets/RangeCheckedSliderPropertyComponent.h"
#include "widgets/SpecialTableButtonPropertyComponent.h"
#include "widgets/VindorBooleanPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorColorButtonPropertyComponent.h"
#include "widgets/VindorFolderPropertyComponent.h"
#include "widgets/VindorPathPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorText2PropertyComponent.h"

using namespace juce;

namespace
{
// The style numbers are the cases of changeLookAndFeel and the values of the style row in
// addBasicSection. A fifth style needs a case there, a label and a value in the row, and a higher
// kLastStyle, or the constructor turns it back into style 1.
constexpr int kFirstStyle = 1, kLastStyle = 4;
constexpr int kFontSizeMin = 2, kFontSizeMax = 25, kFontSizeDefault = 6;
constexpr int kQuickButtonsMin = 1, kQuickButtonsMax = 50, kQuickButtonsDefault = 20;

// Handover from start-up to the page: offerLookAndFeel fills the pointer and the constructor
// empties it on taking the object, so that a second page cannot own it too. offerTaken keeps the
// outcome after the pointer is gone.
LookAndFeel_Vindor* offeredLookAndFeel = nullptr;
bool offerTaken = false;

PropertiesFile* settings() { return getUserSettings(); }

// The fallback stands in for absent settings or a missing key only. A key that is present is
// parsed from its text, so an empty one gives 0 and not the fallback.
int readInt (const String& key, int fallback)
{
    auto* s = settings();
    return s != nullptr ? s->getIntValue (key, fallback) : fallback;
}

// Call this before listenTo: an empty Value that receives an int counts as changed even when the
// number is 0, and a listener already attached would get it like a choice of the user.
void loadInt (Value& v, const char* key, int fallback) { v = readInt (key, fallback); }

// Without settings the change is dropped. The settings keep values as text and ignore one equal to
// what they hold; a bool becomes 1 or 0, which getBoolValue reads back.
void store (const String& key, const var& v)
{
    if (auto* s = settings())
        s->setValue (key, v);
}

void log (const char* method, const String& message) { vindoro::vlog (String ("PropertiesVindor::") + method, message); }

// The numbers pair with the labels of a choice row by position: with { 1, 10 } the second label
// stands for 10. Labels and numbers must therefore be added, removed or reordered together.
Array<var> storedValues (std::initializer_list<int> numbers)
{
    Array<var> values;
    for (int n : numbers)
        values.add (n);
    return values;
}

/** Clears `old` from every component below `c` that resolves to it, top-down, and gives the
    replacement to those that still would (a component that named `old` itself). */
void moveTreeOff (Component& c, LookAndFeel* old, LookAndFeel* replacement)
{
    // getLookAndFeel answers with the component's own style, else the nearest parent's, else the
    // default, so this test also catches components that merely inherit `old`.
    if (&c.getLookAndFeel() == old)
    {
        // Clearing lets the component inherit again, and the test is repeated because what it
        // inherits may still be `old`. With nullptr as replacement the second call changes
        // nothing, so the caller must have changed the default beforehand.
        c.setLookAndFeel (nullptr);
        if (&c.getLookAndFeel() == old)
            c.setLookAndFeel (replacement);
    }
    for (auto* child : c.getChildren())
        moveTreeOff (*child, old, replacement);
}
} // namespace

// A new offer, or a withdrawal with nullptr, also resets the answer of wasOfferTaken, so the
// offerer has to ask before calling this again.
void PropertiesVindor::offerLookAndFeel (LookAndFeel_Vindor* made)
{
    offeredLookAndFeel = made;
    offerTaken = false;
}

bool PropertiesVindor::wasOfferTaken()
{
    return offerTaken;
}

// The rows are built last because the style row needs lookAndFeelStyle to hold its number already.
// An offer that is no longer the desktop's default is not taken: the pointer stays as it was and
// wasOfferTaken keeps answering false.
PropertiesVindor::PropertiesVindor (Component* ownerIn)
    : SortaListener (2), panel (std::make_unique<VindorPropertyPanel>())
{
    setOpaque (false);
    addAndMakeVisible (*panel);
    owner = ownerIn;

    // Only what start-up made and offered is taken over: anything else the desktop shows belongs
    // to someone else and must not be deleted here.
    if (offeredLookAndFeel != nullptr && &LookAndFeel::getDefaultLookAndFeel() == offeredLookAndFeel)
    {
        // From here on the page deletes the object, possibly soon: with style 1 stored, the first
        // pass of the message loop builds a new LookAndFeel_Vindor and deletes this one. That is
        // why the offerer must drop its pointer.
        ownedLookAndFeel.reset (offeredLookAndFeel);
        offeredLookAndFeel = nullptr;
        offerTaken = true;
        log ("PropertiesVindor", "Found LookAndFeel_Vindor");
    }

    // Listening before loading: the one change this makes puts the stored style in force on the
    // first pass of the message loop.
    lookAndFeelStyle.addListener (this);
    // A number outside 1 to 4 becomes 1. A stored 7 loads as 1, and once the first callback has
    // installed style 1, valueChanged writes 1 over the 7.
    int style = readInt ("LookAndFeel", kFirstStyle);
    if (style < kFirstStyle || style > kLastStyle)
        style = kFirstStyle;
    lookAndFeelStyle = style;

    buildSections();
}

PropertiesVindor::~PropertiesVindor()
{
    if (ownedLookAndFeel != nullptr)
    {
        auto* mine = ownedLookAndFeel.get();
        // The default goes first. With nullptr JUCE falls back to its built-in look-and-feel, so
        // components cleared by moveComponentsOff inherit that one; in the opposite order they
        // would still resolve to the object about to be deleted. A default set by someone else is
        // left alone.
        if (&LookAndFeel::getDefaultLookAndFeel() == mine)
            LookAndFeel::setDefaultLookAndFeel (nullptr);
        moveComponentsOff (mine, nullptr);
        ownedLookAndFeel.reset();
    }

    // This list must name each Value given to listenTo, plus lookAndFeelStyle. The listeners go
    // before the panel, so that whatever a row does to its value while being destroyed no longer
    // reaches valueChanged and the settings.
    for (auto* v : { &sklicMode, &metodaObracuna, &racunKupecPozicija, &racunDobavnicaMode, &racunPopustMode, &dostavniPlac,
                     &fontSizeMm, &artikelSelColor, &loggerMode, &posPrinterPort, &nqButtons, &lookAndFeelStyle })
        v->removeListener (this);
    panel.reset();
}

void PropertiesVindor::listenTo (Value& v)
{
    v.addListener (this);
}

StringArray PropertiesVindor::listPrinterPorts()
{
    StringArray ports;
    auto& driver = ComPortDriver::get();
    const int n = driver.getNumComPorts();
    for (int i = 0; i < n; ++i)
    {
        const wchar_t* name = driver.getComPortName (i);
        // A port without a name still takes an entry, because the position in the list is the
        // number stored: when the second port has no name, the third must remain number 2.
        ports.add (name != nullptr ? String (name) : String());
    }
    return ports;
}

void PropertiesVindor::buildSections()
{
    addBasicSection();
    addPrinterSection();

    // Rows built from a key alone have no Value member here, so they need no branch in
    // valueChanged, no line in getSettingValue and no entry in the destructor.
    panel->addSection (TRANS ("Database"),
                       { new VindorPathPropertyComponent ("dbfilename", TRANS ("Database filename"), true),
                         new BackupButtonPropertyComponent (TRANS ("Database backup")),
                         new RestoreButtonPropertyComponent (TRANS ("Database restore")),
                         new VindorFolderPropertyComponent ("invoicesdir", TRANS ("Invoices")) },
                       false);

    panel->addSection (TRANS ("FURS data"),
                       { new VindorFolderPropertyComponent ("xml_filled_dir", TRANS ("FURS not signed messages dir")),
                         new VindorFolderPropertyComponent ("xml_signed_dir", TRANS ("FURS signed messages dir")),
                         new VindorFolderPropertyComponent ("xml_reply_dir", TRANS ("FURS reply messages dir")),
                         new VindorText2PropertyComponent ("furs_url", TRANS ("FURS server")),
                         new VindorText2PropertyComponent ("furs_reply_signer", TRANS ("FURS reply signer")),
                         new VindorPathPropertyComponent ("trusted_certificates_file", TRANS ("Trusted certificates"), false),
                         new VindorPathPropertyComponent ("CA_signature_check_cert", TRANS ("CA certificate"), false) },
                       false);

    panel->addSection (TRANS ("AJPES data"),
                       { new VindorFolderPropertyComponent ("xml_ajpes_filled_dir", TRANS ("AJPES out messages dir")),
                         new VindorFolderPropertyComponent ("xml_ajpes_reply_dir", TRANS ("AJPES reply messages dir")),
                         new VindorText2PropertyComponent ("ajpes_url", TRANS ("AJPES server")) },
                       false);

    addDocumentSection();

    panel->addSection (TRANS ("eracun data"),
                       { new VindorFolderPropertyComponent ("xml_eracun_eslog_dir", TRANS ("eracun eslog dir")),
                         new VindorFolderPropertyComponent ("xml_eracun_signed_eslog_dir", TRANS ("eracun eslog signed dir")) },
                       false);

    addExtraSection();
}

void PropertiesVindor::addBasicSection()
{
    dostavniPlac = settings() != nullptr && settings()->getBoolValue ("dostavniplac", false);
    auto* deliveryPlace = new VindorBooleanPropertyComponent (dostavniPlac, TRANS ("Skladisce dostavni"), TRANS ("Prikazi dostavni plac"));
    listenTo (dostavniPlac);

    fontSizeMm = settings() != nullptr ? settings()->getDoubleValue ("fontsize_mm", kFontSizeDefault) : (double) kFontSizeDefault;
    auto* fontSize = new RangeCheckedSliderPropertyComponent (fontSizeMm, TRANS ("Select LogFontsize"), kFontSizeMin, kFontSizeMax, 1);
    listenTo (fontSizeMm);

    // No listenTo for this row: the constructor attached the listener before loading the number,
    // and a second call is not needed.
    auto* style = new VindorChoicePropertyComponent (
        lookAndFeelStyle, TRANS ("Select LookAndFeel"),
        { TRANS ("LookAndFeel_v1"), TRANS ("LookAndFeel_v2"), TRANS ("LookAndFeel_v3"), TRANS ("LookAndFeel_v4") },
        storedValues ({ 1, 2, 3, 4 }));

    auto* background = new PNGFilenameButtonPropertyComponent ("backgroundfile", TRANS ("Background filename"));

    loadInt (artikelSelColor, "artikel_sel_color", 0);
    auto* colour = new VindorColorButtonPropertyComponent (TRANS ("Select selectioncolor"), owner);
    // The colour is kept as a signed int, so one with a high alpha reads as a negative number. The
    // cast restores the bit pattern: -65536 becomes 0xFFFF0000.
    colour->setColour ((uint32) (int) artikelSelColor.getValue());
    // From here the button's own Value shares the source of artikelSelColor, so a colour picked
    // there arrives in valueChanged through the listener added next.
    colour->getColourButton().value.referTo (artikelSelColor);
    listenTo (artikelSelColor);

    auto* resources = new VindorFolderPropertyComponent ("resourcespath", TRANS ("Programske datoteke"));

    loadInt (loggerMode, "logger_mode", 1);
    auto* logger = new VindorChoicePropertyComponent (
        loggerMode, TRANS ("logger_label"),
        { TRANS ("logger_mode_1"), TRANS ("logger_mode_2"), TRANS ("logger_mode_3") }, storedValues ({ 1, 2, 3 }));
    listenTo (loggerMode);

    loadInt (nqButtons, "nqbuttons", kQuickButtonsDefault);
    auto* quickButtons = new RangeCheckedSliderPropertyComponent (nqButtons, TRANS ("Select nqbuttons"), kQuickButtonsMin, kQuickButtonsMax, 1);
    listenTo (nqButtons);

    panel->addSection (TRANS ("Osnovne nastavitve"),
                       { deliveryPlace, fontSize, style, background, colour, resources, logger, quickButtons }, false);
}

// Without a stored key posPrinterPort keeps its void value, which differs from 0, the number of
// the first port. Nothing is set in that case, so building the page does not create the key.
void PropertiesVindor::addPrinterSection()
{
    // A port nobody chose stays unchosen, as printing takes it: no receipt printer set up.
    if (auto* s = settings(); s != nullptr && s->containsKey ("posprinterport"))
        loadInt (posPrinterPort, "posprinterport", 0);
    const auto ports = listPrinterPorts();
    Array<var> portValues;
    // The values count from 0 to match the positions in listPrinterPorts: three ports give 0, 1
    // and 2.
    for (int i = 0; i < ports.size(); ++i)
        portValues.add (i);
    auto* port = new VindorChoicePropertyComponent (posPrinterPort, TRANS ("posprinterport"), ports, portValues);
    listenTo (posPrinterPort);

    panel->addSection (TRANS ("Printer nastavitve"),
                       { new VindorText2PropertyComponent ("printbordertop", TRANS ("PrintBorderTop")),
                         new VindorText2PropertyComponent ("printborderbottom", TRANS ("PrintBorderBottom")),
                         new VindorText2PropertyComponent ("printborderleft", TRANS ("PrintBorderLeft")),
                         new VindorText2PropertyComponent ("printborderright", TRANS ("PrintBorderRight")),
                         port },
                       false);
}

// Four of the five rows use 10 for their second choice, metoda_obracuna uses 2. These numbers are
// what valueChanged passes on for storing, so renumbering one would leave an existing setting
// without a matching label.
void PropertiesVindor::addDocumentSection()
{
    loadInt (sklicMode, "sklic_mode", 1);
    auto* reference = new VindorChoicePropertyComponent (sklicMode, TRANS ("sklic_mode"),
                                                         { TRANS ("sklic_mode_1"), TRANS ("sklic_mode_2") }, storedValues ({ 1, 10 }));
    listenTo (sklicMode);

    loadInt (metodaObracuna, "metoda_obracuna", 1);
    auto* method = new VindorChoicePropertyComponent (metodaObracuna, TRANS ("metoda_obracuna"),
                                                      { TRANS ("metoda_mode_1"), TRANS ("metoda_mode_2") }, storedValues ({ 1, 2 }));
    listenTo (metodaObracuna);

    loadInt (racunKupecPozicija, "racun_kupec_pozicija", 1);
    auto* buyer = new VindorChoicePropertyComponent (racunKupecPozicija, TRANS ("racun_kupec_pozicija"),
                                                     { TRANS ("racun_kupec_desno"), TRANS ("racun_kupec_levo") }, storedValues ({ 1, 10 }));
    listenTo (racunKupecPozicija);

    // Loaded through ModeSetting and not through readInt. valueChanged stores this key and
    // racun_popust_mode through the same class, and reading and writing have to stay paired that
    // way.
    racunDobavnicaMode = ModeSetting ("racun_dobavnica_mode").load();
    auto* deliveryNote = new VindorChoicePropertyComponent (racunDobavnicaMode, TRANS ("racun_dobavnica_mode"),
                                                            { TRANS ("racun_dobavnica_auto"), TRANS ("racun_dobavnica_manual") },
                                                            storedValues ({ 1, 10 }));
    listenTo (racunDobavnicaMode);

    racunPopustMode = ModeSetting ("racun_popust_mode").load();
    auto* discount = new VindorChoicePropertyComponent (racunPopustMode, TRANS ("racun_popust_mode"),
                                                        { TRANS ("racun_popust_skupnipopust"), TRANS ("racun_popust_rabatpopust") },
                                                        storedValues ({ 1, 10 }));
    listenTo (racunPopustMode);

    panel->addSection (TRANS ("Nastavitve dokumentov"), { reference, method, buyer, deliveryNote, discount }, false);
}

void PropertiesVindor::addExtraSection()
{
    // The last argument is the slot under which setSortaIDN receives the pick: 1 writes the belo
    // keys, 2 the rdece keys. getVarietyButton uses the same numbers, so all three places change
    // together.
    whiteVariety = new SortaButtonPropertyComponent (TRANS ("Izberi sorto"), TRANS ("Belo brez oznake sorte"), this, 1);
    redVariety = new SortaButtonPropertyComponent (TRANS ("Izberi sorto"), TRANS ("Rdece brez oznake sorte"), this, 2);
    juce::Value quickEditPassword { juce::var (juce::String()) };

    panel->addSection (TRANS ("Dodatno"),
                       { whiteVariety, redVariety,
                         new AnalizaProperty (analizaText, TRANS ("Analiza"), owner),
                         new ModelButtonPropertyComponent (TRANS ("dodatno_uredi_modele"), TRANS ("dodatno_modeli"), owner),
                         new SpecialTableButtonPropertyComponent (TRANS ("dodatno_kvalitete"), TRANS ("dodatno_uredi_kvalitete"), "kvaliteta", owner),
                         new DDVTableButtonPropertyComponent (TRANS ("dodatno_ddv"), TRANS ("dodatno_uredi_ddv"), "ddv", owner),
                         new DrzavaTableButtonPropertyComponent (TRANS ("dodatno_drzave"), TRANS ("dodatno_uredi_drzave"), "drzava", owner, 1),
                         new KlavzuleTableButtonPropertyComponent (TRANS ("dodatno_klavzule"), TRANS ("dodatno_uredi_klavzule"), owner),
                         new SerijaButtonPropertyComponent (TRANS ("dodatno_uredi_serije"), TRANS ("dodatno_serije"), owner, true, false),
                         new TerjatevButtonPropertyComponent (TRANS ("Edit"), owner),
                         new ObveznostButtonPropertyComponent (TRANS ("Edit"), owner),
                         // A value of its own, bound to no setting: the password is never stored.
                         new QuickEditRacunProperty (quickEditPassword, TRANS ("QuickEditRacun_Password"), owner) },
                       false);

    // Showing the stored defaults reports them back here, which writes all four keys: a
    // missing key is present (0 or empty) from now on.
    auto fromSettings = [] (const char* idKey, const char* nameKey)
    {
        // Id and name are both read before setIDN is called, because the report that follows
        // writes both keys. A missing id reads as 0, a missing name as an empty string.
        SortaRecord r;
        r.id = readInt (idKey, 0);
        if (auto* s = settings())
            r.sorta = s->getValue (nameKey, {});
        return r;
    };
    whiteVariety->setIDN (fromSettings ("belo_brez_oznake_id", "belo_brez_oznake_sorta"));
    redVariety->setIDN (fromSettings ("rdece_brez_oznake_id", "rdece_brez_oznake_sorta"));
}

// Finds the member through a table of member pointers, keyed by the names used in the settings
// file: "nqbuttons" gives nqButtons. A new setting with a Value needs a line here besides its
// loading, its branch in valueChanged and its entry in the destructor.
Value& PropertiesVindor::getSettingValue (const Identifier& key)
{
    static const std::pair<const char*, Value PropertiesVindor::*> keys[] = {
        { "sklic_mode", &PropertiesVindor::sklicMode },
        { "metoda_obracuna", &PropertiesVindor::metodaObracuna },
        { "racun_kupec_pozicija", &PropertiesVindor::racunKupecPozicija },
        { "racun_dobavnica_mode", &PropertiesVindor::racunDobavnicaMode },
        { "racun_popust_mode", &PropertiesVindor::racunPopustMode },
        { "dostavniplac", &PropertiesVindor::dostavniPlac },
        { "fontsize_mm", &PropertiesVindor::fontSizeMm },
        { "artikel_sel_color", &PropertiesVindor::artikelSelColor },
        { "logger_mode", &PropertiesVindor::loggerMode },
        { "posprinterport", &PropertiesVindor::posPrinterPort },
        { "nqbuttons", &PropertiesVindor::nqButtons },
        { "LookAndFeel", &PropertiesVindor::lookAndFeelStyle },
    };
    for (auto& [name, member] : keys)
        if (key == Identifier (name))
            return this->*member;
    // An unknown key stops a debug build. Otherwise the caller still gets a valid reference, to a
    // Value this page does not listen to, so writing to it stores no setting.
    jassertfalse;
    return analizaText;
}

void PropertiesVindor::paint (Graphics& g)
{
    static const Colour background = findColour (TabbedComponent::backgroundColourId);
    g.fillAll (background);
}

void PropertiesVindor::resized()
{
    panel->setBounds (getLocalBounds().reduced (4));
}

// JUCE calls this later, from the message loop, so several quick changes may arrive as one with
// the latest value. The argument is a copy that shares the source of the member, which is why the
// branches compare sources and not addresses.
void PropertiesVindor::valueChanged (Value& v)
{
    const auto same = [&v] (const Value& mine) { return v.refersToSameSourceAs (mine); };

    if (same (racunDobavnicaMode))
        ModeSetting ("racun_dobavnica_mode").store ((int) v.getValue());
    else if (same (racunPopustMode))
        ModeSetting ("racun_popust_mode").store ((int) v.getValue());
    else if (same (racunKupecPozicija))
        store ("racun_kupec_pozicija", (int) v.getValue());
    else if (same (sklicMode))
        store ("sklic_mode", (int) v.getValue());
    else if (same (metodaObracuna))
    {
        // The change is stored only after a confirmation. With 1 stored and 2 picked, any answer
        // but 1 sets the Value back to 1; that causes another callback, which finds 1 equal to the
        // stored 1 and returns without asking again.
        const int wanted = (int) v.getValue();
        const int stored = readInt ("metoda_obracuna", 1);
        if (wanted == stored)
            return;
        if (askYesNoCancel (vindoro::kIconWarning, TRANS ("metoda_obracuna"), TRANS ("metoda_obracuna_opozorilo"), this) == 1)
        {
            log ("valueChanged", "nov nacin metoda_obracuna:" + String (wanted));
            store ("metoda_obracuna", wanted);
        }
        else
            metodaObracuna = stored;
    }
    else if (same (dostavniPlac))
        store ("dostavniplac", (bool) v.getValue());
    else if (same (lookAndFeelStyle))
    {
        const int style = (int) v.getValue();
        log ("valueChanged", "Stil " + String (style) + " je bil izbran");
        // Stored only once the style is installed, so a number that changeLookAndFeel refuses
        // leaves the setting as it was.
        if (changeLookAndFeel (style))
            store ("LookAndFeel", style);
    }
    else if (same (loggerMode))
    {
        log ("valueChanged", "Logger model " + v.toString() + " je bil izbran");
        store ("logger_mode", (int) v.getValue());
    }
    else if (same (posPrinterPort))
    {
        log ("valueChanged", "POS printer port " + v.toString() + " je bil izbran");
        store ("posprinterport", (int) v.getValue());
    }
    else if (same (fontSizeMm))
    {
        // The trip through float cuts the number to single precision; whole sizes such as 7 pass
        // unchanged.
        store ("fontsize_mm", (double) (float) (double) v.getValue());
        showMessageOK (vindoro::kIconInformation, TRANS ("Fontsize"), TRANS ("fontsize changed after restart"), this);
    }
    else if (same (artikelSelColor))
        store ("artikel_sel_color", (int) v.getValue());
    else if (same (nqButtons))
        store ("nqbuttons", (int) v.getValue());
}

// Runs for a variety picked by the user and also when addExtraSection shows the stored ones, where
// it writes back what was just read. A slot other than 1 or 2 goes to the base class only and
// stores nothing.
void PropertiesVindor::setSortaIDN (SortaRecord record, int slot)
{
    SortaListener::setSortaIDN (record, slot);
    if (slot == 1)
    {
        store ("belo_brez_oznake_id", record.id);
        store ("belo_brez_oznake_sorta", record.sorta);
    }
    else if (slot == 2)
    {
        store ("rdece_brez_oznake_id", record.id);
        store ("rdece_brez_oznake_sorta", record.sorta);
    }
}

// Builds the new style before touching anything, so an unknown number returns false with the
// present style still in force. Picking the number already in use still makes a fresh object and
// replaces the old one.
bool PropertiesVindor::changeLookAndFeel (int style)
{
    std::unique_ptr<LookAndFeel> fresh;
    switch (style)
    {
        // The numbers do not follow the JUCE class names: 2 is V3, 3 is V2 and 4 is V1. They are
        // stored in the settings, so their order has to stay.
        case 1: fresh = std::make_unique<LookAndFeel_Vindor>(); break;
        case 2: fresh = std::make_unique<LookAndFeel_V3>(); break;
        case 3: fresh = std::make_unique<LookAndFeel_V2>(); break;
        case 4: fresh = std::make_unique<LookAndFeel_V1>(); break;
        default: break;
    }

    if (fresh == nullptr)
    {
        log ("changeLookAndFeel", "ERROR: napaka pri nastavitvi novega stila");
        return false;
    }

    // The old style moves into a local and stays alive until the end of the switch, because
    // components go on pointing to it until moveComponentsOff has run. It is null when no offer
    // was taken and this is the first change.
    auto old = std::move (ownedLookAndFeel);
    ownedLookAndFeel = std::move (fresh);
    auto* now = ownedLookAndFeel.get();

    // The default changes before any component is moved: a component cleared in moveTreeOff then
    // inherits the new style at once, and only those still reaching the old one need it set by
    // name.
    LookAndFeel::setDefaultLookAndFeel (now);
    if (owner != nullptr)
    {
        // The owner and its direct children get the new style by name, whatever they used before;
        // deeper components are reached by inheritance or by moveComponentsOff.
        owner->setLookAndFeel (now);
        for (auto* child : owner->getChildren())
            child->setLookAndFeel (now);
    }

    // The old style goes only when no window, however deep or however it was opened, still
    // draws with it.
    moveComponentsOff (old.get(), now);
    old.reset();

    log ("changeLookAndFeel", "nov stil nastavljen");
    return true;
}

void PropertiesVindor::moveComponentsOff (LookAndFeel* old, LookAndFeel* replacement)
{
    // Nothing was owned before, so there is nothing to move; this is the case at the first style
    // change when no offer was taken over.
    if (old == nullptr)
        return;

    auto& desktop = Desktop::getInstance();
    // Changing a style runs callbacks in the components, which may open or close windows, so the
    // count is read again on each pass and the pointer is checked.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            moveTreeOff (*c, old, replacement);

    // A page or board not (yet) on the screen still counts.
    moveTreeOff (*getTopLevelComponent(), old, replacement);
    // The owner may sit in a different tree from this page, or be gone already, in which case the
    // weak pointer is null. Visiting a tree twice does no harm, as its components no longer
    // resolve to the old style.
    if (owner != nullptr)
        moveTreeOff (*owner->getTopLevelComponent(), old, replacement);
}
