// The issuer's protective code of an invoice and its 60 QR digits: the code is the MD5 of the
// company key's RSA signature of the invoice's key text, checked against the openssl tool; the QR
// digits are the code in decimal, the tax number, the issue time and a check digit.
#include "fiscal/QRString.h"
#include "fiscal/SentIssueTime.h"

#include "InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// The reference: the openssl tool signs the text with the company key and digests the signature.
juce::String opensslZoi (const juce::String& keyText)
{
    const auto key = vtest::FiscalTestPki::get().companyKey.getFullPathName();
    // printf %s adds no line break, which would be signed along with the text and change the code.
    // Both sides can be compared because this RSA signature has no random part: the same key and
    // text give the same bytes. The text stands in single quotes for the shell, so it must not
    // hold one itself.
    const auto command = "printf %s '" + keyText + "' | openssl dgst -sha256 -sign '" + key
                         + "' -binary | openssl dgst -md5 -r";
    FILE* pipe = popen (command.toRawUTF8(), "r");
    if (pipe == nullptr)
        return "<no openssl>";
    // One byte less than the buffer is read, which leaves room for the closing zero.
    char buffer[256] = {};
    const auto n = fread (buffer, 1, sizeof (buffer) - 1, pipe);
    pclose (pipe);
    // With -r the tool prints the digest first and a name after it; the first 32 characters are
    // the 16 bytes of the MD5 in hex.
    return juce::String (buffer, n).substring (0, 32);
}
} // namespace

TEST (ProtectiveCode, EqualsTheOpensslReferenceOfTheKeyText)
{
    vtest::InvoiceFixture fiscal;
    struct Case { const char* name; int racunId; const char* device; const char* amount; const char* keyText; };
    // The key text is joined without separators. The first one is 12345678, then 01.03.2017
    // 10:15:00, number 15, premise P1, device B1 and amount 12.20. A missing device adds nothing,
    // so P1 is followed directly by 0.01.
    const Case cases[] = {
        { "invoice 15", 1, "B1", "12.20", "1234567801.03.2017 10:15:0015P1B112.20" },
        { "no device, one cent", 1, "", "0.01", "1234567801.03.2017 10:15:0015P10.01" },
        { "number 999999", 3, "B1", "12.20", "1234567801.03.2017 10:15:00999999P1B112.20" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto d = vtest::InvoiceFixture::data();
        d.racunId = c.racunId;
        d.electronicDeviceId = c.device;
        // The total, the payment and the seller's VAT line are changed together so that the
        // invoice's amounts agree.
        d.invoiceAmount = d.paymentAmount = c.amount;
        d.sellers[0].vat[0] = { "22.00", c.amount, "0.00" };
        // The number in the key text is the invoice's running number from racun and not its row
        // id: row 1 gives 15 and row 3 gives 999999.
        const auto number = fiscal.value ("SELECT zaporedna FROM racun WHERE id=" + juce::String (c.racunId));
        EXPECT_EQ (Invoice::keyText (d, number, "P1"), c.keyText);

        Invoice invoice (d, &fiscal.query);
        const auto zoi = invoice.getZOI();
        EXPECT_EQ (zoi, opensslZoi (c.keyText));
        EXPECT_EQ (zoi.length(), 32);
        EXPECT_TRUE (zoi.containsOnly ("0123456789abcdef"));
        EXPECT_EQ (invoice.getQR(), Invoice::qrDigits (zoi, "12345678", d.issueTime));
        // The code must be the same in three places: the object, the stored row and the filled
        // message.
        EXPECT_EQ (fiscal.invoiceRow (invoice.getInvoiceRowId(), "ZOI"), zoi);
        EXPECT_EQ (fiscal.invoiceRow (invoice.getInvoiceRowId(), "QR"), invoice.getQR());
        EXPECT_EQ (vtest::elementText (fiscal.filled (invoice.getMessageId()), "fu:ProtectedID"), zoi);
    }
}

TEST (ProtectiveCode, QRDigitsAreTheCodeInDecimalTheTaxNumberTheTimeAndACheckDigit)
{
    const auto issued = vtest::localTime (2017, 3, 1, 10, 15, 0);
    // The 60 digits are 39 for the code, padded with zeros on the left, 8 for the tax number, 12
    // for the time as 170301101500 and one check digit. Here the digits add up to 135 + 36 + 19 =
    // 190, so the last one is 0.
    EXPECT_EQ (Invoice::qrDigits ("00112233445566778899aabbccddeeff", "12345678", issued),
               "000088962710306127702866241727433142015123456781703011015000");
    // The largest code, 2^128 - 1, fills all 39 places exactly, so no code can overflow its part.
    const auto allF = Invoice::qrDigits (juce::String::repeatedString ("f", 32), "12345678", issued);
    EXPECT_TRUE (allF.startsWith ("340282366920938463463374607431768211455")) << allF;
    const auto zeros = Invoice::qrDigits (juce::String::repeatedString ("0", 32), "12345678", issued);
    EXPECT_TRUE (zeros.startsWith (juce::String::repeatedString ("0", 39) + "12345678170301101500")) << zeros;
    for (auto* digits : { allF.toRawUTF8(), zeros.toRawUTF8() })
    {
        const juce::String text (digits);
        EXPECT_EQ (text.length(), 60);
        EXPECT_TRUE (text.containsOnly ("0123456789"));
        // The check digit is the last digit of the sum of the first 59, without weights. For the
        // code of zeros that is 36 + 19 = 55, so 5.
        int sum = 0;
        for (int i = 0; i < 59; ++i)
            sum += text[i] - '0';
        EXPECT_EQ (text[59] - '0', sum % 10);
    }

    // Positions summing to 247 give 7: 13 nines in the code part (10^13 - 1 is 9184e729fff), a tax
    // number of nines and 31.12.2099 23:59:59 (117 + 72 + 58).
    EXPECT_EQ (Invoice::qrDigits (juce::String::repeatedString ("0", 21) + "9184e729fff", "99999999",
                                  vtest::localTime (2099, 12, 31, 23, 59, 59)),
               juce::String::repeatedString ("0", 26) + juce::String::repeatedString ("9", 13) + "99999999" + "991231235959" + "7");
}

TEST (ProtectiveCode, AKeyWhoseSignaturesAreNot256BytesIsRefusedBeforeAnyRow)
{
    vtest::InvoiceFixture fiscal;
    // A 4096-bit key signs with 512 bytes, where the code is made only from a signature of 256.
    // The fixture's own key is replaced before the invoice is built.
    fiscal.settings().setValue ("p12_file", vtest::FiscalTestPki::get().company4096P12.getFullPathName());
    vtest::LogCapture log;
    EXPECT_EQ (vtest::buildFailure (vtest::InvoiceFixture::data(), &fiscal.query), "Cannot create ZOI!");
    const auto lines = log.lines();
    // The place of the first matching line for each text, or -1 if it was not logged. The check
    // below needs both: the cause has to be logged before the general refusal.
    int keySize = -1, cannot = -1;
    for (int i = 0; i < lines.size(); ++i)
    {
        if (keySize < 0 && lines[i].contains ("Key size !=256"))
            keySize = i;
        if (cannot < 0 && lines[i].contains ("Cannot create ZOI!"))
            cannot = i;
    }
    EXPECT_GE (keySize, 0);
    EXPECT_GT (cannot, keySize);
    EXPECT_EQ (fiscal.journalRows(), 0);
    EXPECT_EQ (fiscal.count ("fuseller"), 0);
    // The five invoices are the ones the fixture starts with, so no row was added.
    EXPECT_EQ (fiscal.count ("fuinvoice"), 5);
}

TEST (ProtectiveCode, TheReceiptGridOfTheInvoicesQRDigitsIsTheQRTextGrid)
{
    vtest::InvoiceFixture fiscal;
    Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
    const auto grid = Invoice::createQRString (invoice.getQR());
    EXPECT_EQ (grid, vindoro::createQRString (invoice.getQR()));
    EXPECT_EQ (grid.length(), 650);
    // Empty digits give an empty grid and not a grid of blanks.
    EXPECT_EQ (Invoice::createQRString ({}), "");
}

// The issue time a message carried is read back from the QR digits its row keeps: only 60 digits
// whose check digit holds, with a time that is a time, give one.
TEST (ProtectiveCode, TheIssueTimeIsReadBackOnlyFromWholeCheckedQRDigits)
{
    const auto digits = Invoice::qrDigits ("a7e5f55e1dbb48b799268e1a6d8618a3", "12345678", vtest::localTime (2031, 12, 31, 23, 59, 58));
    ASSERT_EQ (digits.length(), 60);
    // Adds the right check digit to 59 digits of the test's choice. The case with the thirteenth
    // month needs it: its check digit holds, so only the impossible time can be the reason for
    // refusing it.
    const auto withCheck = [] (const juce::String& first59)
    {
        int sum = 0;
        for (auto c : first59)
            sum += (int) (c - '0');
        return first59 + juce::String (sum % 10);
    };
    // An empty time means refused. The wrong check digit is the right one plus 1, with 9 going
    // round to 0, so it differs whatever the digits are. In the last case 47 zeros stand for the
    // code and the tax number, and 311301101010 reads as year 31, month 13.
    const struct { const char* name; juce::String digits; const char* time; } cases[] = {
        { "whole", digits, "2031-12-31T23:59:58" },
        { "a wrong check digit", digits.substring (0, 59) + juce::String ((digits.getLastCharacter() - '0' + 1) % 10), "" },
        { "one digit short", digits.substring (1), "" },
        { "a letter among them", digits.replaceSection (3, 1, "x"), "" },
        { "the stored NULL", "NULL", "" },
        { "a thirteenth month", withCheck (juce::String::repeatedString ("0", 47) + "311301101010"), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vindoro::fiscal::issueTimeInQRDigits (c.digits), juce::String (c.time)) << c.name;
}
