/*
 * Connects issuing with the fiscal layer: a built message wraps an Invoice, while the period
 * check, the signing gap and the e-invoice go on to that layer's own functions. getFiscalService
 * returns the registered object when there is one, else the one program object. The registered
 * pointer is shared state and is not owned, so whoever registers an object must keep it alive
 * until it is replaced.
 */
#include "invoices/FiscalService.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "fiscal/ESlog.h"
#include "fiscal/Invoice.h"
#include "fiscal/PeriodClosing.h"
#include "fiscal/PremiseRegister.h"

namespace
{
class ProgramMessage : public FiscalMessage
{
public:
    // The message is confirmed after the issuing transaction, when the caller's query object may
    // be gone: it journals through a query object of its own on the same connection.
    ProgramMessage (const FursInvoiceData& data, SQLtoXml* db)
        : journal (ownQueryObject (db != nullptr)), invoice (data, db != nullptr ? journal.get() : nullptr)
    {
    }
    juce::String getFuID() const override { return invoice.getFuID(); }
    juce::String getZOI() const override { return invoice.getZOI(); }
    juce::String getQR() const override { return invoice.getQR(); }
    juce::String confirm (std::function<bool()> onVerified) override
    {
        // The EOR is read after sendMessage has returned; when that throws, the exception passes
        // through and no identifier is handed back.
        invoice.sendMessage (std::move (onVerified));
        return invoice.getEOR();
    }
    juce::String replyNotKept() const override { return invoice.getReplyNotKept(); }

private:
    static std::unique_ptr<SQLtoXml> ownQueryObject (bool wanted)
    {
        if (! wanted)
            return nullptr;
        auto own = std::make_unique<SQLtoXml>();
        Invoice::addTables (*own);
        return own;
    }

    // Must stay declared before invoice: members are initialised in this order and invoice is
    // given this pointer. On destruction invoice goes first, so its query object outlives it.
    std::unique_ptr<SQLtoXml> journal;
    Invoice invoice;
};

class ProgramService : public FiscalService
{
public:
    std::unique_ptr<FiscalMessage> build (const FursInvoiceData& data, SQLtoXml* db) override
    {
        return std::make_unique<ProgramMessage> (data, db);
    }
    // Constructing the object is the whole job; nothing is called on it afterwards.
    void buildEInvoice (const ERacunData& data) override { ESlog built (data); }
};

FiscalService* registered = nullptr;
} // namespace

bool FiscalService::isOpen (const RacunRecord& racun, SqlitetoXml* db) { return cashPeriodOpen (racun, db); }

vindoro::fiscal::SigningGap FiscalService::signingGap() { return vindoro::fiscal::firstSigningGapOfSettings(); }

juce::String FiscalService::unregisteredPremise (int premiseRow, SqlitetoXml* db)
{
    // Declared outside the branch because db points into it until the function returns.
    std::unique_ptr<SQLtoXml> own;
    if (db == nullptr)
    {
        own = std::make_unique<SQLtoXml>();
        db = own.get();
    }
    // The version the message is built for, as the builder reads it: the newest of the premise's label.
    const auto tree = db->sqlFetch ("SELECT p.oznakapp AS label,p.status AS status FROM fubprem AS p WHERE p.id=(SELECT MAX(w.id) "
                                    "FROM fubprem AS w WHERE w.id IN " + premises::versionsOf (juce::String (premiseRow)) + ")");
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    // A fetch that gave no tree ends here too, like a missing premise, so an empty answer alone
    // does not prove that the premise is registered.
    if (row == nullptr || row->getIntAttribute ("status") == 1)
        return {};
    return row->getStringAttribute ("label");
}

juce::String FiscalService::whyNoEInvoice (const EInvoiceNeeds& needs) { return ESlog::whyNotBuildable (needs); }

FiscalService& getFiscalService()
{
    // Constructed at the first call and kept until the program ends, so the returned reference
    // stays valid.
    static ProgramService program;
    return registered != nullptr ? *registered : program;
}

void setFiscalService (FiscalService* service) { registered = service; }

bool cashPeriodOpen (const RacunRecord& racun, SqlitetoXml* db)
{
    // Only these seven fields reach the period check; a rule there that needs another field of the
    // record must get it through here.
    closing::Document document;
    document.id = racun.id;
    document.tip = racun.tip;
    document.datum = racun.datum;
    document.datumprejeto = racun.datumprejeto;
    document.nacinplacila = racun.nacinplacila;
    document.fubprem = racun.fubprem;
    document.blagajna = racun.blagajnaid;
    return closing::isOpen (document, db);
}
