/*
 * Connects a report to its progress window: install registers runModal, which builds the window on
 * its own stack, and run hands this object to the report as its Progress, so the report's
 * progress, status and cancel checks reach the window.
 */
#include "widgets/PorociloProgressThread.h"

#include "core/Log.h"
#include "frame/MessageBoxes.h"

PorociloProgressThread::PorociloProgressThread (juce::Component* parent, PorociloPogoj* report)
    : juce::ThreadWithProgressWindow (TRANS ("Loading"), true, true, 10000, TRANS ("Cancel"), parent),
      pogoj (report)
{
    juce::ThreadWithProgressWindow::setStatusMessage (TRANS ("Preparing"));
}

PorociloProgressThread::~PorociloProgressThread() = default;

void PorociloProgressThread::run()
{
    if (pogoj == nullptr)
    {
        vindoro::vlog ("PorociloProgressThread::run", "ERROR: ni issuer-ja");
        return;
    }
    // A value outside 0..1 makes the JUCE bar show activity without a fraction.
    setProgress (-1.0);
    setStatusMessage (TRANS ("Preparing"));
    pogoj->runThread (*this);
    setProgress (-1.0);
    setStatusMessage (TRANS ("Finishing"));
}

void PorociloProgressThread::install()
{
    PorociloPogoj::setProgressRunner (&PorociloProgressThread::runModal);
}

bool PorociloProgressThread::runModal (juce::Component* parent, PorociloPogoj& report)
{
    PorociloProgressThread thread (parent, &report);
    return vindoro::runProgressWindow (thread, parent, juce::Thread::Priority::normal);
}
