/*
 * Lets the user add, change and remove wines in the loaded XML list through a form in a child
 * window, one child at a time. Insert and edit open the form with a litre limit; the child's
 * change message then comes to changeListenerCallback, which files a new row, redraws and passes
 * the message on to the editor. Rows that are deleted or not new wines are refused for editing and
 * removal. The calculations run on the same XML rows, so each update is followed by a redraw.
 */
#include "warehouse/gui/PregledBazeOEA.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "operations/gui/VnosZalogXml.h"

#include <memory>

using vindoro::Litres;

OdprtoEditArtikel::PregledBazeOEA::PregledBazeOEA (OdprtoEditArtikel& owner) : editor (owner) {}

OdprtoEditArtikel::PregledBazeOEA::~PregledBazeOEA() = default;

Litres OdprtoEditArtikel::PregledBazeOEA::freeSpace()
{
    // Capacity less stock less the editor's litres: a vessel of 1000 holding 600, with 150 being
    // taken in, leaves 250.
    const auto vessel = getPosoda (1);
    return vessel.volumen - vessel.zaloga - editor.getLitres();
}

void OdprtoEditArtikel::PregledBazeOEA::warn (const char* key)
{
    showMessageOK (vindoro::kIconInformation, TRANS ("Opozorilo"), TRANS (key), this);
}

void OdprtoEditArtikel::PregledBazeOEA::refreshTable()
{
    updateTableContent();
    repaint();
}

bool OdprtoEditArtikel::PregledBazeOEA::insertAction()
{
    vindoro::vlog ("PregledBazeOEA::insertAction", "----------------------------------------DODAJ NOVO VINO----------------------------");
    if (currentChild != nullptr)
        return true;
    // The button list has to be ready before the window is launched. The code behind Save tells
    // the callback later whether the form added a row (ok) or changed one (edit).
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::ok);
    const auto free = freeSpace();
    if (free <= Litres())
    {
        warn ("ni vec prostora v cisterni");
        return true;
    }
    auto* form = new VnosZalogXml();
    form->setMaxVolume (free);
    currentChild = VindorWindow::launchNormal (TRANS ("VnosZalog"), form, this, this);
    return true;
}

bool OdprtoEditArtikel::PregledBazeOEA::editAction()
{
    if (currentChild != nullptr)
        return true;
    auto* row = getSelectedRow();
    if (row == nullptr)
    {
        warn ("ni izbranega vina");
        return true;
    }
    if (OdprtoKompozicija::isDeleted (*row) || ! OdprtoKompozicija::isNewWine (*row))
    {
        warn ("samo dodane se spreminja");
        return true;
    }
    // The previous value is copied before the form gets hold of the row.
    row->setAttribute ("volumen_orig_old", row->getStringAttribute ("volumen_orig"));
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::edit);
    auto* form = new VnosZalogXml (row);
    // The row's present litres are added to the limit because the edit replaces them: with 250
    // free and a row of 100, up to 350 may be entered.
    form->setMaxVolume (freeSpace() + OdprtoKompozicija::litresOf (*row, "volumen"));
    currentChild = VindorWindow::launchNormal (TRANS ("VnosZalog"), form, this, this);
    return true;
}

bool OdprtoEditArtikel::PregledBazeOEA::deleteAction()
{
    auto* row = getSelectedRow();
    if (row == nullptr)
    {
        warn ("ni izbranega vina");
        return true;
    }
    if (OdprtoKompozicija::isDeleted (*row) || ! OdprtoKompozicija::isNewWine (*row))
    {
        warn ("samo dodane se spreminja");
        return true;
    }
    const bool removed = deleteSelectedRows ("sorta");
    // If nothing was removed, the figures and currentRow stay as they are.
    if (removed)
    {
        updateRazmerje();
        currentRow = row;
    }
    return removed;
}

void OdprtoEditArtikel::PregledBazeOEA::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = currentChild.get();
    if (child == nullptr || source != dynamic_cast<juce::ChangeBroadcaster*> (child))
        return;
    const int answer = child->getExitValue();
    auto* form = dynamic_cast<VnosZalogXml*> (child->getAction());
    if (form != nullptr && (answer == ButtonCode::ok || answer == ButtonCode::edit))
    {
        auto* row = form->takeXml();
        // An edited row already sits in the list, so just the ok answer adds one.
        if (answer == ButtonCode::ok && row != nullptr)
        {
            // A new row is the list's to keep; without a list (the vessel's wines could not be
            // read) it has nowhere to go and is let go here.
            std::unique_ptr<juce::XmlElement> fresh (row);
            if (getData() != nullptr)
            {
                // After release() the list owns the element and `row` still points to it.
                getData()->addChildElement (fresh.release());
                SQLtoXml::setInserted (row);
                ++numRows;
                invalidateRowIndex();
            }
            else
                row = nullptr;
        }
        // Set before the editor is told, so getCurrentRow() already gives the answered row while
        // it handles the message; null if a new row found no list.
        currentRow = row;
        refreshTable();
        editor.changeListenerCallback (source);
    }
    // Cleared on every answer, cancel included, or the next insert or edit would find a child
    // still open and do nothing.
    currentChild = nullptr;
}

void OdprtoEditArtikel::PregledBazeOEA::updateRazmerje()
{
    if (getData() != nullptr)
        OdprtoKompozicija::updateRazmerje (*getData());
    refreshTable();
}

Litres OdprtoEditArtikel::PregledBazeOEA::updateVolumen()
{
    if (getData() == nullptr)
        return {};
    const auto total = OdprtoKompozicija::updateVolumen (*getData());
    refreshTable();
    return total;
}

Litres OdprtoEditArtikel::PregledBazeOEA::updateDodano (Litres requested)
{
    // Without a list nothing can be shared out, so the requested litres come back unchanged.
    if (getData() == nullptr)
        return requested;
    const auto total = OdprtoKompozicija::updateDodano (*getData(), requested);
    refreshTable();
    return total;
}

std::vector<OdprtoKompozicija::Part> OdprtoEditArtikel::PregledBazeOEA::compositionParts()
{
    return getData() != nullptr ? OdprtoKompozicija::parts (*getData()) : std::vector<OdprtoKompozicija::Part>();
}
