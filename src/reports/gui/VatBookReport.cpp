/*
 * Ties a VAT book's rows to amounts computed apart from its query: getPogoj builds and keeps the
 * conditions, and completeRows later computes with the same ones, so it needs getPogoj to have run
 * first.
 */
#include "reports/gui/VatBookReport.h"

VatBookReport::VatBookReport (const std::vector<vindoro::vatbooks::Field>& f, const juce::String& query,
                              const TableColumnSpec& windowSpec, const TableColumnSpec& exportSpec, Member member,
                              juce::String k)
    : TaxExportReport (query, windowSpec, exportSpec, std::move (member)), fields (f), kinds (std::move (k))
{
    notWritten.add (vindoro::vatbooks::kDocumentColumn);
    // The amount columns are written by completeRows: their NULL cells need not be held first.
    nullCellsLeftOut = true;
    auto& header = getTable().getHeader();
    header.setStretchToFitActive (false);
}

juce::String VatBookReport::getPogoj()
{
    vindoro::vatbooks::addFixedConditions (*this, kinds);
    // Kept without the tail on r.id, because compute takes the bare conditions.
    lastConditions = PorociloPogoj::getPogoj();
    return lastConditions + vindoro::vatbooks::tail ("r.id");
}

bool VatBookReport::completeRows (juce::XmlElement* data)
{
    // Nothing to fill counts as success; false means the figures could not be computed, and the
    // rows stay unfilled.
    if (data == nullptr || lastConditions.isEmpty())
        return true;
    const auto figures = vindoro::vatbooks::compute (*this, lastConditions);
    if (! figures.has_value())
        return false;
    vindoro::vatbooks::fill (data, fields, *figures);
    return true;
}
