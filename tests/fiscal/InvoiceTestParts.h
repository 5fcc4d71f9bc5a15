#pragma once
// What the invoice message tests share: a fresh database with a few premises, invoices and earlier
// fiscal rows, the fiscal data of invoice 15 at premise P1 issued on 1 March 2017 at 10:15:00, the
// element sequence of a message file, and one-value reads of the rows the message writes.
#include "fiscal/FiscalExceptions.h"
#include "fiscal/Invoice.h"

#include "FiscalTestParts.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>

namespace vtest
{
/** Seconds since 1970 of a local date and time. */
inline juce::int64 localTime (int year, int month, int day, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return (juce::int64) std::mktime (&t);
}

struct InvoiceFixture : FiscalWork
{
    // Premises: 1 "P1" registered, 2 "P2" not registered, 3 without a mark.
    // Invoices (racun): 1 number 15, made at 10:14:36 (its journal entry) and issued 2017-03-01
    // 10:15:00 (its message, journal row 800, stored by storeMessageOfInvoice15); 2 without a
    // number; 3 number 999999; 4 number "A5". fuinvoice 50 refers to invoice 1 at premise 1, device
    // B1, with its message; 51 has no premise mark, 52 the device "NULL", 53 refers to invoice 4,
    // 54 to an invoice without a message.
    // Sales-book rows: 7 good, 8 without an invoice number, 9 a one-character set, 10 a short serial.
    InvoiceFixture()
    {
        const char* rows[] = {
            "INSERT INTO fubprem(id,oznakapp,status) VALUES(1,'P1',1),(2,'P2',0),(3,'',1)",
            "INSERT INTO glavna(id,opravilo,datum,dt) VALUES(900,1,'2017:03:01 10:14:36','2017-03-01 10:14:36')",
            "INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum,glavna) VALUES"
            "(1,0,2017,15,1,20,'2017-03-01 10:15:00',900),(2,0,2017,NULL,1,20,NULL,NULL),(3,0,2017,999999,1,20,NULL,NULL),"
            "(4,0,2017,'A5',1,20,NULL,900),(5,0,2017,16,1,20,NULL,NULL)",
            "INSERT INTO fuinvoice(id,bpremid,edid,racunid,mesid) VALUES(50,1,'B1',1,800),(51,3,'B1',1,800),(52,1,'NULL',1,800),"
            "(53,1,'B1',4,800),(54,1,'B1',5,NULL)",
            "INSERT INTO fuSBinvoice(id,racunid,SetNumber,SerialNumber) VALUES(7,1,'01','500000000001'),"
            "(8,2,'01','500000000001'),(9,1,'1','500000000001'),(10,1,'01','5000')",
        };
        for (auto* sql : rows)
            if (! query.sqlQueryNA (sql))
                throw std::runtime_error (("fixture: " + query.lastError).toStdString());
    }

    /** Invoice 15's own message as it was sent, issued at 10:15:00: its journal row and its file. */
    void storeMessageOfInvoice15()
    {
        if (! query.sqlQueryNA ("INSERT INTO fumessage(id,uuid,datetime,tip2,opomba) VALUES(800,'invoice-15','2017-03-01 10:15:00',2,'OK')"))
            throw std::runtime_error (("fixture: " + query.lastError).toStdString());
        filled ("invoice-15").replaceWithText (
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:fu=\"http://www.fu.gov.si/\"><soapenv:Body><fu:InvoiceRequest Id=\"data\"><fu:Header>"
            "<fu:MessageID>invoice-15</fu:MessageID><fu:DateTime>2017-03-01T10:15:00</fu:DateTime></fu:Header><fu:Invoice>"
            "<fu:TaxNumber>12345678</fu:TaxNumber><fu:IssueDateTime>2017-03-01T10:15:00</fu:IssueDateTime>"
            "</fu:Invoice></fu:InvoiceRequest></soapenv:Body></soapenv:Envelope>\n");
    }

    /** Invoice 15 at premise P1, device B1, 12.20 with VAT 22 %, the operator's tax number given. */
    static FursInvoiceData data()
    {
        FursInvoiceData d;
        d.reset();
        d.taxNumber = FiscalTestPki::kTaxNumber;
        d.issueTime = localTime (2017, 3, 1, 10, 15, 0);
        d.numberingStructure = FursInvoiceData::B;
        d.electronicDeviceId = "B1";
        d.invoiceAmount = "12.20";
        d.paymentAmount = "12.20";
        d.sellerKind = FursInvoiceData::svoj;
        d.sellers[0].vat[0] = { "22.00", "10.00", "2.20" };
        d.operatorTaxNumber = "87654321";
        d.racunId = 1;
        d.premiseId = 1;
        return d;
    }

    juce::String value (const juce::String& sql) { return query.sqlQueryString (sql); }
    juce::String invoiceRow (int id, const juce::String& column)
    {
        return value ("SELECT " + column + " FROM fuinvoice WHERE id=" + juce::String (id));
    }
    int count (const juce::String& table) { return (int) query.sqlQueryInt ("SELECT count(*) FROM " + table); }
    juce::File filled (const juce::String& messageId) { return work.file ("filled").getChildFile (messageId + ".xml"); }
    juce::File signedFile (const juce::String& messageId) { return work.file ("signed").getChildFile (messageId + "_signed.xml"); }
};

/** The element names of a message file in document order, from fu:Invoice down, joined with " ". */
inline juce::String invoiceSequence (const juce::File& file)
{
    auto root = juce::parseXML (file);
    if (root == nullptr)
        return "<unreadable>";
    const juce::XmlElement* invoice = nullptr;
    std::function<void (const juce::XmlElement&)> find = [&] (const juce::XmlElement& e) {
        if (e.hasTagName ("fu:Invoice"))
            invoice = &e;
        for (auto* c : e.getChildIterator())
            if (invoice == nullptr)
                find (*c);
    };
    find (*root);
    if (invoice == nullptr)
        return "<no invoice>";
    juce::StringArray names;
    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e) {
        for (auto* c : e.getChildIterator())
        {
            if (c->isTextElement())
                continue;
            names.add (c->getTagName().fromFirstOccurrenceOf ("fu:", false, false));
            walk (*c);
        }
    };
    walk (*invoice);
    return names.joinIntoString (" ");
}

/** The text of the first element of that name in an XML text ("<none>" when there is none). */
inline juce::String elementText (const juce::String& xml, const juce::String& name)
{
    auto root = juce::parseXML (xml);
    std::function<const juce::XmlElement* (const juce::XmlElement&)> find = [&] (const juce::XmlElement& e) -> const juce::XmlElement* {
        if (e.hasTagName (name))
            return &e;
        for (auto* c : e.getChildIterator())
            if (auto* hit = find (*c))
                return hit;
        return nullptr;
    };
    const auto* hit = root != nullptr ? find (*root) : nullptr;
    return hit != nullptr ? hit->getAllSubText() : juce::String ("<none>");
}

/** The text of the first element of that name in the file ("<none>" when there is none). */
inline juce::String elementText (const juce::File& file, const juce::String& name)
{
    return elementText (file.loadFileAsString(), name);
}

/** The exception text of building the message, "" when it was built. */
inline juce::String buildFailure (const FursInvoiceData& d, SQLtoXml* db)
{
    try
    {
        Invoice invoice (d, db);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return {};
}

/** The tests whose invoice messages go to the fiscal stand-in, which checks them against the
    service's published schema: skipped where that schema is missing, failed in CI. */
class InvoiceStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VTEST_CONFORMANCE_FILE (fiscalSchema, "furs/FiscalVerificationSchema.xsd");
        service.configure (fiscal.settings(), fiscal.work.get());
    }

    /** Runs `work` in a child process, a program of its own on its own connection, whose message
        the stand-in holds unanswered, and kills it once the stand-in has taken that message: a
        program killed in the middle of its exchange. True when the message reached the stand-in
        and the child ended by the kill. */
    bool killedDuringItsExchange (const std::function<void()>& work)
    {
        service.inject (FiscalStandIn::Fault::hold);
        SqlitetoXml::disconnect();
        const auto before = service.exchanges().size();
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0)
        {
            work();
            ::_exit (0);
        }
        const bool posted = service.waitForExchanges (before + 1);
        ::kill (child, SIGKILL);
        int childStatus = 0;
        ::waitpid (child, &childStatus, 0);
        // The answer held for the killed program need not wait out its hold.
        service.releaseHeld();
        return posted && WIFSIGNALED (childStatus);
    }

    /** Invoice `racunId` of premise P1, number `number`, waiting (41) as `label` after a first
        message the service refused. */
    void waitingAfterARefusal (int racunId, int number, const juce::String& label)
    {
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES(" + juce::String (racunId)
                                              + ",0,2017," + juce::String (number) + ",1,20,'2017-03-01 10:15:00')"));
        auto d = InvoiceFixture::data();
        d.racunId = racunId;
        Invoice first (d, &fiscal.query);
        const auto before = service.exchanges().size();
        service.inject (FiscalStandIn::Fault::noUniqueInvoiceId);
        EXPECT_THROW (first.sendMessage(), std::exception);
        ASSERT_EQ (service.exchanges().size(), before + 1) << "the first message of " << label << " did not reach the service";
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41, oznaka='" + label + "' WHERE id=" + juce::String (racunId)));
    }

    InvoiceFixture fiscal;
    FiscalStandIn service;
};
/** A text with its "%s" filled in order, as the program fills its translated texts. */
inline juce::String textWithValues (juce::String text, const juce::StringArray& values)
{
    for (const auto& value : values)
        text = text.replaceFirstOccurrenceOf ("%s", value);
    return text;
}

} // namespace vtest
