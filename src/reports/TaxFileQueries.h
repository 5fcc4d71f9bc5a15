#pragma once
// The queries of the general ledger and of the invoice header and line files for the tax
// authority, built once: the journal entries that booked a document with the account of its
// receivable or payable, and the issued documents paid by cheque, cash or card with their items.
// The SQL selects the rows and shapes them; every gross total and every base and VAT per VAT kind
// is then written from the document's own totals (RacunTotals), so the files agree to the cent with
// what each document charged, its page, its fiscal message and the VAT books.
#include "invoices/RacunTotals.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class PorociloPogoj;
class SqlitetoXml;

namespace vindoro::taxfiles
{
/** The column every row carries last so that its amounts find their document; never written. */
constexpr const char* kDocumentColumn = "racunid";
/** The column a row of the line file carries to find its line; never written. */
constexpr const char* kLineColumn = "postavkaid";

/** The ledger's SELECT and FROM up to its WHERE, with the account placeholders "{konto1200}" ...
    "{konto2211}" in single quotes in `p2`. */
const juce::String& ledgerQuery();
/** The eight account numbers of the ledger, as their keys name them ("1200" ... "2211"). */
const juce::StringArray& ledgerAccounts();
/** The ledger's query with each placeholder replaced by `accountText` of its number (the language
    file's account), quotes doubled so that any text stays one SQL literal. */
juce::String ledgerQueryWithAccounts (const std::function<juce::String (const juce::String& account)>& accountText);
/** Adds the ledger's fixed conditions: documents issued, paid or cancelled, booked by an operation
    of an invoice, a corrective invoice, a received one, a debit note or a claim or liability. */
void addLedgerConditions (PorociloPogoj& report);
/** What follows the ledger's conditions: journal date, then entry, so one second keeps one order. */
constexpr const char* kLedgerOrder = " ORDER BY g.datum ASC, g.id ASC";

/** The header file's and the line file's SELECT and FROM up to the WHERE, the own company's tax
    number as the placeholder "{davcnafirme}". */
const juce::String& invoiceHeaderQuery();
const juce::String& invoiceLineQuery();
/** `query` with the placeholder replaced by the tax number without its country prefix, quoted safely. */
juce::String withCompanyTaxNumber (const juce::String& query, const juce::String& taxNumber);
/** Adds the fixed conditions of both files: issued invoices and corrective invoices, issued or
    paid, paid by a method the tax authority is told of and that is cheque, cash or card. */
void addInvoiceConditions (PorociloPogoj& report);
/** What follows the conditions of the header file (one line per document) and of the line file. */
constexpr const char* kHeaderOrder = " ORDER BY r.leto,r.zaporedna,r.id";
constexpr const char* kLineOrder = " ORDER BY r.leto,r.zaporedna,r.id,p.id";

/** A document as its amounts are written: kind, payment method and totals by its own method. */
struct DocumentAmounts
{
    int tip = 0;
    int nacinplacila = 0;
    RacunTotals totals;
    /** The item id and the VAT kind of each line the totals were computed from, in their order. */
    std::vector<int> lineIds;
    std::vector<int> lineTips;

    /** The total with VAT after the document discount. */
    Amount gross() const;
    /** The base and the VAT of the rates of the VAT kinds `tips`. */
    Amount base (std::initializer_list<int> tips) const;
    Amount vat (std::initializer_list<int> tips) const;
    /** The share of the document's totals of the item `lineId`; nothing for an item not among them. */
    std::optional<RacunTotals::LineShare> shareOf (int lineId) const;
};

/** What a report says when the documents' amounts could not be read, translated, with the reason. */
juce::String amountsNotRead (const juce::String& reason);

/** The amounts of the documents whose ids the rows of `data` carry in `idColumn` (none for rows
    that name none); nothing when they could not be read, the reason in `query.lastError`: rows
    written without them would carry no money, or a sum of their own. */
std::optional<std::map<int, DocumentAmounts>> documentAmounts (SqlitetoXml& query, const juce::XmlElement* data,
                                                               const char* idColumn = kDocumentColumn);

/** The ledger's p8 and p9: the gross total where the query gives it (issued: p8, received: p9). */
void fillLedgerAmounts (juce::XmlElement* data, const std::map<int, DocumentAmounts>& documents);
/** The header file's gross totals (a10, a12 and the column of the payment method among a13 to a15)
    and the bases and VAT of the VAT kinds (a17 to a22, a24). */
void fillHeaderAmounts (juce::XmlElement* data, const std::map<int, DocumentAmounts>& documents);
/** The line file's gross (b13) and its VAT under the column of the line's VAT kind (b14 to b16,
    b18): each line's share of its document's totals, so the lines of a document add up to its
    header line to the cent. */
void fillLineAmounts (juce::XmlElement* data, const std::map<int, DocumentAmounts>& documents);
} // namespace vindoro::taxfiles
