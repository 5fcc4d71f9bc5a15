#include "fiscal/ESlogAmounts.h"

#include "core/Log.h"
#include "core/UnitPrice.h"
#include "db/SqlitetoXml.h"
#include "fiscal/FiscalExceptions.h"

#include <algorithm>

using eslog::addLeaf;
using eslog::ExactDecimal;

namespace
{
using Wide = __int128;

Wide pow10 (int n)
{
    Wide v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

/** n / d rounded half away from zero, d > 0. */
Wide divideRounded (Wide n, Wide d)
{
    const Wide magnitude = n < 0 ? -n : n;
    const Wide q = (magnitude + d / 2) / d;
    return n < 0 ? -q : q;
}

/** A stored percent with up to six decimals, trailing zeros dropped past the second. */
juce::String percentText (Wide millionths)
{
    const bool negative = millionths < 0;
    auto magnitude = negative ? -millionths : millionths;
    auto digits = juce::String ((juce::int64) (magnitude / 1000000)) + "."
                  + juce::String ((juce::int64) (magnitude % 1000000)).paddedLeft ('0', 6);
    while (digits.endsWithChar ('0') && digits.length() - digits.indexOfChar ('.') > 3)
        digits = digits.dropLastCharacters (1);
    return (negative ? "-" : "") + digits;
}
} // namespace

namespace eslog
{
std::optional<ExactDecimal> ExactDecimal::fromText (const juce::String& raw)
{
    auto text = raw.trim();
    const bool negative = text.startsWithChar ('-');
    if (negative || text.startsWithChar ('+'))
        text = text.substring (1);
    const int point = text.indexOfChar ('.');
    const auto whole = point < 0 ? text : text.substring (0, point);
    const auto fraction = point < 0 ? juce::String() : text.substring (point + 1);
    if ((whole + fraction).isEmpty() || ! (whole + fraction).containsOnly ("0123456789") || whole.length() + fraction.length() > 30)
        return std::nullopt;
    ExactDecimal value;
    for (auto c : whole + fraction)
        value.count = value.count * 10 + (c - '0');
    value.places = fraction.length();
    if (negative)
        value.count = -value.count;
    return value;
}

vindoro::Amount ExactDecimal::toAmount() const
{
    const Wide cents = places <= 2 ? count * pow10 (2 - places) : divideRounded (count, pow10 (places - 2));
    return vindoro::Amount::fromHundredths ((std::int64_t) cents);
}
} // namespace eslog

namespace eslog
{
LineUnit lineUnit (const juce::String& enota)
{
    // The units of the program's own table and those people type, with their codes in the schema's
    // list; the packages, a service and any other counted unit are counted in pieces, for the
    // schema knows no package codes.
    static const std::pair<const char*, const char*> codes[] = {
        { "", "PCE" },          { "kos", "PCE" },      { "g", "GRM" },        { "kg", "KGM" },        { "mg", "MGM" },
        { "t", "TNE" },         { "ml", "MLT" },       { "l", "LTR" },        { "L", "LTR" },         { "hl", "HLT" },
        { "m3", "MTQ" },        { "m", "MTR" },        { "ura dela", "HUR" }, { "ura", "HUR" },       { "h", "HUR" },
        { "zaboj", "PCE" },     { "karton", "PCE" },   { "paleta", "PCE" },   { "paket", "PCE" },     { "vre\xc4\x8d" "a", "PCE" },
        { "sod", "PCE" },       { "cisterna", "PCE" }, { "steklenica", "PCE" }, { "storitev", "PCE" }, { "drugo", "PCE" },
    };
    const auto unit = enota.trim();
    if (unit == "dl")
        return { "LTR", 10 };
    for (const auto& [name, code] : codes)
        if (unit == juce::String::fromUTF8 (name))
            return { code, 1 };
    return {};
}
} // namespace eslog

juce::String enotaMere (const juce::String& enota)
{
    return eslog::lineUnit (enota).code;
}

namespace eslog
{
namespace
{
InvoiceFiguresSource& figuresSource()
{
    static InvoiceFiguresSource source;
    return source;
}
} // namespace

void setInvoiceFiguresSource (InvoiceFiguresSource source)
{
    figuresSource() = std::move (source);
}

const InvoiceFiguresSource& invoiceFiguresSource()
{
    return figuresSource();
}
} // namespace eslog

vindoro::Amount ZneskiRecord::get (const juce::String& kind) const
{
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kind == kinds[i])
            return amounts[i];
    return {};
}

void ZneskiRecord::set (const juce::String& kind, vindoro::Amount amount)
{
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kind == kinds[i])
            amounts[i] = amount;
}

namespace
{
/** The line's base and VAT in cents when no figures are given: the base after both discounts rounded
    once, as the totals round it, and its VAT at the line's rate. */
eslog::LineShare ownShare (Wide gross, Wide combined, Wide rate)
{
    const Wide net = divideRounded (gross * (pow10 (8) - combined), pow10 (20));
    return { vindoro::Amount::fromHundredths ((std::int64_t) net),
             vindoro::Amount::fromHundredths ((std::int64_t) divideRounded (net * rate, pow10 (4))) };
}

/** The schema's limit on the characters of a quantity and of a price, and of a line's VAT rate. */
constexpr int kQuantityChars = 15;
constexpr int kPriceChars = 15;
constexpr int kRateChars = 17;

/** An exact decimal written with exactly `places` decimals ("0.3330", "12"). */
juce::String decimalText (Wide count, int places)
{
    const bool negative = count < 0;
    const Wide magnitude = negative ? -count : count;
    const Wide unit = pow10 (places);
    auto text = juce::String ((juce::int64) (magnitude / unit));
    if (places > 0)
        text << "." << juce::String ((juce::int64) (magnitude % unit)).paddedLeft ('0', places);
    return (negative && magnitude != 0 ? "-" : "") + text;
}

/** An exact decimal as the schema's numbers take it: a plain number with its decimals but no
    zeros after them beyond `minPlaces` ("0.333", "12", "1.10"), so the value reads back whole.
    Only a number longer than `maxChars`, the schema's limit, loses its last decimals, rounded
    half away from zero: a price stored with ten of them beside a large whole part. */
juce::String numberText (ExactDecimal value, int minPlaces, int maxChars)
{
    while (value.places > minPlaces && value.count % 10 == 0)
    {
        value.count /= 10;
        --value.places;
    }
    for (int places = value.places;; --places)
    {
        const auto count = places >= value.places ? value.count * pow10 (places - value.places)
                                                  : divideRounded (value.count, pow10 (value.places - places));
        const auto text = decimalText (count, places);
        if (text.length() <= maxChars || places <= minPlaces)
            return text;
    }
}

void addAmount (juce::XmlElement& line, const char* parent, const char* kindName, const char* kind, const char* valueName,
                vindoro::Amount value)
{
    auto* element = line.createNewChildElement (parent);
    addLeaf (*element, kindName, kind);
    addLeaf (*element, valueName, value.toSql());
}
} // namespace

Postavke::Postavke (int racunId, const ERacunData& data, const eslog::InvoiceFigures* figures)
{
    SqlitetoXml query;
    auto tree = query.sqlFetch ("SELECT p.id AS id,p.ident AS Ident,p.opis AS Naziv,p.enota AS EM, p.kolicina AS Kolicina,p.cena AS Cena,"
                                "rac.sklic AS Sklic,p.popust AS PP,rac.popust AS RP,d.stopnja as DDV "
                                "FROM postavka AS p LEFT JOIN ddv AS d ON p.ddv=d.id LEFT JOIN racun AS rac ON p.racun = rac.id "
                                "WHERE p.racun ="
                                + juce::String (racunId));
    auto* rows = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (rows == nullptr || rows->getNumChildElements() == 0)
        throw myexceptions::GlavaException ("cannot get postavke for eracun");

    vindoro::Amount grossTotal, discountTotal;
    int number = 0;
    for (auto* row : rows->getChildIterator())
    {
        // The numbers as they were typed. The columns keep doubles, whose text (0.333 stored as
        // 0.33300000000000001821) the schema refuses and no one typed; the typed digits are the
        // stored ones rounded, decimal by decimal, to what each is typed with: a quantity to four
        // decimals, a price to ten as every total reads it, the discounts and the rate to two.
        // The line's amounts are then decided by these decimals, not by doubles.
        const Wide kolicina = vindoro::Quantity::fromColumnDigits (*row, "Kolicina").count();
        const Wide cena = vindoro::UnitPrice::fromColumn (*row, "Cena").count();
        const Wide linePercent = vindoro::Percent::fromColumnDigits (*row, "PP").count();
        const Wide invoicePercent = vindoro::Percent::fromColumnDigits (*row, "RP").count();
        const Wide rate = vindoro::Percent::fromColumnDigits (*row, "DDV").count();

        // The line's and the invoice's discount combined: p + r - p*r/100, in 10^-6 percent.
        const Wide combined = linePercent * 10000 + invoicePercent * 10000 - linePercent * invoicePercent;
        const Wide gross = kolicina * cena;                                   // 10^-14
        // The base and the VAT are the line's share of the invoice's own totals, so the lines add
        // up to them; the discount is what the rounded gross amount loses to that base.
        auto share = ownShare (gross, combined, rate);
        if (figures != nullptr)
            if (const auto found = figures->lines.find (row->getIntAttribute ("id")); found != figures->lines.end())
                share = found->second;
        const auto grossCents = vindoro::Amount::fromHundredths ((std::int64_t) divideRounded (gross, pow10 (12)));
        const auto discount = grossCents - share.osnova;
        grossTotal += grossCents;
        discountTotal += discount;

        auto line = std::make_unique<juce::XmlElement> ("PostavkeRacuna");
        addLeaf (*line->createNewChildElement ("Postavka"), "StevilkaVrstice", juce::String (++number));

        auto* ident = line->createNewChildElement ("DodatnaIdentifikacijaArtikla");
        addLeaf (*ident, "VrstaPodatkaArtikla", "5");
        addLeaf (*ident, "StevilkaArtiklaDodatna", row->getStringAttribute ("Ident"));

        auto* opisi = line->createNewChildElement ("OpisiArtiklov");
        addLeaf (*opisi, "KodaOpisaArtikla", "F");
        auto* opis = opisi->createNewChildElement ("OpisArtikla");
        const auto naziv = row->getStringAttribute ("Naziv");
        addLeaf (*opis, "OpisArtikla1", naziv.substring (0, 35));
        if (naziv.length() > 35)
            addLeaf (*opis, "OpisArtikla2", naziv.substring (35, 70));

        const auto unit = eslog::lineUnit (row->getStringAttribute ("EM"));
        if (unit.code.isEmpty())
            throw myexceptions::UnitException ("eslog_enota_brez_kode*: \"" + row->getStringAttribute ("EM") + "\" ("
                                                + naziv.substring (0, 35) + ")");
        auto* kolicinaElement = line->createNewChildElement ("KolicinaArtikla");
        addLeaf (*kolicinaElement, "VrstaKolicine", "47");
        // Decilitres written in litres: the quantity divided and the price multiplied by ten, so
        // their product stays the line's amount.
        jassert (unit.perCodeUnit == 1 || unit.perCodeUnit == 10);
        addLeaf (*kolicinaElement, "Kolicina",
                 numberText ({ kolicina, vindoro::Quantity::places + (unit.perCodeUnit == 1 ? 0 : 1) }, 0, kQuantityChars));
        addLeaf (*kolicinaElement, "EnotaMere", unit.code);

        addAmount (*line, "ZneskiPostavke", "VrstaZneskaPostavke", "203", "ZnesekPostavke", share.osnova);
        addAmount (*line, "ZneskiPostavke", "VrstaZneskaPostavke", "38", "ZnesekPostavke", share.osnova + share.ddv);

        // With all its decimals, so that a receiver's quantity x price less the discount is the
        // line's base to the cent: 12 crates at 0.0049 are 0.06, where "0.00" made nothing.
        addLeaf (*line->createNewChildElement ("CenaPostavke"), "Cena",
                 numberText ({ cena * unit.perCodeUnit, vindoro::UnitPrice::places }, 2, kPriceChars));

        auto* davki = line->createNewChildElement ("DavkiPostavke");
        auto* naPostavki = davki->createNewChildElement ("DavkiNaPostavki");
        addLeaf (*naPostavki, "VrstaDavkaPostavke", "VAT");
        addLeaf (*naPostavki, "OdstotekDavkaPostavke", numberText ({ rate, vindoro::Percent::places }, 0, kRateChars));
        addAmount (*davki, "ZneskiDavkovPostavke", "VrstaZneskaDavkaPostavke", "125", "Znesek", share.osnova);
        addAmount (*davki, "ZneskiDavkovPostavke", "VrstaZneskaDavkaPostavke", "124", "Znesek", share.ddv);

        // A returned line's discount is below zero as its amount is: written all the same, or the
        // receiver's quantity x price less the discount would miss the base, and the lines'
        // discounts the invoice's.
        if (gross != 0 && combined != 0)
        {
            auto* odstotki = line->createNewChildElement ("OdstotkiPostavk");
            addLeaf (*odstotki, "Identifikator", "A");
            addLeaf (*odstotki, "VrstaOdstotkaPostavke", "1");
            addLeaf (*odstotki, "OdstotekPostavke", percentText (combined));
            addLeaf (*odstotki, "VrstaZneskaOdstotka", "204");
            addLeaf (*odstotki, "ZnesekOdstotka", discount.toSql());
        }
        elements.push_back (std::move (line));
        zneski.sklic = row->getStringAttribute ("Sklic");
    }

    const auto total = data.osnova + data.ddv;
    zneski.set ("9", total - data.predplacilo);
    zneski.set ("53", discountTotal);
    zneski.set ("79", grossTotal);
    zneski.set ("86", total);
    zneski.set ("113", data.predplacilo);
    zneski.set ("125", data.osnova);
    zneski.set ("176", data.ddv);
}

Zneski::Zneski (const ZneskiRecord& record)
{
    for (size_t i = 0; i < ZneskiRecord::kinds.size(); ++i)
    {
        const juce::String kind (ZneskiRecord::kinds[i]);
        auto element = std::make_unique<juce::XmlElement> ("PovzetekZneskovRacuna");
        auto* zneski = element->createNewChildElement ("ZneskiRacuna");
        addLeaf (*zneski, "VrstaZneska", kind);
        addLeaf (*zneski, "ZnesekRacuna", record.amounts[i].toSql());
        auto* sklic = element->createNewChildElement ("SklicZaPlacilo");
        addLeaf (*sklic, "SklicPlacila", "PQ");
        if (kind == "9")
            addLeaf (*sklic, "StevilkaSklica", record.sklic);
        elements.push_back (std::move (element));
    }
}

namespace
{
std::unique_ptr<juce::XmlElement> taxLine (const juce::String& rate, const juce::String& base, const juce::String& vat)
{
    auto element = std::make_unique<juce::XmlElement> ("PovzetekDavkovRacuna");
    auto* davki = element->createNewChildElement ("DavkiRacuna");
    addLeaf (*davki, "VrstaDavka", "VAT");
    addLeaf (*davki, "OdstotekDavka", rate);
    for (auto [kind, value] : { std::pair { "125", base }, std::pair { "124", vat } })
    {
        auto* zneski = element->createNewChildElement ("ZneskiDavkov");
        addLeaf (*zneski, "VrstaZneskaDavka", kind);
        addLeaf (*zneski, "ZnesekDavka", value);
    }
    return element;
}
} // namespace

Povzetek::Povzetek (const DDVVrstica (&vrstice)[3], const ZneskiRecord& zneski)
{
    const char* const method = "Povzetek::Povzetek";
    vindoro::vlog (method, "povzetki davkov");
    for (const auto& vrstica : vrstice)
    {
        // Read whole, with either separator: a VAT of 0.50 is VAT all the same.
        const auto rate = vindoro::Percent::fromTypedText (vrstica.Stopnja);
        const auto vat = vindoro::Amount::fromTypedText (vrstica.Znesek);
        if (! rate.has_value() || ! vat.has_value() || vat->isZero())
            continue;
        vindoro::vlog (method, "davki:" + vrstica.Znesek);
        const auto base = vindoro::Amount::fromTypedText (vrstica.Osnova).value_or (vindoro::Amount {});
        elements.push_back (taxLine (rate->toSql(), base.toSql(), vat->toSql()));
    }
    if (elements.empty())
    {
        vindoro::vlog (method, "Ni davkov, dodajam 0.00 in osnovo!");
        elements.push_back (taxLine ("0.00", zneski.get ("125").toSql(), "0.00"));
    }
    vindoro::vlog (method, "povzetki davkov -- konec");
}

Povzetek::Povzetek (const std::vector<eslog::TaxCategory>& categories)
{
    std::vector<eslog::TaxCategory> merged;
    for (const auto& c : categories)
    {
        auto same = std::find_if (merged.begin(), merged.end(),
                                  [&] (const eslog::TaxCategory& m) { return m.kind == c.kind && m.rate == c.rate; });
        if (same == merged.end())
            merged.push_back (c);
        else
        {
            same->base += c.base;
            same->vat += c.vat;
        }
    }
    for (const auto& c : merged)
        elements.push_back (taxLine (c.rate.toSql(), c.base.toSql(), c.vat.toSql()));
    if (elements.empty())
        elements.push_back (taxLine ("0.00", "0.00", "0.00"));
}

