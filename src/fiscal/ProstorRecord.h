#pragma once
// One business premise as the windows hand it to each other (picker, settings page, cash-register
// editor), and the mix-in through which a picker tells its owner which premise was chosen.
#include "core/DateTime.h"

#include <juce_core/juce_core.h>

#include <vector>

struct ProstorRecord
{
    int id = -1;  // fubprem.id; -1 names no premise
    juce::String oznakapp;
    juce::String kataster, stavba, delstavbe, ulica, hisna, hisnadodatno, obcina, mesto, postna, opombe;
    DateTime veljava;
    int status = 0;
    bool active = false;

    /** A browser row of fubprem: texts trimmed, a missing id or status 0, a bad date now. */
    static ProstorRecord fromRow (const juce::XmlElement& row);
};

class ProstorListener
{
public:
    /** Starts with one empty record in slot 1. */
    ProstorListener();
    virtual ~ProstorListener();

    /** Keeps the record at the 1-based slot; a slot out of range only logs. Owners override it to
        react to a choice and call this version. */
    virtual void setProstorIDN (ProstorRecord record, int slot);

    /** A copy of slot 1, or an empty record when there is none. */
    ProstorRecord getProstor() const;

    std::vector<ProstorRecord> items;
};
