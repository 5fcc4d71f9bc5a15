// The premise request: its checks in document order, its journal row, its file and signature.
#include "fiscal/BusinessPremise.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "fiscal/FiscalExceptions.h"
#include "fiscal/XmlNodes.h"

#include <libxml/parser.h>

#include <ctime>
#include <memory>

namespace
{
const char* const kConstruct = "BusinessPremise::BusinessPremise";

[[noreturn]] void refuse (const juce::String& text) { throw myexceptions::BusinessPremiseException (text); }

juce::String utf8 (const std::string& text) { return juce::String::fromUTF8 (text.c_str(), (int) text.size()); }

// True for empty text as well, so a caller that needs a value also tests its size.
bool onlyDigits (const std::string& text) { return text.find_first_not_of ("0123456789") == std::string::npos; }

/** At most `length` characters, each a digit; an empty text passes. */
bool shortDigits (const std::string& text, size_t length) { return text.size() <= length && onlyDigits (text); }

// Looks at direct children only and returns the first match. A null parent gives null, so lookups
// can be chained without a test between them.
xmlNode* childNamed (xmlNode* parent, const char* localName, const char* nsUri)
{
    for (auto* child = parent != nullptr ? parent->children : nullptr; child != nullptr; child = child->next)
        if (fiscalxml::isElement (child, localName, nsUri))
            return child;
    return nullptr;
}

// Empty text still creates the element, without a text node, so leaving out an optional element is
// up to the caller.
juce::XmlElement& addText (juce::XmlElement& parent, const char* name, const std::string& text)
{
    auto* element = parent.createNewChildElement (name);
    if (! text.empty())
        element->addTextElement (utf8 (text));
    return *element;
}
} // namespace

// Works in a fixed order: tree and checks, journal row, message file, signature. The tree is
// local, so a failed check simply discards it, while a failure after the insert leaves the row
// behind.
BusinessPremise::BusinessPremise (const FursPremiseData& data, SQLtoXml* queryObject) : Furs (queryObject)
{
    vindoro::vlog (kConstruct, "inside");
    soapAction = "SOAPAction: /invoices/register";
    messageId = newMessageId();

    juce::XmlElement envelope ("soapenv:Envelope");
    envelope.setAttribute ("xmlns:soapenv", kSoapNamespace);
    envelope.setAttribute ("xmlns:fu", kFursNamespace);
    envelope.setAttribute ("xmlns:xd", kDsigNamespace);
    auto& request = *envelope.createNewChildElement ("soapenv:Body")->createNewChildElement ("fu:BusinessPremiseRequest");
    request.setAttribute ("Id", "data");
    auto& header = *request.createNewChildElement ("fu:Header");
    addText (header, "fu:MessageID", messageId.toStdString());
    addText (header, "fu:DateTime", stampMessageTime().toStdString());
    auto& premise = *request.createNewChildElement ("fu:BusinessPremise");

    // Every check runs while the tree is built, in the order of the elements, before the first write.
    addText (premise, "fu:TaxNumber", data.taxNumber);
    if (data.taxNumber.empty())
        refuse ("Missing Tax Number!");
    if (data.taxNumber.size() != 8 || ! onlyDigits (data.taxNumber))
        refuse ("Wrong Tax Number!");
    if (const auto why = otherTaxpayerRefusal (juce::String (data.taxNumber)); why.isNotEmpty())
        refuse (why);
    addText (premise, "fu:BusinessPremiseID", data.businessPremiseId);
    if (data.businessPremiseId.empty())
        refuse ("Missing Business Premise ID!");
    auto& identifier = *premise.createNewChildElement ("fu:BPIdentifier");
    // premiseType indexes kinds further down, so a value outside the range has to be refused
    // before that.
    if (data.premiseType < FursPremiseData::realEstate || data.premiseType > FursPremiseData::movableC)
        refuse ("Choose BP type!");
    if (data.premiseType == FursPremiseData::realEstate)
    {
        auto& realEstate = *identifier.createNewChildElement ("fu:RealEstateBP");
        auto& property = *realEstate.createNewChildElement ("fu:PropertyID");
        addText (property, "fu:CadastralNumber", data.cadastralNumber);
        // An empty number passes and leaves an empty element. 12345 is refused here but would pass
        // as a building number, which may have five digits.
        if (! shortDigits (data.cadastralNumber, 4))
            refuse ("Wrong Cadastral Number!");
        addText (property, "fu:BuildingNumber", data.buildingNumber);
        if (! shortDigits (data.buildingNumber, 5))
            refuse ("Wrong Building Number!");
        addText (property, "fu:BuildingSectionNumber", data.buildingSectionNumber);
        if (! shortDigits (data.buildingSectionNumber, 4))
            refuse ("Wrong Building Section Number!");
        auto& address = *realEstate.createNewChildElement ("fu:Address");
        addText (address, "fu:Street", data.street);
        if (data.street.empty())
            refuse ("Missing Street!");
        addText (address, "fu:HouseNumber", data.houseNumber);
        if (data.houseNumber.empty())
            refuse ("Missing House Number!");
        // The only address part that may be missing: when empty, its element is left out instead
        // of being refused.
        if (! data.houseNumberAdditional.empty())
            addText (address, "fu:HouseNumberAdditional", data.houseNumberAdditional);
        addText (address, "fu:Community", data.community);
        if (data.community.empty())
            refuse ("Missing Community!");
        addText (address, "fu:City", data.city);
        if (data.city.empty())
            refuse ("Missing City!");
        addText (address, "fu:PostalCode", data.postalCode);
        if (data.postalCode.size() != 4 || ! onlyDigits (data.postalCode))
            refuse ("Wrong Postal Code!");
    }
    else
    {
        // The enumerator's value is the index, so reordering the premise types in FursPremiseData
        // would change the letter sent.
        const char* kinds[] = { "", "A", "B", "C" };
        addText (identifier, "fu:PremiseType", kinds[data.premiseType]);
    }
    addText (premise, "fu:ValidityDate", getDateStr());
    // A closing request passes the same checks and carries the same premise data as a
    // registration; within this tree the tag alone tells them apart.
    if (data.closing)
        addText (premise, "fu:ClosingTag", "Z");
    addText (*premise.createNewChildElement ("fu:SoftwareSupplier"), "fu:TaxNumber", kSoftwareSupplierTaxNumber);
    if (! data.specialNotes.empty())
        addText (premise, "fu:SpecialNotes", data.specialNotes);

    // A registration that cannot go is refused before its journal row: the row would only say so.
    if (const auto why = whyNotSendable())
        refuse (unsendableText (*why));

    // The journal row is a statement of its own: it stays, whatever the exchange does later. It
    // keeps the request, which says what the service was asked of which premise.
    juce::MemoryOutputStream requestText;
    // Taken before signMessage runs, so the row holds the request as built, without a signature.
    envelope.writeTo (requestText, messageFormat());
    // A null db ends in the same exception as a failed insert, because the test short-circuits.
    // The values are bound to placeholders, so quotes in the request text cannot break the
    // statement.
    if (db == nullptr
        || ! db->sqlQueryNA ("INSERT INTO fumessage(uuid,datetime,tip2,opomba,request) VALUES(?,?,?,'NI ok',?)",
                             { messageId, formatDbTime (messageTime), kKindBusinessPremise, requestText.toString() }))
        throw myexceptions::EchoException ("Cannot write message to databse!");
    // Has to follow the insert directly: another insert on the connection would replace the ID,
    // and mesid would then name a different row.
    mesid = (int) db->lastInsertedID();
    if (mesid <= 0)
        refuse ("Cannot retrieve message ID from databse!");

    // A full disk is the user's to mend: the journal and the refusal name it.
    if (const auto why = writeMessageFile (envelope))
    {
        // The reason is journalled first because refuse throws and nothing after it runs.
        journal (opombaUpdate ("Saving filled file failed! " + why->joinIntoString (" ")));
        refuse (withReason ("Error writing filled file!", *why));
    }
    signMessage();
    vindoro::vlog (kConstruct, "data set");
}

void BusinessPremise::checkReply() { checkErrors(); }

bool BusinessPremise::replySaysDone() const
{
    if (replyBytes.empty())
        return false;
    struct DocumentDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
    // A reply that is not well-formed gives a null document and so a null root, which childNamed
    // accepts. The nodes belong to the document, so it must stay alive until the return.
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    std::unique_ptr<xmlDoc, DocumentDeleter> document (
        xmlReadMemory (replyBytes.data(), (int) replyBytes.size(), nullptr, nullptr, XML_PARSE_NONET));
    xmlNode* root = document != nullptr ? xmlDocGetRootElement (document.get()) : nullptr;
    xmlNode* response = fiscalxml::firstElementChild (childNamed (root, "Body", kSoapNamespace));
    if (! fiscalxml::isElement (response, "BusinessPremiseResponse", kFursNamespace))
        return false;
    const auto answered = fiscalxml::textOf (childNamed (childNamed (response, "Header", kFursNamespace), "MessageID", kFursNamespace));
    // Both conditions are needed: the ID ties the reply to this message, so an answer to another
    // one does not count, and an Error element directly under the response means the service did
    // not accept the request.
    return answered.trim() == messageId && childNamed (response, "Error", kFursNamespace) == nullptr;
}

std::string BusinessPremise::getDateStr()
{
    const auto now = std::time (nullptr);
    std::tm local {};
    localtime_r (&now, &local);
    // A four-digit year gives ten characters plus the terminator, which fits. strftime returns the
    // count without the terminator, and that count sets the string's length.
    char buffer[16];
    const auto n = std::strftime (buffer, sizeof (buffer), "%Y-%m-%d", &local);
    return std::string (buffer, n);
}
