// Payments booked on a document's row: the status each recording, reversal and recomputation
// leads to, the payment list, the refusals, and the amount due as the invoice page prints it.
#include "IssuingFixture.h"

#include "invoices/RacunPayment.h"
#include "invoices/RacunPlacajBanka.h"
#include "accounts/QuickPaymentTable.h"
#include "invoices/DocumentSaving.h"
#include "invoices/PaymentEntry.h"
#include "support/LockAtRead.h"

using invtest::IssuingFixture;
using vindoro::Amount;

namespace
{
class PaymentRecording : public IssuingFixture
{
protected:
    /** Invoice 1: one line of 10.00 at 22 %, 12.20 due; `status` and `paid` as stored. */
    void storeInvoice (int status, const char* paid, int tip = 0, const char* kolicina = "1")
    {
        for (auto* table : { "postavka", "racun", "fuinvoice" })
            exec (juce::String ("DELETE FROM ") + table);
        storeDraft (1, tip, 5, 1);
        storeLine (1, kolicina, "10");
        exec ("UPDATE racun SET status=" + juce::String (status) + ",placanavrednost=" + paid + " WHERE id=1");
    }
    RacunRecord record (int tip = 0)
    {
        RacunRecord r;
        r.id = 1;
        r.tip = tip;
        r.datumplacila = "2024-04-01 09:00:00";
        return r;
    }
    juce::String status() { return value ("SELECT status FROM racun WHERE id=1"); }
};
} // namespace

TEST_F (PaymentRecording, TheStatusFollowsTheTransitionTable)
{
    enum Op { pay, reverse, recompute };
    struct Case
    {
        int from;
        const char* paidBefore;
        Op op;
        double amount;
        bool confirmed;      // a fuinvoice row with an EOR
        const char* result;  // the new status, or the refusal's key
    };
    const Case cases[] = {
        // Recording: partly, then in full; a paid document refuses; an unissued or cancelled one too.
        { 30, "0", pay, 5, false, "50" },      { 40, "0", pay, 5, false, "50" },     { 41, "0", pay, 5, false, "51" },
        { 50, "5", pay, 5, false, "50" },      { 51, "5", pay, 5, false, "51" },     { 30, "0", pay, 12.2, false, "60" },
        { 40, "0", pay, 12.2, false, "60" },   { 41, "0", pay, 12.2, false, "61" },  { 50, "5", pay, 7.2, false, "60" },
        { 51, "5", pay, 7.2, false, "61" },    { 60, "12.2", pay, 1, false, "Racun ze placan" },
        { 61, "12.2", pay, 1, false, "Racun ze placan" },  { 10, "0", pay, 5, false, "Racun ni izdan" },
        { 20, "0", pay, 5, false, "Racun ni izdan" },       { 26, "0", pay, 5, false, "Racun je storniran" },
        // Reversing: something left short, still paid up, nothing left (back to issued: 40 only
        // when the tax authority confirmed it).
        { 60, "12.2", reverse, 5, false, "50" },   { 61, "12.2", reverse, 5, false, "51" },
        { 30, "20", reverse, 5, false, "60" },     { 50, "20", reverse, 5, false, "60" },
        { 60, "12.2", reverse, 12.2, false, "30" }, { 60, "12.2", reverse, 12.2, true, "40" },
        { 61, "12.2", reverse, 12.2, true, "41" }, { 50, "5", reverse, 5, false, "30" },
        { 40, "5", reverse, 1, false, "40" },
        // A cancelled document takes no payment, but gives back what it holds paid and stays cancelled.
        { 26, "5", reverse, 1, false, "26" },
        // Recomputing from the stored paid sum.
        { 30, "5", recompute, 0, false, "50" },    { 40, "12.2", recompute, 0, false, "60" },
        { 41, "12.2", recompute, 0, false, "61" }, { 60, "0", recompute, 0, false, "30" },
        { 60, "0", recompute, 0, true, "40" },     { 61, "0", recompute, 0, false, "41" },
        { 60, "5", recompute, 0, false, "50" },    { 10, "12.2", recompute, 0, false, "10" },
        { 20, "12.2", recompute, 0, false, "20" }, { 26, "12.2", recompute, 0, false, "26" },
    };
    for (const auto& c : cases)
    {
        const char* names[] = { "pay", "reverse", "recompute" };
        SCOPED_TRACE (juce::String (names[c.op]) + " from " + juce::String (c.from) + " paid " + c.paidBefore + " amount "
                      + juce::String (c.amount));
        storeInvoice (c.from, c.paidBefore);
        if (c.confirmed)
            exec ("INSERT INTO fuinvoice(racunid,EOR) VALUES (1,'eor')");
        const auto before = tables();
        auto r = record();
        if (c.op == recompute)
        {
            EXPECT_TRUE (RacunPlacaj::updateRacunStatus (1));
            EXPECT_EQ (status(), c.result);
            continue;
        }
        const auto out = c.op == pay ? RacunPlacaj::placajRacun (r, c.amount) : RacunPlacaj::zbrisiPlacajRacun (r, c.amount);
        if (juce::String (c.result).containsOnly ("0123456789"))
        {
            EXPECT_TRUE (out.ok) << out.error;
            EXPECT_EQ (status(), c.result);
            EXPECT_EQ (juce::String (r.status), c.result);
        }
        else
        {
            EXPECT_FALSE (out.ok);
            EXPECT_EQ (out.error, TRANS (c.result));
            EXPECT_EQ (tables(), before);
        }
    }
}

TEST_F (PaymentRecording, AmountsOfNoneOrTheWrongSignAreRefused)
{
    const struct
    {
        int tip;
        double amount;
    } cases[] = { { 0, 0 }, { 0, -1 }, { 10, -1 }, { 2, 1 }, { 12, 1 }, { 2, 0 } };
    for (auto c : cases)
    {
        SCOPED_TRACE (juce::String (c.tip) + " " + juce::String (c.amount));
        storeInvoice (30, "0", c.tip, c.tip == 0 || c.tip == 10 ? "1" : "-1");
        const auto before = tables();
        auto r = record (c.tip);
        const auto out = RacunPlacaj::placajRacun (r, c.amount);
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, TRANS ("Znesek za placilo ni podan"));
        EXPECT_EQ (tables(), before);
    }
}

namespace
{
/** The language texts the payment list is written with: a decimal comma and the day first, as a
    Slovenian user has the program. */
void paymentListTexts()
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"decimalna_vejica\" = \",\"\n\"Placaj_znesek\" = \"Placano\"\n"
                                                                            "\"Placaj_dne\" = \"dne\"\n\"Storniraj_znesek\" = \"Storno\"\n"
                                                                            "\"%Y-%m-%d\" = \"%d.%m.%Y\"\n",
                                                                            false));
}
} // namespace

// Partial payments, reversals and the payment that completes the document are written alike: the
// amount and the day as the program shows them elsewhere, whatever time the payment date holds.
TEST_F (PaymentRecording, TheListStartsWithABlankAndGrowsByLinesOfOneForm)
{
    paymentListTexts();
    storeInvoice (30, "0");
    auto r = record();
    ASSERT_TRUE (RacunPlacaj::placajRacun (r, 5).ok);
    EXPECT_EQ (value ("SELECT seznamplacil FROM racun WHERE id=1"), " Placano:5,00 dne:01.04.2024");
    ASSERT_TRUE (RacunPlacaj::zbrisiPlacajRacun (r, 1).ok);
    ASSERT_TRUE (RacunPlacaj::placajRacun (r, 8.2).ok);
    EXPECT_EQ (value ("SELECT seznamplacil FROM racun WHERE id=1"),
               " Placano:5,00 dne:01.04.2024\nStorno:1,00 dne:01.04.2024\nPlacano:8,20 dne:01.04.2024");
    EXPECT_EQ (status(), "60");
    EXPECT_EQ (value ("SELECT placanavrednost FROM racun WHERE id=1"), "12.2");

    // Lines stored before stay as they were written.
    exec ("UPDATE racun SET seznamplacil=' Placano:1.00 dne:2024-03-01 10:00:00',status=50,placanavrednost=1 WHERE id=1");
    r = record();
    ASSERT_TRUE (RacunPlacaj::placajRacun (r, 2).ok);
    EXPECT_EQ (value ("SELECT seznamplacil FROM racun WHERE id=1"), " Placano:1.00 dne:2024-03-01 10:00:00\nPlacano:2,00 dne:01.04.2024");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// A document paid in one go kept an empty list, so its paid amount was the sum of no payment.
// Every road that writes the list (the payment dialog, the payment in full after issue, a bank
// statement, the quick payment table) writes the payment's line, and in the one form.
TEST_F (PaymentRecording, APaymentInFullWritesItsLineOnEveryRoad)
{
    paymentListTexts();
    struct Case
    {
        const char* road;
        std::function<bool()> pay;
        juce::String day;   // the payment's day as the list shows it
    };
    const Case cases[] = {
        { "the payment dialog", [this] {
             PaymentEntry::Request request;
             request.record = record();
             // As the dialog loads it: with the stored row's stamps, which its Save compares.
             SQLtoXml q;
             if (! takeStoredStamps (request.record, q))
                 return false;
             request.record.placanavrednost = Amount::fromHundredths (1220);
             request.loaded = true;
             request.shownDate = request.record.datumplacila;
             return PaymentEntry::save (request).ok;
         },
          "01.04.2024" },
        { "paid in full after issue", [] { return RacunPlacaj::placajRacun (1).ok; },
          juce::Time::getCurrentTime().formatted ("%d.%m.%Y") },
        { "a bank statement", [this] {
             exec ("UPDATE racun SET sklic='SI001-1-20241' WHERE id=1");
             exec ("DELETE FROM transakcija");
             exec ("INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES (7,1,'Nakazilo',"
                   "'2024-04-02 00:00:00','SI001-1-20241',12.2,0,1)");
             return RacunPlacajBanka::placajRacun (7, "SI001-1-20241", 12.2, 0, "2024-04-02 00:00:00",
                                                   [] (auto&&...) { return true; })
                 .ok;
         },
          "02.04.2024" },
        { "the quick payment table", [] {
             vindoro::QuickPaymentTable::Change change;
             change.id = 1;
             change.oznaka = "P1-B2-1";
             change.skupaj = Amount::fromHundredths (1220);
             change.novo = change.skupaj;
             change.datumPlacila = "2024-04-03 06:39:44";
             // As the table loads it: with the stored payment stamp, which its Save compares.
             RacunRecord loaded;
             loaded.id = 1;
             SQLtoXml db;
             if (! takeStoredStamps (loaded, db))
                 return false;
             change.paymentStamp = loaded.paymentStamp;
             return vindoro::QuickPaymentTable::save (db, { change }).ok;
         },
          "03.04.2024" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.road);
        storeInvoice (30, "0");
        ASSERT_TRUE (c.pay());
        EXPECT_EQ (status(), "60");
        EXPECT_EQ (value ("SELECT seznamplacil FROM racun WHERE id=1"), " Placano:12,20 dne:" + c.day);
    }
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (PaymentRecording, AShortfallUnderHalfACentCompletesAndOverpayingKeepsTheWholeSum)
{
    storeInvoice (30, "0");
    auto r = record();
    ASSERT_TRUE (RacunPlacaj::placajRacun (r, 12.196).ok);
    EXPECT_EQ (status(), "60");

    storeInvoice (30, "0");
    r = record();
    ASSERT_TRUE (RacunPlacaj::placajRacun (r, 12.194).ok);
    EXPECT_EQ (status(), "50");

    storeInvoice (30, "0");
    r = record();
    ASSERT_TRUE (RacunPlacaj::placajRacun (r, 20).ok);
    EXPECT_EQ (status(), "60");
    EXPECT_EQ (value ("SELECT placanavrednost FROM racun WHERE id=1"), "20.0");
}

TEST_F (PaymentRecording, TheAmountDueIsTheFinalThePagePrints)
{
    struct Case
    {
        const char* name;
        int tip;
        std::vector<const char*> kolicine;
        const char* cena;
        int metoda;
        const char* due;
    };
    // Where SQL's doubles and the page's exact sums part: three 0.125 lines with VAT on the whole,
    // and a negative half cent, which the page rounds away from zero and SQL's ROUND towards it.
    const Case cases[] = {
        { "three small lines, VAT on the whole", 0, { "1", "1", "1" }, "0.125", 1, "0.47" },
        { "a negative half cent without VAT", 2, { "-1" }, "0.125", 1, "-0.13" },
        { "VAT per line", 0, { "3" }, "3.33", 0, "12.19" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        exec ("DELETE FROM postavka");
        exec ("DELETE FROM racun");
        storeDraft (1, c.tip, 5, 1);
        exec ("UPDATE racun SET metoda=" + juce::String (c.metoda) + " WHERE id=1");
        for (auto* k : c.kolicine)
            storeLine (1, k, c.cena, c.tip == 2 ? 5 : invtest::kGeneral);
        SQLtoXml q;
        auto r = record (c.tip);
        EXPECT_EQ (RacunPlacaj::getZaPlacat (r, &q).toSql(), c.due);
    }
}

TEST_F (PaymentRecording, ASupplierInAnotherEuStateIsDueTheNetWhenBothPayVat)
{
    storeDraft (1, 10, 5, 1);
    storeLine (1, "1", "10");
    exec ("UPDATE racun SET status=30,kupecracun=41 WHERE id=1");
    SQLtoXml q;
    auto r = record (10);
    EXPECT_TRUE (RacunPlacaj::getOdbijDDV (1, &q));
    EXPECT_EQ (RacunPlacaj::getZaPlacat (r, &q).toSql(), "10.00");
    ASSERT_TRUE (RacunPlacaj::placajRacun (r, 10).ok);
    EXPECT_EQ (status(), "60");

    company.tipdavka = false;
    EXPECT_FALSE (RacunPlacaj::getOdbijDDV (1, &q));
    EXPECT_EQ (RacunPlacaj::getZaPlacat (r, &q).toSql(), "12.20");
}

TEST_F (PaymentRecording, PayingInFullAfterIssueIsSilentWhenRefused)
{
    storeInvoice (30, "0");
    EXPECT_TRUE (RacunPlacaj::placajRacun (1).ok);
    EXPECT_EQ (status(), "60");
    const auto again = RacunPlacaj::placajRacun (1);
    EXPECT_FALSE (again.ok);
    EXPECT_EQ (again.error, "");
    EXPECT_EQ (again.refusal, TRANS ("Racun ze placan"));   // for the issuing that must say why
    const auto missing = RacunPlacaj::placajRacun (77);
    EXPECT_FALSE (missing.ok);
    EXPECT_EQ (missing.error, TRANS ("ni racuna s tem id") + " '77'");
}

// A reversal takes back only what the document holds paid, in its direction: a window or a bank
// entry that reverses what it once saw, after the payment was taken back elsewhere, must not leave
// a paid amount running against the document (an invoice "paid" -100.00).
TEST_F (PaymentRecording, AReversalNeverTakesBackMoreThanIsPaid)
{
    struct Case
    {
        const char* name;
        int tip;
        const char* paid;
        double reversal;
        const char* result;   // the new status and paid amount, or empty for the refusal
    };
    const Case cases[] = {
        { "more than paid", 0, "5", 7, "" },
        { "nothing paid", 0, "0", 1, "" },
        { "a corrective document, more than paid back", 2, "-5", -7, "" },
        { "all that is paid", 0, "5", 5, "30 0.00" },
        { "all a corrective document paid back", 2, "-5", -5, "30 0.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        storeInvoice (juce::String (c.paid) == "0" ? 30 : 50, c.paid, c.tip, c.tip == 0 ? "1" : "-1");
        const auto before = tables();
        auto r = record (c.tip);
        const auto out = RacunPlacaj::zbrisiPlacajRacun (r, c.reversal);
        if (juce::String (c.result).isEmpty())
        {
            EXPECT_FALSE (out.ok);
            EXPECT_EQ (out.error, TRANS (RacunPlacaj::kReversalMoreThanPaid));
            EXPECT_EQ (tables(), before);
        }
        else
        {
            EXPECT_TRUE (out.ok) << out.error;
            EXPECT_EQ (status() + " " + value ("SELECT printf('%.2f',placanavrednost) FROM racun WHERE id=1"), c.result);
        }
    }
}

// A bank entry that paid a document stays linked to it; only the transaction editor moves that
// payment, together with the link. Any other road that lowered the paid sum below what the linked
// entries paid would leave an entry linked to a payment no longer there, which then nothing could
// move. Such a change is refused and names the statement; what was paid besides the entries can
// still be taken back, and the payment dialog's net change (taken back and paid again) counts.
// The entries are read inside the booking that takes the payment back, under its write lock: a
// rival that grabs the whole database just as they are read finds it held, so no other workstation
// can link or move an entry between the check and the take-back.
TEST_F (PaymentRecording, NoRoadButTheEditorTakesBackWhatABankEntryPaid)
{
    enum Road { dialog, quickTable };
    struct Case
    {
        const char* name;
        Road road;
        int paidAfter;     // hundredths: the dialog's "Stara placila", the table's "Placano"
        int paidNow;       // hundredths: the dialog's new payment
        const char* paid;  // stored after the Save; empty for the refusal
    };
    const Case cases[] = {
        { "the dialog takes back the cash beside the entry", dialog, 1000, 0, "10.00" },
        { "the dialog takes back part of the entry's payment", dialog, 500, 0, "" },
        { "the dialog takes back all of it and pays it again by hand", dialog, 0, 1220, "12.20" },
        { "the table keeps the entry's payment", quickTable, 1000, 0, "10.00" },
        { "the table lowers it below the entry's payment", quickTable, 500, 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 12.20 paid: 10.00 by entry 7 of statement IZP-9, the rest in cash.
        storeInvoice (60, "12.2");
        exec ("DELETE FROM transakcija");
        exec ("DELETE FROM bizpisek");
        exec ("INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (9,'IZP-9','2024-04-02 00:00:00','2024-04-03 09:00:00',1)");
        exec ("INSERT INTO transakcija(id,bizpisek,racun,oznaka,datum,sklic,dobro,breme,iban) VALUES "
              "(7,9,1,'Nakazilo','2024-04-02 00:00:00','SI00 1',10,0,1)");
        const auto before = tables();
        RacunRecord loaded = record();
        SQLtoXml q;
        ASSERT_TRUE (takeStoredStamps (loaded, q));
        juce::String error;
        bool ok = false;
        vtest::LockAtRead rival (db.file(), "WHERE t.racun=?");
        if (c.road == dialog)
        {
            PaymentEntry::Request request;
            request.record = loaded;
            request.loaded = true;
            request.paidBefore = Amount::fromHundredths (1220);
            request.record.placanavrednost = Amount::fromHundredths (c.paidAfter);
            request.paidNow = Amount::fromHundredths (c.paidNow);
            request.shownDate = request.record.datumplacila;
            const auto out = PaymentEntry::save (request);
            ok = out.ok;
            error = out.error;
        }
        else
        {
            vindoro::QuickPaymentTable::Change change;
            change.id = 1;
            change.oznaka = "P1-B2-1";
            change.skupaj = Amount::fromHundredths (1220);
            change.staro = Amount::fromHundredths (1220);
            change.novo = Amount::fromHundredths (c.paidAfter);
            change.datumPlacila = "2024-04-03";
            change.paymentStamp = loaded.paymentStamp;
            const auto out = vindoro::QuickPaymentTable::save (q, { change });
            ok = out.ok;
            error = out.error;
        }
        EXPECT_EQ (rival.refusedReads(), 0) << "the entries were read outside the booking";
        EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=7"), "1");
        if (juce::String (c.paid).isEmpty())
        {
            EXPECT_FALSE (ok);
            EXPECT_TRUE (error.startsWith (TRANS (RacunPlacajBanka::kPaidByEntries))) << error;
            EXPECT_TRUE (error.contains ("IZP-9")) << error;
            EXPECT_EQ (tables(), before);
        }
        else
        {
            EXPECT_TRUE (ok) << error;
            EXPECT_EQ (value ("SELECT printf('%.2f',placanavrednost) FROM racun WHERE id=1"), c.paid);
        }
    }
}
