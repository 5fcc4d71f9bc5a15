#include "invoices/RacunNumbering.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "fiscal/PremiseRegister.h"
#include "invoices/DocumentCodeTables.h"
#include "partners/PaymentReference.h"

#include <memory>

namespace
{
int userInt (const char* key, int fallback)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getIntValue (key, fallback) : fallback;
}

/** The caller's query object, or one of our own for the call. */
struct QueryObject
{
    explicit QueryObject (SqlitetoXml* given)
    {
        if (given == nullptr)
        {
            own = std::make_unique<SQLtoXml>();
            given = own.get();
        }
        db = given;
    }
    std::unique_ptr<SQLtoXml> own;
    SqlitetoXml* db = nullptr;
};
} // namespace

juce::String racunNumberingGroup (int tip)
{
    const juce::String self (tip);
    switch (tip)
    {
        case 0: return self + ",2";
        case 2: return self + ",0";
        case 10: return self + ",12";
        case 12: return self + ",10";
        default: return self;
    }
}

namespace
{
// A register made again under its label is the same device to the tax authority: the SQL list of
// the register rows of the label of `id`, the row itself always among them.
juce::String registersOfLabel (int id)
{
    const juce::String self (id);
    return "(SELECT v.id FROM blagajna AS v WHERE v.oznaka<>'' AND v.oznaka=(SELECT r.oznaka FROM blagajna AS r WHERE r.id=" + self
           + ") UNION SELECT " + self + ")";
}
} // namespace

int getNextZaporedna (const RacunRecord& record, int tip, SqlitetoXml* given)
{
    QueryObject q (given);
    const auto max = q.db->sqlQueryOneValue ("SELECT MAX(zaporedna) FROM racun WHERE leto=" + juce::String (record.leto)
                                                 + " AND tip IN (" + racunNumberingGroup (tip) + ") AND fubprem IN "
                                                 + premises::versionsOf (juce::String (record.fubprem)) + " AND blagajna IN "
                                                 + registersOfLabel (record.blagajnaid) + " AND status>=20",
                                             true);
    return q.db->ok ? max.getIntValue() + 1 : 1;
}

juce::String makeRacunOznaka (const RacunRecord& record, bool stevilka)
{
    if (stevilka)
        return record.oznakapp + "-" + record.blagajna + "-" + juce::String (record.zaporedna);
    auto kinds = makeRacunTipChoices();
    const auto received = makePRacunTipChoices();
    for (int i = 0; i < received.size(); ++i)
        kinds.add (received.texts[i], received.codes[i]);
    // A transfer note is a document of its own kind too: its page and print job carry its name.
    kinds.add (TRANS ("Prenosnica"), 6);
    return kinds.getText (record.tip) + ": ";
}

namespace
{
// What the model SI00 holds after its name: at most three numeric parts joined by "-", each part
// at most 12 digits, 22 characters in all.
constexpr int kSi00Length = 22;
constexpr int kSi00PartDigits = 12;

/** Premise, register, then year and number run together (the year has four digits): year and
    number alone repeat across registers and premises, and a statement paying one of the twins
    would be matched to neither. Empty when the parts do not fit the model: better no reference
    than one another document may carry. */
juce::String makeSi00OfPremiseAndRegister (const RacunRecord& record)
{
    if (record.fubprem < 0 || record.blagajnaid < 0 || record.leto < 0 || record.zaporedna < 0)
        return {};
    const juce::StringArray parts { juce::String (record.fubprem), juce::String (record.blagajnaid),
                                    juce::String (record.leto) + juce::String (record.zaporedna) };
    const auto body = parts.joinIntoString ("-");
    for (const auto& part : parts)
        if (part.length() > kSi00PartDigits)
            return {};
    if (body.length() > kSi00Length)
    {
        vindoro::vlog ("makeSklic", "WARNING: sklic " + body + " je daljsi od " + juce::String (kSi00Length) + " znakov");
        return {};
    }
    return "SI00" + body;
}
} // namespace

juce::String makeSklic (const RacunRecord& record)
{
    const int mode = userInt ("sklic_mode", 1);
    if (mode == 1)
        return makeSi00OfPremiseAndRegister (record);
    if (mode == 10)
        return makeReferenceRF (makeRacunOznaka (record, true).substring (0, 19));
    return "Ne obstaja tak tip sklica!";
}

juce::String makeSklicOfNumber (const RacunRecord& record)
{
    if (userInt ("sklic_mode", 1) == 1)
        return makeReferenceSI00 (record.leto, record.zaporedna);
    return makeSklic (record);
}

RacunRecord loadRacunNumbering (int racunId, SqlitetoXml* given)
{
    RacunRecord r;
    r.id = -1;
    QueryObject q (given);
    const juce::String from = " FROM racun AS r LEFT JOIN fubprem AS pp ON pp.id=r.fubprem LEFT JOIN blagajna AS b ON "
                              "b.id=r.blagajna WHERE r.id="
                              + juce::String (racunId);
    const juce::String columns = "SELECT r.id AS id,r.tip AS tip,r.leto AS leto,pp.oznakapp AS oznakapp,b.oznaka AS "
                                 "blagajna,r.blagajna AS blagajnaid,r.zaporedna AS zaporedna";
    // Fetched into a tree of our own, so a caller walking its query object's rows keeps them. The
    // oldest databases the reference upgrade runs on have no label column yet.
    const bool hasLabel = q.db->sqlQueryOneValue ("SELECT COUNT(*) FROM pragma_table_info('racun') WHERE name='oznaka'", false)
                              .getIntValue() > 0;
    const bool hasPremise = q.db->sqlQueryOneValue ("SELECT COUNT(*) FROM pragma_table_info('racun') WHERE name='fubprem'", false)
                                .getIntValue() > 0;
    auto tree = q.db->sqlFetch (columns + (hasLabel ? ",r.oznaka AS oznaka" : "") + (hasPremise ? ",r.fubprem AS fubprem" : "") + from);
    const juce::XmlElement* row = nullptr;
    if (tree != nullptr)
        if (auto* data = tree->getChildByName ("DATA"))
            row = data->getFirstChildElement();
    if (row == nullptr)
        return r;
    r.id = racunId;
    r.tip = row->getStringAttribute ("tip").getIntValue();
    r.leto = row->getStringAttribute ("leto").getIntValue();
    r.oznakapp = row->getStringAttribute ("oznakapp");
    r.blagajna = row->getStringAttribute ("blagajna");
    r.zaporedna = row->getStringAttribute ("zaporedna").getIntValue();
    r.fubprem = row->getStringAttribute ("fubprem").getIntValue();
    r.blagajnaid = row->getStringAttribute ("blagajnaid").getIntValue();
    r.oznaka = row->getStringAttribute ("oznaka");
    return r;
}

juce::String getDobavnica (const RacunRecord& record)
{
    return userInt ("racun_dobavnica_mode", 1) == 1 ? makeRacunOznaka (record, true) : record.dobavnica;
}

juce::String makeDobavnicaOznaka (const RacunRecord& record)
{
    return TRANS ("Dobavnica") + ": " + record.dobavnica;
}

const char* const racunNumberIndexSql =
    "CREATE UNIQUE INDEX IF NOT EXISTS `racun_stevilka` ON `racun` (`leto`,(CASE `tip` WHEN 2 THEN 0 WHEN 12 THEN 10 "
    "ELSE `tip` END),`fubprem`,`blagajna`,`zaporedna`) WHERE `status`>=20";

const char* const racunLabelIndexSql =
    "CREATE UNIQUE INDEX IF NOT EXISTS `racun_oznaka` ON `racun` (`leto`,`oznaka`) WHERE `status`>=20 AND `tip` IN (0,2)";

namespace
{
/** Makes one index unless issued twins prevent it; each twin group is logged under `what`. */
bool ensureIndex (SqlitetoXml& db, const char* name, const char* createSql, const juce::String& twinsSql, const juce::String& what)
{
    const auto present = db.sqlQueryOneValue ("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='" + juce::String (name) + "'",
                                              false);
    if (db.ok && present.getIntValue() > 0)
        return true;
    auto twins = db.sqlFetch (twinsSql);
    bool any = false;
    if (twins != nullptr)
        if (auto* data = twins->getChildByName ("DATA"))
            for (auto* row : data->getChildIterator())
            {
                any = true;
                vindoro::vlog ("ensureRacunNumberIndex", "ERROR: issued documents share " + what + " "
                                                             + row->getStringAttribute ("stevilka") + " of year "
                                                             + row->getStringAttribute ("leto") + ": ids " + row->getStringAttribute ("ids"));
            }
    if (any)
    {
        vindoro::vlog ("ensureRacunNumberIndex", "the " + juce::String (name) + " index is not made; numbers are still taken inside the save");
        return false;
    }
    return db.sqlQueryNA (createSql);
}
} // namespace

bool ensureRacunLabelIndex (SqlitetoXml& db)
{
    return ensureIndex (db, "racun_oznaka", racunLabelIndexSql,
                        "SELECT leto,oznaka AS stevilka,GROUP_CONCAT(id) AS ids FROM racun WHERE status>=20 AND tip IN (0,2) "
                        "GROUP BY leto,oznaka HAVING COUNT(*)>1 AND oznaka IS NOT NULL",
                        "label");
}

bool ensureRacunNumberIndex (SqlitetoXml& db)
{
    const bool number = ensureIndex (db, "racun_stevilka", racunNumberIndexSql,
                                     "SELECT leto,CASE tip WHEN 2 THEN 0 WHEN 12 THEN 10 ELSE tip END AS skupina,fubprem,blagajna,"
                                     "zaporedna AS stevilka,GROUP_CONCAT(id) AS ids FROM racun WHERE status>=20 GROUP BY 1,2,3,4,5 "
                                     "HAVING COUNT(*)>1",
                                     "number");
    const bool label = ensureRacunLabelIndex (db);
    return number && label;
}
