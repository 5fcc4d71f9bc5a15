/*
 * Takes a stored document through correction and cancellation, and turns a row list into counter
 * entries. A nonzero token in the column popravek marks a correction in progress, and the window
 * holding the same token may resume, abandon or cancel it. Beginning puts the stock back,
 * abandoning books it again and cancelling leaves it back. Each step runs its checks and writes
 * inside one DbTransaction, and the window's record changes only after the commit.
 */
#include "invoices/DocumentCorrection.h"

#include "core/Amount.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentSaving.h"
#include "invoices/DocumentStock.h"
#include "invoices/FiscalService.h"


namespace
{
constexpr int kCounterKind = 2;

std::unique_ptr<juce::XmlElement> storedRow (int id, SqlitetoXml& q)
{
    auto tree = q.sqlFetch ("SELECT tip,status,glavna,popravek FROM racun WHERE id=" + juce::String (id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr || data->getNumChildElements() != 1)
        return nullptr;
    // The row is copied because the tree that owns it is freed on return.
    return std::make_unique<juce::XmlElement> (*data->getFirstChildElement());
}

DocumentCorrection::Outcome refuse (DbTransaction& booking, const juce::String& key)
{
    // Whatever the step has already booked, stock included, is undone before the reason goes back
    // to the window.
    booking.rollback();
    return { false, key };
}


/** Whether the stored row holds the correction this window began. */
bool holdsCorrection (const RacunRecord& shown, const juce::XmlElement* row)
{
    return row != nullptr && shown.popravek != 0 && row->getStringAttribute ("popravek").getLargeIntValue() == shown.popravek;
}

/** Stores `token` as the document's correction (0 ends it) and commits; the window then holds the
    token and the row's new stamp, so its next booking is not refused as stale. */
DocumentCorrection::Outcome markCorrection (DbTransaction& booking, RacunRecord& shown, SQLtoXml& list, juce::int64 token,
                                            const juce::String& refusal)
{
    // An UPDATE that matches no row still succeeds in SQL, so changes() must confirm that exactly
    // one was written. It reports on the latest write and therefore has to follow directly.
    if (! list.sqlQueryNA ("UPDATE racun SET popravek=" + juce::String (token) + " WHERE id=" + juce::String (shown.id))
        || list.sqlQueryInt ("SELECT changes()") != 1)
        return refuse (booking, refusal);
    // The new stamps are read into a copy and inside the transaction: a failed commit leaves the
    // window's record as it was, and no later writer's stamp can be picked up by mistake.
    RacunRecord stored = shown;
    if (! takeStoredStamps (stored, list) || booking.hasFailed() || ! booking.commit())
        return refuse (booking, refusal);
    shown.popravek = token;
    shown.stamp = stored.stamp;
    shown.paymentStamp = stored.paymentStamp;
    return { true, {} };
}

/** The stock of an issue booked again, as issuing booked it by the document's kind. */
bool bookAgain (DocumentStock& stock, int tip, int glavna)
{
    // A quotation (1) moves no stock and succeeds without booking. An unknown kind fails, so its
    // correction cannot be abandoned with the stock left unbooked.
    switch (tip)
    {
        case 0: case 6: case 12: return stock.bookOut (glavna);
        case 2: case 10: return stock.bookIn (glavna);
        case 1: return true;
        default: return false;
    }
}

/** Why the stock was not booked: a statement that failed on the way (a full disk, say) is a
    booking that failed, named by `failed`; else the stock's own reason, or `refused` when it gave
    none. */
juce::String whyStockStayed (const DbTransaction& booking, const DocumentStock& stock, const char* failed, const char* refused)
{
    if (booking.hasFailed())
        return failed;
    return stock.refusal().isNotEmpty() ? stock.refusal() : juce::String (refused);
}
} // namespace

juce::int64 DocumentCorrection::newToken()
{
    juce::int64 token = 0;
    // The mask clears the two top bits, which keeps the token between 0 and 2^62-1. Zero means "no
    // correction", so it is drawn again.
    while (token <= 0)
        token = juce::Random::getSystemRandom().nextInt64() & 0x3fffffffffffffffLL;
    return token;
}

juce::String DocumentCorrection::whyNotCancellable (int id, SqlitetoXml& q)
{
    // An empty result means the document may be cancelled. The order matters to cancel(), which
    // lifts only the kInCorrection answer for the window holding the correction: a cancelled
    // document is reported as such before its token is looked at.
    auto row = storedRow (id, q);
    if (row == nullptr)
        return changedMeanwhile::kGone;
    if (row->getIntAttribute ("status") == kCancelled)
        return kAlreadyCancelled;
    if (row->getStringAttribute ("popravek").getLargeIntValue() != 0)
        return kInCorrection;
    // Documents that name this one in izvorni block it only from status 20 upwards.
    if (q.sqlQueryInt ("SELECT COUNT(*) FROM racun WHERE izvorni=" + juce::String (id) + " AND status>=20") > 0)
        return kCountered;
    return {};
}

DocumentCorrection::Outcome DocumentCorrection::beginCorrection (RacunRecord& shown, SQLtoXml& list, bool claim)
{
    DbTransaction booking;
    if (! booking.isActive())
        return { false, "Napaka pri vnosu racuna" };
    // The stock is taken back by the lines the window shows: they must be the stored ones.
    if (const auto why = whyChangedSinceLoaded (shown, list, StampScope::besidesPayments); why.isNotEmpty())
        return refuse (booking, why);
    if (const auto why = whyNotCancellable (shown.id, list); why.isNotEmpty())
        return refuse (booking, why);
    if (! getFiscalService().isOpen (shown, &list))
        return refuse (booking, kPeriodClosed);
    DocumentStock stock (list, false);
    // With claim set the document is only marked with a token and its stock stays booked.
    // abandonCorrection must then get the same flag, or it would book the stock a second time.
    if (! claim && ! stock.undoIssue (shown.tip, shown.glavna, false, true))
    {
        vindoro::vlog ("Racun::buttonClicked", "ERROR: ne morem vrniti zalog racuna " + juce::String (shown.id));
        return refuse (booking, whyStockStayed (booking, stock, "Napaka pri vnosu racuna", kStockRefused));
    }
    return markCorrection (booking, shown, list, newToken(), "Napaka pri vnosu racuna");
}

DocumentCorrection::Outcome DocumentCorrection::resumeCorrection (RacunRecord& shown, SQLtoXml& list)
{
    DbTransaction booking;
    if (! booking.isActive())
        return { false, "Napaka pri vnosu racuna" };
    if (! holdsCorrection (shown, storedRow (shown.id, list).get()))
        return refuse (booking, kNotInCorrection);
    if (const auto why = whyChangedSinceLoaded (shown, list, StampScope::besidesPayments); why.isNotEmpty())
        return refuse (booking, why);
    // The stock went back when the correction began, so only the token changes. If two windows
    // hold token 5 and one resumes and gets 9, the other no longer matches the row and its next
    // step is refused.
    return markCorrection (booking, shown, list, newToken(), "Napaka pri vnosu racuna");
}

DocumentCorrection::Outcome DocumentCorrection::abandonCorrection (RacunRecord& shown, SQLtoXml& list, bool claim)
{
    DbTransaction booking;
    if (! booking.isActive())
        return { false, "Napaka pri vnosu racuna" };
    if (! holdsCorrection (shown, storedRow (shown.id, list).get()))
        return refuse (booking, kNotInCorrection);
    if (const auto why = whyChangedSinceLoaded (shown, list, StampScope::besidesPayments); why.isNotEmpty())
        return refuse (booking, why);
    DocumentStock stock (list, false);
    // Reverses beginCorrection: the stock is booked by the document's kind, and token 0 then ends
    // the correction. Both happen in one transaction, so a refusal leaves the correction open and
    // the stock put back.
    if (! claim && ! bookAgain (stock, shown.tip, shown.glavna))
    {
        vindoro::vlog ("Racun::cancelAction", "ERROR: ne morem ponovno knjiziti zalog racuna " + juce::String (shown.id));
        return refuse (booking, whyStockStayed (booking, stock, "Napaka pri vnosu racuna", "Napaka pri vnosu racuna"));
    }
    return markCorrection (booking, shown, list, 0, "Napaka pri vnosu racuna");
}

DocumentCorrection::Outcome DocumentCorrection::cancel (RacunRecord& shown, SQLtoXml& list, bool correcting)
{
    DbTransaction booking;
    if (! booking.isActive())
        return { false, "Napaka pri vnosu racuna" };
    if (const auto why = whyChangedSinceLoaded (shown, list, StampScope::besidesPayments); why.isNotEmpty())
        return refuse (booking, why);
    // The window that holds the correction may cancel the document instead of finishing it: its
    // stock went back when the correction began.
    const bool ownCorrection = correcting && holdsCorrection (shown, storedRow (shown.id, list).get());
    // A window that believes it is correcting but no longer holds the stored token is turned away
    // instead of being treated as an ordinary cancellation, which would put the stock back twice.
    if (correcting && ! ownCorrection)
        return refuse (booking, kNotInCorrection);
    if (const auto why = whyNotCancellable (shown.id, list); why.isNotEmpty() && ! (ownCorrection && why == kInCorrection))
        return refuse (booking, why);
    if (! getFiscalService().isOpen (shown, &list))
        return refuse (booking, kPeriodClosed);
    // Cancelled for good: the wine goes back even where the vessel's bulk-wine article is gone.
    DocumentStock stock (list, false);
    // For its own correction the stock is already back, so that state is only kept; otherwise the
    // issue is undone now.
    if (ownCorrection ? ! stock.keepPutBack (shown.glavna) : ! stock.undoIssue (shown.tip, shown.glavna, true))
    {
        vindoro::vlog ("Racun::stornirajRacun", "ERROR: ne morem vrniti zalog racuna " + juce::String (shown.id));
        return refuse (booking, whyStockStayed (booking, stock, "storniranje glavne knjige problem", kStockRefused));
    }
    // Status and token change in one statement, so a cancelled document does not stay marked as
    // being corrected.
    if (! list.sqlQueryNA ("UPDATE racun SET status=" + juce::String (kCancelled) + ",popravek=0 WHERE id=" + juce::String (shown.id))
        || list.sqlQueryInt ("SELECT changes()") != 1)
        return refuse (booking, "storniranje glavne knjige problem");
    RacunRecord stored = shown;
    if (! takeStoredStamps (stored, list) || booking.hasFailed() || ! booking.commit())
        return refuse (booking, "storniranje glavne knjige problem");
    shown.status = kCancelled;
    shown.popravek = 0;
    shown.stamp = stored.stamp;
    shown.paymentStamp = stored.paymentStamp;
    return { true, {} };
}

void DocumentCorrection::makeCounterRows (SQLtoXml& list)
{
    auto* data = list.getData();
    if (data == nullptr)
        return;
    for (auto* row : data->getChildIterator())
    {
        // Clearing both ids detaches the row from the stored document. It happens before the
        // deleted rows are skipped, so those cannot point at the original's rows either.
        row->setAttribute ("id", "0");
        row->setAttribute ("racun", 0);
        if (SQLtoXml::isDeleted (row))
            continue;
        // The row is to be stored as a new one, so its mark as a changed row is replaced by the
        // inserted mark.
        row->removeAttribute ("modified");
        SQLtoXml::setInserted (row);
        row->setAttribute ("rtip", kCounterKind);
        const auto q = vindoro::Quantity::fromColumn (*row, "Kolicina");
        // Only positive quantities are turned: 3 becomes -3, while 0 and -3 stay as they are. A
        // second run over the same rows therefore does not flip them back.
        if (q.count() > 0)
            row->setAttribute ("Kolicina", (-q).toSql());
    }
}
