/*
 * Supplies the query, the column layout and the header set-up for the transactions of one bank
 * statement. The constructor narrows the shared query to the statement's id, hands it to the base
 * list with the column spec, and then adjusts the header.
 */
#include "accounts/gui/PregledBazeTransakcija.h"

const juce::String& PregledBazeTransakcija::transactionQuery()
{
    // The text ends inside its WHERE clause, so a caller narrows it by appending " AND ..."
    // directly; statement 12 gives "WHERE transakcija.active=1 AND bizpisek.id=12". The left joins
    // keep a transaction that has no invoice or account, with null in those columns.
    static const juce::String query (
        "SELECT transakcija.id AS id,stranka.ime AS nosilec,transakcija.oznaka AS oznaka,transakcija.datum AS datum,"
        "transakcija.sklic AS sklic,racun.oznaka AS racun,bizpisek.oznaka AS bizpisek,iban.iban AS iban,banka.swift AS swift,"
        "transakcija.dobro AS dobro,transakcija.breme AS breme,transakcija.active as active, racun.id AS racunid,iban.id AS ibanid, "
        "iban.stranka AS ibannosilec, transakcija.bizpisek AS bizpisekid, bizpisek.oznaka AS bizpisekoznaka FROM transakcija "
        "LEFT JOIN racun ON racun.id=transakcija.racun LEFT JOIN bizpisek ON bizpisek.id=transakcija.bizpisek "
        "LEFT JOIN iban ON iban.id=transakcija.iban LEFT JOIN banka ON banka.id=iban.banka "
        "LEFT JOIN stranka ON stranka.id=iban.stranka WHERE transakcija.active=1");
    return query;
}

const TableColumnSpec& PregledBazeTransakcija::columnSpec()
{
    // The id takes column 1, so the columns listed here count from 2: bizpisek, the sixth, is
    // column 7. Reordering them means changing the header's column constants too.
    static const TableColumnSpec spec ("transakcija_",
                                       { { "nosilec", CellType::text, 15 },
                                         { "oznaka", CellType::text, 30 },
                                         { "datum", CellType::date, 15 },
                                         { "sklic", CellType::text, 25 },
                                         { "racun", CellType::text, 15 },
                                         { "bizpisek", CellType::textCentred, 10 },
                                         { "iban", CellType::iban, 20 },
                                         { "swift", CellType::textCentred, 10 },
                                         { "dobro", CellType::amount, 15 },
                                         { "breme", CellType::amount, 15 } },
                                       { "id", "ibanid", "racunid", "bizpisekid", "ibannosilec", "active", "bizpisekoznaka" });
    return spec;
}

PregledBazeTransakcija::PregledBazeTransakcija (int statement, bool canEdit)
    : PregledBaze (transactionQuery() + " AND bizpisek.id=" + juce::String (statement), canEdit, columnSpec()),
      izpisekId (statement)
{
    setName ("PregledBazeTransakcija");
    auto& header = getTable().getHeader();
    header.setSortColumnId (kIdColumn, true);
    header.setStretchToFitActive (false);
    // With one statement per list, bizpisek would repeat the same value in every row.
    for (int column : { kBizpisekColumn, kIbanColumn, kSwiftColumn })
        header.setColumnVisible (column, false);
}

PregledBazeTransakcija::~PregledBazeTransakcija() = default;
