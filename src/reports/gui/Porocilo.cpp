/*
 * Lets the user pick a report, narrow it by period, batch, party, article, warehouse and cellar,
 * load it, and then print or export it. A choice in the list goes through valueChanged() to
 * createReport(), which replaces the owned `report` and enables the condition rows it uses. The
 * prepare button runs reload(), which hands the conditions to the report, checks the period and
 * loads the rows. The flag `prepared` ties the steps together: reload() sets it, createReport()
 * and clearAsNotPrepared() take it back, and print and export refuse without it. The picks are
 * kept in the window, so they outlast the report they were made for.
 */
#include "reports/gui/Porocilo.h"

#include "cellar/gui/KletChoicePropertyComponent.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "partners/gui/StrankaButtonPropertyComponent.h"
#include "print/PorociloPogoj.h"
#include "warehouse/gui/ArtikelTablePropertyComponent.h"
#include "warehouse/gui/SkladisceChoicePropertyComponent.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PregledBaze.h"
#include "widgets/ReportPrintout.h"
#include "widgets/ReportRegistry.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "frame/BringForward.h"

namespace
{
constexpr int kAllPartyKinds = 31;
constexpr int kSummaryPrintFlag = 128;
constexpr int kReportPrintFlags = 15;
constexpr const char* kStoredDateFormat = "%Y-%m-%d %H:%M:%S";
// The condition rows' column: wide enough that each row's name and its button or choice read whole.
constexpr int kPanelWidth = 450;
// Used three times across the width: left of the rows, between rows and report, and right of the
// report. The widths in the constructor and in growForReport() must count it as resized() does.
constexpr int kMargin = 8;
// The report's side is never narrower than this, whatever a report's columns ask.
constexpr int kLeastReportWidth = 520;
constexpr int kStartHeight = 700;

/** The width at which a report's table shows every column at its own width, with the scroll bar. */
int naturalWidth (PregledBaze& report)
{
    auto& header = report.getTable().getHeader();
    int width = report.getTable().getViewport()->getScrollBarThickness() + 2;
    // Both calls pass true, so the count and the index run over the visible columns only; a hidden
    // column adds no width.
    for (int i = 0; i < header.getNumColumns (true); ++i)
        width += report.getColumnAutoSizeWidth (header.getColumnIdOfIndex (i, true));
    return width;
}

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("Porocilo::") + method, message);
}

// The list's keys stay literal so the language-file check finds them.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("porocilo_trgatevporocilo_menu_porocila"); TRANS ("porocilo_prijavazalogvina_menu_porocila");
    TRANS ("porocilozalogvina_naslov_porocila"); TRANS ("porocilozalogartiklov_naslov_porocila");
    TRANS ("porocilo_prodajavina_potrgih"); TRANS ("porocilo_dnevnikserija"); TRANS ("porociloprodajeartiklov_menu_porocila");
    TRANS ("porocilodobaveartiklov_menu_porocila"); TRANS ("porociloprodajepokupcu_menu_porocila");
    TRANS ("porociloprodajepodobavitelju_menu_porocila"); TRANS ("obrazec_porociloglavna_menu");
    TRANS ("obrazec_porociloodbitek_ddv_menu"); TRANS ("obrazec_porociloobracun_ddv_menu"); TRANS ("obrazec_ddv_1");
    TRANS ("obrazec_rekapit"); TRANS ("porocilo_davcnaporocilo"); TRANS ("porocilo_davcnaporocilo2");
    TRANS ("porocilofadndenar_menu_porocila"); TRANS ("porocilofadnvino_menu_porocila");
}
} // namespace

// The order is that of the choice list, and a null key makes a separator. The id is what
// ReportRegistry builds from and what is stored as "Porocilo:tip", so rows may be moved freely,
// but a changed id would make a stored choice open another report.
const std::vector<Porocilo::Entry>& Porocilo::reportList()
{
    static const std::vector<Entry> list {
        { "porocilo_trgatevporocilo_menu_porocila", 2 }, { "porocilo_prijavazalogvina_menu_porocila", 3 },
        { "porocilozalogvina_naslov_porocila", 4 },      { "porocilozalogartiklov_naslov_porocila", 5 },
        { "porocilo_prodajavina_potrgih", 6 },           { "porocilo_dnevnikserija", 11 },
        { nullptr, kSeparator },                         { "porociloprodajeartiklov_menu_porocila", 7 },
        { "porocilodobaveartiklov_menu_porocila", 8 },   { "porociloprodajepokupcu_menu_porocila", 9 },
        { "porociloprodajepodobavitelju_menu_porocila", 10 }, { nullptr, kSeparator },
        { "obrazec_porociloglavna_menu", 14 },           { "obrazec_porociloodbitek_ddv_menu", 1 },
        { "obrazec_porociloobracun_ddv_menu", 0 },       { nullptr, kSeparator },
        { "obrazec_ddv_1", 15 },                         { "obrazec_rekapit", 16 },
        { nullptr, kSeparator },                         { "porocilo_davcnaporocilo", 12 },
        { "porocilo_davcnaporocilo2", 13 },              { nullptr, kSeparator },
        { "porocilofadndenar_menu_porocila", 17 },       { "porocilofadnvino_menu_porocila", 18 },
    };
    return list;
}

// Turns the last day chosen into an exclusive end: for 31 March it gives the start of 1 April, so
// a report that compares with "before" still takes in the whole of the 31st.
juce::String Porocilo::nextDayStart (juce::Time day)
{
    DateTime date;
    date.time = day;
    return date.toSqlNextDayStart();
}

Porocilo::Porocilo()
    : StrankaListener (1)
{
    log ("Porocilo", "entering");
    {
        // A throwaway label is enough to ask the look and feel for its font. The height is needed
        // before setSize() below, because resized() reserves the title strip from it.
        juce::Label scratch;
        labelFontHeight = (int) getLookAndFeel().getLabelFont (scratch).getHeight();
    }

    auto* props = getUserSettings();
    reportTip = props != nullptr ? props->getIntValue ("Porocilo:tip", 0) : 0;
    // A stored id outside the known range falls back to report 0, so an old or damaged setting
    // still opens a report.
    if (reportTip < 0 || reportTip > kLastReportId)
        reportTip = 0;
    createReport (reportTip);
    setName ("Porocilo");

    tipValue = reportTip;
    juce::StringArray texts;
    juce::Array<juce::var> values;
    for (const auto& entry : reportList())
    {
        // Texts and values are filled in step, separators included, so that the same position in
        // both arrays means the same entry.
        texts.add (entry.key != nullptr ? juce::translate (entry.key) : juce::String());
        values.add (entry.id);
    }
    tipChoice = new VindorChoicePropertyComponent (tipValue, TRANS ("tippregleda"), texts, values);
    panel.addSection ({}, { tipChoice }, true);

    useCalendarValue = props != nullptr ? props->getBoolValue ("Porocilo:usecalendar", true) : true;
    const juce::String storedStart = props != nullptr ? props->getValue ("Porocilo:startdate", {}) : juce::String();
    const juce::String storedEnd = props != nullptr ? props->getValue ("Porocilo:enddate", {}) : juce::String();
    startCalendar = new CalendarButtonPropertyComponent (TRANS ("Start date"), this, 1);
    startCalendar->setDateText (storedStart);
    log ("Porocilo", juce::String::formatted ("nalagam startdate:%s edit is %s", storedStart.toRawUTF8(), "disabled"));
    log ("Porocilo", "nalozeno startdate:" + startCalendar->getDateTime().toString());
    endCalendar = new CalendarButtonPropertyComponent (TRANS ("End date"), this, 2);
    endCalendar->setDateText (storedEnd);
    // The date section opens as it was left. Its state matters beyond the display: reload() sets
    // conditions only while it is open.
    panel.addSection (TRANS ("usecalendar"), { startCalendar, endCalendar }, (bool) useCalendarValue.getValue());

    serijaButton = new SerijaButtonPropertyComponent (TRANS ("Izberi serijo"), TRANS ("Serija"), this, false, false);
    strankaButton = new StrankaButtonPropertyComponent (kAllPartyKinds, TRANS ("racunpregled_nidoloceno"), TRANS ("Stranka"), this);
    artikelButton = new ArtikelTablePropertyComponent (TRANS ("racunpregled_nidoloceno"), TRANS ("racunpregled_steklenica"), this);
    skladisceChoice = SkladisceChoicePropertyComponent::loadAndCreate (skladisceValue, TRANS ("Skladisce"));
    kletChoice = KletChoicePropertyComponent::loadAndCreate (kletValue, TRANS ("Klet"));
    panel.addSection ({}, { serijaButton, strankaButton, artikelButton, skladisceChoice, kletChoice }, true);
    addAndMakeVisible (panel);

    auto* prepare = buttons.add (new juce::TextButton (TRANS ("PripraviPorocilo")));
    prepare->addListener (this);
    addAndMakeVisible (prepare);
    // `buttons`, `buttonActions` and `buttonWindows` run in parallel: the index of a button in the
    // first finds its action and window in the others. A new button must add an entry to all
    // three.
    buttonActions.add (kPrepareAction);
    buttonWindows.add (KWindowRef());

    // Added once the start values are set and the rows exist, because valueChanged() asks the rows
    // for the chosen warehouse and cellar.
    tipValue.addListener (this);
    skladisceValue.addListener (this);
    kletValue.addListener (this);
    // As wide as the condition rows and the chosen report's columns ask; the window keeps it
    // within the screen.
    const int reportWidth = report != nullptr ? juce::jmax (kLeastReportWidth, naturalWidth (*report)) : kLeastReportWidth;
    // At least 3 * 8 + 450 + 520 = 994 wide. The size change runs resized(), which gives the
    // report made above its first real bounds, so the rows and buttons must already be there.
    setSize (3 * kMargin + kPanelWidth + reportWidth, kStartHeight);
    log ("Porocilo", "exiting");
    // createReport() made this call too, but before the rows existed. Only now can the report's
    // answers enable or disable them.
    updateConditionRows();
}

Porocilo::~Porocilo()
{
    tipValue.removeListener (this);
    skladisceValue.removeListener (this);
    kletValue.removeListener (this);
    report.reset();
    buttons.clear();
}

// Null when there is no report and also when the report is not a PorociloPogoj, so callers must
// check. The pointer belongs to `report` and is dead once createReport() replaces it.
PorociloPogoj* Porocilo::getPogoj() const
{
    return dynamic_cast<PorociloPogoj*> (report.get());
}

// Null for an id the registry does not know. The window then goes on without a report, which is
// why the other methods test `report` first.
std::unique_ptr<PregledBaze> Porocilo::makeReport (int id)
{
    if (auto made = ReportRegistry::make (id))
        return made;
    log ("createReport", kUnknownReport + juce::String (id));
    return nullptr;
}

// Destroys the present report, builds the one for `id` and fits rows and window to it. When none
// can be made, `report` stays null and `prepared` false, and the next call counts as a first
// creation.
void Porocilo::createReport (int id)
{
    log ("createReport", "Entering tip:" + juce::String (id));
    const bool replacing = report != nullptr;
    juce::Rectangle<int> oldBounds;
    if (replacing)
    {
        // Read before the old report is destroyed, so the new one can take over its place without
        // waiting for a resize.
        oldBounds = report->getBounds();
        removeChildComponent (report.get());
        report.reset();
    }
    report = makeReport (id);
    prepared = false;
    if (report != nullptr)
    {
        addAndMakeVisible (*report);
        updateConditionRows();
        if (replacing)
        {
            // `report` is set here, so clearReport() cannot call back into createReport(). A first
            // creation skips this step; in the constructor the date section it asks about does not
            // exist yet.
            clearReport();
            report->setBounds (oldBounds);
        }
        else
        {
            report->setBounds (reportBounds);
        }
        growForReport();
    }
    log ("createReport", "done");
    repaint();
}

void Porocilo::growForReport()
{
    // A report of more columns than the window shows widens it, as far as the screen allows; a
    // narrower one leaves the width the person gave it.
    auto* window = getTopLevelComponent();
    // While the constructor runs, this component has no parent and is its own top level, so there
    // is no window to widen.
    if (report == nullptr || window == nullptr || window == this)
        return;
    // The width lacking inside this component. With 994 now and a report asking for 900, it is 450
    // + 24 + 900 - 994 = 380. Adding that to the window's own width leaves its frame out of the
    // sum.
    const int missing = kPanelWidth + 3 * kMargin + naturalWidth (*report) - getWidth();
    if (missing <= 0)
        return;
    int width = window->getWidth() + missing;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
        width = juce::jmin (width, display->userArea.getWidth());
    window->setSize (width, window->getHeight());
    // The bounds have changed, so the display is looked up again. A window that does not fit gets
    // its right edge on that of the usable area: 1000 wide on an area from 0 to 1920, it starts at
    // 920. The jmax keeps the left edge from leaving the area, and the top stays where it was.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
        if (! display->userArea.contains (window->getScreenBounds()))
            window->setTopLeftPosition (juce::jmax (display->userArea.getX(), display->userArea.getRight() - window->getWidth()),
                                        window->getY());
}

// Enables the rows whose conditions the report uses and disables the others without emptying them,
// so a pick stays available for the next report. A report without conditions leaves the rows as
// they are.
void Porocilo::updateConditionRows()
{
    auto* p = getPogoj();
    if (p == nullptr)
        return;
    auto enable = [] (juce::PropertyComponent* row, bool on)
    {
        if (row != nullptr)
            row->setEnabled (on);
    };
    enable (startCalendar, p->usesStartDate());
    enable (endCalendar, p->usesEndDate());
    enable (serijaButton, p->usesSerija());
    enable (artikelButton, p->usesArtikel());
    enable (skladisceChoice, p->usesSkladisce());
    enable (kletChoice, p->usesKlet());
    if (strankaButton != nullptr)
    {
        if (p->usesStranka())
        {
            // The party row changes with the report in more than its state: the kinds of party
            // offered and the row's name come from the report as well.
            strankaButton->setMask (p->getStrankaTip());
            strankaButton->setName (p->getStrankaNaslov());
            strankaButton->setEnabled (true);
            strankaButton->repaint();
        }
        else
        {
            strankaButton->setEnabled (false);
        }
    }
}

bool Porocilo::dateSectionOpen() const
{
    // Index 0 counts titled sections only, and the calendar section is the only one given a title.
    // A titled section added before it would shift the index here and in reload().
    return panel.isSectionOpen (0);
}

// Passes the window's choices to the report, checks the period and loads. The order is fixed: old
// conditions are cleared before new ones are added, and the check comes after the dates because it
// reads them back from the report.
void Porocilo::reload()
{
    if (report == nullptr)
        createReport (reportTip);
    if (report == nullptr || panel.getTitledSection (0) == nullptr)
        return;

    // With the date section closed nothing is passed on, neither dates nor picks, and the report
    // loads with the conditions it already has.
    if (auto* p = getPogoj(); p != nullptr && dateSectionOpen())
    {
        p->clearConditions();
        p->setLimit (-1);
        log ("reload", "using calendars");
        useCalendarValue = true;
        if (p->usesStartDate())
            p->setStartDate (startCalendar->getDateTime().toSqlDayStart());
        // The start goes over as the beginning of its day and the end as the beginning of the day
        // after, so choosing the same day twice covers that one day.
        if (p->usesEndDate())
            p->setEndDate (nextDayStart (endCalendar->getDateTime().time));
        // A pick is passed only if the report says that it uses it and also implements the
        // matching listener. It is always slot 1 on the report's side.
        if (p->usesSerija())
            if (auto* l = dynamic_cast<SerijaListener*> (report.get()))
                l->setSerijaIDN (getSerija(), 1);
        if (p->usesStranka())
            if (auto* l = dynamic_cast<StrankaListener*> (report.get()))
                l->setStrankaIDN (getStranka (1), 1);
        // A pick made before this report was chosen reaches it here, as the batch and party do.
        if (p->usesArtikel())
            if (auto* l = dynamic_cast<ArtikelListener*> (report.get()))
                l->setArtikelIDN (getArtikel(), 1);
        if (p->usesSkladisce())
            if (auto* l = dynamic_cast<SkladisceListener*> (report.get()))
                l->setSkladisceIDN (getSkladisce(), 1);
        if (p->usesKlet())
            if (auto* l = dynamic_cast<KletListener*> (report.get()))
                l->setKletIDN (getKlet(), 1);
    }

    if (const auto problem = periodProblem(); problem.isNotEmpty())
    {
        log ("reload", "ERROR: obdobje porocila ni veljavno");
        // Empties the table before the message, so rows of an earlier period are not left
        // standing, and print and export are refused until a valid load.
        clearAsNotPrepared();
        showMessageOK (vindoro::kIconWarning, TRANS ("Porocila"), TRANS (problem), this);
        return;
    }

    // Emptied before the load, because the text is read again afterwards and an old one would be
    // shown as if this load had failed.
    report->setErrorMessage ({});
    // Switched on for this load only; the reload in clearAsNotPrepared() runs with it off.
    report->setThreadedQuery (true);
    report->reloadData();
    report->setThreadedQuery (false);
    report->setBounds (reportBounds);
    // Set even when the load left an error message. An InvoiceExportReport whose load failed then
    // answers an export with its error in place of rows.
    prepared = true;
    repaint();
    // A load that could not read what its rows are made of leaves them out and says why.
    if (report->errorMessage.isNotEmpty())
        showMessageOK (vindoro::kIconWarning, TRANS ("Porocila"), report->errorMessage, this);
}

// Empties the report after a changed pick, creating it first if there is none. With the date
// section closed it does nothing, so the rows and `prepared` stay as they are.
void Porocilo::clearReport()
{
    if (report == nullptr)
        createReport (reportTip);
    if (report == nullptr || ! dateSectionOpen())
        return;
    clearAsNotPrepared();
}

// Works whether or not the date section is open, unlike clearReport(), because reload() needs it
// for a refused period. `prepared` falls first, so it is false even when there is no report.
void Porocilo::clearAsNotPrepared()
{
    prepared = false;
    if (report == nullptr)
        return;
    if (auto* p = getPogoj())
    {
        p->clearConditions();
        // The limit of 0 is meant for an empty table, and reload() sets it to -1 before a real
        // load. A report without conditions has no limit to set and is simply reloaded.
        p->setLimit (0);
    }
    report->reloadData();
    report->setBounds (reportBounds);
    repaint();
}

// Returns the translation key of the problem, not its text, and an empty string when the period is
// usable or the report has no conditions. The caller translates it.
juce::String Porocilo::periodProblem() const
{
    auto* p = getPogoj();
    if (p == nullptr)
        return {};
    // The dates are the texts the report compares with: the start inclusive, the end exclusive.
    const auto start = p->getStartDate(), end = p->getEndDate();
    if (p->usesStartDate() && start.isEmpty())
        return "porocilo_obdobje_napacno";
    // Compared as text, which follows the order of time when both are written year first with
    // fixed widths. From 5 March to 5 March the end is the start of the 6th and passes; an end of
    // 4 March becomes the start of the 5th, equals the start and is refused.
    if (p->usesEndDate() && (end.isEmpty() || (p->usesStartDate() && end <= start)))
        return "porocilo_obdobje_napacno";
    return {};
}

void Porocilo::updateTableContent()
{
    log ("updateTableContent", "updating table content");
    repaint();
}

void Porocilo::buttonClicked (juce::Button* button)
{
    // While a child window is open, a click brings it forward and does nothing else, so the report
    // cannot be reloaded behind a print dialog.
    if (auto* child = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        vindoro::bringForward (*child);
        return;
    }
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (buttonWindows[i].get() != nullptr)
        {
            // Joined, not formatted: a caption with a Slovenian letter would empty a formatted line.
            log ("buttonClicked", "okno " + buttons[i]->getButtonText() + " je se odprto");
            return;
        }
    // A button that is not a TextButton becomes null in the cast, is not found, and ends in the
    // branch for -1.
    const int index = buttons.indexOf (dynamic_cast<juce::TextButton*> (button));
    if (index < 0)
    {
        log ("buttonClicked", "FATAL ERROR: buttons index -1");
        return;
    }
    if (buttonActions[index] == kPrepareAction)
    {
        reload();
        updateTableContent();
    }
}

void Porocilo::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (tipValue))
    {
        // Compared with the current id, because building the report again for the same choice
        // would throw away its loaded rows.
        if (const int id = (int) tipValue.getValue(); id != reportTip)
        {
            reportTip = id;
            createReport (reportTip);
        }
    }
    else if (value.refersToSameSourceAs (skladisceValue))
    {
        if (skladisceChoice != nullptr)
            setSkladisceIDN (skladisceChoice->getSkladisce(), 1);
    }
    else if (value.refersToSameSourceAs (kletValue))
    {
        if (kletChoice != nullptr)
            setKletIDN (kletChoice->getKlet(), 1);
    }
}

// Keeps the batch in the window first, then passes it to the report and empties the table, so rows
// of the former batch do not stay under the new one. clearReport() also clears the report's
// conditions; the kept copy is what reload() passes on later. The party and the article below
// follow the same steps.
void Porocilo::setSerijaIDN (SerijaRecord batch, int slot)
{
    SerijaListener::setSerijaIDN (batch, slot);
    if (auto* l = dynamic_cast<SerijaListener*> (report.get()))
        l->setSerijaIDN (getSerija(), 1);
    clearReport();
}

void Porocilo::setStrankaIDN (StrankaRecord party, int slot)
{
    StrankaListener::setStrankaIDN (party, slot);
    // The party comes from the window's slot 1, whatever `slot` was, since that is the slot
    // reload() reads too.
    if (auto* l = dynamic_cast<StrankaListener*> (report.get()))
        l->setStrankaIDN (getStranka (1), 1);
    clearReport();
}

void Porocilo::setArtikelIDN (ArtikelRecord article, int slot)
{
    ArtikelListener::setArtikelIDN (article, slot);
    if (auto* l = dynamic_cast<ArtikelListener*> (report.get()))
        l->setArtikelIDN (getArtikel(), 1);
    // Comes last: it may have to create the report, and one made here gets the article only in
    // reload().
    clearReport();
}

// Carries out a button's code. Without a report, print and export count as handled and do nothing;
// false is returned for a code that is not known here, or passed on from the action itself.
bool Porocilo::buttonAction (int code)
{
    switch (code)
    {
        case ButtonCode::cancel:
            return cancelAction();
        case ButtonCode::ok:
            return okAction();
        case ButtonCode::print:
        {
            if (report == nullptr)
                return true;
            if (! prepared)
                return refuseUnprepared();
            const bool result = printAction();
            doneFlag = false;
            return result;
        }
        case ButtonCode::exportTable:
        {
            if (report == nullptr)
                return true;
            doneFlag = false;
            if (! prepared)
                return refuseUnprepared();
            // Asked only of reports that can write several files together. Answer 0 stops without
            // exporting, 1 writes the group, and another answer goes on to the single export
            // below.
            if (report->hasGroupExport())
            {
                const int answer = askYesNoCancel (1, TRANS ("Export"), TRANS ("porocilo_exportaction_askforgroupexport"), this);
                if (answer == 0)
                    return true;
                if (answer == 1)
                {
                    log ("buttonAction", "Uporabnik je izbral groupExportAction");
                    report->groupExport();
                    return true;
                }
            }
            return report->exportAction();
        }
        default:
            break;
    }
    log ("buttonAction", "PAZI ta gumb nima nobene povezave. Preveri ce imas tipkasko napako ali naredi nov buttonAction");
    return false;
}

// Shared by print and export. It returns true because the button was dealt with, even though
// nothing was printed or written.
bool Porocilo::refuseUnprepared()
{
    doneFlag = false;
    showMessageOK (vindoro::kIconInformation, TRANS ("Porocila"), TRANS ("porocilo_ni_pripravljeno"), this);
    return true;
}

bool Porocilo::okAction()
{
    log ("okAction", "sem tukaj");
    return closeAndNotify();
}

bool Porocilo::cancelAction()
{
    return closeAndNotify();
}

bool Porocilo::printAction()
{
    if (report == nullptr)
        return true;
    // 128 has no bit in common with 15, so the sum sets both: 143 for a report with a summary, 15
    // without.
    const int flags = report->hasZbirnik() ? kReportPrintFlags + kSummaryPrintFlag : kReportPrintFlags;
    ReportPrintout::openDialog (*this, *this, *report, flags, "Porocilo", true);
    return true;
}

// Prints with settings already chosen, while the overload above only opens the dialog. False means
// that nothing could be printed; missing settings also leave their reason in `errorMessage`.
bool Porocilo::printAction (VindorPrintSettings* settings)
{
    if (report == nullptr)
    {
        log ("printAction", "ERROR: ni tabele");
        return false;
    }
    if (settings == nullptr)
    {
        errorMessage = TRANS ("Printer not OK!");
        return false;
    }
    if (auto* p = getPogoj(); p != nullptr && p->printsOwnForm())
    {
        log ("printAction", "koncno tukaj");
        const bool printed = report->printAction (settings);
        // A report that prints its own form keeps the error on itself. It is copied here after a
        // success too, which removes the text of an earlier failure.
        errorMessage = report->errorMessage;
        doneFlag = false;
        return printed;
    }

    // The whole page in the print dialog's language: the title is composed anew in it.
    return printJob (*settings, true);
}

int Porocilo::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                           int totalPages)
{
    if (report == nullptr)
    {
        log ("printReport", "ERROR: ni tabele");
        return 0;
    }
    juce::String title;
    // A report with conditions composes its title itself. For others the text of the choice list
    // is used, and an id that is not in the list leaves the title empty.
    if (auto* p = getPogoj())
        title = p->composeTitle();
    else
        for (const auto& entry : reportList())
            if (entry.id == reportTip && entry.key != nullptr)
                title = juce::translate (entry.key);

    const ReportPrintout printout { "Porocilo", title };
    return printout.print (report.get(), area, printer, settings, output, totalPages);
}

// Hears from the windows opened here. The child is tested first, and its exit value is read before
// the reference is dropped.
void Porocilo::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* child = currentChild.get(); child != nullptr && source == child)
    {
        // A printed or previewed report stays as prepared: it may be printed again or exported.
        if (child->getExitValue() != ButtonCode::cancel)
            updateTableContent();
        // From here on buttonClicked() finds no child to bring forward, and the prepare button
        // works again.
        currentChild = nullptr;
        return;
    }
    log ("changeListenerCallback", "sem tukaj");
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (buttonWindows[i].get() != nullptr && source == buttonWindows[i].get())
        {
            log ("changeListenerCallback", juce::String::formatted ("index at:%d", buttonActions[i]));
            return;
        }
    log ("changeListenerCallback", "FATAL ERROR: kwindows index -1");
}

// Saves what the constructor reads back under the same four keys, so a key changed here must be
// changed there. Without user settings nothing is saved.
void Porocilo::prepareToClose()
{
    auto* props = getUserSettings();
    if (props == nullptr)
        return;
    // The section's state as the user left it, so a closed date section stays closed.
    useCalendarValue = dateSectionOpen();
    props->setValue ("Porocilo:usecalendar", (bool) useCalendarValue.getValue());
    // Written as date and time text, which the constructor gives to setDateText() at the next
    // opening.
    props->setValue ("Porocilo:startdate", startCalendar->getDateTime().time.formatted (kStoredDateFormat));
    props->setValue ("Porocilo:enddate", endCalendar->getDateTime().time.formatted (kStoredDateFormat));
    props->setValue ("Porocilo:tip", reportTip);
}

void Porocilo::resized()
{
    log ("resized", "inside");
    auto bounds = getLocalBounds().reduced (kMargin);
    // The rows keep their width; a window made narrower takes it from the report first.
    auto left = bounds.removeFromLeft (juce::jmin (kPanelWidth, bounds.getWidth() / 2));
    bounds.removeFromLeft (kMargin);
    auto reportArea = bounds;
    // The rows take at most 70 percent of the height, 478 of 684, so that the buttons below keep
    // some room however many rows are open.
    panelBounds = left.removeFromTop (juce::jmin (panel.getTotalContentHeight(), (int) (left.getHeight() * 0.7)));
    freeArea = left;
    // Leaves two label lines above the report for the title. paintOverChildren() works out the
    // same strip backwards from `reportBounds`, so the two heights must stay equal.
    reportArea.removeFromTop (2 * labelFontHeight);
    reportBounds = reportArea;

    panel.setBounds (panelBounds);
    if (report != nullptr)
        report->setBounds (reportBounds);
    const int rowHeight = defaultRowHeight();
    // Stacked downwards in the free area, one row height and 2 pixels apart. The jmax calls keep
    // the sizes from going negative in a very small window.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (freeArea.getX() + 2, freeArea.getY() + 2 + i * (rowHeight + 2), juce::jmax (0, freeArea.getWidth() - 4),
                               juce::jmax (0, rowHeight - 2));
}

// Draws the report's title above the table, and only while it is prepared, so an emptied table
// carries no title. That is why the methods that change `prepared` also call repaint().
void Porocilo::paintOverChildren (juce::Graphics& g)
{
    auto* p = getPogoj();
    if (p == nullptr || ! prepared)
        return;
    const juce::Rectangle<int> strip (reportBounds.getX(), reportBounds.getY() - 2 * labelFontHeight, reportBounds.getWidth(),
                                      2 * labelFontHeight);
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (g.getCurrentFont().withHeight ((float) labelFontHeight));
    g.drawText (p->getNaslov(), strip, juce::Justification::centred, true);
}
