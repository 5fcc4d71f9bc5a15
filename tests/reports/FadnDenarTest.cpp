// The FADN money query on a real database: each invoice line's gross amount rounded as the
// documents round it, as a receipt or an expense by the document's kind, the documents and
// statuses it leaves out, and the VAT date that places a document in the period.
#include "reports/FadnDenar.h"
#include "reports/WineJournalFixture.h"

#include "core/Amount.h"

namespace
{
/** Each row as "kind|label|date|colour|receipt|expense". */
juce::StringArray rowsOf (const juce::XmlElement* result)
{
    juce::StringArray out;
    if (result != nullptr)
        if (auto* data = result->getChildByName ("DATA"))
            for (auto* row : data->getChildWithTagNameIterator ("ITEM"))
                out.add (row->getStringAttribute ("rtip") + "|" + row->getStringAttribute ("oznaka") + "|"
                         + row->getStringAttribute ("datum").substring (0, 10) + "|" + row->getStringAttribute ("vrstavina") + "|"
                         + vindoro::Amount::fromColumn (*row, "prejemek").toSql() + "|"
                         + vindoro::Amount::fromColumn (*row, "izdatek").toSql());
    return out;
}
} // namespace

class FadnDenarTest : public winetest::WineJournalFixture
{
protected:
    /** A document with one line: `quantity` x `price`, the line's and the document's discount, VAT rate 7 (22 %). */
    void invoice (int id, int kind, int status, const juce::String& label, const juce::String& supplied, const juce::String& received,
                  const juce::String& quantity, double lineDiscount, double documentDiscount, int article = 20)
    {
        ASSERT_TRUE (exec ("INSERT INTO racun(id,tip,status,oznaka,datum,datumopravila,datumprejeto,popust) VALUES (" + juce::String (id) + ","
                           + juce::String (kind) + "," + juce::String (status) + ",'" + label + "','" + supplied + "','" + supplied
                           + "','" + received + "'," + juce::String (documentDiscount) + ");"
                           "INSERT INTO postavka(racun,tip,artikel,opis,kolicina,enota,cena,popust,ddv) VALUES (" + juce::String (id)
                           + ",1," + juce::String (article) + ",'vrstica'," + quantity + ",'kos',10.00," + juce::String (lineDiscount)
                           + ",7)"));
    }
};

TEST_F (FadnDenarTest, GrossReceiptsAndExpensesOfThePeriodsLines)
{
    invoice (1, 0, 30, "2024-1", "2024-03-05 10:00:00", "", "3", 10, 5);
    invoice (2, 10, 30, "P-7", "2024-02-20 10:00:00", "2024-03-06 10:00:00", "3", 10, 5);   // received in the period
    invoice (3, 10, 30, "P-8", "2024-03-10 10:00:00", "2024-04-02 10:00:00", "3", 10, 5);   // supplied in it, received after
    invoice (4, 2, 40, "2024-2", "2024-03-07 10:00:00", "", "-1", 0, 0, 0);                  // corrective, no article
    invoice (5, 1, 30, "PON-1", "2024-03-05 10:00:00", "", "1", 0, 0);                      // quotation
    invoice (6, 6, 30, "DOB-1", "2024-03-05 10:00:00", "", "1", 0, 0);                      // transfer note
    invoice (7, 0, 20, "2024-3", "2024-03-05 10:00:00", "", "1", 0, 0);                     // not issued yet
    invoice (8, 12, 30, "P-9", "2024-03-31 23:59:59", "2024-03-31 23:59:59", "-1", 0, 0);   // received corrective on the last second

    const auto tail = FadnDenar::conditions ({}, "2024-03-01 00:00:00", "2024-04-01 00:00:00", {});
    auto result = db.sqlFetch (FadnDenar::queryText() + " WHERE " + tail);
    ASSERT_NE (result, nullptr) << db.lastError;
    FadnDenar::fillAmounts (db, result->getChildByName ("DATA"));
    EXPECT_EQ (rowsOf (result.get()), juce::StringArray ({ "0|2024-1|2024-03-05|1|31.29|0.00", "10|P-7|2024-03-06|1|0.00|31.29",
                                                           "2|2024-2|2024-03-07|2|-12.20|0.00", "12|P-9|2024-03-31|1|0.00|-12.20" }));
    EXPECT_TRUE (tail.startsWith ("r.status>=30 AND r.tip IN (0,2,10,12) AND "));
    EXPECT_TRUE (tail.endsWith (" ORDER BY datum"));

    // The report's own conditions stay first; a limit ends the text.
    const auto limited = FadnDenar::conditions ({ "r.id>1" }, {}, {}, " LIMIT 2");
    EXPECT_EQ (limited, "r.id>1 AND r.status>=30 AND r.tip IN (0,2,10,12) ORDER BY datum LIMIT 2");
    result = db.sqlFetch (FadnDenar::queryText() + " WHERE " + limited);
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (rowsOf (result.get()).size(), 2);
}

// A line's gross is its share of its invoice's totals: three lines of 0.125 at 22 % charged 0.08 once
// (method 1) are receipts of 0.16, 0.16 and 0.15, the invoice's 0.47; a received invoice taxed per
// rate likewise adds up to what it charged.
TEST_F (FadnDenarTest, TheLinesOfAnInvoiceAddUpToWhatItCharged)
{
    ASSERT_TRUE (exec ("INSERT INTO racun(id,tip,status,metoda,oznaka,datum,datumopravila,datumprejeto,popust) VALUES"
                       " (30,0,30,1,'2024-30','2024-05-05 10:00:00','2024-05-05 10:00:00',NULL,0),"
                       " (31,10,30,2,'P-31','2024-05-06 10:00:00',NULL,'2024-05-06 10:00:00',0);"
                       "INSERT INTO postavka(racun,tip,artikel,opis,kolicina,enota,cena,popust,ddv) VALUES"
                       " (30,1,20,'a',1,'kos',0.125,0,7),(30,1,20,'b',1,'kos',0.125,0,7),(30,1,20,'c',1,'kos',0.125,0,7),"
                       " (31,101,20,'d',1,'kos',0.335,0,7),(31,101,20,'e',1,'kos',0.335,0,7)"));
    auto result = db.sqlFetch (FadnDenar::queryText() + " WHERE "
                               + FadnDenar::conditions ({}, "2024-05-01 00:00:00", "2024-06-01 00:00:00", {}));
    ASSERT_NE (result, nullptr) << db.lastError;
    FadnDenar::fillAmounts (db, result->getChildByName ("DATA"));
    // Bases 0.34 + 0.34 at 22 % per rate: 0.15 of VAT, split 0.08 and 0.07.
    EXPECT_EQ (rowsOf (result.get()), juce::StringArray ({ "0|2024-30|2024-05-05|1|0.16|0.00", "0|2024-30|2024-05-05|1|0.16|0.00",
                                                           "0|2024-30|2024-05-05|1|0.15|0.00", "10|P-31|2024-05-06|1|0.00|0.42",
                                                           "10|P-31|2024-05-06|1|0.00|0.41" }));
}

// When the documents' lines cannot be read for their totals, the report keeps no row: its query
// gives receipts and expenses as 0.0 only, so a row left behind would show a plainly wrong figure.
TEST_F (FadnDenarTest, NoRowIsLeftWithoutItsDocumentsTotals)
{
    invoice (1, 0, 30, "2024-1", "2024-03-05 10:00:00", "", "3", 10, 5);
    auto result = db.sqlFetch (FadnDenar::queryText() + " WHERE "
                               + FadnDenar::conditions ({}, "2024-03-01 00:00:00", "2024-04-01 00:00:00", {}));
    ASSERT_NE (result, nullptr) << db.lastError;
    ASSERT_EQ (rowsOf (result.get()).size(), 1);
    // The totals' reader needs the document's method, which the report's own query does not read.
    ASSERT_TRUE (exec ("ALTER TABLE racun DROP COLUMN metoda"));
    EXPECT_FALSE (FadnDenar::fillAmounts (db, result->getChildByName ("DATA")));
    EXPECT_TRUE (rowsOf (result.get()).isEmpty());
}
