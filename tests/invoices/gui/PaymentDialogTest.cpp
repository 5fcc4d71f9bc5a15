// The payment dialog under Xvfb, in Slovenian, opened as the invoice list opens it: over a row of
// the list's own query, in a window with Close and Save. What it shows while amounts are typed,
// what Save books (all of it or nothing), and what it does with a row it could not load.
#include "accounts/InvoiceList.h"
#include "frame/VindorWindow.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunPlacajBanka.h"
#include "invoices/gui/DocumentFixture.h"
#include "widgets/CalendarButtonPropertyComponent.h"

using namespace invtest;

namespace
{
class PaymentDialog : public DocumentFixture
{
protected:
    /** Document `id` of kind `tip` issued (status 30) with one line of 1 x `cena` at `rate`,
        `paid` paid so far; the buyer `buyer`. */
    void store (int id, int tip, const char* cena, const char* paid, int rate = kNotLiableRate, int buyer = kHomeBuyer)
    {
        storeDocument (id, tip, 30, ",kupecracun,kupecdostava,nacinplacila,metoda,datumprejeto,placanavrednost,opombaplacila",
                       "," + juce::String (buyer) + "," + juce::String (buyer) + ",5,1,'2023-03-02 10:00:00'," + paid + ",'prva'");
        exec (juce::String ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (")
              + juce::String (id) + ",5,1,0,'S','Storitev'," + (tip == 0 || tip == 10 ? "1" : "-1") + ",'kos'," + cena + ",0,"
              + juce::String (rate) + ")");
    }

    /** The row of the invoice list for the document, as the list hands it over. */
    static std::unique_ptr<juce::XmlElement> listRow (int id)
    {
        SQLtoXml q;
        auto tree = vindoro::InvoiceList::fetch (q, " WHERE r.id=" + juce::String (id));
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
        return row != nullptr ? std::make_unique<juce::XmlElement> (*row) : nullptr;
    }

    Racun::Placaj* open (const juce::XmlElement* row)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancel);
        opener.addButton (TRANS ("Save"), ButtonCode::ok);
        auto* dialog = new Racun::Placaj (row);
        window = VindorWindow::launchNormal (TRANS ("okno Placilo racuna"), dialog, &opener, &opener);
        wtest::pump (100);
        return dialog;
    }
    Racun::Placaj* open (int id)
    {
        auto row = listRow (id);
        EXPECT_NE (row, nullptr);
        return open (row.get());
    }

    void type (Racun::Placaj& d, const char* key, const juce::String& text) { wtest::typeIntoRow (d, TRANS (key), text, 60); }
    juce::String shown (Racun::Placaj& d, const char* key)
    {
        auto* row = wtest::findChild<juce::PropertyComponent> (d, [key] (juce::PropertyComponent& p) { return p.getComponentID() == key; });
        auto* label = row != nullptr ? wtest::findChild<juce::Label> (*row) : nullptr;
        return label != nullptr ? label->getText() : "<none>";
    }
    void save()
    {
        auto* button = wtest::windowButton (*window, TRANS ("Save"));
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        wtest::pump (100);
    }
    bool windowOpen() const { return window.getComponent() != nullptr; }
    juce::String stored (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }
    juce::StringArray boxes() const
    {
        juce::StringArray out;
        for (auto& q : answers.asked)
            out.add (q.message);
        return out;
    }
    juce::StringArray racunTable() const { return vtest::dumpTables (db.file(), { "racun" }); }

    wtest::RecordingOpener opener;
    juce::Component::SafePointer<VindorWindow> window;
};
} // namespace

TEST_F (PaymentDialog, ShowsWhatIsStillToPayAndBooksOnlyWhatIsDue)
{
    store (1, 0, "100", "20");
    auto* d = open (1);
    EXPECT_EQ (shown (*d, "Skupna vrednost racuna"), "100,00");
    EXPECT_EQ (shown (*d, "Stara placila"), "20,00");
    EXPECT_EQ (shown (*d, "Za placilo"), "80,00");
    // The window is titled with the document's label once it has painted.
    EXPECT_TRUE (wtest::waitFor ([&] { return window->getName() == "P1-B2-1"; })) << window->getName();

    type (*d, "Placana vrednost", "100");
    EXPECT_EQ (shown (*d, "Placana vrednost"), "100,00");
    EXPECT_EQ (shown (*d, "Za vracilo"), "-20,00");
    // The dialog with its sections as a person sees it (looked at by eye); nothing is cut off.
    ASSERT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/payment-dialog.png"));
    EXPECT_EQ (wtest::clippedParts (*d).joinIntoString ("\n"), "");

    save();
    EXPECT_EQ (stored ("SELECT placanavrednost FROM racun WHERE id=1"), "100.0");
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "60");
    EXPECT_TRUE (boxes().contains ("P1-B2-1 " + TRANS ("RacunStatus_paid")));
    EXPECT_FALSE (windowOpen());
    EXPECT_EQ (opener.answers.size(), 1u);
}

TEST_F (PaymentDialog, TypedAmountsTakeTheDocumentsDirection)
{
    struct Case
    {
        int tip;
        const char* cena;
        const char* typed;
        const char* shows, *toPay, *change;
    };
    const Case cases[] = {
        { 0, "100", "-50", "50,00", "100,00", "0,00" },
        { 0, "100", "50,00", "50,00", "100,00", "0,00" },   // already in its two-decimal form: still computed
        { 0, "100", "150", "150,00", "100,00", "-50,00" },
        { 2, "100", "50", "-50,00", "-100,00", "0,00" },
        { 2, "100", "-130", "-130,00", "-100,00", "30,00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tip) + " " + c.typed);
        exec ("DELETE FROM postavka");
        exec ("DELETE FROM racun");
        store (1, c.tip, c.cena, "0");
        auto* d = open (1);
        type (*d, "Placana vrednost", c.typed);
        EXPECT_EQ (shown (*d, "Placana vrednost"), c.shows);
        EXPECT_EQ (shown (*d, "Za placilo"), c.toPay);
        EXPECT_EQ (shown (*d, "Za vracilo"), c.change);
        wtest::closeOpenWindows();
    }
}

TEST_F (PaymentDialog, ToPayNeverRunsAgainstTheDirectionAndDeductsVatWhereDue)
{
    // Overpaid: nothing to pay. A received invoice of an EU supplier, both VAT payers: the VAT is
    // paid to the state, not to the supplier.
    store (1, 0, "100", "130");
    store (2, 10, "100", "20", kGeneralRate, kEuPayer);
    auto* overpaid = open (1);
    EXPECT_EQ (shown (*overpaid, "Za placilo"), "0,00");
    wtest::closeOpenWindows();
    auto* received = open (2);
    EXPECT_EQ (shown (*received, "Skupna vrednost racuna"), "122,00");
    EXPECT_EQ (shown (*received, "Za placilo"), "80,00");
}

TEST_F (PaymentDialog, LoweringWhatWasPaidBeforeIsReversedBeforeTheNewPayment)
{
    store (1, 0, "100", "80");
    exec ("UPDATE racun SET status=50 WHERE id=1");
    auto* d = open (1);
    type (*d, "Stara placila", "30");
    EXPECT_EQ (shown (*d, "Za placilo"), "70,00");
    type (*d, "Placana vrednost", "20");
    save();
    EXPECT_EQ (stored ("SELECT placanavrednost FROM racun WHERE id=1"), "50.0");
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "50");
    const auto list = stored ("SELECT seznamplacil FROM racun WHERE id=1");
    EXPECT_TRUE (list.contains (TRANS ("Storniraj_znesek") + ":50,00")) << list;
    // The reversal asks nothing; the payment tells its own outcome, once.
    EXPECT_EQ (boxes(), juce::StringArray ("P1-B2-1 " + TRANS ("RacunStatus_partially paid")));
    EXPECT_FALSE (windowOpen());
}

// What a bank entry paid is moved in the transaction editor, with the entry's link. Lowering
// "Stara placila" below it here would leave the entry linked to a payment no longer there: Save
// is refused with a text that sends the user to the editor and names the statement, and nothing
// is stored.
TEST_F (PaymentDialog, APaymentABankEntryMadeIsNotTakenBackHere)
{
    store (1, 0, "100", "100");
    exec ("UPDATE racun SET status=60 WHERE id=1");
    exec ("INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (30,'IZP-7','2024-04-02 00:00:00','2024-04-03 09:00:00',1)");
    exec ("INSERT INTO transakcija(id,bizpisek,racun,oznaka,datum,sklic,dobro,breme,iban) VALUES "
          "(60,30,1,'Placilo racuna 1','2024-04-02 00:00:00','SI00 1',100,0,1)");
    const auto before = racunTable();
    auto* d = open (1);
    type (*d, "Stara placila", "0");
    EXPECT_EQ (shown (*d, "Za placilo"), "100,00");
    save();
    ASSERT_TRUE (windowOpen());
    EXPECT_EQ (d->errorMessage, TRANS (RacunPlacajBanka::kPaidByEntries) + " IZP-7");
    EXPECT_TRUE (d->errorMessage.startsWith ("Plačilo je vknjižila transakcija bančnega izpiska")) << d->errorMessage;
    EXPECT_EQ (racunTable(), before);
    EXPECT_EQ (stored ("SELECT racun FROM transakcija WHERE id=60"), "1");
}

TEST_F (PaymentDialog, ACorrectiveDocumentsPaidAmountIsChangedWithItsSign)
{
    store (1, 2, "100", "-80");
    exec ("UPDATE racun SET status=50 WHERE id=1");
    auto* d = open (1);
    EXPECT_EQ (shown (*d, "Za placilo"), "-20,00");
    // Typed without the sign, as people do: it is the document's.
    type (*d, "Stara placila", "30");
    EXPECT_EQ (shown (*d, "Stara placila"), "-30,00");
    save();
    EXPECT_EQ (stored ("SELECT placanavrednost FROM racun WHERE id=1"), "-30.0");
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "50");
    EXPECT_FALSE (windowOpen());
}

TEST_F (PaymentDialog, NotesOrADateChangedAloneAreStored)
{
    store (1, 0, "100", "20");
    exec ("UPDATE racun SET datumplacila='2023-03-05 08:00:00' WHERE id=1");
    auto* d = open (1);
    // The notes are in the closed section "Dodatno", opened as a person opens it.
    const int section = d->panel.getSectionNames().indexOf (TRANS ("Dodatno"));
    ASSERT_GE (section, 0);
    d->panel.setSectionOpen (section, true);
    wtest::pump (50);
    type (*d, "Opombe placila", "nakazano z zamudo");
    save();
    EXPECT_EQ (stored ("SELECT opombaplacila FROM racun WHERE id=1"), "nakazano z zamudo");
    EXPECT_EQ (stored ("SELECT datumplacila FROM racun WHERE id=1"), "2023-03-05 08:00:00");
    EXPECT_EQ (stored ("SELECT placanavrednost FROM racun WHERE id=1"), "20.0");
    EXPECT_FALSE (windowOpen());

    auto* again = open (1);
    auto* date = wtest::findChild<CalendarButtonPropertyComponent> (*again);
    ASSERT_NE (date, nullptr);
    date->setDateTime (juce::Time (2023, 3, 9, 12, 0));   // months count from 0: 9 April
    save();
    EXPECT_EQ (stored ("SELECT datumplacila FROM racun WHERE id=1"), "2023-04-09 12:00:00");
    EXPECT_EQ (stored ("SELECT opombaplacila FROM racun WHERE id=1"), "nakazano z zamudo");

    // Nothing changed: nothing written, the window closes.
    const auto before = racunTable();
    open (1);
    save();
    EXPECT_EQ (racunTable(), before);
    EXPECT_FALSE (windowOpen());
}

// The dialog's amounts are measured against the document as it opened. A payment recorded
// elsewhere meanwhile (the same money booked twice once the dialog's went through too) or a line
// changed since refuses its Save: nothing is stored, the dialog says why and closes, and the list
// it came from shows the document as it is now.
TEST_F (PaymentDialog, ASaveOnADocumentWrittenSinceItOpenedStoresNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        const char* refusal;
    };
    const Case cases[] = {
        { "paid elsewhere",
          [] {
              RacunRecord paying;
              paying.id = 1;
              paying.datumplacila = "2023-03-05 08:00:00";
              ASSERT_TRUE (RacunPlacaj::placajRacun (paying, 30.0).ok);
          },
          changedMeanwhile::kPaid },
        { "a payment taken back elsewhere",
          [] {
              RacunRecord takingBack;
              takingBack.id = 1;
              takingBack.datumplacila = "2023-03-05 08:00:00";
              ASSERT_TRUE (RacunPlacaj::zbrisiPlacajRacun (takingBack, 20.0).ok);
          },
          changedMeanwhile::kPaymentTakenBack },
        { "line changed", [this] { exec ("UPDATE postavka SET cena=150 WHERE racun=1"); }, changedMeanwhile::kChanged },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        exec ("DELETE FROM postavka");
        exec ("DELETE FROM racun");
        store (1, 0, "100", "20");
        auto* d = open (1);
        ASSERT_EQ (shown (*d, "Za placilo"), "80,00");
        c.meanwhile();
        const auto before = racunTable();
        const auto answered = opener.answers.size();

        type (*d, "Placana vrednost", "80");
        save();
        EXPECT_EQ (racunTable(), before);
        EXPECT_TRUE (boxes().contains (TRANS (c.refusal))) << boxes().joinIntoString ("\n");
        EXPECT_FALSE (windowOpen());
        EXPECT_EQ (opener.answers.size(), answered + 1);
        wtest::closeOpenWindows();
    }
}

TEST_F (PaymentDialog, ARowItCouldNotLoadRecordsNothing)
{
    store (1, 0, "100", "20");
    const auto before = racunTable();
    auto gone = listRow (1);
    gone->setAttribute ("id", 99);   // a row whose document is no longer there
    juce::XmlElement badId ("ITEM");
    badId.setAttribute ("id", 0);
    const juce::XmlElement* rows[] = { nullptr, &badId, gone.get() };
    for (auto* row : rows)
    {
        SCOPED_TRACE (row == nullptr ? "no row" : row->getStringAttribute ("id"));
        auto* d = open (row);
        d->placanaVrednost = "50,00";
        wtest::pump (50);
        EXPECT_FALSE (d->okAction());
        EXPECT_EQ (d->errorMessage, TRANS ("Racun ni izbran"));
        EXPECT_EQ (racunTable(), before);
        wtest::closeOpenWindows();
    }
}

TEST_F (PaymentDialog, AFailedSaveKeepsNothingOfItAndTheWindowOpen)
{
    store (1, 0, "100", "80");
    exec ("UPDATE racun SET status=50 WHERE id=1");
    const auto before = racunTable();
    vtest::FaultInjection faults (db.file(), { "racun" });
    // The reversal and the payment each write the row once.
    for (int n = 1; n <= 2; ++n)
    {
        SCOPED_TRACE (n);
        auto* d = open (1);
        type (*d, "Stara placila", "30");
        type (*d, "Placana vrednost", "20");
        faults.failWrite (n);
        save();
        faults.failWrite (0);
        EXPECT_EQ (racunTable(), before);
        ASSERT_TRUE (windowOpen());
        EXPECT_EQ (d->errorMessage, TRANS ("Ni uspelo shraniti placila"));
        wtest::closeOpenWindows();
    }
}
