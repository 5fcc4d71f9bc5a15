// The party editor under a real X server on a real database, its questions answered by script:
// what a new form and a copied party start with, Save refused, asked and stored, the register
// selecting the saved party, the holder of the accounts following the name, and the register
// button against the register's stand-in (a hit taken into the form, no hit and an unreadable
// hit shown as a message, every button waiting while the hits are open).
#include "partners/AjpesStandIn.h"
#include "partners/PartnersDb.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/EditStranka.h"
#include "partners/gui/IBANButtonPropertyComponent.h"
#include "partners/gui/PregledBazeIBAN.h"
#include "partners/gui/IBANEditor.h"
#include "partners/gui/PartnerWindows.h"
#include "partners/gui/PregledBazeAjpes.h"
#include "partners/gui/PregledBazeStranka.h"
#include "partners/gui/StrankaWindows.h"
#include "support/FiscalTestPki.h"
#include "support/ScriptedAnswerer.h"
#include "widgets/ActionButtonPropertyComponent.h"
#include "widgets/VindorBooleanPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"

using namespace ptest;

namespace
{
class PartyEditor : public PartnersDb
{
protected:
    void SetUp() override
    {
        PartnersDb::SetUp();
        StrankaWindows::install();
        reg.configure (settings(), replyFolder.get());
        opener.setSize (10, 10);
    }

    void TearDown() override
    {
        // The windows close before the hook and the database fixture go. The hook is static and
        // would otherwise carry over into the next test.
        closeAllWindows();
        PregledBazeStranka::editorMaker = nullptr;
        PartnersDb::TearDown();
    }

    /** The editor in a window of its own with the buttons the party register gives it. */
    template <typename Editor>
    Editor* launch (Editor* editor, const char* title = "Dodaj Stranko")
    {
        // launch() and openRegister() share one opener, so each starts by dropping the buttons the
        // other may have added.
        opener.clearButtons();
        opener.addButton ("Cancel", ButtonCode::cancel);
        opener.addButton ("Ajpes", ButtonCode::businessRegister);
        opener.addButton ("Save", ButtonCode::ok);
        window = VindorWindow::launchNormal (title, editor, nullptr, &opener);
        pump (100);
        // The window shows this same object, so the pointer is good only as long as the window is
        // open.
        return editor;
    }

    AddStranka* editor() { return contentOf<AddStranka> (window); }

    /** The register as the main board opens it, every kind or those of `mask`. */
    PregledBazeStranka* openRegister (int mask)
    {
        opener.clearButtons();
        // Only the first entry names its type. The list's element type is deduced from it and the
        // other braces are converted to that type, so std::pair has to stay on the first one.
        for (auto [label, code] : { std::pair { "Close", 0 }, { "Export", 15 }, { "Edit", 3 }, { "Delete", 5 }, { "Insert", 6 } })
            opener.addButton (label, code);
        registerWindow = VindorWindow::launchNormal ("PregledStrank", new PregledBazeStranka (mask, true), nullptr, &opener);
        registerWindow->setSize (900, 500);
        pump (100);
        return contentOf<PregledBazeStranka> (registerWindow);
    }

    juce::StringArray messages() const
    {
        juce::StringArray texts;
        for (auto& q : answers.asked)
            texts.add (q.message);
        return texts;
    }

    // Reads the caption on the picker's button, which is the chosen account in groups of four or
    // "Izberi IBAN" when there is none.
    static juce::String ibanText (AddStranka& e) { return firstButtonIn (*e.getIbanButton())->getButtonText(); }

    // The count comes back as text, which is enough to compare for equality. Arithmetic needs
    // getIntValue() first.
    static juce::String parties() { return value ("SELECT count(*) FROM stranka"); }

    wtest::RecordingOpener opener;
    VindorWindow* window = nullptr;
    VindorWindow* registerWindow = nullptr;
    vtest::ScriptedAnswerer answers;
    vtest::TempFolder replyFolder;
    vtest::AjpesStandIn reg;
};
} // namespace

TEST_F (PartyEditor, AnEmptyFormStartsAsAHomePartyOutsideVatAndSavingAtOnceIsRefused)
{
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    EXPECT_EQ (e->getStranka().id, -1);
    EXPECT_FALSE ((bool) e->field ("tipdavka").getValue()) << "not a VAT payer until the person says so";
    EXPECT_EQ ((int) e->field ("drzava").getValue(), 185);
    EXPECT_EQ (ibanText (*e), "Izberi IBAN");
    // The toggles are the bits of the mask the form was opened with: 8 is 1 << 3, so only bit 3 is
    // on.
    for (int bit = 0; bit < 5; ++bit)
        EXPECT_EQ ((bool) e->kindToggle (bit).getValue(), bit == 3) << bit;
    auto* kinds = e->getPanel().getTitledSection (0);
    ASSERT_NE (kinds, nullptr);
    EXPECT_EQ (kinds->getName(), "Tip stranke");
    // The kinds stay folded when the mask has already chosen one. With the mask for all kinds
    // nothing is ticked and the section opens, as a later test shows.
    EXPECT_FALSE (kinds->isSectionOpen());

    // the rows in their order, by caption (a section holds its rows last first)
    juce::StringArray captions;
    for (auto* section : wtest::findChild<VindorPropertyPanel::PropertyHolderComponent> (e->getPanel())->getChildren())
    {
        // The order is turned round within each section by inserting at the front. Doing it over
        // the whole list would turn the sections round as well.
        juce::StringArray rows;
        for (auto* row : section->getChildren())
            if (auto* p = dynamic_cast<juce::PropertyComponent*> (row))
                rows.insert (0, p->getName());
        captions.addArray (rows);
    }
    EXPECT_EQ (captions.joinIntoString (","),
               "stranka_ime,stranka_dolgoime,stranka_ulica,stranka_hisnast,stranka_hisnastdod,stranka_naselje,stranka_postnast,"
               "stranka_postaime,stranka_Drzava,stranka_telefon,stranka_mobi,stranka_faks,stranka_email,stranka_web,"
               "stranka_rokplacila,stranka_popust,stranka_davcna,stranka_maticna,stranka_kmgmid,stranka_gln,stranka_IBAN,stranka_DDV,"
               "tipstranke0,tipstranke1,tipstranke2,tipstranke3,tipstranke4");

    const auto before = parties();
    answers.then (1);   // "fix it"
    press (window, "Save");
    ASSERT_EQ (messages().size(), 1);
    EXPECT_TRUE (messages()[0].contains (TRANS ("stranka_manjka ime"))) << messages()[0];
    // The message alone would not prove a refusal, so the number of stored parties is compared
    // too.
    EXPECT_EQ (parties(), before);
    EXPECT_EQ (opener.answers.size(), 0u);   // the editor stays open and tells nobody
}

TEST_F (PartyEditor, TheTaxNumberQuestionDecidesWhatIsStored)
{
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    e->field ("ime") = "Davkar";
    // A payer whose number lacks the SI prefix is the combination that makes Save ask.
    e->field ("davcna") = "12345679";
    e->field ("tipdavka") = true;   // the person says the party pays VAT
    // JUCE passes on changes of a Value asynchronously, so the messages have to run before the
    // form has reacted to them.
    pump();

    const auto before = parties();
    // The answers are used up in order. The first turns down the proposed number, which makes Save
    // put a second message, and the second answer closes that one.
    answers.then (0).then (1);   // Cancel the question, then "fix it"
    press (window, "Save");
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].title, "Dodaj stranko");
    // The question already shows the number as it would be stored, with the prefix added.
    EXPECT_EQ (answers.asked[0].message, "fix tax number SI12345679");
    EXPECT_TRUE (answers.asked[1].message.contains ("fix tax number2"));
    EXPECT_EQ (parties(), before);

    answers.then (1);   // Yes
    press (window, "Save");
    const auto id = value ("SELECT id FROM stranka WHERE ime='Davkar'");
    ASSERT_TRUE (id.isNotEmpty());
    // Joining the columns checks them in one query: the number with its prefix, the kind from mask
    // 8, and 1, the value stored here for a party without a chosen account.
    EXPECT_EQ (value ("SELECT davcna || '|' || tipstranke || '|' || iban FROM stranka WHERE id=" + id), "SI12345679|8|1");
    // One answer after two presses of Save, so the refused one told the opener nothing.
    ASSERT_EQ (opener.answers.size(), 1u);
    EXPECT_EQ (opener.answers[0].exitValue, ButtonCode::ok);
}

TEST_F (PartyEditor, ANewPartyOfTheWholeRegisterGetsOnlyTheKindsTickedAndAVatNumberMakesItAPayer)
{
    auto* b = openRegister (kStrankaAllKinds);
    ASSERT_NE (b, nullptr);
    press (registerWindow, "Insert");
    auto* added = contentOf<AddStranka> (b->getInsertWindow());
    ASSERT_NE (added, nullptr);
    // The mask for all kinds says nothing about the new party, so no toggle is set from it, unlike
    // mask 8 above.
    for (int bit = 0; bit < 5; ++bit)
        EXPECT_FALSE ((bool) added->kindToggle (bit).getValue()) << bit;
    ASSERT_NE (added->getPanel().getTitledSection (0), nullptr);
    EXPECT_TRUE (added->getPanel().getTitledSection (0)->isSectionOpen()) << "the kinds to tick are in sight";

    added->field ("ime") = "Kupec Novak";
    added->field ("davcna") = "SI12345679";
    pump();
    EXPECT_TRUE ((bool) added->field ("tipdavka").getValue()) << "a VAT number makes a VAT payer";
    // Taking the prefix away turns the payer toggle off again, so it follows the number in both
    // directions. The messages run after each change so that each step is seen alone.
    added->field ("davcna") = "12345679";
    pump();
    EXPECT_FALSE ((bool) added->field ("tipdavka").getValue());
    added->field ("davcna") = "SI12345679";
    pump();

    auto* editorWindow = dynamic_cast<VindorWindow*> (b->getInsertWindow());
    const auto before = parties();
    answers.then (1);   // "fix it"
    press (editorWindow, "Save");
    // The number and the payer toggle agree here, so no tax question is asked and the missing kind
    // is the only message.
    ASSERT_EQ (messages().size(), 1);
    EXPECT_TRUE (messages()[0].contains (TRANS ("stranka_brez_vrste"))) << messages()[0];
    EXPECT_EQ (parties(), before);

    // Bit 3 alone is stored as 1 << 3, the 8 in the text expected below.
    added->kindToggle (3) = true;
    pump();
    press (editorWindow, "Save");
    EXPECT_EQ (value ("SELECT tipstranke || '|' || tipdavka || '|' || davcna FROM stranka WHERE ime='Kupec Novak'"), "8|1|SI12345679");
}

TEST_F (PartyEditor, AnAccountTypedForAPartyNeverSavedIsNotStoredNorOfferedToTheNext)
{
    const auto accountsBefore = value ("SELECT count(*) FROM iban");
    // Goes down the chain of windows from the form to its picker, the picker's editing register
    // and the account editor, and returns how many accounts were listed before the new one. It
    // uses EXPECT with early returns, because the fatal assertions of GoogleTest need a function
    // returning void.
    auto typeAccount = [] (AddStranka& form)
    {
        auto* picker = form.getIbanButton();
        clickButtonOf (*picker);
        press (childOf (*picker), "Editing");
        auto* browser = contentOf<PregledBazeIBAN> (childOf (*picker));
        EXPECT_NE (browser, nullptr);
        if (browser == nullptr)
            return 0;
        // Read before Insert, so the account typed next is not counted.
        const int listed = browser->getNumRows();
        press (childOf (*picker), "Insert");
        auto* accountWindow = childOf (*browser);
        auto* account = accountWindow != nullptr ? contentOf<IBANEditor> (accountWindow) : nullptr;
        EXPECT_NE (account, nullptr);
        if (account == nullptr)
            return listed;
        // Typed with spaces, as a person would. The database keeps it without them, which is why
        // the queries of a later test look for SI50051008012345678.
        account->getIbanValue() = "SI50 0510 0801 2345 678";
        account->getSwiftValue() = "ABANSI2X";
        press (accountWindow, "Save");
        // The picker hears of the saved account through messages, and these have to run before the
        // caption on its button is read.
        pump (60);
        return listed;
    };

    auto* first = launch (new AddStranka (nullptr, 8, nullptr));
    EXPECT_EQ (typeAccount (*first), 0) << "a new party's picker offers no stored accounts";
    EXPECT_EQ (ibanText (*first), "SI50 0510 0801 2345 678") << "the typed account is the form's";
    EXPECT_EQ (value ("SELECT count(*) FROM iban"), accountsBefore) << "nothing is written before the party";
    // Dropping the form has to drop its waiting account too, as there is no party it could belong
    // to.
    press (window, "Cancel");
    pump (60);
    EXPECT_EQ (value ("SELECT count(*) FROM iban"), accountsBefore);

    // The next new party neither sees nor can pick the first one's account.
    auto* second = launch (new AddStranka (nullptr, 8, nullptr));
    auto* picker = second->getIbanButton();
    clickButtonOf (*picker);
    auto* offered = contentOf<PregledBazeIBAN> (childOf (*picker));
    ASSERT_NE (offered, nullptr);
    // An account kept anywhere outside the first form would turn up here as a row.
    EXPECT_EQ (offered->getNumRows(), 0);
}

TEST_F (PartyEditor, InsertOffersTheSelectedPartyInTheFormButTakesTheKindsFromTheRegister)
{
    // Mask 12 is 4 + 8, the kinds of bits 2 and 3.
    auto* b = openRegister (12);
    ASSERT_NE (b, nullptr);
    clickRow (*b, columnOf (*b, "ime").indexOf ("Zvezda"));
    press (registerWindow, "Insert");
    // GoogleTest evaluates the streamed text only when the check fails, so asked[0] is not touched
    // while the list is empty.
    EXPECT_TRUE (answers.asked.empty()) << "asked before the form: " << answers.asked[0].message;
    auto* added = contentOf<AddStranka> (b->getInsertWindow());
    ASSERT_NE (added, nullptr);
    // contentOf<AddStranka> accepts an EditStranka as well, so this line is what proves that
    // Insert opened the form for a new party.
    EXPECT_EQ (dynamic_cast<EditStranka*> (added), nullptr);
    EXPECT_EQ (added->field ("ime").toString(), "") << "nothing copied before the person chooses so";
    // The form's first row offers the selected party's data.
    auto* offer = wtest::findChild<ActionButtonPropertyComponent> (*added);
    ASSERT_NE (offer, nullptr);
    EXPECT_EQ (offer->getName(), TRANS ("Podatki izbrane stranke"));
    offer->buttonClicked();
    pump (30);
    EXPECT_EQ (added->field ("ime").toString(), "Zvezda");
    EXPECT_EQ (added->field ("davcna").toString(), "SI10000003");
    EXPECT_EQ (added->field ("rokplacila").toString(), "8");
    EXPECT_TRUE ((bool) added->field ("tipdavka").getValue());
    // Copying must leave the id alone. With Zvezda's id in the form, Save could rewrite Zvezda
    // instead of adding a party.
    EXPECT_EQ (added->getStranka().id, -1);
    // Zvezda is of kind 8 but not of kind 4, since the register opened with mask 4 does not list
    // it. Bit 2 can therefore only come from mask 12.
    for (int bit = 0; bit < 5; ++bit)
        EXPECT_EQ ((bool) added->kindToggle (bit).getValue(), bit == 2 || bit == 3) << bit;

    added->field ("ime") = "Zvezda II";
    auto* editorWindow = dynamic_cast<VindorWindow*> (b->getInsertWindow());
    press (editorWindow, "Save");
    const auto id = value ("SELECT id FROM stranka WHERE ime='Zvezda II'");
    ASSERT_TRUE (id.isNotEmpty());
    // kSupplierBoth is 10, the highest id this test measures against, so a greater one means a row
    // was added.
    EXPECT_GT (id.getIntValue(), kSupplierBoth);
    EXPECT_EQ (value ("SELECT tipstranke || '|' || davcna FROM stranka WHERE id=" + id), "12|SI10000003");
    // The party copied from is still there once under its own name.
    EXPECT_EQ (value ("SELECT count(*) FROM stranka WHERE ime='Zvezda'"), "1");
    ASSERT_NE (b->getSelectedRow(), nullptr);   // the register reloaded with the new party selected
    EXPECT_EQ (b->getSelectedRow()->getStringAttribute ("id"), id);
}

// Insert over a selected party never hands the new one the selected party's id or accounts: an
// account added in the new form belongs to the new party, whether its data was copied or not.
TEST_F (PartyEditor, InsertOverASelectedPartyNeverHandsOverItsIdOrAccounts)
{
    struct Case { bool copied; const char* name; const char* taxNumber; };
    // Both rounds use the same database, so the end of the loop has to undo whatever would disturb
    // the next round.
    for (const auto& c : { Case { true, "Klet d.o.o.", "SI12345679" }, Case { false, "", "" } })
    {
        SCOPED_TRACE (c.copied ? "copied" : "not copied");
        auto* b = openRegister (kStrankaAllKinds);
        ASSERT_NE (b, nullptr);
        clickRow (*b, columnOf (*b, "ime").indexOf ("Klet d.o.o."));
        press (registerWindow, "Insert");
        auto* added = contentOf<AddStranka> (b->getInsertWindow());
        ASSERT_NE (added, nullptr);
        if (c.copied)
            added->copySelected();
        // Without the copy the fields are empty although Klet d.o.o. is selected. With it they
        // hold the party's name and number.
        EXPECT_EQ (added->field ("ime").toString(), c.name);
        EXPECT_EQ (added->field ("davcna").toString(), c.taxNumber);
        EXPECT_EQ (added->field ("id").toString(), "");
        EXPECT_EQ (added->field ("IBAN").toString(), "");
        EXPECT_EQ (ibanText (*added), "Izberi IBAN");
        // An id of 0 or below marks a holder that is not stored yet. Klet's own id here would
        // attach the new account to Klet.
        EXPECT_LE (added->getIbanButton()->getAccounts().getHolder().id, 0);

        // An account added through the picker's editing register waits for the new party.
        auto* picker = added->getIbanButton();
        clickButtonOf (*picker);
        press (childOf (*picker), "Editing");
        auto* accounts = contentOf<PregledBazeIBAN> (childOf (*picker));
        ASSERT_NE (accounts, nullptr);
        EXPECT_EQ (accounts->getNumRows(), 0) << "the selected party's accounts are not offered";
        press (childOf (*picker), "Insert");
        auto* accountWindow = childOf (*accounts);
        auto* account = accountWindow != nullptr ? contentOf<IBANEditor> (accountWindow) : nullptr;
        ASSERT_NE (account, nullptr);
        account->getIbanValue() = "SI50 0510 0801 2345 678";
        account->getSwiftValue() = "ABANSI2X";
        press (accountWindow, "Save");
        pump (60);
        EXPECT_EQ (value ("SELECT count(*) FROM iban WHERE iban='SI50051008012345678'"), "0") << "nothing before the party";

        // Gives both rounds the same name to look up, and in the copied round also tells the new
        // party from its source.
        added->field ("ime") = "Nova stranka";
        // The register shows all kinds, so none is ticked beforehand and Save would refuse the
        // party without this.
        added->kindToggle (3) = true;
        press (dynamic_cast<VindorWindow*> (b->getInsertWindow()), "Save");
        const auto id = value ("SELECT id FROM stranka WHERE ime='Nova stranka'");
        ASSERT_TRUE (id.isNotEmpty());
        EXPECT_GT (id.getIntValue(), kSupplierBoth);
        // group_concat lists all the holders of the account. If it were also stored for party 2,
        // the text would be two ids with a comma between them and not the new id alone.
        EXPECT_EQ (value ("SELECT group_concat(stranka) FROM iban WHERE iban='SI50051008012345678' AND active=1"), id);
        // The party's iban column holds the id of the account's row, not the number itself.
        EXPECT_EQ (value ("SELECT iban FROM stranka WHERE id=" + id),
                   value ("SELECT id FROM iban WHERE iban='SI50051008012345678'"));
        // Klet's own account still has Klet, party 2, as its only holder, so copying neither moved
        // nor doubled it.
        EXPECT_EQ (value ("SELECT group_concat(stranka) FROM iban WHERE iban='SI56191000000123438'"), "2");

        // Clears the way for the next round. The new name, with the id in it, leaves "Nova
        // stranka" free to find one party only, and the reference to the account is replaced
        // before the account is deleted.
        run ("UPDATE stranka SET iban=1, active=0, ime='Stara ' || id WHERE id=" + id);
        // Without this the next round would find the account stored before its own party is saved.
        run ("DELETE FROM iban WHERE iban='SI50051008012345678'");
        // The pointers to the register and the form are dead from here on, and the next round
        // fetches its own.
        closeAllWindows();
        pump (60);
    }
}

TEST_F (PartyEditor, EditTakesTheKindsFromTheRowAndRewritesIt)
{
    auto* b = openRegister (kStrankaAllKinds);
    ASSERT_NE (b, nullptr);
    clickRow (*b, columnOf (*b, "ime").indexOf ("Bakla"));
    press (registerWindow, "Edit");
    auto* edited = contentOf<EditStranka> (b->getEditWindow());
    ASSERT_NE (edited, nullptr);
    EXPECT_EQ (edited->getStranka().id, kSupplierBoth);
    // Bakla's row has kinds 4 and 8. The ticks have to come from the row, because the register's
    // mask covers all kinds.
    for (int bit = 0; bit < 5; ++bit)
        EXPECT_EQ ((bool) edited->kindToggle (bit).getValue(), bit == 2 || bit == 3) << bit;
    // A stored party is the holder under its real id, so the picker can work with the accounts it
    // already has.
    EXPECT_EQ (edited->getIbanButton()->getAccounts().getHolder().id, kSupplierBoth);

    edited->field ("telefon") = "041 111 222";
    edited->kindToggle (2) = false;
    press (dynamic_cast<VindorWindow*> (b->getEditWindow()), "Save");
    // Bits 2 and 3 were 12, and with bit 2 cleared 8 is left.
    EXPECT_EQ (value ("SELECT telefon || '|' || tipstranke FROM stranka WHERE id=10"), "041 111 222|8");
    ASSERT_NE (b->getSelectedRow(), nullptr);
    EXPECT_EQ (b->getSelectedRow()->getStringAttribute ("id"), "10");
}

TEST_F (PartyEditor, TheAccountHolderFollowsTheTypedName)
{
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    e->field ("ime") = "Nova klet";
    pump (100);
    EXPECT_EQ (e->getIbanButton()->getAccounts().getHolder().ime, "Nova klet");
    // A holder not stored yet has id 0 here, while getStranka() reports -1 for a new form. Code
    // that tells new parties apart has to accept both.
    EXPECT_EQ (e->getIbanButton()->getAccounts().getHolder().id, 0);
}

TEST_F (PartyEditor, ATakenHitFillsTheFormAndItsAccounts)
{
    reg.serveOneCompany();
    reg.companyPairs[3].second = "(ni vpisa)";   // no short name in the register
    reg.companyPairs[1].second = "12345679";     // and no VAT prefix
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    e->field ("ime") = "Vinska klet";
    // Typed beforehand to show that taking a hit replaces only the fields the register has a value
    // for.
    e->field ("telefon") = "01 000";

    press (window, "Ajpes");
    auto* results = childOf (*e);
    ASSERT_NE (results, nullptr);
    EXPECT_EQ (results->getTitle(), "strankaajpes1");
    // The typed name is the search text, with its space sent as %20.
    EXPECT_EQ (reg.requestsTo (vtest::AjpesStandIn::kSearch)[0].query, "naziv=Vinska%20klet&status=1&MAXREC=10000");
    auto* hits = contentOf<PregledBazeAjpes> (results);
    ASSERT_NE (hits, nullptr);
    clickRow (*hits, 0);
    EXPECT_EQ (childOf (*e), results);   // a click picks and leaves the hits open
    // Only OK fetches the page of the chosen company. The row click before it just marks the hit.
    press (results, "OK");

    const auto full = utf8 ("VINSKA KLET GORIČKO, proizvodnja in prodaja vina, d.o.o.");
    // With no short name to take, the full name goes into both name fields and replaces what was
    // typed.
    EXPECT_EQ (e->field ("ime").toString(), full);
    EXPECT_EQ (e->field ("dolgoime").toString(), full);
    EXPECT_EQ (e->field ("ulica").toString(), "Gorska pot");
    EXPECT_EQ (e->field ("hisnast").toString(), "12");
    EXPECT_EQ (e->field ("hisnastdod").toString(), "A");
    EXPECT_EQ (e->field ("postnast").toString(), "3230");
    EXPECT_EQ (e->field ("postaime").toString(), "Kraj");
    EXPECT_EQ (e->field ("naselje").toString(), "Vrh");
    EXPECT_EQ (e->field ("davcna").toString(), "12345679");
    EXPECT_EQ (e->field ("maticna").toString(), "5012345000");
    // The number came without the SI prefix, so the party is not made a payer, by the same rule as
    // for a typed number.
    EXPECT_FALSE ((bool) e->field ("tipdavka").getValue());
    EXPECT_EQ (e->field ("telefon").toString(), "01 000");   // what the register does not know stays
    // The picker holds three entries here, while the save below stores two account rows, so the
    // two counts are not meant to match.
    EXPECT_EQ (e->getIbanButton()->getAccounts().getCollected().size(), 3u);
    EXPECT_EQ (ibanText (*e), "SI56 1910 0000 0123 438");
    EXPECT_EQ (childOf (*e), nullptr);
    // The session at the register is closed once, after the hit has been taken.
    EXPECT_EQ (reg.logouts(), 1);

    // saved with its accounts: the register's accounts belong to the new party
    press (window, "Save");
    EXPECT_TRUE (answers.asked.empty());   // a non-payer's bare number needs no fixing
    const auto id = value ("SELECT id FROM stranka WHERE maticna='5012345000'");
    ASSERT_TRUE (id.isNotEmpty());
    EXPECT_EQ (value ("SELECT count(*) FROM iban WHERE stranka=" + id), "2");
    // Follows the party's iban column to the account row, so the account shown on the button is
    // also the one stored as the party's own.
    EXPECT_EQ (value ("SELECT iban.iban FROM stranka JOIN iban ON iban.id=stranka.iban WHERE stranka.id=" + id), "SI56191000000123438");
}

TEST_F (PartyEditor, ASearchWithoutHitsIsShownAndLeavesTheForm)
{
    reg.hits.clear();
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    e->field ("ime") = "Nobena";
    press (window, "Ajpes");
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, "Napaka");
    EXPECT_EQ (answers.asked[0].message, "Ni zadetkov!");
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
    // No empty window of hits is left open, so the form's buttons are not held up afterwards.
    EXPECT_EQ (childOf (*e), nullptr);
    EXPECT_EQ (e->field ("ime").toString(), "Nobena");
    EXPECT_EQ (e->field ("dolgoime").toString(), "");
    EXPECT_EQ (contentOf<AddStranka> (window), e);   // still open
}

TEST_F (PartyEditor, AHitWhosePageCannotBeReadIsShownAndLeavesTheForm)
{
    reg.serveOneCompany();
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    e->field ("ime") = "Vinska klet";
    press (window, "Ajpes");
    auto* results = childOf (*e);
    ASSERT_NE (results, nullptr);
    // The fault is set once the hits are already open, so the search succeeds and only the request
    // for the company's page fails.
    reg.inject (vtest::AjpesStandIn::kCompany, vtest::AjpesStandIn::Fault::error404);
    clickRow (*contentOf<PregledBazeAjpes> (results), 0);
    press (results, "OK");

    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, "Napaka");
    // The text is put together from the general failure, the kind of reason and the HTTP status.
    EXPECT_EQ (answers.asked[0].message,
               TRANS ("Error: Sending the message to Ajpes server failed!") + " " + TRANS ("ajpes_reason_http") + " 404");
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
    EXPECT_EQ (e->field ("ime").toString(), "Vinska klet");
    // The long name is still empty, so the failed hit did not fill the form halfway.
    EXPECT_EQ (e->field ("dolgoime").toString(), "");
    // The session is closed even though the page could not be read.
    EXPECT_EQ (reg.logouts(), 1);
    EXPECT_EQ (contentOf<AddStranka> (window), e);
}

// The register's certificate vouched for by no CA of the system and none of the settings' file: the
// box says that no secure connection could be made, and where to look.
TEST_F (PartyEditor, ASearchRefusedOverTheRegistersCertificateNamesTheSecureConnection)
{
    reg.serveOneCompany();
    settings().setValue ("trusted_certificates_file", vtest::FiscalTestPki::get().caCertificate.getFullPathName());
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    e->field ("ime") = "Vinska klet";
    press (window, "Ajpes");
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, "Napaka");
    // The reason carries no HTTP status, as the failure comes before there is any HTTP reply.
    EXPECT_EQ (answers.asked[0].message, TRANS ("Error: Sending the message to Ajpes server failed!") + " " + TRANS ("ajpes_reason_tls"));
    EXPECT_EQ (childOf (*e), nullptr);
    EXPECT_TRUE (reg.requests().empty());
}

TEST_F (PartyEditor, WhileTheHitsAreOpenEveryButtonWaits)
{
    reg.serveOneCompany();
    auto* e = launch (new AddStranka (nullptr, 8, nullptr));
    e->field ("ime") = "Vinska klet";
    // With a name, a kind from mask 8 and a prefixed number the form is ready to be stored. If
    // Save does nothing below, the open hits are the cause and not a missing field.
    e->field ("davcna") = "SI87654326";
    press (window, "Ajpes");
    auto* results = childOf (*e);
    ASSERT_NE (results, nullptr);

    const auto before = parties();
    press (window, "Save");
    press (window, "Cancel");
    // The window's own close button does not go through the opener's buttons, so it is tried
    // separately.
    window->closeButtonPressed();
    pump (100);
    EXPECT_EQ (parties(), before);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (contentOf<AddStranka> (window), e);
    // Neither Save nor Cancel got through to the opener, and the form is still in its window.
    EXPECT_EQ (opener.answers.size(), 0u);

    // Closing the hits without OK takes nothing into the form and makes its buttons work again.
    press (results, "Close");
    EXPECT_EQ (childOf (*e), nullptr);
    EXPECT_EQ (e->field ("dolgoime").toString(), "");
    press (window, "Save");
    // The same Save that was held back now stores exactly one party. The counts are text, so they
    // are turned into numbers to add one.
    EXPECT_EQ (parties().getIntValue(), before.getIntValue() + 1);
}
