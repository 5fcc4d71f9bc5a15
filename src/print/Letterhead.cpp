/*
 * Keeps one process-wide letterhead source and asks it on each call; without one, the letterhead
 * is default-made.
 */
#include "print/Letterhead.h"

namespace
{
LetterheadSource& source()
{
    static LetterheadSource registered;
    return registered;
}
} // namespace

void setLetterheadSource (LetterheadSource newSource)
{
    source() = std::move (newSource);
}

Letterhead currentLetterhead()
{
    return source() ? source()() : Letterhead {};
}
