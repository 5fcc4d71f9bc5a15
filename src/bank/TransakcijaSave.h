#pragma once
// Saving a bank transaction from its editor: the row as edited, and when another document was
// chosen for it, the payment moved from the old document to the new one. All of it is one
// transaction, and the new document is checked before anything is written, so a refused move
// leaves the old document paid and linked. The editor wrote from the entry as it opened it: an
// entry written since (moved to another document by another editor, other amounts) is refused
// before the first write, and the take-back never exceeds what the old document holds paid. An
// entry on a document cancelled since moves too: the cancelled one gives the payment back and
// stays cancelled, and the one issued in its place takes it. A refusal about a document names it.
// An entry that pays more than the chosen document still owes is refused until the person agrees.
#include "bank/TransakcijaRecord.h"
#include "invoices/RacunPlacajBanka.h"

class TransakcijaSave
{
public:
    static constexpr int kOznakaLength = 256;
    static constexpr int kSklicLength = 128;

    struct Outcome : RacunPlacajBanka::Outcome
    {
        Outcome() = default;
        Outcome (const RacunPlacajBanka::Outcome& payment) : RacunPlacajBanka::Outcome (payment) {}
        /** Refused: the entry was written since the editor opened it; the editor loads it again. */
        bool changedMeanwhile = false;
    };

    /** Writes `edited` over its row; with `chosenRacunId` above 0 and other than the opened link,
        reverses the opened payment and books the edited one on the chosen document, beyond what
        that document still owes only when the person agreed (`beyondOwed` in the outcome
        otherwise, its error naming both amounts). */
    static Outcome save (const TransakcijaRecord& opened, const TransakcijaRecord& edited, int chosenRacunId,
                         RacunPlacajBanka::BeyondOwed beyond = RacunPlacajBanka::BeyondOwed::refused);
};
