// The received-document window and the liability window, in the shipped Slovenian texts: what a
// new and a stored document show, the kind choice, the tool bar's cost buttons and the lines they
// add, the supplier's number kept by Save, the "PRacun:" keys written on closing, the liability's
// OK refusing a payment reported to the tax authority, and the settings row that opens one
// liability window at a time.
#include "accounts/gui/Obveznost.h"
#include "accounts/gui/ObveznostButtonPropertyComponent.h"
#include "accounts/gui/PRacun.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/DocumentFixture.h"
#include "widgets/VindorChoicePropertyComponent.h"

using namespace invtest;

namespace
{
constexpr int kSupplier = 45;

class ReceivedDocumentWindow : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        exec ("INSERT INTO stranka(id,ime,drzava,rokplacila,popust,tipdavka,tipstranke,active) VALUES"
              " (45,'Steklarna Rogaska d.d.',185,30,0,1,4,1)");
    }

    /** The window in a framework window, as the received-document list opens it. */
    template <typename Window>
    Window* open (Window* content, const juce::String& title = "PRacun")
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
        opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
        window = VindorWindow::launchNormal (title, content, &opener, &opener);
        opener.currentChild = window;
        window->setSize (1200, 800);
        wtest::pump (60);
        return content;
    }

    static juce::PropertyComponent* row (juce::Component& w, const juce::String& key)
    {
        return wtest::findChild<juce::PropertyComponent> (w, [&key] (juce::PropertyComponent& c) { return c.getComponentID() == key; });
    }

    static void click (Racun& w, int code)
    {
        w.itemButtons[w.buttonCodes.indexOf (code)]->triggerClick();
        wtest::pump (60);
    }

    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    VindorWindow* window = nullptr;
};
} // namespace

TEST_F (ReceivedDocumentWindow, ANewDocumentIsPaidByTransferNeverDeliveredAndOffersTheReceivedKindsOnly)
{
    auto* w = open (new PRacun (0, 10));
    EXPECT_EQ (w->getRacun().tip, 10);
    EXPECT_EQ ((int) w->nacinplacilaValue.getValue(), 5);
    EXPECT_EQ ((int) w->nacindostaveValue.getValue(), 5);
    // Set through the values: the record follows as it would a person's choice.
    EXPECT_EQ (w->getRacun().nacinplacila, 5);
    EXPECT_EQ (w->getRacun().nacindostave, 5);

    auto* kind = dynamic_cast<VindorChoicePropertyComponent*> (row (*w, "invoicetype"));
    ASSERT_NE (kind, nullptr);
    EXPECT_EQ (kind->getChoices(), juce::StringArray (juce::Array<juce::String> { TRANS ("Invoice2"), TRANS ("OtherInvoice2") }));

    // One party, the supplier; no recipient or delivery-method row, and the label can be typed.
    for (const char* key : { "Dobavitelj", "Datum prejetja", "Due date", "izdaniracuni_sklic", "prejetiracuni_Dobavnica" })
        EXPECT_NE (row (*w, key), nullptr) << key;
    for (const char* key : { "Prejemnik", "Nacin dostave", "Kupec" })
        EXPECT_EQ (row (*w, key), nullptr) << key;
    ASSERT_NE (row (*w, "izdaniracuni_oznaka"), nullptr);
    EXPECT_TRUE (row (*w, "izdaniracuni_oznaka")->isEnabled());
    EXPECT_EQ (w->discountValue.toString(), formatDecimal2 (0.0));
}

TEST_F (ReceivedDocumentWindow, AStoredDocumentShowsNoDeliveryWhateverItStored)
{
    storeDocument (7, 10, 10, ",kupecracun,kupecdostava,nacinplacila,nacindostave", ",45,45,2,3");
    auto* w = open (new PRacun (7, 14));
    EXPECT_EQ (w->getRacun().id, 7);
    EXPECT_EQ ((int) w->nacindostaveValue.getValue(), 5);
    EXPECT_EQ (w->getRacun().nacindostave, 5);
    // The stored payment method stays: only a new document starts with a transfer.
    EXPECT_EQ ((int) w->nacinplacilaValue.getValue(), 2);
    EXPECT_TRUE (w->kupecValue.toString().contains ("Steklarna"));
}

TEST_F (ReceivedDocumentWindow, ToolBarCarriesTheCostButtonsAndAddsTheirLines)
{
    auto* w = open (new PRacun (0, 10));
    const struct { const char* caption; int code; } buttons[] = {
        { "DodajArtikel", 2 },   { "DodajVino", 4 },         { "DodajDrugo", 3 },        { "Stroski", 101 },
        { "StroskiStoritev", 102 }, { "Potrosni", 103 },     { "Drobni", 104 },          { "Oprema", 107 },
        { "StroskiG", 105 },     { "Zavarovanje", 106 },     { "PrispevkiSPIS", 108 },   { "PrispevkiZZ", 109 },
        { "PlaceNeto", 110 },    { "AkontacijaDOH", 111 },   { "MaterialniStroski", 112 }, { "OprostitveBlago", 113 },
        { "OprostitveStoritev", 114 }, { "Nepremicnine", 115 }, { "OprostitveNepremicnine", 116 },
        { "StroskiReprezentance", 117 }, { "PSamoobdavcitev", 118 }, { "DeletePostavko", 119 },
        { "DeletePostavkoVse", 120 }, { "CorrectInvoice2", 122 }, { "CancelInvoice", 123 },
    };
    ASSERT_EQ (w->itemButtons.size(), (int) std::size (buttons));
    for (int i = 0; i < w->itemButtons.size(); ++i)
    {
        SCOPED_TRACE (buttons[i].caption);
        EXPECT_EQ (w->itemButtons[i]->getButtonText(), TRANS (buttons[i].caption));
        EXPECT_EQ (w->buttonCodes[i], buttons[i].code);
    }
    EXPECT_EQ (w->itemButtons[3]->getTooltip(), TRANS ("Stroski_nasvet"));
    EXPECT_EQ (w->itemButtons[14]->getTooltip(), TRANS ("MaterialniStroski_nasvet"));

    // A cost button adds one free line of its kind, named by the caption's two keys.
    click (*w, 107);
    ASSERT_EQ (w->postavke->getNumRows(), 1);
    const auto* line = w->postavke->rowAt (0);
    EXPECT_EQ (line->getIntAttribute ("atip"), 107);
    EXPECT_EQ (line->getStringAttribute ("Ident"), TRANS ("ident_Oprema"));
    EXPECT_EQ (line->getStringAttribute ("Naziv"), TRANS ("opis_Oprema"));
    EXPECT_NE (TRANS ("ident_Oprema"), "ident_Oprema");
    click (*w, 117);
    ASSERT_EQ (w->postavke->getNumRows(), 2);
    EXPECT_EQ (w->postavke->rowAt (1)->getIntAttribute ("atip"), 117);
}

TEST_F (ReceivedDocumentWindow, SaveKeepsTheSuppliersNumberAndReference)
{
    auto* w = open (new PRacun (0, 10));
    w->setStrankaIDN (party (kSupplier), 1);
    click (*w, 101);
    w->oznakaValue = "RA-2023/0457";
    w->sklicValue = "SI00 2023-457";
    ASSERT_TRUE (w->saveAction()) << w->errorMessage;
    const auto id = w->getRacun().id;
    ASSERT_GT (id, 0);
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT oznaka||'|'||sklic FROM racun WHERE id=" + juce::String (id)),
               juce::StringArray ({ "RA-2023/0457|SI00 2023-457" }));
    EXPECT_EQ (w->oznakaValue.toString(), "RA-2023/0457");
}

TEST_F (ReceivedDocumentWindow, ClosingWritesTheFourReceivedKeys)
{
    auto* w = open (new PRacun (0, 12));
    auto& user = db.settings().user();
    w->zaporednaValue = 31;
    wtest::pump (60);   // a value tells its listeners on the message loop
    window->closeKW();
    wtest::pump (60);
    EXPECT_EQ (user.getIntValue ("PRacun:tip", -1), 12);
    EXPECT_EQ (user.getIntValue ("PRacun:nacinplacila", -1), 5);
    EXPECT_EQ (user.getIntValue ("PRacun:nacindostave", -1), 5);
    EXPECT_EQ (user.getIntValue ("PRacun:zaporedna", -1), 31);
    // The issued documents' memory is another window's.
    EXPECT_FALSE (user.containsKey ("Racun:tip"));
}

TEST_F (ReceivedDocumentWindow, ALiabilityRefusesAPaymentReportedToTheTaxAuthority)
{
    auto* w = open (new Obveznost(), TRANS ("Obveznost"));
    EXPECT_TRUE (w->jeTerjatevObveznost (0));
    EXPECT_EQ (w->getRacun().tip, 10);
    w->setStrankaIDN (party (kSupplier), 1);
    click (*w, 101);

    w->nacinplacilaValue = 2; // cash: reported while the company is a VAT payer
    wtest::pump (60);
    ASSERT_TRUE (w->getRacun().nacinplacilafurs);
    w->setDoneFlag (true);
    EXPECT_FALSE (w->okAction());
    EXPECT_EQ (w->errorMessage, TRANS ("Terjatev nacin placila furs ne dela"));
    EXPECT_FALSE (w->doneFlag);
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT count(*) FROM racun"), juce::StringArray ({ "0" }));

    // A company that is no VAT payer verifies nothing: the document window's own OK runs.
    company.tipdavka = false;
    w->errorMessage = {};
    w->okAction();
    EXPECT_NE (w->errorMessage, TRANS ("Terjatev nacin placila furs ne dela"));

    // By transfer the document window issues it as a liability.
    company.tipdavka = true;
    auto* second = open (new Obveznost(), TRANS ("Obveznost"));
    second->setStrankaIDN (party (kSupplier), 1);
    click (*second, 101);
    second->postavke->rowAt (0)->setAttribute ("Cena", 20);
    ASSERT_EQ ((int) second->nacinplacilaValue.getValue(), 5);
    EXPECT_TRUE (second->okAction()) << second->errorMessage;
    const auto id = second->getRacun().id;
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT g.opravilo FROM racun AS r JOIN glavna AS g ON g.id=r.glavna WHERE r.id="
                                             + juce::String (id)),
               juce::StringArray ({ "33" }));
}

TEST_F (ReceivedDocumentWindow, TheLiabilityRowOpensOneWindowAtATime)
{
    juce::Component page;
    ObveznostButtonPropertyComponent rowButton (TRANS ("Edit"), &page);
    EXPECT_EQ (rowButton.getButtonText(), TRANS ("Obveznosti"));
    EXPECT_GT (rowButton.getPreferredHeight(), 0);

    rowButton.buttonClicked();
    wtest::pump (60);
    auto* first = dynamic_cast<VindorWindow*> (rowButton.currentChild.get());
    ASSERT_NE (first, nullptr);
    EXPECT_NE (dynamic_cast<Obveznost*> (first->getAction()), nullptr);
    const juce::StringArray bar { TRANS ("Close"), TRANS ("Print"), TRANS ("SavePostavko"), TRANS ("ZakljuciRacun") };
    for (int i = 0; i < bar.size(); ++i)
        EXPECT_EQ (rowButton.buttonList[i].label, bar[i]);

    // A second click brings the open window forward instead of opening another.
    const int windows = KWManager::getInstance()->getNumKWindows();
    rowButton.buttonClicked();
    wtest::pump (60);
    EXPECT_EQ (rowButton.currentChild.get(), static_cast<KWindow*> (first));
    EXPECT_EQ (KWManager::getInstance()->getNumKWindows(), windows);

    // The window's answers: 0 and 2 forget it and log the end, 1, 4 and 8 forget it at once,
    // anything else keeps it.
    const struct { int exit; bool forgotten; bool done; } answers[] = {
        { 3, false, true }, { 0, true, true }, { 2, true, true }, { 1, true, false }, { 4, true, false }, { 8, true, false },
    };
    for (const auto& a : answers)
    {
        SCOPED_TRACE (a.exit);
        rowButton.currentChild = first;
        first->setExitValue (a.exit);
        vtest::LogCapture log;
        rowButton.changeListenerCallback (first);
        EXPECT_EQ (rowButton.currentChild.get() == nullptr, a.forgotten);
        EXPECT_TRUE (log.contains ("ObveznostButtonPropertyComponent::changeListenerCallback"));
        EXPECT_EQ (log.contains ("done"), a.done);
    }

    // Forgotten, the next click opens a new window.
    rowButton.buttonClicked();
    wtest::pump (60);
    EXPECT_NE (rowButton.currentChild.get(), nullptr);
    EXPECT_NE (rowButton.currentChild.get(), static_cast<KWindow*> (first));
    EXPECT_EQ (KWManager::getInstance()->getNumKWindows(), windows + 1);
}
