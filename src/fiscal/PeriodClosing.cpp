#include "fiscal/PeriodClosing.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "fiscal/PremiseRegister.h"

namespace closing
{
namespace
{
constexpr const char* kSource = "CashFinalize::isOpen";

juce::String closingFilter (int premise, bool byPremise, int cashRegister, bool byRegister)
{
    juce::String where;
    // A closing of any version of the premise's label closes the period of all of them.
    if (byPremise)
        where << " AND poslovni IN " << premises::versionsOf (juce::String (premise));
    if (byRegister)
        where << " AND blagajna=" << cashRegister;
    return where;
}
} // namespace

int kindOf (int paymentMethod)
{
    return paymentMethod >= 1 && paymentMethod <= 3 ? 1 : 2;
}

bool isOpen (const Document& document, SqlitetoXml* given)
{
    juce::String date;
    if (document.tip == 0 || document.tip == 2)
        date = document.datum;
    else if (document.tip == 10 || document.tip == 12)
        date = document.datumprejeto;
    else
        return true;

    std::unique_ptr<SQLtoXml> own;
    if (given == nullptr)
        own = std::make_unique<SQLtoXml>();
    SqlitetoXml& db = given != nullptr ? *given : *own;

    // Compared as text, as the moments are stored; NULL when no closing matches.
    const auto answer = db.sqlQueryString ("SELECT '" + SqlitetoXml::sqlEscapeQuotes (date) + "' >= MAX(datum) FROM zakljucek WHERE tip="
                                           + juce::String (kindOf (document.nacinplacila))
                                           + closingFilter (document.fubprem, document.fubprem > 0, document.blagajna, document.blagajna > 0));
    bool open = false;
    if (! db.ok)
        vindoro::vlog (kSource, kCannotCheck);
    else if (answer.isEmpty())
    {
        vindoro::vlog (kSource, kNoClosingYet);
        open = true;
    }
    else
        open = answer == "1";
    vindoro::vlog (kSource, "racun " + juce::String (document.id) + " je " + (open ? "odprt" : "zaprt"));
    return open;
}

juce::String zadnjiDatumZakljucka (int kind, int premise, int cashRegister, SqlitetoXml* given)
{
    std::unique_ptr<SQLtoXml> own;
    if (given == nullptr)
        own = std::make_unique<SQLtoXml>();
    SqlitetoXml& db = given != nullptr ? *given : *own;
    const auto last = db.sqlQueryString ("SELECT MAX(datum) FROM zakljucek WHERE tip=" + juce::String (kind)
                                         + closingFilter (premise, premise != -1, cashRegister, cashRegister != -1));
    if (! db.ok || last.isEmpty())
    {
        vindoro::vlog ("CashFinalize::zadnjiDatumZakljucka", kNoClosingYet);
        return kBeforeFirstClosing;
    }
    return last;
}

bool store (const Closing& closing, juce::String& error, const Summing& sum)
{
    SQLtoXml db;
    DbTransaction tx;
    if (! tx.isActive())
    {
        error = tx.getLastError();
        return false;
    }
    // A period ends after it begins: an end at or before the last closing would move the boundary
    // back over documents already judged by it. Compared as text, as the period check does.
    Closing c = closing;
    const auto last = zadnjiDatumZakljucka (c.kind, c.premise, c.cashRegister, &db);
    if (last != kBeforeFirstClosing && c.end.compare (last) <= 0)
    {
        error = TRANS (kEndNotAfterLast);
        return false;
    }
    // An invoice issued while the closing was being decided is in the period too: the figures are
    // those of the rows when the write lock is held.
    if (sum && ! sum (db, c))
    {
        error = db.lastError.isNotEmpty() ? db.lastError : juce::String (kCannotCheck);
        return false;
    }
    const juce::String sql = "INSERT INTO zakljucek(tip,avtor,poslovni,blagajna,znesek,placano,datum,opomba) VALUES("
                           + juce::String (c.kind) + "," + juce::String (c.author) + "," + juce::String (c.premise) + ","
                           + juce::String (c.cashRegister) + "," + c.total.toSql() + "," + c.paid.toSql() + ",'"
                           + SqlitetoXml::sqlEscapeQuotes (c.end) + "','')";
    if (! db.sqlQueryNA (sql))
    {
        error = db.lastError;
        return false;
    }
    if (! tx.commit())
    {
        error = tx.getLastError();
        return false;
    }
    return true;
}
} // namespace closing
