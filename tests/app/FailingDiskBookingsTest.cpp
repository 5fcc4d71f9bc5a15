// A booking that meets a failing disk says so, whichever window booked: the window reads what it
// shows while the disk is sound, then the program books through its own functions on a real file
// while the disk under the file is full, reports a write error, takes no writes (remounted
// read-only), lets no journal be made, or reads pages back damaged or not at all; the message the
// window then shows names the disk first, once, and never a refusal by a rule the booking did not
// meet. Nothing of the booking stays, and once the disk is well again the same booking goes through.
#include "bank/PaymentSearch.h"
#include "bank/StatementImport.h"
#include "bank/TransakcijaSave.h"
#include "cellar/SerijaStore.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "fiscal/PeriodClosing.h"
#include "frame/MessageBoxes.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentSaving.h"
#include "invoices/IssuingFixture.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunPlacajBanka.h"
#include "ledger/WineTransfer.h"
#include "operations/VinskoOpraviloSave.h"
#include "operations/VnosZalogSave.h"
#include "operations/WineBookingFixture.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaSave.h"
#include "support/DiskFault.h"
#include "support/ScriptedAnswerer.h"
#include "warehouse/OdprtoArtikelSave.h"
#include "warehouse/SkladisceArtikelSave.h"
#include "warehouse/StekleniceSave.h"

#include <functional>
#include <memory>

namespace
{
using Kind = vtest::DiskFault::Kind;

/** The statement import's thread, as far as the run asks it. */
struct QuietWorker : StatementImport::Worker
{
    // Progress and status go nowhere because no window watches this run; the test reads its result
    // from what StatementImport::run returns.
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
    // Answering false keeps the run from being stopped from outside, so an import that brings
    // nothing has to have failed by itself.
    bool shouldStop() override { return false; }
};

// Shared ground for the booking cases: the base brings the cellar and its file, SetUp adds what
// documents, payments and bottlings need. The helpers store or issue documents, dump the tables
// for comparison and turn a failure text into the message a person would see.
class FailingDiskBookings : public optest::WineBookingFixture
{
protected:
    void SetUp() override
    {
        // The message a window shows and the reasons and refusals it is compared with both pass
        // through TRANS, so one language has to be in force for the whole test. JUCE takes
        // ownership of the object handed over here.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        // The base goes first: the inserts below need its open database and add to its cellar.
        WineBookingFixture::SetUp();
        // Beside the cellar: a premise and register, a buyer, crates in storage entry 1, 600 l of
        // wine 7 in vessel 5, a batch of 0.75 l bottles, the own company's account.
        ASSERT_TRUE (exec ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'P1');"
                           "INSERT INTO blagajna(id,oznaka) VALUES (1,'B2');"
                           "INSERT INTO stranka(id,ime,drzava,rokplacila,popust,tipdavka,tipstranke,active) VALUES"
                           " (40,'Doma d.o.o.',185,30,0,1,8,1);"
                           "INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,20,1);"
                           "INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,600);"
                           "INSERT INTO model(id,oznaka,volumen,enota,active) VALUES (2,'Bordo',0.75,7,1);"
                           "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta,stevilo,datum,active) VALUES "
                           "(2,'A',2017,3,2,2,0,'2017-10-01 10:00:00',1);"
                           "INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56191000000123438',1);"));
        // These ids and names repeat the premise and register rows inserted above; storeDocument
        // builds its labels from the same 'P1' and 'B2'. Change them together.
        auto& user = settings();
        user.setValue ("oznakapp.id", 1);
        user.setValue ("oznakapp", "P1");
        user.setValue ("blagajnaid", 1);
        user.setValue ("blagajna", "B2");
        company.id = 1;
        company.tipdavka = true;
        company.davcna = "SI12345678";
        // A pointer to a member is handed out, so TearDown has to withdraw it before the fixture
        // is destroyed.
        setPodjetjeRecord (&company);
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the company pointer first, then the cellar, and
        // the language last.
        setPodjetjeRecord (nullptr);
        WineBookingFixture::TearDown();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** The text a person reads when the window shows the booking's failure text. */
    juce::String shown (const juce::String& failureText)
    {
        // A fresh answerer for each call, in place before the box opens, so the message returned
        // belongs to this text and not to an earlier box. No box at all gives an empty string.
        vtest::ScriptedAnswerer person;
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), failureText);
        return person.asked.empty() ? juce::String() : person.asked.back().message;
    }

    /** Every row of every table of the file. */
    juce::StringArray everything() const
    {
        // The table list is read from the file itself, so a table added to the schema later is
        // compared too. SQLite's own bookkeeping tables, such as sqlite_sequence, are left out.
        juce::StringArray tables;
        for (const auto& row : rows ("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"))
            tables.add (row);
        return vtest::dumpTables (file(), tables);
    }

    /** Stored document `id` of kind 0, paid by transfer, with 5 crates from storage entry 1. */
    void storeDocument (int id, int zaporedna)
    {
        // The label follows from the number: storeDocument (11, 1) writes document 11 labelled
        // 'P1-B2-1'. Its single line is 5 pieces at 5, linked to storage entry 1. A caller needs
        // an id and a number not used by another case, because the cases share one file.
        ASSERT_TRUE (exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute,"
                           "datumprejeto,kupecracun,kupecdostava,nacinplacila,metoda,popust) VALUES (" + juce::String (id) + ",0,2024,"
                           + juce::String (zaporedna) + ",1,1,10,'P1-B2-" + juce::String (zaporedna)
                           + "','2024-03-01 10:00:00','2024-03-02 10:00:00','2024-03-31 10:00:00','2024-03-03 10:00:00',40,40,5,1,0);"
                           "INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
                           + juce::String (id) + ",2,12,1,'Z','Zaboj',5,'kos',5,0,7)"));
    }

    /** The document as its window holds it, and its item list's query object. */
    IssueRequest requestFor (int id, SQLtoXml& list) { return invtest::storedRequest (id, list); }

    void issueStored (int id, int zaporedna)
    {
        // Goes through the program's own issuing instead of setting the status by hand, so later
        // cases start from a document with all that issuing writes. A failed ASSERT in here leaves
        // this helper, not the test that called it.
        storeDocument (id, zaporedna);
        SQLtoXml list;
        // The request and the list are loaded together and passed on together; the list has to
        // live until issueDocument returns.
        auto r = requestFor (id, list);
        const auto out = issueDocument (r, list);
        ASSERT_TRUE (out.ok) << out.error;
    }

    // Its address is handed out in SetUp, so it must live as long as the fixture and not be a
    // local there.
    StrankaRecord company;
    invtest::ScriptedFiscal fiscal;
    // The bottling input keeps a pointer to this and is copied into the click, which runs after
    // the function that filled it has returned; a local there would be gone by then.
    AnalizaValues noAnalyses;
};
} // namespace

// For each case, prepare runs once; then for each fault the window is opened on a sound disk, the
// disk fails, the click books, and message and tables are checked. A last click on the sound disk
// must succeed. What prepare and that last click write stays in the file for the cases that
// follow, so their order matters.
TEST_F (FailingDiskBookings, EveryBookingNamesTheDiskAndLeavesNothingBehind)
{
    using juce::String;
    using Click = std::function<String()>;   // books; the text its window shows, empty when booked
    struct Case
    {
        const char* name;
        std::function<Click()> open;          // what the window reads while the disk is sound; gives its click
        // Does nothing by default, for cases that need no more than SetUp's rows. It runs once per
        // case and not per fault, so it may insert fixed ids.
        std::function<void()> prepare = [] {};
    };
    /** The document's window: its record and item list as loaded. */
    struct Shown
    {
        SQLtoXml list;
        IssueRequest request;
    };
    // The list is filled where it will stay, inside the shared object. The click holds a share of
    // that object, which keeps record and list alive after open has returned.
    const auto shownDocument = [this] (int id)
    {
        auto shown = std::make_shared<Shown>();
        shown->request = requestFor (id, shown->list);
        return shown;
    };
    const Case cases[] = {
        { "a document save",
          [] {
              // A new quotation's item list, as its window loads it: no lines yet.
              auto lines = std::make_shared<SQLtoXml>();
              lines->sqlQuery (documentItemQuery() + "0");
              return Click ([lines] {
                  // Made anew within the click, so whatever a failed save wrote into a record
                  // cannot reach the next attempt.
                  RacunRecord record;
                  record.tip = 1;
                  String refusal;
                  // This text is general and names no disk, yet the message checked below must
                  // begin with the disk's reason. For this case the reason therefore has to be
                  // added by the message box itself.
                  return saveDocument (record, *lines, false, false, &refusal) ? String() : TRANS ("Napaka pri shranjevanju racuna");
              });
          } },
        { "an issue",
          [shownDocument] {
              auto shown = shownDocument (11);
              return Click ([shown] {
                  // Books with a copy, so the request stays as the window loaded it whatever the
                  // issue changes in its own.
                  auto r = shown->request;
                  const auto out = issueDocument (r, shown->list);
                  // Issuing, cancelling and beginning a correction have their error passed through
                  // TRANS here, as a key; the payment cases further down hand theirs on as it
                  // comes. TRANS returns a text it has no entry for unchanged.
                  return out.ok ? String() : TRANS (out.error);
              });
          },
          [this] { storeDocument (11, 1); } },
        { "a cancellation",
          [shownDocument] {
              auto shown = shownDocument (12);
              return Click ([shown] {
                  auto record = shown->request.record;
                  const auto out = DocumentCorrection::cancel (record, shown->list);
                  return out.ok ? String() : TRANS (out.error);
              });
          },
          [this] { issueStored (12, 2); } },
        { "a correction begun",
          [shownDocument] {
              auto shown = shownDocument (13);
              return Click ([shown] {
                  auto record = shown->request.record;
                  const auto out = DocumentCorrection::beginCorrection (record, shown->list, false);
                  return out.ok ? String() : TRANS (out.error);
              });
          },
          [this] { issueStored (13, 3); } },
        { "a payment",
          [shownDocument] {
              auto shown = shownDocument (14);
              return Click ([shown] {
                  auto record = shown->request.record;
                  const auto out = RacunPlacaj::placajRacun (record, 10.0);
                  return out.ok ? String() : out.error;
              });
          },
          [this] { issueStored (14, 4); } },
        { "a payment moved to another document in the bank entry's editor",
          [] {
              // Filled by hand to match transaction 7 as prepare leaves it: 10 received through
              // iban 21 and booked on document 15. Change the two together.
              auto opened = TransakcijaRecord::fromRow (nullptr);
              opened.id = 7;
              opened.oznaka = "Nakazilo";
              opened.datum = "2024-04-02 00:00:00";
              opened.dobro = 10;
              opened.racun.id = 15;
              opened.iban.id = 21;
              return Click ([opened] {
                  // The same record is given twice, so nothing in the entry itself differs; the
                  // one change asked for is the target, document 16 in place of 15.
                  const auto out = TransakcijaSave::save (opened, opened, 16);
                  return out.ok ? String() : out.error;
              });
          },
          [this] {
              issueStored (15, 5);
              issueStored (16, 6);
              ASSERT_TRUE (exec ("INSERT INTO iban(id,stranka,banka,iban,active) VALUES (21,40,1,'SI56020100012344574',1);"
                                 "INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES "
                                 "(7,1,'Nakazilo','2024-04-02 00:00:00','',10,0,21)"));
              RacunRecord paid;
              paid.id = 15;
              // Books the payment on document 15 while the disk is sound; without it the editor
              // would have nothing to move. Document 16 is issued as well, to be able to receive
              // it.
              ASSERT_TRUE (RacunPlacajBanka::placajRacun (7, paid, 10, 0, "2024-04-02 00:00:00").ok);
          } },
        { "the ticked payments of a statement's search",
          [] {
              // The search belongs to opening the window and runs on the sound disk; only the
              // booking of what it found meets the fault.
              const auto findings = std::make_shared<PaymentSearch::Findings> (PaymentSearch::findTransactions ({ 8, 9 }));
              return Click ([findings] {
                  // What the report box shows: the heading, then a numbered line per payment not booked.
                  const auto report = PaymentSearch::book (*findings, std::vector<bool> ((size_t) findings->questions(), true));
                  // Unbooked payments are numbered from 1, so a line starting "1. " means at least
                  // one failed, and the whole report becomes the failure text. Two payments fail
                  // here, yet the disk may still be named just once.
                  for (const auto& line : report)
                      if (line.startsWith ("1. "))
                          return report.joinIntoString ("\n");
                  // Both transactions must have been found. Otherwise a search that found nothing
                  // would return an empty text and pass for a booking.
                  return findings->questions() == 2 ? String() : String ("no payment to book");
              });
          },
          [this] {
              // Issued as far as a payment asks: the crates in storage went to the documents above.
              storeDocument (17, 7);
              storeDocument (18, 8);
              // The references make the pairs: transaction 8 carries 'SI00 17' like document 17,
              // and transaction 9 'SI00 18' like document 18.
              ASSERT_TRUE (exec ("UPDATE racun SET status=30,sklic='SI00 17' WHERE id=17; UPDATE racun SET status=30,sklic='SI00 18' WHERE id=18;"
                                 "INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (3,'IZP-3','2024-04-02 00:00:00',"
                                 "'2024-04-03 09:00:00',1);"
                                 "INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES "
                                 "(8,3,'Placilo','2024-04-02 00:00:00','SI00 17',10,0,1),(9,3,'Placilo','2024-04-02 00:00:00','SI00 18',10,0,1)"));
          } },
        { "a wine operation",
          [this] {
              VinskoOpraviloInput in;
              in.vessel = vessel (5);
              in.kalo = "1";
              // Typed as a person would: with a comma as separator this is "1,50". A fixed
              // separator would tie the test to one number format.
              in.cena = "1" + decimalSeparator() + "50";
              in.ddv = 7;
              in.datum = "2017-03-05 10:00:00";
              in.opombe = "test";
              return Click ([this, in] {
                  const auto out = VinskoOpraviloSave::save (db, in);
                  return out.ok ? String() : out.error;
              });
          } },
        { "a wine stock entry",
          [this] {
              VnosZalogForm f;
              f.vessel = vessel (6);
              f.sorta.id = 3;
              f.letnik = 2016;
              f.kolicina = "100";
              f.parcela = 2;
              f.datum = "2017-10-20 10:00:00";
              return Click ([this, f] {
                  String error;
                  return VnosZalogSave::save (db, f, nullptr, error) ? String() : error;
              });
          } },
        { "a bottling",
          [this] {
              StekleniceInput in;
              in.vessel = vessel (5);
              in.batch.id = 2;
              // Only the id is set by hand; the rest of batch 2 is read from the row SetUp
              // inserted, while the disk is still sound.
              EXPECT_TRUE (SerijaStore::reloadSerija (in.batch, &db));
              in.warehouse.id = 1;
              in.warehouse.ime = "Skladisce";
              in.warehouse.konsig.id = 1;
              // 100 bottles of 0.75 l make 75 l, well within the 600 l SetUp put into vessel 5.
              in.stevilo = "100";
              in.cena = "6" + decimalSeparator() + "50";
              in.ddv = 7;
              in.datum = "2017-11-20 09:30:00";
              in.analize = &noAnalyses;
              // Stands in for the person's yes when asked about adding to an existing article.
              in.addToExistingArticle = [] (const String&) { return true; };
              return Click ([this, in] {
                  const auto out = StekleniceSave::save (db, in);
                  return out.ok ? String() : out.error;
              });
          } },
        { "an article into a warehouse",
          [this] {
              return Click ([this] {
                  // Built within the click, so nothing is read ahead and whatever the save looks
                  // up meets the failing disk as well.
                  SkladisceArtikelSave save (SkladisceArtikelSave::Mode::add, db);
                  save.record.artikel.ime = "Karton";
                  save.record.artikel.tip.id = TipRecord::otherGoods;
                  save.record.artikel.enota.id = 24;
                  save.record.artikel.cena = vindoro::Amount::fromHundredths (250);
                  save.record.artikel.ddv.id = 3;
                  save.record.skladisce.id = 2;
                  save.record.skladisce.ime = "Trgovina";
                  save.record.stevilo = 10;
                  save.ask = [] (const String&, const String&) { return 1; };
                  return save.save() ? String() : save.error;
              });
          } },
        { "a bulk-wine line",
          [this] {
              OdprtoArtikelForm form;
              form.oldArticle.id = 0;
              form.newArticle.id = 0;
              form.newArticle.ime = "Cabernet 2016";
              form.newArticle.link = 5;
              form.newArticle.link2 = 0;
              form.newArticle.ddv.id = 3;
              form.newArticle.enota.id = 7;
              form.newArticle.tip.id = 4;
              form.vesselId = 5;
              // Given in hundredths: 30000 is 300 l and, below, 250 is a price of 2.50. Together
              // with the 75 l bottled earlier this stays under vessel 5's 600 l.
              form.quantity = vindoro::Litres::fromHundredths (30000);
              form.price = vindoro::Amount::fromHundredths (250);
              return Click ([this, form] {
                  String error;
                  return OdprtoArtikelSave::save (db, form, error) ? String() : error;
              });
          } },
        { "a period closing",
          [] {
              return Click ([] {
                  closing::Closing c;
                  c.premise = 1;
                  c.cashRegister = 1;
                  // Later than the March 2024 dates of the stored documents. Once the last click
                  // has stored this closing it stays in the file, so a document case placed after
                  // this one could meet the closed period's refusal.
                  c.end = "2024-04-01 12:00:00";
                  String error;
                  return closing::store (c, error) ? String() : error;
              });
          } },
        { "a statement import",
          [] {
              return Click ([] {
                  QuietWorker worker;
                  const auto statement = juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/bank/statements/summary-total-02.xml");
                  const auto out = StatementImport::run ({ statement.getFullPathName() }, StatementImport::bankaReader(), worker);
                  // A run that reports no failure but imported no statement counts as not booked
                  // too.
                  return out.failed || out.importedIds.isEmpty() ? out.errorText : String();
              });
          } },
        { "a browser save",
          [] {
              auto browser = std::make_shared<SQLtoXml>();
              browser->sqlQuery ("SELECT id,ime FROM klet");
              return Click ([browser] {
                  // Changes the first row in memory and marks it. Each opening loads the rows
                  // again, so a mark left by a failed save does not carry over to the next fault.
                  auto* row = browser->getData() != nullptr ? browser->getData()->getFirstChildElement() : nullptr;
                  if (row == nullptr)
                      return String ("no row");
                  row->setAttribute ("ime", "Klet pod hribom");
                  SqlitetoXml::setModified (row);
                  // A negative result means failure; zero or more counts as saved.
                  return browser->saveMarkedRows ({ "id" }, SqlitetoXml::allMarkedRows, false) >= 0 ? String() : browser->lastError;
              });
          } },
        { "a party save",
          [] {
              return Click ([] {
                  StrankaSave::Form form;
                  form.ime = "Kupec Novak";
                  form.drzava = 1;
                  form.tipdavka = false;
                  form.kinds[0] = true;
                  const auto out = StrankaSave::save (form, StrankaSave::Kind::add, nullptr, [] (const String&) { return 2; });
                  return out.saved ? String() : out.error;
              });
          } },
    };

    // The disk as it fails, and the reason a person must read first.
    const std::pair<Kind, const char*> faults[] = {
        { Kind::full, DbTransaction::kDiskFull },
        { Kind::ioError, DbTransaction::kDiskError },
        { Kind::readOnly, DbTransaction::kDiskReadOnly },
        { Kind::noJournal, DbTransaction::kDiskCantOpen },
        { Kind::damaged, DbTransaction::kDiskDamaged },
        { Kind::readError, DbTransaction::kDiskError },
    };
    // Refusals by what the file holds, which a disk that failed to read it must never bring up.
    juce::StringArray refusals { TRANS (DocumentCorrection::kStockRefused), TRANS ("placilu ustreza vec racunov"),
                                 TRANS ("Vsebina posode se je med urejanjem spremenila. Preverite kolicine."),
                                 TRANS ("CashFinalize Racun::okAction"), TRANS (DocumentCorrection::kPeriodClosed) };
    // A read that fails can look like a row that is gone or has changed, which would bring up one
    // of these texts. They are translated because they are searched for in the message as shown.
    for (auto* key : { changedMeanwhile::kIssued, changedMeanwhile::kCancelled, changedMeanwhile::kPaid, changedMeanwhile::kChanged,
                       changedMeanwhile::kGone })
        refusals.add (TRANS (key));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.prepare();
        for (const auto& [kind, reasonKey] : faults)
        {
            const auto reason = TRANS (reasonKey);
            SCOPED_TRACE (reason);
            // Taken again for each fault, after prepare, so a difference found below belongs to
            // this one click.
            const auto before = everything();
            String text;
            {
                // Opened before the fault begins and declared before it, so on leaving the block
                // the disk recovers first and the window's query objects are released on a sound
                // disk.
                const auto click = c.open();
                vtest::DiskFault disk (file(), kind);
                disk.failFromNow();
                text = click();
                // Proves that the click really reached the failing disk; a booking turned down
                // before touching the file would test nothing.
                EXPECT_GT (disk.failedWrites(), 0) << "the booking met no fault at all";
            }
            // Fatal on purpose: a booking that went through would change the rows on which the
            // remaining faults and cases rely.
            ASSERT_TRUE (text.isNotEmpty()) << "booked on a failing disk";
            // The box opens after the disk has recovered, so the reason has to come from what was
            // kept at the time of the failure.
            const auto message = shown (text);
            EXPECT_TRUE (message.startsWith (reason)) << message;
            // The first and the last place of the reason are the same only if it occurs once; a
            // reason in the failure text and again from the box would give two places.
            EXPECT_EQ (message.indexOf (reason), message.lastIndexOf (reason)) << "named once: " << message;
            for (const auto& refusal : refusals)
                EXPECT_FALSE (message.contains (refusal)) << message;
            EXPECT_EQ (everything(), before);
        }
        // Opened afresh and clicked at once on the recovered disk. Success shows that the six
        // failures left no lock, open transaction or half-written row in the way of the same
        // booking.
        const auto text = c.open()();
        EXPECT_TRUE (text.isEmpty()) << "on a sound disk: " << text;
    }
}
