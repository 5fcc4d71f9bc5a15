#pragma once
// Fresh shipped databases for the reports over invoices, in the Slovenian of a user's installation.
// StatementDatabase: issued invoices of March 2024 to customers registered for VAT in Austria and
// Germany, beside every invoice the recapitulative statement must leave out (home, outside the EU,
// no country, not registered, received, quotation, transfer note, not yet issued, outside the
// month). SalesDatabase: an issued invoice of two bottled wines at 22 %, one of two glasses, one
// of each status that must or must not count, a quotation, a transfer note and a received invoice.
#include "reports/HarvestFormParts.h"
#include "support/FaultInjection.h"

#include <gtest/gtest.h>

namespace invoicetest
{
constexpr int kAustria = 301, kGermany = 302, kHome = 303, kSupplier = 308, kOtherCustomer = 309;
constexpr int kRebula = 51, kMerlot = 53, kGlass = 54;
constexpr int kRebulaBatch = 21, kMerlotBatch = 22;
constexpr int kVat22 = 7;

class InvoiceDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        texts.own.davcna = "SI12345678";
        texts.own.naslov = "Dobrovo 12";
        ASSERT_TRUE (exec (
            "INSERT INTO stranka(id,ime,drzava,davcna,tipdavka,tipstranke) VALUES"
            " (301,'Wien GmbH',40,'ATU11111111',1,8),(302,'Berlin AG',276,'DE222222222',1,8),(303,'Doma',185,'SI33333333',1,8),"
            " (304,'London Ltd',74,'GB444444444',1,8),(305,'Nikjer',0,'555',1,8),(306,'Wien privat',40,'',0,8),"
            " (307,'Wien brez',40,'ATU77777777',NULL,8),(308,'Dobavitelj',185,'SI88888888',1,4),(309,'Drugi kupec',185,'',0,8);"
            "INSERT INTO model(id,oznaka,volumen,enota) VALUES (11,'Bordo',750,5);"
            "INSERT INTO sorta(id,sorta,tip) VALUES (31,'Rebula',1),(32,'Merlot',0);"
            "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta) VALUES (21,'R22',2022,31,11,2),(22,'M21',2021,32,11,2);"
            "INSERT INTO artikel(id,ime,tip,cena,link,ddv) VALUES (51,'Rebula 0,75',2,10,21,7),(53,'Merlot 0,75',2,10,22,3),"
            " (54,'Kozarec',3,10,0,7);"));
    }

    bool exec (const juce::String& sql) const { return vtest::execOn (database.file(), sql); }

    /** An invoice: kind, status, party, the date its kind is compared on, label. */
    bool invoice (int id, int kind, int status, int party, const juce::String& day, const juce::String& label, double discount = 0,
                  double paid = 0) const
    {
        const auto q = [] (const juce::String& t) { return "'" + t + "'"; };
        return exec ("INSERT INTO racun(id,tip,status,leto,oznaka,kupecracun,popust,placanavrednost,datum,datumopravila,datumprejeto)"
                     " VALUES (" + juce::String (id) + "," + juce::String (kind) + "," + juce::String (status) + ",2024," + q (label)
                     + "," + juce::String (party) + "," + juce::String (discount) + "," + juce::String (paid) + "," + q (day) + ","
                     + q (day) + "," + q (day) + ")");
    }

    /** An item: invoice, item kind, article, quantity, price, VAT rate id. */
    bool item (int invoiceId, int kind, int article, double quantity, double price, int vat = kVat22, double discount = 0) const
    {
        return exec ("INSERT INTO postavka(racun,tip,artikel,kolicina,cena,popust,ddv) VALUES (" + juce::String (invoiceId) + ","
                     + juce::String (kind) + "," + juce::String (article) + "," + juce::String (quantity) + "," + juce::String (price)
                     + "," + juce::String (discount) + "," + juce::String (vat) + ")");
    }

    vtest::FreshDatabase database;
    harvesttest::FormTexts texts;
};

class StatementDatabase : public InvoiceDatabase
{
protected:
    void SetUp() override
    {
        InvoiceDatabase::SetUp();
        // Listed: two invoices to Vienna, a corrective one and one of nothing declared to Berlin,
        // one waiting for verification on the month's last evening.
        ASSERT_TRUE (invoice (501, 0, 30, kAustria, "2024-03-05 10:00:00", "1-501") && item (501, 2, kRebula, 10, 1)
                     && item (501, 5, kGlass, 1, 5, kVat22, 20) && item (501, 1, kGlass, 1, 100));
        ASSERT_TRUE (invoice (502, 0, 60, kAustria, "2024-03-20 10:00:00", "1-502") && item (502, 2, kRebula, 2, 10));
        ASSERT_TRUE (invoice (503, 2, 30, kGermany, "2024-03-10 09:00:00", "1-503") && item (503, 2, kRebula, -3, 10));
        ASSERT_TRUE (invoice (504, 0, 40, kGermany, "2024-03-12 09:00:00", "1-504") && item (504, 1, kGlass, 1, 10)
                     && item (504, 7, kGlass, 1, 10) && item (504, 101, kGlass, 1, 10) && item (504, 118, kGlass, 1, 10));
        ASSERT_TRUE (invoice (505, 0, 41, kAustria, "2024-03-31 23:00:00", "1-505") && item (505, 3, kGlass, 3, 3.335));
        // Never listed.
        int id = 520;
        for (int party : { kHome, 304, 305, 306, 307 })   // home, outside the EU, no country, not registered (0 and none)
        {
            ASSERT_TRUE (invoice (id, 0, 30, party, "2024-03-15 10:00:00", "1-" + juce::String (id)) && item (id, 2, kRebula, 1, 10));
            ++id;
        }
        for (int kind : { 10, 12, 1, 6 })   // received, received corrective, quotation, transfer note
        {
            ASSERT_TRUE (invoice (id, kind, 30, kAustria, "2024-03-15 10:00:00", "1-" + juce::String (id)) && item (id, 2, kRebula, 1, 10));
            ++id;
        }
        for (int status : { 10, 20, 26 })   // new, locked, cancelled
        {
            ASSERT_TRUE (invoice (id, 0, status, kAustria, "2024-03-15 10:00:00", "1-" + juce::String (id)) && item (id, 2, kRebula, 1, 10));
            ++id;
        }
        for (const char* day : { "2024-02-29 23:59:59", "2024-04-01 00:00:00" })
        {
            ASSERT_TRUE (invoice (id, 0, 30, kAustria, day, "1-" + juce::String (id)) && item (id, 2, kRebula, 1, 10));
            ++id;
        }
    }
};

class SalesDatabase : public InvoiceDatabase
{
protected:
    void SetUp() override
    {
        InvoiceDatabase::SetUp();
        // Two bottled wines on the month's last day, net 10.00 and 20.00 at 22 %.
        ASSERT_TRUE (invoice (601, 0, 30, kHome, "2024-03-31 18:00:00", "1-601", 0, 36.6) && item (601, 2, kRebula, 1, 10)
                     && item (601, 2, kMerlot, 2, 10, kVat22));
        // Two glasses, the same amounts.
        ASSERT_TRUE (invoice (602, 0, 30, kOtherCustomer, "2024-03-02 08:00:00", "1-602") && item (602, 3, kGlass, 1, 10)
                     && item (602, 3, kGlass, 2, 10));
        ASSERT_TRUE (invoice (603, 0, 41, kHome, "2024-03-15 10:00:00", "1-603") && item (603, 2, kRebula, 1, 10));
        ASSERT_TRUE (invoice (604, 2, 30, kOtherCustomer, "2024-03-16 10:00:00", "1-604") && item (604, 2, kMerlot, -1, 10));
        ASSERT_TRUE (invoice (605, 0, 26, kHome, "2024-03-15 10:00:00", "1-605") && item (605, 2, kRebula, 1, 10));
        ASSERT_TRUE (invoice (606, 0, 20, kHome, "2024-03-15 10:00:00", "1-606") && item (606, 2, kRebula, 1, 10));
        ASSERT_TRUE (invoice (607, 1, 30, kHome, "2024-03-15 10:00:00", "1-607") && item (607, 2, kRebula, 1, 10));
        ASSERT_TRUE (invoice (608, 6, 30, kHome, "2024-03-15 10:00:00", "1-608") && item (608, 2, kRebula, 1, 10));
        ASSERT_TRUE (invoice (609, 0, 30, kHome, "2024-04-01 00:00:00", "1-609") && item (609, 2, kRebula, 1, 10));
        // Received from the supplier: one in the month, one before it.
        ASSERT_TRUE (invoice (701, 10, 30, kSupplier, "2024-03-10 09:00:00", "P-701", 0, 12.2) && item (701, 2, kRebula, 1, 10));
        ASSERT_TRUE (invoice (702, 12, 30, kSupplier, "2024-03-11 09:00:00", "P-702") && item (702, 2, kMerlot, -1, 5, kVat22));
        ASSERT_TRUE (invoice (703, 10, 30, kSupplier, "2024-02-10 09:00:00", "P-703") && item (703, 2, kRebula, 1, 10));
    }
};
} // namespace invoicetest
