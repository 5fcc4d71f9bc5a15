// The document window's printing: the invoice page and the delivery note page, laid out block by
// block over as many A4 pages as they need; the print dialog and the job that prints the copies;
// what the window remembers when it closes, and its title.
//
// Both pages walk numbered blocks in page order. `checkpoint` is the number of the next block
// still to be placed, so a page that ends because a block did not fit starts again from the top
// and passes over everything placed already. The counting pass (no output) and the drawing pass
// read the same data, so they lay out the same pages.
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "core/VindorLanguage.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "fiscal/gui/QRPlot.h"
#include "frame/MessageBoxes.h"
#include "frame/myPS.h"
#include "invoices/DocumentSaving.h"
#include "invoices/FiscalSteps.h"
#include "invoices/RacunNumbering.h"
#include "invoices/gui/DocumentPageLoop.h"
#include "invoices/gui/NacinDostave.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "invoices/gui/RacunStatus.h"
#include "invoices/gui/VatRecapitulation.h"
#include "partners/OwnCompany.h"
#include "partners/PaymentReference.h"
#include "print/VindorPrintSettings.h"
#include "widgets/PrintDialog.h"

using namespace vindoro::pages;

namespace
{
constexpr int kPrintDialogCode = 124;
constexpr int kInvoice = 0, kQuotation = 1, kCounterDocument = 2;
constexpr int kIssued = 30;
constexpr int kHomeCountry = 185;
constexpr int kTransfer = 5, kEInvoice = 6;
// The item list's price, discount, VAT and value columns, which a delivery note leaves out.
constexpr int kPriceColumns[] = { 12, 13, 14, 15 };

// The printed name of a document kind. The lists of all kinds live with the invoice lists, above
// this window; the names are the same keys.
juce::String kindName (int tip)
{
    switch (tip)
    {
        case 0: return TRANS ("Invoice");
        case 1: return TRANS ("Quotation");
        case 2: return TRANS ("OtherInvoice");
        case 6: return TRANS ("Prenosnica");
        case 10: return TRANS ("Invoice2");
        case 12: return TRANS ("OtherInvoice2");
        default: return {};
    }
}

// The delivery note prints the item list without these columns; they come back whatever happens.
class PriceColumnsHidden
{
public:
    explicit PriceColumnsHidden (PregledBazePostavka* l) : list (l) {}
    ~PriceColumnsHidden() { show (true); }
    void show (bool visible)
    {
        if (list == nullptr)
            return;
        auto& header = list->getTable().getHeader();
        for (int id : kPriceColumns)
            if (header.getIndexOfColumnId (id, false) >= 0)
                header.setColumnVisible (id, visible);
    }

private:
    PregledBazePostavka* list;
};
// The invoice page's blocks, in page order, over one page loop. What they read of the document is
// taken once when the layout starts, so the counting pass and the drawing pass see the same.
class InvoicePageBlocks
{
public:
    InvoicePageBlocks (Racun& document, PageLoop& loop, juce::Rectangle<int> page, myPrint& p, VindorPrintSettings& s,
                       myPrint* out, int pages)
        : doc (document), l (loop), pageArea (page), printer (p), settings (s), output (out), totalPages (pages),
          border (loop.border), notesHeight (settingOr (s, "fontsizenotes", 10)),
          issuedInvoice (document.racun.tip == kInvoice && document.racun.status >= kIssued)
    {
        takeFiscalMarks();
        domestic = doc.kupec.drzava == kHomeCountry || doc.kupec.DrzavaEU;
    }

    /** The blocks of the page the loop is on: header and parties on every page, title and details
        on the first, then the item table and, once it has ended, the closing blocks. */
    PageLoop::Step blocksOfPage()
    {
        l.footer (doc.getFooterText (l.page + 1, totalPages, true));
        VINDORO_STEP (header());
        VINDORO_STEP (parties());
        if (l.page == 0)
        {
            VINDORO_STEP (title());
            VINDORO_STEP (details());
        }
        l.setFont (10.0f, l.font.isBold());
        VINDORO_STEP (l.itemTable (doc.postavke, settings));
        VINDORO_STEP (closing.totals (3588, doc));
        VINDORO_STEP (closing.recap (3603, doc.racun.id, 10.0f, settings));
        VINDORO_STEP (paymentReference());
        VINDORO_STEP (fiscalCodes());
        VINDORO_STEP (qrCode());
        VINDORO_STEP (notes());
        return issuedBy();
    }

private:
    // The fiscal marks of the document's latest message, none without a protective code; a
    // counter document is a fiscal receipt as the invoice is, and names the invoice it cancels.
    void takeFiscalMarks()
    {
        const auto& racun = doc.racun;
        if ((racun.tip != kInvoice && racun.tip != kCounterDocument) || ! racun.nacinplacilafurs || racun.id <= 0)
            return;
        SQLtoXml q;
        fiscal = printedFiscalMarks (q, racun.id);
    }

    PageLoop::Step header()
    {
        if (! l.due (3357))
            return PageLoop::Step::next;
        return l.placeHelper (3357, [this] (juce::Rectangle<int>& a) { return printer.printHeader (output, l.font, a, &printer); },
                              false);
    }

    PageLoop::Step parties()
    {
        return partiesStep (l, printer, pageArea, 3368, TRANS ("Kupec"), doc.kupecValue.toString(), TRANS ("Prejemnik"),
                            doc.prejemnikValue.toString());
    }

    PageLoop::Step title() { return l.title (3436, makeRacunOznaka (doc.racun, false) + doc.racun.oznaka, 15 * border); }

    /** Three columns: the copy and the dates, the delivery and order, the payment and reference. */
    PageLoop::Step details()
    {
        const auto& racun = doc.racun;
        l.startBlock();
        l.setFont (10.0f, false);
        const int y0 = l.area.getY() + 2 * border;
        const int w = l.area.getWidth() / 3;
        auto line = [&] (float x, const juce::String& text, bool advance)
        {
            l.run (text, x, (float) w, 1, juce::Justification::topLeft);
            if (advance)
                l.advance();
        };
        float x = (float) l.area.getX();
        l.y = y0;
        if (issuedInvoice)
            line (x, racun.kopija > 0 ? TRANS ("Print_Racun_kopija") + juce::String (racun.kopija) : juce::String(), true);
        if (racun.tip != kQuotation)
        {
            line (x, TRANS ("Receive date") + ": " + printedDate (racun.datumopravila), true);
            line (x, TRANS ("Due date") + ": " + printedDate (racun.datumvalute), true);
        }
        l.run (TRANS ("Print_Racun_Kraj") + ownPlace() + ", " + printedDate (racun.datum), x, (float) (2 * w), 2,
               juce::Justification::topLeft);

        x = (float) (l.area.getX() + w + 3 * border);
        l.y = y0;
        if (issuedInvoice)
            line (x, TRANS ("Delivery nr.") + ": " + doc.dobavnicaValue.toString(), true);
        if (doc.narocilnicaValue.toString().isNotEmpty())
            line (x, TRANS ("Order nr.") + ": " + doc.narocilnicaValue.toString(), true);
        if (auto* methods = dynamic_cast<NacinDostave*> (doc.nacindostaveComp))
            line (x, TRANS ("Nacin dostave") + ": " + TRANS (methods->getText (racun.nacindostave)), false);

        x += (float) (w + 3 * border);
        l.y = y0;
        if (auto* methods = dynamic_cast<NacinPlacila*> (doc.nacinplacilaComp))
            line (x, TRANS ("Nacin placila") + ": " + TRANS (methods->getText (racun.nacinplacila)), true);
        if (issuedInvoice)
            line (x, TRANS ("Print_Racun_Details_Sklic") + ": " + formatReferenceForPrint (racun.sklic), true);

        l.logBlock (3505);
        if (! l.due (3505))
            return PageLoop::Step::next;
        const auto step = l.place (3505, 2 * border);
        if (step == PageLoop::Step::next)
            l.area.removeFromTop (juce::jmin (2 * border, l.area.getHeight()));
        return step;
    }

    /** The reference to pay by, on an invoice paid by transfer or e-invoice. */
    PageLoop::Step paymentReference()
    {
        const auto& racun = doc.racun;
        if (racun.tip != kInvoice || (racun.nacinplacila != kTransfer && racun.nacinplacila != kEInvoice))
            return PageLoop::Step::next;
        l.startBlock();
        l.y = l.area.getY() + 10 * border;
        l.setFont (12.0f, false);
        l.run (TRANS ("Print_Racun_sklic") + formatReferenceForPrint (racun.sklic), (float) (l.area.getX() + border),
               (float) (l.area.getWidth() - 2 * border), 1, juce::Justification::topLeft);
        l.advance();
        l.logBlock (3627);
        return l.due (3627) ? l.place (3627, 10 * border) : PageLoop::Step::next;
    }

    PageLoop::Step fiscalCodes()
    {
        if (fiscal.zoi.isEmpty() && fiscal.cancelsLabel.isEmpty())
            return PageLoop::Step::next;
        l.startBlock();
        l.y = l.area.getY() + border;
        l.setFont (12.0f, false);
        const auto x = (float) (l.area.getX() + border);
        const auto w = (float) (l.area.getWidth() - 2 * border);
        if (fiscal.cancelsLabel.isNotEmpty())
        {
            auto cancels = TRANS ("Print_Racun_stornira") + fiscal.cancelsLabel;
            if (fiscal.cancelsIssued.isNotEmpty())
                cancels << ", " << TRANS ("Print_Racun_stornira_izdan") << fiscal.cancelsIssued;
            l.run (cancels, x, w, 1, juce::Justification::topLeft);
            l.advance();
        }
        if (fiscal.zoi.isNotEmpty())
        {
            if (fiscal.issued.isNotEmpty())
            {
                l.run (TRANS ("Print_Racun_cas_izdaje") + fiscal.issued, x, w, 1, juce::Justification::topLeft);
                l.advance();
            }
            l.run (TRANS ("Print_Racun_ZOI") + fiscal.zoi, x, w, 1, juce::Justification::topLeft);
            l.advance();
            l.run (TRANS ("Print_Racun_EOR") + fiscal.eor, x, w, 1, juce::Justification::topLeft);
            l.advance();
        }
        l.logBlock (3662);
        return l.due (3662) ? l.place (3662, border) : PageLoop::Step::next;
    }

    /** The QR code in a square a tenth of the page high, at the left. */
    PageLoop::Step qrCode()
    {
        if (fiscal.zoi.isEmpty())
            return PageLoop::Step::next;
        l.logBlock (3670);
        if (! l.due (3670))
            return PageLoop::Step::next;
        const double side = pageArea.getHeight() * 0.1;
        if (side > l.area.getHeight() && ! l.fresh)
        {
            l.log (juce::String::formatted ("preveliko za stran %d", l.page));
            return PageLoop::Step::endPage;
        }
        l.checkpoint = 3671;
        auto strip = l.area.removeFromTop (juce::jmin ((int) side, l.area.getHeight()));
        auto square = strip.removeFromLeft ((int) side);
        square = square.reduced ((int) (square.getHeight() * 0.165));
        if (auto drawing = vindoro::createQRplot (fiscal.qr); drawing != nullptr && output != nullptr)
            output->drawDrawable (drawing.get(), square.toFloat());
        if (output != nullptr)
            output->setFill (juce::FillType (juce::Colour (0, 0, 0)));
        l.fresh = false;
        return PageLoop::Step::next;
    }

    /** The document's own notes, then on an invoice the configured note for a domestic or a
        foreign buyer, the signature line and the fixed note. */
    PageLoop::Step notes()
    {
        if (const auto text = doc.besediloValue.toString(); text.isNotEmpty())
            VINDORO_STEP (note (3700, text, 20 * border, border, 100, true));
        if (doc.racun.tip != kInvoice)
            return PageLoop::Step::next;
        if (const auto text = userText (domestic ? "b_opomba_domaci" : "b_opomba_tuji"); text.isNotEmpty())
            VINDORO_STEP (note (3727, text, 5 * border, border, 100, true));
        auto* props = getUserSettings();
        if (props != nullptr && props->getBoolValue (domestic ? "b_opomba_domaci_podpis" : "b_opomba_tuji_podpis", false))
            VINDORO_STEP (note (3765,
                                userText ("uporabnikdolgoime") + ", " + ownPlace() + ", "
                                    + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d")),
                                5 * border, 10 * border, 2, false));
        if (const auto text = userText ("b_fiksna_opomba"); text.isNotEmpty())
            VINDORO_STEP (note (3784, text, 5 * border, border, 100, true));
        return PageLoop::Step::next;
    }

    // A note run of up to 100 lines (or `lines`) in the notes font.
    PageLoop::Step note (int number, const juce::String& text, int offset, int inset, int lines, bool plain)
    {
        l.startBlock();
        l.y = l.area.getY() + offset;
        l.setFont ((float) notesHeight, plain ? false : l.font.isBold());
        l.run (text, (float) (l.area.getX() + inset), (float) (l.area.getWidth() - 2 * inset), lines,
               juce::Justification::topLeft);
        l.advance();
        l.logBlock (number);
        return l.due (number) ? l.place (number, offset) : PageLoop::Step::next;
    }

    /** The last block: who issued the document, which ends the call once placed. */
    PageLoop::Step issuedBy()
    {
        if (! l.due (3794))
            return PageLoop::Step::finish;
        const auto text = kindName (doc.racun.tip) + TRANS ("Print_Racun_issued_by");
        return l.placeHelper (3794, [&] (juce::Rectangle<int>& a) { return printer.printUporabnik (output, l.font, a, &printer, text); },
                              true);
    }

    Racun& doc;
    PageLoop& l;
    juce::Rectangle<int> pageArea;
    myPrint& printer;
    VindorPrintSettings& settings;
    myPrint* output;
    const int totalPages;
    const int border;
    const int notesHeight;
    const bool issuedInvoice;
    PrintedFiscalMarks fiscal;
    bool domestic = false;
    TotalsAndRecap closing { l, pageArea };
};
} // namespace

juce::String Racun::getFooterText (int page, int pages, bool withContacts)
{
    return myPrint::getFooterText (page, pages, withContacts);
}

//==============================================================================
int Racun::printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                        int totalPages)
{
    PageLoop l ("Racun::printReport", pageArea, printer, output, 3320);
    l.border = settingOr (settings, "border", 2);
    l.space = settingOr (settings, "space", 2);
    InvoicePageBlocks blocks (*this, l, pageArea, printer, settings, output, totalPages);
    return l.runPages ([&blocks] { return blocks.blocksOfPage(); });
}

//==============================================================================
int Racun::printDobavnica (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                           int totalPages)
{
    // The delivery note keeps fixed margins whatever the print settings say.
    PageLoop l ("Racun::printDobavnica", pageArea, printer, output, 3820);
    l.border = 2;
    l.space = 2;
    PriceColumnsHidden priceColumns (postavke);

    auto footer = [&] { l.footer (getFooterText (l.page + 1, totalPages, false)); };

    auto partiesBlock = [&]
    { return partiesStep (l, printer, pageArea, 3869, TRANS ("Kupec"), kupecValue.toString(), TRANS ("Prejemnik"),
                            prejemnikValue.toString()); };

    auto detailsBlock = [&]() -> PageLoop::Step
    {
        l.startBlock();
        l.setFont (10.0f, false);
        const int y0 = l.area.getY() + 4;
        const int w = l.area.getWidth() / 3;
        float x = (float) l.area.getX();
        l.y = y0;
        l.run (TRANS ("Receive date") + ": " + printedDate (racun.datumopravila), x, (float) w, 1, juce::Justification::topLeft);
        x += (float) (w + 6);
        l.y = y0;
        if (narocilnicaValue.toString().isNotEmpty())
        {
            l.run (TRANS ("Order nr.") + ": " + narocilnicaValue.toString(), x, (float) w, 1, juce::Justification::topLeft);
            l.advance();
        }
        if (auto* methods = dynamic_cast<NacinDostave*> (nacindostaveComp))
            l.run (TRANS ("Nacin dostave") + ": " + TRANS (methods->getText (racun.nacindostave)), x, (float) w, 1,
                   juce::Justification::topLeft);
        x += (float) (w + 6);
        l.y = y0;
        l.run (TRANS ("Print_Racun_Kraj") + ownPlace() + ", " + printedDate (racun.datum), x, (float) w, 2,
               juce::Justification::topLeft);
        l.advance();
        l.logBlock (3974);
        if (! l.due (3974))
            return PageLoop::Step::next;
        const auto step = l.place (3974, 4);
        if (step == PageLoop::Step::next)
            l.area.removeFromTop (juce::jmin (4, l.area.getHeight()));
        return step;
    };

    return l.runPages ([&]() -> PageLoop::Step
    {
        footer();
        if (l.due (3858))
            VINDORO_STEP (l.placeHelper (3858, [&] (juce::Rectangle<int>& a) { return printer.printHeader (output, l.font, a, &printer); },
                                         false));
        VINDORO_STEP (partiesBlock());
        if (l.page == 0)
        {
            if (l.due (3927))
                VINDORO_STEP (l.placeHelper (3927, [&] (juce::Rectangle<int>& a)
                                             { return printer.printTitle (output, l.font, a, &printer, makeDobavnicaOznaka (racun)); },
                                             false));
            VINDORO_STEP (detailsBlock());
        }
        priceColumns.show (false);
        l.setFont (12.0f, l.font.isBold());
        const auto table = l.itemTable (postavke, settings);
        priceColumns.show (true);
        VINDORO_STEP (table);
        if (! l.due (4024))
            return PageLoop::Step::finish;
        return l.placeHelper (4024, [&] (juce::Rectangle<int>& a)
                              {
                                  return printer.printUporabnikSignature (output, l.font, a, &printer,
                                                                          TRANS ("Print_Dobavnica_issued_by"),
                                                                          TRANS ("Print_Dobavnica_received_by"));
                              },
                              true);
    });
}

#undef VINDORO_STEP

//==============================================================================
bool Racun::printAction()
{
    const int flags = racun.tip == kInvoice ? 95 : racun.tip == kQuotation ? 79 : 15;
    openDocumentPrintDialog (flags, "PrintDialogRacun:tip" + juce::String (racun.tip));
    return true;
}

void Racun::openDocumentPrintDialog (int flags, const juce::String& settingsPrefix)
{
    const int index = buttonCodes.indexOf (kPrintDialogCode);
    if (index < 0)
    {
        vindoro::vlog ("Racun::printAction", "FATAL ERROR: AT_Print index -1");
        return;
    }
    auto* window = openPrintDialog (*this, this, flags, settingsPrefix);
    if (auto* dialog = getPrintDialog (*this); window != nullptr && dialog != nullptr)
    {
        const auto name = makeRacunOznaka (racun, false).substring (0, 2) + racun.oznaka;
        dialog->getSettings().setValue ("title", name);
        dialog->getSettings().setValue ("printname", name);
    }
    buttonWindows.set (index, KWindowRef (window));
}

bool Racun::printAction (VindorPrintSettings* settings)
{
    const char* method = "Racun::printAction";
    if (settings == nullptr)
    {
        setErrorMessage (TRANS ("Printer not OK!"));
        return false;
    }
    const auto number = [settings] (const char* key)
    { return settings->contains (key) ? juce::jlimit (0, VindorPrintSettings::kMaxCopies, (int) settings->getValue (key).getValue()) : 0; };
    const int copies = number ("ncopies");
    const int deliveryNotes = number ("dobavnica");
    const int language = settings->contains ("lang") ? (int) settings->getValue ("lang").getValue() : 0;
    const bool preview = settings->contains ("preview") && (bool) settings->getValue ("preview").getValue();

    auto* languages = getLanguage();
    const bool switchLanguage = language > 0 && languages != nullptr;
    const int configured = languages != nullptr ? languages->current : 0;
    if (switchLanguage)
        languages->setLanguage (language);
    const auto restoreLanguage = [&]
    {
        if (switchLanguage)
            languages->setLanguage (configured);
    };

    setDoneFlag (false);
    std::unique_ptr<myPS> job (myPS::initPS (*settings));
    if (job == nullptr)
    {
        restoreLanguage();
        setErrorMessage (TRANS ("Printer not OK!"));
        return false;
    }

    // Another window may have printed this invoice since it was loaded: count on from the stored number.
    const bool counted = racun.tip == kInvoice && racun.status >= kIssued && ! preview && racun.id > 0;
    if (racun.id > 0)
    {
        SQLtoXml q;
        const auto stored = q.sqlQueryStringNoLog ("SELECT kopija FROM racun WHERE id=" + juce::String (racun.id));
        if (stored.isNotEmpty())
            racun.kopija = stored.getIntValue();
    }
    const int firstCopy = racun.kopija;

    const auto area = job->getPageArea (true);
    const int documentPages = printReport (area, *job, *settings, nullptr, -1);
    const int notePages = racun.tip == kInvoice ? printDobavnica (area, *job, *settings, nullptr, -1) : 0;
    if (deliveryNotes * notePages + copies * documentPages > 0)
        job->setNumberOfPages (deliveryNotes * notePages + copies * documentPages);

    int printed = 0;
    int countedCopies = 0;
    if (documentPages > 0)
        for (int copy = 0; copy < copies; ++copy)
        {
            if (copy > 0)
                job->newPage (printed);
            // Each copy shows its own number; the stored count follows only a delivered job.
            racun.kopija = firstCopy + countedCopies;
            const int pages = printReport (area, *job, *settings, job.get(), documentPages);
            if (pages > 0 && counted)
                ++countedCopies;
            printed += pages;
        }
    racun.kopija = firstCopy;
    if (notePages > 0)
        for (int note = 0; note < deliveryNotes; ++note)
        {
            if (printed > 0)
                job->newPage (printed);
            printed += printDobavnica (area, *job, *settings, job.get(), notePages);
        }

    const bool delivered = job->save ({});
    job.reset();
    restoreLanguage();
    setDoneFlag (false);
    vindoro::vlog (method, "koncal printanje racuna");

    if (printed > 0 && delivered)
    {
        if (countedCopies > 0)
        {
            int counted = 0;
            juce::String error;
            // The count is written on the side of the print: its failure is told below, and a
            // reason the disk gives is said there and goes with this scope.
            DbTransaction::UntoldWrites untold;
            if (countPrintedCopies (racun.id, countedCopies, counted, error))
            {
                racun.kopija = counted;
                vindoro::vlog (method, juce::String::formatted ("kopija racuna %d povecana na %d", racun.id, racun.kopija));
            }
            else
            {
                // The paper is out whatever the disk did; the dialog closes, and the person learns
                // that the next print will carry these copy numbers again.
                vindoro::vlog (method, "ERROR: kopija racuna " + juce::String (racun.id) + " ni zapisana: " + error);
                showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), TRANS (kCopiesNotCounted), this);
            }
        }
        return true;
    }
    setErrorMessage (TRANS ("Print_Error_01"));
    vindoro::vlog (method, "debug5");
    return false;
}

void Racun::prepareToClose()
{
    if (auto* props = getUserSettings())
    {
        props->setValue ("Racun:tip", racun.tip);
        props->setValue ("Racun:nacinplacila", racun.nacinplacila);
        props->setValue ("Racun:nacindostave", racun.nacindostave);
        props->setValue ("Racun:zaporedna", racun.zaporedna);
    }
}

void Racun::updateTitle()
{
    if (auto* window = dynamic_cast<juce::DocumentWindow*> (myWindow.get()))
    {
        // A document of the program's numbering not yet issued holds no number: the first one
        // issued takes it. A received document's label is the supplier's.
        const bool numberNotKept = racun.status < 20 && racun.tip >= 0 && racun.tip <= 2;
        const auto name = numberNotKept ? makeRacunOznaka (racun, false).upToLastOccurrenceOf (":", false, false) : racun.oznaka;
        auto* status = dynamic_cast<RacunStatus*> (statusComp);
        window->setName (status != nullptr ? name + " (" + status->getText (racun.status) + ")" : name);
    }
    refreshTitle = false;
}
