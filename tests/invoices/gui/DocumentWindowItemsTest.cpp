// Items typed into the document window as a user does it: a service added, its quantity and price
// typed into the cells, a rate picked in the VAT cell; the list's four totals follow each step.
// Rendered to a PNG in Slovenian.
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "invoices/InvoiceFixture.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "support/BrowserTestParts.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "vat/DDV.h"
#include "vat/gui/DDVCombo.h"

using vindoro::Amount;

namespace
{
// Runs each test with the Slovenian texts and without a DDV instance left by an earlier test, and
// undoes both afterwards.
class DocumentWindowItems : public invtest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        // The DDV singleton can outlive a test, so a leftover one is dropped here; when none
        // exists the pointer is null and delete does nothing.
        delete DDV::getInstanceWithoutCreating();
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override
    {
        // Windows go first, while the translations and the DDV instance their content may use
        // still exist.
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        delete DDV::getInstanceWithoutCreating();
    }

    static void typeInto (PregledBazePostavka& list, int row, const char* column, const juce::String& text)
    {
        btest::typeIntoCell (list, row, column, text);
    }

    // Both sides of a comparison become an Amount, so the totals are not compared as raw doubles.
    // The result is dereferenced unchecked, so the value must be one that Amount accepts.
    static Amount shown (const juce::Value& v) { return *Amount::fromStoredDouble ((double) v.getValue()); }
    static Amount money (double x) { return *Amount::fromStoredDouble (x); }
};
} // namespace

TEST_F (DocumentWindowItems, AServiceTypedIntoTheCellsIsTotalledAtOnce)
{
    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    opener.clearButtons();
    opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    auto* content = new Racun (0, 0);
    // Pins the VAT rounding method before any line exists, so the expected totals do not hang on
    // the user's setting.
    content->racun.metoda = 1;
    auto* window = VindorWindow::launchNormal (TRANS ("Invoice"), content, &opener, &opener);
    ASSERT_NE (window, nullptr);
    opener.currentChild = window;
    window->setSize (1100, 700);
    wtest::pump (100);
    auto& list = *content->postavke;
    ASSERT_TRUE (list.isShowing());

    ASSERT_TRUE (list.insertAction (5, "S1", TRANS ("opis_Storitev")));
    wtest::pump();
    ASSERT_EQ (list.getNumRows(), 1);

    typeInto (list, 0, "Kolicina", "3");
    // The price is typed with a decimal comma, as Slovenian users write it: 3 x 19,99 gives 59.97.
    typeInto (list, 0, "Cena", "19,99");
    EXPECT_EQ (list.rowAt (0)->getDoubleAttribute ("Kolicina"), 3.0);
    EXPECT_EQ (shown (content->vsotaValue), money (59.97));
    EXPECT_EQ (shown (content->ddvValue), money (13.19));   // 22 % of 59.97 = 13.1934

    auto* combo = dynamic_cast<DDVCombo*> (list.getTable().getCellComponent (list.getColumnIdForAttributeName ("DDV"), 0));
    ASSERT_NE (combo, nullptr);
    // Combo ids are the rate's id plus one, because JUCE keeps 0 for no selection; rate 3 is
    // therefore item 4. The synchronous notification runs the change handler before the call
    // returns.
    combo->setSelectedId (3 + 1, juce::sendNotificationSync);   // 9.5 %
    wtest::pump();
    EXPECT_EQ (list.rowAt (0)->getIntAttribute ("ddvid"), 3);
    EXPECT_EQ (shown (content->ddvValue), money (5.70));    // 9.5 % of 59.97 = 5.69715
    // No discount was entered, so the totals after discount equal those before it.
    EXPECT_EQ (shown (content->vsotaPopustValue), money (59.97));
    EXPECT_EQ (shown (content->ddvPopustValue), money (5.70));

    list.getTable().deselectAllRows();
    wtest::pump();
    const auto shot = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (wtest::writePng (shot, "/tmp/vindoro-shots/document-window-items.png"));
}
