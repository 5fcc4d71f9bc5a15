#pragma once
// Deleting documents that were never issued, from the invoice lists: a new document (10) or one
// being issued (20) that booked nothing yet goes together with its items; anything issued,
// verified, paid or cancelled, or a document that already booked a journal entry, stays. The
// states are read again from the database inside the one transaction that deletes, so a list
// that shows an old state cannot delete a document issued meanwhile.
#include <juce_core/juce_core.h>

namespace vindoro::DocumentDeletion
{
/** Whether a document in this state may be deleted: status below 30 and not 26, and no journal
    entry (`glavna` 0 or below) booked for it. */
bool isDeletable (int status, int glavna);

enum class Result
{
    deleted,   // every document and its items are gone
    refused,   // one of them is issued (or booked): nothing was deleted
    failed     // the database refused: nothing was deleted
};

/** Deletes the documents and their `postavka` rows in one transaction; an id that names no
    document fails the whole deletion. */
Result deleteDocuments (const juce::Array<int>& ids);
} // namespace vindoro::DocumentDeletion
