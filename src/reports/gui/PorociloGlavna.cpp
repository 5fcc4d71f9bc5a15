/*
 * Supplies the ledger's query, conditions, columns and amounts to TaxExportReport, which does the
 * loading and the writing. The rows come without their final amounts: completeRows reads those per
 * document in a second step and fills them in. Two specifications describe the same eleven
 * columns, one for the table and one for the exported text. The group export adds the two VAT
 * books, made as temporary reports beside this one.
 */
#include "reports/gui/PorociloGlavna.h"

#include "reports/TaxFileQueries.h"
#include "reports/gui/RacuniIzdani.h"
#include "reports/gui/RacuniPrejeti.h"

namespace
{
// Spells out whole keys that are otherwise joined at run time: queryText, for example, makes
// furs_glavnaknjiga_konto1200 from its prefix and the account 1200. A new account or a renamed
// column needs its key here as well.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("obrazec_porociloglavna"); TRANS ("porociloglavna_groupexport_folder");
    TRANS ("furs_glavnaknjiga_id"); TRANS ("furs_glavnaknjiga_p1"); TRANS ("furs_glavnaknjiga_p2");
    TRANS ("furs_glavnaknjiga_p3"); TRANS ("furs_glavnaknjiga_p4"); TRANS ("furs_glavnaknjiga_p5");
    TRANS ("furs_glavnaknjiga_p6"); TRANS ("furs_glavnaknjiga_p7"); TRANS ("furs_glavnaknjiga_p8");
    TRANS ("furs_glavnaknjiga_p9"); TRANS ("furs_glavnaknjiga_p10");
    TRANS ("furs_glavnaknjiga_stats_id"); TRANS ("furs_glavnaknjiga_stats_p8"); TRANS ("furs_glavnaknjiga_stats_p9");
    TRANS ("furs_glavnaknjiga_export_id"); TRANS ("furs_glavnaknjiga_export_p1"); TRANS ("furs_glavnaknjiga_export_p2");
    TRANS ("furs_glavnaknjiga_export_p3"); TRANS ("furs_glavnaknjiga_export_p4"); TRANS ("furs_glavnaknjiga_export_p5");
    TRANS ("furs_glavnaknjiga_export_p6"); TRANS ("furs_glavnaknjiga_export_p7"); TRANS ("furs_glavnaknjiga_export_p8");
    TRANS ("furs_glavnaknjiga_export_p9"); TRANS ("furs_glavnaknjiga_export_p10");
    TRANS ("furs_glavnaknjiga_konto1200"); TRANS ("furs_glavnaknjiga_konto1201"); TRANS ("furs_glavnaknjiga_konto1210");
    TRANS ("furs_glavnaknjiga_konto1211"); TRANS ("furs_glavnaknjiga_konto2200"); TRANS ("furs_glavnaknjiga_konto2201");
    TRANS ("furs_glavnaknjiga_konto2210"); TRANS ("furs_glavnaknjiga_konto2211");
}

// Result column ids are the 1-based positions in the query: id 1, p2 3, p6 7, p10 11.
constexpr int kEntryColumn = 1;
constexpr int kAccountTextColumn = 3;
constexpr int kEmptyColumn = 7;
constexpr int kRemarkColumn = 11;
} // namespace

// The base class gets the plain ledger query because queryText is a member function and cannot be
// called before the base exists. The account texts therefore enter the query only when queryText
// is called later.
PorociloGlavna::PorociloGlavna()
    : TaxExportReport (vindoro::taxfiles::ledgerQuery(), columnSpecification(), exportSpecification(),
                       { "IZPIS GLAVNE KNJIGE.txt", "obrazec_porociloglavna", "obrazec_porociloglavna", ";\r\n", true })
{
    setName ("PorociloGlavna");
    notWritten.add (vindoro::taxfiles::kDocumentColumn);
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("PorociloGlavna");
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", 2);
    settings.setValue ("papersize", 0);
    auto& header = getTable().getHeader();
    header.setSortColumnId (kEntryColumn, true);
    // The export specification lists these four columns too; hiding them here touches the table's
    // header and not that list.
    for (int id : { kEntryColumn, kAccountTextColumn, kEmptyColumn, kRemarkColumn })
        header.setColumnVisible (id, false);
}

juce::String PorociloGlavna::getPogoj()
{
    // This adds to the report's own conditions, so it has to run before the base class joins them.
    // The order text goes last because SQL takes the ordering after the WHERE conditions.
    vindoro::taxfiles::addLedgerConditions (*this);
    return PorociloPogoj::getPogoj() + vindoro::taxfiles::kLedgerOrder;
}

juce::String PorociloGlavna::queryText()
{
    // A key the language file lacks stands for itself, as every untranslated text does.
    return vindoro::taxfiles::ledgerQueryWithAccounts ([] (const juce::String& account)
                                                       { return TRANS ("furs_glavnaknjiga_konto" + account); });
}

bool PorociloGlavna::completeRows (juce::XmlElement* data)
{
    const auto documents = vindoro::taxfiles::documentAmounts (*this, data);
    // An empty optional means the amounts could not be had, which differs from a period without
    // documents. Returning here leaves the rows unfilled and tells the caller so.
    if (! documents.has_value())
        return false;
    vindoro::taxfiles::fillLedgerAmounts (data, *documents);
    return true;
}

void PorociloGlavna::groupExport()
{
    // The ledger itself goes first, then the received and the issued invoices. Those two are
    // passed as factories, so no report window's instance of them is needed.
    runGroupExport ("porociloglavna_groupexport_folder",
                    { asGroupMember(), temporaryGroupMember ([] { return std::make_unique<RacuniPrejeti>(); }),
                      temporaryGroupMember ([] { return std::make_unique<RacuniIzdani>(); }) });
}

const TableColumnSpec& PorociloGlavna::columnSpecification()
{
    static const TableColumnSpec spec (
        "furs_glavnaknjiga_",
        { { "id", CellType::wholeCentred, 7 }, { "p1", CellType::wholeCentred, 7 }, { "p2", CellType::text, 50 },
          { "p3", CellType::date8, 15 }, { "p4", CellType::date8, 15 }, { "p5", CellType::textCentred, 15 },
          { "p6", CellType::textCentred, 3 }, { "p7", CellType::translated, 15 }, { "p8", CellType::amount, 10 },
          { "p9", CellType::amount, 10 }, { "p10", CellType::text, 160 } },
        { "datumddv", vindoro::taxfiles::kDocumentColumn },
        { { "id", StatKind::title }, { "p8", StatKind::sum }, { "p9", StatKind::sum } });
    return spec;
}

const TableColumnSpec& PorociloGlavna::exportSpecification()
{
    // Unlike the table's specification, this one gives the dates p3 and p4 as plain text eight
    // wide, uses an amount type that blanks zeros, and has no statistics.
    constexpr auto t = CellType::text;
    constexpr auto a = CellType::amountBlankZero;
    static const TableColumnSpec spec (
        "furs_glavnaknjiga_export_",
        { { "id", CellType::wholeCentred, 10 }, { "p1", CellType::wholeLeft, 10 }, { "p2", t, 50 }, { "p3", t, 8 },
          { "p4", t, 8 }, { "p5", t, 30 }, { "p6", t, 3 }, { "p7", CellType::translated, 50 }, { "p8", a, 16 },
          { "p9", a, 16 }, { "p10", t, 160 } },
        { "datumddv", vindoro::taxfiles::kDocumentColumn });
    return spec;
}
