// Bank transactions paying documents: by the reference they carry (after the person's Yes), by a
// document picked for them, and taken back. The booking on the document and the transaction's
// link are stored together or not at all, so a later search never books a payment twice.
#include "IssuingFixture.h"

#include "invoices/RacunPlacajBanka.h"

using invtest::IssuingFixture;

namespace
{
class BankMatching : public IssuingFixture
{
protected:
    /** A document of kind `tip` with reference `sklic`, one untaxed line: 100.00 due (-100.00 for
        the corrective kinds), issued and unpaid. */
    void storeDocument (int id, int tip, const juce::String& sklic, int status = 30)
    {
        storeDraft (id, tip, 5, id, ",sklic", ",'" + sklic.replace ("'", "''") + "'");
        storeLine (id, tip == 0 || tip == 10 ? "1" : "-1", "100", kUntaxed);
        exec ("UPDATE racun SET status=" + juce::String (status) + " WHERE id=" + juce::String (id));
    }
    void storeTransaction (int id, double dobro, double breme, const juce::String& sklic = "SI00 1")
    {
        exec ("INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES (" + juce::String (id) + ",1,'Nakazilo',"
              "'2024-04-02 00:00:00','" + sklic.replace ("'", "''") + "'," + juce::String (dobro) + "," + juce::String (breme) + ",1)");
    }
    /** What a payment changes: the documents' payment columns and the transactions' links. */
    juce::StringArray booked()
    {
        return vtest::rowsOf (db.file(), "SELECT 'racun',id,status,printf('%.2f',placanavrednost),seznamplacil FROM racun UNION ALL "
                                         "SELECT 'transakcija',id,racun,oznaka,datum FROM transakcija ORDER BY 1,2");
    }
    /** A confirmation that answers from a script and remembers what it was asked: the label and
        the amount to book, and what the document still owes when that is less. */
    RacunPlacajBanka::Confirm answering (bool yes)
    {
        return [this, yes] (const juce::String& oznaka, vindoro::Amount amount, vindoro::Amount owed) {
            asked.add (oznaka + " " + amount.toSql() + (amount > owed ? " > " + owed.toSql() : juce::String()));
            return yes;
        };
    }
    RacunPlacaj::Outcome payByReference (int transakcija, const juce::String& sklic, double dobro, double breme, bool yes = true)
    {
        return RacunPlacajBanka::placajRacun (transakcija, sklic, dobro, breme, "2024-04-02 00:00:00", answering (yes));
    }

    static constexpr int kUntaxed = 5;
    juce::StringArray asked;
};
} // namespace

TEST_F (BankMatching, AReferencePaysItsOneDocumentInTheDirectionOfItsKind)
{
    struct Case
    {
        int tip;
        double dobro, breme;
        const char* status;  // the document's after the payment, or the refusal
        const char* paid;
        const char* asked;   // the question: the label and the amount it books
    };
    const Case cases[] = {
        { 0, 100, 0, "60", "100.00", "P1-B2-1 100.00" },   // money received for an issued invoice
        { 10, 0, 100, "60", "100.00", "P1-B2-1 100.00" },  // money paid for a received one
        { 0, 150, 50, "60", "100.00", "P1-B2-1 100.00" },  // a transaction that both credits and debits books the difference
        { 0, 40, 0, "50", "40.00", "P1-B2-1 40.00" },
        { 2, 0, 100, "60", "-100.00", "P1-B2-1 -100.00" },  // a corrective invoice is paid back to the buyer
        { 10, 100, 0, "Znesek za placilo ni podan", "0.00", "P1-B2-1 -100.00" },
        { 0, 0, 100, "Znesek za placilo ni podan", "0.00", "P1-B2-1 -100.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tip) + " dobro " + juce::String (c.dobro) + " breme " + juce::String (c.breme));
        for (auto* table : { "transakcija WHERE id>1", "postavka", "racun" })
            exec (juce::String ("DELETE FROM ") + table);
        storeDocument (1, c.tip, "SI00 1");
        storeTransaction (7, c.dobro, c.breme);
        const auto before = booked();
        asked.clear();

        const auto out = payByReference (7, "SI00 1", c.dobro, c.breme);
        EXPECT_EQ (asked, juce::StringArray (c.asked));
        EXPECT_EQ (value ("SELECT printf('%.2f',placanavrednost) FROM racun WHERE id=1"), c.paid);
        if (juce::String (c.status).containsOnly ("0123456789"))
        {
            EXPECT_TRUE (out.ok) << out.error;
            EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), c.status);
            EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=7"), "1");
            EXPECT_EQ (value ("SELECT datumplacila FROM racun WHERE id=1"), "2024-04-02 00:00:00");
        }
        else
        {
            EXPECT_FALSE (out.ok);
            EXPECT_EQ (out.error, TRANS (c.status));
            EXPECT_EQ (booked(), before);
        }
    }
}

TEST_F (BankMatching, RefusalsBookNothing)
{
    storeDocument (1, 0, "SI00 1");
    storeDocument (2, 0, "SI00 2");
    storeDocument (3, 0, "SI00 2");  // the same reference twice
    storeDocument (4, 0, "");        // no reference at all
    storeDocument (5, 0, "SI00 1'2");
    storeTransaction (7, 100, 0);
    exec ("INSERT INTO transakcija(id,bizpisek,racun,oznaka,sklic,dobro) VALUES (8,1,4,'Povezana','SI00 1',100)");
    const auto before = booked();

    struct Case
    {
        int transakcija;
        juce::String sklic;
        bool yes;
        juce::String error;
        bool asks;
    };
    const Case cases[] = {
        { 7, "SI00 2", true, TRANS ("placilu ustreza vec racunov"), false },
        { 7, "REF", true, TRANS ("ni racuna s tem sklicem") + " 'REF'", false },
        // A reference is compared as text, but for blanks and case: a quote is a quote.
        { 7, "SI00 1'3", true, TRANS ("ni racuna s tem sklicem") + " 'SI00 1'3'", false },
        { 7, "", true, TRANS ("ni racuna s tem sklicem") + " ''", false },
        // Linked before, even when the reference now names another document.
        { 8, "SI00 1", true, TRANS ("nakazilo ze zabelezeno"), false },
        { 7, "SI00 1", false, TRANS ("placilo ni potrjeno"), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sklic);
        asked.clear();
        const auto out = payByReference (c.transakcija, c.sklic, 100, 0, c.yes);
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, c.error);
        EXPECT_EQ (asked.size(), c.asks ? 1 : 0);
        EXPECT_EQ (booked(), before);
    }

    // The reference with a quote finds its own document.
    const auto out = payByReference (7, "SI00 1'2", 100, 0);
    EXPECT_TRUE (out.ok) << out.error;
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=7"), "5");
}

// A reference is matched as the program writes references, without any white space and in
// capitals, whichever side a bank or a person spaced: the statement's, or the one typed on the
// document.
TEST_F (BankMatching, AReferenceFindsItsDocumentWhateverItsBlanksAndCase)
{
    storeDocument (1, 0, "SI0012345");     // as the program writes it
    storeDocument (2, 0, "si00 77 1");     // as a person typed it
    // pasted from a page or a PDF: a no-break space, a tab and a line end
    storeDocument (3, 0, juce::String::fromUTF8 ("SI00\xc2\xa0" "88\t5\n"));
    struct Case
    {
        const char* sklic;   // UTF-8, as the bank's file gave it
        int pays;
    };
    const Case cases[] = { { "SI00 12 345", 1 },
                           { "si0012345", 1 },
                           { "SI00771", 2 },
                           { "SI00 77 1", 2 },
                           { "SI00\xc2\xa0" "12\xc2\xa0" "345", 1 },   // no-break spaces
                           { "SI00\t12\t345", 1 },
                           { "SI00\n12\r\n345", 1 },
                           { "SI00\xe2\x80\x8b" "12345", 1 },          // a zero-width space
                           { "SI00\xe2\x80\xaf" "77\xe2\x80\x89" "1", 2 },  // narrow and thin spaces
                           { "SI00885", 3 },
                           { "SI00 88\xc2\xa0" "5", 3 } };
    int transakcija = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sklic);
        exec ("UPDATE racun SET status=30,placanavrednost=0,seznamplacil=NULL");
        storeTransaction (++transakcija, 100, 0, juce::String::fromUTF8 (c.sklic));
        const auto out = payByReference (transakcija, juce::String::fromUTF8 (c.sklic), 100, 0);
        EXPECT_TRUE (out.ok) << out.error;
        EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=" + juce::String (transakcija)), juce::String (c.pays));
    }
}

TEST_F (BankMatching, ASecondSearchFindsThePaymentRecorded)
{
    storeDocument (1, 0, "SI00 1");
    storeTransaction (7, 40, 0);
    ASSERT_TRUE (payByReference (7, "SI00 1", 40, 0).ok);
    const auto once = booked();
    const auto again = payByReference (7, "SI00 1", 40, 0);
    EXPECT_FALSE (again.ok);
    EXPECT_EQ (again.error, TRANS ("nakazilo ze zabelezeno"));
    EXPECT_EQ (booked(), once);
    EXPECT_EQ (value ("SELECT printf('%.2f',placanavrednost) FROM racun WHERE id=1"), "40.00");
}

TEST_F (BankMatching, APickedDocumentIsPaidAndTakenBack)
{
    storeDocument (1, 0, "SI00 1");
    storeTransaction (7, 100, 0, "");
    RacunRecord picked;
    picked.id = 1;
    const auto paid = RacunPlacajBanka::placajRacun (7, picked, 100, 0, "2024-04-02 00:00:00");
    ASSERT_TRUE (paid.ok) << paid.error;
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), "60");
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=7"), "1");

    const auto back = RacunPlacajBanka::zbrisiPlacajRacun (7, picked, 100, 0, "2024-04-03 00:00:00");
    ASSERT_TRUE (back.ok) << back.error;
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), "30");
    EXPECT_EQ (value ("SELECT printf('%.2f',placanavrednost) FROM racun WHERE id=1"), "0.00");
    EXPECT_TRUE (value ("SELECT seznamplacil FROM racun WHERE id=1").contains (TRANS ("Storniraj_znesek")));
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=7"), "<null>");

    // No document: nothing to take back, and nothing is written.
    const auto before = booked();
    RacunRecord none;
    EXPECT_TRUE (RacunPlacajBanka::zbrisiPlacajRacun (7, none, 100, 0, "2024-04-03 00:00:00").ok);
    EXPECT_EQ (booked(), before);

    RacunRecord missing;
    missing.id = 99;
    const auto refused = RacunPlacajBanka::placajRacun (7, missing, 100, 0, "2024-04-02 00:00:00");
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.error, TRANS ("placilu ustreza vec racunov"));
    EXPECT_EQ (booked(), before);
}

// Taking an entry's payment back is taking back what that entry booked: only off the document it
// pays as stored, and only the amount it carries as stored. A caller holding an older picture of
// the entry (another document, no link, other amounts) would take back a payment that is not there.
TEST_F (BankMatching, ATakeBackOfWhatTheEntryNoLongerPaysIsRefused)
{
    storeDocument (1, 0, "SI00 1");
    storeDocument (2, 0, "SI00 2");
    storeTransaction (7, 100, 0, "");
    struct Case
    {
        const char* name;
        const char* storedLink;
        int racunId;
        double dobro;
    };
    const Case cases[] = {
        { "linked to another document", "2", 1, 100 },
        { "not linked any more", "NULL", 1, 100 },
        { "other amounts than it carries", "1", 1, 50 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both documents hold the 100.00, so only the entry itself can refuse the take-back.
        exec ("UPDATE racun SET status=60,placanavrednost=100");
        exec (juce::String ("UPDATE transakcija SET racun=") + c.storedLink + " WHERE id=7");
        const auto before = booked();
        RacunRecord linked;
        linked.id = c.racunId;
        const auto out = RacunPlacajBanka::zbrisiPlacajRacun (7, linked, c.dobro, 0, "2024-04-03 00:00:00");
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, TRANS (RacunPlacajBanka::kEntryChangedMeanwhile));
        EXPECT_EQ (booked(), before);
    }
}

// Any write of a booking that fails leaves the document unpaid and the transaction unlinked, so
// the next search offers the same payment again instead of booking it a second time.
TEST_F (BankMatching, AFailedWriteLeavesNeitherPaymentNorLink)
{
    storeDocument (1, 0, "SI00 1");
    storeTransaction (7, 100, 0);
    vtest::FaultInjection faults (db.file(), { "racun", "transakcija" });
    // The document's row, then the transaction's link.
    constexpr int kWrites = 2;
    for (int n = 1; n <= kWrites; ++n)
    {
        SCOPED_TRACE (n);
        const auto before = booked();
        faults.failWrite (n);
        const auto out = payByReference (7, "SI00 1", 100, 0);
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, n == 1 ? TRANS ("Ni uspelo shraniti placila") : TRANS ("Cannot write transakcija to databse"));
        EXPECT_EQ (booked(), before);
    }
    faults.failWrite (kWrites + 1);
    ASSERT_TRUE (payByReference (7, "SI00 1", 100, 0).ok);
    EXPECT_EQ (faults.writesSeen(), kWrites);

    // And the same for taking a payment back.
    RacunRecord linked;
    linked.id = 1;
    for (int n = 1; n <= 2; ++n)
    {
        SCOPED_TRACE (n);
        const auto before = booked();
        faults.failWrite (n);
        EXPECT_FALSE (RacunPlacajBanka::zbrisiPlacajRacun (7, linked, 100, 0, "2024-04-03 00:00:00").ok);
        EXPECT_EQ (booked(), before);
    }
}

// Two invoices of one year carry the same number when two registers issue them. Their payment
// references must still differ, so a statement paying one finds that one instead of refusing both
// as ambiguous; a reference stored before references told registers apart still finds its own.
TEST_F (BankMatching, InvoicesOfTwoRegistersArePaidEachByItsOwnReference)
{
    exec ("INSERT INTO blagajna(id,oznaka) VALUES (2,'B3')");
    for (int id : { 1, 2 })
    {
        storeDraft (id, 0, 5, 1);
        storeLine (id, "1", "100", kUntaxed);
    }
    exec ("UPDATE racun SET blagajna=2,oznaka='P1-B3-1' WHERE id=2");
    for (int id : { 1, 2 })
    {
        const auto out = issue (id);
        ASSERT_TRUE (out.ok) << out.error;
    }
    ASSERT_EQ (value ("SELECT group_concat(zaporedna) FROM racun"), "1,1");
    const auto first = value ("SELECT sklic FROM racun WHERE id=1");
    const auto second = value ("SELECT sklic FROM racun WHERE id=2");
    EXPECT_TRUE (first.startsWith ("SI00")) << first;
    EXPECT_NE (first, second);

    storeDocument (3, 0, "SI00202417");   // issued with a reference of year and number alone
    storeTransaction (7, 100, 0, second);
    storeTransaction (8, 100, 0, "SI00202417");
    const auto paid = payByReference (7, second, 100, 0);
    EXPECT_TRUE (paid.ok) << paid.error;
    const auto old = payByReference (8, "SI00202417", 100, 0);
    EXPECT_TRUE (old.ok) << old.error;
    EXPECT_EQ (value ("SELECT group_concat(racun) FROM (SELECT racun FROM transakcija WHERE id IN (7,8) ORDER BY id)"), "2,3");
    EXPECT_EQ (value ("SELECT group_concat(status) FROM (SELECT status FROM racun ORDER BY id)"), "30,60,60");
}
