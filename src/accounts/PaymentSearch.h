#pragma once
// The payment search of one bank statement: every transaction that carries a payment reference
// is offered to the one document of that reference, and booked and linked once the person agrees.
// Runs over the rows the transaction browser shows, on the message thread; the questions and the
// payment confirmations reach the person through the Person the window hands in.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

class PaymentSearch
{
public:
    /** Whoever answers for the search: the window's boxes, or a test's script. */
    class Person
    {
    public:
        virtual ~Person() = default;
        /** Whether to book the payment of `amount` (signed like the document) on the document of this label. */
        virtual bool confirm (const juce::String& oznaka, vindoro::Amount amount) = 0;
        /** A payment was booked: the document's label and its new payment state. */
        virtual void tell (const juce::String& confirmation) = 0;
    };

    /** Runs over the transaction rows (the ITEM children of `rows`, in order) and gives the report:
        the translation of "Iskanje placil izpiska" with the statement's label, then one numbered
        line per transaction that was not booked, with its reason. */
    static juce::String run (const juce::XmlElement* rows, Person& person);
};
