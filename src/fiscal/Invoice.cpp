// The invoice request: its checks, its tree, its protective code, its rows and files, and the
// EOR of the reply. The subsequent submission is InvoiceResend.cpp.
#include "fiscal/Invoice.h"

#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "fiscal/BaseConverter.h"
#include "fiscal/InvoiceClaim.h"
#include "fiscal/InvoiceRows.h"
#include "fiscal/QRString.h"
#include "fiscal/SentIssueTime.h"
#include "fiscal/XmlNodes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include <ctime>
#include <memory>

using fiscalxml::firstElementChild;
using fiscalxml::isElement;
using fiscalxml::textOf;

namespace
{
// Turns one FursInvoiceData into a SOAP request, stores it as database rows and a message file,
// and later takes the EOR out of the reply. The Invoice constructor drives the first half:
// buildRequest checks the data and grows the XML tree, setting fuID, zoi and qr on the way, then
// one transaction covers the rows, the file and its signing. Ids pass forward: mesid and the
// seller ids go into the fuinvoice row, whose own id stays in invoiceRowId. checkReply belongs
// after the exchange, because setEOR reads replyBytes and updates the row that id names. Bad data
// ends in invoicerows::refuse, and the code after each such call relies on it not returning.
const char* const kConstruct = "Invoice::Invoice";
const char* const kSetEor = "Invoice_base::setEOR";
const char* const kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kNoEor = "Cannot find EOR code in reply from server!";
const char* const kEorNotWritten = "Cannot write EOR to database!";
const char* const kEorTaken = "Error: the EOR of the reply belongs to another invoice";
const char* const kNotOwnPremise = "BusinessPremiseID is not the one the invoice was numbered in!";
const char* const kNotOwnDevice = "ElectronicDeviceID is not the one the invoice was numbered on!";

bool isDigits (const juce::String& text)
{
    return text.containsOnly ("0123456789");
}

// The length test is what turns away an empty text, which containsOnly alone would accept. Since
// buildRequest checks data.taxNumber with this, qrDigits can later add up its characters as
// digits.
bool isTaxNumber (const juce::String& text) { return text.length() == 8 && isDigits (text); }

// The text goes in as it is: JUCE escapes characters such as & and < when the tree is written out.
// The new element is appended last, so the order of the calls is the order of the elements in the
// message.
juce::XmlElement* addText (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    auto* element = parent.createNewChildElement (name);
    element->addTextElement (text);
    return element;
}

/** The numbering structure's letter, or empty when the data names none the message knows. */
juce::String checkedStructure (const FursInvoiceData& data)
{
    // NO is the only value refused here. A value other than C or B yields an empty text, for which
    // buildRequest still writes an empty fu:NumberingStructure element while invoiceRow leaves the
    // numbstruct column out.
    if (data.numberingStructure == FursInvoiceData::NO)
        invoicerows::refuse ("Missing NumberingStructure!");
    return data.numberingStructure == FursInvoiceData::C   ? "C"
           : data.numberingStructure == FursInvoiceData::B ? "B"
                                                           : "";
}

/** The registered premise's mark and the invoice's number, read from the stored rows. */
struct InvoiceIdentity
{
    // Neither is empty once readIdentity has returned: it refuses an empty value of each. Both go
    // into the identifier, into fuID and into the text that setZOI signs, so they must come from
    // the same call.
    juce::String premiseMark, invoiceNumber;
};

// Reads the premise's mark by premiseId and the invoice's number by racunId, then compares the
// premise and register stored with the racun row against those the data names. It only reads, so a
// refusal leaves the database as it was.
InvoiceIdentity readIdentity (SQLtoXml& db, const FursInvoiceData& data)
{
    const auto premiseTree = db.sqlFetch ("SELECT oznakapp,status FROM fubprem WHERE id=" + juce::String (data.premiseId) + ";");
    const auto* premise = invoicerows::firstRow (premiseTree);
    if (premise == nullptr)
        invoicerows::refuse ("Cannot retrieve BP data from database!");
    InvoiceIdentity identity;
    identity.premiseMark = premise->getStringAttribute ("oznakapp");
    if (identity.premiseMark.isEmpty())
        invoicerows::refuse ("Missing BusinessPremiseID!");
    // The column is compared as text, so an empty or absent status is refused just like any value
    // other than 1.
    if (premise->getStringAttribute ("status") != "1")
        invoicerows::refuse ("BP not registered!");
    if (! invoicerows::given (data.electronicDeviceId))
        invoicerows::refuse ("Missing ElectronicDeviceID!");
    identity.invoiceNumber = db.sqlQueryString ("SELECT zaporedna FROM racun WHERE id=" + juce::String (data.racunId));
    if (identity.invoiceNumber.isEmpty())
        invoicerows::refuse ("Cannot retrieve invnum from database!");
    // The number is one of the series of the premise and register the document names: under any
    // other the service would hear another document's identifier, and not the one its page prints.
    const auto ownTree = db.sqlFetch ("SELECT IFNULL(p.id,0) AS premiseRow,IFNULL(p.oznakapp,'') AS premise,IFNULL(b.id,0) AS registerRow,"
                                      "IFNULL(b.oznaka,'') AS device FROM racun AS r LEFT JOIN fubprem AS p ON p.id=r.fubprem "
                                      "LEFT JOIN blagajna AS b ON b.id=r.blagajna WHERE r.id=" + juce::String (data.racunId));
    // The LEFT JOINs with IFNULL keep the racun row even when its premise or register row does not
    // exist, giving 0 as that id. Each comparison below runs only for an id above 0, so an invoice
    // stored without a register, for example, is checked against its premise alone.
    if (const auto* own = invoicerows::firstRow (ownTree))
    {
        if (own->getIntAttribute ("premiseRow") > 0 && own->getStringAttribute ("premise") != identity.premiseMark)
            invoicerows::refuse (kNotOwnPremise);
        if (own->getIntAttribute ("registerRow") > 0 && own->getStringAttribute ("device") != data.electronicDeviceId)
            invoicerows::refuse (kNotOwnDevice);
    }
    return identity;
}

// The invoice and payment amounts are required and refuse when not given; the customer's VAT
// number and the returns are simply left out. The amounts are written as the text they arrive in,
// and keyText signs that same invoiceAmount text, so reformatting it in one place only would make
// the message and its code disagree.
void addAmounts (juce::XmlElement& invoice, const FursInvoiceData& data)
{
    if (invoicerows::given (data.customerVatNumber))
        addText (invoice, "fu:CustomerVATNumber", data.customerVatNumber);
    if (! invoicerows::given (data.invoiceAmount))
        invoicerows::refuse ("Missing Invoice Amount!");
    addText (invoice, "fu:InvoiceAmount", data.invoiceAmount);
    if (invoicerows::given (data.returnsAmount))
        addText (invoice, "fu:ReturnsAmount", data.returnsAmount);
    if (! invoicerows::given (data.paymentAmount))
        invoicerows::refuse ("Missing Payment Amount!");
    addText (invoice, "fu:PaymentAmount", data.paymentAmount);
}

/** One seller's taxes entry in the message and the matching fuseller row. */
invoicerows::Insert addSellerTaxes (juce::XmlElement& invoice, const FursSellerTaxes& seller, bool namesSeller)
{
    auto& entry = *invoice.createNewChildElement ("fu:TaxesPerSeller");
    // The entry and the row are filled side by side from the same values, so the message and
    // fuseller cannot differ. A change to one needs the matching change to the other.
    invoicerows::Insert row;
    if (namesSeller)
    {
        // Only a seller that must be named gets here. For the others a tax number in the data is
        // neither checked nor written.
        if (! isTaxNumber (seller.sellerTaxNumber))
            invoicerows::refuse ("Wrong Seller Tax Number!");
        addText (entry, "fu:SellerTaxNumber", seller.sellerTaxNumber);
        row.add ("taxnumber", seller.sellerTaxNumber);
    }
    // The suffix picks the column group by position: vat[0] fills vattaxrateh, vattaxableamounth
    // and vattaxamounth, vat[1] the same names ending in l. Swapping the letters would store each
    // rate's figures under the other's columns.
    const char* suffix[] = { "h", "l" };
    for (int v = 0; v < 2; ++v)
    {
        const auto& vat = seller.vat[v];
        // The rate decides whether the entry exists. Without one, the amounts beside it are passed
        // over without a refusal; with one, both amounts are required.
        if (! invoicerows::given (vat.rate))
            continue;
        if (! invoicerows::given (vat.taxableAmount))
            invoicerows::refuse ("Enter Taxable Amount!");
        if (! invoicerows::given (vat.taxAmount))
            invoicerows::refuse ("Enter Tax Amount!");
        auto& element = *entry.createNewChildElement ("fu:VAT");
        addText (element, "fu:TaxRate", vat.rate);
        addText (element, "fu:TaxableAmount", vat.taxableAmount);
        addText (element, "fu:TaxAmount", vat.taxAmount);
        row.add (juce::String ("vattaxrate") + suffix[v], vat.rate);
        row.add (juce::String ("vattaxableamount") + suffix[v], vat.taxableAmount);
        row.add (juce::String ("vattaxamount") + suffix[v], vat.taxAmount);
    }
    if (invoicerows::given (seller.flatRate.rate))
    {
        if (! invoicerows::given (seller.flatRate.taxableAmount))
            invoicerows::refuse ("Enter Flatrate Taxable Amount!");
        if (! invoicerows::given (seller.flatRate.taxAmount))
            invoicerows::refuse ("Enter Flatrate Amount!");
        auto& element = *entry.createNewChildElement ("fu:FlatRateCompensation");
        addText (element, "fu:FlatRateRate", seller.flatRate.rate);
        addText (element, "fu:FlatRateTaxableAmount", seller.flatRate.taxableAmount);
        addText (element, "fu:FlatRateAmount", seller.flatRate.taxAmount);
        row.add ("flatraterate", seller.flatRate.rate);
        row.add ("flatratetaxableamount", seller.flatRate.taxableAmount);
        row.add ("flatrateamount", seller.flatRate.taxAmount);
    }
    // Each name serves twice, with the fu: prefix as the element and bare as the fuseller column,
    // so renaming one renames both. The order of the array is the order of the elements in the
    // message.
    const std::pair<const char*, const juce::String*> amounts[] = {
        { "OtherTaxesAmount", &seller.otherTaxesAmount },
        { "ExemptVATTaxableAmount", &seller.exemptVatTaxableAmount },
        { "ReverseVATTaxableAmount", &seller.reverseVatTaxableAmount },
        { "NontaxableAmount", &seller.nontaxableAmount },
        { "SpecialTaxRulesAmount", &seller.specialTaxRulesAmount },
    };
    for (auto& [name, value] : amounts)
        if (invoicerows::given (*value))
        {
            addText (entry, juce::String ("fu:") + name, *value);
            row.add (name, *value);
        }
    return row;
}

/** Taxes per seller: the arrangement decides how many entries and which carries a tax number. */
std::vector<invoicerows::Insert> addTaxesPerSeller (juce::XmlElement& invoice, const FursInvoiceData& data)
{
    const auto kind = data.sellerKind;
    // For oba there are two entries: j = 0 without a tax number and j = 1 with one. For tuj the
    // single entry, j = 0, is also the last and carries the number. The other arrangements give
    // one entry without it. At least one row therefore comes back, which invoiceRow needs for
    // sellerIds[0].
    const int entries = kind == FursInvoiceData::oba ? 2 : 1;
    const bool lastNamesSeller = kind == FursInvoiceData::tuj || kind == FursInvoiceData::oba;
    std::vector<invoicerows::Insert> sellerRows;
    for (int j = 0; j < entries; ++j)
        sellerRows.push_back (addSellerTaxes (invoice, data.sellers[j], lastNamesSeller && j == entries - 1));
    return sellerRows;
}

// Exactly one of the two must hold: a given operator tax number or the foreignOperator mark.
// Neither and both are refused, so the message gets one of the two elements and never the pair.
void addOperator (juce::XmlElement& invoice, const FursInvoiceData& data)
{
    const bool operatorGiven = invoicerows::given (data.operatorTaxNumber);
    if (! operatorGiven && ! data.foreignOperator)
        invoicerows::refuse ("Insert the Slovenian Tax Number of the operator or mark that the operator does not have a Slovenian Tax Number.");
    if (operatorGiven && data.foreignOperator)
        invoicerows::refuse ("Choose either the Slovenian Tax Number of the operator or mark that the operator does not have a Slovenian Tax Number.");
    if (operatorGiven)
        addText (invoice, "fu:OperatorTaxNumber", data.operatorTaxNumber);
    if (data.foreignOperator)
        addText (invoice, "fu:ForeignOperator", "1");
}

// referenceInvoiceId is the id of a fuinvoice row, not of a racun row. The inner joins need the
// premise and the racun row to exist as well: if either is gone, no row comes back and the
// reference is refused.
void addReferenceInvoice (SQLtoXml& db, juce::XmlElement& invoice, int referenceInvoiceId, const juce::String& filledDir)
{
    const auto tree = db.sqlFetch (
        "SELECT fubprem.oznakapp AS bpid, fuinvoice.edid AS edid, racun.zaporedna AS invn "
        "FROM fuinvoice INNER JOIN fubprem ON fuinvoice.bpremid = fubprem.id INNER JOIN racun ON fuinvoice.racunid = racun.id "
        "WHERE fuinvoice.id = " + juce::String (referenceInvoiceId));
    const auto* row = invoicerows::firstRow (tree);
    if (row == nullptr)
        invoicerows::refuse ("Cannot retrieve reference invoice data from database!");
    const auto bpid = row->getStringAttribute ("bpid", "NULL");
    const auto edid = row->getStringAttribute ("edid", "NULL");
    const auto invn = row->getStringAttribute ("invn");
    if (! invoicerows::given (bpid) || bpid.isEmpty())
        invoicerows::refuse ("Missing BusinessPremiseID in reference invoice!");
    if (! invoicerows::given (edid))
        invoicerows::refuse ("Missing ElectronicDeviceID in reference invoice!");
    if (! isDigits (invn))
        invoicerows::refuse ("Wrong InvoiceNumber in reference invoice!");
    // The original is named by the time its message gave, as the service received it (the
    // document's own dates may be earlier: made, then issued later), read from what every
    // workstation shares, so any of them can cancel it.
    const auto issued = vindoro::fiscal::issueTimeAsSent (db, referenceInvoiceId, filledDir);
    if (issued.text.isEmpty())
    {
        invoicerows::log (kConstruct, "ERROR: no issue time of reference invoice " + juce::String (referenceInvoiceId));
        invoicerows::refuse (myexceptions::myException::merge ("Missing Issue Date and Time in reference invoice.", issued.problem));
    }
    // The elements are created only after the stored values and the issue time have passed their
    // checks. The identifier holds the premise, device and number, while the time stands beside
    // it, directly under fu:ReferenceInvoice.
    auto& reference = *invoice.createNewChildElement ("fu:ReferenceInvoice");
    auto& referenced = *reference.createNewChildElement ("fu:ReferenceInvoiceIdentifier");
    addText (referenced, "fu:BusinessPremiseID", bpid);
    addText (referenced, "fu:ElectronicDeviceID", edid);
    addText (referenced, "fu:InvoiceNumber", invn);
    addText (reference, "fu:ReferenceInvoiceIssueDateTime", issued.text);
}

// The sales book counterpart of addReferenceInvoice: the id is that of a fuSBinvoice row, and the
// date comes from the joined racun row rather than from a sent message.
void addReferenceSalesBook (SQLtoXml& db, juce::XmlElement& invoice, int referenceSalesBookId)
{
    const auto tree = db.sqlFetch (
        "SELECT racun.zaporedna AS invn, fuSBinvoice.SetNumber AS setn, fuSBinvoice.SerialNumber AS sern, racun.datum AS issueDT "
        "FROM fuSBinvoice INNER JOIN racun ON fuSBinvoice.racunid = racun.id WHERE fuSBinvoice.id = "
        + juce::String (referenceSalesBookId));
    const auto* row = invoicerows::firstRow (tree);
    if (row == nullptr)
        invoicerows::refuse ("Cannot retreive reference salesbook invoice data from database.");
    const auto invn = row->getStringAttribute ("invn", "NULL");
    const auto setn = row->getStringAttribute ("setn");
    const auto sern = row->getStringAttribute ("sern");
    if (! invoicerows::given (invn) || invn.isEmpty())
        invoicerows::refuse ("Wrong InvoiceNumber in reference Salesbook!");
    // Only the lengths are checked, two characters here and twelve below, not that they are
    // digits. An empty or absent value fails as well, its length being 0.
    if (setn.length() != 2)
        invoicerows::refuse ("Wrong SetNumber in reference Salesbook!");
    if (sern.length() != 12)
        invoicerows::refuse ("Wrong SerialNumber in reference Salesbook!");
    auto& reference = *invoice.createNewChildElement ("fu:ReferenceSalesBook");
    auto& referenced = *reference.createNewChildElement ("fu:ReferenceSalesBookIdentifier");
    addText (referenced, "fu:InvoiceNumber", invn);
    addText (referenced, "fu:SetNumber", setn);
    addText (referenced, "fu:SerialNumber", sern);
    // The schema's issue date is a date: the time of day would be refused.
    const auto issued = Furs::toFursDateTime (row->getStringAttribute ("issueDT", "NULL"));
    // With no usable date the element is left out and the request goes on, unlike
    // addReferenceInvoice, which refuses without a time. An ISO text such as 2024-03-05T14:07:09
    // is cut after ten characters to 2024-03-05.
    if (invoicerows::given (issued) && issued.isNotEmpty())
        addText (reference, "fu:ReferenceSalesBookIssueDate", issued.substring (0, 10));
}

// The ids come back in the order of the rows, and invoiceRow depends on that: the first becomes
// seller, the second seller2. A negative id means the insert failed and 0 that the new id could
// not be read; both refuse, so the list holds only positive ids.
std::vector<juce::int64> insertSellerRows (SQLtoXml& db, const std::vector<invoicerows::Insert>& sellerRows)
{
    std::vector<juce::int64> sellerIds;
    for (auto& row : sellerRows)
    {
        const auto id = invoicerows::insertRow (db, row.sql ("fuseller"), "fuseller");
        if (id < 0)
            invoicerows::refuse ("Cannot write taxes info to database!");
        if (id == 0)
            invoicerows::refuse ("Cannot retrieve taxes ID from database!");
        sellerIds.push_back (id);
    }
    return sellerIds;
}

/** What the fuinvoice row stores beyond the request data: the codes made while building it. */
struct InvoiceCodes
{
    // The constructor fills this struct by position. The four members are all strings, so a
    // changed order would still compile and put, say, the zoi into the QR column.
    juce::String structure, fuID, zoi, qr;
    int mesid = 0;
};

// Only assembles the insert; nothing is written until the constructor runs it. Optional values
// that were not given are left out of the column list. sellerIds must hold at least one id.
invoicerows::Insert invoiceRow (const FursInvoiceData& data, const InvoiceCodes& codes, const std::vector<juce::int64>& sellerIds)
{
    invoicerows::Insert row;
    row.add ("taxnumber", data.taxNumber);
    if (codes.structure.isNotEmpty())
        row.add ("numbstruct", codes.structure);
    row.add ("bpremid", juce::String (data.premiseId));
    row.add ("edid", data.electronicDeviceId);
    row.add ("racunid", juce::String (data.racunId));
    row.add ("fuID", codes.fuID);
    row.add ("skupniznesek", data.invoiceAmount);
    if (invoicerows::given (data.returnsAmount))
        row.add ("povracila", data.returnsAmount);
    row.add ("placilo", data.paymentAmount);
    // sellerKind is used as the index, so these words must stay in the order of the enum's values
    // 0 to 3. A value outside that range leaves the invt column out.
    const char* arrangements[] = { "svoj", "tuj", "oba", "noben" };
    if (data.sellerKind >= 0 && data.sellerKind <= 3)
        row.add ("invt", arrangements[data.sellerKind]);
    row.add ("seller", juce::String (sellerIds[0]));
    if (sellerIds.size() > 1)
        row.add ("seller2", juce::String (sellerIds[1]));
    if (invoicerows::given (data.operatorTaxNumber))
        row.add ("OperatorTaxNumber", data.operatorTaxNumber);
    row.add ("ForeignOperator", data.foreignOperator ? "1" : "0");
    row.add ("ZOI", codes.zoi);
    row.add ("QR", codes.qr);
    row.add ("SubsequentSubmit", data.subsequentSubmit ? "1" : "0");
    if (data.referenceInvoiceId != 0)
        row.add ("ReferenceInvoiceIdentifier", juce::String (data.referenceInvoiceId));
    if (data.referenceSalesBookId != 0)
        row.add ("ReferenceSBIdentifier", juce::String (data.referenceSalesBookId));
    if (invoicerows::given (data.specialNotes))
        row.add ("opombe", data.specialNotes);
    row.add ("mesid", juce::String (codes.mesid));
    return row;
}

} // namespace

// ============================================================================ Invoice_base

Invoice_base::Invoice_base (SQLtoXml* queryObject) : Furs (queryObject) {}

// checkErrors goes first: when it throws, setEOR does not run and no EOR is taken from that reply.
void Invoice_base::checkReply()
{
    checkErrors();
    setEOR();
}

// Parses the reply, finds the EOR, checks that no other row holds it and stores it in the row
// named by invoiceRowId. Each failure is journaled before it is thrown. The member eor changes
// only once the reply has passed the parse and the uniqueness check.
void Invoice_base::setEOR()
{
    // Owning the document this way frees it on every path, including the throws below.
    struct DocumentDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
    // libxml keeps its last error between calls. Clearing it makes sure the message read after a
    // failed parse belongs to this reply and not to an earlier document.
    xmlResetLastError();
    // The bytes come from memory; replyFile only serves as the document's name in libxml's
    // messages. XML_PARSE_NONET keeps the parser from fetching anything over the network.
    std::unique_ptr<xmlDoc, DocumentDeleter> document (xmlReadMemory (replyBytes.data(), (int) replyBytes.size(), replyFile.toRawUTF8(),
                                                                      nullptr, XML_PARSE_NONET));
    xmlNode* root = document != nullptr ? xmlDocGetRootElement (document.get()) : nullptr;
    if (root == nullptr)
    {
        const auto* error = xmlGetLastError();
        const auto text = "error getting xml from file: "
                          + (error != nullptr && error->message != nullptr ? juce::String::fromUTF8 (error->message).trim()
                                                                           : juce::String ("empty reply"));
        journal (opombaUpdate (text));
        throw myexceptions::FursException (text);
    }

    xmlNode* body = nullptr;
    // Matches by namespace and local name, so the prefix the service chose does not matter. The
    // first match ends the loop.
    for (auto* child = root->children; child != nullptr && body == nullptr; child = child->next)
        if (isElement (child, "Body", Furs::kSoapNamespace))
            body = child;
    juce::String found;
    // Starts at the first child of the first element inside Body and walks its siblings, so only a
    // UniqueInvoiceID directly under the response element counts, not one nested deeper. One
    // holding nothing but white space is passed over and the search goes on.
    for (auto* child = firstElementChild (firstElementChild (body)); child != nullptr && found.isEmpty(); child = child->next)
        if (isElement (child, "UniqueInvoiceID", kFursNamespace))
            found = textOf (child).trim();
    if (found.isEmpty())
    {
        invoicerows::log (kSetEor, kNoEor);
        journal (opombaUpdate (kNoEor));
        throw myexceptions::FursException (kNoEor);
    }

    // The service gives every invoice its own EOR: one another row already holds is a replay.
    const bool unique = db != nullptr
                        && db->sqlQueryInt ("SELECT count(*)=0 FROM " + tableName + " WHERE EOR='" + sqlEscape (found)
                                            + "' AND id<>" + juce::String (invoiceRowId) + ";") == 1;
    // Leaving out the invoice's own row lets the same reply be taken again for the same invoice.
    // Without a database the answer is also no, so an EOR that could not be compared is not
    // accepted.
    if (! unique)
    {
        invoicerows::log (kSetEor, kEorTaken);
        journal (opombaUpdate (kEorTaken));
        throw myexceptions::FursException (kEorTaken);
    }

    eor = found;
    // An UPDATE that matches no row is still a success in SQL, so changes() must report exactly
    // one changed row before the EOR counts as stored. It has to be asked right after the UPDATE,
    // before another write on the connection replaces the count.
    const bool written = db != nullptr
                         && db->sqlQueryNA ("UPDATE " + tableName + " SET EOR='" + sqlEscape (eor) + "' WHERE id="
                                            + juce::String (invoiceRowId) + ";")
                         && db->sqlQueryInt ("SELECT changes()") == 1;
    if (! written)
        eorNotWritten();
    invoicerows::log (kSetEor, "EOR koda je " + eor);
}

// Ends in the same InvoiceException as a failed write in setEOR, so it does not return normally.
void Invoice_base::storingFailed()
{
    // The EOR went back out of the database with the rest: the object must not claim it either.
    eorNotWritten();
}

// Always throws. The type is InvoiceException, where setEOR throws FursException for a reply it
// cannot use, so a reply without an EOR and an EOR that could not be stored arrive as different
// types.
void Invoice_base::eorNotWritten()
{
    eor = "NULL";
    // A full, read-only or failing disk, or another workstation's lock, is why: taken before the
    // failure is journaled, a write of its own that forgets what it does not meet itself, and
    // carried in the text, which a worker's failure reaches the person's box by alone.
    const auto reasons = DbTransaction::takeReasons();
    invoicerows::log (kSetEor, withReason (kEorNotWritten, reasons));
    journal (opombaUpdate (kEorNotWritten));
    throw myexceptions::InvoiceException (withReason (kEorNotWritten, reasons));
}

// ============================================================================ Invoice

void Invoice::addTables (SQLtoXml& queryObject)
{
    Furs::addTables (queryObject);
    for (auto* table : { "fuinvoice", "fubprem", "fuSBinvoice", "fuseller", "racun", "glavna" })
        queryObject.addTable (table);
}

juce::String Invoice::createQRString (const juce::String& digits) { return vindoro::createQRString (digits); }

// The parts are joined without separators, so their order and format are part of the code. Tax
// number 12345678, 5 March 2024 14:07:09, number 42, premise P1, device B2 and amount 12.50 give
// 1234567805.03.2024 14:07:0942P1B212.50. An amount written as 12.5 would give another code.
juce::String Invoice::keyText (const FursInvoiceData& data, const juce::String& invoiceNumber, const juce::String& premiseMark)
{
    return data.taxNumber + Furs::formatLocalTime (data.issueTime, "%d.%m.%Y %H:%M:%S") + invoiceNumber + premiseMark
           + data.electronicDeviceId + data.invoiceAmount;
}

// Joins the code in decimal, the tax number and the time as yymmddHHMMSS, then appends the digit
// sum modulo 10. For 5 March 2024 14:07:09 the time is 240305140709 with digit sum 35, and tax
// number 12345678 adds 36. If the decimal code's digits add up to 160, the sum is 231 and the last
// digit 1.
juce::String Invoice::qrDigits (const juce::String& zoiText, const juce::String& taxNumber, juce::int64 issueTime)
{
    auto digits = juce::String (BaseConverter::hexToDecimal (false).convertPadded (zoiText.toStdString()))
                  + taxNumber + Furs::formatLocalTime (issueTime, "%y%m%d%H%M%S");
    int sum = 0;
    for (auto c : digits)
        sum += (int) (c - '0');
    return digits + juce::String (sum % 10);
}

// Signs keyText with SHA-256 and the private key, takes the MD5 of the signature and writes its 16
// bytes as 32 lower-case hex characters. The private key must be loaded by then. zoi and qr are
// assigned only after both are complete, so a failure leaves the two as they were.
void Invoice::setZOI (const FursInvoiceData& data, const juce::String& invoiceNumber, const juce::String& premiseMark)
{
    // Both are declared outside the try so that the catch can free whichever is still open.
    // EVP_MD_CTX_free accepts null, and each pointer is set back to null after its own free, so
    // neither context is freed twice.
    EVP_MD_CTX* signing = nullptr;
    EVP_MD_CTX* md5 = nullptr;
    try
    {
        const auto text = keyText (data, invoiceNumber, premiseMark).toStdString();
        auto fail = [] (const char* why) { throw myexceptions::openSSLException (why); };

        signing = EVP_MD_CTX_new();
        if (signing == nullptr)
            fail ("Cannot create EVP_MD_CTX for signing. (ZOI)");
        if (EVP_DigestSignInit (signing, nullptr, EVP_sha256(), nullptr, privateKey) != 1)
            fail ("Cannot initialize EVP_MD_CTX for signing. (ZOI)");
        if (EVP_DigestSignUpdate (signing, text.data(), text.size()) != 1)
            fail ("Cannot update EVP_MD_CTX for signing. (ZOI)");
        // The key's size is the longest signature in bytes, 256 for a 2048-bit RSA key. Checking
        // it before the signature is made ensures that it fits the fixed buffer, and the length
        // test afterwards that it fills it, so the MD5 reads no unset bytes.
        if (EVP_PKEY_get_size (privateKey) != 256)
            fail ("Key size !=256");
        unsigned char signature[256];
        size_t signatureLength = sizeof (signature);
        if (EVP_DigestSignFinal (signing, signature, &signatureLength) != 1 || signatureLength != sizeof (signature))
            fail ("Cannot sign EVP_MD_CTX. (ZOI)");
        EVP_MD_CTX_free (signing);
        signing = nullptr;

        md5 = EVP_MD_CTX_new();
        if (md5 == nullptr)
            fail ("Cannot create EVP_MD_CTX md5. (ZOI)");
        if (EVP_DigestInit_ex (md5, EVP_md5(), nullptr) != 1)
            fail ("Cannot initialize digest for EVP_MD_CTX md5. (ZOI)");
        if (EVP_DigestUpdate (md5, signature, signatureLength) != 1)
            fail ("Cannot update for EVP_MD_CTX md5. (ZOI)");
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        if (EVP_DigestFinal_ex (md5, digest, &digestLength) != 1 || digestLength != 16)
            fail ("Cannot make md5 for EVP_MD_CTX md5. (ZOI)");
        EVP_MD_CTX_free (md5);
        md5 = nullptr;

        const auto code = juce::String::toHexString (digest, (int) digestLength, 0).toLowerCase();
        const auto digits = qrDigits (code, data.taxNumber, data.issueTime);
        zoi = code;
        qr = digits;
    }
    catch (const std::exception&)
    {
        EVP_MD_CTX_free (signing);
        EVP_MD_CTX_free (md5);
        throw myexceptions::openSSLException ("Cannot create ZOI!");
    }
}

// Checks and builds in one pass: each part is checked just before it is appended, and a refusal
// drops the half-built tree with built. It writes no rows itself but sets fuID, zoi and qr on the
// object, which the constructor then stores. messageId must already be set, because the header
// carries it.
Invoice::BuiltRequest Invoice::buildRequest (const FursInvoiceData& data)
{
    BuiltRequest built;
    built.envelope = std::make_unique<juce::XmlElement> ("soapenv:Envelope");
    auto& envelope = *built.envelope;
    envelope.setAttribute ("xmlns:soapenv", Furs::kSoapNamespace);
    envelope.setAttribute ("xmlns:fu", kFursNamespace);
    envelope.setAttribute ("xmlns:xd", Furs::kDsigNamespace);
    envelope.setAttribute ("xmlns:xsi", kXsiNs);
    auto* request = envelope.createNewChildElement ("soapenv:Body")->createNewChildElement ("fu:InvoiceRequest");
    request->setAttribute ("Id", "data");
    auto* header = request->createNewChildElement ("fu:Header");
    addText (*header, "fu:MessageID", messageId);
    addText (*header, "fu:DateTime", stampMessageTime());
    auto& invoice = *request->createNewChildElement ("fu:Invoice");

    if (! isTaxNumber (data.taxNumber))
        invoicerows::refuse ("Wrong Tax Number!");
    if (const auto why = otherTaxpayerRefusal (data.taxNumber); why.isNotEmpty())
        invoicerows::refuse (why);
    addText (invoice, "fu:TaxNumber", data.taxNumber);

    // Zero stands for no time. The same issueTime is written here, signed in keyText and put into
    // the QR digits, each in its own format, so all three must keep using this one value.
    if (data.issueTime == 0)
        invoicerows::refuse ("Missing Issue Date and Time.");
    addText (invoice, "fu:IssueDateTime", formatFursTime (data.issueTime));

    built.structure = checkedStructure (data);
    if (built.structure.isEmpty())
        invoice.createNewChildElement ("fu:NumberingStructure");
    else
        addText (invoice, "fu:NumberingStructure", built.structure);

    const auto identity = readIdentity (*db, data);
    auto* identifier = invoice.createNewChildElement ("fu:InvoiceIdentifier");
    addText (*identifier, "fu:BusinessPremiseID", identity.premiseMark);
    addText (*identifier, "fu:ElectronicDeviceID", data.electronicDeviceId);
    addText (*identifier, "fu:InvoiceNumber", identity.invoiceNumber);
    // Premise P1, device B2 and number 42 give P1-B2-42, the same three parts as in the identifier
    // above.
    fuID = identity.premiseMark + "-" + data.electronicDeviceId + "-" + identity.invoiceNumber;

    addAmounts (invoice, data);
    built.sellerRows = addTaxesPerSeller (invoice, data);
    addOperator (invoice, data);

    // Needs the identity read above and the tax number and issue time already checked. It must
    // come before fu:ProtectedID, which writes the zoi it sets.
    setZOI (data, identity.invoiceNumber, identity.premiseMark);
    addText (invoice, "fu:ProtectedID", zoi);
    if (data.subsequentSubmit)
        addText (invoice, "fu:SubsequentSubmit", "1");

    // An id of 0 means no reference. An invoice may refer to another invoice or to a sales book
    // entry, but not to both.
    if (data.referenceInvoiceId != 0 && data.referenceSalesBookId != 0)
        invoicerows::refuse ("Choose: electronic device reference invoice or salesbook reference invoice!");
    if (data.referenceInvoiceId != 0)
        addReferenceInvoice (*db, invoice, data.referenceInvoiceId, filledDir);
    if (data.referenceSalesBookId != 0)
        addReferenceSalesBook (*db, invoice, data.referenceSalesBookId);
    if (invoicerows::given (data.specialNotes))
        addText (invoice, "fu:SpecialNotes", data.specialNotes);
    return built;
}

Invoice::Invoice (const FursInvoiceData& data, SQLtoXml* queryObject) : Invoice_base (queryObject)
{
    invoicerows::log (kConstruct, "inside");
    soapAction = "SOAPAction: /invoices";
    // Must come before buildRequest, which puts the id into the header. insertJournal stores the
    // same id with the row, so message and journal entry carry one identifier.
    messageId = newMessageId();
    // Every check before the first write.
    const auto built = buildRequest (data);

    // The rows, the file and its signature: all or nothing. The message is sent right after the
    // invoice is booked: its journal row holds the invoice for this workstation until then.
    DbTransaction transaction;
    if (! transaction.isActive())
        invoicerows::refuse ("Cannot write message to databse!");
    // The journal row goes first and the seller rows second, because the fuinvoice row stores
    // their ids: mesid from here and the seller ids from the next call.
    insertJournal (built.envelope->toString (messageFormat()));
    const auto sellerIds = insertSellerRows (*db, built.sellerRows);
    const auto invoiceId = invoicerows::insertRow (*db, invoiceRow (data, { built.structure, fuID, zoi, qr, mesid }, sellerIds).sql ("fuinvoice"),
                                      "fuinvoice");
    if (invoiceId < 0)
        invoicerows::refuse ("Cannot write Invoice to database!");
    if (invoiceId == 0)
        invoicerows::refuse ("Cannot retrieve invoice ID from database!");
    // setEOR later finds the row to update by this id and leaves the same row out of its
    // uniqueness check.
    invoiceRowId = (int) invoiceId;

    writeFilledFile (*built.envelope);
    // Signing follows the writing of the file but still comes before the commit, so a failure
    // thrown here leaves the rows uncommitted.
    Furs::signMessage();
    // A commit can fail even when every insert succeeded. The refusal then ends the constructor,
    // so no Invoice object exists for rows that were not kept.
    if (! transaction.commit())
        invoicerows::refuse ("Cannot write Invoice to database!");
    invoicerows::log (kConstruct, "data set");
}

void Invoice::insertJournal (const juce::String& request)
{
    // The message as built goes with its row: a workstation whose folder never held its file
    // sends it again from there. Until its exchange ends, the row holds the invoice for this
    // workstation: no other one sends it meanwhile, for as long as this one's exchange may take,
    // which the row says for the others to read, with the computer it is sent from.
    const auto sendingUntil = vindoro::fiscal::claimEnd (vindoro::fiscal::secondsNow(), getTimeoutMs());
    const auto host = vindoro::fiscal::claimantName();
    if (! db->sqlQueryNA ("INSERT INTO fumessage(uuid,datetime,tip2,opomba,request,sending_until,sending_ms,sending_host) "
                          "VALUES(?,?,?,'NI ok',?,?,?,?);",
                          { messageId, formatDbTime (messageTime), kKindInvoice, request, sendingUntil, getTimeoutMs(), host }))
        invoicerows::refuse ("Cannot write message to databse!");
    // Takes the highest id as that of the row just inserted. That holds because the constructor
    // calls this inside its transaction, with no other journal insert in between.
    const auto id = db->sqlQueryInt ("SELECT id FROM fumessage ORDER BY id DESC LIMIT 1;");
    if (id == 0)
        invoicerows::refuse ("Cannot retrieve message ID from database!");
    mesid = (int) id;
}

// Writes the same envelope whose text insertJournal stored. writeMessageFile returns something
// only on failure, and that is the reason added to the refusal.
void Invoice::writeFilledFile (const juce::XmlElement& envelope)
{
    // A full disk is the user's to mend: the refusal names it.
    if (const auto why = writeMessageFile (envelope))
        invoicerows::refuse (withReason ("Error writing filled file!", *why));
}
