#pragma once
// A unit of measure and a bottle or package model, the code-table rows that batches, wine forms
// and articles name. Kept with the cellar because its batches and wine operations use them, below
// the warehouse that keeps their registers. Plain values: a copy never sees a later change.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

/** One unit of measure (a row of `enota`). */
class EnotaRecord
{
public:
    int id = 0;
    juce::String oznaka;
    int quantity = 0;   // the quantity kinds the unit serves, as bits
    double SI = 0.0;    // an amount times SI is in the SI unit (m³ for volumes)
};

/** One bottle or package model (a row of `model`) with its unit. */
class ModelRecord
{
public:
    int id = 0;
    juce::String oznaka;
    vindoro::Quantity volumen;   // content of one piece, in `enota`
    EnotaRecord enota;
    bool active = false;
};
