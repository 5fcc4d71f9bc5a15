// Cash registers on a real database file: labels unique within a premise for ever, the check that
// the workstation's register and premise exist, and the register list of one premise or of all.
#include "fiscal/CashRegister.h"
#include "fiscal/PremiseRegister.h"
#include "fiscal/ProstorRecord.h"
#include "db/SQLtoXml.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A fresh database with two active premises and three registers: B1 and the inactive B2 in premise
// 1, B3 in premise 2. `database` is declared before `query` so that it is set up first and
// outlives it.
struct Registers
{
    vtest::FreshDatabase database;
    SQLtoXml query;

    Registers()
    {
        // A failed insert throws, because gtest's fatal assertions cannot be used in a
        // constructor; the test then stops instead of running on half its rows.
        for (auto* sql : { "INSERT INTO fubprem(id,oznakapp,active) VALUES(1,'P1',1),(2,'P2',1)",
                           "INSERT INTO blagajna(id,oznaka,prostor,active,opis) VALUES(1,'B1',1,1,'prva'),(2,'B2',1,0,''),(3,'B3',2,1,'')" })
            if (! query.sqlQueryNA (sql))
                throw std::runtime_error (query.lastError.toStdString());
    }
    juce::String value (const juce::String& sql) { return query.sqlQueryString (sql); }
    // Joins each listed register as label@premise, in the query's own order. A failed fetch also
    // gives an empty string, so an empty result does not prove an empty list.
    juce::String labels (int premiseId)
    {
        juce::StringArray labels;
        if (auto tree = query.sqlFetch (premises::registersQuery (premiseId)))
            if (auto* data = tree->getChildByName ("DATA"))
                for (auto* row : data->getChildIterator())
                    labels.add (row->getStringAttribute ("oznaka") + "@" + row->getStringAttribute ("oznakapp"));
        return labels.joinIntoString (",");
    }
};
} // namespace

TEST (CashRegisters, ALabelIsUniqueWithinItsPremiseDeletedOnesIncluded)
{
    Registers r;
    struct Case
    {
        const char* name;
        CashRegisterForm form;
        const char* error;
    };
    // The cases share one database and run in order, so an accepted form changes what the later
    // ones meet. An id of -1 asks for a new register, 1 edits the stored B1.
    const Case cases[] = {
        { "same premise", { -1, "B1", "", 1 }, "podobna blagajna obstaja" },
        { "a deleted register's label", { -1, "B2", "", 1 }, "podobna blagajna obstaja" },
        { "another premise", { -1, "B1", "", 2 }, "" },
        { "an edit keeping its label", { 1, "B1", "nova", 1 }, "" },
        { "no label", { -1, "", "", 1 }, "blagajna_missing_oznaka" },
        { "no premise", { -1, "B9", "", 0 }, "blagajna_missing_oznakapp" },
    };
    // Taken by value, so `c.form` is a modifiable copy although the array is const.
    for (auto c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String error;
        EXPECT_EQ (cashregisters::save (c.form, error), juce::String (c.error).isEmpty());
        EXPECT_EQ (error, c.error);
    }
    // Only two cases left a trace: the edit gave register 1 the text "nova", and B1 was added to
    // premise 2 as the last row. The four refused forms wrote nothing.
    EXPECT_EQ (r.value ("SELECT group_concat(oznaka||'/'||prostor||'/'||opis, ';') FROM blagajna"),
               "B1/1/nova;B2/1/;B3/2/;B1/2/");
}

TEST (CashRegisters, TheWorkstationNeedsAnExistingRegisterAndPremise)
{
    Registers r;
    EXPECT_EQ (checkRegisterAndPremise (1, 1, nullptr), "");
    EXPECT_EQ (checkRegisterAndPremise (0, 1, nullptr), "ERROR.MAIN.007");
    EXPECT_EQ (checkRegisterAndPremise (1, 0, &r.query), "ERROR.MAIN.002");
    // With both ids 0, the second argument's error is the one reported.
    EXPECT_EQ (checkRegisterAndPremise (0, 0, &r.query), "ERROR.MAIN.002");
}

TEST (CashRegisters, TheListShowsOnePremisesRegistersOrAll)
{
    Registers r;
    EXPECT_EQ (r.labels (1), "B1@P1");
    // B2 is inactive and stays out; 0 and -1 both mean every premise.
    EXPECT_EQ (r.labels (0), "B1@P1,B3@P2");
    EXPECT_EQ (r.labels (-1), "B1@P1,B3@P2");
}

TEST (PremiseBrowserQuery, ShowsTheNewestActiveVersionOfEachLabel)
{
    Registers r;
    // P4's newest row, 6, is inactive, so the label vanishes rather than falling back to the
    // active row 5. P1 moves from row 1 to row 7.
    for (auto* sql : { "INSERT INTO fubprem(id,oznakapp,active) VALUES(3,'P3',0),(4,'P3',1),(5,'P4',1),(6,'P4',0)",
                       "UPDATE fubprem SET active=0 WHERE id=1", "INSERT INTO fubprem(id,oznakapp,active,ulica) VALUES(7,'P1',1,'  Cesta ')" })
        ASSERT_TRUE (r.query.sqlQueryNA (sql));
    auto tree = r.query.sqlFetch (premises::kBrowserQuery);
    juce::StringArray shown;
    for (auto* row : tree->getChildByName ("DATA")->getChildIterator())
        shown.add (row->getStringAttribute ("id") + row->getStringAttribute ("oznakapp"));
    // Sorted as text here, so the check does not depend on the query's order.
    shown.sort (false);
    EXPECT_EQ (shown.joinIntoString (","), "2P2,4P3,7P1");

    juce::XmlElement row ("ITEM");
    row.setAttribute ("oznakapp", " P1 ");
    row.setAttribute ("ulica", "  Cesta ");
    row.setAttribute ("veljava", " 2024-05-06 ");
    row.setAttribute ("status", "1");
    // The row carries no id, which reads as 0, and the padded texts come out trimmed, the date
    // included.
    const auto record = ProstorRecord::fromRow (row);
    EXPECT_EQ (record.id, 0);
    EXPECT_EQ (record.oznakapp, "P1");
    EXPECT_EQ (record.ulica, "Cesta");
    EXPECT_EQ (record.veljava.toString(), "2024-05-06");
    EXPECT_EQ (record.status, 1);
}
