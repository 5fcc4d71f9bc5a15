/*
 * Shows issued or received documents in a table with a filter column, three totals panels, a
 * status legend and command buttons. The stored filters fill both the filter struct, which the
 * query is built from, and the Values behind the rows. A changed Value is compared with the
 * struct, and only a real difference is copied and leads to reload, which turns the struct into a
 * condition and loads the rows. Editing, inserting, deleting, paying and the command buttons go
 * through InvoiceListActions, and while a window opened from the list is still there the list
 * takes no new action. The filters are stored again when the window closes.
 */
#include "accounts/gui/PregledBazeRacun.h"

#include "accounts/DocumentKindLists.h"
#include "accounts/gui/InvoiceListActions.h"
#include "accounts/gui/InvoiceListPrintout.h"
#include "accounts/gui/RStatusColorsRacun.h"
#include "core/ChoiceTable.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "fiscal/gui/RegisterAndPremiseCheck.h"
#include "frame/BringForward.h"
#include "frame/ButtonRecord.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/StrankaButtonPropertyComponent.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/ReportPrintout.h"
#include "widgets/RTextPropertyComponent.h"
#include "widgets/RowNamesWholeLook.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
/** The table, its totals and the filter column beside it want a wide window; within the screen. */
juce::Rectangle<int> openingSize()
{
    auto screen = juce::Rectangle<int> (1600, 900);
    // JUCE gives null when there is no primary display; the assumed 1600 by 900 then opens the
    // window at 1560 by 840. A usable area of 1366 by 768 gives 1326 by 708, and a larger one
    // stops at 1600 by 900.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        screen = display->userArea;
    return { juce::jmin (1600, screen.getWidth() - 40), juce::jmin (900, screen.getHeight() - 60) };
}
} // namespace

namespace il = vindoro::InvoiceList;
using vindoro::Amount;

namespace
{
constexpr const char* kName = "PregledBazeRacun";
constexpr const char* kStoredDateFormat = "%Y-%m-%d %H:%M:%S";
// The masks are bits, and all is buyers and suppliers together: 8 + 4 = 12.
constexpr int kPartyMaskAll = 12, kPartyMaskBuyers = 8, kPartyMaskSuppliers = 4;
// These are positions in the filter panel, so they must follow the order in which buildFilterPanel
// adds its sections. Section 0 needs no constant because its open state is not asked for.
constexpr int kCalendarSection = 1, kCountrySection = 2, kPartySection = 3, kDueSection = 4;
// Around the legend, in its place beside the filters or below the list.
constexpr int kLegendMargin = 8;
// The list rows that stay in view above a legend placed below the list.
constexpr int kListRowsKept = 4;

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("PregledBazeRacun::") + method, message);
}

// Keys composed from a prefix stay literal here so the language-file check finds them.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("izdaniracuni_id"); TRANS ("izdaniracuni_oznakapp"); TRANS ("izdaniracuni_Blagajna"); TRANS ("izdaniracuni_Leto");
    TRANS ("izdaniracuni_Zaporedna"); TRANS ("izdaniracuni_oznaka"); TRANS ("izdaniracuni_Dobavnica");
    TRANS ("izdaniracuni_narocilnica"); TRANS ("izdaniracuni_Datum"); TRANS ("izdaniracuni_DatumOpr");
    TRANS ("izdaniracuni_Rok"); TRANS ("izdaniracuni_datumprejeto"); TRANS ("izdaniracuni_Avtor");
    TRANS ("izdaniracuni_Kupec"); TRANS ("izdaniracuni_Naslov"); TRANS ("izdaniracuni_Dostava");
    TRANS ("izdaniracuni_Placilo"); TRANS ("izdaniracuni_Popust"); TRANS ("izdaniracuni_DDV"); TRANS ("izdaniracuni_Znesek");
    TRANS ("izdaniracuni_Skupaj"); TRANS ("izdaniracuni_Placano"); TRANS ("izdaniracuni_DatumPlacila");
    TRANS ("izdaniracuni_sklic"); TRANS ("izdaniracuni_kopija");
    TRANS ("prejetiracuni_id"); TRANS ("prejetiracuni_oznakapp"); TRANS ("prejetiracuni_Blagajna"); TRANS ("prejetiracuni_Leto");
    TRANS ("prejetiracuni_Zaporedna"); TRANS ("prejetiracuni_oznaka"); TRANS ("prejetiracuni_Dobavnica");
    TRANS ("prejetiracuni_narocilnica"); TRANS ("prejetiracuni_Datum"); TRANS ("prejetiracuni_DatumOpr");
    TRANS ("prejetiracuni_Rok"); TRANS ("prejetiracuni_datumprejeto"); TRANS ("prejetiracuni_Avtor");
    TRANS ("prejetiracuni_Kupec"); TRANS ("prejetiracuni_Naslov"); TRANS ("prejetiracuni_Dostava");
    TRANS ("prejetiracuni_Placilo"); TRANS ("prejetiracuni_Popust"); TRANS ("prejetiracuni_DDV"); TRANS ("prejetiracuni_Znesek");
    TRANS ("prejetiracuni_Skupaj"); TRANS ("prejetiracuni_Placano"); TRANS ("prejetiracuni_DatumPlacila");
    TRANS ("prejetiracuni_sklic"); TRANS ("prejetiracuni_kopija");
    TRANS ("racunpregled_iskalnik"); TRANS ("racunpregled_drzava"); TRANS ("racunpregled_trg");
    TRANS ("racunpregled_stranka"); TRANS ("racunpregled_rokplacila"); TRANS ("racunpregled_kupec");
    TRANS ("racunpregled_dobavitelj"); TRANS ("racunpregled_domac"); TRANS ("racunpregled_eu"); TRANS ("racunpregled_izvoz");
}

// Both lists have the same columns, types and widths; only the prefix differs.
TableColumnSpec makeSpec (const char* prefix)
{
    // The register form takes terminated lists; they live as long as the column table that copies them.
    std::vector<const char*> shown, hidden (il::hiddenColumns());
    std::vector<int> types, widths;
    for (const auto& c : il::shownColumns())
    {
        shown.push_back (c.name);
        types.push_back (c.type);
        widths.push_back (c.width);
    }
    // Name, type and width of a column share one index, so the three lists are closed together,
    // after the loop. The hidden columns have names only and get just the null.
    shown.push_back (nullptr);
    hidden.push_back (nullptr);
    types.push_back (0);
    widths.push_back (0);
    return TableColumnSpec (prefix, hidden.data(), shown.data(), types.data(), widths.data());
}

// Gives an empty text when there is no calendar.
juce::String storedDate (CalendarButtonPropertyComponent* calendar)
{
    return calendar != nullptr ? calendar->getDateTime().time.formatted (kStoredDateFormat) : juce::String();
}
} // namespace

// The local static is built on the first call and lives until the program ends, so the reference
// stays valid for every window that uses it.
const TableColumnSpec& PregledBazeRacun::issuedSpec()
{
    static const TableColumnSpec spec = makeSpec (il::kIssuedPrefix);
    return spec;
}

const TableColumnSpec& PregledBazeRacun::receivedSpec()
{
    static const TableColumnSpec spec = makeSpec (il::kReceivedPrefix);
    return spec;
}

// The part shared by the other two constructors. The base class starts on a condition that matches
// no row, and the base mode uses the issued columns. The legend, the listening and the size are
// left to the delegating constructors, because the command buttons have to be added in between.
PregledBazeRacun::PregledBazeRacun (bool isIssued, il::Mode listMode)
    : PregledBaze (il::selectText() + " WHERE 0", false, listMode == il::Mode::received ? receivedSpec() : issuedSpec()),
      StrankaListener (1),
      izdani (isIssued),
      mode (listMode),
      filterPanel (this)
{
    log ("PregledBazeRacun", "entering");
    setName (kName);
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix (kName);
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", 1);
    settings.setValue ("papersize", 0);

    auto& header = getTable().getHeader();
    for (int id : il::initiallyHiddenColumnIds())
        header.setColumnVisible (id, false);
    headerWatch = std::make_unique<HeaderWatch> (*this);
    bookingWatch = std::make_unique<BookingWatch> (*this);
    header.setStretchToFitActive (true);
    searchColumn = "oznaka";

    buildFilterPanel (listMode);
    buildTotalsPanels();
    addAndMakeVisible (openPanel);
    addAndMakeVisible (intimePanel);
    addAndMakeVisible (paidPanel);
    addAndMakeVisible (filterPanel);
    // The panels only point to this look and do not own it, which is why the destructor takes it
    // off them again.
    rowNamesWhole = std::make_unique<RowNamesWholeLook> (2.0f / 3.0f);
    for (auto* panel : { &filterPanel, &openPanel, &intimePanel, &paidPanel })
        panel->setLookAndFeel (rowNamesWhole.get());
}

// The base list gets no command buttons and reads nothing here: it stays on the empty query until
// something calls reload.
PregledBazeRacun::PregledBazeRacun() : PregledBazeRacun (true, il::Mode::base)
{
    createStatusLegend();
    listenToFilters();
    setSize (openingSize().getWidth(), openingSize().getHeight());
    log ("PregledBazeRacun", "exiting");
}

// The delegated constructor has already built the filter panel and the calendars, which reload
// reads. The buttons come before the legend, since setLegend lays the window out and counts them.
PregledBazeRacun::PregledBazeRacun (bool isIssued)
    : PregledBazeRacun (isIssued, isIssued ? il::Mode::issued : il::Mode::received)
{
    if (izdani)
    {
        addCommandButton (TRANS ("IsciRacun"), isciRacun);
        addCommandButton (TRANS ("SignRacun"), signRacun);
        addCommandButton (TRANS ("PayRacun"), payRacun);
        addCommandButton (TRANS ("BankTransfer"), bankTransfer);
        addCommandButton (TRANS ("Opomin"), opomin);
        addCommandButton (TRANS ("CashReport"), cashReport);
        addCommandButton (TRANS ("AllReport"), allReport);
    }
    else
    {
        addCommandButton (TRANS ("IsciRacun"), isciRacun);
        addCommandButton (TRANS ("PayRacun"), payRacun);
        addCommandButton (TRANS ("BankTransfer"), bankTransfer);
    }
    createStatusLegend();
    // When no register or premise is set, this returns without reading, and the window opens with
    // an empty list.
    reload();
    listenToFilters();
    setSize (openingSize().getWidth(), openingSize().getHeight());
    log ("PregledBazeRacun", "exiting");
}

PregledBazeRacun::~PregledBazeRacun()
{
    // JUCE asserts when a LookAndFeel is deleted while a component still uses it, so the panels
    // let go of it before the members are destroyed.
    for (auto* panel : { &filterPanel, &openPanel, &intimePanel, &paidPanel })
        panel->setLookAndFeel (nullptr);
    // The same eight Values as in listenToFilters; one added there has to be added here too.
    for (auto* v : { &tipValue, &letoValue, &oznakaValue, &drzavaValue, &trgValue, &rokValue, &startValue, &endValue })
        v->removeListener (this);
    // Both watches were made with a reference to this window, so they go while it is still whole.
    bookingWatch.reset();
    headerWatch.reset();
    legend.reset();
    commandButtons.clear();
}

// Writes the same stored filters to the filter struct and to the Values, so the two start out
// equal and valueChanged finds no difference to act on. Without user settings the defaults of
// StoredFilters are used.
void PregledBazeRacun::buildFilterPanel (il::Mode listMode)
{
    auto* props = getUserSettings();
    const auto stored = props != nullptr ? il::StoredFilters::load (*props, listMode) : il::StoredFilters {};

    filter.tip = stored.tip;
    // -1 stands for no year, also when the stored text cannot be read as one.
    filter.leto = il::yearFromText (stored.leto).value_or (-1);
    // Trimmed as in valueChanged; otherwise a stored label with a space at its end would look
    // changed.
    filter.oznaka = stored.oznaka.trim();
    filter.useCalendar = stored.useCalendar;
    filter.drzava = stored.drzava;
    filter.trg = stored.trg;
    filter.useCountry = stored.useCountry;
    filter.useParty = stored.useParty;
    filter.dueDays = stored.dueDays;
    filter.useDue = stored.useDue;

    // Section 0: kind, year, label.
    tipValue = stored.tip;
    letoValue = stored.leto;
    oznakaValue = stored.oznaka;
    ChoiceTable kinds;
    if (listMode == il::Mode::base)
        makeAllRacunTipChoices (kinds);
    else if (listMode == il::Mode::issued)
        makeRacunTipFilterChoices (kinds);
    else
        makePRacunTipFilterChoices (kinds);
    // Kept in a member so that setTipPrenosnica can lock it later.
    tipChoice = new VindorChoicePropertyComponent (tipValue, TRANS ("invoicetype"), kinds.texts, kinds.codes);
    filterPanel.addSection (TRANS ("racunpregled_iskalnik"),
                            { tipChoice, new VindorTextPropertyComponent (letoValue, TRANS ("Letnik"), 200, false),
                              new VindorTextPropertyComponent (oznakaValue, TRANS ("izdaniracuni_oznaka"), 200, false) },
                            true);

    // Section 1: the VAT-date period.
    useCalendarValue = stored.useCalendar;
    startCalendar = new CalendarButtonPropertyComponent (TRANS ("Start date"), this, 1);
    startCalendar->setDateText (stored.startDate);
    log ("PregledBazeRacun", juce::String::formatted ("nalagam startdate:%s edit is %s", stored.startDate.toRawUTF8(), "disabled"));
    log ("PregledBazeRacun", "nalozeno startdate:" + startCalendar->getDateTime().toString());
    endCalendar = new CalendarButtonPropertyComponent (TRANS ("End date"), this, 2);
    endCalendar->setDateText (stored.endDate);
    // Read back from the calendars instead of parsed from the stored text, so the filter holds
    // exactly the dates the rows show.
    filter.start = startCalendar->getDateTime().time;
    filter.end = endCalendar->getDateTime().time;
    // An open section is a filter in use: the stored flag opens it here, and reload asks the panel
    // for it again.
    filterPanel.addSection (TRANS ("usecalendar"), { startCalendar, endCalendar }, stored.useCalendar);

    // Section 2: country and market.
    drzavaValue = stored.drzava;
    trgValue = stored.trg;
    useDrzavaValue = stored.useCountry;
    juce::Array<juce::PropertyComponent*> countryRows;
    {
        // When the query fails or finds no countries, the country row is left out and the section
        // holds the market row alone.
        SQLtoXml countries;
        if (countries.sqlQuery ("SELECT id, ime FROM drzava ORDER BY ime") != nullptr && countries.getNumRows() > 0
            && countries.getData() != nullptr)
        {
            // Texts and values are matched by position. Both start with the undetermined choice,
            // whose value is 0, and each country adds one entry to both.
            juce::StringArray texts { TRANS ("racunpregled_nidoloceno") };
            juce::Array<juce::var> values { 0 };
            for (auto* row : countries.getData()->getChildIterator())
            {
                texts.add (row->getStringAttribute ("ime"));
                values.add (row->getIntAttribute ("id"));
            }
            countryRows.add (new VindorChoicePropertyComponent (drzavaValue, TRANS ("stranka_Drzava"), texts, values));
        }
    }
    // The values are not the positions: the fourth choice, export, carries 4 and not 3.
    countryRows.add (new VindorChoicePropertyComponent (
        trgValue, TRANS ("racunpregled_trg"),
        { TRANS ("racunpregled_nidoloceno"), TRANS ("racunpregled_domac"), TRANS ("racunpregled_eu"), TRANS ("racunpregled_izvoz") },
        { 0, 1, 2, 4 }));
    filterPanel.addSection (TRANS ("racunpregled_drzava"), countryRows, stored.useCountry);

    // Section 3: the party.
    useStrankaValue = stored.useParty;
    // The base list offers buyers and suppliers (12), the issued list buyers (8), the received
    // list suppliers (4).
    const int mask = listMode == il::Mode::base ? kPartyMaskAll : listMode == il::Mode::issued ? kPartyMaskBuyers : kPartyMaskSuppliers;
    strankaButton = new StrankaButtonPropertyComponent (
        mask, TRANS ("racunpregled_nidoloceno"),
        listMode == il::Mode::received ? TRANS ("racunpregled_dobavitelj") : TRANS ("racunpregled_kupec"), this);
    {
        // Its own query object: the browser's rows must stay the list's.
        SQLtoXml partyQuery;
        party = getStrankaDetails (&partyQuery, stored.partyId);
    }
    // The stored default (1, nobody) shows the picker's caption.
    if (party.id < 0)
        party.id = stored.partyId;
    else
        strankaButton->setStranka (party);
    // This is the found party's id or, when none was found, the stored one. A stored 1 that finds
    // nobody therefore stays 1 here and is saved as 1 on closing.
    filter.partyId = party.id;
    filterPanel.addSection (TRANS ("racunpregled_stranka"), { strankaButton }, stored.useParty);

    // Section 4: days past due.
    rokValue = stored.dueDays;
    useRokValue = stored.useDue;
    filterPanel.addSection (TRANS ("racunpregled_rokplacila"),
                            { new VindorTextPropertyComponent (rokValue, TRANS ("racunpregled_rokplacila"), 200, false) },
                            stored.useDue);
}

// Each panel shows two neighbouring entries of totals, the net sum and then the VAT: open at 0 and
// 1, in time at 2 and 3, paid at 4 and 5. showTotals writes by the same positions, so a change to
// one needs the other changed too.
void PregledBazeRacun::buildTotalsPanels()
{
    struct Group
    {
        VindorPropertyPanel& panel;
        const char* title;
        int index;
    };
    for (const auto& g : { Group { openPanel, "OpenTotal", 0 }, Group { paidPanel, "PaidTotal", 4 },
                           Group { intimePanel, "IntimeTotal", 2 } })
    {
        g.panel.addSection (juce::translate (g.title),
                            { new RTextPropertyComponent (totals[g.index], TRANS ("Total")),
                              new RTextPropertyComponent (totals[g.index + 1], TRANS ("Vat")) },
                            true);
    }
    // Until rows are summed, the panels show a default amount instead of empty fields.
    for (auto& t : totals)
        t = Amount().toText();
}

// The two date Values are tied to the calendars' own value objects, so a date picked there reaches
// valueChanged, which tells the Values apart by their source.
void PregledBazeRacun::listenToFilters()
{
    startValue.referTo (startCalendar->getValueObject());
    endValue.referTo (endCalendar->getValueObject());
    for (auto* v : { &tipValue, &letoValue, &oznakaValue, &drzavaValue, &trgValue, &rokValue, &startValue, &endValue })
        v->addListener (this);
}

// Button, code and side window share one index in three lists. getSideWindow goes from a code to
// its window by that index, so an entry must be added to all three or to none.
void PregledBazeRacun::addCommandButton (const juce::String& label, int code)
{
    auto* button = commandButtons.add (new juce::TextButton (label));
    commandCodes.add (code);
    sideWindows.add (KWindowRef());
    button->addListener (this);
    addAndMakeVisible (button);
}

juce::Component* PregledBazeRacun::createStatusLegend()
{
    setLegend (std::make_unique<RStatusColorsRacun>());
    return legend.get();
}

// Takes ownership of the new legend. The old one leaves the window before the assignment deletes
// it. Null is allowed and leaves the list without a legend; resized then shares out the room again
// in either case.
void PregledBazeRacun::setLegend (std::unique_ptr<juce::Component> newLegend)
{
    if (legend != nullptr)
        removeChildComponent (legend.get());
    legend = std::move (newLegend);
    if (legend != nullptr)
        addAndMakeVisible (*legend);
    resized();
}

// Fixes the list to transfer notes and locks the choice. The filter is set along with the Value,
// so the Value's later message finds no difference and reads nothing: the caller has to reload.
void PregledBazeRacun::setTipPrenosnica()
{
    filter.tip = kTransferNote;
    tipValue = kTransferNote;
    if (tipChoice != nullptr)
        tipChoice->setEnabled (false);
}

// Collects what the Value messages do not bring (the open sections, the two dates and the party),
// builds the condition and loads the rows. A call during a load is only noted in reloadWhenLoaded.
void PregledBazeRacun::reload()
{
    if (loading)
    {
        // A filter's change told while the rows are being read: read again once they are in.
        reloadWhenLoaded = true;
        return;
    }
    auto* props = getUserSettings();
    // Without settings both ids are 0. If the check fails, nothing is read and the table keeps the
    // rows it has.
    const int registerId = props != nullptr ? props->getIntValue ("blagajnaid", 0) : 0;
    const int premiseId = props != nullptr ? props->getIntValue ("oznakapp.id", 0) : 0;
    if (! checkRegisterAndPremise (registerId, premiseId, this, this))
    {
        log ("reload", "WARNING: ni dolocenega poslovnega prostora ali blagajne");
        return;
    }

    // Only the open state is taken here. A closed section keeps its values, so they are still
    // there when it is opened again.
    filter.useCalendar = filterPanel.isSectionOpen (kCalendarSection);
    filter.useCountry = filterPanel.isSectionOpen (kCountrySection);
    filter.useParty = filterPanel.isSectionOpen (kPartySection);
    filter.useDue = filterPanel.isSectionOpen (kDueSection);
    filter.start = startCalendar->getDateTime().time;
    filter.end = endCalendar->getDateTime().time;
    filter.partyId = party.id;

    const auto where = il::buildWhere (filter);
    if (where.usedCalendar)
    {
        // The period has replaced the year, so the year is cleared in the filter as well as in its
        // field. If only the field were emptied, its message would differ from the filter and
        // start another read.
        filter.leto = -1;
        letoValue = juce::String();
        useCalendarValue = true;
    }
    else if (filter.leto != -1)
    {
        useCalendarValue = false;
    }
    // Without a condition the rows stay as they are.
    if (! where.tail.has_value())
        return;

    load (*where.tail, where.acrossYears);
}

// Repeats the last condition and does not look at the filters, so a change that reload has not yet
// taken up is not applied here.
void PregledBazeRacun::reloadData()
{
    // As the browser reloads, with each document's amounts written before the rows are sorted,
    // summed or shown; before the first reload, the list's empty first query.
    load (lastTail.isNotEmpty() ? lastTail : juce::String (" WHERE 0"), lastAcrossYears);
}

void PregledBazeRacun::recalculateTotal()
{
    showTotals (il::Totals::ofRows (getData(), juce::Time::getCurrentTime()));
}

void PregledBazeRacun::showTotals (const il::Totals& sums)
{
    totals[0] = sums.openNet.toText();
    totals[1] = sums.openVat.toText();
    totals[2] = sums.intimeNet.toText();
    totals[3] = sums.intimeVat.toText();
    totals[4] = sums.paidNet.toText();
    totals[5] = sums.paidVat.toText();
}

// Sums first, so the totals and the rows drawn next come from the same data.
void PregledBazeRacun::updateTableContent()
{
    log ("updateTableContent", "tukaj");
    recalculateTotal();
    getTable().updateContent();
    repaint();
}

namespace
{
/** Where the list's parts go in the room inside its margins. */
struct ListPlaces
{
    // The side rectangle is what the filters leave of the side column, for the buttons and perhaps
    // the legend. An empty legend rectangle means there was no room for it.
    juce::Rectangle<int> filters, table, openTotals, intimeTotals, paidTotals, side, legend;
};
} // namespace

// Works out all places first and sets bounds only once a layout is chosen: the one with the legend
// in the side column, or, where it would not be readable there, the one with the legend below the
// list.
void PregledBazeRacun::resized()
{
    auto area = getLocalBounds().reduced (8);
    area.setSize (juce::jmax (0, getWidth() - 16), juce::jmax (0, getHeight() - 16));
    const int h = area.getHeight();
    const int r = defaultRowHeight();
    auto* colours = dynamic_cast<RStatusColors*> (legend.get());
    const int buttonsHeight = commandButtons.size() * (r + 2);

    // The legend keeps the height it reads in below the buttons where the side column has it, the
    // filters scrolling in what is left, but never in fewer than a few rows. Where the side column
    // has not (a laptop's screen), the legend stands below the list in as many columns as the
    // list's width holds, and the filters have the side column.
    auto place = [&] (bool legendInSide)
    {
        ListPlaces p;
        auto room = area;
        // Measured at the side column's width without a scroll bar. The bar makes the column
        // wider, so this is its narrowest case.
        const int legendNeeds = legendInSide && colours != nullptr ? colours->readableHeight (room.getWidth() / 4 - 2 * kLegendMargin) + 2 * kLegendMargin : 0;
        const int panelWanted = juce::jmin (filterPanel.getTotalContentHeight(), (int) (0.7 * h));
        const int panelSpare = h - buttonsHeight - legendNeeds;
        // With h 884, seven buttons in rows of 24 (182) and a legend needing 200, 502 is spare:
        // filters wanting 560 get 502 and scroll. With h 300 the spare room is -82, and the
        // filters get four rows, 96.
        const int panelHeight = juce::jmax (juce::jmin (panelWanted, panelSpare), juce::jmin (panelWanted, 4 * r));
        // Filters that scroll lend their scroll bar's width from the table, not from their rows' names.
        const int scrollBar = panelHeight < filterPanel.getTotalContentHeight() ? getLookAndFeel().getDefaultScrollbarWidth() : 0;

        // The side column holds "Vrsta dokumenta" beside its choice and "Zaključek vseh blagajn":
        // a quarter of the width, not a fifth.
        auto tableColumn = room.removeFromRight (juce::jmax (0, (int) (0.75 * room.getWidth()) - scrollBar));
        p.side = room;
        tableColumn.removeFromLeft (juce::jmin (8, tableColumn.getWidth()));
        p.filters = p.side.removeFromTop (panelHeight);

        const int w = tableColumn.getWidth();
        // At most half the height goes to the totals. With w 1180 the right part is 778, split
        // into 389 for in time and 389 for paid, and open keeps the 402 on the left.
        auto strip = tableColumn.removeFromBottom (juce::jmin (openPanel.getTotalContentHeight(), (int) (0.5 * h)));
        auto right = strip.removeFromRight ((int) (0.66 * w));
        p.intimeTotals = right.removeFromLeft ((int) (0.33 * w));
        p.paidTotals = right;
        p.openTotals = strip;

        if (legendInSide)
        {
            auto below = p.side.withTrimmedTop (juce::jmin (p.side.getHeight(), buttonsHeight));
            // The margin is held to half the room, so a very small rectangle shrinks to nothing
            // and not past it.
            p.legend = below.reduced (juce::jmin (kLegendMargin, below.getWidth() / 2), juce::jmin (kLegendMargin, below.getHeight() / 2));
        }
        else if (colours != nullptr)
        {
            // Only where the list keeps a few of its rows in view above it.
            const int below = colours->readableHeight (w - 2 * kLegendMargin) + 2 * kLegendMargin;
            // With rows of 24 and a header of 28, at least 4 * 24 + 28 = 124 must remain for the
            // table. Otherwise the legend's rectangle stays empty and the legend is hidden below.
            if (tableColumn.getHeight() - below >= kListRowsKept * getTable().getRowHeight() + getTable().getHeaderHeight())
                p.legend = tableColumn.removeFromBottom (below).reduced (kLegendMargin);
        }
        p.table = tableColumn;
        return p;
    };
    // A legend that is not an RStatusColors cannot be measured and counts as readable, so it stays
    // in the side column.
    const auto readable = [colours] (juce::Rectangle<int> room)
    {
        return colours == nullptr || (! colours->getEntries().empty() && ! room.isEmpty() && room.getHeight() >= colours->readableHeight (room.getWidth()));
    };
    auto places = place (true);
    if (! readable (places.legend))
        places = place (false);

    filterPanel.setBounds (places.filters);
    openPanel.setBounds (places.openTotals);
    intimePanel.setBounds (places.intimeTotals);
    paidPanel.setBounds (places.paidTotals);
    getTable().setBounds (places.table);
    // Each button takes r + 2, the same step as in buttonsHeight. With r 24 the seventh starts at
    // 2 + 6 * 26 = 158 and ends at 180, within the 182 reserved.
    for (int k = 0; k < commandButtons.size(); ++k)
        commandButtons[k]->setBounds (places.side.getX() + 2, places.side.getY() + 2 + k * (r + 2), juce::jmax (0, places.side.getWidth() - 4),
                                      juce::jmax (0, r - 2));
    if (legend != nullptr)
    {
        legend->setBounds (places.legend);
        // Shown only where every caption reads whole with its colour beside it, under its title.
        legend->setVisible (readable (places.legend));
    }
}

// The status colour is laid over the selection with its own alpha, so the blue shows through only
// as far as that colour is transparent. A row without data is coloured as status 0 with no due
// date.
void PregledBazeRacun::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colours::lightblue);
    const auto* item = rowAt (row);
    const auto colour = item != nullptr ? il::rowColour (item->getIntAttribute ("status"), item->getStringAttribute ("Rok"),
                                                        juce::Time::getCurrentTime())
                                        : il::rowColour (0, {}, juce::Time::getCurrentTime());
    g.setColour (colour.colour.withAlpha (colour.alpha));
    g.fillRect (g.getClipBounds());
}

// Runs the action behind a code. True means the press was dealt with, as it is when the list is
// busy; a code without a case gives false.
bool PregledBazeRacun::buttonAction (int code)
{
    if (isBusy())
    {
        // The list waits for the window it opened; a press shows that window rather than nothing.
        bringBusyWindowForward();
        return true;
    }
    log ("buttonAction", "inside PregledBaze");
    // These actions leave the list open, so doneFlag is cleared after them whatever they returned;
    // only ok and cancel are meant to leave it set.
    auto keepOpen = [this] (bool result)
    {
        doneFlag = false;
        return result;
    };
    switch (code)
    {
        case ButtonCode::cancel:
            return cancelAction();
        case ButtonCode::ok:
            return okAction();
        case ButtonCode::cancelAsk:
            // The qualified name calls the base class's version directly, past any override.
            return PregledBaze::cancelActionAsk();
        case ButtonCode::edit:
            return keepOpen (editAction());
        case ButtonCode::remove:
            return keepOpen (deleteAction());
        case ButtonCode::insert:
            return keepOpen (insertAction());
        case ButtonCode::print:
            return keepOpen (printAction());
        default:
            break;
    }
    log ("buttonAction", "PAZI ta gumb nima nobene povezave. Preveri ce imas tipkasko napako ali naredi nov buttnAction");
    return false;
}

// The flag is set before the listener is told, so the listener already finds it set when it is
// called.
bool PregledBazeRacun::okAction()
{
    log ("okAction", "sem tukaj");
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

// The list is busy while the child window or any command's side window exists. A reference that
// gives null counts as closed.
bool PregledBazeRacun::isBusy() const
{
    if (currentChild.get() != nullptr)
        return true;
    for (const auto& side : sideWindows)
        if (side.get() != nullptr)
            return true;
    return false;
}

// The child window comes first, then the first open side window in the order of the buttons.
void PregledBazeRacun::bringBusyWindowForward()
{
    KWindow* open = currentChild.get();
    for (int i = 0; i < sideWindows.size() && open == nullptr; ++i)
        open = sideWindows[i].get();
    if (auto* window = dynamic_cast<juce::Component*> (open))
        vindoro::bringForward (*window);
}

// Null both for a code this list has no button for and for a window that is not open.
KWindow* PregledBazeRacun::getSideWindow (int code) const
{
    const int index = commandCodes.indexOf (code);
    return index >= 0 ? sideWindows[index].get() : nullptr;
}

// The InvoiceListActions object lives for this one call, here and in the methods below, so
// whatever must outlast the call has to be kept in this window.
void PregledBazeRacun::openDocument (VindorWindowAction* content)
{
    InvoiceListActions (*this).openDocument (content);
}

bool PregledBazeRacun::editAction()
{
    return InvoiceListActions (*this).edit();
}

bool PregledBazeRacun::insertAction()
{
    return InvoiceListActions (*this).insert();
}

bool PregledBazeRacun::deleteAction()
{
    return InvoiceListActions (*this).remove();
}

KWindow* PregledBazeRacun::payAction()
{
    return InvoiceListActions (*this).pay();
}

// JUCE reports a double click as a first click and then a second, so the row has been through the
// single-click branch before its document is opened. A click while the list is busy is dropped
// before it can move the selection.
void PregledBazeRacun::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    if (isBusy())
        return;
    clickCell (row, columnId, event);
    // Null for a row that has no data behind it; nothing is selected then.
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    if (event.getNumberOfClicks() >= 2)
    {
        // The document opened is the one clicked, whatever else the table had selected.
        getTable().selectRow (row);
        selectedRow = element;
        setReferencedRow ("id", element->getStringAttribute ("id"));
        editAction();
    }
    else
    {
        // A click on the selected document keeps it selected.
        selectedRow = element;
        setReferencedRow ("id", element->getStringAttribute ("id"));
    }
}

void PregledBazeRacun::returnKeyPressed (int)
{
    // The key is only logged; it does not open the selected document.
    log ("returnKeyPressed", "return key pressed");
}

juce::Component* PregledBazeRacun::refreshComponentForCell (int, int, bool, juce::Component* existing)
{
    // No cell of these lists holds a component; one left from before goes.
    delete existing;
    return nullptr;
}

bool PregledBazeRacun::cancelAction()
{
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

// True is returned as soon as the dialog call comes back, so it does not say that anything was
// printed.
bool PregledBazeRacun::printAction()
{
    ReportPrintout::openDialog (*this, *this, *this, kPrintFlags, "PregledBazeRacun", true, "pregled");
    return true;
}

int PregledBazeRacun::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings,
                                   myPrint* output, int totalPages)
{
    return InvoiceListPrintout (*this, printer, settings).report (area, output, totalPages);
}

void PregledBazeRacun::prepareToClose()
{
    auto* props = getUserSettings();
    if (props == nullptr)
        return;
    // The base list is stored under the issued mode; only the received list has a different one.
    currentFilters().save (*props, getName(), mode == il::Mode::received ? il::Mode::received : il::Mode::issued);
}

// Mostly taken from the panel and its Values, so that the window reopens as it was left. The year
// is saved as its text, because the filter's number would turn an empty field into -1.
il::StoredFilters PregledBazeRacun::currentFilters() const
{
    il::StoredFilters f;
    f.useCalendar = filterPanel.isSectionOpen (kCalendarSection);
    f.useCountry = filterPanel.isSectionOpen (kCountrySection);
    f.useParty = filterPanel.isSectionOpen (kPartySection);
    f.useDue = filterPanel.isSectionOpen (kDueSection);
    f.trg = (int) trgValue.getValue();
    f.drzava = (int) drzavaValue.getValue();
    f.dueDays = rokValue.toString();
    f.partyId = party.id;
    f.startDate = storedDate (startCalendar);
    f.endDate = storedDate (endCalendar);
    f.oznaka = oznakaValue.toString();
    f.tip = filter.tip;
    f.leto = letoValue.toString();
    return f;
}

void PregledBazeRacun::buttonClicked (juce::Button* button)
{
    InvoiceListActions (*this).runCommand (button);
}

// Each branch compares what the row holds with the filter and reloads only on a difference. The
// filter is updated before reload, so the change is not lost when reload has to wait for a running
// load.
void PregledBazeRacun::valueChanged (juce::Value& value)
{
    // A Value tells its listeners later; a change that brings back what the filter holds (the
    // values set while the window was built, the year emptied by the period) reloads nothing.
    if (value.refersToSameSourceAs (tipValue))
    {
        const int kind = (int) tipValue.getValue();
        if (kind != filter.tip)
        {
            filter.tip = kind;
            reload();
        }
    }
    else if (value.refersToSameSourceAs (letoValue))
    {
        const auto text = letoValue.toString();
        const auto year = il::yearFromText (text);
        // The filter keeps its former year and the rows stay; the refused text remains in the
        // field.
        if (! year.has_value())
        {
            showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), TRANS ("Vrednost za letnik naj bo med 0 in 2500"), this);
            return;
        }
        if (*year != filter.leto)
        {
            filter.leto = *year;
            reload();
        }
    }
    else if (value.refersToSameSourceAs (oznakaValue))
    {
        const auto text = oznakaValue.toString().trim();
        // Spaces around the label do not count: changing A12 to A12 with a space after it reads
        // nothing.
        if (text != filter.oznaka)
        {
            filter.oznaka = text;
            reload();
        }
    }
    else if (value.refersToSameSourceAs (drzavaValue) || value.refersToSameSourceAs (trgValue)
             || value.refersToSameSourceAs (rokValue))
    {
        // All three are compared together. When two change at once, the first message takes both
        // over and the second finds nothing new, so the rows are read once.
        const int drzava = (int) drzavaValue.getValue(), trg = (int) trgValue.getValue();
        const auto due = rokValue.toString();
        if (drzava != filter.drzava || trg != filter.trg || due != filter.dueDays)
        {
            filter.drzava = drzava;
            filter.trg = trg;
            filter.dueDays = due;
            reload();
        }
    }
    else if (value.refersToSameSourceAs (startValue) || value.refersToSameSourceAs (endValue))
    {
        const auto start = startCalendar->getDateTime().time, end = endCalendar->getDateTime().time;
        // Only the day matters: moving from 9:00 to 17:00 on the same day reads nothing. The new
        // dates are not stored here, because reload takes them from the calendars itself.
        if (il::dayStart (start) != il::dayStart (filter.start) || il::dayStart (end) != il::dayStart (filter.end))
            reload();
    }
}

void PregledBazeRacun::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A broadcaster that is not a KWindow is ignored.
    if (auto* window = dynamic_cast<KWindow*> (source))
        InvoiceListActions (*this).windowReported (*window);
}

void PregledBazeRacun::setStrankaIDN (StrankaRecord picked, int slot)
{
    // The base class files the pick under its slot first, and the next line reads it back from
    // there. reload then copies the party's id into the filter.
    StrankaListener::setStrankaIDN (picked, slot);
    party = getStranka (slot);
    reload();
}

namespace vindoro
{
// The flag passed to the window picks the list: true gives the issued documents with their seven
// commands, false, as in the next function, the received ones with three.
KWindow* launchIssuedInvoiceList (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new PregledBazeRacun (true), opener, openerSetup);
}

KWindow* launchReceivedInvoiceList (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new PregledBazeRacun (false), opener, openerSetup);
}
} // namespace vindoro
