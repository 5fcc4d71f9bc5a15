/*
 * Runs the checks and statements for adding, renaming and removing a cellar on the caller's
 * database object. A typed name is trimmed before it is compared or stored. The three changing
 * methods return false with a text in error and a line in the log when they stop. Removal only
 * clears the active flag, so the row and its name stay in the table.
 */
#include "cellar/KletSave.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

namespace
{
juce::String nameTaken (const juce::String& name)
{
    // The second half contains ž, so it goes through fromUTF8: juce::String's plain char
    // constructor expects ASCII.
    return TRANS ("Klet z imenom ") + name + juce::translate (juce::String::fromUTF8 (" že obstaja!"));
}
} // namespace

bool KletSave::addKlet (SQLtoXml& db, const juce::String& typedName, juce::String& error)
{
    const auto name = typedName.trim();
    if (name.isEmpty())
    {
        vindoro::vlog ("KletAdd::save", "empty");
        error = TRANS ("Vnesite ime kleti!");
        return false;
    }
    // Removed cellars keep their names: a new one may not take them.
    if (db.sqlQueryInt ("SELECT id FROM klet WHERE ime = '" + sqlEscape (name) + "'") != 0)
    {
        error = nameTaken (name);
        vindoro::vlog ("KletAdd::save", error);
        return false;
    }
    vindoro::vlog ("KletAdd::save", "Nimamo kleti " + name + ".... dodajam.");
    if (! db.sqlQueryNA ("INSERT INTO klet(ime,active) VALUES('" + sqlEscape (name) + "',1);"))
    {
        error = db.lastError;
        vindoro::vlog ("KletAdd::save", "ERROR: " + db.lastError);
        return false;
    }
    return true;
}

bool KletSave::renameKlet (SQLtoXml& db, int kletId, const juce::String& typedName, juce::String& error)
{
    const auto name = typedName.trim();
    if (name.isEmpty())
    {
        vindoro::vlog ("KletEdit::save", "Empty klet name!");
        error = TRANS ("Vnesite ime kleti!");
        return false;
    }
    // Leaving out the cellar's own row lets it keep its name, or lose only the spaces typed around
    // it.
    const auto other = db.sqlQueryInt ("SELECT id FROM klet WHERE ime = '" + sqlEscape (name) + "' AND id<>"
                                       + juce::String (kletId) + ";");
    if (other >= 1 && other != kletId)
    {
        vindoro::vlog ("KletEdit::save", "klet ze obstaja");
        error = nameTaken (name);
        return false;
    }
    if (! db.sqlQueryNA ("UPDATE klet SET ime='" + sqlEscape (name) + "' WHERE id=" + juce::String (kletId)))
    {
        error = db.lastError;
        vindoro::vlog ("KletEdit::save", "ERROR: " + db.lastError);
        return false;
    }
    return true;
}

int KletSave::activeVessels (SQLtoXml& db, int kletId)
{
    const auto count = db.sqlQueryInt ("SELECT COUNT(*) FROM posoda WHERE active=1 AND klet=" + juce::String (kletId));
    // The -1 keeps a failed count apart from a true 0, which removeKlet takes as an empty cellar.
    return db.ok ? (int) count : -1;
}

bool KletSave::removeKlet (SQLtoXml& db, int kletId, juce::String& error)
{
    DbTransaction transaction;
    if (! transaction.isActive())
    {
        error = transaction.getLastError();
        vindoro::vlog ("KletGUI::deleteKlet", "ERROR: " + error);
        return false;
    }
    // A vessel added in another window since the cellar was drawn keeps its cellar.
    const int vessels = activeVessels (db, kletId);
    // Both a positive count and -1 stop the removal: 3 vessels give the not-empty text, -1 gives
    // the database error.
    if (vessels != 0)
    {
        error = vessels > 0 ? TRANS ("Klet ni prazna za brisanje") : db.lastError;
        vindoro::vlog ("KletGUI::deleteKlet", "klet " + juce::String (kletId) + ": " + error);
        transaction.markFailed();
        return false;
    }
    if (! db.sqlQueryNA ("UPDATE klet SET active=0 WHERE id=" + juce::String (kletId)) || ! transaction.commit())
    {
        // The commit is tried only after the UPDATE succeeded, so an empty db.lastError points to
        // the transaction's own error text.
        error = db.lastError.isNotEmpty() ? db.lastError : transaction.getLastError();
        vindoro::vlog ("KletGUI::deleteKlet", "ERROR: " + error);
        return false;
    }
    return true;
}

juce::String KletSave::kletName (SQLtoXml& db, int kletId)
{
    return db.sqlQueryOneValue ("SELECT ime FROM klet WHERE id=" + juce::String (kletId), true);
}
