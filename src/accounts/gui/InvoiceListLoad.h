#pragma once
// One read of an invoice list's rows: the columns the list shows and reads, each document's
// totals, and the order its header asks for, all before the list takes the rows, so that nothing
// of it is left to do on the message thread. Within one year it reads where it is called; over
// more it reads on a worker thread behind a progress window (Loading, with Cancel), while the
// message thread keeps the windows painted. Made by the list for one reload; the rows it read
// go to the list only when the read ended whole.
#include "accounts/InvoiceList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SqlitetoXml;

class InvoiceListLoad
{
public:
    struct Request
    {
        /** The WHERE and ORDER BY of the list's SELECT. */
        juce::String tail;
        /** The result columns the rows hold (InvoiceList::columnsToRead). */
        juce::StringArray columns;
        /** The rows' order: the header's sort column (none: the query's order) and direction. */
        juce::String sortAttribute;
        bool forwards = true;
    };

    explicit InvoiceListLoad (Request request);

    /** Reads here, on the calling thread; true when the rows were read whole. */
    bool read (SqlitetoXml& query);
    /** Reads on a worker thread behind a progress window over `owner`; true when the rows were read
        whole, false when the read failed or the person cancelled it. */
    bool readBehindProgressWindow (SqlitetoXml& query, juce::Component* owner);

    /** The person cancelled the read behind the progress window (a read that failed was not). */
    bool wasCancelled() const { return cancelled; }
    const Request& getRequest() const { return request; }
    /** The rows read (a result tree, its DATA in the header's order), handed over once. */
    std::unique_ptr<juce::XmlElement> takeRows() { return std::move (rows); }
    /** The overdue, not-yet-due and paid totals of the rows read, as the list sums its rows. */
    const vindoro::InvoiceList::Totals& getTotals() const { return totals; }

private:
    class Worker;

    /** What the read tells the window it runs behind; the direct read tells nobody and never stops. */
    struct Steps
    {
        virtual ~Steps() = default;
        /** `done` of `total` rows have their totals; false: stop the read. */
        virtual bool totalled (int done, int total) = 0;
        /** The rows are being put in order; false: stop the read. */
        virtual bool sorting() = 0;
    };
    bool readWith (SqlitetoXml& query, Steps& steps);

    Request request;
    std::unique_ptr<juce::XmlElement> rows;
    vindoro::InvoiceList::Totals totals;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (InvoiceListLoad)
};
