/*
 * Supplies what the shared register browser needs to list and edit cash registers: the query for a
 * premise, the columns, the editor with its title, and the id of the register an editor has
 * stored. The browsing itself is left to the base class, which is set up through the options in
 * the constructor.
 */
#include "fiscal/gui/PregledBazeBlagajna.h"

#include "fiscal/PremiseRegister.h"
#include "fiscal/gui/AddBlagajna.h"

PregledBazeBlagajna::PregledBazeBlagajna (bool canEdit, juce::Component* openerComponent, int premiseId)
    : RegisterBrowser (premises::registersQuery (premiseId), canEdit, columnSpec(),
                       { .nameColumn = "oznaka",
                         .sortColumn = 1,
                         .noRowText = TRANS ("blagajna ni izbrana"),
                         .editNeedsRow = true,
                         .afterSave = AfterSave::pickWhenListed,
                         .logName = "PregledBazeBlagajna" }),
      opener (openerComponent)
{
    addTable ("blagajna");
}

PregledBazeBlagajna::~PregledBazeBlagajna() = default;

// Static, because the constructor hands it to the base before this object exists. The
// specification is built at the first call and shared by later browsers.
const TableColumnSpec& PregledBazeBlagajna::columnSpec()
{
    static const TableColumnSpec spec ("blagajna_",
                                       { { "oznaka", CellType::textCentred, 8 },
                                         { "opis", CellType::text, 20 },
                                         { "oznakapp", CellType::textCentred, 15 } },
                                       { "id", "prostor", "active" });
    return spec;
}

VindorWindowAction* PregledBazeBlagajna::makeEditor (bool insert)
{
    // Insert with a selected row copies it into a new register.
    return new AddBlagajna (getSelectedRow(), opener, insert);
}

juce::String PregledBazeBlagajna::editorTitle (bool insert) const
{
    return insert ? TRANS ("Dodaj blagajna") : TRANS ("Uredi blagajna");
}

// Gives 0 when the editor is not an AddBlagajna, so the cast result is tested before it is used.
int PregledBazeBlagajna::storedId (VindorWindowAction& editor)
{
    auto* register_ = dynamic_cast<AddBlagajna*> (&editor);
    return register_ != nullptr ? register_->getRegisterId() : 0;
}
