#pragma once
// What the e-invoice tests share: a fresh database holding one issued invoice (PP1-B1-17, three
// parties, one line of 3 x 1.10 less 10 % at 22 %, an order number), the own company registered,
// the e-invoice settings pointed at the test PKI and at two folders, the invoice's data as the
// invoice window hands it over, and reading, outlining and validating the files written.
#include "core/MyExceptions.h"
#include "fiscal/ERacunData.h"
#include "fiscal/ESlog.h"
#include "fiscal/FiscalExceptions.h"
#include "partners/OwnCompany.h"
#include "reports/RacunDDV.h"

#include "FiscalTestParts.h"
#include "support/Conformance.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <functional>
#include <mutex>

namespace vtest
{
struct EInvoiceFixture : FiscalWork
{
    static constexpr int kRacun = 1;
    static constexpr int kOwn = 10, kInvoicee = 11, kBuyer = 12;

    StrankaRecord company;

    EInvoiceFixture()
    {
        const auto& pki = FiscalTestPki::get();
        auto& s = settings();
        s.setValue ("eracun_cert", pki.companyP12.getFullPathName());
        s.setValue ("eracun_password", FiscalTestPki::kPassword);
        s.setValue ("eracun_ca_cert", pki.caCertificate.getFullPathName());
        s.setValue ("xml_eracun_eslog_dir", work.file ("eslog").getFullPathName());
        s.setValue ("xml_eracun_signed_eslog_dir", work.file ("eslog_signed").getFullPathName());
        s.setValue ("uporabnik", "Ana Novak");
        s.setValue ("b_drugo", "Hvala za nakup.");
        work.file ("eslog").createDirectory();
        work.file ("eslog_signed").createDirectory();

        company.id = kOwn;
        company.ime = "Vinska klet Test d.o.o.";
        company.naslov = "Vinska cesta 5";
        company.posta = "2276 Kog";
        company.DrzavaDolgo = "Slovenija";
        company.naselje = "Kog";
        setPodjetjeRecord (&company);

        run ({
            "INSERT INTO fubprem(id,oznakapp,status) VALUES(1,'PP1',1)",
            "INSERT INTO blagajna(id,oznaka,prostor) VALUES(1,'B1',1)",
            "INSERT INTO banka(id,stranka,swift) VALUES(2,1,'ABCDSI2L'),(3,1,'')",
            "INSERT INTO iban(id,stranka,banka,iban) VALUES(2,10,2,'si56 1910 0000 0123 438'),(3,11,2,'SI56191000000123438'),"
            "(4,12,2,'SI56020100012345678'),(5,12,3,'SI56020100012345678')",
            "INSERT INTO stranka(id,ime,ulica,hisnast,hisnastdod,naselje,postnast,postaime,drzava,telefon,mobi,faks,davcna,maticna,iban)"
            " VALUES(10,'Vinska klet Test d.o.o.','Vinska cesta','5','','Kog','2276','Kog',185,'02 123 45 67','','02 123 45 68',"
            "'SI12345678','1234567000',2),"
            "(11,'Gostilna Pri Lipi','Glavni trg','1','a','','1000','Ljubljana',185,'','041 111 222','','SI87654321','',3),"
            "(12,'Trgovina Vino d.o.o.','Trzaska cesta','12','','Vic','1000','Ljubljana',185,'01 555 55 55','','','SI11223344',"
            "'7654321000',4)",
            "INSERT INTO artikel(id,ime,tip) VALUES(900,'Vino',1)",
            "INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,datum,datumopravila,datumvalute,popust,sklic,"
            "narocilnica,datumprejeto,oznaka,metoda,nacinplacila) VALUES(1,0,2024,17,1,1,40,'2024-03-05 10:15:00','2024-03-05',"
            "'2024-04-04',0,'SI00 17-2024','N-55','2024-03-01','PP1-B1-17',1,6)",
            "INSERT INTO postavka(id,racun,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
            "(1,1,900,'V-01','Cvicek PTP 0,75 l',3,'kos',1.10,10,7)",
        });
    }

    ~EInvoiceFixture() { setPodjetjeRecord (nullptr); }

    void run (std::initializer_list<const char*> statements)
    {
        for (auto* sql : statements)
            if (! query.sqlQueryNA (sql))
                throw std::runtime_error (("fixture: " + query.lastError + " in " + sql).toStdString());
    }
    void run (const juce::String& sql) { run ({ sql.toRawUTF8() }); }

    /** The invoice's data as the invoice window hands it over: its VAT lines and totals as the
        fiscal message gets them. */
    ERacunData data (int racun = kRacun)
    {
        ERacunData d;
        d.racun = racun;
        d.izdajatelj = kOwn;
        d.prejemnik = kInvoicee;
        d.narocnik = kBuyer;
        RacunDDV vat (&query, "WHERE p.racun=" + juce::String (racun));
        for (int kind = 1; kind <= 3; ++kind)
            d.final_vat[kind - 1] = vat.getDDVVrstica (kind);
        for (const auto& row : vindoro::VatByRate::compute (query, "WHERE p.racun=" + juce::String (racun)))
        {
            d.osnova += row.osnova;
            d.ddv += row.znesek;
        }
        d.oznaka = query.sqlQueryString ("SELECT oznaka FROM racun WHERE id=" + juce::String (racun));
        return d;
    }

    juce::File unsignedFile (const juce::String& stem = "PP1-B1-17") { return work.file ("eslog").getChildFile (stem + ".xml"); }
    juce::File signedFile (const juce::String& stem = "PP1-B1-17")
    {
        return work.file ("eslog_signed").getChildFile (stem + "_signed.xml");
    }
};

/** The text of the e-invoice built from the data, or what building it threw ("!" + the text). */
inline juce::String build (const ERacunData& d)
{
    try
    {
        ESlog eslog (d);
    }
    catch (const std::exception& e)
    {
        return "!" + juce::String::fromUTF8 (e.what());
    }
    return {};
}

/** One line per element: indented tag, attributes, and "=text" for a leaf. */
inline juce::String outline (const juce::XmlElement& element, int depth = 0)
{
    juce::String line = juce::String::repeatedString ("  ", depth) + element.getTagName();
    for (int i = 0; i < element.getNumAttributes(); ++i)
        line << " " << element.getAttributeName (i) << "=" << element.getAttributeValue (i);
    bool leaf = true;
    for (auto* child : element.getChildIterator())
        leaf = leaf && child->isTextElement();
    if (leaf)
        return line + "=" + element.getAllSubText() + "\n";
    line << "\n";
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            line << outline (*child, depth + 1);
    return line;
}

/** The elements of that name anywhere below, in document order. */
inline std::vector<const juce::XmlElement*> allNamed (const juce::XmlElement& root, const juce::String& name)
{
    std::vector<const juce::XmlElement*> found;
    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e) {
        for (auto* c : e.getChildIterator())
        {
            if (c->getTagNameWithoutNamespace() == name)
                found.push_back (c);
            walk (*c);
        }
    };
    walk (root);
    return found;
}

/** The text of the first element of that name below, "<none>" when there is none. */
inline juce::String firstText (const juce::XmlElement& root, const juce::String& name)
{
    const auto found = allNamed (root, name);
    return found.empty() ? juce::String ("<none>") : found.front()->getAllSubText();
}

/** The "PoljubnoBesedilo" whose Tekst1 is the label, as "Tekst2|Tekst3|..." ("<none>" when absent). */
inline juce::String freeTextPieces (const juce::XmlElement& root, const juce::String& label)
{
    for (auto* text : allNamed (root, "Besedilo"))
    {
        if (text->getChildByName ("Tekst1") == nullptr || text->getChildByName ("Tekst1")->getAllSubText() != label)
            continue;
        juce::StringArray pieces;
        for (auto* piece : text->getChildIterator())
            if (piece->getTagName() != "Tekst1")
                pieces.add (piece->getAllSubText());
        return pieces.joinIntoString ("|");
    }
    return "<none>";
}

/** The schema errors of the file against the published e-invoice schema, empty when it is
    valid; "<no schema: ...>" when the schema cannot be read. */
inline juce::String eslogSchemaErrors (const juce::File& xsd, const juce::File& document)
{
    static std::mutex mutex;
    static xmlSchemaPtr schema = nullptr;
    std::lock_guard<std::mutex> lock (mutex);
    if (schema == nullptr)
    {
        xmlLoadCatalog (xsd.getParentDirectory().getSiblingFile ("catalog.xml").getFullPathName().toRawUTF8());
        auto* context = xmlSchemaNewParserCtxt (xsd.getFullPathName().toRawUTF8());
        schema = xmlSchemaParse (context);
        xmlSchemaFreeParserCtxt (context);
        if (schema == nullptr)
            return "<no schema: " + xsd.getFullPathName() + ">";
    }
    xmlDoc* doc = xmlReadFile (document.getFullPathName().toRawUTF8(), nullptr, XML_PARSE_NONET);
    if (doc == nullptr)
        return "<unreadable " + document.getFullPathName() + ">";
    std::string errors;
    auto* context = xmlSchemaNewValidCtxt (schema);
    xmlSchemaSetValidStructuredErrors (
        context,
        [] (void* out, xmlErrorPtr error) {
            if (error != nullptr && error->message != nullptr)
                *static_cast<std::string*> (out) += "line " + std::to_string (error->line) + ": " + error->message;
        },
        &errors);
    const int result = xmlSchemaValidateDoc (context, doc);
    xmlSchemaFreeValidCtxt (context);
    xmlFreeDoc (doc);
    return result == 0 ? juce::String() : juce::String (errors.empty() ? "invalid" : errors);
}
} // namespace vtest

/** Declares `xsd` as the published e-invoice schema, or ends the test (failed in CI, skipped elsewhere). */
#define VTEST_ESLOG_SCHEMA(xsd) VTEST_CONFORMANCE_FILE (xsd, "eslog/eSLOG_1-6_EnostavniRacun.xsd")
