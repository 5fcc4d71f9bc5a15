/*
 * Keeps one entry and passes the window's actions on to the tab in front. Inserting is for the
 * bill-of-materials tab, while printing works for a tab whose content is a PregledBaze. Printing
 * has two stages: the version without arguments opens and fills the dialog, and the one taking
 * settings hands them to the browser. Where a tab cannot serve a request the person gets a message
 * or the log a line, and the action still returns true.
 */
#include "warehouse/gui/ArtikelManager.h"

#include "core/Log.h"
#include "frame/MessageBoxes.h"
#include "print/VindorPrintSettings.h"
#include "widgets/PrintDialog.h"
#include "warehouse/gui/ManagerTabbedComponent.h"
#include "warehouse/gui/PregledBazeKosovnica.h"
#include "widgets/PregledBaze.h"

using vindoro::vlog;

namespace
{
/** The print dialog's rows: language, paper, font size and header lines. */
constexpr int kPrintFlags = 15;
constexpr int kHeaderStyle = 2;
} // namespace

ArtikelManager::ArtikelManager (Hramba entry)
{
    setName (TRANS ("ArtikelManager"));
    // The entry must be stored before the tabs are made, since their constructor reads it back
    // through getHramba. The size comes last, so that the resized it triggers finds the tabs and
    // lays them out.
    setHrambaIDN (std::move (entry), 1);
    tabs = std::make_unique<ManagerTabbedComponent> (this);
    addAndMakeVisible (*tabs);
    setSize (800, 600);
    vlog ("ArtikelManager::ArtikelManager", "exiting");
}

ArtikelManager::~ArtikelManager()
{
    if (auto* child = currentChild.get())
        child->closeKW();
    // The tabs hold a plain pointer to this manager, so they are destroyed while it is still
    // whole.
    tabs.reset();
}

void ArtikelManager::resized()
{
    if (tabs != nullptr)
        tabs->setBounds (getLocalBounds());
}

juce::String ArtikelManager::currentTabName() const
{
    return tabs != nullptr ? tabs->getCurrentTabName() : juce::String();
}

PregledBaze* ArtikelManager::currentBrowser() const
{
    return tabs != nullptr ? dynamic_cast<PregledBaze*> (tabs->getCurrentContentComponent()) : nullptr;
}

bool ArtikelManager::cancelAction()
{
    // Windows opened from the tabs are closed before the base class carries out the cancel.
    if (tabs != nullptr)
        tabs->closeAllChildWindows();
    return VindorWindowAction::cancelAction();
}

bool ArtikelManager::insertAction()
{
    doneFlag = false;
    if (tabs == nullptr || tabs->getNumTabs() == 0)
        return true;
    const auto tabName = currentTabName();
    auto* bill = dynamic_cast<PregledBazeKosovnica*> (tabs->getCurrentContentComponent());
    // The first condition that fails picks the one message shown: with the bill tab in front and a
    // bottled wine as the article, it is the one about the article's type, and the invoices are
    // not asked about.
    if (bill == nullptr)
        showMessageOK (vindoro::kIconInformation, TRANS ("Insert"),
                       tabName + " " + TRANS ("gumb nima akcije") + " " + TRANS ("Insert"), this);
    else if (getHramba().artikel.tip.id != TipRecord::otherGoods)
        showMessageOK (vindoro::kIconInformation, tabName, TRANS ("kosovnica_add_not_drugo"), this);
    else if (bill->isUsedOnInvoices())
        showMessageOK (vindoro::kIconInformation, tabName, TRANS ("kosovnica_add_postavke_problem"), this);
    else
    {
        bill->setOpenerComponent (this);
        bill->insertAction();
    }
    return true;
}

bool ArtikelManager::printAction()
{
    doneFlag = false;
    if (tabs == nullptr || tabs->getNumTabs() == 0)
        return true;
    auto* browser = currentBrowser();
    if (browser == nullptr)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Print"),
                       currentTabName() + " " + TRANS ("gumb nima akcije") + " " + TRANS ("Print"), this);
        return true;
    }
    // While a child window is open, a further print request is just logged.
    if (currentChild != nullptr)
    {
        vlog ("ArtikelManager::printAction", "print okno je se odprto");
        return true;
    }
    const auto& own = browser->getPrintLayout().layoutSettings;
    if (openPrintDialog (*this, this, kPrintFlags, own.getPrefix()) != nullptr)
        if (auto* dialog = getPrintDialog (*this))
        {
            vlog ("ArtikelManager::printAction", "tukaj");
            auto& s = dialog->getSettings();
            // The fixed values go in first, then the browser's own layout settings, and the user's
            // settings are loaded last.
            s.setValue ("title", "report");
            s.setValue ("printname", "report");
            s.setValue ("headerstyle", kHeaderStyle);
            s.update (own);
            s.loadUserSettings();
            vlog ("ArtikelManager::printAction", "potem tukaj");
        }
    return true;
}

bool ArtikelManager::printAction (VindorPrintSettings* settings)
{
    // Looked up afresh, not remembered from the dialog's opening: if the person has changed tabs
    // meanwhile, the tab now in front is the one printed.
    auto* browser = currentBrowser();
    if (browser == nullptr)
    {
        vlog ("ArtikelManager::printAction", "ERROR:ne bi smelo priti do tukaj vendar lahko ignoriamo");
        return true;
    }
    return browser->printAction (settings);
}

void ArtikelManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The sender is not checked: each change reloads the front browser before the base class
    // handles the message.
    if (auto* browser = currentBrowser())
        browser->reloadData();
    VindorWindowSetup::changeListenerCallback (source);
    repaint();
}
