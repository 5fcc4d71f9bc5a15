// The quick payment table without its window: the WHERE tail of the chosen invoices, the totals
// its query shows against the invoice's own, and the Save over the changed rows, which refuses
// every row before it writes anything.
#include "accounts/QuickPaymentTable.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunTotals.h"
#include "partners/OwnCompany.h"
#include "../invoices/InvoiceFixture.h"

#include <gtest/gtest.h>

namespace qp = vindoro::QuickPaymentTable;
using vindoro::Amount;
using vindoro::Percent;
using vindoro::Quantity;
using vindoro::RacunTotals;

namespace
{
// Builds rows that carry nothing but an id; "-" makes a row without the attribute.
std::unique_ptr<juce::XmlElement> idRows (const juce::StringArray& ids)
{
    auto data = std::make_unique<juce::XmlElement> ("DATA");
    for (const auto& id : ids)
    {
        auto* row = data->createNewChildElement ("ITEM");
        if (id != "-")
            row->setAttribute ("id", id);
    }
    return data;
}
} // namespace

TEST (QuickPaymentWhere, ChosenIdsGiveTheTail)
{
    // The cases below hold plain pointers into these trees, so the trees must stay alive until the
    // loop has finished.
    auto one = idRows ({ "57" });
    auto four = idRows ({ "11", "12", "13", "14" });
    auto odd = idRows ({ "0", "-", "8" });
    struct Case
    {
        const char* what;
        const juce::XmlElement* data;
        juce::Array<int> selected;
        juce::String tail;
    };
    // An empty selection means every row here, unlike the reminder's selectedIds, where it yields
    // no ids. In the "no ids" case rows 0 and 1 are chosen, with the id 0 and none; the valid 8
    // sits in row 2 and must not be picked up. WHERE 0 is false for every row, so the query then
    // returns nothing rather than the whole table.
    const Case cases[] = {
        { "one chosen", one.get(), { 0 }, " WHERE r.id=57" },
        { "rows 1 and 3, from the last up", four.get(), { 1, 3 }, " WHERE r.id IN (14,12)" },
        { "none chosen: every row from the last up", four.get(), {}, " WHERE r.id IN (14,13,12,11)" },
        { "ids below 1 and missing ids left out", odd.get(), {}, " WHERE r.id=8" },
        { "no ids", odd.get(), { 0, 1 }, " WHERE 0" },
        { "no browser", nullptr, {}, " WHERE 0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qp::whereSuffix (qp::chosenIds (c.data, c.selected)), c.tail) << c.what;
}

class QuickPaymentQuery : public invtest::InvoiceFixture
{
protected:
    // The returned row belongs to the query object, so the caller passes in its own q and keeps it
    // alive while using the row. It also reads the columns and the last error from it. A null
    // result means no data or no matching invoice.
    juce::XmlElement* row (SQLtoXml& q, int id)
    {
        q.sqlQuery (qp::queryText() + qp::whereSuffix ({ id }));
        return q.getData() != nullptr ? q.getData()->getFirstChildElement() : nullptr;
    }
};

TEST_F (QuickPaymentQuery, ItsColumnsAndTheInvoicesOwnTotalUnderEachMethod)
{
    struct Case
    {
        int metoda;
        int popust;
        juce::StringArray lines;   // "kolicina:cena:ddv id"
        const char* skupaj;
    };
    // The first three cases share their lines and differ by method alone. Unrounded they come to
    // 9.315 net and 1.661175 VAT, 10.976175 together, so the expected cents depend on where the
    // rounding is done. In the last case three lines of 0.13 make 0.39, and 0.08 VAT gives 0.47;
    // VAT of 0.03 on each line would add 0.09 and give 0.48.
    const Case cases[] = {
        { 1, 10, { "1:3.45:7", "1:3.45:7", "1:3.45:3" }, "10.99" },
        { 2, 10, { "1:3.45:7", "1:3.45:7", "1:3.45:3" }, "11.00" },
        { 0, 10, { "1:3.45:7", "1:3.45:7", "1:3.45:3" }, "10.98" },
        // The VAT of the unrounded 0.375 (0.0825), where a sum of per-line rounded VAT gives 0.48.
        { 1, 0, { "1:0.125:7", "1:0.125:7", "1:0.125:7" }, "0.47" },
    };
    int id = 200;
    for (const auto& c : cases)
    {
        // A fresh id for each case, from 201 up, keeps the earlier cases' invoices and lines out
        // of its query.
        ++id;
        exec ("INSERT INTO racun(id,tip,status,metoda,popust,leto,oznaka,placanavrednost,datumplacila,seznamplacil) VALUES ("
              + juce::String (id) + ",0,30," + juce::String (c.metoda) + "," + juce::String (c.popust)
              + ",2024,'R-" + juce::String (id) + "',1.5,'2024-02-03','x')");
        std::vector<RacunTotals::Line> lines;
        for (const auto& l : c.lines)
        {
            const auto p = juce::StringArray::fromTokens (l, ":", {});
            exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (" + juce::String (id) + ",1," + p[0]
                  + "," + p[1] + ",0," + p[2] + ")");
            // The same line goes to the database and into RacunTotals, so both sides work from
            // equal input.
            RacunTotals::Line line;
            line.kolicina = *Quantity::fromTypedText (p[0]);
            line.cena = *Quantity::fromTypedText (p[1]);
            // RacunTotals takes the percentage while the database row stores the rate's id, so the
            // two must be matched by hand: 7 is 22 %, and the only other id used here, 3, is 9.5
            // %. A case with another id needs its rate added.
            line.stopnja = *Percent::fromTypedText (p[2] == "7" ? "22" : "9.5");
            line.ddvId = p[2].getIntValue();
            lines.push_back (line);
        }
        const auto totals = RacunTotals::compute (lines, Percent::fromUnits (c.popust), c.metoda);

        SQLtoXml q;
        auto* r = row (q, id);
        ASSERT_NE (r, nullptr) << q.lastError;
        juce::StringArray columns;
        for (auto* c : q.getColumns()->getChildIterator())
            columns.add (c->getStringAttribute ("name"));
        // The names are compared as one string, so adding, renaming or moving a column in the
        // query fails here.
        EXPECT_EQ (columns.joinIntoString (","),
                   "id,glavna,tip,kupecracun,status,oznakapp,Blagajna,Leto,Zaporedna,oznaka,Datum,Kupec,Skupaj,Placano,"
                   "DatumPlacila,sklic,drzavaid,drzavaeu,datumddv,placaj,PlacanoBackup,DatumPlacilaBackup,seznamplacil,paymentStamp");
        EXPECT_EQ (Amount::fromColumn (*r, "Skupaj").toSql(), c.skupaj) << "method " << c.metoda;
        // The fixed figure above pins the value; this one ties the query to the invoice's own
        // calculation, so the two cannot drift apart unnoticed.
        EXPECT_EQ (Amount::fromColumn (*r, "Skupaj"), totals.vsotaPopust + totals.ddvPopust) << "method " << c.metoda;
        EXPECT_EQ (r->getStringAttribute ("placaj"), "0");
        // The backup columns start equal to the stored payment. changesOf later takes the old
        // amount from them, as Placano itself is overwritten by typing.
        EXPECT_EQ (r->getStringAttribute ("PlacanoBackup"), r->getStringAttribute ("Placano"));
        EXPECT_EQ (r->getStringAttribute ("DatumPlacilaBackup"), "2024-02-03");
        EXPECT_EQ (r->getStringAttribute ("seznamplacil"), "x");
    }
}

class QuickPaymentSave : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        // An invoice, a corrective invoice and a received invoice, all issued; one new invoice.
        exec ("INSERT INTO racun(id,tip,status,metoda,leto,oznaka,placanavrednost,datumplacila) VALUES "
              "(41,0,30,1,2024,'R-41',0,NULL),(42,2,30,1,2024,'R-42',0,NULL),(43,10,50,1,2024,'P-43',100,'2024-03-01'),"
              "(44,0,10,1,2024,'R-44',0,NULL)");
        // With 22 % VAT the totals are 122.00 for 41, -61.00 for 42, 244.00 for 43, of which
        // 100.00 is already paid, and 12.20 for 44. Later expectations are worked out from these.
        exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (41,1,1,100,0,7),(42,1,-1,50,0,7),"
              "(43,1,1,200,0,7),(44,1,1,10,0,7)");
    }

    /** The table's rows of the invoices, newest id last. */
    std::unique_ptr<juce::XmlElement> loaded (const juce::Array<int>& ids)
    {
        SQLtoXml q;
        // The order matters to the tests: changesOf walks from the last row up, so the highest id
        // is handled first. The copy returned below outlives the local query.
        q.sqlQuery (qp::queryText() + qp::whereSuffix (ids) + " ORDER BY r.id");
        return q.getData() != nullptr ? std::make_unique<juce::XmlElement> (*q.getData()) : nullptr;
    }

    static juce::XmlElement* byId (juce::XmlElement& data, int id)
    {
        // Gives null when the invoice is not among the loaded rows.
        for (auto* r : data.getChildIterator())
            if (r->getIntAttribute ("id") == id)
                return r;
        return nullptr;
    }

    /** Sets the attributes of the invoice's row ("name=value" pairs) and marks it modified. */
    static void edit (juce::XmlElement& data, int id, const juce::StringArray& changes)
    {
        // Setting attributes alone is not a change; changesOf reads rows marked modified. An empty
        // list of changes therefore gives a row that is modified but holds its loaded values. A
        // failed ASSERT here leaves this helper only, and the test goes on.
        auto* r = byId (data, id);
        ASSERT_NE (r, nullptr) << id;
        for (const auto& c : changes)
            r->setAttribute (c.upToFirstOccurrenceOf ("=", false, false), c.fromFirstOccurrenceOf ("=", false, false));
        SQLtoXml::setModified (r);
    }

    // Compared before and after a save to show that no invoice was altered.
    juce::StringArray invoices() { return vtest::dumpTables (db.file(), { "racun" }); }
};

TEST_F (QuickPaymentSave, ChangedRowsAreReadFromTheLastUpAndPlacajPaysTheWholeTotal)
{
    auto data = loaded ({ 41, 42, 43 });
    ASSERT_NE (data, nullptr);
    // The typed 3 conflicts with placaj on purpose: the mark wins and the new amount is 122.00.
    edit (*data, 41, { "placaj=1", "Placano=3" });
    edit (*data, 43, { "Placano=0" });
    auto* untouched = byId (*data, 42);
    untouched->setAttribute ("Placano", "-10");   // not marked modified: not a change

    const auto changes = qp::changesOf (data.get());
    // 43 comes before 41 because the walk starts at the last row; 42 has a new value but no mark
    // and is left out.
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0].id, 43);
    EXPECT_EQ (changes[0].staro.toSql(), "100.00");
    EXPECT_EQ (changes[0].novo.toSql(), "0.00");
    EXPECT_EQ (changes[0].datumPlacilaBackup, "2024-03-01");
    EXPECT_EQ (changes[1].id, 41);
    EXPECT_EQ (changes[1].novo.toSql(), "122.00");   // the whole total, whatever Placano holds
    EXPECT_EQ (changes[1].oznaka, "R-41");

    // Deletion outweighs the modified mark, so 43 alone remains.
    SQLtoXml::setDeleted (byId (*data, 41), true);
    EXPECT_EQ (qp::changesOf (data.get()).size(), 1u);
}

TEST_F (QuickPaymentSave, PaymentDatesAsTyped)
{
    const auto today = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    EXPECT_EQ (qp::paymentDate ("2024-03-05"), juce::String ("2024-03-05"));
    EXPECT_EQ (qp::paymentDate ("2024-03-05 10:20:30"), juce::String ("2024-03-05 10:20:30"));
    // An empty field means today, as a date without a time.
    EXPECT_EQ (qp::paymentDate (""), today);
    EXPECT_FALSE (qp::paymentDate ("5.3.2024").has_value());
    EXPECT_FALSE (qp::paymentDate ("2024-13-05").has_value());
    // Well formed, but February 2024 ends on the 29th, so the date must be checked against the
    // calendar and not just by its shape.
    EXPECT_FALSE (qp::paymentDate ("2024-02-30").has_value());
    EXPECT_FALSE (qp::paymentDate ("jutri").has_value());
}

TEST_F (QuickPaymentSave, EveryRowIsCheckedBeforeTheFirstWrite)
{
    struct Case
    {
        const char* what;
        int id;
        juce::StringArray edits;
        const char* key;
        const char* label;
    };
    // The sign follows the kind of invoice: 41 may not go below zero and the corrective 42 may not
    // go above it. Invoice 44 has status 10, not yet issued, so it cannot be paid.
    const Case cases[] = {
        { "a date that is no date", 43, { "Placano=150", "DatumPlacila=31-02-2024" }, qp::kBadDate, "P-43" },
        { "an invoice paid back", 41, { "Placano=-5" }, qp::kWrongSign, "R-41" },
        { "a corrective invoice paid forward", 42, { "Placano=5" }, qp::kWrongSign, "R-42" },
        { "an invoice not issued", 44, { "placaj=1" }, qp::kNotIssued, "R-44" },
    };
    for (const auto& c : cases)
    {
        const auto before = invoices();
        auto data = loaded ({ 41, 42, 43, 44 });
        ASSERT_NE (data, nullptr);
        // Two good changes come first in the walk (the rows after the faulty one).
        if (c.id != 44)
            edit (*data, 44, { "Placano=0" });
        // With 41 as the faulty row the walk is 44, 43, 41, so the reversal of 100.00 on 43 comes
        // before the refused row; the unchanged table shows it was not booked. Row 44, though not
        // issued, raises no error while its paid amount goes from 0 to 0.
        edit (*data, 41 == c.id ? 43 : 41, { "Placano=0" });
        edit (*data, c.id, c.edits);
        SQLtoXml q;
        const auto out = qp::save (q, qp::changesOf (data.get()));
        EXPECT_FALSE (out.ok) << c.what;
        // The message is the translated reason followed by the invoice's label, so the user can
        // find the row.
        EXPECT_EQ (out.error, TRANS (c.key) + ": " + c.label) << c.what;
        EXPECT_EQ (out.changed, 0) << c.what;
        EXPECT_EQ (invoices(), before) << c.what;
    }
}

TEST_F (QuickPaymentSave, RowsWithNothingPaidBeforeOrAfterAreCountedWithoutAPayment)
{
    const auto before = invoices();
    auto data = loaded ({ 41, 42 });
    edit (*data, 41, { "Placano=0" });
    // Marked modified without any edit. Old and new amounts are both 0, so the row is counted in
    // changed but books nothing.
    edit (*data, 42, {});
    SQLtoXml q;
    const auto out = qp::save (q, qp::changesOf (data.get()));
    EXPECT_TRUE (out.ok) << out.error;
    EXPECT_EQ (out.changed, 2);
    EXPECT_EQ (invoices(), before);
}

TEST_F (QuickPaymentSave, ReversalAndPaymentOfEveryChangedRowInOneTransaction)
{
    // Sums an invoice up as "status paid date", for example "60 122.00 2024-03-05", or "none" if
    // it is not found.
    auto stored = [] (int id)
    {
        SQLtoXml q;
        q.sqlQuery ("SELECT status,placanavrednost,datumplacila FROM racun WHERE id=" + juce::String (id));
        auto* r = q.getData() != nullptr ? q.getData()->getFirstChildElement() : nullptr;
        return r != nullptr ? juce::String (r->getIntAttribute ("status")) + " " + Amount::fromColumn (*r, "placanavrednost").toSql()
                                  + " " + r->getStringAttribute ("datumplacila")
                            : juce::String ("none");
    };
    {
        SCOPED_TRACE ("paid back to nothing, paid in full, paid in part");
        auto data = loaded ({ 41, 42, 43 });
        ASSERT_NE (data, nullptr);
        edit (*data, 43, { "Placano=0" });                              // backup 100: only its reversal
        edit (*data, 41, { "placaj=1", "DatumPlacila=2024-03-05" });    // the whole 122.00
        edit (*data, 42, { "Placano=-20", "DatumPlacila=2024-03-06" }); // a part of -61.00
        SQLtoXml q;
        const auto out = qp::save (q, qp::changesOf (data.get()));
        ASSERT_TRUE (out.ok) << out.error;
        EXPECT_EQ (out.changed, 3);
        // The status follows the amount: 30 with nothing paid, 60 when the total is reached, 50 in
        // between, as with -20.00 of -61.00. The reversal alone leaves the old payment date in
        // place.
        EXPECT_EQ (stored (43), "30 0.00 2024-03-01");
        EXPECT_EQ (stored (41), "60 122.00 2024-03-05");
        EXPECT_EQ (stored (42), "50 -20.00 2024-03-06");
    }
    {
        SCOPED_TRACE ("the last row's write fails: every invoice as it was");
        // This block continues from the state just stored: 41 paid 122.00, 42 paid -20.00 and 43
        // nothing.
        const auto before = invoices();
        auto data = loaded ({ 41, 42, 43 });
        edit (*data, 43, { "Placano=50", "DatumPlacila=2024-04-01" });
        edit (*data, 42, { "Placano=0" });
        edit (*data, 41, { "Placano=0" });
        // The walk is 43, 42, 41, so the trigger strikes once the other two have been written.
        // Their return to the earlier state shows that the rows share one transaction.
        exec ("CREATE TRIGGER fail41 BEFORE UPDATE ON racun WHEN NEW.id=41 BEGIN SELECT RAISE(ABORT,'injected'); END");
        SQLtoXml q;
        const auto out = qp::save (q, qp::changesOf (data.get()));
        EXPECT_FALSE (out.ok);
        // Only the label at the end is compared, which tells that the failing invoice is the one
        // named.
        EXPECT_TRUE (out.error.endsWith (": R-41")) << out.error;
        EXPECT_EQ (out.changed, 0);
        EXPECT_EQ (invoices(), before);
        exec ("DROP TRIGGER fail41");
        SQLtoXml again;
        // The same rows can be saved again because the failed attempt changed neither the invoices
        // nor the payments they were loaded with.
        EXPECT_TRUE (qp::save (again, qp::changesOf (data.get())).ok);
        EXPECT_TRUE (stored (41).startsWith ("30 0.00")) << stored (41);
        EXPECT_EQ (stored (43), "50 50.00 2024-04-01");
    }
}

// A received invoice of a VAT payer in another EU state, booked by a company that is a VAT payer
// itself: its VAT is settled by reverse charge, so the net is what is owed. The table shows and
// pays the amount every other payment road pays, worked out from the stored lines, not the gross
// the row was loaded with.
TEST_F (QuickPaymentSave, AWholeInvoicePaidIsTheAmountDueTheNetOfAnEuPurchase)
{
    // Sets the company record for this test and clears it in the destructor, so it is also reset
    // when an ASSERT leaves the test early. The record is a member because the setter is given its
    // address.
    struct VatPayer
    {
        VatPayer() { company.id = 1; company.tipdavka = true; setPodjetjeRecord (&company); }
        ~VatPayer() { setPodjetjeRecord (nullptr); }
        StrankaRecord company;
    } ownCompany;
    // Both sellers are VAT payers and the two invoices are otherwise alike, so the country alone
    // makes the difference between 100.00 and 122.00.
    exec ("INSERT INTO stranka(id,ime,drzava,tipdavka) VALUES (60,'Weingut GmbH',40,1),(61,'Vinoteka',185,1)");
    exec ("INSERT INTO racun(id,tip,status,metoda,leto,oznaka,kupecracun,placanavrednost) VALUES "
          "(51,10,30,1,2024,'P-51',60,0),(52,10,30,1,2024,'P-52',61,0)");
    exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (51,1,1,100,0,7),(52,1,1,100,0,7)");

    auto data = loaded ({ 51, 52 });
    ASSERT_NE (data, nullptr);
    SQLtoXml shown;
    // Replaces the loaded gross in Skupaj with the amount due: 51 drops from 122.00 to 100.00,
    // while 52 keeps its 122.00.
    qp::showAmountsDue (shown, data.get());
    EXPECT_EQ (byId (*data, 51)->getStringAttribute ("Skupaj"), "100.00");
    EXPECT_EQ (byId (*data, 52)->getStringAttribute ("Skupaj"), "122.00");

    // Whatever the row holds, the Save pays what the stored invoice owes.
    byId (*data, 51)->setAttribute ("Skupaj", "122.00");
    edit (*data, 51, { "placaj=1", "DatumPlacila=2024-03-05" });
    edit (*data, 52, { "placaj=1", "DatumPlacila=2024-03-05" });
    SQLtoXml q;
    const auto out = qp::save (q, qp::changesOf (data.get()));
    ASSERT_TRUE (out.ok) << out.error;
    // Status 60 for 51 shows that 100.00 counts as the whole invoice, although its row said 122.00
    // when it was saved.
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT id,printf('%.2f',placanavrednost),status FROM racun WHERE id IN (51,52) ORDER BY id"),
               juce::StringArray ({ "51|100.00|60", "52|122.00|60" }));
}

// The table's amounts were typed against the payments it loaded. A payment recorded or taken back
// elsewhere since (or the invoice cancelled) would be booked over: 50.00 recorded elsewhere and the
// whole invoice then marked paid here stored 172.00 paid of 122.00; a take-back elsewhere and 0
// typed here stored -100.00. Such a row is refused, named by its label and by what happened to it;
// the other rows are booked.
TEST_F (QuickPaymentSave, ARowWhosePaymentsChangedSinceTheTableLoadedIsRefusedAndTheOthersGoThrough)
{
    auto stored = [this] {
        return vtest::rowsOf (db.file(), "SELECT id,status,printf('%.2f',placanavrednost) FROM racun WHERE id IN (41,42,43) ORDER BY id")
            .joinIntoString (" ");
    };
    // Books a payment past the table, as another user would. For types 0 and 10 a positive amount
    // is a payment and a negative one a take-back; for other types the signs swap. A take-back is
    // passed with its sign turned, so -100 on invoice 43 removes 100.
    auto onRecord = [] (int id, int tip, double amount)
    {
        RacunRecord r;
        r.id = id;
        r.tip = tip;
        r.datumplacila = "2024-03-04 09:00:00";
        return amount > 0 == (tip == 0 || tip == 10) ? RacunPlacaj::placajRacun (r, amount) : RacunPlacaj::zbrisiPlacajRacun (r, -amount);
    };
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        int id;
        juce::StringArray edits;
        const char* key;
        const char* label;
        const char* after;   // 42 is paid -20.00 by the other row in every case
    };
    // In the first case the table loaded 41 with 0.00 paid, and 50.00 is then booked elsewhere.
    // The row is refused and the invoice stays at 50.00 with status 50, without another 122.00 on
    // top.
    const Case cases[] = {
        { "50.00 recorded elsewhere, then the whole invoice marked paid",
          [&] { ASSERT_TRUE (onRecord (41, 0, 50).ok); }, 41, { "placaj=1" },
          changedMeanwhile::kPaid, "R-41", "41|50|50.00 42|50|-20.00 43|50|100.00" },
        { "the 100.00 taken back elsewhere, then 0 typed",
          [&] { ASSERT_TRUE (onRecord (43, 10, -100).ok); }, 43, { "Placano=0" },
          changedMeanwhile::kPaymentTakenBack, "P-43", "41|30|0.00 42|50|-20.00 43|30|0.00" },
        { "cancelled elsewhere, then a part typed",
          [this] { exec ("UPDATE racun SET status=26 WHERE id=41"); }, 41, { "Placano=10", "DatumPlacila=2024-03-05" },
          changedMeanwhile::kCancelled, "R-41", "41|26|0.00 42|50|-20.00 43|50|100.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // SetUp inserts fixed ids, so the previous case's lines and invoices have to go before it
        // is called again.
        exec ("DELETE FROM postavka");
        exec ("DELETE FROM racun");
        SetUp();
        auto data = loaded ({ 41, 42, 43 });
        ASSERT_NE (data, nullptr);
        // Must run after the rows are loaded and before the save: the loaded payments are then out
        // of date, which is what the save has to notice.
        c.meanwhile();
        edit (*data, 42, { "Placano=-20", "DatumPlacila=2024-03-06" });
        edit (*data, c.id, c.edits);
        SQLtoXml q;
        const auto out = qp::save (q, qp::changesOf (data.get()));
        // A row that went stale does not fail the save, unlike a bad date or a wrong sign, which
        // stops every row. Invoice 42 is booked and counted, and the refused row is reported in
        // changedMeanwhile.
        EXPECT_TRUE (out.ok) << out.error;
        EXPECT_EQ (out.changed, 1);
        EXPECT_EQ (out.changedMeanwhile, juce::StringArray (TRANS (c.key) + ": " + c.label));
        EXPECT_EQ (stored(), juce::String (c.after));
    }
}
