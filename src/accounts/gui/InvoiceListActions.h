#pragma once
// What the invoice list does with its documents: open one to edit, a new one (from the selected
// one's data when asked), delete the unissued ones, pay the selected one, and the command buttons'
// side windows (payment, bank statements, cash-register closings, reminder) with the fiscal
// re-send of waiting invoices. Made on the stack for one call of the list's actions; the open
// windows are remembered by the list, which waits while any is open.
#include <juce_gui_basics/juce_gui_basics.h>

class KWindow;
class PregledBazeRacun;
class VindorWindowAction;

class InvoiceListActions
{
public:
    explicit InvoiceListActions (PregledBazeRacun& listToActOn) : list (listToActOn) {}

    /** As PregledBazeRacun::editAction: the selected document in its window. */
    bool edit();
    /** As PregledBazeRacun::insertAction: a new document of the filter's kind. */
    bool insert();
    /** As PregledBazeRacun::deleteAction: only documents never issued, in one deletion. */
    bool remove();
    /** As PregledBazeRacun::payAction. */
    KWindow* pay();

    /** Opens a document window over the list as its current child; the caller has set its buttons. */
    void openDocument (VindorWindowAction* content);
    /** A command button pressed: its action, or the window it opened before brought to the front. */
    void runCommand (juce::Button* button);
    /** A window the list opened reported: the document window or a side window is let go, and
        the list reloaded where its documents may have changed. */
    void windowReported (KWindow& window);

private:
    /** The selected row read again from the database, after its payment state was brought up to date. */
    void refreshRow (juce::XmlElement& row, int id);
    void openSideWindow (int index, const juce::String& title, VindorWindowAction* content, const juce::String& cancelLabel,
                         int cancelCode);
    void openReminder (int index);
    void resendWaiting();

    PregledBazeRacun& list;
};
