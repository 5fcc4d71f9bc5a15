#include "reports/RekapitQuery.h"

#include "db/SqlitetoXml.h"
#include "reports/VatBooks.h"

namespace rekapit
{
namespace
{
constexpr int kIssuedInvoice = 0, kIssuedCorrective = 2;
constexpr int kIssuedStatus = 30;
// Bottle, other goods, open wine, service and free item: what the statement declares as supplies.
constexpr int kSupplyItemKinds[] = { 2, 3, 4, 5, 6 };

juce::String n (int value)
{
    return juce::String (value);
}
} // namespace

const juce::String& query()
{
    static const juce::String text = []
    {
        juce::StringArray kinds;
        for (int k : kSupplyItemKinds)
            kinds.add (n (k));
        return "SELECT CASE WHEN r.tip IN (" + n (kIssuedInvoice) + "," + n (kIssuedCorrective)
               + ") THEN     r.datumopravila  ELSE     r.datumprejeto  END AS datumddv,g.dt AS datumknjizenja,r.oznaka AS dokument,"
                 "s.ime AS kupec,d.kratica || ' - ' || d.ime AS a1,s.davcna AS davcna,       "
                 "SUM(ROUND((1.0-1e-2*r.popust)*(1.0-1e-2*p.popust)*p.cena*p.kolicina *                  CASE WHEN p.tip IN ("
               + kinds.joinIntoString (",")
               + ") THEN 1.0 ELSE 0.0 END + 1e-12,2)) AS a3,0.0 AS a4,0.0 AS a5,0.0 AS a6,r.id AS "
               + juce::String (vindoro::vatbooks::kDocumentColumn) + " FROM postavka AS p "
                 "LEFT JOIN racun AS r ON p.racun=r.id LEFT JOIN glavna AS g ON g.id=r.glavna "
                 "LEFT JOIN stranka AS s ON s.id=r.kupecracun LEFT JOIN drzava AS d ON d.id=s.drzava LEFT JOIN ddv ON p.ddv=ddv.id";
    }();
    return text;
}

juce::StringArray fixedConditions()
{
    return { "d.eu=1 AND d.kratica!='SI' AND s.tipdavka", "r.status>=" + n (kIssuedStatus),
             "r.tip IN (" + n (kIssuedInvoice) + "," + n (kIssuedCorrective) + ")" };
}

namespace
{
juce::String allConditions (const juce::StringArray& conditions)
{
    auto all = conditions;
    all.addArray (fixedConditions());
    return all.joinIntoString (" AND ");
}
} // namespace

juce::String whereTail (const juce::StringArray& conditions, const juce::String& limit)
{
    // Grouped by the invoice's id as a value: grouping in the table's order would have the planner
    // walk every line of every year in line order instead of the quarter's invoices by VAT date.
    return allConditions (conditions) + " GROUP BY +r.id ORDER BY datumddv ASC" + limit;
}

bool fillValues (SqlitetoXml& query, juce::XmlElement* data, const juce::StringArray& conditions)
{
    namespace vb = vindoro::vatbooks;
    if (data == nullptr)
        return true;
    const std::vector<int> supplies (std::begin (kSupplyItemKinds), std::end (kSupplyItemKinds));
    const vb::Value value { vb::Value::net, supplies, {} };
    const auto figures = vb::compute (query, allConditions (conditions));
    if (! figures.has_value())
    {
        // A statement of supplies without their values is none: no row stays to be handed in.
        data->deleteAllChildElements();
        return false;
    }
    for (auto* row : data->getChildIterator())
        if (const auto found = figures->find (row->getIntAttribute (vb::kDocumentColumn, -1)); found != figures->end())
            row->setAttribute ("a3", found->second.amountOf (value).toSql());
    return true;
}
} // namespace rekapit
