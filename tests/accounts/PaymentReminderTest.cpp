// A payment reminder without its window: which listed invoices it keeps, its parties and totals,
// and its booking on a real database: the journal entry, the header and the lines all or nothing,
// also when any one of their writes fails.
#include "accounts/InvoiceList.h"
#include "accounts/PaymentReminder.h"
#include "ledger/OpraviloLogDetails.h"
#include "../invoices/InvoiceFixture.h"

#include <gtest/gtest.h>

namespace pr = vindoro::PaymentReminder;
using vindoro::Amount;

namespace
{
/** A row tree of "id:kupecracun:kupecdostava:Skupaj:Placano[:deleted]" rows. */
std::unique_ptr<juce::XmlElement> rows (const juce::StringArray& specs)
{
    auto data = std::make_unique<juce::XmlElement> ("DATA");
    for (const auto& spec : specs)
    {
        // A spec without the sixth field still works: StringArray returns an empty string for an
        // index past its end, so f[5] simply does not equal "deleted".
        const auto f = juce::StringArray::fromTokens (spec, ":", {});
        auto* row = data->createNewChildElement ("ITEM");
        auto set = [row] (const char* name, const juce::String& v)
        {
            // A "-" leaves the attribute off the row altogether, which is a different input from
            // "0"; the tests use it for missing ids, parties and totals.
            if (v != "-")
                row->setAttribute (name, v);
        };
        set ("id", f[0]);
        set ("kupecracun", f[1]);
        set ("kupecdostava", f[2]);
        set ("Skupaj", f[3]);
        set ("Placano", f[4]);
        if (f[5] == "deleted")
            SQLtoXml::setDeleted (row, true);
    }
    return data;
}

// Gives the ids in tree order, while selectedIds and linesOf walk from the last row up. Marked
// rows stay in the tree, so they have to be skipped here.
juce::String keptIds (const juce::XmlElement& data)
{
    juce::StringArray ids;
    for (auto* row : data.getChildIterator())
        if (! SQLtoXml::isDeleted (row))
            ids.add (row->getStringAttribute ("id"));
    return ids.joinIntoString (",");
}
} // namespace

TEST (ReminderRows, SelectedInvoicesAreKeptByIdFromTheLastRowUp)
{
    auto data = rows ({ "5:2:2:10:0", "0:2:2:10:0", "7:2:2:10:0", "9:2:2:10:0", "-:2:2:10:0" });
    // The selection holds row indexes, not ids. Indexes 0, 1, 3 and 4 are the ids 5, 0, 9 and a
    // missing one; index 2, id 7, is not chosen.
    const auto ids = pr::selectedIds (data.get(), { 0, 1, 3, 4 });
    EXPECT_EQ (ids, juce::Array<int> ({ 9, 5 })); // row 4 has no id, row 1 the id 0
    // The count is of rows newly marked: the id 0, the id 7 and the row without an id, which
    // leaves 5 and 9.
    EXPECT_EQ (pr::markRowsNotIn (data.get(), ids), 3);
    EXPECT_EQ (keptIds (*data), "5,9");
    // Nothing chosen keeps nothing: the window keeps every row without asking this.
    EXPECT_TRUE (pr::selectedIds (data.get(), {}).isEmpty());
}

TEST (ReminderRows, BuyersAndTheirDefaultParties)
{
    struct Case
    {
        const char* what;
        juce::StringArray rows;
        bool several;
        int kupec, prejemnik;
    };
    // In "1:4:6:1:0" the buyer is 4 and the recipient 6. In the missing parties case the first row
    // has no buyer and the second has buyer 1; both count as 1, so they are one buyer, not
    // several.
    const Case cases[] = {
        { "one buyer: the last row's parties", { "1:4:6:1:0", "2:4:8:1:0" }, false, 4, 8 },
        { "the last row deleted: the one above it", { "1:4:6:1:0", "2:4:8:1:0:deleted" }, false, 4, 6 },
        { "missing parties count as party 1", { "1:-:-:1:0", "2:1:-:1:0" }, false, 1, 1 },
        { "two buyers: party 1 until picked", { "1:4:6:1:0", "2:5:5:1:0" }, true, 1, 1 },
        { "no rows", {}, false, 1, 1 },
    };
    for (const auto& c : cases)
    {
        auto data = rows (c.rows);
        const bool several = pr::severalBuyers (data.get());
        EXPECT_EQ (several, c.several) << c.what;
        // The answer of severalBuyers is passed in, and it decides between the last undeleted
        // row's parties and party 1 for both.
        const auto p = pr::defaultParties (data.get(), several);
        EXPECT_EQ (p.kupec, c.kupec) << c.what;
        EXPECT_EQ (p.prejemnik, c.prejemnik) << c.what;
    }
}

TEST (ReminderTotals, TypedInterestAndCostsAndRowsMarkedDeleted)
{
    // The total is 100.10 + 50 and the paid sum 20 + 0 + 5.5. Row 3 is marked deleted and adds
    // nothing, and the missing total of row 4 counts as 0 while its 5.50 paid still counts.
    auto data = rows ({ "1:2:2:100.10:20", "2:2:2:50:0", "3:2:2:999:999:deleted", "4:2:2:-:5.5" });
    struct Case
    {
        const char* obresti;
        const char* stroski;
        const char* zaPlacilo;
    };
    // 150.10 total, 25.50 paid.
    const Case cases[] = {
        { "", "", "124.60" },
        { "5", "", "129.60" },
        { "5", "2,5", "132.10" },
        { "5", "2.5", "132.10" },
        { "1,239", "", "125.83" },   // cut after two decimals, not rounded
        { "abc", "-", "124.60" },
    };
    // Amount due is total less paid plus interest plus costs: 150.10 - 25.50 + 5 + 2.50 = 132.10.
    // Comma and point both work as the decimal sign, and text that is no number counts as 0. For
    // "1,239" the cut gives 1.23 and 125.83, where rounding would give 125.84.
    for (const auto& c : cases)
    {
        const auto t = pr::totalsOf (data.get(), c.obresti, c.stroski);
        EXPECT_EQ (t.skupaj.toSql(), "150.10") << c.obresti << "/" << c.stroski;
        EXPECT_EQ (t.placano.toSql(), "25.50") << c.obresti << "/" << c.stroski;
        EXPECT_EQ (t.zaPlacilo.toSql(), c.zaPlacilo) << c.obresti << "/" << c.stroski;
    }
    // Without any rows the totals are zero, but the typed interest is still owed.
    EXPECT_EQ (pr::totalsOf (nullptr, "5", "").zaPlacilo.toSql(), "5.00");

    const auto lines = pr::linesOf (data.get());
    ASSERT_EQ (lines.size(), 3u);
    EXPECT_EQ (lines[0].racun, 4);   // from the last row up, the deleted one left out
    EXPECT_EQ (lines[1].racun, 2);
    EXPECT_EQ (lines[2].racun, 1);
    // Row 4 has no Skupaj, yet it still gets a line, with the amount 0.00.
    EXPECT_EQ (lines[0].znesek.toSql(), "0.00");
    EXPECT_EQ (lines[2].placano.toSql(), "20.00");
}

class ReminderSave : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        // Two issued invoices of one buyer: 2 x 10.00 at 22 % and 1 x 4.10 at 9.5 %.
        exec ("INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (20,'Kupec Novak',185,1)");
        exec ("INSERT INTO racun(id,tip,status,metoda,popust,leto,oznaka,kupecracun,kupecdostava,placanavrednost) VALUES "
              "(31,0,30,1,0,2024,'R-31',20,20,5),(32,0,50,1,0,2024,'R-32',20,20,0)");
        // The ddv column holds the id of a rate, not the percentage: 7 stands for 22 % here and 3
        // for 9.5 %.
        exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (31,1,2,10,0,7),(32,1,1,4.1,0,3)");
    }

    /** The rows of the invoice list for the two invoices. */
    std::unique_ptr<juce::XmlElement> listed()
    {
        SQLtoXml q;
        // The order by id puts 31 before 32, so linesOf, which starts at the last row, yields 32
        // first. The expected lines in the save test depend on this.
        q.sqlQuery (vindoro::InvoiceList::selectText() + " WHERE r.id IN (31,32) ORDER BY r.id");
        vindoro::InvoiceList::fillTotals (q, q.getData());
        // The rows are copied because q is local and the caller needs them after it is gone.
        return q.getData() != nullptr ? std::make_unique<juce::XmlElement> (*q.getData()) : nullptr;
    }

    // The apostrophes and the line break check that texts reach the database unchanged. The date
    // has no time and is expected back at 12:00:00, while the deadline has one and must keep it.
    pr::Reminder reminder()
    {
        auto data = listed();
        pr::Reminder r;
        r.oznaka = "O'Neil 1";
        r.opombe = "Pozdrav, O'Neil";
        r.besedilo = "Prosimo, poravnajte.\nHvala.";
        r.obresti = *Amount::fromTypedText ("5");
        r.stroski = *Amount::fromTypedText ("2,5");
        r.datum = juce::String ("2024-05-06");
        r.rok = juce::String ("2024-05-20 08:30:00");
        r.lines = pr::linesOf (data.get());
        return r;
    }

    juce::StringArray tables() { return vtest::dumpTables (db.file(), { "glavna", "host", "opomin", "opominpostavke" }); }

    // A fixed moment lets the journal entry's time be compared exactly.
    DateTime when()
    {
        DateTime d;
        d = juce::String ("2024-05-06 10:11:12");
        return d;
    }
};

TEST_F (ReminderSave, OneEntryOneHeaderAndALinePerInvoice)
{
    SQLtoXml q;
    const auto saved = pr::save (q, reminder(), when());
    ASSERT_TRUE (saved.ok) << saved.error;
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT id,opravilo,datum FROM glavna WHERE opravilo=35"),
               juce::StringArray (juce::String (saved.glavna) + "|35|2024-05-06 10:11:12"));
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT glavna,oznaka,printf('%.2f',stroski),printf('%.2f',obresti),datum,rok,opomba1,opomba2 FROM opomin"),
               juce::StringArray (juce::String (saved.glavna)
                                  + "|O'Neil 1|2.50|5.00|2024-05-06 12:00:00|2024-05-20 08:30:00|Pozdrav, O'Neil|Prosimo, poravnajte.\nHvala."));
    // 20.00 + 4.40 VAT, and 4.10 + 0.39 VAT.
    const juce::String opomin (saved.opomin);
    // Invoice 32 comes first because the lines were built from the last row up. The 5.00 is what
    // SetUp stored as already paid on 31.
    const juce::StringArray lines { opomin + "|32|4.49|0.00", opomin + "|31|24.40|5.00" };
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT opomin,racun,printf('%.2f',znesek),printf('%.2f',placano) FROM opominpostavke ORDER BY id"),
               lines);

    // The journal's own text of the entry names the reminder's invoices.
    Opravilo::LogDetails details (saved.glavna, pr::kOperation, {}, "Ana", &q);
    ASSERT_TRUE (details.reloadText());
    EXPECT_TRUE (details.getText().contains ("R-31")) << details.getText();
    EXPECT_TRUE (details.getText().contains ("R-32")) << details.getText();
    EXPECT_TRUE (details.getText().contains ("O'Neil 1")) << details.getText();
}

TEST_F (ReminderSave, AFailedWriteAnywhereLeavesNothingAndTheRetryWritesOnce)
{
    const auto before = tables();
    const auto r = reminder();
    // Declared outside the loop because its final value, the first round in which no write was
    // refused, is checked afterwards.
    int n = 1;
    for (;; ++n)
    {
        SCOPED_TRACE (n);
        pr::Saved saved;
        {
            // The inner block ends the fault injection and the query before the tables are read
            // back and before the next round starts.
            vtest::FaultInjection faults (db.file(), { "glavna", "opomin", "opominpostavke" });
            // Round 1 refuses the journal entry, round 2 the header, rounds 3 and 4 the two lines.
            // A save makes four writes, so in round 5 there is nothing left to refuse and it
            // succeeds.
            faults.failWrite (n);
            SQLtoXml q;
            saved = pr::save (q, r, when());
        }
        if (saved.ok)
            break;
        // The entry and the header share a message; only a line has its own.
        EXPECT_EQ (saved.error, n <= 2 ? pr::kHeaderFailed : pr::kLineFailed);
        EXPECT_EQ (tables(), before);
        // Stops the loop if save never succeeds, which would otherwise keep it running forever.
        ASSERT_LT (n, 10);
    }
    EXPECT_EQ (n, 5);   // the entry, the header and both lines were each refused once
    // One entry, one header and two lines after five attempts with the same reminder: the four
    // failed ones left no rows behind.
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT COUNT(*) FROM glavna WHERE opravilo=35"), "1");
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT COUNT(*) FROM opomin"), "1");
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT COUNT(*) FROM opominpostavke"), "2");
}
