/*
 * Each call of the stored maker creates a new BankaManager.
 */
#include "bank/gui/BankWindows.h"

#include "accounts/gui/PregledBazeRacun.h"
#include "bank/gui/BankaManager.h"

void registerBankWindows()
{
    PregledBazeRacun::bankStatementsMaker = [] { return new BankaManager(); };
}
