// The subsequent submission of an invoice still waiting for verification: the earlier request,
// whole, under its own taxpayer, with a new message id and time, sent by the one workstation
// that claimed the invoice.
#include "fiscal/Invoice.h"

#include "core/Amount.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "fiscal/InvoiceClaim.h"
#include "fiscal/InvoiceRequestCheck.h"
#include "fiscal/InvoiceRows.h"
#include "fiscal/SentIssueTime.h"
#include "fiscal/XmlNodes.h"
#include "platform/HeldFolder.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>


namespace
{
const char* const kResend = "Invoice::Invoice";
const char* const kNoRequest = "error getting xml from file: no request element";
const char* const kResendInsideTransaction = "Error: A message to Furs server cannot be sent inside a database transaction!";
const char* const kSavingFailed = "Saving filled file failed!";
const char* const kKeptReply = "Invoice_base::storeKeptReply";
// The journal text of a message whose exchange ended well: its EOR is stored.
const char* const kNoteStored = "OK";
// The service answered a message, its reply could not be kept, and what it said was not stored.
const char* const kAnsweredNotKept = "Error: The invoice may be verified already!";
const char* const kReasonAnsweredNotKept = "furs_reason_answered_not_kept";
const char* const kReasonAnsweredNotKeptTodo = "furs_reason_answered_not_kept_todo";
const char* const kCopiedColumns = "taxnumber,numbstruct,bpremid,edid,racunid,skupniznesek,povracila,placilo,invt,seller,seller2,"
                                   "OperatorTaxNumber,ForeignOperator,SubsequentSubmit,ReferenceInvoiceIdentifier,"
                                   "ReferenceSBIdentifier,opombe,mesid,EOR,ZOI,fuID,QR";

// Why the earlier request is not sent again (translation keys).
const char* const kReasonDamaged = "furs_reason_request_damaged";
const char* const kReasonDamagedTodo = "furs_reason_request_damaged_todo";
const char* const kReasonNotRebuilt = "furs_reason_not_rebuilt";
const char* const kReasonNoIssueTime = "furs_reason_no_issue_time";
const char* const kReasonZoiDiffers = "furs_reason_zoi_differs";
const char* const kReasonSendFrom = "furs_reason_send_from";
const char* const kReasonSendFromEnd = "furs_reason_send_from_end";
const char* const kReasonSendFromIssuing = "furs_reason_send_from_issuing";
const char* const kReasonDiffers = "furs_reason_request_differs";
const char* const kReasonDiffersTodo = "furs_reason_request_differs_todo";
const char* const kReasonNoRows = "furs_reason_request_no_rows";
// A reply kept from the invoice's last exchange that is there but may not be read.
const char* const kKeptReplyUnreadable = "Error: The reply kept from the last exchange cannot be read!";
const char* const kReasonKeptReplyUnreadable = "furs_reason_kept_reply_unreadable";
const char* const kReasonKeptReplyTodo = "furs_reason_kept_reply_todo";

void setText (juce::XmlElement& element, const juce::String& text)
{
    element.deleteAllTextElements();
    element.addTextElement (text);
}

/** The request kept with the journal row of message `messageId`; empty for none. */
juce::String keptRequest (SQLtoXml& db, const juce::String& messageId)
{
    const auto rows = db.sqlFetch ("SELECT request FROM fumessage WHERE uuid=? AND request IS NOT NULL ORDER BY id DESC LIMIT 1",
                                   { messageId });
    const auto* row = invoicerows::firstRow (rows);
    return row != nullptr ? row->getStringAttribute ("request") : juce::String();
}

/** This workstation's file of message `messageId` (journaled before rows kept their request);
    empty when it has none. */
juce::String requestFile (const juce::String& filledDir, const juce::String& messageId)
{
    if (messageId.isEmpty() || messageId.containsAnyOf ("/\\") || ! juce::File::isAbsolutePath (filledDir))
        return {};
    const auto file = juce::File (filledDir).getChildFile (messageId + ".xml");
    if (! file.existsAsFile())
        return {};
    // A file larger than any message is not read whole only to be refused.
    if (file.getSize() > vindoro::fiscal::kMaxKeptMessageBytes)
        throw myexceptions::FursException (withReason (kReasonDamaged, { vindoro::fiscal::kReasonTooLarge, kReasonDamagedTodo }));
    // Read as the kept reply is: from a folder nobody else may put it in, never waiting on a pipe.
    juce::String why;
    const auto bytes = HeldFolder::readFrom (file.getParentDirectory(), file.getFileName(),
                                             (size_t) vindoro::fiscal::kMaxKeptMessageBytes, &why);
    if (! bytes.has_value())
    {
        invoicerows::log (__func__, "ERROR: sporocilo " + file.getFullPathName() + " ni prebrano: " + why);
        return {};
    }
    return bytes->toString();
}

/** The name of the workstation whose journal entry issued the invoice of row `row`; empty when
    the journal does not say. */
juce::String issuingWorkstation (SQLtoXml& db, int row)
{
    return db.sqlQueryStringNoLog ("SELECT IFNULL(h.hostname,'') FROM fuinvoice AS f INNER JOIN racun AS r ON r.id = f.racunid "
                                   "INNER JOIN glavna AS g ON g.id = r.glavna INNER JOIN host AS h ON h.id = g.host WHERE f.id="
                                   + juce::String (row))
        .trim();
}

/** The columns read as texts, a NULL as "NULL" (a NULL number would otherwise read as 0). */
juce::String columnsAsTexts (const juce::String& table, const juce::StringArray& columns)
{
    juce::StringArray selected;
    for (const auto& column : columns)
        selected.add ("IFNULL(CAST(" + table + "." + column + " AS TEXT),'NULL') AS " + column);
    return selected.joinIntoString (",");
}

/** A stored amount as the request writes it (two decimals, a point); "NULL" for none. */
juce::String amountText (const juce::XmlElement& row, const char* column)
{
    const auto amount = vindoro::Amount::fromColumnDigits (row.getStringAttribute (column));
    return amount.has_value() ? amount->toSql() : juce::String ("NULL");
}

/** A stored text as the fiscal data holds it; "NULL" for none. */
juce::String textOrNull (const juce::XmlElement& row, const char* column)
{
    return row.getStringAttribute (column, "NULL");
}

/** Seconds since 1970 of a local "%Y-%m-%dT%H:%M:%S" that reads back as itself; 0 otherwise. */
juce::int64 localSeconds (const juce::String& text)
{
    std::tm t {};
    if (text.length() != 19 || std::sscanf (text.toRawUTF8(), "%4d-%2d-%2dT%2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                                            &t.tm_min, &t.tm_sec) != 6)
        return 0;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    const auto seconds = (juce::int64) std::mktime (&t);
    return seconds > 0 && Furs::formatFursTime (seconds) == text ? seconds : 0;
}

juce::String sellerColumns()
{
    return columnsAsTexts ("fuseller", { "taxnumber", "vattaxrateh", "vattaxableamounth", "vattaxamounth", "vattaxratel",
                                         "vattaxableamountl", "vattaxamountl", "flatraterate", "flatratetaxableamount", "flatrateamount",
                                         "OtherTaxesAmount", "ExemptVATTaxableAmount", "ReverseVATTaxableAmount", "NontaxableAmount",
                                         "SpecialTaxRulesAmount" });
}

/** One seller's taxes as its fuseller row keeps them. */
FursSellerTaxes sellerTaxes (const juce::XmlElement& row)
{
    FursSellerTaxes seller;
    seller.sellerTaxNumber = textOrNull (row, "taxnumber");
    const char* suffix[] = { "h", "l" };
    for (int v = 0; v < 2; ++v)
        seller.vat[v] = { amountText (row, (juce::String ("vattaxrate") + suffix[v]).toRawUTF8()),
                          amountText (row, (juce::String ("vattaxableamount") + suffix[v]).toRawUTF8()),
                          amountText (row, (juce::String ("vattaxamount") + suffix[v]).toRawUTF8()) };
    seller.flatRate = { amountText (row, "flatraterate"), amountText (row, "flatratetaxableamount"), amountText (row, "flatrateamount") };
    seller.otherTaxesAmount = amountText (row, "OtherTaxesAmount");
    seller.exemptVatTaxableAmount = amountText (row, "ExemptVATTaxableAmount");
    seller.reverseVatTaxableAmount = amountText (row, "ReverseVATTaxableAmount");
    seller.nontaxableAmount = amountText (row, "NontaxableAmount");
    seller.specialTaxRulesAmount = amountText (row, "SpecialTaxRulesAmount");
    return seller;
}

/** What the request of a fuinvoice row was built from, as its rows keep it: the fiscal data
    but the issue time, the protective code, and the times of issue to try, in order (the one its
    QR digits carry, the invoice's own date). */
struct StoredRequestData
{
    bool found = false;
    FursInvoiceData data;
    juce::String zoi;
    std::vector<juce::int64> issueTimes;
};

StoredRequestData storedRequestData (SQLtoXml& db, int row)
{
    StoredRequestData stored;
    const auto tree = db.sqlFetch ("SELECT " + columnsAsTexts ("f", { "taxnumber", "numbstruct", "bpremid", "edid", "racunid", "skupniznesek",
                                                                     "povracila", "placilo", "invt", "seller", "seller2",
                                                                     "OperatorTaxNumber", "ForeignOperator", "ReferenceInvoiceIdentifier",
                                                                     "ReferenceSBIdentifier", "opombe", "ZOI", "QR" })
                                   + ", IFNULL(r.datum,'') AS issued FROM fuinvoice AS f LEFT JOIN racun AS r ON r.id = f.racunid WHERE f.id="
                                   + juce::String (row));
    const auto* invoice = invoicerows::firstRow (tree);
    if (invoice == nullptr)
        return stored;
    stored.found = true;
    auto& d = stored.data;
    d.reset();
    d.taxNumber = invoice->getStringAttribute ("taxnumber");
    const auto structure = invoice->getStringAttribute ("numbstruct");
    d.numberingStructure = structure == "C" ? FursInvoiceData::C : structure == "B" ? FursInvoiceData::B : FursInvoiceData::NO + 1;
    d.electronicDeviceId = textOrNull (*invoice, "edid");
    d.invoiceAmount = amountText (*invoice, "skupniznesek");
    d.returnsAmount = amountText (*invoice, "povracila");
    d.paymentAmount = amountText (*invoice, "placilo");
    const juce::StringArray arrangements { "svoj", "tuj", "oba", "noben" };
    const int kind = arrangements.indexOf (invoice->getStringAttribute ("invt"));
    d.sellerKind = kind >= 0 ? kind : (int) arrangements.size();
    for (auto [column, j] : { std::pair { "seller", 0 }, std::pair { "seller2", 1 } })
        if (const auto sellerTree = db.sqlFetch ("SELECT " + sellerColumns() + " FROM fuseller WHERE id="
                                                 + juce::String (invoice->getIntAttribute (column)));
            const auto* seller = invoicerows::firstRow (sellerTree))
            d.sellers[j] = sellerTaxes (*seller);
    d.operatorTaxNumber = textOrNull (*invoice, "OperatorTaxNumber");
    d.foreignOperator = invoice->getStringAttribute ("ForeignOperator") == "1";
    d.subsequentSubmit = true;
    d.specialNotes = textOrNull (*invoice, "opombe");
    d.racunId = invoice->getIntAttribute ("racunid");
    d.premiseId = invoice->getIntAttribute ("bpremid");
    d.referenceInvoiceId = invoice->getIntAttribute ("ReferenceInvoiceIdentifier");
    d.referenceSalesBookId = invoice->getIntAttribute ("ReferenceSBIdentifier");
    stored.zoi = invoice->getStringAttribute ("ZOI").trim();
    if (stored.zoi == "NULL")
        stored.zoi.clear();
    for (const auto& text : { vindoro::fiscal::issueTimeInQRDigits (invoice->getStringAttribute ("QR").trim()),
                              Furs::toFursDateTime (invoice->getStringAttribute ("issued").trim()) })
        if (const auto seconds = localSeconds (text); seconds > 0
                                                      && std::find (stored.issueTimes.begin(), stored.issueTimes.end(), seconds)
                                                             == stored.issueTimes.end())
            stored.issueTimes.push_back (seconds);
    return stored;
}
} // namespace

Invoice::Invoice (const juce::String& earlierMessageId, const juce::String& invoiceId, SQLtoXml* queryObject,
                  const juce::String& abandonedClaim)
    : Invoice_base (queryObject)
{
    invoicerows::log (kResend, "subsequent submission of " + earlierMessageId);
    // The claim must be committed before anything is signed or sent.
    if (DbConnection::transactionDepth() > 0)
        invoicerows::refuse (kResendInsideTransaction);
    soapAction = "SOAPAction: /invoices";
    messageId = newMessageId();
    const int row = (int) invoiceId.trim().getLargeIntValue();

    // Decide, then write: everything that can refuse runs before the claim, which would only
    // journal a message that cannot go.
    if (const auto why = whyNotSendable())
        throw myexceptions::FursException (unsendableText (*why));
    auto envelope = juce::parseXML (requestToSendAgain (earlierMessageId, row));
    if (envelope == nullptr)
        throw myexceptions::FursException (kNoRequest);
    markSubsequent (*envelope);
    // The protective code is the earlier message's; this message computes none of its own.
    zoi = {};
    qr = {};
    fuID = {};
    claimAndRecord (*envelope, row, abandonedClaim);

    // The claim is committed: a failure from here journals its reason, which ends the claim.
    if (const auto why = writeMessageFile (*envelope))
    {
        journal (opombaUpdate (kSavingFailed));
        invoicerows::refuse (withReason ("Error writing filled file!", *why));
    }
    Furs::signMessage();
    invoicerows::log (kResend, "data set");
}

juce::String Invoice::requestToSendAgain (const juce::String& earlierMessageId, int row)
{
    // The request as its journal row keeps it, which every workstation of the database shares;
    // a message journaled before rows kept it, from this workstation's file of it.
    auto text = keptRequest (*db, earlierMessageId);
    if (text.isEmpty())
    {
        invoicerows::log (kResend, "sporocilo " + earlierMessageId + " nima shranjenega zahtevka, berem datoteko v " + filledDir);
        text = requestFile (filledDir, earlierMessageId);
    }
    if (text.isEmpty())
        return rebuiltRequest (row);

    // Kept where anyone who reaches the database or the folder can change it: signed only whole.
    auto why = vindoro::fiscal::whyRequestNotWhole (text);
    if (why.isEmpty())
    {
        checkAgainstStoredRows (text, row);
        return text;
    }
    invoicerows::log (kResend, "ERROR: zahtevek sporocila " + earlierMessageId + " ni cel: " + why.joinIntoString (" "));
    if (why[0] == vindoro::fiscal::kReasonNoSchema)
        throw myexceptions::FursException (withReason (why[0], { why[1] }));
    why.add (kReasonDamagedTodo);
    throw myexceptions::FursException (withReason (kReasonDamaged, why));
}

namespace
{
/** The invoice part of a request: fu:Invoice inside the body's first element; null for none. */
const juce::XmlElement* invoicePart (const juce::XmlElement& envelope)
{
    const auto* body = envelope.getChildByName ("soapenv:Body");
    const auto* request = body != nullptr ? body->getFirstChildElement() : nullptr;
    return request != nullptr ? request->getChildByName ("fu:Invoice") : nullptr;
}

/** The name of an element of the invoice under the prefix the program writes: the schema check has
    bound every element of the invoice to the service's namespace, whatever prefix names it there. */
juce::String serviceName (const juce::XmlElement& element)
{
    return "fu:" + element.getTagNameWithoutNamespace();
}

/** The child of `parent` named `name` ("fu:" and its own name), under any prefix. */
const juce::XmlElement* serviceChild (const juce::XmlElement& parent, const juce::String& name)
{
    for (const auto* child : parent.getChildIterator())
        if (! child->isTextElement() && serviceName (*child) == name)
            return child;
    return nullptr;
}

/** Every element below `part` in document order, as its name and, for a leaf, its text. The mark
    of a subsequent submission is left out: every message but the first carries it. */
void leaves (const juce::XmlElement& part, std::vector<std::pair<juce::String, juce::String>>& into)
{
    for (const auto* child : part.getChildIterator())
    {
        if (! child->isTextElement() && serviceName (*child) != "fu:SubsequentSubmit")
        {
            into.push_back ({ serviceName (*child), child->getFirstChildElement() == nullptr || child->getFirstChildElement()->isTextElement()
                                                       ? child->getAllSubText().trim()
                                                       : juce::String() });
            leaves (*child, into);
        }
    }
}
} // namespace

void Invoice::checkAgainstStoredRows (const juce::String& text, int row)
{
    const auto refuseField = [&] (const juce::String& field) {
        invoicerows::log (kResend, "ERROR: zahtevek vrstice " + juce::String (row) + " se ne ujema s shranjenimi podatki: " + field);
        throw myexceptions::FursException (withReason (kReasonDiffers, { field, kReasonDiffersTodo }));
    };
    const auto kept = juce::parseXML (text);
    const auto* keptInvoice = kept != nullptr ? invoicePart (*kept) : nullptr;
    if (keptInvoice == nullptr)
        throw myexceptions::FursException (kNoRequest);
    const auto stored = storedRequestData (*db, row);
    if (! stored.found || stored.zoi.isEmpty())
        throw myexceptions::FursException (withReason (kReasonDiffers, { kReasonNoRows, kReasonDiffersTodo }));

    // Signed under the taxpayer its rows name, whatever certificate is configured now.
    const auto* taxNumber = serviceChild (*keptInvoice, "fu:TaxNumber");
    if (taxNumber == nullptr || taxNumber->getAllSubText().trim() != stored.data.taxNumber.trim())
        refuseField ("fu:TaxNumber");
    // A certificate of another taxpayer is its own refusal, named as every message names it.
    if (const auto why = otherTaxpayerRefusal (stored.data.taxNumber); why.isNotEmpty())
        throw myexceptions::FursException (why);
    // The time of issue is one the rows keep: the one its QR digits carry, or the invoice's date.
    const auto* issued = serviceChild (*keptInvoice, "fu:IssueDateTime");
    const auto issueTime = issued != nullptr ? localSeconds (issued->getAllSubText().trim()) : 0;
    if (issueTime == 0 || std::find (stored.issueTimes.begin(), stored.issueTimes.end(), issueTime) == stored.issueTimes.end())
        refuseField ("fu:IssueDateTime");

    // Built again from the rows with that time: the protective code computes again from the
    // number, premise, device and amount, and every other element must be as the rows have it.
    auto data = stored.data;
    data.issueTime = issueTime;
    std::unique_ptr<juce::XmlElement> builtEnvelope;
    try
    {
        builtEnvelope = std::move (buildRequest (data).envelope);
    }
    catch (const myexceptions::myException& e)
    {
        // The rows themselves no longer make a request: what refused them is the reason.
        const auto why = myexceptions::myException::translateMessage (juce::String::fromUTF8 (e.what())).trim();
        invoicerows::log (kResend, "ERROR: vrstice " + juce::String (row) + " ne sestavijo zahtevka: " + why);
        throw myexceptions::FursException (withReason (kReasonDiffers, { why, kReasonDiffersTodo }));
    }
    const auto* builtInvoice = builtEnvelope != nullptr ? invoicePart (*builtEnvelope) : nullptr;
    std::vector<std::pair<juce::String, juce::String>> keptLeaves, builtLeaves;
    leaves (*keptInvoice, keptLeaves);
    if (builtInvoice != nullptr)
        leaves (*builtInvoice, builtLeaves);
    const auto inBuilt = [&builtLeaves] (const juce::String& name) {
        return std::any_of (builtLeaves.begin(), builtLeaves.end(), [&name] (const auto& leaf) { return leaf.first == name; });
    };
    for (size_t i = 0; i < std::max (keptLeaves.size(), builtLeaves.size()); ++i)
    {
        if (i < keptLeaves.size() && i < builtLeaves.size() && keptLeaves[i] == builtLeaves[i])
            continue;
        // An element the rows do not have is named; else the one the request lacks or changed.
        if (i < keptLeaves.size() && (i >= builtLeaves.size() || ! inBuilt (keptLeaves[i].first) || keptLeaves[i].first == builtLeaves[i].first))
            refuseField (keptLeaves[i].first);
        refuseField (builtLeaves[i].first);
    }
    // The code computed again is the one the rows keep, not only the one the request carries.
    if (zoi != stored.zoi)
        refuseField ("fu:ProtectedID");
}

juce::String Invoice::rebuiltRequest (int row)
{
    const auto stored = storedRequestData (*db, row);
    juce::StringArray why { kReasonNoIssueTime };
    if (stored.found && stored.zoi.isNotEmpty())
    {
        for (const auto issueTime : stored.issueTimes)
        {
            auto data = stored.data;
            data.issueTime = issueTime;
            try
            {
                const auto built = buildRequest (data);
                // The protective code signs the issue time, number, premise, device and amount: only
                // when it comes out as stored is the request the one that was sent.
                if (zoi != stored.zoi)
                {
                    why = { kReasonZoiDiffers };
                    continue;
                }
                const auto text = built.envelope->toString (messageFormat());
                why = vindoro::fiscal::whyRequestNotWhole (text);
                if (why.isEmpty())
                {
                    invoicerows::log (kResend, "zahtevek vrstice " + juce::String (row) + " je sestavljen znova iz shranjenih podatkov");
                    return text;
                }
            }
            catch (const myexceptions::myException& e)
            {
                why = juce::StringArray::fromTokens (juce::String::fromUTF8 (e.what()), "*", "");
            }
        }
    }
    invoicerows::log (kResend, "ERROR: zahtevka vrstice " + juce::String (row) + " ni mogoce sestaviti znova: " + why.joinIntoString (" "));
    // Its file is kept in the folder of the workstation that sent it first, where it was issued.
    const auto workstation = issuingWorkstation (*db, row);
    if (workstation.isEmpty())
        why.add (kReasonSendFromIssuing);
    else
        why.addArray ({ kReasonSendFrom, workstation, kReasonSendFromEnd });
    throw myexceptions::FursException (withReason (kReasonNotRebuilt, why));
}

void Invoice::markSubsequent (juce::XmlElement& envelope)
{
    auto* body = envelope.getChildByName ("soapenv:Body");
    auto* request = body != nullptr ? body->getFirstChildElement() : nullptr;
    auto* invoice = request != nullptr ? request->getChildByName ("fu:Invoice") : nullptr;
    auto* protectedId = invoice != nullptr ? invoice->getChildByName ("fu:ProtectedID") : nullptr;
    if (protectedId == nullptr)
        throw myexceptions::FursException (kNoRequest);

    auto* header = request->getChildByName ("fu:Header");
    auto* messageIdElement = header != nullptr ? header->getChildByName ("fu:MessageID") : nullptr;
    if (messageIdElement == nullptr)
        throw myexceptions::FursException ("Cannot set new message ID!");
    setText (*messageIdElement, messageId);
    auto* dateTime = header->getChildByName ("fu:DateTime");
    if (dateTime == nullptr)
        throw myexceptions::FursException ("Cannot set new DateTime!");
    setText (*dateTime, stampMessageTime());

    if (auto* subsequent = invoice->getChildByName ("fu:SubsequentSubmit"))
    {
        setText (*subsequent, "1");
    }
    else
    {
        auto* element = new juce::XmlElement ("fu:SubsequentSubmit");
        element->addTextElement ("1");
        int index = 0;
        for (auto* child = invoice->getFirstChildElement(); child != nullptr && child != protectedId; child = child->getNextElement())
            ++index;
        invoice->insertChildElement (element, index + 1);
    }

    // Signed by the taxpayer whose invoice it is, whatever certificate is configured now.
    // Read by the service's namespace, whatever prefix the stored request gives it.
    if (const auto why = otherTaxpayerRefusal (requestTaxNumber (envelope.toString (messageFormat()))); why.isNotEmpty())
        invoicerows::refuse (why);
}

void Invoice::claimAndRecord (const juce::XmlElement& envelope, int row, const juce::String& abandonedClaim)
{
    const auto copiedId = juce::String (row);
    DbTransaction transaction;
    if (! transaction.isActive())
        invoicerows::refuse ("Cannot write message to databse!");
    // Still waiting, its row still the newest, and no other workstation sending it: checked
    // against the stored rows under the write lock, and claimed with the rows written here.
    const int racunId = (int) db->sqlQueryInt ("SELECT IFNULL(racunid,0) FROM fuinvoice WHERE id=" + copiedId);
    const auto stored = vindoro::fiscal::readSending (*db, racunId);
    const bool abandoned = abandonedClaim.isNotEmpty() && stored.messageId == abandonedClaim;
    if (vindoro::fiscal::decideClaim (stored, abandoned) != vindoro::fiscal::ClaimVerdict::send || stored.newestRow != row)
    {
        invoicerows::log (kResend, "racun " + juce::String (racunId) + " vrstica " + copiedId + ": ze poslan ali se posilja drugje");
        throw vindoro::fiscal::ClaimTaken();
    }

    insertJournal (envelope.toString (messageFormat()));
    const auto before = db->sqlQueryInt ("SELECT id FROM fuinvoice ORDER BY id DESC LIMIT 1;");
    const juce::String columns (kCopiedColumns);
    auto copy = invoicerows::insertRow (*db, "INSERT INTO fuinvoice(" + columns + ") SELECT " + columns + " FROM fuinvoice WHERE id =" + copiedId,
                           "fuinvoice");
    if (copy < 0)
        invoicerows::refuse ("Cannot duplicate fuinvoice!");
    // A row id that names no row copies nothing: the newest row is then still the one before.
    if (copy == before)
        copy = 0;
    if (copy == 0)
        invoicerows::refuse ("Cannot retrieve fuinvoice ID from database!");
    invoiceRowId = (int) copy;
    if (! db->sqlQueryNA ("UPDATE fuinvoice SET mesid=" + juce::String (mesid) + ", SubsequentSubmit = 1 WHERE id="
                          + juce::String (invoiceRowId) + ";"))
        invoicerows::refuse ("Cannot correct duplicated record of fuinvoice!");
    if (! transaction.commit())
        invoicerows::refuse ("Cannot write Invoice to database!");
}

namespace
{
/** Whether the kept reply's bytes answer message `messageId` with an EOR and no error: read as
    outside input (no network, no document type), found by namespace whatever its prefixes. */
bool answersWithEor (const juce::MemoryBlock& bytes, const juce::String& messageId)
{
    using fiscalxml::firstElementChild;
    using fiscalxml::isElement;
    using fiscalxml::textOf;
    struct DocDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
    if (bytes.isEmpty())
        return false;
    std::unique_ptr<xmlDoc, DocDeleter> document (xmlReadMemory (static_cast<const char*> (bytes.getData()), (int) bytes.getSize(),
                                                                 "kept-reply.xml", nullptr,
                                                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (document == nullptr || document->intSubset != nullptr || document->extSubset != nullptr)
        return false;
    auto* root = xmlDocGetRootElement (document.get());
    xmlNode* body = nullptr;
    for (auto* child = root != nullptr ? root->children : nullptr; child != nullptr && body == nullptr; child = child->next)
        if (isElement (child, "Body", Furs::kSoapNamespace))
            body = child;
    auto* response = firstElementChild (body);
    if (! isElement (response, "InvoiceResponse", Furs::kFursNamespace))
        return false;
    juce::String answered, eor;
    bool refused = false;
    for (auto* child = response->children; child != nullptr; child = child->next)
    {
        if (isElement (child, "Header", Furs::kFursNamespace))
            for (auto* part = child->children; part != nullptr; part = part->next)
                if (isElement (part, "MessageID", Furs::kFursNamespace))
                    answered = textOf (part).trim();
        if (isElement (child, "UniqueInvoiceID", Furs::kFursNamespace))
            eor = textOf (child).trim();
        refused = refused || isElement (child, "Error", Furs::kFursNamespace);
    }
    return ! refused && eor.isNotEmpty() && answered == messageId;
}

/** The message of fuinvoice row `row` as its journal keeps it: id, uuid, note; and the row's EOR. */
std::unique_ptr<juce::XmlElement> keptMessage (SQLtoXml& db, int row)
{
    return db.sqlFetch ("SELECT m.id AS mesid, IFNULL(m.uuid,'') AS uuid, IFNULL(m.opomba,'') AS note, "
                        "IFNULL(f.EOR,'') AS eor FROM fuinvoice AS f INNER JOIN fumessage AS m "
                        "ON m.id = f.mesid WHERE f.id=?",
                        { row });
}

/** Whether a journal note says the service answered its message but the reply was not kept. */
bool answeredNotKept (const juce::String& note) { return note.startsWith (juce::String (Furs::kNoteAnsweredNotKept).trim()); }

[[noreturn]] void refuseAnsweredNotKept (const juce::String& uuid)
{
    invoicerows::log (kKeptReply, "ERROR: sporocilo " + uuid + " je dobilo odgovor, ki ni shranjen: racun ni poslan znova");
    throw myexceptions::FursException (withReason (kAnsweredNotKept, { kReasonAnsweredNotKept, uuid, kReasonAnsweredNotKeptTodo }));
}
} // namespace

void Invoice_base::refuseWhenAnsweredNotKept (SQLtoXml& db, int row)
{
    const auto tree = keptMessage (db, row);
    if (const auto* stored = invoicerows::firstRow (tree); stored != nullptr && stored->getStringAttribute ("eor").trim().isEmpty()
                                                           && answeredNotKept (stored->getStringAttribute ("note").trim()))
        refuseAnsweredNotKept (stored->getStringAttribute ("uuid").trim());
}

bool Invoice_base::storeKeptReply (int row, const std::function<bool()>& onVerified)
{
    const auto tree = db != nullptr ? keptMessage (*db, row) : nullptr;
    const auto* stored = invoicerows::firstRow (tree);
    if (stored == nullptr || stored->getStringAttribute ("eor").trim().isNotEmpty())
        return false;
    // Any exchange that did not end well may have been answered: a kept reply that proves itself
    // is its answer whatever went wrong after it came.
    const auto note = stored->getStringAttribute ("note").trim();
    const auto uuid = stored->getStringAttribute ("uuid").trim();
    if (note == kNoteStored || uuid.isEmpty() || uuid.containsAnyOf ("/\\") || ! juce::File::isAbsolutePath (replyDir))
        return false;
    const bool answered = answeredNotKept (note);
    // Read once, through the folders checked from the root: what is checked below, its signature
    // and its message id, is these bytes, and these bytes are what is stored.
    const auto kept = juce::File (replyDir).getChildFile (uuid + "_reply.xml");
    juce::String why;
    auto bytes = HeldFolder::readFrom (kept.getParentDirectory(), kept.getFileName(), (size_t) Furs::kMaxReplyBytes, &why);
    if (! bytes.has_value() && (kept.exists() || kept.isSymbolicLink()))
    {
        // The service may have verified the invoice already: sent again, it would be registered
        // twice. Nothing goes until the person has made the reply readable.
        invoicerows::log (kKeptReply, "ERROR: shranjeni odgovor " + kept.getFullPathName() + " ni prebran: " + why);
        throw myexceptions::FursException (withReason (kKeptReplyUnreadable, { kReasonKeptReplyUnreadable, kept.getFullPathName(), why,
                                                                               kReasonKeptReplyTodo }));
    }
    if (! bytes.has_value() || ! answersWithEor (*bytes, uuid))
    {
        if (answered)
            refuseAnsweredNotKept (uuid);
        return false;
    }

    if (DbConnection::transactionDepth() > 0)
        invoicerows::refuse (kResendInsideTransaction);
    messageId = uuid;
    replyFile = kept.getFullPathName();
    replyBytes.assign (static_cast<const char*> (bytes->getData()), bytes->getSize());
    invoiceRowId = row;
    // Until it proves itself, a file in the folder says nothing of the message: a signature that
    // fails journals nowhere, and the invoice is sent again as it would have been.
    mesid = 0;
    try
    {
        checkReturnSignature();
    }
    catch (const std::exception& e)
    {
        invoicerows::log (kKeptReply, "ERROR: shranjeni odgovor " + kept.getFullPathName() + " ni dokazan: " + juce::String::fromUTF8 (e.what()));
        if (answered)
            refuseAnsweredNotKept (uuid);
        return false;
    }
    replyVerified();
    mesid = stored->getIntAttribute ("mesid");
    invoicerows::log (kKeptReply, "shranjeni odgovor sporocila " + uuid + " daje EOR vrstici " + juce::String (row));
    storeVerifiedReply (onVerified);
    return true;
}
