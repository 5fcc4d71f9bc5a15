#include "reports/gui/InvoiceExportReport.h"

#include "db/SqlitetoXml.h"
#include "partners/OwnCompany.h"
#include "reports/TaxFileQueries.h"

namespace
{
// Column 2 is the date of the document's journal entry.
constexpr int kDateColumn = 2;
} // namespace

juce::String withOwnTaxNumber (const juce::String& query)
{
    return vindoro::taxfiles::withCompanyTaxNumber (query, getPodjetje().davcna);
}

InvoiceExportReport::InvoiceExportReport (const juce::String& query, const TableColumnSpec& spec, Member m,
                                          const juce::String& name, juce::String o)
    : TaxExportReport (query, spec, spec, std::move (m)), order (std::move (o))
{
    setName (name);
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix (name);
    settings.setValue ("fontsizetable", 8);
    settings.setValue ("headerlines", 2);
    settings.setValue ("papersize", 1);
    auto& header = getTable().getHeader();
    header.setStretchToFitActive (false);
    header.setSortColumnId (kDateColumn, true);
}

void InvoiceExportReport::setStartDate (const juce::String& text)
{
    // From the first moment of the period: a document dated at midnight of the first day is in it.
    addCondition ("r.datum>='" + SqlitetoXml::sqlEscapeQuotes (text) + "'");
    startDate = text;
}

void InvoiceExportReport::setEndDate (const juce::String& text)
{
    addCondition ("r.datum<'" + SqlitetoXml::sqlEscapeQuotes (text) + "'");
    endDate = text;
}

juce::String InvoiceExportReport::getPogoj()
{
    vindoro::taxfiles::addInvoiceConditions (*this);
    return PorociloPogoj::getPogoj() + order;
}

void InvoiceExportReport::reloadData()
{
    TaxExportReport::reloadData();
    auto& header = getTable().getHeader();
    sortOrderChanged (header.getSortColumnId(), header.isSortedForwards());
    updateTableContent();
}

juce::String InvoiceExportReport::queryText()
{
    // Read at each load: a changed tax number of the own company shows at the next one.
    return withOwnTaxNumber (baseQuery);
}

juce::String InvoiceExportReport::periodTitle() const
{
    return TRANS (getMember().titleKey) + TRANS ("Porocilo_od") + vindoro::taxexport::periodDate (startDate, false)
         + TRANS ("Porocilo_do") + vindoro::taxexport::periodDate (endDate, true);
}

vindoro::taxexport::Table InvoiceExportReport::exportTable()
{
    // The window's rows are the file: after a load that could not read their amounts there are none to hand in.
    if (loadError.isNotEmpty())
    {
        vindoro::taxexport::Table failed;
        failed.error = loadError;
        return failed;
    }
    std::vector<vindoro::taxexport::Column> fields;
    juce::StringArray titles;
    auto& header = getTable().getHeader();
    const auto& spec = getColumnSpec();
    if (const auto* columns = getColumns())
        for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        {
            const int id = column->getIntAttribute ("columnId", 0);
            if (header.getIndexOfColumnId (id, false) < 0 || ! header.isColumnVisible (id))
                continue;
            const auto name = column->getStringAttribute ("name");
            const int index = spec.indexOfColumn (name);
            fields.push_back ({ index >= 0 ? name : juce::String(), index >= 0 ? spec.typeAt (index) : 0 });
            titles.add (spec.titleFor (name));
        }
    return vindoro::taxexport::tableOf (getData(), fields, titles);
}
