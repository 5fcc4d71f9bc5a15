#pragma once
// The steps of a stock computation as the progress window it runs behind shows them, and the
// cancel it hears between steps. Owned by the computation; the window's side is handed in for one
// run on its worker thread and taken back after it. Without one every step is silent and nothing
// is cancelled, as on the caller's own thread.
#include "print/PorociloPogoj.h"

class ProgressSteps
{
public:
    ProgressSteps (int stepCount, const char* titleKey) : steps (stepCount), title (titleKey) {}

    void attach (PorociloPogoj::Progress* window) { progress = window; }

    /** Shows the step (from 0) as a part of the bar and as "Loading <title> n/steps". */
    void show (int step) const
    {
        if (progress == nullptr)
            return;
        progress->setProgress (step / (double) steps);
        progress->setStatusMessage (TRANS ("Loading") + " " + TRANS (title) + " " + juce::String (step + 1) + "/" + juce::String (steps));
    }

    /** False once the user cancelled: the computation stops and keeps no result. */
    bool stillWanted() const { return progress == nullptr || ! progress->threadShouldExit(); }

private:
    const int steps;
    const char* const title;
    PorociloPogoj::Progress* progress = nullptr;
};
