// The vessel picker row, the cellar choice and the litre slider, as the wine windows use them.
#include "cellar/gui/CellarTestParts.h"
#include "cellar/PosodaListener.h"
#include "cellar/gui/KletChoicePropertyComponent.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "core/TextHelpers.h"
#include "widgets/VindorPropertyPanel.h"

using namespace celltest;

namespace
{
/** A wine window's panel with a source and a target vessel row. */
class TwoVesselPanel : public juce::Component,
                       public PosodaListener
{
public:
    // Two slots, numbered from 1: the rows below carry 1 and 2, and the tests read the picked
    // vessels back with getPosoda under the same numbers.
    TwoVesselPanel() : PosodaListener (2)
    {
        source = new PosodaButtonPropertyComponent ("Izvor", "izvor", this, 1);
        target = new PosodaButtonPropertyComponent ("Cilj", "cilj", this, 2);
        // This class deletes neither row itself; it hands both to the panel and keeps the raw
        // pointers so that the tests can reach them.
        panel.addProperties ({ source, target });
        addAndMakeVisible (panel);
        setSize (400, 120);
    }
    void resized() override { panel.setBounds (getLocalBounds()); }
    void setPosodaIDN (posoda record, int slot) override
    {
        // Counts the delivery, then lets the base class store the record. Without the base call
        // getPosoda would go on answering id -1 after a pick.
        ++picks;
        PosodaListener::setPosodaIDN (record, slot);
    }

    VindorPropertyPanel panel;
    PosodaButtonPropertyComponent* source;
    PosodaButtonPropertyComponent* target;
    int picks = 0;
};

class CellarPickers : public CellarWindowFixture
{
protected:
    /** Clicks the row's button and gives back the cellar window it opened. */
    static KletGUI* openPicker (PosodaButtonPropertyComponent& row)
    {
        // Null comes back for a row without a button, for no open window and for a window whose
        // content is not a KletGUI.
        auto* button = wtest::findChild<juce::TextButton> (row);
        if (button == nullptr)
            return nullptr;
        button->triggerClick();
        // triggerClick only posts the click, so the window is looked for after the message loop
        // has run.
        wtest::pump (120);
        auto* window = row.currentChild.get();
        return window != nullptr ? dynamic_cast<KletGUI*> (window->getAction()) : nullptr;
    }
};
} // namespace

TEST_F (CellarPickers, EachRowFillsItsOwnSlotWithTheFirstVesselClicked)
{
    TwoVesselPanel form;
    form.addToDesktop (0);
    form.setVisible (true);

    auto* viewer = openPicker (*form.source);
    ASSERT_NE (dynamic_cast<KletViewer*> (viewer), nullptr);
    auto* pickerWindow = dynamic_cast<VindorWindow*> (form.source->currentChild.get());
    EXPECT_EQ (pickerWindow->getTitle(), "Posoda");
    EXPECT_EQ (wtest::windowButton (*pickerWindow, "Close") != nullptr, true);
    EXPECT_EQ (wtest::windowButton (*pickerWindow, "Editing") != nullptr, true);
    EXPECT_EQ (wtest::windowButton (*pickerWindow, "Select"), nullptr);   // action only
    clickVessel (*vesselOf (*viewer, 6));
    wtest::pump (100);
    // One click on a vessel both fills the slot and closes the picker.
    EXPECT_EQ (form.source->currentChild.get(), nullptr);
    EXPECT_EQ (wtest::openWindowCount(), 0);
    EXPECT_EQ (form.getPosoda (1).id, 6);
    EXPECT_EQ (form.getPosoda (1).klet.ime, "Klet");
    EXPECT_EQ (form.getPosoda (2).id, -1);
    EXPECT_EQ (form.source->getButtonText(), "Cellar label Klet Cistern label B-1000L");

    // Closing the picker leaves the row and its slot as they were.
    viewer = openPicker (*form.target);
    ASSERT_NE (viewer, nullptr);
    wtest::windowButton (*dynamic_cast<VindorWindow*> (form.target->currentChild.get()), "Close")->triggerClick();
    wtest::pump (100);
    EXPECT_EQ (form.target->currentChild.get(), nullptr);
    EXPECT_EQ (form.getPosoda (2).id, -1);
    EXPECT_EQ (form.target->getButtonText(), "Cilj");

    viewer = openPicker (*form.target);
    ASSERT_NE (viewer, nullptr);
    // The chooser's item ids are the cellar ids plus one, so 3 shows cellar 2. Vessel 11 is stored
    // after that switch, so setArrayKleti has to read again before vesselOf can find it.
    viewer->getChooser().setSelectedId (3, juce::sendNotificationSync);
    ASSERT_TRUE (exec ("INSERT INTO posoda(id,klet,volumen,oznaka) VALUES (11,2,225.5,'Jajce 1')"));
    viewer->setArrayKleti();
    wtest::pump (100);
    clickVessel (*vesselOf (*viewer, 11));
    wtest::pump (100);
    EXPECT_EQ (form.getPosoda (2).id, 11);
    EXPECT_EQ (form.getPosoda (1).id, 6);
    // Three pickers were opened, but the one closed by its button delivered nothing.
    EXPECT_EQ (form.picks, 2);
    // The caption rounds the capacity to whole litres: 225.5 reads 226L.
    EXPECT_EQ (form.target->getButtonText(), "Cellar label Druga Cistern label Jajce 1-226L");
    form.removeFromDesktop();
}

TEST_F (CellarPickers, EditingFromThePickerOpensTheCellarEditor)
{
    TwoVesselPanel form;
    auto* viewer = openPicker (*form.source);
    ASSERT_NE (viewer, nullptr);
    wtest::windowButton (*dynamic_cast<VindorWindow*> (form.source->currentChild.get()), "Editing")->triggerClick();
    wtest::pump (150);
    // The row's child is fetched again because the editor's window has taken the place of the
    // viewer's, which leaves the earlier viewer pointer unusable. The count of one at the end
    // shows that the two are not open together.
    auto* editorWindow = dynamic_cast<VindorWindow*> (form.source->currentChild.get());
    ASSERT_NE (editorWindow, nullptr);
    EXPECT_NE (dynamic_cast<KletEditor*> (editorWindow->getAction()), nullptr);
    EXPECT_EQ (editorWindow->getTitle(), "Posoda");
    for (auto* caption : { "Close", "Edit", "Delete", "Insert" })
        EXPECT_NE (wtest::windowButton (*editorWindow, caption), nullptr) << caption;
    EXPECT_EQ (wtest::openWindowCount(), 1);
}

TEST_F (CellarPickers, TheCellarChoiceOffersEveryCellarAfterNotSelected)
{
    // Cellar 2 is made inactive first, to show that this list does not filter on active as the
    // cellar window's chooser does.
    ASSERT_TRUE (exec ("UPDATE klet SET active=0 WHERE id=2"));
    juce::Value chosen { juce::var (0) };
    std::unique_ptr<KletChoicePropertyComponent> row (KletChoicePropertyComponent::loadAndCreate (chosen, "Klet"));
    EXPECT_EQ (row->getChoices(), juce::StringArray ({ "Not selected", "Klet", "Druga" }));
    // A value of 0 stands for the leading "Not selected" entry, and the record returned for it has
    // id 0.
    EXPECT_EQ (row->getKlet().id, 0);
    EXPECT_EQ (row->getIndex(), 0);
    row->setIndex (2);
    EXPECT_EQ ((int) chosen.getValue(), 2);
    EXPECT_EQ (row->getKlet().ime, "Druga");
    // An id that no cellar has is not turned into "Not selected": the index is -1, the text is
    // empty and the failed lookup is logged.
    chosen = 42;
    vtest::LogCapture log;
    EXPECT_EQ (row->getIndex(), -1);
    EXPECT_EQ (row->getText (chosen), "");
    EXPECT_TRUE (log.contains ("FATAL ERROR: index -1"));
}
