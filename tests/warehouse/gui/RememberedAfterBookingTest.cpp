// What the warehouse's booking windows remember for their next opening (the product's price and
// VAT rate, the article's kind, the analysis units), under Xvfb in Slovenian, typed and chosen in
// their rows: nothing while the person types, nothing when the window is cancelled or its booking
// refused, and what was booked once the booking committed.
#include "cellar/CellarFixture.h"
#include "cellar/SerijaStore.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "vat/DDV.h"
#include "warehouse/gui/OdprtoEditArtikel.h"
#include "warehouse/gui/SkladisceAddArtikel.h"
#include "warehouse/gui/Steklenice.h"

#include <functional>

namespace
{
// How long to let a window go on handling its messages after each typed or chosen value. Without
// the wait, a setting written late would be missed by the comparison that follows.
constexpr int kRememberSettle = 120;
// Stands for the unit a row's list was moved to: any but the first, 0.
const juce::String kChosenUnit = "<chosen>";

// Runs each booking window over its own test database and user settings. The helpers drive the
// windows as a person would, and remembered() turns the settings into a list that can be compared
// before and after a step.
class RememberedAfterBooking : public celltest::CellarFixture
{
protected:
    void SetUp() override
    {
        // An instance left over from an earlier test would carry its state into this one. With
        // none alive the call yields null, and deleting null does nothing.
        delete DDV::getInstanceWithoutCreating();
        // Has to come before any window is built, since rows and buttons take their captions
        // through TRANS and the test finds them by those captions. setCurrentMappings takes
        // ownership of the object; the second argument makes key lookup ignore case.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        CellarFixture::SetUp();
        // Batch 2 of 0.75 l bottles, without an article of its own yet.
        ASSERT_TRUE (exec ("INSERT INTO model(id,oznaka,volumen,enota,active) VALUES (2,'Bordo',0.75,7,1);"
                           "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta,stevilo,active) VALUES (2,'A',2016,3,2,2,0,1);"));
        // Both prices start at a value that no test step types, so remembering 8,75 or 3,20 too
        // early shows up as a difference.
        settings().setValue ("SerijaAddArtikel:cenaizdelka", "1.00");
        settings().setValue ("OdprtoAddArtikel:cenaizdelka", "1.00");
    }

    void TearDown() override
    {
        // The windows go first, while the database, the settings and the translations they were
        // built on are still there.
        wtest::closeOpenWindows();
        delete DDV::getInstanceWithoutCreating();
        CellarFixture::TearDown();
        // Null deletes the Slovenian mappings, so later tests see untranslated captions again.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** Every user setting as "key=value", sorted, but the windows' places on the screen. */
    juce::StringArray remembered()
    {
        // Keys and values are parallel arrays, so one index gives a matching pair.
        juce::StringArray out;
        const auto& all = settings().getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            if (! all.getAllKeys()[i].endsWith (":pos"))
                out.add (all.getAllKeys()[i] + "=" + all.getAllValues()[i]);
        // Sorted so that two snapshots differ only when a setting differs, not when the same
        // settings were stored in another order.
        out.sort (false);
        return out;
    }

    /** Opens the window's content as its opener does, with the opener's buttons. */
    VindorWindow* launch (const juce::String& title, VindorWindowAction* content, std::initializer_list<std::pair<juce::String, int>> buttons)
    {
        // One opener serves all windows in turn, so the buttons of the previous one must go before
        // the new ones are added.
        opener.clearButtons();
        for (const auto& [caption, code] : buttons)
            opener.addButton (caption, code);
        auto* window = dynamic_cast<VindorWindow*> (VindorWindow::launchNormal (title, content, &opener, &opener));
        // The test reads currentChild to learn whether the window is still open: it turns null
        // once the window has closed.
        opener.currentChild = window;
        // A failed launch or another window type gives null here; it is passed on, and the test's
        // ASSERT_NE stops there.
        if (window != nullptr)
            window->setSize (820, 900);
        wtest::pump (150);
        return window;
    }

    /** Chooses, in the row's list, the entry after the one shown, as a person picks another. */
    static void chooseAnother (juce::Component& content, const juce::String& caption)
    {
        auto* row = wtest::findChild<juce::PropertyComponent> (content, [&caption] (juce::PropertyComponent& p) { return p.getName() == caption; });
        ASSERT_NE (row, nullptr) << caption;
        auto* combo = wtest::findChild<juce::ComboBox> (*row);
        ASSERT_NE (combo, nullptr) << caption;
        // With a single entry the step below would land on that same entry again, (0 + 1) % 1 = 0,
        // and nothing would have been changed.
        ASSERT_GT (combo->getNumItems(), 1) << caption;
        // Wraps at the end: in a list of 3, index 2 goes to 0. With nothing selected the index is
        // -1, raised to 0, so entry 1 is chosen. The synchronous notification runs the listeners
        // before the call returns.
        combo->setSelectedItemIndex ((juce::jmax (0, combo->getSelectedItemIndex()) + 1) % combo->getNumItems(), juce::sendNotificationSync);
        wtest::pump (kRememberSettle);
    }

    static void press (VindorWindow& window, const juce::String& caption)
    {
        auto* button = wtest::windowButton (window, caption);
        ASSERT_NE (button, nullptr) << caption;
        // triggerClick only posts the click; it takes effect while the messages are pumped below,
        // so callers may check the result as soon as press returns.
        button->triggerClick();
        wtest::pump (200);
    }

    wtest::RecordingOpener opener;
};
} // namespace

// Takes each window through the same course: type and cancel, open again, type and be refused,
// supply what was lacking and book. The settings must equal the first snapshot until the booking
// commits.
TEST_F (RememberedAfterBooking, NothingWhileTypingOrAfterCancelOrARefusalTheBookedFiguresAfterTheBooking)
{
    // One window's part in the shared course below. Its functions are called later, in the loop,
    // so each reads the database as it stands at that moment.
    struct Window
    {
        const char* name;
        std::function<VindorWindow*()> open;
        juce::String cancel, ok;                                // the captions of the bar's buttons
        std::function<void (VindorWindow&)> type;               // figures the window remembers; a booking still refused
        std::function<void (VindorWindow&)> complete;           // what the refused booking lacked
        std::function<juce::StringPairArray()> booked;          // what it should remember, read from the booked rows
    };
    auto pairs = [] (std::initializer_list<std::pair<juce::String, juce::String>> list)
    {
        juce::StringPairArray out;
        for (auto& [key, v] : list)
            out.set (key, v);
        return out;
    };
    // The alcohol row's unit is not read back from the booked rows; the check for this key only
    // asks that something other than the first unit was stored.
    const juce::String unitKey = "analiza:e_alkohol";
    const Window windows[] = {
        { "the bottling",
          [this] { return launch (TRANS ("Steklenice"), new Steklenice(), { { TRANS ("Cancel"), ButtonCode::cancel }, { TRANS ("OK"), ButtonCode::ok } }); },
          TRANS ("Cancel"), TRANS ("OK"),
          [this] (VindorWindow& w)
          {
              // The cast is to a reference, so content of another type throws and fails the test
              // instead of going on with null.
              auto& bottling = dynamic_cast<Steklenice&> (*w.getAction());
              bottling.setPosodaIDN (read (8), 1);
              // Only the id is given; the rest of the batch that SetUp inserted is read from the
              // database. No warehouse is set in this step, which is what gets the first OK
              // refused.
              SerijaRecord batch;
              batch.id = 2;
              ASSERT_TRUE (SerijaStore::reloadSerija (batch, &db));
              bottling.setSerijaIDN (batch, 1);
              wtest::pump (kRememberSettle);
              wtest::typeIntoRow (bottling, TRANS ("Number of bottles"), "40", kRememberSettle);
              wtest::typeIntoRow (bottling, TRANS ("Cena izdelka"), "8,75", kRememberSettle);
              chooseAnother (bottling, TRANS ("DDV izdelka"));
              chooseAnother (bottling, juce::translate ("analiza_alkohol"));
          },
          [] (VindorWindow& w)
          {
              SkladisceRecord warehouse;
              warehouse.id = 1;
              warehouse.ime = "Skladisce";
              dynamic_cast<Steklenice&> (*w.getAction()).setSkladisceIDN (warehouse, 1);
          },
          [&] {
              // The row arrives as one text with "|" between columns: "8.75|1" splits into price
              // "8.75" and rate "1". Batch 2 had no article before, so this row exists only
              // because the booking made it.
              const auto article = rows ("SELECT printf('%.2f',cena),ddv FROM artikel WHERE tip=2 AND link=2")[0];
              return pairs ({ { "SerijaAddArtikel:cenaizdelka", article.upToFirstOccurrenceOf ("|", false, false) },
                              { "SerijaAddArtikel:ddvizdelka", article.fromFirstOccurrenceOf ("|", false, false) },
                              { unitKey, kChosenUnit } });
          } },
        { "the bulk-wine line",
          [this] {
              // This window leaves through cancelAsk, so closing it brings a question, which the
              // loop answers with 1.
              return launch (TRANS ("DodajVino"), new OdprtoEditArtikel (false, true),
                             { { TRANS ("Close"), ButtonCode::cancelAsk }, { TRANS ("ZakljuciOdprto"), ButtonCode::ok } });
          },
          TRANS ("Close"), TRANS ("ZakljuciOdprto"),
          [this] (VindorWindow& w)
          {
              auto& editor = dynamic_cast<OdprtoEditArtikel&> (*w.getAction());
              editor.setPosodaIDN (read (6), 1);
              wtest::pump (kRememberSettle);
              wtest::typeIntoRow (editor, TRANS ("Cena izdelka"), "3,20", kRememberSettle);
              chooseAnother (editor, TRANS ("DDV izdelka"));
          },
          [] (VindorWindow& w) { wtest::typeIntoRow (dynamic_cast<OdprtoEditArtikel&> (*w.getAction()), TRANS ("Quantity"), "10", kRememberSettle); },
          [&] {
              // Price and rate are read from vessel 6 itself, the one handed to the editor, not
              // from an article row.
              const auto vessel = rows ("SELECT printf('%.2f',cena),ddv FROM posoda WHERE id=6")[0];
              return pairs ({ { "OdprtoAddArtikel:cenaizdelka", vessel.upToFirstOccurrenceOf ("|", false, false) },
                              { "OdprtoAddArtikel:ddvizdelka", vessel.fromFirstOccurrenceOf ("|", false, false) } });
          } },
        { "the new article in a warehouse",
          [this] {
              auto* dialog = new SkladisceAddArtikel (false, false);
              SkladisceRecord warehouse;
              warehouse.id = 1;
              warehouse.ime = "Skladisce";
              // Here the warehouse is set before the window opens; what the first OK lacks is the
              // article's name.
              dialog->setSkladisce (warehouse);
              return launch (TRANS ("DodajArtikel"), dialog, { { TRANS ("Cancel"), ButtonCode::cancel }, { TRANS ("Save"), ButtonCode::ok } });
          },
          TRANS ("Cancel"), TRANS ("Save"),
          [] (VindorWindow& w)
          {
              auto& dialog = dynamic_cast<SkladisceAddArtikel&> (*w.getAction());
              // A juce::Value tells its listeners asynchronously, so the pump must run before the
              // price row is looked for.
              dialog.getTipValue() = TipRecord::otherGoods;   // as the kind's list sets it
              wtest::pump (kRememberSettle);
              wtest::typeIntoRow (dialog, TRANS ("Kolicina"), "10", kRememberSettle);
              ASSERT_NE (dialog.getCenaRow(), nullptr);
              // The caption is taken from the row itself, so the step does not depend on how the
              // price is labelled for this kind.
              wtest::typeIntoRow (dialog, dialog.getCenaRow()->getName(), "2,50", kRememberSettle);
              chooseAnother (dialog, TRANS ("DDV izdelka"));
          },
          [] (VindorWindow& w) { wtest::typeIntoRow (dynamic_cast<SkladisceAddArtikel&> (*w.getAction()), TRANS ("Ime"), "Kartonska skatla", kRememberSettle); },
          [&] {
              // Found by the name typed in the completing step and by warehouse 1. The column
              // order matters: kind, unit and rate become parts 0, 1 and 2.
              const auto article = rows ("SELECT tip,enota,ddv FROM artikel WHERE ime='Kartonska skatla' AND parent=1")[0];
              juce::StringArray parts;
              parts.addTokens (article, "|", {});
              return pairs ({ { "Hramba:tipizdelka", parts[0] }, { "Hramba:enotaizdelka", parts[1] }, { "Hramba:ddvizdelka", parts[2] } });
          } },
    };

    for (const auto& w : windows)
    {
        SCOPED_TRACE (w.name);
        // Taken anew for each window, because the booking of the one before has changed the
        // settings.
        const auto before = remembered();

        auto* window = w.open();
        ASSERT_NE (window, nullptr);
        w.type (*window);
        EXPECT_EQ (remembered(), before) << "remembered while typing";
        {
            vtest::ScriptedAnswerer person;
            person.then (1);   // a window that asks before it closes: yes
            press (*window, w.cancel);
        }
        EXPECT_EQ (opener.currentChild.get(), nullptr) << "cancelled and closed";
        EXPECT_EQ (remembered(), before) << "remembered after Cancel";

        window = w.open();
        ASSERT_NE (window, nullptr);
        // The second opening starts from fresh content, so everything has to be typed again.
        w.type (*window);
        {
            vtest::ScriptedAnswerer person;
            person.then (1);   // the refusal: go back and fix it
            press (*window, w.ok);
            // Exactly one question, the refusal itself; a second box would mean that something
            // else went wrong too.
            EXPECT_EQ (person.asked.size(), 1u);
        }
        ASSERT_NE (opener.currentChild.get(), nullptr) << "the booking was not refused";
        EXPECT_EQ (remembered(), before) << "remembered after a refused booking";

        w.complete (*window);
        {
            // No answer is queued, since a complete booking must not ask anything.
            vtest::ScriptedAnswerer person;
            press (*window, w.ok);
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE (person.asked.empty()) << person.asked.front().message;
        }
        // On success the window is gone and its pointer must not be used; the message reads it
        // only on failure, when the window is still open.
        ASSERT_EQ (opener.currentChild.get(), nullptr) << "not booked: " << window->getAction()->errorMessage;
        const auto booked = w.booked();
        const auto now = remembered();
        for (const auto& key : booked.getAllKeys())
        {
            // A missing key reads as 0, so a unit never stored fails just like the first unit.
            if (booked[key] == kChosenUnit)
                EXPECT_NE (settings().getIntValue (key, 0), 0) << key << ": the unit chosen";
            else
                EXPECT_TRUE (now.contains (key + "=" + booked[key])) << key << " in\n" << now.joinIntoString ("\n");
        }
    }
}
