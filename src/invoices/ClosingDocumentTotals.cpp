/*
 * Recomputes the totals of a list of invoices from their stored rows and registers that function
 * with the cash report. One query loads the heads, a second attaches the lines to them, and
 * RacunTotals then works out each document.
 */
#include "invoices/ClosingDocumentTotals.h"

#include "db/SqlitetoXml.h"
#include "fiscal/CashReportQuery.h"
#include "invoices/StoredDocumentTotals.h"

namespace
{
// Ids without a stored head or without lines are absent from the result, so the receiver must look
// them up rather than expect an entry per id. An empty list produces "IN ()", which SQLite accepts
// and which matches nothing.
std::map<int, cashreport::DocumentTotal> totalsOf (SqlitetoXml& db, const juce::Array<int>& ids)
{
    juce::StringArray list;
    for (int id : ids)
        list.add (juce::String (id));
    const auto in = list.joinIntoString (",");

    struct Head
    {
        vindoro::Percent popust;
        int metoda = 0;
        std::vector<vindoro::RacunTotals::Line> lines;
    };
    std::map<int, Head> heads;
    if (auto tree = db.sqlFetch ("SELECT id,popust,metoda FROM racun WHERE id IN (" + in + ")"))
        if (auto* data = tree->getChildByName ("DATA"))
            for (auto* row : data->getChildIterator())
                heads[row->getIntAttribute ("id")] = { vindoro::Percent::fromColumn (*row, "popust"),
                                                       vindoro::RacunTotals::methodOf (row->getStringAttribute ("metoda")), {} };

    // The left join keeps lines whose tax row does not exist; an inner join would drop them and
    // lower the total.
    if (auto tree = db.sqlFetch ("SELECT p.racun AS racun,p.id AS id,p.kolicina AS kolicina,p.cena AS cena,p.popust AS popust,"
                                 "d.id AS ddvid,d.stopnja AS stopnja,d.tip AS tip FROM postavka AS p LEFT JOIN ddv AS d ON d.id=p.ddv "
                                 "WHERE p.racun IN (" + in + ") ORDER BY p.racun,p.id"))
        if (auto* data = tree->getChildByName ("DATA"))
            for (auto* row : data->getChildIterator())
                if (auto head = heads.find (row->getIntAttribute ("racun")); head != heads.end())
                {
                    auto line = vindoro::storedLine (*row);
                    line.racun = row->getStringAttribute ("racun");
                    head->second.lines.push_back (line);
                }

    std::map<int, cashreport::DocumentTotal> out;
    for (auto& [id, head] : heads)
    {
        if (head.lines.empty())
            continue;
        // The head's discount goes in separately from the discounts read with the lines, so both
        // reach the computation.
        const auto totals = vindoro::RacunTotals::computeUnlogged (head.lines, head.popust, head.metoda);
        out[id] = { totals.vsotaPopust, totals.ddvPopust, vindoro::finalAmount (totals) };
    }
    return out;
}
} // namespace

void registerClosingDocumentTotals()
{
    cashreport::setDocumentTotalsSource (totalsOf);
}
