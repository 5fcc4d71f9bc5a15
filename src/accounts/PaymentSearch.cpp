/*
 * Offers the statement rows that carry a reference to RacunPlacajBanka one by one, tells the
 * person of each booking and gathers the failures into the report.
 */
#include "accounts/PaymentSearch.h"

#include "accounts/TransakcijaRecord.h"
#include "invoices/RacunPlacajBanka.h"

juce::String PaymentSearch::run (const juce::XmlElement* rows, Person& person)
{
    juce::String report;
    int failures = 0;
    if (rows == nullptr)
        return report;
    for (const auto* row : rows->getChildIterator())
    {
        const auto t = TransakcijaRecord::fromRow (row);
        // The heading is set anew for each row until the first failure; after that it must stay,
        // since another assignment would wipe the numbered lines.
        if (failures == 0)
            report = TRANS ("Iskanje placil izpiska") + t.bizpisekOznaka;
        if (t.sklic.isEmpty())
            continue;
        const auto out = RacunPlacajBanka::placajRacun (t.id, t.sklic, t.dobro, t.breme, t.datum,
                                                        [&person] (const juce::String& oznaka, vindoro::Amount amount)
                                                        { return person.confirm (oznaka, amount); });
        if (out.ok)
            person.tell (out.confirmation);
        else
            report << "\n" << ++failures << ". " << out.error;
    }
    return report;
}
