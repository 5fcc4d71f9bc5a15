// The quick receipt as the receipt printer gets it, in Slovenian: golden receipts byte for byte
// (CP1250, the title in bold), the lines of 42 characters, what each kind, payment method and
// buyer prints, copies in one stream, the preview file and the print language; the fiscal marks
// with the QR code read back from the printed bit image by zbarimg; and the port that receives
// the stream.
#include "core/TextHelpers.h"
#include "core/myIconv.h"
#include "fiscal/Invoice.h"
#include "invoices/gui/QuickReceiptFixture.h"
#include "partners/PaymentReference.h"
#include "partners/gui/StrankaValButton.h"
#include "print/VindorPrintSettings.h"
#include "print/myPOS.h"
#include "support/PreviewCatcher.h"
#include "support/QRReadBack.h"
#include "support/ReceiptPort.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
const juce::File kGolden = juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/invoices/gui/golden");
const juce::File kShots ("/tmp/vindoro-shots");
const juce::String kZoi = "a7e5f55e1dbb48b799268e1a6d8618a3";
const juce::String kEor = "eb3e8b92-5b1c-4e0f-9d1c-2b4c7e1f0a11";
const juce::String kQrDigits = "223093897153087459718239467108224191312345678124051710300008";

class ReceiptText : public QuickReceiptFixture
{
protected:
    /** A receipt of the lines stored under document 9, brought in by a quick button, for `buyer`
        (0: none), saved and dated 17 May 2024. */
    QRacun* receipt (int buyer)
    {
        auto* w = open();
        juce::Component source;
        w->quickButtons[0]->itemDropped (juce::DragAndDropTarget::SourceDetails (dragOfLines (9), &source, { 5, 5 }));
        w->quickButtons[0]->triggerClick();
        wtest::pump (100);
        // As the buyer chooser does with the party picked in its browser.
        if (auto* chooser = dynamic_cast<StrankaValButton*> (w->kupecComp); chooser != nullptr && buyer > 0)
        {
            chooser->setStranka (party (buyer));
            w->setStrankaIDN (party (buyer), 1);
        }
        wtest::pump (100);
        EXPECT_TRUE (w->saveAction()) << w->errorMessage;
        wtest::pump (100);
        w->racun.datum = w->racun.datumopravila = "2024-05-17 10:30:00";
        w->racun.datumvalute = "2024-06-16 10:30:00";
        return w;
    }

    /** The three lines of the golden receipts: wine, a tasting and glasses at the reduced rate. */
    void storeShopLines()
    {
        storeDocument (9, 1, 10);
        storeItem (9, "CV075", "Cvicek PTP 0,75 l", "2", "6.5", kGeneralRate);
        storeItem (9, "DEG", "Degustacija vin", "1", "15", kGeneralRate);
        storeItem (9, "KOZ", "Kozarec", "3", "2.4", kReducedRate);
    }

    /** As if issued and verified: status 40 and the latest fiscal row of the receipt. */
    void markVerified (QRacun& w)
    {
        exec ("UPDATE racun SET status=40 WHERE id=" + juce::String (w.racun.id));
        w.racun.status = 40;
        exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,QR) VALUES (" + juce::String (w.racun.id) + ",'old','old','1')");
        exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,QR) VALUES (" + juce::String (w.racun.id) + ",'" + kZoi + "','" + kEor + "','"
              + kQrDigits + "')");
    }

    /** One copy of the receipt, as the stream writes it. */
    juce::MemoryBlock bytes (QRacun& w)
    {
        const auto file = temp.file ("one-copy.txt");
        std::unique_ptr<myPOS> pos (myPOS::initFile (file, "t"));
        EXPECT_EQ (w.printReportPOS (pos.get()), 1);
        EXPECT_TRUE (pos->save ({}));
        return vtest::bytesOf (file);
    }

    /** The same read back from CP1250. */
    juce::String text (QRacun& w) { return fromCp1250 (bytes (w)); }

    /** The receipt as text; its zero bytes (end of bold, bit-image counts) read as DEL, so the
        text does not end at them. */
    static juce::String fromCp1250 (const juce::MemoryBlock& block)
    {
        juce::MemoryBlock copy (block);
        for (size_t i = 0; i < copy.getSize(); ++i)
            if (copy[i] == 0)
                copy[i] = 0x7F;
        myIconv converter ("UTF-8", "CP1250");
        const auto utf8 = converter.convert (static_cast<const char*> (copy.getData()), copy.getSize());
        return juce::String::fromUTF8 (utf8.c_str(), (int) utf8.size());
    }

    static juce::String printedDay (const juce::String& when)
    {
        DateTime d;
        d = when;
        return d.time.formatted (TRANS ("%Y-%m-%d"));
    }

    /** The golden file's bytes; a missing one is written beside the pictures for a look, and fails. */
    static void expectGolden (const juce::MemoryBlock& actual, const juce::String& name)
    {
        const auto golden = kGolden.getChildFile (name);
        if (! golden.existsAsFile())
        {
            kShots.createDirectory();
            kShots.getChildFile (name).replaceWithData (actual.getData(), actual.getSize());
            FAIL() << "no golden file " << name << "; this run's receipt is in " << kShots.getFullPathName();
        }
        EXPECT_EQ (actual, vtest::bytesOf (golden)) << name << ": " << fromCp1250 (actual);
    }

    /** The lines after separator line number `skip` (0 the first) up to the next separator or
        blank line: the item rows after 0, the VAT rows after 3. */
    static juce::StringArray linesAfterSeparator (const juce::String& receiptText, int skip)
    {
        juce::StringArray lines;
        lines.addLines (receiptText);
        const auto separator = juce::String::repeatedString ("-", 42);
        int seen = 0;
        juce::StringArray out;
        for (const auto& line : lines)
        {
            if (line == separator)
            {
                if (seen++ > skip)
                    break;
                continue;
            }
            if (seen == skip + 1)
            {
                if (line.isEmpty())
                    break;
                out.add (line);
            }
        }
        return out;
    }

    VindorPrintSettings job (int copies, bool preview, int lang = 0)
    {
        VindorPrintSettings s;
        s.setDefaults ("PrintDialogQRacun:tip0");
        s.setValue ("ncopies", copies);
        s.setValue ("preview", preview);
        s.setValue ("lang", lang);
        s.setValue ("printname", "Ra-receipt");
        s.setValue ("title", "Ra-receipt");
        return s;
    }
};

/** The QR modules of the first bit image in a receipt (ESC a 1, ESC 3 0, then bands of
    ESC * 0 n 0, 3n column bytes and a line feed), each module 3 dots wide and 2 high. */
std::vector<std::vector<bool>> modulesOfBitImage (const juce::MemoryBlock& receipt)
{
    const auto* b = static_cast<const unsigned char*> (receipt.getData());
    const size_t size = receipt.getSize();
    const unsigned char start[] = { 0x1B, 0x61, 0x01, 0x1B, 0x33, 0x00 };
    size_t i = 0;
    while (i + 6 <= size && ! std::equal (start, start + 6, b + i))
        ++i;
    std::vector<std::vector<bool>> rows;
    if (i + 6 > size)
        return rows;
    i += 6;
    int n = -1;
    while (i + 5 <= size && b[i] == 0x1B && b[i + 1] == 0x2A)
    {
        const int columns = b[i + 3] / 3;
        if (n < 0)
            n = columns;
        i += 5;
        std::vector<std::vector<bool>> band (4, std::vector<bool> ((size_t) n));
        for (int x = 0; x < columns && i + 3 <= size; ++x, i += 3)
            for (int r = 0; r < 4; ++r)
                band[(size_t) r][(size_t) x] = (b[i] >> (6 - 2 * r) & 0x03) == 0x03;
        for (auto& row : band)
            if ((int) rows.size() < n)
                rows.push_back (row);
        ++i;   // the line feed
    }
    return rows;
}
} // namespace

TEST_F (ReceiptText, AVerifiedCashReceiptWithADiscountMatchesItsGoldenFile)
{
    storeShopLines();
    auto* w = receipt (kHomeBuyer);
    ASSERT_EQ (w->discountValue.toString(), "5,00");
    markVerified (*w);
    ASSERT_TRUE (w->racun.nacinplacilafurs);
    const auto actual = bytes (*w);
    expectGolden (actual, "receipt-cash-discount.txt");

    // The title is the one bold run; every item and VAT line is exactly 42 characters.
    const auto shown = fromCp1250 (actual);
    EXPECT_TRUE (shown.contains ("\x1b" "E\x01" + makeRacunOznaka (w->racun, false) + w->racun.oznaka + "\n\x1b" "E\x7f"));
    const auto items = linesAfterSeparator (shown, 0);
    ASSERT_EQ (items.size(), 6);
    for (const auto& line : items)
        EXPECT_EQ (line.length(), 42) << "[" << line << "]";
    const auto vat = linesAfterSeparator (shown, 3);
    ASSERT_EQ (vat.size(), 2);   // one line per rate, highest first
    for (const auto& line : vat)
        EXPECT_EQ (line.length(), 42) << "[" << line << "]";
    EXPECT_TRUE (vat[0].startsWith ("22"));

    // The printed bit image is the fiscal row's QR code: rendered back to modules, zbarimg reads it.
    const auto modules = modulesOfBitImage (actual);
    ASSERT_EQ (modules.size(), 25u);
    const auto png = kShots.getChildFile ("receipt-qr-from-bit-image.png");
    ASSERT_TRUE (vtest::writePngFile (vtest::qrPicture (25, [&] (int r, int c) { return (bool) modules[(size_t) r][(size_t) c]; }), png));
    EXPECT_EQ (vtest::readQRCode (png), kQrDigits);
}

// A counter document is a fiscal receipt too: its own marks and code, and the invoice it cancels by
// its label and the issue time that invoice's message carried (its QR digits say 1 March 2024, 10:15:07).
TEST_F (ReceiptText, ACounterDocumentCarriesItsFiscalMarksAndNamesTheInvoiceItCancels)
{
    storeDocument (50, 0, 40);
    const auto sent = juce::Time (2024, 2, 1, 10, 15, 7);
    exec ("INSERT INTO fuinvoice(id,racunid,ZOI,EOR,QR) VALUES (70,50,'" + kZoi + "','" + kEor + "','"
          + Invoice::qrDigits (kZoi, "12345678", sent.toMilliseconds() / 1000) + "')");
    storeDocument (9, 1, 10);
    storeItem (9, "S1", "Storitev", "-1", "10", kGeneralRate);
    auto* w = receipt (kHomeBuyer);
    w->tipValue = 2;
    wtest::pump (100);
    ASSERT_EQ (w->racun.tip, 2);
    markVerified (*w);
    exec ("UPDATE fuinvoice SET ReferenceInvoiceIdentifier=70 WHERE racunid=" + juce::String (w->racun.id));

    const auto actual = bytes (*w);
    const auto shown = fromCp1250 (actual);
    EXPECT_TRUE (shown.contains (TRANS ("Print_Racun_stornira") + "P1-B2-50\n" + TRANS ("Print_Racun_stornira_izdan")
                                 + sent.formatted (TRANS ("%Y-%m-%d")) + " 10:15:07\n"))
        << shown;
    EXPECT_TRUE (shown.contains (TRANS ("Print_Racun_ZOI") + kZoi + "\n" + TRANS ("Print_Racun_EOR") + kEor + "\n"));
    const auto modules = modulesOfBitImage (actual);
    ASSERT_EQ (modules.size(), 25u);
    const auto png = kShots.getChildFile ("receipt-counter-document-qr.png");
    ASSERT_TRUE (vtest::writePngFile (vtest::qrPicture (25, [&] (int r, int c) { return (bool) modules[(size_t) r][(size_t) c]; }), png));
    EXPECT_EQ (vtest::readQRCode (png), kQrDigits);
}

// A verified receipt carries the moment its message carried, to the second, beside its marks: read
// from its fiscal row's QR digits, not from the document's own date, which says another day here;
// a row whose digits carry no time (and no message file of it here) prints the marks without one.
TEST_F (ReceiptText, AVerifiedReceiptCarriesTheTimeOfIssueItsMessageCarried)
{
    storeDocument (9, 1, 10);
    storeItem (9, "S1", "Storitev", "1", "10", kGeneralRate);
    auto* w = receipt (kHomeBuyer);
    exec ("UPDATE racun SET status=40 WHERE id=" + juce::String (w->racun.id));
    w->racun.status = 40;
    const auto sent = juce::Time (2026, 11, 14, 0, 38, 57);
    exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,QR) VALUES (" + juce::String (w->racun.id) + ",'" + kZoi + "','" + kEor + "','"
          + Invoice::qrDigits (kZoi, "12345678", sent.toMilliseconds() / 1000) + "')");

    const auto shown = text (*w);
    const auto issued = TRANS ("Print_Racun_cas_izdaje") + sent.formatted (TRANS ("%Y-%m-%d")) + " 00:38:57\n";
    EXPECT_EQ (issued, juce::String::fromUTF8 ("Čas izdaje: 14.12.2026 00:38:57\n"));
    EXPECT_TRUE (shown.contains (issued + TRANS ("Print_Racun_ZOI") + kZoi + "\n" + TRANS ("Print_Racun_EOR") + kEor + "\n")) << shown;
    EXPECT_TRUE (shown.contains (TRANS ("Print_Racun_Kraj"))) << shown;

    exec ("UPDATE fuinvoice SET QR='1' WHERE racunid=" + juce::String (w->racun.id));
    const auto withoutTime = text (*w);
    EXPECT_FALSE (withoutTime.contains (TRANS ("Print_Racun_cas_izdaje"))) << withoutTime;
    EXPECT_TRUE (withoutTime.contains (TRANS ("Print_Racun_ZOI") + kZoi + "\n" + TRANS ("Print_Racun_EOR") + kEor + "\n"));
}

TEST_F (ReceiptText, ACashReceiptWithoutDiscountMatchesItsGoldenFile)
{
    storeDocument (9, 1, 10);
    storeItem (9, "S1", "Storitev", "2", "10", kGeneralRate);
    auto* w = receipt (kRecipient);
    ASSERT_EQ (w->discountValue.toString(), "0,00");
    const auto actual = bytes (*w);
    expectGolden (actual, "receipt-cash.txt");
    const auto shown = fromCp1250 (actual);
    EXPECT_TRUE (shown.contains (TRANS ("Total") + juce::String ("20,00").paddedLeft (' ', 42 - TRANS ("Total").length()) + "\n"));
    EXPECT_TRUE (shown.contains (TRANS ("Print_Racun_topay") + juce::String ("24,40").paddedLeft (' ', 42 - TRANS ("Print_Racun_topay").length()) + "\n"));
    EXPECT_FALSE (shown.contains (TRANS ("Print_Racun_ZOI"))) << "no fiscal row yet";
    EXPECT_FALSE (shown.contains (TRANS ("Due date")));

    // A message built but never confirmed: its protective code, an empty EOR, and its code.
    exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,QR) VALUES (" + juce::String (w->racun.id) + ",'" + kZoi + "',NULL,'" + kQrDigits + "')");
    const auto unconfirmed = bytes (*w);
    EXPECT_TRUE (fromCp1250 (unconfirmed).contains (TRANS ("Print_Racun_ZOI") + kZoi + "\n" + TRANS ("Print_Racun_EOR") + "\n\x1b" "a\x01"));
    EXPECT_EQ (modulesOfBitImage (unconfirmed).size(), 25u);
}

TEST_F (ReceiptText, LongLabelsAndDescriptionsAndTheRoundingOfMethodOne)
{
    storeDocument (9, 1, 10);
    for (int i = 0; i < 3; ++i)
        storeItem (9, "P" + juce::String (i), i == 0 ? "Dvanajstletni traminec iz leg" : "Vzorec", "1", "0.125", kGeneralRate);
    auto* w = receipt (kRecipient);
    ASSERT_EQ (w->vatValue.toString(), "0,08") << "the document's one VAT, not three rounded ones";
    auto shown = text (*w);
    // The 29-character description keeps 27; the VAT table says what the totals say.
    EXPECT_TRUE (shown.contains ("Dvanajstletni traminec iz l "));
    EXPECT_FALSE (shown.contains ("Dvanajstletni traminec iz le"));
    const auto vat = linesAfterSeparator (shown, 3);
    ASSERT_EQ (vat.size(), 1);
    EXPECT_TRUE (vat[0].endsWith (" 0,08")) << vat[0];
    EXPECT_TRUE (shown.contains (TRANS ("Vat") + juce::String ("0,08").paddedLeft (' ', 42 - TRANS ("Vat").length())));

    // A label of 45 characters: the line grows, the value is not cut.
    const auto longLabel = juce::String::repeatedString ("Z", 45);
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        vtest::resourcesFolder().getChildFile ("slovensko.txt").loadFileAsString() + "\n\"Print_Racun_topay\" = \"" + longLabel + "\"\n", true));
    shown = text (*w);
    EXPECT_TRUE (shown.contains ("\n" + longLabel + w->finalValue.toString() + "\n")) << shown;
}

TEST_F (ReceiptText, WhatEachKindMethodAndBuyerPrints)
{
    auto& user = db.settings().user();
    user.setValue ("b_opomba_domaci", "DOMACA OPOMBA");
    user.setValue ("b_opomba_tuji", "TUJA OPOMBA");
    user.setValue ("b_opomba_domaci_podpis", true);
    user.setValue ("b_fiksna_opomba", "FIKSNA OPOMBA");
    storeDocument (9, 1, 10);
    storeItem (9, "S1", "Storitev", "1", "10", kGeneralRate);
    const auto signature = "Ana Kos, Ormoz, " + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d"));

    struct Case
    {
        const char* name;
        int buyer, tip, nacin;
        bool dueDate, reference, domestic, foreign;
    };
    const Case cases[] = {
        { "cash at home", kHomeBuyer, 0, 2, false, false, true, false },
        { "transfer at home", kHomeBuyer, 0, 5, true, true, true, false },
        { "cash to an EU private buyer", kEuPrivate, 0, 2, false, false, true, false },
        { "cash outside the EU", kForeign, 0, 2, false, false, false, true },
        { "quotation", kHomeBuyer, 1, 5, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* w = receipt (c.buyer);
        w->nacinplacilaValue = c.nacin;
        w->tipValue = c.tip;
        wtest::pump (100);
        w->racun.status = 40;
        w->racun.kopija = 2;
        w->racun.sklic = "SI00 2024-17";
        const auto shown = text (*w);
        EXPECT_EQ (shown.contains (TRANS ("Due date") + ": "), c.dueDate);
        EXPECT_EQ (shown.contains (TRANS ("Print_Racun_sklic") + formatReferenceForPrint ("SI00 2024-17")), c.reference);
        EXPECT_EQ (shown.contains ("DOMACA OPOMBA"), c.domestic);
        EXPECT_EQ (shown.contains (signature), c.domestic);
        EXPECT_EQ (shown.contains ("TUJA OPOMBA"), c.foreign);
        EXPECT_EQ (shown.contains ("FIKSNA OPOMBA"), c.tip == 0);
        EXPECT_EQ (shown.contains (TRANS ("Receive date") + ": "), c.tip != 1);
        EXPECT_EQ (shown.contains (TRANS ("Print_Racun_kopija") + "2\n"), c.tip == 0);
        EXPECT_TRUE (shown.contains (TRANS ("Print_Racun_Kraj") + "Ormoz, " + printedDay ("2024-05-17 10:30:00")));
        EXPECT_TRUE (shown.endsWith ((c.tip == 1 ? TRANS ("Quotation") : TRANS ("Invoice")) + TRANS ("Print_Racun_issued_by") + " Ana Kos\n\n"));
        wtest::closeOpenWindows();
    }
}

TEST_F (ReceiptText, CopiesPreviewFileLanguageAndRefusals)
{
    vtest::PreviewCatcher viewer;
    storeDocument (9, 1, 10);
    storeItem (9, "S1", "Storitev", "1", "10", kGeneralRate);
    auto* w = receipt (kHomeBuyer);
    const auto one = bytes (*w);
    const auto storedCopies = stored ("SELECT kopija FROM racun WHERE id=" + juce::String (w->racun.id));

    // Three copies: three whole receipts in one file, opened once; the copy counter untouched.
    auto s = job (3, true);
    ASSERT_TRUE (w->printAction (&s)) << w->errorMessage;
    ASSERT_EQ (viewer.opened.size(), 1);
    EXPECT_EQ (viewer.opened[0], temp.file ("Ra-receipt.txt"));
    juce::MemoryBlock three;
    for (int i = 0; i < 3; ++i)
        three.append (one.getData(), one.getSize());
    EXPECT_EQ (vtest::bytesOf (viewer.opened[0]), three);
    EXPECT_EQ (stored ("SELECT kopija FROM racun WHERE id=" + juce::String (w->racun.id)), storedCopies);
    EXPECT_FALSE (w->doneFlag) << "the receipt window stays open";

    // No copies: nothing shown, "Print_Error_01".
    viewer.opened.clear();
    auto none = job (0, true);
    EXPECT_FALSE (w->printAction (&none));
    EXPECT_EQ (w->errorMessage, TRANS ("Print_Error_01"));
    EXPECT_TRUE (viewer.opened.isEmpty());

    // A preview file that cannot be made (a folder holds its name): "Printer not OK!".
    ASSERT_TRUE (temp.file ("Ra-blocked.txt").getChildFile ("inside").create());
    auto lost = job (1, true);
    lost.setValue ("printname", "Ra-blocked");
    EXPECT_FALSE (w->printAction (&lost));
    EXPECT_EQ (w->errorMessage, TRANS ("Printer not OK!"));

    // Configured in English, printed in Slovenian (2): the labels are Slovenian, English after.
    language->setLanguage (3);
    viewer.opened.clear();
    auto slovenian = job (1, true, 2);
    ASSERT_TRUE (w->printAction (&slovenian));
    ASSERT_EQ (viewer.opened.size(), 1);
    EXPECT_TRUE (fromCp1250 (vtest::bytesOf (viewer.opened[0])).contains ("Skupaj brez DDV"));
    EXPECT_EQ (language->current, 3);
    EXPECT_EQ (TRANS ("Total"), juce::String ("Total without VAT"));
}

TEST_F (ReceiptText, PrintingSendsTheWholeStreamToTheConfiguredPortOnce)
{
    vtest::ReceiptPort port (&db.settings().user());
    vtest::RecordingPort recorder;
    storeShopLines();
    auto* w = receipt (kHomeBuyer);
    markVerified (*w);
    const auto one = bytes (*w);

    auto s = job (2, false);
    ASSERT_TRUE (w->printAction (&s)) << w->errorMessage;
    EXPECT_EQ (recorder.opened, std::vector<int> { 0 });
    EXPECT_EQ (recorder.closes, 1);
    const auto received = port.read();
    const std::vector<unsigned char> prefix { 0x1B, 0x40, 0x1B, 0x21, 0x01, 0x1D, 0x21, 0x00, 0x1B, 0x33, 0x18, 0x1B, 0x74, 0x1E };
    const std::vector<unsigned char> feed { 0x1B, 0x64, 0x03 };
    std::vector<unsigned char> expected (prefix);
    for (int copy = 0; copy < 2; ++copy)
        expected.insert (expected.end(), static_cast<const unsigned char*> (one.getData()),
                         static_cast<const unsigned char*> (one.getData()) + one.getSize());
    expected.insert (expected.end(), feed.begin(), feed.end());
    EXPECT_EQ (received, expected);

    // A port that is not there: the receipt did not print and the window says why.
    port.user().setValue ("posprinterport", 4);
    EXPECT_FALSE (w->printAction (&s));
    EXPECT_EQ (w->errorMessage, TRANS ("ReceiptPrinter_NotSet"));
}

// Natisni at the cash desk, by clicks: the dialog says where the receipt goes and the receipt
// printer the settings name (a pseudo-terminal) gets it; with none set up, or a port that cannot be
// written, the user is told why and may print the page on a page printer chosen in the same dialog.
TEST_F (ReceiptText, TheCashDeskPrintsToTheReceiptPrinterTheSettingsNameOrSaysWhy)
{
    vtest::PreviewCatcher viewer;
    vtest::ReceiptPort port (&db.settings().user());
    const auto device = port.links.file ("ttyUSB0").getFullPathName();
    storeShopLines();
    auto* w = receipt (kHomeBuyer);
    markVerified (*w);
    const auto one = bytes (*w);

    VindorWindow* dialogWindow = nullptr;
    juce::ComboBox* printers = nullptr;
    auto openDialog = [&]
    {
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*w);
        ASSERT_NE (dialog, nullptr);
        dialogWindow = dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent());
        ASSERT_NE (dialogWindow, nullptr);
        auto* row = wtest::findChild<juce::PropertyComponent> (*dialog, [] (juce::PropertyComponent& p)
                                                               { return p.getName() == TRANS ("PrintDestination"); });
        ASSERT_NE (row, nullptr);
        printers = wtest::findChild<juce::ComboBox> (*row);
        ASSERT_NE (printers, nullptr);
    };
    auto press = [&] (const juce::String& caption)
    {
        answers.asked.clear();
        answers.then (1);   // a failed print: go back to the dialog and fix it
        wtest::windowButton (*dialogWindow, caption)->triggerClick();
        wtest::pump (200);
    };
    auto told = [&]
    {
        juce::String all;
        for (auto& q : answers.asked)
            all << q.message << "\n";
        return all;
    };

    // Set up: the dialog names the port, the port gets the whole receipt.
    openDialog();
    ASSERT_NE (printers, nullptr);
    EXPECT_EQ (printers->getText(), TRANS ("PrintDestinationReceipt") + " " + device);
    press (TRANS ("Print"));
    EXPECT_EQ (told(), "");
    std::vector<unsigned char> expected { 0x1B, 0x40, 0x1B, 0x21, 0x01, 0x1D, 0x21, 0x00, 0x1B, 0x33, 0x18, 0x1B, 0x74, 0x1E };
    expected.insert (expected.end(), static_cast<const unsigned char*> (one.getData()),
                     static_cast<const unsigned char*> (one.getData()) + one.getSize());
    expected.insert (expected.end(), { 0x1B, 0x64, 0x03 });
    EXPECT_EQ (port.read(), expected);
    EXPECT_EQ (getPrintDialog (*w), nullptr) << "a printed receipt closes its dialog";

    // None set up: nothing goes to the first port, the user is told, and the page goes to the
    // page printer chosen in the same dialog.
    port.user().removeValue ("posprinterport");
    openDialog();
    ASSERT_NE (printers, nullptr);
    EXPECT_EQ (printers->getText(), TRANS ("PrintDestinationReceiptNone"));
    press (TRANS ("Print"));
    EXPECT_TRUE (told().contains (TRANS ("ReceiptPrinter_NotSet"))) << told();
    EXPECT_TRUE (port.read().empty());
    ASSERT_NE (getPrintDialog (*w), nullptr) << "the dialog stays to choose another printer";
    printers->setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (printers->getText(), TRANS ("PrintDestinationDefault"));
    press (TRANS ("Preview"));
    EXPECT_EQ (told(), "");
    ASSERT_EQ (viewer.opened.size(), 1);
    EXPECT_EQ (viewer.opened[0].getFileExtension(), ".ps") << "the A4 page, not the receipt's text";
    wtest::windowButton (*dialogWindow, TRANS ("Cancel"))->triggerClick();
    wtest::pump (100);

    // A port that cannot be written: the user is told which.
    port.user().setValue ("posprinterport", 0);
    ::close (port.master);
    port.master = -1;
    openDialog();
    ASSERT_NE (printers, nullptr);
    printers->setSelectedItemIndex (0, juce::sendNotificationSync);
    press (TRANS ("Print"));
    EXPECT_TRUE (told().contains (TRANS ("ReceiptPrinter_Failed").replace ("%s", device))) << told();
    EXPECT_NE (getPrintDialog (*w), nullptr);
}

// Predogled at the cash desk, by clicks, on a desktop where no program opens the file: the person
// is told where the preview was written, for the receipt printer as for a page printer.
TEST_F (ReceiptText, APreviewNoProgramOpensSaysWhereItWasWritten)
{
    vtest::PreviewCatcher desktop;
    desktop.opens = false;
    vtest::ReceiptPort port (&db.settings().user());
    storeShopLines();
    auto* w = receipt (kHomeBuyer);
    markVerified (*w);

    struct Destination { const char* name; int item; const char* extension; };
    for (const auto& d : { Destination { "the receipt printer", 0, ".txt" }, Destination { "the page printer", 1, ".ps" } })
    {
        SCOPED_TRACE (d.name);
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*w);
        ASSERT_NE (dialog, nullptr);
        auto* dialogWindow = dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent());
        auto* row = wtest::findChild<juce::PropertyComponent> (*dialog, [] (juce::PropertyComponent& p)
                                                               { return p.getName() == TRANS ("PrintDestination"); });
        auto* printers = row != nullptr ? wtest::findChild<juce::ComboBox> (*row) : nullptr;
        ASSERT_TRUE (dialogWindow != nullptr && printers != nullptr);
        printers->setSelectedItemIndex (d.item, juce::sendNotificationSync);
        answers.asked.clear();
        desktop.opened.clear();
        wtest::windowButton (*dialogWindow, TRANS ("Preview"))->triggerClick();
        wtest::pump (200);

        ASSERT_EQ (desktop.opened.size(), 1);
        const auto file = desktop.opened[0];
        EXPECT_EQ (file.getFileExtension(), d.extension);
        EXPECT_TRUE (file.existsAsFile());
        ASSERT_EQ (answers.asked.size(), 1u) << "the person is not told where the preview is";
        EXPECT_EQ (answers.asked[0].title, TRANS ("Preview"));
        EXPECT_EQ (answers.asked[0].message, TRANS ("PreviewNotOpened") + "\n" + file.getFullPathName());
        if (auto* open = getPrintDialog (*w))
            if (auto* kw = dynamic_cast<KWindow*> (open->getTopLevelComponent()))
                kw->closeKW();
        wtest::pump (100);
    }
}

// A page printer chosen at the cash desk while no receipt printer was set up is no choice against
// one set up later: once the settings name a receipt printer the dialog starts from it again, and
// a page printer chosen with the receipt printer in place stays chosen.
TEST_F (ReceiptText, APagePrinterChosenWithoutAReceiptPrinterGivesWayToOneSetUpLater)
{
    vtest::ReceiptPort port (&db.settings().user());
    const auto device = port.links.file ("ttyUSB0").getFullPathName();
    storeShopLines();
    auto* w = receipt (kHomeBuyer);
    markVerified (*w);

    auto printersOfANewDialog = [&] () -> juce::ComboBox*
    {
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*w);
        if (dialog == nullptr)
            return nullptr;
        auto* row = wtest::findChild<juce::PropertyComponent> (*dialog, [] (juce::PropertyComponent& p)
                                                               { return p.getName() == TRANS ("PrintDestination"); });
        return row != nullptr ? wtest::findChild<juce::ComboBox> (*row) : nullptr;
    };
    auto cancel = [&]
    {
        auto* dialogWindow = dynamic_cast<VindorWindow*> (getPrintDialog (*w)->getTopLevelComponent());
        wtest::windowButton (*dialogWindow, TRANS ("Cancel"))->triggerClick();
        wtest::pump (100);
    };

    port.user().removeValue ("posprinterport");
    auto* printers = printersOfANewDialog();
    ASSERT_NE (printers, nullptr);
    EXPECT_EQ (printers->getText(), TRANS ("PrintDestinationReceiptNone"));
    printers->setSelectedItemIndex (1, juce::sendNotificationSync);
    cancel();
    printers = printersOfANewDialog();
    ASSERT_NE (printers, nullptr);
    EXPECT_EQ (printers->getText(), TRANS ("PrintDestinationDefault")) << "a choice is remembered";
    cancel();

    port.user().setValue ("posprinterport", 0);
    printers = printersOfANewDialog();
    ASSERT_NE (printers, nullptr);
    EXPECT_EQ (printers->getText(), TRANS ("PrintDestinationReceipt") + " " + device);
    printers->setSelectedItemIndex (1, juce::sendNotificationSync);
    cancel();
    printers = printersOfANewDialog();
    ASSERT_NE (printers, nullptr);
    EXPECT_EQ (printers->getText(), TRANS ("PrintDestinationDefault")) << "chosen with the receipt printer in place";
    cancel();
}
