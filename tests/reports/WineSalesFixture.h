#pragma once
// A fresh shipped database with bottled wine sold in March 2024 to customers at home, in two EU
// countries, in an export country and without a country: single bottles, a gift pack of two
// bottles and a box, a pack whose lines cost nothing, a corrective invoice, a discounted item,
// bottles of no volume, and items and documents that must not count.
#include "reports/HarvestFormParts.h"
#include "support/FaultInjection.h"

#include <gtest/gtest.h>

namespace salestest
{
class SalesDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (exec (
            "INSERT INTO stranka(id,ime,drzava) VALUES (201,'Doma',185),(202,'Dunaj',40),(203,'Berlin',276),"
            " (204,'London',74),(205,'Nikjer',0);"
            "INSERT INTO skladisce(id,ime) VALUES (1,'Glavno');"
            "INSERT INTO model(id,oznaka,volumen,enota) VALUES (11,'Bordo',750,5),(12,'Prazna',0,5);"
            "INSERT INTO sorta(id,sorta,tip) VALUES (31,'Rebula',1),(32,'Merlot',0);"
            "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta) VALUES (21,'R22',2022,31,11,2),(22,'M21',2021,32,11,4),"
            " (24,'N23',2023,31,12,1);"
            "INSERT INTO artikel(id,ime,tip,cena,link) VALUES (51,'Rebula',2,10,21),(52,'Paket',3,25,0),(53,'Merlot',2,9,22),"
            " (54,'Skatla',3,2,0),(56,'Kozarec',3,3,21),(57,'Darilo',3,0,0),(58,'Rebula darilo',2,0,21),(59,'Vrecka',3,0,0),"
            " (60,'Brez volumna',2,5,24);"
            "INSERT INTO hramba(id,skladisce,artikel,stevilo,kosovnica) VALUES (61,1,51,100,0),(62,1,52,10,7),(67,1,57,10,8),"
            " (68,1,56,10,0),(69,1,60,10,0);"
            "INSERT INTO pkosovnica(kosovnica,artikel,stevilo) VALUES (7,53,2),(7,54,1),(8,58,2),(8,59,2);"
            "INSERT INTO glavna(id,opravilo,datum,dt) VALUES (301,14,'2024-03-05 10:00:00','2024-03-05 10:00:00'),"
            " (302,14,'2024-03-31 23:00:00','2024-03-31 23:00:00'),(303,14,'2024-04-01 00:00:00','2024-04-01 00:00:00'),"
            " (304,14,'2024-02-29 23:59:59','2024-02-29 23:59:59');"
            "INSERT INTO racun(id,tip,status,glavna,kupecracun,popust) VALUES (401,0,30,301,201,0),(402,0,40,301,202,0),"
            " (403,0,30,302,203,0),(404,0,30,301,204,0),(405,2,30,302,201,0),(406,0,30,301,205,0),(407,0,10,301,201,0),"
            " (408,10,30,301,201,0),(409,0,30,303,201,0),(410,0,30,301,201,10),(411,0,30,304,201,0);"
            "INSERT INTO postavka(racun,artikel,link,kolicina,cena,popust) VALUES"
            " (401,51,61,12,10,0),(401,52,62,1,25,0),(401,51,NULL,6,10,0),(401,56,68,5,3,0),(401,57,67,1,7,0),(401,60,69,3,5,0),"
            " (402,51,61,6,10,0),(403,51,61,6,11,0),(404,51,61,12,12,0),(405,51,61,-4,10,0),(406,51,61,2,10,0),"
            " (407,51,61,100,10,0),(408,51,61,100,10,0),(409,51,61,100,10,0),(410,51,61,1,10,50),(411,51,61,100,10,0);"));
    }

    bool exec (const juce::String& sql) const { return vtest::execOn (database.file(), sql); }

    vtest::FreshDatabase database;
    harvesttest::FormTexts texts;
};
} // namespace salestest
