// The header record of a document: the one query every document is loaded with, word for word,
// and what a row gives: a total over the items (a line whose VAT rate row is gone counted at 0 %),
// no items as 0, missing register, premise and payment rows as empty texts and an unset flag, and
// copies that do not share their fields.
#include "invoices/InvoiceFixture.h"
#include "invoices/RacunRecord.h"

using vindoro::Amount;
using vindoro::Percent;

namespace
{
// Checks how a header row turns into a record against a real database, and pins the query text
// itself. The database tests insert a header with their own SQL, then read it back through load(),
// which runs the shared select for one id and hands the row to fromRow(). The totals are therefore
// worked out by the query from the item lines, not by the test. The two plain tests need no
// fixture: one compares the select as text, the other works on records in memory.
class RacunRecordTest : public invtest::InvoiceFixture
{
protected:
    RacunRecord load (int id)
    {
        SQLtoXml q;
        auto* result = q.sqlQuery (juce::String (racunRecordSelect) + " WHERE r.id=" + juce::String (id));
        // An EXPECT failure lets the function run on, so a failed query still reaches the null
        // check below; the empty record returned there makes the caller's comparisons fail instead
        // of crashing.
        EXPECT_NE (result, nullptr) << q.lastError;
        // One row even for a document with several items: the lines are summed in a subquery, so
        // they do not multiply the header row as a plain join would.
        EXPECT_EQ (q.getNumRows(), 1);
        if (q.getData() == nullptr || q.getData()->getFirstChildElement() == nullptr)
            return {};
        return RacunRecord::fromRow (*q.getData()->getFirstChildElement());
    }
};
} // namespace

TEST (RacunRecordSelect, IsTheSharedTextWithItsSeparators)
{
    // Adjacent literals join with nothing between them, so each piece carries its own comma or
    // blank; without the blank after the SUM line, FROM would stick to the bracket. The blank at
    // the very end is compared too.
    const juce::String expected =
        "SELECT r.id AS id,r.glavna AS glavna,r.leto AS leto,r.zaporedna AS zaporedna,r.tip AS tip,"
        "r.blagajna AS blagajnaid,b.oznaka AS blagajna,r.oznaka AS oznaka,r.dobavnica AS dobavnica,"
        "r.narocilnica AS narocilnica,r.datum AS datum,r.datumopravila AS datumopravila,r.datumvalute AS datumvalute,"
        "r.datumprejeto AS datumprejeto,r.avtor AS avtor,r.kupecracun AS kupecracun,np.furs AS nacinplacilafurs,"
        "r.nacinplacila AS nacinplacila,r.kupecdostava AS kupecdostava,r.nacindostave AS nacindostave,"
        "r.popust AS popust,r.besedilo AS besedilo,r.status AS status,r.placanavrednost AS placanavrednost,"
        "r.datumplacila AS datumplacila,r.seznamplacil AS seznamplacil,r.opombaplacila AS opombaplacila,"
        "(1.0-r.popust*1e-2)*(SELECT SUM(pos.kolicina*pos.cena*(1.0-pos.popust*1e-2)*(1.0+COALESCE(ddv.stopnja,0)*1e-2)) "
        "FROM postavka AS pos LEFT JOIN ddv ON ddv.id=pos.ddv WHERE pos.racun=r.id) AS skupaj, r.fubprem AS fubprem,"
        "pp.oznakapp AS oznakapp, r.sklic AS sklic, r.metoda AS metoda, r.kopija AS kopija FROM racun AS r "
        "LEFT JOIN blagajna AS b ON b.id=r.blagajna LEFT JOIN fubprem AS pp ON pp.id=r.fubprem "
        "LEFT JOIN nacinplacila AS np ON np.id=r.nacinplacila ";
    EXPECT_EQ (juce::String (racunRecordSelect), expected);
}

TEST_F (RacunRecordTest, EveryFieldComesFromItsColumn)
{
    // The header stores only the numbers 40 and 41; the labels B2 and PP7 can reach the record
    // only through the joins on these two rows.
    ASSERT_TRUE (exec ("INSERT INTO blagajna(id,oznaka) VALUES (40,'B2')"));
    ASSERT_TRUE (exec ("INSERT INTO fubprem(id,oznakapp) VALUES (41,'PP7')"));
    ASSERT_TRUE (exec ("INSERT INTO racun(id,glavna,leto,zaporedna,tip,blagajna,oznaka,dobavnica,narocilnica,datum,"
                       "datumopravila,datumvalute,datumprejeto,avtor,kupecracun,nacinplacila,kupecdostava,nacindostave,"
                       "popust,besedilo,status,placanavrednost,datumplacila,seznamplacil,opombaplacila,fubprem,sklic,"
                       "metoda,kopija) VALUES (7,3,2018,12,2,40,'R-12','D1','N1','2018-03-01','2018-03-02','2018-03-31',"
                       "'2018-03-03 10:00:00',1,1,2,1,3,10,'besedilo',50,12.5,'2018-04-01','12,50 2018-04-01','op',41,"
                       "'SI00 2018-12',2,1)"));
    // 2 x 10.00 at 22 % and 1 x 5.00 at 9.5 % with 10 % off the line, then 10 % off the document
    ASSERT_TRUE (exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (7,1,2,10,0,7),(7,1,1,5,10,3)"));

    const auto r = load (7);
    EXPECT_EQ (r.id, 7);
    EXPECT_EQ (r.glavna, 3);
    EXPECT_EQ (r.leto, 2018);
    EXPECT_EQ (r.zaporedna, 12);
    EXPECT_EQ (r.tip, 2);
    EXPECT_EQ (r.blagajnaid, 40);
    EXPECT_EQ (r.blagajna, "B2");
    EXPECT_EQ (r.oznaka, "R-12");
    EXPECT_EQ (r.dobavnica, "D1");
    EXPECT_EQ (r.narocilnica, "N1");
    EXPECT_EQ (r.datum, "2018-03-01");
    EXPECT_EQ (r.datumopravila, "2018-03-02");
    EXPECT_EQ (r.datumvalute, "2018-03-31");
    EXPECT_EQ (r.datumprejeto, "2018-03-03 10:00:00");
    EXPECT_EQ (r.avtor, 1);
    EXPECT_EQ (r.kupecracun, 1);
    EXPECT_TRUE (r.nacinplacilafurs); // Gotovina is reported
    EXPECT_EQ (r.nacinplacila, 2);
    EXPECT_EQ (r.kupecdostava, 1);
    EXPECT_EQ (r.nacindostave, 3);
    EXPECT_EQ (r.popust, Percent::fromUnits (10));
    EXPECT_EQ (r.besedilo, "besedilo");
    EXPECT_EQ (r.status, 50);
    EXPECT_EQ (r.placanavrednost, Amount::fromHundredths (1250));
    EXPECT_EQ (r.datumplacila, "2018-04-01");
    EXPECT_EQ (r.seznamplacil, "12,50 2018-04-01");
    EXPECT_EQ (r.opombaplacila, "op");
    // (24.40 + 4.9275) x 0.9 = 26.39475
    EXPECT_EQ (r.skupaj, Amount::fromHundredths (2639));
    EXPECT_EQ (r.fubprem, 41);
    EXPECT_EQ (r.oznakapp, "PP7");
    EXPECT_EQ (r.sklic, "SI00 2018-12");
    EXPECT_EQ (r.metoda, 2);
    EXPECT_EQ (r.kopija, 1);
}

TEST_F (RacunRecordTest, NoItemsAndMissingRowsGiveZeroAndEmptyTexts)
{
    // The left joins keep the header row although 999, 998 and 997 match nothing; inner joins
    // would return no row. With no items SUM gives null, which the record must read as zero.
    ASSERT_TRUE (exec ("INSERT INTO racun(id,tip,blagajna,fubprem,nacinplacila) VALUES (8,0,999,998,997)"));
    const auto r = load (8);
    EXPECT_EQ (r.id, 8);
    EXPECT_TRUE (r.skupaj.isZero());
    EXPECT_EQ (r.blagajna, "");
    EXPECT_EQ (r.oznakapp, "");
    EXPECT_FALSE (r.nacinplacilafurs);
    EXPECT_EQ (r.kopija, 0);
    EXPECT_TRUE (r.placanavrednost.isZero());
}

// A line whose VAT rate row was removed still counts, at 0 %, instead of falling out of the sum.
TEST_F (RacunRecordTest, ALineWithoutItsVatRowCountsAtZeroPercent)
{
    // The discount is set explicitly because it multiplies the whole sum: a null there would make
    // the total null whatever the lines hold.
    ASSERT_TRUE (exec ("INSERT INTO racun(id,tip,popust) VALUES (9,0,0)"));
    // Rate 555 has no row, so COALESCE makes its factor 1.0 and the line gives 3 x 10 = 30.00.
    // Without it the product would be null, SUM would skip it and the total would stop at 122.00.
    ASSERT_TRUE (exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (9,1,1,100,0,7),(9,1,3,10,0,555)"));
    EXPECT_EQ (load (9).skupaj, Amount::fromHundredths (15200)); // 122.00 + 30.00
}

TEST (RacunRecordCopy, HoldsEveryFieldAndIsIndependent)
{
    RacunRecord source;
    source.id = 5;
    source.oznaka = "R-1";
    source.metoda = 3;
    source.kopija = 2;
    source.skupaj = Amount::fromHundredths (1000);
    source.nacinplacilafurs = true;

    RacunRecord copy = source;
    EXPECT_EQ (copy.kopija, 2);
    EXPECT_EQ (copy.metoda, 3);
    EXPECT_EQ (copy.oznaka, "R-1");
    EXPECT_EQ (copy.skupaj, Amount::fromHundredths (1000));
    EXPECT_TRUE (copy.nacinplacilafurs);

    copy.kopija = 9;
    copy.metoda = 1;
    // Copied juce::Strings share one text buffer until one is changed, so appending in place is
    // the case that shows the source keeps its own text.
    copy.oznaka << "-changed";
    copy.skupaj = Amount();
    EXPECT_EQ (source.kopija, 2);
    EXPECT_EQ (source.metoda, 3);
    EXPECT_EQ (source.oznaka, "R-1");
    EXPECT_EQ (source.skupaj, Amount::fromHundredths (1000));

    // Assigning to an existing record uses the assignment operator, not the copy constructor
    // tested above, so it is checked separately.
    RacunRecord assigned;
    assigned = source;
    EXPECT_EQ (assigned.id, 5);
    EXPECT_EQ (assigned.kopija, 2);
}
