// The recapitulative statement and the sales and delivery reports as the reports window drives
// them: what a fresh report shows, its period and title, the statement's form on a recording
// target (title block, a table over pages, the closing lines and their column, a line that fits
// no page), the party reports grouped with summary rows and printed as summaries only, the item
// reports' hidden columns, an article picked before its report is chosen; then all of it from
// the main board by clicks, printed on the test's PDF queue and looked at.
#include "app/BoardWindows.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "core/Amount.h"
#include "frame/VindorWindow.h"
#include "partners/gui/StrankaButtonPropertyComponent.h"
#include "reports/InvoiceReportsFixture.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/PorociloProdaje.h"
#include "reports/gui/Rekapit.h"
#include "reports/gui/RekapitObrazec.h"
#include "support/BoardWiring.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/BrowserPrintout.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/CellFormat.h"
#include "widgets/PrintDialog.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "warehouse/gui/ArtikelTablePropertyComponent.h"

using namespace invoicetest;

namespace
{
/** What the reports window does before it reloads a report: the period, the picks, the load. */
void prepare (PregledBaze& report, const juce::String& firstDay, const juce::String& dayAfterLast, int party = -1)
{
    auto& p = dynamic_cast<PorociloPogoj&> (report);
    p.clearConditions();
    p.setLimit (-1);
    p.setStartDate (firstDay + " 00:00:00");
    p.setEndDate (dayAfterLast + " 00:00:00");
    if (auto* l = dynamic_cast<StrankaListener*> (&report))
    {
        StrankaRecord r;
        r.id = party;
        l->setStrankaIDN (r, 1);
    }
    report.reloadData();
}

/** The rows the table shows, summary rows marked "="; the `money` columns in cents. */
juce::StringArray shown (PregledBaze& report, const juce::StringArray& columns, const juce::StringArray& money = {})
{
    juce::StringArray out;
    for (int i = 0; auto* row = report.rowAt (i); ++i)
    {
        juce::StringArray cells;
        for (const auto& c : columns)
            cells.add (money.contains (c) ? vindoro::Amount::fromColumn (*row, c.toRawUTF8()).toSql() : row->getStringAttribute (c));
        out.add ((row->getBoolAttribute ("ign_stats") ? "=" : "") + cells.joinIntoString ("|"));
    }
    return out;
}

juce::StringArray visibleColumns (PregledBaze& report)
{
    auto& header = report.getTable().getHeader();
    juce::StringArray names;
    for (int i = 0; i < header.getNumColumns (true); ++i)
        names.add (report.getAttributeNameForColumnId (header.getColumnIdOfIndex (i, true)));
    return names;
}

struct Placed
{
    juce::String text;
    juce::Rectangle<int> area;
    int page;
    int pathsBefore;
};

/** The statement's form, writing down every text it places on a drawing pass. */
class RecordingForm : public RekapitObrazec
{
public:
    RecordingForm (Rekapit& report, VindorPrintSettings& s, vtest::RecordingPrintTarget& t)
        : RekapitObrazec (report, s, report.firstDayText(), report.lastDayText()), target (t) {}

    bool text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j) override
    {
        const Placed p { t, area, target.newPages, target.paths };
        const bool ok = RekapitObrazec::text (area, t, j);
        if (ok && drawing())
            placed.push_back (p);
        return ok;
    }
    const Placed* find (const juce::String& t) const
    {
        for (const auto& p : placed)
            if (p.text == t)
                return &p;
        return nullptr;
    }

    vtest::RecordingPrintTarget& target;
    std::vector<Placed> placed;
};

juce::String rpo (const char* name)
{
    return juce::translate (juce::String ("obrazec_RPO_") + name);
}

int mm (double millimetres)
{
    return (int) (millimetres / 0.35278);
}

using RecapitulativeStatement = StatementDatabase;
using SalesReports = SalesDatabase;
} // namespace

TEST_F (RecapitulativeStatement, ShowsTheDeclaredInvoicesOfTheDayItNames)
{
    Rekapit report;
    EXPECT_EQ (report.getNumRows(), 0);   // a sum over no items is still no row
    EXPECT_EQ (report.getName(), "Rekapit");
    EXPECT_TRUE (report.usesStartDate() && report.usesEndDate() && report.printsOwnForm());
    EXPECT_FALSE (report.usesStranka() || report.usesSerija() || report.usesArtikel());
    EXPECT_EQ (visibleColumns (report), (juce::StringArray { "a1", "davcna", "a3", "a4", "a5", "a6" }));
    const auto& settings = report.getPrintLayout().layoutSettings;
    EXPECT_EQ (settings.getPrefix(), "Rekapit");
    EXPECT_EQ ((int) settings.getVar ("headerlines"), 4);
    EXPECT_EQ ((int) settings.getVar ("fontsizetable"), 10);

    // One day: the same day starts and ends the period in the title.
    prepare (report, "2024-03-10", "2024-03-11");
    EXPECT_EQ (report.getNaslov(), juce::String::fromUTF8 ("Rekapitulacijsko poročilo od 10.03.2024 do 10.03.2024"));
    EXPECT_EQ (shown (report, { "dokument", "davcna", "a3" }, { "a3" }), juce::StringArray { "1-503|DE222222222|-30.00" });
    EXPECT_TRUE (report.getPogoj().endsWith (" GROUP BY +r.id ORDER BY datumddv ASC"));

    prepare (report, "2024-03-01", "2024-04-01");
    EXPECT_EQ (report.getNumRows(), 5);
    EXPECT_EQ (report.lastDayText(), "31.03.2024");
    // An invoice that declares nothing shows its value empty.
    const auto valueShown = [&report] (const char* label)
    {
        juce::Justification j (juce::Justification::centred);
        for (int i = 0; auto* row = report.rowAt (i); ++i)
            if (row->getStringAttribute ("dokument") == label)
                return CellFormat::textForValue (Rekapit::columnSpecification(), "a3", row->getStringAttribute ("a3"), j);
        return juce::String ("no row");
    };
    EXPECT_EQ (valueShown ("1-504"), "");
    EXPECT_EQ (valueShown ("1-501"), "14,00");
}

TEST_F (RecapitulativeStatement, TheFormOnOnePage)
{
    Rekapit report;
    prepare (report, "2024-03-01", "2024-04-01");
    auto settings = report.getPrintLayout().layoutSettings;
    vtest::RecordingPrintTarget counting, page;
    const juce::Rectangle<int> area { 40, 40, 515, 762 };
    const int pages = report.printReport (area, counting, settings, nullptr, -1);
    RecordingForm form (report, settings, page);
    EXPECT_EQ (form.layout (area, page, &page), pages);
    EXPECT_EQ (pages, 1);
    EXPECT_EQ (page.newPages, 0);

    // The title block, the form's name untranslated first; the tax number from its first digit.
    ASSERT_FALSE (form.placed.empty());
    EXPECT_EQ (form.placed.front().text, "Obrazec RP-O");
    for (const auto& t : { rpo ("rekapit"), rpo ("zbirno"), rpo ("zbirno2") + "01.03.2024" + rpo ("zbirno3") + "31.03.2024",
                           rpo ("id_ddv") + "12345678", rpo ("naziv") + texts.own.dolgoime, rpo ("naslov") + "Dobrovo 12",
                           rpo ("id_ddv_zastopnik"), rpo ("tabela1_naslov"), rpo ("valuta") })
        EXPECT_NE (form.find (t), nullptr) << t;
    // The table heading keeps 5 mm off both edges.
    EXPECT_EQ (form.find (rpo ("tabela1_naslov"))->area.getX(), area.getX() + mm (5));
    EXPECT_EQ (form.find (rpo ("valuta"))->area.getRight(), area.getRight() - mm (5));

    // The closing lines below the table, the last three in the right 70 mm; no page numbers.
    const auto* truth = form.find (rpo ("resnicnost"));
    ASSERT_NE (truth, nullptr);
    EXPECT_EQ (truth->area.getX(), area.getX());
    EXPECT_GT (truth->pathsBefore, form.find (rpo ("valuta"))->pathsBefore + 20);   // the table's cells came first
    EXPECT_NE (form.find (rpo ("podpis")), nullptr);
    for (const char* name : { "odgovorna", "kontaktna", "telefon" })
    {
        const auto* p = form.find (rpo (name));
        ASSERT_NE (p, nullptr) << name;
        EXPECT_EQ (p->area.getX(), area.getRight() - mm (70)) << name;
        EXPECT_GT (p->area.getY(), truth->area.getY()) << name;
    }
    for (const auto& p : form.placed)
        EXPECT_FALSE (p.text.containsChar ('/')) << p.text;
}

TEST_F (RecapitulativeStatement, ALongTableRunsOnAndTheClosingLinesFollowItsLastRow)
{
    ASSERT_TRUE (exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<160)"
                       " INSERT INTO racun(id,tip,status,leto,oznaka,kupecracun,datumopravila)"
                       " SELECT 1000+i,0,30,2024,'2-'||i,301,'2024-03-16 10:00:00' FROM n;"
                       "INSERT INTO postavka(racun,tip,artikel,kolicina,cena,popust,ddv) SELECT id,2,51,1,10,0,7 FROM racun WHERE id>1000;"));
    Rekapit report;
    prepare (report, "2024-03-01", "2024-04-01");
    ASSERT_EQ (report.getNumRows(), 165);
    auto settings = report.getPrintLayout().layoutSettings;
    const juce::Rectangle<int> area { 40, 40, 515, 762 };
    vtest::RecordingPrintTarget counting, page;
    const int pages = report.printReport (area, counting, settings, nullptr, -1);
    RecordingForm form (report, settings, page);
    ASSERT_EQ (form.layout (area, page, &page), pages);
    ASSERT_GE (pages, 2);
    EXPECT_EQ (page.newPages, pages - 1);
    EXPECT_EQ (counting.newPages, 0);   // the counting pass starts no page

    // The closing lines on the last page, every table line drawn there above them.
    const auto* truth = form.find (rpo ("resnicnost"));
    ASSERT_NE (truth, nullptr);
    const int last = truth->page;
    float tableBottom = 0.0f;
    for (int i = 0; i < truth->pathsBefore; ++i)
        if (page.pathPages[i] == last)
            tableBottom = juce::jmax (tableBottom, page.pathBounds[i].getBottom());
    EXPECT_GT (tableBottom, (float) area.getY());   // the table's last rows are on that page
    EXPECT_GE ((float) truth->area.getY(), tableBottom);
    // The title block only once.
    int titles = 0;
    for (const auto& p : form.placed)
        titles += p.text == "Obrazec RP-O" ? 1 : 0;
    EXPECT_EQ (titles, 1);
}

TEST_F (RecapitulativeStatement, AClosingLineThatFitsNoEmptyPageStopsThePrint)
{
    Rekapit report;
    prepare (report, "2024-03-10", "2024-03-11");
    auto settings = report.getPrintLayout().layoutSettings;
    vtest::LogCapture log;
    vtest::RecordingPrintTarget target;
    // A page lower than the first closing space: every page would end before it.
    EXPECT_EQ (report.printReport ({ 40, 40, 515, mm (9) - 2 }, target, settings, nullptr, -1), 0);
    EXPECT_TRUE (log.contains (juce::String::formatted (RekapitObrazec::kTooBigForPage, 0))) << log.lines().joinIntoString ("\n");
    EXPECT_EQ (report.printReport ({ 40, 40, 515, mm (9) - 2 }, target, settings, &target, -1), 0);
    EXPECT_LE (target.newPages, 3);   // the table's row and statistics row, then the empty page
}

TEST_F (SalesReports, FreshReportsShowNothingAndAnswerTheirRows)
{
    struct Case
    {
        std::unique_ptr<PorociloProdaje> report;
        const char* name;
        bool items;
        int partyKinds;
        const char* partyCaption;
        int sortColumn;
        juce::StringArray visible;
    };
    const juce::StringArray partyColumns { "leto", "oznaka", "kupec", "datum", "znesek", "skupaj", "placano" };
    const juce::StringArray itemColumns { "oznaka", "kupec", "datum", "aime", "lot", "cena", "stevilo", "znesek" };
    Case cases[] = {
        { std::make_unique<PorociloProdajePoKupcu>(), "PorociloProdajePoKupcu", false, 8, "racunpregled_kupec", 3, partyColumns },
        { std::make_unique<PorociloProdajePoDobavitelju>(), "PorociloProdajePoDobavitelju", false, 4, "racunpregled_dobavitelj", 2, partyColumns },
        { std::make_unique<PorociloProdajeArtiklov>(), "PorociloProdajeArtiklov", true, 8, "racunpregled_kupec", 2, itemColumns },
        { std::make_unique<PorociloDobaveArtiklov>(), "PorociloDobaveArtiklov", true, 4, "racunpregled_dobavitelj", 2, itemColumns },
    };
    for (auto& c : cases)
    {
        auto& r = *c.report;
        EXPECT_EQ (r.getNumRows(), 0) << c.name;
        EXPECT_EQ (r.getName(), c.name);
        EXPECT_EQ (r.getPrintLayout().layoutSettings.getPrefix(), c.name);
        EXPECT_EQ ((int) r.getPrintLayout().layoutSettings.getVar ("fontsizetable"), 10) << c.name;
        EXPECT_EQ ((int) r.getPrintLayout().layoutSettings.getVar ("headerlines"), 1) << c.name;
        EXPECT_TRUE (r.usesStartDate() && r.usesEndDate() && r.usesStranka()) << c.name;
        EXPECT_EQ (r.usesSerija(), c.items) << c.name;
        EXPECT_EQ (r.usesArtikel(), c.items) << c.name;
        EXPECT_FALSE (r.usesSkladisce() || r.usesKlet() || r.printsOwnForm()) << c.name;
        EXPECT_EQ (r.getStrankaTip(), c.partyKinds) << c.name;
        EXPECT_EQ (r.getStrankaNaslov(), TRANS (c.partyCaption)) << c.name;
        EXPECT_EQ (r.getTable().getHeader().getSortColumnId(), c.sortColumn) << c.name;
        // Both VAT columns of the item reports stay hidden; the party reports hide theirs too.
        EXPECT_EQ (visibleColumns (r), c.visible) << c.name;
    }
    // The supplier report's party column names the supplier.
    auto& supplierHeader = cases[1].report->getTable().getHeader();
    EXPECT_EQ (supplierHeader.getColumnName (3), "Dobavitelj");
    EXPECT_EQ (cases[0].report->getTable().getHeader().getColumnName (3), "Kupec");
}

TEST_F (SalesReports, TheCustomerReportStandsGroupedWithSummaryRowsAndPrintsThemAlone)
{
    PorociloProdajePoKupcu report;
    wtest::pump (50);
    prepare (report, "2024-03-01", "2024-04-01");
    EXPECT_EQ (report.getNaslov(), "Prodaja po kupcih od 01.03.2024 do 31.03.2024");
    wtest::pump (50);   // the header's re-sort arrives from the message loop
    const auto rows = shown (report, { "kupec", "oznaka", "znesek", "ddv", "skupaj" }, { "znesek", "ddv", "skupaj" });
    ASSERT_EQ (rows.size(), 6) << rows.joinIntoString ("\n");
    // Sorted by customer, a summary row after each customer's invoices.
    EXPECT_TRUE (rows.contains ("Doma|1-601|30.00|6.60|36.60")) << rows.joinIntoString ("\n");
    EXPECT_TRUE (rows[0].startsWith ("Doma|") && rows[1].startsWith ("Doma|")) << rows.joinIntoString ("\n");
    EXPECT_TRUE (rows[2].startsWith ("=")) << rows[2];
    EXPECT_TRUE (rows[3].startsWith ("Drugi kupec|") && rows[4].startsWith ("Drugi kupec|")) << rows.joinIntoString ("\n");
    EXPECT_TRUE (rows[5].startsWith ("=")) << rows[5];
    EXPECT_TRUE (report.hasZbirnik());

    // "zbirnik": only the two summary rows reach the paper.
    auto settings = report.getPrintLayout().layoutSettings;
    vtest::RecordingPrintTarget target;
    BrowserPrintout (report).startJob ({ 40, 40, 515, 762 });
    // Each count ends with the statistics row.
    report.printTableInit (nullptr, { 40, 40, 515, 700 }, juce::Font (10.0f), settings);
    EXPECT_EQ (report.getPrintLayout().printRows, 6 + 1);
    settings.setValue ("zbirnik", true);
    report.printTableInit (nullptr, { 40, 40, 515, 700 }, juce::Font (10.0f), settings);
    EXPECT_EQ (report.getPrintLayout().printRows, 2 + 1);

    // A reload rebuilds the groups rather than piling summaries up.
    prepare (report, "2024-03-01", "2024-04-01", kHome);
    wtest::pump (50);
    EXPECT_EQ (shown (report, { "oznaka" }).size(), 3);
}

TEST_F (SalesReports, ItemReportsListBottledWineInDateOrder)
{
    PorociloProdajeArtiklov report;
    wtest::pump (50);   // the header's first sort, of no rows, as a window shows the report before it is prepared
    prepare (report, "2024-03-01", "2024-04-01");
    wtest::pump (50);
    EXPECT_EQ (report.getNaslov(), "Prodaja artiklov od 01.03.2024 do 31.03.2024");
    // The row's ddv is the article's VAT rate id, whatever the item was charged.
    EXPECT_EQ (shown (report, { "oznaka", "aime", "stevilo", "ddv" }, { "stevilo" }),
               (juce::StringArray { "1-603|Rebula 0,75|1.00|7", "1-604|Merlot 0,75|-1.00|3", "1-601|Rebula 0,75|1.00|7",
                                    "1-601|Merlot 0,75|2.00|3" }));
    EXPECT_FALSE (report.hasZbirnik());

    PorociloDobaveArtiklov deliveries;
    prepare (deliveries, "2024-03-01", "2024-04-01", kSupplier);
    EXPECT_EQ (shown (deliveries, { "oznaka", "kupec" }), (juce::StringArray { "P-701|Dobavitelj", "P-702|Dobavitelj" }));
}

TEST_F (SalesReports, AnArticlePickedBeforeTheItemReportIsChosenNarrowsIt)
{
    vtest::ScriptedAnswerer answers;
    database.settings().user().setValue ("Porocilo:tip", 9);
    Porocilo window;
    ASSERT_NE (dynamic_cast<PorociloProdajePoKupcu*> (window.getReport()), nullptr);
    ArtikelRecord merlot;
    merlot.id = kMerlot;
    window.setArtikelIDN (merlot, 1);
    window.getTipValue() = 7;
    wtest::pump (30);
    auto* items = dynamic_cast<PorociloProdajeArtiklov*> (window.getReport());
    ASSERT_NE (items, nullptr);
    EXPECT_TRUE (window.getArtikelButton()->isEnabled());
    window.getStartCalendar()->setDateText ("2024-03-01");
    window.getEndCalendar()->setDateText ("2024-03-31");
    window.getPrepareButton()->triggerClick();
    wtest::pump (60);
    EXPECT_EQ (items->getArtikel().id, kMerlot);
    EXPECT_EQ (shown (*items, { "oznaka", "aime" }), (juce::StringArray { "1-604|Merlot 0,75", "1-601|Merlot 0,75" }));
}

TEST_F (SalesReports, FromTheBoardByClicksPreparedAndPrinted)
{
    vtest::ScriptedAnswerer answers;
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    window->setSize (1300, 650);
    auto* combo = wtest::findChild<juce::ComboBox> (*reports->getTipChoice());
    ASSERT_NE (combo, nullptr);
    const auto pick = [&] (int id)
    {
        int item = 0;
        for (const auto& entry : Porocilo::reportList())
        {
            if (entry.id == id)
                break;
            item += entry.key != nullptr ? 1 : 0;
        }
        combo->setSelectedItemIndex (item, juce::sendNotificationSync);
        wtest::pump (60);
    };
    const auto print = [&] (const juce::String& name, bool summaries) -> juce::Array<juce::File>
    {
        const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
        if (pdfFolder == juce::File())
            return {};
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*reports);
        if (dialog == nullptr)
            return {};
        const juce::String title = name + "-" + juce::Uuid().toString();
        dialog->getSettings().getValue ("printer") = vtest::cupsTestQueue();
        dialog->getSettings().getValue ("title") = title;
        if (summaries)
            dialog->getSettings().getValue ("zbirnik") = true;
        auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
        if (dialogWindow == nullptr)
            return {};
        wtest::windowButton (*dialogWindow, TRANS ("Print"))->triggerClick();
        wtest::pump (300);
        const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
        return pdf.existsAsFile() ? vtest::renderPages (pdf, juce::File ("/tmp"), "vindoro-" + name, 80) : juce::Array<juce::File>();
    };
    reports->getStartCalendar()->setDateText ("2024-03-01");
    reports->getEndCalendar()->setDateText ("2024-03-31");

    // Sales by customer for one customer, printed as summaries only.
    pick (9);
    ASSERT_NE (dynamic_cast<PorociloProdajePoKupcu*> (reports->getReport()), nullptr);
    EXPECT_EQ (reports->getStrankaButton()->getName(), TRANS ("racunpregled_kupec"));
    StrankaRecord home;
    home.id = kHome;
    home.ime = "Doma";
    reports->getStrankaButton()->setStranka (home);
    reports->setStrankaIDN (home, 1);
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    const auto customerRows = shown (*reports->getReport(), { "kupec" });
    EXPECT_EQ (customerRows.size(), 3) << customerRows.joinIntoString (" / ");
    EXPECT_TRUE (customerRows[0] == "Doma" && customerRows[1] == "Doma" && customerRows[2].startsWith ("="))
        << customerRows.joinIntoString (" / ");
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-sales-by-customer.png"));
    const auto summaryPages = print ("sales-by-customer", true);
    if (! summaryPages.isEmpty())
        EXPECT_EQ (summaryPages.size(), 1);

    // Item sales narrowed to the Rebula batch.
    pick (7);
    ASSERT_NE (dynamic_cast<PorociloProdajeArtiklov*> (reports->getReport()), nullptr);
    EXPECT_TRUE (reports->getSerijaButton()->isEnabled());
    SerijaRecord batch;
    batch.id = kRebulaBatch;
    reports->setSerijaIDN (batch, 1);
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (shown (*reports->getReport(), { "oznaka", "aime" }), (juce::StringArray { "1-603|Rebula 0,75", "1-601|Rebula 0,75" }));
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-item-sales.png"));

    // The recapitulative statement of the month: no customer at home, so no row; then one to Vienna.
    ASSERT_TRUE (exec ("UPDATE stranka SET drzava=40 WHERE id=" + juce::String (kHome)));
    pick (16);
    ASSERT_NE (dynamic_cast<Rekapit*> (reports->getReport()), nullptr);
    EXPECT_FALSE (reports->getStrankaButton()->isEnabled());
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (shown (*reports->getReport(), { "dokument", "a1" }), (juce::StringArray { "1-603|AT - AVSTRIJA", "1-601|AT - AVSTRIJA" }));
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-rekapit.png"));
    const auto formPages = print ("rekapit", false);
    if (! formPages.isEmpty())
    {
        EXPECT_EQ (formPages.size(), 1);
        juce::Image first = juce::ImageFileFormat::loadFrom (formPages.getFirst());
        ASSERT_TRUE (first.isValid());
        // Ink in the top band (the title block) and in the right-hand column of the lower half.
        int top = 0, rightColumn = 0;
        for (int y = 0; y < first.getHeight(); y += 2)
            for (int x = 0; x < first.getWidth(); x += 2)
                if (first.getPixelAt (x, y).getBrightness() < 0.5f)
                {
                    top += y < first.getHeight() / 4 ? 1 : 0;
                    rightColumn += (y > first.getHeight() / 3 && x > first.getWidth() * 2 / 3) ? 1 : 0;
                }
        EXPECT_GT (top, 300);
        EXPECT_GT (rightColumn, 100);
    }
    wtest::closeWiredBoard (board);
}
