/*
 * Supplies the sections, the sizing and the OK and cancel handling that the wine windows build on.
 * A derived window must create the panel before it calls the section helpers, since the
 * constructor here leaves it null, and it sizes itself once its sections are in. OK hands over to
 * the derived book() and, only if that succeeds, saves the chosen units and closes. Treatment
 * values and agent texts live in members that the rows edit, while collectSharedRows copies the
 * common entries into the form to be booked.
 */
#include "operations/gui/WineBookingWindow.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "core/Globals.h"
#include "operations/PretokSave.h"
#include "operations/TrgatevSave.h"
#include "operations/gui/AnalizaRows.h"
#include "operations/gui/TreatmentRows.h"
#include "vat/DDV.h"
#include "vat/gui/DDVChoicePropertyComponent.h"
#include "cellar/gui/KvalitetaChoicePropertyComponent.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using juce::translate;

// Nine agent slots, matching the size of agentTexts and the loop in collectSharedRows.
WineBookingWindow::WineBookingWindow (int vesselSlots, int varietySlots)
    : PosodaListener (vesselSlots), SortaListener (varietySlots), SredstvoListener (9)
{
}

// Defaulted here, where VindorPropertyPanel is a complete type, as deleting the panel requires.
WineBookingWindow::~WineBookingWindow() = default;

template <typename Form>
void WineBookingWindow::collectSharedRows (Form& form, int declarationSection, int declaredSlot, const juce::Value& vintage,
                                           const juce::Value& grade, const juce::Value& vat, const juce::Value& price,
                                           const juce::String& remark) const
{
    // Records whether the section is open; the declaration's values below are copied either way.
    // The date needs addExtraSection to have run, as that is what sets dateRow.
    form.declarationOpen = panel->isSectionOpen (declarationSection);
    form.tipSorta = getSorta (declaredSlot);
    form.tipLetnik = vintage.toString();
    form.kvaliteta = (int) grade.getValue();
    form.datum = dateRow->getDateTime();
    form.ddv = (int) vat.getValue();
    form.cena = price.toString();
    form.opombe = remark;
    for (int slot = 1; slot <= 9; ++slot)
        form.agents[(size_t) slot - 1] = getSredstvo (slot).id;
}

// The template's body is visible only in this source, so each form type needs an explicit
// instantiation here or its callers fail to link.
template void WineBookingWindow::collectSharedRows (PretokForm&, int, int, const juce::Value&, const juce::Value&, const juce::Value&,
                                                    const juce::Value&, const juce::String&) const;
template void WineBookingWindow::collectSharedRows (TrgatevForm&, int, int, const juce::Value&, const juce::Value&, const juce::Value&,
                                                    const juce::Value&, const juce::String&) const;

void WineBookingWindow::sizeToContent()
{
    // A row's name takes a third of the row, at most 200 pixels: at this width every name has
    // those 200 and the value beside it keeps twice as much.
    constexpr int kFormWidth = 640;
    constexpr int kLeastHeight = 200;
    // The width is already the final one, so the height measured next fits the real layout. The
    // setSize that follows calls resized(), which brings the panel back to the window's bounds.
    // Rows of 450 pixels give a window of 452, and rows of 150 give the least height, 200.
    panel->setSize (kFormWidth, 4000);   // laid out once unconstrained to learn the rows' height
    setSize (kFormWidth, juce::jmax (kLeastHeight, panel->getTotalContentHeight() + 2));
}

void WineBookingWindow::resized()
{
    panel->setBounds (getLocalBounds());
}

bool WineBookingWindow::okAction()
{
    // A failed booking keeps the window open and saves no units, so the entries can be corrected
    // and tried again.
    if (! book())
    {
        setDoneFlag (false);
        return false;
    }
    // The next window starts from the units this booking was entered in.
    for (const auto* values : extras.holders())
        if (values->kind().hasAmount)
            values->saveUnits();
    extras.analize.saveUnits();
    return closeAndNotify();
}

bool WineBookingWindow::cancelAction()
{
    // Closes the same way as a booking, but the units chosen in this window are not saved.
    return closeAndNotify();
}

int WineBookingWindow::defaultProductVat()
{
    // Each step serves as the fallback of the next: 0 without a rate list, then the id found for
    // 1, then the user's stored setting if there is one.
    int vat = 0;
    if (auto* rates = DDV::getInstance())
        vat = rates->findID (1);
    if (auto* settings = getUserSettings())
        vat = settings->getIntValue ("OdprtoAddArtikel:ddvizdelka", vat);
    return vat;
}

SortaButtonPropertyComponent* WineBookingWindow::addDeclarationSection (VindorPropertyPanel& panel, juce::Component* owner,
                                                                        int sortaSlot, juce::Value& vintage, juce::Value& grade)
{
    juce::Array<juce::PropertyComponent*> declaration;
    auto* varietyRow = new SortaButtonPropertyComponent (translate ("Izberi sorto"), translate ("Tipizacija"), owner, sortaSlot);
    declaration.add (varietyRow);
    declaration.add (new VindorTextPropertyComponent (vintage, translate ("Tipizacija letnik vina"), 200, false));
    // The grade row is left out when it cannot be created, so the section may hold two rows
    // instead of three.
    if (auto* grades = KvalitetaChoicePropertyComponent::loadAndCreate (grade, translate ("Kvaliteta")))
        declaration.add (grades);
    panel.addSection (translate ("Tipizacija"), declaration, false);
    return varietyRow;
}

void WineBookingWindow::showDeclaration (int section, SortaButtonPropertyComponent& varietyRow, const posoda& vessel,
                                         juce::Value& vintage, juce::Value& grade)
{
    // Variety ids up to 1 count as no declaration: the variety row keeps what it shows, while
    // vintage and grade are overwritten regardless.
    if (vessel.tipizacija.sorta.id > 1)
        varietyRow.setIDN (vessel.tipizacija.sorta);
    vintage = vessel.tipizacija.letnik;
    grade = vessel.tipizacija.kvaliteta;
    // Closes the section as well as opening it. Variety 5 with 300 litres opens it; variety 5 in
    // an empty vessel, or variety 1 with 300 litres, closes it. The index depends on the order in
    // which the window added its sections.
    panel->setSectionOpen (section, vessel.tipizacija.sorta.id > 1 && vessel.zaloga > vindoro::Litres());
}

void WineBookingWindow::addExtraSection (juce::Value& ddv, juce::Value& cena, juce::Value& opombe)
{
    juce::Array<juce::PropertyComponent*> extra;
    // Kept in a member because the date is read from the row itself; the other rows here write
    // through their juce::Value.
    dateRow = new CalendarButtonPropertyComponent (translate ("Za datum"), this, 1);
    extra.add (dateRow);
    if (auto* vat = DDVChoicePropertyComponent::loadAndCreate (ddv, translate ("DDV izdelka")))
        extra.add (vat);
    extra.add (new VindorTextPropertyComponent (cena, translate ("Cena izdelka"), 200, false));
    extra.add (new VindorTextPropertyComponent (opombe, translate ("Opombe"), 2000, true));
    panel->addSection (translate ("Dodatno"), extra, false);
}

void WineBookingWindow::addTreatmentAndAnalysisSections (bool unitsOfAmountsOnly)
{
    // The rows follow the order the cellar master works in, not the agent slots.
    juce::Array<juce::PropertyComponent*> treatments;
    // The casts give the different treatment types one common pointer type, which the braced list
    // needs.
    for (auto* values : { (TreatmentValues*) &extras.sladkanje, (TreatmentValues*) &extras.zascita,
                          (TreatmentValues*) &extras.ciscenje, (TreatmentValues*) &extras.kvasovke,
                          (TreatmentValues*) &extras.encimi, (TreatmentValues*) &extras.filtracija,
                          (TreatmentValues*) &extras.korekcija, (TreatmentValues*) &extras.stabilizacija,
                          (TreatmentValues*) &extras.maceracija })
    {
        if (values->kind().hasAmount || ! unitsOfAmountsOnly)
            values->loadUnits();
        // The text is picked by the kind's slot, not by its place in the list: slot 9 uses
        // agentTexts[8]. Reordering the rows therefore leaves each agent with its own text.
        treatments.addArray (createTreatmentProperties (*values, agentTexts[(size_t) values->kind().slot - 1], this));
    }
    panel->addSection (translate ("Opravilo"), treatments, false);

    extras.analize.loadUnits();
    panel->addSection (translate ("Analize"), createAnalizaProperties (extras.analize, this), false);
}
