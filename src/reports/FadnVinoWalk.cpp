#include "reports/FadnVinoWalk.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "ledger/Opravilo.h"
#include "reports/ZalogaVina.h"
#include "warehouse/GoodsRecords.h"
#include "warehouse/ZalogaArtiklov.h"

using vindoro::Litres;
using vindoro::Quantity;
using Op = OperationType;

namespace
{
constexpr int kIssuedInvoice = 0;
constexpr int kIssuedCorrective = 2;
constexpr int kNotBottledWine = 2;

const juce::String kPridelano ("pridelano"), kProdano ("prodano"), kPredelava ("predelava"), kKalo ("kalo"), kNone;

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("PorociloFADNVino::") + method, message);
}

std::vector<juce::XmlElement*> itemsOf (const juce::XmlElement* list)
{
    std::vector<juce::XmlElement*> rows;
    if (list != nullptr)
        for (auto* row : list->getChildWithTagNameIterator ("ITEM"))
            rows.push_back (row);
    return rows;
}

Litres litresIn (const juce::XmlElement& row, const juce::String& column)
{
    return Litres::fromColumn (row, column.toRawUTF8());
}

void addLitres (juce::XmlElement& row, const juce::String& column, Litres amount)
{
    if (column.isNotEmpty())
        row.setAttribute (column, (litresIn (row, column) + amount).toSql());
}

/** Count x litres per piece, both with four decimals, to hundredths of a litre (halves away from zero). */
Litres litresOf (Quantity count, Quantity perPiece)
{
    const __int128 product = (__int128) count.count() * perPiece.count();   // 10^-8 litres
    const __int128 half = product < 0 ? -500000 : 500000;
    return Litres::fromHundredths ((std::int64_t) ((product + half) / 1000000));
}

bool isSale (int invoiceKind)
{
    return invoiceKind == kIssuedInvoice || invoiceKind == kIssuedCorrective;
}

/** The rows of one entry, one per written movement: the first movement goes into the entry's
    own row, every later one into a fresh copy of the entry's row as it was, appended behind the
    last, so the entry's rows stay together and the walk goes on behind them. */
class RowSequence
{
public:
    RowSequence (juce::XmlElement& entryRow, std::vector<juce::XmlElement*>& reportRows)
        : current (&entryRow), data (reportRows), blank (entryRow)
    {
    }

    juce::XmlElement* row()
    {
        if (pending)
        {
            current = new juce::XmlElement (blank);
            data.push_back (current);
            pending = false;
        }
        return current;
    }

    void wrote (bool written)
    {
        if (! written)
            return;
        rows.push_back (current);
        pending = true;
    }

    std::vector<juce::XmlElement*> rows;

private:
    juce::XmlElement* current;
    std::vector<juce::XmlElement*>& data;
    juce::XmlElement blank;
    bool pending = false;
};

/** The report's rows taken out of their list for the walk, which reads and inserts them by
    position: the list is singly linked, so doing that in place costs the square of the rows.
    Whatever happens, the rows go back into the list in their order, the walked ones first. */
class FadnDetachedRows
{
public:
    explicit FadnDetachedRows (juce::XmlElement& list) : data (list)
    {
        // Taking the first child each time is constant: the list is never searched.
        while (auto* first = data.getFirstChildElement())
        {
            data.removeChildElement (first, false);
            input.push_back (first);
        }
        walked.reserve (input.size());
    }

    ~FadnDetachedRows()
    {
        for (size_t k = next; k < input.size(); ++k)
            walked.push_back (input[k]);
        putBack (false);
    }

    /** Ends the walk: the rows marked deleted are freed, the others go back in order. */
    void finish()
    {
        next = input.size();
        putBack (true);
    }

    std::vector<juce::XmlElement*> input;
    std::vector<juce::XmlElement*> walked;
    size_t next = 0;

private:
    void putBack (bool dropDeleted)
    {
        // Prepending in reverse keeps the rebuild linear in the row count.
        for (auto it = walked.rbegin(); it != walked.rend(); ++it)
        {
            if (dropDeleted && SQLtoXml::isDeleted (*it))
                delete *it;
            else
                data.prependChildElement (*it);
        }
        walked.clear();
    }

    juce::XmlElement& data;
};
} // namespace

FadnVinoWalk::FadnVinoWalk (SqlitetoXml& database) : db (database) {}

FadnVinoWalk::~FadnVinoWalk() = default;

juce::String FadnVinoWalk::openingMoment (const juce::String& startDate)
{
    if (startDate.isEmpty())
        return startDate;
    DateTime start;
    start = startDate;
    return (start.time - juce::RelativeTime::seconds (1)).formatted ("%Y-%m-%d %H:%M:%S");
}

const juce::String& FadnVinoWalk::baseQuery()
{
    static const juce::String query =
        "SELECT 0 AS _rownumber_,g.id AS gid,g.datum as datum,opravilo.ime AS opravilo,s.ime AS vindor,g.opravilo AS oid,"
        "'nepoznano' AS oznaka,' ' AS vrstavina,'l' AS em,0 AS zacetno,0 AS pridelano ,0 AS prodano,0 AS turisticna,"
        "0 AS poraba,0 AS pokrmljeno,0 AS predelava ,0 AS seme,0 AS kalo,0 AS koncno,MAX(pv.id) AS pvmax,MAX(pa.id) AS pamax "
        "FROM glavna AS g LEFT JOIN opravilo ON g.opravilo = opravilo.id LEFT JOIN stranka AS s ON s.id =  g.stranka "
        "LEFT JOIN pretok AS pv ON pv.glavna=g.id LEFT JOIN prenos AS pa ON pa.glavna=g.id ";
    return query;
}

juce::String FadnVinoWalk::periodConditions (juce::StringArray conditions, const juce::String& startDate,
                                            const juce::String& endDate, const juce::String& limitText)
{
    conditions.add ("(pv.id IS NOT NULL OR pa.id IS NOT NULL)");
    if (startDate.isNotEmpty())
        conditions.add ("g.datum >='" + SqlitetoXml::sqlEscapeQuotes (startDate) + "'");
    if (endDate.isNotEmpty())
        conditions.add ("g.datum<'" + SqlitetoXml::sqlEscapeQuotes (endDate) + "'");
    return conditions.joinIntoString (" AND ") + " GROUP BY g.id ORDER BY datum ASC " + limitText;
}

juce::String FadnVinoWalk::goodsMovementQuery (int gid)
{
    // Litres per bottle through the bottle model's unit, as the bottled stock counts them, so that
    // the rows and the stock totals agree whatever unit a model is kept in.
    const juce::String wine (TipRecord::bottledWine);
    return "SELECT p.hramba AS hramba,p.smer AS smer,SUM(p.kolicina) AS kolicina,m.volumen * e.SI / 1e-3 AS vol1,"
           "IFNULL(r.tip,-1) AS rtip FROM prenos AS p LEFT JOIN hramba AS h ON h.id=p.hramba "
           "LEFT JOIN artikel AS a ON a.id=h.artikel LEFT JOIN serija AS ser ON ser.id=a.link AND a.tip=" + wine
           + " LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota "
             "LEFT JOIN racun AS r ON r.glavna=p.glavna WHERE p.glavna=" + juce::String (gid) + " AND a.tip=" + wine
           + " GROUP BY p.hramba,p.smer";
}

juce::String FadnVinoWalk::wineMovementQuery (int gid)
{
    return "SELECT p.posoda AS posoda, p.smer AS smer,SUM(p.volumen) AS volumen,SUM(k.volumen) AS kalo,"
           "IFNULL(MAX(r.tip),-1) AS rtip FROM pretok AS p LEFT JOIN kalo AS k ON k.glavna=p.glavna AND k.vino=p.vino AND p.smer="
           + juce::String (2) + " LEFT JOIN racun AS r ON r.glavna=p.glavna WHERE p.glavna=" + juce::String (gid)
           + " AND p.active=1 GROUP BY p.posoda,p.smer";
}

juce::String FadnVinoWalk::footerText (const Totals& t)
{
    return "\n" + TRANS ("porocilofadnvino_zalogepred") + ": " + t.before().toText() + "\n" + TRANS ("porocilofadnvino_zalogepo")
           + ": " + t.after().toText() + "\n" + TRANS ("porocilofadnvino_zalogerazlika") + ": " + (t.before() - t.after()).toText();
}

void FadnVinoWalk::releaseModels()
{
    wine.reset();
    bottles.reset();
}

bool FadnVinoWalk::run (juce::XmlElement& result, const juce::String& startDate, PorociloPogoj::Progress& thread)
{
    totals = {};
    const auto moment = openingMoment (startDate);

    thread.setStatusMessage (TRANS ("Loading") + " " + TRANS ("porocilozalogvina_naslov_porocila"));
    wine = std::make_unique<ZalogaVina> (&db);
    wine->setStartDate (moment);
    wine->reloadPregled();   // a vessel below zero is logged there; the walk carries it all the same
    if (wine->getStock() == nullptr)
    {
        log ("runThread", kModelFailed);
        releaseModels();
        return false;
    }
    totals.wineBefore = wine->getTotalVolume();

    thread.setStatusMessage (TRANS ("Loading") + " " + TRANS ("porocilozalogartiklov_naslov_porocila"));
    bottles = std::make_unique<ZalogaArtiklov> (&db);
    bottles->setStartDate (moment);
    if (! bottles->reloadPregled() || bottles->getStock() == nullptr)
    {
        log ("runThread", kModelFailed);
        releaseModels();
        return false;
    }
    totals.bottledBefore = Litres::fromStoredDouble (bottles->getTotalVolume()).value_or (Litres());

    auto* data = result.getChildByName ("DATA");
    if (thread.threadShouldExit() || data == nullptr)
    {
        releaseModels();
        return false;
    }

    FadnDetachedRows rows (*data);
    const int n = (int) rows.input.size();
    for (; rows.next < rows.input.size(); ++rows.next)
    {
        const int i = (int) rows.next;
        thread.setProgress ((i + 1) / (double) n);
        thread.setStatusMessage (TRANS ("Preparing") + " " + juce::String (i + 1) + "/" + juce::String (n));
        if (thread.threadShouldExit())
        {
            releaseModels();
            return false;
        }
        auto* row = rows.input[rows.next];
        rows.walked.push_back (row);
        const int gid = row->getIntAttribute ("gid", 0);
        const int oid = row->getIntAttribute ("oid", 0);

        // An entry without movements of a kind gets an empty list of them; a list that cannot be
        // read stays missing, and the accounting says so.
        const auto movementsOf = [this] (bool any, const juce::String& sql) -> std::unique_ptr<juce::XmlElement> {
            if (! any)
            {
                auto empty = std::make_unique<juce::XmlElement> ("SQLITE_DATA");
                empty->createNewChildElement ("DATA");
                return empty;
            }
            return db.sqlFetch (sql);
        };
        auto goods = movementsOf (row->getIntAttribute ("pamax", 0) > 0, goodsMovementQuery (gid));
        auto wines = movementsOf (row->getIntAttribute ("pvmax", 0) > 0, wineMovementQuery (gid));
        auto* goodsList = goods != nullptr ? goods->getChildByName ("DATA") : nullptr;
        auto* wineList = wines != nullptr ? wines->getChildByName ("DATA") : nullptr;

        switch (oid)
        {
            case Op::harvest:
            case Op::loss:
            case Op::wineCare:
                dodajTrgatev (row, wine.get(), wineList);
                break;
            case Op::bottling:
                dodajSteklenicenje (row, wine.get(), bottles.get(), goodsList, wineList, rows.walked);
                break;
            case Op::wineTransfer:
            case Op::openingWine:
            case Op::wineWriteOff:
                dodajPretok (row, wine.get(), wineList, rows.walked);
                break;
            case Op::invoice:
            case Op::receivedInvoice:
            case Op::otherDocument:
            case Op::receivedOtherDocument:
                dodajRacun (row, wine.get(), bottles.get(), goodsList, wineList, rows.walked);
                break;
            case Op::transferNote:
            case Op::repacking:
            case Op::goodsWriteOff:
            case Op::goodsIncrease:
            case Op::goodsMove:
                dodajPrenos (row, bottles.get(), goodsList, rows.walked);
                break;
            default:
                log ("runThread", "ERROR: ne poznam opravila ali pa opravilo nima veze z porocilom. ID opravila:" + juce::String (oid)
                                      + " ime opravila:" + row->getStringAttribute ("opravilo") + " glavna:" + juce::String (gid));
                SQLtoXml::setDeleted (row, true);
                break;
        }
    }
    if (thread.threadShouldExit())
    {
        releaseModels();
        return false;
    }

    const int total = (int) rows.walked.size();
    int k = 0;
    for (auto* row : rows.walked)
        if (! SQLtoXml::isDeleted (row))
        {
            row->setAttribute ("_rownumber_", ++k);
            thread.setProgress (k / (double) total);
            thread.setStatusMessage (TRANS ("Finishing") + " " + juce::String (k) + "/" + juce::String (total));
        }

    thread.setProgress (-1.0);
    thread.setStatusMessage (TRANS ("Finishing"));
    if (thread.threadShouldExit())
    {
        releaseModels();
        return false;
    }

    rows.finish();
    totals.wineAfter = wine->getTotalVolume();
    totals.bottledAfter = Litres::fromStoredDouble (bottles->getTotalVolume()).value_or (Litres());
    releaseModels();
    return true;
}

//==============================================================================
bool FadnVinoWalk::dodajPretok (const juce::String& in, const juce::String& out, juce::XmlElement* row,
                                const juce::XmlElement* movement, ZalogaVina* stock)
{
    if (row == nullptr || movement == nullptr || stock == nullptr)
    {
        log ("dodajPretok", "ERROR: ni podane vrstice pretoka ali glavne ali zalogevina");
        return false;
    }
    const int gid = row->getIntAttribute ("gid", 0);
    const int oid = row->getIntAttribute ("oid", 0);
    const int posoda = movement->getIntAttribute ("posoda", 0);
    const int smer = movement->getIntAttribute ("smer", 0);
    const auto v = Litres::fromColumn (*movement, "volumen");
    const auto k = Litres::fromColumn (*movement, "kalo");
    log ("dodajPretok", "gid:" + juce::String (gid) + " oid:" + juce::String (oid) + " posoda:" + juce::String (posoda) + " smer:"
                            + juce::String (smer) + " kolicina:" + v.toSql() + " kalo:" + k.toSql());

    row->setAttribute ("oznaka", getOznaka (gid, oid, 0));
    row->setAttribute ("vrstavina", getVrstaVina (gid, oid));

    auto* s = stock->findPosoda (posoda);
    if (s == nullptr)
        s = stock->addPosoda (posoda, {});
    if (s == nullptr)
        return false;
    row->setAttribute ("zacetno", ZalogaVina::volumeOf (*s).toSql());

    if (smer == 1)
    {
        ZalogaVina::setVolume (*s, ZalogaVina::volumeOf (*s) + v);
        if (in.isNotEmpty())
            addLitres (*row, in, v);
        else
            addLitres (*row, out, -v);
    }
    else if (smer == 2)
    {
        ZalogaVina::setVolume (*s, ZalogaVina::volumeOf (*s) - v);
        if (out.isNotEmpty())
            addLitres (*row, out, v - k);
        else
            addLitres (*row, in, k - v);
        addLitres (*row, kKalo, k);
    }
    else
    {
        log ("dodajPretok", "ERROR: ne poznam smeri:" + juce::String (smer));
    }
    row->setAttribute ("koncno", ZalogaVina::volumeOf (*s).toSql());

    if (! row->hasAttribute ("posoda") || row->getIntAttribute ("posoda") == posoda)
        row->setAttribute ("posoda", posoda);
    else
        log ("dodajPretok", "ERROR: belezimo pretok iz dveh razlicnih posod v isto vrstico");
    return true;
}

bool FadnVinoWalk::dodajPrenos (const juce::String& in, const juce::String& out, juce::XmlElement* row,
                                const juce::XmlElement* movement, ZalogaArtiklov* bottled)
{
    if (row == nullptr || movement == nullptr || bottled == nullptr)
    {
        log ("dodajPrenos", "ERROR: ni podane vrstice pretoka ali glavne ali zalogeartiklov");
        return false;
    }
    const int gid = row->getIntAttribute ("gid", 0);
    const int oid = row->getIntAttribute ("oid", 0);
    const int hramba = movement->getIntAttribute ("hramba", 0);
    const int smer = movement->getIntAttribute ("smer", 0);
    const auto n = Quantity::fromColumn (*movement, "kolicina");
    const auto u = Quantity::fromColumn (*movement, "vol1");
    const auto v = litresOf (n, u);
    log ("dodajPrenos", "gid:" + juce::String (gid) + " oid:" + juce::String (oid) + " hramba:" + juce::String (hramba) + " smer:"
                            + juce::String (smer) + " kolicina:" + n.toSql() + " volumen:" + v.toSql());

    row->setAttribute ("oznaka", getOznaka (gid, oid, hramba));

    auto* h = bottled->findHramba (hramba);
    if (h == nullptr)
        h = bottled->addHramba (hramba, 0.0);
    if (h == nullptr)
        return false;
    auto count = Quantity::fromColumn (*h, "stevilo");
    auto volume = Litres::fromColumn (*h, "volumen");
    row->setAttribute ("zacetno", litresOf (count, u).toSql());

    if (smer == 1)
    {
        count += n;
        volume += v;
        if (in.isNotEmpty())
            addLitres (*row, in, v);
        else
            addLitres (*row, out, -v);
    }
    else if (smer == 2)
    {
        count -= n;
        volume -= v;
        if (out.isNotEmpty())
            addLitres (*row, out, v);
        else
            addLitres (*row, in, -v);
    }
    else
    {
        log ("dodajPrenos", "ERROR: ne poznam smeri prenosa:" + juce::String (smer));
    }
    h->setAttribute ("stevilo", count.toSql());
    h->setAttribute ("volumen", volume.toSql());
    row->setAttribute ("koncno", litresOf (count, u).toSql());

    if (! row->hasAttribute ("hramba") || row->getIntAttribute ("hramba") == hramba)
        row->setAttribute ("hramba", hramba);
    else
        log ("dodajPrenos", "ERROR: belezimo prenos iz dveh razlicnih hramb v isto vrstico");
    return true;
}

//==============================================================================
void FadnVinoWalk::dodajTrgatev (juce::XmlElement* row, ZalogaVina* stock, juce::XmlElement* wineMovements)
{
    if (row == nullptr || stock == nullptr)
    {
        log ("dodajTrgatev", "ERROR: manjka ena tabela");
        return;
    }
    if (wineMovements == nullptr)
    {
        log ("dodajTrgatev", "ERROR: ni pretokov");
        return;
    }
    int written = 0;
    for (auto* movement : itemsOf (wineMovements))
        if (dodajPretok (kPridelano, kKalo, row, movement, stock))
            ++written;
    if (written != 1)
    {
        log ("dodajTrgatev", "ERROR: trgatev stevilo pretokov:" + juce::String (written) + " != 1.");
        SQLtoXml::setDeleted (row, true);
    }
}

void FadnVinoWalk::dodajSteklenicenje (juce::XmlElement* row, ZalogaVina* stock, ZalogaArtiklov* bottled,
                                       juce::XmlElement* goodsMovements, juce::XmlElement* wineMovements, std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || stock == nullptr || bottled == nullptr)
    {
        log ("dodajSteklenicenje", "ERROR: manjka ena tabela");
        return;
    }
    if (wineMovements == nullptr)
    {
        log ("dodajSteklenicenje", "ERROR: ni pretokov");
        return;
    }
    if (goodsMovements == nullptr)
    {
        log ("dodajSteklenicenje", "ERROR: ni prenosov");
        return;
    }
    auto* bottleRow = new juce::XmlElement (*row);
    data.push_back (bottleRow);

    int wineWritten = 0;
    for (auto* movement : itemsOf (wineMovements))
        if (dodajPretok (kPridelano, kPredelava, row, movement, stock))
            ++wineWritten;
    if (wineWritten != 1)
    {
        log ("dodajSteklenicenje", "ERROR: steklenicenje stevilo pretokov:" + juce::String (wineWritten) + " != 1.");
        return;
    }
    int goodsWritten = 0;
    for (auto* movement : itemsOf (goodsMovements))
        if (dodajPrenos (kPridelano, kPredelava, bottleRow, movement, bottled))
            ++goodsWritten;
    if (goodsWritten > 0)
        return;
    // The wine did leave its vessel: its row stays, the bottle row without bottles goes.
    log ("dodajSteklenicenje", "ERROR: steklenicenje stevilo prenosov:" + juce::String (goodsWritten) + " != 1.");
    SQLtoXml::setDeleted (bottleRow, true);
}

void FadnVinoWalk::dodajPretok (juce::XmlElement* row, ZalogaVina* stock, juce::XmlElement* wineMovements,
                                std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || stock == nullptr)
    {
        log ("dodajPretok", "ERROR: manjka ena tabela");
        return;
    }
    if (wineMovements == nullptr)
    {
        log ("dodajPretok", "ERROR: ni pretokov");
        return;
    }
    const int oid = row->getIntAttribute ("oid", 0);
    RowSequence rows (*row, data);
    for (auto* movement : itemsOf (wineMovements))
    {
        bool written = false;
        if (oid == Op::wineTransfer)
            written = dodajPretok (kNone, kNone, rows.row(), movement, stock);
        else if (oid == Op::openingWine || oid == Op::wineWriteOff)
            written = dodajPretok (kPridelano, kKalo, rows.row(), movement, stock);
        else
            log ("dodajPretok", "ERROR: ne poznam opravila:" + juce::String (oid));
        rows.wrote (written);
    }
    const int w = (int) rows.rows.size();
    log ("dodajPretok", "INFO: pretok stevilo pretokov:" + juce::String (w));

    // Every transfer stays listed, with or without a loss: the vessels' rows of one wine become
    // one row, whose stocks are the sums over the vessels and whose loss is the transfer's.
    if (w > 1)
        for (size_t a = 0; a < rows.rows.size(); ++a)
        {
            auto* first = rows.rows[a];
            if (SQLtoXml::isDeleted (first))
                continue;
            for (size_t b = a + 1; b < rows.rows.size(); ++b)
            {
                auto* later = rows.rows[b];
                if (SQLtoXml::isDeleted (later) || later->getStringAttribute ("oznaka") != first->getStringAttribute ("oznaka"))
                    continue;
                for (const auto& column : { "zacetno", "pridelano", "kalo", "koncno" })
                    addLitres (*first, column, litresIn (*later, column));
                SQLtoXml::setDeleted (later, true);
                break;
            }
        }
    if (w == 0)
        SQLtoXml::setDeleted (row, true);
}

void FadnVinoWalk::dodajRacun (juce::XmlElement* row, ZalogaVina* stock, ZalogaArtiklov* bottled, juce::XmlElement* goodsMovements,
                               juce::XmlElement* wineMovements, std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || stock == nullptr || bottled == nullptr)
    {
        log ("dodajRacun", "ERROR: manjka ena tabela");
        return;
    }
    if (wineMovements == nullptr)
    {
        log ("dodajRacun", "ERROR: ni pretokov");
        return;
    }
    if (goodsMovements == nullptr)
    {
        log ("dodajRacun", "ERROR: ni prenosov");
        return;
    }
    RowSequence rows (*row, data);
    for (auto* movement : itemsOf (wineMovements))
    {
        const bool sale = isSale (movement->getIntAttribute ("rtip", -1));
        rows.wrote (dodajPretok (sale ? kNone : kPridelano, sale ? kProdano : kNone, rows.row(), movement, stock));
    }
    for (auto* movement : itemsOf (goodsMovements))
    {
        const bool sale = isSale (movement->getIntAttribute ("rtip", -1));
        rows.wrote (dodajPrenos (sale ? kNone : kPridelano, sale ? kProdano : kNone, rows.row(), movement, bottled));
    }
    log ("dodajRacun", "INFO: racun stevilo prenosov:" + juce::String ((int) rows.rows.size()));
    if (rows.rows.empty())
        SQLtoXml::setDeleted (row, true);
}

void FadnVinoWalk::dodajPrenos (juce::XmlElement* row, ZalogaArtiklov* bottled, juce::XmlElement* goodsMovements,
                                std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || bottled == nullptr)
    {
        log ("dodajPrenos", "ERROR: manjka ena tabela");
        return;
    }
    if (goodsMovements == nullptr)
    {
        log ("dodajPrenos", "ERROR: ni pretokov");
        return;
    }
    const int oid = row->getIntAttribute ("oid", 0);
    RowSequence rows (*row, data);
    for (auto* movement : itemsOf (goodsMovements))
    {
        bool written = false;
        if (oid == Op::repacking)
            written = dodajPrenos (kPridelano, kPredelava, rows.row(), movement, bottled);
        else if (oid == Op::goodsWriteOff || oid == Op::goodsIncrease)
            written = dodajPrenos (kPridelano, kKalo, rows.row(), movement, bottled);
        else if (oid == Op::transferNote || oid == Op::goodsMove)
        {
            // A move between stores changes the bottled stock but is no FADN quantity.
            auto* moved = rows.row();
            written = dodajPrenos (kNone, kNone, moved, movement, bottled);
            if (written)
                SQLtoXml::setDeleted (moved, true);
        }
        else
            log ("dodajPrenos", "ERROR: ne poznam opravila:" + juce::String (oid));
        rows.wrote (written);
    }
    log ("dodajPrenos", "INFO: prenos stevilo prenosov:" + juce::String ((int) rows.rows.size()));
    if (rows.rows.empty())
        SQLtoXml::setDeleted (row, true);
}

//==============================================================================
juce::String FadnVinoWalk::getOznaka (int gid, int oid, int hramba)
{
    const juce::String e (gid);
    const juce::String bottle (TipRecord::bottledWine);
    const bool invoice = oid == Op::invoice || oid == Op::receivedInvoice || oid == Op::otherDocument || oid == Op::receivedOtherDocument;
    const auto articleText = "SELECT CASE WHEN a.tip=" + bottle + " THEN a.ime || ', ' || m.volumen || e.oznaka || ', ' || ser.letnik ELSE a.ime END ";
    const auto articleJoins = " LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota ";

    if (oid == Op::harvest)
        return db.sqlQueryString ("SELECT sorta.sorta || ' ' || vino.letnik FROM trgatev LEFT JOIN vino ON vino.id=trgatev.vino "
                                  "LEFT JOIN sorta ON sorta.id=vino.sorta LEFT JOIN parcela ON parcela.id=vino.parcela WHERE trgatev.glavna=" + e);
    if (oid == Op::bottling)
        return db.sqlQueryString (articleText + "FROM steklenicenje AS s LEFT JOIN artikel AS a ON a.id=s.artikel" + articleJoins
                                  + "WHERE s.glavna=" + e);
    if (oid == Op::transferNote || oid == Op::repacking || oid == Op::goodsWriteOff || oid == Op::goodsIncrease || oid == Op::goodsMove
        || (invoice && hramba > 0))
        return db.sqlQueryString (articleText + "FROM hramba AS h LEFT JOIN artikel AS a ON a.id=h.artikel" + articleJoins
                                  + "WHERE h.id=" + juce::String (hramba));
    if (oid == Op::wineTransfer || oid == Op::loss || oid == Op::openingWine || oid == Op::wineCare || oid == Op::wineWriteOff || invoice)
        return db.sqlQueryString (
            "SELECT " + sqlGroupConcat ("unikati.tekstpretok", " ")
            + " FROM (SELECT DISTINCT(sortaunion.imena) AS tekstpretok FROM (  SELECT tipsorta.sorta || ' ' || tipizacija.letnik AS imena,"
              "tipsorta.id AS sortaid,g2.datum AS datum, -pretok.smer AS smer   FROM pretok  LEFT JOIN posoda ON posoda.id=pretok.posoda "
              " LEFT JOIN klet ON posoda.klet=klet.id  LEFT JOIN glavna AS g1 ON g1.id=pretok.glavna  LEFT JOIN tipizacija ON "
              "tipizacija.posoda=posoda.id  LEFT JOIN glavna AS g2 ON g2.id=tipizacija.glavna  LEFT JOIN sorta AS tipsorta ON "
              "tipsorta.id=tipizacija.sorta  WHERE pretok.glavna="
            + e + " AND g2.datum<=g1.datum UNION ALL   SELECT sorta.sorta || ' ' || vino.letnik AS imena,sorta.id AS sortaid,0 AS datum,"
                  "-pretok.smer AS smer   FROM pretok LEFT JOIN vino ON vino.id=pretok.vino LEFT JOIN sorta ON sorta.id=vino.sorta  WHERE pretok.glavna="
            + e + " ) AS sortaunion WHERE sortaunion.sortaid>1   ORDER BY sortaunion.smer,sortaunion.datum DESC   LIMIT 1 ) AS unikati ");
    return "Neznano";
}

int FadnVinoWalk::getVrstaVina (int gid, int oid)
{
    const juce::String e (gid);
    const bool invoice = oid == Op::invoice || oid == Op::receivedInvoice || oid == Op::otherDocument || oid == Op::receivedOtherDocument;
    if (oid == Op::harvest)
        return (int) db.sqlQueryInt ("SELECT sorta.tip FROM trgatev LEFT JOIN vino ON vino.id=trgatev.vino LEFT JOIN sorta ON "
                                     "sorta.id=vino.sorta WHERE trgatev.glavna=" + e);
    if (oid == Op::bottling)
        return (int) db.sqlQueryInt ("SELECT CASE WHEN a.tip=" + juce::String (TipRecord::bottledWine) + " THEN sorta.tip ELSE "
                                     + juce::String (kNotBottledWine)
                                     + " END FROM steklenicenje AS s LEFT JOIN artikel AS a ON a.id=s.artikel LEFT JOIN serija AS ser ON "
                                       "ser.id=a.link LEFT JOIN sorta ON sorta.id=ser.sorta WHERE s.glavna=" + e);
    if (oid == Op::wineTransfer || oid == Op::loss || oid == Op::openingWine || oid == Op::wineCare || oid == Op::wineWriteOff || invoice)
        return (int) db.sqlQueryInt (
            "SELECT sortaunion.imena AS tekstpretok FROM (  SELECT tipsorta.tip AS imena,tipsorta.id AS sortaid,g2.datum AS datum, "
            "-pretok.smer AS smer   FROM pretok  LEFT JOIN posoda ON posoda.id=pretok.posoda  LEFT JOIN klet ON posoda.klet=klet.id "
            " LEFT JOIN glavna AS g1 ON g1.id=pretok.glavna  LEFT JOIN tipizacija ON tipizacija.posoda=posoda.id  LEFT JOIN glavna AS g2 "
            "ON g2.id=tipizacija.glavna  LEFT JOIN sorta AS tipsorta ON tipsorta.id=tipizacija.sorta  WHERE pretok.glavna="
            + e + " AND g2.datum<=g1.datum UNION ALL   SELECT sorta.tip AS imena,sorta.id AS sortaid,0 AS datum,-pretok.smer AS smer "
                  "  FROM pretok LEFT JOIN vino ON vino.id=pretok.vino LEFT JOIN sorta ON sorta.id=vino.sorta  WHERE pretok.glavna="
            + e + " ) AS sortaunion WHERE sortaunion.sortaid>1   ORDER BY sortaunion.smer,sortaunion.datum DESC   LIMIT 1 ");
    return kNotBottledWine;
}
