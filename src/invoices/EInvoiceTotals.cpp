#include "invoices/EInvoiceTotals.h"

#include "db/SqlitetoXml.h"
#include "fiscal/ESlogAmounts.h"
#include "invoices/StoredDocumentTotals.h"

void registerEInvoiceTotals()
{
    eslog::setTaxCategorySource ([] (int racunId)
    {
        SqlitetoXml db;
        std::vector<eslog::TaxCategory> out;
        for (const auto& rate : vindoro::storedRacunTotals (db, racunId).rates)
            out.push_back ({ rate.stopnja, rate.ddvTip, rate.osnova, rate.ddv });
        return out;
    });
}
