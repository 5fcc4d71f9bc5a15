/*
 * Sets up the output VAT book for VatBookReport, which gets the fields, the query, two column
 * layouts and the export's names. One layout serves the table, with typed dates, amounts and
 * totals; the other serves the exported text. The two list the same columns in the same order, and
 * the header ids used in the constructor follow the query's positions, so a column added or moved
 * has to be changed in the query, both layouts, the ids and the translation keys together.
 */
#include "reports/gui/RacuniIzdani.h"

namespace
{
// Three groups of keys belong to the layouts below: obracun_ddv_ for the 24 columns,
// obracun_ddv_stats_ for the title p1 and the sums p7 to p23, and obracun_ddv_export_ for the 24
// columns of the export. A column that gains a total needs a stats key as well.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("obrazec_porociloobracun_ddv"); TRANS ("obrazec_porociloobracun_ddv_menu");
    TRANS ("obracun_ddv_p1"); TRANS ("obracun_ddv_p2"); TRANS ("obracun_ddv_p3"); TRANS ("obracun_ddv_p4");
    TRANS ("obracun_ddv_p5"); TRANS ("obracun_ddv_p6"); TRANS ("obracun_ddv_p7"); TRANS ("obracun_ddv_p8");
    TRANS ("obracun_ddv_p9"); TRANS ("obracun_ddv_p10"); TRANS ("obracun_ddv_p11"); TRANS ("obracun_ddv_p12");
    TRANS ("obracun_ddv_p13"); TRANS ("obracun_ddv_p14"); TRANS ("obracun_ddv_p15"); TRANS ("obracun_ddv_p16");
    TRANS ("obracun_ddv_p17"); TRANS ("obracun_ddv_p18"); TRANS ("obracun_ddv_p19"); TRANS ("obracun_ddv_p20");
    TRANS ("obracun_ddv_p21"); TRANS ("obracun_ddv_p22"); TRANS ("obracun_ddv_p23"); TRANS ("obracun_ddv_p24");
    TRANS ("obracun_ddv_stats_p1"); TRANS ("obracun_ddv_stats_p7"); TRANS ("obracun_ddv_stats_p8");
    TRANS ("obracun_ddv_stats_p9"); TRANS ("obracun_ddv_stats_p10"); TRANS ("obracun_ddv_stats_p11");
    TRANS ("obracun_ddv_stats_p12"); TRANS ("obracun_ddv_stats_p13"); TRANS ("obracun_ddv_stats_p14");
    TRANS ("obracun_ddv_stats_p15"); TRANS ("obracun_ddv_stats_p16"); TRANS ("obracun_ddv_stats_p17");
    TRANS ("obracun_ddv_stats_p18"); TRANS ("obracun_ddv_stats_p19"); TRANS ("obracun_ddv_stats_p20");
    TRANS ("obracun_ddv_stats_p21"); TRANS ("obracun_ddv_stats_p22"); TRANS ("obracun_ddv_stats_p23");
    TRANS ("obracun_ddv_export_p1"); TRANS ("obracun_ddv_export_p2"); TRANS ("obracun_ddv_export_p3");
    TRANS ("obracun_ddv_export_p4"); TRANS ("obracun_ddv_export_p5"); TRANS ("obracun_ddv_export_p6");
    TRANS ("obracun_ddv_export_p7"); TRANS ("obracun_ddv_export_p8"); TRANS ("obracun_ddv_export_p9");
    TRANS ("obracun_ddv_export_p10"); TRANS ("obracun_ddv_export_p11"); TRANS ("obracun_ddv_export_p12");
    TRANS ("obracun_ddv_export_p13"); TRANS ("obracun_ddv_export_p14"); TRANS ("obracun_ddv_export_p15");
    TRANS ("obracun_ddv_export_p16"); TRANS ("obracun_ddv_export_p17"); TRANS ("obracun_ddv_export_p18");
    TRANS ("obracun_ddv_export_p19"); TRANS ("obracun_ddv_export_p20"); TRANS ("obracun_ddv_export_p21");
    TRANS ("obracun_ddv_export_p22"); TRANS ("obracun_ddv_export_p23"); TRANS ("obracun_ddv_export_p24");
}

// Result column ids are the 1-based positions in the query: p1 is 2, p23 24, p24 25.
constexpr int kMonthColumn = 2;
// Each id is the number in the column's name plus one, so p23 is 24.
constexpr int kUnusedColumn = 24;
constexpr int kNoteColumn = 25;
} // namespace

// Both layouts are fetched before the base is constructed. That works because the functions are
// static and build their layout on the first call, so they need no finished object.
RacuniIzdani::RacuniIzdani()
    : VatBookReport (vindoro::vatbooks::outputBookFields(), vindoro::vatbooks::outputBookQuery(), columnSpecification(),
                     exportSpecification(),
                     { "IZPIS OBRACUNANEGA DDV.txt", "obrazec_porociloobracun_ddv", "obrazec_porociloobracun_ddv", ";\r\n", true },
                     "0,2")
{
    setName ("RacuniIzdani");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("RacuniIzdani");
    settings.setValue ("fontsizetable", 8);
    settings.setValue ("headerlines", 5);
    settings.setValue ("papersize", 1);
    auto& header = getTable().getHeader();
    // The book is sorted by p1 although that column is hidden just below.
    header.setSortColumnId (kMonthColumn, true);
    // Hiding affects the table's header only; the three columns stay in both layouts.
    for (int id : { kMonthColumn, kUnusedColumn, kNoteColumn })
        header.setColumnVisible (id, false);
}

const TableColumnSpec& RacuniIzdani::columnSpecification()
{
    constexpr auto a = CellType::amount;
    // The last list gives the summary row its title, p1, and its sums, the 17 columns p7 to p23.
    // They are exactly the columns typed as amounts, so a new amount column has to be entered in
    // both lists. The query's datumddv and document column are named without a type or width.
    static const TableColumnSpec spec (
        "obracun_ddv_",
        { { "p1", CellType::textCentred, 4 }, { "p2", CellType::date8, 15 }, { "p3", CellType::textCentred, 15 },
          { "p4", CellType::date8, 15 }, { "p5", CellType::text, 25 }, { "p6", CellType::textCentred, 10 },
          { "p7", a, 10 }, { "p8", a, 10 }, { "p9", a, 10 }, { "p10", a, 10 }, { "p11", a, 10 }, { "p12", a, 10 },
          { "p13", a, 10 }, { "p14", a, 10 }, { "p15", a, 10 }, { "p16", a, 10 }, { "p17", a, 10 }, { "p18", a, 10 },
          { "p19", a, 10 }, { "p20", a, 10 }, { "p21", a, 10 }, { "p22", a, 10 }, { "p23", a, 10 },
          { "p24", CellType::text, 160 } },
        { "datumddv", vindoro::vatbooks::kDocumentColumn },
        { { "p1", StatKind::title }, { "p7", StatKind::sum }, { "p8", StatKind::sum }, { "p9", StatKind::sum },
          { "p10", StatKind::sum }, { "p11", StatKind::sum }, { "p12", StatKind::sum }, { "p13", StatKind::sum },
          { "p14", StatKind::sum }, { "p15", StatKind::sum }, { "p16", StatKind::sum }, { "p17", StatKind::sum },
          { "p18", StatKind::sum }, { "p19", StatKind::sum }, { "p20", StatKind::sum }, { "p21", StatKind::sum },
          { "p22", StatKind::sum }, { "p23", StatKind::sum } });
    return spec;
}

// Differs from the table's layout in the cell types: the dates p2 and p4 are plain text here, and
// an amount of 0 gives an empty field. No title or sums are named, since that list belongs to the
// table's layout.
const TableColumnSpec& RacuniIzdani::exportSpecification()
{
    constexpr auto t = CellType::text;
    constexpr auto a = CellType::amountBlankZero;
    static const TableColumnSpec spec (
        "obracun_ddv_export_",
        { { "p1", t, 4 }, { "p2", t, 15 }, { "p3", t, 15 }, { "p4", t, 15 }, { "p5", t, 25 }, { "p6", t, 10 },
          { "p7", a, 10 }, { "p8", a, 10 }, { "p9", a, 10 }, { "p10", a, 10 }, { "p11", a, 10 }, { "p12", a, 10 },
          { "p13", a, 10 }, { "p14", a, 10 }, { "p15", a, 10 }, { "p16", a, 10 }, { "p17", a, 10 }, { "p18", a, 10 },
          { "p19", a, 10 }, { "p20", a, 10 }, { "p21", a, 10 }, { "p22", a, 10 }, { "p23", a, 10 }, { "p24", t, 160 } },
        { "datumddv", vindoro::vatbooks::kDocumentColumn });
    return spec;
}
