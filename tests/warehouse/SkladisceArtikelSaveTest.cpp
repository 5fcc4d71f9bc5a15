// The save of an article in a warehouse on a real database: identities, counts booked as journal
// entries and movements, new versions with their repackaging chain, reuse of inactive articles,
// moves between warehouses, and faults injected mid-save that must leave nothing behind.
#include "StockFixture.h"
#include "warehouse/SkladisceArtikelSave.h"

#include <deque>

using namespace stocktest;

namespace
{
// run() leaves its outcome in error and saved, which the next run overwrites, while questions
// keeps growing across runs until a test clears it. A check on questions therefore covers all
// saves since the test began or since the last clear.
class ArtikelSaveDb : public StockFixture
{
protected:
    /** What the rows of the add dialog give: other goods in pieces at the price, VAT 3. */
    static Hramba typed (const juce::String& name, int count, double price = 2.5, int warehouse = 1)
    {
        // No id is set on the entry or on the article, so the save has to find or make the article
        // from its name, type and unit. A warehouse other than 1 is given the name Trgovina.
        Hramba h;
        h.artikel.ime = name;
        h.artikel.tip.id = TipRecord::otherGoods;
        h.artikel.enota.id = 24;
        h.artikel.cena = vindoro::Amount::fromStoredDouble (price).value();
        h.artikel.ddv.id = 3;
        h.skladisce.id = warehouse;
        h.skladisce.ime = warehouse == 1 ? "Glavno" : "Trgovina";
        h.stevilo = count;
        return h;
    }

    /** Runs a save with scripted answers (1 Yes, 2 No, 0 Cancel); the questions asked are kept. */
    bool run (SkladisceArtikelSave::Mode mode, const Hramba& record, const Hramba& orig, std::deque<int> answers = {})
    {
        SkladisceArtikelSave save (mode, db);
        save.record = record;
        save.orig = orig;
        save.opombe = "test";
        // answers is captured by reference, which holds because the save object is gone before
        // run() returns. A question beyond the script is still recorded and gets 0, Cancel, so a
        // test that scripts nothing cannot say Yes by accident.
        save.ask = [this, &answers] (const juce::String&, const juce::String& message) {
            questions.add (message);
            if (answers.empty())
                return 0;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        const bool done = save.save();
        // The error and the record live in the local save object, so both are copied out before it
        // goes, after a refusal as well as after a success.
        error = save.error;
        saved = save.record;
        return done;
    }

    bool add (const juce::String& name, int count, std::deque<int> answers = {})
    {
        return run (SkladisceArtikelSave::Mode::add, typed (name, count), Hramba(), answers);
    }

    /** The stored entry as the plan gives it to the edit dialog. */
    Hramba entry (int id)
    {
        // Just the id is given and reload fills in the rest, so the result shows the row as it was
        // at this call and has to be fetched again after a save that changes it.
        Hramba h;
        h.id = id;
        EXPECT_TRUE (h.reload (&db));
        return h;
    }

    // parent=1 AND active=1 leaves out archived versions and inactive articles, so the old name of
    // a renamed article finds nothing here.
    int articleNamed (const juce::String& name) { return value ("SELECT id FROM artikel WHERE ime='" + name + "' AND parent=1 AND active=1").getIntValue(); }
    juce::String lastOperation() { return value ("SELECT opravilo FROM glavna ORDER BY id DESC LIMIT 1"); }
    juce::StringArray lastMovements()
    {
        // Gives the movements of the newest journal entry as "smer|kolicina": 1|2 is two pieces
        // in, 2|2 two pieces out. It must be read right after the save under test, since a later
        // entry would take its place.
        return rows ("SELECT smer,CAST(kolicina AS INTEGER) FROM prenos WHERE glavna=(SELECT MAX(id) FROM glavna) ORDER BY id");
    }
    juce::StringArray everything()
    {
        // Taken before a save that must be refused and compared afterwards: equal dumps show that
        // article, journal, movement, stock and repackaging rows are all as they were.
        return vtest::dumpTables (file(), { "artikel", "glavna", "prenos", "hramba", "prepakiranje" });
    }

    /** The one row of a query, its columns joined with "|". */
    juce::String one (const juce::String& sql) { return rows (sql).joinIntoString (";"); }

    juce::StringArray questions;
    juce::String error;
    Hramba saved;
};
} // namespace

TEST_F (ArtikelSaveDb, FindsTheCurrentArticleOfAnIdentity)
{
    // Rows 41 and 42 share name, type and unit and differ in parent and active, so the lookup has
    // to prefer the inactive current row 41 over the active archived row 42.
    ASSERT_TRUE (exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES"
                       " (40,'O''Hara',3,1,3,24,1,1,1),(41,'Stari',3,1,3,24,1,1,0),(42,'Stari',3,1,3,24,0,1,1);"));
    struct Case { const char* name; int tip; int unit; int expected; };
    const Case cases[] = {
        { "O'Hara", 3, 24, 40 },     // active, a quote in the name
        { "Stari", 3, 24, -41 },     // inactive current row; the archived one (parent 0) never counts
        { "Stari", 3, 32, 0 },       // another unit is another article
        { "Nobeden", 3, 24, 0 },
    };
    for (const auto& c : cases)
    {
        ArtikelRecord a;
        a.ime = c.name;
        a.tip.id = c.tip;
        a.enota.id = c.unit;
        a.link = 1;
        // Starts as true so that the check below also proves the lookup clears it. A 0 with the
        // flag cleared means there is no such article, not that the query broke.
        bool failed = true;
        // The sign carries the state: 40 is an active article, -41 is article 41 found inactive,
        // and 0 means none was found.
        EXPECT_EQ (SkladisceArtikelSave::findArtikelId (a, &db, &failed), c.expected) << c.name;
        EXPECT_FALSE (failed);
        EXPECT_EQ (SkladisceArtikelSave::findArtikelId (a, nullptr), c.expected) << c.name;
    }
}

TEST_F (ArtikelSaveDb, AddingBooksTheCountAndRefusesWhatCannotBeAdded)
{
    EXPECT_FALSE (add ("Zamasek", 0));
    EXPECT_EQ (error, "Kolicina artikla ni podana!");
    EXPECT_FALSE (add ("   ", 3));
    EXPECT_EQ (error, "Vnesite ime artikla!");

    // The blanks around the name are dropped before storing: articleNamed finds the article under
    // the plain name, and the later add of "Zamasek" clashes with it.
    ASSERT_TRUE (add ("  Zamasek ", 7)) << error;
    const int id = articleNamed ("Zamasek");
    ASSERT_GT (id, 0);
    EXPECT_EQ (saved.artikel.id, id);
    EXPECT_EQ (one ("SELECT CAST(stevilo AS INTEGER)||'|'||link FROM hramba JOIN artikel ON artikel.id=hramba.artikel WHERE artikel=" + juce::String (id)), "7|1");
    EXPECT_EQ (lastOperation(), "27");

    // An active article of the same name, type and unit is refused outright. The offer to take an
    // article over is made for inactive ones, hence the empty list of questions.
    EXPECT_FALSE (add ("Zamasek", 2));   // the identity of an active article
    EXPECT_EQ (error, "Artikel z istim imenom 'Zamasek' ze obstaja!\nZelis spremeniti ime artikla?");
    EXPECT_TRUE (questions.isEmpty());
}

TEST_F (ArtikelSaveDb, EditingTheCountOrPriceBooksTheDifference)
{
    // movement is "smer|kolicina" and holds the difference, not the new count: from 5 to 3 books
    // 2|2 and leaves a stock of 3, from 3 to 5 books 1|2 and leaves 5.
    struct Case { int from; int to; double price; const char* operation; const char* movement; const char* stock; };
    const Case cases[] = {
        { 5, 3, 2.5, "23", "2|2", "3" },
        { 3, 5, 2.5, "27", "1|2", "5" },
        { 5, 5, 3.1, "29", "2|0", "5" },   // price only: still an entry, with an outflow of nothing
        { 5, 0, 2.5, "23", "2|5", "0" },   // an emptied entry is allowed in edit mode
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // A new name for each row, because adding the name of an active article again would be
        // refused.
        const juce::String name = "Pokrov" + juce::String (++n);
        ASSERT_TRUE (add (name, c.from)) << error;
        const int id = articleNamed (name);
        // The entry as opened goes in as orig and a changed copy as record, the way a dialog holds
        // both the state it loaded and the state the user typed.
        const auto opened = entry (entryOf (1, id));
        auto edited = opened;
        edited.stevilo = c.to;
        edited.artikel.cena = vindoro::Amount::fromStoredDouble (c.price).value();
        ASSERT_TRUE (run (SkladisceArtikelSave::Mode::edit, edited, opened)) << name << ": " << error;
        EXPECT_EQ (lastOperation(), c.operation) << name;
        EXPECT_EQ (lastMovements(), juce::StringArray (c.movement)) << name;
        EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE id=" + juce::String (opened.id)), c.stock) << name;
        // The new price is found under the same article id and no question was asked: unlike a new
        // name, a new price does not make a new version.
        EXPECT_EQ (value ("SELECT printf('%.2f',cena) FROM artikel WHERE id=" + juce::String (id)), juce::String (c.price, 2)) << name;
        EXPECT_TRUE (questions.isEmpty());
    }
}

TEST_F (ArtikelSaveDb, EditGuardRefusesAnotherArticleInsteadOfPretendingToSave)
{
    ASSERT_TRUE (add ("Etiketa", 2)) << error;
    const auto opened = entry (entryOf (1, articleNamed ("Etiketa")));
    auto edited = opened;
    // The entry keeps its id but now points to an article other than the one it was opened with,
    // which the save must refuse with a message and without writing.
    edited.artikel.id = kBox;
    const auto before = everything();
    EXPECT_FALSE (run (SkladisceArtikelSave::Mode::edit, edited, opened));
    EXPECT_EQ (error, "Hramba se je med urejanjem spremenila. Preverite.");
    EXPECT_EQ (everything(), before);
}

TEST_F (ArtikelSaveDb, RenamingTwiceKeepsTheIdAndChainsTheArchivedVersions)
{
    ASSERT_TRUE (add ("A", 4)) << error;
    const int a = articleNamed ("A");
    const int place = entryOf (1, a);

    auto opened = entry (place);
    auto edited = opened;
    edited.artikel.ime = "B";
    ASSERT_TRUE (run (SkladisceArtikelSave::Mode::edit, edited, opened, { 1 })) << error;
    EXPECT_EQ (questions, juce::StringArray ("Sledenje sprememb zahteva da ustvarimo nov artikel"));
    EXPECT_EQ (lastOperation(), "20");
    // The article keeps its id under the new name, and the old name moves to an inactive copy with
    // an id of its own. MAX(id) picks the newest such copy.
    const int a1 = value ("SELECT MAX(id) FROM artikel WHERE ime='A' AND active=0").getIntValue();

    // The entry is loaded again because the first rename changed its article; the old copy would
    // still carry the name A as the original.
    opened = entry (place);
    edited = opened;
    edited.artikel.ime = "C";
    ASSERT_TRUE (run (SkladisceArtikelSave::Mode::edit, edited, opened, { 1 })) << error;
    const int a2 = value ("SELECT MAX(id) FROM artikel WHERE ime='B' AND active=0").getIntValue();

    EXPECT_EQ (one ("SELECT ime||'|'||active FROM artikel WHERE id=" + juce::String (a)), "C|1");
    EXPECT_EQ (one ("SELECT artikel||'|'||CAST(stevilo AS INTEGER) FROM hramba WHERE id=" + juce::String (place)), juce::String (a) + "|4");
    // Each row leads from one version to the next: a1 (A) to a2 (B), then a2 to the current id a
    // (C). a2 comes into being with the second rename, so the first row has to end at a2 by then
    // and no longer at a. All 4 pieces stay in warehouse 1 throughout.
    EXPECT_EQ (rows ("SELECT artprej,artpo,sklprej,sklpo,CAST(stprej AS INTEGER),CAST(stpo AS INTEGER) FROM prepakiranje ORDER BY id"),
               juce::StringArray (juce::String (a1) + "|" + juce::String (a2) + "|1|1|4|4",
                                  juce::String (a2) + "|" + juce::String (a) + "|1|1|4|4"));
}

TEST_F (ArtikelSaveDb, InactiveIdentityIsTakenBackOnYesAndInactiveWhenReceived)
{
    ASSERT_TRUE (exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (45,'Zaboj',3,1,2,24,1,1,0);"));
    EXPECT_FALSE (add ("Zaboj", 3, { 2 }));
    EXPECT_EQ (error, "Artikel z istim imenom 'Zaboj' ze obstaja!\nZelis spremeniti ime artikla?");
    ASSERT_TRUE (add ("Zaboj", 3, { 1 })) << error;
    // One question from the refused add and one from the accepted add, since the list was not
    // cleared in between.
    EXPECT_EQ (questions.size(), 2);
    EXPECT_EQ (saved.artikel.id, 45);
    // The stored row had price 1 and VAT 2; taking it back overwrites them with the typed 2.50 and
    // 3 and makes it active.
    EXPECT_EQ (one ("SELECT printf('%.2f',cena)||'|'||ddv||'|'||active FROM artikel WHERE id=45"), "2.50|3|1");
    EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE artikel=45"), "3");

    ASSERT_TRUE (exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (46,'Folija',3,1,2,24,1,1,0);"));
    const auto journal = value ("SELECT COUNT(*) FROM glavna");
    questions.clear();
    // Count 0 would be refused in add mode. Received mode accepts it, finds article 46 without
    // asking, leaves it inactive and books nothing in the journal.
    auto received = typed ("Folija", 0, 0.0);
    ASSERT_TRUE (run (SkladisceArtikelSave::Mode::received, received, Hramba())) << error;
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_EQ (saved.artikel.id, 46);
    EXPECT_EQ (value ("SELECT active FROM artikel WHERE id=46"), "0");
    EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna"), journal);
}

TEST_F (ArtikelSaveDb, MovingToAnotherWarehouseEmptiesTheOldEntryAndKeepsTheBillOfMaterials)
{
    ASSERT_TRUE (add ("Kozarec", 6)) << error;
    const int id = articleNamed ("Kozarec");
    const int from = entryOf (1, id);
    // Set before the entry is loaded, so that the opened entry already carries the 7 that must
    // turn up in the other warehouse.
    ASSERT_TRUE (exec ("UPDATE hramba SET kosovnica=7 WHERE id=" + juce::String (from)));
    const auto opened = entry (from);
    auto edited = opened;
    edited.skladisce.id = 2;
    edited.skladisce.ime = "Trgovina";
    ASSERT_TRUE (run (SkladisceArtikelSave::Mode::edit, edited, opened)) << error;
    // The old entry stays as a row with count 0 instead of being deleted, and warehouse 2 gets an
    // entry with the 6 pieces and the same kosovnica.
    EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE id=" + juce::String (from)), "0");
    EXPECT_EQ (rows ("SELECT CAST(stevilo AS INTEGER),kosovnica FROM hramba WHERE skladisce=2 AND artikel=" + juce::String (id)), juce::StringArray ("6|7"));
}

TEST_F (ArtikelSaveDb, AFaultMidSaveLeavesNothingOfIt)
{
    ASSERT_TRUE (add ("Vrecka", 4)) << error;
    const int place = entryOf (1, articleNamed ("Vrecka"));
    const auto opened = entry (place);

    struct Case { const char* table; juce::String message; };
    const Case cases[] = {
        { "prepakiranje", "Napaka pri dodajanju artikla z imenom Vrecka2 v skladisce Glavno Koda 065" },
        { "prenos", "Napaka pri dodajanju artikla z imenom Vrecka2 v skladisce Glavno" },
    };
    // One edit changes both the name and the count from 4 to 6, so it has a new version and a
    // movement to write. Each round makes the first write to its own table fail; opened can serve
    // both rounds because the failed save has to leave the database unchanged.
    for (const auto& c : cases)
    {
        const auto before = everything();
        vtest::FaultInjection faults (file(), { c.table });
        faults.failWrite (1);
        auto edited = opened;
        edited.artikel.ime = "Vrecka2";
        edited.stevilo = 6;
        EXPECT_FALSE (run (SkladisceArtikelSave::Mode::edit, edited, opened, { 1 })) << c.table;
        EXPECT_EQ (error, c.message);
        EXPECT_EQ (everything(), before) << c.table;
    }
}

TEST_F (ArtikelSaveDb, AFailedIdentityLookupStopsTheSave)
{
    const auto journal = value ("SELECT COUNT(*) FROM glavna");
    // With the table gone under its name the identity query itself fails. Taken for "not found",
    // that would lead on to creating an article, so the save must stop instead.
    ASSERT_TRUE (exec ("ALTER TABLE artikel RENAME TO artikel_stran;"));
    // EXPECT rather than ASSERT, so that the next line gives the table its name back even if this
    // check fails; the queries below need it.
    EXPECT_FALSE (add ("Pipa", 2));
    ASSERT_TRUE (exec ("ALTER TABLE artikel_stran RENAME TO artikel;"));
    EXPECT_EQ (error, "Napaka pri kreiranju artikla z imenom Pipa");
    EXPECT_EQ (value ("SELECT COUNT(*) FROM artikel WHERE ime='Pipa'"), "0");
    EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna"), journal);
}
