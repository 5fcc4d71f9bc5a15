#pragma once
// A batch of bottled wine as the batch register, its pickers and the storage entries hand it on by
// value: its label, vintage, variety, bottle model, quality grade and bottle count.
#include "cellar/ModelRecord.h"
#include "cellar/SortaRecord.h"

/** A batch of bottled wine (a row of `serija`) with its variety and model. */
class SerijaRecord
{
public:
    int id = 0;
    juce::String oznaka;
    int letnik = 0;
    SortaRecord sorta;
    ModelRecord model;
    int kvalitetaid = 0;
    juce::int64 stevilo = 0;   // bottles in the batch, a whole count
};
