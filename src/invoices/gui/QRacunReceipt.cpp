// The quick receipt on the receipt printer: 42 characters a line in CP1250, the title bold, the
// item and VAT tables as fixed columns, the fiscal marks with the QR code as a bit image. The
// totals are the window's own texts, so the receipt says what the window shows; nothing of the
// document changes by printing it (not even its copy counter).
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "core/VindorLanguage.h"
#include "db/SQLtoXml.h"
#include "fiscal/QRString.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/FiscalSteps.h"
#include "invoices/RacunNumbering.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/QRacun.h"
#include "invoices/gui/VatRecapitulation.h"
#include "partners/OwnCompany.h"
#include "partners/PaymentReference.h"
#include "partners/StrankaTaxNumber.h"
#include "print/VindorPrintSettings.h"
#include "print/myPOS.h"

namespace
{
// Characters in one printed line. The separator, the total lines and both tables take their width
// from here, while the column widths below are written out and must be adapted by hand.
constexpr int kWidth = 42;
constexpr int kInvoice = 0, kQuotation = 1, kCounterDocument = 2;
constexpr int kIssued = 30;
constexpr int kHomeCountry = 185;
constexpr int kTransfer = 5, kEInvoice = 6;

// Each entry gives name, width and alignment. The first four widths add up to 39 and so do the
// last four, which leaves 3 of the 42 characters for the gaps between four columns.
const juce::StringArray& itemColumns()
{
    static const juce::StringArray columns { "Ident:5:L", "Naziv:27:L", "EM:3:L", "DDV:4:R",
                                             "Kolicina:8:R", "Cena:8:R", "R:4:C", "Vrednost:19:R" };
    return columns;
}

// Here the widths add up to 40, leaving 2 characters for the gaps between three columns.
const juce::StringArray& vatColumns()
{
    static const juce::StringArray columns { "Stopnja:10:L", "Osnova:10:R", "Znesek:20:R" };
    return columns;
}

juce::String separatorLine()
{
    return juce::String::repeatedString ("-", kWidth) + "\n";
}

/** The label, then the value ending at the last column; a value that does not fit is not cut. */
juce::String totalLine (const juce::String& label, const juce::String& value)
{
    // The value is padded to what the label leaves free: a label of 5 characters leaves 37, so
    // "12.50" gets 32 spaces before it and ends at column 42.
    return label + value.paddedLeft (' ', kWidth - label.length()) + "\n";
}

juce::String receiptDate (const juce::String& text)
{
    DateTime d;
    d = text;
    // The pattern itself goes through the translation, so the language set for the print also
    // decides how the date is written.
    return d.time.formatted (TRANS ("%Y-%m-%d"));
}

juce::String setting (const char* key)
{
    auto* props = getUserSettings();
    // Without user settings the answer is an empty text, the same as for a key that is not set,
    // and the notes then print nothing.
    return props != nullptr ? props->getValue (key, {}) : juce::String();
}

juce::String kindText (int tip)
{
    // Joins the issued and the received kinds and adds the transfer note as 6, so one lookup by
    // tip serves all of them.
    auto kinds = makeRacunTipChoices();
    const auto received = makePRacunTipChoices();
    for (int i = 0; i < received.size(); ++i)
        kinds.add (received.texts[i], received.codes[i]);
    kinds.add (TRANS ("Prenosnica"), 6);
    return kinds.getText (tip);
}

/** Collects the receipt for one stream; with none it only reads what a receipt reads. */
struct Receipt
{
    // May be null; both writers test it, so the receipt code can call them without a check of its
    // own.
    myPOS* pos;
    void text (const juce::String& t) const
    {
        if (pos != nullptr)
            pos->writeText (t);
    }
    void bold (const juce::String& t) const
    {
        if (pos != nullptr)
            pos->writeBoldText (t);
    }
};
} // namespace

// Writes the parts from top to bottom straight into the stream, so the order of the statements is
// the order on the paper. It answers 1 even without a stream; the caller adds the answers up to
// learn how many copies were written.
int QRacun::printReportPOS (myPOS* pos)
{
    vindoro::vlog ("QRacun::printReportPOS", "tukaj");
    const Receipt out { pos };
    const auto& company = getPodjetje();
    // Used twice below, in the place and date line and in the signed note; a company without a
    // town gets the translated placeholder in both.
    const auto place = company.naselje.isNotEmpty() ? company.naselje : TRANS ("Print_Racun_Kraj_manjka");

    out.text (company.ime + "\n");
    // The optional lines are added only when filled, so a missing entry leaves no blank line in
    // the address.
    juce::String address = company.naslov + "\n";
    if (company.posta.isNotEmpty())
        address << company.posta << "\n";
    if (company.DrzavaDolgo.isNotEmpty())
        address << company.DrzavaDolgo << "\n";
    if (company.email.isNotEmpty())
        address << TRANS ("stranka_email") << ": " << company.email << "\n";
    if (company.web.isNotEmpty())
        address << TRANS ("stranka_web") << ": " << company.web << "\n";
    out.text (address);
    if (const auto taxNumber = getStrankaTaxNumber (company); taxNumber.isNotEmpty())
        out.text ((company.tipdavka ? TRANS ("Stranka_Vat") : TRANS ("Stranka_davcna")) + ": " + taxNumber + "\n");
    if (company.maticna.isNotEmpty())
        out.text (TRANS ("stranka_maticna") + ": " + company.maticna + "\n");
    out.text ("\n");

    out.text (TRANS ("Kupec") + ":\n" + kupecValue.toString() + "\n\n");

    out.bold (makeRacunOznaka (racun, false) + racun.oznaka + "\n");
    // An issued invoice prints its copy number from 1 up, and an empty line while the count is 0.
    // Drafts and other kinds print neither.
    if (racun.tip == kInvoice && racun.status >= kIssued)
        out.text (racun.kopija >= 1 ? TRANS ("Print_Racun_kopija") + juce::String (racun.kopija) + "\n" : juce::String ("\n"));
    // The cast gives null when the field is absent or of another type; the due date and the
    // payment method are then both left out.
    auto* methods = dynamic_cast<NacinPlacila*> (nacinplacilaComp);
    if (racun.tip != kQuotation)
    {
        out.text (TRANS ("Receive date") + ": " + receiptDate (racun.datumopravila) + "\n");
        // The due date is printed only on an invoice whose nacinplacilafurs is not set; a
        // quotation skips the receive date as well.
        if (racun.tip == kInvoice && methods != nullptr && ! racun.nacinplacilafurs)
            out.text (TRANS ("Due date") + ": " + receiptDate (racun.datumvalute) + "\n");
    }
    out.text (TRANS ("Print_Racun_Kraj") + place + ", " + receiptDate (racun.datum) + "\n");
    if (methods != nullptr)
        out.text (TRANS ("Nacin placila") + ": " + TRANS (methods->getText (racun.nacinplacila)) + "\n");
    out.text ("\n");

    if (postavke != nullptr)
        out.text (postavke->printTablePOS (kWidth, itemColumns()));

    juce::String totals = separatorLine();
    // A discount above zero replaces the two plain total lines with three: the discount, then the
    // total and the VAT after it. The amount to pay follows in either case.
    if (parseDecimal2 (discountValue.toString()) > 0.0)
        totals << totalLine (TRANS ("Discount"), discountValue.toString())
               << totalLine (TRANS ("Total WD"), vsotaPopustText.toString())
               << totalLine (TRANS ("Vat WD"), ddvPopustText.toString());
    else
        totals << totalLine (TRANS ("Total"), totalValue.toString()) << totalLine (TRANS ("Vat"), vatValue.toString());
    totals << totalLine (TRANS ("Print_Racun_topay"), finalValue.toString()) << separatorLine();
    out.text (totals);

    // The recapitulation is read from the database by the receipt's id, unlike the totals above,
    // which are the window's texts. With no rows the table is left out altogether.
    if (auto table = vindoro::makeVatRecapitulation ("WHERE p.racun=" + juce::String (racun.id));
        table != nullptr && table->getNumRows() > 0)
        out.text (table->printTablePOS (kWidth, vatColumns()) + "\n");

    // The payment reference is printed only for the two methods named here, and only on an
    // invoice.
    if (racun.tip == kInvoice && (racun.nacinplacila == kTransfer || racun.nacinplacila == kEInvoice))
        out.text (TRANS ("Print_Racun_sklic") + formatReferenceForPrint (racun.sklic) + "\n");

    // A counter document is a fiscal receipt as the invoice is, and names the invoice it cancels.
    if ((racun.tip == kInvoice || racun.tip == kCounterDocument) && racun.nacinplacilafurs)
    {
        SQLtoXml q;
        const auto marks = printedFiscalMarks (q, racun.id);
        if (marks.cancelsLabel.isNotEmpty())
        {
            out.text (TRANS ("Print_Racun_stornira") + marks.cancelsLabel + "\n");
            if (marks.cancelsIssued.isNotEmpty())
                out.text (TRANS ("Print_Racun_stornira_izdan") + marks.cancelsIssued + "\n");
        }
        // The ZOI decides for the whole group: without it the time of issue, the EOR and the QR
        // code are all left out.
        if (marks.zoi.isNotEmpty())
        {
            if (marks.issued.isNotEmpty())
                out.text (TRANS ("Print_Racun_cas_izdaje") + marks.issued + "\n");
            out.text (TRANS ("Print_Racun_ZOI") + marks.zoi + "\n");
            out.text (TRANS ("Print_Racun_EOR") + marks.eor + "\n");
            // The code is built even when there is no stream; only the printing of the image needs
            // one.
            const auto modules = vindoro::createQRString (marks.qr);
            // A code the encoder refused is left out rather than printed as an empty image.
            if (pos != nullptr && modules.isNotEmpty())
                pos->printQR (modules);
        }
        out.text ("\n");
    }

    if (const auto notes = besediloValue.toString(); notes.isNotEmpty())
        out.text ("\n" + notes + "\n");
    const auto user = setting ("uporabnikdolgoime");
    if (racun.tip == kInvoice)
    {
        // A buyer from an EU country counts as domestic here, so the foreign note and its
        // signature setting apply only to buyers outside both groups.
        const bool domestic = kupec.drzava == kHomeCountry || kupec.DrzavaEU;
        if (const auto note = setting (domestic ? "b_opomba_domaci" : "b_opomba_tuji"); note.isNotEmpty())
            out.text ("\n" + note + "\n");
        auto* props = getUserSettings();
        // The signed line carries today's date, not the receipt's, so a later reprint shows the
        // day of printing.
        if (props != nullptr && props->getBoolValue (domestic ? "b_opomba_domaci_podpis" : "b_opomba_tuji_podpis", false))
            out.text ("\n" + user + ", " + place + ", " + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d")) + "\n");
        if (const auto fixed = setting ("b_fiksna_opomba"); fixed.isNotEmpty())
            out.text ("\n" + fixed + "\n");
    }
    out.text ("\n" + kindText (racun.tip) + TRANS ("Print_Racun_issued_by") + " " + user + "\n\n");
    return 1;
}

// Checks the settings and the destination, opens the stream, switches the language, writes the
// copies, saves once and restores the language. The outcome is judged only after that, so a failed
// print leaves the program in its own language too.
bool QRacun::printAction (VindorPrintSettings* settings)
{
    const char* method = "QRacun::printAction";
    if (settings == nullptr)
    {
        setErrorMessage (TRANS ("Printer not OK!"));
        return false;
    }
    // The count is held between 0 and kMaxCopies, so -1 becomes 0. A missing count is 0 as well,
    // which writes nothing and ends in the general print error.
    const int copies = settings->contains ("ncopies")
                           ? juce::jlimit (0, VindorPrintSettings::kMaxCopies, (int) settings->getValue ("ncopies").getValue())
                           : 0;
    const int language = settings->contains ("lang") ? (int) settings->getValue ("lang").getValue() : 0;
    // A page printer chosen in the dialog prints the receipt's A4 page there.
    if (settings->contains ("printer") && settings->getVar ("printer").toString() != myPOS::kReceiptDestination)
        return Racun::printAction (settings);
    setDoneFlag (false);

    // Where the receipt goes is known before anything is written: none set up is said at once.
    const bool preview = (bool) settings->getVar ("preview");
    const auto printer = myPOS::receiptPrinter();
    // A preview goes to a file, so it is allowed with no receipt printer set up.
    if (! preview && printer.device.isEmpty())
    {
        vindoro::vlog (method, "ERROR: blagajniski tiskalnik ni nastavljen");
        setErrorMessage (TRANS ("ReceiptPrinter_NotSet"));
        return false;
    }

    std::unique_ptr<myPOS> pos (myPOS::initPOS (*settings));
    // This return comes before the language is switched, so there is nothing to restore.
    if (pos == nullptr)
    {
        setErrorMessage (TRANS ("Printer not OK!"));
        return false;
    }

    auto* languages = getLanguage();
    const bool switchLanguage = language > 0 && languages != nullptr;
    // Remembered before the switch, because setLanguage below is given this value to go back to.
    const int configured = languages != nullptr ? languages->current : 0;
    if (switchLanguage)
        languages->setLanguage (language);

    int written = 0;
    bool delivered = false;
    // With no copies the stream is never saved and delivered stays false, so the call cannot
    // answer true.
    if (copies >= 1)
    {
        // The copies go one after another into the same stream and leave with a single save: three
        // copies make written 3, but there is one delivery for all of them.
        for (int copy = 0; copy < copies; ++copy)
            written += printReportPOS (pos.get());
        // A receipt that never reached the printer or its file is not printed, whatever was written.
        delivered = pos->save ({});
    }
    pos.reset();
    // Every path that switched the language must pass here; a return added between the switch and
    // this line would leave the program in the receipt's language.
    if (switchLanguage)
        languages->setLanguage (configured);
    vindoro::vlog (method, "koncal printanje racuna");

    if (written > 0 && delivered)
        return true;
    // Only a real print that was written but not delivered names the device. A failed preview, or
    // a run with no copies, falls through to the general message.
    if (written > 0 && ! preview)
    {
        setErrorMessage (TRANS ("ReceiptPrinter_Failed").replace ("%s", printer.device));
        return false;
    }
    setErrorMessage (TRANS ("Print_Error_01"));
    return false;
}
