#pragma once
// What the invoice message's two files (Invoice.cpp, the new request; InvoiceResend.cpp, the
// subsequent submission) share and nothing else includes: one INSERT's columns and values, the
// first row of a fetched result, the refusal of invoice data, and the request as built.
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "fiscal/FiscalExceptions.h"
#include "fiscal/Invoice.h"

#include <memory>
#include <vector>

namespace invoicerows
{
inline void log (const char* method, const juce::String& text)
{
    vindoro::vlog (method, text.substring (0, vindoro::kMaxLogMessageLength));
}

[[noreturn]] inline void refuse (const juce::String& text) { throw myexceptions::InvoiceException (text); }

/** "NULL" is how the fiscal data says a value is not given. */
inline bool given (const juce::String& value) { return value != "NULL"; }

/** The first row of a fetched result, or null. */
inline const juce::XmlElement* firstRow (const std::unique_ptr<juce::XmlElement>& tree)
{
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    return data != nullptr ? data->getChildByName ("ITEM") : nullptr;
}

/** The column list and the quoted values of one INSERT, every value escaped. */
struct Insert
{
    juce::StringArray names, values;

    void add (const juce::String& name, const juce::String& value)
    {
        names.add (name);
        values.add (sqlEscape (value));
    }

    juce::String sql (const juce::String& table) const
    {
        return "INSERT INTO " + table + "(" + names.joinIntoString (",") + ")" + " VALUES('" + values.joinIntoString ("','") + "');";
    }
};

/** Runs the INSERT, then reads the table's newest id: -1 when the insert failed, 0 when no id came back. */
inline juce::int64 insertRow (SQLtoXml& db, const juce::String& sql, const juce::String& table)
{
    if (! db.sqlQueryNA (sql))
        return -1;
    return db.sqlQueryInt ("SELECT id FROM " + table + " ORDER BY id DESC LIMIT 1;");
}
} // namespace invoicerows

/** A request as built from fiscal data, every check passed and nothing written: its envelope, the
    seller rows it names and the numbering structure's letter (empty for none the message knows). */
struct Invoice::BuiltRequest
{
    std::unique_ptr<juce::XmlElement> envelope;
    std::vector<invoicerows::Insert> sellerRows;
    juce::String structure;
};
