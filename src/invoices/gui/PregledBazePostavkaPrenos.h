#pragma once
// The lines of a transfer note: the document's item list without prices, VAT and values, which
// knows the warehouse its goods go to, so that issuing books each line out of its storage entry
// and into that warehouse, and taking the note back moves both sides back (see DocumentStock).
// Created and owned by the note's window, which sets the receiving warehouse.
#include "invoices/DocumentStock.h"
#include "invoices/gui/PregledBazePostavka.h"

class PregledBazePostavkaPrenos : public PregledBazePostavka,
                                  public TransferNoteLines
{
public:
    PregledBazePostavkaPrenos (Racun* owner, bool editable);

    int receivingWarehouse() const override { return skladiscePrejemnika; }

    /** The receiving warehouse's id; 0 while none is chosen. */
    int skladiscePrejemnika = 0;

    JUCE_DECLARE_NON_COPYABLE (PregledBazePostavkaPrenos)
};
