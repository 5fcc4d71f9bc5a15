/*
 * Moves the period chosen in the side panel into one report and has that report listed, printed or
 * refreshed after an import. The calendars' dates reach the report as conditions in reload, which
 * then makes it read its data; the prepare button, an import, a replaced report and a closed child
 * window all go through there. createReport is the one place a report is made, and it first runs
 * before the calendars exist, so what it calls must bear null calendars. Settings read by the
 * constructor are written back by prepareToClose under the same keys.
 */
#include "bank/gui/BankaManager.h"

#include "bank/gui/BIzpisek.h"
#include "bank/gui/BankaProgressThread.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "frame/ButtonRecord.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "print/PorociloPogoj.h"
#include "print/VindorPrintSettings.h"
#include "print/myPrint.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/DatabaseFileChooser.h"
#include "widgets/PregledBaze.h"
#include "widgets/ReportPrintout.h"
#include "widgets/RowNamesWholeLook.h"
#include "widgets/VindorChoicePropertyComponent.h"

namespace
{
constexpr const char* kStoredDateFormat = "%Y-%m-%d %H:%M:%S";
constexpr int kMargin = 8;

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("BankaManager::") + method, message);
}

// Null both for no report and for a report that takes no conditions, so callers test the result
// alone. The two classes are unrelated bases of the report, which is why the cast has to be
// dynamic.
PorociloPogoj* pogojOf (PregledBaze* report) { return dynamic_cast<PorociloPogoj*> (report); }
} // namespace

ChoiceTable BankaManager::makeBankaPorociloChoices()
{
    ChoiceTable kinds;
    // The code 0 is the kind createReport compares with; a new kind needs a row here and a branch
    // there.
    kinds.add (TRANS ("bizpisek_porocilo"), 0);
    return kinds;
}

BankaManager::BankaManager()
{
    log ("BankaManager", "entering");
    {
        // The label exists only to ask the look for its font. The height is cut to whole pixels
        // and later sizes the title band in both resized and paintOverChildren.
        juce::Label scratch;
        fontHeight = (int) getLookAndFeel().getLabelFont (scratch).getHeight();
    }
    auto* props = getUserSettings();
    tip = props != nullptr ? props->getIntValue ("BankaManager:tip", 0) : 0;
    // The statement list is the only kind there is.
    if (tip != 0)
        tip = 0;
    createReport (tip);
    setName ("BankaManager");
    // Set before the listener is added below, for the report of this kind is already made.
    tipValue = tip;

    const auto kinds = makeBankaPorociloChoices();
    kindChoice = new VindorChoicePropertyComponent (tipValue, TRANS ("tippregledabanka"), kinds.texts, kinds.codes);
    panel.addProperties ({ kindChoice });

    useCalendarValue = props != nullptr ? props->getBoolValue ("BankaManager:usecalendar", true) : true;
    const juce::String storedStart = props != nullptr ? props->getValue ("BankaManager:startdate", {}) : juce::String();
    const juce::String storedEnd = props != nullptr ? props->getValue ("BankaManager:enddate", {}) : juce::String();
    startCalendar = new CalendarButtonPropertyComponent (TRANS ("Start date"), this, 1);
    log ("BankaManager", juce::String::formatted ("nalagam startdate:%s edit is %s", storedStart.toRawUTF8(), "disabled"));
    startCalendar->setDateText (storedStart);
    log ("BankaManager", "nalozeno startdate:" + startCalendar->getDateTime().toString());
    endCalendar = new CalendarButtonPropertyComponent (TRANS ("End date"), this, 2);
    endCalendar->setDateText (storedEnd);
    panel.addSection (TRANS ("usecalendar"), { startCalendar, endCalendar }, (bool) useCalendarValue.getValue());
    rowNamesWhole = std::make_unique<RowNamesWholeLook> (2.0f / 3.0f);
    panel.setLookAndFeel (rowNamesWhole.get());
    addAndMakeVisible (panel);

    // Buttons and codes are added in step, so one index serves both arrays; resized stacks the
    // buttons in this order.
    for (auto [key, code] : { std::pair { "PripraviBankaManager", kPrepareButton }, std::pair { "ImportBank", kImportButton } })
    {
        auto* button = buttons.add (new juce::TextButton (juce::translate (key)));
        buttonCodes.add (code);
        button->addListener (this);
        addAndMakeVisible (button);
    }
    tipValue.addListener (this);
    setSize (800, 800);
    log ("BankaManager", "exiting");
    // The call made inside createReport returned early, as the calendars were still null then;
    // this one enables them to suit the report.
    updateDateFields();
}

BankaManager::~BankaManager()
{
    // The look is declared after the panel and so destroyed before it; without this the panel
    // would still point at a deleted look.
    panel.setLookAndFeel (nullptr);
    tipValue.removeListener (this);
    report.reset();
}

juce::TextButton* BankaManager::getButton (int code) const
{
    const int index = buttonCodes.indexOf (code);
    return index >= 0 ? buttons[index] : nullptr;
}

void BankaManager::createReport (int kind)
{
    log ("createReport", "Entering tip:" + juce::String (kind));
    juce::Rectangle<int> bounds;
    bool replaced = false;
    if (report != nullptr)
    {
        // Kept because the new report starts without a size of its own.
        bounds = report->getBounds();
        removeChildComponent (report.get());
        report.reset();
        replaced = true;
    }
    // An unknown kind leaves no report at all, the old one being gone already; the other methods
    // therefore check for null.
    if (kind == 0)
        report = std::make_unique<BIzpisek> (this);
    else
        log ("createReport", "ERROR: tip porocila je nepoznan:" + juce::String (kind));
    if (report != nullptr)
    {
        addAndMakeVisible (*report);
        updateDateFields();
        // Not so for the constructor's first report: the list stays empty until something calls
        // reload.
        if (replaced)
        {
            reload();
            // With the date section closed, reload returns before it lays anything out, so the old
            // report's place is given here in any case.
            report->setBounds (bounds);
        }
    }
    log ("createReport", "done");
}

void BankaManager::updateDateFields()
{
    auto* p = pogojOf (report.get());
    if (p == nullptr || startCalendar == nullptr || endCalendar == nullptr)
        return;
    startCalendar->setEnabled (p->usesStartDate());
    endCalendar->setEnabled (p->usesEndDate());
}

void BankaManager::reload()
{
    // With no report to replace, createReport does not call reload back, so the two cannot
    // recurse.
    if (report == nullptr)
        createReport (tip);
    if (report == nullptr)
        return;
    // A closed date section means the person has not asked for a period: nothing is listed anew.
    if (panel.getTitledSection (0) == nullptr || ! panel.isSectionOpen (0))
        return;
    if (auto* p = pogojOf (report.get()))
    {
        // An empty date sets no bound below, so a bound from the last reload has to be cleared
        // first.
        p->clearConditions();
        log ("reload", "using calendars");
        // Reached only with the section open; prepareToClose stores this value.
        useCalendarValue = true;
        if (p->usesStartDate())
            if (const auto start = startCalendar->getDateTime().toSqlDayStart(); start.isNotEmpty())
                p->setStartDate (start);
        if (p->usesEndDate())
            if (const auto end = endCalendar->getDateTime().toSqlNextDayStart(); end.isNotEmpty())
                p->setEndDate (end);
    }
    report->reloadData();
    if (dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent()) != nullptr)
        log ("reload", "repaintint ga asoidm--------------------------------------------");
    // The list read anew is laid out again at the size the person gave the window, which keeps it.
    resized();
    // Called outright because setBounds with unchanged bounds does not trigger a component's
    // resized, and the freshly read list would keep its old layout.
    report->resized();
    repaint();
}

void BankaManager::updateTableContent()
{
    log ("updateTableContent", "updating table content");
    if (report != nullptr)
        report->getTable().updateContent();
    repaint();
}

bool BankaManager::importFiles()
{
    log ("buttonClicked", "Button AT_Import");
    const auto chosen = DatabaseFileChooser::get().chooseFilesToLoad (TRANS ("Choose a file ..."), "*");
    if (chosen.isEmpty())
        return false;
    juce::StringArray files;
    for (const auto& file : chosen)
        files.add (file.getFullPathName());
    // Owned here and deleted after the modal run, whose answer says whether the person cancelled.
    // A Cancel that came once a file's booking began still booked that file: the list shows it.
    auto thread = std::make_unique<BankaProgressThread> (files, this);
    const bool completed = vindoro::runProgressWindow (*thread, this);
    // Read before the thread is deleted, since the result lives inside it.
    const bool booked = ! thread->getResult().bookedFiles.isEmpty();
    thread.reset();
    return completed || booked;
}

void BankaManager::buttonClicked (juce::Button* button)
{
    // A button of another class casts to null, which is not in the array, and so ends as -1 too.
    const int index = buttons.indexOf (dynamic_cast<juce::TextButton*> (button));
    if (index < 0)
    {
        log ("buttonClicked", "FATAL ERROR: buttons index -1");
        return;
    }
    if (buttonCodes[index] == kPrepareButton)
    {
        reload();
        updateTableContent();
        return;
    }
    // Covers the reload after the import as well as the import itself; exceptions of other types
    // pass through.
    try
    {
        if (importFiles())
        {
            reload();
            updateTableContent();
        }
    }
    catch (const myexceptions::myException& e)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Message"), myexceptions::myException::translateMessage (e.what()), this);
    }
}

void BankaManager::valueChanged (juce::Value& value)
{
    // A value equal to the current kind is ignored, so the report is not rebuilt and read again
    // for nothing.
    if (! value.refersToSameSourceAs (tipValue) || (int) tipValue.getValue() == tip)
        return;
    tip = (int) tipValue.getValue();
    createReport (tip);
}

void BankaManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* window = dynamic_cast<KWindow*> (source);
    if (window == nullptr)
        return;
    // Only the current child's closing refreshes the list; another KWindow is logged, and a source
    // of another class is ignored silently.
    if (window == currentChild.get())
    {
        reload();
        updateTableContent();
        currentChild = nullptr;
        return;
    }
    log ("changeListenerCallback", "sem tukaj");
    log ("changeListenerCallback", "FATAL ERROR: kwindows index -1");
}

bool BankaManager::buttonAction (int code)
{
    log ("buttonAction", "inside PregledBaze");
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
            const bool result = printAction();
            doneFlag = false;
            return result;
        }
        default:
            log ("buttonAction", "PAZI ta gumb nima nobene povezave. Preveri ce imas tipkasko napako ali naredi nov buttonAction");
            return false;
    }
}

bool BankaManager::okAction()
{
    log ("okAction", "sem tukaj");
    return closeAndNotify();
}

bool BankaManager::cancelAction()
{
    // Closes just as okAction does: the window holds no edits that a cancel would have to drop.
    return closeAndNotify();
}

bool BankaManager::printAction()
{
    // True is returned whether or not there was a report to open the dialog for.
    if (report != nullptr)
        ReportPrintout::openDialog (*this, *this, *report, kPrintFlags, "BankaManager");
    return true;
}

int BankaManager::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                               int totalPages)
{
    juce::String title;
    // Composed anew: the page is printed in the print dialog's language, its title too.
    if (auto* p = pogojOf (report.get()))
        title = p->composeTitle();
    else
        title = makeBankaPorociloChoices().getText (tip);
    // A block too tall for an empty page is left out, so the statement list always ends.
    const ReportPrintout printout { "BankaManager", title, true, true };
    return printout.print (report.get(), area, printer, settings, output, totalPages);
}

void BankaManager::prepareToClose()
{
    auto* props = getUserSettings();
    if (props == nullptr)
        return;
    props->setValue ("BankaManager:tip", tip);
    props->setValue ("BankaManager:usecalendar", (bool) useCalendarValue.getValue());
    // The constructor passes this text to setDateText, so a change of format must suit what that
    // call reads.
    props->setValue ("BankaManager:startdate", startCalendar->getDateTime().time.formatted (kStoredDateFormat));
    props->setValue ("BankaManager:enddate", endCalendar->getDateTime().time.formatted (kStoredDateFormat));
}

void BankaManager::resized()
{
    log ("resized", "inside");
    // At 800 by 800 the inner area is 784 square: the report column takes 517 of its width (0.66 *
    // 784, cut), leaving 267 for the side column, where the panel gets at most 548 of the height
    // and the buttons the rest.
    auto inner = getLocalBounds().reduced (kMargin);
    inner.setSize (juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()));
    // The side column holds "Vrsta pregleda" beside its choice, the dates beside their names and
    // "Uvoz bančnih izpiskov": a third of the width, not a fifth.
    reportArea = inner.removeFromRight ((int) (0.66 * inner.getWidth()));
    panelArea = inner.removeFromTop (juce::jmin (panel.getTotalContentHeight(), (int) (0.7 * getLocalBounds().reduced (kMargin).getHeight())));
    reportArea.removeFromTop (2 * fontHeight);
    panel.setBounds (panelArea);
    if (report != nullptr)
        report->setBounds (reportArea);
    const int rowHeight = defaultRowHeight();
    // With a row height of 24 the buttons are 22 tall and start 2 and 28 below the panel, 4 pixels
    // apart.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (inner.getX() + 2, inner.getY() + 2 + i * (rowHeight + 2), juce::jmax (0, inner.getWidth() - 4),
                               juce::jmax (0, rowHeight - 2));
}

void BankaManager::paintOverChildren (juce::Graphics& g)
{
    auto* p = pogojOf (report.get());
    if (p == nullptr || p->getNaslov().isEmpty())
        return;
    // The same strip of two font heights that resized cuts off above the report; change both
    // together, or the title runs into the list.
    const juce::Rectangle<int> band (reportArea.getX(), reportArea.getY() - 2 * fontHeight, reportArea.getWidth(), 2 * fontHeight);
    g.setColour (juce::Colours::black);
    g.setFont (g.getCurrentFont().withHeight ((float) fontHeight));
    g.drawText (p->getNaslov(), band, juce::Justification::centred, true);
}
