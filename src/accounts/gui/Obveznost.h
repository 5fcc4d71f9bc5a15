#pragma once
// The liability window: a new received document of kind 10 marked as a payable from the start,
// issued with the OK that claims use. Handed to the window framework, which deletes it.
#include "accounts/gui/PRacun.h"

class Obveznost : public PRacun
{
public:
    Obveznost();

    /** The OK of claims (Terjatev::okAction). */
    bool okAction() override;
};
