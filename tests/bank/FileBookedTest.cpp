// What a file's statements book is kept while the file is decided, for its later statements of the
// same own account, which compare with it as with a stored statement; what no later statement of
// the file can need is not kept (a statement of 200,000 entries alone in its file kept every row).
#include "bank/BookedEntries.h"

#include <gtest/gtest.h>

using juce::String;
using vindoro::Amount;

namespace
{
Banka::Statement statementOf (const String& label, const String& day, juce::int64 cents)
{
    Banka::Item item;
    item.ntry = 1;
    item.amount = Amount::fromHundredths (cents);
    item.day = item.valueDay = item.bookingDay = item.statementDay = day;
    item.trIme = "Kupec P";
    item.counterparty = item.trIban = "SI56020100000001033";
    item.opis = "Racun " + label;
    Banka::Statement s;
    s.oznaka = label;
    s.datum = day + " 00:00:00";
    s.opening = Amount();
    s.movement = item.amount;
    s.closing = item.amount;
    s.items = { item };
    return s;
}
} // namespace

TEST (FileBooked, KeepsWhatALaterStatementOfItsAccountCanNeed)
{
    // Two statements of the account 2 with one of the account 3 between them.
    const std::vector<Banka::Statement> file { statementOf ("A-1", "2026-12-04", 12500), statementOf ("B-1", "2026-12-04", 3000),
                                               statementOf ("A-2", "2026-12-05", 4000) };
    std::vector<booked::Known> known (file.size());
    for (size_t n = 0; n < file.size(); ++n)
        known[n].account = n == 1 ? 3 : 2;
    const auto decided = booked::decide (file, std::move (known));
    ASSERT_EQ (decided.statements.size(), 3u);
    for (const auto& d : decided.statements)
        EXPECT_EQ (d.count (booked::EntryDecision::Way::book), 1);

    struct Case
    {
        const char* what;
        int account;
        size_t statement;
        size_t kept;
    };
    const Case cases[] = {
        { "the account's first statement, another of its statements after it", 2, 0, 1 },
        { "the account's last statement", 2, 2, 0 },
        { "the only statement of its account, another account's after it", 3, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (decided.booked.at (c.account).alike (file[c.statement].items.front(), 0).size(), c.kept);
    }
}
