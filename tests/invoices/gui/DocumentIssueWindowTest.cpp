// Issuing from the document window under Xvfb, in Slovenian, the window opened on a stored
// document as the invoice list opens it: OK by a click, the payment question, the fiscal message
// confirmed through a scripted fiscal object, its QR code drawn, the print dialog; and the
// window's own stops and boxes.
#include "frame/VindorWindow.h"
#include "invoices/IssuingFixture.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/ExchangeFailureCases.h"
#include "support/FiscalStandIn.h"
#include "support/QRReadBack.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
class DocumentIssueWindow : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        company.davcna = "SI12345678";
    }

    /** Document `id` of kind `tip`, payment method `nacin`, one line of 2 x 10.00 at 22 %. */
    void store (int id, int tip, int nacin, int status = 10)
    {
        storeDocument (id, tip, status, ",kupecracun,kupecdostava,nacinplacila,metoda,datumprejeto",
                       ",40,44," + juce::String (nacin) + ",1,'2023-03-02 10:00:00'");
        storeLine (id, "S", kGeneralRate);
    }

    Racun* open (int id)
    {
        window = openAsTheListDoes (id, opener);
        opener.currentChild = window;
        return dynamic_cast<Racun*> (window->getAction());
    }
    void pressOk()
    {
        auto* button = wtest::windowButton (*window, TRANS ("ZakljuciRacun"));
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        wtest::pump (200);
    }
    juce::String stored (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }
    juce::StringArray messages() const
    {
        juce::StringArray out;
        for (auto& q : answers.asked)
            out.add (q.message);
        return out;
    }

    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    VindorWindow* window = nullptr;
    ScriptedFiscal fiscal;
};
} // namespace

TEST_F (DocumentIssueWindow, ATransferInvoiceIsIssuedByAClickWithoutQuestionAndThePrintDialogOpens)
{
    store (1, 0, 5);
    auto* w = open (1);
    ASSERT_TRUE (w->editable);
    pressOk();
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "30");
    EXPECT_TRUE (stored ("SELECT sklic FROM racun WHERE id=1").startsWith ("SI00"));
    EXPECT_TRUE (fiscal.built.empty());
    EXPECT_FALSE (messages().contains (TRANS ("Is paid?")));
    EXPECT_NE (getPrintDialog (*w), nullptr);
    EXPECT_EQ (w->sklicValue.toString(), stored ("SELECT sklic FROM racun WHERE id=1"));
}

TEST_F (DocumentIssueWindow, ACashInvoiceIsAskedVerifiedPaidAndShowsItsQrCode)
{
    store (1, 0, 2);
    auto* w = open (1);
    answers.then (1);   // Is paid? Yes
    pressOk();
    ASSERT_FALSE (answers.asked.empty());
    // The question names the amount the payment books, the stored document's total.
    EXPECT_EQ (answers.asked[0].message, TRANS ("Is paid?") + "\n" + TRANS ("Za placilo") + ": 24,40");
    EXPECT_EQ (answers.asked[0].title, TRANS ("okno Placilo racuna"));
    ASSERT_EQ (fiscal.built.size(), 1u);
    EXPECT_EQ (fiscal.built[0].invoiceAmount, "24.40");
    EXPECT_EQ (fiscal.statusesAtConfirm.joinIntoString (","), "61");
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "60");
    EXPECT_EQ (w->placanavrednostValue.toString(), "24,40");
    EXPECT_EQ (stored ("SELECT EOR FROM fuinvoice WHERE racunid=1"), w->eor);
    EXPECT_TRUE (messages().contains (TRANS ("Fiscalisation successful:") + " EOR = " + w->eor + "."));
    EXPECT_EQ (w->fiscalInvoice, nullptr);
    ASSERT_NE (w->fiscalQrImage, nullptr);
    EXPECT_NE (getPrintDialog (*w), nullptr);

    // The issued window with its QR code in the tool bar, for a look; the code it draws, read back
    // as a scanner would.
    wtest::pump (100);
    ASSERT_TRUE (wtest::writePng (wtest::snapshot (*w), "/tmp/vindoro-shots/issued-cash-invoice.png"));
    juce::Image framed (juce::Image::RGB, 480, 480, true);
    {
        juce::Graphics g (framed);
        g.fillAll (juce::Colours::white);
        w->fiscalQrImage->drawWithin (g, juce::Rectangle<float> (60, 60, 360, 360), juce::RectanglePlacement::centred, 1.0f);
    }
    const juce::File png ("/tmp/vindoro-shots/issued-cash-invoice-qr.png");
    ASSERT_TRUE (wtest::writePng (framed, png.getFullPathName()));
    EXPECT_EQ (vtest::readQRCode (png), ScriptedMessage (1, false, fiscal.statusesAtConfirm).getQR());
}

TEST_F (DocumentIssueWindow, TheWindowsStopsStoreNothingAndSayWhy)
{
    struct Case
    {
        const char* name;
        int nacin, status;
        std::vector<int> script;
        const char* error;   // the error text, or "" when a box says it
        const char* box;
    };
    const Case cases[] = {
        { "Cancel at the question", 2, 10, { 0 }, "Racun ni placan", "" },
        { "No, then not unpaid either", 2, 10, { 2, 2 }, "Racun ni placan", "" },
        { "payment method 9", 9, 10, {}, "Racun ni nacin placila", "" },
        { "issued already", 5, 30, {}, "", "Racuna ni mogoce ponovno izdati" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        store (++id, 0, c.nacin, c.status);
        auto* w = open (id);
        w->editable = true;
        const auto before = vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "fuinvoice" });
        answers.asked.clear();
        for (int a : c.script)
            answers.then (a);
        w->errorMessage.clear();
        const bool result = w->buttonAction (ButtonCode::ok);
        EXPECT_EQ (result, juce::String (c.error).isEmpty());
        EXPECT_EQ (w->errorMessage, juce::String (c.error).isEmpty() ? juce::String() : TRANS (c.error));
        if (juce::String (c.box).isNotEmpty())
            EXPECT_TRUE (messages().contains (TRANS (c.box)));
        EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "fuinvoice" }), before);
        EXPECT_EQ (getPrintDialog (*w), nullptr);
        wtest::closeOpenWindows();
    }
}

// The issued invoice is valid with its protective code while it waits for the EOR: the person hears
// why the exchange failed and that the invoice waits, and gets it printed (ZOI, QR code, no EOR).
TEST_F (DocumentIssueWindow, AFailedExchangeLeavesTheInvoiceWaitingPrintedWithItsProtectiveCode)
{
    fiscal.failConfirm = true;
    store (1, 0, 2);
    // The message journal keeps why the exchange failed as a record, in English: the box shows the
    // exception's own text, whose reason is in the user's language.
    exec ("CREATE TRIGGER journal_reason AFTER INSERT ON fuinvoice BEGIN "
          "INSERT INTO fumessage(id,uuid,tip2,opomba) VALUES (900,'u',1,'curl_easy_perform() failed: Couldn''t resolve host name'); "
          "UPDATE fuinvoice SET mesid=900 WHERE id=NEW.id; END");
    auto* w = open (1);
    answers.then (2).then (1);   // not paid, issue unpaid
    w->buttonAction (ButtonCode::ok);
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "41");
    EXPECT_EQ (stored ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=1"), "");
    EXPECT_TRUE (messages().contains ("Napaka pri povezavi")) << messages().joinIntoString ("|");
    EXPECT_FALSE (messages().joinIntoString ("|").contains ("curl_easy_perform")) << messages().joinIntoString ("|");
    EXPECT_TRUE (messages().contains (TRANS ("Racun caka potrditev FURS"))) << messages().joinIntoString ("|");
    EXPECT_FALSE (messages().contains (TRANS ("Fiscalisation NOT successful!")));
    EXPECT_EQ (w->errorMessage, TRANS ("Racun caka potrditev FURS"));
    EXPECT_EQ (w->zoi, "0123456789abcdef0123456789abcdef");
    EXPECT_NE (w->fiscalQrImage, nullptr);
    EXPECT_NE (getPrintDialog (*w), nullptr);
}

// The program's own fiscal object against the service's stand-in: an exchange that fails says why
// in the user's language, and where a setting is the cause, names it.
TEST_F (DocumentIssueWindow, AFailedExchangeSaysWhyInTheUsersLanguage)
{
    setFiscalService (nullptr);   // the program's fiscal layer, not the script
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    auto& settings = db.settings().user();
    service.configure (settings, work.get());
    settings.setValue ("uporabnik:tax", "87654321");
    exec ("UPDATE fubprem SET status=1 WHERE id=1");
    int id = 0;
    for (const auto& c : vtest::exchangeFailureCases (settings, service))
    {
        SCOPED_TRACE (c.name);
        service.configure (settings, work.get());
        settings.removeValue ("furs_timeout_ms");
        c.spoil();
        store (++id, 0, 2);
        auto* w = open (id);
        answers.asked.clear();
        answers.then (2).then (1);   // not paid, issue unpaid
        w->buttonAction (ButtonCode::ok);
        EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=" + juce::String (id)), "41");
        juce::String title, box;
        for (auto& q : answers.asked)
            if (q.message.contains (c.shown[0]))
                std::tie (title, box) = std::pair (q.title, q.message);
        vtest::expectSaysWhy (title, box, c);
        EXPECT_TRUE (messages().contains (TRANS ("Racun caka potrditev FURS")));
        wtest::closeOpenWindows();
    }
}

// A cash sale in a premise not yet registered, through the program's own fiscal layer: one box,
// before anything is asked, which says so, names the premise and where it is registered, and only
// sends the person there; nothing is stored.
TEST_F (DocumentIssueWindow, AnUnregisteredPremiseIsOneBoxThatSaysWhereToRegisterIt)
{
    setFiscalService (nullptr);   // the program's fiscal layer, not the script
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    auto& settings = db.settings().user();
    service.configure (settings, work.get());
    settings.setValue ("uporabnik:tax", "87654321");
    exec ("UPDATE fubprem SET status=0 WHERE id=1");
    store (1, 0, 2);
    auto* w = open (1);
    const auto before = vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "fuinvoice", "fumessage" });
    answers.then (1);   // Is paid? Yes, had it been asked
    pressOk();
    const auto boxes = messages();
    ASSERT_EQ (boxes.size(), 1) << boxes.joinIntoString ("\n----\n");
    EXPECT_EQ (answers.asked[0].buttons.size(), 1u);
    EXPECT_TRUE (boxes[0].contains ("Poslovni prostor »P1« ni prijavljen na FURS")) << boxes[0];
    EXPECT_TRUE (boxes[0].contains ("zavihku »Uporabnik« v vrstici »Poslovni prostor«")) << boxes[0];
    EXPECT_FALSE (boxes[0].contains (TRANS ("Napaka v podatkih za FURS."))) << boxes[0];
    EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "fuinvoice", "fumessage" }), before);
    EXPECT_EQ (getPrintDialog (*w), nullptr);
}

// With no company chosen (as the start-up leaves a new user who skipped it) nothing decides
// whether a sale carries VAT, at which rate, or whether it is verified: a line added keeps the rate
// it was given, and so do the lines already there (never the rate of a seller not liable for VAT,
// as if "no company" meant "not liable"); OK then stops the sale of either payment method with
// one box, before anything is asked, naming where the company is chosen and only sending the
// person there. Nothing is stored.
TEST_F (DocumentIssueWindow, WithNoCompanyChosenASaleKeepsItsRatesAndIsStoppedNamingWhereTheCompanyIsChosen)
{
    db.settings().user().setValue ("ProstoAddArtikel:ddvizdelka", kGeneralRate);   // a free line at 22 %
    const auto chosen = company;
    struct Case
    {
        const char* name;
        int nacin;
        const char* why;
    };
    const Case cases[] = { { "paid to the account", 5, "DDV" }, { "cash", 2, "FURS" } };
    const auto place = [] (const char* what, const char* key) { return juce::String::fromUTF8 (what) + TRANS (key) + juce::String::fromUTF8 ("«"); };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        company = StrankaRecord();
        store (++id, 0, c.nacin);
        auto* w = open (id);
        auto* freeLine = w->itemButtons[w->buttonCodes.indexOf (6)];
        ASSERT_NE (freeLine, nullptr);
        ASSERT_TRUE (wtest::clickOn (*freeLine));
        wtest::pump (100);
        ASSERT_EQ (w->postavke->getNumRows(), 2);
        for (int i = 0; auto* row = w->postavke->rowAt (i); ++i)
            EXPECT_EQ (row->getIntAttribute ("ddvid"), kGeneralRate) << "line " << i << ": its rate was decided by a setting";
        const auto before = vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "fuinvoice", "fumessage" });
        answers.asked.clear();
        answers.then (1);   // Is paid? Yes, had it been asked
        pressOk();
        const auto boxes = messages();
        ASSERT_EQ (boxes.size(), 1) << boxes.joinIntoString ("\n----\n");
        for (const auto& part : { place ("zavihku »", "Uporabnik"), place ("razdelku »", "Podatki za racun"), place ("vrstici »", "podjetje"),
                                  juce::String (c.why) })
            EXPECT_TRUE (boxes[0].contains (part)) << "\"" << part << "\" in: " << boxes[0];
        EXPECT_EQ (answers.asked[0].buttons.size(), 1u) << "the box offers more than going back to choose it";
        EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "fuinvoice", "fumessage" }), before);
        EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=" + juce::String (id)), "10");
        EXPECT_TRUE (fiscal.built.empty());
        EXPECT_EQ (getPrintDialog (*w), nullptr);
        wtest::closeOpenWindows();
    }
    company = chosen;
}

TEST_F (DocumentIssueWindow, AnEInvoicePaymentBuildsTheEInvoiceAndAFailingBuilderLeavesTheInvoiceIssued)
{
    for (bool failing : { false, true })
    {
        SCOPED_TRACE (failing ? "failing builder" : "builder");
        fiscal.failEInvoice = failing;
        fiscal.eInvoices.clear();
        const int id = failing ? 2 : 1;
        store (id, 0, 6);
        auto* w = open (id);
        answers.asked.clear();
        EXPECT_EQ (w->buttonAction (ButtonCode::ok), ! failing);
        ASSERT_EQ (fiscal.eInvoices.size(), 1u);
        const auto& e = fiscal.eInvoices[0];
        EXPECT_EQ (e.racun, id);
        EXPECT_EQ (e.izdajatelj, 1);
        EXPECT_EQ (e.prejemnik, 40);
        EXPECT_EQ (e.narocnik, 44);
        EXPECT_EQ (e.final_vat[0].Znesek, "4.40");
        EXPECT_EQ (e.final_vat[2].Znesek, "NULL");
        EXPECT_EQ (e.oznaka, stored ("SELECT oznaka FROM racun WHERE id=" + juce::String (id)));
        EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=" + juce::String (id)), "30");
        if (failing)
        {
            EXPECT_TRUE (messages().contains (TRANS ("ERacun NOT ready!")));
            EXPECT_EQ (getPrintDialog (*w), nullptr);
        }
        wtest::closeOpenWindows();
    }

    // A corrective document paid by e-invoice builds none.
    fiscal.eInvoices.clear();
    store (3, 2, 6);
    exec ("UPDATE postavka SET kolicina=-2 WHERE racun=3");
    auto* w = open (3);
    EXPECT_TRUE (w->buttonAction (ButtonCode::ok));
    EXPECT_TRUE (fiscal.eInvoices.empty());
}

TEST_F (DocumentIssueWindow, TheFiscalStepsOnTheirOwn)
{
    store (1, 0, 2);
    auto* w = open (1);
    // Nothing kept: nothing to confirm, nothing shown.
    EXPECT_FALSE (w->davcno_potrdi());
    EXPECT_TRUE (answers.asked.empty());

    // A second build replaces the first.
    w->finalValue = "24,40";
    ASSERT_TRUE (w->davcno_preveri (false));
    auto* first = w->fiscalInvoice.get();
    ASSERT_TRUE (w->davcno_preveri (false));
    EXPECT_NE (w->fiscalInvoice.get(), first);
    EXPECT_EQ (fiscal.built.size(), 2u);
    EXPECT_EQ (w->zoi, w->fiscalInvoice->getZOI());

    // A throwing builder: its text, then "Izdaja NOT successful!", and nothing kept.
    fiscal.failBuild = true;
    EXPECT_FALSE (w->davcno_preveri (false));
    EXPECT_EQ (w->fiscalInvoice, nullptr);
    EXPECT_EQ (w->fiscalQrImage, nullptr);
    ASSERT_GE (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked.back().message, TRANS ("Izdaja NOT successful!"));

    // A corrective document whose source was never verified builds nothing.
    fiscal.failBuild = false;
    w->izvorniId = 77;
    EXPECT_FALSE (w->davcno_preveri (true));
    EXPECT_EQ (fiscal.built.size(), 3u);
}

TEST_F (DocumentIssueWindow, AnExemptCashInvoiceOfAMillionAndMoreReachesTheFiscalMessageToTheCent)
{
    // Two lines of 2 x price at the exemption rate: the totals the page prints, whatever the size.
    struct Case
    {
        const char* price;
        const char* amount;
    };
    const Case cases[] = { { "250000", "1000000.00" }, { "308641.97", "1234567.88" }, { "2.5", "10.00" } };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        ++id;
        store (id, 0, 2);
        storeLine (id, "S2", 12);
        exec ("UPDATE postavka SET ddv=12,cena=" + juce::String (c.price) + " WHERE racun=" + juce::String (id));
        fiscal.built.clear();
        auto* w = open (id);
        answers.then (1);   // Is paid? Yes
        pressOk();
        ASSERT_EQ (fiscal.built.size(), 1u);
        EXPECT_EQ (fiscal.built[0].sellers[0].exemptVatTaxableAmount, c.amount);
        EXPECT_EQ (fiscal.built[0].invoiceAmount, c.amount);
        EXPECT_EQ (fiscal.built[0].paymentAmount, c.amount);
        EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=" + juce::String (id)), "60");
        juce::ignoreUnused (w);
        wtest::closeOpenWindows();
    }
}
