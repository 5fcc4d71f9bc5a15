// The time a document's fiscal message gave as its issue time, where its row's QR digits do not
// carry it (a row of an older version): read from the message file in the folder of filled
// messages, a file anyone who reaches that folder can change. Only a whole file of the program's
// form counts, parsed strictly; a file cut short, one with a document type, or one larger than any
// message gives no time, and the document is then named as one whose time is not stored.
#include "FiscalTestParts.h"
#include "fiscal/SentIssueTime.h"

#include <gtest/gtest.h>

TEST (SentIssueTime, OnlyAWholeMessageFileGivesTheIssueTime)
{
    vtest::FiscalWork fiscal;
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fumessage(id,uuid,datetime,tip2,opomba) VALUES(7,'sporocilo-7','2019-03-04 10:15:00',2,'OK')"));
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fuinvoice(id,mesid,QR) VALUES(3,7,'')"));
    const auto filled = fiscal.work.file ("filled");
    const juce::String head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const juce::String whole = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:fu=\"http://www.fu.gov.si/\">"
                               "<soapenv:Body><fu:InvoiceRequest Id=\"data\"><fu:Header><fu:MessageID>sporocilo-7</fu:MessageID></fu:Header>"
                               "<fu:Invoice><fu:TaxNumber>12345678</fu:TaxNumber><fu:IssueDateTime>2019-03-04T10:15:00</fu:IssueDateTime>"
                               "<fu:ProtectedID>a</fu:ProtectedID></fu:Invoice></fu:InvoiceRequest></soapenv:Body></soapenv:Envelope>\n";
    struct Case
    {
        const char* name;
        juce::String text;
        juce::String time; // empty: none, the time not stored
    };
    const Case cases[] = {
        { "a whole message", head + whole, "2019-03-04T10:15:00" },
        { "cut after its issue time", head + whole.substring (0, whole.indexOf ("</fu:ProtectedID>") + 5), {} },
        { "a document type whose entity gives the time",
          head + "<!DOCTYPE soapenv:Envelope [<!ENTITY t \"2011-11-11T11:11:11\">]>\n" + whole.replace ("2019-03-04T10:15:00", "&t;"), {} },
        { "larger than any message", head + whole.replace ("<fu:ProtectedID>", "<!--" + juce::String::repeatedString ("x", 2 * 1024 * 1024) + "--><fu:ProtectedID>"), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (filled.getChildFile ("sporocilo-7.xml").replaceWithText (c.text));
        const auto sent = vindoro::fiscal::issueTimeAsSent (fiscal.query, 3, filled.getFullPathName());
        EXPECT_EQ (sent.text, c.time);
        EXPECT_EQ (sent.problem, c.time.isEmpty() ? juce::String (vindoro::fiscal::kIssueTimeNotStored) : juce::String());
    }
}
