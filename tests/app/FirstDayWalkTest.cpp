// A winery's first day on a new installation, walked from the main board in Slovenian under a real
// X server as a person does it: the company and the user as parties picked on the settings page,
// a cellar with three vessels, a warehouse, a harvest, a transfer with a loss, a bottling into a
// batch whose bottle model is added from the batch dialog, a customer with an account, and the
// harvest declaration printed to the PDF queue. Each window's picture is written to
// /tmp/vindoro-shots/first-day-*.png for a look by eye; each step's rows are read back.
#include "app/MainContentComponent.h"
#include "app/PropertiesVindor2.h"
#include "app/UporabnikButtonPropertyComponent.h"
#include "app/VindorTabbedComponent.h"
#include "partners/OwnCompany.h"
#include "cellar/gui/CellarTestParts.h"
#include "cellar/gui/CreateSerijaAction.h"
#include "cellar/gui/KletAdd.h"
#include "cellar/gui/KletAddPosoda.h"
#include "cellar/gui/ModelChoicePropertyComponent.h"
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "cellar/gui/ParcelaEditor.h"
#include "cellar/gui/PregledBazeParcela.h"
#include "cellar/gui/PregledBazeSerija.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "db/SQLtoXml.h"
#include "operations/gui/Pretok.h"
#include "operations/gui/Trgatev.h"
#include "partners/gui/AddStranka.h"
#include "partners/gui/IBANButtonPropertyComponent.h"
#include "partners/gui/IBANEditor.h"
#include "partners/gui/PartnerWindows.h"
#include "partners/gui/PregledBazeIBAN.h"
#include "partners/gui/PregledBazeStranka.h"
#include "partners/gui/StrankaValButton.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/TrgatevPorocilo.h"
#include "support/BoardWiring.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "vat/DDV.h"
#include "warehouse/gui/SkladisceAdd.h"
#include "warehouse/gui/SkladisceButtonPropertyComponent.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "warehouse/gui/SkladisceGUI.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "warehouse/gui/Steklenice.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/PrintDialog.h"

using namespace ptest;

namespace
{
// The value ends in a file name prefix, not a folder. look() appends the step's name and .png, so
// "cellar" is written to /tmp/vindoro-shots/first-day-cellar.png.
const juce::String kShots = "/tmp/vindoro-shots/first-day-";

// The fixture owns the fresh database, the scripted answers and the board, and its helpers do what
// a person does: open a window, press a button by its label, pick a party. Labels are given as
// translation keys and looked up through TRANS, so the helpers find the same Slovenian text the
// windows show.
class FirstDay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The translation has to be in place before the board is built, because texts made with
        // TRANS take the mapping current at that moment. JUCE takes ownership of the object passed
        // here and deletes it when the mapping is replaced. The true makes key lookup ignore case.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        board = wtest::openWiredBoard();
        board->setSize (1000, 700);
    }

    void TearDown() override
    {
        // The board goes first, while the database and the answers it may still use are alive. The
        // process-wide state the walk changed is reset after that.
        wtest::closeWiredBoard (board);
        delete DDV::getInstanceWithoutCreating();
        // The walk's company is held in a global record, which outlives the fixture. Without this
        // reset the next test in the same process would start with this test's company.
        getPodjetje() = StrankaRecord();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    // Runs one query and returns its result as text, so the checks compare strings. Ids are kept
    // as strings for building further queries and turned into integers only where a record's id is
    // compared.
    static juce::String value (const juce::String& sql)
    {
        SQLtoXml q;
        return q.sqlQueryString (sql);
    }

    // Returns null after recording the failure. ASSERT macros cannot be used in a function that
    // returns a value, so each caller has to check the pointer before using it.
    VindorWindow* openFromBoard (const char* key)
    {
        auto* window = wtest::openFromBoard (*board, TRANS (key), 200);
        EXPECT_NE (window, nullptr) << key;
        return window;
    }

    // A missing button fails the test but ends only this helper, not the walk. The caller notices
    // through its next check, usually that a window has opened or a row has been stored.
    static void pressIn (VindorWindow& window, const char* key, int settleMs = 150)
    {
        auto* button = wtest::windowButton (window, TRANS (key));
        ASSERT_NE (button, nullptr) << key;
        // triggerClick posts the click as a message instead of running it at once, so the loop has
        // to be pumped before the effect can be read.
        button->triggerClick();
        pump (settleMs);
    }

    /** Writes the window's picture and checks that nothing in it is cut off. */
    static void look (VindorWindow& window, const juce::String& name)
    {
        // Lets pending layout and painting finish, so that the picture and the clipping check see
        // the window as it settled. Both checks are EXPECTs: a cut-off text is reported and the
        // walk goes on.
        pump (100);
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (window), kShots + name + ".png"));
        const auto clipped = wtest::clippedParts (window);
        EXPECT_TRUE (clipped.isEmpty()) << name << ":\n" << clipped.joinIntoString ("\n");
    }

    /** A new party through the register's Insert: its name, its kinds and, if given, an account. */
    juce::String addParty (const juce::String& name, std::initializer_list<int> kinds, const juce::String& iban = {})
    {
        // The returned string is the new row's id, and it is empty when a window on the way did
        // not open. The test therefore checks the ids before it builds queries from them.
        auto* registerWindow = openFromBoard ("Stranke");
        if (registerWindow == nullptr)
            return {};
        auto* parties = contentOf<PregledBazeStranka> (registerWindow);
        EXPECT_NE (parties, nullptr);
        if (parties == nullptr)
            return {};
        pressIn (*registerWindow, "Insert");
        auto* editorWindow = dynamic_cast<VindorWindow*> (parties->getInsertWindow());
        EXPECT_NE (editorWindow, nullptr);
        if (editorWindow == nullptr)
            return {};
        auto* editor = contentOf<AddStranka> (editorWindow);
        wtest::typeIntoRow (*editor, TRANS ("stranka_ime"), name);
        // Each kind is a bit number in tipstranke. Kinds 0 and 1 give 1 + 2 = 3 for the company,
        // and kind 3 alone gives 8 for the customer; the test checks both values.
        for (int bit : kinds)
            editor->kindToggle (bit) = true;
        if (iban.isNotEmpty())
        {
            // The account is three windows deep: the picker's own window, its editing view with
            // the list of accounts, and the editor that Insert opens from that list. The picker's
            // child is asked for again at each step instead of being kept in a variable.
            auto* picker = editor->getIbanButton();
            clickButtonOf (*picker);
            press (childOf (*picker), TRANS ("Editing"));
            auto* accounts = contentOf<PregledBazeIBAN> (childOf (*picker));
            EXPECT_NE (accounts, nullptr);
            if (accounts == nullptr)
                return {};
            press (childOf (*picker), TRANS ("Insert"));
            auto* accountWindow = childOf (*accounts);
            EXPECT_NE (accountWindow, nullptr);
            if (accountWindow == nullptr)
                return {};
            look (*accountWindow, "account");
            auto* account = contentOf<IBANEditor> (accountWindow);
            wtest::typeIntoRow (*account, TRANS ("iban_iban"), iban);
            // The account is saved before the party, because the party's row refers to the account
            // by id.
            press (accountWindow, TRANS ("Save"));
        }
        // Only letters are kept, so spaces and dots stay out of the file name: "Vinarstvo Kos
        // d.o.o." becomes party-VinarstvoKosdoo.
        look (*editorWindow, "party-" + name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        press (editorWindow, TRANS ("Save"));
        pump (100);
        // The row is found by name, so each party added in one test needs a name of its own.
        const auto id = value ("SELECT id FROM stranka WHERE ime='" + name + "'");
        registerWindow->closeKW();
        pump (100);
        return id;
    }

    /** Picks the party of that name in the register a settings-page picker opens. */
    static void pickParty (juce::Component& pickerRow, VindorWindowSetup& picker, const juce::String& name)
    {
        // The picker comes in twice because two views of it are needed: as the component to click
        // and as the owner of the window that the click opens. Callers pass the same object for
        // both.
        clickButtonOf (pickerRow);
        auto* window = childOf (picker);
        ASSERT_NE (window, nullptr) << name;
        auto* browser = contentOf<PregledBazeStranka> (window);
        ASSERT_NE (browser, nullptr);
        // The row is looked up by name, so the order of the register does not matter. indexOf
        // gives -1 for a missing name, which the next check catches before a click on a row that
        // is not there.
        const int row = columnOf (*browser, "ime").indexOf (name);
        ASSERT_GE (row, 0) << name;
        clickRow (*browser, row);
        pump (100);
    }

    // Null until SetUp runs. GoogleTest constructs the whole fixture before calling SetUp, so the
    // database and the answers already exist when the board opens, although they are declared
    // after it.
    std::unique_ptr<MainContentComponent> board;
    vtest::FreshDatabase database;
    // Records the questions the program asks and replies with the answers queued by then(). The
    // walk uses the record both ways: harvest and transfer must ask nothing, while the bottling
    // gets a reply prepared beforehand.
    vtest::ScriptedAnswerer answers;
};
} // namespace

// One long walk in which each step lives on the rows of the one before. The wine can be followed
// in litres: 700 harvested into S1, then 395 in S1 and 300 in S2 after the transfer, then 100 left
// in S2 after the bottling. Changing one quantity means changing the checks after it. ASSERT is
// used where later steps cannot run without the result, EXPECT where they can.
TEST_F (FirstDay, FromTheCompanyToThePrintedHarvestDeclaration)
{
    // The company and the user: two parties of the kind the settings page offers, picked there.
    // The winery grows its own grapes: the company is a grower too.
    const auto company = addParty ("Vinarstvo Kos d.o.o.", { 0, 1 });
    const auto user = addParty ("Marko Kos", { 0 });
    ASSERT_TRUE (company.isNotEmpty() && user.isNotEmpty());
    EXPECT_EQ (value ("SELECT tipstranke FROM stranka WHERE id=" + company), "3");
    auto* tabs = board->getTabs();
    ASSERT_NE (tabs, nullptr);
    tabs->setCurrentTabIndex (2);
    pump (100);
    auto* userPage = dynamic_cast<PropertiesVindor2*> (tabs->getTabContentComponent (2));
    ASSERT_NE (userPage, nullptr);
    // The section is opened and given time to lay out before its pickers are clicked.
    userPage->getPanel().setSectionOpen (0, true);
    pump (60);
    pickParty (*userPage->getCompanyPicker(), *userPage->getCompanyPicker(), "Vinarstvo Kos d.o.o.");
    pickParty (*userPage->getUserPicker(), *userPage->getUserPicker(), "Marko Kos");
    // The two choices are kept in different places: the company in the global record, the user's
    // id in the user settings.
    EXPECT_EQ (getPodjetje().id, company.getIntValue());
    EXPECT_EQ (database.settings().user().getIntValue ("uporabnik:id"), user.getIntValue());
    tabs->setCurrentTabIndex (0);
    pump (60);

    // A cellar with three vessels.
    auto* cellarWindow = openFromBoard ("Kleti");
    ASSERT_NE (cellarWindow, nullptr);
    auto* cellars = dynamic_cast<KletEditor*> (cellarWindow->getAction());
    ASSERT_NE (cellars, nullptr);
    cellars->getAddButton()->triggerClick();
    pump (100);
    // The dialog is read from its owner only after the pump, since the click that creates it is
    // delivered as a message.
    auto* cellarDialog = dynamic_cast<VindorWindow*> (cellars->currentChild.get());
    ASSERT_NE (cellarDialog, nullptr);
    dynamic_cast<KletAdd*> (cellarDialog->getAction())->getImeValue() = juce::String::fromUTF8 ("Klet pod hišo");
    pressIn (*cellarDialog, "Save");
    // The vessels below are inserted into the current cellar, so saving must have left one
    // selected.
    ASSERT_NE (cellars->getKlet(), nullptr);
    for (auto [label, litres] : { std::pair { "S1", "1000" }, std::pair { "S2", "600" }, std::pair { "S3", "300" } })
    {
        pressIn (*cellarWindow, "Insert");
        auto* vesselDialog = dynamic_cast<VindorWindow*> (cellars->currentChild.get());
        ASSERT_NE (vesselDialog, nullptr) << label;
        auto* vessel = dynamic_cast<KletAddPosoda*> (vesselDialog->getAction());
        ASSERT_NE (vessel, nullptr);
        vessel->getRows().oznaka = label;
        vessel->getRows().volumen = litres;
        // The three dialogs are alike, so one picture is enough. The label is a plain character
        // pointer; wrapping it in a String compares the text, not the addresses.
        if (juce::String (label) == "S1")
            look (*vesselDialog, "vessel");
        pressIn (*vesselDialog, "Save", 200);
    }
    // The cast drops the decimals, so a volume stored as 1000.0 still reads as 1000 in the
    // compared text.
    EXPECT_EQ (value ("SELECT group_concat(oznaka || ':' || CAST(volumen AS INTEGER), ' ') FROM posoda WHERE active=1"),
               "S1:1000 S2:600 S3:300");
    look (*cellarWindow, "cellar");
    cellarWindow->closeKW();
    pump (100);

    // A warehouse for the bottles.
    auto* stockWindow = openFromBoard ("Zaloga");
    ASSERT_NE (stockWindow, nullptr);
    auto* stock = dynamic_cast<SkladisceEditor*> (stockWindow->getAction());
    ASSERT_NE (stock, nullptr);
    stock->getButton (2)->triggerClick();
    pump (100);
    auto* warehouseDialog = dynamic_cast<VindorWindow*> (stock->getChildWindow());
    ASSERT_NE (warehouseDialog, nullptr);
    dynamic_cast<SkladisceAdd*> (warehouseDialog->getAction())->getImeValue() = "Polnilnica";
    pressIn (*warehouseDialog, "Save", 200);
    // Kept for the bottling, which is to store its bottles in this warehouse.
    const auto warehouse = value ("SELECT id FROM skladisce WHERE ime='Polnilnica'");
    ASSERT_TRUE (warehouse.isNotEmpty());
    stockWindow->closeKW();
    pump (100);

    // The harvest: 1000 kg of white grapes, 700 l of must into S1.
    auto* harvestWindow = openFromBoard ("Trgatev");
    ASSERT_NE (harvestWindow, nullptr);
    auto* harvest = dynamic_cast<Trgatev*> (harvestWindow->getAction());
    ASSERT_NE (harvest, nullptr);
    look (*harvestWindow, "harvest-opened");
    const int s1 = value ("SELECT id FROM posoda WHERE oznaka='S1'").getIntValue();
    const int s2 = value ("SELECT id FROM posoda WHERE oznaka='S2'").getIntValue();
    celltest::pickVessel (*harvest, s1, TRANS ("Cistern label in"));
    // The variety is handed over as a record instead of being picked in a window. The same record
    // goes to the batch later, so the harvest and the bottled batch name the same variety.
    SortaRecord white;
    white.id = 1;
    white.sorta = "Belo";
    white.active = true;
    harvest->getVarietyRow().setIDN (white);
    // The parcel the grapes come from, added through the parcel picker with the company as grower.
    clickButtonOf (harvest->getParcelRow());
    press (childOf (harvest->getParcelRow()), TRANS ("Editing"));
    auto* parcelWindow = childOf (harvest->getParcelRow());
    ASSERT_NE (parcelWindow, nullptr);
    auto* parcels = contentOf<PregledBazeParcela> (parcelWindow);
    ASSERT_NE (parcels, nullptr);
    press (parcelWindow, TRANS ("Insert"));
    auto* parcelDialog = childOf (*parcels);
    ASSERT_NE (parcelDialog, nullptr);
    auto* parcel = contentOf<ParcelaEditor> (parcelDialog);
    ASSERT_NE (parcel, nullptr);
    parcel->getImeValue() = "Breg";
    pickParty (*parcel->getGrowerRow(), *parcel->getGrowerRow(), "Vinarstvo Kos d.o.o.");
    look (*parcelDialog, "parcel");
    press (parcelDialog, TRANS ("Save"));
    // Saving the new parcel must also choose it: the row shows its name although it was never
    // clicked in the list.
    EXPECT_EQ (harvest->getParcelRow().getButtonText(), "Breg");
    // The picker's window is closed only if the save left it open.
    if (auto* left = childOf (harvest->getParcelRow()))
        press (left, TRANS ("Close"));
    wtest::typeIntoRow (*harvest, TRANS ("Quantity grapes"), "1000");
    // The synchronous notification runs the slider's listeners before the call returns, so the
    // form has taken in the 700 l before the next step.
    harvest->getMustRow().getSlider().setValue (700.0, juce::sendNotificationSync);
    pump (60);
    look (*harvestWindow, "harvest");
    pressIn (*harvestWindow, "OK", 200);
    // The harvest must go through without a question or a warning. The message after << is
    // evaluated only when the check fails, so back() is never called on an empty list.
    ASSERT_TRUE (answers.asked.empty()) << answers.asked.back().message;
    // Formatting to two decimals in SQL gives a fixed text to compare, free of floating-point
    // tails.
    EXPECT_EQ (value ("SELECT printf('%.2f',volumen) FROM zaloga WHERE posoda=" + juce::String (s1)), "700.00");

    // A transfer of 300 l from S1 to S2 with 5 l lost.
    auto* transferWindow = openFromBoard ("Pretok");
    ASSERT_NE (transferWindow, nullptr);
    auto* transfer = dynamic_cast<Pretok*> (transferWindow->getAction());
    ASSERT_NE (transfer, nullptr);
    celltest::pickVessel (*transfer, s1, TRANS ("Cistern label out"));
    celltest::pickVessel (*transfer, s2, TRANS ("Cistern label in"));
    transfer->getKaloRow().getSlider().setValue (5.0, juce::sendNotificationSync);
    transfer->getVolumeRow().getSlider().setValue (300.0, juce::sendNotificationSync);
    pump (60);
    look (*transferWindow, "transfer");
    pressIn (*transferWindow, "OK", 200);
    ASSERT_TRUE (answers.asked.empty()) << answers.asked.back().message;
    // The loss comes out of the source on top of the volume moved: 700 - 300 - 5 = 395 stays in
    // S1, and S2 receives the full 300. The filter on volume leaves out vessels with nothing in
    // them.
    EXPECT_EQ (value ("SELECT group_concat(p.oznaka || ':' || printf('%.2f',z.volumen), ' ') FROM zaloga AS z JOIN posoda AS p "
                      "ON p.id=z.posoda WHERE z.volumen>0 ORDER BY p.oznaka"),
               "S1:395.00 S2:300.00");

    // Bottling S2 into a new batch whose bottle model is added from the batch dialog.
    auto* bottlingWindow = openFromBoard ("Steklenice");
    ASSERT_NE (bottlingWindow, nullptr);
    auto* bottling = dynamic_cast<Steklenice*> (bottlingWindow->getAction());
    ASSERT_NE (bottling, nullptr);
    celltest::pickVessel (*bottling, s2, TRANS ("Cistern label out"));
    clickButtonOf (bottling->getBatchRow());
    auto* batchWindow = childOf (bottling->getBatchRow());
    ASSERT_NE (batchWindow, nullptr);
    auto* batches = contentOf<PregledBazeSerija> (batchWindow);
    ASSERT_NE (batches, nullptr);
    press (batchWindow, TRANS ("Nova Serija"));
    auto* batchDialog = childOf (*batches);
    ASSERT_NE (batchDialog, nullptr);
    auto* batch = contentOf<CreateSerijaAction> (batchDialog);
    ASSERT_NE (batch, nullptr);
    auto* addModel = wtest::findChild<juce::TextButton> (*batch, [] (juce::TextButton& b)
                                                         { return b.getButtonText() == TRANS ("serija_dodaj_model"); });
    ASSERT_NE (addModel, nullptr);
    addModel->triggerClick();
    pump (100);
    // The button sits directly inside the picker that owns the models window, so its parent is
    // what childOf needs.
    auto* modelPicker = dynamic_cast<VindorWindowSetup*> (addModel->getParentComponent());
    ASSERT_NE (modelPicker, nullptr);
    auto* modelWindow = childOf (*modelPicker);
    ASSERT_NE (modelWindow, nullptr);
    // Nothing is filled in between Insert and Save, so the model keeps the values Insert gives it.
    // The stock check after the bottling counts on them.
    press (modelWindow, TRANS ("Insert"));
    look (*modelWindow, "models");
    press (modelWindow, TRANS ("Save"));
    press (childOf (*modelPicker), TRANS ("Cancel"));
    wtest::typeIntoRow (*batch, TRANS ("Serija"), "A");
    batch->setSortaIDN (white, 1);
    look (*batchDialog, "batch");
    press (batchDialog, TRANS ("Save"));
    // A closed dialog is the sign that the batch was saved. If it is still open, the batch editor
    // is still alive and its error text tells why; the text is read only in that case.
    ASSERT_EQ (childOf (*batches), nullptr) << batch->getErrorText();
    const int batchRow = columnOf (*batches, "oznaka").indexOf ("A");
    ASSERT_GE (batchRow, 0);
    // The saved batch comes back selected, and a click on the selected row clears it: the person
    // clicks it again to take it.
    clickRow (*batches, batchRow);
    // The batch row having no child window means the first click already took the batch and closed
    // the list. The list may then be gone, so it is clicked again only while its window is open.
    if (childOf (bottling->getBatchRow()) != nullptr)
        clickRow (*batches, batchRow);
    pump (120);
    EXPECT_GT (bottling->getSerija().id, 0);

    // Stored before the warehouse window opens: the walk presses Select there without choosing
    // anything, and the check below expects this id.
    database.settings().user().setValue (SkladisceGUI::kIdKey, warehouse.getIntValue());
    auto* warehouseButton = wtest::findChild<juce::TextButton> (bottling->getWarehouseRow());
    ASSERT_NE (warehouseButton, nullptr);
    warehouseButton->triggerClick();
    pump (150);
    auto* planWindow = dynamic_cast<VindorWindow*> (bottling->getWarehouseRow().currentChild.get());
    ASSERT_NE (planWindow, nullptr);
    pressIn (*planWindow, "Select");
    EXPECT_EQ (bottling->getSkladisce().id, warehouse.getIntValue());
    wtest::typeIntoRow (*bottling, TRANS ("Number of bottles"), "200", 120);
    look (*bottlingWindow, "bottling");
    // The answer has to be queued before OK is pressed, because the question comes up while the
    // bottling is being booked.
    answers.then (1);   // the bottles go to the batch's article
    pressIn (*bottlingWindow, "OK", 200);
    EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE skladisce=" + warehouse), "200");
    // The model added from the batch dialog holds a litre: 200 bottles take 200 l of the 300.
    EXPECT_EQ (value ("SELECT printf('%.2f',volumen) FROM zaloga WHERE posoda=" + juce::String (s2)), "100.00");

    // A customer with an account.
    const auto customer = addParty ("Gostilna Pri Lipi", { 3 }, "SI56 1910 0000 0123 438");
    ASSERT_TRUE (customer.isNotEmpty());
    EXPECT_EQ (value ("SELECT tipstranke FROM stranka WHERE id=" + customer), "8");
    // The account was typed in groups with spaces and must be stored without them. The join also
    // proves that the party's row points to the saved account.
    EXPECT_EQ (value ("SELECT iban.iban FROM stranka JOIN iban ON iban.id=stranka.iban WHERE stranka.id=" + customer),
               "SI56191000000123438");

    // The harvest declaration, prepared and printed to the PDF queue.
    auto* reportsWindow = openFromBoard ("Porocila");
    ASSERT_NE (reportsWindow, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (reportsWindow->getAction());
    ASSERT_NE (reports, nullptr);
    // Type 2 brings up the harvest report; the check below confirms it before its rows are read.
    reports->getTipValue() = 2;
    pump (60);
    ASSERT_NE (dynamic_cast<TrgatevPorocilo*> (reports->getReport()), nullptr);
    // The walk never set a date on the harvest, so a range from today to today is expected to hold
    // it and nothing else.
    const auto today = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    reports->getStartCalendar()->setDateText (today);
    reports->getEndCalendar()->setDateText (today);
    reports->getPrepareButton()->triggerClick();
    pump (200);
    ASSERT_EQ (reports->getReport()->getNumRows(), 1);
    juce::Justification justification (0);
    // 700 l of must from 1000 kg of grapes is 700 / 1000 * 100 = 70, shown with a decimal comma.
    // The justification is there because the call takes one; its value is not read.
    EXPECT_EQ (reports->getReport()->getTextForCell (reports->getReport()->rowAt (0), "ratio", justification), "70,00");
    look (*reportsWindow, "reports");

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    // Without a PDF folder the walk ends here. The return is needed in the test body itself, since
    // a skip inside the helper leaves only the helper. The checks above have run by then.
    if (pdfFolder == juce::File())
        return;
    pressIn (*reportsWindow, "Print");
    auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    auto* dialog = dynamic_cast<PrintDialog*> (dialogWindow->getAction());
    ASSERT_NE (dialog, nullptr);
    look (*dialogWindow, "print-dialog");
    // A fresh UUID makes the title unique, so the wait below finds the document of this run and
    // not one left in the folder by an earlier run.
    const juce::String title = "prvi-dan-" + juce::Uuid().toString();
    dialog->getSettings().getValue ("printer") = vtest::cupsTestQueue();
    dialog->getSettings().getValue ("title") = title;
    pressIn (*dialogWindow, "Print", 300);
    const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
    ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the declaration";
    // A file existing is not enough: it must also render to at least one page, whose picture goes
    // next to the window shots.
    EXPECT_FALSE (vtest::renderPages (pdf, juce::File ("/tmp/vindoro-shots"), "first-day-declaration", 60).isEmpty());
}
