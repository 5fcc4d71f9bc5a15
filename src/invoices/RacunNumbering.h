#pragma once
// The numbers a document carries: its sequence number within year, premise, register and kind
// group, the label built from them, the delivery-note number and the payment reference. Free
// functions over a record taken by value; only the number query reads the database. The schema
// upgrade that adds the reference column and issuing build the reference the same way.
#include "invoices/RacunRecord.h"

class SqlitetoXml;

/** The kinds counted in one sequence with `tip`, as an SQL list: 0 and 2 share one, 10 and 12
    another, every other kind counts alone. */
juce::String racunNumberingGroup (int tip);

/** The next free number for the record's year, premise (every version of the label of `fubprem`),
    register (every register row of the label of `blagajnaid`)
    in the group of kind `tip`. Every row of status 20 or more holds its number (a locked row has
    begun issuing with it). On `db` when given, else on a query object of its own; 1 when
    nothing is found or the query fails. */
int getNextZaporedna (const RacunRecord& record, int tip, SqlitetoXml* db = nullptr);

/** With `stevilka` the number label "premise-register-number" (both separators also around an
    empty mark), else the translated kind name followed by ": " (": " alone for an unknown kind). */
juce::String makeRacunOznaka (const RacunRecord& record, bool stevilka);

/** The payment reference by the setting "sklic_mode": 1 (default) SI00 "premise-register-year
    number" of the ids of premise and register (e.g. "SI001-2-202415"; empty when it does not fit
    the 22 characters of the model), 10 RF of the first 19 characters of the number label, any
    other mode "Ne obstaja tak tip sklica!". Unique per company and year like the number label. */
juce::String makeSklic (const RacunRecord& record);

/** The reference documents were printed with before premise and register were part of it: in
    mode 1 SI00 of year and number alone, in every other mode as `makeSklic`. Only the upgrade that
    first stores references uses it; a stored reference is never made again. */
juce::String makeSklicOfNumber (const RacunRecord& record);

/** What numbering needs of a stored document (kind, year, premise and register with their marks,
    number, label), read with one query on `db` or a query object of its own; id -1 and empty
    fields when there is no such row. */
RacunRecord loadRacunNumbering (int racunId, SqlitetoXml* db = nullptr);

/** The delivery-note number by "racun_dobavnica_mode": 1 (default) the number label, any other
    mode the record's own text. */
juce::String getDobavnica (const RacunRecord& record);

/** The delivery note's title: the translation of "Dobavnica", ": " and the record's text. */
juce::String makeDobavnicaOznaka (const RacunRecord& record);

/** The statement that makes the unique index on issued numbers (year, kind group, premise,
    register, number over rows of status 20 or more); a no-op where it exists. */
extern const char* const racunNumberIndexSql;

/** The statement that makes the unique index on the number labels of issued invoices and credit
    notes (year, label over rows of kinds 0 and 2 of status 20 or more): the tax authority knows a
    premise by its label, so "P1-B2-1" may be issued once a year whichever version of the premise
    the document names; a no-op where it exists. */
extern const char* const racunLabelIndexSql;

/** Makes the label index in a database that lacks it; issued twins (made before numbering
    followed a premise's label) are logged group by group and false returned. */
bool ensureRacunLabelIndex (SqlitetoXml& db);

/** Makes the number index and the label index in a database that lacks them. When issued twins
    prevent one, each twin group is logged and false returned: the program goes on without it. */
bool ensureRacunNumberIndex (SqlitetoXml& db);
