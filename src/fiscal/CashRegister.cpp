/*
 * Stores cash registers in the table blagajna and looks up whether a register and a premise have
 * rows. Saving checks the form's fields, then looks for the same label in the premise, and only
 * then writes, so a refused form changes no row. The form's id decides between insert and update.
 */
#include "fiscal/CashRegister.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"

#include <memory>

bool cashregisters::save (CashRegisterForm& form, juce::String& error)
{
    if (form.oznaka.isEmpty())
    {
        error = "blagajna_missing_oznaka";
        return false;
    }
    if (form.prostor <= 0)
    {
        error = "blagajna_missing_oznakapp";
        return false;
    }
    SQLtoXml query;
    // The form's own id is left out, so saving register 5 with its label unchanged finds no
    // duplicate. The active column is not asked, so an inactive register's label still counts.
    const auto same = query.sqlQueryInt ("SELECT id FROM blagajna WHERE oznaka='" + sqlEscape (form.oznaka) + "' AND prostor='"
                                         + juce::String (form.prostor) + "' AND id!=" + juce::String (form.id));
    if (query.ok && same > 0)
    {
        error = "podobna blagajna obstaja";
        return false;
    }
    if (form.id < 1)
    {
        const auto id = query.sqlInsert ("INSERT INTO blagajna(oznaka,active,opis,prostor) VALUES ('" + sqlEscape (form.oznaka)
                                         + "',1,'" + sqlEscape (form.opis) + "'," + juce::String (form.prostor) + ")");
        if (id <= 0)
        {
            error = "blagajna update/insert error";
            return false;
        }
        // Saving the same form again now updates this row instead of inserting a second.
        form.id = (int) id;
        return true;
    }
    // Writing active=1 makes an inactive register active again.
    if (! query.sqlQueryNA ("UPDATE blagajna SET active=1,opis='" + sqlEscape (form.opis) + "',oznaka='" + sqlEscape (form.oznaka)
                            + "',prostor='" + juce::String (form.prostor) + "' WHERE id=" + juce::String (form.id)))
    {
        error = "blagajna update/insert error";
        return false;
    }
    return true;
}

juce::String checkRegisterAndPremise (int registerId, int premiseId, SqlitetoXml* query)
{
    // Declared outside the branch so that an own connection outlives both lookups.
    std::unique_ptr<SQLtoXml> own;
    if (query == nullptr)
    {
        own = std::make_unique<SQLtoXml>();
        query = own.get();
    }
    const auto cashRegister = query->sqlQueryInt ("SELECT IFNULL(id,-1) FROM blagajna WHERE id=" + juce::String (registerId));
    const auto premise = query->sqlQueryInt ("SELECT IFNULL(id,-1) FROM fubprem WHERE id=" + juce::String (premiseId));
    if (premise <= 0)
        return "ERROR.MAIN.002";
    if (cashRegister <= 0)
        return "ERROR.MAIN.007";
    return {};
}
