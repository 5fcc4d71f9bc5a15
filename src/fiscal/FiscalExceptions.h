#pragma once
// The exceptions of the fiscal messages and of the e-invoice. Owned by the fiscal subsystem; each
// logs its message (the base once as it is, each family once more translated part by part) and is
// shown by the caller in a message box.
#include "core/MyExceptions.h"

namespace myexceptions
{
class FursException : public myException
{
public:
    explicit FursException (const juce::String& message);
    FursException (const FursException&) = default;
};

class InvoiceException : public FursException
{
public:
    explicit InvoiceException (const juce::String& message) : FursException (message) {}
};

class BusinessPremiseException : public FursException
{
public:
    explicit BusinessPremiseException (const juce::String& message) : FursException (message) {}
};

class EchoException : public FursException
{
public:
    explicit EchoException (const juce::String& message) : FursException (message) {}
};

/** An e-invoice that could not be made, written or signed, as it leaves ESlog. */
class ERacunException : public myException
{
public:
    explicit ERacunException (const juce::String& message);
    ERacunException (const ERacunException&) = default;
};

/** The document could not be built; ESlog turns it into "Cannot create ESlog!". */
class ESlogException : public ERacunException
{
public:
    explicit ESlogException (const juce::String& message) : ERacunException (message) {}
};

/** A line's unit has no code the e-invoice may carry; the message names the unit and the line. */
class UnitException : public ESlogException
{
public:
    explicit UnitException (const juce::String& message) : ESlogException (message) {}
};

/** The invoice's header or lines are missing or unusable. */
class GlavaException : public ESlogException
{
public:
    explicit GlavaException (const juce::String& message) : ESlogException (message) {}
};

/** A party lacks what the e-invoice needs (name, address, bank account). */
class IzdajateljException : public ESlogException
{
public:
    explicit IzdajateljException (const juce::String& message) : ESlogException (message) {}
};
} // namespace myexceptions
