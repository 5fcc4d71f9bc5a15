#include "bank/TransakcijaSave.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/RacunPlacajBanka.h"

using vindoro::Amount;

TransakcijaSave::Outcome TransakcijaSave::save (const TransakcijaRecord& opened, const TransakcijaRecord& edited, int chosenRacunId,
                                                RacunPlacajBanka::BeyondOwed beyond)
{
    const char* method = "TransakcijaEditor::save";
    Outcome out;
    const auto oznaka = edited.oznaka.substring (0, kOznakaLength);
    const auto failed = TRANS ("Napaka pri spreminjanju transakcije oznaka:") + oznaka + " id:" + juce::String (edited.id);
    const bool relink = edited.id > 0 && chosenRacunId > 0 && chosenRacunId != opened.racun.id;

    SQLtoXml db;
    DbTransaction saving;
    if (! saving.isActive())
    {
        out.error = saving.wasLocked() ? saving.getLastError() : failed;
        return out;
    }
    // The entry as stored now, under the write lock: the row and a move are written from what the
    // editor opened, which another editor or workstation may have moved on since. A missing row is
    // the UPDATE's failure below.
    if (const auto stored = TransakcijaRecord::load (db, edited.id); stored.has_value() && ! stored->sameEntryAs (opened))
    {
        saving.rollback();
        vindoro::vlog (method, "transakcija " + juce::String (edited.id) + " je bila medtem spremenjena");
        out.error = TRANS (RacunPlacajBanka::kEntryChangedMeanwhile);
        out.changedMeanwhile = true;
        return out;
    }
    // The new document, as stored under the write lock, before anything is written: a refusal
    // must come before the old payment is touched.
    if (relink)
    {
        out.error = RacunPlacajBanka::checkPayable (chosenRacunId, edited.dobro, edited.breme, beyond, &out.beyondOwed);
        if (out.error.isNotEmpty())
        {
            saving.rollback();
            return out;
        }
    }
    std::vector<BoundValue> values { oznaka, edited.sklic.substring (0, kSklicLength), Amount::fromStoredDoubleOrZero (edited.dobro), Amount::fromStoredDoubleOrZero (edited.breme) };
    juce::String sql ("UPDATE transakcija SET active=1,oznaka=?,sklic=?,dobro=?,breme=?");
    // An editor that knows no account keeps the stored one.
    if (edited.iban.id > 0)
    {
        sql << ",iban=?";
        values.push_back (edited.iban.id);
    }
    // The imported value date stays as the statement gave it while the editor's calendar keeps
    // its day (the calendar gives a date and time back): only a changed day is written.
    sql << ",datum=CASE WHEN substr(datum,1,10)=substr(?,1,10) THEN datum ELSE ? END WHERE id=?";
    values.push_back (edited.datum);
    values.push_back (edited.datum);
    values.push_back (edited.id);
    if (! db.sqlQueryNA (sql, values) || db.sqlQueryInt ("SELECT changes()") != 1)
    {
        saving.rollback();
        vindoro::vlog (method, "ERROR: " + failed + " " + db.lastError);
        out.error = failed;
        return out;
    }

    if (relink)
    {
        auto back = RacunPlacajBanka::zbrisiPlacajRacun (opened.id, opened.racun, opened.dobro, opened.breme, opened.datum);
        if (! back.ok)
        {
            saving.rollback();
            return back;
        }
        RacunRecord chosen;
        chosen.id = chosenRacunId;
        out = RacunPlacajBanka::placajRacun (edited.id, chosen, edited.dobro, edited.breme, edited.datum, beyond);
        if (! out.ok)
        {
            saving.rollback();
            return out;
        }
    }
    if (! saving.commit())
    {
        out.ok = false;
        out.error = failed;
        return out;
    }
    out.ok = true;
    return out;
}
