/*
 * Builds the SQL that reads documents and turns the rows into RacunRecord values. The plain select
 * gives a row its labels and computed total; racunRecordSelectWithStamp wraps that select and adds
 * two stamps and the correction token, and fromRow takes either shape. A stamp is a text that the
 * database composes through valueText and valuesText, so a stamp kept from loading can be compared
 * with a fresh one by plain equality. The column aliases are the contract between the SQL and
 * fromRow: an alias changed on one side raises no error, the field just reads as 0 or empty.
 */
#include "invoices/RacunRecord.h"

#include "invoices/DocumentCodeTables.h"

// A line whose VAT row is gone counts at 0 % instead of falling out of the sum (SUM skips NULLs).
const char* const racunRecordSelect =
    "SELECT r.id AS id,r.glavna AS glavna,r.leto AS leto,r.zaporedna AS zaporedna,r.tip AS tip,"
    "r.blagajna AS blagajnaid,b.oznaka AS blagajna,r.oznaka AS oznaka,r.dobavnica AS dobavnica,"
    "r.narocilnica AS narocilnica,r.datum AS datum,r.datumopravila AS datumopravila,r.datumvalute AS datumvalute,"
    "r.datumprejeto AS datumprejeto,r.avtor AS avtor,r.kupecracun AS kupecracun,np.furs AS nacinplacilafurs,"
    "r.nacinplacila AS nacinplacila,r.kupecdostava AS kupecdostava,r.nacindostave AS nacindostave,"
    "r.popust AS popust,r.besedilo AS besedilo,r.status AS status,r.placanavrednost AS placanavrednost,"
    "r.datumplacila AS datumplacila,r.seznamplacil AS seznamplacil,r.opombaplacila AS opombaplacila,"
    "(1.0-r.popust*1e-2)*(SELECT SUM(pos.kolicina*pos.cena*(1.0-pos.popust*1e-2)*(1.0+COALESCE(ddv.stopnja,0)*1e-2)) "
    "FROM postavka AS pos LEFT JOIN ddv ON ddv.id=pos.ddv WHERE pos.racun=r.id) AS skupaj, "
    "r.fubprem AS fubprem,pp.oznakapp AS oznakapp, r.sklic AS sklic, r.metoda AS metoda, r.kopija AS kopija "
    "FROM racun AS r LEFT JOIN blagajna AS b ON b.id=r.blagajna LEFT JOIN fubprem AS pp ON pp.id=r.fubprem "
    "LEFT JOIN nacinplacila AS np ON np.id=r.nacinplacila ";

namespace
{
/** How a stamp writes a column: by the value the program reads from it. */
enum class Held
{
    number,   // an id, a code or a count: NULL and '' as 0
    decimal,  // an amount, quantity or percentage: 2, 2.0 and '2.00' alike
    moment,   // a date: '2024-03-01' and '2024-03-01 00:00:00' alike; a text that is no date as it is
    text      // NULL as empty
};

// SQL's quote() puts a text in single quotes and doubles the quotes inside it, so O'Neil becomes
// 'O''Neil' and a '|', ';' or '#' typed into a text cannot pass for a separator of the stamp.
juce::String valueText (const juce::String& column, Held held)
{
    switch (held)
    {
        // IFNULL catches only NULL; it is the cast that turns '' into 0 and '12' into 12.
        case Held::number: return "quote(CAST(IFNULL(" + column + ",0) AS INTEGER))";
        case Held::decimal: return "quote(CAST(IFNULL(" + column + ",0) AS REAL))";
        // datetime() gives NULL for a text it cannot read as a date, and the outer IFNULL then
        // falls back to that raw text, so a change between two unreadable dates still shows.
        case Held::moment: return "quote(IFNULL(datetime(" + column + "),CAST(IFNULL(" + column + ",'') AS TEXT)))";
        case Held::text: break;
    }
    return "quote(CAST(IFNULL(" + column + ",'') AS TEXT))";
}

/** The columns of `alias`, each quoted by its value, joined with '|'. */
juce::String valuesText (const char* alias, std::initializer_list<std::pair<const char*, Held>> columns)
{
    juce::StringArray parts;
    for (auto& [name, held] : columns)
        parts.add (valueText (juce::String (alias) + "." + name, held));
    // Two columns come out as quote(..)||'|'||quote(..). One NULL operand would make the whole
    // concatenation NULL; quote() returns text even for NULL.
    return parts.joinIntoString ("||'|'||");
}
} // namespace

// The text reads header#line;line, with '|' between columns. A document without lines ends in '#',
// since the IFNULL around group_concat keeps its NULL from wiping out the header. The idColumn
// text is pasted in where the alias s is already taken, so it must name a column of another alias,
// as r.id or x.id do.
juce::String racunStampSql (const juce::String& idColumn)
{
    using enum Held;
    // The kind given to a column decides which changes are noticed: popust as a number would be
    // cut to an integer, and a change from 2.5 to 2.7 would leave the stamp equal.
    const auto header = valuesText ("s", { { "tip", number },          { "leto", number },          { "zaporedna", number },
                                           { "blagajna", number },     { "glavna", number },        { "datum", moment },
                                           { "datumopravila", moment }, { "datumvalute", moment },   { "datumprejeto", moment },
                                           { "kupecracun", number },   { "kupecdostava", number },  { "avtor", number },
                                           { "nacinplacila", number }, { "nacindostave", number },  { "popust", decimal },
                                           { "dobavnica", text },      { "narocilnica", text },     { "oznaka", text },
                                           { "besedilo", text },       { "sklic", text },           { "fubprem", number },
                                           { "metoda", number },       { "AcctSvcrRef", text },     { "popravek", number },
                                           { "izvorni", number } });
    const auto line = valuesText ("p", { { "id", number },      { "tip", number },  { "artikel", number }, { "link", number },
                                         { "ident", text },     { "opis", text },   { "kolicina", decimal }, { "enota", text },
                                         { "cena", decimal },   { "popust", decimal }, { "ddv", number } });
    // The lines are read in id order by a subquery of their own: the concatenation keeps its order.
    return "(SELECT " + header + "||'#'||IFNULL((SELECT group_concat(l.line,';') FROM (SELECT " + line
           + " AS line FROM postavka AS p WHERE p.racun=s.id ORDER BY p.id) AS l),'') FROM racun AS s WHERE s.id=" + idColumn + ")";
}

// Kept apart from racunStampSql so that a payment booked meanwhile changes this text and leaves
// the other one equal.
juce::String racunPaymentStampSql (const juce::String& idColumn)
{
    using enum Held;
    return "(SELECT "
           + valuesText ("s", { { "status", number }, { "placanavrednost", decimal }, { "datumplacila", moment },
                                { "seznamplacil", text }, { "opombaplacila", text } })
           + " FROM racun AS s WHERE s.id=" + idColumn + ")";
}

// The condition is pasted after WHERE and must not be empty, or the statement does not parse. The
// alias r exists only inside the inner select; the stamps refer to its result as x.
juce::String racunRecordSelectWithStamp (const juce::String& condition)
{
    return "SELECT x.*," + racunStampSql ("x.id") + " AS stamp," + racunPaymentStampSql ("x.id")
           + " AS paymentStamp,(SELECT s.popravek FROM racun AS s WHERE s.id=x.id) AS popravek FROM (" + juce::String (racunRecordSelect)
           + " WHERE " + condition + ") AS x";
}

RacunRecord RacunRecord::fromRow (const juce::XmlElement& row)
{
    auto number = [&row] (const char* name) { return row.getStringAttribute (name).getIntValue(); };
    auto text = [&row] (const char* name) { return row.getStringAttribute (name); };

    RacunRecord r;
    r.id = number ("id");
    r.glavna = number ("glavna");
    r.leto = number ("leto");
    r.zaporedna = number ("zaporedna");
    r.tip = number ("tip");
    r.blagajnaid = number ("blagajnaid");
    r.blagajna = text ("blagajna");
    r.oznaka = text ("oznaka");
    r.dobavnica = text ("dobavnica");
    r.narocilnica = text ("narocilnica");
    r.datum = text ("datum");
    r.datumopravila = text ("datumopravila");
    r.datumvalute = text ("datumvalute");
    r.datumprejeto = text ("datumprejeto");
    r.avtor = number ("avtor");
    r.kupecracun = number ("kupecracun");
    r.nacinplacilafurs = isFursText (text ("nacinplacilafurs"));
    r.nacinplacila = number ("nacinplacila");
    r.kupecdostava = number ("kupecdostava");
    r.nacindostave = number ("nacindostave");
    r.popust = vindoro::Percent::fromColumn (row, "popust");
    r.besedilo = text ("besedilo");
    r.status = number ("status");
    r.placanavrednost = vindoro::Amount::fromColumn (row, "placanavrednost");
    r.datumplacila = text ("datumplacila");
    r.seznamplacil = text ("seznamplacil");
    r.opombaplacila = text ("opombaplacila");
    // The SQL sums unrounded products and does not look at metoda, so this can differ from
    // RacunTotals: two lines of 0.02 at 22 % give 0.0488 here, but 0.04 when each line's VAT of
    // 0.0044 is rounded by itself.
    r.skupaj = vindoro::Amount::fromColumn (row, "skupaj");
    r.fubprem = number ("fubprem");
    r.oznakapp = text ("oznakapp");
    r.sklic = text ("sklic");
    r.metoda = number ("metoda");
    r.kopija = number ("kopija");
    r.stamp = text ("stamp");
    r.paymentStamp = text ("paymentStamp");
    // Read as 64 bits, because a token above 2147483647 would not fit the int that the number
    // helper returns.
    r.popravek = text ("popravek").getLargeIntValue();
    return r;
}
