// The A4 pages of a document laid out on a recording print target: the two passes agree, long item
// tables continue over pages under their footers, the details block follows the kind and the
// status, the closing blocks follow the kind, the payment method and the fiscal marks, the
// delivery note leaves the prices out, and no block can keep the page loop going.
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/VatRecapitulation.h"
#include "partners/PaymentReference.h"
#include "print/VindorPrintSettings.h"
#include "support/RecordingPrintTarget.h"

using namespace invtest;

namespace
{
class InvoicePages : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        company.ime = "Vinska klet Kos";
        company.dolgoime = "Vinska klet Kos d.o.o.";
        company.email = "info@kos.si";
        settings.setDefaults ("test");
    }

    std::unique_ptr<Racun> open (int id)
    {
        auto w = std::make_unique<Racun> (id, 14);
        w->setSize (1100, 700);
        wtest::pump();
        return w;
    }

    /** A stored invoice of `lines` free lines with the buyer at home. */
    std::unique_ptr<Racun> invoice (int id, int lines, int tip = 0, int status = 40, const juce::String& extra = {},
                                    const juce::String& values = {})
    {
        storeDocument (id, tip, status, ",kupecracun,kupecdostava,nacinplacila,nacindostave" + extra,
                       ",40,44,5,1" + values);
        for (int i = 0; i < lines; ++i)
            storeLine (id, ("S" + juce::String (i + 1)).toRawUTF8(), kGeneralRate);
        return open (id);
    }

    /** The counting pass, then the drawing pass on `target` with its result; both page counts. */
    std::pair<int, int> print (Racun& w, vtest::RecordingPrintTarget& target, bool deliveryNote = false)
    {
        return printBothPasses (w, target, settings, deliveryNote);
    }

    static bool has (const vtest::RecordingPrintTarget& t, const juce::String& part) { return t.find (part) != nullptr; }

    /** The log lines of the blocks placed ("PRINTING"), as "page:block". */
    static juce::StringArray placed (const vtest::LogCapture& log)
    {
        juce::StringArray out;
        for (auto& line : log.lines())
            if (line.contains ("this_checkpoint:") && line.endsWith ("PRINTING"))
                out.add (line.fromFirstOccurrenceOf ("page:", false, false).upToFirstOccurrenceOf (" ", false, false) + ":"
                         + line.fromFirstOccurrenceOf ("this_checkpoint:", false, false).upToFirstOccurrenceOf (" ", false, false));
        return out;
    }

    VindorPrintSettings settings;
};
} // namespace

TEST_F (InvoicePages, BothPassesAgreeAndALongTableContinuesUnderItsFootersOnly)
{
    // One line fits one page with every closing block; 90 lines take three.
    const struct { int lines; int pages; } cases[] = { { 1, 1 }, { 90, 3 } };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lines);
        auto w = invoice (++id, c.lines);
        vtest::RecordingPrintTarget target;
        vtest::LogCapture log;
        const auto [counted, drawn] = print (*w, target);
        EXPECT_EQ (counted, c.pages);
        EXPECT_EQ (drawn, c.pages);
        EXPECT_EQ (target.newPages, c.pages - 1);

        for (int p = 0; p < c.pages; ++p)
            EXPECT_EQ (pagesOf (target, TRANS ("Print_PageNumber_footer") + " " + juce::String (p + 1) + "/" + juce::String (c.pages)),
                       juce::Array<int> { p });
        EXPECT_FALSE (has (target, "/-1"));
        // header, parties, title and details on the first page only
        juce::Array<int> headerPages;
        for (auto& t : target.texts)
            if (t.text == "Vinska klet Kos")
                headerPages.add (t.page);
        EXPECT_EQ (headerPages, juce::Array<int> { 0 });
        EXPECT_EQ (pagesOf (target, TRANS ("Kupec") + ":"), juce::Array<int> { 0 });
        EXPECT_EQ (pagesOf (target, "P1-B2-" + juce::String (id)).getFirst(), 0);
        EXPECT_EQ (pagesOf (target, TRANS ("Due date")), juce::Array<int> { 0 });
        // the closing blocks right after the last rows
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Racun_topay")), juce::Array<int> { c.pages - 1 });
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Racun_issued_by")), juce::Array<int> { c.pages - 1 });
        // every page after the first holds the footer and table rows only
        for (auto& t : target.texts)
            if (t.page > 0)
                EXPECT_TRUE (t.text.contains (TRANS ("Print_PageNumber_footer")) || t.page == c.pages - 1) << t.text;
        for (int p = 1; p < c.pages; ++p)
            EXPECT_TRUE (target.pathPages.contains (p));
    }
}

TEST_F (InvoicePages, TotalsThatFitWithARecapitulationThatDoesNotMoveItToTheNextPagesFreeArea)
{
    storeDocument (1, 0, 40, ",kupecracun,nacinplacila", ",40,5");
    for (int rate : { kGeneralRate, kReducedRate, 4 })
        storeLine (1, "S", rate);
    auto w = open (1);
    // Lower and lower pages until the totals stay and the recapitulation moves.
    bool seen = false;
    for (int height = 842; height >= 400 && ! seen; height -= 2)
    {
        vtest::RecordingPrintTarget target (595, height);
        vtest::LogCapture log;
        const auto [counted, drawn] = print (*w, target);
        ASSERT_EQ (counted, drawn) << height;
        const auto blocks = placed (log);
        const int totals = blocks.indexOf ("0:3588");
        // Placed blocks show as due once; a block due again on the next page did not fit.
        if (totals < 0 || blocks.contains ("1:3588") || ! blocks.contains ("0:3603") || ! blocks.contains ("1:3603"))
            continue;
        seen = true;
        // The next page starts with its footer and then the recapitulation's table at the top of
        // the free area, in the left part beside where the totals would stand.
        const float top = (float) target.getPageArea (true).getY() + 5 * 2;
        bool tableAtTop = false;
        for (int i = 0; i < target.pathPages.size(); ++i)
            if (target.pathPages[i] == 1 && target.pathBounds[i].getY() >= top - 1
                && target.pathBounds[i].getY() < top + 16 && target.pathBounds[i].getRight() < 595 * 0.6f + 40)
                tableAtTop = true;
        EXPECT_TRUE (tableAtTop) << height;
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Racun_topay")), juce::Array<int> { 0 });
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Racun_issued_by")), juce::Array<int> { 1 });
    }
    EXPECT_TRUE (seen);
}

TEST_F (InvoicePages, DetailsFollowKindStatusAndCopyCounter)
{
    const struct
    {
        int tip, status, kopija;
        bool dates, issuedLines;
        const char* copyText;
    } cases[] = {
        { 0, 40, 0, true, true, nullptr },   // issued, first copy: an empty copy line
        { 0, 40, 2, true, true, "2" },
        { 0, 30, 1, true, true, "1" },
        { 0, 20, 3, true, false, nullptr },  // not issued yet: no copy, delivery-note or reference line
        { 1, 40, 3, false, false, nullptr }, // a quotation: no dates either
        { 2, 40, 3, true, false, nullptr },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tip) + "/" + juce::String (c.status) + "/" + juce::String (c.kopija));
        auto w = invoice (++id, 1, c.tip, c.status, ",kopija,dobavnica,sklic", "," + juce::String (c.kopija) + ",'D-7','SI00 2023-7'");
        vtest::RecordingPrintTarget target;
        print (*w, target);
        EXPECT_EQ (has (target, TRANS ("Receive date") + ": "), c.dates);
        EXPECT_EQ (has (target, TRANS ("Due date") + ": 31.03.2023"), c.dates);
        EXPECT_EQ (has (target, TRANS ("Delivery nr.") + ": "), c.issuedLines);
        EXPECT_EQ (has (target, TRANS ("Print_Racun_Details_Sklic") + ": "), c.issuedLines);
        EXPECT_EQ (has (target, TRANS ("Print_Racun_kopija")), c.copyText != nullptr);
        if (c.copyText != nullptr)
            EXPECT_TRUE (has (target, TRANS ("Print_Racun_kopija") + c.copyText));
        EXPECT_TRUE (has (target, TRANS ("Nacin dostave") + ": " + TRANS ("ND_Posta")));
        EXPECT_TRUE (has (target, TRANS ("Nacin placila") + ": " + TRANS ("NP_TRR")));
        // the company has no place
        EXPECT_TRUE (has (target, TRANS ("Print_Racun_Kraj") + TRANS ("Print_Racun_Kraj_manjka") + ", 01.03.2023"));
    }
    company.naselje = "Ormoz";
    auto w = invoice (++id, 1);
    vtest::RecordingPrintTarget target;
    print (*w, target);
    EXPECT_TRUE (has (target, TRANS ("Print_Racun_Kraj") + "Ormoz, 01.03.2023"));
}

TEST_F (InvoicePages, BuyerStandsWhereTheSettingSaysAndALongTextShrinks)
{
    auto w = invoice (1, 1);
    expectPartySideFollowsSetting (*w, settings, TRANS ("Kupec"));

    // 14 points shrinking by tenths until a line fits, never below 10; at most five lines.
    const juce::String longName = "Zelo dolgo ime kupca, ki ga ne more ujeti nobena vrstica tega polja na listu A4";
    const struct { juce::String text; float low, high; } texts[] = {
        { "Kratko ime", 14.0f, 14.0f },
        { "Srednje dolgo ime kupca d.o.o., Ljubljana", 10.0f, 13.0f },
        { longName + longName, 10.0f, 11.4f },
    };
    for (const auto& t : texts)
    {
        w->kupecValue = t.text + "\nCesta 1\n2270 Ormoz\nSlovenija\nID za DDV SI123\nvrstica 6";
        vtest::RecordingPrintTarget target;
        print (*w, target);
        const auto* text = target.find (t.text);
        ASSERT_NE (text, nullptr);
        const float fontHeight = text->box.getHeight() / 5.0f - 2.0f;   // five lines of font + space
        EXPECT_GE (fontHeight, t.low) << t.text;
        EXPECT_LE (fontHeight, t.high) << t.text;
    }
}

TEST_F (InvoicePages, ClosingBlocksFollowKindPaymentAndFiscalMarks)
{
    db.settings().user().setValue ("b_opomba_domaci", "Blago ostane last prodajalca");
    struct Case
    {
        int tip, nacinplacila;
        int fiscalRows;       // fuinvoice rows of the invoice, the last with the marks printed
        bool reference, marks, settingsNotes;
    };
    const Case cases[] = {
        { 1, 5, 0, false, false, false },   // quotation: totals, recapitulation, notes, issued-by only
        { 1, 2, 1, false, false, false },
        { 0, 5, 0, true, false, true },     // transfer
        { 0, 6, 0, true, false, true },     // e-invoice
        { 0, 2, 0, false, false, true },    // cash without a message yet
        { 0, 2, 1, false, true, true },
        { 0, 2, 2, false, true, true },     // re-sent: the latest row
        { 2, 2, 1, false, true, false },    // a counter document is a fiscal receipt too
        { 2, 5, 1, false, false, false },   // other payment methods get no fiscal marks
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tip) + "/" + juce::String (c.nacinplacila) + "/" + juce::String (c.fiscalRows));
        ++id;
        for (int row = 1; row <= c.fiscalRows; ++row)
            exec ("INSERT INTO fuinvoice(racunid,ZOI,EOR,QR) VALUES (" + juce::String (id) + ",'zoi" + juce::String (row)
                  + "','eor" + juce::String (row) + "','" + juce::String::repeatedString ("1", 60) + juce::String (row) + "')");
        storeDocument (id, c.tip, 40, ",kupecracun,nacinplacila,besedilo,sklic", ",40," + juce::String (c.nacinplacila) + ",'Hvala','SI00 2023-" + juce::String (id) + "'");
        storeLine (id, "S1", kGeneralRate);
        auto w = open (id);
        vtest::RecordingPrintTarget target;
        print (*w, target);
        EXPECT_TRUE (has (target, TRANS ("Print_Racun_topay")));
        EXPECT_TRUE (has (target, "Hvala"));
        EXPECT_EQ (has (target, TRANS ("Print_Racun_sklic") + formatReferenceForPrint ("SI00 2023-" + juce::String (id))), c.reference);
        const auto last = juce::String (c.fiscalRows);
        EXPECT_EQ (has (target, TRANS ("Print_Racun_ZOI") + "zoi" + last), c.marks);
        EXPECT_EQ (has (target, TRANS ("Print_Racun_EOR") + "eor" + last), c.marks);
        EXPECT_EQ (target.drawables.size(), c.marks ? 1 : 0);
        if (c.fiscalRows > 1)
            EXPECT_FALSE (has (target, "zoi1"));
        EXPECT_EQ (has (target, "Blago ostane last prodajalca"), c.settingsNotes);
        const auto kind = c.tip == 0 ? TRANS ("Invoice") : c.tip == 1 ? TRANS ("Quotation") : TRANS ("OtherInvoice");
        EXPECT_TRUE (has (target, kind + TRANS ("Print_Racun_issued_by")));
    }
}

TEST_F (InvoicePages, TotalsWithAndWithoutDiscountAndTheBuyersCountryNote)
{
    db.settings().user().setValue ("b_opomba_domaci", "Opomba EU");
    db.settings().user().setValue ("b_opomba_tuji", "Opomba tujina");
    const struct { int buyer; const char* discount; const char* note; } cases[] = {
        { kEuPayer, "0", "Opomba EU" }, { kForeign, "10", "Opomba tujina" }, { kHomeBuyer, "5", "Opomba EU" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.buyer);
        storeDocument (++id, 0, 40, ",kupecracun,nacinplacila,popust", "," + juce::String (c.buyer) + ",5," + c.discount);
        storeLine (id, "S1", kGeneralRate);
        auto w = open (id);
        vtest::RecordingPrintTarget target;
        print (*w, target);
        const bool discount = juce::String (c.discount) != "0";
        for (const char* key : { "Discount", "Total WD", "Vat WD" })
            EXPECT_EQ (has (target, TRANS (key)), discount) << key;
        for (const char* key : { "Total", "Vat" })
        {
            bool exact = false;
            for (auto& t : target.texts)
                exact = exact || t.text == TRANS (key);
            EXPECT_EQ (exact, ! discount) << key;
        }
        EXPECT_TRUE (has (target, w->finalValue.toString()));
        EXPECT_TRUE (has (target, c.note));
        EXPECT_FALSE (has (target, juce::String (c.note) == "Opomba EU" ? "Opomba tujina" : "Opomba EU"));
    }
}

TEST_F (InvoicePages, OneRoundedVatSplitOverRatesAddsUpToThePrintedVat)
{
    // Three lines of 0.125 at 22 %: each line's VAT is 0.0275, the document's 0.0825 rounds to 0.08.
    storeDocument (1, 0, 40, ",kupecracun,nacinplacila,metoda", ",40,5,1");
    for (int i = 0; i < 3; ++i)
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES "
              "(1,5,1,0,'S','Storitev',1,'kos',0.125,0,7)");
    auto w = open (1);
    vtest::RecordingPrintTarget target;
    print (*w, target);
    EXPECT_EQ (w->vatValue.toString(), formatDecimal2 (0.08));
    EXPECT_TRUE (has (target, formatDecimal2 (0.08)));
    auto recapitulation = vindoro::makeVatRecapitulation ("WHERE p.racun=1");
    ASSERT_NE (recapitulation, nullptr);
    ASSERT_EQ (recapitulation->getNumRows(), 1);
    EXPECT_EQ (parseDecimal2 (recapitulation->getData()->getChildElement (0)->getStringAttribute ("Znesek")), 0.08);
}

TEST_F (InvoicePages, DeliveryNoteLeavesThePricesOutAndTheContactsOfItsFooter)
{
    auto w = invoice (1, 2);
    auto& header = w->postavke->getTable().getHeader();
    int visible = 0;
    for (int i = 0; i < header.getNumColumns (false); ++i)
        visible += header.isColumnVisible (header.getColumnIdOfIndex (i, false)) ? 1 : 0;
    juce::StringArray priceColumns;
    for (int id : { 12, 13, 14, 15 })
        priceColumns.add (w->postavke->getAttributeNameForColumnId (id));
    EXPECT_EQ (priceColumns.joinIntoString (","), "Cena,R,DDV,Vrednost");

    for (const juce::String order : { "", "N-44" })
    {
        SCOPED_TRACE (order);
        w->narocilnicaValue = order;
        vtest::RecordingPrintTarget target;
        const auto [counted, drawn] = print (*w, target, true);
        EXPECT_EQ (counted, 1);
        EXPECT_EQ (drawn, 1);
        // the table was printed with the four columns hidden; on screen they are back
        EXPECT_EQ (w->postavke->getPrintLayout().printWidths.size(), visible - 4);
        for (int id : { 12, 13, 14, 15 })
            EXPECT_TRUE (header.isColumnVisible (id)) << id;
        const auto* footer = target.find (TRANS ("Print_PageNumber_footer"));
        ASSERT_NE (footer, nullptr);
        EXPECT_EQ (footer->text, "Vinska klet Kos d.o.o.\n\n" + TRANS ("Print_PageNumber_footer") + " 1/1");
        EXPECT_TRUE (has (target, TRANS ("Dobavnica") + ": "));
        EXPECT_TRUE (has (target, TRANS ("Print_Dobavnica_received_by")));
        EXPECT_EQ (has (target, TRANS ("Order nr.") + ": N-44"), order.isNotEmpty());
        for (const char* absent : { "Due date", "Print_Racun_kopija", "Nacin placila" })
            EXPECT_FALSE (has (target, TRANS (absent))) << absent;
    }
    // the invoice's own footer names the contacts
    vtest::RecordingPrintTarget target;
    print (*w, target);
    EXPECT_TRUE (has (target, "info@kos.si"));
}

TEST_F (InvoicePages, BlocksThatNeverFitEndInFinitePages)
{
    // A note of 150 long lines cannot fit on any page: it is cut to one page, the rest follows.
    auto w = invoice (1, 1);
    w->besediloValue = notesTallerThanAPage();
    {
        vtest::RecordingPrintTarget target;
        vtest::LogCapture log;
        const auto [counted, drawn] = print (*w, target);
        EXPECT_EQ (counted, drawn);
        EXPECT_GE (counted, 2);
        EXPECT_LE (counted, 3);
        EXPECT_TRUE (log.contains ("ERROR: blok 3700 ne gre na prazno stran"));
        // the cut note stays inside its page above the footer
        for (int i = 0; i < target.pathBounds.size(); ++i)
            EXPECT_LE (target.pathBounds[i].getBottom(), 842.0f - 40.0f + 1.0f);
        EXPECT_EQ (pagesOf (target, TRANS ("Print_Racun_issued_by")), juce::Array<int> { counted - 1 });
    }
    // A page lower than the company header: the header is cut, the rest follows on later pages.
    {
        vtest::RecordingPrintTarget target (595, 200);
        vtest::LogCapture log;
        const auto [counted, drawn] = print (*w, target);
        EXPECT_EQ (counted, drawn);
        EXPECT_GT (counted, 1);
        EXPECT_LT (counted, Racun::kMaxPagesPerCopy);
        EXPECT_TRUE (log.contains ("ERROR: blok 3357 ne gre na prazno stran 0"));
    }
    // A page too low for any block: each gets a page of its own, cut, and the loop still ends.
    {
        vtest::RecordingPrintTarget target (595, 90);
        const auto [counted, drawn] = print (*w, target);
        EXPECT_EQ (counted, drawn);
        EXPECT_GT (counted, 1);
        EXPECT_LT (counted, 40);
    }
}

// The page prints the document it prints: its totals and its VAT recapitulation both from the stored
// document's own totals, whatever the window holds. Two lines of 0.335 at 22 % under a method no
// version knows count per line, as every other output reads it: 0.68, VAT 0.14, to pay 0.82.
TEST_F (InvoicePages, TheTotalsAndTheRecapitulationAreTheStoredDocumentsOwn)
{
    storeDocument (1, 0, 40, ",kupecracun,nacinplacila,metoda", ",40,5,3");
    for (int i = 0; i < 2; ++i)
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES "
              "(1,5,1,0,'S','Storitev',1,'kos',0.335,0,7)");
    auto w = open (1);
    vtest::RecordingPrintTarget target;
    print (*w, target);
    auto count = [&] (const juce::String& text)
    {
        int n = 0;
        for (auto& t : target.texts)
            n += t.text.trim() == text ? 1 : 0;
        return n;
    };
    // The window keeps what it had for a method it does not know; the page prints the document.
    EXPECT_EQ (count (formatDecimal2 (0.68)), 1);
    EXPECT_EQ (count (formatDecimal2 (0.14)), 1);
    EXPECT_EQ (count (formatDecimal2 (0.82)), 1);
    auto recapitulation = vindoro::makeVatRecapitulation ("WHERE p.racun=1");
    ASSERT_NE (recapitulation, nullptr);
    ASSERT_EQ (recapitulation->getNumRows(), 1);
    const auto* rate = recapitulation->getData()->getChildElement (0);
    EXPECT_EQ (vindoro::Amount::fromColumn (*rate, "Osnova").toSql(), "0.68");
    EXPECT_EQ (vindoro::Amount::fromColumn (*rate, "Znesek").toSql(), "0.14");
}
