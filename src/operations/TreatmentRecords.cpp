/*
 * Serves nine treatment tables with one set of code: each step looks up its kind's entry and skips
 * the amount, unit or remark that the kind lacks. Typed values start in a holder, which remembers
 * the unit in the user settings and checks the amount. fillFrom copies them into a row object, and
 * storeToDB writes that through an XML row of the table. The check has to come before filling,
 * because fillFrom turns an unreadable amount into the default quantity without reporting it.
 */
#include "operations/TreatmentRecords.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"

const std::array<TreatmentKind, 9>& treatmentKinds()
{
    // The order must match the Treatment enum, because kindOf uses the enum value as the index:
    // kvasovke is 2 and finds the third entry. Agent bits double while slots count up by one, so
    // slot 4 goes with bit 8 (1 << 3).
    static const std::array<TreatmentKind, 9> kinds { {
        { Treatment::sladkanje, "sladkanje", 2, 1, 1, true, 0 },
        { Treatment::ciscenje, "ciscenje", 3, 2, 2, true, 0 },
        { Treatment::kvasovke, "kvasovke", 4, 4, 3, true, 0 },
        { Treatment::encimi, "encimi", 5, 8, 4, true, 0 },
        { Treatment::zascita, "zascita", 7, 16, 5, true, 0 },
        { Treatment::filtracija, "filtracija", 8, 32, 6, false, 200 },
        { Treatment::korekcija, "korekcija", 9, 64, 7, true, 0 },
        { Treatment::stabilizacija, "stabilizacija", 10, 128, 8, true, 0 },
        { Treatment::maceracija, "maceracija", 28, 256, 9, true, 2000 },
    } };
    return kinds;
}

const TreatmentKind& kindOf (Treatment treatment)
{
    return treatmentKinds()[(size_t) treatment];
}

juce::String TreatmentKind::rowKey (const char* field) const { return juce::String (table) + "_" + field; }
juce::String TreatmentKind::unitSettingKey() const { return juce::String (table) + ":e_kolicina"; }
juce::String TreatmentKind::failureKey() const { return juce::String (table) + "_napakainsert"; }

//==============================================================================
TreatmentValues::TreatmentValues (Treatment t) : treatment (t)
{
    // Both start as empty text instead of a void value; the unit stays void, which reads as 0,
    // until loadUnits or the window sets it.
    kolicina = juce::String();
    opis = juce::String();
}

TreatmentValues::~TreatmentValues() = default;

void TreatmentValues::loadUnits()
{
    if (! kind().hasAmount)
        return;
    auto* app = getAppProperties();
    e_kolicina = app != nullptr ? app->getUserSettings()->getIntValue (kind().unitSettingKey(), 0) : 0;
}

void TreatmentValues::saveUnits() const
{
    if (! kind().hasAmount)
        return;
    if (auto* app = getAppProperties())
        app->getUserSettings()->setValue (kind().unitSettingKey(), (int) e_kolicina.getValue());
}

juce::String TreatmentValues::checkNumbers() const
{
    if (kind().hasAmount && ! isDecimalText (kolicina.toString()))
        return TRANS ("vrednost ni stevilo: ") + juce::translate (kind().rowKey ("kolicina"));
    return {};
}

//==============================================================================
TreatmentRow::TreatmentRow (Treatment t) : treatment (t) {}

TreatmentRow::~TreatmentRow() = default;

void TreatmentRow::fillFrom (const TreatmentValues& values, int agent, vindoro::Litres litres, int entry)
{
    if (kind().hasAmount)
    {
        // Typed text by the typed-text rule, cut to the hundredths the row keeps.
        const auto typed = vindoro::Quantity::fromTypedText (values.kolicina.toString()).value_or (vindoro::Quantity());
        // Integer division drops the last two digits of the count and does not round: 1.2399,
        // counted as 12399, becomes 12300, which is 1.23.
        kolicina = vindoro::Quantity::fromCount (typed.count() / 100 * 100);
        e_kolicina = (double) values.e_kolicina.getValue();
    }
    if (kind().remarkChars > 0)
        opis = values.opis.toString();
    // Id 0 makes storeToDB skip its lookup and insert, even if this object stood for a stored row
    // before.
    id = 0;
    glavna = entry;
    sredstvo = agent;
    volumen = litres;
    active = true;
}

// Edits an XML row and lets the database object write it: the row is either the stored one,
// fetched by id, or a new ITEM added to an empty result of the same table.
bool TreatmentRow::storeToDB()
{
    const juce::String table (kind().table);
    const auto method = table + "::storeToDB";
    SQLtoXml db;
    juce::XmlElement* row = nullptr;
    if (id > 0)
    {
        db.sqlQuery ("SELECT * FROM " + table + " WHERE id=" + juce::String (id));
        // Several matches are only logged; the save goes on with the first ITEM.
        if (db.getNumRows() >= 2)
            vindoro::vlog (method, "WARNING - dobilo " + juce::String (db.getNumRows()) + " vrstic ki ustrezajo id="
                                       + juce::String (id));
        if (db.getData() != nullptr)
            row = db.getData()->getChildByName ("ITEM");
    }
    const bool inserting = row == nullptr;
    if (inserting)
    {
        // No rows, but the columns that tell the save which table it writes.
        db.sqlQuery ("SELECT * FROM " + table + " WHERE 0");
        if (db.getData() != nullptr)
            row = db.getData()->createNewChildElement ("ITEM");
    }
    if (row == nullptr)
    {
        vindoro::vlog (method, "ERROR - ne morem ustvariti elementa v bazi");
        return false;
    }

    row->setAttribute ("id", id);
    row->setAttribute ("glavna", glavna);
    row->setAttribute ("sredstvo", sredstvo);
    if (kind().hasAmount)
    {
        row->setAttribute ("kolicina", kolicina.toSql());
        row->setAttribute ("e_kolicina", e_kolicina);
    }
    // Columns that the kind does not use are left unset here, so on an update their fetched values
    // stay in the row.
    if (kind().remarkChars > 0)
        row->setAttribute ("opis", opis);
    row->setAttribute ("volumen", volumen.toSql());
    row->setAttribute ("active", active ? 1 : 0);

    int saved = 0;
    if (inserting)
    {
        // The row is marked before the matching save call. After an insert the new id is read back
        // from this same element, so later calls on the object update that row.
        SqlitetoXml::setInserted (row);
        saved = db.saveInserted ("id", false);
        if (saved > 0)
            id = row->getIntAttribute ("id", 0);
    }
    else
    {
        SqlitetoXml::setModified (row);
        saved = db.saveModified ("id");
    }
    if (saved <= 0)
        vindoro::vlog (method, "ERROR: " + db.lastError);
    // A result of 0 counts as failure too; the static storeToDB of TreatmentRecord turns false
    // into id -2.
    return saved > 0;
}
