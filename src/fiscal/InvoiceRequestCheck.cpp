#include "fiscal/InvoiceRequestCheck.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "fiscal/Furs.h"
#include "fiscal/XmlNodes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <mutex>

using fiscalxml::isElement;

namespace vindoro::fiscal
{
namespace
{
const char* const kCheckMethod = "fiscal::whyRequestNotWhole";
// The request's parts are checked as the roots of documents of their own, in a namespace of the
// check's: the schema declares them only inside the signed request, whose signature a kept
// request does not have yet.
const char* const kCheckNamespace = "urn:vindoro:kept-invoice-request";

// Why a kept request is refused (translation keys).
const char* const kReasonDocumentType = "furs_reason_request_doctype";
const char* const kReasonStructure = "furs_reason_request_structure";

struct DocDeleter { void operator() (xmlDoc* d) const { xmlFreeDoc (d); } };
struct ParserDeleter { void operator() (xmlParserCtxt* c) const { xmlFreeParserCtxt (c); } };
struct SchemaParserDeleter { void operator() (xmlSchemaParserCtxt* c) const { xmlSchemaFreeParserCtxt (c); } };
struct ValidatorDeleter { void operator() (xmlSchemaValidCtxt* c) const { xmlSchemaFreeValidCtxt (c); } };
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

/** The first error libxml2 reports through a structured handler, its message trimmed. */
void keepFirstError (void* userData, xmlErrorPtr error)
{
    auto* first = static_cast<juce::String*> (userData);
    if (error != nullptr && error->level >= XML_ERR_ERROR && first->isEmpty() && error->message != nullptr)
        *first = juce::String::fromUTF8 (error->message).trim();
}

void logSchemaWarning (void*, xmlErrorPtr error)
{
    if (error != nullptr && error->message != nullptr)
        vlog (kCheckMethod, "schema: " + juce::String::fromUTF8 (error->message).trim());
}

/** The published schema as the parts' types, parsed once per folder and kept for the process's
    life, as the XML libraries are: never freed after the parser's own clean-up at its end. */
class PartSchema
{
public:
    static PartSchema& get()
    {
        static auto* schema = new PartSchema();
        return *schema;
    }

    /** The parsed schema, or null with the reason in `why`. Main thread; guarded all the same. */
    xmlSchemaPtr schemaIn (const juce::File& folder, juce::StringArray& why)
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (schema == nullptr || folder != parsedFrom)
            parse (folder);
        if (schema == nullptr)
            why = { kReasonNoSchema, folder.getChildFile (kFiscalSchemaFile).getFullPathName() };
        return schema;
    }

private:
    void parse (const juce::File& folder)
    {
        xmlSchemaFree (schema);
        schema = nullptr;
        parsedFrom = folder;
        const auto fiscal = folder.getChildFile (kFiscalSchemaFile), signature = folder.getChildFile (kSignatureSchemaFile);
        if (! fiscal.existsAsFile() || ! signature.existsAsFile())
            return;
        // The signature schema is imported first, from beside the fiscal one: the fiscal schema's
        // own import names a web address, which is then skipped, and nothing is fetched.
        const auto wrapper = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                           "<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" xmlns:fu=\"")
                             + Furs::kFursNamespace + "\" targetNamespace=\"" + kCheckNamespace
                             + "\" elementFormDefault=\"qualified\"><import namespace=\"" + Furs::kDsigNamespace
                             + "\" schemaLocation=\"" + juce::URL (signature).toString (false) + "\"/><import namespace=\""
                             + Furs::kFursNamespace + "\" schemaLocation=\"" + juce::URL (fiscal).toString (false)
                             + "\"/><element name=\"Header\" type=\"fu:HeaderType\"/>"
                               "<element name=\"Invoice\" type=\"fu:InvoiceType\"/></schema>";
        const auto bytes = wrapper.toStdString();
        std::unique_ptr<xmlSchemaParserCtxt, SchemaParserDeleter> context (xmlSchemaNewMemParserCtxt (bytes.data(), (int) bytes.size()));
        if (context == nullptr)
            return;
        xmlSchemaSetParserStructuredErrors (context.get(), logSchemaWarning, nullptr);
        schema = xmlSchemaParse (context.get());
        if (schema == nullptr)
            vlog (kCheckMethod, "ERROR: the schema in " + folder.getFullPathName() + " does not parse");
    }

    std::mutex mutex;
    xmlSchemaPtr schema = nullptr;
    juce::File parsedFrom;
};

/** The element children of a node, in order. */
std::vector<xmlNode*> elementChildren (xmlNode* node)
{
    std::vector<xmlNode*> children;
    for (auto* child = node != nullptr ? node->children : nullptr; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            children.push_back (child);
    return children;
}

/** The request element of the envelope: Envelope, Body, InvoiceRequest with its Id, which holds
    fu:Header and fu:Invoice and nothing else; null when the structure is another. */
xmlNode* requestOf (xmlDoc* document)
{
    auto* root = xmlDocGetRootElement (document);
    if (! isElement (root, "Envelope", Furs::kSoapNamespace))
        return nullptr;
    const auto inEnvelope = elementChildren (root);
    if (inEnvelope.size() != 1 || ! isElement (inEnvelope[0], "Body", Furs::kSoapNamespace))
        return nullptr;
    const auto inBody = elementChildren (inEnvelope[0]);
    if (inBody.size() != 1 || ! isElement (inBody[0], "InvoiceRequest", Furs::kFursNamespace) || xmlHasProp (inBody[0], BAD_CAST "Id") == nullptr)
        return nullptr;
    const auto parts = elementChildren (inBody[0]);
    if (parts.size() != 2 || ! isElement (parts[0], "Header", Furs::kFursNamespace) || ! isElement (parts[1], "Invoice", Furs::kFursNamespace))
        return nullptr;
    return inBody[0];
}

/** The schema's first complaint about one part of the request, empty when it has none. */
juce::String partProblem (xmlSchemaPtr schema, xmlNode* part)
{
    Doc alone (xmlNewDoc (BAD_CAST "1.0"));
    xmlNode* copy = alone != nullptr ? xmlDocCopyNode (part, alone.get(), 1) : nullptr;
    if (copy == nullptr)
        return "the part cannot be copied";
    xmlDocSetRootElement (alone.get(), copy);
    xmlSetNs (copy, xmlNewNs (copy, BAD_CAST kCheckNamespace, BAD_CAST "check"));
    std::unique_ptr<xmlSchemaValidCtxt, ValidatorDeleter> validator (xmlSchemaNewValidCtxt (schema));
    if (validator == nullptr)
        return "no validation context";
    juce::String first;
    xmlSchemaSetValidStructuredErrors (validator.get(), keepFirstError, &first);
    const int result = xmlSchemaValidateDoc (validator.get(), alone.get());
    if (result != 0 && first.isEmpty())
        first = "not valid (" + juce::String (result) + ")";
    // The service's names, not the check's own namespace.
    return first.replace (kCheckNamespace, Furs::kFursNamespace);
}
} // namespace

juce::File fiscalSchemaFolder()
{
    auto* settings = getUserSettings();
    const auto resources = settings != nullptr ? settings->getValue ("resourcespath").trim() : juce::String();
    if (juce::File::isAbsolutePath (resources) && juce::File (resources).getChildFile ("furs").isDirectory())
        return juce::File (resources).getChildFile ("furs");
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Resources").getChildFile ("furs");
}

namespace
{
/** The document a kept text makes when parsed strictly, or why it makes none. */
struct Parsed
{
    Doc document;
    juce::StringArray why;
};

Parsed parseStrictly (const juce::String& text)
{
    // Our own text, but kept where anyone who reaches the database or the folder can change it:
    // outside input. No recovery, no entity substituted, no document type loaded, no network.
    Parsed parsed;
    if (text.getNumBytesAsUTF8() > (size_t) kMaxKeptMessageBytes)
    {
        parsed.why = { kReasonTooLarge };
        return parsed;
    }
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser (xmlNewParserCtxt());
    if (parser == nullptr)
    {
        parsed.why = { "no parser" };
        return parsed;
    }
    const auto bytes = text.toStdString();
    parsed.document.reset (xmlCtxtReadMemory (parser.get(), bytes.data(), (int) bytes.size(), "kept-message.xml", nullptr,
                                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (parsed.document == nullptr)
    {
        const auto* error = xmlCtxtGetLastError (parser.get());
        parsed.why = { error != nullptr && error->message != nullptr ? juce::String::fromUTF8 (error->message).trim()
                                                                     : juce::String ("empty") };
    }
    // A document type may declare entities and IDs; the program never writes one.
    else if (parsed.document->intSubset != nullptr || parsed.document->extSubset != nullptr)
    {
        parsed.document.reset();
        parsed.why = { kReasonDocumentType };
    }
    return parsed;
}
} // namespace

juce::StringArray whyNotStrictlyWhole (const juce::String& text) { return parseStrictly (text).why; }

juce::StringArray whyRequestNotWhole (const juce::String& text)
{
    const auto parsed = parseStrictly (text);
    if (parsed.document == nullptr)
        return parsed.why;
    auto* request = requestOf (parsed.document.get());
    if (request == nullptr)
        return { kReasonStructure };

    juce::StringArray why;
    auto* schema = PartSchema::get().schemaIn (fiscalSchemaFolder(), why);
    if (schema == nullptr)
        return why;
    for (auto* part : elementChildren (request))
        if (const auto problem = partProblem (schema, part); problem.isNotEmpty())
            return { problem };
    return {};
}
} // namespace vindoro::fiscal
