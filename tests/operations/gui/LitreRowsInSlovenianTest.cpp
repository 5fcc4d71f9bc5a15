// The wine windows' litre rows in the shipped Slovenian language, as a person has them: the wine
// editor shows a wine's litres with the decimal comma and books exactly what the row holds, and the
// harvest, transfer, wine-care and wine-editor windows draw their litre rows with the comma
// (pictures written to the temporary folder for a look by eye).
#include "cellar/gui/CellarTestParts.h"
#include "operations/OperationsFixture.h"
#include "operations/gui/PregledBazeVino.h"
#include "operations/gui/Pretok.h"
#include "operations/gui/Trgatev.h"
#include "operations/gui/UrediZalog.h"
#include "operations/gui/VinskoOpravilo.h"
#include "support/ScriptedAnswerer.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"

using namespace celltest;
using vindoro::Litres;

namespace
{
// Opens windows directly with launch, without the main board, and looks rows up by their
// translated captions. The opener member stands in for the main window: it supplies the Cancel and
// Save buttons and keeps track of the open child, which is how windowIsOpen knows whether a save
// closed the window.
class LitreRowsInSlovenian : public CellarWindowFixture
{
protected:
    void SetUp() override
    {
        CellarWindowFixture::SetUp();
        // JUCE takes ownership of the mappings object. From here on TRANS gives the Slovenian
        // captions, which is why the tests pass row names through it.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        // A Sauvignon of 123.45 l alone in vessel A (1000 l).
        ASSERT_TRUE (exec ("INSERT INTO vino(id,letnik,sorta) VALUES (30,2019,3); INSERT INTO zaloga(vino,posoda,volumen) VALUES (30,5,123.45);"));
    }

    void TearDown() override
    {
        // Windows go first, while the list that supplied the editor's row and the base fixture
        // still exist.
        wtest::closeOpenWindows();
        list.reset();
        CellarWindowFixture::TearDown();
    }

    VindorWindow* launch (const juce::String& title, VindorWindowAction* content)
    {
        // The opener is reused for several launches within a test, so the buttons of the previous
        // launch are removed before adding them again.
        opener.clearButtons();
        opener.addButton ("Cancel", ButtonCode::cancel);
        opener.addButton ("Save", ButtonCode::ok);
        window = VindorWindow::launchNormal (title, content, &opener, &opener);
        // Set by hand because the window is launched directly; windowIsOpen depends on this
        // pointer being null again after closing.
        opener.currentChild = window;
        wtest::pump (60);
        return window;
    }

    // Finds the wine among the vessel's rows and opens the editor on it; null when the vessel does
    // not hold that wine. The list is rebuilt on every call, so a second opening shows what the
    // previous save wrote.
    UrediZalog* openEditor (int vessel, int wine)
    {
        list = std::make_unique<PregledBazeVino> (read (vessel));
        for (int i = 0; i < list->getNumRows(); ++i)
            if (PregledBazeVino::interpretXml (list->rowAt (i)).id == wine)
            {
                auto* editor = new UrediZalog (list->rowAt (i), read (vessel));
                launch ("UrediZalog", editor);
                return editor;
            }
        return nullptr;
    }

    void save()
    {
        // "Save" is the button that launch gave ButtonCode::ok, so this is the confirming click.
        auto* button = wtest::windowButton (*window, "Save");
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        wtest::pump (100);
    }

    bool windowIsOpen() const { return opener.currentChild != nullptr; }

    /** What the litre row of that caption shows in its value box. */
    static juce::String shownIn (juce::Component& content, const juce::String& caption)
    {
        auto* row = wtest::findChild<LitresSliderPropertyComponent> (
            content, [&caption] (LitresSliderPropertyComponent& r) { return r.getName() == caption; });
        // Returns a readable marker instead of an empty string, so a failed comparison tells a
        // missing row from a missing value box.
        if (row == nullptr)
            return "<no row " + caption + ">";
        // The slider's value box is a Label, so this is the text a person reads, with decimal
        // comma and two places, and not the number behind it.
        auto* box = wtest::findChild<juce::Label> (*row);
        return box != nullptr ? box->getText() : juce::String ("<no box>");
    }

    /** Writes the window's picture and checks the row of that caption is drawn inside it. */
    void picture (juce::Component& content, const juce::String& caption, const juce::String& name)
    {
        auto* row = wtest::findChild<LitresSliderPropertyComponent> (
            content, [&caption] (LitresSliderPropertyComponent& r) { return r.getName() == caption; });
        ASSERT_NE (row, nullptr) << caption;
        EXPECT_TRUE (row->isShowing()) << caption;
        // isShowing does not notice a row that is scrolled or clipped out of view. The row's
        // bounds are therefore converted to window coordinates and must lie wholly inside.
        EXPECT_TRUE (window->getLocalBounds().contains (window->getLocalArea (row, row->getLocalBounds()))) << caption;
        const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name).getFullPathName();
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), path)) << path;
    }

    // A query without a result counts as 0, since empty text converts to 0.
    int count (const juce::String& sql) const { return value (sql).getIntValue(); }

    wtest::RecordingOpener opener;
    vtest::ScriptedAnswerer answers;
    std::unique_ptr<PregledBazeVino> list;
    VindorWindow* window = nullptr;
};
} // namespace

TEST_F (LitreRowsInSlovenian, TheWineEditorBooksExactlyWhatItsRowHolds)
{
    const auto quantity = TRANS ("Quantity");
    const int entriesBefore = entries();
    auto* editor = openEditor (5, 30);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (shownIn (*editor, quantity), "123,45");
    picture (*editor, quantity, "vindoro-wine-editor-litres.png");

    // Save of what is shown books nothing.
    save();
    EXPECT_TRUE (answers.asked.empty()) << answers.asked.front().message;
    EXPECT_FALSE (windowIsOpen());
    EXPECT_EQ (entries(), entriesBefore);
    // If the displayed "123,45" were read back as a slightly different amount, the difference
    // would be booked as a write-off here.
    EXPECT_EQ (count ("SELECT COUNT(*) FROM razknjizenjevino"), 0);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM starovino"), 0);
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM zaloga WHERE posoda=5"), juce::StringArray ({ "30|123.45" }));

    // Only the vintage changes: the save goes through and the litres stay.
    editor = openEditor (5, 30);
    ASSERT_NE (editor, nullptr);
    wtest::typeIntoRow (*editor, TRANS ("Letnik"), "2018");
    save();
    // Checked ahead of the general emptiness test so that a complaint about a moved quantity is
    // named in the failure.
    for (const auto& q : answers.asked)
        EXPECT_FALSE (q.message.contains (TRANS ("UrediZalog premik s kolicino"))) << q.message;
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_FALSE (windowIsOpen());
    // Read through the stock row, which ties the new vintage to the wine actually in the vessel.
    // The next openEditor call also needs that wine to have kept id 30.
    EXPECT_EQ (rows ("SELECT v.letnik,printf('%.2f',z.volumen) FROM zaloga AS z JOIN vino AS v ON v.id=z.vino WHERE z.posoda=5"),
               juce::StringArray ({ "2018|123.45" }));
    EXPECT_EQ (count ("SELECT COUNT(*) FROM razknjizenjevino"), 0);

    // "100,5" typed with the comma: a write-off of exactly 22.95 l.
    editor = openEditor (5, 30);
    ASSERT_NE (editor, nullptr);
    wtest::typeIntoRow (*editor, quantity, "100,5");
    EXPECT_EQ (shownIn (*editor, quantity), "100,50");
    save();
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_FALSE (windowIsOpen());
    // 123.45 - 100.50 = 22.95, the only write-off after three saves, as the first two booked none.
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM razknjizenjevino"), juce::StringArray ({ "30|22.95" }));
    EXPECT_EQ (value ("SELECT opravilo FROM glavna ORDER BY id DESC LIMIT 1"), "31");
    // A single flow row for the vessel: neither the unchanged save nor the vintage change left one
    // behind.
    EXPECT_EQ (rows ("SELECT vino,smer,printf('%.2f',volumen) FROM pretok WHERE posoda=5"), juce::StringArray ({ "30|2|22.95" }));
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM zaloga WHERE posoda=5"), juce::StringArray ({ "30|100.50" }));
}

TEST_F (LitreRowsInSlovenian, TheWineWindowsDrawTheirLitreRowsWithTheComma)
{
    {
        // Every block closes its window before the next opens, because the window member holds
        // just the latest one. Nothing is saved in this test.
        auto* harvest = new Trgatev();
        launch ("Trgatev", harvest);
        EXPECT_EQ (shownIn (*harvest, TRANS ("Quantity juice")), "0,00") << "no vessel yet: nothing, not 0.0001";
        // The vessel is handed over directly, without the cellar viewer, and before typing, since
        // the row has nothing to offer until a vessel is known.
        harvest->setPosodaIDN (read (5), 1);
        wtest::typeIntoRow (*harvest, TRANS ("Quantity juice"), "250,75");
        // Compared in whole hundredths, 250,75 being 25075, so no floating-point tolerance is
        // involved.
        EXPECT_EQ (harvest->getMustRow().getLitres(), Litres::fromHundredths (25075));
        EXPECT_EQ (shownIn (*harvest, TRANS ("Quantity juice")), "250,75");
        picture (*harvest, TRANS ("Quantity juice"), "vindoro-harvest-litres.png");
        wtest::closeOpenWindows();
    }
    {
        auto* transfer = new Pretok();
        launch ("Pretok", transfer);
        transfer->setPosodaIDN (read (5), 1);
        transfer->setPosodaIDN (read (6), 2);
        // Vessel 5 holds 123.45 l, enough for the 100.25 transferred plus the 0.5 lost, 100.75 in
        // all.
        wtest::typeIntoRow (*transfer, TRANS ("Kalo"), "0,5");
        wtest::typeIntoRow (*transfer, TRANS ("Quantity"), "100,25");
        // "0,5" has to be read as 50 hundredths; the box then pads it to "0,50".
        EXPECT_EQ (transfer->getKaloRow().getLitres(), Litres::fromHundredths (50));
        EXPECT_EQ (transfer->getVolumeRow().getLitres(), Litres::fromHundredths (10025));
        EXPECT_EQ (shownIn (*transfer, TRANS ("Quantity")), "100,25");
        EXPECT_EQ (shownIn (*transfer, TRANS ("Kalo")), "0,50");
        picture (*transfer, TRANS ("Quantity"), "vindoro-transfer-litres.png");
        wtest::closeOpenWindows();
    }
    {
        auto* care = new VinskoOpravilo();
        launch ("Opravilo", care);
        care->setPosodaIDN (read (5), 1);
        // Two decimals typed with the comma must come back unchanged, neither cut to 1 nor read as
        // 125.
        wtest::typeIntoRow (*care, TRANS ("Kalo"), "1,25");
        EXPECT_EQ (shownIn (*care, TRANS ("Kalo")), "1,25");
        picture (*care, TRANS ("Kalo"), "vindoro-wine-care-litres.png");
        wtest::closeOpenWindows();
    }
}
