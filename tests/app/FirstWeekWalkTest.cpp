// The first week of selling on a new installation, the sequel of the first day, under a real X
// server in Slovenian against the loopback stand-in of the tax authority's service: the fiscal
// folders as a fresh installation names them and nothing made yet, the premise registered and the
// cash register entered from the settings page, a cash invoice verified, one left waiting (printed
// all the same, then sent again from the invoice list), the verified one cancelled by a verified
// counter document; a three-line transfer invoice printed to the PDF queue; a buyer in another EU
// state entered in the party register and invoiced with the EU supply's exemption clause; the
// month's VAT book, VAT return and recapitulative statement agreeing with the documents' totals to
// the cent; and the next start. Then the month's bank statement, valid camt.053, paying
// one transfer invoice whole and one in part through the bank-statements window. Every window
// the walk opens is checked for cut parts. Pictures go to /tmp/vindoro-shots/first-week-*.png.
#include "bank/gui/BankaManager.h"
#include "bank/gui/PaymentQuestions.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "app/DatabaseStartupChecks.h"
#include "app/MainContentComponent.h"
#include "app/PropertiesVindor2.h"
#include "app/StartupSettings.h"
#include "fiscal/gui/AddBlagajna.h"
#include "fiscal/gui/AddProstor.h"
#include "fiscal/gui/BlagajnaButtonPropertyComponent.h"
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"
#include "fiscal/gui/PregledBazeBlagajna.h"
#include "fiscal/gui/PregledBazeProstor.h"
#include "frame/LookAndFeel_Vindor.h"
#include "invoices/StoredDocumentTotals.h"
#include "invoices/VatClauses.h"
#include "invoices/gui/Racun.h"
#include "partners/OwnCompany.h"
#include "partners/PartnersDb.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/AddStranka.h"
#include "partners/gui/PartnerWindows.h"
#include "partners/gui/PregledBazeStranka.h"
#include "partners/gui/StrankaValButton.h"
#include "reports/VatBooks.h"
#include "reports/gui/DDVPregled.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/RacuniIzdani.h"
#include "reports/gui/Rekapit.h"
#include "support/BoardWiring.h"
#include "support/ChosenFile.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/WindowTestParts.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"
#include "support/FiscalTestPki.h"
#include "support/PreviewCatcher.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PrintDialog.h"
#include "widgets/VindorChoicePropertyComponent.h"

#include <gmock/gmock.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <sys/stat.h>

using namespace ptest;
using juce::String;
using Fault = vtest::FiscalStandIn::Fault;

namespace
{
const String kShots = "/tmp/vindoro-shots/first-week-";

/** What a person cannot read whole in the window: the shared checks (buttons, row names, rows out
    of sight, column headers), a label whose text is wider than the label, and a visible part that
    reaches outside its parent. */
juce::StringArray weekCutParts (juce::Component& root)
{
    auto cut = wtest::clippedParts (root);
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (! c.isVisible())
            return;
        if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getText().isNotEmpty() && ! label->isBeingEdited())
        {
            const auto font = label->getLookAndFeel().getLabelFont (*label);
            const auto border = label->getBorderSize();
            const float room = (float) (label->getWidth() - border.getLeftAndRight());
            const float needed = font.getStringWidthFloat (label->getText());
            // A label may shrink its text by its minimum horizontal scale before it cuts it.
            if (needed * label->getMinimumHorizontalScale() > room + 1.0f && needed > room + 1.0f)
                cut.add ("label \"" + label->getText() + "\" " + juce::String (room, 0) + " < " + juce::String (needed, 0));
        }
        // What a viewport holds may reach past it: scrolling shows it; a table's header scrolls
        // with its rows, and a column past the table's width is reported by the shared check.
        if (auto* parent = c.getParentComponent(); parent != nullptr && &c != &root && c.findParentComponentOfClass<juce::Viewport>() == nullptr
            && dynamic_cast<juce::TableHeaderComponent*> (&c) == nullptr
            && ! parent->getLocalBounds().contains (c.getBounds()) && ! c.getBounds().isEmpty())
            cut.add (juce::String (typeid (c).name()) + " \"" + c.getName() + "\" at " + c.getBounds().toString() + " outside its parent "
                     + parent->getLocalBounds().toString());
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (root);
    return cut;
}

/** The parts the walk's windows still cut in Slovenian at the sizes the walk opens them: the
    bank-statements list's columns run past its room, to be scrolled to. Listed by what is cut, so
    any part cut anew fails the walk; a part mended leaves the list by hand. */
const std::vector<const char*>& knownCuts()
{
    static const std::vector<const char*> known {
        // the bank-statements window: a list wider than its room
        "column \"Banka\" beyond the table's width",
    };
    return known;
}

/** The reports window's tables take their columns' widths from the printed page: in the window
    their headers are cut, a buyer's VAT number shows cut to its first digits and the columns run
    past the table, to be scrolled to. Not mended yet; known for the report pictures only. */
const std::vector<const char*>& reportTableCuts()
{
    static const std::vector<const char*> known { "column \"" };
    return known;
}

void picture (juce::Component& c, const char* name, const std::vector<const char*>& alsoKnown = {})
{
    juce::File ("/tmp/vindoro-shots").createDirectory();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (c), kShots + name + ".png")) << name;
    juce::StringArray unexpected;
    for (const auto& part : weekCutParts (c))
    {
        bool known = false;
        for (const auto* list : { &knownCuts(), &alsoKnown })
            for (const char* k : *list)
                known = known || part.startsWith (juce::String::fromUTF8 (k));
        if (! known)
            unexpected.add (part);
    }
    EXPECT_TRUE (unexpected.isEmpty()) << name << ":\n" << unexpected.joinIntoString ("\n");
}

/** The folder's permission bits, or -1 when it is not a folder. */
int folderMode (const juce::File& folder)
{
    struct stat info {};
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return -1;
    return (int) (info.st_mode & 0777);
}

void weekSchemaError (void* userData, xmlErrorPtr error)
{
    if (error != nullptr && error->message != nullptr)
        *static_cast<std::string*> (userData) += error->message;
}

/** A camt.053 entry crediting the own account from the buyer's, with the invoice's reference. */
String weekCredit (const String& amount, const String& reference, const String& day)
{
    return "<Ntry><Amt Ccy=\"EUR\">" + amount + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>"
           "<BookgDt><Dt>" + day + "</Dt></BookgDt><ValDt><Dt>" + day + "</Dt></ValDt><AcctSvcrRef>REF-" + reference.getLastCharacters (7)
           + "</AcctSvcrRef><BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd>"
           "<NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs><AmtDtls><TxAmt><Amt Ccy=\"EUR\">" + amount
           + "</Amt></TxAmt></AmtDtls><RltdPties><Dbtr><Nm>Zvezda</Nm></Dbtr><DbtrAcct><Id><IBAN>SI56020100012344574</IBAN></Id></DbtrAcct>"
           "</RltdPties><RmtInf><Strd><CdtrRefInf><Ref>" + reference + "</Ref></CdtrRefInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>";
}

/** A window cell's amount: blank is nothing. */
vindoro::Amount shownAmount (PregledBaze& report, int row, const char* column)
{
    juce::Justification justification (0);
    const auto text = report.getTextForCell (report.rowAt (row), column, justification).trim();
    if (text.isEmpty())
        return {};
    const auto amount = vindoro::Amount::fromTypedText (text);
    EXPECT_TRUE (amount.has_value()) << column << ": " << text;
    return amount.value_or (vindoro::Amount());
}

/** What the books must show of one issued document, from its totals: the base of a supply at
    home or to an EU VAT payer, and the VAT at the general and the lower rate. */
struct DocumentVat
{
    vindoro::Amount homeBase, euBase, general, lower;
};

class FirstWeek : public PartnersDb
{
protected:
    void SetUp() override
    {
        VTEST_CONFORMANCE_FILE (fiscalSchema, "furs/FiscalVerificationSchema.xsd");
        PartnersDb::SetUp();
        // The program's own look, whose fonts the windows are laid out for.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        auto& s = settings();
        s.setValue ("b_podjetje", (int) kCompany);
        s.setValue ("uporabnik:tax", "87654321");
        getPodjetje().davcna = "SI12345678";
        getPodjetje().tipdavka = true;
        getPodjetje().ime = "Klet d.o.o.";

        // The key and the service from the test PKI; the folders as start-up names them on a new
        // installation, none of them made yet.
        service.configure (s, work.get());
        for (auto* key : { "xml_filled_dir", "xml_signed_dir", "xml_reply_dir", "tempfolder" })
            s.removeValue (key);
        vindoro::startup::writeMissingDefaults (s, fresh(), vtest::resourcesFolder());
        s.setValue ("tempfolder", fresh().getChildFile ("predogled").getFullPathName() + "/");
        ASSERT_FALSE (fresh().exists());
    }

    void TearDown() override
    {
        closeAllWindows();
        page.reset();
        pump();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        PartnersDb::TearDown();
    }

    juce::File fresh() const { return work.get().getChildFile ("Vindoro"); }

    PropertiesVindor2& companyPage()
    {
        page = std::make_unique<PropertiesVindor2> (&owner);
        owner.setSize (900, 700);
        owner.addAndMakeVisible (*page);
        page->setBounds (owner.getLocalBounds());
        return *page;
    }

    /** A cash invoice to customer B, not issued yet: two lines of 10.00 at 22 %. */
    void storeCashInvoice (int id, int premise, int cashRegister)
    {
        const auto now = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S");
        run ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute,kupecracun,"
             "kupecdostava,nacinplacila,metoda) VALUES (" + String (id) + ",0," + String (juce::Time::getCurrentTime().getYear()) + ","
             + String (id) + "," + String (cashRegister) + "," + String (premise) + ",10,'','" + now + "','" + now + "','" + now
             + "'," + String ((int) kCustomerB) + "," + String ((int) kCustomerB) + ",2,1)");
        run ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + String (id)
             + ",5,1,0,'S','Degustacija',2,'kos',10,0,7)");
    }

    /** The stored invoice's window as the invoice list opens it. */
    Racun* openInvoice (int id)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
        opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
        invoiceWindow = VindorWindow::launchNormal (TRANS ("Invoice"), new Racun (id, 14), nullptr, &opener);
        invoiceWindow->setSize (1200, 760);
        pump (150);
        return dynamic_cast<Racun*> (invoiceWindow->getAction());
    }

    /** A transfer invoice not issued yet, to `buyer`: lines of services as (quantity, price,
        discount %, VAT id). */
    struct Line
    {
        const char* opis;
        double kolicina, cena, popust;
        int ddv;
    };
    void storeDraft (int id, int buyer, int payment, std::initializer_list<Line> lines)
    {
        const auto now = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S");
        run ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute,kupecracun,kupecdostava,"
             "nacinplacila,metoda) VALUES (" + String (id) + ",0," + String (juce::Time::getCurrentTime().getYear()) + "," + String (id)
             + "," + String (settings().getIntValue ("blagajnaid")) + "," + String (settings().getIntValue ("oznakapp.id")) + ",10,'','" + now + "','" + now + "','" + now + "'," + String (buyer) + "," + String (buyer) + "," + String (payment) + ",1)");
        for (const auto& l : lines)
            run ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + String (id)
                 + ",5,1,0,'S','" + String::fromUTF8 (l.opis) + "'," + String (l.kolicina) + ",'kos'," + String (l.cena) + ","
                 + String (l.popust) + "," + String (l.ddv) + ")");
    }

    /** Prints the document's open print dialog to the test queue under the title the dialog
        gives it (the document's label), as the person does, and renders the PDF's pages for a
        look. The PDF's letters are drawn as outlines, not text, so what its page says is read
        from the same job drawn on a recording target with the dialog's settings: the texts the
        page placed, joined by spaces. Empty when the queue wrote nothing. */
    String printToQueue (Racun& document, const juce::File& pdfFolder, const String& name)
    {
        auto* dialog = getPrintDialog (document);
        if (dialog == nullptr)
        {
            ADD_FAILURE() << name << ": no print dialog";
            return {};
        }
        auto& job = dialog->getSettings();
        const auto title = job.getValue ("title").toString();
        EXPECT_TRUE (title.endsWith (document.oznakaValue.toString())) << title;
        job.getValue ("printer") = vtest::cupsTestQueue();
        juce::StringArray placed;
        {
            vtest::RecordingPrintTarget counter, page;
            counter.setPrintSettings (job);
            page.setPrintSettings (job);
            const auto area = page.getPageArea (true);
            const int pages = document.printReport (area, counter, job, nullptr, -1);
            EXPECT_EQ (document.printReport (area, page, job, &page, pages), 1) << name;
            for (const auto& t : page.texts)
                placed.add (t.text);
        }
        press (dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent()), TRANS ("Print"));
        pump (300);
        const auto pdf = vtest::waitForCupsPdf (pdfFolder, title);
        if (! pdf.existsAsFile())
        {
            ADD_FAILURE() << name << ": the queue wrote no PDF titled " << title;
            return {};
        }
        pdf.copyFileTo (juce::File (kShots + name + ".pdf"));
        // The invoice's page, then its delivery note.
        EXPECT_EQ (vtest::renderPages (pdf, juce::File ("/tmp/vindoro-shots"), kShots.fromLastOccurrenceOf ("/", false, false) + name, 60)
                       .size(), 2) << name;
        return juce::StringArray::fromTokens (placed.joinIntoString (" "), true).joinIntoString (" ");
    }

    /** The issued documents of this month the books read, each with its figures from its totals. */
    std::map<int, DocumentVat> issuedThisMonth()
    {
        std::map<int, DocumentVat> out;
        SQLtoXml q;
        const auto month = juce::Time::getCurrentTime().formatted ("%Y-%m");
        const auto ids = juce::StringArray::fromTokens (
            value ("SELECT group_concat(r.id || '|' || (d.eu=1 AND d.kratica<>'SI' AND s.tipdavka), ' ') FROM racun AS r "
                   "JOIN stranka AS s ON s.id=r.kupecracun JOIN drzava AS d ON d.id=s.drzava "
                   "WHERE r.status>=30 AND r.tip IN (0,2) AND strftime('%Y-%m',r.datumopravila)='" + month + "'"),
            " ", {});
        for (const auto& row : ids)
        {
            const int id = row.upToFirstOccurrenceOf ("|", false, false).getIntValue();
            const bool euPayer = row.fromFirstOccurrenceOf ("|", false, false) == "1";
            const auto totals = vindoro::storedRacunTotals (q, id);
            DocumentVat v;
            for (const auto& rate : totals.rates)
            {
                (euPayer ? v.euBase : v.homeBase) = (euPayer ? v.euBase : v.homeBase) + rate.osnova;
                if (rate.ddvTip == 1)
                    v.general = v.general + rate.ddv;
                if (rate.ddvTip == 2)
                    v.lower = v.lower + rate.ddv;
            }
            out[id] = v;
        }
        return out;
    }

    juce::StringArray messages() const
    {
        juce::StringArray texts;
        for (auto& q : answers.asked)
            texts.add (q.message);
        return texts;
    }

    LookAndFeel_Vindor look;
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    vtest::ScriptedAnswerer answers;
    vtest::PreviewCatcher previews;
    juce::Component owner;
    std::unique_ptr<PropertiesVindor2> page;
    wtest::RecordingOpener opener;
    juce::Component::SafePointer<VindorWindow> invoiceWindow;
};
} // namespace

TEST_F (FirstWeek, FromTheRegisteredPremiseToTheCancelledInvoiceAndTheNextStart)
{
    // ---- The premise, registered from the settings page: the fiscal folders are made on the way.
    auto& userPage = companyPage();
    auto* premises = userPage.getPremisePicker();
    ASSERT_NE (premises, nullptr);
    clickButtonOf (*premises);
    press (childOf (*premises), TRANS ("Editing"));
    auto* editing = contentOf<PregledBazeProstor> (childOf (*premises));
    ASSERT_NE (editing, nullptr);
    childOf (*premises)->setSize (900, 300);
    press (childOf (*premises), TRANS ("Insert"));
    auto* premiseWindow = childOf (*editing);
    auto* premiseEditor = contentOf<AddProstor> (premiseWindow);
    ASSERT_NE (premiseEditor, nullptr);
    wtest::typeIntoRow (*premiseEditor, TRANS ("prostor_oznakapp"), "P1");
    premiseEditor->tip = "A";
    premiseEditor->prijava = true;
    pump();
    picture (*premiseWindow, "premise");
    answers.asked.clear();
    press (premiseWindow, TRANS ("Ok"));
    EXPECT_EQ (childOf (*premises), nullptr) << messages().joinIntoString ("|");
    const int premiseId = (int) SQLtoXml().sqlQueryInt ("SELECT id FROM fubprem WHERE oznakapp='P1' AND active=1");
    ASSERT_GT (premiseId, 0) << messages().joinIntoString ("|");
    EXPECT_EQ (value ("SELECT status||'|'||prijava FROM fubprem WHERE id=" + String (premiseId)), "1|1");
    ASSERT_EQ (service.exchanges().size(), 1u);
    EXPECT_EQ (service.exchanges()[0].verdict.kind, "BusinessPremiseRequest");
    EXPECT_TRUE (service.exchanges()[0].verdict.schemaValid) << service.exchanges()[0].verdict.schemaErrors;
    EXPECT_TRUE (service.exchanges()[0].verdict.signatureValid);
    for (auto* folder : { "furs/poslana", "furs/potrjena", "furs/odgovori", "predogled" })
        EXPECT_EQ (folderMode (fresh().getChildFile (folder)), 0700) << folder;

    // ---- The cash register of the premise.
    auto* registers = userPage.getRegisterPicker();
    ASSERT_NE (registers, nullptr);
    clickButtonOf (*registers);
    press (childOf (*registers), TRANS ("Editing"));
    auto* registerBrowser = contentOf<PregledBazeBlagajna> (childOf (*registers));
    ASSERT_NE (registerBrowser, nullptr);
    press (childOf (*registers), TRANS ("Insert"));
    auto* registerWindow = childOf (*registerBrowser);
    auto* registerEditor = contentOf<AddBlagajna> (registerWindow);
    ASSERT_NE (registerEditor, nullptr);
    wtest::typeIntoRow (*registerEditor, TRANS ("blagajna_oznaka"), "B1");
    press (registerWindow, TRANS ("Save"));
    const int registerId = (int) SQLtoXml().sqlQueryInt ("SELECT id FROM blagajna WHERE oznaka='B1'");
    ASSERT_GT (registerId, 0);
    EXPECT_EQ (settings().getIntValue ("oznakapp.id"), premiseId);
    EXPECT_EQ (settings().getIntValue ("blagajnaid"), registerId);
    picture (userPage, "settings");

    // ---- A cash invoice, paid, verified: its EOR stored and its print dialog open.
    storeCashInvoice (1, premiseId, registerId);
    auto* first = openInvoice (1);
    ASSERT_NE (first, nullptr);
    answers.asked.clear();
    answers.then (1);   // paid
    const auto dayBefore = juce::Time::getCurrentTime().formatted ("%d.%m.%Y");
    press (invoiceWindow.getComponent(), TRANS ("ZakljuciRacun"));
    pump (400);
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=1"), "60") << messages().joinIntoString ("|");
    EXPECT_TRUE (value ("SELECT EOR FROM fuinvoice WHERE racunid=1").isNotEmpty());
    EXPECT_NE (getPrintDialog (*first), nullptr);
    // The payment's date as the language writes dates, not the database's form: the day it was
    // paid on, which a run over midnight leaves among the two.
    EXPECT_THAT (first->datumplacilaValue.toString(),
                 ::testing::AnyOf (dayBefore, juce::Time::getCurrentTime().formatted ("%d.%m.%Y")));
    picture (*invoiceWindow, "verified-invoice");
    closeAllWindows();
    pump (100);

    // ---- The service answers 500: the invoice waits with its ZOI, is printed and says so.
    storeCashInvoice (2, premiseId, registerId);
    auto* second = openInvoice (2);
    ASSERT_NE (second, nullptr);
    service.inject (Fault::http500);
    answers.asked.clear();
    answers.then (1);   // paid
    press (invoiceWindow.getComponent(), TRANS ("ZakljuciRacun"));
    pump (400);
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=2"), "61");
    EXPECT_EQ (value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=2"), "");
    EXPECT_TRUE (value ("SELECT ZOI FROM fuinvoice WHERE racunid=2").isNotEmpty());
    EXPECT_TRUE (messages().contains (TRANS ("Racun caka potrditev FURS"))) << messages().joinIntoString ("|");
    EXPECT_TRUE (messages().joinIntoString ("|").contains (TRANS ("furs_reason_http") + " 500")) << messages().joinIntoString ("|");
    auto* dialog = getPrintDialog (*second);
    ASSERT_NE (dialog, nullptr) << "the waiting invoice is printed";
    auto* dialogWindow = dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent());
    ASSERT_NE (dialogWindow, nullptr);
    press (dialogWindow, TRANS ("Preview"));
    pump (300);
    EXPECT_EQ (previews.opened.size(), 1);
    picture (*invoiceWindow, "waiting-invoice");
    closeAllWindows();
    pump (100);

    // ---- Sent again from the invoice list: now verified.
    settings().setValue ("PregledBazeRacun:leto", String (juce::Time::getCurrentTime().getYear()));
    auto* list = new PregledBazeRacun (true);
    auto* listWindow = VindorWindow::launchNormal (TRANS ("Racuni"), list, nullptr, nullptr);
    listWindow->setSize (1100, 600);
    pump (150);
    EXPECT_EQ (list->getNumRows(), 2);
    picture (*listWindow, "invoice-list");
    auto& buttons = list->getCommandButtons();
    const int sign = list->getCommandCodes().indexOf (2);
    ASSERT_GE (sign, 0);
    answers.asked.clear();
    buttons[sign]->triggerClick();
    pump (400);
    EXPECT_TRUE (value ("SELECT EOR FROM fuinvoice WHERE racunid=2 ORDER BY id DESC LIMIT 1").isNotEmpty()) << messages().joinIntoString ("|");
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=2"), "60");
    closeAllWindows();
    pump (100);

    // ---- The verified first invoice cancelled: a counter document, itself verified.
    auto* again = openInvoice (1);
    ASSERT_NE (again, nullptr);
    answers.asked.clear();
    answers.then (1).then (1);   // cancel it; the counter document is paid
    const int cancel = again->buttonCodes.indexOf (123);
    ASSERT_GE (cancel, 0);
    again->itemButtons[cancel]->triggerClick();
    pump (400);
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_EQ (answers.asked[0].message, TRANS ("zelis storno FURS racun?"));
    EXPECT_EQ (value ("SELECT count(*) FROM racun WHERE tip=2 AND status=60"), "1") << messages().joinIntoString ("|");
    // The counter document is named as what it is.
    EXPECT_EQ ((int) again->tipValue.getValue(), 2);
    auto* kindRow = wtest::findChild<juce::PropertyComponent> (*again, [] (juce::PropertyComponent& c) { return c.getComponentID() == "invoicetype"; });
    ASSERT_NE (kindRow, nullptr);
    auto* kindBox = wtest::findChild<juce::ComboBox> (*kindRow);
    ASSERT_NE (kindBox, nullptr);
    EXPECT_EQ (kindBox->getText(), juce::String::fromUTF8 ("Popravek ra\xc4\x8d" "una"));
    picture (*invoiceWindow, "counter-document");
    EXPECT_EQ (value ("SELECT count(*) FROM fuinvoice WHERE IFNULL(EOR,'')<>''"), "3");
    closeAllWindows();
    pump (100);

    // ---- A bank-transfer invoice of three lines at both rates, issued and printed to the PDF queue.
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    storeDraft (21, kCustomerB, 5, { { "Malvazija 0,75 l", 12, 7.35, 0, 7 }, { "Degustacija", 3, 4.15, 0, 3 }, { "Dostava", 1, 19.99, 5, 7 } });
    auto* transfer = openInvoice (21);
    ASSERT_NE (transfer, nullptr);
    answers.asked.clear();
    press (invoiceWindow.getComponent(), TRANS ("ZakljuciRacun"));
    pump (300);
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=21"), "30") << messages().joinIntoString ("|");
    picture (*invoiceWindow, "transfer-invoice");
    SQLtoXml totalsQuery;
    const auto transferTotal = vindoro::finalAmount (vindoro::storedRacunTotals (totalsQuery, 21));
    EXPECT_EQ (transferTotal.toSql(), "144.40");
    if (pdfFolder != juce::File())
    {
        const auto page = printToQueue (*transfer, pdfFolder, "transfer-invoice");
        const auto label = value ("SELECT oznaka FROM racun WHERE id=21");
        ASSERT_TRUE (label.isNotEmpty());
        EXPECT_TRUE (page.contains (label)) << label << "\n" << page;
        EXPECT_TRUE (page.contains (transferTotal.toText())) << transferTotal.toText() << "\n" << page;
    }
    closeAllWindows();
    pump (100);

    // ---- The main board, as the program shows it, for the party register and the reports.
    auto board = wtest::openWiredBoard();
    struct Unwire
    {
        std::unique_ptr<MainContentComponent>& board;
        ~Unwire() { wtest::closeWiredBoard (board); }
    } unwire { board };
    board->setSize (1000, 700);

    // ---- A buyer in Austria registered for VAT, entered in the party register.
    auto* partiesWindow = wtest::openFromBoard (*board, TRANS ("Stranke"), 200);
    ASSERT_NE (partiesWindow, nullptr);
    auto* partyRegister = contentOf<PregledBazeStranka> (partiesWindow);
    ASSERT_NE (partyRegister, nullptr);
    press (partiesWindow, TRANS ("Insert"));
    auto* partyWindow = dynamic_cast<VindorWindow*> (partyRegister->getInsertWindow());
    ASSERT_NE (partyWindow, nullptr);
    auto* party = contentOf<AddStranka> (partyWindow);
    ASSERT_NE (party, nullptr);
    wtest::typeIntoRow (*party, TRANS ("stranka_ime"), "Weingut Huber");
    party->field ("drzava") = 40;
    party->field ("davcna") = "ATU12345678";
    party->field ("tipdavka") = true;
    party->kindToggle (3) = true;
    pump();
    picture (*partyWindow, "eu-buyer");
    answers.asked.clear();
    press (partyWindow, TRANS ("Save"));
    const int euBuyer = value ("SELECT id FROM stranka WHERE ime='Weingut Huber'").getIntValue();
    ASSERT_GT (euBuyer, 0) << messages().joinIntoString ("|");
    EXPECT_EQ (value ("SELECT davcna||'|'||tipdavka||'|'||drzava FROM stranka WHERE id=" + String (euBuyer)), "ATU12345678|1|40");
    partiesWindow->closeKW();
    pump (100);

    // ---- An invoice to that buyer: picked into the document, its lines become an EU supply and
    // its notes take that supply's exemption clause, as the shipped clause texts word it.
    const auto shipped = vtest::resourcesFolder().getChildFile ("Vindoro.db.sql").loadFileAsString();
    auto shippedClause = [&shipped] (int id)
    {
        const auto row = shipped.fromFirstOccurrenceOf ("INSERT INTO ddv_klavzule(id,besedilo,active) VALUES(" + String (id) + ",'", false, false);
        return row.upToFirstOccurrenceOf ("',", false, false);
    };
    const auto euClause = shippedClause (1), smallTaxpayerClause = shippedClause (5);
    ASSERT_TRUE (euClause.contains (String::fromUTF8 ("46. \xc4\x8d" "lena"))) << euClause;
    ASSERT_TRUE (smallTaxpayerClause.contains (String::fromUTF8 ("94. \xc4\x8d" "lena"))) << smallTaxpayerClause;
    storeDraft (22, kCustomerB, 5, { { "Modra frankinja 0,75 l", 24, 9.40, 0, 7 }, { "Degustacija", 2, 15.00, 0, 7 } });
    auto* euInvoice = openInvoice (22);
    ASSERT_NE (euInvoice, nullptr);
    {
        // The buyer picked from the register the document's buyer row opens.
        auto* buyerRow = dynamic_cast<StrankaValButton*> (
            wtest::findChild<juce::PropertyComponent> (*euInvoice, [] (juce::PropertyComponent& c) { return c.getComponentID() == "Kupec"; }));
        ASSERT_NE (buyerRow, nullptr);
        clickButtonOf (*buyerRow);
        auto* buyers = contentOf<PregledBazeStranka> (childOf (*buyerRow));
        ASSERT_NE (buyers, nullptr);
        const int row = columnOf (*buyers, "ime").indexOf ("Weingut Huber");
        ASSERT_GE (row, 0);
        clickRow (*buyers, row);
        pump (100);
        EXPECT_EQ (childOf (*buyerRow), nullptr) << "the picker closes with the pick";
        EXPECT_TRUE (euInvoice->kupecValue.toString().contains ("Weingut Huber")) << euInvoice->kupecValue.toString();
    }
    pump();
    answers.asked.clear();
    press (invoiceWindow.getComponent(), TRANS ("ZakljuciRacun"));
    pump (300);
    EXPECT_EQ (value ("SELECT status||'|'||kupecracun FROM racun WHERE id=22"), "30|" + String (euBuyer)) << messages().joinIntoString ("|");
    EXPECT_EQ (value ("SELECT group_concat(DISTINCT ddv.tip) FROM postavka JOIN ddv ON ddv.id=postavka.ddv WHERE racun=22"), "4");
    EXPECT_TRUE (value ("SELECT besedilo FROM racun WHERE id=22").contains (euClause));
    picture (*invoiceWindow, "eu-invoice");
    if (pdfFolder != juce::File())
    {
        const auto page = printToQueue (*euInvoice, pdfFolder, "eu-invoice");
        EXPECT_TRUE (page.contains (euClause)) << euClause << "\n" << page;
        EXPECT_TRUE (page.contains ("ATU12345678")) << "the buyer's VAT number\n" << page;
        EXPECT_FALSE (page.contains (String::fromUTF8 ("94. \xc4\x8d" "lena"))) << page;
    }
    closeAllWindows();
    pump (100);

    // ---- The month's VAT book and VAT return, from the reports window of the board: each
    // document's bases and VAT per rate as its totals give them, the cancelled invoice and its
    // counter document both in.
    {
        auto* reportsWindow = wtest::openFromBoard (*board, TRANS ("Porocila"), 200);
        ASSERT_NE (reportsWindow, nullptr);
        reportsWindow->setSize (1200, 700);
        auto* reports = dynamic_cast<Porocilo*> (reportsWindow->getAction());
        ASSERT_NE (reports, nullptr);
        const auto today = juce::Time::getCurrentTime();
        const juce::Time firstDay (today.getYear(), today.getMonth(), 1, 12, 0);
        const auto lastDay = juce::Time (today.getYear() + (today.getMonth() == 11 ? 1 : 0), (today.getMonth() + 1) % 12, 1, 12, 0)
                           - juce::RelativeTime::days (1);
        auto prepare = [&] (int id)
        {
            const auto& list = Porocilo::reportList();
            const auto entry = std::find_if (list.begin(), list.end(), [id] (const auto& e) { return e.id == id; });
            const auto itemIndex = (int) std::count_if (list.begin(), entry, [] (const auto& e) { return e.id != Porocilo::kSeparator; });
            auto* combo = wtest::findChild<juce::ComboBox> (*reports->getTipChoice());
            combo->setSelectedItemIndex (itemIndex, juce::sendNotificationSync);
            pump (60);
            reports->getStartCalendar()->setDateText (firstDay.formatted ("%Y-%m-%d"));
            if (auto* end = reports->getEndCalendar())
                end->setDateText (lastDay.formatted ("%Y-%m-%d"));
            reports->getPrepareButton()->triggerClick();
            pump (200);
            return reports->getReport();
        };
        const auto documents = issuedThisMonth();
        ASSERT_EQ (documents.size(), 5u) << "two cash invoices, the counter document, the transfer and the EU invoice";
        using Figure = vindoro::Amount DocumentVat::*;
        auto agree = [&] (PregledBaze& report, const char* name, std::initializer_list<std::pair<const char*, Figure>> columns)
        {
            ASSERT_EQ (report.getNumRows(), (int) documents.size()) << name;
            for (int row = 0; row < report.getNumRows(); ++row)
            {
                const int id = report.rowAt (row)->getIntAttribute (vindoro::vatbooks::kDocumentColumn);
                const auto found = documents.find (id);
                ASSERT_NE (found, documents.end()) << name << ": document " << id;
                for (const auto& [column, figure] : columns)
                    EXPECT_EQ (shownAmount (report, row, column).toSql(), (found->second.*figure).toSql())
                        << name << " " << column << " of document " << id;
            }
        };

        auto* book = prepare (0);
        ASSERT_NE (dynamic_cast<RacuniIzdani*> (book), nullptr);
        agree (*book, "book", { { "p7", &DocumentVat::homeBase }, { "p10", &DocumentVat::euBase },
                                { "p14", &DocumentVat::general }, { "p15", &DocumentVat::lower } });
        picture (*reportsWindow, "vat-book", reportTableCuts());

        auto* vatReturn = prepare (15);
        ASSERT_NE (dynamic_cast<DDVPregled*> (vatReturn), nullptr);
        agree (*vatReturn, "return", { { "p11", &DocumentVat::homeBase }, { "p12", &DocumentVat::euBase },
                                       { "p21", &DocumentVat::general }, { "p22", &DocumentVat::lower } });
        picture (*reportsWindow, "vat-return", reportTableCuts());

        // ---- The recapitulative statement of the month: the EU invoice alone, under its buyer's
        // VAT number, with its base.
        auto* statement = prepare (16);
        ASSERT_NE (dynamic_cast<Rekapit*> (statement), nullptr);
        ASSERT_EQ (statement->getNumRows(), 1);
        juce::Justification justification (0);
        EXPECT_EQ (statement->getTextForCell (statement->rowAt (0), "davcna", justification), "ATU12345678");
        EXPECT_EQ (shownAmount (*statement, 0, "a3").toSql(), documents.at (22).euBase.toSql());
        EXPECT_EQ (documents.at (22).euBase.toSql(), "255.60");
        picture (*reportsWindow, "recapitulative-statement", reportTableCuts());
    }

    // ---- The next start: nothing to warn of, the file whole.
    answers.asked.clear();
    EXPECT_EQ (DatabaseStartupChecks::run(), DatabaseStartupChecks::Outcome::goOn) << messages().joinIntoString ("|");
    EXPECT_EQ (value ("PRAGMA integrity_check"), "ok");
}

// The bank's statement of the month, written by hand as a bank sends it and valid by the
// camt.053 schema, imported from the bank-statements window: one transfer invoice paid whole, one
// in part; each payment confirmed as the window asks.
TEST_F (FirstWeek, AStatementPaysOneInvoiceWholeAndOneInPart)
{
    const auto year = String (juce::Time::getCurrentTime().getYear());
    const auto today = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    const auto now = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S");
    run ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56191000000123438',1)");
    for (int id : { 11, 12 })
    {
        run ("INSERT INTO racun(id,tip,leto,zaporedna,status,oznaka,sklic,datum,datumopravila,datumvalute,kupecracun,kupecdostava,"
             "nacinplacila,metoda) VALUES (" + String (id) + ",0," + year + "," + String (id) + ",30,'" + String (id) + "','SI00 " + String (id)
             + "-" + year + "','" + now + "','" + now + "','" + now + "'," + String ((int) kCustomerB) + "," + String ((int) kCustomerB) + ",1,1)");
        run ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + String (id)
             + ",5,1,0,'S','Degustacija',2,'kos',10,0,7)");
    }

    const auto statement = work.get().getChildFile ("izpisek.xml");
    ASSERT_TRUE (statement.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
        "<BkToCstmrStmt><GrpHdr><MsgId>MSG-" + year + "</MsgId><CreDtTm>" + today + "T08:00:00</CreDtTm></GrpHdr>"
        "<Stmt><Id>IZP-" + year + "-01</Id><CreDtTm>" + today + "T08:00:00</CreDtTm>"
        "<Acct><Id><IBAN>SI56191000000123438</IBAN></Id></Acct>"
        "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">34.40</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>" + today + "</Dt></Dt></Bal>"
        + weekCredit ("24.40", "SI00 11-" + year, today) + weekCredit ("10.00", "SI00 12-" + year, today)
        + "</Stmt></BkToCstmrStmt></Document>\n"));

    VTEST_CONFORMANCE_FILE (xsd, "camt053/camt.053.001.02.xsd");
    {
        auto* parserContext = xmlSchemaNewParserCtxt (xsd.getFullPathName().toRawUTF8());
        auto* schema = xmlSchemaParse (parserContext);
        xmlSchemaFreeParserCtxt (parserContext);
        ASSERT_NE (schema, nullptr);
        auto* doc = xmlReadFile (statement.getFullPathName().toRawUTF8(), nullptr, XML_PARSE_NONET);
        ASSERT_NE (doc, nullptr);
        std::string errors;
        auto* context = xmlSchemaNewValidCtxt (schema);
        xmlSchemaSetValidStructuredErrors (context, weekSchemaError, &errors);
        EXPECT_EQ (xmlSchemaValidateDoc (context, doc), 0) << errors;
        xmlSchemaFreeValidCtxt (context);
        xmlFreeDoc (doc);
        xmlSchemaFree (schema);
    }

    settings().setValue ("BankaManager:startdate", year + "-01-01 00:00:00");
    settings().setValue ("BankaManager:enddate", year + "-12-31 00:00:00");
    wtest::RecordingOpener list;
    list.addButton (TRANS ("Close"), ButtonCode::cancel);
    list.addButton (TRANS ("Print"), ButtonCode::print);
    list.addButton (TRANS ("OK"), ButtonCode::ok);
    auto* manager = new BankaManager();
    auto* window = VindorWindow::launchNormal (TRANS ("BankTransfer"), manager, nullptr, &list);
    ASSERT_NE (window, nullptr);
    window->setSize (900, 500);
    dbtest::ChosenFile chooser ({});
    chooser.files = { statement };
    answers.asked.clear();
    for (int i = 0; i < 8; ++i)
        answers.then (1);
    manager->getButton (BankaManager::kImportButton)->triggerClick();
    pump (300);
    // The payments the search found come in one list, each ticked: its OK books them.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* questions = dynamic_cast<VindorWindow*> (juce::Desktop::getInstance().getComponent (i));
            questions != nullptr && dynamic_cast<PaymentQuestions*> (questions->getAction()) != nullptr)
        {
            wtest::windowButton (*questions, TRANS ("OK"))->triggerClick();
            break;
        }
    pump (300);

    EXPECT_EQ (value ("SELECT count(*) FROM transakcija WHERE racun IN (11,12)"), "2") << messages().joinIntoString ("|");
    EXPECT_EQ (value ("SELECT status||'|'||placanavrednost FROM racun WHERE id=11"), "60|24.4") << messages().joinIntoString ("|");
    EXPECT_EQ (value ("SELECT placanavrednost FROM racun WHERE id=12"), "10") << messages().joinIntoString ("|");
    EXPECT_LT (value ("SELECT status FROM racun WHERE id=12").getIntValue(), 60);
    picture (*window, "bank-statement");
}
