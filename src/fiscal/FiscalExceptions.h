#pragma once
// The exceptions of the fiscal messages. Owned by the fiscal subsystem; each logs its message
// (the base once as it is, this family once more translated part by part) and is shown by the
// caller in a message box.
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
} // namespace myexceptions
