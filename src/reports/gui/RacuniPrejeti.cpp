/*
 * Sets up the input VAT book for VatBookReport in the same way as the output book: fields and
 * query, a table layout with dates and totals, an export layout with text and blank zeros, and the
 * export's names. The received invoices have one more date column and an extra amount, p20a,
 * between p20 and p21. That column shifts the ids after it, so names and ids must be matched by
 * position in the query and not by the number in the name.
 */
#include "reports/gui/RacuniPrejeti.h"

namespace
{
// The keys follow the prefixes of the two layouts below. The stats group covers the title p1 and
// the sums p8 to p20 and p20a; the plain and export groups cover all 22 columns, p20a among them.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("obrazec_porociloodbitek_ddv"); TRANS ("obrazec_porociloodbitek_ddv_menu");
    TRANS ("odbitek_ddv_p1"); TRANS ("odbitek_ddv_p2"); TRANS ("odbitek_ddv_p3"); TRANS ("odbitek_ddv_p4");
    TRANS ("odbitek_ddv_p5"); TRANS ("odbitek_ddv_p6"); TRANS ("odbitek_ddv_p7"); TRANS ("odbitek_ddv_p8");
    TRANS ("odbitek_ddv_p9"); TRANS ("odbitek_ddv_p10"); TRANS ("odbitek_ddv_p11"); TRANS ("odbitek_ddv_p12");
    TRANS ("odbitek_ddv_p13"); TRANS ("odbitek_ddv_p14"); TRANS ("odbitek_ddv_p15"); TRANS ("odbitek_ddv_p16");
    TRANS ("odbitek_ddv_p17"); TRANS ("odbitek_ddv_p18"); TRANS ("odbitek_ddv_p19"); TRANS ("odbitek_ddv_p20");
    TRANS ("odbitek_ddv_p20a"); TRANS ("odbitek_ddv_p21");
    TRANS ("odbitek_ddv_stats_p1"); TRANS ("odbitek_ddv_stats_p8"); TRANS ("odbitek_ddv_stats_p9");
    TRANS ("odbitek_ddv_stats_p10"); TRANS ("odbitek_ddv_stats_p11"); TRANS ("odbitek_ddv_stats_p12");
    TRANS ("odbitek_ddv_stats_p13"); TRANS ("odbitek_ddv_stats_p14"); TRANS ("odbitek_ddv_stats_p15");
    TRANS ("odbitek_ddv_stats_p16"); TRANS ("odbitek_ddv_stats_p17"); TRANS ("odbitek_ddv_stats_p18");
    TRANS ("odbitek_ddv_stats_p19"); TRANS ("odbitek_ddv_stats_p20"); TRANS ("odbitek_ddv_stats_p20a");
    TRANS ("odbitek_ddv_export_p1"); TRANS ("odbitek_ddv_export_p2"); TRANS ("odbitek_ddv_export_p3");
    TRANS ("odbitek_ddv_export_p4"); TRANS ("odbitek_ddv_export_p5"); TRANS ("odbitek_ddv_export_p6");
    TRANS ("odbitek_ddv_export_p7"); TRANS ("odbitek_ddv_export_p8"); TRANS ("odbitek_ddv_export_p9");
    TRANS ("odbitek_ddv_export_p10"); TRANS ("odbitek_ddv_export_p11"); TRANS ("odbitek_ddv_export_p12");
    TRANS ("odbitek_ddv_export_p13"); TRANS ("odbitek_ddv_export_p14"); TRANS ("odbitek_ddv_export_p15");
    TRANS ("odbitek_ddv_export_p16"); TRANS ("odbitek_ddv_export_p17"); TRANS ("odbitek_ddv_export_p18");
    TRANS ("odbitek_ddv_export_p19"); TRANS ("odbitek_ddv_export_p20"); TRANS ("odbitek_ddv_export_p20a");
    TRANS ("odbitek_ddv_export_p21");
}

// Result column ids are the 1-based positions in the query: datumddv 1, p1 2, p21 23.
constexpr int kVatDateColumn = 1;
constexpr int kMonthColumn = 2;
// From p1 to p20 the id is the number plus one, so p20 is 21; p20a then takes 22 and moves p21 to
// 23.
constexpr int kNoteColumn = 23;
} // namespace

// The layouts come from static functions because the base needs them before this object exists.
RacuniPrejeti::RacuniPrejeti()
    : VatBookReport (vindoro::vatbooks::inputBookFields(), vindoro::vatbooks::inputBookQuery(), columnSpecification(),
                     exportSpecification(),
                     { "IZPIS ODBITKA DDV.txt", "obrazec_porociloodbitek_ddv", "obrazec_porociloodbitek_ddv", ";\r\n", true },
                     "10,12")
{
    setName ("RacuniPrejeti");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("RacuniPrejeti");
    settings.setValue ("fontsizetable", 8);
    settings.setValue ("headerlines", 5);
    settings.setValue ("papersize", 1);
    auto& header = getTable().getHeader();
    // The order is by datumddv, ascending, which is the query's first column and not one of the p
    // columns.
    header.setSortColumnId (kVatDateColumn, true);
    // The month and the note, 160 wide, are hidden in the table's header but stay in both layouts.
    for (int id : { kMonthColumn, kNoteColumn })
        header.setColumnVisible (id, false);
}

const TableColumnSpec& RacuniPrejeti::columnSpecification()
{
    constexpr auto a = CellType::amount;
    // The 14 amounts p8 to p20 and p20a appear again in the last list as sums, with p1 as the
    // title of the summary row. An amount left out of that list would get no total. The dates p2,
    // p3 and p5 are typed as dates here and as text in the export.
    static const TableColumnSpec spec (
        "odbitek_ddv_",
        { { "p1", CellType::textCentred, 4 }, { "p2", CellType::date8, 15 }, { "p3", CellType::date8, 15 },
          { "p4", CellType::textCentred, 15 }, { "p5", CellType::date8, 15 }, { "p6", CellType::text, 25 },
          { "p7", CellType::textCentred, 10 }, { "p8", a, 10 }, { "p9", a, 10 }, { "p10", a, 10 }, { "p11", a, 10 },
          { "p12", a, 10 }, { "p13", a, 10 }, { "p14", a, 10 }, { "p15", a, 10 }, { "p16", a, 10 }, { "p17", a, 10 },
          { "p18", a, 10 }, { "p19", a, 10 }, { "p20", a, 10 }, { "p20a", a, 10 }, { "p21", CellType::text, 160 } },
        { "datumddv", vindoro::vatbooks::kDocumentColumn },
        { { "p1", StatKind::title }, { "p8", StatKind::sum }, { "p9", StatKind::sum }, { "p10", StatKind::sum },
          { "p11", StatKind::sum }, { "p12", StatKind::sum }, { "p13", StatKind::sum }, { "p14", StatKind::sum },
          { "p15", StatKind::sum }, { "p16", StatKind::sum }, { "p17", StatKind::sum }, { "p18", StatKind::sum },
          { "p19", StatKind::sum }, { "p20", StatKind::sum }, { "p20a", StatKind::sum } });
    return spec;
}

const TableColumnSpec& RacuniPrejeti::exportSpecification()
{
    // p20a is written as an amount like the columns before it, two decimals and empty when 0.
    constexpr auto t = CellType::text;
    constexpr auto a = CellType::amountBlankZero;
    // The columns and their order match the table's layout, p20a before p21 included. Only the
    // types differ, and no sums are named.
    static const TableColumnSpec spec (
        "odbitek_ddv_export_",
        { { "p1", t, 4 }, { "p2", t, 15 }, { "p3", t, 15 }, { "p4", t, 15 }, { "p5", t, 15 }, { "p6", t, 25 },
          { "p7", t, 10 }, { "p8", a, 10 }, { "p9", a, 10 }, { "p10", a, 10 }, { "p11", a, 10 }, { "p12", a, 10 },
          { "p13", a, 10 }, { "p14", a, 10 }, { "p15", a, 10 }, { "p16", a, 10 }, { "p17", a, 10 }, { "p18", a, 10 },
          { "p19", a, 10 }, { "p20", a, 10 }, { "p20a", a, 10 }, { "p21", t, 160 } },
        { "datumddv", vindoro::vatbooks::kDocumentColumn });
    return spec;
}
