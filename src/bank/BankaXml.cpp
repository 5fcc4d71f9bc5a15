#include "bank/BankaXml.h"
#include "bank/Banka.h"

namespace banka_xml
{
Stream::Stream (const juce::File& file)
{
    if (! file.loadFileAsData (bytes))
        refuse ("error getting xml from file: cannot read " + file.getFullPathName());
    reader.reset (xmlReaderForMemory (static_cast<const char*> (bytes.getData()), (int) bytes.getSize(), file.getFileName().toRawUTF8(),
                                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (reader == nullptr)
        refuse ("error getting xml from file: no parser");
    xmlTextReaderSetStructuredErrorHandler (reader.get(), &Stream::keepError, this);
}

void Stream::walkStatements (const std::function<void (const Finder&, xmlNode*, xmlNode*)>& begin, const std::function<void (xmlNode*)>& entry,
                            const std::function<void()>& end)
{
    std::unique_ptr<Finder> finder;
    xmlNode* root = nullptr;
    xmlNode* body = nullptr;   // the first BkToCstmrStmt: its statements are read
    xmlNode* stmt = nullptr;   // the statement being read
    bool found = false;
    bool moved = next();
    while (moved)
    {
        const int kind = type();
        const int level = depth();
        auto* current = node();
        if (kind == XML_READER_TYPE_DOCUMENT_TYPE)
            refuse ("error getting xml from file: a document type declaration is not accepted");
        if (kind == XML_READER_TYPE_END_ELEMENT && stmt != nullptr && current == stmt)
        {
            stmt = nullptr;
            end();
        }
        if (kind != XML_READER_TYPE_ELEMENT)
        {
            moved = next();
            continue;
        }
        if (level == 0)
        {
            root = current;
            finder = std::make_unique<Finder> (root);
            if (finder->isForeign())
                refuse (Banka::kNoStatement);
            moved = next();
        }
        else if (level == 1)
        {
            if (body == nullptr && finder->is (current, "BkToCstmrStmt"))
            {
                body = current;
                moved = next();
            }
            else
                moved = skip();
        }
        else if (level == 2 && current->parent == body && finder->is (current, "Stmt"))
        {
            found = true;
            stmt = current;
            const bool empty = isEmpty();
            begin (*finder, root, stmt);
            moved = next();
            if (empty)
            {
                stmt = nullptr;
                end();
            }
        }
        else if (level == 3 && stmt != nullptr && current->parent == stmt && finder->is (current, "Ntry"))
        {
            if (entry)
                entry (expand (false));
            moved = skip();
        }
        else
        {
            // The header and the statement's own elements, kept for its facts.
            expand (level == 2 || level == 3);
            moved = skip();
        }
    }
    if (! found)
        refuse (Banka::kNoStatement);
}

void Stream::keepError (void* self, xmlErrorPtr e)
{
    if (e == nullptr || e->level < XML_ERR_ERROR)
        return;
    auto& stream = *static_cast<Stream*> (self);
    stream.error = e->message != nullptr ? String::fromUTF8 (e->message).trim() : String ("no document element");
    stream.error << " (line " << e->line << ")";
}
} // namespace banka_xml
