// The premise register as the premise picker opens it, under a real X server in Slovenian: what
// Edit and Delete refuse for registered premises, Delete declined, several premises switched off
// at once, Insert from a selected registered premise, a pick of a premise without a label, a
// registration or a closing the service answered kept whatever fails after its reply, and on a
// laptop's screen its headers whole and its cut cells ended in "…" with their text as tooltip.
#include "app/PropertiesVindor2.h"
#include "fiscal/gui/AddProstor.h"
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"
#include "fiscal/gui/PregledBazeProstor.h"
#include "partners/PartnersDb.h"
#include "partners/gui/PartnerWindows.h"
#include "support/ScriptedAnswerer.h"
#include "fiscal/PremiseRegister.h"
#include "frame/MessageBoxes.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"
#include "support/FiscalTestPki.h"
#include "support/DrawnText.h"
#include "support/FaultInjection.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace ptest;
using juce::String;

namespace
{
class PremiseBrowser : public PartnersDb
{
protected:
    void SetUp() override
    {
        PartnersDb::SetUp();
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        run ("INSERT INTO fubprem(id,oznakapp,tip,ulica,status,prijava,mesid,active) VALUES"
             "(1,'P1','A','',0,0,1,1),(2,'P2','N','Cesta',1,1,9,1),(3,'P3','A','',0,0,1,1),(4,'',  'A','',0,0,1,1)");
        owner.setSize (900, 700);
        page = std::make_unique<PropertiesVindor2> (&owner);
        owner.addAndMakeVisible (*page);
        page->setBounds (owner.getLocalBounds());
    }

    void TearDown() override
    {
        closeAllWindows();
        page.reset();
        pump();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        PartnersDb::TearDown();
    }

    /** The editing register of the settings page's premise picker. */
    PregledBazeProstor& editingRegister()
    {
        auto& picker = *page->getPremisePicker();
        clickButtonOf (picker);
        press (childOf (picker), TRANS ("Editing"));
        auto* browser = contentOf<PregledBazeProstor> (childOf (picker));
        jassert (browser != nullptr);
        childOf (picker)->setSize (900, 300);
        pump();
        return *browser;
    }

    int rowOf (PregledBaze& browser, const String& label) { return columnOf (browser, "oznakapp").indexOf (label); }

    /** The ten rows of a premise's address and what the person types into each, then the holder's
        tax number. */
    static std::vector<std::pair<const char*, String>> typedPremise (const String& label)
    {
        return { { "prostor_oznakapp", label }, { "prostor_kataster", "1234" }, { "prostor_stavba", "56" }, { "prostor_delstavbe", "7" },
                 { "prostor_ulica", "Glavni trg" }, { "prostor_hisna", "12" }, { "prostor_hisnadodatno", "a" },
                 { "prostor_obcina", "Ormoz" }, { "prostor_mesto", "Ormoz" }, { "prostor_postna", "2270" },
                 { "taxnumber_fubprem", vtest::FiscalTestPki::kTaxNumber } };
    }

    /** The list's Insert, the premise typed into its form as a person types it, a movable premise (its
        address is the person's own record, not the message's), and its registration switched on. The
        form's window; the form itself in `editor`. */
    juce::Component::SafePointer<VindorWindow> typedRegistration (PregledBazeProstor& browser, const String& label, AddProstor*& editor)
    {
        press (childOf (*page->getPremisePicker()), TRANS ("Insert"));
        juce::Component::SafePointer<VindorWindow> form (childOf (browser));
        editor = contentOf<AddProstor> (form);
        if (editor == nullptr)
            return form;
        for (const auto& [key, text] : typedPremise (label))
            wtest::typeIntoRow (*editor, TRANS (key), text);
        auto* kind = wtest::findChild<juce::ChoicePropertyComponent> (*editor, [] (juce::ChoicePropertyComponent& p) { return p.getName() == TRANS ("Tipprostora"); });
        auto* kinds = kind != nullptr ? wtest::findChild<juce::ComboBox> (*kind) : nullptr;
        auto* registration = wtest::findChild<juce::ToggleButton> (*editor);
        EXPECT_TRUE (kinds != nullptr && registration != nullptr);
        if (kinds != nullptr)
            kinds->setSelectedItemIndex (1, juce::sendNotificationSync);   // "A"
        if (registration != nullptr)
            EXPECT_TRUE (wtest::clickOn (*registration));
        pump();
        EXPECT_EQ (editor->tip.toString(), "A");
        EXPECT_TRUE ((bool) editor->prijava.getValue());
        return form;
    }

    /** A premise registered at the service as the settings stand; its row's id. */
    int registeredPremise (const String& label)
    {
        PremiseForm form;
        form.oznakapp = label;
        form.tip = "B";
        form.taxnumber = vtest::FiscalTestPki::kTaxNumber;
        form.prijava = true;
        juce::String error;
        int id = 0;
        EXPECT_TRUE (premises::save (form, error, &id)) << error;
        return id;
    }

    /** What may follow a premise message's sending: a reply that says the service did it but cannot
        be proven (a signer not set, no signature), or no answer (the service fails). Each case with
        the label of its premise and the texts its box shows: `unproven` before the reason, `failed`
        where no answer came. */
    struct AnswerCase
    {
        const char* name;
        String label;
        std::function<void()> spoil;
        bool answered;
        juce::StringArray says;
    };
    std::vector<AnswerCase> answerCases (vtest::FiscalStandIn& service, const char* labels, const char* unproven, const char* failed)
    {
        return {
            { "the reply's signer not set", String (labels) + "1", [this] { settings().removeValue ("furs_reply_signer"); }, true,
              { TRANS (unproven), TRANS ("Error: Cannot check signature!"), TRANS ("furs_reason_signer_setting").trim() } },
            { "an unsigned reply", String (labels) + "2", [&service] { service.inject (vtest::FiscalStandIn::Fault::unsignedReply); }, true,
              { TRANS (unproven), TRANS ("Error: Cannot check signature!") } },
            { "the service fails", String (labels) + "3", [&service] { service.inject (vtest::FiscalStandIn::Fault::http500); }, false,
              { TRANS (failed) } },
        };
    }

    /** The stored state of a premise row: status, prijava, its last message's journal row, active. */
    String storedState (int id) { return value ("SELECT status||'|'||prijava||'|'||mesid||'|'||active FROM fubprem WHERE id=" + String (id)); }

    String asked() const
    {
        juce::StringArray titles;
        for (auto& q : answers.asked)
            titles.add (q.title + " / " + q.message);
        return titles.joinIntoString ("|");
    }

    vtest::ScriptedAnswerer answers;
    juce::Component owner;
    std::unique_ptr<PropertiesVindor2> page;
};
} // namespace

TEST_F (PremiseBrowser, RegisteredPremisesAreNeitherEditedNorSwitchedOff)
{
    auto& browser = editingRegister();
    EXPECT_EQ (columnOf (browser, "oznakapp").joinIntoString (","), "P1,P2,P3,");

    clickRow (browser, rowOf (browser, "P2"));
    EXPECT_TRUE (browser.editAction());
    EXPECT_EQ (asked(), TRANS ("Uredi prostor") + " / " + TRANS ("prostor ni odjavljen"));
    EXPECT_EQ (childOf (browser), nullptr);

    // Several rows with a registered one among them: nothing is asked about deleting or changed.
    answers.asked.clear();
    browser.getTable().selectRow (rowOf (browser, "P1"), false, true);
    browser.getTable().selectRow (rowOf (browser, "P2"), false, false);
    EXPECT_TRUE (browser.deleteAction());
    EXPECT_EQ (asked(), TRANS ("Zbrisi prostor") + " / " + TRANS ("prostor ni odjavljen"));
    EXPECT_EQ (value ("SELECT group_concat(active) FROM fubprem"), "1,1,1,1");
}

TEST_F (PremiseBrowser, DeleteDeclinedChangesNothingAndConfirmedSwitchesAllSelectedOff)
{
    auto& browser = editingRegister();
    clickRow (browser, rowOf (browser, "P1"));
    answers.then (2);  // No to "Want to delete"
    EXPECT_FALSE (browser.deleteAction());
    EXPECT_EQ (browser.errorMessage, TRANS ("prostor delete action failed"));
    EXPECT_EQ (value ("SELECT group_concat(active) FROM fubprem"), "1,1,1,1");

    browser.getTable().selectRow (rowOf (browser, "P1"), false, true);
    browser.getTable().selectRow (rowOf (browser, "P3"), false, false);
    answers.then (1);
    EXPECT_TRUE (browser.deleteAction());
    EXPECT_EQ (value ("SELECT group_concat(active) FROM fubprem"), "0,1,0,1");
    EXPECT_EQ (columnOf (browser, "oznakapp").joinIntoString (","), "P2,");
}

TEST_F (PremiseBrowser, InsertFromARegisteredPremiseStartsAnUnregisteredCopyOfItsAddress)
{
    auto& browser = editingRegister();
    clickRow (browser, rowOf (browser, "P2"));
    EXPECT_TRUE (browser.insertAction());
    EXPECT_EQ (asked(), "") << "the copy is offered in the form, not asked before it";
    auto* editor = contentOf<AddProstor> (childOf (browser));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->ulica.toString(), "") << "nothing copied before the person chooses so";
    editor->copySelected();
    EXPECT_EQ (editor->ulica.toString(), "Cesta");
    EXPECT_EQ ((int) editor->status.getValue(), 0);
    EXPECT_EQ ((int) editor->mesid.getValue(), 1);
    EXPECT_FALSE ((bool) editor->prijava.getValue());
}

TEST_F (PremiseBrowser, APremiseWithoutALabelIsPickedAsNone)
{
    auto& picker = *page->getPremisePicker();
    clickButtonOf (picker);
    auto* browser = contentOf<PregledBazeProstor> (childOf (picker));
    ASSERT_NE (browser, nullptr);
    childOf (picker)->setSize (900, 300);
    pump();
    clickRow (*browser, rowOf (*browser, ""));
    EXPECT_EQ (picker.getProstor().id, -1);
    EXPECT_EQ (picker.getButtonText(), TRANS ("Click to select..."));
    EXPECT_EQ (page->getProstor().id, -1);
}

TEST_F (PremiseBrowser, DeletingARegisteredPremiseClosesItAtTheService)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::TempFolder work;
    vtest::FiscalTestPki::get().configure (settings(), work.get());
    vtest::FiscalStandIn service;
    service.configure (settings(), work.get());
    PremiseForm form;
    form.oznakapp = "P9";
    form.tip = "B";
    form.taxnumber = vtest::FiscalTestPki::kTaxNumber;
    form.prijava = true;
    juce::String error;
    int id = 0;
    ASSERT_TRUE (premises::save (form, error, &id)) << error;
    // A registered premise whose tax number the message refuses.
    run ("UPDATE fubprem SET taxnumber='1' WHERE id=2");

    auto& browser = editingRegister();
    clickRow (browser, rowOf (browser, "P9"));
    answers.then (1);  // Yes to "Odjavi prostor?"
    EXPECT_TRUE (browser.deleteAction());
    EXPECT_TRUE (asked().contains (TRANS ("Odjavi prostor?") + "P9")) << asked();
    const auto closing = value ("SELECT max(id) FROM fumessage");
    EXPECT_EQ (value ("SELECT status||'|'||prijava||'|'||mesid||'|'||active FROM fubprem WHERE id=" + String (id)), "0|0|" + closing + "|1");

    clickRow (browser, rowOf (browser, "P2"));
    answers.then (1);
    EXPECT_FALSE (browser.deleteAction());
    EXPECT_EQ (browser.errorMessage, TRANS ("prostor odjava action failed"));
    EXPECT_EQ (value ("SELECT status||'|'||active FROM fubprem WHERE id=2"), "1|1");
}

// A new user registers the first premise before the fiscal settings are made: the missing or wrong
// setting is one box that names the tab, section and row where it is set, never a settings key, and
// offers only going back; the form stays open with all that was typed, and nothing is sent or stored.
TEST_F (PremiseBrowser, ARegistrationWithoutItsSettingIsOneBoxAndTheFormKeepsWhatWasTyped)
{
    vtest::TempFolder work;
    const auto row = [] (const char* key) { return String::fromUTF8 ("vrstici »") + TRANS (key) + String::fromUTF8 ("«"); };
    const String user = String::fromUTF8 ("zavihku »") + TRANS ("Uporabnik") + String::fromUTF8 ("«");
    const String furs = String::fromUTF8 ("razdelku »") + TRANS ("FURS data") + String::fromUTF8 ("«");
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        juce::StringArray says;
    };
    const Case cases[] = {
        { "no certificate chosen", [this] { settings().removeValue ("p12_file"); }, { user, furs, row ("User certificate") } },
        { "a wrong password", [this] { settings().setValue ("furs_password", "napacno"); }, { user, furs, row ("Password") } },
    };
    // The ten rows of the address and what the person types into each, then the holder's tax number.
    const std::pair<const char*, const char*> typed[] = {
        { "prostor_oznakapp", "TRG" }, { "prostor_kataster", "1234" }, { "prostor_stavba", "56" }, { "prostor_delstavbe", "7" },
        { "prostor_ulica", "Glavni trg" }, { "prostor_hisna", "12" }, { "prostor_hisnadodatno", "a" },
        { "prostor_obcina", "Ormoz" }, { "prostor_mesto", "Ormoz" }, { "prostor_postna", "2270" },
        { "taxnumber_fubprem", "12345679" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::FiscalTestPki::get().configure (settings(), work.get());
        c.spoil();
        auto& browser = editingRegister();
        press (childOf (*page->getPremisePicker()), TRANS ("Insert"));
        juce::Component::SafePointer<VindorWindow> form (childOf (browser));
        auto* editor = contentOf<AddProstor> (form);
        ASSERT_NE (editor, nullptr);
        for (const auto& [key, text] : typed)
            wtest::typeIntoRow (*editor, TRANS (key), text);
        auto* registration = wtest::findChild<juce::ToggleButton> (*editor);
        ASSERT_NE (registration, nullptr);
        ASSERT_TRUE (wtest::clickOn (*registration));
        pump();
        ASSERT_TRUE ((bool) editor->prijava.getValue());
        const auto premisesBefore = value ("SELECT COUNT(*) FROM fubprem");

        answers.asked.clear();
        answers.then (2);   // "Ne", had it been offered
        press (form, TRANS ("Ok"));
        ASSERT_EQ (answers.asked.size(), 1u) << asked();
        const auto& box = answers.asked[0];
        for (const auto& part : c.says)
            EXPECT_TRUE (box.message.contains (part)) << "\"" << part << "\" in: " << box.message;
        EXPECT_FALSE (box.message.contains ("p12_file")) << box.message;
        EXPECT_EQ (box.buttons.size(), 1u) << "the box offers more than going back to set it";

        ASSERT_TRUE (form != nullptr && childOf (browser) == form) << "the form was closed";
        ASSERT_TRUE (form->isShowing());
        for (const auto& [key, text] : typed)
        {
            auto* shown = wtest::findChild<juce::PropertyComponent> (*editor, [key = key] (juce::PropertyComponent& p) { return p.getName() == TRANS (key); });
            ASSERT_NE (shown, nullptr) << key;
            auto* label = wtest::findChild<juce::Label> (*shown);
            ASSERT_NE (label, nullptr) << key;
            EXPECT_EQ (label->getText(), text) << key;
        }
        EXPECT_EQ (value ("SELECT COUNT(*) FROM fubprem"), premisesBefore);
        EXPECT_EQ (value ("SELECT COUNT(*) FROM fumessage"), "0");
        closeAllWindows();
        pump();
    }
}

// A registration that went out to the service, whatever came back: one box offering only going
// back, and the form keeps every typed field. Where the service's reply says it registered the
// premise but the reply cannot be proven (a signer not set, no signature), the premise is stored as
// registered with its journal row, the box says so and names what could not be checked, another Ok
// sends nothing again, and the list shows the premise once the form is closed. Where no answer came,
// nothing is stored.
TEST_F (PremiseBrowser, WhateverFollowsASendingTheFormKeepsWhatWasTypedAndARegistrationTheServiceHoldsIsStored)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    for (const auto& c : answerCases (service, "TRG", "prostor_prijavljen_nepreverjen", "Error: Sending the message to Furs server failed!"))
    {
        SCOPED_TRACE (c.name);
        vtest::FiscalTestPki::get().configure (settings(), work.get());
        service.configure (settings(), work.get());
        c.spoil();
        const auto typed = typedPremise (c.label);
        auto& browser = editingRegister();
        AddProstor* editor = nullptr;
        auto form = typedRegistration (browser, c.label, editor);
        ASSERT_NE (editor, nullptr);
        if (HasFailure())
            return;
        const auto exchangesBefore = service.exchanges().size();

        answers.asked.clear();
        answers.then (2);   // "Ne", had it been offered
        press (form, TRANS ("Ok"));
        ASSERT_EQ (answers.asked.size(), 1u) << asked();
        ASSERT_EQ (service.exchanges().size(), exchangesBefore + 1);
        EXPECT_TRUE (service.exchanges().back().verdict.schemaValid) << service.exchanges().back().verdict.schemaErrors;
        const auto& box = answers.asked[0];
        for (const auto& part : c.says)
            EXPECT_TRUE (box.message.contains (part)) << "\"" << part << "\" in: " << box.message;
        EXPECT_EQ (box.buttons.size(), 1u) << "the box offers more than going back";

        ASSERT_TRUE (form != nullptr && childOf (browser) == form) << "the form was closed";
        for (const auto& [key, text] : typed)
        {
            auto* shown = wtest::findChild<juce::PropertyComponent> (*editor, [key = key] (juce::PropertyComponent& p) { return p.getName() == TRANS (key); });
            ASSERT_NE (shown, nullptr) << key;
            auto* label = wtest::findChild<juce::Label> (*shown);
            ASSERT_NE (label, nullptr) << key;
            EXPECT_EQ (label->getText(), text) << key;
        }
        const auto journalRow = value ("SELECT max(id) FROM fumessage");
        const auto stored = value ("SELECT group_concat(status||'|'||prijava||'|'||mesid||'|'||active) FROM fubprem WHERE oznakapp='"
                                   + String (c.label) + "'");
        EXPECT_EQ (stored, c.answered ? "1|1|" + journalRow + "|1" : String());

        if (c.answered)
        {
            // The form now stands for the stored premise: Ok again sends and stores nothing more.
            answers.asked.clear();
            answers.then (2);
            press (form, TRANS ("Ok"));
            ASSERT_EQ (answers.asked.size(), 1u) << asked();
            EXPECT_TRUE (answers.asked[0].message.contains (TRANS ("Already registered on FURS!"))) << asked();
            EXPECT_EQ (service.exchanges().size(), exchangesBefore + 1);
            EXPECT_EQ (value ("SELECT COUNT(*) FROM fubprem WHERE oznakapp='" + String (c.label) + "'"), "1");
            // That question follows no sending: "Ne" closes the form, whose premise is stored, and
            // the list shows it.
            EXPECT_EQ (childOf (browser), nullptr);
            EXPECT_TRUE (columnOf (browser, "oznakapp").contains (c.label)) << columnOf (browser, "oznakapp").joinIntoString (",");
        }
        closeAllWindows();
        pump();
    }
}

namespace
{
/** How the browser paints one cell, on its own, at the column's width and the table's row height. */
struct PaintedCell : juce::Component
{
    PaintedCell (PregledBaze& b, int r, int c) : browser (b), row (r), column (c)
    {
        setSize (b.getTable().getHeader().getColumnWidth (c), b.getTable().getRowHeight());
    }
    void paint (juce::Graphics& g) override { browser.paintCell (g, row, column, getWidth(), getHeight(), false); }
    PregledBaze& browser;
    int row, column;
};

/** Every shown cell of the browser: one read whole has no tooltip; one cut ends in "…" and shows
    its whole text as its tooltip. Each cut cell, as "column/row: text". */
juce::StringArray expectCutCellsEllipsedWithTooltips (PregledBaze& browser)
{
    juce::StringArray cut;
    auto& header = browser.getTable().getHeader();
    for (int r = 0; r < browser.getNumRows(); ++r)
        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const int id = header.getColumnIdOfIndex (i, true);
            juce::Justification justification (juce::Justification::centred);
            const auto text = browser.getTextForCell (browser.rowAt (r), browser.getAttributeNameForColumnId (id), justification);
            if (text.isEmpty())
                continue;
            PaintedCell cell (browser, r, id);
            const auto drawn = wtest::DrawnText::of (cell);
            const auto where = header.getColumnName (id) + "/" + juce::String (r) + ": " + text;
            if (drawn.drewWhole (text))
            {
                EXPECT_EQ (browser.getCellTooltip (r, id), juce::String()) << where << " reads whole";
                continue;
            }
            cut.add (where);
            EXPECT_TRUE (drawn.drewWhole (juce::String::fromUTF8 ("…"))) << where << " is cut without an ellipsis";
            EXPECT_EQ (browser.getCellTooltip (r, id), text) << where;
        }
    return cut;
}
} // namespace

// The premise list as the picker opens it on a laptop's screen: every column's name reads whole in
// its header. The person narrows the window: a cell then too narrow for its text ends in "…" (the
// building number 1234 no longer reads "12") and shows the whole text as its tooltip, and one read
// whole shows none. Pictures for a look.
TEST_F (PremiseBrowser, DISABLED_HeadersReadWholeAndCutCellsEndInAnEllipsisWithATooltip)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    run (utf8 ("UPDATE fubprem SET kataster='2606',stavba='1234',delstavbe='12',ulica='Cesta na Brdo',hisna='85',hisnadodatno='a',"
               "obcina='Ljubljana',mesto='Ljubljana',postna='1000',veljava='2024-03-01 00:00:00',"
               "opombe='Stojnica na tržnici ob sobotah in praznikih' WHERE id=2"));
    auto& picker = *page->getPremisePicker();
    clickButtonOf (picker);
    auto* window = childOf (picker);
    ASSERT_NE (window, nullptr);
    auto* browser = contentOf<PregledBazeProstor> (window);
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (wtest::settled (*window));
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/premise-list-opened.png"));
    for (const auto& cut : wtest::clippedParts (*window))
        EXPECT_FALSE (cut.startsWith ("column")) << cut << " in the list as it opens at " << window->getBounds().toString();
    expectCutCellsEllipsedWithTooltips (*browser);

    window->setSize (480, window->getHeight());
    pump (150);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/premise-list-narrowed.png"));
    const auto cut = expectCutCellsEllipsedWithTooltips (*browser);
    EXPECT_TRUE (cut.joinIntoString ("|").contains (TRANS ("prostor_stavba") + "/")) << "the narrowed list cuts: " << cut.joinIntoString ("; ");
}

TEST (PremiseBrowserOnALaptopsScreen, HeadersReadWholeAndCutCellsEndInAnEllipsisWithATooltip)
{
    wtest::OwnScreen screen (1366, 768, wtest::OwnScreen::Manager::openbox);
    juce::String output;
    EXPECT_TRUE (screen.runTest ("PremiseBrowser.DISABLED_HeadersReadWholeAndCutCellsEndInAnEllipsisWithATooltip", output)) << output;
}

// A registered premise closed from the list (Delete) while the certificate, its password or the CA
// file is missing or wrong: one box, before anything is asked or sent, that names the tab, section
// and row where the setting is made, never a settings key, and offers only going back; the premise
// stays registered, nothing is sent, and the list stays open.
TEST_F (PremiseBrowser, ClosingAPremiseWithoutItsSettingIsOneBoxBeforeAnythingIsSent)
{
    vtest::TempFolder work;
    const auto missing = work.get().getChildFile ("ni.pem").getFullPathName();
    const auto place = [] (const char* what, const char* key) { return String::fromUTF8 (what) + TRANS (key) + String::fromUTF8 ("«"); };
    const String furs = place ("razdelku »", "FURS data");
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        juce::StringArray says;
    };
    const Case cases[] = {
        { "no certificate chosen", [this] { settings().removeValue ("p12_file"); },
          { place ("zavihku »", "Uporabnik"), furs, place ("vrstici »", "User certificate") } },
        { "a wrong password", [this] { settings().setValue ("furs_password", "napacno"); },
          { place ("zavihku »", "Uporabnik"), furs, place ("vrstici »", "Password") } },
        { "no CA file", [this, missing] { settings().setValue ("CA_signature_check_cert", missing); },
          { missing, place ("zavihku »", "Settings"), furs, place ("vrstici »", "CA certificate") } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::FiscalTestPki::get().configure (settings(), work.get());
        c.spoil();
        auto& browser = editingRegister();
        juce::Component::SafePointer<VindorWindow> window (childOf (*page->getPremisePicker()));
        clickRow (browser, rowOf (browser, "P2"));
        answers.asked.clear();
        answers.then (1);   // Yes to "Odjavi prostor?", had it been asked
        press (window, TRANS ("Delete"));
        ASSERT_EQ (answers.asked.size(), 1u) << asked();
        const auto& box = answers.asked[0];
        EXPECT_FALSE (box.message.contains (TRANS ("Odjavi prostor?"))) << "asked before the premise could be closed";
        for (const auto& part : c.says)
            EXPECT_TRUE (box.message.contains (part)) << "\"" << part << "\" in: " << box.message;
        EXPECT_FALSE (box.message.contains ("p12_file")) << box.message;
        EXPECT_EQ (box.buttons.size(), 1u) << "the box offers more than going back to set it";
        EXPECT_TRUE (window != nullptr && window->isShowing()) << "the list was closed";
        EXPECT_EQ (value ("SELECT status||'|'||prijava||'|'||active FROM fubprem WHERE id=2"), "1|1|1");
        EXPECT_EQ (value ("SELECT COUNT(*) FROM fumessage"), "0");
        closeAllWindows();
        pump();
    }
}

// A registered premise closed from the list (Delete, then Yes), whatever follows the service's
// answer. Where its reply says it closed the premise but cannot be proven (a signer not set, no
// signature), the premise is stored closed with the closing's journal row, the list shows it so, one
// warning box says so and names what could not be checked, and a closing asked again sends nothing.
// Where no answer came, the premise stays registered.
TEST_F (PremiseBrowser, AClosingTheServiceAnsweredIsStoredClosedWhateverFailsAfterItsReply)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    for (const auto& c : answerCases (service, "ZAP", "prostor_odjavljen_nepreverjen", "prostor odjava action failed"))
    {
        SCOPED_TRACE (c.name);
        vtest::FiscalTestPki::get().configure (settings(), work.get());
        service.configure (settings(), work.get());
        const int id = registeredPremise (c.label);
        const auto registered = storedState (id);
        ASSERT_TRUE (registered.startsWith ("1|1|")) << registered;
        c.spoil();

        auto& browser = editingRegister();
        juce::Component::SafePointer<VindorWindow> window (childOf (*page->getPremisePicker()));
        clickRow (browser, rowOf (browser, c.label));
        const auto exchangesBefore = service.exchanges().size();
        answers.asked.clear();
        answers.then (1).then (1);   // Yes to "Odjavi prostor?", then "Da" (back to the list) had a question followed
        press (window, TRANS ("Delete"));
        ASSERT_EQ (service.exchanges().size(), exchangesBefore + 1);
        ASSERT_EQ (answers.asked.size(), 2u) << asked();
        const auto& box = answers.asked[1];
        for (const auto& part : c.says)
            EXPECT_TRUE (box.message.contains (part)) << "\"" << part << "\" in: " << box.message;
        EXPECT_TRUE (window != nullptr && window->isShowing()) << "the list was closed";

        if (c.answered)
        {
            EXPECT_EQ (storedState (id), "0|0|" + value ("SELECT max(id) FROM fumessage") + "|1");
            EXPECT_EQ (box.icon, vindoro::kIconWarning);
            EXPECT_EQ (box.buttons.size(), 1u) << "a closing the service holds is no question";
            auto* shown = browser.rowAt (rowOf (browser, c.label));
            ASSERT_NE (shown, nullptr);
            EXPECT_EQ (shown->getIntAttribute ("status", -1), 0) << "the list still shows the premise registered";
            juce::String error;
            EXPECT_EQ (premises::close (id, error), -2) << error;
            EXPECT_EQ (service.exchanges().size(), exchangesBefore + 1) << "closed a second time";
        }
        else
        {
            EXPECT_EQ (storedState (id), registered);
        }
        closeAllWindows();
        pump();
    }
}

// The reply folder stops taking the reply between the check before sending and the service's answer:
// opened to others, or the reply's name taken. The registration typed into its form and the closing
// from the list are each sent once and stored as the service answered them, and each is followed by
// one warning box that says what was stored and names the reply that could not be kept.
TEST_F (PremiseBrowser, AReplyThatCannotBeKeptIsNamedAsAWarningBesideWhatWasStored)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    const auto replies = work.get().getChildFile ("reply");
    const auto mode = [] (const juce::File& f, mode_t m) { ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), m), 0); };
    struct Case
    {
        const char* name;
        const char* label;
        std::function<void (const juce::File& reply)> spoil, mend;
    };
    const Case cases[] = {
        { "the reply folder opened to others", "ODG1", [&] (const juce::File&) { mode (replies, 0777); }, [&] (const juce::File&) { mode (replies, 0700); } },
        { "the reply's name taken", "ODG2", [] (const juce::File& reply) { ASSERT_TRUE (reply.createDirectory()); },
          [] (const juce::File& reply) { ASSERT_TRUE (reply.deleteRecursively()); } },
    };
    /** The message's exchange, held at the service while the folder is spoiled, then answered. */
    const auto sendSpoiling = [&] (const Case& c, const std::function<void()> send) {
        const auto before = service.exchanges().size();
        juce::File reply;
        service.inject (vtest::FiscalStandIn::Fault::hold);
        std::thread spoiler ([&] {
            // The request has come and its answer is held: the folder was fit when it left.
            if (service.waitForExchanges (before + 1))
            {
                reply = replies.getChildFile (service.exchanges().back().verdict.messageId + "_reply.xml");
                c.spoil (reply);
            }
            service.releaseHeld();
        });
        send();
        spoiler.join();
        EXPECT_EQ (service.exchanges().size(), before + 1);
        EXPECT_FALSE (reply.existsAsFile());
        return reply;
    };
    const auto expectWarning = [this] (const char* stored, const juce::File& reply) {
        const auto box = std::find_if (answers.asked.begin(), answers.asked.end(),
                                       [stored] (auto& q) { return q.message.contains (TRANS (stored)); });
        ASSERT_NE (box, answers.asked.end()) << asked();
        EXPECT_EQ (box->icon, vindoro::kIconWarning);
        for (const auto& part : { TRANS ("prostor_odgovor_ni_shranjen").trim(), reply.getFullPathName() })
            EXPECT_TRUE (box->message.contains (part)) << "\"" << part << "\" in: " << box->message;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::FiscalTestPki::get().configure (settings(), work.get());
        service.configure (settings(), work.get());
        auto& browser = editingRegister();
        AddProstor* editor = nullptr;
        auto form = typedRegistration (browser, c.label, editor);
        ASSERT_NE (editor, nullptr);

        answers.asked.clear();
        answers.then (1);
        auto reply = sendSpoiling (c, [&] { press (form, TRANS ("Ok")); });
        expectWarning ("prostor_prijavljen_shranjen", reply);
        const auto premise = value ("SELECT id FROM fubprem WHERE oznakapp='" + String (c.label) + "'").getIntValue();
        EXPECT_EQ (storedState (premise), "1|1|" + value ("SELECT max(id) FROM fumessage") + "|1");
        // The form closed: the picker takes the premise stored, and closes its list.
        EXPECT_EQ (form, nullptr) << "the form stayed open over a stored registration";
        c.mend (reply);
        if (HasFatalFailure())
            return;

        auto& list = editingRegister();
        clickRow (list, rowOf (list, c.label));
        answers.asked.clear();
        answers.then (1).then (1);   // Yes to "Odjavi prostor?"
        reply = sendSpoiling (c, [&] { press (childOf (*page->getPremisePicker()), TRANS ("Delete")); });
        expectWarning ("prostor_odjavljen_shranjen", reply);
        EXPECT_EQ (storedState (premise), "0|0|" + value ("SELECT max(id) FROM fumessage") + "|1");
        c.mend (reply);
        if (HasFatalFailure())
            return;
        closeAllWindows();
        pump();
    }
}

// The closing's answer comes, but the premise's row refuses the write: the service holds the premise
// closed while the list still shows it registered, and the failure is said. Closed again from the
// list, the premise is stored closed with that closing's journal row, and nothing goes to the service
// a second time.
TEST_F (PremiseBrowser, AClosingAnsweredWhileItsRowRefusedTheWriteIsStoredLaterWithoutSendingAgain)
{
    VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
    vtest::TempFolder work;
    vtest::FiscalStandIn service;
    vtest::FiscalTestPki::get().configure (settings(), work.get());
    service.configure (settings(), work.get());
    const int id = registeredPremise ("ZAP9");
    const auto registered = storedState (id);
    auto& browser = editingRegister();
    juce::Component::SafePointer<VindorWindow> window (childOf (*page->getPremisePicker()));
    const auto before = service.exchanges().size();
    {
        vtest::FaultInjection faults (juce::File (settings().getValue ("dbfilename")), { "fubprem" });
        faults.failWrite (1);
        clickRow (browser, rowOf (browser, "ZAP9"));
        answers.then (1).then (1);   // Yes to "Odjavi prostor?", then "Da" (back to the list)
        press (window, TRANS ("Delete"));
    }
    ASSERT_EQ (service.exchanges().size(), before + 1);
    ASSERT_EQ (answers.asked.size(), 2u) << asked();
    EXPECT_EQ (storedState (id), registered);
    const auto closing = value ("SELECT max(id) FROM fumessage");
    EXPECT_EQ (value ("SELECT opomba FROM fumessage WHERE id=" + closing), "OK");

    answers.asked.clear();
    answers.then (1);
    clickRow (browser, rowOf (browser, "ZAP9"));
    press (window, TRANS ("Delete"));
    EXPECT_EQ (service.exchanges().size(), before + 1) << "closed a second time at the service";
    EXPECT_EQ (storedState (id), "0|0|" + closing + "|1");
    EXPECT_EQ (value ("SELECT max(id) FROM fumessage"), closing);
}
