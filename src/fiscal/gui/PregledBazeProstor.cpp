#include "fiscal/gui/PregledBazeProstor.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "fiscal/PremiseRegister.h"
#include "fiscal/gui/AddProstor.h"
#include "fiscal/gui/SettingToSet.h"
#include "frame/MessageBoxes.h"

namespace
{
const char* const kLog = "PregledBazeProstor";

juce::String shown (const juce::String& key) { return myexceptions::myException::translateMessage (key).trim(); }
} // namespace

PregledBazeProstor::PregledBazeProstor (bool canEdit)
    : RegisterBrowser (premises::kBrowserQuery, canEdit, columnSpec(),
                       { .nameColumn = "oznakapp",
                         .sortColumn = 1,
                         .afterSave = AfterSave::pickWhenListed,
                         .logName = kLog })
{
    addTable ("fubprem");
    showColumnsWhole();
}

PregledBazeProstor::~PregledBazeProstor() = default;

void PregledBazeProstor::showColumnsWhole()
{
    // Fourteen columns, most of them short values under longer names: each column as wide as its
    // values or its name, and the window asks for them all side by side (within the screen; a
    // narrower window shrinks them, and their texts end in "…").
    auto& table = getTable();
    auto& header = table.getHeader();
    header.setStretchToFitActive (false);
    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        const int id = header.getColumnIdOfIndex (i, true);
        header.setColumnWidth (id, juce::jmax (getColumnAutoSizeWidth (id), table.widthForName (id)));
    }
    const int whole = header.getTotalWidth() + table.getViewport()->getScrollBarThickness() + 2 * table.getOutlineThickness();
    header.setStretchToFitActive (true);
    setSize (whole, getHeight());
}

const TableColumnSpec& PregledBazeProstor::columnSpec()
{
    static const TableColumnSpec spec ("prostor_",
                                       { { "oznakapp", CellType::textCentred, 10 },
                                         { "status", CellType::yesNo, 4 },
                                         { "kataster", CellType::textCentred, 6 },
                                         { "stavba", CellType::textCentred, 5 },
                                         { "delstavbe", CellType::textCentred, 5 },
                                         { "ulica", CellType::textCentred, 8 },
                                         { "hisna", CellType::textCentred, 5 },
                                         { "hisnadodatno", CellType::textCentred, 5 },
                                         { "obcina", CellType::textCentred, 8 },
                                         { "mesto", CellType::textCentred, 8 },
                                         { "postna", CellType::textCentred, 5 },
                                         { "veljava", CellType::date, 11 },
                                         { "opombe", CellType::text, 20 },
                                         { "prijava", CellType::yesNo, 4 } },
                                       { "id", "taxnumber", "tip", "mesid", "active" });
    return spec;
}

bool PregledBazeProstor::insertAction()
{
    // The new premise's form offers the selected one's data; asked before the form, the question
    // would take the first letter of what the person types at once as its answer.
    copyFrom = getSelectedRow();
    const bool opened = RegisterBrowser::insertAction();
    copyFrom = nullptr;
    return opened;
}

bool PregledBazeProstor::editAction()
{
    auto* row = getSelectedRow();
    if (row == nullptr)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Uredi prostor"), TRANS ("prostor ni izbran"), this);
        return true;
    }
    if (row->getIntAttribute ("status", 0) >= 1)
    {
        // A registered premise is closed first, then edited.
        showMessageOK (vindoro::kIconInformation, TRANS ("Uredi prostor"), TRANS ("prostor ni odjavljen"), this);
        return true;
    }
    return RegisterBrowser::editAction();
}

bool PregledBazeProstor::deleteAction()
{
    doneFlag = false;
    auto* row = getSelectedRow();
    if (row == nullptr)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Zbrisi prostor"), TRANS ("prostor ni izbran delete"), this);
        return true;
    }
    std::vector<juce::XmlElement*> chosen;
    const auto selection = getTable().getSelectedRows();
    for (int i = 0; i < selection.size(); ++i)
        if (auto* r = rowAt (selection[i]))
            chosen.push_back (r);
    if (std::find (chosen.begin(), chosen.end(), row) == chosen.end())
        chosen.push_back (row);
    const auto registered = std::count_if (chosen.begin(), chosen.end(),
                                           [] (auto* r) { return r->getIntAttribute ("status", 0) > 0; });
    if (chosen.size() > 1 && registered > 0)
    {
        // Registered premises are closed one at a time before anything is switched off.
        showMessageOK (vindoro::kIconInformation, TRANS ("Zbrisi prostor"), TRANS ("prostor ni odjavljen"), this);
        return true;
    }
    const auto name = row->getStringAttribute ("oznakapp");
    if (registered > 0)
    {
        // A setting the closing cannot be signed or proven without is said first, with where it is
        // set: asked to close first, the person would answer for a closing that cannot be sent.
        if (const auto missing = premises::closingSettingGap(); missing.any())
        {
            sayMissingSetting (missing);
            return true;
        }
        if (askYesNoCancel (vindoro::kIconQuestion, TRANS ("Zbrisi prostor"), TRANS ("Odjavi prostor?") + name, this) != 1)
            return true;
        vindoro::vlog ("PregledBazeProstor::deleteAction", "izbrani prostor " + name + " se bo odjavil");
        const int closed = odjaviProstor();
        if (closed == kSettingMissingResult || closed == premises::kClosedWithWarning)
            return true;
        if (closed != 0)
        {
            setErrorMessage (TRANS ("prostor odjava action failed"));
            return false;
        }
        return true;
    }
    if (! deleteSelectedRows ("oznakapp"))
    {
        setErrorMessage (TRANS ("prostor delete action failed"));
        return false;
    }
    std::vector<int> ids;
    for (int i = 0; auto* r = rowAt (i); ++i)
        if (SQLtoXml::isDeleted (r))
            ids.push_back (r->getIntAttribute ("id"));
    juce::String error;
    if (! premises::deactivate (ids, error))
    {
        unmarkDeletedRows (shown (error), "PregledBazeProstor::deleteAction");
        setErrorMessage (shown (error));
        return false;
    }
    reloadData();
    repaint();
    return true;
}

int PregledBazeProstor::odjaviProstor()
{
    auto* row = getSelectedRow();
    if (row == nullptr || ! row->hasAttribute ("id"))
        return -2;
    juce::String error;
    vindoro::fiscal::SigningGap missing;
    const int result = premises::close (row->getIntAttribute ("id"), error, &missing);
    if (missing.any())
    {
        // Nothing was sent and the premise stays registered: the setting is made elsewhere.
        sayMissingSetting (missing);
        return kSettingMissingResult;
    }
    if (result == premises::kClosedWithWarning)
    {
        // Stored closed, as the service holds it: the list shows it so, and what could not be
        // proven or kept is told beside it.
        reloadData();
        repaint();
        showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), shown (error), this);
        return result;
    }
    if (result != 0 && error.isNotEmpty())
        setErrorMessage (shown (error));
    return result;
}

void PregledBazeProstor::sayMissingSetting (const vindoro::fiscal::SigningGap& missing)
{
    showMessageOK (vindoro::kIconWarning, TRANS ("Zbrisi prostor"), settingToSetText (missing, "signing_stops_premise_closing"), this);
}

VindorWindowAction* PregledBazeProstor::makeEditor (bool insert)
{
    if (insert)
    {
        auto* editor = new AddProstor (copyFrom, true);
        copyFrom = nullptr;
        return editor;
    }
    auto* row = getSelectedRow();
    return row != nullptr ? new AddProstor (row, false) : nullptr;
}

juce::String PregledBazeProstor::editorTitle (bool insert) const
{
    return insert ? TRANS ("Dodaj prostor") : TRANS ("Uredi prostor");
}

StandardButtons::Set PregledBazeProstor::editorButtons (bool) const
{
    return { { "Cancel", ButtonCode::cancel }, { "Ok", ButtonCode::ok } };
}

int PregledBazeProstor::storedId (VindorWindowAction& editor)
{
    auto* premise = dynamic_cast<AddProstor*> (&editor);
    return premise != nullptr ? premise->getStoredId() : 0;
}
