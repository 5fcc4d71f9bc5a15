// Building an issued invoice's request: the elements in the order the service's schema wants, the
// rows that record it, every refusal before the first write, and nothing half-written when a
// write fails.
#include "db/DbTransaction.h"
#include "platform/FileReplace.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/FiscalStandIn.h"
#include "support/FullDisk.h"

#include "InvoiceTestParts.h"

#include <gtest/gtest.h>

namespace
{
const juce::String kHead = "TaxNumber IssueDateTime NumberingStructure InvoiceIdentifier BusinessPremiseID "
                           "ElectronicDeviceID InvoiceNumber";
// One VAT entry with its children; a seller with two rates has this whole run twice.
const juce::String kVat = "VAT TaxRate TaxableAmount TaxAmount";
// A reference without its issue time: the refusal and its reason, joined for translation.
const juce::String kNoReferenceTime = "Missing Issue Date and Time in reference invoice.*ReferenceIssueTime_NotStored";
} // namespace

// GoogleTest makes a new fixture object for each test, which supplies the fiscal data and the
// service used below.
class InvoiceRequest : public vtest::InvoiceStandInTest
{
};

TEST_F (InvoiceRequest, ElementsFollowTheSchemasOrderAndTheRowRecordsWhatWasSent)
{
    // Premise row 4 is a newer version of P1, the premise of invoice 15.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fubprem(id,oznakapp,status) VALUES(4,'P1',1)"));
    // Cases are filled by position, so one that differs only in a late field must repeat the
    // defaults before it, as the premise row 4 case does to reach bpremid. A new field belongs at
    // the end, or the existing cases shift.
    struct Case
    {
        const char* name;
        std::function<void (FursInvoiceData&)> change;
        juce::String sequence;
        // When false, the message is built and its rows are checked, but it is not sent.
        bool sent;
        // What the invoice row should hold, which can differ from the XML: kind 7 is stored as an
        // empty invt, yet its elements are those of an own seller.
        juce::String invt, numbstruct = "B", foreign = "0", operatorTax = "87654321";
        bool secondSeller = false;
        juce::String bpremid = "1";
    };
    // One seller with one VAT rate and no SellerTaxNumber, the shape most cases share or extend.
    const juce::String plain = kHead + " InvoiceAmount PaymentAmount TaxesPerSeller " + kVat + " OperatorTaxNumber ProtectedID";
    // A seller tax number reaches the XML only for another's seller, or for the second of both
    // sellers. With svoj, noben or kind 7 a number in the data is left out, so those cases expect
    // the plain order although they set one.
    const Case cases[] = {
        { "own seller", [] (auto&) {}, plain, true, "svoj" },
        { "no seller arrangement, a seller tax number given",
          [] (auto& d) { d.sellerKind = FursInvoiceData::noben; d.sellers[0].sellerTaxNumber = "11111111"; }, plain, true, "noben" },
        { "own seller, a seller tax number given",
          [] (auto& d) { d.sellers[0].sellerTaxNumber = "11111111"; }, plain, true, "svoj" },
        { "both sellers",
          [] (auto& d) {
              // Each seller gets its own TaxesPerSeller, and only the second carries a tax number.
              // The tax is 9.50 percent of 10.00, so 0.95.
              d.sellerKind = FursInvoiceData::oba;
              d.sellers[1].sellerTaxNumber = "11111111";
              d.sellers[1].vat[0] = { "9.50", "10.00", "0.95" };
          },
          kHead + " InvoiceAmount PaymentAmount TaxesPerSeller " + kVat + " TaxesPerSeller SellerTaxNumber " + kVat
              + " OperatorTaxNumber ProtectedID",
          true, "oba", "B", "0", "87654321", true },
        { "another's seller", [] (auto& d) { d.sellerKind = FursInvoiceData::tuj; d.sellers[0].sellerTaxNumber = "11111111"; },
          kHead + " InvoiceAmount PaymentAmount TaxesPerSeller SellerTaxNumber " + kVat + " OperatorTaxNumber ProtectedID",
          true, "tuj" },
        { "kind 7", [] (auto& d) { d.sellerKind = 7; d.sellers[0].sellerTaxNumber = "11111111"; }, plain, true, "" },
        { "numbering structure 3", [] (auto& d) { d.numberingStructure = 3; }, plain, false, "svoj", "" },
        { "structure C", [] (auto& d) { d.numberingStructure = FursInvoiceData::C; }, plain, true, "svoj", "C" },
        { "foreign operator", [] (auto& d) { d.operatorTaxNumber = "NULL"; d.foreignOperator = true; },
          kHead + " InvoiceAmount PaymentAmount TaxesPerSeller " + kVat + " ForeignOperator ProtectedID", true, "svoj", "B", "1", "" },
        { "every optional amount",
          [] (auto& d) {
              d.customerVatNumber = "11111111";
              // Zero is an amount like any other, so "0.00" must still write its element; only
              // "NULL" stands for a missing value in this data.
              d.returnsAmount = "0.00";
              // A second rate gives a second VAT element in the same TaxesPerSeller, even with
              // zero amounts.
              d.sellers[0].vat[1] = { "9.50", "0.00", "0.00" };
              d.sellers[0].flatRate = { "8.00", "0.00", "0.00" };
              d.sellers[0].otherTaxesAmount = d.sellers[0].exemptVatTaxableAmount = "0.00";
              d.sellers[0].reverseVatTaxableAmount = d.sellers[0].nontaxableAmount = "0.00";
              d.sellers[0].specialTaxRulesAmount = "0.00";
              d.specialNotes = "O'Brien & Co";
          },
          kHead + " CustomerVATNumber InvoiceAmount ReturnsAmount PaymentAmount TaxesPerSeller " + kVat + " " + kVat
              + " FlatRateCompensation FlatRateRate FlatRateTaxableAmount FlatRateAmount OtherTaxesAmount ExemptVATTaxableAmount"
                " ReverseVATTaxableAmount NontaxableAmount SpecialTaxRulesAmount OperatorTaxNumber ProtectedID SpecialNotes",
          true, "svoj" },
        { "reference invoice", [] (auto& d) { d.referenceInvoiceId = 50; },
          plain + " ReferenceInvoice ReferenceInvoiceIdentifier BusinessPremiseID ElectronicDeviceID InvoiceNumber"
                  " ReferenceInvoiceIssueDateTime",
          true, "svoj" },
        { "sales-book reference", [] (auto& d) { d.referenceSalesBookId = 7; },
          plain + " ReferenceSalesBook ReferenceSalesBookIdentifier InvoiceNumber SetNumber SerialNumber ReferenceSalesBookIssueDate",
          true, "svoj" },
        { "premise row 4", [] (auto& d) { d.premiseId = 4; }, plain, true, "svoj", "B", "0", "87654321", false, "4" },
    };
    // The reference case names invoice row 50, whose issue time is read from this stored message;
    // without it that case would be refused while building.
    fiscal.storeMessageOfInvoice15();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto d = vtest::InvoiceFixture::data();
        c.change (d);
        Invoice invoice (d, &fiscal.query);
        // The constructor has already written this file, so the order can be checked before
        // anything is sent.
        const auto file = fiscal.filled (invoice.getMessageId());
        EXPECT_EQ (vtest::invoiceSequence (file), c.sequence);
        const int row = invoice.getInvoiceRowId();
        EXPECT_EQ (fiscal.invoiceRow (row, "invt"), c.invt);
        EXPECT_EQ (fiscal.invoiceRow (row, "numbstruct"), c.numbstruct);
        EXPECT_EQ (fiscal.invoiceRow (row, "ForeignOperator"), c.foreign);
        EXPECT_EQ (fiscal.invoiceRow (row, "SubsequentSubmit"), "0");
        EXPECT_EQ (fiscal.invoiceRow (row, "OperatorTaxNumber"), c.operatorTax);
        // Row 4 has the same label P1 as row 1, and the invoice must record the row it was given,
        // not the first with that label.
        EXPECT_EQ (fiscal.invoiceRow (row, "bpremid"), c.bpremid);
        EXPECT_EQ (fiscal.invoiceRow (row, "mesid"), juce::String (invoice.getMesid()));
        EXPECT_NE (fiscal.invoiceRow (row, "seller"), "");
        // A second seller row is linked only when both sellers report; otherwise the column stays
        // empty.
        EXPECT_EQ (fiscal.invoiceRow (row, "seller2").isNotEmpty(), c.secondSeller);
        EXPECT_EQ (fiscal.invoiceRow (row, "fuID"), invoice.getFuID());
        // The note a message has from its building until its exchange succeeds, when it becomes
        // "OK".
        EXPECT_EQ (fiscal.journal (invoice.getMesid(), "opomba"), "NI ok");
        EXPECT_EQ (fiscal.journal (invoice.getMesid(), "tip2"), "2");
        // Signing belongs to building as well: the signed file is there before sendMessage is
        // called.
        EXPECT_TRUE (fiscal.signedFile (invoice.getMessageId()).existsAsFile());
        if (! c.sent)
            continue;
        // The service keeps the exchanges of the whole loop, so the count is taken anew for each
        // case.
        const auto before = service.exchanges().size();
        EXPECT_NO_THROW (invoice.sendMessage());
        const auto seen = service.exchanges();
        // Exactly one more exchange, so the last one read below is this case's own and not an
        // earlier one.
        ASSERT_EQ (seen.size(), before + 1);
        // The hand-written orders above are checked a second time here, by the schema itself.
        EXPECT_TRUE (seen.back().verdict.schemaValid) << seen.back().verdict.schemaErrors;
        EXPECT_TRUE (seen.back().verdict.zoiMatches);
        // The EOR from the reply has to reach both the object and the stored row.
        EXPECT_EQ (fiscal.invoiceRow (row, "EOR"), invoice.getEOR());
    }
}

TEST_F (InvoiceRequest, ReferencesCarryTheirDatesInTheSchemasForms)
{
    fiscal.storeMessageOfInvoice15();
    auto d = vtest::InvoiceFixture::data();
    d.referenceInvoiceId = 50;
    Invoice referring (d, &fiscal.query);
    const auto file = fiscal.filled (referring.getMessageId());
    // The original's issue time as its own message carried it, not the moment it was made.
    EXPECT_EQ (vtest::elementText (file, "fu:ReferenceInvoiceIssueDateTime"), "2017-03-01T10:15:00");
    // The element's text is that of its children run together: premise P1, device B1 and number
    // 15.
    EXPECT_EQ (vtest::elementText (file, "fu:ReferenceInvoiceIdentifier"), "P1B115");
    // The column shares the element's name but keeps the referenced row's id, 50, not the printed
    // identifier.
    EXPECT_EQ (fiscal.invoiceRow (referring.getInvoiceRowId(), "ReferenceInvoiceIdentifier"), "50");

    // An original of an older version, whose QR digits do not carry the time, and whose message
    // cannot be read, is named by no time at all, and the refusal says why.
    fiscal.filled ("invoice-15").deleteFile();
    EXPECT_EQ (vtest::buildFailure (d, &fiscal.query), kNoReferenceTime);

    // The invoice reference has to be cleared first, since data naming both kinds of reference is
    // refused.
    d.referenceInvoiceId = 0;
    d.referenceSalesBookId = 7;
    Invoice salesBook (d, &fiscal.query);
    const auto sbFile = fiscal.filled (salesBook.getMessageId());
    // A sales-book reference carries the date alone, where an invoice reference carries date and
    // time.
    EXPECT_EQ (vtest::elementText (sbFile, "fu:ReferenceSalesBookIssueDate"), "2017-03-01");
    EXPECT_EQ (vtest::elementText (sbFile, "fu:ReferenceSalesBookIdentifier"), "1501500000000001");
    EXPECT_EQ (vtest::elementText (sbFile, "fu:ReferenceSBIdentifier"), "<none>");
    EXPECT_EQ (fiscal.invoiceRow (salesBook.getInvoiceRowId(), "ReferenceSBIdentifier"), "7");
}

// The apostrophe would end an SQL text and the ampersand is special in XML, so one note tries both
// kinds of escaping. It must read back unchanged from the row and from the file, and the message
// must still be accepted.
TEST_F (InvoiceRequest, TextsWithQuotesAreStoredWhole)
{
    auto d = vtest::InvoiceFixture::data();
    d.specialNotes = "O'Brien & Co";
    Invoice invoice (d, &fiscal.query);
    EXPECT_EQ (fiscal.invoiceRow (invoice.getInvoiceRowId(), "opombe"), "O'Brien & Co");
    EXPECT_EQ (vtest::elementText (fiscal.filled (invoice.getMessageId()), "fu:SpecialNotes"), "O'Brien & Co");
    EXPECT_NO_THROW (invoice.sendMessage());
    EXPECT_EQ (fiscal.journal (invoice.getMesid(), "opomba"), "OK");
}

TEST_F (InvoiceRequest, AnEmptyDeviceIdIsSentEmptyAndJoinsTheIdentifier)
{
    auto d = vtest::InvoiceFixture::data();
    // Empty is not the same as "NULL": the latter means no device was given and is refused as
    // missing.
    d.electronicDeviceId = "";
    Invoice invoice (d, &fiscal.query);
    // The identifier is premise, device and number joined by hyphens, so an empty device leaves
    // its two hyphens side by side.
    EXPECT_EQ (invoice.getFuID(), "P1--15");
    EXPECT_EQ (fiscal.invoiceRow (invoice.getInvoiceRowId(), "fuID"), "P1--15");
    const auto file = fiscal.filled (invoice.getMessageId());
    EXPECT_EQ (vtest::elementText (file, "fu:ElectronicDeviceID"), "");
    // Both spellings are the same XML, so the test does not depend on which one the writer
    // chooses.
    EXPECT_TRUE (file.loadFileAsString().contains ("<fu:ElectronicDeviceID></fu:ElectronicDeviceID>")
                 || file.loadFileAsString().contains ("<fu:ElectronicDeviceID/>"));
}

// A document is reported under the premise and register it was numbered in: data that names a
// premise of another label, or another device than the document's register, is refused before the
// first write; a newer version of the document's premise is the same premise.
TEST_F (InvoiceRequest, AnIdentifierOtherThanTheDocumentsOwnIsRefusedBeforeTheFirstWrite)
{
    // Row 4 has another label than the document's premise, while row 5 is the same P1 under a new
    // id. What is compared is the label, not the row id.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fubprem(id,oznakapp,status) VALUES(4,'PX',1),(5,'P1',1)"));
    // Both registers stand in the same premise, so the B2 case can fail only because of the
    // device.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO blagajna(id,oznaka,prostor,active) VALUES(1,'B1',1,1),(2,'B2',1,1)"));
    // Number 18, premise row 1 and register 1 make this document's own identifier P1-B1-18.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,blagajna,status) VALUES(7,0,2017,18,1,1,20)"));
    struct Case { const char* name; std::function<void (FursInvoiceData&)> change; juce::String refusal; };
    const Case cases[] = {
        { "a premise of another label", [] (auto& d) { d.premiseId = 4; }, "BusinessPremiseID is not the one the invoice was numbered in!" },
        { "another register's device", [] (auto& d) { d.electronicDeviceId = "B2"; },
          "ElectronicDeviceID is not the one the invoice was numbered on!" },
        { "no device, where the document has a register", [] (auto& d) { d.electronicDeviceId = ""; },
          "ElectronicDeviceID is not the one the invoice was numbered on!" },
    };
    const auto tables = juce::StringArray ({ "fumessage", "fuseller", "fuinvoice" });
    // One dump serves the whole loop: a row left by any case would still be there at the
    // comparison after it.
    const auto before = vtest::dumpTables (fiscal.database.file(), tables);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto d = vtest::InvoiceFixture::data();
        d.racunId = 7;
        c.change (d);
        EXPECT_EQ (vtest::buildFailure (d, &fiscal.query), c.refusal);
    }
    EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);

    auto d = vtest::InvoiceFixture::data();
    d.racunId = 7;
    // Another id than the document's premise row 1 but the same label, so this one is built.
    d.premiseId = 5;
    Invoice invoice (d, &fiscal.query);
    EXPECT_EQ (invoice.getFuID(), "P1-B1-18");
    // The row records the premise version the data named, 5, although the document itself was
    // numbered under row 1.
    EXPECT_EQ (fiscal.invoiceRow (invoice.getInvoiceRowId(), "bpremid"), "5");
}

TEST_F (InvoiceRequest, EveryRefusalComesBeforeTheFirstWrite)
{
    // Named strings, because the cases keep only raw pointers to their text; these must live as
    // long as the case table does.
    const juce::String insertOperator = "Insert the Slovenian Tax Number of the operator or mark that the operator does not have a Slovenian Tax Number.";
    const juce::String chooseOperator = "Choose either the Slovenian Tax Number of the operator or mark that the operator does not have a Slovenian Tax Number.";
    struct Case { const char* text; std::function<void (FursInvoiceData&)> change; };
    // Each case spoils one thing in data that would otherwise build. The tax number 1234567 is a
    // digit short and 1234567A has eight characters but a letter, so both fail on form, while
    // 87654321 is well formed and fails against the certificate's 12345678. A text with "*" joins
    // the message and its reasons, and the whole of it is compared, so their order counts too.
    const Case cases[] = {
        { "Wrong Tax Number!", [] (auto& d) { d.taxNumber = "1234567"; } },
        { "Wrong Tax Number!", [] (auto& d) { d.taxNumber = "1234567A"; } },
        { "Wrong CertTax Number!*furs_reason_other_taxpayer*87654321*furs_reason_certificate_taxpayer*12345678*furs_reason_choose_certificate",
          [] (auto& d) { d.taxNumber = "87654321"; } },
        { "Missing Issue Date and Time.", [] (auto& d) { d.issueTime = 0; } },
        { "Missing NumberingStructure!", [] (auto& d) { d.numberingStructure = FursInvoiceData::NO; } },
        { "Cannot retrieve BP data from database!", [] (auto& d) { d.premiseId = 99; } },
        { "Missing BusinessPremiseID!", [] (auto& d) { d.premiseId = 3; } },
        { "BP not registered!", [] (auto& d) { d.premiseId = 2; } },
        { "Missing ElectronicDeviceID!", [] (auto& d) { d.electronicDeviceId = "NULL"; } },
        { "Cannot retrieve invnum from database!", [] (auto& d) { d.racunId = 2; } },
        { "Missing Invoice Amount!", [] (auto& d) { d.invoiceAmount = "NULL"; } },
        { "Missing Payment Amount!", [] (auto& d) { d.paymentAmount = "NULL"; } },
        { "Wrong Seller Tax Number!", [] (auto& d) { d.sellerKind = FursInvoiceData::tuj; d.sellers[0].sellerTaxNumber = "123"; } },
        { "Wrong Seller Tax Number!", [] (auto& d) { d.sellerKind = FursInvoiceData::oba; d.sellers[1].sellerTaxNumber = "NULL"; } },
        { "Enter Taxable Amount!", [] (auto& d) { d.sellers[0].vat[1] = { "9.50", "NULL", "0.00" }; } },
        { "Enter Tax Amount!", [] (auto& d) { d.sellers[0].vat[0].taxAmount = "NULL"; } },
        { "Enter Flatrate Taxable Amount!", [] (auto& d) { d.sellers[0].flatRate = { "8.00", "NULL", "0.00" }; } },
        { "Enter Flatrate Amount!", [] (auto& d) { d.sellers[0].flatRate = { "8.00", "0.00", "NULL" }; } },
        { insertOperator.toRawUTF8(), [] (auto& d) { d.operatorTaxNumber = "NULL"; } },
        { chooseOperator.toRawUTF8(), [] (auto& d) { d.foreignOperator = true; } },
        { "Choose: electronic device reference invoice or salesbook reference invoice!",
          [] (auto& d) { d.referenceInvoiceId = 50; d.referenceSalesBookId = 7; } },
        { "Cannot retrieve reference invoice data from database!", [] (auto& d) { d.referenceInvoiceId = 99; } },
        { "Missing BusinessPremiseID in reference invoice!", [] (auto& d) { d.referenceInvoiceId = 51; } },
        { "Missing ElectronicDeviceID in reference invoice!", [] (auto& d) { d.referenceInvoiceId = 52; } },
        { "Wrong InvoiceNumber in reference invoice!", [] (auto& d) { d.referenceInvoiceId = 53; } },
        { kNoReferenceTime.toRawUTF8(), [] (auto& d) { d.referenceInvoiceId = 54; } },
        { "Cannot retreive reference salesbook invoice data from database.", [] (auto& d) { d.referenceSalesBookId = 99; } },
        { "Wrong InvoiceNumber in reference Salesbook!", [] (auto& d) { d.referenceSalesBookId = 8; } },
        { "Wrong SetNumber in reference Salesbook!", [] (auto& d) { d.referenceSalesBookId = 9; } },
        { "Wrong SerialNumber in reference Salesbook!", [] (auto& d) { d.referenceSalesBookId = 10; } },
        // A seller entry with nothing in it has no column to store: its insert fails and takes the rest back.
        { "Cannot write taxes info to database!", [] (auto& d) { d.sellers[0].vat[0] = { "NULL", "NULL", "NULL" }; } },
    };
    const auto tables = juce::StringArray ({ "fumessage", "fuseller", "fuinvoice" });
    const auto before = vtest::dumpTables (fiscal.database.file(), tables);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto d = vtest::InvoiceFixture::data();
        c.change (d);
        // The helper returns the thrown text, or an empty one when the invoice was built, so a
        // case that wrongly succeeds fails here as well.
        EXPECT_EQ (vtest::buildFailure (d, &fiscal.query), juce::String (c.text));
    }
    // The last case does get as far as writing, so this also shows that its rows were taken back,
    // not only that the other refusals came early.
    EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);

    // A message file that cannot be written takes its rows back with it. (A folder that cannot be
    // made stops the message before any row; a relative one is left to the file's own write.)
    fiscal.settings().setValue ("xml_filled_dir", "filled");
    EXPECT_EQ (vtest::buildFailure (vtest::InvoiceFixture::data(), &fiscal.query), "Error writing filled file!");
    EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);

    // A full disk is named as such, and leaves no message file, not even an empty one.
    const auto folder = fiscal.work.file ("filled");
    // An absolute path again, so that the full disk is the only thing in the way.
    fiscal.settings().setValue ("xml_filled_dir", folder.getFullPathName());
    // The disk behind the message folder is filled, so the write fails for want of space and not
    // for a wrong path.
    vtest::FullDisk full (folder);
    juce::String thrown;
    juce::StringArray left;
    // The folder is listed inside the block, while the disk is still full, and the results are
    // carried out to be compared afterwards.
    VTEST_ON_FULL_DISK (full, [&] {
        thrown = vtest::buildFailure (vtest::InvoiceFixture::data(), &fiscal.query);
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            left.add (f.getFileName());
    });
    // The general refusal comes first and the cause after the "*", so a full disk can be told from
    // the plain write error above.
    EXPECT_EQ (thrown, juce::String ("Error writing filled file!*") + FileReplace::kDiskFull);
    // Only the filler is left in the folder; a message file of any length, even zero, would add a
    // name to this list.
    EXPECT_EQ (left, juce::StringArray ({ ".filler" }));
    EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);
}

TEST_F (InvoiceRequest, AFailedWriteInsideTheIssuingTransactionLeavesEveryTableAsBefore)
{
    // The writes in the order they are made: the message row, the first seller, the second seller,
    // the invoice. Both seller writes give the same text, so it stands twice and texts[n - 1]
    // matches write n.
    const juce::String texts[] = { "Cannot write message to databse!", "Cannot write taxes info to database!",
                                   "Cannot write taxes info to database!", "Cannot write Invoice to database!" };
    auto d = vtest::InvoiceFixture::data();
    // Two sellers make two fuseller inserts, so a failure is also tried when one seller row is
    // already written.
    d.sellerKind = FursInvoiceData::oba;
    d.sellers[1].sellerTaxNumber = "11111111";
    d.sellers[1].vat[0] = { "9.50", "10.00", "0.95" };
    // racun is compared too, because the surrounding transaction changes its status before the
    // message is built.
    const auto tables = juce::StringArray ({ "fumessage", "fuseller", "fuinvoice", "racun" });
    const auto before = vtest::dumpTables (fiscal.database.file(), tables);
    // racun is not among the watched tables, so the status update is not counted and write 1 is
    // the message row.
    vtest::FaultInjection faults (fiscal.database.file(), { "fumessage", "fuseller", "fuinvoice" });
    for (int n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE (n);
        // Each call starts the count again; otherwise the writes of earlier rounds would shift
        // which one fails.
        faults.failWrite (n);
        juce::String thrown;
        {
            // The issuing road: the numbered document and its message, together or not at all.
            DbTransaction issuing;
            // A change made before the failure, which must be undone along with the message's
            // rows.
            fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1");
            thrown = vtest::buildFailure (d, &fiscal.query);
            // A refused message leaves the transaction uncommitted, and the end of this block
            // undoes it. The block has to close before the tables are dumped below.
            if (thrown.isEmpty())
                issuing.commit();
        }
        EXPECT_EQ (thrown, texts[n - 1]);
        // Compared in every round, so a leftover is reported under the write whose failure caused
        // it.
        EXPECT_EQ (vtest::dumpTables (fiscal.database.file(), tables), before);
    }
    // One write more than the message makes: none fails, and the four were counted.
    faults.failWrite (5);
    {
        DbTransaction issuing;
        fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1");
        // An empty text means the invoice was built, with all four writes done inside the open
        // transaction.
        EXPECT_EQ (vtest::buildFailure (d, &fiscal.query), "");
        EXPECT_TRUE (issuing.commit());
    }
    // Should building ever make another write, this count changes, and the loop above needs a
    // further round and text to cover it.
    EXPECT_EQ (faults.writesSeen(), 4);
    // After the commit the status and the message's rows are all there: status 41, one journal row
    // and two sellers.
    EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=1"), "41");
    EXPECT_EQ (fiscal.journalRows(), 1);
    EXPECT_EQ (fiscal.count ("fuseller"), 2);
}
