#pragma once
// Documents booked as the program books them for the general ledger and the invoice files: each
// with its journal entry of the operation its kind books under, a premise, a register, an author
// and a payment method, in the shipped Slovenian; the own company "Vinarstvo Novak d.o.o."
// ("Novak", SI11223344) for the envelopes.
#include "invoices/DocumentIssuing.h"
#include "partners/OwnCompany.h"
#include "reports/VatBooksFixture.h"

namespace taxfiles_test
{
using namespace vbtest;

constexpr int kAuthor = 507;

/** One booked document; what a case leaves alone is an issued cash invoice of one line at 22 %. */
struct Doc
{
    int id = 0;
    int tip = 0;
    int party = kHomePayer;
    int nacin = 2;
    int status = 30;
    juce::String when = "2024-03-10 10:00:00";
    int metoda = 2;
    std::vector<Item> items { { 2, 1, 10, 7 } };
    double paid = 0;
};

class TaxFilesFixture : public VatBooksFixture
{
protected:
    void SetUp() override
    {
        VatBooksFixture::SetUp();
        useNovakInSlovenian();
        getPodjetje().ime = "Novak";
        exec ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'PP1'),(2,'PP2')");
        exec ("INSERT INTO blagajna(id,oznaka) VALUES (1,'B1'),(2,'B2')");
        exec ("INSERT INTO stranka(id,ime,drzava,davcna,tipdavka) VALUES (507,'Ana Blagajnik',185,'55555555',0)");
    }
    /** The document with its journal entry (id 1000 + its id) at `when`, booked a minute later. */
    void book (const Doc& d)
    {
        const auto id = juce::String (d.id);
        const auto when = "'" + d.when + "'";
        exec ("INSERT INTO glavna(id,opravilo,datum,dt,opomba) VALUES (" + juce::String (1000 + d.id) + ","
              + juce::String (issueOperation (d.tip, false)) + "," + when + ",datetime(" + when + ",'+1 minute'),'Dokument " + id + "')");
        exec ("INSERT INTO racun(id,tip,status,metoda,leto,zaporedna,blagajna,fubprem,avtor,nacinplacila,placanavrednost,"
              "datum,datumopravila,datumprejeto,kupecracun,oznaka,glavna) VALUES (" + id + "," + juce::String (d.tip) + ","
              + juce::String (d.status) + "," + juce::String (d.metoda) + ",2024," + id + ",1,1," + juce::String (kAuthor) + ","
              + (d.nacin > 0 ? juce::String (d.nacin) : juce::String ("NULL")) + "," + juce::String (d.paid) + "," + when + ","
              + when + "," + when + "," + (d.party > 0 ? juce::String (d.party) : juce::String ("NULL")) + ",'R-" + id + "',"
              + juce::String (1000 + d.id) + ")");
        int n = 0;
        for (const auto& i : d.items)
            exec ("INSERT INTO postavka(racun,artikel,tip,kolicina,cena,popust,ddv,ident,opis,enota) VALUES (" + id + ",1,"
                  + juce::String (i.kind) + "," + juce::String (i.kolicina) + "," + juce::String (i.cena) + ","
                  + juce::String (i.popust) + "," + juce::String (i.ddv) + ",'A" + juce::String (++n) + "','Vino " + id + "','kos')");
    }
};
} // namespace taxfiles_test
