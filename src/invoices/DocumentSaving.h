#pragma once
// Storing a document, header and lines, all or nothing, from the record and the item list's row
// tree: what the document window's Save does and what issuing does first inside its own
// transaction. Works on the list's query object, so the tests drive it without a window.
#include "invoices/RacunRecord.h"

class SQLtoXml;

/** The item query of a document's lines with the stock loaded beside them, without the document
    id, which is appended as decimal digits. */
const juce::String& documentItemQuery();

/** Gives every row of the list the document id and marks the live ones modified. */
void setLinesRacunId (SQLtoXml& list, int racunId);

/** Stores the header and the marked lines in one transaction (a savepoint inside a caller's). A
    new document (id 0), or a stored one when `renumberStored`, takes the next free number of its
    group under the write lock, with its label and delivery note following; the record takes the
    id and number. False with nothing kept when any statement fails. */
bool saveDocument (RacunRecord& record, SQLtoXml& list, bool claim, bool renumberStored = false);

/** The record's number, label and delivery note for `zaporedna`, the delivery note's number part
    replaced where it held the old one. */
void renumberRecord (RacunRecord& record, int zaporedna);
