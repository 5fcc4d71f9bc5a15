/*
 * Fills choice tables with translated kind labels and their codes, and reads the active status
 * texts from the database. Codes 3 and 13 are filter values that InvoiceList::buildWhere expands
 * into two r.tip conditions each.
 */
#include "accounts/DocumentKindLists.h"

#include "db/SQLtoXml.h"

void makeAllRacunTipChoices (ChoiceTable& table)
{
    table.add (TRANS ("Invoice"), 0);
    table.add (TRANS ("Quotation"), 1);
    table.add (TRANS ("OtherInvoice"), 2);
    table.add (TRANS ("Prenosnica"), 6);
    table.add (TRANS ("Invoice2"), 10);
    table.add (TRANS ("OtherInvoice2"), 12);
    table.add (TRANS ("Invoice") + " & " + TRANS ("OtherInvoice"), 3);
    table.add (TRANS ("Invoice2") + " & " + TRANS ("OtherInvoice2"), 13);
}

void makeRacunTipFilterChoices (ChoiceTable& table)
{
    table.add (TRANS ("Invoice"), 0);
    table.add (TRANS ("Quotation"), 1);
    table.add (TRANS ("OtherInvoice"), 2);
    table.add (TRANS ("Invoice") + " & " + TRANS ("OtherInvoice"), 3);
}

void makePRacunTipFilterChoices (ChoiceTable& table)
{
    table.add (TRANS ("Invoice2"), 10);
    table.add (TRANS ("OtherInvoice2"), 12);
    table.add (TRANS ("Invoice2") + " & " + TRANS ("OtherInvoice2"), 13);
}

void loadRacunStatusTexts (juce::StringArray& texts, juce::Array<juce::var>& ids)
{
    SQLtoXml query;
    // Returns before either array is touched, so they stay in step.
    if (query.sqlQuery ("SELECT * FROM racunstatus WHERE active=1;") == nullptr || query.getData() == nullptr)
        return;
    for (auto* row : query.getData()->getChildIterator())
    {
        // Without a translation juce::translate returns the key itself, so a status still gets a
        // text and keeps its index aligned with ids.
        texts.add (juce::translate ("RacunStatus_" + row->getStringAttribute ("ime").trim()));
        ids.add (row->getIntAttribute ("id", 0));
    }
}
