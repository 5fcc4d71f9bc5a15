#pragma once
// A certificate's subject as attribute and value pairs, from the certificate itself or from a text
// a person wrote into a setting (the expected signer of the service's replies): every form openssl
// prints a subject in, and the form the program shows one in, read as the subject it names.
#include <juce_core/juce_core.h>

#include <openssl/x509.h>

#include <utility>
#include <vector>

namespace vindoro::fiscal
{
/** The attribute by its short name ("C", "O", "CN"; an unknown one by its number) and the value. */
using SubjectEntries = std::vector<std::pair<juce::String, juce::String>>;

/** The certificate's subject in its own order, each value as UTF-8 text; a NUL inside a value,
    which a text cannot hold, written out as "\00" (for showing, never for comparing: see
    nameHoldsNul). */
SubjectEntries subjectEntries (X509* certificate);

/** Whether a value of the certificate's subject holds a NUL: no name to compare, since a text cut
    at it would read as another name. */
bool nameHoldsNul (X509* certificate);

/** The subject a text names, in the text's order: openssl's forms (with or without "subject=" or
    "Subject:" before them) with values quoted, escaped ("\,", "\C4\8D", "\xC4\x8D", "\U010D") or
    dumped ("#" and hexadecimal), separated by ",", ";" or "+" (RFC 2253's reversed order
    included), by "/" (the one-line form) or one entry a line; and the program's own "C=SI, O=Name,
    d.o.o., CN=name", where a piece without "=" belongs to the value before it. Empty when the text
    names no subject, or a value it writes holds a NUL. */
SubjectEntries parseWrittenSubject (const juce::String& text);

/** The same attributes with the same values, in whatever order. */
bool sameEntries (SubjectEntries a, SubjectEntries b);
} // namespace vindoro::fiscal
