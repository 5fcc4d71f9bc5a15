#pragma once
// The part of the person's word that falls on a statement the bank corrected: the rows of other
// statements that hold its entries and the rows the bank's statement no longer holds, each found
// again as the import read it, and, once the word's entries are written, the balances the stored
// statement keeps: the bank's where its rows then add up to them (the rows the bank dropped taken
// off it), else the ones it kept, which its rows must still add up to. Runs inside the word's
// transaction (Banka::bookLeft), its reads and writes through the booking's checked Writer.
#include "bank/Banka.h"
#include "bank/BookingWriter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace correction_word
{
using Rows = std::vector<Banka::Suspect::HeldElsewhere>;

/** A stored statement the bank corrected, as the word found it. */
struct Corrected
{
    juce::String facts, shown;               // the bank's balances (a statement's key), the statement as the person was shown it
    std::vector<int> held;                   // the rows of other statements that hold its entries (heldRowsOf)
    bool heldGone = false;                   // one of those is gone or was written since the import read it
    Rows dropped;                            // the rows the bank's statement no longer holds the word takes off, as the import read them
    Rows heldRead;                           // the rows of other statements as the import read them, in the order of `held`
};

/** The rows of the own account's other statements that hold entries of the corrected statement
    `row` (`held`), as the import read them and still so: a stored row by its id and its key, a row
    the same file booked by its key, each row for one entry. False where one of them is gone or
    was written since (another workstation). */
bool heldRowsOf (bank_booking::Writer& write, int row, int account, const Rows& held, std::vector<int>& ids);

/** The statement, its label and day as shown, that holds on its row the entry `read` of the
    corrected statement (a row of the day's fetch, found again with `held`); empty where `read` is
    none of those rows. */
juce::String holderOf (bank_booking::Writer& write, const Corrected& corrected, const Banka::Suspect::HeldElsewhere& read);

/** Why the word on a corrected statement books nothing: the cause (one of Banka's) and what it
    names after it; no cause where it stands. */
struct Refusal
{
    const char* cause = nullptr;
    juce::String naming;
};

/** Once the word's entries are written on the corrected statement `row` (`replaced`: the rows
    its changed entries were written over): gives the stored statement the bank's balances where
    its rows, without those the bank's statement no longer holds that the word takes off, and the
    rows of other statements that hold its entries add up to them, taking those rows off it; else
    its rows must still add up to the balances it kept (a word on changes that move no balance, or
    none of them) and it takes no row off. A row to be taken off that pays a document refuses the
    word (Banka::kDroppedPays): what it paid is moved in the transaction editor first, never lost
    with the row. A word that reaches neither, or takes a row off without reaching the bank's
    balances, is refused as a part of a correction (Banka::kCorrectionWhole). */
Refusal settleBalances (bank_booking::Writer& write, int row, const Corrected& corrected, const std::vector<int>& replaced);
} // namespace correction_word
