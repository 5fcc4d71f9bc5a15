// Taking an issued document back without a window, on documents issued through the issuing road:
// the stock undo that opens a correction and the re-issue that ends it, the cancellation of a
// document not verified (stock back, status 26, the number kept), the refusals that leave stock
// and status as they were, and the rows of the counter document.
#include "IssuingFixture.h"

#include "invoices/DocumentCorrection.h"
#include "invoices/RacunNumbering.h"
#include "invoices/RacunPayment.h"

using namespace invtest;

namespace
{
class DocumentCorrectionTest : public IssuingFixture
{
protected:
    /** Document `id` of kind `tip` by transfer (5) with 5 crates from storage entry 1, issued. */
    void issueGoods (int id, int tip, int zaporedna = 1)
    {
        storeDraft (id, tip, 5, zaporedna);
        storeGoods (id, tip == 2 || tip == 12 ? "-5" : "5");
        const auto out = issue (id);
        ASSERT_TRUE (out.ok) << out.error;
    }
    /** The window's record of the stored document and its item list as loaded. */
    RacunRecord shown (int id, SQLtoXml& list) { return requestFor (id, list).record; }

    juce::String stock() { return value ("SELECT stevilo FROM hramba WHERE id=1"); }
    juce::String status (int id) { return value ("SELECT status FROM racun WHERE id=" + juce::String (id)); }
    juce::StringArray bookedTables() const { return vtest::dumpTables (db.file(), { "racun", "hramba", "prenos", "glavna" }); }
};
} // namespace

TEST_F (DocumentCorrectionTest, CancellingTakesTheStockBackAndKeepsTheNumber)
{
    struct Case
    {
        int tip;
        const char* stockIssued;
    };
    const Case cases[] = { { 0, "15.0" }, { 10, "25.0" }, { 12, "15.0" } };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tip);
        exec ("UPDATE hramba SET stevilo=20 WHERE id=1");
        issueGoods (++id, c.tip);
        ASSERT_EQ (stock(), c.stockIssued);
        const auto glavna = value ("SELECT glavna FROM racun WHERE id=" + juce::String (id));

        SQLtoXml list;
        auto record = shown (id, list);
        const auto out = DocumentCorrection::cancel (record, list);
        ASSERT_TRUE (out.ok) << out.error;
        EXPECT_EQ (record.status, 26);
        EXPECT_EQ (status (id), "26");
        EXPECT_EQ (stock(), "20.0");
        EXPECT_EQ (value ("SELECT COUNT(*) FROM prenos WHERE glavna=" + glavna), "0");
        // The journal entry and the number stay: the next document of the group takes the one after.
        EXPECT_EQ (value ("SELECT glavna FROM racun WHERE id=" + juce::String (id)), glavna);
        EXPECT_EQ (getNextZaporedna (record, c.tip), 2);

        // Cancelled once: a second cancellation from a window that still shows it is refused.
        SQLtoXml stale;
        auto old = shown (id, stale);
        old.status = 30;
        EXPECT_EQ (DocumentCorrection::cancel (old, stale).error, DocumentCorrection::kAlreadyCancelled);
        exec ("DELETE FROM racun WHERE id=" + juce::String (id));
    }
}

TEST_F (DocumentCorrectionTest, StockThatCannotBeTakenBackRefusesBothAndChangesNothing)
{
    // Goods booked in by a received invoice and sold meanwhile; then a bulk-wine line whose
    // article was withdrawn, which the booking in could not be taken back by.
    issueGoods (1, 10);
    exec ("UPDATE hramba SET stevilo=3 WHERE id=1");
    storeDraft (2, 10, 5, 2);
    storeLine (2, "1", "10");
    ASSERT_TRUE (issue (2).ok);
    exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (30,'Cviček',4,0)");
    exec ("UPDATE postavka SET tip=4,artikel=30 WHERE racun=2");

    for (int id : { 1, 2 })
    {
        SCOPED_TRACE (id);
        const auto before = bookedTables();
        SQLtoXml list;
        auto record = shown (id, list);
        EXPECT_EQ (DocumentCorrection::beginCorrection (record, list, false).error, DocumentCorrection::kStockRefused);
        EXPECT_EQ (DocumentCorrection::cancel (record, list).error, DocumentCorrection::kStockRefused);
        EXPECT_EQ (record.status, 30);
        EXPECT_EQ (bookedTables(), before);
    }
}

// A write that fails while the stock is taken back (the n-th write on the stock tables, by a trigger)
// is a failed booking, not a refusal by the stock: the text says the cancellation or the
// correction failed, and nothing of either stays.
TEST_F (DocumentCorrectionTest, AFailedWriteWhileTakingStockBackIsNoStockRefusal)
{
    issueGoods (1, 0);
    const auto before = bookedTables();
    vtest::FaultInjection faults (db.file(), { "hramba", "prenos" });
    for (int n : { 1, 2 })
    {
        SCOPED_TRACE (n);
        faults.failWrite (n);
        SQLtoXml list;
        auto record = shown (1, list);
        EXPECT_EQ (DocumentCorrection::cancel (record, list).error, "storniranje glavne knjige problem");
        faults.failWrite (n);
        SQLtoXml again;
        auto other = shown (1, again);
        EXPECT_EQ (DocumentCorrection::beginCorrection (other, again, false).error, "Napaka pri vnosu racuna");
        EXPECT_EQ (bookedTables(), before);
    }
}

TEST_F (DocumentCorrectionTest, ACorrectionReIssuesUnderItsNumberAndEntryAndStaysPaid)
{
    issueGoods (1, 0);
    const auto glavna = value ("SELECT glavna FROM racun WHERE id=1");
    const auto entries = value ("SELECT COUNT(*) FROM glavna");

    SQLtoXml list;
    auto record = shown (1, list);
    ASSERT_TRUE (DocumentCorrection::beginCorrection (record, list, false).ok);
    EXPECT_EQ (stock(), "20.0");
    // Paid in full while the window corrects it (the list's payment dialog).
    ASSERT_TRUE (RacunPlacaj::placajRacun (1).ok);
    ASSERT_EQ (status (1), "60");
    const auto paid = value ("SELECT placanavrednost FROM racun WHERE id=1");

    // The window's OK in correct mode: the lines as they are, booked again against the same entry,
    // from the record the window loaded before the payment.
    SQLtoXml reissue;
    auto request = requestFor (1, reissue);
    request.record = record;
    request.correctMode = true;
    const auto out = issueDocument (request, reissue);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (stock(), "15.0");
    EXPECT_EQ (value ("SELECT glavna FROM racun WHERE id=1"), glavna);
    EXPECT_EQ (value ("SELECT zaporedna FROM racun WHERE id=1"), "1");
    EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna"), entries);
    // What was paid stays paid, and a later payment is refused rather than counted twice.
    EXPECT_EQ (status (1), "60");
    EXPECT_EQ (value ("SELECT placanavrednost FROM racun WHERE id=1"), paid);
    EXPECT_FALSE (RacunPlacaj::placajRacun (1).ok);
}

TEST_F (DocumentCorrectionTest, AQuotationOrAClaimIsOpenedWithoutMovingStock)
{
    storeDraft (1, 1, 5, 1);
    storeGoods (1, "5");
    ASSERT_TRUE (issue (1).ok);
    issueGoods (2, 0, 2);
    const auto before = vtest::dumpTables (db.file(), { "hramba", "prenos", "glavna" });
    for (auto [id, claim] : { std::pair { 1, false }, std::pair { 2, true } })
    {
        SQLtoXml list;
        auto record = shown (id, list);
        EXPECT_TRUE (DocumentCorrection::beginCorrection (record, list, claim).ok);
    }
    EXPECT_EQ (vtest::dumpTables (db.file(), { "hramba", "prenos", "glavna" }), before);
}

TEST_F (DocumentCorrectionTest, AFailingWriteLeavesEveryTableAsItWas)
{
    issueGoods (1, 0);
    vtest::FaultInjection faults (db.file(), { "racun", "hramba", "prenos", "glavna" });
    for (bool cancelling : { false, true })
    {
        const auto before = bookedTables();
        for (int n = 1;; ++n)
        {
            SCOPED_TRACE (juce::String (cancelling ? "cancel" : "correct") + " write " + juce::String (n));
            SQLtoXml list;
            auto record = shown (1, list);
            faults.failWrite (n);
            const auto out = cancelling ? DocumentCorrection::cancel (record, list) : DocumentCorrection::beginCorrection (record, list, false);
            const int seen = faults.writesSeen();
            faults.failWrite (0);
            if (out.ok)
            {
                // Past the last write: the booking went through whole.
                ASSERT_GT (n, 1);
                ASSERT_LT (seen, n);
                if (! cancelling)
                    ASSERT_TRUE (issue (1, [] (IssueRequest& r) { r.correctMode = true; }).ok);
                break;
            }
            EXPECT_EQ (bookedTables(), before);
            EXPECT_EQ (record.status, 30);
            ASSERT_LT (n, 20);
        }
    }
    EXPECT_EQ (status (1), "26");
}

TEST_F (DocumentCorrectionTest, TheCounterRowsAreNewNegatedRowsOfKindTwo)
{
    storeDraft (1, 0, 2, 1);
    storeGoods (1, "5");
    storeLine (1, "2", "10");
    storeLine (1, "1", "3");
    SQLtoXml list;
    requestFor (1, list);
    auto* data = list.getData();
    ASSERT_NE (data, nullptr);
    SQLtoXml::setDeleted (data->getChildElement (2), true);
    DocumentCorrection::makeCounterRows (list);
    juce::StringArray rows;
    for (auto* row : data->getChildIterator())
        rows.add (row->getStringAttribute ("id") + "|" + row->getStringAttribute ("racun") + "|" + row->getStringAttribute ("rtip") + "|"
                  + juce::String (vindoro::Quantity::fromColumn (*row, "Kolicina").toSql()) + "|"
                  + (SQLtoXml::isDeleted (row) ? "deleted" : row->getBoolAttribute ("inserted") ? "inserted" : "?"));
    EXPECT_EQ (rows.joinIntoString (","), "0|0|2|-5.0000|inserted,0|0|2|-2.0000|inserted,0|0|0|1.0000|deleted");
}

namespace
{
/** Two windows on one issued document, the way the document window cancels a verified invoice:
    its lines turned into a new counter document of kind 2, issued at once. */
class CounterDocumentTest : public DocumentCorrectionTest
{
protected:
    IssueRequest counterRequest (int id, SQLtoXml& list)
    {
        auto r = requestFor (id, list);
        r.izvorniId = id;
        r.cancels = id;
        auto& c = r.record;
        c.id = 0;
        c.glavna = 0;
        c.status = 10;
        c.tip = 2;
        c.kopija = 0;
        c.sklic = {};
        c.stamp = {};
        c.zaporedna = getNextZaporedna (c, 2);
        c.oznaka = makeRacunOznaka (c, true);
        c.dobavnica = {};
        c.seznamplacil = c.datumplacila = c.opombaplacila = {};
        c.placanavrednost = {};
        r.label = c.oznaka;
        DocumentCorrection::makeCounterRows (list);
        return r;
    }
};
} // namespace

TEST_F (CounterDocumentTest, AVerifiedInvoiceIsCancelledOnceWhicheverWindowTriesFirst)
{
    storeDraft (1, 0, 2, 1);   // paid in cash: verified
    storeGoods (1, "5");
    ASSERT_TRUE (issue (1).ok);
    ASSERT_EQ (stock(), "15.0");

    // Both windows show the invoice; each answers it with a counter document.
    SQLtoXml firstList, secondList;
    auto first = counterRequest (1, firstList);
    auto second = counterRequest (1, secondList);
    const auto out = issueDocument (first, firstList);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (value ("SELECT izvorni FROM racun WHERE id=" + juce::String (out.record.id)), "1");
    EXPECT_EQ (stock(), "20.0");

    const auto before = bookedTables();
    const auto again = issueDocument (second, secondList);
    EXPECT_FALSE (again.ok);
    EXPECT_EQ (again.error, DocumentCorrection::kCountered);
    EXPECT_EQ (bookedTables(), before);
    EXPECT_EQ (stock(), "20.0");

    // Nor is the countered invoice corrected or cancelled by taking its stock back.
    SQLtoXml list;
    auto record = shown (1, list);
    EXPECT_EQ (DocumentCorrection::cancel (record, list).error, DocumentCorrection::kCountered);
    EXPECT_EQ (DocumentCorrection::beginCorrection (record, list, false).error, DocumentCorrection::kCountered);
    EXPECT_EQ (bookedTables(), before);
}

TEST_F (DocumentCorrectionTest, AClosingStoredMeanwhileRefusesTheBookingsOfItsPeriod)
{
    issueGoods (1, 0);
    SQLtoXml list;
    auto record = shown (1, list);
    // Another workstation closes the period after this window checked it (kind 2: transfers).
    exec ("INSERT INTO zakljucek(tip,poslovni,blagajna,datum) VALUES (2,1,1,'2024-04-01 00:00:00')");
    const auto before = bookedTables();
    EXPECT_EQ (DocumentCorrection::cancel (record, list).error, DocumentCorrection::kPeriodClosed);
    EXPECT_EQ (DocumentCorrection::beginCorrection (record, list, false).error, DocumentCorrection::kPeriodClosed);
    EXPECT_EQ (bookedTables(), before);
    EXPECT_EQ (record.status, 30);
}

TEST_F (DocumentCorrectionTest, ACorrectionIsHeldByTheWindowThatBeganItUntilItEnds)
{
    issueGoods (1, 0);
    SQLtoXml firstList;
    auto first = shown (1, firstList);
    ASSERT_TRUE (DocumentCorrection::beginCorrection (first, firstList, false).ok);
    EXPECT_NE (first.popravek, 0);
    EXPECT_EQ (value ("SELECT popravek FROM racun WHERE id=1"), juce::String (first.popravek));
    EXPECT_EQ (stock(), "20.0");

    // A second window can neither begin it again, nor cancel it (its stock is back already), nor
    // save over it.
    {
        SQLtoXml list;
        auto second = shown (1, list);
        const auto before = bookedTables();
        EXPECT_EQ (DocumentCorrection::beginCorrection (second, list, false).error, DocumentCorrection::kInCorrection);
        EXPECT_EQ (DocumentCorrection::cancel (second, list).error, DocumentCorrection::kInCorrection);
        EXPECT_EQ (bookedTables(), before);
    }
    // A window that loaded the document before the correction began cannot finish one.
    {
        SQLtoXml list;
        auto request = requestFor (1, list);
        request.record.popravek = 0;
        request.correctMode = true;
        EXPECT_EQ (issueDocument (request, list).error, DocumentCorrection::kNotInCorrection);
    }

    // The window that began it finishes it once: the stored state is cleared with the re-issue.
    SQLtoXml reissue;
    auto request = requestFor (1, reissue);
    request.record = first;
    request.correctMode = true;
    ASSERT_TRUE (issueDocument (request, reissue).ok);
    EXPECT_EQ (value ("SELECT popravek FROM racun WHERE id=1"), "0");
    EXPECT_EQ (stock(), "15.0");
    SQLtoXml again;
    EXPECT_EQ (DocumentCorrection::abandonCorrection (first, again, false).error, DocumentCorrection::kNotInCorrection);
    EXPECT_EQ (stock(), "15.0");
}

TEST_F (DocumentCorrectionTest, ACorrectionLeftByAStoppedProgramIsTakenOverAndFinishedOrAbandoned)
{
    for (bool finish : { true, false })
    {
        SCOPED_TRACE (finish ? "finished" : "abandoned");
        for (auto* table : { "prenos", "postavka", "racun" })
            exec ("DELETE FROM " + juce::String (table));
        exec ("UPDATE hramba SET stevilo=20 WHERE id=1");
        issueGoods (1, 0);
        {
            // The program that began it stops; nothing of its window is left.
            SQLtoXml list;
            auto gone = shown (1, list);
            ASSERT_TRUE (DocumentCorrection::beginCorrection (gone, list, false).ok);
        }
        ASSERT_EQ (stock(), "20.0");

        // After the restart a window loads the document with its stored correction and takes it over.
        SQLtoXml list;
        auto record = shown (1, list);
        ASSERT_NE (record.popravek, 0);
        const auto left = record.popravek;
        ASSERT_TRUE (DocumentCorrection::resumeCorrection (record, list).ok);
        EXPECT_NE (record.popravek, left);
        if (finish)
        {
            SQLtoXml reissue;
            auto request = requestFor (1, reissue);
            request.correctMode = true;
            ASSERT_TRUE (issueDocument (request, reissue).ok);
        }
        else
        {
            SQLtoXml lines;
            requestFor (1, lines);
            ASSERT_TRUE (DocumentCorrection::abandonCorrection (record, lines, false).ok);
        }
        EXPECT_EQ (stock(), "15.0");
        EXPECT_EQ (status (1), "30");
        EXPECT_EQ (value ("SELECT popravek FROM racun WHERE id=1"), "0");
        EXPECT_EQ (value ("SELECT COUNT(*) FROM prenos WHERE glavna=(SELECT glavna FROM racun WHERE id=1)"), "1");
    }
}

namespace
{
/** An invoice of two crates on storage entry 1 issued by transfer, and a second entry of the same
    crates: a correction may move the line there. */
class StaleCorrectionTest : public DocumentCorrectionTest
{
protected:
    void SetUp() override
    {
        DocumentCorrectionTest::SetUp();
        exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (2,1,12,0,20,1)");
        storeDraft (1, 0, 5, 1);
        storeGoods (1, "2");
        ASSERT_TRUE (issue (1).ok);
    }
    juce::String stocks() { return value ("SELECT group_concat(stevilo,' ') FROM (SELECT stevilo FROM hramba ORDER BY id)"); }

    /** Another window writes the first line's `attribute` as `to` through the engine's save, as a
        window holding the document in no correction of its own could. */
    void writeLineElsewhere (const char* attribute, const juce::String& to)
    {
        SQLtoXml list;
        auto record = shown (1, list);
        auto* line = list.getData()->getFirstChildElement();
        line->setAttribute (attribute, to);
        SQLtoXml::setModified (line);
        ASSERT_TRUE (saveDocument (record, list, false));
    }
};
} // namespace

// Window A shows the invoice; window B corrects it, moving its line to entry 2, and finishes. A's
// cancellation or correction would take back the stock of the line A shows (entry 1, where nothing
// is booked any more) and leave two crates out of stock for a cancelled invoice: both are refused
// with nothing moved, and A, loaded again, cancels what is stored.
TEST_F (StaleCorrectionTest, AWindowThatLoadedTheInvoiceBeforeAnotherCorrectedItIsRefused)
{
    for (bool cancelling : { true, false })
    {
        SCOPED_TRACE (cancelling ? "cancel" : "correct");
        SQLtoXml staleList;
        auto stale = shown (1, staleList);

        SQLtoXml list;
        auto other = shown (1, list);
        ASSERT_TRUE (DocumentCorrection::beginCorrection (other, list, false).ok);
        auto* line = list.getData()->getFirstChildElement();
        line->setAttribute ("link", cancelling ? 2 : 1);
        SQLtoXml::setModified (line);
        IssueRequest finish;
        finish.record = other;
        finish.label = other.oznaka;
        finish.correctMode = true;
        ASSERT_TRUE (issueDocument (finish, list).ok);
        const auto before = bookedTables();

        const auto out = cancelling ? DocumentCorrection::cancel (stale, staleList)
                                    : DocumentCorrection::beginCorrection (stale, staleList, false);
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, changedMeanwhile::kChanged);
        EXPECT_EQ (bookedTables(), before);
        EXPECT_EQ (status (1), "30");
    }
    EXPECT_EQ (stocks(), "18.0 20.0");

    SQLtoXml list;
    auto record = shown (1, list);
    ASSERT_TRUE (DocumentCorrection::cancel (record, list).ok);
    EXPECT_EQ (stocks(), "20.0 20.0");
}

// While A holds a correction, its header and lines are written elsewhere (nothing of the program's
// windows does it; a fault of another writer stands in for it). A's re-issue would book the lines
// A shows against lines stored otherwise; its abandon would book again a document that was never
// issued so. Both are refused with nothing moved; a payment recorded meanwhile refuses neither.
TEST_F (StaleCorrectionTest, ACorrectionWhoseDocumentWasWrittenElsewhereIsNeitherFinishedNorAbandoned)
{
    struct Case
    {
        const char* name;
        const char* attribute;
        const char* to;
    };
    const Case writes[] = { { "quantity", "Kolicina", "5" }, { "storage entry", "link", "2" } };
    for (bool finishing : { true, false })
        for (const auto& c : writes)
        {
            SCOPED_TRACE (juce::String (finishing ? "finish, " : "abandon, ") + c.name);
            SQLtoXml list;
            auto record = shown (1, list);
            ASSERT_TRUE (DocumentCorrection::beginCorrection (record, list, false).ok);
            writeLineElsewhere (c.attribute, c.to);
            const auto written = vtest::rowsOf (db.file(), "SELECT kolicina,link FROM postavka WHERE racun=1");
            const auto before = bookedTables();

            IssueRequest finish;
            finish.record = record;
            finish.label = record.oznaka;
            finish.correctMode = true;
            SQLtoXml lines;
            lines.sqlQuery (documentItemQuery() + "1");
            const auto error = finishing ? issueDocument (finish, list).error : DocumentCorrection::abandonCorrection (record, lines, false).error;
            EXPECT_EQ (error, changedMeanwhile::kChanged);
            EXPECT_EQ (bookedTables(), before);
            EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT kolicina,link FROM postavka WHERE racun=1"), written);

            // Put back as it was, the correction ends as it began; a payment meanwhile is no change.
            exec ("UPDATE postavka SET kolicina=2,link=1 WHERE racun=1");
            ASSERT_TRUE (RacunPlacaj::placajRacun (1).ok);
            if (finishing)
                ASSERT_TRUE (issueDocument (finish, list).ok);
            else
            {
                // The window loads the stored lines again before it abandons, as it always does.
                lines.sqlQuery (documentItemQuery() + "1");
                ASSERT_TRUE (DocumentCorrection::abandonCorrection (record, lines, false).ok);
            }
            EXPECT_EQ (stocks(), "18.0 20.0");
            EXPECT_EQ (status (1), "60");
            EXPECT_EQ (value ("SELECT popravek FROM racun WHERE id=1"), "0");
            // Unpaid again for the next round.
            exec ("UPDATE racun SET status=30,placanavrednost=0,seznamplacil=NULL,datumplacila=NULL WHERE id=1");
        }
}

// A correction begun in an open period; another workstation closes the period; the correction
// moves the document's date into the next one. The closing counted the document as it was, so the
// re-issue is refused whichever date it carries, and nothing moves.
TEST_F (StaleCorrectionTest, ACorrectionIsNotFinishedOnceTheClosingCountedItWhateverDateItMovesTo)
{
    SQLtoXml list;
    auto record = shown (1, list);
    ASSERT_TRUE (DocumentCorrection::beginCorrection (record, list, false).ok);
    exec ("INSERT INTO zakljucek(tip,poslovni,blagajna,datum) VALUES (2,1,1,'2024-04-01 00:00:00')");
    const auto before = bookedTables();
    for (auto* date : { "2024-03-01 10:00:00", "2024-04-05 10:00:00" })
    {
        SCOPED_TRACE (date);
        IssueRequest finish;
        finish.record = record;
        finish.record.datum = finish.record.datumopravila = date;
        finish.label = record.oznaka;
        finish.correctMode = true;
        EXPECT_EQ (issueDocument (finish, list).error, "CashFinalize Racun::okAction");
        EXPECT_EQ (bookedTables(), before);
    }
}

namespace
{
// What stands in the way of wine going back, as the stock booking names it.
constexpr const char* kNoRoom = "the vessel has no room for the wine that goes back";
constexpr const char* kMoreThanSold = "the counter document puts back more wine than the sale took from the vessel";
constexpr const char* kUndeclaredBlend = "the wine that goes back would blend varieties in a vessel without a declaration";
constexpr const char* kVesselChanged = "the vessel's wine changed since the sale";

/** Bulk wine sold out of vessel 5 (room for 400 l), and what another workstation racks into or out
    of the vessel afterwards (out of or into vessel 6), on its own connection to the file, as the
    cellar writes a racking: the vessel's bulk-wine article withdrawn when it blends varieties.
    Wine 8 is of the same variety as 7, wine 9 of another. */
class WineBackTest : public CounterDocumentTest
{
protected:
    void SetUp() override
    {
        CounterDocumentTest::SetUp();
        script ("INSERT INTO klet(id,ime) VALUES (1,'Klet');"
                "INSERT INTO posoda(id,klet,volumen,oznaka) VALUES (5,1,400,'A'),(6,1,1000,'B');"
                "INSERT INTO vino(id,letnik,sorta) VALUES (7,2023,1),(8,2023,1),(9,2023,2);"
                "INSERT INTO tipizacija(id,glavna,sorta,letnik,posoda) VALUES (2,1,2,2023,5);"
                "INSERT INTO artikel(id,ime,tip,active,link) VALUES (14,'Vino iz A',4,1,5)");
    }
    /** Several statements run as one script (exec runs a single statement). */
    void script (const juce::String& sql) { EXPECT_TRUE (vtest::execOn (db.file(), sql)) << sql; }
    /** Vessel 5 holding `wines` ("7:200,8:100"), undeclared or declared. */
    void fill (const juce::String& wines, bool declared)
    {
        script ("DELETE FROM zaloga; DELETE FROM pretok; DELETE FROM postavka; DELETE FROM racun; DELETE FROM fuinvoice;"
                "UPDATE artikel SET active=1 WHERE id=14; UPDATE posoda SET tipizacija="
                + juce::String (declared ? "2" : "NULL") + " WHERE id=5");
        exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (6,8,500),(6,9,500)");
        for (auto& wine : juce::StringArray::fromTokens (wines, ",", ""))
            exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5," + wine.upToFirstOccurrenceOf (":", false, false) + ","
                  + wine.fromFirstOccurrenceOf (":", false, false) + ")");
    }
    /** Invoice 1 selling `litres` of vessel 5's wine, paid in cash (verified) or by transfer. */
    void sell (const char* litres, bool cash)
    {
        storeDraft (1, 0, cash ? 2 : 5, 1);
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (1,4,14,5,'V','Vino',"
              + juce::String (litres) + ",'l',3,0," + juce::String (kGeneral) + ")");
        const auto out = issue (1);
        ASSERT_TRUE (out.ok) << out.error;
    }
    /** Another workstation's racking: `wine` moved by `litres` into (positive) or out of vessel 5,
        out of or into vessel 6. */
    void rackElsewhere (int wine, double litres)
    {
        const auto into = litres > 0 ? "5" : "6", from = litres > 0 ? "6" : "5";
        const auto l = juce::String (std::abs (litres), 2);
        const auto w = juce::String (wine);
        ASSERT_TRUE (vtest::execOn (db.file(),
            "BEGIN IMMEDIATE; INSERT INTO glavna(opravilo,datum,dt) VALUES (2,'2024-03-05 10:00:00','2024-03-05 10:00:00');"
            "INSERT INTO pretok(glavna,posoda,smer,volumen,vino) VALUES (last_insert_rowid()," + juce::String (into) + ",1," + l + "," + w
            + "),((SELECT MAX(id) FROM glavna)," + from + ",2," + l + "," + w + ");"
            "INSERT OR IGNORE INTO zaloga(posoda,vino,volumen) SELECT p,v,0 FROM (SELECT 5 AS p," + w + " AS v UNION SELECT 6," + w
            + ") WHERE NOT EXISTS (SELECT 1 FROM zaloga AS z WHERE z.posoda=p AND z.vino=v);"
            "UPDATE zaloga SET volumen=volumen+" + l + " WHERE posoda=" + into + " AND vino=" + w + ";"
            "UPDATE zaloga SET volumen=volumen-" + l + " WHERE posoda=" + from + " AND vino=" + w + ";"
            "DELETE FROM zaloga WHERE volumen<0.005;"
            "UPDATE artikel SET active=0 WHERE id=14 AND (SELECT COUNT(DISTINCT v.sorta) FROM zaloga AS z JOIN vino AS v ON "
            "v.id=z.vino WHERE z.posoda=5)>1; COMMIT"));
    }
    /** The wine in vessel 5 and whether its bulk-wine article stands: "7=300.00 8=100.00 a1". */
    juce::String wine()
    {
        return value ("SELECT IFNULL(group_concat(w,' '),'-') FROM (SELECT vino||'='||printf('%.2f',volumen) AS w FROM zaloga "
                      "WHERE posoda=5 ORDER BY vino)")
               + " a" + value ("SELECT active FROM artikel WHERE id=14");
    }

    enum class Road { counterDocument, cancellation, correction };
    /** Takes invoice 1 back by the road, its window loaded before the other workstation booked;
        the counter document puts back `counterLitres` (empty: the whole line). The error, empty
        when it went through. */
    juce::String takeBack (Road road, SQLtoXml& list, RacunRecord& shown, IssueRequest& counter, const char* counterLitres)
    {
        if (road == Road::counterDocument)
        {
            if (counterLitres != nullptr)
                list.getData()->getFirstChildElement()->setAttribute ("Kolicina", counterLitres);
            return issueDocument (counter, list).error;
        }
        return (road == Road::cancellation ? DocumentCorrection::cancel (shown, list)
                                           : DocumentCorrection::beginCorrection (shown, list, false)).error;
    }
};
} // namespace

// A cash sale is cancelled by a counter document, one by transfer is cancelled or opened for a
// correction; another workstation racked wine into the vessel, or emptied it, after the windows
// loaded the invoice. What goes back is the wine the sale took, wine by wine, into the room the
// vessel has, blending varieties only in a declared vessel; what stands in the way is named.
TEST_F (WineBackTest, TheWineTheSaleTookGoesBackWhateverTheVesselHoldsNow)
{
    using enum Road;
    struct Case
    {
        const char* name;
        const char* before;          // vessel 5 at the sale
        bool declared;
        std::vector<std::pair<int, double>> elsewhere;   // the other workstation's rackings
        Road road;
        const char* counterLitres;   // a counter document's own quantity
        const char* after;           // the wine afterwards, or the refusal
    };
    const Case cases[] = {
        { "wine of the same variety racked in", "7:300", false, { { 8, 100 } }, counterDocument, nullptr, "7=300.00 8=100.00 a1" },
        { "same, cancelled", "7:300", false, { { 8, 100 } }, cancellation, nullptr, "7=300.00 8=100.00 a1" },
        { "a blend racked into the declared vessel", "7:300", true, { { 9, 100 } }, counterDocument, nullptr,
          "7=300.00 9=100.00 a0" },
        { "same, cancelled", "7:300", true, { { 9, 100 } }, cancellation, nullptr, "7=300.00 9=100.00 a0" },
        { "same, opened for a correction", "7:300", true, { { 9, 100 } }, correction, nullptr, kVesselChanged },
        { "the vessel emptied", "7:300", false, { { 7, -290 } }, counterDocument, nullptr, "7=10.00 a1" },
        { "same, cancelled", "7:300", false, { { 7, -290 } }, cancellation, nullptr, "7=10.00 a1" },
        { "emptied, then another variety racked into it declared", "7:300", true, { { 7, -290 }, { 9, 50 } }, counterDocument, nullptr,
          "7=10.00 9=50.00 a0" },
        { "emptied, then another variety racked into it undeclared", "7:300", false, { { 7, -290 }, { 9, 50 } }, counterDocument,
          nullptr, kUndeclaredBlend },
        { "same, cancelled", "7:300", false, { { 7, -290 }, { 9, 50 } }, cancellation, nullptr, kUndeclaredBlend },
        { "filled to the brim", "7:300", false, { { 8, 110 } }, counterDocument, nullptr, kNoRoom },
        { "same, cancelled", "7:300", false, { { 8, 110 } }, cancellation, nullptr, kNoRoom },
        { "same, opened for a correction", "7:300", false, { { 8, 110 } }, correction, nullptr, kNoRoom },
        // The sale took 6.67 l of wine 7 and 3.33 l of wine 8; 4 l go back 2.67 and 1.33.
        { "a part goes back in the proportion the sale took", "7:200,8:100", true, { { 9, 50 } }, counterDocument, "-4",
          "7=196.00 8=98.00 9=50.00 a0" },
        { "more than the sale took", "7:300", false, { { 8, 50 } }, counterDocument, "-10.01", kMoreThanSold },
        // A counter document puts wine back: a line of it that would sell wine is refused, not skipped.
        { "a counter line turned into a sale", "7:300", false, {}, counterDocument, "3", "Napaka pri vnosu racuna" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fill (c.before, c.declared);
        sell ("10", c.road == counterDocument);
        SQLtoXml list;
        auto record = shown (1, list);
        IssueRequest counter;
        if (c.road == counterDocument)
            counter = counterRequest (1, list);
        for (auto [w, litres] : c.elsewhere)
            rackElsewhere (w, litres);
        const auto before = wine();
        const auto statusBefore = status (1);

        const auto error = takeBack (c.road, list, record, counter, c.counterLitres);
        const juce::String after (c.after);
        if (after.containsChar ('='))
        {
            EXPECT_EQ (error, juce::String());
            EXPECT_EQ (wine(), after);
        }
        else
        {
            EXPECT_EQ (error, after);
            EXPECT_EQ (wine(), before);
            EXPECT_EQ (status (1), statusBefore);
        }
    }
}

namespace
{
constexpr const char* kSoldWineGone = "the vessel no longer holds the wine the sale took";
constexpr const char* kChangedVesselMore = "the correction takes more wine than the sale took from a vessel whose wine changed";
} // namespace

// A sale by transfer is opened for a correction (its 10 l of wine 7 go back); another workstation
// then racks wine into the vessel or out of it; the correction is finished or abandoned. What the
// lines take out of the vessel again is the wine the sale took, in its proportion, whatever else
// the vessel holds now; more than that only while the vessel's bulk-wine article stands; a wine
// the vessel no longer holds is refused with its reason, and a line deleted or at 0 l leaves the
// wine in the vessel. Afterwards the entry holds only what the lines took, so a cancellation puts
// back exactly that; a refused correction can still be cancelled instead.
TEST_F (WineBackTest, ACorrectionTakesTheWinesTheSaleTookWhateverTheVesselHoldsNow)
{
    enum class End { finish, abandon, deleteLine };
    using enum End;
    struct Case
    {
        const char* name;
        bool declared;
        std::vector<std::pair<int, double>> elsewhere;   // the other workstation's rackings
        End end;
        const char* litres;    // the corrected line's quantity
        const char* after;     // the wine afterwards, or the refusal
        const char* entry;     // what the sale's entry took afterwards, wine by wine
    };
    const Case cases[] = {
        { "another variety racked into the declared vessel, finished at 4 l", true, { { 9, 100 } }, finish, "4",
          "7=296.00 9=100.00 a0", "7:4.00" },
        { "same, abandoned", true, { { 9, 100 } }, abandon, "10", "7=290.00 9=100.00 a0", "7:10.00" },
        { "same, finished at what was sold", true, { { 9, 100 } }, finish, "10", "7=290.00 9=100.00 a0", "7:10.00" },
        { "same, finished at more than was sold", true, { { 9, 100 } }, finish, "12", kChangedVesselMore, nullptr },
        // 10 l of wine 7 as sold, the other 2 l as the vessel holds its wines now (290:50).
        { "wine of the same variety racked in, finished at more than was sold", false, { { 8, 50 } }, finish, "12",
          "7=288.29 8=49.71 a1", "7:11.71 8:0.29" },
        { "the vessel emptied, abandoned", false, { { 7, -300 } }, abandon, "10", kSoldWineGone, nullptr },
        { "same, finished with the wine line at 0 l", false, { { 7, -300 } }, finish, "0", "- a1", "-" },
        { "same, finished with the wine line deleted", false, { { 7, -300 } }, deleteLine, "10", "- a1", "-" },
        { "partly emptied, abandoned", false, { { 7, -295 } }, abandon, "10", kSoldWineGone, nullptr },
        { "same, finished at what is left", false, { { 7, -295 } }, finish, "5", "- a1", "7:5.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fill ("7:300", c.declared);
        sell ("10", false);
        const auto glavna = value ("SELECT glavna FROM racun WHERE id=1");
        auto taken = [&] {
            return value ("SELECT IFNULL(group_concat(w,' '),'-') FROM (SELECT vino||':'||printf('%.2f',SUM(CASE smer WHEN 2 THEN "
                          "volumen ELSE -volumen END)) AS w FROM pretok WHERE glavna=" + glavna + " GROUP BY vino ORDER BY vino)");
        };
        SQLtoXml list;
        auto record = shown (1, list);
        ASSERT_TRUE (DocumentCorrection::beginCorrection (record, list, false).ok);
        ASSERT_EQ (wine(), "7=300.00 a1");
        for (auto [w, litres] : c.elsewhere)
            rackElsewhere (w, litres);
        const auto before = wine();
        const auto entryBefore = taken();

        juce::String error;
        if (c.end == abandon)
        {
            SQLtoXml lines;
            lines.sqlQuery (documentItemQuery() + "1");
            error = DocumentCorrection::abandonCorrection (record, lines, false).error;
        }
        else
        {
            auto* line = list.getData()->getFirstChildElement();
            if (c.end == deleteLine)
                SQLtoXml::setDeleted (line, true);
            else
            {
                line->setAttribute ("Kolicina", c.litres);
                SQLtoXml::setModified (line);
            }
            IssueRequest finish;
            finish.record = record;
            finish.label = record.oznaka;
            finish.correctMode = true;
            error = issueDocument (finish, list).error;
        }

        const juce::String after (c.after);
        if (after.endsWith (" a0") || after.endsWith (" a1"))
        {
            ASSERT_EQ (error, juce::String());
            EXPECT_EQ (wine(), after);
            EXPECT_EQ (taken(), c.entry);
            EXPECT_EQ (value ("SELECT popravek FROM racun WHERE id=1"), "0");
            // Cancelled afterwards, the invoice puts back exactly what its lines took.
            SQLtoXml again;
            auto stored = shown (1, again);
            const auto out = DocumentCorrection::cancel (stored, again);
            ASSERT_TRUE (out.ok) << out.error;
            EXPECT_EQ (wine(), before);
            EXPECT_EQ (taken(), "-");
        }
        else
        {
            // Refused with its reason; the correction stays open as it was.
            EXPECT_EQ (error, after);
            EXPECT_EQ (wine(), before);
            EXPECT_EQ (taken(), entryBefore);
            EXPECT_EQ (value ("SELECT popravek FROM racun WHERE id=1"), juce::String (record.popravek));
            EXPECT_EQ (status (1), "30");
            // What the refusal offers besides: the invoice cancelled from the correction, the wine
            // left where it is now.
            const auto out = DocumentCorrection::cancel (record, list, true);
            ASSERT_TRUE (out.ok) << out.error;
            EXPECT_EQ (status (1), "26");
            EXPECT_EQ (wine(), before);
            EXPECT_EQ (taken(), "-");
            EXPECT_EQ (value ("SELECT popravek FROM racun WHERE id=1"), "0");
        }
    }
}
