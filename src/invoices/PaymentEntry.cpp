#include "invoices/PaymentEntry.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunPlacajBanka.h"

using vindoro::Amount;
using vindoro::vlog;

Amount PaymentEntry::stillToPay (int tip, Amount total, Amount paid, Amount vat, bool deductVat)
{
    const char* method = "Racun::Placaj::updateZaplacilo";
    Amount r = total - paid;
    if (deductVat)
    {
        const Amount before = r;
        r -= vat;
        vlog (method, "odbijemo ddv pri placilu. Zaplacilo prej:" + before.toText() + " potem:" + r.toText() + " znesek DDV:" + vat.toText());
    }
    if (RacunPlacaj::direction (tip) > 0 && r.isNegative())
    {
        vlog (method, "zaplacilo negativni:" + r.toSql() + " Bom dal na nic");
        return {};
    }
    if (RacunPlacaj::direction (tip) < 0 && r > Amount())
    {
        vlog (method, "zaplacilo pozitivni:" + r.toSql() + " Bom dal na nic");
        return {};
    }
    return r;
}

Amount PaymentEntry::change (int tip, Amount paidNow, Amount due)
{
    if (RacunPlacaj::direction (tip) > 0)
        return paidNow > due ? due - paidNow : Amount();
    return due > paidNow ? due - paidNow : Amount();
}

Amount PaymentEntry::towardsDirection (int tip, Amount typed)
{
    const bool positive = RacunPlacaj::direction (tip) > 0;
    return positive == typed.isNegative() ? -typed : typed;
}

PaymentEntry::Outcome PaymentEntry::save (const Request& request)
{
    const char* method = "Racun::Placaj::okAction";
    Outcome out;
    // Without a stored row read there is nothing the dialog's amounts could be measured against.
    if (request.record.id < 1 || ! request.loaded)
    {
        out.error = TRANS ("Racun ni izbran");
        return out;
    }
    RacunRecord racun = request.record;
    const Amount paidAfter = racun.placanavrednost;
    const bool newPayment = ! request.paidNow.isZero();
    const bool paidChanged = paidAfter != request.paidBefore;
    const bool detailsChanged = racun.datumplacila != request.shownDate || racun.opombaplacila != request.loadedNotes;
    if (! paidChanged && ! newPayment && ! detailsChanged)
    {
        out.ok = true;
        return out;
    }

    DbTransaction booking;
    if (! booking.isActive())
    {
        out.error = TRANS ("Ni uspelo shraniti placila");
        return out;
    }
    auto fail = [&] (const juce::String& error) {
        booking.rollback();
        out.error = error.isNotEmpty() ? error : TRANS ("Ni uspelo shraniti placila");
        out.confirmations.clear();
        return out;
    };

    {
        // A payment recorded or a correction finished meanwhile would make the shown amounts wrong.
        RacunRecord asLoaded = request.record;
        asLoaded.placanavrednost = request.paidBefore;
        SQLtoXml db;
        if (const auto why = whyChangedSinceLoaded (asLoaded, db); why.isNotEmpty())
        {
            vlog (method, "racun " + juce::String (racun.id) + ": " + why);
            fail (TRANS (why));
            out.changedMeanwhile = true;
            return out;
        }
    }
    // Less paid than before (measured in the document's direction) is a reversal of the
    // difference, more is a payment of it; both carry the document's sign.
    const bool less = RacunPlacaj::direction (racun.tip) > 0 ? paidAfter < request.paidBefore : paidAfter > request.paidBefore;
    if (paidChanged && less)
    {
        // What a bank entry paid goes back only with the entry's link, in the transaction editor:
        // taken back here, the entry would stay linked to a payment no longer there. Measured on
        // what the Save leaves paid, a payment given anew included.
        SQLtoXml db;
        const auto left = paidAfter + (newPayment ? request.paidNow : Amount());
        if (const auto why = RacunPlacajBanka::whyTakenBackFromEntries (db, racun.id, racun.tip, left); why.isNotEmpty())
            return fail (why);
    }
    if (paidChanged)
    {
        const auto changed = less ? RacunPlacaj::zbrisiPlacajRacun (racun, (request.paidBefore - paidAfter).toDouble())
                                  : RacunPlacaj::placajRacun (racun, (paidAfter - request.paidBefore).toDouble());
        if (! changed.ok)
        {
            vlog (method, kPaidChangeFailed);
            return fail (changed.error);
        }
        if (! newPayment)
            out.confirmations.add (changed.confirmation);
    }
    if (newPayment)
    {
        const auto paid = RacunPlacaj::placajRacun (racun, request.paidNow.toDouble());
        if (! paid.ok)
            return fail (paid.error);
        out.confirmations.add (paid.confirmation);
    }
    if (! paidChanged && ! newPayment)
    {
        // Only the notes or the date: stored on the row as it was loaded, or not at all.
        SQLtoXml db;
        if (! db.sqlQueryNA ("UPDATE racun SET datumplacila=?,opombaplacila=? WHERE id=? AND COALESCE(datumplacila,'')=? "
                             "AND COALESCE(opombaplacila,'')=?",
                             { racun.datumplacila, racun.opombaplacila, racun.id, request.storedDate, request.loadedNotes })
            || db.sqlQueryInt ("SELECT changes()") != 1)
            return fail ({});
    }
    if (booking.hasFailed() || ! booking.commit())
        return fail ({});
    out.ok = true;
    out.wrote = true;
    return out;
}
