#pragma once
// Cash registers (blagajna): each belongs to one business premise, its label unique within the
// premise for ever (deleted registers keep theirs). Failures come back as untranslated keys.
#include <juce_core/juce_core.h>

class SqlitetoXml;

/** What the register editor holds; id -1 for a register not stored yet. */
struct CashRegisterForm
{
    int id = -1;
    juce::String oznaka;
    juce::String opis;
    int prostor = 0;
};

namespace cashregisters
{
/** Stores the register (a new row for id < 1, its id then set); false with the key in `error`. */
bool save (CashRegisterForm& form, juce::String& error);
} // namespace cashregisters

/** Whether the workstation's register and premise exist: "" when both do, "ERROR.MAIN.007" when
    only the premise does, "ERROR.MAIN.002" when the premise does not. On `query` or a connection
    of its own. */
juce::String checkRegisterAndPremise (int registerId, int premiseId, SqlitetoXml* query);
