#pragma once
// The document windows' fixture: a fresh shipped database with a business premise, a cash
// register, parties at home, in another EU state and outside it, the own company as a VAT payer,
// the rate list of this database and the Slovenian texts; message boxes are answered by script.
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/VindorLanguage.h"
#include "frame/VindorWindow.h"
#include "invoices/InvoiceFixture.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/PregledBazeStranka.h"
#include "partners/gui/StrankaValButton.h"
#include "print/VindorPrintSettings.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "vat/DDV.h"

#include <optional>

namespace invtest
{
// Parties: at home, an EU VAT payer, an EU party without VAT, a buyer outside the EU.
constexpr int kHomeBuyer = 40, kEuPayer = 41, kEuPrivate = 42, kForeign = 43, kRecipient = 44;
// Rates of the shipped table.
constexpr int kGeneralRate = 7, kReducedRate = 3, kEuRate = 6, kOutsideEuRate = 5, kNotLiableRate = 11;

class DocumentFixture : public InvoiceFixture
{
protected:
    void SetUp() override
    {
        delete DDV::getInstanceWithoutCreating();
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        exec ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'P1')");
        exec ("INSERT INTO blagajna(id,oznaka) VALUES (1,'B2')");
        exec ("INSERT INTO stranka(id,ime,drzava,rokplacila,popust,tipdavka,tipstranke,active) VALUES"
              " (40,'Doma d.o.o.',185,30,5,1,8,1), (41,'Wien GmbH',40,15,0,1,8,1), (42,'Hans Privat',40,0,0,0,8,1),"
              " (43,'London Ltd',74,0,0,1,8,1), (44,'Skladisce kupca',185,0,0,1,8,1)");
        auto& user = db.settings().user();
        user.setValue ("oznakapp.id", 1);
        user.setValue ("oznakapp", "P1");
        user.setValue ("blagajnaid", 1);
        user.setValue ("blagajna", "B2");
        user.setValue ("uporabnik:tax", "87654321");   // the issuer a verified document names
        company.id = 1;
        company.tipdavka = true;
        setPodjetjeRecord (&company);
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        if (language.has_value())
        {
            setLanguageObject (previousLanguage);
            language.reset();
        }
        setPodjetjeRecord (nullptr);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        delete DDV::getInstanceWithoutCreating();
    }

    /** A printing test's set-up: the own company, Vinska klet Kos of Ormoz, as the pages show it,
        and the folders and language of usePrintFolders. */
    void setUpPrinting()
    {
        company.ime = "Vinska klet Kos";
        company.naslov = "Vinska cesta 4";
        company.posta = "2270 Ormoz";
        company.naselje = "Ormoz";
        usePrintFolders();
    }

    /** What a print reads and writes: the shipped resources, `temp` as the temporary folder, the
        root as the folder separator; and the Slovenian language object, which a print may switch
        (TearDown puts the previous one back). */
    void usePrintFolders()
    {
        auto& user = db.settings().user();
        user.setValue ("resourcespath", vtest::resourcesFolder().getFullPathName());
        user.setValue ("folder_nw", "/");
        user.setValue ("tempfolder", temp.get().getFullPathName());
        previousLanguage = getLanguage();
        language.emplace();
        setLanguageObject (&*language);
        language->setLanguage (2);
    }

    /** A document row as a stored one (the lines come separately). */
    void storeDocument (int id, int tip, int status, const juce::String& extra = {}, const juce::String& extraValues = {})
    {
        exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute"
              + extra + ") VALUES (" + juce::String (id) + "," + juce::String (tip) + ",2023," + juce::String (id) + ",1,1," + juce::String (status)
              + ",'P1-B2-" + juce::String (id) + "','2023-03-01 10:00:00','2023-03-01 10:00:00','2023-03-31 10:00:00'" + extraValues
              + ")");
    }

    /** A free line of the document at a rate. */
    void storeLine (int racunId, const char* ident, int ddv, int artikel = 1)
    {
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
              + juce::String (racunId) + ",5," + juce::String (artikel) + ",0,'" + ident + "','Storitev',2,'kos',10,0,"
              + juce::String (ddv) + ")");
    }

    static StrankaRecord party (int id)
    {
        SQLtoXml q;
        return getStrankaDetails (&q, id);
    }

    /** Every line's "ident:ddvid" in list order. */
    static juce::String lineRates (PregledBazePostavka& list)
    {
        juce::StringArray out;
        for (int i = 0; auto* row = list.rowAt (i); ++i)
            out.add (row->getStringAttribute ("Ident") + ":" + row->getStringAttribute ("ddvid"));
        return out.joinIntoString (",");
    }

    juce::String notes (Racun& w) const { return w.besediloValue.toString(); }

    /** The counting pass, then the drawing pass on `target` with its result, of the document's
        pages or of its delivery note; both page counts. The counting pass must draw nothing. */
    static std::pair<int, int> printBothPasses (Racun& w, vtest::RecordingPrintTarget& target, VindorPrintSettings& settings,
                                                bool deliveryNote = false)
    {
        target.setPrintSettings (settings);
        const auto area = target.getPageArea (true);
        vtest::RecordingPrintTarget counter (target.getPageWidth(), target.getPageHeight());
        counter.setPrintSettings (settings);
        const int counted = deliveryNote ? w.printDobavnica (area, counter, settings, nullptr, -1)
                                         : w.printReport (area, counter, settings, nullptr, -1);
        EXPECT_EQ (counter.newPages + counter.paths + counter.rects + counter.texts.size(), 0);
        const int drawn = deliveryNote ? w.printDobavnica (area, target, settings, &target, counted)
                                       : w.printReport (area, target, settings, &target, counted);
        return { counted, drawn };
    }

    /** For each "racun_kupec_pozicija" (10 the party on the left, 1 on the right, 3 not a position:
        logged, and the right), the box labelled `partyLabel` stands on that side of the page and
        the recipient's on the other. */
    void expectPartySideFollowsSetting (Racun& w, VindorPrintSettings& settings, const juce::String& partyLabel)
    {
        const struct { int position; bool partyLeft; bool logged; } cases[] = { { 10, true, false }, { 1, false, false }, { 3, false, true } };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.position);
            db.settings().user().setValue ("racun_kupec_pozicija", c.position);
            vtest::RecordingPrintTarget target;
            vtest::LogCapture log;
            printBothPasses (w, target, settings);
            const auto* party = target.find (partyLabel + ":");
            const auto* recipient = target.find (TRANS ("Prejemnik") + ":");
            ASSERT_TRUE (party != nullptr && recipient != nullptr);
            EXPECT_EQ (party->box.getX() < 595 / 2, c.partyLeft);
            EXPECT_EQ (recipient->box.getX() < 595 / 2, ! c.partyLeft);
            EXPECT_EQ (log.contains ("ERROR: racun_kupec_pozicija je 3"), c.logged);
        }
    }

    /** Notes of 150 long lines, taller than any page. */
    static juce::String notesTallerThanAPage()
    {
        juce::StringArray lines;
        for (int i = 1; i <= 150; ++i)
            lines.add ("Vrstica opombe " + juce::String (i) + " s precej dolgim besedilom, da zapolni celo vrstico lista");
        return lines.joinIntoString ("\n");
    }

    /** The pages on which a placed text contains `part`, in order. */
    static juce::Array<int> pagesOf (const vtest::RecordingPrintTarget& t, const juce::String& part)
    {
        juce::Array<int> pages;
        for (auto& text : t.texts)
            if (text.text.contains (part))
                pages.add (text.page);
        return pages;
    }

    /** The stored document's window as the invoice list opens it, with the list's bar; the
        opener is a component and a window setup, as the list is. */
    template <typename Opener>
    static VindorWindow* openAsTheListDoes (int id, Opener& opener)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
        opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
        auto* window = VindorWindow::launchNormal (TRANS ("Invoice"), new Racun (id, 14), &opener, &opener);
        window->setSize (1200, 760);
        wtest::pump (150);
        return window;
    }

    /** The buyer picked as the person does: "..." of the buyer's row, then a click on the party's
        row in the register it opens. */
    static void pickBuyer (Racun& w, int id)
    {
        auto* buyerRow = dynamic_cast<StrankaValButton*> (w.kupecComp);
        ASSERT_NE (buyerRow, nullptr);
        ASSERT_TRUE (wtest::clickOn (buyerRow->getButton()));
        ASSERT_TRUE (wtest::waitFor ([&] { return buyerRow->currentChild != nullptr; })) << "the click on \"...\" opened no register";
        auto* parties = dynamic_cast<PregledBazeStranka*> (buyerRow->currentChild->getAction());
        ASSERT_NE (parties, nullptr);
        int index = -1;
        for (int i = 0; auto* row = parties->rowAt (i); ++i)
            if (row->getIntAttribute ("id") == id)
                index = i;
        ASSERT_GE (index, 0);
        auto& table = parties->getTable();
        table.scrollToEnsureRowIsOnscreen (index);
        wtest::pump();
        ASSERT_TRUE (wtest::clickAt (table, table.getCellPosition (2, index, true).getCentre()));
        ASSERT_TRUE (wtest::waitFor ([&] { return w.racun.kupecracun == id; }));
    }

    StrankaRecord company;
    vtest::ScriptedAnswerer answers;
    vtest::TempFolder temp;
    // Made by usePrintFolders only: making one installs its language table.
    std::optional<VindorLanguage> language;
    VindorLanguage* previousLanguage = nullptr;
};
} // namespace invtest
