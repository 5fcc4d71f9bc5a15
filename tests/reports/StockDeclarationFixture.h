#pragma once
// A fresh shipped database holding wine of every kind the stock declaration sorts: bottles in a
// warehouse, a gift pack of two bottles and a box, and vessels of declared and undeclared home
// wine, EU wine, wine from outside the EU and wine of no known origin, beside entries that must
// not count. Each vessel has its own label, so a row grouped by place names its case.
#include "reports/HarvestFormParts.h"
#include "support/FaultInjection.h"

#include <gtest/gtest.h>

namespace stocktest
{
class StockDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database.settings().user().setValue ("belo_brez_oznake_id", 1);
        database.settings().user().setValue ("rdece_brez_oznake_id", 2);
        ASSERT_TRUE (exec (
            "INSERT INTO skladisce(id,ime) VALUES (1,'Glavno');"
            // 750 ml bottles: a unit factor of 1e-6 m3 per ml
            "INSERT INTO model(id,oznaka,volumen,enota) VALUES (11,'Bordo',750,5);"
            "INSERT INTO sorta(id,sorta,tip) VALUES (31,'Rebula',1),(32,'Merlot',0),(33,'Mesano',NULL);"
            "INSERT INTO kvaliteta(id,oznaka) VALUES (3,'Vrhunsko');"
            "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta) VALUES"
            " (21,'R22',2022,31,11,2),(22,'M21',2021,32,11,4),(23,'X20',2020,33,11,2);"
            "INSERT INTO artikel(id,ime,tip,cena,link) VALUES (51,'Rebula',2,10,21),(52,'Paket',3,25,0),(53,'Merlot',2,9,22),"
            " (54,'Skatla',3,2,0),(55,'Zmes',2,5,23),(56,'Kozarec',3,3,21);"
            "INSERT INTO hramba(id,skladisce,artikel,stevilo,active,kosovnica) VALUES"
            " (61,1,51,12,1,0),(62,1,52,2,1,7),(63,1,51,5,0,0),(64,1,51,0,1,0),(65,1,56,40,1,0),(66,1,55,4,1,0);"
            "INSERT INTO pkosovnica(kosovnica,artikel,stevilo) VALUES (7,53,2),(7,54,1);"
            "INSERT INTO klet(id,ime) VALUES (1,'Klet');"
            "INSERT INTO parcela(id,ime,drzava) VALUES (71,'Doma',185),(72,'Avstrija',40),(73,'ZDA',215),(74,'Brez',NULL);"
            "INSERT INTO vino(id,letnik,parcela,sorta) VALUES (81,2023,71,31),(82,2023,71,32),(83,2021,72,32),"
            " (84,2020,73,31),(85,2019,NULL,31),(86,2018,74,31);"
            "INSERT INTO tipizacija(id,sorta,letnik,kvaliteta) VALUES (91,31,2022,2),(92,2,2023,1),(93,31,2022,1),(94,32,2022,3);"
            "INSERT INTO posoda(id,klet,oznaka,tipizacija,active) VALUES (101,1,'A',91,1),(102,1,'B',92,1),(103,1,'C',NULL,1),"
            " (104,1,'D',1,1),(105,1,'E',NULL,1),(106,1,'F',NULL,1),(107,1,'G',NULL,1),(108,1,'H',NULL,1),"
            " (109,1,'I',91,0),(110,1,'J',93,1),(111,1,'K',94,1),(112,1,'L',NULL,1);"
            "INSERT INTO zaloga(vino,posoda,volumen) VALUES (81,101,100),(82,102,50),(81,103,30),(81,104,20),(83,105,40),"
            " (84,106,25),(85,107,5),(86,108,7),(81,109,1000),(81,101,0),(81,110,15),(82,111,60),(82,112,-3);"));
    }

    bool exec (const juce::String& sql) const { return vtest::execOn (database.file(), sql); }

    vtest::FreshDatabase database;
    harvesttest::FormTexts texts;
};
} // namespace stocktest
