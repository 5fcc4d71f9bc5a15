// Saving a document from its window: the header and its lines all or nothing, a new document's
// number confirmed under the write lock, the lines' storage entries, and the stock check after.
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "invoices/DocumentIssuing.h"
#include "invoices/DocumentSaving.h"
#include "invoices/InvoiceFixture.h"
#include "invoices/RacunPayment.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "partners/OwnCompany.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

namespace
{
// Each test starts with an unsaved invoice in a Racun window over a small stock, drives it through
// saveAction or the save button, and then compares three things: the rows in the database file,
// the window's record and the window's lines. A refused save must leave all three in agreement
// with what they were before.
class DocumentSave : public invtest::InvoiceFixture
{
protected:
    // The company record is set before the window is built, so that the window never exists
    // without it.
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        exec ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'P1')");
        exec ("INSERT INTO blagajna(id,oznaka) VALUES (1,'B2'),(2,'B3')");
        exec ("INSERT INTO skladisce(id,ime) VALUES (1,'Skladisce')");
        exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (12,'Zaboj',2,1),(13,'Karton',2,1)");
        // Article 12 has five pieces in entry 1 and article 13 has no entry at all. The tests
        // count on this: the next entry placed gets id 2, and a line with more than 5 of article
        // 12 is short.
        exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,5,1)");
        // An own company not liable for VAT: its sales are issued without verification, and what
        // is saved and issued here is the document alone.
        company.id = 1;
        company.tipdavka = false;
        setPodjetjeRecord (&company);
        newWindow();
    }
    // Replaces the window with one on a document that has no row yet: the id stays 0 until a save
    // succeeds. The record is filled by hand with matching parts, so premises P1, register B2 and
    // number 1 give the label P1-B2-1. A test that needs a second new document calls this again.
    void newWindow()
    {
        content = std::make_unique<Racun> (0, 0);
        content->setSize (1100, 700);
        auto& r = content->racun;
        r.leto = 2024;
        r.tip = 0;
        r.fubprem = 1;
        r.oznakapp = "P1";
        // The id is what the column blagajna stores; the text B2 beside it serves the label.
        r.blagajnaid = 1;
        r.blagajna = "B2";
        r.status = 10;
        r.zaporedna = 1;
        r.oznaka = "P1-B2-1";
        r.dobavnica = "P1-B2-1";
        r.metoda = 1;
    }
    void TearDown() override
    {
        // The window goes first, while the company record and the translations are still in place.
        // After a test that released the content this does nothing.
        content.reset();
        setPodjetjeRecord (nullptr);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** A goods line of the article on the storage entry (0: none yet, in warehouse 1). */
    juce::XmlElement* addGoods (int artikel, int link, const char* kolicina)
    {
        auto& list = *content->postavke;
        EXPECT_TRUE (list.insertAction (2, "A", "Zaboj"));
        // The row is found by its place at the end of the list, so this relies on insertAction
        // appending. The row stays the property of the list.
        auto* row = list.rowAt (list.getNumRows() - 1);
        row->setAttribute ("artikel", artikel);
        row->setAttribute ("link", link);
        row->setAttribute ("skladisce", 1);
        row->setAttribute ("Kolicina", kolicina);
        row->setAttribute ("Cena", "2");
        return row;
    }

    // The tables a save writes to. Taken before and after an attempt, equal dumps show that
    // nothing was left behind, not even a storage entry.
    juce::StringArray tables() const { return vtest::dumpTables (db.file(), { "racun", "postavka", "hramba" }); }
    juce::String stored (const juce::String& sql) const { return vtest::rowsOf (db.file(), sql).joinIntoString ("\n"); }

    /** Every row's attributes, to see the window's lines as they were. */
    juce::StringArray lines() const
    {
        // Takes in the attributes that are not shown too, such as link and deleted, so a storage
        // entry assigned during a failed save would be noticed. Without data the result is empty.
        juce::StringArray out;
        if (auto* data = content->postavke->getData())
            for (auto* row : data->getChildIterator())
            {
                juce::String line;
                for (int i = 0; i < row->getNumAttributes(); ++i)
                    line << row->getAttributeName (i) << "=" << row->getAttributeValue (i) << ";";
                out.add (line);
            }
        return out;
    }

    vtest::ScriptedAnswerer answers;
    // Handed over by address in SetUp, so it has to live as long as the window does; TearDown
    // withdraws the pointer before this member goes.
    StrankaRecord company;
    std::unique_ptr<Racun> content;
};
} // namespace

// The first save goes through the button code and inserts; the second calls saveAction directly
// and must update the same row.
TEST_F (DocumentSave, ANewDocumentKeepsAFreeNumberAndItsLinesTheirStorageEntries)
{
    addGoods (12, 1, "2");
    addGoods (13, 0, "0");   // no entry yet: a hidden empty one is placed for it
    ASSERT_TRUE (content->buttonAction (4)) << content->errorMessage;
    const int id = content->racun.id;
    ASSERT_GT (id, 0);
    EXPECT_EQ (stored ("SELECT zaporedna,oznaka,dobavnica,blagajna,status FROM racun WHERE id=" + juce::String (id)),
               "1|P1-B2-1|P1-B2-1|1|10");
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT artikel,link,kolicina FROM postavka WHERE racun=" + juce::String (id) + " ORDER BY artikel"),
               juce::StringArray ({ "12|1|2.0", "13|2|0.0" }));
    EXPECT_EQ (stored ("SELECT artikel,stevilo,active FROM hramba WHERE id=2"), "13|0.0|0");
    EXPECT_EQ (content->postavke->getNumRows(), 2);
    // Neither line is short: 2 of 5 pieces are wanted from entry 1, and 0 of 0 from the new entry
    // 2.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE (PregledBazePostavka::isZalogaOk (content->postavke->rowAt (i)));

    // A second save updates the same row; the register is written from its id, and nothing that
    // is computed or read from other tables is named.
    content->racun.blagajnaid = 2;
    // A total that matches no line. It is set so that the record differs in a computed field,
    // which the UPDATE must still not name.
    content->racun.skupaj = vindoro::Amount::fromCount (99999);
    // Capturing starts after the first save, so the statements examined below belong to the
    // second.
    vtest::LogCapture log;
    ASSERT_TRUE (content->saveAction()) << content->errorMessage;
    EXPECT_EQ (content->racun.id, id);
    EXPECT_EQ (stored ("SELECT COUNT(*) FROM racun"), "1");
    EXPECT_EQ (stored ("SELECT blagajna FROM racun WHERE id=" + juce::String (id)), "2");
    // Without this flag the loop would pass even if no UPDATE had been logged at all.
    bool sawUpdate = false;
    for (auto& line : log.lines())
        if (line.contains ("UPDATE racun SET"))
        {
            sawUpdate = true;
            // The search is by substring: blagajnaid is refused, while the real column blagajna
            // does not contain it and passes.
            for (auto* name : { "skupaj", "oznakapp", "nacinplacilafurs", "blagajnaid" })
                EXPECT_FALSE (line.contains (name)) << line;
        }
    EXPECT_TRUE (sawUpdate);
}

TEST_F (DocumentSave, ANumberTakenMeanwhileGivesTheNextOneWithItsLabelAndDeliveryNote)
{
    // Number 1 is held by a document of tip 2 and number 2 by one of tip 0, so the window's own 1
    // has to move past both, to 3.
    exec ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status,oznaka) VALUES (2024,2,1,1,1,30,'P1-B2-1'),(2024,0,1,1,2,40,'P1-B2-2')");
    // The label stands in the middle of the person's own text. Only that part may change to
    // P1-B2-3; the words around it stay.
    content->racun.dobavnica = "Dob. P1-B2-1 / skladisce";
    addGoods (12, 1, "1");
    ASSERT_TRUE (content->saveAction()) << content->errorMessage;
    EXPECT_EQ (content->racun.zaporedna, 3);
    EXPECT_EQ (content->racun.oznaka, "P1-B2-3");
    EXPECT_EQ (content->racun.dobavnica, "Dob. P1-B2-3 / skladisce");
    EXPECT_EQ (content->oznakaValue.toString(), "P1-B2-3");
    EXPECT_EQ (stored ("SELECT zaporedna,oznaka,dobavnica FROM racun WHERE id=" + juce::String (content->racun.id)),
               "3|P1-B2-3|Dob. P1-B2-3 / skladisce");
}

TEST_F (DocumentSave, AReadOnlyWindowSaysSoAndWritesNothing)
{
    addGoods (12, 1, "1");
    content->editable = false;
    const auto before = tables();
    // The result is true although nothing is stored: a read-only window is answered with a message
    // box, not reported as a failed save.
    EXPECT_TRUE (content->saveAction());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racuna ni mogoce urejati"));
    EXPECT_EQ (answers.asked[0].title, TRANS ("Message"));
    EXPECT_EQ (tables(), before);
    EXPECT_EQ (content->racun.id, 0);
}

// Here false does not mean rolled back. The document and its three lines are stored, and the
// result and errorMessage report the shortage, so a caller cannot take a failed result as proof
// that the id is still 0.
TEST_F (DocumentSave, AShortageStoresTheDraftAndMarksTheShortLinesUnlessItIsAClaim)
{
    addGoods (12, 1, "9");   // 5 in stock
    addGoods (13, 0, "1");   // a new empty entry
    // A service line without an article, which the stock check has to leave unmarked.
    ASSERT_TRUE (content->postavke->insertAction (5, "S1", "Storitev"));
    EXPECT_FALSE (content->buttonAction (4));
    EXPECT_EQ (content->errorMessage, TRANS ("artiklov ni na zalogi"));
    const int id = content->racun.id;
    ASSERT_GT (id, 0);
    EXPECT_EQ (stored ("SELECT COUNT(*) FROM postavka WHERE racun=" + juce::String (id)), "3");
    // The entry placed for article 13 stays empty, so the one piece wanted from it is short as
    // well.
    EXPECT_EQ (stored ("SELECT artikel,stevilo,active FROM hramba WHERE id=2"), "13|0.0|0");
    auto& list = *content->postavke;
    ASSERT_EQ (list.getNumRows(), 3);
    juce::StringArray marked;
    int shortRow = -1;
    for (int i = 0; i < 3; ++i)
        if (! PregledBazePostavka::isZalogaOk (list.rowAt (i)))
        {
            marked.add (list.rowAt (i)->getStringAttribute ("artikel"));
            shortRow = shortRow < 0 ? i : shortRow;
        }
    // Sorted so that the comparison does not depend on the order of the rows.
    marked.sort (false);
    EXPECT_EQ (marked, juce::StringArray ({ "12", "13" }));
    ASSERT_GE (shortRow, 0);

    // The short line is painted red.
    const auto shot = list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (wtest::writePng (shot, "/tmp/vindoro-shots/document-save-short-line.png"));
    const auto area = list.getTable().getRowPosition (shortRow, true);
    // The row's position is relative to the table, while the snapshot is of the whole list, so the
    // point is converted first. At scale 1 a component coordinate is also a pixel of the image.
    const auto at = list.getLocalPoint (&list.getTable(), juce::Point<int> (area.getX() + 4, area.getCentreY()));
    const auto pixel = shot.getPixelAt (at.x, at.y);
    // Red has to exceed green by more than 60; a white or grey row, where the two are equal,
    // fails.
    EXPECT_GT ((int) pixel.getRed(), (int) pixel.getGreen() + 60) << pixel.toDisplayString (true);

    // As a claim the same draft is saved without the check.
    content->m_terjatevobveznost = 2;
    EXPECT_TRUE (content->saveAction()) << content->errorMessage;
}

// Refuses the first write of a save, then the second, and so on, until a save has fewer writes
// than the one to be refused and succeeds. Every refused attempt is compared with the state before
// it, and the next one starts from the same window, which shows that a failed save can simply be
// repeated.
TEST_F (DocumentSave, AFailedWriteAtAnyPointLeavesTheFileTheRecordAndTheLinesAsTheyWere)
{
    addGoods (12, 1, "2");
    addGoods (13, 0, "0");
    ASSERT_TRUE (content->saveAction()) << content->errorMessage;
    // A stored document with a changed line, a new line, a deleted one and a line needing an entry.
    auto& list = *content->postavke;
    list.rowAt (0)->setAttribute ("Kolicina", "3");
    // Changing the attribute alone is not enough here; the row is also marked as modified, so that
    // the save has an update to write for it.
    SQLtoXml::setModified (list.rowAt (0));
    list.rowAt (1)->setAttribute ("deleted", 1);
    addGoods (12, 1, "1");
    exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (14,'Etiketa',2,1)");
    addGoods (14, 0, "0");

    for (bool fresh : { false, true })
    {
        SCOPED_TRACE (fresh ? "new document" : "stored document");
        if (fresh)
        {
            newWindow();
            addGoods (12, 1, "2");
            addGoods (13, 0, "0");
            // Takes number 1, so the new document has to move to 2 while saving. A refused attempt
            // must therefore also put the window's number and label back to what they were.
            exec ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,0,1,1,1,30)");
        }
        const auto before = tables();
        const auto record = content->racun;
        const auto rows = lines();
        int n = 1;
        for (;; ++n)
        {
            SCOPED_TRACE (n);
            bool saved = false;
            {
                // The faults end with this block, before the tables are read for the comparison.
                vtest::FaultInjection faults (db.file(), { "racun", "postavka", "hramba" });
                faults.failWrite (n);
                saved = content->saveAction();
            }
            if (saved)
                break;
            EXPECT_EQ (content->errorMessage, TRANS ("Napaka pri shranjevanju racuna"));
            EXPECT_EQ (tables(), before);
            EXPECT_EQ (content->racun.id, record.id);
            EXPECT_EQ (content->racun.zaporedna, record.zaporedna);
            EXPECT_EQ (content->racun.oznaka, record.oznaka);
            EXPECT_EQ (lines(), rows);
            // Ends the loop if the save keeps failing for a reason other than the injected fault.
            ASSERT_LT (n, 20);
        }
        EXPECT_GT (n, 3);   // the header, the lines and the new storage entry were each refused once
        // The successful save really wrote something; one that did nothing would otherwise pass as
        // well.
        EXPECT_NE (tables(), before);
    }
    EXPECT_EQ (content->racun.zaporedna, 2);
}

// The answer is looked up once and kept in m_terjatevobveznost: 0 is undecided, 1 no claim, 2 a
// claim. Operation 33 makes document 5 a claim, operation 31 leaves 6 without one, and 7 has no
// journal entry.
TEST_F (DocumentSave, AClaimIsKnownByTheOperationOfItsJournalEntry)
{
    exec ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (70,33,'2024-01-01','2024-01-01'),(71,31,'2024-01-01','2024-01-01')");
    exec ("INSERT INTO racun(id,leto,tip,status,glavna) VALUES (5,2024,0,40,70),(6,2024,0,40,71),(7,2024,0,10,0)");
    struct Case { int id; bool claim; int member; };
    for (auto c : { Case { 5, true, 2 }, Case { 6, false, 1 }, Case { 7, false, 1 } })
    {
        SCOPED_TRACE (c.id);
        // Back to undecided, or the answer for the previous document would be returned for this
        // one.
        content->m_terjatevobveznost = 0;
        EXPECT_EQ (content->jeTerjatevObveznost (c.id), c.claim);
        EXPECT_EQ (content->m_terjatevobveznost, c.member);
        EXPECT_EQ (content->jeTerjatevObveznost (c.id), c.claim);   // decided once
    }
    content->m_terjatevobveznost = 0;
    vtest::LogCapture log;
    // With id 0 there is nothing to look up. The answer is false but the member stays 0, so the
    // question can be decided once the document has an id.
    EXPECT_FALSE (content->jeTerjatevObveznost (0));
    EXPECT_EQ (content->m_terjatevobveznost, 0);
    EXPECT_TRUE (log.contains (juce::String::fromUTF8 ("ERROR: m_terjatevobveznost ni določena in id racuna je 0")));

    // A window built without its list cannot run the query, so even document 5, a claim, gives
    // false here and remains undecided.
    Racun withoutList (14);
    EXPECT_EQ (withoutList.m_terjatevobveznost, 0);
    EXPECT_FALSE (withoutList.jeTerjatevObveznost (5));
    EXPECT_EQ (withoutList.m_terjatevobveznost, 0);
    EXPECT_TRUE (log.contains ("ERROR: ni tableitems za sqlquery"));
}

TEST_F (DocumentSave, TheSaveButtonOfTheWindowStoresTheDocument)
{
    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    opener.clearButtons();
    opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
    // The content is given away to the window, so the fixture's pointer is empty from here on and
    // the document is reached through getAction.
    auto* window = VindorWindow::launchNormal (TRANS ("Invoice"), content.release(), &opener, &opener);
    opener.currentChild = window;
    window->setSize (1100, 700);
    wtest::pump (60);
    auto* shown = dynamic_cast<Racun*> (window->getAction());
    ASSERT_NE (shown, nullptr);
    ASSERT_TRUE (shown->postavke->insertAction (5, "S1", "Storitev"));

    auto* save = wtest::windowButton (*window, TRANS ("SavePostavko"));
    ASSERT_NE (save, nullptr);
    // The click is delivered through the message loop, so the save has not run until the pump
    // below.
    save->triggerClick();
    wtest::pump (60);
    const int id = shown->racun.id;
    ASSERT_GT (id, 0) << shown->errorMessage;
    EXPECT_EQ (stored ("SELECT COUNT(*) FROM postavka WHERE racun=" + juce::String (id)), "1");
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (opener.currentChild.get(), window);   // saving leaves the window open
    // The window was launched with pointers to the local opener, so it is closed before the opener
    // goes out of scope.
    wtest::closeOpenWindows();
}

// A line that cannot be changed or taken out fails the whole save: the header is not stored
// either, and the window's record and lines stay as they were.
TEST_F (DocumentSave, ARefusedLineUpdateOrDeletionFailsTheSaveAndChangesNothing)
{
    addGoods (12, 1, "2");
    addGoods (13, 0, "0");
    ASSERT_TRUE (content->saveAction()) << content->errorMessage;
    // A changed header, so that a save which stored the header and then failed on a line would
    // show in the tables.
    content->racun.besedilo = "spremenjeno";
    auto& list = *content->postavke;
    list.rowAt (0)->setAttribute ("Kolicina", "3");
    SQLtoXml::setModified (list.rowAt (0));
    list.rowAt (1)->setAttribute ("deleted", 1);

    // One line waits to be updated and one to be deleted; each kind of statement is refused in its
    // own pass. The trigger sits on postavka alone, so the header's own UPDATE is not what fails.
    for (const char* statement : { "UPDATE", "DELETE" })
    {
        SCOPED_TRACE (statement);
        const auto trigger = juce::String ("refuse_") + statement;
        ASSERT_TRUE (vtest::execOn (db.file(), "CREATE TRIGGER " + trigger + " BEFORE " + statement
                                                   + " ON postavka BEGIN SELECT RAISE(ABORT,'injected fault'); END"));
        const auto before = tables();
        const auto record = content->racun;
        const auto rows = lines();
        EXPECT_FALSE (content->saveAction());
        EXPECT_EQ (content->errorMessage, TRANS ("Napaka pri shranjevanju racuna"));
        EXPECT_EQ (tables(), before);
        // The window keeps the person's unsaved text, although the row still holds the old one.
        EXPECT_EQ (content->racun.besedilo, record.besedilo);
        EXPECT_EQ (lines(), rows);
        ASSERT_TRUE (vtest::execOn (db.file(), "DROP TRIGGER " + trigger));
    }
    // With the triggers gone the same window saves without further editing: the marks on the lines
    // survived both refusals. One line is left, with quantity 3.
    ASSERT_TRUE (content->saveAction()) << content->errorMessage;
    EXPECT_EQ (stored ("SELECT kolicina FROM postavka WHERE racun=" + juce::String (content->racun.id)), "3.0");
}

TEST_F (DocumentSave, NoStorageEntryToBeHadLeavesTheLinesAndTheEntriesAlone)
{
    addGoods (13, 0, "1");
    ASSERT_TRUE (vtest::execOn (db.file(), "CREATE TRIGGER refuse_entry BEFORE INSERT ON hramba BEGIN SELECT RAISE(ABORT,'injected fault'); END"));
    const auto before = tables();
    const auto rows = lines();
    // Asked directly first, then through saveAction, where the same refusal must stop the header
    // too, so the id stays 0.
    EXPECT_FALSE (content->postavke->prepareForSaving());
    EXPECT_EQ (tables(), before);
    EXPECT_EQ (lines(), rows);
    EXPECT_FALSE (content->saveAction());
    EXPECT_EQ (content->errorMessage, TRANS ("Napaka pri shranjevanju racuna"));
    EXPECT_EQ (tables(), before);
    EXPECT_EQ (content->racun.id, 0);
}

// Staleness is judged by what each window loaded. A refusal reloads the window, so its next save
// is accepted, and that save in turn makes the other window stale.
TEST_F (DocumentSave, TwoWindowsOnOneDocumentTheOneThatLoadedFirstIsRefusedAndShowsItAsStored)
{
    addGoods (12, 1, "2");
    ASSERT_TRUE (content->saveAction()) << content->errorMessage;
    const int id = content->racun.id;
    content.reset();

    Racun first (id, 14), second (id, 14);
    first.setSize (1100, 700);
    second.setSize (1100, 700);
    ASSERT_TRUE (first.editable && second.editable);

    // The second window saves new remarks; the first, still showing the old ones, is refused.
    second.racun.besedilo = "iz drugega okna";
    ASSERT_TRUE (second.saveAction()) << second.errorMessage;
    first.racun.besedilo = "iz prvega okna";
    EXPECT_FALSE (first.saveAction());
    EXPECT_EQ (first.errorMessage, TRANS (changedMeanwhile::kChanged));
    EXPECT_EQ (stored ("SELECT besedilo FROM racun WHERE id=" + juce::String (id)), "iz drugega okna");
    EXPECT_EQ (first.racun.besedilo, "iz drugega okna");   // shown as stored
    first.racun.besedilo = "zdaj iz prvega";
    ASSERT_TRUE (first.saveAction()) << first.errorMessage;

    // Another workstation issues and pays it: the second window's save would have made it a draft
    // again; it is refused, names the issue, and shows the document issued, paid and read-only.
    {
        SQLtoXml list;
        IssueRequest request;
        // The record is read afresh with its stamp, as another workstation would have it,
        // independent of both open windows.
        if (auto tree = list.sqlFetch (racunRecordSelectWithStamp ("r.id=" + juce::String (id))))
            request.record = RacunRecord::fromRow (*tree->getChildByName ("DATA")->getFirstChildElement());
        request.label = request.record.oznaka;
        list.sqlQuery (documentItemQuery() + juce::String (id));
        ASSERT_TRUE (issueDocument (request, list).ok);
        ASSERT_TRUE (RacunPlacaj::placajRacun (id).ok);
    }
    // Taken after issuing and paying, so the refused save is measured against the paid document.
    const auto issued = tables();
    second.racun.besedilo = "staro";
    EXPECT_FALSE (second.saveAction());
    EXPECT_EQ (second.errorMessage, TRANS (changedMeanwhile::kIssued));
    EXPECT_EQ (tables(), issued);
    EXPECT_EQ (second.racun.status, 60);
    EXPECT_FALSE (second.editable);
}
