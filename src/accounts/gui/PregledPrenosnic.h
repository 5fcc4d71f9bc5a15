#pragma once
// The list of transfer notes between warehouses (documents of kind 6): the invoice list fixed to
// that kind, with the year, label, sender and recipient columns, rows coloured by the note's
// state and the notes' own legend. The warehouse plan opens it with Close, Print and Edit; Edit
// opens the selected note. It starts from the filters the invoice list stored and writes its own
// under "PregledPrenosnic".
#include "accounts/gui/PregledBazeRacun.h"

class PregledPrenosnic : public PregledBazeRacun
{
public:
    PregledPrenosnic();

    juce::Component* createStatusLegend() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;

    /** The colour a note of this state is painted with: 10 and 20 blue, 30 green, any other state
        opaque white (over the selection colour). */
    static vindoro::InvoiceList::RowColour rowColour (int status);
};
