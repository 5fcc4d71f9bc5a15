/*
 * Reads one invoice, the company's own record or one party and turns it into XML elements for the
 * e-invoice. Glava and Izdajatelj fetch single rows through firstRow and throw on a value they
 * refuse, so a failed constructor leaves no object behind; Besedila takes its texts from
 * getPodjetje and a user setting. Texts go into the tree through addLeaf, and splitInTwo and
 * addTextPieces first cut the long ones to the lengths their elements hold. Izdajatelj first fills
 * a plain record and then has the static setXml write it, while Glava and Besedila collect
 * finished elements in a list that appendAll can move under a parent.
 */
#include "fiscal/ESlogParts.h"

#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/OutsideText.h"
#include "db/SqlitetoXml.h"
#include "fiscal/FiscalExceptions.h"
#include "partners/OwnCompany.h"
#include "partners/PaymentReferences.h"

#include <tuple>

namespace
{
const char* const kGlava = "Glava::Glava";
const char* const kIzdajatelj = "Izdajatelj::Izdajatelj";
const char* const kSetXml = "Izdajatelj::setXml";
// More than any element of a party takes: the reading of a stored text stops there.
constexpr int kPartyTextLength = 256;

// Gives an empty text both when there are no user settings and when the key is not set, so a
// caller cannot tell the two apart.
juce::String setting (const juce::String& key)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getValue (key, {}) : juce::String();
}

/** The first row of the query, or null. */
std::unique_ptr<juce::XmlElement> firstRow (const juce::String& sql)
{
    // A failed query, a result without "DATA" and a result without rows all end as null, so
    // callers have a single case to test.
    SqlitetoXml query;
    auto tree = query.sqlFetch (sql);
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    // The row belongs to the tree, which is destroyed on return, so the caller gets a copy of its
    // own.
    return row != nullptr ? std::make_unique<juce::XmlElement> (*row) : nullptr;
}

// Marked as never returning: the constructor uses the row straight after its null check and relies
// on the throw to stop it there.
[[noreturn]] void refuseParty (const char* reason) { throw myexceptions::IzdajateljException (reason); }

// The parent owns the new element; the reference holds only as long as the parent lives.
juce::XmlElement& addChild (juce::XmlElement& parent, const juce::String& name)
{
    return *parent.createNewChildElement (name);
}
} // namespace

namespace eslog
{
void appendAll (juce::XmlElement& parent, Elements& elements)
{
    // The parent takes ownership of each released element. What stays in the list is null
    // pointers, which clear() then removes so that nobody reads them later.
    for (auto& element : elements)
        parent.addChildElement (element.release());
    elements.clear();
}

// The returned leaf belongs to the parent and must not be deleted by the caller.
juce::XmlElement* addLeaf (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    auto* leaf = parent.createNewChildElement (name);
    // Every text of the document passes here: whatever a stored text holds, the document carries
    // no character that its own signing (an XML reader) refuses, nor one that hides or steers.
    leaf->addTextElement (plainOutsideText (text));
    return leaf;
}

// The element number runs two ahead of the piece. A text of 150 characters gives "Tekst2" with the
// first 70, "Tekst3" with the next 70 and "Tekst4" with the last 10; at piece 3 the length no
// longer exceeds 210 and the loop ends.
void addTextPieces (juce::XmlElement& besedilo, const juce::String& text)
{
    addLeaf (besedilo, "Tekst2", text.substring (0, 70));
    for (int piece = 1; piece < 4 && text.length() > piece * 70; ++piece)
        addLeaf (besedilo, "Tekst" + juce::String (piece + 2), text.substring (piece * 70, (piece + 1) * 70));
}

// "Tekst1" is taken by the label, which is why the pieces of the text start at "Tekst2".
std::unique_ptr<juce::XmlElement> freeText (const juce::String& kind, const juce::String& label, const juce::String& text)
{
    auto element = std::make_unique<juce::XmlElement> ("PoljubnoBesedilo");
    addLeaf (*element, "VrstaBesedila", kind);
    auto& besedilo = addChild (*element, "Besedilo");
    addLeaf (besedilo, "Tekst1", label);
    addTextPieces (besedilo, text);
    return element;
}

juce::String documentDate (const juce::String& stored)
{
    // Both tests come before the assignment below, so only a text accepted as a date is ever
    // parsed. An empty result is the sign for "no date", and Glava turns it into an exception.
    if (stored.trim().isEmpty() || ! DateTime::isValidText (stored))
        return {};
    DateTime date;
    date = stored;
    return date.time.formatted ("%Y-%m-%dT%H:%M:%S");
}

// With 50 characters the parts are 35 and 15 long; with 35 or fewer the second part is empty; with
// 80 the last 10 are lost, because the cut to 70 comes first.
std::pair<juce::String, juce::String> splitInTwo (const juce::String& text)
{
    const auto cut = text.substring (0, 70);
    if (cut.length() < 36)
        return { cut, {} };
    return { cut.substring (0, 35), cut.substring (35) };
}
} // namespace eslog

using eslog::addLeaf;

// The invoice row has to come first, since it holds the ids of the premise and the register. All
// rows and dates are checked before the first element is made.
Glava::Glava (int racunId)
{
    vindoro::vlog (kGlava, "enter");
    auto racun = firstRow ("SELECT * FROM racun WHERE id =" + juce::String (racunId));
    if (racun == nullptr)
        throw myexceptions::GlavaException ("cannot get racun for eracun");
    auto premise = firstRow ("SELECT * FROM fubprem WHERE id =" + juce::String (racun->getIntAttribute ("fubprem")));
    if (premise == nullptr)
        throw myexceptions::GlavaException ("cannot get bp for eracun");
    auto register_ = firstRow ("SELECT * FROM blagajna WHERE id =" + juce::String (racun->getIntAttribute ("blagajna")));
    if (register_ == nullptr)
        throw myexceptions::GlavaException ("cannot get blagajna for eracun");

    // A date the invoice does not have is refused: writing today in its place would state a
    // date the invoice never had.
    const auto narocilnica = racun->getStringAttribute ("narocilnica");
    // The date of receipt is demanded only together with an order number, because only the order
    // reference further down writes it.
    juce::StringArray columns { "datum", "datumopravila", "datumvalute" };
    if (narocilnica.isNotEmpty())
        columns.add ("datumprejeto");
    // Holds the checked dates by column name, already in the document's form, so the elements
    // below cannot meet a missing one.
    juce::StringPairArray dates;
    for (const auto& column : columns)
    {
        const auto date = eslog::documentDate (racun->getStringAttribute (column));
        if (date.isEmpty())
        {
            vindoro::vlog (kGlava, "ERROR: missing date " + column);
            throw myexceptions::GlavaException (myexceptions::myException::merge ("missing date", column));
        }
        dates.set (column, date);
    }

    auto glava = std::make_unique<juce::XmlElement> ("GlavaRacuna");
    addLeaf (*glava, "VrstaRacuna", "380");
    // The invoice number is put together from premise, register and sequence number: "P1", "B2"
    // and "15" give "P1-B2-15".
    addLeaf (*glava, "StevilkaRacuna", premise->getStringAttribute ("oznakapp") + "-" + register_->getStringAttribute ("oznaka")
                                           + "-" + racun->getStringAttribute ("zaporedna"));
    addLeaf (*glava, "FunkcijaRacuna", "9");
    addLeaf (*glava, "KodaNamena", "OTHR");
    elements.push_back (std::move (glava));

    auto valuta = std::make_unique<juce::XmlElement> ("Valuta");
    addLeaf (*valuta, "VrstaValuteRacuna", "2");
    addLeaf (*valuta, "KodaValute", "EUR");
    elements.push_back (std::move (valuta));

    auto lokacije = std::make_unique<juce::XmlElement> ("Lokacije");
    addLeaf (*lokacije, "VrstaLokacije", "91");
    addLeaf (*lokacije, "NazivLokacije", getPodjetje().naselje);
    elements.push_back (std::move (lokacije));

    // Each pair ties a date kind to the column it is written from; the column must be among those
    // checked above, or its lookup gives an empty text.
    for (auto [kind, column] : { std::pair { "137", "datum" }, std::pair { "35", "datumopravila" } })
    {
        auto datumi = std::make_unique<juce::XmlElement> ("DatumiRacuna");
        addLeaf (*datumi, "VrstaDatuma", kind);
        addLeaf (*datumi, "DatumRacuna", dates[column]);
        elements.push_back (std::move (datumi));
    }

    auto pogoji = std::make_unique<juce::XmlElement> ("PlacilniPogoji");
    addLeaf (*pogoji->createNewChildElement ("PodatkiORokih"), "VrstaPogoja", "3");
    auto* roki = pogoji->createNewChildElement ("PlacilniRoki");
    addLeaf (*roki, "VrstaDatumaPlacilnegaRoka", "13");
    addLeaf (*roki, "Datum", dates["datumvalute"]);
    elements.push_back (std::move (pogoji));

    // The same condition as for the extra date column above; the two must stay alike, or this
    // element would be written without its date.
    if (narocilnica.isNotEmpty())
    {
        auto reference = std::make_unique<juce::XmlElement> ("ReferencniDokumenti");
        reference->setAttribute ("VrstaDokumenta", "ON");
        addLeaf (*reference, "StevilkaDokumenta", narocilnica);
        addLeaf (*reference, "DatumDokumenta", dates["datumprejeto"]);
        elements.push_back (std::move (reference));
    }
    vindoro::vlog (kGlava, "exit");
}

Besedila::Besedila()
{
    const StrankaRecord company = getPodjetje();
    auto header = company.ime + " " + company.naslov + " " + company.posta + " " + company.DrzavaDolgo;
    const std::pair<const char*, juce::String> contacts[] = {
        { "stranka_email", company.email }, { "stranka_web", company.web }, { "stranka_telefon", company.telefon },
        { "stranka_faks", company.faks },   { "stranka_mobi", company.mobi },
    };
    // A contact that is not filled in is left out together with its label.
    for (const auto& [key, value] : contacts)
        if (value.isNotEmpty())
            header << " " << juce::translate (key) << ": " << value;
    elements.push_back (eslog::freeText ("AAI", "GLAVA_TEKST", header));
    // The footer repeats the header and puts the setting after it, and both share the 280
    // characters that addTextPieces keeps: a header of 250 characters and the space leave 29 for
    // the setting.
    elements.push_back (eslog::freeText ("AAI", "NOGA_TEKST", header + " " + setting ("b_drugo")));
}

Izdajatelj::Izdajatelj (int strankaId, const juce::String& vloga)
{
    vindoro::vlog (kIzdajatelj, "enter narocnik/prejemnik");
    record.vloga = vloga;

    // The left joins keep a party that has no bank account in the result, so it is refused below
    // with "missing IBAN" and not as a party that cannot be found.
    auto row = firstRow ("SELECT s.ime AS ime,s.ulica AS ulica,s.hisnast AS hisnast,s.hisnastdod AS hisnastdod,"
                         "s.naselje AS naselje,s.postaime AS postaime,s.postnast AS postnast,s.drzava AS drzava,"
                         "banka.swift AS swift,iban.iban AS IBAN,s.davcna AS davcna,s.tipdavka AS tipdavka,"
                         "s.maticna AS maticna,s.faks AS faks,s.telefon AS telefon,s.mobi AS mobi "
                         "FROM stranka AS s LEFT JOIN iban ON iban.id=s.iban LEFT JOIN banka ON banka.id=iban.banka "
                         "WHERE s.id ="
                         + juce::String (strankaId));
    if (row == nullptr)
        refuseParty ("cannot get narocnik/prejemnik");
    // A party's texts came from a form, a bank statement or a register page: plain and one line
    // each before they are cut into the document's pieces (none longer than 70 characters).
    auto text = [&row] (const char* column) { return plainOutsideLine (row->getStringAttribute (column), kPartyTextLength); };

    std::tie (record.naziv1, record.naziv2) = eslog::splitInTwo (text ("ime"));
    if (record.naziv1.isEmpty())
        refuseParty ("missing eracun firma");

    // Gives for example "Glavna 5 a, Vas": the house number's addition and the settlement are
    // joined on only when they are filled in, so no stray comma is left.
    auto naslov = text ("ulica") + " " + text ("hisnast");
    if (text ("hisnastdod").isNotEmpty())
        naslov << " " << text ("hisnastdod");
    if (text ("naselje").isNotEmpty())
        naslov << ", " << text ("naselje");
    vindoro::vlog (kIzdajatelj, "naslov=" + naslov);
    std::tie (record.ulica1, record.ulica2) = eslog::splitInTwo (naslov);
    if (record.ulica1.isEmpty())
        refuseParty ("missing eracun ulica");

    // The place has a single element, so what goes beyond 35 characters is dropped and not carried
    // into a second part.
    record.kraj = text ("postaime").substring (0, 35);
    if (record.kraj.isEmpty())
        refuseParty ("missing eracun kraj");
    record.postnaStevilka = text ("postnast");
    if (record.postnaStevilka.isEmpty())
        refuseParty ("missing eracun postna");

    // Normalised before it is measured, so the limit of 34, the longest an IBAN can be, applies to
    // the text that is really written.
    record.iban = normaliseIban (text ("IBAN"));
    vindoro::vlog (kIzdajatelj, "IBAN=" + record.iban);
    if (record.iban.isEmpty())
        refuseParty ("missing IBAN");
    if (record.iban.length() > 34)
        refuseParty ("wrong IBAN");

    const auto swift = text ("swift");
    vindoro::vlog (kIzdajatelj, "swift=" + swift);
    if (swift.isEmpty())
        refuseParty ("missing swift");
    if (swift.length() > 11)
        refuseParty ("wrong swift");
    // A BIC has 8 or 11 characters; the short form is filled up with X, so "abcdsi2x" becomes
    // "ABCDSI2XXXX". The length test above guards the upper end, as padding never shortens.
    record.bic = swift.trim().toUpperCase().retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").paddedRight ('X', 11);

    record.davcna = text ("davcna");
    record.maticna = text ("maticna");
    record.faks = text ("faks");
    // The mobile number stands in only when there is no telephone number; the document has one
    // "TE" entry for both.
    record.telefon = text ("telefon").isNotEmpty() ? text ("telefon") : text ("mobi");
    record.interna = juce::String (strankaId);

    auto country = firstRow ("SELECT kratica,ime FROM drzava WHERE id =" + juce::String (row->getIntAttribute ("drzava")));
    if (country == nullptr)
        refuseParty ("cannot set drzava in eracun");
    // Translated first and cut afterwards, so the limit of 35 holds for the name in the language
    // that is written.
    record.nazivDrzave = juce::translate (country->getStringAttribute ("ime")).substring (0, 35);
    record.kodaDrzave = juce::translate (country->getStringAttribute ("kratica"));

    element = setXml (record);
    if (element == nullptr)
        refuseParty ("Cannot make narocnik!");
    vindoro::vlog (kIzdajatelj, "exit");
}

// Writes the record as it stands and checks nothing: the required texts must have been tested
// before, as the constructor does. It works on its own copy of the record and can be called
// without an Izdajatelj object.
std::unique_ptr<juce::XmlElement> Izdajatelj::setXml (IzdajateljRecord r)
{
    vindoro::vlog (kSetXml, "enter");
    auto element = std::make_unique<juce::XmlElement> ("PodatkiPodjetja");

    auto& naziv = addChild (*element, "NazivNaslovPodjetja");
    addLeaf (naziv, "VrstaPartnerja", r.vloga);
    auto& ime = addChild (naziv, "NazivPartnerja");
    addLeaf (ime, "NazivPartnerja1", r.naziv1);
    // Second parts are written only when splitInTwo had something left over, so a short name or
    // street makes no empty element.
    if (r.naziv2.isNotEmpty())
        addLeaf (ime, "NazivPartnerja2", r.naziv2);
    auto& ulica = addChild (naziv, "Ulica");
    addLeaf (ulica, "Ulica1", r.ulica1);
    if (r.ulica2.isNotEmpty())
        addLeaf (ulica, "Ulica2", r.ulica2);
    addLeaf (naziv, "Kraj", r.kraj);
    addLeaf (naziv, "NazivDrzave", r.nazivDrzave);
    addLeaf (naziv, "PostnaStevilka", r.postnaStevilka);
    addLeaf (naziv, "KodaDrzave", r.kodaDrzave);

    auto& banka = addChild (addChild (*element, "FinancniPodatkiPodjetja"), "BancniRacun");
    addLeaf (banka, "StevilkaBancnegaRacuna", r.iban);
    // The constructor always delivers a padded BIC; the test matters for a record filled by
    // another caller.
    if (r.bic.isNotEmpty())
        addLeaf (banka, "BIC", r.bic);

    // The VAT and registration elements stand even when empty, the internal number only when given.
    for (auto [kind, value] : { std::pair { "VA", r.davcna }, std::pair { "GN", r.maticna } })
    {
        auto& reference = addChild (*element, "ReferencniPodatkiPodjetja");
        if (value.isNotEmpty())
        {
            addLeaf (reference, "VrstaPodatkaPodjetja", kind);
            addLeaf (reference, "PodatekPodjetja", value);
        }
    }
    if (r.interna.isNotEmpty())
    {
        auto& reference = addChild (*element, "ReferencniPodatkiPodjetja");
        addLeaf (reference, "VrstaPodatkaPodjetja", "IT");
        addLeaf (reference, "PodatekPodjetja", r.interna);
    }

    // The contacts element is made before the loop, so it stands even when the party has neither
    // telephone nor fax.
    auto& kontakti = addChild (*element, "KontaktiPodjetja");
    for (auto [kind, value] : { std::pair { "TE", r.telefon }, std::pair { "FX", r.faks } })
    {
        if (value.isEmpty())
            continue;
        auto& komunikacije = addChild (kontakti, "Komunikacije");
        addLeaf (komunikacije, "StevilkaKomunikacije", value);
        addLeaf (komunikacije, "VrstaKomunikacije", kind);
    }
    vindoro::vlog (kSetXml, "exit");
    return element;
}
