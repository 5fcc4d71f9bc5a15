#pragma once
// Walking a parsed message or reply with libxml2: elements are matched by namespace URI and local
// name, never by prefix, since the service and its peers choose their prefixes freely.
#include <juce_core/juce_core.h>

#include <libxml/tree.h>

namespace fiscalxml
{
inline bool isElement (const xmlNode* node, const char* localName, const char* nsUri)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE && xmlStrEqual (node->name, BAD_CAST localName)
           && node->ns != nullptr && xmlStrEqual (node->ns->href, BAD_CAST nsUri);
}

inline xmlNode* firstElementChild (xmlNode* node)
{
    for (auto* child = node != nullptr ? node->children : nullptr; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return child;
    return nullptr;
}

/** The text content of a node and its descendants; empty for none. */
inline juce::String textOf (xmlNode* node)
{
    if (node == nullptr)
        return {};
    xmlChar* content = xmlNodeGetContent (node);
    const auto text = juce::String::fromUTF8 (content != nullptr ? reinterpret_cast<const char*> (content) : "");
    xmlFree (content);
    return text;
}
} // namespace fiscalxml
