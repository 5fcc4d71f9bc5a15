// Every kind of chooser a form opens, double-clicked through the X server as many people choose:
// the vessel on the cellar plan, the storage entry and the warehouse on the warehouse plan, the
// variety of a bulk wine, the goods of an invoice and of a transfer note on the warehouse plan,
// the document a bank transaction pays in the invoice search. The first press picks, and the
// second press ends in the chooser too: the document lying beneath the picked item hears no press.
#include "accounts/gui/SearchRacun.h"
#include "bank/gui/TransakcijaEditor.h"
#include "cellar/CellarFixture.h"
#include "cellar/PosodaListener.h"
#include "cellar/gui/KletGUI.h"
#include "cellar/gui/Posoda.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/PregledBazeSorta.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Prenosnica.h"
#include "invoices/gui/Racun.h"
#include "support/ScriptedAnswerer.h"
#include "support/WindowTestParts.h"
#include "support/XInput.h"
#include "vat/DDV.h"
#include "warehouse/SkladisceListener.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/ArtikelButtonPropertyComponent.h"
#include "warehouse/gui/OdprtoEditArtikel.h"
#include "warehouse/gui/OdprtoNamePropertyComponent.h"
#include "warehouse/gui/PlanFixture.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceButtonPropertyComponent.h"
#include "warehouse/gui/SkladisceGUI.h"
#include "widgets/VindorPropertyPanel.h"

#include <gtest/gtest.h>

#include <map>

using wtest::pump;

namespace
{
/** A window whose every press would change it, as a document's list or field would: it counts
    the presses it hears. */
class DocumentBeneath : public juce::Component
{
public:
    DocumentBeneath()
    {
        setName ("Document beneath");
        setOpaque (true);
        setBounds (0, 0, 800, 900);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    ~DocumentBeneath() override { removeFromDesktop(); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    int presses = 0;
};

/** A form with the vessel, storage entry and warehouse rows and a field the person types into
    after a pick; it takes what the rows pick as the wine and warehouse windows do. */
class ChoosingForm : public juce::Component,
                     public PosodaListener,
                     public Hramba::Listener,
                     public SkladisceListener
{
public:
    ChoosingForm() : PosodaListener (1)
    {
        setName ("Form");
        vesselRow = new PosodaButtonPropertyComponent ("Posoda", "posoda", this, 1);
        entryRow = new ArtikelButtonPropertyComponent ("Artikel", "Izberi artikel", this);
        warehouseRow = new SkladisceButtonPropertyComponent ("Skladisce", "Izberi skladisce", this);
        panel.addProperties ({ vesselRow, entryRow, warehouseRow });
        addAndMakeVisible (panel);
        addAndMakeVisible (field);
        setBounds (820, 0, 400, 160);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    ~ChoosingForm() override { removeFromDesktop(); }
    void resized() override
    {
        panel.setBounds (getLocalBounds().removeFromTop (120));
        field.setBounds (getLocalBounds().removeFromBottom (30));
    }

    VindorPropertyPanel panel;
    juce::TextEditor field;
    PosodaButtonPropertyComponent* vesselRow;
    ArtikelButtonPropertyComponent* entryRow;
    SkladisceButtonPropertyComponent* warehouseRow;
};

/** A form in a window of its own beside the document, as the invoice window opens the bulk wine
    editor and the lists open a document or a transaction: only the document lies under its
    chooser. */
struct FormHost : public juce::Component,
                  public VindorWindowSetup
{
    template <typename Form>
    Form* open (const juce::String& title, Form* form, std::initializer_list<std::pair<const char*, int>> buttons, int width = 0, int height = 0)
    {
        clearButtons();
        for (const auto& [caption, code] : buttons)
            addButton (TRANS (caption), code);
        currentChild = VindorWindow::launchNormal (title, form, this, this);
        if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
        {
            window->setTopLeftPosition (820, 200);
            if (width > 0)
                window->setSize (width, height);
        }
        pump (100);
        return form;
    }
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};

class ChooserDoubleClick : public celltest::CellarFixture
{
protected:
    void SetUp() override
    {
        CellarFixture::SetUp();
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        zaboj = plantest::addEntry (kWarehouse, 12, 4, 0, 0);
        karton = plantest::addEntry (kWarehouse, 13, 9, 110, 0);
        settings().setValue (SkladisceGUI::kIdKey, kWarehouse);
        // The own warehouses a transfer note sends from, the workstation's premise and register the
        // invoice list reads by, and an issued invoice of the year the invoice search starts from,
        // for the bank transaction to pay.
        ASSERT_TRUE (exec ("UPDATE skladisce SET konsig=1;"
                           "INSERT INTO fubprem(id,oznakapp) VALUES (1,'P1');"
                           "INSERT INTO blagajna(id,oznaka) VALUES (1,'B2');"
                           "INSERT INTO stranka(id,ime,drzava,tipstranke,active) VALUES (40,'Doma d.o.o.',185,8,1);"
                           "INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute,"
                           "kupecracun,kupecdostava,nacinplacila,metoda,popust) VALUES (" + juce::String (kInvoice) + ",0,2024,1,1,1,30,'P1-B2-1',"
                           "'2024-03-01 10:00:00','2024-03-02 10:00:00','2024-03-31 10:00:00',40,40,5,1,0)"));
        settings().setValue ("oznakapp.id", 1);
        settings().setValue ("oznakapp", "P1");
        settings().setValue ("blagajnaid", 1);
        settings().setValue ("blagajna", "B2");
        settings().setValue ("PregledBazeRacun:leto", "2024");
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        delete DDV::getInstanceWithoutCreating();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        CellarFixture::TearDown();
    }

    /** Stands the chooser so that `part`'s centre lies over the document's middle, away from the
        form, and waits until the server shows it there. */
    static bool standOverTheDocument (juce::Component& chooser, juce::Component& part, DocumentBeneath& document)
    {
        const auto centre = part.getLocalBounds().getCentre();
        const auto target = document.getScreenBounds().getCentre();
        chooser.setTopLeftPosition (chooser.getPosition() + target - part.localPointToGlobal (centre));
        const bool there = wtest::waitFor ([&] { return part.localPointToGlobal (centre) == target && chooser.isShowing(); });
        pump (200);
        return there;
    }

    static constexpr int kWarehouse = 1, kInvoice = 9;
    int zaboj = 0, karton = 0;
    // A pick that asks something is told by what was asked, never held up by its box.
    vtest::ScriptedAnswerer answers;
};

/** The vessel of that id on the cellar chooser's plan, or null. */
Posoda* vesselOn (KWindow* chooser, int id)
{
    auto* viewer = chooser != nullptr ? dynamic_cast<KletGUI*> (chooser->getAction()) : nullptr;
    if (auto* canvas = viewer != nullptr ? viewer->getKlet() : nullptr)
        for (int i = 0; i < canvas->getNumPosode(); ++i)
            if (canvas->getPosodaAt (i)->getPosoda().id == id)
                return canvas->getPosodaAt (i);
    return nullptr;
}

// The document tool bar's button that opens the warehouse plan for goods.
constexpr int kGoods = 2;

/** The row component of that document in the invoice search, or null. */
juce::Component* documentRowOn (KWindow* chooser, int racunId)
{
    auto* search = chooser != nullptr ? dynamic_cast<SearchRacun*> (chooser->getAction()) : nullptr;
    if (search == nullptr)
        return nullptr;
    for (int row = 0; auto* shown = search->rowAt (row); ++row)
        if (shown->getIntAttribute ("id") == racunId)
            return search->getTable().getComponentForRowNumber (row);
    return nullptr;
}

/** The tile of that storage entry on the warehouse chooser's plan, or null. */
Artikel* tileOn (KWindow* chooser, int hrambaId)
{
    auto* plan = chooser != nullptr ? dynamic_cast<SkladisceGUI*> (chooser->getAction()) : nullptr;
    if (auto* canvas = plan != nullptr ? plan->getCanvas() : nullptr)
        for (auto* tile : canvas->getArtikli())
            if (tile->getHramba().id == hrambaId)
                return tile;
    return nullptr;
}
} // namespace

TEST_F (ChooserDoubleClick, EveryChoosersDoubleClickEndsInTheChooser)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr);

    // One row per kind of chooser: the row that opens it, the part of the chooser a person
    // double-clicks, and what the form must hold afterwards.
    struct Case
    {
        const char* chooser;
        std::function<juce::Button*()> opener;
        std::function<KWindow*()> openChooser;
        std::function<juce::Component*(KWindow*)> itemOf;
        std::function<juce::String()> taken;
        juce::String expected;
    };
    DocumentBeneath document;
    ChoosingForm form;
    FormHost bulkHost, invoiceHost, noteHost, transactionHost;
    OdprtoEditArtikel* bulk = nullptr;
    Racun* invoice = nullptr;
    Prenosnica* note = nullptr;
    TransakcijaEditor* transaction = nullptr;
    // The tool-bar button of the document's goods, and the plan it opened.
    auto goodsButton = [] (Racun* w) -> juce::Button* { return w != nullptr ? w->itemButtons[w->buttonCodes.indexOf (kGoods)] : nullptr; };
    auto goodsPlan = [] (Racun* w) -> KWindow* { return w->buttonWindows[w->buttonCodes.indexOf (kGoods)].get(); };
    auto lines = [] (Racun* w) { return juce::String (w->postavke != nullptr ? w->postavke->getNumRows() : -1); };

    const Case cases[] = {
        { "vessel on the cellar plan",
          [&] { return wtest::findChild<juce::TextButton> (*form.vesselRow); },
          [&] { return form.vesselRow->currentChild.get(); },
          [&] (KWindow* w) -> juce::Component* { return vesselOn (w, 6); },
          [&] { return juce::String (form.getPosoda (1).id); }, "6" },
        { "storage entry on the warehouse plan",
          [&] { return wtest::findChild<juce::TextButton> (*form.entryRow); },
          [&] { return form.entryRow->currentChild.get(); },
          [&] (KWindow* w) -> juce::Component* { return tileOn (w, karton); },
          [&] { return juce::String (form.getHramba().id); }, juce::String (karton) },
        { "warehouse on the warehouse plan",
          [&] { return wtest::findChild<juce::TextButton> (*form.warehouseRow); },
          [&] { return form.warehouseRow->currentChild.get(); },
          [&] (KWindow* w) -> juce::Component* { return tileOn (w, zaboj); },
          [&] { return form.getSkladisce().ime; }, "Skladisce" },
        { "variety of a bulk wine",
          [&]() -> juce::Button* { return bulk != nullptr ? &bulk->getNameRow()->getButton() : nullptr; },
          [&] { return bulk->getNameRow()->currentChild.get(); },
          [&] (KWindow* w) -> juce::Component* {
              auto* varieties = w != nullptr ? dynamic_cast<PregledBazeSorta*> (w->getAction()) : nullptr;
              if (varieties == nullptr)
                  return nullptr;
              for (int row = 0; auto* shown = varieties->rowAt (row); ++row)
                  if (shown->getStringAttribute ("sorta") == "Sauvignon")
                      return varieties->getTable().getComponentForRowNumber (row);
              return nullptr;
          },
          [&] { return bulk->ime.toString(); }, "Sauvignon" },
        { "goods of an invoice on the warehouse plan",
          [&] { return goodsButton (invoice); },
          [&] { return goodsPlan (invoice); },
          [&] (KWindow* w) -> juce::Component* { return tileOn (w, karton); },
          [&] { return lines (invoice); }, "1" },
        { "goods of a transfer note on the warehouse plan",
          [&] { return goodsButton (note); },
          [&] { return goodsPlan (note); },
          [&] (KWindow* w) -> juce::Component* { return tileOn (w, karton); },
          [&] { return lines (note); }, "1" },
        { "document a bank transaction pays in the invoice search",
          [&]() -> juce::Button* { return transaction != nullptr ? &transaction->getInvoiceButton()->getButton() : nullptr; },
          [&] { return transaction->getInvoiceButton()->currentChild.get(); },
          [&] (KWindow* w) { return documentRowOn (w, kInvoice); },
          [&] { return juce::String (transaction->getInvoiceButton()->getRacun().id); }, juce::String (kInvoice) },
    };
    // Each form opens when its row comes, as a person opens one after another.
    const std::map<juce::String, std::function<void()>> openForm {
        { "variety of a bulk wine", [&] {
              bulk = bulkHost.open (TRANS ("DodajVino"), new OdprtoEditArtikel (false, true),
                                    { { "Close", ButtonCode::cancelAsk }, { "ZakljuciOdprto", ButtonCode::ok } });
          } },
        { "goods of an invoice on the warehouse plan", [&] {
              invoice = invoiceHost.open (TRANS ("Invoice"), new Racun (0, 0),
                                          { { "Close", ButtonCode::cancelAsk }, { "SavePostavko", ButtonCode::saveItem } }, 760, 700);
          } },
        { "goods of a transfer note on the warehouse plan", [&] {
              note = noteHost.open (TRANS ("PrenosButton"), new Prenosnica (0, 6, false),
                                    { { "Close", ButtonCode::cancel }, { "ZakljuciRacun", ButtonCode::ok } }, 760, 700);
          } },
        { "document a bank transaction pays in the invoice search", [&] {
              TransakcijaRecord entry;
              entry.oznaka = "Placilo racuna";
              entry.datum = "2024-04-02 00:00:00";
              entry.dobro = 100;
              transaction = transactionHost.open (TRANS ("Uredi Transakcijo"), new TransakcijaEditor (entry),
                                                  { { "Close", ButtonCode::cancel }, { "Save", ButtonCode::ok } });
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chooser);
        if (auto opening = openForm.find (c.chooser); opening != openForm.end())
            opening->second();
        const int windowsBefore = wtest::openWindowCount();
        auto* openButton = c.opener();
        ASSERT_NE (openButton, nullptr);
        openButton->triggerClick();
        pump (150);
        juce::Component::SafePointer<juce::Component> chooser (dynamic_cast<juce::Component*> (c.openChooser()));
        ASSERT_NE (chooser, nullptr);
        auto* item = c.itemOf (c.openChooser());
        ASSERT_NE (item, nullptr);
        ASSERT_TRUE (standOverTheDocument (*chooser, *item, document));
        const int pressesBefore = document.presses;

        ASSERT_TRUE (wtest::xDoubleClickAt (*item, item->getLocalBounds().getCentre())) << wtest::xClickFault();
        ASSERT_TRUE (wtest::waitFor ([&] { return chooser == nullptr; })) << "the chooser stayed open";
        pump (200);
        EXPECT_EQ (c.taken(), c.expected) << "the pick was not taken";
        EXPECT_EQ (document.presses, pressesBefore) << "the second press fell on the document beneath";
        EXPECT_EQ (wtest::openWindowCount(), windowsBefore) << "the second press opened a window from the chooser";
        EXPECT_TRUE (answers.asked.empty()) << "the pick asked: " << answers.asked.front().message;
        answers.asked.clear();
    }
}
