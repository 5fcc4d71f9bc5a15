// A bank transaction as a record and as its editor saves it: the row read into a record, the row
// rewritten as edited, and a payment moved from one document to another only when the new one may
// take it, all in one transaction; a failure at any write leaves both documents and the
// transaction as they were.
#include "../invoices/IssuingFixture.h"

#include "bank/TransakcijaRecord.h"
#include "bank/TransakcijaSave.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/RacunPlacajBanka.h"

namespace
{
TEST (TransakcijaRecords, ARowIsReadByItsColumnNames)
{
    juce::XmlElement full ("ITEM");
    for (auto [name, value] : { std::pair { "id", "61" }, { "oznaka", "Racun 7" }, { "datum", "2018-01-31 00:00:00" }, { "sklic", "SI00 7" },
                                { "dobro", "122.5" }, { "breme", "1.2" }, { "ibanid", "21" }, { "iban", "SI56020100012344574" },
                                { "ibannosilec", "52" }, { "nosilec", "Vinoteka Novak" }, { "swift", "LJBASI2X" }, { "racunid", "40" },
                                { "racun", "R-7" }, { "bizpisekid", "32" }, { "bizpisekoznaka", "IZP-01B" }, { "active", "1" } })
        full.setAttribute (name, value);
    juce::XmlElement unlinked ("ITEM");
    unlinked.setAttribute ("id", "62");
    unlinked.setAttribute ("breme", "50");
    unlinked.setAttribute ("racunid", "not a number");

    struct Case
    {
        const char* name;
        const juce::XmlElement* row;
        int id, ibanId, racunId, nosilecId, bizpisek;
        double dobro, breme;
        const char* racun;
        bool active;
    };
    const Case cases[] = {
        { "every column", &full, 61, 21, 40, 52, 32, 122.5, 1.2, "R-7", true },
        // No link and no credit column: not linked, no label, nothing credited.
        { "unlinked", &unlinked, 62, 0, 0, 0, 0, 0, 50, "", false },
        { "no row", nullptr, -1, -1, 0, -1, 0, 0, 0, "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto t = TransakcijaRecord::fromRow (c.row);
        EXPECT_EQ (t.id, c.id);
        EXPECT_EQ (t.iban.id, c.ibanId);
        EXPECT_EQ (t.racun.id, c.racunId);
        EXPECT_EQ (t.racun.oznaka, c.racun);
        EXPECT_EQ (t.iban.nosilec.id, c.nosilecId);
        EXPECT_EQ (t.bizpisek, c.bizpisek);
        EXPECT_EQ (t.dobro, c.dobro);
        EXPECT_EQ (t.breme, c.breme);
        EXPECT_EQ (t.active, c.active);
    }
    const auto t = TransakcijaRecord::fromRow (&full);
    EXPECT_EQ (t.iban.nosilec.ime, "Vinoteka Novak");
    EXPECT_EQ (t.iban.banka.swift, "LJBASI2X");
    EXPECT_EQ (t.bizpisekOznaka, "IZP-01B");
    EXPECT_EQ (t.datum, "2018-01-31 00:00:00");

    // Records are values: a copy changed leaves the original as it was.
    auto copy = t;
    copy.iban.nosilec.ime = "Drug imetnik";
    copy.racun.oznaka = "R-8";
    EXPECT_EQ (t.iban.nosilec.ime, "Vinoteka Novak");
    EXPECT_EQ (t.racun.oznaka, "R-7");
}

class TransakcijaEditorSave : public invtest::IssuingFixture
{
protected:
    void SetUp() override
    {
        IssuingFixture::SetUp();
        // A and B: issued invoices of 100.00; C: already paid. Transaction 7 pays A.
        for (int id : { 1, 2, 3 })
        {
            storeDraft (id, 0, 5, id);
            storeLine (id, "1", "100", 5);
        }
        exec ("UPDATE racun SET status=30");
        exec ("UPDATE racun SET status=60,placanavrednost=100 WHERE id=3");
        exec ("INSERT INTO iban(id,stranka,banka,iban,active) VALUES (21,40,1,'SI56020100012344574',1)");
        exec ("INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES "
              "(7,1,'Nakazilo','2024-04-02 00:00:00','SI00 1',100,0,21)");
        RacunRecord a;
        a.id = 1;
        ASSERT_TRUE (RacunPlacajBanka::placajRacun (7, a, 100, 0, "2024-04-02 00:00:00").ok);
        opened = TransakcijaRecord::fromRow (nullptr);
        opened.id = 7;
        opened.oznaka = "Nakazilo";
        opened.datum = "2024-04-02 00:00:00";
        opened.sklic = "SI00 1";
        opened.dobro = 100;
        opened.racun.id = 1;
        opened.iban.id = 21;
    }

    juce::StringArray state()
    {
        return vtest::rowsOf (db.file(), "SELECT 'racun',id,status,printf('%.2f',placanavrednost) FROM racun UNION ALL "
                                         "SELECT 'transakcija',id,racun,oznaka||'|'||datum||'|'||sklic||'|'||printf('%.2f|%.2f',dobro,breme)||'|'||iban,active "
                                         "FROM transakcija ORDER BY 1,2");
    }

    TransakcijaRecord opened;
};

TEST_F (TransakcijaEditorSave, WithoutAnotherDocumentOnlyTheRowIsRewritten)
{
    auto edited = opened;
    edited.oznaka = juce::String::repeatedString ("o", 300);
    edited.sklic = juce::String::repeatedString ("s", 200) + "'";
    edited.datum = "2024-04-05 00:00:00";
    edited.dobro = 12.5;
    const auto payments = vtest::rowsOf (db.file(), "SELECT id,status,placanavrednost,seznamplacil FROM racun ORDER BY id");
    for (int chosen : { 0, 1 })  // nothing chosen, and the same document again
    {
        SCOPED_TRACE (chosen);
        // Each save from an editor opened on the entry as imported.
        exec ("UPDATE transakcija SET oznaka='Nakazilo',datum='2024-04-02 00:00:00',sklic='SI00 1',dobro=100 WHERE id=7");
        const auto out = TransakcijaSave::save (opened, edited, chosen);
        ASSERT_TRUE (out.ok) << out.error;
        EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT id,status,placanavrednost,seznamplacil FROM racun ORDER BY id"), payments);
        EXPECT_EQ (value ("SELECT length(oznaka)||' '||length(sklic)||' '||datum||' '||dobro||' '||racun FROM transakcija WHERE id=7"),
                   "256 128 2024-04-05 00:00:00 12.5 1");
    }
}

TEST_F (TransakcijaEditorSave, AnotherDocumentTakesThePaymentOver)
{
    const auto out = TransakcijaSave::save (opened, opened, 2);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (value ("SELECT group_concat(id||':'||status||':'||printf('%.2f',placanavrednost),' ') FROM racun"),
               "1:30:0.00 2:60:100.00 3:60:100.00");
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=7"), "2");
}

// The new document is checked before the old payment is touched: a refusal leaves A paid and linked.
TEST_F (TransakcijaEditorSave, ADocumentThatCannotTakeThePaymentMovesNothing)
{
    // D: an issued invoice cancelled since.
    storeDraft (4, 0, 5, 4);
    storeLine (4, "1", "100", 5);
    exec ("UPDATE racun SET status=26 WHERE id=4");
    const auto before = state();
    struct Case
    {
        int chosen;
        juce::String error;   // a document's refusal names it
    };
    const Case cases[] = { { 3, TRANS ("Racun ze placan") + ": P1-B2-3" },
                           { 4, TRANS ("Racun je storniran") + ": P1-B2-4" },
                           { 99, TRANS ("placilu ustreza vec racunov") } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        auto edited = opened;
        edited.oznaka = "Spremenjen opis";
        const auto out = TransakcijaSave::save (opened, edited, c.chosen);
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, c.error);
        EXPECT_EQ (state(), before);
    }
    // A debit cannot pay an issued invoice.
    exec ("UPDATE transakcija SET dobro=0,breme=100 WHERE id=7");
    auto debit = opened;
    debit.dobro = 0;
    debit.breme = 100;
    const auto refusedBefore = state();
    const auto out = TransakcijaSave::save (debit, debit, 2);
    EXPECT_EQ (out.error, TRANS ("Znesek za placilo ni podan") + ": P1-B2-2");
    EXPECT_EQ (state(), refusedBefore);
}

// An editor moves the payment its entry booked as it stood when the editor opened. What happened
// since (the payment taken back in the payment dialog, the entry moved by another editor) must
// not be booked over: the save reads the entry's link and what its document holds inside its
// transaction, and refuses with nothing written rather than take back a payment no longer there.
TEST_F (TransakcijaEditorSave, AnEditorActingOnWhatItOpenedIsRefusedWhenThatChanged)
{
    storeDraft (4, 0, 5, 4);
    storeLine (4, "1", "100", 5);
    exec ("UPDATE racun SET status=30 WHERE id=4");
    auto paidAndLinked = [this] {
        return value ("SELECT group_concat(id||':'||printf('%.2f',placanavrednost),' ') FROM racun WHERE id<>3") + " -> "
               + value ("SELECT racun FROM transakcija WHERE id=7");
    };
    auto described = opened;
    described.oznaka = "Spremenjen opis";
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        const TransakcijaRecord* edited;
        int chosen;
        juce::String refusal;
        bool changedMeanwhile;
        const char* after;
    };
    const Case cases[] = {
        { "the payment taken back in the payment dialog",
          [] {
              RacunRecord r;
              r.id = 1;
              r.datumplacila = "2024-04-03 00:00:00";
              ASSERT_TRUE (RacunPlacaj::zbrisiPlacajRacun (r, 100).ok);
          },
          &opened, 2, TRANS (RacunPlacaj::kReversalMoreThanPaid) + ": P1-B2-1", false, "1:0.00 2:0.00 4:0.00 -> 1" },
        { "another editor moved the entry first",
          [this] { ASSERT_TRUE (TransakcijaSave::save (opened, opened, 2).ok); },
          &opened, 4, TRANS (RacunPlacajBanka::kEntryChangedMeanwhile), true, "1:0.00 2:100.00 4:0.00 -> 2" },
        { "another editor moved it, this one only rewrites the row",
          [this] { ASSERT_TRUE (TransakcijaSave::save (opened, opened, 2).ok); },
          &described, 0, TRANS (RacunPlacajBanka::kEntryChangedMeanwhile), true, "1:0.00 2:100.00 4:0.00 -> 2" },
    };
    const auto base = db.file().getSiblingFile ("editor-base.db");
    SqlitetoXml::disconnect();
    ASSERT_TRUE (db.file().copyFileTo (base));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SqlitetoXml::disconnect();
        ASSERT_TRUE (base.copyFileTo (db.file()));
        c.meanwhile();
        const auto before = state();
        const auto out = TransakcijaSave::save (opened, *c.edited, c.chosen);
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, c.refusal);
        EXPECT_EQ (out.changedMeanwhile, c.changedMeanwhile);
        EXPECT_EQ (state(), before);
        EXPECT_EQ (paidAndLinked(), juce::String (c.after));
    }
}

// An invoice paid by a bank entry and cancelled afterwards holds the entry's payment; the invoice
// issued in its place is what the customer paid. Moving the entry there takes the payment back
// off the cancelled one (which stays cancelled) and pays the replacement, in one booking: a write
// failing at any step leaves all three rows as they were.
TEST_F (TransakcijaEditorSave, AnEntryOnACancelledDocumentMovesToItsReplacement)
{
    storeDraft (4, 0, 5, 4);
    storeLine (4, "1", "100", 5);
    ASSERT_TRUE (issue (4).ok);
    exec ("INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES "
          "(8,1,'Nakazilo D','2024-04-03 00:00:00','SI00 4',100,0,21)");
    RacunRecord cancelled;
    cancelled.id = 4;
    ASSERT_TRUE (RacunPlacajBanka::placajRacun (8, cancelled, 100, 0, "2024-04-03 00:00:00").ok);
    {
        SQLtoXml list;
        auto shown = invtest::storedRequest (4, list).record;
        const auto out = DocumentCorrection::cancel (shown, list);
        ASSERT_TRUE (out.ok) << out.error;
    }
    storeDraft (5, 0, 5, 5);
    storeLine (5, "1", "100", 5);
    ASSERT_TRUE (issue (5).ok);
    SQLtoXml q;
    const auto entry = TransakcijaRecord::load (q, 8);
    ASSERT_TRUE (entry.has_value());
    ASSERT_EQ (entry->racun.id, 4);
    auto paidAndLinked = [this] {
        return value ("SELECT group_concat(id||':'||status||':'||printf('%.2f',placanavrednost),' ') FROM racun WHERE id IN (4,5)")
               + " -> " + value ("SELECT racun FROM transakcija WHERE id=8");
    };
    ASSERT_EQ (paidAndLinked(), "4:26:100.00 5:30:0.00 -> 4");

    {
        vtest::FaultInjection faults (db.file(), { "racun", "transakcija" });
        const auto before = state();
        faults.failWrite (5);   // the link to the replacement, the booking's last write
        EXPECT_FALSE (TransakcijaSave::save (*entry, *entry, 5).ok);
        EXPECT_EQ (state(), before);
    }
    const auto out = TransakcijaSave::save (*entry, *entry, 5);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (paidAndLinked(), "4:26:0.00 5:60:100.00 -> 5");
    EXPECT_TRUE (value ("SELECT seznamplacil FROM racun WHERE id=4").contains (TRANS ("Storniraj_znesek") + ":"))
        << value ("SELECT seznamplacil FROM racun WHERE id=4");
}

TEST_F (TransakcijaEditorSave, AFailedWriteOfARelinkLeavesEverythingAsBefore)
{
    vtest::FaultInjection faults (db.file(), { "racun", "transakcija" });
    // The row, the reversal and its unlink, the payment and its link.
    constexpr int kWrites = 5;
    for (int n = 1; n <= kWrites; ++n)
    {
        SCOPED_TRACE (n);
        const auto before = state();
        faults.failWrite (n);
        auto edited = opened;
        edited.oznaka = "Spremenjen opis";
        const auto out = TransakcijaSave::save (opened, edited, 2);
        EXPECT_FALSE (out.ok);
        EXPECT_FALSE (out.error.isEmpty());
        EXPECT_EQ (state(), before);
    }
    faults.failWrite (kWrites + 1);
    EXPECT_TRUE (TransakcijaSave::save (opened, opened, 2).ok);
    EXPECT_EQ (faults.writesSeen(), kWrites);
}
} // namespace
