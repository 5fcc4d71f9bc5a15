#pragma once
// Whether an invoice request kept from an earlier message may be signed and sent again: it is
// parsed strictly (no recovery, no document type, no entity, no network) and must be an envelope
// whose Body holds one fu:InvoiceRequest with its Id, fu:Header and fu:Invoice and nothing else,
// each valid against its type in the service's published schema. The program carries that schema
// and the signature schema it imports in its resources ("furs"), so the check runs offline.
#include <juce_core/juce_core.h>

namespace vindoro::fiscal
{
/** The most bytes a kept message may have: some kilobytes make one, a larger text is none. */
constexpr int kMaxKeptMessageBytes = 1024 * 1024;

/** Why the text is no whole XML document of ours, as parts for withReason (a translation key, or
    the parser's own words): it is parsed strictly (no recovery, no document type, no entity, no
    network) and may hold at most kMaxKeptMessageBytes; empty when it is whole. */
juce::StringArray whyNotStrictlyWhole (const juce::String& text);

/** Why the text is not a whole invoice request, as parts for withReason (a translation key, or
    the parser's or the schema's own words); empty when it is whole. */
juce::StringArray whyRequestNotWhole (const juce::String& text);

/** The folder of the published schema: "furs" in the program's resources (the setting
    resourcespath, else "Resources" beside the program). */
juce::File fiscalSchemaFolder();

/** The first part of the reason when a kept message is larger than kMaxKeptMessageBytes. */
constexpr const char* kReasonTooLarge = "furs_reason_request_too_large";

/** The first part of the reason when the schema itself is missing or does not parse. */
constexpr const char* kReasonNoSchema = "furs_reason_no_schema";

/** The schema's file names in that folder. */
constexpr const char* kFiscalSchemaFile = "FiscalVerificationSchema.xsd";
constexpr const char* kSignatureSchemaFile = "xmldsig-core-schema.xsd";
} // namespace vindoro::fiscal
