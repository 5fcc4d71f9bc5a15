// Issuing a document without a window: each kind's finish, the fiscal message built inside the
// one transaction and confirmed after it, the payment said at the question, the stops that leave
// nothing behind, and a fault at every write of an issue.
#include "IssuingFixture.h"

#include "invoices/DocumentStock.h"
#include "invoices/RacunNumbering.h"

using invtest::IssuingFixture;
using invtest::kBuyer;

namespace
{
class DocumentIssuing : public IssuingFixture
{
};
} // namespace

TEST_F (DocumentIssuing, CashInvoiceOfAVatPayerIsBuiltLockedBookedPaidAndThenConfirmed)
{
    storeDraft (1, 0, 2, 1);
    storeGoods (1, "2");
    storeLine (1, "1", "10");
    const auto out = issue (1, [] (IssueRequest& r) { r.paid = true; });
    ASSERT_TRUE (out.ok) << out.error;
    ASSERT_NE (out.message, nullptr);

    ASSERT_EQ (fiscal.built.size(), 1u);
    const auto& sent = fiscal.built[0];
    EXPECT_EQ (sent.taxNumber, "12345678");
    EXPECT_EQ (sent.electronicDeviceId, "B2");
    EXPECT_EQ (sent.premiseId, 1);
    // 2 x 5 + 10 at 22 %: 20.00 and 4.40 of VAT.
    EXPECT_EQ (sent.invoiceAmount, "24.40");
    EXPECT_EQ (sent.sellers[0].vat[0].rate, "22.00");
    EXPECT_EQ (sent.sellers[0].vat[0].taxableAmount, "20.00");
    EXPECT_EQ (sent.sellers[0].vat[0].taxAmount, "4.40");
    EXPECT_EQ (sent.sellers[0].exemptVatTaxableAmount, "NULL");
    // Built after the save and before the lock, inside the transaction.
    EXPECT_EQ (fiscal.statusAtBuild.joinIntoString (","), "10");

    EXPECT_EQ (value ("SELECT g.opravilo||' '||g.datum FROM racun AS r JOIN glavna AS g ON g.id=r.glavna WHERE r.id=1"),
               "14 2024-03-02 10:00:00");
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), "18.0");
    EXPECT_EQ (value ("SELECT smer||' '||kolicina FROM prenos"), "2 2.0");
    EXPECT_EQ (value ("SELECT status||' '||placanavrednost FROM racun WHERE id=1"), "61 24.4");
    EXPECT_TRUE (value ("SELECT sklic FROM racun WHERE id=1").startsWith ("SI00"));

    EXPECT_EQ (confirmIssued (*out.message, 1), "eor-" + value ("SELECT id FROM fuinvoice"));
    EXPECT_EQ (fiscal.statusesAtConfirm.joinIntoString (","), "61");
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), "60");
}

// Whether a sale is verified, and under which tax number, and whether its lines carry VAT at all,
// is the own company's to say: with no company chosen nothing decides it, and a sale of any payment
// method (a quotation too) is stopped before anything is written, naming the setting to choose,
// whatever its window concluded. A document whose VAT is not the company's (a received invoice) is
// issued as before, and so is a cash document of a company chosen that is not liable for VAT.
TEST_F (DocumentIssuing, ASaleOfACompanyNotChosenIsStoppedNamingTheSetting)
{
    using vindoro::fiscal::SigningSetting;
    struct Case
    {
        const char* name;
        int tip, nacin;
        bool companyChosen, vatPayer;
        const char* error;
        SigningSetting missing;
        const char* status;
        size_t built;
    };
    const Case cases[] = {
        { "cash, no company chosen", 0, 2, false, false, kSigningSettingStop, SigningSetting::companyNotChosen, "10", 0 },
        { "paid to the account, no company chosen", 0, 5, false, false, kSigningSettingStop, SigningSetting::companyNotChosenForVat, "10", 0 },
        { "a quotation, no company chosen", 1, 5, false, false, kSigningSettingStop, SigningSetting::companyNotChosenForVat, "10", 0 },
        { "a received invoice, no company chosen", 10, 5, false, false, "", SigningSetting::none, "30", 0 },
        { "cash, a company not liable for VAT", 0, 2, true, false, "", SigningSetting::none, "30", 0 },
        { "cash, a VAT payer", 0, 2, true, true, "", SigningSetting::none, "41", 1 },
    };
    const auto chosen = company;
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++id;
        storeDraft (id, c.tip, c.nacin, id);
        storeLine (id, "1", "12");
        company = c.companyChosen ? chosen : StrankaRecord();
        company.tipdavka = c.vatPayer;
        const auto before = tables();
        const auto out = issue (id);
        EXPECT_EQ (out.error, c.error);
        EXPECT_EQ (out.ok, juce::String (c.error).isEmpty());
        EXPECT_EQ (value ("SELECT status FROM racun WHERE id=" + juce::String (id)), c.status);
        EXPECT_EQ (fiscal.built.size(), c.built);
        EXPECT_EQ ((int) out.signingGap.setting, (int) c.missing);
        if (! out.ok)
            EXPECT_EQ (tables(), before);
    }
    company = chosen;
}

TEST_F (DocumentIssuing, EachKindFinishesWithItsJournalEntryStockReferenceAndStatus)
{
    struct Case
    {
        const char* name;
        int tip, nacin;
        bool claim;
        const char* reference;      // the reference field
        const char* journal;        // operation and date
        const char* stock;          // hramba.stevilo after
        const char* status;
        const char* storedReference; // "SI00" prefix or the text
    };
    const Case cases[] = {
        { "TRR invoice", 0, 5, false, "", "14 2024-03-02 10:00:00", "18.0", "30", "SI00" },
        { "quotation", 1, 5, false, "", "15 2024-03-01 10:00:00", "20.0", "30", "" },
        { "received invoice", 10, 5, false, "O'Neil 7", "21 2024-03-03 10:00:00", "22.0", "30", "O'Neil 7" },
        { "received other", 12, 5, false, "R-1", "32 2024-03-03 10:00:00", "18.0", "30", "R-1" },
        { "claim, no reference", 0, 5, true, "", "33 2024-03-01 10:00:00", "20.0", "30", "SI00" },
        { "claim, typed reference", 10, 5, true, "T'1", "33 2024-03-01 10:00:00", "20.0", "30", "T'1" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        exec ("UPDATE hramba SET stevilo=20 WHERE id=1");
        ++id;
        RacunRecord group;
        group.leto = 2024;
        group.fubprem = 1;
        group.blagajnaid = 1;
        storeDraft (id, c.tip, c.nacin, getNextZaporedna (group, c.tip));
        // Received corrective documents carry negative quantities, which their booking out turns.
        storeGoods (id, c.tip == 12 ? "-2" : "2");
        const auto out = issue (id, [&] (IssueRequest& r) {
            r.claim = c.claim;
            r.reference = c.reference;
            r.label = "Oznaka '" + juce::String (id);
        });
        ASSERT_TRUE (out.ok) << out.error;
        EXPECT_EQ (out.message, nullptr);
        const auto where = " WHERE r.id=" + juce::String (id);
        EXPECT_EQ (value ("SELECT g.opravilo||' '||g.datum FROM racun AS r JOIN glavna AS g ON g.id=r.glavna" + where), c.journal);
        EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), c.stock);
        EXPECT_EQ (value ("SELECT status FROM racun AS r" + where), c.status);
        EXPECT_EQ (value ("SELECT oznaka FROM racun AS r" + where), "Oznaka '" + juce::String (id));
        const auto stored = value ("SELECT sklic FROM racun AS r" + where);
        if (juce::String (c.storedReference) == "SI00")
            EXPECT_TRUE (stored.startsWith ("SI00")) << stored;
        else
            EXPECT_EQ (stored, c.storedReference);
    }
    EXPECT_TRUE (fiscal.built.empty());
}

TEST_F (DocumentIssuing, StopsLeaveEveryTableAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        int id;
        const char* error;
    };
    storeDraft (1, 0, 2, 1);
    storeGoods (1, "2");
    storeDraft (2, 2, 2, 2);
    storeLine (2, "-1", "10");
    storeDraft (3, 0, 5, 3);
    storeLine (3, "1", "10");
    storeDraft (4, 0, 5, 4);
    storeGoods (4, "25");
    exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status) VALUES (9,0,2024,9,1,1,40)");
    const Case cases[] = {
        { "closed period", [&] { exec ("INSERT INTO zakljucek(tip,poslovni,blagajna,datum) VALUES (1,1,1,'2024-03-05 00:00:00')"); }, 1,
          "CashFinalize Racun::okAction" },
        { "corrective without a verified source", [] {}, 2, "Napaka v podatkih za FURS." },
        { "unknown reference mode", [&] { db.settings().user().setValue ("sklic_mode", 3); }, 3, "Ne obstaja tak tip sklica!" },
        { "builder throws", [&] { fiscal.failBuild = true; }, 1, "Napaka v podatkih za FURS." },
        { "short of stock", [] {}, 4, "artiklov ni na zalogi" },
        { "issued meanwhile", [&] { exec ("UPDATE racun SET status=30 WHERE id=3"); }, 3, "Racuna ni mogoce ponovno izdati" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange();
        const auto before = tables();
        const auto out = issue (c.id, [] (IssueRequest& r) { r.izvorniId = 9; });
        EXPECT_FALSE (out.ok);
        EXPECT_EQ (out.error, c.error);
        EXPECT_EQ (tables(), before);
        exec ("DELETE FROM zakljucek");
        db.settings().user().removeValue ("sklic_mode");
        fiscal.failBuild = false;
    }
}

// The e-invoice is made after the commit: an invoice paid by e-invoice is checked for what its
// e-invoice needs (its three parties and every line's unit) before anything is written, and a
// refusal leaves every table as it was and says why, translated.
TEST_F (DocumentIssuing, AnEInvoiceThatCannotBeMadeStopsTheIssueBeforeItsNumberIsUsed)
{
    storeDraft (1, 0, 6, 1);
    storeLine (1, "2", "10");
    storeLine (1, "1", "4");
    exec ("UPDATE postavka SET enota='g/hl' WHERE id=(SELECT MAX(id) FROM postavka)");
    fiscal.eInvoiceRefusal = "Cannot create ESlog!*eslog_enota_brez_kode*: \"g/hl\" (Storitev)";
    const auto before = tables();
    const auto refused = issue (1);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.error, "Cannot create ESlog!");
    EXPECT_EQ (refused.eInvoiceFailure, TRANS ("Cannot create ESlog!") + " " + TRANS ("eslog_enota_brez_kode") + " : \"g/hl\" (Storitev)");
    EXPECT_EQ (tables(), before);
    ASSERT_EQ (fiscal.eInvoiceChecks.size(), 1u);
    const auto& asked = fiscal.eInvoiceChecks[0];
    EXPECT_EQ (asked.izdajatelj, company.id);
    EXPECT_EQ (asked.prejemnik, kBuyer);
    EXPECT_EQ (asked.narocnik, kBuyer);
    juce::StringArray units;
    for (const auto& line : asked.lines)
        units.add (line.enota + " " + line.naziv);
    units.sort (false);
    EXPECT_EQ (units.joinIntoString (","), "g/hl Storitev,kos Storitev");

    // Answered, the same document is issued; one paid otherwise is not asked.
    fiscal.eInvoiceRefusal = {};
    EXPECT_TRUE (issue (1).ok);
    storeDraft (2, 0, 5, 2);
    storeLine (2, "1", "10");
    EXPECT_TRUE (issue (2).ok);
    EXPECT_EQ (fiscal.eInvoiceChecks.size(), 2u);
}

TEST_F (DocumentIssuing, ACorrectiveDocumentRefersToTheSourcesNewestFiscalRow)
{
    exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status) VALUES (9,0,2024,9,1,1,40)");
    exec ("INSERT INTO fuinvoice(id,racunid,EOR) VALUES (70,9,'a'),(71,9,'b')");
    storeDraft (2, 2, 2, 2);
    storeLine (2, "-1", "10");
    const auto out = issue (2, [] (IssueRequest& r) { r.izvorniId = 9; });
    ASSERT_TRUE (out.ok) << out.error;
    ASSERT_EQ (fiscal.built.size(), 1u);
    EXPECT_EQ (fiscal.built[0].referenceInvoiceId, 71);
    EXPECT_EQ (fiscal.built[0].invoiceAmount, "-12.20");
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=2"), "41");
}

TEST_F (DocumentIssuing, AFailedExchangeLeavesTheDocumentWaitingAndItsPaymentKept)
{
    fiscal.failConfirm = true;
    for (bool paid : { false, true })
    {
        SCOPED_TRACE (paid ? "paid" : "unpaid");
        const int id = paid ? 2 : 1;
        storeDraft (id, 0, 2, id);
        storeLine (id, "1", "10");
        const auto out = issue (id, [&] (IssueRequest& r) { r.paid = paid; });
        ASSERT_TRUE (out.ok) << out.error;
        EXPECT_THROW (confirmIssued (*out.message, id), myexceptions::myException);
        const auto where = " WHERE racunid=" + juce::String (id);
        EXPECT_EQ (value ("SELECT status FROM racun WHERE id=" + juce::String (id)), paid ? "61" : "41");
        EXPECT_EQ (value ("SELECT COALESCE(EOR,'none') FROM fuinvoice" + where), "none");
    }
}

TEST_F (DocumentIssuing, AStoredDraftWhoseNumberWasIssuedMeanwhileTakesTheNextOne)
{
    storeDraft (1, 0, 5, 1);
    storeLine (1, "1", "10");
    // Another workstation issued number 1 of the same group after this draft was stored.
    exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka) VALUES (5,2,2024,1,1,1,30,'P1-B2-1')");
    const auto out = issue (1);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (out.record.zaporedna, 2);
    EXPECT_EQ (value ("SELECT zaporedna FROM racun WHERE id=1"), "2");
    // The label follows the new number, whatever the window showed of the old one.
    EXPECT_EQ (value ("SELECT oznaka FROM racun WHERE id=1"), "P1-B2-2");
    EXPECT_EQ (out.record.oznaka, "P1-B2-2");
}

TEST_F (DocumentIssuing, AFaultAtAnyWriteLeavesEverythingAsItWasAndTheIssueThenSucceeds)
{
    storeDraft (1, 0, 2, 1);
    storeGoods (1, "2");
    storeLine (1, "1", "10");
    vtest::FaultInjection faults (db.file(), { "racun", "postavka", "hramba", "prenos", "glavna", "host", "fuinvoice" });
    const auto before = tables();
    int n = 1;
    for (; n < 60; ++n)
    {
        SCOPED_TRACE (n);
        faults.failWrite (n);
        const auto out = issue (1, [] (IssueRequest& r) { r.paid = true; });
        if (out.ok)
            break;
        EXPECT_EQ (tables(), before);
    }
    EXPECT_GT (n, 5) << "an issue makes several writes";
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), "61");
    EXPECT_EQ (value ("SELECT count(*) FROM glavna WHERE opravilo=14"), "1");
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), "18.0");
}

TEST_F (DocumentIssuing, AFractionalCountOfPiecesStopsTheIssueBeforeAnythingIsWritten)
{
    // 2,5 crates would book 2 out of stock unsaid; a service line takes its fraction as it is.
    storeDraft (1, 0, 5, 1);
    storeGoods (1, "2.5");
    storeLine (1, "1", "10");
    const auto before = tables();
    const auto out = issue (1);
    EXPECT_FALSE (out.ok);
    EXPECT_EQ (out.error, DocumentStock::kFractionalCount);
    EXPECT_EQ (tables(), before);

    exec ("UPDATE postavka SET kolicina=2 WHERE racun=1 AND tip=2");
    exec ("UPDATE postavka SET kolicina=2.5 WHERE racun=1 AND tip=5");
    ASSERT_TRUE (issue (1).ok);
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), "18.0");
}

TEST_F (DocumentIssuing, APaymentRefusedAfterTheIssueSaysWhy)
{
    // Nothing to pay on a cash invoice of a free sample: the issue stays, the payment is refused,
    // and the outcome names the reason for the window to show.
    storeDraft (1, 0, 2, 1);
    storeLine (1, "1", "0");
    const auto out = issue (1, [] (IssueRequest& r) { r.paid = true; });
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_TRUE (out.paymentRefused);
    EXPECT_EQ (out.paymentRefusal, TRANS ("Znesek za placilo ni podan"));
}
