// The readable text of one journal entry over entries booked as the wine windows book them, in a
// fixed translation table: which parts appear, in which words, and what a missing piece gives.
#include "operations/JournalTextFixture.h"
#include "ledger/OpraviloLogDetails.h"
#include "core/TextHelpers.h"

using optest::FixedTranslations;

// textOf reads one entry alone and expectTogetherAsAlone checks the batch form textsOf against it,
// so a test books its entries first, compares single texts with literals and may then run the
// batch check over the whole journal. Parts of a text are joined by "; " and closed by a full
// stop, which makes a lone "." the text of an entry with nothing to tell.
class OpraviloLogDetailsTest : public optest::JournalTextFixture
{
protected:
    // Builds a new LogDetails for each call, so no text is carried over from an earlier read. The
    // filter has to be set before reloadText, which composes the text. The type may stay 0: the
    // bottling tests below pass none and still get the full wording.
    juce::String textOf (int entry, int type = 0, const juce::String& filter = {})
    {
        Opravilo::LogDetails details (entry, type, {}, "Ana Kletar", &db);
        details.serijaFilter = filter;
        EXPECT_TRUE (details.reloadText());
        return details.getText();
    }

    /** Every entry of the journal read in one go gives the text it gives read alone; so does
        each entry read in a set of its own (only its kinds of part present), and the first and
        last read together (the entries between them, not asked for, hold the other kinds). */
    void expectTogetherAsAlone (const juce::String& filter = {})
    {
        std::vector<Opravilo::LogDetails::Entry> entries;
        auto rows = db.sqlFetch ("SELECT id,opravilo FROM glavna ORDER BY id");
        ASSERT_NE (rows, nullptr);
        for (auto* row : rows->getChildByName ("DATA")->getChildIterator())
            entries.push_back ({ row->getIntAttribute ("id"), row->getIntAttribute ("opravilo") });
        // front() and back() have to be two different entries for the last check. A failed ASSERT
        // leaves this helper but not the calling test.
        ASSERT_GT (entries.size(), 1u);
        const auto together = Opravilo::LogDetails::textsOf (entries, &db, filter);
        std::map<int, juce::String> alone;
        for (const auto& e : entries)
        {
            SCOPED_TRACE ("entry " + juce::String (e.glavna).toStdString());
            alone[e.glavna] = textOf (e.glavna, e.opravilo, filter);
            ASSERT_EQ (together.count (e.glavna), 1u);
            EXPECT_EQ (together.at (e.glavna), alone[e.glavna]);
            EXPECT_EQ (Opravilo::LogDetails::textsOf ({ e }, &db, filter).at (e.glavna), alone[e.glavna]);
        }
        const auto ends = Opravilo::LogDetails::textsOf ({ entries.front(), entries.back() }, &db, filter);
        EXPECT_EQ (ends.at (entries.front().glavna), alone[entries.front().glavna]);
        EXPECT_EQ (ends.at (entries.back().glavna), alone[entries.back().glavna]);
    }

    /** An entry of the type with an invoice of the kind on it. */
    int bookDocument (int type, int kind, const juce::String& label)
    {
        // Returns the id of the journal entry, not of the racun row; a caller that needs the
        // invoice looks it up by glavna. Partner 2 is the Kupec Novak of the expected texts.
        const int entry = post (type);
        EXPECT_TRUE (exec ("INSERT INTO racun(tip,glavna,oznaka,kupecracun) VALUES (" + n (kind) + "," + n (entry) + ",'" + label + "',2)"));
        return entry;
    }

    // Lives as long as the test, so the expected English words come from this table unless a test
    // puts another one in its place.
    FixedTranslations translations;
};

TEST_F (OpraviloLogDetailsTest, EachKindOfEntryInWords)
{
    const int harvestOnly = post (OperationType::harvest, "2017-09-10 08:00:00");
    ASSERT_TRUE (exec ("INSERT INTO trgatev(glavna,vino,volumen) VALUES (" + n (harvestOnly) + ",7,1200)"));
    // These three bookings build on each other and must keep this order: 600 l of must go into
    // vessel 5, 250 l of them move on to vessel 6, and the care then treats those 250 l.
    const int harvest = bookHarvest (8, 5, 800, 600, "2017-09-11 08:00:00");
    const int transfer = bookTransfer (8, 5, 6, 250, "2017-10-01 09:00:00");
    const int care = bookWineCare (8, 6, 250, 2.5, "2017-10-02 09:00:00");
    const int empty = post (OperationType::wineTransfer);

    // The second row names another agent and 20 units, so text taken from the wrong row would
    // show. e_kolicina selects the unit: 2 prints kg here, while 1 prints g for the maceration in
    // the next test.
    const int twoTreatments = post (OperationType::sweetening);
    ASSERT_TRUE (exec ("INSERT INTO sladkanje(glavna,sredstvo,kolicina,e_kolicina,volumen) VALUES (" + n (twoTreatments) + ",1,3,2,500),("
                       + n (twoTreatments) + ",2,20,1,500)"));
    const int filtration = post (OperationType::filtration);
    ASSERT_TRUE (exec ("INSERT INTO filtracija(glavna,sredstvo,opis,volumen) VALUES (" + n (filtration) + ",3,'fino',400)"));

    const int declaration = post (OperationType::declaration);
    ASSERT_TRUE (exec ("INSERT INTO tipizacija(glavna,sorta,letnik,posoda,kvaliteta) VALUES (" + n (declaration) + ",1,2016,5,2)"));
    // A declaration booked under the placeholder entry says nothing of its own.
    ASSERT_TRUE (exec ("INSERT INTO tipizacija(glavna,sorta,letnik,posoda,kvaliteta) VALUES (1,2,2017,6,2)"));

    int import = 0;
    {
        DateTime when;
        Glavna entry;
        import = entry.vknjizi (&db, when, OperationType::dataImport, "Uvoz iz starega programa");
    }
    const int analysis = post (OperationType::analysis);
    ASSERT_TRUE (exec ("INSERT INTO analiza(glavna,alkohol) VALUES (" + n (analysis) + ",12.5)"));

    int goods = 0;
    {
        DbTransaction tx;
        goods = post (OperationType::goodsMove);
        ItemTransfer engine (goods, &db);
        ASSERT_TRUE (engine.transfer (Transfer::kInto, 1, 24, 12, 0));
        ASSERT_TRUE (tx.commit());
    }

    struct Case
    {
        const char* name;
        int entry;
        int type;
        const char* text; // UTF-8
    };
    // In the transfer case both movements share one "Transfer: " label and are parted by a space,
    // not by "; ", because they form one part. Volumes carry two decimals while pieces stay whole:
    // 24, not 24.00.
    const Case cases[] = {
        { "an entry without detail rows", empty, OperationType::wineTransfer, "." },
        { "a harvest row alone: variety, parcel and kilograms", harvestOnly, OperationType::harvest, "Harvest: Belo (Breg nad potokom) 1200.00 kg." },
        { "a booked harvest: its row and the must that went into the vessel", harvest, OperationType::harvest,
          "Harvest: Rdeče (Dolina) 800.00 kg; Transfer: 600.00 l (Rdeče) into A in Klet." },
        { "a transfer: the outflow first, then the inflow", transfer, OperationType::wineTransfer,
          "Transfer: 250.00 l (Rdeče) out of A in Klet 250.00 l (Rdeče) into B in Klet." },
        { "a wine care shows its own part, never the movements it booked", care, OperationType::wineCare,
          "250.00 l (Rdeče) in vessel B in cellar Klet; Sweetening: 2.50 kg Sladkor for 250.00 l; Loss: 2.50 l (note: test)." },
        { "of two rows of a treatment only the first", twoTreatments, OperationType::sweetening, "Sweetening: 3.00 kg Sladkor for 500.00 l." },
        { "a filtration: the agent, the volume and the description", filtration, OperationType::filtration, "Filtration: Filter K for 400.00 l fino." },
        { "a declaration of its own", declaration, OperationType::declaration, "Declared Belo 2016 Kakovostno." },
        { "a declaration under the placeholder entry", 1, 13, "." },
        { "a data import shows its remark", import, OperationType::dataImport, "Uvoz iz starega programa." },
        { "an analysis without a decision", analysis, OperationType::analysis, "Analysis." },
        { "goods moved into a warehouse", goods, OperationType::goodsMove, "Goods: 24 pieces into warehouse Skladisce." },
        { "an entry that does not exist", 99999, OperationType::harvest, "." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // fromUTF8 is needed for words such as Rdeče: a juce::String built from a plain char
        // pointer expects ASCII.
        EXPECT_EQ (textOf (c.entry, c.type), juce::String::fromUTF8 (c.text));
    }
    expectTogetherAsAlone();
}

TEST_F (OpraviloLogDetailsTest, BottlingStockMovesAndRemindersInWords)
{
    // Articles 30 and 32 link to batch 4 and article 31 to batch 6. Going from 30 to 31 therefore
    // changes the batch, while 30 to 32 changes nothing but the article name. Both batches share
    // vintage, variety and size, so the letter alone tells them apart in the text.
    ASSERT_TRUE (exec ("INSERT INTO model(id,oznaka,volumen) VALUES (50,'0,75',0.75);"
                       "INSERT INTO serija(id,oznaka,letnik,sorta,model) VALUES (4,'A',2016,1,50),(6,'B',2016,1,50);"
                       "INSERT INTO artikel(id,ime,tip,link) VALUES (30,'Belo 0,75',2,4),(31,'Belo 1l',2,6),(32,'Belo v kartonu',2,4);"));
    const int bottling = post (OperationType::bottling);
    ASSERT_TRUE (exec ("INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo) VALUES (" + n (bottling) + ",4,1,600)"));
    const int opening = post (OperationType::openingWine);
    ASSERT_TRUE (exec ("INSERT INTO starovino(glavna,vino,volumen) VALUES (" + n (opening) + ",7,100)"));
    const int vessel = post (OperationType::vesselChange);
    ASSERT_TRUE (exec ("INSERT INTO prenosposode(glavna,posoda,klet,smer,oznaka) VALUES (" + n (vessel) + ",7,1,1,'C')"));
    const int maceration = post (OperationType::maceration);
    ASSERT_TRUE (exec ("INSERT INTO maceracija(glavna,sredstvo,kolicina,e_kolicina,opis,volumen) VALUES (" + n (maceration)
                       + ",2,10,1,'hladna',300)"));
    const int newBatch = post (OperationType::repacking);
    ASSERT_TRUE (exec ("INSERT INTO prepakiranje(glavna,artprej,artpo) VALUES (" + n (newBatch) + ",30,31)"));
    // Same batch, another article name: only the article line.
    const int newName = post (OperationType::repacking);
    ASSERT_TRUE (exec ("INSERT INTO prepakiranje(glavna,artprej,artpo) VALUES (" + n (newName) + ",30,32)"));
    const int reminder = post (OperationType::paymentReminder);
    // The ids run against the labels, R-2 being 70 and R-1 being 71, so the expected "R-1, R-2"
    // shows an order by label and not by id or insertion.
    ASSERT_TRUE (exec ("INSERT INTO racun(id,tip,oznaka) VALUES (70,1,'R-2'),(71,1,'R-1');"
                       "INSERT INTO opomin(id,glavna,oznaka) VALUES (5," + n (reminder) + ",'O-1');"
                       "INSERT INTO opominpostavke(opomin,racun) VALUES (5,70),(5,71);"));

    struct Case
    {
        const char* name;
        int entry;
        const char* text;
    };
    const Case cases[] = {
        { "a bottling: bottles, variety, vintage, size, batch and warehouse", bottling,
          "600 bottles Belo 2016, 0.75 l, 2016-A into warehouse Skladisce." },
        { "opening stock of a wine: its vintage and parcel", opening, "Vintage: 2016 parcel: Breg nad potokom." },
        { "a vessel moved", vessel, "Vessel moved C." },
        { "a maceration: amount, unit, agent, volume and description", maceration, "Maceration: 10.00 g Kvas X for 300.00 l hladna." },
        { "repacking into another batch", newBatch, "Article before: Belo 0,75, after: Belo 1l; Batch before: Belo 2016-A, after: Belo 2016-B." },
        { "repacking under another name, same batch", newName, "Article before: Belo 0,75, after: Belo v kartonu." },
        { "a payment reminder names its invoices in order", reminder, "Reminder O-1 for invoices R-1, R-2." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (textOf (c.entry), juce::String::fromUTF8 (c.text));
    }
    expectTogetherAsAlone();
}

TEST_F (OpraviloLogDetailsTest, OneDocumentPartWhateverTheDocumentType)
{
    struct Case
    {
        int type, kind;
        const char* text;
    };
    // Label and partner are the same in each case, so the texts differ in the word for the partner
    // alone: customer for kinds 1 and 2, supplier for 10, consignee for 6.
    const Case cases[] = {
        { OperationType::invoice, 1, "Document R-1 customer Kupec Novak." },
        { OperationType::receivedInvoice, 10, "Document R-1 supplier Kupec Novak." },
        { OperationType::otherDocument, 6, "Document R-1 consignee Kupec Novak." },
        { OperationType::claimOrLiability, 2, "Document R-1 customer Kupec Novak." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        EXPECT_EQ (textOf (bookDocument (c.type, c.kind, "R-1"), c.type), c.text);
    }
    expectTogetherAsAlone();
}

TEST_F (OpraviloLogDetailsTest, BatchFilterLimitsDocumentsToTheirBottledWine)
{
    // Together with the invoice line below, these rows tie the document to batch 4: the batch is
    // the link of article 30, storage entry 40 holds that article, and the line names both the
    // article and the storage entry.
    ASSERT_TRUE (exec ("INSERT INTO serija(id,oznaka,letnik,sorta) VALUES (4,'A',2016,1);"
                       "INSERT INTO artikel(id,ime,tip,link) VALUES (30,'Belo 2016',2,4);"
                       "INSERT INTO hramba(id,skladisce,artikel,stevilo) VALUES (40,1,30,100);"));
    const int entry = bookDocument (OperationType::invoice, 1, "R-7");
    ASSERT_TRUE (exec ("INSERT INTO postavka(racun,tip,artikel,link,kolicina) VALUES ((SELECT id FROM racun WHERE glavna=" + n (entry)
                       + "),1,30,40,6)"));

    EXPECT_EQ (textOf (entry, OperationType::invoice, "(4)"), "Document R-7 customer Kupec Novak.");
    EXPECT_EQ (textOf (entry, OperationType::invoice, "(999)"), ".") << "a filter that matches none of its lines";
    // Only numbers reach the SQL, whatever the filter holds.
    EXPECT_EQ (textOf (entry, OperationType::invoice, "(4) OR 1=1"), "Document R-7 customer Kupec Novak.");
    // The batch form has to apply the filter too, both when the document stays and when its text
    // shrinks to ".".
    for (const char* filter : { "(4)", "(999)" })
        expectTogetherAsAlone (filter);
}

TEST_F (OpraviloLogDetailsTest, TranslationWithAnApostropheStillGivesItsPart)
{
    // Two labels carry apostrophes, which end a text literal in SQL unless doubled. The table
    // holds just three keys; a key without a translation is returned as it is, which is why "log_v
    // posodo" and "log_v klet" show up in the expected text.
    FixedTranslations apostrophes ("\"log_trgatev: \" = \"Harvest's: \"\n\"log_pretok: \" = \"Pour'n'move: \"\n\"log_l\" = \"l\"\n");
    const int harvest = bookHarvest (7, 5, 100, 70, "2017-09-10 08:00:00");
    EXPECT_EQ (textOf (harvest, OperationType::harvest), "Harvest's: Belo (Breg nad potokom) 100.00 kg; Pour'n'move: 70.00 l (Belo) log_v posodo A log_v klet Klet.");
}

// Under the shipped Slovenian language the journal writes litres and kilograms as every window
// does: two decimals after a comma and the unit apart ("305,00 l"), pieces whole.
TEST_F (OpraviloLogDetailsTest, QuantitiesReadWithTheLanguagesSeparator)
{
    // setCurrentMappings takes ownership of the table and replaces the one in force for the whole
    // process, so the language file decides words and separators from here on.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    const int harvest = bookHarvest (7, 5, 1000, 305, "2017-09-10 08:00:00");
    const auto text = textOf (harvest, OperationType::harvest);
    // The text is already held in a String, so the mapping can go before the checks; left in place
    // it would reach later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_TRUE (text.contains ("1000,00 kg")) << text;
    EXPECT_TRUE (text.contains ("305,00 l")) << text;
    EXPECT_FALSE (text.contains ("305.0")) << text;
}

// Bottles and pieces in the journal take the form of their number, as a person writes them, and
// the SQL that writes them picks the same form as the program's own counted texts.
TEST_F (OpraviloLogDetailsTest, CountsTakeTheFormOfTheirNumberInSlovenian)
{
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    ASSERT_TRUE (exec ("INSERT INTO model(id,oznaka,volumen) VALUES (50,'0,75',0.75);"
                       "INSERT INTO serija(id,oznaka,letnik,sorta,model) VALUES (4,'A',2016,1,50);"));
    struct Case
    {
        int bottles;
        const char* start; // UTF-8
    };
    // The last two digits decide the form: 102 % 100 = 2 gives the same "steklenici" as 2, and 200
    // % 100 = 0 gives "steklenic", as five would. 4 stands for the form shared by three and four.
    const Case cases[] = { { 1, "1 steklenica Belo" }, { 2, "2 steklenici Belo" }, { 4, "4 steklenice Belo" },
                           { 200, "200 steklenic Belo" }, { 102, "102 steklenici Belo" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bottles);
        const int bottling = post (OperationType::bottling);
        ASSERT_TRUE (exec ("INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo) VALUES (" + n (bottling) + ",4,1,"
                           + n (c.bottles) + ")"));
        EXPECT_TRUE (textOf (bottling).startsWith (juce::String::fromUTF8 (c.start))) << textOf (bottling);
    }
    for (auto* key : { "stevec_steklenica", "stevec_kos" })
    {
        juce::StringArray expected;
        // Runs past 200 so that the forms for 1 to 4 come round again at 101 and 201.
        for (juce::int64 count = 0; count <= 230; ++count)
            expected.add (countText (count, key));
        // The recursive query yields 0 to 230 and joins the "number word" pairs with semicolons,
        // so one string comparison covers 231 counts. countWordSql gives just the word and the
        // number is put in front here, while countText returns both.
        EXPECT_EQ (value ("WITH RECURSIVE c(k) AS (SELECT 0 UNION ALL SELECT k+1 FROM c WHERE k<230) SELECT GROUP_CONCAT(k || ' ' || "
                          + countWordSql ("k", key) + ",';') FROM c"),
                   expected.joinIntoString (";")) << key;
    }
    // Has to wait until here, since countText and countWordSql both take their words from the
    // current language.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (OpraviloLogDetailsTest, TypesWithoutAUsableTableAreLeftOutOfTheCount)
{
    const int harvest = bookHarvest (7, 5, 100, 70, "2017-09-10 08:00:00");
    // The shipped types 13 and 25 have no table and 37 is the journal itself: none of them is joined.
    auto* cache = Opravilo::getInstance();
    ASSERT_NE (cache, nullptr);
    juce::Array<int> usable;
    for (int i = 0; i < cache->getNumOpravil(); ++i)
        if (cache->hasDetailTable (i))
            usable.add (i);
    // The query is inspected as text and not run here. It probes a table with EXISTS, so several
    // detail rows in one table do not multiply the result.
    const auto sql = Opravilo::LogDetails::countingQuery (*cache, usable, harvest);
    EXPECT_FALSE (sql.contains ("FROM glavna WHERE")) << "the journal itself is no detail table";
    EXPECT_FALSE (sql.contains ("FROM  WHERE")) << "types without a table are left out";
    EXPECT_TRUE (sql.contains ("EXISTS(SELECT 1 FROM trgatev WHERE glavna=" + n (harvest) + ")"));

    // A detail table the database lacks is found when the cache is read, logged once, and left out.
    ASSERT_TRUE (exec ("DROP TABLE starezaloge"));
    // The tables are checked when the cache is read, so the dropped one is noticed once the old
    // instance is thrown away and textOf builds a new one. The pointer cache is dangling from here
    // on and must not be used again.
    Opravilo::deleteInstance();
    vtest::LogCapture log;
    const auto expected = "Harvest: Belo (Breg nad potokom) 100.00 kg; Transfer: 70.00 l (Belo) into A in Klet.";
    EXPECT_EQ (textOf (harvest, OperationType::harvest), expected);
    // The second read must not repeat the warning, which the count of 1 below checks.
    EXPECT_EQ (textOf (harvest, OperationType::harvest), expected);
    int warnings = 0;
    for (auto& line : log.lines())
        if (line.contains ("WARNING: tabela starezaloge opravila 27 ne obstaja"))
            ++warnings;
    EXPECT_EQ (warnings, 1);
}

TEST_F (OpraviloLogDetailsTest, MissingEntryAndNegativeIdsReadAsNothing)
{
    vtest::LogCapture log;
    // reloadOpravila reports a missing entry as false and logs it, whereas reloadText answers true
    // with "." for entry 99999 in the first test.
    Opravilo::LogDetails missing (4242, OperationType::harvest, {}, {}, &db);
    EXPECT_FALSE (missing.reloadOpravila());
    EXPECT_TRUE (log.contains ("ERROR: glavna nima vnosov za id:4242"));

    // For a negative id reloadText gives false and the text stays empty, unlike the "." of a
    // positive id that does not exist.
    Opravilo::LogDetails negative (-1, 0, {}, {}, &db);
    EXPECT_FALSE (negative.reloadText());
    EXPECT_EQ (negative.getText(), "");
}
