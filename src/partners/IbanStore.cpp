/*
 * Turns rows of the account query into records and back, checks typed numbers and SWIFT codes, and
 * writes accounts to the database. A typed account is normalised and checked first; only then does
 * a save open a transaction, settle the bank row and insert or update the account that refers to
 * it. The caller's record is filled in at the very end, so a refusal or failure leaves it as it
 * was. Accounts are switched off by a flag rather than deleted, and the query selects only those
 * still switched on.
 */
#include "partners/IbanStore.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/PaymentReferences.h"

using vindoro::vlog;

const char* const ibanSelectSql =
    "SELECT  nosilec.ime AS nosilecime,iban.iban AS iban,banka.swift AS swift,iban.id AS id,nosilec.id AS nosilecid,"
    "banka.id AS bankaid FROM iban LEFT JOIN stranka AS nosilec ON nosilec.id=iban.stranka  LEFT JOIN banka ON "
    "banka.id=iban.banka WHERE iban.active=1";

namespace
{
// A missing attribute reads as empty text and so as 0, not as the -1 of a fresh record; callers
// therefore test for ids below 1.
int intOf (const juce::XmlElement& row, const char* name) { return row.getStringAttribute (name).getIntValue(); }

/** The bank of a SWIFT code: an existing row above the default one, else a new row; 1 without a code. */
int bankFor (SQLtoXml& db, const juce::String& swift, bool& failed)
{
    // Set on every call, since the returned id alone does not tell the caller why there is no
    // bank; -1 comes back only together with failed = true.
    failed = false;
    if (swift.isEmpty())
        return 1;
    const auto found = (int) db.sqlQueryInt ("SELECT id FROM banka WHERE swift='" + sqlEscape (swift) + "'");
    // Row 1 is the placeholder bank: a SWIFT equal to its text still gets a bank of its own.
    if (db.ok && found > 1)
        return found;
    if (! db.sqlQueryNA ("INSERT INTO banka(stranka,swift,active) VALUES(1,'" + sqlEscape (swift) + "','1')"))
    {
        failed = true;
        return -1;
    }
    // Read straight after the insert, before another insert on the connection can replace it.
    return (int) db.lastInsertedID();
}
} // namespace

IbanRecord IbanStore::interpretXml (const juce::XmlElement* row)
{
    IbanRecord account;
    if (row == nullptr)
        return account;
    account.id = intOf (*row, "id");
    account.iban = row->getStringAttribute ("iban");
    account.nosilec.id = intOf (*row, "nosilecid");
    account.nosilec.ime = row->getStringAttribute ("nosilecime");
    account.banka.id = intOf (*row, "bankaid");
    account.banka.swift = row->getStringAttribute ("swift");
    // toXml writes 1 or 0 here; a row without the attribute gives an inactive record.
    account.active = row->getBoolAttribute ("active", false);
    return account;
}

std::unique_ptr<juce::XmlElement> IbanStore::toXml (const IbanRecord& account)
{
    auto row = std::make_unique<juce::XmlElement> ("ITEM");
    row->setAttribute ("id", account.id <= 0 ? juce::String ("auto") : juce::String (account.id));
    row->setAttribute ("iban", account.iban);
    row->setAttribute ("nosilecid", account.nosilec.id);
    row->setAttribute ("nosilecime", account.nosilec.ime);
    row->setAttribute ("bankaid", account.banka.id);
    row->setAttribute ("swift", account.banka.swift);
    row->setAttribute ("active", account.active ? 1 : 0);
    return row;
}

bool IbanStore::isValidSwift (const juce::String& swift)
{
    const auto t = swift.trim();
    if (t.isEmpty())
        return true;
    if (t.length() != 8 && t.length() != 11)
        return false;
    // Bank code, country, location, branch: the country is an ISO 3166 code, two letters.
    return t.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
           && juce::CharacterFunctions::isLetter (t[4]) && juce::CharacterFunctions::isLetter (t[5]);
}

bool IbanStore::checkAccount (IbanRecord& account, const juce::String& typedIban, const juce::String& typedSwift, juce::String& error)
{
    const auto iban = normaliseIban (typedIban);
    if (iban.isEmpty())
    {
        error = TRANS ("IBAN nima vnosa");
        return false;
    }
    if (! isValidIban (iban))
    {
        error = TRANS ("IBAN kontrolni stevilki ne ustrezata") + " " + iban;
        return false;
    }
    const auto swift = typedSwift.trim();
    if (! isValidSwift (swift))
    {
        error = TRANS ("SWIFT ni veljaven");
        return false;
    }
    // Number and SWIFT are set only after both checks have passed, so a refused account keeps its
    // former values. The bank id is not touched here.
    account.iban = iban;
    account.banka.swift = swift;
    return true;
}

bool IbanStore::saveAccount (IbanRecord& account, const juce::String& typedIban, const juce::String& typedSwift,
                             bool insert, juce::String& error)
{
    const auto iban = normaliseIban (typedIban);
    if (iban.isEmpty())
    {
        vlog ("IBANEditor::save", "Empty IBAN!");
        error = TRANS ("IBAN nima vnosa");
        return false;
    }
    // Accounts stored before this check stay as they are; only a number being written is checked.
    if (! isValidIban (iban))
    {
        vlog ("IBANEditor::save", "IBAN check digits do not fit:" + iban);
        error = TRANS ("IBAN kontrolni stevilki ne ustrezata") + " " + iban;
        return false;
    }
    const auto swift = typedSwift.trim();
    if (! isValidSwift (swift))
    {
        vlog ("IBANEditor::save", "invalid SWIFT:" + swift);
        error = TRANS ("SWIFT ni veljaven");
        return false;
    }

    // All changes go into a copy, which replaces the caller's record only after the commit;
    // otherwise a failed save could leave it with the id of a row that was never kept.
    auto saved = account;
    saved.iban = iban;
    // An account without a holder is stored under party 1, so the column always names a party.
    if (saved.nosilec.id < 1)
        saved.nosilec.id = 1;
    saved.banka.swift = swift;
    const auto failure = TRANS ("Napaka pri spreminjanju IBAN z imenom ") + iban;

    DbTransaction tx;
    // Without its own transaction the bank and the account would each commit on their own.
    if (! tx.isActive())
    {
        vlog ("IBANEditor::save", "ERROR: no transaction: " + tx.getLastError());
        error = failure;
        return false;
    }
    SQLtoXml db;
    bool bankFailed = false;
    // The bank is settled inside the transaction and before the account, whose row needs its id;
    // if the account's statement fails, a newly added bank is not committed either.
    saved.banka.id = bankFor (db, swift, bankFailed);
    if (bankFailed)
    {
        error = failure;
        return false;
    }

    // An account collected but never stored has no row to rewrite: it is added.
    if (insert || saved.id <= 0)
    {
        if (! db.sqlQueryNA ("INSERT INTO iban(iban,stranka,banka,active) VALUES('" + iban + "','" + juce::String (saved.nosilec.id)
                             + "','" + juce::String (saved.banka.id) + "','1')"))
        {
            error = failure;
            return false;
        }
        saved.id = (int) db.lastInsertedID();
    }
    else if (! db.sqlQueryNA ("UPDATE iban SET active=1,iban='" + iban + "',stranka=" + juce::String (saved.nosilec.id) + ",banka='"
                              + juce::String (saved.banka.id) + "' WHERE id = " + juce::String (saved.id)))
    {
        error = failure;
        return false;
    }
    if (! tx.commit())
    {
        error = failure;
        return false;
    }
    // Both the insert and the update write active as 1, so saving an account that was switched off
    // switches it on again, and the record has to agree.
    saved.active = true;
    account = saved;
    return true;
}

bool IbanStore::deactivate (const juce::Array<int>& ids, juce::String& error)
{
    juce::StringArray list;
    // Ids up to 1 are passed over silently: 0, 1, 5 and 9 give the list "5,9". If nothing remains,
    // the call succeeds without touching the database, which also avoids an empty IN ().
    for (int id : ids)
        if (id > 1)
            list.add (juce::String (id));
    if (list.isEmpty())
        return true;
    DbTransaction tx;
    if (! tx.isActive())
    {
        error = tx.getLastError().isNotEmpty() ? tx.getLastError() : TRANS ("Napaka pri spreminjanju IBAN z imenom ") + list.joinIntoString (",");
        vlog ("IbanStore::deactivate", "ERROR: no transaction: " + error);
        return false;
    }
    SQLtoXml db;
    // The commit runs only if the update succeeded, so the error below comes from the statement
    // first and from the transaction if the statement left none.
    if (db.sqlQueryNA ("UPDATE iban SET active=0 WHERE id IN (" + list.joinIntoString (",") + ")") && tx.commit())
        return true;
    error = db.lastError.isNotEmpty() ? db.lastError : tx.getLastError();
    vlog ("IbanStore::deactivate", "ERROR: " + error);
    return false;
}
