// The person's word on a statement the bank corrected; see CorrectionWord.h.
#include "bank/CorrectionWord.h"
#include "core/DateTime.h"

#include <algorithm>
#include <set>

using juce::String;
using vindoro::Amount;
using bank_booking::Writer;

namespace correction_word
{
bool heldRowsOf (Writer& write, int row, int account, const Rows& held, std::vector<int>& ids)
{
    std::set<int> found;
    for (const auto& h : held)
    {
        int id = 0;
        if (h.row > 0)
            id = write.idOf ("SELECT t.id AS id FROM transakcija AS t JOIN bizpisek AS b ON b.id=t.bizpisek "
                             "WHERE t.id=? AND b.iban=? AND t.bizpisek<>? AND IFNULL(t.bankref,'')=?",
                             { h.row, account, row, h.key });
        else if (auto* rows = write.rows ("SELECT t.id AS id FROM transakcija AS t JOIN bizpisek AS b ON b.id=t.bizpisek "
                                          "WHERE t.bankref=? AND b.iban=? AND t.bizpisek<>? ORDER BY t.id",
                                          { h.key, account, row }))
            for (auto* r : rows->getChildIterator())
                if (found.count (r->getIntAttribute ("id")) == 0)
                {
                    id = r->getIntAttribute ("id");
                    break;
                }
        if (id <= 0 || ! found.insert (id).second)
            return false;
        ids.push_back (id);
    }
    return true;
}

String holderOf (Writer& write, const Corrected& corrected, const Banka::Suspect::HeldElsewhere& read)
{
    for (size_t k = 0; k < corrected.heldRead.size() && k < corrected.held.size(); ++k)
        if (corrected.heldRead[k].row == read.row && corrected.heldRead[k].key == read.key)
        {
            auto* found = write.rows ("SELECT b.oznaka AS oznaka,b.datum AS datum FROM transakcija AS t JOIN bizpisek AS b ON b.id=t.bizpisek WHERE t.id=?",
                                      { corrected.held[k] });
            if (const auto* holder = found != nullptr ? found->getFirstChildElement() : nullptr)
                return holder->getStringAttribute ("oznaka") + " " + DateTime::shownDay (holder->getStringAttribute ("datum"));
        }
    return {};
}

namespace
{
/** Whether what holds the entries of the statement `row` adds up to the balances of `facts` (a
    statement's key): its own rows but those `without`, and the rows of other statements its
    entries were recognised on (`held`, heldRowsOf), as stored now. */
bool rowsAddUpTo (Writer& write, int row, const String& facts, const std::vector<int>& held, const std::set<int>& without = {})
{
    juce::XmlElement own ("ITEM");
    own.setAttribute ("bankref", facts);
    const auto stated = booked::StoredStatement::of (own);
    if (stated.opening.isEmpty() || stated.closing.isEmpty())
        return false;
    auto balance = Amount::fromHundredths (stated.opening.getLargeIntValue());
    const auto add = [&balance, &without] (juce::XmlElement* rows) {
        if (rows != nullptr)
            for (auto* r : rows->getChildIterator())
                if (without.count (r->getIntAttribute ("id")) == 0)
                    balance = balance + Amount::fromColumn (*r, "dobro") - Amount::fromColumn (*r, "breme");
    };
    add (write.rows ("SELECT id,dobro,breme FROM transakcija WHERE bizpisek=?", { row }));
    for (const auto id : held)
        add (write.rows ("SELECT dobro,breme FROM transakcija WHERE id=?", { id }));
    return balance == Amount::fromHundredths (stated.closing.getLargeIntValue());
}

/** The rows of the corrected statement `row` its bank's statement no longer holds (`dropped`), as
    the import read them and still so: a stored row by its id and its key, a row the same file
    booked by its key, each row for one entry and none a changed entry was written over
    (`replaced`). One gone or written since (another word took the correction) is none. */
std::set<int> droppedRowsOf (Writer& write, int row, const Rows& dropped, const std::vector<int>& replaced)
{
    std::set<int> found;
    const auto free = [&] (int id) { return found.count (id) == 0 && std::find (replaced.begin(), replaced.end(), id) == replaced.end(); };
    for (const auto& d : dropped)
    {
        if (d.row > 0)
        {
            if (const int id = write.idOf ("SELECT id FROM transakcija WHERE id=? AND bizpisek=? AND IFNULL(bankref,'')=?", { d.row, row, d.key });
                id > 0 && free (id))
                found.insert (id);
            continue;
        }
        if (auto* rows = write.rows ("SELECT id FROM transakcija WHERE bizpisek=? AND bankref=? ORDER BY id", { row, d.key }))
            for (auto* r : rows->getChildIterator())
                if (const int id = r->getIntAttribute ("id"); free (id))
                {
                    found.insert (id);
                    break;
                }
    }
    return found;
}

/** The first of `rows` that pays a document, as the refusal names it (the entry, the document and
    the statement); empty where none does. */
String payingOneOf (Writer& write, const std::set<int>& rows, const String& shown)
{
    for (const int id : rows)
    {
        auto* found = write.rows ("SELECT t.dobro AS dobro,t.breme AS breme,t.sklic AS sklic,s.ime AS ime,r.oznaka AS racun FROM transakcija AS t "
                                  "JOIN racun AS r ON r.id=t.racun LEFT JOIN iban AS i ON i.id=t.iban LEFT JOIN stranka AS s ON s.id=i.stranka "
                                  "WHERE t.id=? AND t.racun>0",
                                  { id });
        if (const auto* paying = found != nullptr ? found->getFirstChildElement() : nullptr)
        {
            const auto breme = Amount::fromColumn (*paying, "breme");
            const bool debit = breme != Amount();
            return Banka::entryText (debit, debit ? breme : Amount::fromColumn (*paying, "dobro"), paying->getStringAttribute ("ime"),
                                     paying->getStringAttribute ("sklic"))
                   + " (" + paying->getStringAttribute ("racun") + "), " + shown;
        }
    }
    return {};
}
} // namespace

Refusal settleBalances (Writer& write, int row, const Corrected& corrected, const std::vector<int>& replaced)
{
    const auto dropped = droppedRowsOf (write, row, corrected.dropped, replaced);
    if (rowsAddUpTo (write, row, corrected.facts, corrected.held, dropped))
    {
        // The bank's statement whole: what a dropped row paid is never lost with it.
        if (const auto paying = payingOneOf (write, dropped, corrected.shown); paying.isNotEmpty())
            return { Banka::kDroppedPays, paying };
        for (const int id : dropped)
            write.run ("DELETE FROM transakcija WHERE id=? AND bizpisek=?", { id, row });
        write.run ("UPDATE bizpisek SET bankref=? WHERE id=?", { corrected.facts, row });
        return {};
    }
    // Copied: the look-ups that follow replace the rows read.
    auto* kept = write.rows ("SELECT bankref FROM bizpisek WHERE id=?", { row });
    const String keptFacts = kept != nullptr && kept->getFirstChildElement() != nullptr ? kept->getFirstChildElement()->getStringAttribute ("bankref") : String();
    // A row ticked off that does not take the statement to the bank's balances would leave it
    // kept with the closing the row counts in: a word only on part of the correction.
    if (! dropped.empty() || keptFacts.isEmpty() || ! rowsAddUpTo (write, row, keptFacts, corrected.held))
        return { Banka::kCorrectionWhole, corrected.shown };
    return {};
}
} // namespace correction_word
