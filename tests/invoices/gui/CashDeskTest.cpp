// A newcomer's first sales at the cash desk, under Xvfb and in Slovenian, driven by clicks and
// keys: a sale refused for its missing buyer stays open to be fixed whatever is answered, Zapri asks only when
// something unsaved would be lost, an issued receipt offers neither issuing nor saving again, and
// the first setting missing is one box, before anything is asked, that says where it is set; once
// issued, the title follows the receipt's state.
#include "accounts/gui/PregledBazeRacun.h"
#include "invoices/IssuingFixture.h"
#include "invoices/gui/QuickReceiptFixture.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/RacunStatus.h"
#include "partners/gui/AddStranka.h"
#include "partners/gui/PartnerWindows.h"
#include "partners/gui/StrankaWindows.h"
#include "support/BrowserTestParts.h"
#include "support/FiscalStandIn.h"
#include "widgets/CalendarButtonPropertyComponent.h"

using namespace invtest;
using ptest::clickButtonOf;

namespace
{
class CashDesk : public QuickReceiptFixture
{
public:
    /** A line of the service button (or another free line's) with its price typed, as the person writes it. */
    static void writeServiceLine (QRacun& w, const juce::String& name, const juce::String& price, int code = 5)
    {
        auto* service = w.itemButtons[w.buttonCodes.indexOf (code)];
        ASSERT_TRUE (wtest::clickOn (*service));
        wtest::pump (100);
        const int row = w.postavke->getNumRows() - 1;
        ASSERT_GE (row, 0);
        btest::typeIntoCell (*w.postavke, row, "Naziv", name);
        btest::typeIntoCell (*w.postavke, row, "Cena", price);
    }

    /** Clicks the bar's button of that caption key through the window. */
    void press (const char* key)
    {
        auto* button = wtest::windowButton (*window, TRANS (key));
        ASSERT_NE (button, nullptr) << key;
        ASSERT_TRUE (wtest::clickOn (*button)) << key;
        wtest::pump (150);
    }

    vtest::ScriptedAnswerer& script() { return answers; }

    bool windowIsOpen() const { return windowRef != nullptr && windowRef->isShowing(); }

    int storedDocuments() { return stored ("SELECT COUNT(*) FROM racun").getIntValue(); }

    juce::Component::SafePointer<VindorWindow> windowRef;
};

// A new installation has no end-customer party: the first cash sale meets "Račun nima kupca". At
// the till that box offers only going back to the sale to fix it, whatever is answered, and
// nothing was stored; the person then makes the buyer from the buyer's row ("...", "Urejanje",
// "Vnos"), picks it and the sale is issued with its line.
TEST_F (CashDesk, ASaleWithoutABuyerStaysOpenToBeFixedAndIsIssuedToABuyerMadeAtTheTill)
{
    ScriptedFiscal fiscal;
    StrankaWindows::install();   // the party forms, as the main board installs them
    auto* w = open();
    windowRef = window;
    writeServiceLine (*w, "Degustacija", "15");
    ASSERT_EQ (w->postavke->getNumRows(), 1);

    press ("ZakljuciRacun");
    ASSERT_EQ (answers.asked.size(), 1u);
    const auto refusal = answers.asked[0];
    EXPECT_EQ (refusal.title, TRANS ("Napaka"));
    EXPECT_EQ (refusal.message, TRANS ("Error occured: ") + TRANS ("Racun ni kupca") + ".\n" + TRANS ("The window stays open to fix the error."));
    ASSERT_EQ (refusal.buttons.size(), 1u) << "the box offers more than going back to fix the sale";
    EXPECT_EQ (refusal.buttons[0].text, TRANS ("OK"));
    // Whatever the person answers (the button, Return, Escape), the sale is still there.
    for (const int answer : { refusal.buttons[0].result, vtest::ScriptedAnswerer::kEscape })
    {
        answers.asked.clear();
        answers.then (answer);
        press ("ZakljuciRacun");
        EXPECT_EQ (answers.asked.size(), 1u);
        ASSERT_TRUE (windowIsOpen());
        ASSERT_EQ (w->postavke->getNumRows(), 1);
        EXPECT_EQ (w->postavke->rowAt (0)->getStringAttribute ("Naziv"), "Degustacija");
    }
    EXPECT_EQ (storedDocuments(), 0);

    // The buyer made where the person stands: the buyer row's register, its editing form, a new party.
    auto* buyerRow = dynamic_cast<StrankaValButton*> (w->kupecComp);
    ASSERT_NE (buyerRow, nullptr);
    ASSERT_TRUE (wtest::clickOn (buyerRow->getButton()));
    ASSERT_TRUE (wtest::waitFor ([&] { return ptest::childOf (*buyerRow) != nullptr; }));
    ptest::press (ptest::childOf (*buyerRow), TRANS ("Editing"));
    auto* buyers = ptest::contentOf<PregledBazeStranka> (ptest::childOf (*buyerRow));
    ASSERT_NE (buyers, nullptr);
    ptest::press (ptest::childOf (*buyerRow), TRANS ("Insert"));
    auto* editorWindow = dynamic_cast<VindorWindow*> (buyers->getInsertWindow());
    ASSERT_NE (editorWindow, nullptr);
    auto* editor = ptest::contentOf<AddStranka> (editorWindow);
    ASSERT_NE (editor, nullptr);
    wtest::typeIntoRow (*editor, TRANS ("stranka_ime"), juce::String::fromUTF8 ("Končni kupec"));
    answers.asked.clear();
    ptest::press (editorWindow, TRANS ("Save"));
    const int buyer = stored (juce::String::fromUTF8 ("SELECT id FROM stranka WHERE ime='Končni kupec'")).getIntValue();
    ASSERT_GT (buyer, 0) << (answers.asked.empty() ? juce::String() : answers.asked.back().message);
    ptest::press (ptest::childOf (*buyerRow), TRANS ("Close"));
    ASSERT_TRUE (wtest::waitFor ([&] { return ptest::childOf (*buyerRow) == nullptr; }));
    pickBuyer (*w, buyer);

    answers.asked.clear();
    answers.then (1);   // "Je plačano?": yes
    press ("ZakljuciRacun");
    ASSERT_GE (w->racun.status, 40) << w->errorMessage;
    EXPECT_EQ (stored ("SELECT kupecracun||'/'||(SELECT COUNT(*) FROM postavka WHERE racun=racun.id) FROM racun"),
               juce::String (buyer) + "/1");
}
} // namespace

// Zapri asks "neshranjene se izgubijo" only when something unsaved would be: an empty desk, one
// whose lines were just saved, or one that only shows the remembered buyer closes at once.
TEST_F (CashDesk, ZapriAsksOnlyWhenSomethingUnsavedWouldBeLost)
{
    struct Case
    {
        const char* name;
        std::function<void (CashDesk&, QRacun&)> work;
        bool asks;
    };
    const Case cases[] = {
        { "an empty desk", [] (CashDesk&, QRacun&) {}, false },
        { "the remembered buyer alone", [] (CashDesk&, QRacun&) {}, false },
        { "a line written", [] (CashDesk&, QRacun& w) { writeServiceLine (w, "Kozarec", "2,40"); }, true },
        { "a line written and saved", [] (CashDesk& t, QRacun& w) { writeServiceLine (w, "Kozarec", "2,40"); t.press ("SavePostavko"); }, false },
        { "a saved line struck out", [] (CashDesk& t, QRacun& w) {
              writeServiceLine (w, "Kozarec", "2,40");
              t.press ("SavePostavko");
              w.postavke->getTable().selectRow (0);
              auto& strike = *w.itemButtons[w.buttonCodes.indexOf (119)];
              w.toolbar.setViewPosition (0, strike.getY() - 2);   // scrolled to it, as the person does
              wtest::pump();
              t.script().then (1);   // "Da" to striking it out
              ASSERT_TRUE (wtest::clickOn (strike));
              ASSERT_TRUE (w.postavke->rowAt (0)->getBoolAttribute ("deleted")) ;
          }, true },
        { "notes typed, no line", [] (CashDesk&, QRacun& w) {
              auto* notes = w.getIzjava();
              ASSERT_NE (notes, nullptr);
              auto& label = notes->getLabel();
              label.showEditor();
              auto* editor = label.getCurrentTextEditor();
              ASSERT_NE (editor, nullptr);
              wtest::typeKeys (*editor, "Za degustacijo");
              label.hideEditor (false);
              wtest::pump();
              ASSERT_EQ (w.besediloValue.toString(), "Za degustacijo");
          }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (juce::String (c.name).contains ("remembered"))
            db.settings().user().setValue ("QRacun:kupec", kHomeBuyer);
        auto* w = open();
        windowRef = window;
        if (juce::String (c.name).contains ("remembered"))
            ASSERT_EQ (w->kupec.id, kHomeBuyer);
        c.work (*this, *w);
        answers.asked.clear();
        if (c.asks)
            answers.then (2);   // "Ne": the window stays
        press ("Close");
        EXPECT_EQ (answers.asked.size(), c.asks ? 1u : 0u);
        if (c.asks)
        {
            ASSERT_FALSE (answers.asked.empty());
            EXPECT_EQ (answers.asked[0].message, TRANS ("cancel edit question"));
            EXPECT_TRUE (windowIsOpen());
        }
        else
            EXPECT_TRUE (wtest::waitFor ([this] { return ! windowIsOpen(); }));
        wtest::closeOpenWindows();
        db.settings().user().removeValue ("QRacun:kupec");
        answers.asked.clear();
    }
}

// Once the receipt is issued the bar offers printing and closing only: "Zaključi račun" and
// "Shrani postavko" are grey, in the object and on the screen.
TEST_F (CashDesk, AnIssuedReceiptOffersNeitherIssuingNorSavingAgain)
{
    ScriptedFiscal fiscal;
    db.settings().user().setValue ("QRacun:kupec", kHomeBuyer);
    db.settings().user().setValue ("QRacun:dostava", kHomeBuyer);
    auto* w = open();
    writeServiceLine (*w, "Degustacija", "15");
    answers.then (1);   // "Je plačano?": yes
    press ("ZakljuciRacun");
    ASSERT_GE (w->racun.status, 40) << w->errorMessage;
    if (auto* dialog = dynamic_cast<KWindow*> (w->currentChild.get()))
        dialog->closeKW();
    wtest::pump (100);

    struct Expected { const char* key; bool enabled; };
    for (const auto& e : { Expected { "ZakljuciRacun", false }, Expected { "SavePostavko", false },
                           Expected { "Print", true }, Expected { "Close", true } })
    {
        auto* button = wtest::windowButton (*window, TRANS (e.key));
        ASSERT_NE (button, nullptr) << e.key;
        EXPECT_EQ (button->isEnabled(), e.enabled) << e.key;
    }
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/cash-desk-issued-bar.png"));

    // A grey button does nothing: the receipt is not issued twice.
    const auto built = fiscal.built.size();
    const auto boxes = answers.asked.size();
    wtest::clickOn (*wtest::windowButton (*window, TRANS ("ZakljuciRacun")));
    EXPECT_EQ (fiscal.built.size(), built);
    EXPECT_EQ (answers.asked.size(), boxes) << answers.asked.back().message;
}

// A new user's first cash sale through the program's own fiscal layer, a setting at a time missing
// or wrong as it comes in the order it is met, the own company first (whether the sale is verified
// at all, and under which tax number, is the company's), the premise, register and user the sale is
// issued in, on and by last: one box, before anything is asked, which names the tab, section and
// row where the setting is made, and no box of the exchange or of a failed issue beside it; nothing
// stored, nothing sent. The free line keeps the 22 % it was given meanwhile: a company not chosen
// is no company "not liable for VAT".
TEST_F (CashDesk, TheFirstMissingSigningSettingIsOneBoxNamingWhereItIsSet)
{
    setFiscalService (nullptr);   // the program's fiscal layer
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    auto& settings = db.settings().user();
    settings.setValue ("QRacun:kupec", kHomeBuyer);
    settings.setValue ("QRacun:dostava", kHomeBuyer);
    const auto chosenCompany = company;
    const auto missing = work.get().getChildFile ("ni.pem").getFullPathName();
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        juce::StringArray says;
    };
    const auto tab = [] (const char* key) { return juce::String::fromUTF8 ("zavihku »") + TRANS (key) + juce::String::fromUTF8 ("«"); };
    const auto section = [] (const char* key) { return juce::String::fromUTF8 ("razdelku »") + TRANS (key) + juce::String::fromUTF8 ("«"); };
    const auto row = [] (const char* key) { return juce::String::fromUTF8 ("vrstici »") + TRANS (key) + juce::String::fromUTF8 ("«"); };
    const auto user = tab ("Uporabnik"), furs = section ("FURS data");
    const Case cases[] = {
        // As the start-up leaves it when the company was never chosen.
        { "no company chosen", [&] { company = StrankaRecord(); }, { user, section ("Podatki za racun"), row ("podjetje") } },
        { "no certificate chosen", [&] { settings.removeValue ("p12_file"); },
          { juce::String::fromUTF8 ("Datoteka s potrdilom"), user, furs, row ("User certificate") } },
        { "a certificate file that is not there", [&] { settings.setValue ("p12_file", missing); },
          { missing, user, furs, row ("User certificate") } },
        { "no password", [&] { settings.removeValue ("furs_password"); }, { juce::String::fromUTF8 ("geslo"), user, furs, row ("Password") } },
        { "a wrong password", [&] { settings.setValue ("furs_password", "napacno"); }, { juce::String::fromUTF8 ("geslo"), user, furs, row ("Password") } },
        { "no CA file", [&] { settings.setValue ("CA_signature_check_cert", missing); },
          { missing, tab ("Settings"), furs, row ("CA certificate") } },
        // The rows at the top of the user's tab, which belong to no section.
        { "no premise chosen", [&] { settings.removeValue ("oznakapp.id"); settings.removeValue ("oznakapp"); },
          { juce::String::fromUTF8 ("Poslovni prostor"), user, row ("Poslovni prostor") } },
        { "no register chosen", [&] { settings.removeValue ("blagajnaid"); settings.removeValue ("blagajna"); },
          { juce::String::fromUTF8 ("Blagajna"), user, row ("Blagajna") } },
        { "no user chosen", [&] { settings.removeValue ("uporabnik:tax"); }, { juce::String::fromUTF8 ("Uporabnik"), user, row ("Uporabnik") } },
        { "a user without a tax number",
          [&] {
              settings.setValue ("uporabnik:id", kRecipient);
              settings.setValue ("uporabnik", "Ana Kos");
              settings.removeValue ("uporabnik:tax");
          },
          { juce::String::fromUTF8 ("»Ana Kos«"), user, row ("Uporabnik"), TRANS ("stranka_davcna") } },
    };
    settings.setValue ("ProstoAddArtikel:ddvizdelka", kGeneralRate);   // a free line at 22 %
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        company = chosenCompany;
        service.configure (settings, work.get());
        settings.setValue ("uporabnik:tax", "87654321");
        settings.removeValue ("uporabnik:id");
        for (const auto& [key, chosen] : { std::pair { "oznakapp.id", "1" }, { "oznakapp", "P1" }, { "blagajnaid", "1" }, { "blagajna", "B2" } })
            settings.setValue (key, chosen);
        exec ("UPDATE fubprem SET status=1 WHERE id=1");
        c.spoil();
        auto* w = open();
        windowRef = window;
        writeServiceLine (*w, "Degustacija", "12,00", 6);   // a free line
        ASSERT_EQ (w->postavke->getNumRows(), 1);
        EXPECT_EQ (w->postavke->rowAt (0)->getIntAttribute ("ddvid"), kGeneralRate) << "the line's rate was decided by a setting";
        answers.asked.clear();
        answers.then (1);   // "Je plačano?": yes, had it been asked
        press ("ZakljuciRacun");
        juce::StringArray boxes;
        for (const auto& box : answers.asked)
            boxes.add (box.message);
        ASSERT_EQ (boxes.size(), 1) << boxes.joinIntoString ("\n----\n");
        EXPECT_FALSE (boxes[0].contains (TRANS ("Is paid?"))) << "asked before the sale could be issued";
        for (const auto& part : c.says)
            EXPECT_TRUE (boxes[0].contains (part)) << "\"" << part << "\" in: " << boxes[0];
        EXPECT_FALSE (boxes[0].contains ("p12_file")) << boxes[0];
        EXPECT_EQ (answers.asked[0].buttons.size(), 1u) << "the box offers more than going back to set it";
        EXPECT_TRUE (windowIsOpen());
        ASSERT_EQ (w->postavke->getNumRows(), 1);
        EXPECT_EQ (stored ("SELECT COUNT(*) FROM racun WHERE status>=20"), "0");
        EXPECT_EQ (stored ("SELECT COUNT(*) FROM fumessage"), "0");
        EXPECT_TRUE (service.exchanges().empty());
        wtest::closeOpenWindows();
    }
    company = chosenCompany;
}

// Once issued, the window's title names the receipt by its label and its state as it is stored:
// paid and confirmed, or paid and waiting when the exchange failed; never the new receipt it was.
TEST_F (CashDesk, AfterTheIssueTheTitleFollowsTheReceiptsState)
{
    ScriptedFiscal fiscal;
    db.settings().user().setValue ("QRacun:kupec", kHomeBuyer);
    db.settings().user().setValue ("QRacun:dostava", kHomeBuyer);
    for (const bool confirmed : { true, false })
    {
        SCOPED_TRACE (confirmed ? "confirmed" : "waiting");
        fiscal.failConfirm = ! confirmed;
        auto* w = open();
        windowRef = window;
        ASSERT_TRUE (wtest::waitFor ([&] { return window->getName().endsWith (")"); })) << window->getName();
        const auto newTitle = window->getName();
        writeServiceLine (*w, "Degustacija", "15");
        answers.then (1);   // "Je plačano?": yes
        press ("ZakljuciRacun");
        EXPECT_EQ (w->racun.status, confirmed ? 60 : 61) << w->errorMessage;
        auto* status = dynamic_cast<RacunStatus*> (w->statusComp);
        ASSERT_NE (status, nullptr);
        const auto expected = w->racun.oznaka + " (" + status->getText (w->racun.status) + ")";
        EXPECT_TRUE (wtest::waitFor ([&] { return window->getName() == expected; }))
            << "\"" << window->getName() << "\", expected \"" << expected << "\" (new: \"" << newTitle << "\")";
        wtest::closeOpenWindows();
        answers.asked.clear();
    }
}

// A sale saved at the till and left unissued (the window closed, as over a restart) holds no number
// of its own: the next receipt issued takes it. Neither the invoice list nor the draft's window then
// shows that number on the draft, and no two rows of the list show one number.
TEST_F (CashDesk, ADraftShowsNoNumberTheNextIssuedSaleMayTake)
{
    ScriptedFiscal fiscal;
    db.settings().user().setValue ("QRacun:kupec", kHomeBuyer);
    db.settings().user().setValue ("QRacun:dostava", kHomeBuyer);
    db.settings().user().removeValue ("PregledBazeRacun:leto");
    auto* w = open();
    writeServiceLine (*w, "Kozarec", "2,40");
    press ("SavePostavko");
    const int draft = w->racun.id;
    ASSERT_GT (draft, 0) << w->errorMessage;
    wtest::closeOpenWindows();

    w = open();
    writeServiceLine (*w, "Degustacija", "15");
    answers.then (1);   // "Je plačano?": yes
    press ("ZakljuciRacun");
    ASSERT_GE (w->racun.status, 40) << w->errorMessage;
    const auto issuedLabel = w->racun.oznaka;
    ASSERT_EQ (issuedLabel, "P1-B2-1");
    wtest::closeOpenWindows();

    PregledBazeRacun list (true);
    ASSERT_EQ (list.getNumRows(), 2);
    juce::StringArray labels;
    for (int i = 0; auto* row = list.rowAt (i); ++i)
    {
        juce::Justification justification (juce::Justification::left);
        const auto shown = list.getTextForCell (row, "oznaka", justification);
        if (row->getIntAttribute ("id") == draft)
            EXPECT_FALSE (shown.containsAnyOf ("0123456789")) << "the draft shows \"" << shown << "\"";
        else
            EXPECT_EQ (shown, issuedLabel);
        if (shown.isNotEmpty())
        {
            EXPECT_FALSE (labels.contains (shown)) << "two rows show " << shown;
            labels.add (shown);
        }
    }

    auto* draftWindow = openAsTheListDoes (draft, opener);
    // Titled with its status once it has painted.
    ASSERT_TRUE (wtest::waitFor ([&] { return draftWindow->getName().endsWith (")"); })) << draftWindow->getName();
    EXPECT_FALSE (draftWindow->getName().contains (issuedLabel)) << draftWindow->getName();
}

// A free line's button opens the cell the person writes first, its name: typed at once after the
// click, the text is the line's Naziv and its Ident stays the kind's code.
TEST_F (CashDesk, TextTypedAtOnceIntoAFreeLineIsItsName)
{
    auto* w = open();
    auto* service = w->itemButtons[w->buttonCodes.indexOf (5)];
    ASSERT_TRUE (wtest::clickOn (*service));
    ASSERT_TRUE (wtest::waitFor ([&] { return w->postavke->getNumRows() == 1; }));
    const auto ident = w->postavke->rowAt (0)->getStringAttribute ("Ident");
    ASSERT_TRUE (wtest::typeKeys (*w, juce::String::fromUTF8 ("Degustacija vin")));
    ASSERT_TRUE (wtest::pressKey (*w, juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (wtest::waitFor ([&] { return w->postavke->rowAt (0)->getStringAttribute ("Naziv") == "Degustacija vin"; }))
        << "Naziv \"" << w->postavke->rowAt (0)->getStringAttribute ("Naziv") << "\", Ident \""
        << w->postavke->rowAt (0)->getStringAttribute ("Ident") << "\"";
    EXPECT_EQ (w->postavke->rowAt (0)->getStringAttribute ("Ident"), ident);
}

// The calendar of the sale's date, opened on a draft and left open while the sale is issued: it
// goes with the draft, and shows neither over the issued receipt nor over its print dialog.
TEST_F (CashDesk, ADatesCalendarLeftOpenGoesWhenTheSaleIsIssued)
{
    ScriptedFiscal fiscal;
    db.settings().user().setValue ("QRacun:kupec", kHomeBuyer);
    db.settings().user().setValue ("QRacun:dostava", kHomeBuyer);
    auto* w = open();
    writeServiceLine (*w, "Degustacija", "15");
    auto* date = wtest::findChild<CalendarButtonPropertyComponent> (
        *window, [] (CalendarButtonPropertyComponent& c) { return c.getName() == TRANS ("Invoice date"); });
    ASSERT_NE (date, nullptr);
    ASSERT_TRUE (date->isEnabled());
    clickButtonOf (*date);
    ASSERT_TRUE (date->isPopupShowing());
    ASSERT_NE (wtest::findChild<CalendarComponent> (*window, [] (CalendarComponent& c) { return c.isVisible(); }), nullptr);

    answers.then (1);   // "Je plačano?": yes
    press ("ZakljuciRacun");
    ASSERT_GE (w->racun.status, 40) << w->errorMessage;
    wtest::pump (300);
    EXPECT_FALSE (date->isPopupShowing());
    EXPECT_EQ (wtest::findChild<CalendarComponent> (*window, [] (CalendarComponent& c) { return c.isVisible(); }), nullptr)
        << "the calendar stays over the issued receipt";
    if (auto* dialog = dynamic_cast<juce::Component*> (w->currentChild.get()))
        EXPECT_EQ (wtest::findChild<CalendarComponent> (*dialog), nullptr);
}
