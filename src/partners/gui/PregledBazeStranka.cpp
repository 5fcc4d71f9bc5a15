/*
 * Supplies the party-specific parts of the generic register browser: query and columns go to the
 * base constructor, while the overrides provide the editor, its window texts and a check before
 * deleting. The editor comes from a maker function shared by all instances, so this code names no
 * concrete editor class.
 */
#include "partners/gui/PregledBazeStranka.h"
#include "core/Log.h"
#include "frame/VindorWindow.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/PartnerColumnSpecs.h"
#include "partners/gui/StrankaEditorContent.h"

namespace
{
// Column ids are the 1-based positions of the party query's result columns.
constexpr int kImeColumn = 2;
// The ids follow the query's column order, so adding or moving a column in the select changes what
// this list hides. Column 22 is not in it.
constexpr int kColumnsShownOnlyOnRequest[] = { 3, 13, 14, 15, 16, 17, 19, 18, 20, 21, 23, 24, 25, 26 };

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("PregledBazeStranka::") + method, message);
}
} // namespace

PregledBazeStranka::EditorMaker PregledBazeStranka::editorMaker;

// The mask is appended to the SQL as decimal text, so strankaSelectSql must end where a number is
// expected: kinds 5 makes the query end in "5".
PregledBazeStranka::PregledBazeStranka (int kinds, bool canEdit)
    : RegisterBrowser (strankaSelectSql + juce::String (kinds), canEdit, strankaColumns(),
                       { .nameColumn = "ime",
                         .sortColumn = kImeColumn,
                         .hiddenColumns = { std::begin (kColumnsShownOnlyOnRequest), std::end (kColumnsShownOnlyOnRequest) },
                         .noRowText = TRANS ("ni izbrane stranke"),
                         .editNeedsRow = true,
                         .logName = "PregledBazeStranka" }),
      mask (kinds)
{
    searchColumn = "ime";
}

PregledBazeStranka::~PregledBazeStranka() = default;

StrankaRecord PregledBazeStranka::interpretXml (const juce::XmlElement* row)
{
    return interpretStrankaXml (row);
}

StrankaRecord PregledBazeStranka::getStrankaDetails (SQLtoXml* query, int id)
{
    return ::getStrankaDetails (query, id);
}

void PregledBazeStranka::updateTableContent()
{
    log ("updateTableContent", "updating table content");
    getTable().updateContent();
    repaint();
}

VindorWindowAction* PregledBazeStranka::makeEditor (bool insert)
{
    return editorMaker ? editorMaker (*this, getSelectedRow(), insert) : nullptr;
}

juce::String PregledBazeStranka::editorTitle (bool insert) const
{
    return TRANS (insert ? "Dodaj Stranko" : "Uredi Stranko");
}

StandardButtons::Set PregledBazeStranka::editorButtons (bool) const
{
    return { { "Cancel", ButtonCode::cancel }, { "Ajpes", ButtonCode::businessRegister }, { "Save", ButtonCode::ok } };
}

// The cast crosses from one base of the editor object to another, so it succeeds only for content
// that implements both; anything else gives 0.
int PregledBazeStranka::storedId (VindorWindowAction& editor)
{
    auto* partyEditor = dynamic_cast<StrankaEditorContent*> (&editor);
    return partyEditor != nullptr ? partyEditor->getStranka().id : 0;
}

bool PregledBazeStranka::deleteAction()
{
    doneFlag = false;
    // Every row of the selection is checked: the user or the company among others is still refused.
    const auto selected = getTable().getSelectedRows();
    // The check finishes before the base class is called, so a mixed selection deletes nothing,
    // not even its unprotected rows. Selected indexes without a row are skipped.
    for (int i = 0; i < selected.size(); ++i)
        if (auto* row = rowAt (selected[i]); row != nullptr && isProtectedStranka (row->getIntAttribute ("id")))
        {
            setErrorMessage (TRANS ("ne mores izbrisat firme"));
            return false;
        }
    return RegisterBrowser::deleteAction();
}
