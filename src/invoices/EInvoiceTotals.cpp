/*
 * Installs the callback through which the fiscal layer gets an invoice's tax categories and line
 * shares, worked out from the stored lines on a query object opened for that one call.
 */
#include "invoices/EInvoiceTotals.h"

#include "db/SqlitetoXml.h"
#include "fiscal/ESlogAmounts.h"
#include "invoices/StoredDocumentTotals.h"

void registerEInvoiceTotals()
{
    eslog::setInvoiceFiguresSource ([] (int racunId)
    {
        SqlitetoXml db;
        std::vector<int> lineIds;
        const auto totals = vindoro::storedRacunTotals (db, racunId, nullptr, &lineIds);
        eslog::InvoiceFigures out;
        for (const auto& rate : totals.rates)
            out.categories.push_back ({ rate.stopnja, rate.ddvTip, rate.osnova, rate.ddv });
        // Ids and shares are matched by index; a line without a share gets no entry in the map.
        for (size_t i = 0; i < lineIds.size() && i < totals.lineShares.size(); ++i)
            if (const auto& share = totals.lineShares[i])
                out.lines[lineIds[i]] = { share->osnova, share->ddv };
        return out;
    });
}
