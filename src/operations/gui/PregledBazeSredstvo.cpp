/*
 * Supplies the agent-specific parts of a generic register browser: the query for a kind mask, the
 * columns, the dialogs with their titles and buttons, and the id to hand back after saving. The
 * mask both selects the listed agents and goes to each dialog that is opened. The base class
 * drives the flow through the overridden hooks.
 */
#include "operations/gui/PregledBazeSredstvo.h"
#include "core/Log.h"
#include "operations/gui/AddSredstvo.h"
#include "operations/gui/EditSredstvo.h"

namespace
{
// The 1-based position of oznaka in the query's result; it must follow any change of the select
// list.
constexpr int kOznakaColumn = 2;
}

const TableColumnSpec& PregledBazeSredstvo::columnSpec()
{
    static const TableColumnSpec spec ("sredstvo_", { { "oznaka", CellType::text, 10 }, { "opis", CellType::text, 20 } },
                                       { "id", "tip", "active" });
    return spec;
}

PregledBazeSredstvo::PregledBazeSredstvo (int mask, bool canEdit)
    : RegisterBrowser (sredstvoSelectSql (mask), canEdit, columnSpec(),
                       { .nameColumn = "oznaka",
                         .sortColumn = kOznakaColumn,
                         .noRowText = TRANS ("ni izbrane sredstvo"),
                         .editNeedsRow = true,
                         // A browser opened from a picker hands a new agent straight back as the choice.
                         .afterSave = AfterSave::pickWhenListed,
                         .logName = "PregledBazeSredstvo" }),
      kindMask (mask)
{
    for (int i = 0; auto* row = rowAt (i); ++i)
        vindoro::vlog ("PregledBazeSredstvo", "id:" + juce::String (row->getIntAttribute ("id")) + " oznaka:");
}

PregledBazeSredstvo::~PregledBazeSredstvo() = default;

SredstvoRecord PregledBazeSredstvo::interpretXml (const juce::XmlElement* row)
{
    return interpretSredstvoXml (row);
}

void PregledBazeSredstvo::updateTableContent()
{
    vindoro::vlog ("PregledBazeSredstvo::updateTableContent", "updating table content");
    getTable().updateContent();
    repaint();
}

void PregledBazeSredstvo::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    // Calls PregledBaze directly, passing over RegisterBrowser, so that its handling of clicks
    // does not apply here.
    PregledBaze::cellClicked (row, columnId, event);
}

VindorWindowAction* PregledBazeSredstvo::makeEditor (bool insert)
{
    // A new agent starts from the selected one's label and description.
    if (insert)
        return new AddSredstvo (getSelectedRow(), kindMask);
    return new EditSredstvo (getSelectedRow(), kindMask);
}

juce::String PregledBazeSredstvo::editorTitle (bool insert) const
{
    return insert ? TRANS ("Dodaj Sredstvo") : TRANS ("Uredi Sredstvo");
}

StandardButtons::Set PregledBazeSredstvo::editorButtons (bool insert) const
{
    // Both dialogs confirm with the same ok code; the caption alone tells adding from saving.
    return { { "Cancel", ButtonCode::cancel }, { insert ? "Insert" : "Save", ButtonCode::ok } };
}

int PregledBazeSredstvo::storedId (VindorWindowAction& editor)
{
    // EditSredstvo derives from AddSredstvo, so it has to be tested first: the cast below would
    // succeed for it too and report an edited agent as newly added. 0 means there is no new agent
    // to pick.
    if (dynamic_cast<EditSredstvo*> (&editor) != nullptr)
        return 0;
    auto* dialog = dynamic_cast<AddSredstvo*> (&editor);
    return dialog != nullptr ? dialog->getSredstvo (1).id : 0;
}
