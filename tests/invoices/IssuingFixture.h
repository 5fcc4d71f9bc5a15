#pragma once
// Issuing without a window: a fresh database with a premise, a register, a warehouse with goods,
// parties at home and in another EU state, the own company as a VAT payer; a scripted fiscal
// object that records what it is handed and can be told to fail; and a stored document loaded as
// the invoice list opens it (its item list's query object with the lines and their stock).
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "invoices/DocumentIssuing.h"
#include "invoices/DocumentSaving.h"
#include "invoices/InvoiceFixture.h"
#include "partners/OwnCompany.h"

namespace invtest
{
/** A fiscal message that confirms on the test's word: the EOR goes into its fuinvoice row in one
    transaction with the issuing hook, as the fiscal layer does. */
class ScriptedMessage : public FiscalMessage
{
public:
    ScriptedMessage (int row, bool fail, juce::StringArray& seen) : rowId (row), failing (fail), statusesSeen (seen) {}
    juce::String getFuID() const override { return "P1-B2-" + juce::String (rowId); }
    juce::String getZOI() const override { return "0123456789abcdef0123456789abcdef"; }
    juce::String getQR() const override { return "123456789012345678901234567890123456789012345678901234567890"; }
    juce::String confirm (std::function<bool()> onVerified) override
    {
        SQLtoXml q;
        statusesSeen.add (q.sqlQueryString ("SELECT r.status FROM racun AS r JOIN fuinvoice AS f ON f.racunid=r.id WHERE f.id="
                                            + juce::String (rowId)));
        if (failing)
            throw myexceptions::curlException ("Napaka pri povezavi");
        DbTransaction reply;
        const juce::String eor = "eor-" + juce::String (rowId);
        if (! q.sqlQueryNA ("UPDATE fuinvoice SET EOR='" + eor + "' WHERE id=" + juce::String (rowId)) || ! onVerified())
        {
            reply.rollback();
            throw myexceptions::myException ("Napaka pri shranjevanju odgovora");
        }
        reply.commit();
        return eor;
    }

private:
    int rowId;
    bool failing;
    juce::StringArray& statusesSeen;
};

class ScriptedFiscal : public FiscalService
{
public:
    ScriptedFiscal() { setFiscalService (this); }
    ~ScriptedFiscal() override { setFiscalService (nullptr); }

    bool isOpen (const RacunRecord& racun, SqlitetoXml* db) override
    {
        openAsked.add (juce::String (racun.id));
        return periodOpen && FiscalService::isOpen (racun, db);
    }
    std::unique_ptr<FiscalMessage> build (const FursInvoiceData& data, SQLtoXml* db) override
    {
        built.push_back (data);
        statusAtBuild.add (db->sqlQueryString ("SELECT status FROM racun WHERE id=" + juce::String (data.racunId)));
        if (failBuild)
            throw myexceptions::myException ("Cannot create ZOI!");
        if (! db->sqlQueryNA ("INSERT INTO fuinvoice(racunid,ZOI,QR,EOR) VALUES(" + juce::String (data.racunId) + ",'zoi','qr',NULL)"))
            throw myexceptions::myException ("fuinvoice");
        return std::make_unique<ScriptedMessage> ((int) db->lastInsertedID(), failConfirm, statusesAtConfirm);
    }
    // Its messages sign without the settings' certificate, for any premise.
    vindoro::fiscal::SigningGap signingGap() override { return {}; }
    juce::String unregisteredPremise (int, SqlitetoXml*) override { return {}; }
    juce::String whyNoEInvoice (const EInvoiceNeeds& needs) override
    {
        eInvoiceChecks.push_back (needs);
        return eInvoiceRefusal;
    }
    void buildEInvoice (const ERacunData& data) override
    {
        eInvoices.push_back (data);
        if (failEInvoice)
            throw myexceptions::myException ("Cannot create ESlog!");
    }

    bool periodOpen = true, failBuild = false, failConfirm = false, failEInvoice = false;
    juce::StringArray openAsked, statusAtBuild, statusesAtConfirm;
    std::vector<FursInvoiceData> built;
    std::vector<ERacunData> eInvoices;
    std::vector<EInvoiceNeeds> eInvoiceChecks;
    juce::String eInvoiceRefusal;   // what the e-invoice check answers, in the fiscal layer's parts
};

// Parties: a home buyer, an EU VAT payer.
constexpr int kBuyer = 40, kEuSupplier = 41;
constexpr int kGeneral = 7, kReduced = 3, kFlat = 4;

/** Stored document `id` as its window holds it (stamps included), not marked fiscal, and its item
    list's query object. */
inline IssueRequest storedRequest (int id, SQLtoXml& list)
{
    SQLtoXml q;
    IssueRequest r;
    if (auto tree = q.sqlFetch (racunRecordSelectWithStamp ("r.id=" + juce::String (id))))
        if (auto* row = tree->getChildByName ("DATA")->getFirstChildElement())
            r.record = RacunRecord::fromRow (*row);
    r.label = r.record.oznaka;
    r.reference = r.record.sklic;
    list.sqlQuery (documentItemQuery() + juce::String (id));
    return r;
}

class IssuingFixture : public InvoiceFixture
{
protected:
    void SetUp() override
    {
        exec ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'P1')");
        exec ("INSERT INTO blagajna(id,oznaka) VALUES (1,'B2')");
        exec ("INSERT INTO stranka(id,ime,drzava,rokplacila,popust,tipdavka,tipstranke,active) VALUES"
              " (40,'Doma d.o.o.',185,30,0,1,8,1), (41,'Wien GmbH',40,15,0,1,8,1)");
        exec ("INSERT INTO skladisce(id,ime) VALUES (1,'Skladisce')");
        exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (12,'Zaboj',2,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,20,1)");
        auto& user = db.settings().user();
        user.setValue ("oznakapp.id", 1);
        user.setValue ("oznakapp", "P1");
        user.setValue ("blagajnaid", 1);
        user.setValue ("blagajna", "B2");
        user.setValue ("uporabnik:tax", "87654321");   // the issuer a verified document names
        company.id = 1;
        company.tipdavka = true;
        company.davcna = "SI12345678";
        setPodjetjeRecord (&company);
    }
    void TearDown() override { setPodjetjeRecord (nullptr); }

    /** A stored new document of kind `tip` (number `zaporedna`, payment method `nacin`). */
    void storeDraft (int id, int tip, int nacin, int zaporedna, const juce::String& extraCols = {}, const juce::String& extraVals = {})
    {
        exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute,datumprejeto,"
              "kupecracun,kupecdostava,nacinplacila,metoda,popust" + extraCols + ") VALUES (" + juce::String (id) + "," + juce::String (tip)
              + ",2024," + juce::String (zaporedna) + ",1,1,10,'P1-B2-" + juce::String (zaporedna)
              + "','2024-03-01 10:00:00','2024-03-02 10:00:00','2024-03-31 10:00:00','2024-03-03 10:00:00',40,40,"
              + juce::String (nacin) + ",1,0" + extraVals + ")");
    }
    /** A free line (no stock). */
    void storeLine (int racunId, const char* kolicina, const char* cena, int ddv = kGeneral)
    {
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
              + juce::String (racunId) + ",5,1,0,'S','Storitev'," + kolicina + ",'kos'," + cena + ",0," + juce::String (ddv) + ")");
    }
    /** A goods line on storage entry 1. */
    void storeGoods (int racunId, const char* kolicina)
    {
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
              + juce::String (racunId) + ",2,12,1,'Z','Zaboj'," + kolicina + ",'kos',5,0," + juce::String (kGeneral) + ")");
    }

    /** The document as its window would hold it and its item list's query object. */
    IssueRequest requestFor (int id, SQLtoXml& list)
    {
        auto r = storedRequest (id, list);
        r.fiscal = r.record.nacinplacilafurs && company.tipdavka;
        return r;
    }

    /** Issues document `id` as stored; `adjust` changes the request first. */
    IssueOutcome issue (int id, const std::function<void (IssueRequest&)>& adjust = {})
    {
        SQLtoXml list;
        auto r = requestFor (id, list);
        if (adjust)
            adjust (r);
        return issueDocument (r, list);
    }

    juce::String value (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }
    juce::StringArray tables() const
    {
        return vtest::dumpTables (db.file(), { "racun", "postavka", "hramba", "prenos", "glavna", "fuinvoice" });
    }

    StrankaRecord company;
    ScriptedFiscal fiscal;
};
} // namespace invtest
