#pragma once
// A bank as the accounts refer to it (a row of table `banka`, found by its SWIFT code). Carried by
// value inside an account record; id -1 means no bank, 1 the default bank of accounts without one.
#include "partners/StrankaRecord.h"

struct BankaRecord
{
    int id = -1;
    StrankaRecord stranka;  // the bank as a party
    juce::String swift;
    bool active = false;
};
