/*
 * Keeps two process-wide pointers and reads and writes the user settings through one of them. The
 * atomics protect the pointers, not the objects behind them, so whoever registers an object must
 * clear or replace it before destroying it.
 */
#include "core/Globals.h"

#include <atomic>

namespace
{
std::atomic<juce::ApplicationProperties*> registeredProperties { nullptr };
std::atomic<VindorLanguage*> registeredLanguage { nullptr };
} // namespace

juce::ApplicationProperties* getAppProperties()
{
    return registeredProperties.load();
}

void setAppProperties (juce::ApplicationProperties* properties)
{
    registeredProperties.store (properties);
}

juce::PropertiesFile* getUserSettings()
{
    auto* props = getAppProperties();
    return props != nullptr ? props->getUserSettings() : nullptr;
}

vindoro::Amount rememberedPrice (const juce::String& key, vindoro::Amount fallback)
{
    auto* settings = getUserSettings();
    if (settings == nullptr || ! settings->containsKey (key))
        return fallback;
    // A stored text that does not parse gives the fallback, just as a missing key does.
    return vindoro::Amount::fromTypedText (settings->getValue (key)).value_or (fallback);
}

void rememberPrice (const juce::String& key, vindoro::Amount price)
{
    if (auto* settings = getUserSettings())
        settings->setValue (key, price.toSql());
}

VindorLanguage* getLanguage() { return registeredLanguage.load(); }

void setLanguageObject (VindorLanguage* language) { registeredLanguage.store (language); }
