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

const char* const racunStampColumn =
    "(SELECT quote(s.tip)||'|'||quote(s.leto)||'|'||quote(s.zaporedna)||'|'||quote(s.blagajna)||'|'||quote(s.glavna)||'|'||"
    "quote(s.status)||'|'||quote(s.datum)||'|'||quote(s.datumopravila)||'|'||quote(s.datumvalute)||'|'||quote(s.datumplacila)||'|'||"
    "quote(s.kupecracun)||'|'||quote(s.popust)||'|'||quote(s.dobavnica)||'|'||quote(s.avtor)||'|'||quote(s.kupecdostava)||'|'||"
    "quote(s.nacinplacila)||'|'||quote(s.nacindostave)||'|'||quote(s.besedilo)||'|'||quote(s.seznamplacil)||'|'||"
    "quote(s.opombaplacila)||'|'||quote(s.placanavrednost)||'|'||quote(s.sklic)||'|'||quote(s.fubprem)||'|'||"
    "quote(s.AcctSvcrRef)||'|'||quote(s.datumprejeto)||'|'||quote(s.narocilnica)||'|'||quote(s.oznaka)||'|'||quote(s.metoda)||'|'||"
    "quote(s.popravek)||'|'||quote(s.izvorni) "
    "FROM racun AS s WHERE s.id=r.id)";

juce::String racunRecordSelectWithStamp (const juce::String& condition)
{
    return "SELECT x.*," + juce::String (racunStampColumn).replace ("r.id", "x.id")
           + " AS stamp,(SELECT s.popravek FROM racun AS s WHERE s.id=x.id) AS popravek FROM ("
           + juce::String (racunRecordSelect) + " WHERE " + condition + ") AS x";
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
    r.skupaj = vindoro::Amount::fromColumn (row, "skupaj");
    r.fubprem = number ("fubprem");
    r.oznakapp = text ("oznakapp");
    r.sklic = text ("sklic");
    r.metoda = number ("metoda");
    r.kopija = number ("kopija");
    r.stamp = text ("stamp");
    r.popravek = text ("popravek").getLargeIntValue();
    return r;
}
