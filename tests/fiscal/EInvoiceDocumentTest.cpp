// The e-invoice document: every element of a known invoice in order with its fixed codes, valid
// against the published schema; texts cut into pieces; parties checked and written; and the
// invoices and settings it refuses before it writes anything.
#include "EInvoiceTestParts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Expected text of vtest::outline for the document: two spaces per level, a leaf as name=text,
// attributes after the element's name. A leaf with nothing in it prints as a bare "name=", as the
// invoicee's second ReferencniPodatkiPodjetja does because it has no registration number. The
// amounts hang together: 3 x 1.10 = 3.30, less 10 % (0.33) is 2.97, 22 % of that is 0.6534,
// rounded to 0.65, and 2.97 + 0.65 = 3.62. The NOGA_TEKST line breaks inside "nakup" because its
// first piece ends at character 70.
const char* const kGolden = R"(Racun Id=data
  GlavaRacuna
    VrstaRacuna=380
    StevilkaRacuna=PP1-B1-17
    FunkcijaRacuna=9
    KodaNamena=OTHR
  Valuta
    VrstaValuteRacuna=2
    KodaValute=EUR
  Lokacije
    VrstaLokacije=91
    NazivLokacije=Kog
  DatumiRacuna
    VrstaDatuma=137
    DatumRacuna=2024-03-05T10:15:00
  DatumiRacuna
    VrstaDatuma=35
    DatumRacuna=2024-03-05T12:00:00
  PlacilniPogoji
    PodatkiORokih
      VrstaPogoja=3
    PlacilniRoki
      VrstaDatumaPlacilnegaRoka=13
      Datum=2024-04-04T12:00:00
  ReferencniDokumenti VrstaDokumenta=ON
    StevilkaDokumenta=N-55
    DatumDokumenta=2024-03-01T12:00:00
  PoljubnoBesedilo
    VrstaBesedila=TXD
    Besedilo
      Tekst1=DAVCNI_TEKST
      Tekst2=Oproscen po 42. clenu
  PoljubnoBesedilo
    VrstaBesedila=AAI
    Besedilo
      Tekst1=FAKTURIST
      Tekst2=Ana Novak
  PoljubnoBesedilo
    VrstaBesedila=AAI
    Besedilo
      Tekst1=GLAVA_TEKST
      Tekst2=Vinska klet Test d.o.o. Vinska cesta 5 2276 Kog Slovenija
  PoljubnoBesedilo
    VrstaBesedila=AAI
    Besedilo
      Tekst1=NOGA_TEKST
      Tekst2=Vinska klet Test d.o.o. Vinska cesta 5 2276 Kog Slovenija Hvala za nak
      Tekst3=up.
  PodatkiPodjetja
    NazivNaslovPodjetja
      VrstaPartnerja=II
      NazivPartnerja
        NazivPartnerja1=Vinska klet Test d.o.o.
      Ulica
        Ulica1=Vinska cesta 5, Kog
      Kraj=Kog
      NazivDrzave=SLOVENIJA
      PostnaStevilka=2276
      KodaDrzave=SI
    FinancniPodatkiPodjetja
      BancniRacun
        StevilkaBancnegaRacuna=SI56191000000123438
        BIC=ABCDSI2LXXX
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=VA
      PodatekPodjetja=SI12345678
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=GN
      PodatekPodjetja=1234567000
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=IT
      PodatekPodjetja=10
    KontaktiPodjetja
      Komunikacije
        StevilkaKomunikacije=02 123 45 67
        VrstaKomunikacije=TE
      Komunikacije
        StevilkaKomunikacije=02 123 45 68
        VrstaKomunikacije=FX
  PodatkiPodjetja
    NazivNaslovPodjetja
      VrstaPartnerja=IV
      NazivPartnerja
        NazivPartnerja1=Gostilna Pri Lipi
      Ulica
        Ulica1=Glavni trg 1 a
      Kraj=Ljubljana
      NazivDrzave=SLOVENIJA
      PostnaStevilka=1000
      KodaDrzave=SI
    FinancniPodatkiPodjetja
      BancniRacun
        StevilkaBancnegaRacuna=SI56191000000123438
        BIC=ABCDSI2LXXX
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=VA
      PodatekPodjetja=SI87654321
    ReferencniPodatkiPodjetja=
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=IT
      PodatekPodjetja=11
    KontaktiPodjetja
      Komunikacije
        StevilkaKomunikacije=041 111 222
        VrstaKomunikacije=TE
  PodatkiPodjetja
    NazivNaslovPodjetja
      VrstaPartnerja=BY
      NazivPartnerja
        NazivPartnerja1=Trgovina Vino d.o.o.
      Ulica
        Ulica1=Trzaska cesta 12, Vic
      Kraj=Ljubljana
      NazivDrzave=SLOVENIJA
      PostnaStevilka=1000
      KodaDrzave=SI
    FinancniPodatkiPodjetja
      BancniRacun
        StevilkaBancnegaRacuna=SI56020100012345678
        BIC=ABCDSI2LXXX
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=VA
      PodatekPodjetja=SI11223344
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=GN
      PodatekPodjetja=7654321000
    ReferencniPodatkiPodjetja
      VrstaPodatkaPodjetja=IT
      PodatekPodjetja=12
    KontaktiPodjetja
      Komunikacije
        StevilkaKomunikacije=01 555 55 55
        VrstaKomunikacije=TE
  PostavkeRacuna
    Postavka
      StevilkaVrstice=1
    DodatnaIdentifikacijaArtikla
      VrstaPodatkaArtikla=5
      StevilkaArtiklaDodatna=V-01
    OpisiArtiklov
      KodaOpisaArtikla=F
      OpisArtikla
        OpisArtikla1=Cvicek PTP 0,75 l
    KolicinaArtikla
      VrstaKolicine=47
      Kolicina=3
      EnotaMere=PCE
    ZneskiPostavke
      VrstaZneskaPostavke=203
      ZnesekPostavke=2.97
    ZneskiPostavke
      VrstaZneskaPostavke=38
      ZnesekPostavke=3.62
    CenaPostavke
      Cena=1.10
    DavkiPostavke
      DavkiNaPostavki
        VrstaDavkaPostavke=VAT
        OdstotekDavkaPostavke=22
      ZneskiDavkovPostavke
        VrstaZneskaDavkaPostavke=125
        Znesek=2.97
      ZneskiDavkovPostavke
        VrstaZneskaDavkaPostavke=124
        Znesek=0.65
    OdstotkiPostavk
      Identifikator=A
      VrstaOdstotkaPostavke=1
      OdstotekPostavke=10.00
      VrstaZneskaOdstotka=204
      ZnesekOdstotka=0.33
  PovzetekDavkovRacuna
    DavkiRacuna
      VrstaDavka=VAT
      OdstotekDavka=22.00
    ZneskiDavkov
      VrstaZneskaDavka=125
      ZnesekDavka=2.97
    ZneskiDavkov
      VrstaZneskaDavka=124
      ZnesekDavka=0.65
  PovzetekZneskovRacuna
    ZneskiRacuna
      VrstaZneska=9
      ZnesekRacuna=3.62
    SklicZaPlacilo
      SklicPlacila=PQ
      StevilkaSklica=SI00 17-2024
  PovzetekZneskovRacuna
    ZneskiRacuna
      VrstaZneska=53
      ZnesekRacuna=0.33
    SklicZaPlacilo
      SklicPlacila=PQ
  PovzetekZneskovRacuna
    ZneskiRacuna
      VrstaZneska=79
      ZnesekRacuna=3.30
    SklicZaPlacilo
      SklicPlacila=PQ
  PovzetekZneskovRacuna
    ZneskiRacuna
      VrstaZneska=86
      ZnesekRacuna=3.62
    SklicZaPlacilo
      SklicPlacila=PQ
  PovzetekZneskovRacuna
    ZneskiRacuna
      VrstaZneska=113
      ZnesekRacuna=0.00
    SklicZaPlacilo
      SklicPlacila=PQ
  PovzetekZneskovRacuna
    ZneskiRacuna
      VrstaZneska=125
      ZnesekRacuna=2.97
    SklicZaPlacilo
      SklicPlacila=PQ
  PovzetekZneskovRacuna
    ZneskiRacuna
      VrstaZneska=176
      ZnesekRacuna=0.65
    SklicZaPlacilo
      SklicPlacila=PQ
)";

/** The failure text of building the document alone, "" when it was built. */
juce::String documentFailure (const ERacunData& d)
{
    // Calls the document step directly, so a test sees the bare exception text and not the
    // "!Cannot create ESlog!" that vtest::build returns in front of it. Exceptions not derived
    // from std::exception pass through and fail the test.
    try
    {
        ESlog::buildDocument (d);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    // The empty string means success, the same convention as vtest::build, so both can be compared
    // with "" or with a reason.
    return {};
}
} // namespace

// Builds the fixture's invoice once and compares the file in three ways: its raw opening, its
// parsed tree against kGolden, and the whole against the schema. The golden text fixes order and
// values, while the schema check shows that the expected text itself is acceptable.
TEST (EInvoiceDocument, WritesEveryElementOfTheInvoiceInOrderAndValidates)
{
    // Introduces xsd, the schema that eslogSchemaErrors takes at the end of the test.
    VTEST_ESLOG_SCHEMA (xsd);
    vtest::EInvoiceFixture fixture;
    auto d = fixture.data();
    // The tax text belongs to the invoice data and not to the settings, so it is put in after
    // data(). Without it the DAVCNI_TEKST block at the top of the golden free texts would be
    // absent.
    d.davcniTekst = "Oproscen po 42. clenu";
    // An assertion and not an expectation, because the rest of the test reads the file that a
    // successful build leaves behind.
    ASSERT_EQ (vtest::build (d), "");

    const auto file = fixture.unsignedFile();
    const auto text = file.loadFileAsString();
    // The declaration has to be checked on the raw text, since the parsed tree starts at the root
    // element and no longer holds it.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << text.substring (0, 60);
    auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "IzdaniRacunEnostavni");
    // JUCE's parser does not resolve namespaces, so the xmlns and xsi attributes can be read under
    // their full prefixed names.
    EXPECT_EQ (root->getStringAttribute ("xmlns:xsi"), "http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_EQ (root->getStringAttribute ("xsi:noNamespaceSchemaLocation"),
               "http://www.gzs.si/e-poslovanje/sheme/eSLOG_1-6_EnostavniRacun.xsd");
    // Guards the next line, which dereferences the first child, and also shows that nothing stands
    // beside it under the root.
    ASSERT_EQ (root->getNumChildElements(), 1);
    // The outline starts below the root, which is why the root's name and attributes are checked
    // separately above.
    EXPECT_EQ (vtest::outline (*root->getChildElement (0)), kGolden);
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, file), "");
}

TEST (EInvoiceDocument, AnInvoiceWithoutOrderNumberHasNoReferenceAndStillValidates)
{
    VTEST_ESLOG_SCHEMA (xsd);
    vtest::EInvoiceFixture fixture;
    // Without an order number its receipt date is not needed either.
    fixture.run ("UPDATE racun SET narocilnica=NULL,datumprejeto=NULL WHERE id=1");
    // The same NULL in datumprejeto is refused when the order number is present, as the test of
    // missing dates shows. Clearing both columns together is what lets this build succeed.
    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (vtest::allNamed (*root, "ReferencniDokumenti").empty());
    EXPECT_EQ (vtest::freeTextPieces (*root, "DAVCNI_TEKST"), "<none>");
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");
}

// Sends three texts through the same cutting: the tax text from the invoice data, the fixed note
// and the user from the settings. A text gets at most four pieces, so 4 x 70 = 280 characters is
// the limit and the rest is dropped without a refusal.
TEST (EInvoiceDocument, CutsFreeTextsIntoPiecesOfSeventyCharacters)
{
    VTEST_ESLOG_SCHEMA (xsd);
    // Builds the text from a character code, so n counts characters whatever their length in
    // UTF-8. The letter 0x10d takes two bytes there, so cutting by bytes would end a piece after
    // 35 of them and fail the last case.
    const auto letters = [] (int n, juce::juce_wchar c) { return juce::String::repeatedString (juce::String::charToString (c), n); };
    struct Case { const char* name; juce::String tax, fixed, user; juce::String taxPieces, fixedPieces, userPieces; };
    const Case cases[] = {
        { "100 characters of tax text", letters (70, 'a') + letters (30, 'b'), {}, "Ana",
          letters (70, 'a') + "|" + letters (30, 'b'), "<none>", "Ana" },
        { "exactly 70", letters (70, 'a'), {}, "Ana", letters (70, 'a'), "<none>", "Ana" },
        { "300 lose the last 20", letters (280, 'c') + letters (20, 'd'), {}, "Ana",
          letters (70, 'c') + "|" + letters (70, 'c') + "|" + letters (70, 'c') + "|" + letters (70, 'c'), "<none>", "Ana" },
        // Letters beyond ASCII count as one character each.
        { "a fixed note of 150, no user", {}, letters (140, juce::juce_wchar (0x10d)) + letters (10, 'e'), {},
          "<none>", letters (70, juce::juce_wchar (0x10d)) + "|" + letters (70, juce::juce_wchar (0x10d)) + "|" + letters (10, 'e'), "" },
    };
    for (const auto& c : cases)
    {
        // A new fixture for each case keeps the settings and the written file of one case from
        // reaching the next.
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue ("b_fiksna_opomba", c.fixed);
        fixture.settings().setValue ("uporabnik", c.user);
        auto d = fixture.data();
        d.davcniTekst = c.tax;
        // A failed assertion leaves the whole test, not just this round, so later cases do not
        // run; the case name in the message tells where it stopped.
        ASSERT_EQ (vtest::build (d), "") << c.name;
        auto root = juce::parseXML (fixture.unsignedFile());
        ASSERT_NE (root, nullptr) << c.name;
        EXPECT_EQ (vtest::freeTextPieces (*root, "DAVCNI_TEKST"), c.taxPieces) << c.name;
        EXPECT_EQ (vtest::freeTextPieces (*root, "DODATNI_TEKST"), c.fixedPieces) << c.name;
        EXPECT_EQ (vtest::freeTextPieces (*root, "FAKTURIST"), c.userPieces) << c.name;
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "") << c.name;
    }
}

// Adds an e-mail address and a mobile number to the own company and expects both, with their
// labels, in the header text and the footer text. The footer is the header followed by the closing
// thanks.
TEST (EInvoiceDocument, TheCompanyTextsNameEveryContactGiven)
{
    vtest::EInvoiceFixture fixture;
    fixture.company.email = "klet@example.si";
    fixture.company.mobi = "041 000 000";
    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);
    // The labels go through TRANS here as well, so the expectation holds whichever translation is
    // loaded.
    const auto header = "Vinska klet Test d.o.o. Vinska cesta 5 2276 Kog Slovenija " + TRANS ("stranka_email")
                        + ": klet@example.si " + TRANS ("stranka_mobi") + ": 041 000 000";
    // The joined text is longer than 70 characters and so arrives in pieces. Taking out the "|"
    // joins them again, which leaves this test independent of where the cuts fall.
    EXPECT_EQ (vtest::freeTextPieces (*root, "GLAVA_TEKST").removeCharacters ("|"), header);
    EXPECT_EQ (vtest::freeTextPieces (*root, "NOGA_TEKST").removeCharacters ("|"), header + " Hvala za nakup.");
}

// Gives the invoicee names of different lengths and measures the two name elements. Anything past
// 70 characters is lost: of 80, 35 go into the first part, 35 into the second and 10 are dropped.
TEST (EInvoiceDocument, SplitsLongNamesIntoTwoPartsOfAtMost35)
{
    VTEST_ESLOG_SCHEMA (xsd);
    struct Case { int length; int first; int second; };
    // The values 35 and 36 are the edge: 35 fills the first part and needs no second, 36 puts a
    // single character into the second.
    const Case cases[] = { { 50, 35, 15 }, { 35, 35, 0 }, { 36, 35, 1 }, { 80, 35, 35 } };
    for (const auto& c : cases)
    {
        vtest::EInvoiceFixture fixture;
        const auto name = juce::String::repeatedString ("N", c.length);
        fixture.run ("UPDATE stranka SET ime='" + name + "' WHERE id=11");
        ASSERT_EQ (vtest::build (fixture.data()), "") << c.length;
        auto root = juce::parseXML (fixture.unsignedFile());
        ASSERT_NE (root, nullptr);
        // The parties are written in the order own company, invoicee, buyer, as in kGolden, so
        // index 1 is the invoicee, whose row 11 was changed above.
        const auto invoicee = vtest::allNamed (*root, "NazivPartnerja")[1];
        EXPECT_EQ (invoicee->getChildByName ("NazivPartnerja1")->getAllSubText().length(), c.first) << c.length;
        auto* second = invoicee->getChildByName ("NazivPartnerja2");
        // A missing second element counts as length 0, which is what the case of exactly 35
        // expects.
        EXPECT_EQ (second != nullptr ? second->getAllSubText().length() : 0, c.second) << c.length;
        EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "") << c.length;
    }
}

// Empties the VAT and registration numbers of the buyer, row 12, and looks at the contacts of the
// invoicee and the references of the buyer. Neither lack refuses the invoice, unlike the missing
// bank data or post code in the next test.
TEST (EInvoiceDocument, PartiesWithoutTelephoneOrVatNumberStillGiveAValidDocument)
{
    VTEST_ESLOG_SCHEMA (xsd);
    vtest::EInvoiceFixture fixture;
    fixture.run ("UPDATE stranka SET davcna='',maticna='' WHERE id=12");
    ASSERT_EQ (vtest::build (fixture.data()), "");
    auto root = juce::parseXML (fixture.unsignedFile());
    ASSERT_NE (root, nullptr);
    const auto parties = vtest::allNamed (*root, "PodatkiPodjetja");
    // The indexes 1 and 2 below rely on there being three parties.
    ASSERT_EQ (parties.size(), 3u);
    // The invoicee has a mobile number only: it is the telephone.
    EXPECT_EQ (vtest::outline (*parties[1]->getChildByName ("KontaktiPodjetja")),
               "KontaktiPodjetja\n  Komunikacije\n    StevilkaKomunikacije=041 111 222\n    VrstaKomunikacije=TE\n");
    // The buyer has no VAT or registration number: both elements stand, empty.
    juce::StringArray references;
    for (auto* reference : parties[2]->getChildWithTagNameIterator ("ReferencniPodatkiPodjetja"))
        references.add (vtest::outline (*reference).trim());
    // The IT reference stays in third place because the two empty elements before it keep their
    // positions.
    EXPECT_EQ (references.joinIntoString (" / "),
               "ReferencniPodatkiPodjetja= / ReferencniPodatkiPodjetja= / "
               "ReferencniPodatkiPodjetja\n  VrstaPodatkaPodjetja=IT\n  PodatekPodjetja=12");
    EXPECT_EQ (vtest::eslogSchemaErrors (xsd, fixture.unsignedFile()), "");
}

// Spoils one thing for each case, in the database or through the buyer's number, and expects the
// same reason in the returned text and in the log, with no unsigned file left behind.
TEST (EInvoiceDocument, RefusesAPartyWithoutWhatTheInvoiceNeeds)
{
    // The buyer defaults to the fixture's own, so a case names one only to change it. In "no such
    // party" it is the number 99 that brings the refusal, not the SQL.
    struct Case { const char* name; const char* sql; const char* reason; int buyer = vtest::EInvoiceFixture::kBuyer; };
    // The SWIFT code in the third case has 12 characters, one more than the accepted ABCDSI2LXXX
    // of the golden invoice.
    const Case cases[] = {
        { "no SWIFT code", "UPDATE stranka SET iban=5 WHERE id=12", "missing swift" },
        { "no bank account", "UPDATE stranka SET iban=1 WHERE id=11", "missing IBAN" },
        { "a SWIFT code too long", "UPDATE banka SET swift='ABCDSI2LXXXX' WHERE id=2", "wrong swift" },
        { "no post code", "UPDATE stranka SET postnast='' WHERE id=10", "missing eracun postna" },
        { "no such party", "UPDATE racun SET status=40 WHERE id=1", "cannot get narocnik/prejemnik", 99 },
        { "no lines", "DELETE FROM postavka", "cannot get postavke for eracun" },
    };
    for (const auto& c : cases)
    {
        vtest::EInvoiceFixture fixture;
        // The SQL runs before data(), so that the invoice data and the build both meet the changed
        // rows. The buyer's number is set after data(), or the fixture's value would stand in its
        // place.
        fixture.run (c.sql);
        auto d = fixture.data();
        d.narocnik = c.buyer;
        // The capture has to exist before the build, since the refusal is logged during it.
        vtest::LogCapture log;
        // The reason goes with the refusal, as it goes to the log.
        EXPECT_EQ (vtest::build (d), "!Cannot create ESlog!*" + juce::String (c.reason)) << c.name;
        EXPECT_TRUE (log.contains (c.reason)) << c.name;
        EXPECT_FALSE (fixture.unsignedFile().exists()) << c.name;
    }
}

// Takes the four date columns one at a time and tries NULL, an empty string and a word that is no
// date. Each must stop the invoice with the column's name in the reason.
TEST (EInvoiceDocument, AMissingOrInvalidDateRefusesTheInvoiceInsteadOfWritingToday)
{
    struct Case { const char* column; const char* value; };
    // The values are pieces of SQL and carry their own quotes, so NULL can stand unquoted beside
    // '' and 'kmalu'.
    const Case cases[] = {
        { "datum", "NULL" }, { "datumopravila", "''" }, { "datumvalute", "'kmalu'" }, { "datumprejeto", "NULL" },
    };
    for (const auto& c : cases)
    {
        vtest::EInvoiceFixture fixture;
        fixture.run ("UPDATE racun SET " + juce::String (c.column) + "=" + c.value + " WHERE id=1");
        vtest::LogCapture log;
        // Checked on two levels: buildDocument throws "missing date*datum", for example, and the
        // full build returns the same text behind "!Cannot create ESlog!*".
        EXPECT_EQ (documentFailure (fixture.data()), "missing date*" + juce::String (c.column)) << c.column;
        EXPECT_EQ (vtest::build (fixture.data()), "!Cannot create ESlog!*missing date*" + juce::String (c.column)) << c.column;
        // The log has a space where the message has "*". The capture spans both calls above, so
        // this does not tell which of them wrote the line.
        EXPECT_TRUE (log.contains ("missing date " + juce::String (c.column))) << c.column;
        EXPECT_FALSE (fixture.unsignedFile().exists()) << c.column;
    }
}

// Either folder setting is enough to refuse, the one for signed copies included, even though
// signing comes later. Here the returned text carries no reason after the "!"; the name of the
// setting is found in the log only.
TEST (EInvoiceDocument, AnEmptyFolderSettingRefusesBeforeAnythingIsWritten)
{
    for (auto* key : { "xml_eracun_eslog_dir", "xml_eracun_signed_eslog_dir" })
    {
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue (key, "");
        vtest::LogCapture log;
        EXPECT_EQ (vtest::build (fixture.data()), "!Cannot create ESlog!") << key;
        EXPECT_TRUE (log.contains (key)) << key;
        // No key file may be left by a refused build, so the folders have to be checked before
        // pkey_er.pem is written.
        EXPECT_FALSE (fixture.work.file ("pkey_er.pem").exists()) << key;
        // A folder that does not exist also counts 0 files, so this holds whether or not the
        // folder was made.
        EXPECT_EQ (fixture.work.file ("eslog").getNumberOfChildFiles (juce::File::findFiles), 0) << key;
    }
}

// What an e-invoice needs is checked before the document it belongs to is issued: each lack named in
// the parts the message shows, nothing written, and the two folders made for the user alone.
TEST (EInvoiceDocument, WhatTheEInvoiceNeedsIsCheckedBeforeTheDocumentIsIssued)
{
    using Fixture = vtest::EInvoiceFixture;
    const auto& pki = vtest::FiscalTestPki::get();
    struct Case
    {
        const char* name;
        // Receives both the fixture and the needs, because some lacks sit in settings, files or
        // rows and others in the request itself, such as buyer 0 or a line with the unit "vol %".
        std::function<void (Fixture&, EInvoiceNeeds&)> arrange;
        // A function and not a plain text, because some reasons contain a path in the fixture's
        // work folder, known only once that case's fixture exists. An empty result means nothing
        // is lacking.
        std::function<juce::String (Fixture&)> refusal;
    };
    const auto none = [] (Fixture&, EInvoiceNeeds&) {};
    // The inner lambda holds its own copy of the text, since it is called long after the argument
    // of is() has gone.
    const auto is = [] (const juce::String& text) { return [text] (Fixture&) { return text; }; };
    const Case cases[] = {
        { "everything there", none, is ({}) },
        { "no folder for the signed copies", [] (Fixture& f, EInvoiceNeeds&) { f.settings().setValue ("xml_eracun_signed_eslog_dir", ""); },
          is ("Cannot create ESlog!*eslog_mapa_ni_nastavljena*eracun eslog signed dir") },
        { "a file in the way of the folder",
          [] (Fixture& f, EInvoiceNeeds&) {
              // A plain file takes the name of the parent folder, so new/eslog cannot be made
              // below it.
              f.work.file ("new").replaceWithText ("x");
          },
          [] (Fixture& f) { return "Cannot create ESlog!*Cannot create the folder:*" + f.work.file ("new/eslog").getFullPathName() + " (not a folder)"; } },
        { "no certificate chosen", [] (Fixture& f, EInvoiceNeeds&) { f.settings().setValue ("eracun_cert", ""); },
          is ("Cannot create ESlog!*eslog_potrdilo_ni_nastavljeno") },
        { "no certificate file", [] (Fixture& f, EInvoiceNeeds&) { f.settings().setValue ("eracun_cert", f.work.file ("none.p12").getFullPathName()); },
          [] (Fixture& f) { return "Cannot create ESlog!*eslog_potrdila_ni_mogoce_odpreti*" + f.work.file ("none.p12").getFullPathName(); } },
        { "a wrong password", [] (Fixture& f, EInvoiceNeeds&) { f.settings().setValue ("eracun_password", "napacno"); },
          is ("Cannot create ESlog!*eslog_potrdila_ni_mogoce_prebrati*" + pki.companyP12.getFullPathName()) },
        { "the own company without a post code", [] (Fixture& f, EInvoiceNeeds&) { f.run ("UPDATE stranka SET postnast='' WHERE id=10"); },
          is ("Cannot create ESlog!*eslog_izdajatelj*Vinska klet Test d.o.o.:*missing eracun postna") },
        { "an invoicee without a bank account", [] (Fixture& f, EInvoiceNeeds&) { f.run ("UPDATE stranka SET iban=1 WHERE id=11"); },
          is ("Cannot create ESlog!*eslog_prejemnik*Gostilna Pri Lipi:*missing IBAN") },
        { "a buyer whose bank has no SWIFT code", [] (Fixture& f, EInvoiceNeeds&) { f.run ("UPDATE stranka SET iban=5 WHERE id=12"); },
          is ("Cannot create ESlog!*eslog_narocnik*Trgovina Vino d.o.o.:*missing swift") },
        { "no buyer", [] (Fixture&, EInvoiceNeeds& n) { n.narocnik = 0; }, is ("Cannot create ESlog!*eslog_narocnik*cannot get narocnik/prejemnik") },
        { "a line in percent by volume", [] (Fixture&, EInvoiceNeeds& n) { n.lines.push_back ({ "vol %", "Alkohol" }); },
          is ("Cannot create ESlog!*eslog_enota_brez_kode*: \"vol %\" (Alkohol)") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture fixture;
        // Both folders lie under "new", which is not one of the fixture's usual paths, so the
        // check has to make the parent as well. They are set before arrange, so that a case can
        // still empty one of them.
        fixture.settings().setValue ("xml_eracun_eslog_dir", fixture.work.file ("new/eslog").getFullPathName());
        fixture.settings().setValue ("xml_eracun_signed_eslog_dir", fixture.work.file ("new/signed").getFullPathName());
        // The three units here are ones the check accepts, as the first case shows; "vol %" is
        // added by its own case and is refused with the unit and the line's name.
        EInvoiceNeeds needs { Fixture::kOwn, Fixture::kInvoicee, Fixture::kBuyer, { { "kos", "Cvicek" }, { "dl", "Rose" }, { "ura dela", "Degustacija" } } };
        c.arrange (fixture, needs);
        // The check returns its text without the leading "!" that vtest::build has, and the parts
        // are again divided by "*".
        EXPECT_EQ (ESlog::whyNotBuildable (needs), c.refusal (fixture));
        EXPECT_FALSE (fixture.work.file ("pkey_er.pem").exists());
        for (auto* folder : { "new/eslog", "new/signed" })
            EXPECT_EQ (fixture.work.file (folder).getNumberOfChildFiles (juce::File::findFiles), 0) << folder;
        // The folders' permissions are examined just for the case without a refusal, since a
        // refused one may have stopped before making them.
        if (c.refusal (fixture).isEmpty())
            for (auto* folder : { "new", "new/eslog", "new/signed" })
            {
                // The keyword struct is needed, because stat is also the name of the function
                // called on the next line.
                struct stat info {};
                ASSERT_EQ (stat (fixture.work.file (folder).getFullPathName().toRawUTF8(), &info), 0) << folder;
                // The mask keeps the permission bits and drops the file type. 0700 gives the owner
                // full access and leaves group and others none, for the parent "new" too.
                EXPECT_EQ (info.st_mode & 0777, 0700u) << folder;
            }
    }
}

// Both kinds of slash in the label turn into "_", so PP1/B1\17 gives PP1_B1_17. Left as it is, the
// "/" would be taken as a folder separator in the path.
TEST (EInvoiceDocument, ALabelWithSlashesBecomesAFileName)
{
    vtest::EInvoiceFixture fixture;
    auto d = fixture.data();
    d.oznaka = "PP1/B1\\17";
    ASSERT_EQ (vtest::build (d), "");
    EXPECT_TRUE (fixture.unsignedFile ("PP1_B1_17").existsAsFile());
    // The signed copy must follow the same naming as the unsigned one, so a change to the
    // replacement has to reach both.
    EXPECT_TRUE (fixture.signedFile ("PP1_B1_17").existsAsFile());
}
