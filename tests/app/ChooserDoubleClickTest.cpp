// Every kind of chooser a form opens, double-clicked through the X server as many people choose:
// the vessel on the cellar plan, the storage entry and the warehouse on the warehouse plan, the
// variety of a bulk wine. The first press picks, and the second press ends in the chooser too:
// the document lying beneath the picked item hears no press.
#include "cellar/CellarFixture.h"
#include "cellar/PosodaListener.h"
#include "cellar/gui/KletGUI.h"
#include "cellar/gui/Posoda.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/PregledBazeSorta.h"
#include "frame/VindorWindow.h"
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

/** The bulk wine editor in a window of its own, as the invoice window opens it. */
struct BulkWineHost : public juce::Component,
                      public VindorWindowSetup
{
    OdprtoEditArtikel* open()
    {
        clearButtons();
        addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        addButton (TRANS ("ZakljuciOdprto"), ButtonCode::ok);
        auto* editor = new OdprtoEditArtikel (false, true);
        currentChild = VindorWindow::launchNormal (TRANS ("DodajVino"), editor, this, this);
        // Beside the document, as the form stands: only the document lies under its chooser.
        if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
            window->setTopLeftPosition (820, 200);
        pump (100);
        return editor;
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

    static constexpr int kWarehouse = 1;
    int zaboj = 0, karton = 0;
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
    BulkWineHost bulkHost;
    OdprtoEditArtikel* bulk = nullptr;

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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chooser);
        if (juce::String (c.chooser).startsWith ("variety") && bulk == nullptr)
            bulk = bulkHost.open();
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

        ASSERT_TRUE (wtest::xDoubleClickAt (*item, item->getLocalBounds().getCentre()));
        ASSERT_TRUE (wtest::waitFor ([&] { return chooser == nullptr; })) << "the chooser stayed open";
        pump (200);
        EXPECT_EQ (c.taken(), c.expected) << "the pick was not taken";
        EXPECT_EQ (document.presses, pressesBefore) << "the second press fell on the document beneath";
        EXPECT_EQ (wtest::openWindowCount(), windowsBefore) << "the second press opened a window from the chooser";
    }
}
