// Issuing cut off by a killed process, and two processes issuing into one number group at once:
// after a restart every document is wholly issued or wholly new, a group's numbers run from 1
// without gaps or twins, the stock is the start less the issued lines, and every issued document
// has exactly one journal entry. Then two processes living random lives of the same documents
// (save, issue, pay, correct, cancel, abandon), killed at random points: after each restart no
// number is taken twice, nothing is both cancelled and booked, payments are whole and each paid
// amount is the sum of its listed payments, stock adds up. A correction killed half way is left to
// be finished or abandoned after the restart. The lives edit lines (drafts saved, corrections
// re-issued with other quantities or storage entries) and keep windows that load a document, wait
// while others act and then act on what they loaded: after each restart the stock of every storage
// entry is the start less the stored lines of the issued documents, each issued document's
// movements are its stored lines, and each status follows what is paid of what is due.
#include "IssuingFixture.h"

#include "accounts/QuickPaymentTable.h"
#include "bank/TransakcijaRecord.h"
#include "bank/TransakcijaSave.h"
#include "core/TextHelpers.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentStock.h"
#include "invoices/RacunNumbering.h"
#include "invoices/RacunPayment.h"
#include "ledger/Glavna.h"
#include "ledger/Opravilo.h"
#include "ledger/Transfer.h"
#include "ledger/WineTransfer.h"
#include "support/TestChild.h"

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>

using invtest::IssuingFixture;

namespace
{
constexpr const char* kDbVariable = "VINDORO_ISSUE_TEST_DB";
constexpr const char* kIdsVariable = "VINDORO_ISSUE_TEST_IDS";
constexpr const char* kSeedVariable = "VINDORO_ISSUE_TEST_SEED";
constexpr const char* kIssuingChild = "IssuingCrashChild.DISABLED_ChildIssuesTheNamedDrafts";
constexpr const char* kLivesChild = "IssuingCrashChild.DISABLED_ChildLivesRandomLivesOfTheNamedDocuments";
constexpr const char* kCorrectingChild = "IssuingCrashChild.DISABLED_ChildCorrectsTheNamedDocuments";
constexpr const char* kRackingChild = "IssuingCrashChild.DISABLED_ChildRacksWineIntoTheSoldVessels";
constexpr const char* kFixedLifeChild = "IssuingCrashChild.DISABLED_ChildLivesTheFixedLifeOfTheNamedDocuments";
constexpr int kSequencesPerChild = 15;

/** Issues the named drafts still new, each confirmed after its commit when it has a message. */
void issueDrafts (const juce::StringArray& ids)
{
    for (auto& text : ids)
    {
        const int id = text.getIntValue();
        SQLtoXml list;
        IssueRequest r;
        if (auto tree = list.sqlFetch (racunRecordSelectWithStamp ("r.id=" + text)))
            if (auto* row = tree->getChildByName ("DATA")->getFirstChildElement())
                r.record = RacunRecord::fromRow (*row);
        if (r.record.status != 10)
            continue;
        r.label = r.record.oznaka;
        r.fiscal = r.record.nacinplacilafurs;
        r.paid = r.fiscal;
        list.sqlQuery (documentItemQuery() + text);
        auto out = issueDocument (r, list);
        if (out.ok && out.message != nullptr)
        {
            try
            {
                confirmIssued (*out.message, id);
            }
            catch (const std::exception&)
            {
                // Left waiting for the invoice list's re-sending.
            }
        }
    }
}

/** The document as a window loads it: its record with the stamp, its lines on `list`. */
RacunRecord loadDocument (int id, SQLtoXml& list)
{
    RacunRecord record;
    if (auto tree = list.sqlFetch (racunRecordSelectWithStamp ("r.id=" + juce::String (id))))
        if (auto* row = tree->getChildByName ("DATA")->getFirstChildElement())
            record = RacunRecord::fromRow (*row);
    list.sqlQuery (documentItemQuery() + juce::String (id));
    return record;
}

/** Issues (or finishes the correction of) what the window shows; a verified one is confirmed
    after the commit, or left waiting when the exchange fails. */
bool issueShown (const RacunRecord& record, bool correcting, int cancels = 0, SQLtoXml* rows = nullptr)
{
    SQLtoXml lines;
    if (rows == nullptr)
        lines.sqlQuery (documentItemQuery() + juce::String (record.id));
    IssueRequest r;
    r.record = record;
    r.label = record.oznaka;
    r.reference = record.sklic;
    r.correctMode = correcting;
    r.fiscal = record.nacinplacilafurs;
    r.izvorniId = r.cancels = cancels;
    auto out = issueDocument (r, rows != nullptr ? *rows : lines);
    if (out.ok && out.message != nullptr)
    {
        try
        {
            confirmIssued (*out.message, out.record.id);
        }
        catch (const std::exception&)
        {
        }
    }
    return out.ok;
}

/** The window's cancellation of a verified invoice: a new counter document of its lines negated. */
void cancelByCounterDocument (RacunRecord record, SQLtoXml& list)
{
    const int invoice = record.id;
    record.id = record.glavna = 0;
    record.status = 10;
    record.tip = 2;
    record.kopija = 0;
    record.sklic = record.stamp = record.dobavnica = {};
    record.popravek = 0;
    record.zaporedna = getNextZaporedna (record, 2);
    record.oznaka = makeRacunOznaka (record, true);
    record.seznamplacil = record.datumplacila = record.opombaplacila = {};
    record.placanavrednost = {};
    DocumentCorrection::makeCounterRows (list);
    issueShown (record, false, invoice, &list);
}

bool abandonShown (RacunRecord& record)
{
    SQLtoXml lines;
    lines.sqlQuery (documentItemQuery() + juce::String (record.id));
    return DocumentCorrection::abandonCorrection (record, lines, false).ok;
}

/** The correction left as the person leaves it: abandoned, or where another life has sold the wine
    the correction put back (abandoning cannot take it again and says so), the document cancelled
    instead. */
bool leaveCorrection (RacunRecord& record)
{
    SQLtoXml lines;
    lines.sqlQuery (documentItemQuery() + juce::String (record.id));
    const auto abandoned = DocumentCorrection::abandonCorrection (record, lines, false);
    if (abandoned.ok)
        return true;
    if (abandoned.error != DocumentStock::kSoldWineGone)
    {
        ADD_FAILURE() << "abandoning document " << record.id << " was refused: " << abandoned.error;
        return false;
    }
    return DocumentCorrection::cancel (record, lines, true).ok;
}

/** Corrects each named issued document as a window does (begun, then issued again); a
    correction a killed run left begun is taken over and finished. */
void correctDocuments (const juce::StringArray& ids)
{
    for (auto& text : ids)
    {
        SQLtoXml list;
        auto record = loadDocument (text.getIntValue(), list);
        const bool taken = record.popravek != 0 ? DocumentCorrection::resumeCorrection (record, list).ok
                                                : record.status >= 30 && DocumentCorrection::beginCorrection (record, list, false).ok;
        if (taken)
            issueShown (record, true);
    }
}

/** A line edit as the item list makes it: the quantity of a line (its sign kept, 1 to 4 pieces),
    its storage entry (1 or 2), or a copy of it added. */
void editLines (SQLtoXml& list, std::mt19937& random)
{
    auto* data = list.getData();
    if (data == nullptr || data->getNumChildElements() == 0)
        return;
    auto* line = data->getChildElement ((int) (random() % (unsigned) data->getNumChildElements()));
    switch (random() % 5)
    {
        case 0:
        case 1:
        {
            const int pieces = 1 + (int) (random() % 4);
            line->setAttribute ("Kolicina", line->getStringAttribute ("Kolicina").getDoubleValue() < 0 ? -pieces : pieces);
            SQLtoXml::setModified (line);
            break;
        }
        case 2:
        case 3:
            line->setAttribute ("link", line->getIntAttribute ("link") == 1 ? 2 : 1);
            SQLtoXml::setModified (line);
            break;
        default:
        {
            auto* added = new juce::XmlElement (*line);
            added->setAttribute ("id", 0);
            added->removeAttribute ("modified");
            SQLtoXml::setInserted (added);
            data->addChildElement (added);
            break;
        }
    }
}

void liveOnce (int id, std::mt19937& random, bool mayWait = true);
void livePayment (int id, std::mt19937& random, bool mayWait);
void rackWine (int vessel, bool out, int wine, vindoro::Litres litres, bool whole);

/** A window that loads the document, waits while others act on it (another life here, the other
    process meanwhile), then acts on what it loaded: saves or issues its draft, cancels or corrects
    the issued document, or ends the correction it began before waiting. */
void liveStale (int id, std::mt19937& random)
{
    SQLtoXml list;
    auto record = loadDocument (id, list);
    if (record.id != id)
        return;
    const bool issued = record.glavna > 0 && record.status >= 30;
    const bool verified = record.nacinplacilafurs && record.tip == 0;
    const bool correcting = issued && ! verified && random() % 2 == 0 && DocumentCorrection::beginCorrection (record, list, false).ok;
    liveOnce (id, random, false);
    if (correcting)
    {
        if (random() % 2 == 0)
        {
            editLines (list, random);
            issueShown (record, true, 0, &list);
        }
        else
            DocumentCorrection::abandonCorrection (record, list, false);
    }
    else if (record.status == 10)
    {
        editLines (list, random);
        if (random() % 2 == 0)
            saveDocument (record, list, false);
        else
            issueShown (record, false, 0, &list);
    }
    else if (issued && ! verified)
    {
        if (random() % 2 == 0)
            DocumentCorrection::cancel (record, list);
        else if (DocumentCorrection::beginCorrection (record, list, false).ok)
            issueShown (record, true, 0, &list);
    }
}

/** One thing a window or the invoice list does to document `id`, as a user would in any order;
    refusals are part of the life. */
void liveOnce (int id, std::mt19937& random, bool mayWait)
{
    SQLtoXml list;
    auto record = loadDocument (id, list);
    if (record.id != id)
        return;
    const bool issued = record.glavna > 0 && record.status >= 30;
    // A verified invoice is never corrected, only cancelled by a counter document (as the window does).
    const bool verified = record.nacinplacilafurs && record.tip == 0;
    switch (random() % (mayWait ? 9 : 8))
    {
        case 0:
            record.besedilo = "opomba " + juce::String ((int) (random() % 1000));
            saveDocument (record, list, false);
            break;
        case 7:
            // The lines of a draft edited and saved, or of an issued document corrected and issued again.
            if (record.status == 10)
            {
                editLines (list, random);
                saveDocument (record, list, false);
            }
            else if (issued && ! verified && DocumentCorrection::beginCorrection (record, list, false).ok)
            {
                editLines (list, random);
                issueShown (record, true, 0, &list);
            }
            break;
        case 8: liveStale (id, random); break;
        case 1:
            if (record.status == 10)
                issueShown (record, false);
            break;
        case 2: livePayment (id, random, mayWait); break;
        case 3:
            if (issued && ! verified && DocumentCorrection::beginCorrection (record, list, false).ok)
                issueShown (record, true);
            break;
        case 4:
            if (issued && ! verified && DocumentCorrection::beginCorrection (record, list, false).ok)
                abandonShown (record);
            break;
        case 5:
            if (verified && issued)
                cancelByCounterDocument (record, list);
            else
                DocumentCorrection::cancel (record, list);
            break;
        default:
            // A correction left by a window (or a program) that went away is taken over and ended;
            // or one is begun and left so.
            if (record.popravek != 0 && DocumentCorrection::resumeCorrection (record, list).ok)
            {
                if (random() % 2 == 0)
                    issueShown (record, true);
                else
                    abandonShown (record);
            }
            else if (issued && ! verified)
                DocumentCorrection::beginCorrection (record, list, false);
            break;
    }
}

/** Another workstation in the cellar: a racking of a few litres of one wine into a vessel the
    invoices sell from, out of the reservoir (vessel 7), or of a vessel's wine out into vessel 8,
    now and then all of it. As the cellar books it: one journal entry in one transaction, an
    undeclared vessel (6) blends no varieties, and a vessel that comes to hold more than one
    variety loses its bulk-wine article. */
void rackWine (std::mt19937& random)
{
    const int vessel = 5 + (int) (random() % 2);
    const bool out = random() % 4 == 0;
    const int wine = out ? 0 : 8 + (int) (random() % 2);
    const auto litres = vindoro::Litres::fromHundredths (100 + (int) (random() % 2000));
    rackWine (vessel, out, wine, litres, random() % 2 == 0);
}

/** One racking as the cellar books it: `litres` of `wine` from the reservoir into `vessel`, or
    (`out`) of the vessel's last wine into vessel 8, all of it when `whole` or less is there. */
void rackWine (int vessel, bool out, int wine, vindoro::Litres litres, bool whole)
{
    SQLtoXml db;
    DbTransaction racking;
    if (! racking.isActive())
        return;
    if (out)
    {
        wine = (int) db.sqlQueryInt ("SELECT IFNULL(MAX(vino),0) FROM zaloga WHERE posoda=" + juce::String (vessel));
        const auto stock = vindoro::Litres::fromColumn (db.sqlQueryString ("SELECT IFNULL(MAX(volumen),0) FROM zaloga WHERE posoda="
                                                                          + juce::String (vessel) + " AND vino=" + juce::String (wine)));
        if (wine < 1 || ! stock.has_value() || stock->isZero())
            return;
        if (whole || litres > *stock)
            litres = *stock;
    }
    const auto varietiesWith = "SELECT COUNT(DISTINCT v.sorta) FROM vino AS v WHERE v.id=" + juce::String (wine)
                               + " OR v.id IN (SELECT vino FROM zaloga WHERE volumen>0 AND posoda=" + juce::String (vessel) + ")";
    const bool blends = ! out && db.sqlQueryInt (varietiesWith) > 1;
    if (blends && vessel == 6)
        return;
    DateTime now;
    Glavna entry;
    const int glavna = entry.vknjizi (&db, now, OperationType::wineTransfer, "pretok");
    WineTransfer engine (glavna, &db);
    const bool booked = glavna > 0 && engine.transfer (Transfer::kOutOf, out ? vessel : 7, litres, wine)
                        && engine.transfer (Transfer::kInto, out ? 8 : vessel, litres, wine)
                        && (! blends || engine.deactivatePosodaArtikel (vessel));
    if (booked && ! racking.hasFailed())
        racking.commit();
    else
        racking.rollback();
}

/** The sum of a payment list: each payment's line adds its amount, each reversal's takes it off.
    The amount is written with the decimal separator of the language in force (lines stored before
    with a comma or a point). */
vindoro::Amount sumOfPayments (const juce::String& list)
{
    vindoro::Amount sum;
    for (auto& line : juce::StringArray::fromLines (list))
    {
        const auto text = line.trimStart();
        for (auto [key, sign] : { std::pair { "Placaj_znesek", 1 }, std::pair { "Storniraj_znesek", -1 } })
            if (const auto head = TRANS (key) + ":"; text.startsWith (head))
            {
                const auto amount = vindoro::Amount::fromColumn (text.substring (head.length()).upToFirstOccurrenceOf (" ", false, false)
                                                                     .replace (decimalSeparator(), ".")
                                                                     .replaceCharacter (',', '.'));
                sum = sign > 0 ? sum + amount.value_or (vindoro::Amount()) : sum - amount.value_or (vindoro::Amount());
            }
    }
    return sum;
}

/** The bank entries the lives move between documents: three credits that pay invoices and a debit
    that pays a counter document back, of amounts a document of crates comes to. */
constexpr std::pair<int, const char*> kBankEntries[] = { { 1, "12.2,0" }, { 2, "6.1,0" }, { 3, "24.4,0" }, { 4, "0,12.2" } };

/** A bank entry as the transaction editor opens it from its statement's list. */
TransakcijaRecord openEntry (int entry)
{
    SQLtoXml q;
    return TransakcijaRecord::load (q, entry).value_or (TransakcijaRecord::fromRow (nullptr));
}

/** While a window is open: another payment of document `id` (most likely to run into what the
    window loaded) or any other step of its life. */
void actMeanwhile (int id, std::mt19937& random)
{
    if (random() % 2 == 0)
        livePayment (id, random, false);
    else
        liveOnce (id, random, false);
}

/** The transaction editor: a bank entry opened, left open while the document it pays lives on (and
    the other process acts), then its payment moved from what the editor opened onto document `id`,
    or, for an entry that paid `id` when it was opened, onto another issued document. */
void moveEntryInTheEditor (int id, std::mt19937& random, bool mayWait)
{
    const int entry = kBankEntries[random() % std::size (kBankEntries)].first;
    const auto opened = openEntry (entry);
    if (opened.id != entry)
        return;
    int target = id;
    if (opened.racun.id == id)
    {
        SQLtoXml q;
        q.sqlQuery ("SELECT id FROM racun WHERE status>=30 AND status<>26 AND id<>" + juce::String (id) + " ORDER BY id");
        auto* data = q.getData();
        if (data == nullptr || data->getNumChildElements() == 0)
            return;
        target = data->getChildElement ((int) (random() % (unsigned) data->getNumChildElements()))->getIntAttribute ("id");
    }
    if (mayWait)
        actMeanwhile (opened.racun.id > 0 ? opened.racun.id : id, random);
    TransakcijaSave::save (opened, opened, target);
}

/** The quick payment table over document `id`: loaded, left open meanwhile, then the whole invoice
    marked paid, nothing typed as paid, or a part of what it showed due, saved on what it loaded. */
void payInTheQuickTable (int id, std::mt19937& random, bool mayWait)
{
    namespace qp = vindoro::QuickPaymentTable;
    SQLtoXml table;
    table.sqlQuery (qp::queryText() + qp::whereSuffix ({ id }));
    auto* row = table.getData() != nullptr ? table.getData()->getFirstChildElement() : nullptr;
    if (row == nullptr)
        return;
    SqlitetoXml amounts;
    qp::showAmountsDue (amounts, table.getData());
    if (mayWait)
        actMeanwhile (id, random);
    switch (random() % 3)
    {
        case 0: row->setAttribute ("placaj", 1); break;
        case 1: row->setAttribute ("Placano", "0"); break;
        default:
            row->setAttribute ("Placano", vindoro::Amount::fromColumn (*row, "Skupaj").scaledBy (1 + (int) (random() % 3), 4).toSql());
            break;
    }
    row->setAttribute ("DatumPlacila", "2024-04-0" + juce::String (1 + (int) (random() % 9)));
    SQLtoXml::setModified (row);
    SQLtoXml db;
    qp::save (db, qp::changesOf (table.getData()));
}

/** One payment road on document `id`: paid in full as after its issue, a bank entry moved in the
    transaction editor, or its row of the quick payment table saved. */
void livePayment (int id, std::mt19937& random, bool mayWait)
{
    switch (random() % 3)
    {
        case 0: moveEntryInTheEditor (id, random, mayWait); break;
        case 1: payInTheQuickTable (id, random, mayWait); break;
        default: RacunPlacaj::placajRacun (id); break;
    }
}

/** Every road the random lives may take, each taken once on purpose, so that what the lives are
    checked against is reached on any machine however the processes interleave. The documents are
    a round's drafts: three of crates (the first paid in cash), then the bulk wine of vessel 5 (by
    transfer) and of vessel 6 (in cash). */
void liveTheFixedLife (const juce::StringArray& documents)
{
    const int cash = documents[0].getIntValue(), corrected = documents[1].getIntValue();
    const int cancelled = documents[2].getIntValue(), wineInCash = documents[4].getIntValue();
    SQLtoXml list;
    // A note saved on a draft, then the draft issued, verified and paid in full.
    auto record = loadDocument (cash, list);
    record.besedilo = "opomba 1";
    saveDocument (record, list, false);
    issueShown (loadDocument (cash, list), false);
    RacunPlacaj::placajRacun (cash);
    // Issued, then corrected with its lines edited: another quantity, the other storage entry, a
    // line more; then paid by a bank entry moved onto it in the transaction editor.
    issueShown (loadDocument (corrected, list), false);
    record = loadDocument (corrected, list);
    if (DocumentCorrection::beginCorrection (record, list, false).ok)
        if (auto* line = list.getData() != nullptr ? list.getData()->getFirstChildElement() : nullptr)
        {
            auto* added = new juce::XmlElement (*line);
            added->setAttribute ("id", 0);
            SQLtoXml::setInserted (added);
            line->setAttribute ("Kolicina", 3);
            line->setAttribute ("link", 2);
            SQLtoXml::setModified (line);
            list.getData()->addChildElement (added);
            issueShown (record, true, 0, &list);
        }
    const auto entry = openEntry (kBankEntries[0].first);
    TransakcijaSave::save (entry, entry, corrected);
    // Issued, then cancelled.
    issueShown (loadDocument (cancelled, list), false);
    record = loadDocument (cancelled, list);
    DocumentCorrection::cancel (record, list);
    // Bulk wine sold in cash, verified, then answered by a counter document that puts it back.
    issueShown (loadDocument (wineInCash, list), false);
    record = loadDocument (wineInCash, list);
    cancelByCounterDocument (record, list);
    // The cellar blends another variety into vessel 5, which withdraws its bulk-wine article.
    rackWine (5, false, 9, vindoro::Litres::fromHundredths (100), false);
}

/** Names the database, the documents and the seed to the child that runs `test`. */
juce::String childOn (const juce::File& database, const juce::String& ids, const char* test, unsigned seed)
{
    setenv (kDbVariable, database.getFullPathName().toRawUTF8(), 1);
    setenv (kIdsVariable, ids.toRawUTF8(), 1);
    setenv (kSeedVariable, juce::String (seed).toRawUTF8(), 1);
    return test;
}

/** This test program run again as a child that issues drafts (or runs `test`) on the named file. */
class IssuingChild : public vtest::TestChild
{
public:
    IssuingChild (const juce::File& database, const juce::String& ids, bool quiet, const char* test = kIssuingChild,
                  unsigned seed = 0)
        : vtest::TestChild (childOn (database, ids, test, seed), quiet)
    {
    }
};

class IssuingCrash : public IssuingFixture
{
protected:
    /** The bank entries of the lives, none paying anything yet. */
    void storeBankEntries()
    {
        for (auto [id, amounts] : kBankEntries)
            exec ("INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES (" + juce::String (id)
                  + ",1,'Nakazilo " + juce::String (id) + "','2024-04-02 00:00:00',''," + amounts + ",1)");
    }
    /** After a restart, besides checkLives: no document holds a paid amount against its direction
        (an invoice paid -12.20 by a payment taken back twice), and every entry that pays a
        document pays one that is there. */
    void checkEntriesAndDirections()
    {
        for (auto& row : vtest::rowsOf (db.file(), "SELECT id,tip,printf('%.2f',placanavrednost) FROM racun ORDER BY id"))
        {
            const auto fields = juce::StringArray::fromTokens (row, "|", "");
            const auto paid = vindoro::Amount::fromColumn (fields[2]).value_or (vindoro::Amount());
            EXPECT_FALSE (RacunPlacaj::direction (fields[1].getIntValue()) > 0 ? paid.isNegative() : paid > vindoro::Amount())
                << "document " << fields[0] << " paid " << paid.toSql();
        }
        EXPECT_EQ (value ("SELECT COUNT(*) FROM transakcija WHERE racun IS NOT NULL AND racun NOT IN (SELECT id FROM racun)"), "0");
    }

    /** Drafts `from`..`to` of one group, every one numbered 1 as a window opened at once would,
        two goods units each; every third paid in cash (verified), the others by transfer. */
    void storeDrafts (int from, int to)
    {
        for (int id = from; id <= to; ++id)
        {
            storeDraft (id, 0, id % 3 == 0 ? 2 : 5, 1);
            storeGoods (id, "2");
        }
    }

    /** The whole-or-nothing invariants over drafts 1..count; the issued ones. */
    int checkWhole (int count)
    {
        int issued = 0;
        juce::StringArray numbers;
        for (int id = 1; id <= count; ++id)
        {
            SCOPED_TRACE (id);
            const auto where = juce::String (id);
            const auto status = value ("SELECT status FROM racun WHERE id=" + where).getIntValue();
            const auto entries = value ("SELECT count(*) FROM glavna WHERE id=(SELECT glavna FROM racun WHERE id=" + where + ")");
            const auto moves = value ("SELECT count(*) FROM prenos WHERE glavna=(SELECT glavna FROM racun WHERE id=" + where + ")");
            if (status == 10)
            {
                EXPECT_EQ (entries, "0");
                EXPECT_EQ (moves, "0");
                continue;
            }
            EXPECT_TRUE (status == 30 || status == 40 || status == 41 || status == 60 || status == 61) << status;
            EXPECT_EQ (entries, "1");
            EXPECT_EQ (moves, "1");
            numbers.add (value ("SELECT zaporedna FROM racun WHERE id=" + where));
            ++issued;
        }
        numbers.sort (true);
        juce::StringArray expected;
        for (int n = 1; n <= issued; ++n)
            expected.add (juce::String (n));
        expected.sort (true);
        EXPECT_EQ (numbers, expected);
        EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1").getDoubleValue(), 1000.0 - 2 * issued);
        EXPECT_EQ (value ("SELECT count(*) FROM glavna WHERE opravilo=14").getIntValue(), issued);
        EXPECT_EQ (value ("PRAGMA integrity_check"), "ok");
        return issued;
    }

    /** What journal entry `glavna` took out of stock, storage entry by entry ("1:2.0 2:-1.0"). */
    juce::String movedOut (int glavna)
    {
        return value ("SELECT IFNULL(group_concat(h||':'||q,' '),'') FROM (SELECT hramba AS h,SUM(CASE smer WHEN "
                      + juce::String (Transfer::kOutOf) + " THEN kolicina ELSE -kolicina END) AS q FROM prenos WHERE glavna="
                      + juce::String (glavna) + " GROUP BY hramba ORDER BY hramba)");
    }
    /** What the stored lines of document `id` take out of stock, in the same form. */
    juce::String linesOut (const juce::String& id)
    {
        return value ("SELECT IFNULL(group_concat(h||':'||q,' '),'') FROM (SELECT link AS h,SUM(kolicina) AS q FROM postavka "
                      "WHERE tip IN (2,3) AND racun=" + id + " GROUP BY link ORDER BY link)");
    }

    /** The cellar the bulk-wine sales sell from, its stock booked in by one entry so that every
        wine's stock is what its movements add up to: vessel 5 declared (it may take a blend),
        vessel 6 not, the reservoir 7 with a wine of each variety, vessel 8 taking what is racked
        out. Wines 7 and 8 are of one variety, 9 and 10 of another. */
    void addCellar()
    {
        // One script: exec runs a single statement.
        ASSERT_TRUE (vtest::execOn (db.file(),
                                    "INSERT INTO klet(id,ime) VALUES (1,'Klet');"
                                    "INSERT INTO tipizacija(id,glavna,sorta,letnik,posoda) VALUES (2,1,2,2023,5);"
                                    "INSERT INTO posoda(id,klet,volumen,oznaka,tipizacija) VALUES (5,1,100000,'A',2),"
                                    "(6,1,100000,'B',NULL),(7,1,100000,'C',NULL),(8,1,100000,'D',NULL);"
                                    "INSERT INTO vino(id,letnik,sorta) VALUES (7,2023,1),(8,2023,1),(9,2023,2),(10,2023,2);"
                                    "INSERT INTO glavna(id,opravilo,datum,dt) VALUES (900,6,'2024-01-01 10:00:00',"
                                    "'2024-01-01 10:00:00');"
                                    "INSERT INTO pretok(glavna,posoda,smer,volumen,vino) VALUES (900,5,1,2000,7),(900,6,1,2000,10),"
                                    "(900,7,1,20000,8),(900,7,1,20000,9);"
                                    "INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,2000),(6,10,2000),(7,8,20000),"
                                    "(7,9,20000)"));
    }
    /** A bulk-wine sale of two litres from each of vessels 5 and 6, one paid in cash (verified),
        the other by transfer, on the vessel's bulk-wine article (a new one, as the bulk-wine
        editor makes it, when a blend withdrew the last). */
    void storeWineDrafts (juce::StringArray& ids, int round)
    {
        for (int vessel : { 5, 6 })
        {
            const auto v = juce::String (vessel);
            if (value ("SELECT COUNT(*) FROM artikel WHERE tip=4 AND active=1 AND link=" + v) == "0")
                exec ("INSERT INTO artikel(ime,tip,active,link,parent) VALUES ('Vino iz " + v + "',4,1," + v + ",1)");
            const auto artikel = value ("SELECT MAX(id) FROM artikel WHERE tip=4 AND active=1 AND link=" + v);
            const int id = value ("SELECT IFNULL(MAX(id),0)+1 FROM racun").getIntValue();
            storeDraft (id, 0, (vessel + round) % 2 == 0 ? 2 : 5, 1);
            exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + juce::String (id)
                  + ",4," + artikel + "," + v + ",'V','Vino',2,'l',3,0," + juce::String (invtest::kGeneral) + ")");
            ids.add (juce::String (id));
        }
    }
    /** "vessel:wine=litres" of what journal entry `glavna` moved in direction `smer`, or of the
        lines of document `id` on each vessel. */
    juce::StringArray wineMoved (int glavna, int smer)
    {
        return vtest::rowsOf (db.file(), "SELECT posoda||':'||vino||'='||printf('%.2f',SUM(volumen)) FROM pretok WHERE glavna="
                                             + juce::String (glavna) + " AND smer=" + juce::String (smer)
                                             + " GROUP BY posoda,vino ORDER BY 1");
    }
    /** The wine after the lives: each wine's stock in each vessel is what its movements add up to;
        an issued sale took out of each vessel what its lines say; a counter document issued for a
        sale put back into each vessel what the sale took there, wine by wine, in proportion to its
        own lines (all of it for the whole line), in hundredths that add up; a cancelled document
        moved nothing. */
    void checkWine()
    {
        EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT posoda||':'||vino||'='||printf('%.2f',volumen) FROM zaloga WHERE volumen>=0.005 "
                                             "ORDER BY posoda,vino"),
                   vtest::rowsOf (db.file(), "SELECT posoda||':'||vino||'='||printf('%.2f',s) FROM (SELECT posoda,vino,SUM(CASE smer "
                                             "WHEN 1 THEN volumen ELSE -volumen END) AS s FROM pretok GROUP BY posoda,vino) WHERE "
                                             "ABS(s)>=0.005 ORDER BY posoda,vino"));
        for (auto& row : vtest::rowsOf (db.file(), "SELECT r.id,r.tip,r.status,IFNULL(r.glavna,0),IFNULL(o.glavna,0) FROM racun AS r "
                                                   "LEFT JOIN racun AS o ON o.id=r.izvorni WHERE EXISTS (SELECT 1 FROM postavka "
                                                   "AS p WHERE p.racun=r.id AND p.tip=4) ORDER BY r.id"))
        {
            SCOPED_TRACE ("wine document " + row);
            const auto f = juce::StringArray::fromTokens (row, "|", "");
            const int id = f[0].getIntValue(), tip = f[1].getIntValue(), status = f[2].getIntValue();
            const int glavna = f[3].getIntValue(), taken = f[4].getIntValue();
            if (status == 10 || status == 26)
            {
                EXPECT_EQ (value ("SELECT COUNT(*) FROM pretok WHERE glavna=" + juce::String (glavna)), "0");
                continue;
            }
            const auto lines = vtest::rowsOf (db.file(), "SELECT link,SUM(kolicina) FROM postavka WHERE tip=4 AND racun="
                                                             + juce::String (id) + " GROUP BY link ORDER BY link");
            if (tip == 0)
            {
                juce::StringArray perVessel;
                for (auto& line : lines)
                    perVessel.add (line.upToFirstOccurrenceOf ("|", false, false) + "="
                                   + vindoro::Litres::fromColumn (line.fromFirstOccurrenceOf ("|", false, false)).value_or (vindoro::Litres()).toSql());
                EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT posoda||'='||printf('%.2f',SUM(volumen)) FROM pretok WHERE smer=2 AND "
                                                     "glavna=" + juce::String (glavna) + " GROUP BY posoda ORDER BY posoda"),
                           perVessel);
                continue;
            }
            if (tip != 2 || taken < 1)
                continue;
            juce::StringArray expected;
            for (auto& line : lines)
            {
                const auto vessel = line.upToFirstOccurrenceOf ("|", false, false);
                const auto back = -vindoro::Litres::fromColumn (line.fromFirstOccurrenceOf ("|", false, false)).value_or (vindoro::Litres());
                juce::StringArray wines;
                std::vector<vindoro::Litres> took;
                for (auto& t : wineMoved (taken, Transfer::kOutOf))
                    if (t.upToFirstOccurrenceOf (":", false, false) == vessel)
                    {
                        wines.add (t.upToFirstOccurrenceOf ("=", false, false));
                        took.push_back (vindoro::Litres::fromColumn (t.fromFirstOccurrenceOf ("=", false, false)).value_or (vindoro::Litres()));
                    }
                const auto shares = vindoro::splitLargestRemainder (back, took);
                for (int i = 0; i < wines.size(); ++i)
                    if (shares[(size_t) i] > vindoro::Litres())
                        expected.add (wines[i] + "=" + shares[(size_t) i].toSql());
            }
            expected.sort (false);
            EXPECT_EQ (wineMoved (glavna, Transfer::kInto), expected);
            ++countersChecked;
        }
    }
    int countersChecked = 0;

    /** After a restart of the random lives: every correction left is taken over and abandoned as
        the user would, then each document is whole. New (10): nothing booked. Cancelled (26):
        booked and taken back, nothing left out of stock. Issued (30 to 61): its stored lines out
        of stock once, storage entry by entry, its number its own. Paid: the sum of its listed
        payments, and the status says whether that is nothing, part or all of what is due. The
        stock of each entry is the start less the stored lines of the documents issued. */
    void checkLives()
    {
        const auto all = vtest::rowsOf (db.file(), "SELECT id FROM racun ORDER BY id");
        for (auto& text : all)
        {
            SQLtoXml list;
            auto record = loadDocument (text.getIntValue(), list);
            if (record.popravek != 0)
            {
                ASSERT_TRUE (DocumentCorrection::resumeCorrection (record, list).ok) << text;
                ASSERT_TRUE (leaveCorrection (record)) << text;
            }
        }
        juce::StringArray numbers;
        for (auto& where : all)
        {
            SCOPED_TRACE ("document " + where);
            const auto row = vtest::rowsOf (db.file(), "SELECT status,IFNULL(glavna,0),popravek,placanavrednost,zaporedna,tip,"
                                                       "IFNULL(izvorni,0) FROM racun WHERE id=" + where)
                                 .joinIntoString ("");
            const auto fields = juce::StringArray::fromTokens (row, "|", "");
            ASSERT_EQ (fields.size(), 7) << row;
            const int status = fields[0].getIntValue();
            const int glavna = fields[1].getIntValue();
            const int tip = fields[5].getIntValue();
            const auto moves = value ("SELECT COUNT(*) FROM prenos WHERE glavna=" + juce::String (glavna)).getIntValue();
            const auto paid = vindoro::Amount::fromColumn (fields[3]).value_or (vindoro::Amount());
            EXPECT_EQ (fields[2], "0");
            // What is paid is what the payments on the list add up to, line by line.
            const auto list = value ("SELECT IFNULL(seznamplacil,'') FROM racun WHERE id=" + where);
            EXPECT_EQ (sumOfPayments (list).toSql(), paid.toSql()) << list;
            if (status == 10)
            {
                EXPECT_EQ (glavna, 0);
                EXPECT_TRUE (paid.isZero());
                continue;
            }
            EXPECT_GT (glavna, 0);
            EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna WHERE id=" + juce::String (glavna)), "1");
            numbers.add (fields[4]);
            if (status == 26)
            {
                EXPECT_EQ (moves, 0);
                continue;
            }
            EXPECT_TRUE (status == 30 || status == 40 || status == 41 || status == 50 || status == 51 || status == 60 || status == 61)
                << status;
            SQLtoXml q;
            RacunRecord shown;
            shown.id = where.getIntValue();
            const auto due = RacunPlacaj::getZaPlacat (shown, &q);
            const bool whole = ! paid.isZero() && (RacunPlacaj::direction (tip) > 0 ? paid >= due : paid <= due);
            // 30, 40, 41 nothing paid; 50, 51 a part; 60, 61 all.
            EXPECT_EQ (status >= 60, whole) << paid.toSql() << " of " << due.toSql();
            EXPECT_EQ (status / 10 == 5, ! paid.isZero() && ! whole) << paid.toSql() << " of " << due.toSql();
            EXPECT_EQ (movedOut (glavna), linesOut (where));
            // An invoice is answered by one counter document at most.
            if (tip == 0)
                EXPECT_LE (value ("SELECT COUNT(*) FROM racun WHERE status>=20 AND izvorni=" + where).getIntValue(), 1);
        }
        juce::StringArray distinct (numbers);
        distinct.removeDuplicates (false);
        EXPECT_EQ (distinct.size(), numbers.size()) << numbers.joinIntoString (",");
        for (const juce::String entry : { "1", "2" })
            EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=" + entry).getDoubleValue(),
                       1000.0 - value ("SELECT IFNULL(SUM(p.kolicina),0) FROM postavka AS p JOIN racun AS r ON r.id=p.racun "
                                       "WHERE r.status NOT IN (10,26) AND p.tip IN (2,3) AND p.link=" + entry).getDoubleValue())
                << "entry " << entry;
        EXPECT_EQ (value ("PRAGMA integrity_check"), "ok");
    }
};
} // namespace

namespace
{
/** What every child below shares: the database and documents the parent names in the environment,
    the workstation's premise and register, the own company, the scripted fiscal service and the
    kill marks; `work` then acts on the named documents. */
void runAsChild (const std::function<void (const juce::StringArray& documents)>& work)
{
    const char* database = std::getenv (kDbVariable);
    const char* ids = std::getenv (kIdsVariable);
    ASSERT_TRUE (database != nullptr && ids != nullptr);
    vtest::TestSettings settings;
    auto& user = settings.user();
    user.setValue ("dbfilename", juce::String::fromUTF8 (database));
    user.setValue ("oznakapp.id", 1);
    user.setValue ("blagajnaid", 1);
    user.setValue ("blagajna", "B2");
    user.setValue ("uporabnik:tax", "87654321");   // the issuer a verified document names
    StrankaRecord company;
    company.id = 1;
    company.tipdavka = true;
    company.davcna = "SI12345678";
    setPodjetjeRecord (&company);
    invtest::ScriptedFiscal fiscal;
    vtest::LogMarks marks;
    work (juce::StringArray::fromTokens (juce::String::fromUTF8 (ids), ",", ""));
    setPodjetjeRecord (nullptr);
}
} // namespace

namespace
{
// What the children below do, also forked as they are (see vtest::ChildWork).
void issuingChild()
{
    runAsChild ([] (const juce::StringArray& documents) { issueDrafts (documents); });
}

void correctingChild()
{
    runAsChild ([] (const juce::StringArray& documents) { correctDocuments (documents); });
}

void livesChild()
{
    const char* seed = std::getenv (kSeedVariable);
    ASSERT_TRUE (seed != nullptr);
    runAsChild ([seed] (const juce::StringArray& documents)
    {
        std::mt19937 random ((unsigned) juce::String::fromUTF8 (seed).getLargeIntValue());
        for (int sequence = 0; sequence < kSequencesPerChild; ++sequence)
        {
            // A sequence: a few operations on one document, as one user's session with it.
            const int id = documents[(int) (random() % (unsigned) documents.size())].getIntValue();
            for (int step = 1 + (int) (random() % 6); step > 0; --step)
                liveOnce (id, random);
        }
    });
}

void fixedLifeChild()
{
    runAsChild ([] (const juce::StringArray& documents) { liveTheFixedLife (documents); });
}

void rackingChild()
{
    const char* seed = std::getenv (kSeedVariable);
    ASSERT_TRUE (seed != nullptr);
    runAsChild ([seed] (const juce::StringArray&)
    {
        std::mt19937 random ((unsigned) juce::String::fromUTF8 (seed).getLargeIntValue());
        for (int racking = 0; racking < 3 * kSequencesPerChild; ++racking)
            rackWine (random);
    });
}

const vtest::ChildWork kIssuingCrashChildWorks[] = { { kIssuingChild, issuingChild },
                                                     { kCorrectingChild, correctingChild },
                                                     { kLivesChild, livesChild },
                                                     { kFixedLifeChild, fixedLifeChild },
                                                     { kRackingChild, rackingChild } };
} // namespace

// Run only as the child of the tests below, which name the database and drafts in the environment.
TEST (IssuingCrashChild, DISABLED_ChildIssuesTheNamedDrafts)
{
    issuingChild();
}

// Run only as the child of the killed corrections below: corrects the named issued documents.
TEST (IssuingCrashChild, DISABLED_ChildCorrectsTheNamedDocuments)
{
    correctingChild();
}

// Run only as the child of the random lives below: sequences of operations on the named documents.
TEST (IssuingCrashChild, DISABLED_ChildLivesRandomLivesOfTheNamedDocuments)
{
    livesChild();
}

// Run only as the child of the random lives below: the road every life may take, once each.
TEST (IssuingCrashChild, DISABLED_ChildLivesTheFixedLifeOfTheNamedDocuments)
{
    fixedLifeChild();
}

// Run only as the child of the random lives below: another workstation racking wine into and out
// of the vessels the invoices sell from.
TEST (IssuingCrashChild, DISABLED_ChildRacksWineIntoTheSoldVessels)
{
    rackingChild();
}

TEST_F (IssuingCrash, AProcessKilledAtAnyStepLeavesEachDocumentWholeAndTheRestartIssuesTheRest)
{
    exec ("UPDATE hramba SET stevilo=1000 WHERE id=1");
    storeDrafts (1, 3);
    const auto base = db.file().getSiblingFile ("base.db");
    ASSERT_TRUE (db.file().copyFileTo (base));

    // An issue that nothing interrupts: how many marks three documents make.
    int marks = 0;
    {
        IssuingChild child (db.file(), "1,2,3", false);
        ASSERT_TRUE (child.started());
        EXPECT_FALSE (child.killAfter (1 << 30, &marks)) << child.lastWords();
    }
    ASSERT_EQ (checkWhole (3), 3);
    ASSERT_GT (marks, 30);

    // Killed after a mark spread over the whole run (statements, the ends of transactions and the
    // exchange), about twenty-five times to keep the suite short.
    for (int k = 1; k < marks; k += std::max (1, marks / 25))
    {
        SCOPED_TRACE ("killed after mark " + juce::String (k));
        SqlitetoXml::disconnect();
        ASSERT_TRUE (base.copyFileTo (db.file()));
        juce::File (db.file().getFullPathName() + "-journal").deleteFile();
        {
            IssuingChild child (db.file(), "1,2,3", false);
            ASSERT_TRUE (child.started());
            child.killAfter (k);
        }
        checkWhole (3);
        // The restart issues what is left.
        {
            IssuingChild child (db.file(), "1,2,3", true);
            ASSERT_TRUE (child.started());
            EXPECT_TRUE (child.wait()) << child.lastWords();
        }
        EXPECT_EQ (checkWhole (3), 3);
        if (HasFailure())
            break;
    }
}

// A correction takes the issue's stock back, then books the lines again when it is issued. Killed
// anywhere between, the program leaves each document either whole or in a correction stored with
// it, its stock back in storage; after the restart that correction is finished (by the program run
// again) or abandoned (as the user may choose), and the stock is the start less what is issued.
TEST_F (IssuingCrash, AProcessKilledMidCorrectionLeavesADocumentToFinishOrAbandonWithStockConserved)
{
    exec ("UPDATE hramba SET stevilo=1000 WHERE id=1");
    storeDrafts (1, 2);
    for (int id : { 1, 2 })
        ASSERT_TRUE (issue (id).ok);
    ASSERT_EQ (checkWhole (2), 2);
    const auto base = db.file().getSiblingFile ("base.db");
    SqlitetoXml::disconnect();
    ASSERT_TRUE (db.file().copyFileTo (base));

    int marks = 0;
    {
        IssuingChild child (db.file(), "1,2", false, kCorrectingChild);
        ASSERT_TRUE (child.started());
        EXPECT_FALSE (child.killAfter (1 << 30, &marks)) << child.lastWords();
    }
    ASSERT_EQ (checkWhole (2), 2);
    ASSERT_EQ (value ("SELECT COUNT(*) FROM racun WHERE popravek<>0"), "0");
    ASSERT_GT (marks, 20);

    int begun = 0;
    for (int k = 1; k < marks; k += std::max (1, marks / 12))
    {
        SCOPED_TRACE ("killed after mark " + juce::String (k));
        SqlitetoXml::disconnect();
        ASSERT_TRUE (base.copyFileTo (db.file()));
        juce::File (db.file().getFullPathName() + "-journal").deleteFile();
        {
            IssuingChild child (db.file(), "1,2", false, kCorrectingChild);
            ASSERT_TRUE (child.started());
            child.killAfter (k);
        }
        // Each document is issued and booked, or in a correction with its stock back; nothing between.
        int booked = 0;
        for (int id : { 1, 2 })
        {
            const auto where = juce::String (id);
            const bool correcting = value ("SELECT popravek FROM racun WHERE id=" + where) != "0";
            const auto moves = value ("SELECT COUNT(*) FROM prenos WHERE glavna=(SELECT glavna FROM racun WHERE id=" + where + ")");
            EXPECT_EQ (value ("SELECT status FROM racun WHERE id=" + where), "30") << id;
            EXPECT_EQ (moves, correcting ? "0" : "1") << id;
            begun += correcting ? 1 : 0;
            booked += correcting ? 0 : 1;
        }
        EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1").getDoubleValue(), 1000.0 - 2 * booked);
        EXPECT_EQ (value ("PRAGMA integrity_check"), "ok");

        if (k % 2 == 1)
        {
            // The program run again finishes the correction it had begun.
            IssuingChild child (db.file(), "1,2", true, kCorrectingChild);
            ASSERT_TRUE (child.started());
            EXPECT_TRUE (child.wait()) << child.lastWords();
        }
        else
            for (int id : { 1, 2 })
            {
                SQLtoXml list;
                auto record = loadDocument (id, list);
                if (record.popravek == 0)
                    continue;
                ASSERT_TRUE (DocumentCorrection::resumeCorrection (record, list).ok) << id;
                ASSERT_TRUE (abandonShown (record)) << id;
            }
        EXPECT_EQ (value ("SELECT COUNT(*) FROM racun WHERE popravek<>0"), "0");
        EXPECT_EQ (checkWhole (2), 2);
        if (HasFailure())
            break;
    }
    // The kills fell inside corrections, not only between them.
    EXPECT_GT (begun, 0);
}

TEST_F (IssuingCrash, TwoProcessesLivingRandomLivesKilledAtRandomLeaveEveryDocumentWhole)
{
    exec ("UPDATE hramba SET stevilo=1000 WHERE id=1");
    // A second storage entry of the crates, which edited lines move to and from.
    exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (2,1,12,0,1000,1)");
    storeBankEntries();
    addCellar();
    // The first round's drafts live the fixed life first, uninterrupted. Then ten rounds of two
    // children of fifteen sequences each, some three hundred sequences, about half of the children
    // killed on the way; more rounds with VINDORO_LIFE_ROUNDS by hand.
    const int rounds = juce::jmax (1, juce::String (std::getenv ("VINDORO_LIFE_ROUNDS")).getIntValue() > 0
                                          ? juce::String (std::getenv ("VINDORO_LIFE_ROUNDS")).getIntValue()
                                          : 10);
    std::mt19937 random (20261212u);
    juce::StringArray ids;
    int kills = 0;
    static constexpr const char* kLifeStates[] = { "status=26", "status>=60", "tip=2 AND status>=30", "besedilo LIKE 'opomba%'" };
    std::set<std::string> reached;
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        // Three new drafts join each round; the lives run over every document so far.
        for (int k = 0; k < 3; ++k)
        {
            const int id = value ("SELECT IFNULL(MAX(id),0)+1 FROM racun").getIntValue();
            storeDraft (id, 0, k == 0 ? 2 : 5, 1);
            storeGoods (id, "2");
            ids.add (juce::String (id));
        }
        storeWineDrafts (ids, round);
        SqlitetoXml::disconnect();
        if (round == 0)
        {
            // Each road once on purpose, before the random lives take them in any order.
            {
                IssuingChild fixed (db.file(), ids.joinIntoString (","), true, kFixedLifeChild);
                ASSERT_TRUE (fixed.started());
                ASSERT_TRUE (fixed.wait()) << fixed.lastWords();
            }
            checkLives();
            checkEntriesAndDirections();
            checkWine();
            for (auto* state : kLifeStates)
                if (value ("SELECT COUNT(*) FROM racun WHERE " + juce::String (state)).getIntValue() > 0)
                    reached.insert (state);
            EXPECT_EQ (reached.size(), std::size (kLifeStates)) << "the fixed life left a state unreached";
            EXPECT_GT (countersChecked, 0) << "the fixed life put no wine back by a counter document";
            if (HasFailure())
                break;
            SqlitetoXml::disconnect();
        }
        {
            IssuingChild first (db.file(), ids.joinIntoString (","), false, kLivesChild, random());
            IssuingChild second (db.file(), ids.joinIntoString (","), false, kLivesChild, random());
            IssuingChild cellar (db.file(), {}, false, kRackingChild, random());
            ASSERT_TRUE (first.started() && second.started() && cellar.started());
            // A child makes some forty marks a sequence: killed within twice its run.
            const auto range = (unsigned) (80 * kSequencesPerChild);
            // The first life of the first round is killed early on purpose (every life makes some
            // thirty marks at least), so that a kill is never left to chance.
            kills += first.killAfter (1 + (int) (random() % (round == 0 ? 20u : range))) ? 1 : 0;
            kills += second.killAfter (1 + (int) (random() % range)) ? 1 : 0;
            kills += cellar.killAfter (1 + (int) (random() % range)) ? 1 : 0;
        }
        juce::File (db.file().getFullPathName() + "-journal").deleteFile();
        checkLives();
        checkEntriesAndDirections();
        checkWine();
        if (HasFailure())
            break;
        for (auto* state : kLifeStates)
            if (value ("SELECT COUNT(*) FROM racun WHERE " + juce::String (state)).getIntValue() > 0)
                reached.insert (state);
    }
    EXPECT_GT (kills, 0);
    EXPECT_GT (value ("SELECT COUNT(*) FROM transakcija WHERE racun IS NOT NULL").getIntValue(), 0) << "bank entries paid documents";
    // The lives went everywhere a document goes: each state held by some document after some
    // round's restart (a later life may take a document on, so the last round alone need not).
    for (auto* state : kLifeStates)
        EXPECT_TRUE (reached.count (state) > 0) << state;
    // Documents issued (and maybe cancelled since) whose lines were edited: other quantities, the
    // other entry, more lines.
    // Bulk wine sold, racked over by the cellar, blended, and put back by counter documents.
    EXPECT_GT (countersChecked, 0);
    EXPECT_GT (value ("SELECT COUNT(*) FROM artikel WHERE tip=4 AND active=0").getIntValue(), 0);
    for (auto* edited : { "ABS(p.kolicina)<>2", "p.link=2", "(SELECT COUNT(*) FROM postavka AS o WHERE o.racun=r.id)>1" })
        EXPECT_GT (value ("SELECT COUNT(*) FROM postavka AS p JOIN racun AS r ON r.id=p.racun WHERE r.glavna>0 AND " + juce::String (edited))
                       .getIntValue(), 0)
            << edited;
}

TEST_F (IssuingCrash, TwoProcessesIssuingIntoOneGroupTakeEveryNumberOnce)
{
    exec ("UPDATE hramba SET stevilo=1000 WHERE id=1");
    storeDrafts (1, 100);
    juce::StringArray first, second;
    for (int id = 1; id <= 50; ++id)
    {
        first.add (juce::String (id));
        second.add (juce::String (50 + id));
    }
    {
        IssuingChild a (db.file(), first.joinIntoString (","), true);
        IssuingChild b (db.file(), second.joinIntoString (","), true);
        ASSERT_TRUE (a.started() && b.started());
        EXPECT_TRUE (a.wait()) << a.lastWords();
        EXPECT_TRUE (b.wait()) << b.lastWords();
    }
    EXPECT_EQ (checkWhole (100), 100);
}
