/*
 * Shows the active VAT rates as a table and opens DDVEditor on the selected one. The shared
 * register browser runs the query and draws most cells; this class supplies the column layout, the
 * editor and the drawing of the kind column, whose number is replaced by a translated name.
 */
#include "vat/gui/PregledBazeDDV.h"

#include "vat/gui/DDVEditor.h"

namespace
{
// Column ids are the 1-based positions of the query's result columns.
constexpr int kStopnjaColumn = 3;
} // namespace

// The sort column follows the order in kQuery: id is 1, opis 2 and stopnja 3. Reordering the
// query's columns means changing kStopnjaColumn too.
PregledBazeDDV::PregledBazeDDV (bool editable)
    // Highest rate first.
    : RegisterBrowser (kQuery, editable, columnSpec(),
                       { .nameColumn = "opis", .sortColumn = kStopnjaColumn, .sortForwards = false, .logName = "PregledBazeDDV" })
{
}

PregledBazeDDV::~PregledBazeDDV() = default;

const TableColumnSpec& PregledBazeDDV::columnSpec()
{
    static const TableColumnSpec spec ("ddv_",
                                       { { "opis", CellType::text, 15 },
                                         { "stopnja", CellType::number, 10 },
                                         { "tip", CellType::text, 15 } },
                                       { "id", "active" });
    return spec;
}

DDVRecord PregledBazeDDV::interpretXml (const juce::XmlElement* row)
{
    return DDVRecord::fromRow (row);
}

void PregledBazeDDV::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    if (getAttributeNameForColumnId (columnId) != "tip")
    {
        PregledBaze::paintCell (g, row, columnId, width, height, selected);
        return;
    }

    g.setColour (juce::Colours::black);
    auto font = tableFont;
    // Limits the text to 70% of the row: a 20 pixel row allows at most 14, whatever the table
    // font's height.
    font.setHeight (juce::jmin (tableFont.getHeight(), 0.7f * (float) height));
    g.setFont (font);
    if (auto* element = rowAt (row))
        g.drawText (TRANS ("ddv_tip_" + juce::String (element->getIntAttribute ("tip", 0))), 2, 0, width - 4, height,
                    juce::Justification::centredLeft, true);
    // The base class is not called for this column, so the line at the cell's right edge is drawn
    // here.
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillRect (width - 1, 0, 1, height);
}

// When editing, the record's id picks the row to update; when inserting, DDVStore replaces it with
// the new row's id.
VindorWindowAction* PregledBazeDDV::makeEditor (bool insert)
{
    // A selected rate is the pattern of a new one.
    return new DDVEditor (interpretXml (getSelectedRow()), insert);
}

juce::String PregledBazeDDV::editorTitle (bool) const
{
    return TRANS ("ddv_editaction");
}
