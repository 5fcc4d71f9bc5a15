#include "fiscal/SubjectName.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>

#include <algorithm>
#include <optional>
#include <string>

namespace vindoro::fiscal
{
namespace
{
// How a written subject separates its entries.
enum class Layout
{
    commas,   // "C = SI, O = ..." and RFC 2253's "CN=...,O=...": also ";" and "+" between entries
    slashes,  // "/C=SI/O=.../CN=..."
    lines     // one entry a line
};

struct Piece
{
    juce::String text;              // as written, escapes and quotes included
    juce::juce_wchar separator = 0; // the one before it
};

juce::String shortName (const juce::String& attribute)
{
    auto name = attribute.trim();
    if (name.startsWithIgnoreCase ("OID."))
        name = name.substring (4);
    int nid = OBJ_txt2nid (name.toRawUTF8());
    if (nid == NID_undef)
        nid = OBJ_txt2nid (name.toUpperCase().toRawUTF8());
    return nid != NID_undef ? juce::String (OBJ_nid2sn (nid)) : name.toUpperCase();
}

// A short or long name ("CN", "commonName") or a number ("2.5.4.3", "OID.2.5.4.3").
bool isAttributeName (juce::String name)
{
    name = name.trim();
    if (name.startsWithIgnoreCase ("OID."))
        name = name.substring (4);
    if (name.isEmpty())
        return false;
    if (juce::CharacterFunctions::isDigit (name[0]))
        return name.containsOnly ("0123456789.") && ! name.endsWithChar ('.');
    return juce::CharacterFunctions::isLetter (name[0])
           && name.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-");
}

bool isSeparator (juce::juce_wchar c, Layout layout)
{
    switch (layout)
    {
        case Layout::commas: return c == ',' || c == ';' || c == '+';
        case Layout::slashes: return c == '/';
        case Layout::lines: return c == '\n';
    }
    return false;
}

bool isBlank (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r'; }

// Split where a separator stands outside an escape and outside a quoted value (a value is quoted
// only when a quote is the first thing after "=", and only in openssl's comma forms).
std::vector<Piece> splitPieces (const juce::String& text, Layout layout)
{
    std::vector<Piece> pieces;
    Piece current;
    bool escaped = false, quoted = false, sawEquals = false, valueStarted = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (escaped)
        {
            current.text << juce::String::charToString (c);
            escaped = false;
        }
        else if (c == '\\')
        {
            current.text << "\\";
            escaped = true;
            valueStarted = valueStarted || sawEquals;
        }
        else if (quoted)
        {
            current.text << juce::String::charToString (c);
            quoted = c != '"';
        }
        else if (isSeparator (c, layout))
        {
            pieces.push_back (current);
            current = { {}, c };
            sawEquals = valueStarted = false;
        }
        else
        {
            current.text << juce::String::charToString (c);
            if (! sawEquals)
                sawEquals = c == '=';
            else if (! valueStarted && ! isBlank (c))
            {
                valueStarted = true;
                quoted = c == '"' && layout == Layout::commas;
            }
        }
    }
    pieces.push_back (current);
    return pieces;
}

int unescapedIndexOf (const juce::String& text, juce::juce_wchar wanted)
{
    int index = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();
        if (c == '\\' && ! p.isEmpty())
        {
            p.getAndAdvance();
            ++index;
        }
        else if (c == wanted)
            return index;
    }
    return -1;
}

void appendUtf8 (std::string& bytes, juce::juce_wchar c)
{
    const auto text = juce::String::charToString (c);
    bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Up to `count` hexadecimal digits at p as a number, or none when fewer stand there.
std::optional<juce::uint32> hexDigits (juce::CharPointer_UTF8 p, int count)
{
    juce::uint32 value = 0;
    for (int i = 0; i < count; ++i)
    {
        const int digit = p.isEmpty() ? -1 : juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance());
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | (juce::uint32) digit;
    }
    return value;
}

// One escape after its "\": a byte as two hexadecimal digits ("\C4", and "\xC4" of the one-line
// form), a character as four or eight ("\U010D", "\W0001F600"), else the character itself.
void appendEscape (std::string& bytes, juce::CharPointer_UTF8& p)
{
    if (p.isEmpty())
    {
        bytes += '\\';
        return;
    }
    if (const auto byte = hexDigits (p, 2))
    {
        bytes += (char) *byte;
        p += 2;
        return;
    }
    const auto c = *p;
    const int digits = c == 'x' ? 2 : c == 'U' ? 4 : c == 'W' ? 8 : 0;
    if (digits > 0)
        if (const auto value = hexDigits (p + 1, digits))
        {
            if (c == 'x')
                bytes += (char) *value;
            else
                appendUtf8 (bytes, (juce::juce_wchar) *value);
            p += 1 + digits;
            return;
        }
    appendUtf8 (bytes, p.getAndAdvance());
}

// A value dumped as "#" and hexadecimal: the DER of a string (dump_der), else its bytes.
std::optional<std::string> dumpedValue (const juce::String& digits)
{
    juce::MemoryBlock der;
    const auto hex = digits.trim();
    if (hex.isEmpty() || hex.length() % 2 != 0 || ! hex.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;
    der.loadFromHexString (hex);
    const auto* start = static_cast<const unsigned char*> (der.getData());
    const auto* end = start;
    std::string value (static_cast<const char*> (der.getData()), der.getSize());
    if (ASN1_TYPE* type = d2i_ASN1_TYPE (nullptr, &end, (long) der.getSize()))
    {
        unsigned char* text = nullptr;
        const bool isString = type->type == V_ASN1_UTF8STRING || type->type == V_ASN1_PRINTABLESTRING || type->type == V_ASN1_IA5STRING
                              || type->type == V_ASN1_T61STRING || type->type == V_ASN1_BMPSTRING
                              || type->type == V_ASN1_UNIVERSALSTRING || type->type == V_ASN1_VISIBLESTRING;
        const int length = isString && end == start + der.getSize() ? ASN1_STRING_to_UTF8 (&text, type->value.asn1_string) : -1;
        if (length >= 0)
            value.assign (reinterpret_cast<const char*> (text), (size_t) length);
        OPENSSL_free (text);
        ASN1_TYPE_free (type);
    }
    return value;
}

// The value as written after "=": blanks at either end not escaped left out, quotes taken off,
// escapes and dumps read.
std::optional<juce::String> valueOf (const juce::String& written, Layout layout)
{
    auto p = written.getCharPointer();
    while (! p.isEmpty() && isBlank (*p))
        ++p;
    if (*p == '#')
    {
        const auto dumped = dumpedValue (juce::String (p + 1));
        if (! dumped.has_value() || dumped->find ('\0') != std::string::npos)
            return std::nullopt;
        return juce::String::fromUTF8 (dumped->data(), (int) dumped->size());
    }
    std::string bytes;
    size_t kept = 0; // bytes up to the last that was not a blank outside an escape
    bool quoted = layout == Layout::commas && *p == '"';
    if (quoted)
        ++p;
    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c == '\\')
            appendEscape (bytes, p);
        else if (quoted && c == '"')
        {
            quoted = false;
            continue;
        }
        else
        {
            appendUtf8 (bytes, c);
            if (! quoted && isBlank (c))
                continue;
        }
        kept = bytes.size();
    }
    bytes.resize (kept);
    // A text ends at a NUL: what follows it would be lost to the comparison.
    if (bytes.find ('\0') != std::string::npos)
        return std::nullopt;
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace

SubjectEntries subjectEntries (X509* certificate)
{
    SubjectEntries entries;
    const X509_NAME* name = X509_get_subject_name (certificate);
    for (int i = 0; i < X509_NAME_entry_count (name); ++i)
    {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry (name, i);
        char type[80] = {};
        OBJ_obj2txt (type, sizeof (type), X509_NAME_ENTRY_get_object (entry), 0);
        unsigned char* value = nullptr;
        const int length = ASN1_STRING_to_UTF8 (&value, X509_NAME_ENTRY_get_data (entry));
        std::string bytes;
        for (int at = 0; at < length; ++at)
            bytes += value[at] == 0 ? std::string ("\\00") : std::string (1, (char) value[at]);
        entries.emplace_back (shortName (type), juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));
        OPENSSL_free (value);
    }
    return entries;
}

bool nameHoldsNul (X509* certificate)
{
    const X509_NAME* name = X509_get_subject_name (certificate);
    for (int i = 0; i < X509_NAME_entry_count (name); ++i)
    {
        unsigned char* value = nullptr;
        const int length = ASN1_STRING_to_UTF8 (&value, X509_NAME_ENTRY_get_data (X509_NAME_get_entry (name, i)));
        const bool holds = length < 0 || std::find (value, value + length, 0) != value + length;
        OPENSSL_free (value);
        if (holds)
            return true;
    }
    return false;
}

SubjectEntries parseWrittenSubject (const juce::String& written)
{
    auto text = written.trim();
    // As openssl writes it before a subject: "subject=" (x509 -subject) or "Subject:" (x509 -text).
    if (text.startsWithIgnoreCase ("subject"))
        if (const auto rest = text.substring (7).trimStart(); rest.startsWithChar ('=') || rest.startsWithChar (':'))
            text = rest.substring (1).trim();
    const auto layout = text.containsChar ('\n') ? Layout::lines : text.startsWithChar ('/') ? Layout::slashes : Layout::commas;

    // A piece that does not begin with an attribute and "=" belongs to the value before it.
    std::vector<juce::String> entryTexts;
    for (const auto& piece : splitPieces (text, layout))
    {
        if (piece.text.trim().isEmpty())
            continue;
        const int equals = unescapedIndexOf (piece.text, '=');
        if (equals > 0 && isAttributeName (piece.text.substring (0, equals)))
            entryTexts.push_back (piece.text);
        else if (! entryTexts.empty())
            entryTexts.back() << juce::String::charToString (piece.separator) << piece.text;
        else
            return {};
    }

    SubjectEntries entries;
    for (const auto& entry : entryTexts)
    {
        const int equals = unescapedIndexOf (entry, '=');
        const auto value = valueOf (entry.substring (equals + 1), layout);
        if (! value.has_value())
            return {};
        entries.emplace_back (shortName (entry.substring (0, equals)), *value);
    }
    return entries;
}

bool sameEntries (SubjectEntries a, SubjectEntries b)
{
    std::sort (a.begin(), a.end());
    std::sort (b.begin(), b.end());
    return ! a.empty() && a == b;
}
} // namespace vindoro::fiscal
