// A newcomer's first sales at the cash desk, under Xvfb and in Slovenian, driven by clicks and
// keys: a sale refused for its missing buyer is never thrown away by a word, Zapri asks only when
// something unsaved would be lost, and an issued receipt offers neither issuing nor saving again.
#include "invoices/IssuingFixture.h"
#include "invoices/gui/QuickReceiptFixture.h"
#include "support/BrowserTestParts.h"

using namespace invtest;

namespace
{
class CashDesk : public QuickReceiptFixture
{
protected:
    /** A line of the service button with its price typed, as the person writes it. */
    static void writeServiceLine (QRacun& w, const juce::String& name, const juce::String& price)
    {
        auto* service = w.itemButtons[w.buttonCodes.indexOf (5)];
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

    bool windowIsOpen() const { return windowRef != nullptr && windowRef->isShowing(); }

    int storedDocuments() { return stored ("SELECT COUNT(*) FROM racun").getIntValue(); }

    juce::Component::SafePointer<VindorWindow> windowRef;
};

// A new installation has no end-customer party: the first cash sale meets "Račun nima kupca".
// Its "Ne" closes the window as Zapri does, asking before the lines go; only that question's
// "Da" lets them go, and then nothing was stored.
TEST_F (CashDesk, ASaleWithoutABuyerIsNeverThrownAwayByTheErrorQuestionsNo)
{
    auto* w = open();
    windowRef = window;
    writeServiceLine (*w, "Degustacija", "15");
    ASSERT_EQ (w->postavke->getNumRows(), 1);

    const auto refusal = TRANS ("Error occured: ") + TRANS ("Racun ni kupca") + ".\n" + TRANS ("Do you wish to fix this error?");
    answers.then (2).then (2);   // "Ne" to the error, "Ne" to closing
    press ("ZakljuciRacun");
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Napaka"));
    EXPECT_EQ (answers.asked[0].message, refusal);
    EXPECT_EQ (answers.asked[1].message, TRANS ("cancel edit question"));
    ASSERT_TRUE (windowIsOpen());
    EXPECT_EQ (w->postavke->getNumRows(), 1);
    EXPECT_EQ (w->postavke->rowAt (0)->getStringAttribute ("Naziv"), "Degustacija");
    EXPECT_EQ (storedDocuments(), 0);

    // "Da" to the error keeps the window for fixing, as before.
    answers.asked.clear();
    answers.then (1);
    press ("ZakljuciRacun");
    ASSERT_EQ (answers.asked.size(), 1u);
    ASSERT_TRUE (windowIsOpen());
    EXPECT_EQ (w->postavke->getNumRows(), 1);

    // Only the closing question's "Da" lets the sale go.
    answers.asked.clear();
    answers.then (2).then (1);
    press ("ZakljuciRacun");
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_TRUE (wtest::waitFor ([this] { return ! windowIsOpen(); }));
    EXPECT_EQ (storedDocuments(), 0);
}
} // namespace
