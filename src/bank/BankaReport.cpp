// What a booking did, kept for the import's closing message and for the entries left to the
// person: each statement's counts, the entries recognised and where, the statements known again,
// corrected by the bank or put to the person whole, and the notes on currencies, undated entries
// and balances that do not add up. The booking itself is in BankaBooking.cpp.
#include "bank/Banka.h"
#include "bank/BookedEntries.h"
#include "core/DateTime.h"
#include "core/TextHelpers.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <map>
#include <vector>

using juce::String;
using vindoro::Amount;
using Way = booked::EntryDecision::Way;
using Kind = booked::StatementDecision::Kind;

namespace
{
bool otherCurrency (const Banka::Statement& statement) { return ! booked::inAccountCurrency (statement); }

String balancesText (const String& opening, const String& closing)
{
    const auto shown = [] (const String& cents) { return cents.isEmpty() ? String ("-") : Amount::fromHundredths (cents.getLargeIntValue()).toText(); };
    return shown (opening) + " / " + shown (closing);
}

/** The rows of a corrected statement's stored one that the bank's statement no longer holds and
    no entry of it replaces. */
std::vector<const booked::StoredEntry*> droppedOf (const booked::StatementDecision& d)
{
    std::vector<const booked::StoredEntry*> dropped;
    for (const auto* row : d.gone)
        if (std::none_of (d.entries.begin(), d.entries.end(), [row] (const booked::EntryDecision& e) { return e.replaces == row; }))
            dropped.push_back (row);
    return dropped;
}

/** The stored balances of a statement the bank corrected and its new ones, as the report and the
    question on a row it dropped say them. */
String balancesCorrected (const Banka::Statement& statement, const booked::StatementDecision& d)
{
    const auto cents = [] (const std::optional<Amount>& a) { return a ? String (a->hundredths()) : String(); };
    return TRANS ("ImportBank_popravek") + balancesText (d.stored->opening, d.stored->closing) + " -> "
           + balancesText (cents (statement.opening), cents (statement.closing));
}

/** The bank's correction of a stored statement as the report says it: the stored balances and
    the new ones, and the booked entries it no longer holds that no entry of it replaces (each
    changed entry is asked beside the row it replaces, each dropped row on its own). */
String correctionText (const Banka::Statement& statement, const booked::StatementDecision& d)
{
    auto text = balancesCorrected (statement, d);
    juce::StringArray gone;
    for (const auto* row : droppedOf (d))
        gone.add (Banka::entryText (row->debit, row->amount, row->payer, row->ref));
    if (! gone.isEmpty())
        text << TRANS ("ImportBank_niVec") << gone.joinIntoString ("; ");
    return text;
}

/** The rows of another statement than the stored one a corrected statement corrects that its
    balances count: those its entries were recognised on, and those it held that it no longer
    lists as they are (asked as dropped or changed); each row's id and key as stored (or as the
    file writes it). */
std::shared_ptr<const std::vector<Banka::Suspect::HeldElsewhere>> heldElsewhereOf (const booked::StatementDecision& d)
{
    auto held = std::make_shared<std::vector<Banka::Suspect::HeldElsewhere>>();
    for (const auto& e : d.entries)
        if (e.way == Way::recognised && e.as->statementId != d.stored->id)
            held->push_back ({ e.as->id, e.as->keyAsStored() });
    for (const auto* row : d.gone)
        if (row->statementId != d.stored->id)
            held->push_back ({ row->id, row->keyAsStored() });
    return held;
}

/** A left entry of a statement put to the person whole, stored as `storedRow`: one word for all
    its `entries`, each booked on that row where they are alike to it but for the bank's
    references, else the statement's own on the person's word. */
void putWhole (Banka::Suspect& s, const booked::StatementDecision& d, int storedRow, int entries)
{
    s.wholeStatement = true;
    s.storedStatement = d.stored->oznaka;
    s.storedDay = d.stored->day;
    s.entries = entries;
    if (d.oneWord)
    {
        s.statementId = storedRow;
        s.wholeText = String (d.count (Way::left)) + " " + TRANS ("ImportBank_postavk") + ", " + TRANS ("ImportBank_noveReference") + d.stored->oznaka
                      + " " + DateTime::shownDay (d.stored->day);
        return;
    }
    s.storedStatementId = storedRow;
    s.inEveryFact = d.inEveryFact;
    s.inPart = d.inPart;
}

/** The question on a row of the stored statement the bank's corrected one no longer lists: the
    row beside the bank's balances (`balances`, balancesCorrected). */
void askOnDropped (Banka::Suspect& s, const booked::StoredEntry& row, const String& balances)
{
    s.item.debit = row.debit;
    s.item.amount = row.amount;
    s.item.trIme = row.payer;
    s.item.ref = row.ref;
    s.item.opis = row.text;
    s.item.day = row.day;
    s.resembles.push_back (row.shown());
    s.dropped = Banka::Suspect::HeldElsewhere { row.id, row.keyAsStored() };
    s.wholeText = balances + TRANS ("ImportBank_niVec") + Banka::entryText (row.debit, row.amount, row.payer, row.ref);
}
} // namespace

void Banka::record (const booked::FileDecision& decided, const std::vector<int>& ownAccounts, const std::vector<int>& rowIds)
{
    std::vector<Suspect> left;
    juce::Array<int> ids;
    // Looked up once, the days shown once each: a look-up searches the whole translation table,
    // and a statement imported again recognises every one of its entries.
    const auto bookedBefore = TRANS ("ImportBank_prej");
    const auto separator = decimalSeparator();
    std::map<String, String> shownDays;
    const auto shownDay = [&shownDays] (const String& day) -> const String& {
        auto found = shownDays.find (day);
        if (found == shownDays.end())
            found = shownDays.emplace (day, DateTime::shownDay (day)).first;
        return found->second;
    };
    for (size_t n = 0; n < statements.size(); ++n)
    {
        auto& statement = statements[n];
        statement.booked = statement.skipped = statement.left = 0;
        statement.recognisedAt.clear();
        if (otherCurrency (statement))
            continue;
        const auto& d = decided.statements[n];
        statement.id = rowIds[n];
        statement.bookedBefore = d.kind != Kind::fresh;
        if (d.kind == Kind::question)
            statement.takenAs = d.stored->oznaka + " " + DateTime::shownDay (d.stored->day);
        statement.takenWhole = d.kind == Kind::question && statement.items.empty();
        if (statement.id > 0)
            ids.addIfNotAlreadyThere (statement.id);
        statement.correction = d.kind == Kind::corrected ? correctionText (statement, d) : String();
        // How often the file has each left entry's facts on its statement, under the key its row
        // keeps: a word books no more.
        std::map<String, int> sameFacts;
        if (d.count (Way::left) > 0)
            for (size_t i = 0; i < statement.items.size(); ++i)
                ++sameFacts[statement.items[i].factsKey (! d.entries[i].withoutBankReference)];
        const auto storedRow = [&] { return d.stored->id < 0 ? rowIds[(size_t) (-1 - d.stored->id)] : d.stored->id; };
        std::shared_ptr<const std::vector<Suspect::HeldElsewhere>> heldElsewhere;
        // A question on the statement: on a correction, each is on the stored row.
        const auto ask = [&]() -> Suspect& {
            ++statement.left;
            auto& s = left.emplace_back();
            s.outcome = (int) n;
            // A statement put to the person is one of its own once the person books it.
            s.statementId = d.kind == Kind::question ? 0 : statement.id;
            s.ownAccount = ownAccounts[n];
            s.statement = statement.oznaka;
            s.statementDay = statement.datum.substring (0, 10);
            s.statementDate = statement.datum;
            s.statementFacts = statement.identity();
            if (d.kind == Kind::corrected)
            {
                s.correction = true;
                s.statementId = storedRow();
                s.storedStatement = d.stored->oznaka;
                s.storedDay = d.stored->day;
                if (heldElsewhere == nullptr)
                    heldElsewhere = heldElsewhereOf (d);
                s.heldElsewhere = heldElsewhere;
            }
            return s;
        };

        for (size_t i = 0; i < statement.items.size(); ++i)
        {
            const auto& item = statement.items[i];
            const auto& e = d.entries[i];
            if (e.way == Way::book)
                ++statement.booked;
            else if (e.way == Way::recognised)
            {
                ++statement.skipped;
                statement.recognisedAt.add (entryText (item.debit, item.amount, item.trIme, item.ref, separator) + ": " + bookedBefore
                                            + e.as->statement + " " + shownDay (e.as->statementDay));
            }
            else
            {
                auto& s = ask();
                s.item = item;
                s.withoutBankReference = e.withoutBankReference;
                s.sameInStatement = sameFacts[s.rowKey()];
                for (const auto* r : e.resembles)
                    s.resembles.push_back (r->shown());
                if (d.kind == Kind::corrected)
                {
                    // A changed one in place of the row it replaces.
                    if (e.replaces != nullptr)
                    {
                        s.replaces = e.replaces->id;
                        s.replacesKey = e.replaces->keyAsStored();
                    }
                }
                else if (d.oneWord || d.kind == Kind::question)
                    putWhole (s, d, storedRow(), (int) statement.items.size());
            }
        }
        // A row the bank no longer lists is asked too: taken off only on the person's word, which
        // gives the stored statement the bank's balances, or kept with the balances it has.
        if (d.kind == Kind::corrected)
            for (const auto* row : droppedOf (d))
                askOnDropped (ask(), *row, balancesCorrected (statement, d));
    }
    suspects = std::move (left);
    izpisekIds = ids;
    izpisekId = ids.isEmpty() ? 0 : ids.getFirst();
}

void Banka::makeReport()
{
    outcomes.clear();
    for (const auto& s : statements)
    {
        auto& outcome = outcomes.emplace_back();
        outcome.name = s.oznaka + " " + DateTime::shownDay (s.datum) + " " + groupByFour (s.ownIban) + ": ";
        if (otherCurrency (s))
        {
            outcome.counted = false;
            outcome.notes.add (TRANS ("ImportBank_valutaIzpiska") + s.currency + ", " + TRANS ("ImportBank_neknjizenih") + String (s.entries));
            continue;
        }
        outcome.booked = s.booked;
        outcome.recognised = s.skipped;
        outcome.left = s.left;
        outcome.asked = s.left > 0;
        outcome.recognisedAt = s.recognisedAt;
        if (s.correction.isNotEmpty())
            outcome.notes.add (s.correction);
        if (s.takenWhole)
            outcome.notes.add (TRANS ("ImportBank_kotShranjeni") + s.takenAs);
        else
            outcome.takenAs = s.takenAs;
        for (const auto& [currency, n] : s.foreignEntries)
            outcome.notes.add (TRANS ("ImportBank_valutaPostavk") + currency + ", " + TRANS ("ImportBank_neknjizenih") + String (n));
        if (s.undated > 0)
            outcome.notes.add (TRANS ("ImportBank_brezDatuma") + String (s.undated));
        if (s.opening && s.closing && *s.opening + s.movement != *s.closing)
            outcome.notes.add (TRANS ("ImportBank_stanje") + (*s.opening + s.movement - *s.closing).toText());
    }
}

juce::StringArray Banka::Outcome::lines() const
{
    juce::StringArray out;
    if (counted)
    {
        auto counts = name + TRANS ("ImportBank_novih") + String (booked) + ", " + TRANS ("ImportBank_zeobstaja") + String (recognised);
        if (asked)
            counts << ", " << TRANS ("ImportBank_pusceno") << String (left);
        out.add (counts);
    }
    // Until the person books it, a statement put to the person is the stored one.
    if (takenAs.isNotEmpty() && left > 0)
        out.add (name + TRANS ("ImportBank_kotShranjeni") + takenAs);
    for (const auto& line : recognisedAt)
        out.add (name + line);
    for (const auto& note : notes)
        out.add (name + note);
    return out;
}

juce::StringArray Banka::getReport() const
{
    juce::StringArray out;
    for (const auto& outcome : outcomes)
        out.addArray (outcome.lines());
    return out;
}

