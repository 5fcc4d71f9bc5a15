#pragma once
// A fresh copy of the shipped database for the document tests, with small writers for documents
// and their items.
#include "db/SQLtoXml.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace invtest
{
class InvoiceFixture : public ::testing::Test
{
protected:
    bool exec (const juce::String& sql)
    {
        SQLtoXml q;
        const bool ok = q.sqlQueryNA (sql);
        EXPECT_TRUE (ok) << q.lastError << " in " << sql;
        return ok;
    }

    /** The ids of the rows the query selects, in id order, joined by ",". */
    juce::String ids (const juce::String& sql)
    {
        SQLtoXml q;
        juce::StringArray out;
        if (q.sqlQuery (sql) != nullptr && q.getData() != nullptr)
            for (auto* row : q.getData()->getChildIterator())
                out.add (row->getStringAttribute ("id"));
        return out.joinIntoString (",");
    }

    vtest::FreshDatabase db;
};
} // namespace invtest
