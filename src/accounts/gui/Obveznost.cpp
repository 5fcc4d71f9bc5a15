/*
 * Marks a received document as a liability and borrows the claims' OK.
 */
#include "accounts/gui/Obveznost.h"

#include "invoices/gui/Terjatev.h"

Obveznost::Obveznost()
    : PRacun (0, 10)
{
    m_terjatevobveznost = 2;
}

bool Obveznost::okAction()
{
    return Terjatev::okAction (*this);
}
