// The e-invoice's amounts: each line's from its stored quantity, price and discounts, written half
// away from zero; the invoice's totals exactly those every other page of the invoice shows under its
// VAT method; and the tax summary from the invoice's VAT lines, read as whole decimals.
#include "fiscal/ESlogAmounts.h"
#include "invoices/RacunTotals.h"
#include "invoices/StoredDocumentTotals.h"
#include "reports/VatBooks.h"

#include "EInvoiceTestParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace
{
juce::String amountOf (const juce::XmlElement& root, const juce::String& kind)
{
    for (auto* entry : vtest::allNamed (root, "ZneskiRacuna"))
        if (entry->getChildByName ("VrstaZneska")->getAllSubText() == kind)
            return entry->getChildByName ("ZnesekRacuna")->getAllSubText();
    return "<none>";
}

/** A plain decimal text ("0.333", "-12", "1.10") as an exact count of 10^-10; nothing for any other
    text or one with more decimals. The test's own reading: no double, nothing of the program's. */
std::optional<__int128> exact (const juce::String& text)
{
    auto t = text.trim();
    const bool negative = t.startsWithChar ('-');
    if (negative)
        t = t.substring (1);
    const int point = t.indexOfChar ('.');
    const auto whole = point < 0 ? t : t.substring (0, point);
    const auto fraction = point < 0 ? juce::String() : t.substring (point + 1);
    if (whole.isEmpty() || ! whole.containsOnly ("0123456789") || ! fraction.containsOnly ("0123456789") || fraction.length() > 10
        || (point >= 0 && fraction.isEmpty()))
        return std::nullopt;
    __int128 count = 0;
    for (auto c : whole + fraction.paddedRight ('0', 10))
        count = count * 10 + (c - '0');
    return negative ? -count : count;
}

constexpr __int128 kUnit = 10'000'000'000; // 10^-10 to the unit
constexpr __int128 kCent = kUnit / 100;

/** The amount under `kindName` = kind among the `parent` elements of a line ("0" when there is none). */
juce::String lineAmount (const juce::XmlElement& line, const char* parent, const char* kindName, const char* kind, const char* valueName)
{
    for (auto* e : vtest::allNamed (line, parent))
        if (e->getChildByName (kindName)->getAllSubText() == kind)
            return e->getChildByName (valueName)->getAllSubText();
    return "0";
}

vindoro::Amount sumOfTaxSummary (const juce::XmlElement& root)
{
    vindoro::Amount sum;
    for (auto* entry : vtest::allNamed (root, "ZneskiDavkov"))
        if (entry->getChildByName ("VrstaZneskaDavka")->getAllSubText() == "124")
            sum += vindoro::Amount::fromTypedText (entry->getChildByName ("ZnesekDavka")->getAllSubText()).value();
    return sum;
}
} // namespace

TEST (EInvoiceAmounts, WritesAnExactDecimalHalfAwayFromZeroWithoutASignOnZero)
{
    struct Case { const char* value; const char* written; };
    const Case cases[] = {
        { "0.125", "0.13" }, { "1.005", "1.01" }, { "-0.001", "0.00" }, { "-0.125", "-0.13" }, { "2.97", "2.97" }, { "3", "3.00" },
    };
    for (const auto& c : cases)
    {
        const auto value = eslog::ExactDecimal::fromText (c.value);
        ASSERT_TRUE (value.has_value()) << c.value;
        EXPECT_EQ (value->toText(), c.written) << c.value;
    }
    EXPECT_FALSE (eslog::ExactDecimal::fromText ("1,5").has_value());
    EXPECT_FALSE (eslog::ExactDecimal::fromText ("").has_value());
}

TEST (EInvoiceAmounts, LinesNameTheirUnitsCutLongDescriptionsAndShowOnlyRealDiscounts)
{
    VTEST_ESLOG_SCHEMA (xsd);
    vtest::EInvoiceFixture fixture;
    const auto forty = juce::String::repeatedString ("x", 35) + "yyyyy";
    fixture.run ("INSERT INTO postavka(id,racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
                 "(2,1,900,'A','" + forty + "',1,'kg',2,0,7),(3,1,900,'B','Most',2,'l',1.5,0,7),"
                 "(4,1,900,'C','c',1,'hl',1,0,7),(5,1,900,'D','Vracilo',-2,'steklenica',1.10,10,7)");
    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);

    juce::StringArray units, discounts;
    for (auto* unit : vtest::allNamed (*root, "EnotaMere"))
        units.add (unit->getAllSubText());
    for (auto* line : vtest::allNamed (*root, "PostavkeRacuna"))
        discounts.add (line->getChildByName ("OdstotkiPostavk") != nullptr ? "discount" : "-");
    // Hectolitres are hectolitres, a bottle a counted piece.
    EXPECT_EQ (units.joinIntoString (" "), "PCE KGM LTR HLT PCE");
    // The credit line's discount is below zero, as its amount is, and is written all the same.
    EXPECT_EQ (discounts.joinIntoString (" "), "discount - - - discount");

    const auto description = vtest::allNamed (*root, "OpisArtikla")[1];
    EXPECT_EQ (vtest::outline (*description), "OpisArtikla\n  OpisArtikla1=" + forty.substring (0, 35) + "\n  OpisArtikla2=yyyyy\n");
    // The credit line: -2 x 1.10 = -2.20, less 10 % = -1.98, VAT -0.4356. The rate's VAT, 22 % of
    // 6.99 = 1.5378, is 1.54, a cent more than the lines' own 0.65, 0.44, 0.66, 0.22 and -0.44: the
    // cent goes to the line whose own rounding lost the most that way, the credit line's, which
    // still keeps its sign.
    const auto credit = vtest::allNamed (*root, "PostavkeRacuna")[4];
    EXPECT_EQ (vtest::firstText (*credit, "ZnesekPostavke"), "-1.98");
    EXPECT_EQ (vtest::allNamed (*credit, "Znesek")[1]->getAllSubText(), "-0.43");
    EXPECT_EQ (vtest::allNamed (*vtest::allNamed (*root, "PostavkeRacuna")[0], "Znesek")[1]->getAllSubText(), "0.65");
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");

    EXPECT_EQ (enotaMere (""), "PCE");
}

// Every unit of the shipped table, read from the shipped database: the code the schema has for it
// (an hour of work HUR, a metre MTR, the counted units PCE), a decilitre counted in litres, and the
// units that measure no quantity sold (concentrations, densities, sugar grades) refused, with a
// message naming the unit and the line. A unit added to the table fails here until it is decided.
TEST (EInvoiceAmounts, EveryUnitOfTheShippedTableHasItsCodeOrIsRefused)
{
    VTEST_ESLOG_SCHEMA (xsd);
    const std::map<juce::String, juce::String> decided = {
        { "g", "GRM" }, { "kg", "KGM" }, { "mg", "MGM" }, { "t", "TNE" }, { "ml", "MLT" }, { "dl", "LTR" }, { "l", "LTR" },
        { "hl", "HLT" }, { "m3", "MTQ" }, { "kos", "PCE" }, { "zaboj", "PCE" }, { "karton", "PCE" }, { "paleta", "PCE" },
        { "paket", "PCE" }, { juce::String::fromUTF8 ("vre\xc4\x8d" "a"), "PCE" }, { "sod", "PCE" }, { "cisterna", "PCE" },
        { "steklenica", "PCE" }, { "storitev", "PCE" }, { "ura dela", "HUR" }, { "m", "MTR" }, { "drugo", "PCE" },
        { "g/l", "" }, { "mg/l", "" }, { "g/hl", "" }, { "ml/l", "" }, { "ml/hl", "" }, { "%", "" }, { "vol %", "" },
        { juce::String::fromUTF8 ("\xc2\xb0Oe"), "" }, { juce::String::fromUTF8 ("\xc2\xb0" "Brix"), "" }, { "KMW", "" },
        { "g/cm3", "" }, { "kg/m3", "" }, { "mmol/l", "" }, { "mg/kg", "" },
    };
    vtest::EInvoiceFixture fixture;
    auto shipped = fixture.query.sqlFetch ("SELECT id,oznaka FROM enota ORDER BY id");
    ASSERT_NE (shipped, nullptr);
    juce::StringArray coded;
    int lines = 0;
    fixture.run ("DELETE FROM postavka");
    for (auto* row : shipped->getChildByName ("DATA")->getChildIterator())
    {
        const auto unit = row->getStringAttribute ("oznaka");
        const auto it = decided.find (unit);
        ASSERT_NE (it, decided.end()) << "the shipped unit \"" << unit << "\" is neither given a code nor refused";
        EXPECT_EQ (enotaMere (unit), it->second) << unit;
        if (it->second.isEmpty())
            continue;
        coded.add (it->second);
        fixture.run ("INSERT INTO postavka(racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) SELECT 1,900,'A','a',4,oznaka,0.5,0,7 "
                     "FROM enota WHERE id=" + row->getStringAttribute ("id"));
        ++lines;
    }
    EXPECT_EQ (lines, (int) std::count_if (decided.begin(), decided.end(), [] (auto& d) { return d.second.isNotEmpty(); }));
    // Typed by hand: the hour and the litre as people write them.
    for (auto [typed, code] : { std::pair { "h", "HUR" }, std::pair { "ura", "HUR" }, std::pair { "L", "LTR" }, std::pair { "", "PCE" } })
        EXPECT_EQ (enotaMere (typed), code) << typed;

    // One line of each coded unit: every one written with its code, the decilitres as litres at ten
    // times the price, and the file valid against the schema.
    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);
    juce::StringArray written;
    for (auto* unit : vtest::allNamed (*root, "EnotaMere"))
        written.add (unit->getAllSubText());
    EXPECT_EQ (written, coded);
    const auto decilitres = vtest::allNamed (*root, "PostavkeRacuna")[5];
    EXPECT_EQ (vtest::firstText (*decilitres, "Kolicina"), "0.4");
    EXPECT_EQ (vtest::firstText (*decilitres, "EnotaMere"), "LTR");
    EXPECT_EQ (vtest::firstText (*decilitres, "Cena"), "5.00");
    EXPECT_EQ (vtest::firstText (*decilitres, "ZnesekPostavke"), "2.00");
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");

    // A refused unit never reaches a file: the message names the unit and the line.
    vtest::EInvoiceFixture refusing;
    refusing.run ("INSERT INTO postavka(id,racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
                  "(2,1,900,'B','Zveplo',4,'g/hl',0.5,0,7)");
    const auto refused = vtest::build (refusing.data());
    EXPECT_TRUE (refused.startsWith ("!Cannot create ESlog!*eslog_enota_brez_kode*")) << refused;
    EXPECT_TRUE (refused.contains ("\"g/hl\" (Zveplo)")) << refused;
    EXPECT_FALSE (refusing.unsignedFile().exists());
    EXPECT_FALSE (refusing.signedFile().exists());
}

// The tax summary is the invoice's own: a category per VAT kind and rate, the exempt supply to the
// EU and the non-taxable line at 0 % each in one of their own, so its bases add up to the taxable
// total and its VAT to the invoice's VAT, under every method.
TEST (EInvoiceAmounts, TheTaxSummaryAddsUpToTheTotalsWithExemptAndNonTaxableCategories)
{
    VTEST_ESLOG_SCHEMA (xsd);
    for (int metoda : { 0, 1, 2 })
    {
        vtest::EInvoiceFixture fixture;
        fixture.run ("DELETE FROM postavka");
        fixture.run ("INSERT INTO postavka(id,racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
                     "(1,1,900,'A','a',1,'kos',0.125,0,7),(2,1,900,'B','b',1,'kos',0.125,0,7),(3,1,900,'C','c',1,'kos',0.125,0,7),"
                     "(4,1,900,'D','d',2,'kos',5.5,0,6),(5,1,900,'E','e',1,'kos',1.99,0,5),(6,1,900,'F','f',3,'kos',3.335,0,3)");
        fixture.run ("UPDATE racun SET metoda=" + juce::String (metoda) + " WHERE id=1");
        ASSERT_EQ (vtest::build (fixture.data()), "") << metoda;
        auto root = juce::parseXML (fixture.unsignedFile());
        ASSERT_NE (root, nullptr);

        juce::StringArray categories;
        vindoro::Amount bases;
        for (auto* summary : vtest::allNamed (*root, "PovzetekDavkovRacuna"))
        {
            juce::String text = vtest::firstText (*summary, "OdstotekDavka");
            for (auto* amount : vtest::allNamed (*summary, "ZneskiDavkov"))
            {
                const auto value = amount->getChildByName ("ZnesekDavka")->getAllSubText();
                text << "|" << value;
                if (amount->getChildByName ("VrstaZneskaDavka")->getAllSubText() == "125")
                    bases += *vindoro::Amount::fromTypedText (value);
            }
            categories.add (text);
        }
        // 0.39 at 22 %, 10.01 at 9.5 %, 1.99 not taxable, 11.00 supplied to the EU.
        const char* vat22 = metoda == 1 ? "0.08" : "0.09";
        EXPECT_EQ (categories, (juce::StringArray { juce::String ("22.00|0.39|") + vat22, "9.50|10.01|0.95", "0.00|1.99|0.00",
                                                    "0.00|11.00|0.00" })) << metoda;
        EXPECT_EQ (bases.toSql(), amountOf (*root, "125")) << metoda;
        EXPECT_EQ (amountOf (*root, "125"), "23.39") << metoda;
        EXPECT_EQ (sumOfTaxSummary (*root).toSql(), amountOf (*root, "176")) << metoda;
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "") << metoda;
    }
}

// The e-invoice's amounts cross-checked with the invoice's own totals, the ones its page prints:
// every line's base (203, 125) is its share of the totals, its VAT (124) its share of its rate's VAT,
// so the lines add up to the taxable total (125) and the VAT (176), and the discounts (53) are what
// the rounded gross amounts (79) lose to the bases: 79 - 53 = 125 inside one file.
TEST (EInvoiceAmounts, TheAmountsAreTheInvoicesOwnTotalsLineByLine)
{
    VTEST_ESLOG_SCHEMA (xsd);
    struct Line { const char* kolicina; const char* cena; int popust; int ddv; };
    struct Case
    {
        const char* name;
        int metoda, popust;
        std::vector<Line> lines;
        const char *vat, *total, *gross, *discounts, *base;
    };
    // Three lines of 3.45 less 10 % at 22 %, 22 % and 9.5 %: the VAT is 1.661175 before rounding,
    // and the three methods round it to three different cents. One line of 3 x 0.335 less 50 %:
    // 1.005 gross, 0.5025 after the discount.
    const std::vector<Line> three { { "1", "3.45", 0, 7 }, { "1", "3.45", 0, 7 }, { "1", "3.45", 0, 3 } };
    const Case cases[] = {
        { "per document", 1, 10, three, "1.66", "10.99", "10.35", "1.02", "9.33" },
        { "per rate", 2, 10, three, "1.67", "11.00", "10.35", "1.02", "9.33" },
        { "per line", 0, 10, three, "1.65", "10.98", "10.35", "1.02", "9.33" },
        { "a half-cent line at 50 %", 1, 0, { { "3", "0.335", 50, 7 } }, "0.11", "0.61", "1.01", "0.51", "0.50" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::EInvoiceFixture fixture;
        fixture.run ("DELETE FROM postavka");
        std::vector<vindoro::RacunTotals::Line> lines;
        for (const auto& l : c.lines)
        {
            fixture.run (juce::String ("INSERT INTO postavka(racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES(1,900,'A','a',")
                         + l.kolicina + ",'kos'," + l.cena + "," + juce::String (l.popust) + "," + juce::String (l.ddv) + ")");
            vindoro::RacunTotals::Line line;
            line.kolicina = *vindoro::Quantity::fromTypedText (l.kolicina);
            line.cena = *vindoro::Quantity::fromTypedText (l.cena);
            line.rabat = vindoro::Percent::fromUnits (l.popust);
            line.stopnja = *vindoro::Percent::fromTypedText (l.ddv == 7 ? "22" : "9.5");
            line.ddvId = l.ddv;
            lines.push_back (line);
        }
        fixture.run ("UPDATE racun SET popust=" + juce::String (c.popust) + ",metoda=" + juce::String (c.metoda) + " WHERE id=1");
        ASSERT_EQ (vtest::build (fixture.data()), "");
        auto root = juce::parseXML (fixture.unsignedFile());
        ASSERT_NE (root, nullptr);
        const auto totals = vindoro::RacunTotals::compute (lines, vindoro::Percent::fromUnits (c.popust), c.metoda);

        EXPECT_EQ (amountOf (*root, "176"), c.vat);
        EXPECT_EQ (amountOf (*root, "86"), c.total);
        EXPECT_EQ (amountOf (*root, "176"), totals.ddvPopust.toSql());
        EXPECT_EQ (amountOf (*root, "86"), (totals.vsotaPopust + totals.ddvPopust).toSql());
        EXPECT_EQ (amountOf (*root, "125"), c.base);
        EXPECT_EQ (amountOf (*root, "125"), totals.vsotaPopust.toSql());
        EXPECT_EQ (amountOf (*root, "9"), c.total);
        EXPECT_EQ (amountOf (*root, "113"), "0.00");
        EXPECT_EQ (amountOf (*root, "79"), c.gross);
        EXPECT_EQ (amountOf (*root, "53"), c.discounts);
        EXPECT_EQ ((*vindoro::Amount::fromTypedText (amountOf (*root, "79")) - *vindoro::Amount::fromTypedText (amountOf (*root, "53"))).toSql(),
                   amountOf (*root, "125"));
        EXPECT_EQ (sumOfTaxSummary (*root).toSql(), c.vat);

        // Line by line: the base and the VAT are the line's share of the totals, the discount what
        // its rounded gross amount loses to that base.
        const auto written = vtest::allNamed (*root, "PostavkeRacuna");
        ASSERT_EQ (written.size(), lines.size());
        vindoro::Amount bases, vats, withVat, discounts;
        for (size_t i = 0; i < written.size(); ++i)
        {
            const auto& share = *totals.lineShares[i];
            const auto& line = *written[i];
            auto amount = [&line] (const char* parent, const char* kindName, const char* kind, const char* valueName) {
                for (auto* e : vtest::allNamed (line, parent))
                    if (e->getChildByName (kindName)->getAllSubText() == kind)
                        return *vindoro::Amount::fromTypedText (e->getChildByName (valueName)->getAllSubText());
                return vindoro::Amount::fromHundredths (-999999);
            };
            const auto base = amount ("ZneskiPostavke", "VrstaZneskaPostavke", "203", "ZnesekPostavke");
            EXPECT_EQ (base.toSql(), share.osnova.toSql()) << i;
            EXPECT_EQ (amount ("ZneskiDavkovPostavke", "VrstaZneskaDavkaPostavke", "125", "Znesek").toSql(), share.osnova.toSql()) << i;
            EXPECT_EQ (amount ("ZneskiDavkovPostavke", "VrstaZneskaDavkaPostavke", "124", "Znesek").toSql(), share.ddv.toSql()) << i;
            EXPECT_EQ (amount ("ZneskiPostavke", "VrstaZneskaPostavke", "38", "ZnesekPostavke").toSql(), (share.osnova + share.ddv).toSql()) << i;
            bases += base;
            vats += share.ddv;
            withVat += amount ("ZneskiPostavke", "VrstaZneskaPostavke", "38", "ZnesekPostavke");
            if (line.getChildByName ("OdstotkiPostavk") != nullptr)
                discounts += *vindoro::Amount::fromTypedText (vtest::firstText (line, "ZnesekOdstotka"));
        }
        EXPECT_EQ (bases.toSql(), amountOf (*root, "125"));
        EXPECT_EQ (vats.toSql(), amountOf (*root, "176"));
        EXPECT_EQ (withVat.toSql(), amountOf (*root, "86"));
        if (c.popust == 0)
            EXPECT_EQ (discounts.toSql(), amountOf (*root, "53"));
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");
    }
}

// Through the program's own e-invoice, a table of invoices: every coded unit of the shipped table,
// quantities from 0.001 to 1234.5 and prices with up to four decimals, line and document discounts,
// several VAT kinds with buyers at home, elsewhere in the EU and outside it, under each method, and
// returned goods (negative lines with and without a line discount) beside them or making a whole
// credit invoice. Every file is valid, unsigned and signed; each quantity, price and rate reads
// back as typed; and, recomputed here in exact decimals, quantity x price - discount is the line's
// base to the cent, negative or not, the lines' discounts add up to the invoice's discount, the
// lines to the totals and the totals to each other.
TEST (EInvoiceAmounts, QuantitiesAndPricesLeaveAsTypedAndMakeTheLineBase)
{
    VTEST_ESLOG_SCHEMA (xsd);
    const char* const quantities[] = { "0.001", "0.333", "3.3333", "1234.5", "12", "0.1", "0.7", "1.5", "2" };
    const char* const prices[] = { "1.2345", "0.0049", "12", "1.1", "3.335", "0.125", "19.99", "7.5", "0.8197" };
    const char* const discounts[] = { "0", "10", "0", "2.5", "33.33" };
    const std::map<int, const char*> rateOf = { { 7, "22" }, { 3, "9.5" }, { 4, "8" }, { 5, "0" }, { 6, "0" } };
    struct Case
    {
        const char* name;
        int metoda;
        const char* popust;     // the document's discount
        std::vector<int> rates; // the rate ids the lines take in turn
        int country;            // the invoicee's and the buyer's
        bool credit = false;    // every line returned: a credit invoice
    };
    const Case cases[] = {
        { "at home, once over the document", 1, "0", { 7, 3, 4 }, 185 },
        { "at home, per rate, less 5 % on the document", 2, "5", { 7, 3, 4, 5 }, 185 },
        { "at home, per line, less 12.5 % on the document", 0, "12.5", { 3, 7 }, 185 },
        { "a buyer elsewhere in the EU, less 3 % on the document", 1, "3", { 6 }, 40 },
        { "a buyer outside the EU", 2, "0", { 5 }, 215 },
        { "a credit invoice at home, once over the document, less 10 % on it", 1, "10", { 7, 3 }, 185, true },
        { "a credit invoice at home, per rate, without a document discount", 2, "0", { 7, 3, 4 }, 185, true },
        { "a credit invoice at home, per line, less 2.5 % on the document", 0, "2.5", { 3, 7, 4 }, 185, true },
        { "a credit invoice to a buyer elsewhere in the EU, per line, less 7.5 % on the document", 0, "7.5", { 6 }, 40, true },
    };
    // Goods returned on every invoice, with and without a line discount.
    struct Returned { const char *kolicina, *cena, *popust; };
    const Returned returned[] = {
        { "-3", "1.1", "10" }, { "-0.333", "19.99", "33.33" }, { "-12", "0.0049", "2.5" }, { "-1.5", "7.5", "0" }, { "-7", "3.335", "50" },
    };
    for (size_t k = 0; k < std::size (cases); ++k)
    {
        const auto& c = cases[k];
        SCOPED_TRACE (c.name);
        vtest::EInvoiceFixture fixture;
        fixture.run ("DELETE FROM postavka");
        fixture.run ("UPDATE racun SET metoda=" + juce::String (c.metoda) + ",popust=" + c.popust + " WHERE id=1");
        fixture.run ("UPDATE stranka SET drzava=" + juce::String (c.country) + " WHERE id IN (11,12)");

        struct Typed
        {
            juce::String kolicina, cena, unit;
            int ddv;
        };
        std::map<juce::String, Typed> typed; // by the line's ident
        auto add = [&] (const juce::String& ident, juce::String kolicina, const juce::String& cena, const juce::String& popust,
                        int ddv, const juce::String& unitId, const juce::String& unit) {
            if (c.credit && ! kolicina.startsWithChar ('-'))
                kolicina = "-" + kolicina;
            fixture.run ("INSERT INTO postavka(racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) SELECT 1,900,'" + ident + "','"
                         + ident + "'," + kolicina + ",oznaka," + cena + "," + popust + "," + juce::String (ddv)
                         + " FROM enota WHERE id=" + unitId);
            typed[ident] = { kolicina, cena, unit, ddv };
        };
        auto units = fixture.query.sqlFetch ("SELECT id,oznaka FROM enota ORDER BY id");
        ASSERT_NE (units, nullptr);
        int n = 0;
        for (auto* unit : units->getChildByName ("DATA")->getChildIterator())
        {
            const auto name = unit->getStringAttribute ("oznaka");
            if (enotaMere (name).isEmpty())
                continue;   // refused before issuing (see above)
            const auto id = unit->getStringAttribute ("id");
            if (name == "zaboj")
                add ("crates", "12", "0.0049", "0", c.rates.front(), id, name);
            if (name == "kg")
                add ("third of a kilo", "0.333", "1.2345", "0", c.rates.front(), id, name);
            if (name == "steklenica")
                for (size_t r = 0; r < std::size (returned); ++r)
                    add ("returned " + juce::String ((int) r), returned[r].kolicina, returned[r].cena, returned[r].popust,
                         c.rates[r % c.rates.size()], id, name);
            add ("L" + juce::String (n), quantities[(n + k) % std::size (quantities)], prices[(2 * n + k) % std::size (prices)],
                 discounts[(n + k) % std::size (discounts)], c.rates[(size_t) n % c.rates.size()], id, name);
            ++n;
        }
        ASSERT_EQ (typed.size(), (size_t) n + 2 + std::size (returned));

        ASSERT_EQ (vtest::build (fixture.data()), "");
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.signedFile()), "");
        auto root = juce::parseXML (fixture.unsignedFile());
        ASSERT_NE (root, nullptr);

        __int128 bases = 0, vats = 0, lineDiscounts = 0;
        const auto lines = vtest::allNamed (*root, "PostavkeRacuna");
        ASSERT_EQ (lines.size(), typed.size());
        for (const auto* line : lines)
        {
            const auto ident = vtest::firstText (*line, "StevilkaArtiklaDodatna");
            ASSERT_EQ (typed.count (ident), 1u) << ident;
            const auto& t = typed.at (ident);
            const auto where = ident + " (" + t.kolicina + " " + t.unit + " at " + t.cena + ")";
            const auto kolicina = vtest::firstText (*line, "Kolicina"), cena = vtest::firstText (*line, "Cena");
            const auto K = exact (kolicina), C = exact (cena);
            ASSERT_TRUE (K.has_value() && C.has_value()) << where << ": " << kolicina << " x " << cena;
            // Decilitres leave as litres: a tenth of the quantity at ten times the price.
            const int perLitre = t.unit == "dl" ? 10 : 1;
            EXPECT_TRUE (*K * perLitre == *exact (t.kolicina)) << where << ": quantity written " << kolicina;
            EXPECT_TRUE (*C == *exact (t.cena) * perLitre) << where << ": price written " << cena;
            EXPECT_TRUE (exact (vtest::firstText (*line, "OdstotekDavkaPostavke")) == exact (rateOf.at (t.ddv)))
                << where << ": rate written " << vtest::firstText (*line, "OdstotekDavkaPostavke");

            const auto base = exact (lineAmount (*line, "ZneskiPostavke", "VrstaZneskaPostavke", "203", "ZnesekPostavke"));
            const auto withVat = exact (lineAmount (*line, "ZneskiPostavke", "VrstaZneskaPostavke", "38", "ZnesekPostavke"));
            const auto vat = exact (lineAmount (*line, "ZneskiDavkovPostavke", "VrstaZneskaDavkaPostavke", "124", "Znesek"));
            const auto discount = exact (line->getChildByName ("OdstotkiPostavk") != nullptr ? vtest::firstText (*line, "ZnesekOdstotka")
                                                                                              : juce::String ("0"));
            ASSERT_TRUE (base && withVat && vat && discount) << where;
            // What a receiver checks: quantity x price less the discount is the base, to the cent.
            const __int128 miss = *K * *C - *discount * kUnit - *base * kUnit;
            EXPECT_TRUE ((miss < 0 ? -miss : miss) <= kCent * kUnit / 2)
                << where << ": " << kolicina << " x " << cena << " - " << vtest::firstText (*line, "ZnesekOdstotka") << " against "
                << lineAmount (*line, "ZneskiPostavke", "VrstaZneskaPostavke", "203", "ZnesekPostavke");
            EXPECT_TRUE (*withVat == *base + *vat) << where;
            bases += *base;
            lineDiscounts += *discount;
            vats += *vat;
        }
        const auto crates = std::find_if (lines.begin(), lines.end(),
                                          [] (auto* l) { return vtest::firstText (*l, "StevilkaArtiklaDodatna") == "crates"; });
        ASSERT_NE (crates, lines.end());
        EXPECT_EQ (vtest::firstText (**crates, "Kolicina") + " x " + vtest::firstText (**crates, "Cena"), juce::String (c.credit ? "-" : "") + "12 x 0.0049");
        const auto third = std::find_if (lines.begin(), lines.end(),
                                         [] (auto* l) { return vtest::firstText (*l, "StevilkaArtiklaDodatna") == "third of a kilo"; });
        ASSERT_NE (third, lines.end());
        EXPECT_EQ (vtest::firstText (**third, "Kolicina") + " x " + vtest::firstText (**third, "Cena"), juce::String (c.credit ? "-" : "") + "0.333 x 1.2345");

        // The lines make the totals, and the totals each other.
        auto total = [&] (const char* kind) { return *exact (amountOf (*root, kind)); };
        EXPECT_TRUE (bases == total ("125")) << "bases " << amountOf (*root, "125");
        EXPECT_TRUE (vats == total ("176")) << "VAT " << amountOf (*root, "176");
        EXPECT_TRUE (total ("86") == total ("125") + total ("176"));
        EXPECT_TRUE (total ("79") - total ("53") == total ("125"));
        EXPECT_TRUE (lineDiscounts == total ("53")) << "the lines' discounts against " << amountOf (*root, "53");
        EXPECT_TRUE (total ("9") == total ("86"));
        __int128 summaryBases = 0;
        for (auto* amount : vtest::allNamed (*root, "ZneskiDavkov"))
            if (amount->getChildByName ("VrstaZneskaDavka")->getAllSubText() == "125")
                summaryBases += *exact (amount->getChildByName ("ZnesekDavka")->getAllSubText());
        EXPECT_TRUE (summaryBases == total ("125"));
        EXPECT_EQ (sumOfTaxSummary (*root).toSql(), amountOf (*root, "176"));
    }
}

// Once over the document, each rate's VAT is its own rounding where those add up to the document's
// (218.0068, 46.6849 and 31.8232: 218.01, 46.68 and 31.82 make 296.51): the invoice's own totals,
// the VAT lines of the fiscal message and the page, the VAT by rate, the VAT books and the
// e-invoice's lines and tax summary all name the same cents.
TEST (EInvoiceAmounts, EachRateKeepsItsOwnCentOnThePageTheBooksAndTheEInvoice)
{
    VTEST_ESLOG_SCHEMA (xsd);
    vtest::EInvoiceFixture fixture;
    fixture.run ("DELETE FROM postavka");
    fixture.run ("INSERT INTO postavka(id,racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
                 "(1,1,900,'A','a',1,'kos',990.94,0,7),(2,1,900,'B','b',1,'kos',491.42,0,3),(3,1,900,'C','c',1,'kos',397.79,0,4)");
    const std::map<int, juce::String> expected = { { 1, "218.01" }, { 2, "46.68" }, { 3, "31.82" } }; // by VAT kind

    std::map<int, juce::String> page, fiscal, byRate, books, summary, lines;
    for (const auto& rate : vindoro::storedRacunTotals (fixture.query, 1).rates)
        page[rate.ddvTip] = rate.ddv.toSql();
    RacunDDV vatLines (&fixture.query, "WHERE p.racun=1");
    for (int kind = 1; kind <= 3; ++kind)
        fiscal[kind] = vatLines.getDDVVrstica (kind).Znesek;
    const std::map<int, int> kindOfRate = { { 7, 1 }, { 3, 2 }, { 4, 3 } };
    for (const auto& row : vindoro::VatByRate::compute (fixture.query, "WHERE p.racun=1"))
        byRate[kindOfRate.at (row.ddvId)] = row.znesek.toSql();
    const auto figures = vindoro::vatbooks::compute (fixture.query, "r.id=1");
    ASSERT_TRUE (figures.has_value());
    std::map<int, vindoro::Amount> bookVat;
    for (const auto& share : figures->at (1).vat)
        bookVat[share.tip] += share.ddv;
    for (const auto& [kind, vat] : bookVat)
        books[kind] = vat.toSql();

    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);
    const std::map<juce::String, int> kindOfPercent = { { "22.00", 1 }, { "9.50", 2 }, { "8.00", 3 } };
    for (auto* entry : vtest::allNamed (*root, "PovzetekDavkovRacuna"))
        summary[kindOfPercent.at (vtest::firstText (*entry, "OdstotekDavka"))] =
            lineAmount (*entry, "ZneskiDavkov", "VrstaZneskaDavka", "124", "ZnesekDavka");
    int kind = 0;
    for (auto* line : vtest::allNamed (*root, "PostavkeRacuna"))
        lines[++kind] = lineAmount (*line, "ZneskiDavkovPostavke", "VrstaZneskaDavkaPostavke", "124", "Znesek");

    EXPECT_EQ (page, expected);
    EXPECT_EQ (fiscal, expected);
    EXPECT_EQ (byRate, expected);
    EXPECT_EQ (books, expected);
    EXPECT_EQ (summary, expected);
    EXPECT_EQ (lines, expected);
    EXPECT_EQ (amountOf (*root, "176"), "296.51");
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");
}

TEST (EInvoiceAmounts, APrepaidAmountIsTakenFromWhatIsDue)
{
    vtest::EInvoiceFixture fixture;
    auto d = fixture.data();
    d.predplacilo = vindoro::Amount::fromHundredths (100);
    ASSERT_EQ (vtest::build (d), "");
    auto root = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (amountOf (*root, "86"), "3.62");
    EXPECT_EQ (amountOf (*root, "113"), "1.00");
    EXPECT_EQ (amountOf (*root, "9"), "2.62");
}

TEST (EInvoiceAmounts, TheTaxSummaryReadsEveryVatLineAsAWholeDecimal)
{
    ZneskiRecord zneski;
    zneski.set ("125", *vindoro::Amount::fromTypedText ("1234567.50"));
    auto summary = [&] (std::initializer_list<DDVVrstica> rows) {
        DDVVrstica vrstice[3];
        size_t i = 0;
        for (const auto& row : rows)
            vrstice[i++] = row;
        juce::String text;
        for (const auto& element : Povzetek (vrstice, zneski).elements)
            text << vtest::outline (*element);
        return text;
    };
    const auto line = [] (const char* rate, const char* base, const char* vat) {
        return juce::String ("PovzetekDavkovRacuna\n  DavkiRacuna\n    VrstaDavka=VAT\n    OdstotekDavka=") + rate
               + "\n  ZneskiDavkov\n    VrstaZneskaDavka=125\n    ZnesekDavka=" + base
               + "\n  ZneskiDavkov\n    VrstaZneskaDavka=124\n    ZnesekDavka=" + vat + "\n";
    };
    DDVVrstica half, comma, none;
    half.Stopnja = "22.00", half.Osnova = "2.27", half.Znesek = "0.50";
    comma.Stopnja = "9,50", comma.Osnova = "10,00", comma.Znesek = "0,95";

    // A VAT of 0.50 is written, and a comma reads as the decimal point.
    EXPECT_EQ (summary ({ half, none, comma }), line ("22.00", "2.27", "0.50") + line ("9.50", "10.00", "0.95"));
    // No VAT at all: one zero line with the taxable total, two decimals however large.
    EXPECT_EQ (summary ({ none, none, none }), line ("0.00", "1234567.50", "0.00"));
}
