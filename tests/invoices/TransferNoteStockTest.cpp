// A transfer note moves goods between warehouses on its issue, all or nothing: each line out of
// its storage entry and into the receiving warehouse's entry of that article and bill of
// materials; taking it back moves both sides back, each storage entry once, also when the
// cancelling road takes it back and marks it cancelled. A note without a receiving warehouse or
// with bulk wine is never issued.
#include "IssuingFixture.h"

#include "db/DbTransaction.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentStock.h"
#include "invoices/RacunPayment.h"

using invtest::IssuingFixture;

namespace
{
/** The note's lines as its item list holds them: the query object with the receiving warehouse. */
class NoteLines : public SQLtoXml, public TransferNoteLines
{
public:
    int receivingWarehouse() const override { return warehouse; }
    int warehouse = 0;
};

class TransferNoteStock : public IssuingFixture
{
protected:
    void SetUp() override
    {
        IssuingFixture::SetUp();
        // Warehouse 1 holds 10 crates on entry 1 (the fixture's 20 set to 10); 2 and 3 are empty of them.
        exec ("UPDATE hramba SET stevilo=10 WHERE id=1");
        exec ("INSERT INTO skladisce(id,ime) VALUES (2,'Trgovina'),(3,'Klet')");
        exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (13,'Kozarec',2,1),(14,'Odprto vino',4,1)");
    }

    /** Entry 1 alone again with its 10 crates, no movements, the next entry placed as number 2. */
    void resetStock()
    {
        for (auto* reset : { "DELETE FROM prenos", "DELETE FROM hramba WHERE id<>1", "UPDATE hramba SET stevilo=10 WHERE id=1",
                             "DELETE FROM sqlite_sequence WHERE name='hramba'" })
            exec (reset);
    }

    /** A stored draft note with the goods lines given as (storage entry, article, count). */
    void storeNote (int id, std::initializer_list<std::tuple<int, int, const char*>> lines)
    {
        storeDraft (id, 6, 5, id);
        for (auto& [link, artikel, kolicina] : lines)
            exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + juce::String (id)
                  + ",2," + juce::String (artikel) + "," + juce::String (link) + ",'Z','Zaboj'," + kolicina + ",'kos',0,0,"
                  + juce::String (invtest::kGeneral) + ")");
    }

    IssueOutcome issueNote (int id, NoteLines& list)
    {
        auto r = requestFor (id, list);
        return issueDocument (r, list);
    }

    /** Cancelling as the cancelling road does it: the stored lines read again, taken back in one transaction. */
    bool takeBack (int id, int warehouse)
    {
        NoteLines list;
        list.warehouse = warehouse;
        list.sqlQuery (documentItemQuery() + juce::String (id));
        DbTransaction cancelling;
        const int glavna = value ("SELECT glavna FROM racun WHERE id=" + juce::String (id)).getIntValue();
        if (! DocumentStock (list, false).putBack (glavna) || cancelling.hasFailed())
        {
            cancelling.rollback();
            return false;
        }
        return cancelling.commit();
    }

    /** Every storage entry with a count: "entry:warehouse/article=count". */
    juce::String stock()
    {
        return vtest::rowsOf (db.file(), "SELECT id||':'||skladisce||'/'||artikel||'='||CAST(stevilo AS INTEGER) FROM hramba"
                                         " WHERE stevilo<>0 ORDER BY id")
            .joinIntoString (" ");
    }
};
} // namespace

TEST_F (TransferNoteStock, IssuingMovesEachLineIntoTheReceivingWarehouseAndCancellingMovesItBack)
{
    struct Case
    {
        const char* name;
        const char* arrange;     // SQL run first, or empty
        const char* issued;      // stock after the issue
        const char* cancelled;   // stock after taking it back
    };
    const Case cases[] = {
        { "no entry of the article there yet: a new one is placed", "", "1:1/12=5 2:2/12=5", "1:1/12=10" },
        { "the warehouse's entry of the article takes it",
          "INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (7,2,12,0,2,1)", "1:1/12=5 7:2/12=7",
          "1:1/12=10 7:2/12=2" },
        { "another bill of materials is another entry",
          "INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (7,2,12,3,2,1)", "1:1/12=5 7:2/12=2 8:2/12=5",
          "1:1/12=10 7:2/12=2" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        resetStock();
        if (juce::String (c.arrange).isNotEmpty())
            exec (c.arrange);
        storeNote (++id, { { 1, 12, "5" } });
        NoteLines list;
        list.warehouse = 2;
        const auto out = issueNote (id, list);
        ASSERT_TRUE (out.ok) << out.error;
        EXPECT_EQ (stock(), c.issued);
        const auto where = " WHERE r.id=" + juce::String (id);
        EXPECT_EQ (value ("SELECT g.opravilo||' '||r.status FROM racun AS r JOIN glavna AS g ON g.id=r.glavna" + where), "17 30");
        EXPECT_EQ (value ("SELECT group_concat(p.smer||'x'||CAST(p.kolicina AS INTEGER),' ') FROM prenos AS p JOIN racun AS r ON "
                          "r.glavna=p.glavna" + where),
                   "2x5 1x5");

        ASSERT_TRUE (takeBack (id, 2));
        EXPECT_EQ (stock(), c.cancelled);
        EXPECT_EQ (value ("SELECT count(*) FROM prenos"), "0");
    }
}

TEST_F (TransferNoteStock, TakingBackReversesEveryStorageEntryOnceWhateverLinesShareIt)
{
    // Two lines on one sending entry, and two sending entries of one owner's warehouses ending in
    // one receiving entry: a reversal per line would put back or take out twice.
    exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (4,3,12,0,6,1),(5,1,13,0,4,1)");
    storeNote (1, { { 1, 12, "3" }, { 1, 12, "2" }, { 4, 12, "6" }, { 5, 13, "1" } });
    NoteLines list;
    list.warehouse = 2;
    const auto out = issueNote (1, list);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (stock(), "1:1/12=5 5:1/13=3 6:2/13=1 7:2/12=11");

    ASSERT_TRUE (takeBack (1, 2));
    EXPECT_EQ (stock(), "1:1/12=10 4:3/12=6 5:1/13=4");
    EXPECT_EQ (value ("SELECT count(*) FROM prenos"), "0");
}

TEST_F (TransferNoteStock, TakingBackOrCancellingIsRefusedWholeWhenTheReceivedGoodsHaveMovedOn)
{
    storeNote (1, { { 1, 12, "5" } });
    NoteLines list;
    list.warehouse = 2;
    ASSERT_TRUE (issueNote (1, list).ok);
    // Someone sold three of the five from the receiving warehouse meanwhile.
    exec ("UPDATE hramba SET stevilo=2 WHERE skladisce=2");
    const auto before = tables();
    EXPECT_FALSE (takeBack (1, 2));
    EXPECT_EQ (tables(), before);

    // The cancelling road refuses it the same way and leaves the note issued.
    SQLtoXml shown;
    auto record = requestFor (1, shown).record;
    EXPECT_EQ (DocumentCorrection::cancel (record, shown).error, DocumentCorrection::kStockRefused);
    EXPECT_EQ (record.status, 30);
    EXPECT_EQ (tables(), before);
}

TEST_F (TransferNoteStock, ANoteWithoutReceivingWarehouseOrWithBulkWineIsNotIssued)
{
    struct Case
    {
        const char* name;
        int warehouse;
        bool bulkWine;
        const char* error;
    };
    const Case cases[] = {
        // A note reopened before its issue has its parties but not its warehouses: the same stop.
        { "no receiving warehouse chosen", 0, false, "prenosnica_izberi_skladisce" },
        { "a bulk-wine line", 2, true, "prenosnica_ni_za_vino" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        storeNote (++id, { { 1, 12, "5" } });
        if (c.bulkWine)
            exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + juce::String (id)
                  + ",4,14,5,'V','Vino',10,'l',0,0," + juce::String (invtest::kGeneral) + ")");
        const auto before = tables();
        NoteLines list;
        list.warehouse = c.warehouse;
        const auto out = issueNote (id, list);
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, c.error);
        EXPECT_EQ (tables(), before);
    }
}

TEST_F (TransferNoteStock, BookingOutsideTheIssueStillRefusesANoteItCannotMove)
{
    // The correction road books a note's lines again on its own: the same refusals hold there.
    storeNote (1, { { 1, 12, "5" } });
    exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (1,4,14,5,'V','Vino',10,'l',0,0,"
          + juce::String (invtest::kGeneral) + ")");
    exec ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (50,17,'2024-03-01 10:00:00','2024-03-01 10:00:00')");
    for (int warehouse : { 0, 2 })
    {
        SCOPED_TRACE (warehouse);
        NoteLines list;
        list.warehouse = warehouse;
        list.sqlQuery (documentItemQuery() + "1");
        const auto before = tables();
        DbTransaction booking;
        EXPECT_FALSE (DocumentStock (list, false).bookOut (50));
        booking.rollback();
        EXPECT_EQ (tables(), before);
    }
}

TEST_F (TransferNoteStock, AFaultAtAnyWriteOfIssuingOrCancellingLeavesEveryTableAsBefore)
{
    exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (5,1,13,0,4,1),"
          "(6,2,13,0,1,1)");
    storeNote (1, { { 1, 12, "3" }, { 1, 12, "2" }, { 5, 13, "4" } });
    vtest::FaultInjection faults (db.file(), { "racun", "postavka", "hramba", "prenos", "glavna", "host" });

    const auto draft = tables();
    int n = 1;
    for (; n < 60; ++n)
    {
        SCOPED_TRACE ("issuing, write " + juce::String (n));
        faults.failWrite (n);
        NoteLines list;
        list.warehouse = 2;
        if (issueNote (1, list).ok)
            break;
        EXPECT_EQ (tables(), draft);
    }
    EXPECT_GT (n, 8) << "an issue of three lines makes several writes";
    faults.failWrite (0);
    EXPECT_EQ (stock(), "1:1/12=5 6:2/13=5 7:2/12=5");

    const auto issued = tables();
    for (n = 1; n < 60; ++n)
    {
        SCOPED_TRACE ("cancelling, write " + juce::String (n));
        faults.failWrite (n);
        if (takeBack (1, 2))
            break;
        EXPECT_EQ (tables(), issued);
    }
    EXPECT_GT (n, 4) << "taking back two sending and two receiving entries makes several writes";
    faults.failWrite (0);
    EXPECT_EQ (stock(), "1:1/12=10 5:1/13=4 6:2/13=1");
}

TEST_F (TransferNoteStock, TheCancellingRoadTakesBothSidesBackOnceAndKeepsTheNumber)
{
    // The road loads the note's lines with whatever list its window has: the document window's
    // plain one, or the note's own, which may not know the receiving warehouse (a note reopened
    // before its movements were read). The receiving side is read from the movements either way.
    struct Case
    {
        const char* name;
        bool twoLinesOnOneEntry;
        int listWarehouse;   // -1: a plain list that knows no warehouse at all
    };
    const Case cases[] = {
        { "one line, the document window's list", false, -1 },
        { "two lines on one entry, the note's list", true, 2 },
        { "one line, the note's list without its receiving warehouse", false, 0 },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        resetStock();
        ++id;
        if (c.twoLinesOnOneEntry)
            storeNote (id, { { 1, 12, "3" }, { 1, 12, "2" } });
        else
            storeNote (id, { { 1, 12, "5" } });
        NoteLines issuing;
        issuing.warehouse = 2;
        ASSERT_TRUE (issueNote (id, issuing).ok);
        ASSERT_EQ (stock(), "1:1/12=5 2:2/12=5");
        const auto where = " WHERE id=" + juce::String (id);
        const auto numbered = value ("SELECT glavna||' '||zaporedna||' '||oznaka FROM racun" + where);

        NoteLines noteList;
        noteList.warehouse = c.listWarehouse;
        SQLtoXml plainList;
        SQLtoXml& list = c.listWarehouse < 0 ? plainList : noteList;
        auto record = requestFor (id, list).record;
        const auto out = DocumentCorrection::cancel (record, list);
        ASSERT_TRUE (out.ok) << out.error;
        EXPECT_EQ (record.status, DocumentCorrection::kCancelled);
        EXPECT_EQ (value ("SELECT status FROM racun" + where), "26");
        EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE id=1"), "10");
        EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE id=2"), "0");
        EXPECT_EQ (value ("SELECT count(*) FROM prenos"), "0");
        EXPECT_EQ (value ("SELECT glavna||' '||zaporedna||' '||oznaka FROM racun" + where), numbered);
    }
}

TEST_F (TransferNoteStock, AFaultAtAnyWriteOfTheCancellingRoadLeavesEveryTableAsBefore)
{
    exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (5,1,13,0,4,1),(6,2,13,0,1,1)");
    storeNote (1, { { 1, 12, "3" }, { 1, 12, "2" }, { 5, 13, "4" } });
    NoteLines issuing;
    issuing.warehouse = 2;
    ASSERT_TRUE (issueNote (1, issuing).ok);
    vtest::FaultInjection faults (db.file(), { "racun", "postavka", "hramba", "prenos", "glavna" });
    const auto issued = tables();
    int n = 1;
    for (;; ++n)
    {
        SCOPED_TRACE ("write " + juce::String (n));
        ASSERT_LT (n, 40);
        SQLtoXml list;
        auto record = requestFor (1, list).record;
        faults.failWrite (n);
        const auto out = DocumentCorrection::cancel (record, list);
        faults.failWrite (0);
        if (out.ok)
            break;
        EXPECT_EQ (tables(), issued);
        EXPECT_EQ (record.status, 30);
    }
    // Two sending entries, two receiving ones, their movements and the status.
    EXPECT_GT (n, 5);
    EXPECT_EQ (stock(), "1:1/12=10 5:1/13=4 6:2/13=1");
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), "26");
}

TEST_F (TransferNoteStock, ACorrectedNoteIsBookedAgainUnderItsNumberAndStaysIssued)
{
    storeNote (1, { { 1, 12, "3" }, { 1, 12, "2" } });
    NoteLines issuing;
    issuing.warehouse = 2;
    ASSERT_TRUE (issueNote (1, issuing).ok);
    const auto numbered = value ("SELECT glavna||' '||zaporedna||' '||oznaka||' '||status FROM racun WHERE id=1");
    const auto entries = value ("SELECT count(*) FROM glavna");

    NoteLines shown;
    shown.warehouse = 2;
    auto request = requestFor (1, shown);
    ASSERT_TRUE (DocumentCorrection::beginCorrection (request.record, shown, false).ok);
    EXPECT_EQ (stock(), "1:1/12=10");

    // OK in correct mode: the same lines booked again on both sides, no new number or entry, and
    // a note, owing nothing, is not taken for paid.
    NoteLines reissue;
    reissue.warehouse = 2;
    auto again = requestFor (1, reissue);
    again.correctMode = true;
    const auto out = issueDocument (again, reissue);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (stock(), "1:1/12=5 2:2/12=5");
    EXPECT_EQ (value ("SELECT glavna||' '||zaporedna||' '||oznaka||' '||status FROM racun WHERE id=1"), numbered);
    EXPECT_EQ (value ("SELECT count(*) FROM glavna"), entries);
    EXPECT_TRUE (RacunPlacaj::updateRacunStatus (1));
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), "30");
}
