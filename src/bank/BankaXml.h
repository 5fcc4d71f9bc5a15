#pragma once
// Reading a camt.053 statement file's XML: the namespaces read and their versions, element names
// compared within the document's own namespace, and the file read as a stream of nodes, so that
// what the reading holds does not grow with the entries. Used by Banka alone.
#include "core/MyExceptions.h"

#include <juce_core/juce_core.h>

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace banka_xml
{
using juce::String;

enum class Version { v02, v04, v08 };

// The statement namespaces read; a document without a namespace is read as the oldest.
struct KnownNamespace
{
    const char* href;
    Version version;
};
constexpr KnownNamespace kNamespaces[] = { { "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02", Version::v02 },
                                           { "urn:iso:std:iso:20022:tech:xsd:camt.053.001.04", Version::v04 },
                                           { "urn:iso:std:iso:20022:tech:xsd:camt.053.001.08", Version::v08 } };

/** The cause when the file holds no statement (or one in a namespace not read). */
constexpr const char* kNoStatement = "Missing BkToCstmrStmt or Stmt";

[[noreturn]] inline void refuse (const String& cause)
{
    throw myexceptions::BankaException (cause);
}

// Element names compare ignoring case, within the document's own namespace; the names that decide
// how an entry is read compare exactly.
class Finder
{
public:
    explicit Finder (xmlNode* root)
    {
        if (root->ns == nullptr || root->ns->href == nullptr)
            return;
        for (const auto& known : kNamespaces)
            if (xmlStrcmp (root->ns->href, reinterpret_cast<const xmlChar*> (known.href)) == 0)
            {
                ns = root->ns->href;
                version = known.version;
                return;
            }
        foreign = true;
    }

    bool isForeign() const { return foreign; }
    Version getVersion() const { return version; }

    bool inNamespace (const xmlNode* node) const
    {
        if (ns == nullptr)
            return node->ns == nullptr;
        return node->ns != nullptr && xmlStrcmp (node->ns->href, ns) == 0;
    }

    bool is (const xmlNode* node, const char* name) const
    {
        return node != nullptr && node->type == XML_ELEMENT_NODE && inNamespace (node)
               && xmlStrcasecmp (node->name, reinterpret_cast<const xmlChar*> (name)) == 0;
    }

    static bool isExactly (const xmlNode* node, const char* name)
    {
        return node->type == XML_ELEMENT_NODE && xmlStrcmp (node->name, reinterpret_cast<const xmlChar*> (name)) == 0;
    }

    xmlNode* child (const xmlNode* parent, const char* name) const
    {
        if (parent == nullptr)
            return nullptr;
        for (auto* c = parent->children; c != nullptr; c = c->next)
            if (is (c, name))
                return c;
        return nullptr;
    }

    xmlNode* path (const xmlNode* from, std::initializer_list<const char*> names) const
    {
        auto* node = const_cast<xmlNode*> (from);
        for (const auto* name : names)
            if ((node = child (node, name)) == nullptr)
                return nullptr;
        return node;
    }

    std::vector<xmlNode*> children (const xmlNode* parent, const char* name) const
    {
        std::vector<xmlNode*> found;
        if (parent != nullptr)
            for (auto* c = parent->children; c != nullptr; c = c->next)
                if (is (c, name))
                    found.push_back (c);
        return found;
    }

    /** The text of the element's first child node; empty when absent or not text. */
    static String text (const xmlNode* element)
    {
        if (element == nullptr || element->children == nullptr)
            return {};
        const auto* first = element->children;
        if ((first->type != XML_TEXT_NODE && first->type != XML_CDATA_SECTION_NODE) || first->content == nullptr)
            return {};
        return String::fromUTF8 (reinterpret_cast<const char*> (first->content));
    }

    String text (const xmlNode* from, std::initializer_list<const char*> names) const { return text (path (from, names)); }

private:
    const xmlChar* ns = nullptr;
    Version version = Version::v02;
    bool foreign = false;
};

struct ReaderFree
{
    void operator() (xmlTextReader* reader) const { xmlFreeTextReader (reader); }
};

/** The file read as a stream of nodes: what is read of a statement's own elements is kept, each
    entry is expanded on its own and let go once read, so that what the reading holds does not
    grow with the entries (a tree of the whole file takes some ten times the file's size, and the
    time to build it). Read without reaching the network and without loading a document type;
    the parser's complaints go into the refusal. */
class Stream
{
public:
    explicit Stream (const juce::File& file);

    /** To the next node in document order: false at the document's end. A file that is not well
        formed is refused. */
    bool next() { return went (xmlTextReaderRead (reader.get())); }
    /** Past the current node and what it holds. */
    bool skip() { return went (xmlTextReaderNext (reader.get())); }

    /** How many bytes the file holds. */
    size_t size() const { return fileBytes; }

    int type() const { return xmlTextReaderNodeType (reader.get()); }
    int depth() const { return xmlTextReaderDepth (reader.get()); }
    bool isEmpty() const { return xmlTextReaderIsEmptyElement (reader.get()) == 1; }
    xmlNode* node() const { return xmlTextReaderCurrentNode (reader.get()); }

    /** The current element read whole; kept after the stream moves on when `keep`. */
    xmlNode* expand (bool keep)
    {
        auto* whole = xmlTextReaderExpand (reader.get());
        if (whole == nullptr)
            refuseRead();
        if (keep)
            xmlTextReaderPreserve (reader.get());
        return whole;
    }

    /** After a refusal of what was read: the rest is read through, and a file that is not well
        formed is refused as such, as reading it whole first refused it. */
    void readToEnd()
    {
        while (next())
        {
        }
    }

    /** The statements of the file's first BkToCstmrStmt in turn: `begin` as one starts, `entry`
        for each of its entries (none: the entries are passed over unread), `end` once it is read
        whole. The header (GrpHdr) and a statement's own elements are kept while the file is read;
        an entry is let go once handed on. A file with a document type, in a foreign namespace or
        without a statement is refused; so is one whose reading a callback refuses, unless it is
        not well formed, which is said instead. */
    void walk (const std::function<void (const Finder&, xmlNode* root, xmlNode* stmt)>& begin, const std::function<void (xmlNode*)>& entry,
               const std::function<void()>& end)
    {
        try
        {
            walkStatements (begin, entry, end);
        }
        catch (const myexceptions::BankaException&)
        {
            readToEnd();
            throw;
        }
    }

private:
    void walkStatements (const std::function<void (const Finder&, xmlNode*, xmlNode*)>& begin, const std::function<void (xmlNode*)>& entry,
                         const std::function<void()>& end);

    bool went (int result)
    {
        if (result < 0)
            refuseRead();
        return result == 1;
    }

    [[noreturn]] void refuseRead() const
    {
        refuse ("error getting xml from file: " + (error.isNotEmpty() ? error : String ("no document element")));
    }

    static void keepError (void* self, xmlErrorPtr e);
    /** The parser's read of the next bytes: how many, 0 at the end, -1 when the file fails. */
    static int readMore (void* input, char* buffer, int length);

    std::unique_ptr<juce::InputStream> input;   // outlives the parser that reads it
    size_t fileBytes = 0;
    std::unique_ptr<xmlTextReader, ReaderFree> reader;
    String error;
};
} // namespace banka_xml
