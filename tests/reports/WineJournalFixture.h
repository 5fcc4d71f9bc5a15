#pragma once
// A fresh shipped database with two cellars and their vessels, two wines, a bottled wine in 0.75 l
// bottles, and helpers that write the journal, the wine and bottle movements, the present stock
// and the declarations as the bookings leave them, row by row.
//   cellar 1 "Klet": vessels 5 "A", 6 "B", 7 "C"; cellar 2 "Vinoteka": vessel 8 "D"
//   wines 41 Rebula (white) 2015 and 42 Merlot (red) 2016
//   article 20 "Rebula" bottled wine (batch 5, model 5: 0.75 l), storage entries 70 (warehouse 1) and 71 (warehouse 2)
#include "db/SQLtoXml.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace winetest
{
class WineJournalFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        ASSERT_TRUE (exec (
            "INSERT INTO klet(id,ime) VALUES (1,'Klet'),(2,'Vinoteka');"
            "INSERT INTO posoda(id,klet,volumen,oznaka) VALUES (5,1,2000,'A'),(6,1,2000,'B'),(7,1,2000,'C'),(8,2,2000,'D');"
            "INSERT INTO sorta(id,sorta,tip) VALUES (31,'Rebula',1),(32,'Merlot',0);"
            "INSERT INTO vino(id,letnik,sorta) VALUES (41,2015,31),(42,2016,32);"
            "INSERT OR IGNORE INTO skladisce(id,ime) VALUES (1,'Glavno'),(2,'Trgovina');"
            "INSERT INTO model(id,oznaka,volumen,enota) VALUES (5,'Bordo',0.75,7);"
            "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta,stevilo) VALUES (5,'A1',2021,31,5,2,0);"
            "INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (20,'Rebula',2,8.5,7,32,1,5,1);"
            "INSERT INTO hramba(id,skladisce,artikel,stevilo) VALUES (70,1,20,0),(71,2,20,0);"));
    }

    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    bool exec (const juce::String& sql) const { return vtest::execOn (database.file(), sql); }
    juce::String value (const juce::String& sql) const { return vtest::valueOf (database.file(), sql); }

    /** A journal entry of the operation at the time; its id. */
    int entry (int operation, const juce::String& when)
    {
        EXPECT_TRUE (exec ("INSERT INTO glavna(opravilo,datum,dt,opomba) VALUES (" + juce::String (operation) + ",'" + when + "','"
                           + when + "','')"));
        return value ("SELECT MAX(id) FROM glavna").getIntValue();
    }
    /** A wine movement of the entry: into (1) or out of (2) the vessel. */
    void pour (int gid, int vessel, int wine, int smer, const juce::String& litres)
    {
        EXPECT_TRUE (exec ("INSERT INTO pretok(glavna,posoda,vino,smer,volumen) VALUES (" + juce::String (gid) + "," + juce::String (vessel)
                           + "," + juce::String (wine) + "," + juce::String (smer) + "," + litres + ")"));
    }
    /** The wine the vessel holds now. */
    void holds (int vessel, int wine, const juce::String& litres)
    {
        EXPECT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (" + juce::String (vessel) + "," + juce::String (wine) + ","
                           + litres + ")"));
    }
    /** A declaration of the vessel booked with a journal entry at the time. */
    void declare (int vessel, int variety, int vintage, const juce::String& when)
    {
        const int gid = entry (34, when);
        EXPECT_TRUE (exec ("INSERT INTO tipizacija(glavna,sorta,letnik,posoda) VALUES (" + juce::String (gid) + "," + juce::String (variety)
                           + "," + juce::String (vintage) + "," + juce::String (vessel) + ");"
                           "UPDATE posoda SET tipizacija=(SELECT MAX(id) FROM tipizacija) WHERE id=" + juce::String (vessel)));
    }
    /** A bottle movement of the entry: into (1) or out of (2) the storage entry. */
    void carry (int gid, int storage, int smer, int bottles)
    {
        EXPECT_TRUE (exec ("INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES (" + juce::String (gid) + "," + juce::String (storage)
                           + "," + juce::String (smer) + "," + juce::String (bottles) + ")"));
    }
    /** The bottles a storage entry holds now. */
    void stores (int storage, int bottles)
    {
        EXPECT_TRUE (exec ("UPDATE hramba SET stevilo=" + juce::String (bottles) + " WHERE id=" + juce::String (storage)));
    }
    /** The document booked with the entry. */
    void document (int gid, int kind)
    {
        EXPECT_TRUE (exec ("INSERT INTO racun(tip,glavna,status,oznaka) VALUES (" + juce::String (kind) + "," + juce::String (gid)
                           + ",30,'R" + juce::String (gid) + "')"));
    }

    vtest::FreshDatabase database;
    SQLtoXml db;
};
} // namespace winetest
