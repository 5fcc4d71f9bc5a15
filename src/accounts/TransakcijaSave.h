#pragma once
// Saving a bank transaction from its editor: the row as edited, and when another document was
// chosen for it, the payment moved from the old document to the new one. All of it is one
// transaction, and the new document is checked before anything is written, so a refused move
// leaves the old document paid and linked.
#include "accounts/TransakcijaRecord.h"
#include "invoices/RacunPayment.h"

class TransakcijaSave
{
public:
    static constexpr int kOznakaLength = 256;
    static constexpr int kSklicLength = 128;

    /** Writes `edited` over its row; with `chosenRacunId` above 0 and other than the opened link,
        reverses the opened payment and books the edited one on the chosen document. */
    static RacunPlacaj::Outcome save (const TransakcijaRecord& opened, const TransakcijaRecord& edited, int chosenRacunId);
};
