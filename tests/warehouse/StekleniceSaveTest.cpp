// Bottlings through the booking the bottling window runs, on a real database: the wine leaving the
// vessel wine by wine to the hundredth, the batch's article found or made, every refusal writing
// nothing, and every write of the booking made to fail in turn.
#include "cellar/SerijaListener.h"
#include "cellar/SerijaStore.h"
#include "core/TextHelpers.h"
#include "operations/WineBookingFixture.h"
#include "warehouse/StekleniceSave.h"

#include <functional>

using vindoro::Litres;
using vindoro::Quantity;

namespace
{
// The same list feeds the before and after dumps and the fault injection, so a table missing from
// it would be neither compared nor made to fail. A new table in the booking has to be added here.
juce::StringArray bottlingTables()
{
    auto tables = optest::wineBookingTables();
    tables.addArray ({ "steklenicenje", "kompozicija", "serija", "hramba", "prenos" });
    return tables;
}

/** A window that only keeps what the booking hands back. */
struct BatchSlot : SerijaListener
{
};

// entry holds the journal id of the last booking that went through; analize and answerYes are read
// through the input, so a test can set them before it calls save.
class StekleniceSaveTest : public optest::WineBookingFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the rows below go into its tables. Afterwards
        // vessel 5 holds 600 l, 400 l of wine 7 and 200 l of wine 8, which the limits in the tests
        // below are measured against.
        WineBookingFixture::SetUp();
        // Batch 2 of 0.75 l bottles; 3 of a model without a volume, 4 of one without a unit row;
        // warehouse 3 holds a consignment party's goods, 4 is marked with the own-stock party 1.
        ASSERT_TRUE (exec ("INSERT INTO model(id,oznaka,volumen,enota,active) VALUES (2,'Bordo',0.75,7,1),(3,'Prazen',0,7,1),(4,'Brez enote',0.75,99,1),"
                           "(5,'Balon',10.01,7,1),(6,'Centiliter',0.01,7,1);"
                           "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta,stevilo,datum,active) VALUES "
                           "(2,'A',2017,3,2,2,100,'2017-10-01 10:00:00',1),(3,'B',2017,3,3,2,0,'2017-10-01 10:00:00',1),"
                           "(4,'C',2017,3,4,2,0,'2017-10-01 10:00:00',1),(5,'D',2017,3,5,2,0,'2017-10-01 10:00:00',1),"
                           "(6,'E',2017,3,6,2,0,'2017-10-01 10:00:00',1);"
                           "INSERT INTO skladisce(id,ime,active,konsig) VALUES (3,'Konsignacija',1,2),(4,'Lastno',1,1);"
                           "INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,400),(5,8,200);"));
    }

    // Read from the database at each call, so the bottle count in it is current and passes the
    // save's check for a batch changed meanwhile.
    SerijaRecord batch (int id)
    {
        SerijaRecord b;
        b.id = id;
        EXPECT_TRUE (SerijaStore::reloadSerija (b, &db));
        return b;
    }

    // Built from the arguments without reading the database, so the party the save sees is the one
    // given here and must match the stored row when a test is about consignment.
    static SkladisceRecord warehouse (int id, const juce::String& name = "Skladisce", int party = 1)
    {
        SkladisceRecord w;
        w.id = id;
        w.ime = name;
        w.konsig.id = party;
        return w;
    }

    // A complete input that the save accepts, from which a test changes just what it is about.
    // Vessel and batch are loaded afresh, so build a new one after a successful booking: the old
    // one would be refused as changed.
    StekleniceInput bottling (const juce::String& bottles, double loss = 0)
    {
        StekleniceInput in;
        in.vessel = vessel (5);
        in.batch = batch (2);
        in.warehouse = warehouse (1);
        in.stevilo = bottles;
        in.kalo = loss;
        // The price is text as typed by the user, so it has to use the decimal separator of the
        // running locale to be read as 6.50.
        in.cena = "6" + decimalSeparator() + "50";
        in.ddv = 7;
        in.datum = "2017-11-20 09:30:00";
        in.opombe = "polnjenje";
        // Passed as a pointer to the fixture's member, which therefore has to outlive the input.
        in.analize = &analize;
        in.addToExistingArticle = [this] (const juce::String& question)
        {
            questions.add (question);
            return answerYes;
        };
        return in;
    }

    StekleniceResult save (const StekleniceInput& in)
    {
        auto r = StekleniceSave::save (db, in);
        // After a refusal entry still names the booking before it, so queries on entry make sense
        // just after a success.
        if (r.ok)
            entry = r.glavna;
        return r;
    }

    // The id is appended to the text, so the query has to end in "glavna=".
    juce::String ofEntry (const juce::String& sql) const { return value (sql + juce::String (entry)); }
    juce::StringArray dumpAll() const { return vtest::dumpTables (file(), bottlingTables()); }
    /** The wine rows of the vessel as "vino|volumen" with two decimals, largest first. */
    juce::StringArray vesselStock (int id = 5) const
    {
        // The rows come in the order of the wine's id, whatever the volumes. A wine drawn down to
        // nothing is expected to have no row at all, so an emptied vessel gives an empty list.
        return rows ("SELECT vino,printf('%.2f',volumen) FROM zaloga WHERE posoda=" + juce::String (id) + " ORDER BY vino");
    }

    AnalizaValues analize;
    juce::StringArray questions;
    bool answerYes = true;
    int entry = 0;
};
} // namespace

TEST (StekleniceLitres, BottlesAndLitresFollowEachOtherByTheBottle)
{
    SerijaRecord b;
    b.id = 2;
    // The count is in ten-thousandths of the unit: 7500 is 0.75, and times SI 0.001 that is
    // 0.00075 cubic metres or 750000 millionths of a litre.
    b.model.volumen = Quantity::fromCount (7500);
    b.model.enota.SI = 0.001;
    const auto bottle = StekleniceSave::bottleMillionths (b);
    EXPECT_EQ (bottle, 750000);
    EXPECT_EQ (StekleniceSave::volumeOf (13, bottle), Litres::fromHundredths (975));
    // Part bottles are dropped: 10.00 l hold 13.33 bottles of 0.75 l and give 13, exactly 9.75 l
    // still give 13, and 9.74 l give 12.
    EXPECT_EQ (StekleniceSave::bottlesIn (Litres::fromHundredths (1000), bottle), 13);
    EXPECT_EQ (StekleniceSave::bottlesIn (Litres::fromHundredths (975), bottle), 13);
    EXPECT_EQ (StekleniceSave::bottlesIn (Litres::fromHundredths (974), bottle), 12);

    // A third of a litre in millilitres: three bottles are 1.00 l, one is 0.33 l (halves away from zero).
    b.model.volumen = Quantity::fromCount (3335000);
    b.model.enota.SI = 1.0e-06;
    EXPECT_EQ (StekleniceSave::bottleMillionths (b), 333500);
    // 3 x 0.3335 l is 1.0005 l and rounds to 1.00. Rounding each bottle first would give 3 x 0.33
    // = 0.99, so the volume is rounded once, after multiplying.
    EXPECT_EQ (StekleniceSave::volumeOf (3, 333500), Litres::fromHundredths (100));
    EXPECT_EQ (StekleniceSave::volumeOf (1, 333500), Litres::fromHundredths (33));
    EXPECT_EQ (StekleniceSave::volumeOf (1, 335000), Litres::fromHundredths (34));

    // No model volume, no unit, no batch: a bottle holds nothing and no division by it happens.
    for (auto [volumen, si, id] : { std::tuple { 0, 0.001, 2 }, { 7500, 0.0, 2 }, { 7500, 0.001, -1 } })
    {
        b.id = id;
        b.model.volumen = Quantity::fromCount (volumen);
        b.model.enota.SI = si;
        EXPECT_EQ (StekleniceSave::bottleMillionths (b), 0);
        EXPECT_EQ (StekleniceSave::bottlesIn (Litres::fromHundredths (1000), 0), 0);
        EXPECT_EQ (StekleniceSave::volumeOf (10, 0), Litres());
    }
}

// 400 bottles of 0.75 l are 300 l, half of the 600 l in the vessel, so wine 7 gives 200 l and wine
// 8 gives 100 l. The flow, the composition of the batch and the remaining stock must all show that
// same split.
TEST_F (StekleniceSaveTest, FourHundredBottlesTakeHalfOfEveryWine)
{
    const auto before = rows ("SELECT COUNT(*) FROM glavna");
    analize.alkohol = "12" + decimalSeparator() + "5";
    const auto r = save (bottling ("400"));
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_EQ (vesselStock(), juce::StringArray ({ "7|200.00", "8|100.00" }));
    EXPECT_EQ (rows ("SELECT vino,smer,posoda,printf('%.2f',volumen) FROM pretok WHERE glavna=" + juce::String (entry) + " ORDER BY vino"),
               juce::StringArray ({ "7|2|5|200.00", "8|2|5|100.00" }));
    EXPECT_EQ (ofEntry ("SELECT COUNT(*) FROM kalo WHERE glavna="), "0");
    EXPECT_EQ (rows ("SELECT vino,posoda,printf('%.2f',volumen) FROM kompozicija WHERE serija=2 ORDER BY vino"),
               juce::StringArray ({ "7|5|200.00", "8|5|100.00" }));
    // The batch had 100 bottles, so the booking adds its 400 to the count instead of replacing it.
    EXPECT_EQ (value ("SELECT stevilo FROM serija WHERE id=2"), "500");
    // The new article is tied to the batch through link 2 and takes price, VAT and creation date
    // from the input. Its name says 2016 while the batch has letnik 2017, so the year in the name
    // is not the batch's.
    EXPECT_EQ (rows ("SELECT ime,link,link2,printf('%.2f',cena),ddv,enota,tip,parent,datumkreiranja,active FROM artikel WHERE id="
                     + juce::String (r.artikel)),
               juce::StringArray ({ "Cabernet 2016|2|0|6.50|7|32|2|1|2017-11-20 09:30:00|1" }));
    EXPECT_EQ (rows ("SELECT h.skladisce,h.artikel,CAST(h.stevilo AS INTEGER),p.smer,CAST(p.kolicina AS INTEGER) FROM hramba h JOIN prenos p ON p.hramba=h.id WHERE p.glavna="
                     + juce::String (entry)),
               juce::StringArray ({ "1|" + juce::String (r.artikel) + "|400|1|400" }));
    EXPECT_EQ (rows ("SELECT glavna,serija,skladisce,stevilo,artikel FROM steklenicenje"),
               juce::StringArray ({ juce::String (entry) + "|2|1|400|" + juce::String (r.artikel) }));
    EXPECT_EQ (rows ("SELECT opravilo,datum,opomba FROM glavna WHERE id=" + juce::String (entry)),
               juce::StringArray ({ "11|2017-11-20 09:30:00|polnjenje" }));
    // Flow, stock movement, bottling row and analysis all hang on a single journal entry.
    EXPECT_EQ (rows ("SELECT COUNT(*) FROM glavna"), juce::StringArray ({ juce::String (before[0].getIntValue() + 1) }));
    EXPECT_EQ (ofEntry ("SELECT printf('%.1f',alkohol) FROM analiza WHERE glavna="), "12.5");
    EXPECT_TRUE (questions.isEmpty());
}

TEST_F (StekleniceSaveTest, OutflowsAndLossesAddUpToTheHundredthWithinEveryWine)
{
    struct Case
    {
        const char* name;
        const char* stock;
        const char* bottles;
        double loss;
        juce::StringArray out, lost, left;
    };
    // out includes the loss. In the first case 133 x 0.75 = 99.75 l plus 0.07 l makes 99.82 l,
    // split 33.27 + 33.27 + 33.28. A third of the loss is 0.023 l, so two wines lose 0.02 and the
    // last takes the remaining 0.03. In the second case 0.01 l splits into 0, 0 and 0.01, and a
    // share of nothing writes no row.
    const Case cases[] = {
        { "three wines, 99.75 l and 0.07 l lost", "(5,7,100),(5,8,100),(5,9,100.01)", "133", 0.07,
          { "7|33.27", "8|33.27", "9|33.28" }, { "7|0.02", "8|0.02", "9|0.03" }, { "7|66.73", "8|66.73", "9|66.73" } },
        { "three wines emptied, the loss takes the rest", "(5,7,100),(5,8,100),(5,9,100.01)", "400", 0.01,
          { "7|100.00", "8|100.00", "9|100.01" }, { "9|0.01" }, {} },
        { "one wine takes all of it", "(5,7,10)", "13", 0.25, { "7|10.00" }, { "7|0.25" }, {} },
        { "a hundredth left stays", "(5,7,10)", "13", 0.24, { "7|9.99" }, { "7|0.24" }, { "7|0.01" } },
        { "a loss past 0.245 l rounds to 0.25 l and empties", "(5,7,10)", "13", 0.246, { "7|10.00" }, { "7|0.25" }, {} },
    };
    for (auto& c : cases)
    {
        // Clears the rows of the case before, so the vessel holds exactly this case's stock.
        ASSERT_TRUE (exec (juce::String ("DELETE FROM zaloga; DELETE FROM kalo; DELETE FROM pretok; INSERT INTO zaloga(posoda,vino,volumen) VALUES ")
                           + c.stock));
        // From the second case on the batch already has an article, so the save asks whether to
        // add to it; answerYes is true and lets the booking through.
        const auto r = save (bottling (c.bottles, c.loss));
        ASSERT_TRUE (r.ok) << c.name << ": " << r.error;
        EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM pretok WHERE glavna=" + juce::String (entry) + " ORDER BY vino"), c.out) << c.name;
        EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM kalo WHERE glavna=" + juce::String (entry) + " ORDER BY vino"), c.lost) << c.name;
        EXPECT_EQ (vesselStock(), c.left) << c.name;
    }

    // Many counts and losses over three uneven wines: sums exact, no wine gives more than it has
    // and none loses more than it gives.
    ASSERT_TRUE (exec ("UPDATE serija SET model=6 WHERE id=2"));
    // The largest count reached is 28914, or 289.14 l, and with the largest loss of 0.99 l that is
    // 290.13 l. This stays below the 300.01 l in the vessel, so no round may be refused.
    for (int bottles = 1; bottles <= 29000; bottles += 997)
        for (int lossHundredths : { 0, 1, 2, 7, 99 })
        {
            ASSERT_TRUE (exec ("DELETE FROM zaloga; INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,100),(5,8,100),(5,9,100.01)"));
            const auto loss = Litres::fromHundredths (lossHundredths);
            const auto r = save (bottling (juce::String (bottles), loss.toDouble()));
            ASSERT_TRUE (r.ok) << bottles << " " << r.error;
            const auto e = juce::String (entry);
            // Stored volumes are floating-point, so the sum is rounded to whole hundredths before
            // the comparison; a plain cast could cut 28.999999 down to 28.
            EXPECT_EQ (value ("SELECT CAST(ROUND(SUM(volumen)*100) AS INTEGER) FROM pretok WHERE glavna=" + e).getIntValue(),
                       bottles + lossHundredths) << bottles;
            EXPECT_EQ (value ("SELECT IFNULL(CAST(ROUND(SUM(volumen)*100) AS INTEGER),0) FROM kalo WHERE glavna=" + e).getIntValue(),
                       lossHundredths) << bottles;
            // Counts the flow rows that break a limit: more than the wine had, or a loss above
            // that wine's own outflow. The 1e-9 absorbs floating-point noise and is far below the
            // hundredth that would be a real excess.
            EXPECT_EQ (value ("SELECT COUNT(*) FROM pretok p WHERE glavna=" + e + " AND (volumen > (CASE vino WHEN 9 THEN 100.01 ELSE 100 END) + 1e-9"
                              " OR (SELECT IFNULL(SUM(k.volumen),0) FROM kalo k WHERE k.glavna=p.glavna AND k.vino=p.vino) > p.volumen + 1e-9)"),
                       "0") << bottles;
        }
}

TEST_F (StekleniceSaveTest, RefusalsWriteNothing)
{
    struct Case { const char* name; std::function<void (StekleniceInput&)> change; juce::String error; };
    // The limits sit just past the 600 l in the vessel: 801 bottles are 600.75 l, and 800 bottles
    // are exactly 600 l until a loss of 0.01 l is added. A loss of 600.01 l is too much by itself
    // and has its own message. The changed vessel (601 against 600) and batch (99 against 100)
    // differ by one.
    const Case cases[] = {
        { "no vessel", [] (StekleniceInput& in) { in.vessel = posoda(); }, TRANS ("Posoda ni izbrana") },
        { "no batch", [] (StekleniceInput& in) { in.batch = SerijaStore::empty(); }, TRANS ("Serija ni izbrana") },
        { "no bottles", [] (StekleniceInput& in) { in.stevilo = "0"; }, TRANS ("Stevilo steklenic ni doloceno") },
        { "bottles not a number", [] (StekleniceInput& in) { in.stevilo = "abc"; }, TRANS ("Stevilo steklenic ni doloceno") },
        { "a model without volume", [this] (StekleniceInput& in) { in.batch = batch (3); }, TRANS ("Volumen pretoka ni dolocen") },
        { "a model without unit", [this] (StekleniceInput& in) { in.batch = batch (4); }, TRANS ("Volumen pretoka ni dolocen") },
        { "loss above the stock", [] (StekleniceInput& in) { in.kalo = 600.01; }, TRANS ("Kalo je vecji od zaloge") },
        { "more than the stock", [] (StekleniceInput& in) { in.stevilo = "801"; }, TRANS ("Volumen pretoka je vecji od zaloge") },
        { "bottles and loss above the stock", [] (StekleniceInput& in) { in.stevilo = "800"; in.kalo = 0.01; },
          TRANS ("Volumen pretoka je vecji od zaloge") },
        { "no warehouse", [] (StekleniceInput& in) { in.warehouse = SkladisceRecord(); in.warehouse.id = -1; }, TRANS ("Skladisce ni podano!") },
        { "a consignment warehouse", [] (StekleniceInput& in) { in.warehouse = warehouse (3, "Konsignacija", 2); },
          TRANS ("Skladisce ne sme bit konsig") },
        { "no price", [] (StekleniceInput& in) { in.cena = "0"; }, TRANS ("Cena artikla ni podana!") },
        { "price not a number", [] (StekleniceInput& in) { in.cena = "x"; }, TRANS ("Cena artikla ni podana!") },
        { "no VAT", [] (StekleniceInput& in) { in.ddv = 0; }, TRANS ("DDV artikla ni podan!") },
        { "vessel changed meanwhile", [] (StekleniceInput& in) { in.vessel.zaloga = vindoro::Litres::fromUnits (601); },
          TRANS ("Vsebina posode se je med urejanjem spremenila. Preverite kolicine.") },
        { "batch changed meanwhile", [] (StekleniceInput& in) { in.batch.stevilo = 99; }, TRANS ("Serija se je med urejanjem spremenila. Preverite.") },
        { "batch removed meanwhile", [] (StekleniceInput& in) { in.batch.id = 77; }, TRANS ("Serija se je med urejanjem spremenila. Preverite.") },
    };
    const auto before = dumpAll();
    for (auto& c : cases)
    {
        // Every case starts from a fresh valid input with one thing altered, so the error can come
        // from nothing else. One dump serves all the cases because none of them may write.
        auto in = bottling ("400");
        c.change (in);
        const auto r = save (in);
        EXPECT_FALSE (r.ok) << c.name;
        EXPECT_EQ (r.error, c.error) << c.name;
        EXPECT_EQ (dumpAll(), before) << c.name;
    }
    EXPECT_EQ (value ("SELECT COUNT(*) FROM artikel WHERE tip=2 AND link=2"), "0") << "no article left behind by a change check";

    // Warehouse 4 is marked with the own-stock party 1: accepted.
    auto own = bottling ("10");
    // A party of 1 does not make a consignment warehouse; the refusal above was for party 2.
    own.warehouse = warehouse (4, "Lastno", 1);
    const auto r = save (own);
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE skladisce=4"), "10");
}

TEST_F (StekleniceSaveTest, ChangeChecksHandTheFreshVesselAndBatchToTheWindow)
{
    // One object plays both windows, so the test can read back the vessel through getPosoda(1) and
    // the batch through getSerija.
    struct Window : PosodaListener, SerijaListener
    {
        Window() : PosodaListener (1) {}
    } window;
    auto in = bottling ("10");
    in.vesselWindow = &window;
    in.batchWindow = &window;
    // Runs after the input was built, so both its vessel (600 l) and its batch (100 bottles) are
    // out of date: the database now has 590 l and 120.
    ASSERT_TRUE (exec ("UPDATE zaloga SET volumen=390 WHERE posoda=5 AND vino=7; UPDATE serija SET stevilo=120 WHERE id=2"));
    EXPECT_EQ (save (in).error, TRANS ("Vsebina posode se je med urejanjem spremenila. Preverite kolicine."));
    EXPECT_DOUBLE_EQ (window.getPosoda (1).zaloga.toDouble(), 590);
    // The vessel is checked before the batch, so the second change shows up only once the fresh
    // vessel is in the input. Taking over what the window received is enough to get past each
    // check.
    in.vessel = window.getPosoda (1);
    EXPECT_EQ (save (in).error, TRANS ("Serija se je med urejanjem spremenila. Preverite."));
    EXPECT_DOUBLE_EQ (window.getSerija().stevilo, 120);
    in.batch = window.getSerija();
    ASSERT_TRUE (save (in).ok);
    // 120 + 10: the count grows from the value changed meanwhile, not from the 100 first loaded.
    EXPECT_EQ (value ("SELECT stevilo FROM serija WHERE id=2"), "130");
}

TEST_F (StekleniceSaveTest, SharesOutOfRangeStopWithTheShare)
{
    // Stock kept with three decimals from an old program: the vessel shows 10.008 l (10.01), its
    // wine rows hold 10.00 l to the hundredth.
    ASSERT_TRUE (exec ("DELETE FROM zaloga; INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,5.004),(5,8,5.004)"));
    const auto before = dumpAll();
    const auto ratio = TRANS ("Error at the calculation of wine ratio:");

    auto bottled = bottling ("1");
    // 10.01 l out of 10.00 l is a share of 1.001. Above 1 a wine would give more than it has, so
    // the booking stops and names the share.
    bottled.batch = batch (5);   // one bottle of 10.01 l
    auto r = save (bottled);
    EXPECT_EQ (r.error, ratio + "1.001");
    EXPECT_EQ (dumpAll(), before);

    // Here the bottle alone is within range and it is the sum with the loss, 0.01 + 10.00 = 10.01
    // l, that gives 1.001.
    auto total = bottling ("1", 10.00);
    total.batch = batch (6);     // 0.01 l and a loss of 10.00 l
    r = save (total);
    EXPECT_EQ (r.error, ratio + "1.001");
    EXPECT_EQ (dumpAll(), before);
}

TEST_F (StekleniceSaveTest, TheBatchsArticleIsUsedOnlyAfterYes)
{
    // tip 2 and link 2 make this the article of batch 2, although its name differs from the one
    // the booking would give; the match does not go by name.
    ASSERT_TRUE (exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,link2,active) VALUES (30,'Cabernet star',2,7.5,3,32,1,2,0,1)"));
    const auto before = dumpAll();
    // With No the booking is refused as a whole, and the error tells the user to change the batch.
    answerYes = false;
    auto r = save (bottling ("8"));
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.error, TRANS ("Podobna serija ") + "L 2017-A" + TRANS (" ze obstaja!\nSpremeni serijo"));
    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], TRANS ("Podobna serija ") + "L 2017-A" + TRANS (" ze obstaja!\nZelis povecati stevilo serije?"));
    EXPECT_EQ (dumpAll(), before);

    answerYes = true;
    r = save (bottling ("8"));
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_EQ (r.artikel, 30);
    // The existing article is used as it stands: it keeps price 7.50 and VAT 3 although the input
    // says 6.50 and 7, and it is still the batch's only article.
    EXPECT_EQ (rows ("SELECT ime,printf('%.2f',cena),ddv FROM artikel WHERE tip=2 AND link=2"), juce::StringArray ({ "Cabernet star|7.50|3" }));
    EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE artikel=30"), "8");

    // The look-up itself failing must not lead to a second article of the batch.
    ASSERT_TRUE (exec ("ALTER TABLE artikel RENAME COLUMN enota TO enota_x"));
    const auto unchanged = dumpAll();
    r = save (bottling ("8"));
    EXPECT_EQ (r.error, TRANS ("Napaka pri kreiranju artikla z imenom ") + "Cabernet 2016");
    EXPECT_EQ (dumpAll(), unchanged);
    ASSERT_TRUE (exec ("ALTER TABLE artikel RENAME COLUMN enota_x TO enota"));
}

TEST_F (StekleniceSaveTest, AFailingWriteLeavesTheDatabaseAsItWas)
{
    // Three wines and a loss of 1.50 l give each wine a flow and a loss to write: 0.75, 0.50 and
    // 0.25 l lost. With the alcohol value set, the analysis is written too.
    ASSERT_TRUE (exec ("DELETE FROM zaloga; INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,300),(5,8,200),(5,9,100)"));
    analize.alkohol = "12";
    const auto in = bottling ("400", 1.5);
    const auto name = StekleniceSave::articleName (in.batch, in.vessel);
    // The message of each step, in the order the booking writes.
    const juce::StringArray steps {
        TRANS ("Napaka pri kreiranju artikla z imenom ") + name,
        TRANS ("belezenje steklenicenja ni uspela"),
        TRANS ("belezenje pretok ni uspela"),
        TRANS ("Pretok ni uspel. Nismo uspeli napolniti serije iz posode. (vnos v tabelo kompozicija)"),
        TRANS ("Pretok ni uspel. Nismo uspeli napolniti serije. (vnos v tabelo serija)"),
        TRANS ("Napaka pri dodajanju artikla z imenom ") + name + TRANS (" v skladisce ") + "Skladisce",
    };
    const auto before = dumpAll();
    vtest::FaultInjection faults (file(), bottlingTables());
    juce::StringArray seen;
    int n = 1;
    // Makes the first write fail, then the second, and so on until a save goes through because it
    // has fewer than n writes. The bound of 200 ends the loop if that does not happen.
    for (; n < 200; ++n)
    {
        faults.failWrite (n);
        const auto r = save (in);
        // Disarmed at once, so that the fault cannot hit anything outside the save.
        faults.failWrite (0);
        if (r.ok)
            break;
        EXPECT_TRUE (steps.contains (r.error)) << "write " << n << ": " << r.error;
        // An unchanged database is also what lets the next round reuse the same input: had
        // anything been kept, the vessel or batch check would refuse it.
        EXPECT_EQ (dumpAll(), before) << "write " << n;
        // Several writes in a row can share a message, so repeats are folded into one. A message
        // that returns after another one is kept, which is what shows the order of the steps.
        if (seen.isEmpty() || seen[seen.size() - 1] != r.error)
            seen.add (r.error);
    }
    // n is one more than the number of writes in the booking, so this asks for at least 14 of
    // them.
    EXPECT_GE (n, 15) << "every write of the booking was tried";
    // The steps fail in the order they write, the three wines one after the other; the journal's
    // message comes back at the end for the bottling row and the analysis.
    const juce::StringArray expected { steps[0], steps[1], steps[2], steps[3], steps[2], steps[3], steps[2], steps[3],
                                       steps[4], steps[5], steps[1] };
    EXPECT_EQ (seen, expected);
    // The loop ended with a save that went through, so entry now names that booking and its rows
    // can be checked: one bottling, one analysis and the full loss.
    EXPECT_EQ (ofEntry ("SELECT COUNT(*) FROM steklenicenje WHERE glavna="), "1");
    EXPECT_EQ (ofEntry ("SELECT COUNT(*) FROM analiza WHERE glavna="), "1");
    EXPECT_EQ (ofEntry ("SELECT printf('%.2f',SUM(volumen)) FROM kalo WHERE glavna="), "1.50");
}
