#pragma once
// While a key or a password is in memory, the process leaves no core file and no other process of
// the user may read its memory (a debugger, /proc/<pid>/mem): a crash in the middle of an exchange
// would otherwise put the certificate's password and the key on the disk. Counted: the first
// holder turns both off, the last one puts back what was there before the first. Held by a fiscal
// message and an e-invoice for their whole life.
#include <juce_core/juce_core.h>

#include <string>

namespace vindoro::platform
{
class SecretsHeld
{
public:
    SecretsHeld();
    ~SecretsHeld();

    SecretsHeld (const SecretsHeld&) = delete;
    SecretsHeld& operator= (const SecretsHeld&) = delete;
};

/** The program's own copy of a secret as the C libraries take it (a password): made once from the
    text (a juce::String shares its bytes with whoever holds the same text, such as the settings, so
    it is never the copy that is wiped), wiped in place by wipeNow and again when it goes. */
class SecretText
{
public:
    SecretText() = default;
    explicit SecretText (const juce::String& text) : bytes (text.toStdString()) {}
    ~SecretText();

    SecretText (const SecretText&) = delete;
    SecretText& operator= (const SecretText&) = delete;

    /** Wipes what was held and holds a copy of `text` instead. */
    void take (const juce::String& text);
    /** Overwrites the bytes held with zeros, where they are: the secret's use is over. */
    void wipeNow();

    const std::string& get() const { return bytes; }

private:
    std::string bytes;
};

/** Overwrites `size` bytes at `data` so that no compiler leaves the write out: a secret's copy
    before its memory goes. */
void wipe (void* data, size_t size);
} // namespace vindoro::platform
