/*
 * Turns button codes into virtual calls that a window's content can override, and supplies their
 * default behaviour. Defaults that finish the work set doneFlag and then notify the window's
 * listener; those for preview, print and search only clear doneFlag. Windows opened from the
 * action are held by weak reference and closed in two passes: those with work to settle go through
 * their close box first, then the remaining ones are closed outright. Printing runs from
 * printAction with settings through printJob and printCopies to printReport, which is called once
 * without output to count pages and then once per copy to draw them.
 */
#include "frame/VindorWindowAction.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindowSetup.h"
#include "core/Globals.h"
#include "core/VindorLanguage.h"
#include "frame/myPS.h"
#include "print/VindorPrintSettings.h"

namespace
{
void logAction (const char* operation, const juce::String& message)
{
    vindoro::vlog (juce::String ("VindorWindowAction::") + operation, message);
}
} // namespace

VindorWindowAction::~VindorWindowAction() = default;

bool VindorWindowAction::closeAndNotify()
{
    // Set before the notification, so that whoever reacts to it already finds the work marked as
    // done.
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

// Each case calls a virtual method, so a subclass can change one button without touching this
// switch. The print code leads to printAction without arguments, not to the overload that takes
// settings and runs a job.
bool VindorWindowAction::buttonAction (int code)
{
    logAction ("buttonAction", "tukaj");

    switch (code)
    {
        case ButtonCode::cancel:        return cancelAction();
        case ButtonCode::ok:            return okAction();
        case ButtonCode::cancelAsk:     return cancelActionAsk();
        case ButtonCode::edit:          return editAction();
        case ButtonCode::insert:        return insertAction();
        case ButtonCode::print:         return printAction();
        case ButtonCode::preview:       return previewAction();
        case ButtonCode::searchArticle: return searchAction();
        default: break;
    }

    // Codes without an action of their own are the opener's business.
    notifyKWindowListener();
    logAction ("buttonAction", "edit what inherits from VindorWindowAction::buttonAction");
    return true;
}

bool VindorWindowAction::okAction()
{
    logAction ("okAction", "edit what inherits from VindorWindowAction::okAction");
    return closeAndNotify();
}

bool VindorWindowAction::cancelAction()
{
    logAction ("cancelAction", "edit what inherits from VindorWindowAction::cancelAction");
    return closeAndNotify();
}

int VindorWindowAction::askBeforeClosing (juce::Component* over)
{
    // Titled by what it asks: a title "Cancel" over the answers Yes, No and Cancel reads as one of them.
    return askYesNoCancel (vindoro::kIconQuestion, TRANS ("cancel edit title"), TRANS ("cancel edit question"), over);
}

bool VindorWindowAction::editAction()
{
    logAction ("editAction", "edit what inherits from VindorWindowAction::editAction");
    return closeAndNotify();
}

bool VindorWindowAction::insertAction()
{
    logAction ("insertAction", "edit what inherits from VindorWindowAction::insertAction");
    return closeAndNotify();
}

bool VindorWindowAction::cancelActionAsk()
{
    logAction ("cancelActionAsk", "edit what inherits from this method");

    // The cast gives null when the action is not itself a component, and the question then gets no
    // component to sit over.
    const int answer = askBeforeClosing (dynamic_cast<juce::Component*> (this));
    // Only answer 1 closes. Every other answer clears doneFlag, yet the method returns true either
    // way, so the outcome is in doneFlag and not in the return value.
    if (answer == 1)
    {
        doneFlag = true;
        notifyKWindowListener();
    }
    else
    {
        doneFlag = false;
    }
    return true;
}

bool VindorWindowAction::previewAction()
{
    logAction ("previewAction", "edit what inherits from VindorWindowAction::previewAction");
    doneFlag = false;
    return true;
}

bool VindorWindowAction::printAction()
{
    logAction ("printAction", "edit what inherits from VindorWindowAction::printAction");
    doneFlag = false;
    return true;
}

bool VindorWindowAction::searchAction()
{
    doneFlag = false;
    return true;
}

void VindorWindowAction::prepareToClose() {}

void VindorWindowAction::notifyKWindowListener()
{
    if (myWindow != nullptr)
    {
        myWindow->notifyListener();
        return;
    }

    // Without myWindow the window is looked for two levels up: the action's component, its parent,
    // then that parent's parent, which must be a KWindow. If a link is missing, nobody is
    // notified.
    logAction ("notifyKWindowListener", "trying to inform parent along hard way");

    if (auto* self = dynamic_cast<juce::Component*> (this))
        if (auto* parent = self->getParentComponent())
            if (auto* window = dynamic_cast<KWindow*> (parent->getParentComponent()))
                window->notifyListener();
}

void VindorWindowAction::setErrorMessage (const juce::String& message)
{
    // Clearing the text is no failure to explain.
    errorMessage = message.isEmpty() ? message : DbTransaction::explain (message);
}

int VindorWindowAction::getExitValue()
{
    // An action without a window answers noWindow, so callers can tell that apart from a code the
    // window holds.
    return myWindow != nullptr ? myWindow->getExitValue() : ButtonCode::noWindow;
}

void VindorWindowAction::setExitValue (int code)
{
    if (myWindow != nullptr)
        myWindow->setExitValue (code);
}

bool VindorWindowAction::hasSelectButton()
{
    return myWindow != nullptr && myWindow->hasButton (ButtonCode::select);
}

juce::Component* VindorWindowAction::getLastEditor()
{
    logAction ("getLastEditor", lastEditor != nullptr ? "getting focused component" : "getting nullptr");
    // lastEditor is a SafePointer, so an editor deleted in the meantime comes back as null and not
    // as a dangling pointer.
    return lastEditor.getComponent();
}

void VindorWindowAction::forgetDeletedChildren()
{
    childWindows.removeIf ([] (const KWindowRef& ref) { return ref.get() == nullptr; });
}

juce::Array<KWindow*> VindorWindowAction::getChildWindows()
{
    // Dead references are dropped first, so the array returned holds no nulls. Its pointers are
    // raw, though: do not keep them across a call that may close or delete a window.
    forgetDeletedChildren();
    juce::Array<KWindow*> live;
    for (auto& ref : childWindows)
        live.add (ref.get());
    return live;
}

void VindorWindowAction::addChildWindow (KWindow* child)
{
    if (child != nullptr)
        childWindows.add (KWindowRef (child));
}

void VindorWindowAction::removeChildWindow (KWindow* child)
{
    // Takes out every entry for this child and, in the same pass, the references whose window is
    // already gone.
    childWindows.removeIf ([child] (const KWindowRef& ref) { return ref.get() == nullptr || ref.get() == child; });
}

bool VindorWindowAction::settleChildWindows()
{
    // Walks a copy, because closing a child takes it out of childWindows during the loop.
    for (auto& ref : juce::Array<KWindowRef> (childWindows))
    {
        auto* child = ref.get();
        auto* action = child != nullptr ? child->getAction() : nullptr;
        if (action == nullptr)
            continue;
        // The windows opened from a child come first (a document opened from a list opened from
        // the board): none is closed under them before they are asked.
        if (! action->settleChildWindows())
            return false;
        // Settling the grandchildren may have deleted this child or changed its action, so both
        // are checked again before the action pointer is used.
        child = ref.get();
        if (child == nullptr || child->getAction() != action || ! action->mustAskBeforeClosing())
            continue;
        // A closed window leaves this list at once (its deletion comes later).
        child->closeByCloseBox();
        // Still alive and still listed means the child did not close. The walk stops there;
        // children closed earlier in it stay closed.
        if (ref.get() != nullptr && getChildWindows().contains (ref.get()))
        {
            logAction ("settleChildWindows", "a child window stays open");
            return false;
        }
    }
    return true;
}

bool VindorWindowAction::closeAllChildWindows()
{
    // Windows deleted by other roads (hidden, then deleted by the window manager) have already
    // left null references behind; only the ones that still exist are closed.
    const auto children = getChildWindows();
    logAction ("closeAllChildWindows", juce::String (children.size()) + " child windows to close");

    if (children.isEmpty())
        return true;

    // A window holding work (a correction) is never closed under it without asking.
    if (! settleChildWindows())
        return false;

    logAction ("closeAllChildWindows", "closing all " + juce::String (children.size()) + " child windows");

    bool allClosed = true;
    for (auto& ref : juce::Array<KWindowRef> (childWindows))
        if (auto* child = ref.get())
        {
            // Children with work to settle have been through their close box by now, so closeKW
            // serves for the others. One that stays open makes the result false, but the rest are
            // still closed.
            child->closeKW();
            if (ref.get() != nullptr && getChildWindows().contains (ref.get()))
                allClosed = false;
        }
    return allClosed;
}

bool VindorWindowAction::printAction (VindorPrintSettings* settings)
{
    if (settings == nullptr)
    {
        errorMessage = TRANS ("Printer not OK!");
        return false;
    }
    return printJob (*settings, true);
}

bool VindorWindowAction::printJob (VindorPrintSettings& settings, bool inPrintLanguage)
{
    // Whatever reached the settings (a stored choice, a window's own value), a job prints 1 to 99 copies.
    const int copies = settings.getCopies();
    // The unique_ptr owns the job. A null job returns before the language is switched, so that
    // exit has nothing to restore.
    std::unique_ptr<myPS> job (myPS::initPS (settings));
    if (job == nullptr)
    {
        errorMessage = TRANS ("Printer not OK!");
        return false;
    }

    const int printLanguage = (int) settings.getValue ("lang").getValue();
    auto* language = getLanguage();
    // A print language of 0 or less leaves the current language alone. The same flag decides the
    // switch back below, so the two calls stay paired.
    const bool switchLanguage = inPrintLanguage && printLanguage > 0 && language != nullptr;
    if (switchLanguage)
        language->setLanguage (printLanguage);

    const int printed = printCopies (*job, settings, copies);

    // A job that never reached its printer or viewer is no print, whatever was laid out.
    const bool delivered = job->save ({});
    // The job is destroyed while the print language is still set; the earlier language returns
    // only afterwards.
    job.reset();

    if (switchLanguage)
        language->setLanguage (language->previous);

    // Printing does not finish the window's work, so doneFlag is cleared whether or not the job
    // succeeds.
    doneFlag = false;
    if (printed >= 1 && delivered)
        return true;

    errorMessage = TRANS ("Print_Error_01");
    return false;
}

int VindorWindowAction::printCopies (myPrint& job, VindorPrintSettings& settings, int copies)
{
    const auto area = job.getPageArea (true);
    int printed = 0;
    // A counting pass: null output draws nothing, and -1 stands in for the total that is not known
    // yet. A result below 1 skips the copies and gives 0.
    const int count = printReport (area, job, settings, nullptr, -1);
    if (count >= 1)
    {
        // With 3 pages and 2 copies the job is told 6 pages. Copy one brings printed to 3, newPage
        // gets 3, and copy two brings it to 6. Each copy is given its own total of 3, not 6, for
        // the footer.
        job.setNumberOfPages (count * copies);
        int pages = count;
        for (int copy = 0; copy < copies; ++copy)
        {
            if (copy > 0)
                job.newPage (printed);
            pages = printReport (area, job, settings, &job, pages);
            printed += pages;
        }
    }
    return printed;
}

int VindorWindowAction::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings,
                                     myPrint* output, int totalPages)
{
    const VindorPrintSettings layoutSettings (settings);
    juce::Font font (12.0f);
    juce::Font textFont (font);
    textFont.setBold (false);
    textFont.setHeight ((float) printer.mmToPoints (10.0));

    int pages = 0;
    juce::Rectangle<int> page;
    // Counts the page even with null output and skips only newPage, so the counting and drawing
    // passes break pages by the same logic. The first page needs no newPage here; printCopies
    // starts one between copies.
    auto startPage = [&]
    {
        if (pages > 0 && output != nullptr)
        {
            logAction ("printReport", "starting a new page " + juce::String (pages));
            output->newPage (pages);
        }
        ++pages;
        page = area;
        // The bottom 5 percent is cut off before any content is placed: an area 800 high gives a
        // footer of 40 and leaves 760 for the steps.
        auto footer = page.removeFromBottom ((int) (area.getHeight() * 0.05));
        printer.printFooter (output, font, footer, &printer, pages, totalPages);
    };

    // Each step answers false when it does not fit in what is left of the page, and is then run
    // again on a new one. The lambdas capture page by reference, so they see the area that
    // startPage has reset.
    const std::function<bool()> steps[] = {
        [&] { return printer.printHeader (output, font, page, &printer); },
        [&] { return printer.printVSpace (page, &printer, 9.0f); },
        [&] { return printer.printText (output, textFont, page, &printer, TRANS ("fix VindorWindowAction::printReport"),
                                        juce::Justification (1), false); },
    };

    startPage();
    bool pageIsFresh = true;
    for (auto& step : steps)
    {
        while (! step())
        {
            // A step that does not fit even on an empty page would start pages without end.
            if (pageIsFresh)
            {
                logAction ("printReport", "ERROR: a part does not fit on an empty page");
                return pages;
            }
            startPage();
            pageIsFresh = true;
        }
        // Once a step has fitted, the page counts as used, so the next step that fails gets a new
        // page. Failing again there ends the report with the pages counted so far.
        pageIsFresh = false;
    }
    return pages;
}
