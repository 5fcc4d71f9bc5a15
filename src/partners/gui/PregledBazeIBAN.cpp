/*
 * Lists one holder's bank accounts, mixing stored rows from the database with accounts that exist
 * only in the open party form. An id above 0 marks a stored account, and that test decides the
 * path: stored ones follow RegisterBrowser's save and IbanStore's deactivation, while unsaved ones
 * are only appended to or dropped from the row tree. Accounts are turned into rows and back by
 * IbanStore.
 */
#include "partners/gui/PregledBazeIBAN.h"

#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/KWindow.h"
#include "partners/IbanStore.h"
#include "partners/gui/IBANEditor.h"
#include "partners/gui/PartnerColumnSpecs.h"

namespace
{
constexpr int kNosilecColumn = 1;
constexpr int kIbanColumn = 2;
} // namespace

PregledBazeIBAN::Listener::Listener() : slots (1) {}

PregledBazeIBAN::Listener::~Listener() = default;

void PregledBazeIBAN::Listener::setIDN (IbanRecord account, int slot)
{
    if (slot <= 0 || slot > (int) slots.size())
    {
        vindoro::vlog ("PregledBazeIBAN::Listener::setIDN", "ERROR idn is wrong");
        return;
    }
    slots[(size_t) slot - 1] = std::move (account);
}

IbanRecord PregledBazeIBAN::Listener::getIban (int slot) const
{
    return slot > 0 && slot <= (int) slots.size() ? slots[(size_t) slot - 1] : IbanRecord();
}

// The base is built before holder, so owner.id is read before owner is moved from. For id 12 the
// query ends in "iban.stranka=12".
PregledBazeIBAN::PregledBazeIBAN (StrankaRecord owner, bool canEdit)
    : RegisterBrowser (ibanSelectSql + juce::String (" AND iban.stranka=") + juce::String (owner.id), canEdit, ibanColumns(),
                       { .nameColumn = "iban",
                         .sortColumn = kIbanColumn,
                         .hiddenColumns = { kNosilecColumn },
                         // The account just saved is picked at once.
                         .afterSave = AfterSave::pickWhenListed,
                         .logName = "PregledBazeIBAN" }),
      holder (std::move (owner))
{
}

PregledBazeIBAN::~PregledBazeIBAN() = default;

IbanRecord PregledBazeIBAN::interpretXml (const juce::XmlElement* row)
{
    return IbanStore::interpretXml (row);
}

juce::XmlElement* PregledBazeIBAN::toXml (const IbanRecord& account)
{
    // Gives up ownership: the caller must delete the element or hand it to a tree, as
    // appendAccount does.
    return IbanStore::toXml (account).release();
}

void PregledBazeIBAN::appendAccount (const IbanRecord& account, bool markInserted)
{
    auto* rows = getData();
    if (rows == nullptr)
        return;
    auto* row = toXml (account);
    if (markInserted)
        SQLtoXml::setInserted (row);
    rows->addChildElement (row);
    // The tree has changed behind the table, so the result pointers and the row index are renewed
    // before the table is redrawn.
    takeResultPointers();
    invalidateRowIndex();
    updateTableContent();
}

VindorWindowAction* PregledBazeIBAN::makeEditor (bool insert)
{
    if (! insert)
        return new IBANEditor (interpretXml (getSelectedRow()), false);
    // A new account starts from the selected one, else from the holder alone.
    IbanRecord account;
    if (auto* row = getSelectedRow())
        account = interpretXml (row);
    else
        account.nosilec = holder;
    return new IBANEditor (account, true);
}

juce::String PregledBazeIBAN::editorTitle (bool insert) const
{
    return TRANS (insert ? "Dodaj IBAN" : "Uredi IBAN");
}

int PregledBazeIBAN::storedId (VindorWindowAction& editor)
{
    auto* accountEditor = dynamic_cast<IBANEditor*> (&editor);
    // 0 stands for no stored account, also when the editor is of another type.
    return accountEditor != nullptr ? accountEditor->getIban().id : 0;
}

void PregledBazeIBAN::editorAnswered (KWindow& window)
{
    auto* editor = dynamic_cast<IBANEditor*> (window.getAction());
    // Cancelled and stored accounts take the usual route. What remains is an account accepted for
    // a party without an id, which the editor checked but did not write, so no query would find
    // it.
    if (window.getExitValue() == ButtonCode::cancel || editor == nullptr || editor->getIban().id > 0)
    {
        RegisterBrowser::editorAnswered (window);
        return;
    }
    currentChild = nullptr;
    appendAccount (editor->getIban(), true);
    // The row was appended as the last child, so the last table row is selected and then reported
    // as the pick.
    getTable().selectRow (getNumRows() - 1);
    reportPick();
}

bool PregledBazeIBAN::deleteAction()
{
    juce::Array<juce::XmlElement*> rows;
    const auto selected = getTable().getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (auto* row = rowAt (selected[i]))
            rows.add (row);
    // Returns true with nothing changed when no row is selected or deleteSelectedRows answers
    // false.
    if (rows.isEmpty() || ! deleteSelectedRows ("iban"))
        return true;

    // The records are copied out now because onDeleted needs them after removeDeleted has taken
    // the rows away. Only ids above 0 go to the database: of ids 5, 0 and 8, stored gets 5 and 8.
    juce::Array<int> stored;
    std::vector<IbanRecord> accounts;
    for (auto* row : rows)
    {
        accounts.push_back (interpretXml (row));
        if (accounts.back().id > 0)
            stored.add (accounts.back().id);
    }
    juce::String error;
    if (! IbanStore::deactivate (stored, error))
    {
        // On failure the rows lose their deletion mark and stay listed, and onDeleted is not
        // called.
        unmarkDeletedRows (error, "PregledBazeIBAN::deleteAction");
        return false;
    }
    removeDeleted();
    invalidateRowIndex();
    updateTableContent();
    repaint();
    if (onDeleted)
        for (auto& account : accounts)
            onDeleted (account);
    return true;
}
