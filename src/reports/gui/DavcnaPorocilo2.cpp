/*
 * Builds the table of invoice lines from a shared query and works out the line amounts once the
 * rows are there. create() hands over the query with the company's tax number filled in, and the
 * constructor gives the base class the column specification, the file's name and the row order.
 * completeRows() reads the document amounts first, because the line amounts are derived from them.
 */
#include "reports/gui/DavcnaPorocilo2.h"

#include "reports/TaxFileQueries.h"

namespace
{
// Nothing here calls this. The specification below holds the title keys in two pieces, the prefix
// and "b1" to "b23", so the whole keys are spelled out here.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("PregledDavcnaPorocilo2");
    TRANS ("davcnaporocilo_b1"); TRANS ("davcnaporocilo_b2"); TRANS ("davcnaporocilo_b3"); TRANS ("davcnaporocilo_b4");
    TRANS ("davcnaporocilo_b5"); TRANS ("davcnaporocilo_b6"); TRANS ("davcnaporocilo_b7"); TRANS ("davcnaporocilo_b8");
    TRANS ("davcnaporocilo_b9"); TRANS ("davcnaporocilo_b10"); TRANS ("davcnaporocilo_b11"); TRANS ("davcnaporocilo_b12");
    TRANS ("davcnaporocilo_b13"); TRANS ("davcnaporocilo_b14"); TRANS ("davcnaporocilo_b15"); TRANS ("davcnaporocilo_b16");
    TRANS ("davcnaporocilo_b17"); TRANS ("davcnaporocilo_b18"); TRANS ("davcnaporocilo_b19"); TRANS ("davcnaporocilo_b20");
    TRANS ("davcnaporocilo_b21"); TRANS ("davcnaporocilo_b22"); TRANS ("davcnaporocilo_b23");
}
} // namespace

std::unique_ptr<DavcnaPorocilo2> DavcnaPorocilo2::create()
{
    return std::make_unique<DavcnaPorocilo2> (withOwnTaxNumber (vindoro::taxfiles::invoiceLineQuery()));
}

DavcnaPorocilo2::DavcnaPorocilo2 (const juce::String& query)
    : InvoiceExportReport (query, columnSpecification(),
                           { "IZPIS RACUNI POSTAVKE.txt", "izvoz_ddv_naslov", "PregledDavcnaPorocilo2", "\r\n", false },
                           "DavcnaPorocilo2", vindoro::taxfiles::kLineOrder)
{
    // Keeps the query with its placeholder, even though `query` may already carry the number:
    // queryText() fills it in anew at each load.
    baseQuery = vindoro::taxfiles::invoiceLineQuery();
}

bool DavcnaPorocilo2::completeRows (juce::XmlElement* data)
{
    const auto documents = vindoro::taxfiles::documentAmounts (*this, data);
    // Without the document amounts no line is filled, and false tells the caller that the rows are
    // incomplete.
    if (! documents.has_value())
        return false;
    vindoro::taxfiles::fillLineAmounts (data, *documents);
    return true;
}

const TableColumnSpec& DavcnaPorocilo2::columnSpecification()
{
    constexpr auto t = CellType::text;
    constexpr auto a = CellType::amount;
    // Static, so the reference returned stays valid for the reports that keep it.
    static const TableColumnSpec spec (
        "davcnaporocilo_",
        { { "b1", t, 5 },  { "b2", t, 5 },  { "b3", t, 5 },  { "b4", t, 5 },  { "b5", t, 5 },
          { "b6", CellType::wholeRight, 5 }, { "b7", t, 5 }, { "b8", t, 10 }, { "b9", t, 20 }, { "b10", a, 5 },
          { "b11", t, 5 }, { "b12", a, 5 }, { "b13", a, 5 }, { "b14", a, 5 }, { "b15", a, 5 }, { "b16", a, 5 },
          { "b17", a, 5 }, { "b18", a, 5 }, { "b19", a, 5 }, { "b20", a, 5 }, { "b21", a, 5 },
          { "b22", CellType::wholeRight, 5 }, { "b23", t, 5 } },
        { vindoro::taxfiles::kDocumentColumn, vindoro::taxfiles::kLineColumn });
    return spec;
}
