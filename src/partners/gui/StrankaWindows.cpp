#include "partners/gui/StrankaWindows.h"

#include "frame/VindorWindow.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/AddStranka.h"
#include "partners/gui/EditStranka.h"
#include "partners/gui/PregledBazeStranka.h"

void StrankaWindows::install()
{
    PregledBazeStranka::editorMaker = [] (PregledBazeStranka& browser, const juce::XmlElement* row, bool insert) -> VindorWindowAction*
    {
        // A picker's register makes a party of the picker's kind; the whole register ("Stranke")
        // makes one of the kinds the person ticks, none ticked beforehand: an untouched kind row
        // would make a customer a program user or the own company as well.
        if (insert)
            // A selected party is copied only when the person chooses so in the new form, and then
            // as data alone (AddStranka keeps its own id and accounts). Asked before the form, the
            // question would take the first letter of a name typed at once as its answer.
            return new AddStranka (row, browser.getMask() == kStrankaAllKinds ? 0 : browser.getMask(), &browser);
        return new EditStranka (row, browser.getMask(), &browser);
    };
}

KWindow* StrankaWindows::launchRegister (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    auto* browser = new PregledBazeStranka (kStrankaAllKinds, true);
    browser->setSize (1000, 600);
    return VindorWindow::launchNormal (title, browser, opener, openerSetup);
}
