#pragma once
// A read of the test's choosing (the `nth` statement whose text holds `fragment`) fails as the
// program steps through it, as the library fails a read it cannot finish (SQLITE_INTERRUPT, the
// statement's own error: the transaction around it stays open). The statements before and after it
// run as they would. For its life it watches every connection the program opens; one watch at a
// time, on the thread that runs the code under test.
#include "support/StatementWatch.h"

#include <juce_core/juce_core.h>

namespace vtest
{
class InterruptAtRead
{
public:
    explicit InterruptAtRead (const juce::String& fragment, int nth = 1);

    /** How many of the chosen reads were made to fail (at most one). */
    int failedReads() const { return failed; }

private:
    juce::String fragment;
    int left = 1, failed = 0;
    StatementWatch watch;   // last: it calls on the members above
};
} // namespace vtest
