// The page of a counter document, under Xvfb in Slovenian, against the stand-in of the tax
// authority's service: a verified cash invoice cancelled by clicks, its refund verified, previewed
// from the print dialog and rendered by Ghostscript, its QR code read back by zbarimg, its marks
// compared with the database; and the same page printed again from the document opened as the
// invoice list opens it.
#include "frame/VindorWindow.h"
#include "invoices/FiscalService.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/FiscalStandIn.h"
#include "support/GhostscriptRender.h"
#include "support/PreviewCatcher.h"
#include "support/QRReadBack.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
const juce::File kRefundShots ("/tmp/vindoro-shots");

class RefundPage : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        setUpPrinting();
        company.davcna = "SI12345678";
        settings.setDefaults ("test");
        setFiscalService (nullptr);   // the program's fiscal layer
        auto& user = db.settings().user();
        service.configure (user, work.get());
        user.setValue ("uporabnik:tax", "87654321");
        exec ("UPDATE fubprem SET status=1 WHERE id=1");
    }

    juce::String stored (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }

    /** The marks of the newest fuinvoice row of document `id`. */
    juce::String mark (const char* column, int id)
    {
        return stored (juce::String ("SELECT ") + column + " FROM fuinvoice WHERE racunid=" + juce::String (id) + " ORDER BY id DESC LIMIT 1");
    }

    /** The issue time document `id`'s message carried, as the page prints it. */
    juce::String printedIssueTime (int id)
    {
        const auto uuid = stored ("SELECT m.uuid FROM fumessage AS m INNER JOIN fuinvoice AS f ON f.mesid=m.id WHERE f.racunid="
                                  + juce::String (id) + " ORDER BY f.id LIMIT 1");
        auto root = juce::parseXML (juce::File (db.settings().user().getValue ("xml_filled_dir")).getChildFile (uuid + ".xml"));
        juce::String sent;
        if (root != nullptr)
            if (auto* body = root->getChildByName ("soapenv:Body"))
                if (auto* request = body->getFirstChildElement())
                    if (auto* invoice = request->getChildByName ("fu:Invoice"))
                        if (auto* issued = invoice->getChildByName ("fu:IssueDateTime"))
                            sent = issued->getAllSubText();
        if (sent.length() != 19)
            return "<no issue time in " + uuid + ">";
        const juce::Time t (sent.substring (0, 4).getIntValue(), sent.substring (5, 7).getIntValue() - 1, sent.substring (8, 10).getIntValue(),
                            sent.substring (11, 13).getIntValue(), sent.substring (14, 16).getIntValue(), sent.substring (17, 19).getIntValue());
        return t.formatted (TRANS ("%Y-%m-%d")) + " " + sent.substring (11);
    }

    /** Cash invoice 1 issued, paid and verified by clicks in its window, its print dialog up. */
    Racun* issueVerifiedCashInvoice()
    {
        storeDocument (1, 0, 10, ",kupecracun,kupecdostava,nacinplacila,metoda", ",40,44,2,1");
        storeLine (1, "S", kGeneralRate);
        window = openAsTheListDoes (1, opener);
        auto* w = dynamic_cast<Racun*> (window->getAction());
        if (w == nullptr)
            return nullptr;
        answers.then (1);   // paid
        wtest::windowButton (*window, TRANS ("ZakljuciRacun"))->triggerClick();
        wtest::pump (200);
        EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "60") << w->errorMessage;
        EXPECT_EQ (mark ("EOR", 1).length(), 36);
        return w;
    }

    /** The page of the shown document previewed from its print dialog and drawn by Ghostscript. */
    juce::File previewedPage (Racun& w, vtest::PreviewCatcher& viewer, const char* name)
    {
        auto* dialog = getPrintDialog (w);
        auto* dialogWindow = dialog != nullptr ? dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent()) : nullptr;
        if (dialogWindow == nullptr)
            return {};
        const int before = viewer.opened.size();
        wtest::windowButton (*dialogWindow, TRANS ("Preview"))->triggerClick();
        wtest::pump (300);
        if (viewer.opened.size() != before + 1)
            return {};
        kRefundShots.createDirectory();
        // The document's page comes first; a delivery note the dialog asks for follows it.
        const auto pages = vtest::renderPages (viewer.opened.getLast(), kRefundShots, name, 150);
        return pages.isEmpty() ? juce::File() : pages[0];
    }

    /** The texts the page of the shown document places, both passes run. */
    juce::StringArray pageTexts (Racun& w)
    {
        vtest::RecordingPrintTarget target;
        printBothPasses (w, target, settings);
        juce::StringArray out;
        for (auto& t : target.texts)
            out.add (t.text);
        return out;
    }

    static bool contains (const juce::StringArray& texts, const juce::String& part)
    {
        for (auto& t : texts)
            if (t.contains (part))
                return true;
        return false;
    }

    wtest::RecordingOpener opener;
    juce::Component::SafePointer<VindorWindow> window;
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    VindorPrintSettings settings;
};
} // namespace

TEST_F (RefundPage, ACancelledCashInvoicesRefundCarriesItsFiscalMarksAndNamesTheInvoice)
{
    vtest::PreviewCatcher viewer;
    auto* w = issueVerifiedCashInvoice();
    ASSERT_NE (w, nullptr);
    ASSERT_FALSE (HasFailure());
    const auto invoiceLabel = stored ("SELECT oznaka FROM racun WHERE id=1");
    if (auto* dialog = getPrintDialog (*w))
        if (auto* kw = dynamic_cast<KWindow*> (dialog->getTopLevelComponent()))
            kw->closeKW();
    wtest::pump (100);

    // Storniraj dokument: the counter document is issued, paid and verified, its print dialog up.
    answers.asked.clear();
    answers.then (1).then (1);
    const int cancel = w->buttonCodes.indexOf (123);
    ASSERT_GE (cancel, 0);
    w->itemButtons[cancel]->triggerClick();
    wtest::pump (200);
    ASSERT_EQ (w->racun.tip, 2);
    const int refund = w->racun.id;
    ASSERT_EQ (stored ("SELECT status FROM racun WHERE id=" + juce::String (refund)), "60");
    const auto zoi = mark ("ZOI", refund), eor = mark ("EOR", refund), qr = mark ("QR", refund);
    ASSERT_EQ (zoi.length(), 32);
    ASSERT_EQ (eor.length(), 36);
    ASSERT_EQ (qr.length(), 60);
    const auto cancels = TRANS ("Print_Racun_stornira") + invoiceLabel + ", " + TRANS ("Print_Racun_stornira_izdan") + printedIssueTime (1);

    // Previewed from its dialog: the page as Ghostscript draws it, its QR code read as a scanner would.
    auto* dialog = getPrintDialog (*w);
    ASSERT_NE (dialog, nullptr);
    auto* dialogWindow = dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent());
    ASSERT_NE (dialogWindow, nullptr);
    wtest::windowButton (*dialogWindow, TRANS ("Preview"))->triggerClick();
    wtest::pump (300);
    ASSERT_EQ (viewer.opened.size(), 1) << dialog->errorMessage;
    kRefundShots.createDirectory();
    const auto pages = vtest::renderPages (viewer.opened[0], kRefundShots, "refund-page", 150);
    ASSERT_EQ (pages.size(), 1);
    EXPECT_EQ (vtest::readQRCode (pages[0]), qr);

    // Its texts: the marks of the refund's own message, and the invoice it cancels.
    const auto texts = pageTexts (*w);
    EXPECT_TRUE (contains (texts, TRANS ("Print_Racun_ZOI") + zoi)) << texts.joinIntoString ("\n");
    EXPECT_TRUE (contains (texts, TRANS ("Print_Racun_EOR") + eor));
    EXPECT_TRUE (contains (texts, cancels)) << cancels;

    // Printed again later, from the document as the invoice list opens it.
    wtest::closeOpenWindows();
    wtest::pump (100);
    window = openAsTheListDoes (refund, opener);
    auto* again = dynamic_cast<Racun*> (window->getAction());
    ASSERT_NE (again, nullptr);
    const auto reprinted = pageTexts (*again);
    EXPECT_TRUE (contains (reprinted, TRANS ("Print_Racun_ZOI") + zoi));
    EXPECT_TRUE (contains (reprinted, TRANS ("Print_Racun_EOR") + eor));
    EXPECT_TRUE (contains (reprinted, cancels));
    EXPECT_TRUE (contains (reprinted, TRANS ("Print_Racun_cas_izdaje") + printedIssueTime (refund)));
    // The cancelled invoice's own page names nothing it cancels.
    wtest::closeOpenWindows();
    wtest::pump (100);
    window = openAsTheListDoes (1, opener);
    const auto original = pageTexts (*dynamic_cast<Racun*> (window->getAction()));
    EXPECT_TRUE (contains (original, TRANS ("Print_Racun_ZOI") + mark ("ZOI", 1)));
    EXPECT_FALSE (contains (original, TRANS ("Print_Racun_stornira")));
}

// A verified cash invoice's page carries the date and time of issue its message carried, to the
// second, above its protective code and EOR; the place-and-date line keeps the day alone.
TEST_F (RefundPage, AVerifiedCashInvoicesPageCarriesTheTimeOfIssueItsMessageCarried)
{
    vtest::PreviewCatcher viewer;
    auto* w = issueVerifiedCashInvoice();
    ASSERT_NE (w, nullptr);
    ASSERT_FALSE (HasFailure());
    const auto issued = printedIssueTime (1);
    ASSERT_TRUE (issued.matchesWildcard ("??.??.???? ??:??:??", false)) << issued;
    const auto page = previewedPage (*w, viewer, "cash-invoice-page");
    ASSERT_TRUE (page.existsAsFile());
    EXPECT_EQ (vtest::readQRCode (page), mark ("QR", 1));

    const auto texts = pageTexts (*w);
    const auto at = [&texts] (const juce::String& part)
    {
        for (int i = 0; i < texts.size(); ++i)
            if (texts[i].contains (part))
                return i;
        return -1;
    };
    const int timeLine = at (TRANS ("Print_Racun_cas_izdaje") + issued);
    const int zoiLine = at (TRANS ("Print_Racun_ZOI") + mark ("ZOI", 1));
    const int eorLine = at (TRANS ("Print_Racun_EOR") + mark ("EOR", 1));
    EXPECT_GE (timeLine, 0) << texts.joinIntoString ("\n");
    EXPECT_EQ (zoiLine, timeLine + 1);
    EXPECT_EQ (eorLine, zoiLine + 1);
    EXPECT_EQ (juce::String::fromUTF8 ("Čas izdaje: "), TRANS ("Print_Racun_cas_izdaje"));
    EXPECT_GE (at (TRANS ("Print_Racun_Kraj")), 0);
}
