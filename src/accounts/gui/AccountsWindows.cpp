/*
 * Stores a factory, so a new list is built at each call.
 */
#include "accounts/gui/AccountsWindows.h"

#include "accounts/gui/PregledPrenosnic.h"
#include "warehouse/gui/SkladisceGUI.h"

void registerAccountsWindows()
{
    SkladisceGUI::transferNoteListMaker = [] { return new PregledPrenosnic(); };
}
