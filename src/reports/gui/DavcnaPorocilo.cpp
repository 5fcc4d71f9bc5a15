/*
 * Lists the invoice headers of a period as a 45-column table and exports them to a text file.
 * create() makes the report with the company's own tax number in its query, while the constructor
 * keeps the template so that later loads can fill it in again. The query's rows are completed
 * afterwards with amounts worked out per document. A group export runs this report together with a
 * temporary DavcnaPorocilo2.
 */
#include "reports/gui/DavcnaPorocilo.h"

#include "reports/TaxFileQueries.h"
#include "reports/gui/DavcnaPorocilo2.h"

namespace
{
// The `davcnaporocilo_` keys match the prefix and the column names a1 to a45 in
// columnSpecification and must change with them; the first three are the report's name, the export
// title and the group folder, used in the constructor and in groupExport.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("PregledDavcnaPorocilo"); TRANS ("izvoz_ddv_naslov"); TRANS ("groupexport_PregledDavcnaPorocilo_folder");
    TRANS ("davcnaporocilo_a1"); TRANS ("davcnaporocilo_a2"); TRANS ("davcnaporocilo_a3"); TRANS ("davcnaporocilo_a4");
    TRANS ("davcnaporocilo_a5"); TRANS ("davcnaporocilo_a6"); TRANS ("davcnaporocilo_a7"); TRANS ("davcnaporocilo_a8");
    TRANS ("davcnaporocilo_a9"); TRANS ("davcnaporocilo_a10"); TRANS ("davcnaporocilo_a11"); TRANS ("davcnaporocilo_a12");
    TRANS ("davcnaporocilo_a13"); TRANS ("davcnaporocilo_a14"); TRANS ("davcnaporocilo_a15"); TRANS ("davcnaporocilo_a16");
    TRANS ("davcnaporocilo_a17"); TRANS ("davcnaporocilo_a18"); TRANS ("davcnaporocilo_a19"); TRANS ("davcnaporocilo_a20");
    TRANS ("davcnaporocilo_a21"); TRANS ("davcnaporocilo_a22"); TRANS ("davcnaporocilo_a23"); TRANS ("davcnaporocilo_a24");
    TRANS ("davcnaporocilo_a25"); TRANS ("davcnaporocilo_a26"); TRANS ("davcnaporocilo_a27"); TRANS ("davcnaporocilo_a28");
    TRANS ("davcnaporocilo_a29"); TRANS ("davcnaporocilo_a30"); TRANS ("davcnaporocilo_a31"); TRANS ("davcnaporocilo_a32");
    TRANS ("davcnaporocilo_a33"); TRANS ("davcnaporocilo_a34"); TRANS ("davcnaporocilo_a35"); TRANS ("davcnaporocilo_a36");
    TRANS ("davcnaporocilo_a37"); TRANS ("davcnaporocilo_a38"); TRANS ("davcnaporocilo_a39"); TRANS ("davcnaporocilo_a40");
    TRANS ("davcnaporocilo_a41"); TRANS ("davcnaporocilo_a42"); TRANS ("davcnaporocilo_a43"); TRANS ("davcnaporocilo_a44");
    TRANS ("davcnaporocilo_a45");
}
} // namespace

std::unique_ptr<DavcnaPorocilo> DavcnaPorocilo::create()
{
    return std::make_unique<DavcnaPorocilo> (withOwnTaxNumber (vindoro::taxfiles::invoiceHeaderQuery()));
}

// `query` serves only the base class's construction. The braces give the export its file name,
// title key, report name and line ending, CR LF.
DavcnaPorocilo::DavcnaPorocilo (const juce::String& query)
    : InvoiceExportReport (query, columnSpecification(),
                           { "IZPIS RACUNI GLAVE.txt", "izvoz_ddv_naslov", "PregledDavcnaPorocilo", "\r\n", false },
                           "DavcnaPorocilo", vindoro::taxfiles::kHeaderOrder)
{
    // The query named the company at creation; each load names it again from the template.
    baseQuery = vindoro::taxfiles::invoiceHeaderQuery();
}

// The amounts of all documents are fetched before fillHeaderAmounts runs, so a failed fetch
// returns false without that step, and no row gets figures from a partial set.
bool DavcnaPorocilo::completeRows (juce::XmlElement* data)
{
    const auto documents = vindoro::taxfiles::documentAmounts (*this, data);
    if (! documents.has_value())
        return false;
    vindoro::taxfiles::fillHeaderAmounts (data, *documents);
    return true;
}

void DavcnaPorocilo::groupExport()
{
    // This report joins as it stands, while the second member is given as a function that creates
    // it, so none has to exist beforehand.
    runGroupExport ("groupexport_PregledDavcnaPorocilo_folder",
                    { asGroupMember(), temporaryGroupMember ([] { return DavcnaPorocilo2::create(); }) });
}

const TableColumnSpec& DavcnaPorocilo::columnSpecification()
{
    // The order a1 to a45 is the order of the columns. Amounts are a10 to a15 and a17 to a27, with
    // the text column a16 between them; a7 is a whole number, and a35 and a44 are text set to the
    // right. No statistics columns are given, so nothing is summed here.
    constexpr auto t = CellType::text;
    constexpr auto a = CellType::amount;
    static const TableColumnSpec spec (
        "davcnaporocilo_",
        { { "a1", t, 5 },  { "a2", t, 5 },  { "a3", t, 5 },  { "a4", t, 5 },  { "a5", t, 5 },  { "a6", t, 5 },
          { "a7", CellType::wholeRight, 5 }, { "a8", t, 5 }, { "a9", t, 5 }, { "a10", a, 5 }, { "a11", a, 5 },
          { "a12", a, 5 }, { "a13", a, 5 }, { "a14", a, 5 }, { "a15", a, 5 }, { "a16", t, 5 }, { "a17", a, 5 },
          { "a18", a, 5 }, { "a19", a, 5 }, { "a20", a, 5 }, { "a21", a, 5 }, { "a22", a, 5 }, { "a23", a, 5 },
          { "a24", a, 5 }, { "a25", a, 5 }, { "a26", a, 5 }, { "a27", a, 5 }, { "a28", t, 5 }, { "a29", t, 5 },
          { "a30", t, 5 }, { "a31", t, 5 }, { "a32", t, 5 }, { "a33", t, 5 }, { "a34", t, 5 },
          { "a35", CellType::textRight, 5 }, { "a36", t, 5 }, { "a37", t, 5 }, { "a38", t, 5 }, { "a39", t, 5 },
          { "a40", t, 5 }, { "a41", t, 5 }, { "a42", t, 5 }, { "a43", t, 5 }, { "a44", CellType::textRight, 5 },
          { "a45", t, 5 } },
        { vindoro::taxfiles::kDocumentColumn });
    return spec;
}
