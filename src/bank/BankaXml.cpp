/*
 * Pulls an XML file through libxml2's streaming reader and hands its statements and entries to the
 * caller's callbacks in document order. The constructor chains file, buffer and parser;
 * walkStatements then moves the cursor, choosing by an element's depth whether to step into it,
 * expand it or pass over it. Parser errors are stored on the stream by keepError, and a failed
 * read quotes them in its refusal.
 */
#include "bank/BankaXml.h"

namespace banka_xml
{
// The file is read as the parser goes, not held whole first: a large statement file is hundreds
// of MB, each of its pages fresh memory for every import.
Stream::Stream (const juce::File& file)
{
    auto opened = std::make_unique<juce::FileInputStream> (file);
    if (! opened->openedOk())
        refuse ("error getting xml from file: cannot read " + file.getFullPathName());
    // Taken before release() gives the stream away; a negative length is clamped to 0, as the cast
    // would make it a huge size.
    fileBytes = (size_t) juce::jmax ((juce::int64) 0, opened->getTotalLength());
    constexpr int kReadAtOnce = 1 << 16;
    input = std::make_unique<juce::BufferedInputStream> (opened.release(), kReadAtOnce, true);
    reader.reset (xmlReaderForIO (&Stream::readMore, nullptr, input.get(), file.getFileName().toRawUTF8(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (reader == nullptr)
        refuse ("error getting xml from file: no parser");
    xmlTextReaderSetStructuredErrorHandler (reader.get(), &Stream::keepError, this);
}

int Stream::readMore (void* input, char* buffer, int length)
{
    auto* in = static_cast<juce::BufferedInputStream*> (input);
    const auto read = in->read (buffer, juce::jmax (0, length));
    if (read == 0 && ! in->isExhausted())
        return -1;   // nothing read before the file's end: it could not be read
    return read;
}

void Stream::walkStatements (const std::function<void (const Finder&, xmlNode*, xmlNode*)>& begin, const std::function<void (xmlNode*)>& entry,
                            const std::function<void()>& end)
{
    // Lives until the walk returns, so a callback must not hold on to the reference it gets.
    std::unique_ptr<Finder> finder;
    xmlNode* root = nullptr;
    xmlNode* body = nullptr;   // the first BkToCstmrStmt: its statements are read
    xmlNode* stmt = nullptr;   // the statement being read
    bool found = false;
    bool moved = next();
    // Each pass must advance the reader exactly once, or an element is handled twice or missed.
    while (moved)
    {
        const int kind = type();
        const int level = depth();
        auto* current = node();
        if (kind == XML_READER_TYPE_DOCUMENT_TYPE)
            refuse ("error getting xml from file: a document type declaration is not accepted");
        // Compared by node, not by name, so the end of an element inside the statement cannot
        // close it.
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
                refuse (kNoStatement);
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
            // Asked while the reader still stands on the start tag: an empty <Stmt/> gives no end
            // event, so end() is called below instead.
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
            // Passes the whole subtree, so the loop meets no element deeper than level 3.
            moved = skip();
        }
    }
    if (! found)
        refuse (kNoStatement);
}

void Stream::keepError (void* self, xmlErrorPtr e)
{
    if (e == nullptr || e->level < XML_ERR_ERROR)
        return;
    auto& stream = *static_cast<Stream*> (self);
    // A later error replaces an earlier one; trim() drops the line break libxml2 ends its messages
    // with.
    stream.error = e->message != nullptr ? String::fromUTF8 (e->message).trim() : String ("no document element");
    stream.error << " (line " << e->line << ")";
}
} // namespace banka_xml
