// The e-invoice's amounts: each line's from its stored quantity, price and discounts, written half
// away from zero; the invoice's totals exactly those every other page of the invoice shows under its
// VAT method; and the tax summary from the invoice's VAT lines, read as whole decimals.
#include "fiscal/ESlogAmounts.h"
#include "invoices/RacunTotals.h"

#include "EInvoiceTestParts.h"

#include <gtest/gtest.h>

namespace
{
juce::String amountOf (const juce::XmlElement& root, const juce::String& kind)
{
    for (auto* entry : vtest::allNamed (root, "ZneskiRacuna"))
        if (entry->getChildByName ("VrstaZneska")->getAllSubText() == kind)
            return entry->getChildByName ("ZnesekRacuna")->getAllSubText();
    return "<none>";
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
    // The credit line's discount is below zero: no discount element.
    EXPECT_EQ (discounts.joinIntoString (" "), "discount - - - -");

    const auto description = vtest::allNamed (*root, "OpisArtikla")[1];
    EXPECT_EQ (vtest::outline (*description), "OpisArtikla\n  OpisArtikla1=" + forty.substring (0, 35) + "\n  OpisArtikla2=yyyyy\n");
    // The credit line: -2 x 1.10 = -2.20, less 10 % = -1.98, VAT -0.4356.
    const auto credit = vtest::allNamed (*root, "PostavkeRacuna")[4];
    EXPECT_EQ (vtest::firstText (*credit, "ZnesekPostavke"), "-1.98");
    EXPECT_EQ (vtest::allNamed (*credit, "Znesek")[1]->getAllSubText(), "-0.44");
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");

    EXPECT_EQ (enotaMere (""), "PCE");
}

// Every unit of the program's own table has its code, or none: a unit the schema has no code for
// refuses the e-invoice with a message naming the unit and the line, and nothing is written.
TEST (EInvoiceAmounts, EachUnitHasItsCodeAndAUnitWithoutOneIsRefused)
{
    struct Case
    {
        const char* unit;
        const char* code;
    };
    const Case cases[] = { { "kos", "PCE" }, { "g", "GRM" }, { "kg", "KGM" }, { "mg", "MGM" }, { "t", "TNE" }, { "ml", "MLT" },
                           { "l", "LTR" },   { "L", "LTR" }, { "hl", "HLT" }, { "m3", "MTQ" }, { "zaboj", "PCE" },
                           { "karton", "PCE" }, { "paleta", "PCE" }, { "paket", "PCE" }, { "sod", "PCE" },
                           { "cisterna", "PCE" }, { "steklenica", "PCE" }, { "dl", "" }, { "g/l", "" }, { "vol %", "" },
                           { "m", "" } };
    for (const auto& c : cases)
        EXPECT_EQ (enotaMere (c.unit), c.code) << c.unit;
    EXPECT_EQ (enotaMere (juce::String::fromUTF8 ("vre\xc4\x8da")), "PCE");

    vtest::EInvoiceFixture fixture;
    fixture.run ("INSERT INTO postavka(id,racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
                 "(2,1,900,'B','Rose v dl',4,'dl',0.5,0,7)");
    const auto refused = vtest::build (fixture.data());
    EXPECT_TRUE (refused.startsWith ("!Cannot create ESlog!*eslog_enota_brez_kode*")) << refused;
    EXPECT_TRUE (refused.contains ("\"dl\" (Rose v dl)")) << refused;
    EXPECT_FALSE (fixture.unsignedFile().exists());
    EXPECT_FALSE (fixture.signedFile().exists());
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

TEST (EInvoiceAmounts, TheTotalsAreTheInvoicesOwnUnderEachVatMethod)
{
    VTEST_ESLOG_SCHEMA (xsd);
    // Invoice discount 10 %, three lines of 3.45 at 22 %, 22 % and 9.5 %: the VAT is 1.661175
    // before rounding, and the three methods round it to three different cents.
    struct Case { int metoda; const char* vat; const char* total; };
    const Case cases[] = { { 1, "1.66", "10.99" }, { 2, "1.67", "11.00" }, { 0, "1.65", "10.98" } };
    for (const auto& c : cases)
    {
        vtest::EInvoiceFixture fixture;
        fixture.run ("DELETE FROM postavka");
        fixture.run ("INSERT INTO postavka(id,racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
                     "(1,1,900,'A','a',1,'kos',3.45,0,7),(2,1,900,'B','b',1,'kos',3.45,0,7),(3,1,900,'C','c',1,'kos',3.45,0,3)");
        fixture.run ("UPDATE racun SET popust=10,metoda=" + juce::String (c.metoda) + " WHERE id=1");
        ASSERT_EQ (vtest::build (fixture.data()), "") << c.metoda;
        auto root = juce::parseXML (fixture.unsignedFile());
        ASSERT_NE (root, nullptr);

        std::vector<vindoro::RacunTotals::Line> lines (3);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            lines[i].kolicina = vindoro::Quantity::fromUnits (1);
            lines[i].cena = *vindoro::Quantity::fromTypedText ("3.45");
            lines[i].stopnja = *vindoro::Percent::fromTypedText (i < 2 ? "22" : "9.5");
            lines[i].ddvId = i < 2 ? 7 : 3;
        }
        const auto totals = vindoro::RacunTotals::compute (lines, vindoro::Percent::fromUnits (10), c.metoda);

        EXPECT_EQ (amountOf (*root, "176"), c.vat) << c.metoda;
        EXPECT_EQ (amountOf (*root, "86"), c.total) << c.metoda;
        EXPECT_EQ (amountOf (*root, "176"), totals.ddvPopust.toSql()) << c.metoda;
        EXPECT_EQ (amountOf (*root, "86"), (totals.vsotaPopust + totals.ddvPopust).toSql()) << c.metoda;
        EXPECT_EQ (amountOf (*root, "125"), "9.33") << c.metoda;
        EXPECT_EQ (amountOf (*root, "9"), c.total) << c.metoda;
        EXPECT_EQ (amountOf (*root, "113"), "0.00") << c.metoda;
        // The line sums keep their own per-line rounding: 3 x 3.45, and 3 x 0.345 -> 0.35.
        EXPECT_EQ (amountOf (*root, "79"), "10.35") << c.metoda;
        EXPECT_EQ (amountOf (*root, "53"), "1.05") << c.metoda;
        EXPECT_EQ (sumOfTaxSummary (*root).toSql(), c.vat) << c.metoda;
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "") << c.metoda;
    }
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
