/*
 * Keeps the form's state in juce::Value members that the rows are bound to, so read() collects the
 * entries without asking a single row. The constructor supplies starting values, some from the
 * user settings, and build() then creates the rows on top of them. sortaRow is null until build()
 * has run.
 */
#include "cellar/gui/PosodaFormRows.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "vat/DDV.h"
#include "vat/gui/DDVChoicePropertyComponent.h"
#include "cellar/gui/KvalitetaChoicePropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

PosodaFormRows::PosodaFormRows()
{
    auto* settings = getUserSettings();
    oznaka = juce::String();
    volumen = formatDecimal2 (0.0);
    // Without settings or a stored choice the kind is 2, the first entry of the list in build().
    tip = settings != nullptr ? settings->getIntValue ("Posoda:tip", 2) : 2;
    letnik = juce::String();
    kvaliteta = 2;
    cena = rememberedPrice ("Pretok:cenavina", vindoro::Amount::fromUnits (1)).toText();
    // A stored setting wins over the looked-up rate; -1 remains only when there is neither a
    // setting nor a rate table.
    int defaultVat = -1;
    if (auto* rates = DDV::getInstance())
        defaultVat = rates->findID (1);
    ddv = settings != nullptr ? settings->getIntValue ("OdprtoAddArtikel:ddvizdelka", defaultVat) : defaultVat;
    opombe = juce::String();
}

PosodaFormRows::~PosodaFormRows() = default;

void PosodaFormRows::build (VindorPropertyPanel& panel, juce::PropertyComponent* kletRow, juce::Component* owner)
{
    const juce::StringArray kinds { TRANS ("Sod"), TRANS ("Cisterna"), TRANS ("Cisterna2"), TRANS ("Sod2"),
                                    TRANS ("Plavnik"), TRANS ("Nomblot"), TRANS ("Jajce") };
    // Matched to the names by position, so both lists must change together: the fourth name, Sod2,
    // stores 5. Pictures are indexed by kind - 2, which makes 2 to 8 the indexes 0 to 6.
    const juce::Array<juce::var> kindValues { 2, 3, 4, 5, 6, 7, 8 };

    panel.addProperties ({ kletRow,
                           new VindorTextPropertyComponent (oznaka, TRANS ("Oznaka"), 200, false),
                           new VindorTextPropertyComponent (volumen, TRANS ("Volumen"), 200, false),
                           new VindorChoicePropertyComponent (tip, TRANS ("Tipposode"), kinds, kindValues) });

    sortaRow = new SortaButtonPropertyComponent (TRANS ("Izberi sorto"), TRANS ("Tipizacija"), owner, 1);
    panel.addSection (TRANS ("Tipizacija"),
                      { sortaRow,
                        new VindorTextPropertyComponent (letnik, TRANS ("Tipizacija letnik vina"), 200, false),
                        KvalitetaChoicePropertyComponent::loadAndCreate (kvaliteta, TRANS ("Kvaliteta")) },
                      false);

    juce::Array<juce::PropertyComponent*> extra;
    // When no VAT row can be made it is left out, and read() still delivers the starting value of
    // ddv.
    if (auto* vat = DDVChoicePropertyComponent::loadAndCreate (ddv, TRANS ("DDV izdelka")))
        extra.add (vat);
    extra.add (new VindorTextPropertyComponent (cena, TRANS ("Cena izdelka"), 200, false));
    extra.add (new VindorTextPropertyComponent (opombe, TRANS ("Opombe"), 2000, true));
    panel.addSection (TRANS ("Dodatno"), extra, false);
}

// Label, capacity and price go out as the text typed, unparsed; the kind, grade and VAT values are
// converted to int.
PosodaForm PosodaFormRows::read (int kletId, const juce::String& kletIme, bool declarationOpen, const SortaRecord& sorta) const
{
    PosodaForm form;
    form.oznaka = oznaka.toString();
    form.klet = kletId;
    form.kletIme = kletIme;
    form.volumen = volumen.toString();
    form.tip = (int) tip.getValue();
    form.declarationOpen = declarationOpen;
    form.sorta = sorta;
    form.letnik = letnik.toString();
    form.kvaliteta = (int) kvaliteta.getValue();
    form.cena = cena.toString();
    form.ddv = (int) ddv.getValue();
    form.opombe = opombe.toString();
    return form;
}

// Settles after one rewrite as long as the shown text reads back as itself: the editor's listener
// may call again, finds both texts equal and writes nothing.
void PosodaFormRows::normalisePrice()
{
    const auto text = cena.toString();
    // Read by the typed-text rule and shown with all its decimals; what is no price shows as 0.
    const auto shown = vindoro::Amount::fromTypedText (text).value_or (vindoro::Amount()).toText();
    if (shown != text)
        cena = shown;
}
