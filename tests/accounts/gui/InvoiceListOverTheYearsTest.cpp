// The issued-invoice list over documents of three years, in the shipped Slovenian language: what
// it shows (every column, the order, the totals, the kept selection) against the full read of the
// same documents, the cells its rows hold, and a period of more than a year read behind a
// progress window while the list's own window keeps working; a cancel keeps the rows there were.
#include "accounts/InvoiceList.h"
#include "accounts/gui/InvoiceListFixture.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "db/DbConnection.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/Racun.h"
#include "support/WidgetTestSupport.h"
#include "widgets/BrowserRows.h"
#include "widgets/CalendarButtonPropertyComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace il = vindoro::InvoiceList;

namespace
{
/** Pumps the message loop until `ready` answers true; false when it never did (a generous limit
    that only keeps a broken program from hanging the suite). */
bool waitFor (const std::function<bool()>& ready)
{
    const auto limit = juce::Time::getMillisecondCounter() + 60000;
    while (! ready())
    {
        if (juce::Time::getMillisecondCounter() > limit)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

/** Delivers every message posted so far (a header's notices, a value's change among them). */
void deliverPendingMessages()
{
    std::atomic<bool> delivered { false };
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    waitFor ([&delivered] { return delivered.load(); });
}

class InvoiceListOverTheYears : public acctest::InvoiceListFixture
{
protected:
    static constexpr int kYears = 3, kPerYear = 4;

    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        ASSERT_TRUE (exec ("INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Vinoteka Doma',185,8),"
                           "(11,'Weinhaus Wien',40,8),(12,'Wine Shop New York',215,8),(13,'Prodajalec',185,2);"));
        // Four issued documents a year (one a corrective invoice), each state from issued to paid,
        // every VAT method, discounts, delivery parties, and a received invoice the kind leaves out.
        juce::String sql;
        for (int y = 0; y < kYears; ++y)
            for (int k = 0; k < kPerYear; ++k)
            {
                const int id = y * 10 + k + 1, year = 2014 + y;
                const juce::String date = juce::String (year) + "-0" + juce::String (k + 2) + "-1" + juce::String (k);
                sql << "INSERT INTO racun(id,tip,status,leto,zaporedna,kupecracun,kupecdostava,avtor,nacinplacila,nacindostave,oznaka,"
                       "datum,datumopravila,datumvalute,metoda,popust,placanavrednost,dobavnica,narocilnica,sklic,kopija,datumplacila,"
                       "fubprem,blagajna) VALUES ("
                    << id << "," << (k == 3 ? 2 : 0) << "," << juce::StringArray { "30", "40", "50", "60" }[k] << "," << year << ","
                    << (k + 1) << "," << (10 + k % 3) << "," << (k == 1 ? "11" : "NULL") << ",13," << (k % 5 + 1) << "," << (k + 1)
                    << ",'" << year << "-000" << (k + 1) << "','" << date << " 10:00:00','" << date << " 00:00:00','"
                    << (k == 2 ? juce::String ("2099-01-01") : date) << "'," << k % 3 << "," << k * 2.5 << "," << k * 10
                    << ",'D" << id << "','N" << id << "','SI00 " << id << "'," << k % 2 << ",'" << date << "',1,1);";
                sql << "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (" << id << ",1," << (k + 1) << ",12.35,0,7),("
                    << id << ",1,3,4.99," << k * 5 << ",3);";
            }
        sql << "INSERT INTO racun(id,tip,status,leto,kupecracun,oznaka,datum,datumprejeto,metoda) VALUES "
               "(99,10,30,2015,12,'P-99','2015-05-05 10:00:00','2015-05-05 00:00:00',1);";
        ASSERT_TRUE (exec (sql));
    }

    /** The list opens on the VAT-date period from `first` to `last`. */
    void storePeriod (const char* first, const char* last)
    {
        settings().setValue ("PregledBazeRacun:usecalendar", 1);
        settings().setValue ("PregledBazeRacun:startdate", juce::String (first) + " 00:00:00");
        settings().setValue ("PregledBazeRacun:enddate", juce::String (last) + " 00:00:00");
    }

    /** The full read of the list's last query, in its header's order: every column of every
        document, as the list held its rows before it read only what it shows. */
    static std::unique_ptr<juce::XmlElement> fullRead (PregledBazeRacun& list)
    {
        SQLtoXml q;
        q.keepConnectionOpen();
        auto tree = il::fetch (q, list.getLastQuery().fromFirstOccurrenceOf (il::selectText(), false, false));
        auto& header = list.getTable().getHeader();
        if (tree != nullptr && header.getSortColumnId() > 0)
            BrowserRows::sortRows (*tree->getChildByName ("DATA"), list.getAttributeNameForColumnId (header.getSortColumnId()),
                                   header.isSortedForwards() ? 1 : -1);
        return tree;
    }

    static juce::StringArray visibleColumns (PregledBazeRacun& list)
    {
        auto& header = list.getTable().getHeader();
        juce::StringArray names;
        for (int i = 0; i < header.getNumColumns (true); ++i)
            names.add (list.getAttributeNameForColumnId (header.getColumnIdOfIndex (i, true)));
        return names;
    }

    /** Every shown cell of every row, and the six totals, as the full read gives them. */
    static void expectShownAsTheFullRead (PregledBazeRacun& list, const char* when)
    {
        const auto reference = fullRead (list);
        ASSERT_NE (reference, nullptr) << when;
        auto* data = reference->getChildByName ("DATA");
        ASSERT_EQ (list.getNumRows(), data->getNumChildElements()) << when;
        const auto shown = visibleColumns (list);
        int index = 0;
        for (auto* expected : data->getChildIterator())
        {
            auto* row = list.rowAt (index);
            ASSERT_NE (row, nullptr) << when;
            for (const auto& name : shown)
            {
                juce::Justification listed (0), read (0);
                EXPECT_EQ (list.getTextForCell (row, name, listed), list.getTextForCell (expected, name, read))
                    << when << ": row " << index << ", column " << name;
            }
            ++index;
        }
        const auto sums = il::Totals::ofRows (data, juce::Time::getCurrentTime());
        const vindoro::Amount expected[] = { sums.openNet, sums.openVat, sums.intimeNet, sums.intimeVat, sums.paidNet, sums.paidVat };
        for (int group = 0; group < 3; ++group)
            for (bool vat : { false, true })
                EXPECT_EQ (list.getTotalValue (group, vat).toString(), expected[group * 2 + (vat ? 1 : 0)].toText()) << when;
    }
};

/** Stands in for the person at a progress window: lets the thread start, presses Cancel while it
    still waits for the connection this thread holds, then lets the connection go. */
struct CancelWhileWaiting : vindoro::ModalAnswerer
{
    CancelWhileWaiting() : previous (vindoro::getModalAnswerer()) { vindoro::setModalAnswerer (this); }
    ~CancelWhileWaiting() override { vindoro::setModalAnswerer (previous); }
    int answer (const vindoro::ModalQuestion& question) override { return question.escapeResult; }

    bool runProgress (juce::ThreadWithProgressWindow& thread, juce::Thread::Priority priority) override
    {
        std::unique_lock<std::recursive_mutex> connection (DbConnection::mutex());
        thread.startThread (priority);
        thread.signalThreadShouldExit();
        connection.unlock();
        thread.waitForThreadToExit (-1);
        thread.threadComplete (true);
        ++cancelled;
        return false;
    }

    vindoro::ModalAnswerer* previous;
    int cancelled = 0;
};

/** Watches for the progress window from inside its modal loop while the worker waits for the
    connection, which this thread holds until then; there it resizes the list's window. */
class ProgressWatch : private juce::Timer
{
public:
    ProgressWatch (juce::Component& windowToResize, std::unique_lock<std::recursive_mutex>& heldConnection)
        : window (windowToResize), connection (heldConnection)
    {
        startTimer (10);
    }

    ~ProgressWatch() override
    {
        stopTimer();
        if (connection.owns_lock())
            connection.unlock();
    }

    bool seen = false, withProgressBar = false, withCancel = false;
    int rowsWhileLoading = -1;
    juce::Rectangle<int> tableBefore, tableWhileLoading;
    std::function<void()> whileLoading;

private:
    void timerCallback() override
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (alert == nullptr || alert->getName() != TRANS ("Loading") || ! alert->isShowing())
            return;
        stopTimer();
        seen = true;
        withProgressBar = wtest::findChild<juce::ProgressBar> (*alert) != nullptr;
        withCancel = wtest::findChild<juce::TextButton> (*alert, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("Cancel"); })
                     != nullptr;
        if (whileLoading != nullptr)
            whileLoading();
        connection.unlock();
    }

    juce::Component& window;
    std::unique_lock<std::recursive_mutex>& connection;
};
} // namespace

// Every column, the order, the totals and the selection as the full read of the same documents
// gives them: first as the list opens, then with every column the header offers shown, sorted by
// the buyer, and after a reload that keeps the chosen document.
TEST_F (InvoiceListOverTheYears, ShowsWhatTheFullReadOfItsDocumentsHolds)
{
    storePeriod ("2014-01-01", "2016-12-31");
    PregledBazeRacun list (true);
    list.setSize (1400, 800);
    deliverPendingMessages();
    ASSERT_EQ (list.getNumRows(), kYears * kPerYear);
    expectShownAsTheFullRead (list, "as it opens");

    auto& header = list.getTable().getHeader();
    // The header offers the list's shown columns, in its column menu.
    for (const auto& column : il::shownColumns())
        header.setColumnVisible (list.getColumnIdForAttributeName (column.name), true);
    ASSERT_TRUE (waitFor ([&]
    {
        auto* row = list.rowAt (0);
        if (row == nullptr)
            return false;
        for (const auto& name : visibleColumns (list))
            if (! row->hasAttribute (name) && name != "DDV" && name != "Znesek" && name != "Skupaj")
                return false;
        return true;
    })) << "the columns shown are never read";
    EXPECT_EQ (visibleColumns (list).size(), 25);
    expectShownAsTheFullRead (list, "every column shown");

    header.setSortColumnId (23, false);
    deliverPendingMessages();
    EXPECT_EQ (list.rowAt (0)->getStringAttribute ("Kupec"), "Wine Shop New York");
    expectShownAsTheFullRead (list, "by the buyer, descending");

    const auto chosen = list.rowAt (5)->getStringAttribute ("id");
    list.cellClicked (5, 15, wtest::mouseAt (list.getTable(), 10, 10));
    list.reload();
    deliverPendingMessages();
    ASSERT_NE (list.getSelectedRow(), nullptr);
    EXPECT_EQ (list.getSelectedRow()->getStringAttribute ("id"), chosen);
    EXPECT_EQ (list.getTable().getSelectedRow(), 5);
    expectShownAsTheFullRead (list, "reloaded");
}

// A row holds the cells the list shows and the ones it reads itself (kind, state, journal entry,
// label, due date, paid sum, and the amounts), not every column of the header; a column shown
// later arrives with the next read.
TEST_F (InvoiceListOverTheYears, RowsHoldWhatTheListShowsAndReads)
{
    storePeriod ("2014-01-01", "2016-12-31");
    PregledBazeRacun list (true);
    deliverPendingMessages();
    ASSERT_EQ (list.getNumRows(), kYears * kPerYear);
    const juce::StringArray held { "id", "tip", "status", "glavna", "oznaka", "Rok", "Placano", "Leto", "Kupec", "DDV", "Znesek", "Skupaj" };
    for (int i = 0; auto* row = list.rowAt (i); ++i)
        for (int a = 0; a < row->getNumAttributes(); ++a)
            EXPECT_TRUE (held.contains (row->getAttributeName (a))) << "row " << i << " holds " << row->getAttributeName (a);

    list.getTable().getHeader().setColumnVisible (24, true);   // Naslov, the delivery party
    ASSERT_TRUE (waitFor ([&] { return list.rowAt (0) != nullptr && list.rowAt (0)->hasAttribute ("Naslov"); }));
    auto* withDelivery = list.getData()->getChildByAttribute ("id", "12");
    ASSERT_NE (withDelivery, nullptr);
    EXPECT_EQ (withDelivery->getStringAttribute ("Naslov"), "Weinhaus Wien");
}

// A period of more than a year is read on a worker thread behind the progress window ("Nalagam",
// a bar, Cancel): while the worker waits for the connection, the window shows, the list keeps the
// rows it had and its window still lays itself out; then the rows arrive.
TEST_F (InvoiceListOverTheYears, OverMoreThanAYearTheRowsArriveBehindAProgressWindow)
{
    storePeriod ("2016-01-01", "2016-12-31");
    PregledBazeRacun list (true);
    juce::DocumentWindow window ("PregledIzdRacunov", juce::Colours::white, 0);
    window.setContentNonOwned (&list, false);
    window.setBounds (20, 20, 1000, 700);
    window.setVisible (true);
    deliverPendingMessages();
    ASSERT_EQ (list.getNumRows(), kPerYear) << "a year is read where it is asked";

    // The real progress window this time.
    vindoro::setModalAnswerer (nullptr);
    struct BackToTheScript
    {
        vtest::ScriptedAnswerer& answers;
        ~BackToTheScript() { vindoro::setModalAnswerer (&answers); }
    } backToTheScript { answers };

    std::unique_lock<std::recursive_mutex> connection (DbConnection::mutex());
    ProgressWatch watch (window, connection);
    watch.whileLoading = [&]
    {
        watch.rowsWhileLoading = list.getNumRows();
        watch.tableBefore = list.getTable().getBounds();
        window.setSize (1300, 760);
        watch.tableWhileLoading = list.getTable().getBounds();
    };
    list.getStartCalendar()->setDateText ("2014-01-01");
    ASSERT_TRUE (waitFor ([&] { return list.getNumRows() == kYears * kPerYear; })) << list.getNumRows();
    EXPECT_TRUE (watch.seen) << "no progress window while the rows were read";
    EXPECT_TRUE (watch.withProgressBar);
    EXPECT_TRUE (watch.withCancel);
    EXPECT_EQ (watch.rowsWhileLoading, kPerYear) << "the list kept its rows while the new ones were read";
    EXPECT_GT (watch.tableWhileLoading.getWidth(), watch.tableBefore.getWidth()) << "the window did not lay itself out meanwhile";
    EXPECT_TRUE (list.getLastQuery().contains ("2014-01-01 00:00:00"));
}

// Cancelled, the read leaves the list as it was: its rows, its totals, its query.
TEST_F (InvoiceListOverTheYears, ACancelledReadKeepsTheRowsThereWere)
{
    storePeriod ("2016-01-01", "2016-12-31");
    PregledBazeRacun list (true);
    deliverPendingMessages();
    ASSERT_EQ (list.getNumRows(), kPerYear);
    const auto query = list.getLastQuery();
    const auto paid = list.getTotalValue (2, false).toString();

    CancelWhileWaiting cancel;
    list.getStartCalendar()->setDateText ("2014-01-01");
    ASSERT_TRUE (waitFor ([&] { return cancel.cancelled == 1; }));
    deliverPendingMessages();
    EXPECT_EQ (list.getNumRows(), kPerYear);
    EXPECT_EQ (list.getLastQuery(), query);
    EXPECT_EQ (list.getTotalValue (2, false).toString(), paid);
}

// A read over every year that ends at once (a few documents) shows no progress window: the window
// only comes for a read that lasts, and the rows are there as soon as the read ends.
TEST_F (InvoiceListOverTheYears, AShortReadOverTheYearsShowsNoProgressWindow)
{
    storePeriod ("2016-01-01", "2016-12-31");
    PregledBazeRacun list (true);
    juce::DocumentWindow window ("PregledIzdRacunov", juce::Colours::white, 0);
    window.setContentNonOwned (&list, false);
    window.setBounds (20, 20, 1000, 700);
    window.setVisible (true);
    deliverPendingMessages();
    ASSERT_EQ (list.getNumRows(), kPerYear);

    vindoro::setModalAnswerer (nullptr);
    struct BackToTheScript
    {
        vtest::ScriptedAnswerer& answers;
        ~BackToTheScript() { vindoro::setModalAnswerer (&answers); }
    } backToTheScript { answers };
    // Any modal window that comes up on the screen while the rows are read is seen here, from its
    // modal loop; what holds input off meanwhile is on no screen.
    struct ModalWatch : juce::Timer
    {
        ModalWatch() { startTimer (1); }
        ~ModalWatch() override { stopTimer(); }
        void timerCallback() override
        {
            if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal->isShowing())
                seen.addIfNotAlreadyThere (modal->getName());
        }
        juce::StringArray seen;
    } watch;

    list.getStartCalendar()->setDateText ("2014-01-01");
    ASSERT_TRUE (waitFor ([&] { return list.getNumRows() == kYears * kPerYear; })) << list.getNumRows();
    EXPECT_TRUE (list.getLastQuery().contains ("2014-01-01 00:00:00"));
    EXPECT_TRUE (watch.seen.isEmpty()) << watch.seen.joinIntoString (", ");
}

// The open list follows what is booked elsewhere in the program: a payment booked by another
// window, a document issued or cancelled, shows in its rows and totals without a search, and the
// row the person chose stays chosen.
TEST_F (InvoiceListOverTheYears, AnOpenListFollowsWhatIsBookedElsewhere)
{
    storePeriod ("2016-01-01", "2016-12-31");
    PregledBazeRacun list (true);
    deliverPendingMessages();
    ASSERT_EQ (list.getNumRows(), kPerYear);
    const int issued = 21;   // 2016's first document: issued, nothing paid yet
    int index = -1;
    for (int i = 0; i < list.getNumRows(); ++i)
        if (list.rowAt (i)->getIntAttribute ("id") == issued)
            index = i;
    ASSERT_GE (index, 0);
    ASSERT_EQ (list.rowAt (index)->getIntAttribute ("status"), 30);
    list.getTable().selectRow (index);
    list.cellClicked (index, 1, wtest::mouseAt (list.getTable(), 5, 5));
    // What the rows show: how many, the chosen one's state and the list's totals.
    const auto shown = [&list]
    {
        auto* chosen = list.getSelectedRow();
        juce::String seen (list.getNumRows());
        seen << "/" << (chosen != nullptr ? chosen->getStringAttribute ("status") : "-");
        for (int group = 0; group < 3; ++group)
            for (bool vat : { false, true })
                seen << "/" << list.getTotalValue (group, vat).toString();
        return seen;
    };

    struct Case { const char* what; juce::String sql; };
    const Case cases[] = {
        { "a payment booked in full", "UPDATE racun SET placanavrednost=100, status=60 WHERE id=" + juce::String (issued) },
        { "a line added to a document", "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (22,1,1,1000,0,7)" },
        { "a new document of the year", "INSERT INTO racun(id,tip,status,leto,kupecracun,oznaka,datum,datumopravila,datumvalute,metoda,"
                                        "fubprem,blagajna) VALUES (50,0,30,2016,10,'2016-0050','2016-06-01 10:00:00',"
                                        "'2016-06-01 00:00:00','2016-07-01',1,1,1)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Booked through the program's own connection, as another window books.
        const auto before = shown();
        SQLtoXml booking;
        ASSERT_TRUE (booking.sqlQueryNA (c.sql)) << booking.lastError;
        EXPECT_TRUE (waitFor ([&] { return shown() != before; })) << before;
        auto* chosen = list.getSelectedRow();
        ASSERT_NE (chosen, nullptr) << "the chosen row was lost";
        EXPECT_EQ (chosen->getIntAttribute ("id"), issued);
        EXPECT_EQ (chosen->getIntAttribute ("status"), 60);
    }
    EXPECT_EQ (list.getNumRows(), kPerYear + 1);
}

// A payment recorded in the pay window of the list over the years reads the list once: the
// window's Save and the booking's notice do not each read it (every read of more than a year runs
// behind a progress window, which the person waits for).
TEST_F (InvoiceListOverTheYears, APaymentFromItsPayWindowReadsTheListOnce)
{
    storePeriod ("2014-01-01", "2016-12-31");
    wtest::RecordingOpener opener;
    opener.addButton (TRANS ("Close"), ButtonCode::cancel);
    auto* list = new PregledBazeRacun (true);
    auto* window = VindorWindow::launchNormal ("Racuni", list, nullptr, &opener);
    ASSERT_NE (window, nullptr);
    deliverPendingMessages();
    ASSERT_EQ (list->getNumRows(), kYears * kPerYear);
    const int issued = 21;
    for (int i = 0; i < list->getNumRows(); ++i)
        if (list->rowAt (i)->getIntAttribute ("id") == issued)
        {
            list->getTable().selectRow (i);
            list->cellClicked (i, 1, wtest::mouseAt (list->getTable(), 5, 5));
        }
    ASSERT_NE (list->getSelectedRow(), nullptr);
    ASSERT_EQ (list->getSelectedRow()->getIntAttribute ("id"), issued);

    const auto& codes = list->getCommandCodes();
    list->getCommandButtons()[codes.indexOf (PregledBazeRacun::payRacun)]->triggerClick();
    deliverPendingMessages();
    auto* pay = dynamic_cast<VindorWindow*> (list->getSideWindow (PregledBazeRacun::payRacun));
    ASSERT_NE (pay, nullptr);
    auto* dialog = dynamic_cast<juce::Component*> (pay->getAction());
    ASSERT_NE (dialog, nullptr);
    wtest::typeIntoRow (*dialog, TRANS ("Placana vrednost"), "10", 60);
    const int readsBefore = answers.progressTitles.size();
    auto* save = wtest::windowButton (*pay, TRANS ("Save"));
    ASSERT_NE (save, nullptr);
    ASSERT_TRUE (wtest::clickOn (*save));
    ASSERT_TRUE (waitFor ([&] { return list->getSideWindow (PregledBazeRacun::payRacun) == nullptr; }));
    // Every notice and timer the booking started has had its turn.
    for (int i = 0; i < 10; ++i)
    {
        deliverPendingMessages();
        wtest::pump (50);
    }
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT printf('%.2f',placanavrednost) FROM racun WHERE id=21"), "10.00");
    EXPECT_EQ (answers.progressTitles.size() - readsBefore, 1) << answers.progressTitles.joinIntoString (", ");
    auto* chosen = list->getSelectedRow();
    ASSERT_NE (chosen, nullptr);
    EXPECT_EQ (chosen->getIntAttribute ("id"), issued);
    EXPECT_NE (chosen->getIntAttribute ("status"), 30) << "the row shows the payment";
    wtest::closeOpenWindows();
}
