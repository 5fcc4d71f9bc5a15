#pragma once
// The day a bank statement is stored and shown under, decided from its period and balances once
// they are read, and the days its entries that name none take from it.
#include "bank/Banka.h"

namespace vindoro::statement
{
/** Dates the statement, its balances read, by its first day (firstDayOf). A row an earlier version
    stored keeps the day it was stored under (earlierDay): its first balance's day (`read`), or the
    day after the day before's closing that a bank dated on the statement's own day. The entries
    that name no day of their own take the statement's, and the bank booked an entry that gives no
    booking day on the statement's day. */
void dateStatement (Banka::Statement& statement, bool opensWithPrevious);
} // namespace vindoro::statement
