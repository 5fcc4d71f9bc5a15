/*
 * Stores a document's header and item lines as one unit, tells whether a stored document still
 * matches what a window loaded, and counts printed copies. The main path is saveDocument: inside
 * one transaction it compares stamps, takes a number, writes the racun row, lets DocumentStock
 * prepare the lines, saves the marked rows and reads the new stamps back. It works on a copy of
 * the record, so the caller's record changes only after the commit. The stamps link one save to
 * the next: takeStoredStamps sets them at the end, and whyChangedSinceLoaded compares them before
 * the next write.
 */
#include "invoices/DocumentSaving.h"

#include "core/Log.h"
#include "db/BoundValue.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentState.h"
#include "invoices/DocumentStock.h"
#include "invoices/RacunNumbering.h"

#include <vector>

const juce::String& documentItemQuery()
{
    // The stock column depends on the article's tip: 2 and 3 read one hramba row, 4 sums the
    // zaloga volumes of the linked posoda, anything else gives 0. The line and document discounts
    // multiply rather than add: quantity 10 at price 5 with 10 % on the line and 20 % on the
    // document gives Vrednost 50, VrednostPopust 50 * 0.9 * 0.8 = 36 and Popust 14.
    static const juce::String query (
        "SELECT p.id as id,p.racun as racun,p.artikel as artikel,p.link as link,p.ddv as ddvid,CASE a.tip WHEN 2 THEN "
        "(SELECT h1.stevilo FROM hramba AS h1 WHERE h1.id=p.link) WHEN 3 THEN (SELECT h2.stevilo FROM hramba AS h2 WHERE "
        "h2.id=p.link) WHEN 4 THEN (SELECT SUM(z.volumen) FROM zaloga AS z WHERE z.posoda=p.link) ELSE 0 END AS "
        "zaloga,p.tip AS atip,p.ident as Ident,p.opis as Naziv,p.kolicina as Kolicina,p.enota as EM,p.cena as "
        "Cena,p.popust as R,d.stopnja as DDV, (p.kolicina * p.cena) AS Vrednost,  (p.kolicina * p.cena)- (p.kolicina "
        "* p.cena * (1.0-p.popust*1e-2) * (1.0-r.popust*1e-2) ) AS Popust,  (p.kolicina * p.cena * "
        "(1.0-p.popust*1e-2) * (1.0-r.popust*1e-2) ) AS VrednostPopust, r.tip AS rtip, CASE WHEN a.tip IN (2,3) THEN  "
        "     (SELECT h3.skladisce FROM hramba AS h3 WHERE h3.id=p.link) ELSE 0 END AS skladisce, CASE WHEN a.tip IN "
        "(2,3) THEN       (SELECT h4.kosovnica FROM hramba AS h4 WHERE h4.id=p.link) ELSE 0 END AS kosovnica  FROM "
        "postavka AS p LEFT JOIN artikel AS a ON a.id=p.artikel LEFT JOIN ddv AS d ON p.ddv=d.id LEFT JOIN racun AS r "
        "ON r.id=p.racun WHERE p.racun=");
    return query;
}

void setLinesRacunId (SQLtoXml& list, int racunId)
{
    if (auto* data = list.getData())
        for (auto* row : data->getChildIterator())
        {
            // Deleted rows take the id as well, but are not marked modified, so their deletion
            // mark is left alone.
            row->setAttribute ("racun", racunId);
            if (! SQLtoXml::isDeleted (row))
                SQLtoXml::setModified (row);
        }
}

bool changedMeanwhile::isChangeKey (const juce::String& key)
{
    // A key added to changedMeanwhile must be added here too, or the window would not reload for
    // it. kDocumentNotRead is not in the list, because a failed read proves no change.
    for (auto* k : { kIssued, kCancelled, kPaid, kPaymentTakenBack, kChanged, kGone })
        if (key == k)
            return true;
    return false;
}

const char* changedMeanwhile::paymentChange (vindoro::Amount loaded, vindoro::Amount stored)
{
    // Sizes are compared so that documents with negative sums work the same way: -100 loaded and
    // -40 stored is a payment taken back, -40 loaded and -100 stored is one recorded. Equal sizes
    // count as recorded.
    const auto size = [] (vindoro::Amount a) { return a.isNegative() ? -a : a; };
    return size (stored) < size (loaded) ? kPaymentTakenBack : kPaid;
}

bool takeStoredStamps (RacunRecord& record, SqlitetoXml& q)
{
    // Read through the caller's query object, so saveDocument gets the stamps of the rows it has
    // just written, before its commit.
    auto tree = q.sqlFetch ("SELECT " + racunStampSql() + " AS stamp," + racunPaymentStampSql()
                            + " AS paymentStamp FROM racun AS r WHERE r.id=" + juce::String (record.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr || data->getNumChildElements() != 1)
        return false;
    const auto& row = *data->getFirstChildElement();
    record.stamp = row.getStringAttribute ("stamp");
    record.paymentStamp = row.getStringAttribute ("paymentStamp");
    return true;
}

juce::String whyChangedSinceLoaded (const RacunRecord& shown, SqlitetoXml& q, StampScope scope)
{
    auto tree = q.sqlFetch ("SELECT status,placanavrednost,seznamplacil," + racunStampSql() + " AS stamp," + racunPaymentStampSql()
                            + " AS paymentStamp FROM racun AS r WHERE r.id=" + juce::String (shown.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    // No DATA element means the read itself failed; DATA without a row means the document is gone.
    // The two must stay apart, since only the second is a known change.
    if (data == nullptr)
        return kDocumentNotRead;
    if (data->getNumChildElements() != 1)
        return changedMeanwhile::kGone;
    const auto& row = *data->getFirstChildElement();
    const bool sameDocument = shown.stamp.isNotEmpty() && row.getStringAttribute ("stamp") == shown.stamp;
    const bool samePayments = shown.paymentStamp.isNotEmpty() && row.getStringAttribute ("paymentStamp") == shown.paymentStamp;
    if (sameDocument && (samePayments || scope == StampScope::besidesPayments))
        return {};
    const int status = row.getIntAttribute ("status");
    // Tested before the issued case because 26 is also at least 20: shown 10 and stored 26 must be
    // named cancelled, not issued.
    if (status == DocumentState::kCancelledStatus && shown.status != DocumentState::kCancelledStatus)
        return changedMeanwhile::kCancelled;
    if (status >= 20 && shown.status < 20)
        return changedMeanwhile::kIssued;
    const auto paid = vindoro::Amount::fromColumn (row, "placanavrednost");
    // Reached with an unchanged document stamp only in the whole scope, the other scope having
    // returned above. If the document stamp differs too, the general key is given, even when
    // payments also moved.
    if (sameDocument && (paid != shown.placanavrednost || row.getStringAttribute ("seznamplacil") != shown.seznamplacil))
        return changedMeanwhile::paymentChange (shown.placanavrednost, paid);
    return changedMeanwhile::kChanged;
}

void renumberRecord (RacunRecord& record, int zaporedna)
{
    const char* method = "Racun::saveAction";
    vindoro::vlog (method, "stara oznaka:" + record.oznaka + " dobavnica:" + record.dobavnica);
    // Taken before the number changes, since it is the text to look for in the field afterwards.
    const auto oldDobavnica = getDobavnica (record);
    record.zaporedna = zaporedna;
    record.oznaka = makeRacunOznaka (record, true);
    // Only the number part is swapped, so whatever else was typed into the field stays. If
    // getDobavnica gave "D-7" before and "D-8" now, a field "D-7, D-3" becomes "D-8, D-3". A field
    // without the old text is left as it is.
    if (oldDobavnica.isNotEmpty())
        record.dobavnica = record.dobavnica.replace (oldDobavnica, getDobavnica (record));
    vindoro::vlog (method, "nova oznaka:" + record.oznaka + " dobavnica:" + record.dobavnica);
}

namespace
{
/** The columns of table racun a save writes, each with its value from the record: the register by
    its id, and nothing that is computed (the total) or read from other tables (labels, flag). A
    stored row keeps its status, payments and copy count: the window only shows them. */
std::vector<std::pair<const char*, BoundValue>> racunColumns (const RacunRecord& r, bool stored)
{
    // The names go into the SQL text itself and the values are bound to placeholders in the same
    // order, so names must stay literals from this table.
    std::vector<std::pair<const char*, BoundValue>> columns {
        { "glavna", r.glavna },           { "leto", r.leto },
        { "zaporedna", r.zaporedna },     { "tip", r.tip },
        { "blagajna", r.blagajnaid },     { "oznaka", r.oznaka },
        { "dobavnica", r.dobavnica },     { "narocilnica", r.narocilnica },
        { "datum", r.datum },             { "datumopravila", r.datumopravila },
        { "datumvalute", r.datumvalute }, { "datumprejeto", r.datumprejeto },
        { "avtor", r.avtor },             { "kupecracun", r.kupecracun },
        { "nacinplacila", r.nacinplacila }, { "kupecdostava", r.kupecdostava },
        { "nacindostave", r.nacindostave }, { "popust", r.popust },
        { "besedilo", r.besedilo },       { "fubprem", r.fubprem },
        { "sklic", r.sklic },             { "metoda", r.metoda } };
    // A new row has no stored state to protect, so it takes these from the record. In an update
    // they would overwrite a payment or a printed copy booked since loading.
    if (! stored)
        columns.insert (columns.end(), { { "status", r.status },           { "placanavrednost", r.placanavrednost },
                                         { "datumplacila", r.datumplacila }, { "seznamplacil", r.seznamplacil },
                                         { "opombaplacila", r.opombaplacila }, { "kopija", r.kopija } });
    return columns;
}
} // namespace

bool saveDocument (RacunRecord& in, SQLtoXml& list, bool claim, bool renumberStored, juce::String* refusal)
{
    const char* method = "Racun::saveAction";
    RacunRecord record = in;
    // Opened before the comparison and the numbering, so that nothing can change between those
    // reads and the writes that rely on them.
    DbTransaction saving;
    if (! saving.isActive())
        return false;

    // A new document has no stored row to compare. The default scope is the whole one, so a
    // payment recorded meanwhile stops the save as well.
    if (record.id != 0)
        if (const auto why = whyChangedSinceLoaded (record, list); why.isNotEmpty())
        {
            vindoro::vlog (method, "racun " + juce::String (record.id) + " ni shranjen: " + why);
            saving.rollback();
            // Set only for this stop; on other failures `refusal` keeps what the caller put in it.
            if (refusal != nullptr)
                *refusal = why;
            return false;
        }

    if (record.id == 0 || renumberStored)
    {
        // The number is read under the write lock, so no other save can take it meanwhile; a
        // stored document other than this one counts, never its own row.
        const int next = ::getNextZaporedna (record, record.tip, &list);
        // The number shown in the window may be out of date: if it shows 12 and another document
        // took 12 meanwhile, next is 13 and the label and delivery note follow. When the number
        // still holds, both texts stay untouched.
        if (next != record.zaporedna)
            renumberRecord (record, next);
    }

    // Built after the renumbering, so that the columns carry the final number and label.
    const auto columns = racunColumns (record, record.id != 0);
    std::vector<BoundValue> values;
    juce::StringArray names, marks;
    for (auto& [name, value] : columns)
    {
        names.add (name);
        marks.add ("?");
        values.push_back (value);
    }
    bool written = false;
    if (record.id != 0)
    {
        juce::StringArray sets;
        for (auto& name : names)
            sets.add (name + "=?");
        // The id comes last because its placeholder, in the WHERE, follows those of the SET list.
        values.push_back (record.id);
        // An UPDATE that matches no row is not an error in SQLite, so the count of changed rows is
        // what proves the header was stored.
        written = list.sqlQueryNA ("UPDATE racun SET " + sets.joinIntoString (",") + " WHERE id=?", values)
                  && list.sqlQueryInt ("SELECT changes()") == 1;
    }
    else
    {
        written = list.sqlQueryNA ("INSERT INTO racun(" + names.joinIntoString (",") + ") VALUES(" + marks.joinIntoString (",") + ")",
                                   values);
        // Read straight after the INSERT, as a later insert on the same connection would replace
        // it.
        const auto id = written ? list.lastInsertedID() : 0;
        written = written && id >= 1;
        if (written)
        {
            record.id = (int) id;
            // The lines must carry the new id before they are saved below, or they would not
            // belong to this header.
            setLinesRacunId (list, record.id);
        }
    }
    // A header that was not stored stops the save before any line is written.
    if (! written || saving.hasFailed())
    {
        vindoro::vlog (method, "ERROR: glava racuna ni shranjena " + list.lastError);
        saving.rollback();
        return false;
    }

    // Stock preparation comes before the rows are written. A negative result from saveMarkedRows
    // is a failure; zero is accepted, so a save with no marked lines goes through.
    if (! DocumentStock (list, claim).prepareForSaving()
        || list.saveMarkedRows (juce::StringArray ("id"), SqlitetoXml::allMarkedRows, false) < 0 || saving.hasFailed())
    {
        vindoro::vlog (method, "ERROR: postavke niso shranjene " + list.lastError);
        saving.rollback();
        return false;
    }
    // Taken after header and lines are both written, because the stamps cover both. With older
    // stamps the window's next save would be refused as changed by someone else.
    if (! takeStoredStamps (record, list) || saving.hasFailed() || ! saving.commit())
        return false;
    in = record;
    return true;
}

bool countPrintedCopies (int racunId, int copies, int& counted, juce::String& error)
{
    DbTransaction booking;
    if (! booking.isActive())
    {
        error = booking.getLastError();
        return false;
    }
    SQLtoXml q;
    // The addition is done in SQL on the stored count: if the window loaded 2 and another one has
    // since made it 3, printing 2 more gives 5, not 4.
    if (! q.sqlQueryNA ("UPDATE racun SET kopija=kopija+? WHERE id=?", { copies, racunId }))
    {
        error = q.lastError;
        return false;
    }
    const auto stored = q.sqlQueryInt ("SELECT kopija FROM racun WHERE id=" + juce::String (racunId));
    // An UPDATE on a missing document succeeds without changing anything, so it is this read that
    // finds the row absent.
    if (! q.ok)
    {
        error = q.lastError.isNotEmpty() ? q.lastError : "no document " + juce::String (racunId);
        booking.markFailed();
        return false;
    }
    if (! booking.commit())
    {
        error = booking.getLastError();
        return false;
    }
    // Handed out only after the commit, so on failure the caller's count is unchanged.
    counted = (int) stored;
    return true;
}
